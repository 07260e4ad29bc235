#include <gtest/gtest.h>

#include <string>

#include "Runtime/Mono/ScriptingInvocation.h"
#include "ScriptAPI/StackTraceUtility.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

namespace StackTraceUtilityTestsCpp
{

namespace SR = ScriptRuntime;
using OrvexEngine::StackFrameInfo;
using OrvexEngine::StackTraceUtility;

namespace
{
// Script code that asks for its own trace, the way the log hook does.
class TraceProbe : public SR::Object
{
    ORVEX_SCRIPT_OBJECT(TraceProbe, SR::Object)
public:
    static SR::Ref<SR::String> Outer(int32_t depth) { return Inner(depth); }
    static SR::Ref<SR::String> Inner(int32_t)
    {
        const SR::Method* extract = StackTraceUtility::StaticClass().FindMethod("ExtractStackTrace", 0);
        SR::Ref<SR::Exception> exception;
        return SR::As<SR::String>(SR::Invoke(*extract, nullptr, nullptr, &exception));
    }
};
} // namespace

ORVEX_SCRIPT_CLASS(TraceProbe, "Assembly-CSharp.dll", "Game", "TraceProbe")
{
    c.Method<&TraceProbe::Outer>("Outer");
}

namespace
{
class StackTraceUtilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptAPITesting::InitializeEngineForScriptAPI();
        m_SavedFolder = StackTraceUtility::projectFolder;
        StackTraceUtility::SetProjectFolder(SR::String::FromUtf8("/OrvexProject/"));
    }
    void TearDown() override { StackTraceUtility::projectFolder = m_SavedFolder; }

    SR::Ref<SR::String> m_SavedFolder;
};

SR::Ref<SR::Exception> WithTrace(SR::Ref<SR::Exception> exception, const char* trace)
{
    exception->_stackTraceString = SR::String::FromUtf8(trace);
    return exception;
}

struct Extracted
{
    std::string message;
    std::string stackTrace;
};
Extracted Extract(SR::Ref<SR::Object> exception)
{
    SR::Ref<SR::String> message;
    SR::Ref<SR::String> stackTrace;
    StackTraceUtility::ExtractStringFromExceptionInternal(exception, message, stackTrace);
    return {SR::ToUtf8(message), SR::ToUtf8(stackTrace)};
}
} // namespace

TEST_F(StackTraceUtilityTest, InnerExceptionGivesTheMessageAndLeadsTheTrace)
{
    SR::Ref<SR::Exception> root = WithTrace(SR::CreateException<SR::ArgumentException>("bad key"), "Store:Read ()");
    SR::Ref<SR::Exception> middle =
        WithTrace(SR::CreateException<SR::InvalidOperationException>("load failed"), "Loader:Load ()");
    SR::Ref<SR::Exception> outer = WithTrace(SR::CreateException<SR::OrvexException>("  "), "Game:Start ()");
    middle->_innerException = root;
    outer->_innerException = middle;

    const Extracted result = Extract(outer);
    EXPECT_EQ("ArgumentException: bad key", result.message) << "the innermost exception names the fault";
    EXPECT_EQ("Store:Read ()\n"
              "Rethrow as InvalidOperationException: load failed\n"
              "Loader:Load ()\n"
              "Rethrow as OrvexException\n" // a blank message adds nothing
              "Game:Start ()\n",
              result.stackTrace);

    const Extracted single = Extract(WithTrace(SR::CreateException<SR::ArgumentException>(""), "A:B ()"));
    EXPECT_EQ("ArgumentException", single.message);
    EXPECT_EQ("A:B ()\n", single.stackTrace);

    EXPECT_EQ("ArgumentException: bad key\nStore:Read ()\nRethrow as "
              "InvalidOperationException: load failed\n"
              "Loader:Load ()\nRethrow as OrvexException\nGame:Start ()\n",
              SR::ToUtf8(StackTraceUtility::ExtractStringFromException(outer)));
}

TEST_F(StackTraceUtilityTest, ALoopOfInnerExceptionsEnds)
{
    SR::Ref<SR::Exception> a = WithTrace(SR::CreateException<SR::ArgumentException>("a"), "A:A ()");
    SR::Ref<SR::Exception> b = WithTrace(SR::CreateException<SR::ArgumentException>("b"), "B:B ()");
    a->_innerException = b;
    b->_innerException = a;
    const Extracted result = Extract(a);
    EXPECT_EQ("ArgumentException: b", result.message);
    a->_innerException = nullptr; // let the pair go
}

TEST_F(StackTraceUtilityTest, NullOrNonExceptionIsAnArgumentError)
{
    for (SR::Ref<SR::Object> argument : {SR::Ref<SR::Object>(), SR::Ref<SR::Object>(SR::String::FromUtf8("x"))})
    {
        try
        {
            Extract(argument);
            ADD_FAILURE() << "no exception for a non-exception argument";
        }
        catch (const SR::ScriptException& e)
        {
            EXPECT_EQ("ArgumentException", e.GetException()->GetClass().GetName());
        }
    }
}

TEST_F(StackTraceUtilityTest, ExtractStackTraceShowsTheCallersWithoutItself)
{
    ScriptingInvocation call(&TraceProbe::StaticClass(), "Outer");
    call.AddInt(1);
    SR::Ref<SR::String> trace = SR::As<SR::String>(call.Invoke());
    ASSERT_FALSE(call.exception);
    // Outer calls Inner natively: only the invoked frames are recorded.
    EXPECT_EQ("Game.TraceProbe:Outer (Int32)\n", SR::ToUtf8(trace));
    EXPECT_EQ("", SR::ToUtf8(StackTraceUtility::ExtractStackTrace())) << "a native caller has no script frames";
}

