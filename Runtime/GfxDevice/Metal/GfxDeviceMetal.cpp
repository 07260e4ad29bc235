/*
 * Turns the engine's device calls into Metal encoder commands. Setters for blend, raster, depth
 * and stencil only record state; a draw goes through PrepareDrawMTL, which settles the programs,
 * finds a pipeline for a key built from that state and the current targets, has the constants
 * written, and sends what is dirty to the encoder. The render pass is opened lazily, so a clear
 * that comes first can become its load action. Encoder, targets and frame counters live in the
 * shared MetalContext. InvalidateState forgets the remembered bindings, because a new encoder
 * starts with none of them.
 */
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"

#include "Runtime/GfxDevice/Metal/GpuProgramMetal.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/FullScreenClear.h"
#include "Runtime/GfxDevice/GpuProgramParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/Image/Image.h"
#include "Runtime/Shaders/Runtime/ShaderPassPrograms.h"
#include "Runtime/Shaders/Runtime/TextureCombinerStage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace GfxDeviceMetalFile
{
// Hooks supplied by the host application. A hook may be empty, so each use tests it first.
MetalShell g_Shell;
// Set by the constructor and cleared by the destructor only if it still names that device; users
// have to cope with null.
GfxDeviceMetal* g_Device = nullptr;

Vector4f ToVector(const ColorRGBAf& c)
{
    return Vector4f(c.r, c.g, c.b, c.a);
}

// A static downcast with no check, so the handle has to be one of this backend's own surfaces.
// Null stays null.
RenderSurfaceMetal* AsMetal(RenderSurfaceHandle surface)
{
    return static_cast<RenderSurfaceMetal*>(surface);
}

// The limits are fixed values; only the renderer name is read from the device. Light and texture
// unit counts are later clamped against these caps, so they have to be filled before the device is
// used.
void FillMetalCaps(const mtl::Device& device)
{
    ConsolePrintf("Initializing Metal device caps\n");
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.shaderCapsLevel = 30;
    caps.maxLights = 8;
    caps.maxAnisoLevel = 16;
    caps.maxTexUnits = caps.maxTexImageUnits = caps.maxTexCoords = 16;
    caps.maxTextureSize = caps.maxCubeMapSize = caps.maxRenderTextureSize = 4096;
    caps.maxMRTs = 4;
    caps.hasAnisoFilter = caps.hasMipLevelBias = caps.hasMipMaxLevel = true;
    caps.npotSupport = caps.npotRTSupport = 2;
    caps.hasBlendMinMax = true;
    caps.hasBGRA = caps.hasSRGB = true;
    for (bool& pvrtc : caps.hasPVRTC)
        pvrtc = true;
    caps.hasETC2 = caps.hasEAC = true;
    caps.hasETC1 = caps.hasS3TC_DXT1 = caps.hasS3TC_DXT3 = caps.hasS3TC_DXT5 = caps.hasASTC = false;
    caps.hasATC[0] = caps.hasATC[1] = false;
    caps.hasNativeDepthTexture = caps.hasDepthStencilTexture = caps.hasNativeShadowMap = true;
    caps.hasStencilInDepthTexture = caps.hasRenderTargetStencil = caps.hasStencil = true;
    caps.hasVertexHalfFloat = true;
    caps.hasRenderToTexture = caps.hasRenderToCubemap = true;
    // The ranges are raw format indices: 7, 9, 10 and whatever lies above 19 are reported as
    // unsupported.
    for (int f = 0; f < GraphicsCaps::kRenderTextureFormatCount; ++f)
        caps.supportsRTFormat[f] = (f >= 0 && f <= 6) || f == 8 || (f >= 11 && f <= 19);
    caps.rendererString = device.name();
    caps.vendorString = "Apple";
    caps.versionString = "Metal";
    caps.fixedVersionString = "Metal";
}

// Metal's clip depth runs 0..1 and its texture rows top-down.
void ToDeviceProjection(Matrix4x4f& m, bool invert)
{
    CalculateDeviceProjectionMatrix(m, false, invert);
}

// Refers to the caller's stage array without copying it, so that array has to outlive this object.
struct MetalTextureCombiners : public TextureCombiners
{
    int count = 0;
    const Tintforge::TextureCombinerStage* stages = nullptr;
};
} // namespace GfxDeviceMetalFile

void SetMetalShell(const MetalShell& shell)
{
    GfxDeviceMetalFile::g_Shell = shell;
}

const MetalShell& GetMetalShell()
{
    return GfxDeviceMetalFile::g_Shell;
}

GfxDeviceMetal* GetGfxDeviceMetal()
{
    return GfxDeviceMetalFile::g_Device;
}

// The shell sets up rendering and reports the screen size first, and only then is asked for the
// Metal device; the caps are filled before the constructor runs. Returns null, with the caps
// untouched, when there is no device. The caller owns the result.
GfxDeviceMetal* CreateGfxDeviceMetal()
{
    const MetalShell& shell = GetMetalShell();
    int width = 0, height = 0;
    if (shell.initRendering)
        shell.initRendering(width, height);
    ConsolePrintf("Init: screen size %ix%i\n", width, height);
    if (shell.setWindowRect)
        shell.setWindowRect(0.0f, 0.0f, float(width), float(height));
    std::shared_ptr<mtl::Device> device = shell.metalDevice ? shell.metalDevice() : nullptr;
    if (!device)
        return nullptr;
    GfxDeviceMetalFile::FillMetalCaps(*device);
    return new GfxDeviceMetal(std::move(device));
}

// Reuses the record passed in, or allocates one that DestroySurfaceMTL later frees. Negative sizes
// become 0. Fields not assigned here, such as the load flag, keep their values in a reused record.
RenderSurfaceMetal* CreateSystemSurfaceMTL(RenderSurfaceMetal* record, bool color,
                                           std::shared_ptr<mtl::Texture> texture,
                                           std::shared_ptr<mtl::Texture> secondTexture, int width, int height)
{
    if (!record)
        record = new RenderSurfaceMetal();
    record->colorSurface = color;
    record->width = uint32_t(std::max(0, width));
    record->height = uint32_t(std::max(0, height));
    record->flags = 0;
    // Registered before the moves below, which leave the local pointers empty.
    if (texture)
        record->textureID = RegisterSurfaceTextureMTL(record, texture);
    record->texture = std::move(texture);
    record->secondTexture = std::move(secondTexture);
    return record;
}

RenderSurfaceMetal* CreateDummySurfaceMTL(RenderSurfaceMetal* record, bool color, int width, int height)
{
    if (!record)
        record = new RenderSurfaceMetal();
    record->colorSurface = color;
    record->width = uint32_t(std::max(0, width));
    record->height = uint32_t(std::max(0, height));
    // The flag makes PrepareDrawMTL leave this surface's colour format out of the pipeline key.
    record->flags = kMetalSurfaceDummy;
    record->texture.reset();
    record->secondTexture.reset();
    return record;
}

// The record must have come from new, as in the create functions above; the back-buffer records
// embedded in the MetalContext must not be passed here.
void DestroySurfaceMTL(RenderSurfaceMetal* record)
{
    delete record;
}

// An ID the record already holds is used again, so a texture swapped in behind a surface keeps its
// name. The ID is returned but not stored in the record. Returns 0 without a device or a texture.
TextureID RegisterSurfaceTextureMTL(RenderSurfaceMetal* record, std::shared_ptr<mtl::Texture> texture)
{
    GfxDeviceMetal* device = GetGfxDeviceMetal();
    if (!device || !texture)
        return 0;
    TextureID id = record && record->textureID ? record->textureID : device->CreateTextureID();
    device->GetTextureStore().Register(id, std::move(texture), true);
    return id;
}

void SetVideoTexturePlaceholderMTL(TextureID texture)
{
    if (GfxDeviceMetal* device = GetGfxDeviceMetal())
        device->GetTextureStore().BindVideoPlaceholder(texture);
}

// Members are built in declaration order, whatever this list says, so m_Textures and m_Caches
// should stay declared ahead of the binder that receives them. The body fills in the shared
// context, with this device as its client, before it installs the back-buffer surfaces.
GfxDeviceMetal::GfxDeviceMetal(std::shared_ptr<mtl::Device> device)
    : m_Device(device),
      m_Caches(device),
      m_ConstantRing(device),
      m_FogRing(device),
      m_Textures(device, 4096),
      m_TextureBinder(m_Textures, m_Caches),
      m_IndexRing(device, 64 * 1024, "IndexRing"),
      m_VertexRing(device, 1024 * 1024, "DynamicVertexBuffer"),
      m_FixedFunction(device)
{
    GfxDeviceMetalFile::g_Device = this;
    SetMetalGpuProgramFactory(CreateGpuProgramMetal);
    const MetalShell& shell = GetMetalShell();
    // Without a hook the classes come from the framework bundle; a hook that returns null counts
    // as a failure, like a missing class. Construction goes on after the error, which is one
    // reason descriptor creation is tested for null further down.
    const mtl::Bundle* bundle = shell.metalBundle ? shell.metalBundle() : &mtl::Bundle::Framework();
    if (!bundle || !LoadMetalClasses(*bundle))
        ErrorString("Metal: the framework lacks a class the device needs");
    MetalContext& ctx = GetMetalContext();
    ctx.device = m_Device;
    ctx.client = this;
    if (shell.commandQueue)
        ctx.shellQueue = shell.commandQueue();
    // Fresh records wipe whatever an earlier device left in the shared context.
    ctx.backBufferColor = RenderSurfaceMetal();
    ctx.backBufferDepth = RenderSurfaceMetal();
    ctx.backBufferColor.colorSurface = true;
    ctx.backBufferDepth.colorSurface = false;
    ctx.backBufferColor.backBuffer = ctx.backBufferDepth.backBuffer = true;
    m_ConstantRing.StartFrame(0);
    ResetDeviceState();
    SetBackBufferColorSurface(&ctx.backBufferColor);
    SetBackBufferDepthSurface(&ctx.backBufferDepth);
    InvalidateState();
    ResetFrameStats();
    m_Renderer = kGfxRendererMetal;
    m_IsThreadable = true;
    m_UsesOpenGLTextureCoords = false;
    m_UsesHalfTexelOffset = false;
    m_BackBufferDepthFormat = kDepthFormat24;
    // Bound at slot 5 for attributes a mesh lacks, so a missing colour reads as opaque white.
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_ColorBuffer = m_Device->newBufferWithBytes(white, sizeof white);
    m_World.SetIdentity();
    m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatView).SetIdentity();
    m_Projection.SetIdentity();
    m_DeviceProjection.SetIdentity();
    m_WorldView.SetIdentity();
}

// Touches shared state only while it still belongs to this device, so destroying an old device
// after a new one was made leaves the new one working. The pass is ended before the context that
// holds its encoder is reset.
GfxDeviceMetal::~GfxDeviceMetal()
{
    if (GfxDeviceMetalFile::g_Device == this)
        GfxDeviceMetalFile::g_Device = nullptr;
    MetalContext& ctx = GetMetalContext();
    if (ctx.client == this)
    {
        EndRenderPassMTL();
        ResetMetalContext();
    }
}

