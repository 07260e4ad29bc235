/*
 * Answers device calls with bookkeeping on the CPU and no graphics API behind them. A setter
 * typically adds a line to the trace when tracing is on, and some also store a value for a getter
 * or a built-in shader parameter. Immediate-mode calls gather vertices in one shared buffer, which
 * ImmediateEnd counts as a draw and empties. The buffer classes at the end keep vertex and index
 * data in vectors and report their draws through the device they refer to.
 */
#include "Runtime/GfxDevice/NullGfxDevice.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

#include <algorithm>
#include <cstring>

namespace
{
// One pointer for the whole process, not one per device. While it is null, DestroySubProgram only
// traces the call and leaves the program set alone.
SubProgramDeleter gSubProgramDeleter = nullptr;
// Indices 0, 1, 2 give "[0 1 2]"; a count of zero gives "[]" without reading the pointer.
std::string FormatIndices(const uint16_t* indices, uint32_t count)
{
    std::string text = "[";
    for (uint32_t i = 0; i < count; ++i)
    {
        if (i > 0)
            text += ' ';
        text += std::to_string(indices[i]);
    }
    return text + "]";
}

// Holds only the stage count. The stage array and property sheet passed to CreateTextureCombiners
// are not kept, so they need not outlive that call.
class NullTextureCombiners : public TextureCombiners
{
public:
    explicit NullTextureCombiners(int count)
        : stageCount(count)
    {
    }
    int stageCount;
};
} // namespace

void SetNullDeviceSubProgramDeleter(SubProgramDeleter deleter)
{
    gSubProgramDeleter = deleter;
}

NullGfxDevice::NullGfxDevice(GfxDeviceRenderer kind)
{
    m_Renderer = kind;
    m_UsesOpenGLTextureCoords = true;
    m_UsesHalfTexelOffset = false;
    m_BackBufferColorSurface = std::make_unique<Surface>();
    m_BackBufferColorSurface->backBuffer = true;
    m_BackBufferDepthSurface = std::make_unique<Surface>();
    m_BackBufferDepthSurface->backBuffer = true;
    m_BackBufferDepthSurface->colorSurface = false;
    SetBackBufferColorSurface(m_BackBufferColorSurface.get());
    SetBackBufferDepthSurface(m_BackBufferDepthSurface.get());
    // Starting on the back buffer gives the active-surface getters something to return before the
    // first SetRenderTargets.
    m_ActiveColor = m_BackBufferColorSurface.get();
    m_ActiveDepth = m_BackBufferDepthSurface.get();
    ResetDeviceState();
    m_IsThreadable = true;
    // Its draws go nowhere; a caller that wants them anyway turns this on.
    m_KeepsPixels = false;
    // Tracing is still off while the constructor runs, so this call leaves no line in the trace.
    InvalidateState();
}

NullGfxDevice::~NullGfxDevice() = default;

void NullGfxDevice::SetLost(bool lost, bool recoverable)
{
    m_Lost = lost;
    m_Recoverable = recoverable;
}

std::string NullGfxDevice::FormatArg(float value) const
{
    char buffer[32];
    // %g gives up to six significant digits and drops trailing zeros: 1.0f prints as 1 and a third
    // as 0.333333. Floats that differ only beyond that look the same in a trace. Even a long
    // result such as -1.17549e-38 fits the buffer.
    std::snprintf(buffer, sizeof(buffer), "%g", double(value));
    return buffer;
}

std::string NullGfxDevice::FormatArg(const ColorRGBAf& c) const
{
    std::string text = "(";
    text += FormatArg(c.r) + ", " + FormatArg(c.g) + ", " + FormatArg(c.b) + ", " + FormatArg(c.a);
    return text + ")";
}

std::string NullGfxDevice::FormatArg(const RectInt& r) const
{
    std::string text = "(";
    text += std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
            std::to_string(r.height);
    return text + ")";
}

std::string NullGfxDevice::FormatArg(const Matrix4x4f& m) const
{
    std::string text = "[";
    // The elements follow the matrix's own index operator from 0 to 15 and are not regrouped into
    // rows.
    for (int i = 0; i < 16; ++i)
    {
        if (i > 0)
            text += ' ';
        text += FormatArg(m[i]);
    }
    return text + "]";
}

