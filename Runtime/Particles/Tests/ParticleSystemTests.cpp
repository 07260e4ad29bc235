/*
 * Drives ParticleSystem and ParticleStorage from single steps up to whole frames with jobs. Tests
 * of stepping, aging and storage use local systems and call Update, StepSystem or Integrate
 * directly. Tests of the playing list, the raycast budget and the jobs use the ParticleTest
 * fixture, because the list accepts only systems whose game object is active. That list is shared
 * by all tests, so a system must leave it, by removal or by destruction, before the next test
 * starts. Particles are told apart by their seeds, since their slots change when others die.
 */
#include "Runtime/Particles/ParticleSystem.h"

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Particles/Tests/ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

namespace ParticleSystemTestsLocal
{
// Appends a particle whose seed names it, at x = seed, moving +x at 1 m/s.
void AddParticle(ParticleStorage& store, uint32_t seed, float lifetime)
{
    // Read before the resize, the old count is the index of the new particle.
    const size_t i = store.Count();
    store.Resize(i + 1);
    store.position[i] = Vector3f(float(seed), 0.0f, 0.0f);
    store.velocity[i] = Vector3f(1.0f, 0.0f, 0.0f);
    store.animatedVelocity[i] = Vector3f::zero;
    store.rotation[i] = 0.0f;
    store.size[i] = 1.0f;
    store.color[i] = ColorRGBA32(255, 255, 255, 255);
    store.randomSeed[i] = seed;
    store.lifetime[i] = lifetime;
    store.startLifetime[i] = lifetime;
}

// The tolerance holds for each axis by itself. It is needed because the values compared are sums
// of float steps, which are not exact.
bool Near(const Vector3f& a, const Vector3f& b)
{
    return std::abs(a.x - b.x) <= 1e-4f && std::abs(a.y - b.y) <= 1e-4f && std::abs(a.z - b.z) <= 1e-4f;
}

// A playing system that emits nothing, with a long looping duration.
ParticleSystem MakePlayingSystem()
{
    // The playing flag is set directly because a system without a game object is refused by the
    // playing list.
    ParticleSystem system;
    system.settings.duration = 100.0f;
    system.state.playing = 1;
    return system;
}
} // namespace ParticleSystemTestsLocal

using namespace ParticleSystemTestsLocal;

TEST(ParticleSystemStepTest, FramesAreCutIntoEqualStepsOfAtMostThirtyMilliseconds)
{
    struct Case
    {
        float deltaTime;
        float step;
        int steps;
    };
    // The frame is divided by the smallest whole number of steps that keeps each within 0.03 s.
    // For 0.1 s three steps would be 0.033 s each, so it takes four of 0.025 s; 0.05 s takes two.
    for (const Case& c : {Case{0.03f, 0.03f, 1}, Case{0.05f, 0.025f, 2}, Case{0.1f, 0.025f, 4}, Case{0.02f, 0.02f, 1}})
    {
        SCOPED_TRACE(c.deltaTime);
        EXPECT_FLOAT_EQ(ParticleSystem::StepLength(c.deltaTime), c.step);

        ParticleSystem system = MakePlayingSystem();
        AddParticle(system.particles, 0, 10.0f);
        system.Update(system.particles, false, 0, c.deltaTime);
        // Each step ages and moves the particle once.
        EXPECT_NEAR(system.particles.lifetime[0], 10.0f - c.steps * c.step, 1e-5f);
        EXPECT_NEAR(system.particles.position[0].x, c.steps * c.step, 1e-6f);
        EXPECT_NEAR(system.state.time, c.steps * c.step, 1e-6f);
        // What is left over after the last whole step stays in the accumulator for the next frame,
        // so it has to be shorter than a step.
        EXPECT_LT(system.state.accumulatedTime, c.step);
    }
}

