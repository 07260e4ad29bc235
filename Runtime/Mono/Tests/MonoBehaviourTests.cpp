#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Behaviour/BehaviourManager.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Mono/Tests/BehaviourTestSupport.h"
#include "ScriptAPI/MonoBehaviour.h"

using namespace BehaviourTesting;
using ScriptRuntime::Enumerator;
using Names = std::vector<std::string>;

namespace LifecycleTests
{
class BehLifecycle : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehLifecycle, OrvexEngine::MonoBehaviour)
public:
    void Awake() { Record("Awake"); }
    void OnEnable() { Record("OnEnable"); }
    void Start() { Record("Start"); }
    void Update() { Record("Update"); }
    void LateUpdate() { Record("LateUpdate"); }
    void OnDisable() { Record("OnDisable"); }
    void OnDestroy() { Record("OnDestroy"); }
};

class BehThrowingAwake : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehThrowingAwake, OrvexEngine::MonoBehaviour)
public:
    void Awake()
    {
        Record("Awake");
        ScriptRuntime::RaiseArgumentException("awake fails");
    }
    void OnEnable() { Record("OnEnable"); }
    void Update() { Record("Update"); }
};

class BehMainAndStart : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehMainAndStart, OrvexEngine::MonoBehaviour)
public:
    void Start() { Record("Start"); }
    void Main() { Record("Main"); }
    void Update() { Record("Update"); }
};

// Destroys its own game object again from OnDestroy.
class BehDestroyAgain : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehDestroyAgain, OrvexEngine::MonoBehaviour)
public:
    void OnDestroy()
    {
        Record("OnDestroy");
        DestroyObjectWithChecks(GetNativeObject());
    }
};

class BehTicker : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehTicker, OrvexEngine::MonoBehaviour)
public:
    void Start() { StartCoroutine(Tick()); }
    Enumerator Tick()
    {
        for (;;)
        {
            Record("tick");
            co_yield nullptr;
        }
    }
};

// Its Update throws; the behaviour after it still runs.
class BehFaultyUpdate : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehFaultyUpdate, OrvexEngine::MonoBehaviour)
public:
    void Update()
    {
        Record("Faulty.Update");
        ScriptRuntime::RaiseArgumentException("update fails");
    }
};
} // namespace LifecycleTests

using namespace LifecycleTests;

ORVEX_SCRIPT_CLASS(BehLifecycle, "Assembly-CSharp.dll", "", "BehLifecycle")
{
    c.Method("Awake", &BehLifecycle::Awake);
    c.Method("OnEnable", &BehLifecycle::OnEnable);
    c.Method("Start", &BehLifecycle::Start);
    c.Method("Update", &BehLifecycle::Update);
    c.Method("LateUpdate", &BehLifecycle::LateUpdate);
    c.Method("OnDisable", &BehLifecycle::OnDisable);
    c.Method("OnDestroy", &BehLifecycle::OnDestroy);
}
ORVEX_SCRIPT_CLASS(BehThrowingAwake, "Assembly-CSharp.dll", "", "BehThrowingAwake")
{
    c.Method("Awake", &BehThrowingAwake::Awake);
    c.Method("OnEnable", &BehThrowingAwake::OnEnable);
    c.Method("Update", &BehThrowingAwake::Update);
}
ORVEX_SCRIPT_CLASS(BehMainAndStart, "Assembly-CSharp.dll", "", "BehMainAndStart")
{
    c.Method("Start", &BehMainAndStart::Start);
    c.Method("Main", &BehMainAndStart::Main);
    c.Method("Update", &BehMainAndStart::Update);
}
ORVEX_SCRIPT_CLASS(BehDestroyAgain, "Assembly-CSharp.dll", "", "BehDestroyAgain")
{
    c.Method("OnDestroy", &BehDestroyAgain::OnDestroy);
}
ORVEX_SCRIPT_CLASS(BehTicker, "Assembly-CSharp.dll", "", "BehTicker")
{
    c.Method("Start", &BehTicker::Start);
    c.Method("Tick", &BehTicker::Tick);
}
ORVEX_SCRIPT_CLASS(BehFaultyUpdate, "Assembly-CSharp.dll", "", "BehFaultyUpdate")
{
    c.Method("Update", &BehFaultyUpdate::Update);
}

