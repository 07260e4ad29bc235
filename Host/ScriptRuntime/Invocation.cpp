#include "Host/ScriptRuntime/Invocation.h"

#include "Host/ScriptRuntime/Internal/Heap.h"
#include "Host/ScriptRuntime/Internal/InstancePool.h"
#include "Host/ScriptRuntime/Internal/ThreadState.h"

#include <exception>
#include <new>
#include <utility>

namespace ScriptRuntime
{
Ref<Object> New(const Class& klass)
{
    if (!klass.IsInstantiable())
        return nullptr;
    const Class::Layout& layout = klass.GetLayout();
    auto construct = [&](void* memory)
    {
        layout.construct(memory);
        return static_cast<Object*>(memory);
    };
    if (Detail::InstancePool* pool = klass.GetInstancePool())
    {
        void* slot = pool->Allocate();
        void* memory = layout.tracked ? static_cast<char*>(slot) + sizeof(Detail::GCNode) : slot;
        Object* object;
        try
        {
            object = construct(memory);
        }
        catch (...)
        {
            Detail::InstancePool::Free(slot);
            throw;
        }
        return Ref<Object>::Adopt(Detail::CommitObject(object, layout.tracked, true));
    }
    return Ref<Object>::Adopt(Detail::AllocateObject(klass.GetInstanceSize(), layout.tracked, construct));
}

namespace
{
const Method& Resolve(const Method& method, Object* target)
{
    if (method.IsStatic())
        return method;
    if (!target)
        RaiseNullReferenceException("Object reference not set to an instance of an object");
    if (method.IsAbstract() || method.IsVirtual())
    {
        if (!method.IsAbstract() && &target->GetClass() == &method.GetDeclaringClass())
            return method; // the common case: already the most derived declaration
        const Method* resolved = target->GetClass().FindOverride(method);
        if (!resolved)
        {
            if (!target->IsInstanceOf(method.GetDeclaringClass()))
                Detail::ThrowInvalidCast(target, method.GetDeclaringClass());
            RaiseException(NotSupportedException::StaticClass(), "No implementation of " +
                                                                     method.GetDeclaringClass().GetFullName() +
                                                                     "::" + method.GetName());
        }
        return *resolved;
    }
    // Most calls target an instance of exactly the declaring class.
    const Class& targetClass = target->GetClass();
    if (&targetClass != &method.GetDeclaringClass() && !targetClass.IsSubclassOf(method.GetDeclaringClass()))
        Detail::ThrowInvalidCast(target, method.GetDeclaringClass());
    return method;
}

// From inside a handler of what a call threw: throws it on as a script
// exception. Called while the call's frame is still recorded, so exceptions
// made from native C++ exceptions name the frame that raised them.
[[noreturn]] void RethrowAsScriptException()
{
    try
    {
        throw;
    }
    catch (const ScriptException&)
    {
        throw;
    }
    catch (const std::exception& e)
    {
        Throw(CreateException(Exception::StaticClass(), std::string("Native exception: ") + e.what()));
    }
    catch (...)
    {
        Throw(CreateException(Exception::StaticClass(), "Native exception of unknown type"));
    }
}

template <class Body>
void CallInFrame(ThreadRecord& thread, const Method& callee, Body&& body)
{
    Detail::ScopedFrame frame(thread, &callee);
    try
    {
        body();
    }
    catch (...)
    {
        RethrowAsScriptException();
    }
}

// The common frame of every call: no exception ever leaves it. `resolve` gives
// the callee (it may raise); `call` runs it. False when the call raised.
template <class Resolver, class Caller>
bool Guarded(Ref<Exception>* exception, Resolver&& resolve, Caller&& call)
{
    ThreadRecord& thread = Detail::CurrentThreadRecord();
    try
    {
        if (thread.attachCount == 0)
            RaiseException(InvalidOperationException::StaticClass(),
                           "Script code cannot run on a thread that is not attached to the script runtime.");
        const Method& callee = resolve();
        CallInFrame(thread, callee, [&] { call(callee); });
        return true;
    }
    catch (const ScriptException& e)
    {
        if (exception)
            *exception = e.GetException();
    }
    catch (...)
    {
        // Making the exception object itself failed (out of memory); report a null
        // result without an exception object rather than let anything escape.
    }
    return false;
}

const Method& ResolveWithBody(const Method& method, Object* target, bool direct)
{
    const Method& callee = Resolve(method, target);
    if (!(direct ? callee.GetDirectInvoker() != nullptr : callee.GetInvoker() != nullptr))
        RaiseException(NotSupportedException::StaticClass(), "Method " + callee.GetName() + " has no body.");
    return callee;
}
} // namespace

Ref<Object> Invoke(const Method& method, Object* target, void* const* args, Ref<Exception>* exception)
{
    // Written out rather than through Guarded: the general path stays as lean
    // as it was.
    if (exception)
        *exception = nullptr;
    ThreadRecord& thread = Detail::CurrentThreadRecord();
    try
    {
        if (thread.attachCount == 0)
            RaiseException(InvalidOperationException::StaticClass(),
                           "Script code cannot run on a thread that is not attached to the script runtime.");
        const Method& callee = ResolveWithBody(method, target, false);
        Detail::ScopedFrame frame(thread, &callee);
        try
        {
            return callee.GetInvoker()(callee, callee.IsStatic() ? nullptr : target, args);
        }
        catch (...)
        {
            RethrowAsScriptException();
        }
    }
    catch (const ScriptException& e)
    {
        if (exception)
            *exception = e.GetException();
    }
    catch (...)
    {
        // Making the exception object itself failed (out of memory); report a null
        // result without an exception object rather than let anything escape.
    }
    return nullptr;
}

bool InvokeUnboxed(const Method& method, Object* target, void* const* args, void* result, Ref<Exception>* exception)
{
    if (exception)
        *exception = nullptr;
    return Guarded(
        exception, [&]() -> const Method& { return ResolveWithBody(method, target, true); },
        [&](const Method& callee)
        { callee.GetDirectInvoker()(callee, callee.IsStatic() ? nullptr : target, args, result); });
}

const Method* ResolveFor(const Method& method, const Class& klass)
{
    const Method* callee = &method;
    if (method.IsStatic())
        callee = &method;
    else if (method.IsAbstract() || method.IsVirtual())
    {
        if (method.IsAbstract() || &klass != &method.GetDeclaringClass())
            callee = klass.FindOverride(method);
    }
    else if (&klass != &method.GetDeclaringClass() && !klass.IsSubclassOf(method.GetDeclaringClass()))
        callee = nullptr;
    return callee != nullptr && callee->GetDirectInvoker() != nullptr ? callee : nullptr;
}

bool Detail::InvokeResolvedChecked(const Method& callee, Object* target, void* const* args, void* result,
                                   Ref<Exception>* exception)
{
    if (exception)
        *exception = nullptr;
    // A missing instance fails as the dispatching call does.
    if (target == nullptr && !callee.IsStatic())
        return InvokeUnboxed(callee, target, args, result, exception);
    return Guarded(
        exception, [&]() -> const Method& { return callee; },
        [&](const Method&) { callee.GetDirectInvoker()(callee, callee.IsStatic() ? nullptr : target, args, result); });
}

Detail::CallReport Detail::CallResolvedChecked(const Method& callee, Object* target, void* const* args)
{
    Ref<Object> result;
    Ref<Exception> thrown;
    const bool ran = InvokeResolvedChecked(callee, target, args, &result, &thrown);
    return {result.Detach(), ran ? nullptr : thrown.Detach(), !ran};
}

void Detail::SettleFailedCall(Ref<Exception>* exception) noexcept
{
    // The same translation as a call's own frame makes, then the same report
    // as Guarded.
    try
    {
        RethrowAsScriptException();
    }
    catch (const ScriptException& e)
    {
        if (exception)
            *exception = e.GetException();
    }
    catch (...)
    {
    }
}

Detail::CallReport Detail::CatchFailedCall() noexcept
{
    // SettleFailedCall's report, handed back instead of stored.
    try
    {
        RethrowAsScriptException();
    }
    catch (const ScriptException& e)
    {
        return {nullptr, Ref<Exception>(e.GetException()).Detach(), true};
    }
    catch (...)
    {
    }
    return {nullptr, nullptr, false};
}

Ref<Exception> InvokeDefaultConstructor(Object* object)
{
    if (!object)
        return nullptr;
    // Most chains fit on the stack: each behaviour a load makes runs one, and
    // the growing vector's allocations were a third of it.
    constexpr size_t kInlineChain = 16;
    const Method* inlineChain[kInlineChain];
    std::vector<const Method*> longChain;
    size_t count = 0;
    for (const Class* klass = &object->GetClass(); klass; klass = klass->GetParent())
        if (const Method* constructor = klass->GetDeclaredDefaultConstructor())
        {
            if (count == kInlineChain)
                longChain.assign(inlineChain, inlineChain + kInlineChain);
            if (count >= kInlineChain)
                longChain.push_back(constructor);
            else
                inlineChain[count] = constructor;
            ++count;
        }
    const Method* const* chain = count > kInlineChain ? longChain.data() : inlineChain;
    // The base's constructor first.
    for (size_t i = count; i-- > 0;)
    {
        Ref<Exception> exception;
        Invoke(*chain[i], object, nullptr, &exception);
        if (exception)
            return exception;
    }
    return nullptr;
}

} // namespace ScriptRuntime
