// Painting and erasing on a terrain: lines of brush stamps along the finger,
// each stamp recolouring the code map under the brush's mask and queuing the
// visible quads with the terrain's painter; erasing (Black) restores the
// saved codes and removes paint quads, giving paint back. A stamp over the
// terrain's edge continues in the neighbour the point beyond it lies in.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMath.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_HudItem.h"
#include "Game/Base/QZ_Logic.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "Game/Terrain/QZ_TerrainPainter.h"
#include "Game/Terrain/QZ_TerrainPhysics.h"
#include "Game/Terrain/TerrainTextureReader.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

// Turns one touch position into a line of stamps starting at the previous position. The returned
// flag is sticky: it becomes true once a stamp reaches paintable ground and otherwise passes
// touchedBefore through. lastX/lastY move on every processed touch, while
// lastPaintableX/lastPaintableY move only when something paintable was touched, so the
// displacement test measures from the last useful stamp.
bool QZ_Terrain::PaintTouch(int32_t x, int32_t y, bool newLine, bool touchedBefore, TerrainColor& paintSpriteColor,
                            TerrainColor lastSpriteColor)
{
    // Either condition lets a finger that has not moved stamp again, because it switches off both
    // movement tests below. It does not override the need for a read code map.
    const bool alwaysPaint = (Game::Alive(gameWorldManager) && gameWorldManager->HasActivatedBackGorundsLastFrame()) ||
                             (Game::Alive(hudTerrainPainter) && hudTerrainPainter->isElementPressDown());
    const float minDisplacement = brushManager->minPaintDisplacement;
    // Without a read code map there is nothing to stamp on, pressed or not.
    const bool ignored =
        !IsReaded() ||
        (!alwaysPaint && ((x == lastX && y == lastY) || (float(std::abs(lastPaintableX - x)) <= minDisplacement &&
                                                         float(std::abs(lastPaintableY - y)) <= minDisplacement)));
    // An ignored touch leaves lastX and lastY alone, so small moves add up and the next processed
    // touch draws from the older position. The sprite colour falls back to the previous one only
    // within a running line.
    if (ignored)
    {
        if (!newLine)
            paintSpriteColor = lastSpriteColor;
        return touchedBefore;
    }
    // Makes the first erasing stamp of this touch restart totalRemovePaintQuad. PaintBrush clears
    // the flag after that stamp, so the rest of the line adds to the same quad, which is the area
    // repainted below.
    firstRemovePaintThisFrame = true;
    int32_t sx = x, sy = y;
    // With equal start and end the line shrinks to a single stamp. That is the case for a new line
    // and for a jump that is too long. The distance is compared in world units, so it doesn't
    // depend on the picture's resolution.
    if (!newLine)
    {
        const float dx = float(lastX - x) * terrainPixelToWorldFactor.x;
        const float dy = float(lastY - y) * terrainPixelToWorldFactor.y;
        // A jump longer than a frame's drag is not drawn.
        if (std::sqrt(dx * dx + dy * dy) <= brushManager->maxBrushDistancePerFrame)
        {
            sx = lastX;
            sy = lastY;
        }
    }
    bool touched = false;
    const int32_t n = PaintLine(sx, sy, x, y, touched, paintSpriteColor);
    const TerrainColor selected = brushManager->GetSelectedBrushTerrainColor();
    if (selected == TerrainColor::Black)
    {
        // No saved code came back, so the terrain's own paint needs no rebuilding and just the
        // marked auto-paints are refreshed. They get a copy because the callee takes a reference
        // and could change the member.
        if (n <= 0)
        {
            QZ_Quad copy = totalRemovePaintQuad;
            if (Game::Alive(gameWorldManager))
                gameWorldManager->RepaintMarkedAutoPaints(Ref<QZ_Terrain>(this), copy);
        }
        else
            RepaintAll(true, true, totalRemovePaintQuad);
    }
    // Overwritten by every processed touch, so it describes the latest line and not the whole
    // stroke.
    hasPaintedBrown = selected == TerrainColor::Brown && n > 0;
    bool result = touchedBefore;
    if (touched)
    {
        lastPaintableX = x;
        lastPaintableY = y;
        result = true;
    }
    // Updated even when nothing paintable was hit, so a finger that leaves a blocked zone
    // continues from where it is and not from the last painted spot.
    lastX = x;
    lastY = y;
    return result;
}

