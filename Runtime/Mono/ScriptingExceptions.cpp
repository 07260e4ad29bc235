/*
 * Turns printf-style messages into managed exceptions, and caught managed exceptions into log
 * entries. Raising formats the text, looks up the exception class, falls back to a runtime class
 * when the lookup fails, and does not return. Reporting goes from LogScriptingException through
 * ExtractExceptionInfo and PostprocessStackTrace to a replaceable dispatch function. The log hook
 * uses the same post-processing for ordinary messages. The shared state is two atomics: the
 * dispatch function, and a flag that lets the project folder setup run once.
 */
#include "Runtime/Mono/ScriptingExceptions.h"

#include <atomic>
#include <cstdio>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/CommonScriptClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace SR = ScriptRuntime;

const char* const kScriptingExceptionFileText = "The source file is currently not available for this script runtime";

namespace
{
// Stack-trace paths are shown relative to this folder; the build has no source
// folder of its own, so a fixed placeholder stands in for it.
const char* const kProjectFolderPlaceholder = "/OrvexProject/";

std::atomic<ScriptingLogDispatchFunction> gLogDispatch{nullptr};
std::atomic<bool> gProjectFolderSet{false};

// Expands into a fixed stack buffer, so a 6000-byte result comes back as its first 5119 bytes, the
// last byte being the terminator. A null format gives an empty string. Working on a copy leaves
// the caller's va_list unread, and the caller still has to end it.
std::string FormatMessage(const char* format, va_list args)
{
    char buffer[kScriptingExceptionMessageMax];
    va_list copy;
    va_copy(copy, args);
    std::vsnprintf(buffer, sizeof buffer, format != nullptr ? format : "", copy);
    va_end(copy);
    return buffer;
}

[[noreturn]] void RaiseWithMessage(ScriptingClassPtr klass, const SR::Class& fallback, const std::string& message)
{
    ScriptRuntime::RaiseException(klass != nullptr ? *klass : fallback, message);
}

[[noreturn]] void RaiseCoreLibraryMessage(const char* nameSpace, const char* className, const std::string& message)
{
    ScriptingClassPtr klass = ScriptingImageFindClass(ScriptingGetCoreLibraryImage(), nameSpace, className);
    // Whatever class was asked for, a failed lookup raises SystemException with the same message,
    // so the text survives even when the type does not.
    RaiseWithMessage(klass, SR::SystemException::StaticClass(), message);
}

// Prefers the class loaded in the manager's assembly 0. Without a manager, without that image or
// without the class in it, the runtime's built-in OrvexException is used, so the result is never
// null.
ScriptingClassPtr EngineExceptionClass()
{
    if (MonoManager* manager = GetMonoManagerIfPresent())
        if (ScriptingImagePtr image = manager->GetAssemblyImage(0))
            if (ScriptingClassPtr klass = image->FindClass("OrvexEngine", "OrvexException"))
                return klass;
    return &SR::OrvexException::StaticClass();
}

void Dispatch(const ScriptingExceptionInfo& info, unsigned mode, int instanceID)
{
    // Loaded once into a local: testing and calling the atomic separately would let another thread
    // store null between the two.
    ScriptingLogDispatchFunction dispatch = gLogDispatch.load();
    if (dispatch == nullptr)
        dispatch = &DispatchLogMessage;
    dispatch(info.message, info.stackTrace, info.fullStackTrace, info.errorNum, info.file.c_str(), info.line, mode,
             instanceID, 0);
}
} // namespace

// ---------------------------------------------------------------------------
// Raising

void RaiseCoreLibraryException(const char* nameSpace, const char* className, const char* format, va_list args)
{
    RaiseCoreLibraryMessage(nameSpace, className, FormatMessage(format, args));
}

void RaiseOrvexException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string message = FormatMessage(format, args);
    // The list has to be ended before the raise, because control does not come back here
    // afterwards. The other variadic raise functions keep the same order.
    va_end(args);
    RaiseWithMessage(EngineExceptionClass(), SR::OrvexException::StaticClass(), message);
}

void RaiseNullReferenceExceptionFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string message = FormatMessage(format, args);
    va_end(args);
    RaiseCoreLibraryMessage("System", "NullReferenceException", message);
}

void RaiseArgumentException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string message = FormatMessage(format, args);
    va_end(args);
    RaiseCoreLibraryMessage("System", "ArgumentException", message);
}

void RaiseSecurityException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string message = FormatMessage(format, args);
    va_end(args);
    RaiseCoreLibraryMessage("System.Security", "SecurityException", message);
}

void RaiseNullReferenceException(const void* /*object*/)
{
    RaiseCoreLibraryMessage("System", "NullReferenceException", std::string());
}

// ---------------------------------------------------------------------------
// Describing caught exceptions

void SetScriptingLogDispatch(ScriptingLogDispatchFunction dispatch)
{
    gLogDispatch.store(dispatch);
}

void PostprocessStackTrace(const std::string& trace, std::string& result)
{
    const CommonScriptClasses& common = GetCommonScriptClasses();
    // exchange lets exactly one caller through, even with several threads arriving together. The
    // flag is already set when the script method runs, so the LogScriptingException call below,
    // which comes back into this function, skips the setup instead of repeating it.
    if (!gProjectFolderSet.exchange(true))
    {
        if (common.StackTraceUtility_SetProjectFolder != nullptr)
        {
            ScriptingInvocation setFolder(common.StackTraceUtility_SetProjectFolder);
            setFolder.AddString(kProjectFolderPlaceholder);
            setFolder.logExceptions = false;
            setFolder.Invoke();
            if (setFolder.exception)
                LogScriptingException(setFolder.exception.Get(), 0);
        }
    }

    if (common.StackTraceUtility_PostprocessStacktrace == nullptr)
        return;
    ScriptingInvocation postprocess(common.StackTraceUtility_PostprocessStacktrace);
    postprocess.AddString(trace.c_str());
    postprocess.AddBoolean(true);
    // A failure here must not go through LogScriptingException: that would post-process the new
    // exception's trace, fail again and recurse. Hence logging is off and the error goes to the
    // console only.
    postprocess.logExceptions = false;
    ScriptingObjectRef processed = postprocess.Invoke();
    if (postprocess.exception)
    {
        ConsolePrintf("Failed to postprocess stacktrace\n");
        return;
    }
    result = ScriptingStringToUtf8(SR::As<SR::String>(processed).Get());
}

