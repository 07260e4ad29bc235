/*
 * Extends the ES 2.0 device with pooled buffer objects, constant buffers, transform-feedback
 * skinning, 3D textures and surface blits. Many overrides run the base version and then add the ES
 * 3.0 step. Buffers come from the process-wide pool, whose frame counter EndFrame advances.
 * Teardown and context loss differ: the destructor deletes GL objects while their names are valid,
 * whereas ReloadResources drops the names and rebuilds. Code that changes GL state behind the
 * cached bindings must reset those caches, as the skinning calls do.
 */
#include "Runtime/GfxDevice/GLES3/GfxDeviceGLES30.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES3/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES3/TextureUploadGLES30.h"
#include "Runtime/GfxDevice/GLES3/TransformFeedbackSkinningGLES30.h"
#include "Runtime/GfxDevice/GLES3/VertexBufferGLES30.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

#include <algorithm>
#include <cmath>

namespace
{
// Filled by CreateGfxDeviceGLES30 and passed to the device by reference; creating a device again
// loads into this same table.
GLFunctions gLoadedFunctionsGLES30;
} // namespace

GfxDeviceGLES30::GfxDeviceGLES30(const GLFunctions& gl)
    : GfxDeviceGLES20(gl, 3)
{
    ActiveConstantBuffersGLES() = &m_ConstantBuffers;
}

GfxDeviceGLES30::~GfxDeviceGLES30()
{
    // Whatever may hold pooled buffers lets go first, because DeleteAll at the end reaches only
    // buffers that are back in the pool. The quad index buffer, for one, is deleted there and not
    // at its Release.
    TransformFeedbackSkinningInfo::DeleteSharedObjects();
    m_DynamicBuffer.reset();
    if (m_ImmediateQuadIndices != nullptr)
        m_ImmediateQuadIndices->Release();
    m_ImmediateQuadIndices = nullptr;
    m_ConstantBuffers.DeleteGLObjects(m_GL);
    // Cleared only if it still points here, so that a device which has since registered its own
    // constant buffers keeps them.
    if (ActiveConstantBuffersGLES() == &m_ConstantBuffers)
        ActiveConstantBuffersGLES() = nullptr;
    // The pool is process-wide but its buffers are names of this context.
    DataBufferPoolGLES30::Get().DeleteAll(m_GL);
}

void GfxDeviceGLES30::CreateConstantBuffer(ShaderPropertyID name, int size)
{
    m_ConstantBuffers.Get(name, size);
}

void GfxDeviceGLES30::BeforeDrawCall(bool immediateMode)
{
    GfxDeviceGLES20::BeforeDrawCall(immediateMode);
    // Flushed after the base step, so constant values written during that step are still covered
    // before the draw.
    m_ConstantBuffers.Flush(m_GL);
}

void GfxDeviceGLES30::InvalidateState()
{
    GfxDeviceGLES20::InvalidateState();
    m_ConstantBuffers.ForgetBindings();
    // The quad indices go back to the pool; the next quad batch in ImmediateEnd acquires a buffer
    // and fills it again.
    if (m_ImmediateQuadIndices != nullptr)
        m_ImmediateQuadIndices->Release();
    m_ImmediateQuadIndices = nullptr;
}

VBO* GfxDeviceGLES30::CreateVBO()
{
    auto* vbo = new GLES3VBO(*this);
    RegisterVBO(*vbo);
    // ReloadResources walks this list to rebuild each buffer after a lost context. The VBO must
    // therefore be destroyed through DeleteVBO, which takes it off the list; a plain delete would
    // leave a dangling pointer here.
    m_MeshBuffers.push_back(vbo);
    return vbo;
}

void GfxDeviceGLES30::DeleteVBO(VBO* vbo)
{
    if (vbo == nullptr)
        return;
    UnregisterVBO(*vbo);
    m_MeshBuffers.erase(std::remove(m_MeshBuffers.begin(), m_MeshBuffers.end(), vbo), m_MeshBuffers.end());
    delete vbo;
}

