/*
 * Loads levels on a loader thread and joins them to the scene on the main thread. Operations wait
 * in a queue; the loader takes the one with the highest priority, performs it and parks until the
 * main thread has integrated it, then hands it back for its completion callback and release. The
 * queue, the current operation and the finished list are shared under m_QueueMutex, with
 * semaphores and a progress signal to wake either side. The main thread must keep calling
 * UpdatePreloading or a wait, or a parked loader stays parked. The functions at the end find a
 * level's files and replace the old world with the new one.
 */
#include "Runtime/Player/PreloadManager.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

#include "Runtime/Core/BaseClasses/CallbackList.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Logging/Assert.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Threads/ProgressSignal.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/IAudio.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingThreadAttach.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/ModuleInterfaces/IPlatform.h"
#include "Runtime/Player/ModuleInterfaces/IProceduralMaterials.h"
#include "Runtime/Player/ModuleInterfaces/ModuleInterfaces.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Player/UnusedAssetCollection.h"
#include "Runtime/Serialize/BuildSettings.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/ReferenceRemapper.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
constexpr size_t kPreloadThreadStackSize = 512 * 1024;
constexpr size_t kPreloadThreadTempAllocatorSize = 256 * 1024;
constexpr int kPreloadThreadProcessor = 1;
// Reading takes the progress up to this value; the main thread's integration comes after it.
constexpr float kMaxLoadingProgress = 0.9f;
// The longest the main thread waits for the loader between two looks at the
// loading; the loader wakes it sooner whenever there is work for it.
constexpr double kWaitForAllStep = 0.02;
constexpr double kRepeatableWaitStep = 0.02;

// Whether the main thread has thread-loaded objects it may integrate now.
bool HasIntegrationWork()
{
    PersistentManager* pm = GetPersistentManagerPtr();
    return pm != nullptr && pm->IsIntegrationAllowed() && pm->HasThreadLoadedObjects();
}

// What CollectPPtrs collects from the objects kept over a level load, the
// same walk (the same objects dereferenced, in the same order), with the ids
// seen so far in an open-addressed table instead of a tree with a node an id:
// the walk asks the table once for every reference of every kept object.
class KeptObjectCollector : public GenerateIDFunctor
{
public:
    int GenerateInstanceID(int instanceID, uint32_t metaFlags) override
    {
        // Most references are not followed or were met before: they return
        // without the frame the walk of a new object needs.
        if ((metaFlags & kCollectDependencyMetaFlag) != 0 && instanceID != 0 && !Contains(instanceID))
            CollectNew(instanceID);
        // The id goes back unchanged: the remapper serves to visit references here, not to rewrite
        // them.
        return instanceID;
    }

    void Collect(Object& object) { GenerateInstanceID(object.GetInstanceID(), kCollectDependencyMetaFlag); }

    // The ids collected, ascending (the order the tree gave them in).
    std::vector<int> TakeSorted()
    {
        // The list is moved out, so a collector is used up after this call.
        std::sort(m_Order.begin(), m_Order.end());
        return std::move(m_Order);
    }

private:
    __attribute__((noinline)) void CollectNew(int instanceID)
    {
        Object* object = DereferenceInstanceID(instanceID);
        if (object == nullptr)
            return;
        // Inserted before its references are walked, so a cycle such as A to B to A ends at the
        // Contains check. An id that leads to no object is not inserted, and its references are
        // not walked.
        Insert(instanceID);
        ReferenceRemapper nested(0, false);
        nested.SetGenerateIDFunctor(this);
        object->TransferReferences(nested);
    }

    // 0 marks a free slot: id 0 is never collected.
    size_t SlotOf(int instanceID) const
    {
        // The mask works because the table size is a power of two, and the table must not be empty
        // here. With 64 slots id 1 starts at slot 49; id 65 starts there too and moves on to 50.
        // The search ends because at least half the slots stay free.
        const size_t mask = m_Slots.size() - 1;
        size_t slot = size_t(uint32_t(instanceID) * 2654435761u) & mask;
        while (m_Slots[slot] != 0 && m_Slots[slot] != instanceID)
            slot = (slot + 1) & mask;
        return slot;
    }
    bool Contains(int instanceID) const { return !m_Slots.empty() && m_Slots[SlotOf(instanceID)] == instanceID; }
    void Insert(int instanceID)
    {
        // At most half full.
        if ((m_Order.size() + 1) * 2 > m_Slots.size())
        {
            // The first insert makes 64 slots. They hold 32 ids; the 33rd gives 66 > 64 and
            // doubles the table to 128. Growing empties the table, so the ids are put back from
            // m_Order.
            m_Slots.assign(std::max<size_t>(64, m_Slots.size() * 2), 0);
            for (int id : m_Order)
                m_Slots[SlotOf(id)] = id;
        }
        m_Slots[SlotOf(instanceID)] = instanceID;
        m_Order.push_back(instanceID);
    }

