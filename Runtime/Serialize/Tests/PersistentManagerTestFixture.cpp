/*
 * Implements the shared fixture: it registers the test classes, collects their awake calls and
 * writes small serialized files. Test objects report through RecordAwake into one locked list,
 * which the Take functions empty as they return it. SetUp registers classes before it builds a new
 * persistent manager, and TearDown discards that manager before it deletes leftover test objects.
 * Class registration lasts for the whole process, while the manager, hooks and objects are renewed
 * per test.
 */
#include "Runtime/Serialize/Tests/PersistentManagerTestFixture.h"

#include <algorithm>
#include <cstdlib>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"

namespace PersistTests
{
IMPLEMENT_OBJECT_SERIALIZE(PMTestAsset)
IMPLEMENT_OBJECT_SERIALIZE(PMTestBlob)
IMPLEMENT_OBJECT_SERIALIZE(QueueTestComponent)

std::function<void(int instanceID)> gOnLoadingThreadAwake;

namespace
{
// Guards gAwakes, since AwakeOnLoadingThread can record from another thread while the test thread
// takes the list.
std::mutex gAwakeLock;
std::vector<AwakeRecord> gAwakes;

// The queue test component answering to another class id.
template <int ID>
class QueueStandIn : public QueueTestComponent
{
public:
    QueueStandIn(MemLabelId label, ObjectCreationMode mode)
        : QueueTestComponent(label, mode)
    {
    }
    int GetClassIDVirtual() const override { return ID; }
    static Object* Produce(MemLabelId label, ObjectCreationMode mode)
    {
        return ::ProduceObject<QueueStandIn>(label, mode);
    }
    static void Register(const char* name, int baseClassID)
    {
        if (Object::ClassIDToRTTI(ID) == nullptr)
            Object::RegisterClass(ID, baseClassID, name, sizeof(QueueStandIn), &Produce, false);
    }
};

// Maps instance ids to file references from a fixed table. An id that is not listed becomes the
// null pair {0, 0}. The table is held by reference and must outlive the converter.
class TestFileConverter : public FileReferenceConverter
{
public:
    explicit TestFileConverter(const std::map<int, FileIdentifierPair>& table)
        : m_Table(table)
    {
    }
    void InstanceIDToFileReference(int instanceID, FileIdentifierPair& out) override
    {
        auto it = m_Table.find(instanceID);
        out = it != m_Table.end() ? it->second : FileIdentifierPair{0, 0};
    }
    void FileReferenceToInstanceID(const FileIdentifierPair&, int& out) override { out = 0; }

private:
    const std::map<int, FileIdentifierPair>& m_Table;
};

// The classes TearDown sweeps. A class added to RegisterPersistTestClasses needs its id here too,
// or its objects live on into the next test.
const int kTestClassIDs[] = {
    kPMTestAssetID,       kPMTestBlobID,      kQueueTestManagerID, kQueueTestComponentID,  kQueueTestDerivedBehaviourID,
    ClassID(Rigidbody2D), ClassID(Rigidbody), ClassID(Animator),   ClassID(MonoBehaviour), ClassID(TerrainData),
    ClassID(Canvas)};
} // namespace

void RecordAwake(int instanceID, int mode)
{
    std::lock_guard<std::mutex> guard(gAwakeLock);
    gAwakes.push_back(AwakeRecord{instanceID, mode, CurrentThreadIsMainThread()});
}

std::vector<AwakeRecord> TakeAwakesAndChecks()
{
    std::lock_guard<std::mutex> guard(gAwakeLock);
    std::vector<AwakeRecord> taken;
    taken.swap(gAwakes);
    return taken;
}

// The consistency checks are dropped for good, not left in the list: a later TakeAwakesAndChecks
// will not return them.
std::vector<AwakeRecord> TakeAwakes()
{
    std::vector<AwakeRecord> taken = TakeAwakesAndChecks();
    taken.erase(std::remove_if(taken.begin(), taken.end(), [](const AwakeRecord& r) { return r.mode == -2; }),
                taken.end());
    return taken;
}

// Only mode -1 is skipped. Records {5, -1}, {5, 4}, {6, -2} give 5, 6, so pass the result of
// TakeAwakes when checks should not count.
std::vector<int> AwakeOrder(const std::vector<AwakeRecord>& records)
{
    std::vector<int> order;
    for (const AwakeRecord& record : records)
        if (record.mode != -1)
            order.push_back(record.instanceID);
    return order;
}

Object* CreateQueueTestObject(int classID, int instanceID)
{
    return Object::CreateObjectOfClass(classID, instanceID, kMemBaseObject, kCreateObjectDefault);
}

void RegisterPersistTestClasses()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    PMTestAsset::RegisterClass();
    PMTestBlob::RegisterClass();
    QueueTestManager::RegisterClass();
    QueueTestComponent::RegisterClass();
    QueueStandIn<ClassID(Rigidbody2D)>::Register("TestRigidbody2D", ClassID(Component));
    QueueStandIn<ClassID(Rigidbody)>::Register("TestRigidbody", ClassID(Component));
    QueueStandIn<ClassID(Animator)>::Register("TestAnimator", ClassID(Component));
    QueueStandIn<ClassID(MonoBehaviour)>::Register("TestMonoBehaviour", ClassID(Component));
    QueueStandIn<ClassID(TerrainData)>::Register("TestTerrainData", ClassID(Component));
    QueueStandIn<ClassID(Canvas)>::Register("TestCanvas", ClassID(Component));
    QueueStandIn<kQueueTestDerivedBehaviourID>::Register("TestDerivedBehaviour", ClassID(MonoBehaviour));
    // Classes registered after the table was built join the derivation table here.
    Object::InitializeAllClasses();
}

