#pragma once

// OrvexEngine.Events.BaseInvokableCall: the argument check the event calls
// share. The invokable calls themselves come with the events.

#include <string>

#include "Host/ScriptRuntime/ScriptRuntime.h"

namespace OrvexEngine
{
namespace Events
{
class BaseInvokableCall : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(BaseInvokableCall, ScriptRuntime::Object)
public:
    // Null, or an instance of expected (or of a class below it), passes;
    // anything else raises System.ArgumentException naming both types.
    static void ThrowOnInvalidArg(const ScriptRuntime::Class& expected, const ScriptRuntime::Object* arg);
    template <class T>
    static void ThrowOnInvalidArg(const ScriptRuntime::Ref<ScriptRuntime::Object>& arg)
    {
        ThrowOnInvalidArg(ScriptRuntime::ClassOf<T>(), arg.Get());
    }
    // The message raised for a value of class actual where expected was wanted.
    static std::string FormatInvalidArg(const ScriptRuntime::Class& actual, const ScriptRuntime::Class& expected);
};
} // namespace Events
} // namespace OrvexEngine
