#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/OrvexException.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

namespace DebugLogTestsCpp
{

namespace SR = ScriptRuntime;
using OrvexEngine::Application;
using OrvexEngine::Debug;
using OrvexEngine::LogCallback;

namespace
{
// A script class whose method logs from inside script code, so the line has
// a script frame to show.
class DebugLogCaller : public SR::Object
{
    ORVEX_SCRIPT_OBJECT(DebugLogCaller, SR::Object)
public:
    static void LogHello() { Debug::Log(SR::String::FromUtf8("hello")); }
};
} // namespace

ORVEX_SCRIPT_CLASS(DebugLogCaller, "Assembly-CSharp.dll", "", "DebugLogCaller")
{
    c.Method<&DebugLogCaller::LogHello>("LogHello");
}

namespace
{
struct LoggedLine
{
    std::string message;
    std::string file;
    int line;
    unsigned mode;
    int instanceID;
};
std::vector<LoggedLine> gLines;

void RecordingHook(const std::string& message, std::string&, std::string&, int, std::string& file, int& line,
                   unsigned mode, int instanceID)
{
    gLines.push_back({message, file, line, mode, instanceID});
}

int Silence(int, const char*, va_list)
{
    return 0;
}

struct ReceivedLine
{
    int callback;
    std::string condition;
    std::string stackTrace;
    int type;
};
std::vector<ReceivedLine> gReceived;

SR::Ref<LogCallback> Recorder(int id)
{
    return LogCallback::Create(
        [id](SR::Ref<SR::String> condition, SR::Ref<SR::String> stackTrace, OrvexEngine::LogType type) {
            gReceived.push_back({id, SR::ToUtf8(condition), SR::ToUtf8(stackTrace), int(type)});
        });
}

SR::Ref<OrvexEngine::Object> ContextWithID(int32_t instanceID)
{
    SR::Ref<OrvexEngine::Object> context = SR::New<OrvexEngine::Object>();
    context->m_OrvexRuntimeReferenceData.instanceID = instanceID;
    return context;
}

template <class F>
SR::Ref<SR::Exception> Caught(F&& call)
{
    try
    {
        call();
    }
    catch (const SR::ScriptException& e)
    {
        return e.GetException();
    }
    return nullptr;
}

class DebugLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptAPITesting::InitializeEngineForScriptAPI();
        gLines.clear();
        gReceived.clear();
        SetPreLogHook(&RecordingHook);
        SetConsoleHook(&Silence);
    }
    void TearDown() override
    {
        Application::RegisterLogCallback(nullptr);
        SetPreLogHook(nullptr);
        SetConsoleHook(nullptr);
    }
};
} // namespace

TEST_F(DebugLogTest, EachCallLogsWithItsModeLocationAndContext)
{
    struct Case
    {
        void (*call)();
        const char* message;
        unsigned mode;
        int instanceID;
    };
    const Case cases[] = {
        {[] { Debug::Log(SR::String::FromUtf8("plain")); }, "plain", 0x4400u, 0},
        {[] { Debug::LogWarning(SR::String::FromUtf8("careful")); }, "careful", 0x4200u, 0},
        {[] { Debug::LogWarning(SR::String::FromUtf8("careful"), ContextWithID(-12)); }, "careful", 0x4200u, -12},
        {[] { Debug::LogError(SR::String::FromUtf8("broken")); }, "broken", 0x4100u, 0},
        {[] { Debug::LogError(SR::String::FromUtf8("broken"), ContextWithID(42)); }, "broken", 0x4100u, 42},
        {[] { Debug::LogError(SR::String::FromUtf8("none"), nullptr); }, "none", 0x4100u, 0},
        {[] { Debug::Internal_Log(7, SR::String::FromUtf8("level 7"), nullptr); }, "level 7", 0x4100u, 0},
        {[] { Debug::Log(nullptr); }, "Null", 0x4400u, 0},
        {[] { Debug::LogError(nullptr); }, "Null", 0x4100u, 0},
        {[] { OrvexEngine::MonoBehaviour::print(SR::String::FromUtf8("printed")); }, "printed", 0x4400u, 0},
    };
    for (const Case& c : cases)
    {
        gLines.clear();
        c.call();
        ASSERT_EQ(1u, gLines.size()) << c.message;
        EXPECT_EQ(c.message, gLines[0].message);
        EXPECT_EQ(c.mode, gLines[0].mode) << c.message;
        EXPECT_EQ(c.instanceID, gLines[0].instanceID) << c.message;
        EXPECT_EQ("OrvexEngineDebug", gLines[0].file);
        EXPECT_EQ(56, gLines[0].line);
    }
}

