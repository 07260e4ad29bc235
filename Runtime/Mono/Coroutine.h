#pragma once

// A script enumerator stepped by the engine. Each step calls MoveNext, reads
// Current and, from the yielded object, decides when to step again (next
// frame, after seconds, after a fixed step, at the end of the frame, when
// another coroutine or an asynchronous operation is done). Continuations run
// through the delayed-call queue.
//
// References to a record are held by: the starter during the first step, a
// running step, each queued continuation (released by the queue's cleanup), a
// coroutine waiting for this one, and a pending asynchronous operation. The
// owner's list holds none. Main thread only.

#include "Runtime/Mono/Facade/ScriptingTypes.h"

class AsyncOperation;
class MonoBehaviour;
class Object;

// Intrusive doubly linked node; unlinked when both links are null.
struct CoroutineListNode
{
    CoroutineListNode* prev = nullptr;
    CoroutineListNode* next = nullptr;

    bool IsInList() const { return next != nullptr; }
    void RemoveFromList()
    {
        if (next == nullptr)
            return;
        prev->next = next;
        next->prev = prev;
        prev = nullptr;
        next = nullptr;
    }
};

class Coroutine : public CoroutineListNode
{
public:
    // Delayed-call entry points.
    static void Continue(Object* owner, void* userData);
    static void Release(void* userData);
    // The script Coroutine object goes away (its finaliser). Null is ignored.
    static void CleanupCoroutine(void* record);

    // One step: MoveNext, then Current decides the wait.
    void Run();
    // Detaches from the owner (stop): unlinked, owner null, waits undone.
    void RemoveFromBehaviour();

    ScriptingObjectPtr GetEnumerator() const { return m_Enumerator; }
    ScriptingMethodPtr GetMethod() const { return m_Method.method; }
    MonoBehaviour* GetOwner() const { return m_Owner; }
    int GetRefCount() const { return m_RefCount; }
    bool IsFinished() const { return m_Finished; }
    bool IsReferencedByScript() const { return m_ReferencedByScript; }
    void SetReferencedByScript(bool referenced) { m_ReferencedByScript = referenced; }

private:
    friend class MonoBehaviour;
    Coroutine() = default;
    ~Coroutine();

    // True when MoveNext returned true without throwing.
    bool InvokeMoveNext(bool& threw);
    void ProcessCurrent();
    void HandleYield(ScriptingObjectPtr yielded);
    void QueueContinuation(uint32_t mode, float delay);
    void Retain() { ++m_RefCount; }
    void ReleaseReference() { Release(this); }

    ScriptingObjectPtr m_Enumerator = nullptr; // kept alive by m_EnumeratorHandle
    ScriptingGCHandle m_EnumeratorHandle = 0;
    ScriptingMethodRef m_Method;
    ScriptingMethodPtr m_MoveNext = nullptr;
    ScriptingMethodPtr m_GetCurrent = nullptr;
    MonoBehaviour* m_Owner = nullptr;
    int m_RefCount = 0;
    bool m_ReferencedByScript = false;
    bool m_Finished = false;
    Coroutine* m_ContinueWhenFinished = nullptr;
    Coroutine* m_WaitingFor = nullptr;
    AsyncOperation* m_AsyncOperation = nullptr; // one reference held
    bool m_WaitingForAsync = false;             // its completion callback is still ours
};

// A new script Coroutine object (no constructor) pointing at the record, which
// is then referenced by script. Null for a null record.
ScriptingObjectRef CreateCoroutineWrapper(Coroutine* coroutine);
// The record behind a script Coroutine object, or null.
Coroutine* GetCoroutineFromWrapper(ScriptingObjectPtr wrapper);
