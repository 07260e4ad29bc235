/*
 * Emits legacy particles from an ellipsoid or a mesh and draws them as billboards. Enabled, active
 * emitters sit in one shared list that UpdateAll walks; each Update fills the context, emits, then
 * runs the animator, the collider and the renderer's bounds in that order, as each step reads what
 * the one before left. EmitForFrame decides how many particles are due, EmitCount makes room for
 * them, and the subclass's EmitParticles places them and calls StartParticle for the rest.
 * Particles stay in world or local space according to useWorldSpace, which emission, simulation
 * and drawing must all follow.
 */
#include "Runtime/Particles/LegacyParticles.h"

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleStorage.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

IMPLEMENT_ABSTRACT_CLASS(LegacyParticleEmitter)
IMPLEMENT_OBJECT_SERIALIZE(LegacyParticleEmitter)
IMPLEMENT_CLASS(EllipsoidParticleEmitter)
IMPLEMENT_OBJECT_SERIALIZE(EllipsoidParticleEmitter)
IMPLEMENT_CLASS(LegacyMeshEmitter)
IMPLEMENT_OBJECT_SERIALIZE(LegacyMeshEmitter)
IMPLEMENT_CLASS(LegacyParticleRenderer)
IMPLEMENT_OBJECT_SERIALIZE(LegacyParticleRenderer)

namespace LegacyParticleEmittersCpp
{
DynamicArray<LegacyParticleEmitter*>& Emitters()
{
    static DynamicArray<LegacyParticleEmitter*> list;
    return list;
}

// A value between low and high, and between -1 and 1 per axis.
float Between(XorShiftRandom& random, float low, float high)
{
    return low + (high - low) * random.Next01();
}

Vector3f Signed(XorShiftRandom& random)
{
    // Drawn in separate declarations because the order of evaluating constructor arguments is
    // unspecified; this fixes which draw goes to which axis.
    const float x = random.Next01(), y = random.Next01(), z = random.Next01();
    return Vector3f(2.0f * x - 1.0f, 2.0f * y - 1.0f, 2.0f * z - 1.0f);
}
} // namespace LegacyParticleEmittersCpp

LegacyParticleEmitter::LegacyParticleEmitter(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode)
{
}

LegacyParticleEmitter::~LegacyParticleEmitter()
{
    // Clearing the flag makes UpdateListing take this emitter off the list, which would otherwise
    // keep a pointer to a destroyed object.
    enabled = 0;
    UpdateListing();
}

const DynamicArray<LegacyParticleEmitter*>& LegacyParticleEmitter::EmitterList()
{
    return LegacyParticleEmittersCpp::Emitters();
}

XorShiftRandom& LegacyParticleEmitter::EmissionRandom()
{
    // One sequence serves all emitters, so the values an emitter draws depend on which others
    // emitted before it.
    static XorShiftRandom random(5u);
    return random;
}

void LegacyParticleEmitter::SetEnabled(bool on)
{
    enabled = on ? 1 : 0;
    UpdateListing();
}

void LegacyParticleEmitter::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateListing();
}

void LegacyParticleEmitter::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // The flag is cleared only while UpdateListing runs, to force the removal, then restored so
    // that the user's setting survives and a later AwakeAfterLoad can list the emitter again.
    const uint8_t was = enabled;
    enabled = 0;
    UpdateListing();
    enabled = was;
}

// Brings the list in line with the current state and may be called repeatedly: listIndex is -1
// while unlisted and otherwise this emitter's slot.
void LegacyParticleEmitter::UpdateListing()
{
    DynamicArray<LegacyParticleEmitter*>& list = LegacyParticleEmittersCpp::Emitters();
    const bool wanted = enabled && GetGameObjectPtr() != nullptr && IsActive();
    if (wanted && listIndex < 0)
    {
        listIndex = int32_t(list.size());
        list.push_back(this);
    }
    else if (!wanted && listIndex >= 0)
    {
        // The last entry fills the gap: removing A from A, B, C leaves C, B with C's index now 0.
        // This emitter may itself be the last, so its own index is reset only after the move.
        LegacyParticleEmitter* last = list.back();
        list[size_t(listIndex)] = last;
        last->listIndex = listIndex;
        list.pop_back();
        listIndex = -1;
    }
}

