/*
 * Turns kit joint descriptors into Bullet constraints and decides when a joint breaks. Build makes
 * one six-degree constraint for a revolute or D6 joint, taking its two frames from BodyAndFrame,
 * while a distance joint gets no constraint and lives entirely in ApplySprings. The joint's own
 * descriptor copy is the source of truth: a changed descriptor or drive target takes effect by
 * building the constraint anew. The state gates the rest, since a joint that is broken adds no
 * force and is not rebuilt by the setters. CheckBreak, meant to run after a step, reads the
 * feedback that the solver wrote during it.
 */
#include <algorithm>
#include <cmath>

#include "Host/PhysicsKit/Bullet/BulletKit.h"

namespace PhysicsKit::Bullet
{
namespace BulletJointCpp
{
constexpr btScalar kHalfPi = btScalar(1.5707963);

// The joint's frame on one side: x the axis, y the normal, origin the anchor;
// in the actor's frame, or the world's without an actor.
btTransform JointFrame(const JointDesc& desc, int side)
{
    // Axis and normal need be neither unit nor perpendicular. Axis (0,0,2) with normal (0,1,1)
    // gives x = (0,0,1), then y = (0,1,1) - (0,0,1) = (0,1,0), and z = x cross y = (-1,0,0).
    btVector3 x = ToBt(desc.localAxis[side]);
    btVector3 y = ToBt(desc.localNormal[side]);
    if (x.length2() < btScalar(1e-12))
        x = btVector3(1, 0, 0);
    x.normalize();
    y = y - x * x.dot(y);
    // The normal was zero or parallel to the axis, so nothing of it is left to normalize; any
    // perpendicular serves instead.
    if (y.length2() < btScalar(1e-12))
    {
        btVector3 z;
        btPlaneSpace1(x, y, z);
    }
    y.normalize();
    const btVector3 z = x.cross(y);
    // btMatrix3x3 takes its elements row by row, so this order makes x, y and z the columns.
    btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    return btTransform(basis, ToBt(desc.localAnchor[side]));
}

// Bullet's body of a side and the frame in that body's centre-of-mass frame.
btRigidBody& BodyAndFrame(const JointDesc& desc, int side, btTransform& frame)
{
    frame = JointFrame(desc, side);
    auto* actor = static_cast<BtActor*>(desc.actor[side]);
    if (actor != nullptr && actor->body != nullptr)
    {
        // massLocal places the centre of mass in the actor's frame; its inverse carries the joint
        // frame over to the body frame that Bullet's constraints expect.
        frame = ToBt(actor->massLocal).inverse() * frame;
        return *actor->body;
    }
    if (actor != nullptr)
        frame = actor->CenterTransform() * frame;
    // Bullet's shared fixed body stands at the world's origin, so the frame must be in world terms
    // here. A static actor's pose is thus baked in when the constraint is built.
    return btTypedConstraint::getFixedBody();
}

void LockLinear(btGeneric6DofSpring2Constraint& c)
{
    for (int axis = 0; axis < 3; ++axis)
        c.setLimit(axis, 0, 0);
}

// Bullet reads low == high as locked and low > high as free. The limited case sorts its bounds for
// that reason: 0.5 and -0.5 passed as they come would free the axis.
void SetMotion(btGeneric6DofSpring2Constraint& c, int axis, int motion, btScalar lo, btScalar hi)
{
    if (motion == kD6Locked)
        c.setLimit(axis, 0, 0);
    else if (motion == kD6Limited)
        c.setLimit(axis, std::min(lo, hi), std::max(lo, hi));
    else
        c.setLimit(axis, 1, -1);
}

// Position and velocity are separate bits, so one axis may get a spring, a motor, both or neither.
void ApplyDrive(btGeneric6DofSpring2Constraint& c, int axis, const D6DriveDesc& drive, btScalar target,
                btScalar velocity)
{
    if (drive.driveType & kD6DrivePosition)
    {
        c.enableSpring(axis, true);
        c.setStiffness(axis, drive.spring);
        c.setDamping(axis, drive.damping);
        c.setEquilibriumPoint(axis, target);
    }
    if (drive.driveType & kD6DriveVelocity)
    {
        c.enableMotor(axis, true);
        c.setTargetVelocity(axis, velocity);
        c.setMaxMotorForce(axis, std::min(drive.forceLimit, btScalar(1e30)));
    }
}

// Axes 0 to 2 are linear and 3 to 5 angular, with 3 turning about the frame's x, the joint axis.
// Any type but revolute is cast to a D6 descriptor, so a distance joint must never get here.
std::unique_ptr<btTypedConstraint> MakeSixDegrees(const JointDesc& desc)
{
    btTransform frameA, frameB;
    btRigidBody& a = BodyAndFrame(desc, 0, frameA);
    btRigidBody& b = BodyAndFrame(desc, 1, frameB);
    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, frameA, frameB, RO_XYZ);
    if (desc.type == kJointRevolute)
    {
        const auto& r = static_cast<const RevoluteJointDesc&>(desc);
        LockLinear(*c);
        if (r.flags & kRevoluteLimitEnabled)
        {
            c->setLimit(3, r.limitLow.value, r.limitHigh.value);
            // Bullet keeps one bounce value per axis, so the livelier end of the limit sets it for
            // both.
            c->setBounce(3, std::max(r.limitLow.restitution, r.limitHigh.restitution));
        }
        else
            c->setLimit(3, 1, -1);
        c->setLimit(4, 0, 0);
        c->setLimit(5, 0, 0);
        if (r.flags & kRevoluteMotorEnabled)
        {
            c->enableMotor(3, true);
            c->setTargetVelocity(3, std::min(r.motor.velTarget, btScalar(1e6)));
            c->setMaxMotorForce(3, r.motor.maxForce);
        }
        if (r.flags & kRevoluteSpringEnabled)
        {
            c->enableSpring(3, true);
            c->setStiffness(3, r.spring.spring);
            c->setDamping(3, r.spring.damper);
            c->setEquilibriumPoint(3, r.spring.targetValue);
        }
        return c;
    }
    const auto& d = static_cast<const D6JointDesc&>(desc);
    const btScalar linear = d.linearLimit.value;
    SetMotion(*c, 0, d.xMotion, -linear, linear);
    SetMotion(*c, 1, d.yMotion, -linear, linear);
    SetMotion(*c, 2, d.zMotion, -linear, linear);
    SetMotion(*c, 3, d.twistMotion, d.twistLimit.low.value, d.twistLimit.high.value);
    // Bullet's middle axis turns through at most a quarter turn either way.
    const btScalar swing1 = std::min(btScalar(d.swing1Limit.value), kHalfPi - btScalar(0.01));
    // A swing1 limit of 2 radians arrives here as about 1.56. Swing2 needs no such cut, as the
    // outer axes of this rotation order reach half a turn either way.
    SetMotion(*c, 4, d.swing1Motion, -swing1, swing1);
    SetMotion(*c, 5, d.swing2Motion, -d.swing2Limit.value, d.swing2Limit.value);
    c->setBounce(3, d.twistLimit.low.restitution);
    c->setBounce(4, d.swing1Limit.restitution);
    c->setBounce(5, d.swing2Limit.restitution);
    ApplyDrive(*c, 0, d.xDrive, d.drivePosition.x, d.driveLinearVelocity.x);
    ApplyDrive(*c, 1, d.yDrive, d.drivePosition.y, d.driveLinearVelocity.y);
    ApplyDrive(*c, 2, d.zDrive, d.drivePosition.z, d.driveLinearVelocity.z);
    btScalar twist, swingY, swingZ;
    // getEulerZYX hands its angles out in the order z, y, x, hence twist comes last. A target
    // turned 0.5 radians about x gives twist 0.5 and both swings 0.
    btQuaternion(ToBt(d.driveOrientation)).getEulerZYX(swingZ, swingY, twist);
    const bool slerp = (d.flags & kD6SlerpDrive) != 0;
    ApplyDrive(*c, 3, slerp ? d.slerpDrive : d.twistDrive, twist, d.driveAngularVelocity.x);
    ApplyDrive(*c, 4, slerp ? d.slerpDrive : d.swingDrive, swingY, d.driveAngularVelocity.y);
    ApplyDrive(*c, 5, slerp ? d.slerpDrive : d.swingDrive, swingZ, d.driveAngularVelocity.z);
    return c;
}

// A point of a side in the world, and the body's velocity there.
btVector3 WorldAnchor(const JointDesc& desc, int side)
{
    auto* actor = static_cast<BtActor*>(desc.actor[side]);
    const btVector3 anchor = ToBt(desc.localAnchor[side]);
    return actor != nullptr ? ToBt(actor->getGlobalPose()) * anchor : anchor;
}

// Velocity of the body's material point at a world position, spin included. A side that is
// missing, static or kinematic counts as still.
btVector3 VelocityAt(const JointDesc& desc, int side, const btVector3& point)
{
    auto* actor = static_cast<BtActor*>(desc.actor[side]);
    if (actor == nullptr || !actor->IsSimulated())
        return btVector3(0, 0, 0);
    return actor->body->getVelocityInLocalPoint(point - actor->body->getCenterOfMassPosition());
}
} // namespace BulletJointCpp

