// The terrain's collision queries, answered from its reader's column and row
// runs (never by scanning pixels); they need a reader in state OK. Sizes come
// in world units and are converted with the pixel factors; a solid run is a
// 'b' run, an open run a 'w' run. Nothing here allocates.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Game/Base/GameMath.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "Game/Terrain/QZ_TerrainPhysics.h"
#include "Game/Terrain/TerrainTextureReader.h"
#include "ScriptAPI/Mathf.h"

using OrvexEngine::Vector2;

namespace QZ_TerrainQueriesDetail
{
// The index is used unchecked, so it has to come from a block lookup on the same column or be
// bounded by the caller first.
const TerrainBit& RunAt(const TerrainInfo& info, int32_t column, int32_t index)
{
    return info.Column(column).l[size_t(index)];
}
// Halves away from zero.
int32_t RoundAway(float v)
{
    // The half takes the sign of v because the conversion cuts toward zero: -2.5 becomes -3.0 and
    // then -3, where adding 0.5 would give -2.
    return Game::SaturatingTruncate(v < 0.0f ? v - 0.5f : v + 0.5f);
}
} // namespace QZ_TerrainQueriesDetail
using namespace QZ_TerrainQueriesDetail;

// The result indexes the run list of column x and is used that way directly, so it has no meaning
// for another column.
int32_t QZ_Terrain::FindCurrentColumnsBlock(int32_t x, int32_t y) const
{
    return terrainReader->terrainInfo.FindCurrentColumnsBlock(x, y, terrainReader->currentWidth,
                                                              terrainReader->currentHeight);
}

int32_t QZ_Terrain::FindCurrentRowsBlock(int32_t x, int32_t y) const
{
    return terrainReader->terrainInfo.FindCurrentRowsBlock(x, y);
}

// Takes the row the body stands on and looks one row lower, since rows grow upward and the ground
// lies under y. With y 41 the run holding row 40 answers; an open run there gives 0.
int32_t QZ_Terrain::GetTerrainAngleTop(int32_t x, int32_t y) const
{
    const int32_t cx = CorrectX(x);
    const TerrainBit& run = RunAt(terrainReader->terrainInfo, cx, FindCurrentColumnsBlock(cx, CorrectY(y - 1)));
    return run.color == TerrainInfo::kOpen ? 0 : run.angleTop;
}

// Looks up row y - 1 just as the top version does, so a caller that wants the underside of the run
// at a known row passes that row plus one.
int32_t QZ_Terrain::GetTerrainAngleBottom(int32_t x, int32_t y) const
{
    const int32_t cx = CorrectX(x);
    const TerrainBit& run = RunAt(terrainReader->terrainInfo, cx, FindCurrentColumnsBlock(cx, CorrectY(y - 1)));
    return run.color == TerrainInfo::kOpen ? 0 : run.angleBottom;
}

// Differs from GetTerrainAngleTop when row y - 1 is open: it drops to the next run down instead of
// answering 0, so a sample taken over lower ground still finds a slope.
int32_t QZ_Terrain::GetTerrainAngleTopSearchingForBlack(int32_t x, int32_t y) const
{
    const int32_t cx = CorrectX(x);
    const int32_t index = FindCurrentColumnsBlock(cx, CorrectY(y - 1));
    const TerrainBit& run = RunAt(terrainReader->terrainInfo, cx, index);
    if (run.color == TerrainInfo::kSolid)
        return run.angleTop;
    // Solid and open runs alternate, so the run before an open one is the ground under it. Index 0
    // has nothing below and counts as flat.
    return index == 0 ? 0 : RunAt(terrainReader->terrainInfo, cx, index - 1).angleTop;
}

// Confirms a steep slope with one more sample, half of n columns to the downhill side. Positive
// angles rise to the right, so Right samples at x - n / 2 and Left at x + n / 2; with n 10 that is
// 5 columns away. An n of zero or less turns the check off and accepts the slope.
bool QZ_Terrain::NearAnglesAreSlope(Direction direction, int32_t x, int32_t y) const
{
    const int32_t n = physicsManager->GetNearAnglesUsedToDetectSliding();
    if (n <= 0)
        return true;
    const float maxAngle = physicsManager->GetMaxTerrainAngle();
    if (direction == Direction::Left)
        return float(GetTerrainAngleTopSearchingForBlack(x + n / 2, y)) <= -maxAngle;
    if (direction == Direction::Right)
        return float(GetTerrainAngleTopSearchingForBlack(x - n / 2, y)) >= maxAngle;
    return true;
}

