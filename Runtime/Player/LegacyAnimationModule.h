#pragma once

// The legacy animation module as the player runs it: the player loop's
// animation hook walks the update list of the current clock (fixed or frame),
// and animation reads its time from the time manager. Installed by the
// engine's start-up while the animation classes exist.

#include "Runtime/Animation/AnimationClock.h"
#include "Runtime/Player/ModuleInterfaces/ILegacyAnimation.h"

class LegacyAnimationModule final : public ILegacyAnimation, public AnimationClock
{
public:
    void Update() override;
    // The time manager's current time (the fixed time inside a fixed step); 0 without one.
    double GetCurTime() const override;
    bool IsInFixedStep() const override;
};

// Registers the module and its clock (once; later calls do nothing) and takes them away again.
void InstallLegacyAnimationModule();
void RemoveLegacyAnimationModule();
