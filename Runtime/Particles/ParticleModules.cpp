/*
 * Applies velocity, force, wind, speed limits and spin to the shared ParticleStorage arrays, and
 * writes sizes, sheet frames and colours into arrays the caller passes in for drawing. The ranged
 * updates handle particles first up to but not including end for one step, while the deferred ones
 * use curve integrals to add up a particle's whole life so far in one go. Random blends are mostly
 * derived again from the particle's seed plus an offset per module, so a particle keeps its blend
 * for life without storing it. Velocity over lifetime adds to animatedVelocity, which the speed
 * limit and the by-speed modules read together with velocity, so it has to be filled before they
 * run. Wind sources are first copied into the system state, and the wind update reads only that
 * copy.
 */
#include "Runtime/Particles/ParticleModules.h"

#include "Runtime/Core/Geometry/WindSource.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Particles/ParticleHost.h"

#include "Runtime/Particles/ParticleStorage.h"
#include "Runtime/Particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ParticleModulesCpp
{
// Clears only the translation elements; any scale in the upper 3x3 part stays in the result.
Matrix4x4f RotationOf(const Matrix4x4f& m)
{
    Matrix4x4f rotation = m;
    rotation[12] = rotation[13] = rotation[14] = 0.0f;
    return rotation;
}

Matrix4x4f InverseRotationOf(const Matrix4x4f& m)
{
    // The translation goes first, or transposing would move it into the projective row. The
    // transpose equals the inverse only while the 3x3 part is orthonormal, so callers rely on a
    // matrix without scale.
    Matrix4x4f inverse = RotationOf(m);
    inverse.Transpose();
    return inverse;
}

// True for the two modes that blend between a low and a high end, where the particle's random
// value matters.
bool UsesRandom(uint16_t mode)
{
    return mode == kParticleCurveTwoCurves || mode == kParticleCurveTwoConstants;
}

// velocity is the particle's own, changed by forces and wind; animatedVelocity is what curves add
// on top. Anything that judges speed must use the sum.
Vector3f TotalVelocity(const ParticleStorage& store, size_t i)
{
    return store.velocity[i] + store.animatedVelocity[i];
}

// Removes the dampen share of the excess over limit. Speed 10 with limit 4 and dampen 0.25 gives 1
// + 7.5 = 8.5; dampen 1 cuts straight to 4, and dampen 0 changes nothing. No step length enters,
// so the excess shrinks once per call.
float Limit(float s, float limit, float dampen)
{
    return s <= limit ? s : limit * dampen + (1.0f - dampen) * s;
}
} // namespace ParticleModulesCpp

bool ParticleModule::GetSpaceConversion(Matrix4x4f& to, Matrix4x4f& from, bool simulatesInWorld, bool valuesInWorld,
                                        const Matrix4x4f& localToWorld)
{
    using namespace ParticleModulesCpp;
    if (simulatesInWorld == valuesInWorld)
    {
        // Both outputs are written here too, so a caller may multiply by them without looking at
        // the result; false only tells it that it can skip the work.
        to.SetIdentity();
        from.SetIdentity();
        return false;
    }
    // For a world-space system with local values, to is the local-to-world rotation and from its
    // inverse; for a local system with world values the two swap.
    to = simulatesInWorld ? RotationOf(localToWorld) : InverseRotationOf(localToWorld);
    from = simulatesInWorld ? InverseRotationOf(localToWorld) : RotationOf(localToWorld);
    return true;
}

void ParticleModule::GetSpaceMatrix(Matrix4x4f& to, bool simulatesInWorld, bool valuesInWorld,
                                    const Matrix4x4f& localToWorld)
{
    // Only to is wanted here; from is worked out and dropped.
    Matrix4x4f from;
    GetSpaceConversion(to, from, simulatesInWorld, valuesInWorld, localToWorld);
}

