/*
 * Covers loads in two stages: objects are read and given a loading-thread awake, wait as
 * thread-loaded entries, and are then registered and awakened on the main thread. That second
 * stage runs piecemeal per call, all at once, or through an awake queue, and the tests compare
 * these ways. Where timing matters, signals and the gOnLoadingThreadAwake hook hold the loading
 * thread at a known point; the other tests call the loaders on their own thread and look at
 * results alone. Recorded awakes carry a mode, with -1 for the loading-thread awake and -2 for the
 * consistency check. Integrating per call does nothing until AllowIntegrationAndWait has been
 * called, which returns once the entries are integrated.
 */
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/Tests/PersistentManagerTestFixture.h"

using namespace PersistTests;

namespace
{
// A clock that moves 1 ms each time it is read, so every time check sees time pass.
std::atomic<int> gClockTicks{0};
// fetch_add returns the old count, so the first read gives 0.001 seconds and the second 0.002. The
// atomic counter lets two threads read the clock without getting the same time.
double SteppingClock()
{
    return 0.001 * double(gClockTicks.fetch_add(1) + 1);
}

// Installs the stepping clock for one scope. The destructor clears it even when a failed ASSERT
// leaves the test early, so later tests do not run on it.
struct ClockOverride
{
    ClockOverride() { SetTimeSinceStartupSource(SteppingClock); }
    ~ClockOverride() { SetTimeSinceStartupSource(nullptr); }
};

// A one-shot signal between the test and its loading thread.
class Signal
{
public:
    // The flag stays set, so a Wait that starts after Set returns at once. Taking the lock also
    // publishes whatever the setting thread wrote before, which tests rely on for plain variables.
    void Set()
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Set = true;
        m_Changed.notify_all();
    }
    void Wait()
    {
        std::unique_lock<std::mutex> guard(m_Lock);
        // The predicate covers both a Set that came before the wait and a wake-up without one.
        m_Changed.wait(guard, [this] { return m_Set; });
    }

private:
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    bool m_Set = false;
};

// Counts list entries that can be found by id. Thread-loaded objects that still wait for
// integration are not registered and so do not count.
int RegisteredCount(const std::vector<int>& ids)
{
    int count = 0;
    for (int id : ids)
        count += FindObjectByInstanceID(id) != nullptr ? 1 : 0;
    return count;
}
} // namespace

// Adds a standard file to the base fixture. WriteChain(path, 3) stores values 10, 20 and 30 at
// local ids 1, 2 and 3, with 1 referring to 2 and 2 to 3, so a loaded object can be checked by its
// value and by its reference.
class PersistentManagerThreadedTest : public PersistentManagerTest
{
protected:
    // Local ids 1..count, object i referring to object i + 1 of the same file.
    void WriteChain(const std::string& path, int count)
    {
        FileContents contents;
        std::vector<PMTestAsset*> assets;
        for (int i = 1; i <= count; i++)
            assets.push_back(&NewAsset(i * 10));
        // The bound stops one short, so the last object keeps a null reference. With a count of 0
        // or 1 the loop does not run.
        for (int i = 0; i + 1 < count; i++)
            assets[size_t(i)]->m_Ref = assets[size_t(i) + 1];
        for (int i = 0; i < count; i++)
            contents.objects.push_back({i + 1, assets[size_t(i)]});
        WriteFile(path, contents);
    }

    std::vector<int> IDsOf(const std::string& path, int count)
    {
        // Element i belongs to local id i + 1. Asking for the ids assigns them but loads nothing.
        std::vector<int> ids;
        for (int i = 1; i <= count; i++)
            ids.push_back(Manager().GetInstanceIDForPath(path, i));
        return ids;
    }
};

