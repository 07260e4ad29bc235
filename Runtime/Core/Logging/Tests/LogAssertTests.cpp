/*
 * Tests the logging core from the outside: messages go in through LogMessage, DispatchLogMessage,
 * ConsolePrintf or PrintLinesToConsole, and the results are read back from a ConsoleCapture, from
 * gScriptLogs or from captured standard output. The hooks are global, so the fixture clears the
 * script log records before each test and removes all three hooks after it. One message is logged
 * by a static initialiser before main and checked later by an ordinary test. The threaded tests
 * join their workers before they read the results.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"

namespace
{
struct ScriptLogRecord
{
    std::string message;
    std::string stackTrace;
    LogType type;
};

// Filled without a lock. The tests install its recorder with anyThread false, so only the main
// thread writes here.
std::vector<ScriptLogRecord> gScriptLogs;

void RecordScriptLog(const std::string& message, const std::string& stackTrace, LogType type)
{
    gScriptLogs.push_back({message, stackTrace, type});
}

class LogAssertTest : public ::testing::Test
{
protected:
    void SetUp() override { gScriptLogs.clear(); }
    // Also runs when an ASSERT leaves a test early, so no hook carries over into the next test.
    void TearDown() override
    {
        SetScriptLogCallback(nullptr, false);
        SetPreLogHook(nullptr);
        SetConsoleHook(nullptr);
    }
};

// Logged from a static initialiser of this file, before main.
std::string gStaticInitCapture;
// Starts at -1 because the expected kind is 0; a hook that never ran would otherwise look like a
// pass.
int gStaticInitKind = -1;
int CaptureAtStaticInit(int consoleKind, const char* format, va_list args)
{
    char buffer[256];
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    gStaticInitCapture += buffer;
    gStaticInitKind = consoleKind;
    return 0;
}
// Must stay below gStaticInitCapture and gStaticInitKind: variables in one source file are
// initialised in order of definition, and the hook writes to both.
const bool gLoggedAtStaticInit = []
{
    SetConsoleHook(&CaptureAtStaticInit);
    LogMessage("early", 0, "", 3, kError);
    // Removed at once, so that messages from later initialisers are not added to the captured
    // text.
    SetConsoleHook(nullptr);
    return true;
}();
} // namespace

TEST_F(LogAssertTest, ModesMapToLogTypeAndConsoleKind)
{
    struct Case
    {
        unsigned mode;
        LogType type;
        int consoleKind;
    };
    // The type and the kind come from separate masks and need not agree. 0x804 has a compile error
    // bit and the log bit: the type test meets the error first, the kind test meets 0x404 first,
    // giving LogType_Error with kind 3. 0x1000 is a warning by type, but no kind mask holds it, so
    // it falls through to kind 0. 0x0 matches nothing and gives LogType_Log with kind 0.
    const Case cases[] = {
        {0x1, LogType_Error, 0},    {0x2, LogType_Assert, 1},        {0x4, LogType_Log, 3},
        {0x11, LogType_Error, 0},   {0x8011, LogType_Error, 0},      {0x200, LogType_Warning, 2},
        {0x804, LogType_Error, 3},  {0x4100, LogType_Error, 0},      {0x4200, LogType_Warning, 2},
        {0x4400, LogType_Log, 3},   {0x20104, LogType_Exception, 3}, {0x0, LogType_Log, 0},
        {0x80, LogType_Warning, 2}, {0x1000, LogType_Warning, 0},    {0x100000, LogType_Error, 0},
        {0x40000, LogType_Log, 0},
    };

    SetScriptLogCallback(&RecordScriptLog, false);
    for (const Case& c : cases)
    {
        // A new capture for each case, so the count of one print below belongs to this mode alone.
        ConsoleCapture capture;
        gScriptLogs.clear();
        LogMessage("m", 0, "", 1, c.mode);
        const std::vector<CapturedConsolePrint> prints = capture.Prints();
        ASSERT_EQ(prints.size(), 1u) << "mode 0x" << std::hex << c.mode;
        EXPECT_EQ(prints[0].consoleKind, c.consoleKind) << "wrong console kind for mode 0x" << std::hex << c.mode;
        ASSERT_EQ(gScriptLogs.size(), 1u);
        EXPECT_EQ(gScriptLogs[0].type, c.type) << "wrong LogType for mode 0x" << std::hex << c.mode;
        EXPECT_EQ(LogTypeFromMode(c.mode), c.type);
        EXPECT_EQ(ConsoleKindFromMode(c.mode), c.consoleKind);
    }
}

TEST_F(LogAssertTest, ConsoleFormatsByErrorNumberAndLineFeed)
{
    struct Case
    {
        // A std::string, not a C string, so that the cases with an embedded NUL keep all five
        // characters.
        std::string message;
        int errorNum;
        const char* format;
        const char* text;
    };
    // A message cut by a NUL has no line feed before its end as a C string.
    const Case cases[] = {
        {"abc", 0, "%s \n(Filename: %s Line: %li)\n\n", "abc\n \n(Filename:  Line: 42)\n\n"},
        {"abc", 5, "%s \n(Error: %li Filename: %s Line: %li)\n\n", "abc\n \n(Error: 5 Filename:  Line: 42)\n\n"},
        {std::string("ab\0cd", 5), 0, "%s (Filename: %s Line: %li)\n", "ab (Filename:  Line: 42)\n"},
        {std::string("ab\0cd", 5), -7, "%s (Error: %li Filename: %s Line: %li)\n",
         "ab (Error: -7 Filename:  Line: 42)\n"},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture capture;
        // Dispatch appends a line feed to the message, so even "abc" takes the multi-line form. In
        // "ab\0cd" that line feed lies behind the NUL, where strchr does not see it, and the
        // single-line form is used. Any non-zero error number, negative ones included, selects the
        // form with "Error:".
        LogMessage(c.message, c.errorNum, "", 42, kError);
        const std::vector<CapturedConsolePrint> prints = capture.Prints();
        ASSERT_EQ(prints.size(), 1u);
        EXPECT_EQ(prints[0].format, c.format);
        EXPECT_EQ(prints[0].text, c.text);
    }
}

TEST_F(LogAssertTest, FileAndLineAreCallersWhenNoHookRuns)
{
    ConsoleCapture capture;
    LogMessage("two\nlines", 0, "Assets/Foo.cs", 17, kLog);
    // The line feed after "lines" is the one dispatch puts between the message and the trace,
    // which is empty here; the space and the next line feed come from the format.
    EXPECT_EQ(capture.AllText(), "two\nlines\n \n(Filename: Assets/Foo.cs Line: 17)\n\n");
}

namespace
{
void FillTracesHook(const std::string& message, std::string& stackTrace, std::string& fullStackTrace, int /*errorNum*/,
                    std::string& file, int& line, unsigned /*mode*/, int /*instanceID*/)
{
    // The message is handed over by const reference; a hook that changes its
    // copy must not reach the output.
    const_cast<std::string&>(message) = "changed by hook";
    stackTrace = "Foo.Bar ()";
    fullStackTrace = "Foo.Bar () (at Assets/Foo.cs:3)\n";
    file = "Assets/Foo.cs";
    line = 3;
}
} // namespace

