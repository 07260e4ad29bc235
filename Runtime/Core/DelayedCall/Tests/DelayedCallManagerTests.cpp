/*
 * Drives a DelayedCallManager with a hand-set clock and checks which queued calls run at which
 * Update, in what order, and when their user data is released. Callbacks and cleanups append to
 * the shared gEvents list, so one comparison of strings covers both the calls and the release of
 * their labels. A typical test queues labels through Schedule, moves the clock, calls Update with
 * a mask and reads the outcome with TakeEvents, which empties the list for the next step.
 * Callbacks that need the manager or the fixture reach them through static locals, which the test
 * sets again on entry.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"

namespace
{
// Time and frame stand still until a test changes them, so several Update calls can share one
// instant or one frame.
struct FakeClock : DelayedCallClock
{
    double time = 0.0;
    int frame = 0;
    double GetCurTime() const override { return time; }
    int GetFrameCount() const override { return frame; }
};

// The smallest Object that can be produced: the tests need only an instance id that resolves while
// the object lives.
class Target : public Object
{
public:
    Target(MemLabelId label, ObjectCreationMode mode)
        : Object(label, mode)
    {
    }
};

// Global because the callbacks and cleanups are plain functions with no fixture to write to.
std::vector<std::string> gEvents;

// User data: a heap label whose cleanup records itself and frees it.
struct Label
{
    std::string name;
};
// The queue receives the only pointer to the label, so the cleanup has to run exactly once: a
// missed one leaks the label, a second one frees it twice.
void* MakeLabel(const char* name)
{
    return new Label{name};
}
// Reads the name before the delete and does not test for null, so it relies on being called only
// with a real label.
void CleanupLabel(void* userData)
{
    Label* label = static_cast<Label*>(userData);
    gEvents.push_back("cleanup " + label->name);
    delete label;
}
// Does not free the label: that is the cleanup's job, and a repeating call reads the same label
// again on its next run.
void RecordCall(Object* /*object*/, void* userData)
{
    gEvents.push_back(static_cast<Label*>(userData)->name);
}
// A second callback with its own address, so that a cancel can be checked for telling callbacks
// apart.
void OtherCall(Object* /*object*/, void* userData)
{
    gEvents.push_back("other " + static_cast<Label*>(userData)->name);
}
// Compares the text, not the pointers: userData is the queued call's label, matchData the C string
// handed to CancelCalls.
bool SameName(void* userData, void* matchData)
{
    return static_cast<Label*>(userData)->name == static_cast<const char*>(matchData);
}

class DelayedCalls : public ::testing::Test
{
public:
    void SetUp() override
    {
        // The previous test's manager is destroyed after its TearDown, and calls still queued then
        // record their cleanups; clearing here keeps them out of this test.
        gEvents.clear();
        manager.SetClock(&clock);
        target = NewTarget();
        other = NewTarget();
    }
    void TearDown() override
    {
        DeleteObjectNow(target);
        DeleteObjectNow(other);
    }

    // Producing the object and giving it an id are separate steps; the queue knows an object only
    // by that id.
    static Object* NewTarget()
    {
        return Object::AssignNewInstanceID(ProduceObject<Target>(kMemBaseObject, kCreateObjectDefault));
    }

    // A null owner stands for target, and a repeatRate of 0 makes the call run once. Each call
    // gets a label of its own.
    void Schedule(const char* name, float delay, uint32_t mode, float repeatRate = 0.0f, Object* owner = nullptr,
                  DelayedCallFunction* callback = RecordCall)
    {
        manager.Schedule(callback, (owner != nullptr ? owner : target)->GetInstanceID(), MakeLabel(name), delay,
                         CleanupLabel, repeatRate, mode);
    }

    std::vector<std::string> TakeEvents()
    {
        // Swapping leaves gEvents empty, so the next check sees only what happened after this one.
        std::vector<std::string> events;
        events.swap(gEvents);
        return events;
    }

