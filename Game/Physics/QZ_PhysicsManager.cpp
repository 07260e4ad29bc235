/*
 * Sets up and resets the physics manager's shared state and registers it, with its tunables, for
 * scripts and level data. The constructor gives defaults, Initialize finds the other managers and
 * builds the lists and modules, and InitializeLevel then rebuilds the per-level state: painters,
 * bodies, reader slots and terrains. Reset and LateReset restore the play state, while Update ages
 * the painting flags by one frame. Initialize must come before InitializeLevel, which uses the
 * pathfinding module without a check. Terrain readers get back to the manager through a small
 * forwarding object that the manager owns.
 */
#include "Game/Physics/QZ_PhysicsManager.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTrace.h"
#include "Game/Base/QZ_CameraControl.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_HudControl.h"
#include "Game/Base/QZ_HudItem.h"
#include "Game/Base/QZ_MenuFlow.h"
#include "Game/Base/QZ_Profiler.h"
#include "Game/Base/QZ_ScreenMap.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/Terrain/QZ_PathfindingModule.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "Game/Terrain/QZ_TerrainPainter.h"
#include "Game/Terrain/TerrainTexts.h"

using ScriptRuntime::Ref;

// The readers reach the manager through this: budget, factors, repainting, tunables.
class QZ_PhysicsManager::ReaderOwner final : public TerrainReaderOwner
{
public:
    // Keeps a plain reference, which stays valid because the manager itself holds this object in
    // m_ReaderOwner and so outlives it.
    explicit ReaderOwner(QZ_PhysicsManager& manager)
        : m_Manager(manager)
    {
    }
    bool CanContinueReading() override { return m_Manager.CanContinueReading(); }
    OrvexEngine::Vector2 GetWorldToTerrainPixelFactor(int32_t terrainId) override
    {
        // The result is dereferenced unchecked, so a reader may only ask with the id of a terrain
        // that is in the level's list.
        return m_Manager.GetLevelTerrain(terrainId)->worldToTerrainPixelFactor;
    }
    void PrepareTerrainPaintingsMatrix(int32_t terrainId) override
    {
        m_Manager.PrepareTerrainPaintingsMatrix(terrainId);
    }
    // Read from the manager on each call rather than copied, so a tunable changed later takes
    // effect at the next question.
    int32_t GetWidthUsedToCalculateAngle() override { return m_Manager.widthUsedToCalculateAngle; }
    int32_t GetMaxAngleHeight() override { return m_Manager.maxAngleHeight; }

private:
    QZ_PhysicsManager& m_Manager;
};

// Defaulted here and not in the header, because destroying the unique_ptr members needs the
// complete ReaderOwner and QZ_PathfindingModule, which the header only declares.
QZ_PhysicsManager::~QZ_PhysicsManager() = default;

// Later calls return the same object. The caller gets a borrowed pointer and must not delete it.
TerrainReaderOwner* QZ_PhysicsManager::GetReaderOwner()
{
    if (!m_ReaderOwner)
        m_ReaderOwner = std::make_unique<ReaderOwner>(*this);
    return m_ReaderOwner.get();
}