// Walks the pixels from start to end with whole-number error stepping and stamps at the start and
// then after every spacing steps. Returns the sum of the PaintBrush results, which count code map
// pixels and not visible quads.
int32_t QZ_Terrain::PaintLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool& hasTouchedPaintableZone,
                              TerrainColor& paintSpriteColor)
{
    hasTouchedPaintableZone = false;
    const Ref<QZ_Brush> brush = brushManager->GetSelectedBrush();
    const int32_t maxSize = physicsManager->GetMaxTerrainTextureSize();
    // In floating point and at least 1: whole-number division gives 0 for any picture smaller than a slot.
    const float ratio = maxSize > 0 ? float(GetWidthInPixels()) / float(maxSize) : 1.0f;
    // The gap between stamps shrinks with the picture: a factor of 0.25, a brush width of 40 and a
    // ratio of 0.5 give 5 pixels. The minimum of 1 matters because sinceStamp starts at 0 and is
    // raised before the comparison, so a spacing of 0 would never match.
    const int32_t spacing = std::max(
        1, Game::SaturatingTruncate(brushManager->brushSeparationFactor * float(brushManager->brushWidth) * ratio));
    int32_t sum = 0;
    auto stamp = [&](int32_t px, int32_t py)
    {
        // PaintBrush resets its output flag on entry, so each stamp needs its own local; passing
        // the line's flag directly would keep just the last stamp's answer.
        bool touched = false;
        sum += PaintBrush(px, py, brush, true, true, touched, false, paintSpriteColor, false, nullptr);
        hasTouchedPaintableZone |= touched;
    };
    const int32_t dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int32_t stepX = x0 < x1 ? 1 : -1, stepY = y0 < y1 ? 1 : -1;
    int32_t err = dx - dy;
    int32_t x = x0, y = y0;
    stamp(x, y);
    int32_t sinceStamp = 0;
    // From (0,0) to (3,1) err starts at 2 and the walk visits (1,0), (2,1) and (3,1). A diagonal
    // move changes x and y in one step and counts once towards the spacing.
    while (x != x1 || y != y1)
    {
        const int32_t e2 = 2 * err;
        if (e2 > -dy)
        {
            err -= dy;
            x += stepX;
        }
        if (e2 < dx)
        {
            err += dx;
            y += stepY;
        }
        // The end pixel gets a stamp only if the step count is a multiple of spacing: 12 steps at
        // spacing 5 stamp at 0, 5 and 10. The next connected line starts with a stamp at that end
        // pixel.
        if (++sinceStamp == spacing)
        {
            stamp(x, y);
            sinceStamp = 0;
        }
    }
    return sum;
}

// Repeats a stamp in the terrains next to the crossed edges. The neighbours' pixel counts and
// touched flags are dropped, so the caller's result covers its own terrain, but paintSpriteColor
// is shared and a neighbour may change it.
void QZ_Terrain::ContinueStampInNeighbours(int32_t x, int32_t y, int32_t step, bool crossesLeft, bool crossesRight,
                                           bool crossesBottom, bool crossesTop, const Ref<QZ_Brush>& brush,
                                           bool doRecentVertexAnimation, bool usePainting, bool ignoreBackgorunds,
                                           TerrainColor& paintSpriteColor)
{
    const bool crosses[4] = {crossesLeft, crossesRight, crossesBottom, crossesTop};
    // The probe points are offset from the stamp's centre, not from the edge. With x = 3, a step
    // of 5 probes column -2, while a step of 1 probes column 2. Each side is probed separately, so
    // a stamp over a corner makes two probes and none on the diagonal.
    const int32_t beyond[4][2] = {{x - step, y}, {x + step, y}, {x, y - step}, {x, y + step}};
    for (int side = 0; side < 4; side++)
    {
        if (!crosses[side])
            continue;
        p.SetTerrainPositionParameters(beyond[side][0], beyond[side][1], terrainReader, -1);
        p = CalculateProperTerrainPositions(p);
        // The probed point still belongs to this terrain, or to none, so there is no neighbour to
        // stamp on this side.
        if (p.reader == terrainReader || p.reader == nullptr)
            continue;
        Ref<QZ_Terrain> other = physicsManager->GetLevelTerrain(p.reader->GetTerrainId());
        bool touched = false;
        // The true argument marks a between-terrain stamp, which stops the neighbour from
        // continuing it in turn. Without it two adjoining terrains could pass the same stamp back
        // and forth. The null painter makes the neighbour use its own.
        other->PaintBrush(p.x, p.y, brush, doRecentVertexAnimation, usePainting, touched, ignoreBackgorunds,
                          paintSpriteColor, true, nullptr);
    }
}

