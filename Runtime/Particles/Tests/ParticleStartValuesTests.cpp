/*
 * Checks how new particles get their starting state: gradient colours, the random values drawn per
 * particle, emission spread over a step, emission for a time already past, and the gravity added
 * afterwards. The tests build an emitter with a known seed or set up a gradient, call one stage
 * directly and compare the stored arrays with numbers worked out by hand. Where randomness
 * matters, a second XorShiftRandom with the same seed replays the sequence, so the number and
 * order of draws are part of what is tested. An extra draw per particle would fail these tests
 * even if the values looked plausible.
 */
#include "Runtime/Particles/ParticleSystem.h"

#include <gtest/gtest.h>

#include <vector>

namespace ParticleStartValuesTestsLocal
{
// Emitter at (1, 2, 3) turned a quarter about +y: its +z axis points along +x.
Matrix4x4f TurnedFrame()
{
    // Elements run by column: 0 to 2 are where +x goes, 8 to 10 where +z goes, 12 to 14 the
    // position. The +y column keeps its constructed value.
    Matrix4x4f m;
    m[0] = 0.0f, m[1] = 0.0f, m[2] = -1.0f;
    m[8] = 1.0f, m[9] = 0.0f, m[10] = 0.0f;
    m[12] = 1.0f, m[13] = 2.0f, m[14] = 3.0f;
    return m;
}

// A duration of 2 puts time 1.0 halfway through the cycle, the 0.5 given to Evaluate in the colour
// check. Tests that set no lifetime of their own count down from 3.
ParticleSystem MakeEmitter(uint32_t seed)
{
    ParticleSystem system;
    system.settings.duration = 2.0f;
    system.startValues.random = XorShiftRandom(seed);
    system.startValues.startLifetime.scale = 3.0f;
    return system;
}

float Fraction(uint32_t output)
{
    // Keeps the low 23 bits and divides by 2^23, so the result lies in [0, 1) and converts to
    // float without rounding: 0x400000 gives 0.5.
    return float(output & 0x7FFFFFu) * (1.0f / 8388608.0f);
}

// Compares per component, not by distance; a difference equal to the tolerance still passes.
bool Near(const Vector3f& a, const Vector3f& b, float tolerance)
{
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance && std::abs(a.z - b.z) <= tolerance;
}
} // namespace ParticleStartValuesTestsLocal

using namespace ParticleStartValuesTestsLocal;

TEST(ParticleStartValuesTest, StartColoursBlendInEightBitFixedPoint)
{
    ParticleGradient gradient;
    gradient.minColor = ColorRGBA32(0, 100, 200, 255);
    gradient.maxColor = ColorRGBA32(255, 0, 200, 10);
    // Colour from black to (255, 100, 0) over [0, 1]; alpha from 255 to 0
    // over [0, 0.5], on keys of their own.
    gradient.maxGradient.key[0] = ColorRGBA32(0, 0, 0, 255);
    gradient.maxGradient.key[1] = ColorRGBA32(255, 100, 0, 0);
    // Only the last alpha key moves, to about the middle of the 16-bit time range. At t = 0.25
    // alpha is therefore halfway down (127) while the colour has gone a quarter of its way (63,
    // 25, 0).
    gradient.maxGradient.atime[1] = 32768;
    struct Case
    {
        uint16_t mode;
        // Blend weight in 256ths. With 128, alpha from 255 to 10 gives 255 - 122.5 = 132.5, and
        // the fraction is cut off to leave 132.
        uint8_t b;
        float t;
        ColorRGBA32 expected;
    };
    const Case cases[] = {
        {kParticleGradientConstant, 77, 0.5f, gradient.maxColor},
        {kParticleGradientRandomBetweenColors, 0, 0.5f, gradient.minColor},
        // 255 / 256 of the way: short of maxColor in every changing channel.
        {kParticleGradientRandomBetweenColors, 255, 0.5f, ColorRGBA32(254, 0, 200, 10)},
        {kParticleGradientRandomBetweenColors, 128, 0.5f, ColorRGBA32(127, 50, 200, 132)},
        {kParticleGradient, 0, 0.5f, ColorRGBA32(127, 50, 0, 0)},
        {kParticleGradient, 0, 0.25f, ColorRGBA32(63, 25, 0, 127)},
        // Beyond the duration only the gradient's end is read.
        {kParticleGradient, 0, 2.0f, ColorRGBA32(255, 100, 0, 0)},
        {kParticleGradient, 0, -1.0f, ColorRGBA32(0, 0, 0, 255)},
        // From the max gradient towards the (white) min gradient.
        {kParticleGradientRandomBetweenGradients, 0, 2.0f, ColorRGBA32(255, 100, 0, 0)},
        {kParticleGradientRandomBetweenGradients, 128, 2.0f, ColorRGBA32(255, 177, 127, 127)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mode << " " << int(c.b) << " " << c.t);
        gradient.mode = c.mode;
        EXPECT_EQ(gradient.Evaluate(c.b, c.t), c.expected);
    }

    // A key list without a segment reads as opaque white.
    gradient.mode = kParticleGradient;
    // Only the colour list is cut to one key. Alpha is still read from its own two keys, which
    // have reached 0 at t = 0.5, so just the three colour channels become 255.
    gradient.maxGradient.m_NumColorKeys = 1;
    EXPECT_EQ(gradient.Evaluate(0, 0.5f), ColorRGBA32(255, 255, 255, 0));
}

