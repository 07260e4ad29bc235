/*
 * Pushes and pops script objects on a GenericStack and checks order, count, null items, the
 * exceptions of an empty stack, and the reference counts that show when the stack lets go of an
 * item.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptAPI/GenericStack.h"

namespace GenericStackTestsCpp
{

namespace SR = ScriptRuntime;
using OrvexEngineInternal::GenericStack;

TEST(ScriptGenericStack, PopsInReverseOrderAcrossGrowthAndRaisesWhenEmpty)
{
    SR::Ref<GenericStack> stack = SR::New<GenericStack>();
    std::vector<SR::Ref<SR::String>> items;
    for (int i = 0; i < 25; ++i) // past the first two capacities
    {
        items.push_back(SR::String::FromUtf8(std::to_string(i)));
        stack->Push(items.back());
    }
    // Null is a legal item and counts towards the size, so the count is 25 + 1 = 26.
    stack->Push(nullptr);
    EXPECT_EQ(26, stack->get_Count());
    EXPECT_EQ(nullptr, stack->Pop().Get()) << "a pushed null did not come back";
    for (int i = 24; i >= 0; --i)
    {
        EXPECT_EQ(items[i].Get(), stack->Peek().Get()) << "Peek at depth " << i;
        EXPECT_EQ(items[i].Get(), stack->Pop().Get()) << "Pop at depth " << i;
    }
    EXPECT_EQ(0, stack->get_Count());
    // Unary plus turns both captureless lambdas into plain function pointers of one type, which
    // the braced list needs.
    for (auto call : {+[](GenericStack& s) { s.Pop(); }, +[](GenericStack& s) { s.Peek(); }})
    {
        try
        {
            call(*stack);
            ADD_FAILURE() << "an empty stack gave an item";
        }
        catch (const SR::ScriptException& e)
        {
            EXPECT_TRUE(e.GetException()->IsInstanceOf(SR::InvalidOperationException::StaticClass()));
            EXPECT_EQ("Stack empty.", e.GetException()->GetMessage());
        }
    }
}

TEST(ScriptGenericStack, PoppedAndClearedItemsAreNoLongerHeld)
{
    SR::Ref<GenericStack> stack = SR::New<GenericStack>();
    SR::Ref<SR::String> popped = SR::String::FromUtf8("popped");
    SR::Ref<SR::String> cleared = SR::String::FromUtf8("cleared");
    stack->Push(cleared);
    stack->Push(popped);
    // The returned reference is a temporary that dies with this statement, so the count of 1 below
    // is the local variable alone.
    stack->Pop();
    EXPECT_EQ(1u, popped->GetRefCount()) << "the stack still holds a popped item";
    stack->Clear();
    EXPECT_EQ(1u, cleared->GetRefCount()) << "the stack still holds a cleared item";
    EXPECT_EQ(0, stack->get_Count());
}
} // namespace GenericStackTestsCpp