// Applies one stamp centred on pixel (x, y) and returns how many code map pixels it counted as
// changed. The code map and the visible quads are handled separately: codes are written pixel by
// pixel, while quads are queued as large blocks and runs and then applied or dropped together.
int32_t QZ_Terrain::PaintBrush(int32_t x, int32_t y, Ref<QZ_Brush> brush, bool doRecentVertexAnimation,
                               bool usePainting, bool& hasTouchedPaintableZone, bool ignoreBackgorunds,
                               TerrainColor& paintSpriteColor, bool isBetweenTerrainPaint,
                               Ref<QZ_TerrainPainter> autoPaintToUseInstead)
{
    hasTouchedPaintableZone = false;
    if (!Game::Alive(brush) || terrainReader == nullptr)
        return 0;
    TerrainTextureReader& reader = *terrainReader;
    // The brush passed in decides between painting and erasing; the selected brush matters only
    // for the sprite colour at the end. The two can differ.
    const TerrainColor color = brush->paintColor;
    const TerrainColor selected = brushManager->GetSelectedBrushTerrainColor();
    const bool erasing = color == TerrainColor::Black;
    const float sizeX = float(erasing ? brushManager->eraserWidth : brushManager->brushWidth);
    const float sizeY = float(erasing ? brushManager->eraserHeight : brushManager->brushHeight);
    const int32_t W = Game::SaturatingTruncate(sizeX * worldToTerrainPixelFactor.x);
    const int32_t H = Game::SaturatingTruncate(sizeY * worldToTerrainPixelFactor.y);
    const int32_t width = GetWidthInPixels(), height = GetHeightInPixels();
    // Halving truncates, so the span is W columns for an odd W but W + 1 for an even one: W = 4 at
    // x = 10 covers 8 to 12. Rows behave the same way with H.
    const int32_t firstColumn = x - W / 2, lastColumn = x + W / 2;
    const int32_t firstRow = y - H / 2, lastRow = y + H / 2;
    const Vector3 position = get_transform()->get_position();
    const Vector2 p2w = terrainPixelToWorldFactor;
    const float sw = float(W) * p2w.x, sh = float(H) * p2w.y;
    // Converts the stamp to world units with the terrain's position as the picture's middle. For
    // width 100, x = 50, W = 4 and 0.1 units per pixel, left is position.x + 0.1 - 0.2.
    const float left = position.x + p2w.x * float(x + 1 - width / 2) - sw / 2.0f;
    const float bottom = position.y + p2w.y * float(y + 1 - height / 2) - sh / 2.0f;
    const Vector3 packCenter(left + sw / 2.0f, bottom + sh / 2.0f, 0.0f);
    paintingStuffQuad = QZ_Quad(packCenter, sw, sh);

    // A replacement painter takes over just the visible side. The codes are still read from and
    // written to this terrain's map.
    Ref<QZ_TerrainPainter> painter = Game::Alive(autoPaintToUseInstead) ? autoPaintToUseInstead : terrainPainter;
    // This check must come before any change: a refusal returns with the code map, the paint queue
    // and the paint supply untouched.
    if (Game::Alive(gameWorldManager) &&
        !gameWorldManager->CheckPaintingStuff(color, paintingStuffQuad, Game::Alive(autoPaintToUseInstead),
                                              paintSpriteColor, ignoreBackgorunds))
        return 0;

    bool touchedMagenta = false;
    int32_t result = 0;
    const bool crossesLeft = firstColumn<0, crossesRight = lastColumn> width - 1;
    const bool crossesBottom = firstRow<0, crossesTop = lastRow> height - 1;
    if (erasing)
    {
        removePaintsQuad = QZ_Quad(
            Vector3(position.x + p2w.x * float(x - width / 2), position.y + p2w.y * float(y - height / 2), 0.0f), sw,
            sh);
        // Erasing works on the full rectangle and does not consult the brush's mask, unlike
        // painting below.
        result = reader.RemovePhysicsColors(firstColumn, lastColumn, firstRow, lastRow);
        const int32_t q =
            painter->RemovePaints(true, firstRemovePaintThisFrame, totalRemovePaintQuad, removePaintsQuad);
        // Erasing counts as a touch even when nothing was there to remove, so dragging the eraser
        // over bare ground still updates the last paintable position.
        hasTouchedPaintableZone = true;
        firstRemovePaintThisFrame = false;
        terrainModifiedSinceLastDebugUpdate = true;
        // Paint is given back by the number RemovePaints returns, not by the count of restored
        // pixels in result.
        if (usePainting)
            brushManager->ReloadPainting(float(q));
        if (result > 0)
            physicsManager->ActivateRefreshYellow();
        // Unlike painting, erasing continues in the neighbours even when this terrain had nothing
        // to restore, since paint may remain on the other side.
        if (!isBetweenTerrainPaint)
            ContinueStampInNeighbours(x, y, 1, crossesLeft, crossesRight, crossesBottom, crossesTop, brush,
                                      doRecentVertexAnimation, usePainting, ignoreBackgorunds, paintSpriteColor);
    }
    else
    {
        painter->StartPack();
        // Every colour but Yellow is checked for cutting an electricity path. The check gets the
        // stamp's whole rectangle and runs before any code is written.
        if (color != TerrainColor::Yellow)
        {
            newPaintingQuad = paintingStuffQuad;
            physicsManager->CheckIfElectricityPathHasBeenCut(newPaintingQuad);
        }
        float minU, minV, maxU, maxV;
        painter->CalculateTextureCoords(false, minU, minV, maxU, maxV);
        const float relW = brushManager->brushTextureRelativeWidth;
        const float relH = brushManager->brushTextureRelativeHeight;
        // Despite its name this switch gates the paint quads as well as the borders. When it is
        // off nothing is queued and changed stays false, but the codes are still written and
        // counted.
        const bool graphics = brushManager->paintBordersGraphicsActivated;
        // Maps a column of the stamp to its place in the brush texture, so a partial quad shows
        // the matching part of the picture. With minU 0.1, relW 0.2 and W = 4, column 2 gives 0.2.
        // The test on W avoids a division by zero.
        auto uAt = [&](int32_t a) { return W > 0 ? minU + relW * float(a) / float(W) : minU; };
        auto vAt = [&](int32_t b) { return H > 0 ? minV + relH * float(b) / float(H) : minV; };
        const float pieceSize = brushManager->borderScale;
        // Set once a queued quad covers a masked pixel of another colour. It decides at the end
        // whether the whole queue is applied and charged or dropped.
        bool changed = false;
        int32_t blockStart = 0, blockRows = 0; // full rows above the last broken row
        bool blockDiffers = false;
        // Emits the unblocked rows gathered so far as one full-width quad, which keeps the quad
        // count, and so the paint charged, low. It resets the block and does nothing when no rows
        // are waiting.
        auto flushBlock = [&](bool animated)
        {
            if (blockRows == 0)
                return;
            if (graphics)
            {
                painter->PaintQuad(color, animated, packCenter, left, bottom + float(blockStart) * p2w.y, sw,
                                   float(blockRows) * p2w.y, minU, vAt(blockStart), minU + relW,
                                   vAt(blockStart + blockRows));
                changed |= blockDiffers;
            }
            blockRows = 0;
            blockDiffers = false;
        };
        const int32_t columns = lastColumn - firstColumn + 1;
        for (int32_t b = 0; b <= lastRow - firstRow; b++)
        {
            const int32_t py = firstRow + b;
            bool broken = false;
            bool rowDiffers = false;
            int32_t runStart = -1;
            bool runDiffers = false;
            for (int32_t a = 0; a < columns; a++)
            {
                const int32_t px = firstColumn + a;
                // Pixels beyond the picture are never written and never count as touched, but they
                // stay in the runs and blocks, so visible paint can reach over the terrain's edge.
                // Their colour is read at the corrected position.
                const bool outside = px < 0 || px >= width || py < 0 || py >= height;
                TerrainBorder border;
                const TerrainColor here =
                    reader.GetTerrainColorAndBorder(reader.CorrectX(px), reader.CorrectY(py), border);
                const bool mask =
                    brush->GetAlphaMaskValue(W > 0 ? float(a) / float(W) : 0.0f, H > 0 ? float(b) / float(H) : 0.0f) ==
                    QZ_BrushManager::kPainted;
                // White blocks paint unless its border code is one without physics effect. Blocked
                // pixels also split the visible quads, while pixels outside the mask do not.
                const bool blocked = here == TerrainColor::NonTraspasableNonPaintable ||
                                     (here == TerrainColor::White && !TerrainCodes::IsNoPhysicsEffectBorder(border));
                touchedMagenta |= here == TerrainColor::NonTraspasableNonPaintable;
                if (!blocked && !outside && mask)
                    hasTouchedPaintableZone = true;
                const bool differs = here != color;
                if (!outside && mask && !blocked && differs)
                {
                    reader.SetTerrainColor(px, py, color);
                    // Pixels with other border codes are recoloured too but are not counted. The
                    // count drives the yellow refresh, hasBeenPainted and the continuation in
                    // neighbours.
                    if (border == TerrainBorder::NoBorder || border == TerrainBorder::Border)
                        result++;
                }
                if (blocked)
                {
                    // Only the row's first blocked pixel flushes the full rows above, because this
                    // row can no longer join them. From here on the row is drawn as separate runs.
                    if (!broken)
                    {
                        flushBlock(false);
                        broken = true;
                    }
                    // Closes the run before the blocked pixel. A run from column 2 to a block at
                    // column 6 becomes a quad 4 pixels wide and one pixel high.
                    if (runStart >= 0 && graphics)
                    {
                        painter->PaintQuad(color, false, packCenter, left + float(runStart) * p2w.x,
                                           bottom + float(b) * p2w.y, float(a - runStart) * p2w.x, p2w.y, uAt(runStart),
                                           vAt(b), uAt(a), vAt(b + 1));
                        changed |= runDiffers;
                    }
                    runStart = -1;
                    runDiffers = false;
                    continue;
                }
                if (runStart < 0)
                    runStart = a;
                // A quad changes something only where the mask paints a pixel of another colour:
                // re-stamping a round brush on its own paint must not queue (and charge) again.
                runDiffers |= differs && mask;
                rowDiffers |= differs && mask;
                // Each recoloured pixel on a border gets a square enlarged by pieceSize and
                // centred on it. With 0.1 units per pixel and a pieceSize of 0.3, the square is
                // 0.4 wide and starts 0.15 left of the pixel.
                if (graphics && differs && mask && border != TerrainBorder::NoBorder &&
                    border != TerrainBorder::NoPhysicsEffectNoBorder)
                    painter->PaintBorder(color, doRecentVertexAnimation, p2w, packCenter,
                                         left + float(a) * p2w.x - pieceSize / 2.0f,
                                         bottom + float(b) * p2w.y - pieceSize / 2.0f, p2w.x + pieceSize,
                                         p2w.y + pieceSize, TerrainCodes::IsTerrainEnd(border));
            }
            if (broken)
            {
                if (runStart >= 0 && graphics)
                {
                    // An even W has one column more than the stamp's width, so one is taken off to
                    // end at the stamp's right side. For W = 4 and a run from column 2, n is 3 and
                    // the quad spans 2 pixels, from 2 to 4.
                    const int32_t n = columns - runStart;
                    painter->PaintQuad(color, false, packCenter, left + float(runStart) * p2w.x,
                                       bottom + float(b) * p2w.y, float(n - 1) * p2w.x, p2w.y, uAt(runStart), vAt(b),
                                       minU + relW, vAt(b + 1));
                    changed |= runDiffers;
                }
                blockStart = b + 1;
            }
            else
            {
                if (blockRows == 0)
                    blockStart = b;
                blockRows++;
                blockDiffers |= rowDiffers;
            }
        }
        flushBlock(doRecentVertexAnimation && blockRows == H);
        painter->EndPack();
        terrainModifiedSinceLastDebugUpdate = true;
        // Dropping the queue undoes only the visible side. Any codes written above stay, and
        // result still reports them.
        if (!changed)
            painter->RevertChanges();
        else
        {
            // The charge is the number of queued paint quads, so it is read before ApplyChanges
            // works through the queue. Border pieces are not part of this number.
            if (usePainting)
                brushManager->UsePainting(float(painter->GetNumberOfPaintedQuads()));
            painter->ApplyChanges();
        }
        if (result > 0)
        {
            physicsManager->ActivateRefreshYellow();
            if (!isBetweenTerrainPaint)
                ContinueStampInNeighbours(x, y, brushManager->paintBetweenTerrainsMargin, crossesLeft, crossesRight,
                                          crossesBottom, crossesTop, brush, doRecentVertexAnimation, usePainting,
                                          ignoreBackgorunds, paintSpriteColor);
        }
        // Sticky, because one later stamp without effect must not hide earlier paint:
        // RemovePaintings and RemovePaintingsOutside return at once while this is false.
        hasBeenPainted |= result > 0;
    }
    // With Black selected, a touch leaves any other sprite colour already set in place. The
    // blocked-ground colour is used only when this test fails, so a stamp partly over paintable
    // ground normally shows the selected colour.
    if (hasTouchedPaintableZone && (selected != TerrainColor::Black || paintSpriteColor == TerrainColor::Black))
        paintSpriteColor = selected;
    else if (touchedMagenta)
    {
        if (Game::Alive(gameWorldManager))
            paintSpriteColor = gameWorldManager->GetHasPaintedOnMagentaSpriteColor();
        brushManager->SetHasPaintedOnMagenta(true);
    }
    return result;
}