TEST_F(LogAssertTest, PreLogHookFillsTracesFileAndLineButNotMessage)
{
    SetPreLogHook(&FillTracesHook);
    SetScriptLogCallback(&RecordScriptLog, false);
    ConsoleCapture capture;
    const std::string message = "original";
    LogMessage(message, 0, "", 99, kScriptingError);

    EXPECT_EQ(message, "original");
    EXPECT_EQ(capture.AllText(), "original\nFoo.Bar () (at Assets/Foo.cs:3)\n \n(Filename: Assets/Foo.cs Line: 3)\n\n");
    ASSERT_EQ(gScriptLogs.size(), 1u);
    EXPECT_EQ(gScriptLogs[0].message, "original");
    EXPECT_EQ(gScriptLogs[0].stackTrace, "Foo.Bar ()");
}

TEST_F(LogAssertTest, DispatchCarriesTracesOfScriptExceptions)
{
    SetScriptLogCallback(&RecordScriptLog, false);
    ConsoleCapture capture;
    // Calls the second stage directly, so no pre-log hook is involved and the traces are the ones
    // given here. The mode 0x20104 combines the exception, scripting error and log bits: the first
    // decides the type, the last the console kind.
    DispatchLogMessage("NullReferenceException", "Foo.Update ()", "Foo.Update () (at x.cs:1)\n", 0, "", 0, 0x20104, 0,
                       0);
    ASSERT_EQ(gScriptLogs.size(), 1u);
    EXPECT_EQ(gScriptLogs[0].type, LogType_Exception);
    EXPECT_EQ(gScriptLogs[0].stackTrace, "Foo.Update ()");
    const std::vector<CapturedConsolePrint> prints = capture.Prints();
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0].consoleKind, 3);
    EXPECT_EQ(prints[0].text, "NullReferenceException\nFoo.Update () (at x.cs:1)\n \n(Filename:  Line: 0)\n\n");
}

namespace
{
void LogFromScriptCallback(const std::string& message, const std::string& stackTrace, LogType type)
{
    // Recorded before the nested call, so a nested message that got through would show up as a
    // second record.
    RecordScriptLog(message, stackTrace, type);
    LogMessage("raised inside callback", 0, "", 1, kError);
}
} // namespace