DynamicVBO& GfxDeviceGLES30::GetDynamicVBO()
{
    // Made on first request, and so null until then; ReloadResources checks for that.
    if (m_DynamicBuffer == nullptr)
        m_DynamicBuffer = std::make_unique<DynamicGLES3VBO>(*this);
    return *m_DynamicBuffer;
}

void GfxDeviceGLES30::ImmediateVertex(float x, float y, float z)
{
    // A long primitive is drawn in pieces, each through this device's own end.
    if (m_Immediate.GetBuffer().NeedsFlushBeforeVertex())
    {
        // The primitive is read before ImmediateEnd, which draws the vertices gathered so far, and
        // is then used to open the next piece.
        const GfxImmediatePrimitive primitive = m_Immediate.GetBuffer().GetPrimitive();
        ImmediateEnd();
        ImmediateBegin(primitive);
    }
    m_Immediate.Vertex(x, y, z);
}

// Draws the gathered vertices and opens a new batch of the same primitive. The vertex list is only
// referenced here, and small batches are read from it during the draw call itself, so it must stay
// untouched until the draw has been issued.
void GfxDeviceGLES30::ImmediateEnd()
{
    const std::vector<ImmediateModeVertex>& vertices = m_Immediate.GetBuffer().GetVertices();
    const int count = int(vertices.size());
    const GfxImmediatePrimitive primitive = m_Immediate.GetBuffer().GetPrimitive();
    if (count == 0)
        return;
    const int triangles = GetImmediatePrimitiveCount(primitive, count);
    // A negative count means the batch cannot be drawn: it is abandoned and a new one begun, with
    // no GL call made.
    if (triangles < 0)
    {
        m_Immediate.Begin(primitive);
        return;
    }
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::Get();
    const int32_t bytes = int32_t(size_t(count) * sizeof(ImmediateModeVertex));
    // Small batches are drawn straight from client memory.
    DataBufferGLES30* vertexBuffer = nullptr;
    // Holds a client memory address when no buffer is used, and otherwise an offset into the
    // buffer. Adding a member's offset gives the right attribute pointer in both cases, provided
    // the buffer name is 0 in the first.
    uint64_t base = uint64_t(uintptr_t(vertices.data()));
    if (bytes >= kImmediateBufferThreshold)
    {
        vertexBuffer = pool.Acquire(bytes, kDataBufferDynamicVertex);
        // A new buffer has exactly this size and is allocated and filled in one call. A recycled
        // one may be larger, and then only its first bytes are overwritten.
        vertexBuffer->UploadRange(0, bytes, vertices.data());
        base = 0;
    }
    if (primitive == kImmediateQuads && m_ImmediateQuadIndices == nullptr)
    {
        // Each quad takes two triangles, that is 6 indices of 2 bytes, or 12 bytes. Upload
        // replaces the whole storage, so leftovers in a recycled buffer do not matter.
        const int32_t quadBytes = kImmediateQuadCount * 12;
        m_ImmediateQuadIndices = pool.Acquire(quadBytes, kDataBufferStaticIndex);
        m_ImmediateQuadIndices->Upload(quadBytes, m_Immediate.GetQuadIndexTable().data());
    }

    const GraphicsCaps& caps = GetGraphicsCaps();
    const GLuint name = vertexBuffer != nullptr ? vertexBuffer->GetName() : 0;
    const uint16_t stride = uint16_t(sizeof(ImmediateModeVertex));
    VertexAttributeSetGLES30 set;
    set.Set(kImmediateAttribPosition, name, base + offsetof(ImmediateModeVertex, position), kAttributeFormatFloat, 3,
            stride);
    set.Set(kImmediateAttribColor, name, base + offsetof(ImmediateModeVertex, color), kAttributeFormatUByte, 4, stride);
    set.Set(kImmediateAttribNormal, name, base + offsetof(ImmediateModeVertex, normal), kAttributeFormatFloat, 3,
            stride);
    // Units beyond the attribute limit are left out. Each unit holds three floats, so unit 2
    // starts 24 bytes into texCoords.
    for (int unit = 0; unit < ImmediateModeVertex::kTexCoordUnits; ++unit)
        if (kImmediateAttribTexCoord0 + unit <
            std::min(caps.maxAttributes, int(VertexAttributeSetGLES30::kAttributeCount)))
            set.Set(kImmediateAttribTexCoord0 + unit, name,
                    base + offsetof(ImmediateModeVertex, texCoords) + size_t(unit) * 12, kAttributeFormatFloat, 3,
                    stride);

    // Both values are set before BeforeDrawCall so that the state prepared there can depend on
    // them.
    m_VertexColorSupplied = true;
    m_Topology = primitive == kImmediateQuads ? kPrimitiveQuads : kPrimitiveTriangles;
    BeforeDrawCall(true);
    // Starts at 0 to match the GL_ARRAY_BUFFER binding made on the next line; the two must agree
    // when the attributes are applied.
    GLuint lastBuffer = 0;
    m_GL.glBindBuffer(GL_ARRAY_BUFFER, 0);
    ApplyVertexAttributeSetGLES30(m_GL, set, GetGLESEnabledAttributeMask(), lastBuffer);
    // When drawing is dropped, only the glDraw calls are skipped; state, bindings, statistics and
    // buffer bookkeeping go on as usual.
    const bool issue = !DropsDrawing();
    switch (primitive)
    {
    case kImmediateTriangles:
        if (issue)
            m_GL.glDrawArrays(GL_TRIANGLES, 0, count);
        break;
    case kImmediateTriangleStrip:
        if (issue)
            m_GL.glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
        break;
    case kImmediateQuads:
        m_GL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ImmediateQuadIndices->GetName());
        // Only whole quads are drawn: 10 vertices give 2 quads and 12 indices, and the last 2
        // vertices are ignored. The clamp keeps the draw within the indices the shared buffer
        // holds.
        if (issue)
            m_GL.glDrawElements(GL_TRIANGLES, std::min(count / 4, int(kImmediateQuadCount)) * 6, GL_UNSIGNED_SHORT,
                                nullptr);
        m_GL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        m_ImmediateQuadIndices->RecordUse();
        break;
    default:
        if (issue)
            m_GL.glDrawArrays(GL_LINES, 0, count);
        break;
    }
    GetRunningStats().AddDrawCall(triangles, count);
    m_GL.glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (vertexBuffer != nullptr)
    {
        // The use must be recorded before the release, which checks it. Otherwise the buffer could
        // become free at once, and a later batch in this frame could overwrite vertices the GPU
        // has yet to read.
        vertexBuffer->RecordUse();
        vertexBuffer->Release();
    }
    m_Immediate.Begin(primitive);
}

