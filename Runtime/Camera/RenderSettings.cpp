/*
 * Hands a level's ambient light, fog and halo texture to the shaders, and holds the helpers that
 * choose lightmap state and test pass options. Values go out by three routes: the built-in
 * parameter values, the global property sheet and the global keyword set. AwakeAfterLoad pushes
 * fog and halo texture when settings load, while ambient goes to the device only when SetupAmbient
 * is called. The texture finder and the soft vegetation source are hooks set from outside, and
 * both may be null.
 */
#include "Runtime/Camera/RenderSettings.h"

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Logging/Assert.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Serialize/FieldNameConversion.h"
#include "Runtime/Shaders/ColorSpaceConversion.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Runtime/PassState.h"
#include "Runtime/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Shaders/Runtime/ShaderPass.h"
#include "Runtime/Shaders/Runtime/SubShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(RenderSettings)
IMPLEMENT_OBJECT_SERIALIZE(RenderSettings)

namespace
{
// Null until SetBuiltinTextureFinder is called; GetSpotCookie then has no built-in cookie to fall
// back on.
BuiltinTextureFinder gBuiltinTextureFinder = nullptr;
SoftVegetationSource gSoftVegetationSource = nullptr;
// "Soft.psd" is looked up once and then followed by instance id.
int gSoftCookieID = 0;

// Fog vectors that put any fog out of reach when fog is off.
constexpr float kNoFogStart = 10000.0f;
constexpr float kNoFogEnd = 20000.0f;

// The option bits of a pass's light-mode word; soft vegetation is the only one.
constexpr int kPassOptionSoftVegetation = 1;
// Only the low 16 bits of the word are options; the bits above must not affect the support test.
constexpr int kPassOptionMask = 0xffff;

// Only red, green and blue are converted; alpha passes through unchanged in either colour space.
ColorRGBAf ToActiveColorSpace(const ColorRGBAf& color)
{
    if (!IsActiveColorSpaceLinear())
        return color;
    return ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
}

// Without a device the values go to a shared fallback set, so fog and lightmap values can be
// written before a device exists.
BuiltinShaderParamValues& BuiltinValues()
{
    return IsGfxDevice() ? GetGfxDevice().GetBuiltinParamValues() : GetBuiltinShaderParamValues();
}

// The four lightmap keywords at once: every pass set-up states all of them.
void SetLightmapKeywords(bool on, bool directional)
{
    // The table registers the built-in names first, at their fixed indices.
    if (GetRegisteredShaderKeywordCount() == 0)
        RegisterBuiltinShaderKeywords();
    // The 1 is widened to 64 bits before the shift because the keyword mask has 64 bits.
    auto bit = [](BuiltinShaderKeyword keyword) { return uint64_t(1) << int(keyword); };
    const uint64_t all =
        bit(kKeywordLightmapOn) | bit(kKeywordLightmapOff) | bit(kKeywordDirLightmapOn) | bit(kKeywordDirLightmapOff);
    const uint64_t set = (on ? bit(kKeywordLightmapOn) : bit(kKeywordLightmapOff)) |
                         (directional ? bit(kKeywordDirLightmapOn) : bit(kKeywordDirLightmapOff));
    ShaderKeywordSet& keywords = GetGlobalShaderKeywordSet();
    // Clears all four bits before setting one of each pair, so on and off never hold together and
    // unrelated keywords keep their state. For (true, false) the result has LIGHTMAP_ON and
    // DIRLIGHTMAP_OFF.
    keywords.SetMask((keywords.GetMask() & ~all) | set);
}

// Does nothing while there is no global sheet; the texture is not remembered for later.
void SetGlobalTexture(const char* name, Texture2D* texture)
{
    if (Tintforge::GlobalPropertySheet == nullptr)
        return;
    Tintforge::GlobalPropertySheet->SetTexture(FastPropertyName(name).index, texture);
}

// A null texture binds texture id 0 instead of leaving the previous texture in the slot.
void BindLightmapSlot(BuiltinShaderTexEnvParam slot, Texture2D* texture)
{
    Tintforge::TexEnv& env = BuiltinValues().GetWritableTexEnvParam(slot);
    env.SetTexture(texture != nullptr ? texture->GetTextureID() : TextureID(0), kTexDim2D, texture, nullptr);
}
} // namespace

RenderSettings::RenderSettings(MemLabelId label, ObjectCreationMode mode)
    : LevelGameManager(label, mode)
{
}

RenderSettings::~RenderSettings() = default;

void RenderSettings::InitializeClass()
{
    // Data that names the field m_Ambient is read into m_AmbientLight.
    RegisterFieldNameConversion("RenderSettings", "m_Ambient", "m_AmbientLight");
    FastPropertyName("_LightTextureB0");
    FastPropertyName("_HaloFalloff");
    for (const char* keyword : {"LIGHTMAP_OFF", "LIGHTMAP_ON", "DIRLIGHTMAP_OFF", "DIRLIGHTMAP_ON"})
        GetShaderKeywordIndex(keyword);
    // Cameras clearing to the skybox draw the level's material.
    SetSkyboxMaterialLookup(
        []() -> Orvex::Material*
        {
            // Looked up on each call instead of captured, so the lookup follows a change of level
            // and gives null when there are no settings.
            const RenderSettings* settings = GetRenderSettingsPtr();
            return settings != nullptr ? settings->GetSkyboxMaterial() : nullptr;
        });
}

