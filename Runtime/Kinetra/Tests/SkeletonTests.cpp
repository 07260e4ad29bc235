/*
 * Exercises skeletons and their poses: creation, lookup by id, pose copies, conversion between
 * local and global transforms, validation, and the exchange with value arrays. SkeletonFixture
 * turns a list of parent indices into a skeleton and owns the poses that a test asks for. Most
 * conversion tests fill a local pose, compute the globals from it, then compute locals again and
 * compare them with the start. Parents have to come before their children in the node order, which
 * CheckSkeleton enforces.
 */
#include "Runtime/Kinetra/Skeleton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "Runtime/Kinetra/Crc32.h"
#include "Runtime/Kinetra/ValueArray.h"

using namespace kinetra;

namespace
{
// Builds a skeleton without axes from parent indices, -1 marking a root. Without an id list, a
// node's id is its index; with one, the list must be at least as long as the parents, because
// ids[i] is read without a bounds check.
struct SkeletonFixture
{
    memory::KinetraAllocator allocator;
    Skeleton* skeleton = nullptr;
    std::vector<SkeletonPose*> poses;

    SkeletonFixture(const std::vector<int32_t>& parents, std::vector<uint32_t> ids = {})
    {
        skeleton = CreateSkeleton(uint32_t(parents.size()), 0, allocator);
        for (size_t i = 0; i < parents.size(); ++i)
        {
            skeleton->m_Node.Get()[i].m_ParentId = parents[i];
            skeleton->m_ID.Get()[i] = ids.empty() ? uint32_t(i) : ids[i];
        }
    }
    ~SkeletonFixture()
    {
        for (SkeletonPose* pose : poses)
            DestroySkeletonPose(pose, allocator);
        DestroySkeleton(skeleton, allocator);
    }
    // The returned reference stays good while the fixture lives: the vector holds pointers, so its
    // growth does not move the poses. The destructor destroys them, so a test must not.
    SkeletonPose& Pose()
    {
        poses.push_back(CreateSkeletonPose(skeleton, allocator));
        return *poses.back();
    }
};

// Floats from the generator's raw words: the same on every standard library.
float Uniform(std::mt19937& random, float low, float high)
{
    // The 24 bits kept by the shift fit a float exactly. For a range of -2 to 2, a shifted value
    // of 12582912 is 0.75 of the way, which gives 1.
    return low + (high - low) * float(random() >> 8) * (1.0f / 16777216.0f);
}

// The scale is the same on the three axes because a translation, rotation and scale cannot in
// general hold the product of a rotation and uneven scales. Keeping it between 0.5 and 2 also
// keeps the division by a parent's scale well behaved on the way back to local.
xform RandomXform(std::mt19937& random)
{
    xform x;
    x.t = float4{Uniform(random, -2, 2), Uniform(random, -2, 2), Uniform(random, -2, 2), 0};
    x.q = Normalize(
        float4{Uniform(random, -1, 1), Uniform(random, -1, 1), Uniform(random, -1, 1), Uniform(random, -1, 1)});
    const float s = Uniform(random, 0.5f, 2.0f);
    x.s = float4{s, s, s, 1};
    return x;
}

// Compares x, y and z of translation and scale and leaves their w out. Rotations match when the
// absolute dot product is near 1, so q and -q count as equal. A tolerance of 0 asks for exact
// equality.
void ExpectXformNear(const xform& a, const xform& b, float tolerance, const std::string& what)
{
    for (int lane = 0; lane < 3; ++lane)
    {
        EXPECT_NEAR((&a.t.x)[lane], (&b.t.x)[lane], tolerance) << what;
        EXPECT_NEAR((&a.s.x)[lane], (&b.s.x)[lane], tolerance) << what;
    }
    EXPECT_NEAR(std::fabs(Dot4(a.q, b.q)), 1.0f, tolerance) << what;
}
} // namespace

