/*
 * Defines the records of the controller tree and how they pass through a stream. Records reach
 * their children through offset pointers, with a count for each array, while references across the
 * tree, such as a transition's destination or a layer's state machine, are plain indices. The
 * Transfer functions fix the field order of the stream and also serve the type-tree builder, so a
 * field added, removed or moved changes both. After a read, Check compares indices with counts,
 * and ConstantAt fetches elements with bounds and null tests.
 */
#pragma once

// The compiled controller: layers, state machines with their states,
// transitions and conditions, and the parameters' description and defaults,
// one tree of offset-pointer records in the asset's block chain.

#include <cstdint>

#include "Runtime/Kinetra/BlendTree.h"
#include "Runtime/Kinetra/BlobTransfer.h"
#include "Runtime/Kinetra/HumanPose.h"
#include "Runtime/Kinetra/ValueArray.h"

// The body mask is two plain words in files.
template <>
struct SerializeTraits<kinetra::HumanPoseMask>
{
    static const char* GetTypeString() { return "HumanPoseMask"; }
    static constexpr size_t kMinStreamSize = 8;
    static constexpr bool kIsBasicType = false;
    template <class TransferFunction>
    static void Transfer(kinetra::HumanPoseMask& mask, TransferFunction& transfer)
    {
        transfer.Transfer(mask.m_Words[0], "word0");
        transfer.Transfer(mask.m_Words[1], "word1");
    }
};

// Bools pad to the next word after the elements and again after the field.
template <>
struct SerializeTraits<kinetra::ValueArray>
{
    static const char* GetTypeString() { return "ValueArray"; }
    // Six arrays, each taking at least a four-byte count: 6 * 4 = 24 bytes.
    static constexpr size_t kMinStreamSize = 24;
    static constexpr bool kIsBasicType = false;
    template <class TransferFunction>
    static void Transfer(kinetra::ValueArray& values, TransferFunction& transfer)
    {
        // The type description needs one sample bool for the element type, not the stored values.
        // This branch is spelled out by hand to place an Align between the end of the array and
        // the end of the field.
        if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
        {
            transfer.BeginField("m_BoolValues", "vector", &values.m_BoolCount, 0);
            transfer.BeginArray("Array", "Array", nullptr, 0);
            bool sample = false;
            transfer.Transfer(sample, "data");
            transfer.EndArray();
            transfer.Align();
            transfer.EndField();
        }
        else
            kinetra::TransferOffsetArray(values.m_BoolCount, values.m_BoolValues, "m_BoolValues", transfer);
        // Bools take one byte each, so the ints after them could otherwise start off a word
        // boundary: five bools after their count end at byte 9 and are padded to 12.
        transfer.Align();
        kinetra::TransferOffsetArray(values.m_IntCount, values.m_IntValues, "m_IntValues", transfer);
        kinetra::TransferOffsetArray(values.m_FloatCount, values.m_FloatValues, "m_FloatValues", transfer);
        kinetra::TransferOffsetArray(values.m_PositionCount, values.m_PositionValues, "m_PositionValues", transfer);
        kinetra::TransferOffsetArray(values.m_QuaternionCount, values.m_QuaternionValues, "m_QuaternionValues",
                                     transfer);
        kinetra::TransferOffsetArray(values.m_ScaleCount, values.m_ScaleValues, "m_ScaleValues", transfer);
    }
};

namespace kinetra
{
// The numbers are stored in ConditionConstant::m_ConditionMode as a plain word, so they are part
// of the data format: renumbering would change the meaning of controllers already written. No mode
// is 0.
enum ConditionMode : uint32_t
{
    kConditionIf = 1,
    kConditionIfNot = 2,
    kConditionGreater = 3,
    kConditionLess = 4,
    kConditionExitTime = 5,
    kConditionEquals = 6,
    kConditionNotEqual = 7
};

struct SkeletonMaskElement
{
    uint32_t m_PathHash = 0;
    float m_Weight = 0;

    static const char* GetTypeString() { return "SkeletonMaskElement"; }
    static constexpr size_t kStreamSize = 8;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_PathHash, "m_PathHash");
        transfer.Transfer(m_Weight, "m_Weight");
    }
};

struct SkeletonMask
{
    uint32_t m_Count = 0;
    OffsetPtr<SkeletonMaskElement> m_Data;

    static const char* GetTypeString() { return "SkeletonMask"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetArray(m_Count, m_Data, "m_Data", transfer);
    }
};