std::string NullGfxDevice::NameOf(const void* object) const
{
    if (object == nullptr)
        return "null";
    // A plain lookup must not add an entry: NameObject would then take the address for one that is
    // already named.
    auto it = m_ObjectNames.find(object);
    return it != m_ObjectNames.end() ? it->second : "ptr";
}

void NullGfxDevice::NameObject(const void* object, const char* kind)
{
    // An address that has a name keeps it. The state-creating methods depend on this: when a cache
    // returns an object it returned before, Named runs again but the number does not advance.
    if (object == nullptr || m_ObjectNames.count(object) != 0)
        return;
    // Each kind counts on its own from 1: after blend#1 and blend#2, the first buffer is still
    // vbo#1. Looking up a new kind creates its count as zero.
    m_ObjectNames[object] = std::string(kind) + "#" + std::to_string(++m_ObjectCounts[kind]);
}

void NullGfxDevice::InvalidateState()
{
    TraceCall("InvalidateState");
    m_Immediate.Reset();
}

void NullGfxDevice::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil)
{
    TraceCall("Clear", clearFlags, color, depth, stencil);
}

const DeviceBlendState* NullGfxDevice::CreateBlendState(const GfxBlendState& state)
{
    // Creating a state adds no trace line; the name first shows when the object is passed to a
    // setter such as SetBlendState. The other three kinds of state work the same way.
    return Named(m_BlendStates.GetOrCreate(state), "blend");
}

const DeviceDepthState* NullGfxDevice::CreateDepthState(const GfxDepthState& state)
{
    return Named(m_DepthStates.GetOrCreate(state), "depth");
}

const DeviceStencilState* NullGfxDevice::CreateStencilState(const GfxStencilState& state)
{
    return Named(m_StencilStates.GetOrCreate(state), "stencil");
}

const DeviceRasterState* NullGfxDevice::CreateRasterState(const GfxRasterState& state)
{
    return Named(m_RasterStates.GetOrCreate(state), "raster");
}

void NullGfxDevice::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    TraceCall("SetBlendState", state, alphaRef);
}

void NullGfxDevice::SetRasterState(const DeviceRasterState* state)
{
    TraceCall("SetRasterState", state);
}

void NullGfxDevice::SetDepthState(const DeviceDepthState* state)
{
    TraceCall("SetDepthState", state);
}

void NullGfxDevice::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    TraceCall("SetStencilState", state, stencilRef);
}

void NullGfxDevice::SetAuxFlag(bool flag)
{
    TraceCall("SetAuxFlag", flag);
    m_AuxFlag = flag;
}

void NullGfxDevice::SetUserBackfaceMode(bool enable)
{
    TraceCall("SetUserBackfaceMode", enable);
    m_UserBackface = enable;
}

void NullGfxDevice::SetWireframe(bool wire)
{
    TraceCall("SetWireframe", wire);
    m_Wireframe = wire;
}

void NullGfxDevice::SetWorldMatrix(const Matrix4x4f& matrix)
{
    TraceCall("SetWorldMatrix", matrix);
    m_World = matrix;
}

void NullGfxDevice::SetViewMatrix(const Matrix4x4f& matrix)
{
    TraceCall("SetViewMatrix", matrix);
    m_View = matrix;
    // Setting the view discards the world matrix, so a caller has to set the world after the view.
    // Until then GetWorldViewMatrix yields the view alone.
    m_World.SetIdentity();
    m_BuiltinParamValues.SetMatrixParam(kShaderMatView, matrix);
    // The product uses the projection stored at this moment, so the projection has to be set
    // before the view to be part of it.
    m_BuiltinParamValues.SetMatrixParam(kShaderMatViewProj, m_Projection * matrix);
}

void NullGfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    TraceCall("SetProjectionMatrix", matrix);
    m_Projection = matrix;
    m_BuiltinParamValues.SetMatrixParam(kShaderMatProj, matrix);
}

void NullGfxDevice::GetWorldViewMatrix(Matrix4x4f& out) const
{
    // Multiplied afresh on each call, so there is no combined matrix to refresh when the view or
    // world changes.
    MultiplyMatrices4x4(m_View, m_World, out);
}

void NullGfxDevice::SetNormalizationBackface(int normalization, bool backface)
{
    TraceCall("SetNormalizationBackface", normalization, backface);
}

void NullGfxDevice::SetFixedFunctionLighting(bool on, bool separateSpecular, int colorMaterial)
{
    TraceCall("SetFixedFunctionLighting", on, separateSpecular, colorMaterial);
}

