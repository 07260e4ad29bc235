#pragma once

// The 3D physics module as the rest of the engine reaches it: its steps in the
// player loop, rigid-body state and velocity, gravity, kit meshes and height
// fields, mesh cooking, skinned cloth buffers, and the conversion of collision
// records for script messages (which the script bridge of this layer does);
// and the ray casts other subsystems make. Declared at the script layer so
// that the modules and the script bridge below the player can reach it. The
// null implementations stand in while the physics module is not registered:
// nothing moves and nothing is hit.

#include <cstdint>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Utilities/ModuleSlot.h"
#include "Runtime/Mono/Facade/ScriptingTypes.h"

class Rigidbody;
class Collider;
class CapsuleCollider;
class MeshCollider;
class Mesh;
class MemoryStream;
class PhysicMaterial;
struct Collision;
struct Ray;
namespace Orvex
{
class SkinnedCloth;
}
namespace PhysicsKit
{
class Stream;
struct HeightFieldDesc;
class HeightField;
} // namespace PhysicsKit

// A body's pose and motion, as networking exchanges it.
struct RigidbodyState
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f velocity;
    Vector3f avelocity;
};

class IPhysics
{
public:
    virtual ~IPhysics() = default;

    // ---- The player loop's steps ----
    // Once per frame, before the first fixed step: interpolated bodies go back
    // to their simulated poses, without change notifications.
    virtual void BeforeFixedUpdates() = 0;
    // Simulates one fixed step, writes the poses back and delivers the reports.
    virtual void FixedUpdate() = 0;
    // After the fixed steps: interpolating and extrapolating bodies move their
    // transforms by the time since the last fixed step.
    virtual void AfterFixedUpdates() = 0;
    // A step of zero length while time stands still, so that contacts and
    // trigger overlaps are still reported.
    virtual void TimeStopped() = 0;
    // The per-frame cloth step; returns when its jobs are done.
    virtual void ClothUpdate() = 0;

    // ---- Services of the module ----
    virtual void SetRigidbodyState(Rigidbody* body, const RigidbodyState& state) = 0;
    virtual void GetRigidbodyState(Rigidbody* body, RigidbodyState& state) = 0;
    virtual Vector3f GetRigidbodyVelocity(Rigidbody* body) = 0;
    virtual Vector3f GetGravity() = 0;
    // A convex or triangle kit mesh read from a cooked stream; null on failure.
    virtual void* CreateNxMeshFromNxStream(bool convex, const PhysicsKit::Stream& stream) = 0;
    virtual void ReleaseNxTriangleMesh(void* mesh) = 0;
    virtual void ReleaseNxConvexMesh(void* mesh) = 0;
    virtual void SetCapsuleColliderHeight(CapsuleCollider* collider, float height) = 0;
    // The script Collision object a receiver of a collision message gets.
    virtual ScriptingObjectRef ConvertCollisionToScript(Collision* collision) = 0;
    virtual PPtr<PhysicMaterial> GetColliderMaterial(Collider* collider) = 0;
    virtual PPtr<Mesh> GetMeshColliderMesh(MeshCollider* collider) = 0;
    virtual bool CookMesh(Mesh* mesh, bool convex, const Matrix4x4f& transform, int flags, MemoryStream& stream) = 0;
    virtual void* CreateNxMeshFromMesh(Mesh* mesh, bool convex, const Matrix4x4f& transform, int flags) = 0;
    // Owned by the caller, deleted through DeleteMemoryStream.
    virtual MemoryStream* CookMeshToStream(Mesh* mesh, bool convex) = 0;
    virtual void DeleteMemoryStream(MemoryStream* stream) = 0;
    virtual void ReleaseNxHeightField(PhysicsKit::HeightField* field) = 0;
    virtual PhysicsKit::HeightField* CreateNxHeightField(const PhysicsKit::HeightFieldDesc& desc) = 0;
    // A skinned mesh's skinning output for its skinned cloth (normals and
    // tangents may be null; stride in bytes).
    virtual void SetSkinnedClothBuffers(Orvex::SkinnedCloth* cloth, void* positions, void* normals, void* tangents,
                                        int stride) = 0;
};

