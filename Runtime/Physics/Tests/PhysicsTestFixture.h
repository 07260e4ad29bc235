#pragma once

// Set-up shared by the 3D physics tests: the physics module's classes and the
// script runtime (once per process); for each test the physics module started
// on the kit driver the fixture names, a fresh manager in its slot, a manual
// clock, a log recorder, and objects made from code that go at the end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host/PhysicsKit/PhysicsKit.h"
#include "Host/PhysicsKit/Recording/RecordingKit.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Graphics/Tests/GraphicsTestSupport.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Physics/PhysicsClock.h"
#include "Runtime/Physics/PhysicsManager.h"

namespace PhysicsTests
{
void EnsurePhysicsClasses();

class PhysicsTest : public ::testing::Test
{
protected:
    // The driver the module starts on; the recording one unless a fixture says.
    virtual const PhysicsKit::Driver& Driver() { return PhysicsKit::GetRecordingDriver(); }

    void SetUp() override;
    void TearDown() override;

    PhysicsManager& Manager() { return *GetPhysicsManagerPtr(); }
    // A fresh manager in slot 9 (the module must be running).
    PhysicsManager& NewManager();

    GameObject& NewGameObject(const char* name = "go", GameObject* parent = nullptr);
    template <class T>
    T& Add(GameObject& go)
    {
        return *static_cast<T*>(AddComponentOfClass(go, T::kClassIDStatic));
    }
    Component* AddComponentOfClass(GameObject& go, int classID);
    template <class T>
    T& Make()
    {
        return *static_cast<T*>(MakeObject(T::kClassIDStatic));
    }
    Object* MakeObject(int classID);

    // Restarts the module on another driver (the manager is made again).
    void RestartOn(const PhysicsKit::Driver& driver);

    ManualPhysicsClock& Clock() { return m_Clock; }
    LogRecorder& Log() { return *m_Log; }

private:
    std::vector<int> m_Objects;
    LogRecorder* m_Log = nullptr;
    ManualPhysicsClock m_Clock;
};

// The recording kit's view of engine objects.
PhysicsKit::Recording::RecordingShape& RecordedShape(PhysicsKit::Shape* shape);
PhysicsKit::Recording::RecordingActor& RecordedActor(PhysicsKit::Actor* actor);
PhysicsKit::Recording::RecordingScene& RecordedScene(PhysicsKit::Scene* scene);

// Bytes of an object and the bytes it writes after reading them back into
// a second object of its class (components without their owner reference).
struct RoundTrip
{
    std::vector<uint8_t> written;
    std::vector<uint8_t> rewritten;
    bool readWhole = false;
};
RoundTrip WriteReadWrite(Object& original, Object& copy);
} // namespace PhysicsTests

namespace PhysicsTests
{
// "<object>:<message>[:<other object>]" for each physics message a probe hears.
std::vector<std::string>& Heard();

// Adds a script that records the collision, trigger and joint messages
// its game object receives.
MonoBehaviour& AddProbe(GameObject& go);

// The last collision record a probe received, as the script saw it.
struct SeenCollision
{
    std::string receiver;
    std::string message;
    std::string otherCollider;
    std::string otherBody;
    Vector3f relativeVelocity;
    size_t contacts = 0;
    std::string firstThisCollider;
    Vector3f firstNormal;
};
std::vector<SeenCollision>& SeenCollisions();
} // namespace PhysicsTests
