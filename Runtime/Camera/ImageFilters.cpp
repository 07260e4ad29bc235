#include "Runtime/Camera/ImageFilters.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/BaseClasses/Component.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderingUtility.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTextures.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <algorithm>

using Orvex::Material;

namespace
{
bool gWarnedUnsupported = false;

int ComponentIndex(Object* object)
{
    Component* component = dynamic_pptr_cast<Component>(object);
    GameObject* go = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    if (go == nullptr)
        return -1;
    for (int i = 0; i < go->GetComponentCount(); ++i)
        if (&go->GetComponentAtIndex(i) == component)
            return i;
    return -1;
}

bool FiltersUsable()
{
    return GetGraphicsCaps().npotRTSupport != 0 && RenderTexture::IsEnabled();
}

RenderTexture* GetTempTexture(bool depth)
{
    TemporaryRenderTextures* pool = GetTemporaryRenderTextures();
    if (pool == nullptr)
        return nullptr;
    return pool->Get(0, 0, depth ? 2 : 0, GetGfxDevice().GetDefaultRTFormat(), 0, kTempRTReadWriteLinear, 1);
}

void ReleaseTemp(RenderTexture*& texture)
{
    if (texture != nullptr)
        if (TemporaryRenderTextures* pool = GetTemporaryRenderTextures())
            pool->Release(texture);
    texture = nullptr;
}

Material* gBlitCopyMaterial = nullptr;

Material* GetBlitCopyMaterial()
{
    if (gBlitCopyMaterial != nullptr)
        return gBlitCopyMaterial;
    Shader* shader = FindBuiltinShader("Hidden/BlitCopy", "Internal-BlitCopy.shader");
    if (shader == nullptr)
        return nullptr;
    gBlitCopyMaterial = Material::CreateMaterial(shader, kHideAndDontSave);
    return gBlitCopyMaterial;
}
} // namespace

ImageFilters::~ImageFilters()
{
    ReleaseTextures();
}

void ImageFilters::AddImageFilter(const ImageFilter& filter)
{
    std::vector<ImageFilter>& list = filter.afterOpaque ? m_AfterOpaque : m_Normal;
    const int index = ComponentIndex(filter.component);
    auto position = list.begin();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (ComponentIndex(it->component) <= index)
        {
            position = it.base();
            break;
        }
    list.insert(position, filter);
}

void ImageFilters::RemoveImageFilter(const ImageFilter& filter)
{
    auto matches = [&](const ImageFilter& f)
    { return f.component == filter.component && f.callback == filter.callback; };
    m_AfterOpaque.erase(std::remove_if(m_AfterOpaque.begin(), m_AfterOpaque.end(), matches), m_AfterOpaque.end());
    m_Normal.erase(std::remove_if(m_Normal.begin(), m_Normal.end(), matches), m_Normal.end());
}

void ImageFilters::Prepare(Camera&, bool force)
{
    if (m_AfterOpaque.empty() && m_Normal.empty() && !force)
        return;
    if (!FiltersUsable())
    {
        if (!gWarnedUnsupported)
            ErrorString("can't use image filters (npot-RT are not supported or RT are disabled completely)");
        gWarnedUnsupported = true;
        return;
    }
    ReleaseTextures();
    m_FirstTexture = GetTempTexture(true);
    m_SecondTexture = GetTempTexture(false);
}

RenderTexture* ImageFilters::GetTargetAfterOpaque(bool forced, bool direct) const
{
    if (m_AfterOpaque.empty() || (m_Normal.empty() && !forced) || (direct && !forced))
        return m_FirstTexture;
    return m_SecondTexture;
}

void ImageFilters::DoRender(RenderTexture* finalTarget, bool forced, bool afterOpaque, bool direct)
{
    if (!FiltersUsable())
        return;
    if (m_FirstTexture == nullptr && !afterOpaque)
        return;
    m_CurrentResult = RenderTexture::GetActive();
    // A copy: a filter's script may add or remove filters (its own too).
    const std::vector<ImageFilter> list = afterOpaque ? m_AfterOpaque : m_Normal;
    RenderTexture* source = nullptr;
    RenderTexture* destination = nullptr;
    if (afterOpaque)
    {
        source = m_FirstTexture;
        destination = ((m_Normal.empty() || direct) && !forced) ? finalTarget : m_SecondTexture;
    }
    else
    {
        destination = finalTarget;
        source = (!m_AfterOpaque.empty() && (!m_Normal.empty() || forced) && (!direct || forced)) ? m_SecondTexture
                                                                                                  : m_FirstTexture;
    }
    if (afterOpaque && list.empty())
        return;

    RenderTexture* held = nullptr;
    for (size_t i = 0; i < list.size(); ++i)
    {
        RenderTexture* target = destination;
        if (i + 1 < list.size())
        {
            if (held == nullptr)
                held = GetTempTexture(false);
            target = held;
        }
        SetTargetActive(target);
        if (IsRegistered(list[i]))
            list[i].callback(list[i].component, source, target);
        held = source != m_FirstTexture && source != m_SecondTexture ? source : nullptr;
        source = target;
    }
    if (!afterOpaque && forced && list.empty() && source != nullptr)
        Blit(source, destination);
    if (!list.empty() || (!afterOpaque && forced))
        m_CurrentResult = destination;
    if (held != nullptr && held != m_FirstTexture && held != m_SecondTexture && held != destination)
        ReleaseTemp(held);
    if (!afterOpaque)
    {
        if (m_CurrentResult == m_SecondTexture)
            m_CurrentResult = nullptr;
        ReleaseTextures();
    }
    GetGfxDevice().SetAuxFlag(false);
}

