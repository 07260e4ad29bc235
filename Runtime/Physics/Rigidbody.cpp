/*
 * Keeps one kit actor in step with the component's saved fields, its transform and the scene it
 * belongs in. Create makes the actor in the main or the inactive scene, and ReleaseActor takes it
 * down after cleaning up the colliders on it. Setters of saved properties store the field and also
 * update an existing actor, so a later actor can be built from the fields. Transform changes and
 * root motion arrive as messages and become poses, move targets or velocities. The actor may be
 * null between these calls, so methods check for it; ApplyPoseFromTransform leaves that check to
 * its caller.
 */
#include "Runtime/Physics/Rigidbody.h"

#include <algorithm>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Messages/RootMotionData.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/KitMath.h"
#include "Runtime/Physics/PhysicsClock.h"
#include "Runtime/Physics/PhysicsManager.h"

IMPLEMENT_CLASS(Rigidbody)
IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)

namespace RigidbodyCpp
{
constexpr int kRaycastColliderClassID = 140;
constexpr float kWakeCounter = 0.4f;

void OnTransformChanged(Object* receiver, int, MessageArgument& argument)
{
    static_cast<Rigidbody*>(receiver)->TransformChanged(argument.GetInt());
}

void OnAnimatorMoveBuiltin(Object* receiver, int, MessageArgument& argument)
{
    if (RootMotionData* motion = argument.GetPointerAs<RootMotionData>())
        static_cast<Rigidbody*>(receiver)->ApplyRootMotion(*motion);
}

// Returns a copy of the shape list, so that a loop can release or replace shapes while the actor's
// own array changes.
std::vector<PhysicsKit::Shape*> ShapesOf(const PhysicsKit::Actor& actor)
{
    return std::vector<PhysicsKit::Shape*>(actor.getShapes(), actor.getShapes() + actor.getNbShapes());
}

// The lowest bit takes precedence: a mask of 3 gives group 2, a mask of 2 gives 1, and a mask with
// neither bit gives 0.
uint16_t ReportGroupOfMask(uint32_t mask)
{
    if (mask & 1u)
        return 2;
    if (mask & 2u)
        return 1;
    return 0;
}
} // namespace RigidbodyCpp

Rigidbody::Rigidbody(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode)
{
}

// The body is going away, so its colliders are cleaned up but not made anew.
Rigidbody::~Rigidbody()
{
    ReleaseActor(false);
    m_DepthNode.RemoveFromList();
}

void Rigidbody::InitializeClass()
{
    RegisterMessageHandler(ClassID(Rigidbody), kOnTransformChanged, &RigidbodyCpp::OnTransformChanged, ParamInt);
    RegisterMessageHandler(ClassID(Rigidbody), kOnAnimatorMoveBuiltin, &RigidbodyCpp::OnAnimatorMoveBuiltin,
                           ParamRootMotion);
}

// Ensures there is an actor in the scene that fits the active state. An actor already there is
// kept as it is, so changed fields do not reach it through this call; AwakeAfterLoad pushes them
// separately. Without a target scene nothing changes, and an existing actor stays where it was.
void Rigidbody::Create(bool active)
{
    PhysicsKit::Scene* target = active ? GetPhysicsScene() : GetInactivePhysicsScene();
    if (target == nullptr)
        return;
    if (m_Actor != nullptr && m_InMainScene == active)
        return;
    PhysicsKit::BodyDesc body;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        body.solverIterationCount = uint32_t(manager->GetSolverIterationCount());
    if (m_Actor != nullptr)
    {
        // A move between scenes is a release and a new creation. The body's state is saved first,
        // since it is lost with the old actor.
        m_Actor->saveBodyToDesc(body);
        ReleaseActor(true);
    }
    else
    {
        body.massSpaceInertia = PhysicsKit::Vec3(1.0f, 1.0f, 1.0f);
        body.mass = m_Mass;
        body.linearDamping = m_Drag;
        body.angularDamping = m_AngularDrag;
        if (!m_UseGravity)
            body.flags |= PhysicsKit::kBodyDisableGravity;
        if (m_IsKinematic)
            body.flags |= PhysicsKit::kBodyKinematic;
        body.flags |= uint32_t(m_Constraints);
    }
    PhysicsKit::ActorDesc desc;
    desc.body = &body;
    desc.userData = this;
    m_Actor = target->createActor(desc);
    m_InMainScene = active;
    // A new actor knows nothing of the messages its object handles, so its report group is set
    // again.
    if (m_Actor != nullptr && active)
        if (GameObject* go = GetGameObjectPtr())
            Rigidbody::SetGameObjectMessageMask(go->GetSupportedMessages());
    // ReleaseActor deleted the interpolation record; this makes a new one if the body still
    // qualifies.
    UpdateInterpolationRegistration();
}

