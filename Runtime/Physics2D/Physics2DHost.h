#pragma once

// What 2D physics needs from the player, which sits above it: the time
// manager's clocks. The player registers the real one at engine start; tests
// register their own, so fixed steps and smoothing repeat exactly.

#include "Runtime/Core/Utilities/ModuleSlot.h"

class IPhysics2DHost
{
public:
    virtual ~IPhysics2DHost() = default;
    // The fixed time step, seconds.
    virtual float GetFixedDeltaTime() = 0;
    // The frame clock's current time and the fixed clock's time, seconds.
    virtual double GetCurTime() = 0;
    virtual double GetFixedTime() = 0;
    // 1 / the delta time of the update being run (root motion).
    virtual float GetInvDeltaTime() = 0;
};

class NullPhysics2DHost : public IPhysics2DHost
{
public:
    float GetFixedDeltaTime() override { return 0.02f; }
    double GetCurTime() override { return 0.0; }
    double GetFixedTime() override { return 0.0; }
    float GetInvDeltaTime() override { return 50.0f; }
};

ORVEX_DEFINE_MODULE_SLOT(IPhysics2DHost, NullPhysics2DHost)
