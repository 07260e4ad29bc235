/*
 * Builds the fixture's five-node avatar against a small scene of transforms and checks how
 * skeleton nodes are matched to transforms by path hash and how a pose is then written back. One
 * kind of binding holds one slot per node and takes local poses; the other holds a list of exposed
 * children and takes world poses. Each test fills identity poses from Pose() only where it needs a
 * value. Destroying a bound object must null its slot, so the later apply calls run on bindings
 * with gaps.
 */
#include "Runtime/Animation/AnimatorSkeletonBindings.h"

#include "Runtime/Animation/GenericBindingCache.h"

#include "Runtime/Animation/Tests/GenericBindingTestScene.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Kinetra/AvatarConstant.h"

using namespace AnimationTests;

namespace
{
// Skeleton: 0 the root, 1 "a", 2 "a/b", 3 "ghost" (no transform), 4 "slots".
class SkeletonBindingsTest : public BindingSceneTest
{
protected:
    void SetUp() override
    {
        BindingSceneTest::SetUp();
        avatar = NewAvatar(
            {{"", -1, 0, 0, 0}, {"a", 0, 0, 1, 0}, {"a/b", 1, 0, 0, 2}, {"ghost", 0, 0, 0, 0}, {"slots", 0, 3, 0, 0}},
            {2, 3, -1});
    }
    void TearDown() override
    {
        // Runs before the scene goes, since the bindings point at its transforms; in a test that
        // built none the pointer is still null.
        DestroySkeletonBindings(bindings, allocator);
        BindingSceneTest::TearDown();
    }

    kinetra::SkeletonPose& Pose()
    {
        // Each call allocates a new pose sized to the avatar's skeleton, so changes to one pose
        // don't show in the next.
        kinetra::SkeletonPose* pose = kinetra::CreateSkeletonPose(avatar->m_AvatarSkeleton.Get(), m_ConstantAllocator);
        for (uint32_t i = 0; i < pose->m_Count; ++i)
            pose->m_X.Get()[i] = kinetra::xform::Identity();
        return *pose;
    }

    kinetra::AvatarConstant* avatar = nullptr;
    kinetra::memory::KinetraAllocator allocator;
    AnimatorSkeletonBindings* bindings = nullptr;
};
} // namespace

TEST_F(SkeletonBindingsTest, PathsHashFromTheRootAndFindTheirNodes)
{
    std::vector<TransformPathEntry> bySkeleton, byList;
    CollectTransformsWithPathHash(m_Root->GetTransform(), kCRC32StartState, bySkeleton, avatar, true);
    CollectTransformsWithPathHash(m_Root->GetTransform(), kCRC32StartState, byList, avatar, false);
    struct Case
    {
        GameObject* object;
        uint32_t hash;
        int32_t bySkeleton;
        int32_t byList;
    };
    // Depth first in child order; by list, a node is found by its own name's hash.
    const Case cases[] = {
        {m_Root, 0, 0, 0},
        {m_A1, NameHash("a"), 1, 1},
        {m_B1, NameHash("a/b"), 2, -1},
        {m_A2, NameHash("a"), 1, 1},
        {m_B2, NameHash("a/b"), 2, -1},
        {m_Slots, NameHash("slots"), 4, 4},
        {m_Face, NameHash("face"), -1, -1},
    };
    // Must stop the test on a mismatch, because the loop below indexes both lists by case number.
    ASSERT_EQ(bySkeleton.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(bySkeleton[i].transform, &cases[i].object->GetTransform()) << i;
        EXPECT_EQ(bySkeleton[i].pathHash, cases[i].hash) << i;
        EXPECT_EQ(bySkeleton[i].nodeIndex, cases[i].bySkeleton) << i;
        EXPECT_EQ(byList[i].nodeIndex, cases[i].byList) << i;
    }
}

TEST_F(SkeletonBindingsTest, ListedNodesAndTheirAncestorsBindTheFirstTransformAtTheirPath)
{
    bindings = CreateSkeletonBindings(m_Root->GetTransform(), avatar, allocator);
    ASSERT_NE(bindings, nullptr);
    ASSERT_EQ(bindings->nodeCount, 5u);
    // Node 2 is listed, so its ancestors 1 and 0 bind too. Node 3 is listed but has no transform.
    // Node 4 has one in the scene but is neither listed nor an ancestor. The second "a" loses to
    // the first.
    const Transform* expected[] = {&m_Root->GetTransform(), &m_A1->GetTransform(), &m_B1->GetTransform(), nullptr,
                                   nullptr};
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(bindings->nodeTransforms[i], expected[i]) << "node " << i;
    EXPECT_EQ(bindings->changeMask, 3u);
    EXPECT_EQ(bindings->exposedCount, 0u);

    // A null avatar still yields an object, which is not the fixture's and so is freed here by
    // hand.
    AnimatorSkeletonBindings* none = CreateSkeletonBindings(m_Root->GetTransform(), nullptr, allocator);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->nodeCount, 0u) << "no skeleton, no node transforms";
    EXPECT_EQ(none->changeMask, 0u);
    DestroySkeletonBindings(none, allocator);
}