    std::vector<int> m_Slots;
    std::vector<int> m_Order;
};

struct LoadedLevelState
{
    // -1 when no level is loaded, or when the loaded one was found by name outside the build
    // settings.
    int loadedLevelIndex = -1;
    // Ids of objects to keep over a single level load. Those whose object is gone are dropped
    // during the next such load.
    DynamicArray<int> dontDestroyOnLoadIDs{kMemDynamicArray};
    bool loadedByName = false;
    std::string loadedLevelName;
    // Set when the level's files are found and moved to loadedLevelName when the load completes,
    // so the old name is still reported in between.
    std::string pendingLevelName;
};

LoadedLevelState& GetLoadedLevelState()
{
    // Built on first use, so it does not depend on the order in which statics of different files
    // are constructed.
    static LoadedLevelState state;
    return state;
}

PreloadManager* gPreloadManager = nullptr;
void (*gPreloadWaitCallback)() = nullptr;
// A new manager starts with its queue held when this is set; an existing one is told by
// SetPreloadRepeatable.
bool gPreloadRepeatable = false;

// Text that does not fit is cut at 1023 characters.
std::string Format(const char* format, const std::string& text)
{
    char buffer[1024];
    std::snprintf(buffer, sizeof(buffer), format, text.c_str());
    return buffer;
}

std::string Format(const char* format, int value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), format, value);
    return buffer;
}

// Every level file is a scene: its objects load only with their level. Marked
// before any level loads, so a reference from one level into another level's
// file is known for what it is.
void MarkLevelFilesAsScenes(const std::string& levelPath)
{
    PersistentManager* pm = GetPersistentManagerPtr();
    if (pm == nullptr)
        return;
    // The level itself is marked too, as it need not be in the build settings' list.
    pm->MarkSceneFile(levelPath);
    if (BuildSettings* buildSettings = GetBuildSettingsIfLoaded())
        for (int i = 0; i < buildSettings->GetLevelCount(); i++)
            pm->MarkSceneFile(buildSettings->GetLevelFileName(i));
}

// A level held in a memory stream counts as existing although no file is on disk. An empty path,
// which stands for an unknown level, does not exist.
bool LevelFileExists(const std::string& path)
{
    if (path.empty())
        return false;
    PersistentManager* pm = GetPersistentManagerPtr();
    if (pm == nullptr)
        return FileExists(MakeAbsolutePath(path));
    return pm->IsMemoryStream(path) || FileExists(pm->RemapToAbsolutePath(path));
}

} // namespace

// ---------------------------------------------------------------------------
// Operations

IMPLEMENT_CLASS(PreloadData)
IMPLEMENT_OBJECT_SERIALIZE(PreloadData)

void RegisterPreloadDataClass()
{
    // The check lets this be called more than once.
    if (!ClassCallbacksRegistered(ClassID(PreloadData)))
        RegisterClassCallbacks(ClassID(PreloadData), PreloadData::RegisterClass, nullptr, nullptr, nullptr);
}

// The awake queue is filled on the preload thread and emptied on the main
// thread, so it cannot live in either thread's temporary allocator.
PreloadLevelOperation::PreloadLevelOperation()
    : m_PreloadAssets(kMemDynamicArray),
      m_AwakeQueue(kMemDynamicArray)
{
}

