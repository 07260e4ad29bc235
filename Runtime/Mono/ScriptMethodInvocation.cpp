// Calls of a behaviour's script methods beyond the fixed slots: one argument
// matched to the method's parameter, engine messages, and calls by name.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Mono/IPhysics.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrappers.h"

namespace
{
using ScriptRuntime::TypeKind;

ScriptingClassPtr IEnumeratorClass()
{
    return ScriptingClassFromName("mscorlib.dll", "System.Collections", "IEnumerator");
}

// Truncation toward zero that stays defined for NaN and out-of-range values.
int32_t TruncateToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// The value of the argument converted for a primitive parameter, in storage;
// false when no conversion exists.
bool ConvertPrimitive(int paramKind, int argKind, ScriptingObjectPtr argument, uint64_t& storage)
{
    const void* value = ScriptRuntime::UnboxAddress(argument);
    if (value == nullptr)
        return false;
    if (paramKind == argKind)
    {
        std::memcpy(&storage, value,
                    std::min<size_t>(sizeof storage,
                                     size_t(ScriptingClassGetArrayElementSize(ScriptingObjectGetClass(argument)))));
        return true;
    }
    double source;
    if (argKind == int(TypeKind::Single))
        source = *static_cast<const float*>(value);
    else if (argKind == int(TypeKind::Double))
        source = *static_cast<const double*>(value);
    else if (argKind == int(TypeKind::Int32))
        source = *static_cast<const int32_t*>(value);
    else
        return false;

    if (paramKind == int(TypeKind::Double) && argKind != int(TypeKind::Double))
    {
        double d = source;
        std::memcpy(&storage, &d, sizeof d);
        return true;
    }
    if (paramKind == int(TypeKind::Single) && argKind != int(TypeKind::Single))
    {
        float f = static_cast<float>(source);
        std::memcpy(&storage, &f, sizeof f);
        return true;
    }
    if (paramKind == int(TypeKind::Int32) && argKind != int(TypeKind::Int32))
    {
        int32_t i = TruncateToInt32(source);
        std::memcpy(&storage, &i, sizeof i);
        return true;
    }
    return false;
}
} // namespace

ScriptingObjectRef MonoBehaviour::InvokeMethodWithOneArgument(ScriptingMethodRef method, ScriptingObjectPtr argument,
                                                              ScriptingExceptionRef& exception)
{
    const int paramCount = ScriptingMethodGetParamCount(method.method);
    ScriptingObjectRef instance(GetInstance());
    ScriptingInvocation invocation(method);
    invocation.object = instance.Get();
    invocation.objectInstanceID = GetInstanceID();
    invocation.logExceptions = false;

    if (paramCount == 0)
    {
        ScriptingObjectRef result = invocation.Invoke();
        exception = invocation.exception;
        return result;
    }
    if (argument != nullptr && paramCount == 1)
    {
        ScriptingTypePtr paramType = ScriptingMethodGetParamType(method.method, 0);
        const int paramKind = ScriptingTypeGetKind(paramType);
        ScriptingClassPtr paramClass = ScriptingClassFromType(paramType);
        ScriptingClassPtr argClass = ScriptingObjectGetClass(argument);
        const int argKind = ScriptingTypeGetKind(ScriptingClassGetType(argClass));

        uint64_t storage = 0;
        bool passed = false;
        if (paramKind >= int(TypeKind::Boolean) && paramKind <= int(TypeKind::Double))
        {
            passed = ConvertPrimitive(paramKind, argKind, argument, storage);
            if (passed)
                invocation.AddStruct(&storage);
        }
        else if (paramKind == int(TypeKind::String))
        {
            passed = argKind == int(TypeKind::String);
            if (passed)
                invocation.AddObject(argument);
        }
        else if (paramKind == int(TypeKind::Object))
        {
            passed = true;
            invocation.AddObject(argument);
        }
        else if (paramKind == int(TypeKind::ValueType))
        {
            passed = argClass == paramClass;
            if (passed)
                invocation.AddStruct(ScriptRuntime::UnboxAddress(argument));
        }
        else
        {
            passed = argClass != nullptr && paramClass != nullptr && ScriptingClassIsSubclassOf(argClass, paramClass);
            if (passed)
                invocation.AddObject(argument);
        }

        if (passed)
        {
            ScriptingObjectRef result = invocation.Invoke();
            exception = invocation.exception;
            return result;
        }
        // No direct match: the script side decides by reflection.
        ScriptingInvocation invokeMember(
            FindMethodByNames("OrvexEngine.dll", "OrvexEngine", "SetupCoroutine", "InvokeMember"));
        if (invokeMember.method == nullptr)
            return ScriptingObjectRef();
        invokeMember.objectInstanceID = GetInstanceID();
        invokeMember.logExceptions = false;
        ScriptingStringRef name = ScriptingStringNew(ScriptingMethodGetName(method.method));
        invokeMember.AddObject(instance.Get());
        invokeMember.AddObject(name.Get());
        invokeMember.AddObject(argument);
        ScriptingObjectRef result = invokeMember.Invoke();
        exception = invokeMember.exception;
        return result;
    }

    const char* methodName = ScriptingMethodGetName(method.method);
    std::string message =
        std::string("Failed to call function ") + methodName + " of class " + GetScriptClassName() + "\n";
    if (argument != nullptr)
        message += std::string("Calling function ") + methodName + " with 1 parameter but the function requires " +
                   std::to_string(paramCount) + ".";
    else
        message += std::string("Calling function ") + methodName + " with no parameters but the function requires " +
                   std::to_string(paramCount) + ".";
    ErrorStringObject(message, GetInstanceID());
    return ScriptingObjectRef();
}