// Colliders are cleaned up while their actor still exists, and only then is the actor released.
// With recreateColliders they are built again without this body, once it has no actor. Calling
// this without an actor just unlinks the depth node.
void Rigidbody::ReleaseActor(bool recreateColliders)
{
    if (m_Actor != nullptr)
    {
        std::vector<Collider*> colliders;
        for (PhysicsKit::Shape* shape : RigidbodyCpp::ShapesOf(*m_Actor))
            if (auto* collider = static_cast<Collider*>(shape->userData))
            {
                colliders.push_back(collider);
                collider->Cleanup();
            }
        PhysicsKit::Actor* actor = m_Actor;
        // Cleared before the release, so that calls back into this body see no actor instead of
        // one being destroyed.
        m_Actor = nullptr;
        actor->getScene().releaseActor(*actor);
        if (recreateColliders)
            for (Collider* collider : colliders)
                collider->RecreateWithout(this);
        if (m_InterpolationInfo != nullptr)
        {
            delete m_InterpolationInfo;
            m_InterpolationInfo = nullptr;
        }
        // No shape made under an older mode is left, so both values agree again.
        m_AppliedCollisionDetection = m_CollisionDetection;
    }
    m_DepthNode.RemoveFromList();
}

// Derives centre of mass and inertia from the shapes if at least one is neither a trigger nor a
// raycast collider. Otherwise it sets the mass directly, with a centred mass and unit inertia, so
// a body holding only triggers still has usable values. An actor in the inactive scene is left
// alone.
void Rigidbody::UpdateMassDistribution()
{
    if (m_Actor == nullptr || !m_InMainScene)
        return;
    bool solid = false;
    for (PhysicsKit::Shape* shape : RigidbodyCpp::ShapesOf(*m_Actor))
    {
        const auto* collider = static_cast<const Collider*>(shape->userData);
        const bool raycastCollider =
            collider != nullptr && collider->GetClassID() == RigidbodyCpp::kRaycastColliderClassID;
        if ((shape->getFlags() & PhysicsKit::kTriggerEnable) == 0 && !raycastCollider)
            solid = true;
    }
    if (solid)
    {
        m_Actor->updateMassFromShapes(0.0f, m_Mass);
        return;
    }
    m_Actor->setMass(m_Mass);
    m_Actor->setCMassOffsetLocalPosition(PhysicsKit::Vec3(0.0f, 0.0f, 0.0f));
    m_Actor->setMassSpaceInertiaTensor(PhysicsKit::Vec3(1.0f, 1.0f, 1.0f));
}

// The actor's value wins over the saved field while there is an actor.
float Rigidbody::GetMass() const
{
    return m_Actor != nullptr ? m_Actor->getMass() : m_Mass;
}

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getLinearVelocity()) : Vector3f::zero;
}

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr)
        m_Actor->setLinearVelocity(ToKit(velocity));
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getAngularVelocity()) : Vector3f::zero;
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr)
        m_Actor->setAngularVelocity(ToKit(velocity));
}

// Without an actor this is the origin, not the transform's position.
Vector3f Rigidbody::GetPosition() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getGlobalPosition()) : Vector3f::zero;
}

Quaternionf Rigidbody::GetRotation() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getGlobalOrientationQuat()) : Quaternionf::identity();
}

bool Rigidbody::IsSleeping() const
{
    return m_Actor != nullptr && m_Actor->isSleeping();
}

void Rigidbody::MarkTeleported()
{
    if (m_InterpolationInfo != nullptr)
        m_InterpolationInfo->teleported = 1;
}

// A kinematic body also gets the position as its move target, so that an earlier target does not
// pull it back. Any other body is marked as teleported for interpolation.
void Rigidbody::SetPosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    m_Actor->setGlobalPosition(ToKit(position));
    if (m_IsKinematic)
    {
        m_Actor->moveGlobalPosition(ToKit(position));
        m_TransformDriven = false;
    }
    else
        MarkTeleported();
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    m_Actor->setGlobalOrientationQuat(ToKit(rotation));
    if (m_IsKinematic)
    {
        m_Actor->moveGlobalOrientationQuat(ToKit(rotation));
        m_TransformDriven = false;
    }
    else
        MarkTeleported();
}

