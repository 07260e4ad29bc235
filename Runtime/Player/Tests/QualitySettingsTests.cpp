/*
 * Exercises the quality level list end to end: default levels, clamping, the stored preference,
 * the script-facing calls, pushes to the renderer hooks and the LOD state, and the field stream.
 * The fixture installs output hooks that record into one shared global, then resets a
 * QualitySettings object, so the fixture tests start from six levels with index 3 current. Tests
 * change a level or the index, trigger an apply, awake or consistency check, and read back both
 * the object and the recorded pushes. Because hooks, preferences and the manager slot are
 * process-wide, they are cleared after each fixture test.
 */
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Geometry/LODGroupManager.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/Tests/PlayerTestFixture.h"

using namespace PlayerTests;

namespace
{
// The vectors keep one entry per hook call, so their size tells how often settings were applied
// and their content tells which values were sent.
struct Pushed
{
    std::vector<int> aniso;
    std::vector<int> textureLimits;
    int resolutionRequests = 0;
};
// Lives at namespace scope because the hook lambdas capture nothing. Assigning a fresh Pushed()
// starts a new count in the middle of a test.
Pushed g_Pushed;

class QualitySettingsTest : public ::testing::Test
{
protected:
    // A reference to a heap object, so destroying the fixture does not free it; the deleter member
    // below is tied to its address and must be declared after it.
    QualitySettings& quality = *NewObject<QualitySettings>();
    ObjectDeleter deleter{&quality};