    // Declared before manager, so it is destroyed after it; the manager keeps reading the clock
    // through the pointer given to SetClock.
    FakeClock clock;
    DelayedCallManager manager{kMemBaseObject, kCreateObjectDefault};
    Object* target = nullptr;
    Object* other = nullptr;
};

// Lists of two or more names need parentheses inside EXPECT_EQ, because the preprocessor would
// take their commas as argument separators.
typedef std::vector<std::string> Events;
} // namespace

TEST_F(DelayedCalls, RunsOnlyAtPointsWhoseMaskSharesABitWithItsMode)
{
    const uint32_t points[] = {RunAfterFixedStep, RunAfterUpdate, RunAtFrameStart, RunAfterLevelLoad, RunAtEndOfFrame};
    // Mode 3 holds bits 1 and 2, so it has to run at a point with either bit, not only at one with
    // both.
    const uint32_t modes[] = {1, 2, 4, 16, 32, 3, 7};
    for (uint32_t mode : modes)
    {
        for (uint32_t mask : points)
        {
            SCOPED_TRACE("mode " + std::to_string(mode) + " mask " + std::to_string(mask));
            Schedule("call", 0.0f, mode);
            manager.Update(mask);
            bool ran = !gEvents.empty() && gEvents[0] == "call";
            EXPECT_EQ(ran, (mode & mask) != 0);
            EXPECT_EQ(manager.GetQueuedCallCount(), (mode & mask) != 0 ? 0 : 1);
            // A call that did not match is still queued and would spoil the count for the next
            // pair; after one that ran, this finds nothing.
            manager.CancelCalls(target->GetInstanceID(), RecordCall, nullptr, nullptr);
            gEvents.clear();
        }
    }
}

TEST_F(DelayedCalls, DueTimeOrdersCallsAndEqualTimesKeepSchedulingOrder)
{
    // The due times are the clock plus the delay: 12 for late, 11 for a and b, 12.5 for not yet.
    clock.time = 10.0;
    Schedule("late", 2.0f, RunAfterUpdate);
    Schedule("a", 1.0f, RunAfterUpdate);
    Schedule("b", 1.0f, RunAfterUpdate);
    Schedule("not yet", 2.5f, RunAfterUpdate);

    clock.time = 10.5;
    manager.Update(RunAfterUpdate);
    EXPECT_EQ(TakeEvents(), Events{});

    // A due time equal to the clock counts as due, so late runs at exactly 12.0. The one call left
    // is due at 12.5.
    clock.time = 12.0;
    manager.Update(RunAfterUpdate);
    EXPECT_EQ(TakeEvents(), (Events{"a", "cleanup a", "b", "cleanup b", "late", "cleanup late"}));
    EXPECT_EQ(manager.GetQueuedCallCount(), 1);
}

TEST_F(DelayedCalls, ZeroDelayIsDueAtOnceButATinyDelayIsNot)
{
    clock.time = 5.0;
    Schedule("zero", 0.0f, RunAfterUpdate);
    // Due at -5, ahead of the 5 of zero, so it runs first although it was scheduled second. The
    // tiny one is due at about 5.001, just past the clock.
    Schedule("minus ten", -10.0f, RunAfterUpdate);
    Schedule("tiny", 0.001f, RunAfterUpdate);
    manager.Update(RunAfterUpdate);
    EXPECT_EQ(TakeEvents(), (Events{"minus ten", "cleanup minus ten", "zero", "cleanup zero"}));
}

TEST_F(DelayedCalls, ACallScheduledDuringAnUpdateWaitsForTheNextUpdate)
{
    // A lambda passed as a DelayedCallFunction cannot capture, so the fixture reaches it through a
    // static.
    static DelayedCalls* self;
    self = this;
    auto scheduler = [](Object*, void* userData)
    {
        gEvents.push_back(static_cast<Label*>(userData)->name);
        // Due at the current time, so the due time alone would let it run in the same walk; the
        // queue has to tell it from the calls that were there when Update began.
        self->Schedule("scheduled inside", 0.0f, RunAfterUpdate);
    };
    Schedule("outer", 0.0f, RunAfterUpdate, 0.0f, nullptr, scheduler);
    manager.Update(RunAfterUpdate);
    EXPECT_EQ(TakeEvents(), (Events{"outer", "cleanup outer"}));
    manager.Update(RunAfterUpdate);
    EXPECT_EQ(TakeEvents(), (Events{"scheduled inside", "cleanup scheduled inside"}));
}

