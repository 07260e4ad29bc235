/*
 * Declares a device and two buffer classes that work entirely in CPU memory. Callers get the
 * buffers from CreateVBO and GetDynamicVBO, and both report back to the device through
 * BeforeDrawCall and TraceCall. Tracing is one mechanism spread over several members: Named
 * registers an object under a readable name, TraceCall turns its arguments into text with the
 * FormatArg overloads, and pointers to objects are looked up with NameOf. The trace switch is off
 * by default and protected, so it takes a derived class to turn it on.
 */
#pragma once

// A device that draws nothing: it keeps the state a caller can read back
// (matrices, viewport, scissor, state objects, fog, statistics, surfaces and
// vertex buffers with CPU storage) and is always valid unless told it lost
// its context. Headless runs without GL use it; the recording device
// (RecordingGfxDevice.h) is this device with a call log.
//
// It stands in for the GL devices: threadable, kind 11 unless told otherwise,
// render textures sampled the way up they are rendered. It keeps no pixels
// (KeepsPixels), so camera render loops skip their draws on it unless a
// caller turns that back on.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ImmediateModeBuffer.h"
#include "Runtime/GfxDevice/RenderStateCache.h"
#include "Runtime/GfxDevice/RenderSurface.h"

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// DestroySubProgram frees the program set, as the ES devices do; the set is
// the shader runtime's type, so the runtime hands over how it is freed.
typedef void (*SubProgramDeleter)(ShaderPassPrograms* programs);
// Applies to devices that already exist as well as later ones. Set it before the first
// DestroySubProgram whose set should be freed, since sets passed earlier are not remembered.
// Passing null stops the freeing again.
void SetNullDeviceSubProgramDeleter(SubProgramDeleter deleter);

// Owns its render surfaces, back buffers and dynamic buffer, which go away with it. Combiners and
// buffers from CreateVBO are raw pointers that callers give back through the matching delete call
// while the device still exists.
class NullGfxDevice : public GfxThreadableDevice
{
public:
    explicit NullGfxDevice(GfxDeviceRenderer kind = kGfxRendererOpenGLES30);
    ~NullGfxDevice() override;

    // A lost device reports an invalid state; it recovers on the next
    // HandleInvalidState only when recoverable.
    void SetLost(bool lost, bool recoverable);
    // Counts PresentBackBuffer calls since construction; nothing in this class resets it.
    int GetPresentCount() const { return m_PresentCount; }

