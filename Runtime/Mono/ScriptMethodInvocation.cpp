// Calls of a behaviour's script methods beyond the fixed slots: one argument
// matched to the method's parameter, engine messages, and calls by name.

#include <cstring>
#include <string>
#include <utility>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/Assert.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Mono/IPhysics.h"
#include "Runtime/Mono/IPhysics2DCollisions.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingMessageArgument.h"
#include "Runtime/Mono/ScriptingWrappers.h"

namespace
{
// Looked up by name on each call; HandleCoroutineReturnValue compares the class by pointer, so
// this has to be the class itself and not a type derived from it.
ScriptingClassPtr IEnumeratorClass()
{
    return ScriptingClassFromName("mscorlib.dll", "System.Collections", "IEnumerator");
}

// The call of the method on the instance with the argument vector: through
// the callee resolved for the instance's class when there is one, else the
// general form. Nothing is logged.
ScriptingCallOutcome CallScript(ScriptingMethodPtr method, ScriptingMethodPtr callee, ScriptingObjectPtr instance,
                                void* const* args)
{
    // Without a resolved callee the raw call hands back its result and its exception separately;
    // both are moved into one outcome, so callers treat the two forms alike and decide for
    // themselves whether to log.
    if (callee == nullptr)
    {
        ScriptingExceptionRef exception;
        ScriptingObjectRef result = ScriptingInvokeMethodRaw(method, instance, args, &exception);
        return ScriptingCallOutcome(std::move(result), std::move(exception));
    }
    return ScriptingCallResolvedOutcome(callee, instance, args);
}
// CallScript of a method taking the one argument in args.
ScriptingCallOutcome CallScriptWithArgument(ScriptingMethodPtr method, ScriptingMethodPtr callee,
                                            ScriptingObjectPtr instance, void* const* args)
{
    if (callee == nullptr)
    {
        ScriptingExceptionRef exception;
        ScriptingObjectRef result = ScriptingInvokeMethodRaw(method, instance, args, &exception);
        return ScriptingCallOutcome(std::move(result), std::move(exception));
    }
    return ScriptingCallResolvedWithArgumentsOutcome(callee, instance, args);
}

// InvokeMethodWithOneArgument's call, its exception (if any) in the outcome.
ScriptingCallOutcome CallWithOneArgument(MonoBehaviour& behaviour, ScriptingObjectPtr instance,
                                         ScriptingMethodRef method, const ScriptingMessageValue& argument,
                                         const ScriptingResolvedCall& resolved)
{
    // Null when nothing was resolved for the instance's class; each call below then takes the
    // general form.
    ScriptingMethodPtr callee = resolved.callee;
    const int paramCount = ScriptingMethodGetParamCount(method.method);

    // A parameterless method runs even when an argument was sent; the argument is simply dropped.
    if (paramCount == 0)
        return CallScript(method.method, callee, instance, nullptr);
    if (argument.object != nullptr && paramCount == 1)
    {
        // The resolved call knows its parameter's type and fit; the general
        // form asks.
        ScriptingMessageArgument passed;
        // Stays null when the argument doesn't fit the parameter. The holder passed is declared
        // outside the branches so that it outlives the call that uses args.
        void* const* args = nullptr;
        if (callee != nullptr)
            args = passed.Match(resolved, argument);
        else
        {
            const ScriptingTypePtr param = ScriptingMethodGetParamType(method.method, 0);
            args = passed.Match(*param, ScriptingMessageArgument::FitOf(*param), argument);
        }
        if (args != nullptr)
            return CallScriptWithArgument(method.method, callee, instance, args);
        // No direct match: the script side decides by reflection.
        ScriptingInvocation invokeMember(
            FindMethodByNames("OrvexEngine.dll", "OrvexEngine", "SetupCoroutine", "InvokeMember"));
        // With no InvokeMember to call, the outcome is empty: neither a result nor an exception,
        // which callers take as nothing to continue with.
        if (invokeMember.method == nullptr)
            return ScriptingCallOutcome();
        invokeMember.objectInstanceID = behaviour.GetInstanceID();
        // The exception must come back in the outcome as on the direct paths; logging it here as
        // well would report it twice once the caller logs.
        invokeMember.logExceptions = false;
        ScriptingStringRef name = ScriptingStringNew(ScriptingMethodGetName(method.method));
        // The order is that of InvokeMember's parameters: target, method name, value. The name's
        // reference lives until Invoke has returned.
        invokeMember.AddObject(instance);
        invokeMember.AddObject(name.Get());
        invokeMember.AddObject(argument.object);
        ScriptingObjectRef result = invokeMember.Invoke();
        return ScriptingCallOutcome(std::move(result), invokeMember.exception);
    }

    // Reached when the counts don't fit. An argument sent to a method with two parameters logs
    // "with 1 parameter but the function requires 2."; no argument sent to a method with one
    // parameter logs "with no parameters but the function requires 1."
    const char* methodName = ScriptingMethodGetName(method.method);
    std::string message =
        std::string("Failed to call function ") + methodName + " of class " + behaviour.GetScriptClassName() + "\n";
    if (argument.object != nullptr)
        message += std::string("Calling function ") + methodName + " with 1 parameter but the function requires " +
                   std::to_string(paramCount) + ".";
    else
        message += std::string("Calling function ") + methodName + " with no parameters but the function requires " +
                   std::to_string(paramCount) + ".";
    ErrorStringObject(message, behaviour.GetInstanceID());
    return ScriptingCallOutcome();
}
} // namespace

