#pragma once

// Shared set-up of the object-model tests: the engine's class list plus
// stand-in classes for the component classes of subsystems that register
// themselves elsewhere (a real class, once it exists, wins over its stand-in),
// a log capture, and small transfer types that collect or feed fields.

#include <gtest/gtest.h>

#include <any>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/TestSupport/TestClass.h"

namespace ObjectTests
{
// ---------------------------------------------------------------------------
// Log capture

using LogCapture = PreLogCapture;
using CapturedLog = ::CapturedLog;
} // namespace ObjectTests

// ---------------------------------------------------------------------------
// Stand-in classes

namespace ObjectTests
{
// Everything the recording classes see, in order ("awake <name> <mode>", ...).
std::vector<std::string>& EventLog();

// A component with an unused class id that records what happens to it.
class RecordingComponent : public Component
{
    ORVEX_TEST_CLASS(RecordingComponent, Component, 10, "RecordingComponent", false)
public:
    RecordingComponent(MemLabelId label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }
    static void InitializeClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;
    void WillDestroy() override;
    uint32_t GetMessageInterestMask() override { return interestMask; }
    void SetGameObjectMessageMask(uint32_t mask) override { receivedMask = mask; }

    std::string tag;
    uint32_t interestMask = 0;
    uint32_t receivedMask = 0;
    // Run from Deactivate or WillDestroy when set.
    void (*onDeactivate)(RecordingComponent& self) = nullptr;
    void (*onWillDestroy)(RecordingComponent& self) = nullptr;
    // Run after a message was recorded, when set.
    void (*onMessage)(RecordingComponent& self, int messageID) = nullptr;
};

// Asserts the stand-ins and the engine classes are registered and the message
// tables built; once per process.
void InitializeObjectTestClasses();

// A game object named `name` with a transform (and the given extra class ids).
GameObject& MakeGameObject(const char* name, std::vector<int> classIDs = {});
void SetParent(GameObject& child, GameObject& parent);
RecordingComponent& AddRecording(GameObject& go, const char* tag);

class ObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Game objects of earlier tests stay alive; unlink them from the
        // active lists so lookups see this test's objects only.
        GameObject::CleanupClass();
        InitializeObjectTestClasses();
        EventLog().clear();
    }
};

// ---------------------------------------------------------------------------
// Transfer types

// Collects the names and meta flags of the fields a Transfer visits at the top level.
class FieldNameCollector
{
public:
    explicit FieldNameCollector(int flags = 0)
        : m_Flags(flags)
    {
    }
    template <class T>
    void Transfer(T&, const char* name, int metaFlags = 0)
    {
        names.push_back(name);
        flags.push_back(metaFlags);
    }
    template <class T>
    void TransferPPtr(T&)
    {
    }
    int GetFlags() const { return m_Flags; }
    bool IsReading() const { return false; }
    bool IsWriting() const { return false; }
    void Align() { aligns++; }
    void SetVersion(int v) { version = v; }

    std::vector<std::string> names;
    std::vector<int> flags;
    int aligns = 0;
    int version = 0;

private:
    int m_Flags;
};

// Feeds top-level fields from a map (missing ones are left alone).
class MapReadTransfer
{
public:
    template <class T>
    void Transfer(T& value, const char* name, int = 0)
    {
        auto it = values.find(name);
        if (it != values.end())
            value = std::any_cast<T>(it->second);
    }
    template <class T>
    void TransferPPtr(T&)
    {
    }
    int GetFlags() const { return 0; }
    bool IsReading() const { return true; }
    bool IsWriting() const { return false; }
    void Align() {}
    void SetVersion(int) {}

    std::map<std::string, std::any> values;
};

// Stores top-level fields into a map.
class MapWriteTransfer
{
public:
    template <class T>
    void Transfer(T& value, const char* name, int = 0)
    {
        values[name] = value;
    }
    template <class T>
    void TransferPPtr(T&)
    {
    }
    int GetFlags() const { return 0; }
    bool IsReading() const { return false; }
    bool IsWriting() const { return true; }
    void Align() {}
    void SetVersion(int) {}

    std::map<std::string, std::any> values;
};
} // namespace ObjectTests
