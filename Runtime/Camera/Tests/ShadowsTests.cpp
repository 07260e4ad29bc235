/*
 * Checks the shadow code from plain arithmetic up to camera culling, mostly with tables of inputs
 * and hand-worked results that a loop runs one by one. The first group calls functions with
 * explicit values, or sets the global caps, shader keywords and quality level that they read; its
 * fixture restores or clears that state after each test. The caster volume tests compare the built
 * planes with an independent ray test on random points. The camera group then goes through real
 * cameras, lights and the graphics device, and the last test covers the sort key of the screen
 * shadow collector.
 */
#include "Runtime/Camera/Shadows.h"

#include "Runtime/Camera/ShadowCollection.h"

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"

#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderingUtility.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>

namespace
{
// Pins the process-wide caps and quality level for one test.
class ShadowsTest : public ::testing::Test
{
protected:
    // Takes the copy of the caps before a test body can change them. The quality level is static
    // and outlives a test, so it is put back to defaults here, and the installed source reads it
    // at call time: a test can edit gQuality later and the next query sees it.
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        gQuality = ShadowQuality();
        SetShadowQualitySource([] { return gQuality; });
    }
    void TearDown() override
    {
        // Quality source, caps and keywords are all global, so each is undone here; a value left
        // behind would change the results of whatever test runs next.
        SetShadowQualitySource(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
        GetGlobalShaderKeywordSet().Reset();
    }

    // Static so that the lambda in SetUp can read it without a capture.
    static ShadowQuality gQuality;
    GraphicsCaps m_SavedCaps;
};
ShadowQuality ShadowsTest::gQuality;

// Both size limits are twice the largest size expected in the table, 4096, so with these caps only
// the request and the video memory decide the size. Tests that want another limit lower one field
// of the returned copy.
GraphicsCaps RoomyCaps(float videoMemoryMB)
{
    GraphicsCaps caps;
    caps.videoMemoryMB = videoMemoryMB;
    caps.maxTextureSize = 8192;
    caps.maxCubeMapSize = 8192;
    caps.hasRenderToCubemap = true;
    return caps;
}

struct MapSizeCase
{
    const char* name;
    // Compared with the kShadowLight constants; the area light row passes a bare 3 to cover a type
    // outside directional, spot and point.
    int lightType;
    int cascades;
    // Each step halves the map: a shift of 3 takes the 4096 of the first row down to 4096 >> 3 =
    // 512.
    int shift;
    Vector2f viewport;
    // Part of the viewport the light covers, as a fraction per axis. The directional rows leave it
    // at zero and still expect full-sized maps.
    Vector2f lightRect;
    GraphicsCaps caps;
    // When false, the three fields below are placeholders and are not compared.
    bool expectMap;
    int width;
    int height;
    int format;
};

TEST_F(ShadowsTest, MapSizeFollowsLightTypeViewportResolutionAndMemory)
{
    // Each of these copies differs from RoomyCaps(1024) in one field, so a row using it shows the
    // effect of that one limit. The texture limit, for instance, turns the 4096 of the first row
    // into 1024.
    GraphicsCaps smallTextures = RoomyCaps(1024);
    smallTextures.maxTextureSize = 1024;
    GraphicsCaps smallCubes = RoomyCaps(1024);
    smallCubes.maxCubeMapSize = 256;
    GraphicsCaps noCubeTargets = RoomyCaps(1024);
    noCubeTargets.hasRenderToCubemap = false;
    GraphicsCaps native = RoomyCaps(1024);
    native.hasNativeShadowMap = true;

    // Neighbouring rows change little at a time. Two cascades keep the width of 4096 and halve the
    // height, since they lie side by side; four fill a square again, here 2048 because of the
    // shift of 1. Native maps change the format but not the size: the quarter-screen spot light
    // gets 512 either way.
    const MapSizeCase cases[] = {
        // 960 * 3.8 = 3648 -> 4096.
        {"directional, much memory",
         kShadowLightDirectional,
         1,
         0,
         {640, 960},
         {},
         RoomyCaps(1024),
         true,
         4096,
         4096,
         kRTFormatDepthTexture},
        {"directional, below 480 MB",
         kShadowLightDirectional,
         1,
         0,
         {640, 960},
         {},
         RoomyCaps(479),
         true,
         2048,
         2048,
         kRTFormatDepthTexture},
        {"directional, texture limit",
         kShadowLightDirectional,
         1,
         0,
         {640, 960},
         {},
         smallTextures,
         true,
         1024,
         1024,
         kRTFormatDepthTexture},
        {"directional, low resolution",
         kShadowLightDirectional,
         1,
         3,
         {640, 960},
         {},
         RoomyCaps(1024),
         true,
         512,
         512,
         kRTFormatDepthTexture},
        {"directional, tiny viewport",
         kShadowLightDirectional,
         1,
         0,
         {4, 4},
         {},
         RoomyCaps(1024),
         true,
         32,
         32,
         kRTFormatDepthTexture},
        {"directional, two cascades",
         kShadowLightDirectional,
         2,
         0,
         {640, 960},
         {},
         RoomyCaps(1024),
         true,
         4096,
         2048,
         kRTFormatDepthTexture},
        {"directional, four cascades",
         kShadowLightDirectional,
         4,
         1,
         {640, 960},
         {},
         native,
         true,
         2048,
         2048,
         kRTFormatShadowMapTexture},
        {"spot, quarter of the screen",
         kShadowLightSpot,
         1,
         0,
         {1024, 768},
         {0.25f, 0.25f},
         RoomyCaps(1024),
         true,
         512,
         512,
         kRTFormatDepthTexture},
        {"spot, full screen",
         kShadowLightSpot,
         1,
         0,
         {1024, 768},
         {1, 1},
         RoomyCaps(1024),
         true,
         2048,
         2048,
         kRTFormatDepthTexture},
        {"spot, full screen, little memory",
         kShadowLightSpot,
         1,
         0,
         {1024, 768},
         {1, 1},
         RoomyCaps(256),
         true,
         1024,
         1024,
         kRTFormatDepthTexture},
        {"spot, tiny rect",
         kShadowLightSpot,
         1,
         0,
         {1024, 768},
         {0.001f, 0.001f},
         RoomyCaps(1024),
         true,
         16,
         16,
         kRTFormatDepthTexture},
        {"spot, native maps",
         kShadowLightSpot,
         1,
         0,
         {1024, 768},
         {0.25f, 0.25f},
         native,
         true,
         512,
         512,
         kRTFormatShadowMapTexture},
        {"point, half the screen",
         kShadowLightPoint,
         1,
         0,
         {1024, 768},
         {0.5f, 0.25f},
         RoomyCaps(1024),
         true,
         512,
         512,
         kRTFormatARGB32},
        {"point, cube limit",
         kShadowLightPoint,
         1,
         0,
         {1024, 768},
         {1, 1},
         smallCubes,
         true,
         256,
         256,
         kRTFormatARGB32},
        {"point, little memory",
         kShadowLightPoint,
         1,
         0,
         {1024, 768},
         {1, 1},
         RoomyCaps(256),
         true,
         512,
         512,
         kRTFormatARGB32},
        {"point, no cube targets", kShadowLightPoint, 1, 0, {1024, 768}, {1, 1}, noCubeTargets, false, 0, 0, 0},
        {"area light", 3, 1, 0, {1024, 768}, {1, 1}, RoomyCaps(1024), true, 128, 128, kRTFormatDepthTexture},
    };
    for (const MapSizeCase& c : cases)
    {
        ShadowMapRequest request;
        request.lightType = c.lightType;
        request.cascadeCount = c.cascades;
        request.resolutionShift = c.shift;
        request.viewportSize = c.viewport;
        request.lightRectSize = c.lightRect;
        ShadowMapSize size;
        // An assertion rather than an expectation, so that a wrong answer ends the test before the
        // size of a map that was refused, or wrongly granted, is compared.
        ASSERT_EQ(ChooseShadowMapSize(request, c.caps, size), c.expectMap) << c.name;
        if (!c.expectMap)
            continue;
        EXPECT_EQ(size.width, c.width) << c.name;
        EXPECT_EQ(size.height, c.height) << c.name;
        EXPECT_EQ(size.colorFormat, c.format) << c.name;
        // The cube flag must be set for point lights and clear for every other type, the area
        // light included.
        EXPECT_EQ(size.cube, c.lightType == kShadowLightPoint) << c.name;
    }
}

struct BudgetCase
{
    const char* name;
    int width;
    int height;
    // Megabytes, while the next field is in bytes: int64_t(40) << 20 stands for 40 MB.
    float videoMemoryMB;
    int64_t allocatedBytes;
    int expectWidth;
    int expectHeight;
};

TEST_F(ShadowsTest, MapShrinksUntilItFitsThirtyPercentOfFreeVideoMemory)
{
    // Native shadow maps have no colour surface: 2 bytes a texel of depth.
    GetGraphicsCaps().hasNativeShadowMap = true;
    // Both sides are halved together, so the shape is kept. In the second row 4096 needs 32768 KB
    // and 2048 needs 8192 KB, both over 7372 KB, and 1024 needs 2048 KB and fits. With two
    // cascades and no memory, 32x16 still has a height above 9 and is halved once more to 16x8,
    // where it stops. A negative amount of free memory ends at the same small size as none.
    const BudgetCase cases[] = {
        // 4096^2 * 2 = 32768 KB; 30% of 64 MB = 19660 KB; 2048^2 * 2 = 8192 KB fits.
        {"halved once", 4096, 4096, 64, 0, 2048, 2048},
        // 30% of (64 MB - 40 MB) = 7372 KB: 8192 KB no longer fits.
        {"allocations count", 4096, 4096, 64, int64_t(40) << 20, 1024, 1024},
        {"fits as it is", 1024, 1024, 1024, 0, 1024, 1024},
        // A budget of exactly the map's size is not enough (2048^2*2 / 1024 = 8192 KB; 0.3 * 27307 = 8192).
        {"equal is not below", 2048, 2048, 26.667f, 0, 1024, 1024},
        // Nothing free: halving stops once the width falls below 10.
        {"no memory, square", 4096, 4096, 0, 0, 8, 8},
        // ... or the height reaches 9 or less.
        {"no memory, two cascades", 4096, 2048, 0, 0, 16, 8},
        {"more allocated than exists", 512, 512, 16, int64_t(32) << 20, 8, 8},
    };
    for (const BudgetCase& c : cases)
    {
        ShadowMapSize size;
        size.width = c.width;
        size.height = c.height;
        size.colorFormat = kRTFormatShadowMapTexture;
        // Changes the size in place and takes no caps, which is why the test sets
        // hasNativeShadowMap on the global caps first.
        FitShadowMapToMemoryBudget(size, c.videoMemoryMB, c.allocatedBytes);
        EXPECT_EQ(size.width, c.expectWidth) << c.name;
        EXPECT_EQ(size.height, c.expectHeight) << c.name;
    }
}

TEST_F(ShadowsTest, CubeMapsCountSixFacesAgainstTheBudget)
{
    // Without native maps the colour surface counts as well as the depth, which gives the 6 bytes
    // a texel used below.
    GetGraphicsCaps().hasNativeShadowMap = false;
    // 256^2 * (4 colour + 2 depth) * 6 faces = 2304 KB > 30% of 4 MB (1228 KB); 128^2 gives 576 KB.
    ShadowMapSize size;
    size.width = size.height = 256;
    size.colorFormat = kRTFormatARGB32;
    size.cube = true;
    FitShadowMapToMemoryBudget(size, 4, 0);
    EXPECT_EQ(size.width, 128);
    // The call above has already shrunk the size, so both sides must be set again. One face needs
    // 256^2 * 6 bytes = 384 KB, well under the 1228 KB budget, so only the factor of six made the
    // cube shrink.
    size.width = size.height = 256;
    size.cube = false;
    FitShadowMapToMemoryBudget(size, 4, 0);
    EXPECT_EQ(size.width, 256) << "a flat map of that size fits";
}

// Each cascade is twice as deep as the one before it. Four cascades have weights 1, 2, 4 and 8 out
// of 15, so the boundaries fall at 1/15, 3/15, 7/15 and 1; two have weights 1 and 2 out of 3,
// which puts the middle boundary at 1/3.
TEST_F(ShadowsTest, SplitDistancesSpreadCascadesBetweenNearAndFar)
{
    struct Case
    {
        int count;
        int usedCount;
        // Boundaries rather than cascades, hence five for four cascades. Shorter rows leave zeros
        // at the end, which the loop does not reach.
        float fractions[5];
    };
    const Case cases[] = {
        {1, 1, {0, 1}},
        {2, 2, {0, 0.33333334f, 1}},
        {4, 4, {0, 0.0666667f, 0.2f, 0.46666667f, 1}},
        // Levels asking for other counts get the next lower supported one.
        {3, 2, {0, 0.33333334f, 1}},
        {8, 4, {0, 0.0666667f, 0.2f, 0.46666667f, 1}},
        {0, 1, {0, 1}},
    };
    // The range is exactly 60 long, so a fraction of 0.2 lies at 0.5 + 60 * 0.2 = 12.5.
    const float nearClip = 0.5f;
    const float farClip = 60.5f;
    for (const Case& c : cases)
    {
        EXPECT_EQ(SupportedCascadeCount(c.count), c.usedCount) << c.count;
        float distances[5];
        float fractions[5];
        // Gets the requested count, not the supported one, so the function has to lower it by
        // itself. The arrays start uninitialised and are read only up to usedCount.
        CalculateSplitDistances(c.count, distances, fractions, nearClip, farClip);
        for (int i = 0; i <= c.usedCount; ++i)
        {
            EXPECT_FLOAT_EQ(fractions[i], c.fractions[i]) << c.count << " split " << i;
            EXPECT_FLOAT_EQ(distances[i], nearClip + 60.0f * c.fractions[i]) << c.count << " split " << i;
        }
    }
}

// The centre lies k * d ahead of the camera and the radius is (1 - k) * d, with d the smaller of
// shadow distance and far clip. The two add up to d, so the sphere always reaches the full
// distance straight ahead: for d = 50 and a field of view of 60 that is 13.33 + 36.67. A field of
// view of 180 or more gives k = 0 and centres the sphere on the camera.
TEST_F(ShadowsTest, ShadowSphereOnlyWithTheStableProjection)
{
    struct Case
    {
        int projection;
        float shadowDistance;
        float farClip;
        float fov;
        bool used;
        float forward;
        float radius;
    };
    const Case cases[] = {
        {0, 50, 1000, 60, false, 0, 0},
        // k = 0.4 * (1 - 60/180) = 0.2666667.
        {1, 50, 1000, 60, true, 0.2666667f * 50, 0.7333333f * 50},
        // The far clip limits the distance.
        {1, 50, 20, 60, true, 0.2666667f * 20, 0.7333333f * 20},
        {1, 30, 1000, 180, true, 0, 30},
        {1, 30, 1000, 0, true, 0.4f * 30, 0.6f * 30},
        {1, 30, 1000, 200, true, 0, 30},
    };
    const Vector3f position(1, 2, 3);
    const Vector3f direction(0, 0, -1);
    for (const Case& c : cases)
    {
        ShadowQuality quality;
        quality.shadowProjection = c.projection;
        quality.shadowDistance = c.shadowDistance;
        // Values no row would produce, so the unused case can show that both outputs are left
        // untouched when the function returns false.
        Vector3f centre(7, 7, 7);
        float radius = 99;
        EXPECT_EQ(CalculateShadowSphere(quality, c.farClip, c.fov, position, direction, centre, radius), c.used);
        if (!c.used)
        {
            EXPECT_EQ(centre, Vector3f(7, 7, 7));
            EXPECT_EQ(radius, 99);
            continue;
        }
        // The camera is at z = 3 and looks down -z, so moving the centre forward lowers its z.
        EXPECT_NEAR(centre.z, 3.0f - c.forward, 1e-4f) << c.fov;
        EXPECT_NEAR(radius, c.radius, 1e-4f) << c.fov;
    }
}

struct FadeCase
{
    const char* name;
    int projection;
    float shadowDistance;
    float farClip;
    // x is one minus the strength, 1 - 0.75 = 0.25, and y is the far clip over the shadow range,
    // 1000 / 50 = 20. z and w are a scale and an offset: distance * z + w is 0 where the fade
    // begins and 1 where the shadow is gone.
    Vector4f fade;
    float centreZ;
};

TEST_F(ShadowsTest, FadeParametersRunFromFullToNoneOverTheLastFifthOfTheRange)
{
    // A shadow distance of zero makes y a division by zero, so infinity is the expected result;
    // with z = 0 and w = 1 the fade is then 1 at any distance, which means no shadow.
    const float inf = std::numeric_limits<float>::infinity();
    // Camera at z = 10 looking down -z, field of view 60, strength 0.75.
    const FadeCase cases[] = {
        // Fades from full at 40 to none at 50.
        {"no sphere, distance 50", 0, 50, 1000, {0.25f, 20, 0.1f, -4}, 10},
        // r = 36.666667, s = 26.666667.
        {"sphere", 1, 50, 1000, {0.25f, 20, 0.1f, -2.6666667f}, 10 - 13.333333f},
        {"far clip shorter than the distance", 0, 50, 25, {0.25f, 1, 0.2f, -4}, 10},
        {"no shadow distance", 0, 0, 1000, {0.25f, inf, 0, 1}, 10},
    };
    for (const FadeCase& c : cases)
    {
        ShadowQuality quality;
        quality.shadowProjection = c.projection;
        quality.shadowDistance = c.shadowDistance;
        const ShadowFadeParams p =
            ComputeShadowFadeParams(quality, c.farClip, 60, Vector3f(0, 0, 10), Vector3f(0, 0, -1), 0.75f);
        EXPECT_FLOAT_EQ(p.fade.x, c.fade.x) << c.name;
        // This comparison accepts two equal infinities, which the row without a shadow distance
        // needs.
        EXPECT_FLOAT_EQ(p.fade.y, c.fade.y) << c.name;
        EXPECT_NEAR(p.fade.z, c.fade.z, 1e-5f) << c.name;
        EXPECT_NEAR(p.fade.w, c.fade.w, 1e-4f) << c.name;
        // Without a sphere the fade is centred on the camera itself, at z = 10.
        EXPECT_NEAR(p.centreAndType.z, c.centreZ, 1e-4f) << c.name;
        EXPECT_EQ(p.centreAndType.w, c.projection == 1 ? 1.0f : 0.0f) << c.name;
        EXPECT_EQ(p.usesSphere, c.projection == 1) << c.name;
    }
}

// Reads back just the shadow keywords from the global set, by name. Comparing the whole set with
// the expected one catches a keyword that should be off as well as one that is missing.
std::set<std::string> EnabledShadowKeywords()
{
    std::set<std::string> on;
    for (const char* name : {"SHADOWS_OFF", "SHADOWS_DEPTH", "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_SOFT",
                             "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE"})
        if (GetGlobalShaderKeywordSet().IsEnabled(GetShaderKeywordIndex(name)))
            on.insert(name);
    return on;
}

struct KeywordCase
{
    const char* name;
    int lightType;
    int shadowType;
    // Whether shadows are read from a screen-space texture; screenSpaceCaps below says whether the
    // device supports that, and the table shows that the two are independent.
    bool screenSpace;
    bool softAllowed;
    bool nativeMaps;
    bool screenSpaceCaps;
    int projection;
    std::set<std::string> expected;
};

TEST_F(ShadowsTest, KeywordsPickTheReceiverVariant)
{
    const int dir = kShadowLightDirectional;
    // The light type picks the base keyword and the other inputs add to it. Split spheres need a
    // directional light, an active shadow type and projection 1: the spot, point and no-shadow
    // rows also use projection 1 and must not get them. Screen space leaves out the native keyword
    // only where the device has screen-space support, hence the two rows that differ in that flag
    // alone.
    const KeywordCase cases[] = {
        {"directional hard, close fit", dir, 1, false, true, false, true, 0, {"SHADOWS_DEPTH"}},
        {"directional hard, stable fit",
         dir,
         1,
         false,
         true,
         false,
         true,
         1,
         {"SHADOWS_DEPTH", "SHADOWS_SPLIT_SPHERES"}},
        {"directional soft", dir, 2, false, true, false, true, 0, {"SHADOWS_DEPTH", "SHADOWS_SOFT"}},
        {"soft not allowed", dir, 2, false, false, false, true, 0, {"SHADOWS_DEPTH"}},
        {"directional native", dir, 1, false, true, true, true, 0, {"SHADOWS_DEPTH", "SHADOWS_NATIVE"}},
        {"screen space", dir, 1, true, true, true, true, 0, {"SHADOWS_SCREEN"}},
        {"screen space without screen-space caps",
         dir,
         1,
         true,
         true,
         true,
         false,
         0,
         {"SHADOWS_SCREEN", "SHADOWS_NATIVE"}},
        {"point light ignores native maps", kShadowLightPoint, 1, false, true, true, true, 1, {"SHADOWS_CUBE"}},
        {"spot native",
         kShadowLightSpot,
         2,
         false,
         true,
         true,
         true,
         1,
         {"SHADOWS_DEPTH", "SHADOWS_SOFT", "SHADOWS_NATIVE"}},
        {"no shadows", dir, 0, false, true, false, true, 1, {"SHADOWS_DEPTH"}},
    };
    for (const KeywordCase& c : cases)
    {
        GetGraphicsCaps().hasNativeShadowMap = c.nativeMaps;
        GetGraphicsCaps().supportsScreenSpaceShadows = c.screenSpaceCaps;
        // Takes effect through the source installed in SetUp, since SetShadowKeywords is given no
        // projection.
        gQuality.shadowProjection = c.projection;
        // Start from every keyword on, so a keyword left over shows.
        GetGlobalShaderKeywordSet().SetMask(~uint64_t(0));
        SetShadowKeywords(c.lightType, c.shadowType, c.screenSpace, c.softAllowed);
        EXPECT_EQ(EnabledShadowKeywords(), c.expected) << c.name;
    }
    // The last row left only a few keywords on, so the mask is filled again to show that the call
    // turns the others off.
    GetGlobalShaderKeywordSet().SetMask(~uint64_t(0));
    SetNoShadowKeywords();
    EXPECT_EQ(EnabledShadowKeywords(), std::set<std::string>{"SHADOWS_OFF"});
    // SPOT was switched on by the full mask and is not a shadow keyword, so it must survive.
    EXPECT_TRUE(GetGlobalShaderKeywordSet().IsEnabled(GetShaderKeywordIndex("SPOT"))) << "other keywords untouched";
}

TEST_F(ShadowsTest, SoftShadowsNeedTheDeviceAndAQualityLevelWithSoftShadowsAndDistance)
{
    struct Case
    {
        bool disableSoft;
        int shadows;
        float distance;
        bool expected;
    };
    // The first row is the one that passes; each later row changes a single input of it. Hard
    // shadows only, no shadows, no distance or a device that rules soft shadows out is each enough
    // to refuse.
    const Case cases[] = {
        {false, 2, 50, true}, {false, 1, 50, false}, {false, 0, 50, false}, {false, 2, 0, false}, {true, 2, 50, false},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().disableSoftShadows = c.disableSoft;
        gQuality.shadows = c.shadows;
        gQuality.shadowDistance = c.distance;
        EXPECT_EQ(SoftShadowsEnabled(), c.expected) << c.disableSoft << " " << c.shadows << " " << c.distance;
    }
}

TEST_F(ShadowsTest, ShadowsNeedDepthAndCubeRenderTargets)
{
    // Sets every capability the check needs to a value that just passes: a shader level of 20 is
    // enough, and 19 in the list below is not.
    auto capable = []
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.shaderCapsLevel = 20;
        caps.hasRenderToTexture = true;
        caps.supportsRTFormat[kRTFormatDepthTexture] = true;
        caps.hasRenderToCubemap = true;
        caps.npotRTSupport = 1;
    };
    capable();
    EXPECT_TRUE(DeviceSupportsShadows());
    const std::function<void(GraphicsCaps&)> takeAway[] = {
        [](GraphicsCaps& c) { c.shaderCapsLevel = 19; },
        [](GraphicsCaps& c) { c.hasRenderToTexture = false; },
        [](GraphicsCaps& c) { c.supportsRTFormat[kRTFormatDepthTexture] = false; },
        [](GraphicsCaps& c) { c.hasRenderToCubemap = false; },
        [](GraphicsCaps& c) { c.npotRTSupport = 0; },
    };
    for (size_t i = 0; i < std::size(takeAway); ++i)
    {
        // Restores what the previous round took away, so exactly one capability is missing each
        // time and a failure names it by its index.
        capable();
        takeAway[i](GetGraphicsCaps());
        EXPECT_FALSE(DeviceSupportsShadows()) << "missing capability " << i;
    }
}

