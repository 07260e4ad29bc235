/*
 * Links generators to receivers by searching for a path through the terrain, and shows the link as
 * painted electricity. A generator walks through canReach one destination at a time, spreads each
 * search over several updates, and on success calls ConnectToGenerator on the receiver, which
 * keeps the generator's id and the painted path. Cutting the path, or disabling the generator,
 * disconnects the receiver. The shared base class finds the terrain and pixel at which a point
 * touches the map, and does so in Initialize, so searches must wait until both ends have been
 * initialised.
 */
#include "Game/Creatures/QZ_EnergyPoint.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMath.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_Profiler.h"
#include "Game/Creatures/MechanismTexts.h"
#include "Game/LevelObjects/QZ_LogicParticle.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Terrain/QZ_PaintElectricity.h"
#include "Game/Terrain/QZ_PathfindingModule.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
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
    // Has to precede the next step, which asks the manager for the terrain. The pixel is worked
    // out once, so a point moved later is still searched from its first place.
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

// Does nothing here, so that Reset can call it for any kind of point; receivers have their own
// version that drops the link.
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
    // Follows the base Initialize, because the search object is handed the physicsManager found
    // there.
    pathfindingTerrain->Initialize(Ref<QZ_EnergyGenerator>(this), physicsManager);
    pm = physicsManager;
    gm = Game::FindObject<QZ_GameWorld>();
    pro = Game::FindObject<QZ_Profiler>();
}

void QZ_EnergyGenerator::Reset()
{
    QZ_Logic::Reset();
    Disconnect();
    // The search object exists only after Initialize, so a reset before that skips it.
    if (pathfindingTerrain)
        pathfindingTerrain->Reset();
    terrainsWaitedFor.clear();
    haveAPendingPathfind = true;
    currentPathFinding = false;
    currentPathFindingDestination = 0;
    isEnabled = true;
}

void QZ_EnergyGenerator::Enable()
{
    // Only a switch from off to on starts a new round of searches. The antenna relay calls this on
    // every powered update, and restarting each time would throw away the search in progress.
    if (!isEnabled)
    {
        terrainsWaitedFor.clear();
        haveAPendingPathfind = true;
        currentPathFinding = false;
        currentPathFindingDestination = 0;
    }
    isEnabled = true;
}

void QZ_EnergyGenerator::Disable()
{
    // Drops only receivers fed by this generator, recognised by its instance id; one powered by
    // another generator keeps its link. The search flags are cleared after the loop, so they end
    // up off even if a disconnect were to set them.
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
    terrainsWaitedFor.clear();
    haveAPendingPathfind = true;
    currentPathFinding = false;
    currentPathFindingDestination = 0;
}

void QZ_EnergyGenerator::SetNextPathFindingDestination()
{
    // A round visits each destination once and then stops. With three receivers the index goes 0,
    // 1, 2, and on reaching 3 it returns to 0 with nothing pending, until RestartPathFinding or
    // Enable begins another round.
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
    // The index still names the receiver just searched for, so the move to the next destination
    // has to come last.
    if (foundPath)
        canReach[size_t(currentPathFindingDestination)]->ConnectToGenerator(
            GetInstanceID(), pathfindingTerrain->closedFinishList, get_transform()->get_position());
    isConnected = IsAnyDestinationConnectedToThisGenerator();
    SetNextPathFindingDestination();
}

// One terrain is enough: the new round queues again any that are still unread. A terrain listed
// twice does no harm.
bool QZ_EnergyGenerator::IsAWaitedTerrainRead() const
{
    for (const Ref<QZ_Terrain>& t : terrainsWaitedFor)
        if (Game::Alive(t) && t->IsReaded())
            return true;
    return false;
}

