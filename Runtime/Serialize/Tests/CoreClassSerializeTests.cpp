/*
 * Sends core engine objects through a serialized file in memory and compares the loaded copies
 * with the originals. WriteObjects stores objects under chosen local ids, and a LocalIDs converter
 * turns their references into ids of that file. LoadedFile then opens the bytes, usually with a
 * second converter that maps the same local ids to new instance ids, so originals and copies exist
 * side by side. A link is correct when it comes back as the new id of the same local id.
 */
#include <map>
#include <memory>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/TagManager.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/SerializeTestFixture.h"

using namespace SerializeTests;

namespace
{
// Concrete leaves that add no fields, so what moves is their base's transfer.
class CoreTestBehaviour : public Behaviour
{
    // The number is the class id under which SetUp looks the class up and the tests create it, so
    // the three places must agree.
    ORVEX_TEST_CLASS(CoreTestBehaviour, Behaviour, 4081, "CoreTestBehaviour", false)
public:
    CoreTestBehaviour(MemLabelId label, ObjectCreationMode mode)
        : Behaviour(label, mode)
    {
    }
    // Both hooks do nothing, so enabling a behaviour in a test puts it on no update list.
    void AddToUpdateManager() override {}
    void RemoveFromUpdateManager() override {}
};

class CoreTestNamed : public NamedObject
{
    ORVEX_TEST_CLASS(CoreTestNamed, NamedObject, 4082, "CoreTestNamed", false)
public:
    CoreTestNamed(MemLabelId label, ObjectCreationMode mode)
        : NamedObject(label, mode)
    {
    }
};

class CoreClassSerializeTest : public SerializeTest
{
protected:
    void SetUp() override
    {
        SerializeTest::SetUp();
        // The two classes are checked separately, and only on the first SetUp does either still
        // need registering.
        if (Object::ClassIDToRTTI(4081) == nullptr)
            CoreTestBehaviour::RegisterClass();
        if (Object::ClassIDToRTTI(4082) == nullptr)
            CoreTestNamed::RegisterClass();
    }
};

// Maps instance ids to local ids of file 0 both ways.
class LocalIDs : public FileReferenceConverter
{
public:
    // Keyed by instance id with the local id as value. Local ids should be unique within one map,
    // since the way back searches by value.
    std::map<int, int> toLocal;
    void InstanceIDToFileReference(int instanceID, FileIdentifierPair& out) override
    {
        auto it = toLocal.find(instanceID);
        // An unmapped id, including 0, is written as the pair 0, 0. No test maps local id 0, so
        // that pair reads back as instance id 0, which means no object.
        out = it != toLocal.end() ? FileIdentifierPair{0, it->second} : FileIdentifierPair{0, 0};
    }
    void FileReferenceToInstanceID(const FileIdentifierPair& ref, int& out) override
    {
        // Stays 0 unless an entry matches. References to another file never match, because only
        // file 0 is known here.
        out = 0;
        for (auto& entry : toLocal)
            if (ref.fileID == 0 && entry.second == ref.pathID)
                out = entry.first;
    }
};

std::vector<uint8_t> WriteObjects(const std::vector<std::pair<int, Object*>>& objects, FileReferenceConverter& ids)
{
    SerializedFileWriter writer;
    // The converter belongs to the caller and so outlives this local writer. The local ids in the
    // pairs must be the ones the converter hands out, or links would name the wrong object.
    writer.SetReferenceConverter(&ids);
    for (auto& entry : objects)
        writer.AddObject(entry.first, *entry.second);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(writer.WriteToBuffer(bytes));
    return bytes;
}

// Opens the bytes and reads every local id into the instance id the converter gives it.
struct LoadedFile
{
    // Declared before the file, so members are destroyed in the order file, then bytes, and the
    // file never outlives its memory.
    std::vector<uint8_t> bytes;
    uint8_t* block = nullptr;
    SerializedFile file;

