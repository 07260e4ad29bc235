#pragma once

// The scene's navigation settings (manager slot 21): which navigation mesh the
// scene uses. Awakening it builds the mesh's runtime objects and hands them to
// the navigation manager. Its class callbacks create and destroy the manager.

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/Serialize/ObjectSerialize.h"

class NavMeshSettings : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(NavMeshSettings, LevelGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    NavMeshSettings(MemLabelId label, ObjectCreationMode mode);
    ~NavMeshSettings() override;

    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_NavMesh, "m_NavMesh");
    }

    PPtr<NavMesh> m_NavMesh;

    // Baked off-mesh connections of the active mesh; false when there is
    // none or it does not know the reference.
    static bool SetOffMeshConnectionUserID(uint32_t ref, uint32_t userId);
    // A negative cost is stored as -1: the layer's cost applies.
    static void SetOffMeshConnectionCostOverride(uint32_t ref, float cost);
    static void SetOffMeshConnectionActive(uint32_t ref, bool active);

    // Dynamic connections of the active mesh: 0 when there is none or the
    // ends do not land on it.
    static uint32_t CreateDynamicOffMeshConnection(const float* start, const float* end, uint32_t userId,
                                                   bool bidirectional, uint8_t layer);
    static void RemoveDynamicOffMeshConnection(uint32_t ref);
};

// Manager slot 21, or null.
NavMeshSettings* GetNavMeshSettingsPtr();
