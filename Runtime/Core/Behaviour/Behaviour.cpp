#include "Runtime/Core/Behaviour/Behaviour.h"

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Behaviour/BehaviourManager.h"

IMPLEMENT_ABSTRACT_CLASS(Behaviour)

Behaviour::Behaviour(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode),
      m_Enabled(1),
      m_AddedToUpdateLists(false)
{
}

Behaviour::~Behaviour() = default;

void Behaviour::InitializeClass()
{
    CreateBehaviourManagers();
}

void Behaviour::CleanupClass()
{
    DestroyBehaviourManagers();
}

void Behaviour::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    GameObject* owner = GetGameObjectPtr();
    UpdateManagerState(owner != nullptr && owner->IsActive());
}

void Behaviour::Deactivate(DeactivateOperation /*operation*/)
{
    if (!m_AddedToUpdateLists)
        return;
    m_AddedToUpdateLists = false;
    RemoveFromUpdateManager();
}

void Behaviour::SetEnabled(bool enabled)
{
    if (GetEnabled() == enabled)
        return;
    m_Enabled = enabled ? 1 : 0;
    GameObject* owner = GetGameObjectPtr();
    UpdateManagerState(owner != nullptr && owner->IsActive());
}

void Behaviour::UpdateManagerState(bool active)
{
    bool enabled = GetEnabled();
    if (active)
    {
        if (m_AddedToUpdateLists == enabled)
            return;
        if (enabled)
        {
            m_AddedToUpdateLists = true;
            AddToUpdateManager();
            return;
        }
    }
    if (m_AddedToUpdateLists)
    {
        m_AddedToUpdateLists = false;
        RemoveFromUpdateManager();
    }
}

void RegisterBehaviourClassCallbacks()
{
    RegisterClassCallbacks(ClassID(Behaviour), &Behaviour::RegisterClass, &Behaviour::InitializeClass, nullptr,
                           &Behaviour::CleanupClass);
}

IMPLEMENT_OBJECT_SERIALIZE(Behaviour)
