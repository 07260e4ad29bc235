/*
 * Ties a collider component to its shape in the physics kit and keeps the two in step. A shape
 * hangs either on the actor of the nearest usable Rigidbody, found on the object or its ancestors,
 * or on an actor made just for this collider. The actor's userData tells the cases apart: it holds
 * the Rigidbody in the first and is null in the second, and cleanup, posing and message groups all
 * branch on it. Changes to the trigger flag, material or layer are written to a live shape, while
 * a change of owning body or enabled state rebuilds it. A null m_Shape is a normal state that the
 * methods here tolerate.
 */
#include "Runtime/Physics/Collider.h"

#include <cmath>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/KitMath.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsScriptObjects.h"
#include "Runtime/Physics/Rigidbody.h"

IMPLEMENT_ABSTRACT_CLASS(Collider)
IMPLEMENT_OBJECT_SERIALIZE(Collider)

namespace ColliderCpp
{
constexpr int kRaycastColliderClassID = 140;
const char* const kCouldNotCreateActor =
    "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";

// The ignore argument lets a search pass over a body that is still attached but must not be
// chosen.
bool IsUsableBody(Component* component, Rigidbody* ignore)
{
    return component != nullptr && component != ignore && component->IsActive();
}

void OnLayersChanged(Object* receiver, int, MessageArgument&)
{
    Collider& collider = *static_cast<Collider*>(receiver);
    // Without a shape nothing is lost, because CreateShapeFromDesc reads the layer again when it
    // builds one.
    if (PhysicsKit::Shape* shape = collider.GetShape())
        shape->setGroup(uint16_t(collider.GetGameObject().GetLayer()));
}

void OnForceRecreate(Object* receiver, int, MessageArgument&)
{
    Collider& collider = *static_cast<Collider*>(receiver);
    if (collider.IsActive() && collider.GetEnabled())
        collider.Create(nullptr);
}

void OnTransformChanged(Object* receiver, int, MessageArgument& argument)
{
    static_cast<Collider*>(receiver)->TransformChanged(argument.GetInt());
}
} // namespace ColliderCpp

// Bit 0 takes precedence over bit 1, so a mask of 3 gives group 2, a mask of 2 gives group 1 and a
// mask with neither bit gives 0.
uint16_t Collider::ReportGroupOf(uint32_t mask)
{
    if (mask & 1u)
        return 2;
    if (mask & 2u)
        return 1;
    return 0;
}

Collider::Collider(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode)
{
}

Collider::~Collider()
{
    // Derived parts are already destroyed at this point, so only this class's own cleanup can run.
    Collider::Cleanup();
}

void Collider::InitializeClass()
{
    RegisterMessageHandler(ClassID(Collider), kOnLayersChanged, &ColliderCpp::OnLayersChanged, kParamNone);
    RegisterMessageHandler(ClassID(Collider), kForceRecreateCollider, &ColliderCpp::OnForceRecreate, kParamNone);
    RegisterMessageHandler(ClassID(Collider), kOnTransformChanged, &ColliderCpp::OnTransformChanged, ParamInt);
}

// The object's own body wins, then the closest ancestor's. Inactive bodies and the ignored one are
// skipped and the search goes on upwards, so a collider can attach to a body further up. Null
// means the collider needs an actor of its own.
Rigidbody* Collider::FindRigidbodyInParents(Rigidbody* ignore) const
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return nullptr;
    Component* own = go->QueryComponentDerivedFrom(ClassID(Rigidbody));
    if (ColliderCpp::IsUsableBody(own, ignore))
        return static_cast<Rigidbody*>(own);
    Transform* transform = go->GetTransformPtr();
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
    {
        Component* body = parent->QueryComponentDerivedFrom(ClassID(Rigidbody));
        if (ColliderCpp::IsUsableBody(body, ignore))
            return static_cast<Rigidbody*>(body);
    }
    return nullptr;
}

int Collider::GetMaterialIndex() const
{
    PhysicMaterial* material = m_Material.Resolve();
    return material != nullptr ? material->GetMaterialIndex() : 0;
}

