#pragma once
// Reflective invocation and two-step construction.

#include "Host/ScriptRuntime/Class.h"
#include "Host/ScriptRuntime/Internal/ThreadState.h"
#include "Host/ScriptRuntime/ManagedException.h"

#include <new>
#include <utility>

namespace ScriptRuntime
{
// Calls the method on the target (null for static methods) with the argument vector
// (as many entries as the method has parameters; values by address, references as the
// object pointer). Abstract and interface methods dispatch to the target's override.
// Returns the result (values boxed, null for void) or null with *exception set; no
// exception ever leaves this call. Refused (InvalidOperationException) on a thread that
// is not attached. exception may be null when the caller does not want it.
Ref<Object> Invoke(const Method& method, Object* target, void* const* args, Ref<Exception>* exception);

// Invoke without boxing: the result goes to `result` (a value in its C++ type's
// storage, a reference as a Ref<Object>; untouched for void and when the call
// fails). True when the call ran without exception.
bool InvokeUnboxed(const Method& method, Object* target, void* const* args, void* result, Ref<Exception>* exception);

// The method a call on an instance of exactly `klass` runs (the override of a
// virtual or abstract one), resolved once so that later calls skip dispatch;
// null when such a call would fail or has no body (Invoke then says why).
const Method* ResolveFor(const Method& method, const Class& klass);

namespace Detail
{
// A failed call's exception, as InvokeResolved reports it; called from the
// handler of whatever the call threw, its frame still recorded.
void SettleFailedCall(Ref<Exception>* exception) noexcept;
// InvokeResolved's whole path, refusals included (a thread not attached, no
// instance for an instance method), which say why.
bool InvokeResolvedChecked(const Method& callee, Object* target, void* const* args, void* result,
                           Ref<Exception>* exception);
// The call through the callee's direct invoker with its frame recorded on the
// thread on top of `outer` (the innermost frame, read for the attach test),
// once the refusals are settled. The outer frame is kept aside: restoring it
// reads no memory the call saw.
inline bool CallInFrame(ThreadRecord& thread, const FrameLink* const outer, const Method& callee, Object* target,
                        void* const* args, void* result, Ref<Exception>* exception)
{
    // Two plain stores, as EnterFrame makes them: one vector store costs a
    // shuffle first.
    FrameLink frame;
    frame.outer = outer;
    asm volatile("");
    frame.method = &callee;
    thread.innermost = &frame;
    try
    {
        callee.GetDirectInvoker()(callee, target, args, result);
    }
    catch (...)
    {
        SettleFailedCall(exception);
        thread.innermost = outer;
        return false;
    }
    thread.innermost = outer;
    return true;
}
} // namespace Detail

// InvokeUnboxed for a method that ResolveFor gave for the target's own class:
// no dispatch and no class check per call. Same results and exceptions.
// Inline: a per-frame call pays for the call it makes, its frame record and
// nothing else.
inline bool InvokeResolved(const Method& callee, Object* target, void* const* args, void* result,
                           Ref<Exception>* exception)
{
    ThreadRecord& thread = Detail::CurrentThreadRecord();
    // Null innermost: not attached (see ThreadRecord).
    const FrameLink* const outer = thread.innermost;
    if (outer == nullptr || (target == nullptr && !callee.IsStatic())) [[unlikely]]
        return Detail::InvokeResolvedChecked(callee, target, args, result, exception);
    if (exception && *exception)
        *exception = nullptr;
    // The target goes as given: a static method's invoker ignores it.
    return Detail::CallInFrame(thread, outer, callee, target, args, result, exception);
}

// What a resolved call of a callee whose result is void or a reference left
// its caller: the result (one count; null for void and on failure) and, when
// it failed, the exception it reported (one count; null when making it
// failed). Plain storage, where a Ref's is atomic: a void call that succeeds
// leaves its caller nothing to store, read back or release, and the caller
// tests for a failure once, on what the call returned.
class CallOutcome
{
public:
    CallOutcome() = default;
    // A general call's: failed with a report when it left an exception.
    CallOutcome(Ref<Object> result, Ref<Exception> exception) noexcept
        : m_Result(result.Detach()),
          m_Exception(exception.Detach()),
          m_Reported(m_Exception != nullptr)
    {
    }
    CallOutcome(CallOutcome&& other) noexcept
        : m_Result(std::exchange(other.m_Result, nullptr)),
          m_Exception(std::exchange(other.m_Exception, nullptr)),
          m_Reported(other.m_Reported)
    {
    }
    CallOutcome(const CallOutcome&) = delete;
    CallOutcome& operator=(const CallOutcome&) = delete;
    CallOutcome& operator=(CallOutcome&&) = delete;
    // A Ref's release, without a Ref's slot to write and read back.
    ~CallOutcome()
    {
        if (m_Result)
            m_Result->Release();
        if (m_Exception)
            m_Exception->Release();
    }

