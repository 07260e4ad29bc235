#pragma once

// A real OpenGL ES context on Mesa's software driver (no display) with an
// ES device on it, made and destroyed around one benchmark run. Version 2
// runs need the process capped at ES 2.0 (set here unless already set).

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GLESSurfaceHooks.h"
#include "Runtime/GfxDevice/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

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
        AdoptHostMainFramebuffer(version, host->GetMainFramebuffer(), surfaces);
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
