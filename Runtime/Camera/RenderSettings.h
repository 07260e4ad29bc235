#pragma once

// RenderSettings (class 104, level-manager slot 18): the scene's look — fog,
// ambient light, skybox, halo and flare strengths, the halo falloff texture
// and the default spot cookie. Loading it pushes fog and textures to the
// device and the global shader properties; cameras and render loops read it
// at each use. Beside it the small render-state helpers the render loops
// share: lightmap keywords and textures, the soft-vegetation pass option and
// the world-matrix hand-over. Main thread only.

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/ObjectSerialize.h"
#include "Runtime/Shaders/Material.h"

struct TransformInfo;
class LightmapSettings;

// The settings' colours are stored under the type name "ColorRGBA".
struct RenderSettingsColorField
{
    ColorRGBAf& color;

    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(color.r, "r");
        transfer.Transfer(color.g, "g");
        transfer.Transfer(color.b, "b");
        transfer.Transfer(color.a, "a");
    }
};

class RenderSettings : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(RenderSettings, LevelGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    RenderSettings(MemLabelId label, ObjectCreationMode mode);
    ~RenderSettings() override;

    // Registers the old "m_Ambient" field name and the lightmap keywords.
    static void InitializeClass();
    // After graphics start: the built-in textures the settings bind.
    static void PostInitializeClass();
    static void CleanupClass();

    void Reset() override;
    // Fog density and halo strength are kept within 0..1.
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The ambient colour on the device: linear when the colour space is,
    // then halved (the fixed-function lighting doubles it back).
    void SetupAmbient() const;
    // The global fog mode and the device's fog vectors.
    void ApplyFog() const;
    // "_HaloFalloff": the halo texture, else the built-in falloff curve.
    void ApplyHaloTexture() const;
    // How much fog hides a point at this distance (exponential squared).
    float CalcFogFactor(float distance) const;
    // The spot cookie, else the built-in "Soft.psd".
    Texture2D* GetSpotCookie() const;

    const ColorRGBAf& GetAmbientLight() const { return m_AmbientLight; }
    void SetAmbientLight(const ColorRGBAf& color) { m_AmbientLight = color; }
    float GetHaloStrength() const { return m_HaloStrength; }
    void SetHaloStrength(float strength) { m_HaloStrength = strength; }
    float GetFlareStrength() const { return m_FlareStrength; }
    void SetFlareStrength(float strength) { m_FlareStrength = strength; }
    float GetFlareFadeSpeed() const { return m_FlareFadeSpeed; }
    void SetFlareFadeSpeed(float speed) { m_FlareFadeSpeed = speed; }
    bool GetUseFog() const { return m_Fog; }
    void SetUseFog(bool fog) { m_Fog = fog; }
    int GetFogMode() const { return m_FogMode; }
    void SetFogMode(int mode) { m_FogMode = mode; }
    const ColorRGBAf& GetFogColor() const { return m_FogColor; }
    void SetFogColor(const ColorRGBAf& color) { m_FogColor = color; }
    float GetLinearFogStart() const { return m_LinearFogStart; }
    void SetLinearFogStart(float start) { m_LinearFogStart = start; }
    float GetLinearFogEnd() const { return m_LinearFogEnd; }
    void SetLinearFogEnd(float end) { m_LinearFogEnd = end; }
    float GetFogDensity() const { return m_FogDensity; }
    void SetFogDensity(float density) { m_FogDensity = density; }
    Orvex::Material* GetSkyboxMaterial() const { return m_SkyboxMaterial; }
    void SetSkyboxMaterial(Orvex::Material* material) { m_SkyboxMaterial = material; }
    Texture2D* GetHaloTexture() const { return m_HaloTexture; }
    void SetHaloTexture(Texture2D* texture) { m_HaloTexture = texture; }
    void SetSpotCookie(Texture2D* texture) { m_SpotCookie = texture; }

private:
    ColorRGBAf m_AmbientLight{0.0f, 0.0f, 0.0f, 0.0f};
    float m_HaloStrength = 0.0f;
    float m_FlareStrength = 0.0f;
    float m_FlareFadeSpeed = 3.0f;
    bool m_Fog = false;
    int32_t m_FogMode = 3;
    ColorRGBAf m_FogColor{0.0f, 0.0f, 0.0f, 0.0f};
    float m_LinearFogStart = 0.0f;
    float m_LinearFogEnd = 300.0f;
    float m_FogDensity = 0.01f;
    PPtr<Texture2D> m_SpotCookie;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Orvex::Material> m_SkyboxMaterial;
};

template <class TransferFunction>
void RenderSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Fog, "m_Fog", 0x800);
    transfer.Align();
    RenderSettingsColorField fogColor{m_FogColor};
    transfer.Transfer(fogColor, "m_FogColor", 0x800);
    transfer.Transfer(m_FogMode, "m_FogMode", 0x800);
    transfer.Transfer(m_FogDensity, "m_FogDensity", 0x800);
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart", 0x800);
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd", 0x800);
    RenderSettingsColorField ambientLight{m_AmbientLight};
    transfer.Transfer(ambientLight, "m_AmbientLight", 0x800);
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", 0x800);
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
}

// Adds the class to the engine's class list (before the registry is built).
void RegisterRenderSettingsClass();

// The manager in level-manager slot 18; null without a loaded level.
RenderSettings* GetRenderSettingsPtr();
RenderSettings& GetRenderSettings();

// Where this layer finds built-in textures by name and reads the current
// quality level's soft-vegetation switch: both belong to the player, which
// installs them at start-up. Without them: no texture, soft vegetation off.
typedef Texture2D* (*BuiltinTextureFinder)(const char* name);
typedef bool (*SoftVegetationSource)();
void SetBuiltinTextureFinder(BuiltinTextureFinder finder);
void SetSoftVegetationSource(SoftVegetationSource source);

// Turns the lightmap keywords on or off for one renderer and, when its index
// names a lightmap set with a first lightmap, binds the set's textures and
// its tiling-offset (also as a matrix with setMatrix). True when lit by a
// lightmap. settings may be null (no lightmaps).
bool SetLightmapKeywordsAndTextures(const LightmapSettings* settings, int lightmapIndex, const Vector4f& st,
                                    bool setMatrix);

bool GetSoftVegetation();
// The pass options the current quality level offers (bit 0 soft vegetation),
// to match against a pass's required options.
int GetAvailablePassOptions();
// Whether every option the pass requires is available (soft vegetation is
// the only one). Passes a material's shader lacks are not supported.
bool IsPassOptionsSupported(int passIndex, const Orvex::Material& material);
// The option bits of a pass's light-mode word.
bool ArePassOptionsSupported(int lightModeWord);

void SetWorldMatrixAndType(const TransformInfo& info, TransformType type);
