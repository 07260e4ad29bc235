#include "Runtime/GfxDevice/GLES3/GfxDeviceGLES30.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES3/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES3/TextureUploadGLES30.h"
#include "Runtime/GfxDevice/GLES3/TransformFeedbackSkinningGLES30.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

namespace
{
GLFunctions gLoadedFunctionsGLES30;
} // namespace

GfxDeviceGLES30::GfxDeviceGLES30(const GLFunctions& gl)
    : GfxDeviceGLES20(gl, 3)
{
}

GfxDeviceGLES30::~GfxDeviceGLES30()
{
    TransformFeedbackSkinningInfo::DeleteSharedObjects();
}

GPUSkinningInfo* GfxDeviceGLES30::CreateGPUSkinningInfo()
{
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
    const bool scissor = m_ScissorEnabled == 1;
    // An unknown scissor state may be on: it ends up known to be off.
    if (m_ScissorEnabled != 0)
        m_GL.glDisable(GL_SCISSOR_TEST);
    m_States.Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0, true);
    if (scissor)
        m_GL.glEnable(GL_SCISSOR_TEST);
    else
        m_ScissorEnabled = 0;
}

void GfxDeviceGLES30::UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height,
                                      int depth, TextureFormat format, int mipCount, uint32_t)
{
    FinishBeforeTextureUpdate(texture);
    UploadTexture3DGLES30(*this, texture, data, dataSize, width, height, depth, format, mipCount);
}

void GfxDeviceGLES30::EndFrame()
{
    GfxDeviceGLES20::EndFrame();
    DataBufferPoolGLES30::Get().EndFrame();
}

void GfxDeviceGLES30::DeleteTexture(TextureID texture)
{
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
    if (!source->colorSurface || !destination->colorSurface)
        WarningString("RenderTexture: Resolving non-color surfaces.");
    GetSurfaces().BlitColor(source, destination);
}

void GfxDeviceGLES30::ReloadResources()
{
    // The lost context took the pool's buffers with it: forget, never delete.
    DataBufferPoolGLES30::Get().ForgetAll();
    TransformFeedbackSkinningInfo::ForgetSharedObjects();
    GfxDeviceGLES20::ReloadResources();
}

GfxDevice* CreateGfxDeviceGLES30()
{
    GLESHost* host = GetMainGLESHost();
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
    SetGfxDeviceCreator(kGfxRendererOpenGLES30, &CreateGfxDeviceGLES30);
}
