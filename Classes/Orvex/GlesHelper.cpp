/*
 * Connects the display manager's surface interface to a GL host, either one created without a
 * window or the window driver's. CreateGLESContext comes first, as it fixes the API version.
 * HostDisplaySurfaceAPI then has the back end build the framebuffer, the back end registers its
 * host as the global main one, and the surface record is filled from that global.
 */
#include "Classes/Orvex/GlesHelper.h"

#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Host/SDLWindow/SDLWindowDriver.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Platform/EngineBridge.h"

// The host is destroyed with the members after this body, so the global must let go of it first.
// The comparison leaves any other host registered.
HeadlessGLESRendering::~HeadlessGLESRendering()
{
    if (GetMainGLESHost() == m_Host.get())
        SetMainGLESHost(nullptr);
}

bool HeadlessGLESRendering::CreateGLESContext(int api)
{
    if (!m_UseGL)
    {
        m_Host = CreateNullGLESHost();
        m_API = api;
        return true;
    }
    // The probe context is small; the main framebuffer is made at the
    // screen's size when graphics start.
    GLESHostSettings settings;
    settings.apiVersion = api;
    settings.width = 16;
    settings.height = 16;
    GLESHostResult result = CreateHeadlessGLESHost(settings);
    if (!result.host)
    {
        ConsolePrintf("OpenGL ES %d is not available: %s\n", api, result.error.c_str());
        return false;
    }
    // The version is stored only on success, for RecreateSurface to reuse. The host does not
    // become the main one yet.
    m_Host = std::move(result.host);
    m_API = api;
    return true;
}

void HeadlessGLESRendering::InitRendering(int width, int height)
{
    RecreateSurface(width, height);
}

void HeadlessGLESRendering::RecreateSurface(int width, int height)
{
    // The global is cleared before the old host is freed, so it cannot dangle, and the old host is
    // freed before the new one is created. If creation fails, m_Host stays null and Present does
    // nothing.
    if (GetMainGLESHost() == m_Host.get())
        SetMainGLESHost(nullptr);
    GLESHostSettings settings;
    settings.apiVersion = m_API;
    settings.width = width;
    settings.height = height;
    settings.use32BitColor = GetSettingUse32BitDisplayBuffer();
    settings.use24BitDepth = GetSettingUse24BitDepthBuffer();
    m_Host.reset();
    if (!m_UseGL)
    {
        m_Host = CreateNullGLESHost();
        SetMainGLESHost(m_Host.get());
        return;
    }
    GLESHostResult result = CreateHeadlessGLESHost(settings);
    if (!result.host)
    {
        ConsolePrintf("The main render surface could not be made: %s\n", result.error.c_str());
        return;
    }
    m_Host = std::move(result.host);
    SetMainGLESHost(m_Host.get());
}

void HeadlessGLESRendering::Present()
{
    if (m_Host)
        m_Host->Present();
}

WindowGLESRendering::~WindowGLESRendering()
{
    // The driver is only referenced, so it must outlive this object.
    if (GetMainGLESHost() == m_Window.GetHost())
        SetMainGLESHost(nullptr);
}

bool WindowGLESRendering::CreateGLESContext(int api)
{
    std::string error;
    if (!m_Window.CreateContext(api, error))
    {
        ConsolePrintf("OpenGL ES %d is not available: %s\n", api, error.c_str());
        return false;
    }
    return true;
}

void WindowGLESRendering::InitRendering(int width, int height)
{
    RecreateSurface(width, height);
}

// The size is unused, because the driver's call takes only the two formats. On failure the main
// host stays as it was.
void WindowGLESRendering::RecreateSurface(int, int)
{
    std::string error;
    if (!m_Window.CreateMainFramebuffer(GetSettingUse32BitDisplayBuffer(), GetSettingUse24BitDepthBuffer(), error))
    {
        ConsolePrintf("The main render surface could not be made: %s\n", error.c_str());
        return;
    }
    SetMainGLESHost(m_Window.GetHost());
}

void WindowGLESRendering::Present()
{
    m_Window.Present();
}

GLESHost* WindowGLESRendering::GetContextHost()
{
    return m_Window.GetHost();
}

int HostDisplaySurfaceAPI::GetAPI() const
{
    return OrvexSelectedRenderingAPI();
}

// The cast holds because AllocateSurface makes only this kind of record. If no main host is set
// after the build, the record is filled from a default framebuffer description.
void HostDisplaySurfaceAPI::CreateSystemRenderingSurface(OrvexDisplaySurfaceBase& base)
{
    auto& surface = static_cast<OrvexDisplaySurfaceGLES&>(base);
    if (!m_SystemMade)
        m_Rendering.InitRendering(int(surface.systemWidth), int(surface.systemHeight));
    else
        m_Rendering.RecreateSurface(int(surface.systemWidth), int(surface.systemHeight));
    m_SystemMade = true;
    const GLESHost* host = GetMainGLESHost();
    const GLESMainFramebuffer none;
    const GLESMainFramebuffer& fb = host != nullptr ? host->GetMainFramebuffer() : none;
    surface.context = const_cast<GLESHost*>(host);
    surface.systemFramebuffer = fb.framebuffer;
    surface.systemColorRenderbuffer = fb.colorRenderbuffer;
    // Depth comes with the host's framebuffer, which is why CreateSharedDepthbuffer is empty.
    surface.depthRenderbuffer = fb.depthRenderbuffer;
    surface.colorFormat = fb.is32BitColor ? 0x8058u /* GL_RGBA8 */ : 0x8D62u /* GL_RGB565 */;
    surface.depthFormat = fb.is24BitDepth ? 0x88F0u /* GL_DEPTH24_STENCIL8 */ : 0x81A5u /* GL_DEPTH_COMPONENT16 */;
}

// Clears the record and the flag, while the back end keeps its host. HasSystemBuffer then reports
// false, and the next build goes through InitRendering.
void HostDisplaySurfaceAPI::DestroySystemRenderingSurface(OrvexDisplaySurfaceBase& base)
{
    auto& surface = static_cast<OrvexDisplaySurfaceGLES&>(base);
    surface.context = nullptr;
    surface.systemFramebuffer = surface.systemColorRenderbuffer = surface.depthRenderbuffer = 0;
    m_SystemMade = false;
}

// Equal sizes keep the next DisplayConnection::RecreateSurface from seeing a change: a request of
// -1 compares 1920 with 1920.
void HostDisplaySurfaceAPI::CreateRenderingSurface(OrvexDisplaySurfaceBase& surface)
{
    // No target: frames are drawn at the screen's size.
    surface.targetWidth = surface.systemWidth;
    surface.targetHeight = surface.systemHeight;
}

void HostDisplaySurfaceAPI::PreparePresent(OrvexDisplaySurfaceBase&)
{
    // There are no samples to resolve and no target to copy, so only the plugin notification is
    // left, sent before the frame is shown.
    CallRenderDelegateSelector(RenderDelegateSelector::kOnFrameResolved);
}

void HostDisplaySurfaceAPI::Present(OrvexDisplaySurfaceBase&)
{
    m_Rendering.Present();
}
