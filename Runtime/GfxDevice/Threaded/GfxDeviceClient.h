#pragma once

// The graphics device rendering code talks to when rendering is split between
// the calling thread and a worker. While it serialises, every call becomes a
// command in the worker queue; everything a caller reads back at once
// (matrices, viewport, scissor, state objects, targets, stage flags, fences)
// the client keeps itself, so callers wait for the worker only in the few
// blocking operations. When it does not serialise (not threaded, or while the
// calling thread borrows the device context) it forwards each call to the real
// device on the calling thread. In both modes it can record display lists.
//
// Only tests create it: device creation at run time passes the create-directly
// flag, which returns the real device.

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParams.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/Threaded/ClientDeviceStates.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/Threaded/ThreadedSync.h"
#include "Runtime/Shaders/Runtime/ShaderValueRecorder.h"

class ThreadedDisplayList;
struct GraphicsCaps;
class ThreadedDynamicVBO;

enum GfxDeviceCreationFlags : uint32_t
{
    kGfxCreateThreaded = 1,
    kGfxCreateForwarded = 2,
    kGfxCreateDirectly = 4,
    kGfxCreateWithoutRealDevice = 8,
    kGfxCreateWorkerWithoutThread = 16,
};

// The device for the renderer kind: with kGfxCreateDirectly the real device
// itself, else a client in front of a worker that creates and owns it. Null
// when no real device could be made. bufferSize 0 asks for the default ring.
GfxDevice* CreateGfxDevice(GfxDeviceRenderer kind, uint32_t flags, uint32_t bufferSize = 0, void* memory = nullptr);

// The client's render surface record; the worker fills real.
struct ClientRenderSurface : RenderSurfaceBase
{
    enum ContentState : int32_t
    {
        kContentNone = 0,
        kContentCleared = 1,
        kContentDrawn = 2,
        kContentLeft = 3,
    };
    RenderSurfaceHandle real = nullptr;
    int32_t depthFormat = 0;
    int32_t contentState = kContentNone;
};

// One stream the client writes into: the worker queue or the recording.
struct ClientStreamContext
{
    ThreadedStreamBuffer stream;
    // Set by commands a recording cannot replay; such a recording is dropped.
    bool unkeepable = false;
    bool shadersSet = false;
    bool stageActive[kShaderTypeCount] = {};
    // -1 fog untouched, -2 fog disabled, else the offset of the last fog parameters.
    int32_t fogMarker = -1;
    // Where values that come from global properties sit in the recording.
    GpuProgramPatchRecorder patches;
    // Lists called inside a recording, one reference each, handed to the new list.
    std::vector<const ThreadedDisplayList*> calledLists;
    // Units whose tex-gen the recording set, and their bits when it ended.
    uint32_t texGenTouched = 0;
    uint32_t texGenMaskA = 0;
    uint32_t texGenMaskB = 0;
    // Records this recording destroyed that no worker will free (no worker).
    std::vector<std::pair<void*, void (*)(void*)>> sentRecords;

    void Reset()
    {
        calledLists.clear();
        patches = GpuProgramPatchRecorder();
        unkeepable = false;
        shadersSet = false;
        for (bool& active : stageActive)
            active = false;
        fogMarker = -1;
        texGenTouched = texGenMaskA = texGenMaskB = 0;
        sentRecords.clear();
        stream.ResetGrowable();
    }
};

// A client-side texture-combiners record; the worker fills real.
struct ClientTextureCombiners : TextureCombiners
{
    TextureCombiners* real = nullptr;
    // The real combiners keep pointing at these.
    std::vector<Tintforge::TextureCombinerStage> stages;
    int count = 0;
};

// The client's wrapper of a GPU skinning job made on the real device at
// once; the layout questions go to the real job, the destination buffer is
// the client's, and the work is done by the device operations.
class ClientGPUSkinningInfo : public GPUSkinningInfo
{
public:
    explicit ClientGPUSkinningInfo(GPUSkinningInfo* real)
        : m_Real(real)
    {
    }
    GPUSkinningInfo* GetReal() const { return m_Real; }

    int GetVertexCount() const override { return m_Real->GetVertexCount(); }
    uint32_t GetChannelMap() const override { return m_Real->GetChannelMap(); }
    int GetStride() const override { return m_Real->GetStride(); }
    int GetBonesPerVertex() const override { return m_Real->GetBonesPerVertex(); }
    void SetVertexCount(int count) override { m_Real->SetVertexCount(count); }
    void SetChannelMap(uint32_t channels) override { m_Real->SetChannelMap(channels); }
    void SetStride(int stride) override { m_Real->SetStride(stride); }
    void SetBonesPerVertex(int bones) override { m_Real->SetBonesPerVertex(bones); }
    void UpdateSourceData(const void*, const BoneInfluence*, bool) override {}
    void UpdateSourceBones(int, const Matrix4x4f*) override {}
    void SkinMesh(bool) override {}

private:
    GPUSkinningInfo* m_Real;
};

