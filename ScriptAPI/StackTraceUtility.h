#pragma once

// OrvexEngine.StackTraceUtility: the script side of stack traces. The engine
// calls these static methods by name to describe caught exceptions and to add
// the trace of the moment to log messages.
//
// A trace is one line per frame, innermost first: "Namespace.Class:Method (ParamTypes)".

#include "Host/ScriptRuntime/ScriptRuntime.h"

namespace OrvexEngine
{
class StackTraceUtility final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(StackTraceUtility, ScriptRuntime::Object)
public:
    // The calling script code's trace, without this class's own frames.
    static ScriptRuntime::Ref<ScriptRuntime::String> ExtractStackTrace();
    // message: "Class: text", inner exceptions appended as " ---> Class: text";
    // stackTrace: the traces of the chain, innermost exception first.
    // ArgumentException for a null or non-exception argument.
    static void ExtractStringFromExceptionInternal(ScriptRuntime::Ref<ScriptRuntime::Object> exceptiono,
                                                   ScriptRuntime::Ref<ScriptRuntime::String>& message,
                                                   ScriptRuntime::Ref<ScriptRuntime::String>& stackTrace);
    // With strip set, drops this class's own frames; always cuts the project
    // folder from paths.
    static ScriptRuntime::Ref<ScriptRuntime::String> PostprocessStacktrace(
        ScriptRuntime::Ref<ScriptRuntime::String> oldString, bool stripEngineInternalInformation);
    static void SetProjectFolder(ScriptRuntime::Ref<ScriptRuntime::String> folder);

    static inline ScriptRuntime::Ref<ScriptRuntime::String> projectFolder;
};
} // namespace OrvexEngine