    void SetUp() override
    {
        PlayerPrefs::SetStore(nullptr);
        g_Pushed = Pushed();
        QualitySettingsOutputs outputs;
        outputs.setAnisotropicMode = [](int mode) { g_Pushed.aniso.push_back(mode); };
        outputs.setMasterTextureLimit = [](int limit, bool reload)
        {
            // Checked inside the hook, so each texture limit push in each fixture test must ask
            // for a reload, even where the test itself looks only at other outputs.
            EXPECT_TRUE(reload);
            g_Pushed.textureLimits.push_back(limit);
        };
        outputs.reapplyResolution = [] { g_Pushed.resolutionRequests++; };
        SetQualitySettingsOutputs(outputs);
        // A new object has no levels until this call, as the test with the bare manager relies on.
        quality.Reset();
    }
    // Runs before the fixture's members are destroyed, so the manager slot no longer points at the
    // quality object when its deleter goes.
    void TearDown() override
    {
        SetQualitySettingsOutputs(QualitySettingsOutputs());
        SetGameManager(kQualitySettings, nullptr);
        // Most tests never create the LOD state, hence the check before destroying it.
        if (GetLODGroupManagerPtr() != nullptr)
            DestroyLODGroupManager();
        PlayerPrefs::DeleteAll();
    }
};

TEST_F(QualitySettingsTest, ResetBuildsTheSixDefaultLevelsAtGood)
{
    // One row per level, in index order. The integer fields hold raw stored values, so a reordered
    // or renumbered option shows up as a mismatch here.
    struct Row
    {
        const char* name;
        int pixelLights, shadows, shadowResolution, projection, cascades;
        float shadowDistance;
        int blendWeights, textureQuality, aniso, antiAliasing, vSync;
        bool softParticles, softVegetation;
        float lodBias;
        int maxLOD, budget;
    };
    const Row rows[] = {
        {"Fastest", 0, 0, 0, 1, 1, 15, 1, 1, 0, 0, 0, false, false, 0.3f, 0, 4},
        {"Fast", 0, 0, 0, 1, 1, 20, 2, 0, 0, 0, 0, false, false, 0.4f, 0, 16},
        {"Simple", 1, 1, 0, 1, 1, 20, 2, 0, 1, 0, 0, false, false, 0.7f, 0, 64},
        {"Good", 2, 2, 1, 1, 2, 40, 2, 0, 1, 0, 1, false, true, 1.0f, 0, 256},
        {"Beautiful", 3, 2, 2, 1, 2, 70, 4, 0, 2, 2, 1, true, true, 1.5f, 0, 1024},
        {"Fantastic", 4, 2, 2, 1, 4, 150, 4, 0, 2, 2, 1, true, true, 2.0f, 0, 4096},
    };
    // Fatal on purpose: the loop below indexes six levels and would read past the end of a shorter
    // list.
    ASSERT_EQ(quality.GetLevelCount(), 6);
    EXPECT_EQ(quality.GetCurrentIndex(), 3);
    EXPECT_EQ(quality.GetCurrent().name, "Good");
    for (int i = 0; i < 6; i++)
    {
        const QualitySetting& l = quality.GetLevels()[i];
        const Row& r = rows[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(l.name, r.name);
        EXPECT_EQ(l.pixelLightCount, r.pixelLights);
        EXPECT_EQ(l.shadows, r.shadows);
        EXPECT_EQ(l.shadowResolution, r.shadowResolution);
        EXPECT_EQ(l.shadowProjection, r.projection);
        EXPECT_EQ(l.shadowCascades, r.cascades);
        EXPECT_FLOAT_EQ(l.shadowDistance, r.shadowDistance);
        EXPECT_EQ(l.blendWeights, r.blendWeights);
        EXPECT_EQ(l.textureQuality, r.textureQuality);
        EXPECT_EQ(l.anisotropicTextures, r.aniso);
        EXPECT_EQ(l.antiAliasing, r.antiAliasing);
        EXPECT_EQ(l.vSyncCount, r.vSync);
        EXPECT_EQ(l.softParticles, r.softParticles);
        EXPECT_EQ(l.softVegetation, r.softVegetation);
        EXPECT_FLOAT_EQ(l.lodBias, r.lodBias);
        EXPECT_EQ(l.maximumLODLevel, r.maxLOD);
        EXPECT_EQ(l.particleRaycastBudget, r.budget);
    }
    // A lone default level is the "Fastest" column.
    const QualitySetting fresh;
    const QualitySetting& fastest = quality.GetLevels()[0];
    EXPECT_EQ(fresh.name, "Fastest");
    EXPECT_EQ(fresh.textureQuality, fastest.textureQuality);
    EXPECT_EQ(fresh.blendWeights, fastest.blendWeights);
    EXPECT_EQ(fresh.shadowDistance, fastest.shadowDistance);
    EXPECT_EQ(fresh.lodBias, fastest.lodBias);
    EXPECT_EQ(fresh.particleRaycastBudget, fastest.particleRaycastBudget);
}

// Reset rebuilds the level list from one entry back to six but leaves the stripped LOD level
// alone, since that value belongs to the manager and not to a level.
TEST_F(QualitySettingsTest, ResetKeepsTheStrippedLODLevel)
{
    quality.SetStrippedMaximumLODLevel(3);
    quality.GetLevels().resize(1);
    quality.Reset();
    EXPECT_EQ(quality.GetStrippedMaximumLODLevel(), 3);
    EXPECT_EQ(quality.GetLevelCount(), 6);
}

// Needs no fixture, because clamping works on a single level and touches no hooks or preferences.
TEST(QualitySettingClamp, EveryFieldToItsRange)
{
    struct Case
    {
        const char* field;
        int QualitySetting::*member;
        int stored, expected;
    };
    // Two kinds of rule appear. Plain ranges cut at the ends, such as textureQuality 11 to 10.
    // Fields with a fixed set of values round down to the nearest member: antiAliasing allows 0,
    // 2, 4 and 8, so 6 becomes 4 and 1 becomes 0, while shadowCascades allows 1, 2 and 4, so 3
    // becomes 2 and 0 rises to 1. The particle budget is left as stored, even at -77.
    const Case cases[] = {
        {"pixelLightCount", &QualitySetting::pixelLightCount, -4, 0},
        {"pixelLightCount", &QualitySetting::pixelLightCount, 40, 40},
        {"shadows", &QualitySetting::shadows, 3, 2},
        {"shadows", &QualitySetting::shadows, -1, 0},
        {"shadowResolution", &QualitySetting::shadowResolution, 4, 3},
        {"shadowProjection", &QualitySetting::shadowProjection, 2, 1},
        {"shadowProjection", &QualitySetting::shadowProjection, -2, 0},
        {"shadowCascades", &QualitySetting::shadowCascades, 3, 2},
        {"shadowCascades", &QualitySetting::shadowCascades, 0, 1},
        {"shadowCascades", &QualitySetting::shadowCascades, 9, 4},
        {"antiAliasing", &QualitySetting::antiAliasing, 1, 0},
        {"antiAliasing", &QualitySetting::antiAliasing, -5, 0},
        {"antiAliasing", &QualitySetting::antiAliasing, 3, 2},
        {"antiAliasing", &QualitySetting::antiAliasing, 4, 4},
        {"antiAliasing", &QualitySetting::antiAliasing, 6, 4},
        {"antiAliasing", &QualitySetting::antiAliasing, 8, 8},
        {"antiAliasing", &QualitySetting::antiAliasing, 16, 8},
        {"blendWeights", &QualitySetting::blendWeights, 3, 2},
        {"blendWeights", &QualitySetting::blendWeights, 0, 1},
        {"blendWeights", &QualitySetting::blendWeights, 7, 4},
        {"textureQuality", &QualitySetting::textureQuality, 11, 10},
        {"textureQuality", &QualitySetting::textureQuality, -1, 0},
        {"anisotropicTextures", &QualitySetting::anisotropicTextures, 3, 3},
        {"anisotropicTextures", &QualitySetting::anisotropicTextures, 4, 3},
        {"vSyncCount", &QualitySetting::vSyncCount, 3, 2},
        {"maximumLODLevel", &QualitySetting::maximumLODLevel, 8, 7},
        {"maximumLODLevel", &QualitySetting::maximumLODLevel, -1, 0},
        {"particleRaycastBudget", &QualitySetting::particleRaycastBudget, -77, -77},
    };
    for (const Case& c : cases)
    {
        // A new default level for each case keeps an earlier bad value from influencing the next
        // one.
        QualitySetting level;
        level.*c.member = c.stored;
        ClampQualitySetting(level);
        EXPECT_EQ(level.*c.member, c.expected) << c.field << " " << c.stored;
    }

    struct FloatCase
    {
        float shadowDistance, lodBias, expectedDistance, expectedBias;
    };
    // NaN must end as 0. A NaN left in place would fail the comparison, because it is unequal to
    // everything, itself included.
    const FloatCase floats[] = {
        {-3.0f, -1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {12.5f, 0.25f, 12.5f, 0.25f}, {NAN, NAN, 0.0f, 0.0f}};
    for (const FloatCase& f : floats)
    {
        QualitySetting level;
        level.shadowDistance = f.shadowDistance;
        level.lodBias = f.lodBias;
        ClampQualitySetting(level);
        EXPECT_EQ(level.shadowDistance, f.expectedDistance);
        EXPECT_EQ(level.lodBias, f.expectedBias);
    }
}

// One check repairs both the levels and the index. With six levels, 9 falls to the last index 5
// and -2 rises to 0.
TEST_F(QualitySettingsTest, ConsistencyCheckClampsLevelsAndIndex)
{
    quality.GetLevels()[2].antiAliasing = 6;
    quality.GetLevels()[5].shadowCascades = 3;
    quality.SetCurrentIndexRaw(9);
    quality.CheckConsistency();
    EXPECT_EQ(quality.GetLevels()[2].antiAliasing, 4);
    EXPECT_EQ(quality.GetLevels()[5].shadowCascades, 2);
    EXPECT_EQ(quality.GetCurrentIndex(), 5);
    quality.SetCurrentIndexRaw(-2);
    quality.CheckConsistency();
    EXPECT_EQ(quality.GetCurrentIndex(), 0);
}

// An empty list cannot satisfy any index, so the check adds a single "Good" level. Index 3, valid
// for the default list, is then past the end and drops to 0.
TEST_F(QualitySettingsTest, EmptyStoredListBecomesOneCopyOfGood)
{
    quality.GetLevels().clear();
    quality.SetCurrentIndexRaw(3);
    quality.CheckConsistency();
    ASSERT_EQ(quality.GetLevelCount(), 1);
    const QualitySetting& only = quality.GetLevels()[0];
    EXPECT_EQ(only.name, "Good");
    EXPECT_EQ(only.pixelLightCount, 2);
    EXPECT_EQ(only.shadows, 2);
    EXPECT_EQ(only.shadowDistance, 40.0f);
    EXPECT_EQ(only.particleRaycastBudget, 256);
    EXPECT_EQ(quality.GetCurrentIndex(), 0);
}

// With no levels there is nothing to select or apply: the stored preference 4 and the requested
// index 2 both leave the index at 0, and no hook is called.
TEST_F(QualitySettingsTest, FactoryManagerWithoutLevelsSurvivesAwakeAndIndexChanges)
{
    QualitySettings& bare = *NewObject<QualitySettings>();
    ObjectDeleter bareDeleter{&bare};
    PlayerPrefs::SetInt(kGraphicsQualityPrefKey, 4);
    bare.AwakeAfterLoad(kDidLoadFromDisk);
    bare.SetCurrentIndex(2, true);
    EXPECT_EQ(bare.GetCurrentIndex(), 0);
    EXPECT_TRUE(g_Pushed.aniso.empty());
}

TEST_F(QualitySettingsTest, AwakeTakesTheIndexFromThePreference)
{
    struct Case
    {
        bool store;
        char typeCode;
        long long stored;
        int loaded, expected;
    };
    // Integer preferences ('i' and 'q') override the loaded index and are then clamped, so 9
    // becomes 5. A missing preference or another type code keeps the loaded index, as in the 'f'
    // row, which stays at 4 despite a stored 2.
    const Case cases[] = {
        {true, 'i', 9, 1, 5}, {true, 'i', -3, 1, 0}, {true, 'q', 2, 4, 2},
        {false, 0, 0, 4, 4},  {true, 'f', 2, 4, 4},  {true, '@', 2, 1, 1},
    };
    for (const Case& c : cases)
    {
        // Without this, the 'q' row's stored 2 would still be there for the row that expects no
        // preference.
        PlayerPrefs::DeleteAll();
        if (c.store)
        {
            PlayerPrefsValue value;
            value.typeCode = c.typeCode;
            // Both number fields are filled, so the type code alone decides whether the value is
            // used.
            value.intValue = c.stored;
            value.floatValue = double(c.stored);
            PlayerPrefs::SetRaw(kGraphicsQualityPrefKey, value);
        }
        quality.SetCurrentIndexRaw(c.loaded);
        g_Pushed = Pushed();
        quality.AwakeAfterLoad(kDidLoadFromDisk);
        EXPECT_EQ(quality.GetCurrentIndex(), c.expected) << c.typeCode << " " << c.stored;
        ASSERT_EQ(g_Pushed.aniso.size(), 1u);
        EXPECT_EQ(g_Pushed.aniso[0], quality.GetCurrent().anisotropicTextures);
        EXPECT_EQ(g_Pushed.textureLimits[0], quality.GetCurrent().textureQuality);
        // Awake applies the settings once but does not request a new back buffer.
        EXPECT_EQ(g_Pushed.resolutionRequests, 0);
    }
}

// The second object is reset to index 3 first, so ending at 1 proves that the value came from the
// preference written by SetCurrentIndex.
TEST_F(QualitySettingsTest, ChosenLevelSurvivesARestartThroughThePreference)
{
    quality.SetCurrentIndex(1, false);
    EXPECT_EQ(PlayerPrefs::GetInt(kGraphicsQualityPrefKey, -1), 1);

    QualitySettings& next = *NewObject<QualitySettings>();
    ObjectDeleter nextDeleter{&next};
    next.Reset();
    next.AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(next.GetCurrentIndex(), 1);
}

TEST_F(QualitySettingsTest, ScriptCallsClampAndAlwaysWriteThePreference)
{
    // The free functions below act on the registered manager, so this must come first.
    SetGameManager(kQualitySettings, &quality);
    QualitySettingsSetQualityLevel(5, false);
    EXPECT_EQ(QualitySettingsGetQualityLevel(), 5);
    // Dropping the stored 5 shows that the next call writes it again. Increasing from 5 is clamped
    // back to 5, yet the preference is written and the settings are applied once; no buffer is
    // requested because the level did not change.
    PlayerPrefs::DeleteAll();
    g_Pushed = Pushed();
    QualitySettingsIncreaseLevel(true);
    EXPECT_EQ(QualitySettingsGetQualityLevel(), 5);
    EXPECT_EQ(PlayerPrefs::GetInt(kGraphicsQualityPrefKey, -1), 5);
    EXPECT_EQ(g_Pushed.aniso.size(), 1u);
    EXPECT_EQ(g_Pushed.resolutionRequests, 0);

    QualitySettingsSetQualityLevel(0, false);
    QualitySettingsDecreaseLevel(false);
    EXPECT_EQ(QualitySettingsGetQualityLevel(), 0);
    QualitySettingsSetQualityLevel(-40, false);
    EXPECT_EQ(QualitySettingsGetQualityLevel(), 0);
    QualitySettingsSetQualityLevel(40, false);
    EXPECT_EQ(QualitySettingsGetQualityLevel(), 5);
    QualitySettingsDecreaseLevel(false);
    EXPECT_EQ(QualitySettingsGetQualityLevel(), 4);
    EXPECT_EQ(PlayerPrefs::GetInt(kGraphicsQualityPrefKey, -1), 4);
    // Index 4 is "Beautiful", whose shadow distance is 70.
    EXPECT_EQ(GetQualitySettings().GetShadowDistance(), 70.0f);
}

// A request needs both the expensive flag and a difference in anti-aliasing or vsync between the
// old and new level. From 0 to 1 neither differs, so even an expensive change requests nothing.
TEST_F(QualitySettingsTest, BackBufferIsRecreatedOnlyForExpensiveChanges)
{
    struct Case
    {
        int from, to;
        bool expensive;
        int requests;
    };
    const Case cases[] = {
        {3, 4, true, 1},                   // anti-aliasing 0 -> 2
        {4, 5, true, 0},                   // same anti-aliasing and vsync
        {3, 4, false, 0}, {2, 3, true, 1}, // vsync 0 -> 1
        {0, 1, true, 0},
    };
    for (const Case& c : cases)
    {
        // Sets the starting level directly; the recorder is cleared afterwards, so only the change
        // under test is counted.
        quality.SetCurrentIndexRaw(c.from);
        g_Pushed = Pushed();
        quality.SetCurrentIndex(c.to, c.expensive);
        EXPECT_EQ(g_Pushed.resolutionRequests, c.requests) << c.from << "->" << c.to;
    }
    // Without a previous level there is nothing to compare against.
    g_Pushed = Pushed();
    // Indices -1 and 17 lie on either side of the valid 0 to 5, and both count as having no
    // previous level.
    quality.ApplySettings(-1, true);
    quality.ApplySettings(17, true);
    EXPECT_EQ(g_Pushed.resolutionRequests, 0);
}

// The LOD state receives the larger of the level's own maximum and the stripped one: 0 against 2
// gives 2, and later 5 against 2 gives 5.
TEST_F(QualitySettingsTest, LODStateGetsBiasAndStrippedMaximum)
{
    quality.ApplySettings(-1, false); // no LOD state yet: only the other outputs
    EXPECT_EQ(g_Pushed.aniso.size(), 1u);

    CreateLODGroupManager();
    SetPlayMode(true);
    quality.SetStrippedMaximumLODLevel(2);
    quality.SetCurrentIndex(4, false);
    EXPECT_EQ(GetLODGroupManager().GetLODBias(), 1.5f);
    EXPECT_EQ(GetLODGroupManager().GetMaximumLODLevel(), 2);

    quality.GetLevels()[4].maximumLODLevel = 5;
    quality.ApplySettings(-1, false);
    EXPECT_EQ(GetLODGroupManager().GetMaximumLODLevel(), 5);
}

TEST_F(QualitySettingsTest, StreamRoundTrip)
{
    quality.GetLevels()[1].name = "Custom";
    quality.GetLevels()[1].softVegetation = true;
    quality.GetLevels()[1].vSyncCount = 2;
    quality.GetLevels()[1].particleRaycastBudget = -9;
    // Shrinking to two levels makes the default index 3 invalid, so the index is set to 1 before
    // writing.
    quality.GetLevels().resize(2);
    quality.SetCurrentIndexRaw(1);
    quality.SetStrippedMaximumLODLevel(6);
    const std::vector<uint8_t> bytes = WriteFields(quality);

    QualitySettings& copy = *NewObject<QualitySettings>();
    ObjectDeleter copyDeleter{&copy};
    // Gives the copy six levels and index 3 beforehand, so the checks show that reading replaces
    // existing contents instead of adding to them.
    copy.Reset();
    ASSERT_TRUE(ReadFields(copy, bytes));
    ASSERT_EQ(copy.GetLevelCount(), 2);
    EXPECT_EQ(copy.GetCurrentIndex(), 1);
    EXPECT_EQ(copy.GetStrippedMaximumLODLevel(), 6);
    const QualitySetting& a = copy.GetLevels()[1];
    const QualitySetting& b = quality.GetLevels()[1];
    EXPECT_EQ(a.name, "Custom");
    EXPECT_TRUE(a.softVegetation);
    EXPECT_FALSE(a.softParticles);
    EXPECT_EQ(a.vSyncCount, 2);
    EXPECT_EQ(a.lodBias, b.lodBias);
    EXPECT_EQ(a.maximumLODLevel, b.maximumLODLevel);
    // The negative budget comes through unchanged, in line with the clamp rule for this field.
    EXPECT_EQ(a.particleRaycastBudget, -9);
    EXPECT_EQ(a.shadowDistance, b.shadowDistance);
    EXPECT_EQ(copy.GetLevels()[0].name, "Fastest");
}
} // namespace
