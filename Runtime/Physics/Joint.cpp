/*
 * Keeps one kit joint matched to the component's fields while its object is active. Waking calls
 * the kind's Create, whose descriptor goes through FinalizeDescription for limits, actors and
 * frames, and then through CreateOrUpdate, which loads it into the live joint or makes a new one.
 * The anchor and axis setters store their field first and then have ApplyDescription recompute
 * just the affected frames. Frames are worked out in world space and then brought into each body's
 * unscaled space. ReleaseJoint is the common way out for deactivation, destruction and a change of
 * bodies.
 */
#include "Runtime/Physics/Joint.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/Internal/PhysicsHelpers.h"
#include "Runtime/Physics/KitMath.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

IMPLEMENT_ABSTRACT_CLASS(Joint)
IMPLEMENT_OBJECT_SERIALIZE(Joint)

namespace JointCpp
{
// Null when the object has no rigid body, in which case FinalizeDescription gives up.
Rigidbody* OwnBody(GameObject& go)
{
    return static_cast<Rigidbody*>(go.QueryComponentDerivedFrom(ClassID(Rigidbody)));
}

// Positive infinity, the default meaning unbreakable, becomes the kit's largest float; other
// values pass through unchanged.
float KitLimit(float value)
{
    return std::isinf(value) && value > 0.0f ? PhysicsKit::kMaxFloat : value;
}
} // namespace JointCpp

Joint::Joint(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode),
      m_Anchor(0.0f, 0.0f, 0.0f),
      m_ConnectedAnchor(0.0f, 0.0f, 0.0f),
      m_Axis(1.0f, 0.0f, 0.0f),
      m_BreakForce(std::numeric_limits<float>::infinity()),
      m_BreakTorque(std::numeric_limits<float>::infinity())
{
}

Joint::~Joint()
{
    // Does nothing if Deactivate has already released the joint.
    ReleaseJoint();
}

void Joint::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Runs Create for an active object even when a joint exists, so changed fields reach it;
    // otherwise no kit joint may remain.
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive())
        Create();
    else
        ReleaseJoint();
}

void Joint::Deactivate(DeactivateOperation operation)
{
    ReleaseJoint();
    Super::Deactivate(operation);
}

void Joint::CheckConsistency()
{
    Super::CheckConsistency();
    GameObject* go = GetGameObjectPtr();
    // A joint can't tie a body to itself, so such a reference is cleared, which leaves the joint
    // tied to the world.
    if (go != nullptr && m_ConnectedBody.Resolve() != nullptr && m_ConnectedBody.Resolve() == JointCpp::OwnBody(*go))
        m_ConnectedBody = PPtr<Rigidbody>();
}

void Joint::Reset()
{
    Super::Reset();
    m_Anchor = Vector3f(0.0f, 0.0f, 0.0f);
    m_ConnectedAnchor = Vector3f(0.0f, 0.0f, 0.0f);
    m_AutoConfigureConnectedAnchor = true;
    m_Axis = Vector3f(1.0f, 0.0f, 0.0f);
}

void Joint::ResetFromContext()
{
    // The middle of the top face of the object's own box.
    AABB bounds;
    // A box centred at y 0.5 with a half height of 1 gives the anchor (0, 1.5, 0).
    if (GetGameObjectPtr() != nullptr && PhysicsHelpers::CalculateLocalAABB(GetGameObject(), bounds))
        m_Anchor = Vector3f(0.0f, bounds.m_Center.y + bounds.m_Extent.y, 0.0f);
    else
        m_Anchor = Vector3f(0.0f, 0.0f, 0.0f);
}

void Joint::SetConnectedBody(Rigidbody* body)
{
    // Only the reference changes here; the next Create sees the different actor in
    // FinalizeDescription and replaces the kit joint.
    m_ConnectedBody = PPtr<Rigidbody>(body);
}

Rigidbody* Joint::GetConnectedBody() const
{
    return m_ConnectedBody.Resolve();
}

void Joint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    // The field must be stored first, because ApplyDescription computes the frames from the
    // fields.
    ApplyDescription(kFrameAxes);
}

