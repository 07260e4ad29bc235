/*
 * Checks particle collisions against plane transforms and against a fake raycast that the fixture
 * registers as the IRaycast module. Most tests place particles where a step has left them, run one
 * collision pass and compare positions, velocities, ray choices or recorded hits with values
 * worked out by hand. The message tests instead go through the frame functions and read a shared
 * log written by probe components. In plane mode the planes have to be prepared before a pass,
 * either directly or by the system's own preparation.
 */
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Mono/IPhysics.h"
#include "Runtime/Particles/Tests/ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace ParticleCollisionTestsCpp
{
// Answers horizontal ground planes (hit when a segment crosses them) and
// spheres (hit when a segment enters them), the nearest hit of each segment.
class FakeParticleRaycast : public IRaycast
{
public:
    // The two ids are copied unchanged into the hit, so a test can tell the collider apart from
    // the body that owns it.
    struct Ground
    {
        float height;
        int collider;
        int body;
    };
    struct Sphere
    {
        Vector3f centre;
        float radius;
        int collider;
        int body;
    };

    // Writes at most one entry per segment, packed without gaps, and returns how many were
    // written; hits therefore needs room for count entries. Hits and misses alike are noted in
    // cast.
    int BatchRaycast(const RaycastSegment* segments, int count, BatchedRaycastResult* hits, int layerMask,
                     bool staticOnly) override
    {
        ++calls;
        lastStaticOnly = staticOnly;
        lastLayerMask = layerMask;
        int written = 0;
        for (int s = 0; s < count; ++s)
        {
            // Recorded before any intersection test, so the list shows who was given a ray and not
            // who hit something. The tests read userData as the particle's index.
            cast.push_back(segments[s].userData);
            const Vector3f a = segments[s].start, d = segments[s].end - segments[s].start;
            // Any start value above 1 works: valid fractions end at 1, so a best still above 1
            // after both loops means a miss.
            float best = 2.0f;
            RaycastHitRecord hit;
            for (const Ground& ground : grounds)
            {
                // A segment parallel to the ground would divide by zero below.
                if (d.y == 0.0f)
                    continue;
                // The fraction of the segment at which the height is reached: from y = 0.05 with
                // d.y = -0.1 it is (0 - 0.05) / -0.1 = 0.5. Crossing from below counts too, and
                // the normal still points up.
                const float t = (ground.height - a.y) / d.y;
                if (t >= 0.0f && t <= 1.0f && t < best)
                {
                    best = t;
                    hit.point = a + d * t;
                    hit.normal = Vector3f::yAxis;
                    hit.colliderInstanceID = ground.collider;
                    hit.rigidbodyOrColliderInstanceID = ground.body;
                }
            }
            for (const Sphere& sphere : spheres)
            {
                const Vector3f m = a - sphere.centre;
                // Coefficients of |m + d·t|² = r², written as qa·t² + 2·qb·t + qc = 0; the halved
                // middle term removes the usual factors 4 and 2 from the root formula.
                const float qa = Dot(d, d), qb = Dot(m, d), qc = Dot(m, m) - sphere.radius * sphere.radius;
                const float disc = qb * qb - qa * qc;
                // Skips segments of no length, which would divide by zero, those starting inside
                // the sphere (qc < 0), and lines that pass it by.
                if (qa == 0.0f || qc < 0.0f || disc < 0.0f)
                    continue;
                // The smaller root is the entry point. From x = 8.95 towards a unit sphere at 10
                // with d.x = 0.1: qa = 0.01, qb = -0.105, qc = 0.1025, disc = 0.01, so t = (0.105
                // - 0.1) / 0.01 = 0.5, the point x = 9.
                const float t = (-qb - std::sqrt(disc)) / qa;
                if (t >= 0.0f && t <= 1.0f && t < best)
                {
                    best = t;
                    hit.point = a + d * t;
                    hit.normal = Normalize(hit.point - sphere.centre);
                    hit.colliderInstanceID = sphere.collider;
                    hit.rigidbodyOrColliderInstanceID = sphere.body;
                }
            }
            if (best > 1.0f)
                continue;
            if (overrideNormal)
                hit.normal = forcedNormal;
            // Misses leave no entry, so the segment index s has to travel with the hit for the
            // caller to match it to its particle.
            hits[written++] = BatchedRaycastResult{s, hit};
        }
        return written;
    }
    // Single rays report a miss without being counted; what the tests see comes from the batched
    // call.
    bool Raycast(const Ray&, int, RaycastHitRecord&, float) override { return false; }

    std::vector<Ground> grounds;
    std::vector<Sphere> spheres;
    bool overrideNormal = false;
    Vector3f forcedNormal = Vector3f::yAxis;
    // Counts batches, not rays: one call may carry many segments.
    int calls = 0;
    bool lastStaticOnly = false;
    int lastLayerMask = 0;
    // Grows over successive calls until a test clears it, which lets a test read the rays of
    // several steps as one list.
    std::vector<uint32_t> cast;
};

// Owns the fake and its registration for the length of one test, so each test starts with no
// grounds, no spheres and zeroed counters.
class ParticleCollisionTest : public ParticleTest
{
protected:
    ParticleSystem& MakeCollidingSystem(int32_t type)
    {
        ParticleSystem& system = MakeSystem();
        system.collision.enabled = 1;
        system.collision.type = type;
        // With no radius a particle touches a plane with its centre, so the expected positions
        // need no extra offset.
        system.collision.particleRadius = 0.0f;
        return system;
    }
    // A plane object at height y, facing up (tilted about z by angle).
    Transform& MakePlane(float y, float angle = 0.0f)
    {
        Transform& plane = MakeObject("Plane").GetTransform();
        plane.SetPosition(Vector3f(0.0f, y, 0.0f));
        // The plane's normal is the transform's up axis: a quarter turn about z takes (0, 1, 0) to
        // (-1, 0, 0).
        plane.SetRotation(AxisAngleToQuaternion(Vector3f::zAxis, angle));
        return plane;
    }
    // One pass over particles that have already moved by this step.
    static void Collide(ParticleSystem& system, float step)
    {
        // Runs the module alone, without moving or ageing particles first. The start of the step
        // therefore has to follow from the velocity: a particle at (1, -0.05) with velocity (1,
        // -1) and step 0.1 came from (0.9, 0.05).
        system.collision.Update(system, system.particles, 0, step);
    }

    FakeParticleRaycast raycast;
    // Declared after raycast because it refers to it: members are destroyed in reverse order, so
    // the registration ends while the fake still exists.
    ScopedModuleRegistration<IRaycast> raycastRegistration{raycast};
};
} // namespace ParticleCollisionTestsCpp

