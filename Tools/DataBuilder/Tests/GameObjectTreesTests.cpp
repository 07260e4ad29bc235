#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/GameObjectTrees.h"

using nlohmann::json;
using namespace DataBuilder;

namespace GameObjectTreesTestsDetail
{
// Knows Camera alone. The ids 4, 114 and 224 expected below therefore cannot come from this
// lookup: the expander has to supply them itself. The error carries no path, so the "A.Teapot: "
// in front of it in the malformed cases is the expander's addition.
int FakeClassIDOf(const std::string& className, std::string& error)
{
    if (className == "Camera")
        return 20;
    error = "unknown class '" + className + "'";
    return 0;
}

// Returns the first entry with that name, or null. The pointer leads into the list itself, so it
// holds only while the list is left unchanged; the tests call this after the expansion is done.
const json* Named(const json& list, const std::string& name)
{
    for (const json& entry : list)
        if (entry.value("name", std::string()) == name)
            return &entry;
    return nullptr;
}
} // namespace GameObjectTreesTestsDetail
using namespace GameObjectTreesTestsDetail;

TEST(GameObjectTreesTest, ATreeBecomesItsObjectsLinkedByName)
{
    // In these brace lists, a list made up only of pairs that start with a string becomes a JSON
    // object, and other lists become arrays; that is why a single object in an array needs an
    // extra pair of braces. Spin appears twice on Rig and once in the second level, to test both
    // the numbering of names and the sharing of the script asset.
    json description = {
        {"levels",
         {{{"scene",
            {{{"gameObject", "Rig"},
              {"position", {1, 2, 3}},
              {"components",
               {{{"class", "Camera"}}, {{"script", "Spin"}}, {{"script", "Spin"}, {"fields", {{"speed", 2}}}}}},
              {"children", {{{"name", "Arm"}, {"active", false}, {"children", {{{"name", "Hand"}}}}}}}}}}},
          {{"scene", {{{"gameObject", "Other"}, {"components", {{{"script", "Spin"}}}}}}}}}}};
    std::vector<std::string> errors;
    ASSERT_TRUE(HasGameObjectTrees(description));
    ExpandGameObjectTrees(description, FakeClassIDOf, errors);
    ASSERT_TRUE(errors.empty()) << errors[0];
    EXPECT_FALSE(HasGameObjectTrees(description));

    const json& scene = description["levels"][0]["scene"];
    const json* rig = Named(scene, "Rig");
    ASSERT_NE(nullptr, rig);
    EXPECT_EQ("Rig", (*rig)["fields"]["m_Name"]);
    // The transform comes first, then the components in the order described. A second component of
    // the same name on one object gets "#2", since links go by name and two equal names could not
    // be told apart.
    const json expectedComponents = {{{"first", 4}, {"second", "Rig.Transform"}},
                                     {{"first", 20}, {"second", "Rig.Camera"}},
                                     {{"first", 114}, {"second", "Rig.Spin"}},
                                     {{"first", 114}, {"second", "Rig.Spin#2"}}};
    EXPECT_EQ(expectedComponents, (*rig)["fields"]["m_Component"]);
    const json* spin = Named(scene, "Rig.Spin#2");
    ASSERT_NE(nullptr, spin);
    EXPECT_EQ("Spin.Script", (*spin)["fields"]["m_Script"]);
    EXPECT_EQ("Rig", (*spin)["fields"]["m_GameObject"]);
    EXPECT_EQ(2, (*spin)["fields"]["speed"]);

    const json* transform = Named(scene, "Rig.Transform");
    ASSERT_NE(nullptr, transform);
    EXPECT_EQ(json({1, 2, 3}), (*transform)["fields"]["m_LocalPosition"]);
    // Parent and child must name each other: m_Children here and m_Father below are the two ends
    // of the same kind of link.
    EXPECT_EQ(json({"Rig/Arm.Transform"}), (*transform)["fields"]["m_Children"]);
    const json* hand = Named(scene, "Rig/Arm/Hand.Transform");
    ASSERT_NE(nullptr, hand);
    EXPECT_EQ("Rig/Arm.Transform", (*hand)["fields"]["m_Father"]);
    EXPECT_EQ(false, (*Named(scene, "Rig/Arm"))["fields"]["m_IsActive"]);

    // One script asset for every level that uses the class, in the first level's shared assets.
    const json& shared = description["levels"][0]["sharedAssets"];
    // Three behaviours in two levels use Spin, yet one asset is expected. The description names no
    // assembly for it, so the default one is checked below.
    ASSERT_EQ(1u, shared.size());
    EXPECT_EQ("Spin.Script", shared[0]["name"]);
    EXPECT_EQ("Assembly-CSharp.dll", shared[0]["fields"]["m_AssemblyName"]);
}

