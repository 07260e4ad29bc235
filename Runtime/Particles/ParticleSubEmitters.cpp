/*
 * Lets particles of one system set off emission in others at birth, collision or death.
 * SnapshotSubEmitters first stores the emission settings of the referenced systems in the state.
 * During an update CreateSubEmitterEvent works out from such a snapshot how many particles are
 * due, then either emits them at once into the target's addedParticles or records an event.
 * ProcessSubEmitterEvents later plays the recorded events into the targets' particles. An event
 * names its target by kind and index, in the order GetSystems lists them, so that order must hold
 * between recording and processing.
 */
#include "Runtime/Particles/ParticleSubEmitters.h"

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Particles/ParticleHost.h"
#include "Runtime/Particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ParticleSubEmittersCpp
{
// Points at the first of a kind's two references; the caller reads the second right after it. An
// unknown kind gives null, which GetSystems reports as no systems.
const PPtr<ParticleSystem>* References(const SubEmitterModule& module, int32_t kind)
{
    switch (kind)
    {
    case kSubEmitterBirth:
        return &module.birth0;
    case kSubEmitterCollision:
        return &module.collision0;
    case kSubEmitterDeath:
        return &module.death0;
    default:
        return nullptr;
    }
}

// Unlike References, this has no failure value: a kind that is neither birth nor collision gets
// the death list.
DynamicArray<SubEmitterSnapshot>& Snapshots(ParticleSystemState& state, int32_t kind)
{
    if (kind == kSubEmitterBirth)
        return state.birthSnapshots;
    return kind == kSubEmitterCollision ? state.collisionSnapshots : state.deathSnapshots;
}
} // namespace ParticleSubEmittersCpp

// References that do not resolve are skipped and the rest move up: with only the second one set,
// its system is out[0] and its index is 0. Entries from the returned count on are left unwritten.
int SubEmitterModule::GetSystems(int32_t kind, ParticleSystem* out[kMaxPerKind]) const
{
    const PPtr<ParticleSystem>* references = ParticleSubEmittersCpp::References(*this, kind);
    if (references == nullptr)
        return 0;
    int count = 0;
    // The two references of a kind sit next to each other.
    for (const PPtr<ParticleSystem>& reference : {references[0], references[1]})
        if (ParticleSystem* system = reference.Resolve())
            out[count++] = system;
    return count;
}

int SubEmitterModule::CountSystems(int32_t kind) const
{
    ParticleSystem* systems[kMaxPerKind];
    return GetSystems(kind, systems);
}

int ParticleSystem::SnapshotSubEmitters()
{
    using namespace ParticleSubEmittersCpp;
    // Done before the enabled test, so a disabled module is left without old snapshots or pending
    // events.
    FreeSubEmitterSnapshots();
    if (!subEmitters.enabled)
        return 0;
    int total = 0;
    for (int32_t kind : {kSubEmitterBirth, kSubEmitterCollision, kSubEmitterDeath})
    {
        ParticleSystem* systems[SubEmitterModule::kMaxPerKind];
        const int count = subEmitters.GetSystems(kind, systems);
        DynamicArray<SubEmitterSnapshot>& snapshots = Snapshots(state, kind);
        snapshots.resize(size_t(count));
        for (int i = 0; i < count; ++i)
        {
            ParticleSystem& system = *systems[i];
            SubEmitterSnapshot& snapshot = snapshots[size_t(i)];
            snapshot.emission = system.emission;
            snapshot.system = &system;
            if (kind == kSubEmitterBirth)
            {
                // Only birth emission goes on over a particle's life, so only it needs a delay and
                // a duration. For a looping system the largest float stands for a window that does
                // not close.
                snapshot.startLifetimeScale = system.startValues.startLifetime.scale;
                snapshot.startDelay = system.settings.startDelay;
                snapshot.activeDuration =
                    system.settings.looping ? std::numeric_limits<float>::max() : system.settings.duration;
            }
            // A sub-emitter never emits on its own.
            system.state.emissionStopped = 1;
            system.state.proceduralBoundsInvalid = 1;
            system.state.isSubEmitter = 1;
        }
        total += count;
    }
    return total;
}

void ParticleSystem::FreeSubEmitterSnapshots()
{
    for (DynamicArray<SubEmitterSnapshot>* snapshots :
         {&state.birthSnapshots, &state.collisionSnapshots, &state.deathSnapshots})
    {
        snapshots->clear();
        snapshots->shrink_to_fit();
    }
    state.subEmitterEvents.clear();
    state.subEmitterEvents.shrink_to_fit();
    // With capacity 0 CreateSubEmitterEvent records nothing until a new capacity is set.
    state.subEmitterEventCapacity = 0;
}