TEST_F(ShadowsTest, BlurRadiusGrowsWithTheScreenUpToTwice)
{
    struct Case
    {
        bool rotated;
        int width;
        int height;
        float expected;
    };
    const Case cases[] = {
        {false, 1280, 960, 8},    {false, 320, 240, 4},    {false, 640, 480, 4},
        {false, 800, 600, 6.25f}, {true, 1280, 960, 6.4f}, {true, 320, 240, 3.2f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CalculateShadowBlurRadius(4, c.rotated, c.width, c.height), c.expected)
            << c.width << "x" << c.height << (c.rotated ? " rotated" : "");
}

TEST_F(ShadowsTest, ReceiverOffsetsSampleHalfATexelAround)
{
    Vector4f offsets[4];
    CalculateShadowOffsets(512, 256, offsets);
    // Half a texel on each axis: 0.5 / 512 = 1 / 1024 across and 0.5 / 256 = 1 / 512 down. The map
    // is not square so that swapped axes would show.
    const float u = 1.0f / 1024;
    const float v = 1.0f / 512;
    // The order matters too: x changes sign fastest, then y.
    const Vector4f expected[4] = {{-u, -v, 0, 0}, {u, -v, 0, 0}, {-u, v, 0, 0}, {u, v, 0, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(offsets[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(offsets[i].y, expected[i].y) << i;
    }
}

// ---- Caster culling volume ----------------------------------------------------

struct Frustum
{
    Matrix4x4f worldToClip;
    // Inverse of worldToClip, and built from the same matrix as the planes; the plane builder
    // takes both and they have to describe one frustum.
    Matrix4x4f clipToWorld;
    Plane planes[6];
    Vector3f position;
};

// The camera is off the origin and turned by half a radian, so that an error in position or
// orientation is not hidden by symmetry. The extracted planes face inwards: a point inside has a
// positive distance to all six.
Frustum MakeFrustum()
{
    Frustum f;
    f.position = Vector3f(2, 1, -3);
    Matrix4x4f projection;
    projection.SetPerspective(60, 1.5f, 0.5f, 20);
    Matrix4x4f view;
    view.SetTRInverse(f.position, AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5f));
    f.worldToClip = projection * view;
    Matrix4x4f::InvertGeneral(f.worldToClip, f.clipToWorld);
    ExtractProjectionPlanes(f.worldToClip, f.planes);
    return f;
}

// Whether anything at p can shadow the frustum: the ray away from the light
// (along the light direction, or from the light position through p) meets it.
bool ShadowRayMeetsFrustum(const Frustum& f, const Vector3f& p, const Vector3f& direction)
{
    // Clips the ray p + t * direction against the planes one at a time and keeps the range of t
    // that is inside all of them so far. It starts at 0 because only what lies beyond p, seen from
    // the light, can be shadowed by it. The direction need not have unit length, as scaling it
    // scales every t alike.
    float lo = 0.0f;
    float hi = std::numeric_limits<float>::infinity();
    for (const Plane& plane : f.planes)
    {
        const float base = plane.GetDistanceToPoint(p);
        const float slope = Dot(plane.normal, direction);
        // A ray parallel to the plane never crosses it and would divide by zero below. It stays on
        // the side where p is, so an outside p settles the answer and an inside one leaves the
        // range alone.
        if (std::fabs(slope) < 1e-9f)
        {
            if (base < 0.0f)
                return false;
            continue;
        }
        // The distance to the plane at t is base + slope * t, which is zero here. With base -2 and
        // slope 0.5 the ray enters at t = 4 and raises the lower end; with a negative slope it
        // leaves and lowers the upper end.
        const float t = -base / slope;
        if (slope > 0.0f)
            lo = std::max(lo, t);
        else
            hi = std::min(hi, t);
    }
    return lo <= hi;
}

// Smallest signed distance to the volume's planes (negative: outside).
float VolumeMargin(const Plane* planes, int count, const Vector3f& p)
{
    // The volume is where all half-spaces overlap, so the plane with the smallest distance
    // decides. With no planes the result stays infinite, which counts as inside.
    float margin = std::numeric_limits<float>::infinity();
    for (int i = 0; i < count; ++i)
        margin = std::min(margin, planes[i].GetDistanceToPoint(p));
    return margin;
}

TEST_F(ShadowsTest, CasterVolumeHoldsExactlyWhatCanShadowTheViewForDirectionalLights)
{
    const Frustum f = MakeFrustum();
    // A fixed seed, so a failing light and point come up again on the next run.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> spread(-40.0f, 40.0f);
    int inside = 0;
    int outside = 0;
    for (int light = 0; light < 60; ++light)
    {
        const Vector3f direction = NormalizeSafe(Vector3f(unit(random), unit(random), unit(random)));
        // Skips a direction that did not come out with unit length because the random vector was
        // too short to normalise.
        if (Magnitude(direction) < 0.5f)
            continue;
        Plane planes[kMaxShadowCasterPlanes];
        const int count = BuildShadowCasterPlanes(f.planes, f.clipToWorld, f.position, kShadowLightDirectional,
                                                  direction, planes, 0, 1, 1);
        // A directional light must always yield a bounded volume here; the point light test below
        // also allows zero planes. The upper bound guards the fixed-size array.
        ASSERT_GT(count, 0);
        ASSERT_LE(count, int(kMaxShadowCasterPlanes));
        for (int sample = 0; sample < 400; ++sample)
        {
            const Vector3f p = f.position + Vector3f(spread(random), spread(random), spread(random));
            const float margin = VolumeMargin(planes, count, p);
            // This close to a surface of the volume, rounding can tip the two methods to different
            // sides, so such points say nothing.
            if (std::fabs(margin) < 0.05f)
                continue;
            const bool expected = ShadowRayMeetsFrustum(f, p, direction);
            ASSERT_EQ(margin > 0.0f, expected) << "light " << direction.x << "," << direction.y << "," << direction.z
                                               << " point " << p.x << "," << p.y << "," << p.z;
            // Counts both outcomes; the minimums after the loops make sure that agreement was
            // tested on either side and not on points that all fell outside.
            ++(expected ? inside : outside);
        }
    }
    EXPECT_GT(inside, 1000);
    EXPECT_GT(outside, 1000);
}

TEST_F(ShadowsTest, CasterVolumeHoldsExactlyWhatCanShadowTheViewForPointLights)
{
    const Frustum f = MakeFrustum();
    std::mt19937 random(99);
    std::uniform_real_distribution<float> spread(-30.0f, 30.0f);
    int inside = 0;
    int outside = 0;
    for (int light = 0; light < 60; ++light)
    {
        // The light can land inside the frustum as well as around it, so both situations are
        // sampled.
        const Vector3f position = f.position + Vector3f(spread(random), spread(random), spread(random));
        Plane planes[kMaxShadowCasterPlanes];
        const int count =
            BuildShadowCasterPlanes(f.planes, f.clipToWorld, f.position, kShadowLightPoint, position, planes, 0, 1, 1);
        ASSERT_LE(count, int(kMaxShadowCasterPlanes));
        for (int sample = 0; sample < 400; ++sample)
        {
            const Vector3f p = f.position + Vector3f(spread(random), spread(random), spread(random));
            // Zero planes mean no limit at all, so every sample counts as inside and the ray test
            // has to agree.
            const float margin = count > 0 ? VolumeMargin(planes, count, p) : 1.0f;
            if (std::fabs(margin) < 0.05f)
                continue;
            // For a point light the ray direction differs from sample to sample: it leads from the
            // light through p and onwards.
            const bool expected = ShadowRayMeetsFrustum(f, p, p - position);
            ASSERT_EQ(margin > 0.0f, expected) << "light " << position.x << "," << position.y << "," << position.z
                                               << " point " << p.x << "," << p.y << "," << p.z;
            ++(expected ? inside : outside);
        }
    }
    EXPECT_GT(inside, 500);
    EXPECT_GT(outside, 1000);
}

TEST_F(ShadowsTest, LightOnAFrustumPlaneKeepsThePlaneButNoSilhouetteAlongIt)
{
    const Frustum f = MakeFrustum();
    // Just outside the left plane at the frustum's apex, within the 0.01
    // tolerance: every side plane counts as facing the light but none is
    // usable for a silhouette, the near plane faces away.
    const Plane& left = f.planes[kPlaneFrustumLeft];
    // Plane normals point inwards, so subtracting one moves the light outwards, by half the
    // tolerance.
    const Vector3f light = f.position - left.normal * 0.005f;
    Plane planes[kMaxShadowCasterPlanes];
    const int count =
        BuildShadowCasterPlanes(f.planes, f.clipToWorld, f.position, kShadowLightPoint, light, planes, 0, 1, 1);
    ASSERT_EQ(count, 5) << "the four sides and the far plane, no silhouette planes";
    EXPECT_TRUE(CompareApproximately(planes[0].normal, left.normal, 1e-6f));
    // The light was 0.005 outside the original plane. The returned plane keeps the normal but
    // shifts until the light lies on it.
    EXPECT_NEAR(planes[0].GetDistanceToPoint(light), 0.0f, 1e-5f) << "moved back to pass through the light";
    // Index 4 follows the four sides directly because the near plane was dropped and the order of
    // the others is kept.
    EXPECT_TRUE(CompareApproximately(planes[4].normal, f.planes[kPlaneFrustumFar].normal, 1e-6f));
}

TEST_F(ShadowsTest, ExcludedPlanesAreLeftOut)
{
    const Frustum f = MakeFrustum();
    const Vector3f down = Normalize(Vector3f(0.2f, -1, 0.3f));
    Plane all[kMaxShadowCasterPlanes];
    const int allCount =
        BuildShadowCasterPlanes(f.planes, f.clipToWorld, f.position, kShadowLightDirectional, down, all, 0, 1, 1);
    Plane some[kMaxShadowCasterPlanes];
    // Bit i leaves out f.planes[i]; the low four bits cover the sides, while near and far stay
    // eligible.
    const uint32_t sides = 0xF;
    // Same arguments as the call above except for the mask, so any difference comes from the
    // exclusion.
    const int someCount =
        BuildShadowCasterPlanes(f.planes, f.clipToWorld, f.position, kShadowLightDirectional, down, some, sides, 1, 1);
    EXPECT_LT(someCount, allCount);
    // A match needs both normal and distance, so a parallel plane somewhere else is not taken for
    // the excluded one.
    for (int i = 0; i < someCount; ++i)
        for (int side = 0; side < 4; ++side)
            EXPECT_FALSE(CompareApproximately(some[i].normal, f.planes[side].normal, 1e-5f) &&
                         std::fabs(some[i].distance - f.planes[side].distance) < 1e-4f)
                << "side plane " << side << " was excluded";
}

// ---- Camera-facing wrappers -------------------------------------------------------

class ShadowsCameraTest : public CameraTests::CameraTest
{
protected:
    void TearDown() override
    {
        // Removes the source the test installed before the base class takes its own objects down,
        // so no later test reads this level.
        SetShadowQualitySource(nullptr);
        CameraTest::TearDown();
    }
};

TEST_F(ShadowsCameraTest, SphereAndFadeCentreLieAheadOfTheCamera)
{
    SetShadowQualitySource(
        []
        {
            ShadowQuality quality;
            quality.shadowProjection = 1;
            quality.shadowDistance = 30;
            return quality;
        });
    Camera& camera = NewCamera(Vector3f(1, 2, 3));
    camera.GetGameObject().GetTransform().SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 3.14159265f / 2));
    camera.SetFov(60);
    Vector3f centre;
    float radius = 0;
    // This overload takes position, direction, field of view and far clip from the camera. With a
    // distance of 30 the centre lies 8 units ahead, at x = 9, and the radius is 22.
    ASSERT_TRUE(CalculateShadowSphere(camera, centre, radius));
    // Turned a quarter about y, the camera looks down +x.
    EXPECT_NEAR(centre.x, 1 + 0.2666667f * 30, 1e-3f);
    EXPECT_NEAR(centre.y, 2, 1e-3f);
    EXPECT_NEAR(centre.z, 3, 1e-3f);
    EXPECT_NEAR(radius, 0.7333333f * 30, 1e-3f);
    const ShadowFadeParams fade = ComputeShadowFadeParams(camera, 1);
    // The fade must use the same sphere as the call above, so its centre is compared with that
    // result and not with constants.
    EXPECT_NEAR(fade.centreAndType.x, centre.x, 1e-4f);
    EXPECT_EQ(fade.centreAndType.w, 1.0f);
}

// Light culling, the shadow culling context and a light's resolution all read
// the one quality level: a point light 20 units ahead (range 2) casts shadows
// here exactly when the level has shadows and their distance reaches it.
TEST_F(ShadowsCameraTest, CullingAndShadowMapsReadTheSameQualityLevel)
{
    struct Case
    {
        const char* what;
        int shadows;
        float distance;
        float farClip;
        int resolution;
        bool shadowed;
    } const cases[] = {
        {"within the distance", 1, 50, 100, 2, true},
        {"soft within the distance", 2, 30, 100, 1, true},
        {"past the distance", 1, 10, 100, 3, false},
        {"shadows off", 0, 50, 100, 0, false},
        {"the far clip nearer than the distance", 1, 50, 19, 2, true},
    };
    // Static so the lambda can read it without a capture; each round of the loop changes the level
    // behind the installed source.
    static ShadowQuality level;
    SetShadowQualitySource([] { return level; });
    Camera& camera = NewCamera(Vector3f(0, 0, 0));
    NewQuad(Vector3f(0, 0, 25), 10);
    Renderer::UpdateQueuedRenderers();
    GameObject& object = NewGameObject("point");
    object.GetTransform().SetPosition(Vector3f(0, 0, 20));
    std::string error;
    Light& light = *static_cast<Light*>(AddComponent(object, ClassID(Light), &error));
    light.SetType(kLightPoint);
    light.SetRange(2);
    light.SetShadows(kShadowHard);
    // Tells the light to follow the quality level; the last check of the loop relies on it.
    light.SetShadowResolution(-1);
    for (const Case& c : cases)
    {
        // Starts from defaults each time, so nothing from the previous row carries over.
        level = ShadowQuality();
        level.shadows = c.shadows;
        level.shadowDistance = c.distance;
        level.shadowResolution = c.resolution;
        camera.SetFar(c.farClip);
        CullResults results;
        camera.Cull(results);
        // The light must be visible in every row, the unshadowed ones too. Otherwise an empty list
        // of shadowed lights could just mean that the light itself was culled.
        ASSERT_EQ(results.lightSet.Size(), 1) << c.what;
        EXPECT_EQ(results.shadowedLights.size(), c.shadowed ? 1u : 0u) << c.what << ": culling read another level";
        ShadowCullContext context;
        SetupShadowCullContext(camera, results, context);
        // The distance stays set even in the row with shadows off: it depends on the far clip and
        // the level's distance, not on whether shadows are on.
        EXPECT_EQ(context.shadowDistance, std::min(c.farClip, c.distance)) << c.what;
        EXPECT_EQ(light.GetEffectiveShadowResolution(), c.resolution) << c.what << ": the light read another level";
    }
}

TEST_F(ShadowsCameraTest, ShadowMatricesAndSplitsReachTheDevice)
{
    Matrix4x4f matrices[4];
    // Matrix i moves by i along x, so the value read back at row 0, column 3 tells which matrix
    // ended up in which slot.
    for (int i = 0; i < 4; ++i)
        matrices[i].SetTranslate(Vector3f(float(i), 0, 0));
    // Five boundaries for four cascades: the first four become the near vector and the last four
    // the far vector, so each inner boundary appears in both.
    const float splits[5] = {0.3f, 2, 6, 14, 30};
    // w holds the squared radius; the four of them are also gathered into one vector, checked at
    // the end.
    const Vector4f spheres[4] = {{1, 0, 0, 4}, {2, 0, 0, 9}, {3, 0, 0, 16}, {4, 0, 0, 25}};
    SetShadowMatrices(matrices, splits, spheres);
    const BuiltinShaderParamValues& params = GetGfxDevice().GetBuiltinParamValues();
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(params.GetMatrixParam(BuiltinShaderMatrixParam(kShaderMatWorldToShadow + i)).Get(0, 3), float(i));
    EXPECT_EQ(params.GetVectorParam(kShaderVecLightSplitsNear), Vector4f(0.3f, 2, 6, 14));
    EXPECT_EQ(params.GetVectorParam(kShaderVecLightSplitsFar), Vector4f(2, 6, 14, 30));
    // Reaches the third sphere by adding to the first one's id, which requires the sphere
    // parameters to have consecutive ids.
    EXPECT_EQ(params.GetVectorParam(BuiltinShaderVectorParam(kShaderVecShadowSplitSpheres0 + 2)), spheres[2]);
    EXPECT_EQ(params.GetVectorParam(kShaderVecShadowSplitSqRadii), Vector4f(4, 9, 16, 25));
}
} // namespace

