/*
 * Areas of a level that paint themselves and flash, and the manager that coordinates them.
 * PaintAutoPaint only sets up a walk over the area; UpdateLogic then carries it out point by
 * point, pausing when the repaint count shared through the manager reaches its limit. Flashing is
 * a separate state machine that follows two flags which the manager raises and clears. The manager
 * sorts the areas by whether the brush has their colour, and InitializeLevel has to hand itself to
 * them before any budgeted painting.
 */
#include "Game/LevelObjects/QZ_LogicAutoPaint.h"

#include <algorithm>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTrace.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/QZ_CameraControl.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_ScreenArea.h"
#include "Game/Base/QZ_ScreenMap.h"
#include "Game/LevelObjects/QZ_LogicAutoPaintManager.h"
#include "Game/LevelObjects/QZ_LogicParticle.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "Game/Terrain/QZ_TerrainPainter.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Quaternion;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

QZ_LogicAutoPaint::~QZ_LogicAutoPaint() = default;

// ---- QZ_LogicAutoPaint --------------------------------------------------------------------------

void QZ_LogicAutoPaint::ScriptConstructor()
{
    // Defaults for a newly made object. A spawnTime of 0.1 gives at most about ten particles a
    // second while flashing.
    col = TerrainColor::Blue;
    quadWidth = 50.0f;
    quadHeight = 23.0f;
    spawnTime = 0.1f;
    flashingUp = true;
}

void QZ_LogicAutoPaint::Initialize()
{
    spawnTimeTot = spawnTime;
    brushManager = Game::FindObject<QZ_BrushManager>();
    physicsManager = Game::FindObject<QZ_PhysicsManager>();
    const Vector3 p = get_transform()->get_position();
    // The object's position is the lower left corner, while the quad is built round its centre. At
    // (10, 5) with the default size of 50 by 23 the centre is (35, 16.5). PaintThisFrame starts
    // from the same corner.
    quad = QZ_Quad(Vector3(p.x + quadWidth / 2.0f, p.y + quadHeight / 2.0f, p.z), quadWidth, quadHeight);
    terrains = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Terrain>>>();
    // The terrains are collected once, here. IsOnTerrain and PaintAutoPaint rely on this list, so
    // it describes the area as placed at this moment.
    physicsManager->CalculateOverlappingTerrains(quad, terrains);
    // A brush narrower than one unit gives the column walk no step: it would never end.
    canPaint = brushManager->brushWidth >= 1;
    if (!canPaint)
        OrvexEngine::Debug::LogError(Game::Text("QZ_LogicAutoPaint " + Game::Utf8(get_name()) +
                                                " does not paint: the brush width is " +
                                                std::to_string(brushManager->brushWidth) + ", below 1"));
    terrainPainter = GetComponent<QZ_TerrainPainter>();
    // Has to happen before Reset, which already sends a flashing amount to this painter.
    terrainPainter->InitializeTerrainPainter(brushManager, nullptr, physicsManager, brushManager->removingSpeed,
                                             brushManager->removingDistance, true, 0.0f);
    QZ_Logic::Initialize();
}

void QZ_LogicAutoPaint::Reset()
{
    isPainting = false;
    // Makes the first painting after a reset ignore the frame budget and finish in one go;
    // PaintThisFrame clears the flag afterwards.
    forceRepaintNextPaint = true;
    QZ_Logic::Reset();
    isFlashing = false;
    flashingUp = true;
    // Brings the painter back to no flashing together with the flags, so a reset in mid-flash
    // leaves no tint behind.
    ForceFlashing(0.0f);
    markedForRepaint = false;
}

void QZ_LogicAutoPaint::ForceFlashing(float amount)
{
    // The field and the painter's amount are changed together; UpdateState decides by the field,
    // while the painter holds what is applied.
    currentFlashing = amount;
    terrainPainter->SetFlashingAmount(amount);
}