// The form for callers that handle the exception themselves: it is cleared first, so one left from
// an earlier call can't be mistaken for this call's, and Settle then gets it to fill in. Nothing
// is logged for it here.
ScriptingObjectRef MonoBehaviour::InvokeMethodWithOneArgument(ScriptingObjectPtr instance, ScriptingMethodRef method,
                                                              const ScriptingMessageValue& argument,
                                                              ScriptingExceptionRef& exception,
                                                              const ScriptingResolvedCall& resolved)
{
    exception = nullptr;
    return CallWithOneArgument(*this, instance, method, argument, resolved).Settle(&exception);
}

// Calls the method, logs its exception if it threw, and starts a coroutine when the method returns
// an enumerator. Null therefore covers a failed call, an ordinary method and a behaviour destroyed
// by its own script alike.
Coroutine* MonoBehaviour::CallMethodOrCoroutine(ScriptingMethodRef method, const ScriptingMessageValue& argument,
                                                const ScriptingResolvedCall& resolved)
{
    // The one reference of the call: the script may destroy this behaviour,
    // which drops the behaviour's own.
    ScriptingObjectRef instance(GetInstance());
    ScriptingCallOutcome outcome = CallWithOneArgument(*this, instance.Get(), method, argument, resolved);
    if (ScriptingExceptionPtr exception = outcome.GetException()) [[unlikely]]
    {
        // The id is read from the script instance, which the local reference keeps alive; after
        // the call this may already be gone.
        LogScriptingException(exception, ScriptingObjectGetInstanceID(instance.Get()));
        return nullptr;
    }
    // The call may have destroyed this behaviour.
    if (!outcome.GetResult() || !IsInstanceBoundTo(instance.Get(), this))
        return nullptr;
    // Members may be touched again only here, after the instance proved to be still bound to this
    // behaviour.
    return HandleCoroutineReturnValue(method, outcome.GetResult());
}

// Goes by the declared return type, not by what the result is. A method declared to return
// IEnumerator starts a coroutine, while one declared to return object doesn't, even if it hands
// back an enumerator.
Coroutine* MonoBehaviour::HandleCoroutineReturnValue(ScriptingMethodRef method, ScriptingObjectPtr result)
{
    ScriptingTypePtr returnType = ScriptingMethodGetReturnType(method.method);
    ScriptingClassPtr returnClass = returnType != nullptr ? ScriptingClassFromType(returnType) : nullptr;
    if (returnClass == nullptr || returnClass != IEnumeratorClass())
        return nullptr;
    return CreateCoroutine(result, method);
}

// True means that a parameterless method of that name was found and called, not that it ran
// without an exception. Overloads with parameters are not considered.
bool MonoBehaviour::CallMethodByName(const char* name)
{
    ScriptingMethodPtr method = FindMethodWithOptions(GetClass(), name, kScriptingSearchNoParametersOnly);
    if (method == nullptr)
        return false;
    CallMethodNoArgs(ScriptingMethodGetReference(method));
    return true;
}

// The receiver is cast without a check, so it must be a MonoBehaviour. Message ids map to method
// cache slots by adding kScriptMessageSlotBase; HandleMessage and its callee lookup use the same
// sum and must stay in step. The enabled state is not considered here, only in HandleMessage.
bool MonoBehaviour::CanHandleMessage(Object* receiver, int messageID, MessageArgument& /*argument*/)
{
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(receiver);
    return behaviour.GetInstance() != nullptr && behaviour.m_Cache != nullptr &&
           behaviour.m_Cache->GetMethod(kScriptMessageSlotBase + messageID);
}

