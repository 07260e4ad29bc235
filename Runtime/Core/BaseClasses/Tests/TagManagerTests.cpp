/*
 * Checks the tag and layer names after a reset, what reading settings adds to them, what writing
 * gives back, and how sorting layers are counted from the default entry. The tests feed
 * TagManager::Transfer from a map of named values, then query the result or let the manager write
 * into another map. The last test runs Transfer with a collector, which fixes the names, order and
 * flags of the serialized fields for several object classes.
 */
#include "Runtime/Core/BaseClasses/TagManager.h"
#include "Runtime/Core/BaseClasses/Tests/ObjectTestFixture.h"
#include "Runtime/Core/Transform/Transform.h"

using namespace ObjectTests;

namespace
{
// The cast is valid because the class id passed in is that of TagManager. The tests that use it
// hand the object to DeleteObjectNow at their end.
TagManager& NewTagManager()
{
    return *static_cast<TagManager*>(
        Object::CreateObjectOfClass(ClassID(TagManager), 0, kMemBaseObject, kCreateObjectDefault));
}

// Layers that are not named stay empty. The index must be below kNumLayers, since it is used
// without a range check.
std::vector<std::string> UserLayers(const std::vector<std::pair<int, std::string>>& named)
{
    std::vector<std::string> layers(kNumLayers);
    for (const auto& n : named)
        layers[n.first] = n.second;
    return layers;
}

// Puts a value under each name that Transfer will ask for; layers must have kNumLayers entries.
void ReadTagManager(TagManager& tm, const std::vector<std::string>& tags, const std::vector<std::string>& layers,
                    const std::vector<SortingLayerEntry>& sorting)
{
    MapReadTransfer reader;
    reader.values["tags"] = tags;
    char name[32];
    for (int i = 0; i < kNumLayers; i++)
    {
        // The key changes at kFirstUserLayer: index 7 is stored as Builtin Layer 7 and index 8 as
        // User Layer 8.
        std::snprintf(name, sizeof(name), i < kFirstUserLayer ? "Builtin Layer %d" : "User Layer %d", i);
        reader.values[name] = layers[i];
    }
    reader.values["m_SortingLayers"] = sorting;
    tm.Transfer(reader);
}
} // namespace

TEST_F(ObjectTest, BuiltinTagsAndLayersAfterReset)
{
    TagManager::ResetToDefaults();
    // Layer 3 has no name, yet after a reset the empty text finds no layer and answers -1.
    struct Case
    {
        const char* name;
        int layer;
    } layers[] = {{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}, {"", -1}};
    for (const Case& c : layers)
        EXPECT_EQ(c.layer, TagManager::NameToLayer(c.name)) << c.name;
    EXPECT_EQ(6, TagManager::TagFromName("Player"));
    EXPECT_EQ(5, TagManager::TagFromName("MainCamera"));
    EXPECT_EQ(-1, TagManager::TagFromName("Enemy"));
    EXPECT_EQ("", TagManager::LayerToName(3));
    EXPECT_EQ("", TagManager::LayerToName(31));

    LogCapture log;
    // Valid indices are 0 to 31. Both calls outside that range return empty text and log one
    // message each.
    EXPECT_EQ("", TagManager::LayerToName(32));
    EXPECT_EQ("", TagManager::LayerToName(-1));
    EXPECT_EQ(2u, log.Entries().size());
    EXPECT_EQ("Layer index out of bounds", log.Entries().front().message);
}

TEST_F(ObjectTest, ReadingRegistersUserTagsAndLayersButKeepsBuiltinNames)
{
    TagManager& tm = NewTagManager();
    LogCapture log;
    ReadTagManager(tm, {"Enemy", "", "Boss"},
                   UserLayers({{0, "Renamed"}, {8, "Ground"}, {9, "Default"}, {10, ""}, {11, ""}}), {});
    // User tags are numbered from 20000 by their place in the list. The empty one counts as well,
    // so Boss gets 20002.
    EXPECT_EQ(20000, TagManager::TagFromName("Enemy"));
    EXPECT_EQ(20001, TagManager::TagFromName(""));
    EXPECT_EQ(20002, TagManager::TagFromName("Boss"));
    // The text read for layer 0 is dropped, and the name lookup does not learn it either.
    EXPECT_EQ("Default", TagManager::LayerToName(0));
    EXPECT_EQ(-1, TagManager::NameToLayer("Renamed"));
    EXPECT_EQ(8, TagManager::NameToLayer("Ground"));
    // A user layer named like a built-in one: the name still answers 0, and layer 9 keeps the text.
    EXPECT_EQ(0, TagManager::NameToLayer("Default"));
    EXPECT_EQ("Default", TagManager::LayerToName(9));
    const CapturedLog* warning = log.Find("Default GameObject BitMask: Default already registered");
    ASSERT_NE(nullptr, warning);
    // The warning carries the id of the manager that was reading.
    EXPECT_EQ(tm.GetInstanceID(), warning->instanceID);
    // Empty names answer the lowest unnamed user layer, without warnings.
    EXPECT_EQ(10, TagManager::NameToLayer(""));
    EXPECT_EQ(1u, log.Entries().size());
    DeleteObjectNow(&tm);
}

