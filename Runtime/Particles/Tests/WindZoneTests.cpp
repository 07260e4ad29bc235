// Wind placed in a level: a WindZone component joins the scene's wind
// sources while it is enabled, and a particle system with its wind module on
// is pushed by it through the frame's own steps.

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Particles/Tests/ParticleTestSupport.h"
#include "Runtime/Particles/WindZone.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The pulse of the wind at time t, as a source's snapshot takes it.
float PulsedStrength(float main, float magnitude, float frequency, float t)
{
    const float a = t * 3.14159265358979323846f * frequency;
    return main * (1.0f + magnitude * (std::cos(a) + std::cos(0.375f * a) + std::cos(0.05f * a)) * 0.333f);
}
} // namespace

TEST_F(ParticleTest, AWindZoneInTheSceneBlowsAParticleSystemAlongItsForwardAxis)
{
    // Forward (+z) turned to +x.
    GameObject& zoneObject = MakeObject("Wind");
    zoneObject.GetTransform().SetRotation(AxisAngleToQuaternion(Vector3f::yAxis, 1.5707963f));
    auto* zone = static_cast<WindZone*>(AddComponent(zoneObject, WindZone::kClassIDStatic, nullptr));
    ASSERT_NE(zone, nullptr);
    zone->m_WindMain = 2.0f;
    zone->m_WindPulseMagnitude = 0.5f;
    zone->m_WindPulseFrequency = 1.0f;
    // As a load hands the fields over.
    zone->AwakeAfterLoad(kDefaultAwakeFromLoad);

    ParticleSystem& system = MakeSystem();
    system.wind.enabled = 1;
    system.emission.enabled = 0;
    AddMovingParticle(system.particles, Vector3f::zero, Vector3f::zero, 5.0f, 5.0f);
    ParticleSystem::AddToPlayingList(system);
    system.state.emissionStopped = 0;
    host.time = 0.5f;
    ParticleSystem::BeginUpdateAll(nullptr, 0.02f, 0);
    ParticleSystem::EndUpdateAll();
    const float push = PulsedStrength(2.0f, 0.5f, 1.0f, 0.5f) * 0.02f;
    ASSERT_EQ(system.particles.Count(), 1u);
    EXPECT_TRUE(NearVector(system.particles.velocity[0], Vector3f(push, 0, 0)))
        << system.particles.velocity[0].x << " " << system.particles.velocity[0].z;
    EXPECT_TRUE(system.state.windSources.empty()) << "the frame's snapshot outlived its job";

    // Switched off, the zone leaves the scene's wind: the velocity stays.
    zone->SetEnabled(false);
    ParticleSystem::BeginUpdateAll(nullptr, 0.02f, 0);
    ParticleSystem::EndUpdateAll();
    EXPECT_TRUE(NearVector(system.particles.velocity[0], Vector3f(push, 0, 0)));
    ParticleSystem::RemoveFromPlayingList(system);
}

TEST_F(ParticleTest, ASphericalWindZoneDrawsParticlesTowardsItsCentreWithinItsRadius)
{
    GameObject& zoneObject = MakeObject("Whirl");
    zoneObject.GetTransform().SetPosition(Vector3f(2, 0, 0));
    auto* zone = static_cast<WindZone*>(AddComponent(zoneObject, WindZone::kClassIDStatic, nullptr));
    ASSERT_NE(zone, nullptr);
    zone->m_Mode = WindZone::kSpherical;
    zone->m_Radius = 4.0f;
    zone->m_WindMain = 1.0f;
    zone->m_WindPulseMagnitude = 0.0f;
    zone->AwakeAfterLoad(kDefaultAwakeFromLoad);

    ParticleSystem& system = MakeSystem();
    system.wind.enabled = 1;
    system.emission.enabled = 0;
    AddMovingParticle(system.particles, Vector3f::zero, Vector3f::zero, 5.0f, 5.0f);
    ParticleSystem::AddToPlayingList(system);
    system.state.emissionStopped = 0;
    ParticleSystem::BeginUpdateAll(nullptr, 0.5f, 0);
    ParticleSystem::EndUpdateAll();
    // Half the radius away, towards the centre, over the frame's steps.
    ASSERT_EQ(system.particles.Count(), 1u);
    EXPECT_GT(system.particles.velocity[0].x, 0.0f);
    EXPECT_NEAR(system.particles.velocity[0].y, 0.0f, 1e-6f);

    // Moved farther than its radius from the system's particles: no pull.
    zoneObject.GetTransform().SetPosition(Vector3f(20, 0, 0));
    system.particles.velocity[0] = Vector3f::zero;
    ParticleSystem::BeginUpdateAll(nullptr, 0.02f, 0);
    ParticleSystem::EndUpdateAll();
    EXPECT_TRUE(NearVector(system.particles.velocity[0], Vector3f::zero));
    ParticleSystem::RemoveFromPlayingList(system);
}