// Sets defaults only for part of the fields: the per-colour friction, acceleration and maximum
// velocity factors, for instance, get no value here. Anything that depends on the screen or on
// other managers waits for Initialize.
void QZ_PhysicsManager::ScriptConstructor()
{
    physicsUpdateRadium = 1000.0f;
    widthUsedToCalculateAngle = 10;
    maxAngleHeight = 50;
    maxTerrainAngle = 60.0f;
    maxSlidingAngleIfNotBorder = 89.0f;
    nearAnglesUsedToDetectSliding = 3;
    blockSize = 1;
    connectionBorder = 20.0f;
    maxTerrainTextureSize = 128;
    maxYellowIterationsPerFrame = 5;
    pathfindingReduction = 2;
    orvexEditor_Size = 6;
    orvexEditor_Preloaded = 4;
    // 0.033 seconds is about one whole frame at 30 frames per second.
    maxTimePerFrame = kDefaultMaxTimePerFrame;
    framesForTerrainLoadingFramerate = 3;
    minReadFramesRatio = 0.2f;
    maxReadFramesRatio = 0.9f;
    numSamples = 100;
    // Terrain ids are list indices starting at 0, so -1 names no terrain.
    lastTerrainId = -1;
    debuggingPhysics = true;
    // In seconds: a frame slower than five per second exceeds this starting limit.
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
    timeToStartFalling = 0.05f;
    timeToStartFallingOnIce = 0.12f;
    initYVelocity = 10.0f;
    timeUntilCanControlAfterUnsticked = 0.2f;
    destroyedonetime = true;
    terrainDistanceMargin = 5.0f;
    minGreenSidesBounceVelocity = 50.0f;
    timeToNeglectFrictionAfterCollisionWithGreenSides = 0.5f;
    redKillTime = 5.0f;
    physicsObjectsBorderY = physicsObjectsBorderX = 3.0f;
    maxElapsedTimeOutOfTerrain = 1.5f;
    minBounceHeight = 5.0f;
    autoPushWhenCantStackForce = OrvexEngine::Vector3(100.0f, 100.0f, 0.0f);
    minTerrainBounceAngle = 20;
    maxTerrainBounceAngle = 70;
    brownStickedPositionMargin = brownStickedPositionMarginFromGrounded = 2.0f;
    maxPositionCorrectionIfChangedTerrain = 10.0f;
    // Both bounds matter to the collision table, whose keys are a x 10000 + b. With ids up to 9999
    // the largest key is 99999999, which fits an int32_t. An id of 10001 would break uniqueness:
    // the pair (1, 10001) gives 20001, and so does (2, 1).
    minReservedID = 1000;
    maxKey = 10000;
    // Made here already, so the list exists before Initialize runs.
    levelTerrains = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Terrain>>>();
}

// Prepares what lasts across levels. The lookups may find nothing, which is why later code tests
// screenManager and brushManager before use; a new use of one of these references needs the same
// care.
void QZ_PhysicsManager::Initialize()
{
    QZ_Manager::Initialize();
    CalculateTerrainCacheSize();
    levelDisabledTerrainConnections = ScriptRuntime::New<ScriptRuntime::List<TerrainPair>>();
    // Kept when present, unlike the lists that are replaced here, so terrains added before this
    // call are not lost.
    if (!levelTerrains)
        levelTerrains = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Terrain>>>();
    screenManager = Game::FindObject<QZ_ScreenMap>();
    gameCamera = Game::FindObject<QZ_CameraControl>();
    gameWorldManager = Game::FindObject<QZ_GameWorld>();
    brushManager = Game::FindObject<QZ_BrushManager>();
    inputManager = Game::FindObject<QZ_InputManager>();
    // Found in two steps, the object by name and then its component by class name. Without the
    // object, hudTerrainPainter keeps the value it had.
    if (Ref<OrvexEngine::GameObject> hud = OrvexEngine::GameObject::Find(Game::Text(TerrainTexts::kHudTerrainPainter)))
        hudTerrainPainter =
            ScriptRuntime::As<QZ_HudItem>(Game::ComponentNamed(hud, TerrainTexts::kHudTerrainPainterClass));
    menuManager = Game::FindObject<QZ_MenuFlow>();
    hudManager = Game::FindObject<QZ_HudControl>();
    profiler = Game::FindObject<QZ_Profiler>();
    enabledPhysicsObjects = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Physics>>>();
    disabledPhysicsObjects = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Physics>>>();
    sleepingPhysicsObjects = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Physics>>>();
    m_CanCollision.clear();
    // Scales the tunable in place: with a width factor of 1.5, the default 0.1 becomes 0.15. The
    // field therefore holds the unscaled value before this line and the scaled one after it, and
    // running the line again would multiply once more. Without a screen manager the value stays
    // unscaled.
    if (screenManager)
        slopePushPower *= screenManager->GetScreenWidthFactor();
    // Copied here rather than in the constructor, so that a maximum changed since then is the one
    // used. The current limit can then move while the tunable stays as it was.
    mCurrentTimeToUpdatePhysics = maximumTimeToUpdatePhysics;
    pfModule = std::make_unique<QZ_PathfindingModule>();
    InitTextureReaders();
    lastWorldPoint = OrvexEngine::Vector3(0.0f, 0.0f, 0.0f);
    electricityCanBeCut = true;
    GameTrace::Record("physics.Initialize");
}