float ParticleModule::MapSpeed(float speed, float low, float high)
{
    // Equal ends would divide by zero below.
    if (high == low)
        return 0.0f;
    // Range 2 to 10 gives k = 0.125, so speed 6 maps to 0.75 - 0.25 = 0.5. Speeds outside the
    // range stick to 0 or 1, and a reversed range simply maps downwards.
    const float k = 1.0f / (high - low);
    return std::clamp(speed * k - low * k, 0.0f, 1.0f);
}

void ParticleCurve3::Evaluate(const ParticleStorage& store, size_t first, size_t end, uint32_t offset,
                              Vector3f* out) const
{
    using namespace ParticleModulesCpp;
    const ParticleCurve* axes[3] = {&x, &y, &z};
    // Each flag holds only if it is true of all three axes, so one differing axis moves the whole
    // set to a more general path.
    bool constant = true, polynomials = true, random = true;
    for (const ParticleCurve* curve : axes)
    {
        constant = constant && curve->mode == kParticleCurveConstant;
        polynomials = polynomials && curve->polynomialsValid;
        random = random && UsesRandom(curve->mode);
    }
    for (size_t i = first; i < end; ++i)
    {
        // out is packed from zero: particle first lands in out[0], so it needs room for end -
        // first values.
        Vector3f& value = out[i - first];
        if (constant)
        {
            // A constant curve's value is its scale, so neither the age nor a random draw is
            // needed.
            value = Vector3f(x.scale, y.scale, z.scale);
            continue;
        }
        const float t = store.NormalizedAge(i);
        // Restarting the generator from seed plus offset gives the particle the same three values
        // every step. AxisRandoms draws in the same way, which keeps the deferred updates on the
        // same blend; change both together.
        XorShiftRandom draws(store.randomSeed[i] + offset);
        float r[3];
        // All three are drawn even if an axis has no use for its own, so that y and z do not shift
        // when another axis changes mode.
        for (float& ri : r)
            ri = draws.Next01();
        for (int a = 0; a < 3; ++a)
        {
            const ParticleCurve& curve = *axes[a];
            float v;
            if (polynomials && random)
                v = (1.0f - r[a]) * curve.minPolynomial.Evaluate(t) + r[a] * curve.maxPolynomial.Evaluate(t);
            else if (polynomials)
                v = curve.maxPolynomial.Evaluate(t);
            else
            {
                // Keyframe curves are stored unscaled and need the scale here, while the
                // polynomials above are read without it. A random value of 0 gives the min curve
                // and 1 the max curve.
                v = curve.maxCurve.Evaluate(t) * curve.scale;
                if (curve.mode == kParticleCurveTwoCurves)
                    v = r[a] * v + (1.0f - r[a]) * (curve.minCurve.Evaluate(t) * curve.scale);
            }
            (&value.x)[a] = v;
        }
    }
}

void ParticleCurveIntegral::Build(const ParticleCurve& curve, bool usePolynomials, bool secondIntegral)
{
    // Evaluate picks its representation and its order of integration by these two flags, so they
    // must match what is built below. Only one pair, either high and low or the segmented ones, is
    // filled.
    twoSegment = usePolynomials;
    second = secondIntegral;
    if (usePolynomials)
    {
        high = curve.maxPolynomial;
        low = curve.minPolynomial;
        for (TwoSegmentPolynomial* p : {&high, &low})
            secondIntegral ? p->MakeDoubleIntegral() : p->MakeIntegral();
        return;
    }
    segmentedHigh.BuildFromCurve(curve.maxCurve, curve.scale);
    // Without a min curve both ends come from the max curve, so the blend in Evaluate gives the
    // same value for every r. The scale is built in, and Evaluate does not apply it again.
    segmentedLow.BuildFromCurve(curve.UsesMinCurve() ? curve.minCurve : curve.maxCurve, curve.scale);
    for (SegmentedPolynomial* p : {&segmentedHigh, &segmentedLow})
        secondIntegral ? p->MakeDoubleIntegral() : p->MakeIntegral();
}

