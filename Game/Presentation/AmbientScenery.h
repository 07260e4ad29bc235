#pragma once

// Decoration that never touches the player: fog puffs that appear around an
// emitter, breathe, drift and vanish in step with the emitter's cycle (also
// over unpaintable ground only, or blending two textures), and the clouds of
// the story-telling scenes. Puffs and clouds are pooled level objects.

#include <utility>
#include <vector>

#include "Game/Base/QZ_Logic.h"

class QZ_MovingFoggySpawner;
class QZ_Node;
class QZ_PhysicsManager;
class QZ_StoryTellingCloudSpawner;
class QZ_Terrain;
namespace OrvexEngine
{
class Material;
class Mesh;
class Renderer;
} // namespace OrvexEngine

// A fog puff: it breathes (a scale pulse) and spins; it drifts relative to
// its emitter's node while it moves.
class QZ_MovingFoggy : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_MovingFoggy, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_MovingFoggySpawner> spawner;
    ScriptRuntime::Ref<OrvexEngine::Mesh> mesh; // level data, not read
    bool rotating;                              // level data
    float rotationSpeed;                        // level data, degrees per second
    bool rotatingLeft;                          // level data
    float currentRotation;
    bool scaling;                           // level data
    float scalingSpeed;                     // level data
    float relativeScaling;                  // level data
    float minRelativeScalingAmountPerFrame; // level data
    float currentScaling;
    bool scalingUp;
    OrvexEngine::Vector3 initialScale;
    float lifeTimeLeft;
    // Requests of the emitter, each consumed by the state machine.
    bool fadeIn;
    bool fadeOut;
    bool startMoving;
    bool disactivate;

    ~QZ_MovingFoggy() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    void SetSpawner(ScriptRuntime::Ref<QZ_MovingFoggySpawner> s) { spawner = s; }
    void SetLifeTime(float time) { lifeTimeLeft = time; }
    void UpdateEffects();
    bool CheckLifeTime();
    void UpdatePosition();
    void FadeIn() { fadeIn = true; }
    void FadeOut() { fadeOut = true; }
    void StartMoving() { startMoving = true; }
    void Disactivate() { disactivate = true; }
    // The puffs keep their prefab material (the emitter's fading copies are not drawn).
    void SetHideMaterial() {}
    void SetShowMaterial() {}
    void SetNormalMaterial() {}
};

// Three copies of one material: the fading-in, fading-out and moving looks.
class MovingFoggyMaterial
{
public:
    explicit MovingFoggyMaterial(const ScriptRuntime::Ref<OrvexEngine::Material>& source);
    const ScriptRuntime::Ref<OrvexEngine::Material>& GetFadeIn() const { return fadeIn; }
    const ScriptRuntime::Ref<OrvexEngine::Material>& GetFadeOut() const { return fadeOut; }
    const ScriptRuntime::Ref<OrvexEngine::Material>& GetMoving() const { return moving; }

private:
    ScriptRuntime::Ref<OrvexEngine::Material> fadeIn;
    ScriptRuntime::Ref<OrvexEngine::Material> fadeOut;
    ScriptRuntime::Ref<OrvexEngine::Material> moving;
};

class QZ_MovingFoggySpawner : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_MovingFoggySpawner, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_Node> movingToNode;
    float moveSpeed;         // level data
    float spawnRangeHeight;  // level data
    float spawnRangeWidth;   // level data
    float timeBetweenSpawns; // level data
    float currentTimeSinceLastSpawn;
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<OrvexEngine::GameObject>> movingFoggyPrefabs; // level data
    bool expanding;                                                                          // level data
    float foggyObjectsLifeTime;                                                              // level data
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_MovingFoggy>>> spawnedFogs;
    int32_t maxFogsAtOnce; // level data
    float alphaCycleTime;  // level data
    float currentAlphaCycleTime;
    // One entry per distinct prefab material, in the order first met.
    std::vector<std::pair<ScriptRuntime::Ref<OrvexEngine::Material>, MovingFoggyMaterial>> fogMaterials;
    float zDisplacement;
    // Every copy in fogMaterials again, in a field the collectors walk: no
    // renderer uses the copies, so an unused-asset pass (a language change
    // runs one) would free them under the emitter.
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<OrvexEngine::Material>>> fogMaterialCopies;

    ~QZ_MovingFoggySpawner() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    virtual OrvexEngine::Vector3 CalculateSpawnPosition();
    virtual void UpdateMaterials();
    void InitMaterials();
    int32_t GetRandomMovingFoggyPrefabPosition();
    ScriptRuntime::Ref<QZ_MovingFoggy> FindEmptyAntenaRaySlotOrCreateNewOne();
    void SpawnMovingFoggy();
    OrvexEngine::Vector3 GetMoveDirection(OrvexEngine::Vector3 currentPosition);
    void UpdateStates();
    void UpdateMaterialsAlpha(float perc);
    void SetMaterialAlpha(ScriptRuntime::Ref<OrvexEngine::Material> mat, float alpha);

