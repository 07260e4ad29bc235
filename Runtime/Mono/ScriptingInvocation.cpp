/*
 * Finds script methods by name and calls them from native code, turning managed exceptions into
 * stored and logged results. Lookups walk from a class towards its bases and apply option bits. An
 * argument list builds the pointer vector the runtime reads, with storage for small values and
 * strings inside the list itself. An invocation passes that vector to the runtime, and then Settle
 * records the outcome. Method, target and arguments must be set before the call. Resolving a
 * callee ahead of time serves callers that repeat the same call.
 */
#include "Runtime/Mono/ScriptingInvocation.h"

#include <cstring>

#include "Runtime/Core/Logging/Assert.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingMessageArgument.h"

namespace SR = ScriptRuntime;

// ---------------------------------------------------------------------------
// Method lookup

bool HasMethodFilterOptions(int options)
{
    // The declared-only bit is left out because it limits the walk over base classes, not which
    // methods pass: options 8 give false here, options 9 give true.
    return (options & (kScriptingSearchInstanceOnly | kScriptingSearchStaticOnly | kScriptingSearchNoParametersOnly)) !=
           0;
}

bool MethodPassesSearchOptions(int options, bool isInstance, int paramCount)
{
    // Each bit can only reject, so bits combine as "and". Instance-only together with static-only
    // (1 | 2 = 3) lets no method through.
    if ((options & kScriptingSearchStaticOnly) != 0 && isInstance)
        return false;
    if ((options & kScriptingSearchInstanceOnly) != 0 && !isInstance)
        return false;
    if ((options & kScriptingSearchNoParametersOnly) != 0 && paramCount > 0)
        return false;
    return true;
}

namespace
{
bool MethodMatches(const SR::Method& method, const char* name, int options)
{
    // Generic definitions are refused whatever the options; CollectMethodsWithOptions has no such
    // test and does return them.
    if (method.GetName() != name || method.IsGenericDefinition())
        return false;
    return !HasMethodFilterOptions(options) ||
           MethodPassesSearchOptions(options, method.IsInstance(), int(method.GetParamCount()));
}
} // namespace

ScriptingMethodPtr FindMethodWithOptions(ScriptingClassPtr klass, const char* methodName, int options)
{
    if (methodName == nullptr)
        return nullptr;
    for (ScriptingClassPtr current = klass; current != nullptr; current = current->GetParent())
    {
        // The first match wins: a derived class hides its bases, and among overloads the one
        // listed first is taken. The loop must bind by reference, since the address of the element
        // is what gets returned.
        for (const SR::Method& method : current->GetMethods())
            if (MethodMatches(method, methodName, options))
                return &method;
        if ((options & kScriptingSearchDeclaredOnly) != 0)
            break;
    }
    return nullptr;
}

// Appends without clearing outMethods. A method overridden in a derived class is listed for that
// class and again for the base that declares it.
void CollectMethodsWithOptions(ScriptingClassPtr klass, std::vector<ScriptingMethodPtr>& outMethods, int options)
{
    const bool filter = HasMethodFilterOptions(options);
    for (ScriptingClassPtr current = klass; current != nullptr; current = current->GetParent())
    {
        for (const SR::Method& method : current->GetMethods())
            if (!filter || MethodPassesSearchOptions(options, method.IsInstance(), int(method.GetParamCount())))
                outMethods.push_back(&method);
        if ((options & kScriptingSearchDeclaredOnly) != 0)
            break;
    }
}

ScriptingMethodPtr FindMethodByNamesWithOptions(const char* assemblyName, const char* nameSpace, const char* className,
                                                const char* methodName, int options)
{
    ScriptingClassPtr klass = ScriptingClassFromName(assemblyName, nameSpace, className);
    if (klass == nullptr)
        return nullptr;
    return FindMethodWithOptions(klass, methodName, options);
}

ScriptingMethodPtr FindMethodByNames(const char* assemblyName, const char* nameSpace, const char* className,
                                     const char* methodName)
{
    return FindMethodByNamesWithOptions(assemblyName, nameSpace, className, methodName, 0);
}

// ---------------------------------------------------------------------------
// Argument list

bool ScriptingArgumentList::Reserve()
{
    // Only tests for room. The count is raised by the Add methods in their last statement, so
    // value, pointer and kind all land at the same index.
    ORVEX_ASSERT(m_Count < kMaxArgs, "a script call takes at most 10 arguments");
    return m_Count < kMaxArgs;
}

