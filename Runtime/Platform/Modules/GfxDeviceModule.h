#pragma once

// The player's frames on the engine's graphics device: the device-lost test
// and its recovery (a reload of every resource when the platform says the
// context was lost), the frame brackets and the frame statistics go to the
// main device; without one (before graphics start) the device is valid and
// the calls do nothing. Presenting is the shell's: it shows the frame.

#include "Runtime/Player/ModuleInterfaces/IPlayerGfxDevice.h"

class GfxDeviceModule : public IPlayerGfxDevice
{
public:
    bool IsValidState() override;
    bool HandleInvalidState() override;
    bool IsInsideFrame() override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    void ResetFrameStats() override;
    void FinishRendering() override;
    std::string GetGPUSupportError() override { return std::string(); }
};