using ParticleCollisionTestsCpp::FakeParticleRaycast;
using ParticleCollisionTestsCpp::ParticleCollisionTest;

// The row with both factors at 0.5 starts at (0.9, 0). The speed along the plane becomes 1 × 0.5 =
// 0.5 and the speed away from it 1 × 0.5 × 0.5 = 0.25; over the step's 0.1 s this leads to (0.95,
// 0.025).
TEST_F(ParticleCollisionTest, PlanesBounceDampenAndSlideByTheFactors)
{
    // A particle that moved by v × 0.1 and ends 0.1 below the ground plane
    // (or resting on it); the animated part of v is not kept in velocity.
    const struct
    {
        float bounce, dampen;
        // The bounce works on velocity plus animated, and animated is taken off again afterwards:
        // (1, 0) + (0, -1) reflects to (1, 1), and minus (0, -1) this leaves (1, 2) as the stored
        // velocity.
        Vector3f position, velocity, animated;
        Vector3f expectedPosition, expectedVelocity;
    } cases[] = {
        {1.0f, 0.0f, {1, -0.1f, 0}, {1, -1, 0}, {0, 0, 0}, {1, 0.1f, 0}, {1, 1, 0}},
        {0.0f, 0.0f, {1, -0.1f, 0}, {1, -1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}},
        {0.5f, 0.5f, {1, -0.1f, 0}, {1, -1, 0}, {0, 0, 0}, {0.95f, 0.025f, 0}, {0.5f, 0.25f, 0}},
        {1.0f, 0.0f, {1, -0.1f, 0}, {1, 0, 0}, {0, -1, 0}, {1, 0.1f, 0}, {1, 2, 0}},
        // Deep behind the plane: still put back in front of it.
        {1.0f, 0.0f, {0, -5, 0}, {0, -1, 0}, {0, 0, 0}, {0, 5, 0}, {0, 1, 0}},
        // Resting on the plane without speed: untouched.
        {1.0f, 0.0f, {2, 0, 0}, {0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        ParticleSystem& system = MakeCollidingSystem(ParticleCollisionModule::kPlanes);
        // Only the third slot is filled, so empty slots before it must not end the search for
        // planes.
        system.collision.plane2 = &MakePlane(0.0f);
        system.collision.bounce = c.bounce;
        system.collision.dampen = c.dampen;
        // Has to follow the assignment of the plane: the pass reads the prepared list, not the
        // transforms.
        system.collision.PreparePlanes(system);
        AddMovingParticle(system.particles, c.position, c.velocity, 1.0f, 1.0f);
        system.particles.animatedVelocity[0] = c.animated;
        Collide(system, 0.1f);
        ASSERT_EQ(system.particles.Count(), 1u);
        EXPECT_TRUE(NearVector(system.particles.position[0], c.expectedPosition))
            << "bounce " << c.bounce << " dampen " << c.dampen << " y " << c.position.y;
        EXPECT_TRUE(NearVector(system.particles.velocity[0], c.expectedVelocity))
            << "bounce " << c.bounce << " dampen " << c.dampen << " y " << c.position.y;
    }
}

TEST_F(ParticleCollisionTest, PlanesComeFromLiveTransformsInSimulationSpaceFirstMatchWins)
{
    ParticleSystem& system = MakeCollidingSystem(ParticleCollisionModule::kPlanes);
    GameObject& gone = MakeObject("Gone");
    system.collision.plane0 = &gone.GetTransform();
    // The slot still refers to the destroyed transform, but the reference no longer resolves, so
    // preparation must leave it out: two planes remain of three assigned.
    DestroyObjectWithChecks(&gone);
    Transform& ground = MakePlane(0.0f);
    Transform& tilted = MakePlane(-10.0f, 1.5707964f);
    system.collision.plane3 = &ground;
    system.collision.plane5 = &tilted;
    system.collision.PreparePlanes(system);
    ASSERT_EQ(system.state.collisionScratch.size(), 2u);
    // The tilted plane faces −x after a quarter turn about z.
    EXPECT_TRUE(NearVector(system.state.collisionScratch[1].normal, Vector3f(-1, 0, 0)));
    // The distance is -(normal · point on the plane). The tilted plane passes through (0, -10, 0),
    // and its normal has no y part, so it is 0.
    EXPECT_NEAR(system.state.collisionScratch[1].distance, 0.0f, 1e-5f);

    // Behind both planes: only the first in the list is used.
    AddMovingParticle(system.particles, Vector3f(1, -1, 0), Vector3f(0, -1, 0), 1.0f, 1.0f);
    // The point (1, -1, 0) lies 1 behind each plane. The ground mirrors y to 1; had the tilted
    // plane acted as well, x would have become -1.
    Collide(system, 0.1f);
    EXPECT_TRUE(NearVector(system.particles.position[0], Vector3f(1, 1, 0)));

    // A system simulating locally at height 5 sees the ground 5 below it.
    ParticleSystem& local = MakeCollidingSystem(ParticleCollisionModule::kPlanes);
    local.settings.simulateInLocalSpace = 1;
    local.GetTransform().SetPosition(Vector3f(3, 5, 0));
    local.collision.plane0 = &ground;
    // Here the system's own preparation builds the list, converting the planes into local space.
    // Seen from height 5 the ground lies at y = -5, which gives -(1 × -5) = 5.
    local.PrepareForUpdate(0.02f);
    ASSERT_EQ(local.state.collisionScratch.size(), 1u);
    EXPECT_TRUE(NearVector(local.state.collisionScratch[0].normal, Vector3f::yAxis));
    EXPECT_NEAR(local.state.collisionScratch[0].distance, 5.0f, 1e-5f);

    // With no reference resolving, nothing collides.
    ParticleSystem& none = MakeCollidingSystem(ParticleCollisionModule::kPlanes);
    // Preparing with every slot empty has to give an empty list, and the pass then leaves the
    // particle behind y = 0 where it is.
    none.collision.PreparePlanes(none);
    AddMovingParticle(none.particles, Vector3f(0, -1, 0), Vector3f(0, -1, 0), 1.0f, 1.0f);
    Collide(none, 0.1f);
    EXPECT_TRUE(NearVector(none.particles.position[0], Vector3f(0, -1, 0)));
}

TEST_F(ParticleCollisionTest, CollisionsTakeLifetimeAndKillSlowParticles)
{
    const struct
    {
        float lifetimeLoss, minKillSpeed, dampen;
        int collisions;
        size_t alive;
    } cases[] = {
        {0.5f, 0.0f, 0.0f, 1, 1},                           // lifetime 0.9 → 0.4
        {0.5f, 0.0f, 0.0f, 2, 0},                           // below 0 on the second
        {0.0f, 1.5f, 0.0f, 1, 0},                           // speed √2 below 1.5
        {0.0f, 1.4f, 0.0f, 1, 1}, {0.0f, 1.0f, 0.5f, 1, 0}, // halved speed √2/2 < 1
        {0.0f, 0.7f, 0.5f, 1, 1},                           // √2/2 ≈ 0.707 ≥ 0.7
    };
    for (const auto& c : cases)
    {
        ParticleSystem& system = MakeCollidingSystem(ParticleCollisionModule::kPlanes);
        system.collision.plane0 = &MakePlane(0.0f);
        system.collision.lifetimeLoss = c.lifetimeLoss;
        system.collision.minKillSpeed = c.minKillSpeed;
        system.collision.dampen = c.dampen;
        system.collision.PreparePlanes(system);
        // Lifetime 0.9 of a start lifetime of 1, moving at √2. The default bounce keeps that
        // speed, so the kill limits of 1.5 and 1.4 lie on either side of it.
        AddMovingParticle(system.particles, Vector3f(1, -0.1f, 0), Vector3f(1, -1, 0), 0.9f, 1.0f);
        // A second particle far above never collides and stays.
        AddMovingParticle(system.particles, Vector3f(0, 10, 0), Vector3f(0, 0, 0), 1.0f, 1.0f);
        for (int n = 0; n < c.collisions; ++n)
        {
            // After a bounce the particle is in front of the plane and rising, so it is put back
            // behind it to collide again. The count check keeps the distant particle from being
            // moved if the first has already died and slot 0 has changed hands.
            if (system.particles.Count() == 2 && system.particles.position[0].y > 0.0f)
            {
                system.particles.position[0].y = -0.1f;
                system.particles.velocity[0].y = -1.0f;
            }
            Collide(system, 0.1f);
        }
        // The extra one is the distant particle, which has to survive in every row.
        EXPECT_EQ(system.particles.Count(), c.alive + 1)
            << "loss " << c.lifetimeLoss << " kill speed " << c.minKillSpeed << " dampen " << c.dampen;
        // The survivor is the one that never collided, moved into slot 0.
        if (c.alive == 0)
        {
            EXPECT_TRUE(NearVector(system.particles.position[0], Vector3f(0, 10, 0)));
        }
    }
}

TEST_F(ParticleCollisionTest, WorldHitsBounceFromTheContactOfTheStep)
{
    raycast.grounds.push_back({0.0f, 7, 7});
    // The collider and body ids differ here, though this test does not look at them; it checks
    // motion only.
    raycast.spheres.push_back({Vector3f(10, 0, 0), 1.0f, 8, 9});
    const struct
    {
        bool local;
        Vector3f systemPosition, position, velocity;
        Vector3f expectedPosition, expectedVelocity;
    } cases[] = {
        // Crossed the ground half-way through the step.
        {false, {0, 0, 0}, {1, -0.05f, 0}, {1, -1, 0}, {1, 0.05f + 2e-5f, 0}, {1, 1, 0}},
        // Straight into the sphere's left side.
        {false, {0, 0, 0}, {9.05f, 0, 0}, {1, 0, 0}, {8.95f - 2e-5f, 0, 0}, {-1, 0, 0}},
        // Missed everything.
        {false, {0, 0, 0}, {1, 3, 0}, {1, -1, 0}, {1, 3, 0}, {1, -1, 0}},
        // The same ground crossing seen from a system simulating at height 5.
        {true, {0, 5, 0}, {1, -5.05f, 0}, {1, -1, 0}, {1, -4.95f + 2e-5f, 0}, {1, 1, 0}},
    };
    for (const auto& c : cases)
    {
        ParticleSystem& system = MakeCollidingSystem(ParticleCollisionModule::kWorld);
        system.settings.simulateInLocalSpace = c.local ? 1 : 0;
        system.GetTransform().SetPosition(c.systemPosition);
        // Called after the transform is set, so that the local row is converted with height 5:
        // local y = -5.05 is world y = -0.05.
        system.PrepareForUpdate(0.02f);
        AddMovingParticle(system.particles, c.position, c.velocity, 1.0f, 1.0f);
        Collide(system, 0.1f);
        // The contact is lifted 1e-5 off the surface along the normal, and mirroring the end point
        // there doubles this: 2 × 1e-5 + 0.05 = 0.05 + 2e-5. The tolerance is as wide as that
        // offset, so this check does not pin it down.
        EXPECT_TRUE(NearVector(system.particles.position[0], c.expectedPosition, 2e-5f))
            << "from " << c.position.x << ", " << c.position.y;
        EXPECT_TRUE(NearVector(system.particles.velocity[0], c.expectedVelocity))
            << "from " << c.position.x << ", " << c.position.y;
    }
    // Every pass cast its ray on all layers, dynamic colliders included.
    EXPECT_EQ(raycast.calls, 4);
    EXPECT_FALSE(raycast.lastStaticOnly);
    // A mask of -1 has every bit set, so no layer is left out.
    EXPECT_EQ(raycast.lastLayerMask, -1);
}

TEST_F(ParticleCollisionTest, AGrazingExactHitIsNoCollision)
{
    raycast.grounds.push_back({0.0f, 7, 7});
    // The collider reports a normal along the particle's path (n·E = 0).
    raycast.overrideNormal = true;
    // The step runs along (0.1, -0.1, 0), which has no part along z. Without such a part there is
    // nothing to reflect, and dividing by it would not give a usable result.
    raycast.forcedNormal = Vector3f(0, 0, 1);
    ParticleSystem& system = MakeCollidingSystem(ParticleCollisionModule::kWorld);
    AddMovingParticle(system.particles, Vector3f(1, -0.05f, 0), Vector3f(1, -1, 0), 1.0f, 1.0f);
    Collide(system, 0.1f);
    // Shows that the ray was cast and its hit dropped, not that the particle was passed over.
    EXPECT_EQ(raycast.calls, 1);
    EXPECT_TRUE(NearVector(system.particles.position[0], Vector3f(1, -0.05f, 0)));
    EXPECT_TRUE(NearVector(system.particles.velocity[0], Vector3f(1, -1, 0)));
}

TEST_F(ParticleCollisionTest, QualityZeroCastsForEveryParticleEveryStep)
{
    ParticleSystem& system = MakeCollidingSystem(ParticleCollisionModule::kWorld);
    for (int i = 0; i < 10; ++i)
        AddMovingParticle(system.particles, Vector3f(float(i), 3, 0), Vector3f(0, -1, 0), 1.0f, 1.0f);
    system.state.collisionBudget = 2;
    Collide(system, 0.1f);
    Collide(system, 0.1f);
    // Ten particles in two steps give 20 rays although the budget is 2: at quality 0 the budget
    // does not limit the casting.
    EXPECT_EQ(raycast.cast.size(), 20u);
    // The rays are still charged, but 10 taken from 2 has to stop at 0 instead of wrapping around
    // or going negative.
    EXPECT_EQ(system.state.collisionBudget, 0u);
}

// The place where casting stopped is kept between steps and frames, so each particle gets its turn
// even when the budget is smaller than the particle count.
TEST_F(ParticleCollisionTest, BudgetedRaysWalkThroughTheParticlesFrameByFrame)
{
    ParticleSystem& system = MakeCollidingSystem(ParticleCollisionModule::kWorld);
    system.collision.quality = 1;
    for (int i = 0; i < 10; ++i)
        AddMovingParticle(system.particles, Vector3f(float(i) * 3.0f, 3, 0), Vector3f(0, -1, 0), 1.0f, 1.0f);
    // Frames of two steps with a budget of 4: what the first step leaves
    // goes on from the start.
    const std::vector<std::vector<uint32_t>> expected = {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 0, 1}, {2, 3, 4, 5}};
    // In the third frame the first step reaches the end with 8 and 9, and the second step spends
    // the two remaining rays on 0 and 1. In the other frames the first step uses up all four.
    for (const std::vector<uint32_t>& frame : expected)
    {
        raycast.cast.clear();
        // The budget is refilled by hand once per frame, not per step, so both steps draw on the
        // same four rays.
        system.state.collisionBudget = 4;
        Collide(system, 0.01f);
        Collide(system, 0.01f);
        EXPECT_EQ(raycast.cast, frame);
    }
    // Budgeted quality asks for static colliders only, unlike quality 0, which also includes
    // dynamic ones.
    EXPECT_TRUE(raycast.lastStaticOnly);
}

TEST_F(ParticleCollisionTest, ParticlesOutsideTheBudgetUseCachedPlanes)
{
    raycast.grounds.push_back({0.0f, 7, 7});
    ParticleSystem& system = MakeCollidingSystem(ParticleCollisionModule::kWorld);
    system.collision.quality = 1;
    system.collision.voxelSize = 0.5f;
    // Both start the step in the cell x, z ∈ [0, 0.5), y ∈ [0, 2), falling.
    AddMovingParticle(system.particles, Vector3f(0.1f, -0.05f, 0.1f), Vector3f(0, -1, 0), 1.0f, 1.0f);
    AddMovingParticle(system.particles, Vector3f(0.3f, -0.02f, 0.2f), Vector3f(0, -1, 0), 1.0f, 1.0f);
    // One falling elsewhere finds nothing cached.
    AddMovingParticle(system.particles, Vector3f(5.1f, -0.05f, 0.1f), Vector3f(0, -1, 0), 1.0f, 1.0f);
    // One ray goes to particle 0, whose hit is cached for its cell. Particle 1 started at y = 0.08
    // in the same cell and bounces off that cached plane from -0.02 to 0.02.
    system.state.collisionBudget = 1;
    Collide(system, 0.1f);
    EXPECT_EQ(raycast.cast, std::vector<uint32_t>{0});
    EXPECT_EQ(system.collision.cache.entries.size(), 1u);
    EXPECT_NEAR(system.particles.position[0].y, 0.05f, 1e-4f);
    EXPECT_NEAR(system.particles.position[1].y, 0.02f, 1e-4f);
    // Particle 2 has neither a ray nor a cached plane, so it keeps its position below the ground.
    EXPECT_NEAR(system.particles.position[2].y, -0.05f, 1e-6f);
    EXPECT_TRUE(NearVector(system.particles.velocity[1], Vector3f(0, 1, 0)));
}

// The ground is hit by the first particle and the sphere by the second, so recording order would
// be 31, 20. The expected order 20, 31 therefore shows the sort, which goes by hit object and not
// by particle.
TEST_F(ParticleCollisionTest, WorldHitsRecordEventsInWorldSpaceSortedByHitObject)
{
    raycast.grounds.push_back({0.0f, 30, 31});
    raycast.spheres.push_back({Vector3f(10, 0, 0), 1.0f, 20, 20});
    ParticleSystem& system = MakeCollidingSystem(ParticleCollisionModule::kWorld);
    system.collision.sendCollisionMessages = 1;
    system.settings.simulateInLocalSpace = 1;
    system.GetTransform().SetPosition(Vector3f(0, 5, 0));
    // Needed after moving the system: the rays and the recorded hits are in world space while the
    // particles stay in local space.
    system.PrepareForUpdate(0.02f);
    AddMovingParticle(system.particles, Vector3f(1, -5.05f, 0), Vector3f(1, -1, 0), 1.0f, 1.0f);
    AddMovingParticle(system.particles, Vector3f(9.05f, -5, 0), Vector3f(1, 0, 0), 1.0f, 1.0f);
    Collide(system, 0.1f);
    const DynamicArray<ParticleCollisionEvent>& events = system.particles.collisionEvents.Current();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].hitObjectInstanceID, 20);
    EXPECT_EQ(events[0].colliderInstanceID, 20);
    // The sphere's left side is at x = 9, and the contact is moved 1e-5 outwards along the normal
    // (-1, 0, 0).
    EXPECT_TRUE(NearVector(events[0].intersection, Vector3f(9.0f - 1e-5f, 0, 0)));
    EXPECT_TRUE(NearVector(events[0].normal, Vector3f(-1, 0, 0)));
    // The event keeps the velocity from before the bounce; the particle itself now moves the other
    // way.
    EXPECT_TRUE(NearVector(events[0].velocity, Vector3f(1, 0, 0)));
    EXPECT_EQ(events[1].hitObjectInstanceID, 31);
    EXPECT_EQ(events[1].colliderInstanceID, 30);
    // From x = 0.9 to 1 the ground is met half-way, at 0.95. In local space y would be near -5.
    EXPECT_TRUE(NearVector(events[1].intersection, Vector3f(0.95f, 1e-5f, 0)));

    // Planes hits name no collider and record nothing; switching the
    // messages off frees what was recorded.
    system.collision.type = ParticleCollisionModule::kPlanes;
    system.collision.plane0 = &MakePlane(0.0f);
    system.PrepareForUpdate(0.02f);
    // Local y = -5.1 is 0.1 below the world ground, so this pass does collide with the plane, yet
    // the count stays at the two earlier hits.
    system.particles.position[0] = Vector3f(0, -5.1f, 0);
    Collide(system, 0.1f);
    EXPECT_EQ(system.particles.collisionEvents.Current().size(), 2u);
    system.collision.sendCollisionMessages = 0;
    Collide(system, 0.1f);
    EXPECT_EQ(system.particles.collisionEvents.Current().size(), 0u);
}