void NullGfxDevice::SetMaterial(const ColorRGBAf& ambient, const ColorRGBAf& diffuse, const ColorRGBAf& specular,
                                const ColorRGBAf& emissive, float shininess)
{
    TraceCall("SetMaterial", ambient, diffuse, specular, emissive, shininess);
}

void NullGfxDevice::SetColor(const ColorRGBAf& color)
{
    TraceCall("SetColor", color);
    m_Immediate.Color(color.r, color.g, color.b, color.a);
}

void NullGfxDevice::SetViewport(const RectInt& rect)
{
    TraceCall("SetViewport", rect);
    m_Viewport = rect;
}

void NullGfxDevice::SetScissorRect(const RectInt& rect)
{
    TraceCall("SetScissorRect", rect);
    m_Scissor = rect;
    // Setting a rectangle also switches the scissor on.
    m_ScissorEnabled = true;
}

void NullGfxDevice::DisableScissor()
{
    TraceCall("DisableScissor");
    m_ScissorEnabled = false;
}

TextureCombiners* NullGfxDevice::CreateTextureCombiners(int count, const Tintforge::TextureCombinerStage*,
                                                        const ShaderPropertySheet*)
{
    TraceCall("CreateTextureCombiners", count);
    TextureCombiners* combiners = new NullTextureCombiners(count);
    NameObject(combiners, "combiners");
    return combiners;
}

void NullGfxDevice::DeleteTextureCombiners(TextureCombiners*& combiners)
{
    // The trace line comes first because ForgetObject removes the name it prints. Null is
    // accepted: it is traced as null, the erase finds nothing, and deleting null does nothing.
    TraceCall("DeleteTextureCombiners", combiners);
    ForgetObject(combiners);
    delete combiners;
    combiners = nullptr;
}

void NullGfxDevice::SetTextureCombiners(TextureCombiners* combiners, const ShaderPropertySheet*)
{
    TraceCall("SetTextureCombiners", combiners);
}

void NullGfxDevice::SetTexture(ShaderType stage, int unit, int samplerUnit, TextureID texture, TextureDimension dim,
                               float bias)
{
    TraceCall("SetTexture", stage, unit, samplerUnit, texture, dim, bias);
}

void NullGfxDevice::SetTextureParams(TextureID texture, TextureDimension dim, TextureFilterMode filter,
                                     TextureWrapMode wrap, int anisoLevel, bool hasMipMap)
{
    TraceCall("SetTextureParams", texture, dim, filter, wrap, anisoLevel, hasMipMap);
}

void NullGfxDevice::SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity,
                                        const float* matrix)
{
    // The matrix is read only when identity is false and the pointer is not null; otherwise the
    // trace shows an identity matrix. The argument is evaluated even with tracing off, so a
    // pointer that is used must lead to a full matrix.
    TraceCall("SetTextureTransform", unit, dim, texGen, identity,
              identity || matrix == nullptr ? Matrix4x4f::Identity() : Matrix4x4f(matrix));
}

void NullGfxDevice::SetTextureName(TextureID texture, const char* name)
{
    TraceCall("SetTextureName", texture, name);
}

bool NullGfxDevice::IsShaderActive(ShaderType) const
{
    return false;
}

void NullGfxDevice::DestroySubProgram(ShaderPassPrograms* programs)
{
    TraceCall("DestroySubProgram", programs);
    if (gSubProgramDeleter != nullptr && programs != nullptr)
        gSubProgramDeleter(programs);
}

void NullGfxDevice::DisableLights(int startLight)
{
    TraceCall("DisableLights", startLight);
}

void NullGfxDevice::SetLight(int light, const GfxVertexLight& data)
{
    TraceCall("SetLight", light, data.type, data.color);
}

void NullGfxDevice::SetAmbient(const ColorRGBAf& color)
{
    TraceCall("SetAmbient", color);
    // The ambient color is kept only as a built-in shader parameter; this class has no field for
    // it.
    m_BuiltinParamValues.SetVectorParam(kShaderVecLightModelAmbient, Vector4f(color.r, color.g, color.b, color.a));
}

void NullGfxDevice::EnableFog(const GfxFogParams& fog)
{
    TraceCall("EnableFog", fog.mode, fog.color, fog.start, fog.end, fog.density);
    m_FogParams = fog;
}

