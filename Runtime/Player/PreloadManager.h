#pragma once

// Asynchronous loading in two halves: the preload thread ("OrvexPreload")
// reads objects from serialized files without touching the scene, the main
// thread integrates them into the scene in time-sliced steps. Also keeps the
// loaded-level state (current level, the objects kept across level changes).
//
// Threads: AddToQueue from any thread; everything else named "main thread"
// runs on the main thread. Perform runs on the preload thread only.

#include <atomic>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/AsyncOperation.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/ObjectSerialize.h"

// The assets a level's shared-assets file asks to have loaded before the level.
class PreloadData : public NamedObject
{
    REGISTER_DERIVED_CLASS(PreloadData, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    PreloadData(MemLabelId label, ObjectCreationMode mode)
        : NamedObject(label, mode)
    {
    }
    ~PreloadData() override = default;

    // A preload list keeps nothing alive by itself.
    bool SkipReferencesInAssetGC() override { return true; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Assets, "m_Assets");
    }

    std::vector<PPtr<Object>> m_Assets;
};
void RegisterPreloadDataClass();

class PreloadManagerOperation : public AsyncOperation
{
public:
    bool IsDone() override { return m_Done.load(std::memory_order_acquire); }
    float GetProgress() override { return m_Progress; }
    int GetPriority() override { return m_Priority; }
    void SetPriority(int priority) override { m_Priority = priority; }

    // Preload thread.
    virtual void Perform() {}
    // Main thread, while the preload thread is parked.
    virtual void IntegrateMainThread() = 0;
    virtual bool HasIntegrateMainThread() { return true; }
    virtual bool MustCompleteNextFrame() { return false; }

protected:
    void MarkDone()
    {
        m_Progress = 1.0f;
        m_Done.store(true, std::memory_order_release);
    }

    // Written by the loading thread, read by anyone; advisory only.
    float m_Progress = 0.0f;

private:
    int m_Priority = 0;
    std::atomic<bool> m_Done{false};
};

enum LevelLoadMode
{
    kLoadLevelSingle = 0,
    kLoadLevelAdditive = 1,
    kLoadMainData = 2,
};

class PreloadLevelOperation : public PreloadManagerOperation
{
public:
    // Queued; the returned reference is the caller's.
    static PreloadLevelOperation* Create(const std::string& levelPath, const std::string& sharedAssetsPath,
                                         int levelIndex, int loadMode, bool mustCompleteNextFrame);

    bool GetAllowSceneActivation() override { return m_AllowSceneActivation; }
    void SetAllowSceneActivation(bool allow) override { m_AllowSceneActivation = allow; }

    void Perform() override;
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() override { return !m_LevelPath.empty(); }
    bool MustCompleteNextFrame() override { return m_MustCompleteNextFrame; }

    int GetLevelIndex() const { return m_LevelIndex; }
    int GetLoadMode() const { return m_LoadMode; }
    const std::string& GetLevelPath() const { return m_LevelPath; }
    const std::string& GetSharedAssetsPath() const { return m_SharedAssetsPath; }
    // After Perform: how many objects the level file listed for loading, and
    // how many of them came out of it.
    int GetSceneObjectCount() const { return m_SceneObjectCount; }
    int GetLoadedSceneObjectCount() const { return m_LoadedSceneObjectCount; }

private:
    PreloadLevelOperation();

    bool m_AllowSceneActivation = true;
    DynamicArray<int> m_PreloadAssets;
    int m_LevelIndex = -1;
    std::string m_LevelPath;
    std::string m_SharedAssetsPath;
    int m_LoadMode = kLoadLevelSingle;
    bool m_MustCompleteNextFrame = false;
    LoadedObjectAwakeQueue m_AwakeQueue;
    int m_SceneObjectCount = 0;
    int m_LoadedSceneObjectCount = 0;
};

class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    // Queued; the returned reference is the caller's.
    static UnloadUnusedAssetsOperation* Create();
    void IntegrateMainThread() override;

private:
    UnloadUnusedAssetsOperation() = default;
};

class PreloadManager
{
public:
    PreloadManager();
    ~PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Takes a reference of its own.
    void AddToQueue(PreloadManagerOperation* operation);
    // Main thread, once per frame.
    void UpdatePreloading();
    void UpdatePreloadingSingleStep(bool forceIntegration);
    void WaitForAllOperations();
    bool IsLoadingOrQueued();
    // Joins the thread; queued operations are released without their callbacks.
    void Stop();

    // The main-thread integration budget for a preload thread priority, seconds.
    static float IntegrationBudgetForPriority(int priority);
    bool IsThreadRunning() const { return m_Thread.IsRunning(); }
    // Repeatable loading: the thread takes queued work only while the main
    // thread waits for it, so the order never depends on when the work came.
    void HoldQueue(bool hold);

private:
    static void* PreloadThreadEntry(void* userData);
    void Run();
    void CompleteFinishedOperations();
    void SignalWork();
    // The thread's start and the integration of loaded objects.
    void StepLoading(bool forceIntegration);
    void IntegrateAwaitingOperation(bool forceIntegration);
    void UpdatePreloadingRepeatably();

    Thread m_Thread;
    Semaphore m_WorkSemaphore;
    Semaphore m_IntegrationSemaphore;
    Mutex m_QueueMutex;
    Mutex m_PerformMutex;
    std::vector<PreloadManagerOperation*> m_Queue;
    std::vector<PreloadManagerOperation*> m_Finished;
    PreloadManagerOperation* m_Current = nullptr;
    std::atomic<PreloadManagerOperation*> m_AwaitingIntegration{nullptr};
    void* m_ScriptDomain = nullptr;
    std::atomic<bool> m_QuitRequested{false};
    std::atomic<bool> m_RunReturned{false}; // the thread's loop is over, until Stop joined it
    bool m_QueueHeld = false;               // under m_QueueMutex
};

PreloadManager& GetPreloadManager();
// Called on the main thread between the steps of WaitForAllOperations, so
// that a loading screen can go on turning while a load blocks the main loop
// (null: none). It must not load or destroy objects.
void SetPreloadWaitCallback(void (*callback)());
// Replays: a load is read in the frame after it was asked for, however fast
// the loading thread is, and becomes part of the scene in the frame after
// that (or once its script lets it), so that a replay's frames repeat.
void SetPreloadRepeatable(bool repeatable);
PreloadManager* GetPreloadManagerPtr();
void DestroyPreloadManager();

// Level files: "mainData" for index 0, "level<n-1>" for n >= 1; a level not in
// the build settings may be a registered "BuildPlayer-<name>" file (index -1).
// Logs and returns false when the level cannot be found.
bool GetLevelPathAndAssetPath(const std::string& name, int index, std::string& levelPath, std::string& sharedAssetsPath,
                              int& levelIndex);

// Loaded-level state (main thread).
void MarkDontDestroyOnLoad(Object* object);
std::string GetLoadedLevelName();
int GetLoadedLevelIndex();
void ResetLoadedLevelState(int levelIndex);
// Keeps the marked objects, destroys the old level, integrates the new one and
// announces it ("OnLevelWasLoaded", the after-load callbacks, the time
// manager).
void CompleteSingleLevelLoad(int levelIndex, const std::string& levelPath, LoadedObjectAwakeQueue& awakeQueue);
