#pragma once

// The navigation module as the player loop sees it. It sits with the module
// so the module can answer it from below the player.

#include "Runtime/Core/Utilities/ModuleSlot.h"

class INavigation
{
public:
    virtual ~INavigation() = default;

    // Moves the agents and the crowd; once per frame, before the Update pass.
    virtual void Update() = 0;
};

class NullNavigation : public INavigation
{
public:
    void Update() override {}
};

ORVEX_DEFINE_MODULE_SLOT(INavigation, NullNavigation)
