#pragma once

// The Metal graphics device. It keeps the engine-side state (transforms,
// render states, fixed-function state, textures and surfaces) and drives
// the process-wide frame state of MetalRenderPass: render passes begin
// lazily on the first draw or clear after the targets change, the shell
// starts each frame on its drawable and commits the command buffer after
// presenting. Nothing creates it at run time (device creation takes GLES);
// tests create it over the recording driver of Host/Metal.

#include "Host/Metal/MetalHost.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Metal/MetalConstantBufferRing.h"
#include "Runtime/GfxDevice/Metal/MetalFixedFunction.h"
#include "Runtime/GfxDevice/Metal/MetalGeometry.h"
#include "Runtime/GfxDevice/Metal/MetalRenderPass.h"
#include "Runtime/GfxDevice/Metal/MetalStateCache.h"
#include "Runtime/GfxDevice/Metal/MetalTextures.h"
#include "Runtime/GfxDevice/Metal/MetalVertexBuffers.h"

#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

// One vertex of immediate-mode geometry as Metal reads it (76 bytes).
struct MetalImmediateVertex
{
    float position[3];
    float normal[3];
    uint32_t color; // R in the lowest byte
    float texCoords[4][3];
};
static_assert(sizeof(MetalImmediateVertex) == 76, "immediate vertices are 76 bytes");

// What the device needs of the shell that owns the display surface.
struct MetalShell
{
    // Initialises the shell's rendering and gives the screen size.
    std::function<void(int& width, int& height)> initRendering;
    // The render manager's window rectangle (set by whoever owns it; the
    // device layer sits below the render manager).
    std::function<void(float x, float y, float width, float height)> setWindowRect;
    std::function<std::shared_ptr<mtl::Device>()> metalDevice;
    std::function<const mtl::Bundle*()> metalBundle;
    std::function<std::shared_ptr<mtl::CommandQueue>()> commandQueue;
    // The display manager starts the frame on its surfaces (it calls StartFrameRenderingMTL).
    std::function<void()> startFrameRendering;
    // Presents the drawable on CurrentCommandBufferMTL().
    std::function<void()> presentFrame;
    // Systems before 8.1 swap the stencil faces under an inverted projection.
    bool systemBefore81 = false;
};
void SetMetalShell(const MetalShell& shell);
const MetalShell& GetMetalShell();

class GfxDeviceMetal;
// Null when the shell has no Metal device.
GfxDeviceMetal* CreateGfxDeviceMetal();
// The process's one Metal device, null while there is none.
GfxDeviceMetal* GetGfxDeviceMetal();

// The shell's surfaces (its drawable and depth textures, or dummies): a new
// record when none is given. The texture is registered under the record's
// texture id, or under a new one.
RenderSurfaceMetal* CreateSystemSurfaceMTL(RenderSurfaceMetal* record, bool color,
                                           std::shared_ptr<mtl::Texture> texture,
                                           std::shared_ptr<mtl::Texture> secondTexture, int width, int height);
RenderSurfaceMetal* CreateDummySurfaceMTL(RenderSurfaceMetal* record, bool color, int width, int height);
void DestroySurfaceMTL(RenderSurfaceMetal* record);
// The texture id the texture is registered under (0 without a device or texture).
TextureID RegisterSurfaceTextureMTL(RenderSurfaceMetal* record, std::shared_ptr<mtl::Texture> texture);
// For the video and camera textures: binds the id to the device's shared
// 4 x 4 BGRA8 placeholder until a frame's own texture replaces it. Nothing
// without a Metal device.
void SetVideoTexturePlaceholderMTL(TextureID texture);

class GfxDeviceMetal : public GfxThreadableDevice, private MetalFrameClient
{
public:
    explicit GfxDeviceMetal(std::shared_ptr<mtl::Device> device);
    ~GfxDeviceMetal() override;