TEST_F(LogAssertTest, MessageRaisedInsideScriptCallbackIsDropped)
{
    SetScriptLogCallback(&LogFromScriptCallback, false);
    ConsoleCapture capture;
    LogMessage("outer", 0, "", 1, kError);
    // The outer dispatch still has its thread-local flag set when the callback logs, so the nested
    // message returns before the callback and before the console.
    EXPECT_EQ(gScriptLogs.size(), 1u) << "nested message re-entered the script callback";
    EXPECT_FALSE(capture.Contains("raised inside callback")) << "nested message reached the console";
    EXPECT_TRUE(capture.Contains("outer"));

    // The guard is released afterwards: the next message goes through.
    LogMessage("second", 0, "", 1, kError);
    EXPECT_EQ(gScriptLogs.size(), 2u);
    EXPECT_TRUE(capture.Contains("second"));
}

TEST_F(LogAssertTest, MessageRaisedInsideConsoleHookIsDropped)
{
    ConsoleCapture capture;
    capture.onPrint = [](const CapturedConsolePrint& print)
    {
        // The nested text does not contain "outer", so if the guard failed this would log once
        // more and stop, not recurse without end.
        if (print.text.find("outer") != std::string::npos)
            LogMessage("raised inside hook", 0, "", 1, kError);
    };
    LogMessage("outer", 0, "", 1, kError);
    EXPECT_EQ(capture.Prints().size(), 1u);
    EXPECT_FALSE(capture.Contains("raised inside hook"));

    LogMessage("after", 0, "", 1, kError);
    EXPECT_TRUE(capture.Contains("after")) << "re-entrance flag stayed set after dispatch";
}

TEST_F(LogAssertTest, MainThreadOnlyCallbackSkipsWorkerThreads)
{
    SetScriptLogCallback(&RecordScriptLog, false);
    ConsoleCapture capture;
    std::thread worker([] { LogMessage("from worker", 0, "", 1, kError); });
    // Joining first means that the worker's message has been fully dispatched before the checks
    // run.
    worker.join();
    EXPECT_TRUE(gScriptLogs.empty()) << "main-thread-only callback ran on a worker thread";
    EXPECT_TRUE(capture.Contains("from worker")) << "worker message did not reach the console";

    std::atomic<int> calls{0};
    // The callback is a plain function pointer, so its lambda cannot capture calls; it reaches the
    // counter through this static pointer.
    static std::atomic<int>* sCalls = nullptr;
    sCalls = &calls;
    SetScriptLogCallback([](const std::string&, const std::string&, LogType) { sCalls->fetch_add(1); }, true);
    std::thread threaded([] { LogMessage("threaded", 0, "", 1, kError); });
    threaded.join();
    EXPECT_EQ(calls.load(), 1) << "any-thread callback not called from a worker";
}

TEST_F(LogAssertTest, ReentranceGuardIsPerThread)
{
    // While the main thread is inside its script callback, another thread's
    // message still goes through.
    static std::atomic<bool> sWorkerPrinted{false};
    sWorkerPrinted = false;
    SetScriptLogCallback(
        [](const std::string& message, const std::string&, LogType)
        {
            // Starts a worker for the outer message only, so a message logged by the worker could
            // never start another one.
            if (message != "outer")
                return;
            std::thread worker([] { LogMessage("worker during dispatch", 0, "", 1, kError); });
            // The join keeps the main thread inside its callback, with its own flag set, for as
            // long as the worker logs. A flag shared by all threads would drop the worker's
            // message. Waiting here cannot deadlock, because logging holds no lock while the
            // callback runs.
            worker.join();
        },
        false);
    ConsoleCapture capture;
    LogMessage("outer", 0, "", 1, kError);
    EXPECT_TRUE(capture.Contains("worker during dispatch"));
}

TEST_F(LogAssertTest, ConsoleHookResultDecidesStandardOutput)
{
    {
        ConsoleCapture suppress(false);
        ::testing::internal::CaptureStdout();
        LogMessage("hidden", 0, "", 1, kError);
        ConsolePrintf("plain %d\n", 1);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "") << "a hook returning 0 let output through";
        // Both prints were recorded although nothing was written: one from LogMessage and one from
        // ConsolePrintf.
        EXPECT_EQ(suppress.Prints().size(), 2u);
    }
    {
        ConsoleCapture passThrough(true);
        ::testing::internal::CaptureStdout();
        LogMessage("shown", 0, "", 1, kError);
        ConsolePrintf("plain %d\n", 2);
        const std::string out = ::testing::internal::GetCapturedStdout();
        // The hook has already formatted the arguments once by the time they are written here,
        // which works because ConsoleVPrintf gives it a copy of the argument list.
        EXPECT_EQ(out, "shown\n \n(Filename:  Line: 1)\n\nplain 2\n");
        EXPECT_EQ(passThrough.Prints().size(), 2u);
    }
    ::testing::internal::CaptureStdout();
    // Both captures have ended and left the hook null, so this print goes straight to standard
    // output.
    ConsolePrintf("no hook %s\n", "x");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "no hook x\n");
}

