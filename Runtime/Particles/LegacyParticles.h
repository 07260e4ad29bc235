#pragma once

// The older particle scheme: separate components on one game object. An
// emitter (ellipsoid or mesh) owns the particle array and, once per frame,
// emits and then lets the object's animator, world collider and renderer do
// their part. Emitters are listed while enabled and active.

#include "Runtime/Core/BaseClasses/Component.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Utilities/EngineUtilities/Gradient.h"
#include "Runtime/Filters/Renderer.h"

#include <cstdint>

class Mesh;
class XorShiftRandom;

struct LegacyParticle
{
    Vector3f position = Vector3f::zero;
    Vector3f velocity = Vector3f::zero;
    float size = 0.0f;
    float rotation = 0.0f;
    // Radians per second.
    float angularVelocity = 0.0f;
    // Seconds left.
    float energy = 0.0f;
    float startEnergy = 0.0f;
    ColorRGBA32 color = ColorRGBA32(0, 0, 0, 0);
};

struct LegacyParticleContext
{
    Vector3f boundsMin = Vector3f::zero;
    Vector3f boundsMax = Vector3f::zero;
    float maxStartSize = 0.0f;
    // The margin the renderer adds around the bounds.
    float maxGrownSize = 0.0f;
    float maxEnergy = 0.0f;
    uint8_t useWorldSpace = 0;
    // Set once the emitter has emitted in any frame.
    uint8_t hasEmitted = 0;
    uint8_t emit = 0;
};

class LegacyParticleEmitter : public Component
{
    REGISTER_DERIVED_ABSTRACT_CLASS(LegacyParticleEmitter, Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr size_t kMaxParticles = 16250;

    LegacyParticleEmitter(MemLabelId label, ObjectCreationMode mode);
    ~LegacyParticleEmitter() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Once per frame: every listed emitter, for frames of at least 1e-4 s.
    static void UpdateAll(float deltaTime);
    // The emitters in the frame's order; enabled emitters on active objects.
    static const DynamicArray<LegacyParticleEmitter*>& EmitterList();
    // The shared generator of emission rates, seeded with 5 at start.
    static XorShiftRandom& EmissionRandom();

    void Update(float deltaTime);
    void EmitForFrame(float deltaTime);
    void EmitCount(size_t count, float inverseDeltaTime);
    // Fills particles first.. (already zeroed) with the start velocity, and
    // the emitter's world rotation with useWorldSpace (else the identity).
    virtual void EmitParticles(DynamicArray<LegacyParticle>& array, const Vector3f& velocity, const Matrix3x3f& frame,
                               size_t first) = 0;

    void SetEnabled(bool enabled);
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;
    // Lists or unlists the emitter by its enabled flag and its owner's activity.
    void UpdateListing();

    Vector3f position = Vector3f::zero;
    Vector3f previousPosition = Vector3f::zero;
    DynamicArray<LegacyParticle> particles;
    LegacyParticleContext context;
    float emissionCarry = 0.0f;
    // Start values the concrete emitters give new particles.
    float minSize = 0.1f;
    float maxSize = 0.1f;
    float minEnergy = 3.0f;
    float maxEnergy = 3.0f;
    float minEmission = 50.0f;
    float maxEmission = 50.0f;
    float emitterVelocityScale = 0.05f;
    Vector3f worldVelocity = Vector3f::zero;
    Vector3f localVelocity = Vector3f::zero;
    Vector3f randomVelocity = Vector3f::zero;
    float angularVelocity = 0.0f;
    float randomAngularVelocity = 0.0f;
    uint8_t randomRotation = 0;
    uint8_t useWorldSpace = 1;
    uint8_t enabled = 1;
    uint8_t emit = 1;
    uint8_t oneShot = 0;
    uint8_t resetPositionPending = 1;
    int32_t listIndex = -1;

protected:
    // Energy, size, velocity and spin of particle i by the start values.
    void StartParticle(LegacyParticle& particle, const Vector3f& velocity, const Matrix3x3f& frame);
};

// New particles at random points inside an ellipsoid shell.
class EllipsoidParticleEmitter : public LegacyParticleEmitter
{
    REGISTER_DERIVED_CLASS(EllipsoidParticleEmitter, LegacyParticleEmitter)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit EllipsoidParticleEmitter(MemLabelId label = kMemBaseObject,
                                      ObjectCreationMode mode = kCreateObjectDefault);
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void EmitParticles(DynamicArray<LegacyParticle>& array, const Vector3f& velocity, const Matrix3x3f& frame,
                       size_t first) override;

    // Half extents of the ellipsoid.
    Vector3f ellipsoid = Vector3f(1.0f, 1.0f, 1.0f);
    // Particles start no nearer the centre than this share of the radius.
    float minEmitterRange = 0.0f;
};

// New particles at random points on the mesh's triangles, pushed out along
// the triangle's normal.
class LegacyMeshEmitter : public LegacyParticleEmitter
{
    REGISTER_DERIVED_CLASS(LegacyMeshEmitter, LegacyParticleEmitter)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit LegacyMeshEmitter(MemLabelId label = kMemBaseObject, ObjectCreationMode mode = kCreateObjectDefault);
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void EmitParticles(DynamicArray<LegacyParticle>& array, const Vector3f& velocity, const Matrix3x3f& frame,
                       size_t first) override;
    void SetMesh(const PPtr<Mesh>& mesh) { this->mesh = mesh; }

