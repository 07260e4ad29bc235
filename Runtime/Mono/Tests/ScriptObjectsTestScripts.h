#pragma once

// Script classes and scene helpers of the query, message, invoke and
// scriptable-object tests. Script methods append to a shared event log.

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/TestSupport/Scripts/TestScriptBehaviour.h"

namespace ScriptObjectsTests
{
using ScriptRuntime::Ref;

// "<tag>:<method>[:<value>]" per call, in call order.
std::vector<std::string>& Events();

class Receiver : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(Receiver, OrvexEngine::MonoBehaviour)
public:
    Ref<ScriptRuntime::String> tag;
    std::string Tag() const { return ScriptRuntime::ToUtf8(tag); }
    void Ping();
    void Take(Ref<ScriptRuntime::Object> value);
    void Scale(float value);
    // Records, then throws ArgumentException.
    void Boom();
    void Pair(int32_t a, int32_t b);
    void Tick();
    void Tock();
    // Destroys its own game object.
    void Die();
    // Destroys its own game object, then reads its own field and throws: the
    // caller must keep the instance alive through the call and its log.
    void DieThenThrow(Ref<ScriptRuntime::Object> value);
    void OnDisable();
};

class LoudReceiver : public Receiver
{
    ORVEX_SCRIPT_OBJECT(LoudReceiver, Receiver)
public:
    void Ping();
};

class Settings : public OrvexEngine::ScriptableObject
{
    ORVEX_SCRIPT_OBJECT(Settings, OrvexEngine::ScriptableObject)
public:
    int32_t volume;
    void ScriptConstructor() { volume = 7; }
    void Awake();
    void OnEnable();
};

// A scriptable-object class in a namespace.
class Tuning : public OrvexEngine::ScriptableObject
{
    ORVEX_SCRIPT_OBJECT(Tuning, OrvexEngine::ScriptableObject)
};

// A class derived from neither script base.
class Plain : public OrvexEngine::Object
{
    ORVEX_SCRIPT_OBJECT(Plain, OrvexEngine::Object)
};

// An active game object with a transform.
GameObject& NewGameObject(const char* name);
// Parents child's transform under parent's.
void SetParent(GameObject& child, GameObject& parent);
// A script behaviour of the class attached to the game object (or to none).
MonoBehaviour& AddScript(GameObject* go, ScriptingClassPtr klass, const char* tag);
Receiver& ReceiverOf(MonoBehaviour& behaviour);
ScriptingObjectPtr TypeOf(ScriptingClassPtr klass);
} // namespace ScriptObjectsTests
