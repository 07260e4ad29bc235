#include <algorithm>
#include <cmath>

#include "Host/PhysicsKit/Bullet/BulletKit.h"

namespace PhysicsKit::Bullet
{
namespace BulletWheelCpp
{
// The nearest solid shape under a wheel, of another actor and of a layer the
// wheel's layer collides with.
bool CastSuspension(BtScene& scene, const BtShape& wheel, const btVector3& from, const btVector3& down, btScalar length,
                    RaycastHit& hit)
{
    std::vector<BtShape*> shapes;
    scene.CollectQueryShapes(from, from + down * length, kAllShapes, 0xFFFFFFFFu, shapes, true);
    bool found = false;
    for (BtShape* shape : shapes)
    {
        if (shape->actor == wheel.actor || !scene.ShapesMayCollide(wheel, *shape))
            continue;
        RaycastHit candidate;
        if (shape->Raycast(from, down, length, candidate) && (!found || candidate.distance < hit.distance))
        {
            hit = candidate;
            found = true;
        }
    }
    return found;
}
} // namespace BulletWheelCpp

btScalar TireForce(const TireFunctionDesc& curve, btScalar slip)
{
    const btScalar s = std::fabs(slip);
    btScalar value;
    if (curve.extremumSlip <= 0)
        value = curve.asymptoteValue;
    else if (s < curve.extremumSlip)
    {
        // Rises from 0 to the extremum, level there.
        const btScalar t = s / curve.extremumSlip;
        value = curve.extremumValue * (btScalar(3) * t - t * t * t) * btScalar(0.5);
    }
    else if (s < curve.asymptoteSlip)
    {
        const btScalar t = (s - curve.extremumSlip) / (curve.asymptoteSlip - curve.extremumSlip);
        const btScalar smooth = t * t * (btScalar(3) - btScalar(2) * t);
        value = curve.extremumValue + (curve.asymptoteValue - curve.extremumValue) * smooth;
    }
    else
        value = curve.asymptoteValue;
    return std::copysign(value * curve.stiffnessFactor, slip);
}

void BtScene::StepWheels(btScalar dt)
{
    if (!(dt > 0) || wheelShapes == 0)
        return;
    for (const auto& actor : actors)
    {
        if (!actor->IsSimulated())
            continue;
        // The wheels of one body share its mass in the slip limits below.
        const auto wheels = std::count_if(actor->shapes.begin(), actor->shapes.end(),
                                          [](const auto& shape) { return shape->IsWheel(); });
        // Most bodies have none: spare them the frame.
        if (wheels == 0)
            continue;
        btRigidBody& body = *actor->body;
        const btTransform frame = ToBt(actor->getGlobalPose());
        for (const auto& shape : actor->shapes)
        {
            if (!shape->IsWheel())
                continue;
            const ShapeDesc& w = shape->desc;
            WheelState& state = shape->wheel;
            const btTransform pose = frame * ToBt(w.localPose);
            const btVector3 up = pose.getBasis().getColumn(1).normalized();
            const btVector3 down = -up;
            const btVector3 origin = pose.getOrigin();
            const btScalar reach = w.radius + w.suspensionTravel;
            RaycastHit hit;
            const btScalar previous = state.compression;
            state.contact = BulletWheelCpp::CastSuspension(*this, *shape, origin, down, reach, hit);
            const btScalar invMass = w.inverseWheelMass > 0 ? w.inverseWheelMass : btScalar(1);
            if (!state.contact)
            {
                state.compression = 0;
                state.axleSpeed += w.motorTorque * invMass * dt;
                state.rotation += state.axleSpeed * dt;
                continue;
            }
            body.activate(true);
            state.compression = std::clamp(reach - btScalar(hit.distance), btScalar(0), w.suspensionTravel);
            const btVector3 contact = ToBt(hit.worldImpact);
            const btVector3 normal = ToBt(hit.worldNormal);
            const btVector3 arm = contact - body.getCenterOfMassPosition();

            // Suspension: a spring about its target and a damper on the compression speed.
            const btScalar target = w.suspension.targetValue * w.suspensionTravel;
            const btScalar speed = (state.compression - previous) / dt;
            const btScalar load =
                std::max(btScalar(0), w.suspension.spring * (state.compression - target) + w.suspension.damper * speed);
            body.applyForce(up * load, arm);

            // Tire forces in the contact plane: along the wheel's rolling direction and across it.
            const btQuaternion steer(up, w.steerAngle);
            btVector3 forward = quatRotate(steer, pose.getBasis().getColumn(2));
            forward = (forward - normal * normal.dot(forward));
            if (forward.length2() < btScalar(1e-12))
                continue;
            forward.normalize();
            const btVector3 side = normal.cross(forward).normalized();
            btVector3 velocity = body.getVelocityInLocalPoint(arm);
            auto* ground = static_cast<BtActor*>(&hit.shape->getActor());
            if (ground->IsSimulated())
                velocity -= ground->body->getVelocityInLocalPoint(contact - ground->body->getCenterOfMassPosition());
            const btScalar longitudinal = velocity.dot(forward);
            const btScalar lateral = velocity.dot(side);
            // The slips as velocities (the wheel flags of the colliders ask for that).
            const btScalar longSlip = state.axleSpeed * w.radius - longitudinal;
            const btScalar latSlip = -lateral;
            btScalar longForce = TireForce(w.longitudalTireForceFunction, longSlip);
            btScalar latForce = TireForce(w.lateralTireForceFunction, latSlip);
            // No force of one step may more than undo the slip that causes it
            // (each wheel for its share of the body).
            // The body's mass as felt at the contact along a direction: the
            // turn a push off the centre gives counts too.
            const auto feltMass = [&](const btVector3& direction)
            {
                const btVector3 turn = body.getInvInertiaTensorWorld() * arm.cross(direction);
                const btScalar inverse = body.getInvMass() + direction.dot(turn.cross(arm));
                return inverse > 0 ? btScalar(1) / (inverse * btScalar(wheels)) : btScalar(0);
            };
            const btScalar longLimit = feltMass(forward) * std::fabs(longSlip) / dt;
            const btScalar latLimit = feltMass(side) * std::fabs(latSlip) / dt;
            longForce = std::clamp(longForce, -longLimit, longLimit);
            latForce = std::clamp(latForce, -latLimit, latLimit);
            body.applyForce(forward * longForce + side * latForce, arm);

            // The wheel's own spin: motor, road and brake. The road's pull on a
            // light wheel may at most take its slip away in one step: more
            // overshoots, and the spin and the tire force swing ever wider.
            btScalar road = -longForce * w.radius * invMass * dt;
            if (w.radius > 0)
            {
                const btScalar limit = std::fabs(longSlip) / w.radius;
                road = std::clamp(road, -limit, limit);
            }
            state.axleSpeed += w.motorTorque * invMass * dt + road;
            const btScalar brake = w.brakeTorque * invMass * dt;
            state.axleSpeed = std::fabs(state.axleSpeed) <= brake
                                  ? btScalar(0)
                                  : state.axleSpeed - std::copysign(brake, state.axleSpeed);
            state.rotation += state.axleSpeed * dt;
        }
    }
}
} // namespace PhysicsKit::Bullet