int32_t QZ_Terrain::PaintBrush(int32_t x, int32_t y, Ref<QZ_Brush> brush, bool doRecentVertexAnimation,
                               bool usePainting, bool& hasTouchedPaintableZone, bool ignoreBackgorunds,
                               TerrainColor& paintSpriteColor, bool isBetweenTerrainPaint)
{
    return PaintBrush(x, y, std::move(brush), doRecentVertexAnimation, usePainting, hasTouchedPaintableZone,
                      ignoreBackgorunds, paintSpriteColor, isBetweenTerrainPaint, nullptr);
}

int32_t QZ_Terrain::PaintBrush(int32_t x, int32_t y, Ref<QZ_Brush> brush, bool doRecentVertexAnimation,
                               bool usePainting, bool& hasTouchedPaintableZone, bool ignoreBackgorunds,
                               TerrainColor& paintSpriteColor)
{
    return PaintBrush(x, y, std::move(brush), doRecentVertexAnimation, usePainting, hasTouchedPaintableZone,
                      ignoreBackgorunds, paintSpriteColor, false, nullptr);
}

void QZ_Terrain::EndCurrentPaint()
{
    if (Game::Alive(terrainPainter))
        terrainPainter->EndCurrentPaint(true);
}

// Converts a world rectangle to pixel bounds: a relative position of 0.25 on a quad 8 units wide
// at 10 pixels per unit gives 20. The inside test's answer is ignored because just the relative
// position is needed, and CorrectX and CorrectY adjust the resulting pixels.
void QZ_Terrain::QuadToPixels(const QZ_Quad& q, int32_t& x0, int32_t& x1, int32_t& y0, int32_t& y1) const
{
    Vector2 low, high;
    quad.IsPointInsideQuadRelative(Vector2(q.leftBound, q.bottomBound), low);
    quad.IsPointInsideQuadRelative(Vector2(q.rightBound, q.topBound), high);
    x0 = CorrectX(Game::SaturatingTruncate(low.x * quad.width * worldToTerrainPixelFactor.x));
    y0 = CorrectY(Game::SaturatingTruncate(low.y * quad.height * worldToTerrainPixelFactor.y));
    x1 = CorrectX(Game::SaturatingTruncate(high.x * quad.width * worldToTerrainPixelFactor.x));
    y1 = CorrectY(Game::SaturatingTruncate(high.y * quad.height * worldToTerrainPixelFactor.y));
}