TEST(Skeleton, PosesStartAsIdentityAndAnEmptySkeletonHasNoArray)
{
    SkeletonFixture three({-1, 0, 1});
    SkeletonPose& pose = three.Pose();
    ASSERT_EQ(pose.m_Count, 3u);
    // The transforms have to start on a 16-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pose.m_X.Get()) % 16, 0u);
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(pose.m_X.Get()[i].t, (float4{0, 0, 0, 0}));
        EXPECT_EQ(pose.m_X.Get()[i].q, (float4{0, 0, 0, 1}));
        EXPECT_EQ(pose.m_X.Get()[i].s, (float4{1, 1, 1, 1}));
    }
    SkeletonFixture none({});
    SkeletonPose& empty = none.Pose();
    EXPECT_EQ(empty.m_Count, 0u);
    EXPECT_TRUE(empty.m_X.IsNull());
    // Destroying a null pose or skeleton must be harmless.
    DestroySkeletonPose(nullptr, none.allocator);
    DestroySkeleton(nullptr, none.allocator);
}

TEST(Skeleton, FindNodeAndIndexArrays)
{
    // Id 9 appears twice in a, so a lookup has to settle on the lower index, 1. Id 5 exists only
    // in b and is not found in a.
    SkeletonFixture a({-1, 0, 0, 2}, {7, 9, 9, 4});
    SkeletonFixture b({-1, 0, 1}, {9, 7, 5});
    const struct
    {
        uint32_t id;
        int32_t expected;
    } finds[] = {{7, 0}, {9, 1}, {4, 3}, {5, -1}};
    for (const auto& f : finds)
        EXPECT_EQ(SkeletonFindNode(a.skeleton, f.id), f.expected) << f.id;
    EXPECT_EQ(SkeletonFindNode(nullptr, 7), -1);

    // One entry per node of a, holding the index in b of the node with the same id: 7 is at 1,
    // both 9s are at 0, and 4 is missing, hence -1.
    int32_t forward[4];
    SkeletonBuildIndexArray(forward, *a.skeleton, *b.skeleton);
    EXPECT_EQ(std::vector<int32_t>(forward, forward + 4), (std::vector<int32_t>{1, 0, 0, -1}));
    // One entry per node of b, derived from forward. Nodes 1 and 2 of a both map to node 0, and
    // the later one stays; b's node 2, with id 5, has no source.
    int32_t reverse[3];
    SkeletonBuildReverseIndexArray(reverse, forward, *a.skeleton, *b.skeleton);
    EXPECT_EQ(std::vector<int32_t>(reverse, reverse + 3), (std::vector<int32_t>{2, 0, -1}))
        << "the higher of two sources wins; an unmapped node keeps -1";
}

TEST(Skeleton, PoseCopiesTakeThePrefixOrTheIndices)
{
    SkeletonFixture five({-1, 0, 1, 2, 3});
    SkeletonFixture three({-1, 0, 1});
    SkeletonPose& big = five.Pose();
    SkeletonPose& small = three.Pose();
    for (uint32_t i = 0; i < 5; ++i)
        big.m_X.Get()[i].t = float4{float(i + 1), 0, 0, 0};
    // The copy stops at the shorter pose, here three nodes, so node 2 arrives with its 3.
    SkeletonPoseCopy(big, small);
    EXPECT_EQ(small.m_X.Get()[2].t.x, 3.0f);
    for (uint32_t i = 0; i < 3; ++i)
        small.m_X.Get()[i].t.x = -1.0f;
    SkeletonPoseCopy(small, big);
    EXPECT_EQ(big.m_X.Get()[2].t.x, -1.0f);
    EXPECT_EQ(big.m_X.Get()[3].t.x, 4.0f) << "nodes past the source are left alone";
    // The entry for a source node names its target: source node 0 goes to node 4, which held 5
    // until now, and -1 names no target.
    const int32_t indices[3] = {4, -1, 0};
    SkeletonPoseCopyToIndices(small, big, 3, indices);
    EXPECT_EQ(big.m_X.Get()[4].t.x, -1.0f);
}

