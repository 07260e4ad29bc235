#pragma once

// Shared set-up of the scripting facade tests: a started runtime, native
// stand-in classes for subsystems this test program does not link, script
// classes in two test modules, and a script manager whose assemblies are those
// modules followed by the engine module. Log entries of caught script
// exceptions are captured with their mode and instance id.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"

namespace ScriptingFacadeTests
{
namespace SR = ScriptRuntime;

inline constexpr const char* kTestEngineModule = "MonoFacadeTests.dll";
inline constexpr const char* kTestGameModule = "MonoFacadeGame.dll";

// Script engine objects (namespace OrvexEngine of the test engine module).
class EngineObject : public SR::Object
{
    ORVEX_SCRIPT_OBJECT(EngineObject, SR::Object)
public:
    int32_t m_InstanceID;
    void* m_CachedPtr;
};
class Component : public EngineObject
{
    ORVEX_SCRIPT_OBJECT(Component, EngineObject)
};
class Renderer : public Component
{
    ORVEX_SCRIPT_OBJECT(Renderer, Component)
};
class Behaviour : public Component
{
    ORVEX_SCRIPT_OBJECT(Behaviour, Component)
};
class MonoBehaviour : public Behaviour
{
    ORVEX_SCRIPT_OBJECT(MonoBehaviour, Behaviour)
};
class ScriptableObject : public EngineObject
{
    ORVEX_SCRIPT_OBJECT(ScriptableObject, EngineObject)
};
class Texture : public EngineObject
{
    ORVEX_SCRIPT_OBJECT(Texture, EngineObject)
};
class Texture2D : public Texture
{
    ORVEX_SCRIPT_OBJECT(Texture2D, Texture)
};
// Its script class lives in OrvexEngine.Audio only; the engine module has no twin.
class AudioOnlyStandIn : public EngineObject // namespace OrvexEngine.Audio
{
    ORVEX_SCRIPT_OBJECT(AudioOnlyStandIn, EngineObject)
};

// A graph node: its one reference slot makes cycles.
class Node : public SR::Object
{
    ORVEX_SCRIPT_OBJECT(Node, SR::Object)
public:
    SR::Ref<SR::Object> next;
    SR::Ref<SR::Object> other;
};

// Method search: a base and a derived class with overloads and statics.
class SearchBase : public SR::Object
{
    ORVEX_SCRIPT_OBJECT(SearchBase, SR::Object)
public:
    int32_t Count() { return 1; }
    int32_t OnlyInBase() { return 2; }
};
class SearchDerived : public SearchBase
{
    ORVEX_SCRIPT_OBJECT(SearchDerived, SearchBase)
public:
    static int32_t StaticCount() { return 10; }
    int32_t HitWithInt(int32_t v) { return 100 + v; }
    int32_t HitPlain() { return 200; }
    int32_t GenericPick() { return 300; }
    int32_t PlainPick() { return 400; }
};

struct Vector3Like
{
    ORVEX_SCRIPT_VALUE(Vector3Like)
public:
    float x, y, z;
};

// Calls that throw, count, take every argument kind.
class Calls : public EngineObject
{
    ORVEX_SCRIPT_OBJECT(Calls, EngineObject)
public:
    static inline int32_t afterCount = 0;
    static inline uint32_t lastBoolBits = 0;
    static inline std::string lastText;

    void Boom() { ScriptRuntime::RaiseInvalidCastException("boom from script"); }
    void RaiseLong(int32_t length);
    void After() { afterCount++; }
    bool ReturnFalse() { return false; }
    bool ReturnTrue() { return true; }
    int32_t ReturnInt() { return 7; }
    void TakeBool(bool value);
    float Mix(bool flag, int32_t i, float f, SR::Ref<SR::String> s, SR::Ref<SR::Object> o, Vector3Like v,
              SR::Ref<SR::Array> a);
    static void ThrowingExtract(SR::Ref<SR::Object>, SR::Ref<SR::String>&, SR::Ref<SR::String>&)
    {
        ScriptRuntime::RaiseIndexOutOfRangeException();
    }
    // Runs the stack-trace hook from inside script code.
    static void LogFromScript(int32_t mode);
    static inline std::string hookStackTrace;
    static inline std::string hookFullStackTrace;
};

// Same names as classes elsewhere: lookup order decides which one is found.
class CoreShadow : public SR::Object // "System.String" of the game module
{
    ORVEX_SCRIPT_OBJECT(CoreShadow, SR::Object)
};
class SharedInEngine : public SR::Object // "Shared" of the test engine module
{
    ORVEX_SCRIPT_OBJECT(SharedInEngine, SR::Object)
};
class SharedInGame : public SR::Object // "Shared" of the game module
{
    ORVEX_SCRIPT_OBJECT(SharedInGame, SR::Object)
};
// A behaviour that happens to be named like a native non-script class.
class GameTransform : public MonoBehaviour // "Transform" of the game module
{
    ORVEX_SCRIPT_OBJECT(GameTransform, MonoBehaviour)
};
// Wrapper of a handle-kept record: its first field points back at the record.
class TrackedReference : public SR::Object
{
    ORVEX_SCRIPT_OBJECT(TrackedReference, SR::Object)
public:
    void* m_Ptr;
};

// A class with a static reference (a root of the liveness walk).
class StaticHolder : public SR::Object
{
    ORVEX_SCRIPT_OBJECT(StaticHolder, SR::Object)
public:
    static inline SR::Ref<SR::Object> held;
};

// Native stand-ins: real names and ids of classes this program does not link.
void RegisterStandInClasses();

// One log entry of LogScriptingException, as dispatched.
struct DispatchedEntry
{
    std::string message;
    std::string stackTrace;
    std::string fullStackTrace;
    std::string file;
    int line;
    unsigned mode;
    int instanceID;
};

// Starts the runtime, registers the classes and points a script manager (slot
// 5) at the test modules and the engine module, awake. The stack-trace log hook
// it installs is taken out again, so log captures see plain messages.
class ScriptingFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    MonoManager& Manager() { return *m_Manager; }
    // Captured script exception entries since SetUp.
    static std::vector<DispatchedEntry>& Dispatched();

    template <class T>
    T* NewNative()
    {
        return static_cast<T*>(Object::CreateObjectOfClass(T::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault));
    }
    Object* NewNative(int classID)
    {
        return Object::CreateObjectOfClass(classID, 0, kMemBaseObject, kCreateObjectDefault);
    }

private:
    MonoManager* m_Manager = nullptr;
    std::vector<std::string> m_PreviousNames;
};
} // namespace ScriptingFacadeTests