TEST_F(StackTraceUtilityTest, FormattedFramesShowFilesRelativeToTheProject)
{
    OrvexEngine::StackTraceInfo frames(5);
    frames[0] = {true, "Game", "Hero", "Jump", {"Single", "Boolean"}, "/OrvexProject/Assets/Hero.cs", 40};
    frames[1] = {true, "", "Level", "Start", {}, "C:/Elsewhere/Level.cs", 7};
    frames[2] = {false, "", "", "", {}, "", 0}; // a frame the runtime could not name
    frames[3] = {true, "OrvexEngine", "Debug", "Log", {"Object"}, "/OrvexProject/Debug.cs", 3};
    frames[4] = {true, "OrvexEngine", "SetupCoroutine", "InvokeMember", {"Object", "String", "Object"}, "", 0};
    EXPECT_EQ("Game.Hero:Jump (Single,Boolean) (at Assets/Hero.cs:40)\n"
              "Level:Start () (at C:/Elsewhere/Level.cs:7)\n"
              "OrvexEngine.Debug:Log (Object)\n"
              "OrvexEngine.SetupCoroutine:InvokeMember (Object,String,Object)\n",
              StackTraceUtility::ExtractFormattedStackTrace(frames));
}

TEST_F(StackTraceUtilityTest, PostprocessCleansTracesLineByLine)
{
    struct Case
    {
        const char* input;
        bool strip;
        const char* output;
    };
    const Case cases[] = {
        // Runtime-format lines become "(at file:line)" lines.
        {"  at Game.Hero.Jump () [0x0001a] in /OrvexProject/Assets/Hero.cs:40  ", true,
         "Game.Hero.Jump () (at Assets/Hero.cs:40)\n"},
        {"at Game.Hero.Jump () [0x00000] in <filename unknown>:0", false, "Game.Hero.Jump ()\n"},
        {"Level:Load () (at C:\\Work\\Level.cs:9)", false, "Level:Load () (at C:/Work/Level.cs:9)\n"},
        // Empty lines and runtime wrappers go.
        {"\n\nA:B ()\n   \nat (wrapper managed-to-native) X:Y ()\n", false, "A:B ()\n"},
        // The trace helper's own frame, Debug internals and print never show.
        {"OrvexEngine.StackTraceUtility:ExtractStackTrace "
         "()\nOrvexEngine.Debug:Internal_Log (Int32,String,Object)\n"
         "OrvexEngine.MonoBehaviour:print (Object)\nGame:Run ()",
         false, "Game:Run ()\n"},
        // Debug's public calls go only when stripping.
        {"OrvexEngine.Debug:LogError (Object,Object)\nGame:Run ()", true, "Game:Run ()\n"},
        {"OrvexEngine.Debug:LogError (Object,Object)\nGame:Run ()", false,
         "OrvexEngine.Debug:LogError (Object,Object)\nGame:Run ()\n"},
        {"OrvexEngine.Debug:LogException (Exception)\nGame:Run ()", true,
         "OrvexEngine.Debug:LogException (Exception)\nGame:Run ()\n"},
        // A run of engine frames keeps only the one that called into the game,
        // without its engine-side location.
        {"System.Linq:Where ()\nOrvexEngine.Coroutine:Step () (at "
         "Engine/Coroutine.cs:5)\nGame:Run ()",
         true, "OrvexEngine.Coroutine:Step ()\nGame:Run ()\n"},
        {"System.Linq:Where ()\nOrvexEngine.Coroutine:Step () (at "
         "Engine/Coroutine.cs:5)\nGame:Run ()",
         false,
         "System.Linq:Where ()\nOrvexEngine.Coroutine:Step () (at "
         "Engine/Coroutine.cs:5)\nGame:Run ()\n"},
        {"Game:Run ()\nSystem.Threading:Start () (at T.cs:1)", true,
         "Game:Run ()\nSystem.Threading:Start () (at T.cs:1)\n"},
        // Editor frames and everything after them are dropped when stripping.
        {"Game:Run ()\nOrvexEditor.GameView:Render ()\nOuter:Call ()", true, "Game:Run ()\n"},
        {"[Assets/Game.cs line 12]", true, "[Assets/Game.cs line 12]\n"},
        {"", true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.output, StackTraceUtility::PostprocessStacktraceText(c.input, c.strip))
            << "input: " << c.input << " strip: " << c.strip;

    EXPECT_EQ("", SR::ToUtf8(StackTraceUtility::PostprocessStacktrace(nullptr, true)));
}

TEST_F(StackTraceUtilityTest, EmptyProjectFolderRemovesNothing)
{
    StackTraceUtility::SetProjectFolder(nullptr);
    EXPECT_EQ("A:B () (at /OrvexProject/A.cs:1)\n",
              StackTraceUtility::PostprocessStacktraceText("A:B () (at /OrvexProject/A.cs:1)", true));
}

TEST_F(StackTraceUtilityTest, SystemTypesAreTheRuntimesAndTheEngines)
{
    struct Case
    {
        const char* name;
        bool system;
    };
    const Case cases[] = {
        {"System.Collections.Generic.List`1", true},
        {"Mono.Runtime", true},
        {"Microsoft.Win32", true},
        {"OrvexEngine.Debug:Log", true},
        {"OrvexEditor.GameView", true},
        {"ScriptRuntime.Invoke", true},
        {"Systematic:Run ()", false},
        {"Game.OrvexEngine.X", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.system, StackTraceUtility::IsSystemStacktraceType(SR::String::FromUtf8(c.name))) << c.name;
}
} // namespace StackTraceUtilityTestsCpp
