#pragma once

// The one interface every part of the engine draws through. Render loops,
// cameras, renderers, meshes, textures and the GUI get the current device with
// GetGfxDevice (GfxDeviceSetup.h) and call its operations; nothing outside the
// device layer touches the graphics API. The order of the virtual operations
// is part of the contract: a forwarding client mirrors it one to one, which is
// why the reserved slots stay.
//
// The base class holds the state every device shares (built-in shader values,
// fog, statistics, the VBO list, back-buffer surfaces, ...) and the default
// behaviour of the operations that have one; "= 0" marks those each device
// implements. All operations run on the thread that owns the device.

#include "Runtime/Core/Geometry/DynamicVBO.h"
#include "Runtime/Core/Geometry/VertexChannels.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/TransformType.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/TextureFormat.h"

#include <string>
#include <vector>

class GpuProgram;
class GpuProgramParamTable;
class GPUSkinningInfo;
class ImageReference;
class RenderTexture;
class ShaderPassPrograms;
class ShaderPropertySheet;
struct BoneInfluence;
struct CreateGpuProgramOutput;
struct DynamicBatchPlanSlot;
struct DynamicBatchMeshDraw;
struct DynamicBatchRunProof;
struct SkinMeshInfo;
struct VertexChannelBindings;
namespace Tintforge
{
struct TextureCombinerStage;
}

// An integer rectangle: x, y, width, height.
struct RectInt
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const RectInt& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

// A device's texture-combiner object; each device derives its own.
class TextureCombiners
{
public:
    virtual ~TextureCombiners() {}
};

// One vertex of a sprite mesh (position, texture coordinate).
struct SpriteVertex
{
    float position[3];
    float uv[2];
};
static_assert(sizeof(SpriteVertex) == 20, "sprite vertices are 20 bytes");

// Arguments of the extension operations, carried as given.
struct GfxExtObjectUpdate
{
    void* object;
    int32_t values[3];
};
struct GfxExtSlot
{
    void* object;
    int32_t slot;
};
struct GfxExtRange
{
    void* object;
    uint64_t offset;
    int32_t slot;
};
struct GfxExtResourceBindings
{
    int objectCount = 0;
    const GfxExtSlot* objects = nullptr;
    int valueCount = 0;
    const int32_t* values = nullptr;
    int targetCount = 0;
    const GfxExtSlot* targets = nullptr;
    int rangeCount = 0;
    const GfxExtRange* ranges = nullptr;
};

class GfxDevice
{
public:
    enum
    {
        kActiveRenderTextureCount = 5,
        kMaxImmediateTexCoordUnit = 7,
    };

