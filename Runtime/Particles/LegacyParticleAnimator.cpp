/*
 * Moves legacy particles after emission: the animator ages, colours, turns and moves them, then
 * the collider bounces them off what a raycast hits. Both work in place on the emitter's array and
 * share its context, whose box the animator empties and refills and the collider only widens. The
 * collider relies on the animator having already moved each particle, since it casts back along
 * the step just made. Either may remove particles, which changes the order of the array.
 */
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/DelayedCall/DelayedDestruction.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/IPhysics.h"
#include "Runtime/Particles/LegacyParticles.h"
#include "Runtime/Particles/ParticleCollisionEvents.h"
#include "Runtime/Particles/ParticleRandom.h"

#include <algorithm>
#include <cmath>
#include <limits>

IMPLEMENT_CLASS(ParticleAnimator)
IMPLEMENT_OBJECT_SERIALIZE(ParticleAnimator)
IMPLEMENT_CLASS(WorldParticleCollider)
IMPLEMENT_OBJECT_SERIALIZE(WorldParticleCollider)

namespace LegacyParticleAnimatorCpp
{
// An inverted box, so that the first point given to Grow becomes both corners; if none follows,
// low stays above high, which marks the box as empty.
void EmptyBounds(LegacyParticleContext& context)
{
    const float inf = std::numeric_limits<float>::infinity();
    context.boundsMin = Vector3f(inf, inf, inf);
    context.boundsMax = Vector3f(-inf, -inf, -inf);
}

void Grow(LegacyParticleContext& context, const Vector3f& point)
{
    context.boundsMin = Min(context.boundsMin, point);
    context.boundsMax = Max(context.boundsMax, point);
}

// a + (b − a) × w / 256 per channel, rounding down.
ColorRGBA32 Blend(const ColorRGBA32& a, const ColorRGBA32& b, int w)
{
    // The weight tops out at 255, so the far colour is approached but not quite reached: from 0 to
    // 255 with w = 255 gives 65025 >> 8 = 254.
    const auto channel = [w](uint8_t x, uint8_t y) { return uint8_t(int(x) + (((int(y) - int(x)) * w) >> 8)); };
    return ColorRGBA32(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a));
}

// Constant time, but the last particle takes slot i, so a loop must look at the same index again
// before moving on.
void RemoveParticle(DynamicArray<LegacyParticle>& particles, size_t i)
{
    particles[i] = particles.back();
    particles.pop_back();
}
} // namespace LegacyParticleAnimatorCpp

ParticleAnimator::ParticleAnimator(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode)
{
    for (int i = 0; i < 5; ++i)
        colorAnimation[i] = ColorRGBA32(255, 255, 255, 255);
}

XorShiftRandom& ParticleAnimator::ForceRandom()
{
    static XorShiftRandom random(2u);
    return random;
}

bool ParticleAnimator::IsAutoDestructDue(const LegacyParticleContext& context) const
{
    // Once particles have been seen, an empty array is enough; before that, the emitter must have
    // emitted and then been switched off.
    return autodestruct != kAutoDestructOff && IsPlayMode() &&
           (autodestruct == kAutoDestructParticlesSeen || (context.hasEmitted && !context.emit));
}

void ParticleAnimator::Update(DynamicArray<LegacyParticle>& particles, LegacyParticleContext& context, float deltaTime)
{
    if (particles.empty())
    {
        if (IsAutoDestructDue(context))
            ScheduleDestroyAfterDelay(GetGameObjectPtr(), -100.0f);
        return;
    }
    // Reached only with live particles, so an armed animator waits for its first ones before an
    // empty array counts as the end.
    if (autodestruct == kAutoDestructArmed)
        autodestruct = kAutoDestructParticlesSeen;
    // Leaving before EmptyBounds keeps the box of the last simulated frame for the renderer.
    if (simulationPaused)
        return;
    LegacyParticleAnimatorCpp::EmptyBounds(context);
    Animate(particles, context, deltaTime);
    // An upper limit for any particle's size: growth compounds over the longest life, while
    // shrinking particles are largest at birth.
    context.maxGrownSize =
        sizeGrow >= 0.0f ? context.maxStartSize * std::pow(1.0f + sizeGrow, context.maxEnergy) : context.maxStartSize;
}

