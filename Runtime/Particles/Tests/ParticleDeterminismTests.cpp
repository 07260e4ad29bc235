/*
 * Plays ten particle systems with many modules on for 300 frames, three times over: without a
 * scheduler, with one worker and with two. Each run builds new systems from fixed seeds, steps
 * them, and boils their particle arrays down to one hash midway and one at the end. The results
 * are compared with each other and with pinned numbers, so a dependence on thread order fails as
 * surely as a change of arithmetic. The floor and the gust are shared by the runs and are set up
 * before the first of them.
 */
#include "Runtime/Core/Geometry/WindSource.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Mono/IPhysics.h"
#include "Runtime/Particles/Tests/ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace ParticleDeterminismTestsLocal
{
// Folds the raw bytes into the running hash, so equality means the same bits, not nearly the same
// values: 0.0f and -0.0f hash differently. T must have no padding, since padding bytes would be
// hashed too. An empty array leaves the hash as it was.
template <class T>
void HashArray(uint64_t& hash, const DynamicArray<T>& array)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(array.data());
    for (size_t i = 0; i < array.size() * sizeof(T); ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
}

// The hash is carried from array to array and system to system, so the order of both is part of
// the result. Reordering these lines, or adding an array, changes the pinned hashes at the end of
// the test.
uint64_t HashParticles(const std::vector<ParticleSystem*>& systems)
{
    uint64_t hash = 1469598103934665603ull;
    for (const ParticleSystem* system : systems)
    {
        const ParticleStorage& s = system->particles;
        HashArray(hash, s.position);
        HashArray(hash, s.velocity);
        HashArray(hash, s.animatedVelocity);
        HashArray(hash, s.axisOfRotation);
        HashArray(hash, s.rotation);
        HashArray(hash, s.rotationalSpeed);
        HashArray(hash, s.size);
        HashArray(hash, s.color);
        HashArray(hash, s.randomSeed);
        HashArray(hash, s.lifetime);
        HashArray(hash, s.startLifetime);
        HashArray(hash, s.emitAccumulator[0]);
    }
    return hash;
}

// A floor at y = -1 for every segment crossing it downwards, answered the
// same from any thread.
class ParticleDeterminismFloor : public IRaycast
{
public:
    int BatchRaycast(const RaycastSegment* segments, int count, BatchedRaycastResult* hits, int, bool) override
    {
        int written = 0;
        for (int s = 0; s < count; ++s)
        {
            // A segment starting exactly on the floor counts, one ending on it does not. That
            // keeps b.y - a.y below zero for every accepted segment, so the division further down
            // never meets a zero. From y = 0 to y = -4 the fraction is -1 / -4 = 0.25.
            const Vector3f a = segments[s].start, b = segments[s].end;
            if (!(a.y >= -1.0f && b.y < -1.0f))
                continue;
            RaycastHitRecord hit;
            hit.point = a + (b - a) * ((-1.0f - a.y) / (b.y - a.y));
            hit.normal = Vector3f::yAxis;
            hit.colliderInstanceID = hit.rigidbodyOrColliderInstanceID = colliderID;
            // Hits are packed without gaps, each carrying the index of its segment, because
            // segments that miss write nothing. The caller's array needs room for up to count
            // entries.
            hits[written++] = BatchedRaycastResult{s, hit};
        }
        return written;
    }
    bool Raycast(const Ray&, int, RaycastHitRecord&, float) override { return false; }
    // Read by BatchRaycast and written only by the test, before the first run, so worker threads
    // see a constant.
    int colliderID = 0;
};

// Every module on, the shape and seeds varying with the system's number;
// system 2k + 1 is the death and birth sub-emitter of system 2k.
void ConfigureEverything(ParticleSystem& system, int index, Transform& floor)
{
    system.settings.duration = 2.0f;
    system.settings.simulateInLocalSpace = uint8_t(index % 3 == 0);
    // Seeds depend on the index alone, so system i draws the same random sequence in each run.
    system.startValues.random = XorShiftRandom(uint32_t(100 + index));
    SetConstantRange(system.startValues.startLifetime, 0.5f, 1.5f);
    SetConstantRange(system.startValues.startSpeed, 1.0f, 4.0f);
    SetConstantRange(system.startValues.startRotation, 0.0f, 3.0f);
    system.startValues.gravityModifier = 0.5f;
    system.startValues.inheritVelocity = 0.25f;
    // Ten systems of at most 300 give a ceiling of 3000 particles, well above the pinned total of
    // 1732.
    system.startValues.maxParticles = 300;
    system.emission.enabled = 1;
    system.emission.rate.scale = 40.0f + float(index);
    system.emission.burstCount = 1;
    system.emission.burstTimes[0] = 0.5f;
    system.emission.burstCounts[0] = 7;
    system.shape.enabled = 1;
    // With ten systems, each index gets a shape type of its own. The triangle below is set on
    // every system, whatever its type.
    system.shape.type = index % 10;
    system.shape.randomizeDirection = uint8_t(index % 2);
    system.shape.random = XorShiftRandom(uint32_t(7 * index + 1));
    const ShapeMeshVertex vertices[] = {{Vector3f(0, 0, 0)}, {Vector3f(1, 0, 0)}, {Vector3f(0, 1, 1)}};
    const uint16_t indices[] = {0, 1, 2};
    system.shape.SetMesh(vertices, 3, indices, 1);
    system.shape.meshPlacement = index % 3;
    system.velocityOverLifetime.enabled = 1;
    SetConstantRange(system.velocityOverLifetime.curves.x, -1.0f, 1.0f);
    SetConstantRange(system.velocityOverLifetime.curves.y, -1.0f, 1.0f);
    SetConstantRange(system.velocityOverLifetime.curves.z, -1.0f, 1.0f);
    system.forceOverLifetime.enabled = 1;
    system.forceOverLifetime.randomizePerFrame = uint8_t(index % 2);
    system.forceOverLifetime.random = XorShiftRandom(uint32_t(index));
    SetConstantRange(system.forceOverLifetime.curves.y, 0.0f, 2.0f);
    // The scene's gust (the test's WindSource) pushes every system.
    system.wind.enabled = 1;
    system.velocityLimit.enabled = 1;
    system.velocityLimit.limit.scale = 3.0f;
    system.velocityLimit.dampen = 0.3f;
    system.rotationOverLifetime.enabled = 1;
    SetConstantRange(system.rotationOverLifetime.curve, -2.0f, 2.0f);
    system.rotationBySpeed.enabled = 1;
    system.rotationBySpeed.curve.scale = 0.5f;
    system.sizeOverLifetime.enabled = 1;
    system.colorOverLifetime.enabled = 1;
    system.textureSheet.enabled = 1;
    system.sizeBySpeed.enabled = 1;
    system.colorBySpeed.enabled = 1;
    system.state.proceduralBoundsSupported = uint8_t(index % 2);
    // Odd systems collide with the world at every quality, even ones with
    // the floor as a plane.
    system.collision.enabled = 1;
    // Taking the index modulo 2 and modulo 3 covers all six pairs of type and quality within the
    // first six systems: (0,0), (1,1), (0,2), (1,0), (0,1), (1,2).
    system.collision.type = index % 2;
    system.collision.quality = index % 3;
    system.collision.bounce = 0.6f;
    system.collision.dampen = 0.1f;
    system.collision.lifetimeLoss = 0.1f;
    system.collision.minKillSpeed = 0.2f;
    system.collision.sendCollisionMessages = 1;
    system.collision.plane0 = &floor;
}
} // namespace ParticleDeterminismTestsLocal