struct LayerConstant
{
    // Index into the controller's m_StateMachineArray, or kNoStateMachine. The default 0 names the
    // first machine, so a layer without one has to be set to kNoStateMachine explicitly.
    uint32_t m_StateMachineIndex = 0;
    // Has to be below the m_MotionSetCount of that machine. Several layers may name the same
    // machine, each with its own motion set.
    uint32_t m_StateMachineMotionSetIndex = 0;
    HumanPoseMask m_BodyMask;
    OffsetPtr<SkeletonMask> m_SkeletonMask;
    uint32_t m_Binding = 0;
    int32_t m_LayerBlendingMode = 0;
    float m_DefaultWeight = 0;
    bool m_IKPass = true;
    bool m_SyncedLayerAffectsTiming = false;

    static const char* GetTypeString() { return "LayerConstant"; }
    // A layer that plays no state machine.
    static constexpr uint32_t kNoStateMachine = 0xFFFFFFFFu;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StateMachineIndex, "m_StateMachineIndex");
        transfer.Transfer(m_StateMachineMotionSetIndex, "m_StateMachineMotionSetIndex");
        transfer.Transfer(m_BodyMask, "m_BodyMask");
        TransferOffsetRecord(m_SkeletonMask, "m_SkeletonMask", transfer);
        transfer.Transfer(m_Binding, "m_Binding");
        // The cast is part of the field name handed to the stream; changing the string changes the
        // name in the type description.
        transfer.Transfer(m_LayerBlendingMode, "(int&)m_LayerBlendingMode");
        transfer.Transfer(m_DefaultWeight, "m_DefaultWeight");
        transfer.Transfer(m_IKPass, "m_IKPass");
        transfer.Transfer(m_SyncedLayerAffectsTiming, "m_SyncedLayerAffectsTiming");
        transfer.Align();
    }
};

// All four words are in the stream whatever the mode is, which gives the fixed 16 bytes of
// kStreamSize.
struct ConditionConstant
{
    uint32_t m_ConditionMode = kConditionIf;
    uint32_t m_EventID = 0;
    float m_EventThreshold = 0;
    float m_ExitTime = 0;

    static const char* GetTypeString() { return "ConditionConstant"; }
    static constexpr size_t kStreamSize = 16;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ConditionMode, "m_ConditionMode");
        transfer.Transfer(m_EventID, "m_EventID");
        transfer.Transfer(m_EventThreshold, "m_EventThreshold");
        transfer.Transfer(m_ExitTime, "m_ExitTime");
    }
};

struct TransitionConstant
{
    uint32_t m_ConditionConstantCount = 0;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
    // Index into the m_StateConstantArray of the machine holding the transition, for state and
    // any-state transitions alike; it is not a name or path id.
    uint32_t m_DestinationState = 0;
    uint32_t m_ID = 0;
    uint32_t m_UserID = 0;
    float m_TransitionDuration = 0;
    float m_TransitionOffset = 0;
    bool m_Atomic = true;
    bool m_CanTransitionToSelf = false;

    static const char* GetTypeString() { return "TransitionConstant"; }
    // The least one takes: the condition count, five words and the padded flags.
    static constexpr size_t kStreamSize = 28;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetPtrArray(m_ConditionConstantCount, m_ConditionConstantArray, "m_ConditionConstantArray",
                               transfer);
        transfer.Transfer(m_DestinationState, "m_DestinationState");
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_UserID, "m_UserID");
        transfer.Transfer(m_TransitionDuration, "m_TransitionDuration");
        transfer.Transfer(m_TransitionOffset, "m_TransitionOffset");
        transfer.Transfer(m_Atomic, "m_Atomic");
        transfer.Transfer(m_CanTransitionToSelf, "m_CanTransitionToSelf");
        // Two flags and two padding bytes complete the 28 of kStreamSize: 4 for the condition
        // count, 20 for five words, 4 here.
        transfer.Align();
    }
};

// The clips of a state's leaves in one motion set: ids in leaf order, and where they start in the clip list.
struct LeafInfoConstant
{
    uint32_t m_Count = 0;
    OffsetPtr<uint32_t> m_IDArray;
    // With m_IndexOffset 5 and three ids, the leaves take entries 5, 6 and 7 of the clip list.
    uint32_t m_IndexOffset = 0;

    static const char* GetTypeString() { return "LeafInfoConstant"; }
    // The least one takes: the id count and the offset.
    static constexpr size_t kStreamSize = 8;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetArray(m_Count, m_IDArray, "m_IDArray", transfer);
        transfer.Transfer(m_IndexOffset, "m_IndexOffset");
    }
};