void GfxDeviceMetal::SetBackBufferTargets(RenderSurfaceMetal* color, RenderSurfaceMetal* depth)
{
    RenderSurfaceHandle colors[1] = {color};
    SetRenderTargets(1, colors, depth, 0, 0);
}

// The completed index is read once, so the three rings start the frame with the same view of what
// has finished. The constant ring receives it in a separate call, made before its StartFrame.
void GfxDeviceMetal::StartFrameRings(uint32_t frameIndex)
{
    const uint32_t completed = GetMetalContext().completedFrameIndex.load(std::memory_order_relaxed);
    m_ConstantRing.SetCompletedFrame(completed);
    m_ConstantRing.StartFrame(frameIndex);
    m_IndexRing.StartFrame(frameIndex, completed);
    m_VertexRing.StartFrame(frameIndex, completed);
}

// Makes the next draw send everything again. It also drops state the engine set, such as blend,
// depth, programs and texture units, so callers have to set these again before drawing, and
// vertices collected since ImmediateBegin are lost. Matrices, lights, material and fog are kept.
void GfxDeviceMetal::InvalidateState()
{
    m_ImmediateVertices.clear();
    std::memset(static_cast<void*>(&m_ImmediateCurrent), 0, sizeof m_ImmediateCurrent);
    // Has to follow the memset, which would leave transparent black as the starting colour.
    m_ImmediateCurrent.color = 0xFFFFFFFFu;
    m_ImmediateColorGiven = false;
    m_Blend = nullptr;
    m_Raster = nullptr;
    m_Depth = nullptr;
    m_Stencil = nullptr;
    m_RasterDirty = true;
    m_DepthStencilDirty = true;
    std::fill(std::begin(m_Programs), std::end(m_Programs), nullptr);
    std::fill(std::begin(m_Params), std::end(m_Params), nullptr);
    m_FFPrograms = {};
    m_TextureBinder.Invalidate();
    // An offset of all ones matches no real binding, so the next BindVertexBufferMTL call reaches
    // the encoder.
    for (VertexBinding& b : m_VertexBindings)
        b = {nullptr, ~size_t(0)};
    m_BoundPipeline = nullptr;
    // No 8-bit stencil reference equals -1, so the next SetStencilState counts as a change even if
    // its state is null.
    m_StencilRef = -1;
    m_TexUnitCount = 0;
    for (MetalTexUnitState& unit : m_TexUnits)
        unit = MakeResetMetalTexUnit();
    m_TexGenPositionMask = 0;
    m_TexGenNormalMask = 0;
}

void GfxDeviceMetal::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil)
{
    MetalContext& ctx = GetMetalContext();
    // While a pass is owed the clear needs no draw: its values become load actions of the pass
    // opened here, with only the low three flag bits passed on.
    if (ctx.encoderState == kMetalPassOwed)
    {
        const float c[4] = {color.r, color.g, color.b, color.a};
        BeginRenderPassMTL(clearFlags & 7, c, depth, uint32_t(stencil));
        return;
    }
    // Inside a pass the load actions are spent: clear with a quad.
    DrawClearQuad(clearFlags, color);
}

// PrepareDrawMTL uses the flag both for the winding, which a flipped picture reverses, and for the
// depth-stencil lookup, so both are sent again.
void GfxDeviceMetal::SetInvertProjectionMatrix(bool enable)
{
    if (enable == m_InvertProjectionMatrix)
        return;
    GfxDevice::SetInvertProjectionMatrix(enable);
    m_MatrixDirty |= 4;
    m_RasterDirty = true;
    m_DepthStencilDirty = true;
}

const DeviceBlendState* GfxDeviceMetal::CreateBlendState(const GfxBlendState& state)
{
    return m_Caches.CreateBlendState(state);
}

const DeviceDepthState* GfxDeviceMetal::CreateDepthState(const GfxDepthState& state)
{
    return m_Caches.CreateDepthState(state);
}

const DeviceStencilState* GfxDeviceMetal::CreateStencilState(const GfxStencilState& state)
{
    return m_Caches.CreateStencilState(state);
}

const DeviceRasterState* GfxDeviceMetal::CreateRasterState(const GfxRasterState& state)
{
    return m_Caches.CreateRasterState(state);
}

void GfxDeviceMetal::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    // A null state changes nothing; the state is part of the pipeline key, so no dirty flag.
    if (!state)
        return;
    m_Blend = state;
    // WriteFixedFunctionConstants copies this vector to byte 64 of the fragment block.
    m_AlphaRef = Vector4f(alphaRef, alphaRef, alphaRef, alphaRef);
}

// Compares by pointer, so a repeated call costs nothing. The encoder calls wait for
// PrepareDrawMTL, as for depth and stencil below.
void GfxDeviceMetal::SetRasterState(const DeviceRasterState* state)
{
    if (state == m_Raster)
        return;
    m_Raster = state;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetDepthState(const DeviceDepthState* state)
{
    if (state == m_Depth)
        return;
    m_Depth = state;
    m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    // Both parts have to match, because the reference value is sent together with the state.
    if (state == m_Stencil && stencilRef == m_StencilRef)
        return;
    m_Stencil = state;
    m_StencilRef = stencilRef;
    m_DepthStencilDirty = true;
}

// PrepareDrawMTL compares this flag with the one from SetNormalizationBackface to pick the
// winding, so setting both cancels out.
void GfxDeviceMetal::SetUserBackfaceMode(bool enable)
{
    if (uint8_t(enable) == m_UserBackface)
        return;
    m_UserBackface = enable;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetWireframe(bool wire)
{
    if (uint8_t(wire) == m_FillMode)
        return;
    // The byte is sent to Metal as the fill mode: 0 fills triangles, 1 draws their lines.
    m_FillMode = wire;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    // In the dirty mask the value 1 marks the world matrix, 2 the view and 4 the projection.
    // GetWorldViewMatrix multiplies again when 1 or 2 is set.
    m_MatrixDirty |= 1;
}

// Also resets the world matrix to identity, so the view has to be set first and the world matrix
// after it.
void GfxDeviceMetal::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_BuiltinParamValues.SetMatrixParam(kShaderMatView, matrix);
    m_MatrixDirty |= 3;
    // Uses the projection in force now, so the projection has to be set before the view for this
    // product to be current.
    m_BuiltinParamValues.SetMatrixParam(kShaderMatViewProj, m_DeviceProjection * matrix);
    m_World.SetIdentity();
}

// m_Projection keeps the engine's form, while m_DeviceProjection holds the converted one that
// draws multiply with.
void GfxDeviceMetal::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    m_DeviceProjection = matrix;
    GfxDeviceMetalFile::ToDeviceProjection(m_DeviceProjection, m_InvertProjectionMatrix);
    m_BuiltinParamValues.SetMatrixParam(kShaderMatProj, m_DeviceProjection);
    m_MatrixDirty |= 4;
}

// Recomputes the product only after a world or view change, then clears those two bits and leaves
// the projection bit alone. The method is const, so the cached product and the mask have to be
// mutable.
void GfxDeviceMetal::GetWorldViewMatrix(Matrix4x4f& out) const
{
    if (m_MatrixDirty & 3)
    {
        MultiplyMatrices4x4(GetViewMatrix(), m_World, m_WorldView);
        m_MatrixDirty &= ~3u;
    }
    out = m_WorldView;
}

const Matrix4x4f& GfxDeviceMetal::GetViewMatrix() const
{
    return m_BuiltinParamValues.GetMatrixParam(kShaderMatView);
}

// A normalization of 1 makes WriteBuiltinMatrices take out the uniform scale. It needs no dirty
// flag because the matrices are written for each draw with programs; the backface flag affects
// only the winding.
void GfxDeviceMetal::SetNormalizationBackface(int normalization, bool backface)
{
    m_Normalization = normalization;
    if (uint8_t(backface) == m_MirrorBackface)
        return;
    m_MirrorBackface = backface;
    m_RasterDirty = true;
}

// Colour material 1 feeds the vertex colour to emission and 2 to ambient and diffuse; 0 is off.
// The choice of fixed-function programs reads these when it is next made, after
// SetShadersThreadable or InvalidateState has dropped the old pair.
void GfxDeviceMetal::SetFixedFunctionLighting(bool on, bool separateSpecular, int colorMaterial)
{
    m_Lighting = on;
    m_SeparateSpecular = separateSpecular;
    m_ColorMaterial = colorMaterial;
}

void GfxDeviceMetal::SetMaterial(const ColorRGBAf& ambient, const ColorRGBAf& diffuse, const ColorRGBAf& specular,
                                 const ColorRGBAf& emissive, float shininess)
{
    // Only diffuse keeps the caller's alpha; the other three get 1.
    m_MatAmbient = Vector4f(ambient.r, ambient.g, ambient.b, 1.0f);
    m_MatDiffuse = GfxDeviceMetalFile::ToVector(diffuse);
    m_MatSpecular = Vector4f(specular.r, specular.g, specular.b, 1.0f);
    m_MatEmission = Vector4f(emissive.r, emissive.g, emissive.b, 1.0f);
    // Turns a range of 0 to 1 into an exponent of 0 to 128, so 0.5 gives 64.
    m_MatShininess = std::clamp(shininess, 0.0f, 1.0f) * 128.0f;
}

void GfxDeviceMetal::SetColor(const ColorRGBAf& color)
{
    m_BuiltinParamValues.SetVectorParam(kShaderVecFFColor, GfxDeviceMetalFile::ToVector(color));
}

void GfxDeviceMetal::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    SetViewportMTL(rect.x, rect.y, rect.width, rect.height);
}

void GfxDeviceMetal::SetScissorRect(const RectInt& rect)
{
    m_Scissor = rect;
    SetScissorMTL(rect.x, rect.y, rect.width, rect.height);
}

// Metal has no switch for the scissor test, so it is turned off with a rectangle covering the
// first colour target. m_Scissor keeps the last rectangle asked for.
void GfxDeviceMetal::DisableScissor()
{
    RenderSurfaceMetal* first = GetMetalContext().targets.colors[0];
    SetScissorMTL(0, 0, first ? int(first->width) : 0, first ? int(first->height) : 0);
}

TextureCombiners* GfxDeviceMetal::CreateTextureCombiners(int count, const Tintforge::TextureCombinerStage* stages,
                                                         const ShaderPropertySheet*)
{
    auto* combiners = new GfxDeviceMetalFile::MetalTextureCombiners();
    combiners->count = count;
    combiners->stages = stages;
    return combiners;
}

// Deleting through the base pointer relies on TextureCombiners having a virtual destructor.
void GfxDeviceMetal::DeleteTextureCombiners(TextureCombiners*& combiners)
{
    delete combiners;
    combiners = nullptr;
}

