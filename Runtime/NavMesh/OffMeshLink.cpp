/*
 * Applies a link component's settings to connections in the active mesh. Two references carry the
 * state: m_DtPolyRef names the baked connection, m_DynamicPolyRef the one created at run time, and
 * 0 means none. Loading either writes to the baked connection at once or registers the link and
 * sets m_NeedsUpdate, which Update later turns into a Rebuild.
 */
#include "Runtime/NavMesh/OffMeshLink.h"

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/NavMesh/Detour/NavMeshCore.h"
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
    RemoveDynamicConnection(true);
}

void OffMeshLink::Register()
{
    // An index of -1 means unregistered, so repeated calls, such as one from each rebuild, do not
    // register the link twice.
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
    // Reset even without a manager, so that the link can register again with a later one.
    m_RegistryIndex = -1;
}

bool OffMeshLink::EndPosition(const PPtr<Transform>& end, float* out) const
{
    Transform* transform = end;
    if (transform == nullptr)
        return false;
    const Vector3f p = transform->GetPosition();
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
    return true;
}

void OffMeshLink::RemoveDynamicConnection(bool unregister)
{
    if (unregister)
        Unregister();
    if (m_DynamicPolyRef != 0)
        NavMeshSettings::RemoveDynamicOffMeshConnection(m_DynamicPolyRef);
    m_DynamicPolyRef = 0;
}

void OffMeshLink::CreateDynamicConnection()
{
    Register();
    if (m_DynamicPolyRef != 0 || !m_Activated)
        return;
    float start[3], end[3];
    // A missing end or layer 1 leaves the reference at 0, which means no connection exists.
    if (!EndPosition(m_End, end) || !EndPosition(m_Start, start) || m_NavMeshLayer == 1)
        return;
    m_DynamicPolyRef = NavMeshSettings::CreateDynamicOffMeshConnection(start, end, uint32_t(GetInstanceID()),
                                                                       m_BiDirectional, uint8_t(m_NavMeshLayer));
    if (m_DynamicPolyRef != 0)
        NavMeshSettings::SetOffMeshConnectionCostOverride(m_DynamicPolyRef, m_CostOverride);
}

void OffMeshLink::Rebuild()
{
    GameObject* go = GetGameObjectPtr();
    // Leaving here keeps m_NeedsUpdate set, so the rebuild is tried again at a later step.
    if (go == nullptr || !go->IsActive())
        return;
    NavMeshSettings::SetOffMeshConnectionActive(m_DtPolyRef, false);
    // The registration is kept, since Update must go on running for this link.
    RemoveDynamicConnection(false);
    CreateDynamicConnection();
    m_NeedsUpdate = false;
}

bool OffMeshLink::EndPointsMoved() const
{
    float start[3], end[3];
    if (!EndPosition(m_Start, start) || !EndPosition(m_End, end))
        return false;
    // Counting this as moved makes a link that follows its ends retry a failed creation at its
    // next step.
    if (m_DynamicPolyRef == 0)
        return true;
    NavMeshManager* manager = GetNavMeshManagerPtr();
    const Nav::dtNavMesh* mesh = manager != nullptr ? manager->GetActiveNavMesh() : nullptr;
    if (mesh == nullptr)
        return false;
    const Nav::dtOffMeshConnection* con = mesh->getOffMeshConnectionByRef(m_DynamicPolyRef);
    if (con == nullptr)
        return true;
    const auto within = [con](const float* a, const float* b)
    {
        // Squared lengths avoid a root, and the comparison is strict: with a radius of 0.5, a
        // shift of 0.4 gives 0.16 < 0.25 and stays within, while a shift of 0.5 counts as moved.
        const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
        return dx * dx + dy * dy + dz * dz < con->rad * con->rad;
    };
    return !(within(start, &con->pos[0]) && within(end, &con->pos[3]));
}

void OffMeshLink::Update()
{
    if (m_NeedsUpdate)
        Rebuild();
    else if (m_AutoUpdatePositions)
    {
        m_NeedsUpdate = EndPointsMoved();
        if (m_NeedsUpdate)
            Rebuild();
    }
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
    // A baked link switches at once. Otherwise the next rebuild removes the dynamic connection,
    // and CreateDynamicConnection makes a new one only if m_Activated is set.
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
    // Drops the connection and registration the link may still hold from an earlier load as a
    // dynamic one.
    RemoveDynamicConnection(true);
    // Failure means there is no active mesh or it does not know the reference, so cost and
    // activation are skipped.
    if (NavMeshSettings::SetOffMeshConnectionUserID(m_DtPolyRef, uint32_t(GetInstanceID())))
    {
        NavMeshSettings::SetOffMeshConnectionCostOverride(m_DtPolyRef, m_CostOverride);
        ApplyBakedActivation();
    }
}

void OffMeshLink::AddToUpdateManager()
{
    if (m_DtPolyRef == 0)
        Rebuild();
    else
        ApplyBakedActivation();
}

void OffMeshLink::RemoveFromUpdateManager()
{
    // Disabling the component leaves a baked connection as m_Activated says.
    ApplyBakedActivation();
    RemoveDynamicConnection(true);
}