float ParticleCurveIntegral::Evaluate(float t, float r) const
{
    // Needs an earlier Build. The result is over normalised age, so callers multiply by the
    // lifetime for a first integral and by its square for a second one.
    float h, l;
    if (twoSegment)
    {
        h = second ? high.EvaluateDoubleIntegral(t) : high.EvaluateIntegral(t);
        l = second ? low.EvaluateDoubleIntegral(t) : low.EvaluateIntegral(t);
    }
    else
    {
        h = second ? segmentedHigh.EvaluateDoubleIntegral(t) : segmentedHigh.EvaluateIntegral(t);
        l = second ? segmentedLow.EvaluateDoubleIntegral(t) : segmentedLow.EvaluateIntegral(t);
    }
    return (1.0f - r) * l + r * h;
}

void ParticleCurve3::BuildIntegrals(ParticleCurveIntegral out[3], bool secondIntegral) const
{
    // One axis without valid polynomials sends all three to the keyframe curves.
    const bool polynomials = x.polynomialsValid && y.polynomialsValid && z.polynomialsValid;
    out[0].Build(x, polynomials, secondIntegral);
    out[1].Build(y, polynomials, secondIntegral);
    out[2].Build(z, polynomials, secondIntegral);
}

namespace ParticleModulesCpp
{
// The three per-axis random values of a particle.
void AxisRandoms(uint32_t seed, uint32_t offset, float r[3])
{
    // The sum wraps as unsigned arithmetic, which is harmless for a seed.
    XorShiftRandom draws(seed + offset);
    for (int a = 0; a < 3; ++a)
        r[a] = draws.Next01();
}

Vector3f EvaluateAxes(const ParticleCurveIntegral integrals[3], float t, const float r[3])
{
    return Vector3f(integrals[0].Evaluate(t, r[0]), integrals[1].Evaluate(t, r[1]), integrals[2].Evaluate(t, r[2]));
}

// The matrix turns curve values into the space the store is simulated in, taking into account that
// the setting is phrased as local and the conversion asks for world.
Matrix4x4f ValueSpace(const ParticleSystemSettings& settings, const ParticleSystemState& state, bool inWorldSpace)
{
    Matrix4x4f F;
    ParticleModule::GetSpaceMatrix(F, !settings.simulateInLocalSpace, inWorldSpace, state.localToWorld);
    return F;
}

// body(i, lifetime at birth, normalised age, the three axis randoms) for every particle.
template <class Body>
void ForEachAged(const ParticleStorage& store, uint32_t offset, const Body& body)
{
    // Covers the whole store rather than a range, because the deferred updates work on every
    // particle at once.
    for (size_t i = 0; i < store.Count(); ++i)
    {
        float r[3];
        AxisRandoms(store.randomSeed[i], offset, r);
        body(i, store.startLifetime[i], store.NormalizedAge(i), r);
    }
}
} // namespace ParticleModulesCpp

void VelocityOverLifetimeModule::UpdateDeferred(const ParticleSystemSettings& settings,
                                                const ParticleSystemState& state, ParticleStorage& store) const
{
    using namespace ParticleModulesCpp;
    const Matrix4x4f F = ValueSpace(settings, state, inWorldSpace != 0);
    ParticleCurveIntegral first[3];
    curves.BuildIntegrals(first, false);
    ForEachAged(store, kParticleRandomVelocityOverLifetime,
                [&](size_t i, float L, float t, const float r[3])
                {
                    // The integral runs over normalised age, so the lifetime turns it into
                    // distance. A constant speed of 2 with lifetime 5 at age 0.4 gives 0.8 * 5 =
                    // 4, the same as 2 for two seconds.
                    store.position[i] += F.MultiplyVector3(EvaluateAxes(first, t, r) * L);
                    // The current curve value is stored as well, so that speed readers see the
                    // particle as if it had been stepped here. It uses the same randoms as the
                    // distance above.
                    const Vector3f value(curves.x.Evaluate(t, r[0]), curves.y.Evaluate(t, r[1]),
                                         curves.z.Evaluate(t, r[2]));
                    store.animatedVelocity[i] += F.MultiplyVector3(value);
                });
}

