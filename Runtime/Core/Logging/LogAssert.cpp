#include "Runtime/Core/Logging/LogAssert.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Threads/Thread.h"

// Logging runs from static initialisation and from any thread, and takes no
// lock: the hooks are atomics (constant-initialised, so usable before any
// constructor has run) and the re-entrance guard lives in thread-local storage.
namespace
{
std::atomic<ConsoleHookFunc> gConsoleHook{nullptr};
std::atomic<ScriptLogCallback> gScriptLogCallback{nullptr};
std::atomic<bool> gScriptLogCallbackAnyThread{false};
std::atomic<PreLogHookFunc> gPreLogHook{nullptr};

// Set while this thread is dispatching a message: a message raised from the
// script log callback or the console hook on the same thread is dropped.
constinit thread_local bool tDispatchingLogMessage = false;

const char* const kFormatErrorMultiLine = "%s \n(Error: %li Filename: %s Line: %li)\n\n";
const char* const kFormatErrorSingleLine = "%s (Error: %li Filename: %s Line: %li)\n";
const char* const kFormatMultiLine = "%s \n(Filename: %s Line: %li)\n\n";
const char* const kFormatSingleLine = "%s (Filename: %s Line: %li)\n";

constexpr int kPlainConsoleKind = 5;

void ConsolePrintfWithKind(int consoleKind, const char* format, ...) __attribute__((format(printf, 2, 3)));
void ConsolePrintfWithKind(int consoleKind, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ConsoleVPrintf(consoleKind, format, args);
    va_end(args);
}
} // namespace

LogType LogTypeFromMode(unsigned mode)
{
    if (mode & 0x20000u)
        return LogType_Exception;
    if (mode & 0x102951u)
        return LogType_Error;
    if (mode & 0x2u)
        return LogType_Assert;
    if (mode & 0x1280u)
        return LogType_Warning;
    return LogType_Log;
}

int ConsoleKindFromMode(unsigned mode)
{
    if (mode & 0x404u)
        return 3;
    if (mode & 0x280u)
        return 2;
    if (mode & 0x2u)
        return 1;
    return 0;
}

void SetPreLogHook(PreLogHookFunc hook)
{
    gPreLogHook.store(hook);
}

void SetScriptLogCallback(ScriptLogCallback callback, bool anyThread)
{
    // The flag first, so a thread that sees the new callback sees its flag too.
    gScriptLogCallbackAnyThread.store(anyThread);
    gScriptLogCallback.store(callback);
}

void SetConsoleHook(ConsoleHookFunc hook)
{
    gConsoleHook.store(hook);
}

void LogMessage(const std::string& message, int errorNum, const char* file, int line, unsigned mode, int instanceID,
                int identifier)
{
    std::string fileText;
    std::string stackTrace;
    std::string fullStackTrace;

    const char* dispatchFile = file != nullptr ? file : "";
    PreLogHookFunc hook = gPreLogHook.load();
    if (hook != nullptr)
    {
        fileText = dispatchFile;
        // The hook may scribble on its copy of the message; only the file,
        // line and traces it fills carry on.
        std::string messageCopy(message);
        hook(messageCopy, stackTrace, fullStackTrace, errorNum, fileText, line, mode, instanceID);
        dispatchFile = fileText.c_str();
    }

    DispatchLogMessage(message, stackTrace, fullStackTrace, errorNum, dispatchFile, line, mode, instanceID, identifier);
}

void DispatchLogMessage(const std::string& message, const std::string& stackTrace, const std::string& fullStackTrace,
                        int errorNum, const char* file, int line, unsigned mode, int /*instanceID*/, int /*identifier*/)
{
    const LogType logType = LogTypeFromMode(mode);

    if (tDispatchingLogMessage)
        return;
    tDispatchingLogMessage = true;

    ScriptLogCallback callback = gScriptLogCallback.load();
    if (callback != nullptr && (gScriptLogCallbackAnyThread.load() || CurrentThreadIsMainThread()))
        callback(message, stackTrace, logType);

    std::string consoleText;
    consoleText.reserve(message.size() + 1 + fullStackTrace.size());
    consoleText.append(message);
    consoleText.push_back('\n');
    consoleText.append(fullStackTrace);

    const int consoleKind = ConsoleKindFromMode(mode);
    if (file == nullptr)
        file = "";
    // The text is printed as a C string, so a line feed only counts when it
    // comes before the first NUL of the message.
    const bool hasLineFeed = std::strchr(consoleText.c_str(), '\n') != nullptr;
    const long longLine = line;
    if (errorNum != 0)
    {
        const long longError = errorNum;
        if (hasLineFeed)
            ConsolePrintfWithKind(consoleKind, kFormatErrorMultiLine, consoleText.c_str(), longError, file, longLine);
        else
            ConsolePrintfWithKind(consoleKind, kFormatErrorSingleLine, consoleText.c_str(), longError, file, longLine);
    }
    else
    {
        if (hasLineFeed)
            ConsolePrintfWithKind(consoleKind, kFormatMultiLine, consoleText.c_str(), file, longLine);
        else
            ConsolePrintfWithKind(consoleKind, kFormatSingleLine, consoleText.c_str(), file, longLine);
    }

    tDispatchingLogMessage = false;
}

int ConsoleVPrintf(int consoleKind, const char* format, va_list args)
{
    ConsoleHookFunc hook = gConsoleHook.load();
    if (hook != nullptr)
    {
        // The hook consumes its own copy: the arguments may still be printed below.
        va_list hookArgs;
        va_copy(hookArgs, args);
        const int result = hook(consoleKind, format, hookArgs);
        va_end(hookArgs);
        if (result == 0)
            return 0;
    }

    // One formatted write per message: stdio locks the stream for the call, so
    // whole messages from different threads do not interleave.
    FILE* console = stdout;
    va_list printArgs;
    va_copy(printArgs, args);
    const int written = std::vfprintf(console, format, printArgs);
    va_end(printArgs);
    std::fflush(console);
    return written;
}

void ConsolePrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ConsoleVPrintf(kPlainConsoleKind, format, args);
    va_end(args);
}

void PrintLinesToConsole(const char* text, int width)
{
    if (text == nullptr)
        return;
    // -1 asks for the default width; other widths below 1 would never advance
    // through the text, so they take the default too.
    const size_t maxWidth = width > 0 ? static_cast<size_t>(width) : 1023u;

    const char* p = text;
    while (*p == '\r' || *p == '\n')
        ++p;

    std::string piece;
    while (*p != '\0')
    {
        size_t length = std::strcspn(p, "\r\n");
        if (length > maxWidth)
            length = maxWidth;

        piece.assign(p, length);
        ConsolePrintf("%s\n", piece.c_str());
        p += length;

        // A piece cut by the width stops inside its line, so this only skips
        // the breaks after a whole line.
        while (*p == '\r' || *p == '\n')
            ++p;
    }
}