// Completes a descriptor and creates the shape from it, storing the result in m_Shape. Without a
// scene it returns silently; an invalid descriptor or a missing actor is logged and no shape is
// made.
void Collider::CreateShapeFromDesc(PhysicsKit::ShapeDesc& desc, bool applyMaterial, Rigidbody* ignore)
{
    PhysicsKit::Scene* scene = GetPhysicsScene();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (scene == nullptr)
        return;
    if (m_IsTrigger)
    {
        desc.shapeFlags |= PhysicsKit::kTriggerEnable;
        if (manager != nullptr && !manager->GetRaycastsHitTriggers())
            desc.shapeFlags |= PhysicsKit::kShapeDisableRaycasting;
    }
    Rigidbody* body = FindRigidbodyInParents(ignore);
    desc.userData = this;
    if (applyMaterial)
    {
        const int index = GetMaterialIndex();
        // A negative index would wrap in the 16-bit field, -1 becoming 65535, so it falls back to
        // material 0, which is also used when no material is set.
        desc.materialIndex = uint16_t(index > 0 ? index : 0);
    }
    desc.group = uint16_t(GetGameObject().GetLayer());
    if (!desc.isValid())
    {
        ErrorStringObject("This collider has some illegal parameters. Choose 'Reset' in the component popup menu to "
                          "fix it.",
                          GetInstanceID());
        return;
    }
    if (body == nullptr)
    {
        PhysicsKit::ActorDesc actorDesc;
        actorDesc.shapes.push_back(&desc);
        PhysicsKit::Actor* actor = scene->createActor(actorDesc);
        if (actor == nullptr || actor->getNbShapes() == 0)
        {
            ErrorStringObject(ColliderCpp::kCouldNotCreateActor, GetInstanceID());
            return;
        }
        m_Shape = actor->getShapes()[0];
        // The descriptor was not given the transform's pose here, so the new shape is moved to its
        // place in the world afterwards.
        ApplyShapeWorldPose();
        // The new actor has no report group from this object yet, so the messages the game object
        // supports are applied at once.
        Collider::SetGameObjectMessageMask(GetGameObject().GetSupportedMessages());
        return;
    }
    // Mode 0 needs no skeleton. Other modes ask CreateCCDSkeleton for one, and mode 2 also sets
    // the flag for pairs of moving bodies.
    if (body->GetCollisionDetectionMode() != 0)
    {
        if (body->GetCollisionDetectionMode() == 2)
            desc.shapeFlags |= PhysicsKit::kShapeDynamicDynamicCCD;
        desc.ccdSkeleton = CreateCCDSkeleton(0.5f);
    }
    // The body may not have its actor yet, so it is asked to create it before the actor is
    // fetched.
    body->Create(true);
    PhysicsKit::Actor* actor = body->GetActor();
    if (actor == nullptr)
    {
        ErrorStringObject(ColliderCpp::kCouldNotCreateActor, GetInstanceID());
        return;
    }
    Matrix4x4f local;
    // If the relative pose is not finite, no shape is created and m_Shape is left as it was.
    if (ComputeShapeLocalPose(GetTransform(), body->GetTransform(), local))
    {
        desc.localPose = ToKitPose(local);
        m_Shape = actor->createShape(desc);
    }
    // Adding a trigger or a collider of the raycast class does not start a mass update.
    if (!m_IsTrigger && GetClassID() != ColliderCpp::kRaycastColliderClassID)
        actor->updateMassFromShapes(0.0f, body->GetMass());
}

// Tests the rotation part, the translation column and the corner element. One NaN or infinity
// rejects the whole pose, which keeps it from reaching the kit.
bool Collider::CheckLocalPose(const Matrix4x4f& pose)
{
    bool finite = std::isfinite(pose.Get(3, 3));
    for (int row = 0; row < 3; ++row)
    {
        finite = finite && std::isfinite(pose.Get(row, 3));
        for (int column = 0; column < 3; ++column)
            finite = finite && std::isfinite(pose.Get(row, column));
    }
    if (!finite)
        ErrorString("Invalid parameter because it was infinity or nan.");
    return finite;
}

bool Collider::ComputeShapeLocalPose(Transform& colliderTransform, Transform& bodyTransform, Matrix4x4f& out)
{
    // On the body's own object the relative pose is exactly the identity, which avoids rounding
    // errors from multiplying a matrix by its inverse.
    if (&colliderTransform == &bodyTransform)
    {
        out.SetIdentity();
        return true;
    }
    Matrix4x4f world;
    world.SetTR(colliderTransform.GetPosition(), colliderTransform.GetRotation());
    // Expresses the collider's world pose in the body's space. With an unrotated body at (1,0,0)
    // and a collider at (4,0,0), the local position is (3,0,0).
    out = bodyTransform.GetWorldToLocalMatrixNoScale() * world;
    return CheckLocalPose(out);
}

