/*
 * Keeps one Box2D body in step with a component's stored properties and its transform. CreateBody
 * builds the body from the fields; the property setters store the value first and push it to the
 * body only if there is one. Transform changes and animator root motion arrive as messages and end
 * in OnTransformChanged and OnAnimatorMoveBuiltin. ApplyMassRule puts the component's mass back
 * after Box2D has computed its own. DriveToAngle borrows the angular velocity and damping until
 * EndAngularDrive returns them. DestroyBody releases colliders, contacts and joints before the
 * body they refer to.
 */
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Core/Messages/RootMotionData.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Internal/CollisionListener2D.h"
#include "Runtime/Physics2D/Internal/Joint2DHooks.h"
#include "Runtime/Physics2D/Physics2DHost.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

IMPLEMENT_CLASS(Rigidbody2D)
IMPLEMENT_OBJECT_SERIALIZE(Rigidbody2D)

namespace Rigidbody2DCpp
{
constexpr float kRadiansToDegrees = 57.29578f;

// A NaN is out of range too: it becomes the lower bound.
float Clamp(float value, float low, float high)
{
    if (!(value >= low))
        return low;
    return value > high ? high : value;
}

void OnTransformChangedHandler(Object* receiver, int, MessageArgument& argument)
{
    static_cast<Rigidbody2D*>(receiver)->OnTransformChanged(argument.GetInt());
}

void OnAnimatorMoveHandler(Object* receiver, int, MessageArgument& argument)
{
    if (RootMotionData* motion = argument.GetPointerAs<RootMotionData>())
        static_cast<Rigidbody2D*>(receiver)->OnAnimatorMoveBuiltin(*motion);
}

// Every collider of the transform's object and its descendants.
void CollectColliders(Transform& transform, std::vector<Collider2D*>& out)
{
    if (GameObject* go = transform.GetGameObjectPtr())
        for (int i = 0; i < go->GetComponentCount(); i++)
            if (Collider2D* collider = dynamic_pptr_cast<Collider2D>(go->GetComponentPtrAtIndex(i)))
                out.push_back(collider);
    for (int i = 0; i < transform.GetChildrenCount(); i++)
        if (Transform* child = transform.GetChild(i))
            CollectColliders(*child, out);
}

bool IsFinite2(float x, float y, float a)
{
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(a);
}
} // namespace Rigidbody2DCpp

// A quarter turn has z = w = 0.7071, so atan2 gives pi/4 and the result is pi/2. The result can
// lie beyond a half turn: the negated quaternion, the same orientation, gives -3pi/2. Compare two
// such angles only after wrapping the difference, as DriveToAngle does.
float ZAngleOfRotation(const Quaternionf& q)
{
    return 2.0f * std::atan2(q.z, q.w);
}

// Climbs from the object to the root and returns the first match. An inactive object's body is
// passed over but the climb goes on, so a collider can end up with a grandparent's body.
Rigidbody2D* FindRigidbody2D(GameObject* gameObject, const Rigidbody2D* excluded)
{
    if (gameObject == nullptr)
        return nullptr;
    for (Transform* t = gameObject->QueryComponent<Transform>(); t != nullptr; t = t->GetParent())
    {
        GameObject* go = t->GetGameObjectPtr();
        if (go == nullptr)
            continue;
        Rigidbody2D* body = static_cast<Rigidbody2D*>(go->QueryComponentExactClass(ClassID(Rigidbody2D)));
        if (body != nullptr && body != excluded && go->IsActive())
            return body;
    }
    return nullptr;
}

// These defaults are repeated in Reset, so change both together.
Rigidbody2D::Rigidbody2D(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode),
      m_Mass(1.0f),
      m_LinearDrag(0.0f),
      m_AngularDrag(0.05f),
      m_GravityScale(1.0f),
      m_FixedAngle(false),
      m_IsKinematic(false),
      m_Interpolate(0),
      m_SleepingMode(1),
      m_CollisionDetection(0)
{
    // The nodes sit inside the component; owner is the way back from a list node to it.
    m_BucketNode.owner = this;
    m_InterpolationNode.owner = this;
}