// Estimates how many events an update may record, by assuming that no particle dies and that each
// raises one event per step. With 100 particles, no emission and three whole steps this gives 300
// + 5 + 100 = 405.
int32_t ParticleSystem::EstimateEventCapacity(bool fixedStepMode, float deltaTime) const
{
    const float scaled = std::max(settings.playbackSpeed, 0.0f) * deltaTime;
    const float step = fixedStepMode ? GetModule<IParticleHost>().GetFixedDeltaTime() : StepLength(scaled);
    int64_t n = int64_t(particles.Count());
    // No whole step fits, or the step is too small or NaN to loop with, so the live count plus a
    // margin of 5 has to do.
    if (step > scaled || !(step >= kMinStep))
        return int32_t(std::min<int64_t>(5 + n, INT32_MAX));
    // A throwaway state, so that estimating does not advance the real emission.
    ParticleEmissionState scratch;
    int64_t sum = 0;
    float start = state.time;
    float remaining = scaled;
    for (int k = 1; remaining >= step; ++k, remaining -= step)
    {
        float end = start + float(k) * step;
        float length = step;
        if (settings.looping)
            end = std::fmod(end, settings.duration);
        else
        {
            // A system that does not loop stops at its duration, so the last step is cut short.
            end = std::min(end, settings.duration);
            length = end - start;
        }
        if (emission.enabled)
            n += int64_t(
                emission.ComputeEmission(scratch, state.emitterVelocity, start, end, length, settings.duration).total);
        sum += n;
        start = end;
        // Stops once the result would be capped anyway, which also keeps the 64-bit sum from
        // growing further.
        if (sum > INT32_MAX)
            break;
    }
    return int32_t(std::min<int64_t>(sum + 5 + n, INT32_MAX));
}

void ParticleSystem::GetWorldPositionAndVelocity(const ParticleStorage& store, size_t i, Vector3f& position,
                                                 Vector3f& velocity) const
{
    position = store.position[i];
    // Both parts count as motion: the particle's own velocity and what was added for this step.
    velocity = store.velocity[i] + store.animatedVelocity[i];
    if (settings.simulateInLocalSpace)
    {
        position = state.localToWorld.MultiplyPoint3(position);
        velocity = state.localToWorld.MultiplyVector3(velocity);
    }
}

// emissionState is both input and output: the caller reads the carry back even when nothing was
// due. The return value is the number of particles due, also when the event finds no room in the
// list.
uint64_t ParticleSystem::CreateSubEmitterEvent(ParticleEmissionState& emissionState, const SubEmitterSnapshot& snapshot,
                                               const ParticleStorage& store, int32_t kind, int32_t index,
                                               size_t particle, float t0, float dt, float duration)
{
    SubEmitterEvent event;
    GetWorldPositionAndVelocity(store, particle, event.position, event.velocity);
    const ParticleEmissionCounts counts =
        snapshot.emission.ComputeEmission(emissionState, event.velocity, t0, std::min(duration, t0 + dt), dt, duration);
    if (counts.total == 0)
        return 0;
    event.emission = emissionState;
    event.kind = kind;
    event.index = index;
    // The counts are 64-bit, but the event holds 32-bit ones, so they are capped instead of
    // wrapping to negative values.
    event.total = int32_t(std::min<uint64_t>(counts.total, INT32_MAX));
    event.rateCount = int32_t(std::min<uint64_t>(counts.rateCount, INT32_MAX));
    event.length = dt;
    event.t0 = t0;
    // Immediate emission goes to the target's addedParticles and leaves its particles array alone.
    // Recorded events stop at the capacity set beforehand, so the list does not outgrow it.
    if (!state.recordSubEmitterEvents)
        snapshot.system->Emit(event, true);
    else if (int32_t(state.subEmitterEvents.size()) < state.subEmitterEventCapacity)
        state.subEmitterEvents.push_back(event);
    return counts.total;
}