void ScriptingArgumentList::AddBoolean(bool value)
{
    if (!Reserve())
        return;
    m_Values[m_Count] = value ? 1u : 0u;
    m_Args[m_Count] = &m_Values[m_Count];
    m_Kinds[m_Count++] = kBoolean;
}

void ScriptingArgumentList::AddInt(int32_t value)
{
    if (!Reserve())
        return;
    std::memcpy(&m_Values[m_Count], &value, sizeof value);
    m_Args[m_Count] = &m_Values[m_Count];
    m_Kinds[m_Count++] = kInt;
}

void ScriptingArgumentList::AddFloat(float value)
{
    if (!Reserve())
        return;
    // Copies the bits instead of converting: 1.0f is kept as 0x3F800000, whereas an assignment to
    // the integer slot would store 1.
    std::memcpy(&m_Values[m_Count], &value, sizeof value);
    m_Args[m_Count] = &m_Values[m_Count];
    m_Kinds[m_Count++] = kFloat;
}

void ScriptingArgumentList::AddString(const char* utf8)
{
    if (!Reserve())
        return;
    // The list's reference owns the new string before its raw pointer enters the vector. Strings,
    // objects and arrays go in as the pointer itself, not as the address of a slot as numbers do.
    m_Strings[m_Count] = ScriptingStringNew(utf8);
    m_Args[m_Count] = m_Strings[m_Count].Get();
    m_Kinds[m_Count++] = kString;
}

void ScriptingArgumentList::AddObject(ScriptingObjectPtr object)
{
    if (!Reserve())
        return;
    // Only the raw pointer is stored, so unlike a string from AddString the object must be kept
    // alive by the caller until the call is over.
    m_Args[m_Count] = object;
    m_Kinds[m_Count++] = kObject;
}

void ScriptingArgumentList::AddStruct(const void* data)
{
    if (!Reserve())
        return;
    m_Args[m_Count] = const_cast<void*>(data);
    m_Kinds[m_Count++] = kStruct;
}

void ScriptingArgumentList::AddArray(ScriptingArrayPtr array)
{
    if (!Reserve())
        return;
    m_Args[m_Count] = array;
    m_Kinds[m_Count++] = kArray;
}

void ScriptingArgumentList::AdjustToMethod(ScriptingMethodPtr method)
{
    const int paramCount = ScriptingMethodGetParamCount(method);
    // Three arguments for a one-parameter method leave the first one. Missing arguments are not
    // filled in, and a null method leaves the list as it is.
    if (method != nullptr && paramCount < m_Count)
        m_Count = paramCount;
}

bool ScriptingArgumentList::MatchesMethod(ScriptingMethodPtr method) const
{
    return method != nullptr && ScriptingMethodGetParamCount(method) == m_Count;
}

ScriptingObjectRef ScriptingInvokeMethod(ScriptingMethodPtr method, ScriptingObjectPtr target,
                                         const ScriptingArgumentList& arguments, ScriptingExceptionRef* outException,
                                         bool /*convert*/)
{
    // Only too few arguments are refused: one for two parameters fails, three for two go through.
    // If outException is null, the caller sees just the null result.
    if (method != nullptr && arguments.GetCount() < ScriptingMethodGetParamCount(method))
    {
        ScriptingExceptionRef refused = SR::CreateException<SR::ArgumentException>("Parameter count mismatch.");
        if (outException != nullptr)
            *outException = refused;
        return nullptr;
    }
    return ScriptingInvokeMethodRaw(method, target, arguments.GetArguments(), outException);
}

// ---------------------------------------------------------------------------
// Invocations

ScriptingMethodPtr ScriptingResolveMethodFor(ScriptingMethodPtr method, ScriptingClassPtr klass)
{
    if (method == nullptr || klass == nullptr)
        return nullptr;
    return SR::ResolveFor(*method, *klass);
}

ScriptingResolvedCall ScriptingResolveCallFor(ScriptingMethodPtr method, ScriptingClassPtr klass)
{
    ScriptingMethodPtr callee = ScriptingResolveMethodFor(method, klass);
    if (callee == nullptr)
        return {};
    const SR::Type& result = callee->GetReturnType();
    // Accepts void and plain reference results, such as a string. An int would need boxing and a
    // by-reference result is not an object, so both give an empty resolved call.
    const bool heldAsReference =
        result.kind == SR::TypeKind::Void || (!result.byRef && result.klass != nullptr && !result.klass->IsValueType());
    if (!heldAsReference)
        return {};
    // The first parameter's type and its fit are worked out once here, so that callers can keep
    // them with the callee.
    ScriptingTypePtr firstParam = callee->GetParamType(0);
    return {callee, firstParam,
            firstParam != nullptr ? ScriptingMessageArgument::FitOf(*firstParam) : ScriptingMessageFit()};
}