Rigidbody2D::~Rigidbody2D()
{
    // Both nodes are part of this object's memory, so they must leave their lists before it is
    // freed.
    Physics2DList<Rigidbody2D>::Remove(m_BucketNode);
    Physics2DList<Rigidbody2D>::Remove(m_InterpolationNode);
}

void Rigidbody2D::InitializeClass()
{
    // ParamInt matches the GetInt in the handler, which reads the change mask from the argument.
    RegisterMessageHandler(ClassID(Rigidbody2D), kOnTransformChanged, Rigidbody2DCpp::OnTransformChangedHandler,
                           ParamInt);
    RegisterMessageHandler(ClassID(Rigidbody2D), kOnAnimatorMoveBuiltin, Rigidbody2DCpp::OnAnimatorMoveHandler, 0);
}

void Rigidbody2D::Reset()
{
    Super::Reset();
    m_Mass = 1.0f;
    m_LinearDrag = 0.0f;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1.0f;
    m_FixedAngle = false;
    m_IsKinematic = false;
    m_Interpolate = 0;
    m_SleepingMode = 1;
    m_CollisionDetection = 0;
}

void Rigidbody2D::CheckConsistency()
{
    using Rigidbody2DCpp::Clamp;
    Super::CheckConsistency();
    m_Mass = Clamp(m_Mass, 1e-4f, 1e6f);
    m_LinearDrag = Clamp(m_LinearDrag, 0.0f, 1e6f);
    m_AngularDrag = Clamp(m_AngularDrag, 0.0f, 1e6f);
    m_GravityScale = Clamp(m_GravityScale, -1e6f, 1e6f);
    // The three modes are unsigned bytes, so only the upper end needs a test. An unknown value
    // falls back to the default instead of the nearest mode.
    if (m_Interpolate > 2)
        m_Interpolate = 0;
    if (m_SleepingMode > 2)
        m_SleepingMode = 1;
    if (m_CollisionDetection > 1)
        m_CollisionDetection = 0;
}

// Needs a world and does nothing without one. Fixtures are not made here; colliders add theirs
// when they are rebuilt.
void Rigidbody2D::CreateBody()
{
    b2World* world = GetWorld2D();
    if (m_Body != nullptr || world == nullptr)
        return;
    b2BodyDef def;
    def.type = m_IsKinematic ? b2_kinematicBody : b2_dynamicBody;
    def.linearDamping = m_LinearDrag;
    def.angularDamping = m_AngularDrag;
    def.gravityScale = m_GravityScale;
    def.fixedRotation = m_FixedAngle;
    def.bullet = m_CollisionDetection == 1;
    def.allowSleep = m_SleepingMode != kNeverSleep;
    def.awake = m_SleepingMode != kStartAsleep;
    def.enabled = true;
    // The body carries its component, so code that holds only the b2Body can find its way back.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActive())
    {
        Transform& transform = GetTransform();
        // The starting pose is also stored as the written pose, which OnTransformChanged later
        // compares against to tell a real move. For an inactive object the body stays at Box2D's
        // default pose, the origin.
        transform.GetPositionAndRotation(m_WrittenPose.position, m_WrittenPose.rotation);
        def.position.Set(m_WrittenPose.position.x, m_WrittenPose.position.y);
        def.angle = ZAngleOfRotation(m_WrittenPose.rotation);
    }
    m_Body = world->CreateBody(&def);
    // With no fixtures yet this gives m_Mass centred on the origin and a central inertia of 1,
    // unless the angle is fixed.
    ApplyMassRule();
    m_HasPreviousPose = false;
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->AddBody(*this);
}