// Tests one row of the body, where x is the line's left end and minX to maxX the span a reported
// collision may lie in. The single run holding x settles the answer, because an open run that is
// long enough leaves no room for a solid one. On failure it reports one pixel and its colour.
bool QZ_Terrain::FitsTerrainLine(int32_t x, int32_t y, int32_t w, int32_t minX, int32_t maxX,
                                 TerrainColor& colorCollision, Vector2& colorCollisionPixel) const
{
    colorCollisionPixel = Vector2(0.0f, 0.0f);
    const int32_t cx = CorrectX(x);
    const int32_t cy = CorrectY(y);
    const std::vector<TerrainBit>& runs = terrainReader->terrainInfo.Row(cy).l;
    const int32_t index = FindCurrentRowsBlock(cx, cy);
    const TerrainBit& r = runs[size_t(index)];
    const bool isLast = index == int32_t(runs.size()) - 1;
    int32_t c;
    // The left end is already inside solid ground, so the line's middle is reported, or the run's
    // end if that comes sooner: x 10 and w 8 give 14, but a run ending at 12 gives 12.
    if (r.color == TerrainInfo::kSolid)
        c = std::min(cx + w / 2, int32_t(r.end));
    else if (r.end - cx >= w || (isLast && r.end - w < cx))
    {
        colorCollision = TerrainColor::White;
        return true;
    }
    else
    {
        // A last run has already been accepted above, so a first run that gets here has a
        // successor and runs[1] exists.
        if (index == 0)
            c = runs[1].start;
        else if (!isLast)
        {
            // The solid run beyond the nearer end of the gap is taken as the obstacle. For a gap
            // from 20 to 27 with x 21 and w 8, the middle is 25, the right end is nearer, and the
            // next run's start at 28 is reported.
            const int32_t m = cx + w / 2;
            c = std::abs(m - r.start) < std::abs(m - r.end) ? runs[size_t(index) - 1].end
                                                            : runs[size_t(index) + 1].start;
        }
        else
            c = runs[size_t(index) - 1].end;
        // The bounds are ordered first because std::clamp is undefined when the low one exceeds
        // the high one.
        c = CorrectX(std::clamp(c, std::min(minX, maxX), std::max(minX, maxX)));
    }
    colorCollisionPixel = Vector2(float(c), float(cy));
    colorCollision = terrainReader->GetTerrainColor(c, cy);
    return false;
}

