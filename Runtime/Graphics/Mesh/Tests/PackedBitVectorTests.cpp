/*
 * Packs small hand-picked sets of integers, floats, quaternions and rotation curves, then checks
 * both the stored form and the values that come back. Integers must return exactly, floats and
 * quaternions within a tolerance. The curve tests build on the same packed vectors:
 * CompressRotationCurve fills a record from a curve made by MakeCurve, and DecompressRotationCurve
 * must rebuild that curve or refuse a record whose parts disagree.
 */
#include <gtest/gtest.h>

#include "Runtime/Graphics/Mesh/CompressedRotationCurve.h"
#include "Runtime/Graphics/Mesh/PackedBitVector.h"

#include <cmath>
#include <vector>

TEST(PackedBitVector, IntegerBitSizes)
{
    struct Case
    {
        std::vector<uint32_t> values;
        int bits;
    } cases[] = {
        {{}, 0}, {{0, 0, 0}, 0}, {{1}, 1}, {{255, 3}, 8}, {{256}, 9}, {{0x80000000u}, 32}, {{0xFFFFFFFFu, 1}, 32},
    };
    for (const Case& c : cases)
    {
        PackedIntVector v;
        PackInts(v, c.values.data(), uint32_t(c.values.size()));
        EXPECT_EQ(v.m_BitSize, c.bits) << "largest value " << (c.values.empty() ? 0 : c.values[0]);
        // The bit stream is rounded up to whole bytes: {255, 3} takes 2 * 8 = 16 bits, so 2 bytes,
        // and {256} takes 9 bits, also 2 bytes. Three zeros take no bytes, so only the item count
        // tells UnpackInts to return three values.
        EXPECT_EQ(v.m_Data.size(), (c.values.size() * c.bits + 7) / 8);
        EXPECT_EQ(UnpackInts(v), c.values);
    }
    const uint16_t indices[3] = {255, 0, 255};
    PackedIntVector byIndex;
    PackIndices(byIndex, indices, 3);
    EXPECT_EQ(byIndex.m_BitSize, 8);
    const uint16_t wider[1] = {256};
    // The same vector is packed again, so its width must follow the new largest index, from 8 bits
    // to 9.
    PackIndices(byIndex, wider, 1);
    EXPECT_EQ(byIndex.m_BitSize, 9);
}

TEST(PackedBitVector, BitStreamIsLeastSignificantBitFirst)
{
    const uint32_t values[3] = {5, 2, 7};
    PackedIntVector v;
    PackInts(v, values, 3);
    ASSERT_EQ(v.m_BitSize, 3);
    // 101 | 010 | 111 from bit 0: 0b1'1101'0101 -> bytes 0xD5, 0x01.
    EXPECT_EQ(v.m_Data, (std::vector<uint8_t>{0xD5, 0x01}));
}

TEST(PackedBitVector, FloatsDecodeInsideTheirRange)
{
    struct Case
    {
        std::vector<float> values;
        int bits;
        bool adjust;
        float tolerance;
    } cases[] = {
        {{-1.0f, 0.25f, 3.0f}, 16, false, 4.0f / 65535 + 1e-6f},
        {{2.0f, 2.0f, 2.0f}, 16, true, 0.0f},
        {{1.0f, 1.0001f}, 8, true, 0.0001f},
        {{0.0f, 1000.0f, 37.5f}, 8, true, 1000.0f / 65535 + 1e-3f},
        {{-5.0f, 5.0f}, 32, true, 1e-5f},
    };
    for (const Case& c : cases)
    {
        PackedFloatVector v;
        // With adjust set, PackFloats may spend more bits than asked. The 0 to 1000 row needs
        // that: 8 bits give steps of 1000 / 255, about 3.9, while its tolerance is about 0.016.
        PackFloats(v, c.values.data(), 1, 4, int(c.values.size()), c.bits, c.adjust);
        EXPECT_TRUE(v.IsConsistent());
        EXPECT_LE(v.m_BitSize, 32);
        // NaN fails EXPECT_NEAR, so a slot that UnpackFloats leaves unwritten is caught.
        std::vector<float> out(c.values.size(), NAN);
        UnpackFloats(v, out.data(), 1, 4, 0, -1);
        for (size_t i = 0; i < out.size(); ++i)
        {
            EXPECT_NEAR(out[i], c.values[i], c.tolerance) << "value " << i << " of bits " << c.bits;
            EXPECT_GE(out[i], v.m_Start);
            EXPECT_LE(out[i], v.m_Start + v.m_Range);
        }
    }
}

TEST(PackedBitVector, QuaternionsKeepTheirLargestComponentAndSign)
{
    // The second quaternion has four components of equal size, and in the third and fourth the
    // largest component is negative, so its sign must survive the packing.
    const std::vector<Quaternionf> quaternions = {Quaternionf(0, 0, 0, 1), Quaternionf(0.5f, -0.5f, 0.5f, -0.5f),
                                                  Quaternionf(-0.8f, 0.6f, 0, 0),
                                                  Quaternionf(0.1f, 0.2f, -0.9f, 0.3741657f)};
    PackedQuatVector v;
    PackQuaternions(v, quaternions.data(), uint32_t(quaternions.size()));
    EXPECT_EQ(v.m_Data.size(), quaternions.size() * 4);
    const std::vector<Quaternionf> out = UnpackQuaternions(v);
    ASSERT_EQ(out.size(), quaternions.size());
    for (size_t i = 0; i < out.size(); ++i)
    {
        // Compared component by component, so a decoder that returned -q, which is the same
        // rotation, would fail.
        EXPECT_NEAR(out[i].x, quaternions[i].x, 0.004f) << i;
        EXPECT_NEAR(out[i].y, quaternions[i].y, 0.004f) << i;
        EXPECT_NEAR(out[i].z, quaternions[i].z, 0.004f) << i;
        EXPECT_NEAR(out[i].w, quaternions[i].w, 0.004f) << i;
    }
}