namespace ParticleCollisionTestsCpp
{
// Adds probes that write received messages to one shared log. A hit object that still exists
// yields two entries, one for each side of the collision.
class ParticleCollisionMessageTest : public ParticleCollisionTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first; then the log is emptied, because it is static and would
        // otherwise carry entries over from an earlier test.
        ParticleCollisionTest::SetUp();
        ParticleMessageProbe::Log().clear();
    }
    GameObject& MakeProbed(const char* name)
    {
        GameObject& go = MakeObject(name);
        AddComponent(go, ParticleMessageProbe::kClassIDStatic, nullptr);
        return go;
    }
    // The transform's id serves as collider or body id, since a hit only needs an id that leads
    // back to the game object.
    static int IdOf(GameObject& go) { return go.GetTransform().GetInstanceID(); }
};
} // namespace ParticleCollisionTestsCpp

using ParticleCollisionTestsCpp::ParticleCollisionMessageTest;

// Fills the hit list by hand to test only what happens at the end of a frame: hits are merged by
// hit object, whatever the number of hits or colliders.
TEST_F(ParticleCollisionMessageTest, OneMessagePairPerHitObjectAndFrame)
{
    const struct
    {
        const char* name;
        // Hits as (collider, hit object) by the names of their game objects;
        // "Gone" is destroyed before the frame ends.
        std::vector<std::pair<std::string, std::string>> hits;
        // Listed for A's instance id below B's.
        std::vector<std::string> expected;
    } cases[] = {
        {"fifty hits on one collider",
         std::vector<std::pair<std::string, std::string>>(50, {"A", "A"}),
         {"Particles A", "A Particles"}},
        {"two colliders of one body", {{"A", "Body"}, {"B", "Body"}}, {"Particles Body", "Body Particles"}},
        {"a destroyed hit object", {{"Gone", "Gone"}}, {}},
        {"two colliders without bodies, by id",
         {{"A", "A"}, {"B", "B"}, {"A", "A"}},
         {"Particles A", "A Particles", "Particles B", "B Particles"}},
    };
    for (const auto& c : cases)
    {
        ParticleMessageProbe::Log().clear();
        ParticleSystem& system = MakeSystem();
        AddComponent(system.GetGameObject(), ParticleMessageProbe::kClassIDStatic, nullptr);
        system.collision.enabled = 1;
        system.collision.sendCollisionMessages = 1;
        std::map<std::string, GameObject*> objects;
        // New objects for every row, since Gone is destroyed in each of them.
        for (const char* name : {"A", "B", "Body", "Gone"})
            objects[name] = &MakeProbed(name);
        for (const auto& [collider, body] : c.hits)
            system.particles.collisionEvents.Add(ParticleCollisionEvent::Construct(
                Vector3f::zero, Vector3f::yAxis, Vector3f::zero, IdOf(*objects[collider]), IdOf(*objects[body])));
        // Hits added by hand are not in order. Sorting A, B, A brings both hits on A together, so
        // that A can be answered with one pair of messages.
        system.particles.collisionEvents.SortCurrent();
        // Destroyed only after its id was stored in the hits: the id then resolves to nothing and
        // the hit has to be dropped without a message.
        DestroyObjectWithChecks(objects["Gone"]);
        // The end of the frame reaches systems through the playing list, so a system missing from
        // it would send nothing.
        ParticleSystem::AddToPlayingList(system);
        ParticleSystem::EndUpdateAll();
        std::vector<std::string> expected = c.expected;
        // The order of instance ids is not fixed by the order of creation. If B's id is the lower
        // one, its pair moves to the front; only the row with two hit objects lists four entries.
        if (expected.size() == 4 && IdOf(*objects["B"]) < IdOf(*objects["A"]))
            std::rotate(expected.begin(), expected.begin() + 2, expected.end());
        EXPECT_EQ(ParticleMessageProbe::Log(), expected) << c.name;
    }
}

