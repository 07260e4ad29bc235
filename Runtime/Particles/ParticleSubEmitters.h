#pragma once

// Sub-emitters: up to two other systems for each of the three events of a
// particle (birth, collision, death). An event emits into the other system at
// the particle's position, oriented along its velocity, by that system's own
// rate and bursts measured from the event.

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Particles/ParticleEmission.h"

#include <cstdint>

class ParticleSystem;

enum SubEmitterKind : int32_t
{
    kSubEmitterBirth = 0,
    kSubEmitterCollision = 1,
    kSubEmitterDeath = 2,
};

struct SubEmitterModule
{
    static constexpr int kMaxPerKind = 2;

    uint8_t enabled = 0;
    PPtr<ParticleSystem> birth0, birth1, collision0, collision1, death0, death1;

    static const char* GetTypeString() { return "SubEmitterModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(birth0, "birth0");
        transfer.Transfer(birth1, "birth1");
        transfer.Transfer(collision0, "collision0");
        transfer.Transfer(collision1, "collision1");
        transfer.Transfer(death0, "death0");
        transfer.Transfer(death1, "death1");
    }

    // The systems of a kind that resolve, first reference first; main thread.
    int GetSystems(int32_t kind, ParticleSystem* out[kMaxPerKind]) const;
    // 0 for a kind other than birth, collision or death.
    int CountSystems(int32_t kind) const;
};

// A frame's copy of one sub-emitter's emission settings, read by the jobs.
struct SubEmitterSnapshot
{
    EmissionModule emission;
    // Birth sub-emitters only.
    float startLifetimeScale = 0.0f;
    float startDelay = 0.0f;
    // The sub-emitter's duration, or the largest float when it loops.
    float activeDuration = 0.0f;
    ParticleSystem* system = nullptr;
};

// An event found during a job, emitted on the main thread after the jobs.
struct SubEmitterEvent
{
    ParticleEmissionState emission;
    Vector3f position = Vector3f::zero;
    Vector3f velocity = Vector3f::zero;
    int32_t kind = kSubEmitterBirth;
    int32_t index = 0;
    int32_t total = 0;
    int32_t rateCount = 0;
    float length = 0.0f;
    float t0 = 0.0f;
    // Advanced by every simulation step until emitted.
    float age = 0.0f;
};
