// The physics manager's painting services: the finger's samples turned into
// strokes on the terrain under them (carried across a terrain border within
// one sample), single stamps at world points, erasing inside or outside a
// quad over every terrain, deleting all paint, and the electricity
// bookkeeping of yellow paint.

#include <algorithm>
#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMath.h"
#include "Game/Base/GameTrace.h"
#include "Game/Base/QZ_CameraControl.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/Terrain/QZ_PathfindingModule.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "Game/Terrain/QZ_TerrainPainter.h"
#include "ScriptAPI/Camera.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

// Turns each finger sample into paint on the terrain beneath it, and also handles single stamps,
// erasing and electricity checks. A sample goes from screen to world to terrain pixel; the
// terrain, world point and colour it leaves behind decide whether the next sample continues the
// stroke, starts a new one or crosses a border. Erasing loops over the level's terrains and passes
// over those that are not read yet. The electricity calls go on to the pathfinding module and do
// nothing when there is none.
void QZ_PhysicsManager::PaintNextTouch(float screenX, float screenY, bool newLine)
{
    // A finger resting on exactly the same screen point keeps the magenta flag; the slightest move
    // clears it.
    if (screenX != lastScreenX || screenY != lastScreenY)
        brushManager->SetHasPaintedOnMagenta(false);
    spritePaintedColor = brushManager->GetSelectedBrushTerrainColor();
    lastScreenX = screenX;
    lastScreenY = screenY;
    hasTouchedPaintable = false;
    const Vector3 w =
        gameCamera->GetComponent<OrvexEngine::Camera>()->ScreenToWorldPoint(Vector3(screenX, screenY, 0.0f));
    // The old stroke must end before lastTerrainPainted is replaced further down, because
    // EndCurrentPaint works on the terrain that field names.
    if (newLine)
        EndCurrentPaint();
    Vector2 pixel;
    // The last painted terrain is passed as the preferred one, so a stroke stays on it where two
    // terrains overlap.
    Ref<QZ_Terrain> t = CalculateCurrentTerrain(w, lastTerrainPainted, pixel);
    // Besides an explicit new line, a stroke starts afresh when the last terrain is gone or after
    // a checkpoint return, which sets firstTouch.
    const bool lineStart = newLine || !Game::Alive(lastTerrainPainted) || firstTouch;
    // What was touched on another terrain says nothing about this one, so the carried-over flag is
    // dropped when the terrain changes.
    if (!(Game::Alive(lastTerrainPainted) && lastTerrainPainted.Get() == t.Get()))
        hasTouchedPaintableLastTimePainted = false;
    if (Game::Alive(t) && !t->IsReaded())
        t->ForceLoadEntireTerrain();
    // Tested again after the forced load. If the terrain is still not read, nothing is painted,
    // but the sample is still remembered below.
    if (Game::Alive(t) && t->IsReaded())
    {
        if (lineStart || t.Get() == lastTerrainPainted.Get())
            hasTouchedPaintable =
                t->PaintTouch(Game::SaturatingTruncate(pixel.x), Game::SaturatingTruncate(pixel.y), lineStart,
                              hasTouchedPaintableLastTimePainted, spritePaintedColor, lastSpriteColor);
        else
        {
            // The finger crossed from A into T: the stroke is drawn to A's edge, then starts again inside T.
            const Ref<QZ_Terrain> a = lastTerrainPainted;
            TerrainColor working = brushManager->GetSelectedBrushTerrainColor();
            // Only the distance in the plane counts: a difference in z would lengthen the step
            // count and tilt the unit step.
            Vector3 d = w - lastWorldPoint;
            d.z = 0.0f;
            const float length = d.get_magnitude();
            d = Vector3::Normalize(d);
            const bool moving = d != Vector3(0.0f, 0.0f, 0.0f);
            // A quad thinner than a step along the stroke would never be left or reached.
            const int32_t maxSteps = Game::SaturatingTruncate(length) + 2;
            // Walks in unit steps to the last point inside A. With the last point at x = 8, the
            // border at 10.5 and the finger at 13, e visits 8, 9, 10 and 11, stops there because
            // 11 is outside, and goes back to 10. The length 5 allows at most 7 steps.
            Vector3 e = lastWorldPoint;
            for (int32_t s = 0; moving && s < maxSteps && a->quad.IsPointInsideQuad(e); s++)
                e = e + d;
            e = e - d;
            // Starts as the finger's own pixel because CalculateCurrentTerrain writes its output
            // only when it finds a terrain.
            Vector2 pa = pixel;
            CalculateCurrentTerrain(e, a, pa);
            // Goes on from A's last inner point to the first one inside T. In the example above f
            // stops at 11, and the extra step below starts the new stroke at 12.
            Vector3 f = e;
            for (int32_t s = 0; moving && s < maxSteps && !t->quad.IsPointInsideQuad(f); s++)
                f = f + d;
            Vector2 pb = pixel;
            CalculateCurrentTerrain(f + d, t, pb);
            hasTouchedPaintable = a->PaintTouch(Game::SaturatingTruncate(pa.x), Game::SaturatingTruncate(pa.y), false,
                                                hasTouchedPaintableLastFrame, working, lastSpriteColor);
            // Opens the stroke at T's entry point with lineStart true, so that the next call, with
            // false, can draw from there to the finger. Swapping the two would lose the entry
            // point.
            t->PaintTouch(Game::SaturatingTruncate(pb.x), Game::SaturatingTruncate(pb.y), true,
                          hasTouchedPaintableLastTimePainted, working, lastSpriteColor);
            t->PaintTouch(Game::SaturatingTruncate(pixel.x), Game::SaturatingTruncate(pixel.y), false,
                          hasTouchedPaintableLastFrame, working, lastSpriteColor);
        }
    }
    // From here on the sample becomes the previous one. These fields are written even when no
    // terrain was hit, and a null terrain makes the next sample a line start.
    lastWorldPoint = w;
    lastTerrainPainted = t;
    firstTouch = false;
    brushManager->ShowPaintingParticleEffect(Vector3(w.x, w.y, 0.0f), spritePaintedColor, lineStart);
    hasTouchedPaintableLastTimePainted = hasTouchedPaintable;
    lastSpriteColor = spritePaintedColor;
}

