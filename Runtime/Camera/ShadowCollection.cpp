/*
 * Turns the shadow maps of lights into what the forward passes sample, and tracks which pooled
 * texture belongs to whom until it is released. RenderMainLightShadows resets a ForwardShadows,
 * lists the receivers in range and prepares the main light; additive lights are then added
 * receiver by receiver, rendered together and bound one at a time. RenderLightShadowMap serves
 * both kinds and sends directional maps through CollectScreenShadows where the device supports it.
 * Textures change hands by return value: a step that produces a new one releases its input. Shadow
 * keywords and the active target are shared device state, so the order of calls matters.
 */
#include "Runtime/Camera/ShadowCollection.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderingUtility.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTextures.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"

#include <algorithm>
#include <utility>

using Orvex::Material;

namespace
{
// Instance ids, so a material destroyed with the scene is made again.
int gShadowBlurMaterial = 0;
int gShadowBlurRotatedMaterial = 0;

enum
{
    kCollectedFilterPoint = 0,
};

// The slot keeps an instance id, with 0 for no material. A living material is reused if its shader
// is still the one found, or if the shader cannot be found at all. Otherwise a new one is created
// and its id stored; null comes back only when there is neither a living material nor a shader, or
// when creation fails.
Material* BuiltinMaterial(int& slot, const char* shaderName, const char* resourceName)
{
    Shader* shader = FindBuiltinShader(shaderName, resourceName);
    Material* material = dynamic_pptr_cast<Material>(FindObjectByInstanceID(slot));
    if (material != nullptr && (shader == nullptr || material->GetShader() == shader))
        return material;
    if (shader == nullptr)
        return nullptr;
    material = Material::CreateMaterial(shader, kHideAndDontSave);
    slot = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

struct CollectorEntry
{
    uint64_t key;
    const VisibleNode* node;
    Material* material;
    int subsetIndex;
    int subShader;
};
} // namespace

// Bits 63 to 32 hold the state, 31 to 16 the renderer key, 15 and 14 the transform type and 13 to
// 0 the depth, so state changes weigh most in the sort. State 1, renderer key 0, type 2 and depth
// 0.5 give a depth field of 8191 and the key 0x100009FFF. Depth above 1 is clamped to 0x3FFF;
// zero, negative and NaN depths become 0.
uint64_t ScreenShadowCollectorKey(uint32_t stateKey, uint32_t rendererKey, int transformType, float clipDepth)
{
    uint32_t depth = 0;
    if (clipDepth > 1.0f)
        depth = 0x3FFF;
    else if (clipDepth > 0.0f)
        depth = uint32_t(clipDepth * 16383.0f) & 0x3FFF;
    const uint32_t low = (rendererKey & 0xFFFFu) << 16 | (uint32_t(transformType) & 3u) << 14 | depth;
    return uint64_t(stateKey) << 32 | low;
}

// The caller owns exactly one texture afterwards and must go on with the returned one. On success
// the source has been released and the blurred target comes back; on each early return the source
// itself comes back, still unreleased. The target is left active on success, so a caller that goes
// on drawing the scene has to set its own target again.
RenderTexture* BlurScreenShadowMap(RenderTexture* source, float farDistance, float softness, float softnessFade)
{
    TemporaryRenderTextures* pool = GetTemporaryRenderTextures();
    if (source == nullptr || pool == nullptr)
        return source;
    // Both values shrink as the far plane moves out: a far distance of 100 and a fade of 1 give
    // 0.002 and 0.04. The far distance must not be zero, as it is the divisor.
    if (Tintforge::GlobalPropertySheet != nullptr)
        Tintforge::GlobalPropertySheet->SetVectorXYZW(FastPropertyName("orvex_ShadowBlurParams").index,
                                                      0.2f / farDistance, 4.0f / farDistance * softnessFade, 0, 0);
    // Point filtering lets each blur tap read one stored texel instead of a mix of neighbours.
    source->SetFilterMode(kCollectedFilterPoint);

    Material* rotated = BuiltinMaterial(gShadowBlurRotatedMaterial, "Hidden/Shadow-ScreenBlurRotated",
                                        "Shadow-ScreenBlurRotated.shader");
    // The rotated variant is used only if its shader runs on this device. The plain one is looked
    // up only when it is needed, and the blur radius below depends on which was chosen.
    const bool useRotated = rotated != nullptr && rotated->GetShader()->IsSupported();
    Material* material =
        useRotated ? rotated
                   : BuiltinMaterial(gShadowBlurMaterial, "Hidden/Shadow-ScreenBlur", "Shadow-ScreenBlur.shader");
    // Without a blur shader the shadows stay hard rather than vanish.
    if (material == nullptr)
        return source;

    // The source is screen-size already; asking by its size also works
    // outside a camera's render.
    RenderTexture* target =
        pool->Get(source->GetGLWidth(), source->GetGLHeight(), kRTDepthNone, GetGfxDevice().GetDefaultRTFormat());
    if (target == nullptr)
        return source;
    GfxDevice& device = GetGfxDevice();
    // In wireframe mode the full-screen quad would be drawn as lines and leave most of the target
    // unfilled. The old setting is put back once the quad is drawn; the early returns all come
    // before this change.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    RenderTexture::SetActive(target);

    // The 640 by 480 size only stands in when there is no render manager. The radius follows the
    // window size, not the size of the source.
    Rectf window(0, 0, 640, 480);
    if (RenderManager* manager = GetRenderManagerPtr())
        window = manager->GetWindowRect();
    const float radius = CalculateShadowBlurRadius(softness, useRotated, int(window.width), int(window.height));
    const float texelWidth = source->GetTexelSizeX();
    const float texelHeight = source->GetTexelSizeY();
    // Each offset is scaled from texels to texture coordinates, separately per axis. With a radius
    // of 2, a texel width of 0.001 and a table x of 0.5, the x offset is 0.001. The table needs at
    // least eight entries.
    for (int i = 0; i < 8; ++i)
    {
        const std::string name = "_BlurOffsets" + std::to_string(i);
        material->SetColor(FastPropertyName(name.c_str()).index,
                           ColorRGBAf(radius * texelWidth * kShadowBlurOffsets[i].x,
                                      radius * texelHeight * kShadowBlurOffsets[i].y, 0, 0));
    }
    material->SetTexture(FastPropertyName("_MainTex").index, source);

    {
        // This scope keeps the orthographic matrices to the quad, so the matrices in use before
        // the blur are not lost to the caller.
        SavedDeviceMatrices saved(device);
        device.Clear(kGfxClearColor, ColorRGBAf(1, 0, 1, 0), 1.0f, 0);
        LoadFullScreenOrthoMatrix(false, device, -1.0f, 100.0f);
        material->SetPass(0);
        device.ImmediateBegin(kImmediateQuads);
        // In immediate mode a vertex takes the attributes set before it, so each texture
        // coordinate has to come ahead of its vertex.
        device.ImmediateTexCoordAll(0, 0, 0);
        device.ImmediateVertex(0, 0, 0);
        device.ImmediateTexCoordAll(1, 0, 0);
        device.ImmediateVertex(1, 0, 0);
        device.ImmediateTexCoordAll(1, 1, 0);
        device.ImmediateVertex(1, 1, 0);
        device.ImmediateTexCoordAll(0, 1, 0);
        device.ImmediateVertex(0, 1, 0);
        device.ImmediateEnd();
    }
    // The material outlives this call while the source goes back to the pool and may be reused, so
    // the reference is dropped before the release.
    material->SetTexture(FastPropertyName("_MainTex").index, nullptr);
    pool->Release(source);
    device.SetWireframe(wireframe);
    return target;
}

// Sorts the receivers' collector passes and draws them over the camera's view into a screen-size
// texture. Each receiver must have a renderer, which the receiver list built in
// RenderMainLightShadows ensures. When there is no pool or no texture, the map itself is returned
// and remains the caller's to release.
RenderTexture* CollectScreenShadows(Camera& camera, const ShadowLight& light, RenderTexture* shadowMap,
                                    const ShadowReceiverData& receiving,
                                    const std::vector<const VisibleNode*>& receivers, bool firstCall)
{
    TemporaryRenderTextures* pool = GetTemporaryRenderTextures();
    if (pool == nullptr)
        return shadowMap;
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f& worldToClip = camera.GetWorldToClipMatrix();

    std::vector<CollectorEntry> entries;
    for (const VisibleNode* node : receivers)
    {
        BaseRenderer& renderer = *node->renderer;
        Vector3f clip;
        // Stays 0 when the centre cannot be projected, which puts the object at the front of its
        // group.
        float depth = 0.0f;
        if (worldToClip.PerspectiveMultiplyPoint3(node->worldAABB.m_Center, clip))
            depth = clip.z;
        for (int slot = 0; slot < renderer.GetMaterialCount(); ++slot)
        {
            Material* material =
                dynamic_pptr_cast<Material>(FindObjectByInstanceID(renderer.GetMaterialInstanceID(slot)));
            Shader* shader = material != nullptr ? material->GetShader() : nullptr;
            Tintforge::Shader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
            if (runtime == nullptr)
                continue;
            const int subShader = runtime->GetActiveSubShaderIndex();
            // Materials whose active sub-shader has no collector pass add nothing to the texture.
            if (shader->GetShadowCollectorPassToUse(subShader) == nullptr)
                continue;
            // The renderer key is passed as 0, so different meshes with the same state and
            // transform type fall into one run and can be batched.
            const uint64_t key = ScreenShadowCollectorKey(uint32_t(material->GetShadowCollectorKey()), 0,
                                                          int(node->transformType), depth);
            entries.push_back(CollectorEntry{key, node, material, int(renderer.GetSubsetIndex(slot)), subShader});
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const CollectorEntry& a, const CollectorEntry& b) { return a.key < b.key; });

    RenderTexture* cameraTarget = camera.GetTargetTexture();
    // The camera's depth surface can be shared only if it exists and is not multisampled, because
    // colour and depth surfaces bound together need matching sample counts. Otherwise the
    // collected texture gets a depth buffer of its own.
    const bool reuseDepth = cameraTarget != nullptr && cameraTarget->GetDepthFormat() != kRTDepthNone &&
                            cameraTarget->GetAntiAliasing() <= 1 && cameraTarget->GetDepthSurface() != nullptr;
    const Rectf size = camera.GetRenderRectangle();
    RenderTexture* collected = pool->Get(int(size.width), int(size.height), reuseDepth ? kRTDepthNone : kRTDepth24,
                                         kRTFormatARGB32, 0, kTempRTReadWriteLinear);
    if (collected == nullptr)
        return shadowMap;
    if (reuseDepth)
    {
        // The colour surface is fetched just below and bound by hand, so the texture has to be
        // created first.
        if (!collected->IsCreated())
            collected->Create();
        RenderSurfaceBase* color = collected->GetColorSurface();
        RenderTexture* textures[1] = {collected};
        RenderTexture::SetActiveSurfaces(1, &color, cameraTarget->GetDepthSurface(), textures, 0, -1, 0);
    }
    else
    {
        RenderTexture::SetActive(collected);
    }
    // After the first call the shared depth already holds drawn objects, and clearing it would
    // lose them for the rest of the camera's render. On the first call, or with a depth buffer of
    // its own, everything is cleared. White remains wherever no receiver draws.
    if (reuseDepth && !firstCall)
    {
        device.Clear(kGfxClearColor, ColorRGBAf(1, 1, 1, 0), 1.0f, 0);
        device.ResetActiveSurfaceFlags();
    }
    else
    {
        device.Clear(kGfxClearColor | kGfxClearDepth | kGfxClearStencil, ColorRGBAf(1, 1, 1, 0), 1.0f, 0);
    }

    // No render target flag is passed, unlike the calls that restore the camera's target, so the
    // collected texture stays bound.
    camera.SetupRender(0);
    SetupShadowReceiving(camera, light, shadowMap, receiving, false);
    SetShadowMatrices(receiving.worldToShadow, receiving.splitDistances, receiving.splitSpheres);
    device.SetViewMatrix(camera.GetWorldToCameraMatrix());
    device.SetInstanceScale(1.0f);

    BatchRenderer batch;
    BatchPass pass;
    // The compared keys have their low 14 bits cleared and can never equal all ones, so the first
    // entry always starts a new pass.
    uint64_t previousKey = ~uint64_t(0);
    // Counts up to give each pass its own non-null identity; it is not a real address.
    uintptr_t token = 0;
    for (const CollectorEntry& entry : entries)
    {
        BaseRenderer& renderer = *entry.node->renderer;
        // Dropping the depth bits joins entries that differ only in depth: 0x100009FFF and
        // 0x100008001 both become 0x100008000. The whole run is drawn with the pass of its first
        // material, so the collector key has to tell apart materials whose collector passes set
        // different state.
        const uint64_t key = entry.key & ~uint64_t(0x3FFF);
        if (reuseDepth)
        {
            // Drawn one at a time against the camera's depth.
            batch.Flush();
            const VertexChannelBindings* channels = entry.material->SetShadowCollectorPass(entry.subShader);
            if (channels == nullptr)
                continue;
            device.SetWorldMatrixAndType(entry.node->worldMatrix, entry.node->transformType);
            renderer.Render(entry.subsetIndex, BatchPass{reinterpret_cast<const void*>(++token), channels, false});
            previousKey = ~uint64_t(0);
            continue;
        }
        if (key != previousKey)
        {
            // Objects gathered so far belong to the previous pass and must be drawn before the
            // next one changes the device state.
            batch.Flush();
            previousKey = key;
            const VertexChannelBindings* channels = entry.material->SetShadowCollectorPass(entry.subShader);
            pass = BatchPass{reinterpret_cast<const void*>(++token), channels, true};
        }
        // The pass is kept until the key changes, so a failed pass skips its whole run.
        if (pass.channels == nullptr)
            continue;
        batch.Add(&renderer, entry.subsetIndex, pass, entry.node->worldMatrix, entry.node->transformType);
    }
    // Draws the last run, which no later key change would flush. It has to happen before the map
    // is released, as these draws still sample it.
    batch.Flush();

    pool->Release(shadowMap);
    // Only shadow type 2 is blurred, and only while soft shadows are enabled. The blur releases
    // the texture passed in if it makes a new one, so the result must replace the variable.
    if (light.shadowType == 2 && SoftShadowsEnabled())
        collected = BlurScreenShadowMap(collected, camera.GetFar(), light.shadowSoftness, light.shadowSoftnessFade);
    return collected;
}

RenderTexture* RenderLightShadowMap(ShadowCullContext& context, const ShadowLight& light,
                                    const ShadowBounds& receiverBounds,
                                    const std::vector<const VisibleNode*>& receivers, ShadowReceiverData& receiving,
                                    bool firstCall)
{
    const bool soft = SoftShadowsEnabled();
    SetShadowKeywords(light.type, light.shadowType, false, soft);
    Camera& camera = *context.camera;
    GetGfxDevice().SetViewMatrix(camera.GetWorldToCameraMatrix());
    RenderTexture* map = RenderShadowMap(context, light, receiverBounds, receiving);
    // Maps of other light types, and of directional lights on devices without screen-space
    // shadows, are returned as rendered, for receivers to sample directly.
    if (map != nullptr && light.type == kShadowLightDirectional && GetGraphicsCaps().supportsScreenSpaceShadows)
    {
        SetShadowKeywords(kShadowLightDirectional, light.shadowType, false, soft);
        map = CollectScreenShadows(camera, light, map, receiving, receivers, firstCall);
    }
    SetNoShadowKeywords();
    return map;
}

namespace
{
int gCollectShadowsMaterial = 0;
} // namespace

void CleanupShadowCollectionResources()
{
    // Zeroing the slot makes the next BuiltinMaterial call create a new material instead of
    // searching for a destroyed one.
    for (int* slot : {&gShadowBlurMaterial, &gShadowBlurRotatedMaterial, &gCollectShadowsMaterial})
    {
        if (Object* kept = FindObjectByInstanceID(*slot))
            DestroyObjectWithChecks(kept);
        *slot = 0;
    }
}

// Draws one full-screen quad that samples the map at the world position found for each pixel, so
// the cost does not depend on the number of receivers. Unlike RenderLightShadowMap, it leaves the
// shadow keywords on when it succeeds, ready for passes that read the collected texture. The
// collected texture, or its blurred copy, is left as the active target.
RenderTexture* CollectShadowsFromDepthTexture(Camera& camera, const ShadowLight& light, RenderTexture* shadowMap,
                                              const ShadowReceiverData& receiving)
{
    TemporaryRenderTextures* pool = GetTemporaryRenderTextures();
    if (shadowMap == nullptr || pool == nullptr)
        return nullptr;
    Material* material = BuiltinMaterial(gCollectShadowsMaterial, "Hidden/Internal-PrePassCollectShadows",
                                         "Internal-PrePassCollectShadows.shader");
    if (material == nullptr)
    {
        // Read as a screen texture the map would shadow arbitrary pixels.
        pool->Release(shadowMap);
        SetNoShadowKeywords();
        return nullptr;
    }
    GfxDevice& device = GetGfxDevice();
    // Darkness only: distance fade is applied by the lighting that reads the result.
    device.GetBuiltinParamValues().SetVectorParam(kShaderVecLightShadowData,
                                                  Vector4f(1.0f - light.shadowStrength, 0, 0, 0));
    device.GetBuiltinParamValues().SetMatrixParam(kShaderMatWorldToShadow, receiving.worldToShadow[0]);
    SetShadowMatrices(receiving.worldToShadow, receiving.splitDistances, receiving.splitSpheres);
    // While collecting, the shadow map itself is sampled, so the screen texture keyword is off
    // here; it is switched on after the quad, once the result is what later passes read.
    SetShadowKeywords(kShadowLightDirectional, light.shadowType, false, false);

    const Rectf size = camera.GetRenderRectangle();
    RenderTexture* collected =
        pool->Get(int(size.width), int(size.height), kRTDepthNone, kRTFormatARGB32, 0, kTempRTReadWriteLinear);
    if (collected == nullptr)
    {
        pool->Release(shadowMap);
        SetNoShadowKeywords();
        return nullptr;
    }
    // Read back at pixel centres, one texel per screen pixel.
    collected->SetFilterMode(kCollectedFilterPoint);
    if (!collected->IsCreated())
        collected->Create();
    RenderTexture::SetActive(collected);
    device.Clear(kGfxClearColor, ColorRGBAf(1, 0, 1, 0), 1.0f, 0);
    {
        SavedDeviceMatrices saved(device);
        LoadFullScreenOrthoMatrix(false, device, -1.0f, 100.0f);
        material->SetTexture(FastPropertyName("_ShadowMapTexture").index, shadowMap);
        material->SetPass(0);
        // Each corner carries the world position of the far plane's matching
        // corner: the shader scales that ray by the depth it reads.
        const float far = camera.GetFar();
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        device.ImmediateBegin(kImmediateQuads);
        for (const auto& c : corners)
        {
            // For corner (1, 0) and a far distance of 500 this is the world point at the right end
            // of the bottom edge, 500 units deep. Interpolating the four corners gives each pixel
            // the far point behind it.
            const Vector3f farCorner = camera.ViewportToWorldPoint(Vector3f(c[0], c[1], far));
            // The normal slot carries a position here, not a direction; normalising it would break
            // the ray.
            device.ImmediateNormal(farCorner.x, farCorner.y, farCorner.z);
            device.ImmediateTexCoordAll(c[0], c[1], 0);
            device.ImmediateVertex(c[0], c[1], 0.1f);
        }
        device.ImmediateEnd();
        material->SetTexture(FastPropertyName("_ShadowMapTexture").index, nullptr);
    }
    pool->Release(shadowMap);
    SetShadowKeywords(kShadowLightDirectional, light.shadowType, true, true);
    if (light.shadowType == 2 && SoftShadowsEnabled())
        collected = BlurScreenShadowMap(collected, camera.GetFar(), light.shadowSoftness, light.shadowSoftnessFade);
    return collected;
}

// Lights are matched by address, so the VisibleLight objects must not move while the entries are
// in use. The returned pointer is valid only until the list of lights changes.
const ShadowedLightEntry* ForwardShadows::Find(const VisibleLight* light) const
{
    for (const ShadowedLightEntry& entry : lights)
        if (entry.light == light)
            return &entry;
    return nullptr;
}

ShadowedLightEntry* ForwardShadows::Find(const VisibleLight* light)
{
    // The const view selects the other overload; without it this function would call itself
    // without end.
    return const_cast<ShadowedLightEntry*>(std::as_const(*this).Find(light));
}

namespace
{
// The main light the camera's light culling chose, when it casts shadows
// here; the objects' base passes receive this light.
const Light* MainShadowLight(const CullResults& results)
{
    const VisibleLight* main = results.lightSet.GetMainLight();
    if (main == nullptr || main->light == nullptr || !main->castsShadowsHere ||
        main->light->GetShadows() == kShadowNone)
        return nullptr;
    return main->light;
}

// Both corners move, so each side grows by twice the amount: a flat ground with no height becomes
// 0.02 thick for 0.01.
void GrowBounds(ShadowBounds& bounds, float by)
{
    bounds.min -= Vector3f(by, by, by);
    bounds.max += Vector3f(by, by, by);
}

// The main light's shadows for the receivers among nodes (null: every
// visible node, which is then listed only when shadows are drawn at all). A
// collected texture handed over by the light pre-pass serves receivers that
// read a screen texture; otherwise the light's map is rendered here.
void RenderMainLightShadows(Camera& camera, const CullResults& results, const std::vector<const VisibleNode*>* nodes,
                            RenderTexture* preCollected, bool firstCall, ForwardShadows& shadows)
{
    // The reset drops any texture pointer without releasing it, so ReleaseForwardShadows must have
    // run on this object before it is used again.
    shadows = ForwardShadows();
    if (!results.cullLightsAndShadows)
        return;
    const ShadowQuality quality = GetShadowQuality();
    // Written as a negated comparison so that a NaN distance also turns shadows off.
    if (quality.shadows == 0 || !(quality.shadowDistance > 0.0f) || !DeviceSupportsShadows())
        return;
    // Set before the main light is looked for, along with the context and receivers below, because
    // additive lights need them even when there is no main shadow light.
    shadows.enabled = true;
    SetupShadowCullContext(camera, results, shadows.context);
    const auto addReceiver = [&shadows](const VisibleNode& node)
    {
        if (node.renderer != nullptr && IsInShadowReceiverRange(shadows.context, node.worldAABB))
            shadows.receivers.push_back(&node);
    };
    if (nodes == nullptr)
        for (const VisibleNode& node : results.visibleNodes)
            addReceiver(node);
    else
        for (const VisibleNode* node : *nodes)
            addReceiver(*node);

    const Light* mainLight = MainShadowLight(results);
    if (mainLight == nullptr)
        return;
    const ShadowLight light = MakeShadowLight(*mainLight);
    ShadowBounds bounds;
    for (const VisibleNode* node : shadows.receivers)
    {
        const BaseRenderer* renderer = node->renderer;
        // Only objects that receive shadows and lie in the light's culling mask widen the bounds:
        // layer 5 tests bit 0x20. The receiver list itself stays unfiltered, since the additive
        // lights use it too.
        if (renderer->GetReceiveShadows() && (light.cullingMask & (1u << (uint32_t(renderer->GetLayer()) & 31u))) != 0)
            bounds.Encapsulate(node->worldAABB);
    }
    if (bounds.IsEmpty())
        return;
    const bool screenSpace = GetGraphicsCaps().supportsScreenSpaceShadows;
    // Nothing is rendered on this path, so the camera's target is still in place. The handed-over
    // flag stops ReleaseForwardShadows from returning a texture that this object does not own.
    if (preCollected != nullptr && screenSpace)
    {
        shadows.mainLight = mainLight;
        shadows.mainShadowLight = light;
        shadows.mainShadows = preCollected;
        shadows.mainScreenSpace = true;
        shadows.mainHandedOver = true;
        BindMainLightShadows(camera, shadows);
        return;
    }
    GrowBounds(bounds, 0.01f);

    RenderTexture* map =
        RenderLightShadowMap(shadows.context, light, bounds, shadows.receivers, shadows.mainReceiving, firstCall);
    if (map == nullptr)
        return;
    shadows.mainLight = mainLight;
    shadows.mainShadowLight = light;
    shadows.mainShadows = map;
    shadows.mainScreenSpace = screenSpace;
    // Passes that bind no shadows of their own still see the main light's.
    BindMainLightShadows(camera, shadows);
    // The map was drawn into its own target with its own matrices.
    camera.SetupRender(kRenderFlagSetRenderTarget);
}
} // namespace

void RenderForwardShadows(Camera& camera, const CullResults& results, ForwardShadows& shadows)
{
    RenderMainLightShadows(camera, results, nullptr, nullptr, true, shadows);
}

void RenderLeftOverShadows(Camera& camera, const CullResults& results, const std::vector<const VisibleNode*>& leftOvers,
                           RenderTexture* preCollected, ForwardShadows& shadows)
{
    // Passing false keeps the depth of objects already drawn when the collection shares the
    // camera's depth surface.
    RenderMainLightShadows(camera, results, &leftOvers, preCollected, false, shadows);
}

// Call it after the main light step, which fills the flag and context read here, and before
// RenderAdditiveShadowMaps. Later receivers of a known light only widen its bounds.
void AddShadowedLightReceiver(ForwardShadows& shadows, const VisibleLight& light, const AABB& receiverBounds)
{
    if (!shadows.enabled || light.light == nullptr || !light.castsShadowsHere ||
        light.light->GetShadows() == kShadowNone)
        return;
    if (ShadowedLightEntry* entry = shadows.Find(&light))
    {
        entry->receiverBounds.Encapsulate(receiverBounds);
        return;
    }
    const ShadowLight shadowLight =
        MakeShadowLight(*light.light, Vector2f(light.screenRect.width, light.screenRect.height));
    if (shadowLight.type != kShadowLightDirectional)
    {
        // Lights whose nearest possible point lies past the shadow distance
        // throw no shadow anyone sees.
        const Vector3f& forward = shadows.context.viewDirection;
        // The distance is measured along the view direction. With a shadow distance of 50 and a
        // light 70 ahead, a range of 15 reaches back to 55 and the light is dropped, while a range
        // of 25 reaches 45 and it is kept.
        const float planeDistance = Dot(shadowLight.position - shadows.context.cameraPosition, forward);
        if (shadows.context.shadowDistance < planeDistance - shadowLight.range)
            return;
    }
    ShadowedLightEntry entry;
    entry.light = &light;
    entry.shadowLight = shadowLight;
    entry.receiverBounds.Encapsulate(receiverBounds);
    shadows.lights.push_back(entry);
}

void RenderAdditiveShadowMaps(Camera& camera, ForwardShadows& shadows, bool firstCall)
{
    if (shadows.lights.empty())
        return;
    const bool screenSpace = GetGraphicsCaps().supportsScreenSpaceShadows;
    for (ShadowedLightEntry& entry : shadows.lights)
    {
        // Works on a copy, so the entry's own bounds are not grown.
        ShadowBounds bounds = entry.receiverBounds;
        GrowBounds(bounds, 0.01f);
        entry.shadowMap = RenderLightShadowMap(shadows.context, entry.shadowLight, bounds, shadows.receivers,
                                               entry.receiving, firstCall);
        entry.screenSpace =
            entry.shadowMap != nullptr && screenSpace && entry.shadowLight.type == kShadowLightDirectional;
    }
    // Each map is drawn into its own target, so the camera's target is restored once after the
    // last one.
    camera.SetupRender(kRenderFlagSetRenderTarget);
    SetNoShadowKeywords();
}

void BindMainLightShadows(Camera& camera, const ForwardShadows& shadows)
{
    if (shadows.mainShadows == nullptr)
        return;
    SetupShadowReceiving(camera, shadows.mainShadowLight, shadows.mainShadows, shadows.mainReceiving, false);
    SetShadowMatrices(shadows.mainReceiving.worldToShadow, shadows.mainReceiving.splitDistances,
                      shadows.mainReceiving.splitSpheres);
    SetShadowKeywords(kShadowLightDirectional, shadows.mainShadowLight.shadowType, shadows.mainScreenSpace,
                      SoftShadowsEnabled());
}

// An entry without a map changes nothing on the device, so the shadow state bound before it stays
// in force.
void BindAdditiveLightShadows(Camera& camera, const ShadowedLightEntry& entry)
{
    if (entry.shadowMap == nullptr)
        return;
    SetupShadowReceiving(camera, entry.shadowLight, entry.shadowMap, entry.receiving, false);
    SetShadowMatrices(entry.receiving.worldToShadow, entry.receiving.splitDistances, entry.receiving.splitSpheres);
    // A directional light's map is a screen texture only where it was
    // collected; elsewhere its receivers sample the depth map itself.
    SetShadowKeywords(entry.shadowLight.type, entry.shadowLight.shadowType, entry.screenSpace, SoftShadowsEnabled());
}

// The list is emptied even when there is no pool, so pointers obtained from Find must not be kept
// past this call.
void ReleaseAdditiveShadowMaps(ForwardShadows& shadows)
{
    TemporaryRenderTextures* pool = GetTemporaryRenderTextures();
    for (ShadowedLightEntry& entry : shadows.lights)
        if (entry.shadowMap != nullptr && pool != nullptr)
            pool->Release(entry.shadowMap);
    shadows.lights.clear();
}

void ReleaseForwardShadows(ForwardShadows& shadows)
{
    // Read first, because releasing the additive maps empties the list that InUse checks. A second
    // call finds nothing in use and leaves the keywords alone.
    const bool any = shadows.InUse();
    ReleaseAdditiveShadowMaps(shadows);
    // A texture handed over by the light pre-pass goes back with that loop's.
    if (shadows.mainShadows != nullptr && !shadows.mainHandedOver)
        if (TemporaryRenderTextures* pool = GetTemporaryRenderTextures())
            pool->Release(shadows.mainShadows);
    shadows.mainShadows = nullptr;
    shadows.mainHandedOver = false;
    if (any)
        SetNoShadowKeywords();
}