    Object* GetResult() const { return m_Result; }
    Exception* GetException() const { return m_Exception; }
    Ref<Object> TakeResult() { return Ref<Object>::Adopt(std::exchange(m_Result, nullptr)); }
    Ref<Exception> TakeException() { return Ref<Exception>::Adopt(std::exchange(m_Exception, nullptr)); }
    // The exception slot's form: *exception (may be null) set when the call
    // failed with a report (what the slot-taking calls write), the result
    // handed over.
    Ref<Object> Settle(Ref<Exception>* exception)
    {
        if (m_Reported && exception)
            *exception = TakeException();
        return TakeResult();
    }

private:
    friend CallOutcome CallResolvedOutcome(const Method&, Object*, void* const*);
    friend CallOutcome CallResolvedWithArgumentsOutcome(const Method&, Object*, void* const*);
    CallOutcome(Object* result, Exception* exception, bool reported) noexcept
        : m_Result(result),
          m_Exception(exception),
          m_Reported(reported)
    {
    }
    Object* m_Result = nullptr;
    Exception* m_Exception = nullptr;
    bool m_Reported = false;
};

namespace Detail
{
// A resolved call's outcome in plain words, each reference with its one
// count: what the out-of-line parts hand back by value, so that the caller's
// outcome is never seen by a call it does not inline.
struct CallReport
{
    Object* result;
    Exception* exception;
    bool reported;
};
// CallResolved's refusals (a thread not attached, no instance for an instance
// method), which say why; reported whenever the call failed.
CallReport CallResolvedChecked(const Method& callee, Object* target, void* const* args);
// From the handler of whatever a call threw, its frame still recorded: the
// exception a call's own frame makes of it (reported only when that was a
// script exception, as SettleFailedCall sets the slot).
CallReport CatchFailedCall() noexcept;

// The object of the Ref a call returns, with the Ref's count: the Ref is
// made in place and never destroyed, its count moving on with the pointer,
// so it is read once and neither cleared nor released.
template <class Call>
inline Object* TakeReturned(Call&& call)
{
    alignas(Ref<Object>) unsigned char storage[sizeof(Ref<Object>)];
    return (::new (static_cast<void*>(storage)) Ref<Object>(call()))->Get();
}

// The outer frame of a call, put back on leaving (after a failure's exception
// was settled with the call's frame still recorded). Kept apart from the
// call's own link, whose address the call sees: restoring reads no memory the
// call could have written.
struct OuterFrame
{
    ThreadRecord& thread;
    const FrameLink* outer;
    ~OuterFrame() { thread.innermost = outer; }
};
// Records `frame` for the callee on top of the outer frame.
inline void EnterFrame(const OuterFrame& outer, FrameLink& frame, const Method& callee)
{
    // Two plain stores: combined into one vector store the link costs a
    // shuffle of the two registers first.
    frame.outer = outer.outer;
    asm volatile("");
    frame.method = &callee;
    FrameLink* link = &frame;
#if defined(__x86_64__)
    // Taken afresh per call: a loop of calls otherwise keeps the address
    // spilled and loads it back each time.
    asm volatile("lea %1, %0" : "=r"(link) : "m"(frame));
#endif
    outer.thread.innermost = link;
}
} // namespace Detail

// InvokeResolved for a callee whose result is void or a reference (what the
// per-call paths call: Start, Awake, a message), with the result and a
// failure's exception in the returned outcome. Same calls, frames and
// exceptions as InvokeResolved.
inline CallOutcome CallResolvedOutcome(const Method& callee, Object* target, void* const* args)
{
    ThreadRecord& thread = Detail::CurrentThreadRecord();
    // One load for the attach test and the outer link (see ThreadRecord).
    const FrameLink* const top = thread.innermost;
    if (top == nullptr || (target == nullptr && !callee.IsStatic())) [[unlikely]]
    {
        const Detail::CallReport refused = Detail::CallResolvedChecked(callee, target, args);
        return CallOutcome(refused.result, refused.exception, refused.reported);
    }
    // Plain words until the call is over: the outcome is made once, after
    // it, from what the call or its handler gave.
    Object* result = nullptr;
    Detail::CallReport failed{nullptr, nullptr, false};
    {
        const Detail::OuterFrame outer{thread, top};
        FrameLink frame;
        Detail::EnterFrame(outer, frame, callee);
        try
        {
            // A member call is the bound function's own: a reference comes
            // straight from it, and a C++ virtual is one call, not the
            // invoker's and then the function's.
            if (const Method::ReferenceMember member = callee.GetReferenceMember()) [[likely]]
                result = Detail::TakeReturned([&] { return (target->*member)(); });
            else if (const Method::VoidMember member = callee.GetVoidMember()) [[likely]]
                (target->*member)();
            // A void method's direct invoker hands on to the function (no
            // result slot to write: its jump is the call's last); for a
            // reference the general invoker makes no box.
            else if (callee.ReturnsVoid())
                callee.GetDirectInvoker()(callee, target, args, nullptr);
            else
                result = Detail::TakeReturned([&] { return callee.GetInvoker()(callee, target, args); });
        }
        catch (...)
        {
            failed = Detail::CatchFailedCall();
        }
    }
    return CallOutcome(result, failed.exception, failed.reported);
}
// CallResolvedOutcome for a callee with parameters (a message's value), which
// has no member call to look for: the same call, results and exceptions.
inline CallOutcome CallResolvedWithArgumentsOutcome(const Method& callee, Object* target, void* const* args)
{
    ThreadRecord& thread = Detail::CurrentThreadRecord();
    const FrameLink* const top = thread.innermost;
    // Each refusal expected apart: the call then follows both tests without
    // a jump.
    if (__builtin_expect(top == nullptr, 0) || (__builtin_expect(target == nullptr, 0) && !callee.IsStatic()))
    {
        const Detail::CallReport refused = Detail::CallResolvedChecked(callee, target, args);
        return CallOutcome(refused.result, refused.exception, refused.reported);
    }
    Object* result = nullptr;
    Detail::CallReport failed{nullptr, nullptr, false};
    {
        const Detail::OuterFrame outer{thread, top};
        FrameLink frame;
        Detail::EnterFrame(outer, frame, callee);
        try
        {
            // A message's receiver mostly takes its one value and returns
            // nothing: the invoker for that takes the value alone.
            if (const Method::ArgumentInvoker invoke = callee.GetArgumentInvoker()) [[likely]]
                invoke(target, args[0]);
            else if (callee.ReturnsVoid())
                callee.GetDirectInvoker()(callee, target, args, nullptr);
            else
                result = Detail::TakeReturned([&] { return callee.GetInvoker()(callee, target, args); });
        }
        catch (...)
        {
            failed = Detail::CatchFailedCall();
        }
    }
    return CallOutcome(result, failed.exception, failed.reported);
}

// The slot forms: the result returned (null for void and on failure) and
// *exception (may be null) set on failure only: a caller's fresh slot is
// neither read nor written by a call that succeeds.
inline Ref<Object> CallResolved(const Method& callee, Object* target, void* const* args, Ref<Exception>* exception)
{
    return CallResolvedOutcome(callee, target, args).Settle(exception);
}
inline Ref<Object> CallResolvedWithArguments(const Method& callee, Object* target, void* const* args,
                                             Ref<Exception>* exception)
{
    return CallResolvedWithArgumentsOutcome(callee, target, args).Settle(exception);
}

// Many calls in a row of methods ResolveFor gave, without parameters or result,
// from one thread (an update pass): each as InvokeResolved(callee, target,
// nullptr, nullptr, exception) does, minus the work that is the same for every
// call. Lives on the stack of the thread that makes the calls, whose record it
// reaches directly rather than through a member the calls might change.
class ResolvedCalls
{
public:
    ResolvedCalls()
        : m_RunFrame{nullptr, Detail::CurrentThreadRecord().innermost}
    {
    }
    ~ResolvedCalls() { Leave(); }
    ResolvedCalls(const ResolvedCalls&) = delete;
    ResolvedCalls& operator=(const ResolvedCalls&) = delete;

