// 1,000 rigs of a root and 20 bones, each playing three clips of 140 curves
// (position and rotation of every bone, 2 s loops): a 1D blend of walk and run
// at half each on the base layer, and wave overriding at 0.5 on a second
// layer. One frame per iteration.
//   AnimatorTwoLayerBlend/workers  the Animator: the animator manager's two frame
//                                  passes (state machines, sampling, blending,
//                                  layers, writes) on a scheduler of 1 or 4 workers
//   LegacyAnimationTwoLayers       the baseline: Animation components on the same
//                                  rigs playing the same clips (walk and run
//                                  cross-faded half each, wave on layer 1 at 0.5)
// Both report seconds per animated bone per frame ("per_bone").

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClock.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorBindingHooks.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorManager.h"
#include "Runtime/Animation/RegisterAnimationClasses.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Kinetra/AnimationSet.h"
#include "Runtime/Kinetra/ControllerConstant.h"
#include "Runtime/Kinetra/Crc32.h"

// Named, so that the benchmarks batched with this file keep names of their own.
namespace AnimatorBenchDetail
{
using namespace kinetra;

constexpr int kRigs = 1000;
constexpr int kBones = 20;
// Three position floats, then four rotation floats in x, y, z, w order. MakeClip fills each row in
// this order, and the curve map in AnimatorScene takes its offsets 0 and 3 from it.
constexpr int kCurvesPerBone = 7;
// Both ends of the loop are sampled: frames 0 to 60 at 30 per second run from 0 s to 60 / 30 = 2
// s.
constexpr int kClipFrames = 61;
constexpr float kClipRate = 30.0f;
constexpr float kFrameSeconds = 1.0f / 60.0f;

// The name joins the parts of a rig: legacy curves take it as their path, bone objects as their
// name and the value table as a hash.
std::string BoneName(int bone)
{
    // Appended rather than "b" + ...: GCC 12 misreads that form under -O3 (-Wrestrict).
    std::string name = "b";
    name += std::to_string(bone);
    return name;
}

// The pose of a bone at time t in clip (0 walk, 1 run, 2 wave).
void BonePose(int clip, int bone, float t, Vector3f& position, Quaternionf& rotation)
{
    // The angle gains pi per second, so over 2 s the position's sine makes one full turn and ends
    // where it began. The offsets give clips and bones their own phase: clip 1, bone 2 at t = 0
    // has 0.7 + 0.6 = 1.3.
    const float angle = 0.7f * float(clip) + 0.3f * float(bone) + 3.14159265f * t;
    position = Vector3f(0.1f * std::sin(angle), 0.2f, 0.05f * float(clip));
    // Sine and cosine of the same angle make a unit quaternion, here a turn about y by half of
    // angle.
    rotation = Quaternionf(0, std::sin(0.25f * angle), 0, std::cos(0.25f * angle));
}

// The legacy curves and the state-machine clip of the same motion: keys at every sampled frame.
AnimationClip* MakeClip(const char* name, int index, memory::Allocator& allocator)
{
    AnimationClip* clip = static_cast<AnimationClip*>(
        Object::CreateObjectOfClass(ClassID(AnimationClip), 0, kMemBaseObject, kCreateObjectDefault));
    clip->SetName(name);
    clip->SetWrapMode(kWrapLoop);
    std::vector<float> samples(size_t(kClipFrames) * kBones * kCurvesPerBone);
    for (int bone = 0; bone < kBones; ++bone)
    {
        ClipQuaternionCurve rotation;
        rotation.path = BoneName(bone);
        Vector3Curve position;
        position.path = BoneName(bone);
        for (int frame = 0; frame < kClipFrames; ++frame)
        {
            const float t = float(frame) / kClipRate;
            Vector3f p;
            Quaternionf q;
            BonePose(index, bone, t, p, q);
            position.curve.GetKeysForEdit().push_back(
                KeyframeTpl<Vector3f>(t, p, Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
            rotation.curve.GetKeysForEdit().push_back(
                KeyframeTpl<Quaternionf>(t, q, Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, 0, 0)));
            // The samples hold one row of 140 floats per frame, but the outer loop runs over
            // bones, so the writes jump from row to row. Frame 1 of bone 2 starts at (1 * 20 + 2)
            // * 7 = 154.
            float* row = &samples[(size_t(frame) * kBones + size_t(bone)) * kCurvesPerBone];
            const float values[kCurvesPerBone] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
            for (int c = 0; c < kCurvesPerBone; ++c)
                row[c] = values[c];
        }
        clip->GetRotationCurves().push_back(std::move(rotation));
        clip->GetPositionCurves().push_back(std::move(position));
    }
    clip->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);

    // The dense data lives in the allocator and the AnimationClip only points at it, so the
    // allocator must outlive the clip.
    Clip* dense = memory::NewRecord<Clip>(allocator);
    dense->m_DenseClip.m_FrameCount = kClipFrames;
    dense->m_DenseClip.m_CurveCount = kBones * kCurvesPerBone;
    dense->m_DenseClip.m_SampleRate = kClipRate;
    float* data = memory::NewArray<float>(allocator, samples.size(), 4);
    for (size_t i = 0; i < samples.size(); ++i)
        data[i] = samples[i];
    dense->m_DenseClip.m_SampleArraySize = uint32_t(samples.size());
    dense->m_DenseClip.m_SampleArray.Set(data);
    ClipMuscleConstant* muscle = clip->GetOrCreateMuscleClip();
    muscle->m_Clip.Set(dense);
    // 60 intervals at 30 per second give 2 s; using the frame count itself would give 2.03 s and
    // run past the last sample.
    muscle->m_StopTime = float(kClipFrames - 1) / kClipRate;
    muscle->m_LoopTime = true;
    clip->SetMuscleClipSize(uint32_t(sizeof(ClipMuscleConstant)));
    return clip;
}

// Allocates the pointer slots only. The callers then set each one, so the count passed here has to
// match the count stored beside the array.
template <class T>
OffsetPtr<T>* Pointers(memory::Allocator& allocator, uint32_t count)
{
    return memory::NewArray<OffsetPtr<T>>(allocator, count, 8);
}

BlendTreeNodeConstant* Leaf(memory::Allocator& allocator, const char* clip)
{
    BlendTreeNodeConstant* node = memory::NewRecord<BlendTreeNodeConstant>(allocator);
    // Hashed from the clip name just as State hashes its leaf ids, so the two agree as long as
    // both are given the same name.
    node->m_ClipID = CRC32(clip);
    node->m_Duration = 2;
    return node;
}

// A state of one motion set whose leaves (clips starting at indexOffset) the tree weighs.
StateConstant* State(memory::Allocator& allocator, const char* name, BlendTreeConstant* tree,
                     std::vector<const char*> clips, uint32_t indexOffset)
{
    StateConstant* state = memory::NewRecord<StateConstant>(allocator);
    state->m_NameID = CRC32(name);
    state->m_PathID = CRC32(name);
    state->m_MotionSetCount = 1;
    // The single entry is not written here: it relies on NewArray giving zeros, which makes the
    // motion set use blend tree 0.
    int32_t* treeIndex = memory::NewArray<int32_t>(allocator, 1, 4);
    state->m_BlendTreeConstantIndexArray.Set(treeIndex);
    LeafInfoConstant* leaves = memory::NewArray<LeafInfoConstant>(allocator, 1, 8);
    uint32_t* ids = memory::NewArray<uint32_t>(allocator, clips.size(), 4);
    for (size_t i = 0; i < clips.size(); ++i)
        ids[i] = CRC32(clips[i]);
    leaves->m_Count = uint32_t(clips.size());
    leaves->m_IDArray.Set(ids);
    // Move has walk and run at 0 and 1, so Wave starts at 2. This follows the order walk, run,
    // wave in which AnimatorScene fills the controller's clip list.
    leaves->m_IndexOffset = indexOffset;
    state->m_LeafInfoArray.Set(leaves);
    state->m_BlendTreeCount = 1;
    state->m_BlendTreeConstantArray.Set(Pointers<BlendTreeConstant>(allocator, 1));
    state->m_BlendTreeConstantArray.Get()[0].Set(tree);
    state->m_Loop = true;
    return state;
}

// Wraps a single state and sets no transitions, so the same motion plays for the whole run.
StateMachineConstant* Machine(memory::Allocator& allocator, StateConstant* state)
{
    StateMachineConstant* machine = memory::NewRecord<StateMachineConstant>(allocator);
    machine->m_StateConstantCount = 1;
    machine->m_StateConstantArray.Set(Pointers<StateConstant>(allocator, 1));
    machine->m_StateConstantArray.Get()[0].Set(state);
    machine->m_MotionSetCount = 1;
    return machine;
}

// Base layer: a 1D blend of walk and run on "Speed" (0.5); second layer: wave at 0.5.
ControllerConstant* MakeController(memory::Allocator& allocator)
{
    BlendTreeConstant* blend = memory::NewRecord<BlendTreeConstant>(allocator);
    blend->m_NodeCount = 3;
    blend->m_NodeArray.Set(Pointers<BlendTreeNodeConstant>(allocator, 3));
    BlendTreeNodeConstant* root = memory::NewRecord<BlendTreeNodeConstant>(allocator);
    // The hash ties the node to the parameter of the same hash in the value table below, whose
    // default of 0.5 sets the blend.
    root->m_BlendEventID = CRC32("Speed");
    root->m_ChildCount = 2;
    uint32_t* children = memory::NewArray<uint32_t>(allocator, 2, 4);
    // Positions in blend->m_NodeArray, where the root takes 0, walk 1 and run 2.
    children[0] = 1;
    children[1] = 2;
    root->m_ChildIndices.Set(children);
    Blend1dDataConstant* data = memory::NewRecord<Blend1dDataConstant>(allocator);
    float* thresholds = memory::NewArray<float>(allocator, 2, 4);
    // Only the upper threshold is written; the lower one counts on NewArray giving zero. Speed 0.5
    // then lies half way between 0 and 1, so walk and run weigh 0.5 each.
    thresholds[1] = 1;
    data->m_ChildCount = 2;
    data->m_ChildThresholdArray.Set(thresholds);
    root->m_Blend1dData.Set(data);
    blend->m_NodeArray.Get()[0].Set(root);
    blend->m_NodeArray.Get()[1].Set(Leaf(allocator, "walk"));
    blend->m_NodeArray.Get()[2].Set(Leaf(allocator, "run"));
    BlendTreeConstant* wave = memory::NewRecord<BlendTreeConstant>(allocator);
    wave->m_NodeCount = 1;
    wave->m_NodeArray.Set(Pointers<BlendTreeNodeConstant>(allocator, 1));
    wave->m_NodeArray.Get()[0].Set(Leaf(allocator, "wave"));

    ControllerConstant* controller = memory::NewRecord<ControllerConstant>(allocator);
    controller->m_StateMachineCount = 2;
    controller->m_StateMachineArray.Set(Pointers<StateMachineConstant>(allocator, 2));
    controller->m_StateMachineArray.Get()[0].Set(
        Machine(allocator, State(allocator, "Move", blend, {"walk", "run"}, 0)));
    controller->m_StateMachineArray.Get()[1].Set(Machine(allocator, State(allocator, "Wave", wave, {"wave"}, 2)));
    controller->m_LayerCount = 2;
    controller->m_LayerArray.Set(Pointers<LayerConstant>(allocator, 2));
    for (uint32_t i = 0; i < 2; ++i)
    {
        LayerConstant* layer = memory::NewRecord<LayerConstant>(allocator);
        layer->m_StateMachineIndex = i;
        layer->m_DefaultWeight = i == 0 ? 1.0f : 0.5f;
        layer->m_IKPass = false;
        controller->m_LayerArray.Get()[i].Set(layer);
    }
    ValueArrayConstant* parameters = memory::NewRecord<ValueArrayConstant>(allocator);
    // The last field of the entry is the parameter's place among the float values, so Speed takes
    // its default from m_FloatValues[0].
    ValueConstant* speed = memory::NewArray<ValueConstant>(allocator, 1, 4);
    *speed = ValueConstant{CRC32("Speed"), 0, kFloatType, 0};
    parameters->m_Count = 1;
    parameters->m_ValueArray.Set(speed);
    controller->m_Values.Set(parameters);
    ValueArray* defaults = memory::NewRecord<ValueArray>(allocator);
    float* half = memory::NewArray<float>(allocator, 1, 4);
    *half = 0.5f;
    defaults->m_FloatCount = 1;
    defaults->m_FloatValues.Set(half);
    controller->m_DefaultValues.Set(defaults);
    return controller;
}

// The bones' positions (values 0-19) and rotations (values 20-39), bound to
// curves 7b and 7b + 3 of every clip; written to the bone transforms.
class BoneBindings : public AnimatorBindings
{
public:
    // Keeps both pointers without copying the tables, so the scene that owns them must outlive the
    // bindings.
    BoneBindings(Animator& animator, const ValueArrayConstant* values, const int32_t* const* maps)
        : m_Values(values),
          m_Maps(maps)
    {
        // Relies on the children standing in bone order, as AnimatorScene parents them from bone 0
        // up. That makes m_Bones[b] the target of position b and rotation b; a changed child order
        // would send values to other bones.
        Transform& root = animator.GetTransform();
        for (int i = 0; i < root.GetChildrenCount(); ++i)
            m_Bones.push_back(root.GetChild(i));
    }
    const ValueArrayConstant* GetValuesConstant() const override { return m_Values; }
    const int32_t* const* GetClipCurveMaps() const override { return m_Maps; }
    bool BindsAnyTransform() const override { return true; }
    void WriteTransforms(const ValueArray& values) override
    {
        const float4* positions = values.m_PositionValues.Get();
        const float4* rotations = values.m_QuaternionValues.Get();
        // Bounded by the shortest of the three, so a rig with fewer children or a smaller value
        // array leaves the rest unwritten instead of reading beyond an end.
        for (size_t b = 0; b < m_Bones.size() && b < values.m_PositionCount && b < values.m_QuaternionCount; ++b)
        {
            m_Bones[b]->SetLocalPositionDeferred(Vector3f(positions[b].x, positions[b].y, positions[b].z));
            m_Bones[b]->SetLocalRotationDeferred(
                Quaternionf(rotations[b].x, rotations[b].y, rotations[b].z, rotations[b].w));
        }
    }

private:
    const ValueArrayConstant* m_Values;
    const int32_t* const* m_Maps;
    std::vector<Transform*> m_Bones;
};

struct AnimatorScene;
// MakeBindings is a static function with no argument for the scene, so it finds the scene here.
// The constructor sets the pointer and the destructor clears it, which allows one scene at a time.
AnimatorScene* gScene = nullptr;
AnimatorTimeSource gTime;
// Handed to AnimatorManager as its time function. The scene sets gTime once and then leaves it
// alone, so each pass sees the same values.
AnimatorTimeSource SceneTime()
{
    return gTime;
}

// The rigs, their clips and (for the Animator) the controller asset and bindings.
struct AnimatorScene
{
    // Declared first and so destroyed last, after the members that point into it.
    memory::ChainedAllocator allocator{1 << 20};
    std::vector<AnimationClip*> clips;
    AnimatorController* controller = nullptr;
    ValueArrayConstant* values = nullptr;
    std::vector<int32_t> map;
    std::vector<const int32_t*> maps;
    std::vector<GameObject*> rigs;
    std::vector<Transform*> bones;
    AnimatorManager::TimeFunction previousTime = nullptr;
    ManualAnimationClock clock;
    const AnimationClock* previousClock = nullptr;