TEST(Skeleton, ATwoNodeChildSitsAtThreeAndComesBack)
{
    SkeletonFixture f({-1, 0});
    SkeletonPose& local = f.Pose();
    SkeletonPose& global = f.Pose();
    SkeletonPose& back = f.Pose();
    // The parent's scale applies to the child's offset: 1 + 2 * 1 = 3, and the child's global
    // scale is 2 * 1 = 2.
    local.m_X.Get()[0] = xform{{1, 0, 0, 0}, {0, 0, 0, 1}, {2, 2, 2, 2}};
    local.m_X.Get()[1] = xform{{1, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}};
    SkeletonPoseComputeGlobal(*f.skeleton, local, global);
    EXPECT_EQ(global.m_X.Get()[1].t, (float4{3, 0, 0, 0}));
    EXPECT_EQ(global.m_X.Get()[1].s, (float4{2, 2, 2, 2}));
    // The way back undoes this: (3 - 1) / 2 = 1 for the offset and 2 / 2 = 1 for the scale. The
    // root has no parent to divide out, so its local must equal its global exactly.
    SkeletonPoseComputeLocalChain(*f.skeleton, global, back, 1, 0);
    ExpectXformNear(back.m_X.Get()[1], local.m_X.Get()[1], 1e-6f, "child local");
    ExpectXformNear(back.m_X.Get()[0], local.m_X.Get()[0], 0.0f, "root local is its global");
}

TEST(Skeleton, ChainsTouchOnlyTheNodesBetweenNodeAndStop)
{
    // 0 - 1 - 2 - 3, and 4 hanging from 1.
    SkeletonFixture f({-1, 0, 1, 2, 1});
    std::mt19937 random(7);
    SkeletonPose& local = f.Pose();
    SkeletonPose& whole = f.Pose();
    for (uint32_t i = 0; i < 5; ++i)
        local.m_X.Get()[i] = RandomXform(random);
    SkeletonPoseComputeGlobal(*f.skeleton, local, whole);

    // One walk from node up to stop; touched has a flag for each of the five nodes and marks those
    // the walk has to compute.
    struct Case
    {
        const char* what;
        int32_t node;
        int32_t stop;
        std::vector<bool> touched;
    };
    // The stop node itself belongs to the chain. In the last row node 4 is not above node 3, so
    // the walk up never meets it and takes in 3, 2, 1 and 0.
    const Case cases[] = {
        {"node equal to stop recomputes that node only", 2, 2, {false, false, true, false, false}},
        {"from the stop node down", 3, 1, {false, true, true, true, false}},
        {"a stop that is no ancestor runs to the root", 3, 4, {true, true, true, true, false}},
    };
    const xform marker{{99, 99, 99, 0}, {0, 0, 0, 1}, {5, 5, 5, 5}};
    for (const Case& c : cases)
    {
        SkeletonPose& global = f.Pose();
        SkeletonPoseCopy(whole, global);
        // Nodes above the stop hold their true globals; the chain's own are overwritten with the marker.
        for (uint32_t i = 0; i < 5; ++i)
            if (c.touched[i])
                global.m_X.Get()[i] = marker;
        // The marked nodes can come out right only if they are computed from the top down: node 2
        // needs the new global of node 1, not the marker.
        SkeletonPoseComputeGlobalChain(*f.skeleton, local, global, c.node, c.stop);
        for (uint32_t i = 0; i < 5; ++i)
            ExpectXformNear(global.m_X.Get()[i], whole.m_X.Get()[i], 1e-5f,
                            std::string(c.what) + " node " + std::to_string(i));

        // The same preparation for the rotation-only chain. The marker's identity rotation shows a
        // node that was missed, and its translation of 99 has to survive because this chain leaves
        // t alone.
        SkeletonPose& rotations = f.Pose();
        SkeletonPoseCopy(whole, rotations);
        for (uint32_t i = 0; i < 5; ++i)
            if (c.touched[i])
                rotations.m_X.Get()[i] = marker;
        SkeletonPoseComputeGlobalQChain(*f.skeleton, local, rotations, c.node, c.stop);
        for (uint32_t i = 0; i < 5; ++i)
        {
            EXPECT_NEAR(std::fabs(Dot4(rotations.m_X.Get()[i].q, whole.m_X.Get()[i].q)), 1.0f, 1e-5f) << c.what;
            if (c.touched[i])
            {
                EXPECT_EQ(rotations.m_X.Get()[i].t, marker.t) << c.what << ": the rotation chain writes only q";
            }
        }

        // Fresh poses start as identity, so a translation still at zero below proves that a node
        // was not written. The random locals have other translations.
        SkeletonPose& locals = f.Pose();
        SkeletonPose& qLocals = f.Pose();
        SkeletonPoseComputeLocalChain(*f.skeleton, whole, locals, c.node, c.stop);
        SkeletonPoseComputeLocalQChain(*f.skeleton, whole, qLocals, c.node, c.stop);
        for (uint32_t i = 0; i < 5; ++i)
        {
            if (c.touched[i])
            {
                ExpectXformNear(locals.m_X.Get()[i], local.m_X.Get()[i], 1e-5f, c.what);
                EXPECT_NEAR(std::fabs(Dot4(qLocals.m_X.Get()[i].q, local.m_X.Get()[i].q)), 1.0f, 1e-5f) << c.what;
                EXPECT_EQ(qLocals.m_X.Get()[i].t, (float4{0, 0, 0, 0})) << c.what;
            }
            else
            {
                EXPECT_EQ(locals.m_X.Get()[i].t, (float4{0, 0, 0, 0})) << c.what << ": node " << i << " untouched";
            }
        }
    }
}

