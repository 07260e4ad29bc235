/*
 * Draws a camera's opaque objects by light pre-pass: a base pass writes normals, depth and a
 * stencil byte, the lights add up in a light buffer, and a final pass draws the same objects again
 * reading that buffer. RenderPrePassObjects drives it: it calls RenderLightPrePass and then draws
 * forward whatever that hands back as left over. Within the pre-pass the steps depend on each
 * other's device state, since the lights test the depth and stencil the base pass left in the
 * camera's own buffer. A LightingContext carries the light buffer, shadow bounds and fades from
 * light to light, and the textures made on the way are listed in the outputs until
 * ReleasePrePassTextures returns them to the pool. The lighting materials and volume meshes
 * outlive the camera and are found again by instance id.
 */
#include "Runtime/Camera/PrePassRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LeftoverDepth.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/ProbeInterpolation.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/ShadowCollection.h"
#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawing.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderingUtility.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/ColorSpaceConversion.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Runtime/PassState.h"
#include "Runtime/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Shaders/Runtime/ShaderPass.h"
#include "Runtime/Shaders/Runtime/SubShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using Orvex::Material;

namespace
{
enum
{
    kFilterPoint = 0,
};

// Lighting resources, kept for the process by instance id so that one
// destroyed with the scene is made again.
int gLightingMaterial = 0;
int gCombineDepthNormalsMaterial = 0;
int gLightMeshes[3] = {0, 0, 0};

// The values index gLightMeshes, so a new kind needs a slot there, a line in
// CleanupPrePassResources and a branch in LightMesh, whose last alternative is the pyramid.
enum LightMeshKind
{
    kMeshIcosahedron = 0,
    kMeshIcosphere = 1,
    kMeshPyramid = 2,
};

int PropertyID(const char* name)
{
    return FastPropertyName(name).index;
}

// A material of a built-in hidden shader, found through the script mapper
// first and then the built-in shader source; made again when destroyed.
Material* BuiltinMaterial(int& slot, const char* shaderName, const char* resourceName)
{
    // A slot of 0, or the id of a material destroyed meanwhile, yields no material here, and the
    // code below makes a new one and stores its id in the slot.
    if (Material* material = dynamic_pptr_cast<Material>(FindObjectByInstanceID(slot)))
        return material;
    Shader* shader = FindBuiltinShader(shaderName, resourceName);
    // The slot is left as it was when the shader is missing, so the next call looks for it again.
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, kHideAndDontSave);
    slot = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

// Builds the mesh on first use and again after it was destroyed. The vertices are of unit size;
// DrawLightShape scales and places them for each light, so one mesh serves all lights of its kind.
Mesh* LightMesh(LightMeshKind kind)
{
    if (Mesh* mesh = dynamic_pptr_cast<Mesh>(FindObjectByInstanceID(gLightMeshes[kind])))
        return mesh;
    const LightShapeMesh shape = kind == kMeshIcosahedron ? MakeLightIcosahedron()
                                 : kind == kMeshIcosphere ? MakeLightIcosphere()
                                                          : MakeLightPyramid();
    Mesh* mesh =
        static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
    mesh->SetHideFlags(kHideAndDontSave);
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    mesh->SetVertices(shape.vertices.data(), int(shape.vertices.size()));
    // The shape holds 16-bit indices and the mesh is given 32-bit ones, hence the widening copy.
    std::vector<int32_t> indices(shape.indices.begin(), shape.indices.end());
    mesh->SetIndices(indices.data(), int(indices.size()), 0, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    gLightMeshes[kind] = mesh->GetInstanceID();
    return mesh;
}

// An index already chosen for the entry wins; otherwise the shader is asked for its pre-pass
// sub-shader. The result is -1 without a shader or a runtime shader. A preset index is not checked
// against the sub-shader count here; RenderLightPrePass does that.
int PrePassSubShader(const RenderObjectEntry& entry)
{
    if (entry.subShaderIndex >= 0)
        return entry.subShaderIndex;
    Tintforge::Shader* runtime = entry.shader != nullptr ? entry.shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr ? runtime->GetRenderPathSubShader(Tintforge::kRenderPathIndexPrePass) : -1;
}

Material* LightingMaterial()
{
    return BuiltinMaterial(gLightingMaterial, "Hidden/Internal-PrePassLighting", "Internal-PrePassLighting.shader");
}

// What consecutive entries share when they are drawn as one batch.
struct PrePassBatchState
{
    TransformType transformType = kNoScaleTransform;
    const Material* material = nullptr;
    const Shader* shader = nullptr;
    int subShader = -1;
    float invScale = 1.0f;
    float lodFade = 0.0f;
    uint32_t customPropertiesHash = 0;
    // Final pass only.
    int lightmapIndex = 255;
    Vector4f lightmapST;
    float sh[kLightProbeCoefficientCount] = {};

    // The base pass tolerates LOD fades a sixteenth apart; the final pass,
    // which also binds lightmaps and probe lighting, needs them equal.
    bool Continues(const PrePassBatchState& o, bool finalPass) const
    {
        const float fadeTolerance = finalPass ? 1e-6f : 0.0625f;
        // The differences are tested as "not less than", so a NaN counts as a change and ends the
        // batch. DrawPrePassObjects compares with the first entry of the run, not the latest, so
        // tolerated differences do not add up: in the base pass fades of 0.50 and 0.55 stay
        // together, but a following 0.60 is 0.10 from the first and starts a new batch.
        if (transformType != o.transformType || material != o.material || shader != o.shader ||
            subShader != o.subShader || !(std::fabs(invScale - o.invScale) < 1e-6f) ||
            !(std::fabs(lodFade - o.lodFade) < fadeTolerance) || customPropertiesHash != o.customPropertiesHash)
            return false;
        // In the base pass the lightmap and probe members are left at their defaults, so there is
        // nothing more to compare.
        if (!finalPass)
            return true;
        // Objects lit by different probes never share a draw: the constants
        // are set once per batch.
        return lightmapIndex == o.lightmapIndex && lightmapST.x == o.lightmapST.x && lightmapST.y == o.lightmapST.y &&
               lightmapST.z == o.lightmapST.z && lightmapST.w == o.lightmapST.w &&
               std::memcmp(sh, o.sh, sizeof(sh)) == 0;
    }
};

// The final pass's spherical harmonics of one object: its probe lighting when
// it uses probes, plus the ambient colour as the constant term.
void PrePassObjectSH(const BaseRenderer& renderer, const ColorRGBAf& ambientTerm, float sh[kLightProbeCoefficientCount])
{
    // Zeroed first, so an object without probe lighting ends up with the ambient term alone.
    std::fill(sh, sh + kLightProbeCoefficientCount, 0.0f);
    const float* probe = LightProbes::SceneHasLightProbes() ? renderer.GetLightProbeLighting() : nullptr;
    if (probe != nullptr)
        std::copy(probe, probe + kLightProbeCoefficientCount, sh);
    // The first three coefficients are the constant terms of red, green and blue. Adding rather
    // than assigning keeps what the probe put there.
    sh[0] += ambientTerm.r;
    sh[1] += ambientTerm.g;
    sh[2] += ambientTerm.b;
}

// Draws every pass of the given light mode of the entries that have a
// pre-pass sub-shader. Consecutive entries of equal state go into one batch
// while drawKey (the stencil byte of the base pass) and the pass stay the
// same; setUp selects a pass and the state it needs, and is skipped from the
// third draw of a run on. ambientTerm: the final pass's constant
// spherical-harmonics term.
template <class DrawKey, class SetUp>
void DrawPrePassObjects(const DynamicArray<RenderObjectEntry>& entries, const std::vector<int>& subShaders,
                        int lightMode, bool allowBatching, const ColorRGBAf* ambientTerm, DrawKey&& drawKey,
                        SetUp&& setUp)
{
    // The ambient term doubles as the switch between the passes: a caller that passes null gets
    // the base pass's looser batching and no lightmap or probe state.
    const bool finalPass = ambientTerm != nullptr;
    GfxDevice& device = GetGfxDevice();
    BatchRenderer batch;
    PrePassBatchState previous;
    bool anyEntry = false;
    // Entries since the last change of state: 0 for the first of a run, 1 for the second, and
    // setUp is skipped once it reaches 2. A change of pass or draw key also sets it back to 0.
    int run = 0;
    bool anyDraw = false;
    uint64_t previousKey = 0;
    BatchPass batchPass;
    uintptr_t token = 0;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        // Left-over entries are passed over before any state is looked at, so one lying between
        // two equal entries does not split their batch.
        if (subShaders[i] < 0)
            continue;
        const RenderObjectEntry& entry = entries[i];
        const VisibleNode& node = *entry.node;
        BaseRenderer& renderer = *node.renderer;
        PrePassBatchState state;
        state.transformType = node.transformType;
        state.material = entry.material;
        state.shader = entry.shader;
        state.subShader = subShaders[i];
        state.invScale = node.invScale;
        state.lodFade = node.lodFade;
        state.customPropertiesHash = renderer.GetCustomPropertiesHash();
        if (finalPass)
        {
            state.lightmapIndex = entry.lightmapIndex;
            // Static-batched renderers all get scale 1 and offset 0, so their own tiling and
            // offset cannot keep them out of a shared batch.
            state.lightmapST = renderer.IsStaticBatched() ? Vector4f(1, 1, 0, 0) : renderer.GetLightmapTilingOffset();
            PrePassObjectSH(renderer, *ambientTerm, state.sh);
        }
        // The first entry has nothing to continue, as previous still holds its defaults.
        const bool continues = anyEntry && state.Continues(previous, finalPass);
        if (continues)
            ++run;
        else
        {
            // Flushed before the LOD fade and inverse scale are set below, so that the finished
            // batch is drawn under its own values.
            batch.Flush();
            run = 0;
            previous = state;
            anyEntry = true;
        }
        SetLODFadeAndInverseScale(device, node.lodFade, node.invScale);

        const Tintforge::SubShader& sub = entry.shader->GetRuntimeShader()->GetSubShader(subShaders[i]);
        for (int p = 0; p < sub.GetPassCount(); ++p)
        {
            // The light mode sits in the upper 16 bits of the word; passes of other modes are
            // skipped.
            if ((sub.GetPass(p)->GetLightModeWord() >> 16) != lightMode)
                continue;
            // The pass index fills the upper half and the draw key the lower, so a change in
            // either shows as a different key: pass 1 with stencil byte 0xC0 gives 0x1000000C0.
            // When a sub-shader has two matching passes the key alternates from draw to draw, and
            // every draw becomes a batch of its own.
            const uint64_t key = uint64_t(uint32_t(p)) << 32 | uint32_t(drawKey(entry));
            if (!anyDraw || key != previousKey || !continues)
            {
                if (!anyDraw || key != previousKey)
                    run = 0;
                // The flush must come before setUp, which changes the device state the queued
                // draws still rely on. The token is a counter used as a pointer value, giving each
                // new batch an identity that differs from the one before.
                batch.Flush();
                batchPass = BatchPass{reinterpret_cast<const void*>(++token), setUp(entry, p, state), allowBatching};
            }
            else if (run < 2)
                // The same material and pass: the same channels.
                setUp(entry, p, state);
            // Recorded even when the pass could not be set up. The entries that continue such a
            // run then meet the same null channels and are skipped too.
            anyDraw = true;
            previousKey = key;
            if (batchPass.channels == nullptr)
                continue;
            batch.Add(&renderer, entry.subsetIndex, batchPass, node.worldMatrix, node.transformType);
        }
    }
    // The last batch has no successor to flush it.
    batch.Flush();
}

// The render settings' ambient colour, linearised in linear colour space
// (alpha kept); black without render settings.
ColorRGBAf AmbientColor(bool linear)
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    if (settings == nullptr)
        return ColorRGBAf(0, 0, 0, 0);
    const ColorRGBAf ambient = settings->GetAmbientLight();
    if (!linear)
        return ambient;
    return ColorRGBAf(GammaToLinearSpace(ambient.r), GammaToLinearSpace(ambient.g), GammaToLinearSpace(ambient.b),
                      ambient.a);
}

