/*
 * Steps particle systems and keeps the list of those playing. Each frame BeginUpdateAll prepares
 * the listed systems, shares out collision raycasts and runs one job per system;
 * CompleteUpdateJobs waits and finishes each system, and EndUpdateAll then sends collision
 * messages and drops systems that have run out. Inside a job, Update cuts the frame into steps,
 * and each step moves the old particles before it emits new ones. The calls share the playing list
 * and one frame record, so they belong in that order. A procedural mode keeps emission requests
 * instead and rebuilds the particles from their ages.
 */
#include "Runtime/Particles/ParticleSystem.h"

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Particles/ParticleHost.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

IMPLEMENT_CLASS(ParticleSystem)
IMPLEMENT_OBJECT_SERIALIZE(ParticleSystem)

ParticleSystem::ParticleSystem(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode)
{
}

bool ParticleSystem::OwnerActive() const
{
    return GetGameObjectPtr() != nullptr && IsActive();
}

// Starts the system only when the mode says it was loaded from disk; other kinds of awake leave
// the play state alone.
void ParticleSystem::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (playOnAwake && (mode & kDidLoadFromDisk) != 0 && OwnerActive())
        Play();
}

// AddToPlayingList leaves emission stopped, so it is released here, and only if the system really
// is in the list. An inactive owner is not added.
void ParticleSystem::Play()
{
    AddToPlayingList(*this);
    if (playingListIndex >= 0)
        state.emissionStopped = 0;
}

// Splits the scaled frame time into equal steps no longer than kMaxStep, so that no remainder is
// left over. A frame of 2.5 times kMaxStep gives ceil(2.5) = 3 steps, each a third of the frame.
float ParticleSystem::StepLength(float scaled)
{
    if (scaled <= kMaxStep)
        return scaled;
    return scaled / std::ceil(scaled / kMaxStep);
}

void ParticleSystem::Update(ParticleStorage& store, bool fixedStepMode, uint64_t collisionBudget, float deltaTime,
                            bool proceduralMode)
{
    state.collisionBudget = collisionBudget;
    // A negative playback speed counts as zero, so time never runs backwards here.
    const float scaled = std::max(settings.playbackSpeed, 0.0f) * deltaTime;
    const float step = fixedStepMode ? GetModule<IParticleHost>().GetFixedDeltaTime() : StepLength(scaled);
    // Written as a negated comparison so that a NaN step is refused along with one that is too
    // short. The return comes before the frame's time is accumulated, so that time is dropped and
    // the bounds stay as they were.
    if (!(step >= kMinStep))
        return;
    if (state.playing)
    {
        const float before = state.accumulatedTime;
        state.accumulatedTime += scaled;
        // Emission over distance looks at the whole frame and ignores emissionStopped.
        if (emission.kind == EmissionModule::kOverDistance)
        {
            // The time left over from earlier frames counts too, so the range runs from the
            // system's time to where it would be with all accumulated time used up.
            float end = state.time + before + scaled;
            end = settings.looping ? std::fmod(end, settings.duration) : std::min(end, settings.duration);
            ParticleEmissionCounts counts;
            if (emission.enabled)
                counts = emission.ComputeEmission(state.emissionState, state.emitterVelocity, state.time, end, scaled,
                                                  settings.duration);
            EmitFromRate(store, counts.rateCount, counts.total, end, scaled, 0);
        }
        // Uses up accumulatedTime in whole steps; a remainder shorter than one step stays for the
        // next frame.
        StepSystem(store, step, proceduralMode);
        if (proceduralMode)
            ProcessEmitRequests(store);
    }
    UpdateBounds(store);
}

// Stretched rendering rules out the procedural box because the tails depend on each particle's
// actual velocity and size, which only the walk over the particles in UpdateBounds takes into
// account.
bool ParticleSystem::CanUseProceduralBounds() const
{
    const ParticleSystemRenderer* renderer = GetRenderer();
    if (renderer != nullptr && renderer->renderMode == kParticleStretched)
        return false;
    return state.proceduralBoundsSupported && !state.proceduralBoundsInvalid;
}