Coroutine* MonoBehaviour::CallMethodOrCoroutine(ScriptingMethodRef method, ScriptingObjectPtr argument)
{
    ScriptingObjectRef instance(GetInstance());
    ScriptingExceptionRef exception;
    ScriptingObjectRef result = InvokeMethodWithOneArgument(method, argument, exception);
    if (exception)
    {
        LogScriptingException(exception.Get(), ScriptingObjectGetInstanceID(instance.Get()));
        return nullptr;
    }
    // The call may have destroyed this behaviour.
    if (!result || !IsInstanceBoundTo(instance.Get(), this))
        return nullptr;
    return HandleCoroutineReturnValue(method, result.Get());
}

Coroutine* MonoBehaviour::HandleCoroutineReturnValue(ScriptingMethodRef method, ScriptingObjectPtr result)
{
    ScriptingTypePtr returnType = ScriptingMethodGetReturnType(method.method);
    ScriptingClassPtr returnClass = returnType != nullptr ? ScriptingClassFromType(returnType) : nullptr;
    if (returnClass == nullptr || returnClass != IEnumeratorClass())
        return nullptr;
    return CreateCoroutine(result, method);
}

bool MonoBehaviour::CallMethodByName(const char* name)
{
    ScriptingMethodPtr method = FindMethodWithOptions(GetClass(), name, kScriptingSearchNoParametersOnly);
    if (method == nullptr)
        return false;
    CallMethodNoArgs(ScriptingMethodGetReference(method));
    return true;
}

bool MonoBehaviour::CanHandleMessage(Object* receiver, int messageID, MessageArgument& /*argument*/)
{
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(receiver);
    return behaviour.GetInstance() != nullptr && behaviour.m_Cache != nullptr &&
           behaviour.m_Cache->GetMethod(kScriptMessageSlotBase + messageID);
}

void MonoBehaviour::HandleMessage(Object* receiver, int messageID, MessageArgument& argument)
{
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(receiver);
    ScriptingObjectRef instance(behaviour.GetInstance());
    if (!instance || behaviour.m_Cache == nullptr)
        return;
    ScriptingMethodRef method = behaviour.m_Cache->GetMethod(kScriptMessageSlotBase + messageID);
    if (!method)
        return;
    const EngineMessage& message = GetMessageHandlerTable().GetMessage(messageID);
    if (!behaviour.GetEnabled() && message.HasOption(kSkipDisabledScripts))
        return;

    ScriptingInvocation invocation(method);
    invocation.object = instance.Get();
    invocation.objectInstanceID = behaviour.GetInstanceID();
    ScriptingObjectRef collision;
    switch (argument.type)
    {
    case kParamNone:
        break;
    case ParamInt:
        invocation.AddInt(argument.GetInt());
        break;
    case ParamBool:
        invocation.AddBoolean(argument.GetBool());
        break;
    case ParamFloat:
        invocation.AddFloat(argument.GetFloat());
        break;
    case ParamControllerColliderHit:
    {
        ScriptingObjectPtr object = static_cast<ScriptingObjectPtr>(argument.scriptObject);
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
        invocation.AddObject(object);
        break;
    }
    case ParamCollision:
        // The physics module makes the script's record of the collision.
        collision = GetModule<IPhysics>().ConvertCollisionToScript(argument.GetPointerAs<Collision>());
        if (!collision)
            return;
        invocation.AddObject(collision.Get());
        break;
    case ParamCollision2D:
        // The script record of a 2D collision comes from the 2D physics module; none is built in.
        return;
    default:
        invocation.AddObject(GetOrCreateScriptingWrapper(argument.GetPointerAs<Object>()));
        break;
    }
    invocation.AdjustArgumentsToMethod();
    ScriptingObjectRef result = invocation.Invoke();
    if (invocation.exception || !result || !IsInstanceBoundTo(instance.Get(), &behaviour))
        return;
    behaviour.HandleCoroutineReturnValue(method, result.Get());
}
