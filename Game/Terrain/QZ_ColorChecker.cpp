/*
 * Turns a count of painted samples around the object into the states of QZ_Logic. LateReset fixes
 * the quad and the terrain, using the physics manager that Initialize finds, so Initialize has to
 * come first. UpdateState then moves between the states from checkingColor and
 * CheckIfZoneIsPainted, sharing currentToughUpdateFrame to decide which updates really count.
 */
#include "Game/Terrain/QZ_ColorChecker.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "Game/Terrain/QZ_TerrainPhysics.h"
#include "ScriptAPI/Transform.h"

QZ_ColorChecker::~QZ_ColorChecker() = default;

void QZ_ColorChecker::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    numberOfPaintingsOfThisColor = 10;
    spacing = 3;
}

void QZ_ColorChecker::Initialize()
{
    QZ_Logic::Initialize();
    physicsManager = Game::FindObject<QZ_TerrainPhysics>();
    // Without a game world the counter starts at 0 and stays there, so every check counts.
    currentToughUpdateFrame = Game::Alive(gameWorldManager) ? gameWorldManager->GetInitialToughUpdateFrame() : 0;
    updateOnlyIfInsidePhysicsRadium = true;
}

void QZ_ColorChecker::Reset()
{
    // Checking has to be started again after a reset.
    checkingColor = false;
    QZ_Logic::Reset();
}

void QZ_ColorChecker::LateReset()
{
    // UpdateState does not move the quad, so it stays where the object stood at this point.
    UpdateCheckingPaintingQuad();
}

void QZ_ColorChecker::UpdateCheckingPaintingQuad()
{
    const OrvexEngine::Vector3 p = get_transform()->get_position();
    if (Game::Alive(physicsManager))
        terrain = physicsManager->CalculateCurrentTerrain(p, terrain, terrainPixel);
    checkPaintingQuad = QZ_Quad(p, width, height);
}

OrvexEngine::Vector3 QZ_ColorChecker::GetPositionToCheckPhysicsRadium()
{
    return checkPaintingQuad.GetCenterPosition();
}

bool QZ_ColorChecker::CheckIfZoneIsPainted()
{
    // Off its turn the checker repeats its last answer, which keeps UpdateState in the state it is
    // in.
    if (currentToughUpdateFrame != 0)
        return currentState == LogicState::Activated;
    // A missing or unread terrain counts as not painted, so an Activated checker falls back to
    // Disactivated.
    if (!Game::Alive(terrain) || !terrain->IsReaded())
        return false;
    // A spacing below 1 would never advance the sampling.
    return terrain->CountNumberOfPaintings(numberOfPaintingsOfThisColor, colorToCheck, terrainPixel, checkPaintingQuad,
                                           spacing < 1 ? 1 : spacing);
}

void QZ_ColorChecker::UpdateToughUpdateFrame()
{
    const int32_t frames = Game::Alive(gameWorldManager) ? gameWorldManager->GetNumberOfToughUpdateFrames() : 0;
    // With 4 frames the counter runs 0, 1, 2, 3, 0, and the count is made at 0. The test of frames
    // also avoids a division by zero.
    currentToughUpdateFrame = frames > 0 ? (currentToughUpdateFrame + 1) % frames : 0;
}

// Idle leads only to Disactivated, so activation takes at least two updates after StartChecking.
QZ_Logic::LogicState QZ_ColorChecker::UpdateState()
{
    LogicState next = currentState;
    switch (currentState)
    {
    case LogicState::Idle:
        if (checkingColor)
            next = LogicState::Disactivated;
        break;
    case LogicState::Disactivated:
        if (!checkingColor)
            next = LogicState::Idle;
        else if (CheckIfZoneIsPainted())
            next = LogicState::Activated;
        break;
    case LogicState::Activated:
        if (!checkingColor)
            next = LogicState::Idle;
        else if (!CheckIfZoneIsPainted())
            next = LogicState::Disactivated;
        break;
    default:
        break;
    }
    // The counter stands still on a change of state, so a change made at 0 is followed by another
    // real count in the next update.
    if (next == currentState)
        UpdateToughUpdateFrame();
    return next;
}

ORVEX_SCRIPT_CLASS(QZ_ColorChecker, GameRegistration::kModule, "", "QZ_ColorChecker")
{
    using namespace GameRegistration;
    using C = QZ_ColorChecker;
    c.Constructor(&C::ScriptConstructor);
    c.Field("width", &C::width, kLevelData);
    c.Field("height", &C::height, kLevelData);
    c.Field("colorToCheck", &C::colorToCheck, kLevelData);
    c.Field("numberOfPaintingsOfThisColor", &C::numberOfPaintingsOfThisColor, kLevelData);
    c.Field("checkPaintingQuad", &C::checkPaintingQuad, kRuntime);
    c.Field("terrain", &C::terrain, kRuntime);
    c.Field("terrainPixel", &C::terrainPixel, kRuntime);
    c.Field("checkingColor", &C::checkingColor, kRuntime);
    c.Field("currentToughUpdateFrame", &C::currentToughUpdateFrame, kRuntime);
    c.Field("physicsManager", &C::physicsManager, kRuntime);
    c.Field("spacing", &C::spacing, kLevelData);
    c.Method<&C::StartChecking>("StartChecking");
    c.Method<&C::StopChecking>("StopChecking");
    c.Method<&C::IsPaintedOfRightColor>("IsPaintedOfRightColor");
    c.Method<&C::LateReset>("LateReset");
    c.Method<&C::CheckIfZoneIsPainted>("CheckIfZoneIsPainted");
}
