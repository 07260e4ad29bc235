#include "ScriptAPI/GameObject.h"

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Runtime/Mono/ScriptingExceptions.h"

using ScriptRuntime::Ref;

ORVEX_SCRIPT_CLASS(OrvexEngine::GameObject, "OrvexEngine.dll", "OrvexEngine", "GameObject")
{
    using OrvexEngine::GameObject;
    c.Attributes(ScriptRuntime::ClassAttr::Sealed);
    c.Method("get_activeSelf", &GameObject::get_activeSelf);
    c.Method("get_activeInHierarchy", &GameObject::get_activeInHierarchy);
    c.Method("SetActive", &GameObject::SetActive);
    c.Method("GetComponent",
             static_cast<ScriptRuntime::Ref<OrvexEngine::Component> (GameObject::*)(Ref<ScriptRuntime::TypeObject>) const>(
                 &GameObject::GetComponent));
    c.Method("SendMessage", &GameObject::SendMessage);
    c.Method("SendMessageUpwards", &GameObject::SendMessageUpwards);
    c.Method("BroadcastMessage", &GameObject::BroadcastMessage);
}

namespace OrvexEngine
{
namespace
{
::GameObject& NativeOf(const GameObject& go)
{
    return static_cast<::GameObject&>(go.GetNativeObjectChecked());
}

void Send(::GameObject& go, const Ref<ScriptRuntime::String>& methodName, const Ref<ScriptRuntime::Object>& value,
          SendMessageDirection direction, int32_t options)
{
    SendMessageWithOptions(go, ScriptRuntime::ToUtf8(ScriptingCheckNotNull(methodName.Get())), value.Get(), direction,
                           options);
}
} // namespace

bool GameObject::get_activeSelf() const
{
    return NativeOf(*this).IsSelfActive();
}

bool GameObject::get_activeInHierarchy() const
{
    return NativeOf(*this).IsActive();
}

void GameObject::SetActive(bool value)
{
    NativeOf(*this).SetActive(value);
}

Ref<Component> GameObject::GetComponent(Ref<ScriptRuntime::TypeObject> type) const
{
    return ScriptRuntime::As<Component>(Ref<ScriptRuntime::Object>(ScriptingGetComponentOfType(NativeOf(*this), type.Get())));
}

void GameObject::SendMessage(Ref<ScriptRuntime::String> methodName, Ref<ScriptRuntime::Object> value,
                             int32_t options) const
{
    Send(NativeOf(*this), methodName, value, kSendMessageToObject, options);
}

void GameObject::SendMessageUpwards(Ref<ScriptRuntime::String> methodName, Ref<ScriptRuntime::Object> value,
                                    int32_t options) const
{
    Send(NativeOf(*this), methodName, value, kSendMessageUpwards, options);
}

void GameObject::BroadcastMessage(Ref<ScriptRuntime::String> methodName, Ref<ScriptRuntime::Object> value,
                                  int32_t options) const
{
    Send(NativeOf(*this), methodName, value, kBroadcastMessage, options);
}
} // namespace OrvexEngine
