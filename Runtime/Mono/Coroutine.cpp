/*
 * Drives script enumerators as coroutines on a behaviour: each step calls MoveNext, reads Current
 * and, by the class of the yielded object, arranges what will call Continue for the next step.
 * Records are reference counted, and a pending wait (a queued delayed call, another coroutine or
 * an async operation) holds one reference, so a step that arranges no wait lets the coroutine end.
 * Live coroutines sit in their behaviour's circular list, which the stop functions walk to detach
 * them. A record a script wrapper still points to outlives its last reference until
 * CleanupCoroutine.
 */
#include "Runtime/Mono/Coroutine.h"

#include <cstring>

#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
#include "Runtime/Core/Logging/Assert.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/AsyncOperation.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace
{
// Delayed-call modes for the three kinds of resumption. The next-frame mode also serves timed
// waits, which differ just in their delay.
constexpr uint32_t kNextFrameMode = NotBeforeNextFrame | RunAfterUpdate; // 10
constexpr uint32_t kFixedUpdateMode = RunAfterFixedStep;                 // 1
constexpr uint32_t kEndOfFrameMode = RunAtEndOfFrame;                    // 32

// The script classes a coroutine yields, found by name once they exist.
struct YieldClasses
{
    // A class stays null until its lookup succeeds; IsA then matches nothing, so such a yield
    // falls through to the plain next-frame wait.
    ScriptingClassPtr waitForSeconds = nullptr;
    ScriptingClassPtr waitForFixedUpdate = nullptr;
    ScriptingClassPtr waitForEndOfFrame = nullptr;
    ScriptingClassPtr coroutine = nullptr;
    ScriptingClassPtr asyncOperation = nullptr;
    ScriptingClassPtr www = nullptr;
    ScriptingMethodPtr moveNext = nullptr;
    ScriptingMethodPtr getCurrent = nullptr;
    // Byte offsets from the start of the script object, -1 while unknown. Users check for a
    // negative offset before touching the object's memory.
    int secondsOffset = -1;
    int coroutinePtrOffset = -1;
    int asyncPtrOffset = -1;
};

ScriptingClassPtr EngineClass(const char* name)
{
    return ScriptingClassFromName("OrvexEngine.dll", "OrvexEngine", name);
}

int FieldOffset(ScriptingClassPtr klass, const char* name)
{
    ScriptingFieldPtr field = klass != nullptr ? ScriptingClassGetField(klass, name) : nullptr;
    return field != nullptr ? ScriptingFieldGetOffset(field) : -1;
}

// The first float field declared by the class (its seconds value).
int FirstFloatFieldOffset(ScriptingClassPtr klass)
{
    // Fields are matched by type, not by name. When none fits, the -1 makes HandleYield treat the
    // wait as 0 seconds.
    std::vector<ScriptingFieldPtr> fields;
    ScriptingClassGetFields(klass, fields);
    for (ScriptingFieldPtr field : fields)
        if ((ScriptingFieldGetFlags(field) & 0x10) == 0 &&
            ScriptingTypeGetKind(ScriptingFieldGetType(field)) == int(ScriptRuntime::TypeKind::Single))
            return ScriptingFieldGetOffset(field);
    return -1;
}

const YieldClasses& GetYieldClasses()
{
    static YieldClasses classes;
    // Lookups that failed (classes not registered yet) are retried next time.
    if (classes.waitForSeconds == nullptr)
    {
        classes.waitForSeconds = EngineClass("WaitForSeconds");
        if (classes.waitForSeconds != nullptr)
            classes.secondsOffset = FirstFloatFieldOffset(classes.waitForSeconds);
    }
    if (classes.waitForFixedUpdate == nullptr)
        classes.waitForFixedUpdate = EngineClass("WaitForFixedUpdate");
    if (classes.waitForEndOfFrame == nullptr)
        classes.waitForEndOfFrame = EngineClass("WaitForEndOfFrame");
    if (classes.coroutine == nullptr)
    {
        classes.coroutine = EngineClass("Coroutine");
        // Looked up along with the class: a null class gives -1 here, and the next call tries both
        // again.
        classes.coroutinePtrOffset = FieldOffset(classes.coroutine, "m_Ptr");
    }
    if (classes.asyncOperation == nullptr)
    {
        classes.asyncOperation = EngineClass("AsyncOperation");
        classes.asyncPtrOffset = FieldOffset(classes.asyncOperation, "m_Ptr");
    }
    // These are the interface's methods. CreateCoroutine resolves them to the implementation of
    // each enumerator's own class.
    if (classes.moveNext == nullptr)
        classes.moveNext = FindMethodByNames("mscorlib.dll", "System.Collections", "IEnumerator", "MoveNext");
    if (classes.getCurrent == nullptr)
        classes.getCurrent = FindMethodByNames("mscorlib.dll", "System.Collections", "IEnumerator", "get_Current");
    return classes;
}

// Reads a native pointer stored in a script object's field; a null object or unknown offset gives
// null. The raw bytes are copied, so the offset must belong to the object's class, which callers
// check with IsA first.
void* ReadPointerField(ScriptingObjectPtr object, int offset)
{
    if (object == nullptr || offset < 0)
        return nullptr;
    void* value;
    std::memcpy(&value, reinterpret_cast<const char*>(object) + offset, sizeof value);
    return value;
}

bool IsA(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return klass != nullptr && base != nullptr && ScriptingClassIsSubclassOf(klass, base);
}

int OwnerInstanceID(const MonoBehaviour* owner)
{
    return owner != nullptr ? owner->GetInstanceID() : 0;
}
} // namespace