// Forces on a kinematic body are ignored, as in the three methods below. The mode is cast
// unchecked and must be a valid PhysicsKit::ForceMode.
void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    if (m_Actor != nullptr && !m_IsKinematic)
        m_Actor->addForce(ToKit(force), PhysicsKit::ForceMode(mode), true);
}

void Rigidbody::AddRelativeForce(const Vector3f& force, int mode)
{
    if (m_Actor != nullptr && !m_IsKinematic)
        m_Actor->addLocalForce(ToKit(force), PhysicsKit::ForceMode(mode), true);
}

void Rigidbody::AddTorque(const Vector3f& torque, int mode)
{
    if (m_Actor != nullptr && !m_IsKinematic)
        m_Actor->addTorque(ToKit(torque), PhysicsKit::ForceMode(mode), true);
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int mode)
{
    if (m_Actor != nullptr && !m_IsKinematic)
        m_Actor->addLocalTorque(ToKit(torque), PhysicsKit::ForceMode(mode), true);
}

void Rigidbody::SetMass(float mass)
{
    m_Mass = mass;
    UpdateMassDistribution();
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    if (m_Actor != nullptr)
    {
        if (kinematic)
            m_Actor->raiseBodyFlag(PhysicsKit::kBodyKinematic);
        else
            m_Actor->clearBodyFlag(PhysicsKit::kBodyKinematic);
    }
    m_IsKinematic = kinematic;
    UpdateInterpolationRegistration();
    // The next pose taken from the transform sets this again if the body is kinematic.
    m_TransformDriven = false;
}

void Rigidbody::SetUseGravity(bool useGravity)
{
    if (m_Actor != nullptr)
    {
        if (useGravity)
        {
            m_Actor->clearBodyFlag(PhysicsKit::kBodyDisableGravity);
            // A sleeping body would otherwise stay in place although gravity now applies to it.
            m_Actor->wakeUp(RigidbodyCpp::kWakeCounter);
        }
        else
            m_Actor->raiseBodyFlag(PhysicsKit::kBodyDisableGravity);
    }
    m_UseGravity = useGravity;
}

// Bits outside kBodyFrozen are discarded. With freeze bits 6 stored and 2 requested, 6 & ~2 leaves
// 4, an axis set free, so the body wakes; adding bits alone does not wake it. The comparison needs
// the old value, which is why the field is assigned last.
void Rigidbody::SetConstraints(int constraints)
{
    const int frozen = constraints & PhysicsKit::kBodyFrozen;
    if (m_Actor != nullptr)
    {
        // A freed axis lets a sleeping body move again.
        if ((m_Constraints & ~frozen & PhysicsKit::kBodyFrozen) != 0)
            m_Actor->wakeUp(RigidbodyCpp::kWakeCounter);
        // Clearing the whole group first removes bits that are no longer wanted; raising flags
        // only adds.
        m_Actor->clearBodyFlag(PhysicsKit::kBodyFrozen);
        if (frozen != 0)
            m_Actor->raiseBodyFlag(uint32_t(frozen));
    }
    m_Constraints = frozen;
}

void Rigidbody::SetCollisionDetectionMode(int mode)
{
    // Compared with the applied mode, not the saved one, because loading can change
    // m_CollisionDetection before the shapes have followed.
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = mode;
    m_AppliedCollisionDetection = mode;
    if (m_Actor == nullptr)
        return;
    std::vector<Collider*> colliders;
    for (PhysicsKit::Shape* shape : RigidbodyCpp::ShapesOf(*m_Actor))
        if (auto* collider = static_cast<Collider*>(shape->userData))
            colliders.push_back(collider);
    // The colliders were gathered beforehand, so no shape is read after a recreation may have
    // released it.
    for (Collider* collider : colliders)
        collider->ReCreate();
}

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    if (m_Actor != nullptr)
        m_Actor->setLinearDamping(drag);
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Actor != nullptr)
        m_Actor->setAngularDamping(drag);
}

void Rigidbody::SetInterpolation(int interpolation)
{
    m_Interpolate = uint8_t(interpolation);
    UpdateInterpolationRegistration();
}

// Sets pose and move target alike, so a kinematic body does not travel from where it was before.
void Rigidbody::SetActorPoseFromTransform()
{
    if (m_Actor == nullptr)
        return;
    Transform& transform = GetTransform();
    const PhysicsKit::Pose pose = MakeKitPose(transform.GetPosition(), transform.GetRotation());
    m_Actor->setGlobalPose(pose);
    if (m_IsKinematic)
    {
        m_Actor->moveGlobalPose(pose);
        m_TransformDriven = true;
    }
}