// Computes the box either from the value ranges of the settings, without looking at single
// particles, or by walking over all of them. In both cases it first encloses particle centres and
// is then padded for their size.
void ParticleSystem::UpdateBounds(const ParticleStorage& store)
{
    if (store.Count() == 0)
    {
        state.boundsMin = state.boundsMax = Vector3f::zero;
        return;
    }
    const float inf = std::numeric_limits<float>::infinity();
    Vector3f low(inf, inf, inf), high(-inf, -inf, -inf);
    if (CanUseProceduralBounds())
    {
        // The farthest travel along the z axis is the longest lifetime times the speed range. Zero
        // is included because particles begin at the origin: a lifetime of 2 with speeds from -1
        // to 5 gives z from -2 to 10.
        const float T = startValues.startLifetime.GetScalarRange().max;
        const ParticleValueRange speed = startValues.startSpeed.GetScalarRange();
        const float near = T * speed.min, far = T * speed.max;
        low = Vector3f(0.0f, 0.0f, std::min({0.0f, near, far}));
        high = Vector3f(0.0f, 0.0f, std::max({0.0f, near, far}));
        if (shape.enabled)
            shape.CalculateProceduralBounds(low, high, state.worldScale, near, far);
        // The fall under constant acceleration over the longest lifetime, half of g times T
        // squared. Each component widens only the side it points to: with T = 2 and gravity of -10
        // on y, the low side moves by -20 and the high side stays.
        const Vector3f G = startValues.GetGravity(settings, state) * (0.5f * T * T);
        low += Min(G, Vector3f::zero);
        high += Max(G, Vector3f::zero);
        Vector3f moveLow, moveHigh;
        if (velocityOverLifetime.enabled)
        {
            velocityOverLifetime.CalculateProceduralBounds(moveLow, moveHigh, state.localToWorld, T);
            low += moveLow, high += moveHigh;
        }
        if (forceOverLifetime.enabled)
        {
            forceOverLifetime.CalculateProceduralBounds(moveLow, moveHigh, state.localToWorld, T);
            low += moveLow, high += moveHigh;
        }
    }
    else
    {
        const ParticleSystemRenderer* renderer = GetRenderer();
        const bool stretched = renderer != nullptr && renderer->renderMode == kParticleStretched;
        for (size_t i = 0; i < store.Count(); ++i)
        {
            low = Min(low, store.position[i]);
            high = Max(high, store.position[i]);
            // Nearly still particles get no tail; this also keeps the division by the speed below
            // away from zero.
            const float speed2 = SqrMagnitude(store.velocity[i] + store.animatedVelocity[i]);
            if (!stretched || !(speed2 > 1e-5f))
                continue;
            // A stretched particle reaches back along its velocity.
            const float k = renderer->velocityScale + renderer->lengthScale * store.size[i] / std::sqrt(speed2);
            const Vector3f tail = store.position[i] - k * store.velocity[i];
            low = Min(low, tail);
            high = Max(high, tail);
        }
    }
    // Uses the largest start size and the curves' largest factors, so one padding serves all
    // particles. A largest size of 2 with a curve peaking at 1.5 gives 2 * 0.71 * 1.5 = 2.13,
    // raised to minimumBoundsPadding if that is larger.
    float padding = startValues.startSize.GetScalarRange().max * 0.71f;
    if (sizeOverLifetime.enabled)
        padding *= sizeOverLifetime.curve.GetScalarRange().max;
    if (sizeBySpeed.enabled)
        padding *= sizeBySpeed.curve.GetScalarRange().max;
    padding = std::max(padding, state.minimumBoundsPadding);
    const Vector3f pad(padding, padding, padding);
    state.boundsMin = low - pad;
    state.boundsMax = high + pad;
}

// Runs as many whole steps as the accumulated time holds. Within a step the order matters: clock,
// existing particles, emission, then the merge of added particles.
void ParticleSystem::StepSystem(ParticleStorage& store, float step, bool proceduralMode)
{
    if (state.delayRemaining > 0.0f)
    {
        // The start delay eats accumulated time first. A delay of 0.5 with 0.2 accumulated leaves
        // 0.3 of delay and no time to simulate; 0.4 in the next frame ends the delay and leaves
        // 0.1 for stepping.
        const float left = state.delayRemaining - state.accumulatedTime;
        state.accumulatedTime = std::max(-left, 0.0f);
        state.delayRemaining = std::max(left, 0.0f);
    }
    if (state.accumulatedTime < step)
        return;
    // Kept from before the loop, because EmitFromRate below needs to know how many steps the frame
    // has in total.
    const float accumulated = state.accumulatedTime;
    for (int n = 0; state.accumulatedTime >= step; ++n)
    {
        // Taken before the wrap below, so in a step that crosses the loop end it is larger than
        // state.time. With a duration of 5 and a step of 0.03, 4.99 becomes 0.02 while t0 stays
        // 4.99.
        const float t0 = state.time;
        state.time += step;
        // Events are aged before the modules run, so one recorded during this step starts ageing
        // with the next step.
        for (SubEmitterEvent& event : state.subEmitterEvents)
            event.age += step;
        if (settings.looping)
        {
            if (state.time > settings.duration)
            {
                state.time -= settings.duration;
                state.loopCount += 1;
            }
        }
        else
            state.time = std::min(state.time, settings.duration);
        // A system that does not loop stops emitting here but keeps playing, so that its living
        // particles can finish. EndUpdateAll takes it off the list once they are gone. The flag is
        // set before the emission test below, so this step no longer emits.
        if (!settings.looping && state.time >= settings.duration)
        {
            state.durationReached = 1;
            state.emissionStopped = 1;
        }
        // Existing particles are stepped before the emission below, because StartParticles ages
        // new ones itself by their own part of the step; the other way round they would be moved
        // twice. In procedural mode only the requests grow older.
        if (proceduralMode)
            for (ParticleEmitRequest& request : state.emitRequests)
                request.age += step;
        else
            UpdateModulesIncremental(store, 0, step);
        if (emission.kind != EmissionModule::kOverDistance && !state.emissionStopped)
        {
            ParticleEmissionCounts counts;
            if (emission.enabled)
                counts = emission.ComputeEmission(state.emissionState, state.emitterVelocity, t0, state.time, step,
                                                  settings.duration);
            if (proceduralMode)
                QueueEmitRequest(counts.rateCount, counts.total, state.time, step);
            else
                EmitFromRate(store, counts.rateCount, counts.total, state.time, step,
                             int(std::floor(accumulated / step)) - n - 1);
        }
        state.accumulatedTime -= step;
        MergeAddedParticles();
        // The wind reads the bounds of the step before.
        if (!proceduralMode && wind.enabled && state.accumulatedTime >= step)
            UpdateBounds(store);
    }
}