// A target without a depth surface of its own falls back to the back buffer's, just as a null
// target does.
RenderSurfaceBase* CameraDepthSurface(RenderTexture* target)
{
    if (target != nullptr && target->GetDepthSurface() != nullptr)
        return target->GetDepthSurface();
    return GetGfxDevice().GetBackBufferDepthSurface();
}

// Pairs a temporary's colour surface with the camera's own depth and stencil. The normals and the
// light buffer are both bound this way, which is what lets the lights test against what the base
// pass wrote.
void BindWithCameraDepth(RenderTexture* color, RenderTexture* target, int flags)
{
    RenderSurfaceBase* colors[1] = {color->GetColorSurface()};
    RenderTexture* textures[1] = {target};
    RenderTexture::SetActiveSurfaces(1, colors, CameraDepthSurface(target), textures, 0, -1, flags);
}

// The texture goes into the caller's list, which owns it from then on; callers must not release it
// themselves. It is point sampled, so each screen pixel reads its own texel rather than a blend
// with its neighbours. Null without a pool or when the pool has none to give.
RenderTexture* TemporaryTexture(std::vector<RenderTexture*>& temporaries, int depth, int format)
{
    TemporaryRenderTextures* pool = GetTemporaryRenderTextures();
    RenderTexture* rt = pool != nullptr ? pool->Get(0, 0, depth, format, 0, kTempRTReadWriteLinear) : nullptr;
    if (rt == nullptr)
        return nullptr;
    rt->SetFilterMode(kFilterPoint);
    if (!rt->IsCreated())
        rt->Create();
    temporaries.push_back(rt);
    return rt;
}