// Writes only the parts that changed, so a pure rotation leaves the actor's simulated position
// alone, and the reverse. A scale change writes the full pose. Kinematic bodies get a move target
// and count as transform-driven; others are placed directly and marked as teleported. The actor
// must not be null.
void Rigidbody::ApplyPoseFromTransform(int changeMask)
{
    Transform& transform = GetTransform();
    const bool kinematic = m_IsKinematic;
    // Animation writes of a kinematic body move it only as a target.
    const bool animated = (changeMask & 0x10) != 0;
    if (((changeMask & kPositionChanged) != 0 && (changeMask & kRotationChanged) != 0) ||
        (changeMask & kScaleChanged) != 0)
    {
        const PhysicsKit::Pose pose = MakeKitPose(transform.GetPosition(), transform.GetRotation());
        if (kinematic)
        {
            if (!animated)
                m_Actor->setGlobalPose(pose);
            m_Actor->moveGlobalPose(pose);
            m_TransformDriven = true;
        }
        else
        {
            m_Actor->setGlobalPose(pose);
            MarkTeleported();
        }
    }
    else if (changeMask & kRotationChanged)
    {
        const PhysicsKit::Quat rotation = ToKit(transform.GetRotation());
        if (kinematic)
        {
            if (!animated)
                m_Actor->setGlobalOrientationQuat(rotation);
            m_Actor->moveGlobalOrientationQuat(rotation);
            m_TransformDriven = true;
        }
        else
        {
            m_Actor->setGlobalOrientationQuat(rotation);
            MarkTeleported();
        }
    }
    else if (changeMask & kPositionChanged)
    {
        const PhysicsKit::Vec3 position = ToKit(transform.GetPosition());
        if (kinematic)
        {
            if (!animated)
                m_Actor->setGlobalPosition(position);
            m_Actor->moveGlobalPosition(position);
            m_TransformDriven = true;
        }
        else
        {
            m_Actor->setGlobalPosition(position);
            MarkTeleported();
        }
    }
}

void Rigidbody::TransformChanged(int changeMask)
{
    if (m_Actor == nullptr)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // While transform messages are disabled, an awake dynamic body ignores its transform;
    // kinematic and sleeping bodies still follow theirs.
    if (manager != nullptr && !manager->GetTransformMessagesEnabled() && !m_IsKinematic && !m_Actor->isSleeping())
        return;
    ApplyPoseFromTransform(changeMask);
}

// Applies one animator step at most once: didApply is checked on entry and set on both paths. A
// kinematic body takes the movement as a pose, a dynamic one as a velocity, so that it still
// collides on the way.
void Rigidbody::ApplyRootMotion(RootMotionData& motion)
{
    if (m_Actor == nullptr || motion.didApply)
        return;
    if (m_IsKinematic)
    {
        SetPosition(GetPosition() + motion.deltaPosition);
        SetRotation(motion.targetRotation);
        motion.didApply = true;
        return;
    }
    const PhysicsClock& clock = GetPhysicsClock();
    // The motion covers the step the animator ran in: the fixed step's for
    // an animator that animates with physics.
    const float dt = clock.IsInFixedStep() ? clock.GetFixedDeltaTime() : clock.GetFrameDeltaTime();
    const Quaternionf q = GetRotation();
    const Vector3f v = GetVelocity();
    // Turns the step's movement into a velocity: 0.1 units in 0.02 seconds give 5 units per
    // second. A zero step gives zero instead of dividing by it.
    const Vector3f a = dt > 0.0f ? motion.deltaPosition * (1.0f / dt) : Vector3f::zero;
    const float w = motion.gravityWeight;
    // With weight 0.25, mass 2 and gravity -9.81 the force is 0.75 * 9.81 * 2, about 14.7 upwards,
    // which leaves a quarter of gravity. A body without gravity has nothing to take back.
    if (!m_Actor->readBodyFlag(PhysicsKit::kBodyDisableGravity))
    {
        PhysicsManager* manager = GetPhysicsManagerPtr();
        const Vector3f gravity = manager != nullptr ? manager->GetGravity() : Vector3f(0.0f, -9.81f, 0.0f);
        // A force that takes back (1 - w) of gravity's acceleration must scale
        // with the mass.
        m_Actor->addForce(ToKit(-(1.0f - w) * gravity * m_Actor->getMass()), PhysicsKit::kForce, true);
    }
    const Quaternionf inverse = Inverse(q);
    const Vector3f localV = RotateVectorByQuat(inverse, v);
    const Vector3f localA = RotateVectorByQuat(inverse, a);
    // Along the body's own X and Z axes the animation decides; along Y the weight blends the two.
    // With weight 0.25, a fall of -4 and no animated rise, Y becomes -1. A weight of 1 keeps the
    // simulated fall, 0 takes the animation's.
    const Vector3f local(localA.x, w * localV.y + (1.0f - w) * localA.y, localA.z);
    m_Actor->setLinearVelocity(ToKit(RotateVectorByQuat(q, local)));
    m_Actor->setGlobalOrientation(ToKitMatrix(motion.targetRotation));
    motion.didApply = true;
}