TEST(Skeleton, RandomSkeletonsComeBackFromGlobalToLocal)
{
    std::mt19937 random(2024);
    uint32_t digest = 0;
    for (int round = 0; round < 40; ++round)
    {
        // Between 1 and 40 nodes. Each parent is drawn below its child's index, which gives any
        // tree shape while keeping parents first; node 1 can only hang from node 0.
        const uint32_t count = 1 + random() % 40;
        std::vector<int32_t> parents(count, -1);
        for (uint32_t i = 1; i < count; ++i)
            parents[i] = int32_t(random() % i);
        SkeletonFixture f(parents);
        ASSERT_EQ(CheckSkeleton(*f.skeleton), nullptr);
        SkeletonPose& local = f.Pose();
        SkeletonPose& global = f.Pose();
        SkeletonPose& back = f.Pose();
        for (uint32_t i = 0; i < count; ++i)
            local.m_X.Get()[i] = RandomXform(random);
        // Rounding errors add up along a chain of parents, and a chain may be nearly 40 nodes
        // long, hence a looser tolerance than in the small cases.
        SkeletonPoseComputeGlobal(*f.skeleton, local, global);
        SkeletonPoseComputeLocal(*f.skeleton, global, back);
        for (uint32_t i = 0; i < count; ++i)
            ExpectXformNear(back.m_X.Get()[i], local.m_X.Get()[i], 2e-4f,
                            "round " + std::to_string(round) + " node " + std::to_string(i));
        // The checksum runs on from round to round over the raw bytes of the transforms, w lanes
        // included. Changing the seed, the number or order of draws, the round count or the
        // arithmetic therefore changes the expected value.
        digest = CRC32Update(digest, global.m_X.Get(), count * sizeof(xform));
    }
    // The globals bit for bit: the scalar math gives these on every instruction set.
    EXPECT_EQ(digest, 0xDDE6E7DBu) << std::hex << digest;
}

TEST(Skeleton, CheckRefusesWhatAWalkCannotEvaluate)
{
    // Parents must precede their nodes so that one pass in index order finds a parent's global
    // ready. -1 is the mark for no parent or no axes; -7 is refused. With one set of axes, 0 is
    // the sole valid index, so 1 is already past the end.
    const struct
    {
        std::vector<int32_t> parents;
        std::vector<int32_t> axes;
        uint32_t axesCount;
        bool sound;
    } cases[] = {
        {{-1, 0, 1, 0}, {-1, -1, -1, -1}, 0, true},
        {{-1, 0, 3, 0}, {-1, -1, -1, -1}, 0, false}, // parent after its node
        {{-1, 1}, {-1, -1}, 0, false},               // its own parent
        {{0, 0}, {-1, -1}, 0, false},                // first node not a root
        {{-1, -7}, {-1, -1}, 0, false},
        {{-1, 0}, {-1, 1}, 1, false}, // axes index past the axes
        {{-1, 0}, {-1, 0}, 1, true},
        {{}, {}, 0, true},
    };
    for (const auto& c : cases)
    {
        memory::KinetraAllocator allocator;
        Skeleton* skeleton = CreateSkeleton(uint32_t(c.parents.size()), c.axesCount, allocator);
        for (size_t i = 0; i < c.parents.size(); ++i)
        {
            skeleton->m_Node.Get()[i].m_ParentId = c.parents[i];
            skeleton->m_Node.Get()[i].m_AxesId = c.axes[i];
        }
        // CheckSkeleton reports a sound skeleton with nullptr and a broken one with something
        // else, so the comparison turns its answer into a bool. A skeleton with no nodes counts as
        // sound.
        EXPECT_EQ(CheckSkeleton(*skeleton) == nullptr, c.sound) << c.parents.size();
        DestroySkeleton(skeleton, allocator);
    }
}

