#pragma once

// The particle tests' fixture: the module's classes registered once, a host
// whose clocks and gravity a test sets, and systems on game objects that are
// destroyed after the test.

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Particles/ParticleHost.h"
#include "Runtime/Particles/ParticleModule.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/TestSupport/TestClass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ParticleTestSupport
{
inline bool NearVector(const Vector3f& a, const Vector3f& b, float tolerance = 1e-4f)
{
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance && std::abs(a.z - b.z) <= tolerance;
}

// A particle at position moving at velocity, living lifetime seconds more of
// startLifetime, its seed its index + 1.
inline void AddMovingParticle(ParticleStorage& store, const Vector3f& position, const Vector3f& velocity,
                              float lifetime, float startLifetime)
{
    const size_t i = store.Count();
    store.Resize(i + 1);
    store.position[i] = position;
    store.velocity[i] = velocity;
    store.animatedVelocity[i] = Vector3f::zero;
    store.rotation[i] = 0.0f;
    if (store.hasRotationalSpeed)
        store.rotationalSpeed[i] = 0.0f;
    store.size[i] = 1.0f;
    store.color[i] = ColorRGBA32(255, 255, 255, 255);
    store.randomSeed[i] = uint32_t(i + 1);
    store.lifetime[i] = lifetime;
    store.startLifetime[i] = startLifetime;
    for (int a = 0; a < store.emitAccumulatorCount; ++a)
        store.emitAccumulator[a][i] = 0.0f;
}

// A curve rising linearly from low at 0 to high at 1, its polynomials built.
inline void SetRampCurve(ParticleCurve& curve, float low, float high)
{
    const Keyframe keys[] = {Keyframe(0.0f, low, high - low, high - low), Keyframe(1.0f, high, high - low, high - low)};
    curve.maxCurve.Assign(keys, keys + 2);
    curve.mode = kParticleCurveCurve;
    curve.scale = 1.0f;
    curve.UpdatePolynomials();
}

// A random choice between low and high (high not 0).
inline void SetConstantRange(ParticleCurve& curve, float low, float high)
{
    curve.mode = kParticleCurveTwoConstants;
    curve.scale = high;
    ParticleCurve::SetConstantCurve(curve.maxCurve, curve.maxPolynomial, 1.0f);
    ParticleCurve::SetConstantCurve(curve.minCurve, curve.minPolynomial, low / high);
    curve.UpdatePolynomials();
}

// A component that records the particle collision messages its game object
// receives, as "<receiver> <argument>" by game object names, in one log for
// all probes. Its class id is taken by no engine class.
class ParticleMessageProbe : public ::Component
{
    ORVEX_TEST_CLASS(ParticleMessageProbe, ::Component, 187, "ParticleMessageProbe", false)
public:
    ParticleMessageProbe(MemLabelId label, ObjectCreationMode mode)
        : ::Component(label, mode)
    {
    }
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> log;
        return log;
    }
    static void Record(Object* receiver, int /*messageID*/, MessageArgument& argument)
    {
        const GameObject* other = argument.GetPointerAs<GameObject>();
        Log().push_back(std::string(static_cast<Component*>(receiver)->GetGameObject().GetName()) + " " +
                        (other != nullptr ? other->GetName() : "-"));
    }
    static void InitializeClass() { RegisterMessageHandler(kClassIDStatic, kOnParticleCollision, &Record, 0); }
};

class TestParticleHost : public IParticleHost
{
public:
    float GetDeltaTime() override { return deltaTime; }
    float GetFixedDeltaTime() override { return fixedDeltaTime; }
    float GetTime() override { return time; }
    int32_t GetParticleRaycastBudget() override { return raycastBudget; }
    bool GetGravity(Vector3f& out) override
    {
        out = gravity;
        return hasGravity;
    }
    JobScheduler* GetJobScheduler() override { return scheduler; }

    float deltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float time = 0.0f;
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
            // The mesh emitter's tests make meshes.
            TestSupport::RegisterClassCallbacksOnce<Mesh>();
            TestSupport::RegisterClassCallbacksOnce<MeshFilter>(&MeshFilter::InitializeClass);
            TestSupport::RegisterClassCallbacksOnce<ParticleMessageProbe>(&ParticleMessageProbe::InitializeClass);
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
    // A system whose game object is a child of parent's, with a renderer when asked.
    ParticleSystem& MakeChildSystem(ParticleSystem& parent, bool withRenderer)
    {
        ParticleSystem& child = MakeSystem();
        child.GetTransform().SetParent(&parent.GetTransform());
        if (withRenderer)
            AddComponent(child.GetGameObject(), ParticleSystemRenderer::kClassIDStatic, nullptr);
        return child;
    }
    // An active game object with a transform, destroyed after the test.
    GameObject& MakeObject(const char* name)
    {
        GameObject& go = CreateGameObject(name, "Transform", nullptr);
        m_Objects.push_back(go.GetInstanceID());
        return go;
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

using ParticleTestSupport::AddMovingParticle;
using ParticleTestSupport::NearVector;
using ParticleTestSupport::ParticleMessageProbe;
using ParticleTestSupport::ParticleTest;
using ParticleTestSupport::SetConstantRange;
using ParticleTestSupport::SetRampCurve;
