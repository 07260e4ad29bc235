/*
 * Tests the obstacle component from its stored fields up to the hole it cuts in a scene's navmesh.
 * The smaller tests ask the component directly: GetCarveShape hands out the shape and remembers
 * the pose, and NeedsCarveUpdate compares the current pose with that one. The scene test leaves
 * those calls to the manager, whose Update carves and restores. Two things are global, the
 * settings slot and the local bounds function, so a test that sets one clears it before it ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/NavMesh/Detour/NavMeshQuery.h"
#include "Runtime/NavMesh/NavMeshBounds.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/Tests/NavMeshTestTiles.h"
#include "Runtime/NavMesh/Tests/NavigationTestFixture.h"

namespace NavMeshObstacleTestsCpp
{
class ObstacleTest : public NavigationTest
{
protected:
    // Builds a game object with a transform and an obstacle. Position and carving are set before
    // AwakeAfterLoad, so the obstacle already has both when it wakes up.
    NavMeshObstacle& NewObstacle(const Vector3f& position, bool carve)
    {
        GameObject& go = CreateGameObject("Obstacle", "Transform", nullptr);
        m_Objects.push_back(go.GetInstanceID());
        go.QueryComponent<Transform>()->SetPosition(position);
        std::string error;
        NavMeshObstacle* obstacle = static_cast<NavMeshObstacle*>(AddComponent(go, ClassID(NavMeshObstacle), &error));
        EXPECT_NE(obstacle, nullptr) << error;
        obstacle->SetCarving(carve);
        obstacle->AwakeAfterLoad(kDefaultAwakeFromLoad);
        return *obstacle;
    }
    Transform& TransformOf(NavMeshObstacle& obstacle) { return *obstacle.GetGameObject().QueryComponent<Transform>(); }
};

bool StandsOnMesh(NavMesh& asset, float x, float z)
{
    // The qualified name is needed: a plain call would find this function first, which takes an
    // asset and not a query.
    return NavMeshTestTiles::StandsOnMesh(*asset.GetInternalNavMeshQuery(), x, z);
}
} // namespace NavMeshObstacleTestsCpp

using NavMeshObstacleTestsCpp::ObstacleTest;
using NavMeshObstacleTestsCpp::StandsOnMesh;

TEST_F(ObstacleTest, ObstacleRoundTripsAndRepairsItsSizes)
{
    NavMeshObstacle& obstacle = Make<NavMeshObstacle>();
    obstacle.Reset();
    EXPECT_EQ(obstacle.GetRadius(), 0.5f);
    EXPECT_EQ(obstacle.GetHeight(), 2.0f);
    EXPECT_EQ(obstacle.GetMoveThreshold(), 0.0f);
    EXPECT_FALSE(obstacle.GetCarving());
    EXPECT_EQ(obstacle.GetChangeFlags(), uint32_t(NavMeshObstacle::kShapeChanged));
    obstacle.SetRadius(1.25f);
    obstacle.SetMoveThreshold(0.3f);
    obstacle.SetCarving(true);
    std::vector<uint8_t> stream;
    WriteObjectToVector(obstacle, stream);
    NavMeshObstacle& copy = Make<NavMeshObstacle>();
    ASSERT_TRUE(ReadObjectFromVector(copy, stream));
    EXPECT_EQ(copy.GetRadius(), 1.25f);
    EXPECT_EQ(copy.GetMoveThreshold(), 0.3f);
    EXPECT_TRUE(copy.GetCarving());
    std::vector<uint8_t> again;
    WriteObjectToVector(copy, again);
    EXPECT_EQ(again, stream);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Radius and height have a lower limit of 1e-5 and the threshold one of 0. The second row sits
    // right on the radius limit and must stay as it is. NaN compares false with everything, so a
    // plain "less than the limit" test would let the third row through.
    struct Case
    {
        float radius, height, threshold;
        float radiusAfter, heightAfter, thresholdAfter;
    } const cases[] = {
        {0, -1, -2, 1e-5f, 1e-5f, 0},
        {1e-5f, 3, 0.5f, 1e-5f, 3, 0.5f},
        {nan, nan, nan, 1e-5f, 1e-5f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.radius);
        NavMeshObstacle& o = Make<NavMeshObstacle>();
        std::vector<uint8_t> bytes;
        o.Reset();
        o.SetCarving(false);
        WriteObjectToVector(o, bytes);
        // Stored out of range as a file could hold them, then repaired.
        const size_t tail = bytes.size() - 13;
        // The stream ends in three 4-byte floats and one more byte, 3 x 4 + 1 = 13. The floats are
        // radius, height and threshold in that order; the last byte stays as written.
        std::memcpy(bytes.data() + tail, &c.radius, 4);
        std::memcpy(bytes.data() + tail + 4, &c.height, 4);
        std::memcpy(bytes.data() + tail + 8, &c.threshold, 4);
        ASSERT_TRUE(ReadObjectFromVector(o, bytes));
        o.CheckConsistency();
        EXPECT_EQ(o.GetRadius(), c.radiusAfter);
        EXPECT_EQ(o.GetHeight(), c.heightAfter);
        EXPECT_EQ(o.GetMoveThreshold(), c.thresholdAfter);
    }
}

TEST_F(ObstacleTest, CarvingObstacleNeedsRecarvingOnlyBeyondItsThreshold)
{
    NavMeshObstacle& obstacle = NewObstacle(Vector3f(0, 0, 0), true);
    // Half extents (0.5, sqrt 0.5, 0.5): length 1.
    obstacle.SetRadius(0.5f);
    // The height counts in full as the vertical half extent: 0.25 + 0.5 + 0.25 = 1, which keeps
    // the turn limit below easy to work out.
    obstacle.SetHeight(std::sqrt(0.5f));
    obstacle.SetMoveThreshold(0.5f);
    Transform& transform = TransformOf(obstacle);
    CarveShape shape;
    EXPECT_TRUE(obstacle.NeedsCarveUpdate()) << "never carved";
    // Reading the shape makes the current pose the one that later moves are measured from.
    obstacle.GetCarveShape(shape);
    EXPECT_FALSE(obstacle.NeedsCarveUpdate());
    EXPECT_EQ(shape.halfExtents[0], 0.5f);
    EXPECT_EQ(shape.axes[0][0], 1.0f);

    transform.SetPosition(Vector3f(0.5f, 0, 0));
    // The limit itself doesn't count as beyond. No shape is read here, so the next move is still
    // measured from the origin and comes to 0.6, not 0.1.
    EXPECT_FALSE(obstacle.NeedsCarveUpdate()) << "moving by exactly the threshold";
    transform.SetPosition(Vector3f(0.6f, 0, 0));
    EXPECT_TRUE(obstacle.NeedsCarveUpdate());
    obstacle.GetCarveShape(shape);
    EXPECT_FLOAT_EQ(shape.translation[0], 0.6f);

    // Turned: a^2 x 1 x 3 against 0.25, so 0.5 / sqrt 3 = 0.289 radians.
    transform.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.28f));
    // 0.28 squared x 3 = 0.235 stays under 0.25, while 0.30 squared x 3 = 0.27 goes over it.
    EXPECT_FALSE(obstacle.NeedsCarveUpdate());
    transform.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.30f));
    EXPECT_TRUE(obstacle.NeedsCarveUpdate());
    obstacle.GetCarveShape(shape);

    obstacle.SetMoveThreshold(0);
    // Only 0.0001 from the position of the last carve.
    transform.SetPosition(Vector3f(0.6001f, 0, 0));
    EXPECT_TRUE(obstacle.NeedsCarveUpdate()) << "with threshold 0 any move counts";
}

namespace NavMeshObstacleTestsCpp
{
// A box of half extents (0.6, 0.8, 0): length 1, whatever the radius and height.
bool UnitLengthBox(GameObject&, AABB& out)
{
    // 0.36 + 0.64 = 1, so the squared length is 1 and the turn limit is the same 0.289 radians as
    // in the test above.
    out = AABB(Vector3f(3, 3, 3), Vector3f(0.6f, 0.8f, 0));
    return true;
}
} // namespace NavMeshObstacleTestsCpp

// With a box of its own the obstacle's turn is weighed by the box's extents,
// not by the radius and height (0.5 and 2 would call for re-carving at 0.14).
TEST_F(ObstacleTest, ObjectsBoxSetsTheCarveExtentsAndTheTurnThreshold)
{
    // Replaces the source of the box for all obstacles, so it is set before the obstacle is made
    // and taken out at the end.
    SetNavMeshLocalBoundsFunction(&NavMeshObstacleTestsCpp::UnitLengthBox);
    NavMeshObstacle& obstacle = NewObstacle(Vector3f(0, 0, 0), true);
    obstacle.SetMoveThreshold(0.5f);
    Transform& transform = TransformOf(obstacle);
    CarveShape shape;
    obstacle.GetCarveShape(shape);
    EXPECT_FLOAT_EQ(shape.halfExtents[0], 0.6f);
    EXPECT_FLOAT_EQ(shape.halfExtents[1], 0.8f);
    EXPECT_FLOAT_EQ(shape.halfExtents[2], 0.0f);
    transform.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.28f));
    // Tells the two sources apart: radius 0.5 and height 2 have a squared length of 0.25 + 4 +
    // 0.25 = 4.5, and 0.0784 x 3 x 4.5 = 1.06 would be well over 0.25.
    EXPECT_FALSE(obstacle.NeedsCarveUpdate());
    transform.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.30f));
    EXPECT_TRUE(obstacle.NeedsCarveUpdate());
    SetNavMeshLocalBoundsFunction(nullptr);
}

TEST_F(ObstacleTest, EnabledCarvingObstacleCutsTheSceneMeshUntilDisabled)
{
    using namespace NavMeshTestTiles;
    NavMesh& asset = Make<NavMesh>();
    asset.SetMeshData(TwoByTwoGridSet());
    NavMeshSettings& settings = Make<NavMeshSettings>();
    // The mesh has to be in the settings before they wake up, as the manager is expected to have
    // its carving right after that.
    settings.m_NavMesh = &asset;
    SetGameManager(kNavMeshSettings, &settings);
    settings.AwakeAfterLoad(kDefaultAwakeFromLoad);
    NavMeshManager& manager = *GetNavMeshManagerPtr();
    ASSERT_NE(manager.GetCarving(), nullptr);

    NavMeshObstacle& obstacle = NewObstacle(Vector3f(3, 0, 3), true);
    ASSERT_TRUE(obstacle.IsAddedToManager());
    // The obstacle holds two separate indices, one in the manager's registry and one in the
    // carving. Creating it only registers it; the mesh stays whole until the manager updates.
    EXPECT_NE(obstacle.m_RegistryIndex, -1);
    EXPECT_EQ(obstacle.GetCarvingIndex(), 0);
    EXPECT_TRUE(StandsOnMesh(asset, 3, 3));
    manager.Update();
    EXPECT_FALSE(StandsOnMesh(asset, 3, 3)) << "carved on the next frame";

    // Disabling drops both indices at once, but the hole closes only in the next Update.
    obstacle.SetEnabled(false);
    EXPECT_EQ(obstacle.m_RegistryIndex, -1);
    EXPECT_EQ(obstacle.GetCarvingIndex(), -1);
    manager.Update();
    EXPECT_TRUE(StandsOnMesh(asset, 3, 3)) << "restored once the obstacle is gone";

    // A crowd obstacle does not carve.
    NavMeshObstacle& cylinder = NewObstacle(Vector3f(3, 0, 3), false);
    // Without carving it gets no carving index, so the update leaves the mesh under it whole.
    EXPECT_EQ(cylinder.GetCarvingIndex(), -1);
    manager.Update();
    EXPECT_TRUE(StandsOnMesh(asset, 3, 3));
    SetGameManager(kNavMeshSettings, nullptr);
}