void QZ_EnergyGenerator::StartNextSearch()
{
    const Ref<QZ_EnergyReciever> r = canReach[size_t(currentPathFindingDestination)];
    // An empty cell or a powered receiver is passed over, so the cycle goes on.
    if (!Game::Alive(r) || r->isConnected)
    {
        SetNextPathFindingDestination();
        return;
    }
    if (!Game::Alive(connectionTerrain) || !Game::Alive(r->connectionTerrain))
    {
        // Outside every terrain: there is nothing to search, now or later.
        SetPathFindingEnded(false);
        return;
    }
    // The generator's own terrain is tested first, and only the first unread one is queued. If
    // both are unread, the receiver's terrain is queued in the round that follows the reading of
    // the generator's.
    for (const Ref<QZ_Terrain>& t : {connectionTerrain, r->connectionTerrain})
        if (!t->IsReaded())
        {
            // Searching an unread map would run on the last search's cells; this
            // destination is tried again once its terrain has been read.
            terrainsWaitedFor.push_back(t);
            SetNextPathFindingDestination();
            return;
        }
    // Set before the call, so that an end reported from inside it would not be overwritten.
    currentPathFinding = true;
    pathfindingTerrain->RestartPathfinding(
        Game::SaturatingTruncate(connectionPixel.x), Game::SaturatingTruncate(connectionPixel.y),
        Game::SaturatingTruncate(r->connectionPixel.x), Game::SaturatingTruncate(r->connectionPixel.y),
        connectionTerrain->GetTextureReader(), r->connectionTerrain->GetTextureReader(), widthQuadGenerator,
        heightQuadGenerator, r->widthQuadReciever, r->heightQuadReciever);
}

QZ_Logic::LogicState QZ_EnergyGenerator::UpdateState()
{
    // Waits until the round is over, so a terrain that becomes readable does not send a running
    // round back to its first destination.
    if (isEnabled && !haveAPendingPathfind && !terrainsWaitedFor.empty() && IsAWaitedTerrainRead())
        RestartPathFinding();
    if (isEnabled && haveAPendingPathfind && !currentPathFinding && canReach && canReach.Length() > 0)
        StartNextSearch();
    // The iteration count is kept by the physics manager, not by this generator. Once the frame's
    // limit is reached the search simply pauses and goes on in a later update.
    if (currentPathFinding && pm->GetNumberOfYellowIterationsThisFrame() < pm->maxYellowIterationsPerFrame)
    {
        // Decided once, so that the section's start and end stay paired even if debugging is
        // switched during the step.
        const bool timed = Game::Alive(gm) && gm->IsDebugging() && Game::Alive(pro);
        if (timed)
            pro->StartSectionUtf8(MechanismTexts::kPathfindingSection);
        currentPathFinding = pathfindingTerrain->DoNextPathFindingStep();
        if (timed)
            pro->EndSectionUtf8(MechanismTexts::kPathfindingSection);
    }
    return currentState;
}

void QZ_EnergyGeneratorSparks::ScriptConstructor()
{
    QZ_EnergyGenerator::ScriptConstructor();
    sizeVariationPerc = 0.4f;
    sparkParticlesSize = 30.0f;
    positionVariation = 20.0f;
    timeBetweenParticleSpawn = 0.4f;
    timeVariationPerc = 0.2f;
    particlesCenterDisplacement = Vector3(0.0f, 0.0f, 0.0f);
}

void QZ_EnergyGeneratorSparks::Reset()
{
    QZ_EnergyGenerator::Reset();
    timeSinceLastParticleSpawned = GetNextParticleTime();
}

float QZ_EnergyGeneratorSparks::GetNextParticleTime()
{
    const float t = timeBetweenParticleSpawn;
    // timeVariationPerc is the whole width of the spread, half on each side: 0.4 s with 0.2 gives
    // 0.36 to 0.44 s.
    return t + timeVariationPerc * t * (0.5f - OrvexEngine::Random::get_value());
}

QZ_Logic::LogicState QZ_EnergyGeneratorSparks::UpdateState()
{
    timeSinceLastParticleSpawned -= OrvexEngine::Time::get_deltaTime();
    if (timeSinceLastParticleSpawned <= 0.0f)
    {
        const Vector3 p = get_transform()->get_position();
        // Sparks appear only within the update radius of the world's born position. The timer is
        // restarted either way, so none are saved up while the generator is far off.
        if (Game::Alive(gm) && Game::Alive(pm) && Vector3::Distance(p, gm->GetBornPosition()) < pm->physicsUpdateRadium)
        {
            const float r1 = OrvexEngine::Random::get_value();
            const float r2 = OrvexEngine::Random::get_value();
            const float r3 = OrvexEngine::Random::get_value();
            const float r4 = OrvexEngine::Random::get_value();
            const Vector3 at(p.x + (0.5f - r1) * positionVariation + particlesCenterDisplacement.x,
                             p.y + (0.5f - r2) * positionVariation + particlesCenterDisplacement.y, p.z - 0.02f);
            // With the default values a spark lies up to 10 units from the centre on each axis, is
            // turned by any angle, and has a size from 30 down to 18 (30 - 0.4 x 30).
            gm->InitParticle(ParticleType::Paint, OrvexEngine::TextAnchor::MiddleCenter, at,
                             OrvexEngine::Quaternion::Euler(0.0f, 0.0f, r3 * 360.0f),
                             sparkParticlesSize - r4 * sizeVariationPerc * sparkParticlesSize,
                             Game::Text(MechanismTexts::kSparkAnimation));
        }
        timeSinceLastParticleSpawned = GetNextParticleTime();
    }
    return QZ_EnergyGenerator::UpdateState();
}