TEST_F(ParticleCollisionMessageTest, WithoutMessagesTheHitsAreNeitherFlippedNorSent)
{
    ParticleSystem& system = MakeSystem();
    AddComponent(system.GetGameObject(), ParticleMessageProbe::kClassIDStatic, nullptr);
    system.collision.enabled = 1;
    GameObject& a = MakeProbed("A");
    system.particles.collisionEvents.Add(
        ParticleCollisionEvent::Construct(Vector3f::zero, Vector3f::yAxis, Vector3f::zero, IdOf(a), IdOf(a)));
    ParticleSystem::AddToPlayingList(system);
    ParticleSystem::EndUpdateAll();
    EXPECT_TRUE(ParticleMessageProbe::Log().empty());
    // The hit is still current, so the buffers were not swapped: swapping belongs to sending and
    // is skipped along with it.
    EXPECT_EQ(system.particles.collisionEvents.Current().size(), 1u);
}

// Takes collisions through a complete frame: movement, ray, bounce, recorded hit, message and
// sub-emitter, with the ground's real ids in the fake's hits.
TEST_F(ParticleCollisionMessageTest, AFrameOfWorldCollisionMessagesTheColliderHit)
{
    GameObject& ground = MakeProbed("Ground");
    raycast.grounds.push_back({0.0f, IdOf(ground), IdOf(ground)});
    ParticleSystem& system = MakeCollidingSystem(ParticleCollisionModule::kWorld);
    AddComponent(system.GetGameObject(), ParticleMessageProbe::kClassIDStatic, nullptr);
    system.collision.sendCollisionMessages = 1;
    // No new particles may appear, or the counts below would depend on the emission settings.
    system.emission.enabled = 0;
    // A collision sub-emitter gets the hits' particles.
    ParticleSystem& sparks = MakeSystem();
    sparks.emission.enabled = 1;
    // Without a rate only the burst of 3 at time 0 emits, so the number of sparks counts the
    // collisions.
    sparks.emission.rate.scale = 0.0f;
    sparks.emission.burstCount = 1;
    sparks.emission.burstTimes[0] = 0.0f;
    sparks.emission.burstCounts[0] = 3;
    system.subEmitters.enabled = 1;
    system.subEmitters.collision0 = &sparks;
    // Not yet moved, unlike in the tests of a single pass: the frame itself takes it from 0.01
    // down by 1 × 0.02 to -0.01, through the ground.
    AddMovingParticle(system.particles, Vector3f(0, 0.01f, 0), Vector3f(0, -1, 0), 5.0f, 5.0f);
    AddMovingParticle(system.particles, Vector3f(1, 0.01f, 0), Vector3f(0, -1, 0), 5.0f, 5.0f);
    ParticleSystem::AddToPlayingList(system);
    system.state.emissionStopped = 0;

    ParticleSystem::BeginUpdateAll(nullptr, 0.02f, 0);
    ParticleSystem::EndUpdateAll();
    // Two particles hit the same object, but only one pair is sent.
    EXPECT_EQ(ParticleMessageProbe::Log(), (std::vector<std::string>{"Particles Ground", "Ground Particles"}));
    ASSERT_EQ(system.particles.Count(), 2u);
    EXPECT_GT(system.particles.velocity[0].y, 0.0f);
    // Each hit starts its own burst: 2 × 3 = 6. Unlike messages, sub-emitters are not merged by
    // hit object.
    EXPECT_EQ(sparks.particles.Count(), 6u);

    // The next frame's flip empties the hits that were sent.
    ParticleMessageProbe::Log().clear();
    // Both particles now rise away from the ground, so this frame adds no hits and anything logged
    // would be a leftover.
    ParticleSystem::BeginUpdateAll(nullptr, 0.02f, 0);
    ParticleSystem::EndUpdateAll();
    EXPECT_TRUE(ParticleMessageProbe::Log().empty());
    EXPECT_TRUE(system.particles.collisionEvents.Recorded().empty());
}