void LegacyParticleEmitter::UpdateAll(float deltaTime)
{
    if (deltaTime < 1e-4f)
        return;
    DynamicArray<LegacyParticleEmitter*>& list = LegacyParticleEmittersCpp::Emitters();
    // The size is read anew each turn, so emitters that join during the loop are updated in the
    // same pass.
    for (size_t i = 0; i < list.size();)
    {
        LegacyParticleEmitter* emitter = list[i];
        emitter->Update(deltaTime);
        // An emitter that left the list during its update gave its slot to
        // one not yet updated.
        if (i < list.size() && list[i] == emitter)
            ++i;
    }
}

void LegacyParticleEmitter::Update(float deltaTime)
{
    GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr || !IsActive() || !enabled)
        return;
    context.maxStartSize = context.maxGrownSize = maxSize;
    context.maxEnergy = std::clamp(maxEnergy, 0.0f, 1e20f);
    context.useWorldSpace = useWorldSpace;
    // Stays set after emission is switched off, which is how the animator tells a finished emitter
    // from one that never started.
    if (emit)
        context.hasEmitted = 1;
    // Must be current before IsAutoDestructDue is asked below, as that reads it from the context.
    context.emit = emit;
    ParticleAnimator* animator = owner->QueryComponent<ParticleAnimator>();
    // A one-shot emitter about to be destroyed does not fire again.
    if (emit && !(animator != nullptr && oneShot && particles.empty() && animator->IsAutoDestructDue(context)))
        EmitForFrame(deltaTime);
    // Runs after emission, so new particles are aged and moved by a full step in the frame they
    // are born.
    if (animator != nullptr)
        animator->Update(particles, context, deltaTime);
    if (WorldParticleCollider* collider = owner->QueryComponent<WorldParticleCollider>())
        collider->Update(particles, context, deltaTime);
    if (LegacyParticleRenderer* renderer = owner->QueryComponent<LegacyParticleRenderer>())
        renderer->UpdateParticleBounds(context, GetTransform());
}

void LegacyParticleEmitter::EmitForFrame(float deltaTime)
{
    const float limit = float(kMaxParticles);
    size_t capacity;
    // A one-shot burst needs room for its own count; a steady stream needs rate times longest
    // life, rounded up: 2.5 per second living 3 seconds gives 7.5, so 8 slots.
    if (oneShot)
        capacity = maxEmission > limit ? kMaxParticles : size_t(std::max(maxEmission + 0.5f, 0.0f));
    else
    {
        const float product = maxEmission * maxEnergy;
        capacity = product > limit ? kMaxParticles + 1 : size_t(std::max(product + 0.99999994f, 0.0f));
    }
    particles.reserve(capacity);
    const float u = EmissionRandom().Next01();
    const float rate = std::min(minEmission * u + maxEmission * (1.0f - u), float(capacity));
    size_t count = 0;
    // A one-shot emitter fires again only once its previous burst has died out completely.
    if (oneShot)
        count = particles.empty() ? size_t(std::max(rate + 0.5f, 0.0f)) : 0;
    else
    {
        // The fraction carries over, so low rates still emit: 50 per second at 0.03 s gives 1.5,
        // so one particle and 0.5 kept; the next frame reaches 2.0 and emits two.
        const float x = std::max(rate * deltaTime + emissionCarry, 0.0f);
        count = size_t(x);
        emissionCarry = x - float(count);
    }
    // Particles that do not fit are dropped rather than postponed, since the carry holds only the
    // fraction.
    count = std::min(count, particles.capacity() - particles.size());
    if (useWorldSpace)
    {
        // Refreshed even in frames where no particle is due, so that the difference used for the
        // emitter's own velocity spans one frame of emission.
        previousPosition = position;
        position = GetTransform().GetPosition();
    }
    else
        previousPosition = position = Vector3f::zero;
    if (count >= 1)
        EmitCount(count, deltaTime > 1e-5f ? 1.0f / deltaTime : 1.0f);
}

void LegacyParticleEmitter::EmitCount(size_t count, float inverseDeltaTime)
{
    const Transform& transform = GetTransform();
    // Makes both positions equal, so a jump of the emitter is not taken for movement and adds no
    // velocity.
    if (resetPositionPending)
    {
        position = useWorldSpace ? transform.GetPosition() : Vector3f::zero;
        previousPosition = position;
        resetPositionPending = 0;
    }
    const size_t first = particles.size();
    const size_t end = std::min(first + count, kMaxParticles);
    if (end == first)
        return;
    // The new slots exist before they are filled; EmitParticles must set up every one from first
    // on, or cut the array back.
    particles.resize(end, LegacyParticle());
    Matrix3x3f frame;
    Vector3f velocity;
    if (useWorldSpace)
    {
        frame = QuaternionToMatrix3x3(transform.GetRotation());
        // The last term passes on the emitter's movement: 0.2 units in a 0.02 s frame is 10 units
        // per second, times the scale.
        velocity = frame.MultiplyVector3(localVelocity) + worldVelocity +
                   (position - previousPosition) * inverseDeltaTime * emitterVelocityScale;
    }
    else
        velocity = localVelocity + transform.InverseTransformDirection(worldVelocity);
    EmitParticles(particles, velocity, frame, first);
}

