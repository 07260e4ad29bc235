#include "ScriptAPI/Component.h"

#include "ScriptAPI/GameObject.h"

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingWrappers.h"

using ScriptRuntime::Ref;

ORVEX_SCRIPT_CLASS(OrvexEngine::Component, "OrvexEngine.dll", "OrvexEngine", "Component")
{
    using OrvexEngine::Component;
    c.Method("get_gameObject", &Component::get_gameObject);
    c.Method("GetComponent", static_cast<ScriptRuntime::Ref<Component> (Component::*)(Ref<ScriptRuntime::TypeObject>) const>(
                                 &Component::GetComponent));
    c.Method("SendMessage", &Component::SendMessage);
    c.Method("SendMessageUpwards", &Component::SendMessageUpwards);
    c.Method("BroadcastMessage", &Component::BroadcastMessage);
}

namespace OrvexEngine
{
namespace
{
::GameObject& OwnerOf(const Component& component)
{
    ::Component& native = static_cast<::Component&>(component.GetNativeObjectChecked());
    ::GameObject* go = native.GetGameObjectPtr();
    if (go == nullptr)
        RaiseOrvexException("The component is not attached to any game object!");
    return *go;
}

template <class T>
Ref<T> AsRef(ScriptingObjectPtr object)
{
    return ScriptRuntime::As<T>(Ref<ScriptRuntime::Object>(object));
}

void Send(::GameObject& go, const Ref<ScriptRuntime::String>& methodName, const Ref<ScriptRuntime::Object>& value,
          SendMessageDirection direction, int32_t options)
{
    SendMessageWithOptions(go, ScriptRuntime::ToUtf8(ScriptingCheckNotNull(methodName.Get())), value.Get(), direction,
                           options);
}
} // namespace

Ref<GameObject> Component::get_gameObject() const
{
    return AsRef<GameObject>(GetOrCreateScriptingWrapper(&OwnerOf(*this)));
}

Ref<Component> Component::GetComponent(Ref<ScriptRuntime::TypeObject> type) const
{
    return AsRef<Component>(ScriptingGetComponentOfType(OwnerOf(*this), type.Get()));
}

void Component::SendMessage(Ref<ScriptRuntime::String> methodName, Ref<ScriptRuntime::Object> value,
                            int32_t options) const
{
    Send(OwnerOf(*this), methodName, value, kSendMessageToObject, options);
}

void Component::SendMessageUpwards(Ref<ScriptRuntime::String> methodName, Ref<ScriptRuntime::Object> value,
                                   int32_t options) const
{
    Send(OwnerOf(*this), methodName, value, kSendMessageUpwards, options);
}

void Component::BroadcastMessage(Ref<ScriptRuntime::String> methodName, Ref<ScriptRuntime::Object> value,
                                 int32_t options) const
{
    Send(OwnerOf(*this), methodName, value, kBroadcastMessage, options);
}

} // namespace OrvexEngine