// Does nothing when no living terrain has been painted, so it can be called at the very first
// touch.
void QZ_PhysicsManager::EndCurrentPaint()
{
    if (Game::Alive(lastTerrainPainted))
        lastTerrainPainted->EndCurrentPaint();
}

// Stamps one brush mark, with no link to the finger's stroke state. Returns false when no terrain
// lies under the point, when the terrain is unread and readTerrainPainting is false, or when it
// has no texture reader; otherwise it returns what PaintBrush reported through touched.
bool QZ_PhysicsManager::PaintPoint(Vector3 worldPoint, TerrainColor color, bool doRecentVertexAnimation,
                                   Ref<QZ_TerrainPainter> terrainPainter, bool readTerrainPainting,
                                   bool ignoreBackgorunds)
{
    Vector2 pixel;
    // No preferred terrain is given, so where terrains overlap the one added first is stamped.
    Ref<QZ_Terrain> t = CalculateCurrentTerrain(worldPoint, nullptr, pixel);
    if (!t)
        return false;
    if (!readTerrainPainting && !t->IsReaded())
        return false;
    if (t->GetTextureReader() == nullptr)
        return false;
    bool touched = false;
    TerrainColor sprite = color;
    t->PaintBrush(Game::SaturatingTruncate(pixel.x), Game::SaturatingTruncate(pixel.y),
                  brushManager->GetBrushFromColor(color), doRecentVertexAnimation, false, touched, ignoreBackgorunds,
                  sprite, false, terrainPainter);
    return touched;
}

bool QZ_PhysicsManager::PaintPoint(Vector3 worldPoint, TerrainColor color, bool doRecentVertexAnimation,
                                   Ref<QZ_TerrainPainter> terrainPainter)
{
    return PaintPoint(worldPoint, color, doRecentVertexAnimation, std::move(terrainPainter), false, false);
}

bool QZ_PhysicsManager::PaintPoint(Vector3 worldPoint, TerrainColor color, bool doRecentVertexAnimation)
{
    return PaintPoint(worldPoint, color, doRecentVertexAnimation, nullptr, false, false);
}

// Runs the longer overload with its one-colour filter switched off.
bool QZ_PhysicsManager::RemovePaintingsInsideQuad(RemovePaintingsMode mode, QZ_Quad removeQuad, bool usePainting,
                                                  bool brushSizeMargin, float radiumToUseInsteadQuad,
                                                  Ref<QZ_Logic> logicToRemovePaints,
                                                  bool createParticleWhenRemovingQuad)
{
    return RemovePaintingsInsideQuad(mode, removeQuad, usePainting, brushSizeMargin, radiumToUseInsteadQuad,
                                     std::move(logicToRemovePaints), createParticleWhenRemovingQuad, false,
                                     TerrainColor::Black);
}

// Changes the colour that the next sample passes on as the previous one, unless the latest
// sample's colour was White or NonTraspasableNonPaintable.
void QZ_PhysicsManager::FastAccessChangeColor(TerrainColor terrainColor)
{
    if (spritePaintedColor != TerrainColor::White && spritePaintedColor != TerrainColor::NonTraspasableNonPaintable)
        lastSpriteColor = terrainColor;
}