TEST(ParticleStartValuesTest, NewParticlesTakeTheirValuesFromOneDrawAndTheirSeedFromTheNext)
{
    struct Case
    {
        float lifetime, size, lifetimeWritten, sizeWritten;
    };
    // The second case has a negative lifetime and size: both must be stored as 0, and
    // startLifetime must match the clamped lifetime.
    for (const Case& c : {Case{3.0f, 2.0f, 3.0f, 2.0f}, Case{-1.0f, -0.5f, 0.0f, 0.0f}})
    {
        SCOPED_TRACE(c.lifetime);
        ParticleSystem system = MakeEmitter(99);
        StartValuesModule& start = system.startValues;
        start.startLifetime.scale = c.lifetime;
        start.startSize.scale = c.size;
        // Rotation between 0 and 1 shows the draw's fraction.
        start.startRotation.mode = kParticleCurveTwoConstants;
        start.startColor.mode = kParticleGradientRandomBetweenColors;
        start.startColor.minColor = ColorRGBA32(0, 0, 0, 0);
        start.startColor.maxColor = ColorRGBA32(255, 255, 255, 255);
        ParticleStorage& store = system.particles;
        store.EnsureAxisOfRotation();
        store.EnsureRotationalSpeed();
        store.SetEmitAccumulatorCount(1);
        store.Resize(2);
        // Leftover values in the second slot: Start has to overwrite them, since a reused slot
        // would otherwise pass its old spin and emission remainder to the new particle.
        store.rotationalSpeed[1] = 5.0f;
        store.emitAccumulator[0][1] = 0.75f;
        start.Start(system.settings, store, TurnedFrame(), 0, 1.0f);

        XorShiftRandom reference(99);
        for (size_t i = 0; i < 2; ++i)
        {
            SCOPED_TRACE(i);
            // The order matters: the first output drives the particle's values, the second becomes
            // its seed. Swapping them or drawing once more shifts everything after it.
            const uint32_t draw = reference.Next();
            EXPECT_EQ(store.randomSeed[i], reference.Next());
            EXPECT_FLOAT_EQ(store.rotation[i], Fraction(draw));
            // Bits 15 to 22 are the top eight of the 23 used by Fraction, so colour and rotation
            // are correlated: a fraction of 0.5 goes with b = 128.
            const uint8_t b = uint8_t((draw >> 15) & 0xFFu);
            EXPECT_EQ(store.color[i], start.startColor.Evaluate(b, 0.5f));
            EXPECT_EQ(store.lifetime[i], c.lifetimeWritten);
            EXPECT_EQ(store.startLifetime[i], c.lifetimeWritten);
            EXPECT_EQ(store.size[i], c.sizeWritten);
            EXPECT_EQ(store.position[i], Vector3f(1.0f, 2.0f, 3.0f));
            EXPECT_EQ(store.velocity[i], Vector3f(1.0f, 0.0f, 0.0f));
            EXPECT_EQ(store.animatedVelocity[i], Vector3f::zero);
            EXPECT_EQ(store.axisOfRotation[i], Vector3f::zAxis);
            EXPECT_EQ(store.rotationalSpeed[i], 0.0f);
            EXPECT_EQ(store.emitAccumulator[0][i], 0.0f);
        }
    }
}

