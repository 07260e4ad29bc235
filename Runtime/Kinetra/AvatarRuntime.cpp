/*
 * Allocates and frees the working records of an animator: input, memory, workspace and output for
 * the avatar, memory and workspace for the controller. Whether the avatar has a human or root
 * motion decides which optional buffers exist, and a null pointer marks one that does not. A
 * create function returns null if its outer record cannot be made; when an inner array fails, the
 * matching pointer or count stays empty instead. The destroy functions walk those stored counts,
 * so counts must not be changed after creation. Buffers that hold blended leaves are sized by
 * ControllerLeafCapacity.
 */
#include "Runtime/Kinetra/AvatarRuntime.h"

namespace kinetra
{
namespace AvatarRuntimeDetail
{
const Skeleton* HumanSkeletonOf(const AvatarConstant* avatar)
{
    // AvatarHasHuman has already ruled out a null human and an empty skeleton, so a non-null
    // result has at least one node.
    return avatar != nullptr && AvatarHasHuman(*avatar) ? avatar->m_Human.Get()->m_Skeleton.Get() : nullptr;
}

bool HasHuman(const AvatarConstant* avatar)
{
    return avatar != nullptr && AvatarHasHuman(*avatar);
}

bool HasRootMotion(const AvatarConstant* avatar)
{
    // A human implies root motion, so an avatar for which HasHuman is true gets motion buffers
    // too, even without a root motion bone.
    return avatar != nullptr && AvatarHasRootMotion(*avatar);
}

template <class T>
T* NewIf(bool wanted, memory::Allocator& allocator)
{
    // Raises the alignment to at least 16: a type aligned to 4 gets 16, one aligned to 32 keeps
    // 32. Null can mean "not wanted" or "allocation failed", and callers cannot tell which.
    return wanted ? memory::NewRecord<T>(allocator, alignof(T) < 16 ? 16 : alignof(T)) : nullptr;
}

// Releases one block only. Records that own further allocations go through their own destroy
// function instead.
void Free(void* pointer, memory::Allocator& allocator)
{
    if (pointer != nullptr)
        allocator.Deallocate(pointer);
}

// Sizes the one auto weight array of the workspace so that any state machine fits: machines with 2
// and 5 motion sets give 5. Without machines the result is 0.
uint32_t LargestMotionSetCount(const ControllerConstant& controller)
{
    uint32_t largest = 0;
    for (uint32_t m = 0; m < controller.m_StateMachineCount; ++m)
        if (const StateMachineConstant* machine =
                ConstantAt(controller.m_StateMachineArray, controller.m_StateMachineCount, m))
            largest = machine->m_MotionSetCount > largest ? machine->m_MotionSetCount : largest;
    return largest;
}

// Fills a state that already lives inside the array of the controller memory. Values and mask are
// made from the same layout, so an index means the same value in both.
void CreateBlendingState(BlendingState& state, const AvatarConstant* avatar, const ValueArrayConstant* values,
                         memory::Allocator& allocator)
{
    state.m_DynamicValuesBlending = CreateValueArray(values, allocator);
    state.m_DynamicValuesBlendingMask = CreateValueArrayMask(values, allocator);
    state.m_MotionBlending = NewIf<MotionOutput>(HasRootMotion(avatar), allocator);
    state.m_HumanPoseBlending = NewIf<HumanPose>(HasHuman(avatar), allocator);
}

void DestroyBlendingState(BlendingState& state, memory::Allocator& allocator)
{
    DestroyValueArray(state.m_DynamicValuesBlending, allocator);
    DestroyValueArrayMask(state.m_DynamicValuesBlendingMask, allocator);
    Free(state.m_MotionBlending, allocator);
    Free(state.m_HumanPoseBlending, allocator);
    // The state is an array element and is not freed itself. Resetting it drops the freed
    // pointers, so none of them can be followed or released again.
    state = BlendingState();
}
} // namespace AvatarRuntimeDetail
using namespace AvatarRuntimeDetail;

// Says how many leaves the buffers must hold, at least 2. The figure of the set is preferred;
// otherwise the controller is walked. The walk covers all state machines, while CreateAnimationSet
// visits only those a layer refers to, so the fallback can be larger but not smaller for the same
// controller.
uint32_t ControllerLeafCapacity(const ControllerConstant* controller, const AnimationSet* set)
{
    // The field starts at 0 and CreateAnimationSet stores 2 or more, so a smaller figure means the
    // set was not sized and cannot be used.
    if (set != nullptr && set->m_MaxBlendState >= 2)
        return set->m_MaxBlendState;
    uint32_t largest = 0;
    for (uint32_t m = 0; controller != nullptr && m < controller->m_StateMachineCount; ++m)
    {
        const StateMachineConstant* machine =
            ConstantAt(controller->m_StateMachineArray, controller->m_StateMachineCount, m);
        for (uint32_t s = 0; machine != nullptr && s < machine->m_StateConstantCount; ++s)
        {
            const StateConstant* state = ConstantAt(machine->m_StateConstantArray, machine->m_StateConstantCount, s);
            for (uint32_t t = 0; state != nullptr && t < state->m_BlendTreeCount; ++t)
                if (const BlendTreeConstant* tree =
                        ConstantAt(state->m_BlendTreeConstantArray, state->m_BlendTreeCount, t))
                {
                    const uint32_t count = GetBlendTreeMaxLeafCount(*tree);
                    largest = count > largest ? count : largest;
                }
        }
    }
    // Same rule as in CreateAnimationSet: a largest tree of 6 leaves gives 12, and no trees give
    // 2. The two must stay in step, or the buffers would depend on whether a set was passed.
    return largest != 0 ? largest * 2 : 2;
}

AvatarInput* CreateAvatarInput(const AvatarConstant*, memory::Allocator& allocator)
{
    // The avatar does not influence the record, so null may be passed for it.
    return memory::NewRecord<AvatarInput>(allocator);
}

void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator)
{
    if (input == nullptr)
        return;
    // Creation does not allocate this array. Whoever attaches one hands it over and must take it
    // from the same allocator.
    Free(input->m_GotoStateInfos, allocator);
    allocator.Deallocate(input);
}