bool QZ_LogicAutoPaint::PaintAutoPaint(bool doRecentVertexAnimation, bool readTerrainPainting,
                                       bool forceRepaintInOneFrame)
{
    // Only prepares the walk; no point is painted until UpdateLogic runs. The result says whether
    // a walk was started, not whether it is complete. Calling this during a walk starts again from
    // the corner.
    if (!canPaint)
        return false;
    bool found = false;
    for (int32_t i = 0; i < terrains->Count() && !found; i++)
    {
        const Ref<QZ_Terrain>& t = (*terrains)[i];
        // One live terrain is enough to begin. Normally it must have been read already;
        // readTerrainPainting lifts that condition, as RepaintAutoPaintsOfTerrain needs for a
        // terrain not yet read.
        found = Game::Alive(t) && (readTerrainPainting || t->IsReaded());
    }
    if (!found)
        return false;
    // The same colour test as in InitializeLevel: areas whose colour the brush lacks, the
    // permanent ones, pass their own painter along, the others pass none.
    terrainPaintedToUseNextPaint = brushManager->HasBrushColor(col) ? nullptr : terrainPainter;
    isPainting = true;
    doRecentVertexAnimationNextPaint = doRecentVertexAnimation;
    // Combined with the old value so that an ordinary request does not cancel a forced one still
    // waiting, such as the one set by Reset.
    forceRepaintNextPaint = forceRepaintInOneFrame || forceRepaintNextPaint;
    const Vector3 p = get_transform()->get_position();
    currentX = p.x;
    currentY = p.y;
    GameTrace::Record("autoPaint.Start ", Game::Utf8(get_name()), " forced ", forceRepaintNextPaint);
    return true;
}

void QZ_LogicAutoPaint::UpdateLogic()
{
    QZ_Logic::UpdateLogic();
    // Follows isPainting rather than the state, so a long walk goes on while the area is idle or
    // flashing.
    if (isPainting)
        PaintThisFrame();
}

void QZ_LogicAutoPaint::PaintThisFrame()
{
    const Vector3 p = get_transform()->get_position();
    // Points lie half a brush apart, so neighbouring strokes overlap. With a brush width of 4 the
    // step is 2, and a 50 by 23 area takes 25 columns of 12 points, 300 in all. The cast keeps a
    // width of 1 at a step of 0.5.
    const float step = float(brushManager->brushWidth) / 2.0f;
    const float right = p.x + quadWidth;
    const float top = p.y + quadHeight;
    // The limit is lifted permanently by mustForceRepaint or for one walk by
    // forceRepaintNextPaint. Such points are still counted, so they use up budget for the other
    // areas.
    const bool limited = !mustForceRepaint && !forceRepaintNextPaint;
    float x = currentX;
    float y = currentY;
    bool stopped = false;
    for (; x < right && !stopped; x += step)
    {
        // A finished column leaves y at or above the top, so the next one starts at the bottom.
        // When a walk resumes in mid-column, y is still below the top and is kept.
        if (y >= top)
            y = p.y;
        for (; y < top; y += step)
        {
            // The budget is checked before each point, so that all auto-paints together
            // never paint more than it in a frame; this point comes first next frame.
            if (limited && autoPaintManager->GetNumRepaintsThisFrame() >= brushManager->maxNumRepaintsAutopaintPerFrame)
            {
                stopped = true;
                break;
            }
            physicsManager->PaintPoint(Vector3(x, y, p.z), col, doRecentVertexAnimationNextPaint,
                                       terrainPaintedToUseNextPaint, true, true);
            autoPaintManager->AddRepaintsThisFrame(1);
        }
        // Leaving by break skips the column step, so x still names the unfinished column when it
        // is saved.
        if (stopped)
            break;
    }
    // An unlimited walk has finished by now, so the force is used up and later walks obey the
    // budget again.
    forceRepaintNextPaint = false;
    currentX = x;
    currentY = y;
    // After a complete walk both coordinates have passed their ends and painting stops. A walk cut
    // short by the budget still has y below the top, so it continues next frame from the saved
    // point.
    isPainting = y < top || x < right;
}

QZ_Logic::LogicState QZ_LogicAutoPaint::UpdateState()
{
    // Either source, brush contact or checkpoint, keeps the area flashing; it fades only when both
    // flags are down.
    const bool flagged = isFlashing || isFlashingDueToCheckPoint;
    switch (currentState)
    {
    case State::Idle:
        return flagged ? State::StartFlashing : currentState;
    case State::StartFlashing:
        UpdateFlashing();
        // Exact comparison is valid because UpdateFlashing clamps to this same amount. The rise is
        // always completed, even if the flags drop meanwhile.
        return currentFlashing == brushManager->flashingAmount ? State::Flashing : currentState;
    case State::Flashing:
        UpdateFlashing();
        return flagged ? currentState : State::StopFlashing;
    case State::StopFlashing:
        UpdateFlashing();
        // The wave runs on until it touches zero, so the flash never cuts off at a bright moment.
        // A flag raised meanwhile is answered only from Idle.
        return currentFlashing == 0.0f ? State::Idle : currentState;
    case State::Painting:
        // This state lasts a single update: entering it has already set up the walk, which then
        // proceeds independently.
        return flagged ? State::StartFlashing : State::Idle;
    default:
        return currentState;
    }
}