// A whole-file load lends its mapped bytes to the objects it reads and closes
// the file when the last is read: each object's loading-thread awake makes
// what it keeps its own, and the loader copies whatever a class's awake left
// borrowed (a programmer error it reports) before the file closes.
TEST_F(PersistentManagerThreadedTest, NoObjectKeepsBytesBorrowedFromTheFileAWholeFileLoadClosed)
{
    std::vector<uint8_t> bytes(3000);
    // Gives a pattern cut to 8 bits: 1, 8, 15 and so on, with index 37 wrapping from 260 to 4.
    // Zeroed or shifted bytes would not match it.
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = uint8_t(i * 7 + 1);
    for (bool awakeOwns : {true, false})
    {
        SCOPED_TRACE(awakeOwns ? "its awake owns the bytes" : "its awake leaves them borrowed");
        const std::string path = PathOf(awakeOwns ? "owned.assets" : "forgotten.assets");
        PMTestBlob* stored = SerializeTests::NewTestObject<PMTestBlob>();
        stored->m_Bytes.assign(bytes.begin(), bytes.end());
        FileContents contents;
        contents.objects.push_back({1, stored});
        WriteFile(path, contents);
        const int id = Manager().GetInstanceIDForPath(path, 1);

        // Static switches for the blob's awake, which runs on the loading thread. They are set
        // before that thread starts and read after it is joined, so they need no lock.
        PMTestBlob::s_AwakeOwnsBytes = awakeOwns;
        PMTestBlob::s_BorrowedAtAwake = false;
        LogCapture log;
        std::thread preload(
            [&]
            {
                Manager().LoadFileCompletelyThreaded(path, nullptr, nullptr, -1,
                                                     PersistentManager::kLoadFileRemappedIDs, nullptr);
            });
        preload.join();
        // Put back before the checks, because a failing ASSERT leaves the function and would carry
        // the setting into later tests.
        PMTestBlob::s_AwakeOwnsBytes = true;
        // Without this the test could pass for the wrong reason: had the loader copied the bytes
        // from the start, there would be no borrowing to clean up.
        EXPECT_TRUE(PMTestBlob::s_BorrowedAtAwake) << "the bytes were copied where the loader could lend them";
        // The file is closed; a pointer left into it would read unmapped memory.
        PMTestBlob* loaded = dynamic_pptr_cast<PMTestBlob>(Manager().FindThreadLoadedObject(id));
        ASSERT_NE(nullptr, loaded);
        // Ownership must hold in both passes. In the first the awake takes it, in the second the
        // loader makes the copy after finding the bytes still borrowed.
        EXPECT_TRUE(loaded->m_Bytes.owns_data()) << "an object kept bytes borrowed from the closed file";
        EXPECT_EQ(std::vector<uint8_t>(loaded->m_Bytes.begin(), loaded->m_Bytes.end()), bytes);
        bool reported = false;
        for (const CapturedLog& entry : log.Entries())
            reported |= entry.message.find("PMTestBlob kept bytes borrowed") != std::string::npos;
        // The message has to appear exactly when the awake left the bytes borrowed, so a missing
        // report and a false one both fail.
        EXPECT_EQ(reported, !awakeOwns) << "a class breaking the rule goes unreported, or one keeping it is blamed";
    }
}

TEST_F(PersistentManagerThreadedTest, AThreadedLoadIntegratesOneObjectPerCallWithAZeroBudget)
{
    const std::string path = PathOf("sharedassets0.assets");
    WriteChain(path, 4);
    const std::vector<int> ids = IDsOf(path, 4);
    // Empties the record so that the awakes counted below come from the threaded load alone.
    TakeAwakes();

    float progressOut = 0.0f;
    LoadProgress progress;
    progress.output = &progressOut;
    // The scale is what a finished load reaches, so complete progress reads 0.9 here and not 1.
    progress.scale = 0.9f;
    // Two signals make the steps meet: `loaded` tells the test that reading is done, and `allow`
    // holds the loading thread back, so the state before integration is permitted can be examined
    // at leisure.
    Signal loaded;
    Signal allow;
    std::thread preload(
        [&]
        {
            Manager().LoadFileCompletelyThreaded(path, nullptr, nullptr, -1, PersistentManager::kLoadFileRemappedIDs,
                                                 &progress);
            loaded.Set();
            allow.Wait();
            Manager().AllowIntegrationAndWait();
        });

    loaded.Wait();
    // A plain float written by the other thread. Reading it is sound because Signal's lock orders
    // the writes before Set ahead of the reads after Wait.
    EXPECT_FLOAT_EQ(0.9f, progressOut);
    const std::vector<AwakeRecord> onThread = TakeAwakes();
    ASSERT_EQ(4u, onThread.size());
    for (const AwakeRecord& record : onThread)
        EXPECT_TRUE(record.mode == -1 && !record.onMainThread) << "only loading-thread awakes, off the main thread";

    // Until the loading thread allows it, nothing integrates; the objects are
    // available and findable as thread-loaded, but not by id.
    Manager().IntegrateThreadedObjects(1.0f);
    EXPECT_EQ(0, RegisteredCount(ids));
    EXPECT_TRUE(Manager().IsObjectAvailable(ids[3]));
    PMTestAsset* third = dynamic_pptr_cast<PMTestAsset>(Manager().FindThreadLoadedObject(ids[2]));
    ASSERT_NE(nullptr, third);
    EXPECT_EQ(ids[3], third->m_Ref.GetInstanceID());

    // An on-demand load of a thread-loaded id integrates that one entry out of order.
    EXPECT_EQ(third, DereferenceInstanceID(ids[2]));
    // The dereference returned the queued object itself and did not read another. Its awake is
    // taken from the record here, so the loop below sees just the remaining three.
    EXPECT_EQ(1, RegisteredCount(ids));
    EXPECT_EQ((std::vector<int>{ids[2]}), AwakeOrder(TakeAwakes()));

    allow.Set();
    // Set only wakes the loading thread, which gives its permission a little later. Without this
    // wait the first call in the loop might integrate nothing and fail its check.
    while (!Manager().IsIntegrationAllowed())
        std::this_thread::yield();

    // With the stepping clock, time has passed at each check, so a budget of zero is spent at
    // once. A call still has to integrate one object, or a tight budget would keep the load from
    // ever finishing.
    ClockOverride clock;
    std::vector<int> integrated;
    // Three entries remain, so three calls are expected. The limit of ten ends the loop if the
    // list does not shrink.
    for (int call = 0; call < 10 && Manager().HasThreadLoadedObjects(); call++)
    {
        const int before = RegisteredCount(ids);
        Manager().IntegrateThreadedObjects(0.0f);
        EXPECT_EQ(before + 1, RegisteredCount(ids)) << "call " << call;
        for (const AwakeRecord& record : TakeAwakes())
        {
            EXPECT_EQ(int(kDidLoadFromDisk | kDidLoadThreaded), record.mode);
            EXPECT_TRUE(record.onMainThread);
            integrated.push_back(record.instanceID);
        }
    }
    // The join comes after the loop because the loading thread is inside AllowIntegrationAndWait
    // until the entries are gone. Joining earlier would leave both threads waiting for each other.
    preload.join();
    // ids[2] is absent because it was integrated on demand before the loop; the others keep their
    // order.
    EXPECT_EQ((std::vector<int>{ids[0], ids[1], ids[3]}), integrated) << "not in list order";
    EXPECT_EQ(4, RegisteredCount(ids));
    EXPECT_FALSE(Manager().HasThreadLoadedObjects());
    for (int id : ids)
        EXPECT_TRUE(FindObjectByInstanceID(id)->IsPersistent());
}

