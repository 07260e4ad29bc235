/*
 * Checks when a behaviour joins and leaves its update manager as its enabled flag and its game
 * object's active state change. The fixture builds the managers and one game object for each test,
 * attaches recording behaviours to it and runs an update pass to see which of them were called.
 * Recorded calls sit in a list shared by all tests, so a pass hands them over and empties it. The
 * table test uses no game object and drives UpdateManagerState directly.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Behaviour/Tests/TestBehaviour.h"

using namespace BehaviourTesting;

namespace
{
typedef std::vector<std::string> Names;

class BehaviourMembership : public ::testing::Test
{
public:
    void SetUp() override
    {
        CreateBehaviourManagers();
        // Drops calls left by an earlier test, since the list outlives the fixture.
        TakeCalls();
        go = static_cast<GameObject*>(
            Object::AssignNewInstanceID(ProduceObject<GameObject>(kMemBaseObject, kCreateObjectDefault)));
        go->Reset();
    }
    void TearDown() override
    {
        for (TestBehaviour* b : behaviours)
            DeleteObjectNow(b);
        DeleteObjectNow(go);
        // Comes last: a behaviour's destructor unlinks its node, which may still sit in a
        // manager's list.
        DestroyBehaviourManagers();
    }

    TestBehaviour* Attach(const std::string& name, bool enabled, int order = 0)
    {
        TestBehaviour* b = static_cast<TestBehaviour*>(Object::AssignNewInstanceID(NewTestBehaviour(name, order)));
        behaviours.push_back(b);
        // Done before the behaviour has a game object, so the change itself causes no join or
        // leave to be counted.
        if (!enabled)
            b->SetEnabled(false);
        go->AddComponentInternal(b);
        return b;
    }

    // Returns the names called in this pass, in call order, and leaves the list empty for the next
    // one.
    Names RunPass()
    {
        GetBehaviourManager().Update();
        return TakeCalls();
    }

    GameObject* go = nullptr;
    std::vector<TestBehaviour*> behaviours;
};
} // namespace

TEST(BehaviourState, UpdateManagerStateJoinsExactlyWhenEnabledAndActive)
{
    CreateBehaviourManagers();
    struct Case
    {
        bool enabled;
        bool addedBefore;
        bool active;
        bool addedAfter;
        int adds;
        int removes;
    };
    // In the third row an enabled, added behaviour is told it is inactive, so it must end up out
    // of the list with no add and one remove.
    const Case cases[] = {
        {true, false, true, true, 1, 0},   {true, true, true, true, 0, 0},    {true, true, false, false, 0, 1},
        {true, false, false, false, 0, 0}, {false, false, true, false, 0, 0}, {false, false, false, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "enabled " << c.enabled << " added " << c.addedBefore << " active "
                                        << c.active);
        TestBehaviour* b = NewTestBehaviour("b");
        b->SetEnabled(c.enabled); // no owner: counts as inactive, joins nothing
        if (c.addedBefore)
            b->UpdateManagerState(true);
        // The setup above may already have joined the manager; only the call under test should
        // count.
        b->adds = 0;
        b->removes = 0;
        b->UpdateManagerState(c.active);
        EXPECT_EQ(b->IsAddedToManager(), c.addedAfter);
        EXPECT_EQ(b->node.IsInList(), c.addedAfter);
        EXPECT_EQ(b->adds, c.adds);
        EXPECT_EQ(b->removes, c.removes);
        DestroyTestBehaviour(b);
    }
    DestroyBehaviourManagers();
}

TEST_F(BehaviourMembership, SetEnabledWithTheCurrentValueCallsNeitherJoinNorLeave)
{
    go->Activate();
    TestBehaviour* b = Attach("b", true);
    ASSERT_EQ(b->adds, 1);
    b->SetEnabled(true);
    EXPECT_EQ(b->adds, 1);
    EXPECT_EQ(b->removes, 0);
    b->SetEnabled(false);
    // The flag is already false here, so the count of leaves must stay at one.
    b->SetEnabled(false);
    EXPECT_EQ(b->adds, 1);
    EXPECT_EQ(b->removes, 1);
}

TEST_F(BehaviourMembership, EnablingOnAnInactiveGameObjectJoinsOnlyWhenItActivates)
{
    TestBehaviour* b = Attach("b", false);
    b->SetEnabled(true);
    EXPECT_TRUE(b->GetEnabled());
    EXPECT_EQ(b->adds, 0) << "joined although the game object is inactive";
    EXPECT_EQ(RunPass(), Names{});

    go->Activate();
    EXPECT_TRUE(b->IsAddedToManager());
    EXPECT_EQ(b->adds, 1);
    EXPECT_EQ(RunPass(), Names{"b"});
}

TEST_F(BehaviourMembership, DeactivatingTheGameObjectLeavesAndReactivatingRejoins)
{
    go->Activate();
    TestBehaviour* enabled = Attach("enabled", true);
    TestBehaviour* disabled = Attach("disabled", false);

    go->Deactivate(kNormalDeactivate);
    EXPECT_FALSE(enabled->IsAddedToManager());
    EXPECT_EQ(enabled->removes, 1);
    EXPECT_EQ(disabled->removes, 0) << "a behaviour that never joined was asked to leave";
    EXPECT_EQ(RunPass(), Names{});

    go->Activate();
    // One join came from Attach on the active object, the other from the reactivation.
    EXPECT_EQ(enabled->adds, 2);
    EXPECT_EQ(disabled->adds, 0);
    EXPECT_EQ(RunPass(), Names{"enabled"});
}

TEST_F(BehaviourMembership, ABehaviourCreatedDuringUpdateGetsItsFirstUpdateNextFrame)
{
    go->Activate();
    TestBehaviour* first = Attach("first", true, 0);
    // Order 10 places the new behaviour after the running one, where the same pass could still
    // reach it. The action runs once, so the second pass creates nothing more.
    first->onCall = [this](TestBehaviour&) { Attach("created", true, 10); };
    EXPECT_EQ(RunPass(), Names{"first"});
    EXPECT_EQ(RunPass(), (Names{"first", "created"}));
}
