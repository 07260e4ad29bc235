#pragma once

// The collider of a terrain, in the least form the physics module needs of
// it: its stored fields and the terrain-data setter. The shape comes from the
// terrain's height field, which the terrain engine builds; without terrain
// data (there is no terrain engine yet) the collider has no shape.

#include "Runtime/Physics/Collider.h"

class TerrainCollider : public Collider
{
    REGISTER_DERIVED_CLASS(TerrainCollider, Collider)
    DECLARE_OBJECT_SERIALIZE()
public:
    TerrainCollider(MemLabelId label, ObjectCreationMode mode);

    bool HasMaterialProperty() const override { return false; }
    void Create(Rigidbody* ignore) override;
    void ScaleChanged() override {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const PPtr<Object>& GetTerrainData() const { return m_TerrainData; }
    // A different reference is stored and the shape built again.
    void SetTerrainData(const PPtr<Object>& terrainData);

private:
    PPtr<Object> m_TerrainData;
    bool m_CreateTreeColliders = true;
};

template <class TransferFunction>
void TerrainCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_TerrainData, "m_TerrainData");
    transfer.Transfer(m_CreateTreeColliders, "m_CreateTreeColliders");
}
