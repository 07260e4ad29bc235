#pragma once

// The OpenGL ES 3.0 device (renderer kind 11). State handling, generated
// fixed-function programs, immediate mode, render surfaces and texture upload
// are the ES 2.0 device's, run on an ES 3.0 context with the ES 3.0
// capabilities and "#version 300 es" programs. On top of them it keeps its
// transient geometry in the process-wide data-buffer pool, resolves
// multisampled targets by blitting and skins meshes by transform feedback.
// Main thread only.

#include "Runtime/GfxDevice/GLES2/GfxDeviceGLES20.h"

#include <memory>
#include <unordered_set>
#include <vector>

class DataBufferGLES30;
class DynamicGLES3VBO;
class GLES3VBO;

class GfxDeviceGLES30 : public GfxDeviceGLES20
{
public:
    // Borrows the table (it must outlive the device); the current context
    // must be ES 3.0 or later.
    explicit GfxDeviceGLES30(const GLFunctions& gl);
    ~GfxDeviceGLES30() override;

    // Starts every frame from a known back buffer: black, depth 1, stencil 0.
    void BeginFrame() override;
    void EndFrame() override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth,
                         TextureFormat format, int mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(TextureID texture) override;
    // A depth surface made for a texture id always renders into that
    // texture. Depth textures read raw (no comparison) are point-sampled
    // whatever filter their settings ask for: ES 3.0 leaves them incomplete
    // otherwise and they sample as 0.
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                 TextureDimension dim, DepthBufferFormat format,
                                                 uint32_t createFlags) override;
    void SetTextureParams(TextureID texture, TextureDimension dim, TextureFilterMode filter, TextureWrapMode wrap,
                          int anisoLevel, bool hasMipMap) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    // A target whose colour is not an 8-bit or smaller unsigned format
    // cannot be read as RGBA bytes: false with an error.
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override;
    // Copies the bound target's depth into the depth surface by a blit; the
    // bound target stays current. Both depths must have the same format.
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void ReloadResources() override;
    void InvalidateState() override;
    // Uniform blocks: one buffer per block name and size, uploaded before a
    // draw only when a value in it changed.
    void CreateConstantBuffer(ShaderPropertyID name, int size) override;
    void BeforeDrawCall(bool immediateMode) override;
    const ConstantBuffersGLES& GetConstantBuffers() const { return m_ConstantBuffers; }

    // Mesh buffers and per-frame geometry live in the data-buffer pool.
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override;
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateEnd() override;

    // Transform-feedback skinning (when the capability is set).
    GPUSkinningInfo* CreateGPUSkinningInfo() override;
    void DeleteGPUSkinningInfo(GPUSkinningInfo* info) override;
    void SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame) override;
    void UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertexData, const BoneInfluence* influences,
                              bool dirty) override;
    void UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const Matrix4x4f* poses) override;

    // The mip bias a unit was last given (1000000 before any).
    float GetTextureUnitMipBias(int unit) const { return m_Units[unit].mipBias; }

private:
    void UsePointSampling(TextureID texture, TextureDimension dim);
    // The skinning pass binds its own texture on unit 0 and its own program.
    void ForgetSkinningBindings();
    enum
    {
        // Immediate batches below this many bytes stay in client memory.
        kImmediateBufferThreshold = 2048,
        kImmediateQuadCount = 512,
    };

    ConstantBuffersGLES m_ConstantBuffers;
    std::vector<GLES3VBO*> m_MeshBuffers;
    // Textures holding a render surface's depth, read without comparison.
    std::unordered_set<TextureID> m_RawDepthTextures;
    std::unique_ptr<DynamicGLES3VBO> m_DynamicBuffer;
    // The immediate-mode quad indices, made once (512 quads).
    DataBufferGLES30* m_ImmediateQuadIndices = nullptr;
};

// Makes the main host's context current (it must be ES 3.0 or later), loads
// the GL table and creates the device; null when that cannot be had.
GfxDevice* CreateGfxDeviceGLES30();
// Registers CreateGfxDeviceGLES30 as the creator for kind 11.
void RegisterGfxDeviceGLES30();
