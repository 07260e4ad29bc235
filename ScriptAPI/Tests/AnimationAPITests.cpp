#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClock.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "ScriptAPI/Animation.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

namespace AnimationAPITestsCpp
{

namespace SR = ScriptRuntime;
using OrvexEngine::PlayMode;
using ScriptAnimation = OrvexEngine::Animation;
using ScriptAnimationCurve = OrvexEngine::AnimationCurve;
using ScriptAnimationEvent = OrvexEngine::AnimationEvent;
using ScriptAnimationState = OrvexEngine::AnimationState;
using ScriptAnimator = OrvexEngine::Animator;

namespace AnimationAPITesting
{
// A door's script: opens by its clip, can be told to run back.
class DoorScript : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(DoorScript, OrvexEngine::MonoBehaviour)
public:
    SR::Ref<ScriptAnimation> Door() { return GetComponent<ScriptAnimation>(); }
    void Open() { Door()->Play(SR::String::FromUtf8("Open")); }
    void Close()
    {
        SR::Ref<ScriptAnimationState> state = Door()->get_Item(SR::String::FromUtf8("Open"));
        state->set_speed(-1.0f);
        state->set_time(1.0f);
        Door()->Play(SR::String::FromUtf8("Open"));
    }
    // What an event handler keeps past its call.
    void Keep(SR::Ref<ScriptAnimationEvent> event) { kept = event; }

    SR::Ref<ScriptAnimationEvent> kept;
};
} // namespace AnimationAPITesting

ORVEX_SCRIPT_CLASS(AnimationAPITesting::DoorScript, "Assembly-CSharp.dll", "", "ScriptAPIDoorScript")
{
    c.Field("kept", &AnimationAPITesting::DoorScript::kept);
    c.Method<&AnimationAPITesting::DoorScript::Keep>("Keep");
}

namespace
{
std::string AnimationAPITestsScriptExceptionOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const SR::ScriptException& e)
    {
        return e.GetException()->GetClass().GetFullName() + ": " + e.GetException()->GetMessage();
    }
    return "no exception";
}

class AnimationAPITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptAPITesting::InitializeModuleClassesForScriptAPI();
        m_PreviousClock = GetAnimationClock();
        SetAnimationClock(&m_Clock);
    }
    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (::Object* object = FindObjectByInstanceID(*it))
                DestroyObjectWithChecks(object);
        SetAnimationClock(m_PreviousClock);
    }
    ::Object& Track(::Object& object)
    {
        m_Objects.push_back(object.GetInstanceID());
        return object;
    }
    // A clip moving x from 0 to 2 over one second.
    ::AnimationClip& OpenClip(const char* name = "Open")
    {
        auto& clip = static_cast<::AnimationClip&>(
            Track(*::Object::CreateObjectOfClass(ClassID(AnimationClip), 0, kMemBaseObject, kCreateObjectDefault)));
        clip.SetName(name);
        Vector3Curve curve;
        const Vector3f slope(2, 0, 0);
        curve.curve.GetKeysForEdit().push_back(KeyframeTpl<Vector3f>(0, Vector3f(0, 0, 0), slope, slope));
        curve.curve.GetKeysForEdit().push_back(KeyframeTpl<Vector3f>(1, Vector3f(2, 0, 0), slope, slope));
        clip.GetPositionCurves().push_back(std::move(curve));
        clip.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return clip;
    }
    GameObject& NewDoor(std::vector<::AnimationClip*> clips)
    {
        GameObject& go = CreateGameObject("door", "Transform", "Animation", nullptr);
        Track(go);
        std::vector<PPtr<::AnimationClip>> references;
        for (::AnimationClip* clip : clips)
            references.push_back(PPtr<::AnimationClip>(clip));
        go.QueryComponent<::Animation>()->SetClips(references);
        return go;
    }
    SR::Ref<AnimationAPITesting::DoorScript> AddDoorScript(GameObject& go)
    {
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
            ::Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
        behaviour->SetScriptClass(&AnimationAPITesting::DoorScript::StaticClass());
        go.AddComponentInternal(behaviour);
        return SR::Ref<AnimationAPITesting::DoorScript>(
            static_cast<AnimationAPITesting::DoorScript*>(behaviour->GetInstance()));
    }
    SR::Ref<ScriptAnimation> ScriptOf(::Animation& animation)
    {
        return SR::As<ScriptAnimation>(SR::Ref<SR::Object>(GetOrCreateScriptingWrapper(&animation)));
    }
    void UpdateAt(::Animation& animation, double time)
    {
        m_Clock.time = time;
        animation.UpdateAnimation(time);
    }

    ManualAnimationClock m_Clock;
    const AnimationClock* m_PreviousClock = nullptr;
    std::vector<int> m_Objects;
};
} // namespace

