#pragma once

// The OpenGL ES 2.0 device (renderer kind 8). A shadow copy of the GL state
// lets it skip every call that would change nothing, so the engine can set
// full state before each draw. Passes without a GPU program draw through
// generated fixed-function programs, cached by the state key; GLSL programs
// come from "!!GLES" texts. Render surfaces, texture upload and vertex
// buffers live in their own files beside this one. Main thread only.

#include "Runtime/GfxDevice/GLES/FixedFunctionStateGLES.h"
#include "Runtime/GfxDevice/GLES/GLESRenderStates.h"
#include "Runtime/GfxDevice/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GLES/ImmediateModeGLES.h"
#include "Runtime/GfxDevice/GLES2/RenderSurfacesGLES2.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <map>
#include <memory>
#include <vector>

class DynamicGLES2VBO;
class GLES2VBO;

// One texture unit's cached state.
struct TextureUnitStateGLES20
{
    Matrix4x4f matrix;
    Vector4f envColor;
    float mipBias = 1000000.0f;
    int glName = -1;
    // The property the pass's fixed-function stage samples (-1: none).
    int propertyName = -1;
    uint32_t colorCombine = 0xFFFFFFFFu;
    uint32_t alphaCombine = 0xFFFFFFFFu;
    int dimension = 0;
    int texGen = -1;
    bool identityMatrix = true;
    bool projectiveMatrix = false;
    bool needsPosition = false;
    bool needsNormal = false;

    void Reset();
};

// A generated program: its GL objects, parameter table and uniform cache.
class FixedFunctionProgramGLES
{
public:
    // Links the two shaders; a failed link keeps program name 0 (reported once).
    FixedFunctionProgramGLES(const GLFunctions& gl, GLESProgramState& state, GLuint vertexShader,
                             GLuint fragmentShader);
    ~FixedFunctionProgramGLES();

    // Uses the program and uploads its built-in values.
    void Apply(const GLFunctions& gl, GLESProgramState& state, const BuiltinShaderParamValues& values);
    GLuint GetProgram() const { return m_Program; }
    const GpuProgramParamTable& GetParams() const { return m_Params; }
    UniformCacheGLES& GetUniformCache() { return m_Cache; }
    // After a lost context: the name is forgotten, not deleted.
    void ForgetGLObjects() { m_Program = 0; }

private:
    GLuint m_Program = 0;
    GpuProgramParamTable m_Params;
    UniformCacheGLES m_Cache;
};

class GfxDeviceGLES20 : public GfxThreadableDevice
{
public:
    // Borrows the table (it must outlive the device); fills the capability
    // record from the current context.
    explicit GfxDeviceGLES20(const GLFunctions& gl);
    ~GfxDeviceGLES20() override;

    // The context's ES major version the device was made for (2 or 3).
    int GetAPIVersion() const { return m_APIVersion; }

    static GfxDeviceGLES20* GetCurrent();

    void InvalidateState() override;
    void BeforePluginRender() override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool) override {}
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
    void SetWireframe(bool) override {}
    bool GetWireframe() const override { return false; }
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void GetWorldViewMatrix(Matrix4x4f& out) const override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override;
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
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
    bool IsScissorEnabled() const override { return m_ScissorEnabled == 1; }
    RectInt GetScissorRect() const override { return m_Scissor; }

    TextureCombiners* CreateTextureCombiners(int count, const Tintforge::TextureCombinerStage* stages,
                                             const ShaderPropertySheet* sheet) override;
    void DeleteTextureCombiners(TextureCombiners*& combiners) override;
    void SetTextureCombiners(TextureCombiners* combiners, const ShaderPropertySheet* sheet) override;
    void SetTextureCombinersThreadable(TextureCombiners* combiners, const TextureBindingRecord* bindings,
                                       const Vector4f* colors) override;
    void SetTexture(ShaderType stage, int unit, int samplerUnit, TextureID texture, TextureDimension dim,
                    float bias) override;
    void SetTextureParams(TextureID texture, TextureDimension dim, TextureFilterMode filter, TextureWrapMode wrap,
                          int anisoLevel, bool hasMipMap) override;
    void SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity,
                             const float* matrix) override;
    void SetTextureName(TextureID, const char*) override {}

    GpuProgram* CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output) override;
    void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                              const GpuProgramParamTable* const params[kShaderTypeCount],
                              const uint8_t* const paramsBuffer[kShaderTypeCount]) override;
    GpuProgram* PatchFogIntoProgram(ShaderPassPrograms& programs, FogMode fogMode) override;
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
    // The platform's answer: a lost context makes it false until handled.
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void FinishRendering() override;
    void AcquireContextOnThisThread() override;
    void ReleaseContextFromThisThread() override;

    void ImmediateVertex(float x, float y, float z) override { m_Immediate.Vertex(x, y, z); }
    void ImmediateNormal(float x, float y, float z) override { m_Immediate.Normal(x, y, z); }
    void ImmediateColor(float r, float g, float b, float a) override { m_Immediate.Color(r, g, b, a); }
    void ImmediateTexCoordAll(float x, float y, float z) override { m_Immediate.TexCoordAll(x, y, z); }
    void ImmediateTexCoord(int unit, float x, float y, float z) override { m_Immediate.TexCoord(unit, x, y, z); }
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
    void ReloadResources() override;
    RenderTextureFormat GetDefaultRTFormat() const override;
    RenderTextureFormat GetDefaultHDRRTFormat() const override;
    intptr_t GetNativeTexturePointer(TextureID texture) override;

    // For the vertex buffers: what the next draw supplies.
    void SetVertexColorSupplied(bool supplied) { m_VertexColorSupplied = supplied; }
    void SetCurrentTopology(int topology) { m_Topology = topology; }

    const GLFunctions& GetGL() const { return m_GL; }
    // A draw or clear now is left out: drawing is discarded and it would land in the back buffer.
    bool DropsDrawing() const { return IsBackBufferDrawingDiscarded() && m_Surfaces->IsActiveTargetBackBuffer(); }
    RenderSurfacesGLES2& GetSurfaces() { return *m_Surfaces; }
    // Generated programs alive (one per distinct key), for tests.
    size_t GetFixedFunctionProgramCount() const { return m_FFPrograms.size(); }
    const FixedFunctionStateGLES& GetLastFixedFunctionKey() const { return m_LastKey; }
    // Deletes every cached generated shader and program.
    void DeleteFixedFunctionPrograms();
    // After a lost context: GL names are forgotten without deleting them.
    void ForgetFixedFunctionPrograms();