TEST(ParticleSystemStepTest, NoStepRunsWithoutPlaybackOrWhileTheStartDelayLasts)
{
    ParticleSystem stopped = MakePlayingSystem();
    stopped.settings.playbackSpeed = -1.0f;
    AddParticle(stopped.particles, 0, 1.0f);
    // A negative speed halts the system and does not run it backwards. The accumulator must stay
    // at 0 as well, or a debt of time would hold up later frames.
    stopped.Update(stopped.particles, false, 7, 0.1f);
    EXPECT_EQ(stopped.state.time, 0.0f);
    EXPECT_EQ(stopped.state.accumulatedTime, 0.0f);
    EXPECT_EQ(stopped.particles.lifetime[0], 1.0f);

    // 0.05 s of delay swallows the first 0.05 s; the rest of 0.06 s is stepped.
    ParticleSystem delayed = MakePlayingSystem();
    // The first frame takes 0.03 s off the delay and leaves 0.02 s. The second uses those up and
    // passes 0.01 s on. The step is still that of the whole frame, 0.03 s, so 0.01 s is too short
    // for one and waits in the accumulator with the time at 0.
    delayed.state.delayRemaining = 0.05f;
    delayed.Update(delayed.particles, false, 0, 0.03f);
    EXPECT_EQ(delayed.state.time, 0.0f);
    EXPECT_NEAR(delayed.state.delayRemaining, 0.02f, 1e-7f);
    delayed.Update(delayed.particles, false, 0, 0.03f);
    EXPECT_EQ(delayed.state.delayRemaining, 0.0f);
    EXPECT_NEAR(delayed.state.accumulatedTime, 0.01f, 1e-6f);
    EXPECT_EQ(delayed.state.time, 0.0f);
}

TEST_F(ParticleTest, FixedStepModeStepsByTheFixedTimeStep)
{
    ParticleSystem system = MakePlayingSystem();
    // Three steps of 0.01 s fit into 0.035 s and 0.005 s remain. Cut into equal steps, the same
    // frame would have been two of 0.0175 s with nothing left, so the result shows which mode ran.
    host.fixedDeltaTime = 0.01f;
    system.Update(system.particles, true, 0, 0.035f);
    EXPECT_NEAR(system.state.time, 0.03f, 1e-6f);
    EXPECT_NEAR(system.state.accumulatedTime, 0.005f, 1e-6f);
}

TEST(ParticleSystemStepTest, TimeWrapsOnceAtTheEndOfALoopAndStopsAtTheEndWithoutLooping)
{
    struct Case
    {
        bool looping;
        float time;
        float expectedTime;
        int loops;
        bool stopped;
    };
    // The times are sums of powers of two, so they are exact in a float and can be compared with
    // EXPECT_EQ. From 1.9921875 a step of 0.015625 reaches 2.0078125: a looping system keeps the
    // 0.0078125 beyond the duration of 2, the other is held at 2.
    for (const Case& c : {Case{true, 1.9921875f, 0.0078125f, 1, false}, Case{true, 1.0f, 1.015625f, 0, false},
                          Case{false, 1.9921875f, 2.0f, 0, true}, Case{false, 1.0f, 1.015625f, 0, false}})
    {
        SCOPED_TRACE(c.time);
        ParticleSystem system = MakePlayingSystem();
        system.settings.duration = 2.0f;
        system.settings.looping = c.looping;
        system.state.time = c.time;
        // StepSystem is called without Update, so the accumulator is filled by hand with the
        // length of one step.
        system.state.accumulatedTime = 0.015625f;
        system.StepSystem(system.particles, 0.015625f);
        EXPECT_EQ(system.state.time, c.expectedTime);
        EXPECT_EQ(system.state.loopCount, c.loops);
        // Reaching the end without looping sets both flags. A loop sets neither and only raises
        // the loop count.
        EXPECT_EQ(system.state.durationReached != 0, c.stopped);
        EXPECT_EQ(system.state.emissionStopped != 0, c.stopped);
    }
}