    GfxDevice();
    virtual ~GfxDevice();

    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    // Forget every cached state so that the next set of each reaches the API.
    virtual void InvalidateState() = 0;
    virtual void BeforePluginRender();
    virtual void AfterPluginRender();
    virtual void SetDeviceOption(int option);
    virtual void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil) = 0;
    // When the value changes: _ProjectionParams.x becomes -1 (inverted) or +1
    // and elements 5 and 13 of the built-in projection matrix are negated.
    virtual void SetInvertProjectionMatrix(bool enable);

    virtual const DeviceBlendState* CreateBlendState(const GfxBlendState& state) = 0;
    virtual const DeviceDepthState* CreateDepthState(const GfxDepthState& state) = 0;
    virtual const DeviceStencilState* CreateStencilState(const GfxStencilState& state) = 0;
    virtual const DeviceRasterState* CreateRasterState(const GfxRasterState& state) = 0;

    virtual void RecordSetBlendState(const DeviceBlendState* state, const GfxFloatSource& alphaRef,
                                     const ShaderPropertySheet* sheet);
    // A null state changes nothing.
    virtual void SetBlendState(const DeviceBlendState* state, float alphaRef) = 0;
    // A null state only forgets the current one.
    virtual void SetRasterState(const DeviceRasterState* state) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetStencilState(const DeviceStencilState* state, int stencilRef) = 0;
    virtual void SetAuxFlag(bool flag) = 0;
    virtual bool GetAuxFlag() const = 0;
    // Inverts the front-face winding on request of the caller.
    virtual void SetUserBackfaceMode(bool enable) = 0;
    virtual void SetWireframe(bool wire) = 0;
    virtual bool GetWireframe() const = 0;

    // SetWorldMatrix, then normalization mode (type & 3) and backface ((type >> 2) & 1).
    virtual void SetWorldMatrixAndType(const Matrix4x4f& matrix, TransformType type);
    virtual void SetWorldMatrix(const Matrix4x4f& matrix) = 0;
    // Also resets the world matrix to identity.
    virtual void SetViewMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetProjectionMatrix(const Matrix4x4f& matrix) = 0;
    virtual void GetWorldViewMatrix(Matrix4x4f& out) const = 0;
    virtual const Matrix4x4f& GetWorldMatrix() const = 0;
    virtual const Matrix4x4f& GetViewMatrix() const = 0;
    virtual const Matrix4x4f& GetProjectionMatrix() const = 0;
    virtual const Matrix4x4f& GetDeviceProjectionMatrix() const = 0;
    // orvex_Scale = (0, 0, 0, scale): the inverse of an object's uniform scale.
    virtual void SetInstanceScale(float scale);
    // Normalization mode 0 none, 1 uniform scale, 2 any other scale.
    virtual void SetNormalizationBackface(int normalization, bool backface) = 0;
    virtual void SetFixedFunctionLighting(bool on, bool separateSpecular, int colorMaterial) = 0;
    virtual void RecordSetMaterial(const GfxVectorSource& ambient, const GfxVectorSource& diffuse,
                                   const GfxVectorSource& specular, const GfxVectorSource& emissive,
                                   const GfxFloatSource& shininess, const ShaderPropertySheet* sheet);
    virtual void SetMaterial(const ColorRGBAf& ambient, const ColorRGBAf& diffuse, const ColorRGBAf& specular,
                             const ColorRGBAf& emissive, float shininess) = 0;
    virtual void RecordSetColor(const GfxVectorSource& color, const ShaderPropertySheet* sheet);
    virtual void SetColor(const ColorRGBAf& color) = 0;
    virtual void SetViewport(const RectInt& rect) = 0;
    virtual RectInt GetViewport() const = 0;
    // Also enables the scissor test.
    virtual void SetScissorRect(const RectInt& rect) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual RectInt GetScissorRect() const = 0;

    // Null when the device cannot run that many stages.
    virtual TextureCombiners* CreateTextureCombiners(int count, const Tintforge::TextureCombinerStage* stages,
                                                     const ShaderPropertySheet* sheet) = 0;
    virtual void DeleteTextureCombiners(TextureCombiners*& combiners) = 0;
    virtual void SetTextureCombiners(TextureCombiners* combiners, const ShaderPropertySheet* sheet) = 0;
    virtual void SetTexture(ShaderType stage, int unit, int samplerUnit, TextureID texture, TextureDimension dim,
                            float bias) = 0;
    virtual void SetTextureParams(TextureID texture, TextureDimension dim, TextureFilterMode filter,
                                  TextureWrapMode wrap, int anisoLevel, bool hasMipMap) = 0;
    virtual void SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity,
                                     const float* matrix) = 0;
    virtual void SetTextureName(TextureID texture, const char* name) = 0;
    // Copies the block's records and values into the device.
    virtual void SetShaderProperties(const GfxPropertyBlockView& properties);
    virtual GpuProgram* CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output);
    virtual void SetShadersMainThread(GpuProgram* const programs[kShaderTypeCount],
                                      const ShaderPropertySheet* sheet) = 0;
    virtual bool IsShaderActive(ShaderType stage) const = 0;
    virtual void DestroySubProgram(ShaderPassPrograms* programs) = 0;
    virtual void DestroyGpuProgram(GpuProgram* program);
    virtual void CreateConstantBuffer(ShaderPropertyID name, int size);
    // No device here binds uniform buffers by slot; the threaded stream carries the call.
    virtual void SetUniformBufferBinding(int, int) {}

    virtual void DisableLights(int startLight) = 0;
    virtual void SetLight(int light, const GfxVertexLight& data) = 0;
    virtual void SetAmbient(const ColorRGBAf& color) = 0;
    virtual void RecordEnableFog(FogMode mode, const GfxFloatSource& start, const GfxFloatSource& end,
                                 const GfxFloatSource& density, const GfxVectorSource& color,
                                 const ShaderPropertySheet* sheet);
    virtual void EnableFog(const GfxFogParams& fog) = 0;
    virtual void DisableFog() = 0;

    // The device keeps created VBOs in its list until DeleteVBO.
    virtual VBO* CreateVBO() = 0;
    virtual void DeleteVBO(VBO* vbo) = 0;
    // One per device, made on first use.
    virtual DynamicVBO& GetDynamicVBO() = 0;

    // CPU skinning on the job scheduler: jobs submitted between the two run
    // concurrently; EndSkinning waits for them.
    virtual void BeginSkinning(int maxSkinCount);
    virtual bool SkinMesh(const SkinMeshInfo& skin, VBO* vbo);
    virtual void EndSkinning();
    virtual void BeginStaticBatching(const VertexChannelBindings& channels, GfxPrimitiveType topology);
    virtual void StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const IndexBufferView& indices,
                                 uint32_t firstIndexByte, uint32_t indexCount);
    virtual void EndStaticBatching(VBO& vbo, const Matrix4x4f& matrix, TransformType transformType);
    virtual void BeginDynamicBatching(const VertexChannelBindings& channels, uint32_t channelMask, uint32_t maxVertices,
                                      uint32_t maxIndices, GfxPrimitiveType topology);
    // planSlot (may be null): a plan the caller keeps for this view (DrawBatching.h).
    virtual void DynamicBatchMesh(const Matrix4x4f& matrix, const VertexDataView& vertices, uint32_t firstVertex,
                                  uint32_t vertexCount, const IndexBufferView& indices, uint32_t firstIndexByte,
                                  uint32_t indexCount, DynamicBatchPlanSlot* planSlot);
    // The same as DynamicBatchMesh for each draw in turn. proof (may be
    // null): kept by a caller that passes the same draws again (DrawBatching.h).
    virtual void DynamicBatchMeshes(const DynamicBatchMeshDraw* draws, size_t count,
                                    DynamicBatchRunProof* proof = nullptr);
    virtual void EndDynamicBatching(TransformType transformType);
    virtual void DynamicBatchSprite(const Matrix4x4f* matrix, const SpriteVertex* vertices, uint32_t vertexCount,
                                    const uint16_t* indices, uint32_t indexCount, ColorRGBA32 color);
    // One batch of calls draws.
    virtual void AddBatchingStats(int batchedTris, int batchedVerts, int batchedCalls);

    virtual GPUSkinningInfo* CreateGPUSkinningInfo() = 0;
    virtual void DeleteGPUSkinningInfo(GPUSkinningInfo* info) = 0;
    virtual void SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame) = 0;
    virtual void UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertexData, const BoneInfluence* influences,
                                      bool dirty) = 0;
    virtual void UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const Matrix4x4f* poses) = 0;

    virtual RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int samples,
                                                         int depth, TextureDimension dim, RenderTextureFormat format,
                                                         uint32_t createFlags) = 0;
    virtual RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                         TextureDimension dim, DepthBufferFormat format,
                                                         uint32_t createFlags) = 0;
    // Nulls the handle.
    virtual void DestroyRenderSurface(RenderSurfaceHandle& surface) = 0;
    virtual void SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                                  int cubeFace) = 0;
    // Forwards to SetRenderTargets.
    virtual void SetRenderTarget(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                                 int cubeFace);
    virtual void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) = 0;
    virtual void DiscardContents(RenderSurfaceHandle& surface) = 0;
    virtual void ResetActiveSurfaceFlags() {}
    virtual void ResetSurfaceFlag(RenderSurfaceHandle) {}
    virtual void ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle) {}
    virtual RenderSurfaceHandle GetActiveRenderColorSurface(int index) const = 0;
    virtual RenderSurfaceHandle GetActiveRenderDepthSurface() const = 0;
    virtual RenderSurfaceHandle GetBackBufferColorSurface() const { return m_BackBufferColor; }
    virtual RenderSurfaceHandle GetBackBufferDepthSurface() const { return m_BackBufferDepth; }
    virtual void SetBackBufferColorSurface(RenderSurfaceHandle surface) { m_BackBufferColor = surface; }
    virtual void SetBackBufferDepthSurface(RenderSurfaceHandle surface) { m_BackBufferDepth = surface; }
    // Both sides at most the capability record's largest render texture.
    virtual bool SupportsRenderTextureSize(int width, int height) const;
    virtual void SetSurfaceOption(RenderSurfaceHandle surface, int option, int value) = 0;

    // Any thread: an atomic increment, first value 1.
    virtual TextureID CreateTextureID();
    virtual void FreeTextureID(TextureID) {}
    virtual intptr_t PrepareNativeTexture(intptr_t nativeTexture) { return nativeTexture; }
    // Inserts or replaces the native name of the texture id.
    virtual void RegisterNativeTexture(TextureID texture, intptr_t nativeTexture);
    virtual void UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int dataSize, int width,
                                 int height, TextureFormat format, int mipCount, uint32_t uploadFlags,
                                 int skipMipLevels, int usageMode, int colorSpace) = 0;
    virtual void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x,
                                        int y, int width, int height, TextureFormat format, int colorSpace) = 0;
    virtual void UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                                   TextureFormat format, int mipCount, uint32_t uploadFlags, int colorSpace) = 0;
    virtual void UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth,
                                 TextureFormat format, int mipCount, uint32_t uploadFlags) = 0;
    virtual void DeleteTexture(TextureID texture) = 0;
    // No device of ours answers anything but (1, 1).
    virtual void QueryTexturePair(const void* data, int a, int b, int c, int d, int e, int& outA, int& outB);
    void Reserved110(const void* data, int a, int b, int c, int d, int e, int& outA, int& outB)
    {
        QueryTexturePair(data, a, b, c, d, e, outA, outB);
    }
    virtual void UploadTextureBlock(uint64_t, int, int, int, const uint8_t*, int, int) {}

    // True: the player resets the frame statistics after the frame.
    virtual bool ResetStatsAfterFrame() const = 0;
    // While on, draws and clears into the back buffer are not issued: a
    // frame nobody looks at needs no pixels. Render textures, uploads and
    // state go on as usual, so everything but the rasterising stays the same.
    virtual void SetBackBufferDrawingDiscarded(bool discarded) { m_BackBufferDrawingDiscarded = discarded; }
    bool IsBackBufferDrawingDiscarded() const { return m_BackBufferDrawingDiscarded; }
    // False: nothing can ever read what the device draws (no pixels, no
    // call log), so the render loops need not hand it draws at all. Not an
    // operation of the interface: a forwarding client copies its device's.
    bool KeepsPixels() const { return m_KeepsPixels; }
    void SetKeepsPixels(bool keeps) { m_KeepsPixels = keeps; }
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void PresentBackBuffer() = 0;
    virtual void PresentFrame();
    virtual bool IsValidState() = 0;
    // True: rendering may continue.
    virtual bool HandleInvalidState() { return true; }
    // Waits until the device has done everything asked before it.
    virtual void SyncDeviceCall(uint64_t) {}
    virtual void FinishRendering() = 0;
    virtual uint32_t InsertCPUFence() { return 0; }
    virtual uint32_t GetNextCPUFence() { return 0; }
    virtual void WaitOnCPUFence(uint32_t) {}
    virtual void AcquireContextOnThisThread() {}
    virtual void ReleaseContextFromThisThread() {}

    // A box (kind 0) or sphere (kind 1) centred at (x, y, z) of half-extent /
    // radius size, in immediate mode.
    virtual void ImmediateShape(int kind, float x, float y, float z, float size);
    virtual void ImmediateVertex(float x, float y, float z) = 0;
    virtual void ImmediateNormal(float x, float y, float z) = 0;
    virtual void ImmediateColor(float r, float g, float b, float a) = 0;
    virtual void ImmediateTexCoordAll(float x, float y, float z) = 0;
    virtual void ImmediateTexCoord(int unit, float x, float y, float z) = 0;
    virtual void ImmediateBegin(GfxImmediatePrimitive primitive) = 0;
    virtual void ImmediateEnd() = 0;

    // buffer: width x height RGBA32 pixels.
    virtual bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32) = 0;
    virtual bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY) = 0;
    virtual void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                                       int height) = 0;
    // Applies pending matrices, program and built-in values before a draw.
    virtual void BeforeDrawCall(bool immediateMode) = 0;
    virtual void Reserved138() {}
    virtual bool IsPositionRequiredForTexGen(int unit) const = 0;
    virtual bool IsNormalRequiredForTexGen(int unit) const = 0;
    virtual bool IsAnyPositionRequiredForTexGen() const = 0;
    virtual bool IsAnyNormalRequiredForTexGen() const = 0;
    virtual void Reserved143() {}

    virtual void ResetFrameStats();
    virtual void BeginFrameStats();
    virtual void EndFrameStats();
    // Copies the running statistics into the saved copy and returns it.
    virtual const GfxDeviceStats& GetFrameStats();
    // Copies the saved copy back into the running statistics.
    virtual const GfxDeviceStats& RestoreFrameStats();
    virtual void SynchronizeStats() {}
    virtual int GetCurrentTargetWidth() const { return 0; }
    virtual int GetCurrentTargetHeight() const { return 0; }
    virtual void ExtSetValue(int) {}
    // A device object standing for a native texture that no texture id names;
    // 0 where the device keeps none.
    virtual intptr_t TranslateNativeTexture(intptr_t) { return 0; }
    // Recreates every GPU resource after a context loss.
    virtual void ReloadResources() = 0;
    virtual RenderTextureFormat GetDefaultRTFormat() const { return kRTFormatARGB32; }
    virtual RenderTextureFormat GetDefaultHDRRTFormat() const { return kRTFormatARGBHalf; }
    virtual void* GetNativeGfxDevice() { return nullptr; }
    virtual intptr_t GetNativeTexturePointer(TextureID) { return 0; }
    // The native name registered for the id, 0 when none.
    virtual uint32_t GetNativeTextureName(TextureID texture);
    virtual void IssuePluginEvent(int eventID);
    virtual int CreateResourceID();
    virtual void FreeResourceID(int) {}
    // Extension operations: no device of ours has work for them; the threaded
    // client carries them to its worker. Objects the client made are its own
    // records; the worker hands the device the real ones.
    virtual void ExtWriteObjectData(void*, const void*, uint64_t) {}
    virtual void ExtReadObjectData(void*, void*, uint64_t) {}
    virtual void ExtCopyObjectValue(void*, void*, int) {}
    virtual void* ExtCreateCodeObject(const void*, uint64_t) { return nullptr; }
    virtual void ExtDestroyCodeObject(void*) {}
    virtual void ExtSetTextureTarget(int, TextureID) {}
    virtual void ExtSetObjectTarget(int, void*) {}
    virtual void ExtClearTargets() {}
    // results[i] receives the object of sizes[i] bytes (null when none).
    virtual void ExtCreateObjects(int count, const int* sizes, void** results);
    virtual void ExtDestroyObjects(int, void* const*) {}
    virtual void ExtSetObjectTriple(void*, void*, void*, int) {}
    virtual void ExtReleaseObject(void*) {}
    virtual void ExtUpdateObjects(int, int, const GfxExtObjectUpdate*, const void*, uint64_t) {}
    virtual void ExtBindResources(const GfxExtResourceBindings&) {}
    virtual void ExtRunCodeObject(void*, int, int, int) {}
    virtual void ExtDraw(int, int, int) {}
    virtual void ExtDrawIndirect(int, void*, int) {}
    virtual void SetActiveOutput(int) {}
    virtual int ExtQueryValue() { return 0; }
    virtual int ExtSetValueAndNotify(int) { return 0; }

    // Base state.
    GfxDeviceRenderer GetRenderer() const { return m_Renderer; }
    bool IsInsideFrame() const { return m_InsideFrame; }
    void SetInsideFrame(bool inside) { m_InsideFrame = inside; }
    bool IsRecording() const { return m_IsRecording; }
    bool IsThreadable() const { return m_IsThreadable; }
    bool GetInvertProjectionMatrix() const { return m_InvertProjectionMatrix; }
    // Render textures are sampled the way up they are rendered.
    bool UsesOpenGLTextureCoords() const { return m_UsesOpenGLTextureCoords; }
    bool UsesHalfTexelOffset() const { return m_UsesHalfTexelOffset; }
    int GetDeviceOption() const { return m_DeviceOption; }
    DepthBufferFormat GetBackBufferDepthFormat() const { return m_BackBufferDepthFormat; }
    void SetBackBufferDepthFormat(DepthBufferFormat format) { m_BackBufferDepthFormat = format; }

    BuiltinShaderParamValues& GetBuiltinParamValues() { return m_BuiltinParamValues; }
    const BuiltinShaderParamValues& GetBuiltinParamValues() const { return m_BuiltinParamValues; }
    const GfxFogParams& GetFogParams() const { return m_FogParams; }
    // The running statistics that draws add to.
    GfxDeviceStats& GetRunningStats() { return m_Stats; }
    const std::vector<GfxPropertyRecord>& GetShaderPropertyRecords() const { return m_CustomPropertyRecords; }
    const std::vector<float>& GetShaderPropertyValues() const { return m_CustomPropertyValues; }

    RenderTexture* GetActiveRenderTexture(int index) const { return m_ActiveRenderTextures[index]; }
    void SetActiveRenderTexture(int index, RenderTexture* texture) { m_ActiveRenderTextures[index] = texture; }
    const BuiltinShaderParamIndices& GetBuiltinParamIndices(ShaderType stage) const
    {
        return *m_BuiltinParamIndices[stage];
    }
    void SetBuiltinParamIndices(ShaderType stage, const BuiltinShaderParamIndices* indices)
    {
        m_BuiltinParamIndices[stage] = indices != nullptr ? indices : &m_NullParamIndices;
    }

    // The VBO list: every vertex buffer the device created.
    void RegisterVBO(VBO& vbo);
    void UnregisterVBO(VBO& vbo);
    int GetVBOCount() const;
    // MarkBuffersLost on every listed VBO (before resources are recreated).
    void UnloadAllVBOData();