// Threadable, so that the shader runtime binds programs and combiners
// through the forms whose prepared values can travel in the stream.
class GfxDeviceClient : public GfxThreadableDevice, public ShaderValueRecorder
{
public:
    // In front of a real device the caller keeps (tests). A threaded client
    // starts its worker thread at once and hands the device context to it;
    // without a worker thread it serialises just the same and runs the queue
    // on its own thread whenever it waits for the worker and at each present.
    GfxDeviceClient(bool threaded, GfxThreadableDevice& real,
                    uint32_t ringSize = ThreadedStreamBuffer::kDefaultRingSize, bool workerThread = true,
                    void* queueBlock = nullptr);
    // Without a real device or a worker: the queue is a ring over the
    // caller's block, read by whoever holds the block's other end, possibly
    // outside this process. It always serialises; where it would wait for the
    // worker it waits until the reader has released everything written.
    GfxDeviceClient(void* queueBlock, uint32_t blockSize);
    ~GfxDeviceClient() override;

    enum
    {
        // The largest reply the capability query takes at a time.
        kReplyChunk = 0x4000,
        // The reply area: a length word and room for a chunk.
        kReplyAreaSize = (kReplyChunk + 7) & ~3,
        // A client without a real device needs a data area that holds the
        // reply area twice (no item may pass half the ring), after the two
        // cursor records.
        kMinQueueBlockSize = CommandStreamBuffer::kExternalHeaderSize + 2 * kReplyAreaSize,
        // At most this much of the reply lands in the capabilities record.
        kCapsReplyMaxSize = 288,
    };
    // Where a capability reply lands: the record's plain values, which start
    // after its strings (a reply must never overwrite a string's insides);
    // size is what fits from there, at most kCapsReplyMaxSize.
    static uint8_t* GetCapsReplyArea(GraphicsCaps& caps, size_t& size);
    // Asks the queue's reader for the capabilities (command 10155) and copies
    // the reply into the shared capabilities record.
    void QueryCapabilities();
    const std::vector<uint8_t>& GetCapabilityReply() const { return m_CapsReply; }

    bool IsThreaded() const { return m_Threaded; }
    bool HasWorkerThread() const { return m_Threaded && !m_InlineWorker; }
    bool IsSerializing() const { return m_Serialize; }
    GfxThreadableDevice* GetRealDevice() const { return m_Real; }
    GfxDeviceWorker& GetWorker() { return *m_Worker; }
    bool HasWorker() const { return m_Worker != nullptr; }
    ThreadedStreamBuffer& GetCurrentStream() { return m_Current->stream; }
    // The worker queue, whatever is being recorded.
    ThreadedStreamBuffer& GetQueue() { return m_Contexts[0].stream; }
    ClientStreamContext& GetCurrentContext() { return *m_Current; }