void NullGfxDevice::DisableFog()
{
    TraceCall("DisableFog");
    // Only the mode and density are reset. Color, start and end keep the values of the last
    // EnableFog.
    if (m_FogParams.mode != kFogDisabled)
    {
        m_FogParams.mode = kFogDisabled;
        m_FogParams.density = 0.0f;
    }
}

VBO* NullGfxDevice::CreateVBO()
{
    NullVBO* vbo = new NullVBO(*this);
    RegisterVBO(*vbo);
    // Naming comes before the trace line, so that the first buffer reads CreateVBO(vbo#1) and not
    // CreateVBO(ptr).
    NameObject(vbo, "vbo");
    TraceCall("CreateVBO", vbo);
    return vbo;
}

void NullGfxDevice::DeleteVBO(VBO* vbo)
{
    // Null is ignored without a trace line. For a real buffer the delete comes last, because
    // tracing needs the name and unregistering needs a live object.
    if (vbo == nullptr)
        return;
    TraceCall("DeleteVBO", vbo);
    ForgetObject(vbo);
    UnregisterVBO(*vbo);
    delete vbo;
}

DynamicVBO& NullGfxDevice::GetDynamicVBO()
{
    // Built on first use and then kept, so callers share one buffer and each new chunk replaces
    // the one before it.
    if (m_DynamicVBO == nullptr)
        m_DynamicVBO = std::make_unique<NullDynamicVBO>(*this);
    return *m_DynamicVBO;
}

RenderSurfaceHandle NullGfxDevice::AddSurface(TextureID texture, int width, int height, int samples,
                                              uint32_t createFlags, bool color)
{
    auto surface = std::make_unique<Surface>();
    surface->textureID = texture;
    surface->width = uint32_t(width);
    surface->height = uint32_t(height);
    surface->samples = samples;
    surface->flags = createFlags;
    surface->colorSurface = color;
    RenderSurfaceHandle handle = surface.get();
    m_Surfaces.push_back(std::move(surface));
    return Named(handle, "surface");
}

RenderSurfaceHandle NullGfxDevice::CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int,
                                                            TextureDimension, RenderTextureFormat, uint32_t createFlags)
{
    RenderSurfaceHandle handle = AddSurface(texture, width, height, samples, createFlags, true);
    TraceCall("CreateRenderColorSurface", handle, texture, width, height);
    return handle;
}

RenderSurfaceHandle NullGfxDevice::CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                            TextureDimension, DepthBufferFormat format,
                                                            uint32_t createFlags)
{
    RenderSurfaceHandle handle = AddSurface(texture, width, height, samples, createFlags, false);
    TraceCall("CreateRenderDepthSurface", handle, texture, width, height, format);
    return handle;
}

void NullGfxDevice::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    if (surface == nullptr)
        return;
    TraceCall("DestroyRenderSurface", surface);
    // A surface that is still a render target gives way to the back buffer first, so the active
    // handles do not dangle after the erase below.
    if (m_ActiveColor == surface)
        m_ActiveColor = GetBackBufferColorSurface();
    if (m_ActiveDepth == surface)
        m_ActiveDepth = GetBackBufferDepthSurface();
    // Only a surface found in the list is freed. For another handle, such as a back buffer, the
    // loop ends without a match and just the caller's handle is cleared.
    for (auto it = m_Surfaces.begin(); it != m_Surfaces.end(); ++it)
    {
        if (it->get() == surface)
        {
            ForgetObject(surface);
            m_Surfaces.erase(it);
            break;
        }
    }
    surface = nullptr;
}

void NullGfxDevice::SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                                     int cubeFace)
{
    // The arguments are traced as given, before the fallback: a null color shows as null although
    // the back buffer becomes active. With a count of zero, colors is not read and may be null.
    TraceCall("SetRenderTargets", count, count > 0 ? colors[0] : nullptr, depth, mipLevel, cubeFace);
    // Only the first color target is remembered. With a count of 3 the other two are dropped, and
    // GetActiveRenderColorSurface returns null for an index other than 0.
    m_ActiveColor = count > 0 && colors[0] != nullptr ? colors[0] : GetBackBufferColorSurface();
    m_ActiveDepth = depth != nullptr ? depth : GetBackBufferDepthSurface();
    ++m_Stats.renderTargetChanges;
}

void NullGfxDevice::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    TraceCall("ResolveColorSurface", source, destination);
}