// Resolves each stage's texture and constant colour through the property sheet into flat arrays,
// so that the threadable version needs no sheet.
void GfxDeviceMetal::SetTextureCombiners(TextureCombiners* combiners, const ShaderPropertySheet* sheet)
{
    auto* metal = static_cast<GfxDeviceMetalFile::MetalTextureCombiners*>(combiners);
    if (!metal)
        return;
    // The local arrays hold kMetalMaxTexUnits entries, so further stages are cut off.
    const int n = std::min(metal->count, kMetalMaxTexUnits);
    TextureBindingRecord bindings[kMetalMaxTexUnits];
    Vector4f colors[kMetalMaxTexUnits];
    for (int i = 0; i < n; ++i)
    {
        const Tintforge::TextureCombinerStage& stage = metal->stages[i];
        PropertySource source;
        if (sheet)
            sheet->PrepareTexture(stage.textureName, i, bindings[i], &source);
        colors[i] = ResolvePropertyVector(stage.constantColor, sheet, nullptr, 0);
    }
    SetTextureCombinersThreadable(combiners, bindings, colors);
}

// Binds stage i's texture and sampler at slot i, and records the combiners and coordinate settings
// that the fixed-function key and constants are later built from.
void GfxDeviceMetal::SetTextureCombinersThreadable(TextureCombiners* combiners, const TextureBindingRecord* bindings,
                                                   const Vector4f* colors)
{
    auto* metal = static_cast<GfxDeviceMetalFile::MetalTextureCombiners*>(combiners);
    if (!metal || !bindings)
        return;
    // The smallest limit wins, and a negative count becomes 0 on the next line. The caller's
    // arrays must hold at least this many entries.
    const int n = std::min({metal->count, GetGraphicsCaps().maxTexUnits, kMetalMaxTexUnits});
    m_TexUnitCount = std::max(0, n);
    for (int i = 0; i < m_TexUnitCount; ++i)
    {
        const TextureBindingRecord& b = bindings[i];
        SetTexture(kShaderFragment, i, i, b.textureID, TextureDimension(b.GetDimension()), b.mipBias);
        MetalTexUnitState& unit = m_TexUnits[i];
        // Without colours a unit keeps the constant colour it had.
        if (colors)
            std::memcpy(unit.envColor, &colors[i].x, sizeof unit.envColor);
        unit.colorCombiner = metal->stages[i].colorCombiner;
        unit.alphaCombiner = metal->stages[i].alphaCombiner;
        unit.dimension = b.GetDimension();
        // The pass gives the unit's coordinate generation and matrix only here.
        SetTextureTransform(i, TextureDimension(b.GetDimension()), TexGenMode(b.GetTexGen()), b.IsIdentityMatrix(),
                            b.matrix.GetPtr());
    }
    // Otherwise a vertex descriptor built later would ask for positions or normals on behalf of
    // units no longer in use.
    for (int i = m_TexUnitCount; i < kMetalMaxTexUnits; ++i)
    {
        m_TexGenPositionMask &= ~(1u << i);
        m_TexGenNormalMask &= ~(1u << i);
    }
}

// Binding needs an encoder, so this opens the pass if one is owed. Render targets have to be set
// first, since changing them drops the texture bindings.
void GfxDeviceMetal::SetTexture(ShaderType stage, int unit, int samplerUnit, TextureID texture, TextureDimension, float)
{
    if (!EnsureRenderPassMTL())
        return;
    m_TextureBinder.SetTexture(*GetMetalContext().encoder, stage, unit, samplerUnit, texture);
}

void GfxDeviceMetal::SetTextureName(TextureID texture, const char* name)
{
    MetalTextureEntry* entry = m_Textures.Find(texture);
    if (entry && entry->texture && name)
        entry->texture->label = name;
}

// The handle is a raw pointer, so the owner has to keep the texture alive for as long as the entry
// refers to it.
void GfxDeviceMetal::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture)
{
    auto* native = reinterpret_cast<mtl::Texture*>(nativeTexture);
    if (!native)
        return;
    // The texture stays its owner's: the entry only refers to it.
    m_Textures.Register(texture, std::shared_ptr<mtl::Texture>(native, [](mtl::Texture*) {}), false);
}

// The returned handle is the address of an entry that m_TranslatedTextures owns. Holding entries
// by unique_ptr keeps that address valid when the vector grows. Each call makes a new entry, even
// for a texture seen before.
intptr_t GfxDeviceMetal::TranslateNativeTexture(intptr_t nativeTexture)
{
    auto* native = reinterpret_cast<mtl::Texture*>(nativeTexture);
    if (!native)
        return 0;
    auto entry = std::make_unique<MetalTextureEntry>();
    // As with registered textures, the native texture stays its owner's.
    entry->texture = std::shared_ptr<mtl::Texture>(native, [](mtl::Texture*) {});
    entry->flags = kMetalEntryExternal;
    m_TranslatedTextures.push_back(std::move(entry));
    return reinterpret_cast<intptr_t>(m_TranslatedTextures.back().get());
}

bool GfxDeviceMetal::UnregisterNativeTexture(TextureID texture)
{
    return m_Textures.Unregister(texture);
}

void GfxDeviceMetal::SetTextureParams(TextureID texture, TextureDimension, TextureFilterMode filter,
                                      TextureWrapMode wrap, int anisoLevel, bool hasMipMap)
{
    m_Textures.SetParams(texture, int(filter), int(wrap), anisoLevel, hasMipMap);
}

// Records how a unit's coordinates are made, without touching the encoder. The mask bits choose
// vertex attributes, the matrix goes into the constants at draw time, and the projected flag
// becomes part of the fixed-function key.
void GfxDeviceMetal::SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity,
                                         const float* matrix)
{
    if (unit < 0 || unit >= kMetalMaxTexUnits)
        return;
    MetalTexUnitState& u = m_TexUnits[unit];
    u.texGen = int(texGen);
    // These modes compute coordinates from the position, those on the next line from the normal,
    // so the vertex descriptor feeds that attribute in place of a texture coordinate.
    u.needsPosition = texGen == kTexGenObject || texGen == kTexGenEyeLinear;
    u.needsNormal = texGen == kTexGenSphereMap || texGen == kTexGenCubeReflect || texGen == kTexGenCubeNormal;
    u.identity = identity || !matrix;
    // The eye-linear code reads the matrix without testing the identity flag, so it has to hold
    // defined values here too.
    if (u.identity)
        std::memcpy(u.matrix, MakeResetMetalTexUnit().matrix, sizeof u.matrix);
    else
        std::memcpy(u.matrix, matrix, sizeof u.matrix);
    // Column-major: the last row is elements 3, 7, 11, 15.
    const bool affine = u.matrix[3] == 0.0f && u.matrix[7] == 0.0f && u.matrix[11] == 0.0f && u.matrix[15] == 1.0f;
    // A divide is needed only when the last row can change w: a row of 0, 0, 1, 0 makes a 2D unit
    // projected, while a plain scale or offset keeps 0, 0, 0, 1 and does not.
    u.projected = dim == kTexDim2D && !u.identity && !affine;
    const uint32_t bit = 1u << unit;
    m_TexGenPositionMask = u.needsPosition ? (m_TexGenPositionMask | bit) : (m_TexGenPositionMask & ~bit);
    m_TexGenNormalMask = u.needsNormal ? (m_TexGenNormalMask | bit) : (m_TexGenNormalMask & ~bit);
}

bool GfxDeviceMetal::IsShaderActive(ShaderType stage) const
{
    return stage >= 0 && stage < kShaderTypeCount && m_Programs[stage] != nullptr;
}

void GfxDeviceMetal::DestroySubProgram(ShaderPassPrograms* programs)
{
    delete programs;
}

// Makes startLight the new light count. The slots above it are blackened as well, because
// WriteFixedFunctionConstants copies every slot whatever the count. With a limit of 8, a
// startLight of 2 keeps lights 0 and 1 and clears 2 to 7.
void GfxDeviceMetal::DisableLights(int startLight)
{
    const int maxLights = std::min(GetGraphicsCaps().maxLights, kMetalMaxLights);
    m_LightCount = std::clamp(startLight, 0, maxLights);
    for (int i = m_LightCount; i < maxLights; ++i)
    {
        m_BuiltinParamValues.SetVectorParam(BuiltinShaderVectorParam(kShaderVecLightColor0 + i), Vector4f(0, 0, 0, 0));
        m_BuiltinParamValues.SetVectorParam(BuiltinShaderVectorParam(kShaderVecLightPosition0 + i),
                                            Vector4f(0, 0, 1, 0));
    }
}

void GfxDeviceMetal::SetLight(int light, const GfxVertexLight& data)
{
    if (light < 0 || light >= std::min(GetGraphicsCaps().maxLights, kMetalMaxLights))
        return;
    // The current view matrix is passed along, so the view has to be set before the lights.
    m_BuiltinParamValues.SetVertexLight(light, data, GetViewMatrix());
    // A non-directional light is a spot light only with a positive spot angle, and a point light
    // otherwise.
    if (data.type == GfxVertexLight::kDirectional)
        m_LightTypes[light] = kMetalLightDirectional;
    else
        m_LightTypes[light] = data.spotAngle > 0.0f ? kMetalLightSpot : kMetalLightPoint;
    // Only ever raises the count; lowering it is left to DisableLights. Setting light 3 alone
    // gives a count of 4, which takes in slots 0 to 2.
    m_LightCount = std::max(m_LightCount, light + 1);
}

void GfxDeviceMetal::SetAmbient(const ColorRGBAf& color)
{
    m_BuiltinParamValues.SetVectorParam(kShaderVecLightModelAmbient, GfxDeviceMetalFile::ToVector(color));
}

// The values go two ways: into the fog ring, which PrepareDrawMTL binds for programs, and into
// built-in vectors, which the fixed-function constants copy.
void GfxDeviceMetal::EnableFog(const GfxFogParams& fog)
{
    m_FogParams = fog;
    const MetalContext& ctx = GetMetalContext();
    // Has to come before Params is read, so that the vectors hold this fog and not the previous
    // one.
    m_FogRing.Write(fog, ctx.frameIndex.load(std::memory_order_relaxed),
                    ctx.completedFrameIndex.load(std::memory_order_relaxed));
    const float* v = m_FogRing.Params();
    m_BuiltinParamValues.SetVectorParam(kShaderVecFFFogParams, Vector4f(v[0], v[1], v[2], v[3]));
    m_BuiltinParamValues.SetVectorParam(kShaderVecFFFogColor, GfxDeviceMetalFile::ToVector(fog.color));
}

// Draws decide on fog by the mode, so the ring and the built-in vectors can keep their last
// values.
void GfxDeviceMetal::DisableFog()
{
    m_FogParams.mode = kFogDisabled;
    m_FogParams.density = 0.0f;
}

VBO* GfxDeviceMetal::CreateVBO()
{
    auto* vbo = new MetalVBO(*this);
    RegisterVBO(*vbo);
    return vbo;
}

void GfxDeviceMetal::DeleteVBO(VBO* vbo)
{
    if (!vbo)
        return;
    // Unregistered while it is still alive, since the call takes the object by reference.
    UnregisterVBO(*vbo);
    delete vbo;
}