    void InvalidateState() override;
    void BeforePluginRender() override {}
    void AfterPluginRender() override {}
    void SetDeviceOption(int option) override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool enable) override;
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    // Recorded with patch points where the values come from global properties.
    void RecordSetBlendState(const DeviceBlendState* state, const GfxFloatSource& alphaRef,
                             const ShaderPropertySheet* sheet) override;
    void RecordSetMaterial(const GfxVectorSource& ambient, const GfxVectorSource& diffuse,
                           const GfxVectorSource& specular, const GfxVectorSource& emissive,
                           const GfxFloatSource& shininess, const ShaderPropertySheet* sheet) override;
    void RecordSetColor(const GfxVectorSource& color, const ShaderPropertySheet* sheet) override;
    void RecordEnableFog(FogMode mode, const GfxFloatSource& start, const GfxFloatSource& end,
                         const GfxFloatSource& density, const GfxVectorSource& color,
                         const ShaderPropertySheet* sheet) override;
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
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_DeviceProjection; }
    void SetInstanceScale(float scale) override;
    void SetNormalizationBackface(int normalization, bool backface) override;
    void SetFixedFunctionLighting(bool on, bool separateSpecular, int colorMaterial) override;
    void SetMaterial(const ColorRGBAf& ambient, const ColorRGBAf& diffuse, const ColorRGBAf& specular,
                     const ColorRGBAf& emissive, float shininess) override;
    void SetColor(const ColorRGBAf& color) override;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorState == 1; }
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
    void SetShaderProperties(const GfxPropertyBlockView& properties) override;
    GpuProgram* CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output) override;
    void SetShadersMainThread(GpuProgram* const programs[kShaderTypeCount], const ShaderPropertySheet* sheet) override;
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
    void BeginSkinning(int maxSkinCount) override;
    // Threaded, a skin without an output of its own is deformed on the worker
    // straight into the real buffer; else on this thread's job groups.
    bool SkinMesh(const SkinMeshInfo& skin, VBO* vbo) override;
    void EndSkinning() override;
    void BeginStaticBatching(const VertexChannelBindings& channels, GfxPrimitiveType topology) override;
    void StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const IndexBufferView& indices,
                         uint32_t firstIndexByte, uint32_t indexCount) override;
    void EndStaticBatching(VBO& vbo, const Matrix4x4f& matrix, TransformType transformType) override;
    void BeginDynamicBatching(const VertexChannelBindings& channels, uint32_t channelMask, uint32_t maxVertices,
                              uint32_t maxIndices, GfxPrimitiveType topology) override;
    // Recorded, the plan slot is not passed on: the worker finds its own plan.
    void DynamicBatchMesh(const Matrix4x4f& matrix, const VertexDataView& vertices, uint32_t firstVertex,
                          uint32_t vertexCount, const IndexBufferView& indices, uint32_t firstIndexByte,
                          uint32_t indexCount, DynamicBatchPlanSlot* planSlot) override;
    void DynamicBatchMeshes(const DynamicBatchMeshDraw* draws, size_t count,
                            DynamicBatchRunProof* proof = nullptr) override;
    void EndDynamicBatching(TransformType transformType) override;
    void DynamicBatchSprite(const Matrix4x4f* matrix, const SpriteVertex* vertices, uint32_t vertexCount,
                            const uint16_t* indices, uint32_t indexCount, ColorRGBA32 color) override;
    void AddBatchingStats(int batchedTris, int batchedVerts, int batchedCalls) override;
    void SetUniformBufferBinding(int first, int second) override;
    GPUSkinningInfo* CreateGPUSkinningInfo() override;
    void DeleteGPUSkinningInfo(GPUSkinningInfo* info) override;
    void SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame) override;
    void UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertexData, const BoneInfluence* influences,
                              bool dirty) override;
    void UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const Matrix4x4f* poses) override;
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
    void ResetActiveSurfaceFlags() override;
    void ResetSurfaceFlag(RenderSurfaceHandle surface) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override { return m_ActiveDepth; }
    bool SupportsRenderTextureSize(int width, int height) const override;
    void SetSurfaceOption(RenderSurfaceHandle surface, int option, int value) override;
    void RegisterNativeTexture(TextureID texture, intptr_t nativeTexture) override;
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
    bool ResetStatsAfterFrame() const override;
    // Reaches a device called directly; a serialising client keeps drawing everything.
    void SetBackBufferDrawingDiscarded(bool discarded) override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentBackBuffer() override;
    void PresentFrame() override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void FinishRendering() override;
    uint32_t InsertCPUFence() override;
    uint32_t GetNextCPUFence() override;
    void WaitOnCPUFence(uint32_t fence) override;
    void AcquireContextOnThisThread() override;
    void ReleaseContextFromThisThread() override;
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
    void BeforeDrawCall(bool immediateMode) override;
    bool IsPositionRequiredForTexGen(int unit) const override;
    bool IsNormalRequiredForTexGen(int unit) const override;
    bool IsAnyPositionRequiredForTexGen() const override;
    bool IsAnyNormalRequiredForTexGen() const override;
    void ResetFrameStats() override;
    void BeginFrameStats() override;
    void EndFrameStats() override;
    const GfxDeviceStats& GetFrameStats() override;
    const GfxDeviceStats& RestoreFrameStats() override;
    void SynchronizeStats() override;
    void ReloadResources() override {}
    void* GetNativeGfxDevice() override;
    intptr_t GetNativeTexturePointer(TextureID texture) override;
    uint32_t GetNativeTextureName(TextureID texture) override;
    void IssuePluginEvent(int eventID) override;

    intptr_t TranslateNativeTexture(intptr_t nativeTexture) override;
    void QueryTexturePair(const void* data, int a, int b, int c, int d, int e, int& outA, int& outB) override;
    void UploadTextureBlock(uint64_t target, int a, int b, int c, const uint8_t* data, int dataSize, int last) override;
    void SyncDeviceCall(uint64_t value) override;
    void ExtWriteObjectData(void* object, const void* data, uint64_t size) override;
    void ExtReadObjectData(void* object, void* destination, uint64_t size) override;
    void ExtCopyObjectValue(void* destination, void* source, int value) override;
    void* ExtCreateCodeObject(const void* data, uint64_t size) override;
    void ExtDestroyCodeObject(void* code) override;
    void ExtSetTextureTarget(int slot, TextureID texture) override;
    void ExtSetObjectTarget(int slot, void* object) override;
    void ExtClearTargets() override;
    void ExtCreateObjects(int count, const int* sizes, void** results) override;
    void ExtDestroyObjects(int count, void* const* objects) override;
    void ExtSetObjectTriple(void* a, void* b, void* c, int d) override;
    void ExtReleaseObject(void* object) override;
    void ExtUpdateObjects(int count, int mode, const GfxExtObjectUpdate* updates, const void* data,
                          uint64_t size) override;
    void ExtBindResources(const GfxExtResourceBindings& bindings) override;
    void ExtRunCodeObject(void* code, int x, int y, int z) override;
    void ExtDraw(int a, int b, int c) override;
    void ExtDrawIndirect(int a, void* buffer, int c) override;
    void ExtSetValue(int value) override;
    int ExtSetValueAndNotify(int value) override;
    // Without a real device the reader decides what it can do.
    bool IsCombineModeSupported(unsigned int mode) override
    {
        return m_Real == nullptr || m_Real->IsCombineModeSupported(mode);
    }
    void SetTextureCombinersThreadable(TextureCombiners* combiners, const TextureBindingRecord* bindings,
                                       const Vector4f* colors) override;
    void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                              const GpuProgramParamTable* const params[kShaderTypeCount],
                              const uint8_t* const paramsBuffer[kShaderTypeCount]) override;
    // While recording: the values go into the list with patch points for the
    // global ones (textures included), so each call binds the current ones.
    void RecordShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                                 GpuProgramParamTable* const params[kShaderTypeCount],
                                 const ShaderPropertySheet& sheet) override;
    GpuProgram* PatchFogIntoProgram(ShaderPassPrograms& programs, FogMode fogMode) override;

    // Opens a recording: until EndRecording every call goes into the
    // recording stream. One recording at a time; false for a nested one.
    bool BeginRecording();
    // Closes the recording, calls the list once so that what was recorded
    // takes effect now, and hands it out. False and no list when the
    // recording holds a command that cannot be replayed.
    bool EndRecording(ThreadedDisplayList** outList);
    // Takes over the state a called display list leaves behind.
    void ClearFogState() { m_FogParams.mode = kFogDisabled; }
    void SetFogState(const GfxFogParams& fog) { m_FogParams = fog; }
    void SetStageActiveFlags(const bool flags[kShaderTypeCount]);
    // The tex-gen bits a list call leaves on the touched units.
    void SetTexGenMasks(uint32_t touched, uint32_t maskA, uint32_t maskB);

    // The client's content tracking of render surface records.
    static int32_t GetContentState(RenderSurfaceHandle surface);