// Scans the body's bottom line downward from y0 to y1, then corrects the row found by what lies
// under the body's centre, and last reads the slope there. The order matters: the angle, the
// sliding flags and terrainH all use the corrected pixelH.
bool QZ_Terrain::CheckFloor(int32_t x, int32_t y0, int32_t y1, float objectWidth, float, bool wasOnTerrain,
                            float maxBorderDifference, TerrainColor& colorCollision, float& terrainH, int32_t& pixelH,
                            int32_t& terrainAngle, bool& isAtBorderLeft, bool& isAtBorderRight,
                            Vector2& colorCollisionPixel, bool& isSlidingLeft, bool& isSlidingRight) const
{
    const int32_t height = GetHeightInPixels();
    const int32_t cx = CorrectX(x);
    // The tested line is two pixels narrower than the body: 12 pixels give w 10, which around
    // column 50 spans 45 to 55. Widths under two pixels would go negative and become 1.
    int32_t w = Game::SaturatingTruncate(objectWidth * worldToTerrainPixelFactor.x) - 2;
    if (w < 0)
        w = 1;
    const int32_t left = cx - w / 2;
    const int32_t lx = CorrectX(left);
    const int32_t right = cx + w / 2;
    colorCollision = TerrainColor::White;
    colorCollisionPixel = Vector2(float(lx), float(y0));
    // Starts one row high because the loop lowers it after each line tested, so after the test of
    // row i it equals i.
    pixelH = y0 + 1;
    bool hit = false;
    // Every line of the scan open: nothing under the body to take a slope from.
    bool scannedOpen = false;
    if (y0 >= y1 && y0 >= 0)
        for (int32_t i = y0;; i--)
        {
            // Rows only go down from here, so this can happen on the first line alone: a body
            // starting above the picture gets no hit and pixelH stays y0 + 1.
            if (i >= height)
            {
                hit = false;
                break;
            }
            const bool fits = FitsTerrainLine(lx, i, w, left, right, colorCollision, colorCollisionPixel);
            pixelH--;
            hit = !fits;
            scannedOpen = fits;
            if (!(fits && i > y1 && i - 1 >= 0))
                break;
        }
    isAtBorderLeft = false;
    isAtBorderRight = false;
    if (hit || wasOnTerrain)
    {
        const TerrainInfo& info = terrainReader->terrainInfo;
        const TerrainBit& s = RunAt(info, cx, FindCurrentColumnsBlock(cx, pixelH));
        // With solid ground under the centre the feet go to the first open row over it, even if
        // that is higher than the row the scan stopped at: a run ending at 40 gives 41.
        if (s.color == TerrainInfo::kSolid)
            pixelH = s.end + 1;
        else if (float(pixelH - s.start) < maxBorderDifference * worldToTerrainPixelFactor.y)
        {
            // A shallow gap under the centre.
        }
        else
        {
            // The centre hangs over a deep gap, so the side of the collision pixel tells which
            // side still has support, and that column rather than the centre sets the height.
            const int32_t px = Game::SaturatingTruncate(colorCollisionPixel.x);
            if (px < cx)
                isAtBorderLeft = true;
            else
                isAtBorderRight = true;
            const int32_t tx = CorrectX(px);
            const TerrainBit& t = RunAt(info, tx, FindCurrentColumnsBlock(tx, pixelH));
            // The body may settle on this run only if it does not rise above its starting row:
            // with y0 50, an end of 47 puts it at 48. A run reaching 50 or more is a wall beside
            // the feet, so the body stays at y0 and no floor is reported.
            if (t.end < y0)
                pixelH = t.end + 1;
            else
            {
                pixelH = y0;
                hit = false;
            }
        }
    }
    else
        hit = false;
    // An open scan leaves the collision pixel at (0, 0): the picture's first
    // column, whose slope says nothing about the ground under this body.
    const int32_t px = Game::SaturatingTruncate(colorCollisionPixel.x);
    terrainAngle = scannedOpen ? 0 : GetTerrainAngleTop(px, pixelH - 1);
    isSlidingLeft = false;
    isSlidingRight = false;
    if (wasOnTerrain && !scannedOpen)
    {
        const float angle = float(terrainAngle);
        const float maxAngle = physicsManager->GetMaxTerrainAngle();
        const float maxSliding = physicsManager->GetMaxSlidingAngleIfNotBorder();
        // Past the maximum angle a moderate slope slides at once, while a steeper one needs the
        // downhill sample to agree, as it may be just the edge of a step. With limits 45 and 60,
        // an angle of 50 slides, 70 asks NearAnglesAreSlope, and 45 does not slide.
        isSlidingLeft =
            angle > maxAngle && (angle <= maxSliding || NearAnglesAreSlope(Direction::Right, px, pixelH - 1));
        isSlidingRight =
            angle < -maxAngle && (angle >= -maxSliding || NearAnglesAreSlope(Direction::Left, px, pixelH - 1));
    }
    terrainH = CalculateTerrainH(pixelH);
    return hit;
}