// Built on first use, owned by the device and shared by its callers.
DynamicVBO& GfxDeviceMetal::GetDynamicVBO()
{
    if (!m_DynamicVBO)
        m_DynamicVBO = std::make_unique<DynamicMetalVBO>(*this);
    return *m_DynamicVBO;
}

// Built on first use. The result is null if creation fails, and the next call then tries again.
std::shared_ptr<mtl::Buffer> GfxDeviceMetal::GetQuadIndexBuffer()
{
    if (!m_QuadIndexBuffer)
        m_QuadIndexBuffer = CreateMetalQuadIndexBuffer(*m_Device);
    return m_QuadIndexBuffer;
}

// The count is the number of indices or vertices the topology reads, not of primitives.
void GfxDeviceMetal::AddDrawStats(GfxPrimitiveType topology, uint32_t count, uint32_t vertices)
{
    int primitives = 0;
    switch (topology)
    {
    case kPrimitiveTriangles:
        primitives = int(count / 3);
        break;
    case kPrimitiveTriangleStripDeprecated:
        // The test guards an unsigned subtraction that would wrap for 0 and 1; a count of 5 gives
        // 3 triangles.
        primitives = count >= 2 ? int(count - 2) : 0;
        break;
    case kPrimitiveQuads:
        // Dividing first drops an incomplete quad: 10 gives 2 quads and so 4 triangles.
        primitives = int(count / 4 * 2);
        break;
    case kPrimitiveLines:
        primitives = int(count / 2);
        break;
    case kPrimitiveLineStrip:
        primitives = count >= 1 ? int(count - 1) : 0;
        break;
    case kPrimitivePoints:
        primitives = int(count);
        break;
    default:
        break;
    }
    m_Stats.AddDrawCall(primitives, int(vertices));
}

// Finds the descriptor for this mix of bindings, channel layout, strides and texgen masks, or
// builds and caches it. The entry's address becomes part of the pipeline key, so entries have to
// keep their address while pipelines are looked up by it. It also sets m_LastMeshDescriptor, which
// PrepareDrawMTL consults, so fetch the descriptor right before its draw.
const MetalVertexDescriptorEntry* GfxDeviceMetal::GetMeshVertexDescriptorMTL(
    const VertexChannelBindings& bindings, const VertexChannelLayout channels[kShaderChannelCount],
    uint32_t packedStrides)
{
    MetalMeshVertexKey key = MakeZeroedMetalKey<MetalMeshVertexKey>();
    key.packedStrides = packedStrides;
    key.targetMap = bindings.targetMap;
    key.sourceMap = bindings.sourceMap;
    std::memcpy(key.channels, bindings.channels, sizeof key.channels);
    // Packs one byte per field: offset 12 in stream 1 gives 0x0C01 in the low half. A field wider
    // than eight bits would run into its neighbour.
    for (int c = 0; c < kShaderChannelCount; ++c)
        key.channelDescs[c] = uint32_t(channels[c].dimension) << 24 | uint32_t(channels[c].format) << 16 |
                              uint32_t(channels[c].offset) << 8 | channels[c].stream;
    // Texgen changes which attribute feeds a unit, so one mesh needs a separate descriptor for
    // each mask.
    key.texGenPositionMask = m_TexGenPositionMask;
    key.texGenNormalMask = m_TexGenNormalMask;
    auto it = m_MeshDescriptors.find(key);
    if (it != m_MeshDescriptors.end())
    {
        m_LastMeshDescriptor = it->second.get();
        return &it->second->entry;
    }
    auto desc = NewMetalObject<mtl::VertexDescriptor>(kMTLVertexDescriptor);
    if (!desc)
        return nullptr;
    auto record = std::make_unique<MeshDescriptor>();
    // Inputs 1 to 12 form the fixed layout, with texture units from 5 up, and 13 to 28 are generic
    // attributes. A single bound input in the first range selects that range, and the second is
    // then ignored.
    bool fixedLayout = false;
    for (int input = 1; input <= 12; ++input)
        fixedLayout = fixedLayout || bindings.channels[input] != kVertexChannelUnbound;
    bool streamUsed[kMaxVertexStreams] = {};
    int attribute = 0;
    const int first = fixedLayout ? 1 : 13, last = fixedLayout ? 12 : 28;
    for (int input = first; input <= last; ++input)
    {
        int channel = -1;
        bool used = false;
        const int unit = input - 5;
        // Generated coordinates win over a bound texture coordinate: the unit's attribute reads
        // the position or the normal.
        if (fixedLayout && unit >= 0 && IsPositionRequiredForTexGen(unit))
            channel = kShaderChannelVertex, used = true;
        else if (fixedLayout && unit >= 0 && IsNormalRequiredForTexGen(unit))
            channel = kShaderChannelNormal, used = true;
        else if (bindings.targetMap & (1u << input))
            channel = bindings.GetChannel(input), used = true;
        if (!used)
            continue;
        // Fixed inputs are packed in the order met: position, colour and unit 0 (inputs 1, 2 and
        // 5) get attributes 0, 1 and 2. A generic input 13 + n keeps index n, gaps included. The
        // program has to number its attributes the same way.
        const int index = fixedLayout ? attribute++ : input - 13;
        if (index < 0 || index >= mtl::VertexDescriptor::kMaxAttributes)
            continue;
        mtl::VertexAttributeDescriptor& a = *desc->attributes[index];
        if (channel < 0 || channel >= kShaderChannelCount || channels[channel].dimension == 0)
        {
            // Missing in the mesh: the constant stream of four 1.0 floats.
            a.format = MetalVertexFormat(kChannelFormatFloat, 4);
            a.offset = 0;
            a.bufferIndex = 5;
            record->needsConstantStream = true;
            continue;
        }
        const VertexChannelLayout& c = channels[channel];
        a.format = MetalVertexFormat(c.format, c.dimension);
        a.offset = c.offset;
        // Stream n is read from buffer slot n + 1; BindVertexBufferMTL applies the same shift, and
        // the two must agree.
        a.bufferIndex = uint32_t(c.stream) + 1;
        if (c.stream < kMaxVertexStreams)
            streamUsed[c.stream] = true;
    }
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        // One byte per stream, so stream 1 is in bits 8 to 15 and a stride cannot exceed 255.
        const uint32_t stride = (packedStrides >> (8 * s)) & 0xFF;
        if (!streamUsed[s] || stride == 0)
            continue;
        desc->layouts[s + 1]->stride = stride;
        desc->layouts[s + 1]->stepFunction = 1;
        desc->layouts[s + 1]->stepRate = 1;
    }
    if (record->needsConstantStream)
    {
        desc->layouts[5]->stride = 16;
        // Mode 0 is Metal's constant step function, which requires a step rate of 0: each vertex
        // reads the same 16 bytes. Mode 1 above advances once per vertex.
        desc->layouts[5]->stepFunction = 0;
        desc->layouts[5]->stepRate = 0;
    }
    record->entry.descriptor = desc;
    // The raw pointer stays good after the move below, which hands over ownership but leaves the
    // record where it is.
    m_LastMeshDescriptor = record.get();
    return &m_MeshDescriptors.emplace(key, std::move(record)).first->second->entry;
}

// Works out from the bindings whether the mesh supplies colours and normals, which the
// fixed-function key depends on, then continues in the main version.
bool GfxDeviceMetal::PrepareDrawMTL(const MetalVertexDescriptorEntry* entry, const VertexChannelBindings& bindings)
{
    if (!entry)
        return false;
    // Only the record last returned by GetMeshVertexDescriptorMTL knows whether it needs the
    // constant stream, hence the comparison with the entry.
    if (m_LastMeshDescriptor && &m_LastMeshDescriptor->entry == entry && m_LastMeshDescriptor->needsConstantStream &&
        GetMetalContext().encoder)
        GetMetalContext().encoder->setVertexBuffer(m_ColorBuffer, 0, 5);
    const bool colors = bindings.GetChannel(2) == kShaderChannelColor;
    bool normals = false;
    for (int input = 1; input <= 12; ++input)
        normals = normals || bindings.GetChannel(input) == kShaderChannelNormal;
    return PrepareDrawMTL(entry, colors, normals);
}

// m_Surfaces owns the surface; the returned handle is a plain pointer, good until
// DestroyRenderSurface. On failure nothing is stored. The depth version works the same way.
RenderSurfaceHandle GfxDeviceMetal::CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int,
                                                             TextureDimension dim, RenderTextureFormat format,
                                                             uint32_t createFlags)
{
    auto surface = m_Textures.CreateColorSurface(texture, width, height, samples, int(dim), int(format), createFlags);
    if (!surface)
        return nullptr;
    m_Surfaces.push_back(std::move(surface));
    return m_Surfaces.back().get();
}

RenderSurfaceHandle GfxDeviceMetal::CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                             TextureDimension dim, DepthBufferFormat format,
                                                             uint32_t createFlags)
{
    auto surface = m_Textures.CreateDepthSurface(texture, width, height, samples, int(dim), int(format), createFlags);
    if (!surface)
        return nullptr;
    m_Surfaces.push_back(std::move(surface));
    return m_Surfaces.back().get();
}

void GfxDeviceMetal::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    if (!surface)
        return;
    MetalContext& ctx = GetMetalContext();
    // A surface still in the target set would be read after it is freed.
    RenderSurfaceMetal* metal = GfxDeviceMetalFile::AsMetal(surface);
    bool current = ctx.targets.depth == metal;
    for (RenderSurfaceMetal* c : ctx.targets.colors)
        current = current || c == metal;
    if (current)
    {
        // The open encoder may still write to the surface, so the pass ends before anything is
        // freed.
        EndRenderPassMTL();
        ctx.targets = MakeMetalRenderTargetSet(0, nullptr, nullptr, 0, 0);
        ctx.encoderState = kMetalPassOwed;
    }
    // Only surfaces held in m_Surfaces are destroyed. A back-buffer record is not among them, so
    // its storage stays.
    for (auto it = m_Surfaces.begin(); it != m_Surfaces.end(); ++it)
        if (it->get() == metal)
        {
            m_Textures.DestroySurface(*it);
            // The erase makes the iterator invalid, so the loop has to stop here.
            m_Surfaces.erase(it);
            break;
        }
    surface = nullptr;
}

void GfxDeviceMetal::SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                                      int cubeFace)
{
    // Unfilled slots stay null, and at most four targets are taken, matching the maxMRTs cap.
    RenderSurfaceMetal* metalColors[4] = {};
    for (int i = 0; i < std::min(count, 4); ++i)
        metalColors[i] = colors ? GfxDeviceMetalFile::AsMetal(colors[i]) : nullptr;
    const MetalRenderTargetSet set =
        MakeMetalRenderTargetSet(count, metalColors, GfxDeviceMetalFile::AsMetal(depth), mipLevel, cubeFace);
    // Setting the same targets again keeps the open pass and its bindings. A real change drops the
    // state, so programs, textures and blend state have to be set after the targets.
    if (SameMetalRenderTargetSet(set, GetMetalContext().targets))
        return;
    m_Stats.renderTargetChanges++;
    InvalidateState();
    SetRenderTargetsMTL(set);
}

