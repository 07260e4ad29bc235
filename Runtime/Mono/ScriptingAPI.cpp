/*
 * Supplies the facade calls that rest on the script manager, the runtime registry or exception
 * logging: default construction, class lookup and the domain token.
 */
#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingExceptions.h"

namespace SR = ScriptRuntime;

void ScriptingObjectRunDefaultConstructor(ScriptingObjectPtr object)
{
    ScriptingExceptionRef exception = SR::InvokeDefaultConstructor(object);
    if (exception)
        LogScriptingException(exception.Get(), 0);
}

ScriptingClassPtr ScriptingClassFromName(const char* /*assemblyName*/, const char* nameSpace, const char* name)
{
    if (nameSpace == nullptr || name == nullptr)
        return nullptr;
    if (MonoManager* manager = GetMonoManagerIfPresent())
        return manager->GetScriptingClass(nullptr, nameSpace, name);
    return SR::Registry::FindClass(nameSpace, name);
}

void* ScriptingGetDomain()
{
    // Only the address matters: a static gives the same non-null token on each call.
    static int domain;
    return IsScriptingRuntimeStarted() ? &domain : nullptr;
}
