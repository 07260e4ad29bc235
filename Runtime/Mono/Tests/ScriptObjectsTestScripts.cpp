/*
 * Implements the script classes and scene helpers that tests use to observe script calls. Each
 * class is registered by name with its fields and methods, and the methods append a line to the
 * one list behind Events, prefixed with the instance's tag where there is one. AddScript builds
 * the native behaviour, gives it its script instance and tag, and then attaches or awakes it. The
 * list outlives a test, so users clear it before they compare.
 */
#include "Runtime/Mono/Tests/ScriptObjectsTestScripts.h"

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/ScriptingAPI.h"

namespace ScriptObjectsTests
{
ORVEX_SCRIPT_CLASS(Receiver, "Assembly-CSharp.dll", "", "Receiver")
{
    c.Field("tag", &Receiver::tag);
    c.Method<&Receiver::Ping>("Ping");
    c.Method<&Receiver::Take>("Take");
    c.Method<&Receiver::Scale>("Scale");
    c.Method<&Receiver::Boom>("Boom");
    c.Method<&Receiver::Pair>("Pair");
    c.Method<&Receiver::Tick>("Tick");
    c.Method<&Receiver::Tock>("Tock");
    c.Method<&Receiver::Die>("Die");
    c.Method<&Receiver::DieThenThrow>("DieThenThrow");
    c.Method<&Receiver::OnDisable>("OnDisable");
}
// Only Ping is registered again. It is not virtual, so a C++ call through a Receiver reference
// still runs Receiver::Ping; the loud version is reached through this class's own entry.
ORVEX_SCRIPT_CLASS(LoudReceiver, "Assembly-CSharp.dll", "", "LoudReceiver")
{
    c.Method<&LoudReceiver::Ping>("Ping");
}
ORVEX_SCRIPT_CLASS(Settings, "Assembly-CSharp.dll", "", "Settings")
{
    c.Field("volume", &Settings::volume);
    c.Constructor(&Settings::ScriptConstructor);
    c.Method<&Settings::Awake>("Awake");
    c.Method<&Settings::OnEnable>("OnEnable");
}
ORVEX_SCRIPT_CLASS(Tuning, "Assembly-CSharp.dll", "Game.Data", "Tuning") {}
ORVEX_SCRIPT_CLASS(Plain, "Assembly-CSharp.dll", "", "Plain") {}

std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

void Receiver::Ping()
{
    Events().push_back(Tag() + ":Ping");
}

// Anything that does not cast to a string is logged as "null", so a boxed number and a null
// reference look the same in the log.
void Receiver::Take(Ref<ScriptRuntime::Object> value)
{
    std::string text = "null";
    if (auto s = ScriptRuntime::As<ScriptRuntime::String>(value))
        text = ScriptRuntime::ToUtf8(s);
    Events().push_back(Tag() + ":Take:" + text);
}

// std::to_string writes six decimals: 2.5 is logged as "2.500000".
void Receiver::Scale(float value)
{
    Events().push_back(Tag() + ":Scale:" + std::to_string(value));
}

// Logs before raising, so the entry proves that the method ran even though the call ends in an
// exception.
void Receiver::Boom()
{
    Events().push_back(Tag() + ":Boom");
    ScriptRuntime::RaiseArgumentException("boom");
}

void Receiver::Pair(int32_t a, int32_t b)
{
    Events().push_back(Tag() + ":Pair:" + std::to_string(a + b));
}

void Receiver::Tick()
{
    Events().push_back(Tag() + ":Tick");
}

void Receiver::Tock()
{
    Events().push_back(Tag() + ":Tock");
}

// Without a native component or a game object, only the log entry is made.
void Receiver::Die()
{
    Events().push_back(Tag() + ":Die");
    ::Component* self = dynamic_pptr_cast<::Component>(GetNativeObject());
    if (self != nullptr && self->GetGameObjectPtr() != nullptr)
        DestroyObjectWithChecks(self->GetGameObjectPtr());
}

void Receiver::DieThenThrow(Ref<ScriptRuntime::Object> /*value*/)
{
    Die();
    Events().push_back(Tag() + ":AfterDie");
    ScriptRuntime::RaiseArgumentException("after death");
}

void Receiver::OnDisable()
{
    Events().push_back(Tag() + ":OnDisable");
}

void LoudReceiver::Ping()
{
    Events().push_back(Tag() + ":LoudPing");
}

void Settings::Awake()
{
    Events().push_back("Settings:Awake");
}

void Settings::OnEnable()
{
    Events().push_back("Settings:OnEnable");
}

GameObject& NewGameObject(const char* name)
{
    return CreateGameObject(name, "Transform", nullptr);
}

void SetParent(GameObject& child, GameObject& parent)
{
    child.GetTransform().SetParent(&parent.GetTransform());
}

// Order matters: the instance exists only after the class is set, and the tag must be in place
// before attaching or awaking, so that callbacks run by that step already log under it. For
// classes other than Receiver and its subclasses the tag is ignored.
MonoBehaviour& AddScript(GameObject* go, ScriptingClassPtr klass, const char* tag)
{
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(
        Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
    behaviour.SetScriptClass(klass);
    if (ScriptingObjectPtr instance = behaviour.GetInstance())
        if (Receiver* receiver = dynamic_cast<Receiver*>(instance))
            receiver->tag = ScriptRuntime::String::FromUtf8(tag);
    if (go != nullptr)
        go->AddComponentInternal(&behaviour);
    else
        behaviour.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return behaviour;
}

// The cast is unchecked: pass only behaviours whose instance is a Receiver or derives from it.
Receiver& ReceiverOf(MonoBehaviour& behaviour)
{
    return *static_cast<Receiver*>(behaviour.GetInstance());
}

ScriptingObjectPtr TypeOf(ScriptingClassPtr klass)
{
    return ScriptingClassGetSystemType(klass);
}
} // namespace ScriptObjectsTests
