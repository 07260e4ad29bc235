/*
 * Declares a logging path in two stages. LogMessage lets the pre-log hook fill in traces, file and
 * line, then hands over to DispatchLogMessage, which turns the mode bits into a LogType for the
 * script callback and a console kind for the printed text. Printing ends in ConsoleVPrintf, where
 * the console hook gets the first say and standard output the second. The three hooks are
 * process-wide slots holding one function each, so setting one replaces the last.
 */
#pragma once

// The logging core: every engine message goes through LogMessage. Engine code
// passes an empty file text and its own source line (see the macros below).

#include <cstdarg>
#include <string>

enum LogMessageFlags : unsigned
{
    kError = 0x1,
    kAssert = 0x2,
    kLog = 0x4,
    kFatal = 0x10,
    kAssetImportError = 0x40,
    kAssetImportWarning = 0x80,
    kScriptingError = 0x100,
    kScriptingWarning = 0x200,
    kScriptingLog = 0x400,
    kScriptCompileError = 0x800,
    kScriptCompileWarning = 0x1000,
    kStickyError = 0x2000,
    kMayIgnoreLineNumber = 0x4000,
    kReportBug = 0x8000,
    kDisplayPreviousErrorInStatusBar = 0x10000,
    kScriptingException = 0x20000,
    kDontExtractStacktrace = 0x40000,
};

// The script side's numbering of message kinds.
enum LogType
{
    LogType_Error = 0,
    LogType_Assert = 1,
    LogType_Warning = 2,
    LogType_Log = 3,
    LogType_Exception = 4,
};

typedef int (*ConsoleHookFunc)(int consoleKind, const char* format, va_list args);
typedef void (*ScriptLogCallback)(const std::string& message, const std::string& stackTrace, LogType type);
typedef void (*PreLogHookFunc)(const std::string& message, std::string& stackTrace, std::string& fullStackTrace,
                               int errorNum, std::string& file, int& line, unsigned mode, int instanceID);

void LogMessage(const std::string& message, int errorNum, const char* file, int line, unsigned mode, int instanceID = 0,
                int identifier = 0);
void DispatchLogMessage(const std::string& message, const std::string& stackTrace, const std::string& fullStackTrace,
                        int errorNum, const char* file, int line, unsigned mode, int instanceID, int identifier);

// The first matching mask wins: 0x20104 holds an error bit too, but the exception bit is tested
// first, so it gives LogType_Exception.
LogType LogTypeFromMode(unsigned mode);
int ConsoleKindFromMode(unsigned mode);

void SetPreLogHook(PreLogHookFunc hook);
// With anyThread false, messages from other threads skip the callback but still reach the console.
void SetScriptLogCallback(ScriptLogCallback callback, bool anyThread);
// A hook that returns 0 has dealt with the print; after any other result the text also goes to
// standard output.
void SetConsoleHook(ConsoleHookFunc hook);

int ConsoleVPrintf(int consoleKind, const char* format, va_list args);
void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintLinesToConsole(const char* text, int width = -1);

// Engine messages: empty file text, the reporting statement's own line.
#define ErrorString(msg) LogMessage((msg), 0, "", __LINE__, kError)
#define WarningString(msg) LogMessage((msg), 0, "", __LINE__, kScriptingWarning)
#define LogString(msg) LogMessage((msg), 0, "", __LINE__, kLog)
#define AssertString(msg) LogMessage((msg), 0, "", __LINE__, kAssert)
#define ErrorStringObject(msg, instanceID) LogMessage((msg), 0, "", __LINE__, kError, (instanceID))
#define WarningStringObject(msg, instanceID) LogMessage((msg), 0, "", __LINE__, kScriptingWarning, (instanceID))
