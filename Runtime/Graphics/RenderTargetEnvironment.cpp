/*
 * Holds the process-wide pointer through which texture code asks for the window and camera
 * rectangles, with a built-in default behind it.
 */
#include "Runtime/Graphics/RenderTargetEnvironment.h"

#include "Runtime/Graphics/Internal/TextureDeviceCalls.h"

namespace
{
RenderTargetEnvironment gDefaultEnvironment;
// Never null: null passed to the setter selects the default, so the getter dereferences without a
// check.
RenderTargetEnvironment* gEnvironment = &gDefaultEnvironment;
} // namespace

Rectf RenderTargetEnvironment::GetWindowRect() const
{
    const RenderSurfaceBase* backBuffer = TextureDevice::GetBackBufferColorSurface();
    return Rectf(0.0f, 0.0f, float(TextureDevice::GetSurfaceWidth(backBuffer)),
                 float(TextureDevice::GetSurfaceHeight(backBuffer)));
}

bool RenderTargetEnvironment::GetCurrentCameraPixelRect(Rectf&) const
{
    return false;
}

void SetRenderTargetEnvironment(RenderTargetEnvironment* environment)
{
    gEnvironment = environment != nullptr ? environment : &gDefaultEnvironment;
}

const RenderTargetEnvironment& GetRenderTargetEnvironment()
{
    return *gEnvironment;
}