    void InvalidateState() override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil) override;
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetAuxFlag(bool flag) override;
    bool GetAuxFlag() const override { return m_AuxFlag; }
    void SetUserBackfaceMode(bool enable) override;
    void SetWireframe(bool wire) override;
    bool GetWireframe() const override { return m_Wireframe; }
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void GetWorldViewMatrix(Matrix4x4f& out) const override;
    // The matrix getters return references to the stored fields, so a reference that is kept sees
    // later changes: after a SetViewMatrix call, this one reads as identity. Copy the matrix to
    // save it across such a call.
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    // The same matrix as GetProjectionMatrix: the projection is used as it was set, with no
    // conversion for the device.
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_Projection; }
    void SetNormalizationBackface(int normalization, bool backface) override;
    void SetFixedFunctionLighting(bool on, bool separateSpecular, int colorMaterial) override;
    void SetMaterial(const ColorRGBAf& ambient, const ColorRGBAf& diffuse, const ColorRGBAf& specular,
                     const ColorRGBAf& emissive, float shininess) override;
    void SetColor(const ColorRGBAf& color) override;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    // Still returns the last rectangle after DisableScissor, so ask IsScissorEnabled whether it
    // applies.
    RectInt GetScissorRect() const override { return m_Scissor; }
    TextureCombiners* CreateTextureCombiners(int count, const Tintforge::TextureCombinerStage* stages,
                                             const ShaderPropertySheet* sheet) override;
    void DeleteTextureCombiners(TextureCombiners*& combiners) override;
    void SetTextureCombiners(TextureCombiners* combiners, const ShaderPropertySheet* sheet) override;
    void SetTexture(ShaderType stage, int unit, int samplerUnit, TextureID texture, TextureDimension dim,
                    float bias) override;
    void SetTextureParams(TextureID texture, TextureDimension dim, TextureFilterMode filter, TextureWrapMode wrap,
                          int anisoLevel, bool hasMipMap) override;
    void SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity,
                             const float* matrix) override;
    void SetTextureName(TextureID texture, const char* name) override;
    bool IsShaderActive(ShaderType stage) const override;
    void DestroySubProgram(ShaderPassPrograms* programs) override;
    void DisableLights(int startLight) override;
    void SetLight(int light, const GfxVertexLight& data) override;
    void SetAmbient(const ColorRGBAf& color) override;
    void EnableFog(const GfxFogParams& fog) override;
    void DisableFog() override;
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override;
    // There is no skinning on this device: creation returns null, and the calls below ignore their
    // arguments, so that null can be passed to them. A caller that gets null has to skin its
    // meshes some other way.
    GPUSkinningInfo* CreateGPUSkinningInfo() override { return nullptr; }
    void DeleteGPUSkinningInfo(GPUSkinningInfo*) override {}
    void SkinOnGPU(GPUSkinningInfo*, bool) override {}
    void UpdateSkinSourceData(GPUSkinningInfo*, const void*, const BoneInfluence*, bool) override {}
    void UpdateSkinBonePoses(GPUSkinningInfo*, int, const Matrix4x4f*) override {}
    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth,
                                                 TextureDimension dim, RenderTextureFormat format,
                                                 uint32_t createFlags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                 TextureDimension dim, DepthBufferFormat format,
                                                 uint32_t createFlags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    void SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                          int cubeFace) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override { return m_ActiveDepth; }
    void SetSurfaceOption(RenderSurfaceHandle surface, int option, int value) override;
    void UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int dataSize, int width,
                         int height, TextureFormat format, int mipCount, uint32_t uploadFlags, int skipMipLevels,
                         int usageMode, int colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x, int y,
                                int width, int height, TextureFormat format, int colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                           TextureFormat format, int mipCount, uint32_t uploadFlags, int colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth,
                         TextureFormat format, int mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(TextureID texture) override;
    bool ResetStatsAfterFrame() const override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentBackBuffer() override;
    // Only reads the flag, so polling it does not clear a loss.
    bool IsValidState() override { return !m_Lost; }
    bool HandleInvalidState() override;
    void FinishRendering() override;
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(GfxImmediatePrimitive primitive) override;
    void ImmediateEnd() override;
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override;
    // Does nothing here, but ImmediateEnd, NullVBO and NullDynamicVBO call it for each draw they
    // carry out, so a derived device can override it to act ahead of a draw. The flag is true only
    // for draws from ImmediateEnd. The buffers call it before their own trace line, so lines an
    // override adds come before the draw's.
    void BeforeDrawCall(bool immediateMode) override;
    // The four queries answer false for any unit, so texture coordinate generation does not make a
    // caller supply positions or normals.
    bool IsPositionRequiredForTexGen(int) const override { return false; }
    bool IsNormalRequiredForTexGen(int) const override { return false; }
    bool IsAnyPositionRequiredForTexGen() const override { return false; }
    bool IsAnyNormalRequiredForTexGen() const override { return false; }
    void ReloadResources() override;
    void SetTextureCombinersThreadable(TextureCombiners* combiners, const TextureBindingRecord* bindings,
                                       const Vector4f* colors) override;
    void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                              const GpuProgramParamTable* const params[kShaderTypeCount],
                              const uint8_t* const paramsBuffer[kShaderTypeCount]) override;
    GpuProgram* PatchFogIntoProgram(ShaderPassPrograms& programs, FogMode fogMode) override;

    // Calls of the outside onto the device, for the recording device. Only
    // operations that change something are traced, never the getters.
    bool IsTracing() const { return m_Tracing; }
    // Adds a line that is already formatted. The caller builds the string even with tracing off,
    // so test IsTracing first if that is costly.
    void Trace(const std::string& call)
    {
        if (m_Tracing)
            m_Trace.push_back(call);
    }
    // Builds one line in the form name(argument, argument). SetStencilState with the first stencil
    // state and reference 1 gives SetStencilState(stencil#1, 1). The overload for each argument is
    // chosen at compile time from this class, so a new argument type needs a FormatArg here and
    // not in a derived class.
    template <typename... Args>
    void TraceCall(const char* name, const Args&... args)
    {
        // Leaving here saves the formatting, but the arguments were already evaluated by the
        // caller.
        if (!m_Tracing)
            return;
        std::string call = name;
        call += '(';
        // The fold below runs from left to right, so the arguments keep their order and only the
        // first goes without a separator. With no arguments the line is just the name and empty
        // parentheses.
        bool first = true;
        ((call += (first ? "" : ", "), call += FormatArg(args), first = false), ...);
        call += ')';
        m_Trace.push_back(std::move(call));
    }
    // The name calls show for an object the device made ("blend#1", "vbo#2"),
    // "null" for none, "ptr" for others.
    std::string NameOf(const void* object) const;