// Starts the event's particles in this system, in a frame at the event's position whose forward
// direction follows the event's velocity.
void ParticleSystem::Emit(const SubEmitterEvent& event, bool intoAdded)
{
    if (event.total <= 0)
        return;
    const float speed = Magnitude(event.velocity);
    const Vector3f d = speed > 1e-5f ? event.velocity / speed : Vector3f::zero;
    // Moves up away from the viewing direction: for d along z it is +y, and for d in the xy plane
    // it is +z.
    const Vector3f up(0.0f, std::abs(d.z), 1.0f - std::abs(d.z));
    Matrix3x3f rotation;
    LookRotationToMatrix(d, up, rotation);
    Matrix4x4f matrix(rotation);
    matrix.SetPosition(event.position);
    Vector3f velocity = event.velocity;
    if (settings.simulateInLocalSpace)
    {
        // Into the system's space: its rotation undone about its position.
        Matrix4x4f toLocal = state.worldToLocal;
        // For an unrotated, unscaled system at (10, 0, 0) the translation is (-10, 0, 0), so an
        // event at (12, 0, 0) lands at (2, 0, 0).
        toLocal.SetPosition(-state.worldToLocal.MultiplyVector3(state.localToWorld.GetPosition()));
        matrix = toLocal * matrix;
        velocity = state.worldToLocal.MultiplyVector3(velocity);
    }
    float t0 = event.t0;
    // Brings the time into one cycle: 12 with duration 5 becomes 2. The duration test avoids fmod
    // by zero, which gives NaN.
    if (settings.looping && settings.duration > 0.0f)
        t0 = std::fmod(t0, settings.duration);
    ParticleStorage& store = intoAdded ? addedParticles : particles;
    const size_t first = store.Count();
    const uint64_t limit = uint64_t(std::max(startValues.maxParticles, 0));
    // With a maximum of 1000, 990 particles present and 50 wanted, count is 1000 and only 10
    // start. The sum is 64-bit so that it cannot wrap.
    const size_t count = size_t(std::min<uint64_t>(limit, uint64_t(first) + uint64_t(event.total)));
    if (count <= first)
        return;
    // The slots must exist before StartParticles, which is told only where the new ones begin.
    store.Resize(count);
    StartParticles(event.emission, store, matrix, first, uint64_t(event.rateCount), velocity, event.length, t0, 0);
    if (first == 0)
        AddToPlayingList(*this);
    const float s = GetModule<IParticleHost>().GetFixedDeltaTime();
    // Ages the new particles in whole fixed steps and drops the remainder: age 0.05 with s 0.02
    // runs two steps. It ends early when none of them is left, and the lower limit on s keeps a
    // zero step from looping forever.
    if (s > 1e-4f)
        for (float age = event.age; age >= s && first < store.Count(); age -= s)
            UpdateModulesIncremental(store, first, s);
}

void ParticleSystem::ProcessSubEmitterEvents()
{
    ParticleSystem* lists[3][SubEmitterModule::kMaxPerKind];
    int counts[3];
    for (int32_t kind = 0; kind < 3; ++kind)
        counts[kind] = subEmitters.GetSystems(kind, lists[kind]);
    // Emitting may raise events of its own (a sub-emitter's catch-up kills
    // particles): this frame's list is taken first.
    DynamicArray<SubEmitterEvent> events;
    std::swap(events, state.subEmitterEvents);
    for (const SubEmitterEvent& event : events)
    {
        // The systems are looked up again here, so an index recorded earlier may now lie past the
        // end if a reference no longer resolves.
        if (event.kind < 0 || event.kind > 2 || event.index < 0 || event.index >= counts[event.kind])
            continue;
        lists[event.kind][event.index]->Emit(event, false);
    }
}

void ParticleSystem::UpdateSubEmitterBirth(ParticleStorage& store, size_t first, size_t end, float step)
{
    // Accumulator i belongs to snapshot i, so a snapshot without an accumulator array is left out.
    const size_t births = std::min<size_t>(state.birthSnapshots.size(), size_t(store.emitAccumulatorCount));
    for (size_t i = 0; i < births; ++i)
    {
        const SubEmitterSnapshot& snapshot = state.birthSnapshots[i];
        for (size_t j = first; j < end; ++j)
        {
            // The particle's age at the start of this step, less the delay: startLifetime 5,
            // lifetime 3.9, step 0.1 and delay 0.25 give 0.75. The max keeps a particle younger
            // than one step at age 0.
            const float age0 = std::max(store.startLifetime[j] - store.lifetime[j] - step, 0.0f) - snapshot.startDelay;
            if (!(age0 >= 0.0f && age0 < snapshot.activeDuration))
                continue;
            ParticleEmissionState emission;
            // Fractions of a particle carry over from step to step for each parent separately, so
            // a low rate still emits in the end. Only the carry is kept; the rest of the state
            // starts afresh.
            emission.carry = store.emitAccumulator[i][j];
            CreateSubEmitterEvent(emission, snapshot, store, kSubEmitterBirth, int32_t(i), j, age0, step,
                                  snapshot.activeDuration);
            store.emitAccumulator[i][j] = emission.carry;
        }
    }
}