bool QZ_PhysicsManager::RemovePaintingsInsideQuad(RemovePaintingsMode mode, QZ_Quad removeQuad, bool usePainting,
                                                  bool brushSizeMargin, float radiumToUseInsteadQuad,
                                                  Ref<QZ_Logic> logicToRemovePaints,
                                                  bool createParticleWhenRemovingQuad, bool removeOnlyOneColor,
                                                  TerrainColor colorToRemove)
{
    bool removed = false;
    for (int32_t i = 0; i < levelTerrains->Count(); i++)
    {
        const Ref<QZ_Terrain> t = (*levelTerrains)[i];
        // The call stands on the right of |=, which does not short-circuit, so a hit on one
        // terrain does not keep the following ones from being erased.
        if (t->IsReaded() && t->HasBeenPainted())
            removed |= t->RemovePaintings(mode, removeQuad, usePainting, brushSizeMargin, radiumToUseInsteadQuad,
                                          logicToRemovePaints, createParticleWhenRemovingQuad, removeOnlyOneColor,
                                          colorToRemove);
    }
    return removed;
}

// Differs from the inside version in its filter: a read terrain is asked whether or not it has
// been painted.
bool QZ_PhysicsManager::RemovePaintingsOutsideQuad(RemovePaintingsMode mode, QZ_Quad removeQuad, bool usePainting,
                                                   bool brushSizeMargin, float radiumToUseInsteadQuad,
                                                   Ref<QZ_Logic> logicToRemovePaints,
                                                   bool createParticleWhenRemovingQuad)
{
    bool removed = false;
    for (int32_t i = 0; i < levelTerrains->Count(); i++)
    {
        const Ref<QZ_Terrain> t = (*levelTerrains)[i];
        if (t->IsReaded())
            removed |= t->RemovePaintingsOutside(mode, removeQuad, usePainting, brushSizeMargin, radiumToUseInsteadQuad,
                                                 logicToRemovePaints, createParticleWhenRemovingQuad);
    }
    return removed;
}

// Stops at the first terrain that reports paint. Paint on terrains that are not read is not seen.
bool QZ_PhysicsManager::HasPaintingInsideRadium(Vector3 center, float radium)
{
    for (int32_t i = 0; i < levelTerrains->Count(); i++)
    {
        const Ref<QZ_Terrain> t = (*levelTerrains)[i];
        if (t->IsReaded() && t->HasBeenPainted() && t->HasPaintingInsideRadium(center, radium))
            return true;
    }
    return false;
}

void QZ_PhysicsManager::DeleteAllPaintingObjects(bool deletePermanentPaintings)
{
    GameTrace::Record("physics.DeleteAllPaintingObjects ", deletePermanentPaintings);
    if (terrainPainterObjects)
        for (int32_t i = 0; i < terrainPainterObjects->Count(); i++)
        {
            const Ref<QZ_TerrainPainter> painter = (*terrainPainterObjects)[i];
            // A permanent painter survives a call with false and is cleared by a call with true;
            // one that is not permanent is cleared by both.
            if (!Game::Alive(painter) || (painter->IsPermanentPainting() && !deletePermanentPaintings))
                continue;
            painter->DeletePaintings();
        }
    if (Game::Alive(brushManager))
    {
        brushManager->ResetBrushZ();
        brushManager->RefillPainting();
    }
    // Set even if there was nothing to delete.
    hasDeletedAllPaintingsThisFrame = true;
}

// Covers only terrains that are read at this moment; one read later has to get its auto paints by
// another route.
void QZ_PhysicsManager::RepaintAllAutoPaints()
{
    QZ_Quad area = QZ_Quad::get_NotInitialized();
    for (int32_t i = 0; i < levelTerrains->Count(); i++)
    {
        const Ref<QZ_Terrain> t = (*levelTerrains)[i];
        if (t->IsReaded())
            gameWorldManager->RepaintAutoPaintsOfTerrain(t, area);
    }
}

// The check is skipped while electricityCanBeCut is off, so removing yellow paint then triggers no
// test here.
void QZ_PhysicsManager::CheckIfElectricityPathHasBeenCut(QZ_Quad electricityRemoved)
{
    if (electricityCanBeCut && pfModule)
        pfModule->CheckIfElectricityPathHasBeenCut(electricityRemoved);
}

void QZ_PhysicsManager::CheckIfElectricityPathHasBeenCutOutside(QZ_Quad electricityRemoved)
{
    if (electricityCanBeCut && pfModule)
        pfModule->CheckIfElectricityPathHasBeenCutOutside(electricityRemoved);
}

void QZ_PhysicsManager::ActivateRefreshYellow()
{
    if (pfModule)
        pfModule->ReactivatePathfinding();
}

// Hands the module one generator's id, where the overload without arguments names none.
void QZ_PhysicsManager::ActivateRefreshYellow(int32_t generatorId)
{
    if (pfModule)
        pfModule->ReactivatePathfinding(generatorId);
}
