/*
 * Tests the queued draws of sprites: where CreateSpriteIntermediateRenderer puts them, which
 * bounds and layer they get, and what becomes of them when their sprite is destroyed. A draw goes
 * to the list of the camera it is given, or to the scene's list when the camera is null, and
 * culling a camera gathers both. Sprite and draw can go in either order, so the second test
 * destroys one sprite before its draw and the other after it.
 */
#include "Runtime/Camera/Tests/CameraTestSupport.h"

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Filters/SceneCullingState.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Text/Sprite.h"
#include "Runtime/Text/SpriteIntermediateRenderer.h"

namespace
{
using CameraTests::CameraTest;

class SpriteIntermediateRendererTest : public CameraTest
{
protected:
    // A 100x50-pixel sprite at 100 pixels per unit: a 1x0.5 quad round its pivot.
    Sprite& NewSprite()
    {
        Sprite* sprite =
            static_cast<Sprite*>(Object::CreateObjectOfClass(ClassID(Sprite), 0, kMemBaseObject, kCreateObjectDefault));
        sprite->m_Rect = Rectf(0, 0, 100, 50);
        SpriteRenderData& rd = sprite->GetRenderData();
        rd.vertices = {{{-0.5f, -0.25f, 0}, {0, 0}},
                       {{0.5f, -0.25f, 0}, {1, 0}},
                       {{0.5f, 0.25f, 0}, {1, 1}},
                       {{-0.5f, 0.25f, 0}, {0, 1}}};
        // Two triangles that share the diagonal from corner 0 to corner 2.
        rd.indices = {0, 1, 2, 0, 2, 3};
        Track(*sprite);
        return *sprite;
    }

    // PrepareForDestroy has to come before the deletion. The reference is dangling afterwards, so
    // callers may compare against the address at most.
    static void Destroy(Sprite& sprite)
    {
        sprite.PrepareForDestroy();
        DeleteObjectNow(&sprite);
    }

    // Scales uniformly about the origin and then places the result; the position itself is not
    // scaled. At((1, 2, 0), 2) takes the point (0.5, 0.25, 0) to (2, 2.5, 0).
    static Matrix4x4f At(const Vector3f& position, float scale)
    {
        Matrix4x4f m;
        m.SetScale(Vector3f(scale, scale, scale));
        m.SetPosition(position);
        return m;
    }

    // The cast is unchecked, so the current device must be a RecordingGfxDevice. The total covers
    // earlier calls too, which is why the tests compare it before and after a draw.
    size_t DeviceCalls() { return static_cast<RecordingGfxDevice&>(GetGfxDevice()).GetCalls().size(); }
};

TEST_F(SpriteIntermediateRendererTest, TakesItsBoundsFromTheSpriteAndJoinsTheRightList)
{
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 5.0f);
    Sprite& sprite = NewSprite();
    struct
    {
        Camera* camera;
        // Layer 3 is kept, while 32, one past the last of the 32 layers, falls back to 0.
        int layer, expectedLayer;
    } const cases[] = {{nullptr, 3, 3}, {&camera, 32, 0}};
    for (const auto& c : cases)
    {
        // The same choice the create function is expected to make from its camera argument.
        IntermediateRenderers& list = c.camera != nullptr ? c.camera->GetIntermediateRenderers()
                                                          : GetSceneCullingState().GetIntermediateRenderers();
        SpriteIntermediateRenderer* renderer = CreateSpriteIntermediateRenderer(
            At(Vector3f(1, 2, 0), 2.0f), &sprite, ColorRGBAf(1, 0.5f, 0, 1), 0, c.layer, false, true, c.camera);
        ASSERT_NE(nullptr, renderer);
        // Each case fills a different list, so both see exactly one node; a draw put into the
        // wrong list would show up here.
        ASSERT_EQ(1u, list.GetCount());
        EXPECT_EQ(renderer, list.GetNodes()[0].renderer);
        EXPECT_EQ(c.expectedLayer, list.GetNodes()[0].layer);
        EXPECT_EQ(c.expectedLayer, renderer->GetLayer());
        EXPECT_EQ(kRendererIntermediate, renderer->GetRendererType());
        EXPECT_EQ(&sprite, renderer->GetSprite());
        EXPECT_EQ(ColorRGBAf(1, 0.5f, 0, 1), renderer->GetColor());
        EXPECT_FALSE(renderer->GetCastShadows());
        EXPECT_TRUE(renderer->IsVisibleInScene());
        // The sprite's 1x0.5 (0.2 deep) box, doubled and moved.
        EXPECT_EQ(Vector3f(1, 2, 0), list.GetBounds()[0].m_Center);
        // Extents are half sizes: 1 x 0.5 x 0.2 has halves 0.5, 0.25 and 0.1, which the scale of 2
        // turns into 1, 0.5 and 0.2.
        EXPECT_FLOAT_EQ(1.0f, list.GetBounds()[0].m_Extent.x);
        EXPECT_FLOAT_EQ(0.5f, list.GetBounds()[0].m_Extent.y);
        EXPECT_FLOAT_EQ(0.2f, list.GetBounds()[0].m_Extent.z);
    }
    // Both draws came out of a single chunk of the sprite pool, and the mesh pool was not touched.
    EXPECT_EQ(1u, GetIntermediateRendererPool(kSpriteIntermediateRendererPool)->GetChunkCount());
    EXPECT_EQ(0u, GetIntermediateRendererPool(kMeshIntermediateRendererPool)->GetChunkCount());