AvatarMemory* CreateAvatarMemory(const AvatarConstant*, memory::Allocator& allocator)
{
    return memory::NewRecord<AvatarMemory>(allocator, 16);
}

void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& allocator)
{
    // The record has no allocations of its own to release, so freeing the block is enough.
    Free(memory, allocator);
}

// Makes the poses for a human or for root motion, not both. An avatar with neither still gets a
// workspace, with its pose pointers unset.
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant* avatar, memory::Allocator& allocator)
{
    AvatarWorkspace* workspace = memory::NewRecord<AvatarWorkspace>(allocator, 16);
    if (workspace == nullptr)
        return nullptr;
    const Skeleton* avatarSkeleton = avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
    // Both skeletons are required. A human without an avatar skeleton falls through to the root
    // motion test below.
    if (const Skeleton* human = HumanSkeletonOf(avatar); human != nullptr && avatarSkeleton != nullptr)
    {
        // Three separate poses of the same size, one transform per human node, so that one can be
        // computed from another without overwriting it.
        workspace->m_HumanLocalPose = CreateSkeletonPose(human, allocator);
        workspace->m_HumanGlobalPose = CreateSkeletonPose(human, allocator);
        workspace->m_HumanScratchPose = CreateSkeletonPose(human, allocator);
        workspace->m_HumanPose = NewIf<HumanPose>(true, allocator);
    }
    else if (avatar != nullptr && avatar->m_RootMotionBoneIndex != -1 && !avatar->m_RootMotionSkeleton.IsNull())
    {
        // Sized by the root motion skeleton, not by the avatar skeleton, whose node count may
        // differ.
        workspace->m_RootMotionLocalPose = CreateSkeletonPose(avatar->m_RootMotionSkeleton.Get(), allocator);
        workspace->m_RootMotionGlobalPose = CreateSkeletonPose(avatar->m_RootMotionSkeleton.Get(), allocator);
    }
    return workspace;
}

