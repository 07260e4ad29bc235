#include "ScriptAPI/StackTraceUtility.h"

#include <string>
#include <string_view>

using namespace OrvexEngine;
namespace SR = ScriptRuntime;

namespace
{
const std::string_view kOwnFramePrefix = "OrvexEngine.StackTraceUtility:";

// Keeps the lines of the trace that do not start with the prefix.
std::string DropFrames(std::string_view trace, std::string_view prefix)
{
    std::string kept;
    while (!trace.empty())
    {
        size_t end = trace.find('\n');
        std::string_view line = trace.substr(0, end == std::string_view::npos ? trace.size() : end + 1);
        trace.remove_prefix(line.size());
        if (line.substr(0, prefix.size()) != prefix)
            kept.append(line);
    }
    return kept;
}
} // namespace

SR::Ref<SR::String> StackTraceUtility::ExtractStackTrace()
{
    return SR::String::FromUtf8(DropFrames(SR::CurrentStackTrace(), kOwnFramePrefix));
}

void StackTraceUtility::ExtractStringFromExceptionInternal(SR::Ref<SR::Object> exceptiono, SR::Ref<SR::String>& message,
                                                           SR::Ref<SR::String>& stackTrace)
{
    SR::Ref<SR::Exception> exception = SR::As<SR::Exception>(exceptiono);
    if (!exception)
        SR::RaiseArgumentException("ExtractStringFromException called with null exception");

    std::string text;
    std::string traces;
    for (SR::Ref<SR::Exception> current = exception; current; current = current->_innerException)
    {
        if (current != exception)
            text += " ---> ";
        text += current->GetClass().GetName();
        const std::string ownMessage = current->GetMessage();
        if (!ownMessage.empty())
            text += ": " + ownMessage;
        // The innermost exception happened first: its trace leads.
        const std::string ownTrace = current->GetStackTrace();
        traces = ownTrace + (!traces.empty() && !ownTrace.empty() && ownTrace.back() != '\n' ? "\n" : "") + traces;
    }
    message = SR::String::FromUtf8(text);
    stackTrace = SR::String::FromUtf8(traces);
}

SR::Ref<SR::String> StackTraceUtility::PostprocessStacktrace(SR::Ref<SR::String> oldString,
                                                             bool stripEngineInternalInformation)
{
    std::string trace = SR::ToUtf8(oldString);
    if (stripEngineInternalInformation)
        trace = DropFrames(trace, kOwnFramePrefix);
    const std::string folder = SR::ToUtf8(projectFolder);
    if (!folder.empty())
        for (size_t at = trace.find(folder); at != std::string::npos; at = trace.find(folder, at))
            trace.erase(at, folder.size());
    return SR::String::FromUtf8(trace);
}

void StackTraceUtility::SetProjectFolder(SR::Ref<SR::String> folder)
{
    projectFolder = folder;
}

ORVEX_SCRIPT_CLASS(OrvexEngine::StackTraceUtility, "OrvexEngine.dll", "OrvexEngine", "StackTraceUtility")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed | SR::ClassAttr::Abstract);
    c.StaticField("projectFolder", &StackTraceUtility::projectFolder, SR::FieldAttr::Private);
    c.Method("ExtractStackTrace", &StackTraceUtility::ExtractStackTrace);
    c.Method("ExtractStringFromExceptionInternal", &StackTraceUtility::ExtractStringFromExceptionInternal);
    c.Method("PostprocessStacktrace", &StackTraceUtility::PostprocessStacktrace);
    c.Method("SetProjectFolder", &StackTraceUtility::SetProjectFolder);
}
