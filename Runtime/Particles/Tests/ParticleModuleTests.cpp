/*
 * Checks particle modules on small hand-made systems against numbers worked out in advance. The
 * motion modules (velocity limit, velocity, force, wind, rotation) are called directly or reached
 * through whole system steps, and their results are read back from the particle arrays. The
 * drawing modules (size, texture sheet, colour) write to output arrays passed in by the test.
 * Particles are added with their remaining lifetime first and their start lifetime second, and
 * curves over life read the fraction already used up. Fields a test doesn't set keep their
 * defaults, so the expected values depend on those defaults too.
 */
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Particles/Tests/ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ParticleModuleTestsLocal
{
// A stepping system without gravity, emission or delay.
ParticleSystem MakeSteppingSystem()
{
    // The longest run here is 80 steps of 0.025, or two seconds, so a duration of 100 keeps the
    // end of the system out of every test that steps it.
    ParticleSystem system;
    system.settings.duration = 100.0f;
    system.state.playing = 1;
    return system;
}

// Constant (x, y, z).
void SetConstants(ParticleCurve3& curves, const Vector3f& value)
{
    // Only the scales are written. A curve left at its default evaluates to its scale, so this
    // gives a constant only on curves that haven't been given a ramp or a range.
    curves.x.scale = value.x;
    curves.y.scale = value.y;
    curves.z.scale = value.z;
}

Gradient BlackToWhite()
{
    Gradient gradient;
    // Alpha runs from 0 to 255 along with the colour, so a module that reads this gradient scales
    // all four channels by the same factor.
    gradient.key[0] = ColorRGBA32(0, 0, 0, 0);
    gradient.key[1] = ColorRGBA32(255, 255, 255, 255);
    // Key times are 16-bit, with 65535 as the end of the gradient. Both key counts must be 2, or
    // the second key would not take part.
    gradient.ctime[0] = gradient.atime[0] = 0;
    gradient.ctime[1] = gradient.atime[1] = 65535;
    gradient.m_NumColorKeys = gradient.m_NumAlphaKeys = 2;
    return gradient;
}
} // namespace ParticleModuleTestsLocal

using namespace ParticleModuleTestsLocal;

// The limit applies to the sum of the particle's own and its animated velocity, but only the own
// part is changed. The new speed is the old one less dampen times the excess, and the animated
// part is then taken off again.
TEST(ParticleVelocityLimitTest, TheExcessIsDampedOnTheSpeedOrPerAxis)
{
    struct Case
    {
        Vector3f velocity;
        Vector3f animated;
        float limit;
        float dampen;
        Vector3f expected;
    };
    // First row: 8 + 2 = 10 exceeds the limit by 5, full damping leaves 5, and without the
    // animated 2 the own velocity is 3. Third row: the excess of 3 is halved, so 8 - 1.5 = 6.5.
    // Fourth row: (3, 4, 0) has length 5, and a limit of 2.5 halves it without turning it. The
    // fifth row, with a speed of about 1.41, is under the limit and must stay untouched.
    const Case speedCases[] = {
        {Vector3f(8, 0, 0), Vector3f(2, 0, 0), 5.0f, 1.0f, Vector3f(3, 0, 0)},
        {Vector3f(8, 0, 0), Vector3f::zero, 5.0f, 0.0f, Vector3f(8, 0, 0)},
        {Vector3f(8, 0, 0), Vector3f::zero, 5.0f, 0.5f, Vector3f(6.5f, 0, 0)},
        {Vector3f(3, 4, 0), Vector3f::zero, 2.5f, 1.0f, Vector3f(1.5f, 2, 0)},
        {Vector3f(1, 1, 0), Vector3f::zero, 5.0f, 1.0f, Vector3f(1, 1, 0)},
        // At rest: no direction, no division by zero.
        {Vector3f::zero, Vector3f::zero, 5.0f, 1.0f, Vector3f::zero},
    };
    for (const Case& c : speedCases)
    {
        SCOPED_TRACE(c.expected.x);
        ParticleSystem system;
        AddMovingParticle(system.particles, Vector3f::zero, c.velocity, 1.0f, 1.0f);
        // Set by hand because the limit is called alone here, with no earlier module to fill in
        // the animated velocity.
        system.particles.animatedVelocity[0] = c.animated;
        VelocityLimitModule limit;
        limit.limit.scale = c.limit;
        limit.dampen = c.dampen;
        limit.Update(system.settings, system.state, system.particles, 0, 1);
        EXPECT_TRUE(NearVector(system.particles.velocity[0], c.expected));
    }

    // Per world axis on a world-space system, each axis on its own.
    ParticleSystem system;
    // Each axis is cut to its own limit and keeps its sign: 6 becomes 2, -6 becomes -3, and 1 is
    // under 4 and stays. The dampen is left at its default, which has to remove the whole excess
    // for these results.
    AddMovingParticle(system.particles, Vector3f::zero, Vector3f(6, -6, 1), 1.0f, 1.0f);
    VelocityLimitModule limit;
    limit.separateAxes = 1;
    limit.inWorldSpace = 1;
    limit.limitX.scale = 2.0f;
    limit.limitY.scale = 3.0f;
    limit.limitZ.scale = 4.0f;
    limit.Update(system.settings, system.state, system.particles, 0, 1);
    EXPECT_TRUE(NearVector(system.particles.velocity[0], Vector3f(2, -3, 1)));
}