protected:
    // A random point of the spawn rectangle around `centre`, at its depth plus zDisplacement.
    OrvexEngine::Vector3 RandomPointAround(OrvexEngine::Vector3 centre);
    OrvexEngine::Vector3 NodePosition();
};

class QZ_SpawnerWithTextureTransition : public QZ_MovingFoggySpawner
{
    ORVEX_SCRIPT_OBJECT(QZ_SpawnerWithTextureTransition, QZ_MovingFoggySpawner)
public:
    float currentBlending;
    bool blendingUp;
    float blendingSpeed;                     // level data
    float minRelativeBlendingAmountPerFrame; // level data, not read

    ~QZ_SpawnerWithTextureTransition() override;
    void ScriptConstructor();
    void Reset() override;
    void UpdateMaterials() override;
    void UpdateMaterialsBlending(float perc);
};

// Puffs only over unpaintable (magenta) ground of the terrain under the emitter.
class QZ_SpawnerMagentaEffect : public QZ_MovingFoggySpawner
{
    ORVEX_SCRIPT_OBJECT(QZ_SpawnerMagentaEffect, QZ_MovingFoggySpawner)
public:
    ScriptRuntime::Ref<QZ_Terrain> terrain;
    ScriptRuntime::Ref<QZ_PhysicsManager> physicsManager;
    float maxFindIterations; // level data

    ~QZ_SpawnerMagentaEffect() override;
    void ScriptConstructor();
    void Initialize() override;
    OrvexEngine::Vector3 CalculateSpawnPosition() override;
    OrvexEngine::Vector3 GetNextSearchPosition(OrvexEngine::Vector3 currentPosition);
};

// A cloud breathes and spins as a puff does and moves along its emitter's direction.
class QZ_StoryTellingCloud : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_StoryTellingCloud, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_StoryTellingCloudSpawner> spawner;
    ScriptRuntime::Ref<OrvexEngine::Mesh> mesh; // level data, not read
    bool rotating;                              // level data
    float rotationSpeed;                        // level data, degrees per second
    bool rotatingLeft;                          // level data
    float currentRotation;
    bool scaling;                           // level data
    float scalingSpeed;                     // level data
    float relativeScaling;                  // level data
    float minRelativeScalingAmountPerFrame; // level data
    float currentScaling;
    bool scalingUp;
    OrvexEngine::Vector3 initialScale;
    float lifeTimeLeft;
    bool disactivate;
    bool isMoving;
    float moveSpeed;

    ~QZ_StoryTellingCloud() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    void SetInitialScale(OrvexEngine::Vector3 scale) { initialScale = scale; }
    void SetMoveSpeed(float speed) { moveSpeed = speed; }
    void SetSpawner(ScriptRuntime::Ref<QZ_StoryTellingCloudSpawner> s);
    void SetLifeTime(float time) { lifeTimeLeft = time; }
    void UpdateEffects();
    void SetMoving(bool moving) { isMoving = moving; }
    bool CheckLifeTime();
    void UpdatePosition();
    void Disactivate();
};

class QZ_StoryTellingCloudSpawner : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_StoryTellingCloudSpawner, QZ_Logic)
public:
    OrvexEngine::Vector3 moveDirection; // level data
    float moveSpeed;                    // level data
    float spawnRangeHeight;             // level data
    float spawnRangeWidth;              // level data
    float timeBetweenSpawns;            // level data
    float timeForNextSpawn;
    float currentTimeSinceLastSpawn;
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<OrvexEngine::GameObject>> movingFoggyPrefabs; // level data
    bool expanding;                                                                          // level data, not read
    float foggyObjectsLifeTime;                                                              // level data
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_StoryTellingCloud>>> spawnedFogs;
    int32_t maxFogsAtOnce; // level data
    float zDisplacement;
    bool cloudsMoving;
    float spawnTimeRandomizePerc; // level data
    float baseSize;               // level data
    float sizeRandomizePerc;      // level data
    float speedRandomizePerc;     // level data
    float zSpace;                 // level data
    float bornZFactor;            // level data
    bool isSpawning;

    ~QZ_StoryTellingCloudSpawner() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    void LateReset();
    void SpawnMovingFoggy();
    int32_t GetRandomMovingFoggyPrefabPosition();
    ScriptRuntime::Ref<QZ_StoryTellingCloud> FindEmptySlotOrCreateNewOne();
    virtual OrvexEngine::Vector3 CalculateSpawnPosition();
    bool GetCloudsMoving() const { return cloudsMoving; }
    OrvexEngine::Vector3 GetMoveDirection() const { return moveDirection; }
    void SetCloudsMoving(bool moving);
    void SetSpawningClouds(bool spawning) { isSpawning = spawning; }
    void DisactivateAllClouds();

private:
    float DrawTimeForNextSpawn();
};
