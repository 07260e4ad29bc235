/*
 * Holds the checks shared by the calls of an event and registers the abstract call class and
 * System.ArgumentNullException. ThrowOnInvalidArg tests one argument's class and takes its message
 * from FormatInvalidArg, AllowInvoke decides whether a callback may run, and
 * CheckTargetAndFunction rejects null constructor arguments.
 */
#include "ScriptAPI/BaseInvokableCall.h"

#include "ScriptAPI/OrvexAction.h"

ORVEX_SCRIPT_CLASS(OrvexEngine::Events::BaseInvokableCall, "OrvexEngine.dll", "OrvexEngine.Events", "BaseInvokableCall")
{
    c.Attributes(ScriptRuntime::ClassAttr::Abstract);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Events::ArgumentNullException, ScriptRuntime::kCoreLibraryName, "System",
                   "ArgumentNullException")
{
}

namespace OrvexEngine
{
namespace Events
{
std::string BaseInvokableCall::FormatInvalidArg(const ScriptRuntime::Class& actual,
                                                const ScriptRuntime::Class& expected)
{
    return "Passed argument 'arg' is of the wrong type. Type:" + actual.GetFullName() +
           " Expected:" + expected.GetFullName();
}

void BaseInvokableCall::ThrowOnInvalidArg(const ScriptRuntime::Class& expected, const ScriptRuntime::Object* arg)
{
    // Null has no class to compare, so it passes whatever class is expected; the return also keeps
    // GetClass from running on it.
    if (arg == nullptr)
        return;
    const ScriptRuntime::Class& actual = arg->GetClass();
    if (actual.IsSubclassOf(expected))
        return;
    ScriptRuntime::RaiseArgumentException(FormatInvalidArg(actual, expected));
}

bool BaseInvokableCall::AllowInvoke(const OrvexActionBase* callback)
{
    if (callback == nullptr)
        return false;
    const ScriptRuntime::Method* method = callback->get_Method();
    // A static method settles the answer without looking at the target. A null method is not
    // dereferenced: the answer then rests on the target alone.
    return (method != nullptr && method->IsStatic()) || callback->get_Target();
}

void BaseInvokableCall::CheckTargetAndFunction(const ScriptRuntime::Object* target,
                                               const ScriptRuntime::Method* theFunction)
{
    if (target == nullptr)
        ScriptRuntime::RaiseException(ArgumentNullException::StaticClass(),
                                      "Argument cannot be null.\nParameter name: target");
    if (theFunction == nullptr)
        ScriptRuntime::RaiseException(ArgumentNullException::StaticClass(),
                                      "Argument cannot be null.\nParameter name: theFunction");
}
} // namespace Events
} // namespace OrvexEngine