// Turns an engine message into a script call: finds the method in the cache, converts the argument
// to the form the script side takes, calls, and passes a returned enumerator on to become a
// coroutine.
void MonoBehaviour::HandleMessage(Object* receiver, int messageID, MessageArgument& argument)
{
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(receiver);
    // Keeps the script instance alive through the call, even if the script destroys the behaviour.
    ScriptingObjectRef instance(behaviour.GetInstance());
    if (!instance || behaviour.m_Cache == nullptr)
        return;
    ScriptingMethodRef method = behaviour.m_Cache->GetMethod(kScriptMessageSlotBase + messageID);
    if (!method)
        return;
    const EngineMessage& message = GetMessageHandlerTable().GetMessage(messageID);
    // Disabled behaviours miss only the messages marked with this option; others still reach them.
    if (!behaviour.GetEnabled() && message.HasOption(kSkipDisabledScripts))
        return;

    // The message's one argument, as an argument list holds it: a number in
    // four bytes of storage, anything else as its object.
    uint32_t value = 0;
    // For numbers the entry is the address of value, for objects the object pointer itself. Both
    // value and collision are declared outside the switch because the call after it still uses
    // them.
    void* args[1] = {nullptr};
    ScriptingObjectRef collision;
    switch (argument.type)
    {
    case kParamNone:
        break;
    case ParamInt:
    {
        const int32_t number = argument.GetInt();
        // Copies the bits without converting them: -1 is stored as 0xFFFFFFFF.
        std::memcpy(&value, &number, sizeof number);
        args[0] = &value;
        break;
    }
    case ParamBool:
        value = argument.GetBool() ? 1u : 0u;
        args[0] = &value;
        break;
    case ParamFloat:
    {
        const float number = argument.GetFloat();
        // Here too the bits are kept: 1.0f is stored as 0x3F800000, not as the integer 1.
        std::memcpy(&value, &number, sizeof number);
        args[0] = &value;
        break;
    }
    case ParamControllerColliderHit:
    {
        ScriptingObjectPtr object = static_cast<ScriptingObjectPtr>(argument.scriptObject);
        // The object's class is compared with the declared parameter first, since a mismatched
        // object would otherwise be handed to the method unchecked. When the parameter's class
        // can't be determined, or the object is null, the check is skipped.
        ScriptingTypePtr paramType = ScriptingMethodGetParamType(method.method, 0);
        ScriptingClassPtr paramClass = paramType != nullptr ? ScriptingClassFromType(paramType) : nullptr;
        ScriptingClassPtr objectClass = object != nullptr ? ScriptingObjectGetClass(object) : nullptr;
        if (object != nullptr && paramClass != nullptr && !ScriptingClassIsSubclassOf(objectClass, paramClass))
        {
            ErrorStringObject(std::string(ScriptingMethodGetName(method.method)) +
                                  " couldn't be called because the expected parameter " +
                                  ScriptingClassGetName(paramClass) + " doesn't match " +
                                  ScriptingClassGetName(objectClass) + ".",
                              behaviour.GetInstanceID());
            return;
        }
        args[0] = object;
        break;
    }
    case ParamCollision:
        // The physics module makes the script's record of the collision.
        collision = GetModule<IPhysics>().ConvertCollisionToScript(argument.GetPointerAs<Collision>());
        // Without a script record there is nothing to pass, so the message is dropped rather than
        // sent with null.
        if (!collision)
            return;
        args[0] = collision.Get();
        break;
    case ParamCollision2D:
        // The 2D physics module makes the script's record of the collision.
        collision = GetModule<IPhysics2DCollisions>().ConvertCollision2DToScript(argument.GetPointer());
        if (!collision)
            return;
        args[0] = collision.Get();
        break;
    default:
        // Every type without a case of its own is taken as a pointer to an engine Object and
        // passed as its script wrapper. A new argument type that holds anything else needs its own
        // case above.
        args[0] = GetOrCreateScriptingWrapper(argument.GetPointerAs<Object>());
        break;
    }
    // The method cache takes message methods of at most one parameter.
    ORVEX_ASSERT(ScriptingMethodGetParamCount(method.method) <= 1, "a message method takes one parameter at most");
    // Copied before the call, because the log below needs the id even if the script has destroyed
    // the behaviour.
    const int instanceID = behaviour.GetInstanceID();
    ScriptingCallOutcome outcome =
        CallScript(method.method, behaviour.GetSlotCallee(kScriptMessageSlotBase + messageID, instance.Get()).callee,
                   instance.Get(), args);
    if (ScriptingExceptionPtr exception = outcome.GetException())
    {
        LogScriptingException(exception, instanceID);
        return;
    }
    // A method that returned nothing ends here, and so does a behaviour destroyed during the call;
    // its reference must not be used past this point unless the instance is still bound to it.
    if (!outcome.GetResult() || !IsInstanceBoundTo(instance.Get(), &behaviour))
        return;
    // The coroutine itself isn't needed here, so the returned pointer is ignored.
    behaviour.HandleCoroutineReturnValue(method, outcome.GetResult());
}