using namespace ParticleDeterminismTestsLocal;

TEST_F(ParticleTest, TenSystemsWithEveryModuleRepeatExactlyWithOneOrTwoWorkers)
{
    host.hasGravity = true;
    host.gravity = Vector3f(0, -9.81f, 0);
    host.fixedDeltaTime = 0.02f;
    ParticleDeterminismFloor raycast;
    // Declared after the fake floor, so it is destroyed before it and the registration never
    // outlives the object it refers to.
    ScopedModuleRegistration<IRaycast> raycastRegistration(raycast);
    Transform& floor = MakeObject("Floor").GetTransform();
    floor.SetPosition(Vector3f(0, -1, 0));
    // A spherical gust at (1, 1, 1), steady (no pulse), in the scene's wind list.
    WindSource gust;
    GameObject& gustObject = MakeObject("Gust");
    gustObject.GetTransform().SetPosition(Vector3f(1, 1, 1));
    gust.gameObject = &gustObject;
    gust.spherical = true;
    gust.radius = 3.0f;
    gust.mainStrength = 2.0f;
    gust.pulseMagnitude = 0.0f;
    GetWindSourceList().Add(gust.node);
    raycast.colliderID = floor.GetInstanceID();
    // One complete run, returning the midway hash, the final hash and the particle count. Making
    // new systems on each call matters: reused ones would start with old particles and advanced
    // random states.
    auto run = [this, &floor](JobScheduler* scheduler)
    {
        const std::vector<ParticleSystem*> systems = MakeSystems(10);
        for (int i = 0; i < 10; ++i)
        {
            ParticleSystem& system = *systems[size_t(i)];
            ConfigureEverything(system, i, floor);
            if (i % 2 == 0)
            {
                // All ten systems exist already, so system i + 1 can be linked before its own turn
                // to be configured. The highest even i is 8, which keeps i + 1 in range.
                system.subEmitters.enabled = 1;
                system.subEmitters.death0 = systems[size_t(i + 1)];
                system.subEmitters.birth0 = systems[size_t(i + 1)];
            }
            ParticleSystem::AddToPlayingList(system);
            system.state.emissionStopped = 0;
        }
        uint64_t midway = 0;
        for (int frame = 0; frame < 300; ++frame)
        {
            // The emitters circle, so inherited velocity and local space matter.
            for (int i = 0; i < 10; ++i)
                systems[size_t(i)]->GetTransform().SetPosition(
                    Vector3f(std::cos(0.05f * float(frame + i)), 0.0f, std::sin(0.05f * float(frame + i))));
            // Begin and End are paired within the frame, so the hash below and the next frame's
            // moves touch the systems only after the update has ended.
            ParticleSystem::BeginUpdateAll(scheduler, 1.0f / 60.0f, 40);
            ParticleSystem::EndUpdateAll();
            // Taken after 151 steps, about 2.5 s in. It covers particles that are dead by the end
            // and tells whether a difference arose early or late.
            if (frame == 150)
                midway = HashParticles(systems);
        }
        size_t total = 0;
        for (ParticleSystem* system : systems)
        {
            // Each system leaves the playing list here, so the next run does not step this run's
            // systems as well.
            total += system->particles.Count();
            ParticleSystem::RemoveFromPlayingList(*system);
        }
        // Guards against an empty success: systems without particles would also hash the same in
        // every run.
        EXPECT_GT(total, 500u);
        EXPECT_NE(midway, 0u);
        return std::vector<uint64_t>{midway, HashParticles(systems), total};
    };
    // The run without a scheduler is the reference for both threaded ones.
    const std::vector<uint64_t> inline_ = run(nullptr);
    JobScheduler one(1, JobScheduler::kDefaultGroupCount, -1);
    JobScheduler two(2, JobScheduler::kDefaultGroupCount, -1);
    EXPECT_EQ(run(&one), inline_);
    EXPECT_EQ(run(&two), inline_);
    // Pinned: a change of any module's arithmetic or draw order shows here.
    EXPECT_EQ(inline_, (std::vector<uint64_t>{0xcb71d4dfeced649full, 0xe03057b096422006ull, 1732u}));
}