void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    // At most one of the two groups of poses was made, so some of these pointers are null and
    // DestroySkeletonPose has to accept that.
    DestroySkeletonPose(workspace->m_HumanLocalPose, allocator);
    DestroySkeletonPose(workspace->m_HumanGlobalPose, allocator);
    DestroySkeletonPose(workspace->m_HumanScratchPose, allocator);
    DestroySkeletonPose(workspace->m_RootMotionLocalPose, allocator);
    DestroySkeletonPose(workspace->m_RootMotionGlobalPose, allocator);
    Free(workspace->m_HumanPose, allocator);
    allocator.Deallocate(workspace);
}

AvatarOutput* CreateAvatarOutput(const AvatarConstant* avatar, bool hasTransformHierarchy, memory::Allocator& allocator)
{
    AvatarOutput* output = memory::NewRecord<AvatarOutput>(allocator);
    if (output == nullptr)
        return nullptr;
    const Skeleton* skeleton = avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
    // With a transform hierarchy the skeleton pose is made only for a human avatar; without one,
    // any avatar with nodes gets it. A non-human avatar with a hierarchy therefore has a null
    // m_SkeletonPose, which readers must expect.
    if (skeleton != nullptr && skeleton->m_Count > 0 && (!hasTransformHierarchy || HasHuman(avatar)))
        output->m_SkeletonPose = CreateSkeletonPose(skeleton, allocator);
    output->m_MotionOutput = NewIf<MotionOutput>(HasRootMotion(avatar), allocator);
    output->m_HumanPoseBase = NewIf<HumanPose>(HasHuman(avatar), allocator);
    output->m_HumanPoseFull = NewIf<HumanPose>(HasHuman(avatar), allocator);
    return output;
}

void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    // CreateAvatarOutput does not make these values. They are attached later and belong to the
    // output from then on.
    DestroyValueArray(output->m_DynamicValues, allocator);
    DestroySkeletonPose(output->m_SkeletonPose, allocator);
    Free(output->m_MotionOutput, allocator);
    Free(output->m_HumanPoseBase, allocator);
    Free(output->m_HumanPoseFull, allocator);
    allocator.Deallocate(output);
}

// Two layouts are in play: the controller's own m_Values describes the parameters, while the
// values argument describes the animated values that the blending states hold. Mixing them up
// would give arrays of the wrong shape.
ControllerMemory* CreateControllerMemory(const ControllerConstant* controller, const AvatarConstant* avatar,
                                         const AnimationSet*, const ValueArrayConstant* values,
                                         memory::Allocator& allocator)
{
    if (controller == nullptr)
        return nullptr;
    ControllerMemory* memory = memory::NewRecord<ControllerMemory>(allocator);
    if (memory == nullptr)
        return nullptr;
    memory->m_Values = CreateValueArray(controller->m_Values.Get(), allocator);
    // Parameters start from the defaults of the controller. If it has none, they keep what
    // CreateValueArray put there.
    if (memory->m_Values != nullptr && !controller->m_DefaultValues.IsNull())
        ValueArrayCopy(*controller->m_DefaultValues.Get(), *memory->m_Values);

    memory->m_InteruptedTransitionsBlendingStateArray =
        memory::NewArray<BlendingState>(allocator, controller->m_LayerCount, 8);
    memory->m_LayerWeights = memory::NewArray<float>(allocator, controller->m_LayerCount, 4);
    // The layer count is stored only if both arrays exist, so loops over it can index either
    // without a null test. If one allocation fails, the count is 0 and the other array is still
    // freed on destruction.
    memory->m_LayerCount = memory->m_LayerWeights != nullptr && memory->m_InteruptedTransitionsBlendingStateArray
                               ? controller->m_LayerCount
                               : 0;
    for (uint32_t i = 0; i < memory->m_LayerCount; ++i)
    {
        const LayerConstant* layer = ConstantAt(controller->m_LayerArray, controller->m_LayerCount, i);
        // A layer that cannot be resolved gets weight 0 but keeps its slot, so layer numbers stay
        // the same as in the controller.
        memory->m_LayerWeights[i] = layer != nullptr ? layer->m_DefaultWeight : 0.0f;
        CreateBlendingState(memory->m_InteruptedTransitionsBlendingStateArray[i], avatar, values, allocator);
    }

    memory->m_StateMachineMemory = memory::NewArray<StateMachineMemory*>(allocator, controller->m_StateMachineCount, 8);
    // Follows the same rule as the layer count. A machine that cannot be resolved leaves its slot
    // unfilled, and the later machines keep their index.
    memory->m_StateMachineCount = memory->m_StateMachineMemory != nullptr ? controller->m_StateMachineCount : 0;
    for (uint32_t m = 0; m < memory->m_StateMachineCount; ++m)
        if (const StateMachineConstant* machine =
                ConstantAt(controller->m_StateMachineArray, controller->m_StateMachineCount, m))
            memory->m_StateMachineMemory[m] = CreateStateMachineMemory(*machine, allocator);
    return memory;
}

