#pragma once

// Managed exceptions raised from native code, reports of caught ones, and the
// script stack traces added to log messages.
//
//   Native code serving a script call reports misuse by raising:
//     if (index >= count) RaiseOrvexException("Index out of bounds.");
//     Object* o = ScriptingCheckNotNull(arg);          // "(null)" NullReferenceException
//   The raise functions do not return; the exception unwinds to the calling
//   script code or to the invocation that called it.
//
//   Engine code that calls script code and gets an exception back logs it once:
//     if (exception) LogScriptingException(exception.Get(), behaviour->GetInstanceID());
//
// Formatted messages are cut after kScriptingExceptionMessageMax - 1 bytes.

#include <cstdarg>
#include <string>

#include "Runtime/Mono/Facade/ScriptingTypes.h"

inline constexpr size_t kScriptingExceptionMessageMax = 5120;

struct ScriptingExceptionInfo
{
    std::string message;
    std::string stackTrace;     // post-processed, as shown to the user
    std::string fullStackTrace; // as the script side produced it
    int errorNum = 0;
    std::string file;
    int line = -1;
};

// The file text every exception report carries (no source files for this runtime).
extern const char* const kScriptingExceptionFileText;

[[noreturn]] void RaiseOrvexException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseNullReferenceExceptionFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseSecurityException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Core-library exception of that namespace and class; an unknown class raises the
// runtime's own exception of the nearest kind instead.
[[noreturn]] void RaiseCoreLibraryException(const char* nameSpace, const char* className, const char* format,
                                            va_list args);
// Empty message; the object names nothing (kept for callers that pass the culprit).
[[noreturn]] void RaiseNullReferenceException(const void* object);

// Returns the object; null raises NullReferenceException "(null)".
template <class T>
T* ScriptingCheckNotNull(T* object)
{
    if (object == nullptr)
        RaiseNullReferenceExceptionFormat("(null)");
    return object;
}
template <class T>
T ScriptingCheckNotNullValue(T value)
{
    if (value == T())
        RaiseNullReferenceExceptionFormat("(null)");
    return value;
}

// Fills info through StackTraceUtility.ExtractStringFromExceptionInternal and
// PostprocessStacktrace. When the extraction itself throws, logs one error naming
// the second exception's class and leaves info as the caller gave it; returns
// false then (and for a null exception).
bool ExtractExceptionInfo(ScriptingExceptionPtr exception, ScriptingExceptionInfo& info);
inline bool GetScriptingExceptionDescription(ScriptingExceptionPtr exception, ScriptingExceptionInfo& info)
{
    return ExtractExceptionInfo(exception, info);
}
// result = StackTraceUtility.PostprocessStacktrace(trace, true); unchanged when the
// method is missing or throws.
void PostprocessStackTrace(const std::string& trace, std::string& result);

// One log entry of the exception type (mode 0x20104) with the instance id as
// context: message (prefix first when given), traces, file text and line -1.
// Safe to call from any attached thread.
void LogScriptingException(ScriptingExceptionPtr exception, int instanceID, const std::string& prefix = std::string());

// The pre-log hook: adds the script stack trace of the moment to messages logged
// on the attached main thread (not for mode bit 0x40000; bit 0x4000 leaves out
// the appended "[file line n]").
void StackTraceLogHook(const std::string& message, std::string& stackTrace, std::string& fullStackTrace, int errorNum,
                       std::string& file, int& line, unsigned mode, int instanceID);

// "Unsupported enum type '%s' used for field '%s' in class '%s'".
std::string FormatUnsupportedEnumTypeError(ScriptingFieldPtr field);

// The dispatch LogScriptingException uses; tests replace it to see the instance
// id and mode of each entry. Null restores DispatchLogMessage.
typedef void (*ScriptingLogDispatchFunction)(const std::string& message, const std::string& stackTrace,
                                             const std::string& fullStackTrace, int errorNum, const char* file,
                                             int line, unsigned mode, int instanceID, int identifier);
void SetScriptingLogDispatch(ScriptingLogDispatchFunction dispatch);
