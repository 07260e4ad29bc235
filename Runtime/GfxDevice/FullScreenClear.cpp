/*
 * Clears the current viewport, either with the device's own clear or by drawing a unit quad with a
 * clear shader. DrawFullScreenClear chooses between the two, and DrawClearQuad fetches the shader
 * through the loader, which must be set beforehand or nothing is drawn.
 */
#include "Runtime/GfxDevice/FullScreenClear.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderingUtility.h"

namespace
{
InternalClearShaderLoader gLoader = nullptr;
InternalClearShader* gClearShader = nullptr;

enum
{
    kClearShaderPassCount = 8,
};
} // namespace

void SetInternalClearShaderLoader(InternalClearShaderLoader loader)
{
    gLoader = loader;
    // The kept shader came from the previous loader, so it is dropped and fetched again on next
    // use.
    gClearShader = nullptr;
}

InternalClearShader* GetInternalClearShader()
{
    if (gClearShader == nullptr && gLoader != nullptr)
        gClearShader = gLoader();
    return gClearShader;
}

void ResetInternalClearShader()
{
    gClearShader = nullptr;
}

void DrawFullScreenClear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil)
{
    GfxDevice& device = GetGfxDevice();
    const RectInt viewport = device.GetViewport();
    const RectInt target = {0, 0, device.GetCurrentTargetWidth(), device.GetCurrentTargetHeight()};
    if (GetGraphicsCaps().clearViewportThroughDevice || viewport == target)
        device.Clear(clearFlags, color, depth, stencil);
    else
        DrawClearQuad(clearFlags, color);
}

void DrawClearQuad(uint32_t clearFlags, const ColorRGBAf& color)
{
    InternalClearShader* shader = GetInternalClearShader();
    // Eight passes cover the combinations of three flag bits, so clearFlags & 7 is a valid pass
    // index. Colour and stencil, 1 + 4, select pass 5.
    if (shader == nullptr || shader->GetActivePassCount() != kClearShaderPassCount)
        return;
    // Depth and stencil values come from the pass itself.
    shader->ApplyPass(int(clearFlags & 7));
    GfxDevice& device = GetGfxDevice();
    const bool wireframe = device.GetWireframe();
    // In wireframe the quad would touch just its edges and leave the inside uncleared.
    device.SetWireframe(false);
    SavedDeviceMatrices savedMatrices(device);
    LoadFullScreenOrthoMatrix(false, device);
    device.ImmediateBegin(kImmediateQuads);
    device.ImmediateColor(color.r, color.g, color.b, color.a);
    device.ImmediateVertex(0.0f, 0.0f, -100.0f);
    device.ImmediateVertex(0.0f, 1.0f, -100.0f);
    device.ImmediateVertex(1.0f, 1.0f, -100.0f);
    device.ImmediateVertex(1.0f, 0.0f, -100.0f);
    device.ImmediateEnd();
    // Wireframe first, then the matrices as the scope ends.
    device.SetWireframe(wireframe);
}
