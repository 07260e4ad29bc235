#pragma once

// 2D physics as the player loop sees it. The interface sits with the module
// so the module can answer it from below the player; the null one stands in
// until the module starts.

#include "Runtime/Core/Utilities/ModuleSlot.h"

class IPhysics2D
{
public:
    virtual ~IPhysics2D() = default;

    // Steps the 2D world.
    virtual void FixedUpdate() = 0;
    // Moves interpolating and extrapolating 2D bodies between fixed steps.
    virtual void AfterFixedUpdates() = 0;
};

class NullPhysics2D : public IPhysics2D
{
public:
    void FixedUpdate() override {}
    void AfterFixedUpdates() override {}
};

ORVEX_DEFINE_MODULE_SLOT(IPhysics2D, NullPhysics2D)

inline IPhysics2D* GetIPhysics2D()
{
    return GetModuleSlot<IPhysics2D>().GetRegistered();
}
inline void SetIPhysics2D(IPhysics2D* physics2D)
{
    GetModuleSlot<IPhysics2D>().Set(physics2D);
}
