/*
 * Keeps a light's derived values in step with its fields and transform, and feeds them to the
 * shaders and the device. Field setters, loading and transform messages lead to Precalc, which
 * recomputes position, colour, cone factors, matrix kind and keyword, then refreshes the halo and
 * flare. The render functions at the end only read these results, so a change to a field they
 * depend on must be followed by Precalc. Halo and flare registrations are held as handles and
 * released when the light is disabled or destroyed.
 */
#include "Runtime/Camera/Light.h"

#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RenderingUtility.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/ColorSpaceConversion.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(Light)
IMPLEMENT_OBJECT_SERIALIZE(Light)

namespace
{
// While this is null, the lookup goes to the render settings.
DefaultSpotCookieSource gDefaultSpotCookieSource = nullptr;
// Negative until the name has been looked up.
int gLightTexturePropertyID = -1;

// Bits 0 to 4, one for each LightKeyword value; a new light keyword would need this mask widened.
constexpr uint64_t kLightKeywordMask = 0x1f;

void HandleTransformChanged(Object* receiver, int, MessageArgument&)
{
    static_cast<Light*>(receiver)->Precalc();
}

// The halo and flare records carry the game object's layer for culling.
void HandleLayersChanged(Object* receiver, int, MessageArgument&)
{
    Light* light = static_cast<Light*>(receiver);
    light->SetupHalo();
    light->SetupFlare();
}

Texture* DefaultSpotCookie()
{
    if (gDefaultSpotCookieSource != nullptr)
        return gDefaultSpotCookieSource();
    RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetSpotCookie() : nullptr;
}

// With a device, values go into the device's own block; without one they go into the global block,
// so callers can write either way.
BuiltinShaderParamValues& BuiltinValues()
{
    return IsGfxDevice() ? GetGfxDevice().GetBuiltinParamValues() : GetBuiltinShaderParamValues();
}

// Looks the ID up on demand, so it also works before InitializeClass and after CleanupClass has
// cleared it.
int LightTexturePropertyID()
{
    if (gLightTexturePropertyID < 0)
        gLightTexturePropertyID = FastPropertyName("_LightTexture0").index;
    return gLightTexturePropertyID;
}
} // namespace

void Light::InitializeClass()
{
    RegisterMessageHandler(ClassID(Light), kOnTransformChanged, HandleTransformChanged, 0);
    RegisterMessageHandler(ClassID(Light), kOnLayersChanged, HandleLayersChanged, 0);
    gLightTexturePropertyID = FastPropertyName("_LightTexture0").index;
}

void Light::CleanupClass()
{
    gLightTexturePropertyID = -1;
}

// The list node needs its back pointer from the start, since the manager's list links nodes rather
// than lights.
Light::Light(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
    m_ListNode.light = this;
}

// The manager is fetched through the pointer accessor and tested, because it may already be gone
// when a light is destroyed.
Light::~Light()
{
    DeleteHaloAndFlare();
    if (LightManager* manager = GetLightManagerPtr())
        manager->RemoveLight(*this);
}

// Fields are written directly instead of through the setters, so the derived values are computed
// once, at the end.
void Light::Reset()
{
    Super::Reset();
    m_Type = kLightPoint;
    m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    m_Intensity = 0.5f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    m_Shadows = kShadowNone;
    m_ShadowResolution = -1;
    m_ShadowStrength = 1.0f;
    m_ShadowBias = 0.05f;
    m_ShadowSoftness = 4.0f;
    m_ShadowSoftnessFade = 1.0f;
    m_Cookie = PPtr<Texture>();
    m_Flare = PPtr<Object>();
    m_DrawHalo = false;
    m_ActuallyLightmapped = false;
    m_RenderMode = kLightRenderModeAuto;
    m_CullingMask.m_Bits = 0xffffffffu;
    m_Lightmapping = kLightmappingAuto;
    Precalc();
}