// Removes paint in a rectangle from the code map, the visible meshes or both, as the mode says.
// The radius, logic and colour filters reach only the painter; the codes are restored over the
// whole rectangle. PhysicsNotRepaint returns false even if it restored codes, since the result
// counts removed quads and repaint work.
bool QZ_Terrain::RemovePaintings(RemovePaintingsMode mode, QZ_Quad removeQuad, bool usePainting, bool brushSizeMargin,
                                 float radiumToUseInsteadQuad, Ref<QZ_Logic> logicToRemovePaints,
                                 bool createParticleWhenRemovingQuad, bool removeOnlyOneColor,
                                 TerrainColor colorToRemove)
{
    if (removeOnlyOneColor && !terrainPainter->HasPaintingsOfColor(colorToRemove))
        return false;
    // The overlap is tested before the brush margin is added, so a rectangle that would reach the
    // terrain only through its margin is rejected.
    if (!hasBeenPainted || !removeQuad.Overlaps(quad))
        return false;
    if (brushSizeMargin)
        removeQuad = QZ_Quad(removeQuad.center, removeQuad.width + float(brushManager->brushWidth),
                             removeQuad.height + float(brushManager->brushHeight));
    const bool physics = mode == RemovePaintingsMode::PhysicsNotRepaint || mode == RemovePaintingsMode::Physics ||
                         mode == RemovePaintingsMode::GraphicsAndPhysics;
    // GraphicsAndPhysicsNotRepaint appears here but not in the physics set above, so in this
    // method it leaves the code map alone.
    const bool graphics = mode == RemovePaintingsMode::Graphics || mode == RemovePaintingsMode::GraphicsAndPhysics ||
                          mode == RemovePaintingsMode::GraphicsAndPhysicsNotRepaint;
    if (physics && terrainReader != nullptr)
    {
        int32_t x0, x1, y0, y1;
        QuadToPixels(removeQuad, x0, x1, y0, y1);
        if (terrainReader->RemovePhysicsColors(x0, x1, y0, y1) > 0)
            physicsManager->ActivateRefreshYellow();
    }
    int32_t q = 0;
    if (graphics)
    {
        // The false second argument adds this removal to totalRemovePaintQuad and does not restart
        // it.
        q = terrainPainter->RemovePaints(mode != RemovePaintingsMode::GraphicsAndPhysicsNotRepaint, false,
                                         totalRemovePaintQuad, removeQuad, radiumToUseInsteadQuad, logicToRemovePaints,
                                         createParticleWhenRemovingQuad, removeOnlyOneColor, colorToRemove);
        terrainModifiedSinceLastDebugUpdate = true;
        if (usePainting)
            brushManager->ReloadPainting(float(q));
    }
    // Runs last because the repaint reads the code map, which must already hold the restored
    // codes. A positive repaint result makes the call succeed even if no quad was removed.
    if (mode == RemovePaintingsMode::Physics || mode == RemovePaintingsMode::GraphicsAndPhysics)
        return q + RepaintAll(usePainting, true, removeQuad) > 0;
    return q > 0;
}

