#pragma once

// OrvexEngine.Component: a component's owner and the queries and messages
// that reach the owner's components.

#include "ScriptAPI/Object.h"

namespace OrvexEngine
{
class GameObject;

class Component : public Object
{
    ORVEX_SCRIPT_OBJECT(Component, Object)
public:
    Ref<GameObject> get_gameObject() const;
    Ref<Component> GetComponent(Ref<ScriptRuntime::TypeObject> type) const;
    template <class T>
    Ref<T> GetComponent() const
    {
        return ScriptRuntime::As<T>(GetComponent(ScriptRuntime::Cast<ScriptRuntime::TypeObject>(T::StaticClass().GetTypeObject())));
    }
    void SendMessage(Ref<ScriptRuntime::String> methodName, Ref<ScriptRuntime::Object> value, int32_t options) const;
    void SendMessageUpwards(Ref<ScriptRuntime::String> methodName, Ref<ScriptRuntime::Object> value,
                            int32_t options) const;
    void BroadcastMessage(Ref<ScriptRuntime::String> methodName, Ref<ScriptRuntime::Object> value,
                          int32_t options) const;
};

} // namespace OrvexEngine
