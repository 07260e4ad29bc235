/*
 * Registers the physics classes with the engine and carries other subsystems' calls into the
 * physics code. Registration comes in two overlapping lists, a short one for start-up and the full
 * one handed over as a module initializer, and a guard lets both run in either order. The frame
 * entries look up the global manager on each call and do nothing while there is none. The services
 * work the same way: a null object or a missing SDK turns a setter or release into a no-op and a
 * getter into a zero, empty or null result, so callers need no check of their own but cannot tell
 * such a result from a real one.
 */
#include "Runtime/Physics/PhysicsModule.h"

#include "Runtime/Core/BaseClasses/CallbackList.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/ConstantForce.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/CharacterJoint.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/ClothRenderer.h"
#include "Runtime/Physics/InteractiveCloth.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Physics/ConfigurableJoint.h"
#include "Runtime/Physics/FixedJoint.h"
#include "Runtime/Physics/HingeJoint.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/SpringJoint.h"
#include "Runtime/Physics/KitMath.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/RaycastCollider.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Physics/TerrainCollider.h"
#include "Runtime/Physics/WheelCollider.h"

namespace PhysicsModuleCpp
{
// The first registration of a class wins, and callbacks passed for it later are dropped. A class
// named in both lists therefore needs the same callbacks in each, or its set-up would depend on
// which list ran first.
template <class T>
void RegisterOnce(ClassCallback initialize = nullptr, ClassCallback cleanup = nullptr)
{
    // After the start-up list has run, the module list's 23 entries add 19 classes:
    // PhysicsManager, Rigidbody, Collider and TerrainCollider are found registered and skipped.
    if (!ClassCallbacksRegistered(T::kClassIDStatic))
        RegisterClassCallbacks(T::kClassIDStatic, &T::RegisterClass, initialize, nullptr, cleanup);
}

// Fills the second slot of the module's pair with a callable function that has nothing to do.
void NoInternalCalls() {}
} // namespace PhysicsModuleCpp

using PhysicsModuleCpp::RegisterOnce;

void RegisterPhysicsPlayerClasses()
{
    // The manager's callbacks start up and shut down the whole module, so they must travel with
    // its registration here and in the module list alike.
    RegisterOnce<PhysicsManager>(&InitializePhysics, &CleanupPhysics);
    RegisterOnce<Rigidbody>(&Rigidbody::InitializeClass);
    RegisterOnce<Collider>(&Collider::InitializeClass);
    RegisterOnce<TerrainCollider>(&TerrainCollider::InitializeClass);
}

void RegisterPhysicsModuleClasses()
{
    RegisterOnce<Rigidbody>(&Rigidbody::InitializeClass);
    RegisterOnce<PhysicsManager>(&InitializePhysics, &CleanupPhysics);
    RegisterOnce<Collider>(&Collider::InitializeClass);
    RegisterOnce<BoxCollider>();
    RegisterOnce<PhysicMaterial>(&PhysicMaterial::InitializeClass);
    RegisterOnce<SphereCollider>();
    RegisterOnce<CapsuleCollider>();
    RegisterOnce<RaycastCollider>();
    RegisterOnce<TerrainCollider>(&TerrainCollider::InitializeClass);
    RegisterOnce<MeshCollider>(&MeshCollider::InitializeClass);
    RegisterOnce<WheelCollider>(&WheelCollider::InitializeClass);
    RegisterOnce<ConstantForce>();
    RegisterOnce<CharacterController>(&CharacterController::InitializeClass);
    RegisterOnce<Joint>();
    RegisterOnce<HingeJoint>();
    RegisterOnce<FixedJoint>();
    RegisterOnce<SpringJoint>();
    RegisterOnce<CharacterJoint>();
    RegisterOnce<ConfigurableJoint>();
    // Besides the manager, this is the one class in the list that also passes a cleanup callback.
    RegisterOnce<Orvex::Cloth>(&Orvex::Cloth::InitializeClass, &Orvex::Cloth::CleanupClass);
    RegisterOnce<Orvex::InteractiveCloth>();
    RegisterOnce<ClothRenderer>();
    RegisterOnce<Orvex::SkinnedCloth>();
}

void RegisterPhysicsModule()
{
    // Only function pointers are handed over here; no class is registered until the engine runs
    // the first of them.
    RegisterModuleInitializer(ModuleInitializer{&RegisterPhysicsModuleClasses, &PhysicsModuleCpp::NoInternalCalls});
}

// ---- Frame entries -------------------------------------------------------------

void PhysicsModule::BeforeFixedUpdates()
{
    // Resets the interpolated transforms ahead of the fixed steps; AfterFixedUpdates interpolates
    // them anew once the steps are done.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ResetInterpolatedTransforms();
}

void PhysicsModule::FixedUpdate()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->FixedUpdate();
}

void PhysicsModule::AfterFixedUpdates()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->InterpolateRigidbodies();
}

void PhysicsModule::TimeStopped()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->SimulateZeroStep();
}

void PhysicsModule::ClothUpdate()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
    {
        // Begin and end run back to back, so a cloth step is opened and closed within this one
        // entry and callers never see the state between them.
        manager->BeginClothStep();
        manager->EndClothStep();
    }
}

// ---- Services --------------------------------------------------------------------