// A depth texture of the camera's size and depth format holding a copy of
// the bound depth buffer; null when none can be made.
RenderTexture* ResolveCameraDepth(std::vector<RenderTexture*>& temporaries, RenderTexture* target)
{
    TemporaryRenderTextures* pool = GetTemporaryRenderTextures();
    // The back buffer's depth is 24-bit.
    const int depthFormat = target != nullptr ? target->GetDepthFormat() : kRTDepth24;
    RenderTexture* rt = pool != nullptr ? pool->Get(0, 0, depthFormat, kRTFormatDepthTexture,
                                                    kTempRTDepthSurfaceRequest, kTempRTReadWriteLinear)
                                        : nullptr;
    if (rt == nullptr)
        return nullptr;
    // On failure the texture goes straight back to the pool. It joins the list only after this
    // check, so it cannot be released twice.
    if (!rt->IsCreated() && !rt->Create())
    {
        pool->Release(rt);
        return nullptr;
    }
    temporaries.push_back(rt);
    // The source is whichever depth buffer is bound at this moment, so the camera's must still be
    // bound when this is called.
    GetGfxDevice().ResolveDepthIntoTexture(rt->GetColorSurface(), rt->GetDepthSurface());
    return rt;
}

// What the lights of one camera share. The light buffer stays null until the first light needs it.
// The temporaries point at the list inside the caller's outputs, so the context must not outlive
// those.
struct LightingContext
{
    std::vector<RenderTexture*>* temporaries = nullptr;
    Camera* camera = nullptr;
    const CullResults* cullResults = nullptr;
    RenderTexture* target = nullptr;
    RenderTexture* lightBuffer = nullptr;
    LightLayerStencilMap layers;
    bool linear = false;
    bool hdr = false;
    bool dualLightmaps = false;
    ShadowQuality quality;
    // The camera's shadow fade with strength 1.
    Vector4f fade;
    // Bounds of the objects that receive shadows. While they are empty no light renders a shadow
    // map.
    ShadowBounds receiverBounds;
    // The main light's shadows collected over the screen, else null.
    RenderTexture* mainLightShadows = nullptr;
};

// Makes the camera's target current. A null target means the back buffer, whose colour and depth
// are then bound together explicitly, because the passes before paired its depth with other colour
// surfaces.
void SetActiveCameraTarget(RenderTexture* target)
{
    RenderTexture::SetActive(target);
    if (target == nullptr)
    {
        GfxDevice& device = GetGfxDevice();
        RenderSurfaceBase* colors[1] = {device.GetBackBufferColorSurface()};
        RenderTexture::SetActiveSurfaces(1, colors, device.GetBackBufferDepthSurface(), nullptr, 0, -1, 0);
    }
}

// A directional light, or a volume crossing both clip planes: a quad over
// the light's screen rectangle whose normals carry the world positions of
// its corners just beyond the near plane.
void DrawLightQuad(Camera& camera, const Rectf& rect)
{
    GfxDevice& device = GetGfxDevice();
    // The quad replaces the view and projection matrices; restoring them lets the next light's
    // volume be drawn with the camera's.
    SavedDeviceMatrices saved(device);
    const float depth = camera.GetNear() * 1.001f;
    const float xs[4] = {rect.x, rect.x, rect.x + rect.width, rect.x + rect.width};
    const float ys[4] = {rect.y, rect.y + rect.height, rect.y + rect.height, rect.y};
    Vector3f corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = camera.ViewportToWorldPoint(Vector3f(xs[i], ys[i], depth));
    LoadFullScreenOrthoMatrix(true, device, -1.0f, camera.GetFar());
    device.SetWorldMatrix(Matrix4x4f::Identity());
    device.ImmediateBegin(kImmediateQuads);
    for (int i = 0; i < 4; ++i)
    {
        device.ImmediateNormal(corners[i].x, corners[i].y, corners[i].z);
        device.ImmediateVertex(xs[i], ys[i], 0.0f);
    }
    device.ImmediateEnd();
}

// Places the light's shape in the world, or hands over to DrawLightQuad: over the whole viewport
// for a directional light, over the light's screen rectangle for a volume.
void DrawLightShape(Camera& camera, const VisibleLight& visible, bool asQuad, const VertexChannelBindings& channels)
{
    const Light& light = *visible.light;
    if (asQuad || visible.type == kLightDirectional)
    {
        DrawLightQuad(camera, visible.type == kLightDirectional ? Rectf(0, 0, 1, 1) : visible.screenRect);
        return;
    }
    const float range = light.GetRange();
    Matrix4x4f scale;
    if (visible.type == kLightSpot)
    {
        // The pyramid's base reaches from -1 to 1 at z 1. For a 60 degree cone of range 10 the
        // cotangent of the half angle is about 1.732, so the base reaches about 5.77 to each side
        // at z 10, which is the cone's radius there.
        const float across = range / light.GetCotanHalfSpotAngle();
        scale.SetScale(Vector3f(across, across, range));
        if (Mesh* mesh = LightMesh(kMeshPyramid))
            DrawMeshWithMatrix(channels, *mesh, light.GetLocalToWorldMatrix() * scale, -1, kNonUniformScaleTransform);
        return;
    }
    // The unit mesh is scaled by the range first and then moved to the light. The light's rotation
    // is left out, as a point light shines alike in all directions.
    scale.SetScale(Vector3f(range, range, range));
    Matrix4x4f translate;
    translate.SetTranslate(light.GetWorldPosition());
    Mesh* mesh = LightMesh(UseLightIcosphere(visible.screenRect.height) ? kMeshIcosphere : kMeshIcosahedron);
    if (mesh != nullptr)
        DrawMeshWithMatrix(channels, *mesh, translate * scale, -1, kUniformScaleTransform);
}

// A pixel passes when its stencil and the reference agree in the bits of the read mask. The
// reference is not part of the state object; the caller passes it to SetStencilState.
const DeviceStencilState* StencilFor(const PrePassStencilTest& test)
{
    GfxStencilState s;
    s.stencilEnable = 1;
    s.readMask = test.readMask;
    s.writeMask = test.writeMask;
    s.stencilFuncFront = s.stencilFuncBack = kFuncEqual;
    // With marking, the operation applies to failed stencil and depth tests too, so a mark is
    // cleared wherever the shape is drawn and cannot leak into the next light. The write mask
    // limits which bits are zeroed.
    const int op = test.zeroOnPass ? kStencilOpZero : kStencilOpKeep;
    s.stencilPassOpFront = s.stencilFailOpFront = s.stencilZFailOpFront = op;
    s.stencilPassOpBack = s.stencilFailOpBack = s.stencilZFailOpBack = op;
    return GetGfxDevice().CreateStencilState(s);
}