TEST(ParticleStartValuesTest, EmittedParticlesGetSpeedInheritedVelocityAndTheirShareOfTheStep)
{
    ParticleSystem system = MakeEmitter(7);
    system.state.localToWorld = TurnedFrame();
    system.state.emitterVelocity = Vector3f(0.0f, 10.0f, 0.0f);
    system.state.emissionState.timePerParticle = 0.25f;
    system.startValues.startSpeed.scale = 2.0f;
    system.startValues.inheritVelocity = 0.5f;
    system.startValues.maxParticles = 4;
    const float step = 0.02f;
    // Six asked, four fit; the first three are spread over the step.
    system.EmitFromRate(system.particles, 3, 6, 1.0f, step, 2);
    const ParticleStorage& store = system.particles;
    ASSERT_EQ(store.Count(), 4u);
    // Start speed 2 along the emitter's +z, which is world +x, plus half of the emitter's 10 along
    // +y.
    const Vector3f velocity(2.0f, 5.0f, 0.0f);
    for (size_t k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        // Share of the step the particle has already lived; the one beyond the rate's three gets
        // none. For k = 2, f is 0.5: lifetime is 3 - 0.01 = 2.99 and the position is (1, 2, 3) -
        // 2.5 * 0.02 * (0, 10, 0) + 0.01 * (2, 5, 0) = (1.02, 1.55, 3). The last argument of 2
        // moves the birth point back two whole steps but takes nothing off the lifetime.
        const float f = k < 3 ? 0.25f * float(k) : 0.0f;
        EXPECT_TRUE(Near(store.velocity[k], velocity, 1e-6f));
        EXPECT_NEAR(store.lifetime[k], 3.0f - f * step, 1e-6f);
        EXPECT_EQ(store.startLifetime[k], 3.0f);
        const Vector3f expected =
            Vector3f(1.0f, 2.0f, 3.0f) - (f + 2.0f) * step * system.state.emitterVelocity + f * step * velocity;
        EXPECT_TRUE(Near(store.position[k], expected, 1e-5f));
    }

    // In local space the emitter frame is the identity.
    ParticleSystem local = MakeEmitter(7);
    local.settings.simulateInLocalSpace = 1;
    // Set although it must not be used: a particle at (1, 2, 3) or moving along +x would show that
    // the frame had been applied.
    local.state.localToWorld = TurnedFrame();
    local.EmitFromRate(local.particles, 0, 1, 0.0f, step, 0);
    ASSERT_EQ(local.particles.Count(), 1u);
    EXPECT_EQ(local.particles.position[0], Vector3f::zero);
    EXPECT_EQ(local.particles.velocity[0], Vector3f::zAxis);
}

TEST(ParticleStartValuesTest, AParticleOlderThanItsLifetimeAtBirthIsKilledAtOnce)
{
    ParticleSystem system = MakeEmitter(3);
    system.startValues.startLifetime.scale = 0.005f;
    system.state.emissionState.timePerParticle = 0.5f;
    system.EmitFromRate(system.particles, 2, 2, 0.0f, 0.02f, 0);
    // The first particle has age 0 and keeps its 0.005 s. The second is born 0.5 * 0.02 = 0.01 s
    // old, past its lifetime, and is removed.
    ASSERT_EQ(system.particles.Count(), 1u);
    EXPECT_EQ(system.particles.lifetime[0], 0.005f);
    EXPECT_EQ(system.particles.velocity.size(), 1u);

    // Lowering the maximum below the live count emits nothing and kills nothing.
    system.startValues.maxParticles = 0;
    // One live particle against a maximum of 0 leaves less than no room, so the count to emit must
    // come out as 0 and not wrap round to a large number.
    system.EmitFromRate(system.particles, 0, 5, 0.0f, 0.02f, 0);
    EXPECT_EQ(system.particles.Count(), 1u);
}

