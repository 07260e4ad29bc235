/*
 * Ties a component to its game object by forwarding name, active state, transform, component
 * lookup and messages to it. The forwarding methods resolve the owner on each call, and without
 * one they fall back to the class name, false, null or no action. CheckConsistency repairs an
 * owner that does not list this component.
 */
#include "Runtime/Core/BaseClasses/Component.h"

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Utilities/FormatString.h"

namespace Orvex
{
IMPLEMENT_CLASS(Component)

Component::Component(MemLabelId label, ObjectCreationMode mode)
    : EditorExtension(label, mode)
{
}

Component::~Component() = default;

void Component::AwakeAfterLoad(AwakeFromLoadMode /*mode*/)
{
    m_GameObject.Resolve();
}

void Component::CheckConsistency()
{
    GameObject* go = m_GameObject.Resolve();
    // -1 means that the owner does not list this component. A component without an owner has
    // nothing to repair and is left as it is.
    if (go == nullptr || go->GetComponentIndex(this) != -1)
        return;
    ErrorStringObject(
        FormatString("CheckConsistency: GameObject does not reference component %s. Fixing.", GetClassName()),
        go->GetInstanceID());
    // Not awakened here: the load that checks it awakens it next, once the
    // game object is whole (its own check may still add a missing transform).
    go->AddComponentNoAwake(this);
    // Has to follow the insertion, so that the mask is rebuilt with this component in the list.
    go->UpdateMessageMask();
}

const char* Component::GetName() const
{
    GameObject* go = m_GameObject.Resolve();
    return go != nullptr ? go->GetName() : GetClassName();
}

void Component::SetName(const char* name)
{
    GameObject* go = m_GameObject.Resolve();
    if (go != nullptr)
        go->SetName(name);
}

void Component::SetGameObjectInternal(GameObject* go)
{
    // Changes only this side of the link; the owner's component list is not touched here.
    m_GameObject = go;
    ChangeMessageReceiversVersion();
}

bool Component::IsActive() const
{
    GameObject* go = m_GameObject.Resolve();
    return go != nullptr && go->IsActive();
}

Transform* Component::GetTransformPtr() const
{
    GameObject* go = m_GameObject.Resolve();
    return go != nullptr ? go->GetTransformPtr() : nullptr;
}

Component* Component::QueryComponentDerivedFrom(int classID) const
{
    GameObject* go = m_GameObject.Resolve();
    return go != nullptr ? go->QueryComponentDerivedFrom(classID) : nullptr;
}

void Component::SendMessageToGameObject(const EngineMessage& message, MessageArgument& argument)
{
    GameObject* go = m_GameObject.Resolve();
    if (go != nullptr)
        go->SendMessageToComponents(message, argument);
}

IMPLEMENT_OBJECT_SERIALIZE(Component)

} // namespace Orvex
