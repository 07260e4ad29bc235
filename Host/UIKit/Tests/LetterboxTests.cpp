#include <gtest/gtest.h>

#include "Host/UIKit/Letterbox.h"

TEST(Letterbox, TheContentsShapeIsKeptCentredWithBarsOnTheSidesItLeaves)
{
    struct Case
    {
        int window[2];
        LetterboxRect expected;
    };
    // Content of 960 x 640 (3:2).
    const Case cases[] = {
        {{960, 640}, {0, 0, 960, 640}},     // its own shape: no bars
        {{1920, 1280}, {0, 0, 1920, 1280}}, // larger, same shape
        {{1280, 640}, {160, 0, 960, 640}},  // wider: bars left and right
        {{960, 960}, {0, 160, 960, 640}},   // taller: bars above and below
        {{1024, 768}, {0, 42, 1024, 683}},  // 4:3, rounded to whole pixels
        {{641, 427}, {0, 0, 641, 427}},     // within a pixel of the shape
    };
    for (const Case& c : cases)
    {
        const LetterboxRect r = FitLetterbox(960, 640, c.window[0], c.window[1]);
        EXPECT_EQ(r.x, c.expected.x) << c.window[0] << "x" << c.window[1];
        EXPECT_EQ(r.y, c.expected.y) << c.window[0] << "x" << c.window[1];
        EXPECT_EQ(r.width, c.expected.width) << c.window[0] << "x" << c.window[1];
        EXPECT_EQ(r.height, c.expected.height) << c.window[0] << "x" << c.window[1];
    }
    const LetterboxRect none = FitLetterbox(0, 640, 800, 600);
    EXPECT_EQ(none.width, 800);
    EXPECT_EQ(none.height, 600);
}