protected:
    // The ES 3.0 device is this one on an ES 3.0 context: version 3 fills the
    // ES 3.0 capabilities, generates "#version 300 es" programs, reports
    // kind 11 and installs the surface hooks of API 3.
    GfxDeviceGLES20(const GLFunctions& gl, int apiVersion);

    int GlslVersion() const { return m_APIVersion >= 3 ? 300 : 200; }
    void ApplyFrontFace();
    void UpdateTexGenMasks(int unit);
    void UploadInstanceMatrices(const BuiltinShaderParamIndices& indices);
    // A built-in matrix the current program reads from a uniform block goes
    // there (false: it is a plain uniform).
    bool WriteBuiltinMatrixToBlock(int constantBuffer, int offset, const float* m, bool threeByThree);
    FixedFunctionProgramGLES* LookupFixedFunctionProgram();
    GLuint TextureName(TextureID texture) const;
    // Gives the id a GL name if it has none yet.
    void EnsureTextureName(TextureID texture);
    void FinishBeforeTextureUpdate(TextureID texture);

    const GLFunctions& m_GL;
    const int m_APIVersion;
    GLESRenderStates m_States;
    ImmediateModeGLES m_Immediate;
    std::unique_ptr<RenderSurfacesGLES2> m_Surfaces;

    Matrix4x4f m_World;
    Matrix4x4f m_Projection;
    mutable Matrix4x4f m_WorldView;
    mutable int m_MatrixDirty = 7;
    TextureUnitStateGLES20 m_Units[32];
    int m_ActiveStageCount = 0;
    // The units a property block's textures took for one draw, with what
    // they held before; put back at the next draw unless a pass bound a
    // texture there meanwhile.
    struct PropertyTextureOverride
    {
        int unit;
        int previousName;
        int previousDimension;
        int name;
    };
    std::vector<PropertyTextureOverride> m_PropertyTextureOverrides;
    void RestorePropertyTextures();
    void ApplyPropertyTextures(const GpuProgramParamTable& table);
    // SetTexture's bind and cache update, leaving the property block records alone.
    void BindTextureUnit(int unit, TextureID texture, TextureDimension dim, float bias);
    GlslGpuProgramGLES* m_CurrentProgram = nullptr;
    const GpuProgramParamTable* m_CurrentParams = nullptr;
    std::vector<uint8_t> m_CurrentValues;
    int m_LightTypes[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    int m_LightCount = 0;
    int m_Topology = 0;
    int m_ColorMaterial = 255;
    bool m_Lighting = false;
    bool m_SeparateSpecular = false;
    bool m_VertexColorSupplied = true;
    int m_Normalization = -1;
    bool m_Backface = false;
    bool m_UserBackface = false;
    int m_ScissorEnabled = -1;
    ColorRGBAf m_MatDiffuse, m_MatAmbient, m_MatSpecular, m_MatEmission;
    float m_Shininess = -1.0f;
    ColorRGBAf m_Color;
    int m_ActiveTextureUnit = -1;
    uint32_t m_TexGenPositionMask = 0;
    uint32_t m_TexGenNormalMask = 0;
    RectInt m_Viewport;
    RectInt m_Scissor;
    bool m_FinishedThisFrame = false;
    GLuint m_CopyFramebuffers[2] = {0, 0};

    std::map<FixedFunctionStateGLES, GLuint, FFVertexShaderKeyLess> m_FFVertexShaders;
    std::map<FixedFunctionStateGLES, GLuint, FFFragmentShaderKeyLess> m_FFFragmentShaders;
    std::map<FixedFunctionStateGLES, std::unique_ptr<FixedFunctionProgramGLES>, FFProgramKeyLess> m_FFPrograms;
    FixedFunctionStateGLES m_LastKey = {};

    std::unique_ptr<DynamicGLES2VBO> m_DynamicVBO;
    // The vertex buffers made here, re-created with their data after a lost context.
    std::vector<GLES2VBO*> m_VBOs;
};

// Makes the main host's ES 2.0 context current, loads the GL table and
// creates the device; null when no context can be had.
GfxDevice* CreateGfxDeviceGLES20();
// Registers CreateGfxDeviceGLES20 as the creator for kind 8.
void RegisterGfxDeviceGLES20();
