#pragma once

// OrvexEngine.SetupCoroutine: the engine calls these by name when a message
// value does not fit its receiver's parameter directly; reflection decides.

#include "Host/ScriptRuntime/ScriptRuntime.h"

namespace OrvexEngine
{
class SetupCoroutine final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(SetupCoroutine, ScriptRuntime::Object)
public:
    using ObjectRef = ScriptRuntime::Ref<ScriptRuntime::Object>;
    // The instance method name (public or not) of behaviour's run-time class,
    // called with variable as its one argument, or with none when variable is
    // null; its result. A null behaviour raises the null-reference exception.
    static ObjectRef InvokeMember(ObjectRef behaviour, ScriptRuntime::Ref<ScriptRuntime::String> name,
                                  ObjectRef variable);
    // The same among the static methods of klass.
    static ObjectRef InvokeStatic(ScriptRuntime::Ref<ScriptRuntime::TypeObject> klass,
                                  ScriptRuntime::Ref<ScriptRuntime::String> name, ObjectRef variable);
};
} // namespace OrvexEngine