    // The camera sees the scene's draw and its own.
    CullResults results;
    // Done before the draw without a sprite is created below, which would otherwise join the
    // scene's list.
    camera.Cull(results);
    EXPECT_EQ(2u, results.visibleNodes.size());

    // Without a sprite the bounds are empty at the matrix.
    SpriteIntermediateRenderer* empty = CreateSpriteIntermediateRenderer(
        At(Vector3f(3, 4, 5), 1.0f), nullptr, ColorRGBAf(1, 1, 1, 1), 0, 0, true, true, nullptr);
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(Vector3f(3, 4, 5), empty->GetWorldAABB().m_Center);
    EXPECT_EQ(Vector3f(0, 0, 0), empty->GetWorldAABB().m_Extent);
}

// A sprite that goes first leaves its draws without sprite: they stay in
// their list and draw nothing. A draw that goes first is no longer told.
TEST_F(SpriteIntermediateRendererTest, ADrawOutlivesItsSpriteButDrawsNothing)
{
    // Both draws use the same matrix, colour and flags, so the sprite is the only difference
    // between them.
    Sprite& gone = NewSprite();
    Sprite& kept = NewSprite();
    SpriteIntermediateRenderer* orphan = CreateSpriteIntermediateRenderer(
        At(Vector3f(0, 0, 0), 1.0f), &gone, ColorRGBAf(1, 1, 1, 1), 0, 0, true, true, nullptr);
    SpriteIntermediateRenderer* drawn = CreateSpriteIntermediateRenderer(
        At(Vector3f(0, 0, 0), 1.0f), &kept, ColorRGBAf(1, 1, 1, 1), 0, 0, true, true, nullptr);
    ASSERT_NE(nullptr, orphan);
    ASSERT_NE(nullptr, drawn);

    Destroy(gone);
    // The draw has been told of the destruction and dropped its pointer; the other draw keeps its
    // own.
    EXPECT_EQ(nullptr, orphan->GetSprite());
    EXPECT_EQ(&kept, drawn->GetSprite());
    // Losing the sprite does not take the draw out of the list, so the count stays at 2.
    EXPECT_EQ(2u, GetSceneCullingState().GetIntermediateRenderers().GetCount());

    // Taken once for both checks: the first one requires that no call was added, so the number
    // still holds for the second.
    size_t before = DeviceCalls();
    orphan->Render(0, BatchPass{});
    EXPECT_EQ(before, DeviceCalls()) << "a draw without sprite reached the device";
    drawn->Render(0, BatchPass{});
    EXPECT_LT(before, DeviceCalls()) << "a draw with its sprite drew nothing";

    // The frame ends before the other sprite goes: destroying it must not
    // reach the freed renderer (the sanitizer build catches that).
    GetSceneCullingState().ClearIntermediateRenderers();
    Destroy(kept);
    EXPECT_EQ(0u, GetSceneCullingState().GetIntermediateRenderers().GetCount());
}
} // namespace