TEST_F(DelayedCalls, NotBeforeNextFrameWaitsForTheFirstMatchingPointOfTheNextFrame)
{
    clock.frame = 5;
    Schedule("coroutine", 0.0f, RunAfterUpdate | NotBeforeNextFrame);
    manager.Update(RunAfterUpdate);
    manager.Update(RunAfterUpdate);
    EXPECT_EQ(TakeEvents(), Events{}) << "ran in the frame it was scheduled in";

    clock.frame = 6;
    clock.time = 0.1;
    // The frame now allows the call but this point shares no bit with its mode, so the flag adds a
    // condition and does not replace the mask check.
    manager.Update(RunAtFrameStart);
    EXPECT_EQ(TakeEvents(), Events{});
    manager.Update(RunAfterUpdate);
    EXPECT_EQ(TakeEvents(), (Events{"coroutine", "cleanup coroutine"}));
}

TEST_F(DelayedCalls, RepeatingCallRunsEveryPeriodAndKeepsItsUserDataUntilCancelled)
{
    Schedule("tick", 1.0f, RunAfterFixedStep | RunAfterUpdate, 1.0f);
    // The second 2.0 shows that a run uses up its period even when the clock has not moved. The
    // run at 3.25 comes late, and the call then skips 3.5.
    const struct
    {
        double time;
        bool runs;
    } steps[] = {{0.5, false}, {1.0, true}, {1.5, false}, {2.0, true}, {2.0, false}, {3.25, true}, {3.5, false}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.time);
        clock.time = step.time;
        manager.Update(RunAfterUpdate);
        // No cleanup entry may appear between runs, since the next run reads the same label.
        EXPECT_EQ(TakeEvents(), step.runs ? Events{"tick"} : Events{});
    }
    EXPECT_EQ(manager.GetQueuedCallCount(), 1);
    manager.CancelCalls(target->GetInstanceID(), RecordCall, nullptr, nullptr);
    EXPECT_EQ(TakeEvents(), Events{"cleanup tick"});
    EXPECT_EQ(manager.GetQueuedCallCount(), 0);
}

TEST_F(DelayedCalls, NegativeRateWithNextFrameRunsOncePerFrameUntilItCancelsItself)
{
    static DelayedCallManager* theManager;
    static int polls;
    // Lets the lambda name itself in the cancel. Needing no capture, it can be turned into a plain
    // function pointer by the unary plus.
    static DelayedCallFunction* poll;
    theManager = &manager;
    polls = 0;
    // The poll ends itself, matching its own user data.
    poll = +[](Object* object, void* userData)
    {
        // Read before the cancel below, after which the label has to be treated as gone.
        gEvents.push_back(static_cast<Label*>(userData)->name);
        if (++polls == 3)
            theManager->CancelCalls(object->GetInstanceID(), poll, SameName, const_cast<char*>("download"));
    };

    clock.frame = 1;
    Schedule("download", 0.0f, RunAfterUpdate | NotBeforeNextFrame, -1.0f, nullptr, poll);
    // Scheduled in frame 1, the call runs in frames 2, 3 and 4. The second Update of each frame
    // adds nothing, and the third run cancels the call, so frame 5 stays silent.
    for (int frame = 1; frame <= 5; frame++)
    {
        clock.frame = frame;
        clock.time = frame * 0.02;
        manager.Update(RunAfterUpdate);
        manager.Update(RunAfterUpdate);
    }
    EXPECT_EQ(TakeEvents(), (Events{"download", "download", "download", "cleanup download"}));
    EXPECT_EQ(manager.GetQueuedCallCount(), 0);
}

