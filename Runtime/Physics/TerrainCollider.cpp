#include "Runtime/Physics/TerrainCollider.h"

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Physics/PhysicMaterial.h"

IMPLEMENT_CLASS(TerrainCollider)
IMPLEMENT_OBJECT_SERIALIZE(TerrainCollider)

TerrainCollider::TerrainCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode)
{
}

void TerrainCollider::Create(Rigidbody*)
{
    Cleanup();
    // The height field belongs to the terrain engine; no terrain data of a
    // known class means no shape.
}

void TerrainCollider::SetTerrainData(const PPtr<Object>& terrainData)
{
    if (terrainData.GetInstanceID() == m_TerrainData.GetInstanceID())
        return;
    m_TerrainData = terrainData;
    Create(nullptr);
}