bool ExtractExceptionInfo(ScriptingExceptionPtr exception, ScriptingExceptionInfo& info)
{
    if (exception == nullptr)
        return false;

    ScriptingStringRef message;
    ScriptingStringRef stackTrace;
    ScriptingMethodPtr extract = GetCommonScriptClasses().StackTraceUtility_ExtractStringFromExceptionInternal;
    if (extract != nullptr)
    {
        // The exception is passed as the object itself, while the two strings are passed by the
        // address of their references so that the script method can fill them in.
        void* args[3] = {exception, &message, &stackTrace};
        // Kept apart from the exception being described: this one means that the helper itself
        // failed.
        ScriptingExceptionRef second;
        ScriptingInvokeMethodRaw(extract, nullptr, args, &second);
        if (second)
        {
            LogMessage(std::string("Couldn't extract exception string from exception (another exception of class '") +
                           second->GetClass().GetName() + "' was thrown while processing the stack trace)",
                       0, "", __LINE__, kError);
            return false;
        }
    }
    else
    {
        // Without the script side's helper the report would say nothing at all:
        // take the text straight from the exception, as the helper would.
        message = SR::String::FromUtf8(exception->GetClass().GetName() + ": " + exception->GetMessage());
        stackTrace = exception->_stackTraceString;
    }

    if (message)
        info.message = ScriptingStringToUtf8(message.Get());
    // A missing trace counts as an empty one and does not make the extraction fail.
    const std::string rawTrace = stackTrace ? ScriptingStringToUtf8(stackTrace.Get()) : std::string();
    std::string processed;
    // When post-processing fails, processed stays empty: the report then has an empty stackTrace,
    // but fullStackTrace still carries the raw text.
    if (extract != nullptr)
        PostprocessStackTrace(rawTrace, processed);
    else
        processed = rawTrace;
    info.stackTrace = processed;
    info.fullStackTrace = rawTrace;
    info.errorNum = 0;
    info.file = kScriptingExceptionFileText;
    info.line = -1;
    return true;
}

void LogScriptingException(ScriptingExceptionPtr exception, int instanceID, const std::string& prefix)
{
    ScriptingExceptionInfo info;
    if (!ExtractExceptionInfo(exception, info))
        info = ScriptingExceptionInfo(); // still one entry, with empty texts
    // Applied after the reset above, so a failed extraction still logs the prefix. With prefix
    // "Load: " and message "bad id" the entry reads "Load: bad id".
    if (!prefix.empty())
        info.message = prefix + info.message;
    Dispatch(info, kScriptingException | kScriptingError | kLog, instanceID);
}

// ---------------------------------------------------------------------------
// The pre-log hook

void StackTraceLogHook(const std::string& /*message*/, std::string& stackTrace, std::string& fullStackTrace,
                       int /*errorNum*/, std::string& file, int& line, unsigned mode, int /*instanceID*/)
{
    // These tests come before any script call: the lookup and invocation below run managed code,
    // which needs an attached thread.
    if (!CurrentThreadIsMainThread() || !ScriptRuntime::IsCurrentThreadAttached() ||
        (mode & kDontExtractStacktrace) != 0)
        return;

    ScriptingClassPtr utility = GetScriptingClass("OrvexEngine.dll", "OrvexEngine", "StackTraceUtility");
    ScriptingMethodPtr extract = ScriptingClassFindMethod(utility, "ExtractStackTrace", 0, 0);
    if (extract == nullptr)
        return;

    ScriptingInvocation invocation(extract);
    // This already runs on behalf of a log message, so a failure is printed to the console rather
    // than logged as a further entry.
    invocation.logExceptions = false;
    ScriptingObjectRef result = invocation.Invoke();
    if (invocation.exception)
    {
        ConsolePrintf("Could not extract the script stack trace for a log message\n");
        return;
    }
    fullStackTrace = ScriptingStringToUtf8(SR::As<SR::String>(result).Get());
    // Without script frames there is nothing to show: the location is not appended and stackTrace
    // keeps the caller's text, though fullStackTrace has been overwritten with the empty string.
    if (fullStackTrace.empty())
        return;
    if ((mode & kMayIgnoreLineNumber) == 0)
        fullStackTrace = fullStackTrace + "\n[" + file + " line " + std::to_string(line) + "]";
    PostprocessStackTrace(fullStackTrace, stackTrace);
}

// ---------------------------------------------------------------------------

std::string FormatUnsupportedEnumTypeError(ScriptingFieldPtr field)
{
    // An empty result means there was no field to describe; with a field the text is never empty.
    if (field == nullptr)
        return std::string();
    const std::string typeName = ScriptingTypeGetName(ScriptingFieldGetType(field));
    return std::string("Unsupported enum type '") + typeName + "' used for field '" + ScriptingFieldGetName(field) +
           "' in class '" + ScriptingClassGetName(ScriptingFieldGetParent(field)) + "'";
}
