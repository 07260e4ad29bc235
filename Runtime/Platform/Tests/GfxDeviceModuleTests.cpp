#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Platform/Modules/GfxDeviceModule.h"

// The player loop's device questions and frame brackets reach the engine's
// device: a lost device is reported and recovers through it, and each frame
// is opened and closed on it. Without a device, nothing is lost.
TEST(GfxDeviceModule, TheLoopReachesTheEnginesDevice)
{
    GfxDeviceModule module;
    EXPECT_TRUE(module.IsValidState());
    EXPECT_TRUE(module.HandleInvalidState());
    module.BeginFrame();
    EXPECT_FALSE(module.IsInsideFrame());

    RecordingGfxDevice device;
    SetGfxDevice(&device);
    device.SetLost(true, true);
    EXPECT_FALSE(module.IsValidState()) << "the lost device was not reported";
    EXPECT_TRUE(module.HandleInvalidState());
    EXPECT_TRUE(module.IsValidState()) << "the device did not recover through the module";
    module.BeginFrame();
    EXPECT_TRUE(module.IsInsideFrame());
    module.EndFrame();
    EXPECT_FALSE(module.IsInsideFrame());
    module.FinishRendering();
    EXPECT_EQ(1, device.CountCalls("FinishRendering"));
    SetGfxDevice(nullptr);
}
