#pragma once

// The energy network's points in the least form the paint needs of them:
// a generator drives its own search over yellow paint to the receivers it
// may power, one at a time under the shared per-frame budget; a receiver
// holds the electricity of its connection and lets go of it when erased
// paint cuts the path. Sparks and antennas come with the level mechanisms.

#include <memory>
#include <vector>

#include "Game/Base/QZ_Quad.h"
#include "Game/Terrain/PathfindingTerrain.h"
#include "Game/Terrain/QZ_EnergyNode.h"
#include "ScriptAPI/MathTypes.h"

class QZ_PhysicsManager;
class QZ_GameWorld;
class QZ_Profiler;
class QZ_Terrain;
class QZ_PaintElectricity;
class QZ_EnergyReciever;

class QZ_EnergyPoint : public QZ_EnergyNode
{
    ORVEX_SCRIPT_OBJECT(QZ_EnergyPoint, QZ_EnergyNode)
public:
    ScriptRuntime::Ref<QZ_PhysicsManager> physicsManager;
    OrvexEngine::Vector2 connectionPixel;
    ScriptRuntime::Ref<QZ_Terrain> connectionTerrain; // none outside every terrain
    bool isConnected;

    ~QZ_EnergyPoint() override;
    void Initialize() override;
    void Reset() override;
    virtual void Disconnect();
    OrvexEngine::Vector2 CalculateConnectionPixelAndTerrain(ScriptRuntime::Ref<QZ_Terrain>& pixelTerrain);
    bool IsConnected() const { return isConnected; }
    ScriptRuntime::Ref<QZ_Terrain> GetEnergyConnectionTerrain() const { return connectionTerrain; }
    OrvexEngine::Vector2 GetEnergyConnectionPixel() const { return connectionPixel; }
};

class QZ_EnergyGenerator : public QZ_EnergyPoint
{
    ORVEX_SCRIPT_OBJECT(QZ_EnergyGenerator, QZ_EnergyPoint)
public:
    std::unique_ptr<PathfindingTerrain> pathfindingTerrain;
    bool currentPathFinding;
    bool haveAPendingPathfind;
    bool isEnabled;
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<QZ_EnergyReciever>> canReach; // level data, tried in order
    ScriptRuntime::Ref<QZ_Profiler> pro;
    int32_t currentPathFindingDestination;
    int32_t widthQuadGenerator;
    int32_t heightQuadGenerator;
    ScriptRuntime::Ref<QZ_PhysicsManager> pm;
    ScriptRuntime::Ref<QZ_GameWorld> gm;

    ~QZ_EnergyGenerator() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    void Disconnect() override { isConnected = false; }
    void Enable();
    void Disable();
    void RestartPathFinding() override;
    void SetNextPathFindingDestination();
    bool IsAnyDestinationConnectedToThisGenerator() const;
    void SetPathFindingEnded(bool foundPath) override;
    void SetConnected(bool connected) { isConnected = connected; }
    bool IsEnabled() const override { return isEnabled; }

private:
    // Terrains not yet read when a destination on them came up; once one is
    // read, the search cycle starts again.
    std::vector<ScriptRuntime::Ref<QZ_Terrain>> terrainsWaitedFor;
    void StartNextSearch();
    bool IsAWaitedTerrainRead() const;
};

// A generator that also throws sparks near the player, whether or not it powers anything.
class QZ_EnergyGeneratorSparks : public QZ_EnergyGenerator
{
    ORVEX_SCRIPT_OBJECT(QZ_EnergyGeneratorSparks, QZ_EnergyGenerator)
public:
    float sizeVariationPerc;
    float sparkParticlesSize;
    float positionVariation;
    float timeBetweenParticleSpawn;
    float timeVariationPerc;
    float timeSinceLastParticleSpawned;
    OrvexEngine::Vector3 particlesCenterDisplacement;

    void ScriptConstructor();
    void Reset() override;
    LogicState UpdateState() override;
    float GetNextParticleTime();
};

class QZ_EnergyReciever : public QZ_EnergyPoint
{
    ORVEX_SCRIPT_OBJECT(QZ_EnergyReciever, QZ_EnergyPoint)
public:
    ScriptRuntime::Ref<QZ_PaintElectricity> paintElectricity;
    int32_t currentConnectedGeneratorId;
    int32_t widthQuadReciever;
    int32_t heightQuadReciever;

    ~QZ_EnergyReciever() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void Disconnect() override;
    void ConnectToGenerator(int32_t generatorId, std::vector<TerrainPosition>& path, OrvexEngine::Vector3 generatorPos);
    using QZ_EnergyPoint::IsConnected;
    bool IsConnected(int32_t generatorId) const { return isConnected && currentConnectedGeneratorId == generatorId; }
    void CheckIfElectricityPathHasBeenCut(const QZ_Quad& electricityRemoved) override;
    void CheckIfElectricityPathHasBeenCutOutside(const QZ_Quad& electricityRemoved) override;
};
