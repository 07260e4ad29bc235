#include "ScriptAPI/StackTraceUtility.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace SR = ScriptRuntime;

namespace OrvexEngine
{
namespace
{
// The pieces of a formatted frame line.
constexpr std::string_view kNamespaceSeparator = ".";
constexpr std::string_view kMethodSeparator = ":";
constexpr std::string_view kParametersOpen = " (";
constexpr std::string_view kParameterSeparator = ",";
constexpr std::string_view kParametersClose = ")";
constexpr std::string_view kLocationOpen = " (at ";
constexpr std::string_view kLineSeparator = ":";
constexpr std::string_view kLocationClose = ")";
// Frames of this type are engine glue; their file would only point at it.
constexpr std::string_view kNoFileTypeNamespace = "OrvexEngine";
constexpr std::string_view kNoFileTypeName = "Debug";

constexpr std::string_view kMessageSeparator = ": ";
constexpr std::string_view kRethrowMarker = "Rethrow as ";

constexpr std::string_view kSystemPrefixes[] = {"System.",      "Mono.",        "Microsoft.",
                                                "OrvexEngine.", "OrvexEditor.", "ScriptRuntime."};

// Markers of the clean-up. The runtime's raw frame lines look like
// "at Class.Method () [0x0001a] in /path/File.cs:12".
constexpr std::string_view kWrapperFrame = "at (wrapper ";
constexpr std::string_view kEditorFrames = "OrvexEditor.";
constexpr std::string_view kInternalFrames[] = {"OrvexEngine.StackTraceUtility:ExtractStackTrace",
                                                "OrvexEngine.Debug:Internal_Log", "OrvexEngine.MonoBehaviour:print"};
constexpr std::string_view kDebugLogFrameStart = "OrvexEngine.Debug:Log";
constexpr std::string_view kDebugLogFrameEnd = "Object)";
constexpr std::string_view kRawFramePrefix = "at ";
constexpr std::string_view kOffsetOpen = "[0x";
constexpr std::string_view kOffsetClose = "]";
constexpr std::string_view kUnknownFile = "  in <filename unknown>:0";
// Left behind by the offset removal: the blank before "[0x" and the one after
// "]".
constexpr std::string_view kRawFileMarker = "  in ";

constexpr std::string_view kOwnNamespace = "OrvexEngine";
constexpr std::string_view kOwnName = "StackTraceUtility";

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string_view StackTraceUtilityTrim(std::string_view text)
{
    const auto isSpace = [](char c)
    { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

void EraseAll(std::string& text, std::string_view what)
{
    if (what.empty())
        return;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
}

// "Namespace.Class:Method (A,B)" as the runtime writes its frames.
StackFrameInfo ParseRuntimeFrame(std::string_view line)
{
    StackFrameInfo frame;
    const size_t colon = line.find(kMethodSeparator);
    const size_t open = colon == std::string_view::npos ? colon : line.find(kParametersOpen, colon);
    if (open == std::string_view::npos || !EndsWith(line, kParametersClose))
    {
        frame.hasMethod = false;
        return frame;
    }
    const std::string_view fullName = line.substr(0, colon);
    const size_t dot = fullName.rfind(kNamespaceSeparator);
    if (dot != std::string_view::npos)
    {
        frame.typeNamespace = std::string(fullName.substr(0, dot));
        frame.typeName = std::string(fullName.substr(dot + 1));
    }
    else
        frame.typeName = std::string(fullName);
    frame.hasMethod = !frame.typeName.empty();
    frame.methodName = std::string(line.substr(colon + 1, open - colon - 1));
    std::string_view parameters = line.substr(open + kParametersOpen.size(),
                                              line.size() - open - kParametersOpen.size() - kParametersClose.size());
    while (!parameters.empty())
    {
        const size_t comma = parameters.find(kParameterSeparator);
        frame.parameterTypes.emplace_back(parameters.substr(0, comma));
        if (comma == std::string_view::npos)
            break;
        parameters.remove_prefix(comma + 1);
    }
    return frame;
}

std::string FormatCurrentStack()
{
    return StackTraceUtility::ExtractFormattedStackTrace(StackTraceUtility::CaptureStackTrace(1));
}
} // namespace

void StackTraceUtility::SetProjectFolder(SR::Ref<SR::String> folder)
{
    projectFolder = folder;
}

StackTraceInfo StackTraceUtility::CaptureStackTrace(int skipFrames)
{
    StackTraceInfo frames;
    std::string_view trace;
    const std::string text = SR::CurrentStackTrace();
    trace = text;
    while (!trace.empty())
    {
        const size_t end = trace.find('\n');
        const std::string_view line = trace.substr(0, end);
        trace.remove_prefix(end == std::string_view::npos ? trace.size() : end + 1);
        if (!line.empty())
            frames.push_back(ParseRuntimeFrame(line));
    }
    // Only our own frame is skipped: a native caller that reached us without
    // an invocation left no frame, and its caller's frame must stay.
    while (skipFrames-- > 0 && !frames.empty() && frames.front().typeNamespace == kOwnNamespace &&
           frames.front().typeName == kOwnName)
        frames.erase(frames.begin());
    return frames;
}

SR::Ref<SR::String> StackTraceUtility::ExtractStackTrace()
{
    return SR::String::FromUtf8(FormatCurrentStack());
}

std::string StackTraceUtility::ExtractFormattedStackTrace(const StackTraceInfo& stackTrace)
{
    std::string text;
    text.reserve(255);
    const std::string folder = SR::ToUtf8(projectFolder);
    for (const StackFrameInfo& frame : stackTrace)
    {
        if (!frame.hasMethod || frame.typeName.empty())
            continue;
        if (!frame.typeNamespace.empty())
            text.append(frame.typeNamespace).append(kNamespaceSeparator);
        text.append(frame.typeName).append(kMethodSeparator).append(frame.methodName).append(kParametersOpen);
        for (size_t i = 0; i < frame.parameterTypes.size(); ++i)
        {
            if (i != 0)
                text.append(kParameterSeparator);
            text.append(frame.parameterTypes[i]);
        }
        text.append(kParametersClose);
        if (!frame.fileName.empty() &&
            !(frame.typeNamespace == kNoFileTypeNamespace && frame.typeName == kNoFileTypeName))
        {
            std::string_view file = frame.fileName;
            if (!folder.empty() && StartsWith(file, folder))
                file.remove_prefix(folder.size());
            text.append(kLocationOpen)
                .append(file)
                .append(kLineSeparator)
                .append(std::to_string(frame.lineNumber))
                .append(kLocationClose);
        }
        text.push_back('\n');
    }
    return text;
}

void StackTraceUtility::ExtractStringFromExceptionInternal(SR::Ref<SR::Object> exceptiono, SR::Ref<SR::String>& message,
                                                           SR::Ref<SR::String>& stackTrace)
{
    SR::Ref<SR::Exception> exception = SR::As<SR::Exception>(exceptiono);
    if (!exception)
        SR::RaiseArgumentException("ExtractStringFromException called with null exception");

    std::string trace;
    std::string levelMessage;
    // The fields are writable, so a chain may loop back on itself: each
    // exception is visited once.
    std::vector<const SR::Exception*> visited;
    for (SR::Ref<SR::Exception> current = exception; current; current = current->_innerException)
    {
        if (std::find(visited.begin(), visited.end(), current.Get()) != visited.end())
            break;
        visited.push_back(current.Get());
        std::string levelTrace = current->GetStackTrace();
        if (!trace.empty())
            levelTrace.append("\n").append(trace);
        levelMessage = current->GetClass().GetName();
        const std::string ownMessage = current->GetMessage();
        if (!StackTraceUtilityTrim(ownMessage).empty())
            levelMessage.append(kMessageSeparator).append(ownMessage);
        if (current->_innerException)
            levelTrace = std::string(kRethrowMarker) + levelMessage + "\n" + levelTrace;
        trace = std::move(levelTrace);
    }
    message = SR::String::FromUtf8(levelMessage);
    stackTrace = SR::String::FromUtf8(trace + "\n" + FormatCurrentStack());
}

SR::Ref<SR::String> StackTraceUtility::ExtractStringFromException(SR::Ref<SR::Object> exception)
{
    SR::Ref<SR::String> message;
    SR::Ref<SR::String> stackTrace;
    ExtractStringFromExceptionInternal(exception, message, stackTrace);
    return SR::String::FromUtf8(SR::ToUtf8(message) + "\n" + SR::ToUtf8(stackTrace));
}

bool StackTraceUtility::IsSystemStacktraceTypeName(const std::string& name)
{
    for (std::string_view prefix : kSystemPrefixes)
        if (StartsWith(name, prefix))
            return true;
    return false;
}

bool StackTraceUtility::IsSystemStacktraceType(SR::Ref<SR::Object> name)
{
    return IsSystemStacktraceTypeName(SR::ToUtf8(SR::Cast<SR::String>(name)));
}

std::string StackTraceUtility::PostprocessStacktraceText(const std::string& oldString,
                                                         bool stripEngineInternalInformation)
{
    std::vector<std::string> lines;
    {
        std::string_view rest = oldString;
        while (true)
        {
            const size_t end = rest.find('\n');
            lines.emplace_back(StackTraceUtilityTrim(rest.substr(0, end)));
            if (end == std::string_view::npos)
                break;
            rest.remove_prefix(end + 1);
        }
    }

    const std::string folder = SR::ToUtf8(projectFolder);
    std::string result;
    result.reserve(oldString.size());
    for (size_t i = 0; i < lines.size(); ++i)
    {
        std::string line = lines[i];
        if (line.empty() || line[0] == '\n' || StartsWith(line, kWrapperFrame))
            continue;
        if (stripEngineInternalInformation)
        {
            if (StartsWith(line, kEditorFrames))
                break;
            // Of a run of engine frames only the last, the one that called
            // into the script, is kept, without its engine-side location.
            if (i + 1 < lines.size() && IsSystemStacktraceTypeName(line))
            {
                if (IsSystemStacktraceTypeName(lines[i + 1]))
                    continue;
                const size_t location = line.find(kLocationOpen);
                if (location != std::string::npos)
                    line.erase(location);
            }
        }
        bool internal = false;
        for (std::string_view marker : kInternalFrames)
            internal = internal || line.find(marker) != std::string::npos;
        if (internal || (stripEngineInternalInformation && StartsWith(line, kDebugLogFrameStart) &&
                         EndsWith(line, kDebugLogFrameEnd)))
            continue;

        if (StartsWith(line, kRawFramePrefix))
            line.erase(0, kRawFramePrefix.size());
        const size_t offset = line.find(kOffsetOpen);
        if (offset != std::string::npos)
        {
            const size_t close = line.find(kOffsetClose, offset);
            if (close != std::string::npos)
                line.erase(offset, close + kOffsetClose.size() - offset);
        }
        EraseAll(line, kUnknownFile);
        EraseAll(line, folder);
        for (char& c : line)
            if (c == '\\')
                c = '/';
        const size_t file = line.rfind(kRawFileMarker);
        if (file != std::string::npos)
        {
            line.replace(file, kRawFileMarker.size(), kLocationOpen);
            line.append(kLocationClose);
        }
        result.append(line).push_back('\n');
    }
    return result;
}

SR::Ref<SR::String> StackTraceUtility::PostprocessStacktrace(SR::Ref<SR::String> oldString,
                                                             bool stripEngineInternalInformation)
{
    if (!oldString)
        return SR::String::FromUtf8("");
    return SR::String::FromUtf8(PostprocessStacktraceText(SR::ToUtf8(oldString), stripEngineInternalInformation));
}

ORVEX_SCRIPT_CLASS(OrvexEngine::StackTraceUtility, "OrvexEngine.dll", "OrvexEngine", "StackTraceUtility")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed | SR::ClassAttr::Abstract);
    c.StaticField("projectFolder", &StackTraceUtility::projectFolder, SR::FieldAttr::Private);
    c.Method<&StackTraceUtility::SetProjectFolder>("SetProjectFolder");
    c.Method<&StackTraceUtility::ExtractStackTrace>("ExtractStackTrace");
    c.Method<&StackTraceUtility::ExtractStringFromException>("ExtractStringFromException");
    c.Method<&StackTraceUtility::ExtractStringFromExceptionInternal>("ExtractStringFromExceptionInternal");
    c.Method<&StackTraceUtility::IsSystemStacktraceType>("IsSystemStacktraceType");
    c.Method<&StackTraceUtility::PostprocessStacktrace>("PostprocessStacktrace");
}
} // namespace OrvexEngine