class NullPhysics : public IPhysics
{
public:
    void BeforeFixedUpdates() override {}
    void FixedUpdate() override {}
    void AfterFixedUpdates() override {}
    void TimeStopped() override {}
    void ClothUpdate() override {}
    void SetRigidbodyState(Rigidbody*, const RigidbodyState&) override {}
    void GetRigidbodyState(Rigidbody*, RigidbodyState& state) override { state = RigidbodyState(); }
    Vector3f GetRigidbodyVelocity(Rigidbody*) override { return Vector3f(0.0f, 0.0f, 0.0f); }
    Vector3f GetGravity() override { return Vector3f(0.0f, 0.0f, 0.0f); }
    void* CreateNxMeshFromNxStream(bool, const PhysicsKit::Stream&) override { return nullptr; }
    void ReleaseNxTriangleMesh(void*) override {}
    void ReleaseNxConvexMesh(void*) override {}
    void SetCapsuleColliderHeight(CapsuleCollider*, float) override {}
    ScriptingObjectRef ConvertCollisionToScript(Collision*) override { return ScriptingObjectRef(); }
    PPtr<PhysicMaterial> GetColliderMaterial(Collider*) override { return PPtr<PhysicMaterial>(); }
    PPtr<Mesh> GetMeshColliderMesh(MeshCollider*) override { return PPtr<Mesh>(); }
    bool CookMesh(Mesh*, bool, const Matrix4x4f&, int, MemoryStream&) override { return false; }
    void* CreateNxMeshFromMesh(Mesh*, bool, const Matrix4x4f&, int) override { return nullptr; }
    MemoryStream* CookMeshToStream(Mesh*, bool) override { return nullptr; }
    void DeleteMemoryStream(MemoryStream*) override {}
    void ReleaseNxHeightField(PhysicsKit::HeightField*) override {}
    PhysicsKit::HeightField* CreateNxHeightField(const PhysicsKit::HeightFieldDesc&) override { return nullptr; }
    void SetSkinnedClothBuffers(Orvex::SkinnedCloth*, void*, void*, void*, int) override {}
};

// A ray cast of IRaycast: where, and what by instance id (the collider's
// attached rigid body, or the collider itself when it has none).
struct RaycastHitRecord
{
    Vector3f point;
    Vector3f normal;
    int colliderInstanceID = 0;
    int rigidbodyOrColliderInstanceID = 0;
};

// One segment of a batch; the first word is the caller's and is not read.
struct RaycastSegment
{
    uint32_t userData;
    Vector3f start;
    Vector3f end;
};

struct BatchedRaycastResult
{
    int segmentIndex;
    RaycastHitRecord hit;
};

class IRaycast
{
public:
    virtual ~IRaycast() = default;

    // One entry per segment that hit a solid collider (triggers are skipped),
    // the nearest hit of each; returns the number written. Safe from several
    // threads at once while the scene is not simulating.
    virtual int BatchRaycast(const RaycastSegment* segments, int segmentCount, BatchedRaycastResult* hits,
                             int layerMask, bool staticOnly) = 0;
    virtual bool Raycast(const Ray& ray, int layerMask, RaycastHitRecord& hit, float maxDistance) = 0;
};

class NullRaycast : public IRaycast
{
public:
    int BatchRaycast(const RaycastSegment*, int, BatchedRaycastResult*, int, bool) override { return 0; }
    bool Raycast(const Ray&, int, RaycastHitRecord&, float) override { return false; }
};

ORVEX_DEFINE_MODULE_SLOT(IPhysics, NullPhysics)
ORVEX_DEFINE_MODULE_SLOT(IRaycast, NullRaycast)

// The registered modules, or null while none is.
inline IPhysics* GetIPhysics()
{
    return GetModuleSlot<IPhysics>().GetRegistered();
}
inline void SetIPhysics(IPhysics* physics)
{
    GetModuleSlot<IPhysics>().Set(physics);
}

inline IRaycast* GetIRaycast()
{
    return GetModuleSlot<IRaycast>().GetRegistered();
}
inline void SetIRaycast(IRaycast* raycast)
{
    GetModuleSlot<IRaycast>().Set(raycast);
}