void RenderSettings::PostInitializeClass()
{
    InitializeBuiltinTextures();
}

// The lookup is withdrawn and the cached cookie id forgotten, so neither carries over into a later
// initialization.
void RenderSettings::CleanupClass()
{
    SetSkyboxMaterialLookup(nullptr);
    gSoftCookieID = 0;
}

// Changes only the fields. The shaders see the defaults once ApplyFog and SetupAmbient run.
void RenderSettings::Reset()
{
    Super::Reset();
    m_AmbientLight = ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
    m_Fog = false;
    m_FogMode = 3;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_FogDensity = 0.01f;
}

void RenderSettings::CheckConsistency()
{
    Super::CheckConsistency();
    // NaN fails both comparisons; it becomes 0 rather than poisoning the fog.
    m_FogDensity = std::isnan(m_FogDensity) ? 0.0f : std::clamp(m_FogDensity, 0.0f, 1.0f);
    m_HaloStrength = std::isnan(m_HaloStrength) ? 0.0f : std::clamp(m_HaloStrength, 0.0f, 1.0f);
}

void RenderSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    SetGlobalTexture("_LightTextureB0", GetAttenuationTexture());
    ApplyFog();
    ApplyHaloTexture();
    // Loading may happen without a device, and the fog and texture steps above cope with that;
    // this call needs one.
    if (IsGfxDevice())
        GetGfxDevice().DisableLights(0);
    // With the low bit of the mode set, the lights are left alone. Otherwise their halos and
    // flares are rebuilt, after the halo texture is in place.
    if ((int(mode) & 1) == 0)
        if (LightManager* lights = GetLightManagerPtr())
            lights->ForEach(
                [](Light& light)
                {
                    light.SetupHalo();
                    light.SetupFlare();
                });
}

void RenderSettings::SetupAmbient() const
{
    ColorRGBAf ambient = ToActiveColorSpace(m_AmbientLight);
    // Halved after the colour space conversion, because the conversion is not linear and the other
    // order would give a different colour. In gamma space the default 0.2 goes out as 0.1. Alpha
    // is halved too.
    ambient = ColorRGBAf(ambient.r * 0.5f, ambient.g * 0.5f, ambient.b * 0.5f, ambient.a * 0.5f);
    GetGfxDevice().SetAmbient(ambient);
}

// Shaders see the values of the last call, so it must run again after a fog field changes.
// Switched off, it sends mode 0, the far range and zero density, and m_FogMode keeps its value for
// when fog returns.
void RenderSettings::ApplyFog() const
{
    Tintforge::SetGlobalFogMode(m_Fog ? m_FogMode : 0);
    BuiltinShaderParamValues& values = BuiltinValues();
    const float start = m_Fog ? m_LinearFogStart : kNoFogStart;
    const float end = m_Fog ? m_LinearFogEnd : kNoFogEnd;
    const float density = m_Fog ? m_FogDensity : 0.0f;
    values.SetVectorParam(kShaderVecFogStart, Vector4f(start, start, start, start));
    values.SetVectorParam(kShaderVecFogEnd, Vector4f(end, end, end, end));
    values.SetVectorParam(kShaderVecFogDensity, Vector4f(density, density, density, density));
    const ColorRGBAf color = ToActiveColorSpace(m_FogColor);
    values.SetVectorParam(kShaderVecFogColor, Vector4f(color.r, color.g, color.b, color.a));
}

// Falls back to the built-in falloff texture when the level names none.
void RenderSettings::ApplyHaloTexture() const
{
    Texture2D* halo = m_HaloTexture;
    SetGlobalTexture("_HaloFalloff", halo != nullptr ? halo : GetHaloFalloffTexture());
}

// Gives 0 for no fog and nears 1 with distance, using the squared exponential curve from the
// density alone. With density 0.01 at distance 100 the exponent is -1, so the result is about
// 0.63.
float RenderSettings::CalcFogFactor(float distance) const
{
    if (!m_Fog)
        return 0.0f;
    return 1.0f - std::exp(-(m_FogDensity * m_FogDensity * distance * distance));
}

// Tries the level's own cookie, then the cached built-in one, then the finder. If the cached id no
// longer resolves, the finder is asked again. The result may be null.
Texture2D* RenderSettings::GetSpotCookie() const
{
    if (Texture2D* cookie = m_SpotCookie)
        return cookie;
    if (gSoftCookieID != 0)
        if (Texture2D* soft = PPtr<Texture2D>::FromInstanceID(gSoftCookieID))
            return soft;
    Texture2D* soft = gBuiltinTextureFinder != nullptr ? gBuiltinTextureFinder("Soft.psd") : nullptr;
    // A failed lookup stores 0, so the next call tries the finder again.
    gSoftCookieID = soft != nullptr ? soft->GetInstanceID() : 0;
    return soft;
}