void GfxDeviceMetal::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    if (source && destination)
        m_Textures.ResolveColorSurface(*GfxDeviceMetalFile::AsMetal(source), *GfxDeviceMetalFile::AsMetal(destination));
}

// Only sets a flag on the surface and issues no GPU work.
void GfxDeviceMetal::DiscardContents(RenderSurfaceHandle& surface)
{
    if (RenderSurfaceMetal* metal = GfxDeviceMetalFile::AsMetal(surface))
        metal->loadFlag = kMetalLoadDiscard;
}

RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderColorSurface(int index) const
{
    if (index < 0 || index >= 4)
        return nullptr;
    return GetMetalContext().targets.colors[index];
}

RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderDepthSurface() const
{
    return GetMetalContext().targets.depth;
}

void GfxDeviceMetal::UploadTexture2D(TextureID texture, TextureDimension, const uint8_t* data, int dataSize, int width,
                                     int height, TextureFormat format, int mipCount, uint32_t, int skipMipLevels, int,
                                     int colorSpace)
{
    m_Textures.Upload2D(texture, data, dataSize, width, height, int(format), mipCount, skipMipLevels, colorSpace != 0);
}

void GfxDeviceMetal::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int, int mipLevel, int x, int y,
                                            int width, int height, TextureFormat format, int)
{
    m_Textures.UploadSubData2D(texture, data, mipLevel, x, y, width, height, int(format));
}

void GfxDeviceMetal::UploadTextureCube(TextureID texture, const uint8_t* data, int, int faceDataSize, int size,
                                       TextureFormat format, int mipCount, uint32_t, int colorSpace)
{
    m_Textures.UploadCube(texture, data, faceDataSize, size, int(format), mipCount, colorSpace != 0);
}

void GfxDeviceMetal::UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height,
                                     int depth, TextureFormat format, int mipCount, uint32_t)
{
    m_Textures.Upload3D(texture, data, dataSize, width, height, depth, int(format), mipCount);
}

void GfxDeviceMetal::DeleteTexture(TextureID texture)
{
    m_Textures.Delete(texture);
}

// The pointer is borrowed: the entry keeps ownership, so it is good only while the entry holds
// this texture. An unknown ID gives 0.
intptr_t GfxDeviceMetal::GetNativeTexturePointer(TextureID texture)
{
    MetalTextureEntry* entry = m_Textures.Find(texture);
    return entry ? reinterpret_cast<intptr_t>(entry->texture.get()) : 0;
}

void GfxDeviceMetal::BeginFrame()
{
    MetalContext& ctx = GetMetalContext();
    const uint32_t frame = ctx.frameIndex.load(std::memory_order_relaxed);
    // BeginFrame can run more than once for one frame index, but the shell's hook runs only the
    // first time.
    if (frame != m_LastBeginFrameIndex)
    {
        if (GetMetalShell().startFrameRendering)
            GetMetalShell().startFrameRendering();
        m_LastBeginFrameIndex = frame;
    }
    m_InsideFrame = true;
    // The shell is asked again each time, before the command buffer is refreshed, so that a new
    // queue is taken up.
    if (GetMetalShell().commandQueue)
        ctx.shellQueue = GetMetalShell().commandQueue();
    RefreshCommandBufferMTL();
}

void GfxDeviceMetal::EndFrame()
{
    m_InsideFrame = false;
}

// Metal cannot commit a command buffer while an encoder is open, so the pass ends before the shell
// presents. Dropping the state afterwards makes the next frame bind everything anew.
void GfxDeviceMetal::PresentBackBuffer()
{
    EndRenderPassMTL();
    if (GetMetalShell().presentFrame)
        GetMetalShell().presentFrame();
    InvalidateState();
}

void GfxDeviceMetal::ImmediateVertex(float x, float y, float z)
{
    // Flushed at a primitive boundary so the array stays small.
    const size_t boundary = m_ImmediateMode == kImmediateTriangles ? 3 : 4;
    // The first cut comes at 2046 vertices for triangles and at 2044 for quads.
    if (m_ImmediateVertices.size() > 2043 && m_ImmediateVertices.size() % boundary == 0)
    {
        // ImmediateBegin clears the colour flag, so it is saved and put back; otherwise the rest
        // of the primitive would be drawn without its vertex colours.
        const bool colorGiven = m_ImmediateColorGiven;
        const GfxImmediatePrimitive mode = m_ImmediateMode;
        ImmediateEnd();
        ImmediateBegin(mode);
        m_ImmediateColorGiven = colorGiven;
    }
    m_ImmediateCurrent.position[0] = x;
    m_ImmediateCurrent.position[1] = y;
    m_ImmediateCurrent.position[2] = z;
    m_ImmediateVertices.push_back(m_ImmediateCurrent);
}

void GfxDeviceMetal::ImmediateNormal(float x, float y, float z)
{
    m_ImmediateCurrent.normal[0] = x;
    m_ImmediateCurrent.normal[1] = y;
    m_ImmediateCurrent.normal[2] = z;
}

void GfxDeviceMetal::ImmediateColor(float r, float g, float b, float a)
{
    // Adding 0.5 rounds to the nearest value: 0.5 becomes 128.
    auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    // With red in the lowest byte, a little-endian machine stores the bytes as R, G, B, A, the
    // order the normalized byte format reads.
    m_ImmediateCurrent.color = byte(r) | (byte(g) << 8) | (byte(b) << 16) | (byte(a) << 24);
    // Fixed-function draws read the vertex colour only when this is set.
    m_ImmediateColorGiven = true;
}

void GfxDeviceMetal::ImmediateTexCoordAll(float x, float y, float z)
{
    for (auto& t : m_ImmediateCurrent.texCoords)
        t[0] = x, t[1] = y, t[2] = z;
}

void GfxDeviceMetal::ImmediateTexCoord(int unit, float x, float y, float z)
{
    if (unit < 0 || unit > 3)
    {
        char message[96];
        std::snprintf(message, sizeof message, "Invalid unit for GL texcoord (got %i but only 0..%i valid)", unit, 3);
        ErrorString(message);
        return;
    }
    m_ImmediateCurrent.texCoords[unit][0] = x;
    m_ImmediateCurrent.texCoords[unit][1] = y;
    m_ImmediateCurrent.texCoords[unit][2] = z;
}

// Normal, colour and texture coordinates carry over from the previous primitive, but the colour
// flag starts cleared, so a fixed-function draw needs an ImmediateColor call after this to use
// vertex colours.
void GfxDeviceMetal::ImmediateBegin(GfxImmediatePrimitive primitive)
{
    m_ImmediateMode = primitive;
    m_ImmediateVertices.clear();
    m_ImmediateColorGiven = false;
}

void GfxDeviceMetal::ImmediateEnd()
{
    if (m_ImmediateVertices.empty())
        return;
    DrawImmediate(m_ImmediateVertices.data(), m_ImmediateVertices.size());
    // The vertices are dropped even if the draw was skipped, so it is not tried again.
    m_ImmediateVertices.clear();
}

// Builds the fixed-function key for the current state to learn which units sample a texture, and
// feeds attributes only for those. They are numbered in the order added: position, colour if used,
// then the sampled units.
const MetalVertexDescriptorEntry* GfxDeviceMetal::GetImmediateVertexDescriptorMTL(bool colorGiven)
{
    MetalFixedFunctionKey key = BuildFixedFunctionKey(colorGiven, false);
    uint32_t sampling = 0;
    for (int i = 0; i < key.unitCount && i < 4; ++i)
        if (MetalUnitSamples(key, i))
            sampling |= 1u << i;
    // With lighting on, the vertex colour matters only when colour material passes it into the
    // material.
    const bool needColor = !(key.flags & kMetalFFLighting) ||
                           (key.flags & (kMetalFFColorMaterialAmbientDiffuse | kMetalFFColorMaterialEmission));
    const bool color = colorGiven && needColor;
    // The colour flag sits above the unit bits: units 0 and 2 with colour give 0x105.
    const auto cacheKey =
        std::make_tuple(int(key.unitCount), sampling | (color ? 0x100u : 0u), m_TexGenPositionMask, m_TexGenNormalMask);
    auto it = m_ImmediateDescriptors.find(cacheKey);
    if (it != m_ImmediateDescriptors.end())
        return it->second.get();
    auto desc = NewMetalObject<mtl::VertexDescriptor>(kMTLVertexDescriptor);
    if (!desc)
        return nullptr;
    constexpr uint32_t kFloat3 = 30, kUChar4Normalized = 9;
    int attribute = 0;
    // Offsets follow the vertex layout: position at 0, normal at 12, colour at 24, then 12 bytes
    // per coordinate set from 28, so unit 2 is at 52.
    auto add = [&](uint32_t format, uint32_t offset)
    {
        desc->attributes[attribute]->format = format;
        desc->attributes[attribute]->offset = offset;
        desc->attributes[attribute]->bufferIndex = 1;
        ++attribute;
    };
    add(kFloat3, 0);
    if (color)
        add(kUChar4Normalized, 24);
    for (int unit = 0; unit < 4; ++unit)
    {
        if (!(sampling & (1u << unit)))
            continue;
        const uint32_t bit = 1u << unit;
        // A generating unit reads the position or normal instead of its own coordinates; the
        // position wins if both bits are set.
        add(kFloat3, (m_TexGenPositionMask & bit) ? 0u : (m_TexGenNormalMask & bit) ? 12u : uint32_t(28 + 12 * unit));
    }
    desc->layouts[1]->stride = sizeof(MetalImmediateVertex);
    desc->layouts[1]->stepFunction = 1;
    desc->layouts[1]->stepRate = 1;
    auto entry = std::make_unique<MetalVertexDescriptorEntry>();
    entry->descriptor = desc;
    return m_ImmediateDescriptors.emplace(cacheKey, std::move(entry)).first->second.get();
}

// Skips the encoder call when the stream already has this buffer and offset. Code that sets a
// stream's buffer directly on the encoder has to reset the remembered binding, as the quad case in
// DrawImmediate does.
void GfxDeviceMetal::BindVertexBufferMTL(const std::shared_ptr<mtl::Buffer>& buffer, size_t offset, int stream)
{
    MetalContext& ctx = GetMetalContext();
    if (stream < 0 || stream >= 4 || !ctx.encoder)
        return;
    VertexBinding& bound = m_VertexBindings[stream];
    if (bound.buffer == buffer.get() && bound.offset == offset)
        return;
    ctx.encoder->setVertexBuffer(buffer, offset, uint32_t(stream + 1));
    bound = {buffer.get(), offset};
}

