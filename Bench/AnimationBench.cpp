// 1,000 Animation components, each cross-fading two looping states whose clips
// hold 20 transform curves (position and rotation of ten children), updated
// one frame per iteration through the animation update list; against a plain
// loop that evaluates the same curves with the same weights and writes the same
// transforms through their setters. Both report seconds per curve per frame
// ("per_curve").
//   LegacyAnimationCrossFade  the update list: time steps, fades, blending, writes
//   PlainCurveLoop            per object and child: evaluate both curves, blend, SetLocal...

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClock.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Transform/Transform.h"

namespace
{
constexpr int kAnimatedObjects = 1000;
constexpr int kChildren = 10;
constexpr int kCurvesPerClip = 2 * kChildren;
constexpr double kFrameSeconds = 1.0 / 60.0;

// One clip: every child turns about y and moves along x, on a loop of 2 s.
AnimationClip* MakeClip(const char* name, float phase)
{
    AnimationClip* clip = static_cast<AnimationClip*>(
        Object::CreateObjectOfClass(ClassID(AnimationClip), 0, kMemBaseObject, kCreateObjectDefault));
    clip->SetName(name);
    clip->SetWrapMode(kWrapLoop);
    for (int child = 0; child < kChildren; ++child)
    {
        const std::string path = "child" + std::to_string(child);
        ClipQuaternionCurve rotation;
        rotation.path = path;
        Vector3Curve position;
        position.path = path;
        for (int key = 0; key <= 8; ++key)
        {
            const float t = 0.25f * float(key);
            const float angle = phase + 0.4f * float(child) + t;
            rotation.curve.GetKeysForEdit().push_back(
                KeyframeTpl<Quaternionf>(t, Quaternionf(0, std::sin(angle * 0.5f), 0, std::cos(angle * 0.5f)),
                                         Quaternionf(0, 0.1f, 0, 0), Quaternionf(0, 0.1f, 0, 0)));
            position.curve.GetKeysForEdit().push_back(KeyframeTpl<Vector3f>(
                t, Vector3f(std::sin(angle), float(child), 0), Vector3f(1, 0, 0), Vector3f(1, 0, 0)));
        }
        clip->GetRotationCurves().push_back(std::move(rotation));
        clip->GetPositionCurves().push_back(std::move(position));
    }
    clip->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return clip;
}

struct AnimatedScene
{
    AnimationClip* walk = nullptr;
    AnimationClip* run = nullptr;
    std::vector<GameObject*> objects;
    std::vector<Animation*> animations;
    // children[object * kChildren + child]
    std::vector<Transform*> children;
    ManualAnimationClock clock;
    const AnimationClock* previousClock = nullptr;

    AnimatedScene();
    ~AnimatedScene();
    AnimatedScene(const AnimatedScene&) = delete;
    AnimatedScene& operator=(const AnimatedScene&) = delete;
};

AnimatedScene::AnimatedScene()
{
    previousClock = GetAnimationClock();
    SetAnimationClock(&clock);
    walk = MakeClip("walk", 0.0f);
    run = MakeClip("run", 1.0f);
    for (int i = 0; i < kAnimatedObjects; ++i)
    {
        GameObject& go = CreateGameObject("animated", "Transform", "Animation", nullptr);
        for (int child = 0; child < kChildren; ++child)
        {
            GameObject& part = CreateGameObject(("child" + std::to_string(child)).c_str(), "Transform", nullptr);
            part.GetTransform().SetParent(&go.GetTransform());
            children.push_back(&part.GetTransform());
        }
        Animation& animation = *go.QueryComponent<Animation>();
        animation.SetClips({PPtr<AnimationClip>(walk), PPtr<AnimationClip>(run)});
        // Half way through a fade far longer than the run: both states stay in the blend at about half each.
        animation.Play("walk", Animation::kStopSameLayer);
        animation.CrossFade(*animation.GetState("run"), 1e6f, Animation::kStopSameLayer, true);
        AnimationState& from = *animation.GetState("walk");
        AnimationState& to = *animation.GetState("run");
        from.SetWeightImmediate(0.5f, false);
        from.FadeTo(0.0f, 1e6f, true);
        to.SetWeightImmediate(0.5f, false);
        to.FadeTo(1.0f, 1e6f, false);
        objects.push_back(&go);
        animations.push_back(&animation);
    }
}

AnimatedScene::~AnimatedScene()
{
    for (GameObject* go : objects)
        DestroyObjectWithChecks(go);
    DestroyObjectWithChecks(walk);
    DestroyObjectWithChecks(run);
    SetAnimationClock(previousClock);
}

void ReportPerCurve(benchmark::State& state)
{
    state.counters["per_curve"] =
        benchmark::Counter(double(kAnimatedObjects) * kCurvesPerClip,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LegacyAnimationCrossFade(benchmark::State& state)
{
    AnimatedScene scene;
    AnimationUpdateLists& lists = *GetAnimationUpdateLists();
    // The first update binds every component's curves; the frames after it are timed.
    lists.Update(false, scene.clock.time);
    for (auto _ : state)
    {
        scene.clock.time += kFrameSeconds;
        lists.Update(false, scene.clock.time);
    }
    benchmark::DoNotOptimize(scene.children[0]->GetLocalPosition());
    ReportPerCurve(state);
}
BENCHMARK(BM_LegacyAnimationCrossFade)->Unit(benchmark::kMicrosecond);

void BM_PlainCurveLoop(benchmark::State& state)
{
    AnimatedScene scene;
    double time = 0.0;
    for (auto _ : state)
    {
        time += kFrameSeconds;
        for (int i = 0; i < kAnimatedObjects; ++i)
        {
            // The same weights (the states' own, normalised) and clip time the component uses.
            const std::vector<AnimationState*>& states = scene.animations[size_t(i)]->GetStates();
            const float w = states[0]->GetWeight() / (states[0]->GetWeight() + states[1]->GetWeight());
            const float t = WrapAnimationTime(time, 0.0f, 2.0f, kWrapLoop);
            for (int child = 0; child < kChildren; ++child)
            {
                Transform& transform = *scene.children[size_t(i * kChildren + child)];
                const Vector3f a = scene.walk->GetPositionCurves()[size_t(child)].curve.Evaluate(t);
                const Vector3f b = scene.run->GetPositionCurves()[size_t(child)].curve.Evaluate(t);
                transform.SetLocalPosition(a * w + b * (1.0f - w));
                const Quaternionf p = scene.walk->GetRotationCurves()[size_t(child)].curve.Evaluate(t);
                Quaternionf q = scene.run->GetRotationCurves()[size_t(child)].curve.Evaluate(t);
                if (p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w < 0.0f)
                    q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
                transform.SetLocalRotation(Quaternionf(p.x * w + q.x * (1.0f - w), p.y * w + q.y * (1.0f - w),
                                                       p.z * w + q.z * (1.0f - w), p.w * w + q.w * (1.0f - w)));
            }
        }
    }
    benchmark::DoNotOptimize(scene.children[0]->GetLocalPosition());
    ReportPerCurve(state);
}
BENCHMARK(BM_PlainCurveLoop)->Unit(benchmark::kMicrosecond);
} // namespace
