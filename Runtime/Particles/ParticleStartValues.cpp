/*
 * Fills in the state of newborn particles and applies gravity to living ones. DrawValues turns one
 * random number into a particle's colour, size, lifetime and rotation, and Write stores these
 * along with a second number kept as its seed. Start does this for slots the caller has already
 * added, while EmitDeferred adds a slot itself once it knows the particle is still alive. Both use
 * the module's one generator, so the number and order of draws decide what later particles look
 * like.
 */
#include "Runtime/Particles/ParticleStartValues.h"

#include "Runtime/Particles/ParticleStorage.h"
#include "Runtime/Particles/ParticleSystem.h"

#include <algorithm>

// f runs from 0 to 256, and 256 gives exactly to. The shift rounds down for falling channels as
// well: at f 128, 0 to 255 gives 127, and 255 to 0 gives 255 - 128 = 127.
ColorRGBA32 ParticleGradient::Lerp(ColorRGBA32 from, ColorRGBA32 to, int f)
{
    auto channel = [f](uint8_t low, uint8_t high) { return uint8_t(int(low) + (((int(high) - int(low)) * f) >> 8)); };
    return ColorRGBA32(channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b), channel(from.a, to.a));
}

uint32_t ParticleGradient::FixedTime(float t)
{
    if (t > 1.0f)
        return 65535u;
    // Written as a negation so that NaN also ends up at 0 and does not reach the integer
    // conversion below.
    if (!(t > 0.0f))
        return 0u;
    return uint32_t(t * 65535.0f + 0.5f);
}

namespace
{
// The segment of a key list holding T (clamped to the list), as its first key
// and the 8-bit fraction into it; false for fewer than two keys.
bool FindParticleGradientSegment(const uint16_t* times, int count, uint32_t T, int& key, int& fraction)
{
    if (count < 2)
        return false;
    // Key times must ascend. The clamp puts T inside the list, so times before the first key or
    // after the last take that key's value.
    T = std::clamp<uint32_t>(T, times[0], times[count - 1]);
    for (int i = 0; i + 1 < count; ++i)
    {
        // A T exactly on a later key belongs to the segment that ends there, with fraction 256:
        // for keys at 0 and 65535 and T 65535, ((65535 << 16) / 65535) >> 8 is 256. The shifted
        // value still fits in 32 bits.
        if (T > times[i + 1])
            continue;
        uint32_t span = uint32_t(times[i + 1]) - times[i];
        // Happens only when the first two keys share a time and T equals it; the fraction is then
        // 0 and the first key is used.
        if (span == 0)
            span = 1;
        key = i;
        fraction = int((((T - times[i]) << 16) / span) >> 8);
        return true;
    }
    return false;
}
} // namespace

ColorRGBA32 ParticleGradient::EvaluateGradient(const Gradient& gradient, uint32_t T)
{
    ColorRGBA32 out(255, 255, 255, 255);
    int key = 0, f = 0;
    if (FindParticleGradientSegment(gradient.ctime, std::min<int>(gradient.m_NumColorKeys, Gradient::kMaxKeys), T, key,
                                    f))
    {
        const ColorRGBA32 rgb = Lerp(gradient.key[key], gradient.key[key + 1], f);
        out.r = rgb.r, out.g = rgb.g, out.b = rgb.b;
    }
    if (FindParticleGradientSegment(gradient.atime, std::min<int>(gradient.m_NumAlphaKeys, Gradient::kMaxKeys), T, key,
                                    f))
    {
        // Alpha shares the key entries with the colours but has its own times, so this key index
        // is independent of the one found for rgb.
        const int a0 = gradient.key[key].a, a1 = gradient.key[key + 1].a;
        out.a = uint8_t(a0 + (((a1 - a0) * f) >> 8));
    }
    return out;
}

ColorRGBA32 ParticleGradient::Evaluate(uint8_t b, float t) const
{
    switch (mode)
    {
    case kParticleGradient:
        return EvaluateGradient(maxGradient, FixedTime(t));
    case kParticleGradientRandomBetweenColors:
        return Lerp(minColor, maxColor, b);
    case kParticleGradientRandomBetweenGradients:
        return Lerp(EvaluateGradient(maxGradient, FixedTime(t)), EvaluateGradient(minGradient, FixedTime(t)), b);
    // Takes the constant mode and any value outside the enum.
    default:
        return maxColor;
    }
}