    void InvalidateState() override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool enable) override;
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetAuxFlag(bool) override {}
    bool GetAuxFlag() const override { return false; }
    void SetUserBackfaceMode(bool enable) override;
    void SetWireframe(bool wire) override;
    bool GetWireframe() const override { return m_FillMode != 0; }
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void GetWorldViewMatrix(Matrix4x4f& out) const override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override;
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_DeviceProjection; }
    void SetNormalizationBackface(int normalization, bool backface) override;
    void SetFixedFunctionLighting(bool on, bool separateSpecular, int colorMaterial) override;
    void SetMaterial(const ColorRGBAf& ambient, const ColorRGBAf& diffuse, const ColorRGBAf& specular,
                     const ColorRGBAf& emissive, float shininess) override;
    void SetColor(const ColorRGBAf& color) override;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return false; }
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
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    void SetSurfaceOption(RenderSurfaceHandle, int, int) override {}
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
    bool IsValidState() override { return true; }
    void FinishRendering() override {}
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
    int GetCurrentTargetWidth() const override;
    int GetCurrentTargetHeight() const override;
    void ReloadResources() override {}
    void RegisterNativeTexture(TextureID texture, intptr_t nativeTexture) override;
    // False when the id had no entry.
    bool UnregisterNativeTexture(TextureID texture);
    // A texture entry of its own for the native texture, not entered under
    // any id; the device keeps it until it goes.
    intptr_t TranslateNativeTexture(intptr_t nativeTexture) override;
    void* GetNativeGfxDevice() override { return m_Device.get(); }
    intptr_t GetNativeTexturePointer(TextureID texture) override;
    bool IsCombineModeSupported(unsigned int) override { return true; }
    void SetTextureCombinersThreadable(TextureCombiners* combiners, const TextureBindingRecord* bindings,
                                       const Vector4f* colors) override;
    void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                              const GpuProgramParamTable* const params[kShaderTypeCount],
                              const uint8_t* const paramsBuffer[kShaderTypeCount]) override;
    GpuProgram* PatchFogIntoProgram(ShaderPassPrograms& programs, FogMode fogMode) override;

    // Chooses (or generates) the fixed-function programs for the current
    // state when no program is bound; false when a generated program is
    // none, and the caller skips the draw.
    bool PrepareFixedFunctionMTL(bool meshHasColors, bool meshFeedsNormals);
    MetalFixedFunctionKey BuildFixedFunctionKey(bool meshHasColors, bool meshFeedsNormals) const;
    // Picks the pipeline and applies dirty state before a draw; false when
    // the draw must be skipped (no entry, program or pipeline, no pass).
    bool PrepareDrawMTL(const MetalVertexDescriptorEntry* entry, bool meshHasColors, bool meshFeedsNormals);
    // Binds at vertex-buffer index stream + 1 unless already bound there.
    void BindVertexBufferMTL(const std::shared_ptr<mtl::Buffer>& buffer, size_t offset, int stream);
    // Fixed-function draws: position, the colour when given, then the
    // texture coordinates of the units that sample, numbered as the
    // generated vertex function declares them.
    const MetalVertexDescriptorEntry* GetImmediateVertexDescriptorMTL(bool colorGiven);
    // How a mesh's channels feed the shader inputs (cached per layout).
    const MetalVertexDescriptorEntry* GetMeshVertexDescriptorMTL(
        const VertexChannelBindings& bindings, const VertexChannelLayout channels[kShaderChannelCount],
        uint32_t packedStrides);
    bool PrepareDrawMTL(const MetalVertexDescriptorEntry* entry, const VertexChannelBindings& bindings);
    // Frame statistics of one draw: count is the index (or vertex) count.
    void AddDrawStats(GfxPrimitiveType topology, uint32_t count, uint32_t vertices);
    void ForgetVertexBinding(int stream) { m_VertexBindings[stream] = {nullptr, ~size_t(0)}; }
    MetalFrameBufferRing& GetIndexRing() { return m_IndexRing; }
    MetalFrameBufferRing& GetVertexRing() { return m_VertexRing; }
    // Made on first use.
    std::shared_ptr<mtl::Buffer> GetQuadIndexBuffer();

    // For tests and the draw code of this back end.
    mtl::Device& GetMetalDevice() { return *m_Device; }
    MetalStateCaches& GetStateCaches() { return m_Caches; }
    MetalConstantBufferRing& GetConstantRing() { return m_ConstantRing; }
    MetalFogRing& GetFogRing() { return m_FogRing; }
    MetalTextureStore& GetTextureStore() { return m_Textures; }
    MetalFixedFunctionCache& GetFixedFunctionCache() { return m_FixedFunction; }
    const MetalFixedFunctionPrograms& GetFixedFunctionPrograms() const { return m_FFPrograms; }
    const std::shared_ptr<mtl::Buffer>& GetConstantColorBuffer() const { return m_ColorBuffer; }
    const Vector4f& GetAlphaTestReference() const { return m_AlphaRef; }
    int GetStencilReference() const { return m_StencilRef; }
    bool IsRasterDirty() const { return m_RasterDirty; }
    bool IsDepthStencilDirty() const { return m_DepthStencilDirty; }
    const MetalTexUnitState& GetTexUnit(int unit) const { return m_TexUnits[unit]; }
    int GetTexUnitCount() const { return m_TexUnitCount; }

