#pragma once

// How many particles a system emits over an interval: a rate over time or
// over distance travelled, with a carry of fractional particles, and bursts
// at fixed times of the loop.

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Particles/ParticleCurve.h"

#include <cstdint>

// Running emission: the spacing of the last interval's particles as a
// fraction of it, and the fraction of a particle carried to the next.
struct ParticleEmissionState
{
    float timePerParticle = 0.0f;
    float carry = 0.0f;
};

struct ParticleEmissionCounts
{
    uint64_t rateCount = 0;
    uint64_t total = 0;
};

struct EmissionModule
{
    enum Kind : uint32_t
    {
        kOverTime = 0,
        kOverDistance = 1,
    };
    static constexpr int kMaxBursts = 4;

    // Off until asked for, so a system made in code emits nothing by itself.
    uint8_t enabled = 0;
    uint32_t kind = kOverTime;
    // Particles per second, or per unit of distance; read at its maximum.
    ParticleCurve rate;
    float burstTimes[kMaxBursts] = {};
    uint16_t burstCounts[kMaxBursts] = {};
    uint8_t burstCount = 0;

    static const char* GetTypeString() { return "EmissionModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(kind, "kind");
        transfer.Transfer(rate, "rate");
        for (int i = 0; i < kMaxBursts; ++i)
            transfer.Transfer(burstTimes[i], kBurstTimeNames[i]);
        for (int i = 0; i < kMaxBursts; ++i)
            transfer.Transfer(burstCounts[i], kBurstCountNames[i]);
        transfer.Transfer(burstCount, "burstCount");
        transfer.Align();
        if (transfer.IsReading() && burstCount > kMaxBursts)
            burstCount = kMaxBursts;
    }
    static constexpr const char* kBurstTimeNames[kMaxBursts] = {"time0", "time1", "time2", "time3"};
    static constexpr const char* kBurstCountNames[kMaxBursts] = {"count0", "count1", "count2", "count3"};

    // Counts for the interval t0..t1 of a loop of duration seconds (t1 < t0
    // when it wrapped), lasting dt, while the emitter moves at velocity.
    ParticleEmissionCounts ComputeEmission(ParticleEmissionState& state, const Vector3f& velocity, float t0, float t1,
                                           float dt, float duration) const;
};