void Joint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    ApplyDescription(kFrameAnchors);
}

// With auto-configuration on, recomputing the anchors overwrites this value with one derived from
// m_Anchor.
void Joint::SetConnectedAnchor(const Vector3f& anchor)
{
    m_ConnectedAnchor = anchor;
    ApplyDescription(kFrameAnchors);
}

void Joint::SetAutoConfigureConnectedAnchor(bool autoConfigure)
{
    m_AutoConfigureConnectedAnchor = autoConfigure;
    ApplyDescription(kFrameAxes | kFrameAnchors);
}

void Joint::SetEnableCollision(bool enable)
{
    m_EnableCollision = enable;
}

void Joint::GetWorldAnchorAndAxes(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    const Transform& transform = GetTransform();
    anchor = transform.TransformPoint(m_Anchor);
    // An axis too short to normalise falls back to X.
    Vector3f localAxis = SqrMagnitude(m_Axis) < 1e-5f ? Vector3f(1.0f, 0.0f, 0.0f) : m_Axis;
    // The cross product gives a normal at right angles to the axis, which the kit needs to fix the
    // rotation about it.
    Vector3f localNormal = Cross(localAxis, m_Anchor);
    OrthoNormalize(&localAxis, &localNormal);
    axis = transform.TransformDirection(localAxis);
    normal = transform.TransformDirection(localNormal);
}

// In automatic mode this also writes m_ConnectedAnchor, so the field shows the value in use. With
// the own anchor at world (0, 3, 0) and an unrotated, unscaled connected body at (0, 1, 0), it
// stores (0, 2, 0).
Vector3f Joint::ConnectedWorldAnchor()
{
    // A connected body whose object lost its transform in the data holds to the world.
    Rigidbody* connected = m_ConnectedBody.Resolve();
    const Transform* other = connected != nullptr ? connected->GetTransformPtr() : nullptr;
    if (m_AutoConfigureConnectedAnchor)
    {
        const Vector3f world = GetTransform().TransformPoint(m_Anchor);
        if (other == nullptr)
        {
            // Without another body the connected anchor is held in world space.
            m_ConnectedAnchor = world;
            return world;
        }
        m_ConnectedAnchor = other->InverseTransformPoint(world);
        return other->TransformPoint(m_ConnectedAnchor);
    }
    return other != nullptr ? other->TransformPoint(m_ConnectedAnchor) : m_ConnectedAnchor;
}

void Joint::SetupAxesAndAnchors(PhysicsKit::JointDesc& desc, int flags)
{
    Vector3f anchor, axis, normal;
    GetWorldAnchorAndAxes(anchor, axis, normal);
    const Vector3f connectedAnchor = ConnectedWorldAnchor();
    const Transform& own = GetTransform();
    Rigidbody* connected = m_ConnectedBody.Resolve();
    const Transform* other = connected != nullptr ? connected->GetTransformPtr() : nullptr;
    // The kit's actor frames carry no scale: rotation only.
    const Quaternionf ownInverse = Inverse(own.GetRotation());
    if (flags & kFrameAnchors)
    {
        // Scale is already in the world point, and removing only position and rotation keeps it: a
        // local anchor of (1, 0, 0) on an object scaled by 2 reaches the kit as (2, 0, 0).
        desc.localAnchor[0] = ToKit(RotateVectorByQuat(ownInverse, anchor - own.GetPosition()));
        desc.localAnchor[1] = ToKit(
            other != nullptr ? RotateVectorByQuat(Inverse(other->GetRotation()), connectedAnchor - other->GetPosition())
                             : connectedAnchor);
    }
    if (flags & kFrameAxes)
    {
        // Both bodies get the same world axis and normal, each in its own space, so the two frames
        // agree in the pose the joint is made in.
        desc.localAxis[0] = ToKit(RotateVectorByQuat(ownInverse, axis));
        desc.localNormal[0] = ToKit(RotateVectorByQuat(ownInverse, normal));
        const Quaternionf otherInverse = other != nullptr ? Inverse(other->GetRotation()) : Quaternionf::identity();
        desc.localAxis[1] = ToKit(RotateVectorByQuat(otherInverse, axis));
        desc.localNormal[1] = ToKit(RotateVectorByQuat(otherInverse, normal));
    }
    if (OwnBodyIsSecond())
    {
        if (flags & kFrameAnchors)
            std::swap(desc.localAnchor[0], desc.localAnchor[1]);
        if (flags & kFrameAxes)
        {
            std::swap(desc.localAxis[0], desc.localAxis[1]);
            std::swap(desc.localNormal[0], desc.localNormal[1]);
        }
    }
}

