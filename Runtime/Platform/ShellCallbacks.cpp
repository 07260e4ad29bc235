// The shell's callbacks and the pure rules of the border, shared by the real
// engine side and the shell's tests.

#include "Runtime/Platform/EngineBridge.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"

namespace
{
// Holds one replaceable set of shell function pointers and forwards engine notifications through
// it, dropping a notification whose pointer is null, beside small rules that bound sample count,
// frame rate and rendering API.
ShellCallbacks gShellCallbacks;
} // namespace

void SetShellCallbacks(const ShellCallbacks& callbacks)
{
    gShellCallbacks = callbacks;
}

const ShellCallbacks& GetShellCallbacks()
{
    return gShellCallbacks;
}

void NotifyShellGfxInited()
{
    if (gShellCallbacks.gfxInited != nullptr)
        gShellCallbacks.gfxInited();
}

void NotifyShellPresent(const OrvexFrameStats* stats)
{
    if (gShellCallbacks.present != nullptr)
        gShellCallbacks.present(stats);
}

void NotifyShellScreenModeRequested(int width, int height, bool fullScreen)
{
    if (gShellCallbacks.screenModeRequested != nullptr)
        gShellCallbacks.screenModeRequested(width, height, fullScreen);
}

int ClampAntiAliasing(int samples)
{
    return samples < 0 ? 0 : samples > 4 ? 4 : samples;
}

int ShellTargetFrameRateFor(int targetFrameRate)
{
    // Zero and negative settings give 30; the others are only capped, so 45 stays 45 and 120
    // becomes 60.
    if (targetFrameRate <= 0)
        return 30;
    return targetFrameRate > 60 ? 60 : targetFrameRate;
}

bool IsRenderingAPIAllowedBySetting(int targetGraphics, int api)
{
    // -1 admits every API; otherwise the setting is an upper bound, so 2 admits 1 and 2 but
    // refuses 3.
    return targetGraphics == -1 || targetGraphics >= api;
}

int OrvexSelectedRenderingAPI()
{
    return GetSelectedRenderingAPI();
}
