#pragma once

// Set-up shared by the 2D physics tests: the module's classes (once per
// process), which also starts the module; fresh settings in slot 16 for each
// test, a host whose clocks the test sets, a log recorder, and objects made
// from code that go again at the end of the test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Physics2D/Physics2DHost.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

namespace Physics2DTests
{
class TestPhysics2DHost : public IPhysics2DHost
{
public:
    float GetFixedDeltaTime() override { return fixedDeltaTime; }
    double GetCurTime() override { return curTime; }
    double GetFixedTime() override { return fixedTime; }
    float GetInvDeltaTime() override { return invDeltaTime; }

    float fixedDeltaTime = 0.02f;
    double curTime = 0.0;
    double fixedTime = 0.0;
    float invDeltaTime = 50.0f;
};

struct LoggedMessage
{
    std::string text;
    unsigned mode;
};

void EnsurePhysics2DClasses();

class Physics2DTest : public ::testing::Test
{
public:
    static std::vector<LoggedMessage>& Logs();

protected:
    void SetUp() override;
    void TearDown() override;

    Physics2DSettings& Settings() { return *m_Settings; }
    TestPhysics2DHost& Host() { return m_Host; }

    template <class T>
    T& Make()
    {
        return *static_cast<T*>(MakeObject(T::kClassIDStatic));
    }
    Object* MakeObject(int classID);

    // An active game object with a transform at the position, tracked.
    GameObject& NewGameObject(const char* name, const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f));
    // Adds a component as code does (reset, then awake with mode 4).
    template <class T>
    T& Add(GameObject& go)
    {
        return *static_cast<T*>(AddComponentOfClass(go, T::kClassIDStatic));
    }
    Component* AddComponentOfClass(GameObject& go, int classID);
    // One fixed step of the manager, then the host's clocks move on by it.
    void Step(int steps = 1);
    // Destroys now and forgets it.
    void Destroy(Object& object);

    int CountLogs(const std::string& text) const;

private:
    TestPhysics2DHost m_Host;
    ScopedModuleRegistration<IPhysics2DHost>* m_HostRegistration = nullptr;
    Physics2DSettings* m_Settings = nullptr;
    std::vector<int> m_Objects;
};
} // namespace Physics2DTests
