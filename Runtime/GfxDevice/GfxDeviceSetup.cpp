#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/DrawBatching.h"
#include "Runtime/GfxDevice/FullScreenClear.h"
#include "Runtime/GfxDevice/GLES/GLESExtensions.h"
#include "Runtime/GfxDevice/GLES/GLESSurfaceHooks.h"
#include "Runtime/GfxDevice/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

#include <atomic>
#include <cassert>
#include <map>
#include <vector>

namespace
{
GfxDevice* s_MainDevice = nullptr;
// The main device when InitializeGfxDevice made it (the process owns it).
GfxDevice* s_OwnedMainDevice = nullptr;
GfxDevice* s_RealDevice = nullptr;
Thread::ThreadID s_RealDeviceThread = Thread::ThreadID();
int s_SelectedRenderingAPI = 0;
std::atomic<int> s_TextureIDCounter{0};
std::atomic<int> s_ResourceIDCounter{0};
GraphicsResourceReloadHooks s_ReloadHooks;

std::map<int, GfxDeviceCreateFunc>& GetCreators()
{
    static std::map<int, GfxDeviceCreateFunc> s_Creators;
    return s_Creators;
}

std::vector<RenderingPluginEventFunc>& GetPluginCallbacks()
{
    static std::vector<RenderingPluginEventFunc> s_Callbacks;
    return s_Callbacks;
}

void InstallOwnedMainDevice(GfxDevice* device)
{
    DestroyGfxDevice();
    s_OwnedMainDevice = device;
    SetGfxDevice(device);
}
} // namespace

GfxDevice& GetGfxDevice()
{
    assert(s_MainDevice != nullptr && "no graphics device");
    return *s_MainDevice;
}

GfxDevice* GetUncheckedGfxDevice()
{
    return s_MainDevice;
}

bool IsGfxDevice()
{
    return s_MainDevice != nullptr;
}

void SetGfxDevice(GfxDevice* device)
{
    s_MainDevice = device;
}

GfxDevice& GetRealGfxDevice()
{
    if (s_RealDevice != nullptr)
        return *s_RealDevice;
    return GetGfxDevice();
}

void SetRealGfxDevice(GfxDevice* device)
{
    s_RealDevice = device;
    SetRealGfxDeviceThreadOwnership();
}

void SetRealGfxDeviceThreadOwnership()
{
    s_RealDeviceThread = Thread::GetCurrentThreadID();
}

bool IsRealGfxDeviceThreadOwner()
{
    return Thread::EqualsCurrentThreadID(s_RealDeviceThread);
}

void DestroyRealGfxDevice()
{
    if (s_RealDevice == nullptr)
        return;
    GfxDevice* device = s_RealDevice;
    s_RealDevice = nullptr;
    if (s_MainDevice == device)
        s_MainDevice = nullptr;
    if (s_OwnedMainDevice == device)
        s_OwnedMainDevice = nullptr;
    DestroyGfxDeviceObject(device);
}

int GetGfxThreadingMode()
{
    return 0;
}

void SetGfxDeviceCreator(GfxDeviceRenderer kind, GfxDeviceCreateFunc create)
{
    if (create == nullptr)
        GetCreators().erase(int(kind));
    else
        GetCreators()[int(kind)] = create;
}

GfxDevice* CreateRealGfxDevice(GfxDeviceRenderer kind)
{
    switch (kind)
    {
    case kGfxRendererOpenGLES20:
    case kGfxRendererOpenGLES30:
    case kGfxRendererMetal:
    {
        auto it = GetCreators().find(int(kind));
        return it != GetCreators().end() ? it->second() : nullptr;
    }
    default:
        return nullptr;
    }
}

void DestroyGfxDeviceObject(GfxDevice* device)
{
    delete device;
}

int GetSelectedRenderingAPI()
{
    return s_SelectedRenderingAPI;
}

void SetSelectedRenderingAPI(int api)
{
    s_SelectedRenderingAPI = api;
}

