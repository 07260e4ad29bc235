#pragma once

// 3D physics as the player runs it: physics reads its time from the time
// manager. Installed by the engine's start-up.

#include "Runtime/Physics/PhysicsClock.h"

class PlayerPhysicsClock final : public PhysicsClock
{
public:
    float GetFixedDeltaTime() const override;
    float GetDeltaTime() const override;
    float GetInvDeltaTime() const override;
    float GetFrameDeltaTime() const override;
    double GetCurTime() const override;
    // The fixed clock's time: that of the last fixed step.
    double GetFixedTime() const override;
    bool IsInFixedStep() const override;
};

// Installs the clock once (later calls do nothing) and takes it away again.
void InstallPhysicsPlayerModule();
void RemovePhysicsPlayerModule();
