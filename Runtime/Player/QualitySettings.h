/*
 * Holds the quality levels as serialized data, together with the manager that selects among them.
 * Values that are loaded, or edited through GetLevels, arrive unchecked, so CheckConsistency has
 * to run before GetCurrent can be relied on, and ApplySettings before the other engine parts see
 * them. Both transfer functions are defined at the end because templates must be visible where
 * they are instantiated.
 */
#pragma once

// Named quality levels and the current one. Renderers read the current level
// on demand; ApplySettings pushes the knobs that live elsewhere (texture
// limits, anisotropic mode, LOD state, back buffer).

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Serialize/ObjectSerialize.h"

// The initial values equal the "Fastest" row of the default table, so a newly added element is
// already a usable, cheap level.
struct QualitySetting
{
    std::string name = "Fastest";
    int pixelLightCount = 0;
    int shadows = 0;
    int shadowResolution = 0;
    int shadowProjection = 1;
    int shadowCascades = 1;
    float shadowDistance = 15.0f;
    int blendWeights = 1;
    // Passed on as a texture limit, so larger means coarser: the defaults use 1 for "Fastest" and
    // 0 for the rest.
    int textureQuality = 1;
    int anisotropicTextures = 0;
    int antiAliasing = 0;
    int vSyncCount = 0;
    bool softParticles = false;
    bool softVegetation = false;
    float lodBias = 0.3f;
    int maximumLODLevel = 0;
    int particleRaycastBudget = 4;

    static const char* GetTypeString() { return "QualitySetting"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The engine parts the quality level is pushed to. Each may be null.
struct QualitySettingsOutputs
{
    // Called on every apply, even if the value has not changed.
    void (*setAnisotropicMode)(int mode) = nullptr;
    void (*setMasterTextureLimit)(int limit, bool reloadTextures) = nullptr;
    // Re-applies the pending (else current) resolution, recreating the back buffer.
    void (*reapplyResolution)() = nullptr;
};
void SetQualitySettingsOutputs(const QualitySettingsOutputs& outputs);

extern const char* const kGraphicsQualityPrefKey; // "OrvexGraphicsQuality"

class QualitySettings : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(QualitySettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    // Leaves the list empty; Reset or a transfer has to fill it before GetCurrent may be called.
    QualitySettings(MemLabelId label, ObjectCreationMode mode);

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Clears the given list before filling it, so earlier contents are lost.
    static void MakeDefaultLevels(std::vector<QualitySetting>& out);

    void SetCurrentIndex(int index, bool applyExpensiveChanges);
    // Pushes the current level without changing or saving the index. The previous index only
    // decides whether the resolution is applied again, and only when expensive changes are
    // allowed.
    void ApplySettings(int previousIndex, bool applyExpensiveChanges);

    int GetCurrentIndex() const { return m_CurrentQuality; }
    int GetLevelCount() const { return int(m_QualitySettings.size()); }
    // Unchecked, for speed of reading: the list must not be empty and the index must be in range.
    // The reference is invalidated when the list is resized.
    const QualitySetting& GetCurrent() const { return m_QualitySettings[m_CurrentQuality]; }
    float GetShadowDistance() const { return GetCurrent().shadowDistance; }

    // Changes made through this reference are neither clamped nor pushed, and shortening the list
    // can leave the current index outside it until CheckConsistency runs.
    std::vector<QualitySetting>& GetLevels() { return m_QualitySettings; }
    int GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }
    // Takes effect at the next ApplySettings, and only in play mode.
    void SetStrippedMaximumLODLevel(int level) { m_StrippedMaximumLODLevel = level; }
    // Sets the index as stored, unclamped (what loading does before the check).
    void SetCurrentIndexRaw(int index) { m_CurrentQuality = index; }

private:
    std::vector<QualitySetting> m_QualitySettings;
    int m_StrippedMaximumLODLevel = 0;
    // An index into the list above, valid only after clamping.
    int m_CurrentQuality = 0;
};

// Clamps one level's fields to their ranges.
void ClampQualitySetting(QualitySetting& level);

QualitySettings& GetQualitySettings();
QualitySettings* GetQualitySettingsRaw();

// The script calls.
int QualitySettingsGetQualityLevel();
void QualitySettingsSetQualityLevel(int index, bool applyExpensiveChanges);
void QualitySettingsIncreaseLevel(bool applyExpensiveChanges);
void QualitySettingsDecreaseLevel(bool applyExpensiveChanges);

void RegisterQualitySettingsClass();

// The order of the calls is the order of the data, and it differs from the declaration order:
// vSyncCount follows the two bools. Moving a line changes the serialized layout.
template <class TransferFunction>
void QualitySetting::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(name, "name", 0x800);
    transfer.Transfer(pixelLightCount, "pixelLightCount", 0x800);
    transfer.Transfer(shadows, "shadows", 0x800);
    transfer.Transfer(shadowResolution, "shadowResolution", 0x800);
    transfer.Transfer(shadowProjection, "shadowProjection", 0x800);
    transfer.Transfer(shadowCascades, "shadowCascades", 0x800);
    transfer.Transfer(shadowDistance, "shadowDistance", 0x800);
    transfer.Transfer(blendWeights, "blendWeights", 0x800);
    transfer.Transfer(textureQuality, "textureQuality", 0x800);
    transfer.Transfer(anisotropicTextures, "anisotropicTextures", 0x800);
    transfer.Transfer(antiAliasing, "antiAliasing", 0x800);
    transfer.Transfer(softParticles, "softParticles", 0x800);
    transfer.Transfer(softVegetation, "softVegetation", 0x801);
    // The bools are narrower than the numbers after them, so the position is aligned before those
    // are transferred.
    transfer.Align();
    transfer.Transfer(vSyncCount, "vSyncCount", 0x800);
    transfer.Transfer(lodBias, "lodBias", 0x800);
    transfer.Transfer(maximumLODLevel, "maximumLODLevel", 0x800);
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget", 0x800);
    transfer.Align();
}

template <class TransferFunction>
void QualitySettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    // The index comes before the list, so its range cannot be checked here; that is left to
    // CheckConsistency.
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality", 0x800);
    transfer.Transfer(m_QualitySettings, "m_QualitySettings", 0x800);
    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
}
