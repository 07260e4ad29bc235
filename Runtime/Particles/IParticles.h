#pragma once

// The particle module's steps in the frame. It sits with the module so the
// module can answer it from below the player.

#include "Runtime/Core/Utilities/ModuleSlot.h"

class IParticles
{
public:
    virtual ~IParticles() = default;

    // Starts the particle systems' update jobs; they run beside LateUpdate.
    virtual void BeginUpdateAll() = 0;
    virtual void UpdateLegacyParticles() = 0;
    // Waits for the jobs begun by BeginUpdateAll and finishes the update.
    virtual void EndUpdateAll() = 0;
};

class NullParticles : public IParticles
{
public:
    void BeginUpdateAll() override {}
    void UpdateLegacyParticles() override {}
    void EndUpdateAll() override {}
};

ORVEX_DEFINE_MODULE_SLOT(IParticles, NullParticles)