TEST_F(PersistentManagerThreadedTest, AnIncompleteHeadEntryStallsIntegrationUntilItCompletes)
{
    const std::string path = PathOf("level1");
    WriteChain(path, 2);
    const std::vector<int> ids = IDsOf(path, 2);

    Signal reading;
    Signal release;
    // Runs on the loading thread during an object's awake. Blocking there for ids[1] leaves its
    // entry queued but incomplete, while ids[0] is already complete ahead of it.
    gOnLoadingThreadAwake = [&](int id)
    {
        if (id == ids[1])
        {
            reading.Set();
            release.Wait();
        }
    };
    std::thread loader([&] { Manager().LoadObjectsThreaded(ids.data(), 2, nullptr); });
    reading.Wait();
    // The loading thread now holds the manager lock with ids[1] incomplete
    // behind the complete ids[0]; integration is allowed from a third thread.
    std::thread allower([&] { Manager().AllowIntegrationAndWait(); });
    // The permission is given on a thread that then blocks, so the test polls for it instead of
    // joining.
    while (!Manager().IsIntegrationAllowed())
        std::this_thread::yield();

    {
        SerializeTests::LogCapture log;
        // Ten seconds is far more than one object needs, so it is the incomplete entry that ends
        // the call and not the budget. The loading thread holds the manager lock until release is
        // set below, so integration must not wait for that lock here.
        Manager().IntegrateThreadedObjects(10.0f);
        EXPECT_EQ(1, RegisteredCount(ids)) << "the complete head entry";
        EXPECT_TRUE(log.Contains("Stalling Integration because ThreadAwake for object is not completed"));
        log.Clear();
        // A repeated call makes no further progress and logs one message, counted from the cleared
        // log. Stalling is a normal result that the caller answers by calling again.
        Manager().IntegrateThreadedObjects(10.0f);
        EXPECT_EQ(1, RegisteredCount(ids)) << "an incomplete entry was integrated";
        EXPECT_EQ(1u, log.Count());
    }

    // The order matters: the loader must finish before the last entry can be integrated, and the
    // queue must be empty before the allowing thread returns and can be joined.
    release.Set();
    loader.join();
    while (Manager().HasThreadLoadedObjects())
        Manager().IntegrateThreadedObjects(10.0f);
    allower.join();
    EXPECT_EQ(2, RegisteredCount(ids));
}

TEST_F(PersistentManagerThreadedTest, ListLoadsSkipLoadedAndRepeatedIdsButCountEveryStep)
{
    const std::string path = PathOf("list");
    WriteChain(path, 3);
    const std::vector<int> ids = IDsOf(path, 3);
    // Loads the first object on demand so that the list contains one that is already live. Its
    // awake is thrown away on the next line.
    ASSERT_NE(nullptr, DereferenceInstanceID(ids[0]));
    TakeAwakes();

    float out = -1.0f;
    LoadProgress progress;
    progress.output = &out;
    progress.total = 6.0f;
    // Six steps but two reads: ids[0] is already loaded, 0 is null, the second ids[1] is queued by
    // then, and the file "nowhere" does not exist. What remains is ids[1] and ids[2].
    const int list[] = {ids[0], ids[1], 0, ids[1], Manager().GetInstanceIDForPath(PathOf("nowhere"), 1), ids[2]};
    Manager().LoadObjectsThreaded(list, 6, &progress);
    // Skipped entries still count as steps, so 6 of 6 gives 1.0. If they did not, progress would
    // stop at 2 of 6.
    EXPECT_EQ(6.0f, progress.done);
    EXPECT_EQ(1.0f, out);
    EXPECT_EQ(2u, TakeAwakes().size()) << "each object once on the loading thread";
    EXPECT_NE(nullptr, Manager().FindThreadLoadedObject(ids[1]));
    EXPECT_EQ(nullptr, Manager().FindThreadLoadedObject(ids[0])) << "a loaded object was read again";

    // The queue takes over the entries in separate stages: moving empties the manager's list,
    // RegisterInstanceIDs makes the objects findable, and AwakeQueue runs their main-thread
    // awakes. Registering all first lets an awake find the other objects of the same load.
    LoadedObjectAwakeQueue queue;
    Manager().MoveThreadLoadedObjectsToAwakeQueue(queue);
    EXPECT_FALSE(Manager().HasThreadLoadedObjects());
    EXPECT_EQ(2, queue.GetCount());
    EXPECT_EQ(nullptr, FindObjectByInstanceID(ids[1])) << "moving registers nothing";
    queue.RegisterInstanceIDs();
    // Two from the queue plus ids[0], which was loaded before the list.
    EXPECT_EQ(3, RegisteredCount(ids));
    Manager().AwakeQueue(queue);
    EXPECT_EQ((std::vector<int>{ids[1], ids[2]}), AwakeOrder(TakeAwakes()));

    // Progress records with nothing to count report completion.
    LoadProgress empty;
    empty.output = &out;
    out = 0.0f;
    // The output was set back to 0 first, so the 1 has to come from this step.
    empty.Step();
    EXPECT_EQ(1.0f, out);
}