TEST(ParticleSystemIntegrateTest, DeadParticlesAreReplacedByTheLastWhichIsAgedInTheSamePass)
{
    struct Survivor
    {
        uint32_t seed;
        float lifetime;
    };
    struct Case
    {
        std::vector<float> lifetimes;
        std::vector<Survivor> survivors;
    };
    // In the first case particle 1 dies and particle 3 takes slot 1, giving the order 0, 3, 2.
    // Slot 1 is then looked at again, so particle 3 ages from 0.7 to 0.68 like the others; moving
    // on to slot 2 would have left it a step younger.
    const std::vector<Case> cases = {
        {{0.5f, 0.01f, 0.5f, 0.7f}, {{0, 0.48f}, {3, 0.68f}, {2, 0.48f}}},
        // The last particle moves into the hole and dies there too.
        {{0.5f, 0.01f, 0.5f, 0.005f}, {{0, 0.48f}, {2, 0.48f}}},
        {{0.01f, 0.01f, 0.01f}, {}},
        // Lifetime exactly used up is not below 0: it lives to the next step.
        {{0.02f}, {{0, 0.0f}}},
        // Born with no lifetime: dead in its first step.
        {{0.0f, 0.3f}, {{1, 0.28f}}},
    };
    for (const Case& c : cases)
    {
        ParticleSystem system;
        for (size_t i = 0; i < c.lifetimes.size(); ++i)
            AddParticle(system.particles, uint32_t(i), c.lifetimes[i]);
        system.Integrate(system.particles, 0, 0.02f);
        ParticleStorage& store = system.particles;
        ASSERT_EQ(store.Count(), c.survivors.size());
        // The other arrays must shrink along with the lifetimes, or the same index would mean
        // different particles in different arrays.
        ASSERT_EQ(store.velocity.size(), c.survivors.size());
        ASSERT_EQ(store.startLifetime.size(), c.survivors.size());
        for (size_t i = 0; i < c.survivors.size(); ++i)
        {
            SCOPED_TRACE(i);
            // The seed proves which particle sits in the slot, and so that the replacement copied
            // more than the lifetime.
            EXPECT_EQ(store.randomSeed[i], c.survivors[i].seed);
            EXPECT_NEAR(store.lifetime[i], c.survivors[i].lifetime, 1e-6f);
            // Moved once, after the kills.
            EXPECT_NEAR(store.position[i].x, float(c.survivors[i].seed) + 0.02f, 1e-6f);
        }
    }
}

TEST(ParticleStorageTest, AParticleBornWithoutLifetimeIsFullyAged)
{
    ParticleStorage store;
    ParticleSystemTestsLocal::AddParticle(store, 0, 0.0f);
    ParticleSystemTestsLocal::AddParticle(store, 1, 2.0f);
    // With 0.5 s left of 2 s the age is 1 - 0.5 / 2 = 0.75. For particle 0 the same division would
    // be by zero, so its age is given as 1.
    store.lifetime[1] = 0.5f;
    EXPECT_EQ(store.NormalizedAge(0), 1.0f);
    EXPECT_EQ(store.NormalizedAge(1), 0.75f);
}

TEST(ParticleStorageTest, OptionalArraysFollowTheCountAndTravelWithTheirParticles)
{
    ParticleStorage store;
    AddParticle(store, 0, 1.0f);
    AddParticle(store, 1, 1.0f);
    // The optional arrays are turned on when two particles already exist, so those must receive
    // the defaults: the y axis, no speed and an empty accumulator.
    store.EnsureAxisOfRotation();
    store.EnsureRotationalSpeed();
    store.SetEmitAccumulatorCount(2);
    EXPECT_EQ(store.axisOfRotation[1], Vector3f::yAxis);
    EXPECT_EQ(store.rotationalSpeed[1], 0.0f);
    EXPECT_EQ(store.emitAccumulator[1][1], 0.0f);

    AddParticle(store, 2, 1.0f);
    ASSERT_EQ(store.axisOfRotation.size(), 3u);
    ASSERT_EQ(store.emitAccumulator[1].size(), 3u);
    store.axisOfRotation[2] = Vector3f::xAxis;
    store.rotationalSpeed[2] = 4.0f;
    store.emitAccumulator[1][2] = 0.5f;
    // A swap has to exchange the optional arrays too. Slot 2 gets the 0 that belonged to particle
    // 0, which shows that the values were exchanged and not just copied over.
    store.SwapParticles(0, 2);
    EXPECT_EQ(store.randomSeed[0], 2u);
    EXPECT_EQ(store.axisOfRotation[0], Vector3f::xAxis);
    EXPECT_EQ(store.rotationalSpeed[0], 4.0f);
    EXPECT_EQ(store.emitAccumulator[1][0], 0.5f);
    EXPECT_EQ(store.emitAccumulator[1][2], 0.0f);

    // Lowering the count keeps the arrays; raising it again clears them.
    store.SetEmitAccumulatorCount(1);
    // An accumulator array beyond the count no longer follows a resize: it keeps 3 entries while
    // the store holds 2 particles. It must not be indexed by particle until the count is raised
    // again.
    store.Resize(2);
    EXPECT_EQ(store.emitAccumulator[1].size(), 3u);
    store.SetEmitAccumulatorCount(2);
    EXPECT_EQ(store.emitAccumulator[1].size(), 2u);
    // Before the count was lowered, this slot held the 0.5 brought here by the swap, so 0 shows
    // that old contents do not come back.
    EXPECT_EQ(store.emitAccumulator[1][0], 0.0f);
}

