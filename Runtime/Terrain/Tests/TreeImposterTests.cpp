// The imposter texture's layout of the prototype pictures, the billboard
// factors taken from the pitch, when a turn of the view counts as still, and
// an imposter without render textures.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RegisterTextureClasses.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "Runtime/Terrain/TreeImposter.h"

using namespace TerrainTests;

namespace TreeImposterTestsCpp
{
// Checks the imposter's arithmetic on plain numbers first, then ImposterRenderTexture itself
// against a recording device. The arithmetic turns aspect ratios into a texture width and one area
// per prototype, and the view's pitch and turns into billboard factors and angle differences. The
// later tests change global state (graphics device, caps, render manager, current camera) and must
// put it back in the reverse order of use, with the imposter destroyed while the device is still
// set.
TEST(TreeImposterLayout, WidthIsThePowerOfTwoNearestTheSummedPictures)
{
    // Each picture adds 256 times its ratio, with the ratio held at 1, plus one texel. So {1, 3,
    // 1.5} counts as three squares: 3 * 257 = 771, which is 253 from 1024 and 259 from 512.
    const struct
    {
        std::vector<float> ratios;
        int width;
    } cases[] = {
        {{0.5f}, 128},                        // sum 129
        {{1.0f, 3.0f, 1.5f}, 1024},           // 771: nearer 1024 than 512
        {std::vector<float>(10, 1.0f), 2048}, // 2570: capped
        {{1.0f}, 256},                        // 257: nearer 256 than 512
        {{0.25f, 0.25f}, 128},                // 130
        {{0.75f, 0.75f, 0.75f, 0.75f}, 1024}, // 772
        {{0.7421875f}, 128},                  // 191: 63 above 128, 65 below 256
        {{0.74609375f}, 256},                 // 192: half way, the tie goes up
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ratios.size());
        EXPECT_EQ(c.width, TreeImposterMath::TextureWidth(c.ratios));
    }
}

// An area starts at the summed widths before it, divided by the sum that includes the spare
// texels, and is then drawn in by one texel on both sides. Neighbouring pictures are therefore two
// texels apart, which keeps filtering at an edge off the next picture.
TEST(TreeImposterLayout, AreasSitSideBySideOneTexelApart)
{
    const std::vector<Rectf> one = TreeImposterMath::Areas({0.5f}, 128);
    ASSERT_EQ(1u, one.size());
    EXPECT_FLOAT_EQ(1.0f / 128, one[0].x);
    EXPECT_FLOAT_EQ(128.0f / 129 - 2.0f / 128, one[0].width);
    EXPECT_EQ(0.0f, one[0].y);
    EXPECT_EQ(1.0f, one[0].height);

    // A wide prototype counts as square; the shares run on from each other.
    const std::vector<Rectf> three = TreeImposterMath::Areas({2.0f, 0.5f, 1.0f}, 1024);
    ASSERT_EQ(3u, three.size());
    // Ratio 2 is held at 1, so the pictures are 256, 128 and 256 wide. The spare texels count in
    // the sum of 643 but not in the starts, so the shares end at 640 / 643 and the remainder lies
    // unused at the right.
    const float sum = 257 + 129 + 257;
    const float starts[] = {0, 256 / sum, 384 / sum};
    const float shares[] = {256 / sum, 128 / sum, 256 / sum};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(starts[i] + 1.0f / 1024, three[size_t(i)].x) << i;
        EXPECT_FLOAT_EQ(shares[i] - 2.0f / 1024, three[size_t(i)].width) << i;
    }
}

float Radians(float degrees)
{
    return degrees * 3.1415927f / 180.0f;
}

// The angle factor is 1 - cos(pitch). The offset factor is a smooth step, 3t² - 2t³, running from
// 40 to 90 degrees and never below 0.1: 45 degrees gives t = 0.1 and 0.028, raised to 0.1, while
// 65 gives t = 0.5 and 0.5. A pitch of 330 has to count as 30, or it would land past the end of
// the ramp.
TEST(TreeImposterLayout, BillboardFactorsFollowThePitch)
{
    const struct
    {
        float pitchDegrees;
        float angleFactor;
        float offsetFactor;
    } cases[] = {
        {330, 1 - std::cos(Radians(30)), 0.1f}, // looking up by 30 degrees
        {30, 1 - std::cos(Radians(30)), 0.1f},
        {45, 1 - std::cos(Radians(45)), 0.1f}, // 0.028 raised to 0.1
        {65, 1 - std::cos(Radians(65)), 0.5f}, // half way: 3/4 - 2/8
        {90, 1, 1},
        {0, 0, 0.1f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pitchDegrees);
        // Starts outside the range of every expected value, so an output left unwritten fails.
        float angle = -1, offset = -1;
        TreeImposterMath::BillboardParams(Radians(c.pitchDegrees), angle, offset);
        EXPECT_NEAR(c.angleFactor, angle, 1e-5f);
        EXPECT_NEAR(c.offsetFactor, offset, 1e-5f);
    }
    EXPECT_NEAR(0.134f, 1 - std::cos(Radians(30)), 1e-3f);
}

