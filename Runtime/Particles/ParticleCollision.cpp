/*
 * Finds a contact plane for particles from a given index on and bounces them off it within the
 * same step. Planes come either from up to six transforms or from rays against the scene, where a
 * ray budget and a voxel cache spread the cost over several steps. PreparePlanes has to fill the
 * scratch list before Update runs in plane mode, and FreePlanes releases it afterwards. Update
 * also fires sub-emitters, takes lifetime, kills particles and records events. Those events are
 * sorted by the object hit, which SendCollisionMessages relies on to notify each object once.
 */
#include "Runtime/Particles/ParticleCollision.h"

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/IPhysics.h"
#include "Runtime/Particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ParticleCollisionCpp
{
// Marks a record without a plane. It is compared for exact equality, so it must be assigned as is
// and never computed.
constexpr float kNoPlane = std::numeric_limits<float>::max();

// The state's worldToLocal holds the rotation only; points need the whole
// inverse, or a local system away from the origin would miss its planes.
Matrix4x4f FullWorldToLocal(const ParticleSystemState& state)
{
    Matrix4x4f toLocal = state.worldToLocal;
    toLocal.SetPosition(-state.worldToLocal.MultiplyVector3(state.localToWorld.GetPosition()));
    return toLocal;
}

// Folds the cell coordinates in one after another, so their order matters. Distinct cells can
// still share a hash, and the cache compares nothing but the key.
uint64_t MixCell(int64_t x, int64_t y, int64_t z)
{
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (const int64_t c : {x, y, z})
    {
        h ^= uint64_t(c) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    return h;
}

// 0/1 for the x axis (0 when positive), 2/3 for y, 4/5 for z.
uint64_t DirectionCode(const Vector3f& d)
{
    const float ax = std::abs(d.x), ay = std::abs(d.y), az = std::abs(d.z);
    if (ax >= ay && ax >= az)
        return d.x >= 0.0f ? 0 : 1;
    if (ay >= az)
        return d.y >= 0.0f ? 2 : 3;
    return d.z >= 0.0f ? 4 : 5;
}

// exact tells a plane hit by the particle's own ray over this step from one that still has to be
// checked against the movement. The id is 0 in plane mode, which later keeps such contacts out of
// the events.
ParticleCollisionRecord NoPlane(uint8_t exact, int32_t id)
{
    ParticleCollisionRecord record;
    record.distance = kNoPlane;
    record.exact = exact;
    record.colliderInstanceID = record.hitObjectInstanceID = id;
    return record;
}

// Where the particle was at the start of the step.
Vector3f StepStart(const ParticleStorage& store, size_t i, float step)
{
    // Assumes the position has already been advanced by both velocities over this step.
    return store.position[i] - (store.velocity[i] + store.animatedVelocity[i]) * step;
}
} // namespace ParticleCollisionCpp

uint64_t ParticleCollisionCache::Key(const Vector3f& start, const Vector3f& direction, float voxelSize)
{
    // floor, unlike truncation, keeps the cells on either side of zero apart. With voxel size 0.5
    // the start (1.2, 3.9, -0.3) falls in cell 2, 1, -1, as cells are four times as tall in y.
    const auto cell = [](float v, float size) { return int64_t(std::floor(v / size)); };
    const uint64_t h = ParticleCollisionCpp::MixCell(cell(start.x, voxelSize), cell(start.y, 4.0f * voxelSize),
                                                     cell(start.z, voxelSize));
    return h ^ ParticleCollisionCpp::DirectionCode(direction);
}

// Returns null when nothing is stored under the key. The result points into the cache, so the
// caller copies it before changing it.
const ParticleCollisionRecord* ParticleCollisionCache::Find(uint64_t key) const
{
    const auto found = entries.find(key);
    return found == entries.end() ? nullptr : &found->second;
}

// i must lie in 0 to kMaxPlanes - 1. The table is local, but the reference returned is to the
// module's own member.
const PPtr<Transform>& ParticleCollisionModule::Plane(int i) const
{
    const PPtr<Transform>* planes[kMaxPlanes] = {&plane0, &plane1, &plane2, &plane3, &plane4, &plane5};
    return *planes[i];
}

// Turns each assigned transform into a plane through its position with its up axis as normal, in
// the space the particles are simulated in. Unassigned slots are skipped, so the list may hold
// fewer than six planes.
void ParticleCollisionModule::PreparePlanes(ParticleSystem& system) const
{
    ParticleSystemState& state = system.state;
    state.collisionScratch.clear();
    const bool local = system.settings.simulateInLocalSpace != 0;
    const Matrix4x4f toLocal = ParticleCollisionCpp::FullWorldToLocal(state);
    for (int i = 0; i < kMaxPlanes; ++i)
    {
        const Transform* transform = Plane(i).Resolve();
        if (transform == nullptr)
            continue;
        Vector3f n = RotateVectorByQuat(transform->GetRotation(), Vector3f::yAxis);
        Vector3f p = transform->GetPosition();
        if (local)
        {
            n = toLocal.MultiplyVector3(n);
            p = toLocal.MultiplyPoint3(p);
        }
        float inverseLength = 0.0f;
        ParticleCollisionPlane plane;
        plane.normal = NormalizeRobust(n, inverseLength);
        // n is not yet normalised here, so the inverse length scales the product to match the unit
        // normal. For a floor at y = 2 the distance is -2, and a particle at y = 2.5 then measures
        // 0.5.
        plane.distance = -Dot(n, p) * inverseLength;
        state.collisionScratch.push_back(plane);
    }
}

void ParticleCollisionModule::FreePlanes(ParticleSystem& system)
{
    system.state.collisionScratch.free();
}

// Works in two passes: first a record per particle from first on, then the response for the
// records that hold a plane. Records run parallel to the store's indices throughout.
void ParticleCollisionModule::Update(ParticleSystem& system, ParticleStorage& store, size_t first, float step)
{
    using namespace ParticleCollisionCpp;
    ParticleSystemState& state = system.state;
    const size_t count = store.Count();
    if (first >= count)
        return;
    store.SetUsesCollisionEvents(sendCollisionMessages != 0);
    // Resumes where the last ray window ended, or from first once that index has passed the end.
    const size_t start = state.collisionNextIndex < count ? std::max(size_t(state.collisionNextIndex), first) : first;
    const bool local = system.settings.simulateInLocalSpace != 0;

    DynamicArray<ParticleCollisionRecord>& records = state.collisionRecords;
    records.resize(count);
    size_t planesFound = 0, raysCast = 0, lookedUp = 0;
    if (type == kPlanes)
    {
        for (size_t i = first; i < count; ++i)
        {
            records[i] = NoPlane(0, 0);
            // The first plane within the radius wins, so in a corner the slot order decides which
            // one acts in this step.
            for (const ParticleCollisionPlane& plane : state.collisionScratch)
                if (Dot(plane.normal, store.position[i]) + plane.distance <= particleRadius)
                {
                    records[i].normal = plane.normal;
                    records[i].distance = plane.distance;
                    ++planesFound;
                    break;
                }
        }
    }
    else if (IRaycast* raycast = GetIRaycast())
    {
        // With quality above 0 only a window of particles casts rays and the others consult the
        // cache. Otherwise all from first on cast one. For 100 particles, start 40 and budget 30,
        // rays go to 40..69.
        const bool cached = quality > 0;
        const size_t windowBegin = cached ? start : first;
        const size_t windowEnd =
            cached ? size_t(std::min<uint64_t>(count, uint64_t(start) + state.collisionBudget)) : count;
        const Matrix4x4f toLocal = FullWorldToLocal(state);
        DynamicArray<RaycastSegment> rays;
        rays.reserve(windowEnd > windowBegin ? windowEnd - windowBegin : 0);
        for (size_t i = windowBegin; i < windowEnd; ++i)
        {
            // The cached ray is stretched to four voxels along the movement, so it can find a
            // plane ahead of the particle that later steps and neighbours can reuse. An uncached
            // ray covers just this step.
            Vector3f s = StepStart(store, i, step), e = store.position[i];
            if (cached)
                e = s + (4.0f * voxelSize) * NormalizeSafe(e - s);
            records[i] = NoPlane(cached ? 0 : 1, -1);
            if (local)
            {
                s = state.localToWorld.MultiplyPoint3(s);
                e = state.localToWorld.MultiplyPoint3(e);
            }
            rays.push_back(RaycastSegment{uint32_t(i), s, e});
        }
        raysCast = rays.size();
        if (!rays.empty())
        {
            DynamicArray<BatchedRaycastResult> hits;
            hits.resize(rays.size());
            const int hitCount =
                raycast->BatchRaycast(rays.data(), int(rays.size()), hits.data(), collidesWith, cached);
            for (int h = 0; h < hitCount; ++h)
            {
                const BatchedRaycastResult& hit = hits[size_t(h)];
                // The index refers to the ray list; userData leads from there back to the
                // particle.
                if (hit.segmentIndex < 0 || size_t(hit.segmentIndex) >= rays.size())
                    continue;
                const RaycastSegment& ray = rays[size_t(hit.segmentIndex)];
                Vector3f point = hit.hit.point, normal = hit.hit.normal;
                if (local)
                {
                    point = toLocal.MultiplyPoint3(point);
                    normal = toLocal.MultiplyVector3(normal);
                }
                ParticleCollisionRecord& record = records[ray.userData];
                record.normal = normal;
                record.distance = -Dot(normal, point);
                record.colliderInstanceID = hit.hit.colliderInstanceID;
                record.hitObjectInstanceID = hit.hit.rigidbodyOrColliderInstanceID;
                ++planesFound;
                // The key is made from the ray's world-space points, as in the lookup below, while
                // the stored plane is in simulation space. Misses store nothing.
                if (cached)
                    cache.Store(ParticleCollisionCache::Key(ray.start, ray.end - ray.start, voxelSize), record);
            }
        }
        if (cached)
            for (size_t i = first; i < count; ++i)
            {
                if (i >= windowBegin && i < windowEnd)
                    continue;
                records[i] = NoPlane(0, -1);
                Vector3f s = StepStart(store, i, step), e = store.position[i];
                if (local)
                {
                    s = state.localToWorld.MultiplyPoint3(s);
                    e = state.localToWorld.MultiplyPoint3(e);
                }
                ++lookedUp;
                if (const ParticleCollisionRecord* found = cache.Find(ParticleCollisionCache::Key(s, e - s, voxelSize)))
                {
                    records[i] = *found;
                    // The plane came from another ray, so the response must check that this
                    // particle really crosses it.
                    records[i].exact = 0;
                    ++planesFound;
                }
            }
    }
    // Must be computed before the budget shrinks. Start 90 and budget 30 with 100 particles give
    // 120, which is past the end and makes the next step begin at first again.
    state.collisionNextIndex = state.collisionBudget + start;
    // Uncached steps can cast more rays than the budget holds, hence the floor at 0.
    state.collisionBudget = state.collisionBudget > raysCast ? state.collisionBudget - raysCast : 0;
    // Also the way out without a raycast interface, when the records were never filled in for this
    // step.
    if (raysCast == 0 && lookedUp == 0 && planesFound == 0)
        return;

    const float keep = 1.0f - dampen, loss = 1.0f - bounce;
    const Matrix4x4f& toWorld = state.localToWorld;
    for (size_t i = first; i < store.Count();)
    {
        // A copy, because the kill below overwrites records[i].
        const ParticleCollisionRecord record = records[i];
        if (record.distance == kNoPlane)
        {
            ++i;
            continue;
        }
        const Vector3f p = store.position[i];
        const Vector3f v = store.velocity[i] + store.animatedVelocity[i];
        const Vector3f& n = record.normal;
        Vector3f c;
        if (type == kWorld)
        {
            const Vector3f E = v * step;
            const float h = Dot(n, E);
            // The share of the step at which the plane is reached. Falling from y = 1 to y = -1
            // onto a floor at 0 gives h = -2 and f = 0.5. An inexact plane counts only if
            // approached from its front and reached within this step.
            const float f = -(record.distance + Dot(n, p - E)) / h;
            // A grazing exact hit (h = 0) has no contact point to bounce from.
            if ((h >= 0.0f && !record.exact) || h == 0.0f || (!record.exact && !(f >= 0.0f && f <= 1.0f)))
            {
                ++i;
                continue;
            }
            // The small offset along the normal lifts the contact just off the surface.
            c = p - E + E * f + n * 1e-5f;
        }
        else
        {
            const float dist = Dot(n, p) + record.distance;
            const float h = Dot(n, v);
            if (dist > particleRadius || h == 0.0f)
            {
                ++i;
                continue;
            }
            // Moves along the velocity to where the particle's sphere just touches the plane. With
            // radius 0.5, distance 0.1 and h = -2 that is 0.2 seconds back.
            c = p + v * (-(dist - particleRadius) / h);
        }
        const Vector3f w = p - c;
        // The movement left after the contact is mirrored and treated like the velocity below.
        // Damping scales it all, and bounce then scales the normal part alone. With dampen 0.2 and
        // bounce 0.5, velocity (3, -4, 0) on a floor becomes (2.4, 1.6, 0).
        const Vector3f wr = keep * (w - 2.0f * Dot(w, n) * n);
        store.position[i] = c + wr - loss * Dot(n, wr) * n;
        const Vector3f vr = keep * (v - 2.0f * Dot(v, n) * n);
        // The animated part is stored separately and added again on use, so it is taken out here
        // to make the sum equal the bounced velocity.
        store.velocity[i] = vr - loss * Dot(n, vr) * n - store.animatedVelocity[i];
        // Runs before the lifetime loss and the kill, while slot i still holds the particle that
        // bounced.
        for (size_t s = 0; s < state.collisionSnapshots.size(); ++s)
        {
            ParticleEmissionState emission;
            system.CreateSubEmitterEvent(emission, state.collisionSnapshots[s], store, kSubEmitterCollision, int32_t(s),
                                         i, 0.0f, 1e-4f, 1.0f);
        }
        // A share of the start lifetime, not of what is left: a loss of 0.1 on 5 seconds costs 0.5
        // seconds per bounce.
        store.lifetime[i] -= lifetimeLoss * store.startLifetime[i];
        // Events are in world space and carry the velocity from before the bounce.
        if (store.usesCollisionEvents && record.colliderInstanceID != 0)
        {
            const bool toWorldSpace = local;
            store.collisionEvents.Add(ParticleCollisionEvent::Construct(
                toWorldSpace ? toWorld.MultiplyPoint3(c) : c, toWorldSpace ? toWorld.MultiplyVector3(n) : n,
                toWorldSpace ? toWorld.MultiplyVector3(v) : v, record.colliderInstanceID, record.hitObjectInstanceID));
        }
        const Vector3f after = store.velocity[i] + store.animatedVelocity[i];
        if (store.lifetime[i] < 0.0f || SqrMagnitude(after) < minKillSpeed * minKillSpeed)
        {
            // Copied before the kill lowers the count. This relies on KillParticle moving the last
            // particle into slot i, and i stays put so that particle is handled next.
            records[i] = records[store.Count() - 1];
            system.KillParticle(store, i);
            continue;
        }
        ++i;
    }
    if (store.usesCollisionEvents)
        store.collisionEvents.SortCurrent();
}

// Brings events for the same object together. The order among them is unspecified, as std::sort is
// not stable.
void CollisionEventBuffer::SortCurrent()
{
    DynamicArray<ParticleCollisionEvent>& list = events[current];
    std::sort(list.begin(), list.end(),
              [](const ParticleCollisionEvent& a, const ParticleCollisionEvent& b)
              { return a.hitObjectInstanceID < b.hitObjectInstanceID; });
}

// Switches to the other list and empties it for new events; the list just filled keeps its content
// until the following flip.
void CollisionEventBuffer::Flip()
{
    current = (current + 1) % 2;
    events[current].free();
}

void CollisionEventBuffer::Clear()
{
    events[0].free();
    events[1].free();
}

void ParticleSystem::SendCollisionMessages()
{
    // A receiver may destroy this system or the objects hit, so the hits are
    // copied and everything is looked up again by instance id.
    const DynamicArray<ParticleCollisionEvent> recorded = particles.collisionEvents.Recorded();
    // Taken up front, since the receivers may destroy this system; from the first message on, only
    // locals are used.
    const int selfID = GetInstanceID();
    int32_t last = -1;
    for (const ParticleCollisionEvent& event : recorded)
    {
        const int32_t id = event.hitObjectInstanceID;
        // Comparing with the previous id is enough because the events are sorted: ids 7, 7, 9 lead
        // to two rounds of messages.
        if (id == last)
            continue;
        Component* hit = dynamic_pptr_cast<Component>(FindObjectByInstanceID(id));
        GameObject* hitObject = hit != nullptr ? hit->GetGameObjectPtr() : nullptr;
        if (hitObject == nullptr)
            continue;
        last = id;
        Component* self = dynamic_pptr_cast<Component>(FindObjectByInstanceID(selfID));
        GameObject* selfObject = self != nullptr ? self->GetGameObjectPtr() : nullptr;
        if (selfObject == nullptr)
            return;
        const int hitObjectID = hitObject->GetInstanceID();
        MessageArgument naming = MessageArgument::Pointer(ClassID(GameObject), hitObject);
        selfObject->SendMessageToComponents(kOnParticleCollision, naming);
        // The first message may have destroyed either object, so both pointers are fetched again
        // before the second. If the system itself is gone, the next new hit ends the loop above.
        hitObject = dynamic_pptr_cast<GameObject>(FindObjectByInstanceID(hitObjectID));
        self = dynamic_pptr_cast<Component>(FindObjectByInstanceID(selfID));
        selfObject = self != nullptr ? self->GetGameObjectPtr() : nullptr;
        if (hitObject == nullptr || selfObject == nullptr)
            continue;
        MessageArgument namingSelf = MessageArgument::Pointer(ClassID(GameObject), selfObject);
        hitObject->SendMessageToComponents(kOnParticleCollision, namingSelf);
    }
}