// Mark the pixels whose surface lies inside the light's volume: the depth
// test fails on exactly one of the volume's faces there.
// Colour writes are off, so any program draws the volume; the lighting
// material's is there on every device.
void MarkLightVolume(Camera& camera, Material& material, const VisibleLight& visible, uint8_t excludedBits)
{
    GfxDevice& device = GetGfxDevice();
    // The pass is selected first, so that the blend, depth, raster and stencil states set below
    // have the last word over its own.
    const VertexChannelBindings* channels = material.SetPass(0);
    if (channels == nullptr)
        return;
    GfxBlendState blend;
    blend.renderTargetWriteMask = 0;
    device.SetBlendState(device.CreateBlendState(blend), 0.0f);
    GfxDepthState depth;
    depth.depthWrite = 0;
    depth.depthFunc = kFuncLEqual;
    device.SetDepthState(device.CreateDepthState(depth));
    GfxRasterState raster;
    raster.cullMode = kCullOff;
    device.SetRasterState(device.CreateRasterState(raster));
    GfxStencilState s;
    s.stencilEnable = 1;
    s.readMask = 0xFF;
    s.writeMask = kPrePassStencilLightVolume;
    // With excluded layers, a pixel whose whole byte equals the excluded bits plus object and
    // realtime lit (0xC0) is not marked: for an excluded layer on bit 3 that byte is 0xC8. Other
    // pixels may be marked and are left to the stencil tests of the lighting draws.
    s.stencilFuncFront = s.stencilFuncBack = excludedBits != 0 ? kFuncNotEqual : kFuncAlways;
    // Both faces are drawn, and each one hidden behind the surface flips the mark. A surface
    // inside the volume hides only the back face: one flip, marked. A surface in front hides both:
    // two flips, unmarked again. A surface behind hides neither. The base pass's write mask leaves
    // this bit out, so object bytes do not disturb it.
    s.stencilZFailOpFront = s.stencilZFailOpBack = kStencilOpInvert;
    device.SetStencilState(device.CreateStencilState(s), excludedBits | 0xC0);
    DrawLightShape(camera, visible, false, *channels);
}

// One quad over the unit square at z 0.1 with texture coordinates equal to
// its corners.
void DrawUnitQuad()
{
    GfxDevice& device = GetGfxDevice();
    const float xs[4] = {0, 1, 1, 0};
    const float ys[4] = {0, 0, 1, 1};
    device.ImmediateBegin(kImmediateQuads);
    for (int i = 0; i < 4; ++i)
    {
        device.ImmediateTexCoordAll(xs[i], ys[i], 0.0f);
        device.ImmediateVertex(xs[i], ys[i], 0.1f);
    }
    device.ImmediateEnd();
}

// Renders the light's shadows and binds them for its lighting draws.
// Returns the texture those draws read (the collected one for a directional
// light, else the map), which the caller gives back; null without shadows.
RenderTexture* RenderPrePassLightShadows(LightingContext& context, const VisibleLight& visible)
{
    GfxDevice& device = GetGfxDevice();
    Camera& camera = *context.camera;
    const Light& light = *visible.light;
    // One of these conditions is enough to go without shadows. The keywords have to be cleared
    // even so, since they are global and may still be those of the light drawn before.
    if (!visible.castsShadowsHere || light.GetShadows() == kShadowNone || context.receiverBounds.IsEmpty() ||
        context.quality.shadows <= 0 || context.cullResults == nullptr || !DeviceSupportsShadows())
    {
        SetNoShadowKeywords();
        return nullptr;
    }
    ShadowLight shadowLight = MakeShadowLight(light, Vector2f(visible.screenRect.width, visible.screenRect.height));
    // Shadow quality 1 turns soft shadows into hard ones; 0 and below have already returned above.
    if (shadowLight.shadowType == kShadowSoft && context.quality.shadows == 1)
        shadowLight.shadowType = kShadowHard;

    RenderTexture* read = nullptr;
    {
        SavedDeviceMatrices saved(device);
        SetShadowKeywords(visible.type, shadowLight.shadowType, false, true);
        device.SetViewMatrix(camera.GetWorldToCameraMatrix());
        GfxStencilState disabled;
        // The previous light's stencil test would otherwise still be active while the shadow map
        // is drawn.
        device.SetStencilState(device.CreateStencilState(disabled), 0);
        device.ResetActiveSurfaceFlags();
        ShadowCullContext cull;
        SetupShadowCullContext(camera, *context.cullResults, cull);
        ShadowReceiverData receiving;
        RenderTexture* map = RenderShadowMap(cull, shadowLight, context.receiverBounds, receiving);
        if (map != nullptr)
        {
            BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
            // A shadow strength of 0.8 gives 0.2, the light that remains in full shadow. The
            // collection below needs it now; RenderLight sets the value again for each lighting
            // draw.
            values.SetVectorParam(kShaderVecLightShadowData, Vector4f(1.0f - shadowLight.shadowStrength, 0, 0, 0));
            if (visible.type == kLightDirectional)
                read = CollectShadowsFromDepthTexture(camera, shadowLight, map, receiving);
            else
            {
                if (visible.type == kLightSpot)
                    values.SetMatrixParam(kShaderMatWorldToShadow, receiving.worldToShadow[0]);
                else
                    // A point light's cube map is addressed by the direction
                    // from the light, its distances stored over the range.
                    values.SetVectorParam(
                        kShaderVecLightPositionRange,
                        Vector4f(shadowLight.position, shadowLight.range > 0.0f ? 1.0f / shadowLight.range : 0.0f));
                read = map;
            }
        }
        // The sampling offsets depend on the size of the texture that is finally read, so they are
        // computed after the choice between the collected texture and the map. Without either, the
        // keywords set above are taken back.
        if (read != nullptr)
        {
            Vector4f offsets[4];
            CalculateShadowOffsets(read->GetGLWidth(), read->GetGLHeight(), offsets);
            for (int i = 0; i < 4; ++i)
                device.GetBuiltinParamValues().SetVectorParam(BuiltinShaderVectorParam(kShaderVecShadowOffsets0 + i),
                                                              offsets[i]);
            if (Material* material = LightingMaterial())
                material->SetTexture(PropertyID("_ShadowMapTexture"), read);
        }
        else
            SetNoShadowKeywords();
        // Shadow rendering moved to other targets, so the light buffer is bound again, also when
        // no map came out.
        BindWithCameraDepth(context.lightBuffer, context.target, 4);
    }
    // Comes after the saved matrices are restored: the view, the clip planes and the backface mode
    // must be the camera's again before the light's shape is drawn.
    device.SetViewMatrix(camera.GetWorldToCameraMatrix());
    SetCameraWorldClipPlanes(device);
    device.SetNormalizationBackface(0, false);
    return read;
}