// Copies the vertices into the vertex ring, prepares the draw with the bound programs or the
// fixed-function pair, and issues one draw. A failure on the way skips the draw without an error.
void GfxDeviceMetal::DrawImmediate(const MetalImmediateVertex* vertices, size_t count)
{
    if (!EnsureRenderPassMTL())
        return;
    const size_t bytes = count * sizeof(MetalImmediateVertex);
    uint8_t* dst = m_VertexRing.Reserve(bytes);
    if (!dst)
        return;
    std::memcpy(dst, vertices, bytes);
    // Read after Reserve, which may switch buffers, and before Advance, which moves the write
    // offset past these vertices.
    const std::shared_ptr<mtl::Buffer> buffer = m_VertexRing.Current().buffer;
    const size_t offset = m_VertexRing.Current().writeOffset;
    m_VertexRing.Advance(bytes);
    // Both stages need a program; with only one bound the draw uses fixed function, the same rule
    // PrepareDrawMTL applies.
    const bool programs = m_Programs[kShaderVertex] && m_Programs[kShaderFragment];
    if (programs)
    {
        // Programs read the immediate vertex through the default layout.
        static const VertexChannelLayout kImmediateChannels[kShaderChannelCount] = {
            {0, 0, kChannelFormatFloat, 3},  {0, 12, kChannelFormatFloat, 3}, {0, 24, kChannelFormatColor, 4},
            {0, 28, kChannelFormatFloat, 3}, {0, 40, kChannelFormatFloat, 3}, {0, 0, 0, 0}};
        VertexChannelBindings bindings;
        bindings.Bind(kShaderChannelVertex, 1);
        bindings.Bind(kShaderChannelColor, 2);
        bindings.Bind(kShaderChannelNormal, 3);
        bindings.Bind(kShaderChannelTexCoord0, 5);
        bindings.Bind(kShaderChannelTexCoord1, 6);
        // All channels lie in stream 0, so the vertex size alone is the packed stride value, as
        // long as it stays below 256.
        const MetalVertexDescriptorEntry* entry =
            GetMeshVertexDescriptorMTL(bindings, kImmediateChannels, sizeof(MetalImmediateVertex));
        if (!PrepareDrawMTL(entry, bindings))
            return;
    }
    else if (!PrepareDrawMTL(GetImmediateVertexDescriptorMTL(m_ImmediateColorGiven), m_ImmediateColorGiven, false))
        return;
    // PrepareDrawMTL returned true, so an encoder exists.
    mtl::RenderCommandEncoder& encoder = *GetMetalContext().encoder;
    int primitives = 0;
    switch (m_ImmediateMode)
    {
    case kImmediateTriangles:
        BindVertexBufferMTL(buffer, offset, 0);
        encoder.drawPrimitives(mtl::PrimitiveTypeTriangle, 0, count);
        primitives = int(count / 3);
        break;
    case kImmediateTriangleStrip:
        BindVertexBufferMTL(buffer, offset, 0);
        encoder.drawPrimitives(mtl::PrimitiveTypeTriangleStrip, 0, count);
        primitives = count >= 2 ? int(count - 2) : 0;
        break;
    case kImmediateQuads:
        // Metal has no quad primitive, so quads are drawn as indexed triangles through the shared
        // index buffer.
        if (!GetQuadIndexBuffer())
            return;
        DrawMetalQuadVertices(encoder, m_QuadIndexBuffer, buffer, offset, sizeof(MetalImmediateVertex), count, 1);
        // The quad draw moved the binding of stream 0 itself.
        m_VertexBindings[0] = {nullptr, ~size_t(0)};
        primitives = int(count / 4 * 2);
        break;
    case kImmediateLines:
        BindVertexBufferMTL(buffer, offset, 0);
        encoder.drawPrimitives(mtl::PrimitiveTypeLine, 0, count);
        primitives = int(count / 2);
        break;
    default:
        return;
    }
    m_Stats.AddDrawCall(primitives, int(count));
}

namespace GfxDeviceMetalFile
{
// A negative offset means the program has no such constant, and a null block that the stage has no
// memory; either skips the write.
void WriteVector(uint8_t* block, int offset, const Vector4f& v)
{
    if (block && offset >= 0)
        std::memcpy(block + offset, &v.x, 16);
}

void WriteMatrix(uint8_t* block, int offset, const Matrix4x4f& m)
{
    if (block && offset >= 0)
        std::memcpy(block + offset, m.GetPtr(), 64);
}
} // namespace GfxDeviceMetalFile

// Fills the current constant blocks from the recorded state, at the offsets the chosen vertex
// function gives. BeforeDrawCall runs it for each fixed-function draw and then moves to a fresh
// block, so the values of earlier draws are left alone.
void GfxDeviceMetal::WriteFixedFunctionConstants()
{
    using namespace GfxDeviceMetalFile;
    uint8_t* v = m_ConstantRing.StageData(kShaderVertex);
    uint8_t* f = m_ConstantRing.StageData(kShaderFragment);
    Matrix4x4f worldView;
    GetWorldViewMatrix(worldView);
    Matrix4x4f mvp;
    MultiplyMatrices4x4(m_DeviceProjection, worldView, mvp);
    Matrix4x4f invTrans;
    // The inverse transpose keeps normals perpendicular to their surface under non-uniform scale.
    Matrix4x4f::Invert3x3(worldView, invTrans);
    invTrans.Transpose();
    // World-view without its translation, so directions are turned and scaled but not moved.
    Matrix4x4f normalMatrix = worldView;
    normalMatrix.Get(0, 3) = normalMatrix.Get(1, 3) = normalMatrix.Get(2, 3) = 0.0f;
    const MetalFFVertexOffsets& at = m_FFPrograms.vertexOffsets;
    WriteMatrix(v, at.mvp, mvp);
    WriteMatrix(v, at.mv, worldView);
    WriteMatrix(v, at.mvInvTrans, invTrans);
    WriteMatrix(v, at.normalMatrix, normalMatrix);
    for (int unit = 0; unit < kMetalMaxTexUnits; ++unit)
    {
        Matrix4x4f m;
        if (unit < m_TexUnitCount && !m_TexUnits[unit].identity)
            m = Matrix4x4f(m_TexUnits[unit].matrix);
        // Eye-linear generation is fed the object-space position, so world-view is multiplied in
        // and the texture matrix then acts in eye space. This replaces the matrix chosen above.
        if (unit < m_TexUnitCount && m_TexUnits[unit].texGen == kTexGenEyeLinear)
            MultiplyMatrices4x4(Matrix4x4f(m_TexUnits[unit].matrix), worldView, m);
        WriteMatrix(v, at.textureMatrix[unit], m);
    }
    const BuiltinShaderParamValues& values = m_BuiltinParamValues;
    WriteVector(v, at.fogColor, values.GetVectorParam(kShaderVecFFFogColor));
    WriteVector(v, at.fogParams, values.GetVectorParam(kShaderVecFFFogParams));
    WriteVector(v, at.lightModelAmbient, values.GetVectorParam(kShaderVecLightModelAmbient));
    WriteVector(v, at.color, values.GetVectorParam(kShaderVecFFColor));
    if (m_Lighting)
    {
        WriteVector(v, at.matAmbient, m_MatAmbient);
        WriteVector(v, at.matDiffuse, m_MatDiffuse);
        WriteVector(v, at.matSpecular, m_MatSpecular);
        WriteVector(v, at.matShininess, Vector4f(m_MatShininess, m_MatShininess, m_MatShininess, m_MatShininess));
        WriteVector(v, at.matEmission, m_MatEmission);
    }
    for (int i = 0; i < kMetalMaxLights; ++i)
    {
        WriteVector(v, at.lightDiffuse[i], values.GetVectorParam(BuiltinShaderVectorParam(kShaderVecLightColor0 + i)));
        WriteVector(v, at.lightPosition[i],
                    values.GetVectorParam(BuiltinShaderVectorParam(kShaderVecLightPosition0 + i)));
        WriteVector(v, at.lightSpotDirection[i],
                    values.GetVectorParam(BuiltinShaderVectorParam(kShaderVecSpotDirection0 + i)));
        WriteVector(v, at.lightAtten[i], values.GetVectorParam(BuiltinShaderVectorParam(kShaderVecLightAtten0 + i)));
    }
    // The fragment block holds four constant colours of 16 bytes each in bytes 0 to 63, followed
    // by the alpha reference.
    for (int unit = 0; unit < 4; ++unit)
    {
        const float* c = m_TexUnits[unit].envColor;
        WriteVector(f, unit * 16, Vector4f(c[0], c[1], c[2], c[3]));
    }
    WriteVector(f, 64, m_AlphaRef);
}

