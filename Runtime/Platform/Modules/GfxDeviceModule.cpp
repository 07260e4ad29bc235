#include "Runtime/Platform/Modules/GfxDeviceModule.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"

bool GfxDeviceModule::IsValidState()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    return device == nullptr || device->IsValidState();
}

bool GfxDeviceModule::HandleInvalidState()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    return device == nullptr || device->HandleInvalidState();
}

bool GfxDeviceModule::IsInsideFrame()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    return device != nullptr && device->IsInsideFrame();
}

void GfxDeviceModule::BeginFrame()
{
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->BeginFrame();
}

void GfxDeviceModule::EndFrame()
{
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->EndFrame();
}

void GfxDeviceModule::PresentFrame()
{
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->PresentFrame();
}

void GfxDeviceModule::ResetFrameStats()
{
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->ResetFrameStats();
}

void GfxDeviceModule::FinishRendering()
{
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->FinishRendering();
}