// Velocities are settled first, then positions move, and only then do births and collisions look
// at the moved particles.
void ParticleSystem::UpdateModulesIncremental(ParticleStorage& store, size_t first, float step)
{
    UpdateModulesPreSimulation(store, first, store.Count(), step);
    Integrate(store, first, step);
    UpdateModulesPostSimulation(store, first, step);
}

// Works on a range because it has two kinds of caller: the step passes all particles with the full
// step, while StartParticles passes a single new particle with its own shorter age. Gravity is
// updated even for an empty range.
void ParticleSystem::UpdateModulesPreSimulation(ParticleStorage& store, size_t first, size_t end, float step)
{
    startValues.UpdateGravity(settings, state, store, first, end, step);
    if (first >= end)
        return;
    if (rotationOverLifetime.enabled)
        rotationOverLifetime.Update(store, first, end);
    if (velocityOverLifetime.enabled)
        velocityOverLifetime.Update(settings, state, store, first, end);
    if (forceOverLifetime.enabled)
        forceOverLifetime.Update(settings, state, store, first, end, step);
    if (wind.enabled)
        wind.Update(settings, state, store, first, end, step);
    // Comes after gravity, velocity, force and wind, so the limit applies to what they have left
    // in the store.
    if (velocityLimit.enabled)
        velocityLimit.Update(settings, state, store, first, end);
    if (rotationBySpeed.enabled)
        rotationBySpeed.Update(store, first, end);
}

// Writes the displayed values to the caller's arrays and leaves the store's colours and sizes
// untouched, so the modules start from the stored values on every call. The arrays are indexed
// like the store, so they need room for end entries; frames may be null.
void ParticleSystem::ApplyColorAndSize(const ParticleStorage& store, ColorRGBA32* colors, float* sizes, float* frames,
                                       size_t first, size_t end) const
{
    for (size_t i = first; i < end; ++i)
    {
        colors[i] = store.color[i];
        sizes[i] = store.size[i];
        if (frames != nullptr)
            frames[i] = 0.0f;
    }
    if (colorOverLifetime.enabled)
        colorOverLifetime.Update(store, colors, first, end);
    if (colorBySpeed.enabled)
        colorBySpeed.Update(store, colors, first, end);
    if (sizeOverLifetime.enabled)
        sizeOverLifetime.Update(store, sizes, first, end);
    if (sizeBySpeed.enabled)
        sizeBySpeed.Update(store, sizes, first, end);
    if (textureSheet.enabled && frames != nullptr)
        textureSheet.Update(store, frames, first, end);
}

// The end of the range is read from the store here, after Integrate has removed the dead, not
// carried over from before the step.
void ParticleSystem::UpdateModulesPostSimulation(ParticleStorage& store, size_t first, float step)
{
    if (subEmitters.enabled)
        UpdateSubEmitterBirth(store, first, store.Count(), step);
    if (collision.enabled)
        collision.Update(*this, store, first, step);
}