// The two modules write to different places. Velocity over lifetime fills the animated velocity
// anew in each step, while force over lifetime adds to the particle's own velocity and so builds
// up.
TEST(ParticleVelocityModulesTest, VelocityIsAddedPerStepAndForceAccumulates)
{
    ParticleSystem system = MakeSteppingSystem();
    system.velocityOverLifetime.enabled = 1;
    SetConstants(system.velocityOverLifetime.curves, Vector3f(0, 5, 0));
    AddMovingParticle(system.particles, Vector3f::zero, Vector3f(1, 0, 0), 10.0f, 10.0f);
    // 40 steps of 0.025 make one second, so the own velocity moves the particle by 1 along x and
    // the animated velocity by 5 along y.
    for (int frame = 0; frame < 40; ++frame)
        system.Update(system.particles, false, 0, 0.025f);
    EXPECT_TRUE(NearVector(system.particles.position[0], Vector3f(1, 5, 0)));
    EXPECT_TRUE(NearVector(system.particles.velocity[0], Vector3f(1, 0, 0)));
    // Still 5 after 40 steps. If the animated velocity weren't reset in each step, it would have
    // grown to 200 and the position would be wrong too.
    EXPECT_TRUE(NearVector(system.particles.animatedVelocity[0], Vector3f(0, 5, 0)));

    ParticleSystem forced = MakeSteppingSystem();
    forced.forceOverLifetime.enabled = 1;
    SetConstants(forced.forceOverLifetime.curves, Vector3f(0, 5, 0));
    AddMovingParticle(forced.particles, Vector3f::zero, Vector3f::zero, 10.0f, 10.0f);
    // Two seconds of a force of 5 give a velocity of 10. The lifetime of 10 keeps the particle
    // alive throughout.
    for (int frame = 0; frame < 80; ++frame)
        forced.Update(forced.particles, false, 0, 0.025f);
    EXPECT_TRUE(NearVector(forced.particles.velocity[0], Vector3f(0, 10, 0)));
    EXPECT_TRUE(NearVector(forced.particles.animatedVelocity[0], Vector3f::zero));

    // A world-space system turns local values by its rotation.
    ParticleSystem turned = MakeSteppingSystem();
    // A quarter turn about y takes the z axis to the x axis, so the local (0, 0, 2) has to come
    // out as (2, 0, 0).
    turned.state.localToWorld.SetTRS(Vector3f::zero, AxisAngleToQuaternion(Vector3f::yAxis, 1.5707964f), Vector3f::one);
    turned.velocityOverLifetime.enabled = 1;
    SetConstants(turned.velocityOverLifetime.curves, Vector3f(0, 0, 2));
    AddMovingParticle(turned.particles, Vector3f::zero, Vector3f::zero, 10.0f, 10.0f);
    // Runs just the stage that fills the animated velocity, without moving the particle. The
    // result is a velocity and isn't scaled by the step: 2, not 0.02.
    turned.UpdateModulesPreSimulation(turned.particles, 0, 1, 0.01f);
    EXPECT_TRUE(NearVector(turned.particles.animatedVelocity[0], Vector3f(2, 0, 0)));
}