void ForceOverLifetimeModule::UpdateDeferred(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                                             ParticleStorage& store) const
{
    using namespace ParticleModulesCpp;
    const Matrix4x4f F = ValueSpace(settings, state, inWorldSpace != 0);
    ParticleCurveIntegral first[3], second[3];
    curves.BuildIntegrals(first, false);
    // Force changes velocity, and velocity changes position, so velocity needs the first integral
    // and position the second.
    curves.BuildIntegrals(second, true);
    ForEachAged(store, kParticleRandomForceOverLifetime,
                [&](size_t i, float L, float t, const float r[3])
                {
                    // A constant force of 3 with lifetime 4 at age 0.25 moves the particle by 3 *
                    // 0.03125 * 16 = 1.5 and adds a velocity of 0.75 * 4 = 3, which matches one
                    // second of steady acceleration.
                    store.position[i] += F.MultiplyVector3(EvaluateAxes(second, t, r) * (L * L));
                    store.velocity[i] += F.MultiplyVector3(EvaluateAxes(first, t, r) * L);
                });
}

void ParticleCurve3::CalculateProceduralBounds(Vector3f& boundsMin, Vector3f& boundsMax, const Matrix4x4f& frame,
                                               float T, bool doubleIntegral, bool inWorldSpace) const
{
    const ParticleCurve* axes[3] = {&x, &y, &z};
    // The curve ranges are over a normalised lifetime; a second integral scales with the square of
    // the real one.
    const float factor = doubleIntegral ? T * T : T;
    for (int a = 0; a < 3; ++a)
    {
        const ParticleValueRange range = doubleIntegral ? axes[a]->BuildDoubleIntegral() : axes[a]->BuildIntegral();
        (&boundsMin.x)[a] = range.min * factor;
        (&boundsMax.x)[a] = range.max * factor;
    }
    if (!inWorldSpace)
        return;
    // World-space values are turned into the frame's own axes; direction and length matter here,
    // not the frame's position.
    const Matrix4x4f inverse = ParticleModulesCpp::InverseRotationOf(frame);
    const float inf = std::numeric_limits<float>::infinity();
    // Starting from inverted infinities lets the first corner set both ends.
    Vector3f low(inf, inf, inf), high(-inf, -inf, -inf);
    // After a rotation the old min and max corners need no longer be the extremes, so all eight
    // are turned and a new box is put round them. Bits 1, 2 and 4 choose max for x, y and z:
    // corner 5 takes max x, min y and max z.
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector3f p((corner & 1) ? boundsMax.x : boundsMin.x, (corner & 2) ? boundsMax.y : boundsMin.y,
                         (corner & 4) ? boundsMax.z : boundsMin.z);
        const Vector3f q = inverse.MultiplyVector3(p);
        low = Min(low, q);
        high = Max(high, q);
    }
    boundsMin = low;
    boundsMax = high;
}

void VelocityOverLifetimeModule::Update(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                                        ParticleStorage& store, size_t first, size_t end) const
{
    Matrix4x4f F;
    ParticleModule::GetSpaceMatrix(F, !settings.simulateInLocalSpace, inWorldSpace != 0, state.localToWorld);
    DynamicArray<Vector3f> values;
    // first must not be greater than end, as the unsigned difference would wrap to a huge size.
    values.resize(end - first);
    // The values are added without a step factor, since they are velocities and not changes of
    // velocity.
    curves.Evaluate(store, first, end, kParticleRandomVelocityOverLifetime, values.data());
    for (size_t i = first; i < end; ++i)
        store.animatedVelocity[i] += F.MultiplyVector3(values[i - first]);
}

