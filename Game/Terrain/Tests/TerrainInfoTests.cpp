/*
 * Checks how a read picture is cut into runs of solid and open pixels, one list per column and per
 * row, and which slope angles the solid runs carry. Small hand-drawn terrains and ramps are held
 * against results worked out by hand. Scattered pictures are then read in two ways, all at once
 * and one budgeted step at a time, and the results must agree with each other and with the angle
 * functions called directly. Each test reads its picture to the end before it looks at
 * terrainInfo.
 */
#include <gtest/gtest.h>

#include "Game/Terrain/Tests/TerrainFixtures.h"

using namespace TerrainTesting;

TEST(TerrainRuns, ColumnsAndRowsAlternateSolidAndOpenAndCoverTheirLines)
{
    // Column 0 empty, column 1 solid 0..2 under a paint-only area, column 2
    // magenta over ground, column 3 ground with a gap.
    ReadArt art({
        ".c##",
        ".cM.",
        ".#M#",
        ".###",
        ".###",
    });
    const TerrainInfo& info = art.reader.terrainInfo;
    // Flattens a line to (colour, start, end). Both ends are inclusive, so a run of one pixel has
    // start equal to end.
    auto runs = [&](const TerrainLine& line)
    {
        std::vector<std::tuple<char, int, int>> out;
        for (const TerrainBit& b : line.l)
            out.emplace_back(char(b.color), b.start, b.end);
        return out;
    };
    using R = std::vector<std::tuple<char, int, int>>;
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ((R{{'w', 0, 4}}), runs(info.Column(0)));
    EXPECT_EQ((R{{'b', 0, 2}, {'w', 3, 4}}), runs(info.Column(1))) << "a paint-only area is open";
    EXPECT_EQ((R{{'b', 0, 4}}), runs(info.Column(2))) << "unpaintable ground is solid";
    EXPECT_EQ((R{{'b', 0, 2}, {'w', 3, 3}, {'b', 4, 4}}), runs(info.Column(3)));
    // Row 0 is the last string of the art, because terrain rows count from the bottom.
    EXPECT_EQ((R{{'w', 0, 0}, {'b', 1, 3}}), runs(info.Row(0)));
    EXPECT_EQ((R{{'w', 0, 1}, {'b', 2, 2}, {'w', 3, 3}}), runs(info.Row(3)));

    const int w = 4, h = 5;
    // A search that finds nothing answers one row outside the picture, -1 below or h = 5 above, so
    // a miss can't be mistaken for a real row.
    EXPECT_EQ(-1, info.GetTerrainHeight(0, 3, w, h)) << "no ground below";
    EXPECT_EQ(h, info.GetRoofHeight(0, 3, w, h)) << "no ground above";
    EXPECT_EQ(2, info.GetTerrainHeight(1, 4, w, h));
    EXPECT_EQ(2, info.GetTerrainHeight(1, 1, w, h)) << "inside the ground: its top";
    EXPECT_EQ(0, info.GetRoofHeight(1, 1, w, h)) << "inside the ground: its bottom";
    EXPECT_EQ(4, info.GetRoofHeight(3, 3, w, h)) << "the ground over the gap";
    // The answer is an index into the column's run list: row 99 becomes row 4, which lies in the
    // third run of column 3, hence 2.
    EXPECT_EQ(2, info.FindCurrentColumnsBlock(3, 99, w, h)) << "a row above the picture is clamped";
    EXPECT_EQ(0, info.FindCurrentColumnsBlock(-7, -1, w, h));
}

namespace TerrainInfoTestsDetail
{
// A floor rising k pixels a column under a ceiling rising the same, with a
// wide gap between (wider than the window's drop, so neighbours stay apart).
ArtPicture Ramp(int k, int width, int& height)
{
    const int gap = 21;
    // Leaves three rows of ceiling over the last column, where it is thinnest. With k = 3 and
    // width 20 the floor there tops out at row 59, the ceiling starts at row 80 and the height is
    // 83.
    height = 2 + k * (width - 1) + gap + 3;
    const int h = height;
    return ArtPicture(width, h,
                      [k, gap](int32_t x, int32_t y)
                      {
                          const int floorTop = 2 + k * x;
                          const int ceilingBottom = floorTop + gap;
                          return ColorOfArt(y <= floorTop || y >= ceilingBottom ? '#' : '.');
                      });
}
} // namespace TerrainInfoTestsDetail

