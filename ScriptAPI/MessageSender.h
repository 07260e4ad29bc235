#pragma once

// The message calls GameObject and Component share: SendMessage,
// SendMessageUpwards and BroadcastMessage with their short forms, all sent to
// a native game object. Derived supplies it as MessageTarget(). The options
// are accepted only: a message nobody receives is not reported, except by a
// broadcast, which honours them.

#include <cstdint>

#include "Host/ScriptRuntime/ScriptRuntime.h"

namespace Orvex
{
class GameObject;
}
using Orvex::GameObject;

namespace OrvexEngine
{
using ScriptRuntime::Ref;

// Accepted by the message calls; a message without receiver is not reported either way.
enum class SendMessageOptions : int32_t
{
    RequireReceiver = 0,
    DontRequireReceiver = 1,
};

void SendMessageTo(::GameObject& go, const Ref<ScriptRuntime::String>& methodName,
                   const Ref<ScriptRuntime::Object>& value);
void SendMessageUpwardsFrom(::GameObject& go, const Ref<ScriptRuntime::String>& methodName,
                            const Ref<ScriptRuntime::Object>& value);
void BroadcastMessageFrom(::GameObject& go, const Ref<ScriptRuntime::String>& methodName,
                          const Ref<ScriptRuntime::Object>& value, int32_t options);

template <class Derived>
class MessageSender
{
public:
    // Derived binds these to its own internal calls.
    void SendMessage(Ref<ScriptRuntime::String> methodName, Ref<ScriptRuntime::Object> value, int32_t options) const
    {
        static_cast<const Derived&>(*this).CallSendMessage(methodName, value, options);
    }
    void SendMessage(Ref<ScriptRuntime::String> methodName) const { SendMessage(methodName, nullptr, 0); }
    void SendMessage(Ref<ScriptRuntime::String> methodName, SendMessageOptions options) const
    {
        SendMessage(methodName, nullptr, int32_t(options));
    }
    void SendMessageUpwards(Ref<ScriptRuntime::String> methodName, Ref<ScriptRuntime::Object> value,
                            int32_t options) const
    {
        static_cast<const Derived&>(*this).CallSendMessageUpwards(methodName, value, options);
    }
    void SendMessageUpwards(Ref<ScriptRuntime::String> methodName, Ref<ScriptRuntime::Object> value) const
    {
        SendMessageUpwards(methodName, value, 0);
    }
    void SendMessageUpwards(Ref<ScriptRuntime::String> methodName, SendMessageOptions options) const
    {
        SendMessageUpwards(methodName, nullptr, int32_t(options));
    }
    void BroadcastMessage(Ref<ScriptRuntime::String> methodName, Ref<ScriptRuntime::Object> value,
                          int32_t options) const
    {
        BroadcastMessageFrom(Target(), methodName, value, options);
    }

    // Registers the overloads above on the script class being built.
    template <class Builder>
    static void RegisterMessageMethods(Builder& c)
    {
        using ScriptRuntime::String;
        using Object = ScriptRuntime::Object;
        using Self = MessageSender<Derived>;
        c.template Method<static_cast<void (Self::*)(Ref<String>, Ref<Object>, int32_t) const>(&Self::SendMessage)>(
            "SendMessage");
        c.template Method<static_cast<void (Self::*)(Ref<String>) const>(&Self::SendMessage)>("SendMessage");
        c.template Method<static_cast<void (Self::*)(Ref<String>, SendMessageOptions) const>(&Self::SendMessage)>(
            "SendMessage");
        c.template Method<static_cast<void (Self::*)(Ref<String>, Ref<Object>, int32_t) const>(
            &Self::SendMessageUpwards)>("SendMessageUpwards");
        c.template Method<static_cast<void (Self::*)(Ref<String>, Ref<Object>) const>(&Self::SendMessageUpwards)>(
            "SendMessageUpwards");
        c.template Method<static_cast<void (Self::*)(Ref<String>, SendMessageOptions) const>(
            &Self::SendMessageUpwards)>("SendMessageUpwards");
        c.template Method<&Self::BroadcastMessage>("BroadcastMessage");
    }

private:
    ::GameObject& Target() const { return static_cast<const Derived&>(*this).MessageTarget(); }
};
} // namespace OrvexEngine
