#pragma once

// The component that plays a state-machine controller on its game object. It
// binds an Avatar (the skeleton; a default one when none is set) and a
// controller asset, sits in one of the animator manager's lists while it is
// enabled, active and has a controller reference, follows the visibility of
// its renderers when culled by them, and answers the parameter writes of
// scripts with status codes.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimatorParameters.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/BaseClasses/UserList.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Kinetra/Allocator.h"
#include "Runtime/Serialize/ObjectSerialize.h"

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Kinetra/EvaluationStages.h"

class AnimatorBindings;
class JobScheduler;
class Renderer;
class Transform;
namespace kinetra
{
struct StateConstant;
struct AvatarConstant;
struct ControllerConstant;
struct AnimationSetBindings;
struct SkeletonPose;
} // namespace kinetra

class Animator : public Behaviour
{
    REGISTER_DERIVED_CLASS(Animator, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum CullingMode
    {
        kCullAlwaysAnimate = 0,
        kCullBasedOnRenderers = 1
    };
    enum UpdateMode
    {
        kUpdateNormal = 0,
        kUpdateAnimatePhysics = 1,
        kUpdateUnscaledTime = 2
    };
    // Raised on the animator's own event list when its runtime goes.
    static constexpr int kRuntimeReleasedEvent = 3;

    Animator(MemLabelId label, ObjectCreationMode mode);
    ~Animator() override;

    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override {}
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;
    void AddToUpdateManager() override;
    void RemoveFromUpdateManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // ---- Assets
    Avatar* GetAvatar() const;
    RuntimeAnimatorController* GetRuntimeAnimatorController() const;
    bool HasController() const { return m_Controller.GetInstanceID() != 0; }
    // A change of either reference releases the runtime and brings the list membership in line.
    void SetAvatar(Avatar* avatar);
    void SetRuntimeAnimatorController(PPtr<RuntimeAnimatorController> controller);
    bool IsHuman() const;
    // Builds the runtime first when it has not been tried since the last change.
    const kinetra::AvatarConstant* GetAvatarConstant();
    // The evaluated global pose once an evaluation has produced one, else null.
    const kinetra::SkeletonPose* GetGlobalSkeletonPose() const;

    // The transform the avatar skeleton is matched against: the one in the
    // hierarchy under (and including) the animator's that matches the most
    // skeleton nodes, else the animator's own.
    Transform* GetAvatarRoot();

    // ---- Runtime
    void CreateRuntime();
    void ClearRuntime();
    // Whether the animator can be evaluated: its controller runtime exists. A
    // runtime that could not be built is tried again only after a change (a
    // message from an asset, a new reference, an awake), not on every pass.
    bool IsValid();
    bool OwnsAvatarConstant() const { return m_OwnsAvatarConstant; }
    // How many times the runtime was built (tests watch a dangling reference with it).
    int GetRuntimeBuildCount() const { return m_RuntimeBuildCount; }

    // ---- Parameters (status codes of AnimatorParameterStatus)
    int SetBoolOrTrigger(uint32_t id, bool value);
    int SetTriggerByID(uint32_t id) { return SetBoolOrTrigger(id, true); }
    int ResetTriggerByID(uint32_t id) { return SetBoolOrTrigger(id, false); }
    // The script calls: hash, write, and the message of a failure other than code 3.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);

    // ---- Manager, culling, skinning
    void UpdateManagerMembership();
    void InitializeCulling();
    void ClearCullingCallbacks();
    bool IsVisible() const { return m_Visible; }
    void SetVisible(bool visible);
    const std::vector<Renderer*>& GetRenderers() const { return m_Renderers; }
    // The bone-mapping error of skinning is logged once per runtime: answers
    // whether this call may log it, and marks it logged.
    bool TakeBoneMappingErrorReport();

    int GetCullingMode() const { return m_CullingMode; }
    void SetCullingMode(int mode) { m_CullingMode = mode; }
    int GetUpdateMode() const { return m_UpdateMode; }
    void SetUpdateMode(int mode) { m_UpdateMode = mode; }
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool apply) { m_ApplyRootMotion = apply; }
    bool GetHasTransformHierarchy() const { return m_HasTransformHierarchy; }
    void SetHasTransformHierarchy(bool has) { m_HasTransformHierarchy = has; }
    bool GetAllowConstantClipSamplingOptimization() const { return m_AllowConstantClipSamplingOptimization; }

    int GetFrameListIndex() const { return m_FrameListIndex; }
    int GetPhysicsListIndex() const { return m_PhysicsListIndex; }
    void SetFrameListIndex(int index) { m_FrameListIndex = index; }
    void SetPhysicsListIndex(int index) { m_PhysicsListIndex = index; }