void ParticleSystem::Integrate(ParticleStorage& store, size_t first, float step)
{
    for (size_t i = first; i < store.Count();)
    {
        store.lifetime[i] -= step;
        // KillParticle puts the last particle into this slot, so the index stays and the newcomer
        // is checked next. A lifetime of exactly zero survives this step.
        if (store.lifetime[i] < 0.0f)
            KillParticle(store, i);
        else
            ++i;
    }
    // Read after the removals above, so the loops below cover only the living.
    const size_t count = store.Count();
    for (size_t i = first; i < count; ++i)
        store.position[i] += (store.velocity[i] + store.animatedVelocity[i]) * step;
    if (store.hasRotationalSpeed)
        for (size_t i = first; i < count; ++i)
            store.rotation[i] += store.rotationalSpeed[i] * step;
}

// Removes a particle by moving the last one into its place, so the order of particles is not kept
// and callers must look at the same index again. Expects i to be below the count.
void ParticleSystem::KillParticle(ParticleStorage& store, size_t i)
{
    // The events are made before the slot is overwritten, while it still holds the dying particle.
    // Each gets a fresh emission state, so nothing carries over from one death to another.
    for (size_t s = 0; s < state.deathSnapshots.size(); ++s)
    {
        ParticleEmissionState emission;
        CreateSubEmitterEvent(emission, state.deathSnapshots[s], store, kSubEmitterDeath, int32_t(s), i, 0.0f, 1e-4f,
                              1.0f);
    }
    const size_t last = store.Count() - 1;
    store.CopyParticle(i, last);
    store.Resize(last);
}

// Adds up to total particles at the end of the store, as far as maxParticles allows, and starts
// them. The first rateCount of them are spread over the step.
void ParticleSystem::EmitFromRate(ParticleStorage& store, uint64_t rateCount, uint64_t total, float time, float step,
                                  int stepsAfter)
{
    if (total == 0)
        return;
    const size_t first = store.Count();
    const uint64_t limit = uint64_t(std::max(startValues.maxParticles, 0));
    // With a maximum of 100, 90 alive and 25 wanted, the count becomes 100 and 10 are started. If
    // the store is already at or over the limit, the check below returns, so living particles are
    // not cut off.
    const size_t count = size_t(std::min<uint64_t>(limit, uint64_t(first) + total));
    if (count <= first)
        return;
    store.Resize(count);
    Matrix4x4f matrix;
    if (!settings.simulateInLocalSpace)
        matrix = state.localToWorld;
    StartParticles(state.emissionState, store, matrix, first, rateCount, state.emitterVelocity, step, time, stepsAfter);
}

// Sets up the particles from first on and brings each to the state it should have at the end of
// the step, given the moment within the step at which it was emitted.
void ParticleSystem::StartParticles(const ParticleEmissionState& emission, ParticleStorage& store,
                                    const Matrix4x4f& matrix, size_t first, uint64_t rateCount,
                                    const Vector3f& emitterVelocity, float step, float time, int stepsAfter)
{
    startValues.Start(settings, store, matrix, first, time);
    if (shape.enabled)
        shape.Emit(matrix, state.worldScale, store, first);
    const float t = time / settings.duration;
    for (size_t i = first; i < store.Count(); ++i)
    {
        const float r = Random01(store.randomSeed[i], kParticleRandomStartSpeed);
        // At this point the velocity holds a direction, which the speed scales. The inherited
        // emitter velocity is added afterwards so that the start speed does not scale it too.
        store.velocity[i] *= startValues.startSpeed.Evaluate(t, r);
        store.velocity[i] += startValues.inheritVelocity * emitterVelocity;
    }
    for (size_t i = first; i < store.Count();)
    {
        const size_t k = i - first;
        // The share of the step that has passed since this particle's emission. With a carry of
        // 0.25 and 0.4 steps per particle, the first three get 0.1, 0.5 and 0.9. Particles beyond
        // rateCount get 0 and so start at the end of the step.
        const float f = uint64_t(k) < rateCount
                            ? std::clamp((float(k) + emission.carry) * emission.timePerParticle, 0.0f, 1.0f)
                            : 0.0f;
        const float age = f * step;
        UpdateModulesPreSimulation(store, i, i + 1, age);
        // Particles are placed with the emitter's position at the end of the frame, so each is
        // moved back to where the emitter was at its emission. With f = 0.5, two steps to come, a
        // step of 0.02 and a velocity of 10, that is 2.5 * 0.02 * 10 = 0.5.
        store.position[i] -= (f + float(stepsAfter)) * step * emitterVelocity;
        store.lifetime[i] -= age;
        // A particle may live shorter than its age within the step. It still passes through
        // KillParticle, so its death events are raised, and the slot is then taken up again with
        // the particle moved into it.
        if (store.lifetime[i] < 0.0f)
        {
            KillParticle(store, i);
            continue;
        }
        store.position[i] += f * step * (store.velocity[i] + store.animatedVelocity[i]);
        if (store.hasRotationalSpeed)
            store.rotation[i] += f * step * store.rotationalSpeed[i];
        if (subEmitters.enabled)
            UpdateSubEmitterBirth(store, i, i + 1, age);
        ++i;
    }
}