TEST(ParticleStartValuesTest, DeferredEmissionAppendsOnlyParticlesStillAlive)
{
    struct Case
    {
        float age;
        std::vector<float> lifetimes;
        int draws;
    };
    // Particle k is age + k * 0.5 old, and its lifetime is 3 minus that. At age 2.25 this gives
    // 0.75, 0.25 and -0.25; the third is not appended, so the draws are 2 + 2 + 1 = 5.
    for (const Case& c : {Case{1.0f, {2.0f, 1.5f, 1.0f}, 6}, Case{2.25f, {0.75f, 0.25f}, 5}, Case{10.0f, {}, 3}})
    {
        SCOPED_TRACE(c.age);
        ParticleSystem system = MakeEmitter(11);
        ParticleEmitRequest request;
        request.time = 1.0f;
        request.age = c.age;
        request.spacing = 0.5f;
        request.count = 3;
        request.rateCount = 3;
        system.startValues.EmitDeferred(system.settings, system.state, system.particles, request);
        const ParticleStorage& store = system.particles;
        ASSERT_EQ(store.Count(), c.lifetimes.size());
        for (size_t i = 0; i < c.lifetimes.size(); ++i)
        {
            EXPECT_EQ(store.lifetime[i], c.lifetimes[i]);
            EXPECT_EQ(store.startLifetime[i], 3.0f);
        }
        // Survivors take two outputs, skipped particles one.
        XorShiftRandom reference(11);
        for (int d = 0; d < c.draws; ++d)
            reference.Next();
        // Equal next outputs show that the module's generator advanced by exactly the expected
        // number of draws.
        EXPECT_EQ(system.startValues.random.Next(), reference.Next());
    }
}

TEST(ParticleStartValuesTest, GravityIsAddedPerStepOnlyAboveTheSmallestChange)
{
    struct Case
    {
        bool physics;
        float modifier;
        float step;
        bool local;
        Vector3f expectedVelocity;
    };
    const std::vector<Case> cases = {
        {true, 1.0f, 0.02f, false, Vector3f(1.0f, -0.2f, 0.0f)},
        // A change of 1e-5 in length is below the threshold.
        {true, 0.001f, 0.001f, false, Vector3f(1.0f, 0.0f, 0.0f)},
        {false, 1.0f, 0.02f, false, Vector3f(1.0f, 0.0f, 0.0f)},
        // In local space gravity turns into the system's frame.
        {true, 0.5f, 0.02f, true, Vector3f(1.0f, 0.0f, -0.1f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.step);
        ParticleSystem system = MakeEmitter(1);
        system.state.hasSceneGravity = c.physics;
        system.state.sceneGravity = Vector3f(0.0f, -10.0f, 0.0f);
        system.settings.simulateInLocalSpace = c.local;
        // World +y is local +z.
        system.state.worldToLocal[5] = 0.0f;
        // Elements 4 to 6 now send world +y to (0, 0, 1), so gravity along -y becomes -z: 10 * 0.5
        // * 0.02 = 0.1 off the local z velocity.
        system.state.worldToLocal[6] = 1.0f;
        system.state.worldToLocal[9] = -1.0f;
        system.state.worldToLocal[10] = 0.0f;
        system.startValues.gravityModifier = c.modifier;
        ParticleStorage& store = system.particles;
        store.EnsureRotationalSpeed();
        store.Resize(1);
        store.velocity[0] = Vector3f(1.0f, 0.0f, 0.0f);
        store.animatedVelocity[0] = Vector3f(4.0f, 4.0f, 4.0f);
        store.rotationalSpeed[0] = 2.0f;
        system.startValues.UpdateGravity(system.settings, system.state, store, 0, 1, c.step);
        EXPECT_TRUE(Near(store.velocity[0], c.expectedVelocity, 1e-6f));
        // Animated velocity and rotational speed are cleared in all four cases, including those
        // where gravity is absent or too small to add, so an early exit must not skip the reset.
        EXPECT_EQ(store.animatedVelocity[0], Vector3f::zero);
        EXPECT_EQ(store.rotationalSpeed[0], 0.0f);
    }
}
