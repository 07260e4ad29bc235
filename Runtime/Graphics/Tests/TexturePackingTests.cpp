/*
 * Calls PlaceTexturesInAtlas with chosen sizes and checks the layout it fills in, then tests the
 * node insertion on its own. In a layout, workWidth and workHeight are the sizes after any
 * shrinking, leaves are positions in texels, and rects are the same places as fractions of the
 * atlas. All of these are indexed by input texture, while order lists the indices in the sequence
 * of placement. ExpectValidLayout holds the geometric rules that several tests share.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/TexturePacking.h"

namespace
{
// The comparisons are strict, so rectangles that only touch do not overlap: a 64-wide one at 0 and
// another at 64 give 64 < 64, false. Tightly packed textures need this.
bool Overlap(const Rectf& a, const Rectf& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Every texture lies inside the atlas and no two overlap (padding included).
void ExpectValidLayout(const TextureAtlasLayout& layout, int padding)
{
    const size_t n = layout.leaves.size();
    for (size_t i = 0; i < n; ++i)
    {
        // Padding is added only on the far sides. The atlas checks below leave it out, so the
        // padding of a texture at the border may reach past the edge.
        const Rectf placed(layout.leaves[i].x, layout.leaves[i].y, float(layout.workWidth[i] + padding),
                           float(layout.workHeight[i] + padding));
        EXPECT_GE(placed.x, 0.0f);
        EXPECT_GE(placed.y, 0.0f);
        EXPECT_LE(layout.leaves[i].x + layout.workWidth[i], float(layout.width)) << "texture " << i;
        EXPECT_LE(layout.leaves[i].y + layout.workHeight[i], float(layout.height)) << "texture " << i;
        // Overlap gives the same answer both ways round, so each pair is tested once.
        for (size_t j = i + 1; j < n; ++j)
        {
            const Rectf other(layout.leaves[j].x, layout.leaves[j].y, float(layout.workWidth[j] + padding),
                              float(layout.workHeight[j] + padding));
            // An empty texture is skipped because Overlap can report it: a zero-width rectangle at
            // 5 inside one spanning 0 to 10 passes both x comparisons.
            if (layout.workWidth[i] > 0 && layout.workHeight[i] > 0 && layout.workWidth[j] > 0 &&
                layout.workHeight[j] > 0)
            {
                EXPECT_FALSE(Overlap(placed, other)) << "textures " << i << " and " << j << " overlap";
            }
        }
    }
}

// Four times 64 x 64 is exactly 128 x 128 texels, so the textures must tile the atlas without a
// gap, and the atlas must stay far below its limit of 2048.
TEST(TexturePacking, FourQuartersOfA128Atlas)
{
    const int sizes[4] = {64, 64, 64, 64};
    TextureAtlasLayout layout;
    ASSERT_TRUE(PlaceTexturesInAtlas(2048, sizes, sizes, 4, 0, false, layout));
    EXPECT_EQ(layout.width, 128);
    EXPECT_EQ(layout.height, 128);
    bool seen[2][2] = {};
    for (const Rectf& r : layout.rects)
    {
        EXPECT_EQ(r.width, 0.5f);
        EXPECT_EQ(r.height, 0.5f);
        // Must stop the test on failure: the next line turns these values into array indices, and
        // only 0 and 0.5 give 0 and 1.
        ASSERT_TRUE((r.x == 0.0f || r.x == 0.5f) && (r.y == 0.0f || r.y == 0.5f));
        seen[int(r.x * 2)][int(r.y * 2)] = true;
    }
    EXPECT_TRUE(seen[0][0] && seen[0][1] && seen[1][0] && seen[1][1]) << "two textures share a quarter";
}

TEST(TexturePacking, SixteenTexturesThatDoNotFitShrinkToThreeQuarters)
{
    // Sixteen 256 squares need 1024 x 1024 texels, four times what a 512 atlas has, so at least
    // one shrink round is unavoidable.
    std::vector<int> sizes(16, 256);
    TextureAtlasLayout layout;
    ASSERT_TRUE(PlaceTexturesInAtlas(512, sizes.data(), sizes.data(), 16, 0, false, layout));
    EXPECT_EQ(layout.width, 512);
    EXPECT_EQ(layout.height, 512);
    EXPECT_GE(layout.shrinkRounds, 1);
    // After one round each is 192; 192 * 2 < 512 fits only 4 per row: more rounds follow.
    EXPECT_LE(layout.workWidth[0], 192);
    EXPECT_EQ(layout.workWidth[0], layout.workHeight[0]);
    ExpectValidLayout(layout, 0);
}

TEST(TexturePacking, OversizedSidesAreHalvedToFit)
{
    // Sides are halved, not clamped: 300 with a limit of 256 becomes 150. A side of 4 is kept even
    // with a limit of 1, and the call still succeeds.
    struct Case
    {
        int side, maxSize, expected;
    } cases[] = {{2048, 512, 512}, {1024, 256, 256}, {12, 8, 6}, {300, 256, 150}, {256, 256, 256}, {4, 1, 4}};
    for (const Case& c : cases)
    {
        TextureAtlasLayout layout;
        ASSERT_TRUE(PlaceTexturesInAtlas(c.maxSize, &c.side, &c.side, 1, 0, true, layout)) << c.side;
        EXPECT_EQ(layout.workWidth[0], c.expected) << c.side << " with maxSize " << c.maxSize;
        EXPECT_EQ(layout.blockCopy, c.side == c.expected) << "a reduced side turns block copies off";
    }
    // A single 2048 texture with maxSize 512 fills a 512 atlas.
    const int side = 2048;
    TextureAtlasLayout layout;
    ASSERT_TRUE(PlaceTexturesInAtlas(512, &side, &side, 1, 0, false, layout));
    EXPECT_EQ(layout.width, 512);
    EXPECT_EQ(layout.height, 512);
    EXPECT_EQ(layout.rects[0].width, 1.0f);
}

TEST(TexturePacking, PaddingAndMixedSizesNeverOverlap)
{
    // Strips, a single texel and nearly equal squares. Their total area is small against the 1024
    // limit, so nothing shrinks, which the width check below relies on.
    const int widths[] = {100, 30, 30, 64, 7, 200, 1, 45, 45, 45};
    const int heights[] = {20, 90, 30, 64, 7, 10, 1, 45, 46, 47};
    for (int padding : {0, 2, 5})
        for (bool blocks : {false, true})
        {
            TextureAtlasLayout layout;
            ASSERT_TRUE(PlaceTexturesInAtlas(1024, widths, heights, 10, padding, blocks, layout));
            ExpectValidLayout(layout, padding);
            // Scaling the fraction back by the atlas width must give the texture alone: 100 with
            // padding 5 stays 100, not 105.
            for (int i = 0; i < 10; ++i)
                EXPECT_FLOAT_EQ(layout.rects[i].width * layout.width, float(widths[i])) << "padding in the rectangle";
            // The argument asks for block copies and layout.blockCopy tells whether they remain
            // possible, so alignment is checked only when both are set.
            if (blocks && layout.blockCopy)
            {
                for (const Rectf& leaf : layout.leaves)
                    EXPECT_EQ(int(leaf.x) % 4, 0) << "block-aligned leaves start on block edges";
            }
        }
}

TEST(TexturePacking, LargestTexturesArePlacedFirst)
{
    const int widths[] = {8, 64, 32};
    const int heights[] = {8, 64, 32};
    TextureAtlasLayout layout;
    ASSERT_TRUE(PlaceTexturesInAtlas(256, widths, heights, 3, 0, false, layout));
    // Indices in order of size: 64, 32, 8. The leaves keep the input order, so the 64 texture
    // placed first is leaves[1].
    EXPECT_EQ(layout.order, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(layout.leaves[1].x, 0.0f);
    EXPECT_EQ(layout.leaves[1].y, 0.0f);
}

TEST(TexturePacking, DegenerateInputsEnd)
{
    // Zero total area: a 1x1 start that fits everything.
    const int zero[2] = {0, 0};
    TextureAtlasLayout layout;
    EXPECT_TRUE(PlaceTexturesInAtlas(64, zero, zero, 2, 0, false, layout));
    EXPECT_TRUE(PlaceTexturesInAtlas(64, zero, zero, 0, 0, false, layout));
    // A limit that is not a power of two still stops the growth.
    const int sizes[3] = {200, 200, 200};
    // Three 200 squares cover 120000 texels and 300 x 300 has 90000, so the textures must shrink
    // once the atlas can't grow.
    EXPECT_TRUE(PlaceTexturesInAtlas(300, sizes, sizes, 3, 0, false, layout));
    EXPECT_LE(layout.width, 300);
    EXPECT_LE(layout.height, 300);
    ExpectValidLayout(layout, 0);
    // Padding that can never fit: the shrink rounds give up.
    const int one = 16;
    EXPECT_FALSE(PlaceTexturesInAtlas(8, &one, &one, 1, 100, false, layout));
    EXPECT_FALSE(PlaceTexturesInAtlas(64, &one, &one, 1, -1, false, layout)) << "negative padding";
}

TEST(TexturePacking, NodeInsertSplitsAlongTheLongerLeftover)
{
    // The first leaf takes the full height and leaves 48 columns to its right, so the second
    // starts at x = 16. After that no free part is 64 wide, and the third insert returns null.
    TexturePackNode root;
    root.width = 64;
    root.height = 32;
    TexturePackNode* a = TexturePackNode::Insert(&root, false, 16, 32, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, 0.0f);
    EXPECT_EQ(a->width, 16.0f);
    TexturePackNode* b = TexturePackNode::Insert(&root, false, 16, 16, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->x, 16.0f);
    EXPECT_EQ(TexturePackNode::Insert(&root, false, 64, 1, 0), nullptr);
    // Block alignment rounds the split up to 4: the next leaf starts at 8.
    TexturePackNode aligned;
    aligned.width = 64;
    aligned.height = 64;
    // A width of 5 goes up to the next multiple of 4, which is 8, leaving 56 columns for the next
    // leaf.
    TexturePackNode::Insert(&aligned, true, 5, 64, 0);
    TexturePackNode* next = TexturePackNode::Insert(&aligned, true, 8, 64, 0);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->x, 8.0f);
}
} // namespace