// Rebuilds the level state in a fixed order: bodies first, then the reader slots, then the
// terrains that those slots serve. The electricity flag is set to true for the duration and gets
// its real value at the end.
void QZ_PhysicsManager::InitializeLevel()
{
    GameTrace::Record("physics.InitializeLevel");
    electricityCanBeCut = true;
    // A fresh list for each level, so painters of the previous one are dropped instead of being
    // kept beside the new ones.
    terrainPainterObjects = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_TerrainPainter>>>();
    for (const Ref<QZ_TerrainPainter>& painter : Game::FindObjects<QZ_TerrainPainter>())
        terrainPainterObjects->Add(painter);
    InitializeLevelBodies();
    pfModule->InitializeLevel();
    // Readers ask for terrains by id, and an id is an index in levelTerrains. The slots are
    // emptied before that list is rebuilt, since an id kept from the previous level could name a
    // different terrain.
    for (const std::unique_ptr<TerrainTextureReader>& reader : m_Readers)
        reader->SetEmpty();
    firstTouch = true;
    ClearTerrains();
    for (const Ref<QZ_Terrain>& terrain : Game::FindObjects<QZ_Terrain>())
        terrain->Initialize();
    // A separate pass, because looking for near terrains needs the others to be set up. Inside the
    // loop above, the first terrain would be handled while the rest were still uninitialized.
    for (int32_t i = 0; i < levelTerrains->Count(); i++)
        (*levelTerrains)[i]->PrecalculateNearestTerrains();
    // Electricity can be cut only if the level offers a yellow brush; a missing brush manager
    // counts as no. This overwrites the value set at the top, so a call to SetElectricityCanBeCut
    // has to come after InitializeLevel to last.
    electricityCanBeCut = Game::Alive(brushManager) && brushManager->HasBrushColor(TerrainColor::Yellow);
}

// Clears the touch, erase and yellow counters and then resets the bodies. Terrains, reader slots
// and the painter list are left as InitializeLevel made them.
void QZ_PhysicsManager::Reset()
{
    lastScreenX = -1.0f;
    lastScreenY = -1.0f;
    // The current flag has to go along with the last-frame one: Update copies the first into the
    // second, so a stale true here would come back a frame later.
    hasTouchedPaintable = false;
    hasTouchedPaintableLastFrame = false;
    hasTouchedPaintableLastTimePainted = false;
    // Without a brush manager the last colour is simply kept.
    if (Game::Alive(brushManager))
        lastSpriteColor = brushManager->GetSelectedBrushTerrainColor();
    hasDeletedAllPaintingsThisFrame = false;
    hasDeletedAllPaintingsLastFrame = false;
    numberOfYellowIterationsThisFrame = 0;
    ResetBodies();
}

// Covers only the frame-rate figures and the bodies' late step. It repeats nothing from Reset, so
// a full reset takes both calls.
void QZ_PhysicsManager::LateReset()
{
    InitFrameRateVars();
    LateResetBodies();
}

// Shifts two "this frame" flags into their "last frame" twins and clears them for new events. A
// touch recorded after Update in frame 5 is reported as last frame's once frame 6 has run Update,
// and is gone after Update in frame 7.
void QZ_PhysicsManager::Update()
{
    // While updating is held back the flags freeze as they are; nothing is shifted or cleared.
    if (!canStartUpdating)
        return;
    // Copy before clearing: in the opposite order the last-frame flag would be false each time.
    hasTouchedPaintableLastFrame = hasTouchedPaintable;
    hasTouchedPaintable = false;
    hasDeletedAllPaintingsLastFrame = hasDeletedAllPaintingsThisFrame;
    hasDeletedAllPaintingsThisFrame = false;
}

// Tries both orders, so a stored pair (A, B) matches (A, B) and (B, A), but not (A, C).
bool TerrainPair::IsTerrainPair(const Ref<QZ_Terrain>& a, const Ref<QZ_Terrain>& b) const
{
    // A null or destroyed terrain equals nothing, not even another null, so a pair with an empty
    // side matches no query. The Alive tests come first because GetInstanceID is called through
    // the reference.
    auto same = [](const Ref<QZ_Terrain>& x, const Ref<QZ_Terrain>& y)
    { return Game::Alive(x) && Game::Alive(y) && x->GetInstanceID() == y->GetInstanceID(); };
    return (same(a, terrainPairA) && same(b, terrainPairB)) || (same(a, terrainPairB) && same(b, terrainPairA));
}