    explicit AnimatorScene(bool animator);
    ~AnimatorScene();
    AnimatorScene(const AnimatorScene&) = delete;
    AnimatorScene& operator=(const AnimatorScene&) = delete;

    static AnimatorBindings* MakeBindings(Animator& animator, const AnimationSet*)
    {
        return new BoneBindings(animator, gScene->values, gScene->maps.data());
    }
};

AnimatorScene::AnimatorScene(bool animator)
{
    RegisterAnimationModuleClasses();
    gScene = this;
    previousClock = GetAnimationClock();
    SetAnimationClock(&clock);
    const char* names[] = {"walk", "run", "wave"};
    for (int i = 0; i < 3; ++i)
        clips.push_back(MakeClip(names[i], i, allocator));

    values = memory::NewRecord<ValueArrayConstant>(allocator);
    ValueConstant* entries = memory::NewArray<ValueConstant>(allocator, 2 * kBones, 4);
    for (int b = 0; b < kBones; ++b)
    {
        // The last field counts within its own type: bone 3 has its position at entry 3 and its
        // rotation at entry 23, both with index 3.
        entries[b] = ValueConstant{CRC32(BoneName(b).c_str()), 0, kPositionType, uint32_t(b)};
        entries[kBones + b] = ValueConstant{CRC32(BoneName(b).c_str()), 1, kQuaternionType, uint32_t(b)};
        map.push_back(b * kCurvesPerBone);
    }
    // A separate loop, because the rotations must follow all 20 positions in the map as they do in
    // entries. Bone 3 gives map[3] = 21 and map[23] = 3 * 7 + 3 = 24.
    for (int b = 0; b < kBones; ++b)
        map.push_back(b * kCurvesPerBone + 3);
    values->m_Count = 2 * kBones;
    values->m_ValueArray.Set(entries);
    // Done only once map is full, since a push_back may move its storage and leave these pointers
    // dangling. The three clips share one curve layout, so one map serves them all.
    maps.assign(3, map.data());

    if (animator)
    {
        controller = static_cast<AnimatorController*>(
            Object::CreateObjectOfClass(ClassID(AnimatorController), 0, kMemBaseObject, kCreateObjectDefault));
        controller->SetController(MakeController(controller->GetAllocator()));
        for (AnimationClip* clip : clips)
            controller->GetClipList().push_back(PPtr<AnimationClip>(clip));
        controller->AwakeAfterLoad(kDefaultAwakeFromLoad);
        // The factory and the time function are in place before the first rig exists, so no
        // Animator is set up without them.
        SetAnimatorBindingsFactory(&AnimatorScene::MakeBindings);
        previousTime = AnimatorManager::GetTimeFunction();
        AnimatorManager::SetTimeFunction(&SceneTime);
        gTime = AnimatorTimeSource{0.02f, kFrameSeconds, kFrameSeconds, 1.0f};
    }
    for (int i = 0; i < kRigs; ++i)
    {
        GameObject& go = CreateGameObject("rig", "Transform", animator ? "Animator" : "Animation", nullptr);
        for (int b = 0; b < kBones; ++b)
        {
            GameObject& bone = CreateGameObject(BoneName(b).c_str(), "Transform", nullptr);
            bone.GetTransform().SetParent(&go.GetTransform());
            bones.push_back(&bone.GetTransform());
        }
        if (animator)
            go.QueryComponent<Animator>()->SetRuntimeAnimatorController(PPtr<RuntimeAnimatorController>(controller));
        else
        {
            Animation& animation = *go.QueryComponent<Animation>();
            animation.SetClips(
                {PPtr<AnimationClip>(clips[0]), PPtr<AnimationClip>(clips[1]), PPtr<AnimationClip>(clips[2])});
            animation.Play("walk", Animation::kStopSameLayer);
            // A fade of 1e6 s has hardly begun when the run ends: 10,000 frames are about 167 s.
            // The weights are forced to 0.5 below and the fades started again from there, so both
            // stay near a half.
            animation.CrossFade(*animation.GetState("run"), 1e6f, Animation::kStopSameLayer, true);
            AnimationState& walk = *animation.GetState("walk");
            AnimationState& run = *animation.GetState("run");
            walk.SetWeightImmediate(0.5f, false);
            walk.FadeTo(0.0f, 1e6f, true);
            run.SetWeightImmediate(0.5f, false);
            run.FadeTo(1.0f, 1e6f, false);
            AnimationState& wave = *animation.GetState("wave");
            // Wave is neither played nor faded in, so its layer, enabled flag and weight are set
            // by hand. The 0.5 equals the default weight of the Animator's second layer.
            wave.SetLayer(1);
            wave.SetEnabled(true);
            wave.SetWeightImmediate(0.5f, false);
        }
        rigs.push_back(&go);
    }
}

AnimatorScene::~AnimatorScene()
{
    // Users go before what they use: the rigs first, then the controller, which lists the clips,
    // then the clips, and the allocator after this body.
    for (GameObject* go : rigs)
        DestroyObjectWithChecks(go);
    // A controller exists only in a scene built for the Animator, so it also tells whether the
    // factory and the time function were replaced.
    if (controller != nullptr)
    {
        DestroyObjectWithChecks(controller);
        SetAnimatorBindingsFactory(nullptr);
        AnimatorManager::SetTimeFunction(previousTime);
    }
    for (AnimationClip* clip : clips)
        DestroyObjectWithChecks(clip);
    SetAnimationClock(previousClock);
    gScene = nullptr;
}

void ReportPerBone(benchmark::State& state)
{
    // The library multiplies the 20,000 bones by the iterations, divides by the time and inverts
    // the result: a frame of 20 ms gives 1 us per bone.
    state.counters["per_bone"] = benchmark::Counter(
        double(kRigs) * kBones, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_AnimatorTwoLayerBlend(benchmark::State& state)
{
    // Declared outside the inner block so that it outlives the scene, whose rigs are destroyed
    // while the scheduler is still set. The static pointer is cleared before the scheduler itself
    // goes.
    JobScheduler scheduler(int(state.range(0)), JobScheduler::kDefaultGroupCount, -1);
    Animator::SetJobScheduler(&scheduler);
    {
        AnimatorScene scene(true);
        AnimatorManager& manager = *AnimatorManager::Get();
        // The first frame builds every runtime; the frames after it are timed.
        manager.UpdatePass();
        manager.EvaluatePass();
        for (auto _ : state)
        {
            manager.UpdatePass();
            manager.EvaluatePass();
        }
        benchmark::DoNotOptimize(scene.bones[0]->GetLocalPosition());
        ReportPerBone(state);
    }
    Animator::SetJobScheduler(nullptr);
}
// Wall time is measured because the main thread's CPU time would leave out what the workers do.
// The legacy benchmark does the same, so the two results compare.
BENCHMARK(BM_AnimatorTwoLayerBlend)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_LegacyAnimationTwoLayers(benchmark::State& state)
{
    AnimatorScene scene(false);
    AnimationUpdateLists& lists = *GetAnimationUpdateLists();
    // An untimed first frame, as in the Animator's benchmark, keeps work done on first use out of
    // the result.
    lists.Update(false, scene.clock.time);
    for (auto _ : state)
    {
        // The scene installed this same clock, so the time passed to Update and the time read from
        // the clock agree.
        scene.clock.time += kFrameSeconds;
        lists.Update(false, scene.clock.time);
    }
    benchmark::DoNotOptimize(scene.bones[0]->GetLocalPosition());
    ReportPerBone(state);
}
BENCHMARK(BM_LegacyAnimationTwoLayers)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace AnimatorBenchDetail
