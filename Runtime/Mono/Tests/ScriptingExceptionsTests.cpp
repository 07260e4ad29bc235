/*
 * Checks how script exceptions are raised from C++, turned into message and trace texts, and
 * logged. Raise helpers are run directly under a small catcher or from inside a script call, and
 * the resulting exception object is inspected. Extraction and trace clean-up go through
 * script-side methods whose pointers sit in the shared CommonScriptClasses; two tests swap such a
 * pointer to provoke failure and put the saved one back at the end. The log tests read what the
 * hook stored in the static members of Calls, so each call's result has to be read before the next
 * call overwrites it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Mono/CommonScriptClasses.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/Tests/ScriptingTestFixture.h"

using namespace ScriptingFacadeTests;

namespace
{
class ScriptingExceptionsTest : public ScriptingFixture
{
};

// Runs the raise and hands back what it threw.
template <class F>
SR::Ref<SR::Exception> Caught(F&& raise)
{
    try
    {
        raise();
    }
    catch (const SR::ScriptException& e)
    {
        // The returned reference keeps the script exception alive after the C++ exception carrying
        // it is destroyed at the end of the handler. Exceptions of other C++ types are not caught
        // and pass through.
        return e.GetException();
    }
    // Null means that raise returned normally, which the caller must test before using the result.
    return nullptr;
}
} // namespace

TEST_F(ScriptingExceptionsTest, RaiseOperationsThrowTheirClasses)
{
    struct Case
    {
        SR::Ref<SR::Exception> thrown;
        const char* nameSpace;
        const char* name;
        const char* message;
    };
    // The raises run while this array is being initialised, so the loop below merely compares. The
    // rows cover plain and formatted messages, a null message that becomes empty text, and both
    // null checks with their fixed "(null)" text.
    const Case cases[] = {
        {Caught([] { RaiseOrvexException("Index out of bounds."); }), "OrvexEngine", "OrvexException",
         "Index out of bounds."},
        {Caught([] { RaiseNullReferenceExceptionFormat("WWW class has already been %s.", "disposed"); }), "System",
         "NullReferenceException", "WWW class has already been disposed."},
        {Caught([] { RaiseArgumentException("Coroutines can only be started from a %s", "MonoBehaviour"); }), "System",
         "ArgumentException", "Coroutines can only be started from a MonoBehaviour"},
        {Caught([] { RaiseSecurityException("No valid crossdomain policy available to allow access"); }),
         "System.Security", "SecurityException", "No valid crossdomain policy available to allow access"},
        {Caught([] { RaiseNullReferenceException(nullptr); }), "System", "NullReferenceException", ""},
        {Caught([] { ScriptingCheckNotNull(static_cast<SR::Object*>(nullptr)); }), "System", "NullReferenceException",
         "(null)"},
        {Caught([] { ScriptingCheckNotNullValue(0); }), "System", "NullReferenceException", "(null)"},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(c.thrown) << c.name;
        EXPECT_EQ(c.nameSpace, c.thrown->GetClass().GetNamespace());
        EXPECT_EQ(c.name, c.thrown->GetClass().GetName());
        EXPECT_EQ(c.message, c.thrown->GetMessage());
    }
    int value = 3;
    // A value that passes the check is handed back unchanged, so the check can stand inside a
    // larger expression.
    EXPECT_EQ(&value, ScriptingCheckNotNull(&value));
    EXPECT_EQ(5, ScriptingCheckNotNullValue(5));
}

TEST_F(ScriptingExceptionsTest, LongMessagesAreCutTo5119Bytes)
{
    // The lengths sit around the limit: 5118 and 5119 must arrive whole, while 5120 and 9000 both
    // come out as 5119.
    for (int length : {5118, 5119, 5120, 9000})
    {
        ScriptingObjectRef target = ScriptingObjectNew(&Calls::StaticClass());
        ScriptingInvocation raise(&Calls::StaticClass(), "RaiseLong");
        raise.object = target.Get();
        raise.AddInt(length);
        // The exceptions are expected, so they are kept out of the log and read from the
        // invocation instead.
        raise.logExceptions = false;
        raise.Invoke();
        ASSERT_TRUE(raise.exception);
        EXPECT_EQ(size_t(std::min(length, 5119)), raise.exception->GetMessage().size()) << length;
    }
}

TEST_F(ScriptingExceptionsTest, ExceptionInfoComesFromTheScriptSide)
{
    SR::Ref<SR::Exception> inner = SR::CreateException<SR::ArgumentException>("bad key");
    SR::Ref<SR::Exception> outer = SR::CreateException<SR::InvalidOperationException>("load failed");
    // The inner exception is linked by writing the field directly, so extraction sees a chain of
    // two.
    outer->_innerException = inner;
    ScriptingExceptionInfo info;
    ASSERT_TRUE(ExtractExceptionInfo(outer.Get(), info));
    // The innermost exception is the message; the outer one is named in the trace.
    EXPECT_EQ("ArgumentException: bad key", info.message);
    EXPECT_NE(std::string::npos, info.fullStackTrace.find("InvalidOperationException: load failed"))
        << info.fullStackTrace;
    // These are the values for an exception without a source position: no error number, line -1
    // and a fixed text in place of the file.
    EXPECT_EQ(0, info.errorNum);
    EXPECT_EQ(-1, info.line);
    EXPECT_EQ(kScriptingExceptionFileText, info.file);
}

TEST_F(ScriptingExceptionsTest, ExtractionThatThrowsLogsOnceAndKeepsCallerInfo)
{
    CommonScriptClasses& common = Manager().GetCommonClassesForWriting();
    // The class table is shared with the other tests, so the real method is remembered here and
    // restored in the last line.
    ScriptingMethodPtr saved = common.StackTraceUtility_ExtractStringFromExceptionInternal;
    common.StackTraceUtility_ExtractStringFromExceptionInternal =
        FindMethodWithOptions(&Calls::StaticClass(), "ThrowingExtract", 0);

    PreLogCapture logs;
    ScriptingExceptionInfo info;
    // Recognisable values are put in first; if a failed extraction wrote anything into info,
    // "kept" or 77 would be gone.
    info.message = "kept";
    info.line = 77;
    SR::Ref<SR::Exception> exception = SR::CreateException<SR::ArgumentException>("x");
    EXPECT_FALSE(ExtractExceptionInfo(exception.Get(), info));
    EXPECT_EQ("kept", info.message);
    EXPECT_EQ(77, info.line);
    // The failure inside the extraction is logged once and names the class of the second
    // exception, not the ArgumentException being processed.
    ASSERT_EQ(1u, logs.Count());
    EXPECT_EQ("Couldn't extract exception string from exception (another exception of class "
              "'IndexOutOfRangeException' was thrown while processing the stack trace)",
              logs.Entries()[0].message);
    EXPECT_EQ(unsigned(kError), logs.Entries()[0].mode);

    // The report of the exception still goes out, once, with empty texts.
    LogScriptingException(exception.Get(), 9);
    ASSERT_EQ(1u, Dispatched().size());
    // A failed extraction must not swallow the report. The entry goes out with empty text and line
    // -1, and the instance id 9 still tells which object it concerns.
    EXPECT_EQ("", Dispatched()[0].message);
    EXPECT_EQ(-1, Dispatched()[0].line);
    EXPECT_EQ(9, Dispatched()[0].instanceID);

    common.StackTraceUtility_ExtractStringFromExceptionInternal = saved;
}

TEST_F(ScriptingExceptionsTest, LogHookAddsTracesOnlyOnTheAttachedMainThread)
{
    struct Case
    {
        unsigned mode;
        bool traced;
        bool fileLine;
    };
    // The three rows separate the two flags: one removes the file and line but keeps the frames,
    // the other removes the trace altogether.
    const Case cases[] = {
        {kLog, true, true},
        {kLog | kMayIgnoreLineNumber, true, false},
        {kLog | kDontExtractStacktrace, false, false},
    };
    for (const Case& c : cases)
    {
        ScriptingInvocation call(&Calls::StaticClass(), "LogFromScript");
        call.AddInt(int32_t(c.mode));
        call.Invoke();
        ASSERT_FALSE(call.exception);
        // The hook's output is searched for this frame because the rest of the trace depends on
        // how the call was made.
        const bool hasFrame = Calls::hookFullStackTrace.find("Calls:LogFromScript") != std::string::npos;
        EXPECT_EQ(c.traced, hasFrame) << c.mode;
        EXPECT_EQ(c.fileLine, Calls::hookFullStackTrace.find("[Assets/Game.cs line 12]") != std::string::npos)
            << c.mode;
        EXPECT_EQ(c.traced, Calls::hookStackTrace.find("Calls:LogFromScript") != std::string::npos) << c.mode;
        EXPECT_EQ(std::string::npos, Calls::hookStackTrace.find("StackTraceUtility")) << "own frames are cut";
    }

    std::thread worker(
        []
        {
            // The worker attaches itself before it touches any script code, and the attachment
            // ends with the lambda's scope.
            ScriptRuntime::ScopedThreadAttach attach;
            ScriptingInvocation call(&Calls::StaticClass(), "LogFromScript");
            call.AddInt(int32_t(kScriptingWarning));
            call.Invoke();
        });
    // The join must come before the checks, since the worker's call writes the static strings they
    // read.
    worker.join();
    EXPECT_EQ("", Calls::hookFullStackTrace) << "worker threads get no trace";
    EXPECT_EQ("", Calls::hookStackTrace);
}

TEST_F(ScriptingExceptionsTest, UnsupportedEnumMessageNamesTypeFieldAndClass)
{
    // The field is no enum at all. The formatter puts the message together from the field's
    // declared type, its name and its parent class, so any field will do.
    ScriptingFieldPtr field = ScriptingClassGetField(&Node::StaticClass(), "next");
    EXPECT_EQ("Unsupported enum type 'System.Object' used for field 'next' in class 'Node'",
              FormatUnsupportedEnumTypeError(field));
}

TEST_F(ScriptingExceptionsTest, PostprocessCutsEngineFramesAndTheProjectFolder)
{
    const std::string trace = "OrvexEngine.StackTraceUtility:ExtractStackTrace ()\n"
                              "QZ_Logic:Update () (at /OrvexProject/Assets/QZ_Logic.cs:12)\n";
    std::string result = "unchanged";
    PostprocessStackTrace(trace, result);
    // The first frame disappears as a whole, and in the second the path loses everything in front
    // of Assets, while the method and the line number 12 stay.
    EXPECT_EQ("QZ_Logic:Update () (at Assets/QZ_Logic.cs:12)\n", result);

    // Without the script helper the result is left as it was.
    CommonScriptClasses& common = Manager().GetCommonClassesForWriting();
    ScriptingMethodPtr saved = common.StackTraceUtility_PostprocessStacktrace;
    // With a null method there is nothing to call, so the output string is not touched. Callers
    // have to give it a usable value beforehand.
    common.StackTraceUtility_PostprocessStacktrace = nullptr;
    result = "unchanged";
    PostprocessStackTrace(trace, result);
    EXPECT_EQ("unchanged", result);
    common.StackTraceUtility_PostprocessStacktrace = saved;
}
