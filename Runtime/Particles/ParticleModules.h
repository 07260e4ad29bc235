#pragma once

// The optional per-step and per-draw particle modules: velocity, force and
// wind; velocity limit; rotation over lifetime and by speed; size, texture
// sheet and colour, which change only what is drawn. Each begins with its
// enabled byte and is run by the system only while that is set.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Particles/ParticleCurve.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleStartValues.h"

#include <cstddef>
#include <cstdint>

struct ParticleStorage;
struct ParticleSystemSettings;
struct ParticleSystemState;

enum ParticleModuleRandomOffset : uint32_t
{
    kParticleRandomVelocityOverLifetime = uint32_t(-520366028),
    kParticleRandomForceOverLifetime = 306581307u,
    kParticleRandomSizeOverLifetime = uint32_t(-1926462415),
    kParticleRandomSizeBySpeed = uint32_t(-209354897),
    kParticleRandomRotationOverLifetime = 1793934638u,
    kParticleRandomRotationBySpeed = uint32_t(-557535583),
    kParticleRandomTextureFrame = 326370691u,
    kParticleRandomTextureRow = uint32_t(-1353703356),
};

namespace ParticleModule
{
// When the system's space and the values' space differ: to takes velocities
// into the values' space, from brings them back; otherwise both identity.
bool GetSpaceConversion(Matrix4x4f& to, Matrix4x4f& from, bool simulatesInWorld, bool valuesInWorld,
                        const Matrix4x4f& localToWorld);
// The rotation that turns values into the system's space (identity when the
// two spaces agree).
void GetSpaceMatrix(Matrix4x4f& to, bool simulatesInWorld, bool valuesInWorld, const Matrix4x4f& localToWorld);
// A speed mapped by a range into [0, 1]; a range with equal ends maps every
// speed to 0.
float MapSpeed(float speed, float low, float high);
} // namespace ParticleModule

// A curve's first or second integral from 0 to t, for both of its ends:
// (1 - r)·low + r·high.
struct ParticleCurveIntegral
{
    bool twoSegment = true;
    bool second = false;
    TwoSegmentPolynomial high, low;
    SegmentedPolynomial segmentedHigh, segmentedLow;

    // With polynomials, from the curve's polynomial copies; otherwise from its
    // keyframe curves (the max curve twice when it has no min curve).
    void Build(const ParticleCurve& curve, bool usePolynomials, bool secondIntegral);
    float Evaluate(float t, float r) const;
};

// Three curves read together, one value per axis.
struct ParticleCurve3
{
    ParticleCurve x, y, z;

    template <class TransferFunction>
    void TransferAxes(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
    // Per particle: the axes' values at normalised age t with the particle's
    // own random values (three draws from its seed plus offset). Mixed modes
    // with valid polynomials read the max polynomial on every axis.
    void Evaluate(const ParticleStorage& store, size_t first, size_t end, uint32_t offset, Vector3f* out) const;
    // The box of the axes' first (or second) integrals over a lifetime of
    // T, times T (or T²); values in world space are brought into the frame's
    // rotation.
    void CalculateProceduralBounds(Vector3f& boundsMin, Vector3f& boundsMax, const Matrix4x4f& frame, float T,
                                   bool doubleIntegral, bool inWorldSpace) const;
    // The three axes' integrals, from polynomials only when every axis has them.
    void BuildIntegrals(ParticleCurveIntegral out[3], bool secondIntegral) const;
};

struct VelocityOverLifetimeModule
{
    uint8_t enabled = 0;
    ParticleCurve3 curves;
    uint8_t inWorldSpace = 0;