TEST(PackedBitVector, ConsistencyNeedsEnoughBytes)
{
    PackedIntVector v;
    v.m_NumItems = 3;
    v.m_BitSize = 9;
    v.m_Data.assign(3, 0);
    EXPECT_FALSE(v.IsConsistent()) << "27 bits in 24";
    v.m_Data.assign(4, 0);
    EXPECT_TRUE(v.IsConsistent());
    v.m_BitSize = 33;
    EXPECT_FALSE(v.IsConsistent());
    PackedQuatVector q;
    q.m_NumItems = 2;
    q.m_Data.assign(7, 0);
    EXPECT_FALSE(q.IsConsistent());
}

namespace
{
// Key i gets an in slope whose x is 0.1 * i. With differentOutSlope only key 1 gets another out
// slope, so the flag has no effect on fewer than two times. The two infinity modes differ so that
// swapping them would show.
QuaternionCurve MakeCurve(const std::vector<float>& times, bool differentOutSlope)
{
    QuaternionCurve curve;
    curve.path = "Root/Arm";
    std::vector<KeyframeTpl<Quaternionf>> keys;
    for (size_t i = 0; i < times.size(); ++i)
    {
        const Quaternionf slope(0.1f * float(i), -0.2f, 0.3f, 0.0f);
        const Quaternionf out = differentOutSlope && i == 1 ? Quaternionf(0.5f, 0.5f, 0.5f, 0.5f) : slope;
        keys.push_back(KeyframeTpl<Quaternionf>(times[i], Quaternionf(0, 0, 0.6f, 0.8f), slope, out));
    }
    curve.curve.Assign(keys.begin(), keys.end());
    curve.curve.SetPreInfinity(1);
    curve.curve.SetPostInfinity(2);
    return curve;
}
} // namespace

TEST(CompressedRotationCurve, KeyTimes)
{
    struct Case
    {
        std::vector<float> times;
        std::vector<uint32_t> differences;
        std::vector<float> restored;
    } cases[] = {
        {{0.0f, 0.015f, 0.5f}, {0, 1, 49}, {0.0f, 0.01f, 0.5f}},
        {{-0.5f, 0.0f}, {0, 50}, {0.0f, 0.5f}},
        {{}, {}, {}},
    };
    for (const Case& c : cases)
    {
        const QuaternionCurve curve = MakeCurve(c.times, false);
        PackedIntVector times;
        PackKeyTimes(times, curve.curve);
        // Times are stored as differences in steps of 0.01: 0, 0.015, 0.5 become steps 0, 1, 50
        // and are stored as 0, 1, 49. Adding them up gives 0, 0.01, 0.5. The row that begins at
        // -0.5 stores 0 first, so its restored curve begins at 0 and keeps only the spacing.
        EXPECT_EQ(UnpackInts(times), c.differences);
        AnimationCurveQuaternion restored;
        UnpackKeyTimes(times, restored);
        ASSERT_EQ(restored.GetKeyCount(), int(c.restored.size()));
        for (size_t i = 0; i < c.restored.size(); ++i)
            EXPECT_NEAR(restored.GetKey(int(i)).time, c.restored[i], 1e-6f);
    }
}

TEST(CompressedRotationCurve, RoundTripPacksSlopesOnceWhenInAndOutAgree)
{
    for (bool different : {false, true})
    {
        const QuaternionCurve curve = MakeCurve({0.0f, 0.25f, 1.0f}, different);
        CompressedAnimationCurve record;
        CompressRotationCurve(record, curve);
        // Three keys of four components make 12 slopes. One key whose out slope differs is enough
        // to store the out slopes of all three, giving 24.
        EXPECT_EQ(record.m_Slopes.m_NumItems, different ? 24u : 12u);
        QuaternionCurve back;
        ASSERT_TRUE(DecompressRotationCurve(record, back));
        EXPECT_EQ(back.path, "Root/Arm");
        EXPECT_EQ(back.curve.GetPreInfinity(), 1);
        EXPECT_EQ(back.curve.GetPostInfinity(), 2);
        ASSERT_EQ(back.curve.GetKeyCount(), 3);
        for (int i = 0; i < 3; ++i)
        {
            const auto& a = curve.curve.GetKey(i);
            const auto& b = back.curve.GetKey(i);
            EXPECT_NEAR(b.value.z, a.value.z, 0.004f);
            EXPECT_NEAR(b.value.w, a.value.w, 0.004f);
            // 6 bits over the slopes' range (-0.2 .. 0.5).
            EXPECT_NEAR(b.inSlope.x, a.inSlope.x, 0.7f / 63 + 1e-5f);
            EXPECT_NEAR(b.outSlope.x, a.outSlope.x, 0.7f / 63 + 1e-5f);
        }
    }
    CompressedAnimationCurve broken;
    CompressRotationCurve(broken, MakeCurve({0.0f, 1.0f}, false));
    // Two key times are packed, so five values cannot belong to them.
    broken.m_Values.m_NumItems = 5;
    QuaternionCurve back;
    EXPECT_FALSE(DecompressRotationCurve(broken, back)) << "values disagreeing with the key count";
}