void LegacyParticleEmitter::StartParticle(LegacyParticle& particle, const Vector3f& velocity, const Matrix3x3f& frame)
{
    using namespace LegacyParticleEmittersCpp;
    XorShiftRandom& random = EmissionRandom();
    // The starting energy is kept beside the running one because the animator's colour depends on
    // the ratio of the two.
    particle.energy = particle.startEnergy = Between(random, minEnergy, maxEnergy);
    particle.size = Between(random, minSize, maxSize);
    // Each axis varies by up to its randomVelocity in either direction, and the frame then turns
    // that offset into the space of the particles.
    particle.velocity = velocity + frame.MultiplyVector3(Scale(randomVelocity, Signed(random)));
    // A full turn in radians; without random rotation no number is drawn, which shifts the draws
    // that follow.
    particle.rotation = randomRotation ? 6.2831855f * random.Next01() : 0.0f;
    particle.angularVelocity = angularVelocity + randomAngularVelocity * (2.0f * random.Next01() - 1.0f);
    particle.color = ColorRGBA32(255, 255, 255, 255);
}

EllipsoidParticleEmitter::EllipsoidParticleEmitter(MemLabelId label, ObjectCreationMode mode)
    : LegacyParticleEmitter(label, mode)
{
}

void EllipsoidParticleEmitter::EmitParticles(DynamicArray<LegacyParticle>& array, const Vector3f& velocity,
                                             const Matrix3x3f& frame, size_t first)
{
    XorShiftRandom& random = EmissionRandom();
    const Transform& transform = GetTransform();
    const float inner = std::clamp(minEmitterRange, 0.0f, 1.0f);
    for (size_t i = first; i < array.size(); ++i)
    {
        // A direction by rejection inside the unit ball, then a radius
        // between the inner shell and the surface.
        Vector3f d;
        // Points outside the ball are redrawn because they would crowd directions towards the
        // cube's corners; points near the centre are redrawn because they cannot be normalised
        // reliably.
        do
            d = LegacyParticleEmittersCpp::Signed(random);
        while (SqrMagnitude(d) > 1.0f || SqrMagnitude(d) < 1e-6f);
        // The cube root spreads particles evenly through the volume when inner is 0: a draw of
        // 0.125 gives radius 0.5, and half the radius encloses an eighth of the ball. With inner
        // at 0.5 the same draw gives 0.75.
        const float r = inner + (1.0f - inner) * std::cbrt(random.Next01());
        const Vector3f local = Scale(Normalize(d) * r, ellipsoid);
        LegacyParticle& particle = array[i];
        particle.position = useWorldSpace ? transform.TransformPoint(local) : local;
        StartParticle(particle, velocity, frame);
    }
}

LegacyMeshEmitter::LegacyMeshEmitter(MemLabelId label, ObjectCreationMode mode)
    : LegacyParticleEmitter(label, mode)
{
}

