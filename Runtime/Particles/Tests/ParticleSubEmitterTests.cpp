#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Particles/Tests/ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ParticleSubEmitterTestsLocal
{
// A system that emits only by events: a burst, or a rate, per second of its own time.
void MakeSubEmitter(ParticleSystem& child, uint16_t burst, float rate, float lifetime)
{
    child.settings.duration = 1.0f;
    child.startValues.startLifetime.scale = lifetime;
    child.startValues.startSpeed.scale = 2.0f;
    child.emission.rate.scale = rate;
    child.emission.burstCount = burst > 0 ? 1 : 0;
    child.emission.burstCounts[0] = burst;
}

std::vector<float> Flatten(const ParticleStorage& store)
{
    std::vector<float> out;
    for (size_t i = 0; i < store.Count(); ++i)
        for (float v : {store.position[i].x, store.position[i].y, store.position[i].z, store.velocity[i].x,
                        store.velocity[i].y, store.velocity[i].z, store.lifetime[i]})
            out.push_back(v);
    return out;
}
} // namespace ParticleSubEmitterTestsLocal

using namespace ParticleSubEmitterTestsLocal;

TEST_F(ParticleTest, SubEmitterListsSkipReferencesThatDoNotResolve)
{
    ParticleSystem& parent = MakeSystem();
    ParticleSystem& a = MakeSystem();
    ParticleSystem& b = MakeSystem();
    ParticleSystem& gone = MakeSystem();
    SubEmitterModule& module = parent.subEmitters;
    module.birth1 = &a;
    module.collision0 = &a;
    module.collision1 = &b;
    module.death0 = &gone;
    module.death1 = &b;
    DestroyObjectWithChecks(&gone);

    struct Case
    {
        int32_t kind;
        std::vector<ParticleSystem*> systems;
    };
    for (const Case& c : {Case{kSubEmitterBirth, {&a}}, Case{kSubEmitterCollision, {&a, &b}},
                          Case{kSubEmitterDeath, {&b}}, Case{3, {}}, Case{-1, {}}})
    {
        SCOPED_TRACE(c.kind);
        ParticleSystem* out[SubEmitterModule::kMaxPerKind] = {};
        const int count = module.GetSystems(c.kind, out);
        EXPECT_EQ(std::vector<ParticleSystem*>(out, out + count), c.systems);
        EXPECT_EQ(module.CountSystems(c.kind), int(c.systems.size()));
    }
}

TEST_F(ParticleTest, ADeathBurstEmitsWhereTheParticleDiesAlongItsVelocityWithOrWithoutWorkers)
{
    auto run = [this](JobScheduler* scheduler)
    {
        ParticleSystem& parent = MakeSystem();
        ParticleSystem& child = MakeSystem();
        parent.settings.duration = 10.0f;
        parent.subEmitters.enabled = 1;
        parent.subEmitters.death0 = &child;
        MakeSubEmitter(child, 5, 0.0f, 1.0f);
        child.startValues.inheritVelocity = 0.5f;
        // Dies during the first step, 0.01 s into it, moving +x at 4 m/s.
        AddMovingParticle(parent.particles, Vector3f(1.0f, 2.0f, 3.0f), Vector3f(4.0f, 0.0f, 0.0f), 0.01f, 1.0f);
        ParticleSystem::AddToPlayingList(parent);
        parent.state.emissionStopped = 0;

        ParticleSystem::BeginUpdateAll(scheduler, 0.02f, 0);
        ParticleSystem::EndUpdateAll();
        EXPECT_EQ(parent.particles.Count(), 0u);
        EXPECT_TRUE(child.state.isSubEmitter && child.state.emissionStopped);
        EXPECT_GE(child.playingListIndex, 0);
        EXPECT_EQ(child.particles.Count(), 5u);
        // A particle is removed before it moves in its last step: where it was.
        for (size_t i = 0; i < child.particles.Count(); ++i)
        {
            EXPECT_TRUE(NearVector(child.particles.position[i], Vector3f(1.0f, 2.0f, 3.0f)));
            // Start speed 2 along the parent's direction, plus half its velocity.
            EXPECT_TRUE(NearVector(child.particles.velocity[i], Vector3f(4.0f, 0.0f, 0.0f)));
        }
        std::vector<float> out = Flatten(child.particles);

        // The child plays out its particles and leaves the list; nothing more is emitted.
        for (int frame = 0; frame < 60; ++frame)
        {
            ParticleSystem::BeginUpdateAll(scheduler, 0.02f, 0);
            ParticleSystem::EndUpdateAll();
        }
        EXPECT_EQ(child.particles.Count(), 0u);
        EXPECT_EQ(child.playingListIndex, -1);
        ParticleSystem::RemoveFromPlayingList(parent);
        return out;
    };
    const std::vector<float> inline_ = run(nullptr);
    JobScheduler scheduler(2, JobScheduler::kDefaultGroupCount, -1);
    EXPECT_EQ(run(&scheduler), inline_);
}