bool ImageFilters::IsRegistered(const ImageFilter& filter) const
{
    auto same = [&](const ImageFilter& f) { return f.component == filter.component && f.callback == filter.callback; };
    return std::any_of(m_AfterOpaque.begin(), m_AfterOpaque.end(), same) ||
           std::any_of(m_Normal.begin(), m_Normal.end(), same);
}

void ImageFilters::ReleaseTextures()
{
    ReleaseTemp(m_FirstTexture);
    ReleaseTemp(m_SecondTexture);
}

void ImageFilters::SetTargetActive(RenderTexture* texture)
{
    GfxDevice& device = GetGfxDevice();
    if (texture != nullptr && !texture->IsCreated())
        texture->Create();
    RenderSurfaceBase* color = texture != nullptr ? texture->GetColorSurface() : device.GetBackBufferColorSurface();
    RenderSurfaceBase* depth = texture != nullptr ? texture->GetDepthSurface() : device.GetBackBufferDepthSurface();
    RenderTexture* textures[1] = {texture};
    RenderTexture::SetActiveSurfaces(1, &color, depth, textures, 0, -1, 0);
    RenderManager* manager = GetRenderManagerPtr();
    const bool linear = manager != nullptr && manager->GetEnvironment().linearColorSpace;
    device.SetAuxFlag(linear && (texture == nullptr || texture->GetSRGBReadWrite()));
}

void ImageFilters::Blit(Texture* source, RenderTexture* destination)
{
    if (Material* material = GetBlitCopyMaterial())
        Blit(source, destination, material, -1, true);
}

bool ImageFilters::Blit(Texture* source, RenderTexture* destination, Material* material, int pass,
                        bool setDestinationActive)
{
    GfxDevice& device = GetGfxDevice();
    if (material == nullptr)
        return false;
    const int passCount = material->GetPassCount();
    if (pass != -1 && (pass < 0 || pass >= passCount))
    {
        ErrorString("Invalid pass number for Graphics.Blit");
        return false;
    }
    RenderTexture* active = RenderTexture::GetActive();
    if (setDestinationActive || (active != nullptr && active->GetAntiAliasing() > 1))
        SetTargetActive(destination);
    float bottom = 0.0f;
    float top = 1.0f;
    const float u = 1.0f;
    if (source != nullptr)
    {
        static FastPropertyName mainTex;
        if (!mainTex.IsValid())
            mainTex.Init("_MainTex");
        if (material->HasProperty(mainTex.index))
            material->SetTexture(mainTex.index, source);
        if (source->GetTexelSizeY() < 0.0f)
            std::swap(bottom, top);
    }
    SavedDeviceMatrices saved(device);
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(Matrix4x4f::Identity());
    device.SetWorldMatrix(Matrix4x4f::Identity());
    const int first = pass == -1 ? 0 : pass;
    const int end = pass == -1 ? passCount : pass + 1;
    for (int p = first; p < end; ++p)
    {
        if (material->SetPass(p) == nullptr)
            continue;
        device.ImmediateBegin(kImmediateQuads);
        device.ImmediateColor(1, 1, 1, 1);
        device.ImmediateTexCoordAll(0, bottom, 0);
        device.ImmediateVertex(0, 0, 0.1f);
        device.ImmediateTexCoordAll(0, top, 0);
        device.ImmediateVertex(0, 1, 0.1f);
        device.ImmediateTexCoordAll(u, top, 0);
        device.ImmediateVertex(1, 1, 0.1f);
        device.ImmediateTexCoordAll(u, bottom, 0);
        device.ImmediateVertex(1, 0, 0.1f);
        device.ImmediateEnd();
    }
    return true;
}