void Rigidbody2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActive() && m_Body == nullptr)
        CreateBody();
    // An awake that is neither a load nor a creation means that fields may have changed under a
    // living body, so all of them are pushed again. After a load or creation, CreateBody has just
    // read them.
    if ((mode & (kDidLoadFromDisk | kInstantiateOrCreateFromCodeAwakeFromLoad)) == 0)
        ApplyAllProperties();
    // Colliders that woke before this component could not attach to its body. Rebuilding makes
    // them look their body up again.
    if ((mode & kInstantiateOrCreateFromCodeAwakeFromLoad) != 0)
        RecreateColliders();
}

// Runs the setters on the fields' own values, which clamps them again. SetIsKinematic wakes the
// body, so reapplying the properties wakes it even in kStartAsleep mode.
void Rigidbody2D::ApplyAllProperties()
{
    SetMass(m_Mass);
    SetLinearDrag(m_LinearDrag);
    SetAngularDrag(m_AngularDrag);
    SetGravityScale(m_GravityScale);
    SetIsKinematic(m_IsKinematic);
    SetFixedAngle(m_FixedAngle);
    m_HasPreviousPose = false;
    SetCollisionDetection(m_CollisionDetection);
    SetSleepingMode(m_SleepingMode);
}

void Rigidbody2D::SetMass(float mass)
{
    m_Mass = Rigidbody2DCpp::Clamp(mass, 1e-4f, 1e6f);
    if (m_Body != nullptr)
        ApplyMassRule();
}

void Rigidbody2D::SetLinearDrag(float drag)
{
    m_LinearDrag = Rigidbody2DCpp::Clamp(drag, 0.0f, 1e6f);
    if (m_Body != nullptr)
        m_Body->SetLinearDamping(m_LinearDrag);
}

void Rigidbody2D::SetAngularDrag(float drag)
{
    m_AngularDrag = Rigidbody2DCpp::Clamp(drag, 0.0f, 1e6f);
    // During an angular drive the damping must stay zero, or the turn would fall short. The new
    // drag is only stored, and EndAngularDrive applies it.
    if (m_Body != nullptr && !m_AngularDrivePending)
        m_Body->SetAngularDamping(m_AngularDrag);
}

void Rigidbody2D::SetGravityScale(float scale)
{
    m_GravityScale = Rigidbody2DCpp::Clamp(scale, -1e6f, 1e6f);
    // Clamp would turn a NaN into -1e6, an enormous reversed gravity, so it becomes zero instead.
    if (std::isnan(scale))
        m_GravityScale = 0.0f;
    if (m_Body == nullptr)
        return;
    m_Body->SetGravityScale(m_GravityScale);
    // A sleeping body is not integrated, so it would hang in place under its new gravity until
    // something else woke it.
    if (m_GravityScale != 0.0f)
        m_Body->SetAwake(true);
}

void Rigidbody2D::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Body == nullptr)
        return;
    const b2BodyType type = kinematic ? b2_kinematicBody : b2_dynamicBody;
    if (m_Body->GetType() != type)
    {
        m_Body->SetType(type);
        // SetType makes Box2D recompute the mass from the fixtures' densities, which discards the
        // component's mass.
        ApplyMassRule();
    }
    m_Body->SetAwake(true);
    if (kinematic)
    {
        m_Body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        // A pending drive owns the current angular velocity. Clearing the saved one instead lets
        // the turn finish and leaves the body at rest after EndAngularDrive.
        if (m_AngularDrivePending)
            m_SavedAngularVelocity = 0.0f;
        else
            m_Body->SetAngularVelocity(0.0f);
    }
}

void Rigidbody2D::SetFixedAngle(bool fixedAngle)
{
    m_FixedAngle = fixedAngle;
    if (m_Body == nullptr)
        return;
    m_Body->SetFixedRotation(fixedAngle);
    // A change of fixed rotation also makes Box2D recompute the mass data, so the rule has to
    // follow it, not precede it.
    ApplyMassRule();
}

