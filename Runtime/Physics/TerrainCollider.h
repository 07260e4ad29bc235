#pragma once

// The collider of a terrain: one height-field shape over the terrain data's
// heightmap, reached through the terrain interface (the physics module knows
// no terrain types). The heightmap builds the shape again whenever it builds
// its height field again; the shape goes when the terrain data is about to be
// destroyed.

#include "Runtime/Physics/Collider.h"

class TerrainCollider : public Collider
{
    REGISTER_DERIVED_CLASS(TerrainCollider, Collider)
    DECLARE_OBJECT_SERIALIZE()
public:
    TerrainCollider(MemLabelId label, ObjectCreationMode mode);

    // Registers the "OnTerrainChanged" handler.
    static void InitializeClass();

    bool HasMaterialProperty() const override { return false; }
    void Create(Rigidbody* ignore) override;
    void ScaleChanged() override {}
    void Cleanup() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const PPtr<Object>& GetTerrainData() const { return m_TerrainData; }
    // A different reference is stored and the shape built again.
    void SetTerrainData(const PPtr<Object>& terrainData);
    bool GetCreateTreeColliders() const { return m_CreateTreeColliders; }

    // The terrain data is about to go (flags exactly 256): the shape goes.
    void OnTerrainChanged(int flags);

private:
    PPtr<Object> m_TerrainData;
    bool m_CreateTreeColliders = true;
    // The terrain data whose heightmap lists this collider, 0 when none.
    int m_LinkedTerrainData = 0;
};

template <class TransferFunction>
void TerrainCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_TerrainData, "m_TerrainData");
    // Stored as a reference to the terrain data class, which this layer does not see.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
        transfer.GetCurrent()->m_Children.back()->m_Type = "PPtr<TerrainData>";
    transfer.Transfer(m_CreateTreeColliders, "m_CreateTreeColliders");
}
