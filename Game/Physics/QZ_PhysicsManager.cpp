// The physics manager as a whole (its tunables, start-up and registration)
// and its terrain side in the least form the bodies need: the level's
// terrains and the terrain under a point. The bodies and the physics frame
// are in QZ_PhysicsManagerBodies.cpp.

#include "Game/Physics/QZ_PhysicsManager.h"

#include <algorithm>

#include "Game/Core/GameLookup.h"
#include "Game/Core/GameRegistration.h"
#include "Game/Core/GameTrace.h"
#include "Game/Core/QZ_GameCamera.h"
#include "Game/Core/QZ_GameWorldManager.h"
#include "Game/Core/QZ_Profiler.h"
#include "Game/Core/QZ_ScreenManager.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/Terrain/QZ_Terrain.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_PhysicsManager::~QZ_PhysicsManager() = default;

void QZ_PhysicsManager::ScriptConstructor()
{
    debuggingPhysics = true;
    maximumTimeToUpdatePhysics = 0.2f;
    mFramesToChangeTime = 20.0f;
    objectCollisionMargin = 1.0f;
    displacementSpeedScale = 4.0f;
    displacementAmortiguation = 1.8f;
    fingerWidth = fingerHeight = 1;
    framesForGrounding = 2;
    minVelocityToBounceY = 20.0f;
    bounceExtraHeight = 2.0f;
    maxFrictionModifierFactorByAngle = 10.0f;
    slopePushPower = 0.1f;
    gravity = 4.5f;
    widthUsedToCalculateAngle = 10;
    maxAngleHeight = 50;
    timeToStartFalling = 0.05f;
    timeToStartFallingOnIce = 0.12f;
    lastTerrainId = -1;
    initYVelocity = 10.0f;
    blockSize = 1;
    timeUntilCanControlAfterUnsticked = 0.2f;
    destroyedonetime = true;
    physicsUpdateRadium = 1000.0f;
    terrainDistanceMargin = 5.0f;
    minGreenSidesBounceVelocity = 50.0f;
    timeToNeglectFrictionAfterCollisionWithGreenSides = 0.5f;
    redKillTime = 5.0f;
    levelTerrains = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Terrain>>>();
    connectionBorder = 20.0f;
    physicsObjectsBorderY = physicsObjectsBorderX = 3.0f;
    maxTerrainTextureSize = 128;
    maxElapsedTimeOutOfTerrain = 1.5f;
    minBounceHeight = 5.0f;
    autoPushWhenCantStackForce = Vector3(100.0f, 100.0f, 0.0f);
    minTerrainBounceAngle = 20;
    maxTerrainBounceAngle = 70;
    maxTerrainAngle = 60.0f;
    maxSlidingAngleIfNotBorder = 89.0f;
    nearAnglesUsedToDetectSliding = 3;
    maxYellowIterationsPerFrame = 5;
    pathfindingReduction = 2;
    brownStickedPositionMargin = brownStickedPositionMarginFromGrounded = 2.0f;
    maxPositionCorrectionIfChangedTerrain = 10.0f;
    minReservedID = 1000;
    maxKey = 10000;
}

void QZ_PhysicsManager::Initialize()
{
    QZ_Manager::Initialize();
    disabledConnectionsA = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Terrain>>>();
    disabledConnectionsB = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Terrain>>>();
    screenManager = Game::FindObject<QZ_ScreenManager>();
    gameCamera = Game::FindObject<QZ_GameCamera>();
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    brushManager = Game::FindObject<QZ_BrushManager>();
    inputManager = Game::FindObject<QZ_InputManager>();
    menuManager = Game::FindObject<QZ_MenuManager>();
    hudManager = Game::FindObject<QZ_HudManager>();
    pro = Game::FindObject<QZ_Profiler>();
    enabledPhysicsObjects = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Physics>>>();
    disabledPhysicsObjects = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Physics>>>();
    sleepingPhysicsObjects = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Physics>>>();
    m_CanCollision.clear();
    if (screenManager)
        slopePushPower *= screenManager->screenWidthFactorInPixels;
    electricityCanBeCut = true;
    mCurrentTimeToUpdatePhysics = maximumTimeToUpdatePhysics;
    profiler = pro;
    GameTrace::Record("physics.Initialize");
}

// ---- Terrains ------------------------------------------------------------------------------------