TEST_F(PersistentManagerThreadedTest, FreshIdLoadsNumberObjectsAfterTheHighestIdAndAreNotPersistent)
{
    const std::string path = PathOf("additive");
    WriteChain(path, 5);
    Manager().ReserveInstanceIDBases();
    // A file that does not exist gives 1 and must use up no ids, since the numbers below start
    // right after the reserved base.
    EXPECT_EQ(1, Manager().LoadFileCompletelyThreaded(PathOf("absent"), nullptr, nullptr, -1, 1, nullptr));

    // Local ids are out of order and leave gaps. The results come back in the order of the
    // request, not in the order of the file.
    const int locals[] = {3, 5, 1};
    int out[3] = {0, 0, 0};
    EXPECT_EQ(
        0, Manager().LoadFileCompletelyThreaded(path, locals, out, 3, PersistentManager::kLoadFileFreshIDs, nullptr));
    // The fresh id is 10002 + 2 * local id: 3 gives 10008, 5 gives 10012 and 1 gives 10004. The
    // next free id is 10014, two above the highest one used.
    EXPECT_EQ(10008, out[0]);
    EXPECT_EQ(10012, out[1]);
    EXPECT_EQ(10004, out[2]);
    EXPECT_EQ(10014, Manager().GetNextFileInstanceID());
    Manager().IntegrateAllThreadedObjects();

    PMTestAsset* three = dynamic_pptr_cast<PMTestAsset>(FindObjectByInstanceID(10008));
    ASSERT_NE(nullptr, three);
    EXPECT_FALSE(three->IsPersistent());
    EXPECT_EQ(30, three->m_Value);
    // Object 3 refers to local id 4, which was not in the request. The reference still gets 10002
    // + 8 = 10010 by the same rule, although no object is loaded under that id.
    EXPECT_EQ(10010, three->m_Ref.GetInstanceID()) << "references inside the file take the fresh ids";
    int fileIndex;
    int localID;
    // The link from fresh ids to the file lasts for the load alone. Afterwards the object is an
    // ordinary run-time one, which is why it is not persistent.
    EXPECT_FALSE(Manager().InstanceIDToFileAndLocalID(10008, fileIndex, localID)) << "the range outlived the load";
    EXPECT_NE(10008, Manager().GetInstanceIDForPath(path, 3)) << "fresh ids entered the remapper";

    // Negative local ids would fall on ids already handed out.
    const int negative[] = {-2};
    // By the rule above, -2 would give an id below the start of the new range. The load is refused
    // as a whole, with one message and nothing queued.
    SerializeTests::LogCapture log;
    EXPECT_EQ(
        1, Manager().LoadFileCompletelyThreaded(path, negative, out, 1, PersistentManager::kLoadFileFreshIDs, nullptr));
    EXPECT_EQ(1u, log.Count());
    EXPECT_FALSE(Manager().HasThreadLoadedObjects());
}