// Sets up one light's constants, renders its shadows, marks its volume if the plan asks for it,
// and then makes the plan's one or two lighting draws into the light buffer. The shadows come
// before the marking and the draws, because rendering them changes targets and device state.
// Nothing is drawn without the lighting material.
void RenderLight(LightingContext& context, const VisibleLight& visible, bool isMain)
{
    GfxDevice& device = GetGfxDevice();
    Camera& camera = *context.camera;
    Material* material = LightingMaterial();
    if (material == nullptr || visible.light == nullptr)
        return;
    const Light& light = *visible.light;

    // The first light to get here makes the buffer, and it must exist before the shadows, which
    // bind it again when they are done. In the 8-bit buffer a light of 1 multiplies by 0.5, so two
    // of them leave 0.25, which reads back as 2; that is why it starts at one.
    if (context.lightBuffer == nullptr)
    {
        const int format = context.hdr ? device.GetDefaultHDRRTFormat() : kRTFormatARGB32;
        context.lightBuffer = TemporaryTexture(*context.temporaries, kRTDepthNone, format);
        if (context.lightBuffer == nullptr)
            return;
        BindWithCameraDepth(context.lightBuffer, context.target, 4);
        device.Clear(kGfxClearColor, PrePassLightBufferClearColor(context.hdr), 1.0f, 0);
    }

    // Colour times intensity times 2, linearised in linear colour space.
    ColorRGBAf color = light.GetColor();
    if (context.linear)
        color =
            ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
    // The intensity is not linearised, and the alpha is scaled along with the colour: intensity
    // 0.5 leaves the colour as it is.
    const float scale = light.GetIntensity() * 2.0f;

    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    Matrix4x4f& lightMatrix = values.GetWritableMatrixParam(kShaderMatLightMatrix0);
    if (visible.type == kLightSpot)
    {
        // Into the cone: x / z and y / z within +-1 / cot(half angle) map to 0..1.
        const float cot = light.GetCotanHalfSpotAngle();
        Matrix4x4f projection;
        projection.SetIdentity();
        // The last row puts z into w, so the result is 0.5 - 0.5 * cot * x / z, and the same for
        // y. The cone's axis maps to 0.5, and the edges map to 0 on the positive side and 1 on the
        // negative. With a 90 degree cone (cot 1), x 2 at z 4 gives 0.25.
        projection.Get(0, 0) = -0.5f * cot;
        projection.Get(0, 2) = 0.5f;
        projection.Get(1, 1) = -0.5f * cot;
        projection.Get(1, 2) = 0.5f;
        projection.Get(3, 2) = 1.0f;
        projection.Get(3, 3) = 0.0f;
        lightMatrix = projection * light.GetWorldToLocalMatrix();
    }
    else
        light.ComputeLightMatrix(light.GetWorldToLocalMatrix(), lightMatrix);
    light.ApplyKeyword();

    const bool asQuad = PrePassLightAsQuad(visible.type, visible.touchesNearPlane, visible.touchesFarPlane);
    Tintforge::PropertySheet& globals = *Tintforge::GlobalPropertySheet;
    // Has to agree with the shape drawn below: the quad carries world positions in its normals and
    // the volume meshes do not, so the shader must know which one it gets.
    globals.SetFloat(PropertyID("_LightAsQuad"), asQuad ? 1.0f : 0.0f);
    const Vector3f position = light.GetWorldPosition();
    const float range = light.GetRange();
    // The w component is one over the range squared, 0.01 for a range of 10, so a squared distance
    // times w reaches 1 exactly at the range.
    globals.SetVectorXYZW(PropertyID("_LightPos"), position.x, position.y, position.z, 1.0f / (range * range));
    const Vector3f forward = light.GetForward();
    globals.SetVectorXYZW(PropertyID("_LightDir"), forward.x, forward.y, forward.z, 0.0f);
    globals.SetVectorXYZW(PropertyID("_LightColor"), color.r * scale, color.g * scale, color.b * scale,
                          color.a * scale);

    RenderTexture* shadows = RenderPrePassLightShadows(context, visible);

    PrePassLightInput input;
    input.type = visible.type;
    // The state serves as both flag and mode: 0 means not lightmapped, other values are passed on
    // as the mode.
    input.lightmapped = visible.lightmappingState != 0;
    input.lightmappingMode = visible.lightmappingState;
    input.cullingMask = visible.cullingMask;
    input.crossesNear = visible.touchesNearPlane;
    input.crossesFar = visible.touchesFarPlane;
    input.dualLightmaps = context.dualLightmaps;
    const PrePassLightPlan plan = PlanPrePassLight(input, context.layers);

    // Marking leaves colour writes off, and a default blend state turns them on again. Its depth,
    // raster and stencil states need no undoing, as every lighting draw below sets its own.
    if (plan.markVolume)
    {
        MarkLightVolume(camera, *material, visible, plan.excludedLayerBits);
        GfxBlendState blend;
        device.SetBlendState(device.CreateBlendState(blend), 0.0f);
    }

    GfxDepthState depth;
    depth.depthWrite = 0;
    // From outside, the front faces are drawn and pass where they lie in front of the surface.
    // With the camera inside, the front faces may be cut off by the near plane, so the back faces
    // are drawn instead and pass where they lie behind the surface.
    depth.depthFunc = plan.insideVolume ? kFuncGreater : kFuncLEqual;
    GfxRasterState raster;
    raster.cullMode = plan.insideVolume ? kCullFront : kCullBack;
    // The second pass serves the HDR buffer; a material with a single pass uses it for both.
    const int pass = material->GetPassCount() > 1 && context.hdr ? 1 : 0;
    for (int i = 0; i < plan.drawCount; ++i)
    {
        const PrePassDrawFade fade = PrePassLightDrawFade(context.fade, light.GetShadowStrength(), plan.lightMode, i);
        values.SetVectorParam(kShaderVecLightmapFade, fade.lightmapFade);
        values.SetVectorParam(kShaderVecLightShadowData, fade.lightShadowData);
        const VertexChannelBindings* channels = material->SetPass(pass);
        // As in the marking, the stencil, depth and raster states are set after the pass is
        // selected, and again for each draw, because the second draw selects the pass anew.
        if (channels == nullptr)
            break;
        device.SetStencilState(StencilFor(plan.tests[i]), plan.tests[i].reference);
        device.SetDepthState(device.CreateDepthState(depth));
        device.SetRasterState(device.CreateRasterState(raster));
        DrawLightShape(camera, visible, asQuad, *channels);
    }

    if (shadows == nullptr)
        return;
    // The main directional light's collected shadows are needed once more by the left-over forward
    // objects, so they join the outputs' temporaries. Other lights give their texture back at
    // once, which lets the next light reuse it.
    if (isMain && visible.type == kLightDirectional)
    {
        context.temporaries->push_back(shadows);
        context.mainLightShadows = shadows;
    }
    else if (TemporaryRenderTextures* pool = GetTemporaryRenderTextures())
        pool->Release(shadows);
}