GPUSkinningInfo* GfxDeviceGLES30::CreateGPUSkinningInfo()
{
    // Callers must expect null here; the skinning methods below accept it and do nothing.
    if (!GetGraphicsCaps().gles.hasTransformFeedbackSkinning)
        return nullptr;
    return new TransformFeedbackSkinningInfo();
}

void GfxDeviceGLES30::DeleteGPUSkinningInfo(GPUSkinningInfo* info)
{
    delete info;
}

void GfxDeviceGLES30::SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame)
{
    if (info == nullptr)
        return;
    info->SkinMesh(lastThisFrame);
    // The cached bindings are dropped once after the frame's last skinning pass, not after each
    // one, so ordinary draws should not come between the passes.
    if (lastThisFrame)
        ForgetSkinningBindings();
}

void GfxDeviceGLES30::UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertexData,
                                           const BoneInfluence* influences, bool dirty)
{
    if (info != nullptr)
        info->UpdateSourceData(vertexData, influences, dirty);
}

void GfxDeviceGLES30::UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const Matrix4x4f* poses)
{
    if (info == nullptr)
        return;
    info->UpdateSourceBones(boneCount, poses);
    ForgetSkinningBindings();
}

void GfxDeviceGLES30::ForgetSkinningBindings()
{
    // The pass used uniform-buffer binding point 0 for its bones.
    m_ConstantBuffers.ForgetBindings();
    // Only the device's own records are reset, not GL itself. With -1, which is no valid unit, the
    // next texture bind cannot assume that the right unit is already active.
    m_Units[0].Reset();
    m_ActiveTextureUnit = -1;
}

