/*
 * Decides whether a paint quad is taken by one of the level's backgrounds and hands it over if so.
 * Initialize stores the shared managers and InitializeLevel gathers the backgrounds; both must
 * come before CheckBackgorunds can absorb anything. CheckBackgorunds filters by state and colour,
 * asks Absorbs about position, and raises a flag that UpdateBackgorunds copies for readers of the
 * last frame.
 */
#include "Game/Creatures/QZ_LogicBackgorundManager.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTrace.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/QZ_CameraControl.h"
#include "Game/Base/QZ_ScreenArea.h"
#include "Game/Base/QZ_ScreenMap.h"
#include "Game/Base/QZ_ScreenSizes.h"
#include "Game/Creatures/QZ_LogicBackgorund.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_LogicBackgorundManager::QZ_LogicBackgorundManager() = default;
QZ_LogicBackgorundManager::~QZ_LogicBackgorundManager() = default;

void QZ_LogicBackgorundManager::Initialize(const Ref<QZ_BrushManager>& bm, const Ref<QZ_GameWorld>&,
                                           const Ref<QZ_PhysicsManager>& pm, const Ref<QZ_CameraControl>& gc,
                                           const Ref<QZ_ScreenMap>& sm)
{
    brushManager = bm;
    physicsManager = pm;
    gameCamera = gc;
    screenManager = sm;
}

void QZ_LogicBackgorundManager::InitializeLevel()
{
    levelBackgorunds = Game::FindObjects<QZ_LogicBackgorund>();
    GameTrace::Record("backgrounds.InitializeLevel");
}

void QZ_LogicBackgorundManager::Reset()
{
    // The last-frame copy is left alone and follows at the next UpdateBackgorunds.
    hasActivatedBackGorund = false;
    GameTrace::Record("backgrounds.Reset");
}

// Tests position only; the caller has already checked colour and state. A quad qualifies by
// touching the background's screen or, in the two cases at the end, by lying near its erase point.
bool QZ_LogicBackgorundManager::Absorbs(const QZ_LogicBackgorund& bg, const QZ_ScreenArea* current,
                                        const QZ_Quad& paintQuad) const
{
    const QZ_ScreenArea* s = bg.screen.Get();
    const bool cameraVoid = Game::Alive(gameCamera) && gameCamera->GetCameraMode() == CameraMode::CameraVoid;
    if (s && s == current && s->GetQuadWithAddedSides().Overlaps(paintQuad))
        return true;
    if (s && s != current && s->GetQuadWithAddedSides().Overlaps(paintQuad))
    {
        // A quad that also touches the current screen goes to the neighbour only
        // while the camera is leaving that neighbour.
        if (!current || !current->GetQuadWithAddedSides().Overlaps(paintQuad) ||
            (Game::Alive(gameCamera) && gameCamera->IsTransitioning() && screenManager->PreviousScreen().Get() == s))
            return true;
    }
    const float gameWidth = QZ_ScreenSizes::Get().GetGameSize().x;
    // This is a 3D distance, so a gap in depth counts too: 3 across and 4 in depth give 5.
    const float distance = Vector3::Distance(paintQuad.GetCenterPosition(), bg.GetErasePosition());
    // In this camera mode no screen is needed, only a distance below one game width.
    if (cameraVoid)
        return distance < gameWidth;
    // A screen wider than the game view also needs the quad to be near the erase point. With a
    // game width of 100, a quad 80 away passes and one 100 away does not.
    return s && current && s->GetRelativeWidth() > 1.0f && s->GetQuad().Overlaps(paintQuad) &&
           s->GetId() == current->GetId() && distance < gameWidth;
}

bool QZ_LogicBackgorundManager::CheckBackgorunds(TerrainColor paintingColor, const QZ_Quad& paintQuad)
{
    if (levelBackgorunds.empty())
        return false;
    const QZ_ScreenArea* current = screenManager->CurrentScreen().Get();
    // The first background that accepts takes the quad, so one quad never lands on two of them.
    for (const Ref<QZ_LogicBackgorund>& bg : levelBackgorunds)
    {
        if (!Game::Alive(bg) || bg->GetCurrentState() == QZ_Logic::LogicState::Disactivated ||
            bg->color != paintingColor)
            continue;
        if (!Absorbs(*bg, current, paintQuad))
            continue;
        const Vector3 centre = paintQuad.GetCenterPosition();
        // The match above used paintingColor, but the quad is painted in the selected brush's
        // colour.
        bg->AddRemovingQuad(OrvexEngine::Vector2(centre.x, centre.y), brushManager->GetSelectedBrushTerrainColor());
        hasActivatedBackGorund = true;
        return true;
    }
    return false;
}

void QZ_LogicBackgorundManager::RemovePossiblePaintings(const Ref<QZ_ScreenArea>& newScreen)
{
    GameTrace::Record("backgrounds.RemovePossiblePaintings ", newScreen ? newScreen->GetId() : -1);
    if (!newScreen)
        return;
    for (const Ref<QZ_LogicBackgorund>& bg : levelBackgorunds)
    {
        // Screens are matched by id, and a background without a screen is skipped.
        if (!Game::Alive(bg) || !bg->screen || bg->screen->GetId() != newScreen->GetId())
            continue;
        physicsManager->RemovePaintingsInsideQuad(RemovePaintingsMode::GraphicsAndPhysics,
                                                  bg->screen->GetQuadWithAddedSides(), true, true, -1.0f,
                                                  Ref<QZ_Logic>(bg.Get()), false, true, bg->color);
    }
}

void QZ_LogicBackgorundManager::UpdateBackgorunds()
{
    // Copied before the flag may be cleared, so an absorption since the last update is still seen.
    // If the brush touched nothing paintable, the flag stays up and the next update reports it
    // again.
    hasActivatedBackGorundLastFrame = hasActivatedBackGorund;
    if (Game::Alive(brushManager) && brushManager->HasTouchedPaintableLastFrame())
        hasActivatedBackGorund = false;
}