void ForceOverLifetimeModule::Update(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                                     ParticleStorage& store, size_t first, size_t end, float step)
{
    Matrix4x4f F;
    ParticleModule::GetSpaceMatrix(F, !settings.simulateInLocalSpace, inWorldSpace != 0, state.localToWorld);
    DynamicArray<Vector3f> values;
    values.resize(end - first);
    if (randomizePerFrame)
        for (size_t i = first; i < end; ++i)
        {
            const float t = store.NormalizedAge(i);
            // Separate declarators fix the order of the draws as x, y, z. These come from the
            // module's own generator, whose state moves on with each particle, which is why this
            // update is not const.
            const float rx = random.Next01(), ry = random.Next01(), rz = random.Next01();
            values[i - first] = Vector3f(curves.x.Evaluate(t, rx), curves.y.Evaluate(t, ry), curves.z.Evaluate(t, rz));
        }
    else
        curves.Evaluate(store, first, end, kParticleRandomForceOverLifetime, values.data());
    // Multiplying by step makes the value an acceleration; no mass is involved.
    for (size_t i = first; i < end; ++i)
        store.velocity[i] += F.MultiplyVector3(values[i - first]) * step;
}

void WindModule::Update(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                        ParticleStorage& store, size_t first, size_t end, float step) const
{
    Matrix4x4f M;
    // Wind snapshots are in world space, so a local system needs them brought into its own. The
    // full inverse is used rather than a rotation, because a spherical source's position also
    // needs the translation.
    if (settings.simulateInLocalSpace)
        Matrix4x4f::InvertGeneral(state.localToWorld, M);
    for (const WindSnapshot& source : state.windSources)
    {
        const float s = source.strength * multiplier;
        if (source.kind == WindSnapshot::kDirectional)
        {
            // The push is the same for every particle, so it is worked out once per source.
            const Vector3f push = M.MultiplyVector3(source.direction) * (s * step);
            for (size_t i = first; i < end; ++i)
                store.velocity[i] += push;
        }
        else if (source.kind == WindSnapshot::kSpherical)
        {
            const Vector3f c = M.MultiplyPoint3(source.position);
            // Squared distance from the source's centre to the bounds box, zero when the centre is
            // inside. Being outside by 3 on x and 4 on y gives 25.
            float distance2 = 0.0f;
            for (int a = 0; a < 3; ++a)
            {
                const float v = (&c.x)[a];
                const float low = (&state.boundsMin.x)[a], high = (&state.boundsMax.x)[a];
                const float outside = v < low ? low - v : (v > high ? v - high : 0.0f);
                distance2 += outside * outside;
            }
            // Touching is not enough: radius 5 does not reach a box at squared distance 25. A
            // radius of 0 never passes either, which keeps the division by radius below valid.
            if (!(distance2 < source.radius * source.radius))
                continue;
            for (size_t i = first; i < end; ++i)
            {
                const Vector3f v = c - store.position[i];
                const float d = Magnitude(v);
                // At the centre there is no direction, and dividing by so small a length would
                // blow up.
                if (d <= 1e-5f)
                    continue;
                // The strength falls off with the square of the distance: three quarters is left
                // at half the radius and nothing at the edge or beyond.
                const float f = std::clamp(d / source.radius, 0.0f, 1.0f);
                store.velocity[i] += (v / d) * (s * (1.0f - f * f) * step);
            }
        }
    }
}

void WindModule::CollectWindSources(const ParticleSystemSettings& /*settings*/, ParticleSystemState& state)
{
    const WindSourceList& list = GetWindSourceList();
    // Counting first lets the array reserve once instead of growing while it is filled.
    size_t count = 0;
    for (const WindSourceNode* node = list.Begin(); node != list.End(); node = node->next)
        ++count;
    state.windSources.clear();
    state.windSources.reserve(count);
    const float time = GetModule<IParticleHost>().GetTime();
    constexpr float kPi = 3.14159265358979323846f;
    for (const WindSourceNode* node = list.Begin(); node != list.End(); node = node->next)
    {
        const WindSource& source = *node->source;
        // A snapshot's strength starts at 0, so a source that skips the transform block below has
        // no effect.
        WindSnapshot snapshot;
        snapshot.kind = source.spherical ? WindSnapshot::kSpherical : WindSnapshot::kDirectional;
        snapshot.radius = source.radius;
        // A source without a transform has nowhere to blow from: it stays, pushing nothing.
        const Orvex::GameObject* owner = source.gameObject;
        Transform* transform = owner != nullptr ? owner->QueryComponent<Transform>() : nullptr;
        if (transform != nullptr)
        {
            const Matrix4x4f world = transform->GetLocalToWorldMatrix();
            snapshot.position = world.GetPosition();
            snapshot.direction = world.GetAxisZ();
            const float a = time * kPi * source.pulseFrequency;
            // Three cosines of different frequency keep the pulse from looking regular, and 0.333
            // brings their sum back to about one. At time 0, main strength 2 and pulse magnitude
            // 0.5 give 2 * 1.4995 = 2.999. A magnitude well above 1 can turn the strength negative
            // at times.
            snapshot.strength =
                source.mainStrength *
                (1.0f + source.pulseMagnitude * (std::cos(a) + std::cos(0.375f * a) + std::cos(0.05f * a)) * 0.333f);
        }
        state.windSources.push_back(snapshot);
    }
}

