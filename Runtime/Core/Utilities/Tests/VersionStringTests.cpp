/*
 * Checks how a version text packs into eight 4-bit fields, and that the packed numbers sort in
 * version order.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/Core/Utilities/VersionString.h"

namespace
{
// Puts n0 in the top nibble and n7 in the lowest. Each argument must fit 0..15, or it would spill
// into its neighbour: 0, 1, 7, 3, 8, 0, 0, 2 gives 0x01738002.
uint32_t Nibbles(int n0, int n1, int n2, int n3, int n4, int n5, int n6, int n7)
{
    return (uint32_t(n0) << 28) | (uint32_t(n1) << 24) | (uint32_t(n2) << 20) | (uint32_t(n3) << 16) |
           (uint32_t(n4) << 12) | (uint32_t(n5) << 8) | (uint32_t(n6) << 4) | uint32_t(n7);
}
} // namespace

TEST(VersionStringTest, PacksIntoNibbles)
{
    struct Case
    {
        const char* text;
        uint32_t packed;
    };
    // Missing parts pack as 0, a missing release letter as 8, and an unknown letter as 0. Only
    // three build digits count, so "a1234" keeps 1, 2, 3.
    const Case cases[] = {
        {"", 0},
        {"1.7.3r2", Nibbles(0, 1, 7, 3, 8, 0, 0, 2)},
        {"4", Nibbles(0, 4, 0, 0, 8, 0, 0, 0)},
        {"10.1.2b3", Nibbles(1, 0, 1, 2, 6, 0, 0, 3)},
        {"19.0", Nibbles(1, 9, 0, 0, 8, 0, 0, 0)},
        {"3.", Nibbles(0, 3, 0, 0, 8, 0, 0, 0)},
        {"3.5.", Nibbles(0, 3, 5, 0, 8, 0, 0, 0)},
        {"2.6.1f123", Nibbles(0, 2, 6, 1, 8, 1, 2, 3)},
        {"2.6.1p45", Nibbles(0, 2, 6, 1, 10, 0, 4, 5)},
        {"2.6.1a1234", Nibbles(0, 2, 6, 1, 4, 1, 2, 3)},
        {"2.6.1D7", Nibbles(0, 2, 6, 1, 2, 0, 0, 7)},
        {"2.6.1x7", Nibbles(0, 2, 6, 1, 0, 0, 0, 7)},
        {"5.2R", Nibbles(0, 5, 2, 0, 8, 0, 0, 0)},
        {"5b1", Nibbles(0, 5, 0, 0, 6, 0, 0, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionStringToNumber(c.text), c.packed)
            << '"' << c.text << "\" packed to 0x" << std::hex << VersionStringToNumber(c.text);
}

TEST(VersionStringTest, LaterVersionsCompareGreater)
{
    const char* ordered[] = {"1.0.0d1", "1.0.0a1", "1.0.0b1", "1.0.0b2", "1.0.0f1",
                             "1.0.1a1", "1.7.3r2", "2.0",     "10.0"};
    // Comparing neighbours is enough, as the order is transitive. "1.0.1a1" follows "1.0.0f1"
    // because the patch nibble lies above the release code.
    for (size_t i = 1; i < sizeof(ordered) / sizeof(ordered[0]); ++i)
        EXPECT_LT(VersionStringToNumber(ordered[i - 1]), VersionStringToNumber(ordered[i]))
            << ordered[i - 1] << " vs " << ordered[i];
}