using MonoBehaviourLifecycle = BehaviourTest;

TEST_F(MonoBehaviourLifecycle, AwakeOnEnableAndStartPrecedeTheFirstUpdate)
{
    Spawn(BehLifecycle::StaticClass());
    EXPECT_EQ((Names{"Awake", "OnEnable"}), TakeCalls());
    driver.RunFrame();
    EXPECT_EQ((Names{"Start", "Update", "LateUpdate"}), TakeCalls());
    driver.RunFrame();
    EXPECT_EQ((Names{"Update", "LateUpdate"}), TakeCalls());
}

TEST_F(MonoBehaviourLifecycle, StartRunsInlineWhenTheUpdatePassComesFirst)
{
    Spawn(BehLifecycle::StaticClass());
    TakeCalls();
    // No delayed-call pass before the Update pass.
    GetBehaviourManager().Update();
    EXPECT_EQ((Names{"Start", "Update"}), TakeCalls());
    driver.RunFrame();
    EXPECT_EQ((Names{"Update", "LateUpdate"}), TakeCalls()) << "Start ran twice";
}

TEST_F(MonoBehaviourLifecycle, DisabledBehaviourIsAwakenedButNotEnabledUntilSwitchedOn)
{
    MonoBehaviour& behaviour = Spawn(BehLifecycle::StaticClass(), {.enabled = false});
    EXPECT_EQ((Names{"Awake"}), TakeCalls());
    driver.RunFrame();
    EXPECT_TRUE(TakeCalls().empty()) << "a disabled behaviour got Start or an update";

    behaviour.SetEnabled(true);
    EXPECT_EQ((Names{"OnEnable"}), TakeCalls());
    driver.RunFrame();
    EXPECT_EQ((Names{"Start", "Update", "LateUpdate"}), TakeCalls());
}

TEST_F(MonoBehaviourLifecycle, DisabledBeforeTheFirstFrameGetsStartOnlyAfterReEnabling)
{
    MonoBehaviour& behaviour = Spawn(BehLifecycle::StaticClass());
    behaviour.SetEnabled(false);
    EXPECT_EQ((Names{"Awake", "OnEnable", "OnDisable"}), TakeCalls());
    driver.RunFrame();
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_FALSE(behaviour.GetStartCalled());

    behaviour.SetEnabled(true);
    driver.RunFrame();
    EXPECT_EQ((Names{"OnEnable", "Start", "Update", "LateUpdate"}), TakeCalls());
}

TEST_F(MonoBehaviourLifecycle, AwakeThatThrowsLeavesTheBehaviourDisabled)
{
    MonoBehaviour& behaviour = Spawn(BehThrowingAwake::StaticClass());
    EXPECT_FALSE(behaviour.GetEnabled());
    driver.RunFrame();
    EXPECT_EQ((Names{"Awake"}), TakeCalls()) << "OnEnable or Update after a failed Awake";
    ASSERT_EQ(1u, LoggedExceptions().size());
    EXPECT_EQ(0x20104u, LoggedExceptions()[0].mode);
    EXPECT_EQ(behaviour.GetInstanceID(), LoggedExceptions()[0].instanceID);
}

TEST_F(MonoBehaviourLifecycle, MainRunsBeforeStart)
{
    Spawn(BehMainAndStart::StaticClass());
    driver.RunFrame();
    EXPECT_EQ((Names{"Main", "Start", "Update"}), TakeCalls());
}