void GfxDeviceGLES30::BeginFrame()
{
    GfxDeviceGLES20::BeginFrame();
    if (!GetGraphicsCaps().clearOnRenderTargetDiscard)
        return;
    // Tiled GPUs then need not load the last frame's contents. glClear
    // ignores the viewport, so only the scissor test is lifted for it.
    m_Surfaces->Apply();
    // The cached state is 1 for on, 0 for off and anything else for unknown. From 1 the test is
    // switched off, the clear is made and the test comes back on; from unknown it is switched off
    // and recorded as 0.
    const bool scissor = m_ScissorEnabled == 1;
    // An unknown scissor state may be on: it ends up known to be off.
    if (m_ScissorEnabled != 0)
        m_GL.glDisable(GL_SCISSOR_TEST);
    m_States.Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0, true, !DropsDrawing());
    if (scissor)
        m_GL.glEnable(GL_SCISSOR_TEST);
    else
        m_ScissorEnabled = 0;
}

void GfxDeviceGLES30::UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height,
                                      int depth, TextureFormat format, int mipCount, uint32_t)
{
    // Has to come before the upload, which changes a texture that earlier work may still refer to.
    FinishBeforeTextureUpdate(texture);
    UploadTexture3DGLES30(*this, texture, data, dataSize, width, height, depth, format, mipCount);
}

void GfxDeviceGLES30::EndFrame()
{
    GfxDeviceGLES20::EndFrame();
    // Advances the frame that buffer uses are measured against. A buffer last used in frame 7 is
    // still held back when this moves the pool to 8, and becomes reusable when the next call moves
    // it to 9.
    DataBufferPoolGLES30::Get().EndFrame();
}

RenderSurfaceHandle GfxDeviceGLES30::CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                              TextureDimension dim, DepthBufferFormat format,
                                                              uint32_t createFlags)
{
    RenderSurfaceHandle surface =
        GfxDeviceGLES20::CreateRenderDepthSurface(texture, width, height, samples, dim, format, createFlags);
    // Depth textures read as plain values are not filterable in ES 3.0, and linear filtering would
    // make them incomplete. They are remembered so that SetTextureParams can restore nearest
    // sampling; shadow maps are left out.
    if (surface != nullptr && surface->textureID != 0 && !(createFlags & kSurfaceCreateShadowmap))
    {
        m_RawDepthTextures.insert(surface->textureID);
        UsePointSampling(surface->textureID, kTexDim2D);
    }
    return surface;
}

void GfxDeviceGLES30::SetTextureParams(TextureID texture, TextureDimension dim, TextureFilterMode filter,
                                       TextureWrapMode wrap, int anisoLevel, bool hasMipMap)
{
    // The base call applies the requested filter, so the override for raw depth textures has to
    // follow it.
    GfxDeviceGLES20::SetTextureParams(texture, dim, filter, wrap, anisoLevel, hasMipMap);
    if (m_RawDepthTextures.count(texture) != 0)
        UsePointSampling(texture, dim);
}

void GfxDeviceGLES30::UsePointSampling(TextureID texture, TextureDimension dim)
{
    const GLenum target = dim == kTexDimCUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    // glTexParameteri acts on the bound texture, hence the bind first. Going through SetTexture
    // keeps the device's binding records in step with GL. The slot is left at texture 0
    // afterwards, and its earlier binding is not restored.
    SetTexture(kShaderFragment, 0, 0, texture, dim, INFINITY);
    m_GL.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    m_GL.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    SetTexture(kShaderFragment, 0, 0, 0, dim, INFINITY);
}

