#pragma once

// Calls from native code into script methods, and finding methods by name.
//
//   ScriptingInvocation invocation(method);      // or (klass, "OnHit"), or by names
//   invocation.object = behaviourInstance;       // null for a static method
//   invocation.objectInstanceID = behaviour->GetInstanceID(); // named in an error report
//   invocation.AddInt(3);
//   invocation.AddObject(wrapper);
//   ScriptingObjectRef result = invocation.Invoke();
//
// A managed exception thrown by the method never reaches native code: it is
// kept in `exception`, logged as one entry of the exception type carrying
// objectInstanceID (unless logExceptions is false), and the result is null.
// Invocations live on the caller's stack and allocate nothing; a list must not
// be copied or moved once a value argument was added (arguments point into it).
// The calling thread must be attached (the main thread always is).

#include <cstdint>
#include <vector>

#include "Host/ScriptRuntime/Invocation.h"
#include "Runtime/Mono/Facade/ScriptingTypes.h"

// Method search options: 0 filters nothing.
enum ScriptingMethodSearchOptions
{
    kScriptingSearchInstanceOnly = 1, // static methods are rejected
    kScriptingSearchStaticOnly = 2,   // instance methods are rejected
    kScriptingSearchNoParametersOnly = 4,
    kScriptingSearchDeclaredOnly = 8, // the given class only, not its bases
};

// True when any of the filter bits 1, 2, 4 is set.
bool HasMethodFilterOptions(int options);
bool MethodPassesSearchOptions(int options, bool isInstance, int paramCount);

// Class by namespace and name (the assembly name does not restrict the search),
// then the method in it and its bases; any parameter count. Null when missing.
ScriptingMethodPtr FindMethodByNames(const char* assemblyName, const char* nameSpace, const char* className,
                                     const char* methodName);
ScriptingMethodPtr FindMethodByNamesWithOptions(const char* assemblyName, const char* nameSpace, const char* className,
                                                const char* methodName, int options);
// The class, then (unless option 8) each base in turn; null class gives null.
ScriptingMethodPtr FindMethodWithOptions(ScriptingClassPtr klass, const char* methodName, int options);
// Every method passing the options, declaration order, then the bases' (unless 8).
void CollectMethodsWithOptions(ScriptingClassPtr klass, std::vector<ScriptingMethodPtr>& outMethods, int options);

class ScriptingArgumentList
{
public:
    enum
    {
        kMaxArgs = 10
    };
    enum Kind
    {
        kBoolean = 0,
        kInt = 1,
        kFloat = 2,
        kString = 3,
        kObject = 4,
        kStruct = 5,
        kArray = 6,
    };

    ScriptingArgumentList() = default;
    ScriptingArgumentList(const ScriptingArgumentList&) = delete;
    ScriptingArgumentList& operator=(const ScriptingArgumentList&) = delete;

    // An 11th argument is refused (asserts in debug builds, ignored otherwise).
    void AddBoolean(bool value);
    void AddInt(int32_t value);
    void AddFloat(float value);
    // A new managed string; the list keeps it alive until the list goes.
    void AddString(const char* utf8);
    void AddObject(ScriptingObjectPtr object);
    // The pointed-to value-type data is passed by value; it must outlive the call.
    void AddStruct(const void* data);
    void AddArray(ScriptingArrayPtr array);

    int GetCount() const { return m_Count; }
    Kind GetKind(int index) const { return Kind(m_Kinds[index]); }
    void* const* GetArguments() const { return m_Args; }
    // Drops surplus trailing arguments when the method declares fewer parameters.
    void AdjustToMethod(ScriptingMethodPtr method);
    bool MatchesMethod(ScriptingMethodPtr method) const;

private:
    bool Reserve();

    uint32_t m_Values[kMaxArgs] = {};
    void* m_Args[kMaxArgs] = {};
    int m_Kinds[kMaxArgs] = {};
    int m_Count = 0;
    // Strings made by AddString; released with the list.
    ScriptingStringRef m_Strings[kMaxArgs];
};

// Runs the method with the list's arguments (the facade's argument-list form).
// Our runtime always takes values by address, so convert changes nothing. A
// list shorter than the method's parameters is refused with an
// ArgumentException instead of letting the runtime read past it.
ScriptingObjectRef ScriptingInvokeMethod(ScriptingMethodPtr method, ScriptingObjectPtr target,
                                         const ScriptingArgumentList& arguments, ScriptingExceptionRef* outException,
                                         bool convert);