    // True when the call ran without exception; *exception (may be null) is
    // set on failure only.
    bool Call(const Method& callee, Object* target, Ref<Exception>* exception)
    {
        Leave();
        ThreadRecord& thread = Detail::CurrentThreadRecord();
        const FrameLink* const outer = thread.innermost;
        // Refusals (thread not attached, no instance) take the general path,
        // which says why; so do static methods.
        if (outer == nullptr || target == nullptr || callee.IsStatic())
            return InvokeResolved(callee, target, nullptr, nullptr, exception);
        return Detail::CallInFrame(thread, outer, callee, target, nullptr, nullptr, exception);
    }

    // Call of an instance method on its target for callers that make nothing
    // but such calls until they Leave() (an update pass): the call's frame
    // stays recorded after it returns, on top of the frame that was innermost
    // when this object was made, and the next call only renames it. Leave()
    // before running anything else on the thread; a failed call has left.
    // The callee has a plain invoker (no parameters); a result is dropped.
    bool CallInRun(const Method& callee, Object& target, Ref<Exception>* exception)
    {
        ThreadRecord& thread = Detail::CurrentThreadRecord();
        // Tested per call; null innermost: not attached (see ThreadRecord).
        if (thread.innermost == nullptr) [[unlikely]]
            return RefuseInRun(callee, target, exception);
        m_RunFrame.method = &callee;
        thread.innermost = &m_RunFrame;
        try
        {
            callee.GetPlainInvoker()(callee, &target);
        }
        catch (...)
        {
            Detail::SettleFailedCall(exception);
            Leave();
            return false;
        }
        return true;
    }
    // Takes the frame of the latest CallInRun off the record; nothing when it
    // is not there.
    void Leave()
    {
        ThreadRecord& thread = Detail::CurrentThreadRecord();
        if (thread.innermost == &m_RunFrame)
            thread.innermost = m_RunFrame.outer;
    }

private:
    bool RefuseInRun(const Method& callee, Object& target, Ref<Exception>* exception)
    {
        Leave();
        return InvokeResolved(callee, &target, nullptr, nullptr, exception);
    }

    FrameLink m_RunFrame;
};

// Allocates an object of the class with zeroed fields; no script constructor runs.
// Null for classes that cannot be instantiated this way (abstract, interfaces, value
// types, arrays, strings).
Ref<Object> New(const Class& klass);
template <class T>
Ref<T> New()
{
    return Ref<T>::Adopt(static_cast<T*>(New(T::StaticClass()).Detach()));
}

// Runs the registered script constructors of the class chain, base first. Returns the
// exception one of them threw (the rest are then skipped), else null. Nothing happens
// for null or a class without script constructors.
Ref<Exception> InvokeDefaultConstructor(Object* object);

} // namespace ScriptRuntime
