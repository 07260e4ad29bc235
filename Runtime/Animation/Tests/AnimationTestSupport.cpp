/*
 * Sets up and clears away what the animation tests share: engine classes, clips, game objects,
 * components and a clock. Objects made here go through Track, which stores instance IDs instead of
 * pointers, and TearDown resolves those IDs again to destroy what still exists. The scene fixture
 * builds on this by putting its own manual clock in place for the length of a test and by adding
 * builders for clips with known curves. UpdateAt then drives one component at a chosen time.
 */
#include "Runtime/Animation/Tests/AnimationTestSupport.h"

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
#include "Runtime/Core/Transform/Transform.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

namespace AnimationTests
{
void InitializeAnimationTestEngine()
{
    ScriptAPITesting::InitializeModuleClassesForScriptAPI();
    // Coroutines that event handlers start wait through the delayed calls.
    ScriptAPITesting::ManagerInSlot<DelayedCallManager>(kDelayedCallManager);
}

void AnimationTest::SetUp()
{
    InitializeAnimationTestEngine();
}

void AnimationTest::TearDown()
{
    // Newest first, so a child made under an earlier parent goes before that parent. An ID that no
    // longer resolves is skipped, which lets a test destroy a tracked object itself.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if (Object* object = FindObjectByInstanceID(*it))
            DestroyObjectWithChecks(object);
    m_Objects.clear();
}

Object& AnimationTest::Track(Object& object)
{
    // TearDown finds objects by ID alone, so an object still at 0 needs an ID before it is
    // recorded.
    if (object.GetInstanceID() == 0)
        Object::AssignNewInstanceID(&object);
    m_Objects.push_back(object.GetInstanceID());
    return object;
}

AnimationClip& AnimationTest::NewClip(const char* name)
{
    AnimationClip& clip = static_cast<AnimationClip&>(
        Track(*Object::CreateObjectOfClass(ClassID(AnimationClip), 0, kMemBaseObject, kCreateObjectDefault)));
    clip.SetName(name);
    // The clip wakes while still empty. A builder that adds curves afterwards, as LineClip does,
    // has to wake it again.
    clip.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return clip;
}

int CountLogs(const PreLogCapture& logs, const std::string& fragment)
{
    // Counts entries, not occurrences: an entry holding the fragment twice adds one.
    int count = 0;
    for (const CapturedLog& entry : logs.Entries())
        if (entry.message.find(fragment) != std::string::npos)
            ++count;
    return count;
}

void AnimationSceneTest::SetUp()
{
    AnimationTest::SetUp();
    m_PreviousClock = GetAnimationClock();
    SetAnimationClock(&m_Clock);
}

void AnimationSceneTest::TearDown()
{
    // Objects are destroyed while the test's clock is still set. The old pointer must be back
    // before the fixture goes, because m_Clock is its member.
    AnimationTest::TearDown();
    SetAnimationClock(m_PreviousClock);
}

GameObject& AnimationSceneTest::NewGameObject(const char* name, GameObject* parent)
{
    GameObject& go = CreateGameObject(name, "Transform", nullptr);
    Track(go);
    if (parent != nullptr)
        go.GetTransform().SetParent(parent->GetTransformPtr());
    return go;
}

Animation& AnimationSceneTest::AddAnimation(GameObject& go, const std::vector<AnimationClip*>& clips, int wrapMode)
{
    std::string error;
    Animation& animation = *static_cast<Animation*>(AddComponent(go, ClassID(Animation), &error));
    animation.SetWrapMode(wrapMode);
    std::vector<PPtr<AnimationClip>> references;
    for (AnimationClip* clip : clips)
        references.push_back(PPtr<AnimationClip>(clip));
    animation.SetClips(references);
    return animation;
}

MonoBehaviour& AnimationSceneTest::AddScript(GameObject& go, const ScriptRuntime::Class& scriptClass)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
        Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
    // The class is set before the behaviour joins the game object. The behaviour is not passed to
    // Track, so TearDown has no ID of its own for it.
    behaviour->SetScriptClass(&scriptClass);
    go.AddComponentInternal(behaviour);
    return *behaviour;
}

AnimationClip& AnimationSceneTest::LineClip(const char* name, float start, float stop, float from, float to,
                                            const char* path)
{
    AnimationClip& clip = NewClip(name);
    Vector3Curve curve;
    curve.path = path;
    // Both keys get the slope of the line between them, which makes the Hermite segment straight.
    // From 1 to 5 over [0, 2] the slope is 2, and time 1 gives x = 3. The two times must differ,
    // as their distance is the divisor.
    const float slope = (to - from) / (stop - start);
    const Vector3f tangent(slope, 0, 0);
    curve.curve.GetKeysForEdit().push_back(KeyframeTpl<Vector3f>(start, Vector3f(from, 0, 0), tangent, tangent));
    curve.curve.GetKeysForEdit().push_back(KeyframeTpl<Vector3f>(stop, Vector3f(to, 0, 0), tangent, tangent));
    clip.GetPositionCurves().push_back(std::move(curve));
    clip.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return clip;
}

AnimationClip& AnimationSceneTest::RangeClip(const char* name, float start, float stop)
{
    AnimationClip& clip = NewClip(name);
    FloatCurve curve;
    curve.attribute = "unbound";
    curve.curve.GetKeysForEdit().push_back(Keyframe(start, 0));
    curve.curve.GetKeysForEdit().push_back(Keyframe(stop, 1));
    clip.GetFloatCurves().push_back(std::move(curve));
    clip.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return clip;
}

void AnimationSceneTest::UpdateAt(Animation& animation, double time)
{
    // The clock moves first, so code that reads it during the update sees the same time as the
    // argument.
    m_Clock.time = time;
    animation.UpdateAnimation(time);
}

std::string FirstDifference(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected)
{
    // Lengths matter only when the shorter string is a prefix of the longer: {1, 2} against {1, 2,
    // 3} gives "2 bytes instead of 3", while {1, 9} against it gives "first difference at byte 1:
    // 9 instead of 2".
    const size_t common = std::min(actual.size(), expected.size());
    for (size_t i = 0; i < common; ++i)
        if (actual[i] != expected[i])
            return "first difference at byte " + std::to_string(i) + ": " + std::to_string(actual[i]) + " instead of " +
                   std::to_string(expected[i]);
    if (actual.size() != expected.size())
        return std::to_string(actual.size()) + " bytes instead of " + std::to_string(expected.size());
    return "same";
}
} // namespace AnimationTests