// Release already frees the handle and zeroes it, so this frees one just for a record deleted
// without that teardown.
Coroutine::~Coroutine()
{
    if (m_EnumeratorHandle != 0)
        ScriptingGCHandleFree(m_EnumeratorHandle);
}

// Makes the script object for a running coroutine. Null comes back as an empty reference, which is
// what a script gets when its coroutine ended within the first step.
ScriptingObjectRef CreateCoroutineWrapper(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return ScriptingObjectRef();
    const YieldClasses& classes = GetYieldClasses();
    ScriptingObjectRef wrapper = ScriptingObjectNew(classes.coroutine);
    if (!wrapper || classes.coroutinePtrOffset < 0)
        return ScriptingObjectRef();
    void* record = coroutine;
    std::memcpy(reinterpret_cast<char*>(wrapper.Get()) + classes.coroutinePtrOffset, &record, sizeof record);
    // Set once the wrapper really holds the pointer. From here Release no longer deletes the
    // record; CleanupCoroutine does that or hands the deletion back to Release.
    coroutine->SetReferencedByScript(true);
    return wrapper;
}

// The result may be a coroutine that has already ended, since the wrapper keeps its record
// allocated; HandleYield therefore checks m_Finished.
Coroutine* GetCoroutineFromWrapper(ScriptingObjectPtr wrapper)
{
    const YieldClasses& classes = GetYieldClasses();
    if (wrapper == nullptr || !IsA(ScriptingObjectGetClass(wrapper), classes.coroutine))
        return nullptr;
    return static_cast<Coroutine*>(ReadPointerField(wrapper, classes.coroutinePtrOffset));
}

// ---------------------------------------------------------------------------
// Stepping

bool Coroutine::InvokeMoveNext(bool& threw)
{
    ScriptingInvocationNoArgs invocation(m_MoveNext);
    invocation.object = m_Enumerator;
    invocation.objectInstanceID = OwnerInstanceID(m_Owner);
    bool more = invocation.InvokeReturnBool();
    threw = static_cast<bool>(invocation.exception);
    return more && !threw;
}