struct StateConstant
{
    uint32_t m_TransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_TransitionConstantArray;
    // One entry per motion set in both arrays; -1 where the state plays nothing.
    uint32_t m_MotionSetCount = 0;
    // Entries index m_BlendTreeConstantArray, so motion sets can share one tree: 0, 0, -1 gives
    // the first two sets tree 0 and the third none.
    OffsetPtr<int32_t> m_BlendTreeConstantIndexArray;
    OffsetPtr<LeafInfoConstant> m_LeafInfoArray;
    uint32_t m_BlendTreeCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeConstant>> m_BlendTreeConstantArray;
    uint32_t m_NameID = 0;
    uint32_t m_PathID = 0;
    uint32_t m_TagID = 0;
    float m_Speed = 1;
    float m_CycleOffset = 0;
    bool m_IKOnFeet = true;
    bool m_Loop = false;
    bool m_Mirror = false;

    static const char* GetTypeString() { return "StateConstant"; }
    // The least one takes: four counts, five words and the padded flags.
    static constexpr size_t kStreamSize = 40;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetPtrArray(m_TransitionConstantCount, m_TransitionConstantArray, "m_TransitionConstantArray",
                               transfer);
        TransferOffsetArray(m_MotionSetCount, m_BlendTreeConstantIndexArray, "m_BlendTreeConstantIndexArray", transfer);
        // Relies on the m_MotionSetCount that the index array has just filled, so it has to come
        // after that line. The stream still has a count ahead of this array, hence four counts in
        // kStreamSize for three count fields.
        TransferSharedCountArray(m_MotionSetCount, m_LeafInfoArray, "m_LeafInfoArray", transfer);
        TransferOffsetPtrArray(m_BlendTreeCount, m_BlendTreeConstantArray, "m_BlendTreeConstantArray", transfer);
        transfer.Transfer(m_NameID, "m_NameID");
        transfer.Transfer(m_PathID, "m_PathID");
        transfer.Transfer(m_TagID, "m_TagID");
        transfer.Transfer(m_Speed, "m_Speed");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_IKOnFeet, "m_IKOnFeet");
        transfer.Transfer(m_Loop, "m_Loop");
        transfer.Transfer(m_Mirror, "m_Mirror");
        transfer.Align();
    }
};

struct StateMachineConstant
{
    uint32_t m_StateConstantCount = 0;
    OffsetPtr<OffsetPtr<StateConstant>> m_StateConstantArray;
    uint32_t m_AnyStateTransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_AnyStateTransitionConstantArray;
    uint32_t m_DefaultState = 0;
    // Upper limit for the states' own m_MotionSetCount and for the motion set index of layers that
    // name this machine.
    uint32_t m_MotionSetCount = 0;

    static const char* GetTypeString() { return "StateMachineConstant"; }
    // Two empty arrays leave just their counts, and with the two words after them that makes 4 * 4
    // = 16 bytes. Transfer needs no Align, as no field is narrower than a word.
    static constexpr size_t kStreamSize = 16;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetPtrArray(m_StateConstantCount, m_StateConstantArray, "m_StateConstantArray", transfer);
        TransferOffsetPtrArray(m_AnyStateTransitionConstantCount, m_AnyStateTransitionConstantArray,
                               "m_AnyStateTransitionConstantArray", transfer);
        transfer.Transfer(m_DefaultState, "m_DefaultState");
        transfer.Transfer(m_MotionSetCount, "m_MotionSetCount");
    }
};

struct ControllerConstant
{
    uint32_t m_LayerCount = 0;
    OffsetPtr<OffsetPtr<LayerConstant>> m_LayerArray;
    uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<StateMachineConstant>> m_StateMachineArray;
    // Works as a pair with m_DefaultValues: this one gives each parameter's type and slot, the
    // other holds the slots in one array per storage type. Check fails if either is missing.
    OffsetPtr<ValueArrayConstant> m_Values;
    OffsetPtr<ValueArray> m_DefaultValues;

    static const char* GetTypeString() { return "ControllerConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetPtrArray(m_LayerCount, m_LayerArray, "m_LayerArray", transfer);
        TransferOffsetPtrArray(m_StateMachineCount, m_StateMachineArray, "m_StateMachineArray", transfer);
        TransferOffsetRecord(m_Values, "m_Values", transfer);
        TransferOffsetRecord(m_DefaultValues, "m_DefaultValues", transfer);
    }
    // Why an index of the tree points past what it names, or null when every one holds.
    const char* Check() const;
};

// Null-safe element access for the pointer arrays of the tree.
template <class T>
const T* ConstantAt(const OffsetPtr<OffsetPtr<T>>& array, uint32_t count, uint32_t index)
{
    // Null comes back for a missing array, an index at or past count, or an element that points
    // nowhere, so callers need a single test but can't tell which case it was. The comparison is
    // unsigned: -1 converted to uint32_t is 4294967295 and falls outside.
    const OffsetPtr<T>* pointers = array.Get();
    return pointers != nullptr && index < count ? pointers[index].Get() : nullptr;
}
} // namespace kinetra