TEST_F(SkeletonBindingsTest, LocalPosesSkipNodeZeroAndDestroyedTransforms)
{
    bindings = CreateSkeletonBindings(m_Root->GetTransform(), avatar, allocator);
    ASSERT_NE(bindings, nullptr);
    kinetra::SkeletonPose& pose = Pose();
    pose.m_X.Get()[0].t = {9, 9, 9, 0};
    pose.m_X.Get()[1].t = {1, 2, 3, 0};
    // Length 2 on purpose: the expected z of 1 shows the division by the length.
    pose.m_X.Get()[2].q = {0, 0, 2, 0};
    pose.m_X.Get()[2].s = {5, 5, 5, 0};
    ApplySkeletonLocalPose(*bindings, pose);
    EXPECT_EQ(m_Root->GetTransform().GetLocalPosition(), Vector3f(0, 0, 0)) << "node 0 is never written";
    EXPECT_EQ(m_A1->GetTransform().GetLocalPosition(), Vector3f(1, 2, 3));
    const Quaternionf& q = m_B1->GetTransform().GetLocalRotation();
    EXPECT_NEAR(q.z, 1.0f, 1e-6f) << "rotations are normalised";
    EXPECT_EQ(m_B1->GetTransform().GetLocalScale(), Vector3f(1, 1, 1)) << "scale is not written";
    EXPECT_EQ(m_A1->GetTransform().GetPendingChangeMask() & 3, 3) << "pending, not sent";

    DestroyObjectWithChecks(m_B1);
    // The slot stays in place and turns null, so node indices keep their meaning and the next
    // apply still reaches node 1.
    EXPECT_EQ(bindings->nodeTransforms[2], nullptr);
    pose.m_X.Get()[1].t = {4, 4, 4, 0};
    ApplySkeletonLocalPose(*bindings, pose);
    EXPECT_EQ(m_A1->GetTransform().GetLocalPosition(), Vector3f(4, 4, 4));
}

TEST_F(SkeletonBindingsTest, ExposedChildrenFollowTheirNodeOrTheirMeshsRootBone)
{
    // The face matches no node itself; this hash makes it follow node 2 while its own node stays
    // -1.
    m_FaceMesh->SetRootBoneNameHash(NameHash("a/b"));
    bindings = CreateExposedTransformBindings(m_Root->GetTransform(), avatar, allocator);
    ASSERT_NE(bindings, nullptr);
    EXPECT_EQ(bindings->nodeCount, 0u);
    struct Case
    {
        GameObject* object;
        int32_t own;
        int32_t pose;
    };
    const Case cases[] = {{m_A1, 1, 1}, {m_A2, 1, 1}, {m_Slots, 4, 4}, {m_Face, -1, 2}};
    ASSERT_EQ(bindings->exposedCount, std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(bindings->exposed[i].transform, &cases[i].object->GetTransform()) << i;
        EXPECT_EQ(bindings->exposed[i].ownNode, cases[i].own) << i;
        EXPECT_EQ(bindings->exposed[i].poseNode, cases[i].pose) << i;
    }
    // Moving the root separates world from local results: world x 1 under a parent at 10 gives
    // local x 1 - 10 = -9.
    m_Root->GetTransform().SetLocalPosition(Vector3f(10, 0, 0));
    kinetra::SkeletonPose& pose = Pose();
    pose.m_X.Get()[2].t = {1, 2, 3, 0};
    ApplyExposedTransformPose(*bindings, pose);
    EXPECT_EQ(m_Face->GetTransform().GetPosition(), Vector3f(1, 2, 3)) << "world poses";
    EXPECT_EQ(m_Face->GetTransform().GetLocalPosition(), Vector3f(-9, 2, 3));

    // Entry 2 is the slots object; the apply after it must pass over the null.
    DestroyObjectWithChecks(m_Slots);
    EXPECT_EQ(bindings->exposed[2].transform, nullptr);
    ApplyExposedTransformPose(*bindings, pose);
}

TEST_F(SkeletonBindingsTest, AChildWithoutNodeOrRootBoneIsNotExposed)
{
    bindings = CreateExposedTransformBindings(m_Root->GetTransform(), avatar, allocator);
    ASSERT_NE(bindings, nullptr);
    for (uint32_t i = 0; i < bindings->exposedCount; ++i)
        EXPECT_NE(bindings->exposed[i].transform, &m_Face->GetTransform());
    // With no root bone hash set on the face's mesh, the two "a" children and "slots" remain.
    EXPECT_EQ(bindings->exposedCount, 3u);
}
