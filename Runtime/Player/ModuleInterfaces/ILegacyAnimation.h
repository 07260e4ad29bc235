#pragma once

// The legacy animation module as the player loop sees it.

#include "Runtime/Core/Utilities/ModuleSlot.h"

class ILegacyAnimation
{
public:
    virtual ~ILegacyAnimation() = default;

    // Updates the animation components of the current clock: the fixed-time
    // ones during a fixed step, the others otherwise.
    virtual void Update() = 0;
};

class NullLegacyAnimation : public ILegacyAnimation
{
public:
    void Update() override {}
};

ORVEX_DEFINE_MODULE_SLOT(ILegacyAnimation, NullLegacyAnimation)
