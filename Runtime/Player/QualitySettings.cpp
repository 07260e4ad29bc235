/*
 * Keeps the selected quality index within the list of levels, remembers it in the player
 * preferences and pushes the chosen level's values to the parts that hold their own copy. Loaded
 * data is first brought into range by CheckConsistency; AwakeAfterLoad then lets a remembered
 * index replace the serialized one and applies it. Later changes, including the script calls at
 * the end, go through SetCurrentIndex, which clamps, saves and applies in that order.
 * ApplySettings reaches the renderer through the function pointers in g_Outputs, and the LOD
 * manager directly, skipping whichever is null.
 */
#include "Runtime/Player/QualitySettings.h"

#include <algorithm>

#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Geometry/LODGroupManager.h"
#include "Runtime/Player/PlayerPrefs.h"

IMPLEMENT_CLASS(QualitySettings)
IMPLEMENT_OBJECT_SERIALIZE(QualitySettings)

const char* const kGraphicsQualityPrefKey = "OrvexGraphicsQuality";

namespace
{
// All pointers start null, so levels can be loaded and applied before anything has been connected.
QualitySettingsOutputs g_Outputs;

// A manager straight from the factory has no levels yet; index 0 then.
int ClampIndex(int index, int count)
{
    // The test for an empty list comes first because std::clamp is undefined when its upper bound,
    // here count - 1, lies below the lower one.
    return count <= 0 ? 0 : std::clamp(index, 0, count - 1);
}

enum
{
    // A position in the table of MakeDefaultLevels, so inserting or reordering rows there means
    // changing this too.
    kDefaultLevelGood = 3
};
} // namespace

void SetQualitySettingsOutputs(const QualitySettingsOutputs& outputs)
{
    // Replaces the whole set: a pointer left null disconnects that output. Nothing is pushed here;
    // new outputs get their values at the next ApplySettings.
    g_Outputs = outputs;
}

QualitySettings::QualitySettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

void QualitySettings::MakeDefaultLevels(std::vector<QualitySetting>& out)
{
    // The rows below are filled by position, so the order of these members must match the columns.
    struct Row
    {
        const char* name;
        int pixelLights, shadows, shadowResolution, cascades;
        float shadowDistance;
        int blendWeights, textureQuality, aniso, antiAliasing, vSync;
        bool softParticles, softVegetation;
        float lodBias;
        int raycastBudget;
    };
    static const Row kRows[] = {
        {"Fastest", 0, 0, 0, 1, 15.0f, 1, 1, 0, 0, 0, false, false, 0.3f, 4},
        {"Fast", 0, 0, 0, 1, 20.0f, 2, 0, 0, 0, 0, false, false, 0.4f, 16},
        {"Simple", 1, 1, 0, 1, 20.0f, 2, 0, 1, 0, 0, false, false, 0.7f, 64},
        {"Good", 2, 2, 1, 2, 40.0f, 2, 0, 1, 0, 1, false, true, 1.0f, 256},
        {"Beautiful", 3, 2, 2, 2, 70.0f, 4, 0, 2, 2, 1, true, true, 1.5f, 1024},
        {"Fantastic", 4, 2, 2, 4, 150.0f, 4, 0, 2, 2, 1, true, true, 2.0f, 4096},
    };
    out.clear();
    for (const Row& row : kRows)
    {
        QualitySetting level;
        level.name = row.name;
        level.pixelLightCount = row.pixelLights;
        level.shadows = row.shadows;
        level.shadowResolution = row.shadowResolution;
        // Shadow projection and maximum LOD level are the same in all the default levels, so they
        // are set here and have no column.
        level.shadowProjection = 1;
        level.shadowCascades = row.cascades;
        level.shadowDistance = row.shadowDistance;
        level.blendWeights = row.blendWeights;
        level.textureQuality = row.textureQuality;
        level.anisotropicTextures = row.aniso;
        level.antiAliasing = row.antiAliasing;
        level.vSyncCount = row.vSync;
        level.softParticles = row.softParticles;
        level.softVegetation = row.softVegetation;
        level.lodBias = row.lodBias;
        level.maximumLODLevel = 0;
        level.particleRaycastBudget = row.raycastBudget;
        out.push_back(level);
    }
}

void QualitySettings::Reset()
{
    Super::Reset();
    MakeDefaultLevels(m_QualitySettings);
    m_CurrentQuality = kDefaultLevelGood;
}

// Counts that allow only certain steps are rounded down to the nearest one, so a level never costs
// more than it asked for, except where the minimum lifts it.
void ClampQualitySetting(QualitySetting& level)
{
    level.pixelLightCount = std::max(level.pixelLightCount, 0);
    level.shadows = std::clamp(level.shadows, 0, 2);
    level.shadowResolution = std::clamp(level.shadowResolution, 0, 3);
    level.shadowProjection = std::clamp(level.shadowProjection, 0, 1);
    // Ends as 1, 2 or 4: 0 becomes 1, 3 becomes 2 and 9 becomes 4.
    level.shadowCascades = std::max(std::min(level.shadowCascades, 4), 1);
    if (level.shadowCascades == 3)
        level.shadowCascades = 2;
    // Ends as 0, 2, 4 or 8 samples: 1 becomes 0, 3 becomes 2, 6 becomes 4 and 16 becomes 8.
    if (level.antiAliasing <= 1)
        level.antiAliasing = 0;
    else if (level.antiAliasing < 4)
        level.antiAliasing = 2;
    else if (level.antiAliasing < 8)
        level.antiAliasing = 4;
    else
        level.antiAliasing = 8;
    // Written so that NaN also ends as 0.
    if (!(level.shadowDistance >= 0.0f))
        level.shadowDistance = 0.0f;
    // Ends as 1, 2 or 4, in the same way as the cascades.
    level.blendWeights = std::min(std::max(level.blendWeights, 1), 4);
    if (level.blendWeights == 3)
        level.blendWeights = 2;
    level.textureQuality = std::clamp(level.textureQuality, 0, 10);
    level.anisotropicTextures = std::clamp(level.anisotropicTextures, 0, 3);
    level.vSyncCount = std::clamp(level.vSyncCount, 0, 2);
    // The negated test catches NaN here too, which std::max or std::clamp would not do reliably.
    if (!(level.lodBias > 0.0f))
        level.lodBias = 0.0f;
    level.maximumLODLevel = std::clamp(level.maximumLODLevel, 0, 7);
}

