#include <gtest/gtest.h>

#include "Runtime/GfxDevice/RenderingUtility.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"

namespace
{
int gScreenHeight = 480;
}

TEST(RenderingUtility, FloatRectsRoundToPixels)
{
    struct Case
    {
        Rectf in;
        RectInt out;
    } cases[] = {
        {{-0.5f, 0.4f, 10.2f, 10.6f}, {0, 0, 10, 11}},
        {{0, 0, 640, 480}, {0, 0, 640, 480}},
        {{0.49f, 0.5f, 99.9f, 0.2f}, {0, 1, 100, 0}},
        {{10.5f, 20.5f, 1, 1}, {11, 21, 1, 1}},
        // Left of the origin: the far edge rounds like the near one, never a negative size.
        {{-5.2f, -0.6f, 2, 3}, {-5, -1, 2, 3}},
        {{3, 3, -10, -10}, {3, 3, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const RectInt r = RectfToRectInt(c.in);
        EXPECT_TRUE(r == c.out) << c.in.x << "," << c.in.y << " " << c.in.width << "x" << c.in.height << " gave " << r.x
                                << "," << r.y << " " << r.width << "x" << r.height;
    }
}

class RenderingUtilityOnDevice : public RecordingDeviceTest
{
protected:
    void SetUp() override
    {
        RecordingDeviceTest::SetUp();
        SetScreenHeightSource([] { return gScreenHeight; });
    }
    void TearDown() override
    {
        SetScreenHeightSource(nullptr);
        RecordingDeviceTest::TearDown();
    }
};

TEST_F(RenderingUtilityOnDevice, GLDevicesFlipOnlyWhileTheProjectionIsInverted)
{
    RectInt rect{10, 20, 100, 50};
    FlipRectToRenderTarget(device, rect);
    EXPECT_TRUE(rect == (RectInt{10, 20, 100, 50})) << "render textures are sampled the way up they render";

    device.SetInvertProjectionMatrix(true);
    FlipRectToRenderTarget(device, rect);
    EXPECT_TRUE(rect == (RectInt{10, 410, 100, 50})) << rect.y;
    FlipRectToRenderTarget(device, rect);
    EXPECT_TRUE(rect == (RectInt{10, 20, 100, 50})) << "flipping twice gives the rect back";

    RenderTexture* active = reinterpret_cast<RenderTexture*>(&rect);
    device.SetActiveRenderTexture(0, active);
    FlipRectToRenderTarget(device, rect);
    EXPECT_EQ(20, rect.y) << "nothing flips while a render texture is the target";
    device.SetActiveRenderTexture(0, nullptr);
}

TEST_F(RenderingUtilityOnDevice, AFlippedRectIsClampedToTheScreen)
{
    device.SetInvertProjectionMatrix(true);
    RectInt rect{0, 400, 10, 200};
    FlipRectToRenderTarget(device, rect);
    EXPECT_EQ(0, rect.y);
    EXPECT_EQ(80, rect.height);
}

TEST_F(RenderingUtilityOnDevice, FullScreenOrthoMapsTheUnitSquareToClipSpace)
{
    LoadFullScreenOrthoMatrix(false, device);
    const Matrix4x4f& p = device.GetProjectionMatrix();
    const Vector3f low = p.MultiplyPoint3(Vector3f(0, 0, -100));
    const Vector3f high = p.MultiplyPoint3(Vector3f(1, 1, 1));
    EXPECT_NEAR(-1.0f, low.x, 1e-6f);
    EXPECT_NEAR(-1.0f, low.y, 1e-6f);
    EXPECT_NEAR(1.0f, low.z, 1e-5f) << "z -100 is on the far plane";
    EXPECT_NEAR(1.0f, high.x, 1e-6f);
    EXPECT_NEAR(-1.0f, high.z, 1e-5f) << "z 1 is on the near plane (-1)";
    EXPECT_TRUE(device.GetViewMatrix().IsIdentity());
}

TEST_F(RenderingUtilityOnDevice, PixelOrthoCoversTheRect)
{
    Matrix4x4f m;
    LoadPixelOrthoMatrix(Rectf(100, 50, 200, 100), m);
    EXPECT_NEAR(-1.0f, m.MultiplyPoint3(Vector3f(100, 50, 0)).x, 1e-6f);
    EXPECT_NEAR(1.0f, m.MultiplyPoint3(Vector3f(300, 150, 0)).y, 1e-6f);
}

TEST_F(RenderingUtilityOnDevice, SetGLViewportRoundsThenHandsTheRectToTheDevice)
{
    SetGLViewport(Rectf(0.5f, 0.4f, 99.6f, 50.2f));
    EXPECT_EQ("SetViewport((1, 0, 99, 51))", device.GetCalls().back());
}

TEST(RenderingUtility, ProjectionPlanesFaceInwardAtUnitLength)
{
    Matrix4x4f ortho;
    ortho.SetOrtho(-2, 2, -1, 1, 0.5f, 10);
    Plane planes[kPlaneFrustumCount];
    ExtractProjectionPlanes(ortho, planes);
    struct Case
    {
        int plane;
        Vector3f inside;
        Vector3f outside;
    } cases[] = {
        {kPlaneFrustumLeft, {-1.9f, 0, -1}, {-2.1f, 0, -1}},   {kPlaneFrustumRight, {1.9f, 0, -1}, {2.1f, 0, -1}},
        {kPlaneFrustumBottom, {0, -0.9f, -1}, {0, -1.1f, -1}}, {kPlaneFrustumTop, {0, 0.9f, -1}, {0, 1.1f, -1}},
        {kPlaneFrustumNear, {0, 0, -0.6f}, {0, 0, -0.4f}},     {kPlaneFrustumFar, {0, 0, -9.9f}, {0, 0, -10.1f}},
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(1.0f, Magnitude(planes[c.plane].normal), 1e-5f);
        EXPECT_GT(planes[c.plane].GetDistanceToPoint(c.inside), 0.0f) << "plane " << c.plane;
        EXPECT_LT(planes[c.plane].GetDistanceToPoint(c.outside), 0.0f) << "plane " << c.plane;
    }
    EXPECT_NEAR(0.1f, planes[kPlaneFrustumLeft].GetDistanceToPoint(Vector3f(-1.9f, 0, -1)), 1e-5f);
}

TEST_F(RenderingUtilityOnDevice, NestedFullScreenDrawingLeavesTheCamerasMatricesAndPlanes)
{
    Matrix4x4f projection, view, world;
    projection.SetPerspective(60, 1.5f, 0.3f, 100);
    view.SetTranslate(Vector3f(0, 0, -5));
    world.SetScale(Vector3f(3, 3, 3));
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    SetCameraWorldClipPlanes(device);
    const Vector4f nearPlane = device.GetBuiltinParamValues().GetVectorParam(
        BuiltinShaderVectorParam(int(kShaderVecCameraWorldClipPlanes0) + int(kPlaneFrustumNear)));
    {
        SavedDeviceMatrices outer(device);
        LoadFullScreenOrthoMatrix(false, device);
        {
            SavedDeviceViewProjection inner(device);
            LoadFullScreenOrthoMatrixForRect(Rectf(0, 0, 64, 64), device, true, false);
        }
        EXPECT_TRUE(device.GetViewMatrix().IsIdentity()) << "the inner scope restored the outer full-screen view";
    }
    EXPECT_TRUE(CompareApproximately(projection, device.GetProjectionMatrix(), 1e-6f));
    EXPECT_TRUE(CompareApproximately(view, device.GetViewMatrix(), 1e-6f));
    EXPECT_TRUE(CompareApproximately(world, device.GetWorldMatrix(), 1e-6f));
    EXPECT_EQ(nearPlane, device.GetBuiltinParamValues().GetVectorParam(
                             BuiltinShaderVectorParam(int(kShaderVecCameraWorldClipPlanes0) + int(kPlaneFrustumNear))));
    // The camera's near plane: 0.3 in front of it, which sits at z = 5 in the world.
    EXPECT_NEAR(-1.0f, nearPlane.z, 1e-5f);
    EXPECT_NEAR(4.7f, nearPlane.w, 1e-4f);
}
