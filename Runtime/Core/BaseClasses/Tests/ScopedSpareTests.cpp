/*
 * Checks that nested scopes get different objects, and that the object of an ended scope is
 * emptied and handed to the next one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/BaseClasses/Internal/ScopedSpare.h"

namespace
{
struct Scratch
{
    std::vector<int> items;
};
// Serves as the reset function; clear() empties the vector but keeps its capacity, which the last
// check relies on.
void ClearScratch(Scratch& scratch)
{
    scratch.items.clear();
}
typedef ScopedSpare<Scratch, ClearScratch> ScopedScratch;
} // namespace

TEST(ScopedSpareTest, NestedScopesHoldDistinctObjectsAndEndedOnesComeBackReset)
{
    // Drops spares kept from earlier, so the scopes start with none.
    ScopedScratch::FreeSpares();
    {
        ScopedScratch outer;
        outer.Get().items = {1, 2};
        // Kept beyond the inner scope to compare addresses.
        Scratch* innerObject = nullptr;
        {
            ScopedScratch inner;
            innerObject = &inner.Get();
            EXPECT_NE(&outer.Get(), innerObject) << "a nested scope shares its caller's object";
            inner.Get().items.push_back(3);
        }
        EXPECT_EQ((std::vector<int>{1, 2}), outer.Get().items) << "an inner scope changed the outer one's object";
        // The ended scope's object serves the next one: reset, its storage kept.
        ScopedScratch again;
        EXPECT_EQ(innerObject, &again.Get());
        EXPECT_TRUE(again.Get().items.empty());
        EXPECT_GE(again.Get().items.capacity(), 1u);
    }
    ScopedScratch::FreeSpares();
}