// Does one step and arranges the next. The script code may stop this very coroutine, so the record
// is retained across the call and the count is copied before the release, after which the members
// may be gone.
void Coroutine::Run()
{
    Retain();
    bool threw = false;
    const bool more = InvokeMoveNext(threw);
    const int count = m_RefCount;
    ReleaseReference();
    // Nobody else held it: the release above ended it.
    if (count == 1 || threw)
        return;

    // Normal end: the coroutine waiting for this one is resumed at once, inside this call. Both
    // links are cleared first so that neither record's teardown reaches back through them, and the
    // last release gives back the reference the waiter took in HandleYield.
    if (!more)
    {
        if (Coroutine* waiter = m_ContinueWhenFinished)
        {
            m_ContinueWhenFinished = nullptr;
            waiter->m_WaitingFor = nullptr;
            if (waiter->m_Owner != nullptr)
                waiter->Run();
            waiter->ReleaseReference();
        }
        return;
    }
    // The step may have detached the coroutine from its behaviour; then nothing further is queued.
    if (m_Owner != nullptr)
        ProcessCurrent();
}

void Coroutine::ProcessCurrent()
{
    ScriptingInvocationNoArgs invocation(m_GetCurrent);
    invocation.object = m_Enumerator;
    invocation.objectInstanceID = OwnerInstanceID(m_Owner);
    ScriptingObjectRef current = invocation.Invoke();
    // Nothing has been retained yet, so a throwing getter leaves no pending wait and the coroutine
    // ends when its caller lets go.
    if (invocation.exception)
        return;
    if (!current)
    {
        Retain();
        QueueContinuation(kNextFrameMode, 0.0f);
        return;
    }
    HandleYield(current.Get());
}

// The caller must Retain first: that reference belongs to the queued call, which gets Release as
// its cleanup. The call is filed under the owner's instance id, by which the stop functions find
// it.
void Coroutine::QueueContinuation(uint32_t mode, float delay)
{
    ScheduleDelayedCall(&Coroutine::Continue, OwnerInstanceID(m_Owner), this, delay, &Coroutine::Release, 0.0f, mode);
}

// Chooses the wait by the yielded object's class. Branches that wait take one reference, given
// back when the wait is over or cancelled; anything unrecognised, such as a boxed number, waits
// for the next frame.
void Coroutine::HandleYield(ScriptingObjectPtr yielded)
{
    const YieldClasses& classes = GetYieldClasses();
    ScriptingClassPtr klass = ScriptingObjectGetClass(yielded);

    if (IsA(klass, classes.waitForSeconds))
    {
        // A WaitForSeconds of 2.5 is queued with delay 2.5; one of 0 is queued exactly like a null
        // yield.
        float seconds = 0.0f;
        if (classes.secondsOffset >= 0)
            std::memcpy(&seconds, reinterpret_cast<const char*>(yielded) + classes.secondsOffset, sizeof seconds);
        Retain();
        QueueContinuation(kNextFrameMode, seconds);
        return;
    }
    if (IsA(klass, classes.waitForFixedUpdate))
    {
        Retain();
        QueueContinuation(kFixedUpdateMode, 0.0f);
        return;
    }
    if (IsA(klass, classes.waitForEndOfFrame))
    {
        Retain();
        QueueContinuation(kEndOfFrameMode, -1.0f);
        return;
    }
    if (IsA(klass, classes.coroutine))
    {
        Coroutine* awaited = GetCoroutineFromWrapper(yielded);
        // Nothing is left to wait for, so the next step runs right away, nested in this one, and
        // no reference is taken.
        if (awaited == nullptr || awaited->m_Finished)
        {
            Continue(m_Owner, this);
            return;
        }
        // There is a single waiter slot per coroutine. The second one to ask takes no reference
        // and is not queued, so it does not go on.
        if (awaited->m_ContinueWhenFinished != nullptr)
        {
            LogMessage("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can "
                       "wait for another coroutine!",
                       0, "", __LINE__, kLog, OwnerInstanceID(m_Owner));
            return;
        }
        // The two links mirror each other: the awaited record finds whom to resume, and the waiter
        // can withdraw when it is stopped first. They must be set and cleared together.
        Retain();
        awaited->m_ContinueWhenFinished = this;
        m_WaitingFor = awaited;
        return;
    }
    AsyncOperation* operation = IsA(klass, classes.asyncOperation)
                                    ? static_cast<AsyncOperation*>(ReadPointerField(yielded, classes.asyncPtrOffset))
                                    : nullptr;
    if (operation != nullptr)
    {
        // Taken once for all three outcomes below: a finished operation, a registered callback, or
        // an operation another coroutine already waits on. Each hands this reference to a queued
        // call or to the callback.
        Retain();
        if (operation->IsDone())
        {
            QueueContinuation(kNextFrameMode, 0.0f);
            return;
        }
        if (!operation->HasCompletionCallback())
        {
            operation->SetCompletionCallback(&Coroutine::Continue, m_Owner, this, &Coroutine::Release);
            // A coroutine that already waited on another operation lets go of it
            // here; keeping only the newest would leak the older reference.
            operation->Retain();
            if (m_AsyncOperation != nullptr)
                m_AsyncOperation->Release();
            m_AsyncOperation = operation;
            m_WaitingForAsync = true;
            return;
        }
        ErrorStringObject("This asynchronous operation is already being yielded from another coroutine. An "
                          "asynchronous operation can only be yielded once.",
                          OwnerInstanceID(m_Owner));
        QueueContinuation(kNextFrameMode, 0.0f);
        return;
    }
    Retain();
    QueueContinuation(kNextFrameMode, 0.0f);
}