// Mirrors CheckFloor for the head: y0 and y1 are rows of the feet, the scan runs upward over the
// head rows hp higher, and pixelH is turned back into a row of the feet at the end.
bool QZ_Terrain::CheckRoof(int32_t x, int32_t y0, int32_t y1, float objectWidth, float objectHeight,
                           int32_t& roofTerrainAngle, TerrainColor& colorCollision, float& terrainH, int32_t& pixelH,
                           Vector2& colorCollisionPixel) const
{
    const int32_t height = GetHeightInPixels();
    colorCollisionPixel = Vector2(0.0f, 0.0f);
    const int32_t hp = Game::SaturatingTruncate(objectHeight * worldToTerrainPixelFactor.y);
    const int32_t cx = CorrectX(x);
    const int32_t ys = CorrectY(y0 + hp);
    const int32_t ye = CorrectY(y1 + hp);
    colorCollision = TerrainColor::White;
    int32_t w = Game::SaturatingTruncate(objectWidth * worldToTerrainPixelFactor.x) - 2;
    if (w < 0)
        w = 1;
    const int32_t left = cx - w / 2;
    const int32_t lx = CorrectX(left);
    const int32_t right = cx + w / 2;
    pixelH = ys;
    bool hit = false;
    if (ye >= ys && ys >= 0)
        for (int32_t i = ys;; i++)
        {
            if (i >= height)
            {
                hit = false;
                break;
            }
            const bool fits = FitsTerrainLine(lx, i, w, left, right, colorCollision, colorCollisionPixel);
            // Counts only the open lines, so after a hit pixelH is the blocked row itself and
            // after a full scan it is one row past the last.
            if (fits)
                pixelH++;
            hit = !fits;
            if (!(fits && i < ye))
                break;
        }
    // Must be read while pixelH is still a head row. The plus one cancels the y - 1 inside the
    // lookup, so the run at the blocked row in the left edge's column is asked.
    roofTerrainAngle = GetTerrainAngleBottom(lx, pixelH + 1);
    // Leaves the head one row under the roof: with hp 20 and row 125 blocked, the feet go to 104
    // and the head to 124. A full scan from y0 100 to y1 110 ends at 131 and gives 110.
    pixelH = pixelH - hp - 1;
    terrainH = CalculateTerrainH(pixelH);
    return hit;
}

// Tests one column of the body, from its feet at y up to y + h, through the run holding y. The
// outputs are reset first, so a column that fits reports no collision and white.
bool QZ_Terrain::CheckIfFits(int32_t x, int32_t y, int32_t h, TerrainColor& colorCollision,
                             bool& collisionLessThanQuarterHeight, bool& collisionLessThanQuarterHeightTop,
                             Vector2& colorCollisionPixel) const
{
    collisionLessThanQuarterHeight = false;
    collisionLessThanQuarterHeightTop = false;
    colorCollision = TerrainColor::White;
    colorCollisionPixel = Vector2(0.0f, 0.0f);
    const int32_t cx = CorrectX(x);
    const TerrainBit& s = RunAt(terrainReader->terrainInfo, cx, FindCurrentColumnsBlock(cx, y));
    // Start of the body's top quarter; dividing before multiplying drops the remainder, so h 20 at
    // y 100 gives 115 and h 23 gives the same.
    const int32_t q = y + (h / 4) * 3;
    int32_t py;
    if (s.color == TerrainInfo::kOpen)
    {
        // The open run has to include row y + h. With y 100 and h 20, an end of 120 fits; an end
        // of 117 collides at 118 and, being past 115, sets the top flag.
        if (!(s.end < y + h))
            return true;
        py = CorrectY(s.end + 1);
        collisionLessThanQuarterHeightTop = q < s.end;
    }
    else
    {
        // The feet are inside solid ground, so the collision is put at the run's end but no higher
        // than the body's middle. With y 100 and h 20, an end of 103 reports 103 and sets the low
        // flag, while an end of 140 reports 110 and sets neither.
        py = CorrectY(std::min(int32_t(s.end), y + h / 2));
        collisionLessThanQuarterHeight = s.end < y + h / 4;
        collisionLessThanQuarterHeightTop = q < s.end && s.end < y + h;
    }
    colorCollisionPixel = Vector2(float(x), float(py));
    colorCollision = terrainReader->GetTerrainColor(cx, py);
    return false;
}

namespace QZ_TerrainQueriesDetail
{
// One side scan of CanAdvanceRight (dir 1) or CanAdvanceLeft (dir -1).
struct SideScan
{
    const QZ_Terrain& terrain;
    int32_t dir;
    int32_t y;
    int32_t hp;
    int32_t hw;
    float maxTerrainAngle;
    // These two refer to the caller's outputs, so Collide writes the result straight into them and
    // a scan must not outlive the call that made it.
    TerrainColor& colorCollision;
    Vector2& colorCollisionPixel;