// The reverse of RemovePaintings: it clears what lies outside the rectangle. There is no overlap
// test, since a rectangle that misses the terrain leaves all of it outside, and the removed quads
// are not given back as paint here.
bool QZ_Terrain::RemovePaintingsOutside(RemovePaintingsMode mode, QZ_Quad removeQuad, bool usePainting,
                                        bool brushSizeMargin, float radiumToUseInsteadQuad,
                                        Ref<QZ_Logic> logicToRemovePaints, bool createParticleWhenRemovingQuad)
{
    if (!hasBeenPainted)
        return false;
    if (brushSizeMargin)
        removeQuad = QZ_Quad(removeQuad.center, removeQuad.width + float(brushManager->brushWidth),
                             removeQuad.height + float(brushManager->brushHeight));
    int32_t e = 0;
    if (mode == RemovePaintingsMode::Graphics || mode == RemovePaintingsMode::GraphicsAndPhysics ||
        mode == RemovePaintingsMode::GraphicsAndPhysicsNotRepaint)
    {
        e = terrainPainter->RemovePaintsOutside(false, totalRemovePaintQuad, removeQuad, radiumToUseInsteadQuad,
                                                logicToRemovePaints, createParticleWhenRemovingQuad);
        terrainModifiedSinceLastDebugUpdate = true;
    }
    const bool physics = mode == RemovePaintingsMode::PhysicsNotRepaint || mode == RemovePaintingsMode::Physics ||
                         mode == RemovePaintingsMode::GraphicsAndPhysics;
    if (physics && terrainReader != nullptr)
    {
        int32_t x0, x1, y0, y1;
        QuadToPixels(removeQuad, x0, x1, y0, y1);
        const int32_t w = GetWidthInPixels(), h = GetHeightInPixels();
        // Four strips surround the kept rectangle: left, right, bottom and top. They overlap in
        // the corners, which does no harm because total is only compared with zero.
        int32_t total = terrainReader->RemovePhysicsColors(0, x0, 0, h - 1);
        total += terrainReader->RemovePhysicsColors(x1, w - 1, 0, h - 1);
        total += terrainReader->RemovePhysicsColors(0, w - 1, 0, y0);
        total += terrainReader->RemovePhysicsColors(0, w - 1, y1, h - 1);
        if (total > 0)
            physicsManager->ActivateRefreshYellow();
    }
    if (e > 0)
    {
        if (mode == RemovePaintingsMode::Graphics || mode == RemovePaintingsMode::GraphicsAndPhysicsNotRepaint)
            return true;
        terrainModifiedSinceLastDebugUpdate = true;
        physicsManager->ActivateRefreshYellow();
    }
    // The repaint covers the whole terrain because the second argument is false; the quad passed
    // along is then unused.
    if (mode == RemovePaintingsMode::Physics || mode == RemovePaintingsMode::GraphicsAndPhysics)
        e += RepaintAll(usePainting, false, totalRemovePaintQuad);
    return e > 0;
}

