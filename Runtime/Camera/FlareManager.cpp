/*
 * Tracks lens flares and fades and draws them separately for each registered camera. AddFlare
 * hands out an index into the entries, UpdateFlare fills that entry, and each camera added with
 * AddCamera holds a brightness list parallel to the entries. RenderCameraFlares leads to
 * RenderFlares, which first runs Update to move the current camera's brightnesses towards visible
 * or hidden, then builds camera-space quads and draws them. The methods that add entries or
 * cameras must keep the lists as long as the entry array.
 */
#include "Runtime/Camera/FlareManager.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"

#include <algorithm>
#include <cmath>

namespace
{
// While this is null, Update treats flares as never blocked by geometry.
FlareRaycast gFlareRaycast = nullptr;

// These channels must match the members of FlareVertex, since BuildFlareVertices writes that
// struct straight into the chunk.
constexpr uint32_t kFlareChannels = kChannelMaskVertex | kChannelMaskColor | kChannelMaskTexCoord0;

uint8_t ToByte(float value)
{
    return uint8_t(std::floor(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f));
}

ColorRGBA32 ToColor32(const ColorRGBAf& c)
{
    return ColorRGBA32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
}

ColorRGBAf Times(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

ColorRGBAf Times(const ColorRGBAf& a, float s)
{
    return ColorRGBAf(a.r * s, a.g * s, a.b * s, a.a * s);
}
// One per process, made on first use and kept.
FlareManager* gFlareManager = nullptr;
} // namespace

void SetFlareRaycast(FlareRaycast raycast)
{
    gFlareRaycast = raycast;
}

FlareRaycast GetFlareRaycast()
{
    return gFlareRaycast;
}

FlareManager& FlareManager::Get()
{
    if (gFlareManager == nullptr)
        gFlareManager = new FlareManager();
    // Called for its side effect of creating the material early; the manager is returned even if
    // that fails.
    gFlareManager->GetMaterial();
    return *gFlareManager;
}

FlareManager* GetFlareManagerIfCreated()
{
    return gFlareManager;
}

// The brightness test uses the camera passed in, while RenderFlares draws for the render manager's
// current camera, so the two are expected to be the same.
void RenderCameraFlares(const Camera& camera)
{
    // Only cameras given a brightness list show flares; others never make the manager.
    if (gFlareManager != nullptr && gFlareManager->GetBrightness(camera) != nullptr)
        gFlareManager->RenderFlares();
}

Orvex::Material* FlareManager::GetMaterial()
{
    // The material is held by instance ID and resolved on each call, so one that has been
    // destroyed or has lost its shader is replaced by a new one below.
    if (m_MaterialID != 0)
        if (Orvex::Material* material = PPtr<Orvex::Material>::FromInstanceID(m_MaterialID))
            if (material->GetShader() != nullptr)
                return material;
    Shader* shader = FindBuiltinShader("Hidden/Internal-Flare", "Internal-Flare.shader");
    if (shader == nullptr)
        return nullptr;
    Orvex::Material* material = Orvex::Material::CreateMaterial(shader, kHideAndDontSave);
    m_MaterialID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

// Reuses the first free slot before growing. With three entries and slot 1 deleted it returns 1;
// with none free it returns 3 and the array grows to four.
int FlareManager::AddFlare()
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (!m_Entries[i].used)
        {
            m_Entries[i].used = true;
            // The slot may still hold the deleted flare's brightness, so it is cleared for each
            // camera and the new flare fades in from dark.
            for (auto& list : m_Brightness)
                list.second[i] = 0.0f;
            return int(i);
        }
    FlareEntry entry;
    entry.used = true;
    m_Entries.push_back(entry);
    // Each camera's list grows with the entries, because Update and RenderFlares index both with
    // the same i.
    for (auto& list : m_Brightness)
        list.second.push_back(0.0f);
    return int(m_Entries.size() - 1);
}

void FlareManager::UpdateFlare(int handle, Flare* flare, const Vector3f& position, bool directional,
                               const ColorRGBAf& color, uint32_t layers, uint32_t ignoredLayers, float brightness,
                               float fadeSpeed)
{
    // An out-of-range handle is ignored. The used flag is not looked at, so writing to a deleted
    // slot does not revive it.
    if (handle < 0 || size_t(handle) >= m_Entries.size())
        return;
    FlareEntry& entry = m_Entries[size_t(handle)];
    // Keeping the ID rather than the pointer lets RenderFlares find out that the flare no longer
    // exists and skip it.
    entry.flare = flare != nullptr ? flare->GetInstanceID() : 0;
    entry.position = position;
    entry.directional = directional;
    entry.color = color;
    entry.layers = layers;
    entry.ignoredLayers = ignoredLayers;
    entry.brightness = brightness;
    entry.fadeSpeed = fadeSpeed;
}

void FlareManager::DeleteFlare(int handle)
{
    // The entry is only marked free, not erased, because erasing would shift the indices that
    // other callers hold as handles.
    if (handle >= 0 && size_t(handle) < m_Entries.size())
        m_Entries[size_t(handle)].used = false;
}

void FlareManager::AddCamera(const Camera& camera)
{
    // Starts with one zero per existing entry; adding the same camera again puts its flares back
    // to dark.
    m_Brightness[camera.GetInstanceID()].assign(m_Entries.size(), 0.0f);
}

void FlareManager::RemoveCamera(const Camera& camera)
{
    m_Brightness.erase(camera.GetInstanceID());
}

const std::vector<float>* FlareManager::GetBrightness(const Camera& camera) const
{
    auto it = m_Brightness.find(camera.GetInstanceID());
    return it != m_Brightness.end() ? &it->second : nullptr;
}

// Both containers are emptied together to keep their lengths equal. Earlier handles become
// meaningless, and cameras must be added again to show flares.
void FlareManager::Reset()
{
    m_Brightness.clear();
    m_Entries.clear();
}

// Rises by a full step but falls by half of one: with step 0.2, 0.5 goes to 0.7 when visible and
// to 0.4 when hidden. The limits are 1 and 0 rather than the target itself, which fits because
// Update passes only 0 or 1 as visible.
float FadeFlareBrightness(float brightness, float visible, float step)
{
    if (visible > brightness)
        return std::min(brightness + step, 1.0f);
    if (visible < brightness)
        return std::max(brightness - step * 0.5f, 0.0f);
    return brightness;
}

void FlareManager::Update()
{
    RenderManager* renderManager = GetRenderManagerPtr();
    Camera* camera = renderManager != nullptr ? renderManager->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return;
    auto list = m_Brightness.find(camera->GetInstanceID());
    if (list == m_Brightness.end())
        return;
    const float deltaTime = renderManager->GetEnvironment().deltaTime;
    const Vector3f cameraPosition = camera->GetPosition();
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const FlareEntry& entry = m_Entries[i];
        // A flare whose layers are all ignored is skipped before fading, so its stored brightness
        // stays as it was.
        if (!entry.used || (entry.layers & ~entry.ignoredLayers) == 0)
            continue;
        const float step = entry.fadeSpeed * deltaTime;
        // Flares outside the viewport or depth range keep this zero, so they fade out instead of
        // vanishing at once.
        float visible = 0.0f;
        // For a directional flare, position is a direction rather than a place, so it is added to
        // the camera position to get a point that can be projected.
        const Vector3f point = entry.directional ? cameraPosition + entry.position : entry.position;
        const Vector3f viewport = camera->WorldToViewportPoint(point);
        // A point behind the camera projects onto the mirror image of its
        // direction; only a directional flare (whose sun lies opposite the
        // projected point) may use that.
        const bool inDepth = entry.directional || (viewport.z > 0.0f && viewport.z < camera->GetFar());
        if (inDepth && viewport.x > 0.0f && viewport.x < 1.0f && viewport.y > 0.0f && viewport.y < 1.0f)
        {
            bool hit = false;
            if (gFlareRaycast != nullptr)
            {
                const uint32_t mask = ~entry.ignoredLayers;
                if (entry.directional)
                    hit = gFlareRaycast(cameraPosition, -entry.position, 10000.0f, mask);
                else
                {
                    const Vector3f towards = entry.position - cameraPosition;
                    const float distance = Magnitude(towards);
                    // The distance check avoids dividing by zero when the camera sits exactly on
                    // the flare, which then counts as unblocked.
                    hit = distance > 0.0f && gFlareRaycast(cameraPosition, towards / distance, distance, mask);
                }
            }
            visible = hit ? 0.0f : 1.0f;
        }
        float& brightness = list->second[i];
        brightness = FadeFlareBrightness(brightness, visible, step);
    }
}

