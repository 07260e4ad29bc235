#pragma once

// One particle system's settings, run-time state and per-frame update: the
// frame's time is cut into equal steps of at most 0.03 s, each step ages,
// moves and kills particles and then emits new ones.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Particles/ParticleStartValues.h"
#include "Runtime/Particles/ParticleStorage.h"

#include <cstddef>
#include <cstdint>

struct ParticleSystemSettings
{
    float duration = 5.0f;
    float startDelay = 0.0f;
    // Multiplies the frame time; negative counts as 0.
    float playbackSpeed = 1.0f;
    uint8_t looping = 1;
    uint8_t simulateInLocalSpace = 0;
};

// Running emission of a system: the carry of fractional particles and the
// spacing of rate-emitted particles within a step, as fractions of it.
struct ParticleEmissionState
{
    float carry = 0.0f;
    float timePerParticle = 0.0f;
};

struct ParticleSystemState
{
    float accumulatedTime = 0.0f;
    float delayRemaining = 0.0f;
    uint8_t playing = 0;
    uint8_t durationReached = 0;
    uint8_t emissionStopped = 0;
    uint64_t collisionBudget = 0;
    uint64_t collisionNextIndex = 0;
    uint8_t isSubEmitter = 0;
    uint8_t recordSubEmitterEvents = 0;
    uint8_t proceduralBoundsSupported = 0;
    uint8_t proceduralBoundsInvalid = 0;
    int32_t loopCount = 0;
    Matrix4x4f localToWorld;
    Matrix4x4f worldToLocal;
    Vector3f emitterVelocity = Vector3f::zero;
    Vector3f worldScale = Vector3f::one;
    float time = 0.0f;
    // The scene's gravity, when a physics module provides one.
    uint8_t hasSceneGravity = 0;
    Vector3f sceneGravity = Vector3f::zero;
    ParticleEmissionState emissionState;
};

class ParticleSystem
{
public:
    static constexpr float kMaxStep = 0.03f;
    static constexpr float kMinStep = 1e-5f;

    ParticleStorage particles;
    ParticleStorage addedParticles;
    ParticleSystemSettings settings;
    ParticleSystemState state;
    StartValuesModule startValues;
    float jobDeltaTime = 0.0f;
    int32_t collisionRaycastBudget = 0;
    // The time manager's fixed step, used in fixed-step mode.
    float fixedTimeStep = 0.02f;

    // The step length for a frame of scaled seconds: equal parts of at most
    // kMaxStep, the part count taken in single precision.
    static float StepLength(float scaled);

    void Update(ParticleStorage& store, bool fixedStepMode, uint64_t collisionBudget, float deltaTime);
    void StepSystem(ParticleStorage& store, float step);
    void UpdateModulesIncremental(ParticleStorage& store, size_t first, float step);
    void UpdateModulesPreSimulation(ParticleStorage& store, size_t first, size_t end, float step);
    void UpdateModulesPostSimulation(ParticleStorage& store, size_t first, float step);
    void Integrate(ParticleStorage& store, size_t first, float step);
    // Moves the last particle into slot i and drops one.
    void KillParticle(ParticleStorage& store, size_t i);
    // Emits up to total particles (never beyond maxParticles) at time;
    // stepsAfter is the number of whole steps of this frame still to come.
    void EmitFromRate(ParticleStorage& store, uint64_t rateCount, uint64_t total, float time, float step,
                      int stepsAfter);
    void StartParticles(ParticleStorage& store, const Matrix4x4f& matrix, size_t first, uint64_t rateCount,
                        const Vector3f& emitterVelocity, float step, float time, int stepsAfter);
    void MergeAddedParticles();
};
