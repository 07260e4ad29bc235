#pragma once

// Small rigs built in code for the tests of the runtime records, the
// evaluation stages and the animator: value constants, dense clips, one-leaf
// states and controllers of one or more layers, and an animation set over
// the clips with their curve maps (per value, the clip curve or -1).

#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/Kinetra/AnimationSet.h"
#include "Runtime/Kinetra/AvatarConstant.h"
#include "Runtime/Kinetra/Human.h"
#include "Runtime/Kinetra/ChainedAllocator.h"
#include "Runtime/Kinetra/Tests/ControllerTestSupport.h"

namespace EvaluationTests
{
using namespace kinetra;
using ControllerTests::NewPointers;
using ControllerTests::NewValues;

inline ValueArrayConstant* NewValuesConstant(memory::Allocator& allocator, std::initializer_list<ValueConstant> values)
{
    ValueArrayConstant* constant = memory::NewRecord<ValueArrayConstant>(allocator);
    constant->m_Count = uint32_t(values.size());
    constant->m_ValueArray.Set(NewValues<ValueConstant>(allocator, values));
    return constant;
}

// curveCount dense curves over frames sampled at rate; samples frame by frame.
// deltas: per curve its first and last value.
inline ClipMuscleConstant* NewDenseClip(memory::Allocator& allocator, uint32_t curveCount, int32_t frames, float rate,
                                        std::vector<float> samples, bool loop, bool loopBlend = false)
{
    ClipMuscleConstant* muscle = memory::NewRecord<ClipMuscleConstant>(allocator, 16);
    Clip* clip = memory::NewRecord<Clip>(allocator);
    clip->m_DenseClip.m_FrameCount = frames;
    clip->m_DenseClip.m_CurveCount = curveCount;
    clip->m_DenseClip.m_SampleRate = rate;
    float* data = memory::NewArray<float>(allocator, samples.size(), 4);
    for (size_t i = 0; i < samples.size(); ++i)
        data[i] = samples[i];
    clip->m_DenseClip.m_SampleArraySize = uint32_t(samples.size());
    clip->m_DenseClip.m_SampleArray.Set(data);
    muscle->m_Clip.Set(clip);
    muscle->m_StartTime = 0;
    muscle->m_StopTime = float(frames - 1) / rate;
    muscle->m_LoopTime = loop;
    muscle->m_LoopBlend = loopBlend;
    ValueDelta* deltas = memory::NewArray<ValueDelta>(allocator, curveCount, 4);
    for (uint32_t c = 0; c < curveCount; ++c)
    {
        deltas[c].m_Start = samples[c];
        deltas[c].m_Stop = samples[size_t(frames - 1) * curveCount + c];
    }
    muscle->m_ValueArrayDeltaCount = curveCount;
    muscle->m_ValueArrayDelta.Set(deltas);
    return muscle;
}

// A state of one motion set playing the clip of index clipIndex (named clip) alone.
inline StateConstant* NewLeafState(memory::Allocator& allocator, const char* name, const char* clip, uint32_t clipIndex,
                                   std::initializer_list<TransitionConstant*> transitions)
{
    BlendTreeConstant* tree = memory::NewRecord<BlendTreeConstant>(allocator);
    tree->m_NodeCount = 1;
    tree->m_NodeArray.Set(NewPointers<BlendTreeNodeConstant>(allocator, 1));
    tree->m_NodeArray.Get()[0].Set(ControllerTests::NewLeaf(allocator, clip));
    return ControllerTests::NewState(allocator, name, tree, {clip}, clipIndex, transitions);
}

inline StateMachineConstant* NewStateMachine(memory::Allocator& allocator, std::initializer_list<StateConstant*> states)
{
    StateMachineConstant* machine = memory::NewRecord<StateMachineConstant>(allocator);
    machine->m_StateConstantCount = uint32_t(states.size());
    machine->m_StateConstantArray.Set(NewPointers<StateConstant>(allocator, machine->m_StateConstantCount));
    uint32_t i = 0;
    for (StateConstant* state : states)
        machine->m_StateConstantArray.Get()[i++].Set(state);
    machine->m_MotionSetCount = 1;
    return machine;
}

struct LayerDesc
{
    uint32_t stateMachine = 0;
    float defaultWeight = 1;
    int32_t blendingMode = 0;
    bool ikPass = false;
};

// Layers over the machines; parameters as the controller tests give them ("Jump" trigger, ...).
inline ControllerConstant* NewController(memory::Allocator& allocator,
                                         std::initializer_list<StateMachineConstant*> machines,
                                         std::initializer_list<LayerDesc> layers)
{
    ControllerConstant* controller = memory::NewRecord<ControllerConstant>(allocator);
    ControllerTests::AddControllerParameters(*controller, allocator);
    controller->m_StateMachineCount = uint32_t(machines.size());
    controller->m_StateMachineArray.Set(NewPointers<StateMachineConstant>(allocator, controller->m_StateMachineCount));
    uint32_t i = 0;
    for (StateMachineConstant* machine : machines)
        controller->m_StateMachineArray.Get()[i++].Set(machine);
    controller->m_LayerCount = uint32_t(layers.size());
    controller->m_LayerArray.Set(NewPointers<LayerConstant>(allocator, controller->m_LayerCount));
    i = 0;
    for (const LayerDesc& desc : layers)
    {
        LayerConstant* layer = memory::NewRecord<LayerConstant>(allocator);
        layer->m_StateMachineIndex = desc.stateMachine;
        layer->m_DefaultWeight = desc.defaultWeight;
        layer->m_LayerBlendingMode = desc.blendingMode;
        layer->m_IKPass = desc.ikPass;
        layer->m_BodyMask = HumanPoseMask::Full();
        controller->m_LayerArray.Get()[i++].Set(layer);
    }
    return controller;
}

// The set over clips, each with its curve map (one entry per value of the constant).
inline AnimationSet* NewAnimationSet(memory::Allocator& allocator, const ControllerConstant* controller,
                                     std::initializer_list<const ClipMuscleConstant*> clips,
                                     std::initializer_list<std::vector<int32_t>> curveMaps)
{
    AnimationSet* set = CreateAnimationSet(controller, uint32_t(clips.size()), allocator);
    uint32_t i = 0;
    for (const ClipMuscleConstant* clip : clips)
    {
        set->m_ClipConstant[i].m_Clip = clip;
        set->m_ClipConstant[i].m_ClipIndex = int32_t(i);
        ++i;
    }
    i = 0;
    for (const std::vector<int32_t>& map : curveMaps)
    {
        int32_t* entries = memory::NewArray<int32_t>(allocator, map.size(), 4);
        for (size_t v = 0; v < map.size(); ++v)
            entries[v] = map[v];
        set->m_ClipConstant[i++].m_BindingArrays[0] = entries;
    }
    return set;
}
// A human whose skeleton has nodeCount nodes (a chain), and an avatar skeleton of the same ids.
struct HumanRig
{
    Human* human = nullptr;
    Skeleton* skeleton = nullptr;
    AvatarConstant* avatar = nullptr;
};

inline HumanRig MakeHumanRig(memory::Allocator& allocator, uint32_t nodeCount)
{
    HumanRig rig;
    rig.human = memory::NewRecord<Human>(allocator, 16);
    Skeleton* humanSkeleton = CreateSkeleton(nodeCount, 0, allocator);
    rig.skeleton = CreateSkeleton(nodeCount == 0 ? 2 : nodeCount + 1, 0, allocator);
    for (uint32_t i = 0; i < nodeCount; ++i)
    {
        humanSkeleton->m_Node.Get()[i].m_ParentId = int32_t(i) - 1;
        humanSkeleton->m_ID.Get()[i] = CRC32(std::to_string(i).c_str());
    }
    for (uint32_t i = 0; i < rig.skeleton->m_Count; ++i)
    {
        rig.skeleton->m_Node.Get()[i].m_ParentId = int32_t(i) - 1;
        rig.skeleton->m_ID.Get()[i] = i == 0 ? 0 : CRC32(std::to_string(i - 1).c_str());
    }
    if (humanSkeleton != nullptr)
        rig.human->m_Skeleton.Set(humanSkeleton);
    rig.avatar = CreateAvatarConstant(rig.skeleton, CreateSkeletonPose(rig.skeleton, allocator),
                                      CreateSkeletonPose(rig.skeleton, allocator), rig.human, nullptr, -1,
                                      xform::Identity(), allocator);
    return rig;
}

} // namespace EvaluationTests