using namespace BulletJointCpp;

// Only copies the descriptor; no constraint exists until Build is called.
BtJoint::BtJoint(BtScene& owner, const JointDesc& description)
    : scene(&owner),
      desc(CloneJointDesc(description))
{
    userData = description.userData;
}

BtJoint::~BtJoint()
{
    Destroy();
}

// The world holds a bare pointer to the constraint, so it must be taken out before it is freed.
// The world and both bodies must still be alive; BtScene declares its joints after them, so they
// go first.
void BtJoint::Destroy()
{
    if (constraint != nullptr)
    {
        scene->world->removeConstraint(constraint.get());
        constraint.reset();
    }
}

// May be called again at any time, as the old constraint goes first. It also sets the state back
// to simulating, so callers that must keep a broken joint broken check the state beforehand.
bool BtJoint::Build()
{
    Destroy();
    // A distance joint is solved as a spring and a limit on the bodies'
    // velocities along the joint (ApplySprings); the others are Bullet's.
    if (desc->type != kJointDistance)
    {
        constraint = MakeSixDegrees(*desc);
        // Bullet keeps this address and writes to it while solving, so the joint must not move in
        // memory while its constraint exists.
        constraint->setJointFeedback(&feedback);
        constraint->enableFeedback(true);
        // The last argument turns collisions between the two linked bodies off, hence the inverted
        // flag.
        scene->world->addConstraint(constraint.get(), (desc->jointFlags & kJointCollisionEnabled) == 0);
    }
    // A sleeping body would not respond to the new joint until something else woke it.
    for (int side = 0; side < 2; ++side)
        if (auto* actor = static_cast<BtActor*>(desc->actor[side]); actor != nullptr && actor->body != nullptr)
            actor->body->activate(true);
    state = kJointSimulating;
    return true;
}

