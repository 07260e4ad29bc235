/*
 * Checks a ParticleSystem as a component on a game object: the round trip through its stored form,
 * the values a frame reads from the owner's transform and the host, the frame run through the
 * module slot, and playing after a load. The fixture's MakeSystem supplies the systems and
 * destroys their game objects after the test. What ties the tests together is the playing list,
 * which all systems share: a frame works on the systems listed there, so a test lists its system
 * first and sees to it that the system has left before it ends.
 */
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Particles/IParticles.h"
#include "Runtime/Particles/Tests/ParticleTestSupport.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST_F(ParticleTest, TheStoredFormCarriesSettingsAndModulesByteForByte)
{
    ParticleSystem& system = MakeSystem();
    system.settings.duration = 3.5f;
    system.settings.startDelay = 0.25f;
    system.settings.looping = 0;
    system.settings.simulateInLocalSpace = 1;
    system.startValues.startLifetime.mode = kParticleCurveTwoConstants;
    system.startValues.startLifetime.scale = 4.0f;
    // Curve values are multiplied by the scale, so 0.5 under a scale of 4 makes the lower bound 2.
    ParticleCurve::SetConstantCurve(system.startValues.startLifetime.minCurve,
                                    system.startValues.startLifetime.minPolynomial, 0.5f);
    system.startValues.startLifetime.UpdatePolynomials();
    system.startValues.startColor.mode = kParticleGradientRandomBetweenColors;
    system.startValues.startColor.minColor = ColorRGBA32(10, 20, 30, 40);
    system.startValues.maxParticles = 77;
    system.startValues.random = XorShiftRandom(1234u);
    system.emission.enabled = 1;
    system.emission.rate.scale = 12.0f;
    // Only the entry at index 1 is filled, which shows that the burst arrays are stored beyond
    // their first element.
    system.emission.burstCount = 2;
    system.emission.burstTimes[1] = 0.75f;
    system.emission.burstCounts[1] = 9;
    system.collision.enabled = 1;
    system.collision.type = ParticleCollisionModule::kWorld;
    system.collision.quality = 2;
    system.collision.bounce = 0.25f;
    system.collision.voxelSize = 0.75f;
    system.collision.sendCollisionMessages = 1;
    // A reference to another object is stored as a reference: the copy must resolve it to this
    // system's transform, not to its own.
    system.collision.plane4 = &system.GetTransform();
    // Particles are never stored.
    system.particles.Resize(3);

    std::vector<uint8_t> bytes;
    WriteObjectToVector(system, bytes);
    ParticleSystem& copy = MakeSystem();
    ASSERT_TRUE(ReadObjectFromVector(copy, bytes));
    std::vector<uint8_t> again;
    WriteObjectToVector(copy, again);
    // Equal bytes cover the fields that are not checked one by one. A field missing from both
    // writes would go unnoticed here, which is why the values are also compared below.
    EXPECT_EQ(again, bytes);

    EXPECT_EQ(copy.settings.duration, 3.5f);
    EXPECT_EQ(copy.settings.looping, 0);
    EXPECT_EQ(copy.startValues.maxParticles, 77);
    EXPECT_EQ(copy.startValues.startColor.minColor.g, 20);
    EXPECT_EQ(copy.emission.burstCounts[1], 9);
    EXPECT_EQ(copy.collision.quality, 2);
    EXPECT_EQ(copy.collision.bounce, 0.25f);
    EXPECT_EQ(copy.collision.voxelSize, 0.75f);
    EXPECT_EQ(copy.collision.sendCollisionMessages, 1);
    EXPECT_EQ(copy.collision.plane4.Resolve(), &system.GetTransform());
    EXPECT_EQ(copy.particles.Count(), 0u);
    // The curve's polynomials were rebuilt: the lifetime blends 2 to 4.
    EXPECT_FLOAT_EQ(copy.startValues.startLifetime.Evaluate(0.3f, 0.5f), 3.0f);
    // The generator's state is stored too. Neither generator has been drawn from yet, so a copy
    // that kept the seed gives the same first number.
    XorShiftRandom expected(1234u);
    EXPECT_EQ(copy.startValues.random.Next(), expected.Next());

    // A cut-off stream is refused.
    bytes.resize(bytes.size() / 2);
    ParticleSystem& partial = MakeSystem();
    EXPECT_FALSE(ReadObjectFromVector(partial, bytes));
}