TEST_F(AnimationAPITest, ABehaviourPlaysItsDoorAndTurnsItBack)
{
    GameObject& go = NewDoor({&OpenClip()});
    SR::Ref<AnimationAPITesting::DoorScript> script = AddDoorScript(go);
    ::Animation& animation = *go.QueryComponent<::Animation>();
    EXPECT_FALSE(script->Door()->get_isPlaying());
    script->Open();
    EXPECT_TRUE(script->Door()->get_isPlaying());
    UpdateAt(animation, 0.25);
    EXPECT_FLOAT_EQ(go.GetTransform().GetLocalPosition().x, 0.5f);
    script->Close();
    UpdateAt(animation, 0.5);
    EXPECT_FLOAT_EQ(go.GetTransform().GetLocalPosition().x, 1.5f) << "from time 1 backwards";
    EXPECT_EQ(script->Door()->get_Item(SR::String::FromUtf8("Open")).Get(),
              script->Door()->GetState(SR::String::FromUtf8("Open")).Get())
        << "one state, one script object";
    EXPECT_FALSE(script->Door()->get_Item(SR::String::FromUtf8("open"))) << "names match exactly";
}

TEST_F(AnimationAPITest, StatesAreCountedEnumeratedAndIndexedWithinBounds)
{
    ::AnimationClip& driven = OpenClip("Driven");
    driven.SetAnimationType(::AnimationClip::kGeneric);
    GameObject& go = NewDoor({&OpenClip("A"), &driven, &OpenClip("B")});
    SR::Ref<ScriptAnimation> animation = ScriptOf(*go.QueryComponent<::Animation>());
    EXPECT_EQ(animation->GetStateCount(), 2) << "only legacy clips get states";
    int enumerated = 0;
    SR::Ref<ScriptAnimation::Enumerator> states = animation->GetEnumerator();
    while (states->MoveNext())
    {
        EXPECT_TRUE(SR::As<ScriptAnimationState>(states->get_Current()));
        ++enumerated;
    }
    EXPECT_EQ(enumerated, 2);
    for (int index : {-1, 2})
        EXPECT_EQ(AnimationAPITestsScriptExceptionOf([&] { animation->GetStateAtIndex(index); }),
                  "OrvexEngine.OrvexException: Animation State out of bounds!")
            << index;

    SR::Ref<ScriptAnimation> none = ScriptOf(*NewDoor({}).QueryComponent<::Animation>());
    EXPECT_FALSE(none->GetEnumerator()->MoveNext()) << "no states, nothing to enumerate";
}

TEST_F(AnimationAPITest, AStateWhoseComponentIsGoneRaisesGetRef)
{
    GameObject& go = NewDoor({&OpenClip()});
    SR::Ref<ScriptAnimationState> state =
        ScriptOf(*go.QueryComponent<::Animation>())->get_Item(SR::String::FromUtf8("Open"));
    ASSERT_TRUE(state);
    state->set_time(0.5f);
    DestroyObjectWithChecks(go.QueryComponent<::Animation>());
    EXPECT_EQ(AnimationAPITestsScriptExceptionOf([&] { state->set_time(0.1f); }),
              "System.NullReferenceException: GetRef");
    EXPECT_EQ(AnimationAPITestsScriptExceptionOf([&] { state->set_speed(2.0f); }),
              "System.NullReferenceException: GetRef");
}