TEST(ParticleStorageTest, AppendingOneByOneMovesTheArraysOnlyLogarithmicallyOften)
{
    ParticleStorage store;
    store.EnsureRotationalSpeed();
    int moves = 0;
    const float* lifetimes = nullptr;
    for (int i = 0; i < 4096; ++i)
    {
        store.Resize(store.Count() + 1);
        // A changed address means the array was allocated anew. The first append counts as well,
        // because the comparison starts from null.
        moves += store.lifetime.data() != lifetimes ? 1 : 0;
        lifetimes = store.lifetime.data();
    }
    // Doubling from 1 to 4096 takes 13 allocations: 1, 2, 4 and so on up to 4096. Growing by one
    // particle at a time would move the arrays up to 4096 times.
    EXPECT_LE(moves, 13);
    EXPECT_EQ(store.rotationalSpeed.size(), 4096u);
}

TEST(ParticleStorageTest, AnAttachedBlockHoldsEveryArrayBackToBack)
{
    constexpr size_t kCapacity = 5;
    alignas(16) unsigned char block[ParticleStorage::kMaxBytesPerParticle * kCapacity] = {};
    ParticleStorage store;
    // The optional arrays are turned on before the block is attached, because the layout depends
    // on which arrays are in use. With all of them on, the block is filled exactly, and the last
    // accumulator ends where the block ends.
    store.EnsureAxisOfRotation();
    store.EnsureRotationalSpeed();
    store.SetEmitAccumulatorCount(2);
    store.AttachExternal(block, kCapacity);
    EXPECT_EQ(store.Count(), kCapacity);
    EXPECT_FALSE(store.position.owns_data());
    EXPECT_EQ(static_cast<void*>(store.position.data()), static_cast<void*>(block));
    // An array starts at the bytes per particle of the arrays before it, times the capacity. With
    // 5 particles rotation is at byte 36 * 5 = 180 and the axes are at 64 * 5 = 320.
    EXPECT_EQ(static_cast<void*>(store.rotation.data()), static_cast<void*>(block + 36 * kCapacity));
    EXPECT_EQ(static_cast<void*>(store.axisOfRotation.data()), static_cast<void*>(block + 64 * kCapacity));
    EXPECT_EQ(static_cast<void*>(store.emitAccumulator[1].data() + kCapacity), static_cast<void*>(std::end(block)));

    // Writes land in the block; growing past it copies the particles out.
    store.randomSeed[2] = 77u;
    // The seed of particle 2 is at byte 52 * 5 + 2 * 4 = 268. It is copied out as bytes, which
    // avoids reading the char array through a pointer of another type.
    uint32_t inBlock = 0;
    std::memcpy(&inBlock, block + 52 * kCapacity + 2 * sizeof(uint32_t), sizeof(inBlock));
    EXPECT_EQ(inBlock, 77u);
    store.Resize(kCapacity + 1);
    // From here on the store has its own memory, and further writes no longer reach the block.
    EXPECT_TRUE(store.randomSeed.owns_data());
    EXPECT_EQ(store.randomSeed[2], 77u);
}