// On an existing body kStartAwake and kStartAsleep act alike: both just allow sleep. Their
// difference counts only in CreateBody.
void Rigidbody2D::SetSleepingMode(int mode)
{
    m_SleepingMode = uint8_t(mode >= 0 && mode <= 2 ? mode : 1);
    if (m_Body == nullptr)
        return;
    if (m_SleepingMode == kNeverSleep)
    {
        m_Body->SetSleepingAllowed(false);
        m_Body->SetAwake(true);
    }
    else
        m_Body->SetSleepingAllowed(true);
}

void Rigidbody2D::SetCollisionDetection(int mode)
{
    m_CollisionDetection = uint8_t(mode == 1 ? 1 : 0);
    if (m_Body != nullptr)
        m_Body->SetBullet(m_CollisionDetection == 1);
}

bool Rigidbody2D::IsSleeping() const
{
    return m_Body != nullptr && !m_Body->IsAwake();
}

bool Rigidbody2D::IsBodyActive() const
{
    return m_Body != nullptr && m_Body->IsEnabled();
}

Vector2f Rigidbody2D::GetVelocity() const
{
    if (m_Body == nullptr)
        return Vector2f(0.0f, 0.0f);
    const b2Vec2& v = m_Body->GetLinearVelocity();
    return Vector2f(v.x, v.y);
}

void Rigidbody2D::SetVelocity(const Vector2f& velocity)
{
    if (m_Body == nullptr)
        return;
    m_Body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

float Rigidbody2D::GetAngularVelocityDegrees() const
{
    if (m_Body == nullptr)
        return 0.0f;
    // While a drive is pending the body's own value is just the speed of the forced turn, so
    // callers get the velocity that will be restored.
    const float radians = m_AngularDrivePending ? m_SavedAngularVelocity : m_Body->GetAngularVelocity();
    return radians * Rigidbody2DCpp::kRadiansToDegrees;
}

// A force is accumulated and takes effect in the next world step. An impulse changes the velocity
// at once by impulse / m_Mass: (6, 0) on a mass of 2 adds (3, 0). Kinematic bodies ignore both.
void Rigidbody2D::AddForce(const Vector2f& force, ForceMode mode)
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody)
        return;
    m_Body->SetAwake(true);
    if (mode == kForce)
        m_Body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
    else
    {
        const float inverseMass = 1.0f / m_Mass;
        m_Body->SetLinearVelocity(m_Body->GetLinearVelocity() + inverseMass * b2Vec2(force.x, force.y));
    }
}

void Rigidbody2D::DriveToAngle(float targetRadians)
{
    if (m_Body == nullptr)
        return;
    float d = targetRadians - m_Body->GetAngle();
    // Wraps the difference into a half turn either way, so the body takes the shorter path. From
    // -3.0 to 3.0 the raw difference is 6.0 and the wrapped one about -0.283; with a step of 0.02
    // that asks for about -14.2 radians per second.
    d = std::atan2(std::sin(d), std::cos(d));
    // Only the first call of a drive saves the velocity. A second call before EndAngularDrive
    // would otherwise save the drive's own speed and restore that.
    if (!m_AngularDrivePending)
        m_SavedAngularVelocity = m_Body->GetAngularVelocity();
    if (m_Body->GetType() != b2_staticBody)
    {
        const float velocity = d / GetModule<IPhysics2DHost>().GetFixedDeltaTime();
        m_Body->SetAngularVelocity(velocity);
        if (velocity != 0.0f)
            m_Body->SetAwake(true);
    }
    // Damping would slow the body within the step and leave it short of the target.
    m_Body->SetAngularDamping(0.0f);
    m_AngularDrivePending = true;
}

