#pragma once

// The guiding particle of a paint tutorial: one painting creator that runs a
// path of nodes over the terrain, fades at its end and starts again, until
// hidden; it owns the colour checkers of the path (its direct children),
// which tell whether the path is painted.

#include "Game/Base/QZ_Logic.h"
#include "Game/Terrain/QZ_ColorChecker.h"

class QZ_Node;
class QZ_Creator;

class QZ_TutorialParticles : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_TutorialParticles, QZ_Logic)
public:
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_Node>>> nodes; // level data
    ScriptRuntime::Ref<ScriptRuntime::List<int32_t>> currentNode;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_ColorChecker>>> colorCheckers;
    int32_t particlesFaded;
    int32_t particlesEnabled;
    ScriptRuntime::Ref<ScriptRuntime::List<OrvexEngine::Vector3>> currentDirection;
    ScriptRuntime::Ref<OrvexEngine::GameObject> prefabSpawner; // level data
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_Creator>>> particles;
    bool disabling;
    bool enabling;
    TerrainColor terrainColor; // level data
    float timeToFadeParticles; // level data
    float currentTimeToFadeParticles;
    bool isHided;
    int32_t spd; // level data: world units per second

    ~QZ_TutorialParticles() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;

    void Show();
    void Hide();
    bool IsHided() const { return isHided; }
    void StartCheckingColorCheckers();
    void StopCheckingColorCheckers();
    bool IsPaintedOfRightColor();
    OrvexEngine::Vector3 GetCenterNodesPosition();
    OrvexEngine::Vector3 GetNode(int32_t node);
    int32_t GetNumberOfNodes();
    OrvexEngine::Vector3 GetCurrentCreator();
    void SetFirstNode();
    OrvexEngine::Vector3 CalculateNewDir(OrvexEngine::Vector3 partPos, OrvexEngine::Vector3 node);
    // Reached when the node is at or behind the particle along its direction
    // of travel; a particle without a direction has arrived.
    bool ReachedNode(OrvexEngine::Vector3 part, OrvexEngine::Vector3 node, OrvexEngine::Vector3 dir);

private:
    int32_t ParticleCount() const;
    void EnableParticles();
    void EnableNextParticle();
    void MoveAllParticles();
    void StartMakingDisappearParticles();
    void FadeParticles();
    void FadeNextParticle();
    void DeleteParticlePaintings();
};