namespace
{
// From the top, the key holds 32 bits of state, 16 of mesh, 2 of transform type and 14 of depth,
// so comparing keys as plain integers compares these fields in that order.
TEST(ScreenShadowCollectorKeyTest, GroupsByStateMeshAndTransformThenDrawsNearerFirst)
{
    struct Case
    {
        float depth;
        uint32_t expectedDepthBits;
    };
    // Depth is held to the range 0 to 1, multiplied by 16383 and rounded down: 0.5 gives 8191.5,
    // so 8191. Without the limit, 1.5 would spill into the transform bits above.
    const Case depths[] = {{-0.5f, 0}, {0.0f, 0}, {0.5f, 8191}, {1.0f, 16383}, {1.5f, 0x3FFF}, {1e9f, 0x3FFF}};
    for (const Case& c : depths)
        EXPECT_EQ(ScreenShadowCollectorKey(7, 3, 1, c.depth) & 0x3FFF, c.expectedDepthBits) << c.depth;

    // Mesh and transform type are deliberately too wide for their fields: 0x12345 is cut to
    // 0x2345, and 6, binary 110, to 2. The excess must not leak into the field above.
    const uint64_t key = ScreenShadowCollectorKey(0xABCD1234u, 0x12345u, 6, 0.25f);
    EXPECT_EQ(key >> 32, 0xABCD1234u);
    EXPECT_EQ((key >> 16) & 0xFFFF, 0x2345u) << "the mesh key keeps its low 16 bits";
    EXPECT_EQ((key >> 14) & 3, 2u) << "the transform type keeps its low 2 bits";

    // Sorting ascending: state first, then mesh, then transform type, then depth.
    EXPECT_LT(ScreenShadowCollectorKey(1, 9, 3, 0.9f), ScreenShadowCollectorKey(2, 0, 0, 0.0f));
    EXPECT_LT(ScreenShadowCollectorKey(1, 1, 3, 0.9f), ScreenShadowCollectorKey(1, 2, 0, 0.0f));
    EXPECT_LT(ScreenShadowCollectorKey(1, 1, 0, 0.9f), ScreenShadowCollectorKey(1, 1, 1, 0.0f));
    EXPECT_LT(ScreenShadowCollectorKey(1, 1, 1, 0.2f), ScreenShadowCollectorKey(1, 1, 1, 0.3f));
}
} // namespace