protected:
    std::string FormatArg(int value) const { return std::to_string(value); }
    std::string FormatArg(unsigned value) const { return std::to_string(value); }
    std::string FormatArg(uint64_t value) const { return std::to_string(value); }
    // Without this overload a bool would promote to int and print as 1 or 0.
    std::string FormatArg(bool value) const { return value ? "true" : "false"; }
    std::string FormatArg(float value) const;
    // The quotes tell text from an object's name; a null string prints as null without quotes,
    // like a null object.
    std::string FormatArg(const char* text) const { return text != nullptr ? std::string("\"") + text + "\"" : "null"; }
    std::string FormatArg(const std::string& text) const { return "\"" + text + "\""; }
    std::string FormatArg(const ColorRGBAf& c) const;
    std::string FormatArg(const RectInt& r) const;
    std::string FormatArg(const Matrix4x4f& m) const;
    std::string FormatArg(const void* object) const { return NameOf(object); }
    // Takes pointers to specific types and prints their registered name. A const char* still goes
    // to the text overload, because a plain function wins over an equally good template.
    template <typename T>
    std::string FormatArg(T* object) const
    {
        return NameOf(static_cast<const void*>(object));
    }

    void NameObject(const void* object, const char* kind);
    // Returns the pointer with its type unchanged, so a method can name an object and return it in
    // one statement.
    template <typename T>
    T* Named(T* object, const char* kind)
    {
        NameObject(object, kind);
        return object;
    }
    // Has to run before the object is freed. A later object can get the same address, and
    // NameObject would leave the old name on it.
    void ForgetObject(const void* object) { m_ObjectNames.erase(object); }

    bool m_Tracing = false;
    // Grows by one line for each traced call. This class does not empty it, so a derived class has
    // to do so if tracing runs for long.
    std::vector<std::string> m_Trace;

private:
    struct Surface : public RenderSurfaceBase
    {
    };
    RenderSurfaceHandle AddSurface(TextureID texture, int width, int height, int samples, uint32_t createFlags,
                                   bool color);

    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
    RectInt m_Viewport;
    RectInt m_Scissor;
    bool m_ScissorEnabled = false;
    bool m_Wireframe = false;
    bool m_AuxFlag = false;
    bool m_UserBackface = false;
    bool m_Lost = false;
    bool m_Recoverable = false;
    int m_PresentCount = 0;
    RenderStateCache<GfxBlendState, DeviceBlendState> m_BlendStates;
    RenderStateCache<GfxDepthState, DeviceDepthState> m_DepthStates;
    RenderStateCache<GfxStencilState, DeviceStencilState> m_StencilStates;
    RenderStateCache<GfxRasterState, DeviceRasterState> m_RasterStates;
    ImmediateModeBuffer m_Immediate;
    // Null until the first GetDynamicVBO call.
    std::unique_ptr<DynamicVBO> m_DynamicVBO;
    // Holds the surfaces from the two create calls. Each sits in its own allocation, so it keeps
    // its address when the vector grows; the raw handles given to callers and the name table
    // depend on that.
    std::vector<std::unique_ptr<Surface>> m_Surfaces;
    // The active handles are borrowed, not owned. They fall back to the back buffer when no target
    // is given or when their surface is destroyed.
    RenderSurfaceHandle m_ActiveColor = nullptr;
    RenderSurfaceHandle m_ActiveDepth = nullptr;
    // Kept apart from m_Surfaces, the only list DestroyRenderSurface frees from, so passing it a
    // back buffer handle does not free the surface.
    std::unique_ptr<Surface> m_BackBufferColorSurface;
    std::unique_ptr<Surface> m_BackBufferDepthSurface;
    std::unordered_map<const void*, std::string> m_ObjectNames;
    // The last number given out for each kind. It only goes up, so after vbo#1 is deleted the next
    // buffer is vbo#2 and a name in the trace stands for one object.
    std::unordered_map<std::string, int> m_ObjectCounts;
};