void PersistentManagerTest::SetUp()
{
    SerializeTest::SetUp();
    RegisterPersistTestClasses();
    // TearDown leaves a live manager behind, so the old one goes before a new one is made.
    CleanupPersistentManager();
    InitPersistentManager();
    // Tear-down does not empty the list, so records left by an earlier test are thrown away here.
    TakeAwakes();
    gOnLoadingThreadAwake = nullptr;
    // The scratch folder is the data folder that files may refer into.
    SetApplicationFolder(m_Folder);
}

void PersistentManagerTest::TearDown()
{
    // Cleared first, because the hook may capture locals of a test that has already returned.
    gOnLoadingThreadAwake = nullptr;
    SetScriptExecutionOrderFunction(nullptr);
    // Thread-loaded objects not integrated are freed with the manager.
    CleanupPersistentManager();
    for (int classID : kTestClassIDs)
    {
        std::vector<Object*> objects;
        Object::FindObjectsOfClass(classID, &objects, false);
        // The search can also return objects of derived classes, such as the derived behaviour
        // under MonoBehaviour. The exact id check leaves those to the pass for their own id.
        for (Object* object : objects)
            if (object->GetClassID() == classID)
                DeleteObjectNowSkipPersistence(object);
    }
    InitPersistentManager();
    SetApplicationFolder("");
}

std::vector<uint8_t> PersistentManagerTest::WriteBytes(const FileContents& contents)
{
    SerializedFileWriter writer;
    TestFileConverter converter(contents.external);
    writer.SetReferenceConverter(&converter);
    for (const auto& entry : contents.objects)
        writer.AddObject(entry.first, *entry.second);
    for (const std::string& path : contents.externals)
    {
        ExternalReference external;
        external.pathName = path;
        writer.AddExternal(external);
    }
    std::vector<uint8_t> bytes;
    // A failure is noted but does not stop the function, as gtest's ASSERT macros need a void
    // return type. WriteFile can use one, though it ends only WriteFile and not the calling test.
    EXPECT_TRUE(writer.WriteToBuffer(bytes));
    return bytes;
}

void PersistentManagerTest::WriteFile(const std::string& path, const FileContents& contents)
{
    const std::vector<uint8_t> bytes = WriteBytes(contents);
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), path));
}

// The reference stays valid until TearDown deletes the object, so tests must not free it
// themselves without need.
PMTestAsset& PersistentManagerTest::NewAsset(int value)
{
    PMTestAsset* asset = SerializeTests::NewTestObject<PMTestAsset>();
    asset->m_Value = value;
    return *asset;
}
} // namespace PersistTests
