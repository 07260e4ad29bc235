/*
 * Routes the shell's surface calls to one of two sets of function pointers, picked by the API
 * number. A back end has to install its set first; until then a call that needs a hook logs an
 * error and gives null or does nothing. Adopting the host's framebuffer makes a colour and a depth
 * surface through these same calls, ties the pair to the FBO and then makes it the back buffer;
 * releasing destroys both and clears the pointers. The two hook sets are the only state kept here,
 * while the surface pointers stay with the caller in GLESMainSurfaces.
 */
#include "Runtime/GfxDevice/GLES/GLESSurfaceHooks.h"

#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
// Both sets start with null pointers, and that null is what Missing tests to learn that a hook has
// not been installed.
GLESSurfaceHooks gES2Hooks;
GLESSurfaceHooks gES3Hooks;

// Picks a set with a plain comparison, so 0, 1 and 2 give the first set and 3 or more gives the
// second. SetGLESSurfaceHooks makes the same split on its own; the two must agree, or hooks would
// be installed in one set and looked up in the other.
const GLESSurfaceHooks& HooksFor(int api)
{
    return api <= 2 ? gES2Hooks : gES3Hooks;
}

// Takes the hook as an untyped address so that one check serves hooks of different signatures;
// this is why the callers cast before asking. It logs on each call that finds null, not just the
// first.
bool Missing(const void* hook)
{
    if (hook != nullptr)
        return false;
    ErrorString("No OpenGL ES device has installed its surface hooks");
    return true;
}
} // namespace

// The whole set is replaced by assignment. Nothing is merged, so a hook left null in the new set
// is null afterwards even if the former set had it.
void SetGLESSurfaceHooks(int api, const GLESSurfaceHooks& hooks)
{
    (api <= 2 ? gES2Hooks : gES3Hooks) = hooks;
}

// Clears both sets at once, whichever back end installed them. Destroy surfaces before this call,
// since afterwards the destroy hooks are null and a destroy request only logs.
void ResetGLESSurfaceHooks()
{
    gES2Hooks = GLESSurfaceHooks();
    gES3Hooks = GLESSurfaceHooks();
}

RenderSurfaceBase* CreateColorSurfaceGLES(int api, RenderSurfaceBase* existing, uint32_t textureName,
                                          uint32_t renderbufferName, int width, int height, bool is32Bit, int samples,
                                          bool backBuffer)
{
    const GLESSurfaceHooks& hooks = HooksFor(api);
    // Each forwarder tests just the hook it is about to call, so a partly filled set still serves
    // the calls it does have.
    if (Missing(reinterpret_cast<const void*>(hooks.createColorSurface)))
        return nullptr;
    return hooks.createColorSurface(existing, textureName, renderbufferName, width, height, is32Bit, samples,
                                    backBuffer);
}

RenderSurfaceBase* CreateDepthSurfaceGLES(int api, RenderSurfaceBase* existing, uint32_t textureName,
                                          uint32_t renderbufferName, int width, int height, bool is24Bit, int samples,
                                          bool backBuffer)
{
    const GLESSurfaceHooks& hooks = HooksFor(api);
    if (Missing(reinterpret_cast<const void*>(hooks.createDepthSurface)))
        return nullptr;
    return hooks.createDepthSurface(existing, textureName, renderbufferName, width, height, is24Bit, samples,
                                    backBuffer);
}

void DestroyColorSurfaceGLES(int api, RenderSurfaceBase* surface)
{
    const GLESSurfaceHooks& hooks = HooksFor(api);
    // The surface is tested first, so destroying null stays silent even when no hooks are
    // installed.
    if (surface != nullptr && !Missing(reinterpret_cast<const void*>(hooks.destroyColorSurface)))
        hooks.destroyColorSurface(surface);
}

void DestroyDepthSurfaceGLES(int api, RenderSurfaceBase* surface)
{
    const GLESSurfaceHooks& hooks = HooksFor(api);
    if (surface != nullptr && !Missing(reinterpret_cast<const void*>(hooks.destroyDepthSurface)))
        hooks.destroyDepthSurface(surface);
}

void SetRenderSurfaceFramebufferGLES(int api, RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer)
{
    const GLESSurfaceHooks& hooks = HooksFor(api);
    if (!Missing(reinterpret_cast<const void*>(hooks.setSurfaceFramebuffer)))
        hooks.setSurfaceFramebuffer(color, depth, framebuffer);
}

void SetBackBufferColorDepthSurfacesGLES(int api, RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    const GLESSurfaceHooks& hooks = HooksFor(api);
    if (!Missing(reinterpret_cast<const void*>(hooks.setBackBufferSurfaces)))
        hooks.setBackBufferSurfaces(color, depth);
}

bool AdoptHostMainFramebuffer(int api, const GLESMainFramebuffer& framebuffer, GLESMainSurfaces& surfaces)
{
    // Texture name 0 goes with the host's renderbuffer name, and the last argument marks the
    // surface as part of the back buffer. Passing the present pointer as the existing surface lets
    // the same GLESMainSurfaces be adopted again, for example after a change of size.
    surfaces.color = CreateColorSurfaceGLES(api, surfaces.color, 0, framebuffer.colorRenderbuffer, framebuffer.width,
                                            framebuffer.height, framebuffer.is32BitColor, framebuffer.samples, true);
    surfaces.depth = CreateDepthSurfaceGLES(api, surfaces.depth, 0, framebuffer.depthRenderbuffer, framebuffer.width,
                                            framebuffer.height, framebuffer.is24BitDepth, framebuffer.samples, true);
    // Tested only after both creations have been tried. With no hooks installed that means two
    // logged errors and then false. If just one surface was made, its pointer stays in surfaces,
    // where ReleaseHostMainFramebuffer can destroy it.
    if (surfaces.color == nullptr || surfaces.depth == nullptr)
        return false;
    // The pair is tied to its framebuffer before it becomes the active target, so the back end
    // already knows the FBO when the next call switches to the pair.
    SetRenderSurfaceFramebufferGLES(api, surfaces.color, surfaces.depth, framebuffer.framebuffer);
    SetBackBufferColorDepthSurfacesGLES(api, surfaces.color, surfaces.depth);
    return true;
}

// Needs the same API number as the adopting call, since the number picks the back end whose
// destroy hooks receive the surfaces.
void ReleaseHostMainFramebuffer(int api, GLESMainSurfaces& surfaces)
{
    DestroyColorSurfaceGLES(api, surfaces.color);
    DestroyDepthSurfaceGLES(api, surfaces.depth);
    // Nulling both pointers makes a second release do nothing and lets a later adoption start with
    // no existing surfaces.
    surfaces = GLESMainSurfaces();
}
