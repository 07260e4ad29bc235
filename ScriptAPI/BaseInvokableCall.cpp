#include "ScriptAPI/BaseInvokableCall.h"

ORVEX_SCRIPT_CLASS(OrvexEngine::Events::BaseInvokableCall, "OrvexEngine.dll", "OrvexEngine.Events", "BaseInvokableCall")
{
    c.Attributes(ScriptRuntime::ClassAttr::Abstract);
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
    if (arg == nullptr)
        return;
    const ScriptRuntime::Class& actual = arg->GetClass();
    if (actual.IsSubclassOf(expected))
        return;
    ScriptRuntime::RaiseArgumentException(FormatInvalidArg(actual, expected));
}
} // namespace Events
} // namespace OrvexEngine