void WindModule::FreeWindSources(ParticleSystemState& state)
{
    // CollectWindSources clears and reserves for itself, so nothing has to survive from one frame
    // to the next.
    state.windSources.free();
}

void VelocityLimitModule::Update(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                                 ParticleStorage& store, size_t first, size_t end) const
{
    using namespace ParticleModulesCpp;
    if (separateAxes)
    {
        Matrix4x4f to, from;
        const bool convert = ParticleModule::GetSpaceConversion(to, from, !settings.simulateInLocalSpace,
                                                                inWorldSpace != 0, state.localToWorld);
        for (size_t i = first; i < end; ++i)
        {
            const float x = store.NormalizedAge(i);
            // Three draws, one per axis, repeat for the particle each step, so its limits follow
            // its age and do not flicker.
            XorShiftRandom draws(store.randomSeed[i] + kParticleRandomVelocityLimit);
            const float rx = draws.Next01(), ry = draws.Next01(), rz = draws.Next01();
            const float limits[3] = {limitX.Evaluate(x, rx), limitY.Evaluate(x, ry), limitZ.Evaluate(x, rz)};
            Vector3f v = TotalVelocity(store, i);
            Vector3f animated = store.animatedVelocity[i];
            if (convert)
            {
                v = to.MultiplyVector3(v);
                animated = to.MultiplyVector3(animated);
            }
            for (int a = 0; a < 3; ++a)
            {
                float& c = (&v.x)[a];
                // The limit applies to the size of the component and copysign restores its
                // direction: -10 with limit 4 and dampen 0.5 becomes -7.
                c = std::copysign(Limit(std::abs(c), limits[a], dampen), c);
            }
            // Only velocity is written, so the animated part is taken off again; adding it back
            // later gives the limited total.
            Vector3f result = v - animated;
            store.velocity[i] = convert ? from.MultiplyVector3(result) : result;
        }
        return;
    }
    for (size_t i = first; i < end; ++i)
    {
        const float x = store.NormalizedAge(i);
        float L;
        // A constant limit skips the random value, which could not change it.
        if (limit.mode == kParticleCurveConstant)
            L = limit.scale;
        else
        {
            const float r = Random01(store.randomSeed[i], kParticleRandomVelocityLimit);
            if (limit.polynomialsValid)
                L = limit.mode == kParticleCurveCurve
                        ? limit.maxPolynomial.Evaluate(x)
                        : (1.0f - r) * limit.minPolynomial.Evaluate(x) + r * limit.maxPolynomial.Evaluate(x);
            else
            {
                L = limit.maxCurve.Evaluate(x) * limit.scale;
                if (limit.mode == kParticleCurveTwoCurves)
                    L = r * L + (1.0f - r) * (limit.minCurve.Evaluate(x) * limit.scale);
            }
        }
        const Vector3f v = TotalVelocity(store, i);
        const float s = Magnitude(v);
        // A total close to zero has no usable direction. With zero here, the particle's own
        // velocity just cancels the animated part.
        const Vector3f direction = s > 1e-5f ? v / s : Vector3f::zero;
        store.velocity[i] = direction * Limit(s, L, dampen) - store.animatedVelocity[i];
    }
}

