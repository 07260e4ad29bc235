/*
 * Checks how a camera turns its viewport, window, lens settings and transform into pixel rects,
 * matrices and point conversions. The cases build a camera through the shared fixture, change it
 * by its setters or by moving its transform, and compare what the getters then return with
 * hand-computed values. Expected numbers rest on the fixture's starting state: a 100x100 window, a
 * 60 degree vertical field of view and a near plane at 0.3. Some cases apply their changes to one
 * camera in sequence, so the order of their steps is part of what is checked.
 */
#include "Runtime/Camera/Tests/CameraTestSupport.h"

#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace
{
using CameraTests::CameraTest;

class CameraViewTest : public CameraTest
{
};

// One normalized viewport and what it must give on a 1024x768 window: the pixel rect after
// cutting, the aspect and whether the camera may render.
struct ViewportCase
{
    Rectf viewport;
    Rectf pixelRect;
    float aspect;
    bool valid;
};

TEST_F(CameraViewTest, ViewportsCutAgainstTheTargetAndSetTheAspect)
{
    GetRenderManager().SetWindowRect(Rectf(0, 0, 1024, 768));
    Camera& camera = NewCamera(Vector3f(0, 0, 0));
    // The second row starts at pixel (512, 384) and would reach (1536, 1152); cutting at the
    // window leaves 512x384. The third starts at -512, so only its right half remains. With no
    // height there is nothing to divide by and the aspect becomes 1, while no width gives 0 / 768
    // = 0; both are invalid to render.
    const ViewportCase cases[] = {
        {Rectf(0, 0, 1, 1), Rectf(0, 0, 1024, 768), 1024.0f / 768.0f, true},
        {Rectf(0.5f, 0.5f, 1, 1), Rectf(512, 384, 512, 384), 512.0f / 384.0f, true},
        {Rectf(-0.5f, 0, 1, 0.5f), Rectf(0, 0, 512, 384), 512.0f / 384.0f, true},
        {Rectf(0, 0, 1, 0), Rectf(0, 0, 1024, 0), 1.0f, false},
        {Rectf(1, 0, 1, 1), Rectf(1024, 0, 0, 768), 0.0f, false},
    };
    for (const ViewportCase& c : cases)
    {
        camera.SetNormalizedViewportRect(c.viewport);
        const Rectf r = camera.GetScreenViewportRect(true);
        EXPECT_EQ(r, c.pixelRect) << "viewport " << c.viewport.x << "," << c.viewport.y << " " << c.viewport.width
                                  << "x" << c.viewport.height;
        EXPECT_FLOAT_EQ(camera.GetAspect(), c.aspect) << "aspect follows the pixel rect";
        EXPECT_EQ(camera.IsValidToRender(), c.valid);
    }
}

TEST_F(CameraViewTest, AnAddedCameraTakesTheWindowAspectAndFollowsResizes)
{
    Camera& camera = NewCamera(Vector3f(0, 0, 0));
    EXPECT_FLOAT_EQ(camera.GetAspect(), 1.0f);
    GetRenderManager().SetWindowRect(Rectf(0, 0, 200, 100));
    EXPECT_FLOAT_EQ(camera.GetAspect(), 2.0f);
    // From here the aspect no longer follows the window: 300x100 would otherwise give 3.
    camera.SetAspect(0.5f);
    GetRenderManager().SetWindowRect(Rectf(0, 0, 300, 100));
    EXPECT_FLOAT_EQ(camera.GetAspect(), 0.5f) << "an explicit aspect stays";
    EXPECT_FLOAT_EQ(camera.GetProjectionMatrix().Get(1, 1), 1.0f / std::tan(float(M_PI) / 6.0f));
}

// A world point and its screen position. The screen z is the distance in front of the camera in
// world units, not a 0 to 1 depth.
struct ConversionCase
{
    Vector3f world;
    Vector3f screen;
};

TEST_F(CameraViewTest, OrthographicConversionsRoundTripThroughScreenAndViewport)
{
    // Size 5 over a 100x100 window: 10 pixels per unit, looking down +z.
    Camera& camera = NewCamera(Vector3f(1, 2, -10), 5.0f);
    // The camera centre (1, 2) lands on pixel (50, 50). The point (3.5, 2, -5) is 2.5 units to the
    // right, so 25 pixels on at x = 75, and 5 units in front of z = -10.
    const ConversionCase cases[] = {
        {Vector3f(1, 2, 0), Vector3f(50, 50, 10)},
        {Vector3f(-4, -3, 0), Vector3f(0, 0, 10)},
        {Vector3f(6, 7, 5), Vector3f(100, 100, 15)},
        {Vector3f(3.5f, 2, -5), Vector3f(75, 50, 5)},
    };
    for (const ConversionCase& c : cases)
    {
        bool ok = false;
        const Vector3f screen = camera.WorldToScreenPoint(c.world, &ok);
        EXPECT_TRUE(ok);
        EXPECT_NEAR(screen.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(screen.y, c.screen.y, 1e-3f);
        EXPECT_NEAR(screen.z, c.screen.z, 1e-3f);
        // The way back starts from the expected screen point, not the computed one, so two
        // matching errors cannot cancel out.
        const Vector3f back = camera.ScreenToWorldPoint(c.screen);
        EXPECT_NEAR(back.x, c.world.x, 1e-3f);
        EXPECT_NEAR(back.y, c.world.y, 1e-3f);
        EXPECT_NEAR(back.z, c.world.z, 1e-3f);
        const Vector3f viewport = camera.WorldToViewportPoint(c.world);
        EXPECT_NEAR(viewport.x, c.screen.x / 100.0f, 1e-5f);
        const Vector3f fromViewport = camera.ViewportToWorldPoint(viewport);
        EXPECT_NEAR(fromViewport.x, c.world.x, 1e-3f);
        EXPECT_NEAR(fromViewport.y, c.world.y, 1e-3f);
    }
    // A corner and an arbitrary inner pixel must give the same direction and the same origin z,
    // because orthographic rays are parallel and differ only in where they start.
    for (const Vector2f p : {Vector2f(0, 0), Vector2f(33, 71)})
    {
        const Ray ray = camera.ScreenPointToRay(p);
        EXPECT_NEAR(ray.direction.z, 1.0f, 1e-5f) << "orthographic rays point along the forward axis";
        EXPECT_NEAR(ray.origin.z, -10.0f + 0.3f, 1e-3f) << "starting on the near plane";
    }
}

TEST_F(CameraViewTest, PerspectiveConversionsScaleWithDistance)
{
    Camera& camera = NewCamera(Vector3f(0, 0, -10));
    // 60 degrees vertical: at distance d the half height is d * tan(30).
    const float halfHeight = 10.0f * std::tan(float(M_PI) / 6.0f);
    // The half height is about 5.77 at distance 10. At distance 5 it is half that, so the last row
    // reaches the top edge at y = 100 with half the offset of the second row.
    const ConversionCase cases[] = {
        {Vector3f(0, 0, 0), Vector3f(50, 50, 10)},
        {Vector3f(0, halfHeight, 0), Vector3f(50, 100, 10)},
        {Vector3f(-halfHeight, -halfHeight, 0), Vector3f(0, 0, 10)},
        {Vector3f(0, halfHeight * 0.5f, -5), Vector3f(50, 100, 5)},
    };
    for (const ConversionCase& c : cases)
    {
        const Vector3f screen = camera.WorldToScreenPoint(c.world);
        EXPECT_NEAR(screen.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(screen.y, c.screen.y, 1e-2f);
        EXPECT_NEAR(screen.z, c.screen.z, 1e-3f);
        const Vector3f back = camera.ScreenToWorldPoint(c.screen);
        EXPECT_NEAR(back.x, c.world.x, 1e-2f);
        EXPECT_NEAR(back.y, c.world.y, 1e-2f);
        EXPECT_NEAR(back.z, c.world.z, 1e-3f);
    }
    const Ray centre = camera.ScreenPointToRay(Vector2f(50, 50));
    EXPECT_NEAR(centre.direction.z, 1.0f, 1e-5f);
    EXPECT_NEAR(centre.origin.z, -10.0f + 0.3f, 1e-3f);
    // Starts as true so that the false below must come from the call. The point is beside the
    // camera at depth 0, where the perspective division has no divisor; the result is then the
    // zero vector.
    bool ok = true;
    EXPECT_EQ(camera.WorldToScreenPoint(Vector3f(1, 0, -10), &ok), Vector3f(0, 0, 0));
    EXPECT_FALSE(ok) << "a point in the camera plane cannot be projected";
}

// The camera keeps its last inverses: after every change, and when a change
// is undone, each is the fresh inversion of the matrix the camera has now.
TEST_F(CameraViewTest, KeptInversesFollowEveryChangeOfTheirMatrix)
{
    Camera& camera = NewCamera(Vector3f(0, 0, -10));
    Transform& transform = camera.GetGameObject().GetTransform();
    // A turn of 0.5 radians about the y axis; a quaternion holds the sine and cosine of half the
    // angle.
    const Quaternionf turned(0.0f, std::sin(0.25f), 0.0f, std::cos(0.25f));
    Matrix4x4f explicitView;
    explicitView.SetTranslate(Vector3f(1, 2, 3));
    // Each step builds on the ones before it. The first changes nothing and checks the starting
    // state, the projection steps alter the clip matrix while the view stays the same, and the
    // last two return the transform to where it began, so an inverse kept from an earlier state
    // would show up.
    const std::function<void()> steps[] = {
        [] {},
        [&] { transform.SetPosition(Vector3f(3, -2, -7)); },
        [&] { transform.SetRotation(turned); },
        [&] { camera.SetOrthographic(true); },
        [&] { camera.SetOrthographicSize(2.5f); },
        [&] { camera.SetOrthographic(false); },
        [&] { camera.SetWorldToCameraMatrix(explicitView); },
        [&] { camera.ResetWorldToCameraMatrix(); },
        [&] { transform.SetPosition(Vector3f(0, 0, -10)); },
        [&] { transform.SetRotation(Quaternionf::identity()); },
    };
    int index = 0;
    for (const auto& step : steps)
    {
        step();
        // The second ask comes with no change in between, so a kept inverse must match as exactly
        // as a newly made one.
        for (int ask = 0; ask < 2; ++ask)
        {
            Matrix4x4f cameraToWorld, clipToWorld;
            Matrix4x4f::InvertGeneral(camera.GetWorldToCameraMatrix(), cameraToWorld);
            Matrix4x4f::InvertGeneral(camera.GetWorldToClipMatrix(), clipToWorld);
            const Matrix4x4f kept = camera.GetCameraToWorldMatrix();
            // Compared byte for byte without a tolerance: the expected value is inverted from the
            // same matrix, so even a rounding difference means the camera's inverse came from
            // other input.
            EXPECT_EQ(std::memcmp(&kept, &cameraToWorld, sizeof(Matrix4x4f)), 0) << "step " << index << " ask " << ask;
            EXPECT_EQ(std::memcmp(&camera.GetClipToWorldMatrix(), &clipToWorld, sizeof(Matrix4x4f)), 0)
                << "step " << index << " ask " << ask;
        }
        ++index;
    }
}

TEST_F(CameraViewTest, ExplicitMatricesAndTheirNearAndFar)
{
    Camera& camera = NewCamera(Vector3f(0, 0, 0));
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, 2.0f, 50.0f);
    // The matrix's own planes, 2 and 50, are now reported instead of the camera's near and far
    // settings.
    camera.SetProjectionMatrix(projection);
    EXPECT_NEAR(camera.GetProjectionNear(), 2.0f, 1e-4f);
    EXPECT_NEAR(camera.GetProjectionFar(), 50.0f, 1e-2f);
    camera.SetFov(10.0f);
    EXPECT_EQ(camera.GetProjectionMatrix().Get(1, 1), projection.Get(1, 1)) << "an explicit projection stays";
    // The field of view of 10 set above takes effect only now: element (1, 1) becomes 1 / tan(5
    // degrees), about 11.4, where the explicit 90 degree matrix had 1.
    camera.ResetProjectionMatrix();
    EXPECT_NEAR(camera.GetProjectionNear(), 0.3f, 1e-6f);
    EXPECT_NE(camera.GetProjectionMatrix().Get(1, 1), projection.Get(1, 1));
}

TEST_F(CameraViewTest, ProjectionWithAnotherNearKeepsTheLastNonObliqueProjection)
{
    Camera& camera = NewCamera(Vector3f(0, 0, 0));
    // Far and aspect differ from the starting values so that the expected matrices show both are
    // taken from the camera.
    camera.SetFar(100.0f);
    camera.SetAspect(2.0f);
    const auto expectMatrix = [](const Matrix4x4f& got, const Matrix4x4f& want, const char* what)
    {
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(got.GetPtr()[i], want.GetPtr()[i], 1e-4f) << what << ", element " << i;
    };
    // Implicit: the camera's own perspective with the new near plane.
    Matrix4x4f got;
    Matrix4x4f want;
    camera.CalculateProjectionMatrixWithNear(got, 5.0f);
    want.SetPerspective(60.0f, 2.0f, 5.0f, 100.0f);
    expectMatrix(got, want, "implicit projection");

    // An off-centre frustum: the same slopes and centre at the new near plane.
    Matrix4x4f offCentre;
    offCentre.SetFrustum(-1.0f, 3.0f, 2.0f, -1.0f, 1.0f, 40.0f);
    camera.SetProjectionMatrix(offCentre);
    camera.CalculateProjectionMatrixWithNear(got, 2.0f);
    // Moving the near plane from 1 to 2 doubles the four side values, which keeps the slopes. The
    // far plane is the camera's 100, not the 40 of the explicit matrix.
    want.SetFrustum(-2.0f, 6.0f, 4.0f, -2.0f, 2.0f, 100.0f);
    expectMatrix(got, want, "after a non-oblique projection");

    // An oblique near plane (third row no longer starting with zeros) leaves
    // the stored one in place.
    Matrix4x4f oblique = offCentre;
    oblique.Get(2, 0) = 0.25f;
    oblique.Get(2, 1) = -0.5f;
    camera.SetProjectionMatrix(oblique);
    camera.CalculateProjectionMatrixWithNear(got, 2.0f);
    // The expected matrix is deliberately unchanged from the previous check.
    expectMatrix(got, want, "after an oblique projection");

    // The reset must also drop the stored off-centre projection, or the next result would still be
    // skewed.
    camera.ResetProjectionMatrix();
    camera.CalculateProjectionMatrixWithNear(got, 5.0f);
    want.SetPerspective(60.0f, 2.0f, 5.0f, 100.0f);
    expectMatrix(got, want, "after the reset");
}

TEST_F(CameraViewTest, ConsistencyClampsPathNearAndFar)
{
    Camera& camera = NewCamera(Vector3f(0, 0, 0));
    camera.SetRenderingPath(7);
    camera.SetNear(0.001f);
    camera.SetFar(0.0f);
    camera.CheckConsistency();
    // Near is raised to 0.01, and a far of 0 is moved beyond it to 0.02, so the depth range does
    // not end up empty.
    EXPECT_EQ(camera.GetNear(), 0.01f);
    EXPECT_FLOAT_EQ(camera.GetFar(), 0.02f);
    EXPECT_EQ(camera.GetRenderingPath(), kRenderPathForward) << "path 2 clamps and falls back to forward";
}
} // namespace

namespace
{
// A display going away sends the cameras drawing into either of its buffers
// back to the back buffer; cameras on other buffers keep theirs.
TEST_F(CameraViewTest, ADisconnectedDisplaysCamerasDrawIntoTheBackBuffer)
{
    // Opaque handles of another display's buffers: only compared, never used.
    int storage[4] = {};
    // Addresses of different array elements give four distinct handles that are not null.
    const RenderSurfaceHandle goneColor = reinterpret_cast<RenderSurfaceHandle>(&storage[0]);
    const RenderSurfaceHandle goneDepth = reinterpret_cast<RenderSurfaceHandle>(&storage[1]);
    const RenderSurfaceHandle otherColor = reinterpret_cast<RenderSurfaceHandle>(&storage[2]);
    const RenderSurfaceHandle otherDepth = reinterpret_cast<RenderSurfaceHandle>(&storage[3]);
    // One camera's targets; redirected is true when either of them belongs to the display that
    // goes away.
    struct Case
    {
        const char* name;
        RenderSurfaceHandle color, depth;
        bool redirected;
    } cases[] = {
        {"its colour buffer", goneColor, otherDepth, true},
        {"its depth buffer", otherColor, goneDepth, true},
        {"both", goneColor, goneDepth, true},
        {"another display", otherColor, otherDepth, false},
    };
    // Kept in the order of the cases, since the check below pairs them by index.
    std::vector<Camera*> cameras;
    for (const Case& c : cases)
    {
        Camera& camera = NewCamera(Vector3f(0, 0, 0), 5.0f, c.name);
        RenderTexture* textures[1] = {nullptr};
        camera.SetTargetBuffers(nullptr, 1, &c.color, c.depth, textures);
        cameras.push_back(&camera);
    }
    OnDisplayDisconnected(goneColor, goneDepth);
    GfxDevice& device = GetGfxDevice();
    for (size_t i = 0; i < cameras.size(); ++i)
    {
        const Case& c = cases[i];
        // A match on one buffer moves both: the first camera also gives up its other depth buffer,
        // so colour and depth still belong to the same target.
        EXPECT_EQ(cameras[i]->GetTargetColorBuffer(), c.redirected ? device.GetBackBufferColorSurface() : c.color)
            << c.name;
        EXPECT_EQ(cameras[i]->GetTargetDepthBuffer(), c.redirected ? device.GetBackBufferDepthSurface() : c.depth)
            << c.name;
    }
    // Guards the comparisons above, which would also hold if the back buffer surface and the
    // camera's target were both null.
    EXPECT_NE(device.GetBackBufferColorSurface(), nullptr) << "the test device has a back buffer to go back to";
}
} // namespace