// The depth and normals textures combined into one screen-size texture,
// bound as "_CameraDepthNormalsTexture"; null while the combining shader is
// missing.
RenderTexture* CombineDepthNormals(std::vector<RenderTexture*>& temporaries)
{
    Material* material = BuiltinMaterial(gCombineDepthNormalsMaterial, "Hidden/Internal-CombineDepthNormals",
                                         "Internal-CombineDepthNormals.shader");
    if (material == nullptr)
        return nullptr;
    RenderTexture* rt = TemporaryTexture(temporaries, kRTDepthNone, kRTFormatARGB32);
    if (rt == nullptr)
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    RenderTexture::SetActive(rt);
    // What the combine leaves where nothing was drawn: facing the camera, far away.
    device.Clear(kGfxClearColor, ColorRGBAf(0.5f, 0.5f, 1, 1), 1.0f, 0);
    {
        SavedDeviceMatrices saved(device);
        LoadFullScreenOrthoMatrix(false, device, -1.0f, 100.0f);
        GfxDepthState always;
        always.depthWrite = 0;
        always.depthFunc = kFuncAlways;
        device.SetDepthState(device.CreateDepthState(always));
        // If the pass cannot be set the texture keeps its clear colour and is still bound and
        // returned.
        if (material->SetPass(0) != nullptr)
            DrawUnitQuad();
    }
    Tintforge::GlobalPropertySheet->SetTexture(PropertyID("_CameraDepthNormalsTexture"), rt);
    return rt;
}

// Draws all lights of the camera and then puts back the state the later passes expect. On return
// the context has a light buffer unless no temporary texture could be made.
void RenderLighting(LightingContext& context, const CameraLightSet& lights, RenderTexture* depthTexture,
                    RenderTexture* normals)
{
    GfxDevice& device = GetGfxDevice();
    Tintforge::PropertySheet& globals = *Tintforge::GlobalPropertySheet;
    if (depthTexture != nullptr)
        globals.SetTexture(PropertyID("_CameraDepthTexture"), depthTexture);
    if (normals != nullptr)
        globals.SetTexture(PropertyID("_CameraNormalsTexture"), normals);
    // A flat floor gets a thickness of 0.02 this way, so its bounds keep some volume. Empty bounds
    // are left alone, so that they still tell the lights there are no receivers.
    if (!context.receiverBounds.IsEmpty())
    {
        const Vector3f grow(0.01f, 0.01f, 0.01f);
        context.receiverBounds.min -= grow;
        context.receiverBounds.max += grow;
    }

    // The light shapes must be filled even when the scene is shown as wireframe; the mode is put
    // back at the end.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    device.SetNormalizationBackface(0, false);
    {
        SavedDeviceMatrices saved(device);
        device.SetWorldMatrix(Matrix4x4f::Identity());
        // The main light is drawn last. It is recognised by address, so it must be an element of
        // the light list itself; a copy would be drawn twice.
        const VisibleLight* main = lights.GetMainLight();
        for (const VisibleLight& visible : lights.lights)
            if (&visible != main)
                RenderLight(context, visible, false);
        if (main != nullptr)
            RenderLight(context, *main, true);

        // The last light's shadow keywords, fade and stencil test would otherwise carry over into
        // the final pass.
        SetNoShadowKeywords();
        device.GetBuiltinParamValues().SetVectorParam(
            kShaderVecLightmapFade, PrePassLightmapFadeAfterLights(context.fade, context.dualLightmaps));
        GfxStencilState disabled;
        device.SetStencilState(device.CreateStencilState(disabled), 0);
        if (context.lightBuffer == nullptr)
        {
            // No light drew: a small buffer that reads as no light.
            TemporaryRenderTextures* pool = GetTemporaryRenderTextures();
            RenderTexture* rt = pool != nullptr
                                    ? pool->Get(16, 16, kRTDepthNone, kRTFormatDefaultColor, 0, kTempRTReadWriteLinear)
                                    : nullptr;
            if (rt != nullptr)
            {
                if (!rt->IsCreated())
                    rt->Create();
                context.temporaries->push_back(rt);
                RenderTexture::SetActive(rt);
                device.Clear(kGfxClearColor, PrePassLightBufferClearColor(context.hdr), 1.0f, 0);
                context.lightBuffer = rt;
            }
        }
    }
    device.SetWireframe(wireframe);
}
} // namespace

// The list holds each texture once, and the named members of the outputs point at textures in that
// list, so releasing the list covers them all. Resetting the outputs drops those pointers and
// makes a second call do nothing.
void ReleasePrePassTextures(PrePassOutputs& outputs)
{
    if (TemporaryRenderTextures* pool = GetTemporaryRenderTextures())
        for (RenderTexture* rt : outputs.temporaries)
            pool->Release(rt);
    outputs = PrePassOutputs();
}

// Zeroing the slots makes the next use create the materials and meshes afresh.
void CleanupPrePassResources()
{
    for (int* slot :
         {&gLightingMaterial, &gCombineDepthNormalsMaterial, &gLightMeshes[0], &gLightMeshes[1], &gLightMeshes[2]})
    {
        if (Object* kept = FindObjectByInstanceID(*slot))
            DestroyObjectWithChecks(kept);
        *slot = 0;
    }
}

// Makes the lighting material if there is none yet. Null means its shader was not found, in which
// case RenderLight draws nothing.
Shader* FindPrePassLightingShader()
{
    Material* material = LightingMaterial();
    return material != nullptr ? material->GetShader() : nullptr;
}

