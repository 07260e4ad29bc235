/*
 * Drives a C++ coroutine through a managed object: MoveNext resumes the frame, the promise's
 * yield_value writes the result into the owning object, and get_Current hands it out. A yielded
 * enumerator is parked in m_Nested and drained before the outer body runs again. The object owns
 * the frame, which is destroyed by Dispose or the destructor.
 */
#include "Host/ScriptRuntime/Enumerator.h"

#include "Host/ScriptRuntime/Invocation.h"
#include "Host/ScriptRuntime/ManagedException.h"

namespace ScriptRuntime
{
using Handle = std::coroutine_handle<Enumerator::promise_type>;

ORVEX_SCRIPT_CLASS(CoroutineEnumerator, kCoreLibraryName, "System.Runtime.CompilerServices", "CoroutineEnumerator")
{
    c.Attributes(ClassAttr::Sealed);
    c.Implements<IEnumeratorInterface>();
    c.Implements<IDisposableInterface>();
    c.Field("m_Self", &CoroutineEnumerator::m_Self, FieldAttr::Private);
    c.Field("m_Current", &CoroutineEnumerator::m_Current, FieldAttr::Private);
    c.Field("m_Nested", &CoroutineEnumerator::m_Nested, FieldAttr::Private);
    c.Method<&CoroutineEnumerator::MoveNext>("MoveNext", MethodAttr::Public | MethodAttr::Virtual);
    c.Method<&CoroutineEnumerator::get_Current>("get_Current", MethodAttr::Public | MethodAttr::Virtual);
    c.Method<&CoroutineEnumerator::Reset>("Reset", MethodAttr::Public | MethodAttr::Virtual);
    c.Method<&CoroutineEnumerator::Dispose>("Dispose", MethodAttr::Public | MethodAttr::Virtual);
}

Enumerator Enumerator::promise_type::get_return_object()
{
    Ref<CoroutineEnumerator> object = New<CoroutineEnumerator>();
    object->m_Frame = Handle::from_promise(*this).address();
    // A plain pointer: the object owns this frame, so a counted reference back would form a cycle
    // through it.
    owner = object.Get();
    if (self)
        object->m_Self = Ref<Object>(self);
    return Enumerator(std::move(object));
}

std::suspend_always Enumerator::promise_type::yield_value(Enumerator nested)
{
    // An empty Enumerator leaves m_Nested null, and MoveNext then reports a null value, as for
    // co_yield nullptr.
    owner->m_Current = nullptr;
    owner->m_Nested = nested.GetObject();
    return {};
}

CoroutineEnumerator::~CoroutineEnumerator()
{
    if (m_Frame)
        Handle::from_address(m_Frame).destroy();
}

namespace
{
struct RunningGuard
{
    std::atomic<bool>& flag;
    ~RunningGuard() { flag.store(false, std::memory_order_release); }
};
} // namespace

bool CoroutineEnumerator::Resume()
{
    Handle handle = Handle::from_address(m_Frame);
    handle.resume();
    // The final suspension keeps the frame, so the promise can still be read after the body has
    // ended or thrown.
    if (std::exception_ptr error = std::exchange(handle.promise().error, nullptr))
    {
        m_Finished = true;
        m_Current = nullptr;
        std::rethrow_exception(error);
    }
    if (handle.done())
    {
        m_Finished = true;
        m_Current = nullptr;
        return false;
    }
    return true;
}

bool CoroutineEnumerator::MoveNext()
{
    // Tested before the guard exists, so a refused call leaves the running call's flag set. A body
    // that calls its own MoveNext is refused too.
    if (m_Running.exchange(true, std::memory_order_acq_rel))
        RaiseException(InvalidOperationException::StaticClass(), "The enumerator is already running.");
    // Declared before the guard and so released after it: the flag is cleared while the object
    // still exists, even if the body dropped the last other reference.
    Ref<CoroutineEnumerator> keepAlive(this);
    RunningGuard guard{m_Running};
    for (;;)
    {
        // If the body yields an enumerator of 1 and 2 and then yields 3, the first two calls
        // return from here; the third finds the nested one at its end and resumes the body for 3.
        if (m_Nested)
        {
            Ref<CoroutineEnumerator> nested = m_Nested;
            bool more;
            try
            {
                more = nested->MoveNext();
            }
            catch (...)
            {
                // The outer body is not resumed, so it cannot catch a nested error.
                m_Nested = nullptr;
                m_Finished = true;
                m_Current = nullptr;
                throw;
            }
            if (more)
            {
                m_Current = nested->m_Current;
                return true;
            }
            m_Nested = nullptr;
        }
        // Resuming a coroutine at its final suspension is undefined, and after Dispose there is no
        // frame.
        if (m_Finished || !m_Frame)
        {
            m_Current = nullptr;
            return false;
        }
        if (!Resume())
            return false;
        if (!m_Nested)
            return true;
        // Yielded an enumerator: its values come first.
    }
}

Ref<Object> CoroutineEnumerator::get_Current()
{
    return m_Current;
}

void CoroutineEnumerator::Reset()
{
    RaiseException(NotSupportedException::StaticClass(), "Reset is not supported by coroutine enumerators.");
}

void CoroutineEnumerator::Dispose()
{
    if (m_Running.load(std::memory_order_acquire))
        RaiseException(InvalidOperationException::StaticClass(), "The enumerator is running.");
    if (m_Frame)
    {
        // The field is emptied before the frame is destroyed, so the destructor will not destroy
        // it again.
        Handle::from_address(std::exchange(m_Frame, nullptr)).destroy();
    }
    m_Finished = true;
    m_Current = nullptr;
    m_Nested = nullptr;
}

} // namespace ScriptRuntime