private:
    void SetBackBufferTargets(RenderSurfaceMetal* color, RenderSurfaceMetal* depth) override;
    void StartFrameRings(uint32_t frameIndex) override;
    void FinishSynchronousReadback();
    void WriteFixedFunctionConstants();
    void WriteBuiltinMatrices(int stage, const GpuProgramParamTable& params);
    void ApplyQueuedProperties(int stage, const GpuProgramParamTable& params);
    void DrawImmediate(const MetalImmediateVertex* vertices, size_t count);

    std::shared_ptr<mtl::Device> m_Device;
    MetalStateCaches m_Caches;
    MetalConstantBufferRing m_ConstantRing;
    MetalFogRing m_FogRing;
    MetalTextureStore m_Textures;
    std::vector<std::unique_ptr<MetalTextureEntry>> m_TranslatedTextures;
    MetalTextureBinder m_TextureBinder;
    MetalFrameBufferRing m_IndexRing;
    MetalFrameBufferRing m_VertexRing;
    MetalFixedFunctionCache m_FixedFunction;
    MetalFixedFunctionPrograms m_FFPrograms;
    std::shared_ptr<mtl::Buffer> m_ColorBuffer;
    std::vector<std::unique_ptr<RenderSurfaceMetal>> m_Surfaces;
    std::unique_ptr<DynamicVBO> m_DynamicVBO;

    // Transforms; dirty bit 0 world, 1 view, 2 projection.
    Matrix4x4f m_World;
    Matrix4x4f m_Projection;
    Matrix4x4f m_DeviceProjection;
    mutable Matrix4x4f m_WorldView;
    mutable uint32_t m_MatrixDirty = 7;

    RectInt m_Viewport;
    RectInt m_Scissor;

    const DeviceBlendState* m_Blend = nullptr;
    const DeviceRasterState* m_Raster = nullptr;
    const DeviceDepthState* m_Depth = nullptr;
    const DeviceStencilState* m_Stencil = nullptr;
    int m_StencilRef = -1;
    bool m_RasterDirty = true;
    bool m_DepthStencilDirty = true;
    Vector4f m_AlphaRef;
    uint8_t m_UserBackface = 0;
    uint8_t m_MirrorBackface = 0;
    uint8_t m_FillMode = 0;
    int m_Normalization = 0;

    // Programs bound through SetShadersThreadable, per stage.
    GpuProgram* m_Programs[kShaderTypeCount] = {};
    const GpuProgramParamTable* m_Params[kShaderTypeCount] = {};

    // Fixed-function state.
    bool m_Lighting = false;
    bool m_SeparateSpecular = false;
    int m_ColorMaterial = 0;
    int m_LightCount = 0;
    int m_LightTypes[8] = {};
    MetalTexUnitState m_TexUnits[kMetalMaxTexUnits];
    int m_TexUnitCount = 0;
    uint32_t m_TexGenPositionMask = 0;
    uint32_t m_TexGenNormalMask = 0;
    Vector4f m_MatAmbient, m_MatDiffuse, m_MatSpecular, m_MatEmission;
    float m_MatShininess = 0.0f;

    // Immediate mode: vertices collected between begin and end.
    std::vector<MetalImmediateVertex> m_ImmediateVertices;
    MetalImmediateVertex m_ImmediateCurrent = {};
    GfxImmediatePrimitive m_ImmediateMode = kImmediateTriangles;
    bool m_ImmediateColorGiven = false;
    std::map<std::tuple<int, uint32_t, uint32_t, uint32_t>, std::unique_ptr<MetalVertexDescriptorEntry>>
        m_ImmediateDescriptors;
    std::shared_ptr<mtl::Buffer> m_QuadIndexBuffer;
    struct MeshDescriptor
    {
        MetalVertexDescriptorEntry entry;
        bool needsConstantStream = false;
    };
    std::map<MetalMeshVertexKey, std::unique_ptr<MeshDescriptor>, MetalKeyLess<MetalMeshVertexKey>> m_MeshDescriptors;
    const MeshDescriptor* m_LastMeshDescriptor = nullptr;

    struct VertexBinding
    {
        const mtl::Buffer* buffer;
        size_t offset;
    };
    VertexBinding m_VertexBindings[4];
    const mtl::RenderPipelineState* m_BoundPipeline = nullptr;

    uint32_t m_LastBeginFrameIndex = ~0u;
};