// The method a call on an instance of exactly `klass` runs (a virtual one's
// override), resolved once; null when such a call would fail or has no body.
ScriptingMethodPtr ScriptingResolveMethodFor(ScriptingMethodPtr method, ScriptingClassPtr klass);
// Calls a method that ScriptingResolveMethodFor gave for the target's class,
// with no dispatch per call; a result goes unboxed to `result` (see
// ScriptingInvocationNoArgs::InvokeUnboxed). Nothing is logged. True when the
// call ran without exception.
inline bool ScriptingInvokeResolved(ScriptingMethodPtr callee, ScriptingObjectPtr target, void* const* args,
                                    void* result, ScriptingExceptionRef* outException)
{
    return ScriptRuntime::InvokeResolved(*callee, target, args, result, outException);
}
// The per-call paths' call of a ScriptingResolvedCall's callee: its result
// (a coroutine method's enumerator; null for void and on failure) returned,
// outException (may be null) set when the call threw and left alone when it
// did not. Nothing is logged.
inline ScriptingObjectRef ScriptingCallResolved(ScriptingMethodPtr callee, ScriptingObjectPtr target, void* const* args,
                                                ScriptingExceptionRef* outException)
{
    return ScriptRuntime::CallResolved(*callee, target, args, outException);
}
// ScriptingCallResolved for a callee with parameters (a message's value): the
// same call, without looking for the member call only methods without
// parameters have.
inline ScriptingObjectRef ScriptingCallResolvedWithArguments(ScriptingMethodPtr callee, ScriptingObjectPtr target,
                                                             void* const* args, ScriptingExceptionRef* outException)
{
    return ScriptRuntime::CallResolvedWithArguments(*callee, target, args, outException);
}
// The two calls above with the result and a failure's exception in the
// returned outcome (see ScriptRuntime::CallOutcome): what the per-call paths
// call, testing for the exception once on the outcome.
using ScriptingCallOutcome = ScriptRuntime::CallOutcome;
inline ScriptingCallOutcome ScriptingCallResolvedOutcome(ScriptingMethodPtr callee, ScriptingObjectPtr target,
                                                         void* const* args)
{
    return ScriptRuntime::CallResolvedOutcome(*callee, target, args);
}
inline ScriptingCallOutcome ScriptingCallResolvedWithArgumentsOutcome(ScriptingMethodPtr callee,
                                                                      ScriptingObjectPtr target, void* const* args)
{
    return ScriptRuntime::CallResolvedWithArgumentsOutcome(*callee, target, args);
}
// What a per-call path calls (see ScriptingResolvedCall):
// ScriptingResolveMethodFor, but no callee also for a method with a value
// result, which only the general form boxes.
ScriptingResolvedCall ScriptingResolveCallFor(ScriptingMethodPtr method, ScriptingClassPtr klass);
// Many ScriptingInvokeResolved calls in a row without arguments or result, for
// the update passes; Call(*callee, target, &exception) and CallInRun (see
// ScriptRuntime::ResolvedCalls) set the exception on failure only.
using ScriptingResolvedCalls = ScriptRuntime::ResolvedCalls;

class ScriptingInvocationNoArgs
{
public:
    ScriptingInvocationNoArgs() = default;
    explicit ScriptingInvocationNoArgs(ScriptingMethodPtr method)
        : method(method)
    {
    }
    explicit ScriptingInvocationNoArgs(const ScriptingMethodRef& methodRef)
        : method(methodRef.method),
          methodSecondWord(methodRef.secondWord)
    {
    }
    virtual ~ScriptingInvocationNoArgs() = default;

    // Performs the call (see the header comment); outException receives the
    // exception as well. Never lets a managed exception escape.
    virtual ScriptingObjectRef InvokeWithArgs(ScriptingExceptionRef& outException);
    // Whether the call may be made with what the invocation holds.
    virtual bool Check() const { return true; }

    ScriptingObjectRef Invoke();
    // No call (and no log) when Check fails; the result is then null.
    ScriptingObjectRef InvokeChecked();
    // True only without exception and for a boolean true result.
    bool InvokeReturnBool();
    // Invoke without the box: a result of exactly T's script class (bool, an
    // int, a float, a vector, ...) is stored in `out`. False, with no call,
    // when the method is missing or its result is of another class; false when
    // the call threw (kept and logged as Invoke does).
    template <class T>
    bool InvokeUnboxed(T& out)
    {
        return InvokeUnboxedAs(&ScriptRuntime::ClassOf<T>(), &out);
    }
    bool InvokeUnboxedAs(ScriptingClassPtr resultClass, void* out);

    ScriptingMethodPtr method = nullptr;
    void* methodSecondWord = nullptr;    // travels with the method reference; no effect on the call
    ScriptingObjectPtr object = nullptr; // borrowed: the caller keeps it alive for the call
    int objectInstanceID = 0;            // context of an error report; 0 = none
    bool logExceptions = true;
    ScriptingExceptionRef exception; // of the last call

protected:
    ScriptingObjectRef InvokeArgs(void* const* args, ScriptingExceptionRef& outException);
    virtual void* const* GetArgumentVector() const;
    // Keeps the exception of a finished call and logs it.
    void Settle(const ScriptingExceptionRef& thrown);
};

class ScriptingInvocation : public ScriptingInvocationNoArgs
{
public:
    ScriptingInvocation() = default;
    explicit ScriptingInvocation(ScriptingMethodPtr method)
        : ScriptingInvocationNoArgs(method)
    {
    }
    explicit ScriptingInvocation(const ScriptingMethodRef& methodRef)
        : ScriptingInvocationNoArgs(methodRef)
    {
    }
    // FindMethodByNames; method stays null when the class or method is missing.
    ScriptingInvocation(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName);
    // The method in the class and its bases, no options, any parameter count.
    ScriptingInvocation(ScriptingClassPtr klass, const char* methodName);
    ScriptingInvocation(const ScriptingInvocation&) = delete;
    ScriptingInvocation& operator=(const ScriptingInvocation&) = delete;

    ScriptingObjectRef InvokeWithArgs(ScriptingExceptionRef& outException) override;
    bool Check() const override;

    void AddBoolean(bool value) { arguments.AddBoolean(value); }
    void AddInt(int32_t value) { arguments.AddInt(value); }
    void AddFloat(float value) { arguments.AddFloat(value); }
    void AddString(const char* utf8) { arguments.AddString(utf8); }
    void AddObject(ScriptingObjectPtr value) { arguments.AddObject(value); }
    void AddStruct(const void* data) { arguments.AddStruct(data); }
    void AddArray(ScriptingArrayPtr value) { arguments.AddArray(value); }
    void AdjustArgumentsToMethod() { arguments.AdjustToMethod(method); }

    ScriptingArgumentList arguments;

protected:
    void* const* GetArgumentVector() const override { return arguments.GetArguments(); }
};