void QZ_EnergyReciever::ScriptConstructor()
{
    widthQuadReciever = 30;
    heightQuadReciever = 30;
    // Stands for no generator; Reset returns to it.
    currentConnectedGeneratorId = -1;
}

void QZ_EnergyReciever::Initialize()
{
    Ref<QZ_GameWorld> world = Game::FindObject<QZ_GameWorld>();
    Ref<OrvexEngine::GameObject> go;
    if (Game::Alive(world) && Game::Alive(world->GetPaintElectricityPrefab()))
        go = ScriptRuntime::As<OrvexEngine::GameObject>(Ref<ScriptRuntime::Object>(
            OrvexEngine::Object::Instantiate(world->GetPaintElectricityPrefab(), Vector3(0.0f, 0.0f, 0.0f),
                                             OrvexEngine::Quaternion::get_identity())
                .Get()));
    // Without a world or its prefab the painter is built in code, so from here on go is expected
    // to be set.
    if (!go)
        go = QZ_PaintElectricity::CreateObject();
    paintElectricity = go->GetComponent<QZ_PaintElectricity>();
    paintElectricity->PreInitialize();
    SendGameMessage(go, GameMessage::Initialize);
    if (Game::Alive(world))
        if (Ref<QZ_Logic> logic = go->GetComponent<QZ_Logic>())
            world->AddLogicObject(logic, true);
    // Runs last, when the painter is ready. ConnectToGenerator uses the painter without a check,
    // so no link may be made before this method has finished.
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
    // Only a live link asks for a refresh, so repeated calls do not trigger it again. The id is
    // passed on here and stays stored afterwards, while isConnected alone says whether the link
    // holds.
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
    // Cleared after Disconnect, which still needs the old id for its refresh.
    currentConnectedGeneratorId = -1;
}

void QZ_EnergyReciever::CheckIfElectricityPathHasBeenCut(const QZ_Quad& electricityRemoved)
{
    // An unconnected receiver has no path to test, so the flag is checked first. A single cut
    // drops the whole link, and the path is not repaired in place.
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
    // Marked virtual so that a call by name reaches the receiver's version too.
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

ORVEX_SCRIPT_CLASS(QZ_EnergyGeneratorSparks, GameRegistration::kModule, "", "QZ_EnergyGeneratorSparks")
{
    using namespace GameRegistration;
    c.Constructor(&QZ_EnergyGeneratorSparks::ScriptConstructor);
    c.Field("sizeVariationPerc", &QZ_EnergyGeneratorSparks::sizeVariationPerc, kLevelData);
    c.Field("sparkParticlesSize", &QZ_EnergyGeneratorSparks::sparkParticlesSize, kLevelData);
    c.Field("positionVariation", &QZ_EnergyGeneratorSparks::positionVariation, kLevelData);
    c.Field("timeBetweenParticleSpawn", &QZ_EnergyGeneratorSparks::timeBetweenParticleSpawn, kLevelData);
    c.Field("timeVariationPerc", &QZ_EnergyGeneratorSparks::timeVariationPerc, kLevelData);
    c.Field("timeSinceLastParticleSpawned", &QZ_EnergyGeneratorSparks::timeSinceLastParticleSpawned, kRuntime);
    c.Field("particlesCenterDisplacement", &QZ_EnergyGeneratorSparks::particlesCenterDisplacement, kLevelData);
    c.Method<&QZ_EnergyGeneratorSparks::GetNextParticleTime>("GetNextParticleTime");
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
