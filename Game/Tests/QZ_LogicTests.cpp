/*
 * Steps the logic objects' state machine one frame at a time and checks which calls it makes and
 * in what order. Probe classes override the state and activation hooks to write each call into a
 * list, and the tests compare those lists exactly, so an extra, missing or swapped call fails. The
 * tests go from the bare state machine and its pausing to triggers, which follow the bodies inside
 * them, and then to objects opened by a list of triggers. The last one checks ordering by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Base/GameRegistration.h"
#include "Game/LevelObjects/QZ_LogicTriggers.h"
#include "Game/Tests/GameTestWorld.h"

using GameTesting::GameWorld;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

namespace LogicTestsDetail
{
// A logic object that plays a scripted list of next states and records what
// the frame step does to it.
class LogicTestProbe : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(LogicTestProbe, QZ_Logic)
public:
    std::vector<State> script; // UpdateState answers, in order; then Idle
    size_t answered = 0;
    std::vector<std::string> calls;

    // Notes the state it was called in before answering. Once the scripted answers run out it
    // returns the current state, so the probe stays where it is.
    LogicState UpdateState() override
    {
        calls.push_back("UpdateState in " + std::string(LogicStateName(currentState)));
        return answered < script.size() ? script[answered++] : currentState;
    }
    // The call is recorded first and then passed on to the base class, without which the state
    // would never change.
    void ChangeState(LogicState state) override
    {
        calls.push_back(std::string("ChangeState ") + LogicStateName(state));
        QZ_Logic::ChangeState(state);
    }
    // These two hooks only record. Nothing is passed on to the base class.
    void StartUpdating() override { calls.push_back("StartUpdating"); }
    void StopUpdating() override { calls.push_back("StopUpdating"); }
};

// Records the activation hooks of a trigger or an activable object.
template <class Base>
class HookRecorder : public Base
{
public:
    // Holds the hooks in the order they ran. The overrides replace the base hooks and do not call
    // them.
    std::vector<std::string> hooks;
    void OnActivated() override { hooks.push_back("OnActivated"); }
    void OnDisactivated() override { hooks.push_back("OnDisactivated"); }
    void OnUpdateActivated() override { hooks.push_back("OnUpdateActivated"); }
    void OnUpdateDisactivated() override { hooks.push_back("OnUpdateDisactivated"); }
};

class TriggerTestProbe : public HookRecorder<QZ_LogicTrigger>
{
    // The parent named here is QZ_LogicTrigger, although the direct C++ base is the recorder
    // template.
    ORVEX_SCRIPT_OBJECT(TriggerTestProbe, QZ_LogicTrigger)
};

class ActivableTestProbe : public HookRecorder<QZ_LogicActivableByTriggers>
{
    ORVEX_SCRIPT_OBJECT(ActivableTestProbe, QZ_LogicActivableByTriggers)
};
} // namespace LogicTestsDetail
using namespace LogicTestsDetail;

// These stand at global scope and rely on the using-directive above to find the probes.
ORVEX_SCRIPT_CLASS(LogicTestProbe, GameRegistration::kModule, "", "LogicTestProbe") {}
ORVEX_SCRIPT_CLASS(TriggerTestProbe, GameRegistration::kModule, "", "TriggerTestProbe") {}
ORVEX_SCRIPT_CLASS(ActivableTestProbe, GameRegistration::kModule, "", "ActivableTestProbe") {}

namespace LogicTestsDetail
{
class QZ_LogicTest : public ::testing::Test
{
protected:
    GameWorld world;

    // Runs Initialize but leaves Reset to the test, which can then set initialState first.
    template <class T>
    Ref<T> MakeLogic(const std::string& name)
    {
        Ref<T> logic = world.MakeWith<T>(name);
        logic->Initialize();
        return logic;
    }
};
} // namespace LogicTestsDetail
using namespace LogicTestsDetail;

TEST_F(QZ_LogicTest, AChosenStateIsEnteredAtTheStartOfTheNextFrameStep)
{
    Ref<LogicTestProbe> logic = MakeLogic<LogicTestProbe>("probe");
    // Walk is answered twice on purpose. Choosing the state it is already in must not enter it
    // again, so the third frame shows no ChangeState.
    logic->script = {State::Walk, State::Walk, State::Die};
    logic->Reset();
    // Reset enters a state too, and that call must not count towards the first frame.
    logic->calls.clear();

    // Frame 1 chooses Walk but stays Idle; frame 2 enters Walk and sees it; frame 3 picks Die.
    const std::vector<std::vector<std::string>> expected = {
        {"UpdateState in Idle"},
        {"ChangeState Walk", "UpdateState in Walk"},
        {"UpdateState in Walk"},
        {"ChangeState Die", "UpdateState in Die"},
    };
    for (size_t frame = 0; frame < expected.size(); frame++)
    {
        logic->calls.clear();
        logic->UpdateLogic();
        EXPECT_EQ(expected[frame], logic->calls) << "frame " << frame + 1;
    }
}

TEST_F(QZ_LogicTest, PauseStopsTheStateMachineWithOneStopAndUnpauseResumesWithOneStart)
{
    Ref<LogicTestProbe> logic = MakeLogic<LogicTestProbe>("probe");
    logic->Reset();
    struct Step
    {
        const char* action;
        std::vector<std::string> calls;
    };
    // Each row applies its action and then runs one frame step. On resuming, the state is updated
    // before StartUpdating is called, and the row after it shows that the start is not repeated.
    const std::vector<Step> steps = {
        {"", {"UpdateState in Idle"}},                         // running: no start hook on the first frame
        {"pause", {"StopUpdating"}},                           // the first paused step only stops
        {"", {}},                                              // later paused steps do nothing
        {"unpause", {"UpdateState in Idle", "StartUpdating"}}, // runs, then starts once
        {"", {"UpdateState in Idle"}},
    };
    for (size_t i = 0; i < steps.size(); i++)
    {
        // Converted to std::string so that the text is compared and not the pointers. An empty
        // action matches neither branch and just runs a frame.
        if (std::string(steps[i].action) == "pause")
            logic->Pause();
        else if (std::string(steps[i].action) == "unpause")
            logic->Unpause();
        // Cleared after the action, so only calls made by the frame step are compared.
        logic->calls.clear();
        logic->UpdateLogic();
        EXPECT_EQ(steps[i].calls, logic->calls) << "step " << i << " (" << steps[i].action << ")";
    }
}

TEST_F(QZ_LogicTest, ResetEntersTheInitialStateEvenWhenAlreadyThere)
{
    Ref<TriggerTestProbe> trigger = MakeLogic<TriggerTestProbe>("trigger");
    trigger->initialState = State::Disactivated;
    // Puts the trigger in its initial state beforehand. The single OnDisactivated found later can
    // then only come from Reset entering that state again.
    trigger->ChangeState(State::Disactivated);
    trigger->hooks.clear();
    trigger->Pause();
    trigger->Reset();
    EXPECT_EQ(std::vector<std::string>{"OnDisactivated"}, trigger->hooks);
    EXPECT_TRUE(trigger->CanUpdate()) << "pausing a trigger never stops it";
    // The pending state matches the one just entered, so no older choice is left to be carried
    // out.
    EXPECT_EQ(State::Disactivated, trigger->newState);
}

TEST_F(QZ_LogicTest, TriggersFollowTheBodiesInsideAndActivablesFollowAllTheirTriggers)
{
    Ref<TriggerTestProbe> first = MakeLogic<TriggerTestProbe>("first");
    Ref<TriggerTestProbe> second = MakeLogic<TriggerTestProbe>("second");
    for (const Ref<TriggerTestProbe>& trigger : {first, second})
    {
        trigger->initialState = State::Disactivated;
        trigger->Reset();
    }
    Ref<QZ_Physics> body = world.MakeWith<QZ_Physics>("body");
    Ref<QZ_Physics> ghost = world.MakeWith<QZ_Physics>("ghost");
    // A body that is not allowed to activate triggers, used to show that entering is not enough.
    ghost->canActivateTriggers = false;

    first->PhysicsTriggerEnter(ghost);
    EXPECT_FALSE(first->IsActivated()) << "a body that may not activate triggers was listed";
    first->PhysicsTriggerEnter(body);
    first->PhysicsTriggerStay(body);
    EXPECT_EQ(1, first->GetObjectsInsideTrigger()->Count()) << "the stay notice listed the body twice";
    first->UpdateLogic(); // chooses Activated
    first->UpdateLogic(); // enters it, then updates in it
    // The first hook comes from Reset and the other two from the second frame step. The step that
    // chose Activated ran no update hook at all.
    EXPECT_EQ((std::vector<std::string>{"OnDisactivated", "OnActivated", "OnUpdateActivated"}), first->hooks);
    first->PhysicsTriggerExit(body);
    // A second exit for a body no longer listed must change nothing.
    first->PhysicsTriggerExit(body);
    EXPECT_FALSE(first->IsActivated());

    struct Case
    {
        const char* name;
        std::vector<Ref<QZ_LogicTrigger>> triggers;
        bool bodyInSecond;
        std::vector<std::string> hooks; // over three frame steps after a reset
    };
    // When the door opens, its hooks trace as follows: Reset gives OnDisactivated, step one
    // OnUpdateDisactivated, step two only chooses Activated, and step three gives OnActivated and
    // OnUpdateActivated. An empty list counts as all activated. The last row stays shut because
    // first has no body left in it.
    const std::vector<Case> cases = {
        // `open` starts false: the first step sees it false and refreshes it.
        {"empty list", {}, false, {"OnDisactivated", "OnUpdateDisactivated", "OnActivated", "OnUpdateActivated"}},
        {"all activated",
         {Ref<QZ_LogicTrigger>(second)},
         true,
         {"OnDisactivated", "OnUpdateDisactivated", "OnActivated", "OnUpdateActivated"}},
        {"one not activated",
         {Ref<QZ_LogicTrigger>(second), Ref<QZ_LogicTrigger>(first)},
         true,
         {"OnDisactivated", "OnUpdateDisactivated", "OnUpdateDisactivated", "OnUpdateDisactivated"}},
    };
    for (const Case& c : cases)
    {
        Ref<ActivableTestProbe> door = MakeLogic<ActivableTestProbe>(std::string("door ") + c.name);
        door->triggers = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_LogicTrigger>>>();
        for (const Ref<QZ_LogicTrigger>& trigger : c.triggers)
            door->triggers->Add(trigger);
        // The trigger is shared by the cases, so its list is emptied and the case's flag alone
        // decides. The loop never steps this trigger, so the door opens from the bodies listed in
        // it and not from its state.
        second->objectsThatActivatedTrigger->Clear();
        if (c.bodyInSecond)
            second->PhysicsTriggerEnter(body);
        door->initialState = State::Idle; // the reset makes it Disactivated whatever the level says
        door->Reset();
        for (int frame = 0; frame < 3; frame++)
            door->UpdateLogic();
        EXPECT_EQ(c.hooks, door->hooks) << c.name;
    }
}

TEST_F(QZ_LogicTest, ANullTriggerInTheListFailsWithTheNullReference)
{
    Ref<ActivableTestProbe> door = MakeLogic<ActivableTestProbe>("door");
    door->triggers = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_LogicTrigger>>>();
    // A null entry is not skipped as if it were missing. Checking the openers reaches it and
    // throws.
    door->triggers->Add(nullptr);
    EXPECT_THROW(door->CheckOpeners(), ScriptRuntime::ScriptException);
}

TEST_F(QZ_LogicTest, CompareToIsOrdinalByNameAndRefusesOtherObjects)
{
    Ref<QZ_Logic> upper = MakeLogic<QZ_Logic>("Zebra");
    Ref<QZ_Logic> lower = MakeLogic<QZ_Logic>("apple");
    Ref<QZ_Logic> twin = MakeLogic<QZ_Logic>("Zebra");
    // 'Z' is 90 and 'a' is 97, so Zebra sorts before apple. A dictionary order would put them the
    // other way round.
    EXPECT_LT(upper->CompareTo(lower), 0) << "ordinal order puts capitals first, whatever the locale";
    EXPECT_GT(lower->CompareTo(upper), 0);
    // Two different objects with the same name compare as equal, so 0 does not mean they are the
    // same object.
    EXPECT_EQ(0, upper->CompareTo(twin));
    EXPECT_THROW(upper->CompareTo(nullptr), ScriptRuntime::ScriptException);
    // A string is refused even though its text equals the name: only another logic object can be
    // compared.
    EXPECT_THROW(upper->CompareTo(ScriptRuntime::String::FromUtf8("Zebra")), ScriptRuntime::ScriptException);
}