TEST(TerrainRuns, RampsStoreFloorAndRoofAnglesOfTheirWindow)
{
    // A window of 10 columns holds 9 steps: the rise is 9k over a width of 10.
    const struct
    {
        int k;
        // The arctangents of 0.9, 1.8 and 2.7 are about 41.99, 60.95 and 69.68 degrees, so
        // rounding instead of truncating would give 42, 61 and 70.
        int angle; // truncated degrees
    } ramps[] = {{1, 41}, {2, 60}, {3, 69}};
    for (const auto& ramp : ramps)
    {
        const int width = 20;
        int height = 0;
        CountingOwner owner;
        TerrainTextureReader reader;
        // The steepest ramp is 83 rows tall, more than the maximum size of 64 that ReadArt uses by
        // default.
        reader.Initialize(&owner, 128, 1);
        reader.SetCurrentPicture(0, std::make_unique<ArtPicture>(TerrainInfoTestsDetail::Ramp(ramp.k, width, height)));
        reader.ForceLoadEntireTerrain();
        const TerrainInfo& info = reader.terrainInfo;
        // Columns 5 to 14 have at least five columns on either side, half the owner's default
        // window of 10, so the picture's edges stay out of the expected angles.
        for (int x = 5; x < width - 5; x++)
        {
            const std::vector<TerrainBit>& runs = info.Column(x).l;
            ASSERT_EQ(3u, runs.size()) << "k " << ramp.k << " column " << x;
            EXPECT_EQ(2 + ramp.k * x, runs[0].end);
            EXPECT_EQ(ramp.angle, runs[0].angleTop) << "floor, k " << ramp.k << " column " << x;
            EXPECT_EQ(0, runs[0].angleBottom) << "the picture's bottom is flat";
            EXPECT_EQ(ramp.angle, runs[2].angleBottom) << "roof, k " << ramp.k << " column " << x;
            EXPECT_EQ(0, runs[2].angleTop) << "the picture's top is flat";
            EXPECT_EQ(0, runs[1].angleTop) << "open runs keep 0";
        }
    }
}