void ParticleCurveModule::Evaluate(const ParticleStorage& store, size_t first, size_t end, bool bySpeed,
                                   uint32_t offset, float* out) const
{
    for (size_t i = first; i < end; ++i)
    {
        // Speed includes animatedVelocity, so the result depends on the velocity modules having
        // run for this step.
        const float t = bySpeed ? ParticleModule::MapSpeed(Magnitude(ParticleModulesCpp::TotalVelocity(store, i)),
                                                           range[0], range[1])
                                : store.NormalizedAge(i);
        const float r = curve.mode == kParticleCurveConstant ? 0.0f : Random01(store.randomSeed[i], offset);
        out[i - first] = curve.Evaluate(t, r);
    }
}

void RotationOverLifetimeModule::Update(ParticleStorage& store, size_t first, size_t end) const
{
    // The second test also guards the unsigned subtraction below.
    if (!store.hasRotationalSpeed || first >= end)
        return;
    DynamicArray<float> values;
    values.resize(end - first);
    Evaluate(store, first, end, false, kParticleRandomRotationOverLifetime, values.data());
    // Adds to the speed and does not overwrite it, so both rotation modules can contribute.
    for (size_t i = first; i < end; ++i)
        store.rotationalSpeed[i] += values[i - first];
}

void RotationOverLifetimeModule::UpdateDeferred(ParticleStorage& store) const
{
    ParticleCurveIntegral integral;
    integral.Build(curve, curve.polynomialsValid != 0, false);
    for (size_t i = 0; i < store.Count(); ++i)
    {
        const float r = Random01(store.randomSeed[i], kParticleRandomRotationOverLifetime);
        // Writes the angle itself, not the speed. A constant 90 with lifetime 4 at age 0.5 adds 4
        // * 45 = 180. Seed and offset are those of Update, so the particle turns by its usual
        // blend.
        store.rotation[i] += store.startLifetime[i] * integral.Evaluate(store.NormalizedAge(i), r);
    }
}

void RotationBySpeedModule::Update(ParticleStorage& store, size_t first, size_t end) const
{
    if (!store.hasRotationalSpeed || first >= end)
        return;
    DynamicArray<float> values;
    values.resize(end - first);
    Evaluate(store, first, end, true, kParticleRandomRotationBySpeed, values.data());
    for (size_t i = first; i < end; ++i)
        store.rotationalSpeed[i] += values[i - first];
}

void SizeOverLifetimeModule::Update(const ParticleStorage& store, float* sizes, size_t first, size_t end) const
{
    for (size_t i = first; i < end; ++i)
    {
        float value;
        // A range of one particle puts its value in out[0], so a single local is enough and no
        // array is allocated. sizes, in contrast, is indexed by the particle's own index.
        Evaluate(store, i, i + 1, false, kParticleRandomSizeOverLifetime, &value);
        sizes[i] *= std::max(value, 0.0f);
    }
}

void SizeBySpeedModule::Update(const ParticleStorage& store, float* sizes, size_t first, size_t end) const
{
    for (size_t i = first; i < end; ++i)
    {
        float value;
        Evaluate(store, i, i + 1, true, kParticleRandomSizeBySpeed, &value);
        // Multiplying lets this stack with size over lifetime in either order; the clamp stops two
        // negative factors from making a visible size.
        sizes[i] *= std::max(value, 0.0f);
    }
}

