/*
 * Carries clip events from a step in time to script calls. AnimationClip::FireAnimationEvents
 * picks the events a step has passed, FireAnimationEvent walks the script behaviours of the
 * receiver's game object, and DeliverToBehaviour finds the method, builds its argument and invokes
 * it. Handlers are free to change components, the active state or the event list, so the loops
 * check these again as they go. The event record itself is lent to the scripts: its sender and the
 * pointer in the script object are valid only during the call.
 */
#include "Runtime/Animation/AnimationEventDelivery.h"

#include <cstring>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/Internal/AnimationConstants.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Mono/CommonScriptClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrappers.h"

namespace
{
using AnimationInternal::kScriptBehaviourClassID;

// The native record pointer of a script AnimationEvent ("m_Ptr").
void** EventRecordSlot(ScriptingObjectPtr object)
{
    // Found once and then reused. A failed lookup leaves -1 in place, so the next call tries
    // again.
    static int offset = -1;
    if (offset < 0)
    {
        ScriptingClassPtr klass = GetCommonScriptClasses().animationEvent;
        ScriptingFieldPtr field = klass != nullptr ? ScriptingClassGetField(klass, "m_Ptr") : nullptr;
        if (field == nullptr)
            return nullptr;
        offset = ScriptingFieldGetOffset(field);
    }
    return reinterpret_cast<void**>(reinterpret_cast<char*>(object) + offset);
}

// The script object of an engine object (a script behaviour's instance).
ScriptingObjectPtr ScriptObjectOf(const PPtr<Object>& reference)
{
    Object* object = reference.Resolve();
    if (MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour>(object))
        return behaviour->GetInstance();
    return GetOrCreateScriptingWrapper(object);
}

// Restores the value it found rather than 0, so an event fired from inside another event's handler
// does not lift the outer ban when it ends.
class DisallowImmediateDestroyScope
{
public:
    DisallowImmediateDestroyScope()
        : m_Previous(GetDisallowImmediateDestroy())
    {
        SetDisallowImmediateDestroy(1);
    }
    ~DisallowImmediateDestroyScope() { SetDisallowImmediateDestroy(m_Previous); }

private:
    int m_Previous;
};

void DeliverToBehaviour(AnimationEvent& event, AnimationState* state, MonoBehaviour& behaviour)
{
    ScriptingObjectRef instance(behaviour.GetInstance());
    ScriptingClassPtr klass = behaviour.GetClass();
    if (!instance || klass == nullptr)
        return;
    // A behaviour without the method is passed over silently; only a method with an unsuitable
    // signature is reported.
    ScriptingMethodPtr method = FindMethodWithOptions(klass, event.functionName.c_str(), 0);
    if (method == nullptr)
        return;
    const CommonScriptClasses& common = GetCommonScriptClasses();
    ScriptingInvocation invocation(method);
    invocation.object = instance.Get();
    invocation.objectInstanceID = behaviour.GetInstanceID();
    ScriptingObjectRef lentEvent;
    const int parameters = ScriptingMethodGetParamCount(method);
    // A method without parameters is accepted at once and gets no argument. With two or more, this
    // stays false and the call ends in the error below.
    bool accepted = parameters == 0;
    if (parameters == 1)
    {
        ScriptingClassPtr parameter = ScriptingClassFromType(ScriptingMethodGetParamType(method, 0));
        accepted = true;
        if (parameter == nullptr)
            accepted = false;
        else if (parameter == common.floatSingle)
            invocation.AddFloat(event.floatParameter);
        else if (parameter == common.int_32)
            invocation.AddInt(event.intParameter);
        else if (parameter == common.systemString)
            invocation.AddString(event.data.c_str());
        else if (common.animationEvent != nullptr && parameter == common.animationEvent)
        {
            // The script object points straight at the caller's record, without a copy. The slot
            // is cleared after the call, so a script that keeps the object does not go on pointing
            // at a record that may be gone.
            lentEvent = ScriptingObjectNew(common.animationEvent);
            void** slot = lentEvent ? EventRecordSlot(lentEvent.Get()) : nullptr;
            if (slot != nullptr)
                *slot = &event;
            invocation.AddObject(lentEvent.Get());
        }
        else if (common.engineObject != nullptr && ScriptingClassIsSubclassOf(parameter, common.engineObject))
            invocation.AddObject(ScriptObjectOf(event.objectReferenceParameter));
        else if (ScriptingClassIsEnum(parameter))
            invocation.AddInt(event.intParameter);
        else
            accepted = false;
    }
    if (!accepted)
    {
        ErrorStringObject(FormatString("Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 "
                                       "or 1 parameters and the parameter can only be: string, float, int, enum, "
                                       "Object and AnimationEvent.",
                                       event.functionName.c_str(), behaviour.GetScriptClassName().c_str()),
                          behaviour.GetInstanceID());
        return;
    }
    ScriptingObjectRef result;
    {
        // Covers the invocation only: the ban ends before a returned coroutine is handled.
        DisallowImmediateDestroyScope noDestroy;
        event.stateSender = state;
        result = invocation.Invoke();
        event.stateSender = nullptr;
    }
    if (lentEvent)
        if (void** slot = EventRecordSlot(lentEvent.Get()))
            *slot = nullptr;
    // The handler may have cut the tie between instance and behaviour, so the result is passed on
    // only while the two still belong together and no exception was raised.
    if (result && !invocation.exception && MonoBehaviour::IsInstanceBoundTo(instance.Get(), &behaviour))
        behaviour.HandleCoroutineReturnValue(ScriptingMethodGetReference(method), result.Get());
}
} // namespace