protected:
    // Clears the statistics, the frame, recording and threadable flags, the
    // inverted projection, the back-buffer depth, the active render textures
    // and points every stage at the device's empty index table. A concrete
    // device runs it again after building its own state, then InvalidateState.
    void ResetDeviceState();

    BuiltinShaderParamValues m_BuiltinParamValues;
    GfxFogParams m_FogParams;
    GfxDeviceStats m_Stats;
    GfxDeviceStats m_SavedStats;
    bool m_InsideFrame = false;
    bool m_BackBufferDrawingDiscarded = false;
    bool m_KeepsPixels = true;
    // Set only by a recording client while it records a display list.
    bool m_IsRecording = false;
    // Program binding must go through SetShadersThreadable.
    bool m_IsThreadable = false;
    RenderTexture* m_ActiveRenderTextures[kActiveRenderTextureCount];
    const BuiltinShaderParamIndices* m_BuiltinParamIndices[kShaderTypeCount];
    BuiltinShaderParamIndices m_NullParamIndices;
    std::vector<GfxPropertyRecord> m_CustomPropertyRecords;
    std::vector<float> m_CustomPropertyValues;
    bool m_InvertProjectionMatrix = false;
    GfxDeviceRenderer m_Renderer = kGfxRendererNull;
    bool m_UsesOpenGLTextureCoords = false;
    bool m_UsesHalfTexelOffset = false;
    int m_DeviceOption = 0;
    DepthBufferFormat m_BackBufferDepthFormat = kDepthFormatNone;
    RenderSurfaceHandle m_BackBufferColor = nullptr;
    RenderSurfaceHandle m_BackBufferDepth = nullptr;