// The caller owns the returned reference and has to release it. With mustCompleteNextFrame set,
// the next UpdatePreloading blocks until the queue has been worked off.
PreloadLevelOperation* PreloadLevelOperation::Create(const std::string& levelPath, const std::string& sharedAssetsPath,
                                                     int levelIndex, int loadMode, bool mustCompleteNextFrame)
{
    MarkLevelFilesAsScenes(levelPath);
    PreloadLevelOperation* operation = new PreloadLevelOperation();
    operation->m_LevelPath = levelPath;
    operation->m_SharedAssetsPath = sharedAssetsPath;
    operation->m_LoadMode = loadMode;
    operation->m_LevelIndex = levelIndex;
    operation->m_MustCompleteNextFrame = mustCompleteNextFrame;
    // Queued last: the loader thread may start the operation at once, so its fields must be
    // complete by now.
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

// Runs on the loader thread in two stages: first the preload assets and the shared assets file,
// which the main thread integrates, then the level's own objects, which stay in the awake queue
// until IntegrateMainThread.
void PreloadLevelOperation::Perform()
{
    PersistentManager& pm = GetPersistentManager();
    const bool procedural = GetModuleSlot<IProceduralMaterials>().IsPresent();
    if (procedural)
        GetModule<IProceduralMaterials>().BeginLoadingOperation();

    if (!m_SharedAssetsPath.empty())
    {
        // The list of assets to preload is looked for at local id 1 of the shared assets file. If
        // another type or nothing is found there, the list stays empty and the load goes on.
        const int preloadID = pm.GetInstanceIDForPath(m_SharedAssetsPath, 1);
        Object* preload = FindObjectByInstanceID(preloadID);
        if (preload == nullptr)
            preload = pm.ReadObjectThreaded(preloadID);
        if (PreloadData* data = dynamic_pptr_cast<PreloadData>(preload))
            for (const PPtr<Object>& asset : data->m_Assets)
                m_PreloadAssets.push_back(asset.GetInstanceID());
    }

    std::vector<int> loadList;
    pm.Lock();
    // Without a file the load list stays empty, and the operation ends with both of its object
    // counts at 0.
    if (SerializedFile* file = pm.GetSerializedFile(m_LevelPath))
    {
        std::vector<int> localIDs;
        file->GetAllLocalIDs(localIDs);
        for (int localID : localIDs)
        {
            const int classID = file->GetClassIDForLocalID(localID);
            // Global managers do not belong to a level; start-up loads those of mainData
            // separately.
            if (Object::IsDerivedFromClassID(classID, ClassID(GlobalGameManager)))
                continue;
            // An additive level leaves the running level's managers in place, except that its
            // lightmap settings are loaded.
            if (m_LoadMode == kLoadLevelAdditive && Object::IsDerivedFromClassID(classID, ClassID(LevelGameManager)) &&
                classID != ClassID(LightmapSettings))
                continue;
            loadList.push_back(localID);
        }
    }
    pm.Unlock();

    LoadProgress progress;
    progress.output = &m_Progress;
    progress.scale = kMaxLoadingProgress;
    // Counts the listed assets and the scene objects; whatever else the shared assets file holds
    // is not in the total.
    progress.total = float(m_PreloadAssets.size() + loadList.size());
    m_SceneObjectCount = int(loadList.size());

    pm.LoadObjectsThreaded(m_PreloadAssets.data(), int(m_PreloadAssets.size()), &progress);
    // For a level outside the build settings, with index -1, a missing shared assets file is
    // passed over without a message.
    if (!m_SharedAssetsPath.empty() && LevelFileExists(m_SharedAssetsPath))
        pm.LoadFileCompletelyThreaded(m_SharedAssetsPath, nullptr, nullptr, -1, PersistentManager::kLoadFileRemappedIDs,
                                      &progress);
    else if (!m_SharedAssetsPath.empty() && m_LevelIndex >= 0)
        // Every level of the build settings has one; without it the level's
        // scripts and assets are gone, and that is the first thing to know.
        ErrorString(FormatString("The shared assets file '%s' of level %d is missing from the data folder: the "
                                 "level's assets and scripts cannot be loaded.",
                                 m_SharedAssetsPath.c_str(), m_LevelIndex));
    // The main thread integrates the assets here, while the loader waits. They are then out of the
    // way when the scene objects are moved below, so the awake queue's count is that of the scene
    // objects. The wait comes before the lock is taken, as the main thread needs the persistent
    // manager meanwhile.
    pm.AllowIntegrationAndWait();

    // Reading and moving share one lock, so no other holder of the lock can come in between and
    // take the scene objects for ordinary loaded assets.
    pm.Lock();
    if (!loadList.empty())
    {
        std::vector<int> ids(loadList.size());
        // Scene objects get fresh run-time ids and no file identity.
        pm.LoadFileCompletelyThreaded(m_LevelPath, loadList.data(), ids.data(), int(loadList.size()),
                                      PersistentManager::kLoadFileFreshIDs, &progress);
    }
    pm.MoveThreadLoadedObjectsToAwakeQueue(m_AwakeQueue);
    pm.Unlock();
    m_LoadedSceneObjectCount = m_AwakeQueue.GetCount();

    if (procedural)
        GetModule<IProceduralMaterials>().EndLoadingOperation();
    m_Progress = kMaxLoadingProgress;
}

void PreloadLevelOperation::IntegrateMainThread()
{
    // What the loading thread read of textures goes to the device before the
    // level's objects wake up and draw with it.
    Texture2D::ProcessPendingUploads();
    switch (m_LoadMode)
    {
    case kLoadLevelSingle:
        CompleteSingleLevelLoad(m_LevelIndex, m_LevelPath, m_AwakeQueue);
        break;
    case kLoadLevelAdditive:
        IntegrateAdditiveLevel(m_LevelPath, m_AwakeQueue);
        break;
    case kLoadMainData:
        IntegrateMainData(m_AwakeQueue);
        break;
    default:
        break;
    }
    // Emptied here because a caller may hold the operation long after the load. MarkDone comes
    // last, so whoever sees the operation done finds the level integrated.
    m_PreloadAssets.clear();
    m_AwakeQueue.Clear();
    MarkDone();
}

UnloadUnusedAssetsOperation* UnloadUnusedAssetsOperation::Create()
{
    UnloadUnusedAssetsOperation* operation = new UnloadUnusedAssetsOperation();
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

// The loader thread is parked while this runs, so no operation is reading assets that the
// collection might judge unused.
void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    GarbageCollectSharedAssets(true);
    MarkDone();
}

// ---------------------------------------------------------------------------
// The manager

PreloadManager::PreloadManager()
{
    m_Thread.SetName("OrvexPreload");
    m_QueueHeld = gPreloadRepeatable;
}

PreloadManager::~PreloadManager()
{
    // After DestroyPreloadManager this is a second stop, which finds no thread running and an
    // empty queue.
    Stop();
}

// What the main thread may spend on integrating loaded objects in one step, growing with the
// loader's priority from 0.002 to 0.050. An unlisted priority gets the below-normal value, 0.004.
float PreloadManager::IntegrationBudgetForPriority(int priority)
{
    switch (priority)
    {
    case Thread::kLowPriority:
        return 0.002f;
    case Thread::kBelowNormalPriority:
        return 0.004f;
    case Thread::kNormalPriority:
        return 0.010f;
    case Thread::kHighPriority:
        return 0.050f;
    default:
        return 0.004f;
    }
}

void PreloadManager::SignalWork()
{
    // The thread re-creates the work semaphore under the queue lock, so every
    // signal is given under it too.
    Mutex::AutoLock lock(m_QueueMutex);
    m_WorkSemaphore.Signal();
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    Mutex::AutoLock lock(m_QueueMutex);
    // The queue's own reference, dropped by CompleteFinishedOperations, or by Stop if the
    // operation never ran.
    operation->Retain();
    m_Queue.push_back(operation);
    m_WorkSemaphore.Signal();
}

void* PreloadManager::PreloadThreadEntry(void* userData)
{
    static_cast<PreloadManager*>(userData)->Run();
    return nullptr;
}

// The quit request is looked at between operations, so one that has started is carried through,
// integration included.
void PreloadManager::Run()
{
    GetMemoryLabelManager().SetThreadTempAllocatorSize(kPreloadThreadTempAllocatorSize);
    ScriptingThreadPtr scriptThread = nullptr;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        // StepLoading leaves the domain here before it starts the thread. Without one the thread
        // runs unattached and has nothing to detach at the end.
        if (m_ScriptDomain != nullptr)
            scriptThread = ScriptingAttachCurrentThread();
        m_ScriptDomain = nullptr;
    }

    while (!m_QuitRequested.load(std::memory_order_acquire))
    {
        m_QueueMutex.Lock();
        if (m_Queue.empty() || m_QueueHeld)
        {
            // Drops signals for work that is already gone.
            m_WorkSemaphore.Destroy();
            m_WorkSemaphore.Create();
            m_QueueMutex.Unlock();
            // A signal given between the unlock and this wait is counted by the new semaphore, so
            // an operation queued in that gap still wakes the thread.
            m_WorkSemaphore.WaitForSignal();
            continue;
        }
        // Strictly greater, so equal priorities run in the order they were queued: of 1, 3, 3 the
        // second entry is taken.
        auto best = m_Queue.begin();
        for (auto it = m_Queue.begin(); it != m_Queue.end(); ++it)
            if ((*it)->GetPriority() > (*best)->GetPriority())
                best = it;
        PreloadManagerOperation* operation = *best;
        m_Queue.erase(best);
        // Set under the same lock as the erase, so IsLoadingOrQueued cannot find the operation in
        // neither place.
        m_Current = operation;
        m_QueueMutex.Unlock();

        m_PerformMutex.Lock();
        operation->Perform();
        if (operation->HasIntegrateMainThread())
        {
            // From here the main thread may integrate the operation. m_Current still names it, so
            // it counts as loading although the perform mutex is free.
            m_AwaitingIntegration.store(operation, std::memory_order_seq_cst);
            m_PerformMutex.Unlock();
            GetLoaderProgressSignal().Notify();
            // One operation at a time: nothing else in the queue starts until this one is
            // integrated, even if its scene activation is held back for many frames.
            m_IntegrationSemaphore.WaitForSignal();
            m_PerformMutex.Lock();
        }
        m_QueueMutex.Lock();
        // The list and m_Current change under one lock, so an operation that no longer counts as
        // current is already in the finished list.
        m_Finished.push_back(operation);
        m_Current = nullptr;
        m_QueueMutex.Unlock();
        m_PerformMutex.Unlock();
        // After the unlock: a main thread woken now sees the operation finished.
        GetLoaderProgressSignal().Notify();
    }

    if (scriptThread != nullptr)
        ScriptingDetachCurrentThread(scriptThread);
    // Stop waits for this, not for a fixed sleep.
    m_RunReturned.store(true, std::memory_order_seq_cst);
    GetLoaderProgressSignal().Notify();
}

