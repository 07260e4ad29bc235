#pragma once

// What the player asks of the platform layer and the application shell.

#include "Runtime/Core/Utilities/ModuleSlot.h"

class IPlatform
{
public:
    virtual ~IPlatform() = default;

    // Starts the hardware statistics report; the returned request (or null)
    // is handed back to ReleaseHardwareStatsReport at quit.
    virtual void* StartHardwareStatsReport() = 0;
    virtual void ReleaseHardwareStatsReport(void* request) = 0;
    // The engine's target frame rate changed: the shell re-times its display link.
    virtual void TargetFrameRateChanged(int targetFrameRate) = 0;
    // At quit: resets touch and accelerometer input, stops orientation notifications.
    virtual void ResetPlatformInput() = 0;
    // A level replaces the current one: the on-screen keyboard goes first.
    virtual void HideScreenKeyboard() = 0;
    // Hands pending platform events (display list, advertisements) to scripts.
    virtual void DeliverPlatformEvents() = 0;
    // Runs one queued game-service callback.
    virtual void RunGameServiceCallback() = 0;
};

class NullPlatform : public IPlatform
{
public:
    void* StartHardwareStatsReport() override { return nullptr; }
    void ReleaseHardwareStatsReport(void*) override {}
    void TargetFrameRateChanged(int) override {}
    void ResetPlatformInput() override {}
    void HideScreenKeyboard() override {}
    void DeliverPlatformEvents() override {}
    void RunGameServiceCallback() override {}
};

ORVEX_DEFINE_MODULE_SLOT(IPlatform, NullPlatform)