void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // The elements are released before the arrays that hold their pointers; the layer loop below
    // follows the same order.
    for (uint32_t m = 0; m < memory->m_StateMachineCount; ++m)
        DestroyStateMachineMemory(memory->m_StateMachineMemory[m], allocator);
    Free(memory->m_StateMachineMemory, allocator);
    for (uint32_t i = 0; i < memory->m_LayerCount; ++i)
        DestroyBlendingState(memory->m_InteruptedTransitionsBlendingStateArray[i], allocator);
    Free(memory->m_InteruptedTransitionsBlendingStateArray, allocator);
    Free(memory->m_LayerWeights, allocator);
    DestroyValueArray(memory->m_Values, allocator);
    allocator.Deallocate(memory);
}

// Makes slotCount parallel slots, one per blended leaf. Values and weights are required, while
// motions and human poses exist only on request.
LeafBlendingBuffers* CreateLeafBlendingBuffers(uint32_t slotCount, bool withMotion, bool withHuman,
                                               const ValueArrayConstant* values, memory::Allocator& allocator)
{
    LeafBlendingBuffers* buffers = memory::NewRecord<LeafBlendingBuffers>(allocator);
    if (buffers == nullptr)
        return nullptr;
    buffers->m_Values = memory::NewArray<ValueArray*>(allocator, slotCount, 8);
    buffers->m_Motions = withMotion ? memory::NewArray<MotionOutput*>(allocator, slotCount, 8) : nullptr;
    buffers->m_HumanPoses = withHuman ? memory::NewArray<HumanPose*>(allocator, slotCount, 8) : nullptr;
    buffers->m_Weights = memory::NewArray<float>(allocator, slotCount, 4);
    // Without values or weights the buffers report 0 slots, and nothing is made per slot. The
    // optional arrays do not affect the count, so they need a null test of their own wherever they
    // are used.
    buffers->m_Count = buffers->m_Values != nullptr && buffers->m_Weights != nullptr ? slotCount : 0;
    for (uint32_t i = 0; i < buffers->m_Count; ++i)
    {
        buffers->m_Values[i] = CreateValueArray(values, allocator);
        if (buffers->m_Motions != nullptr)
            buffers->m_Motions[i] = NewIf<MotionOutput>(true, allocator);
        if (buffers->m_HumanPoses != nullptr)
            buffers->m_HumanPoses[i] = NewIf<HumanPose>(true, allocator);
    }
    return buffers;
}

void DestroyLeafBlendingBuffers(LeafBlendingBuffers* buffers, memory::Allocator& allocator)
{
    if (buffers == nullptr)
        return;
    // Relies on m_Count being 0 when a required array is missing; that is why m_Values is indexed
    // here without a test.
    for (uint32_t i = 0; i < buffers->m_Count; ++i)
    {
        DestroyValueArray(buffers->m_Values[i], allocator);
        if (buffers->m_Motions != nullptr)
            Free(buffers->m_Motions[i], allocator);
        if (buffers->m_HumanPoses != nullptr)
            Free(buffers->m_HumanPoses[i], allocator);
    }
    Free(buffers->m_Values, allocator);
    Free(buffers->m_Motions, allocator);
    Free(buffers->m_HumanPoses, allocator);
    Free(buffers->m_Weights, allocator);
    allocator.Deallocate(buffers);
}

