/*
 * Tests the way from texture pixels to sprite outlines in world units, and the Polygon2D that
 * takes such outlines over. Fully opaque textures make the expected result a plain square, so
 * rounding, clamping and pivot placement can be checked as exact numbers. The output list often
 * holds paths before a call, which tells a list that was emptied from one that was left alone.
 * ConsoleCapture's log object must exist before the call whose message it is to catch.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Text/Outline/Polygon2D.h"
#include "Runtime/Text/Outline/SpriteOutline.h"

namespace
{
std::vector<uint8_t> Opaque(int w, int h)
{
    std::vector<uint8_t> pixels(size_t(w) * h * 4, 255);
    return pixels;
}

// Accepts the corners in any order and from any starting point. The size assertion leaves only
// this helper on failure; the calling test goes on.
void ExpectSquare(const std::vector<Vector2f>& path, float lo, float hi)
{
    ASSERT_EQ(4u, path.size());
    for (const Vector2f& p : path)
    {
        EXPECT_TRUE(p.x == lo || p.x == hi) << p.x;
        EXPECT_TRUE(p.y == lo || p.y == hi) << p.y;
    }
}
} // namespace

TEST(SpriteOutline, RectToPixelBoundsTable)
{
    struct Case
    {
        Rectf rect;
        // The order here is x0, x1, y0, y1, unlike the x0, y0, x1, y1 of PixelBounds, so the table
        // rows must be read accordingly.
        int x0, x1, y0, y1;
        bool outside;
    };
    // In the first row the far edge is 10.5 + 20 = 30.5, which rounds up to 31, while the near
    // edge rounds down to 10.
    const Case cases[] = {
        {{10.5f, 0, 20, 8}, 10, 31, 0, 8, false}, // covers columns 10 to 30
        {{100, 0, 40, 8}, 100, 128, 0, 8, true},  // far edge cut at the texture
        {{-3, -2, 10, 10}, -3, 7, -2, 8, true},   // starts below 0
        {{0, 0, 128, 64}, 0, 128, 0, 64, false},
    };
    for (const Case& c : cases)
    {
        const PixelBounds b = RectToPixelBounds(c.rect, 128, 64);
        EXPECT_EQ(c.x0, b.x0);
        EXPECT_EQ(c.x1, b.x1);
        EXPECT_EQ(c.y0, b.y0);
        EXPECT_EQ(c.y1, b.y1);
        EXPECT_EQ(c.outside, b.outside);
    }
}

TEST(SpriteOutline, OpaqueSpriteMapsToWorldUnitsAroundItsPivot)
{
    const std::vector<uint8_t> pixels = Opaque(100, 100);
    OutlinePathList outlines;
    // The pivot is at pixel 50 and a unit is 100 pixels, so the edges at 0 and 100 become -0.5 and
    // 0.5.
    GenerateSpriteOutline(pixels.data(), 100, 100, Rectf(0, 0, 100, 100), Vector2f(0, 0), 200, true, 0, outlines,
                          100.0f, 0.25f);
    ASSERT_EQ(1u, outlines.size());
    // The outward offset is clipped back to the block, so the corners sit on its edge.
    ExpectSquare(outlines[0], -0.5f, 0.5f);

    Polygon2D polygon;
    // The second argument is added to each point, so the polygon spans 1.5 to 2.5 in x and is
    // unchanged in y.
    polygon.SetFromOutlines(outlines, Vector2f(2, 0));
    ASSERT_EQ(1, polygon.GetPathCount());
    for (size_t i = 0; i < outlines[0].size(); i++)
    {
        EXPECT_EQ(outlines[0][i].x + 2.0f, polygon.GetPath(0)[i].x);
        EXPECT_EQ(outlines[0][i].y, polygon.GetPath(0)[i].y);
    }
}

TEST(SpriteOutline, RectangleOutsideTheTextureIsClampedNotReadOutside)
{
    // A 20x20 texture and a rect reaching 10 pixels past its left and bottom
    // edges: only the texture's pixels are read (the sanitizers check it) and the
    // outline keeps the placement the whole rectangle gives.
    const std::vector<uint8_t> pixels = Opaque(20, 20);
    OutlinePathList outlines;
    GenerateSpriteOutline(pixels.data(), 20, 20, Rectf(-10, -10, 30, 30), Vector2f(0, 0), 200, true, 0, outlines, 1.0f,
                          1.0f);
    ASSERT_EQ(1u, outlines.size());
    // The rect's centre is texture pixel 5; the texture spans 0..20.
    ExpectSquare(outlines[0], -5.0f, 15.0f);

    // Here x0 is 30 and x1 is cut to 20, which leaves no columns. The list still holds the path of
    // the first call, so this also shows that it is emptied.
    GenerateSpriteOutline(pixels.data(), 20, 20, Rectf(30, 0, 10, 10), Vector2f(0, 0), 200, true, 0, outlines, 1.0f,
                          1.0f);
    EXPECT_TRUE(outlines.empty()) << "a rect beyond the texture must give no paths";
}

TEST(SpriteOutline, TransparentSpriteEmptiesTheListAndUnreadablePixelsKeepIt)
{
    // Three empty paths stand in the list beforehand, so an empty list afterwards proves that the
    // call cleared it.
    OutlinePathList outlines(3);
    const std::vector<uint8_t> clear(16 * 16 * 4, 0);
    GenerateSpriteOutline(clear.data(), 16, 16, Rectf(0, 0, 16, 16), Vector2f(0, 0), 200, true, 0, outlines, 1.0f,
                          0.25f);
    EXPECT_TRUE(outlines.empty());

    outlines.resize(2);
    PreLogCapture log;
    GenerateSpriteOutline(nullptr, 16, 16, Rectf(0, 0, 16, 16), Vector2f(0, 0), 200, true, 0, outlines, 1.0f, 0.25f);
    EXPECT_EQ(2u, outlines.size());
    EXPECT_TRUE(log.Contains("Sprite outline generation failed - could not read texture pixel data. Did you forget to "
                             "make the texture readable?"));
}

TEST(Polygon2D, DefaultSquareAndPathIndexRules)
{
    Polygon2D polygon;
    ASSERT_EQ(1, polygon.GetPathCount());
    EXPECT_EQ(4u, polygon.GetPath(0).size());

    // With no paths left, index 0 equals the path count, and SetPath adds a path instead of
    // failing.
    polygon.SetPathCount(0);
    polygon.SetPath(0, {Vector2f(1, 2)});
    ASSERT_EQ(1, polygon.GetPathCount()) << "index 0 on an empty list adds the path";
    EXPECT_EQ(2.0f, polygon.GetPath(0)[0].y);

    PreLogCapture log;
    // With one path, index 1 is out of bounds. Both bad calls must log once and leave the path
    // count at 1.
    polygon.SetPath(1, {Vector2f(3, 3)});
    polygon.SetPath(-1, {Vector2f(3, 3)});
    EXPECT_EQ(2u, log.Count());
    EXPECT_TRUE(log.Contains("Failed setting path. Index is out of bounds."));
    EXPECT_EQ(1, polygon.GetPathCount());
}