void ParticleAnimator::Animate(DynamicArray<LegacyParticle>& particles, LegacyParticleContext& context, float deltaTime)
{
    using namespace LegacyParticleAnimatorCpp;
    const Transform& transform = GetTransform();
    // The world and local axes are summed in the space the particles are stored in, so the loop
    // needs no further conversion.
    const Vector3f axis = context.useWorldSpace
                              ? worldRotationAxis + transform.TransformDirection(localRotationAxis)
                              : transform.InverseTransformDirection(worldRotationAxis) + localRotationAxis;
    const Vector3f turn = axis * deltaTime;
    // Raising to the power of the time step makes the loss independent of frame rate: damping 0.25
    // keeps 0.5 over half a second, and two such steps keep 0.25.
    const float keep = std::pow(damping, deltaTime);
    const float grow = std::pow(1.0f + sizeGrow, deltaTime);
    // Birth is the last entry, so that the energy left picks it at first.
    const ColorRGBA32 table[5] = {colorAnimation[4], colorAnimation[3], colorAnimation[2], colorAnimation[1],
                                  colorAnimation[0]};
    XorShiftRandom& random = ForceRandom();
    for (size_t i = 0; i < particles.size();)
    {
        LegacyParticle& p = particles[i];
        p.energy -= deltaTime;
        if (p.energy <= 0.0f)
        {
            RemoveParticle(particles, i);
            continue;
        }
        if (doesAnimateColor)
        {
            // Energy left picks the pair: half of it gives k = 2, so j = 2 and w = 0, the middle
            // colour. Full energy would give 4, and the cap holds j at 3 so that j + 1 stays
            // inside the table.
            const float k = std::min(p.energy * 4.0f / p.startEnergy, 3.99999f);
            const int j = int(k);
            const int w = int((k - float(j)) * 255.0f + 0.5f);
            p.color = Blend(table[j], table[j + 1], w);
        }
        const float u1 = random.Next01(), u2 = random.Next01(), u3 = random.Next01();
        const Vector3f jitter(rndForce.x * deltaTime * (1.0f - 2.0f * u1), rndForce.y * deltaTime * (1.0f - 2.0f * u2),
                              rndForce.z * deltaTime * (1.0f - 2.0f * u3));
        const Vector3f v = p.velocity * keep + force * deltaTime + jitter;
        // A first-order turn: the cross product adds a step at right angles to v, which is close
        // to a rotation for small angles and slightly lengthens v for larger ones.
        const Vector3f turned = v + Cross(turn, v);
        p.position += turned * deltaTime;
        p.velocity = turned;
        p.size *= grow;
        Grow(context, p.position);
        p.rotation += p.angularVelocity * deltaTime;
        ++i;
    }
}

WorldParticleCollider::WorldParticleCollider(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode)
{
}

