/*
 * Builds and tears down the shape of a mesh collider and tracks who owns the kit mesh under it.
 * Create chooses between the mesh's own kit mesh and a newly cooked one, notes the choice in
 * m_SharedMesh, and CreateShapeAround makes the shape. Cleanup and ReCreate read that flag to
 * decide whether a kit mesh has to be released.
 */
#include "Runtime/Physics/MeshCollider.h"

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Physics/PhysicsManager.h"

IMPLEMENT_CLASS(MeshCollider)
IMPLEMENT_OBJECT_SERIALIZE(MeshCollider)

namespace MeshColliderCpp
{
void OnMeshDeleted(Object* receiver, int, MessageArgument&)
{
    static_cast<MeshCollider*>(receiver)->Cleanup();
}
} // namespace MeshColliderCpp

MeshCollider::MeshCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode),
      m_MeshUser(this)
{
}

MeshCollider::~MeshCollider()
{
    // The link was made with a pointer to this collider, so it must leave the mesh's user list
    // before the object is gone.
    m_MeshUser.Unlink();
}

void MeshCollider::InitializeClass()
{
    RegisterMessageHandler(ClassID(MeshCollider), kOnDidModifyMeshDelete, &MeshColliderCpp::OnMeshDeleted, kParamNone);
}

void MeshCollider::Reset()
{
    Super::Reset();
    // A mesh already assigned is kept; only an empty reference is filled from the object's mesh
    // filter.
    if (m_Mesh.GetInstanceID() == 0 && GetGameObjectPtr() != nullptr)
    {
        if (auto* filter = static_cast<MeshFilter*>(GetGameObject().QueryComponentDerivedFrom(ClassID(MeshFilter))))
        {
            const PPtr<Mesh> mesh = filter->GetSharedMesh();
            if (mesh.GetInstanceID() != m_Mesh.GetInstanceID())
            {
                m_Mesh = mesh;
                if (IsActive())
                    Create(nullptr);
            }
        }
    }
    m_SmoothSphereCollisions = false;
    m_Convex = false;
}

void MeshCollider::SetSharedMesh(const PPtr<Mesh>& mesh)
{
    // The test is against the mesh last built from, not m_Mesh, so AwakeAfterLoad can pass m_Mesh
    // itself and still get a rebuild when loading changed it.
    if (mesh.GetInstanceID() == m_BuiltFromMesh)
        return;
    m_Mesh = mesh;
    if (IsActive())
        Create(nullptr);
}

void* MeshCollider::CurrentKitMesh() const
{
    if (m_Shape == nullptr)
        return nullptr;
    // The shape's own type decides, since SetConvex can change m_Convex without a rebuild.
    if (m_Shape->getType() == PhysicsKit::kShapeConvex)
        return m_Shape->getConvexMesh();
    return m_Shape->getTriangleMesh();
}

void MeshCollider::ReleasePrivateMesh(void* kitMesh)
{
    PhysicsKit::SDK* sdk = GetPhysicsSDK();
    if (kitMesh == nullptr || sdk == nullptr)
        return;
    if (m_Convex)
        sdk->releaseConvexMesh(*static_cast<PhysicsKit::ConvexMesh*>(kitMesh));
    else
        sdk->releaseTriangleMesh(*static_cast<PhysicsKit::TriangleMesh*>(kitMesh));
}

