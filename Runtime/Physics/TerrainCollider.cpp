#include "Runtime/Physics/TerrainCollider.h"

#include <algorithm>
#include <cmath>

#include "Host/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Mono/ITerrainManager.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/KitMath.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"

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

TerrainCollider::~TerrainCollider()
{
    // The base's destructor releases only the height-field shape.
    ReleaseTreeColliders();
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
    if (m_CreateTreeColliders && IsPlayMode())
        CreateTreeColliders(*data, terrains->GetHeightmapSize(*heightmap));
}

void TerrainCollider::CreateTreeColliders(Object& terrainData, const Vector3f& terrainSize)
{
    PhysicsKit::Scene* scene = GetPhysicsScene();
    ITerrainManager* terrains = GetITerrainManager();
    if (scene == nullptr || terrains == nullptr)
        return;
    std::vector<TerrainTree> trees;
    terrains->GetTrees(&terrainData, trees);
    const Vector3f origin = GetTransform().GetPosition();
    const uint16_t actorGroup = ReportGroupOf(GetGameObject().GetSupportedMessages());
    const int material = GetMaterialIndex();
    for (const TerrainTree& tree : trees)
    {
        GameObject* prefab = PPtr<GameObject>::FromInstanceID(tree.prefab).Resolve();
        auto* capsule = prefab != nullptr
                            ? static_cast<CapsuleCollider*>(prefab->QueryComponentDerivedFrom(ClassID(CapsuleCollider)))
                            : nullptr;
        if (capsule == nullptr)
            continue;
        // Trees stand upright whatever their prefab's rotation; a mirrored
        // tree (negative width) keeps a positive radius but mirrors its centre.
        const float width = std::fabs(tree.widthScale);
        const float radius = width * capsule->GetRadius();
        PhysicsKit::ShapeDesc desc(PhysicsKit::kShapeCapsule);
        desc.group = uint16_t(prefab->GetLayer());
        desc.materialIndex = uint16_t(material > 0 ? material : 0);
        desc.userData = this;
        desc.radius = std::max(radius, 1e-5f);
        desc.height = std::max(std::max(std::fabs(capsule->GetHeight() * tree.heightScale), 1e-5f) - 2 * radius, 1e-5f);
        const Vector3f& c = capsule->GetCenter();
        const Vector3f at(origin.x + terrainSize.x * tree.position.x + c.x * tree.widthScale,
                          origin.y + terrainSize.y * tree.position.y + c.y * tree.heightScale,
                          origin.z + terrainSize.z * tree.position.z + c.z * tree.widthScale);
        PhysicsKit::ActorDesc actorDesc;
        actorDesc.globalPose = MakeKitPose(at, Quaternionf::identity());
        actorDesc.group = actorGroup;
        actorDesc.shapes.push_back(&desc);
        PhysicsKit::Actor* actor = scene->createActor(actorDesc);
        if (actor == nullptr || actor->getNbShapes() == 0)
        {
            if (actor != nullptr)
                scene->releaseActor(*actor);
            ErrorStringObject("Could not create tree colliders. Maybe there are more Trees then PhysX can handle?",
                              GetInstanceID());
            ReleaseTreeColliders();
            return;
        }
        m_TreeShapes.push_back(actor->getShapes()[0]);
    }
}

void TerrainCollider::ReleaseTreeColliders()
{
    PhysicsKit::Scene* scene = GetPhysicsScene();
    for (PhysicsKit::Shape* shape : m_TreeShapes)
        if (scene != nullptr)
            scene->releaseActor(shape->getActor());
    m_TreeShapes.clear();
}

void TerrainCollider::Cleanup()
{
    Collider::Cleanup();
    ReleaseTreeColliders();
    if (m_LinkedTerrainData == 0)
        return;
    ITerrainManager* terrains = GetITerrainManager();
    Object* data = PPtr<Object>::FromInstanceID(m_LinkedTerrainData).ResolveLoaded();
    if (Heightmap* heightmap = terrains != nullptr ? terrains->GetHeightmap(data) : nullptr)
        terrains->UnlinkCollider(*heightmap, this);
    m_LinkedTerrainData = 0;
}

void TerrainCollider::TransformChanged(int changeMask)
{
    Collider::TransformChanged(changeMask);
    if (GetShape() != nullptr)
        UpdatePose();
}

void TerrainCollider::UpdatePose()
{
    if (PhysicsKit::Shape* shape = GetShape())
        shape->setGlobalPose(MakeKitPose(GetTransform().GetPosition(), Quaternionf::identity()));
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
