#pragma once

// The render surface record of a display, which the shell fills and the
// engine reads, and the parameters a rebuild asks for.

#include <cstdint>

class RenderSurfaceBase;

// Passed by value.
struct RenderingSurfaceParams
{
    int32_t msaaSampleCount = 0; // above 1 asks for a multisampled buffer
    int32_t renderW = 0;         // 0 or less: the screen's width
    int32_t renderH = 0;         // 0 or less: the screen's height
    bool use32BitColor = true;   // RGBA8 colour, else RGB565
    bool use24BitDepth = true;   // 24-bit depth (with stencil where there is one), else 16-bit
    bool useTextureCache = false;
};

// Zero-filled when made. The rendering target exists exactly when the target
// size differs from the system size or the texture cache is used; the system
// handles are set exactly when a target exists.
struct OrvexDisplaySurfaceBase
{
    RenderSurfaceBase* renderColorBuffer; // what frames are drawn into
    RenderSurfaceBase* renderDepthBuffer;
    RenderSurfaceBase* systemColorBuffer; // the screen's own buffer when drawing goes to a target
    RenderSurfaceBase* systemDepthBuffer;
    void* textureCache; // this platform has no pixel-buffer texture cache: always null
    void* cacheTexture;
    void* cachePixelBuffer;
    unsigned targetWidth;
    unsigned targetHeight;
    unsigned systemWidth;
    unsigned systemHeight;
    int msaaSamples; // 0 when multisampling is not supported
    int useTextureCache;
    int use32BitColor;
    int use24BitDepth;
    int isMainDisplaySurface;
    int api;
};

// The OpenGL ES surface: GL names in the display's context (0 for none).
struct OrvexDisplaySurfaceGLES : OrvexDisplaySurfaceBase
{
    void* context; // the host whose context the names live in (GLESHost)
    uint32_t systemFramebuffer;
    uint32_t systemColorRenderbuffer;
    uint32_t targetFramebuffer;
    uint32_t targetColorRT;
    uint32_t msaaFramebuffer;
    uint32_t msaaColorRenderbuffer;
    uint32_t depthRenderbuffer;
    uint32_t colorFormat;
    uint32_t depthFormat;
    // The screen buffer is the window's own framebuffer (name 0) because the
    // host cannot show another one: frames are drawn into the target and
    // copied onto it by the engine.
    uint32_t systemIsWindow;
};
