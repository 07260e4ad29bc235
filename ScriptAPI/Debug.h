#pragma once

// OrvexEngine.Debug: script messages and exceptions into the engine's log.
// Every line then comes back, with its stack trace, to the script log
// callback (Application.RegisterLogCallback).

#include <string>

#include "ScriptAPI/Object.h"

namespace OrvexEngine
{
class Debug final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(Debug, ScriptRuntime::Object)
public:
    // A null message logs kNullMessageText.
    static void Log(Ref<ScriptRuntime::Object> message);
    // A null message raises NullReferenceException.
    static void LogWarning(Ref<ScriptRuntime::Object> message);
    static void LogWarning(Ref<ScriptRuntime::Object> message, Ref<OrvexEngine::Object> context);
    // One argument: a null message logs kNullMessageText; with a context a
    // null message raises NullReferenceException.
    static void LogError(Ref<ScriptRuntime::Object> message);
    static void LogError(Ref<ScriptRuntime::Object> message, Ref<OrvexEngine::Object> context);
    static void LogException(Ref<ScriptRuntime::Exception> exception);
    static void LogException(Ref<ScriptRuntime::Exception> exception, Ref<OrvexEngine::Object> context);

    // level 0 log, 1 warning, anything else error.
    static void Internal_Log(int32_t level, Ref<ScriptRuntime::String> msg, Ref<OrvexEngine::Object> obj);
    static void Internal_LogException(Ref<ScriptRuntime::Exception> exception, Ref<OrvexEngine::Object> obj);

    static constexpr const char* kNullMessageText = "Null";
    // The source location every Debug line carries.
    static constexpr const char* kLogFile = "OrvexEngineDebug";
    static constexpr int kLogLine = 56;
};

// message.ToString() as a script sees it: strings as they are, objects
// through their ToString method, boxed numbers and booleans as their value,
// other objects as their class's full name. Null raises NullReferenceException.
std::string ScriptObjectToString(const ScriptRuntime::Ref<ScriptRuntime::Object>& message);
} // namespace OrvexEngine