TEST_F(MonoBehaviourLifecycle, DestroyDisablesThenDestroys)
{
    MonoBehaviour& behaviour = Spawn(BehLifecycle::StaticClass());
    driver.RunFrame();
    TakeCalls();
    DestroyObjectWithChecks(&behaviour);
    EXPECT_EQ((Names{"OnDisable", "OnDestroy"}), TakeCalls());
    driver.RunFrame();
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(MonoBehaviourLifecycle, DestroyFromOwnOnDestroyIsReportedOnce)
{
    MonoBehaviour& behaviour = Spawn(BehDestroyAgain::StaticClass());
    PreLogCapture capture;
    DestroyObjectWithChecks(&behaviour);
    EXPECT_EQ((Names{"OnDestroy"}), TakeCalls());
    int reports = 0;
    for (const CapturedLog& entry : capture.Entries())
        if (entry.message.find("DestroyImmediate should not be called on the same game object") == 0)
            ++reports;
    EXPECT_EQ(1, reports);
}

TEST_F(MonoBehaviourLifecycle, DeactivatingTheGameObjectStopsCoroutinesButDisablingDoesNot)
{
    MonoBehaviour& disabled = Spawn(BehTicker::StaticClass());
    driver.RunFrame();
    disabled.SetEnabled(false);
    TakeCalls();
    driver.RunFrame();
    EXPECT_EQ((Names{"tick"}), TakeCalls()) << "disabling stopped the coroutine";
    EXPECT_EQ(1, disabled.GetCoroutineCount());

    disabled.GetGameObject().SetActive(false);
    EXPECT_EQ(0, disabled.GetCoroutineCount());
    driver.RunFrame();
    EXPECT_TRUE(TakeCalls().empty()) << "a coroutine of an inactive game object ran";
}

TEST_F(MonoBehaviourLifecycle, ExceptionInOneBehaviourDoesNotStopTheOthers)
{
    MonoBehaviour& faulty = Spawn(BehFaultyUpdate::StaticClass());
    Spawn(BehLifecycle::StaticClass());
    TakeCalls();
    driver.RunFrame();
    driver.RunFrame();
    EXPECT_EQ((Names{"Start", "Faulty.Update", "Update", "LateUpdate", "Faulty.Update", "Update", "LateUpdate"}),
              TakeCalls());
    ASSERT_EQ(2u, LoggedExceptions().size());
    EXPECT_EQ(faulty.GetInstanceID(), LoggedExceptions()[1].instanceID);
}

TEST_F(MonoBehaviourLifecycle, BehaviourWithoutScriptInstanceIsNeverCalled)
{
    GameObject& go = CreateGameObject("NoScript", "Transform", nullptr);
    spawned.emplace_back(&go);
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
        Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
    PreLogCapture capture;
    behaviour->SetScriptClass(nullptr);
    EXPECT_TRUE(capture.Contains("The referenced script on this Behaviour is missing!"));
    go.AddComponentInternal(behaviour);
    EXPECT_EQ(nullptr, behaviour->GetInstance());
    driver.RunFrame();
    EXPECT_TRUE(TakeCalls().empty());
}

// The script side of behaviours: what scripts call on themselves.
TEST_F(MonoBehaviourLifecycle, ScriptSideSeesEnabledFlagOwnerAndDestruction)
{
    MonoBehaviour& behaviour = Spawn(BehLifecycle::StaticClass());
    ScriptRuntime::Ref<BehLifecycle> script(&ScriptOf<BehLifecycle>(behaviour));
    TakeCalls();

    EXPECT_TRUE(script->get_enabled());
    script->set_enabled(false);
    EXPECT_FALSE(behaviour.GetEnabled());
    EXPECT_EQ((Names{"OnDisable"}), TakeCalls());
    script->set_enabled(true);
    EXPECT_TRUE(script->get_isActiveAndEnabled());

    ScriptRuntime::Ref<OrvexEngine::GameObject> owner = script->get_gameObject();
    ASSERT_TRUE(owner);
    EXPECT_EQ(behaviour.GetGameObjectInstanceID(), owner->GetInstanceID());
    EXPECT_EQ("Spawned", ScriptRuntime::ToUtf8(script->get_name()));

    EXPECT_TRUE(OrvexEngine::Object::op_Implicit(script));
    OrvexEngine::Object::DestroyImmediate(script, false);
    EXPECT_FALSE(OrvexEngine::Object::op_Implicit(script)) << "a destroyed behaviour still tests true";
    EXPECT_TRUE(OrvexEngine::Object::op_Equality(script, nullptr));
    try
    {
        script->get_enabled();
        ADD_FAILURE() << "no exception for a destroyed behaviour";
    }
    catch (const ScriptRuntime::ScriptException& e)
    {
        EXPECT_TRUE(e.GetException()->IsInstanceOf(ScriptRuntime::NullReferenceException::StaticClass()));
    }
}