// Runs the base pass, the lights and the final pass, appending to leftOvers the entries that have
// no usable pre-pass sub-shader. The outputs are overwritten without releasing what they held, so
// the caller must have released earlier textures first.
void RenderLightPrePass(RenderLoop& loop, DynamicArray<RenderObjectEntry>& entries,
                        DynamicArray<RenderObjectEntry>& leftOvers, const CameraLightSet& lights, bool linear,
                        PrePassOutputs& out)
{
    out = PrePassOutputs();
    // Sorting brings entries of equal state next to each other, which the batching relies on as it
    // compares neighbours only.
    std::sort(entries.begin(), entries.end(), ComparePrePassObjects);
    GfxDevice& device = GetGfxDevice();
    Camera& camera = loop.GetCamera();
    RenderTexture* target = camera.GetCurrentTargetTexture();
    if (target != nullptr && !target->IsCreated())
        target->Create();

    // Layers some light leaves out get a stencil bit each (up to four).
    std::vector<uint32_t> masks;
    // Takes the masks of every light the manager knows, not just those that reach this camera.
    if (LightManager* manager = GetLightManagerPtr())
        manager->ForEach([&](Light& light) { masks.push_back(light.GetCullingMask()); });
    LightingContext context;
    context.temporaries = &out.temporaries;
    context.camera = &camera;
    context.cullResults = loop.GetCullResults();
    context.target = target;
    // For example, if the lights leave out layers 8 and 9 between them, layer 8 gets bit 3 and
    // layer 9 bit 2.
    context.layers = BuildLightLayerStencilMap(ExcludedLightLayers(masks));
    context.linear = linear;
    context.hdr = camera.GetUsingHDR();
    const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    context.dualLightmaps = lightmaps != nullptr && lightmaps->GetLightmapsMode() == kDualLightmapsMode;
    context.quality = GetShadowQuality();

    // The distance fades of realtime shadows and dual lightmaps, and the ambient.
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    // Computed for full strength; each light's own shadow strength is worked in per draw by
    // PrePassLightDrawFade.
    const ShadowFadeParams fade = ComputeShadowFadeParams(camera, 1.0f);
    context.fade = fade.fade;
    values.SetVectorParam(kShaderVecLightmapFade, fade.fade);
    values.SetVectorParam(kShaderVecShadowFadeCenterAndType, fade.centreAndType);
    if (GetRenderSettingsPtr() != nullptr)
    {
        const ColorRGBAf ambient = AmbientColor(linear);
        values.SetVectorParam(kShaderVecAmbient, Vector4f(ambient.r, ambient.g, ambient.b, ambient.a));
    }

    const float shadowDistance = std::min(camera.GetFar(), context.quality.shadowDistance);
    const Matrix4x4f& view = loop.GetViewMatrix();
    // Runs parallel to entries, so the entries must not be sorted or changed from here on. An
    // entry either gets its index here or goes to leftOvers, and those at -1 are skipped by both
    // passes.
    std::vector<int> subShaders(entries.size(), -1);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const int sub = PrePassSubShader(entries[i]);
        if (sub >= 0 && sub < entries[i].shader->GetRuntimeShader()->GetSubShaderCount())
            subShaders[i] = sub;
        else
            leftOvers.push_back(entries[i]);
    }

    // Receivers: objects within the shadow range that receive shadows, drawn
    // here or left over.
    const Vector3f viewAxis(view.Get(2, 0), view.Get(2, 1), view.Get(2, 2));
    // Measures the nearest point of the object's box along the view direction. The camera looks
    // down negative z, hence the minus sign, and the reach is the box's half size projected onto
    // that axis. A box with extents of 1, seen along one of its axes with its centre at depth 50,
    // starts at 49: beyond a shadow distance of 48 but not of 49.5.
    const auto beyondShadows = [&](const VisibleNode& node)
    {
        const Vector3f e = node.worldAABB.m_Extent;
        const float reach = std::fabs(viewAxis.x) * e.x + std::fabs(viewAxis.y) * e.y + std::fabs(viewAxis.z) * e.z;
        const float depth = -(view.MultiplyPoint3(node.worldAABB.m_Center).z);
        return depth - reach > shadowDistance;
    };
    for (const RenderObjectEntry& entry : entries)
        if (!beyondShadows(*entry.node) && entry.node->renderer->GetReceiveShadows())
            context.receiverBounds.Encapsulate(entry.node->worldAABB);

    // The stencil is ours for the whole loop.
    const bool passStencil = Tintforge::IsPassStencilEnabled();
    // Keeps the materials' own stencil settings from disturbing the bytes the lights test. The
    // earlier setting has to be put back on every way out, including the early return below.
    Tintforge::SetPassStencilEnabled(false);

    // Base pass: normals and specular power, depth and the per-object stencil byte.
    device.SetNormalizationBackface(0, false);
    RenderTexture* normals = TemporaryTexture(out.temporaries, kRTDepthNone, kRTFormatDefaultColor);
    if (normals == nullptr)
    {
        // Without a normals texture there is no pre-pass, and all entries are handed back. The
        // list is cleared first because it already holds some of them, which would otherwise be
        // drawn twice.
        Tintforge::SetPassStencilEnabled(passStencil);
        leftOvers.clear();
        for (const RenderObjectEntry& entry : entries)
            leftOvers.push_back(entry);
        return;
    }
    const bool keepTarget = camera.GetClearFlags() == kCameraClearNothing;
    BindWithCameraDepth(normals, target, keepTarget ? 4 : 12);
    // A camera that clears nothing keeps the depth already in its buffer, so just the colour of
    // the normals texture is cleared. Otherwise depth and stencil start fresh here as well.
    device.Clear(keepTarget ? kGfxClearColor : kGfxClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    device.SetViewMatrix(view);
    GfxStencilState base;
    base.stencilEnable = 1;
    base.writeMask = kPrePassStencilBaseWriteMask;
    // Replaces on a full pass only, so a fragment hidden behind a nearer object leaves that
    // object's byte in place.
    base.stencilPassOpFront = base.stencilPassOpBack = kStencilOpReplace;
    const DeviceStencilState* baseStencil = device.CreateStencilState(base);
    // Lights skip objects whose light is baked: into lightmaps, or into the
    // probes that light them instead.
    const bool probesReplaceLights = LightProbes::SceneHasLightProbes() && !context.dualLightmaps;
    const auto stencilOf = [&](const RenderObjectEntry& entry)
    {
        const VisibleNode& node = *entry.node;
        // A lightmap index of 254 or 255 does not count as lightmapped. With dual lightmaps, probe
        // lighting does not make an object baked.
        const bool baked =
            entry.lightmapIndex < 254 || (probesReplaceLights && node.renderer->GetLightProbeLighting() != nullptr);
        return PrePassObjectStencil(!baked, beyondShadows(node), node.renderer->GetLayer(), context.layers);
    };
    // The stencil byte is the draw key, as the reference is device state and holds for a whole
    // batch: two objects of one material whose bytes differ are drawn separately.
    DrawPrePassObjects(entries, subShaders, Tintforge::kLightModePrePassBase, true, nullptr, stencilOf,
                       [&](const RenderObjectEntry& entry, int pass, const PrePassBatchState& state)
                       {
                           device.SetStencilState(baseStencil, stencilOf(entry));
                           return entry.material->SetPassWithShader(pass, entry.shader, state.subShader);
                       });
    out.normalsTexture = normals;

    // The lighting shader reads depth from a texture. ES 3.0 copies the depth
    // the base pass left in the camera's buffer; the others draw the objects'
    // depth again into a depth texture of the camera's size.
    const bool es3 = device.GetRenderer() == kGfxRendererOpenGLES30;
    // The left-overs' depth must be in the camera's buffer before it is copied, or the lights and
    // collected shadows would not see those objects.
    if (es3)
        RenderLeftoverDepth(camera, leftOvers, lights, nullptr, normals, target);
    RenderTexture* resolved = es3 ? ResolveCameraDepth(out.temporaries, target) : nullptr;
    // When the copy fails on ES 3.0, the branch below draws the depth again as on the other
    // devices.
    if (resolved != nullptr)
    {
        out.depthTexture = resolved;
        out.depthTextureAvailable = true;
    }
    else if (RenderTexture* depthTexture = TemporaryTexture(out.temporaries, kRTDepth24, kRTFormatDepthTexture))
    {
        RenderTexture::SetActive(depthTexture);
        device.Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        device.SetViewMatrix(view);
        GfxStencilState off;
        // The base pass left its stencil writes switched on.
        device.SetStencilState(device.CreateStencilState(off), 0);
        // Drawn one by one: the depth is all this texture needs.
        DrawPrePassObjects(
            entries, subShaders, Tintforge::kLightModePrePassBase, false, nullptr,
            [](const RenderObjectEntry&) { return 0; },
            [](const RenderObjectEntry& entry, int pass, const PrePassBatchState& state)
            { return entry.material->SetPassWithShader(pass, entry.shader, state.subShader); });
        RenderLeftoverDepth(camera, leftOvers, lights, depthTexture, normals, target);
        out.depthTexture = depthTexture;
        // Set just where there is a real depth texture. In the last fallback depthTexture is the
        // normals texture, and RenderPrePassObjects then passes on null instead.
        out.depthTextureAvailable = true;
    }
    else
        out.depthTexture = normals;

    RenderLighting(context, lights, out.depthTexture, normals);
    out.lightBuffer = context.lightBuffer;
    out.mainLightShadows = context.mainLightShadows;

    // Final pass: the materials again, reading the light buffer.
    device.SetNormalizationBackface(0, false);
    SetActiveCameraTarget(target);
    device.SetViewMatrix(view);
    // On for linear colours going to the back buffer or an sRGB target without HDR. It is switched
    // off again after the final pass so that later draws do not inherit it.
    device.SetAuxFlag(!camera.GetUsingHDR() && linear && (target == nullptr || target->GetSRGBReadWrite()));
    camera.Clear(true);
    if (context.lightBuffer != nullptr)
        Tintforge::GlobalPropertySheet->SetTexture(PropertyID("_LightBuffer"), context.lightBuffer);
    else
        Tintforge::GlobalPropertySheet->SetTexture(
            PropertyID("_LightBuffer"), context.hdr ? Texture2D::GetBlackTexture() : Texture2D::GetWhiteTexture());
    // Set one way or the other every time, since the keyword is global and the previous camera may
    // have differed.
    const int hdrKeyword = GetShaderKeywordIndex("HDR_LIGHT_PREPASS_ON");
    if (context.hdr)
        GetGlobalShaderKeywordSet().Enable(hdrKeyword);
    else
        GetGlobalShaderKeywordSet().Disable(hdrKeyword);
    GfxStencilState off;
    device.SetStencilState(device.CreateStencilState(off), 0);
    // The ambient colour enters as the constant spherical-harmonics term
    // (2 sqrt(pi) times the colour: the basis function's reciprocal).
    const ColorRGBAf ambient = AmbientColor(linear);
    // An ambient of 0.2 becomes about 0.709, and the constant basis function, about 0.282, brings
    // it back to 0.2 in the shader.
    const float kAmbientToSH = 3.5449078f;
    const ColorRGBAf ambientTerm(ambient.r * kAmbientToSH, ambient.g * kAmbientToSH, ambient.b * kAmbientToSH, 0);
    const LightmapSettings* lightmapSettings = GetLightmapSettingsPtr();
    DrawPrePassObjects(
        entries, subShaders, Tintforge::kLightModePrePassFinal, true, &ambientTerm,
        [](const RenderObjectEntry&) { return 0; },
        [&](const RenderObjectEntry& entry, int pass, const PrePassBatchState& state)
        {
            // Lightmap and probe constants are set for the whole batch from the entry that starts
            // it or follows it, which is why Continues demands that they be equal in this pass.
            SetLightmapKeywordsAndTextures(lightmapSettings, state.lightmapIndex, state.lightmapST, false);
            SetSHConstants(state.sh);
            return entry.material->SetPassWithShader(pass, entry.shader, state.subShader);
        });
    device.SetAuxFlag(false);

    Tintforge::SetPassStencilEnabled(passStencil);
    if ((camera.GetDepthTextureMode() & kDepthTextureModeDepthNormals) != 0)
    {
        out.depthNormalsTexture = CombineDepthNormals(out.temporaries);
        // The combine made its own texture the active target, while the forward objects that
        // follow belong in the camera's.
        SetActiveCameraTarget(target);
    }
    device.SetViewMatrix(view);
    device.SetNormalizationBackface(0, false);
}