// The type is fixed for the joint's life. A rejected descriptor leaves the old one in force, and a
// broken joint stores the new one but stays broken.
bool BtJoint::loadFromDesc(const JointDesc& description)
{
    if (description.type != desc->type || !description.isValid())
    {
        scene->sdk->Report(kErrorInvalidParameter, "loadFromDesc: the joint descriptor is not valid");
        return false;
    }
    desc = CloneJointDesc(description);
    userData = description.userData;
    if (state != kJointBroken)
        Build();
    return true;
}

// The drive target is read only while the constraint is made, so a new one costs a full rebuild,
// which also wakes both bodies.
void BtJoint::setDriveOrientation(const Quat& orientation)
{
    if (desc->type != kJointD6)
        return;
    static_cast<D6JointDesc&>(*desc).driveOrientation = orientation;
    if (state == kJointSimulating)
        Build();
}

// Returns true once, at the break, and writes the impulse only then. With maxForce 1000, a force
// of 1200, a smaller torque and dt 1/60, the impulse is 1200 / 60 = 20.
bool BtJoint::CheckBreak(btScalar dt, float& impulse)
{
    if (state != kJointSimulating || constraint == nullptr)
        return false;
    // The load is read on side A unless that is the shared fixed body, then on side B.
    const bool aFixed = &constraint->getRigidBodyA() == &btTypedConstraint::getFixedBody();
    const btVector3 force = aFixed ? feedback.m_appliedForceBodyB : feedback.m_appliedForceBodyA;
    const btVector3 torque = aFixed ? feedback.m_appliedTorqueBodyB : feedback.m_appliedTorqueBodyA;
    const btScalar f = force.length();
    const btScalar t = torque.length();
    // Written with negated comparisons so that a NaN load does not count as past the limit.
    if (!(f > desc->maxForce) && !(t > desc->maxTorque))
        return false;
    impulse = float(std::max(f, t) * dt);
    state = kJointBroken;
    Destroy();
    return true;
}

