/*
 * Checks PlayerSettings on its own and through the process-wide state it works with: the manager
 * slot, the two capability queries and the cursor record. Direct tests cover defaults, clamping
 * and autorotation lookups, while stream tests write one object's fields to bytes and read them
 * into a second object. The fixture empties the manager slot before each test, then restores it
 * and clears the queries afterwards, so a test that needs a manager or a query has to install it
 * itself.
 */
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Player/Tests/PlayerTestFixture.h"
#include "Runtime/Serialize/FieldNameConversion.h"

using namespace PlayerTests;

namespace
{
// Gives each test a new settings object that is not yet the registered manager. Tests that need
// the global lookup put it in the slot themselves.
class PlayerSettingsTest : public ::testing::Test
{
protected:
    PlayerSettings& settings = *NewObject<PlayerSettings>();
    // Has to stay below settings, because members are initialised in declaration order and this
    // one takes the address of that object.
    ObjectDeleter deleter{&settings};

    // Settings left in the slot by another test of the process would answer
    // for the missing manager.
    void SetUp() override
    {
        // Has to be read before the slot is cleared, or there would be nothing to put back.
        m_Saved = GetGameManagerRaw(kPlayerSettings);
        SetGameManager(kPlayerSettings, nullptr);
    }
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the slot no longer points
        // at the test's settings when the deleter goes.
        SetGameManager(kPlayerSettings, m_Saved);
        // The queries are global hooks. Left installed, they would change the colour space and
        // cursor results of later tests.
        SetLinearRenderingSupportedQuery(nullptr);
        SetGraphicsDeviceExistsQuery(nullptr);
    }
    Object* m_Saved = nullptr;
};

bool LinearSupported()
{
    return true;
}
bool DeviceExists()
{
    return true;
}

TEST_F(PlayerSettingsTest, ConstructorDefaults)
{
    EXPECT_EQ(settings.defaultScreenOrientation, 4);
    EXPECT_EQ(settings.targetIOSGraphics, -1);
    EXPECT_EQ(settings.accelerometerFrequency, 60);
    EXPECT_EQ(settings.defaultScreenWidthWeb, 960);
    EXPECT_EQ(settings.m_RenderingPath, 1);
    EXPECT_TRUE(settings.m_MTRendering);
    EXPECT_TRUE(settings.allowedAutorotateToLandscapeLeft);
    EXPECT_TRUE(settings.enableHWStatistics);
    EXPECT_EQ(settings.macFullscreenMode, 2);
    EXPECT_TRUE(settings.m_SupportedAspectRatios.others);
    EXPECT_EQ(settings.iPhoneBundleIdentifier, "com.Company.ProductName");
    EXPECT_EQ(settings.GetClassID(), 129);
}

TEST_F(PlayerSettingsTest, ClampsOnlyRenderingPathAndColorSpace)
{
    struct Case
    {
        int path, colorSpace, expectedPath, expectedColorSpace;
    };
    // The rendering path is held to 0..2 and the colour space to 0..1. So {7, 5} becomes {2, 1},
    // {-3, -1} becomes {0, 0}, and {2, 0} is already in range and stays.
    const Case cases[] = {{7, 5, 2, 1}, {-3, -1, 0, 0}, {1, 1, 1, 1}, {2, 0, 2, 0}, {0, 2, 0, 1}};
    for (const Case& c : cases)
    {
        settings.m_RenderingPath = c.path;
        settings.m_ActiveColorSpace = c.colorSpace;
        // 9 and the orientation 40 lie far outside the neighbouring ranges on purpose: they must
        // come through unchanged, which shows that the check does not touch these fields.
        settings.m_MobileRenderingPath = 9;
        settings.defaultScreenOrientation = 40;
        settings.CheckConsistency();
        EXPECT_EQ(settings.m_RenderingPath, c.expectedPath);
        EXPECT_EQ(settings.m_ActiveColorSpace, c.expectedColorSpace);
        EXPECT_EQ(settings.m_MobileRenderingPath, 9);
        EXPECT_EQ(settings.GetMobileRenderingPath(), 9);
        EXPECT_EQ(settings.defaultScreenOrientation, 40);
    }
}