    explicit LoadedFile(std::vector<uint8_t> content)
        : bytes(std::move(content))
    {
    }
    // Has to succeed before Read is called. The bytes must not be resized afterwards, because
    // block points into them, and the converter must stay alive as long as objects are read.
    bool Open(FileReferenceConverter& ids)
    {
        block = bytes.data();
        if (!file.OpenMemory(&block, bytes.size(), 0, 0))
            return false;
        file.SetReferenceConverter(&ids);
        return true;
    }
    Object* Read(int localID, int instanceID)
    {
        // Starts as null, so a read that produces nothing is seen by the caller's null check.
        Object* object = nullptr;
        file.ReadObject(localID, instanceID, kCreateObjectDefault, true, object);
        return object;
    }
};
} // namespace

TEST_F(CoreClassSerializeTest, GameObjectsAndTransformsRoundTripFieldForField)
{
    GameObject& parent = CreateGameObject("parent", "Transform", nullptr);
    GameObject& child = CreateGameObject("child", "Transform", nullptr);
    Transform& parentTransform = *parent.QueryComponent<Transform>();
    Transform& childTransform = *child.QueryComponent<Transform>();
    // Parented before the local values are set, so whatever SetParent does to them cannot disturb
    // the values expected later.
    ASSERT_TRUE(childTransform.SetParent(&parentTransform));
    parentTransform.SetLocalPosition(Vector3f(1.5f, -2.0f, 3.25f));
    parentTransform.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    childTransform.SetLocalPosition(Vector3f(0.5f, 0.0f, -7.0f));
    // Already of unit length: 0.36 + 0.64 = 1.
    childTransform.SetLocalRotation(Quaternionf(0.0f, 0.6f, 0.0f, 0.8f));
    childTransform.SetLocalScale(Vector3f(1.0f, 3.0f, 0.5f));
    parent.SetLayer(9);
    parent.SetTag(kPlayerTag);
    child.SetLayer(31);
    child.SetActive(false);

    LocalIDs ids;
    // The transforms are mapped as well as the game objects, because component, owner, parent and
    // child links all point between these four.
    ids.toLocal = {{parent.GetInstanceID(), 1},
                   {parentTransform.GetInstanceID(), 2},
                   {child.GetInstanceID(), 3},
                   {childTransform.GetInstanceID(), 4}};
    LoadedFile loaded{WriteObjects({{1, &parent}, {2, &parentTransform}, {3, &child}, {4, &childTransform}}, ids)};

    LocalIDs readIDs;
    // The same local ids now lead to new instance ids. The child's parent link, for example, was
    // written as local id 2 and therefore comes back as 7004.
    readIDs.toLocal = {{7002, 1}, {7004, 2}, {7006, 3}, {7008, 4}};
    ASSERT_TRUE(loaded.Open(readIDs));
    // Capturing starts after the file is open, so the count below covers the four reads alone.
    LogCapture log;
    auto* readParent = dynamic_cast<GameObject*>(loaded.Read(1, 7002));
    auto* readParentTransform = dynamic_cast<Transform*>(loaded.Read(2, 7004));
    auto* readChild = dynamic_cast<GameObject*>(loaded.Read(3, 7006));
    auto* readChildTransform = dynamic_cast<Transform*>(loaded.Read(4, 7008));
    EXPECT_EQ(0u, log.Count()) << (log.Count() ? log.Entries()[0].message : "");
    ASSERT_NE(nullptr, readParent);
    ASSERT_NE(nullptr, readParentTransform);
    ASSERT_NE(nullptr, readChild);
    ASSERT_NE(nullptr, readChildTransform);

    EXPECT_STREQ("parent", readParent->GetName());
    EXPECT_EQ(9u, readParent->GetLayer());
    EXPECT_EQ(uint16_t(kPlayerTag), readParent->GetTag());
    EXPECT_TRUE(readParent->IsSelfActive());
    ASSERT_EQ(1, readParent->GetComponentCount());
    EXPECT_EQ(ClassID(Transform), readParent->GetComponentClassIDAtIndex(0));
    // Only the stored id is compared here, which shows that the component link went through the
    // read converter.
    EXPECT_EQ(7004, readParent->GetComponentContainer()[0].component.GetInstanceID());

    EXPECT_STREQ("child", readChild->GetName());
    EXPECT_EQ(31u, readChild->GetLayer());
    EXPECT_EQ(uint16_t(kUntagged), readChild->GetTag());
    EXPECT_FALSE(readChild->IsSelfActive());
    ASSERT_EQ(1, readChild->GetComponentCount());
    EXPECT_EQ(7008, readChild->GetComponentContainer()[0].component.GetInstanceID());

    // Component's owner link, then the transform's own fields and links.
    EXPECT_EQ(7002, readParentTransform->GetGameObjectInstanceID());
    EXPECT_EQ(7006, readChildTransform->GetGameObjectInstanceID());
    EXPECT_EQ(Vector3f(1.5f, -2.0f, 3.25f), readParentTransform->GetLocalPosition());
    EXPECT_EQ(Vector3f(2.0f, 2.0f, 2.0f), readParentTransform->GetLocalScale());
    // The root has no parent, so its link travels as the pair 0, 0 and ends as id 0 again.
    EXPECT_EQ(0, readParentTransform->GetParentLink().GetInstanceID());
    ASSERT_EQ(1, readParentTransform->GetChildrenCount());
    // GetChild gives the transform itself and not just its id, so this check has to come after the
    // child transform was read.
    EXPECT_EQ(7008, readParentTransform->GetChild(0)->GetInstanceID());
    EXPECT_EQ(7004, readChildTransform->GetParentLink().GetInstanceID());
    EXPECT_EQ(Vector3f(0.5f, 0.0f, -7.0f), readChildTransform->GetLocalPosition());
    const Quaternionf& rotation = readChildTransform->GetLocalRotation();
    // Compared with the source transform instead of the literals, so any adjustment made by
    // SetLocalRotation is part of the expected value. Plain equality demands that the floats
    // survive exactly.
    EXPECT_EQ(childTransform.GetLocalRotation().x, rotation.x);
    EXPECT_EQ(childTransform.GetLocalRotation().y, rotation.y);
    EXPECT_EQ(childTransform.GetLocalRotation().z, rotation.z);
    EXPECT_EQ(childTransform.GetLocalRotation().w, rotation.w);
    EXPECT_EQ(Vector3f(1.0f, 3.0f, 0.5f), readChildTransform->GetLocalScale());
}

