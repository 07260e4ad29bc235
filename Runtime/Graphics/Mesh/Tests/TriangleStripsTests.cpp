/*
 * Tests turning strips into triangle lists, lists into a single strip, and the ranks a radix sort
 * returns. Small strips have fixed expected outputs; for the grid, StripToList decodes what
 * Stripify made and TriangleSet compares both sides regardless of triangle order and starting
 * corner. The sorter tests rely on a RadixSorter keeping its ranks between calls, which is what
 * makes sorting by several keys possible.
 */
#include <gtest/gtest.h>

#include "Runtime/Graphics/Mesh/RadixSorter.h"
#include "Runtime/Graphics/Mesh/TriangleStrips.h"

#include <algorithm>
#include <array>
#include <set>
#include <vector>

namespace
{
std::vector<int32_t> StripTriangles(std::vector<uint16_t> strip)
{
    std::vector<int32_t> out;
    AppendStripAsTriangles(strip.data(), int(strip.size()), out);
    return out;
}

// A triangle as its rotation that starts with the smallest index: equal for
// the same triangle with the same winding.
std::array<uint32_t, 3> Canonical(uint32_t a, uint32_t b, uint32_t c)
{
    // (2, 0, 1) becomes (0, 1, 2), while the reversed (2, 1, 0) becomes (0, 2, 1) and so stays
    // different.
    if (b < a && b < c)
        return {b, c, a};
    if (c < a && c < b)
        return {c, a, b};
    return {a, b, c};
}

// A multiset, so a triangle emitted twice does not pass for one emitted once.
std::multiset<std::array<uint32_t, 3>> TriangleSet(const std::vector<uint32_t>& list)
{
    std::multiset<std::array<uint32_t, 3>> set;
    for (size_t i = 0; i + 2 < list.size(); i += 3)
        set.insert(Canonical(list[i], list[i + 1], list[i + 2]));
    return set;
}

std::vector<uint32_t> StripToList(const std::vector<uint32_t>& strip)
{
    // The strip decoder takes 16-bit indices, so the values must stay below 65536; the largest
    // used here is 102.
    std::vector<uint16_t> narrow(strip.begin(), strip.end());
    const std::vector<int32_t> wide = StripTriangles(narrow);
    return std::vector<uint32_t>(wide.begin(), wide.end());
}
} // namespace

