#pragma once

// The GL context layer of the platform: a context of the requested OpenGL ES
// version, made current on the calling thread, and the main framebuffer the
// engine draws into. The device never draws to framebuffer 0: the host makes
// the main framebuffer itself (a colour and a depth-stencil renderbuffer on an
// FBO) and the engine adopts it through its external-surface hooks. The
// headless host runs on EGL without a surface; a windowed host adds a blit of
// the same FBO to its window at present. The null host has no GL at all.
//
// All of a host's operations run on the thread that owns its context.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct GLESHostSettings
{
    // 2 or 3.
    int apiVersion = 3;
    int width = 256;
    int height = 256;
    // RGBA8 colour when set, else RGB565.
    bool use32BitColor = true;
    // Depth 24 with stencil 8 when set, else depth 16 without stencil.
    bool use24BitDepth = true;
};

// GL names of the main framebuffer, valid while the host lives.
struct GLESMainFramebuffer
{
    uint32_t framebuffer = 0;
    uint32_t colorRenderbuffer = 0;
    uint32_t depthRenderbuffer = 0;
    int width = 0;
    int height = 0;
    bool is32BitColor = false;
    bool is24BitDepth = false;
    int samples = 1;
    // The window's own framebuffer (name 0), for a host that can show no other.
    bool isWindow = false;
};

typedef void (*GLESProcAddress)();

class GLESHost
{
public:
    virtual ~GLESHost() {}

    virtual const char* GetName() const = 0;
    // The ES major version of the context (2 or 3); 0 without a context.
    virtual int GetAPIVersion() const = 0;

    // Make the context current on / detach it from the calling thread.
    virtual bool MakeCurrent() = 0;
    virtual void ReleaseCurrent() = 0;

    // Address of a GL entry point by name. Non-null says nothing about
    // whether the context offers it: decide that from the version and the
    // extension string.
    virtual GLESProcAddress GetProcAddress(const char* name) const = 0;

    virtual const GLESMainFramebuffer& GetMainFramebuffer() const = 0;

    // The framebuffer that presents show and read-backs read from now on, in
    // place of the host's own: the shell's screen framebuffer, made in this
    // context. A record with framebuffer 0 gives the host's own back.
    void SetScreenFramebuffer(const GLESMainFramebuffer& screen) { m_Screen = screen; }
    bool HasScreenFramebuffer() const { return m_Screen.framebuffer != 0 || m_Screen.isWindow; }

    // Ends the frame. With read-back on, the pixels shown are copied into the
    // presented image (before the window's framebuffer is swapped away).
    virtual void Present() = 0;
    // Whether Present can show the main framebuffer (a blit into the window);
    // false: only what was drawn into the window's own framebuffer (0) shows.
    virtual bool CanShowFramebuffer() const { return true; }
    int GetPresentCount() const { return m_PresentCount; }
    void SetPresentReadback(bool enabled) { m_PresentReadback = enabled; }
    // RGBA8 rows from the bottom, width x height of the main framebuffer;
    // empty until a present with read-back on.
    const std::vector<uint8_t>& GetPresentedImage() const { return m_PresentedImage; }

    // RGBA8 pixels of a rectangle of the main framebuffer, rows from the
    // bottom, into out (width x height x 4 bytes). False when there is no
    // context or the rectangle leaves the framebuffer.
    virtual bool ReadMainFramebuffer(int x, int y, int width, int height, uint8_t* out) = 0;

    // What a lost context does to the engine, for tests of its recovery:
    // every object of the context is deleted (textures, buffers, programs,
    // shaders, renderbuffers, framebuffers, and on ES 3 vertex arrays,
    // transform feedbacks, samplers and queries) except the framebuffers
    // this host shows and what is attached to them, which the platform would
    // have rebuilt. False when the host cannot (no context).
    virtual bool LoseEngineObjects() { return false; }

protected:
    // The screen framebuffer when one is set, else the host's own.
    const GLESMainFramebuffer& Shown(const GLESMainFramebuffer& own) const
    {
        return HasScreenFramebuffer() ? m_Screen : own;
    }

    GLESMainFramebuffer m_Screen;
    int m_PresentCount = 0;
    bool m_PresentReadback = false;
    std::vector<uint8_t> m_PresentedImage;
};

struct GLESHostResult
{
    std::unique_ptr<GLESHost> host;
    // Why no host was made (empty on success).
    std::string error;
};

// A context of settings.apiVersion on Mesa's surfaceless EGL platform, made
// current, with the main framebuffer bound. The environment picks the driver
// (EGL_PLATFORM=surfaceless, GALLIUM_DRIVER=llvmpipe for the software one).
GLESHostResult CreateHeadlessGLESHost(const GLESHostSettings& settings);

// No context: every operation reports failure, presents are only counted.
std::unique_ptr<GLESHost> CreateNullGLESHost();

// The host whose context the graphics device uses (borrowed; null for none).
// The shell sets it when graphics start and clears it before destroying it.
void SetMainGLESHost(GLESHost* host);
GLESHost* GetMainGLESHost();
// Makes the main host's context current on the calling thread; false
// without a main host or when the platform refuses.
bool MakeMainGLESContextCurrent();
void ReleaseMainGLESContext();