void FireAnimationEvent(AnimationEvent& event, AnimationState* state, Component& receiver)
{
    GameObject* go = receiver.GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return;
    // Handlers may add or remove components: the walk re-reads the count.
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        if (go->GetComponentClassIDAtIndex(i) != kScriptBehaviourClassID)
            continue;
        if (MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour>(go->GetComponentPtrAtIndex(i)))
            DeliverToBehaviour(event, state, *behaviour);
        // The handler just called may have detached the receiver or deactivated the object; the
        // remaining behaviours then do not get the event.
        if (receiver.GetGameObjectPtr() != go || !go->IsActive())
            return;
    }
}

void AnimationClip::FireAnimationEvents(float fromTime, float toTime, Component& receiver)
{
    if (m_Events.empty() || fromTime == toTime)
        return;
    // Fixed before the first handler runs: events appended by a handler wait for a later step,
    // while the test against the current size covers a list that has shrunk.
    const size_t count = m_Events.size();
    if (fromTime < toTime)
    {
        // The range below excludes its start, so that an event at the end of one step is not fired
        // again by the next. An event at time 0 would therefore be missed when play starts at 0,
        // and is fired here.
        if (fromTime == 0.0f && m_Events[0].time == 0.0f)
            FireAnimationEvent(m_Events[0], nullptr, receiver);
        for (size_t i = 0; i < m_Events.size() && i < count; ++i)
            if (m_Events[i].time > fromTime && m_Events[i].time <= toTime)
                FireAnimationEvent(m_Events[i], nullptr, receiver);
        return;
    }
    // Time wrapped past the end of a loop.
    for (size_t i = 0; i < m_Events.size() && i < count; ++i)
        if (m_Events[i].time > fromTime)
            FireAnimationEvent(m_Events[i], nullptr, receiver);
    // The start of the clip comes after its tail, which keeps play order: from 0.9 to 0.2, an
    // event at 0.95 fires before one at 0.05.
    for (size_t i = 0; i < m_Events.size() && i < count; ++i)
        if (m_Events[i].time < toTime)
            FireAnimationEvent(m_Events[i], nullptr, receiver);
}
