#include "Game/Creatures/QZ_EnergyPoint.h"

#include "Game/Core/GameLookup.h"
#include "Game/Core/GameMath.h"
#include "Game/Core/GameMessages.h"
#include "Game/Core/GameRegistration.h"
#include "Game/Core/QZ_GameWorldManager.h"
#include "Game/Core/QZ_Profiler.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Terrain/QZ_PathfindingModule.h"
#include "Game/Terrain/QZ_PaintElectricity.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_EnergyPoint::~QZ_EnergyPoint() = default;
QZ_EnergyGenerator::~QZ_EnergyGenerator() = default;
QZ_EnergyReciever::~QZ_EnergyReciever() = default;

void QZ_EnergyPoint::Initialize()
{
    QZ_Logic::Initialize();
    physicsManager = Game::FindObject<QZ_PhysicsManager>();
    connectionPixel = CalculateConnectionPixelAndTerrain(connectionTerrain);
}

Vector2 QZ_EnergyPoint::CalculateConnectionPixelAndTerrain(Ref<QZ_Terrain>& pixelTerrain)
{
    Vector2 pixel(0.0f, 0.0f);
    pixelTerrain = physicsManager->CalculateCurrentTerrain(get_transform()->get_position(), nullptr, pixel);
    return pixel;
}

void QZ_EnergyPoint::Reset()
{
    QZ_Logic::Reset();
    Disconnect();
}

void QZ_EnergyPoint::Disconnect() {}

void QZ_EnergyGenerator::ScriptConstructor()
{
    widthQuadGenerator = 30;
    heightQuadGenerator = 30;
}

void QZ_EnergyGenerator::Initialize()
{
    QZ_EnergyPoint::Initialize();
    pathfindingTerrain = std::make_unique<PathfindingTerrain>();
    pathfindingTerrain->Initialize(Ref<QZ_EnergyGenerator>(this), physicsManager);
    pm = physicsManager;
    gm = Game::FindObject<QZ_GameWorldManager>();
    pro = Game::FindObject<QZ_Profiler>();
}

void QZ_EnergyGenerator::Reset()
{
    QZ_Logic::Reset();
    Disconnect();
    if (pathfindingTerrain)
        pathfindingTerrain->Reset();
    haveAPendingPathfind = true;
    currentPathFinding = false;
    currentPathFindingDestination = 0;
    isEnabled = true;
}

void QZ_EnergyGenerator::Enable()
{
    if (!isEnabled)
    {
        haveAPendingPathfind = true;
        currentPathFinding = false;
        currentPathFindingDestination = 0;
    }
    isEnabled = true;
}

void QZ_EnergyGenerator::Disable()
{
    if (isEnabled && canReach)
        for (size_t i = 0; i < canReach.Length(); i++)
            if (Game::Alive(canReach[i]) && canReach[i]->IsConnected(GetInstanceID()))
                canReach[i]->Disconnect();
    isEnabled = false;
    currentPathFinding = false;
    haveAPendingPathfind = false;
}

void QZ_EnergyGenerator::RestartPathFinding()
{
    haveAPendingPathfind = true;
    currentPathFinding = false;
    currentPathFindingDestination = 0;
}

void QZ_EnergyGenerator::SetNextPathFindingDestination()
{
    currentPathFindingDestination++;
    if (!canReach || currentPathFindingDestination >= int32_t(canReach.Length()))
    {
        haveAPendingPathfind = false;
        currentPathFindingDestination = 0;
    }
}

bool QZ_EnergyGenerator::IsAnyDestinationConnectedToThisGenerator() const
{
    if (canReach)
        for (size_t i = 0; i < canReach.Length(); i++)
            if (Game::Alive(canReach[i]) && canReach[i]->IsConnected(GetInstanceID()))
                return true;
    return false;
}

void QZ_EnergyGenerator::SetPathFindingEnded(bool foundPath)
{
    currentPathFinding = false;
    if (pm && pm->GetPathfindingModule())
        pm->GetPathfindingModule()->NextPathfind();
    if (foundPath)
        canReach[size_t(currentPathFindingDestination)]->ConnectToGenerator(
            GetInstanceID(), pathfindingTerrain->closedFinishList, get_transform()->get_position());
    isConnected = IsAnyDestinationConnectedToThisGenerator();
    SetNextPathFindingDestination();
}

QZ_Logic::LogicState QZ_EnergyGenerator::UpdateState()
{
    if (isEnabled && haveAPendingPathfind && !currentPathFinding && canReach && canReach.Length() > 0)
    {
        const Ref<QZ_EnergyReciever> r = canReach[size_t(currentPathFindingDestination)];
        if (Game::Alive(r) && r->isConnected)
            SetNextPathFindingDestination();
        else if (Game::Alive(r))
        {
            currentPathFinding = true;
            if (Game::Alive(connectionTerrain) && Game::Alive(r->connectionTerrain) && connectionTerrain->IsReaded() &&
                r->connectionTerrain->IsReaded())
                pathfindingTerrain->RestartPathfinding(
                    Game::SaturatingTruncate(connectionPixel.x), Game::SaturatingTruncate(connectionPixel.y),
                    Game::SaturatingTruncate(r->connectionPixel.x), Game::SaturatingTruncate(r->connectionPixel.y),
                    connectionTerrain->GetTextureReader(), r->connectionTerrain->GetTextureReader(), widthQuadGenerator,
                    heightQuadGenerator, r->widthQuadReciever, r->heightQuadReciever);
            else
                // A terrain missing or unread: this destination is not searched now.
                SetPathFindingEnded(false);
        }
    }
    if (currentPathFinding && pm->GetNumberOfYellowIterationsThisFrame() < pm->maxYellowIterationsPerFrame)
        currentPathFinding = pathfindingTerrain->DoNextPathFindingStep();
    return currentState;
}

