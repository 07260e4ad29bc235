/*
 * Sets up one particle system per table row, has it compute its bounds and compares the box with
 * numbers worked out by hand. A row picks either a box measured from the two particles or one
 * estimated from start speed, lifetime and gravity. The same system is then reused with the
 * estimate marked invalid and finally with no particles, so the order of the steps inside the loop
 * matters.
 */
#include "Runtime/Particles/Tests/ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ParticleBoundsTest, BoxesAreMeasuredOrEstimatedAndPaddedByTheLargestHalfSize)
{
    struct Case
    {
        // The padding is 0.71 × the largest size (1 or 2 here), or the minimum if that is larger:
        // a measured x of 1 ends at 1.71, or at 2 with a minimum of 1.
        const char* name;
        bool procedural;
        float gravityModifier;
        float sizeOverLifetime;
        float minimumPadding;
        Vector3f min, max;
    };
    // Two particles at (1, 2, 3) and (-1, 0, 5); start lifetime 2 s, start
    // speed 1 to 3, start size 1.
    const Case cases[] = {
        {"measured", false, 0.0f, 0.0f, 0.0f, Vector3f(-1.71f, -0.71f, 2.29f), Vector3f(1.71f, 2.71f, 5.71f)},
        {"padding floor", false, 0.0f, 0.0f, 1.0f, Vector3f(-2, -1, 2), Vector3f(2, 3, 6)},
        {"procedural", true, 0.0f, 0.0f, 0.0f, Vector3f(-0.71f, -0.71f, -0.71f), Vector3f(0.71f, 0.71f, 6.71f)},
        // Half of g·T² below: 0.5 × 10 × 4.
        {"falling", true, 1.0f, 0.0f, 0.0f, Vector3f(-0.71f, -20.71f, -0.71f), Vector3f(0.71f, 0.71f, 6.71f)},
        {"growing", true, 0.0f, 2.0f, 0.0f, Vector3f(-1.42f, -1.42f, -1.42f), Vector3f(1.42f, 1.42f, 7.42f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystem system;
        system.settings.duration = 5.0f;
        system.state.playing = 1;
        system.state.proceduralBoundsSupported = c.procedural ? 1 : 0;
        system.state.minimumBoundsPadding = c.minimumPadding;
        system.state.hasSceneGravity = 1;
        system.state.sceneGravity = Vector3f(0, -10, 0);
        system.startValues.gravityModifier = c.gravityModifier;
        system.startValues.startLifetime.scale = 2.0f;
        // Only the fastest start counts in the estimate: 3 × 2 s = 6 along z, and 6.71 once
        // padded.
        SetConstantRange(system.startValues.startSpeed, 1.0f, 3.0f);
        if (c.sizeOverLifetime > 0.0f)
        {
            system.sizeOverLifetime.enabled = 1;
            system.sizeOverLifetime.curve.scale = c.sizeOverLifetime;
        }
        AddMovingParticle(system.particles, Vector3f(1, 2, 3), Vector3f::zero, 1.0f, 2.0f);
        AddMovingParticle(system.particles, Vector3f(-1, 0, 5), Vector3f::zero, 1.0f, 2.0f);
        system.UpdateBounds(system.particles);
        EXPECT_TRUE(NearVector(system.state.boundsMin, c.min, 1e-5f));
        EXPECT_TRUE(NearVector(system.state.boundsMax, c.max, 1e-5f));

        // A sub-emitter's bounds are always measured; no particles is an empty box at the origin.
        system.state.proceduralBoundsInvalid = 1;
        system.UpdateBounds(system.particles);
        EXPECT_FLOAT_EQ(system.state.boundsMax.z,
                        5.0f + (c.minimumPadding > 0.0f ? 1.0f : 0.71f * std::max(c.sizeOverLifetime, 1.0f)));
        system.particles.Resize(0);
        // Goes through the whole update, not UpdateBounds, and expects no padding around the empty
        // box.
        system.Update(system.particles, false, 0, 0.02f);
        EXPECT_EQ(system.state.boundsMin, Vector3f::zero);
        EXPECT_EQ(system.state.boundsMax, Vector3f::zero);
    }
}