// An operation integrated in this step may complete in a later one, since the loader thread has to
// wake and put it in the finished list first.
void PreloadManager::UpdatePreloadingSingleStep(bool forceIntegration)
{
    StepLoading(forceIntegration);
    IntegrateAwaitingOperation(forceIntegration);
    CompleteFinishedOperations();
}

void PreloadManager::StepLoading(bool forceIntegration)
{
    {
        Mutex::AutoLock lock(m_QueueMutex);
        // The thread starts with the first queued operation. The quit check keeps Stop, which runs
        // this step too, from starting it again.
        if (!m_Thread.IsRunning() && !m_Queue.empty() && !m_QuitRequested.load())
        {
            // Fetched on the main thread and left for Run, which attaches its own thread with it.
            m_ScriptDomain = ScriptingGetDomain();
            m_Thread.Run(&PreloadManager::PreloadThreadEntry, this, kPreloadThreadStackSize, kPreloadThreadProcessor);
        }
    }

    Texture2D::ProcessPendingUploads();
    if (GetModuleSlot<IProceduralMaterials>().IsPresent() && !GetModule<IProceduralMaterials>().IsBusy())
        GetModule<IProceduralMaterials>().UpdateMainThread(forceIntegration);

    if (PersistentManager* pm = GetPersistentManagerPtr())
        pm->IntegrateThreadedObjects(IntegrationBudgetForPriority(m_Thread.GetPriority()));
}