TEST_F(AnimationAPITest, StringToHashIsTheSignedCrcOfTheName)
{
    struct Case
    {
        const char* name;
        int32_t hash;
    };
    const Case cases[] = {{nullptr, 0}, {"", 0}, {"a", int32_t(0xE8B7BE43u)}, {"Open", int32_t(0x04422C9Au)}};
    for (const Case& c : cases)
        EXPECT_EQ(
            ScriptAnimator::StringToHash(c.name != nullptr ? SR::String::FromUtf8(c.name) : SR::Ref<SR::String>()),
            c.hash)
            << (c.name != nullptr ? c.name : "null");
    EXPECT_LT(ScriptAnimator::StringToHash(SR::String::FromUtf8("a")), 0);
    OrvexEngine::AnimatorStateInfo info{};
    info.m_Path = ScriptAnimator::StringToHash(SR::String::FromUtf8("Base.Walk"));
    info.m_Tag = ScriptAnimator::StringToHash(SR::String::FromUtf8("moving"));
    EXPECT_TRUE(info.IsName(SR::String::FromUtf8("Base.Walk")));
    EXPECT_FALSE(info.IsName(SR::String::FromUtf8("Walk")));
    EXPECT_TRUE(info.IsTag(SR::String::FromUtf8("moving")));
}

TEST_F(AnimationAPITest, AScriptEventStartsEmptyAndItsTwoStringNamesShareOneField)
{
    SR::Ref<ScriptAnimationEvent> event = ScriptAnimationEvent::New();
    EXPECT_EQ(event->m_OwnsData, 1);
    EXPECT_EQ(event->get_time(), 0.0f);
    EXPECT_EQ(SR::ToUtf8(event->get_functionName().Get()), "");
    EXPECT_EQ(SR::ToUtf8(event->get_data().Get()), "");
    EXPECT_FALSE(event->get_objectReferenceParameter());
    EXPECT_FALSE(event->get_animationState()) << "no state outside an event call";
    event->set_data(SR::String::FromUtf8("bell"));
    EXPECT_EQ(SR::ToUtf8(event->get_stringParameter().Get()), "bell");
    event->set_stringParameter(SR::String::FromUtf8("gong"));
    EXPECT_EQ(SR::ToUtf8(event->get_data().Get()), "gong");
    event->set_messageOptions(OrvexEngine::SendMessageOptions::DontRequireReceiver);
    EXPECT_EQ(event->get_messageOptions(), OrvexEngine::SendMessageOptions::DontRequireReceiver);
}

TEST_F(AnimationAPITest, AnEventLentToAHandlerIsNotFreedWithItsScriptObject)
{
    ::AnimationClip& clip = OpenClip();
    ::AnimationEvent record;
    record.time = 0.1f;
    record.functionName = "Keep";
    record.floatParameter = 3.5f;
    clip.GetEvents().push_back(record);
    clip.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    GameObject& go = NewDoor({&clip});
    SR::Ref<AnimationAPITesting::DoorScript> script = AddDoorScript(go);
    ::Animation& animation = *go.QueryComponent<::Animation>();
    m_Clock.time = 0;
    script->Open();
    UpdateAt(animation, 0.2);
    ASSERT_TRUE(script->kept);
    EXPECT_EQ(script->kept->m_OwnsData, 0);
    EXPECT_EQ(AnimationAPITestsScriptExceptionOf([&] { script->kept->get_floatParameter(); }),
              "System.NullReferenceException: Animation Event is out of scope");
    script->kept = SR::Ref<ScriptAnimationEvent>();
    ScriptingGCCollect();
    ASSERT_EQ(clip.GetEvents().size(), 1u);
    EXPECT_EQ(clip.GetEvents()[0].functionName, "Keep") << "the clip's record outlives the lent script object";
    EXPECT_EQ(clip.GetEvents()[0].floatParameter, 3.5f);
}