namespace
{
// Methods without parameters read nothing from the vector.
void* const gNoArgs[1] = {nullptr};

// Demands the identical class, because the unboxed call writes the raw result into memory the
// caller sized for that class. An int result is not accepted for a float.
bool ReturnsExactly(ScriptingMethodPtr method, ScriptingClassPtr resultClass)
{
    const SR::Type& type = method->GetReturnType();
    return !type.byRef && type.klass == resultClass;
}
} // namespace

void ScriptingInvocationNoArgs::Settle(const ScriptingExceptionRef& thrown)
{
    // Assigned on success too, so a reused invocation does not go on showing the exception of an
    // earlier call.
    exception = thrown;
    if (thrown && logExceptions)
        LogScriptingException(thrown.Get(), objectInstanceID);
}

ScriptingObjectRef ScriptingInvocationNoArgs::InvokeArgs(void* const* args, ScriptingExceptionRef& outException)
{
    // Cleared first so that an exception the caller's reference still held cannot be taken for one
    // from this call.
    outException = nullptr;
    ScriptingObjectRef result = ScriptingInvokeMethodRaw(method, object, args, &outException);
    Settle(outException);
    return outException ? nullptr : result;
}

void* const* ScriptingInvocationNoArgs::GetArgumentVector() const
{
    return gNoArgs;
}

ScriptingObjectRef ScriptingInvocationNoArgs::InvokeWithArgs(ScriptingExceptionRef& outException)
{
    return InvokeArgs(gNoArgs, outException);
}

bool ScriptingInvocationNoArgs::InvokeUnboxedAs(ScriptingClassPtr resultClass, void* out)
{
    // Leaving here makes no call and skips Settle, so exception still holds whatever the previous
    // call left.
    if (method == nullptr || !ReturnsExactly(method, resultClass))
        return false;
    ScriptingExceptionRef thrown;
    // The vector comes from a virtual method, which is how ScriptingInvocation supplies its
    // arguments without overriding this function.
    const bool ran = SR::InvokeUnboxed(*method, object, GetArgumentVector(), out, &thrown);
    Settle(thrown);
    return ran && !thrown;
}

ScriptingObjectRef ScriptingInvocationNoArgs::Invoke()
{
    ScriptingExceptionRef localException;
    return InvokeWithArgs(localException);
}

ScriptingObjectRef ScriptingInvocationNoArgs::InvokeChecked()
{
    // A failed check leaves exception and the log untouched.
    if (!Check())
        return nullptr;
    return Invoke();
}

bool ScriptingInvocationNoArgs::InvokeReturnBool()
{
    // A method declared to return bool takes the route without a box. Others run through Invoke,
    // so a method declared to return object still counts when it hands back a boxed true, while a
    // boxed int 1 gives false.
    if (method != nullptr && ReturnsExactly(method, &SR::ClassOf<bool>()))
    {
        bool value = false;
        return InvokeUnboxedAs(&SR::ClassOf<bool>(), &value) && value;
    }
    ScriptingObjectRef result = Invoke();
    if (exception || !result)
        return false;
    if (&result->GetClass() != &SR::ClassOf<bool>())
        return false;
    // Reading the payload as a bool relies on the class test just above.
    return *static_cast<const bool*>(SR::UnboxAddress(result.Get()));
}

ScriptingInvocation::ScriptingInvocation(const char* assemblyName, const char* nameSpace, const char* className,
                                         const char* methodName)
    : ScriptingInvocationNoArgs(FindMethodByNames(assemblyName, nameSpace, className, methodName))
{
}

ScriptingInvocation::ScriptingInvocation(ScriptingClassPtr klass, const char* methodName)
    : ScriptingInvocationNoArgs(FindMethodWithOptions(klass, methodName, 0))
{
}

ScriptingObjectRef ScriptingInvocation::InvokeWithArgs(ScriptingExceptionRef& outException)
{
    return InvokeArgs(GetArgumentVector(), outException);
}

// Needs a method and exactly as many arguments as it has parameters. InvokeChecked asks this
// before calling; Invoke does not.
bool ScriptingInvocation::Check() const
{
    return arguments.MatchesMethod(method);
}