    static const char* GetTypeString() { return "VelocityOverLifetimeModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        curves.TransferAxes(transfer);
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
    }
    void Update(const ParticleSystemSettings& settings, const ParticleSystemState& state, ParticleStorage& store,
                size_t first, size_t end) const;
    void CalculateProceduralBounds(Vector3f& boundsMin, Vector3f& boundsMax, const Matrix4x4f& frame, float T) const
    {
        curves.CalculateProceduralBounds(boundsMin, boundsMax, frame, T, false, inWorldSpace != 0);
    }
    // Moves every particle of a rebuilt store by its age at once.
    void UpdateDeferred(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                        ParticleStorage& store) const;
};

struct ForceOverLifetimeModule
{
    uint8_t enabled = 0;
    ParticleCurve3 curves;
    uint8_t inWorldSpace = 0;
    uint8_t randomizePerFrame = 0;
    XorShiftRandom random{0u};

    static const char* GetTypeString() { return "ForceOverLifetimeModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        curves.TransferAxes(transfer);
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Transfer(randomizePerFrame, "randomizePerFrame");
        transfer.Align();
        transfer.Transfer(random, "random");
    }
    void Update(const ParticleSystemSettings& settings, const ParticleSystemState& state, ParticleStorage& store,
                size_t first, size_t end, float step);
    void CalculateProceduralBounds(Vector3f& boundsMin, Vector3f& boundsMax, const Matrix4x4f& frame, float T) const
    {
        curves.CalculateProceduralBounds(boundsMin, boundsMax, frame, T, true, inWorldSpace != 0);
    }
    void UpdateDeferred(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                        ParticleStorage& store) const;
};

// One scene wind source as a frame sees it.
struct WindSnapshot
{
    enum Kind : int32_t
    {
        kDirectional = 0,
        kSpherical = 1,
    };
    Vector3f position = Vector3f::zero;
    Vector3f direction = Vector3f::zAxis;
    int32_t kind = kDirectional;
    float radius = 0.0f;
    float strength = 0.0f;
};

struct WindModule
{
    uint8_t enabled = 0;
    float multiplier = 1.0f;

    static const char* GetTypeString() { return "WindModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(multiplier, "multiplier");
    }
    // Pushes by the frame's wind sources; a spherical source acts only when it
    // overlaps the system's bounds.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemState& state, ParticleStorage& store,
                size_t first, size_t end, float step) const;
    // Main thread, while the system is prepared for its frame: one snapshot
    // per scene wind source (GetWindSourceList), its pulse at the host's time.
    static void CollectWindSources(const ParticleSystemSettings& settings, ParticleSystemState& state);
    // After the frame's job.
    static void FreeWindSources(ParticleSystemState& state);
};

struct VelocityLimitModule
{
    uint8_t enabled = 0;
    ParticleCurve limitX, limitY, limitZ;
    ParticleCurve limit;
    uint8_t inWorldSpace = 0;
    uint8_t separateAxes = 0;
    // The share of the excess removed per step.
    float dampen = 1.0f;

    static const char* GetTypeString() { return "VelocityLimitModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(limitX, "limitX");
        transfer.Transfer(limitY, "limitY");
        transfer.Transfer(limitZ, "limitZ");
        transfer.Transfer(limit, "limit");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
        transfer.Transfer(dampen, "dampen");
    }
    void Update(const ParticleSystemSettings& settings, const ParticleSystemState& state, ParticleStorage& store,
                size_t first, size_t end) const;
};

// A curve over normalised age, or over speed mapped by a range.
struct ParticleCurveModule
{
    uint8_t enabled = 0;
    ParticleCurve curve;
    float range[2] = {0.0f, 1.0f};

    template <class TransferFunction>
    void TransferCurve(TransferFunction& transfer, bool withRange)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(curve, "curve");
        if (withRange)
        {
            transfer.Transfer(range[0], "rangeMin");
            transfer.Transfer(range[1], "rangeMax");
        }
    }
    // The curve's value per particle, at its age or its mapped speed.
    void Evaluate(const ParticleStorage& store, size_t first, size_t end, bool bySpeed, uint32_t offset,
                  float* out) const;
};