Ref<QZ_Terrain> QZ_PhysicsManager::CalculateCurrentTerrain(Vector3 position, Ref<QZ_Terrain> currentTerrain,
                                                           Vector2& terrainPixel)
{
    Vector2 pixel;
    if (currentTerrain)
    {
        if (currentTerrain->IsInsideTerrain(position, pixel))
        {
            terrainPixel = pixel;
            return currentTerrain;
        }
        const Ref<ScriptRuntime::List<Ref<QZ_Terrain>>>& connections = currentTerrain->terrainConnections;
        for (int32_t i = 0; connections && i < connections->Count(); i++)
            if ((*connections)[i]->IsInsideTerrain(position, pixel))
            {
                terrainPixel = pixel;
                return (*connections)[i];
            }
    }
    for (int32_t i = 0; i < levelTerrains->Count(); i++)
        if ((*levelTerrains)[i]->IsInsideTerrain(position, pixel))
        {
            terrainPixel = pixel;
            return (*levelTerrains)[i];
        }
    return nullptr;
}

void QZ_PhysicsManager::UpdateDynamicTerrainLoading() {}

bool QZ_PhysicsManager::TerrainConnectionIsPossible(const Ref<QZ_Terrain>& terrain1,
                                                    const Ref<QZ_Terrain>& terrain2) const
{
    const int32_t a = terrain1->GetInstanceID(), b = terrain2->GetInstanceID();
    for (int32_t i = 0; i < disabledConnectionsA->Count(); i++)
    {
        const int32_t x = (*disabledConnectionsA)[i]->GetInstanceID();
        const int32_t y = (*disabledConnectionsB)[i]->GetInstanceID();
        if ((x == a && y == b) || (x == b && y == a))
            return false;
    }
    return true;
}

void QZ_PhysicsManager::AddTerrain(Ref<QZ_Terrain> terrain)
{
    for (int32_t i = 0; i < levelTerrains->Count(); i++)
    {
        const Ref<QZ_Terrain>& e = (*levelTerrains)[i];
        if (TerrainConnectionIsPossible(e, terrain) &&
            e->quad.Overlaps(terrain->quad, connectionBorder, connectionBorder))
        {
            terrain->AddConnection(e);
            e->AddConnection(terrain);
        }
    }
    terrain->id = levelTerrains->Count();
    levelTerrains->Add(terrain);
}

void QZ_PhysicsManager::DeleteAllPaintingObjects(bool deletePermanentPaintings)
{
    GameTrace::Record("physics.DeleteAllPaintingObjects ", deletePermanentPaintings);
}

void QZ_PhysicsManager::InitializeLevel()
{
    electricityCanBeCut = true;
    InitializeLevelBodies();
    levelTerrains->Clear();
    for (const Ref<QZ_Terrain>& terrain : Game::FindObjects<QZ_Terrain>())
        terrain->Initialize();
    GameTrace::Record("physics.InitializeLevel");
}

void QZ_PhysicsManager::ReturnToLastCheckPoint()
{
    GameTrace::Record("physics.ReturnToLastCheckPoint");
}

void QZ_PhysicsManager::SetElectricityCanBeCut(bool canBeCut)
{
    electricityCanBeCut = canBeCut;
}

void QZ_PhysicsManager::SetLevelDisabledTerrainConnections(ScriptRuntime::ArrayRef<Ref<QZ_Terrain>>& a,
                                                           ScriptRuntime::ArrayRef<Ref<QZ_Terrain>>& b)
{
    disabledConnectionsA->Clear();
    disabledConnectionsB->Clear();
    const size_t count = std::min(a.Length(), b.Length());
    for (size_t i = 0; i < count; i++)
    {
        disabledConnectionsA->Add(a[i]);
        disabledConnectionsB->Add(b[i]);
    }
    GameTrace::Record("physics.SetLevelDisabledTerrainConnections ", count);
}

Ref<ScriptRuntime::String> QZ_PhysicsManager::GetTerrainInfo()
{
    return Game::Text("no terrain is read");
}