// Entry point for delayed calls and async callbacks, also called directly by HandleYield. It does
// not drop the wait's reference; that is left to the cleanup registered beside it.
void Coroutine::Continue(Object* owner, void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    // Cleared before the step runs: otherwise stopping the coroutine from inside the step would
    // give back the async wait's reference a second time.
    coroutine->m_WaitingForAsync = false;
    if (coroutine->m_Owner != nullptr && static_cast<Object*>(coroutine->m_Owner) == owner)
        coroutine->Run();
    else
        ErrorString("Coroutine continue failure");
}

// Drops one reference; the last one tears the record down. It takes a void pointer so it can serve
// as the cleanup of delayed calls and async callbacks.
void Coroutine::Release(void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    if (--coroutine->m_RefCount > 0)
        return;
    coroutine->m_Finished = true;
    // A waiter still linked here was not resumed by Run, as happens when this coroutine was
    // stopped or threw. It just loses its reference and, if that was its last, is torn down in
    // turn without another step.
    if (Coroutine* waiter = coroutine->m_ContinueWhenFinished)
    {
        coroutine->m_ContinueWhenFinished = nullptr;
        waiter->m_WaitingFor = nullptr;
        Release(waiter);
    }
    if (Coroutine* awaited = coroutine->m_WaitingFor)
    {
        awaited->m_ContinueWhenFinished = nullptr;
        coroutine->m_WaitingFor = nullptr;
    }
    coroutine->RemoveFromList();
    if (AsyncOperation* operation = coroutine->m_AsyncOperation)
    {
        // Only a registration that is still ours is emptied; a later waiter's stays.
        if (coroutine->m_WaitingForAsync)
            operation->SetCompletionCallback(nullptr, nullptr, nullptr, nullptr);
        coroutine->m_AsyncOperation = nullptr;
        coroutine->m_WaitingForAsync = false;
        operation->Release();
    }
    if (coroutine->m_EnumeratorHandle != 0)
    {
        ScriptingGCHandleFree(coroutine->m_EnumeratorHandle);
        coroutine->m_EnumeratorHandle = 0;
    }
    coroutine->m_Enumerator = nullptr;
    // With a wrapper still around, the record stays as a finished shell so that the wrapper's
    // pointer remains valid.
    if (!coroutine->m_ReferencedByScript)
        delete coroutine;
}

// Ends the script side's hold on the record. While references remain, clearing the flag leaves the
// deletion to Release; at zero, teardown has already run and the record is deleted here.
void Coroutine::CleanupCoroutine(void* record)
{
    Coroutine* coroutine = static_cast<Coroutine*>(record);
    if (coroutine == nullptr || !coroutine->m_ReferencedByScript)
        return;
    if (coroutine->m_RefCount > 0)
    {
        coroutine->m_ReferencedByScript = false;
        return;
    }
    if (coroutine->IsInList())
    {
        ErrorString("coroutine->IsInList()");
        coroutine->RemoveFromList();
    }
    delete coroutine;
}

