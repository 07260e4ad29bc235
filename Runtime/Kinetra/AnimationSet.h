#pragma once

// A controller's clips as the runtime sees them (one entry per clip of the
// controller's list, the per-layer value masks, which curve-driven value
// drives each parameter, and how many clips one state machine blends at
// most), and each animator's sampling memory for such a set.

#include <cstdint>

#include "Runtime/Kinetra/Allocator.h"
#include "Runtime/Kinetra/BlendTree.h"
#include "Runtime/Kinetra/Clip.h"
#include "Runtime/Kinetra/ClipMuscleConstant.h"
#include "Runtime/Kinetra/ValueArray.h"

namespace kinetra
{
struct ControllerConstant;

struct AnimationSetClip
{
    const ClipMuscleConstant* m_Clip = nullptr;
    int32_t m_ClipIndex = -1;
    // Filled and owned by the bindings builder: its curve count, then its arrays
    // (curve to value, curve to transform, and three it keeps for itself).
    uint32_t m_TotalUsedOptimizedCurveCount = 0;
    int32_t* m_BindingArrays[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
};

struct AnimationSet
{
    static constexpr uint32_t kBindingArrayCount = 5;

    uint32_t m_MaxBlendState = 0;
    uint32_t m_LayerCount = 0;
    uint32_t m_ClipCount = 0;
    AnimationSetClip* m_ClipConstant = nullptr;
    // Per parameter, the curve-driven value that drives it, or -1.
    uint32_t m_ParameterCount = 0;
    int32_t* m_ParameterCurveIndices = nullptr;
    ValueArrayConstant* m_DynamicFullValuesConstant = nullptr;
    ValueArrayMask** m_DynamicValuesMaskArray = nullptr;
    int32_t m_GravityWeightIndex = -1;
    int32_t m_FurtherIndex = -1;
};

struct AnimationSetMemory
{
    uint32_t m_ClipCount = 0;
    ClipMemory** m_ClipMemory = nullptr;
    ClipOutput* m_ClipOutput = nullptr;
};

AnimationSet* CreateAnimationSet(const ControllerConstant* controller, uint32_t clipCount,
                                 memory::Allocator& allocator);
void DestroyAnimationSet(AnimationSet* set, memory::Allocator& allocator);
// constantClipCount: size each clip memory by the builder's curve count instead of the clip's own.
AnimationSetMemory* CreateAnimationSetMemory(const AnimationSet* set, bool constantClipCount,
                                             memory::Allocator& allocator);
void DestroyAnimationSetMemory(AnimationSetMemory* memory, memory::Allocator& allocator);

// The set's clips as blend trees and state machines read their lengths.
inline BlendTreeClipList AnimationSetClipList(const AnimationSet& set)
{
    BlendTreeClipList clips;
    clips.m_First = set.m_ClipConstant != nullptr ? &set.m_ClipConstant[0].m_Clip : nullptr;
    clips.m_Count = clips.m_First != nullptr ? set.m_ClipCount : 0;
    clips.m_Stride = sizeof(AnimationSetClip);
    return clips;
}
} // namespace kinetra