// Gives back the velocity and damping that DriveToAngle took over. Without a pending drive it does
// nothing, so it can be called freely.
void Rigidbody2D::EndAngularDrive()
{
    if (!m_AngularDrivePending)
        return;
    // The flag is cleared even when the body is gone, so that a later body does not start with a
    // stale drive.
    m_AngularDrivePending = false;
    if (m_Body == nullptr)
        return;
    if (m_Body->GetType() != b2_staticBody)
    {
        if (m_SavedAngularVelocity != 0.0f)
            m_Body->SetAwake(true);
        m_Body->SetAngularVelocity(m_SavedAngularVelocity);
    }
    m_Body->SetAngularDamping(m_AngularDrag);
}

// Only the body is reset; the transform and the stored poses are left as they are. The joints are
// rebuilt last, so that they see the body in its new place.
void Rigidbody2D::ResetNonFiniteBody()
{
    if (m_Body == nullptr)
        return;
    m_Body->SetTransform(b2Vec2(0.0f, 0.0f), 0.0f);
    if (m_Body->GetType() != b2_staticBody)
    {
        m_Body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        m_Body->SetAngularVelocity(0.0f);
    }
    RecreateJoints();
}

void Rigidbody2D::RecreateJoints()
{
    if (m_Body != nullptr)
        RecreateJointsOfBody2D(*m_Body);
}

void Rigidbody2D::RecreateColliders()
{
    Transform* transform = GetTransformPtr();
    if (transform == nullptr)
        return;
    // The list is gathered before any rebuild, and disabled colliders are left out of the rebuild.
    std::vector<Collider2D*> colliders;
    Rigidbody2DCpp::CollectColliders(*transform, colliders);
    for (Collider2D* collider : colliders)
        if (collider->GetEnabled())
            collider->RecreateFixtures(false, nullptr);
}

