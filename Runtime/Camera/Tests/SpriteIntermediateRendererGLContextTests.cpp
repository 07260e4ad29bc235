#include "Runtime/Camera/Tests/GLES2CameraFixture.h"

#include "Runtime/Filters/SceneCullingState.h"
#include "Runtime/Text/Sprite.h"
#include "Runtime/Text/SpriteIntermediateRenderer.h"

namespace SpriteIntermediateRendererGLContextTests
{
using namespace CameraTests;

using GLES2SpriteIntermediateRenderers = GLES2CameraTest;

// The sprite's tint reaches the pixels through the vertex colour.
const char* kVertexColorShader = "Shader \"Test/VertexColor\" { SubShader { Tags { \"Queue\"=\"Geometry\" }"
                                 " Pass { ZWrite Off Cull Off"
                                 " BindChannels { Bind \"vertex\", vertex Bind \"color\", color } } } }";

Matrix4x4f Square(const Vector3f& centre, float sizeX, float sizeY)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(sizeX, sizeY, 1));
    m.SetPosition(centre);
    return m;
}

// Queued sprites draw their own triangles in their tint, a mirrored one too;
// a sprite that is destroyed leaves its draw empty while the other stays.
TEST_F(GLES2SpriteIntermediateRenderers, QueuedSpritesDrawInTheirTintUntilTheSpriteGoes)
{
    // One world unit per pixel; world x = pixel x - 64, world y = pixel y - 64.
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 64.0f);
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    Orvex::Material& material = NewMaterial(NewShader(kVertexColorShader), ColorRGBAf(1, 1, 1, 1));

    // A right triangle over the lower-left half of the unit square round the
    // pivot: the picture shows which way the matrix turned it.
    auto newSprite = [this]
    {
        Sprite* sprite =
            static_cast<Sprite*>(Object::CreateObjectOfClass(ClassID(Sprite), 0, kMemBaseObject, kCreateObjectDefault));
        sprite->m_Rect = Rectf(0, 0, 100, 100);
        SpriteRenderData& rd = sprite->GetRenderData();
        rd.vertices = {{{-0.5f, -0.5f, 0}, {0, 0}}, {{0.5f, -0.5f, 0}, {1, 0}}, {{-0.5f, 0.5f, 0}, {0, 1}}};
        rd.indices = {0, 1, 2};
        Track(*sprite);
        return sprite;
    };
    Sprite* left = newSprite();
    Sprite* right = newSprite();
    ASSERT_NE(nullptr,
              CreateSpriteIntermediateRenderer(Square(Vector3f(-32, 0, 0), 32, 32), left, ColorRGBAf(1, 0, 0, 1),
                                               material.GetInstanceID(), 0, true, true, nullptr));
    // Mirrored in x: the triangle covers the lower-right half instead.
    ASSERT_NE(nullptr,
              CreateSpriteIntermediateRenderer(Square(Vector3f(32, 0, 0), -32, 32), right, ColorRGBAf(0, 0, 1, 1),
                                               material.GetInstanceID(), 0, true, true, nullptr));
    GetRenderManager().RenderCameras();
    struct
    {
        int x, y;
        RGB expected;
        const char* what;
    } const first[] = {
        {20, 52, {255, 0, 0}, "red sprite's triangle"},
        {44, 76, {0, 0, 0}, "outside the red triangle"},
        {108, 52, {0, 0, 255}, "mirrored blue triangle"},
        {84, 76, {0, 0, 0}, "outside the mirrored triangle"},
        {64, 120, {0, 0, 0}, "background"},
    };
    for (const auto& s : first)
        EXPECT_RGB_NEAR(s.expected, ReadPixel(s.x, s.y), s.what);

    right->PrepareForDestroy();
    DeleteObjectNow(right);
    GetRenderManager().RenderCameras();
    EXPECT_RGB_NEAR((RGB{255, 0, 0}), ReadPixel(20, 52), "red sprite after the other sprite went");
    EXPECT_RGB_NEAR((RGB{0, 0, 0}), ReadPixel(108, 52), "draw of a destroyed sprite");
}
} // namespace SpriteIntermediateRendererGLContextTests