namespace EvaluationTests
{
// A humanoid of 24 bones under a root node, one node per human bone under the
// bone it hangs from; the avatar skeleton has the same nodes. The hips stand 1
// above the root, every other bone 0.1 above its parent.
inline AvatarConstant* MakeBipedAvatar(memory::Allocator& allocator)
{
    const int32_t parents[kLastHumanBone] = {-1, 0,  0,  1,  2,  3,  4,  0, 7, 8,  9,  8,
                                             8,  11, 12, 13, 14, 15, 16, 5, 6, 10, 10, 10};
    Human* human = memory::NewRecord<Human>(allocator, 16);
    Skeleton* bones = CreateSkeleton(kLastHumanBone + 1, 0, allocator);
    Skeleton* avatarSkeleton = CreateSkeleton(kLastHumanBone + 1, 0, allocator);
    for (Skeleton* skeleton : {bones, avatarSkeleton})
        for (int i = 0; i < kLastHumanBone; ++i)
        {
            skeleton->m_Node.Get()[i + 1].m_ParentId = parents[i] + 1;
            skeleton->m_ID.Get()[i + 1] = CRC32(BoneName(i));
        }
    for (int i = 0; i < kLastHumanBone; ++i)
        human->m_HumanBoneIndex[i] = i + 1;
    human->m_Skeleton.Set(bones);
    human->m_Scale = 1.0f;
    SkeletonPose* pose = CreateSkeletonPose(bones, allocator);
    SkeletonPose* avatarPose = CreateSkeletonPose(avatarSkeleton, allocator);
    for (SkeletonPose* rest : {pose, avatarPose})
        for (int i = 1; i <= kLastHumanBone; ++i)
            rest->m_X.Get()[i].t = float4{0, i == 1 ? 1.0f : 0.1f, 0, 0};
    human->m_SkeletonPose.Set(pose);
    return CreateAvatarConstant(avatarSkeleton, avatarPose, CreateSkeletonPose(avatarSkeleton, allocator), human,
                                nullptr, -1, xform::Identity(), allocator);
}
} // namespace EvaluationTests