void TextureSheetModule::Update(const ParticleStorage& store, float* frames, size_t first, size_t end) const
{
    // Other types leave frames as the caller filled it.
    if (animationType > 1)
        return;
    const float h = 1.0f / float(std::max(tilesY, 1));
    for (size_t i = first; i < end; ++i)
    {
        const float t = store.NormalizedAge(i);
        const float r = Random01(store.randomSeed[i], kParticleRandomTextureFrame);
        const float v = frameOverTime.Evaluate(t, r) * cycles;
        // Keeps the fraction so that cycles repeat the sheet: 0.75 with 3 cycles is 2.25, which
        // shows 0.25. A curve that reaches exactly 1 with one cycle wraps to the first frame.
        const float u = v - std::floor(v);
        if (animationType == 0)
        {
            frames[i] = u;
            continue;
        }
        // The random row comes from the seed, so a particle stays in one row for life.
        const float row = randomRow ? float(tilesY) * Random01(store.randomSeed[i], kParticleRandomTextureRow)
                                    : float(tilesY) * h * float(rowIndex);
        // The row picks a band of height h and u moves within it. With 4 rows, row 2 and u = 0.5
        // this is 0.5 + 0.125 = 0.625, which on 8 columns is tile 20, halfway along row 2.
        frames[i] = h * std::floor(row) + u * h;
    }
}

ColorRGBA32 ParticleColorModule::Multiply(ColorRGBA32 p, ColorRGBA32 k)
{
    // Adding 1 makes 255 a factor of exactly 256, so white loses nothing, and the result always
    // fits a byte. For example p = 200 with k = 127 gives 25600 >> 8 = 100.
    auto channel = [](uint8_t pc, uint8_t kc) { return uint8_t(((int(kc) + 1) * int(pc)) >> 8); };
    return ColorRGBA32(channel(p.r, k.r), channel(p.g, k.g), channel(p.b, k.b), channel(p.a, k.a));
}

ColorRGBA32 ParticleColorModule::EvaluatePrepared(const GradientOptimized& prepared, uint32_t T)
{
    const uint32_t count = std::min<uint32_t>(prepared.count, GradientOptimized::kMaxTimes);
    if (count < 2)
        return ColorRGBA32(255, 255, 255, 255);
    // Before the first key and after the last one the end colours hold. The times must be in
    // ascending order.
    T = std::clamp(T, prepared.times[0], prepared.times[count - 1]);
    uint32_t i = 0;
    // Stops at the last segment so that i + 1 stays a valid key. With times 0, 100 and 200, T =
    // 150 ends in segment 1, while T = 100 stays at the end of segment 0.
    while (i + 2 < count && prepared.times[i + 1] < T)
        ++i;
    // The stored reciprocal replaces a division per particle, and the product is taken in 64 bits
    // because it may not fit in 32.
    const int f = int((uint64_t(prepared.reciprocals[i]) * (T - prepared.times[i])) >> 16);
    return ParticleGradient::Lerp(prepared.colors[i], prepared.colors[i + 1], f);
}

void ParticleColorModule::Apply(const ParticleStorage& store, ColorRGBA32* colors, size_t first, size_t end,
                                bool bySpeed, uint32_t offset) const
{
    // Gradients are prepared once per call, outside the particle loop, and only in the modes that
    // read them.
    GradientOptimized high, low;
    if (color.mode == kParticleGradient || color.mode == kParticleGradientRandomBetweenGradients)
        color.maxGradient.InitializeOptimized(high);
    if (color.mode == kParticleGradientRandomBetweenGradients)
        color.minGradient.InitializeOptimized(low);
    for (size_t i = first; i < end; ++i)
    {
        const float x = bySpeed ? ParticleModule::MapSpeed(Magnitude(ParticleModulesCpp::TotalVelocity(store, i)),
                                                           range[0], range[1])
                                : store.NormalizedAge(i);
        const uint8_t f8 = RandomByte(store.randomSeed[i], offset);
        ColorRGBA32 k;
        if (color.mode == kParticleGradient)
            k = EvaluatePrepared(high, ParticleGradient::FixedTime(x));
        else if (color.mode == kParticleGradientRandomBetweenGradients)
        {
            const uint32_t T = ParticleGradient::FixedTime(x);
            // Both gradients are read at the same time, and the particle's fixed random byte moves
            // the colour from the max gradient towards the min one.
            k = ParticleGradient::Lerp(EvaluatePrepared(high, T), EvaluatePrepared(low, T), f8);
        }
        else
            k = color.Evaluate(f8, x);
        // Tints the colour already there, so the two colour modules can follow one another.
        colors[i] = Multiply(colors[i], k);
    }
}
