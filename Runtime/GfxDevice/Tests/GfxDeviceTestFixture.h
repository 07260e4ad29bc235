#pragma once

// Tests that draw through "the" device: a recording device installed as the
// main device, and every piece of process-wide graphics state put back after
// each test.

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"

class RecordingDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsProcessState();
        SetGfxDevice(&device);
    }
    void TearDown() override { ResetGraphicsProcessState(); }

    RecordingGfxDevice device;
};