// Differences come back within half a turn either way: 0.02 - 359.95 = -359.93 becomes 0.07, and
// 190 becomes -170. Without this, a tiny turn across north would look like almost a full one and
// force a new render.
TEST(TreeImposterLayout, AngleDifferencesWrapAcrossTheFullTurn)
{
    const struct
    {
        float from, to, difference; // degrees
    } cases[] = {
        {359.95f, 0.02f, 0.07f}, {0.02f, 359.95f, -0.07f}, {10, 20, 10}, {350, 10, 20}, {0, 180, 180}, {0, 190, -170},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        // The tolerance allows for subtracting two floats near a full turn, which costs digits.
        EXPECT_NEAR(Radians(c.difference), TreeImposterMath::WrapAngle(Radians(c.to) - Radians(c.from)), 2e-5f);
    }
    // The bound is 0.1 degrees in radians; the 0.07 degree turn has to stay below it.
    EXPECT_LT(std::fabs(TreeImposterMath::WrapAngle(Radians(0.02f) - Radians(359.95f))), 0.0017453292f);
}

class TreeImposterTest : public TerrainTest
{
};

// Callers may build an imposter on any device: where it is unsupported, the getters give null or
// an empty list instead of failing. The inner block destroys the imposter before the device is
// unset.
TEST_F(TreeImposterTest, WithoutRenderTexturesTheImposterIsInert)
{
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    TerrainData& terrain = NewTerrain();
    {
        ImposterRenderTexture imposter(terrain.GetTreeDatabase());
        EXPECT_FALSE(imposter.IsSupported());
        EXPECT_EQ(nullptr, imposter.GetCamera());
        EXPECT_EQ(nullptr, imposter.GetTexture());
        EXPECT_TRUE(imposter.GetAreas().empty());
    }
    SetGfxDevice(nullptr);
}
// Provides a device and caps on which render textures count as supported, so the imposter really
// creates its camera and textures.
class TreeImposterRenderingTest : public TerrainTest
{
protected:
    void SetUp() override
    {
        TerrainTest::SetUp();
        // The terrain's start-up classes leave the textures out.
        static bool textureClasses = false;
        if (!textureClasses)
        {
            textureClasses = true;
            RegisterTextureClassCallbacks();
            Object::InitializeAllClasses();
        }
        SetGfxDevice(&m_Device);
        // The caps are global: they are saved before the flags below are switched on, and restored
        // in TearDown for the tests that follow.
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().hasRenderToTexture = true;
        GetGraphicsCaps().supportsRTFormat[0] = true;
        GetGraphicsCaps().gles.hasMipMappedRenderTextures = true;
        RenderManager::InitializeClass();
    }
    void TearDown() override
    {
        // Goes first, so that tracked objects such as the viewer's camera are destroyed while the
        // render manager and the device still exist.
        TerrainTest::TearDown();
        RenderManager::CleanupClass();
        GetGraphicsCaps() = m_SavedCaps;
        SetGfxDevice(nullptr);
    }

    RecordingGfxDevice m_Device;
    GraphicsCaps m_SavedCaps;
};