// Brings the interpolation record in line with the current state, so it can be called after any
// change and repeated freely. A record exists only for an interpolated body with an actor in the
// main scene, and this body owns it.
void Rigidbody::UpdateInterpolationRegistration()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (m_Interpolate != kNoInterpolation && m_Actor != nullptr && m_InMainScene && manager != nullptr)
    {
        if (m_InterpolationInfo == nullptr)
        {
            m_InterpolationInfo = new InterpolationInfo();
            m_InterpolationInfo->body = this;
            m_InterpolationInfo->position = Vector3f::zero;
            m_InterpolationInfo->rotation = Quaternionf::identity();
            // The position and rotation above are placeholders, not an earlier pose, so the record
            // starts out as teleported.
            m_InterpolationInfo->teleported = 1;
        }
        // The same node must not be linked twice.
        if (!m_InterpolationInfo->node.IsInList())
            manager->GetInterpolationList().push_back(m_InterpolationInfo->node);
        return;
    }
    delete m_InterpolationInfo;
    m_InterpolationInfo = nullptr;
}

// Unlinks first, so that a changed depth in the hierarchy does not leave the node under the old
// one. Bodies outside the main scene stay unlinked.
void Rigidbody::UpdateDepth()
{
    m_DepthNode.RemoveFromList();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (m_Actor != nullptr && m_InMainScene && manager != nullptr)
        manager->SetRigidbodyDepth(GetTransform().GetParentDepth(), m_DepthNode);
}

void Rigidbody::SetGameObjectMessageMask(uint32_t mask)
{
    if (m_Actor != nullptr)
        m_Actor->setGroup(RigidbodyCpp::ReportGroupOfMask(mask));
}

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    // A zero or negative mass is raised to a tiny positive one before it can reach the actor.
    m_Mass = std::max(m_Mass, 1e-7f);
}

void Rigidbody::Reset()
{
    Super::Reset();
    // With an actor the setters are needed, since they update it together with the fields; without
    // one the fields are enough.
    if (m_Actor != nullptr)
    {
        SetMass(1.0f);
        SetAngularDrag(0.05f);
        SetDrag(0.0f);
        SetConstraints(0);
        SetIsKinematic(false);
        SetUseGravity(true);
        SetCollisionDetectionMode(0);
    }
    else
    {
        m_Mass = 1.0f;
        m_AngularDrag = 0.05f;
        m_Drag = 0.0f;
        m_Constraints = 0;
        m_IsKinematic = false;
        m_TransformDriven = false;
        m_UseGravity = true;
        m_CollisionDetection = 0;
    }
    m_Interpolate = kNoInterpolation;
    UpdateInterpolationRegistration();
}

void Rigidbody::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    const bool active = IsActive();
    Create(active);
    // Create does nothing for an actor already in the right scene, so values changed other than by
    // a load from disk are pushed here through the setters. They are given their own fields, so
    // each setter must act even when the field is unchanged.
    if ((mode & kDidLoadFromDisk) == 0)
    {
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        SetDrag(m_Drag);
        SetAngularDrag(m_AngularDrag);
        SetUseGravity(m_UseGravity);
        SetCollisionDetectionMode(m_CollisionDetection);
        SetConstraints(m_Constraints);
    }
    UpdateInterpolationRegistration();
    // Only an active body takes its pose from the transform here.
    if (active)
        SetActorPoseFromTransform();
    if (!m_IsKinematic)
        m_TransformDriven = false;
    // A body just added (or activated) takes the colliders below it over.
    if ((mode & kActivateAwakeFromLoad) != 0 && active)
    {
        MessageArgument none;
        GetTransform().BroadcastMessageToHierarchy(kForceRecreateCollider, none);
    }
    UpdateDepth();
}

void Rigidbody::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // A body whose whole game object is being destroyed is not moved to the inactive scene, as the
    // destructor releases its actor anyway.
    if (operation != kWillDestroyGameObjectDeactivate)
        Create(false);
    // Needed for the destroy case too, where Create and its release do not run.
    m_DepthNode.RemoveFromList();
}
