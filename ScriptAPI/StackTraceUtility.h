#pragma once

// OrvexEngine.StackTraceUtility: the script side of stack traces. The engine
// calls ExtractStackTrace, PostprocessStacktrace,
// ExtractStringFromExceptionInternal and SetProjectFolder by name to describe
// caught exceptions and to add the trace of the moment to log lines.
//
// A formatted trace is one line per frame, innermost first:
//   "Namespace.Class:Method (ParamType,ParamType)"            no file known
//   "Namespace.Class:Method (ParamType) (at Path/File.cs:12)"  with a file

#include <string>
#include <vector>

#include "Host/ScriptRuntime/ScriptRuntime.h"

namespace OrvexEngine
{
// One frame of a script call stack. The runtime records methods only, so its
// frames come without a file; hasMethod is false for a frame it could not name.
struct StackFrameInfo
{
    bool hasMethod = true;
    std::string typeNamespace;
    std::string typeName;
    std::string methodName;
    std::vector<std::string> parameterTypes;
    std::string fileName;
    int lineNumber = 0;
};
// Innermost frame first.
using StackTraceInfo = std::vector<StackFrameInfo>;

class StackTraceUtility final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(StackTraceUtility, ScriptRuntime::Object)
public:
    static void SetProjectFolder(ScriptRuntime::Ref<ScriptRuntime::String> folder);
    // The calling script code's trace, without this class's own frame.
    static ScriptRuntime::Ref<ScriptRuntime::String> ExtractStackTrace();
    // The current thread's script frames, innermost first, skipping `skipFrames`
    // frames of this class at the inner end (a direct native call has none).
    static StackTraceInfo CaptureStackTrace(int skipFrames);
    static std::string ExtractFormattedStackTrace(const StackTraceInfo& stackTrace);
    // message: the innermost exception's "Class: text"; stackTrace: the traces
    // of the chain, innermost first, each outer level introduced by
    // "Rethrow as Class: text", then the current call stack.
    // ArgumentException for a null or non-exception argument.
    static void ExtractStringFromExceptionInternal(ScriptRuntime::Ref<ScriptRuntime::Object> exceptiono,
                                                   ScriptRuntime::Ref<ScriptRuntime::String>& message,
                                                   ScriptRuntime::Ref<ScriptRuntime::String>& stackTrace);
    // message, a line break, stackTrace.
    static ScriptRuntime::Ref<ScriptRuntime::String> ExtractStringFromException(
        ScriptRuntime::Ref<ScriptRuntime::Object> exception);
    // True for names in the runtime's and the engine's own namespaces.
    static bool IsSystemStacktraceType(ScriptRuntime::Ref<ScriptRuntime::Object> name);
    // Cleans a trace for display: drops engine-internal and empty lines, turns
    // the runtime's "[0x..] in file:line" into "(at file:line)", cuts the
    // project folder and uses "/" in paths. Null gives the empty string.
    static ScriptRuntime::Ref<ScriptRuntime::String> PostprocessStacktrace(
        ScriptRuntime::Ref<ScriptRuntime::String> oldString, bool stripEngineInternalInformation);

    // The same on native texts.
    static std::string PostprocessStacktraceText(const std::string& oldString, bool stripEngineInternalInformation);
    static bool IsSystemStacktraceTypeName(const std::string& name);

    static inline ScriptRuntime::Ref<ScriptRuntime::String> projectFolder;
};
} // namespace OrvexEngine
