#pragma once

// How the platform's own surfaces (the main framebuffer the host makes) reach
// the device. Each OpenGL ES back end installs its surface hooks when it is
// created; the shell calls the API-neutral functions below, which forward to
// the back end of the API (1 and 2: the ES 2.0 one, otherwise the ES 3.0 one).

#include "Host/EAGL/GLESHost.h"
#include "Runtime/GfxDevice/RenderSurface.h"

#include <cstdint>

struct GLESSurfaceHooks
{
    // (existing surface or null, texture name, renderbuffer name, width,
    // height, 32-bit colour / 24-bit depth, samples, back-buffer flag)
    RenderSurfaceBase* (*createColorSurface)(RenderSurfaceBase* existing, uint32_t textureName,
                                             uint32_t renderbufferName, int width, int height, bool is32Bit,
                                             int samples, bool backBuffer) = nullptr;
    RenderSurfaceBase* (*createDepthSurface)(RenderSurfaceBase* existing, uint32_t textureName,
                                             uint32_t renderbufferName, int width, int height, bool is24Bit,
                                             int samples, bool backBuffer) = nullptr;
    void (*destroyColorSurface)(RenderSurfaceBase* surface) = nullptr;
    void (*destroyDepthSurface)(RenderSurfaceBase* surface) = nullptr;
    // The pair is drawn through that framebuffer.
    void (*setSurfaceFramebuffer)(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer) = nullptr;
    // The pair becomes the device's back buffer and the active target.
    void (*setBackBufferSurfaces)(RenderSurfaceBase* color, RenderSurfaceBase* depth) = nullptr;
};

// Installed by a back end (copied); the ES 2.0 set serves APIs 1 and 2.
void SetGLESSurfaceHooks(int api, const GLESSurfaceHooks& hooks);
void ResetGLESSurfaceHooks();

// The shell's calls; each logs an error and does nothing (null) when no back
// end of the API has installed its hooks.
RenderSurfaceBase* CreateColorSurfaceGLES(int api, RenderSurfaceBase* existing, uint32_t textureName,
                                          uint32_t renderbufferName, int width, int height, bool is32Bit, int samples,
                                          bool backBuffer);
RenderSurfaceBase* CreateDepthSurfaceGLES(int api, RenderSurfaceBase* existing, uint32_t textureName,
                                          uint32_t renderbufferName, int width, int height, bool is24Bit, int samples,
                                          bool backBuffer);
void DestroyColorSurfaceGLES(int api, RenderSurfaceBase* surface);
void DestroyDepthSurfaceGLES(int api, RenderSurfaceBase* surface);
void SetRenderSurfaceFramebufferGLES(int api, RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer);
void SetBackBufferColorDepthSurfacesGLES(int api, RenderSurfaceBase* color, RenderSurfaceBase* depth);

// The engine's surfaces over a host's main framebuffer.
struct GLESMainSurfaces
{
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
};

// Hands the host's main framebuffer to the device of the API: colour and
// depth surfaces over its renderbuffers (updating existing ones), the pair
// registered with the FBO, then made the back buffer. False when the back end
// made no surfaces.
bool AdoptHostMainFramebuffer(int api, const GLESMainFramebuffer& framebuffer, GLESMainSurfaces& surfaces);
// Frees the surfaces AdoptHostMainFramebuffer made.
void ReleaseHostMainFramebuffer(int api, GLESMainSurfaces& surfaces);
