#pragma once

// Light (class 108): a scene component the render loops read. Besides the
// user fields it keeps what rendering needs precomputed (world position,
// world-to-light matrix, final colour, the keyword, texture and matrix kind
// of its light pass), refreshed when a field or its transform changes.
// Enabled lights in active game objects are linked into the light manager.
// Main thread only.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Serialize/ObjectSerialize.h"

#include <cstdint>

class GfxDevice;
class Light;
struct RectInt;
class Texture;

enum LightType
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    kLightArea = 3,
};

enum LightShadows
{
    kShadowNone = 0,
    kShadowHard = 1,
    kShadowSoft = 2,
};

enum LightRenderMode
{
    kLightRenderModeAuto = 0,
    kLightRenderModeForcePixel = 1,
    kLightRenderModeForceVertex = 2,
};

// Only matters for a light baked into lightmaps.
enum LightmappingMode
{
    kLightmappingRealtimeOnly = 0,
    kLightmappingAuto = 1,
    kLightmappingBakedOnly = 2,
};

enum LightMatrixKind
{
    kLightMatrixSpot = 0,
    kLightMatrixPoint = 1,
    kLightMatrixDirectionalCookie = 2,
    kLightMatrixNone = 3,
};

// Keyword bits of the light types: the first five registered keywords.
enum LightKeyword
{
    kLightKeywordSpot = 0,
    kLightKeywordDirectional = 1,
    kLightKeywordDirectionalCookie = 2,
    kLightKeywordPoint = 3,
    kLightKeywordPointCookie = 4,
};

// The light record the fixed-function device path takes.
struct FixedFunctionLight
{
    Vector4f position;
    Vector4f spotDirection;
    ColorRGBAf color;
    float range = 0.0f;
    float quadAtten = 0.0f;
    float spotAngle = -1.0f;
    int32_t type = kLightDirectional;
};

// Membership in the light manager's list.
struct LightListNode
{
    LightListNode* prev = nullptr;
    LightListNode* next = nullptr;
    Light* light = nullptr;
    bool IsLinked() const { return prev != nullptr; }
};

class Light : public Behaviour
{
    REGISTER_DERIVED_CLASS(Light, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    Light(MemLabelId label, ObjectCreationMode mode);
    ~Light() override;

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AddToUpdateManager() override;
    void RemoveFromUpdateManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // User fields. Setters refresh the precomputed values.
    int GetType() const { return m_Type; }
    void SetType(int type);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    float GetIntensity() const { return m_Intensity; }
    void SetIntensity(float intensity);
    float GetRange() const { return m_Range; }
    void SetRange(float range);
    float GetSpotAngle() const { return m_SpotAngle; }
    void SetSpotAngle(float angle);
    float GetCookieSize() const { return m_CookieSize; }
    void SetCookieSize(float size);
    Texture* GetCookie() const;
    void SetCookie(Texture* cookie);
    int GetFlareInstanceID() const { return m_Flare.GetInstanceID(); }
    void SetFlareInstanceID(int instanceID);
    int GetShadows() const { return m_Shadows; }
    void SetShadows(int type) { m_Shadows = type; }
    int GetShadowResolution() const { return m_ShadowResolution; }
    void SetShadowResolution(int resolution) { m_ShadowResolution = resolution; }
    float GetShadowStrength() const { return m_ShadowStrength; }
    void SetShadowStrength(float strength) { m_ShadowStrength = strength; }
    float GetShadowBias() const { return m_ShadowBias; }
    void SetShadowBias(float bias) { m_ShadowBias = bias; }
    float GetShadowSoftness() const { return m_ShadowSoftness; }
    void SetShadowSoftness(float softness) { m_ShadowSoftness = softness; }
    float GetShadowSoftnessFade() const { return m_ShadowSoftnessFade; }
    void SetShadowSoftnessFade(float fade) { m_ShadowSoftnessFade = fade; }
    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode) { m_RenderMode = mode; }
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    int GetLightmappingMode() const { return m_Lightmapping; }
    void SetLightmappingMode(int mode) { m_Lightmapping = mode; }
    bool GetActuallyLightmapped() const { return m_ActuallyLightmapped; }
    void SetActuallyLightmapped(bool lightmapped) { m_ActuallyLightmapped = lightmapped; }
    bool GetDrawHalo() const { return m_DrawHalo; }
    void SetDrawHalo(bool draw);

