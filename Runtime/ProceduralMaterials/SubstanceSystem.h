#pragma once

// The one owner of the generation work procedural materials ask for. It keeps
// their requests in guarded lists, wakes its worker thread (a semaphore
// posted at most once until the worker takes the wake flag back) and on the
// main thread hands the generated images to the procedural textures, a
// bounded number per update. Nothing creates it in the player, so
// GetSubstanceSystem answers null there; tests create it and its worker.

#include <atomic>
#include <map>
#include <semaphore.h>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/ProceduralMaterials/ProceduralTexture.h"
#include "Runtime/ProceduralMaterials/SubstanceInput.h"

class ProceduralMaterial;
struct SubstanceContext;

// A link of a doubly linked list whose head is a sentinel; an empty list's
// sentinel points at itself both ways.
struct SubstanceListNode
{
    SubstanceListNode* prev = this;
    SubstanceListNode* next = this;

    SubstanceListNode() = default;
    SubstanceListNode(const SubstanceListNode&) = delete;
    SubstanceListNode& operator=(const SubstanceListNode&) = delete;
    ~SubstanceListNode() { Unlink(); }

    bool IsInList() const { return next != this; }
    // Inserts this node before `position` (at the back when position is a sentinel).
    void InsertBefore(SubstanceListNode& position)
    {
        Unlink();
        prev = position.prev;
        next = &position;
        position.prev->next = this;
        position.prev = this;
    }
    void Unlink()
    {
        prev->next = next;
        next->prev = prev;
        prev = this;
        next = this;
    }
};

// One per material and list: values to apply before generating, and the
// images the worker made for the material's textures.
struct SubstanceRequest : SubstanceListNode
{
    ProceduralMaterial* material = nullptr;
    std::map<std::string, SubstanceInputValue> inputValues;
    std::map<ProceduralTexture*, SubstanceGeneratedImage> outputs;
};

// Level loading's view of progress.
struct SubstanceLoadProgress
{
    float* output = nullptr;
    float weight = 1.0f;
    float total = 0.0f;
    float done = 0.0f;
};

class SubstanceSystem
{
public:
    // Results integrated by one update after the first.
    static constexpr int kIntegrationLimit = 40;

    SubstanceSystem();
    ~SubstanceSystem();
    SubstanceSystem(const SubstanceSystem&) = delete;
    SubstanceSystem& operator=(const SubstanceSystem&) = delete;

    void Update(bool quitting);
    // Nothing pending, queued, running or waiting for integration, and the
    // load list empty. Each list is looked at under its own lock; the answer
    // may be stale at once, which only delays the wake to the next update.
    bool IsIdle() const;
    bool IsCurrentLoadDone();
    void WaitForCurrentLoad(SubstanceLoadProgress* progress);
    void SetInputValue(ProceduralMaterial& material, const std::string& name, const SubstanceInputValue& value);
    void QueueGeneration(ProceduralMaterial& material);
    void QueueForLoad(ProceduralMaterial& material);
    void RegisterAnimated(ProceduralMaterial& material);
    void RemoveMaterial(ProceduralMaterial& material);

    // The preload thread starts every level load with a new loading id; the
    // main thread reads it, hence the atomic.
    int GetCurrentLoadingID() const { return m_CurrentLoadingID.load(); }
    void BeginLoadingOperation() { m_CurrentLoadingID.fetch_add(1); }

    SubstanceContext* GetKitContext() const { return m_KitContext; }
    // The time in seconds that time-driven inputs follow: the owner hands in
    // the time manager's current time (tests their own clock). None gives 0.
    void SetClock(double (*clock)()) { m_Clock = clock; }

    // The worker thread: started on demand, stopped by the destructor.
    void StartWorker();
    void StopWorker();
    // One worker turn on the calling thread: the load list, then every
    // queued request. For deterministic tests without the thread.
    void RunWorkerTurn();
    // Posts made so far (tests).
    int GetWakePostCount() const { return m_WakePosts.load(); }
    // For tests: a result made directly.
    void AppendResultForTests(SubstanceRequest* request);

    // Lists, exposed for tests and the worker.
    SubstanceListNode m_Pending;
    SubstanceListNode m_Queue;
    SubstanceListNode m_Results;
    std::vector<ProceduralMaterial*> m_LoadList;
    SubstanceRequest* m_CurrentJob = nullptr;
    std::vector<ProceduralMaterial*> m_Animated;

private:
    static SubstanceRequest* FindRequest(SubstanceListNode& list, const ProceduralMaterial& material);
    static void FreeList(SubstanceListNode& list);
    void Wake();
    void WorkerLoop();
    void ProcessLoadList();
    // Renders every texture of the material into the request's outputs.
    void Generate(ProceduralMaterial& material, SubstanceRequest& request);
    void AppendResult(SubstanceRequest* request);

    SubstanceContext* m_KitContext = nullptr;
    double (*m_Clock)() = nullptr;
    std::atomic<int> m_CurrentLoadingID{0};
    mutable Mutex m_PendingLock;
    mutable Mutex m_QueueLock;
    mutable Mutex m_ResultsLock;
    mutable Mutex m_LoadLock;
    mutable Mutex m_JobLock;
    ProceduralMaterial* m_LastMaterial = nullptr;
    Mutex m_LastMaterialLock;
    Mutex m_AnimationLock;
    Mutex m_RemovalLock;
    std::atomic<bool> m_Waiting{false};
    sem_t m_WakeSemaphore;
    std::atomic<int> m_WakeFlag{0};
    std::atomic<int> m_WakePosts{0};
    std::atomic<bool> m_StopWorker{false};
    std::thread m_Worker;
};

// The system, or null when none exists.
SubstanceSystem* GetSubstanceSystem();
// Tests make and drop the system; nothing else does.
SubstanceSystem* CreateSubstanceSystem();
void DestroySubstanceSystem();