// Brings the encoder to the state a draw needs, and returns false when the draw must be skipped.
// Programs are settled first, because the pipeline key and the constant layout depend on them.
// BeforeDrawCall then opens the pass and writes the constants, and only after that is the encoder
// used.
bool GfxDeviceMetal::PrepareDrawMTL(const MetalVertexDescriptorEntry* entry, bool meshHasColors, bool meshFeedsNormals)
{
    if (!entry)
        return false;
    MetalContext& ctx = GetMetalContext();
    MetalPipelineKey key = MakeZeroedMetalKey<MetalPipelineKey>();
    MetalFunctionLookup lookup;
    const bool fixedFunction = !m_Programs[kShaderVertex] || !m_Programs[kShaderFragment];
    if (fixedFunction)
    {
        // Noted before the pair is filled in, since afterwards a fresh choice cannot be told from
        // an old one.
        const bool chosenNow = !m_FFPrograms.vertex && !m_FFPrograms.fragment;
        if (!PrepareFixedFunctionMTL(meshHasColors, meshFeedsNormals))
            return false;
        // Laid out once per choice; later draws copy their block forward.
        if (chosenNow)
        {
            m_ConstantRing.BeginLayout();
            m_ConstantRing.Reserve(kShaderVertex, kMetalFFVertexUniformSize);
            m_ConstantRing.Reserve(kShaderFragment, kMetalFFFragmentUniformSize);
            m_ConstantRing.EndLayout();
        }
        key.vertexProgram = m_FFPrograms.vertex.get();
        key.fragmentProgram = m_FFPrograms.fragment.get();
        // Fixed-function sources carry their fog themselves.
        key.fogVariant = 0;
        // The captured shared pointers keep both functions alive while the lookup exists, even if
        // m_FFPrograms is reset. An unknown program gives null.
        lookup = [vertex = m_FFPrograms.vertex, fragment = m_FFPrograms.fragment](const void* program, int)
        {
            if (program == vertex.get())
                return vertex;
            if (program == fragment.get())
                return fragment;
            return std::shared_ptr<mtl::Function>();
        };
    }
    else
    {
        // A missing or unsupported program skips the draw.
        GpuProgramMetal* vertex = AsGpuProgramMetal(m_Programs[kShaderVertex]);
        GpuProgramMetal* fragment = AsGpuProgramMetal(m_Programs[kShaderFragment]);
        if (!vertex || !fragment || !vertex->IsSupported() || !fragment->IsSupported())
            return false;
        key.vertexProgram = vertex;
        key.fragmentProgram = fragment;
        key.fogVariant = m_FogParams.mode > 0 ? m_FogParams.mode : 0;
        lookup = [](const void* program, int variant)
        { return static_cast<GpuProgramMetal*>(const_cast<void*>(program))->GetFunction(variant); };
    }
    key.vertexDescriptor = entry;
    key.blend = m_Blend;
    const MetalRenderTargetSet& t = ctx.targets;
    // Metal ties a pipeline to the formats of its attachments, so they belong in the key. A dummy
    // or missing surface leaves 0, Metal's invalid format, which means no attachment.
    for (int i = 0; i < t.count && i < 4; ++i)
        if (t.colors[i] && t.colors[i]->texture && !(t.colors[i]->flags & kMetalSurfaceDummy))
            key.colorFormats[i] = t.colors[i]->texture->pixelFormat();
    if (t.depth && t.depth->texture)
        key.depthFormat = t.depth->texture->pixelFormat();
    // A depth surface keeps its stencil part in secondTexture; hasStencil below rests on the same
    // test.
    if (t.depth && t.depth->secondTexture)
        key.stencilFormat = t.depth->secondTexture->pixelFormat();
    key.sampleCount = t.colors[0] ? t.colors[0]->samples : 1;
    key.depthWrite = m_Depth ? m_Depth->sourceState.depthWrite : 0;
    key.hasStencil = t.depth && t.depth->secondTexture ? 1 : 0;
    auto pipeline = m_Caches.GetPipelineState(key, t.count, lookup);
    // May create the encoder, which is why ctx.encoder is tested only afterwards.
    BeforeDrawCall(false);
    // A pipeline Metal refused is cached as none; the draw is skipped.
    if (!pipeline || !ctx.encoder)
        return false;
    mtl::RenderCommandEncoder& encoder = *ctx.encoder;
    if (pipeline.get() != m_BoundPipeline)
    {
        encoder.setRenderPipelineState(pipeline);
        m_BoundPipeline = pipeline.get();
    }
    // Metal combines depth and stencil in one state object, so a change to either sends the pair.
    // The stencil reference is a separate encoder call.
    if (m_DepthStencilDirty)
    {
        m_DepthStencilDirty = false;
        encoder.setDepthStencilState(m_Caches.GetDepthStencilState(m_Depth, m_Stencil, m_InvertProjectionMatrix,
                                                                   GetMetalShell().systemBefore81));
        encoder.setStencilReferenceValue(uint32_t(m_StencilRef));
    }
    // While no raster state is set the flag stays dirty, so the first one to arrive is sent.
    if (m_RasterDirty && m_Raster)
    {
        m_RasterDirty = false;
        const int cull = m_Raster->sourceState.cullMode;
        encoder.setCullMode(MetalCullMode(cull));
        // With neither backface flag set, the winding is counter-clockwise only under an inverted
        // projection. One flag alone reverses that, and both together cancel. With culling off it
        // stays clockwise.
        const bool ccw = cull != kCullOff && ((m_MirrorBackface == m_UserBackface) == m_InvertProjectionMatrix);
        encoder.setFrontFacingWinding(ccw ? 1 : 0);
        encoder.setDepthBias(float(m_Raster->sourceState.depthBias), m_Raster->sourceState.slopeScaledDepthBias, 0.0f);
        encoder.setTriangleFillMode(m_FillMode);
    }
    // The patched programs read the fog values at buffer 6 (vertex) and 1 (fragment).
    if (key.fogVariant > 0 && m_FogRing.Buffer())
    {
        encoder.setVertexBuffer(m_FogRing.Buffer(), m_FogRing.Offset(), 6);
        encoder.setFragmentBuffer(m_FogRing.Buffer(), m_FogRing.Offset() + 16, 1);
    }
    return true;
}

// Waiting for the GPU means submitting the command buffer, so a fresh one is fetched and a pass is
// marked as owed for the next draw or clear to open. The readback callers run it whether or not
// the read succeeded.
void GfxDeviceMetal::FinishSynchronousReadback()
{
    MetalContext& ctx = GetMetalContext();
    ctx.encoderState = kMetalPassOwed;
    RefreshCommandBufferMTL();
}

// Reads the back buffer whatever the current target is. The output rows are tightly packed, so
// rgba32 must hold width * height * 4 bytes: 100 by 50 needs 20000.
bool GfxDeviceMetal::CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32)
{
    MetalReadback read;
    const bool ok =
        rgba32 && ReadRegionMTL(&GetMetalContext().backBufferColor, x, y, width, height, read, /*engineRowOrder*/ true);
    if (ok)
    {
        ImageReference source(width, height, read.rowBytes, read.textureFormat, read.rows.data());
        ImageReference destination(width, height, width * 4, kTexFormatRGBA32, rgba32);
        destination.BlitImage(source);
    }
    FinishSynchronousReadback();
    return ok;
}

bool GfxDeviceMetal::ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY)
{
    MetalReadback read;
    // A region that does not fit the image fails as a whole and is not clipped: a width of 60 at
    // destX 50 needs 110 columns.
    const bool ok = ReadRegionMTL(GetMetalContext().targets.colors[0], x, y, width, height, read, true) && destX >= 0 &&
                    destY >= 0 && destX + width <= image.GetWidth() && destY + height <= image.GetHeight();
    if (ok)
        image.BlitImageAt(destX, destY,
                          ImageReference(width, height, read.rowBytes, read.textureFormat, read.rows.data()));
    FinishSynchronousReadback();
    InvalidateState();
    return ok;
}

void GfxDeviceMetal::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width,
                                           int height)
{
    MetalContext& ctx = GetMetalContext();
    if (!ctx.encoder || !color)
        return;
    GrabIntoSurfaceMTL(*GfxDeviceMetalFile::AsMetal(color), x, y, width, height);
    // The next draw has to open a new pass, and since its encoder starts with nothing bound, the
    // remembered state is dropped too.
    ctx.encoderState = kMetalPassOwed;
    InvalidateState();
}

// Writes and binds the constants for one draw: the fixed-function blocks if a pair has been chosen
// and laid out, otherwise a block for each stage with a program. The pass is opened first, because
// binding needs an encoder.
void GfxDeviceMetal::BeforeDrawCall(bool)
{
    Matrix4x4f worldView;
    GetWorldViewMatrix(worldView);
    if (!EnsureRenderPassMTL())
        return;
    mtl::RenderCommandEncoder& encoder = *GetMetalContext().encoder;
    // Fixed-function constants; each draw gets its own block.
    if (m_FFPrograms.vertex && m_FFPrograms.fragment && m_ConstantRing.BlockSize() > 0)
    {
        WriteFixedFunctionConstants();
        m_ConstantRing.Bind(kShaderVertex, encoder);
        m_ConstantRing.Bind(kShaderFragment, encoder);
        m_ConstantRing.AdvanceBlock();
        return;
    }
    bool any = false;
    for (int stage = 1; stage < kShaderTypeCount; ++stage)
    {
        if (!m_Programs[stage] || !m_Params[stage])
            continue;
        // Queued properties come second, so one aimed at the same place as a built-in matrix wins.
        WriteBuiltinMatrices(stage, *m_Params[stage]);
        ApplyQueuedProperties(stage, *m_Params[stage]);
        m_ConstantRing.Bind(stage, encoder);
        any = true;
    }
    // Queued properties serve a single draw, so they are dropped once the stages have had them.
    m_CustomPropertyRecords.clear();
    m_CustomPropertyValues.clear();
    if (any)
        m_ConstantRing.AdvanceBlock();
}

// Matches each queued record by name against the stage's parameters, then copies its floats into
// the constant block or binds it as a texture. One record can fill several parameters of the same
// name; a record without a match is ignored.
void GfxDeviceMetal::ApplyQueuedProperties(int stage, const GpuProgramParamTable& params)
{
    uint8_t* block = m_ConstantRing.StageData(stage);
    // Only the first constant buffer counts, the one SetShadersThreadable reserved memory for.
    // Without it the size is 0 and the value writes below are refused.
    const int blockSize = params.GetConstantBuffers().empty() ? 0 : params.GetConstantBuffers()[0].size;
    const std::vector<float>& values = m_CustomPropertyValues;
    for (const GfxPropertyRecord& record : m_CustomPropertyRecords)
    {
        if (record.kind == kGfxPropertyTexture)
        {
            // Script data: offsets are not trusted.
            if (record.offset < 0 || size_t(record.offset) >= values.size())
                continue;
            uint32_t bits = 0;
            // The texture ID travels as raw bits in the float array; memcpy recovers them without
            // a numeric conversion.
            std::memcpy(&bits, &values[size_t(record.offset)], 4);
            for (const auto& t : params.GetTextureParams())
                if (t.name == record.nameID)
                    SetTexture(ShaderType(stage), t.location, t.samplerUnit, TextureID(bits),
                               TextureDimension(record.textureDimension), 0.0f);
            continue;
        }
        const bool matrix = record.kind == kGfxPropertyMatrix;
        if (!matrix && record.kind != kGfxPropertyFloats)
            continue;
        const int floats = matrix ? 16 : (record.columnCount == 4 ? 4 : 1);
        // The whole run has to lie inside the array: a matrix at offset 10 needs at least 26
        // values.
        if (!block || record.offset < 0 || size_t(record.offset) + size_t(floats) > values.size())
            continue;
        const float* value = values.data() + record.offset;
        auto write = [&](const GpuProgramParamTable::ValueParameter& p)
        {
            if (p.name != record.nameID || p.location < 0)
                return;
            // Matrix records go only into parameters that are not single vectors, and float
            // records only into those that are.
            const bool isVector = p.rows == 1 && p.arraySize <= 1;
            if (matrix == isVector)
                return;
            // Matrices go as floats, or as halves for any other type.
            // The queued path writes booleans as 32-bit integers.
            const int type = matrix ? (p.type == 0 ? 0 : 3) : (p.type == 2 ? 1 : p.type);
            // Types 0 and 1 take 4 bytes per value and halves take 2, so a float matrix needs 64
            // bytes and a vector of four halves 8.
            const size_t bytes = size_t(floats) * (type == 0 || type == 1 ? 4 : type == 2 ? 1 : 2);
            // Never past the stage's reservation.
            if (size_t(p.location) + bytes > size_t(std::max(0, blockSize)))
                return;
            WriteMetalConstant(block + p.location, type, value, floats);
        };
        // A parameter may be listed directly or inside a constant buffer, so both lists are
        // searched.
        for (const auto& p : params.GetValueParams())
            write(p);
        for (const auto& cb : params.GetConstantBuffers())
            for (const auto& p : cb.values)
                write(p);
    }
}