void QZ_EnergyReciever::ScriptConstructor()
{
    widthQuadReciever = 30;
    heightQuadReciever = 30;
    currentConnectedGeneratorId = -1;
}

void QZ_EnergyReciever::Initialize()
{
    Ref<QZ_GameWorldManager> world = Game::FindObject<QZ_GameWorldManager>();
    Ref<OrvexEngine::GameObject> go;
    if (Game::Alive(world) && Game::Alive(world->paintElectricityPrefab))
        go = ScriptRuntime::As<OrvexEngine::GameObject>(Ref<ScriptRuntime::Object>(
            OrvexEngine::Object::Instantiate(world->paintElectricityPrefab, Vector3(0.0f, 0.0f, 0.0f),
                                             OrvexEngine::Quaternion::get_identity())
                .Get()));
    if (!go)
        go = QZ_PaintElectricity::CreateObject();
    paintElectricity = go->GetComponent<QZ_PaintElectricity>();
    paintElectricity->PreInitialize();
    SendGameMessage(go, GameMessage::Initialize);
    if (Game::Alive(world))
        if (Ref<QZ_Logic> logic = go->GetComponent<QZ_Logic>())
            world->AddLogicObject(logic, true);
    QZ_EnergyPoint::Initialize();
}

void QZ_EnergyReciever::ConnectToGenerator(int32_t generatorId, std::vector<TerrainPosition>& path,
                                           Vector3 generatorPos)
{
    currentConnectedGeneratorId = generatorId;
    paintElectricity->SetElectricityPath(path, get_transform()->get_position(), generatorPos, generatorPos.z - 0.01f);
    isConnected = true;
}

void QZ_EnergyReciever::Disconnect()
{
    if (isConnected && Game::Alive(physicsManager))
        physicsManager->ActivateRefreshYellow(currentConnectedGeneratorId);
    isConnected = false;
    if (Game::Alive(paintElectricity))
        paintElectricity->ClearGeometry();
}

void QZ_EnergyReciever::Reset()
{
    QZ_Logic::Reset();
    Disconnect();
    currentConnectedGeneratorId = -1;
}

void QZ_EnergyReciever::CheckIfElectricityPathHasBeenCut(const QZ_Quad& electricityRemoved)
{
    if (isConnected && paintElectricity->CheckIfPathHasBeenDisconnected(electricityRemoved))
        Disconnect();
}

void QZ_EnergyReciever::CheckIfElectricityPathHasBeenCutOutside(const QZ_Quad& electricityRemoved)
{
    if (isConnected && paintElectricity->CheckIfPathHasBeenDisconnectedOutside(electricityRemoved))
        Disconnect();
}

ORVEX_SCRIPT_CLASS(QZ_EnergyPoint, GameRegistration::kModule, "", "QZ_EnergyPoint")
{
    using namespace GameRegistration;
    c.Field("physicsManager", &QZ_EnergyPoint::physicsManager, kRuntime);
    c.Field("connectionPixel", &QZ_EnergyPoint::connectionPixel, kRuntime);
    c.Field("connectionTerrain", &QZ_EnergyPoint::connectionTerrain, kRuntime);
    c.Field("isConnected", &QZ_EnergyPoint::isConnected, kRuntime);
    c.Method<&QZ_EnergyPoint::Disconnect>("Disconnect", kVirtual);
}

ORVEX_SCRIPT_CLASS(QZ_EnergyGenerator, GameRegistration::kModule, "", "QZ_EnergyGenerator")
{
    using namespace GameRegistration;
    c.Constructor(&QZ_EnergyGenerator::ScriptConstructor);
    c.Field("canReach", &QZ_EnergyGenerator::canReach, kLevelData);
    c.Field("widthQuadGenerator", &QZ_EnergyGenerator::widthQuadGenerator, kLevelData);
    c.Field("heightQuadGenerator", &QZ_EnergyGenerator::heightQuadGenerator, kLevelData);
    c.Field("currentPathFinding", &QZ_EnergyGenerator::currentPathFinding, kRuntime);
    c.Field("haveAPendingPathfind", &QZ_EnergyGenerator::haveAPendingPathfind, kRuntime);
    c.Field("isEnabled", &QZ_EnergyGenerator::isEnabled, kRuntime);
    c.Field("currentPathFindingDestination", &QZ_EnergyGenerator::currentPathFindingDestination, kRuntime);
    c.Method<&QZ_EnergyGenerator::Enable>("Enable");
    c.Method<&QZ_EnergyGenerator::Disable>("Disable");
    c.Method<&QZ_EnergyGenerator::IsEnabled>("IsEnabled");
}

ORVEX_SCRIPT_CLASS(QZ_EnergyReciever, GameRegistration::kModule, "", "QZ_EnergyReciever")
{
    using namespace GameRegistration;
    c.Constructor(&QZ_EnergyReciever::ScriptConstructor);
    c.Field("paintElectricity", &QZ_EnergyReciever::paintElectricity, kRuntime);
    c.Field("currentConnectedGeneratorId", &QZ_EnergyReciever::currentConnectedGeneratorId, kRuntime);
    c.Field("widthQuadReciever", &QZ_EnergyReciever::widthQuadReciever, kLevelData);
    c.Field("heightQuadReciever", &QZ_EnergyReciever::heightQuadReciever, kLevelData);
}