void PreloadManager::IntegrateAwaitingOperation(bool forceIntegration)
{
    PreloadManagerOperation* awaiting = m_AwaitingIntegration.load(std::memory_order_seq_cst);
    // An operation whose scene activation is not allowed stays parked unless the step is forced,
    // as Stop does.
    if (awaiting != nullptr && (awaiting->GetAllowSceneActivation() || forceIntegration))
    {
        // Cleared before integrating, so a nested update started from the level's own callbacks
        // does not integrate it twice.
        m_AwaitingIntegration.store(nullptr, std::memory_order_seq_cst);
        awaiting->IntegrateMainThread();
        std::atomic_thread_fence(std::memory_order_seq_cst);
        // The loader may finish the operation as soon as this is given, so the operation is not
        // touched afterwards.
        m_IntegrationSemaphore.Signal();
    }
}

void PreloadManager::UpdatePreloadingRepeatably()
{
    // What the last frame read joins the scene now (the queue is still held,
    // so nothing else can be waiting); then everything queued is read, up to
    // the next operation that waits for its integration.
    IntegrateAwaitingOperation(false);
    HoldQueue(false);
    ProgressSignal& progress = GetLoaderProgressSignal();
    SetMainThreadAwaitsLoader(true);
    for (;;)
    {
        // Read before the looks, so that news between them wakes the wait.
        const uint64_t seen = progress.Current();
        // Stops at the first operation waiting for integration and leaves it to the next call. A
        // level queued before one call is read in that call and joins the scene in the next, if
        // its activation is allowed, however fast the disk is.
        if (!IsLoadingOrQueued() || m_AwaitingIntegration.load(std::memory_order_seq_cst) != nullptr)
            break;
        StepLoading(false);
        if (!HasIntegrationWork())
            progress.WaitPast(seen, kRepeatableWaitStep);
    }
    SetMainThreadAwaitsLoader(false);
    // Held again before returning, so the loader starts nothing between two frames.
    HoldQueue(true);
    // The thread finishes operations in order: all before the waiting one are done.
    CompleteFinishedOperations();
}

