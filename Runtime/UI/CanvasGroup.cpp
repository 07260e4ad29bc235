/*
 * Announces to a group's sub-tree that group alphas may have changed, and computes the combined
 * alpha for a transform. Awakening, enabling, disabling and re-parenting lead to NotifyHierarchy,
 * whose broadcast makes canvas renderers flag their alpha; CalculateGroupAlpha later walks up the
 * parents afresh, since no product is cached.
 */
#include "Runtime/UI/CanvasGroup.h"

#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"

IMPLEMENT_CLASS(UI::CanvasGroup)
IMPLEMENT_OBJECT_SERIALIZE(UI::CanvasGroup)

namespace UI
{
namespace CanvasGroupCpp
{
void OnTransformParentChangedHandler(Object* receiver, int, MessageArgument&)
{
    static_cast<CanvasGroup*>(receiver)->NotifyHierarchy();
}
} // namespace CanvasGroupCpp

CanvasGroup::CanvasGroup(MemLabelId label, ObjectCreationMode mode)
    : Super(label, mode),
      m_Alpha(1.0f),
      m_Interactable(true),
      m_BlocksRaycasts(true),
      m_IgnoreParentGroups(false)
{
}

CanvasGroup::~CanvasGroup() = default;

void CanvasGroup::InitializeClass()
{
    RegisterMessageHandler(ClassID(CanvasGroup), kOnTransformParentChanged,
                           CanvasGroupCpp::OnTransformParentChangedHandler, 0);
}

void CanvasGroup::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    const int loadedAndInstantiated = kDidLoadFromDisk | kInstantiateOrCreateFromCodeAwakeFromLoad;
    // The broadcast is skipped only when both bits are set; a mode with just one of them still
    // notifies.
    if ((mode & loadedAndInstantiated) != loadedAndInstantiated)
        NotifyHierarchy();
}

void CanvasGroup::CheckConsistency()
{
    Super::CheckConsistency();
    // A non-number would reach every vertex's alpha below the group: it counts as 0.
    if (!(m_Alpha >= 0.0f))
        m_Alpha = 0.0f;
    else if (m_Alpha > 1.0f)
        m_Alpha = 1.0f;
}

void CanvasGroup::AddToUpdateManager()
{
    NotifyHierarchy();
}

void CanvasGroup::RemoveFromUpdateManager()
{
    NotifyHierarchy();
}

void CanvasGroup::NotifyHierarchy()
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return;
    MessageArgument none;
    go->GetTransform().BroadcastMessageToHierarchy(kOnCanvasGroupChanged, none);
}

// Example: an enabled group of 0.5 below one of 0.8, with inherited 1, gives 0.4; if the 0.5 group
// ignores its parents the result is 0.5. A null stop, or one that is not above start, lets the
// walk run to the root.
float CalculateGroupAlpha(Transform* start, const Transform* stop, float inherited)
{
    float result = 1.0f;
    for (Transform* t = start; t != nullptr && t != stop; t = t->GetParent())
    {
        GameObject* go = t->GetGameObjectPtr();
        if (go == nullptr)
            continue;
        auto* group = static_cast<CanvasGroup*>(go->QueryComponentExactClass(ClassID(CanvasGroup)));
        if (group == nullptr || !group->GetEnabled())
            continue;
        result *= group->GetAlpha();
        if (group->GetIgnoreParentGroups())
            return result;
    }
    return result * inherited;
}
} // namespace UI
