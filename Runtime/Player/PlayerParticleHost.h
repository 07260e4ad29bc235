#pragma once

// What particle systems ask of the player: the time manager's clocks, the
// quality level's raycast budget, the physics gravity and the job scheduler.
// Installed by engine initialisation, removed by its cleanup.

#include "Runtime/Particles/ParticleHost.h"

class PlayerParticleHost : public IParticleHost
{
public:
    float GetDeltaTime() override;
    float GetFixedDeltaTime() override;
    float GetTime() override;
    int32_t GetParticleRaycastBudget() override;
    bool GetGravity(Vector3f& gravity) override;
    JobScheduler* GetJobScheduler() override;
};
