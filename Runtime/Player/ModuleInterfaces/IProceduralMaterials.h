#pragma once

// The procedural-material system as level loading sees it. It may be absent
// (no content of this system makes procedural materials): loading asks
// whether the module is present before each step.

#include "Runtime/Core/Utilities/ModuleSlot.h"

class IProceduralMaterials
{
public:
    virtual ~IProceduralMaterials() = default;

    // Whether its worker is still generating textures.
    virtual bool IsBusy() = 0;
    // The main-thread step: integrates what the worker finished; with force,
    // everything queued so far.
    virtual void UpdateMainThread(bool force) = 0;
    // A level load starts reading on the loading thread / its reading is done
    // (loading thread).
    virtual void BeginLoadingOperation() = 0;
    virtual void EndLoadingOperation() = 0;
};

class NullProceduralMaterials : public IProceduralMaterials
{
public:
    bool IsBusy() override { return false; }
    void UpdateMainThread(bool) override {}
    void BeginLoadingOperation() override {}
    void EndLoadingOperation() override {}
};

ORVEX_DEFINE_MODULE_SLOT(IProceduralMaterials, NullProceduralMaterials)