void RegisterRenderSettingsClass()
{
    // The check lets this be called repeatedly; only the first call registers.
    if (!ClassCallbacksRegistered(ClassID(RenderSettings)))
        RegisterClassCallbacks(ClassID(RenderSettings), RenderSettings::RegisterClass, RenderSettings::InitializeClass,
                               RenderSettings::PostInitializeClass, RenderSettings::CleanupClass);
}

RenderSettings* GetRenderSettingsPtr()
{
    return dynamic_pptr_cast<RenderSettings>(GetGameManager(kRenderSettings));
}

// For callers that know a level is loaded; others use GetRenderSettingsPtr and test for null.
RenderSettings& GetRenderSettings()
{
    RenderSettings* settings = GetRenderSettingsPtr();
    ORVEX_ASSERT(settings != nullptr, "no render settings: no level is loaded");
    return *settings;
}

void SetBuiltinTextureFinder(BuiltinTextureFinder finder)
{
    gBuiltinTextureFinder = finder;
    // The cached cookie came from the previous finder, so it is dropped and the next GetSpotCookie
    // asks the new one.
    gSoftCookieID = 0;
}

void SetSoftVegetationSource(SoftVegetationSource source)
{
    gSoftVegetationSource = source;
}

// Returns whether a lightmap was bound. On false only the keywords change: textures, scale and
// offset, and matrix keep their earlier values, and the off keywords tell shaders not to use them.
bool SetLightmapKeywordsAndTextures(const LightmapSettings* settings, int lightmapIndex, const Vector4f& st,
                                    bool setMatrix)
{
    // The cache decides, as in the render loops: the index is below its count
    // and the set's first lightmap is a texture.
    const LightmapData* data = nullptr;
    if (settings != nullptr && settings->IsUsableLightmapIndex(lightmapIndex) &&
        lightmapIndex < int(settings->GetLightmaps().size()))
        data = &settings->GetLightmaps()[size_t(lightmapIndex)];
    Texture2D* first = data != nullptr ? static_cast<Texture2D*>(data->m_Lightmap) : nullptr;
    if (first == nullptr)
    {
        SetLightmapKeywords(false, false);
        return false;
    }

    // settings is not null here, since a first lightmap can only have come from it.
    SetLightmapKeywords(true, settings->GetLightmapsMode() == kDirectionalLightmapsMode);

    Texture2D* second = data->m_IndirectLightmap;
    Texture2D* third = data->m_ThirdLightmap;
    BindLightmapSlot(kShaderTexEnvOrvexLightmap, first);
    // Black stands in for a missing second or third map, so the slot does not keep the one bound
    // for an earlier object.
    BindLightmapSlot(kShaderTexEnvOrvexLightmapInd, second != nullptr ? second : Texture2D::GetBlackTexture());
    BindLightmapSlot(kShaderTexEnvOrvexLightmapThird, third != nullptr ? third : Texture2D::GetBlackTexture());

    BuiltinShaderParamValues& values = BuiltinValues();
    values.SetVectorParam(kShaderVecLightmapST, st);
    if (setMatrix)
    {
        // Scale goes on the diagonal and offset in the last column, so u becomes u * st.x + st.z.
        // With st.x 0.5 and st.z 0.25, u from 0 to 1 lands on 0.25 to 0.75.
        Matrix4x4f matrix;
        matrix.SetIdentity();
        matrix.Get(0, 0) = st.x;
        matrix.Get(1, 1) = st.y;
        matrix.Get(0, 3) = st.z;
        matrix.Get(1, 3) = st.w;
        values.SetMatrixParam(kShaderMatLightmapMatrix, matrix);
    }
    return true;
}

// The source is asked on every call, so a changed setting takes effect at once; with no source the
// answer is false.
bool GetSoftVegetation()
{
    return gSoftVegetationSource != nullptr && gSoftVegetationSource();
}

int GetAvailablePassOptions()
{
    return GetSoftVegetation() ? kPassOptionSoftVegetation : 0;
}

bool ArePassOptionsSupported(int lightModeWord)
{
    const int available = GetAvailablePassOptions();
    const int required = lightModeWord & kPassOptionMask;
    // Each required bit must be available. A word of 0x30001 requires 1 and passes only with soft
    // vegetation on; 0x30000 requires nothing and passes either way.
    return (required & available) == required;
}

// The index counts passes of the active subshader. A missing shader, one without subshaders or an
// index out of range gives false, and the subshader count is tested before the active one is
// fetched.
bool IsPassOptionsSupported(int passIndex, const Orvex::Material& material)
{
    Shader* shader = material.GetShader();
    Tintforge::Shader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return false;
    const Tintforge::SubShader& subShader = runtime->GetActiveSubShader();
    if (passIndex < 0 || passIndex >= subShader.GetPassCount())
        return false;
    return ArePassOptionsSupported(subShader.GetPass(passIndex)->GetLightModeWord());
}

// Takes only the world matrix from info, and needs a device to exist.
void SetWorldMatrixAndType(const TransformInfo& info, TransformType type)
{
    GetGfxDevice().SetWorldMatrixAndType(info.worldMatrix, type);
}
