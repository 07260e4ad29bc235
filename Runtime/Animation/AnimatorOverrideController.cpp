/*
 * Answers questions about a controller by passing them to its base and swapping clips in the list
 * that comes back. The base may itself be an override, so a call can travel down a chain, and a
 * flag on each controller ends chains that form a loop. Bindings for the swapped list are cached
 * on first request. A change message from below drops that cache and is passed on to this
 * controller's own users, who then have to fetch the bindings again.
 */
#include "Runtime/Animation/AnimatorOverrideController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Core/BaseClasses/CallbackList.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"

IMPLEMENT_CLASS(AnimatorOverrideController)

namespace
{
// Marks the controller while a call passes through it, so overrides whose
// bases lead back to themselves end instead of recursing forever.
class ResolvingScope
{
public:
    // Only the scope that found the flag clear sets it and later clears it; a nested one leaves it
    // alone. If A is based on B and B on A, A.GetAsset enters A, then B, then meets A again, is
    // not entered there and yields null all the way back. While the flag is set, the controller
    // answers as if it had no base.
    explicit ResolvingScope(const AnimatorOverrideController& controller)
        : m_Controller(controller),
          m_Entered(!controller.IsResolving())
    {
        if (m_Entered)
            m_Controller.SetResolving(true);
    }
    ~ResolvingScope()
    {
        if (m_Entered)
            m_Controller.SetResolving(false);
    }
    ResolvingScope(const ResolvingScope&) = delete;
    ResolvingScope& operator=(const ResolvingScope&) = delete;
    bool Entered() const { return m_Entered; }

private:
    const AnimatorOverrideController& m_Controller;
    bool m_Entered;
};

void OnOverriddenAssetModified(Object* receiver, int, MessageArgument&)
{
    AnimatorOverrideController* controller = static_cast<AnimatorOverrideController*>(receiver);
    // Done before the scope is tested, so the stale set is dropped even when the message has come
    // round a loop and is not passed on.
    controller->ClearAnimationSetBindings();
    ResolvingScope scope(*controller);
    // Animators playing this controller hold its bindings and a runtime built
    // from the base: they must let go before the next frame uses either.
    if (scope.Entered())
        controller->NotifyUsers(kOnDidModifyAnimatorController);
}

// Compares instance IDs, so the original clips need not be resolved. With duplicate pairs for one
// clip the first wins.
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
    // Has to happen in the destructor body: the set is a raw pointer into memory of
    // m_BindingsAllocator, and that member is destroyed once the body ends.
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
    // Never into its own list: a controller overriding itself would hear its own messages forever.
    if (RuntimeAnimatorController* base = ResolveBase())
        base->GetUsers().AddUser(m_UserNode);
    // The pairs or the base may have changed since the cached set was built.
    ClearAnimationSetBindings();
    NotifyUsers(kOnDidModifyAnimatorController);
}

RuntimeAnimatorController* AnimatorOverrideController::ResolveBase() const
{
    // Catches just a controller that names itself as its base. Longer loops pass this test and are
    // ended by ResolvingScope in the callers.
    RuntimeAnimatorController* base = m_Controller.Resolve();
    return base != this ? base : nullptr;
}

kinetra::ControllerConstant* AnimatorOverrideController::GetAsset()
{
    ResolvingScope scope(*this);
    RuntimeAnimatorController* base = scope.Entered() ? ResolveBase() : nullptr;
    return base != nullptr ? base->GetAsset() : nullptr;
}

kinetra::AnimationSetBindings* AnimatorOverrideController::GetAnimationSetBindings()
{
    if (m_SetBindings == nullptr)
        BuildAnimationSetBindings();
    return m_SetBindings;
}

// The result keeps the base's length and order, with replacements made in place. With base clips
// {A, B, C} and pairs A to X and B to null, it is {X, B, C}. Pairs are matched against what the
// base returns: if the base already turns A into X, a pair here must name X as its original,
// because one naming A finds nothing.
RuntimeAnimatorController::AnimationClipList AnimatorOverrideController::GetAnimationClips() const
{
    ResolvingScope scope(*this);
    RuntimeAnimatorController* base = scope.Entered() ? ResolveBase() : nullptr;
    AnimationClipList clips;
    if (base == nullptr)
        return clips;
    clips = base->GetAnimationClips();
    for (PPtr<AnimationClip>& clip : clips)
        if (const AnimationClipOverride* pair = FindPair(m_Clips, clip))
            if (pair->m_OverrideClip.Resolve() != nullptr)
                clip = pair->m_OverrideClip;
    return clips;
}

// Differs from GetAnimationClips in not testing whether the replacement resolves: the same example
// gives {X, null, C}.
RuntimeAnimatorController::AnimationClipList AnimatorOverrideController::GetClipsForUserLinks() const
{
    ResolvingScope scope(*this);
    RuntimeAnimatorController* base = scope.Entered() ? ResolveBase() : nullptr;
    AnimationClipList clips;
    if (base == nullptr)
        return clips;
    clips = base->GetAnimationClips();
    for (PPtr<AnimationClip>& clip : clips)
        if (const AnimationClipOverride* pair = FindPair(m_Clips, clip))
            clip = pair->m_OverrideClip;
    return clips;
}

std::string AnimatorOverrideController::StringFromID(uint32_t id) const
{
    ResolvingScope scope(*this);
    RuntimeAnimatorController* base = scope.Entered() ? ResolveBase() : nullptr;
    return base != nullptr ? base->StringFromID(id) : std::string();
}

void AnimatorOverrideController::BuildAnimationSetBindings()
{
    ClearAnimationSetBindings();
    // No ResolvingScope may be held here. GetAsset and GetAnimationClips each open their own, and
    // an outer one would make both answer as if there were no base.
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
    // Pointers handed out earlier by GetAnimationSetBindings are invalid after this, which is why
    // callers that react to a change also notify the users.
    DestroyClipSetBindings(m_SetBindings, m_BindingsAllocator);
    m_SetBindings = nullptr;
}

// One template serves writing, reading, reference remapping and the type tree, so the field order
// stays the same in all four. The cached set is left out because it can be rebuilt from these
// fields.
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
    // The base class goes first on both paths below. Repeated calls are harmless: the early path
    // checks for callbacks already registered, the late one for existing type information.
    RegisterRuntimeAnimatorControllerClass();
    // At start-up the class waits for the class phases like any other: its
    // message handler needs the message table, which does not exist yet.
    if (GetMessageHandlerTable().GetMessageCount() == 0)
    {
        if (!ClassCallbacksRegistered(ClassID(AnimatorOverrideController)))
            RegisterClassCallbacks(ClassID(AnimatorOverrideController), &AnimatorOverrideController::RegisterClass,
                                   &AnimatorOverrideController::InitializeClass, nullptr, nullptr);
        return;
    }
    if (Object::ClassIDToRTTI(ClassID(AnimatorOverrideController)) != nullptr)
        return;
    AnimatorOverrideController::RegisterClass();
    AnimatorOverrideController::InitializeClass();
}