TEST(GameObjectTreesTest, MalformedTreesAreNamedInTheErrors)
{
    // Each case holds one mistake and a part of the message it must cause. Where the part starts
    // with "A:" or "A.Teapot:", it also checks that the message says which object is wrong.
    const struct
    {
        json tree;
        const char* error;
    } cases[] = {
        {{{"gameObject", ""}}, "\"gameObject\" must be a non-empty name"},
        {{{"gameObject", "A"}, {"colour", 1}}, "A: unknown key 'colour'"},
        {{{"gameObject", "A"}, {"components", {{{"class", "Camera"}, {"script", "Spin"}}}}},
         "either \"class\" or \"script\""},
        {{{"gameObject", "A"}, {"components", {{{"class", "Teapot"}}}}}, "A.Teapot: unknown class 'Teapot'"},
        {{{"gameObject", "A"}, {"children", {{{"active", true}}}}}, "A: each child needs a \"name\""},
        {{{"gameObject", "A"}, {"rect", {{"anchor", {0, 0}}}}}, "A: unknown key 'anchor' of a rect"},
        {{{"gameObject", "A"}, {"rect", {{"pivot", {0.5}}}}}, "A: rect value 'pivot' must be a pair of numbers"},
        {{{"gameObject", "A"}, {"rect", 3}}, "A: \"rect\" must be a JSON object"},
    };
    for (const auto& c : cases)
    {
        json description = {{"levels", {{{"scene", {c.tree}}}}}};
        std::vector<std::string> errors;
        ExpandGameObjectTrees(description, FakeClassIDOf, errors);
        // Must stop the test when there is no error, because the next line reads the first one.
        ASSERT_FALSE(errors.empty()) << c.error;
        EXPECT_NE(std::string::npos, errors[0].find(c.error)) << errors[0];
    }
}

TEST(GameObjectTreesTest, ARectMakesTheTransformARectTransformWithItsLayout)
{
    json description = {
        {"levels",
         {{{"scene",
            {{{"gameObject", "Canvas"},
              {"rect", {{"pivot", {0, 1}}}},
              {"children",
               {{{"name", "Panel"}, {"rect", {{"anchorMin", {0.25, 0.5}}, {"sizeDelta", {40, 30}}}}}}}}}}}}}};
    std::vector<std::string> errors;
    ExpandGameObjectTrees(description, FakeClassIDOf, errors);
    ASSERT_TRUE(errors.empty()) << errors[0];
    const json& scene = description["levels"][0]["scene"];
    // The rect transform takes the place of the plain one, with id 224 instead of 4, and stays
    // first in the component list.
    EXPECT_EQ(json({{"first", 224}, {"second", "Canvas.RectTransform"}}),
              (*Named(scene, "Canvas"))["fields"]["m_Component"][0]);
    const json* panel = Named(scene, "Canvas/Panel.RectTransform");
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ("RectTransform", (*panel)["class"]);
    EXPECT_EQ(json({0.25, 0.5}), (*panel)["fields"]["m_AnchorMin"]);
    EXPECT_EQ(json({40, 30}), (*panel)["fields"]["m_SizeDelta"]);
    // Panel gives no pivot, so none may be written for it, even though its parent has one: layout
    // values are neither inherited nor filled in.
    EXPECT_FALSE((*panel)["fields"].contains("m_Pivot"));
    EXPECT_EQ("Canvas.RectTransform", (*panel)["fields"]["m_Father"]);
    EXPECT_EQ(json({"Canvas/Panel.RectTransform"}), (*Named(scene, "Canvas.RectTransform"))["fields"]["m_Children"]);
}

TEST(GameObjectTreesTest, TheBuilderBuildsCanvasTreesWithTheUIClasses)
{
    InitializeDataBuilderClasses();
    const json description = {
        {"levels",
         {{{"scene",
            {{{"gameObject", "Canvas"},
              {"rect", {{"pivot", {0.5, 0.5}}}},
              {"components", {{{"class", "Canvas"}, {"fields", {{"m_RenderMode", 0}, {"m_SortingOrder", -3}}}}}},
              {"children",
               {{{"name", "Panel"},
                 {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}}},
                 {"components",
                  {{{"class", "CanvasGroup"}, {"fields", {{"m_Alpha", 0.5}}}},
                   {{"class", "CanvasRenderer"}}}}}}}}}}}}}};
    DataFolderBuilder builder;
    std::vector<BuiltFile> files;
    ASSERT_TRUE(builder.Build(description, files)) << builder.GetErrors()[0];
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(7, files[0].objectCount) << "two game objects, two rect transforms, a canvas, a group and a renderer";

    // A copy, so the valid description stays as it was. The index path leads to the Canvas
    // component's fields, where the assignment adds an unknown key beside the two good ones. That
    // one key must make the whole build fail.
    json wrongField = description;
    wrongField["levels"][0]["scene"][0]["components"][0]["fields"]["m_Mode"] = 1;
    DataFolderBuilder refusing;
    EXPECT_FALSE(refusing.Build(wrongField, files));
}

TEST(GameObjectTreesTest, TheBuilderBuildsADescriptionOfTrees)
{
    InitializeDataBuilderClasses();
    // Unlike Spin above, this script gives its namespace and assembly. The behaviour is counted
    // with the level's objects, while its script asset goes to a second file.
    const json description = {
        {"levels",
         {{{"scene",
            {{{"gameObject", "Hero"},
              {"components",
               {{{"script", "DBScriptTarget"}, {"namespace", "DBTests"}, {"assembly", "DataBuilderTests.dll"}}}},
              {"children", {{{"name", "Hat"}}}}}}}}}}};
    DataFolderBuilder builder;
    std::vector<BuiltFile> files;
    ASSERT_TRUE(builder.Build(description, files)) << builder.GetErrors()[0];
    ASSERT_EQ(2u, files.size());
    EXPECT_EQ(5, files[0].objectCount) << "two game objects, two transforms and the behaviour";
    EXPECT_EQ(1, files[1].objectCount) << "the behaviour's script asset";
}
