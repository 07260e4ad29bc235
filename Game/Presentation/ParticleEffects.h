#pragma once

// Decorative particles moved by the game itself (ordinary game objects made
// from a prefab): a procession of five that flies along a path of nodes and
// fades out once one of them arrives, and smoke puffs that rise from an
// emitter and sleep while the player is far.

#include "Game/Base/QZ_Logic.h"

#include "Game/Base/QZ_Quad.h"

class QZ_LogicBorn;
class QZ_Node;
class QZ_Profiler;
namespace OrvexEngine
{
class Material;
}

// A field of floating motes over a rectangle in the world's colour, in five
// groups whose transparency pulses at their own rates; a group that has
// faded out is scattered anew before it fades back in.
class QZ_ParticleAmbient : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_ParticleAmbient, QZ_Logic)
public:
    static constexpr int32_t kGroups = 5;

    ScriptRuntime::Ref<ScriptRuntime::List<OrvexEngine::Vector3>> currentDirection;
    ScriptRuntime::Ref<OrvexEngine::GameObject> prefabParticles; // level data
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<OrvexEngine::GameObject>>> particles;
    ScriptRuntime::Ref<ScriptRuntime::List<float>> rotX;
    ScriptRuntime::Ref<ScriptRuntime::List<float>> rotY;
    ScriptRuntime::Ref<ScriptRuntime::List<int32_t>> whatMaterial;
    bool disabling;
    bool enabling;
    QZ_Quad quad;
    ScriptRuntime::Ref<QZ_LogicBorn> born;
    float width;            // level data
    float height;           // level data
    int32_t numOfParticles; // level data
    float lastBornX;
    ScriptRuntime::Ref<OrvexEngine::Material> materials[kGroups]; // m1 to m5
    bool grows[kGroups];                                          // m1grow to m5grow
    ScriptRuntime::Ref<OrvexEngine::Transform> particleParent;    // level data
    float maxAlpha;                                               // level data

    ~QZ_ParticleAmbient() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    void AssignMaterial(ScriptRuntime::Ref<OrvexEngine::GameObject> go);
    OrvexEngine::Vector3 CalculateNewDir(OrvexEngine::Vector3 partPos, float floatZ);
    void MoveAllParticles();
    void ChangeMaterialsAlpha();
    void ResetAllParticlesOfMaterial(int32_t mat);
    void RespawnParticle(int32_t f);
    void StartMakingDisappearParticles() { disabling = true; }

private:
    OrvexEngine::Vector3 RandomPointOfArea() const;
    float BornX() const;
};

class QZ_ParticleSpawner : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_ParticleSpawner, QZ_Logic)
public:
    static constexpr int32_t kParticles = 5;

    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_Node>>> nodes; // level data
    ScriptRuntime::Ref<ScriptRuntime::List<int32_t>> currentNode;
    int32_t particlesFaded;
    int32_t particlesEnabled;
    ScriptRuntime::Ref<ScriptRuntime::List<OrvexEngine::Vector3>> currentDirection;
    ScriptRuntime::Ref<OrvexEngine::GameObject> prefabParticles; // level data
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<OrvexEngine::GameObject>>> particles;
    bool disabling;
    bool enabling;
    float timeToFadeParticles; // level data
    float currentTimeToFadeParticles;

    ~QZ_ParticleSpawner() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    void SetFirstNode();
    OrvexEngine::Vector3 CalculateNewDir(OrvexEngine::Vector3 partPos, OrvexEngine::Vector3 node);
    void EnableParticles();
    void MoveAllParticles();
    void FadeParticles();
    void EnableNextParticle();
    void FadeNextParticle();
    bool ReachedNode(OrvexEngine::Vector3 part, OrvexEngine::Vector3 node, OrvexEngine::Vector3 dir);
    void StartMakingDisappearParticles() { disabling = true; }

private:
    OrvexEngine::Vector3 NodePosition(int32_t n) const;
};

class QZ_ParticleSmoke : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_ParticleSmoke, QZ_Logic)
public:
    ScriptRuntime::ArrayRef<OrvexEngine::Vector3> currentDirection;
    ScriptRuntime::ArrayRef<OrvexEngine::Vector3> currentDisplacement;
    ScriptRuntime::Ref<OrvexEngine::GameObject> prefabParticles; // level data
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<OrvexEngine::GameObject>> particles;
    int32_t numberOfParticles;                          // level data
    ScriptRuntime::Ref<OrvexEngine::GameObject> parent; // level data, not read
    int32_t heightKill;                                 // level data
    float dev;                                          // level data
    bool wasTooFarLastFrame;
    ScriptRuntime::Ref<OrvexEngine::Transform> particleParent; // level data
    ScriptRuntime::Ref<QZ_Profiler> profiler;
    float maxUpdateDistance; // level data

    ~QZ_ParticleSmoke() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    OrvexEngine::Vector3 CalculateDir();
    void CalculateRandomInitPos(bool rendererEnabled);
    void MoveAllParticles(float time);
    void UpdateByParent();

private:
    void ShowPuffs(bool shown);
};