// Detaches the coroutine from its owner, so that no further step runs, and gives back the
// reference of a wait on a coroutine or operation. A queued call's reference is not touched here,
// which is why the stop functions cancel those calls first. The record may be gone on return.
void Coroutine::RemoveFromBehaviour()
{
    RemoveFromList();
    m_Owner = nullptr;
    if (Coroutine* awaited = m_WaitingFor)
    {
        awaited->m_ContinueWhenFinished = nullptr;
        m_WaitingFor = nullptr;
        ReleaseReference();
    }
    else if (m_WaitingForAsync)
        ReleaseReference();
}

// ---------------------------------------------------------------------------
// Starting and stopping

Coroutine* MonoBehaviour::CreateCoroutine(ScriptingObjectPtr enumerator, ScriptingMethodRef method)
{
    const YieldClasses& classes = GetYieldClasses();
    ScriptingMethodPtr moveNext = enumerator != nullptr && classes.moveNext != nullptr
                                      ? ScriptingObjectGetVirtualMethod(enumerator, classes.moveNext)
                                      : nullptr;
    ScriptingMethodPtr getCurrent = enumerator != nullptr && classes.getCurrent != nullptr
                                        ? ScriptingObjectGetVirtualMethod(enumerator, classes.getCurrent)
                                        : nullptr;
    if (moveNext == nullptr || getCurrent == nullptr)
    {
        std::string message =
            method ? std::string("Coroutine '") + ScriptingMethodGetName(method.method) + "' couldn't be started!"
                   : std::string("Coroutine couldn't be started!");
        LogMessage(message, 0, "", __LINE__, kLog, GetInstanceID());
        return nullptr;
    }

    Coroutine* coroutine = new Coroutine();
    coroutine->m_Enumerator = enumerator;
    // The handle keeps the enumerator alive for the collector, since m_Enumerator is a bare
    // pointer.
    coroutine->m_EnumeratorHandle = ScriptingGCHandleNew(enumerator, true);
    coroutine->m_Method = method;
    coroutine->m_MoveNext = moveNext;
    coroutine->m_GetCurrent = getCurrent;
    coroutine->m_Owner = this;
    coroutine->m_RefCount = 1;
    // Appended at the tail of the circular list, whose head is m_Coroutines itself. This comes
    // before the first step because that step may already stop this coroutine or all of them.
    coroutine->prev = m_Coroutines.prev;
    coroutine->next = &m_Coroutines;
    m_Coroutines.prev->next = coroutine;
    m_Coroutines.prev = coroutine;

    coroutine->Run();
    // Read before the release, which may delete the record. Yielding null in the first step gives
    // count 2 (this function's and the queued call's), leaving 1 afterwards; an enumerator that
    // ends at once gives 1, and the release tears it down.
    const int count = coroutine->m_RefCount;
    Coroutine::Release(coroutine);
    return count < 2 ? nullptr : coroutine;
}

ScriptingObjectRef MonoBehaviour::StartCoroutineManaged(ScriptingObjectPtr enumerator)
{
    if (!IsGameObjectActive())
    {
        ErrorStringObject(std::string("Coroutine couldn't be started because the the game object '") + GetName() +
                              "' is inactive!",
                          GetInstanceID());
        return ScriptingObjectRef();
    }
    // The empty method reference means such a coroutine has no name, so StopCoroutineByName never
    // matches it.
    return CreateCoroutineWrapper(CreateCoroutine(enumerator, ScriptingMethodRef()));
}

Coroutine* MonoBehaviour::StartCoroutineByName(const char* name, ScriptingObjectPtr value)
{
    ORVEX_ASSERT_MAIN_THREAD();
    if (!IsGameObjectActive())
    {
        ErrorStringObject(std::string("Coroutine '") + name + "' couldn't be started because the the game object '" +
                              GetName() + "' is inactive!",
                          GetInstanceID());
        return nullptr;
    }
    ScriptingMethodPtr method = FindMethodWithOptions(GetClass(), name, kScriptingSearchInstanceOnly);
    if (method == nullptr)
    {
        ErrorStringObject(std::string("Coroutine '") + name + "' couldn't be started!", GetInstanceID());
        return nullptr;
    }
    return CallMethodOrCoroutine(ScriptingMethodGetReference(method), value);
}

