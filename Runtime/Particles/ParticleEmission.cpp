/*
 * Turns an interval of the loop into a particle count: rate times time or distance, plus the
 * carried fraction, plus the bursts that fall inside. The carry in the state links successive
 * calls, so each system needs its own state kept between them.
 */
#include "Runtime/Particles/ParticleEmission.h"

#include <algorithm>
#include <cmath>

ParticleEmissionCounts EmissionModule::ComputeEmission(ParticleEmissionState& state, const Vector3f& velocity, float t0,
                                                       float t1, float dt, float duration) const
{
    auto rateAt = [this](float t) { return std::max(rate.Evaluate(t, 1.0f), 0.0f); };
    float amount;
    const float a = std::max(t1, 0.0f);
    const float b = std::max(t0, 0.0f);
    const bool wrapped = a < b;
    if (kind == kOverDistance)
        amount = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z) *
                 rateAt(t1 / duration) * dt;
    else if (wrapped)
        amount = a * rateAt(a / duration) + (duration - b) * rateAt(1.0f);
    else
        amount = (a - b) * rateAt(a / duration);

    state.timePerParticle = amount >= 1e-4f ? 1.0f / amount : 1.0f;
    // An amount of 2.25 with 0.5 carried emits 2 and carries 0.75, so low rates still emit over
    // several frames.
    const float sum = amount + state.carry;
    const int64_t n = int64_t(sum);
    state.carry = sum - float(n);
    ParticleEmissionCounts counts;
    counts.rateCount = counts.total = uint64_t(std::max<int64_t>(n, 0));
    if (kind == kOverDistance)
        return counts;

    const int bursts = std::min<int>(burstCount, kMaxBursts);
    float end = a;
    if (wrapped)
    {
        for (int i = 0; i < bursts; ++i)
            if (burstTimes[i] >= 0.0f && burstTimes[i] < a)
                counts.total += burstCounts[i];
        // Intervals include their start but not their end, so adjoining ones don't repeat a burst;
        // the small margin lets one set exactly at duration fire.
        end = duration + 1e-4f;
    }
    for (int i = 0; i < bursts; ++i)
        if (burstTimes[i] >= b && burstTimes[i] < end)
            counts.total += burstCounts[i];
    return counts;
}
