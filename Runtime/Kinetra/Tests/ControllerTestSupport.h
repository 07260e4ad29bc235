/*
 * Builds controller records bottom up: helpers take finished children, allocate their own record
 * and store the children with Set, so conditions and leaves come first and the machine and layer
 * last. All memory comes from the allocator the caller passes and nothing here frees it, so the
 * records last as long as that memory does. Names are stored as CRC32 hashes, so a clip, parameter
 * or state must be spelled the same wherever it is named. Counts and arrays are separate fields
 * and have to be set together.
 */
#pragma once

// A small controller built in code for the tests of the controller records,
// the animation set and the asset: one layer over a two-state machine. Idle
// plays a 1D blend tree of three leaves on "Speed" (thresholds 0, 1, 2);
// Jump plays one leaf. Idle goes to Jump on the "Jump" trigger (0.25 of
// Idle), Jump back to Idle at exit time 0.9.

#include "Runtime/Kinetra/ControllerConstant.h"
#include "Runtime/Kinetra/Crc32.h"

namespace ControllerTests
{
using namespace kinetra;

// The entries are filled in place through Set; the 8 is the alignment handed to NewArray.
template <class T>
OffsetPtr<T>* NewPointers(memory::Allocator& allocator, uint32_t count)
{
    return memory::NewArray<OffsetPtr<T>>(allocator, count, 8);
}

// Copies the list in order. The array does not carry its length, so the caller has to store the
// count in the owning record.
template <class T>
T* NewValues(memory::Allocator& allocator, std::initializer_list<T> values)
{
    // Alignment is never below 4: a bool array, with alignof 1, is asked for at 4, while a type
    // aligned to 8 keeps 8.
    T* array = memory::NewArray<T>(allocator, values.size(), alignof(T) < 4 ? 4 : alignof(T));
    uint32_t i = 0;
    for (const T& value : values)
        array[i++] = value;
    return array;
}

inline BlendTreeNodeConstant* NewLeaf(memory::Allocator& allocator, const char* clip)
{
    BlendTreeNodeConstant* node = memory::NewRecord<BlendTreeNodeConstant>(allocator);
    node->m_ClipID = CRC32(clip);
    node->m_Duration = 1;
    return node;
}

// A 1D node over leaves (nodes 1..n) at the given thresholds, driven by parameter.
inline BlendTreeConstant* NewBlend1dTree(memory::Allocator& allocator, const char* parameter,
                                         std::initializer_list<float> thresholds,
                                         std::initializer_list<const char*> clips)
{
    // The thresholds pair up with the clips, so both lists need the same length. Three clips give
    // n = 3 and four nodes: the root and three leaves.
    const uint32_t n = uint32_t(clips.size());
    BlendTreeConstant* tree = memory::NewRecord<BlendTreeConstant>(allocator);
    OffsetPtr<BlendTreeNodeConstant>* nodes = NewPointers<BlendTreeNodeConstant>(allocator, n + 1);
    BlendTreeNodeConstant* root = memory::NewRecord<BlendTreeNodeConstant>(allocator);
    // The hash has to equal the ID of a row in the controller's value array, here the one for
    // "Speed".
    root->m_BlendEventID = CRC32(parameter);
    root->m_ChildCount = n;
    root->m_ChildIndices.Set(memory::NewArray<uint32_t>(allocator, n, 4));
    Blend1dDataConstant* data = memory::NewRecord<Blend1dDataConstant>(allocator);
    data->m_ChildCount = uint32_t(thresholds.size());
    data->m_ChildThresholdArray.Set(NewValues<float>(allocator, thresholds));
    root->m_Blend1dData.Set(data);
    nodes[0].Set(root);
    uint32_t i = 0;
    for (const char* clip : clips)
    {
        // Child indices point into the tree's node array, where slot 0 is the root, so clips 0, 1,
        // 2 sit at nodes 1, 2, 3.
        root->m_ChildIndices.Get()[i] = i + 1;
        nodes[i + 1].Set(NewLeaf(allocator, clip));
        ++i;
    }
    tree->m_NodeCount = n + 1;
    tree->m_NodeArray.Set(nodes);
    return tree;
}

inline ConditionConstant* NewCondition(memory::Allocator& allocator, uint32_t mode, const char* parameter,
                                       float threshold, float exitTime)
{
    ConditionConstant* condition = memory::NewRecord<ConditionConstant>(allocator);
    condition->m_ConditionMode = mode;
    // An exit-time condition reads no parameter, so null is accepted and stored as ID 0 without
    // being hashed.
    condition->m_EventID = parameter != nullptr ? CRC32(parameter) : 0;
    condition->m_EventThreshold = threshold;
    condition->m_ExitTime = exitTime;
    return condition;
}

// The destination is the position of a state in the machine's state array, not a hash, so a
// transition can be made before the state it leads to exists.
inline TransitionConstant* NewTransition(memory::Allocator& allocator, uint32_t destination, float duration,
                                         std::initializer_list<ConditionConstant*> conditions)
{
    TransitionConstant* transition = memory::NewRecord<TransitionConstant>(allocator);
    transition->m_DestinationState = destination;
    transition->m_TransitionDuration = duration;
    transition->m_ConditionConstantCount = uint32_t(conditions.size());
    OffsetPtr<ConditionConstant>* pointers = NewPointers<ConditionConstant>(allocator, uint32_t(conditions.size()));
    uint32_t i = 0;
    for (ConditionConstant* condition : conditions)
        pointers[i++].Set(condition);
    transition->m_ConditionConstantArray.Set(pointers);
    return transition;
}

// A state of one motion set playing tree, whose leaves start at clip indexOffset.
inline StateConstant* NewState(memory::Allocator& allocator, const char* name, BlendTreeConstant* tree,
                               std::initializer_list<const char*> leafClips, uint32_t indexOffset,
                               std::initializer_list<TransitionConstant*> transitions)
{
    StateConstant* state = memory::NewRecord<StateConstant>(allocator);
    state->m_NameID = CRC32(name);
    // The prefix is the text that MakeTwoStateController hashes for the layer binding; "Idle" is
    // hashed as "Base Layer.Idle". The temporary string lives until the end of the statement, so
    // c_str() stays valid for the call.
    state->m_PathID = CRC32((std::string("Base Layer.") + name).c_str());
    state->m_MotionSetCount = 1;
    // One motion set means one entry, and its 0 refers to trees[0] below.
    state->m_BlendTreeConstantIndexArray.Set(NewValues<int32_t>(allocator, {0}));
    LeafInfoConstant* leaves = memory::NewArray<LeafInfoConstant>(allocator, 1, 8);
    leaves->m_Count = uint32_t(leafClips.size());
    uint32_t* ids = memory::NewArray<uint32_t>(allocator, leafClips.size(), 4);
    uint32_t i = 0;
    for (const char* clip : leafClips)
        ids[i++] = CRC32(clip);
    leaves->m_IDArray.Set(ids);
    // Offsets must not overlap between states: Idle's three leaves take 0 to 2, so Jump's leaf
    // starts at 3.
    leaves->m_IndexOffset = indexOffset;
    state->m_LeafInfoArray.Set(leaves);
    state->m_BlendTreeCount = 1;
    OffsetPtr<BlendTreeConstant>* trees = NewPointers<BlendTreeConstant>(allocator, 1);
    trees[0].Set(tree);
    state->m_BlendTreeConstantArray.Set(trees);
    state->m_TransitionConstantCount = uint32_t(transitions.size());
    OffsetPtr<TransitionConstant>* pointers = NewPointers<TransitionConstant>(allocator, uint32_t(transitions.size()));
    // The counter still holds the leaf count (3 for Idle) and must restart, or the transitions
    // would be written past their array.
    i = 0;
    for (TransitionConstant* transition : transitions)
        pointers[i++].Set(transition);
    state->m_TransitionConstantArray.Set(pointers);
    return state;
}

// Parameters: "Jump" (trigger, bool slot 0), "Grounded" and "Crouch" (bools 1, 2), "Speed" (float 0).
inline void AddControllerParameters(ControllerConstant& controller, memory::Allocator& allocator)
{
    ValueArrayConstant* values = memory::NewRecord<ValueArrayConstant>(allocator);
    values->m_Count = 4;
    // The last column is the slot within the array of that type, not the row: "Speed" is the
    // fourth row but float 0, while the trigger shares the bool slots.
    values->m_ValueArray.Set(NewValues<ValueConstant>(allocator, {{CRC32("Jump"), 0, kTriggerType, 0},
                                                                  {CRC32("Grounded"), 0, kBoolType, 1},
                                                                  {CRC32("Crouch"), 0, kBoolType, 2},
                                                                  {CRC32("Speed"), 0, kFloatType, 0}}));
    controller.m_Values.Set(values);
    ValueArray* defaults = memory::NewRecord<ValueArray>(allocator);
    defaults->m_BoolCount = 3;
    // Ordered by slot, so "Grounded" (slot 1) starts true. "Speed" starts at 0.5, halfway between
    // the thresholds of Stand and Walk.
    defaults->m_BoolValues.Set(NewValues<bool>(allocator, {false, true, false}));
    defaults->m_FloatCount = 1;
    defaults->m_FloatValues.Set(NewValues<float>(allocator, {0.5f}));
    controller.m_DefaultValues.Set(defaults);
}

inline ControllerConstant* MakeTwoStateController(memory::Allocator& allocator)
{
    ControllerConstant* controller = memory::NewRecord<ControllerConstant>(allocator);
    AddControllerParameters(*controller, allocator);

    // Destinations 1 here and 0 below must agree with the order in which the states enter the
    // machine's array further down.
    TransitionConstant* toJump =
        NewTransition(allocator, 1, 0.25f, {NewCondition(allocator, kConditionIf, "Jump", 0, 0)});
    TransitionConstant* toIdle =
        NewTransition(allocator, 0, 0.1f, {NewCondition(allocator, kConditionExitTime, nullptr, 0, 0.9f)});
    toIdle->m_Atomic = false;
    // The clip names are passed twice, to the tree and to the state's leaf list, and must match in
    // order and spelling.
    StateConstant* idle =
        NewState(allocator, "Idle", NewBlend1dTree(allocator, "Speed", {0, 1, 2}, {"Stand", "Walk", "Run"}),
                 {"Stand", "Walk", "Run"}, 0, {toJump});
    // A single clip needs no blend node: the leaf itself is node 0.
    BlendTreeConstant* jumpTree = memory::NewRecord<BlendTreeConstant>(allocator);
    jumpTree->m_NodeCount = 1;
    jumpTree->m_NodeArray.Set(NewPointers<BlendTreeNodeConstant>(allocator, 1));
    jumpTree->m_NodeArray.Get()[0].Set(NewLeaf(allocator, "Leap"));
    StateConstant* jump = NewState(allocator, "Jump", jumpTree, {"Leap"}, 3, {toIdle});
    jump->m_Speed = 1.5f;

    StateMachineConstant* machine = memory::NewRecord<StateMachineConstant>(allocator);
    machine->m_StateConstantCount = 2;
    machine->m_StateConstantArray.Set(NewPointers<StateConstant>(allocator, 2));
    machine->m_StateConstantArray.Get()[0].Set(idle);
    machine->m_StateConstantArray.Get()[1].Set(jump);
    // Matches the one motion set that NewState gives its states.
    machine->m_MotionSetCount = 1;
    controller->m_StateMachineCount = 1;
    controller->m_StateMachineArray.Set(NewPointers<StateMachineConstant>(allocator, 1));
    controller->m_StateMachineArray.Get()[0].Set(machine);

    LayerConstant* layer = memory::NewRecord<LayerConstant>(allocator);
    layer->m_BodyMask = HumanPoseMask::Full();
    layer->m_DefaultWeight = 1;
    layer->m_Binding = CRC32("Base Layer");
    controller->m_LayerCount = 1;
    controller->m_LayerArray.Set(NewPointers<LayerConstant>(allocator, 1));
    controller->m_LayerArray.Get()[0].Set(layer);
    return controller;
}
} // namespace ControllerTests