namespace TerrainInfoTestsDetail
{
// Ground tops at `left` for columns 0..9 and at `right` from column 10 on.
std::vector<std::string> Step(int left, int right)
{
    std::vector<std::string> rows;
    // Goes from the top row down, the order ReadArt expects.
    for (int y = 11; y >= 0; y--)
    {
        std::string row;
        // The comparison binds tighter than the ?:, so this appends one character per column. The
        // top row is itself solid: left = 2 fills rows 0, 1 and 2.
        for (int x = 0; x < 20; x++)
            row += y <= (x < 10 ? left : right) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}
} // namespace TerrainInfoTestsDetail

TEST(TerrainRuns, AStepHigherThanTheLimitDecidesByWhereItLies)
{
    const int w = 20, h = 12;
    ReadArt rise(TerrainInfoTestsDetail::Step(2, 8)); // a 6-pixel rise between columns 9 and 10
    const TerrainInfo& up = rise.reader.terrainInfo;
    // The last two arguments are the window's width and the height limit. A rise of 6 is over the
    // limit of 5, so the answer is a full 90 instead of an arctangent.
    EXPECT_FLOAT_EQ(90.0f, up.CalculateTerrainAngle(9, 1, w, h, 10, 5)) << "the rise just right of the column";
    EXPECT_FLOAT_EQ(0.0f, up.CalculateTerrainAngle(10, 7, w, h, 10, 5)) << "the rise just left of it";
    EXPECT_FLOAT_EQ(0.0f, up.CalculateTerrainAngle(9, 1, w, h, 0, 5)) << "a window of no columns";
    // A step exactly as high as the limit still counts as a slope: atan(6 / 10) is about 30.96
    // degrees.
    EXPECT_NEAR(30.96f, up.CalculateTerrainAngle(9, 1, w, h, 10, 6), 0.01f) << "within the limit: a rise of 6 over 10";

    ReadArt drop(TerrainInfoTestsDetail::Step(8, 2));
    const TerrainInfo& down = drop.reader.terrainInfo;
    // The ground right of the drop has its top at row 2, so these queries start from row 1; the
    // one at column 6 starts from row 7, under the higher top at row 8.
    EXPECT_FLOAT_EQ(-90.0f, down.CalculateTerrainAngle(14, 1, w, h, 10, 5)) << "a drop wholly left of the column";
    EXPECT_FLOAT_EQ(0.0f, down.CalculateTerrainAngle(10, 1, w, h, 10, 5)) << "a drop between x - 1 and x";
    EXPECT_FLOAT_EQ(0.0f, down.CalculateTerrainAngle(6, 7, w, h, 10, 5)) << "a drop right of the column";
}

namespace TerrainInfoTestsDetail
{
// Blocks of ground, and ground, magenta and paint-only pixels scattered over
// open space by a fixed sequence: runs of every length, some past eight pixels.
ArtPicture Scatter(int width, int height, uint32_t seed)
{
    return ArtPicture(width, height,
                      [seed](int32_t x, int32_t y)
                      {
                          // The value depends on x, y and seed alone, and unsigned arithmetic
                          // wraps by definition, so building the picture again gives the same
                          // pixels.
                          uint32_t v = seed ^ (uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u);
                          v ^= v >> 13;
                          v *= 0x5bd1e995u;
                          v ^= v >> 15;
                          // Solid blocks are 10 columns by 6 rows and lie on diagonals: the one at
                          // the origin has sum 0, the next in the same row of blocks is three
                          // blocks along, from column 30.
                          if ((uint32_t(x) / 10 + uint32_t(y) / 6) % 3 == 0)
                              return ColorOfArt('#');
                          // The tests run in order, so a value divisible by both 11 and 13, such
                          // as 143, gives magenta and not plain ground.
                          return ColorOfArt(v % 11 == 0 ? 'M' : (v % 13 == 0 ? '#' : (v % 17 == 0 ? 'c' : '.')));
                      });
}
} // namespace TerrainInfoTestsDetail

// Reading all at once gives the runs and angles of reading a step at a time
// (each line and column on its own), also when the steps got part way first.
TEST(TerrainRuns, AWholeReadGivesTheRunsAndAnglesOfTheSteps)
{
    const struct
    {
        int width;
        int height;
    } sizes[] = {{1, 1}, {1, 9}, {9, 1}, {7, 5}, {8, 8}, {17, 11}, {33, 20}, {64, 3}};
    for (const auto& size : sizes)
        for (int stepsFirst : {0, 1, 2, 3, 5, 8, 13, 40, 90})
        {
            const std::string what = std::to_string(size.width) + "x" + std::to_string(size.height) + " after " +
                                     std::to_string(stepsFirst) + " steps";
            auto picture = [&]
            { return std::make_unique<ArtPicture>(TerrainInfoTestsDetail::Scatter(size.width, size.height, 77u)); };
            // Copied into one owner per reader, so that budgets and repaint counts stay apart
            // while the angle settings are the same.
            CountingOwner tunables;
            tunables.widthUsedToCalculateAngle = 4;
            tunables.maxAngleHeight = 3;
            CountingOwner stepOwner = tunables;
            TerrainTextureReader steps;
            steps.Initialize(&stepOwner, 64, 1);
            steps.SetCurrentPicture(0, picture());
            while (!steps.IsReaded())
            {
                // CanContinueReading counts down and says yes once for a budget of 1. The budget
                // has to be set again before each call, or the loop would make no more progress.
                stepOwner.stepsLeft = 1;
                steps.ContinueReading();
            }

            CountingOwner wholeOwner = tunables;
            TerrainTextureReader whole;
            whole.Initialize(&wholeOwner, 64, 1);
            // A slot that held a larger picture keeps its old arrays.
            whole.SetCurrentPicture(1, std::make_unique<ArtPicture>(TerrainInfoTestsDetail::Scatter(40, 30, 5u)));
            whole.ForceLoadEntireTerrain();
            whole.SetCurrentPicture(0, picture());
            // Stops early when a small picture is finished before the requested steps are used up;
            // the forced load that follows then meets a terrain already read.
            for (int i = 0; i < stepsFirst && !whole.IsReaded(); i++)
            {
                wholeOwner.stepsLeft = 1;
                whole.ContinueReading();
            }
            // After any stepped call at most one step is left in the budget, so the assertion
            // below also requires a forced load to finish without relying on it.
            whole.ForceLoadEntireTerrain();
            ASSERT_TRUE(whole.IsReaded()) << what;

            const TerrainInfo& a = steps.terrainInfo;
            const TerrainInfo& b = whole.terrainInfo;
            auto same = [&](const TerrainLine& x, const TerrainLine& y, const std::string& line)
            {
                // A failed ASSERT leaves only this lambda, which keeps the loop below from
                // indexing past the shorter list; the test itself goes on to the next line.
                ASSERT_EQ(x.l.size(), y.l.size()) << what << " " << line;
                for (size_t i = 0; i < x.l.size(); i++)
                {
                    const TerrainBit& p = x.l[i];
                    const TerrainBit& q = y.l[i];
                    EXPECT_TRUE(p.color == q.color && p.start == q.start && p.end == q.end &&
                                p.angleBottom == q.angleBottom && p.angleTop == q.angleTop)
                        << what << " " << line << " run " << i << ": " << char(q.color) << " " << q.start << ".."
                        << q.end << " " << q.angleBottom << "/" << q.angleTop << ", the steps give " << char(p.color)
                        << " " << p.start << ".." << p.end << " " << p.angleBottom << "/" << p.angleTop;
                }
            };
            for (int x = 0; x < size.width; x++)
                same(a.Column(x), b.Column(x), "column " + std::to_string(x));
            for (int y = 0; y < size.height; y++)
                same(a.Row(y), b.Row(y), "row " + std::to_string(y));
            // Progress counters must match too, not just the runs: a forced load has to leave the
            // same bookkeeping behind as the steps do.
            EXPECT_EQ(a.numColumnCharged, b.numColumnCharged) << what;
            EXPECT_EQ(a.numRowCharged, b.numRowCharged) << what;
            EXPECT_EQ(a.numAngleColumnCharged, b.numAngleColumnCharged) << what;
            // This owner served two readings, the 40 x 30 picture and then the one under test,
            // hence 2. Steps taken before the forced load must not add another.
            EXPECT_EQ(2, wholeOwner.repaints) << what << ": one repaint a reading";
            for (int y = 0; y < size.height; y++)
                for (int x = 0; x < size.width; x++)
                    ASSERT_EQ(steps.GetTerrainSettings(x, y), whole.GetTerrainSettings(x, y))
                        << what << " " << x << "," << y;
        }
}

TEST(TerrainRuns, EveryStoredAngleIsItsWindowsAngleAtTheRunsOwnRow)
{
    // Neighbouring columns' runs end at the same rows and at different ones
    // (flat ground, ledges, scattered holes); each stored angle must be the
    // one its window gives at that run's row, however the reading steps.
    const struct
    {
        // The cases include windows of 0 and 1 column, a window of 30 in a picture 64 wide, and a
        // limit of 50 that no step in a picture 12 rows high can exceed.
        int width, height, window, limit, block;
        uint32_t seed;
    } cases[] = {{33, 20, 4, 3, 1, 77u},  {33, 20, 9, 2, 7, 5u},  {40, 12, 1, 50, 40, 9u},
                 {17, 30, 16, 1, 3, 31u}, {64, 9, 30, 4, 64, 2u}, {5, 5, 0, 3, 1, 1u}};
    for (const auto& c : cases)
        for (bool whole : {false, true})
        {
            CountingOwner owner;
            owner.widthUsedToCalculateAngle = c.window;
            owner.maxAngleHeight = c.limit;
            TerrainTextureReader reader;
            reader.Initialize(&owner, 64, c.block);
            reader.SetCurrentPicture(
                0, std::make_unique<ArtPicture>(TerrainInfoTestsDetail::Scatter(c.width, c.height, c.seed)));
            if (whole)
                reader.ForceLoadEntireTerrain();
            else
                while (!reader.IsReaded())
                {
                    // One step a round makes the reading stop and resume as often as the budget
                    // allows, with the block size varying by case.
                    owner.stepsLeft = 1;
                    reader.ContinueReading();
                }
            ASSERT_TRUE(reader.IsReaded());
            const TerrainInfo& info = reader.terrainInfo;
            for (int x = 0; x < c.width; x++)
                for (const TerrainBit& b : info.Column(x).l)
                {
                    // Open runs are left out because they keep 0 instead of an angle.
                    if (b.color != TerrainInfo::kSolid)
                        continue;
                    const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " window " +
                                             std::to_string(c.window) + (whole ? " whole" : " stepped") + ", column " +
                                             std::to_string(x) + " run " + std::to_string(b.start) + ".." +
                                             std::to_string(b.end);
                    // The roof is looked up from the row just under the run, which is -1 for a run
                    // that starts at the picture's bottom. The cast drops the fraction toward
                    // zero, as in the stored value.
                    EXPECT_EQ(
                        int16_t(info.CalculateTerrainRoofAngle(x, b.start - 1, c.width, c.height, c.window, c.limit)),
                        b.angleBottom)
                        << what;
                    // The floor is looked up from one row below the run's top. For a run of 0..2
                    // that is row 1, inside it; for a single pixel at row 4 it is row 3, already
                    // under the run.
                    EXPECT_EQ(int16_t(info.CalculateTerrainAngle(x, b.end - 1, c.width, c.height, c.window, c.limit)),
                              b.angleTop)
                        << what;
                }
        }
}
