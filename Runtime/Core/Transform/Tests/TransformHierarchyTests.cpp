/*
 * Drives a Transform hierarchy through its setters and through deliberately damaged links, and
 * compares the resulting values, child lists, cached matrices, log entries and messages with fixed
 * expectations. The message checks read strings of the form name:mask, so a list of them shows who
 * was told, in which order and what changed. ClearReceived usually stands just before the step
 * under test, since messages from earlier steps would count too. The last part labels recorder
 * components and checks that a receiver remembered from one move is not used by the next after
 * something it depended on has changed.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include "Runtime/Core/Transform/Tests/TransformTestFixture.h"
#include "Runtime/Serialize/TransferFunctions/ReferenceRemapper.h"

using namespace TransformTesting;

namespace
{
class TransformHierarchyTest : public TransformTestBase
{
};

// The kind reads as bits: 0 for a scale of one, 1 for a uniform one, 2 for a non-uniform one, and
// 4 added when the scale mirrors. Only an odd number of negative axes mirrors, so (-1, -2, 3) is 2
// while (-1, 2, 3) is 6; (-1, -1, -1) is 6 too, although its axes are equal. Values close to one
// count as one: 1.00005 gives 0, 1.0002 gives 2. NaN comes out as non-uniform.
TEST_F(TransformHierarchyTest, ScaleKindTable)
{
    struct Case
    {
        Vector3f scale;
        int kind;
    } cases[] = {
        {{1, 1, 1}, 0},   {{1.00005f, 1, 1}, 0},
        {{2, 2, 2}, 1},   {{-1, -1, -1}, 6},
        {{1, 2, 3}, 2},   {{-1, 2, 3}, 6},
        {{-1, -2, 3}, 2}, {{1, 1, 1.0002f}, 2},
        {{0, 0, 0}, 1},   {{std::numeric_limits<float>::quiet_NaN(), 1, 1}, 2},
    };
    Transform* t = MakeBareTransform();
    for (const Case& c : cases)
    {
        t->SetLocalScale(c.scale);
        EXPECT_EQ(c.kind, int(t->GetScaleKind())) << "scale " << c.scale.x << ", " << c.scale.y << ", " << c.scale.z;
    }
}

// Each case reparents a child with keep-world values and checks that its world
// position, rotation and rotation-and-scale survive.
struct KeepWorldCase
{
    const char* what;
    // old chain (root first), the child's local values, new chain (root first)
    std::vector<std::tuple<Vector3f, Quaternionf, Vector3f>> oldChain;
    std::tuple<Vector3f, Quaternionf, Vector3f> child;
    std::vector<std::tuple<Vector3f, Quaternionf, Vector3f>> newChain;
    // When set, localScale holds the local scale the child must end up with, such as (2, 4, 6) for
    // a world scale of (1, 2, 3) under a parent of scale 0.5.
    bool expectLocalScale;
    Vector3f localScale;
};

TEST_F(TransformHierarchyTest, SetParentKeepsWorldValues)
{
    const Quaternionf id = Quaternionf::identity();
    const Vector3f one(1, 1, 1);
    // The turned child has its x axis along the parent's y, so parent (1, 2, 3) and child (1, 1,
    // 2) give (2, 1, 6) at the root. In the mirrored case the world x scale of -1 is divided by
    // the new chain's 2 and z by its 3, which gives (-0.5, 1, 1/3). Turns below a non-uniform
    // scale are right angles here, since other angles can give a shear that no local scale can
    // express.
    std::vector<KeepWorldCase> cases = {
        {"uniform parent to root",
         {{Vector3f(1, 2, 3), AxisAngleDegrees({0, 1, 0}, 30), Vector3f(2, 2, 2)}},
         {Vector3f(1, 0, 0), AxisAngleDegrees({1, 0, 0}, 45), one},
         {},
         true,
         Vector3f(2, 2, 2)},
        {"root under rotated uniform parent",
         {},
         {Vector3f(3, 4, 5), AxisAngleDegrees({0, 0, 1}, 45), Vector3f(1, 2, 3)},
         {{Vector3f(-1, 0, 2), AxisAngleDegrees({0, 1, 0}, 90), Vector3f(0.5f, 0.5f, 0.5f)}},
         true,
         Vector3f(2, 4, 6)},
        {"turned child of a non-uniform parent to root",
         {{Vector3f(0, 1, 0), id, Vector3f(1, 2, 3)}},
         {Vector3f(1, 1, 1), AxisAngleDegrees({0, 0, 1}, 90), Vector3f(1, 1, 2)},
         {},
         true,
         Vector3f(2, 1, 6)},
        {"mirrored parent into a turned non-uniform chain",
         {{Vector3f(0, 0, 0), id, Vector3f(-1, 1, 1)}},
         {Vector3f(2, 0, 0), id, one},
         {{Vector3f(0, 0, 0), id, Vector3f(2, 1, 1)},
          {Vector3f(1, 1, 1), AxisAngleDegrees({0, 0, 1}, 90), Vector3f(1, 1, 3)}},
         true,
         Vector3f(-0.5f, 1, 1.0f / 3.0f)},
        {"two-level non-uniform chain to root",
         {{Vector3f(0, 0, 0), AxisAngleDegrees({0, 1, 0}, 30), Vector3f(2, 2, 2)},
          {Vector3f(0, 1, 0), id, Vector3f(1, 3, 1)}},
         {Vector3f(0, 0, 1), id, one},
         {},
         true,
         Vector3f(2, 6, 2)},
    };

    for (const KeepWorldCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Transform* oldParent = nullptr;
        // Each transform is made under the previous one, so after the loop oldParent is the
        // innermost of the chain, or null for an empty chain, which makes the child a root.
        for (const auto& [p, q, s] : c.oldChain)
            oldParent = MakeBareTRS(oldParent, p, q, s);
        Transform* newParent = nullptr;
        for (const auto& [p, q, s] : c.newChain)
            newParent = MakeBareTRS(newParent, p, q, s);
        const auto& [cp, cq, cs] = c.child;
        Transform* child = MakeBareTRS(oldParent, cp, cq, cs);

        Vector3f worldPosition = child->GetPosition();
        Quaternionf worldRotation = child->GetRotation();
        Matrix3x3f worldRS = child->GetWorldRotationAndScale();

        ASSERT_TRUE(child->SetParent(newParent, kWorldPositionStays));
        EXPECT_EQ(newParent, child->GetParent());
        EXPECT_TRUE(VectorNear(worldPosition, child->GetPosition(), 1e-4f)) << "world position moved";
        EXPECT_TRUE(RotationNear(worldRotation, child->GetRotation(), 1e-5f)) << "world rotation changed";
        EXPECT_TRUE(Matrix3Near(worldRS, child->GetWorldRotationAndScale(), 1e-4f)) << "world scale changed";
        if (c.expectLocalScale)
        {
            EXPECT_TRUE(VectorNear(c.localScale, child->GetLocalScale(), 1e-5f));
        }
        // The parent link and the child lists are separate data, so both ends are checked: gone
        // from the old list, present once in the new one.
        if (oldParent != nullptr)
        {
            EXPECT_TRUE(oldParent->FindChildEntry(child) == oldParent->end()) << "still listed at the old parent";
        }
        if (newParent != nullptr)
        {
            ASSERT_EQ(1, newParent->GetChildrenCount());
            EXPECT_EQ(child, newParent->GetChild(0));
            EXPECT_TRUE(newParent->Validate());
        }
    }
}

// Dividing a world scale by a parent scale of zero has no finite answer. The expected outcome is a
// local scale of exactly zero and a local position that stays finite; the child's world scale
// cannot be kept here.
TEST_F(TransformHierarchyTest, KeepWorldUnderZeroScaleParentGivesZeroScale)
{
    Transform* parent = MakeBareTRS(nullptr, {1, 2, 3}, Quaternionf::identity(), {0, 0, 0});
    Transform* child = MakeBareTRS(nullptr, {5, 5, 5}, AxisAngleDegrees({0, 1, 0}, 20), {2, 2, 2});
    ASSERT_TRUE(child->SetParent(parent, kWorldPositionStays));
    EXPECT_EQ(Vector3f(0, 0, 0), child->GetLocalScale());
    EXPECT_TRUE(IsFinite(child->GetLocalPosition())) << "degenerate parent must not produce NaN";
}

TEST_F(TransformHierarchyTest, SetParentWithoutKeepWorldKeepsLocalValues)
{
    Transform* parent = MakeNode("parent");
    parent->SetLocalTRS({1, 2, 3}, AxisAngleDegrees({1, 1, 0}, 70), {2, 3, 4});
    Transform* child = MakeNode("child");
    child->SetLocalTRS({4, 5, 6}, AxisAngleDegrees({0, 0, 1}, 10), {1, 2, 1});
    Transform* grandchild = MakeNode("grandchild", child);
    ClearReceived();

    ASSERT_TRUE(child->SetParent(parent, kLocalPositionStays));
    EXPECT_EQ(Vector3f(4, 5, 6), child->GetLocalPosition());
    EXPECT_EQ(Vector3f(1, 2, 1), child->GetLocalScale());
    // 43 is 32 + 8 + 2 + 1: parent, scale, rotation and position, since with fixed local values
    // all of them may differ in world space. The grandchild gets the same bits plus 256, which
    // marks a change handed down from an ancestor.
    EXPECT_EQ((std::vector<std::string>{"child:43", "grandchild:299"}), MessagesNamed("OnTransformChanged"));
    // Both parent messages go to the whole moved subtree, the children message only to the new
    // parent, as there is no old one to tell.
    EXPECT_EQ((std::vector<std::string>{"child:0", "grandchild:0"}), MessagesNamed("OnBeforeTransformParentChanged"));
    EXPECT_EQ((std::vector<std::string>{"child:0", "grandchild:0"}), MessagesNamed("OnTransformParentChanged"));
    EXPECT_EQ((std::vector<std::string>{"parent:0"}), MessagesNamed("OnTransformChildrenChanged"));
    (void)grandchild;
}

TEST_F(TransformHierarchyTest, KeepWorldSendsParentChangedOnlyAndTellsBothParents)
{
    Transform* a = MakeNode("a");
    Transform* b = MakeNode("b");
    Transform* child = MakeNode("child", a);
    ClearReceived();
    ASSERT_TRUE(child->SetParent(b, kWorldPositionStays));
    // Just the parent bit, against 43 when local values are kept: the world position, rotation and
    // scale are the same as before.
    EXPECT_EQ((std::vector<std::string>{"child:32"}), MessagesNamed("OnTransformChanged"));
    EXPECT_EQ((std::vector<std::string>{"a:0", "b:0"}), MessagesNamed("OnTransformChildrenChanged"));
}

TEST_F(TransformHierarchyTest, SameParentAgainMovesToEndAndNotifies)
{
    Transform* parent = MakeNode("parent");
    Transform* first = MakeNode("first", parent);
    Transform* second = MakeNode("second", parent);
    // A move to the current parent is not skipped: the child is taken out of the list and appended
    // again, so {first, second} becomes {second, first}.
    ASSERT_TRUE(first->SetParent(parent, kWorldPositionStays));
    ASSERT_EQ(2, parent->GetChildrenCount());
    EXPECT_EQ(second, parent->GetChild(0));
    EXPECT_EQ(first, parent->GetChild(1));
    EXPECT_EQ((std::vector<std::string>{"parent:0", "parent:0"}), MessagesNamed("OnTransformChildrenChanged"));
}

// Accepting one of these moves would tie a transform into its own subtree, and a walk up the
// parents would never end. The refusal has to come before any change or message, so the parents,
// the local position and the message list are checked to be as before.
TEST_F(TransformHierarchyTest, RefusesSelfAndDescendantsWithoutEffect)
{
    Transform* root = MakeNode("root");
    Transform* child = MakeNode("child", root);
    Transform* grandchild = MakeNode("grandchild", child);
    root->SetLocalPosition({1, 2, 3});
    ClearReceived();
    EXPECT_FALSE(root->SetParent(root, kWorldPositionStays));
    EXPECT_FALSE(root->SetParent(grandchild, kWorldPositionStays));
    EXPECT_FALSE(child->SetParent(grandchild, 0));
    EXPECT_EQ(nullptr, root->GetParent());
    EXPECT_EQ(root, child->GetParent());
    EXPECT_EQ(Vector3f(1, 2, 3), root->GetLocalPosition());
    EXPECT_TRUE(Received().empty()) << "a refused reparent must not notify";
    EXPECT_TRUE(Logged().empty()) << "refusal into the own subtree is silent";
}

// kDisableTransformChanged wins over kWorldPositionStays: the local values stay at (1, 1, 1)
// instead of being worked out again for a parent of scale 2 at x = 5. Clearing the cached matrices
// cannot be left out with the messages, because the child now stands elsewhere in the world and
// old matrices in its subtree would be wrong.
TEST_F(TransformHierarchyTest, OptionEightSendsNothingKeepsLocalValuesButInvalidates)
{
    Transform* parent = MakeNode("parent");
    parent->SetLocalTRS({5, 0, 0}, Quaternionf::identity(), {2, 2, 2});
    Transform* child = MakeNode("child");
    child->SetLocalPosition({1, 1, 1});
    Transform* grandchild = MakeNode("grandchild", child);
    Matrix4x4f m;
    // Working out the grandchild's matrix also caches the child's on the way, so the move has
    // caches to clear.
    grandchild->CalculateLocalToWorldMatrix(m);
    ASSERT_TRUE(child->HasCachedMatrix());
    ClearReceived();

    ASSERT_TRUE(child->SetParent(parent, kDisableTransformChanged | kWorldPositionStays));
    EXPECT_TRUE(Received().empty());
    EXPECT_EQ(Vector3f(1, 1, 1), child->GetLocalPosition());
    EXPECT_EQ(Vector3f(1, 1, 1), child->GetLocalScale());
    EXPECT_FALSE(child->HasCachedMatrix());
    EXPECT_FALSE(grandchild->HasCachedMatrix()) << "the subtree's caches must be cleared";
    EXPECT_EQ(parent, child->GetParent());
}

namespace ActivationProbe
{
// The hook is handed only the recorder, so the new parent and the outcome pass through these two
// variables; the test sets both before it installs the hook.
Transform* target = nullptr;
bool result = true;
// Only the child reparents; the parent's own components are left alone.
void TryReparent(TransformMessageRecorder& recorder)
{
    Transform* t = recorder.GetGameObjectPtr()->GetTransformPtr();
    if (std::string(recorder.GetGameObjectPtr()->GetName()) == "child")
        result = t->SetParent(target, kWorldPositionStays);
}
} // namespace ActivationProbe

TEST_F(TransformHierarchyTest, ReparentingDuringActivationIsRefused)
{
    Transform* parent = MakeNode("parent");
    Transform* child = MakeNode("child", parent);
    Transform* elsewhere = MakeNode("elsewhere");
    ActivationProbe::target = elsewhere;
    // Starts as true, so the false expected later proves that the hook ran and that SetParent
    // refused.
    ActivationProbe::result = true;
    TransformMessageRecorder::deactivateHook = &ActivationProbe::TryReparent;
    ClearReceived();
    Logged().clear();

    // The child's components are deactivated inside the parent's pass.
    parent->GetGameObjectPtr()->Deactivate(kNormalDeactivate);
    // The hook is static; left in place it would also run in later deactivations.
    TransformMessageRecorder::deactivateHook = nullptr;

    EXPECT_FALSE(ActivationProbe::result);
    EXPECT_EQ(parent, child->GetParent());
    EXPECT_EQ(0, elsewhere->GetChildrenCount());
    // One entry, logged against the child that was asked to move and not against the parent being
    // deactivated.
    ASSERT_EQ(1u, Logged().size());
    EXPECT_EQ("Cannot change GameObject hierarchy while activating or deactivating the parent.", Logged()[0].text);
    EXPECT_EQ(child->GetInstanceID(), Logged()[0].instanceID);
    EXPECT_TRUE(MessagesNamed("OnBeforeTransformParentChanged").empty());
}

TEST_F(TransformHierarchyTest, ReparentingOfDestroyedObjectsIsRefused)
{
    Transform* parent = MakeNode("parent");
    Transform* doomed = MakeNode("doomed");
    Transform* child = MakeNode("child");
    // Marks the object while it still exists. From then on it can neither get a new parent nor
    // take in a child, and unlike the refusal during activation this one logs nothing.
    doomed->GetGameObjectPtr()->WillDestroyGameObject();
    EXPECT_FALSE(doomed->SetParent(parent, kWorldPositionStays));
    EXPECT_FALSE(child->SetParent(doomed, kWorldPositionStays));
    EXPECT_EQ(0, parent->GetChildrenCount());
    EXPECT_EQ(0, doomed->GetChildrenCount());
    EXPECT_TRUE(Logged().empty());
}

TEST_F(TransformHierarchyTest, MoveToFirstSibling)
{
    Transform* parent = MakeNode("parent");
    Transform* a = MakeNode("a", parent);
    Transform* b = MakeNode("b", parent);
    Transform* c = MakeNode("c", parent);
    Transform* root = MakeNode("root");

    // Two ways of having nothing to do: root has no parent to be ordered under, and a is first
    // already.
    for (Transform* unchanged : {root, a})
    {
        ClearReceived();
        unchanged->MoveToFirstSibling();
        EXPECT_TRUE(Received().empty());
    }
    ClearReceived();
    // c goes from index 2 to 0 and the others keep their order: {a, b, c} becomes {c, a, b}. Only
    // c hears of it, with mask 128 and a parent message although its parent is the same; the
    // parent gets no children message.
    c->MoveToFirstSibling();
    ASSERT_EQ(3, parent->GetChildrenCount());
    EXPECT_EQ(c, parent->GetChild(0));
    EXPECT_EQ(a, parent->GetChild(1));
    EXPECT_EQ(b, parent->GetChild(2));
    EXPECT_EQ((std::vector<std::string>{"c:128"}), MessagesNamed("OnTransformChanged"));
    EXPECT_EQ((std::vector<std::string>{"c:0"}), MessagesNamed("OnTransformParentChanged"));
    EXPECT_TRUE(MessagesNamed("OnTransformChildrenChanged").empty());

    Transform* only = MakeNode("only", a);
    ClearReceived();
    only->MoveToFirstSibling();
    EXPECT_TRUE(Received().empty());
}

TEST_F(TransformHierarchyTest, RemoveFromParentKeepsLinkAndOrder)
{
    Transform* parent = MakeNode("parent");
    Transform* a = MakeNode("a", parent);
    Transform* b = MakeNode("b", parent);
    Transform* c = MakeNode("c", parent);
    ClearReceived();
    // Takes b out of the parent's child list but leaves b's own parent link, so afterwards b names
    // a parent that does not list it. The argument true asks for messages; false, used for c
    // below, does the same in silence.
    b->RemoveFromParent(true);
    ASSERT_EQ(2, parent->GetChildrenCount());
    EXPECT_EQ(a, parent->GetChild(0));
    EXPECT_EQ(c, parent->GetChild(1));
    EXPECT_EQ(parent, b->GetParent()) << "the parent link itself stays";
    EXPECT_EQ((std::vector<std::string>{"b:0"}), MessagesNamed("OnBeforeTransformParentChanged"));
    EXPECT_EQ((std::vector<std::string>{"b:32"}), MessagesNamed("OnTransformChanged"));
    EXPECT_EQ((std::vector<std::string>{"parent:0"}), MessagesNamed("OnTransformChildrenChanged"));

    ClearReceived();
    c->RemoveFromParent(false);
    ASSERT_EQ(1, parent->GetChildrenCount());
    EXPECT_EQ(a, parent->GetChild(0));
    EXPECT_TRUE(Received().empty());

    // c has left the list already, so this second removal must find nothing and leave a alone.
    parent->RemoveChildEntry(c);
    EXPECT_EQ(1, parent->GetChildrenCount()) << "erasing an absent entry changes nothing";
    EXPECT_TRUE(parent->FindChildEntry(c) == parent->end());
}

TEST_F(TransformHierarchyTest, DepthAndAncestry)
{
    Transform* root = MakeBareTransform();
    Transform* mid = MakeBareTransform(root);
    Transform* leaf = MakeBareTransform(mid);
    Transform* other = MakeBareTransform();
    // Depth counts the steps up to the root. The ancestry test includes the transform itself and
    // holds in one direction only: leaf is below root, root is not below leaf.
    EXPECT_EQ(0, root->GetParentDepth());
    EXPECT_EQ(2, leaf->GetParentDepth());
    EXPECT_TRUE(leaf->IsSelfOrDescendantOf(leaf));
    EXPECT_TRUE(leaf->IsSelfOrDescendantOf(root));
    EXPECT_FALSE(root->IsSelfOrDescendantOf(leaf));
    EXPECT_FALSE(leaf->IsSelfOrDescendantOf(other));
}

// Masks read as sums: 1 is position, 2 rotation, 8 scale, 64 the awake from code and 256 a change
// from an ancestor. Below the root, position is added in each case that sends anything, because
// turning or scaling a parent carries its children along: rotation gives 2 on the root and 256 + 2
// + 1 = 259 below. An immediate scale change sends 8 + 2 + 1 = 11 on the root itself.
TEST_F(TransformHierarchyTest, ChangeMasksReachTheSubtree)
{
    Transform* root = MakeNode("root");
    Transform* child = MakeNode("child", root);
    MakeNode("grandchild", child);
    struct Case
    {
        const char* what;
        void (*apply)(Transform*);
        std::vector<std::string> expected;
    } cases[] = {
        {"position",
         [](Transform* t) {
             t->SetLocalPosition({1, 0, 0});
         },
         {"root:1", "child:257", "grandchild:257"}},
        {"rotation also moves the children",
         [](Transform* t) {
             t->SetLocalRotation(AxisAngleDegrees({0, 1, 0}, 10));
         },
         {"root:2", "child:259", "grandchild:259"}},
        {"scale",
         [](Transform* t) {
             t->SetLocalScale({2, 2, 2});
         },
         {"root:11", "child:267", "grandchild:267"}},
        {"world position",
         [](Transform* t) {
             t->SetPosition({0, 3, 0});
         },
         {"root:1", "child:257", "grandchild:257"}},
        {"position and rotation",
         [](Transform* t) {
             t->SetPositionAndRotation({0, 3, 0}, Quaternionf::identity());
         },
         {"root:3", "child:259", "grandchild:259"}},
        {"reset", [](Transform* t) { t->Reset(); }, {"root:11", "child:267", "grandchild:267"}},
        {"awake from code",
         [](Transform* t) { t->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad); },
         {"root:75", "child:331", "grandchild:331"}},
        {"awake after file load is silent", [](Transform* t) { t->AwakeAfterLoad(kDidLoadFromDisk); }, {}},
        {"zero axis rotation is silent",
         [](Transform* t) {
             t->RotateAroundWorldAxis({0, 0, 0}, 1.0f);
         },
         {}},
    };
    // The cases share one root and run in order, so each starts from what the previous one left.
    // The position and rotation case therefore sets a position the root already has, and its mask
    // still includes the position bit.
    for (const Case& c : cases)
    {
        ClearReceived();
        c.apply(root);
        EXPECT_EQ(c.expected, MessagesNamed("OnTransformChanged")) << c.what;
    }
}

TEST_F(TransformHierarchyTest, TransformsWithoutReceiversStayQuietButChildrenStillHear)
{
    // The last argument leaves root without a change receiver. The send must not stop there: the
    // child below still gets its 256 + 1 = 257.
    Transform* root = MakeNode("root", nullptr, false);
    Transform* child = MakeNode("child", root, true);
    EXPECT_FALSE(root->GetHasChangeReceivers());
    EXPECT_TRUE(child->GetHasChangeReceivers());
    ClearReceived();
    root->SetLocalPosition({0, 1, 0});
    EXPECT_EQ((std::vector<std::string>{"child:257"}), MessagesNamed("OnTransformChanged"));
}

TEST_F(TransformHierarchyTest, DeferredSettersCollectAndFlush)
{
    Transform* root = MakeNode("root");
    Transform* child = MakeNode("child", root);
    Transform* grandchild = MakeNode("grandchild", child);
    MakeNode("greatgrandchild", grandchild);
    root->SetLocalRotation(AxisAngleDegrees({0, 1, 0}, 40));
    ClearReceived();

    // The negated quaternion is the same rotation: nothing recorded.
    grandchild->SetLocalRotationDeferred(-grandchild->GetLocalRotation());
    // A shift of 0.000001 is too small to count as a change, so no bit is set.
    grandchild->SetLocalPositionDeferred(grandchild->GetLocalPosition() + Vector3f(1e-6f, 0, 0));
    EXPECT_EQ(0, grandchild->GetPendingChangeMask());

    grandchild->SetLocalPositionDeferred({0, 0, 2});
    EXPECT_EQ(1, grandchild->GetPendingChangeMask());
    EXPECT_TRUE(Received().empty()) << "deferred setters never notify";

    // The walk starts at root, but root and child have nothing pending and send nothing. The
    // grandchild reports its own 1, and the transform below it gets that as 256 + 1.
    root->SendPendingChanges();
    EXPECT_EQ((std::vector<std::string>{"grandchild:1", "greatgrandchild:257"}), MessagesNamed("OnTransformChanged"));
    EXPECT_EQ(0, grandchild->GetPendingChangeMask());

    // A parent's change merges with the child's pending bits.
    child->SetLocalPositionDeferred({0, 5, 0});
    grandchild->SetLocalScaleDeferred({1, 2, 1});
    ClearReceived();
    // Root's turn hands 2 + 1 = 3 down. The child adds its pending 1 and stays at 3; the
    // grandchild adds its pending 8 and sends 11; the last one inherits 11 and gets 256 + 11 =
    // 267. The two with pending changes of their own send without the 256, and one message carries
    // both causes.
    root->SetLocalRotation(AxisAngleDegrees({0, 1, 0}, 10));
    EXPECT_EQ((std::vector<std::string>{"root:2", "child:3", "grandchild:11", "greatgrandchild:267"}),
              MessagesNamed("OnTransformChanged"));
    EXPECT_EQ(2, int(grandchild->GetScaleKind()));
}

TEST_F(TransformHierarchyTest, DeferredRotationUnderMirrorAlsoFlagsScale)
{
    Transform* mirror = MakeNode("mirror");
    // Below a mirrored parent a turn is recorded as a change of scale too, so the deferred setter
    // gives 2 + 8 = 10 and not just 2.
    mirror->SetLocalScale({-1, 1, 1});
    Transform* child = MakeNode("child", mirror);
    Matrix4x4f m;
    // Fills the cache, so the checks below can tell when it is dropped: not by the setter but by
    // SendPendingChanges. Until then the cached matrix is older than the local values.
    child->CalculateLocalToWorldMatrix(m);
    child->SetLocalRotationDeferred(AxisAngleDegrees({0, 0, 1}, 30));
    EXPECT_EQ(2 | 8, child->GetPendingChangeMask());
    EXPECT_TRUE(child->HasCachedMatrix()) << "deferred setters leave the cache flag alone";
    child->SendPendingChanges();
    EXPECT_FALSE(child->HasCachedMatrix());
}

TEST_F(TransformHierarchyTest, BroadcastIsPreOrder)
{
    Transform* root = MakeNode("root");
    Transform* a = MakeNode("a", root);
    MakeNode("a1", a);
    MakeNode("b", root);
    ClearReceived();
    MessageArgument none;
    // A parent comes before its children, and a1 before b: one child's whole subtree is done
    // before the next sibling starts.
    root->BroadcastMessageToHierarchy(kOnTransformChildrenChanged, none);
    EXPECT_EQ((std::vector<std::string>{"root:0", "a:0", "a1:0", "b:0"}), MessagesNamed("OnTransformChildrenChanged"));
}

TEST_F(TransformHierarchyTest, FindDescendantByPath)
{
    // Of the two children named a only the second has a child b, so a/b is found only if the
    // search goes on after the first match leads nowhere. The child called ab checks that names
    // are compared over the whole path part: looking for a must not give ab, nor the other way
    // round.
    Transform* root = MakeNode("root");
    Transform* a1 = MakeNode("a", root);
    Transform* a2 = MakeNode("a", root);
    Transform* ab = MakeNode("b", a2);
    Transform* abc = MakeNode("c", ab);
    Transform* longName = MakeNode("ab", root);

    // An empty path is the transform itself, a closing slash is ignored and .. steps to the
    // parent. From abc three steps up reach root; a fourth has nowhere to go, which gives null.
    struct Case
    {
        Transform* from;
        const char* path;
        Transform* expected;
    } cases[] = {
        {root, "", root},
        {root, "..", nullptr},
        {root, "a", a1},
        {root, "a/", a1},
        {root, "a/b", ab},
        {root, "a/b/c", abc},
        {root, "ab", longName},
        {root, "a/x", nullptr},
        {abc, "..", ab},
        {abc, "../..", a2},
        {abc, "../../../ab", longName},
        {abc, "../../../../x", nullptr},
        {root, "b", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.from->FindDescendantByPath(c.path)) << "path '" << c.path << "'";
}

TEST_F(TransformHierarchyTest, FindTransformByRootPath)
{
    // Carries the same name as the root X made later; a root lookup has to pass over this one
    // because it gets a parent.
    Transform* nested = MakeNode("X");
    Transform* holder = MakeNode("holder");
    nested->SetParent(holder, 0);
    Transform* foo = MakeNode("Foo");
    Transform* bar = MakeNode("bar", foo);
    Transform* x = MakeNode("X");
    Transform* inactive = MakeNode("hidden");
    inactive->GetGameObjectPtr()->Deactivate(kNormalDeactivate);

    EXPECT_EQ(x, FindTransformByRootPath("/X")) << "a non-root X must not match a root path";
    EXPECT_EQ(bar, FindTransformByRootPath("Foo/bar"));
    // Foo uses up the first three letters and the rest, bar, is looked up below it, with or
    // without a slash between.
    EXPECT_EQ(bar, FindTransformByRootPath("Foobar")) << "the name is compared as a prefix of the path";
    EXPECT_EQ(nullptr, FindTransformByRootPath("Fo")) << "a name longer than the path was taken for its prefix";
    EXPECT_EQ(nullptr, FindTransformByRootPath("Fox")) << "a name parting from the path at its last letter matched";
    EXPECT_EQ(holder, FindTransformByRootPath("holder")) << "a name that is the whole path did not match";
    EXPECT_EQ(nullptr, FindTransformByRootPath("/"));
    EXPECT_EQ(nullptr, FindTransformByRootPath(""));
    // The object exists but is inactive, and this lookup does not return inactive roots.
    EXPECT_EQ(nullptr, FindTransformByRootPath("hidden"));
    EXPECT_EQ(nested, holder->FindDescendantByPath("X"));
    // A leading slash leaves holder behind and starts at the roots, so the answer is x, while
    // plain X is found among holder's children.
    EXPECT_EQ(x, holder->FindDescendantByPath("/X"));
}

// An empty name is a prefix of every path: the whole path is then looked up
// under that object, roots only too.
TEST_F(TransformHierarchyTest, FindTransformByRootPathThroughAnUnnamedRoot)
{
    Transform* unnamed = MakeNode("");
    Transform* inner = MakeNode("inner", unnamed);
    Transform* deep = MakeNode("deep", inner);
    // inner/deep works with and without the leading slash, but /deep gives null: deep is two
    // levels down and each part of a path covers one level. A lone slash gives null, not the
    // unnamed root.
    struct Case
    {
        const char* path;
        Transform* expected;
    } cases[] = {
        {"/inner", inner}, {"/inner/deep", deep}, {"inner/deep", deep}, {"/deep", nullptr}, {"/", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, FindTransformByRootPath(c.path)) << "path '" << c.path << "'";
}

TEST_F(TransformHierarchyTest, CheckConsistencyRepairsLoadedData)
{
    Transform* parent = MakeBareTransform();
    Transform* child = MakeBareTransform(parent);
    Transform* stranger = MakeBareTransform();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // Broken child list: the child three times, and one that belongs elsewhere.
    Transform::TransformList& list = parent->GetChildrenInternal();
    // MakeBareTransform(parent) listed the child once, so with these two it stands there three
    // times. stranger is listed but does not name this parent, and the last entry names an
    // instance that cannot be loaded.
    list.push_back(Transform::TransformLink(child));
    list.push_back(Transform::TransformLink(child));
    list.push_back(Transform::TransformLink(stranger));
    list.push_back(Transform::TransformLink::FromInstanceID(123456788));
    parent->SetLocalValuesInternal({nan, 1, inf}, Quaternionf(0, 0, 0, 0), {1, -inf, 2});

    // Each number is repaired on its own: NaN and infinities become 0 while finite neighbours
    // stay, so the scale (1, -inf, 2) turns into (1, 0, 2). A quaternion of length zero has no
    // direction to normalize and becomes the identity.
    parent->CheckConsistency();
    EXPECT_EQ(Vector3f(0, 1, 0), parent->GetLocalPosition());
    EXPECT_EQ(Vector3f(1, 0, 2), parent->GetLocalScale());
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), parent->GetLocalRotation());
    ASSERT_EQ(1, parent->GetChildrenCount());
    EXPECT_EQ(child, parent->GetChild(0));
    EXPECT_TRUE(parent->Validate());

    // Three entries for four removed links: the two extra links to the child share one message.
    // The first two entries name the linked transform; the last names the parent, since there is
    // no child object to name.
    ASSERT_EQ(3u, Logged().size());
    EXPECT_EQ(
        "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent",
        Logged()[0].text);
    EXPECT_EQ(child->GetInstanceID(), Logged()[0].instanceID);
    EXPECT_EQ("CheckConsistency: Transform child has another parent", Logged()[1].text);
    EXPECT_EQ(stranger->GetInstanceID(), Logged()[1].instanceID);
    EXPECT_EQ("CheckConsistency: Transform child can't be loaded", Logged()[2].text);
    EXPECT_EQ(parent->GetInstanceID(), Logged()[2].instanceID);
    for (const LoggedMessage& m : Logged())
        EXPECT_EQ(unsigned(kError), m.mode & kError);
}

// A file can link transforms in a ring; the walks up and down a hierarchy
// (activation, destruction) then went round until the stack ran out.
TEST_F(TransformHierarchyTest, CheckConsistencyBreaksARingOfParents)
{
    struct Case
    {
        const char* what;
        int ring;    // transforms on the ring
        int checked; // the one whose check runs first
    };
    const Case cases[] = {{"its own parent", 1, 0}, {"two", 2, 1}, {"three", 3, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Logged().clear();
        std::vector<Transform*> ring;
        for (int i = 0; i < c.ring; ++i)
            ring.push_back(MakeBareTransform());
        // One below the ring, whose check runs first and must not go round.
        Transform* below = MakeBareTransform();
        below->SetParentInternal(ring[0]);
        ring[0]->GetChildrenInternal().push_back(Transform::TransformLink(below));
        // Transform i gets i + 1 as its father and the last gets the first. In a ring of one, (0 +
        // 1) % 1 is 0, so it becomes its own father and its own child.
        for (int i = 0; i < c.ring; ++i)
        {
            Transform* father = ring[size_t((i + 1) % c.ring)];
            ring[size_t(i)]->SetParentInternal(father);
            father->GetChildrenInternal().push_back(Transform::TransformLink(ring[size_t(i)]));
        }
        // below leads up into the ring but is not on it. Its check has to end and leave the links
        // alone: a cut here would part a valid child from its parent and leave the ring closed.
        below->CheckConsistency();
        EXPECT_TRUE(Logged().empty()) << "a transform below the ring was changed";
        // Checks the ring from the chosen transform on. The first check cuts that one's own parent
        // link; the others then find an ordinary chain and change nothing. In the case of two,
        // transform 1 becomes the root, 0 stays under it, and below reaches it through 0.
        for (int i = 0; i < c.ring; ++i)
            ring[size_t((c.checked + i) % c.ring)]->CheckConsistency();
        int roots = 0;
        for (Transform* t : ring)
            roots += t->GetParent() == nullptr ? 1 : 0;
        EXPECT_EQ(roots, 1) << "the ring was not cut once";
        EXPECT_EQ(ring[size_t(c.checked)]->GetParent(), nullptr) << "the first checked was not made the root";
        ASSERT_EQ(1u, Logged().size());
        EXPECT_EQ("CheckConsistency: Transform is its own ancestor; it is made a root", Logged()[0].text);
        for (Transform* t : ring)
            EXPECT_TRUE(t->Validate());
        Transform* root = below;
        // The step limit ends the walk if the ring is still closed. An open one needs at most
        // c.ring steps: one to ring[0] and one for each further transform.
        for (int steps = 0; root->GetParent() != nullptr && steps <= c.ring; ++steps)
            root = root->GetParent();
        EXPECT_EQ(root, ring[size_t(c.checked)]) << "the transform below does not reach the new root";
    }
}

TEST_F(TransformHierarchyTest, CheckConsistencyRelistsAMissingChild)
{
    Transform* parent = MakeBareTransform();
    Transform* child = MakeBareTransform();
    // Sets only the child's link to its parent; the parent's list stays empty. The child's own
    // check then adds the missing entry, where the parent's check removes wrong ones.
    child->SetParentInternal(parent);
    child->CheckConsistency();
    ASSERT_EQ(1, parent->GetChildrenCount());
    EXPECT_EQ(child, parent->GetChild(0));
}

TEST_F(TransformHierarchyTest, LocalSettersNormalizeRotation)
{
    Transform* t = MakeBareTransform();
    t->SetLocalRotation(Quaternionf(0, 0, 2, 0));
    EXPECT_EQ(Quaternionf(0, 0, 1, 0), t->GetLocalRotation());
    // A length of 0.000001 is too short to normalize, so the identity is stored; (0, 0, 2, 0)
    // above is simply scaled to length one. Further down (0, 3, 0, 4) has length 5 and becomes (0,
    // 0.6, 0, 0.8).
    t->SetLocalRotation(Quaternionf(0, 0, 1e-6f, 0));
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), t->GetLocalRotation());
    t->SetLocalEulerAngles({0, 90, 0});
    EXPECT_TRUE(RotationNear(AxisAngleDegrees({0, 1, 0}, 90), t->GetLocalRotation(), 1e-6f));
    t->SetLocalTRS({1, 2, 3}, Quaternionf(0, 3, 0, 4), {1, 1, 1});
    EXPECT_TRUE(RotationNear(Quaternionf(0, 0.6f, 0, 0.8f), t->GetLocalRotation(), 1e-6f));
    EXPECT_EQ(0, int(t->GetScaleKind()));
}

// Takes the place of a real transfer function: Transform's Transfer calls it for each field, and
// it notes name and flags in call order while leaving the values alone. IsReading returns false,
// so the transform sees a transfer that does not load data.
struct RecordingTransfer
{
    int flags = 0;
    std::vector<std::string> fields;
    int GetFlags() const { return flags; }
    bool IsReading() const { return false; }
    template <class T>
    void Transfer(T&, const char* name, int metaFlags = 0)
    {
        fields.push_back(std::string(name) + ":" + std::to_string(metaFlags));
    }
};

TEST_F(TransformHierarchyTest, TransferFieldOrderAndLinkExclusion)
{
    Transform* t = MakeBareTransform();
    RecordingTransfer all;
    t->Transfer(all);
    EXPECT_EQ((std::vector<std::string>{"m_GameObject:65601", "m_LocalRotation:2048", "m_LocalPosition:2048",
                                        "m_LocalScale:2048", "m_Children:65601", "m_Father:65537"}),
              all.fields);
    RecordingTransfer values;
    // With this flag the fields that link to other objects, m_GameObject, m_Children and m_Father,
    // are left out, and the three value fields keep their order.
    values.flags = kIgnoreObjectLinks;
    t->Transfer(values);
    EXPECT_EQ((std::vector<std::string>{"m_LocalRotation:2048", "m_LocalPosition:2048", "m_LocalScale:2048"}),
              values.fields);
}
} // namespace

// Damaged data can link transforms in a loop; waking them must terminate and
// leave a hierarchy every walk can finish.
TEST_F(TransformHierarchyTest, AwakeBreaksLoopsInLoadedLinks)
{
    struct Case
    {
        const char* name;
        int size; // transforms in the loop
    };
    for (const Case& c : {Case{"two transforms each the other's child", 2}, Case{"a loop of three", 3},
                          Case{"a loop deeper than a short path", 40}})
    {
        SCOPED_TRACE(c.name);
        std::vector<Transform*> loop;
        for (int i = 0; i < c.size; ++i)
            loop.push_back(MakeBareTransform());
        // Both sides of each link are written by hand, since SetParent refuses a move into the
        // transform's own subtree.
        for (int i = 0; i < c.size; ++i)
        {
            Transform* parent = loop[(i + 1) % c.size];
            loop[i]->SetParentInternal(parent);
            parent->GetChildrenInternal().push_back(Transform::TransformLink(loop[i]));
        }
        for (Transform* t : loop)
            t->AwakeAfterLoad(kDidLoadFromDisk);

        // Exactly one link was cut: one root, the others a chain below it.
        int roots = 0;
        for (Transform* t : loop)
        {
            if (t->GetParent() == nullptr)
                ++roots;
            int depth = 0;
            // A chain of c.size transforms is at most c.size - 1 deep. The limit stops the count
            // at c.size + 1 if the parents still loop, so the check below fails instead of the
            // test hanging.
            for (Transform* p = t->GetParent(); p != nullptr && depth <= c.size; p = p->GetParent())
                ++depth;
            EXPECT_LT(depth, c.size) << "parent chain still loops";
            EXPECT_TRUE(t->Validate());
        }
        EXPECT_EQ(1, roots);
    }
}

// Only a link that closes a loop goes: a transform below a ring of parents
// wakes without a cut, and a child link from deep down back to the root is
// dropped while the chain it closes stays whole.
TEST_F(TransformHierarchyTest, AwakeCutsOnlyTheLinkThatClosesALoop)
{
    for (int length : {1, 3, 40})
    {
        SCOPED_TRACE(length);
        std::vector<Transform*> ring;
        for (int i = 0; i < length; ++i)
            ring.push_back(MakeBareTransform());
        for (int i = 0; i < length; ++i)
        {
            Transform* parent = ring[size_t((i + 1) % length)];
            ring[size_t(i)]->SetParentInternal(parent);
            parent->GetChildrenInternal().push_back(Transform::TransformLink(ring[size_t(i)]));
        }
        Transform* below = MakeBareTransform();
        below->SetParentInternal(ring[0]);
        ring[0]->GetChildrenInternal().push_back(Transform::TransformLink(below));
        // below hangs on the closed ring without being part of it. Waking it must leave the ring
        // as it was: ring[0] keeps two children, below and its neighbour in the ring, or itself
        // when length is 1.
        below->AwakeAfterLoad(kDidLoadFromDisk);
        EXPECT_EQ(ring[0], below->GetParent());
        for (Transform* t : ring)
            EXPECT_NE(nullptr, t->GetParent()) << "the ring above was cut by a transform below it";
        EXPECT_EQ(2, ring[0]->GetChildrenCount());

        std::vector<Transform*> chain{MakeBareTransform()};
        for (int i = 1; i <= length; ++i)
        {
            Transform* child = MakeBareTransform();
            child->SetParentInternal(chain.back());
            chain.back()->GetChildrenInternal().push_back(Transform::TransformLink(child));
            chain.push_back(child);
        }
        // The last transform lists chain[0] as a child while chain[0] has no parent, so this loop
        // exists only in the child lists. Waking chain[0] has to drop this one entry and keep the
        // real links.
        chain.back()->GetChildrenInternal().push_back(Transform::TransformLink(chain[0]));
        chain[0]->AwakeAfterLoad(kDidLoadFromDisk);
        EXPECT_EQ(0, chain.back()->GetChildrenCount());
        EXPECT_EQ(nullptr, chain[0]->GetParent());
        for (size_t i = 1; i < chain.size(); ++i)
        {
            EXPECT_EQ(chain[i - 1], chain[i]->GetParent());
            EXPECT_EQ(chain[i], chain[i - 1]->GetChild(0));
        }
    }
}

namespace
{
// Who got OnTransformChanged, by the labels the tests give the components.
std::vector<std::pair<const Object*, std::string>>& ReceiverLabels()
{
    // Static because the message handlers are plain functions and cannot carry a test's state;
    // SetUp empties the list, as it lives on from test to test.
    static std::vector<std::pair<const Object*, std::string>> labels;
    return labels;
}
std::vector<std::string>& ReceivedBy()
{
    static std::vector<std::string> received;
    return received;
}
std::string LabelOf(const Object* object)
{
    for (const auto& entry : ReceiverLabels())
        if (entry.first == object)
            return entry.second;
    // An unlabelled receiver shows up as a question mark, so an unexpected one fails the
    // comparison instead of going unseen.
    return "?";
}
void RecordWho(Object* receiver, int, MessageArgument& argument)
{
    ReceivedBy().push_back(LabelOf(receiver) + ":" + std::to_string(argument.GetInt()));
}
void RecordWhoLate(Object* receiver, int, MessageArgument&)
{
    ReceivedBy().push_back(LabelOf(receiver) + ":late");
}
// Set by a case: runs inside the first receiver's handler, once.
std::function<void()>& DuringHandler()
{
    static std::function<void()> hook;
    return hook;
}
void RecordWhoAndRunHook(Object* receiver, int messageID, MessageArgument& argument)
{
    RecordWho(receiver, messageID, argument);
    // exchange empties the hook before it runs. What the hook does can send messages that come
    // back here, and these must not start it a second time.
    if (std::function<void()> hook = std::exchange(DuringHandler(), nullptr))
        hook();
}

// Points a component's owner link at another id, as the reference remapping
// of a copy does, without touching any component list.
void RewriteOwnerLink(Orvex::Component& component, int from, int to)
{
    struct Functor : GenerateIDFunctor
    {
        int from, to;
        // Only the one id is replaced; any other id maps to itself, so the component's other
        // references stay as they are.
        int GenerateInstanceID(int id, uint32_t) override { return id == from ? to : id; }
    } functor;
    functor.from = from;
    functor.to = to;
    ReferenceRemapper remapper(0, true);
    remapper.SetGenerateIDFunctor(&functor);
    component.TransferReferences(remapper);
}

class TransformChangeReceiverTest : public TransformTestBase
{
protected:
    void SetUp() override
    {
        TransformTestBase::SetUp();
        ReceiverLabels().clear();
        ReceivedBy().clear();
        DuringHandler() = nullptr;
        // Starts from a new handler table with one handler for the recorder class.
        // BuildClassMessageTables comes after the registration it has to take in.
        CreateMessageHandlerTable();
        RegisterMessageHandler(kRecorderClassID, kOnTransformChanged, &RecordWhoAndRunHook, ParamInt);
        BuildClassMessageTables();
    }
    Orvex::Component* MakeRecorder(const char* label)
    {
        auto* recorder = static_cast<Orvex::Component*>(
            Object::CreateObjectOfClass(kRecorderClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ReceiverLabels().push_back({recorder, label});
        return recorder;
    }
};

struct ReceiverCase
{
    const char* name;
    // Changes something between two moves of the object holding recorder A.
    std::function<void(GameObject& go, Orvex::Component& a, GameObject& other)> change;
    std::vector<std::string> secondMove;
};

// The first move lets the transform remember its receiver A. Each case then changes, or pointedly
// does not change, who should hear: through component lists, the class's message flag, handler
// registration, deletion, the transform's own flag or its owner link. The second move must follow
// the new state; a stray A:1 means that the remembered receiver was used after it had stopped
// being right.
TEST_F(TransformChangeReceiverTest, EveryWriterOfWhoReceivesIsSeenByTheNextMove)
{
    const std::vector<ReceiverCase> cases = {
        {"nothing changed", [](GameObject&, Orvex::Component&, GameObject&) {}, {"A:1"}},
        {"a receiver added",
         [this](GameObject& go, Orvex::Component&, GameObject&) { go.AddComponentInternal(MakeRecorder("B")); },
         {"A:1", "B:1"}},
        {"the receiver removed",
         [](GameObject& go, Orvex::Component& a, GameObject&) { go.RemoveComponentAtIndex(go.GetComponentIndex(&a)); },
         {}},
        {"the receiver moved to another object",
         [](GameObject& go, Orvex::Component& a, GameObject& other)
         {
             go.RemoveComponentAtIndex(go.GetComponentIndex(&a));
             other.AddComponentInternal(&a);
         },
         {}},
        {"the class's flag switched off",
         [](GameObject&, Orvex::Component&, GameObject&)
         { GetMessageHandlerTable().SetMessageCallbackBit(kRecorderClassID, kOnTransformChanged.messageID, false); },
         {}},
        {"the class's flag switched off and on",
         [](GameObject&, Orvex::Component&, GameObject&)
         {
             MessageHandlerTable& table = GetMessageHandlerTable();
             // Ends in the state it began in, so A must still hear; a receiver forgotten at the
             // first call has to be found again.
             table.SetMessageCallbackBit(kRecorderClassID, kOnTransformChanged.messageID, false);
             table.SetMessageCallbackBit(kRecorderClassID, kOnTransformChanged.messageID, true);
         },
         {"A:1"}},
        {"a handler registered late",
         [](GameObject&, Orvex::Component&, GameObject&)
         {
             RegisterMessageHandler(kRecorderClassID, kOnTransformChanged, &RecordWhoLate, ParamInt);
             BuildClassMessageTables();
         },
         {"A:late"}},
        {"the list written in place",
         [this](GameObject& go, Orvex::Component& a, GameObject&)
         {
             Orvex::Component* b = MakeRecorder("B");
             GameObject::Container& list = go.GetComponentContainerInternal();
             const size_t at = size_t(go.GetComponentIndex(&a));
             // Overwrites the entry in the list itself, without AddComponentInternal, so b's owner
             // link has to be set by hand on the next line. a still links to go but is no longer
             // listed, so only B hears.
             list[at].component = b;
             b->SetGameObjectInternal(&go);
         },
         {"B:1"}},
        {"the receiver destroyed while still listed",
         [](GameObject&, Orvex::Component& a, GameObject&) { DeleteObjectNow(&a); },
         {}},
        {"another object's receiver destroyed",
         [this](GameObject&, Orvex::Component&, GameObject& other)
         {
             Orvex::Component* c = MakeRecorder("C");
             other.AddComponentInternal(c);
             other.RemoveComponentAtIndex(other.GetComponentIndex(c));
             DeleteObjectNow(c);
         },
         {"A:1"}},
        {"the transform told it has no receivers",
         [](GameObject& go, Orvex::Component&, GameObject&) { go.GetTransformPtr()->SetHasChangeReceivers(false); },
         {}},
        {"the transform told it has no receivers and then that it has",
         [](GameObject& go, Orvex::Component&, GameObject&)
         {
             go.GetTransformPtr()->SetHasChangeReceivers(false);
             go.GetTransformPtr()->SetHasChangeReceivers(true);
         },
         {"A:1"}},
        {"the transform's owner link rewritten in place",
         [this](GameObject& go, Orvex::Component&, GameObject& other)
         {
             other.AddComponentInternal(MakeRecorder("C"));
             // Kept again after that list write; the rewrite itself changes no list.
             go.GetTransformPtr()->SetLocalPosition({1, 0, 0});
             // From here the transform names other as its object while go still lists the
             // transform. The next move must ask other, whose receiver is C.
             RewriteOwnerLink(*go.GetTransformPtr(), go.GetInstanceID(), other.GetInstanceID());
         },
         {"C:1"}},
    };
    // Each case once per kind of move: the local and the world setter of a root.
    const std::vector<std::pair<const char*, void (Transform::*)(const Vector3f&)>> movers = {
        {"local", &Transform::SetLocalPosition}, {"world", &Transform::SetPosition}};
    for (const auto& [moverName, move] : movers)
    {
        for (const ReceiverCase& c : cases)
        {
            SCOPED_TRACE(std::string(moverName) + ": " + c.name);
            GameObject* go = MakeGameObject("moved", false);
            GameObject* other = MakeGameObject("other", false);
            Orvex::Component* a = MakeRecorder("A");
            go->AddComponentInternal(a);
            Transform* t = go->GetTransformPtr();
            ReceivedBy().clear();
            (t->*move)({1, 0, 0});
            EXPECT_EQ((std::vector<std::string>{"A:1"}), ReceivedBy());
            c.change(*go, *a, *other);
            ReceivedBy().clear();
            (t->*move)({2, 0, 0});
            EXPECT_EQ(c.secondMove, ReceivedBy());
            // Back to the one handler for the next case.
            CreateMessageHandlerTable();
            RegisterMessageHandler(kRecorderClassID, kOnTransformChanged, &RecordWhoAndRunHook, ParamInt);
            BuildClassMessageTables();
        }
    }
}

// A kept receiver only speeds up the send: a move with a change still pending,
// a move whose handler adds a child, and a cached matrix all come out as from
// the walk.
TEST_F(TransformChangeReceiverTest, AKeptReceiverSendsWhatTheWalkWould)
{
    struct MoveCase
    {
        const char* name;
        std::function<void(Transform& t, Transform& spare)> before;
        std::vector<std::string> received;
    };
    // A pending bit joins the new move in one message: 2 + 1 = 3 and 8 + 1 = 9. In the last case
    // the handler runs in the middle of the send: A hears 1, the new child hears its own
    // reparenting as 43, and then the move itself reaches it as 256 + 1 = 257, since it is now
    // below the moved transform.
    const std::vector<MoveCase> cases = {
        {"a rotation pending",
         [](Transform& t, Transform&) {
             t.SetLocalRotationDeferred(AxisAngleDegrees({0, 0, 1}, 30));
         },
         {"A:3"}},
        {"a scale pending",
         [](Transform& t, Transform&) {
             t.SetLocalScaleDeferred({2, 2, 2});
         },
         {"A:9"}},
        {"a child added by the handler",
         [](Transform& t, Transform& spare)
         {
             Transform* parent = &t;
             Transform* child = &spare;
             DuringHandler() = [parent, child] { child->SetParent(parent, kLocalPositionStays); };
         },
         {"A:1", "B:43", "B:257"}},
    };
    for (const auto& [moverName, move] : std::vector<std::pair<const char*, void (Transform::*)(const Vector3f&)>>{
             {"local", &Transform::SetLocalPosition}, {"world", &Transform::SetPosition}})
    {
        for (const MoveCase& c : cases)
        {
            SCOPED_TRACE(std::string(moverName) + ": " + c.name);
            GameObject* go = MakeGameObject("moved", false);
            go->AddComponentInternal(MakeRecorder("A"));
            GameObject* spare = MakeGameObject("spare", false);
            spare->AddComponentInternal(MakeRecorder("B"));
            Transform* t = go->GetTransformPtr();
            (t->*move)({1, 0, 0}); // kept from here on
            Matrix4x4f matrix;
            // Fills the cache so that the move has something to clear; a shortcut that only sent
            // the message would leave the old matrix in place.
            t->CalculateLocalToWorldMatrix(matrix);
            ASSERT_TRUE(t->HasCachedMatrix());
            c.before(*t, *spare->GetTransformPtr());
            ReceivedBy().clear();
            (t->*move)({2, 0, 0});
            EXPECT_EQ(c.received, ReceivedBy());
            EXPECT_FALSE(t->HasCachedMatrix());
            EXPECT_EQ(0, t->GetPendingChangeMask());
            EXPECT_TRUE(VectorNear({2, 0, 0}, t->GetPosition(), 0));
            // Removes a hook that no handler took, so it cannot run in the next case.
            DuringHandler() = nullptr;
        }
    }
}

TEST_F(TransformChangeReceiverTest, AHandlerThatChangesWhoReceivesLeavesTheRestToTheWalk)
{
    struct HandlerCase
    {
        const char* name;
        std::function<void(GameObject& go)> during;
        std::vector<std::string> thisMove;
        std::vector<std::string> nextMove;
    };
    // The hook runs inside A's handler and so changes the receivers in the middle of a send. B,
    // appended then, still hears this move; switching the class off comes too late for A but
    // silences the next move. Deleting a recorder that belongs to no object changes neither.
    const std::vector<HandlerCase> cases = {
        {"appends a receiver: it hears the same move",
         [this](GameObject& go) { go.AddComponentInternal(MakeRecorder("B")); },
         {"A:1", "B:1"},
         {"A:1", "B:1"}},
        {"switches the class off: later moves reach nobody",
         [](GameObject&)
         { GetMessageHandlerTable().SetMessageCallbackBit(kRecorderClassID, kOnTransformChanged.messageID, false); },
         {"A:1"},
         {}},
        {"destroys an unrelated object", [this](GameObject&) { DeleteObjectNow(MakeRecorder("C")); }, {"A:1"}, {"A:1"}},
    };
    for (const auto& [moverName, move] : std::vector<std::pair<const char*, void (Transform::*)(const Vector3f&)>>{
             {"local", &Transform::SetLocalPosition}, {"world", &Transform::SetPosition}})
    {
        for (const HandlerCase& c : cases)
        {
            SCOPED_TRACE(std::string(moverName) + ": " + c.name);
            GameObject* go = MakeGameObject("moved", false);
            go->AddComponentInternal(MakeRecorder("A"));
            Transform* t = go->GetTransformPtr();
            (t->*move)({1, 0, 0}); // kept from here on
            ReceivedBy().clear();
            GameObject* target = go;
            // The handler empties the hook as it runs it, so the third move shows the lasting
            // effect of the change without making it again.
            DuringHandler() = [&c, target] { c.during(*target); };
            (t->*move)({2, 0, 0});
            EXPECT_EQ(c.thisMove, ReceivedBy());
            ReceivedBy().clear();
            (t->*move)({3, 0, 0});
            EXPECT_EQ(c.nextMove, ReceivedBy());
            // Undoes the case that switches the class off, since the cases that follow use the
            // same handler table.
            GetMessageHandlerTable().SetMessageCallbackBit(kRecorderClassID, kOnTransformChanged.messageID, true);
        }
    }
}
} // namespace