    // Precomputed values.
    const Vector3f& GetWorldPosition() const { return m_WorldPosition; }
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLocalMatrix; }
    // Rotation and position only.
    Matrix4x4f GetLocalToWorldMatrix() const;
    // Local +Z in world space (where the light points).
    Vector3f GetForward() const;
    // Local -Z in world space: the direction towards a directional light.
    Vector3f GetDirectionTowardsLight() const { return -GetForward(); }
    const ColorRGBAf& GetFinalColor() const { return m_FinalColor; }
    // The cookie, the default spot cookie or the attenuation texture; may be null.
    Texture* GetLightTexture() const;
    bool HasCookie() const { return GetCookie() != nullptr; }
    int GetLightMatrixKind() const { return m_LightMatrixKind; }
    int GetLightKeyword() const { return m_LightKeyword; }
    float GetCotanHalfSpotAngle() const { return m_CotanHalfSpotAngle; }
    float GetSpotRadiusFactor() const { return m_SpotRadiusFactor; }
    LightListNode& GetListNode() { return m_ListNode; }
    int& HaloHandle() { return m_HaloHandle; }
    int& FlareHandle() { return m_FlareHandle; }

    // Render side.
    void ApplyKeyword() const;
    // Writes out only for matrix kinds 0-2.
    void ComputeLightMatrix(const Matrix4x4f& worldToLight, Matrix4x4f& out) const;
    void FillFixedFunctionLight(FixedFunctionLight& out) const;
    void ApplyFixedFunctionLight(int index, float fade);
    int GetEffectiveShadowResolution() const;
    bool IsRenderable() const;
    // Keep the light's halo and flare registered and current while the light
    // shows them (enabled, active, halo flag set / flare asset resolving);
    // remove them otherwise.
    void SetupHalo();
    void SetupFlare();

    // Re-reads the transform and recomputes the derived values.
    void Precalc();

private:
    void PrecalcTransform();
    bool ShowsHaloAndFlare() const;
    void DeleteHaloAndFlare();

    LightListNode m_ListNode;
    Matrix4x4f m_WorldToLocalMatrix;
    Vector3f m_WorldPosition;
    int32_t m_Shadows = kShadowNone;
    int32_t m_ShadowResolution = -1;
    float m_ShadowStrength = 1.0f;
    float m_ShadowBias = 0.05f;
    float m_ShadowSoftness = 4.0f;
    float m_ShadowSoftnessFade = 1.0f;
    ColorRGBAf m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf m_FinalColor;
    PPtr<Object> m_Flare;
    PPtr<Texture> m_Cookie;
    BitField m_CullingMask;
    float m_Intensity = 0.5f;
    float m_Range = 10.0f;
    float m_SpotAngle = 30.0f;
    float m_CookieSize = 10.0f;
    float m_CotanHalfSpotAngle = 0.0f;
    float m_SpotRadiusFactor = 1.0f;
    int32_t m_RenderMode = kLightRenderModeAuto;
    int32_t m_Lightmapping = kLightmappingAuto;
    int32_t m_Type = kLightPoint;
    bool m_DrawHalo = false;
    bool m_ActuallyLightmapped = false;
    int32_t m_LightMatrixKind = kLightMatrixPoint;
    int32_t m_LightKeyword = kLightKeywordPoint;
    int32_t m_HaloHandle = 0;
    int32_t m_FlareHandle = -1;
    FixedFunctionLight m_CachedFixedFunction;
    bool m_FixedFunctionValid = false;
};

template <class TransferFunction>
void Light::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_Intensity, "m_Intensity");
    transfer.Transfer(m_Range, "m_Range");
    transfer.Transfer(m_SpotAngle, "m_SpotAngle");
    transfer.Transfer(m_CookieSize, "m_CookieSize");
    transfer.Transfer(m_Shadows, "m_ShadowType");
    transfer.Transfer(m_ShadowResolution, "m_ShadowResolution");
    transfer.Transfer(m_ShadowStrength, "m_ShadowStrength");
    transfer.Transfer(m_ShadowBias, "m_ShadowBias");
    transfer.Transfer(m_ShadowSoftness, "m_ShadowSoftness");
    transfer.Transfer(m_ShadowSoftnessFade, "m_ShadowSoftnessFade");
    transfer.Transfer(m_Cookie, "m_Cookie");
    transfer.Transfer(m_DrawHalo, "m_DrawHalo");
    transfer.Transfer(m_ActuallyLightmapped, "m_ActuallyLightmapped");
    transfer.Align();
    transfer.Transfer(m_Flare, "m_Flare");
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_Lightmapping, "m_Lightmapping");
}

// Attenuation shared by lights, per-object lighting and culling.
float LightQuadraticAttenuation(float range);
float LightAttenuationAtSqrDistance(const Light& light, float sqrDistance);

// Light pass parameters: position, matrix, keyword, colour and texture.
void SetupForwardAddLight(const Light& light, float fade);
void SetLightColorAndCookie(const Light& light, float fade);

// Scissors a light pass to a normalized rect of the viewport.
void SetLightScissorRect(const Rectf& rect, const Rectf& viewport, bool relativeToTarget, GfxDevice& device);
void RestoreScissorRect(bool enable, const RectInt& rect, GfxDevice& device);

// The default spot cookie comes from the render settings; tests may install
// another lookup.
using DefaultSpotCookieSource = Texture* (*)();
void SetDefaultSpotCookieSource(DefaultSpotCookieSource source);
