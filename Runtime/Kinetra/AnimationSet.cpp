/*
 * Sizes, allocates and frees the clip set of a controller and the sampling memory an animator
 * needs for such a set. CreateAnimationSet reads the layers, state machines and parameters of the
 * controller but leaves the clip entries, bindings and masks at their initial state for other code
 * to fill. CreateAnimationSetMemory reads those entries, so it has to run after the clips, and
 * with constantClipCount also the curve counts, are in place. Each destroy function releases what
 * hangs off its record before the record itself and needs the allocator that made it.
 */
#include "Runtime/Kinetra/AnimationSet.h"

#include "Runtime/Kinetra/ClipBindings.h"
#include "Runtime/Kinetra/ControllerConstant.h"

namespace kinetra
{
namespace
{
// The most leaves one state of the machine weights at once, over all its blend trees.
uint32_t StateMachineMaxLeafCount(const StateMachineConstant& machine)
{
    // Takes the largest single tree, not a sum: two trees of 3 and 5 leaves give 5. Without any
    // tree the result is 0, which CreateAnimationSet turns into its minimum.
    uint32_t largest = 0;
    for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
    {
        const StateConstant* state = ConstantAt(machine.m_StateConstantArray, machine.m_StateConstantCount, s);
        for (uint32_t t = 0; state != nullptr && t < state->m_BlendTreeCount; ++t)
            if (const BlendTreeConstant* tree = ConstantAt(state->m_BlendTreeConstantArray, state->m_BlendTreeCount, t))
            {
                const uint32_t count = GetBlendTreeMaxLeafCount(*tree);
                largest = count > largest ? count : largest;
            }
    }
    return largest;
}
} // namespace

AnimationSet* CreateAnimationSet(const ControllerConstant* controller, uint32_t clipCount, memory::Allocator& allocator)
{
    AnimationSet* set = memory::NewRecord<AnimationSet>(allocator, 8);
    if (set == nullptr)
        return nullptr;
    // A null controller is accepted and gives a set with no layers and no parameters but with all
    // its clip entries.
    set->m_LayerCount = controller != nullptr ? controller->m_LayerCount : 0;
    set->m_ClipCount = clipCount;
    set->m_ClipConstant = memory::NewArray<AnimationSetClip>(allocator, clipCount, 8);
    const ValueArrayConstant* parameters = controller != nullptr ? controller->m_Values.Get() : nullptr;
    set->m_ParameterCount = parameters != nullptr ? parameters->m_Count : 0;
    set->m_ParameterCurveIndices = memory::NewArray<int32_t>(allocator, set->m_ParameterCount, 4);
    // Index 0 is a valid curve-driven value, so "not driven" has to be written explicitly as -1.
    for (uint32_t i = 0; set->m_ParameterCurveIndices != nullptr && i < set->m_ParameterCount; ++i)
        set->m_ParameterCurveIndices[i] = -1;
    uint32_t largestLeafCount = 0;
    if (set->m_LayerCount != 0)
    {
        set->m_DynamicValuesMaskArray = memory::NewArray<ValueArrayMask*>(allocator, set->m_LayerCount, 8);
        for (uint32_t i = 0; i < set->m_LayerCount; ++i)
        {
            const LayerConstant* layer = ConstantAt(controller->m_LayerArray, controller->m_LayerCount, i);
            // A layer without a state machine still keeps its slot in the mask array; it just adds
            // nothing to the leaf count.
            if (layer == nullptr || layer->m_StateMachineIndex == LayerConstant::kNoStateMachine)
                continue;
            if (const StateMachineConstant* machine = ConstantAt(
                    controller->m_StateMachineArray, controller->m_StateMachineCount, layer->m_StateMachineIndex))
            {
                const uint32_t count = StateMachineMaxLeafCount(*machine);
                largestLeafCount = count > largestLeafCount ? count : largestLeafCount;
            }
        }
    }
    // Leaves room for two states of the largest size, and for at least 2 leaves: a largest count
    // of 5 gives 10, and no trees at all give 2. ControllerLeafCapacity relies on this minimum to
    // recognise a usable figure.
    set->m_MaxBlendState = largestLeafCount != 0 ? largestLeafCount * 2 : 2;
    return set;
}

void DestroyAnimationSet(AnimationSet* set, memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    // The masks and binding arrays are reached through the arrays freed further down, so they must
    // go first. The clips behind m_Clip are not released here.
    for (uint32_t i = 0; set->m_DynamicValuesMaskArray != nullptr && i < set->m_LayerCount; ++i)
        DestroyValueArrayMask(set->m_DynamicValuesMaskArray[i], allocator);
    for (uint32_t i = 0; set->m_ClipConstant != nullptr && i < set->m_ClipCount; ++i)
        for (int32_t* array : set->m_ClipConstant[i].m_BindingArrays)
            if (array != nullptr)
                allocator.Deallocate(array);
    if (set->m_ClipConstant != nullptr)
        allocator.Deallocate(set->m_ClipConstant);
    if (set->m_ParameterCurveIndices != nullptr)
        allocator.Deallocate(set->m_ParameterCurveIndices);
    if (set->m_DynamicValuesMaskArray != nullptr)
        allocator.Deallocate(set->m_DynamicValuesMaskArray);
    DestroyValueArrayConstant(set->m_DynamicFullValuesConstant, allocator);
    allocator.Deallocate(set);
}

AnimationSetMemory* CreateAnimationSetMemory(const AnimationSet* set, bool constantClipCount,
                                             memory::Allocator& allocator)
{
    AnimationSetMemory* result = memory::NewRecord<AnimationSetMemory>(allocator);
    if (result == nullptr)
        return nullptr;
    result->m_ClipCount = set != nullptr ? set->m_ClipCount : 0;
    result->m_ClipMemory = memory::NewArray<ClipMemory*>(allocator, result->m_ClipCount, 8);
    uint32_t largestCurveCount = 0;
    for (uint32_t i = 0; result->m_ClipMemory != nullptr && i < result->m_ClipCount; ++i)
    {
        const AnimationSetClip& entry = set->m_ClipConstant[i];
        const Clip* clip = entry.m_Clip != nullptr ? entry.m_Clip->m_Clip.Get() : nullptr;
        // The slot stays in the array, so the memory of clip i is found at index i even when
        // earlier clips are missing.
        if (clip == nullptr)
            continue;
        const uint64_t total = ClipCurveCount(*entry.m_Clip);
        // A curve total of UINT32_MAX or more becomes 0 instead of being cut to its low 32 bits,
        // which would turn 2^32 + 5 into 5.
        const uint32_t count =
            constantClipCount ? entry.m_TotalUsedOptimizedCurveCount : uint32_t(total < UINT32_MAX ? total : 0);
        result->m_ClipMemory[i] = CreateClipMemory(*clip, count, allocator);
        largestCurveCount = count > largestCurveCount ? count : largestCurveCount;
    }
    // One output serves all clips of the set, so it is sized for the largest: counts of 12, 40 and
    // 7 give 40.
    result->m_ClipOutput = CreateClipOutput(largestCurveCount, allocator);
    return result;
}

void DestroyAnimationSetMemory(AnimationSetMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    for (uint32_t i = 0; memory->m_ClipMemory != nullptr && i < memory->m_ClipCount; ++i)
        DestroyClipMemory(memory->m_ClipMemory[i], allocator);
    if (memory->m_ClipMemory != nullptr)
        allocator.Deallocate(memory->m_ClipMemory);
    DestroyClipOutput(memory->m_ClipOutput, allocator);
    allocator.Deallocate(memory);
}
} // namespace kinetra