void QZ_LogicAutoPaint::ChangeState(LogicState state)
{
    // These states begin from a dark, rising wave. Flashing and StopFlashing are left out because
    // they continue the wave already in progress, and a reset there would show as a jump.
    if (state == State::Idle || state == State::StartFlashing || state == State::Painting)
    {
        flashingUp = true;
        ForceFlashing(0.0f);
    }
    if (state == State::Painting)
        PaintAutoPaint(false, false, false);
    QZ_Logic::ChangeState(state);
}

void QZ_LogicAutoPaint::UpdateFlashing()
{
    const float amount = brushManager->flashingAmount;
    const float step = brushManager->flashSpeed * OrvexEngine::Time::get_deltaTime();
    // Together the two branches form a triangle wave whose direction turns at the clamped ends.
    // With an amount of 0.5 and a step of 0.2 the values are 0.2, 0.4, 0.5, 0.3, 0.1, 0 and then
    // up again.
    if (flashingUp && currentFlashing < amount)
    {
        currentFlashing = std::min(currentFlashing + step, amount);
        if (currentFlashing == amount)
            flashingUp = false;
        terrainPainter->SetFlashingAmount(currentFlashing);
    }
    else if (!flashingUp && currentFlashing > 0.0f)
    {
        currentFlashing = std::max(currentFlashing - step, 0.0f);
        if (currentFlashing == 0.0f)
            flashingUp = true;
        terrainPainter->SetFlashingAmount(currentFlashing);
    }
    // At most one particle appears per call, however long the frame was, and the wait then starts
    // again in full. The timer only runs while flashing and keeps its remainder between flashes.
    spawnTimeTot -= OrvexEngine::Time::get_deltaTime();
    if (spawnTimeTot <= 0.0f)
    {
        SpawnOneParticle();
        spawnTimeTot = spawnTime;
    }
}

void QZ_LogicAutoPaint::SpawnOneParticle()
{
    // The random part is subtracted, so brushParticleSize is the largest size and the
    // randomisation sets how far below it a particle may fall.
    const float size = brushManager->brushParticleSize -
                       OrvexEngine::Random::get_value() * brushManager->brushParticlesSizeRandomization;
    const OrvexEngine::Vector2 at = quad.GetRandomPointInsideQuad();
    const float angle = OrvexEngine::Random::get_value() * 360.0f;
    gameWorldManager->InitParticle(ParticleType::Paint, OrvexEngine::TextAnchor::MiddleCenter,
                                   Vector3(at.x, at.y, brushManager->brushParticleEffectZ),
                                   Quaternion::Euler(0.0f, 0.0f, angle), size);
}

bool QZ_LogicAutoPaint::IsOnTerrain(const Ref<QZ_Terrain>& terrain) const
{
    // The list does not exist before Initialize; until then the area counts as being on no
    // terrain.
    if (!Game::Alive(terrain) || !terrains)
        return false;
    // Terrains are matched by instance ID, and list entries that have since been destroyed are
    // skipped.
    for (int32_t i = 0; i < terrains->Count(); i++)
        if (Game::Alive((*terrains)[i]) && (*terrains)[i]->GetInstanceID() == terrain->GetInstanceID())
            return true;
    return false;
}

void QZ_LogicAutoPaint::RepaintPhysics(const Ref<QZ_Terrain>& terrain, QZ_Quad& totalRemovedPaintQuad)
{
    // Repaints at once through the area's own painter, neither checking nor adding to the frame's
    // repaint count. The reader is dereferenced straight away, so the terrain must have one. Both
    // calls receive the same quad by reference.
    TerrainTextureReader& reader = *terrain->GetTextureReader();
    terrainPainter->RepaintPaintings(terrain->worldToTerrainPixelFactor, terrain->terrainPixelToWorldFactor,
                                     terrain->quad, reader, totalRemovedPaintQuad);
    terrainPainter->RepaintBorders(terrain->worldToTerrainPixelFactor, terrain->terrainPixelToWorldFactor,
                                   terrain->quad, reader, totalRemovedPaintQuad);
}

// ---- QZ_LogicAutoPaintManager --------------------------------------------------------------------

QZ_LogicAutoPaintManager::QZ_LogicAutoPaintManager() = default;
QZ_LogicAutoPaintManager::~QZ_LogicAutoPaintManager() = default;