// The light pre-pass comes first, then the left-overs are drawn forward over its depth, and
// finally they are added to the depth textures. The outputs still hold their temporaries on
// return; the caller releases them when nothing reads them any more.
void RenderPrePassObjects(RenderLoop& loop, DynamicArray<RenderObjectEntry>& entries, CullResults& results,
                          PrePassOutputs& outputs)
{
    DynamicArray<RenderObjectEntry> leftOvers;
    RenderLightPrePass(loop, entries, leftOvers, results.lightSet, GetRenderManager().GetEnvironment().linearColorSpace,
                       outputs);
    // The left-overs receive the main light's shadows as forward objects do;
    // the shadows are theirs alone, so the transparent objects drawn later
    // see none.
    ForwardShadows& shadows = loop.GetForwardShadows();
    if (!leftOvers.empty())
    {
        std::vector<const VisibleNode*> nodes;
        nodes.reserve(leftOvers.size());
        for (const RenderObjectEntry& entry : leftOvers)
            nodes.push_back(entry.node);
        // One receiver per renderer, however many of its materials are left over.
        std::sort(nodes.begin(), nodes.end());
        // Sorting by address puts equal nodes side by side, as unique removes neighbouring
        // duplicates only: a renderer with three left-over materials shrinks from three nodes to
        // one.
        nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
        RenderLeftOverShadows(loop.GetCamera(), results, nodes, outputs.mainLightShadows, shadows);
    }
    RenderForwardObjects(loop, leftOvers, true, false);
    // Their depth went into the depth texture before the lighting.
    loop.RenderForwardObjectsIntoDepthTextures(outputs.depthTextureAvailable ? outputs.depthTexture : nullptr,
                                               outputs.depthNormalsTexture, leftOvers, true, true, true);
    ReleaseForwardShadows(shadows);
    shadows = ForwardShadows();
}