// Holding keeps the loader from taking the next operation; one already started goes on.
void PreloadManager::HoldQueue(bool hold)
{
    Mutex::AutoLock lock(m_QueueMutex);
    m_QueueHeld = hold;
    // An idle thread woken for an empty queue only takes the lock from the
    // main thread and goes back to sleep: wake it when there is work.
    if (!hold && !m_Queue.empty())
        m_WorkSemaphore.Signal();
}

void PreloadManager::CompleteFinishedOperations()
{
    std::vector<PreloadManagerOperation*> finished;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        // Taken out under the lock, with the callbacks run outside it: a callback may queue a new
        // operation, which needs the same mutex.
        finished.swap(m_Finished);
    }
    for (PreloadManagerOperation* operation : finished)
    {
        operation->InvokeCompletionCallback();
        operation->Release();
    }
}

// The per-frame entry. An operation that must complete next frame, queued or already started,
// turns the update into a full wait, even in repeatable mode.
void PreloadManager::UpdatePreloading()
{
    ORVEX_ASSERT_MAIN_THREAD();
    bool mustComplete = false;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        for (PreloadManagerOperation* operation : m_Queue)
            mustComplete = mustComplete || operation->MustCompleteNextFrame();
        if (m_Current != nullptr)
            mustComplete = mustComplete || m_Current->MustCompleteNextFrame();
    }
    if (mustComplete)
        WaitForAllOperations();
    else if (gPreloadRepeatable)
        UpdatePreloadingRepeatably();
    else
        UpdatePreloadingSingleStep(false);
}

bool PreloadManager::IsLoadingOrQueued()
{
    // Asks the perform mutex first: the loader holds it while it performs an operation and while
    // it moves one to the finished list.
    if (m_PerformMutex.IsLockedByOtherThread())
        return true;
    Mutex::AutoLock lock(m_QueueMutex);
    return m_Current != nullptr || !m_Queue.empty();
}

void SetPreloadWaitCallback(void (*callback)())
{
    gPreloadWaitCallback = callback;
}

void SetPreloadRepeatable(bool repeatable)
{
    gPreloadRepeatable = repeatable;
    if (gPreloadManager != nullptr)
        gPreloadManager->HoldQueue(repeatable);
}

// Blocks until the queue is empty and no operation is running, integrating as it goes. The last
// operation may still be in the finished list on return; its callback then runs in a later update
// or in Stop.
void PreloadManager::WaitForAllOperations()
{
    if (gPreloadRepeatable)
        HoldQueue(false);
    ProgressSignal& progress = GetLoaderProgressSignal();
    // Remembered and put back at the end, so a wait inside another wait does not switch the flag
    // off for the outer one.
    const bool awaited = MainThreadAwaitsLoader();
    SetMainThreadAwaitsLoader(true);
    for (;;)
    {
        const uint64_t seen = progress.Current();
        if (!IsLoadingOrQueued())
            break;
        // Not forced: an operation whose scene activation is held back keeps the loop going until
        // it is allowed, for which the wait callback gets a turn in each pass.
        UpdatePreloadingSingleStep(false);
        if (gPreloadWaitCallback != nullptr)
            gPreloadWaitCallback();
        // Nothing to integrate: wait for the loader's news rather than a fixed sleep.
        if (!HasIntegrationWork() && m_AwaitingIntegration.load(std::memory_order_seq_cst) == nullptr)
            progress.WaitPast(seen, kWaitForAllStep);
    }
    SetMainThreadAwaitsLoader(awaited);
    if (gPreloadRepeatable)
        HoldQueue(true);
}

