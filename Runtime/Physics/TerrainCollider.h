#pragma once

// The collider of a terrain: one height-field shape over the terrain data's
// heightmap, reached through the terrain interface (the physics module knows
// no terrain types), and in play one static upright capsule per tree whose
// prefab has a capsule collider. The heightmap builds the shapes again
// whenever it builds its height field again; they go when the terrain data
// is about to be destroyed or its height field is released.

#include <vector>

#include "Runtime/Physics/Collider.h"

class TerrainCollider : public Collider
{
    REGISTER_DERIVED_CLASS(TerrainCollider, Collider)
    DECLARE_OBJECT_SERIALIZE()
public:
    TerrainCollider(MemLabelId label, ObjectCreationMode mode);
    ~TerrainCollider() override;

    // Registers the "OnTerrainChanged" handler.
    static void InitializeClass();

    bool HasMaterialProperty() const override { return false; }
    void Create(Rigidbody* ignore) override;
    void ScaleChanged() override {}
    void Cleanup() override;
    // The height field follows the object's position and never its rotation
    // (terrains do not turn); the tree capsules stay where they were made.
    void TransformChanged(int changeMask) override;
    void ApplyShapeWorldPose() override { UpdatePose(); }
    void UpdatePose();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const PPtr<Object>& GetTerrainData() const { return m_TerrainData; }
    // A different reference is stored and the shape built again.
    void SetTerrainData(const PPtr<Object>& terrainData);
    bool GetCreateTreeColliders() const { return m_CreateTreeColliders; }
    void SetCreateTreeColliders(bool create) { m_CreateTreeColliders = create; }
    // The capsule of each tree actor, in tree order.
    const std::vector<PhysicsKit::Shape*>& GetTreeShapes() const { return m_TreeShapes; }

    // The terrain data is about to go (flags exactly 256): the shape goes.
    void OnTerrainChanged(int flags);

private:
    // One static capsule actor per tree whose prefab has a capsule collider;
    // on a failure none is kept.
    void CreateTreeColliders(Object& terrainData, const Vector3f& terrainSize);
    void ReleaseTreeColliders();

    std::vector<PhysicsKit::Shape*> m_TreeShapes;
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
