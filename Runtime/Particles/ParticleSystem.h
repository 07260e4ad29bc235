#pragma once

// One particle system's settings, run-time state and per-frame update: the
// frame's time is cut into equal steps of at most 0.03 s, each step ages,
// moves and kills particles and then emits new ones.

#include "Runtime/Core/BaseClasses/Component.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Particles/ParticleCollision.h"
#include "Runtime/Particles/ParticleEmission.h"
#include "Runtime/Particles/ParticleModules.h"
#include "Runtime/Particles/ParticleShape.h"
#include "Runtime/Particles/ParticleStartValues.h"
#include "Runtime/Particles/ParticleStorage.h"
#include "Runtime/Particles/ParticleSubEmitters.h"

#include "Runtime/Core/Containers/DynamicArray.h"

#include <cstddef>
#include <cstdint>

class JobScheduler;
class ParticleSystemRenderer;
struct ParticleRenderArrays;

struct ParticleSystemSettings
{
    static const char* GetTypeString() { return "ParticleSystemSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(duration, "duration");
        transfer.Transfer(startDelay, "startDelay");
        transfer.Transfer(playbackSpeed, "playbackSpeed");
        transfer.Transfer(looping, "looping");
        transfer.Transfer(simulateInLocalSpace, "simulateInLocalSpace");
        transfer.Align();
    }

    float duration = 5.0f;
    float startDelay = 0.0f;
    // Multiplies the frame time; negative counts as 0.
    float playbackSpeed = 1.0f;
    uint8_t looping = 1;
    uint8_t simulateInLocalSpace = 0;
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
    // Bounds of the particles in simulation space.
    Vector3f boundsMin = Vector3f::zero;
    Vector3f boundsMax = Vector3f::zero;
    float minimumBoundsPadding = 0.0f;
    float time = 0.0f;
    // The frame's wind sources (WindModule::CollectWindSources).
    DynamicArray<WindSnapshot> windSources;
    // The scene's gravity, when a physics module provides one (read at the
    // start of every frame).
    uint8_t hasSceneGravity = 0;
    Vector3f sceneGravity = Vector3f::zero;
    // The frame's sub-emitter copies and the events its job recorded, from
    // PrepareForUpdate to FinishUpdate.
    DynamicArray<SubEmitterSnapshot> birthSnapshots;
    DynamicArray<SubEmitterSnapshot> collisionSnapshots;
    DynamicArray<SubEmitterSnapshot> deathSnapshots;
    DynamicArray<SubEmitterEvent> subEmitterEvents;
    int32_t subEmitterEventCapacity = 0;
    ParticleEmissionState emissionState;
    // Queued emissions of the procedural mode, replayed whole every frame.
    DynamicArray<ParticleEmitRequest> emitRequests;
    // The frame's collision planes in simulation space, and the planes the
    // particles of one collision pass found.
    DynamicArray<ParticleCollisionPlane> collisionScratch;
    DynamicArray<ParticleCollisionRecord> collisionRecords;
};

