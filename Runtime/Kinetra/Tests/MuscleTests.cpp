/*
 * Checks how muscle values become a node's rotation and how that rotation is read back.
 * MuscleFixture builds a two-node skeleton with a pose; its Write goes through SkeletonSetDoF into
 * the pose and its Read through SkeletonGetDoF out of it, so a test sets up the axes first, then
 * writes, then reads. Random cases draw from fixed seeds, and rotations are compared with
 * tolerances.
 */
#include "Runtime/Kinetra/Muscle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace kinetra;

namespace
{
// One node under a root; the node has one set of axes.
struct MuscleFixture
{
    // Declared ahead of skeleton and pose because members initialise in declaration order and both
    // initialisers use it.
    memory::KinetraAllocator allocator;
    Skeleton* skeleton = CreateSkeleton(2, 1, allocator);
    SkeletonPose* pose = CreateSkeletonPose(skeleton, allocator);

    MuscleFixture()
    {
        // Node 1 gets the single set of axes. Node 0 is given none, and later tests use it as the
        // node without axes.
        skeleton->m_Node.Get()[1].m_ParentId = 0;
        skeleton->m_Node.Get()[1].m_AxesId = 0;
    }
    ~MuscleFixture()
    {
        DestroySkeletonPose(pose, allocator);
        DestroySkeleton(skeleton, allocator);
    }
    Axes& axes() { return skeleton->m_AxesArray.Get()[0]; }
    float4 Write(const float4& values, int32_t node = 1)
    {
        SkeletonSetDoF(*skeleton, *pose, values, node);
        return pose->m_X.Get()[node].q;
    }
    float4 Read(int32_t node = 1) { return SkeletonGetDoF(*skeleton, *pose, node); }
};

// The shift leaves a 24-bit integer, which a float holds exactly, and 1/16777216 scales it to
// below 1. A shifted value of 8388608 gives 0.5, the middle of the range.
float MuscleUniform(std::mt19937& random, float low, float high)
{
    return low + (high - low) * float(random() >> 8) * (1.0f / 16777216.0f);
}

// The braces evaluate their draws from left to right, so a seed gives the same x, y, z and w on
// every compiler.
float4 RandomRotation(std::mt19937& random)
{
    return Normalize(float4{MuscleUniform(random, -1, 1), MuscleUniform(random, -1, 1), MuscleUniform(random, -1, 1),
                            MuscleUniform(random, -1, 1)});
}
} // namespace

TEST(Muscle, ZeroValuesGiveTheBonesZeroPose)
{
    for (uint32_t type : {0u, 1u, 2u})
    {
        MuscleFixture f;
        f.axes().m_Type = type;
        f.axes().m_PreQ = Normalize(float4{0.1f, 0.2f, 0.3f, 0.9f});
        f.axes().m_PostQ = Normalize(float4{-0.4f, 0.1f, 0.0f, 0.8f});
        f.axes().m_Limit = Limit{{-1, -1, -1, 0}, {1, 1, 1, 0}};
        const float4 q = f.Write(float4{0, 0, 0, 0});
        // With zero muscles the rotation left over is pre times the inverse of post.
        const float4 zero = Normalize(QuatMul(f.axes().m_PreQ, QuatConj(f.axes().m_PostQ)));
        // The absolute value is needed because q and -q are the same rotation.
        EXPECT_NEAR(std::fabs(Dot4(q, zero)), 1.0f, 1e-6f) << type;
    }
}

TEST(Muscle, LimitsMapValuesToAnglesAndBack)
{
    struct Case
    {
        const char* what;
        Limit limit;
        float value;
        float angle; // the x rotation written, in radians
        float readBack;
    };
    // A positive value scales by the upper limit and a negative one by the size of the lower: 0.5
    // under an upper limit of 0.5 is 0.25 radians, and -1 over a lower limit of -1 is -1.
    const Case cases[] = {
        {"-1 reaches the lower limit", {{-1, 0, 0, 0}, {0.5f, 0, 0, 0}}, -1.0f, -1.0f, -1.0f},
        {"+1 reaches the upper limit", {{-1, 0, 0, 0}, {0.5f, 0, 0, 0}}, 1.0f, 0.5f, 1.0f},
        {"halfway up", {{-1, 0, 0, 0}, {0.5f, 0, 0, 0}}, 0.5f, 0.25f, 0.5f},
        {"an upper limit of 0 keeps the lane at 0", {{-1, 0, 0, 0}, {0, 0, 0, 0}}, 0.7f, 0.0f, 0.0f},
        {"a fresh axes' crossed limits pass values through", {{1, 1, 1, 1}, {-1, -1, -1, -1}}, 0.3f, 0.3f, 0.3f},
    };
    for (const Case& c : cases)
    {
        MuscleFixture f;
        f.axes().m_Type = 0;
        f.axes().m_Limit = c.limit;
        const float4 q = f.Write(float4{c.value, 0, 0, 0});
        // A turn by angle a around x has x = sin(a/2) and w = cos(a/2), so twice the arctangent
        // recovers a with its sign.
        EXPECT_NEAR(2.0f * std::atan2(q.x, q.w), c.angle, 2e-3f) << c.what;
        EXPECT_NEAR(f.Read().x, c.readBack, 2e-3f) << c.what;
    }
    // Reading an angle on a lane whose upper limit is 0 gives 0.
    MuscleFixture f;
    f.axes().m_Limit = Limit{{-1, -1, -1, 0}, {1, 0, 1, 0}};
    f.pose->m_X.Get()[1].q = Normalize(float4{0, 0.3f, 0, 1});
    EXPECT_EQ(f.Read().y, 0.0f);
}

