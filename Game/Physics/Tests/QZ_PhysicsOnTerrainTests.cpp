// Bodies over read code maps: terrains drawn as art (one world unit per
// pixel), read in full, and the physics frame run at a fixed frame time.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/Base/GameState.h"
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

// 64 x 32 pixels: ground eight rows high between walls left of x 8 and from x 56.
std::vector<std::string> GroundBetweenWalls()
{
    std::vector<std::string> rows;
    for (int y = 31; y >= 0; y--)
    {
        std::string row(64, '.');
        for (int x = 0; x < 64; x++)
            if (y < 8 || x < 8 || x >= 56)
                row[size_t(x)] = '#';
        rows.push_back(row);
    }
    return rows;
}

// 128 x 64 pixels: ground eight rows high; from x 64 a ramp rising `rise`
// rows per column up to a plateau at y 56.
std::vector<std::string> GroundWithRamp(int rise)
{
    std::vector<std::string> rows;
    for (int y = 63; y >= 0; y--)
    {
        std::string row(128, '.');
        for (int x = 0; x < 128; x++)
            if (y < 8 || (x >= 64 && y < std::min(8 + rise * (x - 64), 56)))
                row[size_t(x)] = '#';
        rows.push_back(row);
    }
    return rows;
}

// 64 x 32 pixels: a ledge twenty rows high left of x 24 over ground eight rows high.
std::vector<std::string> LedgeOverGround()
{
    std::vector<std::string> rows;
    for (int y = 31; y >= 0; y--)
    {
        std::string row(64, '.');
        for (int x = 0; x < 64; x++)
            if (y < 8 || (x < 24 && y < 20))
                row[size_t(x)] = '#';
        rows.push_back(row);
    }
    return rows;
}

