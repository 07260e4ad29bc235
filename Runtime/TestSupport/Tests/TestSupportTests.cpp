/*
 * Tests the shared test helpers: the class-registration glue, the temporary folder and the type
 * tree matcher. The glue tests work on a class registry that the whole process shares, so each
 * takes test ids of its own. The matcher tests build the same small tree with BuildThing and hold
 * it against hand-written shapes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/TestSupport/TempFolder.h"
#include "Runtime/TestSupport/TestClass.h"
#include "Runtime/TestSupport/TypeTreeMatcher.h"

namespace
{
// Ids no engine class uses.
constexpr int kGlueBaseID = 10;
constexpr int kGlueLeafID = 12;
// Kept apart from 10 and 12: the first class under an id stays, so sharing one would tie the glue
// tests to their order.
constexpr int kTakenID = 13;

class GlueBase : public NamedObject
{
    ORVEX_TEST_CLASS(GlueBase, NamedObject, kGlueBaseID, "GlueBase", true)
    GlueBase(MemLabelId label, ObjectCreationMode mode)
        : NamedObject(label, mode)
    {
    }
};

// Registered under a name that is not its own, as stand-ins are.
class GlueLeaf : public GlueBase
{
    ORVEX_TEST_CLASS(GlueLeaf, GlueBase, kGlueLeafID, "StandInLeaf", false)
    GlueLeaf(MemLabelId label, ObjectCreationMode mode)
        : GlueBase(label, mode)
    {
    }
};

class GlueLate : public NamedObject
{
    ORVEX_TEST_CLASS(GlueLate, NamedObject, kTakenID, "GlueLate", false)
    GlueLate(MemLabelId label, ObjectCreationMode mode)
        : NamedObject(label, mode)
    {
    }
};

TEST(TestClassGlue, RegistersMissingParentsFirstUnderTheGivenIdsAndNames)
{
    // If the base were registered already, the checks below would pass without the glue having
    // done it.
    ASSERT_EQ(nullptr, Object::ClassIDToRTTI(kGlueBaseID));
    // Only the leaf is asked for. It finds no class 10, so GlueBase registers first, and before it
    // NamedObject if that is missing; class 12 follows.
    GlueLeaf::RegisterClass();
    const Object::RTTI* leaf = Object::ClassIDToRTTI(kGlueLeafID);
    ASSERT_NE(nullptr, leaf);
    EXPECT_EQ("StandInLeaf", leaf->className);
    EXPECT_NE(nullptr, leaf->factory) << "a concrete class has no factory";
    ASSERT_NE(nullptr, leaf->base) << "the parent was not registered first";
    EXPECT_EQ(kGlueBaseID, leaf->base->classID);
    EXPECT_EQ(nullptr, leaf->base->factory) << "an abstract class got a factory";
    ASSERT_NE(nullptr, leaf->base->base);
    EXPECT_EQ(ClassID(NamedObject), leaf->base->base->classID);
}

TEST(TestClassGlue, AnIdThatIsTakenKeepsItsFirstClass)
{
    // The direct call below skips the glue's check for a missing parent, so the base has to be
    // there first.
    NamedObject::RegisterClass();
    Object::RegisterClass(kTakenID, ClassID(NamedObject), "RealClass", sizeof(NamedObject), nullptr, true);
    GlueLate::RegisterClass();
    EXPECT_EQ("RealClass", Object::ClassIDToRTTI(kTakenID)->className) << "the stand-in replaced the real class";
}

TEST(TempFolderTest, EachFolderIsFreshAndGoesWithEverythingInIt)
{
    // Copied out of the inner scope, since the helper and its path are gone when removal is
    // checked.
    std::string gone;
    {
        TestSupport::TempFolder first("orvex-tempfolder");
        TestSupport::TempFolder second("orvex-tempfolder");
        EXPECT_NE(first.Path(), second.Path());
        ASSERT_TRUE(std::filesystem::is_directory(first.Path()));
        EXPECT_TRUE(std::filesystem::is_empty(first.Path()));
        EXPECT_EQ(first.Path() + "/sub", first.Join("sub"));
        std::filesystem::create_directories(first.Join("sub/deeper"));
        // The temporary stream closes at the end of the statement, so the file is written before
        // the folder goes.
        std::ofstream(first.Join("sub/deeper/file")) << "bytes";
        gone = first.Path();
    }
    // The destructor discards removal errors, so a folder left behind shows only here.
    EXPECT_FALSE(std::filesystem::exists(gone)) << gone << " outlived its helper";
}

// Base: Thing
//   m_Name: string
//     Array: Array
//       size: int
//       data: char
//   m_Ref: PPtr<Object>
//     m_FileID: int
//     m_PathID: int
void BuildThing(TypeTree& root)
{
    // Returns the new child, so calls nest: the inner one adds m_Name to the root and the outer
    // one adds Array beneath it.
    auto node = [](TypeTree& parent, const char* name, const char* type) -> TypeTree&
    {
        TypeTree& child = parent.AddChild();
        child.m_Name = name;
        child.m_Type = type;
        return child;
    };
    root.m_Name = "Base";
    root.m_Type = "Thing";
    TypeTree& array = node(node(root, "m_Name", "string"), "Array", "Array");
    node(array, "size", "int");
    node(array, "data", "char");
    TypeTree& ref = node(root, "m_Ref", "PPtr<Object>");
    node(ref, "m_FileID", "int");
    node(ref, "m_PathID", "int");
}

TEST(TypeTreeMatcherTest, MatchesTheSameShapeAndLeavesUncheckedChildrenAlone)
{
    TypeTree root;
    BuildThing(root);
    // An empty child list demands a node without children, while a shape without a list leaves
    // them unchecked. The three shapes go from every node, to the root's two fields, to the root
    // alone.
    EXPECT_TRUE(TestSupport::TypeTreeMatches(
        root, {"Base",
               "Thing",
               {{"m_Name", "string", {{"Array", "Array", {{"size", "int", {}}, {"data", "char", {}}}}}},
                {"m_Ref", "PPtr<Object>", {{"m_FileID", "int", {}}, {"m_PathID", "int", {}}}}}}));
    EXPECT_TRUE(
        TestSupport::TypeTreeMatches(root, {"Base", "Thing", {{"m_Name", "string"}, {"m_Ref", "PPtr<Object>"}}}));
    EXPECT_TRUE(TestSupport::TypeTreeMatches(root, {"Base", "Thing"}));
}

TEST(TypeTreeMatcherTest, NamesTheFirstNodeThatDiffers)
{
    TypeTree root;
    BuildThing(root);
    const TestSupport::TypeTreeShape ref{"m_Ref", "PPtr<Object>"};
    struct Case
    {
        const char* what;
        TestSupport::TypeTreeShape shape;
        const char* message;
    };
    // Paths use the actual names, so the wrong field name is reported at Base.m_Ref, not
    // Base.m_Other. With a field missing, both existing fields match first, and only then do the
    // counts 2 and 3 differ.
    const Case cases[] = {
        {"a type deep down",
         {"Base", "Thing", {{"m_Name", "string", {{"Array", "Array", {{"size", "int"}, {"data", "int"}}}}}, ref}},
         "Base.m_Name.Array.data: type is 'char', expected 'int'"},
        {"a field name",
         {"Base", "Thing", {{"m_Name", "string"}, {"m_Other", "PPtr<Object>"}}},
         "Base.m_Ref: name is 'm_Ref', expected 'm_Other'"},
        {"the root type", {"Base", "Other"}, "Base: type is 'Thing', expected 'Other'"},
        {"a missing field",
         {"Base", "Thing", {{"m_Name", "string"}, ref, {"m_Extra", "int"}}},
         "Base: 2 children, expected 3"},
        {"a field too many", {"Base", "Thing", {{"m_Name", "string"}}}, "Base: 2 children, expected 1"},
        {"children of a node expected to be a leaf",
         {"Base", "Thing", {{"m_Name", "string"}, {"m_Ref", "PPtr<Object>", {}}}},
         "Base.m_Ref: 2 children, expected 0"},
    };
    for (const Case& c : cases)
    {
        const ::testing::AssertionResult result = TestSupport::TypeTreeMatches(root, c.shape);
        EXPECT_FALSE(result) << c.what << " went unnoticed";
        // Searched for rather than compared, because the message goes on with the outlines of both
        // trees.
        EXPECT_NE(std::string::npos, std::string(result.message()).find(c.message)) << c.what << ":\n"
                                                                                    << result.message();
    }
}

TEST(TypeTreeMatcherTest, FieldsAndChildLookupSeeDirectChildrenOnly)
{
    TypeTree root;
    BuildThing(root);
    EXPECT_EQ((std::vector<std::string>{"m_Name:string", "m_Ref:PPtr<Object>"}), TestSupport::TypeTreeFields(root));
    ASSERT_NE(nullptr, TestSupport::FindTypeTreeChild(root, "m_Ref"));
    EXPECT_EQ("PPtr<Object>", TestSupport::FindTypeTreeChild(root, "m_Ref")->m_Type);
    // m_FileID does exist, one level further down under m_Ref.
    EXPECT_EQ(nullptr, TestSupport::FindTypeTreeChild(root, "m_FileID")) << "a grandchild was found";
}
} // namespace