    // The batch update of the manager's passes: only valid animators take
    // part; the first pass (state machines, layers, events, root motion) runs
    // for all of them, the second (human skeleton, IK, writes) for the visible
    // ones. The animators are held by id, so scripts called between the job
    // groups may disable or destroy any of them.
    static void UpdateAvatars(Animator* const* animators, int count, float deltaTime, float unscaledDeltaTime,
                              bool firstPass, bool secondPass);
    // The scheduler the passes run their job groups on; null takes the process's.
    static void SetJobScheduler(JobScheduler* scheduler);
    // Sends what a catch-up evaluation held back (see SetVisible).
    static void FlushDeferredMessages();

    // ---- Evaluation steps (jobs take one animator; the rest run on the main thread)
    void UpdateAvatarJob();
    void EvaluateHumanSkeletonJob();
    void EvaluateIKJob();
    void PrepareWriteJob();
    void FireAnimationEvents();
    void ApplyRootMotion();
    void ApplyBuiltinRootMotion();
    void SendOnAnimatorIK(int layerIndex);

    // ---- Runtime records, for the stages and for inspection
    kinetra::AvatarInput* GetAvatarInput() const { return m_AvatarInput; }
    kinetra::AvatarMemory* GetAvatarMemory() const { return m_AvatarMemory; }
    kinetra::AvatarWorkspace* GetAvatarWorkspace() const { return m_AvatarWorkspace; }
    kinetra::AvatarOutput* GetAvatarOutput() const { return m_AvatarOutput; }
    kinetra::ControllerMemory* GetControllerMemory() const;
    kinetra::ControllerWorkspace* GetControllerWorkspace() const;
    const kinetra::ControllerConstant* GetControllerConstant() const { return m_ControllerConstant; }
    AnimatorBindings* GetBindings() const { return m_Bindings; }
    const Vector3f& GetDeltaPosition() const { return m_DeltaPosition; }
    const Quaternionf& GetDeltaRotation() const { return m_DeltaRotation; }
    // The index of the state layer's state machine plays, -1 without one.
    int GetCurrentStateIndex(int layer) const;
    // The layer's current state and its normalized time at the last
    // evaluation; null without a controller runtime or for a layer past the last.
    const kinetra::StateConstant* GetCurrentState(int layer, float* normalizedTime = nullptr,
                                                  float* duration = nullptr) const;
    bool IsInTransition(int layer) const;
    // The transform that plays a human bone (kinetra::HumanBone) of the avatar,
    // as the animator's skeleton bindings found it; null for a generic avatar,
    // an unmapped bone, or before the animator has bound its hierarchy.
    Transform* GetBoneTransform(int humanBone);

private:
    void ReleaseRuntime();
    void RendererVisibilityChanged(Renderer& renderer, int kind);
    static void OnRendererEvent(void* userData, Object* renderer, int kind);
    // The list the update mode asks for: 0 frame, 1 fixed step, -1 none.
    int WantedList() const;

    int m_FrameListIndex = -1;
    int m_PhysicsListIndex = -1;
    bool m_Visible = false;
    int m_CullingMode = kCullAlwaysAnimate;
    int m_UpdateMode = kUpdateNormal;
    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
    kinetra::memory::KinetraAllocator m_Allocator;
    kinetra::AvatarConstant* m_AvatarConstant = nullptr;
    kinetra::ControllerConstant* m_ControllerConstant = nullptr;
    kinetra::AnimationSetBindings* m_AnimationSetBindings = nullptr;
    bool m_OwnsAvatarConstant = false;
    bool m_ApplyRootMotion = true;
    std::vector<Renderer*> m_Renderers;
    UserListNode m_AvatarUser;
    UserListNode m_ControllerUser;
    bool m_AllowConstantClipSamplingOptimization = true;
    bool m_HasTransformHierarchy = true;

    // The evaluation records, built with the runtime.
    kinetra::AvatarInput* m_AvatarInput = nullptr;
    kinetra::AvatarMemory* m_AvatarMemory = nullptr;
    kinetra::AvatarWorkspace* m_AvatarWorkspace = nullptr;
    kinetra::AvatarOutput* m_AvatarOutput = nullptr;
    kinetra::AnimationSetMemory* m_AnimationSetMemory = nullptr;
    kinetra::ValueArray* m_DefaultValues = nullptr;
    AnimatorBindings* m_Bindings = nullptr;
    // The controller's clips as the runtime was built with them (clip events resolve through it).
    std::vector<PPtr<AnimationClip>> m_ClipList;
    kinetra::EvaluationContext m_Context;
    Vector3f m_DeltaPosition = Vector3f(0, 0, 0);
    Quaternionf m_DeltaRotation = Quaternionf(0, 0, 0, 1);

    // Set once the runtime was built (or found impossible) after the last change.
    bool m_RuntimeTried = false;
    bool m_BoneMappingErrorLogged = false;
    int m_RuntimeBuildCount = 0;
};

template <class TransferFunction>
void Animator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_CullingMode, "m_CullingMode");
    transfer.Transfer(m_UpdateMode, "m_UpdateMode");
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", 0x800000);
    transfer.Align();
    transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", 0x800000);
    transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization");
}

void RegisterAnimatorClass();
