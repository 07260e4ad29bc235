/*
 * Queues meshes for a single frame on a real GLES2 device and checks by pixel where and for how
 * long they show. Draws queued with a null camera go to the scene's list, which stays until it is
 * cleared explicitly; draws queued for a camera are used up by that camera's next render. The
 * cameras clear to black, so a draw that is absent reads as (0, 0, 0).
 */
#include "Runtime/Camera/Tests/GLES2CameraFixture.h"

#include "Runtime/Camera/IntermediateRendering.h"
#include "Runtime/Filters/IntermediateRenderer.h"
#include "Runtime/Filters/SceneCullingState.h"

namespace IntermediateRendererGLContextTests
{
using namespace CameraTests;

using GLES2IntermediateRenderers = GLES2CameraTest;

// Places the quad mesh at centre, with size as its edge length in world units.
Matrix4x4f Square(const Vector3f& centre, float size)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(size, size, size));
    m.SetPosition(centre);
    return m;
}

// A scene-wide queued draw shows in the frame it was queued for and is gone
// once the frame has ended.
TEST_F(GLES2IntermediateRenderers, AQueuedDrawShowsForOneFrame)
{
    // One world unit per pixel; world x = pixel x - 64.
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 64.0f);
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    Orvex::Material& red = NewMaterial(NewShader(kOpaqueShader), ColorRGBAf(1, 0, 0, 1));
    Orvex::Material& green = NewMaterial(NewShader(kOpaqueShader), ColorRGBAf(0, 1, 0, 1));

    // The red square covers world x from -48 to -16, which is pixels 16 to 48, so pixel 32 is its
    // middle. The null last argument queues it for the scene.
    ASSERT_NE(nullptr, CreateMeshIntermediateRenderer(Square(Vector3f(-32, 0, 0), 32), &QuadMesh(), red.GetInstanceID(),
                                                      0, true, true, 0, nullptr));
    // This overload takes local bounds from the caller and an extra number before them, which the
    // other overload lacks. Its square is centred on pixel 32 + 64 = 96.
    MeshIntermediateRenderer* sorted =
        CreateMeshIntermediateRenderer(Square(Vector3f(32, 0, 0), 32), &QuadMesh(), 0, QuadMesh().GetLocalAABB(),
                                       green.GetInstanceID(), 0, true, true, 0, nullptr);
    ASSERT_NE(nullptr, sorted);
    GetRenderManager().RenderCameras();
    EXPECT_RGB_NEAR((RGB{255, 0, 0}), ReadPixel(32, 64), "queued red square");
    EXPECT_RGB_NEAR((RGB{0, 255, 0}), ReadPixel(96, 64), "queued green square with explicit bounds");
    EXPECT_RGB_NEAR((RGB{0, 0, 0}), ReadPixel(64, 120), "background");

    // The frame ends (the player loop clears the scene's list then).
    GetSceneCullingState().ClearIntermediateRenderers();
    // Nothing was queued again, so the second render must leave just the cleared background at
    // both places.
    GetRenderManager().RenderCameras();
    EXPECT_RGB_NEAR((RGB{0, 0, 0}), ReadPixel(32, 64), "red square after its frame");
    EXPECT_RGB_NEAR((RGB{0, 0, 0}), ReadPixel(96, 64), "green square after its frame");
}

// Draws queued for one camera show only in that camera's viewport, and only
// in its next render.
TEST_F(GLES2IntermediateRenderers, ACameraDrawShowsOnlyInItsCamera)
{
    // Two side-by-side halves, each 64 pixels wide over world x in [-32, 32].
    Camera& left = NewCamera(Vector3f(0, 0, -10), 64.0f, "left");
    Camera& right = NewCamera(Vector3f(0, 0, -10), 64.0f, "right");
    // The two cameras share position and size and differ in viewport, so a draw leaking into the
    // other camera would appear at the same height in the other half.
    left.SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    right.SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    for (Camera* camera : {&left, &right})
    {
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    }
    Orvex::Material& red = NewMaterial(NewShader(kOpaqueShader), ColorRGBAf(1, 0, 0, 1));
    Orvex::Material& blue = NewMaterial(NewShader(kOpaqueShader), ColorRGBAf(0, 0, 1, 1));

    // World y = 16 lands on pixel row 64 + 16 = 80, and y = -16 on row 48. Different rows keep the
    // two draws apart.
    ASSERT_NE(nullptr, CreateMeshIntermediateRenderer(Square(Vector3f(0, 16, 0), 16), &QuadMesh(), red.GetInstanceID(),
                                                      0, true, true, 0, &left));
    ASSERT_NE(nullptr, CreateMeshIntermediateRenderer(Square(Vector3f(0, -16, 0), 16), &QuadMesh(),
                                                      blue.GetInstanceID(), 0, true, true, 0, &right));
    GetRenderManager().RenderCameras();
    // Each draw is sampled twice: in its own half, and at the matching spot of the other half,
    // where it must be absent.
    struct
    {
        int x, y;
        RGB expected;
        const char* what;
    } const samples[] = {
        {32, 80, {255, 0, 0}, "left camera's own draw"},
        {96, 80, {0, 0, 0}, "left camera's draw is not in the right camera"},
        {96, 48, {0, 0, 255}, "right camera's own draw"},
        {32, 48, {0, 0, 0}, "right camera's draw is not in the left camera"},
    };
    for (const auto& s : samples)
        EXPECT_RGB_NEAR(s.expected, ReadPixel(s.x, s.y), s.what);

    // No list is cleared between the two renders, so black here shows that rendering a camera
    // empties its own queue.
    GetRenderManager().RenderCameras();
    EXPECT_RGB_NEAR((RGB{0, 0, 0}), ReadPixel(32, 80), "left camera's draw in its next render");
    EXPECT_RGB_NEAR((RGB{0, 0, 0}), ReadPixel(96, 48), "right camera's draw in its next render");
}
} // namespace IntermediateRendererGLContextTests
