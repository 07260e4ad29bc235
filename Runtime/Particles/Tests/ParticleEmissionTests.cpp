/*
 * Checks how many particles the emission module releases, first by calling ComputeEmission on
 * single intervals, then by stepping whole systems. Rate emission adds up fractions: whole
 * particles come out and the rest is carried in the state to the next step. Bursts are added on
 * top when their time falls inside the interval.
 */
#include "Runtime/Particles/ParticleSystem.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ParticleEmissionTest, RateCarryBurstsAndDistanceGiveTheCounts)
{
    struct Case
    {
        uint32_t kind;
        float t0, t1, dt;
        Vector3f velocity;
        // rateCount holds the particles from the rate alone, total those plus the bursts.
        uint64_t rateCount, total;
        // The expected timePerParticle is one divided by the step's fractional amount, and carry
        // is what is left below a whole particle. For 0.125 s at 10 per second the amount is 1.25:
        // one particle, 0.8 and 0.25. Where nothing is due, as with zero velocity over distance, 1
        // is expected.
        float timePerParticle, carry;
    };
    const std::vector<Case> cases = {
        {EmissionModule::kOverTime, 0.2f, 0.3f, 0.1f, Vector3f::zero, 1, 1, 1.0f, 0.0f},
        {EmissionModule::kOverTime, 0.3f, 0.35f, 0.05f, Vector3f::zero, 0, 0, 2.0f, 0.5f},
        // A burst at the interval's start counts, one at its end does not.
        {EmissionModule::kOverTime, 0.5f, 0.6f, 0.1f, Vector3f::zero, 1, 11, 1.0f, 0.0f},
        {EmissionModule::kOverTime, 0.375f, 0.5f, 0.125f, Vector3f::zero, 1, 1, 0.8f, 0.25f},
        // Wrapped: the rest of the loop, its bursts up to the end, and the new loop's.
        {EmissionModule::kOverTime, 1.9f, 0.1f, 0.2f, Vector3f::zero, 2, 12, 0.5f, 0.0f},
        // Over distance: 2 m/s × 5 per metre × 0.1 s; no bursts.
        {EmissionModule::kOverDistance, 0.45f, 0.55f, 0.1f, Vector3f(0.0f, 2.0f, 0.0f), 1, 1, 1.0f, 0.0f},
        {EmissionModule::kOverDistance, 0.45f, 0.55f, 0.1f, Vector3f::zero, 0, 0, 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.t0 << ".." << c.t1);
        EmissionModule emission;
        emission.enabled = 1;
        emission.kind = c.kind;
        emission.rate.scale = c.kind == EmissionModule::kOverTime ? 10.0f : 5.0f;
        emission.burstCount = 3;
        // The wrapped case, 1.9 to 0.1, passes the burst of 7 at 1.99 and the burst of 3 at 0:
        // with 2 from the rate that makes 12.
        emission.burstTimes[0] = 0.0f, emission.burstCounts[0] = 3;
        emission.burstTimes[1] = 0.5f, emission.burstCounts[1] = 10;
        emission.burstTimes[2] = 1.99f, emission.burstCounts[2] = 7;
        // A new state for each case, so no carry leaks from one row into the next.
        ParticleEmissionState state;
        const ParticleEmissionCounts counts = emission.ComputeEmission(state, c.velocity, c.t0, c.t1, c.dt, 2.0f);
        EXPECT_EQ(counts.rateCount, c.rateCount);
        EXPECT_EQ(counts.total, c.total);
        EXPECT_NEAR(state.timePerParticle, c.timePerParticle, 1e-5f);
        EXPECT_NEAR(state.carry, c.carry, 1e-5f);
    }
}

// Each step is worth 16 / 32 = 0.5 particle, so one appears on every second step. The 10 s
// lifetime outlasts the one second simulated, so the count shows births only.
TEST(ParticleEmissionTest, SixteenPerSecondAtThirtySecondFramesCarriesHalves)
{
    ParticleSystem system;
    system.settings.duration = 100.0f;
    system.state.playing = 1;
    system.startValues.startLifetime.scale = 10.0f;
    system.emission.enabled = 1;
    system.emission.rate.scale = 16.0f;
    std::vector<size_t> counts;
    for (int frame = 0; frame < 32; ++frame)
    {
        system.Update(system.particles, false, 0, 1.0f / 32.0f);
        counts.push_back(system.particles.Count());
    }
    EXPECT_EQ(counts[0], 0u);
    EXPECT_EQ(counts[1], 1u);
    EXPECT_EQ(counts[2], 1u);
    EXPECT_EQ(counts[3], 2u);
    EXPECT_EQ(counts.back(), 16u);

    // A non-looping system stops emitting at its duration; the step that
    // reaches it emits nothing (15 half particles).
    ParticleSystem once;
    once.settings.duration = 0.5f;
    once.settings.looping = 0;
    once.state.playing = 1;
    once.startValues.startLifetime.scale = 10.0f;
    once.emission = system.emission;
    for (int frame = 0; frame < 32; ++frame)
        once.Update(once.particles, false, 0, 1.0f / 32.0f);
    EXPECT_EQ(once.particles.Count(), 7u);
    EXPECT_TRUE(once.state.emissionStopped);
    // Exact comparison works because 1/32 and 0.5 are exact in binary. The time also has to stay
    // at the duration through the remaining 16 steps.
    EXPECT_EQ(once.state.time, 0.5f);
}
