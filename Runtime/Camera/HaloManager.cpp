#include "Runtime/Camera/HaloManager.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <algorithm>

IMPLEMENT_CLASS(HaloManager)
IMPLEMENT_OBJECT_SERIALIZE(HaloManager)

namespace
{
// Kept for the process; held by id so a destroyed material is found again.
int gHaloMaterialID = 0;

Orvex::Material* GetHaloMaterial()
{
    if (gHaloMaterialID != 0)
        if (Orvex::Material* material = PPtr<Orvex::Material>::FromInstanceID(gHaloMaterialID))
            if (material->GetShader() != nullptr)
                return material;
    Shader* shader = FindBuiltinShader("Hidden/Internal-Halo", "Internal-Halo.shader");
    if (shader == nullptr)
        return nullptr;
    Orvex::Material* material = Orvex::Material::CreateMaterial(shader, kHideAndDontSave);
    gHaloMaterialID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

constexpr uint32_t kHaloChannels = kChannelMaskVertex | kChannelMaskColor | kChannelMaskTexCoord0;
} // namespace

HaloManager::HaloManager(MemLabelId label, ObjectCreationMode mode)
    : LevelGameManager(label, mode)
{
}

HaloManager::~HaloManager()
{
    if (m_Registered)
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->RemoveRenderable(this);
}

void HaloManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (m_Registered)
        return;
    if (RenderManager* manager = GetRenderManagerPtr())
    {
        manager->AddRenderable(this, kHaloRenderQueue);
        m_Registered = true;
    }
}

int HaloManager::AddHalo()
{
    const int handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    m_Halos.push_back(Halo{Vector3f(0, 0, 0), ColorRGBA32(0, 0, 0, 255), 1.0f, handle, 1u});
    return handle;
}

void HaloManager::UpdateHalo(int handle, const Vector3f& position, ColorRGBA32 color, uint32_t layers, float size)
{
    for (Halo& halo : m_Halos)
        if (halo.handle == handle)
        {
            halo.position = position;
            halo.color = color;
            halo.size = size;
            halo.layers = layers;
            return;
        }
}

void HaloManager::DeleteHalo(int handle)
{
    auto it = std::find_if(m_Halos.begin(), m_Halos.end(), [handle](const Halo& h) { return h.handle == handle; });
    if (it != m_Halos.end())
        m_Halos.erase(it);
}

ColorRGBA32 FadeHaloColor(ColorRGBA32 color, float z, float r)
{
    if (z <= -2.0f * r)
        return color;
    const int k = int(-255.0f * z / r - 255.0f + 0.5f);
    const auto scale = [k](uint8_t c) { return uint8_t((int(c) * (k + 1)) >> 8); };
    return ColorRGBA32(scale(color.r), scale(color.g), scale(color.b), scale(color.a));
}

void WriteHaloVertices(const Vector3f& c, float r, ColorRGBA32 color, HaloVertex* out)
{
    const HaloVertex middle{Vector3f(c.x, c.y, c.z + 0.333f * r), color, 0.5f, 0.5f};
    // The rim, counter-clockwise from the left, then the left point again.
    const float rim[9][4] = {
        {-r, 0, 0.0f, 0.5f}, {-r, -r, 0.0f, 0.0f}, {0, -r, 0.5f, 0.0f}, {r, -r, 1.0f, 0.0f}, {r, 0, 1.0f, 0.5f},
        {r, r, 1.0f, 1.0f},  {0, r, 0.5f, 1.0f},   {-r, r, 0.0f, 1.0f}, {-r, 0, 0.0f, 0.5f},
    };
    // Doubled centres at both ends join consecutive halos with degenerate
    // triangles.
    int n = 0;
    out[n++] = middle;
    for (const auto& p : rim)
    {
        out[n++] = middle;
        out[n++] = HaloVertex{Vector3f(c.x + p[0], c.y + p[1], c.z), color, p[2], p[3]};
    }
    out[n++] = middle;
    out[n++] = middle;
}

int BuildHaloVertices(const std::vector<Halo>& halos, const Matrix4x4f& worldToCamera, uint32_t cullingMask,
                      HaloVertex* out)
{
    const size_t count = std::min<size_t>(halos.size(), kMaxHalosPerChunk);
    int drawn = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const Halo& halo = halos[i];
        const Vector3f centre = worldToCamera.MultiplyPoint3(halo.position);
        const float r = halo.size;
        if (centre.z > -r || (halo.layers & cullingMask) == 0)
            continue;
        WriteHaloVertices(centre, r, FadeHaloColor(halo.color, centre.z, r), out + drawn * kHaloVertexCount);
        ++drawn;
    }
    return drawn;
}

void HaloManager::RenderRenderable(const CullResults& results)
{
    if (m_Halos.empty() || results.replacementShader != nullptr)
        return;
    Camera* camera = GetRenderManager().GetCurrentCamera();
    if (camera == nullptr)
        return;
    Orvex::Material* material = GetHaloMaterial();
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    const uint32_t capacity = uint32_t(std::min<size_t>(m_Halos.size(), kMaxHalosPerChunk)) * kHaloVertexCount;
    void* vertices = nullptr;
    if (!vbo.GetChunk(kHaloChannels, capacity, 0, kDrawTriangleStrip, &vertices, nullptr))
        return;
    const int drawn = BuildHaloVertices(m_Halos, camera->GetWorldToCameraMatrix(), camera->GetCullingMask(),
                                        static_cast<HaloVertex*>(vertices));
    vbo.ReleaseChunk(uint32_t(drawn * kHaloVertexCount), 0);

    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    device.SetViewMatrix(Matrix4x4f());
    Shader* shader = material->GetShader();
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    if (drawn > 0)
        if (const VertexChannelBindings* channels = material->SetPassWithShader(0, shader, subShader))
            vbo.DrawChunk(*channels);
    // Setting the view resets the world matrix, so the view goes first.
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

void RegisterHaloManagerClass()
{
    if (!ClassCallbacksRegistered(ClassID(HaloManager)))
        RegisterClassCallbacks(ClassID(HaloManager), HaloManager::RegisterClass, nullptr, nullptr, nullptr);
}

HaloManager* GetHaloManagerPtr()
{
    return dynamic_pptr_cast<HaloManager>(GetGameManager(kHaloManager));
}