void BtJoint::ApplySprings(btScalar dt)
{
    if (desc->type != kJointDistance || state != kJointSimulating || !(dt > 0))
        return;
    const auto& d = static_cast<const DistanceJointDesc&>(*desc);
    const btVector3 pa = WorldAnchor(d, 0), pb = WorldAnchor(d, 1);
    btVector3 delta = pb - pa;
    const btScalar distance = delta.length();
    // Anchors that coincide give no direction to push along.
    if (distance < btScalar(1e-6))
        return;
    const btVector3 n = delta / distance;
    // Signed error: positive when too long, negative when too short. With a maximum of 2 and a
    // distance of 2.5 it is 0.5; between the limits it stays 0 and the joint does nothing.
    btScalar excess = 0;
    if ((d.flags & kDistanceMaxEnabled) && distance > d.maxDistance)
        excess = distance - d.maxDistance;
    else if ((d.flags & kDistanceMinEnabled) && distance < d.minDistance)
        excess = distance - d.minDistance;
    if (excess == 0)
        return;
    auto* a = static_cast<BtActor*>(d.actor[0]);
    auto* b = static_cast<BtActor*>(d.actor[1]);
    // Rate at which the joint lengthens; negative while the anchors approach.
    const btScalar relative = (VelocityAt(d, 1, pb) - VelocityAt(d, 0, pa)).dot(n);
    btScalar force;
    // A negative force pulls the anchors together. Spring 100, damper 10, excess 0.5 and relative
    // speed 1 give -(50 + 10) = -60.
    if ((d.flags & kDistanceSpringEnabled) && d.spring.spring > 0)
        force = -(d.spring.spring * excess + d.spring.damper * relative);
    else
    {
        // A hard limit: take away the relative speed along the joint that
        // makes it worse, and a part of the error.
        const btScalar invA = a != nullptr && a->IsSimulated() ? a->body->getInvMass() : 0;
        const btScalar invB = b != nullptr && b->IsSimulated() ? b->body->getInvMass() : 0;
        // Neither side can move, and the division below would be by zero.
        if (invA + invB == 0)
            return;
        // The speed that would remove a fifth of the error in one step: excess 0.1 at dt 1/60
        // wants -1.2.
        const btScalar wanted = -excess * btScalar(0.2) / dt;
        // Clamped so that the limit only ever pushes towards the allowed range. With -1.2 wanted,
        // a relative speed of 0.3 gives a change of -1.5, while -2, already closing faster, gives
        // 0.
        const btScalar change =
            (excess > 0 ? std::min(btScalar(0), wanted - relative) : std::max(btScalar(0), wanted - relative));
        // Speed change to impulse to force: -1.5 with inverse masses 1 and 0.5 is an impulse of
        // -1, or a force of -60 at dt 1/60.
        force = change / (invA + invB) / dt;
    }
    if (a != nullptr && a->IsSimulated())
        a->body->applyForce(-n * force, pa - a->body->getCenterOfMassPosition());
    if (b != nullptr && b->IsSimulated())
        b->body->applyForce(n * force, pb - b->body->getCenterOfMassPosition());
    // A maxForce of kMaxFloat means unbreakable. The break is queued for fetchResults, and the
    // broken state stops later calls from queuing it twice.
    if (std::fabs(force) * dt > desc->maxForce * dt && !(desc->maxForce >= kMaxFloat))
    {
        state = kJointBroken;
        scene->pendingBreaks.push_back({this, float(std::fabs(force) * dt)});
    }
}
} // namespace PhysicsKit::Bullet
