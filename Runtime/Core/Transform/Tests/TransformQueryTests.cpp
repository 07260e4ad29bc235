/*
 * Checks what transforms answer about world space (matrices, points, directions, rotations, kinds
 * of scale) against a second computation: the plain product of local matrices, another query, or
 * numbers worked out by hand. The tests build roots or parent chains through the fixture, query a
 * transform and compare, mostly within a tolerance. Asking for a leaf's matrix also fills a cache
 * along its ancestors, and moving an ancestor must empty it again, so in the cache tests the order
 * of the calls is part of what is checked. Later tests cover the world-space setters and the
 * matrices without scale.
 */
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Core/Transform/Tests/TransformTestFixture.h"

using namespace TransformTesting;

namespace
{
class TransformQueryTest : public TransformTestBase
{
protected:
    // A chain of depth transforms with varied rotations, positions and scales;
    // returns the leaf. Scales are kept away from zero.
    Transform* MakeRandomChain(int depth, unsigned seed, bool nonUniform, std::vector<Transform*>* out = nullptr)
    {
        // The generator is local and seeded by the caller, so a chain does not depend on which
        // tests ran before.
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        std::uniform_real_distribution<float> scale(0.5f, 2.0f);
        Transform* parent = nullptr;
        for (int i = 0; i < depth; ++i)
        {
            // The 1.5 offset keeps z at 0.5 or more, so the axis can never have zero length when
            // AxisAngleDegrees normalizes it.
            Vector3f axis(unit(rng), unit(rng), unit(rng) + 1.5f);
            Quaternionf q = AxisAngleDegrees(axis, unit(rng) * 170.0f);
            Vector3f p(unit(rng) * 3.0f, unit(rng) * 3.0f, unit(rng) * 3.0f);
            float u = scale(rng);
            Vector3f s = nonUniform ? Vector3f(scale(rng), scale(rng), scale(rng)) : Vector3f(u, u, u);
            // Mirrors levels 1, 4, 7 and so on. A chain of three levels gets one mirror and a
            // chain of five gets two, so both odd and even numbers of mirrors are met.
            if (nonUniform && i % 3 == 1)
                s.y = -s.y;
            parent = MakeBareTRS(parent, p, q, s);
            if (out != nullptr)
                out->push_back(parent);
        }
        return parent;
    }