bool Collider::ComputeShapeLocalPoseWithCenter(Transform& colliderTransform, Transform& bodyTransform,
                                               const Vector3f& center, Matrix4x4f& out)
{
    // There is no shortcut for a shared transform here, because the centre can shift the shape
    // away from the body's origin.
    Matrix4x4f world;
    world.SetTR(colliderTransform.TransformPoint(center), colliderTransform.GetRotation());
    out = bodyTransform.GetWorldToLocalMatrixNoScale() * world;
    return CheckLocalPose(out);
}

void Collider::ApplyShapeWorldPose()
{
    if (m_Shape == nullptr)
        return;
    Transform& transform = GetTransform();
    m_Shape->setGlobalPose(MakeKitPose(transform.GetPosition(), transform.GetRotation()));
}

void Collider::ApplyShapeWorldPoseWithCenter(const Vector3f& center)
{
    if (m_Shape == nullptr)
        return;
    Transform& transform = GetTransform();
    m_Shape->setGlobalPose(MakeKitPose(transform.TransformPoint(center), transform.GetRotation()));
}

// The base class has no skeleton to offer, so null is a valid result and callers must accept it.
PhysicsKit::CCDSkeleton* Collider::CreateCCDSkeleton(float)
{
    return nullptr;
}

void Collider::UpdateBodyMassDistribution()
{
    if (Rigidbody* body = GetAttachedRigidbody())
        body->UpdateMassDistribution();
}

void Collider::RefreshCCDSkeleton()
{
    Rigidbody* body = GetAttachedRigidbody();
    if (m_Shape == nullptr || body == nullptr || body->GetCollisionDetectionMode() == 0)
        return;
    // The old skeleton is fetched before the swap and released after it, so the shape never refers
    // to a released one.
    PhysicsKit::CCDSkeleton* old = m_Shape->getCCDSkeleton();
    m_Shape->setCCDSkeleton(CreateCCDSkeleton(0.5f));
    if (old != nullptr && GetPhysicsSDK() != nullptr)
        GetPhysicsSDK()->releaseCCDSkeleton(*old);
}

PhysicsKit::Shape* Collider::EnsureShape()
{
    if (m_Shape == nullptr && IsActive() && m_Enabled)
        Create(nullptr);
    return m_Shape;
}

// Reports the body the shape is really attached to, not the one the hierarchy suggests. The two
// can differ after a parent change, and TransformChanged compares them to detect that.
Rigidbody* Collider::GetAttachedRigidbody() const
{
    return m_Shape != nullptr ? static_cast<Rigidbody*>(m_Shape->getActor().userData) : nullptr;
}

void Collider::RecreateWithout(Rigidbody* leaving)
{
    if (IsActive() && m_Enabled)
        Create(leaving);
}

void Collider::Cleanup()
{
    if (m_Shape == nullptr)
        return;
    // The skeleton and actor are read while the shape still exists, since they cannot be reached
    // through it after the release.
    PhysicsKit::CCDSkeleton* skeleton = m_Shape->getCCDSkeleton();
    PhysicsKit::Actor& actor = m_Shape->getActor();
    // A Rigidbody's actor may carry other shapes, so only this one is removed from it. An actor
    // without userData was made for this collider and is released as a whole.
    if (actor.userData != nullptr)
        actor.releaseShape(*m_Shape);
    else
        actor.getScene().releaseActor(actor);
    if (skeleton != nullptr && GetPhysicsSDK() != nullptr)
        GetPhysicsSDK()->releaseCCDSkeleton(*skeleton);
    m_Shape = nullptr;
}

void Collider::ReCreate()
{
    if (m_Shape == nullptr)
        return;
    Cleanup();
    Create(nullptr);
}

void Collider::TransformChanged(int changeMask)
{
    if (m_Shape == nullptr || (changeMask & kParentChanged) == 0)
        return;
    // A new parent matters only if it changes the owning body. Moving between two parents under
    // the same body keeps the shape.
    if (FindRigidbodyInParents(nullptr) != GetAttachedRigidbody())
        ReCreate();
}