TEST_F(DelayedCalls, CancellingTheNextRecordDuringTheWalkSkipsItAndGoesOn)
{
    static DelayedCallManager* theManager;
    static Object* victimOwner;
    theManager = &manager;
    victimOwner = other;
    auto canceller = [](Object*, void* userData)
    {
        gEvents.push_back(static_cast<Label*>(userData)->name);
        theManager->CancelCalls(victimOwner->GetInstanceID(), RecordCall, nullptr, nullptr);
    };
    Schedule("first", 0.0f, RunAfterUpdate, 0.0f, nullptr, canceller);
    Schedule("victim", 0.0f, RunAfterUpdate, 0.0f, other);
    Schedule("last", 0.0f, RunAfterUpdate);
    manager.Update(RunAfterUpdate);
    // The victim's cleanup comes before that of first because the cancel happens inside the first
    // callback. The walk then has to pass over the removed record and still reach last.
    EXPECT_EQ(TakeEvents(), (Events{"first", "cleanup victim", "cleanup first", "last", "cleanup last"}));
    EXPECT_EQ(manager.GetQueuedCallCount(), 0);
}

TEST_F(DelayedCalls, CallOfADestroyedObjectOnlyCleansUpAtItsFirstEligiblePoint)
{
    Object* doomed = NewTarget();
    Schedule("orphan", 1.0f, RunAfterUpdate, 0.0f, doomed);
    // Deleting the object leaves its record in the queue; the id simply stops resolving.
    DeleteObjectNow(doomed);

    clock.time = 0.9;
    manager.Update(RunAfterUpdate);
    EXPECT_EQ(TakeEvents(), Events{}) << "dropped before its due time";
    clock.time = 1.0;
    manager.Update(RunAtFrameStart);
    EXPECT_EQ(TakeEvents(), Events{}) << "dropped at a point it does not run at";
    manager.Update(RunAfterUpdate);
    EXPECT_EQ(TakeEvents(), Events{"cleanup orphan"});
    EXPECT_EQ(manager.GetQueuedCallCount(), 0);
}

TEST_F(DelayedCalls, CancelMatchesObjectCallbackAndPredicate)
{
    // The other three calls each differ from this one in a single respect: the label, the callback
    // or the object.
    Schedule("x", 1.0f, RunAfterUpdate);
    Schedule("y", 1.0f, RunAfterUpdate);
    Schedule("x", 1.0f, RunAfterUpdate, 0.0f, nullptr, OtherCall);
    Schedule("x", 1.0f, RunAfterUpdate, 0.0f, other);

    // Only the first call matches in all three respects. The const_cast is there because matchData
    // is a void pointer; SameName just reads it.
    manager.CancelCalls(target->GetInstanceID(), RecordCall, SameName, const_cast<char*>("x"));
    EXPECT_EQ(TakeEvents(), Events{"cleanup x"});
    EXPECT_EQ(manager.GetQueuedCallCount(), 3);

    // Takes no predicate, so both calls left on target go, whatever their labels.
    manager.CancelCallsWithEither(target->GetInstanceID(), RecordCall, OtherCall);
    EXPECT_EQ(TakeEvents(), (Events{"cleanup y", "cleanup x"}));
    EXPECT_EQ(manager.GetQueuedCallCount(), 1);

    clock.time = 1.0;
    manager.Update(RunAfterUpdate);
    EXPECT_EQ(TakeEvents(), (Events{"x", "cleanup x"})) << "the other object's call was cancelled too";
}

TEST_F(DelayedCalls, TwoRepeatingCallsBelowTheClockResolutionDoNotHangAnUpdate)
{
    // At 1e6 s a float due time moves in steps of 1/16 s; a 0.01 s rate leaves
    // it unchanged, so the re-queued copies would keep overtaking each other.
    static DelayedCallManager* theManager;
    static Object* owner;
    static int calls;
    static DelayedCallFunction* tick;
    theManager = &manager;
    owner = target;
    calls = 0;
    tick = +[](Object*, void* userData)
    {
        gEvents.push_back(static_cast<Label*>(userData)->name);
        if (++calls == 100) // stop a runaway walk so the test can report it
            theManager->CancelCallsWithEither(owner->GetInstanceID(), tick, tick);
    };
    clock.time = 1.0e6;
    Schedule("a", 0.0f, RunAfterUpdate, 0.01f, nullptr, tick);
    Schedule("b", 0.0f, RunAfterUpdate, 0.01f, nullptr, tick);
    manager.Update(RunAfterUpdate);
    // Each call runs once per Update although its re-queued copy is already due again.
    EXPECT_EQ(TakeEvents(), (Events{"a", "b"}));
    // The clock has not moved, yet both run again, because their rounded due times never got past
    // it.
    manager.Update(RunAfterUpdate);
    EXPECT_EQ(TakeEvents(), (Events{"a", "b"}));
}