TEST(ParticleSystemTest, AddedParticlesAreMergedBehindTheLiveOnes)
{
    ParticleSystem system;
    // Only the live store has the optional arrays; the added particles come without them. The
    // merge must fill in the defaults checked below, so that every array keeps one entry per
    // particle.
    system.particles.EnsureAxisOfRotation();
    system.particles.EnsureRotationalSpeed();
    AddParticle(system.particles, 0, 1.0f);
    AddParticle(system.addedParticles, 5, 2.0f);
    AddParticle(system.addedParticles, 6, 3.0f);
    system.MergeAddedParticles();
    ASSERT_EQ(system.particles.Count(), 3u);
    EXPECT_EQ(system.addedParticles.Count(), 0u);
    EXPECT_EQ(system.particles.randomSeed[2], 6u);
    EXPECT_EQ(system.particles.lifetime[1], 2.0f);
    EXPECT_EQ(system.particles.axisOfRotation[2], Vector3f::yAxis);
    EXPECT_EQ(system.particles.rotationalSpeed[2], 0.0f);
}

namespace ParticleSystemTestsLocal
{
// Seeds start at 0 in each call and every particle lives one second.
void GiveParticles(ParticleSystem& system, int count)
{
    for (int i = 0; i < count; ++i)
        AddParticle(system.particles, uint32_t(i), 1.0f);
}

void CollideWithWorld(ParticleSystem& system, int32_t quality)
{
    system.collision.enabled = 1;
    system.collision.type = ParticleCollisionModule::kWorld;
    system.collision.quality = quality;
}
} // namespace ParticleSystemTestsLocal

TEST_F(ParticleTest, RemovingASystemFromThePlayingListMovesTheLastIntoItsSlot)
{
    ParticleSystem &a = MakeSystem(), &b = MakeSystem(), &c = MakeSystem(), &inactive = MakeSystem();
    ParticleSystem ownerless;
    inactive.GetGameObject().SetActive(false);
    // The list includes three that must not add an entry: the inactive system, a second mention of
    // a, and the system without a game object. That leaves a, b and c in slots 0 to 2.
    for (ParticleSystem* system : {&a, &b, &c, &inactive, &a, &ownerless})
        ParticleSystem::AddToPlayingList(*system);
    ASSERT_EQ(ParticleSystem::PlayingList().size(), 3u);
    // Joining the list marks a system as playing but leaves its emission stopped. Without
    // particles it would therefore be dropped at the end of the next frame.
    EXPECT_TRUE(a.state.playing && a.state.emissionStopped);
    EXPECT_FALSE(inactive.state.playing);
    EXPECT_EQ(inactive.playingListIndex, -1);
    EXPECT_EQ(ownerless.playingListIndex, -1);

    ParticleSystem::RemoveFromPlayingList(b);
    EXPECT_EQ(b.playingListIndex, -1);
    // Filling the gap with the last entry avoids shifting the rest, but the moved system has to
    // learn its new slot: c goes from 2 to 1. A stale index would make its own removal hit the
    // wrong entry.
    EXPECT_EQ(c.playingListIndex, 1);
    ASSERT_EQ(ParticleSystem::PlayingList().size(), 2u);
    EXPECT_EQ(ParticleSystem::PlayingList()[1], &c);
    // A second removal finds the index at -1 and must leave the list alone.
    ParticleSystem::RemoveFromPlayingList(b);
    EXPECT_EQ(ParticleSystem::PlayingList().size(), 2u);
    {
        // A copy is not listed; destroying it leaves the original listed.
        ParticleSystem copy(c);
    }
    // Had the copy taken over the index of c, its destructor would have emptied this slot.
    EXPECT_EQ(ParticleSystem::PlayingList()[1], &c);
    ParticleSystem::RemoveFromPlayingList(c);
    ParticleSystem::RemoveFromPlayingList(a);
    EXPECT_EQ(ParticleSystem::PlayingList().size(), 0u);
}

