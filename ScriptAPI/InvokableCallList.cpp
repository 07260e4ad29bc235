/*
 * Keeps an event's listeners in a persistent and a runtime list and calls them with one argument
 * array. Invoke copies both into m_ExecutingCalls, persistent calls first, runs that copy from
 * front to back and empties it. ScriptConstructor creates the three lists and has to run before
 * any other method, since these use them without a null test.
 */
#include "ScriptAPI/InvokableCallList.h"

namespace SR = ScriptRuntime;
using OrvexEngine::Events::InvokableCallList;

ORVEX_SCRIPT_CLASS(InvokableCallList, "OrvexEngine.dll", "OrvexEngine.Events", "InvokableCallList")
{
    c.Attributes(SR::ClassAttr::Sealed);
    c.Field("m_PersistentCalls", &InvokableCallList::m_PersistentCalls, SR::FieldAttr::Private);
    c.Field("m_RuntimeCalls", &InvokableCallList::m_RuntimeCalls, SR::FieldAttr::Private);
    c.Field("m_ExecutingCalls", &InvokableCallList::m_ExecutingCalls, SR::FieldAttr::Private);
    c.Constructor(&InvokableCallList::ScriptConstructor);
}

namespace OrvexEngine
{
namespace Events
{
SR::Ref<InvokableCallList> InvokableCallList::New()
{
    // The bare object has no lists yet; the constructor call makes it usable.
    SR::Ref<InvokableCallList> list = SR::New<InvokableCallList>();
    list->ScriptConstructor();
    return list;
}

void InvokableCallList::ScriptConstructor()
{
    m_PersistentCalls = SR::New<CallList>();
    m_RuntimeCalls = SR::New<CallList>();
    m_ExecutingCalls = SR::New<CallList>();
}

void InvokableCallList::AddPersistentInvokableCall(SR::Ref<BaseInvokableCall> call)
{
    m_PersistentCalls->Add(call);
}

void InvokableCallList::AddListener(SR::Ref<BaseInvokableCall> call)
{
    m_RuntimeCalls->Add(call);
}

// Only runtime calls are searched. Walking from the end means RemoveAt shifts only entries already
// visited.
void InvokableCallList::RemoveListener(const SR::Object* targetObj, const SR::Method* method)
{
    // Every matching entry goes, duplicates included.
    for (int32_t i = m_RuntimeCalls->Count() - 1; i >= 0; i--)
    {
        const SR::Ref<BaseInvokableCall>& call = (*m_RuntimeCalls)[i];
        // The reference into the list is not used after RemoveAt.
        if (call && call->Find(targetObj, method))
            m_RuntimeCalls->RemoveAt(i);
    }
}

void InvokableCallList::ClearPersistent()
{
    m_PersistentCalls->Clear();
}

void InvokableCallList::Invoke(const ObjectArray& parameters)
{
    // The working list is emptied however the invoke ends: left filled after a
    // listener raised, the next invoke would run those calls a second time.
    struct ClearOnExit
    {
        CallList& list;
        ~ClearOnExit() { list.Clear(); }
    };
    SR::Ref<CallList> executing = m_ExecutingCalls;
    for (int32_t i = 0; i < m_PersistentCalls->Count(); i++)
        executing->Add((*m_PersistentCalls)[i]);
    for (int32_t i = 0; i < m_RuntimeCalls->Count(); i++)
        executing->Add((*m_RuntimeCalls)[i]);
    ClearOnExit clear{*executing};
    // Runs from the copy, so a listener that adds or removes listeners changes m_RuntimeCalls and
    // not this list.
    for (int32_t i = 0; i < executing->Count(); i++)
    {
        // Holds its own reference while the call runs; null entries are skipped.
        SR::Ref<BaseInvokableCall> call = (*executing)[i];
        if (call)
            call->Invoke(parameters);
    }
}

int32_t InvokableCallList::PersistentCount() const
{
    return m_PersistentCalls->Count();
}

int32_t InvokableCallList::RuntimeCount() const
{
    return m_RuntimeCalls->Count();
}
} // namespace Events
} // namespace OrvexEngine
