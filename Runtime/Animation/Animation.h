#pragma once

// The legacy animation component: plays legacy clips on the transforms and
// properties of its game object and the objects below it. It keeps one
// AnimationState per clip of its list, built on first need; a component with
// states is on one of the two update lists (the fixed one when it animates
// physics), which the player loop walks after the behaviours' FixedUpdate and
// Update. An update advances the states, fires the clip events they pass,
// starts queued clips, then blends the states' curves and writes them through
// the property bindings. Main thread.
//
// Serialized fields (type-tree version 3), after the Behaviour part:
// m_Animation (the default clip), m_Animations (the clip list), m_WrapMode,
// m_PlayAutomatically, m_AnimatePhysics (align), m_CullingType.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/LegacyAnimationBinding.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Containers/DynamicArray.h"

class Renderer;
class Transform;

class Animation : public Behaviour
{
    REGISTER_DERIVED_CLASS(Animation, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    // Play modes: 0 stops the other states of the layer, 4 those of every
    // layer; 1 queues a copy of the state behind its layer.
    enum PlayMode
    {
        kStopSameLayer = 0,
        kQueueBehind = 1,
        kStopAll = 4,
    };
    enum CullingType
    {
        kCullingAlwaysAnimate = 0,
        kCullingBasedOnRenderers = 1,
    };
    enum DirtyFlags : uint32_t
    {
        kDirtyBindings = AnimationState::kDirtyBindings,
        kDirtySort = AnimationState::kDirtySort,
    };
    static constexpr int kMaxActiveStates = 32;

    // A list membership: previous, next and the owner.
    struct UpdateListNode
    {
        UpdateListNode* prev = nullptr;
        UpdateListNode* next = nullptr;
        Animation* owner = nullptr;
        bool IsLinked() const { return next != nullptr; }
    };

    Animation(MemLabelId label, ObjectCreationMode mode);
    ~Animation() override;

    // Installs the clip-changed callback, makes the update lists, registers
    // the state network provider and the field renames; cleanup undoes them.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;
    void AddToUpdateManager() override;
    void RemoveFromUpdateManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // ---- Playing -----------------------------------------------------------------
    // Always true; a name that no state has is logged.
    bool Play(const std::string& name, int mode);
    bool Play(AnimationState& state, int mode);
    // False when there is no default clip or no state plays it.
    bool PlayDefault(int mode);
    void CrossFade(AnimationState& state, float fadeLength, int mode, bool clearQueue);
    // The clone that waits (or plays, with playNow); null when the state is not this component's.
    AnimationState* Queue(AnimationState& state, bool playNow, int mode, float fadeLength);
    AnimationState* CloneState(AnimationState& state);

    // ---- States (built on first need) ------------------------------------------------
    AnimationState* GetState(const std::string& name);
    AnimationState* FindStateByClip(const AnimationClip* clip);
    int GetStateCount();
    AnimationState* GetStateAtIndex(int index);
    // Any state enabled; never builds the states.
    bool IsPlaying() const;
    void BuildAnimationStates();
    // Whether the state is one of this component's.
    bool HasState(const AnimationState& state) const;

    // ---- Updating ------------------------------------------------------------------
    // Advances every enabled state to `time` and samples them.
    void UpdateAnimation(double time);
    void SampleAnimation();

    // ---- Fields --------------------------------------------------------------------
    const PPtr<AnimationClip>& GetClip() const { return m_Animation; }
    void SetClip(AnimationClip* clip) { m_Animation = clip; }
    const std::vector<PPtr<AnimationClip>>& GetClips() const { return m_Animations; }
    // Replaces the clip list; the states are built again on next need.
    void SetClips(const std::vector<PPtr<AnimationClip>>& clips);
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode) { m_WrapMode = mode; }
    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool play) { m_PlayAutomatically = play; }
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetAnimatePhysics(bool physics);
    int GetCullingType() const { return m_CullingType; }
    void SetCullingType(int type);
    bool IsVisible() const { return m_Visible; }

    // ---- Inspection (tests, tools) ----------------------------------------------------
    const std::vector<AnimationState*>& GetStates() const { return m_States; }
    const DynamicArray<BoundCurveTarget>& GetBoundCurves() const { return m_BoundCurves; }
    const std::vector<Transform*>& GetAnimatedRoots() const { return m_AnimatedRoots; }
    uint32_t GetTransformCurveFlags() const { return m_TransformCurveFlags; }
    int GetActiveStateCount() const { return m_ActiveStateCount; }
    uint32_t GetDirtyFlags() const { return m_DirtyFlags; }
    int GetQueueLength() const { return int(m_Queue.size()); }
    const std::vector<Renderer*>& GetCullingRenderers() const { return m_CullingRenderers; }
    UpdateListNode& GetUpdateNode() { return m_UpdateNode; }

