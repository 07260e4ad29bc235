#pragma once

// The always-on module that gives new particles their start state and owns
// the system's gravity.

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Utilities/EngineUtilities/Gradient.h"
#include "Runtime/Particles/ParticleCurve.h"
#include "Runtime/Particles/ParticleRandom.h"

#include <cstddef>
#include <cstdint>

struct ParticleStorage;
struct ParticleSystemSettings;
struct ParticleSystemState;

enum ParticleGradientMode : uint16_t
{
    kParticleGradientConstant = 0,
    kParticleGradient = 1,
    kParticleGradientRandomBetweenColors = 2,
    kParticleGradientRandomBetweenGradients = 3,
};

// A particle colour: a constant, a gradient over t, or a random blend by a
// byte of two colours or of two gradients. All in 8-bit fixed point.
struct ParticleGradient
{
    Gradient maxGradient;
    Gradient minGradient;
    ColorRGBA32 minColor{255, 255, 255, 255};
    ColorRGBA32 maxColor{255, 255, 255, 255};
    uint16_t mode = kParticleGradientConstant;

    static const char* GetTypeString() { return "ParticleGradient"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(maxGradient, "maxGradient");
        transfer.Transfer(minGradient, "minGradient");
        GradientKeyField minField{minColor};
        GradientKeyField maxField{maxColor};
        transfer.Transfer(minField, "minColor");
        transfer.Transfer(maxField, "maxColor");
        transfer.Transfer(mode, "mode");
        transfer.Align();
    }

    // b weighs maxColor by b / 256 (rounded down), so 255 stops just short
    // of it; between gradients b weighs minGradient. t is clamped to [0, 1].
    ColorRGBA32 Evaluate(uint8_t b, float t) const;
    // The gradient at T (65535 for 1): colour and alpha keys each searched on
    // their own; opaque white where a list has no segment.
    static ColorRGBA32 EvaluateGradient(const Gradient& gradient, uint32_t T);
    static ColorRGBA32 Lerp(ColorRGBA32 from, ColorRGBA32 to, int f);
    static uint32_t FixedTime(float t);
};

// One batch of deferred emission: count particles emitted at time, now age
// seconds old; the first rateCount of them are spaced (k + carry) × spacing apart.
struct ParticleEmitRequest
{
    float time = 0.0f;
    float age = 0.0f;
    float carry = 0.0f;
    float spacing = 0.0f;
    int32_t count = 0;
    uint64_t rateCount = 0;
};

struct StartValuesModule
{
    ParticleCurve startLifetime;
    ParticleCurve startSpeed;
    ParticleGradient startColor;
    ParticleCurve startSize;
    ParticleCurve startRotation;
    float gravityModifier = 0.0f;
    float inheritVelocity = 0.0f;
    int32_t maxParticles = 1000;
    XorShiftRandom random{0u};

    static const char* GetTypeString() { return "StartValuesModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(startLifetime, "startLifetime");
        transfer.Transfer(startSpeed, "startSpeed");
        transfer.Transfer(startColor, "startColor");
        transfer.Transfer(startSize, "startSize");
        transfer.Transfer(startRotation, "startRotation");
        transfer.Transfer(gravityModifier, "gravityModifier");
        transfer.Transfer(inheritVelocity, "inheritVelocity");
        transfer.Transfer(maxParticles, "maxParticles");
        transfer.Transfer(random, "random");
    }

    // Initialises particles first.. to the end of storage, emitted at
    // emissionTime from the frame's position along its +z axis.
    void Start(const ParticleSystemSettings& settings, ParticleStorage& storage, const Matrix4x4f& frame, size_t first,
               float emissionTime);
    // Appends the request's particles that are still alive at their ages.
    void EmitDeferred(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                      ParticleStorage& storage, const ParticleEmitRequest& request);
    static Vector3f GetGravity(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                               float gravityModifier);
    Vector3f GetGravity(const ParticleSystemSettings& settings, const ParticleSystemState& state) const
    {
        return GetGravity(settings, state, gravityModifier);
    }
    // Per step: gravity into velocity, per-step accumulators cleared.
    void UpdateGravity(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                       ParticleStorage& storage, size_t first, size_t end, float step) const;

private:
    struct Draw
    {
        ColorRGBA32 color;
        float size, lifetime, rotation;
    };
    Draw DrawValues(float t);
    void Write(ParticleStorage& storage, size_t i, const Matrix4x4f& frame, const Draw& draw, float lifetime);
};