void PreloadManager::Stop()
{
    m_QuitRequested.store(true, std::memory_order_release);
    ProgressSignal& progress = GetLoaderProgressSignal();
    for (;;)
    {
        const uint64_t seen = progress.Current();
        if (!m_Thread.IsRunning() || m_RunReturned.load(std::memory_order_seq_cst))
            break;
        // The thread may be parked waiting for integration. Forcing it lets the thread get back to
        // its quit check, whatever the operation says about activation.
        UpdatePreloadingSingleStep(true);
        // Wakes a thread that sleeps because the queue is empty or held.
        SignalWork();
        // Woken when the thread's last operation is done or its loop has returned.
        progress.WaitPast(seen, 0.01);
    }
    m_Thread.WaitForExit(false);
    m_RunReturned.store(false, std::memory_order_seq_cst);
    // Operations that got through still receive their completion callbacks.
    CompleteFinishedOperations();

    std::vector<PreloadManagerOperation*> dropped;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        dropped.swap(m_Queue);
        m_ScriptDomain = nullptr;
    }
    for (PreloadManagerOperation* operation : dropped)
    {
        // These were never performed, so their callbacks are cancelled rather than called.
        operation->CancelCompletionCallback();
        operation->Release();
    }
    // With both flags reset, the manager can start a new thread for operations queued later.
    m_QuitRequested.store(false, std::memory_order_release);
}

PreloadManager& GetPreloadManager()
{
    // Created on first use without a lock, so the first call must not race with another.
    if (gPreloadManager == nullptr)
        gPreloadManager = new PreloadManager();
    return *gPreloadManager;
}

PreloadManager* GetPreloadManagerPtr()
{
    return gPreloadManager;
}

void DestroyPreloadManager()
{
    if (gPreloadManager == nullptr)
        return;
    // Stopped while the global still points to it: a completion callback that calls
    // GetPreloadManager gets this manager and does not create a second one.
    gPreloadManager->Stop();
    delete gPreloadManager;
    gPreloadManager = nullptr;
}

// ---------------------------------------------------------------------------
// Level files and the loaded-level state

bool GetLevelPathAndAssetPath(const std::string& name, int index, std::string& levelPath, std::string& sharedAssetsPath,
                              int& levelIndex)
{
    // The outputs are reset first, so after a failure the caller finds empty paths and -1.
    levelPath.clear();
    sharedAssetsPath.clear();
    levelIndex = -1;

    PersistentManager* pm = GetPersistentManagerPtr();
    // Index -1 means the level is looked up by name, and a registered file comes before the build
    // settings: "Arena" gives "BuildPlayer-Arena" and "BuildPlayer-Arena.sharedAssets". levelIndex
    // stays -1, which CompleteSingleLevelLoad takes as loaded by name.
    if (index == -1 && pm != nullptr)
    {
        const std::string buildPlayerPath = Format("BuildPlayer-%s", name);
        if (pm->HasRegisteredFile(buildPlayerPath))
        {
            levelPath = buildPlayerPath;
            sharedAssetsPath = Format("BuildPlayer-%s.sharedAssets", name);
            GetLoadedLevelState().pendingLevelName = name;
            return true;
        }
    }

    BuildSettings* buildSettings = GetBuildSettingsIfLoaded();
    if (index == -1)
        index = buildSettings != nullptr ? buildSettings->GetLevelIndex(name) : -1;
    const std::string path = buildSettings != nullptr ? buildSettings->GetLevelFileName(index) : std::string();
    if (LevelFileExists(path))
    {
        levelPath = path;
        levelIndex = index;
        // Level 3 goes with "sharedassets3.assets".
        sharedAssetsPath = Format("sharedassets%d.assets", index);
        return true;
    }

    if (!path.empty())
    {
        // In the build settings, but its file is gone: say that, not that it was never added.
        ErrorString(FormatString("Level '%s' (%d) couldn't be loaded because its file '%s' is missing from the data "
                                 "folder.",
                                 name.c_str(), index, path.c_str()));
        return false;
    }
    char message[512];
    // A very long level name cuts the message short at 511 characters.
    std::snprintf(message, sizeof(message),
                  "Level '%s' (%d) couldn't be loaded because it has not been "
                  "added to the build settings.\nTo add a "
                  "level to the build settings, add it to the build settings' "
                  "list of levels.",
                  name.c_str(), index);
    ErrorString(message);
    return false;
}