TEST(Skeleton, PosesPassThroughValueArraysByTheirBindings)
{
    SkeletonFixture f({-1, 0, 1});
    memory::KinetraAllocator& allocator = f.allocator;
    // Four entries start as positions and the last two are retyped, with m_Index restarting at 0
    // for the new type. This has to happen before CreateValueArray, which takes its counts per
    // type from here: two positions, one rotation and one scale.
    ValueArrayConstant* constant = CreateValueArrayConstant(kPositionType, 4, allocator);
    constant->m_ValueArray.Get()[2].m_Type = kQuaternionType;
    constant->m_ValueArray.Get()[2].m_Index = 0;
    constant->m_ValueArray.Get()[3].m_Type = kScaleType;
    constant->m_ValueArray.Get()[3].m_Index = 0;
    ValueArray* values = CreateValueArray(constant, allocator);
    ASSERT_EQ(values->m_PositionCount, 2u);
    // Node 0 is the root and is skipped from node 1 on; node 2 has no rotation binding; 9 is out of range.
    const SkeletonTQSMap bindings[3] = {{0, -1, -1}, {1, 0, 0}, {0, -1, 9}};
    SkeletonPose& pose = f.Pose();
    SkeletonPose& defaults = f.Pose();
    for (uint32_t i = 0; i < 3; ++i)
        defaults.m_X.Get()[i] = xform{{float(10 + i), 0, 0, 0}, {1, 0, 0, 0}, {3, 3, 3, 3}};
    values->m_PositionValues.Get()[0] = float4{1, 1, 1, 0};
    values->m_PositionValues.Get()[1] = float4{2, 2, 2, 0};
    values->m_QuaternionValues.Get()[0] = float4{0, 1, 0, 0};
    values->m_ScaleValues.Get()[0] = float4{4, 4, 4, 4};

    // Starts at node 1 with no skip list, so node 0 keeps its identity. Node 1 is taken wholly
    // from the values, while node 2 mixes position 0 with the default rotation and scale.
    ValuesToSkeletonPose(*f.skeleton, pose, *values, defaults, bindings, nullptr, 1);
    EXPECT_EQ(pose.m_X.Get()[0].t, (float4{0, 0, 0, 0})) << "nodes before the first are left alone";
    EXPECT_EQ(pose.m_X.Get()[1].t, (float4{2, 2, 2, 0}));
    EXPECT_EQ(pose.m_X.Get()[1].q, (float4{0, 1, 0, 0}));
    EXPECT_EQ(pose.m_X.Get()[1].s, (float4{4, 4, 4, 4}));
    EXPECT_EQ(pose.m_X.Get()[2].t, (float4{1, 1, 1, 0}));
    EXPECT_EQ(pose.m_X.Get()[2].q, (float4{1, 0, 0, 0})) << "an unbound part comes from the default pose";
    EXPECT_EQ(pose.m_X.Get()[2].s, (float4{3, 3, 3, 3})) << "a binding past the values comes from the default";

    // A skip entry other than -1 holds its node back, so the 5 keeps node 1 out of the values.
    const int32_t skip[3] = {-1, 5, -1};
    // Nodes 0 and 2 both write position 0 in index order: the 7 goes in first and node 2's 1
    // replaces it. Node 1's 8 must not arrive until the call without a skip list.
    pose.m_X.Get()[0].t = float4{7, 7, 7, 0};
    pose.m_X.Get()[1].t = float4{8, 8, 8, 0};
    SkeletonPoseToValues(*f.skeleton, pose, *values, bindings, skip, 0);
    EXPECT_EQ(values->m_PositionValues.Get()[0], (float4{1, 1, 1, 0})) << "node 2 is written after node 0";
    EXPECT_EQ(values->m_PositionValues.Get()[1], (float4{2, 2, 2, 0})) << "node 1 is skipped";
    SkeletonPoseToValues(*f.skeleton, pose, *values, bindings, nullptr, 0);
    EXPECT_EQ(values->m_PositionValues.Get()[1], (float4{8, 8, 8, 0}));

    DestroyValueArray(values, allocator);
    DestroyValueArrayConstant(constant, allocator);
}