TEST_F(DebugLogTest, NullMessageWithoutFallbackRaisesNullReference)
{
    const std::vector<void (*)()> calls = {
        [] { Debug::LogWarning(nullptr); },
        [] { Debug::LogWarning(nullptr, ContextWithID(3)); },
        [] { Debug::LogError(nullptr, ContextWithID(3)); },
    };
    for (auto call : calls)
    {
        SR::Ref<SR::Exception> thrown = Caught(call);
        ASSERT_TRUE(thrown);
        EXPECT_EQ("NullReferenceException", thrown->GetClass().GetName());
    }
    EXPECT_TRUE(gLines.empty()) << "nothing is logged for a refused message";
}

TEST_F(DebugLogTest, MessagesAreTheirScriptText)
{
    struct Case
    {
        SR::Ref<SR::Object> message;
        const char* text;
    };
    const Case cases[] = {
        {[]
         {
             int32_t v = -17;
             return SR::Detail::BoxValue(SR::ClassOf<int32_t>(), &v);
         }(),
         "-17"},
        {[]
         {
             float v = 0.1f;
             return SR::Detail::BoxValue(SR::ClassOf<float>(), &v);
         }(),
         "0.1"},
        {[]
         {
             bool v = true;
             return SR::Detail::BoxValue(SR::ClassOf<bool>(), &v);
         }(),
         "True"},
        {SR::New<DebugLogCaller>(), "DebugLogCaller"},
        {SR::String::FromUtf8("text"), "text"},
    };
    for (const Case& c : cases)
    {
        gLines.clear();
        Debug::Log(c.message);
        ASSERT_EQ(1u, gLines.size());
        EXPECT_EQ(c.text, gLines[0].message);
    }
}

TEST_F(DebugLogTest, ExceptionsAreLoggedAsExceptionsWithTheirContext)
{
    SR::Ref<SR::Exception> exception = SR::CreateException<SR::ArgumentException>("bad key");
    std::vector<std::pair<std::string, int>> dispatched;
    static std::vector<std::pair<std::string, int>>* sink = nullptr;
    sink = &dispatched;
    static unsigned seenMode = 0;
    SetScriptingLogDispatch(
        [](const std::string& message, const std::string&, const std::string&, int, const char*, int, unsigned mode,
           int instanceID, int)
        {
            sink->emplace_back(message, instanceID);
            seenMode = mode;
        });
    Debug::LogException(exception, ContextWithID(77));
    Debug::LogException(exception);
    SetScriptingLogDispatch(nullptr);
    ASSERT_EQ(2u, dispatched.size());
    EXPECT_EQ("ArgumentException: bad key", dispatched[0].first);
    EXPECT_EQ(77, dispatched[0].second);
    EXPECT_EQ(0, dispatched[1].second);
    EXPECT_EQ(4, int(LogTypeFromMode(seenMode)));
}

TEST_F(DebugLogTest, ChainedCallbacksReceiveEngineLinesInOrderWithTheirTypes)
{
    Application::RegisterLogCallback(LogCallback::Combine(Recorder(1), Recorder(2)));
    struct Case
    {
        unsigned mode;
        int type;
    };
    const Case cases[] = {
        {kError, 0}, {kAssert, 1}, {kScriptingWarning, 2}, {kLog, 3}, {kScriptingException | kScriptingError, 4},
    };
    for (const Case& c : cases)
    {
        gReceived.clear();
        LogMessage("line " + std::to_string(c.type), 0, "", 1, c.mode);
        ASSERT_EQ(2u, gReceived.size()) << c.mode;
        EXPECT_EQ(1, gReceived[0].callback) << "callbacks run in the order they were combined";
        EXPECT_EQ(2, gReceived[1].callback);
        EXPECT_EQ("line " + std::to_string(c.type), gReceived[0].condition);
        EXPECT_EQ(c.type, gReceived[0].type) << c.mode;
        EXPECT_EQ(c.type, gReceived[1].type);
    }

    // Debug's own lines come back too, as log, warning and error.
    gReceived.clear();
    Debug::Log(SR::String::FromUtf8("a"));
    Debug::LogWarning(SR::String::FromUtf8("b"));
    Debug::LogError(SR::String::FromUtf8("c"));
    ASSERT_EQ(6u, gReceived.size());
    EXPECT_EQ(3, gReceived[0].type);
    EXPECT_EQ(2, gReceived[2].type);
    EXPECT_EQ(0, gReceived[4].type);
}