TEST(TriangleStrips, StripToTriangles)
{
    struct Case
    {
        std::vector<uint16_t> strip;
        std::vector<int32_t> triangles;
    } cases[] = {
        {{0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
        {{0, 1, 2, 2, 3, 4}, {0, 1, 2, 3, 2, 4}},
        {{0, 1}, {}},
        {{5, 5, 5}, {}},
    };
    for (const Case& c : cases)
    {
        // Every second window of three has its first two indices swapped to keep the winding: 1,
        // 2, 3 becomes 2, 1, 3. Windows with a repeated index give no triangle but still count for
        // the parity, so in 0, 1, 2, 2, 3, 4 the last window is the fourth and comes out as 3, 2,
        // 4.
        EXPECT_EQ(StripTriangles(c.strip), c.triangles);
        EXPECT_EQ(CountStripTriangles(c.strip.data(), int(c.strip.size())) * 3, int(c.triangles.size()));
        // One spare element, so that data() points at storage even when no triangle is expected.
        std::vector<uint16_t> narrow(c.triangles.size() + 1, 0xFFFF);
        EXPECT_EQ(StripToTriangles16(c.strip.data(), int(c.strip.size()), narrow.data()), int(c.triangles.size()));
        EXPECT_TRUE(std::equal(c.triangles.begin(), c.triangles.end(), narrow.begin()));
    }
    const std::vector<uint16_t> plain = {3, 8, 1, 9, 4, 7, 2};
    EXPECT_EQ(CountStripTriangles(plain.data(), int(plain.size())), int(plain.size()) - 2);
}

TEST(TriangleStrips, StripifySmallCases)
{
    std::vector<uint32_t> out;
    const std::vector<uint32_t> one = {0, 1, 2};
    ASSERT_TRUE(Stripify(one.data(), 3, out));
    EXPECT_EQ(out, (std::vector<uint32_t>{2, 0, 1}));

    const std::vector<uint32_t> two = {0, 1, 2, 2, 1, 3};
    ASSERT_TRUE(Stripify(two.data(), 6, out));
    // Decodes to (3, 2, 1) and, with the swap, (1, 2, 0): the two input triangles, rotated but not
    // reversed.
    EXPECT_EQ(out, (std::vector<uint32_t>{3, 2, 1, 0}));

    const std::vector<uint32_t> fan = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    EXPECT_FALSE(Stripify(fan.data(), 9, out)) << "three triangles on one edge";
    // out still held the previous strip, so a failure has to clear it.
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(Stripify(one.data(), 0, out));
}

TEST(TriangleStrips, StripifyJoinsStripsKeepingEveryTriangleAndItsWinding)
{
    // A 6 x 5 grid of quads (two triangles each) plus a detached triangle:
    // several strips joined into one by degenerate triangles.
    std::vector<uint32_t> list;
    const uint32_t w = 7;
    for (uint32_t y = 0; y < 5; ++y)
        for (uint32_t x = 0; x < 6; ++x)
        {
            // The first quad is a = 0, b = 1, c = 7, d = 8, giving (0, 1, 7) and (7, 1, 8), which
            // run along their shared edge in opposite directions.
            const uint32_t a = y * w + x, b = a + 1, c = a + w, d = c + 1;
            list.insert(list.end(), {a, b, c, c, b, d});
        }
    list.insert(list.end(), {100, 101, 102});
    std::vector<uint32_t> strip;
    ASSERT_TRUE(Stripify(list.data(), int(list.size()), strip));
    EXPECT_EQ(TriangleSet(StripToList(strip)), TriangleSet(list))
        << "the strip must hold every triangle once, with its winding";
}

TEST(RadixSorter, RanksAndRefinement)
{
    RadixSorter sorter;
    const uint32_t keys[3] = {3, 1, 2};
    // ranks[i] is the index of the i-th smallest key: key 1 is at index 1, key 2 at index 2, key 3
    // at index 0.
    const uint32_t* ranks = sorter.Sort(keys, 3, false).GetRanks();
    EXPECT_EQ(std::vector<uint32_t>(ranks, ranks + 3), (std::vector<uint32_t>{1, 2, 0}));
    // Already ascending in the current rank order: the ranks stay.
    const uint32_t same[3] = {30, 10, 20};
    ranks = sorter.Sort(same, 3, false).GetRanks();
    EXPECT_EQ(std::vector<uint32_t>(ranks, ranks + 3), (std::vector<uint32_t>{1, 2, 0}));

    RadixSorter signedSorter;
    const int32_t negatives[5] = {5, -1, 70000, -300000, 0};
    ranks = signedSorter.Sort(negatives, 5).GetRanks();
    // Compared as unsigned, -1 and -300000 would land at the end.
    EXPECT_EQ(std::vector<uint32_t>(ranks, ranks + 5), (std::vector<uint32_t>{3, 1, 4, 0, 2}));

    // Two keys: ties of the second key keep the order of the first.
    RadixSorter twoKeys;
    const uint32_t minor[4] = {4, 3, 2, 1};
    const uint32_t major[4] = {1, 0, 1, 0};
    twoKeys.Sort(minor, 4, false);
    ranks = twoKeys.Sort(major, 4, false).GetRanks();
    EXPECT_EQ(std::vector<uint32_t>(ranks, ranks + 4), (std::vector<uint32_t>{3, 1, 2, 0}));
}

TEST(RadixSorter, ReusedWithFewerKeysRanksOnlyThoseKeys)
{
    // The first sort leaves ranks naming indices 3 and 4; a sorter reused
    // for two keys must neither read those nor hand them back.
    RadixSorter sorter;
    const uint32_t five[5] = {50, 40, 30, 20, 10};
    sorter.Sort(five, 5, false);
    // The vector holds exactly two keys, so reading a key by a left-over rank would go past its
    // storage.
    const std::vector<uint32_t> two = {7, 3};
    const uint32_t* ranks = sorter.Sort(two.data(), 2, false).GetRanks();
    EXPECT_EQ(std::vector<uint32_t>(ranks, ranks + 2), (std::vector<uint32_t>{1, 0}))
        << "ranks of the earlier, longer sort leaked into the shorter one";
}
