#pragma once

// OrvexEngine.GameObject: activity, component queries and messages of a game
// object.

#include "ScriptAPI/Component.h"

namespace OrvexEngine
{
class GameObject : public Object
{
    ORVEX_SCRIPT_OBJECT(GameObject, Object)
public:
    bool get_activeSelf() const;
    bool get_activeInHierarchy() const;
    void SetActive(bool value);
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
