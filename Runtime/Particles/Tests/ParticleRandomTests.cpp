/*
 * Pins the random generator and the per-property draws built on it to exact values. Particles keep
 * their random properties by drawing again from the same seed, so a change in these numbers would
 * change existing effects.
 */
#include "Runtime/Particles/ParticleRandom.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
struct XorShiftCase
{
    // Seed 0 is among the cases because a xorshift state of all zeros would only ever produce
    // zeros.
    uint32_t seed;
    uint32_t outputs[4];
};

// Worked out by hand from the generator's definition.
const XorShiftCase kXorShiftCases[] = {
    {0u, {0x714ac516u, 0x714ac336u, 0x215638c0u, 0x06621ce6u}},
    {1u, {0xdbfff5aau, 0x8be31b0au, 0xacd72a7au, 0x883af03au}},
    {123456789u, {0x8cfb94f2u, 0xaa644a51u, 0xeae4b203u, 0x316f37b7u}},
    {0xFFFFFFFFu, {0x0695a888u, 0x56897250u, 0x1235af23u, 0xb976fa78u}},
};

TEST(XorShiftRandomTest, SequencesArePinned)
{
    for (const XorShiftCase& c : kXorShiftCases)
    {
        XorShiftRandom random(c.seed);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(random.Next(), c.outputs[i]) << "seed " << c.seed << " output " << i;
    }
}

TEST(XorShiftRandomTest, PropertyDrawsRepeatAndOffsetsWrapTheSeed)
{
    // 7 + the start-speed offset (-1767223837) wraps modulo 2^32 to 2527743466.
    EXPECT_EQ(Random01(7, kParticleRandomStartSpeed), 0.808600664138794f);
    EXPECT_EQ(Random01(7, kParticleRandomStartSpeed), Random01(2527743466u, 0));
    EXPECT_EQ(Random01(7, kParticleRandomColorOverLifetime), 0.05448508262634277f);
    // The bytes agree with the floats above times 256, cut off and not rounded: 0.0545 × 256 =
    // 13.95 gives 13.
    EXPECT_EQ(RandomByte(7, kParticleRandomStartSpeed), 207);
    EXPECT_EQ(RandomByte(7, kParticleRandomColorOverLifetime), 13);

    // Over many particles, each offset gives its own values, all in [0, 1).
    std::set<float> speeds, limits;
    int same = 0;
    for (uint32_t seed = 0; seed < 1000; ++seed)
    {
        const float speed = Random01(seed, kParticleRandomStartSpeed);
        const float limit = Random01(seed, kParticleRandomVelocityLimit);
        EXPECT_GE(speed, 0.0f);
        EXPECT_LT(speed, 1.0f);
        same += speed == limit;
        speeds.insert(speed);
        limits.insert(limit);
    }
    EXPECT_EQ(same, 0);
    // A few equal values among 1000 seeds are tolerated.
    EXPECT_GT(speeds.size(), 990u);
    EXPECT_GT(limits.size(), 990u);
}
} // namespace
