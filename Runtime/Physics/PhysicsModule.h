#pragma once

// The physics module as other subsystems reach it (IPhysics), and its class
// registration. Start-up registers only the manager, the rigid body, the
// collider base and the terrain collider; the other classes register through
// the module's class list, which the module's pair hands the engine (and
// tests run).

#include "Runtime/Mono/IPhysics.h"

class PhysicsModule final : public IPhysics
{
public:
    void BeforeFixedUpdates() override;
    void FixedUpdate() override;
    void AfterFixedUpdates() override;
    void TimeStopped() override;
    void ClothUpdate() override;

    void SetRigidbodyState(Rigidbody* body, const RigidbodyState& state) override;
    void GetRigidbodyState(Rigidbody* body, RigidbodyState& state) override;
    Vector3f GetRigidbodyVelocity(Rigidbody* body) override;
    Vector3f GetGravity() override;
    void* CreateNxMeshFromNxStream(bool convex, const PhysicsKit::Stream& stream) override;
    void ReleaseNxTriangleMesh(void* mesh) override;
    void ReleaseNxConvexMesh(void* mesh) override;
    void SetCapsuleColliderHeight(CapsuleCollider* collider, float height) override;
    ScriptingObjectRef ConvertCollisionToScript(Collision* collision) override;
    PPtr<PhysicMaterial> GetColliderMaterial(Collider* collider) override;
    PPtr<Mesh> GetMeshColliderMesh(MeshCollider* collider) override;
    bool CookMesh(Mesh* mesh, bool convex, const Matrix4x4f& transform, int flags, MemoryStream& stream) override;
    void* CreateNxMeshFromMesh(Mesh* mesh, bool convex, const Matrix4x4f& transform, int flags) override;
    MemoryStream* CookMeshToStream(Mesh* mesh, bool convex) override;
    void DeleteMemoryStream(MemoryStream* stream) override;
    void ReleaseNxHeightField(PhysicsKit::HeightField* field) override;
    PhysicsKit::HeightField* CreateNxHeightField(const PhysicsKit::HeightFieldDesc& desc) override;
    void SetSkinnedClothBuffers(Orvex::SkinnedCloth* cloth, void* positions, void* normals, void* tangents,
                                int stride) override;
};

// The four classes of the start-up list.
void RegisterPhysicsPlayerClasses();
// Every class of the module, in its list's order.
void RegisterPhysicsModuleClasses();
// Adds the module's pair (class list; no internal calls of its own) to the
// engine's module list.
void RegisterPhysicsModule();