bool Joint::FinalizeDescription(PhysicsKit::JointDesc& desc, int ownIndex)
{
    desc.maxForce = JointCpp::KitLimit(m_BreakForce);
    desc.maxTorque = JointCpp::KitLimit(m_BreakTorque);
    // Stored as the Object base pointer, so code that reads userData back must treat it as one.
    desc.userData = static_cast<Object*>(this);
    if (m_EnableCollision)
        desc.jointFlags |= PhysicsKit::kJointCollisionEnabled;
    else
        desc.jointFlags &= ~uint32_t(PhysicsKit::kJointCollisionEnabled);

    Rigidbody* own = JointCpp::OwnBody(GetGameObject());
    if (own == nullptr)
        return false;
    // Create has to come before GetActor so there is an actor to use, and the actor is moved to
    // the transform because the frames below are computed from transforms.
    own->Create(true);
    own->SetActorPoseFromTransform();
    bool changed = false;
    if (desc.actor[ownIndex] != own->GetActor())
    {
        desc.actor[ownIndex] = own->GetActor();
        changed = true;
    }

    PhysicsKit::Actor* connectedActor = nullptr;
    Rigidbody* connected = m_ConnectedBody.Resolve();
    // Only a body on an active object supplies an actor; otherwise this slot is null.
    if (connected != nullptr && connected->GetGameObjectPtr() != nullptr && connected->GetGameObject().IsActive())
    {
        connected->Create(true);
        connected->SetActorPoseFromTransform();
        connectedActor = connected->GetActor();
    }
    // When either actor differs, the old joint is released so that CreateOrUpdate builds a new one
    // for the new pair instead of updating the old.
    if (desc.actor[1 - ownIndex] != connectedActor)
    {
        desc.actor[1 - ownIndex] = connectedActor;
        ReleaseJoint();
    }
    else if (changed)
        ReleaseJoint();

    // A live joint keeps its frames. Recomputing them on each Create would, with an automatic
    // connected anchor, re-base the joint on wherever the bodies have moved to since.
    if (!m_FramesComputed || m_KitJoint == nullptr)
    {
        SetupAxesAndAnchors(desc, kFrameAxes | kFrameAnchors);
        m_FramesComputed = true;
    }
    return true;
}

void Joint::CreateOrUpdate(const PhysicsKit::JointDesc& desc)
{
    if (m_KitJoint != nullptr)
    {
        m_KitJoint->loadFromDesc(desc);
        if (!m_RecreateBrokenJoint || m_KitJoint->getState() != PhysicsKit::kJointBroken)
            return;
        ReleaseJoint();
    }
    PhysicsKit::Scene* scene = GetPhysicsScene();
    // Without a scene the pointer stays null, which CanApply and ReleaseJoint both allow for.
    m_KitJoint = scene != nullptr ? scene->createJoint(desc) : nullptr;
}

// Guards frame updates: an inactive object or a missing kit joint has nothing to update, and the
// stored fields are used at the next Create.
bool Joint::CanApply() const
{
    return GetGameObjectPtr() != nullptr && GetGameObject().IsActive() && m_KitJoint != nullptr;
}

void Joint::ReleaseJoint()
{
    if (m_KitJoint == nullptr)
        return;
    if (PhysicsKit::Scene* scene = GetPhysicsScene())
        scene->releaseJoint(*m_KitJoint);
    // Cleared even when the scene is gone, so a repeated call returns early and never releases the
    // joint twice.
    m_KitJoint = nullptr;
}