void MarkDontDestroyOnLoad(Object* object)
{
    // Null is recorded as id 0. An object marked twice is listed twice, but the collector walks it
    // once.
    GetLoadedLevelState().dontDestroyOnLoadIDs.push_back(object != nullptr ? object->GetInstanceID() : 0);
}

// The build settings give the name for an index of 0 or more; a level loaded by name gives its
// stored name; otherwise the result is empty.
std::string GetLoadedLevelName()
{
    const LoadedLevelState& state = GetLoadedLevelState();
    if (state.loadedLevelIndex >= 0)
    {
        BuildSettings* buildSettings = GetBuildSettingsIfLoaded();
        return buildSettings != nullptr ? buildSettings->GetLevelName(state.loadedLevelIndex) : std::string();
    }
    if (state.loadedByName)
        return state.loadedLevelName;
    return std::string();
}

int GetLoadedLevelIndex()
{
    return GetLoadedLevelState().loadedLevelIndex;
}

void ResetLoadedLevelState(int levelIndex)
{
    LoadedLevelState& state = GetLoadedLevelState();
    state.loadedLevelIndex = levelIndex;
    state.dontDestroyOnLoadIDs.clear();
    state.loadedByName = false;
    state.loadedLevelName.clear();
    state.pendingLevelName.clear();
}

// Replaces the world: finds the kept objects and what they reference, shields them with a flag
// while the old world is destroyed, takes the flag off, then integrates the new level and
// announces it.
void CompleteSingleLevelLoad(int levelIndex, const std::string& levelPath, LoadedObjectAwakeQueue& awakeQueue)
{
    GetModule<IPlatform>().HideScreenKeyboard();
    LoadedLevelState& state = GetLoadedLevelState();

    KeptObjectCollector collector;
    DynamicArray<int>& ids = state.dontDestroyOnLoadIDs;
    size_t i = 0;
    while (i < ids.size())
    {
        Object* object = DereferenceInstanceID(ids[i]);
        if (object == nullptr)
        {
            // The last id fills the gap and i stays put to look at it next: with 5 gone, {5, 9, 7}
            // becomes {7, 9}. The order of the list is not kept.
            ids[i] = ids[ids.size() - 1];
            ids.pop_back();
            continue;
        }
        collector.Collect(*object);
        i++;
    }

    std::vector<int> flagged;
    for (int id : collector.TakeSorted())
    {
        Object* object = FindObjectByInstanceID(id);
        // Objects that already carry the flag are left out of the list, so they still have it
        // after the flags are taken off below.
        if (object != nullptr && (object->GetHideFlags() & kDontSave) == 0)
        {
            flagged.push_back(id);
            object->SetHideFlags(object->GetHideFlags() | kDontSave);
        }
    }

    // Video textures stop taking frames before the level they belong to goes.
    GetModule<IAudio>().PauseVideos();
    DestroyWorldObjects();

    for (int id : flagged)
        if (Object* object = FindObjectByInstanceID(id))
            object->SetHideFlags(object->GetHideFlags() & ~kDontSave);

    // Recorded before integration, so objects that wake up and ask for the loaded level get the
    // new one.
    state.loadedLevelIndex = levelIndex;
    state.loadedByName = false;
    if (levelIndex < 0)
    {
        state.loadedByName = true;
        state.loadedLevelName = state.pendingLevelName;
        state.pendingLevelName.clear();
    }

    IntegrateLoadedLevel(levelPath, awakeQueue);

    MessageArgument argument = MessageArgument::Int(levelIndex);
    // Sent after integration, so it reaches the new level's active objects as well as the kept
    // ones. A level loaded by name is announced with -1.
    SendMessageToAllActiveGameObjects(kOnLevelWasLoaded, argument);
    GetGlobalCallbacks()[kAfterLevelWasLoaded].Invoke();
    if (TimeManager* time = GetTimeManagerPtr())
        time->DidLoadLevel();
}