void MeshCollider::Create(Rigidbody* ignore)
{
    if (m_Shape != nullptr)
        Cleanup();
    Mesh* mesh = m_Mesh.Resolve();
    if (mesh == nullptr)
    {
        m_BuiltFromMesh = 0;
        return;
    }
    // Noted before the checks below, so setting the same empty mesh again does not start another
    // build.
    m_BuiltFromMesh = mesh->GetInstanceID();
    if (mesh->GetVertexCount() == 0 || mesh->GetPrimitiveCount() == 0)
        return;

    Matrix4x4f scale;
    const TransformType type = GetTransform().GetWorldScaleMatrix(scale);
    void* kitMesh = nullptr;
    // The mesh's own kit mesh serves only without scale and while its collision data is current;
    // otherwise a private one is cooked with the scale matrix.
    if (type != kNoScaleTransform || mesh->GetCollisionData().IsStale())
    {
        m_SharedMesh = false;
        kitMesh = CreateNxMeshFromMesh(*mesh, m_Convex, scale, 1);
    }
    else
    {
        m_SharedMesh = true;
        kitMesh = m_Convex ? mesh->GetConvexCollisionHandle() : mesh->GetTriangleCollisionHandle();
    }
    if (kitMesh == nullptr)
        return;
    mesh->AddUser(m_MeshUser);
    CreateShapeAround(kitMesh, ignore);
    // A private mesh no shape took would be lost.
    if (m_Shape == nullptr && !m_SharedMesh)
        ReleasePrivateMesh(kitMesh);
}

void MeshCollider::CreateShapeAround(void* kitMesh, Rigidbody* ignore)
{
    PhysicsKit::ShapeDesc desc(m_Convex ? PhysicsKit::kShapeConvex : PhysicsKit::kShapeMesh);
    if (m_Convex)
        desc.convexMesh = static_cast<PhysicsKit::ConvexMesh*>(kitMesh);
    else
        desc.triangleMesh = static_cast<PhysicsKit::TriangleMesh*>(kitMesh);
    desc.meshFlags = m_SmoothSphereCollisions ? uint32_t(PhysicsKit::kMeshSmoothSphereCollisions) : 0u;
    CreateShapeFromDesc(desc, true, ignore);
}

void MeshCollider::Cleanup()
{
    m_MeshUser.Unlink();
    if (m_Shape == nullptr)
        return;
    // The kit mesh and its type are read from the shape, so both must be fetched before the base
    // class takes the shape away. The mesh itself is released after the shape that uses it.
    void* kitMesh = CurrentKitMesh();
    const bool convex = m_Shape->getType() == PhysicsKit::kShapeConvex;
    Collider::Cleanup();
    if (m_SharedMesh || kitMesh == nullptr)
        return;
    if (PhysicsKit::SDK* sdk = GetPhysicsSDK())
    {
        if (convex)
            sdk->releaseConvexMesh(*static_cast<PhysicsKit::ConvexMesh*>(kitMesh));
        else
            sdk->releaseTriangleMesh(*static_cast<PhysicsKit::TriangleMesh*>(kitMesh));
    }
}

void MeshCollider::ReCreate()
{
    // Makes a new shape around the same kit mesh, so nothing is cooked again; without a shape
    // there is no kit mesh to reuse.
    if (m_Shape == nullptr)
        return;
    void* kitMesh = CurrentKitMesh();
    Collider::Cleanup();
    CreateShapeAround(kitMesh, nullptr);
    if (m_Shape == nullptr && !m_SharedMesh)
        ReleasePrivateMesh(kitMesh);
}

void MeshCollider::ScaleChanged()
{
    Create(nullptr);
}

void MeshCollider::TransformChanged(int changeMask)
{
    Collider::TransformChanged(changeMask);
    // A collider without a shape, for instance because its mesh was empty, gets another attempt
    // whenever its transform changes.
    if (m_Shape == nullptr)
    {
        if (IsActive() && m_Enabled)
            Create(nullptr);
        return;
    }
    MoveShapeAfterTransformChange(changeMask);
}

void MeshCollider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // Loaded fields are compared with what the live shape was built from, and only a difference
    // causes a rebuild. The shape is tested again before its flags are read because the first
    // Create can end without one.
    if (m_Shape != nullptr)
    {
        if (m_Convex != (m_Shape->getType() == PhysicsKit::kShapeConvex))
            Create(nullptr);
        if (m_Shape != nullptr &&
            ((m_Shape->getMeshFlags() & PhysicsKit::kMeshSmoothSphereCollisions) != 0) != m_SmoothSphereCollisions)
            Create(nullptr);
        SetSharedMesh(m_Mesh);
    }
    Super::AwakeAfterLoad(mode);
}
