/*
 * Draws objects into depth and normals textures by replacing their shaders, matched on the
 * "RenderType" tag. RenderLeftoverDepth first decides whether anyone needs the depth, then which
 * objects to take, and last which surfaces to bind. RenderForwardObjectsIntoDepthTextures instead
 * follows the camera's depth texture mode and may draw the same entries twice, once per texture.
 * Both change the active render surfaces, but only the second sets the camera's target up again
 * afterwards.
 */
#include "Runtime/Camera/LeftoverDepth.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/PrePassRenderLoop.h"
#include "Runtime/Camera/ShaderReplacement.h"
#include "Runtime/Filters/BaseRenderer.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Tells whether the entry's shader has a subshader for the forward path. A negative index means it
// has none, and an entry without a shader or a runtime shader counts as not drawable.
bool HasForwardSubShader(const RenderObjectEntry& entry)
{
    Tintforge::Shader* runtime = entry.shader != nullptr ? entry.shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr && runtime->GetRenderPathSubShader(Tintforge::kRenderPathIndexForward) >= 0;
}
} // namespace

void RenderLeftoverDepth(Camera& camera, const DynamicArray<RenderObjectEntry>& leftOvers, const CameraLightSet& lights,
                         RenderTexture* depthTexture, RenderTexture* normals, RenderTexture* target)
{
    if (!GetGraphicsCaps().hasDepthStencilTexture || leftOvers.empty())
        return;
    Shader* shader = Camera::GetDepthTextureShader();
    if (shader == nullptr)
        return;
    const VisibleLight* main = lights.GetMainLight();
    // All conditions must hold: a shadowed point or spot light as the main light does not count,
    // nor does a visible light without a Light behind it.
    const bool mainShadows = main != nullptr && main->type == kLightDirectional && main->light != nullptr &&
                             main->light->GetShadows() != kShadowNone;
    const bool cameraWantsDepth = (camera.GetDepthTextureMode() & kDepthTextureModeDepth) != 0;
    if (!mainShadows && !cameraWantsDepth)
        return;

    // Only the main light's screen-space shadows need it: the receivers.
    DynamicArray<RenderObjectEntry> receivers;
    // A camera that wants depth gets every left-over object, so the filter is skipped and
    // receivers stays empty.
    if (!cameraWantsDepth)
    {
        // A starting guess of a quarter, for example 25 slots for 100 objects; the array still
        // grows if more of them qualify.
        receivers.reserve(leftOvers.size() / 4);
        for (const RenderObjectEntry& entry : leftOvers)
            if (entry.node->renderer->GetReceiveShadows() && HasForwardSubShader(entry))
                receivers.push_back(entry);
        if (receivers.empty())
            return;
    }

    GfxDevice& device = GetGfxDevice();
    // Back buffer surfaces are the fallback, and the branches below replace them one by one. With
    // a depth texture both come from it; without one, colour and depth are chosen independently,
    // so a target that has no depth surface still leaves the back buffer's depth bound.
    RenderSurfaceBase* colors[1] = {device.GetBackBufferColorSurface()};
    RenderSurfaceBase* depth = device.GetBackBufferDepthSurface();
    if (depthTexture != nullptr)
    {
        colors[0] = depthTexture->GetColorSurface();
        depth = depthTexture->GetDepthSurface();
    }
    else
    {
        if (normals != nullptr)
            colors[0] = normals->GetColorSurface();
        if (target != nullptr && target->GetDepthSurface() != nullptr)
            depth = target->GetDepthSurface();
    }
    RenderTexture* owners[1] = {target};
    RenderTexture::SetActiveSurfaces(1, colors, depth, owners, 0, -1, 0);
    // The base pass's stencil bytes belong to the objects it drew.
    GfxStencilState off;
    device.SetStencilState(device.CreateStencilState(off), 0);
    RenderSceneShaderReplacement(cameraWantsDepth ? leftOvers : receivers, shader, "RenderType");
}

// Without a depth texture nothing is drawn, not even the normals. Each of the two draws has its
// own mode bit and its own shader, so either can happen without the other.
void RenderLoop::RenderForwardObjectsIntoDepthTextures(RenderTexture* depthTexture, RenderTexture* normalsTexture,
                                                       const DynamicArray<RenderObjectEntry>& entries, bool depthBound,
                                                       bool skipDepth, bool setViewportOnRestore)
{
    if (depthTexture == nullptr || entries.empty())
        return;
    GfxDevice& device = GetGfxDevice();
    const int mode = m_Camera.GetDepthTextureMode();
    RenderTexture* target = m_Camera.GetCurrentTargetTexture();
    RenderSurfaceBase* cameraDepth = target != nullptr && target->GetDepthSurface() != nullptr
                                         ? target->GetDepthSurface()
                                         : device.GetBackBufferDepthSurface();
    // The objects are tested against the depth the camera drew them with.
    const auto drawInto = [&](RenderTexture* texture, RenderSurfaceBase* depth, Shader* shader)
    {
        // The arrays have one element each, matching the count of 1 passed on. The colour surface
        // and its owner come from the same texture.
        RenderSurfaceBase* colors[1] = {texture->GetColorSurface()};
        RenderTexture* owners[1] = {texture};
        RenderTexture::SetActiveSurfaces(1, colors, depth, owners, 0, -1, 0);
        RenderSceneShaderReplacement(entries, shader, "RenderType");
    };
    bool drew = false;
    Shader* depthShader = Camera::GetDepthTextureShader();
    if (GetGraphicsCaps().hasDepthStencilTexture && !skipDepth && (mode & kDepthTextureModeDepth) != 0 &&
        depthShader != nullptr)
    {
        // With depthBound the objects are tested against the depth texture's own depth surface,
        // otherwise against the camera's. The normals draw below uses the camera's depth in both
        // cases.
        drawInto(depthTexture, depthBound ? depthTexture->GetDepthSurface() : cameraDepth, depthShader);
        drew = true;
    }
    Shader* normalsShader = Camera::GetDepthNormalsTextureShader();
    if (normalsTexture != nullptr && (mode & kDepthTextureModeDepthNormals) != 0 && normalsShader != nullptr)
    {
        drawInto(normalsTexture, cameraDepth, normalsShader);
        drew = true;
    }
    // The surfaces were switched only if something was drawn, so only then does the camera need
    // its render target back.
    if (drew)
        m_Camera.SetupRender(setViewportOnRestore ? kRenderFlagSetRenderTarget
                                                  : kRenderFlagSetRenderTarget | kRenderFlagSetRenderTargetFinal);
}