void QZ_LogicAutoPaintManager::Initialize(const Ref<QZ_BrushManager>& brushes, const Ref<QZ_CameraControl>& camera,
                                          const Ref<QZ_GameWorld>& world, const Ref<QZ_ScreenMap>& screens)
{
    // These references are needed by InitializeLevel and the checkpoint flashing, so this call
    // comes before both.
    brushManager = brushes;
    gameCamera = camera;
    gameWorldManager = world;
    screenManager = screens;
}

void QZ_LogicAutoPaintManager::InitializeLevel()
{
    GameTrace::Record("autoPaint.InitializeLevel");
    // The lists are rebuilt from the objects found now; without clearing, entries from an earlier
    // call would remain. The sorting is done once, so a change of the brush's colours afterwards
    // does not move an area to the other list.
    levelPermanentAutoPaints.clear();
    levelNotPermanentAutoPaints.clear();
    for (const Ref<QZ_LogicAutoPaint>& a : Game::FindObjects<QZ_LogicAutoPaint>())
    {
        (brushManager->HasBrushColor(a->col) ? levelNotPermanentAutoPaints : levelPermanentAutoPaints).push_back(a);
        // PaintThisFrame reads and raises the shared repaint count through this pointer.
        a->SetAutopaintManager(this);
    }
}

void QZ_LogicAutoPaintManager::Reset()
{
    GameTrace::Record("autoPaint.Reset");
    // Once this count has reached the brush manager's maximum, budgeted walks stand still until it
    // is lowered again.
    numRepaintsThisFrame = 0;
}

bool QZ_LogicAutoPaintManager::CheckAutoPaints(TerrainColor paintingColor, const QZ_Quad& paintQuad,
                                               TerrainColor& spritePaintingColor)
{
    spritePaintingColor = paintingColor;
    // Lowered for all in a loop of its own, because the search below returns at the first hit and
    // would leave later areas flashing.
    for (const Ref<QZ_LogicAutoPaint>& a : levelPermanentAutoPaints)
        if (Game::Alive(a))
            a->isFlashing = false;
    for (const Ref<QZ_LogicAutoPaint>& a : levelPermanentAutoPaints)
        if (Game::Alive(a) && a->quad.Overlaps(paintQuad))
        {
            // The first overlapping area decides: it flashes, and its colour replaces the one
            // reported for the sprite. The result is true for black and false for any other
            // colour; without an overlap it is true and the sprite keeps the painting colour.
            a->isFlashing = true;
            spritePaintingColor = a->col;
            // Black marks the area for RepaintMarkedAutoPaints, while another colour takes a
            // pending mark away.
            a->markedForRepaint = paintingColor == TerrainColor::Black;
            return paintingColor == TerrainColor::Black;
        }
    return true;
}

bool QZ_LogicAutoPaintManager::CheckIfCanFlash(const Ref<QZ_LogicAutoPaint>& autoPaint)
{
    // The test is made from the player's place, so without a live born object nothing can flash.
    Ref<QZ_LogicBorn> born = gameWorldManager->GetBorn();
    if (!Game::Alive(born))
        return false;
    const Vector3 player = born->GetBornPhysics()->GetPosition();
    switch (gameCamera->GetCameraMode())
    {
    case CameraMode::CameraNormal:
        // In the normal camera mode an area qualifies when it touches the screen the player is on.
        return autoPaint->quad.Overlaps(screenManager->ScreenAt(player, true)->GetQuad());
    case CameraMode::CameraVoid:
    {
        const Vector3 c = autoPaint->quad.center;
        // The player's depth is used for both points, so only the distance in the plane counts: a
        // centre 30 across and 40 up is 50 away. It is measured to the centre, not to the nearest
        // edge.
        return Vector3::Distance(Vector3(c.x, c.y, player.z), player) < brushManager->flashAutoPaintOnVoidDistance;
    }
    default:
        return false;
    }
}

void QZ_LogicAutoPaintManager::FlashForCheckPoint()
{
    // Only raises flags. An area that no longer qualifies goes on flashing until
    // EndCheckPointEffect lowers them.
    for (const Ref<QZ_LogicAutoPaint>& a : levelPermanentAutoPaints)
        if (Game::Alive(a) && CheckIfCanFlash(a))
            a->isFlashingDueToCheckPoint = true;
}

void QZ_LogicAutoPaintManager::StartCheckPointEffect()
{
    GameTrace::Record("autoPaint.StartCheckPointEffect");
    FlashForCheckPoint();
}

void QZ_LogicAutoPaintManager::UpdateCheckPointEffect()
{
    // Repeats the test so that areas coming into reach during the effect join in.
    FlashForCheckPoint();
}