    PPtr<Mesh> mesh;
    float normalVelocity = 0.0f;
};

class ParticleAnimator : public Component
{
    REGISTER_DERIVED_CLASS(ParticleAnimator, Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum AutoDestruct : int32_t
    {
        kAutoDestructOff = 0,
        kAutoDestructArmed = 1,
        kAutoDestructParticlesSeen = 2,
    };
    explicit ParticleAnimator(MemLabelId label = kMemBaseObject, ObjectCreationMode mode = kCreateObjectDefault);
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The random forces' generator, shared by all animators, seeded with 2.
    static XorShiftRandom& ForceRandom();
    bool IsAutoDestructDue(const LegacyParticleContext& context) const;
    void Update(DynamicArray<LegacyParticle>& particles, LegacyParticleContext& context, float deltaTime);

    // Its length is the angular speed in radians per second.
    Vector3f worldRotationAxis = Vector3f::zero;
    Vector3f localRotationAxis = Vector3f::zero;
    // Half range of a random acceleration per axis.
    Vector3f rndForce = Vector3f::zero;
    Vector3f force = Vector3f::zero;
    // Share of the velocity kept per second.
    float damping = 1.0f;
    // Relative size growth per second.
    float sizeGrow = 0.0f;
    // Birth colour first, death colour last.
    ColorRGBA32 colorAnimation[5];
    int32_t autodestruct = kAutoDestructOff;
    uint8_t doesAnimateColor = 1;
    uint8_t simulationPaused = 0;

private:
    void Animate(DynamicArray<LegacyParticle>& particles, LegacyParticleContext& context, float deltaTime);
};

class WorldParticleCollider : public Component
{
    REGISTER_DERIVED_CLASS(WorldParticleCollider, Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit WorldParticleCollider(MemLabelId label = kMemBaseObject, ObjectCreationMode mode = kCreateObjectDefault);
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(minKillVelocity, "minKillVelocity");
        transfer.Transfer(bounceFactor, "bounceFactor");
        transfer.Transfer(collisionEnergyLoss, "collisionEnergyLoss");
        transfer.Transfer(collidesWith, "collidesWith");
        transfer.Transfer(sendCollisionMessage, "sendCollisionMessage");
        transfer.Align();
    }
    void Update(DynamicArray<LegacyParticle>& particles, LegacyParticleContext& context, float deltaTime);

    float minKillVelocity = 0.0f;
    float bounceFactor = 0.5f;
    float collisionEnergyLoss = 0.0f;
    int32_t collidesWith = -1;
    uint8_t sendCollisionMessage = 0;
};

// Draws an emitter's particles; here it keeps their bounds for culling.
class Transform;
class LegacyParticleRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(LegacyParticleRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit LegacyParticleRenderer(MemLabelId label = kMemBaseObject, ObjectCreationMode mode = kCreateObjectDefault);
    ~LegacyParticleRenderer() override;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
    // The emitter's particles as camera-facing quads with the particle
    // renderer's billboard code.
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;
    // The box of the context's bounds, widened by the largest grown size, in
    // the space of the renderer's transform; marks the transform data changed.
    void UpdateParticleBounds(const LegacyParticleContext& context, const Transform& transform);
};

template <class TransferFunction>
void LegacyParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(enabled, "enabled");
    transfer.Transfer(emit, "emit");
    transfer.Transfer(oneShot, "oneShot");
    transfer.Transfer(useWorldSpace, "useWorldSpace");
    transfer.Transfer(randomRotation, "randomRotation");
    transfer.Align();
    transfer.Transfer(minSize, "minSize");
    transfer.Transfer(maxSize, "maxSize");
    transfer.Transfer(minEnergy, "minEnergy");
    transfer.Transfer(maxEnergy, "maxEnergy");
    transfer.Transfer(minEmission, "minEmission");
    transfer.Transfer(maxEmission, "maxEmission");
    transfer.Transfer(emitterVelocityScale, "emitterVelocityScale");
    transfer.Transfer(worldVelocity, "worldVelocity");
    transfer.Transfer(localVelocity, "localVelocity");
    transfer.Transfer(randomVelocity, "randomVelocity");
    transfer.Transfer(angularVelocity, "angularVelocity");
    transfer.Transfer(randomAngularVelocity, "randomAngularVelocity");
}

template <class TransferFunction>
void EllipsoidParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(ellipsoid, "ellipsoid");
    transfer.Transfer(minEmitterRange, "minEmitterRange");
}

template <class TransferFunction>
void LegacyMeshEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(mesh, "mesh");
    transfer.Transfer(normalVelocity, "normalVelocity");
}

template <class TransferFunction>
void ParticleAnimator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(worldRotationAxis, "worldRotationAxis");
    transfer.Transfer(localRotationAxis, "localRotationAxis");
    transfer.Transfer(rndForce, "rndForce");
    transfer.Transfer(force, "force");
    transfer.Transfer(damping, "damping");
    transfer.Transfer(sizeGrow, "sizeGrow");
    static const char* const kColorNames[5] = {"color0", "color1", "color2", "color3", "color4"};
    for (int i = 0; i < 5; ++i)
    {
        GradientKeyField field{colorAnimation[i]};
        transfer.Transfer(field, kColorNames[i]);
    }
    transfer.Transfer(autodestruct, "autodestruct");
    transfer.Transfer(doesAnimateColor, "doesAnimateColor");
    transfer.Transfer(simulationPaused, "simulationPaused");
    transfer.Align();
}
