#pragma once

// The process's graphics devices: the main device every render path draws
// through, the real device that owns the context (the same one here: devices
// are always created directly, never behind a recording client), creation by
// renderer kind, and the one reset path that puts every process-wide piece of
// graphics state (devices, capabilities, caches, batches, texture names) back
// to its start-up value, so that a process can create and destroy devices
// more than once.

#include "Runtime/GfxDevice/GfxDevice.h"

// The main device; asserts that there is one.
GfxDevice& GetGfxDevice();
// The main device or null.
GfxDevice* GetUncheckedGfxDevice();
bool IsGfxDevice();
// Installs the main device (borrowed until replaced; null for none).
void SetGfxDevice(GfxDevice* device);

// The real device when one is registered, else the main device.
GfxDevice& GetRealGfxDevice();
inline GfxDevice& GetRealGfxDeviceInline()
{
    return GetRealGfxDevice();
}
// Registers the real device (owned from here on) and records the calling
// thread as its owner.
void SetRealGfxDevice(GfxDevice* device);
void SetRealGfxDeviceThreadOwnership();
bool IsRealGfxDeviceThreadOwner();
// Destroys and forgets a registered real device.
void DestroyRealGfxDevice();

// 0: the device was created directly (always here); 1 and 2 name a
// threaded and a non-threaded recording client in front of it.
int GetGfxThreadingMode();

// Back ends register how their device is made; a kind without a creator
// (and kind 4) makes no device.
typedef GfxDevice* (*GfxDeviceCreateFunc)();
void SetGfxDeviceCreator(GfxDeviceRenderer kind, GfxDeviceCreateFunc create);
// Whether a back end registered a creator for the kind.
bool HasGfxDeviceCreator(GfxDeviceRenderer kind);
// The device of the kind, or null. The caller owns it (free with DestroyGfxDeviceObject).
GfxDevice* CreateRealGfxDevice(GfxDeviceRenderer kind);
void DestroyGfxDeviceObject(GfxDevice* device);

// The platform's answer when a device finds its state invalid: whether
// rendering can go on (the result) and whether resources must be reloaded.
// Without a handler: it can, and no reload is needed.
typedef bool (*InvalidGfxDeviceStateHandler)(bool& resetNeeded);
void SetInvalidGfxDeviceStateHandler(InvalidGfxDeviceStateHandler handler);
bool HandleInvalidGfxDeviceState(bool& resetNeeded);
// The platform's answer to whether the device's state is valid (the GL
// devices ask it); without a query it always is.
typedef bool (*GfxDeviceStateValidQuery)();
void SetGfxDeviceStateValidQuery(GfxDeviceStateValidQuery query);
bool IsGfxDeviceStateValid();

// The rendering API the shell chose (2 ES 2.0, 3 ES 3.0, 4 Metal).
int GetSelectedRenderingAPI();
void SetSelectedRenderingAPI(int api);
// 2 -> 8, 3 -> 11, 4 -> 16, anything else -> 4.
GfxDeviceRenderer GetRendererForRenderingAPI(int api);

// Creates the device for the selected API, installs it as the main device
// (owned by the process until DestroyGfxDevice) and decides whether the
// light pre-pass path is available. False when no device was made; the
// shell treats that as fatal.
bool InitializeGfxDevice();
// For runs without GL: the null device becomes the owned main device.
bool InitializeNullGfxDevice();
// Destroys the main device when the process owns it, and uninstalls it.
void DestroyGfxDevice();

// On the real device: SetTexture of the prepared binding (fragment stage),
// and for units 0-7 its texture transform.
void SetTextureOnRealDevice(int unit, int samplerUnit, const TextureBindingRecord& binding);

// What a context loss makes the engine reload; the texture and shader layers
// install these (unset entries are skipped).
struct GraphicsResourceReloadHooks
{
    void (*reloadAllTextures)() = nullptr;
    void (*reloadAllShaders)() = nullptr;
    void (*releaseAllRenderTextures)() = nullptr;
};
enum GraphicsReloadFlags : uint32_t
{
    kReleaseRenderTextures = 1,
    kReloadShaders = 2,
    kReloadTextures = 4,
};
void SetGraphicsResourceReloadHooks(const GraphicsResourceReloadHooks& hooks);
// Textures, then shaders, then render textures, as the flags ask.
void ReloadGraphicsResources(uint32_t flags);

// Native plug-ins' render-event callbacks (run by IssuePluginEvent).
typedef void (*RenderingPluginEventFunc)(int eventID);
void RegisterRenderingPluginEventCallback(RenderingPluginEventFunc callback);
// Each callback between BeforePluginRender and AfterPluginRender of the real
// device; nothing without a main device.
void RunRenderingPluginEvents(int eventID);

// The texture-id and resource-id counters (atomic, first value 1).
TextureID AllocateTextureID();
int AllocateResourceID();

// The static batch index buffer's size in indices.
int GetMaxStaticBatchIndices();

// Puts every process-wide piece of graphics state back to its start-up
// value: destroys the owned devices, resets the capability record, the
// extension cache, the active GL function table and surface hooks, the batch
// and skinning state, the clear-shader cache, the texture name map, the id
// counters and the plug-in callbacks. Registered creators stay.
void ResetGraphicsProcessState();