TEST_F(ParticleTest, TheRaycastBudgetIsSharedAndTheRemainderGoesInListOrder)
{
    struct Case
    {
        int32_t budget;
        std::vector<int32_t> qualities;
        std::vector<int> counts;
        std::vector<int32_t> expected;
    };
    // A system never gets more rays than it has particles. In the first case 100 / 3 is 33 with 1
    // over, and the first system in the list gets that one. In the third the even share is 15, but
    // the first system needs only 5, so the second gets the remaining 25.
    const std::vector<Case> cases = {
        {100, {1, 1, 1}, {50, 50, 50}, {34, 33, 33}},
        // Quality 0 casts for every particle, outside the shared budget.
        {100, {0, 1, 1}, {70, 60, 10}, {70, 60, 10}},
        {30, {1, 1}, {5, 40}, {5, 25}},
        {0, {1}, {8}, {0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.budget);
        const std::vector<ParticleSystem*> systems = MakeSystems(c.counts.size());
        for (size_t i = 0; i < systems.size(); ++i)
        {
            GiveParticles(*systems[i], c.counts[i]);
            CollideWithWorld(*systems[i], c.qualities[i]);
            ParticleSystem::AddToPlayingList(*systems[i]);
        }
        ParticleSystem::DistributeCollisionBudget(c.budget);
        for (size_t i = 0; i < systems.size(); ++i)
            EXPECT_EQ(systems[i]->collisionRaycastBudget, c.expected[i]) << i;
        // These systems live on until the fixture is torn down. Left in the list, they would take
        // a share of the next case's budget.
        for (ParticleSystem* system : systems)
            ParticleSystem::RemoveFromPlayingList(*system);
    }
    EXPECT_EQ(ParticleSystem::PlayingList().size(), 0u);
}

TEST_F(ParticleTest, QualityTwoCastsOneFrameInFiveAndOnlyForActiveWorldCollision)
{
    ParticleSystem &fast = MakeSystem(), &planes = MakeSystem(), &inactive = MakeSystem();
    GiveParticles(fast, 10);
    GiveParticles(planes, 10);
    GiveParticles(inactive, 10);
    CollideWithWorld(fast, 2);
    CollideWithWorld(inactive, 1);
    // The collision type is left as it is, not set to the world, so this system must get no rays
    // although its quality is 1.
    planes.collision.enabled = 1;
    planes.collision.quality = 1;
    for (ParticleSystem* system : {&fast, &planes, &inactive})
        ParticleSystem::AddToPlayingList(*system);
    // Switched off only after joining, since an inactive system would have been refused. It stays
    // listed because no frame is begun here, so the distribution itself has to pass over it.
    inactive.GetGameObject().SetActive(false);

    std::vector<int> castingFrames;
    for (int frame = 1; frame <= 10; ++frame)
    {
        ParticleSystem::DistributeCollisionBudget(100);
        // A budget above 0 marks a casting frame. On it the system gets a ray for each of its 10
        // particles; on the four frames between it gets none.
        if (fast.collisionRaycastBudget > 0)
        {
            castingFrames.push_back(frame);
            EXPECT_EQ(fast.collisionRaycastBudget, 10);
        }
        EXPECT_EQ(planes.collisionRaycastBudget, 0);
        EXPECT_EQ(inactive.collisionRaycastBudget, 0);
    }
    EXPECT_EQ(castingFrames, (std::vector<int>{5, 10}));
}

TEST_F(ParticleTest, JobsUpdateEveryListedSystemAlikeWithOrWithoutWorkers)
{
    host.hasGravity = true;
    host.gravity = Vector3f(0.0f, -9.81f, 0.0f);
    // Builds the same six systems on each call, runs 20 frames and returns the outcome as one flat
    // list of floats. Comparing two runs then comes down to comparing two vectors.
    auto run = [this](JobScheduler* scheduler)
    {
        const std::vector<ParticleSystem*> systems = MakeSystems(6);
        for (size_t s = 0; s < systems.size(); ++s)
        {
            ParticleSystem& system = *systems[s];
            system.settings.duration = 1.0f;
            system.startValues.gravityModifier = 1.0f;
            // Particle i of system s lives 0.01 * (i + s) seconds, so particles die in different
            // frames and slots get refilled all along. In system 0 the lifetimes from 0.34 to 0.39
            // outlast 1/3 s, which makes the 6 survivors checked at the end.
            for (int i = 0; i < 40; ++i)
                AddParticle(system.particles, uint32_t(i), 0.01f * float(i + int(s)));
            // Half collide with the world, so both job groups run.
            if (s % 2)
                CollideWithWorld(system, 1);
            ParticleSystem::AddToPlayingList(system);
        }
        std::vector<float> out;
        for (int frame = 0; frame < 20; ++frame)
        {
            ParticleSystem::BeginUpdateAll(scheduler, 1.0f / 60.0f, 25);
            ParticleSystem::CompleteUpdateJobs();
            // Completing the jobs twice, and then ending the frame, must be harmless: later calls
            // find nothing left to wait for.
            ParticleSystem::CompleteUpdateJobs();
            ParticleSystem::EndUpdateAll();
        }
        for (const ParticleSystem* listed : systems)
        {
            const ParticleSystem& system = *listed;
            out.push_back(float(system.particles.Count()));
            out.push_back(float(system.playingListIndex));
            for (size_t i = 0; i < system.particles.Count(); ++i)
            {
                out.push_back(system.particles.position[i].x);
                out.push_back(system.particles.position[i].y);
                out.push_back(system.particles.lifetime[i]);
            }
        }
        // The second run needs an empty list. Otherwise its slots, which are part of the result,
        // and its shares of the raycast budget would differ from those of the first.
        for (ParticleSystem* system : systems)
            ParticleSystem::RemoveFromPlayingList(*system);
        return out;
    };
    const std::vector<float> inline_ = run(nullptr);
    JobScheduler scheduler(2, JobScheduler::kDefaultGroupCount, -1);
    // The vectors are compared exactly, without a tolerance. This holds only if a system's result
    // does not depend on which thread updates it or in what order the systems are finished.
    EXPECT_EQ(run(&scheduler), inline_);
    // 20 frames of 1/60 s leave the particles born with more than 1/3 s.
    EXPECT_EQ(inline_[0], 6.0f);
    EXPECT_EQ(ParticleSystem::PlayingList().size(), 0u);
}

TEST_F(ParticleTest, FrameStartDropsInactiveSystemsAndFrameEndDropsFinishedOnes)
{
    ParticleSystem &inactive = MakeSystem(), &finished = MakeSystem(), &alive = MakeSystem(), &moving = MakeSystem();
    GiveParticles(inactive, 1);
    GiveParticles(alive, 1);
    GiveParticles(moving, 1);
    for (ParticleSystem* system : {&inactive, &finished, &alive, &moving})
        ParticleSystem::AddToPlayingList(*system);
    // It was active when it was listed, so it is up to a frame's start to notice the change and
    // drop it.
    inactive.GetGameObject().SetActive(false);
    moving.GetTransform().SetPosition(Vector3f(0.5f, 0.0f, 0.0f));

    // Too short a frame steps nothing, but a system without particles that
    // stopped emitting still leaves at its end.
    ParticleSystem::BeginUpdateAll(nullptr, 5e-5f, 0);
    ParticleSystem::EndUpdateAll();
    EXPECT_EQ(alive.particles.lifetime[0], 1.0f);
    // The short frame skipped the work of a frame's start, so the inactive system still holds slot
    // 0.
    EXPECT_EQ(inactive.playingListIndex, 0);
    EXPECT_EQ(finished.playingListIndex, -1);
    EXPECT_FALSE(finished.state.playing);

    ParticleSystem::BeginUpdateAll(nullptr, 0.025f, 0);
    EXPECT_EQ(inactive.playingListIndex, -1);
    // The velocity is the move divided by this frame's time, 0.5 / 0.025 = 20. The short frame had
    // not taken up the new position; if it had, the velocity would now be 0.
    EXPECT_TRUE(Near(moving.state.emitterVelocity, Vector3f(20.0f, 0.0f, 0.0f)));
    // Element 12 of the matrix is the x of its translation.
    EXPECT_EQ(moving.state.localToWorld[12], 0.5f);
    ParticleSystem::EndUpdateAll();
    EXPECT_NEAR(alive.particles.lifetime[0], 0.975f, 1e-6f);
    EXPECT_EQ(ParticleSystem::PlayingList().size(), 2u);
    ParticleSystem::RemoveFromPlayingList(alive);
    ParticleSystem::RemoveFromPlayingList(moving);
}

TEST_F(ParticleTest, DestroyingASystemWaitsForTheFramesJobs)
{
    // Declared before the systems are made and destroyed at the end of the test, the scheduler
    // outlives the jobs that the frame hands to it.
    JobScheduler scheduler(2, JobScheduler::kDefaultGroupCount, -1);
    {
        for (ParticleSystem* system : MakeSystems(4))
        {
            // With this many particles and several steps in the frame, jobs are likely to be still
            // at work when the first system is destroyed.
            GiveParticles(*system, 2000);
            ParticleSystem::AddToPlayingList(*system);
        }
        ParticleSystem::BeginUpdateAll(&scheduler, 0.1f, 0);
        // The loop runs over a copy of the list. Each destroyed system leaves the list and the
        // last entry moves into its slot, so a loop over the list itself would skip systems or run
        // past the end.
        for (ParticleSystem* system :
             std::vector<ParticleSystem*>(ParticleSystem::PlayingList().begin(), ParticleSystem::PlayingList().end()))
            DestroyObjectWithChecks(system);
    }
    EXPECT_EQ(ParticleSystem::PlayingList().size(), 0u);
    // The frame was finished on the way.
    ParticleSystem::CompleteUpdateJobs();
    // Ending a frame whose systems have all been destroyed must work as well.
    ParticleSystem::EndUpdateAll();
}

TEST(ParticleSystemProceduralTest, RequestsAreCappedByWhatIsQueuedAndReplayedAtTheirAges)
{
    ParticleSystem system = MakePlayingSystem();
    system.settings.simulateInLocalSpace = 1;
    system.startValues.maxParticles = 10;
    system.startValues.startLifetime.scale = 3.0f;
    system.startValues.startSpeed.scale = 2.0f;
    system.startValues.gravityModifier = 1.0f;
    system.state.hasSceneGravity = 1;
    system.state.sceneGravity = Vector3f(0.0f, -10.0f, 0.0f);
    system.state.emissionState.carry = 0.5f;
    system.state.emissionState.timePerParticle = 0.2f;

    // The limit of 10 particles counts what is already queued. The first request takes 3, the
    // second asks for 20 and is cut to 7, and the third finds no room and is not queued at all.
    system.QueueEmitRequest(2, 3, 4.0f, 0.5f);
    system.QueueEmitRequest(0, 20, 4.0f, 0.5f);
    system.QueueEmitRequest(0, 1, 4.0f, 0.5f);
    // This refers to the live queue, so the later checks see the requests age and finally
    // disappear.
    const DynamicArray<ParticleEmitRequest>& requests = system.state.emitRequests;
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].count, 3);
    EXPECT_EQ(requests[0].carry, 0.5f);
    EXPECT_EQ(requests[0].spacing, 0.1f);
    EXPECT_EQ(requests[1].count, 7);

    // Two frames of 0.25 s age both requests by 0.5 s.
    system.Update(system.particles, false, 0, 0.25f, true);
    system.Update(system.particles, false, 0, 0.25f, true);
    // Each of these updates builds the particles anew from the requests. Two frames therefore give
    // 10 particles and not 20.
    ASSERT_EQ(system.particles.Count(), 10u);
    EXPECT_NEAR(requests[0].age, 0.5f, 1e-6f);
    // The first two particles are spread over time: with a request age of 0.5, a carry of 0.5 and
    // a spacing of 0.1 they are 0.5 + 0.5 * 0.1 = 0.55 and 0.5 + 1.5 * 0.1 = 0.65 old. The third
    // is exactly as old as the request.
    const float ages[] = {0.55f, 0.65f, 0.5f};
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const float a = ages[i];
        EXPECT_NEAR(system.particles.lifetime[i], 3.0f - a, 1e-5f);
        // The position follows from the age in closed form, half of gravity times the age squared
        // plus speed times age. At 0.55 s that is y = -1.5125 and z = 1.1. Adding up steps would
        // give a different height.
        EXPECT_TRUE(Near(system.particles.position[i], Vector3f(0.0f, -5.0f * a * a, 2.0f * a)));
        EXPECT_TRUE(Near(system.particles.velocity[i], Vector3f(0.0f, -10.0f * a, 2.0f)));
    }

    // Past every lifetime, the requests yield nothing and leave the queue.
    system.Update(system.particles, false, 0, 3.0f, true);
    EXPECT_EQ(system.particles.Count(), 0u);
    EXPECT_EQ(requests.size(), 0u);
}