void QualitySettings::CheckConsistency()
{
    Super::CheckConsistency();
    // GetCurrent needs at least one level, so an empty list receives the single default "Good".
    if (m_QualitySettings.empty())
    {
        std::vector<QualitySetting> defaults;
        MakeDefaultLevels(defaults);
        m_QualitySettings.push_back(defaults[kDefaultLevelGood]);
    }
    for (QualitySetting& level : m_QualitySettings)
        ClampQualitySetting(level);
    // Runs after the list has its final size; with the one substituted level, whatever index was
    // loaded becomes 0.
    m_CurrentQuality = ClampIndex(m_CurrentQuality, GetLevelCount());
}

void QualitySettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // The serialized index serves as the default, so it survives when no preference has been
    // saved.
    const int stored = PlayerPrefs::GetInt(kGraphicsQualityPrefKey, m_CurrentQuality);
    // The preference may come from a list of another length: a saved 5 with only three levels
    // becomes 2.
    m_CurrentQuality = ClampIndex(stored, GetLevelCount());
    // With -1 there is no earlier level to compare with, so loading never asks for a new back
    // buffer.
    ApplySettings(-1, false);
}

void QualitySettings::SetCurrentIndex(int index, bool applyExpensiveChanges)
{
    // Must be read before the assignment, since ApplySettings compares the old level with the new
    // one.
    const int previous = m_CurrentQuality;
    m_CurrentQuality = ClampIndex(index, GetLevelCount());
    // The clamped index is saved, not the requested one: asking for 9 among six levels stores 5.
    PlayerPrefs::SetInt(kGraphicsQualityPrefKey, m_CurrentQuality);
    ApplySettings(previous, applyExpensiveChanges);
}

void QualitySettings::ApplySettings(int previousIndex, bool applyExpensiveChanges)
{
    // A manager that has not been loaded or reset has no levels, and GetCurrent would index past
    // the end.
    if (m_QualitySettings.empty())
        return;
    const QualitySetting& level = GetCurrent();
    if (g_Outputs.setAnisotropicMode != nullptr)
        g_Outputs.setAnisotropicMode(level.anisotropicTextures);
    if (g_Outputs.setMasterTextureLimit != nullptr)
        g_Outputs.setMasterTextureLimit(level.textureQuality, true);

    LODGroupManager* lod = GetLODGroupManagerPtr();
    if (lod != nullptr)
        lod->SetLODBias(level.lodBias);
    int maximumLOD = level.maximumLODLevel;
    // In play mode the stripped level acts as a lower bound: a setting of 0 with a stripped level
    // of 2 gives 2. Outside play mode the setting is used as it is.
    if (IsPlayMode())
        maximumLOD = std::max(maximumLOD, m_StrippedMaximumLODLevel);
    if (lod != nullptr)
        lod->SetMaximumLODLevel(maximumLOD);

    // The previous index may be -1 (nothing to compare with) or refer to a
    // level that no longer exists; neither can need a new back buffer.
    if (applyExpensiveChanges && previousIndex >= 0 && previousIndex < GetLevelCount())
    {
        const QualitySetting& previous = m_QualitySettings[previousIndex];
        // Only these two settings need the resolution applied again. From the default "Good" to
        // "Beautiful" antialiasing goes from 0 to 2, so it happens; from "Beautiful" to
        // "Fantastic" both are equal, so it does not.
        if ((previous.antiAliasing != level.antiAliasing || previous.vSyncCount != level.vSyncCount) &&
            g_Outputs.reapplyResolution != nullptr)
            g_Outputs.reapplyResolution();
    }
}

QualitySettings* GetQualitySettingsRaw()
{
    return static_cast<QualitySettings*>(GetGameManagerRaw(kQualitySettings));
}
QualitySettings& GetQualitySettings()
{
    // The manager must already exist; code that may run earlier should use GetQualitySettingsRaw
    // and test for null.
    return *GetQualitySettingsRaw();
}

int QualitySettingsGetQualityLevel()
{
    return GetQualitySettings().GetCurrentIndex();
}
void QualitySettingsSetQualityLevel(int index, bool applyExpensiveChanges)
{
    GetQualitySettings().SetCurrentIndex(index, applyExpensiveChanges);
}
void QualitySettingsIncreaseLevel(bool applyExpensiveChanges)
{
    QualitySettings& settings = GetQualitySettings();
    // At the highest level the clamp keeps the index where it is, though it is still saved and
    // applied again.
    settings.SetCurrentIndex(settings.GetCurrentIndex() + 1, applyExpensiveChanges);
}
void QualitySettingsDecreaseLevel(bool applyExpensiveChanges)
{
    QualitySettings& settings = GetQualitySettings();
    settings.SetCurrentIndex(settings.GetCurrentIndex() - 1, applyExpensiveChanges);
}

void RegisterQualitySettingsClass()
{
    RegisterClassCallbacks(ClassID(QualitySettings), QualitySettings::RegisterClass, nullptr, nullptr, nullptr);
}