ORVEX_SCRIPT_CLASS(TerrainPair, GameRegistration::kModule, "", "TerrainPair")
{
    c.Field("terrainPairA", &TerrainPair::terrainPairA);
    c.Field("terrainPairB", &TerrainPair::terrainPairB);
    c.Method<&TerrainPair::IsTerrainPair>("IsTerrainPair");
}

// Ties names to members. The names are plain strings, so renaming a C++ member does not change
// what it is registered as. Not every field is here: the touch flags, the last screen point and
// the private collision table, for example, are left out.
ORVEX_SCRIPT_CLASS(QZ_PhysicsManager, GameRegistration::kModule, "", "QZ_PhysicsManager")
{
    using namespace GameRegistration;
    using T = QZ_PhysicsManager;
    c.Constructor(&T::ScriptConstructor);
    c.Field("physicsUpdateRadium", &T::physicsUpdateRadium, kLevelData);
    c.Field("widthUsedToCalculateAngle", &T::widthUsedToCalculateAngle, kLevelData);
    c.Field("maxAngleHeight", &T::maxAngleHeight, kLevelData);
    c.Field("maxTerrainAngle", &T::maxTerrainAngle, kLevelData);
    c.Field("maxSlidingAngleIfNotBorder", &T::maxSlidingAngleIfNotBorder, kLevelData);
    c.Field("nearAnglesUsedToDetectSliding", &T::nearAnglesUsedToDetectSliding, kLevelData);
    c.Field("blockSize", &T::blockSize, kLevelData);
    c.Field("connectionBorder", &T::connectionBorder, kLevelData);
    c.Field("maxTerrainTextureSize", &T::maxTerrainTextureSize, kLevelData);
    c.Field("maxYellowIterationsPerFrame", &T::maxYellowIterationsPerFrame, kLevelData);
    c.Field("pathfindingReduction", &T::pathfindingReduction, kLevelData);
    c.Field("orvexEditor_Size", &T::orvexEditor_Size, kLevelData);
    c.Field("orvexEditor_Preloaded", &T::orvexEditor_Preloaded, kLevelData);
    c.Field("maxTimePerFrame", &T::maxTimePerFrame, kLevelData);
    c.Field("framesForTerrainLoadingFramerate", &T::framesForTerrainLoadingFramerate, kLevelData);
    c.Field("minReadFramesRatio", &T::minReadFramesRatio, kLevelData);
    c.Field("maxReadFramesRatio", &T::maxReadFramesRatio, kLevelData);
    c.Field("numSamples", &T::numSamples, kLevelData);
    c.Field("screenManager", &T::screenManager, kRuntime);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("hudManager", &T::hudManager, kRuntime);
    c.Field("brushManager", &T::brushManager, kRuntime);
    c.Field("menuManager", &T::menuManager, kRuntime);
    c.Field("gameCamera", &T::gameCamera, kRuntime);
    c.Field("inputManager", &T::inputManager, kRuntime);
    c.Field("hudTerrainPainter", &T::hudTerrainPainter, kRuntime);
    c.Field("profiler", &T::profiler, kRuntime);
    c.Field("levelTerrains", &T::levelTerrains, kRuntime);
    c.Field("levelDisabledTerrainConnections", &T::levelDisabledTerrainConnections, kRuntime);
    c.Field("terrainCacheSize", &T::terrainCacheSize, kRuntime);
    c.Field("startingCacheTerrains", &T::startingCacheTerrains, kRuntime);
    c.Field("lastTerrainId", &T::lastTerrainId, kRuntime);
    c.Field("currentMinFramerate", &T::currentMinFramerate, kRuntime);
    c.Field("readRatio", &T::readRatio, kRuntime);
    c.Field("terrainPainterObjects", &T::terrainPainterObjects, kRuntime);
    c.Field("electricityCanBeCut", &T::electricityCanBeCut, kRuntime);
    c.Field("lastTerrainPainted", &T::lastTerrainPainted, kRuntime);
    c.Field("firstTouch", &T::firstTouch, kRuntime);
    c.Field("debuggingPhysics", &T::debuggingPhysics, kLevelData);
    c.Field("maximumTimeToUpdatePhysics", &T::maximumTimeToUpdatePhysics, kLevelData);
    // Registered as runtime state because Initialize overwrites it from
    // maximumTimeToUpdatePhysics; tuning belongs in that field.
    c.Field("mCurrentTimeToUpdatePhysics", &T::mCurrentTimeToUpdatePhysics, kRuntime);
    c.Field("mCurrentFrames", &T::mCurrentFrames, kRuntime);
    c.Field("mFramesToChangeTime", &T::mFramesToChangeTime, kLevelData);
    c.Field("objectCollisionMargin", &T::objectCollisionMargin, kLevelData);
    c.Field("displacementSpeedScale", &T::displacementSpeedScale, kLevelData);
    c.Field("displacementAmortiguation", &T::displacementAmortiguation, kLevelData);
    c.Field("fingerWidth", &T::fingerWidth, kLevelData);
    c.Field("fingerHeight", &T::fingerHeight, kLevelData);
    c.Field("framesForGrounding", &T::framesForGrounding, kLevelData);
    // The colour factors from here to brownMaxVelocityFactor get no default in ScriptConstructor,
    // so their working values have to come from the level data.
    c.Field("whiteFrictionFactor", &T::whiteFrictionFactor, kLevelData);
    c.Field("blueFrictionFactor", &T::blueFrictionFactor, kLevelData);
    c.Field("blackFrictionFactor", &T::blackFrictionFactor, kLevelData);
    c.Field("brownFrictionFactor", &T::brownFrictionFactor, kLevelData);
    c.Field("afterGreenCollisionFrictionFactor", &T::afterGreenCollisionFrictionFactor, kLevelData);
    c.Field("whiteAccelerationFactor", &T::whiteAccelerationFactor, kLevelData);
    c.Field("blueAccelerationFactor", &T::blueAccelerationFactor, kLevelData);
    c.Field("blackAccelerationFactor", &T::blackAccelerationFactor, kLevelData);
    c.Field("brownAccelerationFactor", &T::brownAccelerationFactor, kLevelData);
    c.Field("blueMaxVelocityFactor", &T::blueMaxVelocityFactor, kLevelData);
    c.Field("blackMaxVelocityFactor", &T::blackMaxVelocityFactor, kLevelData);
    c.Field("brownMaxVelocityFactor", &T::brownMaxVelocityFactor, kLevelData);
    c.Field("minVelocityToBounceY", &T::minVelocityToBounceY, kLevelData);
    c.Field("bounceExtraHeight", &T::bounceExtraHeight, kLevelData);
    c.Field("hadPaintedOnMagentaLastFrame", &T::hadPaintedOnMagentaLastFrame, kLevelData);
    c.Field("maxFrictionModifierFactorByAngle", &T::maxFrictionModifierFactorByAngle, kLevelData);
    // The level data holds the value before Initialize applies the screen width factor.
    c.Field("slopePushPower", &T::slopePushPower, kLevelData);
    c.Field("gravity", &T::gravity, kLevelData);
    c.Field("timeToStartFalling", &T::timeToStartFalling, kLevelData);
    c.Field("timeToStartFallingOnIce", &T::timeToStartFallingOnIce, kLevelData);
    c.Field("initYVelocity", &T::initYVelocity, kLevelData);
    c.Field("numConnec", &T::numConnec, kLevelData);
    c.Field("timeUntilCanControlAfterUnsticked", &T::timeUntilCanControlAfterUnsticked, kLevelData);
    c.Field("destroyedonetime", &T::destroyedonetime, kLevelData);
    c.Field("terrainDistanceMargin", &T::terrainDistanceMargin, kLevelData);
    c.Field("minGreenSidesBounceVelocity", &T::minGreenSidesBounceVelocity, kLevelData);
    c.Field("timeToNeglectFrictionAfterCollisionWithGreenSides", &T::timeToNeglectFrictionAfterCollisionWithGreenSides,
            kLevelData);
    c.Field("redKillTime", &T::redKillTime, kLevelData);
    c.Field("physicsObjectsBorderY", &T::physicsObjectsBorderY, kLevelData);
    c.Field("physicsObjectsBorderX", &T::physicsObjectsBorderX, kLevelData);
    c.Field("maxElapsedTimeOutOfTerrain", &T::maxElapsedTimeOutOfTerrain, kLevelData);
    c.Field("minBounceHeight", &T::minBounceHeight, kLevelData);
    c.Field("autoPushWhenCantStackForce", &T::autoPushWhenCantStackForce, kLevelData);
    c.Field("minTerrainBounceAngle", &T::minTerrainBounceAngle, kLevelData);
    c.Field("maxTerrainBounceAngle", &T::maxTerrainBounceAngle, kLevelData);
    c.Field("brownStickedPositionMargin", &T::brownStickedPositionMargin, kLevelData);
    c.Field("brownStickedPositionMarginFromGrounded", &T::brownStickedPositionMarginFromGrounded, kLevelData);
    c.Field("maxPositionCorrectionIfChangedTerrain", &T::maxPositionCorrectionIfChangedTerrain, kLevelData);
    c.Field("minReservedID", &T::minReservedID, kLevelData);
    c.Field("maxKey", &T::maxKey, kLevelData);
    c.Field("enabledPhysicsObjects", &T::enabledPhysicsObjects, kRuntime);
    c.Field("disabledPhysicsObjects", &T::disabledPhysicsObjects, kRuntime);
    c.Field("sleepingPhysicsObjects", &T::sleepingPhysicsObjects, kRuntime);
    c.Field("currentAccelerationModifierId", &T::currentAccelerationModifierId, kRuntime);
    c.Field("canUpdateBrownStuff", &T::canUpdateBrownStuff, kRuntime);
    c.Field("currentID", &T::currentID, kRuntime);
    c.Field("numberOfYellowIterationsThisFrame", &T::numberOfYellowIterationsThisFrame, kRuntime);
    c.Method<&T::Update>("Update");
    c.Method<&T::Reset>("Reset");
    c.Method<&T::LateReset>("LateReset");
    c.Method<&T::AddPhysicsObject>("AddPhysicsObject");
    c.Method<&T::EnablePhysicsObject>("EnablePhysicsObject");
    c.Method<&T::DisablePhysicsObject>("DisablePhysicsObject");
    c.Method<&T::IsSleeping>("IsSleeping");
    c.Method<&T::RemovePhysicsObjectFromManager>("RemovePhysicsObjectFromManager");
    c.Method<&T::EndLevel>("EndLevel");
    c.Method<&T::GetNextID>("GetNextID");
    c.Method<&T::SetIDAndPrecalculateCollisions>("SetIDAndPrecalculateCollisions");
    c.Method<&T::CanCollisionPrecalculate>("CanCollisionPrecalculate");
    c.Method<&T::GetAccelerationModifierId>("GetAccelerationModifierId");
    c.Method<&T::CheckCollisionsForNewEnabledObject>("CheckCollisionsForNewEnabledObject");
    c.Method<&T::RemoveCollisionsWithThisObjectFromOtherObjects>("RemoveCollisionsWithThisObjectFromOtherObjects");
    c.Method<&T::UnMarkAllPhysicsObjects>("UnMarkAllPhysicsObjects");
    c.Method<&T::ResetAllCollisionsWithObjects>("ResetAllCollisionsWithObjects");
    c.Method<&T::SetCanUpdateBrownStuff>("SetCanUpdateBrownStuff");
    c.Method<&T::GetDestroyedOneTime>("GetDestroyedOneTime");
    c.Method<&T::DeleteAllPaintingObjects>("DeleteAllPaintingObjects");
    c.Method<&T::InitializeLevel>("InitializeLevel");
    c.Method<&T::ReturnToLastCheckPoint>("ReturnToLastCheckPoint");
    c.Method<&T::SetElectricityCanBeCut>("SetElectricityCanBeCut");
    c.Method<&T::SetLevelDisabledTerrainConnections>("SetLevelDisabledTerrainConnections");
    c.Method<&T::UpdatePhysics>("UpdatePhysics");
    c.Method<&T::GetTerrainInfo>("GetTerrainInfo");
    c.Method<&T::GetLevelTerrain>("GetLevelTerrain");
    c.Method<&T::PaintNextTouch>("PaintNextTouch");
    c.Method<&T::EndCurrentPaint>("EndCurrentPaint");
    c.Method<&T::FastAccessChangeColor>("FastAccessChangeColor");
    c.Method<&T::HasTouchedPaintableLastFrame>("HasTouchedPaintableLastFrame");
    c.Method<&T::HasDeletedAllPaintings>("HasDeletedAllPaintings");
    // The method is overloaded, so the cast picks which one is meant; the bare name would be
    // ambiguous as a template argument. Both share one registered name and differ only in their
    // parameters.
    c.Method<static_cast<void (T::*)()>(&T::ActivateRefreshYellow)>("ActivateRefreshYellow");
    c.Method<static_cast<void (T::*)(int32_t)>(&T::ActivateRefreshYellow)>("ActivateRefreshYellow");
}