    void Collide(int32_t px, int32_t py)
    {
        // The pixel is stored as given, and only the colour lookup goes through CorrectX and
        // CorrectY, because rows such as y + step can lie outside the picture.
        colorCollisionPixel = Vector2(float(px), float(py));
        colorCollision = terrain.GetTextureReader()->GetTerrainColor(terrain.CorrectX(px), terrain.CorrectY(py));
    }

    // Whether the column lets the body through on the ground.
    bool GroundColumn(int32_t c, int32_t step, bool& isAngleCollision)
    {
        const TerrainInfo& info = terrain.GetTextureReader()->terrainInfo;
        const int32_t width = terrain.GetWidthInPixels();
        const std::vector<TerrainBit>& runs = info.Column(c).l;
        const int32_t index = terrain.FindCurrentColumnsBlock(c, y);
        const TerrainBit& s = runs[size_t(index)];
        int32_t above = index + 1; // the solid over an open run
        if (s.color == TerrainInfo::kSolid)
        {
            // Ground up to step rows over the feet can be climbed: with y 100 and step 3, an end
            // of 103 passes and 104 blocks at row 103.
            if (s.end - y > step)
            {
                Collide(c, y + step);
                return false;
            }
            // Only a rise in the direction of travel blocks, so the sign of the angle is tested
            // against dir and a body may walk down a steep slope.
            const bool steep = dir > 0 ? float(s.angleTop) > maxTerrainAngle : float(s.angleTop) < -maxTerrainAngle;
            if (steep)
            {
                isAngleCollision = true;
                const int32_t reach = terrain.physicsManager->GetWidthUsedToCalculateAngle() / 2;
                const int32_t high = y + Game::SaturatingTruncate(0.6f * float(hp));
                // The column is refused either way; looking ahead only picks the pixel to report.
                // A solid run reaching over 0.6 of the body's height is reported as a wall,
                // otherwise the slope's own surface is. With y 100 and hp 20 the wall must pass
                // row 112.
                for (int32_t k = 1; k <= reach; k++)
                {
                    const int32_t cc = c + dir * k;
                    if (cc < 0 || cc >= width)
                        break;
                    const TerrainBit& r = info.Column(cc).l[size_t(terrain.FindCurrentColumnsBlock(cc, y))];
                    if (r.color == TerrainInfo::kSolid && r.end > high)
                    {
                        Collide(cc, high);
                        return false;
                    }
                }
                Collide(c, s.end);
                return false;
            }
            // The run after a solid one is open, so the next solid one, which is the ceiling, is
            // two further on.
            above = index + 2;
        }
        // Head room is measured from y, not from the climbed surface. With y 100 and hp 20, a
        // ceiling starting at 119 blocks and one at 120 does not; no further solid run means open
        // space overhead.
        if (above < int32_t(runs.size()) && runs[size_t(above)].start < y + hp)
        {
            Collide(c, runs[size_t(above)].start);
            return false;
        }
        return true;
    }
};
} // namespace QZ_TerrainQueriesDetail