TEST_F(ParticleTest, TheFrameReadsTheOwnersTransformAndTheHostsGravity)
{
    ParticleSystem& system = MakeSystem();
    Transform& transform = system.GetTransform();
    transform.SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    transform.SetLocalRotation(AxisAngleToQuaternion(Vector3f::yAxis, 1.5707964f));
    transform.SetLocalScale(Vector3f(2.0f, 3.0f, 4.0f));
    host.hasGravity = true;
    host.gravity = Vector3f(0.0f, -5.0f, 0.0f);
    ParticleSystem::AddToPlayingList(system);
    // Kept listed though it has no particles.
    system.state.emissionStopped = 0;

    ParticleSystem::BeginUpdateAll(nullptr, 0.02f, 0);
    ParticleSystem::EndUpdateAll();
    // This is a reference, so the checks after the second frame read that frame's values through
    // it.
    const ParticleSystemState& state = system.state;
    EXPECT_TRUE(NearVector(state.localToWorld.GetPosition(), Vector3f(1.0f, 2.0f, 3.0f)));
    // Rotation without scale: +z turns to +x, and worldToLocal undoes it.
    EXPECT_TRUE(NearVector(state.localToWorld.MultiplyVector3(Vector3f::zAxis), Vector3f::xAxis));
    EXPECT_TRUE(NearVector(state.worldToLocal.MultiplyVector3(Vector3f::xAxis), Vector3f::zAxis));
    // The scale is kept apart from the matrices. Had it been multiplied in, the z axis above would
    // have come out 4 long instead of 1.
    EXPECT_TRUE(NearVector(state.worldScale, Vector3f(2.0f, 3.0f, 4.0f)));
    EXPECT_EQ(state.hasSceneGravity, 1);
    EXPECT_EQ(state.sceneGravity, host.gravity);

    // Moving the owner 0.1 to +y over a frame of 0.02 s is 5 m/s.
    transform.SetPosition(Vector3f(1.0f, 2.1f, 3.0f));
    // The gravity vector stays at -5, so the flag below can only be cleared by the host's answer
    // being asked for again in this frame.
    host.hasGravity = false;
    ParticleSystem::BeginUpdateAll(nullptr, 0.02f, 0);
    ParticleSystem::EndUpdateAll();
    EXPECT_TRUE(NearVector(state.emitterVelocity, Vector3f(0.0f, 5.0f, 0.0f)));
    EXPECT_EQ(state.hasSceneGravity, 0);
    // With emissionStopped at 0 the end of a frame keeps this system, so it has to be taken off by
    // hand.
    ParticleSystem::RemoveFromPlayingList(system);
}

TEST_F(ParticleTest, TheInstalledModuleRunsTheFrameOnTheHostsClock)
{
    ParticleSystem& system = MakeSystem();
    // Far longer than the 0.05 s simulated here, so the time neither wraps nor reaches its end.
    system.settings.duration = 10.0f;
    ParticleSystem::AddToPlayingList(system);
    system.state.emissionStopped = 0;
    // The slot outlives this test, so what was registered is remembered and put back at the end.
    IParticles* before = GetModuleSlot<IParticles>().GetRegistered();
    InstallParticleModule();
    ASSERT_TRUE(GetModuleSlot<IParticles>().IsPresent());

    struct Case
    {
        float deltaTime;
        float time;
    };
    // No clock, no step; then two frames of 0.025 s.
    for (const Case& c : {Case{0.0f, 0.0f}, Case{0.025f, 0.025f}, Case{0.025f, 0.05f}})
    {
        // The module's calls take no time argument; the frame's length comes from the host. At
        // 0.025 s a frame is a single step, since steps may last up to 0.03 s.
        host.deltaTime = c.deltaTime;
        GetModule<IParticles>().BeginUpdateAll();
        GetModule<IParticles>().UpdateLegacyParticles();
        GetModule<IParticles>().EndUpdateAll();
        EXPECT_NEAR(system.state.time, c.time, 1e-6f) << c.deltaTime;
    }
    // A playing system with no particles that stopped emitting leaves at the frame's end.
    system.state.emissionStopped = 1;
    // No frame was begun before this call: dropping finished systems is the work of EndUpdateAll
    // alone.
    GetModule<IParticles>().EndUpdateAll();
    EXPECT_EQ(system.playingListIndex, -1);

    RemoveParticleModule();
    EXPECT_FALSE(GetModuleSlot<IParticles>().IsPresent());
    GetModuleSlot<IParticles>().Set(before);
}

// A system a level loads plays from its start unless its playOnAwake is off;
// one made from code waits to be played.
TEST_F(ParticleTest, ALoadedSystemPlaysOnAwakeUnlessItsFlagIsOff)
{
    struct Case
    {
        uint8_t playOnAwake;
        AwakeFromLoadMode mode;
        bool plays;
    };
    for (const Case& c : {Case{1, kDidLoadFromDisk, true}, Case{0, kDidLoadFromDisk, false},
                          Case{1, kInstantiateOrCreateFromCodeAwakeFromLoad, false}})
    {
        SCOPED_TRACE(int(c.playOnAwake) * 10 + int(c.mode));
        ParticleSystem& system = MakeSystem();
        system.playOnAwake = c.playOnAwake;
        // Only the first case has both conditions for playing, the flag set and the mode of a load
        // from disk. Each of the other two lacks one of them.
        system.AwakeAfterLoad(c.mode);
        EXPECT_EQ(system.playingListIndex >= 0, c.plays);
        EXPECT_EQ(system.state.playing != 0, c.plays);
        if (c.plays)
        {
            EXPECT_EQ(system.state.emissionStopped, 0) << "a played system emits";
        }
        // Removing a system that is not listed does nothing, so the cases that never played can
        // share this line.
        ParticleSystem::RemoveFromPlayingList(system);
    }
    // Inactive, it waits.
    ParticleSystem& hidden = MakeSystem();
    hidden.GetGameObject().SetActive(false);
    hidden.AwakeAfterLoad(kDidLoadFromDisk);
    // A listed system holds its slot, 0 or more; -1 stands for not listed.
    EXPECT_LT(hidden.playingListIndex, 0);
}