// Appends the waiting particles to the main storage and empties the waiting one, so a second call
// adds nothing.
void ParticleSystem::MergeAddedParticles()
{
    if (addedParticles.Count() == 0)
        return;
    const size_t at = particles.Count();
    particles.Resize(at + addedParticles.Count());
    particles.CopyRange(addedParticles, at, particles.hasAxisOfRotation != 0, particles.emitAccumulatorCount > 0);
    addedParticles.Resize(0);
}

namespace
{
DynamicArray<ParticleSystem*>& ParticleSystemPlayingList()
{
    static DynamicArray<ParticleSystem*> list = []
    {
        DynamicArray<ParticleSystem*> made;
        made.reserve(32);
        return made;
    }();
    return list;
}
} // namespace

// Members are listed by hand, so a new one must be added here too or the copy starts with its
// default. playingListIndex is left out on purpose of the list's rule: an entry belongs to one
// object, and the copy has none.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Component(kMemBaseObject, kCreateObjectDefault),
      particles(other.particles),
      addedParticles(other.addedParticles),
      settings(other.settings),
      state(other.state),
      startValues(other.startValues),
      shape(other.shape),
      emission(other.emission),
      sizeOverLifetime(other.sizeOverLifetime),
      rotationOverLifetime(other.rotationOverLifetime),
      colorOverLifetime(other.colorOverLifetime),
      textureSheet(other.textureSheet),
      velocityOverLifetime(other.velocityOverLifetime),
      forceOverLifetime(other.forceOverLifetime),
      wind(other.wind),
      velocityLimit(other.velocityLimit),
      sizeBySpeed(other.sizeBySpeed),
      rotationBySpeed(other.rotationBySpeed),
      colorBySpeed(other.colorBySpeed),
      collision(other.collision),
      subEmitters(other.subEmitters),
      jobDeltaTime(other.jobDeltaTime),
      lastCollisionQuality(other.lastCollisionQuality),
      collisionSkipPeriod(other.collisionSkipPeriod),
      collisionSkipCountdown(other.collisionSkipCountdown),
      collisionRaycastBudget(other.collisionRaycastBudget),
      playOnAwake(other.playOnAwake)
{
}

const DynamicArray<ParticleSystem*>& ParticleSystem::PlayingList()
{
    return ParticleSystemPlayingList();
}

// Marks the system as playing but with emission stopped; Play lifts that. A system already listed
// keeps its slot, so there is one entry per system.
void ParticleSystem::AddToPlayingList(ParticleSystem& system)
{
    if (!system.OwnerActive())
        return;
    system.state.playing = 1;
    system.state.emissionStopped = 1;
    if (system.playingListIndex >= 0)
        return;
    DynamicArray<ParticleSystem*>& list = ParticleSystemPlayingList();
    system.playingListIndex = int32_t(list.size());
    list.push_back(&system);
}

// Fills the gap with the last entry and corrects that entry's index, so removal takes constant
// time but changes the order. Loops that remove while walking must therefore not advance. Does
// nothing if the system is not listed.
void ParticleSystem::RemoveFromPlayingList(ParticleSystem& system)
{
    const int32_t index = system.playingListIndex;
    if (index < 0)
        return;
    DynamicArray<ParticleSystem*>& list = ParticleSystemPlayingList();
    system.playingListIndex = -1;
    ParticleSystem* last = list.back();
    list[size_t(index)] = last;
    list.pop_back();
    if (last != &system)
        last->playingListIndex = index;
}

bool ParticleSystem::UsesWorldCollision() const
{
    return OwnerActive() && collision.enabled && collision.type == ParticleCollisionModule::kWorld &&
           collisionSkipCountdown == 0;
}

