#include "Runtime/NavMesh/OffMeshLink.h"

#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshSettings.h"

IMPLEMENT_CLASS(OffMeshLink)
IMPLEMENT_OBJECT_SERIALIZE(OffMeshLink)

OffMeshLink::OffMeshLink(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
}

OffMeshLink::~OffMeshLink()
{
    Unregister();
}

void OffMeshLink::Register()
{
    if (m_RegistryIndex != -1)
        return;
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->RegisterOffMeshLink(*this);
}

void OffMeshLink::Unregister()
{
    if (m_RegistryIndex == -1)
        return;
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->UnregisterOffMeshLink(*this);
    m_RegistryIndex = -1;
}

void OffMeshLink::ApplyBakedActivation()
{
    if (m_DtPolyRef != 0)
        NavMeshSettings::SetOffMeshConnectionActive(m_DtPolyRef, m_Activated);
}

void OffMeshLink::SetCostOverride(float cost)
{
    m_CostOverride = cost;
    if (m_DtPolyRef != 0 && !m_AutoUpdatePositions)
        NavMeshSettings::SetOffMeshConnectionCostOverride(m_DtPolyRef, cost);
}

void OffMeshLink::SetActivated(bool value)
{
    m_Activated = value;
    if (m_DtPolyRef != 0 && !m_AutoUpdatePositions)
        ApplyBakedActivation();
    else
        m_NeedsUpdate = true;
}

void OffMeshLink::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (IsDynamic())
    {
        m_NeedsUpdate = true;
        Register();
        return;
    }
    m_DynamicPolyRef = 0;
    Unregister();
    if (NavMeshSettings::SetOffMeshConnectionUserID(m_DtPolyRef, uint32_t(GetInstanceID())))
    {
        NavMeshSettings::SetOffMeshConnectionCostOverride(m_DtPolyRef, m_CostOverride);
        ApplyBakedActivation();
    }
}

void OffMeshLink::AddToUpdateManager()
{
    if (m_DtPolyRef != 0)
        ApplyBakedActivation();
}

void OffMeshLink::RemoveFromUpdateManager()
{
    // Disabling the component leaves a baked connection as m_Activated says.
    ApplyBakedActivation();
    m_DynamicPolyRef = 0;
    Unregister();
}