// Follows the switching between two textures: a mip-mapped one while the view is still and a plain
// one while it turns. The steps build on each other, so their order can't be changed.
TEST_F(TreeImposterRenderingTest, PicturesAreRenderedAgainOnlyWhenTheViewTurns)
{
    TerrainData& terrain = NewTerrain();
    // Empty prototypes are enough: their records fall back to an aspect ratio of 1, giving two
    // squares of 257 texels.
    terrain.GetTreeDatabase().m_Prototypes.resize(2);
    terrain.GetTreeDatabase().RefreshPrototypes();
    GameObject& viewer = CreateGameObject("Viewer", "Transform", "Camera", nullptr);
    Track(viewer);
    Camera& camera = *viewer.QueryComponent<Camera>();
    // Rendering the pictures makes another camera current for a while; setting the viewer's here
    // lets the loop check that it is put back.
    GetRenderManager().SetCurrentCamera(&camera);

    ImposterRenderTexture imposter(terrain.GetTreeDatabase());
    ASSERT_TRUE(imposter.IsSupported());
    ASSERT_NE(nullptr, imposter.GetCamera());
    EXPECT_EQ(std::string("Imposter Camera"), imposter.GetCamera()->GetGameObject().GetName());
    EXPECT_FALSE(imposter.GetCamera()->GetEnabled());
    ASSERT_EQ(2u, imposter.GetAreas().size());
    // Two square prototypes: 514 texels, nearer 512 than 1024.
    EXPECT_EQ(512, imposter.GetTexture()->GetWidth());
    EXPECT_EQ(256, imposter.GetTexture()->GetHeight());
    EXPECT_TRUE(imposter.GetTexture()->HasMipMap());

    auto look = [&](float pitch, float yaw)
    { viewer.GetTransform().SetRotation(EulerToQuaternion(Vector3f(pitch, yaw, 0) * (3.1415927f / 180.0f))); };
    const struct
    {
        float pitch, yaw;
        // Separate from rendered: the first step renders without changing the texture, as the
        // mip-mapped one is current from the start, and the last renders again into the plain one.
        bool changed;     // the result: the current texture changed
        bool rendered;    // the pictures were rendered
        bool mipmapped;   // the current texture after
        int stableFrames; // after
    } steps[] = {
        // Nothing rendered yet: render into the mip-mapped texture.
        {20, 359.95f, false, true, true, 0},
        // A turn of 0.07 degrees across the full turn is still.
        {20, 0.02f, false, false, true, 1},
        // A turn of 0.2 degrees: the plain texture, rendered again.
        {20.2f, 0.02f, true, true, false, 0},
        // While plain, every turn renders again.
        {20.45f, 0.02f, false, true, false, 0},
    };
    int renders = 0;
    for (const auto& step : steps)
    {
        SCOPED_TRACE(testing::Message() << step.pitch << ", " << step.yaw);
        look(step.pitch, step.yaw);
        EXPECT_EQ(step.changed, imposter.UpdateImposters(camera));
        renders += step.rendered ? 1 : 0;
        EXPECT_EQ(renders, imposter.GetRenderCount());
        EXPECT_EQ(step.mipmapped, imposter.IsUsingMipmappedTexture());
        EXPECT_EQ(step.stableFrames, imposter.GetStableFrameCount());
        // The camera's target has to be switched together with the texture, or the next render
        // would go into the one no longer shown.
        EXPECT_EQ(imposter.GetTexture(), imposter.GetCamera()->GetTargetTexture());
        EXPECT_EQ(&camera, GetRenderManager().GetCurrentCamera()) << "the viewing camera is current again";
    }
    // Sixteen still updates, then one more renders into the mip-mapped twin.
    for (int i = 0; i < 16; ++i)
        EXPECT_FALSE(imposter.UpdateImposters(camera));
    EXPECT_EQ(renders, imposter.GetRenderCount());
    EXPECT_TRUE(imposter.UpdateImposters(camera));
    EXPECT_EQ(renders + 1, imposter.GetRenderCount());
    EXPECT_TRUE(imposter.IsUsingMipmappedTexture());
    EXPECT_EQ(imposter.GetTexture(), imposter.GetCamera()->GetTargetTexture());

    // The imposter camera looks along the viewer's pitch and yaw; its front
    // points back toward the viewer.
    const Vector3f front = imposter.GetFront();
    const Vector3f viewerForward = viewer.GetTransform().TransformDirection(Vector3f(0, 0, 1));
    EXPECT_NEAR(-viewerForward.x, front.x, 1e-4f);
    EXPECT_NEAR(-viewerForward.y, front.y, 1e-4f);
    EXPECT_NEAR(-viewerForward.z, front.z, 1e-4f);
    // Unset here, because the viewer's camera is destroyed at tear-down and must not stay current
    // after that.
    GetRenderManager().SetCurrentCamera(nullptr);
}
} // namespace TreeImposterTestsCpp