// With the flag off, the force is derived from the particle and is the same in each step. With it
// on, the module's own generator supplies new values for each update.
TEST(ParticleVelocityModulesTest, RandomValuesFollowTheParticleUnlessForceRandomizesPerFrame)
{
    for (uint8_t perFrame : {uint8_t(0), uint8_t(1)})
    {
        SCOPED_TRACE(int(perFrame));
        ParticleSystem system;
        ForceOverLifetimeModule& force = system.forceOverLifetime;
        force.randomizePerFrame = perFrame;
        // A fixed seed makes the per-frame draws repeatable, so the check that they differ can't
        // fail by chance on some runs.
        force.random = XorShiftRandom(5u);
        SetConstantRange(force.curves.x, 0.0f, 10.0f);
        SetConstantRange(force.curves.y, 0.0f, 10.0f);
        SetConstantRange(force.curves.z, 0.0f, 10.0f);
        AddMovingParticle(system.particles, Vector3f::zero, Vector3f::zero, 1.0f, 1.0f);
        std::vector<float> pushes;
        for (int step = 0; step < 3; ++step)
        {
            // The velocity accumulates, so the push of one step is the difference across the call.
            // With a step of 1 that difference equals the force itself and can be compared with
            // the 0 to 10 range.
            const float before = system.particles.velocity[0].x;
            force.Update(system.settings, system.state, system.particles, 0, 1, 1.0f);
            pushes.push_back(system.particles.velocity[0].x - before);
            EXPECT_GE(pushes.back(), 0.0f);
            EXPECT_LE(pushes.back(), 10.0f);
        }
        // Subtracting growing sums loses low bits, so equal forces may give slightly different
        // pushes. The tolerance absorbs that and is tiny next to the range of 10.
        const bool same = std::abs(pushes[0] - pushes[1]) < 1e-4f && std::abs(pushes[1] - pushes[2]) < 1e-4f;
        EXPECT_EQ(same, perFrame == 0);
    }

    // Mixed modes with valid polynomials read every axis's max polynomial.
    ParticleSystem mixed;
    AddMovingParticle(mixed.particles, Vector3f::zero, Vector3f::zero, 1.0f, 1.0f);
    ParticleCurve3 curves;
    SetConstantRange(curves.x, 0.0f, 10.0f);
    SetRampCurve(curves.y, 0.0f, 4.0f);
    // The z curve keeps its default scale of 1, but its polynomials still have to be built so that
    // all three axes count as valid.
    curves.z.UpdatePolynomials();
    Vector3f value;
    // Half of a lifetime of 1 is left, so the ramp from 0 to 4 reads 2. The x axis gives its
    // maximum of 10, not a random value between 0 and 10.
    mixed.particles.lifetime[0] = 0.5f;
    curves.Evaluate(mixed.particles, 0, 1, kParticleRandomVelocityOverLifetime, &value);
    EXPECT_TRUE(NearVector(value, Vector3f(10, 2, 1)));
}

// A source gives strength × multiplier × step along its direction, or towards its centre with a
// falloff of 1 - (distance / radius)². It acts only when it reaches the system's bounds.
TEST(ParticleWindTest, SourcesPushByDirectionOrPullTowardsTheirCentreWhenTheyTouchTheBounds)
{
    struct Case
    {
        WindSnapshot source;
        Vector3f particle;
        Vector3f expected;
    };
    auto spherical = [](const Vector3f& centre, float radius)
    {
        WindSnapshot source;
        source.kind = WindSnapshot::kSpherical;
        source.position = centre;
        source.radius = radius;
        source.strength = 2.0f;
        return source;
    };
    WindSnapshot directional;
    // The direction isn't normalised: its length of 3 goes into the push, 3 × 2 × 0.5 × 0.5 = 1.5.
    directional.direction = Vector3f(0, 0, 3);
    directional.strength = 2.0f;
    // In the second row the distance of 2 in a radius of 4 gives 0.75 × 2 × 0.5 × 0.5 = 0.375. At
    // the very centre there is no direction, so the push is zero. In the fourth row the source
    // reaches down to x = 2 while the box ends at 1. The particle at x = 3 lies inside the radius,
    // so it is the bounds test that stops the push.
    const Case cases[] = {
        // Strength 2 × multiplier 0.5 over a step of 0.5.
        {directional, Vector3f::zero, Vector3f(0, 0, 1.5f)},
        // Half the radius away: (1 - 0.25) of the push, towards the centre.
        {spherical(Vector3f(2, 0, 0), 4.0f), Vector3f::zero, Vector3f(0.375f, 0, 0)},
        {spherical(Vector3f::zero, 4.0f), Vector3f::zero, Vector3f::zero},
        // Beyond the bounds box (0..1 on each axis) by more than its radius.
        {spherical(Vector3f(6, 0, 0), 4.0f), Vector3f(3, 0, 0), Vector3f::zero},
        {WindSnapshot{Vector3f::zero, Vector3f::xAxis, 7, 1.0f, 1.0f}, Vector3f::zero, Vector3f::zero},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected.x + c.expected.z);
        ParticleSystem system;
        system.state.boundsMax = Vector3f::one;
        system.state.windSources.push_back(c.source);
        system.wind.multiplier = 0.5f;
        AddMovingParticle(system.particles, c.particle, Vector3f::zero, 1.0f, 1.0f);
        system.wind.Update(system.settings, system.state, system.particles, 0, 1, 0.5f);
        EXPECT_TRUE(NearVector(system.particles.velocity[0], c.expected));
    }
}

