/*
 * Gives scripts a handle on an engine operation that finishes later. The handle keeps a raw
 * pointer in m_Ptr together with one reference, which is given back once, either by
 * InternalDestroy or by the destructor. The property methods go through GetRef, so on a handle
 * without an operation they raise a script exception. InternalDestroy takes a longer way, through
 * an internal call slot to a free function.
 */
#include "ScriptAPI/AsyncOperation.h"

#include "Runtime/Mono/AsyncOperation.h"
#include "Runtime/Mono/InternalCallSlot.h"

ORVEX_SCRIPT_CLASS(OrvexEngine::AsyncOperation, "OrvexEngine.dll", "OrvexEngine", "AsyncOperation")
{
    using OrvexEngine::AsyncOperation;
    c.Field("m_Ptr", &AsyncOperation::m_Ptr, ScriptRuntime::FieldAttr::Private);
    c.Method<&AsyncOperation::get_isDone>("get_isDone");
    c.Method<&AsyncOperation::get_progress>("get_progress");
    c.Method<&AsyncOperation::get_priority>("get_priority");
    c.Method<&AsyncOperation::set_priority>("set_priority");
    c.Method<&AsyncOperation::get_allowSceneActivation>("get_allowSceneActivation");
    c.Method<&AsyncOperation::set_allowSceneActivation>("set_allowSceneActivation");
    c.Method<&AsyncOperation::InternalDestroy>("InternalDestroy", ScriptRuntime::MethodAttr::Private);
}

namespace OrvexEngine
{
AsyncOperation::~AsyncOperation()
{
    // The pointer is null here after InternalDestroy, and then there is no reference left to drop.
    if (m_Ptr != nullptr)
        static_cast<::AsyncOperation*>(m_Ptr)->Release();
}

Ref<AsyncOperation> AsyncOperation::Wrap(::AsyncOperation* operation)
{
    Ref<AsyncOperation> handle = ScriptRuntime::New<AsyncOperation>();
    // No reference is added, so the caller must not release the operation after this.
    handle->m_Ptr = operation;
    return handle;
}

::AsyncOperation& AsyncOperation::GetRef()
{
    if (m_Ptr == nullptr)
        ScriptRuntime::RaiseNullReferenceException("GetRef");
    return *static_cast<::AsyncOperation*>(m_Ptr);
}

bool AsyncOperation::get_isDone()
{
    return GetRef().IsDone();
}

float AsyncOperation::get_progress()
{
    return GetRef().GetProgress();
}

int32_t AsyncOperation::get_priority()
{
    return GetRef().GetPriority();
}

void AsyncOperation::set_priority(int32_t priority)
{
    GetRef().SetPriority(priority);
}

bool AsyncOperation::get_allowSceneActivation()
{
    return GetRef().GetAllowSceneActivation();
}

void AsyncOperation::set_allowSceneActivation(bool allow)
{
    GetRef().SetAllowSceneActivation(allow);
}

namespace
{
void AsyncOperation_InternalDestroy(AsyncOperation* self)
{
    // GetRef is private to the class, so this free function repeats its check and its message.
    if (self == nullptr || self->m_Ptr == nullptr)
        ScriptRuntime::RaiseNullReferenceException("GetRef");
    static_cast<::AsyncOperation*>(self->m_Ptr)->Release();
    // Clearing the pointer keeps the destructor from releasing the same reference a second time.
    self->m_Ptr = nullptr;
}
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.AsyncOperation::InternalDestroy", AsyncOperation_InternalDestroy);
InternalCallSlot<decltype(&AsyncOperation_InternalDestroy)> gInternalDestroy(
    "OrvexEngine.AsyncOperation::InternalDestroy()");
} // namespace

void AsyncOperation::InternalDestroy()
{
    gInternalDestroy.Get()(this);
}
} // namespace OrvexEngine
