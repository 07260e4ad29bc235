/*
 * Keeps delayed calls in a multiset ordered by due time and runs, cancels or drops them. Schedule
 * stamps a record with its due time, earliest frame and the current pass; Update walks from the
 * earliest record to the first one not yet due. Update and the cancel loops link their next
 * position into m_Walks, and Remove corrects those positions before erasing. That is what lets
 * callbacks and cleanups schedule, cancel or start another Update in the middle of a walk.
 */
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"

#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/Assert.h"

namespace
{
DelayedCallManager* gDelayedCallManager = nullptr;

// Runs the cleanup on scope exit, whether by return or by exception. The destructor is noexcept by
// default, so a cleanup that throws here ends the process.
struct CleanupWhenDone
{
    DelayedCallCleanupFunction* cleanup;
    void* userData;
    ~CleanupWhenDone()
    {
        if (cleanup != nullptr && userData != nullptr)
            cleanup(userData);
    }
};
} // namespace

IMPLEMENT_CLASS(DelayedCallManager)

DelayedCallManager::DelayedCallManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

DelayedCallManager::~DelayedCallManager()
{
    // Cleanups only; they may not reach back into a manager that is going away.
    for (const DelayedCall& call : m_Queue)
        if (call.cleanup != nullptr && call.userData != nullptr)
            call.cleanup(call.userData);
    m_Queue.clear();
    m_Count = 0;
    if (gDelayedCallManager == this)
        gDelayedCallManager = nullptr;
}

void DelayedCallManager::Schedule(DelayedCallFunction* callback, int objectInstanceID, void* userData,
                                  float delaySeconds, DelayedCallCleanupFunction* cleanup, float repeatRate,
                                  uint32_t mode)
{
    double now = m_Clock != nullptr ? m_Clock->GetCurTime() : 0.0;
    int frame = m_Clock != nullptr ? m_Clock->GetFrameCount() : 0;

    DelayedCall call;
    // At time 10 a delay of 0 gives 9, ahead of records due after that. The sum is formed in
    // double and rounded to float once.
    call.dueTime = static_cast<float>(now + (delaySeconds == 0.0f ? -1.0 : static_cast<double>(delaySeconds)));
    // Scheduled in frame 7 with the flag, the call is held back until frame 8.
    call.earliestFrame = (mode & NotBeforeNextFrame) != 0 ? frame + 1 : -1;
    call.repeatRate = repeatRate;
    call.repeating = repeatRate != 0.0f;
    call.userData = userData;
    call.callback = callback;
    call.cleanup = cleanup;
    call.objectInstanceID = objectInstanceID;
    call.mode = mode;
    // The pass with this number skips the record, so a callback that schedules itself again with
    // no delay cannot keep one walk going. Scheduled during pass 5, it can first run in pass 6.
    call.scheduledInPass = m_PassCounter;
    m_Queue.insert(call); // after records with an equal due time
    m_Count++;
}

void DelayedCallManager::Remove(Iterator it)
{
    // Must come before the erase, since an iterator to an erased node can no longer be advanced.
    // Iterators to other records stay valid.
    for (Walk* walk = m_Walks; walk != nullptr; walk = walk->outer)
        if (walk->next == it)
            ++walk->next;
    m_Queue.erase(it);
    m_Count--;
}

template <class Match>
void DelayedCallManager::CancelMatching(int objectInstanceID, Match match)
{
    WalkScope scope(m_Walks, m_Queue.begin());
    Walk& walk = scope.walk;
    // The order is by due time, not by object, so the whole queue is searched.
    while (walk.next != m_Queue.end())
    {
        Iterator it = walk.next;
        ++walk.next;
        if (it->objectInstanceID != objectInstanceID || !match(*it))
            continue;
        // Copied out because Remove destroys the record. The cleanup runs last, so a cancel
        // started from inside it cannot find the same record and clean up twice.
        void* userData = it->userData;
        DelayedCallCleanupFunction* cleanup = it->cleanup;
        Remove(it);
        if (cleanup != nullptr && userData != nullptr)
            cleanup(userData);
    }
}

void DelayedCallManager::CancelCalls(int objectInstanceID, DelayedCallFunction* callback,
                                     ShouldCancelCallFunction* predicate, void* matchData)
{
    CancelMatching(
        objectInstanceID, [&](const DelayedCall& call)
        { return call.callback == callback && (predicate == nullptr || predicate(call.userData, matchData)); });
}