// Writes four vertices per element, so out must have room for four times the element count, the
// number DrawFlareElements reserves.
void BuildFlareVertices(Flare& flare, const Vector3f& viewPos, const FlareEntry& entry, float brightness,
                        FlareVertex* out)
{
    const Vector2f h = flare.GetHalfTexelSize();
    // The unit direction from the view axis to the flare, used to turn rotating elements. Too
    // close to the axis for a stable division, it stays at (1, 0).
    Vector2f d(1.0f, 0.0f);
    const float lengthSq = viewPos.x * viewPos.x + viewPos.y * viewPos.y;
    if (lengthSq > 1e-5f)
    {
        const float length = std::sqrt(lengthSq);
        d = Vector2f(viewPos.x / length, viewPos.y / length);
    }
    if (flare.GetUseFog())
        if (const RenderSettings* settings = GetRenderSettingsPtr())
            brightness *= 1.0f - settings->CalcFogFactor(viewPos.z);

    const float z = viewPos.z;
    for (const FlareElement& element : flare.GetElements())
    {
        const FlareImageRect rect = GetFlareImageRect(flare.GetTextureLayout(), element.m_ImageIndex, h);
        // Scaling by depth cancels the perspective divide, so an element keeps its screen size at
        // any distance. The sign of z carries over: size 10 at z -5 gives s = -0.5, putting the
        // first corner at cx + 0.5, cy + 0.5, which is why that corner takes uMax.
        float s = element.m_Size * z * 0.01f;
        if (element.m_Zoom)
            s *= brightness;
        // An unrotated corner lies at s times the square root of 2 from the centre, so the factor
        // 1.4 keeps a rotated quad nearly the same size while its first corner lines up with d.
        const float a = element.m_Rotate ? d.x * s * 1.4f : s;
        const float b = element.m_Rotate ? d.y * s * 1.4f : s;
        // Position 0 stays on the flare, 1 lands on the view axis, and 2 mirrors the flare to the
        // opposite side.
        const float cx = (1.0f - element.m_Position) * viewPos.x;
        const float cy = (1.0f - element.m_Position) * viewPos.y;
        ColorRGBAf colour;
        if (element.m_UseLightColor)
        {
            colour = Times(element.m_Color, entry.color);
            // An element with the light's colour but without m_Fade keeps full colour until
            // RenderFlares drops the flare at zero brightness; elements without the light's colour
            // are dimmed regardless.
            if (element.m_Fade)
                colour = Times(colour, brightness);
        }
        else
            colour = Times(element.m_Color, brightness);
        const ColorRGBA32 c = ToColor32(colour);
        *out++ = FlareVertex{Vector3f(cx - a, cy - b, z), c, rect.uMax, 1.0f - rect.vMin};
        *out++ = FlareVertex{Vector3f(cx + b, cy - a, z), c, rect.uMin, 1.0f - rect.vMin};
        *out++ = FlareVertex{Vector3f(cx + a, cy + b, z), c, rect.uMin, 1.0f - rect.vMax};
        *out++ = FlareVertex{Vector3f(cx - b, cy + a, z), c, rect.uMax, 1.0f - rect.vMax};
    }
}