private:
    struct QueuedAnimation
    {
        int mode;
        float fadeLength;
        AnimationState* state;
    };

    void DeleteStates();
    // True when an entry started.
    bool ProcessQueue();
    float QueueRemainingTime(int layer, bool allLayers) const;

    // Sampling and blending.
    void RebuildCurveSlots();
    void SortStates();
    bool CacheActiveStates();
    void BlendCached();
    void BlendAll();
    void NotifyAnimatedTransforms();
    void DropBoundCurves();

    // Culling by renderers.
    void RebuildCullingRenderers();
    void ClearCullingRenderers();
    void RecomputeVisible();
    void ApplyVisible(bool visible);
    static void OnRendererEvent(void* userData, Object* object, int eventKind);

    PPtr<AnimationClip> m_Animation;
    std::vector<PPtr<AnimationClip>> m_Animations;
    int32_t m_WrapMode = 0;
    bool m_PlayAutomatically = true;
    bool m_AnimatePhysics = false;
    int32_t m_CullingType = kCullingAlwaysAnimate;

    bool m_Visible = false;
    std::vector<Transform*> m_AnimatedRoots;
    uint32_t m_TransformCurveFlags = 0;
    std::vector<Renderer*> m_CullingRenderers;
    DynamicArray<BoundCurveTarget> m_BoundCurves{kMemAnimation};
    std::vector<AnimationState*> m_States;
    AnimationState* m_ActiveStates[kMaxActiveStates] = {};
    int m_ActiveStateCount = 0;
    uint32_t m_DirtyFlags = 0;
    UpdateListNode m_UpdateNode;
    std::vector<QueuedAnimation> m_Queue;
};

template <class TransferFunction>
void Animation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Animation, "m_Animation", 2048);
    transfer.Transfer(m_Animations, "m_Animations", 2048);
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", 2048);
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    transfer.Align();
    transfer.Transfer(m_CullingType, "m_CullingType");
    // The runtime knows two culling types; older data stores two more that mean "based on renderers".
    if (transfer.IsReading() && (m_CullingType == 2 || m_CullingType == 3))
        m_CullingType = kCullingBasedOnRenderers;
}

// The two update lists of the process: components that animate in the frame
// and those that animate in fixed steps. Made by the class initialisation.
class AnimationUpdateLists
{
public:
    AnimationUpdateLists();
    ~AnimationUpdateLists();
    AnimationUpdateLists(const AnimationUpdateLists&) = delete;
    AnimationUpdateLists& operator=(const AnimationUpdateLists&) = delete;

    void Append(Animation::UpdateListNode& node, bool fixed);
    static void Unlink(Animation::UpdateListNode& node);
    // Updates every component listed when the pass begins once, in list
    // order, at the clock's time: the fixed list inside a fixed step.
    void Update();
    // The same for a chosen list and time.
    void Update(bool fixed, double time);
    int GetCount(bool fixed) const;
    bool Contains(const Animation& animation, bool fixed) const;

private:
    Animation::UpdateListNode m_Frame;
    Animation::UpdateListNode m_Fixed;
};

// Null before the class initialisation and after its cleanup.
AnimationUpdateLists* GetAnimationUpdateLists();

// The weights of the candidate states for one target: consecutive states of
// one layer form a group that takes, of what the groups before it left, its
// weight sum or all of it when that sum is 1 or more; then the weights are
// normalised (all 0 when they sum to no more than 1e-4). Non-contributing
// candidates get 0.
void ComputeBlendWeights(AnimationState* const* states, int count, const bool* contributes, float* weights);

// Registers the Animation class with its callbacks.
void RegisterAnimationClass();