// Treats all non-trigger fixtures as one solid of density 1, then scales it to m_Mass. Their areas
// thus decide only the centre and the spread. It must run again whenever the fixtures change or
// Box2D resets the mass. Example: a unit box centred at (2, 0) with m_Mass 3 has area 1 and
// inertia 4.1667 about the origin. The central inertia is (4.1667 - 4) * 3 = 0.5, and Box2D is
// given 0.5 + 3 * 4 = 12.5.
void Rigidbody2D::ApplyMassRule()
{
    if (m_Body == nullptr)
        return;
    // Box2D zeroes the mass of static and kinematic bodies itself.
    if (m_Body->GetType() != b2_dynamicBody)
        return;
    float sumMass = 0.0f, sumInertia = 0.0f;
    b2Vec2 weighted(0.0f, 0.0f);
    for (b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
    {
        const Collider2D* collider = reinterpret_cast<const Collider2D*>(fixture->GetUserData().pointer);
        // The collider's own setting is preferred; the sensor flag serves only fixtures without a
        // collider. Triggers add no mass.
        const bool trigger = collider != nullptr ? collider->GetIsTrigger() : fixture->IsSensor();
        if (trigger)
            continue;
        b2MassData data;
        fixture->GetShape()->ComputeMass(&data, 1.0f);
        sumMass += data.mass;
        weighted += data.mass * data.center;
        sumInertia += data.I;
    }
    // Without any area, as with edges alone, the centre stays at the origin and sumMass becomes 1
    // so that nothing divides by zero.
    b2Vec2 center(0.0f, 0.0f);
    if (sumMass > 0.0f)
        center = (1.0f / sumMass) * weighted;
    else
        sumMass = 1.0f;
    b2MassData mass;
    mass.mass = m_Mass;
    mass.center = center;
    // Box2D takes the inertia about the body origin.
    float centralInertia = 1.0f;
    if (sumInertia > 0.0f)
        centralInertia = (sumInertia - sumMass * b2Dot(center, center)) * m_Mass / sumMass;
    mass.I = m_FixedAngle ? 0.0f : centralInertia + m_Mass * b2Dot(center, center);
    // Box2D keeps I - m |c|^2, computed as here in single precision: shapes
    // far from the origin next to small ones leave nothing of it (or less),
    // and its assertion would end the process. A centre past single
    // precision's squares turns no more; otherwise the least inertia that
    // stays positive is used.
    const float shift = mass.mass * b2Dot(mass.center, mass.center);
    // Written as a negated comparison so that a NaN inertia is caught as well.
    if (!m_FixedAngle && !(mass.I - shift > 0.0f))
    {
        WarningStringObject(FormatString("Rigidbody2D '%s': its colliders lie too far from its origin for their "
                                         "rotational inertia; %s",
                                         GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetName() : "",
                                         std::isfinite(shift) ? "the least one is used" : "it does not turn"),
                            GetInstanceID());
        // Zero inertia makes Box2D treat the body as one that cannot rotate. Otherwise the margin
        // grows tenfold until the sum differs from shift in single precision: a shift of 1e6 gets
        // 1 added at first, which already survives the subtraction. The 1e-30 covers a shift of
        // zero.
        if (!std::isfinite(shift) || !std::isfinite(mass.I))
            mass.I = 0.0f;
        else
            for (float share = 1e-6f; !(mass.I - shift > 0.0f); share *= 10.0f)
                mass.I = shift + std::max(shift * share, 1e-30f);
    }
    m_Body->SetMassData(&mass);
}

void Rigidbody2D::Deactivate(DeactivateOperation operation)
{
    // The body goes first, while the component is still attached to its object and the colliders
    // can still be reached.
    DestroyBody(operation);
    Super::Deactivate(operation);
}

void Rigidbody2D::DestroyBody(DeactivateOperation operation)
{
    if (m_Body == nullptr)
        return;
    // Collected up front because rebuilding or destroying fixtures changes the very list being
    // walked. A collider with several fixtures, such as an edge chain, is entered once.
    std::vector<Collider2D*> colliders;
    for (b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
    {
        Collider2D* collider = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
        if (collider != nullptr && std::find(colliders.begin(), colliders.end(), collider) == colliders.end())
            colliders.push_back(collider);
    }
    GameObject* go = GetGameObjectPtr();
    const bool active = go != nullptr && go->IsActive();
    for (Collider2D* collider : colliders)
    {
        // Passing this as the excluded body makes the colliders skip it and settle elsewhere. If
        // the object is inactive they only lose their fixtures.
        if (active)
            collider->RecreateFixtures(false, this);
        else
            collider->DestroyFixtures(false);
    }
    GetCollisionListener2D().RemoveRigidbodyContacts(*this);
    // Box2D destroys attached joints along with a body, so the joint components must let go of
    // theirs beforehand.
    DestroyJointsOfBody2D(*m_Body, operation == kWillDestroySingleComponentDeactivate ||
                                       operation == kWillDestroyGameObjectDeactivate);
    if (b2World* world = GetWorld2D())
        world->DestroyBody(m_Body);
    m_Body = nullptr;
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RemoveBody(*this);
}

void Rigidbody2D::OnTransformChanged(int mask)
{
    if (m_Body == nullptr)
        return;
    Physics2DManager* manager = GetPhysics2DManager();
    const bool messagesOn = manager == nullptr || manager->GetTransformMessagesEnabled();
    // With messages off, a change made while this body is being written, or to an awake dynamic
    // body, is not fed back into the simulation. Kinematic and sleeping bodies still follow their
    // transform.
    if (!messagesOn && (m_Writing || (!m_IsKinematic && m_Body->IsAwake())))
        return;
    if ((mask & kParentChanged) != 0 && manager != nullptr)
        manager->AddBody(*this);
    const bool positionBit = (mask & kPositionChanged) != 0;
    const bool rotationBit = (mask & kRotationChanged) != 0;
    if (positionBit || rotationBit)
    {
        Transform& transform = GetTransform();
        Vector3f p;
        Quaternionf q;
        transform.GetPositionAndRotation(p, q);
        bool moved = positionBit;
        // With interpolation the position bit alone does not prove a move, so the position is
        // compared with the last written one. A written x of 2.0 against 2.00005 counts as
        // unmoved, against 2.001 as moved. Only x and y matter.
        if (moved && m_Interpolate == kInterpolate && m_HasPreviousPose)
            moved = std::fabs(p.x - m_WrittenPose.position.x) >= 1e-4f ||
                    std::fabs(p.y - m_WrittenPose.position.y) >= 1e-4f;
        m_WrittenPose.position = p;
        m_WrittenPose.rotation = q;
        // A component whose bit is not set keeps the body's own value, so turning the transform
        // does not drag the body to an interpolated position.
        const b2Vec2 target = positionBit ? b2Vec2(p.x, p.y) : m_Body->GetPosition();
        const float angle = rotationBit ? ZAngleOfRotation(q) : m_Body->GetAngle();
        if (rotationBit || moved)
        {
            // A non-finite transform would poison the whole world: it is not handed to Box2D.
            if (Rigidbody2DCpp::IsFinite2(target.x, target.y, angle))
                m_Body->SetTransform(target, angle);
            // SetTransform does not wake a body by itself.
            m_Body->SetAwake(true);
            m_CurrentPose.position = p;
            m_CurrentPose.rotation = q;
        }
        if (messagesOn)
        {
            // A move from outside is a jump: the earlier pose is dropped so that nothing blends
            // across it. A rotation set from outside likewise cancels a pending turn.
            if (moved)
                m_HasPreviousPose = false;
            if (rotationBit)
                EndAngularDrive();
        }
        RecreateJoints();
    }
    else if ((mask & kScaleChanged) != 0)
        RecreateJoints();
}

// Acts once per motion, as didApply marks it taken. A kinematic body is placed directly; a dynamic
// one gets velocities, so that collisions still count.
void Rigidbody2D::OnAnimatorMoveBuiltin(RootMotionData& motion)
{
    if (m_Body == nullptr || motion.didApply)
        return;
    const float targetAngle = ZAngleOfRotation(motion.targetRotation);
    if (m_IsKinematic)
        m_Body->SetTransform(m_Body->GetPosition() + b2Vec2(motion.deltaPosition.x, motion.deltaPosition.y),
                             targetAngle);
    else
    {
        const float inverseDelta = GetModule<IPhysics2DHost>().GetInvDeltaTime();
        const Vector3f v = motion.deltaPosition * inverseDelta;
        const float g = motion.gravityWeight;
        if (m_GravityScale > 0.0f)
        {
            const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
            const Vector2f gravity = settings != nullptr ? settings->m_Gravity : Vector2f(0.0f, -9.81f);
            // Cancels the share of gravity that the animation does not want. With weight 0, scale
            // 1, mass 2 and gravity (0, -9.81) the force is (0, 19.62), exactly the body's weight;
            // with weight 1 it is zero.
            const float k = -(1.0f - g) * m_GravityScale * m_Mass;
            AddForce(Vector2f(k * gravity.x, k * gravity.y), kForce);
        }
        // Gravity keeps the local y of the body's own velocity by its weight.
        const Quaternionf q = GetTransform().GetRotation();
        const Quaternionf inverse = Inverse(q);
        const b2Vec2 u = m_Body->GetLinearVelocity();
        const Vector3f localV = RotateVectorByQuat(inverse, v);
        const Vector3f localU = RotateVectorByQuat(inverse, Vector3f(u.x, u.y, 0.0f));
        // Sideways speed comes from the animation alone, and local y is a blend. With weight 0.25,
        // an own speed of -4 and an animated one of 2 give -1 + 1.5 = 0.5.
        const Vector3f local(localV.x, g * localU.y + (1.0f - g) * localV.y, localV.z);
        const Vector3f world = RotateVectorByQuat(q, local);
        m_Body->SetLinearVelocity(b2Vec2(world.x, world.y));
        if (world.x != 0.0f || world.y != 0.0f)
            m_Body->SetAwake(true);
        DriveToAngle(targetAngle);
    }
    m_Body->SetAwake(true);
    motion.didApply = true;
}
