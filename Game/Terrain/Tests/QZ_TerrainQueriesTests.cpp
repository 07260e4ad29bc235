#include <gtest/gtest.h>

#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Terrain/Tests/TerrainTestScene.h"

using namespace TerrainTesting;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;

namespace QZ_TerrainQueriesTestsDetail
{
// 32 x 24 pixels on as many world units (centre (16, 12)). Floor tops at
// row 9, a 3-pixel step up at columns 10..11, a gap at 16..19 and a ceiling
// over columns 26..31 from row 16.
std::vector<std::string> QueryArt()
{
    std::vector<std::string> rows;
    for (int y = 23; y >= 0; y--)
    {
        std::string row;
        for (int x = 0; x < 32; x++)
        {
            bool solid = false;
            if (x >= 16 && x <= 19)
                solid = false;
            else if (x >= 10 && x <= 11)
                solid = y <= 12;
            else
                solid = y <= 9;
            if (x >= 26 && y >= 16)
                solid = true;
            row += solid ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

class QZ_TerrainQueriesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        terrain = scene.AddTerrain("queries", QueryArt(), Vector3(16.0f, 12.0f, 0.0f), Vector2(32.0f, 24.0f));
        scene.StartLevel();
        ASSERT_TRUE(terrain->IsReaded());
    }
    TerrainScene scene;
    Ref<QZ_Terrain> terrain;
};

struct FloorResult
{
    bool hit;
    int pixelH;
    bool left, right;
    int angle;
};
} // namespace QZ_TerrainQueriesTestsDetail
using namespace QZ_TerrainQueriesTestsDetail;

TEST_F(QZ_TerrainQueriesTest, FloorTestsStopOnTheGroundOrHangAtItsBorder)
{
    const struct
    {
        int x, y0, y1;
        float width;
        bool wasOnTerrain;
        FloorResult expected;
        const char* what;
    } cases[] = {
        {5, 20, 5, 4.0f, false, {true, 10, false, false, 0}, "falling onto the flat floor"},
        {5, 20, 15, 4.0f, false, {false, 15, false, false, 0}, "still above it"},
        // Beside the gap the window holds the drop (left) or the drop and the rise again (right).
        {17, 10, 9, 8.0f, true, {true, 10, true, false, -52}, "centre over the gap, left part on the ground"},
        {18, 10, 9, 6.0f, true, {true, 10, false, true, 0}, "centre over the gap, right part on the ground"},
        {17, 12, 12, 4.0f, false, {false, 12, false, false, 0}, "in the air over the gap"},
        {10, 20, 5, 2.0f, false, {true, 13, false, false, 0}, "onto the step"},
    };
    for (const auto& c : cases)
    {
        TerrainColor colour;
        float terrainH;
        int pixelH, angle;
        bool left, right, slideLeft, slideRight;
        Vector2 pixel;
        const bool hit = terrain->CheckFloor(c.x, c.y0, c.y1, c.width, 6.0f, c.wasOnTerrain, 3.0f, colour, terrainH,
                                             pixelH, angle, left, right, pixel, slideLeft, slideRight);
        EXPECT_EQ(c.expected.hit, hit) << c.what;
        EXPECT_EQ(c.expected.pixelH, pixelH) << c.what;
        EXPECT_EQ(c.expected.left, left) << c.what;
        EXPECT_EQ(c.expected.right, right) << c.what;
        EXPECT_FLOAT_EQ(float(pixelH), terrainH) << c.what << ": one world unit per pixel, picture bottom at 0";
        EXPECT_EQ(c.expected.angle, angle) << c.what;
        EXPECT_FALSE(slideLeft || slideRight) << c.what;
        if (hit)
            EXPECT_EQ(TerrainColor::Black, colour) << c.what;
    }
}

TEST_F(QZ_TerrainQueriesTest, LineAndColumnFitsReportTheBlockingPixelAndItsColour)
{
    TerrainColor colour;
    Vector2 pixel;
    EXPECT_TRUE(terrain->FitsTerrainLine(0, 10, 6, 0, 31, colour, pixel));
    EXPECT_EQ(TerrainColor::White, colour);
    EXPECT_FALSE(terrain->FitsTerrainLine(6, 10, 6, 0, 31, colour, pixel)) << "runs into the step";
    EXPECT_EQ(Vector2(10.0f, 10.0f), pixel);
    EXPECT_EQ(TerrainColor::Black, colour);
    EXPECT_FALSE(terrain->FitsTerrainLine(6, 10, 6, 0, 8, colour, pixel));
    EXPECT_EQ(Vector2(8.0f, 10.0f), pixel) << "clamped into the given range";
    EXPECT_EQ(TerrainColor::White, colour) << "the colour where the clamped pixel is";
    EXPECT_TRUE(terrain->FitsTerrainLine(28, 10, 6, 0, 31, colour, pixel)) << "off the right edge through open space";

    bool low, lowTop;
    EXPECT_FALSE(terrain->CheckIfFits(10, 10, 12, colour, low, lowTop, pixel));
    EXPECT_TRUE(low) << "the step's top is below a quarter of the body";
    EXPECT_EQ(Vector2(10.0f, 12.0f), pixel);
    EXPECT_FALSE(terrain->CheckIfFits(28, 10, 8, colour, low, lowTop, pixel)) << "the ceiling at 16 is lower than 18";
    EXPECT_EQ(Vector2(28.0f, 16.0f), pixel);
    EXPECT_FALSE(low);
    EXPECT_FALSE(terrain->CheckIfFits(28, 10, 6, colour, low, lowTop, pixel)) << "the open rows must end above y + h";
    EXPECT_TRUE(terrain->CheckIfFits(28, 10, 5, colour, low, lowTop, pixel));
}

TEST_F(QZ_TerrainQueriesTest, SideScansClimbStepsAndStopAtWallsSlopesAndCeilings)
{
    const struct
    {
        int x0, x1, y;
        bool onGround;
        float maxAngleHeight, maxTerrainAngle, height;
        bool free;
        int pixelX;
        Vector2 collision;
        bool angle;
        const char* what;
    } right[] = {
        {7, 9, 10, true, 5.0f, 60.0f, 6.0f, true, 9, {0, 0}, false, "over the 2-pixel step"},
        {7, 9, 10, true, 1.0f, 60.0f, 6.0f, false, 8, {10, 11}, false, "the step is too high"},
        {7, 9, 10, true, 5.0f, -1.0f, 6.0f, false, 8, {10, 12}, true, "every slope too steep"},
        {22, 27, 10, true, 5.0f, 60.0f, 7.0f, false, 24, {26, 16}, false, "no head room under the ceiling"},
        {29, 35, 10, true, 5.0f, 60.0f, 5.0f, true, 29, {0, 0}, false, "out of the picture on the right"},
        {7, 9, 10, false, 5.0f, 60.0f, 6.0f, false, 8, {10, 12}, false, "in the air the step is in the way"},
        {9, 7, 10, true, 5.0f, 60.0f, 6.0f, true, 8, {0, 0}, false, "moving the other way is free"},
    };
    for (const auto& c : right)
    {
        float terrainX;
        int pixelX;
        TerrainColor colour;
        bool angle, low, lowTop;
        Vector2 pixel;
        const bool free = terrain->CanAdvanceRight(c.x0, c.x1, c.y, c.onGround, c.maxAngleHeight, c.maxTerrainAngle,
                                                   4.0f, c.height, terrainX, pixelX, colour, angle, low, lowTop, pixel);
        EXPECT_EQ(c.free, free) << c.what;
        EXPECT_EQ(c.pixelX, pixelX) << c.what;
        EXPECT_FLOAT_EQ(float(pixelX), terrainX) << c.what;
        EXPECT_EQ(c.collision, pixel) << c.what;
        EXPECT_EQ(c.angle, angle) << c.what;
        EXPECT_EQ(c.free ? TerrainColor::White : TerrainColor::Black, colour) << c.what;
    }
    // Leftwards the mirror: the step's right side stops a body coming from the right.
    float terrainX;
    int pixelX;
    TerrainColor colour;
    bool angle, low, lowTop;
    Vector2 pixel;
    EXPECT_FALSE(terrain->CanAdvanceLeft(14, 12, 10, true, 1.0f, 60.0f, 4.0f, 6.0f, terrainX, pixelX, colour, angle,
                                         low, lowTop, pixel));
    EXPECT_EQ(Vector2(11.0f, 11.0f), pixel);
    EXPECT_EQ(13, pixelX) << "the left edge stands on the blocking column";
    EXPECT_TRUE(terrain->CanAdvanceLeft(3, -5, 10, true, 5.0f, 60.0f, 4.0f, 6.0f, terrainX, pixelX, colour, angle, low,
                                        lowTop, pixel));
    EXPECT_EQ(2, pixelX) << "out of the picture on the left: hw";
}

TEST_F(QZ_TerrainQueriesTest, RoofTestsStopTheHeadUnderTheCeiling)
{
    int angle, pixelH;
    TerrainColor colour;
    float terrainH;
    Vector2 pixel;
    EXPECT_TRUE(terrain->CheckRoof(28, 10, 14, 4.0f, 4.0f, angle, colour, terrainH, pixelH, pixel));
    EXPECT_EQ(11, pixelH) << "the head (4 rows) just under row 16";
    EXPECT_FLOAT_EQ(11.0f, terrainH);
    EXPECT_EQ(TerrainColor::Black, colour);
    EXPECT_EQ(Vector2(28.0f, 16.0f), pixel);
    EXPECT_EQ(-38, angle) << "the ceiling's bottom steps down 8 pixels within the window";
    EXPECT_FALSE(terrain->CheckRoof(5, 10, 14, 4.0f, 4.0f, angle, colour, terrainH, pixelH, pixel));
    EXPECT_EQ(14, pixelH) << "nothing hit: the body reaches y1";

    EXPECT_EQ(0, terrain->GetTerrainAngleTop(5, 10));
    EXPECT_EQ(0, terrain->GetTerrainAngleTop(17, 10)) << "open: 0";
    EXPECT_TRUE(terrain->NearAnglesAreSlope(Direction::Floor, 5, 10));
    EXPECT_FALSE(terrain->NearAnglesAreSlope(Direction::Left, 5, 10));
    scene.world.physics->nearAnglesUsedToDetectSliding = 0;
    EXPECT_TRUE(terrain->NearAnglesAreSlope(Direction::Left, 5, 10)) << "no neighbours to ask";
}