TEST_F(DebugLogTest, LinesLoggedFromScriptCodeCarryTheScriptTrace)
{
    SetPreLogHook(&StackTraceLogHook);
    Application::RegisterLogCallback(Recorder(1));
    ScriptingInvocation call(&DebugLogCaller::StaticClass(), "LogHello");
    call.Invoke();
    ASSERT_FALSE(call.exception);
    ASSERT_EQ(1u, gReceived.size());
    EXPECT_EQ("hello", gReceived[0].condition);
    EXPECT_EQ("DebugLogCaller:LogHello ()\n", gReceived[0].stackTrace)
        << "the caller's frame, without the trace helper's own frame or Debug's "
           "location";
}

TEST_F(DebugLogTest, RemovingTheCallbackStopsForwarding)
{
    Application::RegisterLogCallback(Recorder(1));
    Application::RegisterLogCallback(nullptr);
    LogMessage("after removal", 0, "", 1, kLog);
    EXPECT_TRUE(gReceived.empty());

    // Called by the engine with nothing registered: nothing happens.
    Application::CallLogCallback(SR::String::FromUtf8("x"), SR::String::FromUtf8(""), OrvexEngine::LogType::Log);
    EXPECT_TRUE(gReceived.empty());
}

TEST_F(DebugLogTest, OtherThreadsAreForwardedOnlyWhenThreaded)
{
    Application::RegisterLogCallback(Recorder(1));
    auto logFromWorker = []
    {
        std::thread worker(
            []
            {
                SR::ScopedThreadAttach attach;
                LogMessage("from worker", 0, "", 1, kLog);
            });
        worker.join();
    };
    logFromWorker();
    EXPECT_TRUE(gReceived.empty()) << "lines of other threads stay out unless threaded";
    Application::SetLogCallbackDefined(true, true);
    logFromWorker();
    ASSERT_EQ(1u, gReceived.size());
    EXPECT_EQ("from worker", gReceived[0].condition);
}

TEST_F(DebugLogTest, AnExceptionInTheCallbackIsPrintedAndLaterLinesStillArrive)
{
    Application::RegisterLogCallback(
        LogCallback::Combine(LogCallback::Create(
                                 [](SR::Ref<SR::String> condition, SR::Ref<SR::String>, OrvexEngine::LogType)
                                 {
                                     if (SR::ToUtf8(condition) == "poison")
                                         SR::RaiseArgumentException("callback failed");
                                 }),
                             Recorder(2)));
    SetConsoleHook(nullptr);
    {
        ConsoleCapture console;
        LogMessage("poison", 0, "", 1, kLog);
        EXPECT_TRUE(console.Contains("An exception was thrown by the log callback: System.ArgumentException: "
                                     "callback failed"))
            << console.AllText();
    }
    EXPECT_TRUE(gReceived.empty()) << "an exception stops the rest of the chain";
    LogMessage("fine", 0, "", 1, kLog);
    ASSERT_EQ(1u, gReceived.size());
    EXPECT_EQ("fine", gReceived[0].condition);
}

TEST_F(DebugLogTest, EngineExceptionsFromTheScriptConstructorsLogLikeAnyOther)
{
    using OrvexEngine::NewOrvexException;
    EXPECT_EQ(OrvexEngine::kOrvexExceptionDefaultMessage, NewOrvexException()->GetMessage());
    EXPECT_EQ("", NewOrvexException(nullptr)->GetMessage());

    SR::Ref<SR::Exception> inner = SR::CreateException<SR::ArgumentException>("bad key");
    SR::Ref<OrvexEngine::OrvexException> outer = NewOrvexException(SR::String::FromUtf8("load failed"), inner);
    EXPECT_EQ("OrvexEngine", outer->GetClass().GetNamespace());
    EXPECT_EQ(inner, outer->_innerException);
    // Every engine exception carries the engine's result code; others keep the runtime's.
    EXPECT_EQ(int32_t(0x80004003u), NewOrvexException()->_HResult);
    EXPECT_EQ(int32_t(0x80004003u), outer->_HResult);
    EXPECT_EQ(SR::kExceptionResultCode, inner->_HResult);

    static std::vector<std::string>* sink = nullptr;
    std::vector<std::string> dispatched;
    sink = &dispatched;
    SetScriptingLogDispatch([](const std::string& message, const std::string& stackTrace, const std::string&, int,
                               const char*, int, unsigned, int, int) { sink->push_back(message + "|" + stackTrace); });
    Debug::LogException(outer);
    SetScriptingLogDispatch(nullptr);
    ASSERT_EQ(1u, dispatched.size());
    EXPECT_EQ(0u, dispatched[0].find("ArgumentException: bad key|")) << dispatched[0];
    EXPECT_NE(std::string::npos, dispatched[0].find("Rethrow as OrvexException: load failed")) << dispatched[0];
}
} // namespace DebugLogTestsCpp
