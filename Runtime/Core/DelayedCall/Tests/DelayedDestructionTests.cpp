/*
 * Checks the delayed destroy against a real queue. The fixture installs its own manager as the
 * process-wide one, which is where ScheduleDestroyAfterDelay puts its call, and RunAt sets the
 * clock, starts a new frame and runs one Update. The tests hold on to the instance id, because
 * once the object may be gone only a lookup by id can tell whether it still exists.
 */
#include "Runtime/Core/DelayedCall/DelayedDestruction.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/Tests/ObjectTestFixture.h"
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"

namespace
{
using ObjectTests::MakeGameObject;
using ObjectTests::ObjectTest;

struct DestructionStepClock : DelayedCallClock
{
    double time = 0.0;
    int frame = 0;
    double GetCurTime() const override { return time; }
    int GetFrameCount() const override { return frame; }
};

class DelayedDestructionTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        m_Manager.SetClock(&m_Clock);
        SetDelayedCallManager(&m_Manager);
    }
    // m_Manager dies with the fixture, so the global pointer has to be cleared before that.
    void TearDown() override { SetDelayedCallManager(nullptr); }
    void RunAt(double time, uint32_t points)
    {
        m_Clock.time = time;
        m_Clock.frame++;
        m_Manager.Update(points);
    }

    DestructionStepClock m_Clock;
    DelayedCallManager m_Manager{kMemBaseObject, kCreateObjectDefault};
};

TEST_F(DelayedDestructionTest, DestroysWhenTheDelayRunsOutAfterFixedStepOrUpdate)
{
    // Each round sets the clock back to 10, so the call is due at 12 both times.
    for (uint32_t point : {uint32_t(RunAfterFixedStep), uint32_t(RunAfterUpdate)})
    {
        m_Clock.time = 10.0;
        const int id = MakeGameObject("doomed").GetInstanceID();
        ScheduleDestroyAfterDelay(FindObjectByInstanceID(id), 2.0f);
        EXPECT_EQ(1, m_Manager.GetQueuedCallCount());
        RunAt(11.5, point);
        EXPECT_NE(nullptr, FindObjectByInstanceID(id)) << "destroyed before its delay";
        RunAt(12.0, RunAtFrameStart | RunAtEndOfFrame | RunAfterLevelLoad);
        EXPECT_NE(nullptr, FindObjectByInstanceID(id)) << "destroyed at a point the call does not run at";
        RunAt(12.0, point);
        EXPECT_EQ(nullptr, FindObjectByInstanceID(id)) << "not destroyed at point " << point;
        EXPECT_EQ(0, m_Manager.GetQueuedCallCount()) << "the call repeats";
    }
}

TEST_F(DelayedDestructionTest, ZeroDelayIsDueAtTheNextPass)
{
    const int id = MakeGameObject("now").GetInstanceID();
    ScheduleDestroyAfterDelay(FindObjectByInstanceID(id), 0.0f);
    EXPECT_NE(nullptr, FindObjectByInstanceID(id)) << "destroyed without waiting for the queue";
    RunAt(0.0, RunAfterUpdate);
    EXPECT_EQ(nullptr, FindObjectByInstanceID(id));
}

TEST_F(DelayedDestructionTest, AnObjectAlreadyGoneOrNullIsSkipped)
{
    GameObject& go = MakeGameObject("twice");
    const int id = go.GetInstanceID();
    ScheduleDestroyAfterDelay(&go, 1.0f);
    ScheduleDestroyAfterDelay(nullptr, 1.0f);
    EXPECT_EQ(2, m_Manager.GetQueuedCallCount());
    // Goes before the delay runs out, so at time 5 both calls are due and neither finds an object.
    DestroyObjectWithChecks(&go);
    ASSERT_EQ(nullptr, FindObjectByInstanceID(id));
    // Made after the destroy, so it would be the one hit if the queue held on to a freed address
    // that is used again.
    const int survivor = MakeGameObject("bystander").GetInstanceID();
    RunAt(5.0, RunAfterUpdate);
    EXPECT_EQ(0, m_Manager.GetQueuedCallCount());
    EXPECT_NE(nullptr, FindObjectByInstanceID(survivor)) << "a stale reference reached another object";
    DestroyObjectWithChecks(FindObjectByInstanceID(survivor));
}
} // namespace