void Light::CheckConsistency()
{
    Super::CheckConsistency();
    // Half the angle then lies between 0.5 and 89.5 degrees, where the tangent used in Precalc is
    // finite and above zero.
    m_SpotAngle = std::clamp(m_SpotAngle, 1.0f, 179.0f);
    m_Range = std::max(m_Range, 0.0f);
    m_CookieSize = std::max(m_CookieSize, 0.0f);
    m_ShadowStrength = std::clamp(m_ShadowStrength, 0.0f, 1.0f);
    // The value -1 is kept as legal because it means "use the quality setting"; see
    // GetEffectiveShadowResolution.
    m_ShadowResolution = std::clamp(m_ShadowResolution, -1, 3);
    m_Shadows = std::clamp(m_Shadows, 0, 2);
    m_RenderMode = std::clamp(m_RenderMode, 0, 2);
    m_Lightmapping = std::clamp(m_Lightmapping, 0, 2);
}

void Light::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    Precalc();
}

void Light::AddToUpdateManager()
{
    // The derived values are brought up to date before the manager links the light, since the
    // transform may have moved while the light was disabled.
    Precalc();
    GetLightManager().AddLight(*this);
}

void Light::RemoveFromUpdateManager()
{
    DeleteHaloAndFlare();
    if (LightManager* manager = GetLightManagerPtr())
        manager->RemoveLight(*this);
}

void Light::SetType(int type)
{
    m_Type = type;
    Precalc();
}

void Light::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    Precalc();
}

void Light::SetIntensity(float intensity)
{
    m_Intensity = intensity;
    Precalc();
}

void Light::SetRange(float range)
{
    m_Range = range;
    Precalc();
}

void Light::SetSpotAngle(float angle)
{
    m_SpotAngle = angle;
    Precalc();
}

void Light::SetCookieSize(float size)
{
    m_CookieSize = size;
    Precalc();
}

Texture* Light::GetCookie() const
{
    return m_Cookie;
}

void Light::SetCookie(Texture* cookie)
{
    m_Cookie = cookie;
    Precalc();
}

// No derived value depends on the flare asset, so only the flare record is refreshed, not the
// whole of Precalc.
void Light::SetFlareInstanceID(int instanceID)
{
    m_Flare = PPtr<Object>::FromInstanceID(instanceID);
    SetupFlare();
}

void Light::SetDrawHalo(bool draw)
{
    m_DrawHalo = draw;
    SetupHalo();
}

bool Light::ShowsHaloAndFlare() const
{
    // Being added means enabled with the game object active in the hierarchy.
    return IsAddedToManager() && GetGameObjectPtr() != nullptr;
}