void WorldParticleCollider::Update(DynamicArray<LegacyParticle>& particles, LegacyParticleContext& context,
                                   float deltaTime)
{
    using namespace LegacyParticleAnimatorCpp;
    IRaycast* raycast = GetIRaycast();
    if (raycast == nullptr)
        return;
    const Transform& transform = GetTransform();
    const Matrix4x4f toWorld = transform.GetLocalToWorldMatrixNoScale();
    // Inverts a matrix of rotation and translation only: the transpose undoes the rotation, and
    // the new translation is the old one turned back and negated. The position is cleared first so
    // that the transpose does not carry it into the bottom row.
    Matrix4x4f toLocal = toWorld;
    toLocal.SetPosition(Vector3f::zero);
    toLocal.Transpose();
    toLocal.SetPosition(-toLocal.MultiplyVector3(toWorld.GetPosition()));
    const bool local = !context.useWorldSpace;
    // Held as an id, because a collision message can destroy the object while the loop still runs.
    const int emitterObjectID = GetGameObjectInstanceID();
    ParticleMessageDestroyDeferral deferral;
    for (size_t i = 0; i < particles.size();)
    {
        LegacyParticle& p = particles[i];
        Vector3f position = p.position, velocity = p.velocity;
        if (local)
        {
            position = toWorld.MultiplyPoint3(position);
            velocity = toWorld.MultiplyVector3(velocity);
        }
        const Vector3f d = velocity * deltaTime;
        const float length = Magnitude(d);
        RaycastHitRecord hit;
        // The ray starts where the particle stood before this step and reaches half its size past
        // where it is now. Near-zero steps are skipped first, as dividing by their length would
        // give no usable direction.
        if (length < 1e-5f ||
            !raycast->Raycast(Ray{position - d, d / length}, collidesWith, hit, p.size * 0.5f + length))
        {
            ++i;
            continue;
        }
        const Vector3f b = bounceFactor * velocity;
        // Mirrors the scaled velocity at the surface: (3, -4, 0) with a bounce factor of 0.5
        // becomes (1.5, -2, 0), and a normal of (0, 1, 0) turns it into (1.5, 2, 0).
        velocity = b - 2.0f * Dot(b, hit.normal) * hit.normal;
        // Slightly more than half the size, so the particle rests just clear of the surface it
        // hit.
        position = hit.point + hit.normal * (p.size * 0.51f);
        // Written back before any message goes out, so receivers find the particle already
        // bounced.
        p.position = local ? toLocal.MultiplyPoint3(position) : position;
        p.velocity = local ? toLocal.MultiplyVector3(velocity) : velocity;
        if (sendCollisionMessage)
        {
            // Receivers may destroy either object: both are looked up again.
            const auto objectOf = [](int id) -> GameObject*
            {
                const Component* component = dynamic_pptr_cast<Component>(FindObjectByInstanceID(id));
                return component != nullptr ? component->GetGameObjectPtr() : nullptr;
            };
            const int hitObjectID = [&]
            {
                GameObject* go = objectOf(hit.colliderInstanceID);
                return go != nullptr ? go->GetInstanceID() : 0;
            }();
            GameObject* emitterObject = dynamic_pptr_cast<GameObject>(FindObjectByInstanceID(emitterObjectID));
            GameObject* hitObject = dynamic_pptr_cast<GameObject>(FindObjectByInstanceID(hitObjectID));
            if (emitterObject != nullptr && hitObject != nullptr)
            {
                MessageArgument naming = MessageArgument::Pointer(ClassID(GameObject), hitObject);
                emitterObject->SendMessageToComponents(kOnParticleCollision, naming);
                emitterObject = dynamic_pptr_cast<GameObject>(FindObjectByInstanceID(emitterObjectID));
                hitObject = dynamic_pptr_cast<GameObject>(FindObjectByInstanceID(hitObjectID));
                if (emitterObject != nullptr && hitObject != nullptr)
                {
                    MessageArgument namingEmitter = MessageArgument::Pointer(ClassID(GameObject), emitterObject);
                    hitObject->SendMessageToComponents(kOnParticleCollision, namingEmitter);
                }
            }
        }
        // Fetched again by index, since a receiver that makes the array grow could have moved its
        // storage and left p dangling.
        LegacyParticle& after = particles[i];
        after.energy -= collisionEnergyLoss;
        // The speed test uses the world-space velocity after the bounce, in local simulation too.
        if (after.energy <= 0.0f || SqrMagnitude(velocity) < minKillVelocity * minKillVelocity)
        {
            RemoveParticle(particles, i);
            continue;
        }
        Grow(context, after.position);
        ++i;
    }
}
