#pragma once

// A component that ties an off-mesh connection (a jump, a ladder) to the
// scene. A baked link names a connection baked into the mesh and sets its
// user id, cost override and activation; a dynamic link (no baked
// reference, or following its end points) registers with the manager and
// is flagged for re-creation whenever a mesh is loaded. Main thread.

#include <cstdint>

#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/BaseClasses/PPtr.h"

class Transform;

class OffMeshLink : public Behaviour
{
    REGISTER_DERIVED_CLASS(OffMeshLink, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    OffMeshLink(MemLabelId label, ObjectCreationMode mode);
    ~OffMeshLink() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override {}
    void AddToUpdateManager() override;
    void RemoveFromUpdateManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_NavMeshLayer, "m_NavMeshLayer");
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_End, "m_End");
        transfer.Transfer(m_DtPolyRef, "m_DtPolyRef", 1);
        transfer.Transfer(m_CostOverride, "m_CostOverride");
        transfer.Align();
        transfer.Transfer(m_BiDirectional, "m_BiDirectional");
        transfer.Transfer(m_Activated, "m_Activated");
        transfer.Transfer(m_AutoUpdatePositions, "m_AutoUpdatePositions");
    }

    // The frame step, run by the manager for every registered link.
    void Update();
    // Re-creates the dynamic connection (deactivating a baked one it stands in for).
    void Rebuild();
    void CreateDynamicConnection();
    void RemoveDynamicConnection(bool unregister);
    // Whether the end points left the connection's radius (or there is no
    // connection to compare with).
    bool EndPointsMoved() const;

    // The mesh and its connections are gone.
    void OnNavMeshCleanup() { m_DynamicPolyRef = 0; }
    // A mesh was loaded, or carving rebuilt its connections: redo at the next step.
    void OnNavMeshLoaded()
    {
        m_DynamicPolyRef = 0;
        m_NeedsUpdate = true;
    }

    uint32_t GetNavMeshLayer() const { return m_NavMeshLayer; }
    void SetNavMeshLayer(uint32_t layer) { m_NavMeshLayer = layer; }
    const PPtr<Transform>& GetStartTransform() const { return m_Start; }
    void SetStartTransform(const PPtr<Transform>& start) { m_Start = start; }
    const PPtr<Transform>& GetEndTransform() const { return m_End; }
    void SetEndTransform(const PPtr<Transform>& end) { m_End = end; }
    uint32_t GetBakedPolyRef() const { return m_DtPolyRef; }
    void SetBakedPolyRef(uint32_t ref) { m_DtPolyRef = ref; }
    float GetCostOverride() const { return m_CostOverride; }
    void SetCostOverride(float cost);
    bool GetBiDirectional() const { return m_BiDirectional; }
    void SetBiDirectional(bool value) { m_BiDirectional = value; }
    bool GetActivated() const { return m_Activated; }
    void SetActivated(bool value);
    bool GetAutoUpdatePositions() const { return m_AutoUpdatePositions; }
    void SetAutoUpdatePositions(bool value) { m_AutoUpdatePositions = value; }

    bool GetNeedsUpdate() const { return m_NeedsUpdate; }
    uint32_t GetDynamicPolyRef() const { return m_DynamicPolyRef; }
    int m_RegistryIndex = -1;

private:
    bool IsDynamic() const { return m_DtPolyRef == 0 || m_AutoUpdatePositions; }
    bool EndPosition(const PPtr<Transform>& end, float* out) const;
    void Register();
    void Unregister();
    void ApplyBakedActivation();

    uint32_t m_NavMeshLayer = 0;
    PPtr<Transform> m_Start;
    PPtr<Transform> m_End;
    uint32_t m_DtPolyRef = 0;
    float m_CostOverride = -1.0f;
    bool m_BiDirectional = true;
    bool m_Activated = true;
    bool m_AutoUpdatePositions = false;

    bool m_NeedsUpdate = false;
    uint32_t m_DynamicPolyRef = 0;
};