// Rebuilds visible paint from the code map, then removes borders and overlapped paint. The quad is
// taken by value because callers pass members that the steps below could otherwise change. The
// result is the RemoveBorders count alone.
int32_t QZ_Terrain::RepaintAll(bool usePaintings, bool onlyRemovedPaintQuad, QZ_Quad totalRemovePaintQuadToRepaint)
{
    const QZ_Quad area = onlyRemovedPaintQuad ? totalRemovePaintQuadToRepaint : quad;
    // A full repaint passes an uninitialised quad as the repaint limit, while the border and
    // overlap steps receive the terrain's real quad as their area.
    const QZ_Quad limit = onlyRemovedPaintQuad ? totalRemovePaintQuadToRepaint : QZ_Quad::get_NotInitialized();
    if (Game::Alive(gameWorldManager))
    {
        QZ_Quad none = QZ_Quad::get_NotInitialized();
        gameWorldManager->RepaintMarkedAutoPaints(Ref<QZ_Terrain>(this), none);
    }
    if (terrainReader == nullptr)
        return 0;
    QZ_Quad paintLimit = limit;
    terrainPainter->RepaintPaintings(worldToTerrainPixelFactor, terrainPixelToWorldFactor, quad, *terrainReader,
                                     paintLimit);
    terrainModifiedSinceLastDebugUpdate = true;
    if (Game::Alive(gameWorldManager))
    {
        // A fresh copy, because the previous repaint received its limit by reference and may have
        // altered it.
        QZ_Quad autoLimit = limit;
        gameWorldManager->RepaintAutoPaintsOfTerrain(Ref<QZ_Terrain>(this), autoLimit);
    }
    const Vector2 minPosition(quad.bottomLeft.x, quad.bottomLeft.y);
    const int32_t r = terrainPainter->RemoveBorders(worldToTerrainPixelFactor, terrainPixelToWorldFactor, minPosition,
                                                    terrainReader, area, false);
    terrainPainter->RemoveOverlappedPaints(usePaintings, worldToTerrainPixelFactor, terrainPixelToWorldFactor,
                                           minPosition, terrainReader, area, false);
    return r;
}

