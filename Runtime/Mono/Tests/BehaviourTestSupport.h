#pragma once

// Shared set-up of the behaviour, coroutine and invocation tests: the engine
// and script runtime started once, a frame driver on its own clock, game
// objects carrying one script behaviour each, and a record of script calls.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/Tests/BehaviourFrameDriver.h"

namespace BehaviourTesting
{
// What the test scripts saw, in order ("Awake", "Update 1", ...).
std::vector<std::string>& Calls();
void Record(const std::string& call);

// Entries logged through the script-exception path (message first line, instance id).
struct LoggedException
{
    std::string message;
    unsigned mode;
    int instanceID;
};
std::vector<LoggedException>& LoggedExceptions();

class BehaviourTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    struct SpawnOptions
    {
        bool enabled = true;
        bool active = true;
    };
    // A new game object with one behaviour of the script class.
    MonoBehaviour& Spawn(const ScriptRuntime::Class& klass, SpawnOptions options);
    MonoBehaviour& Spawn(const ScriptRuntime::Class& klass) { return Spawn(klass, SpawnOptions()); }
    std::vector<std::string> TakeCalls();
    int Frame() { return driver.GetClock().frame; }

    FrameDriver driver{0.25, 0.25};
    std::vector<PPtr<GameObject>> spawned;
};

// The script instance of the behaviour, as its C++ class.
template <class T>
T& ScriptOf(MonoBehaviour& behaviour)
{
    return *static_cast<T*>(behaviour.GetInstance());
}
} // namespace BehaviourTesting
