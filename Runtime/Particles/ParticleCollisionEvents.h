#pragma once

// The hits a system's particles made on colliders, kept for the collision
// messages: one array collects the running frame's hits while the other
// holds the hits of the frame before, which the messages read.

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

struct ParticleCollisionEvent
{
    Vector3f intersection = Vector3f::zero;
    Vector3f normal = Vector3f::zero;
    Vector3f velocity = Vector3f::zero;
    int32_t colliderInstanceID = 0;
    // The rigid body the collider is attached to, else the collider.
    int32_t hitObjectInstanceID = 0;

    static ParticleCollisionEvent Construct(const Vector3f& intersection, const Vector3f& normal,
                                            const Vector3f& velocity, int32_t colliderID, int32_t hitObjectID)
    {
        ParticleCollisionEvent event;
        event.intersection = intersection;
        event.normal = normal;
        event.velocity = velocity;
        event.colliderInstanceID = colliderID;
        event.hitObjectInstanceID = hitObjectID;
        return event;
    }
};

struct CollisionEventBuffer
{
    DynamicArray<ParticleCollisionEvent> events[2];
    int32_t current = 0;

    // Only from the owning system's job.
    void Add(const ParticleCollisionEvent& event) { events[current].push_back(event); }
    // By ascending hit object, so that hits on one object sit together.
    void SortCurrent();
    // The collecting array becomes the one read; the other is emptied and freed.
    void Flip();
    void Clear();
    const DynamicArray<ParticleCollisionEvent>& Current() const { return events[current]; }
    // The hits of the frame before the last flip.
    const DynamicArray<ParticleCollisionEvent>& Recorded() const { return events[current ^ 1]; }
};

// While collision messages are delivered, receivers' destroys wait for the
// frame's deferred destruction, so the sender's arrays stay valid.
class ParticleMessageDestroyDeferral
{
public:
    ParticleMessageDestroyDeferral()
        : m_Previous(GetDisallowImmediateDestroy())
    {
        SetDisallowImmediateDestroy(1);
    }
    ~ParticleMessageDestroyDeferral() { SetDisallowImmediateDestroy(m_Previous); }
    ParticleMessageDestroyDeferral(const ParticleMessageDestroyDeferral&) = delete;
    ParticleMessageDestroyDeferral& operator=(const ParticleMessageDestroyDeferral&) = delete;

private:
    int m_Previous;
};