struct RotationOverLifetimeModule : ParticleCurveModule
{
    static const char* GetTypeString() { return "RotationOverLifetimeModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferCurve(transfer, false);
    }
    void Update(ParticleStorage& store, size_t first, size_t end) const;
    // Turns every particle of a rebuilt store by its age at once.
    void UpdateDeferred(ParticleStorage& store) const;
};

struct RotationBySpeedModule : ParticleCurveModule
{
    static const char* GetTypeString() { return "RotationBySpeedModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferCurve(transfer, true);
    }
    void Update(ParticleStorage& store, size_t first, size_t end) const;
};

struct SizeOverLifetimeModule : ParticleCurveModule
{
    static const char* GetTypeString() { return "SizeOverLifetimeModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferCurve(transfer, false);
    }
    // Scales the render sizes; a negative value hides the particle.
    void Update(const ParticleStorage& store, float* sizes, size_t first, size_t end) const;
};

struct SizeBySpeedModule : ParticleCurveModule
{
    static const char* GetTypeString() { return "SizeBySpeedModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferCurve(transfer, true);
    }
    void Update(const ParticleStorage& store, float* sizes, size_t first, size_t end) const;
};

struct TextureSheetModule
{
    uint8_t enabled = 0;
    ParticleCurve frameOverTime;
    int32_t tilesX = 1;
    int32_t tilesY = 1;
    // 0 the whole sheet, 1 a single row.
    uint32_t animationType = 0;
    int32_t rowIndex = 0;
    float cycles = 1.0f;
    uint8_t randomRow = 0;

    static const char* GetTypeString() { return "TextureSheetModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(frameOverTime, "frameOverTime");
        transfer.Transfer(tilesX, "tilesX");
        transfer.Transfer(tilesY, "tilesY");
        transfer.Transfer(animationType, "animationType");
        transfer.Transfer(rowIndex, "rowIndex");
        transfer.Transfer(cycles, "cycles");
        transfer.Transfer(randomRow, "randomRow");
        transfer.Align();
    }
    // Frame positions in [0, 1) of the sheet, tile floor(f × tilesX × tilesY).
    void Update(const ParticleStorage& store, float* frames, size_t first, size_t end) const;
};

// Multiplies render colours by a gradient at each particle's age, or at its
// speed mapped by a range.
struct ParticleColorModule
{
    uint8_t enabled = 0;
    ParticleGradient color;
    float range[2] = {0.0f, 1.0f};

    template <class TransferFunction>
    void TransferColor(TransferFunction& transfer, bool withRange)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(color, "color");
        if (withRange)
        {
            transfer.Transfer(range[0], "rangeMin");
            transfer.Transfer(range[1], "rangeMax");
        }
    }
    void Apply(const ParticleStorage& store, ColorRGBA32* colors, size_t first, size_t end, bool bySpeed,
               uint32_t offset) const;
    // ((k + 1) × p) >> 8 per channel: white keeps p.
    static ColorRGBA32 Multiply(ColorRGBA32 p, ColorRGBA32 k);
    // The prepared gradient at T; white with fewer than two keys.
    static ColorRGBA32 EvaluatePrepared(const GradientOptimized& prepared, uint32_t T);
};

struct ColorOverLifetimeModule : ParticleColorModule
{
    static const char* GetTypeString() { return "ColorOverLifetimeModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferColor(transfer, false);
    }
    void Update(const ParticleStorage& store, ColorRGBA32* colors, size_t first, size_t end) const
    {
        Apply(store, colors, first, end, false, kParticleRandomColorOverLifetime);
    }
};

struct ColorBySpeedModule : ParticleColorModule
{
    static const char* GetTypeString() { return "ColorBySpeedModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferColor(transfer, true);
    }
    void Update(const ParticleStorage& store, ColorRGBA32* colors, size_t first, size_t end) const
    {
        Apply(store, colors, first, end, true, kParticleRandomColorBySpeed);
    }
};