TEST_F(DelayedCalls, DestroyingTheManagerCleansUpInQueueOrderWithoutCalling)
{
    // A manager of its own, so that its destruction falls inside the test and not after TearDown.
    auto doomed = ProduceObject<DelayedCallManager>(kMemBaseObject, kCreateObjectDefault);
    static_cast<DelayedCallManager*>(doomed)->SetClock(&clock);
    DelayedCallManager& queue = *static_cast<DelayedCallManager*>(doomed);
    // Scheduled in the reverse of their due order, so the result shows that cleanup follows the
    // queue and not the order of scheduling.
    queue.Schedule(RecordCall, target->GetInstanceID(), MakeLabel("second"), 2.0f, CleanupLabel, 0.0f, 2);
    queue.Schedule(RecordCall, target->GetInstanceID(), MakeLabel("first"), 1.0f, CleanupLabel, 0.0f, 2);
    // CleanupLabel would dereference this null, so the manager has to skip the cleanup when there
    // is no user data.
    queue.Schedule(RecordCall, target->GetInstanceID(), nullptr, 1.0f, CleanupLabel, 0.0f, 2);
    Object::DestructAndFree(doomed);
    EXPECT_EQ(TakeEvents(), (Events{"cleanup first", "cleanup second"}));
}

TEST_F(DelayedCalls, ScheduleDelayedCallGoesToTheProcessManagerOrCleansUp)
{
    // With no manager to hold the call, ScheduleDelayedCall itself has to release the label, and
    // the callback is not made.
    SetDelayedCallManager(nullptr);
    ScheduleDelayedCall(RecordCall, target->GetInstanceID(), MakeLabel("lost"), 0.0f, CleanupLabel, 0.0f, 2);
    EXPECT_EQ(TakeEvents(), Events{"cleanup lost"}) << "user data leaked without a manager";

    SetDelayedCallManager(&manager);
    ScheduleDelayedCall(RecordCall, target->GetInstanceID(), MakeLabel("kept"), 0.0f, CleanupLabel, 0.0f, 2);
    manager.Update(RunAfterUpdate);
    EXPECT_EQ(TakeEvents(), (Events{"kept", "cleanup kept"}));
    // The global pointer would otherwise outlast the fixture's manager.
    SetDelayedCallManager(nullptr);
}

TEST_F(DelayedCalls, AnUpdateLeftByAnExceptionLeavesTheQueueUsable)
{
    auto thrower = [](Object*, void*) { throw std::runtime_error("engine failure"); };
    Schedule("thrower", 0.0f, RunAfterUpdate, 0.0f, nullptr, +thrower);
    Schedule("after", 0.0f, RunAfterUpdate);
    // The exception reaches the caller of Update and ends the walk before the call named after,
    // but the thrower's label is still released.
    EXPECT_THROW(manager.Update(RunAfterUpdate), std::runtime_error);
    EXPECT_EQ(TakeEvents(), Events{"cleanup thrower"}) << "the thrower's user data was lost";

    // The cancel has to take effect at once, as outside any walk. The count of 0 also shows that
    // the thrower's record is gone.
    manager.CancelCalls(target->GetInstanceID(), RecordCall, nullptr, nullptr);
    EXPECT_EQ(TakeEvents(), Events{"cleanup after"});
    EXPECT_EQ(manager.GetQueuedCallCount(), 0);
}