private:
    // Sentinel of the VBO list.
    GfxListNode m_VBOList;
};

// Devices that may run on a render thread (the GLES and Metal devices).
class GfxThreadableDevice : public GfxDevice
{
public:
    virtual void SetIsThreaded(bool) {}
    virtual bool IsCombineModeSupported(unsigned int) { return true; }
    // Binds each stage's prepared texture and colour.
    virtual void SetTextureCombinersThreadable(TextureCombiners* combiners, const TextureBindingRecord* bindings,
                                               const Vector4f* colors) = 0;
    virtual void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                                      const GpuProgramParamTable* const params[kShaderTypeCount],
                                      const uint8_t* const paramsBuffer[kShaderTypeCount]) = 0;
    // The fog variant of the set's program for the mode.
    virtual GpuProgram* PatchFogIntoProgram(ShaderPassPrograms& programs, FogMode fogMode) = 0;
    virtual int SetNativeTextureObject(TextureID, void*) { return 0; }

    // Threadable devices bind programs through SetShadersThreadable only.
    void SetShadersMainThread(GpuProgram* const programs[kShaderTypeCount], const ShaderPropertySheet* sheet) override;
};

// For back ends whose clip depth runs 0..1: with GL conventions nothing
// changes; otherwise optionally flipped vertically, then depth = 0.5 z + 0.5 w.
void CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool usesGLConventions, bool flipVertically);
