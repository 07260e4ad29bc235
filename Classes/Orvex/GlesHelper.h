#pragma once

// The shell's OpenGL ES rendering: the context chosen at launch becomes the
// main GL host, its main framebuffer is made when the engine's graphics start,
// and a present shows it (a blit and a swap in a window; headless, a count).

#include <memory>
#include <string>

#include "Classes/Orvex/DisplayManager.h"
#include "Classes/OrvexAppController.h"
#include "Host/EAGL/GLESHost.h"

class SDLWindowDriver;

// Headless: an EGL context without a surface, or, without GL, a null host
// that only counts presents (what the null device draws needs no more).
class HeadlessGLESRendering : public ShellRenderingBackend
{
public:
    explicit HeadlessGLESRendering(bool useGL)
        : m_UseGL(useGL)
    {
    }
    ~HeadlessGLESRendering() override;
    bool CreateGLESContext(int api) override;
    void InitRendering(int width, int height) override;
    void RecreateSurface(int width, int height) override;
    void Present() override;
    GLESHost* GetContextHost() override { return m_Host.get(); }
    GLESHost* GetHost() { return m_Host.get(); }

private:
    std::unique_ptr<GLESHost> m_Host;
    int m_API = 0;
    bool m_UseGL;
};

// A window: the context of the window driver.
class WindowGLESRendering : public ShellRenderingBackend
{
public:
    explicit WindowGLESRendering(SDLWindowDriver& window)
        : m_Window(window)
    {
    }
    ~WindowGLESRendering() override;
    bool CreateGLESContext(int api) override;
    void InitRendering(int width, int height) override;
    void RecreateSurface(int width, int height) override;
    void Present() override;
    GLESHost* GetContextHost() override;

private:
    SDLWindowDriver& m_Window;
};

// The main display's surface over the platform's main framebuffer: the screen
// buffer is the host's framebuffer at the screen's size, made by the
// rendering back end; its depth buffer is the host's own, and the device
// adopts both when it starts. The host cannot draw off the screen, so the
// rendering size is always the screen's and there is no multisampled buffer.
class HostDisplaySurfaceAPI : public DisplaySurfaceAPI
{
public:
    explicit HostDisplaySurfaceAPI(ShellRenderingBackend& rendering)
        : m_Rendering(rendering)
    {
    }
    int GetAPI() const override;
    bool SupportsMSAA() const override { return false; }
    OrvexDisplaySurfaceBase* AllocateSurface() override { return new OrvexDisplaySurfaceGLES(); }
    void FreeSurface(OrvexDisplaySurfaceBase* surface) override
    {
        delete static_cast<OrvexDisplaySurfaceGLES*>(surface);
    }
    void InitRendering(OrvexDisplaySurfaceBase&) override {}
    bool HasSystemBuffer(const OrvexDisplaySurfaceBase&) const override { return m_SystemMade; }
    void CreateSystemRenderingSurface(OrvexDisplaySurfaceBase& surface) override;
    void DestroySystemRenderingSurface(OrvexDisplaySurfaceBase& surface) override;
    void CreateRenderingSurface(OrvexDisplaySurfaceBase& surface) override;
    void DestroyRenderingSurface(OrvexDisplaySurfaceBase&) override {}
    void CreateSharedDepthbuffer(OrvexDisplaySurfaceBase&) override {}
    void DestroySharedDepthbuffer(OrvexDisplaySurfaceBase&) override {}
    void CreateEngineSurfaces(OrvexDisplaySurfaceBase&) override {}
    void DestroyEngineSurfaces(OrvexDisplaySurfaceBase&) override {}
    void PreparePresent(OrvexDisplaySurfaceBase& surface) override;
    void Present(OrvexDisplaySurfaceBase& surface) override;
    void PrepareFrameRendering(OrvexDisplaySurfaceBase&) override {}
    // Frames are drawn at the screen's size, without multisampling.
    void LimitParams(RenderingSurfaceParams& params) const override
    {
        params.renderW = params.renderH = -1;
        params.msaaSampleCount = 0;
    }

private:
    ShellRenderingBackend& m_Rendering;
    bool m_SystemMade = false;
};