TEST(ParticleRotationModulesTest, RotationalSpeedStartsEveryStepAtZero)
{
    ParticleSystem system = MakeSteppingSystem();
    system.rotationOverLifetime.enabled = 1;
    system.rotationOverLifetime.curve.scale = 3.14159f;
    // Called before the particle is added, so that the rotational speed array exists by the time
    // the modules write to it.
    system.particles.EnsureRotationalSpeed();
    AddMovingParticle(system.particles, Vector3f::zero, Vector3f::zero, 10.0f, 10.0f);
    for (int frame = 0; frame < 40; ++frame)
        system.Update(system.particles, false, 0, 0.025f);
    EXPECT_NEAR(system.particles.rotation[0], 3.14159f, 1e-4f);
    // One second at this speed turns the particle by the same number. A speed carried over between
    // steps would be 40 times as large here.
    EXPECT_FLOAT_EQ(system.particles.rotationalSpeed[0], 3.14159f);

    // By speed: 3 m/s in a range of 2..4 reads the ramp at 0.5.
    ParticleSystem fast;
    fast.particles.EnsureRotationalSpeed();
    AddMovingParticle(fast.particles, Vector3f::zero, Vector3f(0, 3, 0), 1.0f, 1.0f);
    RotationBySpeedModule bySpeed;
    // (3 - 2) / (4 - 2) = 0.5, and half of a ramp from 0 to 8 is 4.
    SetRampCurve(bySpeed.curve, 0.0f, 8.0f);
    bySpeed.range[0] = 2.0f;
    bySpeed.range[1] = 4.0f;
    bySpeed.Update(fast.particles, 0, 1);
    EXPECT_NEAR(fast.particles.rotationalSpeed[0], 4.0f, 1e-5f);
}

