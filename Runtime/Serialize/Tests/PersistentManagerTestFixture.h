#pragma once

// Shared set-up of the persistent-manager, awake-queue and copy tests: test
// classes that record their awake calls, a fresh persistent manager per test,
// a scratch folder and a writer of small serialized files.

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/TransferFunctions/ByteArrayTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/Tests/SerializeTestFixture.h"
#include "Runtime/TestSupport/TempFolder.h"

namespace PersistTests
{
struct AwakeRecord
{
    int instanceID;
    int mode; // -1 for AwakeOnLoadingThread, -2 for CheckConsistency
    bool onMainThread;
};
void RecordAwake(int instanceID, int mode);
// The awake records so far, consistency checks left out; the second keeps them.
std::vector<AwakeRecord> TakeAwakes();
std::vector<AwakeRecord> TakeAwakesAndChecks();
// Ids in the order of their AwakeAfterLoad calls (loading-thread calls left out).
std::vector<int> AwakeOrder(const std::vector<AwakeRecord>& records);

// Runs inside AwakeOnLoadingThread when set (for stalling a threaded load).
extern std::function<void(int instanceID)> gOnLoadingThreadAwake;

// Class ids below the derivation table's size, unused by engine classes.
enum
{
    kPMTestAssetID = 7,
    kQueueTestManagerID = 10,
    kQueueTestComponentID = 12,
    kQueueTestDerivedBehaviourID = 14,
    kPMTestBlobID = 17,
};

#define PERSIST_TEST_RECORDING()                                                                                       \
    void AwakeAfterLoad(AwakeFromLoadMode mode) override                                                               \
    {                                                                                                                  \
        RecordAwake(GetInstanceID(), int(mode));                                                                       \
    }                                                                                                                  \
    void CheckConsistency() override                                                                                   \
    {                                                                                                                  \
        RecordAwake(GetInstanceID(), -2);                                                                              \
    }                                                                                                                  \
    void AwakeOnLoadingThread() override                                                                               \
    {                                                                                                                  \
        RecordAwake(GetInstanceID(), -1);                                                                              \
        if (gOnLoadingThreadAwake)                                                                                     \
            gOnLoadingThreadAwake(GetInstanceID());                                                                    \
    }

// An asset with a followed reference (meta flag 0x40), a plain one and data.
class PMTestAsset : public NamedObject
{
    ORVEX_TEST_CLASS(PMTestAsset, NamedObject, kPMTestAssetID, "PMTestAsset", false)
public:
    PMTestAsset(MemLabelId label, ObjectCreationMode mode)
        : NamedObject(label, mode)
    {
    }
    DECLARE_OBJECT_SERIALIZE()
    PERSIST_TEST_RECORDING()

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Ref, "m_Ref", kCollectDependencyMetaFlag);
        transfer.Transfer(m_Plain, "m_Plain");
        transfer.Transfer(m_Text, "m_Text");
    }

    int32_t m_Value = 0;
    PPtr<Object> m_Ref;
    PPtr<Object> m_Plain;
    std::string m_Text;
};

// Bytes read in place on the loading thread, as a sound's are. Its awake
// makes them its own, unless a test makes it forget (a class that breaks the
// rule); it notes whether they were borrowed when it ran.
class PMTestBlob : public NamedObject
{
    ORVEX_TEST_CLASS(PMTestBlob, NamedObject, kPMTestBlobID, "PMTestBlob", false)
public:
    PMTestBlob(MemLabelId label, ObjectCreationMode mode)
        : NamedObject(label, mode),
          m_Bytes(kMemTempAlloc)
    {
    }
    DECLARE_OBJECT_SERIALIZE()
    void AwakeOnLoadingThread() override
    {
        s_BorrowedAtAwake = !m_Bytes.owns_data();
        if (s_AwakeOwnsBytes)
        {
            DynamicArray<uint8_t> owned(m_Bytes);
            m_Bytes.swap(owned);
        }
    }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        if constexpr (std::is_same_v<TransferFunction, StreamedBinaryRead>)
            TransferByteArrayReadInPlace(m_Bytes, transfer);
        else if constexpr (std::is_same_v<TransferFunction, StreamedBinaryWrite>)
            TransferByteArrayWrite(m_Bytes, transfer);
        else if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
            transfer.Transfer(m_Bytes, "m_Bytes");
    }

    DynamicArray<uint8_t> m_Bytes;
    static inline bool s_AwakeOwnsBytes = true;
    static inline bool s_BorrowedAtAwake = false;
};

class QueueTestManager : public GameManager
{
    ORVEX_TEST_CLASS(QueueTestManager, GameManager, kQueueTestManagerID, "QueueTestManager", false)
public:
    QueueTestManager(MemLabelId label, ObjectCreationMode mode)
        : GameManager(label, mode)
    {
    }
    PERSIST_TEST_RECORDING()
};

// A component with one value; registered again under the exact ids the awake
// queue singles out (rigid bodies, canvas, animator, script behaviour) when
// this build has no class there.
class QueueTestComponent : public Component
{
    ORVEX_TEST_CLASS(QueueTestComponent, Component, kQueueTestComponentID, "QueueTestComponent", false)
public:
    QueueTestComponent(MemLabelId label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }
    DECLARE_OBJECT_SERIALIZE()
    PERSIST_TEST_RECORDING()
    bool IsScriptComponent() const override { return GetClassID() == ClassID(MonoBehaviour); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Value, "m_Value");
        // Stands in for a script's own fields, which differ between scripts.
        for (int i = 0; i < m_ExtraFields; i++)
            transfer.Transfer(m_Value, "m_Extra");
    }

    int32_t m_Value = 0;
    int m_ExtraFields = 0;
    int m_ExecutionOrder = 0;
};

// The queue test component under another class id (same layout and behaviour).
Object* CreateQueueTestObject(int classID, int instanceID);
// Registers the stand-in classes (once) and refreshes the derivation table.
void RegisterPersistTestClasses();

class PersistentManagerTest : public SerializeTests::SerializeTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A file in the test's scratch folder.
    std::string PathOf(const std::string& name) const { return m_Folder + "/" + name; }

    // Writes `objects` (local id -> object); references to ids in `external`
    // become those (file id, path id) pairs; `externals` name the files.
    struct FileContents
    {
        std::vector<std::pair<int, Object*>> objects;
        std::map<int, FileIdentifierPair> external;
        std::vector<std::string> externals;
    };
    std::vector<uint8_t> WriteBytes(const FileContents& contents);
    void WriteFile(const std::string& path, const FileContents& contents);

    // A run-time PMTestAsset with a value (freed at tear-down).
    PMTestAsset& NewAsset(int value);

    PersistentManager& Manager() { return GetPersistentManager(); }

    TestSupport::TempFolder m_Temp{"orvex_persist"};
    const std::string m_Folder = m_Temp.Path();
};
} // namespace PersistTests