void QZ_LogicAutoPaintManager::EndCheckPointEffect()
{
    GameTrace::Record("autoPaint.EndCheckPointEffect");
    // The two groups end differently: areas in a brush colour are painted again, with the vertex
    // animation and normally within the budget, while permanent ones merely lose the flag and fade
    // out through StopFlashing.
    for (const Ref<QZ_LogicAutoPaint>& a : levelNotPermanentAutoPaints)
        if (Game::Alive(a))
            a->PaintAutoPaint(true, false, false);
    for (const Ref<QZ_LogicAutoPaint>& a : levelPermanentAutoPaints)
        if (Game::Alive(a))
            a->isFlashingDueToCheckPoint = false;
}

void QZ_LogicAutoPaintManager::RepaintAutoPaintsOfTerrain(const Ref<QZ_Terrain>& terrain,
                                                          QZ_Quad& totalRemovedPaintQuad)
{
    for (const auto* list : {&levelPermanentAutoPaints, &levelNotPermanentAutoPaints})
        for (const Ref<QZ_LogicAutoPaint>& a : *list)
        {
            if (!Game::Alive(a) || !a->IsOnTerrain(terrain))
                continue;
            // A terrain already read is repainted immediately. Otherwise a walk over the whole
            // area is set up, with the flag that lets it start although the terrain has not been
            // read.
            if (terrain->IsReaded())
                a->RepaintPhysics(terrain, totalRemovedPaintQuad);
            else
                a->PaintAutoPaint(false, true, false);
        }
}

void QZ_LogicAutoPaintManager::RepaintMarkedAutoPaints(const Ref<QZ_Terrain>& terrain, QZ_Quad& totalRemovedPaintQuad)
{
    // Only the permanent list is searched, because CheckAutoPaints sets marks there alone.
    // Clearing the mark afterwards keeps one contact from causing a repaint on every call.
    for (const Ref<QZ_LogicAutoPaint>& a : levelPermanentAutoPaints)
        if (Game::Alive(a) && a->markedForRepaint && a->IsOnTerrain(terrain))
        {
            a->RepaintPhysics(terrain, totalRemovedPaintQuad);
            a->markedForRepaint = false;
        }
}

bool QZ_LogicAutoPaintManager::HasPermanentAutoPaints(const Ref<QZ_Terrain>& terrain)
{
    // Stops at the first match; areas in a brush colour do not count.
    return std::any_of(levelPermanentAutoPaints.begin(), levelPermanentAutoPaints.end(),
                       [&](const Ref<QZ_LogicAutoPaint>& a) { return Game::Alive(a) && a->IsOnTerrain(terrain); });
}

void QZ_LogicAutoPaintManager::SetAllAutoPaintsFlashing(bool flashing)
{
    // Uses the same flag as brush contact, so the next CheckAutoPaints lowers it again.
    for (const Ref<QZ_LogicAutoPaint>& a : levelPermanentAutoPaints)
        if (Game::Alive(a))
            a->isFlashing = flashing;
}

ORVEX_SCRIPT_CLASS(QZ_LogicAutoPaint, GameRegistration::kModule, "", "QZ_LogicAutoPaint")
{
    using namespace GameRegistration;
    using T = QZ_LogicAutoPaint;
    c.Constructor(&T::ScriptConstructor);
    c.Field("col", &T::col, kLevelData);
    c.Field("quadWidth", &T::quadWidth, kLevelData);
    c.Field("quadHeight", &T::quadHeight, kLevelData);
    c.Field("spawnTime", &T::spawnTime, kLevelData);
    // Level data, so a single area can be exempted from the frame budget for good.
    c.Field("mustForceRepaint", &T::mustForceRepaint, kLevelData);
    c.Field("isFlashing", &T::isFlashing, kRuntime);
    c.Field("isFlashingDueToCheckPoint", &T::isFlashingDueToCheckPoint, kRuntime);
    c.Field("currentFlashing", &T::currentFlashing, kRuntime);
    c.Field("markedForRepaint", &T::markedForRepaint, kRuntime);
    c.Field("isPainting", &T::isPainting, kRuntime);
    c.Field("forceRepaintNextPaint", &T::forceRepaintNextPaint, kRuntime);
    // The saved position of an unfinished walk, which only has meaning while isPainting is set.
    c.Field("currentX", &T::currentX, kRuntime);
    c.Field("currentY", &T::currentY, kRuntime);
    c.Method<&T::PaintAutoPaint>("PaintAutoPaint");
    c.Method<&T::SetFlash>("SetFlash");
    c.Method<&T::SetFlashCheckpoint>("SetFlashCheckpoint");
}