TEST_F(CoreClassSerializeTest, BehaviourKeepsItsEnabledFlagAndOwner)
{
    GameObject& owner = CreateGameObject("owner", "Transform", nullptr);
    struct Case
    {
        bool enabled;
    };
    // Both values are tried, so a flag that was lost and fell back to its default fails in one of
    // the passes.
    for (const Case c : {Case{false}, Case{true}})
    {
        auto& behaviour = *static_cast<CoreTestBehaviour*>(
            Object::CreateObjectOfClass(4081, 0, kMemBaseObject, kCreateObjectDefault));
        behaviour.SetGameObjectInternal(&owner);
        behaviour.SetEnabled(c.enabled);

        LocalIDs ids;
        ids.toLocal = {{owner.GetInstanceID(), 1}, {behaviour.GetInstanceID(), 2}};
        // Only the behaviour is written. The owner still needs its entry in the converter, or the
        // link would be stored as no object.
        LoadedFile loaded{WriteObjects({{2, &behaviour}}, ids)};
        LocalIDs readIDs;
        readIDs.toLocal = {{7102, 1}, {7104, 2}};
        ASSERT_TRUE(loaded.Open(readIDs));
        auto* read = dynamic_cast<CoreTestBehaviour*>(loaded.Read(2, 7104));
        ASSERT_NE(nullptr, read);
        EXPECT_EQ(c.enabled, read->GetEnabled());
        // No object is loaded under 7102, so the test compares the id of the owner and does not
        // follow it.
        EXPECT_EQ(7102, read->GetGameObjectInstanceID());
        // Both owner links are cleared before deletion, as the copy's link names an object that
        // this test never loads.
        behaviour.SetGameObjectInternal(nullptr);
        read->SetGameObjectInternal(nullptr);
        DeleteObjectNowSkipPersistence(read);
        DeleteObjectNowSkipPersistence(&behaviour);
    }
}