// Gives each playing system its number of raycasts for this update. Quality 0 or below gets one
// per particle outside the budget; the others share qualityRaycastBudget.
void ParticleSystem::DistributeCollisionBudget(int32_t qualityRaycastBudget)
{
    DynamicArray<ParticleSystem*>& list = ParticleSystemPlayingList();
    int32_t shared = 0;
    for (ParticleSystem* system : list)
    {
        const int32_t q = system->collision.quality;
        if (q != system->lastCollisionQuality)
        {
            // At quality 2 the countdown runs 4, 3, 2, 1, 0 and world collision is on only at 0,
            // so it happens in one update out of five. Other qualities have a period of 0 and
            // collide in each update.
            system->collisionSkipPeriod = system->collisionSkipCountdown = q == 2 ? 4 : 0;
            system->lastCollisionQuality = q;
        }
        system->collisionRaycastBudget = 0;
        if (system->UsesWorldCollision())
        {
            if (q <= 0)
                system->collisionRaycastBudget = int32_t(system->particles.Count());
            else
                ++shared;
        }
    }
    if (shared > 0)
    {
        // First an equal share, capped by the particle count, then the rest in list order. A
        // budget of 100 for systems with 10, 50 and 80 particles gives shares of 33, so 10, 33 and
        // 33. The remaining 24 go as 17 to the second and 7 to the third, ending at 10, 50 and 40.
        const int32_t share = std::max(qualityRaycastBudget / shared, 0);
        int32_t left = qualityRaycastBudget;
        auto sharing = [](const ParticleSystem& system)
        { return system.collision.quality > 0 && system.UsesWorldCollision(); };
        for (ParticleSystem* system : list)
            if (sharing(*system))
            {
                system->collisionRaycastBudget = std::min(share, int32_t(system->particles.Count()));
                left = std::max(left - system->collisionRaycastBudget, 0);
            }
        for (ParticleSystem* system : list)
            if (sharing(*system))
            {
                const int32_t extra =
                    std::min(int32_t(system->particles.Count()) - system->collisionRaycastBudget, left);
                system->collisionRaycastBudget += extra;
                left -= extra;
            }
    }
    // The countdowns move only after the budgets are set, because UsesWorldCollision reads them in
    // each pass above and has to give the same answer throughout.
    for (ParticleSystem* system : list)
    {
        if (system->collisionSkipCountdown != 0)
            --system->collisionSkipCountdown;
        else
            system->collisionSkipCountdown = system->collisionSkipPeriod;
    }
}

namespace
{
// What BeginUpdateAll leaves for CompleteUpdateJobs. A group of -1 means there is nothing to wait
// for.
struct ParticleSystemFrame
{
    JobScheduler* scheduler = nullptr;
    float deltaTime = 0.0f;
    bool jobsPending = false;
    int worldCollisionGroup = -1;
    int otherGroup = -1;
};

ParticleSystemFrame& CurrentParticleFrame()
{
    static ParticleSystemFrame frame;
    return frame;
}

constexpr float kParticleMinFrameTime = 1e-4f;
constexpr int64_t kParticleMaxEventsPerFrame = 1024;
} // namespace

// Completing the jobs finishes the frame for every playing system, not just this one. It has to
// come before the removal, since the list holds plain pointers and the job works on this object.
ParticleSystem::~ParticleSystem()
{
    // Its job may still be running.
    if (playingListIndex >= 0 && CurrentParticleFrame().jobsPending)
        CompleteUpdateJobs();
    RemoveFromPlayingList(*this);
}

// Gathers what the job will read, such as transform, gravity, sub-emitter snapshots, planes and
// wind, before the job starts.
void ParticleSystem::PrepareForUpdate(float deltaTime)
{
    const Vector3f oldPosition = state.localToWorld.GetPosition();
    if (const Transform* transform = GetTransformPtr())
    {
        state.localToWorld = transform->GetLocalToWorldMatrixNoScale();
        state.worldScale = transform->GetLossyScale();
    }
    // The matrix has no scale, so transposing its rotation inverts it. The translation is cleared
    // first, which means worldToLocal turns directions but does not move points.
    Matrix4x4f inverse = state.localToWorld;
    inverse[12] = inverse[13] = inverse[14] = 0.0f;
    inverse.Transpose();
    state.worldToLocal = inverse;
    Vector3f gravity;
    state.hasSceneGravity = GetModule<IParticleHost>().GetGravity(gravity) ? 1 : 0;
    state.sceneGravity = state.hasSceneGravity ? gravity : Vector3f::zero;
    // The velocity is the distance moved over the frame time; too short a frame keeps the previous
    // value. In local space it is zero, as the particles move along with the emitter.
    if (state.playing && deltaTime > kParticleMinFrameTime)
    {
        Vector3f moved = state.localToWorld.GetPosition() - oldPosition;
        moved /= deltaTime;
        state.emitterVelocity = settings.simulateInLocalSpace ? Vector3f::zero : moved;
    }
    MergeAddedParticles();
    if (const ParticleSystemRenderer* renderer = GetRenderer())
        if (renderer->renderMode == kParticleMesh)
            EnsureAxisOfRotation();
    if (rotationOverLifetime.enabled || rotationBySpeed.enabled)
        for (ParticleStorage* store : {&particles, &addedParticles})
            if (!store->hasRotationalSpeed)
                store->EnsureRotationalSpeed();
    if (subEmitters.enabled)
    {
        const int births = subEmitters.CountSystems(kSubEmitterBirth);
        if (births > 0)
        {
            particles.SetEmitAccumulatorCount(births);
            addedParticles.SetEmitAccumulatorCount(births);
        }
    }
    const int snapshots = SnapshotSubEmitters();
    if (state.recordSubEmitterEvents)
    {
        // Multiplied in 64 bits so that a large estimate cannot overflow before the cap. An
        // estimate of 300 with 4 snapshots gives 1200, cut to 1024.
        const int64_t capacity =
            std::min<int64_t>(kParticleMaxEventsPerFrame, int64_t(EstimateEventCapacity(false, deltaTime)) * snapshots);
        state.subEmitterEventCapacity = int32_t(capacity);
        state.subEmitterEvents.reserve(size_t(capacity));
    }
    if (collision.enabled)
        collision.PreparePlanes(*this);
    if (wind.enabled)
        WindModule::CollectWindSources(settings, state);
}

