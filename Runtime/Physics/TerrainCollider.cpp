#include "Runtime/Physics/TerrainCollider.h"

#include "Host/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Mono/ITerrainManager.h"
#include "Runtime/Physics/PhysicMaterial.h"

IMPLEMENT_CLASS(TerrainCollider)
IMPLEMENT_OBJECT_SERIALIZE(TerrainCollider)

namespace TerrainColliderCpp
{
void OnTerrainChangedHandler(Object* receiver, int, MessageArgument& argument)
{
    static_cast<TerrainCollider*>(receiver)->OnTerrainChanged(argument.GetInt());
}

// The kit's height values are the raw samples; 32766 stands for the full height.
constexpr float kMaxSample = 32766.0f;
} // namespace TerrainColliderCpp

TerrainCollider::TerrainCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode)
{
}

void TerrainCollider::InitializeClass()
{
    RegisterMessageHandler(ClassID(TerrainCollider), kOnTerrainChanged, &TerrainColliderCpp::OnTerrainChangedHandler,
                           ParamInt);
}

void TerrainCollider::Create(Rigidbody* ignore)
{
    Cleanup();
    ITerrainManager* terrains = GetITerrainManager();
    Object* data = m_TerrainData.Resolve();
    Heightmap* heightmap = terrains != nullptr ? terrains->GetHeightmap(data) : nullptr;
    if (heightmap == nullptr)
        return;
    PhysicsKit::HeightField* field = terrains->GetPhysicsHeightField(*heightmap);
    if (field == nullptr)
        return;
    const Vector3f scale = terrains->GetHeightmapScale(*heightmap);
    PhysicsKit::ShapeDesc desc(PhysicsKit::kShapeHeightField);
    desc.heightField = field;
    desc.heightScale = scale.y / TerrainColliderCpp::kMaxSample;
    desc.rowScale = scale.x;
    desc.columnScale = scale.z;
    desc.materialIndexHighBits = uint16_t(terrains->GetPhysicsMaterialIndex(*heightmap) >> 7);
    desc.holeMaterial = 1;
    desc.meshFlags = 1;
    CreateShapeFromDesc(desc, true, ignore);
    if (GetShape() != nullptr)
    {
        terrains->LinkCollider(*heightmap, this);
        m_LinkedTerrainData = data->GetInstanceID();
    }
}

void TerrainCollider::Cleanup()
{
    Collider::Cleanup();
    if (m_LinkedTerrainData == 0)
        return;
    ITerrainManager* terrains = GetITerrainManager();
    Object* data = PPtr<Object>::FromInstanceID(m_LinkedTerrainData).ResolveLoaded();
    if (Heightmap* heightmap = terrains != nullptr ? terrains->GetHeightmap(data) : nullptr)
        terrains->UnlinkCollider(*heightmap, this);
    m_LinkedTerrainData = 0;
}

void TerrainCollider::OnTerrainChanged(int flags)
{
    if (flags == 256)
        Cleanup();
}

void TerrainCollider::SetTerrainData(const PPtr<Object>& terrainData)
{
    if (terrainData.GetInstanceID() == m_TerrainData.GetInstanceID())
        return;
    m_TerrainData = terrainData;
    Create(nullptr);
}