TEST_F(PlayerSettingsTest, StreamRoundTripKeepsEveryField)
{
    settings.AndroidProfiler = true;
    settings.defaultScreenOrientation = 2;
    // Must not be 1 or 2 here, since those older codes are converted on read and would not come
    // back as written.
    settings.targetResolution = 5;
    settings.companyName = "Ink";
    settings.productName = "Painter Platformer";
    // Both hotspot values are exact in binary floating point, so they can be compared for equality
    // after the round trip.
    settings.cursorHotspot.x = 3.5f;
    settings.cursorHotspot.y = -1.25f;
    settings.defaultScreenHeightWeb = 333;
    settings.m_MobileRenderingPath = 0;
    settings.m_Stereoscopic3D = true;
    settings.displayResolutionDialog = 0;
    settings.allowedAutorotateToPortraitUpsideDown = false;
    settings.use24BitDepthBuffer = false;
    settings.prepareIOSForRecording = true;
    settings.unusedFlag = true;
    settings.gpuSkinning = true;
    settings.visibleInBackground = true;
    settings.d3d9FullscreenMode = 0;
    // Uses the top bit of a 32-bit value, so a signed or narrower path through the stream would
    // show up.
    settings.xboxSpeechDB = 0xDEADBEEF;
    settings.xboxEnableGuest = true;
    settings.videoMemoryForVertexBuffers = 64;
    settings.m_SupportedAspectRatios.ratio5x4 = false;
    settings.m_SupportedAspectRatios.others = false;
    settings.iPhoneBundleIdentifier = "com.orvex.ink";
    settings.metroEnableLowLatencyPresentationAPI = true;

    const std::vector<uint8_t> bytes = WriteFields(settings);
    // The length stays a multiple of four even with texts such as "Ink", whose three characters do
    // not fill a group of four.
    EXPECT_EQ(bytes.size() % 4, 0u);
    PlayerSettings& copy = *NewObject<PlayerSettings>();
    ObjectDeleter copyDeleter{&copy};
    // Without a successful read the checks below would only be looking at the copy's defaults.
    ASSERT_TRUE(ReadFields(copy, bytes));
    EXPECT_TRUE(copy.AndroidProfiler);
    EXPECT_EQ(copy.defaultScreenOrientation, 2);
    EXPECT_EQ(copy.targetResolution, 5);
    EXPECT_EQ(copy.companyName, "Ink");
    EXPECT_EQ(copy.productName, "Painter Platformer");
    EXPECT_EQ(copy.cursorHotspot.x, 3.5f);
    EXPECT_EQ(copy.cursorHotspot.y, -1.25f);
    EXPECT_EQ(copy.defaultScreenHeightWeb, 333);
    EXPECT_EQ(copy.m_MobileRenderingPath, 0);
    EXPECT_TRUE(copy.m_Stereoscopic3D);
    EXPECT_EQ(copy.displayResolutionDialog, 0);
    EXPECT_FALSE(copy.allowedAutorotateToPortraitUpsideDown);
    // Never changed above, like the other untouched flags checked below. They reveal a value that
    // was read into the wrong field.
    EXPECT_TRUE(copy.allowedAutorotateToPortrait);
    EXPECT_FALSE(copy.use24BitDepthBuffer);
    EXPECT_TRUE(copy.prepareIOSForRecording);
    EXPECT_FALSE(copy.overrideIPodMusic);
    EXPECT_TRUE(copy.unusedFlag);
    EXPECT_TRUE(copy.gpuSkinning);
    EXPECT_TRUE(copy.visibleInBackground);
    EXPECT_EQ(copy.d3d9FullscreenMode, 0);
    EXPECT_EQ(copy.xboxSpeechDB, 0xDEADBEEFu);
    EXPECT_TRUE(copy.xboxEnableGuest);
    EXPECT_FALSE(copy.xboxEnableHeadOrientation);
    EXPECT_EQ(copy.videoMemoryForVertexBuffers, 64);
    EXPECT_FALSE(copy.m_SupportedAspectRatios.ratio5x4);
    EXPECT_FALSE(copy.m_SupportedAspectRatios.others);
    EXPECT_TRUE(copy.m_SupportedAspectRatios.ratio16x9);
    EXPECT_EQ(copy.iPhoneBundleIdentifier, "com.orvex.ink");
    EXPECT_TRUE(copy.metroEnableLowLatencyPresentationAPI);
    EXPECT_FALSE(copy.metroEnableIndependentInputSource);
}

TEST_F(PlayerSettingsTest, OlderApiAndResolutionCodesAreConvertedOnRead)
{
    struct Case
    {
        int storedApi, api, storedResolution, resolution;
    };
    // The two conversions are independent. For the graphics API 9000 becomes 4, while -1, 2 and 3
    // pass through; for the resolution 1 becomes 6 and 2 becomes 0, while 0 and 7 pass through.
    const Case cases[] = {{9000, 4, 1, 6}, {-1, -1, 2, 0}, {2, 2, 0, 0}, {3, 3, 7, 7}};
    for (const Case& c : cases)
    {
        // New objects for each case, so that no value converted in an earlier round can satisfy a
        // later check.
        PlayerSettings& source = *NewObject<PlayerSettings>();
        ObjectDeleter sourceDeleter{&source};
        source.targetIOSGraphics = c.storedApi;
        source.targetResolution = c.storedResolution;
        const std::vector<uint8_t> bytes = WriteFields(source);
        PlayerSettings& copy = *NewObject<PlayerSettings>();
        ObjectDeleter copyDeleter{&copy};
        ASSERT_TRUE(ReadFields(copy, bytes));
        EXPECT_EQ(copy.targetIOSGraphics, c.api) << c.storedApi;
        EXPECT_EQ(copy.targetResolution, c.resolution) << c.storedResolution;
    }
}