void NullGfxDevice::DiscardContents(RenderSurfaceHandle& surface)
{
    TraceCall("DiscardContents", surface);
}

RenderSurfaceHandle NullGfxDevice::GetActiveRenderColorSurface(int index) const
{
    return index == 0 ? m_ActiveColor : nullptr;
}

void NullGfxDevice::SetSurfaceOption(RenderSurfaceHandle, int, int) {}

void NullGfxDevice::UploadTexture2D(TextureID texture, TextureDimension, const uint8_t*, int dataSize, int width,
                                    int height, TextureFormat format, int mipCount, uint32_t, int, int, int)
{
    TraceCall("UploadTexture2D", texture, dataSize, width, height, format, mipCount);
    // The texture's ID doubles as its native pointer, so ID 7 is registered as address 7. It is a
    // token, not memory, and must not be read through.
    TextureIdMap::UpdateTexture(texture, reinterpret_cast<void*>(uintptr_t(texture)));
}

void NullGfxDevice::UploadTextureSubData2D(TextureID texture, const uint8_t*, int, int mipLevel, int x, int y,
                                           int width, int height, TextureFormat format, int)
{
    TraceCall("UploadTextureSubData2D", texture, mipLevel, x, y, width, height, format);
}

void NullGfxDevice::UploadTextureCube(TextureID texture, const uint8_t*, int dataSize, int, int size,
                                      TextureFormat format, int mipCount, uint32_t, int)
{
    TraceCall("UploadTextureCube", texture, dataSize, size, format, mipCount);
    TextureIdMap::UpdateTexture(texture, reinterpret_cast<void*>(uintptr_t(texture)));
}

void NullGfxDevice::UploadTexture3D(TextureID texture, const uint8_t*, int, int width, int height, int depth,
                                    TextureFormat format, int, uint32_t)
{
    TraceCall("UploadTexture3D", texture, width, height, depth, format);
}

void NullGfxDevice::DeleteTexture(TextureID texture)
{
    TraceCall("DeleteTexture", texture);
    TextureIdMap::RemoveTexture(texture);
}

void NullGfxDevice::BeginFrame()
{
    TraceCall("BeginFrame");
    m_InsideFrame = true;
}

void NullGfxDevice::EndFrame()
{
    TraceCall("EndFrame");
    m_InsideFrame = false;
}

void NullGfxDevice::PresentBackBuffer()
{
    TraceCall("PresentBackBuffer");
    ++m_PresentCount;
}

bool NullGfxDevice::HandleInvalidState()
{
    TraceCall("HandleInvalidState");
    // A recoverable loss is cleared by this one call, which then returns true. An unrecoverable
    // loss stays, and the call returns false until SetLost changes the flags.
    if (m_Lost && m_Recoverable)
        m_Lost = false;
    return !m_Lost;
}

void NullGfxDevice::FinishRendering()
{
    TraceCall("FinishRendering");
}

void NullGfxDevice::ImmediateVertex(float x, float y, float z)
{
    TraceCall("ImmediateVertex", x, y, z);
    // When the buffer asks for a flush, the vertices so far are ended as one draw and the same
    // primitive type is begun again before this vertex is added. One long Begin and End pair can
    // thus count as several draws, with extra ImmediateEnd and ImmediateBegin lines in the trace
    // after the line of the vertex that caused them.
    if (m_Immediate.NeedsFlushBeforeVertex())
    {
        const GfxImmediatePrimitive primitive = m_Immediate.GetPrimitive();
        ImmediateEnd();
        ImmediateBegin(primitive);
    }
    m_Immediate.Vertex(x, y, z);
}

void NullGfxDevice::ImmediateNormal(float x, float y, float z)
{
    TraceCall("ImmediateNormal", x, y, z);
    m_Immediate.Normal(x, y, z);
}

void NullGfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    TraceCall("ImmediateColor", r, g, b, a);
    m_Immediate.Color(r, g, b, a);
}

void NullGfxDevice::ImmediateTexCoordAll(float x, float y, float z)
{
    TraceCall("ImmediateTexCoordAll", x, y, z);
    m_Immediate.TexCoordAll(x, y, z);
}

void NullGfxDevice::ImmediateTexCoord(int unit, float x, float y, float z)
{
    TraceCall("ImmediateTexCoord", unit, x, y, z);
    m_Immediate.TexCoord(unit, x, y, z);
}

