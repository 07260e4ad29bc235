/*
 * Pins down the arithmetic that places a style's image and text in a content rectangle and turns a
 * float colour into bytes. The functions under test get all their input as arguments, so no GUI
 * state or device is set up.
 */
#include <gtest/gtest.h>

#include "Runtime/IMGUI/GUIStyle.h"

namespace GUIStyleLayoutTesting
{
// Where a content's image and text go in a content rectangle.
TEST(GUIStyleContentRects, ImageAndTextArePlacedByImagePositionAndAlignment)
{
    struct Case
    {
        const char* what;
        Rectf contentRect;
        Vector2f image, text;
        int imagePosition, alignment;
        Rectf imageRect, textRect;
        bool hasImage, hasText;
    };
    // Alignment counts row by row through a 3 by 3 grid: 0 is upper left, 4 the centre, 8 lower
    // right. In the centred case the block is 10 + 1 + 30 = 41 wide, so x is (100 - 41) / 2 =
    // 29.5, rounded to 30. The block is 15 high and starts at y = 3, and the image is centred in
    // it at 3 + 2.5 = 5.5. Squeezed, the image gets 50 - 30 = 20 and keeps its proportions.
    const Case cases[] = {
        // One pixel between image and text; the vertical centring is not snapped.
        {"left", Rectf(0, 0, 100, 20), Vector2f(10, 10), Vector2f(30, 15), kImageLeft, 0, Rectf(0, 2.5f, 10, 10),
         Rectf(11, 0, 30, 15), true, true},
        {"left, centred", Rectf(0, 0, 100, 21), Vector2f(10, 10), Vector2f(30, 15), kImageLeft, 4,
         Rectf(30, 5.5f, 10, 10), Rectf(41, 3, 30, 15), true, true},
        // The image shrinks to leave the text its width.
        {"left, squeezed", Rectf(0, 0, 50, 40), Vector2f(40, 40), Vector2f(30, 10), kImageLeft, 0, Rectf(0, 0, 20, 20),
         Rectf(21, 5, 30, 10), true, true},
        {"above", Rectf(0, 0, 100, 50), Vector2f(20, 20), Vector2f(40, 10), kImageAbove, 1, Rectf(40, 0, 20, 20),
         Rectf(30, 20, 40, 10), true, true},
        {"image only, too large", Rectf(0, 0, 50, 25), Vector2f(100, 100), Vector2f(0, 0), kImageOnly, 0,
         Rectf(0, 0, 25, 25), Rectf(), true, false},
        {"text only, lower right", Rectf(10, 10, 100, 50), Vector2f(0, 0), Vector2f(40, 10), kTextOnly, 8, Rectf(),
         Rectf(70, 50, 40, 10), false, true},
        {"unknown position", Rectf(0, 0, 100, 50), Vector2f(10, 10), Vector2f(40, 10), 7, 0, Rectf(), Rectf(), false,
         false},
    };
    for (const Case& c : cases)
    {
        const IMGUI::ContentRects r =
            IMGUI::CalcContentRects(c.contentRect, c.image, c.text, Vector2f(0, 0), c.imagePosition, c.alignment);
        EXPECT_EQ(c.hasImage, r.hasImage) << c.what;
        EXPECT_EQ(c.hasText, r.hasText) << c.what;
        if (c.hasImage)
        {
            EXPECT_EQ(c.imageRect, r.image) << c.what;
        }
        if (c.hasText)
        {
            EXPECT_EQ(c.textRect, r.text) << c.what;
        }
    }
}

TEST(GUIStyleContentRects, TheContentOffsetMovesTheRoundedOrigin)
{
    // The sum is rounded, not its parts: rounding 0.4 and 3.3 separately would give 3.
    const IMGUI::ContentRects r = IMGUI::CalcContentRects(Rectf(0.4f, 0, 100, 20), Vector2f(0, 0), Vector2f(30, 20),
                                                          Vector2f(3.3f, -2), kTextOnly, 0);
    EXPECT_EQ(Rectf(4, -2, 30, 20), r.text) << "origin round(0.4 + 3.3) = 4";
}

TEST(GUIStyleColor, ChannelsAreClampedAndRounded)
{
    // Clamping comes before scaling, so -1 gives 0 and 2 gives 255; 0.5 * 255 = 127.5 rounds up to
    // 128.
    const ColorRGBA32 c = GUIColorToRGBA32(ColorRGBAf(-1.0f, 0.5f, 2.0f, 0.2f));
    EXPECT_EQ(ColorRGBA32(0, 128, 255, 51), c);
}
} // namespace GUIStyleLayoutTesting
