#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "Runtime/Core/Behaviour/Tests/TestBehaviour.h"

using namespace BehaviourTesting;

namespace
{
typedef std::vector<std::string> Names;

// These behaviours have no game object; UpdateManagerState(true) stands for an
// enabled behaviour on an active one.
class BehaviourPasses : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateBehaviourManagers();
        TakeCalls();
    }
    void TearDown() override
    {
        for (TestBehaviour* b : owned)
            DestroyTestBehaviour(b);
        DestroyBehaviourManagers();
    }

    TestBehaviour* Make(const std::string& name, int order = 0, Pass pass = Pass::Update)
    {
        TestBehaviour* b = NewTestBehaviour(name, order, pass);
        owned.push_back(b);
        return b;
    }
    TestBehaviour* MakeJoined(const std::string& name, int order = 0, Pass pass = Pass::Update)
    {
        TestBehaviour* b = Make(name, order, pass);
        b->UpdateManagerState(true);
        return b;
    }
    static void Enable(TestBehaviour& b)
    {
        b.SetEnabled(true);
        b.UpdateManagerState(true);
    }
    void Forget(TestBehaviour* b) { owned.erase(std::find(owned.begin(), owned.end(), b)); }

    Names RunPass()
    {
        GetBehaviourManager().Update();
        return TakeCalls();
    }

    std::vector<TestBehaviour*> owned;
};
} // namespace

TEST_F(BehaviourPasses, LowerExecutionOrdersFirstThenOrderOfJoining)
{
    MakeJoined("a", 0);
    MakeJoined("early", -1);
    MakeJoined("b", 0);
    MakeJoined("late", 5);
    MakeJoined("earlier", -100);
    EXPECT_EQ(RunPass(), (Names{"earlier", "early", "a", "b", "late"}));
    EXPECT_EQ(RunPass(), (Names{"earlier", "early", "a", "b", "late"}));
}

