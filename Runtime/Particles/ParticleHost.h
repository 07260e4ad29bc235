#pragma once

// What particle systems ask of the engine above them: the frame's clocks, the
// quality level's raycast budget, the physics gravity and the job scheduler.
// The player installs its own at start-up; tests install theirs, so time,
// gravity and worker count are injected.

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Utilities/ModuleSlot.h"

#include <cstdint>

class JobScheduler;

class IParticleHost
{
public:
    virtual ~IParticleHost() = default;

    virtual float GetDeltaTime() = 0;
    virtual float GetFixedDeltaTime() = 0;
    // The time manager's current time (the wind's pulse runs on it).
    virtual float GetTime() = 0;
    virtual int32_t GetParticleRaycastBudget() = 0;
    // False while no physics module provides a gravity.
    virtual bool GetGravity(Vector3f& gravity) = 0;
    // Null runs the jobs inline.
    virtual JobScheduler* GetJobScheduler() = 0;
};

// No frame time, so no system steps.
class NullParticleHost : public IParticleHost
{
public:
    float GetDeltaTime() override { return 0.0f; }
    float GetFixedDeltaTime() override { return 0.02f; }
    float GetTime() override { return 0.0f; }
    int32_t GetParticleRaycastBudget() override { return 0; }
    bool GetGravity(Vector3f& /*gravity*/) override { return false; }
    JobScheduler* GetJobScheduler() override { return nullptr; }
};

ORVEX_DEFINE_MODULE_SLOT(IParticleHost, NullParticleHost)
