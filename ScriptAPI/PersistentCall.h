#pragma once

// The stored side of events: persistent calls (a target object, a method name,
// an argument mode and stored arguments) kept with the scene, bound to real
// methods when the event first fires after it was created or loaded.

#include <cstdint>

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "ScriptAPI/BaseInvokableCall.h"
#include "ScriptAPI/Object.h"

namespace OrvexEngine
{
namespace Events
{
class OrvexEventBase;
class InvokableCallList;

// What a persistent call passes to its method.
enum class PersistentListenerMode : int32_t
{
    EventDefined = 0, // the event's own arguments
    Void = 1,
    Object = 2,
    Int = 3,
    Float = 4,
    String = 5,
    Bool = 6,
};

enum class OrvexEventCallState : int32_t
{
    Off = 0, // never bound
    EditorAndRuntime = 1,
    RuntimeOnly = 2,
};

// The stored arguments of one persistent call.
class ArgumentCache final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(ArgumentCache, ScriptRuntime::Object)
public:
    const Ref<OrvexEngine::Object>& get_orvexObjectArgument() const { return m_ObjectArgument; }
    const Ref<ScriptRuntime::String>& get_orvexObjectArgumentAssemblyTypeName() const
    {
        return m_ObjectArgumentAssemblyTypeName;
    }
    int32_t get_intArgument() const { return m_IntArgument; }
    float get_floatArgument() const { return m_FloatArgument; }
    const Ref<ScriptRuntime::String>& get_stringArgument() const { return m_StringArgument; }
    bool get_boolArgument() const { return m_BoolArgument; }

    Ref<OrvexEngine::Object> m_ObjectArgument;
    // Assembly-qualified name of the parameter class wanted in mode Object;
    // empty means OrvexEngine.Object.
    Ref<ScriptRuntime::String> m_ObjectArgumentAssemblyTypeName;
    int32_t m_IntArgument;
    float m_FloatArgument;
    Ref<ScriptRuntime::String> m_StringArgument;
    bool m_BoolArgument;
};

class PersistentCall final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(PersistentCall, ScriptRuntime::Object)
public:
    static Ref<PersistentCall> New();
    void ScriptConstructor();

    const Ref<OrvexEngine::Object>& get_target() const { return m_Target; }
    const Ref<ScriptRuntime::String>& get_methodName() const { return m_MethodName; }
    PersistentListenerMode get_mode() const { return m_Mode; }
    const Ref<ArgumentCache>& get_arguments() const { return m_Arguments; }

    // A live target and a method name.
    bool IsValid() const;
    // The bound call, or null when the call is off, the method is not found
    // or the mode is unknown.
    Ref<BaseInvokableCall> GetRuntimeCall(OrvexEventBase* event) const;
    // A call passing the stored object; one whose class the wanted parameter
    // class does not accept is passed as null.
    static Ref<BaseInvokableCall> GetObjectCall(const Ref<OrvexEngine::Object>& target,
                                                const ScriptRuntime::Method* method,
                                                const Ref<ArgumentCache>& arguments);
    // The parameter class of mode Object: the stored type name resolved, else
    // OrvexEngine.Object.
    static const ScriptRuntime::Class& ObjectArgumentClass(const ArgumentCache* arguments);

    Ref<OrvexEngine::Object> m_Target;
    Ref<ScriptRuntime::String> m_MethodName;
    PersistentListenerMode m_Mode;
    Ref<ArgumentCache> m_Arguments;
    OrvexEventCallState m_CallState;
};

class PersistentCallGroup final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(PersistentCallGroup, ScriptRuntime::Object)
public:
    using CallList = ScriptRuntime::List<Ref<PersistentCall>>;

    static Ref<PersistentCallGroup> New();
    void ScriptConstructor();

    // Binds the valid calls, in stored order, into the list's persistent calls.
    void Initialize(InvokableCallList& invokableList, OrvexEventBase& event) const;

    Ref<CallList> m_Calls;
};

// "Namespace.Name, Assembly" of a class, and the class of such a name (null
// when there is none; never raises).
std::string AssemblyQualifiedName(const ScriptRuntime::Class& klass);
const ScriptRuntime::Class* FindClassByAssemblyQualifiedName(std::string_view name);
} // namespace Events
} // namespace OrvexEngine

ORVEX_SCRIPT_ENUM(OrvexEngine::Events::PersistentListenerMode, "OrvexEngine.dll", "OrvexEngine.Events",
                  "PersistentListenerMode")
ORVEX_SCRIPT_ENUM(OrvexEngine::Events::OrvexEventCallState, "OrvexEngine.dll", "OrvexEngine.Events",
                  "OrvexEventCallState")