// Estimates the painted area by sampling a grid and stops as soon as the required number is
// reached. Needs a code map to be present. With no matching sample it returns false, even for a
// required count of 0.
bool QZ_Terrain::CountNumberOfPaintings(int32_t required, TerrainColor colorToCheck, Vector2 terrainPixel,
                                        QZ_Quad& checkPaintingQuad, int32_t spacing)
{
    // A spacing of 0 would keep the loops below from advancing.
    spacing = std::max(spacing, 1);
    const int32_t hw = Game::SaturatingTruncate(checkPaintingQuad.width * worldToTerrainPixelFactor.x) / 2;
    const int32_t hh = Game::SaturatingTruncate(checkPaintingQuad.height * worldToTerrainPixelFactor.y) / 2;
    const int32_t px = Game::SaturatingTruncate(terrainPixel.x), py = Game::SaturatingTruncate(terrainPixel.y);
    int32_t sum = 0;
    for (int32_t y = CorrectY(py - hh); y <= CorrectY(py + hh); y += spacing)
        for (int32_t x = CorrectX(px - hw); x <= CorrectX(px + hw); x += spacing)
            if (terrainReader->GetTerrainColor(x, y) == colorToCheck)
            {
                // Each hit stands for a whole grid cell: with spacing 3 and 20 required, the sum
                // goes 9, 18, 27 and the third hit succeeds.
                sum += spacing * spacing;
                if (sum >= required)
                    return true;
            }
    return false;
}

// Asks only the terrain's own painter, so paint held by a separate auto-paint painter is not
// considered.
bool QZ_Terrain::HasPaintingInsideRadium(Vector3 center, float radium)
{
    return terrainPainter->HasPaintingInsideRadium(center, radium);
}
