#pragma once

// A controller asset that plays another controller (its base) with some of
// the base's clips replaced. Everything about states and the compiled
// controller comes from the base; only the clip list differs. The set
// bindings of the changed clip list are built on first request and dropped
// whenever the base or one of the clips changes.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Kinetra/Allocator.h"

struct AnimationClipOverride
{
    PPtr<AnimationClip> m_OriginalClip;
    // May be null.
    PPtr<AnimationClip> m_OverrideClip;

    static const char* GetTypeString() { return "AnimationClipOverride"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_OriginalClip, "m_OriginalClip");
        transfer.Transfer(m_OverrideClip, "m_OverrideClip");
    }
};

class AnimatorOverrideController : public RuntimeAnimatorController
{
    REGISTER_DERIVED_CLASS(AnimatorOverrideController, RuntimeAnimatorController)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef std::vector<AnimationClipOverride> OverrideList;

    AnimatorOverrideController(MemLabelId label, ObjectCreationMode mode);
    ~AnimatorOverrideController() override;

    // The handlers that drop the cached bindings.
    static void InitializeClass();

    // Joins the base's users, then tells its own users it changed.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override {}

    // The base's compiled controller; null when the base does not resolve.
    kinetra::ControllerConstant* GetAsset() override;
    // Built on first request; null while the base or its compiled controller is missing.
    kinetra::AnimationSetBindings* GetAnimationSetBindings() override;
    // The base's clips, each replaced by the first pair's clip when that resolves.
    AnimationClipList GetAnimationClips() const override;
    std::string StringFromID(uint32_t id) const override;
    // The base's clips, each with a pair replaced by its clip even when that is null.
    AnimationClipList GetReferencedClips() const override { return GetClipsForUserLinks(); }
    AnimationClipList GetClipsForUserLinks() const;

    void BuildAnimationSetBindings();
    void ClearAnimationSetBindings();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    PPtr<RuntimeAnimatorController>& GetController() { return m_Controller; }
    void SetController(RuntimeAnimatorController* controller) { m_Controller = controller; }
    OverrideList& GetClips() { return m_Clips; }
    bool HasCachedBindings() const { return m_SetBindings != nullptr; }
    UserListNode& GetUserNode() { return m_UserNode; }

    // The base, or null when it does not resolve or the chain of bases comes back here.
    RuntimeAnimatorController* ResolveBase() const;
    bool IsResolving() const { return m_Resolving; }
    void SetResolving(bool resolving) const { m_Resolving = resolving; }

private:
    PPtr<RuntimeAnimatorController> m_Controller;
    OverrideList m_Clips;
    kinetra::AnimationSetBindings* m_SetBindings = nullptr;
    kinetra::memory::KinetraAllocator m_BindingsAllocator;
    UserListNode m_UserNode;
    // Set while a question or a message passes through this controller to its base.
    mutable bool m_Resolving = false;
};

// Registers the class (after its base) and its handlers, once.
void RegisterAnimatorOverrideControllerClass();
