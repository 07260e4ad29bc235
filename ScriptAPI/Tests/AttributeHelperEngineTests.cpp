/*
 * Registers small script classes with different attribute sets and checks what
 * AttributeHelperEngine reads from them: required components, the base that allows one instance
 * per object, and the edit mode mark. A class is declared by a macro, gets its attributes in an
 * ORVEX_SCRIPT_CLASS block, and reaches the engine as the type object of its StaticClass. Results
 * are turned back into class pointers, so they are compared by identity. The inheritance between
 * the classes matters as much as their own attributes, because the queries look at bases too.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ScriptAPI/AttributeHelperEngine.h"
#include "ScriptAPI/Attributes.h"
#include "ScriptAPI/MonoBehaviour.h"

namespace AttributeHelperEngineTestsCpp
{

namespace SR = ScriptRuntime;
using OrvexEngine::AttributeHelperEngine;
using OrvexEngine::DisallowMultipleComponent;
using OrvexEngine::ExecuteInEditMode;
using OrvexEngine::RequireComponent;

namespace
{
// Declares a class with nothing but the script object members, so the classes below differ only in
// their base and in the attributes attached later. The macro is undefined after its last use to
// keep the name local.
#define HELPER_CLASS(NAME, BASE)                                                                                       \
    class NAME : public BASE                                                                                           \
    {                                                                                                                  \
        ORVEX_SCRIPT_OBJECT(NAME, BASE)                                                                                \
    };
HELPER_CLASS(HelperA, OrvexEngine::MonoBehaviour)
HELPER_CLASS(HelperB, OrvexEngine::MonoBehaviour)
HELPER_CLASS(HelperC, OrvexEngine::MonoBehaviour)
HELPER_CLASS(NeedsA, OrvexEngine::MonoBehaviour)     // RequireComponent(A)
HELPER_CLASS(NeedsAB, OrvexEngine::MonoBehaviour)    // RequireComponent(A, B)
HELPER_CLASS(NeedsTwice, OrvexEngine::MonoBehaviour) // RequireComponent(A), RequireComponent(C)
HELPER_CLASS(DerivedNeedsC, NeedsA)                  // RequireComponent(C), on top of its base's
HELPER_CLASS(DerivedPlain, NeedsA)
HELPER_CLASS(Single, OrvexEngine::MonoBehaviour) // DisallowMultipleComponent, ExecuteInEditMode
HELPER_CLASS(SingleChild, Single)                // DisallowMultipleComponent
HELPER_CLASS(SingleGrandchild, SingleChild)
#undef HELPER_CLASS
} // namespace

ORVEX_SCRIPT_CLASS(HelperA, "Assembly-CSharp.dll", "", "AttributeHelperA") {}
ORVEX_SCRIPT_CLASS(HelperB, "Assembly-CSharp.dll", "", "AttributeHelperB") {}
ORVEX_SCRIPT_CLASS(HelperC, "Assembly-CSharp.dll", "", "AttributeHelperC") {}
ORVEX_SCRIPT_CLASS(NeedsA, "Assembly-CSharp.dll", "", "AttributeHelperNeedsA")
{
    // The second argument is the function that makes the attribute, with the required types as
    // template arguments. Of<HelperA> fills the first of three slots and leaves two null, which is
    // why the test expects {a, nullptr, nullptr}.
    c.CustomAttribute(&RequireComponent::StaticClass, &RequireComponent::Of<HelperA>);
}
ORVEX_SCRIPT_CLASS(NeedsAB, "Assembly-CSharp.dll", "", "AttributeHelperNeedsAB")
{
    c.CustomAttribute(&RequireComponent::StaticClass, &RequireComponent::Of<HelperA, HelperB>);
}
ORVEX_SCRIPT_CLASS(NeedsTwice, "Assembly-CSharp.dll", "", "AttributeHelperNeedsTwice")
{
    // Two attributes with one type each, unlike the single attribute with two types above. This
    // takes the query off its shortcut, so the result is {a, c} without null slots, in the order
    // of these two lines.
    c.CustomAttribute(&RequireComponent::StaticClass, &RequireComponent::Of<HelperA>);
    c.CustomAttribute(&RequireComponent::StaticClass, &RequireComponent::Of<HelperC>);
}
ORVEX_SCRIPT_CLASS(DerivedNeedsC, "Assembly-CSharp.dll", "", "AttributeHelperDerivedNeedsC")
{
    // Only C is named here. A comes from the base NeedsA, so the walk up the bases collects two
    // attributes and gives {c, a}.
    c.CustomAttribute(&RequireComponent::StaticClass, &RequireComponent::Of<HelperC>);
}
ORVEX_SCRIPT_CLASS(DerivedPlain, "Assembly-CSharp.dll", "", "AttributeHelperDerivedPlain") {}
ORVEX_SCRIPT_CLASS(Single, "Assembly-CSharp.dll", "", "AttributeHelperSingle")
{
    c.CustomAttribute(&DisallowMultipleComponent::StaticClass);
    c.CustomAttribute(&ExecuteInEditMode::StaticClass);
}
ORVEX_SCRIPT_CLASS(SingleChild, "Assembly-CSharp.dll", "", "AttributeHelperSingleChild")
{
    // Marked although its base Single is marked as well. A search that stopped at the first marked
    // class would answer SingleChild, while the test expects Single.
    c.CustomAttribute(&DisallowMultipleComponent::StaticClass);
}
ORVEX_SCRIPT_CLASS(SingleGrandchild, "Assembly-CSharp.dll", "", "AttributeHelperSingleGrandchild") {}

namespace
{
AttributeHelperEngine::TypeRef AttributeHelperEngineTestsTypeOf(const SR::Class& klass)
{
    return SR::Cast<SR::TypeObject>(klass.GetTypeObject());
}

// The classes of the result, null entries as null; "none" for a null array.
std::vector<const SR::Class*> Classes(const SR::ArrayRef<AttributeHelperEngine::TypeRef>& types)
{
    std::vector<const SR::Class*> out;
    // A null array ends the loop before Length is called, so null and empty arrays both give an
    // empty vector. The test below therefore checks separately that the result is null.
    for (size_t i = 0; types && i < types.Length(); i++)
        out.push_back(types[i] ? SR::Class::FromTypeObject(types[i].Get()) : nullptr);
    return out;
}

TEST(AttributeHelperEngineTest, RequiredComponentsFollowTheWalkAndTheSingleAttributeShortcut)
{
    const SR::Class* a = &HelperA::StaticClass();
    const SR::Class* b = &HelperB::StaticClass();
    const SR::Class* c = &HelperC::StaticClass();
    struct Case
    {
        const SR::Class& klass;
        std::vector<const SR::Class*> expected;
        const char* why;
    } cases[] = {
        {NeedsA::StaticClass(), {a, nullptr, nullptr}, "one attribute right below MonoBehaviour: its three slots"},
        {NeedsAB::StaticClass(), {a, b, nullptr}, "the shortcut keeps the empty slot"},
        {NeedsTwice::StaticClass(), {a, c}, "two attributes: their types, nulls left out"},
        {DerivedNeedsC::StaticClass(), {c, a}, "the class's own first, then its base's"},
        {DerivedPlain::StaticClass(), {a, nullptr, nullptr}, "the first class carrying one decides, a base too"},
        {HelperA::StaticClass(), {}, "no attribute"},
    };
    for (const Case& cs : cases)
        EXPECT_EQ(cs.expected,
                  Classes(AttributeHelperEngine::GetRequiredComponents(AttributeHelperEngineTestsTypeOf(cs.klass))))
            << cs.why;
    EXPECT_FALSE(AttributeHelperEngine::GetRequiredComponents(AttributeHelperEngineTestsTypeOf(HelperA::StaticClass())))
        << "no requirement must give null, not an empty array";
}

TEST(AttributeHelperEngineTest, OnePerObjectBaseIsTheMarkedClassNearestToMonoBehaviour)
{
    // For SingleGrandchild the walk passes a class without a mark, then SingleChild and Single,
    // which both have one; Single wins because it lies closest to MonoBehaviour. HelperA and
    // MonoBehaviour itself have no marked class and give null.
    struct Case
    {
        const SR::Class& klass;
        const SR::Class* expected;
    } cases[] = {
        {Single::StaticClass(), &Single::StaticClass()},           {SingleChild::StaticClass(), &Single::StaticClass()},
        {SingleGrandchild::StaticClass(), &Single::StaticClass()}, {HelperA::StaticClass(), nullptr},
        {OrvexEngine::MonoBehaviour::StaticClass(), nullptr},
    };
    for (const Case& c : cases)
    {
        AttributeHelperEngine::TypeRef found =
            AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(AttributeHelperEngineTestsTypeOf(c.klass));
        // A null type is turned into a null class pointer, so the rows without a marked class can
        // be compared in the same way.
        EXPECT_EQ(c.expected, found ? SR::Class::FromTypeObject(found.Get()) : nullptr) << c.klass.GetName();
    }
}

TEST(AttributeHelperEngineTest, EditorScriptsCarryExecuteInEditModeOnTheClassOrABase)
{
    EXPECT_TRUE(AttributeHelperEngine::CheckIsEditorScript(AttributeHelperEngineTestsTypeOf(Single::StaticClass())));
    // Neither this class nor SingleChild has ExecuteInEditMode; it is found two levels up, on
    // Single.
    EXPECT_TRUE(
        AttributeHelperEngine::CheckIsEditorScript(AttributeHelperEngineTestsTypeOf(SingleGrandchild::StaticClass())));
    EXPECT_FALSE(AttributeHelperEngine::CheckIsEditorScript(AttributeHelperEngineTestsTypeOf(HelperA::StaticClass())));
}
} // namespace
} // namespace AttributeHelperEngineTestsCpp