StartValuesModule::Draw StartValuesModule::DrawValues(float t)
{
    // All values of a particle come from this one number, so they vary together. r is its low 23
    // bits as a fraction in [0, 1), and b is the top 8 of those same bits: for r = 0.5, b is 128.
    const uint32_t o = random.Next();
    const float r = float(o & 0x7FFFFFu) * (1.0f / 8388608.0f);
    const uint8_t b = uint8_t((o >> 15) & 0xFFu);
    Draw draw;
    draw.color = startColor.Evaluate(b, t);
    draw.size = startSize.Evaluate(t, r);
    draw.lifetime = startLifetime.Evaluate(t, r);
    draw.rotation = startRotation.Evaluate(t, r);
    return draw;
}

void StartValuesModule::Write(ParticleStorage& storage, size_t i, const Matrix4x4f& frame, const Draw& draw,
                              float lifetime)
{
    // The velocity is just the frame's z axis; startSpeed is not applied here.
    storage.position[i] = frame.GetPosition();
    storage.velocity[i] = frame.GetAxisZ();
    storage.animatedVelocity[i] = Vector3f::zero;
    storage.lifetime[i] = lifetime;
    // Keeps the full drawn lifetime even when lifetime is already partly used up, so that
    // NormalizedAge is right: 5 drawn with 4 left gives 0.2.
    storage.startLifetime[i] = std::max(draw.lifetime, 0.0f);
    storage.size[i] = std::max(draw.size, 0.0f);
    storage.rotation[i] = draw.rotation;
    if (storage.hasRotationalSpeed)
        storage.rotationalSpeed[i] = 0.0f;
    storage.color[i] = draw.color;
    storage.randomSeed[i] = random.Next();
    if (storage.hasAxisOfRotation)
        storage.axisOfRotation[i] = Vector3f::zAxis;
    for (int a = 0; a < storage.emitAccumulatorCount; ++a)
        storage.emitAccumulator[a][i] = 0.0f;
}

void StartValuesModule::Start(const ParticleSystemSettings& settings, ParticleStorage& storage, const Matrix4x4f& frame,
                              size_t first, float emissionTime)
{
    const float t = emissionTime / settings.duration;
    for (size_t i = first; i < storage.Count(); ++i)
    {
        const Draw draw = DrawValues(t);
        Write(storage, i, frame, draw, std::max(draw.lifetime, 0.0f));
    }
}

void StartValuesModule::EmitDeferred(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                                     ParticleStorage& storage, const ParticleEmitRequest& request)
{
    Matrix4x4f frame;
    if (!settings.simulateInLocalSpace)
        frame = state.localToWorld;
    const float t = request.time / settings.duration;
    for (int32_t k = 0; k < request.count; ++k)
    {
        // Drawn before the test for being alive, so a dropped particle still uses up one random
        // number, though not the second one for a seed.
        const Draw draw = DrawValues(t);
        // With age 0.5, carry 0.25 and spacing 0.1, particle k = 2 is a further 0.225 old, so a
        // lifetime of 1 leaves 0.275. Particles from rateCount on get no extra age.
        const float spaced = uint64_t(k) < request.rateCount ? (float(k) + request.carry) * request.spacing : 0.0f;
        const float remaining = std::max(draw.lifetime, 0.0f) - request.age - spaced;
        if (remaining < 0.0f)
            continue;
        const size_t i = storage.Count();
        storage.Resize(i + 1);
        Write(storage, i, frame, draw, remaining);
    }
}

Vector3f StartValuesModule::GetGravity(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                                       float gravityModifier)
{
    if (!state.hasSceneGravity)
        return Vector3f::zero;
    Vector3f g = state.sceneGravity * gravityModifier;
    // Velocities are stored in simulation space, so world gravity has to be rotated into it.
    if (settings.simulateInLocalSpace)
        g = state.worldToLocal.MultiplyVector3(g);
    return g;
}

void StartValuesModule::UpdateGravity(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                                      ParticleStorage& storage, size_t first, size_t end, float step) const
{
    const Vector3f d = GetGravity(settings, state) * step;
    // Compares squared lengths: a velocity change below about 0.0001 in this step is skipped
    // altogether.
    if (d.x * d.x + d.y * d.y + d.z * d.z >= 9.99999905e-9f)
        for (size_t i = first; i < end; ++i)
            storage.velocity[i] += d;
    for (size_t i = first; i < end; ++i)
        storage.animatedVelocity[i] = Vector3f::zero;
    if (storage.hasRotationalSpeed)
        for (size_t i = first; i < end; ++i)
            storage.rotationalSpeed[i] = 0.0f;
}