// A level of one terrain and the bodies on it.
struct TerrainLevel
{
    // The art's bottom-left pixel at world (0, 0), one unit per pixel, read in full.
    void Level(const std::vector<std::string>& art)
    {
        const float w = float(art.front().size()), h = float(art.size());
        ground = scene.AddTerrain("Ground", art, Vector3(w / 2.0f, h / 2.0f, 0.0f), Vector2(w, h));
        scene.StartLevel();
        EXPECT_TRUE(ground->IsReaded());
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

class QZ_PhysicsOnTerrainTest : public ::testing::Test, protected TerrainLevel
{
};
} // namespace PhysicsOnTerrainTestsDetail

using namespace PhysicsOnTerrainTestsDetail;

TEST_F(QZ_PhysicsOnTerrainTest, AFallingBodyLandsOnTheGroundAndRestsThere)
{
    Level(GroundWithStepAndWall());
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
    Level(GroundWithStepAndWall());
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

TEST_F(QZ_PhysicsOnTerrainTest, ABodyStandsOnARampUpToTheSlopeLimitAndSlidesDownASteeperOne)
{
    struct Case
    {
        int rise;    // rows per column
        bool slides; // past the 60 degrees a body stands on
    };
    for (const Case c : {Case{2, false}, Case{3, true}})
    {
        SCOPED_TRACE("rise " + std::to_string(c.rise));
        TerrainLevel level;
        level.Level(GroundWithRamp(c.rise));
        // Dropped over the ramp's face at x 70.
        Ref<QZ_PhysicsMovable> body = level.Body(Vector3(70.0f, 8.0f + 6.0f * float(c.rise) + 10.0f, 0.0f));
        body->slidingAcceleration = 3000.0f; // beats the test world's black friction of 2000
        bool slid = false;
        for (int frame = 0; frame < 90; frame++)
        {
            level.Steps(1);
            if (body->IsSliding())
            {
                slid = true;
                // Down the slope, that is to the left, never uphill.
                EXPECT_TRUE(body->isSlidingLeft) << "frame " << frame << ": " << Describe(*body);
            }
        }
        const Vector3 at = body->GetPosition();
        EXPECT_TRUE(body->IsGrounded()) << Describe(*body);
        EXPECT_FALSE(body->IsSliding()) << Describe(*body);
        EXPECT_EQ(0.0f, body->timeSliding);
        ASSERT_EQ(c.slides, slid) << Describe(*body);
        if (c.slides)
        {
            // At rest on the flat ground left of the ramp's foot.
            EXPECT_LT(at.x + 3.0f, 65.5f) << Describe(*body);
            EXPECT_GT(at.x, 20.0f) << "the slide flung the body away: " << Describe(*body);
            EXPECT_NEAR(8.0f, at.y - 3.0f, 1.0f) << Describe(*body);
        }
        else
            EXPECT_EQ(70.0f, at.x) << "a body slid off a slope it can stand on: " << Describe(*body);
    }
}

TEST_F(QZ_PhysicsOnTerrainTest, WalkingOffALedgeGlidesBeforeFallingAndLongerFromIce)
{
    struct Case
    {
        const char* name;
        bool ice;
        // Whole frames after the one that left the ground in which gravity
        // does not act: the 0.05 s (0.12 s from ice) glide counts down from
        // that frame's own end, at 30 frames per second.
        int glideFrames;
    };
    const Case cases[] = {{"from ground", false, 1}, {"from ice", true, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TerrainLevel level;
        level.Level(LedgeOverGround());
        if (c.ice)
        {
            for (int32_t x = 2; x < 24; x += 2)
                ASSERT_GT(level.scene.Stamp(level.ground, x, 19, TerrainColor::Blue), 0) << "x " << x;
        }
        Ref<QZ_PhysicsMovable> body = level.Body(Vector3(12.0f, 24.0f, 0.0f));
        level.Steps(20);
        ASSERT_TRUE(body->IsGrounded()) << Describe(*body);
        ASSERT_EQ(c.ice, body->IsOverIce()) << Describe(*body);
        int offFrame = -1;
        bool landed = false; // on the ground below, past which the body walks off the level
        int glide = 0;
        float lastFallSpeed = 0.0f;
        for (int frame = 0; frame < 30; frame++)
        {
            body->velocityModifier = Vector3(90.0f, 0.0f, 0.0f); // as a conveyor lends it
            level.Steps(1);
            if (offFrame < 0 && !body->IsGrounded())
                offFrame = frame;
            else if (offFrame >= 0 && !landed)
            {
                landed = body->IsGrounded();
                if (!landed && body->velocity.y == lastFallSpeed)
                    glide++;
            }
            lastFallSpeed = body->velocity.y;
        }
        ASSERT_GE(offFrame, 0) << "never left the ledge: " << Describe(*body);
        EXPECT_EQ(c.glideFrames, glide) << Describe(*body);
        EXPECT_TRUE(landed) << "did not fall to the ground: " << Describe(*body);
    }
}

TEST_F(QZ_PhysicsOnTerrainTest, ABodyArrivingAtAWallAlongTheGroundStopsTouchingItOnEitherSide)
{
    Level(GroundBetweenWalls());
    const struct
    {
        const char* side;
        float push;   // units per second, as a conveyor lends it
        float face;   // the wall's face
        float facing; // which edge of the box meets it: +1 its right, -1 its left
    } cases[] = {{"right", 240.0f, 56.0f, 1.0f}, {"left", -240.0f, 8.0f, -1.0f}};
    for (const auto& c : cases)
    {
        Ref<QZ_PhysicsMovable> body = Body(Vector3(32.0f, 12.0f, 0.0f));
        Steps(10);
        for (int frame = 0; frame < 20; frame++)
        {
            body->velocityModifier = Vector3(c.push, 0.0f, 0.0f);
            Steps(1);
        }
        // The ground next to a wall reads as a steep slope at the body's
        // first test, one row into the ground: that must not hold a body
        // arriving at speed short of the wall.
        const float edge = body->GetPosition().x + c.facing * 3.0f;
        EXPECT_NEAR(c.face, edge, 1.0f) << c.side << ": " << Describe(*body);
        body->Disable();
    }
}

TEST_F(QZ_PhysicsOnTerrainTest, BodiesFallInPlayAndMinigamesAndStayStillInMenusAndPauses)
{
    Level(GroundWithStepAndWall());
    const struct
    {
        GameState state;
        bool moves;
    } cases[] = {{GameState::Playing, true},         {GameState::CutSceneStoryTelling, true},
                 {GameState::Minigame, true},        {GameState::MinigamePause, false},
                 {GameState::MinigameFinish, false}, {GameState::ExtrasMenu, false},
                 {GameState::PauseMainMenu, false}};
    for (const auto& c : cases)
    {
        scene.world.menu->currentGameState = c.state;
        Ref<QZ_PhysicsMovable> body = Body(Vector3(16.0f, 24.0f, 0.0f));
        Steps(10);
        const float fallen = 24.0f - body->GetPosition().y;
        if (c.moves)
            EXPECT_GT(fallen, 2.0f) << int(c.state) << ": " << Describe(*body);
        else
            EXPECT_EQ(0.0f, fallen) << int(c.state) << ": " << Describe(*body);
        body->Disable();
    }
}
