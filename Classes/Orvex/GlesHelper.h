#pragma once

// The shell's OpenGL ES rendering: the context chosen at launch becomes the
// main GL host, its main framebuffer is made when the engine's graphics start,
// and a present shows it (a blit and a swap in a window; headless, a count).

#include <memory>
#include <string>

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

private:
    SDLWindowDriver& m_Window;
};