private:
    template <typename T>
    void Write(const T& value)
    {
        m_Current->stream.WriteValueType<T>(value, alignof(T) < 4 ? 4 : alignof(T));
    }
    void WriteCommand(GfxCommand id) { m_Current->stream.WriteCommand(id); }
    // The patch recorder of an open recording, else null.
    GpuProgramPatchRecorder* Patches() { return IsRecordingStream() ? &m_Current->patches : nullptr; }
    // The offset the next item of the given alignment gets in a recording.
    int NextOffset(uint32_t alignment) const
    {
        const uint32_t used = m_Current->stream.GetUsedSize();
        return (int)((used + alignment - 1) & ~(alignment - 1));
    }
    void WriteCommandIfSerializing(GfxCommand id);
    // Skinning and batching test the threaded flag rather than the serialise
    // flag: an unthreaded client's recording makes them on the real device at
    // once. While this thread borrows the context they go to the real device
    // too: the parked worker would run a command published then, without the
    // context and beside this thread's own calls.
    bool SendsJobsToWorker() const { return m_Threaded && m_Serialize; }
    // The real buffer behind a client buffer (the worker's, once it made it).
    static VBO* RealVBO(VBO& vbo);
    // The world matrix a draw on the worker leaves, kept without a command.
    void StoreWorldMatrix(const Matrix4x4f& matrix)
    {
        m_World = matrix;
        m_MatrixDirty |= 1;
    }
    void WritePointer(const void* pointer) { m_Current->stream.WriteValueType<uintptr_t>((uintptr_t)pointer, 8); }
    void WriteMatrix(const Matrix4x4f& matrix);
    void WriteColor(const ColorRGBAf& color);
    void Publish() { m_Current->stream.PublishWrites(); }
    // Publishes a blocking command and waits for the worker to finish it.
    // Inside a recording nothing runs it yet, so nothing is waited for.
    void SubmitAndWait();
    // Waits for the worker's completion signal (running the queue first when
    // there is no worker thread).
    void WaitForWorker();
    void RunInlineWorker();
    bool IsRecordingStream() const { return m_RecordingDepth > 0; }
    // A record sent to be destroyed is the worker's to free; a reader outside
    // the process cannot, and only ever had its address as a name, so
    // without a worker the client frees it once the command is in the queue,
    // or, inside a recording, once the recording's one call is written.
    template <class Record>
    void ReleaseSentRecord(Record* record);
    // The pixels of an upload as a blob in the current stream.
    void WriteDataBlob(const void* data, uint32_t length);
    // The stage-active flags and shaders-set flag of the current stream.
    void NoteShadersSet(GpuProgram* const programs[kShaderTypeCount]);
    // Command 10037 and its header; a stage's values follow when it has some.
    GfxWorkerShadersHeader WriteShadersHeader(GpuProgram* const programs[kShaderTypeCount],
                                              const GpuProgramParamTable* const params[kShaderTypeCount],
                                              const bool hasValues[kShaderTypeCount]);
    // Command 10030; the offset of the binding records in the current stream.
    int WriteTextureCombiners(ClientTextureCombiners& record, const TextureBindingRecord* bindings,
                              const Vector4f* colors);

    void TrackContent(ClientRenderSurface* surface, int32_t state);
    void CheckTargetSizes();
    RenderSurfaceHandle RealColor(RenderSurfaceHandle record) const;
    RenderSurfaceHandle RealDepth(RenderSurfaceHandle record) const;
    void UpdateTexGenMasks(int unit, int texGen);
    // Runs an operation without a command of its own on the real device,
    // with the device context borrowed while the worker runs.
    template <typename Function>
    auto Borrowed(Function&& function) -> decltype(function(std::declval<GfxThreadableDevice&>()));

    void SetUpRecordsAndStreams();
    GfxCpuFences& Fences() { return m_Worker != nullptr ? m_Worker->GetFences() : m_OwnFences; }

    GfxThreadableDevice* m_Real = nullptr;
    // The fence count of a client without a worker.
    GfxCpuFences m_OwnFences;
    std::vector<uint8_t> m_CapsReply;
    // The worker's view of the queue when it has no thread of its own.
    ThreadedStreamBuffer m_InlineQueue;
    std::unique_ptr<GfxDeviceWorker> m_Worker;
    bool m_Threaded = false;
    bool m_Serialize = false;
    bool m_InlineWorker = false;
    bool m_RunningInline = false;
    bool m_OwnsRealDevice = false;
    int m_RecordingDepth = 0;
    std::array<ClientStreamContext, 2> m_Contexts;
    ClientStreamContext* m_Current = nullptr;
    std::unique_ptr<ThreadedDynamicVBO> m_DynamicVBO;
    ClientDeviceStates m_States;

    Matrix4x4f m_World, m_View, m_Projection, m_DeviceProjection, m_ViewProjection;
    mutable Matrix4x4f m_WorldView;
    mutable uint32_t m_MatrixDirty = 7;
    // Meshes and sprites of the open batch, sent to the worker.
    uint32_t m_BatchedMeshes = 0;
    RectInt m_Viewport;
    RectInt m_Scissor;
    int m_ScissorState = -1;

    ClientRenderSurface* m_ActiveColor[4] = {};
    ClientRenderSurface* m_ActiveDepth = nullptr;
    ClientRenderSurface m_BackBufferColorRecord;
    ClientRenderSurface m_BackBufferDepthRecord;
    bool m_GatheringStats = false;
    double m_WriterWaitAtBegin = 0.0;

    int m_ContextNesting = 0;
    GfxPresentThrottle m_Throttle;
    bool m_Wireframe = false;
    bool m_AuxFlag = false;
    uint32_t m_TexGenMaskA = 0;
    uint32_t m_TexGenMaskB = 0;

    friend GfxDevice* CreateGfxDevice(GfxDeviceRenderer, uint32_t, uint32_t, void*);
};