// The null device's vertex buffer: keeps the vertex bytes on the CPU so a
// stream can be mapped; draws only trace themselves.
class NullVBO : public VBO
{
public:
    // Keeps a reference, so the device must outlive the buffer.
    explicit NullVBO(NullGfxDevice& device)
        : m_Device(device)
    {
    }

    void UpdateVertexData(const VertexDataView& data) override;
    void UpdateIndexData(const IndexBufferView& indices) override;
    void DrawVBO(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount,
                 GfxPrimitiveType topology, uint32_t firstVertex, uint32_t vertexCount) override;
    void DrawCustomIndexed(const VertexChannelBindings& channels, const uint16_t* indices, uint32_t indexCount,
                           GfxPrimitiveType topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                           uint32_t drawVertexCount) override;
    bool MapVertexStream(VertexStreamMapping& out, unsigned stream) override;
    void UnmapVertexStream(unsigned stream) override;
    bool IsVertexBufferLost() const override { return false; }
    int GetRuntimeMemorySize() const override { return 0; }

    // Makes MapVertexStream fail (a lost or busy buffer).
    void SetMapFails(bool fails) { m_MapFails = fails; }
    // Includes what was written through a mapped stream, since mapping hands out this same
    // storage.
    const std::vector<uint8_t>& GetVertexBytes() const { return m_VertexBytes; }
    // Set by the last DrawVBO or DrawCustomIndexed that went ahead. A DrawVBO turned down for its
    // index range leaves the indices of the draw before it.
    const std::vector<uint16_t>& GetLastDrawnIndices() const { return m_LastDrawnIndices; }

private:
    NullGfxDevice& m_Device;
    std::vector<uint8_t> m_VertexBytes;
    // Filled by UpdateIndexData and read by DrawVBO; DrawCustomIndexed neither uses nor changes
    // it.
    std::vector<uint16_t> m_Indices;
    std::vector<uint16_t> m_LastDrawnIndices;
    uint32_t m_VertexCount = 0;
    bool m_MapFails = false;
};

// The null device's dynamic buffer: chunks in CPU memory, kept after they
// are drawn so tests can read what was written.
class NullDynamicVBO : public DynamicVBO
{
public:
    explicit NullDynamicVBO(NullGfxDevice& device)
        : m_Device(device)
    {
    }

    // The calls go in the order GetChunk, ReleaseChunk, DrawChunk: the first sizes and zeroes the
    // storage, the second cuts it to the counts really written, and the third reports what is
    // left.
    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, DynamicVBORenderMode renderMode,
                  void** outVertices, void** outIndices) override;
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const VertexChannelBindings& channels) override;

    // Has the full requested size between GetChunk and ReleaseChunk and the trimmed size
    // afterwards. The next GetChunk overwrites it, so read it before then.
    const std::vector<uint8_t>& GetChunkVertexBytes() const { return m_Vertices; }
    const std::vector<uint16_t>& GetChunkIndices() const { return m_Indices; }

private:
    NullGfxDevice& m_Device;
    std::vector<uint8_t> m_Vertices;
    std::vector<uint16_t> m_Indices;
};