// Writes the built-in matrices the stage's program has a place for. It runs for each draw, so the
// matrix setters need not tell it about changes.
void GfxDeviceMetal::WriteBuiltinMatrices(int stage, const GpuProgramParamTable& params)
{
    uint8_t* block = m_ConstantRing.StageData(stage);
    if (!block)
        return;
    const BuiltinShaderParamIndices& indices = params.GetBuiltinParams();
    Matrix4x4f worldView;
    GetWorldViewMatrix(worldView);
    const float invScale = m_BuiltinParamValues.GetInstanceVectorParam(kShaderInstanceVecScale).w;
    // Works on a copy, so the caller's matrix keeps its scale. For a uniform scale of 2 the factor
    // is 0.5, which brings an axis of length 2 back to 1.
    auto scaled = [&](Matrix4x4f m)
    {
        // Under uniform-scale normalisation the upper 3x3 loses the object's scale.
        if (m_Normalization == 1)
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r)
                    m.Get(r, c) *= invScale;
        return m;
    };
    // A negative index means the program does not use that matrix.
    auto put = [&](int which, const Matrix4x4f& m)
    {
        const int offset = indices.mat[which].gpuIndex;
        if (offset >= 0)
            std::memcpy(block + offset, m.GetPtr(), 64);
    };
    Matrix4x4f mvp;
    MultiplyMatrices4x4(m_DeviceProjection, worldView, mvp);
    put(kShaderInstanceMatMVP, mvp);
    put(kShaderInstanceMatMV, worldView);
    put(kShaderInstanceMatM, m_World);
    Matrix4x4f inverseWorld;
    Matrix4x4f::Invert3x3(scaled(m_World), inverseWorld);
    put(kShaderInstanceMatInvM, inverseWorld);
    Matrix4x4f transposed = worldView;
    // Transpose changes its matrix in place, so a copy is used to keep worldView intact for the
    // lines below.
    put(kShaderInstanceMatTransMV, transposed.Transpose());
    Matrix4x4f invTrans;
    Matrix4x4f::Invert3x3(scaled(worldView), invTrans);
    put(kShaderInstanceMatInvTransMV, invTrans.Transpose());
    for (int unit = 0; unit < kMetalMaxTexUnits; ++unit)
    {
        Matrix4x4f m;
        if (unit < m_TexUnitCount)
        {
            const MetalTexUnitState& u = m_TexUnits[unit];
            if (u.texGen == kTexGenEyeLinear)
                MultiplyMatrices4x4(Matrix4x4f(u.matrix), worldView, m);
            else if (u.texGen == kTexGenCubeReflect || u.texGen == kTexGenCubeNormal)
            {
                m = worldView;
                // The X axis gives the scale for all three axes, which is exact only for uniform
                // scale. An axis of (0, 2, 0) gives a squared length of 4 and a factor of 0.5; a
                // zero axis gives 1, avoiding a division by zero.
                const float len = m_World.GetAxisX().x * m_World.GetAxisX().x +
                                  m_World.GetAxisX().y * m_World.GetAxisX().y +
                                  m_World.GetAxisX().z * m_World.GetAxisX().z;
                const float inv = len > 0.0f ? 1.0f / std::sqrt(len) : 1.0f;
                for (int c = 0; c < 3; ++c)
                    for (int r = 0; r < 3; ++r)
                        m.Get(r, c) *= inv;
                // Reflection and normal coordinates are directions, so the translation is removed.
                m.Get(0, 3) = m.Get(1, 3) = m.Get(2, 3) = 0.0f;
            }
            else if (u.texGen > 5 && u.texGen != 255)
            {
                char message[48];
                std::snprintf(message, sizeof message, "Unknown TexGen mode %d", u.texGen);
                ErrorString(message);
            }
            else if (!u.identity)
                m = Matrix4x4f(u.matrix);
        }
        put(kShaderInstanceMatTexture0 + unit, m);
    }
    Matrix4x4f normalMatrix = scaled(worldView);
    normalMatrix.Get(0, 3) = normalMatrix.Get(1, 3) = normalMatrix.Get(2, 3) = 0.0f;
    put(kShaderInstanceMatNormalMatrix, normalMatrix);
    const auto& scale = indices.vec[kShaderInstanceVecScale];
    if (scale.gpuIndex >= 0)
    {
        const Vector4f& v = m_BuiltinParamValues.GetInstanceVectorParam(kShaderInstanceVecScale);
        // The clamp keeps the copy within the vector's four floats, whatever size the program
        // declares.
        std::memcpy(block + scale.gpuIndex, &v.x, size_t(std::clamp(int(scale.dim), 1, 4)) * 4);
    }
}

// Texgen counts only without a vertex program, since a bound one makes its own coordinates. The
// same holds for the three tests below.
bool GfxDeviceMetal::IsPositionRequiredForTexGen(int unit) const
{
    return unit >= 0 && unit < m_TexUnitCount && !m_Programs[kShaderVertex] && m_TexUnits[unit].needsPosition;
}

bool GfxDeviceMetal::IsNormalRequiredForTexGen(int unit) const
{
    return unit >= 0 && unit < m_TexUnitCount && !m_Programs[kShaderVertex] && m_TexUnits[unit].needsNormal;
}

// Tests all units at once through the mask that SetTextureTransform and
// SetTextureCombinersThreadable keep up to date.
bool GfxDeviceMetal::IsAnyPositionRequiredForTexGen() const
{
    return m_TexGenPositionMask != 0 && !m_Programs[kShaderVertex];
}

bool GfxDeviceMetal::IsAnyNormalRequiredForTexGen() const
{
    return m_TexGenNormalMask != 0 && !m_Programs[kShaderVertex];
}

int GfxDeviceMetal::GetCurrentTargetWidth() const
{
    RenderSurfaceMetal* first = GetMetalContext().targets.colors[0];
    return first ? int(first->width) : 0;
}

int GfxDeviceMetal::GetCurrentTargetHeight() const
{
    RenderSurfaceMetal* first = GetMetalContext().targets.colors[0];
    return first ? int(first->height) : 0;
}

// Each stage's constant memory is reserved and the layout closed before ApplyGpuProgram runs, so
// that values applied there have a place to go. A null array counts as no programs, which leads to
// fixed function.
void GfxDeviceMetal::SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                                          const GpuProgramParamTable* const params[kShaderTypeCount],
                                          const uint8_t* const buffers[kShaderTypeCount])
{
    EnsureRenderPassMTL();
    m_ConstantRing.BeginLayout();
    for (int stage = 1; stage < kShaderTypeCount; ++stage)
    {
        // The device keeps bare pointers, so programs and tables have to stay alive until they are
        // replaced or InvalidateState clears them.
        m_Programs[stage] = programs ? programs[stage] : nullptr;
        m_Params[stage] = params ? params[stage] : nullptr;
        if (m_Programs[stage] && m_Params[stage] && !m_Params[stage]->GetConstantBuffers().empty())
            m_ConstantRing.Reserve(stage, size_t(std::max(0, m_Params[stage]->GetConstantBuffers()[0].size)));
    }
    m_ConstantRing.EndLayout();
    for (int stage = 1; stage < kShaderTypeCount; ++stage)
        if (m_Programs[stage] && m_Params[stage])
            m_Programs[stage]->ApplyGpuProgram(*m_Params[stage], buffers ? buffers[stage] : nullptr);
    // No programs: the next draw chooses fixed-function ones.
    m_FFPrograms = {};
}

GpuProgram* GfxDeviceMetal::PatchFogIntoProgram(ShaderPassPrograms&, FogMode)
{
    // Metal programs carry their fog variants themselves.
    return nullptr;
}

// Reduces the recorded state to the key that selects a pair of fixed-function programs. Values
// such as colours and matrices stay out of it, because they travel as constants and need no other
// program.
MetalFixedFunctionKey GfxDeviceMetal::BuildFixedFunctionKey(bool meshHasColors, bool meshFeedsNormals) const
{
    MetalFixedFunctionKey key = MakeMetalFixedFunctionKey();
    uint16_t flags = m_Lighting ? kMetalFFLighting : 0;
    if (m_Lighting)
    {
        key.lightCount = uint8_t(std::clamp(m_LightCount, 0, kMetalMaxLights));
        // Stays true when there are no lights.
        bool allDirectional = true;
        for (int i = 0; i < key.lightCount; ++i)
        {
            // Four bits per light, so the type of light 2 lands in bits 8 to 11.
            key.lightTypes |= uint32_t(m_LightTypes[i] & 0xF) << (4 * i);
            allDirectional = allDirectional && m_LightTypes[i] == kMetalLightDirectional;
        }
        if (allDirectional)
            flags |= kMetalFFAllLightsDirectional;
        if (m_SeparateSpecular)
            flags |= kMetalFFSeparateSpecular;
        if (m_ColorMaterial == 1)
            flags |= kMetalFFColorMaterialEmission;
        else if (m_ColorMaterial == 2)
            flags |= kMetalFFColorMaterialAmbientDiffuse;
        else if (m_ColorMaterial != 0)
            ErrorString("Unsupported color material mode");
    }
    key.unitCount = uint8_t(std::clamp(m_TexUnitCount, 0, kMetalMaxTexUnits));
    for (int i = 0; i < key.unitCount; ++i)
    {
        const MetalTexUnitState& u = m_TexUnits[i];
        if (u.dimension == kTexDimCUBE)
            key.cubeMask |= uint8_t(1u << i);
        key.colorCombiner[i] = u.colorCombiner;
        key.alphaCombiner[i] = u.alphaCombiner;
        // 255 means no generation was set; folding it into 0 gives both the same key.
        const int texGen = u.texGen == 255 ? 0 : u.texGen;
        key.texGen[i] = uint32_t(texGen);
        // Two bits per unit: the low one asks for a coordinate transform, the high one for a
        // projective divide. Unit 1 with both adds 3 << 2, which is 12.
        uint32_t field = (texGen != 0 || !u.identity) ? 1u : 0u;
        if (u.projected)
            field |= 2u;
        key.unitFields |= field << (2 * i);
    }
    key.fogMode = uint8_t(m_FogParams.mode > 0 ? m_FogParams.mode : 0);
    const int alphaTest = m_Blend ? m_Blend->sourceState.alphaTest : kFuncDisabled;
    // A disabled test and one that always passes have the same effect, so both become 0 and share
    // a program.
    key.alphaTest = uint8_t(alphaTest > kFuncDisabled && alphaTest < kFuncAlways ? alphaTest : 0);
    if (!meshHasColors)
        flags |= kMetalFFNoVertexColor;
    if (meshFeedsNormals)
        flags |= kMetalFFNormalInput;
    key.flags = flags;
    return key;
}

// Returns false when no complete pair is available, which makes PrepareDrawMTL skip the draw. With
// both programs bound there is nothing to choose.
bool GfxDeviceMetal::PrepareFixedFunctionMTL(bool meshHasColors, bool meshFeedsNormals)
{
    if (m_Programs[kShaderVertex] && m_Programs[kShaderFragment])
        return true;
    // Chosen once after programs were unbound; later draws keep them.
    if (!m_FFPrograms.vertex && !m_FFPrograms.fragment)
        m_FFPrograms = m_FixedFunction.Get(BuildFixedFunctionKey(meshHasColors, meshFeedsNormals));
    return m_FFPrograms.vertex && m_FFPrograms.fragment;
}