// Builds all scratch data for evaluating one controller. A null controller gives null, whereas the
// avatar may be null and then simply gets no motion or human buffers.
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant* controller, const AvatarConstant* avatar,
                                               const AnimationSet* set, const ValueArrayConstant* values,
                                               memory::Allocator& allocator)
{
    if (controller == nullptr)
        return nullptr;
    ControllerWorkspace* workspace = memory::NewRecord<ControllerWorkspace>(allocator);
    if (workspace == nullptr)
        return nullptr;
    // Taken once and used for the state machine workspaces and outputs, the blending buffers and
    // the evaluated leaves. They must agree, since a leaf accepted by one has to fit in the
    // others.
    const uint32_t leafCapacity = ControllerLeafCapacity(controller, set);
    workspace->m_LeafCapacity = leafCapacity;
    const uint32_t machineCount = controller->m_StateMachineCount;
    workspace->m_MotionSetCount = LargestMotionSetCount(*controller);
    // One array shared by all machines, hence the largest motion set count.
    workspace->m_MotionSetAutoWeightArray = memory::NewArray<float>(allocator, workspace->m_MotionSetCount, 4);

    workspace->m_StateMachineWorkspace = memory::NewArray<StateMachineWorkspace*>(allocator, machineCount, 8);
    workspace->m_StateMachineOutput = memory::NewArray<StateMachineOutput*>(allocator, machineCount, 8);
    workspace->m_StateMachineInput = memory::NewArray<StateMachineInput>(allocator, machineCount, 8);
    workspace->m_StateMachineTimingWeights = memory::NewArray<float*>(allocator, machineCount, 8);
    // The four arrays run in parallel, indexed by state machine. If any is missing the count
    // becomes 0, so no loop touches the remaining ones, and the destroy function still frees them.
    const bool machinesMade = workspace->m_StateMachineWorkspace != nullptr &&
                              workspace->m_StateMachineOutput != nullptr && workspace->m_StateMachineInput != nullptr &&
                              workspace->m_StateMachineTimingWeights != nullptr;
    workspace->m_StateMachineCount = machinesMade ? machineCount : 0;
    for (uint32_t m = 0; m < workspace->m_StateMachineCount; ++m)
    {
        const StateMachineConstant* machine =
            ConstantAt(controller->m_StateMachineArray, controller->m_StateMachineCount, m);
        // The slots of this machine stay unfilled rather than being closed up, so index m keeps
        // meaning the same machine as in the controller.
        if (machine == nullptr)
            continue;
        workspace->m_StateMachineWorkspace[m] = CreateStateMachineWorkspace(*machine, leafCapacity, allocator);
        // Conditions and blend trees read the parameters through it.
        if (workspace->m_StateMachineWorkspace[m] != nullptr)
            workspace->m_StateMachineWorkspace[m]->m_ValuesConstant = controller->m_Values.Get();
        workspace->m_StateMachineOutput[m] = CreateStateMachineOutput(*machine, leafCapacity, allocator);
        // Unlike the auto weights, each machine has its own array, with exactly one weight per
        // motion set of that machine.
        workspace->m_StateMachineTimingWeights[m] = memory::NewArray<float>(allocator, machine->m_MotionSetCount, 4);
    }

    const bool withMotion = HasRootMotion(avatar);
    const bool withHuman = HasHuman(avatar);
    // There is one set of leaf buffers for the whole controller, not one per layer. The layer
    // values, motion and human pose below likewise exist once.
    workspace->m_BlendingBuffers = CreateLeafBlendingBuffers(leafCapacity, withMotion, withHuman, values, allocator);
    workspace->m_LayerValues = CreateValueArray(values, allocator);
    workspace->m_LayerMotion = NewIf<MotionOutput>(withMotion, allocator);
    workspace->m_LayerHumanPose = NewIf<HumanPose>(withHuman, allocator);

    // Each layer can have a full load of leaves, so 3 layers with a capacity of 10 need 30
    // entries. The product is formed in 64 bits so that the requested size cannot wrap to a small
    // number.
    workspace->m_EvaluatedLeaves =
        memory::NewArray<EvaluatedLeaf>(allocator, uint64_t(controller->m_LayerCount) * leafCapacity, 8);
    // Reports 0 when the array could not be made, so a bounds test against it also covers that
    // case.
    workspace->m_EvaluatedLeafCapacity =
        workspace->m_EvaluatedLeaves != nullptr ? controller->m_LayerCount * leafCapacity : 0;

    // Start and stop values are separate arrays of one layout, and so are the three masks, so the
    // same value index applies to all of them.
    workspace->m_ClipStartValues = CreateValueArray(values, allocator);
    workspace->m_ClipStopValues = CreateValueArray(values, allocator);
    workspace->m_LeafMask = CreateValueArrayMask(values, allocator);
    workspace->m_LayerMask = CreateValueArrayMask(values, allocator);
    workspace->m_UnwrittenMask = CreateValueArrayMask(values, allocator);

    // Counts bool parameters as well as triggers: float, bool, trigger, int and bool give 3. The
    // count can therefore exceed the number of real triggers.
    uint32_t triggers = 0;
    if (const ValueArrayConstant* parameters = controller->m_Values.Get())
        for (uint32_t i = 0; i < parameters->m_Count; ++i)
        {
            const uint32_t type = parameters->m_ValueArray.Get()[i].m_Type;
            triggers += type == kBoolType || type == kTriggerType ? 1 : 0;
        }
    workspace->m_TriggerConsumed = memory::NewArray<bool>(allocator, triggers, 4);
    // As with the other counts, 0 stands in for an array that could not be allocated.
    workspace->m_TriggerCount = workspace->m_TriggerConsumed != nullptr ? triggers : 0;
    return workspace;
}

