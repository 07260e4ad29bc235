#pragma once

// OrvexEngine.Events.BaseInvokableCall: one listener of an event, called with
// the event's arguments as an object array. The typed calls are in
// InvokableCall.h.

#include <string>

#include "Host/ScriptRuntime/ScriptRuntime.h"

namespace OrvexEngine
{
namespace Events
{
class OrvexActionBase;

// System.ArgumentNullException: a required argument was null.
class ArgumentNullException : public ScriptRuntime::ArgumentException
{
    ORVEX_SCRIPT_OBJECT(ArgumentNullException, ScriptRuntime::ArgumentException)
};

// object[]: the arguments an event hands to its calls.
using ObjectArray = ScriptRuntime::ArrayRef<ScriptRuntime::Ref<ScriptRuntime::Object>>;

class BaseInvokableCall : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(BaseInvokableCall, ScriptRuntime::Object)
public:
    virtual void Invoke(const ObjectArray& args) = 0;
    // True when the call's callback has exactly this target (identity) and method.
    virtual bool Find(const ScriptRuntime::Object* targetObj, const ScriptRuntime::Method* method) const = 0;

    // A callback runs when its method is static or it has a target; a
    // destroyed engine object still counts as a target.
    static bool AllowInvoke(const OrvexActionBase* callback);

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

protected:
    // The checking constructor: System.ArgumentNullException naming the
    // missing parameter, the target checked first.
    static void CheckTargetAndFunction(const ScriptRuntime::Object* target, const ScriptRuntime::Method* theFunction);
};
} // namespace Events
} // namespace OrvexEngine