void NullGfxDevice::ImmediateBegin(GfxImmediatePrimitive primitive)
{
    TraceCall("ImmediateBegin", primitive);
    m_Immediate.Begin(primitive);
}

void NullGfxDevice::ImmediateEnd()
{
    TraceCall("ImmediateEnd");
    const int vertices = int(m_Immediate.GetVertices().size());
    if (vertices == 0)
        return;
    const int primitives = GetImmediatePrimitiveCount(m_Immediate.GetPrimitive(), vertices);
    // A negative count skips the draw and its statistics, but the vertices are still cleared
    // below, so they do not carry over into the next primitive.
    if (primitives >= 0)
    {
        BeforeDrawCall(true);
        m_Stats.AddDrawCall(primitives, vertices);
    }
    m_Immediate.ClearVertices();
}

bool NullGfxDevice::CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32)
{
    TraceCall("CaptureScreenshot", x, y, width, height);
    if (rgba32 == nullptr || width <= 0 || height <= 0)
        return false;
    // The picture is all zeros at four bytes a pixel: 2 by 3 pixels write 24 bytes, which the
    // caller's buffer must hold. Converting each factor first keeps the product from being
    // computed in int.
    std::memset(rgba32, 0, size_t(width) * size_t(height) * 4);
    return true;
}

bool NullGfxDevice::ReadbackImage(ImageReference&, int x, int y, int width, int height, int destX, int destY)
{
    TraceCall("ReadbackImage", x, y, width, height, destX, destY);
    // The image is left untouched and failure is reported, unlike CaptureScreenshot, which
    // succeeds with zeros.
    return false;
}

void NullGfxDevice::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                                          int height)
{
    TraceCall("GrabIntoRenderTexture", color, depth, x, y, width, height);
}

void NullGfxDevice::BeforeDrawCall(bool) {}

void NullGfxDevice::ReloadResources()
{
    TraceCall("ReloadResources");
    UnloadAllVBOData();
    // This traces itself as well, so a reload shows a ReloadResources line and later an
    // InvalidateState line.
    InvalidateState();
}

void NullGfxDevice::SetTextureCombinersThreadable(TextureCombiners* combiners, const TextureBindingRecord*,
                                                  const Vector4f*)
{
    TraceCall("SetTextureCombinersThreadable", combiners);
}

void NullGfxDevice::SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                                         const GpuProgramParamTable* const[kShaderTypeCount],
                                         const uint8_t* const[kShaderTypeCount])
{
    TraceCall("SetShadersThreadable", programs[kShaderVertex], programs[kShaderFragment]);
}

GpuProgram* NullGfxDevice::PatchFogIntoProgram(ShaderPassPrograms&, FogMode fogMode)
{
    TraceCall("PatchFogIntoProgram", fogMode);
    return nullptr;
}

void NullVBO::UpdateVertexData(const VertexDataView& data)
{
    m_VertexCount = data.vertexCount;
    uint32_t size = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        m_Streams[s] = data.streams[s];
        // The storage must reach the end of the furthest stream in use. With 4 vertices, a stream
        // at offset 0 with stride 12 ends at 48 and one at offset 48 with stride 8 ends at 80, so
        // 80 bytes are kept. A stream with an empty channel mask adds nothing to the size.
        if (data.streams[s].channelMask != 0)
            size = std::max(size, data.streams[s].offset + data.streams[s].stride * data.vertexCount);
    }
    // Zero filling gives a view without data storage that can still be mapped. When data is given,
    // it must hold at least size bytes. The assignment can move the storage, so pointers from an
    // earlier MapVertexStream must not be used afterwards.
    m_VertexBytes.assign(size, 0);
    if (data.data != nullptr && size > 0)
        std::memcpy(m_VertexBytes.data(), data.data, size);
    m_Device.TraceCall("UpdateVertexData", this, data.vertexCount);
}

void NullVBO::UpdateIndexData(const IndexBufferView& indices)
{
    // The indices are copied, so the caller's array may go away once this returns.
    m_Indices.assign(indices.indices, indices.indices + indices.count);
    m_Device.TraceCall("UpdateIndexData", this, indices.count);
}

