#include "Runtime/Animation/AnimatorOverrideController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"

IMPLEMENT_CLASS(AnimatorOverrideController)

namespace
{
void OnOverriddenAssetModified(Object* receiver, int, MessageArgument&)
{
    AnimatorOverrideController* controller = static_cast<AnimatorOverrideController*>(receiver);
    controller->ClearAnimationSetBindings();
    // Animators playing this controller hold its bindings and a runtime built
    // from the base: they must let go before the next frame uses either.
    controller->NotifyUsers(kOnDidModifyAnimatorController);
}

const AnimationClipOverride* FindPair(const AnimatorOverrideController::OverrideList& pairs,
                                      const PPtr<AnimationClip>& clip)
{
    for (const AnimationClipOverride& pair : pairs)
        if (pair.m_OriginalClip.GetInstanceID() == clip.GetInstanceID())
            return &pair;
    return nullptr;
}
} // namespace

AnimatorOverrideController::AnimatorOverrideController(MemLabelId label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode),
      m_BindingsAllocator(label),
      m_UserNode(this)
{
}

AnimatorOverrideController::~AnimatorOverrideController()
{
    ClearAnimationSetBindings();
    m_UserNode.Clear();
    OverrideList().swap(m_Clips);
}

void AnimatorOverrideController::InitializeClass()
{
    RegisterMessageHandler(ClassID(AnimatorOverrideController), kOnDidModifyAnimatorController,
                           OnOverriddenAssetModified, 0);
    RegisterMessageHandler(ClassID(AnimatorOverrideController), kOnDidModifyMotion, OnOverriddenAssetModified, 0);
}

void AnimatorOverrideController::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (RuntimeAnimatorController* base = m_Controller.Resolve())
        // Never into its own list: a controller overriding itself would hear its own messages forever.
        if (base != this)
            base->GetUsers().AddUser(m_UserNode);
    NotifyUsers(kOnDidModifyAnimatorController);
}

kinetra::ControllerConstant* AnimatorOverrideController::GetAsset()
{
    RuntimeAnimatorController* base = m_Controller.Resolve();
    return base != nullptr && base != this ? base->GetAsset() : nullptr;
}

kinetra::AnimationSetBindings* AnimatorOverrideController::GetAnimationSetBindings()
{
    if (m_SetBindings == nullptr)
        BuildAnimationSetBindings();
    return m_SetBindings;
}

RuntimeAnimatorController::AnimationClipList AnimatorOverrideController::GetAnimationClips() const
{
    RuntimeAnimatorController* base = m_Controller.Resolve();
    AnimationClipList clips;
    if (base == nullptr || base == this)
        return clips;
    clips = base->GetAnimationClips();
    for (PPtr<AnimationClip>& clip : clips)
        if (const AnimationClipOverride* pair = FindPair(m_Clips, clip))
            if (pair->m_OverrideClip.Resolve() != nullptr)
                clip = pair->m_OverrideClip;
    return clips;
}

RuntimeAnimatorController::AnimationClipList AnimatorOverrideController::GetClipsForUserLinks() const
{
    RuntimeAnimatorController* base = m_Controller.Resolve();
    AnimationClipList clips;
    if (base == nullptr || base == this)
        return clips;
    clips = base->GetAnimationClips();
    for (PPtr<AnimationClip>& clip : clips)
        if (const AnimationClipOverride* pair = FindPair(m_Clips, clip))
            clip = pair->m_OverrideClip;
    return clips;
}

std::string AnimatorOverrideController::StringFromID(uint32_t id) const
{
    RuntimeAnimatorController* base = m_Controller.Resolve();
    return base != nullptr && base != this ? base->StringFromID(id) : std::string();
}

void AnimatorOverrideController::BuildAnimationSetBindings()
{
    ClearAnimationSetBindings();
    kinetra::ControllerConstant* asset = GetAsset();
    // A base not loaded yet, or not compiled yet, is no reason to lose the
    // pairs: nothing is built now and the next request tries again.
    if (asset == nullptr)
        return;
    RelinkClips();
    m_SetBindings = CreateClipSetBindings(asset, GetAnimationClips(), m_BindingsAllocator);
}

void AnimatorOverrideController::ClearAnimationSetBindings()
{
    DestroyClipSetBindings(m_SetBindings, m_BindingsAllocator);
    m_SetBindings = nullptr;
}

template <class TransferFunction>
void AnimatorOverrideController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_Clips, "m_Clips");
}

void AnimatorOverrideController::TransferWrite(StreamedBinaryWrite& writer)
{
    Transfer(writer);
}

void AnimatorOverrideController::TransferRead(StreamedBinaryRead& reader)
{
    Transfer(reader);
}

void AnimatorOverrideController::TransferReferences(ReferenceRemapper& visitor)
{
    Transfer(visitor);
}

void AnimatorOverrideController::TransferTypeTree(TypeTreeBuilder& builder)
{
    builder.BeginField("Base", Object::ClassIDToString(GetClassID()).c_str(), this, 0);
    builder.SetVersion(1);
    Transfer(builder);
    builder.EndField();
}

void RegisterAnimatorOverrideControllerClass()
{
    RegisterRuntimeAnimatorControllerClass();
    if (Object::ClassIDToRTTI(ClassID(AnimatorOverrideController)) != nullptr)
        return;
    AnimatorOverrideController::RegisterClass();
    AnimatorOverrideController::InitializeClass();
}