TEST_F(PlayerSettingsTest, OlderWebScreenNamesAreRegistered)
{
    // The lookup goes by the current field name and yields the older names accepted for it. The
    // result is a pointer, so it is checked for null before use.
    const auto* width = GetFieldNameConversions("PlayerSettings", "defaultScreenWidthWeb");
    const auto* height = GetFieldNameConversions("PlayerSettings", "defaultScreenHeightWeb");
    ASSERT_NE(width, nullptr);
    ASSERT_NE(height, nullptr);
    EXPECT_EQ(width->count("defaultWebScreenWidth"), 1u);
    EXPECT_EQ(height->count("defaultWebScreenHeight"), 1u);
}

TEST_F(PlayerSettingsTest, AutorotationFlagsByOrientationIndex)
{
    // Indices 0 to 3 mean portrait, upside down, landscape right and landscape left, with right
    // before left. Alternating the flags exposes a swap of two neighbours.
    settings.allowedAutorotateToPortrait = true;
    settings.allowedAutorotateToPortraitUpsideDown = false;
    settings.allowedAutorotateToLandscapeRight = true;
    settings.allowedAutorotateToLandscapeLeft = false;
    ScriptLogCapture log;
    EXPECT_TRUE(settings.GetAutorotationAllowed(0));
    EXPECT_FALSE(settings.GetAutorotationAllowed(1));
    EXPECT_TRUE(settings.GetAutorotationAllowed(2));
    EXPECT_FALSE(settings.GetAutorotationAllowed(3));
    EXPECT_TRUE(log.messages.empty());

    settings.allowedAutorotateToPortraitUpsideDown = true;
    settings.allowedAutorotateToLandscapeLeft = true;
    EXPECT_TRUE(settings.GetAutorotationAllowed(1));
    EXPECT_TRUE(settings.GetAutorotationAllowed(3));
    // All four flags are true by now, so false can only come from the range check. The indices 4
    // and -1 sit just outside the range and log one message each.
    EXPECT_FALSE(settings.GetAutorotationAllowed(4));
    EXPECT_FALSE(settings.GetAutorotationAllowed(-1));
    ASSERT_EQ(log.messages.size(), 2u);
    EXPECT_EQ(log.messages[0], "orientation out of range");
}

TEST_F(PlayerSettingsTest, ColorSpaceNeedsLinearSupportAndAManager)
{
    settings.m_ActiveColorSpace = 1;
    // Linear is requested, but with no support query installed the effective value falls back to
    // 0.
    EXPECT_EQ(settings.GetEffectiveColorSpace(), 0);
    // With no manager in the slot the global lookup answers -1, which keeps "no settings" apart
    // from colour space 0.
    EXPECT_EQ(GetActiveColorSpace(), -1);
    SetGameManager(kPlayerSettings, &settings);
    EXPECT_EQ(GetActiveColorSpace(), 0);
    // Only now are both conditions met, so the stored 1 finally gets through, from the object and
    // from the global lookup alike.
    SetLinearRenderingSupportedQuery(LinearSupported);
    EXPECT_EQ(settings.GetEffectiveColorSpace(), 1);
    EXPECT_EQ(GetActiveColorSpace(), 1);
    EXPECT_EQ(GetPlayerSettingsRaw(), &settings);
}

TEST_F(PlayerSettingsTest, AwakeSetsTheDefaultCursorOnlyFromLoadsWithADevice)
{
    // An InputManager serves as the texture here, because the checks look only at its instance ID.
    Object& texture = *NewObject<InputManager>();
    ObjectDeleter textureDeleter{&texture};
    settings.defaultCursor = &texture;
    settings.cursorHotspot.x = 2.0f;
    settings.cursorHotspot.y = 6.0f;
    // The cursor record is global and may already hold something, so the test compares with its
    // present value instead of assuming it is empty.
    const int before = GetCursorRecord().defaultCursor.textureInstanceID;

    settings.AwakeAfterLoad(kDidLoadFromDisk); // no device yet
    SetGraphicsDeviceExistsQuery(DeviceExists);
    // Now the device exists but the object counts as created from code, so the cursor must still
    // not change. The check below covers this call and the one before the device existed.
    settings.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_EQ(GetCursorRecord().defaultCursor.textureInstanceID, before);

    // A threaded load with a device meets both conditions and sets the default cursor as well as
    // the current one.
    settings.AwakeAfterLoad(kDidLoadThreaded);
    EXPECT_EQ(GetCursorRecord().defaultCursor.textureInstanceID, texture.GetInstanceID());
    EXPECT_EQ(GetCursorRecord().current.textureInstanceID, texture.GetInstanceID());
    EXPECT_EQ(GetCursorRecord().defaultCursor.hotspotY, 6.0f);

    // A null cursor texture leaves the record alone.
    PlayerSettings& other = *NewObject<PlayerSettings>();
    ObjectDeleter otherDeleter{&other};
    // Load mode and device would both allow the change here, so only the missing texture can hold
    // it back.
    other.AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(GetCursorRecord().defaultCursor.textureInstanceID, texture.GetInstanceID());
    // Called while the texture still exists, ahead of the deleters that run at the end of the
    // scope.
    CleanupCursorRecord();
}
} // namespace