void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    // Runs while the pointer arrays still exist, as they are the only way to the records of each
    // machine. The m_ValuesConstant set on each workspace points into the controller and is not
    // released here.
    for (uint32_t m = 0; m < workspace->m_StateMachineCount; ++m)
    {
        DestroyStateMachineWorkspace(workspace->m_StateMachineWorkspace[m], allocator);
        DestroyStateMachineOutput(workspace->m_StateMachineOutput[m], allocator);
        Free(workspace->m_StateMachineTimingWeights[m], allocator);
    }
    Free(workspace->m_StateMachineWorkspace, allocator);
    Free(workspace->m_StateMachineOutput, allocator);
    // The inputs are stored by value in this block, so there is no pointer per machine to free
    // first, unlike in the arrays around it.
    Free(workspace->m_StateMachineInput, allocator);
    Free(workspace->m_StateMachineTimingWeights, allocator);
    Free(workspace->m_MotionSetAutoWeightArray, allocator);
    DestroyLeafBlendingBuffers(workspace->m_BlendingBuffers, allocator);
    DestroyValueArray(workspace->m_LayerValues, allocator);
    Free(workspace->m_LayerMotion, allocator);
    Free(workspace->m_LayerHumanPose, allocator);
    Free(workspace->m_EvaluatedLeaves, allocator);
    DestroyValueArray(workspace->m_ClipStartValues, allocator);
    DestroyValueArray(workspace->m_ClipStopValues, allocator);
    DestroyValueArrayMask(workspace->m_LeafMask, allocator);
    DestroyValueArrayMask(workspace->m_LayerMask, allocator);
    DestroyValueArrayMask(workspace->m_UnwrittenMask, allocator);
    Free(workspace->m_TriggerConsumed, allocator);
    allocator.Deallocate(workspace);
}
} // namespace kinetra
