/*
 * Forwards the player's frame calls to the process's main graphics device, fetched anew in each
 * method, so a device created or destroyed between calls needs no notice here. BeginFrame,
 * EndFrame, ResetFrameStats and FinishRendering do nothing without a device. Presenting takes
 * another path: PresentFrame packs the loop timings and device counters with MakeOrvexFrameStats
 * and gives the record to the shell.
 */
#include "Runtime/Platform/Modules/GfxDeviceModule.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Player/PlayerLoop.h"

bool GfxDeviceModule::IsValidState()
{
    // The base class is asked first and its refusal is final; the main device is asked only after
    // that, and a missing device counts as valid.
    if (!NullPlayerGfxDevice::IsValidState())
        return false;
    GfxDevice* device = GetUncheckedGfxDevice();
    return device == nullptr || device->IsValidState();
}

bool GfxDeviceModule::HandleInvalidState()
{
    // Both have to succeed: when the base fails, the main device's handling is not tried in this
    // call.
    if (!NullPlayerGfxDevice::HandleInvalidState())
        return false;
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
    NullPlayerGfxDevice::PresentFrame();
    GfxDevice* device = GetUncheckedGfxDevice();
    // The device's own present would show the host's framebuffer; the shell
    // presents every display instead, resolving and copying what each needs.
    const OrvexFrameStats stats =
        MakeOrvexFrameStats(GetFrameTimingStats(), device != nullptr ? device->GetFrameStats() : GfxDeviceStats());
    // The record lives on this stack frame, so the pointer is good only until this method returns.
    NotifyShellPresent(&stats);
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

OrvexFrameStats MakeOrvexFrameStats(const FrameTimingStats& timing, const GfxDeviceStats& device)
{
    // Zeroed first, so a field not filled below reads as 0.
    OrvexFrameStats stats = {};
    stats.frameTiming[0] = timing.fixedBehaviourTicks;
    stats.frameTiming[1] = timing.physicsTicks;
    stats.frameTiming[2] = timing.behaviourTicks;
    stats.frameTiming[3] = timing.delayedCallTicks;
    stats.frameTiming[4] = timing.skinningTicks;
    stats.frameTiming[5] = timing.animationTicks;
    stats.frameTiming[6] = timing.renderTicks;
    stats.frameTimingLast = uint32_t(timing.fixedStepCount);
    stats.deviceCounters[0] = uint64_t(device.drawTime);
    stats.deviceCounters[1] = uint64_t(device.batchingTime);
    stats.drawCalls = uint64_t(device.drawCalls);
    stats.batches = uint32_t(device.batches);
    stats.triangles = uint32_t(device.triangles);
    stats.vertices = uint32_t(device.vertices);
    // The device keeps no texture count; the buffer and target counters are its uploads and switches.
    stats.memory = uint64_t(device.screenMemoryBytes) + uint64_t(device.renderTextureMemoryBytes);
    // Uploads of both kinds are added: 3 vertex and 2 index uploads give 5.
    stats.buffers = uint32_t(device.vertexBufferUploads + device.indexBufferUploads);
    stats.renderTextures = uint32_t(device.renderTargetChanges);
    return stats;
}