GfxDeviceRenderer GetRendererForRenderingAPI(int api)
{
    switch (api)
    {
    case kRenderingAPIOpenGLES2:
        return kGfxRendererOpenGLES20;
    case kRenderingAPIOpenGLES3:
        return kGfxRendererOpenGLES30;
    case kRenderingAPIMetal:
        return kGfxRendererMetal;
    default:
        return kGfxRendererNull;
    }
}

bool InitializeGfxDevice()
{
    GfxDevice* device = CreateRealGfxDevice(GetRendererForRenderingAPI(GetSelectedRenderingAPI()));
    InstallOwnedMainDevice(device);
    UpdatePrePassSupport(GetGraphicsCaps());
    return device != nullptr;
}

bool InitializeNullGfxDevice()
{
    InstallOwnedMainDevice(new NullGfxDevice());
    UpdatePrePassSupport(GetGraphicsCaps());
    return true;
}

void DestroyGfxDevice()
{
    GfxDevice* owned = s_OwnedMainDevice;
    s_OwnedMainDevice = nullptr;
    if (owned == nullptr)
        return;
    if (s_MainDevice == owned)
        s_MainDevice = nullptr;
    if (s_RealDevice == owned)
        s_RealDevice = nullptr;
    DestroyGfxDeviceObject(owned);
}

void SetTextureOnRealDevice(int unit, int samplerUnit, const TextureBindingRecord& binding)
{
    GfxDevice& device = GetRealGfxDevice();
    const TextureDimension dim = TextureDimension(binding.GetDimension());
    device.SetTexture(kShaderFragment, unit, samplerUnit, binding.textureID, dim, binding.mipBias);
    if (unit < 8)
        device.SetTextureTransform(unit, dim, TexGenMode(binding.GetTexGen()), binding.IsIdentityMatrix(),
                                   binding.matrix.GetPtr());
}

void SetGraphicsResourceReloadHooks(const GraphicsResourceReloadHooks& hooks)
{
    s_ReloadHooks = hooks;
}

void ReloadGraphicsResources(uint32_t flags)
{
    if ((flags & kReloadTextures) != 0 && s_ReloadHooks.reloadAllTextures != nullptr)
        s_ReloadHooks.reloadAllTextures();
    if ((flags & kReloadShaders) != 0 && s_ReloadHooks.reloadAllShaders != nullptr)
        s_ReloadHooks.reloadAllShaders();
    if ((flags & kReleaseRenderTextures) != 0 && s_ReloadHooks.releaseAllRenderTextures != nullptr)
        s_ReloadHooks.releaseAllRenderTextures();
}

void RegisterRenderingPluginEventCallback(RenderingPluginEventFunc callback)
{
    if (callback != nullptr)
        GetPluginCallbacks().push_back(callback);
}

void RunRenderingPluginEvents(int eventID)
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetRealGfxDevice();
    for (RenderingPluginEventFunc callback : GetPluginCallbacks())
    {
        device.BeforePluginRender();
        callback(eventID);
        device.AfterPluginRender();
    }
}

TextureID AllocateTextureID()
{
    return s_TextureIDCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
}

int AllocateResourceID()
{
    return s_ResourceIDCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
}

int GetMaxStaticBatchIndices()
{
    return kStaticBatchMaxIndices;
}

void ResetGraphicsProcessState()
{
    DestroyGfxDevice();
    DestroyRealGfxDevice();
    SetGfxDevice(nullptr);
    ResetGraphicsCaps();
    ResetGLExtensionCache();
    SetActiveGLFunctions(nullptr);
    ResetGLESSurfaceHooks();
    ResetDrawBatchingState();
    ResetInternalClearShader();
    TextureIdMap::Clear();
    s_TextureIDCounter = 0;
    s_ResourceIDCounter = 0;
    GetPluginCallbacks().clear();
    s_ReloadHooks = GraphicsResourceReloadHooks();
    s_SelectedRenderingAPI = 0;
}
