/*
 * Tests delayed script invokes, the creation of scriptable objects, and immediate and delayed
 * destruction. Time passes only through RunDelayedCalls, which sets the shared test clock and runs
 * the calls due for a mask. Outcomes are read from the Events log, from object lookups by instance
 * ID, from captured log messages and from counts of queued calls or names. The clock, the log and
 * the object table are shared by all tests in the process, so fixtures reset the first two and
 * tests destroy what they create.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
#include "Runtime/Core/DelayedCall/DelayedDestruction.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptableObjectAndInvokes.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Mono/Tests/ScriptObjectsTestScripts.h"
#include "Runtime/Mono/Tests/ScriptObjectsTestSupport.h"

using namespace ScriptObjectsTests;

namespace
{
using Strings = std::vector<std::string>;
constexpr uint32_t kAfterUpdate = RunAfterUpdate;

class ScriptObjectsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeScriptingForTests();
        Events().clear();
        // An earlier test may have moved the clock far ahead, for example to 1000 in InvokeTest's
        // TearDown. Delays here are written as if time started at 0.
        GetTestClock().time = 0.0;
    }
    // Counts across the whole process, so callers compare a count before and after a step and do
    // not expect a fixed number.
    static int CountMonoBehaviours()
    {
        std::vector<int> ids;
        Object::FindInstanceIDsOfClass(ClassID(MonoBehaviour), &ids, false);
        return int(ids.size());
    }
};

// ---------------------------------------------------------------------------
// Invokes

class InvokeTest : public ScriptObjectsFixture
{
protected:
    void SetUp() override
    {
        ScriptObjectsFixture::SetUp();
        go = &NewGameObject("invoker");
        behaviour = &AddScript(go, &Receiver::StaticClass(), "b");
        // Drops anything logged while the script was being attached.
        Events().clear();
    }
    // A test that destroys the object itself must set go to null, or it would be destroyed twice.
    // The pass at 1000 with every mask bit set lies beyond all delays used here, so each leftover
    // call is taken out and its name copy must go with it.
    void TearDown() override
    {
        if (go != nullptr)
            DestroyObjectWithChecks(go);
        RunDelayedCalls(1000.0, 0xFFFFFFFFu); // drops what is left for the dead behaviour
        EXPECT_EQ(0u, GetQueuedInvokeNameCount()) << "invoke name copies outlived their calls";
    }
    size_t Count(const char* event) const { return size_t(std::count(Events().begin(), Events().end(), event)); }

    GameObject* go = nullptr;
    MonoBehaviour* behaviour = nullptr;
};

// A call is due once the clock reaches its time: nothing at 0.5, one call at exactly 1.0, and no
// second one at 5.0.
TEST_F(InvokeTest, SingleInvokeRunsOnceAfterItsDelay)
{
    InvokeByName(behaviour, "Tick", 1.0f);
    EXPECT_TRUE(IsInvokingByName(behaviour, "Tick"));
    RunDelayedCalls(0.5, kAfterUpdate);
    EXPECT_EQ(0u, Count("b:Tick"));
    RunDelayedCalls(1.0, kAfterUpdate);
    EXPECT_EQ(1u, Count("b:Tick"));
    RunDelayedCalls(5.0, kAfterUpdate);
    EXPECT_EQ(1u, Count("b:Tick")) << "a repeat rate of 0 must call once";
    EXPECT_FALSE(IsInvokingAny(behaviour));
    EXPECT_EQ(0u, GetQueuedInvokeNameCount());
}

TEST_F(InvokeTest, RepeatingInvokeRunsAtItsRateUntilCancelled)
{
    InvokeRepeatingByName(behaviour, "Tick", 1.0f, 0.5f);
    InvokeRepeatingByName(behaviour, "Tock", 1.0f, 0.5f);
    // The first call comes at 1.0 and then one every 0.5, so the passes at 1.0, 1.5 and 2.0 make
    // three. No pass skips a whole period, so the count does not depend on how missed repeats are
    // handled.
    for (double t : {0.5, 1.0, 1.5, 2.0})
        RunDelayedCalls(t, kAfterUpdate);
    EXPECT_EQ(3u, Count("b:Tick"));
    CancelInvokeByName(behaviour, "Tick");
    EXPECT_FALSE(IsInvokingByName(behaviour, "Tick"));
    EXPECT_TRUE(IsInvokingByName(behaviour, "Tock")) << "cancelling one name removed another";
    // Tock runs a fourth time at 2.5 while the cancelled Tick stays at three.
    RunDelayedCalls(2.5, kAfterUpdate);
    EXPECT_EQ(3u, Count("b:Tick"));
    EXPECT_EQ(4u, Count("b:Tock"));
    CancelAllInvokes(behaviour);
    EXPECT_FALSE(IsInvokingAny(behaviour));
    EXPECT_EQ(0u, GetQueuedInvokeNameCount()) << "cancel must free the name copies";
}

TEST_F(InvokeTest, RepeatRateBelowTheLimitRaisesAndKeepsNothing)
{
    struct Case
    {
        float rate;
        bool raises;
    };
    // The limit itself is refused, and so is NaN, for which every ordered comparison is false.
    // Zero is accepted despite lying below the limit, because it means a single call.
    const Case cases[] = {
        {0.000001f, true},
        {-1.0f, true},
        {0.00001f, true}, // must be larger, not equal
        {std::numeric_limits<float>::quiet_NaN(), true},
        {0.00002f, false},
        {0.0f, false},
    };
    for (const Case& c : cases)
    {
        const size_t before = GetQueuedInvokeNameCount();
        if (c.raises)
        {
            try
            {
                InvokeRepeatingByName(behaviour, "Tick", 1.0f, c.rate);
                // Reached only if nothing was thrown; without it an accepted rate would pass
                // unnoticed.
                ADD_FAILURE() << "rate " << c.rate << " accepted";
            }
            catch (const ScriptRuntime::ScriptException& e)
            {
                EXPECT_EQ("Invoke repeat rate has to be larger than 0.00001F)", e.GetException()->GetMessage());
                EXPECT_TRUE(e.GetException()->IsInstanceOf(ScriptRuntime::OrvexException::StaticClass()));
            }
            EXPECT_EQ(before, GetQueuedInvokeNameCount()) << "a refused invoke kept its name copy";
            EXPECT_FALSE(IsInvokingAny(behaviour));
        }
        else
        {
            InvokeRepeatingByName(behaviour, "Tick", 1.0f, c.rate);
            EXPECT_EQ(before + 1, GetQueuedInvokeNameCount());
            // Empties the queue, so the next round starts without a pending invoke.
            CancelAllInvokes(behaviour);
        }
    }
}

TEST_F(InvokeTest, MissingMethodDoesNothingAndDeadBehaviourIsDropped)
{
    InvokeByName(behaviour, "NoSuchMethod", 0.0f);
    RunDelayedCalls(0.0, kAfterUpdate);
    EXPECT_TRUE(Events().empty());
    InvokeRepeatingByName(behaviour, "Tick", 1.0f, 1.0f);
    DestroyObjectWithChecks(go);
    go = nullptr;
    RunDelayedCalls(3.0, kAfterUpdate);
    EXPECT_EQ(0u, Count("b:Tick")) << "an invoke ran on a destroyed behaviour";
}

// The call is already due in both passes, and the clock shows 1.0 each time, so the mask decides.
// The frame start and end passes must leave it queued for the fixed step pass.
TEST_F(InvokeTest, InvokesRunOnlyAtFixedAndUpdatePasses)
{
    InvokeByName(behaviour, "Tick", 0.0f);
    RunDelayedCalls(1.0, RunAtFrameStart | RunAtEndOfFrame);
    EXPECT_EQ(0u, Count("b:Tick"));
    RunDelayedCalls(1.0, RunAfterFixedStep);
    EXPECT_EQ(1u, Count("b:Tick"));
}

// ---------------------------------------------------------------------------
// Scriptable objects

class ScriptableObjectTest : public ScriptObjectsFixture
{
};

// Goes through the three outcomes in order: no script of that name, a script whose class is a
// behaviour, and a proper one. The first step needs Settings to be unregistered as a script asset,
// so the scripts made later must be deleted at the end.
TEST_F(ScriptableObjectTest, CreateByNameNeedsARegisteredScriptableScript)
{
    PreLogCapture log;
    EXPECT_EQ(nullptr, CreateScriptableObjectByName("Settings"));
    EXPECT_TRUE(log.Contains("Instance of Settings couldn't be created because there is no script with that name."));

    MonoScript* behaviourScript = CreateMonoScriptForClass(&Receiver::StaticClass());
    log.Clear();
    EXPECT_EQ(nullptr, CreateScriptableObjectByName("Receiver"));
    EXPECT_TRUE(log.Contains(
        "Instance of Receiver couldn't be created. The the script class needs to derive from ScriptableObject."));

    MonoScript* script = CreateMonoScriptForClass(&Settings::StaticClass());
    log.Clear();
    // Leaves only the events of the creation below, where Awake must come before OnEnable.
    Events().clear();
    ScriptingObjectPtr created = CreateScriptableObjectByName("Settings");
    ASSERT_NE(nullptr, created);
    EXPECT_EQ(0u, log.Count());
    EXPECT_EQ(&Settings::StaticClass(), ScriptingObjectGetClass(created));
    EXPECT_EQ(7, static_cast<Settings*>(created)->volume) << "the script constructor did not run";
    EXPECT_EQ(Strings({"Settings:Awake", "Settings:OnEnable"}), Events());
    // The native side is a MonoBehaviour without a game object, linked to the script asset by
    // instance ID.
    MonoBehaviour* native = dynamic_pptr_cast<MonoBehaviour>(ScriptingObjectGetNativeObject(created));
    ASSERT_NE(nullptr, native);
    EXPECT_EQ(nullptr, native->GetGameObjectPtr());
    EXPECT_EQ(script->GetInstanceID(), native->GetScriptInstanceID());
    EXPECT_EQ(1, native->GetScriptKind());
    DestroyObjectWithChecks(native);
    DeleteObjectNow(script);
    DeleteObjectNow(behaviourScript);
}

TEST_F(ScriptableObjectTest, CreateFromTypeLogsNothingAndLeavesNoOrphan)
{
    PreLogCapture log;
    ScriptingObjectPtr created = CreateScriptableObjectFromType(TypeOf(&Settings::StaticClass()));
    ASSERT_NE(nullptr, created);
    EXPECT_EQ(0u, log.Count());
    EXPECT_NE(0, ScriptingObjectGetInstanceID(created));
    EXPECT_EQ(nullptr, CreateScriptableObjectFromType(nullptr));

    // Taken while the first object is alive, so that object is part of both counts and only a
    // leftover from the refused Plain type could make them differ.
    const int before = CountMonoBehaviours();
    EXPECT_EQ(nullptr, CreateScriptableObjectFromType(TypeOf(&Plain::StaticClass())));
    EXPECT_EQ(before, CountMonoBehaviours()) << "a failed creation left a native object without script behind";
    DestroyObjectWithChecks(ScriptingObjectGetNativeObject(created));
}

// Takes the same path from script code. Volume 7 shows that the script constructor ran, and asking
// for a behaviour class must return an empty reference and leave the number of native objects
// unchanged.
TEST_F(ScriptableObjectTest, ScriptSideCreateInstanceOfAType)
{
    Ref<Settings> made = OrvexEngine::ScriptableObject::CreateInstance<Settings>();
    ASSERT_TRUE(made);
    EXPECT_EQ(7, made->volume);
    EXPECT_NE(nullptr, made->GetNativeObject());
    const int before = CountMonoBehaviours();
    PreLogCapture log;
    EXPECT_FALSE(OrvexEngine::ScriptableObject::CreateInstance<Receiver>())
        << "a behaviour class is no scriptable object";
    EXPECT_TRUE(log.Contains(
        "Instance of Receiver couldn't be created. The the script class needs to derive from ScriptableObject."));
    EXPECT_EQ(before, CountMonoBehaviours()) << "a behaviour without game object was left behind";
    DestroyObjectWithChecks(made->GetNativeObject());
}

TEST_F(ScriptableObjectTest, NewWarnsOnceAndYieldsAWorkingObject)
{
    struct Case
    {
        ScriptingClassPtr klass;
        const char* warning;
    };
    // The warning gives the full name first and the bare class name after "new". Only Tuning,
    // which has a namespace, can show the difference.
    const Case cases[] = {
        {&Settings::StaticClass(),
         "Settings must be instantiated using the ScriptableObject.CreateInstance method instead of new Settings."},
        {&Tuning::StaticClass(),
         "Game.Data.Tuning must be instantiated using the ScriptableObject.CreateInstance method instead of new "
         "Tuning."},
    };
    for (const Case& c : cases)
    {
        PreLogCapture log;
        ScriptRuntime::Ref<ScriptRuntime::Object> made = ScriptRuntime::New(*c.klass);
        ASSERT_TRUE(made);
        EXPECT_FALSE(ScriptRuntime::InvokeDefaultConstructor(made.Get()));
        ASSERT_EQ(1u, log.Count());
        EXPECT_EQ(c.warning, log.Entries()[0].message);
        EXPECT_NE(0u, log.Entries()[0].mode & kScriptingWarning);
        Object* native = ScriptingObjectGetNativeObject(made.Get());
        ASSERT_NE(nullptr, native) << "the object made with new has no native side";
        // Follows the link back from the native object: it must lead to the very instance made by
        // new, not to a second one.
        EXPECT_EQ(FromEngineScriptingObject(native->GetCachedScriptingObject()), made.Get());
        DestroyObjectWithChecks(native);
    }
}

TEST_F(ScriptableObjectTest, DestroyEndsTheNativeSideAndTheScriptSeesNull)
{
    // This reference keeps the script object reachable after its native side is gone, so the last
    // check can read it.
    ScriptingObjectRef held(CreateScriptableObjectFromType(TypeOf(&Settings::StaticClass())));
    ASSERT_TRUE(held);
    const int id = ScriptingObjectGetInstanceID(held.Get());
    MonoBehaviour* native = dynamic_pptr_cast<MonoBehaviour>(FindObjectByInstanceID(id));
    ASSERT_NE(nullptr, native);
    DestroyObjectDelayed(id, 0.0f);
    // The native pointer is still valid here, because destruction waits for the pass. After the
    // pass the object is looked up by ID only.
    EXPECT_FALSE(native->GetEnabled()) << "not switched off before the delayed destruction";
    RunDelayedCalls(0.0, kAfterUpdate);
    EXPECT_EQ(nullptr, FindObjectByInstanceID(id));
    EXPECT_EQ(nullptr, ScriptingObjectGetNativeObject(held.Get())) << "the script object still points at freed memory";
}

// ---------------------------------------------------------------------------
// Destruction

class DestroyTest : public ScriptObjectsFixture
{
};

// Only the component is destroyed, so the game object has to be removed separately at the end. The
// ID is taken first, since b refers to a dead object after the pass.
TEST_F(DestroyTest, DelayZeroDisablesAtOnceAndDestroysAtTheNextPass)
{
    GameObject& go = NewGameObject("holder");
    MonoBehaviour& b = AddScript(&go, &Receiver::StaticClass(), "b");
    const int id = b.GetInstanceID();
    Events().clear();
    DestroyObjectDelayed(id, 0.0f);
    EXPECT_FALSE(b.GetEnabled());
    EXPECT_EQ(Strings({"b:OnDisable"}), Events()) << "disable handling must run before the destruction";
    EXPECT_NE(nullptr, FindObjectByInstanceID(id));
    RunDelayedCalls(0.0, kAfterUpdate);
    EXPECT_EQ(nullptr, FindObjectByInstanceID(id));
    DestroyObjectWithChecks(&go);
}

// Disabling reaches exactly one level down: root and child are switched off at once, the
// grandchild is not. The references are read before the pass, which destroys the root.
TEST_F(DestroyTest, GameObjectDisablesItsOwnAndDirectChildrensBehaviours)
{
    GameObject& root = NewGameObject("root");
    GameObject& child = NewGameObject("child");
    GameObject& grandchild = NewGameObject("grandchild");
    SetParent(child, root);
    SetParent(grandchild, child);
    MonoBehaviour& r = AddScript(&root, &Receiver::StaticClass(), "r");
    MonoBehaviour& c = AddScript(&child, &Receiver::StaticClass(), "c");
    MonoBehaviour& g = AddScript(&grandchild, &Receiver::StaticClass(), "g");
    const int rootID = root.GetInstanceID();
    DestroyObjectDelayed(rootID, 0.0f);
    EXPECT_FALSE(r.GetEnabled());
    EXPECT_FALSE(c.GetEnabled());
    EXPECT_TRUE(g.GetEnabled()) << "grandchildren are left enabled";
    RunDelayedCalls(0.0, kAfterUpdate);
    EXPECT_EQ(nullptr, FindObjectByInstanceID(rootID));
}

// With a delay of 2 the behaviour stays enabled, the object survives the pass at 1.0 and is gone
// at 2.0. Afterwards a stale ID and the ID 0 must both be accepted without effect.
TEST_F(DestroyTest, PositiveDelayWaitsAndLeavesBehaviourEnabled)
{
    GameObject& go = NewGameObject("later");
    MonoBehaviour& b = AddScript(&go, &Receiver::StaticClass(), "b");
    const int id = go.GetInstanceID();
    DestroyObjectDelayed(id, 2.0f);
    EXPECT_TRUE(b.GetEnabled());
    RunDelayedCalls(1.0, kAfterUpdate);
    EXPECT_NE(nullptr, FindObjectByInstanceID(id));
    RunDelayedCalls(2.0, kAfterUpdate);
    EXPECT_EQ(nullptr, FindObjectByInstanceID(id));
    DestroyObjectDelayed(id, 0.0f); // gone: nothing happens
    DestroyObjectDelayed(0, 0.0f);
}

// The script's delayed destroy is the scene renderer's own queued call: the
// particle system and the script share one road, cancelled the same way.
TEST_F(DestroyTest, DelayedDestroyQueuesTheOneDelayedDestructionCall)
{
    GameObject& go = NewGameObject("shared road");
    const int id = go.GetInstanceID();
    DestroyObjectDelayed(id, 2.0f);
    // An exact count of one relies on earlier tests having left the queue empty.
    ASSERT_EQ(1, GetDelayedCallManager().GetQueuedCallCount());
    // Cancels by object ID and callback, so it removes the call only if that very function was
    // queued. The pass at 5.0, well after the delay of 2, then confirms that the object survives.
    GetDelayedCallManager().CancelCalls(id, &DestroyObjectAfterDelay, nullptr, nullptr);
    EXPECT_EQ(0, GetDelayedCallManager().GetQueuedCallCount()) << "the destroy went through another callback";
    RunDelayedCalls(5.0, kAfterUpdate);
    EXPECT_NE(nullptr, FindObjectByInstanceID(id));
    DestroyObjectWithChecks(&go);
}

// None of these steps needs a delayed pass: the effect must show as soon as the call returns. A
// text asset is freed, null is ignored, and a game object is refused with one message and stays
// alive.
TEST_F(DestroyTest, ImmediateDestroyAndUnloadAsset)
{
    GameObject& go = NewGameObject("now");
    const int id = go.GetInstanceID();
    DestroyObjectImmediateFromScript(&go, false);
    EXPECT_EQ(nullptr, FindObjectByInstanceID(id));

    TextAsset& text = *NewObject<TextAsset>();
    const int textID = text.GetInstanceID();
    UnloadAssetFromScript(&text);
    EXPECT_EQ(nullptr, FindObjectByInstanceID(textID));
    UnloadAssetFromScript(nullptr);

    GameObject& scene = NewGameObject("scene");
    // Started after the null call, so the count of one belongs to the refused scene object alone.
    PreLogCapture log;
    UnloadAssetFromScript(&scene);
    EXPECT_EQ(1u, log.Count());
    EXPECT_EQ(&scene, FindObjectByInstanceID(scene.GetInstanceID())) << "a scene object was freed without teardown";
    DestroyObjectWithChecks(&scene);
}
} // namespace