void* ParticleSystem::UpdateJob(void* data)
{
    ParticleSystem& system = *static_cast<ParticleSystem*>(data);
    // A negative budget is raised to 0 first; converted to unsigned as it is, it would become a
    // huge one.
    system.Update(system.particles, false, uint64_t(std::max(system.collisionRaycastBudget, 0)), system.jobDeltaTime);
    return nullptr;
}

// The second half of PrepareForUpdate, run after the job has ended. Events are handled first,
// while the snapshots still exist, and then the frame's data is released.
void ParticleSystem::FinishUpdate()
{
    if (!state.subEmitterEvents.empty())
        ProcessSubEmitterEvents();
    FreeSubEmitterSnapshots();
    ParticleCollisionModule::FreePlanes(*this);
    WindModule::FreeWindSources(state);
    state.collisionRecords.free();
    state.recordSubEmitterEvents = 0;
    MergeAddedParticles();
    if (ParticleSystemRenderer* renderer = GetRenderer())
    {
        const float inf = std::numeric_limits<float>::infinity();
        // Starts with an inverted infinite box, so that the first bounds combined into it replace
        // it. The renderer receives centre and half size.
        Vector3f low(inf, inf, inf), high(-inf, -inf, -inf);
        CombineBounds(low, high);
        renderer->SetRendererBounds((low + high) * 0.5f, (high - low) * 0.5f);
    }
}

// Starts the frame. Systems with collision raycasts are complete on return, while the others may
// still run until CompleteUpdateJobs, so their particles must not be touched in between.
void ParticleSystem::BeginUpdateAll(JobScheduler* scheduler, float deltaTime, int32_t qualityRaycastBudget)
{
    ParticleSystemFrame& frame = CurrentParticleFrame();
    frame.deltaTime = deltaTime;
    if (!(deltaTime >= kParticleMinFrameTime))
        return;
    DynamicArray<ParticleSystem*>& list = ParticleSystemPlayingList();
    for (size_t i = 0; i < list.size();)
    {
        ParticleSystem& system = *list[i];
        if (!system.OwnerActive())
        {
            RemoveFromPlayingList(system);
            continue;
        }
        // Set before PrepareForUpdate, which reserves room for events only when it is on;
        // FinishUpdate clears it again.
        system.state.recordSubEmitterEvents = 1;
        system.PrepareForUpdate(deltaTime);
        ++i;
    }
    frame.jobsPending = true;
    frame.scheduler = scheduler;
    // Comes after the preparation, because the shares depend on particle counts that include the
    // merged ones.
    DistributeCollisionBudget(qualityRaycastBudget);

    int colliding = 0;
    for (ParticleSystem* system : list)
        colliding += system->collisionRaycastBudget > 0 ? 1 : 0;
    const int others = int(list.size()) - colliding;
    frame.worldCollisionGroup = scheduler && colliding > 0 ? scheduler->BeginGroup(colliding) : -1;
    frame.otherGroup = scheduler && others > 0 ? scheduler->BeginGroup(others) : -1;
    for (ParticleSystem* system : list)
    {
        system->jobDeltaTime = deltaTime;
        const int group = system->collisionRaycastBudget >= 1 ? frame.worldCollisionGroup : frame.otherGroup;
        // Without a group, or if the scheduler does not take the job, the update runs right here,
        // so no system misses its frame.
        if (group < 0 || !scheduler->SubmitJob(group, &ParticleSystem::UpdateJob, system, nullptr))
            UpdateJob(system);
    }
    if (frame.worldCollisionGroup >= 0)
        scheduler->WaitForGroup(frame.worldCollisionGroup);
    frame.worldCollisionGroup = -1;
}

// Can be called more than once per frame: jobsPending makes later calls return at once. Both
// EndUpdateAll and the destructor rely on this.
void ParticleSystem::CompleteUpdateJobs()
{
    ParticleSystemFrame& frame = CurrentParticleFrame();
    if (!frame.jobsPending)
        return;
    if (frame.otherGroup >= 0)
        frame.scheduler->WaitForGroup(frame.otherGroup);
    frame.otherGroup = -1;
    if (frame.deltaTime >= kParticleMinFrameTime)
        for (ParticleSystem* system : ParticleSystemPlayingList())
            system->FinishUpdate();
    frame.jobsPending = false;
}

