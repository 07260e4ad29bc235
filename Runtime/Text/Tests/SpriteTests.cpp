/*
 * Covers the sprite object from its defaults and stored bytes through texture coordinates, bounds
 * and outlines to its destruction. Most tests build a small texture, attach it to a sprite by
 * writing the members directly, call one operation and compare with values worked out by hand.
 * Outline tests paint an opaque block into the alpha channel and follow its contour into
 * Polygon2D. The last test swaps in its own device to record the order of events when a sprite is
 * deleted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Text/Outline/Polygon2D.h"
#include "Runtime/Text/Sprite.h"
#include "Runtime/Text/Tests/TextAssetTestSupport.h"

namespace
{
class SpriteTest : public TextAssetTest
{
protected:
    // An RGBA texture, opaque inside the pixel rectangle, clear elsewhere.
    Texture2D* NewMaskTexture(int width, int height, int x0, int y0, int x1, int y1)
    {
        Texture2D* texture = NewTexture(width, height, kTexFormatRGBA32);
        uint8_t* data = texture->GetRawImageData();
        // Only the alpha byte, the fourth of each pixel, is written. The rectangle is half open:
        // x1 and y1 are the first clear column and row.
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                data[(size_t(y) * width + x) * 4 + 3] = (x >= x0 && x < x1 && y >= y0 && y < y1) ? 255 : 0;
        return texture;
    }

    Sprite* NewSprite(Texture2D* texture, const Rectf& rect)
    {
        Sprite* sprite = NewObject<Sprite>();
        sprite->m_RD.texture = texture;
        sprite->m_Rect = rect;
        return sprite;
    }

    // Each path needs three points to enclose an area, and its x values must fall on whole pixels
    // once scaled back. An empty list passes, which suits rectangles that miss the texture.
    static void ExpectIntegralClosedPaths(const OutlinePathList& paths, float pixelsToUnits)
    {
        for (const std::vector<Vector2f>& path : paths)
        {
            EXPECT_GE(path.size(), 3u);
            for (const Vector2f& p : path)
            {
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
                EXPECT_NEAR(p.x * pixelsToUnits, std::round(p.x * pixelsToUnits), 1e-3f);
            }
        }
    }
};
} // namespace

TEST_F(SpriteTest, DefaultsOfANewSprite)
{
    Sprite* sprite = NewObject<Sprite>();
    // A scale of 1 and an offset of 0 for each axis, in the order x scale, x offset, y scale, y
    // offset.
    EXPECT_EQ(sprite->m_RD.uvTransform, Vector4f(1, 0, 1, 0));
    EXPECT_EQ(sprite->m_PixelsToUnits, 100.0f);
    EXPECT_TRUE(sprite->m_RD.uvRebuildNeeded);
}

TEST_F(SpriteTest, RoundTripIsByteExactWithTheStoredLayout)
{
    Texture2D* texture = NewTexture(8, 8, kTexFormatRGBA32);
    Sprite* sprite = NewSprite(texture, Rectf(1, 2, 3, 4));
    sprite->SetName("hero");
    sprite->m_Offset = Vector2f(0.5f, -0.5f);
    sprite->m_Border = Vector4f(1, 2, 3, 4);
    sprite->m_PixelsToUnits = 32;
    sprite->m_Extrude = 2;
    sprite->m_RD.vertices.resize(3);
    sprite->m_RD.vertices[1].position[0] = 7.0f;
    sprite->m_RD.vertices[1].uv[0] = 0.25f; // run time only
    sprite->m_RD.indices = {0, 1, 2};
    sprite->m_RD.textureRect = Rectf(1, 2, 3, 4);
    sprite->m_RD.settingsRaw = 0x1234;

    std::vector<uint8_t> bytes;
    WriteObjectToVector(*sprite, bytes);
    // name 4+4, rect 16, offset 8, border 16, scale 4, extrude 4, texture 8,
    // vertices 4+3*12, indices 4+3*2+2, texture rect 16, its offset 8, settings 4, uv transform 16.
    EXPECT_EQ(bytes.size(), 8u + 16 + 8 + 16 + 4 + 4 + 8 + 40 + 12 + 16 + 8 + 4 + 16);

    Sprite* copy = NewObject<Sprite>();
    ASSERT_TRUE(ReadObjectFromVector(*copy, bytes));
    std::vector<uint8_t> again;
    WriteObjectToVector(*copy, again);
    // Writing the copy again catches a field that is written but not read back, as long as its
    // value here differs from the default.
    EXPECT_EQ(bytes, again);
    EXPECT_EQ(copy->m_RD.vertices[1].position[0], 7.0f);
    EXPECT_EQ(copy->m_RD.vertices[1].uv[0], 0.0f) << "texture coordinates are not stored";
    EXPECT_EQ(copy->m_RD.texture.Resolve(), texture);

    TypeTree tree;
    GenerateTypeTree(*sprite, tree);
    EXPECT_EQ(FindTypeTreeChildByPath(tree, "m_Rect")->m_Version, 2);
    EXPECT_EQ(FindTypeTreeChildByPath(tree, "m_RD.vertices.Array.data")->m_Type, "SpriteVertex");
    EXPECT_EQ(FindTypeTreeChildByPath(tree, "m_RD.indices.Array.data")->m_Type, "UInt16");
}

TEST_F(SpriteTest, TextureCoordinatesFollowTheSettingsAndTheTexture)
{
    Texture2D* texture = NewTexture(128, 64, kTexFormatRGBA32);
    Sprite* sprite = NewSprite(texture, Rectf(0, 0, 16, 16));
    sprite->m_RD.vertices.resize(1);
    sprite->m_RD.vertices[0].position[0] = 1.0f;
    sprite->m_RD.vertices[0].position[1] = 2.0f;
    // For the vertex at (1, 2) this gives pixel (1 * 32 + 16, 2 * 8 + 0) = (48, 16), which on a
    // 128 x 64 texture is (0.375, 0.25).
    sprite->m_RD.uvTransform = Vector4f(32, 16, 8, 0);

    sprite->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(sprite->m_RD.vertices[0].uv[0], 0.0f) << "bit 7 clear: coordinates stay as read";
    EXPECT_FALSE(sprite->m_RD.uvRebuildNeeded);

    // The first awake cleared the rebuild flag even though it changed no coordinates, so it has to
    // be raised again before the second awake.
    Sprite::InvalidateAllUVs();
    EXPECT_TRUE(sprite->m_RD.uvRebuildNeeded);
    sprite->m_RD.settingsRaw = SpriteRenderData::kUVsFromTransform;
    sprite->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_FLOAT_EQ(sprite->m_RD.vertices[0].uv[0], (1 * 32 + 16) / 128.0f);
    EXPECT_FLOAT_EQ(sprite->m_RD.vertices[0].uv[1], (2 * 8 + 0) / 64.0f);

    // With no texture there is no size to divide by, so the rebuild stays pending and both UV
    // rectangles fall back to the full 0 to 1 range.
    Sprite* orphan = NewSprite(nullptr, Rectf(0, 0, 16, 16));
    orphan->m_RD.settingsRaw = SpriteRenderData::kUVsFromTransform;
    orphan->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_TRUE(orphan->m_RD.uvRebuildNeeded) << "waits for its texture";
    EXPECT_EQ(orphan->GetOuterUV(), Vector4f(0, 0, 1, 1));
    EXPECT_EQ(orphan->GetInnerUV(), Vector4f(0, 0, 1, 1));
}

TEST_F(SpriteTest, BoundsPaddingAndUVRectangles)
{
    Texture2D* texture = NewTexture(256, 128, kTexFormatRGBA32);
    Sprite* sprite = NewSprite(texture, Rectf(0, 0, 100, 50));
    AABB bounds = sprite->GetBounds();
    EXPECT_EQ(bounds.m_Center, Vector3f(0, 0, 0));
    // 100 x 50 pixels at 100 pixels per unit is 1 x 0.5 units, and the extent is half of that. The
    // depth of 0.1 does not come from the rectangle.
    EXPECT_EQ(bounds.m_Extent, Vector3f(0.5f, 0.25f, 0.1f));
    sprite->m_Offset = Vector2f(-50, -25);
    // The offset moves the pivot, so the centre shifts the opposite way: -50 pixels becomes +0.5.
    EXPECT_EQ(sprite->GetBounds().m_Center, Vector3f(0.5f, 0.25f, 0));
    EXPECT_EQ(sprite->GetBounds(1, 0).m_Center, Vector3f(1.5f, 0.25f, 0));

    sprite->m_RD.textureRect = Rectf(20, 10, 80, 40);
    sprite->m_RD.textureRectOffset = Vector2f(5, 6);
    // Order is left, bottom, right, top: what trimming removed on each side. Right is 100 - 5 - 80
    // = 15 and top is 50 - 6 - 40 = 4.
    EXPECT_EQ(sprite->GetPadding(), Vector4f(5, 6, 15, 4));
    EXPECT_EQ(sprite->GetOuterUV(), Vector4f(20 / 256.0f, 10 / 128.0f, 100 / 256.0f, 50 / 128.0f));
    sprite->m_Border = Vector4f(10, 10, 20, 8);
    const Vector4f inner = sprite->GetInnerUV();
    // The border is measured from the untrimmed edge, so the part already trimmed is taken off
    // first: of 10 on the left, 5 are gone, leaving 20 + 5 = 25. On the right, 20 - 15 = 5 pixels
    // remain, giving 100 - 5 = 95.
    EXPECT_FLOAT_EQ(inner.x, (20 + 10 - 5) / 256.0f);
    EXPECT_FLOAT_EQ(inner.y, (10 + 10 - 6) / 128.0f);
    EXPECT_FLOAT_EQ(inner.z, (100 - (20 - 15)) / 256.0f);
    EXPECT_FLOAT_EQ(inner.w, (50 - (8 - 4)) / 128.0f);
    EXPECT_EQ(sprite->GetMinSize(), Vector2f(30, 18));
    EXPECT_EQ(GetSpriteBatchChannels(0xFF), 0x2Fu);
    // Asking for no channels still gives 0xD, which is 13, the mask the sprite batches use.
    EXPECT_EQ(GetSpriteBatchChannels(0), 0xDu);
}

TEST_F(SpriteTest, OutlineOfAnOpaqueSquareAroundItsPivot)
{
    // Opaque from 10 to 90 of a 100-pixel sprite.
    Texture2D* texture = NewMaskTexture(100, 100, 10, 10, 90, 90);
    Sprite* sprite = NewSprite(texture, Rectf(0, 0, 100, 100));
    OutlinePathList paths;
    sprite->GenerateOutline(200, true, paths, 0, 1.0f);
    ASSERT_EQ(paths.size(), 1u);
    // Start values lie beyond any coordinate expected here, so the first point replaces them.
    float minX = 10, maxX = -10, minY = 10, maxY = -10;
    for (const Vector2f& p : paths[0])
    {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Corners (10, 10) and (90, 90) map to -0.4 and 0.4, moved out by one
    // pixel of dilation and one of outward offset.
    EXPECT_NEAR(minX, -0.42f, 1e-5f);
    EXPECT_NEAR(maxX, 0.42f, 1e-5f);
    EXPECT_NEAR(minY, -0.42f, 1e-5f);
    EXPECT_NEAR(maxY, 0.42f, 1e-5f);

    Polygon2D polygon;
    // The square reaches only about 0.4 to the left of the pivot, so with an offset of 2 its
    // points stay well above 1.
    polygon.GenerateFromSprite(*sprite, Vector2f(2, 0), 200, true, 0.25f);
    ASSERT_EQ(polygon.GetPathCount(), 1);
    for (const Vector2f& p : polygon.GetPath(0))
        EXPECT_GT(p.x, 1.0f) << "shifted by the offset";
}

TEST_F(SpriteTest, RectangleOutsideTheTextureIsClampedNeverReadBeyond)
{
    Texture2D* texture = NewMaskTexture(64, 32, 0, 0, 64, 32);
    // The huge, infinite and NaN values matter because converting a float outside the range of int
    // is undefined in C++; they must be limited before they become pixel indices.
    const Rectf cases[] = {
        Rectf(40, 10, 50, 40),    // past the right and top edges
        Rectf(-10, -5, 20, 20),   // below 0
        Rectf(64, 0, 10, 10),     // starts at the right edge: empty
        Rectf(100, 100, 10, 10),  // wholly outside
        Rectf(-1e9f, 0, 2e9f, 5), // huge
        Rectf(-1e30f, -1e30f, 3e30f, 3e30f),
        Rectf(std::nanf(""), 0, 10, 10),
        Rectf(0, 0, std::numeric_limits<float>::infinity(), 10),
    };
    for (const Rectf& rect : cases)
    {
        Sprite* sprite = NewSprite(texture, rect);
        // Filled beforehand with a path of one point, which would fail the three-point check if
        // the call left it in place.
        OutlinePathList paths = {{Vector2f(9, 9)}};
        sprite->GenerateOutline(200, true, paths, -1, 1.0f);
        ExpectIntegralClosedPaths(paths, 100.0f);
    }
}

TEST_F(SpriteTest, UnreadableTextureLeavesTheOutlinesAndLogs)
{
    Texture2D* texture = NewTexture(16, 16, kTexFormatRGBA32);
    texture->Apply(false, true); // no longer readable: the CPU data is dropped
    Sprite* sprite = NewSprite(texture, Rectf(0, 0, 16, 16));
    // A valid path set beforehand, to show that a failed read leaves the caller's list alone
    // instead of clearing it.
    OutlinePathList paths = {{Vector2f(1, 1), Vector2f(2, 2), Vector2f(3, 1)}};
    // Must exist before the call, since it has to be listening when the message is logged.
    PreLogCapture log;
    sprite->GenerateOutline(200, true, paths, 0, 1.0f);
    EXPECT_TRUE(log.Contains("Sprite outline generation failed - could not read texture pixel data. Did you forget to "
                             "make the texture readable?"));
    EXPECT_EQ(paths.size(), 1u);
    Polygon2D polygon;
    polygon.GenerateFromSprite(*sprite, Vector2f(0, 0), 200, true, 0.25f);
    EXPECT_EQ(polygon.GetPathCount(), 0) << "the collider then falls back to its own shape";
}

namespace
{
// One list shared by the device and the receiver below, so the order between their events can be
// compared. It lives for the whole process, so a test clears it before use.
std::vector<std::string>& SpriteEndEvents()
{
    static std::vector<std::string> events;
    return events;
}

class FenceRecordingDevice : public RecordingGfxDevice
{
public:
    void WaitOnCPUFence(uint32_t fence) override { SpriteEndEvents().push_back("wait " + std::to_string(fence)); }
};

class DeletionRecorder : public MeshNoticeReceiver
{
public:
    void OnMeshNotice(int notice) override
    {
        if (notice == kMeshNoticeDeleted)
            SpriteEndEvents().push_back("deleted");
    }
};
} // namespace

// A sprite drawn by a queued draw goes only once the device is done with its
// arrays; the renderers that draw it hear of it after that.
TEST_F(SpriteTest, DestroyedSpriteWaitsForItsDrawBeforeItsUsersHear)
{
    FenceRecordingDevice device;
    // Installed before the sprite is made, so the wait during deletion reaches this device and not
    // the fixture's.
    SetGfxDevice(&device);
    SpriteEndEvents().clear();
    DeletionRecorder receiver;
    Sprite* sprite = NewSprite(NewMaskTexture(8, 8, 0, 0, 8, 8), Rectf(0, 0, 8, 8));
    sprite->AddNoticeReceiver(&receiver);
    // The number is arbitrary; it comes back in "wait 7", which ties the wait to this sprite's
    // draw.
    sprite->SetRenderFence(7);
    sprite->PrepareForDestroy();
    // The fixture still holds this sprite's instance ID, but its clean-up looks objects up first
    // and passes over those already gone.
    DeleteObjectNow(sprite);
    EXPECT_EQ((std::vector<std::string>{"wait 7", "deleted"}), SpriteEndEvents());
    // The local device is about to go out of scope, and the fixture still has to destroy the
    // texture. The check above is an EXPECT so that this line runs even when it fails.
    SetGfxDevice(m_Device.get());
}
