#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include "Runtime/Core/Logging/Assert.h"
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
#include <map>
#include <vector>

namespace
{
GfxDevice* gMainDevice = nullptr;
// The main device when InitializeGfxDevice made it (the process owns it).
GfxDevice* gOwnedMainDevice = nullptr;
GfxDevice* gRealDevice = nullptr;
Thread::ThreadID gRealDeviceThread = Thread::ThreadID();
int gSelectedRenderingAPI = 0;
std::atomic<int> gTextureIDCounter{0};
std::atomic<int> gResourceIDCounter{0};
GraphicsResourceReloadHooks gReloadHooks;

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
    gOwnedMainDevice = device;
    SetGfxDevice(device);
}
} // namespace

GfxDevice& GetGfxDevice()
{
    ORVEX_ASSERT(gMainDevice != nullptr, "no graphics device");
    return *gMainDevice;
}

GfxDevice* GetUncheckedGfxDevice()
{
    return gMainDevice;
}

bool IsGfxDevice()
{
    return gMainDevice != nullptr;
}

void SetGfxDevice(GfxDevice* device)
{
    gMainDevice = device;
}

GfxDevice& GetRealGfxDevice()
{
    if (gRealDevice != nullptr)
        return *gRealDevice;
    return GetGfxDevice();
}

void SetRealGfxDevice(GfxDevice* device)
{
    gRealDevice = device;
    SetRealGfxDeviceThreadOwnership();
}

void SetRealGfxDeviceThreadOwnership()
{
    gRealDeviceThread = Thread::GetCurrentThreadID();
}

bool IsRealGfxDeviceThreadOwner()
{
    return Thread::EqualsCurrentThreadID(gRealDeviceThread);
}

void DestroyRealGfxDevice()
{
    if (gRealDevice == nullptr)
        return;
    GfxDevice* device = gRealDevice;
    gRealDevice = nullptr;
    if (gMainDevice == device)
        gMainDevice = nullptr;
    if (gOwnedMainDevice == device)
        gOwnedMainDevice = nullptr;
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

namespace
{
constinit std::atomic<InvalidGfxDeviceStateHandler> gInvalidStateHandler{nullptr};
constinit std::atomic<GfxDeviceStateValidQuery> gStateValidQuery{nullptr};
} // namespace

void SetGfxDeviceStateValidQuery(GfxDeviceStateValidQuery query)
{
    gStateValidQuery.store(query);
}

bool IsGfxDeviceStateValid()
{
    const GfxDeviceStateValidQuery query = gStateValidQuery.load();
    return query == nullptr || query();
}

void SetInvalidGfxDeviceStateHandler(InvalidGfxDeviceStateHandler handler)
{
    gInvalidStateHandler.store(handler);
}

bool HandleInvalidGfxDeviceState(bool& resetNeeded)
{
    resetNeeded = false;
    const InvalidGfxDeviceStateHandler handler = gInvalidStateHandler.load();
    return handler == nullptr || handler(resetNeeded);
}

bool HasGfxDeviceCreator(GfxDeviceRenderer kind)
{
    return GetCreators().count(int(kind)) != 0;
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
    return gSelectedRenderingAPI;
}

void SetSelectedRenderingAPI(int api)
{
    gSelectedRenderingAPI = api;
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
    GfxDevice* owned = gOwnedMainDevice;
    gOwnedMainDevice = nullptr;
    if (owned == nullptr)
        return;
    if (gMainDevice == owned)
        gMainDevice = nullptr;
    if (gRealDevice == owned)
        gRealDevice = nullptr;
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
    gReloadHooks = hooks;
}

void ReloadGraphicsResources(uint32_t flags)
{
    if ((flags & kReloadTextures) != 0 && gReloadHooks.reloadAllTextures != nullptr)
        gReloadHooks.reloadAllTextures();
    if ((flags & kReloadShaders) != 0 && gReloadHooks.reloadAllShaders != nullptr)
        gReloadHooks.reloadAllShaders();
    if ((flags & kReleaseRenderTextures) != 0 && gReloadHooks.releaseAllRenderTextures != nullptr)
        gReloadHooks.releaseAllRenderTextures();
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
    return gTextureIDCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
}

int AllocateResourceID()
{
    return gResourceIDCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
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
    gTextureIDCounter = 0;
    gResourceIDCounter = 0;
    GetPluginCallbacks().clear();
    gReloadHooks = GraphicsResourceReloadHooks();
    gInvalidStateHandler.store(nullptr);
    gStateValidQuery.store(nullptr);
    gSelectedRenderingAPI = 0;
}