// A component: its owner's activity, transform and the engine's clocks and
// gravity (through IParticleHost) drive it. Made in code; its stored form
// holds the settings and modules, never the particles.
class ParticleSystem : public Component
{
    REGISTER_DERIVED_CLASS(ParticleSystem, Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr float kMaxStep = 0.03f;
    static constexpr float kMinStep = 1e-5f;

    ParticleStorage particles;
    ParticleStorage addedParticles;
    ParticleSystemSettings settings;
    ParticleSystemState state;
    StartValuesModule startValues;
    ShapeModule shape;
    EmissionModule emission;
    SizeOverLifetimeModule sizeOverLifetime;
    RotationOverLifetimeModule rotationOverLifetime;
    ColorOverLifetimeModule colorOverLifetime;
    TextureSheetModule textureSheet;
    VelocityOverLifetimeModule velocityOverLifetime;
    ForceOverLifetimeModule forceOverLifetime;
    WindModule wind;
    VelocityLimitModule velocityLimit;
    SizeBySpeedModule sizeBySpeed;
    RotationBySpeedModule rotationBySpeed;
    ColorBySpeedModule colorBySpeed;
    ParticleCollisionModule collision;
    SubEmitterModule subEmitters;
    float jobDeltaTime = 0.0f;
    int32_t lastCollisionQuality = 0;
    int32_t collisionSkipPeriod = 0;
    int32_t collisionSkipCountdown = 0;
    int32_t collisionRaycastBudget = 0;
    int32_t playingListIndex = -1;
    // A system a level loads starts playing (emitting from its start) unless
    // this is off.
    uint8_t playOnAwake = 1;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // Joins the playing list and emits from the start of its duration.
    void Play();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    // The owning game object exists and is active in the hierarchy.
    bool OwnerActive() const;

    // The step length for a frame of scaled seconds: equal parts of at most
    // kMaxStep, the part count taken in single precision.
    static float StepLength(float scaled);

    // In procedural mode the store is rebuilt from the queued emissions
    // instead of being stepped.
    void Update(ParticleStorage& store, bool fixedStepMode, uint64_t collisionBudget, float deltaTime,
                bool proceduralMode = false);
    void StepSystem(ParticleStorage& store, float step, bool proceduralMode = false);
    // Queues what still fits under maxParticles after the queued requests.
    void QueueEmitRequest(uint64_t rateCount, uint64_t total, float time, float step);
    void ProcessEmitRequests(ParticleStorage& store);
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
    void StartParticles(const ParticleEmissionState& emission, ParticleStorage& store, const Matrix4x4f& matrix,
                        size_t first, uint64_t rateCount, const Vector3f& emitterVelocity, float step, float time,
                        int stepsAfter);
    void MergeAddedParticles();
    // The box around the store's particles in simulation space, measured or,
    // when allowed, estimated from the start values and modules; padded by
    // the particles' largest half size.
    void UpdateBounds(const ParticleStorage& store);
    // The renderer on the owner, or null.
    ParticleSystemRenderer* GetRenderer() const;
    // The particles this system's renderer draws: its own and those of the
    // descendants' systems without a renderer of their own.
    size_t CountRenderedParticles();
    // Copies them into target from counter on (turned into world space where
    // they are local) with their colours, sizes and sheet frames.
    void GatherRenderedParticles(size_t& counter, ParticleStorage& target, ParticleRenderArrays& arrays, bool withAxis);
    // Gives this system and its rendered descendants axes of rotation.
    void EnsureAxisOfRotation();
    // Widens the box by the bounds of this system and its rendered
    // descendants, in the space of this system's renderer.
    void CombineBounds(Vector3f& boundsMin, Vector3f& boundsMax);
    // The texture sheet's columns and rows; 1 and 1 while it is off.
    void GetEmitterTiles(int32_t& tilesX, int32_t& tilesY) const
    {
        tilesX = textureSheet.enabled ? textureSheet.tilesX : 1;
        tilesY = textureSheet.enabled ? textureSheet.tilesY : 1;
    }
    bool CanUseProceduralBounds() const;
    // The arrays a draw reads: stored colours and sizes changed by the colour,
    // size and texture-sheet modules (frames only with that module on).
    void ApplyColorAndSize(const ParticleStorage& store, ColorRGBA32* colors, float* sizes, float* frames, size_t first,
                           size_t end) const;

    // Copies the sub-emitters' emission settings for the frame and marks
    // them as sub-emitters; returns how many there are of all kinds.
    int SnapshotSubEmitters();
    void FreeSubEmitterSnapshots();
    // An upper estimate of the events the coming frame's steps can raise.
    int32_t EstimateEventCapacity(bool fixedStepMode, float deltaTime) const;
    // Counts the event's particles with the snapshot's emission over t0..t0 +
    // dt of a sub-emitter duration; emits them at once into the sub-emitter's
    // added particles outside the frame's jobs, else records the event
    // (dropped when the array is full). Returns the total.
    uint64_t CreateSubEmitterEvent(ParticleEmissionState& emission, const SubEmitterSnapshot& snapshot,
                                   const ParticleStorage& store, int32_t kind, int32_t index, size_t particle, float t0,
                                   float dt, float duration);
    // Emits the event's particles into this system, then ages them by the
    // time the event waited.
    void Emit(const SubEmitterEvent& event, bool intoAdded);
    void ProcessSubEmitterEvents();
    // The birth sub-emitters' pass over particles first..end of a step.
    void UpdateSubEmitterBirth(ParticleStorage& store, size_t first, size_t end, float step);
    void GetWorldPositionAndVelocity(const ParticleStorage& store, size_t i, Vector3f& position,
                                     Vector3f& velocity) const;

    explicit ParticleSystem(MemLabelId label = kMemBaseObject, ObjectCreationMode mode = kCreateObjectDefault);
    // Copies the simulation only: the copy has no owner and is not listed.
    ParticleSystem(const ParticleSystem& other);
    ParticleSystem& operator=(const ParticleSystem& other) = delete;
    // A listed system leaves the playing list.
    ~ParticleSystem() override;

    // The systems that play, in list order; a removed system's slot takes the last one.
    static const DynamicArray<ParticleSystem*>& PlayingList();
    // Only for an active owner: sets playing and emissionStopped and lists it once.
    static void AddToPlayingList(ParticleSystem& system);
    static void RemoveFromPlayingList(ParticleSystem& system);
    // Shares the quality level's raycast budget among the listed systems that
    // collide with the world, and runs their skip countdowns.
    static void DistributeCollisionBudget(int32_t qualityRaycastBudget);
    bool UsesWorldCollision() const;

    // The frame: prepares every listed system and starts one job each on the
    // scheduler (inline without one); world-collision jobs are done on return.
    // Frames shorter than 1e-4 s change nothing.
    static void BeginUpdateAll(JobScheduler* scheduler, float deltaTime, int32_t qualityRaycastBudget);
    // Waits for the jobs and finishes the systems; idempotent within a frame.
    static void CompleteUpdateJobs();
    // Sends the collision messages of the systems that ask for them, then
    // drops systems that stopped emitting and have no particles left.
    static void EndUpdateAll();
    // "OnParticleCollision" once per hit object of the recorded hits, to this
    // system's game object and to the hit object's.
    void SendCollisionMessages();
    void PrepareForUpdate(float deltaTime);
    void FinishUpdate();
    static void* UpdateJob(void* system);
};

template <class TransferFunction>
void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(settings, "settings");
    transfer.Transfer(playOnAwake, "playOnAwake");
    transfer.Align();
    transfer.Transfer(startValues, "startValues");
    transfer.Transfer(shape, "shape");
    transfer.Transfer(emission, "emission");
    transfer.Transfer(sizeOverLifetime, "sizeOverLifetime");
    transfer.Transfer(rotationOverLifetime, "rotationOverLifetime");
    transfer.Transfer(colorOverLifetime, "colorOverLifetime");
    transfer.Transfer(textureSheet, "textureSheet");
    transfer.Transfer(velocityOverLifetime, "velocityOverLifetime");
    transfer.Transfer(forceOverLifetime, "forceOverLifetime");
    transfer.Transfer(wind, "wind");
    transfer.Transfer(velocityLimit, "velocityLimit");
    transfer.Transfer(sizeBySpeed, "sizeBySpeed");
    transfer.Transfer(rotationBySpeed, "rotationBySpeed");
    transfer.Transfer(colorBySpeed, "colorBySpeed");
    transfer.Transfer(collision, "collision");
    transfer.Transfer(subEmitters, "subEmitters");
}
