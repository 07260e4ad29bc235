#pragma once

// OrvexEngine.Events.InvokableCallList: the calls one event runs, bound
// persistent calls first in stored order, then runtime listeners in the order
// added. A listener added or removed during an invoke takes effect from the
// next invoke.

#include "ScriptAPI/BaseInvokableCall.h"

namespace OrvexEngine
{
namespace Events
{
class InvokableCallList final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(InvokableCallList, ScriptRuntime::Object)
public:
    using CallList = ScriptRuntime::List<ScriptRuntime::Ref<BaseInvokableCall>>;

    static ScriptRuntime::Ref<InvokableCallList> New();
    void ScriptConstructor();

    void AddPersistentInvokableCall(ScriptRuntime::Ref<BaseInvokableCall> call);
    void AddListener(ScriptRuntime::Ref<BaseInvokableCall> call);
    // Drops every runtime listener whose callback has this target and method;
    // bound persistent calls stay.
    void RemoveListener(const ScriptRuntime::Object* targetObj, const ScriptRuntime::Method* method);
    void ClearPersistent();
    // An exception raised by a call leaves at once; the calls after it do not run.
    void Invoke(const ObjectArray& parameters);

    int32_t PersistentCount() const;
    int32_t RuntimeCount() const;

    ScriptRuntime::Ref<CallList> m_PersistentCalls;
    ScriptRuntime::Ref<CallList> m_RuntimeCalls;
    ScriptRuntime::Ref<CallList> m_ExecutingCalls;
};
} // namespace Events
} // namespace OrvexEngine