    // M_root ... M_leaf from T R S matrices, independent of the cache and of the NoScale shortcut.
    static Matrix4x4f ProductOfLocalMatrices(Transform* leaf)
    {
        // The first pass multiplies onto this matrix, so the loop relies on a default-constructed
        // matrix being the identity.
        Matrix4x4f result;
        for (Transform* t = leaf; t != nullptr; t = t->GetParent())
        {
            Matrix4x4f local;
            local.SetTRS(t->GetLocalPosition(), t->GetLocalRotation(), t->GetLocalScale());
            // The walk goes upwards, so each ancestor is multiplied on the left: a leaf C under a
            // root R gives C first, then R * C.
            result = local * result;
        }
        return result;
    }
};

TEST_F(TransformQueryTest, PointsAndDirectionsAgreeWithTheMatrixProduct)
{
    const Vector3f points[] = {{0, 0, 0}, {1, 0, 0}, {0.5f, -2, 3}, {-4, 1, 0.25f}};
    for (int variant = 0; variant < 6; ++variant)
    {
        SCOPED_TRACE(variant);
        // Even variants give uniform chains of 2, 4 and 6 levels, odd ones non-uniform chains of
        // 3, 5 and 7, each from its own seed.
        Transform* leaf = MakeRandomChain(2 + variant, 17u + variant, variant % 2 == 1);
        Matrix4x4f expected = ProductOfLocalMatrices(leaf);
        Matrix4x4f cached = leaf->GetLocalToWorldMatrix();
        EXPECT_TRUE(Matrix4Near(expected, cached, 2e-4f)) << "cached local-to-world differs from the product";
        EXPECT_TRUE(VectorNear(expected.GetPosition(), leaf->GetPosition(), 2e-4f));

        Matrix4x4f inverse = leaf->GetWorldToLocalMatrix();
        Matrix4x4f roundTrip = inverse * cached;
        EXPECT_TRUE(Matrix4Near(Matrix4x4f::Identity(), roundTrip, 1e-4f)) << "world-to-local is not the inverse";

        Quaternionf rotation = leaf->GetRotation();
        for (const Vector3f& p : points)
        {
            // The world point is fed back into the inverse below, so the pair is tested as a round
            // trip as well as against the product.
            Vector3f world = leaf->TransformPoint(p);
            EXPECT_TRUE(VectorNear(expected.MultiplyPoint3(p), world, 2e-4f));
            EXPECT_TRUE(VectorNear(p, leaf->InverseTransformPoint(world), 2e-4f)) << "inverse does not undo";
            Vector3f direction = leaf->TransformDirection(p);
            // Directions are compared with the bare world rotation. Position and scale must have
            // no part in it, even on the non-uniform and mirrored chains.
            EXPECT_TRUE(VectorNear(RotateVectorByQuat(rotation, p), direction, 1e-5f));
            EXPECT_NEAR(Magnitude(p), Magnitude(direction), 1e-4f) << "directions ignore scale";
            EXPECT_TRUE(VectorNear(p, leaf->InverseTransformDirection(direction), 1e-4f));
        }
    }
}

TEST_F(TransformQueryTest, PositionRotationAndTypeMatchTheCache)
{
    for (int variant = 0; variant < 4; ++variant)
    {
        Transform* leaf = MakeRandomChain(5, 100u + variant, variant >= 2);
        Vector3f p;
        Quaternionf q;
        // Queried before this test has asked for a matrix, so the type cannot come from a cache
        // filled here. The matrix call below must then report the same type.
        TransformType type = leaf->GetPositionRotationAndType(p, q);
        Matrix4x4f m;
        EXPECT_EQ(int(leaf->CalculateLocalToWorldMatrix(m)), int(type));
        EXPECT_TRUE(VectorNear(leaf->GetPosition(), p, 1e-6f));
        EXPECT_TRUE(RotationNear(leaf->GetRotation(), q, 1e-6f));
        Vector3f p2;
        Quaternionf q2;
        leaf->GetPositionAndRotation(p2, q2);
        // Compared with == and not a tolerance: both calls must return the very same values.
        EXPECT_EQ(p, p2);
        EXPECT_EQ(q, q2);
    }
}

TEST_F(TransformQueryTest, CacheFillsTheChainAndMovingTheRootClearsIt)
{
    std::vector<Transform*> chain;
    // Thirty-one nodes, leaf included, are as many as DeepChainFallsBackAboveTheListCapacity
    // expects in one list (its entries 39 down to 9), so this chain needs no fallback.
    Transform* leaf = MakeRandomChain(31, 5u, false, &chain);
    Transform* sibling = MakeBareTRS(chain[29], {1, 2, 3}, Quaternionf::identity(), {1, 1, 1});
    for (Transform* t : chain)
        ASSERT_FALSE(t->HasCachedMatrix());

    Matrix4x4f m;
    leaf->CalculateLocalToWorldMatrix(m);
    for (size_t i = 0; i < chain.size(); ++i)
        EXPECT_TRUE(chain[i]->HasCachedMatrix()) << "ancestor " << i << " not cached";
    // The sibling hangs under chain[29], the leaf's parent, but is no ancestor of the leaf, so the
    // leaf's query must not touch it.
    EXPECT_FALSE(sibling->HasCachedMatrix());

    // The sibling's matrix now composes only its own level onto the cached parent.
    Matrix4x4f siblingMatrix = sibling->GetLocalToWorldMatrix();
    EXPECT_TRUE(Matrix4Near(ProductOfLocalMatrices(sibling), siblingMatrix, 2e-3f));

    // Awakening after a file load notifies nobody but still drops the subtree's caches.
    chain[0]->AwakeAfterLoad(kDidLoadFromDisk);
    for (size_t i = 0; i < chain.size(); ++i)
        EXPECT_FALSE(chain[i]->HasCachedMatrix()) << "awake left ancestor " << i << " cached";
    // Fills the caches again. Without this the check after the move would pass on caches that the
    // awakening had already emptied.
    leaf->CalculateLocalToWorldMatrix(m);
    ASSERT_TRUE(chain[0]->HasCachedMatrix());

    chain[0]->SetLocalPosition({9, 9, 9});
    for (size_t i = 0; i < chain.size(); ++i)
        EXPECT_FALSE(chain[i]->HasCachedMatrix()) << "ancestor " << i << " kept a stale cache";
    EXPECT_FALSE(sibling->HasCachedMatrix());
    // Empty flags alone would not show that the new position is used, so the matrix is rebuilt and
    // compared with a fresh product.
    EXPECT_TRUE(Matrix4Near(ProductOfLocalMatrices(leaf), leaf->GetLocalToWorldMatrix(), 2e-3f));
}

TEST_F(TransformQueryTest, DeepChainFallsBackAboveTheListCapacity)
{
    std::vector<Transform*> chain;
    // Gentle values keep forty levels numerically tame.
    Transform* parent = nullptr;
    for (int i = 0; i < 40; ++i)
    {
        // Only every fifth level scales, eight of the forty, so the total is 1.05 to the eighth,
        // about 1.48, and rounding errors stay small.
        parent = MakeBareTRS(parent, Vector3f(0.1f, 0.2f * (i % 3), -0.1f), AxisAngleDegrees({0, 1, 1}, 7.0f + i),
                             i % 5 == 0 ? Vector3f(1.05f, 1.05f, 1.05f) : Vector3f(1, 1, 1));
        chain.push_back(parent);
    }
    Transform* leaf = chain.back();
    Matrix4x4f m;
    leaf->CalculateLocalToWorldMatrix(m);
    // The result must be right across the point where the list ends and the fallback supplies the
    // rest.
    EXPECT_TRUE(Matrix4Near(ProductOfLocalMatrices(leaf), m, 1e-3f));

    // chain[39] is the leaf; its 31st ancestor is chain[8].
    for (int i = 39; i >= 9; --i)
        EXPECT_TRUE(chain[i]->HasCachedMatrix()) << "entry " << i << " of the list not cached";
    EXPECT_TRUE(chain[8]->HasCachedMatrix()) << "the 31st ancestor must be cached";
    // Entries 39 to 9 and the ancestor chain[8] make 32 cached nodes. The eight above them
    // contribute to the result but must stay uncached.
    for (int i = 7; i >= 0; --i)
        EXPECT_FALSE(chain[i]->HasCachedMatrix()) << "ancestor " << i << " above the fallback got cached";
}

TEST_F(TransformQueryTest, CombinedTypes)
{
    struct Case
    {
        const char* what;
        Vector3f parentScale, childScale;
        // The expected type as a number: 0 for no scale, 1 for uniform, 2 for non-uniform, with 4
        // added when the mirrors do not cancel. One mirror gives 2 | 4 = 6; two mirrors drop the 4
        // but keep the 2. A uniform -2 on three axes is an odd number of mirrors and also counts
        // as 6, not as uniform.
        int childType;
    } cases[] = {
        {"two mirrors cancel", {-1, 1, 1}, {-1, 1, 1}, 2},
        {"one mirror", {-1, 1, 1}, {1, 1, 1}, 6},
        {"uniform under uniform", {2, 2, 2}, {3, 3, 3}, 1},
        {"uniform under non-uniform", {1, 2, 1}, {3, 3, 3}, 2},
        {"no scale", {1, 1, 1}, {1, 1, 1}, 0},
        {"negative uniform under no scale", {1, 1, 1}, {-2, -2, -2}, 6},
    };
    for (const Case& c : cases)
    {
        Transform* parent = MakeBareTRS(nullptr, {0, 0, 0}, Quaternionf::identity(), c.parentScale);
        Transform* child = MakeBareTRS(parent, {0, 0, 0}, Quaternionf::identity(), c.childScale);
        Matrix4x4f m;
        EXPECT_EQ(c.childType, int(child->CalculateLocalToWorldMatrix(m))) << c.what;
        Vector3f p;
        Quaternionf q;
        // The query that returns no matrix must combine the types of parent and child in the same
        // way.
        EXPECT_EQ(c.childType, int(child->GetPositionRotationAndType(p, q))) << c.what;
    }
}

TEST_F(TransformQueryTest, NearlyUnitScaleIsExactlyOneForMatricesOnly)
{
    // The scale is off by 0.00005, close enough to one to be classed as no scale. TransformPoint
    // still multiplies by the stored value, 1 + 10 * 1.00005 = 11.0005, while the matrix holds
    // exactly 1 and the inverse gives 10, where dividing by the stored scale would give about
    // 9.9995.
    Transform* t = MakeBareTRS(nullptr, {1, 2, 3}, Quaternionf::identity(), {1.00005f, 1, 1});
    EXPECT_EQ(0, int(t->GetScaleKind()));
    EXPECT_FLOAT_EQ(1.0f + 10.0f * 1.00005f, t->TransformPoint({10, 0, 0}).x);
    Matrix4x4f m = t->GetLocalToWorldMatrix();
    EXPECT_EQ(1.0f, m.Get(0, 0));
    EXPECT_FLOAT_EQ(10.0f, t->InverseTransformPoint({11, 2, 3}).x);
}

TEST_F(TransformQueryTest, ZeroScaleInvertsToZero)
{
    // An axis of scale zero has no inverse. The expected result is 0 on that axis, not an
    // infinity, while the others invert as usual: (4, 5, 6) becomes (4 / 2, 0, 6 / 1).
    Transform* t = MakeBareTRS(nullptr, {0, 0, 0}, Quaternionf::identity(), {2, 0, 1});
    Matrix4x4f w2l = t->GetWorldToLocalMatrix();
    EXPECT_EQ(0.5f, w2l.Get(0, 0));
    EXPECT_EQ(0.0f, w2l.Get(1, 1));
    EXPECT_EQ(1.0f, w2l.Get(2, 2));
    Vector3f local = t->InverseTransformPoint({4, 5, 6});
    EXPECT_EQ(Vector3f(2, 0, 6), local);
}

TEST_F(TransformQueryTest, MatrixSplitScale)
{
    Transform* a = MakeBareTRS(nullptr, {1, 0, 0}, AxisAngleDegrees({0, 1, 0}, 30), {2, 2, 2});
    Transform* b = MakeBareTRS(a, {0, 1, 0}, AxisAngleDegrees({1, 0, 0}, 20), {3, 3, 3});
    Matrix4x4f matrix, scaleMatrix;
    float uniform = 0;
    // With uniform scale all the way up nothing is split off: the matrix keeps its scale, the
    // factor is 2 * 3 = 6 and the scale matrix is the identity.
    EXPECT_EQ(1, int(b->CalculateMatrixSplitScale(matrix, scaleMatrix, uniform)));
    EXPECT_FLOAT_EQ(6.0f, uniform);
    EXPECT_TRUE(scaleMatrix.IsIdentity(0.0f + 1e-7f));
    EXPECT_TRUE(Matrix4Near(ProductOfLocalMatrices(b), matrix, 1e-5f));

    Transform* c = MakeBareTRS(b, {0, 0, 1}, AxisAngleDegrees({0, 0, 1}, 45), {1, 2, 1});
    // One non-uniform level changes the split: the first matrix now holds only position and
    // rotation, the second all the scale, and the factor is 1.
    EXPECT_EQ(2, int(c->CalculateMatrixSplitScale(matrix, scaleMatrix, uniform)));
    EXPECT_EQ(1.0f, uniform);
    EXPECT_TRUE(Matrix4Near(c->GetLocalToWorldMatrixNoScale(), matrix, 1e-5f));
    EXPECT_TRUE(Matrix4Near(ProductOfLocalMatrices(c), matrix * scaleMatrix, 1e-4f))
        << "unscaled matrix times scale matrix must give the full matrix";
    EXPECT_EQ(0.0f, scaleMatrix.Get(0, 3));

    Matrix4x4f worldScale;
    EXPECT_EQ(2, int(c->GetWorldScaleMatrix(worldScale)));
    EXPECT_TRUE(Matrix4Near(scaleMatrix, worldScale, 1e-4f));
    Transform* plain = MakeBareTRS(nullptr, {3, 0, 0}, AxisAngleDegrees({0, 0, 1}, 45), {1, 1, 1});
    // worldScale still holds the result for c, so this passes only if the call writes the identity
    // itself when there is no scale.
    EXPECT_EQ(0, int(plain->GetWorldScaleMatrix(worldScale)));
    EXPECT_TRUE(worldScale.IsIdentity());

    // A root splits the same way (also mirrored), without its parents to compose.
    for (const Vector3f& scale : {Vector3f(64, 64, 1), Vector3f(-2, 4, 1)})
    {
        Transform* root = MakeBareTRS(nullptr, {5, -2, 3}, AxisAngleDegrees({0, 0, 1}, 30), scale);
        const int type = int(root->CalculateMatrixSplitScale(matrix, scaleMatrix, uniform));
        // The scale (-2, 4, 1) has one negative axis, so its type is 2 | 4 = 6; (64, 64, 1) gives
        // 2.
        EXPECT_EQ(scale.x < 0 ? 2 | 4 : 2, type) << scale.x;
        EXPECT_EQ(1.0f, uniform);
        EXPECT_TRUE(Matrix4Near(root->GetLocalToWorldMatrixNoScale(), matrix, 1e-5f)) << scale.x;
        EXPECT_TRUE(Matrix4Near(ProductOfLocalMatrices(root), matrix * scaleMatrix, 1e-4f)) << scale.x;
    }
}

// The one-call form gives bit for bit what the two calls give, on roots (its
// own path) and children, and leaves a cache the children build on.
TEST_F(TransformQueryTest, MatrixAndSplitScaleInOneCallMatchTheTwoCalls)
{
    struct Case
    {
        bool underParent;
        Vector3f scale;
    } const cases[] = {
        {false, {64, 64, 1}}, {false, {-2, 4, 1}}, {false, {3, 3, 3}}, {false, {1, 1, 1}},
        {true, {64, 64, 1}},  {true, {-2, 4, 1}},  {true, {3, 3, 3}},
    };
    for (const Case& c : cases)
    {
        // Two equal transforms, each with its own parent where there is one, so that the cache
        // filled by one way of calling cannot serve the other.
        Transform* pair[2];
        Transform* children[2];
        for (Transform*& t : pair)
        {
            Transform* parent =
                c.underParent ? MakeBareTRS(nullptr, {1, 2, 3}, AxisAngleDegrees({0, 1, 0}, 40), {2, 1, 1}) : nullptr;
            t = MakeBareTRS(parent, {5, -2, 3}, AxisAngleDegrees({0, 0, 1}, 30), c.scale);
        }
        for (int i = 0; i < 2; ++i)
            children[i] = MakeBareTRS(pair[i], {0, 1, 0}, AxisAngleDegrees({1, 0, 0}, 20), {1, 2, 1});

        Matrix4x4f world[2], withoutScale[2], scale[2];
        const TransformType twoCalls = pair[0]->CalculateLocalToWorldMatrix(world[0]);
        float uniform = 0;
        // For other types the split is not asked for, and both matrices of pair[0] stay as
        // constructed. The one-call form must then leave its own two matrices with those same
        // bytes, or the comparisons below fail.
        if (IsNonUniformScaleTransform(twoCalls))
            pair[0]->CalculateMatrixSplitScale(withoutScale[0], scale[0], uniform);
        const TransformType oneCall =
            pair[1]->CalculateLocalToWorldMatrixAndSplitScale(world[1], withoutScale[1], scale[1]);
        const std::string label = std::string(c.underParent ? "child " : "root ") + std::to_string(c.scale.x) + " " +
                                  std::to_string(c.scale.y);
        EXPECT_EQ(int(twoCalls), int(oneCall)) << label;
        // Compares bytes, which is stricter than ==: even 0 and -0 count as different.
        EXPECT_EQ(0, std::memcmp(&world[0], &world[1], sizeof(Matrix4x4f))) << label;
        EXPECT_EQ(0, std::memcmp(&withoutScale[0], &withoutScale[1], sizeof(Matrix4x4f))) << label;
        EXPECT_EQ(0, std::memcmp(&scale[0], &scale[1], sizeof(Matrix4x4f))) << label;

        Matrix4x4f again, child[2];
        // Asks again after the one-call form, so the values and the type it left behind must match
        // what it returned.
        EXPECT_EQ(int(oneCall), int(pair[1]->CalculateLocalToWorldMatrix(again))) << label;
        EXPECT_EQ(0, std::memcmp(&world[1], &again, sizeof(Matrix4x4f))) << label << ": the cache";
        const TransformType childType0 = children[0]->CalculateLocalToWorldMatrix(child[0]);
        const TransformType childType1 = children[1]->CalculateLocalToWorldMatrix(child[1]);
        EXPECT_EQ(int(childType0), int(childType1)) << label;
        EXPECT_EQ(0, std::memcmp(&child[0], &child[1], sizeof(Matrix4x4f))) << label << ": a child on the cache";
    }
}

TEST_F(TransformQueryTest, LossyScaleOfTurnedChild)
{
    Transform* parent = MakeBareTRS(nullptr, {0, 0, 0}, Quaternionf::identity(), {3, 1, 1});
    // The quarter turn lays the child's y axis along the parent's x, so y becomes 2 * 3 = 6, while
    // the child's x meets the parent's y and stays 1.
    Transform* child = MakeBareTRS(parent, {0, 0, 0}, AxisAngleDegrees({0, 0, 1}, 90), {1, 2, 1});
    EXPECT_TRUE(VectorNear(Vector3f(1, 6, 1), child->GetLossyScale(), 1e-5f));
}

TEST_F(TransformQueryTest, WorldSettersUnderATransformedParent)
{
    Transform* parent = MakeBareTRS(nullptr, {1, 2, 3}, AxisAngleDegrees({0, 1, 0}, 90), {2, 2, 2});
    Transform* child = MakeBareTransform(parent);

    child->SetPosition({5, 2, 3});
    EXPECT_TRUE(VectorNear(Vector3f(5, 2, 3), child->GetPosition(), 1e-5f));
    // The world offset from the parent is (4, 0, 0). Halved by the scale it is (2, 0, 0), and
    // undoing the quarter turn about y brings it to (0, 0, 2).
    EXPECT_TRUE(VectorNear(Vector3f(0, 0, 2), child->GetLocalPosition(), 1e-5f));

    Quaternionf target = AxisAngleDegrees({1, 0, 0}, 30);
    child->SetRotation(target);
    EXPECT_TRUE(RotationNear(target, child->GetRotation(), 1e-6f));

    child->SetPositionAndRotation({0, 0, 0}, Quaternionf::identity());
    EXPECT_TRUE(VectorNear(Vector3f(0, 0, 0), child->GetPosition(), 1e-5f));
    EXPECT_TRUE(RotationNear(Quaternionf::identity(), child->GetRotation(), 1e-6f));

    // The first argument is a world position, the second a point in the child's own space. That
    // point, not the child's origin, must land on the target.
    child->MoveLocalPointTo({10, 0, 0}, {1, 0, 0});
    EXPECT_TRUE(VectorNear(Vector3f(10, 0, 0), child->TransformPoint({1, 0, 0}), 1e-4f));

    child->SetRotation(Quaternionf::identity());
    // This setter takes radians, unlike AxisAngleDegrees, so a quarter turn is pi / 2.
    child->RotateAroundWorldAxis({0, 1, 0}, 3.14159265f / 2.0f);
    EXPECT_TRUE(RotationNear(AxisAngleDegrees({0, 1, 0}, 90), child->GetRotation(), 1e-5f));
    Quaternionf before = child->GetLocalRotation();
    // A zero axis names no direction to turn about, so the local rotation must stay exactly as it
    // was.
    child->RotateAroundWorldAxis({0, 0, 0}, 1.0f);
    EXPECT_EQ(before, child->GetLocalRotation());
}

TEST_F(TransformQueryTest, RootWorldSettersStoreTheValuesThemselves)
{
    Transform* t = MakeBareTransform();
    t->SetPosition({1, 2, 3});
    EXPECT_EQ(Vector3f(1, 2, 3), t->GetLocalPosition());
    // A root has no parent to convert through, so exact comparison is possible. The components are
    // x, y, z, w; this value has length 2, which the raw setter keeps and SetRotation divides down
    // to (0, 0, 1, 0).
    t->SetRotationRaw(Quaternionf(0, 0, 2, 0));
    EXPECT_EQ(Quaternionf(0, 0, 2, 0), t->GetLocalRotation()) << "the raw setter must not normalize";
    t->SetRotation(Quaternionf(0, 0, 2, 0));
    EXPECT_EQ(Quaternionf(0, 0, 1, 0), t->GetLocalRotation());
    t->SetRotation(Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), t->GetLocalRotation()) << "a degenerate rotation becomes the identity";
}

TEST_F(TransformQueryTest, NoScaleMatricesDropTheScale)
{
    Transform* parent = MakeBareTRS(nullptr, {1, 0, 0}, AxisAngleDegrees({0, 0, 1}, 90), {2, 3, 4});
    Transform* child = MakeBareTRS(parent, {1, 1, 0}, AxisAngleDegrees({1, 0, 0}, 45), {5, 5, 5});
    Matrix4x4f noScale = child->GetLocalToWorldMatrixNoScale();
    Matrix4x4f expected;
    // Only the axes lose their scale. The position still carries the parent's: (1, 1, 0) scales to
    // (2, 3, 0), turns to (-3, 2, 0) and ends at (-2, 2, 0).
    expected.SetTR(child->GetPosition(), child->GetRotation());
    EXPECT_TRUE(Matrix4Near(expected, noScale, 1e-6f));
    Matrix4x4f roundTrip = child->GetWorldToLocalMatrixNoScale() * noScale;
    EXPECT_TRUE(Matrix4Near(Matrix4x4f::Identity(), roundTrip, 1e-5f));
}
} // namespace