void ParticleSystem::EndUpdateAll()
{
    CompleteUpdateJobs();
    DynamicArray<ParticleSystem*>& list = ParticleSystemPlayingList();
    // Receivers' destroys wait; still, walk a copy of the list by id.
    ParticleMessageDestroyDeferral deferral;
    DynamicArray<int> messaging;
    for (ParticleSystem* system : list)
        if (system->OwnerActive() && system->collision.enabled && system->collision.sendCollisionMessages)
            messaging.push_back(system->GetInstanceID());
    // The system is looked up again by id, since a receiver's message may have removed it; a
    // lookup that fails is skipped.
    for (const int id : messaging)
        if (ParticleSystem* system = dynamic_pptr_cast<ParticleSystem>(FindObjectByInstanceID(id)))
        {
            system->particles.collisionEvents.Flip();
            system->SendCollisionMessages();
        }
    for (size_t i = 0; i < list.size();)
    {
        ParticleSystem& system = *list[i];
        // A system leaves the list only when it is empty and will emit nothing more. An empty one
        // that is still emitting, perhaps between two bursts, stays.
        if (system.particles.Count() == 0 && system.state.playing && system.state.emissionStopped)
        {
            system.state.playing = 0;
            RemoveFromPlayingList(system);
            continue;
        }
        ++i;
    }
}

// Records an emission for ProcessEmitRequests instead of creating particles. The carry and spacing
// are copied because the emission state moves on with the next step.
void ParticleSystem::QueueEmitRequest(uint64_t rateCount, uint64_t total, float time, float step)
{
    // Particles in queued requests count against the maximum. With a maximum of 100 and requests
    // of 70 and 20, a new one for 25 is cut to 10.
    int64_t fits = std::max(startValues.maxParticles, 0);
    for (const ParticleEmitRequest& queued : state.emitRequests)
        fits -= queued.count;
    const int64_t count = std::min<int64_t>(fits, int64_t(std::min<uint64_t>(total, uint64_t(INT32_MAX))));
    if (count <= 0)
        return;
    ParticleEmitRequest request;
    request.time = time;
    request.carry = state.emissionState.carry;
    request.spacing = state.emissionState.timePerParticle * step;
    request.count = int32_t(count);
    request.rateCount = rateCount;
    state.emitRequests.push_back(request);
}

// Rebuilds all particles from the queued requests on each call, so nothing is carried from the
// previous contents of the store.
void ParticleSystem::ProcessEmitRequests(ParticleStorage& store)
{
    store.Resize(0);
    const Vector3f g = startValues.GetGravity(settings, state);
    DynamicArray<ParticleEmitRequest>& requests = state.emitRequests;
    for (size_t r = 0; r < requests.size();)
    {
        const ParticleEmitRequest& request = requests[r];
        const size_t first = store.Count();
        startValues.EmitDeferred(settings, state, store, request);
        // A request that yields no particles is dropped by moving the last one into its place, and
        // the same index is looked at again.
        if (store.Count() == first)
        {
            requests[r] = requests.back();
            requests.pop_back();
            continue;
        }
        if (shape.enabled)
            shape.Emit(settings.simulateInLocalSpace ? Matrix4x4f() : state.localToWorld, state.worldScale, store,
                       first);
        const float t = request.time / settings.duration;
        for (size_t i = first; i < store.Count(); ++i)
        {
            const float speed =
                startValues.startSpeed.Evaluate(t, Random01(store.randomSeed[i], kParticleRandomStartSpeed));
            store.velocity[i] *= speed;
            // Its age since emission: skipped particles leave gaps in the
            // request's spacing, so the age is read from the particle itself.
            const float a = store.startLifetime[i] - store.lifetime[i];
            // The position after constant acceleration, in one go instead of step by step. A speed
            // of 5 upwards, gravity of -10 and an age of 1 give 5 - 5 = 0, with a final velocity
            // of -5. The position must come first, as it needs the starting velocity.
            store.position[i] += store.velocity[i] * a + (0.5f * a * a) * g;
            store.velocity[i] += g * a;
        }
        ++r;
    }
    if (rotationOverLifetime.enabled)
        rotationOverLifetime.UpdateDeferred(store);
    if (velocityOverLifetime.enabled)
        velocityOverLifetime.UpdateDeferred(settings, state, store);
    if (forceOverLifetime.enabled)
        forceOverLifetime.UpdateDeferred(settings, state, store);
}