// The two handles mark "none" differently: 0 for a halo, -1 for a flare. Both are reset even if
// their manager no longer exists, which makes a second call harmless.
void Light::DeleteHaloAndFlare()
{
    if (m_HaloHandle != 0)
    {
        if (HaloManager* halos = GetHaloManagerPtr())
            halos->DeleteHalo(m_HaloHandle);
        m_HaloHandle = 0;
    }
    if (m_FlareHandle != -1)
    {
        if (FlareManager* flares = GetFlareManagerIfCreated())
            flares->DeleteFlare(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

// Adds, updates or removes the halo to match the current state. It can be called repeatedly: an
// existing handle is reused, and a light that no longer qualifies drops its halo.
void Light::SetupHalo()
{
    HaloManager* halos = GetHaloManagerPtr();
    if (m_DrawHalo && halos != nullptr && ShowsHaloAndFlare())
    {
        if (m_HaloHandle == 0)
            m_HaloHandle = halos->AddHalo();
        // A failed registration leaves no halo; the next refresh tries again.
        if (m_HaloHandle == 0)
            return;
        const RenderSettings* settings = GetRenderSettingsPtr();
        const float strength = settings != nullptr ? settings->GetHaloStrength() : 0.0f;
        // Brightness uses the raw user colour, not the doubled m_FinalColor. With strength 0.5,
        // intensity 1 and alpha 1, s is 0.5, and a red of 1 becomes floor(127.5 + 0.5) = 128. With
        // range 10 the size passed below is 5.
        const float s = strength * m_Intensity * m_Color.a;
        auto byte = [](float v) { return uint8_t(std::floor(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f)); };
        const ColorRGBA32 color(byte(m_Color.r * s), byte(m_Color.g * s), byte(m_Color.b * s), byte(m_Color.a * s));
        halos->UpdateHalo(m_HaloHandle, m_WorldPosition, color, GetGameObject().GetLayerMask(), strength * m_Range);
        return;
    }
    if (m_HaloHandle != 0)
    {
        if (halos != nullptr)
            halos->DeleteHalo(m_HaloHandle);
        m_HaloHandle = 0;
    }
}

// Resolves the stored instance ID on each call, so a flare asset that has gone away also removes
// the registration.
void Light::SetupFlare()
{
    Flare* flare = PPtr<Flare>::FromInstanceID(m_Flare.GetInstanceID());
    if (flare != nullptr && ShowsHaloAndFlare())
    {
        FlareManager& flares = FlareManager::Get();
        if (m_FlareHandle == -1)
            m_FlareHandle = flares.AddFlare();
        const bool directional = m_Type == kLightDirectional;
        // A directional light has no useful position, so its direction is passed instead and the
        // flag tells the manager how to read the vector.
        const Vector3f position = directional ? GetForward() : m_WorldPosition;
        const RenderSettings* settings = GetRenderSettingsPtr();
        // Lights on layers 1 and 2 never change their flare's brightness.
        constexpr uint32_t kIgnoredLayers = 6;
        flares.UpdateFlare(m_FlareHandle, flare, position, directional, m_FinalColor, GetGameObject().GetLayerMask(),
                           kIgnoredLayers, settings != nullptr ? settings->GetFlareStrength() : 0.0f,
                           settings != nullptr ? settings->GetFlareFadeSpeed() : 3.0f);
        return;
    }
    if (m_FlareHandle != -1)
    {
        // Uses the accessor that may return null, so removing a flare does not create the manager.
        if (FlareManager* flares = GetFlareManagerIfCreated())
            flares->DeleteFlare(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

Matrix4x4f Light::GetLocalToWorldMatrix() const
{
    // The stored matrix is a rotation and a translation: its inverse is
    // the transposed rotation with the world position.
    Matrix4x4f m;
    const Matrix4x4f& w = m_WorldToLocalMatrix;
    // The indices are swapped between the two sides, which transposes the rotation.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.Get(r, c) = w.Get(c, r);
    m.Get(0, 3) = m_WorldPosition.x;
    m.Get(1, 3) = m_WorldPosition.y;
    m.Get(2, 3) = m_WorldPosition.z;
    return m;
}

// Row 2 of the world-to-local rotation equals column 2 of its inverse, which is the local +Z axis
// in world space. No matrix inversion is needed.
Vector3f Light::GetForward() const
{
    const Matrix4x4f& w = m_WorldToLocalMatrix;
    return Vector3f(w.Get(2, 0), w.Get(2, 1), w.Get(2, 2));
}

// A cookie set by the user wins for every light type. Without one, spot lights take the default
// cookie and point lights the attenuation texture; directional and area lights have none.
Texture* Light::GetLightTexture() const
{
    if (Texture* cookie = GetCookie())
        return cookie;
    if (m_Type == kLightSpot)
        return DefaultSpotCookie();
    if (m_Type == kLightPoint)
        return GetAttenuationTexture();
    return nullptr;
}

// Without a game object or transform the light sits unrotated at the origin. Scale is left out, so
// GetLocalToWorldMatrix can rebuild the inverse by transposing.
void Light::PrecalcTransform()
{
    Transform* transform = GetGameObjectPtr() != nullptr ? GetTransformPtr() : nullptr;
    if (transform == nullptr)
    {
        m_WorldPosition = Vector3f(0, 0, 0);
        m_WorldToLocalMatrix.SetIdentity();
        return;
    }
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    m_WorldPosition = position;
    m_WorldToLocalMatrix.SetTRInverse(position, rotation);
}

// The order matters: the transform and the final colour must be ready before the halo and flare
// are refreshed at the end, as those read them.
void Light::Precalc()
{
    PrecalcTransform();
    const ColorRGBAf color = IsActiveColorSpaceLinear()
                                 ? ColorRGBAf(GammaToLinearSpace(m_Color.r), GammaToLinearSpace(m_Color.g),
                                              GammaToLinearSpace(m_Color.b), m_Color.a)
                                 : m_Color;
    // Shaders take twice the user intensity so that 0.5 is the neutral value.
    const float scale = m_Intensity * 2.0f;
    // Alpha is scaled like the other channels but is never converted from gamma. An intensity of
    // 0.5 gives scale 1 and leaves the colour as it is.
    m_FinalColor = ColorRGBAf(color.r * scale, color.g * scale, color.b * scale, color.a * scale);

    const float halfAngle = m_SpotAngle * 0.5f * float(M_PI) / 180.0f;
    // For a spot angle of 90 degrees the half angle is 45, so the cotangent is 1 and the radius
    // factor below is sqrt(3), about 1.73.
    m_CotanHalfSpotAngle = 1.0f / std::tan(halfAngle);
    // The cone's far corners lie at range * (tan, tan, 1).
    const float t = std::tan(halfAngle);
    m_SpotRadiusFactor = std::sqrt(1.0f + 2.0f * t * t);

    const bool cookie = HasCookie();
    switch (m_Type)
    {
    case kLightSpot:
        m_LightMatrixKind = kLightMatrixSpot;
        m_LightKeyword = kLightKeywordSpot;
        break;
    case kLightDirectional:
        // Without a cookie there is nothing to project, so a directional light needs no matrix.
        m_LightMatrixKind = cookie ? kLightMatrixDirectionalCookie : kLightMatrixNone;
        m_LightKeyword = cookie ? kLightKeywordDirectionalCookie : kLightKeywordDirectional;
        break;
    case kLightPoint:
        m_LightMatrixKind = kLightMatrixPoint;
        m_LightKeyword = cookie ? kLightKeywordPointCookie : kLightKeywordPoint;
        break;
    // Area lights and unknown types land here: no matrix, and the plain point keyword so that
    // exactly one light keyword is still chosen.
    default:
        m_LightMatrixKind = kLightMatrixNone;
        m_LightKeyword = kLightKeywordPoint;
        break;
    }
    // Makes ApplyFixedFunctionLight rebuild its cached record at the next use.
    m_FixedFunctionValid = false;
    // Halo and flare follow the position and colour.
    SetupHalo();
    SetupFlare();
}

// Clears all five light bits before setting one, so the previous light's keyword cannot stay on;
// other keywords are kept. A point light with a cookie sets bit 4, which is 0x10.
void Light::ApplyKeyword() const
{
    ShaderKeywordSet& set = GetGlobalShaderKeywordSet();
    set.SetMask((set.GetMask() & ~kLightKeywordMask) | (uint64_t(1) << m_LightKeyword));
}

void Light::ComputeLightMatrix(const Matrix4x4f& worldToLight, Matrix4x4f& out) const
{
    switch (m_LightMatrixKind)
    {
    case kLightMatrixDirectionalCookie:
    {
        // One cookie tile spans m_CookieSize units, centred on the light. With size 10, x = -5
        // maps to 0 and x = 5 maps to 1; depth is flattened to 0.
        const float s = 1.0f / m_CookieSize;
        Matrix4x4f tile;
        tile.SetIdentity();
        tile.Get(0, 0) = s;
        tile.Get(1, 1) = s;
        tile.Get(2, 2) = 0.0f;
        tile.Get(0, 3) = 0.5f;
        tile.Get(1, 3) = 0.5f;
        out = tile * worldToLight;
        break;
    }
    case kLightMatrixPoint:
    {
        // Dividing by the range puts points at exactly that distance on the unit sphere.
        const float s = 1.0f / m_Range;
        Matrix4x4f scale;
        scale.SetScale(Vector3f(s, s, s));
        out = scale * worldToLight;
        break;
    }
    case kLightMatrixSpot:
    {
        const float s = 1.0f / m_Range;
        Matrix4x4f scale;
        scale.SetScale(Vector3f(s, s, s));
        Matrix4x4f projection;
        projection.SetIdentity();
        // Makes w equal to 2 * tan(half angle) * z, with no constant part. On the cone's edge x is
        // z * tan(half angle), so x / w is 0.5 and the cone fills -0.5 to 0.5 after the divide.
        projection.Get(3, 2) = 2.0f / m_CotanHalfSpotAngle;
        projection.Get(3, 3) = 0.0f;
        out = projection * (scale * worldToLight);
        break;
    }
    default:
        break;
    }
}

void Light::FillFixedFunctionLight(FixedFunctionLight& out) const
{
    out.color = m_FinalColor;
    out.range = m_Range;
    out.type = m_Type;
    const Vector3f forward = GetForward();
    switch (m_Type)
    {
    case kLightSpot:
        out.position = Vector4f(m_WorldPosition, 1.0f);
        out.spotDirection = Vector4f(forward, 0.0f);
        out.quadAtten = LightQuadraticAttenuation(m_Range);
        out.spotAngle = m_SpotAngle;
        break;
    case kLightDirectional:
        // The w of 0 marks a direction; spot and point lights store a position with w = 1.
        out.position = Vector4f(forward, 0.0f);
        out.spotDirection = Vector4f(1, 0, 0, 0);
        out.quadAtten = 0.0f;
        out.spotAngle = -1.0f;
        break;
    case kLightPoint:
        out.position = Vector4f(m_WorldPosition, 1.0f);
        out.spotDirection = Vector4f(1, 0, 0, 0);
        out.quadAtten = LightQuadraticAttenuation(m_Range);
        out.spotAngle = -1.0f;
        break;
    // Only colour, range and type have been written at this point; the remaining fields keep what
    // the caller's record held.
    case kLightArea:
        break;
    default:
        ErrorStringObject("Unsupported light type", GetInstanceID());
        break;
    }
}

void Light::ApplyFixedFunctionLight(int index, float fade)
{
    if (!m_FixedFunctionValid)
    {
        FillFixedFunctionLight(m_CachedFixedFunction);
        m_FixedFunctionValid = true;
    }
    // Always computed from m_FinalColor, not from the cached colour, so fades of successive calls
    // do not multiply. The geometry stays cached between calls, and alpha is not faded.
    m_CachedFixedFunction.color.r = m_FinalColor.r * fade;
    m_CachedFixedFunction.color.g = m_FinalColor.g * fade;
    m_CachedFixedFunction.color.b = m_FinalColor.b * fade;

    const FixedFunctionLight& f = m_CachedFixedFunction;
    GfxVertexLight data;
    data.position[0] = f.position.x;
    data.position[1] = f.position.y;
    data.position[2] = f.position.z;
    data.spotDirection[0] = f.spotDirection.x;
    data.spotDirection[1] = f.spotDirection.y;
    data.spotDirection[2] = f.spotDirection.z;
    data.color = f.color;
    data.range = f.range;
    data.quadAtten = f.quadAtten;
    data.spotAngle = f.spotAngle;
    data.type = f.type;
    GetGfxDevice().SetLight(index, data);
}

int Light::GetEffectiveShadowResolution() const
{
    if (m_ShadowResolution != -1)
        return m_ShadowResolution;
    return GetShadowQuality().shadowResolution;
}

// Rejects spot and point lights whose range, or cone for a spot, is close to zero; the light
// matrix divides by the range. Other types have no such limit.
bool Light::IsRenderable() const
{
    switch (m_Type)
    {
    case kLightSpot:
        return m_Range >= 0.001f && m_SpotAngle >= 0.001f;
    case kLightPoint:
        return !(m_Range < 1e-8f);
    default:
        return true;
    }
}

// For range 10 this gives 0.25. The attenuation at distance 10 is then 1 / (1 + 25), about 0.04,
// so light is faint but not zero at its range.
float LightQuadraticAttenuation(float range)
{
    return 25.0f / (range * range);
}

float LightAttenuationAtSqrDistance(const Light& light, float sqrDistance)
{
    return 1.0f / (1.0f + LightQuadraticAttenuation(light.GetRange()) * sqrDistance);
}

void SetLightColorAndCookie(const Light& light, float fade)
{
    BuiltinShaderParamValues& values = BuiltinValues();
    const ColorRGBAf& c = light.GetFinalColor();
    values.SetVectorParam(kShaderVecLightColor0Forward, Vector4f(c.r * fade, c.g * fade, c.b * fade, c.a * fade));
    // The global texture is replaced only when the light has one; otherwise the property keeps its
    // earlier value.
    if (Texture* texture = light.GetLightTexture())
        if (Tintforge::GlobalPropertySheet != nullptr)
            Tintforge::GlobalPropertySheet->SetTexture(LightTexturePropertyID(), texture);
}

void SetupForwardAddLight(const Light& light, float fade)
{
    BuiltinShaderParamValues& values = BuiltinValues();
    // Shaders tell the two cases apart by w: 0 with the direction towards the light, 1 with a
    // world position.
    if (light.GetType() == kLightDirectional)
        values.SetVectorParam(kShaderVecWorldSpaceLightPos0, Vector4f(light.GetDirectionTowardsLight(), 0.0f));
    else
        values.SetVectorParam(kShaderVecWorldSpaceLightPos0, Vector4f(light.GetWorldPosition(), 1.0f));
    // The matrix is written straight into the parameter block, which stays unchanged for a light
    // whose matrix kind is none.
    light.ComputeLightMatrix(light.GetWorldToLocalMatrix(), values.GetWritableMatrixParam(kShaderMatLightMatrix0));
    light.ApplyKeyword();
    SetLightColorAndCookie(light, fade);
}

void SetLightScissorRect(const Rectf& rect, const Rectf& viewport, bool relativeToTarget, GfxDevice& device)
{
    // A rect with x 0.25 and width 0.5 in a viewport 800 wide that starts at 100 gives x 200 and
    // width 400, then x 300 after the offset. The offset is left out when the rect is relative to
    // the target.
    Rectf r(rect.x * viewport.width, rect.y * viewport.height, rect.width * viewport.width,
            rect.height * viewport.height);
    if (!relativeToTarget)
    {
        r.x += viewport.x;
        r.y += viewport.y;
    }
    RectInt scissor = RectfToRectInt(r);
    // Flipping comes last because it works on the final pixel rect in the render target.
    FlipRectToRenderTarget(device, scissor);
    device.SetScissorRect(scissor);
}

// Puts back the scissor state the caller saved; the rect is ignored when scissoring was off.
void RestoreScissorRect(bool enable, const RectInt& rect, GfxDevice& device)
{
    if (enable)
        device.SetScissorRect(rect);
    else
        device.DisableScissor();
}

// Passing null returns to the cookie from the render settings.
void SetDefaultSpotCookieSource(DefaultSpotCookieSource source)
{
    gDefaultSpotCookieSource = source;
}