TEST_F(CoreClassSerializeTest, NamedObjectKeepsItsName)
{
    for (const char* name : {"", "a", "a name with spaces and more than sixteen characters"})
    {
        auto& named =
            *static_cast<CoreTestNamed*>(Object::CreateObjectOfClass(4082, 0, kMemBaseObject, kCreateObjectDefault));
        named.SetName(name);
        // Left empty, since the name is the only thing checked and no links are expected back. The
        // same converter can therefore serve writing and reading.
        LocalIDs ids;
        LoadedFile loaded{WriteObjects({{1, &named}}, ids)};
        ASSERT_TRUE(loaded.Open(ids));
        Object* read = loaded.Read(1, 7202);
        ASSERT_NE(nullptr, read);
        EXPECT_STREQ(name, read->GetName());
        DeleteObjectNowSkipPersistence(read);
        DeleteObjectNowSkipPersistence(&named);
    }
}

TEST_F(CoreClassSerializeTest, TagManagerCarriesTagsLayersAndSortingLayers)
{
    // Tags and layers are reached through static calls and shared by the whole process, so names
    // left by earlier tests are cleared first.
    TagManager::ResetToDefaults();
    TagManager::RegisterTag(kFirstUserTag, "Enemy");
    TagManager::RegisterTag(kFirstUserTag + 1, "Coin");
    TagManager::RegisterLayer(8, "Paint");
    TagManager::RegisterLayer(31, "Last");
    auto& manager = *static_cast<TagManager*>(
        Object::CreateObjectOfClass(ClassID(TagManager), 0, kMemBaseObject, kCreateObjectDefault));
    SortingLayerEntry front;
    front.name = "Front";
    front.userID = 5;
    front.uniqueID = 1234;
    SortingLayerEntry fallback;
    fallback.name = "Default";
    // Behind another layer, so the default index must come from the data.
    manager.GetSortingLayersInternal() = {front, fallback};
    // Copied from the manager after the assignment, so the comparison uses what it really held,
    // including the ids left at their defaults in the second entry.
    const std::vector<SortingLayerEntry> written = manager.GetSortingLayers();

    LocalIDs ids;
    LoadedFile loaded{WriteObjects({{1, &manager}}, ids)};
    // The reset must follow the writing, which needs the names, and precede the reading. From here
    // on, finding Enemy or Coin proves that loading put it back, and the -1 below confirms the
    // clean start.
    TagManager::ResetToDefaults();
    ASSERT_EQ(-1, TagManager::TagFromName("Enemy"));
    ASSERT_TRUE(loaded.Open(ids));
    LogCapture log;
    auto* read = dynamic_cast<TagManager*>(loaded.Read(1, 7302));
    EXPECT_EQ(0u, log.Count()) << (log.Count() ? log.Entries()[0].message : "");
    ASSERT_NE(nullptr, read);

    EXPECT_EQ(kFirstUserTag, TagManager::TagFromName("Enemy"));
    EXPECT_EQ(kFirstUserTag + 1, TagManager::TagFromName("Coin"));
    EXPECT_EQ(8, TagManager::NameToLayer("Paint"));
    EXPECT_EQ(31, TagManager::NameToLayer("Last"));
    // Layer 9 was never named and must stay empty between the named layers 8 and 31.
    EXPECT_EQ("", TagManager::LayerToName(9));
    ASSERT_EQ(written.size(), read->GetSortingLayers().size());
    for (size_t i = 0; i < written.size(); i++)
    {
        EXPECT_EQ(written[i].name, read->GetSortingLayers()[i].name);
        EXPECT_EQ(written[i].userID, read->GetSortingLayers()[i].userID);
        EXPECT_EQ(written[i].uniqueID, read->GetSortingLayers()[i].uniqueID);
    }
    // Default is the second of two entries, so its index is 1; a reader that assumed the first
    // place would give 0.
    EXPECT_EQ(1, read->GetDefaultSortingLayerIndex());
    DeleteObjectNowSkipPersistence(read);
    DeleteObjectNowSkipPersistence(&manager);
}