// No planes are prepared here by hand; the frame update has to do it for the collisions to happen.
TEST_F(ParticleCollisionTest, ACollisionThatUsesUpTheLifetimeFiresTheDeathSubEmitters)
{
    ParticleSystem& system = MakeCollidingSystem(ParticleCollisionModule::kPlanes);
    system.collision.plane0 = &MakePlane(0.0f);
    system.collision.lifetimeLoss = 0.5f;
    system.emission.enabled = 0;
    ParticleSystem& embers = MakeSystem();
    embers.emission.enabled = 1;
    embers.emission.rate.scale = 0.0f;
    embers.emission.burstCount = 1;
    embers.emission.burstTimes[0] = 0.0f;
    embers.emission.burstCounts[0] = 2;
    system.subEmitters.enabled = 1;
    system.subEmitters.death0 = &embers;
    // Each frame both start just above the floor, falling through it.
    AddMovingParticle(system.particles, Vector3f(0, 0.01f, 0), Vector3f(0, -1, 0), 5.0f, 5.0f);
    AddMovingParticle(system.particles, Vector3f(3, 0.01f, 0), Vector3f(0, -1, 0), 5.0f, 5.0f);
    ParticleSystem::AddToPlayingList(system);
    system.state.emissionStopped = 0;
    // The loss is a fraction of the start lifetime: 0.5 × 5 = 2.5 per hit. The first frame leaves
    // 5 - 0.02 - 2.5 = 2.48, the second 2.48 - 0.02 - 2.5 = -0.04, so both die there and each
    // gives a burst of 2 embers.
    const size_t expectedAlive[] = {2, 0};
    const size_t expectedEmbers[] = {0, 4};
    for (int frame = 0; frame < 2; ++frame)
    {
        for (size_t i = 0; i < system.particles.Count(); ++i)
        {
            // The bounce of the frame before has to be undone, or the particles would rise and not
            // collide a second time.
            system.particles.position[i].y = 0.01f;
            system.particles.velocity[i] = Vector3f(0, -1, 0);
        }
        ParticleSystem::BeginUpdateAll(nullptr, 0.02f, 0);
        ParticleSystem::EndUpdateAll();
        EXPECT_EQ(system.particles.Count(), expectedAlive[frame]) << "frame " << frame;
        EXPECT_EQ(embers.particles.Count(), expectedEmbers[frame]) << "frame " << frame;
    }
}