TEST_F(LogAssertTest, ConsolePrintfUsesKindFive)
{
    ConsoleCapture capture;
    ConsolePrintf("value %d", 7);
    const std::vector<CapturedConsolePrint> prints = capture.Prints();
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0].consoleKind, 5);
    // ConsolePrintf bypasses message dispatch, so the text has no file and line trailer and no
    // added line feed.
    EXPECT_EQ(prints[0].text, "value 7");
}

TEST_F(LogAssertTest, EngineMessageMacros)
{
    struct Case
    {
        // Lambdas without captures convert to this pointer type, which lets each macro expand on
        // its own source line.
        void (*log)();
        int consoleKind;
    };
    const Case cases[] = {
        {[] { ErrorString("e"); }, 0},
        {[] { WarningString("w"); }, 2},
        {[] { LogString("l"); }, 3},
        {[] { AssertString("a"); }, 1},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture capture;
        c.log();
        const std::vector<CapturedConsolePrint> prints = capture.Prints();
        ASSERT_EQ(prints.size(), 1u);
        EXPECT_EQ(prints[0].consoleKind, c.consoleKind);
        // The search stops before the number, since __LINE__ differs for each macro and changes
        // whenever this file is edited.
        EXPECT_NE(prints[0].text.find("(Filename:  Line: "), std::string::npos) << "engine messages pass an empty file";
    }
}

TEST_F(LogAssertTest, LoggingWorksDuringStaticInitialisation)
{
    EXPECT_TRUE(gLoggedAtStaticInit);
    // The 3 is the line number passed by the initialiser, not a position in this file.
    EXPECT_EQ(gStaticInitCapture, "early\n \n(Filename:  Line: 3)\n\n");
    EXPECT_EQ(gStaticInitKind, 0);
}

TEST_F(LogAssertTest, ManyThreadsLogWholeMessages)
{
    ConsoleCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(
            [t]
            {
                for (int i = 0; i < 200; ++i)
                    LogMessage("thread " + std::to_string(t), 0, "", i, kLog);
            });
    for (std::thread& thread : threads)
        thread.join();
    const std::vector<CapturedConsolePrint> prints = capture.Prints();
    // Eight threads with 200 messages each must give exactly 1600 prints. The re-entrance flag is
    // per thread, so messages dispatched at the same time do not drop one another.
    ASSERT_EQ(prints.size(), 8u * 200u) << "messages lost between threads";
    for (const CapturedConsolePrint& print : prints)
        EXPECT_EQ(print.text.rfind("thread ", 0), 0u);
}

TEST(PrintLinesToConsoleTest, SplitsLinesAndWidth)
{
    struct Case
    {
        std::string text;
        int width;
        std::vector<std::string> lines;
    };
    // With the default width of 1023, 3000 characters split into 1023, 1023 and 954. In "abcd"
    // with width 4 the piece ends exactly at the line break, which is then skipped, so no empty
    // piece follows. Text made only of line breaks prints nothing.
    const Case cases[] = {
        {"\r\nab\r\n\r\ncd", -1, {"ab", "cd"}},
        {std::string(3000, 'x'), -1, {std::string(1023, 'x'), std::string(1023, 'x'), std::string(954, 'x')}},
        {"abcde", 2, {"ab", "cd", "e"}},
        {"one\ntwo\r\n", 10, {"one", "two"}},
        {"abcd\nef", 4, {"abcd", "ef"}},
        {"abcdefg\r\nx", 3, {"abc", "def", "g", "x"}},
        {"\n\r\n", -1, {}},
        {"", -1, {}},
        // Widths below 1 fall back to the default instead of never advancing.
        {"abc", 0, {"abc"}},
        {"abc", -5, {"abc"}},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture capture;
        PrintLinesToConsole(c.text.c_str(), c.width);
        std::vector<std::string> lines;
        for (const CapturedConsolePrint& print : capture.Prints())
        {
            // The piece is passed as an argument and never as the format, so a percent sign in the
            // text is printed as it stands.
            EXPECT_EQ(print.format, "%s\n");
            EXPECT_EQ(print.consoleKind, 5);
            ASSERT_FALSE(print.text.empty());
            ASSERT_EQ(print.text.back(), '\n');
            lines.push_back(print.text.substr(0, print.text.size() - 1));
        }
        EXPECT_EQ(lines, c.lines) << "text of " << c.text.size() << " chars, width " << c.width;
    }
}