void LegacyMeshEmitter::EmitParticles(DynamicArray<LegacyParticle>& array, const Vector3f& velocity,
                                      const Matrix3x3f& frame, size_t first)
{
    const Mesh* source = mesh.Resolve();
    std::vector<int32_t> triangles;
    std::vector<Vector3f> vertices;
    if (source != nullptr)
    {
        source->GetTriangles(triangles);
        vertices.resize(source->GetVertexCount());
        if (!vertices.empty())
            source->ExtractVertexArray(vertices.data());
    }
    const size_t triangleCount = triangles.size() / 3;
    // Without a mesh there is nowhere to emit from.
    if (triangleCount == 0)
    {
        // Takes back the slots EmitCount added, which would otherwise stay as particles that were
        // never started.
        array.resize(first);
        return;
    }
    XorShiftRandom& random = EmissionRandom();
    const Transform& transform = GetTransform();
    for (size_t i = first; i < array.size(); ++i)
    {
        const size_t t = size_t(random.Next() % uint32_t(triangleCount));
        const auto vertex = [&](size_t k)
        {
            // An index past the vertices yields the origin; a negative one becomes huge in the
            // conversion and ends there too.
            const size_t index = size_t(triangles[3 * t + k]);
            return index < vertices.size() ? vertices[index] : Vector3f::zero;
        };
        const Vector3f a = vertex(0), b = vertex(1), c = vertex(2);
        // Uniform over the triangle's area.
        const float s = std::sqrt(random.Next01()), w = random.Next01();
        const Vector3f local = a * (1.0f - s) + b * (s * (1.0f - w)) + c * (s * w);
        const Vector3f normal = NormalizeSafe(Cross(b - a, c - a));
        LegacyParticle& particle = array[i];
        particle.position = useWorldSpace ? transform.TransformPoint(local) : local;
        // Normalised so that the push along the normal has the speed normalVelocity gives,
        // whatever the transform does to the length.
        const Vector3f push = useWorldSpace ? NormalizeSafe(transform.TransformDirection(normal)) : normal;
        StartParticle(particle, velocity + push * normalVelocity, frame);
    }
}

LegacyParticleRenderer::LegacyParticleRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererLegacyParticle)
{
}

LegacyParticleRenderer::~LegacyParticleRenderer() = default;

void LegacyParticleRenderer::Render(int /*subsetIndex*/, const VertexChannelBindings& channels)
{
    GameObject* owner = GetGameObjectPtr();
    LegacyParticleEmitter* emitter = owner != nullptr ? owner->QueryComponent<LegacyParticleEmitter>() : nullptr;
    if (emitter == nullptr || emitter->particles.empty())
        return;
    const size_t count = emitter->particles.size();
    // The particles are copied into separate arrays for this draw, because DrawBillboards takes
    // that layout rather than the emitter's records.
    ParticleStorage store;
    store.Resize(count);
    ParticleRenderArrays arrays;
    arrays.colors.resize(count);
    arrays.sizes.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        const LegacyParticle& particle = emitter->particles[i];
        store.position[i] = particle.position;
        store.velocity[i] = particle.velocity;
        store.rotation[i] = particle.rotation;
        store.size[i] = particle.size;
        store.color[i] = particle.color;
        store.lifetime[i] = particle.energy;
        store.startLifetime[i] = particle.startEnergy;
        arrays.colors[i] = particle.color;
        arrays.sizes[i] = particle.size;
    }
    ParticleBillboardParameters parameters;
    parameters.view = GetGfxDevice().GetViewMatrix();
    // World-space particles already hold final positions, so applying the transform as well would
    // move them twice.
    parameters.world = emitter->useWorldSpace ? Matrix4x4f::Identity() : GetTransform().GetLocalToWorldMatrix();
    ParticleSystemRenderer::DrawBillboards(parameters, store, arrays, channels);
}

void LegacyParticleRenderer::UpdateParticleBounds(const LegacyParticleContext& context, const Transform& transform)
{
    Vector3f low = context.boundsMin, high = context.boundsMax;
    // Written as a negated test so that NaN corners are caught along with the inverted empty box;
    // both collapse to a single point at the emitter.
    if (!(low.x <= high.x && low.y <= high.y && low.z <= high.z))
        low = high = context.useWorldSpace ? transform.GetPosition() : Vector3f::zero;
    // The box covers only particle centres, so it is widened by the largest size a particle can
    // reach.
    const Vector3f pad(context.maxGrownSize, context.maxGrownSize, context.maxGrownSize);
    low -= pad;
    high += pad;
    if (context.useWorldSpace)
    {
        // The corners of the world box, in the transform's space.
        const float inf = std::numeric_limits<float>::infinity();
        Vector3f localLow(inf, inf, inf), localHigh(-inf, -inf, -inf);
        // Each bit of the counter picks high or low on one axis: corner 5 takes high x, low y and
        // high z. All eight are needed, as under a rotation any of them can become an extreme.
        for (int corner = 0; corner < 8; ++corner)
        {
            const Vector3f p((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y,
                             (corner & 4) ? high.z : low.z);
            const Vector3f local = transform.InverseTransformPoint(p);
            localLow = Min(localLow, local);
            localHigh = Max(localHigh, local);
        }
        low = localLow;
        high = localHigh;
    }
    // Centre and half extent: from 2 to 6 on an axis gives 4 and 2.
    SetLocalAABB(AABB((low + high) * 0.5f, (high - low) * 0.5f));
    SetTransformInfoDirty();
}