void DelayedCallManager::CancelCallsWithEither(int objectInstanceID, DelayedCallFunction* callbackA,
                                               DelayedCallFunction* callbackB)
{
    CancelMatching(objectInstanceID,
                   [&](const DelayedCall& call) { return call.callback == callbackA || call.callback == callbackB; });
}

void DelayedCallManager::Update(uint32_t modeMask)
{
    ORVEX_ASSERT_MAIN_THREAD();
    // Read once, so the whole pass measures records against the same time and frame.
    double now = m_Clock != nullptr ? m_Clock->GetCurTime() : 0.0;
    int frame = m_Clock != nullptr ? m_Clock->GetFrameCount() : 0;
    float nowFloat = static_cast<float>(now);
    // Wraps instead of overflowing; passes are only compared for equality.
    m_PassCounter = static_cast<int>(static_cast<uint32_t>(m_PassCounter) + 1u);
    // A nested Update (a callback running one) has its own pass number.
    int pass = m_PassCounter;

    WalkScope scope(m_Walks, m_Queue.begin());
    Walk& walk = scope.walk;
    while (walk.next != m_Queue.end())
    {
        Iterator it = walk.next;
        if (it->dueTime > nowFloat)
            break;
        ++walk.next;

        const DelayedCall& call = *it;
        // A mode of 3 meets a mask of 2, as 3 & 2 is not zero. Due records that fail a test stay
        // queued for a later Update.
        bool eligible = (call.mode & modeMask) != 0 && call.scheduledInPass != pass && call.earliestFrame <= frame;
        if (!eligible)
            continue;

        Object* object = FindObjectByInstanceIDUnlocked(call.objectInstanceID);
        DelayedCall copy = call;
        if (object != nullptr && copy.repeating)
        {
            // Counted from the old due time, not from now, so the interval does not drift: due at
            // 10 with rate 2 and run at 15, the copy is due at 12. If another record due by 12 is
            // still ahead, this walk can reach the copy and run it again.
            copy.dueTime = static_cast<float>(copy.dueTime + copy.repeatRate);
            if ((copy.mode & NotBeforeNextFrame) != 0)
                copy.earliestFrame = frame + 1;
            // A rate below the float resolution of the due time leaves it where
            // it was; the copy would then land behind the walk's next position,
            // still due, and this walk would never end. It waits for the next pass.
            if (copy.dueTime == call.dueTime)
                copy.scheduledInPass = pass;
            // Queued before the callback runs, so the callback can cancel its own repetition. Such
            // a cancel runs the cleanup at once, and the callback must not use user data freed by
            // it afterwards.
            m_Queue.insert(copy);
            m_Count++;
            Remove(it);
            copy.callback(object, copy.userData);
        }
        else if (object != nullptr)
        {
            // Removed before the callback, so a cancel made from inside it cannot run the cleanup
            // a second time.
            Remove(it);
            // The record is gone either way; its user data must not outlive it,
            // not even when the callback leaves by an exception.
            CleanupWhenDone cleanup{copy.cleanup, copy.userData};
            copy.callback(object, copy.userData);
        }
        else
        {
            // The object is gone: the callback is skipped, and a repeating call ends here too.
            Remove(it);
            if (copy.cleanup != nullptr && copy.userData != nullptr)
                copy.cleanup(copy.userData);
        }
    }
}

DelayedCallManager* GetDelayedCallManagerPtr()
{
    return static_cast<DelayedCallManager*>(GetGameManager(kDelayedCallManager));
}

DelayedCallManager& GetDelayedCallManager()
{
    // Requires a manager to be set; callers unsure of that use the pointer form.
    return *GetDelayedCallManagerPtr();
}

void SetDelayedCallManager(DelayedCallManager* manager)
{
    gDelayedCallManager = manager;
    SetGameManager(kDelayedCallManager, manager);
}

void ScheduleDelayedCall(DelayedCallFunction* callback, int objectInstanceID, void* userData, float delaySeconds,
                         DelayedCallCleanupFunction* cleanup, float repeatRate, uint32_t mode)
{
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    if (manager == nullptr)
    {
        if (cleanup != nullptr && userData != nullptr)
            cleanup(userData);
        return;
    }
    manager->Schedule(callback, objectInstanceID, userData, delaySeconds, cleanup, repeatRate, mode);
}
