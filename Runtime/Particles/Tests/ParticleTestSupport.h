#pragma once

// The particle tests' fixture: the module's classes registered once, a host
// whose clocks and gravity a test sets, and systems on game objects that are
// destroyed after the test.

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Particles/ParticleHost.h"
#include "Runtime/Particles/ParticleModule.h"
#include "Runtime/Particles/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ParticleTestSupport
{
inline bool NearVector(const Vector3f& a, const Vector3f& b, float tolerance = 1e-4f)
{
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance && std::abs(a.z - b.z) <= tolerance;
}

class TestParticleHost : public IParticleHost
{
public:
    float GetDeltaTime() override { return deltaTime; }
    float GetFixedDeltaTime() override { return fixedDeltaTime; }
    int32_t GetParticleRaycastBudget() override { return raycastBudget; }
    bool GetGravity(Vector3f& out) override
    {
        out = gravity;
        return hasGravity;
    }
    JobScheduler* GetJobScheduler() override { return scheduler; }

    float deltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    int32_t raycastBudget = 0;
    bool hasGravity = false;
    Vector3f gravity = Vector3f::zero;
    JobScheduler* scheduler = nullptr;
};

class ParticleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static const bool registered = []
        {
            RegisterNativeClasses();
            RegisterParticleModuleClasses();
            Object::InitializeAllClasses();
            CreateMessageHandlerTable();
            Object::CallInitializeClass();
            BuildClassMessageTables();
            return true;
        }();
        (void)registered;
    }
    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = FindObjectByInstanceID(*it))
                DestroyObjectWithChecks(object);
    }
    // A system on its own active game object with a transform.
    ParticleSystem& MakeSystem()
    {
        GameObject& go = CreateGameObject("Particles", "Transform", nullptr);
        m_Objects.push_back(go.GetInstanceID());
        Component* component = AddComponent(go, ParticleSystem::kClassIDStatic, nullptr);
        EXPECT_NE(component, nullptr);
        return *static_cast<ParticleSystem*>(component);
    }
    std::vector<ParticleSystem*> MakeSystems(size_t count)
    {
        std::vector<ParticleSystem*> systems;
        for (size_t i = 0; i < count; ++i)
            systems.push_back(&MakeSystem());
        return systems;
    }

    TestParticleHost host;
    ScopedModuleRegistration<IParticleHost> hostRegistration{host};

private:
    std::vector<int> m_Objects;
};
} // namespace ParticleTestSupport

using ParticleTestSupport::NearVector;
using ParticleTestSupport::ParticleTest;
