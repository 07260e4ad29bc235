// Bodies over read code maps: terrains drawn as art (one world unit per
// pixel), read in full, and the physics frame run at a fixed frame time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Physics/QZ_PhysicsMovable.h"
#include "Game/Physics/Tests/PhysicsTestWorld.h"
#include "Game/Terrain/Tests/TerrainTestScene.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using PhysicsTesting::Describe;
using ScriptRuntime::Ref;

namespace PhysicsOnTerrainTestsDetail
{
constexpr float kFrame = 1.0f / 30.0f;

// 64 x 32 pixels: open space over eight rows of ground; a three-pixel step
// at x 40 and a wall at x 56 (pixels from the left).
std::vector<std::string> GroundWithStepAndWall()
{
    std::vector<std::string> rows;
    for (int y = 31; y >= 0; y--)
    {
        std::string row(64, '.');
        for (int x = 0; x < 64; x++)
            if (y < 8 || (x >= 40 && y < 11) || x >= 56)
                row[size_t(x)] = '#';
        rows.push_back(row);
    }
    return rows;
}

class QZ_PhysicsOnTerrainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The picture's bottom-left pixel is at world (0, 0).
        ground =
            scene.AddTerrain("Ground", GroundWithStepAndWall(), Vector3(32.0f, 16.0f, 0.0f), Vector2(64.0f, 32.0f));
        scene.StartLevel();
        ASSERT_TRUE(ground->IsReaded());
        parts = PhysicsTesting::SetUpPhysics(scene.world);
    }

    Ref<QZ_PhysicsMovable> Body(Vector3 position)
    {
        Ref<QZ_PhysicsMovable> body = scene.world.MakeWith<QZ_PhysicsMovable>("Box");
        PhysicsTesting::PrepareBody(*body, position, 6.0f, 6.0f);
        return body;
    }
    void Steps(int count)
    {
        for (int i = 0; i < count; i++)
        {
            scene.clock.Frame(kFrame);
            scene.world.physics->UpdatePhysics();
        }
    }

    TerrainTesting::TerrainScene scene;
    Ref<QZ_Terrain> ground;
    PhysicsTesting::PhysicsParts parts;
};
} // namespace PhysicsOnTerrainTestsDetail

using namespace PhysicsOnTerrainTestsDetail;

TEST_F(QZ_PhysicsOnTerrainTest, AFallingBodyLandsOnTheGroundAndRestsThere)
{
    Ref<QZ_PhysicsMovable> body = Body(Vector3(16.0f, 24.0f, 0.0f));
    Steps(60);
    ASSERT_TRUE(body->IsGrounded()) << Describe(*body);
    const float restingY = body->GetPosition().y;
    // The box's bottom on the ground's top row (eight pixels high), not in it or above it.
    EXPECT_NEAR(8.0f, restingY - 3.0f, 1.0f) << Describe(*body);
    for (int frame = 0; frame < 30; frame++)
    {
        Steps(1);
        ASSERT_EQ(restingY, body->GetPosition().y) << "frame " << frame << ": " << Describe(*body);
        ASSERT_TRUE(body->IsGrounded()) << "frame " << frame;
    }
}

TEST_F(QZ_PhysicsOnTerrainTest, AMovingBodyClimbsALowStepAndStopsAtAWall)
{
    Ref<QZ_PhysicsMovable> body = Body(Vector3(30.0f, 12.0f, 0.0f));
    Steps(30);
    ASSERT_TRUE(body->IsGrounded()) << Describe(*body);
    const float groundY = body->GetPosition().y;
    for (int frame = 0; frame < 90; frame++)
    {
        body->velocityModifier = Vector3(60.0f, 0.0f, 0.0f); // as a conveyor lends it
        Steps(1);
    }
    const Vector3 at = body->GetPosition();
    EXPECT_GT(at.y, groundY + 2.0f) << "the step was not climbed: " << Describe(*body);
    EXPECT_LE(at.x + 3.0f, 56.5f) << "the body went into the wall: " << Describe(*body);
    EXPECT_GT(at.x, 45.0f) << "the body stopped before the wall: " << Describe(*body);
}