ScriptingObjectRef MonoBehaviour::StartCoroutineByNameManaged(const char* name, ScriptingObjectPtr value)
{
    return CreateCoroutineWrapper(StartCoroutineByName(name, value));
}

template <class Match>
void MonoBehaviour::CancelContinuationsAndDetach(Match match, bool /*detachAllMatches*/)
{
    // Queued steps go first, while the owner and the list are still intact; their cleanups may
    // already end a coroutine and unlink it. The walk then detaches one that is still linked, for
    // instance because it waits on another coroutine or is in the middle of a step.
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->CancelCalls(
            GetInstanceID(), &Coroutine::Continue,
            [](void* userData, void* matchData)
            { return (*static_cast<Match*>(matchData))(*static_cast<Coroutine*>(userData)); },
            &match);
    for (CoroutineListNode* node = m_Coroutines.next; node != &m_Coroutines; node = node->next)
    {
        Coroutine& coroutine = static_cast<Coroutine&>(*node);
        if (match(coroutine))
        {
            coroutine.RemoveFromBehaviour();
            // The detach may have deleted the node, so the walk must not read its next pointer.
            return;
        }
    }
}

void MonoBehaviour::StopCoroutineByName(const char* name)
{
    if (name == nullptr)
        return;
    CancelContinuationsAndDetach(
        [name](const Coroutine& c)
        { return c.GetMethod() != nullptr && std::strcmp(ScriptingMethodGetName(c.GetMethod()), name) == 0; },
        false);
}

void MonoBehaviour::StopCoroutineByEnumerator(ScriptingObjectPtr enumerator)
{
    if (enumerator == nullptr)
        return;
    // Compares object identity: the very enumerator that was passed at the start, not an equal
    // one.
    CancelContinuationsAndDetach([enumerator](const Coroutine& c) { return c.GetEnumerator() == enumerator; }, false);
}

void MonoBehaviour::StopCoroutineByHandle(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return;
    // Held across the cancel, whose cleanups may drop the last other reference.
    coroutine->Retain();
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->CancelCalls(
            GetInstanceID(), &Coroutine::Continue,
            [](void* userData, void* matchData) { return userData == matchData; }, coroutine);
    // A coroutine of another behaviour, or one already detached, is left as it is.
    if (coroutine->m_Owner == this)
        coroutine->RemoveFromBehaviour();
    Coroutine::Release(coroutine);
}

void MonoBehaviour::StopAllCoroutines()
{
    if (m_Coroutines.next == &m_Coroutines)
        return;
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->CancelCallsWithEither(GetInstanceID(), &Coroutine::Continue, &Coroutine::Continue);
    // Takes the head anew each time, because a detach unlinks the node and may tear down further
    // coroutines that were waiting for it, so no saved neighbour would stay valid.
    while (m_Coroutines.next != &m_Coroutines)
        static_cast<Coroutine*>(m_Coroutines.next)->RemoveFromBehaviour();
}

int MonoBehaviour::GetCoroutineCount() const
{
    int count = 0;
    for (const CoroutineListNode* node = m_Coroutines.next; node != &m_Coroutines; node = node->next)
        ++count;
    return count;
}

// Appends to the vector without clearing it, in start order. The pointers are bare, so they are
// good just as long as something keeps the enumerators alive.
void MonoBehaviour::GetCoroutineEnumerators(std::vector<ScriptingObjectPtr>& outEnumerators) const
{
    for (const CoroutineListNode* node = m_Coroutines.next; node != &m_Coroutines; node = node->next)
    {
        ScriptingObjectPtr enumerator = static_cast<const Coroutine*>(node)->GetEnumerator();
        if (enumerator != nullptr)
            outEnumerators.push_back(enumerator);
    }
}