TEST(Muscle, RandomMusclesComeBackThroughEveryType)
{
    std::mt19937 random(155);
    for (int round = 0; round < 200; ++round)
    {
        MuscleFixture f;
        // Types 0 to 3 take turns. The x sign below follows the parity of the round, so types 0
        // and 2 run with +1 and types 1 and 3 with -1.
        const uint32_t type = uint32_t(round % 4);
        f.axes().m_Type = type;
        f.axes().m_PreQ = RandomRotation(random);
        f.axes().m_PostQ = RandomRotation(random);
        // The y sign is negative zero: multiplying by it would wipe y out, yet y has to come back.
        f.axes().m_Sgn = float4{round % 2 == 0 ? 1.0f : -1.0f, -0.0f, 1.0f, 1.0f};
        // The limits stay on either side of 0 and away from it, since a lane with an upper limit
        // of 0 reads back as 0.
        const float low = MuscleUniform(random, -1.2f, -0.2f);
        const float high = MuscleUniform(random, 0.2f, 1.2f);
        // Euler angles are written as they are and read through the limits: unit limits make them agree.
        f.axes().m_Limit =
            type == 3 ? Limit{{-1, -1, -1, 0}, {1, 1, 1, 0}} : Limit{{low, low, low, 0}, {high, high, high, 0}};
        const float4 values{MuscleUniform(random, -1, 1), MuscleUniform(random, -1, 1), MuscleUniform(random, -1, 1),
                            0};
        f.Write(values);
        const float4 back = f.Read();
        EXPECT_NEAR(back.x, values.x, 3e-3f) << "round " << round << " type " << type;
        EXPECT_NEAR(back.y, values.y, 3e-3f) << "round " << round << " type " << type;
        EXPECT_NEAR(back.z, values.z, 3e-3f) << "round " << round << " type " << type;
        EXPECT_EQ(back.w, 0.0f);
    }
}

TEST(Muscle, ANodeWithoutAxesUsesThePlainForm)
{
    MuscleFixture f;
    const float4 q = f.Write(float4{0.5f, 0, 0, 0}, 0);
    // The plain form normalises (0.5, 0, 0, 1), whose length is the root of 1.25.
    EXPECT_NEAR(q.x, 0.5f / std::sqrt(1.25f), 1e-6f);
    EXPECT_NEAR(q.w, 1.0f / std::sqrt(1.25f), 1e-6f);
    f.pose->m_X.Get()[0].q = float4{0, 0, 1, 0};
    EXPECT_NEAR(f.Read(0).z, 1e6f, 1.0f) << "a w of 0 divides by 1e-6";
    EXPECT_EQ(f.Read(7).x, 0.0f) << "a node past the pose reads nothing";
}

TEST(Muscle, AlignTurnsTheBoneAxisOntoTheReference)
{
    std::mt19937 random(3);
    MuscleFixture f;
    f.axes().m_PostQ = RandomRotation(random);
    for (int round = 0; round < 20; ++round)
    {
        const float4 reference = RandomRotation(random);
        float4 rotation = RandomRotation(random);
        SkeletonAlign(*f.skeleton, reference, rotation, 1);
        // Both rotations are carried to the bone's x axis through m_PostQ, and a dot product of 1
        // means the two directions agree. A twist around that axis would not show here.
        const float4 k = QuatRotate(Normalize(QuatMul(reference, f.axes().m_PostQ)), float4{1, 0, 0, 0});
        const float4 j = QuatRotate(Normalize(QuatMul(rotation, f.axes().m_PostQ)), float4{1, 0, 0, 0});
        EXPECT_NEAR(Dot3(j, k), 1.0f, 1e-4f) << round;
    }
    float4 untouched{0, 0.6f, 0, 0.8f};
    SkeletonAlign(*f.skeleton, float4{0, 0, 0, 1}, untouched, 0);
    EXPECT_EQ(untouched, (float4{0, 0.6f, 0, 0.8f})) << "a node without axes";
}