void Collider::MoveShapeAfterTransformChange(int changeMask, bool updateMass)
{
    if (m_Shape == nullptr)
        return;
    if (Rigidbody* body = GetAttachedRigidbody())
    {
        Matrix4x4f local;
        // A pose that is not finite is dropped and the shape keeps its last local pose.
        if (ComputeShapeLocalPose(GetTransform(), body->GetTransform(), local))
            m_Shape->setLocalPose(ToKitPose(local));
        // A collider on the body's own object moves along with it, so plain motion leaves the mass
        // distribution alone. It needs an update only when the scale or centre changed, or when
        // the collider sits on another object.
        if (updateMass && (body->GetGameObjectPtr() != GetGameObjectPtr() ||
                           (changeMask & (kScaleChanged | kColliderCenterChanged)) != 0))
            UpdateBodyMassDistribution();
    }
    else
        ApplyShapeWorldPose();
    if (changeMask & kScaleChanged)
        ScaleChanged();
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (m_Shape == nullptr)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // A missing manager counts as letting rays hit triggers, matching the choice made when a shape
    // is created.
    const bool hitTriggers = manager == nullptr || manager->GetRaycastsHitTriggers();
    m_Shape->setFlag(PhysicsKit::kTriggerEnable, trigger);
    // Both flags are written in either direction, so turning the trigger off also lets rays hit
    // the shape again.
    m_Shape->setFlag(PhysicsKit::kShapeDisableRaycasting, trigger && !hitTriggers);
    UpdateBodyMassDistribution();
}

void Collider::SetMaterial(const PPtr<PhysicMaterial>& material)
{
    // A class without the property keeps its own material: a wheel grips
    // through its tire curves, on the frictionless material.
    if (!HasMaterialProperty())
    {
        ErrorStringObject(std::string("Setting the Material property is not supported for Colliders of type ") +
                              GetClassName() + ".",
                          GetInstanceID());
        return;
    }
    m_Material = material;
    if (m_Shape != nullptr)
        m_Shape->setMaterial(uint16_t(GetMaterialIndex()));
}

void Collider::SetGameObjectMessageMask(uint32_t mask)
{
    // The report group belongs to the whole actor, so a collider sets it only on an actor of its
    // own and leaves a Rigidbody's actor untouched.
    if (m_Shape == nullptr || m_Shape->getActor().userData != nullptr)
        return;
    m_Shape->getActor().setGroup(ReportGroupOf(mask));
}

AABB KitBoundsToAABB(const PhysicsKit::Bounds3& bounds)
{
    const Vector3f lo = FromKit(bounds.min);
    const Vector3f hi = FromKit(bounds.max);
    return AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
}

AABB Collider::GetBounds()
{
    if (m_Shape != nullptr)
    {
        PhysicsKit::Bounds3 bounds;
        m_Shape->getWorldBounds(bounds);
        return KitBoundsToAABB(bounds);
    }
    // Without a shape the result is a zero-sized box at the transform's position, or at the origin
    // if there is no transform.
    Transform* transform = GetTransformPtr();
    return AABB(transform != nullptr ? transform->GetPosition() : Vector3f::zero, Vector3f::zero);
}

void Collider::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    // The flag must be stored first, because EnsureShape reads it: after disabling, the shape is
    // removed and not built again.
    Cleanup();
    EnsureShape();
}

void Collider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (IsActive() && m_Enabled)
    {
        if (m_Shape != nullptr)
        {
            // A shape that survived the load receives the loaded values through the setters. The
            // check spares classes without a material property the error that SetMaterial would
            // log.
            if (HasMaterialProperty())
                SetMaterial(m_Material);
            SetIsTrigger(m_IsTrigger);
        }
        EnsureShape();
    }
    else
        Cleanup();
}

void Collider::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    Cleanup();
}

// Rewrites a collision from the receiver's point of view, so the reported body and collider are
// those of the other side. For side 1 the velocity is kept and the normals are flipped; for the
// other side it is the reverse. A relative velocity of (0,-3,0) reaches side 1 unchanged and the
// other side as (0,3,0).
ScriptingObjectRef Collider::ConvertCollisionToScript(Collision& collision)
{
    CollisionScriptData data;
    const bool sideB = collision.side == 1;
    data.relativeVelocity = sideB ? collision.relativeVelocity : -collision.relativeVelocity;
    data.rigidbody = sideB ? collision.rigidbodyA : collision.rigidbodyB;
    data.collider = sideB ? collision.colliderA : collision.colliderB;
    data.contacts.reserve(collision.contacts.size());
    for (const CollisionContact& contact : collision.contacts)
    {
        CollisionScriptData::Contact c;
        c.point = contact.point;
        c.normal = sideB ? -contact.normal : contact.normal;
        c.thisCollider = sideB ? contact.colliderB : contact.colliderA;
        c.otherCollider = sideB ? contact.colliderA : contact.colliderB;
        data.contacts.push_back(c);
    }
    return GetModule<IPhysicsScriptObjects>().NewCollision(data);
}