TEST_F(ObjectTest, WritingEndsTheTagListWithOneEmptyName)
{
    TagManager& tm = NewTagManager();
    struct Case
    {
        // An empty name is added at the end unless the list already ends with one, so repeated
        // reading and writing does not make it longer.
        std::vector<std::string> read;
        std::vector<std::string> written;
    } cases[] = {
        {{}, {""}},
        {{"A", "B"}, {"A", "B", ""}},
        {{"A", ""}, {"A", ""}},
    };
    for (const Case& c : cases)
    {
        // One manager reads all the cases in turn, so tags left over from the case before would
        // show up in the result.
        ReadTagManager(tm, c.read, UserLayers({{0, "Renamed"}, {12, "Sky"}}), {});
        MapWriteTransfer writer;
        tm.Transfer(writer);
        EXPECT_EQ(c.written, std::any_cast<std::vector<std::string>>(writer.values["tags"]));
        EXPECT_EQ("Default", std::any_cast<std::string>(writer.values["Builtin Layer 0"]));
        EXPECT_EQ("Sky", std::any_cast<std::string>(writer.values["User Layer 12"]));
    }
    DeleteObjectNow(&tm);
}

TEST_F(ObjectTest, SortingLayersGetADefaultEntryAndCountFromIt)
{
    TagManager& tm = NewTagManager();
    // No entry is called Default, so one is put in front and the list becomes Default, Back,
    // Front.
    ReadTagManager(tm, {}, UserLayers({}), {{"Back", 7, 70, false}, {"Front", 8, 80, false}});
    ASSERT_EQ(3u, tm.GetSortingLayers().size());
    EXPECT_EQ("Default", tm.GetSortingLayers()[0].name);
    EXPECT_EQ(0, tm.GetDefaultSortingLayerIndex());
    // Values are offsets from the default entry: 0 + 2 is Front with user id 8. The values 3 and
    // -1 fall outside the list and give 0.
    EXPECT_EQ(8, tm.SortingLayerUserIDFromValue(2));
    EXPECT_EQ(0, tm.SortingLayerUserIDFromValue(3));
    EXPECT_EQ(0, tm.SortingLayerUserIDFromValue(-1));
    // Back is at index 1 and the default at 0, hence 1. An unknown unique id answers 0, the value
    // of the default entry.
    EXPECT_EQ(1, tm.SortingLayerValueFromUniqueID(70));
    EXPECT_EQ(0, tm.SortingLayerValueFromUniqueID(12345));

    ReadTagManager(tm, {}, UserLayers({}), {{"Back", 7, 70, false}, {"Default", 0, 0, false}, {"Front", 8, 80, false}});
    EXPECT_EQ(1, tm.GetDefaultSortingLayerIndex());
    // The default is now at index 1, so Back before it has the value 0 - 1 = -1, and -1 leads back
    // to Back's user id 7.
    EXPECT_EQ(-1, tm.SortingLayerValueFromUniqueID(70));
    EXPECT_EQ(7, tm.SortingLayerUserIDFromValue(-1));
    DeleteObjectNow(&tm);
}

// ---------------------------------------------------------------------------
// Serialized field order of the object-model classes

TEST_F(ObjectTest, TransferVisitsFieldsInSerializedOrder)
{
    GameObject& go = MakeGameObject("fields");
    {
        FieldNameCollector collect;
        go.Transfer(collect);
        EXPECT_EQ((std::vector<std::string>{"m_Component", "m_Layer", "m_Name", "m_Tag", "m_IsActive"}), collect.names);
        EXPECT_EQ(0x10041, collect.flags[0]);
        EXPECT_EQ(4, collect.version);
    }
    {
        // Ignoring object links drops m_Component and leaves the order of the rest unchanged.
        FieldNameCollector collect(kIgnoreObjectLinks);
        go.Transfer(collect);
        EXPECT_EQ((std::vector<std::string>{"m_Layer", "m_Name", "m_Tag", "m_IsActive"}), collect.names);
    }
    {
        FieldNameCollector collect;
        GameObject::ComponentPair pair{ClassID(Transform), PPtr<Component>()};
        pair.Transfer(collect);
        EXPECT_EQ((std::vector<std::string>{"first", "second"}), collect.names);
    }
    Component* component = go.GetTransformPtr();
    {
        FieldNameCollector collect;
        // The qualified call runs Component's own Transfer and not an override of the transform,
        // so no fields of the derived class appear.
        component->Component::Transfer(collect);
        EXPECT_EQ((std::vector<std::string>{"m_GameObject"}), collect.names);
        EXPECT_EQ((std::vector<int>{0x10041}), collect.flags);
        FieldNameCollector noLinks(kIgnoreObjectLinks);
        component->Component::Transfer(noLinks);
        EXPECT_TRUE(noLinks.names.empty());
    }
    {
        Object* texture = Object::CreateObjectOfClass(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault);
        FieldNameCollector collect;
        static_cast<NamedObject*>(texture)->NamedObject::Transfer(collect);
        EXPECT_EQ((std::vector<std::string>{"m_Name"}), collect.names);
        EXPECT_EQ((std::vector<int>{1}), collect.flags);
        DeleteObjectNow(texture);
    }
    {
        TagManager& tm = NewTagManager();
        FieldNameCollector collect;
        tm.Transfer(collect);
        std::vector<std::string> expected{"tags"};
        for (int i = 0; i < 8; i++)
            expected.push_back("Builtin Layer " + std::to_string(i));
        for (int i = 8; i < 32; i++)
            expected.push_back("User Layer " + std::to_string(i));
        expected.push_back("m_SortingLayers");
        EXPECT_EQ(expected, collect.names);
        // Flags run parallel to the names: 0 is tags, 1 the first built-in layer, and 9 the first
        // user layer after the eight built-in ones.
        EXPECT_EQ(0x800, collect.flags[0]);
        EXPECT_EQ(16, collect.flags[1]);
        EXPECT_EQ(0, collect.flags[9]);
        FieldNameCollector entry;
        SortingLayerEntry sorting;
        sorting.Transfer(entry);
        // The bool given as the fourth value in the entries above is not among the serialized
        // fields.
        EXPECT_EQ((std::vector<std::string>{"name", "userID", "uniqueID"}), entry.names);
        DeleteObjectNow(&tm);
    }
}