void GfxDeviceGLES30::DeleteTexture(TextureID texture)
{
    // Without this, a later texture given the same ID would be forced to nearest sampling.
    m_RawDepthTextures.erase(texture);
    // Looked up before the base call, which deletes the texture.
    const bool hadName = TextureName(texture) != 0;
    GfxDeviceGLES20::DeleteTexture(texture);
    // Some emulators reuse a deleted name too early; taking one more name
    // right after keeps the freed one out of the next generation.
    if (hadName && GetGraphicsCaps().gles.deleteTextureWorkaround)
    {
        GLuint unused = 0;
        m_GL.glGenTextures(1, &unused);
    }
}

void GfxDeviceGLES30::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    if (source == nullptr || destination == nullptr)
    {
        WarningString("RenderTexture: Resolving NULL buffers.");
        return;
    }
    // Unlike a null surface, a non-color one only earns a warning, and the blit is still
    // attempted.
    if (!source->colorSurface || !destination->colorSurface)
        WarningString("RenderTexture: Resolving non-color surfaces.");
    GetSurfaces().BlitColor(source, destination);
}

bool GfxDeviceGLES30::CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32)
{
    // Checked first so that an unsuitable target reports failure and rgba32 is left unwritten.
    if (!GetSurfaces().IsActiveTargetReadableAsRGBA8())
    {
        ErrorString("Active FBO is not compatible with screenshots");
        return false;
    }
    return GfxDeviceGLES20::CaptureScreenshot(x, y, width, height, rgba32);
}

void GfxDeviceGLES30::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width,
                                            int height)
{
    GetSurfaces().GrabIntoRenderTextureByFormat(color, x, y, width, height);
}

void GfxDeviceGLES30::ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    // Only the depth surface is checked; color is passed on as it is.
    if (depth == nullptr || depth->colorSurface)
    {
        WarningString("RenderTexture: Resolving depth into a non-depth surface.");
        return;
    }
    GetSurfaces().BlitDepthFromActive(color, depth);
}

void GfxDeviceGLES30::ReloadResources()
{
    // The lost context took the pool's buffers with it: forget, never delete.
    DataBufferPoolGLES30::Get().ForgetAll();
    TransformFeedbackSkinningInfo::ForgetSharedObjects();
    m_ConstantBuffers.ForgetGLObjects();
    if (m_ImmediateQuadIndices != nullptr)
    {
        // This buffer is held by the device and so was not covered by ForgetAll. Its name is
        // dropped before the delete, so that the destructor makes no GL call with it.
        m_ImmediateQuadIndices->ForgetName();
        delete m_ImmediateQuadIndices;
        m_ImmediateQuadIndices = nullptr;
    }
    for (GLES3VBO* vbo : m_MeshBuffers)
        vbo->Recreate();
    if (m_DynamicBuffer != nullptr)
        m_DynamicBuffer->Recreate();
    GfxDeviceGLES20::ReloadResources();
}

GfxDevice* CreateGfxDeviceGLES30()
{
    GLESHost* host = GetMainGLESHost();
    // The context must be current before the functions are loaded and its version is read. Failing
    // here returns null without a message, while a failed load or a version below 3 is also
    // logged.
    if (host == nullptr || host->GetAPIVersion() < 3 || !MakeMainGLESContextCurrent())
        return nullptr;
    GLLoadResult loaded =
        LoadGLFunctions(gLoadedFunctionsGLES30, [host](const char* name) { return host->GetProcAddress(name); });
    if (!loaded.ok || gLoadedFunctionsGLES30.majorVersion < 3)
    {
        ErrorString(
            ("OpenGL ES 3.0 device: " + (loaded.ok ? std::string("not an ES 3.0 context") : loaded.error)).c_str());
        return nullptr;
    }
    return new GfxDeviceGLES30(gLoadedFunctionsGLES30);
}

void RegisterGfxDeviceGLES30()
{
    // Only the function pointer is stored; no context is touched until the creator is called.
    SetGfxDeviceCreator(kGfxRendererOpenGLES30, &CreateGfxDeviceGLES30);
}