void PhysicsModule::SetRigidbodyState(Rigidbody* body, const RigidbodyState& state)
{
    if (body == nullptr)
        return;
    body->SetPosition(state.position);
    body->SetRotation(state.rotation);
    body->SetVelocity(state.velocity);
    body->SetAngularVelocity(state.avelocity);
}

void PhysicsModule::GetRigidbodyState(Rigidbody* body, RigidbodyState& state)
{
    // Cleared before the null check, so a null body yields a default state rather than whatever
    // the caller's struct held before.
    state = RigidbodyState();
    if (body == nullptr)
        return;
    state.position = body->GetPosition();
    state.rotation = body->GetRotation();
    state.velocity = body->GetVelocity();
    state.avelocity = body->GetAngularVelocity();
}

Vector3f PhysicsModule::GetRigidbodyVelocity(Rigidbody* body)
{
    return body != nullptr ? body->GetVelocity() : Vector3f::zero;
}

Vector3f PhysicsModule::GetGravity()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // This is the manager's stored setting. The kit takes it at the next awake, so after
    // SetGravity the value returned here can be ahead of the one the scene uses.
    return manager != nullptr ? manager->GetGravity() : Vector3f::zero;
}

// The untyped result is a convex or a triangle mesh depending on the flag. The caller has to
// remember which, because the two release functions cast without checking.
void* PhysicsModule::CreateNxMeshFromNxStream(bool convex, const PhysicsKit::Stream& stream)
{
    PhysicsKit::SDK* sdk = GetPhysicsSDK();
    if (sdk == nullptr)
        return nullptr;
    if (convex)
        return sdk->createConvexMesh(stream);
    return sdk->createTriangleMesh(stream);
}

void PhysicsModule::ReleaseNxTriangleMesh(void* mesh)
{
    // Once the SDK is gone the release is skipped, so a late call during shutdown does not reach
    // through a null SDK.
    if (PhysicsKit::SDK* sdk = GetPhysicsSDK(); sdk != nullptr && mesh != nullptr)
        sdk->releaseTriangleMesh(*static_cast<PhysicsKit::TriangleMesh*>(mesh));
}

void PhysicsModule::ReleaseNxConvexMesh(void* mesh)
{
    if (PhysicsKit::SDK* sdk = GetPhysicsSDK(); sdk != nullptr && mesh != nullptr)
        sdk->releaseConvexMesh(*static_cast<PhysicsKit::ConvexMesh*>(mesh));
}

void PhysicsModule::SetCapsuleColliderHeight(CapsuleCollider* collider, float height)
{
    if (collider != nullptr)
        collider->SetHeight(height);
}

ScriptingObjectRef PhysicsModule::ConvertCollisionToScript(Collision* collision)
{
    return collision != nullptr ? Collider::ConvertCollisionToScript(*collision) : ScriptingObjectRef();
}

PPtr<PhysicMaterial> PhysicsModule::GetColliderMaterial(Collider* collider)
{
    return collider != nullptr ? collider->GetMaterial() : PPtr<PhysicMaterial>();
}

PPtr<Mesh> PhysicsModule::GetMeshColliderMesh(MeshCollider* collider)
{
    return collider != nullptr ? collider->GetSharedMesh() : PPtr<Mesh>();
}

bool PhysicsModule::CookMesh(Mesh* mesh, bool convex, const Matrix4x4f& transform, int flags, MemoryStream& stream)
{
    // The leading :: is needed: inside the class the plain name finds this member and hides the
    // free function. With a null mesh the && stops early, so the stream stays untouched and the
    // result is false.
    return mesh != nullptr && ::CookMesh(*mesh, convex, transform, flags, stream);
}

void* PhysicsModule::CreateNxMeshFromMesh(Mesh* mesh, bool convex, const Matrix4x4f& transform, int flags)
{
    return mesh != nullptr ? ::CreateNxMeshFromMesh(*mesh, convex, transform, flags) : nullptr;
}

MemoryStream* PhysicsModule::CookMeshToStream(Mesh* mesh, bool convex)
{
    // The stream passes to the caller, who gives it back through DeleteMemoryStream.
    return mesh != nullptr ? ::CookMeshToStream(*mesh, convex) : nullptr;
}

void PhysicsModule::DeleteMemoryStream(MemoryStream* stream)
{
    // Deleting null is harmless, so the null result of CookMeshToStream for a null mesh can be
    // passed straight in.
    delete stream;
}

void PhysicsModule::ReleaseNxHeightField(PhysicsKit::HeightField* field)
{
    if (PhysicsKit::SDK* sdk = GetPhysicsSDK(); sdk != nullptr && field != nullptr)
        sdk->releaseHeightField(*field);
}

PhysicsKit::HeightField* PhysicsModule::CreateNxHeightField(const PhysicsKit::HeightFieldDesc& desc)
{
    PhysicsKit::SDK* sdk = GetPhysicsSDK();
    return sdk != nullptr ? sdk->createHeightField(desc) : nullptr;
}

// Only the cloth is checked for null; the three buffers and the stride go on exactly as given.
void PhysicsModule::SetSkinnedClothBuffers(Orvex::SkinnedCloth* cloth, void* positions, void* normals, void* tangents,
                                           int stride)
{
    if (cloth != nullptr)
        cloth->SetUpSkinnedBuffers(positions, normals, tangents, stride);
}