void NullVBO::DrawVBO(const VertexChannelBindings&, uint32_t firstIndexByte, uint32_t indexCount,
                      GfxPrimitiveType topology, uint32_t, uint32_t vertexCount)
{
    // The start is in bytes and an index takes two: byte 12 with 6 indices means elements 6 to 11,
    // so 12 must be stored. A range that ends past the stored indices returns without a trace
    // line.
    const uint32_t first = firstIndexByte / sizeof(uint16_t);
    if (first + indexCount > m_Indices.size())
        return;
    m_LastDrawnIndices.assign(m_Indices.begin() + first, m_Indices.begin() + first + indexCount);
    m_Device.BeforeDrawCall(false);
    m_Device.TraceCall("DrawVBO", this, topology, indexCount, vertexCount);
}

void NullVBO::DrawCustomIndexed(const VertexChannelBindings&, const uint16_t* indices, uint32_t indexCount,
                                GfxPrimitiveType topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                                uint32_t drawVertexCount)
{
    // Draws with the caller's indices and not those from UpdateIndexData. The copy lets them be
    // read back after the caller's array is gone.
    m_LastDrawnIndices.assign(indices, indices + indexCount);
    m_Device.BeforeDrawCall(false);
    // The index text is made only for a trace: every draw of a batch comes here.
    if (m_Device.IsTracing())
        m_Device.TraceCall("DrawCustomIndexed", this, topology, FormatIndices(indices, indexCount).c_str(),
                           vertexRangeBegin, vertexRangeEnd, drawVertexCount);
}

bool NullVBO::MapVertexStream(VertexStreamMapping& out, unsigned stream)
{
    // A stream can be mapped once at a time; a second try fails until UnmapVertexStream clears its
    // flag. The range test has to come before the array lookup. On failure, out is unchanged and
    // nothing is traced.
    if (m_MapFails || stream >= kMaxVertexStreams || m_IsStreamMapped[stream])
        return false;
    m_IsStreamMapped[stream] = true;
    // The pointer leads straight into the stored bytes, so writes take effect without a copy on
    // unmap. When nothing is stored it is null although the call succeeds.
    out.data = m_VertexBytes.empty() ? nullptr : m_VertexBytes.data() + m_Streams[stream].offset;
    out.channelMask = m_Streams[stream].channelMask;
    out.stride = m_Streams[stream].stride;
    out.vertexCount = m_VertexCount;
    m_Device.TraceCall("MapVertexStream", this, stream);
    return true;
}

void NullVBO::UnmapVertexStream(unsigned stream)
{
    if (stream < kMaxVertexStreams)
        m_IsStreamMapped[stream] = false;
    m_Device.TraceCall("UnmapVertexStream", this, stream);
}

bool NullDynamicVBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices,
                              DynamicVBORenderMode renderMode, void** outVertices, void** outIndices)
{
    m_LastChunkShaderChannelMask = channelMask;
    m_LastChunkStride = VertexStrideForChannelMask(channelMask);
    m_LastRenderMode = renderMode;
    // Each chunk starts zeroed and replaces the last, so pointers from an earlier GetChunk must
    // not be used after this. A stride of 24 with 100 vertices lends 2400 bytes.
    m_Vertices.assign(size_t(m_LastChunkStride) * maxVertices, 0);
    m_Indices.assign(maxIndices, 0);
    *outVertices = m_Vertices.data();
    // The index pointer is optional, but the vertex pointer above is required.
    if (outIndices != nullptr)
        *outIndices = m_Indices.data();
    m_LendedChunk = true;
    m_Device.TraceCall("GetChunk", channelMask, maxVertices, maxIndices, renderMode);
    return true;
}

void NullDynamicVBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    m_LastChunkVertices = actualVertices;
    m_LastChunkIndices = actualIndices;
    // Cuts the storage to what was written: at a stride of 24, 4 vertices leave 96 bytes. The
    // stride is the one GetChunk recorded. A count above the one requested would add zeroed
    // elements.
    m_Vertices.resize(size_t(m_LastChunkStride) * actualVertices);
    m_Indices.resize(actualIndices);
    m_LendedChunk = false;
    m_Device.TraceCall("ReleaseChunk", actualVertices, actualIndices);
}

void NullDynamicVBO::DrawChunk(const VertexChannelBindings&)
{
    // Drawing does not use up the data, so the same chunk can be drawn again until the next
    // GetChunk.
    m_Device.BeforeDrawCall(false);
    if (m_Device.IsTracing())
        m_Device.TraceCall("DrawChunk", m_LastRenderMode,
                           FormatIndices(m_Indices.data(), uint32_t(m_Indices.size())).c_str(), m_LastChunkVertices);
}