// Loaded data is repaired before it is used: on every path from a file to a
// live object the consistency check runs on the main thread, before the awake.
TEST_F(PersistentManagerThreadedTest, AWholeFileLoadQueuesEachObjectUnderItsOwnIdAndClass)
{
    // Classes of several buckets, with runs of one class broken by others.
    const int classes[] = {kPMTestAssetID,    kPMTestAssetID, kQueueTestComponentID,  kQueueTestManagerID,
                           ClassID(Animator), kPMTestAssetID, ClassID(MonoBehaviour), kQueueTestComponentID};
    const int count = int(std::size(classes));
    FileContents contents;
    std::vector<Object*> written;
    for (int i = 0; i < count; i++)
    {
        // Made just to be written; they are deleted before the load so that the objects in the
        // queue are the ones read from the file.
        written.push_back(Object::CreateObjectOfClass(classes[i], 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(nullptr, written.back()) << "class " << classes[i];
        contents.objects.push_back({i + 1, written.back()});
    }
    const std::string path = PathOf("classes");
    WriteFile(path, contents);
    for (Object* object : written)
        DeleteObjectNowSkipPersistence(object);
    const std::vector<int> ids = IDsOf(path, count);

    Manager().LoadFileCompletelyThreaded(path, nullptr, nullptr, -1, PersistentManager::kLoadFileRemappedIDs, nullptr);
    LoadedObjectAwakeQueue queue;
    Manager().MoveThreadLoadedObjectsToAwakeQueue(queue);
    ASSERT_EQ(count, queue.GetCount());
    // The ids each bucket should hold, in file order. Comparing whole lists checks that an object
    // is in its bucket and that order within a bucket survives the mixing of classes.
    std::vector<int> expectedByBucket[LoadedObjectAwakeQueue::kBucketCount];
    for (int i = 0; i < count; i++)
        expectedByBucket[LoadedObjectAwakeQueue::BucketForClassID(classes[i])].push_back(ids[size_t(i)]);
    for (int bucket = 0; bucket < LoadedObjectAwakeQueue::kBucketCount; bucket++)
    {
        std::vector<int> queued;
        for (const LoadedObjectAwakeQueue::Item& item : queue.GetBucket(bucket))
        {
            queued.push_back(item.instanceID);
            EXPECT_EQ(item.object->GetInstanceID(), item.instanceID) << "queued under another object's id";
            EXPECT_EQ(item.object->GetClassID(), item.classID) << "queued under another class";
        }
        EXPECT_EQ(expectedByBucket[bucket], queued) << "bucket " << bucket;
    }
    // Registered so that the loop below can find the objects by id and free them. The queue is not
    // awakened, as the test is about its contents.
    queue.RegisterInstanceIDs();
    for (int id : ids)
        DeleteObjectNowSkipPersistence(FindObjectByInstanceID(id));
}

TEST_F(PersistentManagerThreadedTest, EveryLoadPathChecksConsistencyBeforeTheAwake)
{
    // A name for messages and for the file, and a function that brings objects from that file to
    // life in one particular way. The name is part of the path, so the four ways do not share ids.
    struct Path
    {
        const char* name;
        std::function<void(const std::string& path, const std::vector<int>& ids)> load;
    };
    const Path paths[] = {
        {"on demand", [](const std::string&, const std::vector<int>& ids) { DereferenceInstanceID(ids[0]); }},
        {"thread-loaded entry on demand",
         [this](const std::string& path, const std::vector<int>& ids)
         {
             Manager().LoadFileCompletelyThreaded(path, nullptr, nullptr, -1, PersistentManager::kLoadFileRemappedIDs,
                                                  nullptr);
             DereferenceInstanceID(ids[1]);
             Manager().IntegrateAllThreadedObjects();
         }},
        {"per-frame integration",
         [this](const std::string& path, const std::vector<int>&)
         {
             // Written by the loading thread once integration is over and polled by the main
             // thread, hence atomic. Calls made before permission is given integrate nothing and
             // do no harm.
             std::atomic<bool> finished{false};
             std::thread preload(
                 [&]
                 {
                     Manager().LoadFileCompletelyThreaded(path, nullptr, nullptr, -1,
                                                          PersistentManager::kLoadFileRemappedIDs, nullptr);
                     Manager().AllowIntegrationAndWait();
                     finished = true;
                 });
             while (!finished)
                 Manager().IntegrateThreadedObjects(1.0f);
             preload.join();
         }},
        {"awake queue",
         [this](const std::string& path, const std::vector<int>&)
         {
             Manager().LoadFileCompletelyThreaded(path, nullptr, nullptr, -1, PersistentManager::kLoadFileRemappedIDs,
                                                  nullptr);
             LoadedObjectAwakeQueue queue;
             Manager().MoveThreadLoadedObjectsToAwakeQueue(queue);
             queue.RegisterInstanceIDs();
             Manager().AwakeQueue(queue);
         }},
    };
    for (const Path& load : paths)
    {
        const std::string path = PathOf(std::string("check ") + load.name);
        WriteChain(path, 3);
        const std::vector<int> ids = IDsOf(path, 3);
        // Drops records from preparing the file, so those read below belong to the load.
        TakeAwakesAndChecks();
        load.load(path, ids);

        std::set<int> checked;
        int awakened = 0;
        for (const AwakeRecord& record : TakeAwakesAndChecks())
        {
            // Loading-thread awakes are skipped, as the rule concerns the main thread.
            if (record.mode == -1)
                continue;
            EXPECT_TRUE(record.onMainThread) << load.name;
            if (record.mode == -2)
                checked.insert(record.instanceID);
            else
            {
                // Records are walked in the order they were made, so finding the id in the set
                // means that its check came first.
                EXPECT_EQ(1u, checked.count(record.instanceID)) << load.name << ": awake before the repair";
                awakened++;
            }
        }
        // Equal counts rule out a check without an awake and a second awake of one object. The
        // next line keeps a path that loaded nothing from passing.
        EXPECT_EQ(int(checked.size()), awakened) << load.name;
        EXPECT_LT(0, awakened) << load.name;
    }
}

// A file cut short after it was opened: the objects whose bytes are gone are
// refused as corrupted, not handed out zero-filled; the others load.
TEST_F(PersistentManagerThreadedTest, AWholeFileLoadRefusesObjectsCutOffByAShortenedFile)
{
    const std::string path = PathOf("shortened.assets");
    WriteChain(path, 6);
    // Opens the file while it is still whole, so its object table is read intact. Shortened before
    // opening, the file would be refused altogether.
    SerializedFile* file = Manager().GetStream(Manager().InsertPathName(path, true));
    ASSERT_NE(nullptr, file);
    const ObjectTableEntry* last = nullptr;
    // Finds the object stored furthest into the file, whatever its local id. Cutting inside that
    // one leaves the bytes of the other five untouched.
    for (const ObjectTableEntry& entry : file->GetObjectTable())
        if (last == nullptr || entry.byteStart > last->byteStart)
            last = &entry;
    ASSERT_NE(nullptr, last);
    // Copied out of the entry because the table belongs to the open file, and a whole-file load
    // closes it.
    const int cutLocalID = last->localID;
    // Keeps half of the last object: with a start of 400 and a size of 40 the file would end at
    // byte 420.
    std::filesystem::resize_file(path, last->byteStart + last->byteSize / 2);
    TakeAwakes();

    SerializeTests::LogCapture log;
    // The result is 0 although one object is refused; the other five are delivered with their
    // values of ten times the local id.
    EXPECT_EQ(0, Manager().LoadFileCompletelyThreaded(path, nullptr, nullptr, -1,
                                                      PersistentManager::kLoadFileRemappedIDs, nullptr));
    Manager().IntegrateAllThreadedObjects();
    EXPECT_TRUE(log.ContainsPrefix(FormatString("Failed to read object %d of file", cutLocalID)));
    for (int local = 1; local <= 6; local++)
    {
        Object* object = FindObjectByInstanceID(Manager().GetInstanceIDForPath(path, local));
        EXPECT_EQ(local != cutLocalID, object != nullptr) << local;
        if (PMTestAsset* asset = dynamic_pptr_cast<PMTestAsset>(object))
        {
            EXPECT_EQ(local * 10, asset->m_Value);
        }
    }
}

// A load asked for an id whose thread-loaded entry is still being read must
// neither read a second object from the file under that id nor take the
// entry: it reports the early activation and gives nothing.
TEST_F(PersistentManagerThreadedTest, AReadOfAnEntryStillBeingLoadedGivesNothingAndLeavesItQueued)
{
    const std::string path = PathOf("halfread.assets");
    WriteChain(path, 2);
    const std::vector<int> ids = IDsOf(path, 2);
    TakeAwakes();

    SerializeTests::LogCapture log;
    // A marker that is neither null nor a real object and is not dereferenced. Finding null
    // afterwards proves that the hook ran and that the read returned nothing.
    Object* readEarly = reinterpret_cast<Object*>(uintptr_t(1));
    // The load below runs on this thread, so the hook is called from inside it, at a moment when
    // the entry for ids[0] exists but is not complete.
    gOnLoadingThreadAwake = [&](int id)
    {
        if (id == ids[0])
            readEarly = Manager().ReadObject(ids[0]);
    };
    Manager().LoadFileCompletelyThreaded(path, nullptr, nullptr, -1, PersistentManager::kLoadFileRemappedIDs, nullptr);
    // The hook refers to locals of this test, so it is removed as soon as the load is over.
    gOnLoadingThreadAwake = nullptr;

    EXPECT_EQ(nullptr, readEarly);
    EXPECT_TRUE(log.ContainsPrefix("Internal thread activation error"));
    EXPECT_EQ(nullptr, FindObjectByInstanceID(ids[0])) << "a second object was read under the id";
    Object* queued = Manager().FindThreadLoadedObject(ids[0]);
    ASSERT_NE(nullptr, queued) << "the entry being read was taken";

    Manager().IntegrateAllThreadedObjects();
    // The queued object itself is registered in the end, so the refused early read did no damage
    // to the entry.
    EXPECT_EQ(queued, FindObjectByInstanceID(ids[0]));
    EXPECT_EQ(2, RegisteredCount(ids));
    int mainThreadAwakes = 0;
    // Counts the awakes of the first object apart from the one on the loading thread. Two would
    // mean that the early read had also awakened it.
    for (const AwakeRecord& record : TakeAwakes())
        mainThreadAwakes += record.instanceID == ids[0] && record.mode != -1 ? 1 : 0;
    EXPECT_EQ(1, mainThreadAwakes);
}

TEST_F(PersistentManagerThreadedTest, AWholeFileLoadGivesEqualNamesOneCopyThatOutlivesTheFile)
{
    // "rock" appears three times and "tree" twice, with an empty name and "TextMesh" once each, so
    // sharing and not sharing are both covered.
    const char* const names[] = {"rock", "tree", "rock", "", "rock", "TextMesh", "tree"};
    const int count = int(std::size(names));
    FileContents contents;
    for (int i = 0; i < count; i++)
    {
        PMTestAsset& asset = NewAsset(i);
        asset.SetName(names[i]);
        contents.objects.push_back({i + 1, &asset});
    }
    const std::string path = PathOf("names");
    WriteFile(path, contents);
    const std::vector<int> ids = IDsOf(path, count);

    Manager().LoadFileCompletelyThreaded(path, nullptr, nullptr, -1, PersistentManager::kLoadFileRemappedIDs, nullptr);
    LoadedObjectAwakeQueue queue;
    Manager().MoveThreadLoadedObjectsToAwakeQueue(queue);
    queue.RegisterInstanceIDs();
    // The names must stay with the objects once the file is gone.
    Manager().UnloadStream(path);
    // Holds the name pointers themselves, since the test is about addresses as well as text. The
    // objects stay alive until the comparison is done.
    std::vector<const char*> loaded;
    for (int id : ids)
    {
        Object* object = FindObjectByInstanceID(id);
        ASSERT_NE(nullptr, object);
        loaded.push_back(object->GetName());
    }
    for (int i = 0; i < count; i++)
    {
        EXPECT_STREQ(names[i], loaded[size_t(i)]);
        // Compares every earlier name with this one: objects 0 and 2 are both "rock" and must give
        // the same pointer, while 0 and 1 must give different ones.
        for (int j = 0; j < i; j++)
            EXPECT_EQ(std::strcmp(names[i], names[j]) == 0, loaded[size_t(i)] == loaded[size_t(j)])
                << "objects " << j << " and " << i << " (equal names share one copy, others none)";
    }
    for (int id : ids)
        DeleteObjectNowSkipPersistence(FindObjectByInstanceID(id));
}

TEST_F(PersistentManagerThreadedTest, LoadedGameObjectNamesReadBackAndLongOnesAreSharedOnceUnloaded)
{
    // 15 bytes fit in the object; 16 do not.
    const char* const names[] = {"Cube",
                                 "A game object name far too long for the object",
                                 "fifteen bytes!!",
                                 "sixteen bytes!!!",
                                 "",
                                 "A game object name far too long for the object",
                                 "Cube",
                                 "sixteen bytes!!!",
                                 "TextMesh"};
    const int count = int(std::size(names));
    // Game object i at local id 2i + 1, its transform at 2i + 2.
    FileContents contents;
    // Kept to destroy the originals once the file is written, so that the objects found later are
    // the loaded ones.
    std::vector<GameObject*> written;
    for (int i = 0; i < count; i++)
    {
        GameObject& go = CreateGameObject(names[i], "Transform", nullptr);
        written.push_back(&go);
        contents.objects.push_back({2 * i + 1, &go});
        contents.objects.push_back({2 * i + 2, go.GetTransformPtr()});
    }
    const std::string path = PathOf("gameobjects");
    WriteFile(path, contents);
    for (GameObject* go : written)
        DestroyObjectWithChecks(go);

    // A whole-file read hands the loader's name table to every object; an
    // on-demand read of one object does not.
    for (const bool wholeFile : {true, false})
    {
        // Both passes use the same ids: the deletes at the end skip persistence, so the second
        // pass can read the objects again.
        const std::vector<int> allIDs = IDsOf(path, 2 * count);
        std::vector<int> ids;
        // Index 2i of the full list is local id 2i + 1, a game object; the odd indexes are the
        // transforms.
        for (int i = 0; i < count; i++)
            ids.push_back(allIDs[size_t(2 * i)]);
        if (wholeFile)
        {
            Manager().LoadFileCompletelyThreaded(path, nullptr, nullptr, -1, PersistentManager::kLoadFileRemappedIDs,
                                                 nullptr);
            LoadedObjectAwakeQueue queue;
            Manager().MoveThreadLoadedObjectsToAwakeQueue(queue);
            queue.RegisterInstanceIDs();
        }
        else
        {
            for (int id : ids)
                ASSERT_NE(nullptr, DereferenceInstanceID(id));
        }
        // Closes the file before names are read, so a name that still pointed into it would not go
        // unnoticed.
        Manager().UnloadStream(path);
        std::vector<GameObject*> loaded;
        for (int id : ids)
        {
            GameObject* go = dynamic_pptr_cast<GameObject>(FindObjectByInstanceID(id));
            ASSERT_NE(nullptr, go) << (wholeFile ? "whole file" : "on demand");
            loaded.push_back(go);
        }
        for (int i = 0; i < count; i++)
        {
            const char* name = loaded[size_t(i)]->GetName();
            EXPECT_STREQ(names[i], name) << (wholeFile ? "whole file" : "on demand");
            const size_t length = std::strlen(names[i]);
            // Looks at where the text lies: an address within the object's own bytes means that
            // the name is stored inside it.
            const char* object = reinterpret_cast<const char*>(loaded[size_t(i)]);
            const bool inObject = name >= object && name < object + sizeof(GameObject);
            // Lengths 1 to 15 are stored inside, so "fifteen bytes!!" is in and "sixteen bytes!!!"
            // is out. The empty name is expected outside as well.
            EXPECT_EQ(length != 0 && length < 16, inObject) << "'" << names[i] << "'";
            for (int j = 0; j < i; j++)
            {
                // Sharing is required of equal, non-empty names kept outside the object in a
                // whole-file load. Objects 1 and 5 qualify, as do 3 and 7; the two "Cube" objects
                // do not, since each holds its own text. On-demand reads are not checked for
                // sharing.
                const bool sharable = wholeFile && !inObject && length != 0 && std::strcmp(names[i], names[j]) == 0;
                if (sharable)
                {
                    EXPECT_EQ(loaded[size_t(j)]->GetName(), name) << "'" << names[i] << "' was copied again";
                }
            }
        }
        // Each name is let go of once: twice would be a double free.
        for (int id : allIDs)
            DeleteObjectNowSkipPersistence(FindObjectByInstanceID(id));
    }
}

TEST_F(PersistentManagerThreadedTest, AWholeFileLoadResolvesReferencesInTheFileThroughItsExternalsAndNoFurther)
{
    const std::string pathA = PathOf("refs_a.assets");
    const std::string pathB = PathOf("refs_b.assets");
    {
        // The three a objects are stored in the file. b5 and unknown serve as reference targets,
        // so that the writer has instance ids to map to the pairs below.
        PMTestAsset& a1 = NewAsset(1);
        PMTestAsset& a2 = NewAsset(2);
        PMTestAsset& a3 = NewAsset(3);
        PMTestAsset& b5 = NewAsset(5);
        PMTestAsset& unknown = NewAsset(7);
        a1.m_Ref = &a2;
        a2.m_Ref = &b5;
        a3.m_Ref = &unknown;
        FileContents fileA;
        fileA.objects = {{1, &a1}, {2, &a2}, {3, &a3}};
        fileA.external[b5.GetInstanceID()] = FileIdentifierPair{1, 5};
        fileA.external[unknown.GetInstanceID()] = FileIdentifierPair{2, 7}; // past the file's one external
        fileA.externals = {pathB};
        WriteFile(pathA, fileA);
    }
    const std::vector<int> ids = IDsOf(pathA, 3);
    // refs_b.assets is not written in this test. The reference gets its id from the external's
    // name and the local id, and nothing needs to be read there.
    const int idB5 = Manager().GetInstanceIDForPath(pathB, 5);

    Manager().LoadFileCompletelyThreaded(pathA, nullptr, nullptr, -1, PersistentManager::kLoadFileRemappedIDs, nullptr);
    LoadedObjectAwakeQueue queue;
    Manager().MoveThreadLoadedObjectsToAwakeQueue(queue);
    queue.RegisterInstanceIDs();
    // One result for each kind of reference: a1 to an object of the same file, a2 through external
    // 1 to b5, and a3 with file id 2, which has no external behind it and becomes null.
    const int expected[] = {ids[1], idB5, 0};
    for (int i = 0; i < 3; i++)
    {
        PMTestAsset* asset = dynamic_cast<PMTestAsset*>(FindObjectByInstanceID(ids[size_t(i)]));
        ASSERT_NE(nullptr, asset);
        EXPECT_EQ(expected[i], asset->m_Ref.GetInstanceID()) << "reference of object " << i + 1;
        // m_Plain was left unset, so a reference stored as null must come back as null and not as
        // some object of the file.
        EXPECT_EQ(0, asset->m_Plain.GetInstanceID()) << "a null reference of object " << i + 1;
    }
    for (int id : ids)
        DeleteObjectNowSkipPersistence(FindObjectByInstanceID(id));
}

// Objects read one at a time on the loading thread (a list load, or one read
// because another refers to it) take their references from their own file,
// whichever file the object read before them came from.
TEST_F(PersistentManagerThreadedTest, EveryThreadedReadResolvesReferencesAgainstTheObjectsOwnFile)
{
    const std::string pathA = PathOf("own_a.assets");
    const std::string pathB = PathOf("own_b.assets");
    const std::string pathC = PathOf("own_c.assets");
    // In each file, object 1 refers to its object 2 and to the first external's object 5.
    const auto write = [&](const std::string& path, const std::string& external, int base)
    {
        // The base keeps the values of the files apart: 11, 12 and 15 for A, 21, 22 and 25 for B.
        PMTestAsset& one = NewAsset(base + 1);
        PMTestAsset& two = NewAsset(base + 2);
        PMTestAsset& outside = NewAsset(base + 5);
        one.m_Ref = &two;
        one.m_Plain = &outside;
        FileContents contents;
        contents.objects = {{1, &one}, {2, &two}};
        contents.external[outside.GetInstanceID()] = FileIdentifierPair{1, 5};
        contents.externals = {external};
        WriteFile(path, contents);
    };
    // Both files store the pair (1, 5), but external 1 is C in A and A in B. If b1 were read with
    // the mapping of the file before it, its reference would wrongly lead into C.
    write(pathA, pathC, 10);
    write(pathB, pathA, 20);
    const int a1 = Manager().GetInstanceIDForPath(pathA, 1);
    const int b1 = Manager().GetInstanceIDForPath(pathB, 1);
    const struct
    {
        const char* path;
        bool list;
    } cases[] = {{"list load", true}, {"single reads", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        // The two ids come from different files, so the reader has to switch files between one
        // object and the next.
        const int list[] = {a1, b1};
        if (c.list)
            Manager().LoadObjectsThreaded(list, 2, nullptr);
        else
            for (int id : list)
                ASSERT_NE(nullptr, Manager().ReadObjectThreaded(id));
        Manager().IntegrateAllThreadedObjects();
        // `same` is the id expected in m_Ref, from the object's own file, and `external` the one
        // expected in m_Plain, from that file's first external.
        const struct
        {
            int id;
            int same;
            int external;
        } expected[] = {{a1, Manager().GetInstanceIDForPath(pathA, 2), Manager().GetInstanceIDForPath(pathC, 5)},
                        {b1, Manager().GetInstanceIDForPath(pathB, 2), Manager().GetInstanceIDForPath(pathA, 5)}};
        for (const auto& e : expected)
        {
            PMTestAsset* asset = dynamic_cast<PMTestAsset*>(FindObjectByInstanceID(e.id));
            ASSERT_NE(nullptr, asset);
            EXPECT_EQ(e.same, asset->m_Ref.GetInstanceID());
            EXPECT_EQ(e.external, asset->m_Plain.GetInstanceID());
            // Freed without ending the file identity, so a1 and b1 remain valid and the second
            // case has to read the objects again instead of finding them loaded.
            DeleteObjectNowSkipPersistence(asset);
        }
    }
}