// The position in the speed range is clamped to 0..1 and looked up in the ramp. The factor is held
// at zero or above before it multiplies the stored size.
TEST(ParticleDrawModulesTest, SizesScaleWithoutFlippingAndEqualSpeedRangesReadTheLowEnd)
{
    struct Case
    {
        float low, high;
        float rangeLow, rangeHigh;
        float speed;
        float expected;
    };
    // The particle's stored size is 2; ramps over speed.
    const Case cases[] = {
        {1.0f, 3.0f, 0.0f, 4.0f, 2.0f, 4.0f},
        {1.0f, 3.0f, 0.0f, 4.0f, 9.0f, 6.0f},
        {-1.0f, -0.5f, 0.0f, 4.0f, 2.0f, 0.0f},
        {1.0f, 3.0f, 2.0f, 2.0f, 5.0f, 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        ParticleSystem system;
        system.sizeBySpeed.enabled = 1;
        SetRampCurve(system.sizeBySpeed.curve, c.low, c.high);
        system.sizeBySpeed.range[0] = c.rangeLow;
        system.sizeBySpeed.range[1] = c.rangeHigh;
        AddMovingParticle(system.particles, Vector3f::zero, Vector3f(c.speed, 0, 0), 1.0f, 1.0f);
        system.particles.size[0] = 2.0f;
        ColorRGBA32 color;
        float size = 0.0f;
        // Drawing twice shows that the factor is applied to the stored size each time and doesn't
        // compound. In the first row a compounded second draw would give 8.
        for (int draw = 0; draw < 2; ++draw)
            system.ApplyColorAndSize(system.particles, &color, &size, nullptr, 0, 1);
        EXPECT_NEAR(size, c.expected, 1e-5f);
        EXPECT_EQ(system.particles.size[0], 2.0f);
    }
}

// A frame is a fraction of the whole sheet. Type 0 runs over all tiles, while type 1 stays inside
// one row, which covers 1 / tilesY of the fraction.
TEST(ParticleDrawModulesTest, TextureSheetFramesCycleOverTheSheetOrStayInTheirRow)
{
    struct Case
    {
        uint32_t type;
        int32_t rowIndex;
        uint8_t randomRow;
        float age;
        float low, high;
    };
    // With 4 rows, row 2 covers 0.5 up to 0.75. At age 0.75, two cycles give 1.5, and the whole
    // part is dropped to leave 0.5. Row 4 isn't wrapped or clamped and gives 1.0 up to 1.25. Type
    // 7 matches no animation, so the output keeps what it held before.
    const Case cases[] = {
        // Two cycles of a linear frame curve: a quarter through life is half through the sheet.
        {0, 0, 0, 0.25f, 0.5f, 0.5f},
        {0, 0, 0, 0.75f, 0.5f, 0.5f},
        {1, 2, 0, 0.1f, 0.5f, 0.75f},
        {1, 2, 0, 0.9f, 0.5f, 0.75f},
        // A row beyond the sheet.
        {1, 4, 0, 0.3f, 1.0f, 1.25f},
        {7, 0, 0, 0.3f, -1.0f, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rowIndex + c.age);
        ParticleSystem system;
        TextureSheetModule& sheet = system.textureSheet;
        sheet.enabled = 1;
        SetRampCurve(sheet.frameOverTime, 0.0f, 1.0f);
        sheet.tilesX = 3;
        sheet.tilesY = 4;
        sheet.cycles = c.type == 0 ? 2.0f : 1.0f;
        sheet.animationType = c.type;
        sheet.rowIndex = c.rowIndex;
        AddMovingParticle(system.particles, Vector3f::zero, Vector3f::zero, 1.0f - c.age, 1.0f);
        // A value no row or cycle produces, so the last case can tell that the module left the
        // output alone.
        float frame = -1.0f;
        sheet.Update(system.particles, &frame, 0, 1);
        EXPECT_GE(frame, c.low - 1e-5f);
        EXPECT_LE(frame, c.high + 1e-5f);
        // The upper end belongs to the next row, so reaching it would show a tile from the wrong
        // row. The tolerance above would let that through.
        if (c.type == 1)
            EXPECT_LT(frame, c.high);
    }

    // A random row is the particle's own for its whole life; seeds spread over rows.
    ParticleSystem system;
    TextureSheetModule& sheet = system.textureSheet;
    SetRampCurve(sheet.frameOverTime, 0.0f, 1.0f);
    sheet.tilesY = 4;
    sheet.animationType = 1;
    sheet.randomRow = 1;
    for (int i = 0; i < 32; ++i)
        AddMovingParticle(system.particles, Vector3f::zero, Vector3f::zero, 0.9f, 1.0f);
    // The same particles are read at ages 0.1 and 0.8. The frame moves within the row, but the row
    // itself, floor(frame × 4), must not change.
    std::vector<float> young(32), old(32);
    sheet.Update(system.particles, young.data(), 0, 32);
    for (int i = 0; i < 32; ++i)
        system.particles.lifetime[size_t(i)] = 0.2f;
    sheet.Update(system.particles, old.data(), 0, 32);
    std::vector<int> rows;
    for (int i = 0; i < 32; ++i)
    {
        EXPECT_EQ(std::floor(young[size_t(i)] * 4.0f), std::floor(old[size_t(i)] * 4.0f));
        rows.push_back(int(std::floor(young[size_t(i)] * 4.0f)));
    }
    // If all 32 particles landed in the row of the first, the row would not depend on the particle
    // at all.
    EXPECT_NE(std::count(rows.begin(), rows.end(), rows[0]), 32);
}

// Each channel is multiplied by a gradient channel plus one and shifted right by 8, so 255 leaves
// a value exactly as it was. At half, 255 × 128 >> 8 gives 127, which is why the alpha isn't 128.
TEST(ParticleDrawModulesTest, ColourModulesMultiplyTheDrawnColourInFixedPoint)
{
    struct Case
    {
        uint16_t mode;
        bool bySpeed;
        float age;
        float speed;
        float rangeLow, rangeHigh;
        ColorRGBA32 expected;
    };
    // The particle is (200, 100, 50, 255).
    const Case cases[] = {
        // White keys keep the colour exactly.
        {kParticleGradientConstant, false, 0.5f, 0.0f, 0, 1, ColorRGBA32(200, 100, 50, 255)},
        // Black to white at age one half: factors of about 128.
        {kParticleGradient, false, 0.5f, 0.0f, 0, 1, ColorRGBA32(100, 50, 25, 127)},
        {kParticleGradient, false, 1.0f, 0.0f, 0, 1, ColorRGBA32(200, 100, 50, 255)},
        // Slower than the range: the colour at 0; faster: at 1.
        {kParticleGradient, true, 0.5f, 1.0f, 2, 4, ColorRGBA32(0, 0, 0, 0)},
        {kParticleGradient, true, 0.5f, 9.0f, 2, 4, ColorRGBA32(200, 100, 50, 255)},
        // A range with equal ends reads the colour at 0.
        {kParticleGradient, true, 0.5f, 9.0f, 3, 3, ColorRGBA32(0, 0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.mode) * 10 + int(c.bySpeed));
        ParticleSystem system;
        // Both modules are driven through their common base. The range matters only to the one
        // that goes by speed.
        ParticleColorModule& module = c.bySpeed ? static_cast<ParticleColorModule&>(system.colorBySpeed)
                                                : static_cast<ParticleColorModule&>(system.colorOverLifetime);
        module.enabled = 1;
        module.color.mode = c.mode;
        // Assigned in constant mode as well. That row expects an unchanged colour at half age, so
        // constant mode must not read the gradient.
        module.color.maxGradient = BlackToWhite();
        module.range[0] = c.rangeLow;
        module.range[1] = c.rangeHigh;
        // The start lifetime is 2, so an age of 0.5 leaves one second. Code that took the
        // remaining seconds for the age would read the wrong end of the gradient.
        AddMovingParticle(system.particles, Vector3f::zero, Vector3f(0, c.speed, 0), 2.0f * (1.0f - c.age), 2.0f);
        system.particles.color[0] = ColorRGBA32(200, 100, 50, 255);
        ColorRGBA32 color;
        float size;
        system.ApplyColorAndSize(system.particles, &color, &size, nullptr, 0, 1);
        EXPECT_EQ(color, c.expected);
    }

    // Random between two colours: the particle's own byte, the same every draw.
    ParticleSystem system;
    system.colorOverLifetime.enabled = 1;
    ParticleGradient& gradient = system.colorOverLifetime.color;
    gradient.mode = kParticleGradientRandomBetweenColors;
    gradient.minColor = ColorRGBA32(0, 0, 0, 255);
    gradient.maxColor = ColorRGBA32(255, 255, 255, 255);
    for (int i = 0; i < 8; ++i)
        AddMovingParticle(system.particles, Vector3f::zero, Vector3f::zero, 1.0f, 1.0f);
    ColorRGBA32 first[8], second[8];
    float sizes[8];
    system.ApplyColorAndSize(system.particles, first, sizes, nullptr, 0, 8);
    // Ageing one particle between the draws shows that its random colour doesn't depend on its
    // age.
    system.particles.lifetime[0] = 0.1f;
    system.ApplyColorAndSize(system.particles, second, sizes, nullptr, 0, 8);
    int distinct = 0;
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(first[i], second[i]);
        // One factor blends all channels, so a mix of black and white stays grey. Separate random
        // values per channel would tint it.
        EXPECT_TRUE(first[i].r == first[i].g && first[i].g == first[i].b);
        distinct += first[i].r != first[0].r ? 1 : 0;
    }
    EXPECT_GT(distinct, 0);
}
