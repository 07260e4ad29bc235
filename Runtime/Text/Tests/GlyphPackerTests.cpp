/*
 * Drives GlyphPacker through its public calls and checks where the cells land. StartOver sets the
 * square side from a font size, Place hands out cell origins until no square has room, and Grow
 * enlarges the texture. Some tests pin exact positions for cells small enough to trace by hand;
 * the random test checks only the rules that must hold for whatever sizes it draws.
 */
#include <gtest/gtest.h>

#include <random>

#include "Runtime/Text/GlyphPacker.h"

TEST(GlyphPacker, SquaresFillTheTextureRowByRow)
{
    GlyphPacker packer;
    packer.StartOver(16); // 8 x 16 = 128
    ASSERT_EQ(128, packer.GetSquareSide());
    ASSERT_EQ(4, packer.GetSquareCount());
    const int expected[4][2] = {{0, 0}, {128, 0}, {0, 128}, {128, 128}};
    for (const auto& origin : expected)
    {
        // Starting at -1 means an origin of 0 can only come from Place having written it.
        int x = -1, y = -1;
        ASSERT_TRUE(packer.Place(128, 128, x, y));
        EXPECT_EQ(origin[0], x);
        EXPECT_EQ(origin[1], y);
    }
    int x, y;
    EXPECT_FALSE(packer.Place(1, 1, x, y)) << "every square is full";
}

TEST(GlyphPacker, FirstCellAtTheOriginLeavesTwoCorners)
{
    GlyphPacker packer;
    packer.StartOver(16);
    int x = -1, y = -1;
    ASSERT_TRUE(packer.Place(8, 10, x, y)); // a 7 x 9 glyph with spacing 1
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
    std::vector<std::pair<int, int>> corners;
    // The comparison below is between vectors, so the order of the corners counts too: first the
    // one to the right of the cell, then the one past its height.
    for (const GlyphPacker::Corner& c : packer.GetCorners())
        corners.push_back({c.x, c.y});
    const std::vector<std::pair<int, int>> expected = {{8, 0}, {0, 10}};
    EXPECT_EQ(expected, corners);
}

// Random cells: placed cells never overlap, stay inside their square and
// inside the texture, until the packer reports the texture full.
TEST(GlyphPacker, RandomCellsNeverOverlapAndStayInside)
{
    std::mt19937 random(77u);
    for (int round = 0; round < 20; round++)
    {
        GlyphPacker packer;
        // Font sizes run from 4 to 15. The smallest gives a side of 32, so even the largest cell,
        // 20 x 20, fits an empty square.
        packer.StartOver(4 + int(random() % 12));
        struct Placed
        {
            int x, y, w, h;
        };
        std::vector<Placed> placed;
        for (int i = 0; i < 2000; i++)
        {
            const int w = 1 + int(random() % 20), h = 1 + int(random() % 20);
            int x, y;
            if (!packer.Place(w, h, x, y))
                break;
            const int side = packer.GetSquareSide();
            ASSERT_GE(x, 0);
            ASSERT_GE(y, 0);
            ASSERT_LE(x + w, int(packer.GetWidth()));
            ASSERT_LE(y + h, int(packer.GetHeight()));
            // The last covered column is x + w - 1. With side 32, a cell at x 20 may be 12 wide
            // (31 / 32 is 0), while 13 would reach column 32 in the next square.
            ASSERT_EQ(x / side, (x + w - 1) / side) << "cell crosses a square";
            ASSERT_EQ(y / side, (y + h - 1) / side) << "cell crosses a square";
            // The strict comparisons let cells touch: one at x 8 beside one covering 0 to 7 does
            // not overlap.
            for (const Placed& p : placed)
                ASSERT_FALSE(x < p.x + p.w && p.x < x + w && y < p.y + p.h && p.y < y + h) << "overlapping cells";
            placed.push_back({x, y, w, h});
        }
        // Without this, a packer that refused the first cell would pass with nothing checked.
        EXPECT_GT(placed.size(), 10u);
    }
}

TEST(GlyphPacker, GrowthDoublesTheShorterSideAndTheSquareFollowsTheSize)
{
    GlyphPacker packer;
    packer.StartOver(4); // 32
    const std::pair<unsigned, unsigned> sizes[] = {{256, 512}, {512, 512}, {512, 1024}, {1024, 1024}};
    for (const auto& size : sizes)
    {
        packer.Grow(4);
        EXPECT_EQ(size.first, packer.GetWidth());
        EXPECT_EQ(size.second, packer.GetHeight());
    }
    EXPECT_EQ(32, packer.GetSquareSide()) << "4 x 4 needs 16: the side never shrinks";
    packer.Grow(100); // 400 -> 512
    EXPECT_EQ(512, packer.GetSquareSide());
    packer.Grow(1000); // 4000 -> 4096, limited to the width
    EXPECT_EQ(int(packer.GetWidth()), packer.GetSquareSide());

    GlyphPacker fresh;
    fresh.StartOver(0);
    EXPECT_EQ(1, fresh.GetSquareSide()) << "font size 0 leaves the side";
}