TEST_F(BehaviourPasses, DisablingDuringAPassOnlyStopsBehavioursNotYetCalled)
{
    struct Case
    {
        const char* name;
        int actor;
        int disabled;
        Names thisPass;
        Names nextPass;
    };
    const Case cases[] = {
        {"a later one", 0, 2, {"a", "b"}, {"a", "b"}},
        {"an earlier one", 1, 0, {"a", "b", "c"}, {"b", "c"}},
        {"itself", 1, 1, {"a", "b", "c"}, {"a", "c"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestBehaviour* bs[] = {MakeJoined("a"), MakeJoined("b"), MakeJoined("c")};
        TestBehaviour* disabled = bs[c.disabled];
        bs[c.actor]->onCall = [disabled](TestBehaviour&) { disabled->SetEnabled(false); };
        EXPECT_EQ(RunPass(), c.thisPass);
        EXPECT_EQ(RunPass(), c.nextPass);
        EXPECT_FALSE(disabled->IsAddedToManager());
        for (TestBehaviour* b : bs)
        {
            b->SetEnabled(false);
            Forget(b);
            DestroyTestBehaviour(b);
        }
    }
}

// The pass walks its lists in place: whatever a call unlinks (the next one,
// the last one, a run of them up to the end) must neither be called nor stop
// the walk short of the rest.
TEST_F(BehaviourPasses, UnlinkingFromInsideACallNeverSkipsOrRepeatsTheRest)
{
    struct Case
    {
        const char* name;
        int actor;
        std::vector<int> disabled;
        bool reEnable;
        Names thisPass;
        Names nextPass;
    };
    const Case cases[] = {
        {"the next and the last", 1, {2, 3}, false, {"a", "b"}, {"a", "b"}},
        {"every later one", 0, {1, 2, 3}, false, {"a"}, {"a"}},
        {"the last, then back", 0, {3}, true, {"a", "b", "c"}, {"a", "b", "c", "d"}},
        {"the last itself, then back", 3, {3}, true, {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
        {"the next and the one after, then back", 0, {1, 2}, true, {"a", "d"}, {"a", "d", "b", "c"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestBehaviour* bs[] = {MakeJoined("a"), MakeJoined("b"), MakeJoined("c"), MakeJoined("d")};
        std::vector<TestBehaviour*> disabled;
        for (int index : c.disabled)
            disabled.push_back(bs[index]);
        const bool reEnable = c.reEnable;
        bs[c.actor]->onCall = [disabled, reEnable](TestBehaviour&)
        {
            for (TestBehaviour* b : disabled)
                b->SetEnabled(false);
            if (reEnable)
                for (TestBehaviour* b : disabled)
                    Enable(*b);
        };
        EXPECT_EQ(RunPass(), c.thisPass);
        EXPECT_EQ(RunPass(), c.nextPass);
        for (TestBehaviour* b : bs)
        {
            b->SetEnabled(false);
            Forget(b);
            DestroyTestBehaviour(b);
        }
    }
}

TEST_F(BehaviourPasses, ABehaviourDestroyedBeforeItsTurnIsNotCalled)
{
    MakeJoined("a")->onCall = [this](TestBehaviour&)
    {
        TestBehaviour* victim = owned[2];
        Forget(victim);
        DestroyTestBehaviour(victim);
    };
    MakeJoined("b")->onCall = [this](TestBehaviour& self)
    {
        Forget(&self);
        DestroyTestBehaviour(&self);
    };
    MakeJoined("c");
    MakeJoined("d");
    EXPECT_EQ(RunPass(), (Names{"a", "b", "d"}));
    EXPECT_EQ(RunPass(), (Names{"a", "d"}));
}

TEST_F(BehaviourPasses, BehavioursJoiningDuringAPassWaitForTheNextOne)
{
    MakeJoined("a")->onCall = [this](TestBehaviour&)
    {
        MakeJoined("new first", -5);
        MakeJoined("new same order", 0);
        MakeJoined("new later", 10);
    };
    MakeJoined("b");
    EXPECT_EQ(RunPass(), (Names{"a", "b"}));
    EXPECT_EQ(RunPass(), (Names{"new first", "a", "b", "new same order", "new later"}));
}

TEST_F(BehaviourPasses, ReEnabledDuringAPassRunsLastInItsOrderFromTheNextPass)
{
    TestBehaviour* a = MakeJoined("a");
    TestBehaviour* b = MakeJoined("b");
    MakeJoined("c");
    MakeJoined("other order", 1);
    a->onCall = [b](TestBehaviour&)
    {
        b->SetEnabled(false);
        Enable(*b);
    };
    EXPECT_EQ(RunPass(), (Names{"a", "c", "other order"}));
    EXPECT_EQ(RunPass(), (Names{"a", "c", "b", "other order"}));
    EXPECT_EQ(b->adds, 2);
    EXPECT_EQ(b->removes, 1);
}

TEST_F(BehaviourPasses, EmptyManagersAndEmptiedOrdersRunWithoutEffect)
{
    EXPECT_EQ(RunPass(), Names{});
    TestBehaviour* only = MakeJoined("only", 3);
    only->SetEnabled(false);
    EXPECT_EQ(RunPass(), Names{});
    GetFixedBehaviourManager().Update();
    GetLateBehaviourManager().Update();
    GetUpdateManager().Update();
    EXPECT_EQ(TakeCalls(), Names{});
}

TEST_F(BehaviourPasses, APassLeftByAnExceptionKeepsEveryBehaviourInOrder)
{
    MakeJoined("a");
    MakeJoined("b")->onCall = [](TestBehaviour&) { throw std::runtime_error("engine failure"); };
    MakeJoined("c");
    EXPECT_THROW(GetBehaviourManager().Update(), std::runtime_error);
    EXPECT_EQ(TakeCalls(), (Names{"a", "b"}));
    EXPECT_EQ(RunPass(), (Names{"a", "b", "c"}));
}

TEST_F(BehaviourPasses, EachManagerCallsItsOwnOperationOnItsOwnBehaviours)
{
    struct Case
    {
        enum Pass pass;
        BaseBehaviourManager& (*manager)();
        const char* expected;
    };
    const Case cases[] = {
        {Pass::Update, []() -> BaseBehaviourManager& { return GetBehaviourManager(); }, "Update u"},
        {Pass::FixedUpdate, []() -> BaseBehaviourManager& { return GetFixedBehaviourManager(); }, "FixedUpdate f"},
        {Pass::LateUpdate, []() -> BaseBehaviourManager& { return GetLateBehaviourManager(); }, "LateUpdate l"},
        {Pass::UpdateManagerPass, []() -> BaseBehaviourManager& { return GetUpdateManager(); }, "Update m"},
    };
    const char* names[] = {"u", "f", "l", "m"};
    for (size_t i = 0; i < 4; i++)
        MakeJoined(names[i], 0, cases[i].pass)->operationPrefix = true;
    for (const Case& c : cases)
    {
        c.manager().Update();
        EXPECT_EQ(TakeCalls(), Names{c.expected});
    }
}

TEST_F(BehaviourPasses, DestroyingAManagerLeavesItsBehavioursSafelyUnlinked)
{
    TestBehaviour* a = MakeJoined("a");
    DestroyBehaviourManagers();
    EXPECT_FALSE(a->node.IsInList());
    CreateBehaviourManagers();
    a->SetEnabled(false); // unlinking again must not touch freed lists
    EXPECT_EQ(RunPass(), Names{});
}

// Holes left by leaving behaviours are squeezed out between passes, which
// moves entries; whoever leaves afterwards must empty its own entry. Each step
// toggles behaviours ("-b" disables b, "+b" enables it again), then runs a
// pass and names the calls it expects.
TEST_F(BehaviourPasses, OrderHoldsThroughChurnAndSqueezedHoles)
{
    struct Step
    {
        std::vector<std::string> toggles;
        Names expected;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    std::vector<std::string> churn;
    for (int i = 0; i < 40; ++i)
        churn.insert(churn.end(), {"-b", "+b", "-c", "+c"});
    const Case cases[] = {
        {"half leave, then one of the moved ones",
         {{{"-b", "-d", "-f", "-h"}, {"a", "c", "e", "g"}}, {{"-e"}, {"a", "c", "g"}}, {{"+e"}, {"a", "c", "g", "e"}}}},
        {"the first leaves, then the new first",
         {{{"-a"}, {"b", "c", "d", "e", "f", "g", "h"}},
          {{"-b", "-c"}, {"d", "e", "f", "g", "h"}},
          {{"-d"}, {"e", "f", "g", "h"}}}},
        {"rejoining over and over between passes",
         {{churn, {"a", "d", "e", "f", "g", "h", "b", "c"}}, {{"-c"}, {"a", "d", "e", "f", "g", "h", "b"}}}},
        {"everyone leaves and comes back in another order",
         {{{"-a", "-b", "-c", "-d", "-e", "-f", "-g", "-h", "+h", "+c", "+a"}, {"h", "c", "a"}},
          {{"-c", "+b"}, {"h", "a", "b"}}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::map<std::string, TestBehaviour*> byName;
        for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h"})
            byName[name] = MakeJoined(name);
        int stepIndex = 0;
        for (const Step& step : c.steps)
        {
            SCOPED_TRACE(stepIndex++);
            for (const std::string& toggle : step.toggles)
            {
                TestBehaviour& b = *byName.at(toggle.substr(1));
                if (toggle[0] == '-')
                    b.SetEnabled(false);
                else
                    Enable(b);
            }
            EXPECT_EQ(RunPass(), step.expected);
        }
        for (auto& [name, b] : byName)
        {
            Forget(b);
            DestroyTestBehaviour(b);
        }
    }
}

namespace
{
void RecordDirectCall(void* object, const void* label)
{
    Calls().push_back(std::string(static_cast<const char*>(label)) + " " + static_cast<TestBehaviour*>(object)->name);
}
} // namespace

// A node's direct call replaces its owner's operation from the moment it is
// set or cleared, also in the middle of a pass, and stays with the node when
// it leaves and joins again.
TEST_F(BehaviourPasses, DirectCallsStandInForTheOperationWhereverTheNodeGoes)
{
    TestBehaviour* a = MakeJoined("a");
    TestBehaviour* b = MakeJoined("b");
    MakeJoined("c");
    b->node.SetDirectCall(BehaviourDirectCall{&RunEachDirect<&RecordDirectCall>, b, "direct"});
    EXPECT_EQ(RunPass(), (Names{"a", "direct b", "c"}));

    a->onCall = [b](TestBehaviour&) { b->node.SetDirectCall(BehaviourDirectCall{}); };
    EXPECT_EQ(RunPass(), (Names{"a", "b", "c"})) << "cleared during the pass, before b's turn";

    a->onCall = [b](TestBehaviour&) {
        b->node.SetDirectCall(BehaviourDirectCall{&RunEachDirect<&RecordDirectCall>, b, "again"});
    };
    EXPECT_EQ(RunPass(), (Names{"a", "again b", "c"})) << "set during the pass, before b's turn";

    b->SetEnabled(false);
    Enable(*b);
    EXPECT_EQ(RunPass(), (Names{"a", "c", "again b"}));
    b->SetEnabled(false);
    EXPECT_EQ(RunPass(), (Names{"a", "c"}));
}

namespace
{
// Direct calls that, like the owner's operation, run the behaviour's hook.
template <char kRun>
void HookedDirectCall(void* object, const void*)
{
    auto* b = static_cast<TestBehaviour*>(object);
    Calls().push_back(std::string(1, kRun) + " " + b->name);
    if (b->onCall)
    {
        std::function<void(TestBehaviour&)> action;
        action.swap(b->onCall);
        action(*b);
    }
}

BehaviourDirectCall HookedRun(char run, TestBehaviour* b)
{
    return BehaviourDirectCall{
        run == 'A' ? &RunEachDirect<&HookedDirectCall<'A'>> : &RunEachDirect<&HookedDirectCall<'B'>>, b, nullptr};
}
} // namespace

// A run of direct calls reads each entry afresh: behaviours that an earlier
// call of the run took out are skipped, and one whose direct call changed is
// left to its own run.
TEST_F(BehaviourPasses, DirectRunsSeeChangesMadeByTheirOwnCalls)
{
    TestBehaviour* a = MakeJoined("a");
    TestBehaviour* b = MakeJoined("b");
    TestBehaviour* c = MakeJoined("c");
    TestBehaviour* d = MakeJoined("d");
    for (TestBehaviour* each : {a, b, c, d})
        each->node.SetDirectCall(HookedRun('A', each));
    EXPECT_EQ(RunPass(), (Names{"A a", "A b", "A c", "A d"}));

    a->onCall = [b, c](TestBehaviour&)
    {
        b->SetEnabled(false);
        c->node.SetDirectCall(HookedRun('B', c));
    };
    EXPECT_EQ(RunPass(), (Names{"A a", "B c", "A d"}));

    c->onCall = [d](TestBehaviour&) { d->node.SetDirectCall(BehaviourDirectCall{}); };
    EXPECT_EQ(RunPass(), (Names{"A a", "B c", "d"})) << "cleared by the previous call";
}
