/*
 * Runs floor, roof, fit and sideways queries on terrains made from small pictures drawn in code,
 * and compares the outputs with numbers worked out from the picture. Both pictures map one pixel
 * to one world unit with the lower left corner at the origin, so a pixel row and a world height
 * are the same number. A terrain is added first, then the level is started, and IsReaded is
 * asserted before a query, because the expectations hold for a fully read picture. The fixture
 * serves the picture with step, gap and ceiling; the slope test builds its own scene.
 */
#include <gtest/gtest.h>

#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Terrain/Tests/TerrainTestScene.h"

using namespace TerrainTesting;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;

namespace QZ_TerrainQueriesTestsDetail
{
// A picture as rows top first, '#' where the pixel (x, y up) is solid.
std::vector<std::string> ArtOf(int width, int height, bool (*solid)(int x, int y))
{
    std::vector<std::string> rows;
    for (int y = height - 1; y >= 0; y--)
    {
        std::string row;
        for (int x = 0; x < width; x++)
            row += solid(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// 32 x 24 pixels on as many world units (centre (16, 12)). Floor tops at
// row 9, a 3-pixel step up at columns 10..11, a gap at 16..19 and a ceiling
// over columns 26..31 from row 16.
std::vector<std::string> QueryArt()
{
    return ArtOf(32, 24,
                 [](int x, int y)
                 {
                     // A column from 26 on falls through when y is below 16, so it has a floor as
                     // well: rows 0..9 solid, 10..15 open, 16..23 solid.
                     if (x >= 26 && y >= 16)
                         return true;
                     if (x >= 16 && x <= 19)
                         return false;
                     // The row named here is the last solid one, so a body stands one row higher:
                     // at 10 on the floor and at 13 on the step.
                     return y <= (x >= 10 && x <= 11 ? 12 : 9);
                 });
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
    // The row where the feet come to rest: the first open row above the ground on a hit, y1 on a
    // miss.
    int pixelH;
    bool left, right;
    int angle;
};

// Every output of one floor test (a body six units tall, borders three rows deep).
struct FloorAnswer
{
    bool hit;
    TerrainColor colour;
    float terrainH;
    int pixelH, angle;
    bool left, right, slideLeft, slideRight;
    Vector2 pixel;
};
FloorAnswer AskFloor(const QZ_Terrain& terrain, int x, int y0, int y1, float width, bool wasOnTerrain)
{
    // Zeroed first, so an output that CheckFloor leaves alone reads as 0 or false instead of an
    // indeterminate value.
    FloorAnswer a{};
    a.hit = terrain.CheckFloor(x, y0, y1, width, 6.0f, wasOnTerrain, 3.0f, a.colour, a.terrainH, a.pixelH, a.angle,
                               a.left, a.right, a.pixel, a.slideLeft, a.slideRight);
    return a;
}
} // namespace QZ_TerrainQueriesTestsDetail
using namespace QZ_TerrainQueriesTestsDetail;

// A body whose centre is over the gap still counts as standing when it was on the terrain before
// and one side reaches ground; left and right tell which side holds it. The case two rows higher,
// not on the terrain before, finds nothing.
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
        const FloorAnswer a = AskFloor(*terrain, c.x, c.y0, c.y1, c.width, c.wasOnTerrain);
        EXPECT_EQ(c.expected.hit, a.hit) << c.what;
        EXPECT_EQ(c.expected.pixelH, a.pixelH) << c.what;
        EXPECT_EQ(c.expected.left, a.left) << c.what;
        EXPECT_EQ(c.expected.right, a.right) << c.what;
        EXPECT_FLOAT_EQ(float(a.pixelH), a.terrainH) << c.what << ": one world unit per pixel, picture bottom at 0";
        EXPECT_EQ(c.expected.angle, a.angle) << c.what;
        EXPECT_FALSE(a.slideLeft || a.slideRight) << c.what;
        if (a.hit)
        {
            EXPECT_EQ(TerrainColor::Black, a.colour) << c.what;
        }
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
    // The line is still blocked at column 10, but the range ends at 8, so the reported pixel is
    // moved to (8, 10). That pixel is open, which is why the colour is White although the answer
    // is false.
    EXPECT_FALSE(terrain->FitsTerrainLine(6, 10, 6, 0, 8, colour, pixel));
    EXPECT_EQ(Vector2(8.0f, 10.0f), pixel) << "clamped into the given range";
    EXPECT_EQ(TerrainColor::White, colour) << "the colour where the clamped pixel is";
    EXPECT_TRUE(terrain->FitsTerrainLine(28, 10, 6, 0, 31, colour, pixel)) << "off the right edge through open space";

    bool low, lowTop;
    // Column 10 is solid up to row 12, and the pixel reported is that top row, not row 10 where
    // the body begins. The step reaches 2 rows above y = 10, less than 12 / 4 = 3, so it counts as
    // low.
    EXPECT_FALSE(terrain->CheckIfFits(10, 10, 12, colour, low, lowTop, pixel));
    EXPECT_TRUE(low) << "the step's top is below a quarter of the body";
    EXPECT_EQ(Vector2(10.0f, 12.0f), pixel);
    EXPECT_FALSE(terrain->CheckIfFits(28, 10, 8, colour, low, lowTop, pixel)) << "the ceiling at 16 is lower than 18";
    EXPECT_EQ(Vector2(28.0f, 16.0f), pixel);
    EXPECT_FALSE(low);
    // Rows 10..15 are open, six of them, yet a height of 6 fails because 10 + 6 = 16 is itself a
    // ceiling row; a height of 5 ends on row 15 and fits.
    EXPECT_FALSE(terrain->CheckIfFits(28, 10, 6, colour, low, lowTop, pixel)) << "the open rows must end above y + h";
    EXPECT_TRUE(terrain->CheckIfFits(28, 10, 5, colour, low, lowTop, pixel));
}

// The body is 4 wide, so half of that, 2, separates its centre from the blocking column: a stop at
// column 10 leaves the centre at 8, a stop at the ceiling's column 26 leaves it at 24. A move out
// of the picture ends with the edge on the last column, 31 - 2 = 29, and still counts as free.
TEST_F(QZ_TerrainQueriesTest, SideScansClimbStepsAndStopAtWallsSlopesAndCeilings)
{
    // maxAngleHeight is how many rows of a step may be climbed: with 1 the step blocks at row 10 +
    // 1 = 11. With a maxTerrainAngle of -1 no slope passes, and the angle flag tells that the
    // slope was the reason. In the air the same allowances do not help.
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
    // The head would reach 14 + 4 = 18, past the ceiling's lowest row 16, so the body is held at
    // 16 - 4 - 1 = 11.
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
    // Changed last: with no neighbours the question for Left is answered true, so the expectation
    // of false above needs the setting as the scene made it.
    scene.world.physics->nearAnglesUsedToDetectSliding = 0;
    EXPECT_TRUE(terrain->NearAnglesAreSlope(Direction::Left, 5, 10)) << "no neighbours to ask";
}

namespace QZ_TerrainQueriesTestsDetail
{
// 32 x 40 pixels: a wall three columns wide up to the picture's top (its top
// falls steeply to the right), a floor topped at row 5 and, from column 20,
// a ramp of three rows per column.
std::vector<std::string> SlopeArt()
{
    // The ramp's top solid row is 8 at column 20 and 20 at column 24; at column 31 it would be 41,
    // past the picture's top row 39.
    return ArtOf(32, 40, [](int x, int y) { return x < 3 || y <= 5 || (x >= 20 && y <= 5 + 3 * (x - 19)); });
}
} // namespace QZ_TerrainQueriesTestsDetail

// A slide needs three things in these cases: steep ground, a hit, and a body that was on the
// terrain before. The ramp rises to the right, so the slide goes left.
TEST(QZ_TerrainQueriesSlopes, OnlyTheGroundUnderTheBodyMakesItSlide)
{
    TerrainScene scene;
    Ref<QZ_Terrain> terrain =
        scene.AddTerrain("slopes", SlopeArt(), Vector3(16.0f, 20.0f, 0.0f), Vector2(32.0f, 40.0f));
    scene.StartLevel();
    ASSERT_TRUE(terrain->IsReaded());
    const struct
    {
        int x, y0, y1;
        bool wasOnTerrain;
        bool hit, slidesLeft;
        const char* what;
    } cases[] = {
        {24, 30, 10, true, true, true, "landing on the ramp"},
        {24, 30, 10, false, true, false, "landing on the ramp from the air: no slide yet"},
        {10, 9, 8, true, false, false, "just off the ground over the flat floor"},
        {10, 9, 4, true, true, false, "on the flat floor"},
    };
    for (const auto& c : cases)
    {
        const FloorAnswer a = AskFloor(*terrain, c.x, c.y0, c.y1, 4.0f, c.wasOnTerrain);
        EXPECT_EQ(c.hit, a.hit) << c.what;
        EXPECT_EQ(c.slidesLeft, a.slideLeft) << c.what << " (floor angle " << a.angle << ")";
        // The wall's top at the picture's first column falls to the right as
        // steeply as a slide: it must not be taken for the floor of a body
        // whose scan met nothing.
        EXPECT_FALSE(a.slideRight) << c.what << " (floor angle " << a.angle << ")";
        if (!a.hit)
        {
            EXPECT_EQ(0, a.angle) << c.what;
        }
    }
}
