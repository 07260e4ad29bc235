#include "Game/Physics/QZ_PhysicsManager.h"

#include "Game/Core/GameLookup.h"
#include "Game/Core/GameRegistration.h"
#include "Game/Core/GameTrace.h"
#include "Game/Core/QZ_GameCamera.h"
#include "Game/Core/QZ_GameWorldManager.h"
#include "Game/Core/QZ_Profiler.h"
#include "Game/Creatures/QZ_EnergyPoint.h"
#include "Game/Core/QZ_ScreenManager.h"
#include "Game/Hud/QZ_HudElement.h"
#include "Game/Hud/QZ_HudPalette.h"
#include "Game/Hud/QZ_HudTerrainPainter.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Hud/QZ_MenuManager.h"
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
    explicit ReaderOwner(QZ_PhysicsManager& manager)
        : m_Manager(manager)
    {
    }
    bool CanContinueReading() override { return m_Manager.CanContinueReading(); }
    OrvexEngine::Vector2 GetWorldToTerrainPixelFactor(int32_t terrainId) override
    {
        return m_Manager.GetLevelTerrain(terrainId)->worldToTerrainPixelFactor;
    }
    void PrepareTerrainPaintingsMatrix(int32_t terrainId) override
    {
        m_Manager.PrepareTerrainPaintingsMatrix(terrainId);
    }
    int32_t GetWidthUsedToCalculateAngle() override { return m_Manager.widthUsedToCalculateAngle; }
    int32_t GetMaxAngleHeight() override { return m_Manager.maxAngleHeight; }

private:
    QZ_PhysicsManager& m_Manager;
};

QZ_PhysicsManager::~QZ_PhysicsManager() = default;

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
    maxTimePerFrame = kDefaultMaxTimePerFrame;
    framesForTerrainLoadingFramerate = 3;
    minReadFramesRatio = 0.2f;
    maxReadFramesRatio = 0.9f;
    numSamples = 100;
    lastTerrainId = -1;
    levelTerrains = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Terrain>>>();
}

void QZ_PhysicsManager::Initialize()
{
    QZ_Manager::Initialize();
    CalculateTerrainCacheSize();
    levelDisabledTerrainConnections = ScriptRuntime::New<ScriptRuntime::List<TerrainPair>>();
    if (!levelTerrains)
        levelTerrains = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Terrain>>>();
    screenManager = Game::FindObject<QZ_ScreenManager>();
    gameCamera = Game::FindObject<QZ_GameCamera>();
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    brushManager = Game::FindObject<QZ_BrushManager>();
    inputManager = Game::FindObject<QZ_InputManager>();
    if (Ref<OrvexEngine::GameObject> hud = OrvexEngine::GameObject::Find(Game::Text(TerrainTexts::kHudTerrainPainter)))
        hudTerrainPainter = hud->GetComponent<QZ_HudTerrainPainter>();
    menuManager = Game::FindObject<QZ_MenuManager>();
    hudManager = Game::FindObject<QZ_HudManager>();
    profiler = Game::FindObject<QZ_Profiler>();
    enabledBodies = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Physics>>>();
    pfModule = std::make_unique<QZ_PathfindingModule>();
    InitTextureReaders();
    lastWorldPoint = OrvexEngine::Vector3(0.0f, 0.0f, 0.0f);
    electricityCanBeCut = true;
    GameTrace::Record("physics.Initialize");
}

void QZ_PhysicsManager::InitializeLevel()
{
    GameTrace::Record("physics.InitializeLevel");
    electricityCanBeCut = true;
    terrainPainterObjects = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_TerrainPainter>>>();
    for (const Ref<QZ_TerrainPainter>& painter : Game::FindObjects<QZ_TerrainPainter>())
        terrainPainterObjects->Add(painter);
    enabledBodies->Clear();
    pfModule->InitializeLevel();
    for (const std::unique_ptr<TerrainTextureReader>& reader : m_Readers)
        reader->SetEmpty();
    firstTouch = true;
    ClearTerrains();
    for (const Ref<QZ_Terrain>& terrain : Game::FindObjects<QZ_Terrain>())
        terrain->Initialize();
    for (int32_t i = 0; i < levelTerrains->Count(); i++)
        (*levelTerrains)[i]->PrecalculateNearestTerrains();
    electricityCanBeCut = Game::Alive(brushManager) && brushManager->HasBrushColor(TerrainColor::Yellow);
}

void QZ_PhysicsManager::Reset()
{
    lastScreenX = -1.0f;
    lastScreenY = -1.0f;
    hasTouchedPaintable = false;
    hasTouchedPaintableLastFrame = false;
    hasTouchedPaintableLastTimePainted = false;
    if (Game::Alive(brushManager))
        lastSpriteColor = brushManager->GetSelectedBrushTerrainColor();
    hasDeletedAllPaintingsThisFrame = false;
    hasDeletedAllPaintingsLastFrame = false;
    numberOfYellowIterationsThisFrame = 0;
}

void QZ_PhysicsManager::LateReset()
{
    InitFrameRateVars();
}

void QZ_PhysicsManager::Update()
{
    if (!canStartUpdating)
        return;
    hasTouchedPaintableLastFrame = hasTouchedPaintable;
    hasTouchedPaintable = false;
    hasDeletedAllPaintingsLastFrame = hasDeletedAllPaintingsThisFrame;
    hasDeletedAllPaintingsThisFrame = false;
}

void QZ_PhysicsManager::UpdatePhysics()
{
    GameTrace::Record("physics.UpdatePhysics");
    if (!screenManager)
        screenManager = Game::FindObject<QZ_ScreenManager>();
    if (!Game::Alive(menuManager) || menuManager->IsPlayingGameState())
        UpdateDynamicTerrainLoading();
    screenManager->UpdateCurrentScreen();
    numberOfYellowIterationsThisFrame = 0;
}

void QZ_PhysicsManager::AddPhysicsObject(Ref<QZ_Physics> p)
{
    for (int32_t i = 0; i < enabledBodies->Count(); i++)
        if ((*enabledBodies)[i] == p)
            return;
    enabledBodies->Add(p);
    GameTrace::Record("physics.AddPhysicsObject ", Game::Alive(p) ? Game::Utf8(p->get_name()) : std::string("none"));
}

void QZ_PhysicsManager::RemovePhysicsObjectFromManager(Ref<QZ_Physics> physicsToRemove)
{
    for (int32_t i = 0; i < enabledBodies->Count(); i++)
        if ((*enabledBodies)[i] == physicsToRemove)
        {
            enabledBodies->RemoveAt(i);
            return;
        }
}

bool TerrainPair::IsTerrainPair(const Ref<QZ_Terrain>& a, const Ref<QZ_Terrain>& b) const
{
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
    c.Field("enabledBodies", &T::enabledBodies, kRuntime);
    c.Method<&T::Update>("Update");
    c.Method<&T::Reset>("Reset");
    c.Method<&T::LateReset>("LateReset");
    c.Method<&T::AddPhysicsObject>("AddPhysicsObject");
    c.Method<&T::RemovePhysicsObjectFromManager>("RemovePhysicsObjectFromManager");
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
    c.Method<static_cast<void (T::*)()>(&T::ActivateRefreshYellow)>("ActivateRefreshYellow");
    c.Method<static_cast<void (T::*)(int32_t)>(&T::ActivateRefreshYellow)>("ActivateRefreshYellow");
}