TEST_F(ParticleTest, ABirthSubEmitterFollowsItsParentAfterItsStartDelay)
{
    struct Case
    {
        float startDelay;
        uint8_t looping;
        float childDuration;
        size_t afterOneSecond;
        size_t afterTwoSeconds;
    };
    // 16 per second of the parent's life, once the delay is over and while the
    // child's duration lasts (the parent lives 3 s); steps of 1/64 s keep the
    // counts exact.
    const Case cases[] = {
        {0.0f, 1, 1.0f, 16, 32},
        {0.5f, 1, 1.0f, 8, 24},
        {0.0f, 0, 1.0f, 16, 16},
        {0.25f, 0, 0.5f, 8, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.startDelay);
        ParticleSystem& parent = MakeSystem();
        ParticleSystem& child = MakeSystem();
        parent.settings.duration = 10.0f;
        parent.subEmitters.enabled = 1;
        parent.subEmitters.birth1 = &child;
        MakeSubEmitter(child, 0, 16.0f, 100.0f);
        child.settings.startDelay = c.startDelay;
        child.settings.looping = c.looping;
        child.settings.duration = c.childDuration;
        parent.particles.SetEmitAccumulatorCount(1);
        AddMovingParticle(parent.particles, Vector3f::zero, Vector3f(0.0f, 1.0f, 0.0f), 3.0f, 3.0f);
        ParticleSystem::AddToPlayingList(parent);
        parent.state.emissionStopped = 0;

        std::vector<size_t> counts;
        for (int frame = 1; frame <= 128; ++frame)
        {
            ParticleSystem::BeginUpdateAll(nullptr, 1.0f / 64.0f, 0);
            ParticleSystem::EndUpdateAll();
            if (frame == 64 || frame == 128)
                counts.push_back(child.particles.Count());
        }
        EXPECT_EQ(counts, (std::vector<size_t>{c.afterOneSecond, c.afterTwoSeconds}));
        // Each was born where the parent was: on its path up the y axis.
        for (size_t i = 0; i < child.particles.Count(); ++i)
            EXPECT_NEAR(child.particles.position[i].x, 0.0f, 1e-5f);
        ParticleSystem::RemoveFromPlayingList(parent);
        ParticleSystem::RemoveFromPlayingList(child);
    }
}

TEST_F(ParticleTest, EventCapacityIsEstimatedFromTheFramesStepsAndExtraEventsAreDropped)
{
    struct Case
    {
        int particles;
        float rate;
        bool fixedStep;
        float deltaTime;
        int32_t expected;
    };
    const Case cases[] = {
        {0, 0.0f, false, 0.1f, 5},
        // Four steps of 0.025 s, three particles each: 12 + 5 + 3.
        {3, 0.0f, false, 0.1f, 20},
        // Steps of 0.025 s at 40 per second over intervals of 1 then 2 steps: 1 + 3 + 5 + 3.
        {0, 40.0f, false, 0.05f, 12},
        // A fixed step longer than the frame.
        {7, 40.0f, true, 0.02f, 12},
    };
    host.fixedDeltaTime = 0.05f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        ParticleSystem& system = MakeSystem();
        system.settings.duration = 10.0f;
        system.emission.enabled = 1;
        system.emission.rate.scale = c.rate;
        for (int i = 0; i < c.particles; ++i)
            AddMovingParticle(system.particles, Vector3f::zero, Vector3f::zero, 1.0f, 1.0f);
        EXPECT_EQ(system.EstimateEventCapacity(c.fixedStep, c.deltaTime), c.expected);
        EXPECT_EQ(system.state.emissionState.carry, 0.0f);
    }

    // Two deaths in a frame whose capacity holds one: the second is dropped.
    ParticleSystem& parent = MakeSystem();
    ParticleSystem& child = MakeSystem();
    MakeSubEmitter(child, 3, 0.0f, 1.0f);
    parent.subEmitters.enabled = 1;
    parent.subEmitters.death0 = &child;
    parent.SnapshotSubEmitters();
    parent.state.recordSubEmitterEvents = 1;
    parent.state.subEmitterEventCapacity = 1;
    for (int i = 0; i < 2; ++i)
        AddMovingParticle(parent.particles, Vector3f::zero, Vector3f::zero, 0.001f, 1.0f);
    parent.Integrate(parent.particles, 0, 0.01f);
    ASSERT_EQ(parent.state.subEmitterEvents.size(), 1u);
    EXPECT_EQ(parent.state.subEmitterEvents[0].total, 3);
    parent.FinishUpdate();
    EXPECT_EQ(child.particles.Count(), 3u);
    EXPECT_EQ(parent.state.deathSnapshots.size(), 0u);
    ParticleSystem::RemoveFromPlayingList(child);
}

TEST_F(ParticleTest, EventsEmitAtOnceOutsideTheFrameAndLandInALocalSpaceSystemsOwnSpace)
{
    ParticleSystem& parent = MakeSystem();
    ParticleSystem& child = MakeSystem();
    MakeSubEmitter(child, 2, 0.0f, 5.0f);
    child.startValues.maxParticles = 1;
    child.settings.simulateInLocalSpace = 1;
    child.GetTransform().SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    child.GetTransform().SetLocalRotation(AxisAngleToQuaternion(Vector3f::yAxis, 1.5707964f));
    child.PrepareForUpdate(0.02f);
    parent.subEmitters.enabled = 1;
    parent.subEmitters.death1 = &child;
    parent.SnapshotSubEmitters();
    // Dies at the child's position, moving along world +x (the child's +z).
    AddMovingParticle(parent.particles, Vector3f(10.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f), 0.0f, 1.0f);
    parent.KillParticle(parent.particles, 0);

    // Capped by maxParticles, into the added particles, merged at the next step.
    EXPECT_EQ(child.particles.Count(), 0u);
    ASSERT_EQ(child.addedParticles.Count(), 1u);
    EXPECT_TRUE(NearVector(child.addedParticles.position[0], Vector3f::zero));
    EXPECT_TRUE(NearVector(child.addedParticles.velocity[0], Vector3f(0.0f, 0.0f, 2.0f)));
    EXPECT_GE(child.playingListIndex, 0);
    child.MergeAddedParticles();
    EXPECT_EQ(child.particles.Count(), 1u);
    ParticleSystem::RemoveFromPlayingList(child);
}
