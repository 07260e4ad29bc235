#pragma once

// One time-ordered queue of calls to run later, each belonging to an object by
// instance id; a call whose object is gone at its due time is dropped. The
// player loop runs the due calls at fixed points of the frame, each point with
// a mode mask; a call runs only at points whose bit it carries. Main thread only.

#include <cstdint>
#include <set>

#include "Runtime/Core/BaseClasses/GameManager.h"

enum DelayedCallMode : uint32_t
{
    RunAfterFixedStep = 1,  // the point after each fixed step
    RunAfterUpdate = 2,     // the points after Update and after LateUpdate
    RunAtFrameStart = 4,    // frame start, after time and input, before the fixed steps
    NotBeforeNextFrame = 8, // not in the scheduling frame (nor twice a frame when repeating)
    RunAfterLevelLoad = 16, // after a level was loaded and awakened
    RunAtEndOfFrame = 32,   // the end of a frame that renders
};

typedef void DelayedCallFunction(Object* object, void* userData);
typedef void DelayedCallCleanupFunction(void* userData);
typedef bool ShouldCancelCallFunction(void* userData, void* matchData);

// Where the queue reads time: the current clock (the fixed clock inside fixed
// steps, else the frame clock) in seconds, and the frame count.
class DelayedCallClock
{
public:
    virtual ~DelayedCallClock() = default;
    virtual double GetCurTime() const = 0;
    virtual int GetFrameCount() const = 0;
};

struct DelayedCall
{
    float dueTime;     // seconds on the clock, due at or after
    int earliestFrame; // -1 = any frame
    float repeatRate;
    bool repeating;
    void* userData;
    DelayedCallFunction* callback;
    DelayedCallCleanupFunction* cleanup; // may be null
    int objectInstanceID;
    uint32_t mode;
    int scheduledInPass;
};

// A global game manager without serialized fields of its own.
class DelayedCallManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(DelayedCallManager, GlobalGameManager)
public:
    DelayedCallManager(MemLabelId label, ObjectCreationMode mode);
    // Runs the cleanup of every queued call (no callbacks), in queue order.
    ~DelayedCallManager() override;

    // clock: borrowed, valid while the manager uses it; null reads time 0, frame 0.
    void SetClock(const DelayedCallClock* clock) { m_Clock = clock; }

    // A delay of exactly 0 counts as -1 (due at once).
    void Schedule(DelayedCallFunction* callback, int objectInstanceID, void* userData, float delaySeconds,
                  DelayedCallCleanupFunction* cleanup, float repeatRate, uint32_t mode);

    // Removes, in queue order, every call of the object with this callback that
    // the predicate accepts (all of them without predicate), running cleanups.
    void CancelCalls(int objectInstanceID, DelayedCallFunction* callback, ShouldCancelCallFunction* predicate,
                     void* matchData);
    void CancelCallsWithEither(int objectInstanceID, DelayedCallFunction* callbackA, DelayedCallFunction* callbackB);

    // Runs the due calls whose mode shares a bit with the mask.
    virtual void Update(uint32_t modeMask);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    int GetQueuedCallCount() const { return static_cast<int>(m_Count); }
    int GetPassCounter() const { return m_PassCounter; }

private:
    struct DueTimeLess
    {
        bool operator()(const DelayedCall& a, const DelayedCall& b) const { return a.dueTime < b.dueTime; }
    };
    typedef std::multiset<DelayedCall, DueTimeLess> Queue;
    typedef Queue::iterator Iterator;

    // A running walk over the queue (Update, a cancel). Walks nest when a
    // callback or cleanup starts another; every removal moves each walk's next
    // position past the removed record.
    struct Walk
    {
        Iterator next;
        Walk* outer;
    };
    // Keeps the chain of walks right even when a callback leaves by an exception.
    struct WalkScope
    {
        WalkScope(Walk*& head, Iterator first)
            : m_Head(head),
              walk{first, head}
        {
            m_Head = &walk;
        }
        ~WalkScope() { m_Head = walk.outer; }
        WalkScope(const WalkScope&) = delete;
        WalkScope& operator=(const WalkScope&) = delete;
        Walk*& m_Head;
        Walk walk;
    };

    void Remove(Iterator it);
    template <class Match>
    void CancelMatching(int objectInstanceID, Match match);

    Queue m_Queue;
    size_t m_Count = 0;
    Walk* m_Walks = nullptr;
    int m_PassCounter = 0;
    const DelayedCallClock* m_Clock = nullptr;
};

// The process-wide manager (the global manager slot holds it); null when none.
DelayedCallManager* GetDelayedCallManagerPtr();
DelayedCallManager& GetDelayedCallManager();
void SetDelayedCallManager(DelayedCallManager* manager);

// Queues a call in the process-wide manager. Without a manager nothing is
// queued and the cleanup runs at once, so the user data is not lost.
void ScheduleDelayedCall(DelayedCallFunction* callback, int objectInstanceID, void* userData, float delaySeconds,
                         DelayedCallCleanupFunction* cleanup, float repeatRate, uint32_t mode);