ORVEX_SCRIPT_CLASS(QZ_PhysicsManager, GameRegistration::kModule, "", "QZ_PhysicsManager")
{
    using namespace GameRegistration;
    using M = QZ_PhysicsManager;
    c.Constructor(&M::ScriptConstructor);
    c.Field("debuggingPhysics", &M::debuggingPhysics, kLevelData);
    c.Field("maximumTimeToUpdatePhysics", &M::maximumTimeToUpdatePhysics, kLevelData);
    c.Field("mCurrentTimeToUpdatePhysics", &M::mCurrentTimeToUpdatePhysics, kRuntime);
    c.Field("mCurrentFrames", &M::mCurrentFrames, kRuntime);
    c.Field("mFramesToChangeTime", &M::mFramesToChangeTime, kLevelData);
    c.Field("objectCollisionMargin", &M::objectCollisionMargin, kLevelData);
    c.Field("displacementSpeedScale", &M::displacementSpeedScale, kLevelData);
    c.Field("displacementAmortiguation", &M::displacementAmortiguation, kLevelData);
    c.Field("fingerWidth", &M::fingerWidth, kLevelData);
    c.Field("fingerHeight", &M::fingerHeight, kLevelData);
    c.Field("framesForGrounding", &M::framesForGrounding, kLevelData);
    c.Field("whiteFrictionFactor", &M::whiteFrictionFactor, kLevelData);
    c.Field("blueFrictionFactor", &M::blueFrictionFactor, kLevelData);
    c.Field("blackFrictionFactor", &M::blackFrictionFactor, kLevelData);
    c.Field("brownFrictionFactor", &M::brownFrictionFactor, kLevelData);
    c.Field("afterGreenCollisionFrictionFactor", &M::afterGreenCollisionFrictionFactor, kLevelData);
    c.Field("whiteAccelerationFactor", &M::whiteAccelerationFactor, kLevelData);
    c.Field("blueAccelerationFactor", &M::blueAccelerationFactor, kLevelData);
    c.Field("blackAccelerationFactor", &M::blackAccelerationFactor, kLevelData);
    c.Field("brownAccelerationFactor", &M::brownAccelerationFactor, kLevelData);
    c.Field("blueMaxVelocityFactor", &M::blueMaxVelocityFactor, kLevelData);
    c.Field("blackMaxVelocityFactor", &M::blackMaxVelocityFactor, kLevelData);
    c.Field("brownMaxVelocityFactor", &M::brownMaxVelocityFactor, kLevelData);
    c.Field("minVelocityToBounceY", &M::minVelocityToBounceY, kLevelData);
    c.Field("bounceExtraHeight", &M::bounceExtraHeight, kLevelData);
    c.Field("hadPaintedOnMagentaLastFrame", &M::hadPaintedOnMagentaLastFrame, kLevelData);
    c.Field("maxFrictionModifierFactorByAngle", &M::maxFrictionModifierFactorByAngle, kLevelData);
    c.Field("slopePushPower", &M::slopePushPower, kLevelData);
    c.Field("gravity", &M::gravity, kLevelData);
    c.Field("widthUsedToCalculateAngle", &M::widthUsedToCalculateAngle, kLevelData);
    c.Field("maxAngleHeight", &M::maxAngleHeight, kLevelData);
    c.Field("timeToStartFalling", &M::timeToStartFalling, kLevelData);
    c.Field("timeToStartFallingOnIce", &M::timeToStartFallingOnIce, kLevelData);
    c.Field("screenManager", &M::screenManager, kRuntime);
    c.Field("gameWorldManager", &M::gameWorldManager, kRuntime);
    c.Field("hudManager", &M::hudManager, kRuntime);
    c.Field("brushManager", &M::brushManager, kRuntime);
    c.Field("menuManager", &M::menuManager, kRuntime);
    c.Field("gameCamera", &M::gameCamera, kRuntime);
    c.Field("inputManager", &M::inputManager, kRuntime);
    c.Field("pro", &M::pro, kRuntime);
    c.Field("lastTerrainId", &M::lastTerrainId, kRuntime);
    c.Field("initYVelocity", &M::initYVelocity, kLevelData);
    c.Field("numConnec", &M::numConnec, kLevelData);
    c.Field("blockSize", &M::blockSize, kLevelData);
    c.Field("timeUntilCanControlAfterUnsticked", &M::timeUntilCanControlAfterUnsticked, kLevelData);
    c.Field("destroyedonetime", &M::destroyedonetime, kLevelData);
    c.Field("physicsUpdateRadium", &M::physicsUpdateRadium, kLevelData);
    c.Field("terrainDistanceMargin", &M::terrainDistanceMargin, kLevelData);
    c.Field("minGreenSidesBounceVelocity", &M::minGreenSidesBounceVelocity, kLevelData);
    c.Field("timeToNeglectFrictionAfterCollisionWithGreenSides", &M::timeToNeglectFrictionAfterCollisionWithGreenSides,
            kLevelData);
    c.Field("redKillTime", &M::redKillTime, kLevelData);
    c.Field("levelTerrains", &M::levelTerrains, kRuntime);
    c.Field("enabledPhysicsObjects", &M::enabledPhysicsObjects, kRuntime);
    c.Field("disabledPhysicsObjects", &M::disabledPhysicsObjects, kRuntime);
    c.Field("sleepingPhysicsObjects", &M::sleepingPhysicsObjects, kRuntime);
    c.Field("connectionBorder", &M::connectionBorder, kLevelData);
    c.Field("physicsObjectsBorderY", &M::physicsObjectsBorderY, kLevelData);
    c.Field("physicsObjectsBorderX", &M::physicsObjectsBorderX, kLevelData);
    c.Field("maxTerrainTextureSize", &M::maxTerrainTextureSize, kLevelData);
    c.Field("maxElapsedTimeOutOfTerrain", &M::maxElapsedTimeOutOfTerrain, kLevelData);
    c.Field("minBounceHeight", &M::minBounceHeight, kLevelData);
    c.Field("autoPushWhenCantStackForce", &M::autoPushWhenCantStackForce, kLevelData);
    c.Field("minTerrainBounceAngle", &M::minTerrainBounceAngle, kLevelData);
    c.Field("maxTerrainBounceAngle", &M::maxTerrainBounceAngle, kLevelData);
    c.Field("maxTerrainAngle", &M::maxTerrainAngle, kLevelData);
    c.Field("maxSlidingAngleIfNotBorder", &M::maxSlidingAngleIfNotBorder, kLevelData);
    c.Field("nearAnglesUsedToDetectSliding", &M::nearAnglesUsedToDetectSliding, kLevelData);
    c.Field("maxYellowIterationsPerFrame", &M::maxYellowIterationsPerFrame, kLevelData);
    c.Field("numberOfYellowIterationsThisFrame", &M::numberOfYellowIterationsThisFrame, kRuntime);
    c.Field("currentAccelerationModifierId", &M::currentAccelerationModifierId, kRuntime);
    c.Field("pathfindingReduction", &M::pathfindingReduction, kLevelData);
    c.Field("brownStickedPositionMargin", &M::brownStickedPositionMargin, kLevelData);
    c.Field("brownStickedPositionMarginFromGrounded", &M::brownStickedPositionMarginFromGrounded, kLevelData);
    c.Field("maxPositionCorrectionIfChangedTerrain", &M::maxPositionCorrectionIfChangedTerrain, kLevelData);
    c.Field("electricityCanBeCut", &M::electricityCanBeCut, kRuntime);
    c.Field("canUpdateBrownStuff", &M::canUpdateBrownStuff, kRuntime);
    c.Field("profiler", &M::profiler, kRuntime);
    c.Field("currentID", &M::currentID, kRuntime);
    c.Field("minReservedID", &M::minReservedID, kLevelData);
    c.Field("maxKey", &M::maxKey, kLevelData);
    c.Field("disabledConnectionsA", &M::disabledConnectionsA, kRuntime);
    c.Field("disabledConnectionsB", &M::disabledConnectionsB, kRuntime);

    c.Method<&M::AddPhysicsObject>("AddPhysicsObject");
    c.Method<&M::EnablePhysicsObject>("EnablePhysicsObject");
    c.Method<&M::DisablePhysicsObject>("DisablePhysicsObject");
    c.Method<&M::IsSleeping>("IsSleeping");
    c.Method<&M::RemovePhysicsObjectFromManager>("RemovePhysicsObjectFromManager");
    c.Method<&M::EndLevel>("EndLevel");
    c.Method<&M::GetNextID>("GetNextID");
    c.Method<&M::SetIDAndPrecalculateCollisions>("SetIDAndPrecalculateCollisions");
    c.Method<&M::CanCollisionPrecalculate>("CanCollisionPrecalculate");
    c.Method<&M::GetAccelerationModifierId>("GetAccelerationModifierId");
    c.Method<&M::CheckCollisionsForNewEnabledObject>("CheckCollisionsForNewEnabledObject");
    c.Method<&M::RemoveCollisionsWithThisObjectFromOtherObjects>("RemoveCollisionsWithThisObjectFromOtherObjects");
    c.Method<&M::UnMarkAllPhysicsObjects>("UnMarkAllPhysicsObjects");
    c.Method<&M::ResetAllCollisionsWithObjects>("ResetAllCollisionsWithObjects");
    c.Method<&M::SetCanUpdateBrownStuff>("SetCanUpdateBrownStuff");
    c.Method<&M::GetDestroyedOneTime>("GetDestroyedOneTime");
    c.Method<&M::UpdatePhysics>("UpdatePhysics");
    c.Method<&M::Reset>("Reset");
    c.Method<&M::LateReset>("LateReset");
    c.Method<&M::DeleteAllPaintingObjects>("DeleteAllPaintingObjects");
    c.Method<&M::InitializeLevel>("InitializeLevel");
    c.Method<&M::ReturnToLastCheckPoint>("ReturnToLastCheckPoint");
    c.Method<&M::SetElectricityCanBeCut>("SetElectricityCanBeCut");
    c.Method<&M::SetLevelDisabledTerrainConnections>("SetLevelDisabledTerrainConnections");
    c.Method<&M::GetTerrainInfo>("GetTerrainInfo");
}