TEST_F(AnimationAPITest, ACurveFromUnsortedKeysEvaluatesAsIfSorted)
{
    auto keys = SR::ArrayRef<OrvexEngine::Keyframe>::New(3);
    keys[0].Construct(2.0f, 4.0f);
    keys[1].Construct(0.0f, 0.0f);
    keys[2].Construct(1.0f, 1.0f);
    SR::Ref<ScriptAnimationCurve> curve = ScriptAnimationCurve::New(keys);
    const ::AnimationCurve& native = *static_cast<const ::AnimationCurve*>(curve->m_Ptr);
    ASSERT_EQ(native.GetKeyCount(), 3);
    EXPECT_EQ(native.GetKey(0).time, 0.0f);
    EXPECT_EQ(native.GetKey(2).time, 2.0f);
    EXPECT_FLOAT_EQ(native.Evaluate(1.0f), 1.0f);
    EXPECT_EQ(native.GetPreInfinity(), 2);
    EXPECT_EQ(native.GetPostInfinity(), 2);
    SR::Ref<ScriptAnimationCurve> empty = ScriptAnimationCurve::New(SR::ArrayRef<OrvexEngine::Keyframe>());
    EXPECT_EQ(static_cast<const ::AnimationCurve*>(empty->m_Ptr)->GetKeyCount(), 0);
}

TEST_F(AnimationAPITest, TriggersByNameReachTheAnimatorAndEndSilentlyWithoutAController)
{
    GameObject& go = CreateGameObject("painter", "Transform", "Animator", nullptr);
    Track(go);
    ::Animator& animator = *go.QueryComponent<::Animator>();
    PPtr<::RuntimeAnimatorController> dangling;
    dangling.SetInstanceID(0x7ffff0);
    animator.SetRuntimeAnimatorController(dangling);
    auto script = SR::As<ScriptAnimator>(SR::Ref<SR::Object>(GetOrCreateScriptingWrapper(&animator)));
    ASSERT_TRUE(script);

    PreLogCapture logs;
    script->SetTrigger(SR::String::FromUtf8("Jump"));
    script->ResetTrigger(SR::String::FromUtf8("Jump"));
    script->SetTrigger(SR::Ref<SR::String>());
    EXPECT_EQ(logs.Count(), 0u) << "no controller memory: status 3 is not reported";
    EXPECT_FALSE(script->get_runtimeAnimatorController()) << "a reference that resolves to nothing";
}

// Without a controller or an avatar the state questions answer empty: a zero
// state (no name matches), no transition, no human and no bone.
TEST_F(AnimationAPITest, AnAnimatorWithoutControllerOrAvatarAnswersEmpty)
{
    GameObject& go = CreateGameObject("statue", "Transform", "Animator", nullptr);
    Track(go);
    auto script =
        SR::As<ScriptAnimator>(SR::Ref<SR::Object>(GetOrCreateScriptingWrapper(go.QueryComponent<::Animator>())));
    ASSERT_TRUE(script);
    for (int32_t layer : {0, 1, -1})
    {
        const OrvexEngine::AnimatorStateInfo info = script->GetCurrentAnimatorStateInfo(layer);
        EXPECT_EQ(info.get_nameHash(), 0) << layer;
        EXPECT_EQ(info.get_length(), 0.0f) << layer;
        EXPECT_FALSE(info.IsName(SR::String::FromUtf8("Idle"))) << layer;
        EXPECT_FALSE(script->IsInTransition(layer)) << layer;
    }
    EXPECT_FALSE(script->get_isHuman());
    for (auto bone :
         {OrvexEngine::HumanBodyBones::Hips, OrvexEngine::HumanBodyBones::LastBone, OrvexEngine::HumanBodyBones(-3)})
        EXPECT_FALSE(script->GetBoneTransform(bone)) << int(bone);
}
} // namespace AnimationAPITestsCpp
