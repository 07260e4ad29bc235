#pragma once

// A real OpenGL ES context on Mesa's software driver (no display) with an
// ES device on it drawing into the host's main framebuffer, made and
// destroyed around one benchmark run or a whole benchmark process. Version 2
// runs need the process capped at ES 2.0 (set here unless already set).
// When any step fails, `error` says which and `device` stays null.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GLESSurfaceHooks.h"
#include "Runtime/GfxDevice/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

template <class Device>
struct GLESDeviceBenchContext
{
    std::unique_ptr<GLESHost> host;
    GLFunctions gl;
    std::unique_ptr<Device> device;
    GLESMainSurfaces surfaces;
    std::string error;
    int apiVersion;

    // A main framebuffer of width x height pixels (64 x 64 unless told).
    explicit GLESDeviceBenchContext(int version, int width = 64, int height = 64)
        : apiVersion(version)
    {
        setenv("EGL_PLATFORM", "surfaceless", 0);
        setenv("GALLIUM_DRIVER", "llvmpipe", 0);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        if (version == 2)
            setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 0);
        GLESHostSettings settings;
        settings.apiVersion = version;
        settings.width = width;
        settings.height = height;
        GLESHostResult result = CreateHeadlessGLESHost(settings);
        if (result.host == nullptr)
        {
            error = result.error;
            return;
        }
        host = std::move(result.host);
        SetMainGLESHost(host.get());
        GLESHost* h = host.get();
        GLLoadResult loaded = LoadGLFunctions(gl, [h](const char* name) { return h->GetProcAddress(name); });
        if (!loaded.ok)
        {
            error = loaded.error;
            return;
        }
        // The capability query prints the whole extension list; keep the report readable.
        SetConsoleHook([](int, const char*, va_list) { return 0; });
        device = std::make_unique<Device>(gl);
        SetConsoleHook(nullptr);
        SetGfxDevice(device.get());
        if (!AdoptHostMainFramebuffer(version, host->GetMainFramebuffer(), surfaces))
        {
            error = "the device made no surfaces over the host's main framebuffer";
            ReleaseHostMainFramebuffer(version, surfaces);
            SetGfxDevice(nullptr);
            device.reset();
            return;
        }
        device->SetViewport(RectInt{0, 0, width, height});
        device->SetProjectionMatrix(Matrix4x4f());
        device->SetViewMatrix(Matrix4x4f());
        GfxRasterState noCull;
        noCull.cullMode = kCullOff;
        device->SetRasterState(device->CreateRasterState(noCull));
        GfxBlendState opaque;
        device->SetBlendState(device->CreateBlendState(opaque), 0.0f);
    }

    ~GLESDeviceBenchContext()
    {
        if (device != nullptr)
        {
            gl.glFinish();
            ReleaseHostMainFramebuffer(apiVersion, surfaces);
        }
        SetGfxDevice(nullptr);
        device.reset();
        ResetGraphicsProcessState();
        SetMainGLESHost(nullptr);
        host.reset();
    }
};

// A context for a whole benchmark process; null, after saying why on the
// error stream, when it has no device.
template <class Device>
std::unique_ptr<GLESDeviceBenchContext<Device>> MakeGLESDeviceBenchContext(int version, int width, int height)
{
    auto context = std::make_unique<GLESDeviceBenchContext<Device>>(version, width, height);
    if (context->device != nullptr)
        return context;
    std::fprintf(stderr, "no OpenGL ES %d.0 device: %s\n", version, context->error.c_str());
    return nullptr;
}