namespace QZ_TerrainQueriesDetail
{
// Moves the body's leading edge one column at a time from its place at x0 to its place at x1 and
// stops at the first column that refuses it. The flag wasOnTerrain chooses the column test, and
// dir mirrors the whole walk, so both directions share the same rules.
bool CanAdvance(const QZ_Terrain& terrain, int32_t dir, int32_t x0, int32_t x1, int32_t y, bool wasOnTerrain,
                float maxAngleHeight, float maxTerrainAngle, float objectWidth, float objectHeight, float& terrainX,
                int32_t& pixelX, TerrainColor& colorCollision, bool& isAngleCollision,
                bool& isLessThanQuarterHeightCollision, bool& isLessThanQuarterHeightCollisionTop,
                Vector2& colorCollisionPixel)
{
    const int32_t width = terrain.GetWidthInPixels();
    const int32_t hp = RoundAway(objectHeight * terrain.worldToTerrainPixelFactor.y);
    const int32_t hw = RoundAway(objectWidth * terrain.worldToTerrainPixelFactor.x * 0.5f);
    colorCollisionPixel = Vector2(0.0f, 0.0f);
    isLessThanQuarterHeightCollision = false;
    isLessThanQuarterHeightCollisionTop = false;
    isAngleCollision = false;
    colorCollision = TerrainColor::White;
    const int32_t e0 = x0 + dir * hw;
    const int32_t e1 = x1 + dir * hw;
    SideScan scan{terrain, dir, y, hp, hw, maxTerrainAngle, colorCollision, colorCollisionPixel};
    bool free = true;
    // The column the leading edge stands on; none examined leaves it one short of e0.
    int32_t last = e0 - dir;
    // A target behind the start examines nothing and counts as free, with pixelX one column behind
    // x0. Equal x0 and x1 still test the one column the edge is on.
    if ((e1 - e0) * dir >= 0)
    {
        const int32_t step = Game::SaturatingTruncate(maxAngleHeight * terrain.worldToTerrainPixelFactor.y);
        for (int32_t c = e0;; c += dir)
        {
            if (c >= width || c < 0)
            {
                // Leaving the picture is free; the edge then stands on its last column.
                free = true;
                if (dir > 0 && c >= width)
                    last = width - 1;
                else if (dir < 0 && c < 0)
                    last = 0;
                break;
            }
            // Set before the test, so a blocking column counts as reached: from x0 50 with hw 4, a
            // block at column 60 gives pixelX 56.
            last = c;
            bool passable;
            // A body on the ground may climb small steps and can report an angle collision; one in
            // the air needs the whole column open and can report the quarter height flags. The
            // outputs of the other test keep their reset values.
            if (wasOnTerrain)
                passable = scan.GroundColumn(c, step, isAngleCollision);
            else
                passable = terrain.CheckIfFits(c, y, hp, colorCollision, isLessThanQuarterHeightCollision,
                                               isLessThanQuarterHeightCollisionTop, colorCollisionPixel);
            if (!passable)
            {
                free = false;
                break;
            }
            // Checked after the test so that the target column e1 is examined too; multiplying by
            // dir makes the one comparison serve both directions.
            if ((c - e1) * dir >= 0)
                break;
        }
    }
    pixelX = last - dir * hw;
    terrainX = terrain.CalculateTerrainX(pixelX);
    return free;
}
} // namespace QZ_TerrainQueriesDetail

// Passes 1 for dir, so the right edge leads and ground with a too large positive angle blocks.
bool QZ_Terrain::CanAdvanceRight(int32_t x0, int32_t x1, int32_t y, bool wasOnTerrain, float maxAngleHeight,
                                 float maxTerrainAngle, float objectWidth, float objectHeight, float& terrainX,
                                 int32_t& pixelX, TerrainColor& colorCollision, bool& isAngleCollision,
                                 bool& isLessThanQuarterHeightCollision, bool& isLessThanQuarterHeightCollisionTop,
                                 Vector2& colorCollisionPixel) const
{
    return CanAdvance(*this, 1, x0, x1, y, wasOnTerrain, maxAngleHeight, maxTerrainAngle, objectWidth, objectHeight,
                      terrainX, pixelX, colorCollision, isAngleCollision, isLessThanQuarterHeightCollision,
                      isLessThanQuarterHeightCollisionTop, colorCollisionPixel);
}

// Passes -1 for dir, so the left edge leads, columns are walked downward and a too large negative
// angle blocks.
bool QZ_Terrain::CanAdvanceLeft(int32_t x0, int32_t x1, int32_t y, bool wasOnTerrain, float maxAngleHeight,
                                float maxTerrainAngle, float objectWidth, float objectHeight, float& terrainX,
                                int32_t& pixelX, TerrainColor& colorCollision, bool& isAngleCollision,
                                bool& isLessThanQuarterHeightCollision, bool& isLessThanQuarterHeightCollisionTop,
                                Vector2& colorCollisionPixel) const
{
    return CanAdvance(*this, -1, x0, x1, y, wasOnTerrain, maxAngleHeight, maxTerrainAngle, objectWidth, objectHeight,
                      terrainX, pixelX, colorCollision, isAngleCollision, isLessThanQuarterHeightCollision,
                      isLessThanQuarterHeightCollisionTop, colorCollisionPixel);
}