void DrawFlareElements(Flare& flare, const Vector3f& viewPos, const FlareEntry& entry,
                       const VertexChannelBindings& pass, float brightness)
{
    // Must equal what BuildFlareVertices writes. An empty flare returns before a chunk is
    // requested.
    const uint32_t count = uint32_t(flare.GetElements().size()) * 4;
    if (count == 0)
        return;
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertices = nullptr;
    if (!vbo.GetChunk(kFlareChannels, count, 0, kDrawQuads, &vertices, nullptr))
        return;
    BuildFlareVertices(flare, viewPos, entry, brightness, static_cast<FlareVertex*>(vertices));
    // The chunk is released with its final vertex count before it is drawn.
    vbo.ReleaseChunk(count, 0);
    vbo.DrawChunk(pass);
}

void FlareManager::RenderFlares()
{
    Orvex::Material* material = GetMaterial();
    RenderManager* renderManager = GetRenderManagerPtr();
    Camera* camera = renderManager != nullptr ? renderManager->GetCurrentCamera() : nullptr;
    if (material == nullptr || camera == nullptr)
        return;
    auto list = m_Brightness.find(camera->GetInstanceID());
    if (list == m_Brightness.end())
        return;
    // Runs before the loop so that drawing uses this render's brightness.
    Update();

    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    // The quads are built in camera space, so the camera's view matrix must not be applied to them
    // a second time.
    device.SetViewMatrix(Matrix4x4f());
    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    Shader* shader = material->GetShader();
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    const Texture* previous = nullptr;
    const VertexChannelBindings* pass = nullptr;
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const FlareEntry& entry = m_Entries[i];
        const float brightness = list->second[i];
        if (!entry.used || brightness <= 0.0f)
            continue;
        Flare* flare = PPtr<Flare>::FromInstanceID(entry.flare);
        if (flare == nullptr)
            continue;
        // A direction is transformed without translation, then reversed and scaled to twice the
        // near distance: a unit direction with near 0.3 ends up 0.6 from the camera. Other flares
        // are transformed as points.
        const Vector3f viewPos = entry.directional
                                     ? worldToCamera.MultiplyVector3(entry.position) * (-2.0f * camera->GetNear())
                                     : worldToCamera.MultiplyPoint3(entry.position);
        Texture* texture = flare->GetTexture();
        if (texture == nullptr)
            continue;
        // Neighbouring entries that share a texture reuse the pass. On a change the global texture
        // is set first, so the pass is applied with the new texture in place.
        if (texture != previous)
        {
            if (Tintforge::GlobalPropertySheet != nullptr)
                Tintforge::GlobalPropertySheet->SetTexture(FastPropertyName("_FlareTexture").index, texture);
            pass = material->SetPassWithShader(0, shader, subShader);
            previous = texture;
        }
        // The per-camera fade level is multiplied by the flare's own brightness here. Without a
        // usable pass the flare is skipped.
        if (pass != nullptr)
            DrawFlareElements(*flare, viewPos, entry, *pass, brightness * entry.brightness);
    }
    // Setting the view resets the world matrix, so the view goes first.
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}
