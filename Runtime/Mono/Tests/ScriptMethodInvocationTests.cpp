/*
 * Exercises how a boxed script argument reaches a C++ method, and how engine messages reach a
 * script behaviour. BehInvoke's methods record a short text through Record, and the tests compare
 * that text with what TakeCalls hands back. The fixture spawns a fresh BehInvoke before each test.
 * Direct calls go through Method and CallMethodOrCoroutine, messages through SendMessageToObject,
 * and string lookups through CallMethodByName. Taking the calls also empties the record, so each
 * comparison covers only what ran since the previous one.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/Tests/BehaviourTestSupport.h"
#include "Runtime/TestSupport/Scripts/TestScriptBehaviour.h"

using namespace BehaviourTesting;
using ScriptRuntime::Enumerator;
using Names = std::vector<std::string>;

namespace InvocationTests
{
std::string Formatted(const char* kind, double value)
{
    // %g drops trailing zeros, so an int 3 and a float 3.0 both print as "3"; the kind prefix is
    // what shows which overload of the conversion ran. It also keeps six significant digits, which
    // is why 2147483647 reads as 2.14748e+09.
    char text[64];
    std::snprintf(text, sizeof text, "%s %g", kind, value);
    return text;
}

class BehInvoke : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehInvoke, OrvexEngine::MonoBehaviour)
public:
    void TakeFloat(float v) { Record(Formatted("float", v)); }
    void TakeInt(int32_t v) { Record(Formatted("int", v)); }
    void TakeDouble(double v) { Record(Formatted("double", v)); }
    void TakeShort(int16_t v) { Record(Formatted("short", v)); }
    void TakeAny(ScriptRuntime::Ref<ScriptRuntime::Object> v) { Record("any " + v->GetClass().GetName()); }
    void TakeOwn(ScriptRuntime::Ref<BehInvoke> v) { Record(v.Get() == this ? "own self" : "own other"); }
    void TakeText(ScriptRuntime::Ref<ScriptRuntime::String> v) { Record("text " + ScriptRuntime::ToUtf8(v)); }
    // The post-increment records the value received and then writes one more back through the
    // reference. Sent 9, it records "bumped 9" and leaves 10 behind, so a second call on the same
    // box would record 10 if the write reached the box.
    void BumpInt(int32_t& v) { Record(Formatted("bumped", v++)); }
    void TakeTwo(int32_t, int32_t) { Record("two"); }
    void TakeNothing() { Record("nothing"); }
    void OnApplicationPause(bool paused) { Record(paused ? "pause true" : "pause false"); }
    void OnWillRenderObject() { Record("will render"); }
    // A C++ coroutine because of its co_yield: the second record is made only when something
    // resumes it, so seeing both proves that the returned Enumerator was run on and not dropped.
    Enumerator OnApplicationFocus(bool)
    {
        Record("focus begins");
        co_yield nullptr;
        Record("focus resumed");
    }
};
} // namespace InvocationTests

using namespace InvocationTests;

// The strings are the names the tests look methods up by. Each member pointer is a template
// argument, so the parameter types that drive the conversion are known at compile time.
ORVEX_SCRIPT_CLASS(BehInvoke, "Assembly-CSharp.dll", "", "BehInvoke")
{
    c.Method<&BehInvoke::TakeFloat>("TakeFloat");
    c.Method<&BehInvoke::TakeInt>("TakeInt");
    c.Method<&BehInvoke::TakeDouble>("TakeDouble");
    c.Method<&BehInvoke::TakeShort>("TakeShort");
    c.Method<&BehInvoke::TakeAny>("TakeAny");
    c.Method<&BehInvoke::TakeOwn>("TakeOwn");
    c.Method<&BehInvoke::TakeText>("TakeText");
    c.Method<&BehInvoke::BumpInt>("BumpInt");
    c.Method<&BehInvoke::TakeTwo>("TakeTwo");
    c.Method<&BehInvoke::TakeNothing>("TakeNothing");
    c.Method<&BehInvoke::OnApplicationPause>("OnApplicationPause");
    c.Method<&BehInvoke::OnWillRenderObject>("OnWillRenderObject");
    c.Method<&BehInvoke::OnApplicationFocus>("OnApplicationFocus");
}

namespace
{
class ScriptMethodInvocation : public BehaviourTest
{
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        behaviour = &Spawn(BehInvoke::StaticClass());
        // Discards whatever was recorded while spawning, so a test starts from an empty record.
        TakeCalls();
    }
    // The lookup goes by name and does not filter on parameter count: it finds TakeNothing,
    // TakeInt and TakeTwo alike. The count mismatch test depends on that, since the call itself
    // has to notice the difference.
    ScriptingMethodRef Method(const char* name)
    {
        return ScriptingMethodGetReference(FindMethodWithOptions(behaviour->GetClass(), name, 0));
    }
    MonoBehaviour* behaviour = nullptr;
};
} // namespace

TEST_F(ScriptMethodInvocation, ArgumentIsConvertedToTheParameterType)
{
    struct Case
    {
        const char* method;
        ScriptingObjectRef argument;
        const char* expected;
    };
    // Fractions are cut toward zero, so 2.7 gives 2 and -2.7 gives -2. Each case holds its
    // argument in a reference, which keeps the box alive through the three calls made with it.
    const Case cases[] = {
        {"TakeFloat", ScriptRuntime::Box(int32_t(3)), "float 3"},
        {"TakeInt", ScriptRuntime::Box(2.7), "int 2"},
        {"TakeInt", ScriptRuntime::Box(-2.7f), "int -2"},
        {"TakeFloat", ScriptRuntime::Box(1.5), "float 1.5"},
        {"TakeDouble", ScriptRuntime::Box(2.5f), "double 2.5"},
        {"TakeDouble", ScriptRuntime::Box(int32_t(-4)), "double -4"},
        // Each way a value of the parameter's own type goes: copied by its
        // size, or the object itself.
        {"TakeInt", ScriptRuntime::Box(int32_t(9)), "int 9"},
        {"TakeDouble", ScriptRuntime::Box(-0.25), "double -0.25"},
        {"TakeShort", ScriptRuntime::Box(int16_t(-7)), "short -7"},
        {"OnApplicationPause", ScriptRuntime::Box(true), "pause true"},
        {"TakeAny", ScriptRuntime::Box(int32_t(1)), "any Int32"},
        {"TakeOwn", ScriptingObjectRef(behaviour->GetInstance()), "own self"},
        {"TakeText", ScriptingObjectRef(ScriptRuntime::String::FromUtf8("sent")), "text sent"},
        // A by-reference parameter writes a copy: every receiver sees the value sent.
        {"BumpInt", ScriptRuntime::Box(int32_t(9)), "bumped 9"},
        // Out of the int range: clamped instead of undefined.
        {"TakeInt", ScriptRuntime::Box(1e30), "int 2.14748e+09"},
        // An argument for a method without parameters is ignored.
        {"TakeNothing", ScriptRuntime::Box(int32_t(1)), "nothing"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.method) + " -> " + c.expected);
        // The general form, then the form resolved for the class (SendMessage's).
        ScriptingMethodRef method = Method(c.method);
        const ScriptingResolvedCall resolved = ScriptingResolveCallFor(method.method, behaviour->GetClass());
        // Stops here on a null callee, because the passes labelled "resolved" would otherwise run
        // the general form unnoticed.
        ASSERT_NE(resolved.callee, nullptr);
        // The default-constructed call has no callee and selects the general form. The same box is
        // sent all three times, so a conversion that altered it would show in a later pass.
        for (const ScriptingResolvedCall& call : {resolved, ScriptingResolvedCall(), resolved})
        {
            behaviour->CallMethodOrCoroutine(method, c.argument.Get(), call);
            EXPECT_EQ((Names{c.expected}), TakeCalls()) << (call.callee != nullptr ? "resolved" : "general");
        }
    }
}

// Covers one argument for two parameters, and a null argument for one parameter, which counts as
// passing none. The method body must not run in either case, hence the empty record.
TEST_F(ScriptMethodInvocation, ArgumentCountMismatchIsReportedAndNotCalled)
{
    PreLogCapture capture;
    behaviour->CallMethodOrCoroutine(Method("TakeTwo"), ScriptRuntime::Box(int32_t(1)).Get());
    behaviour->CallMethodOrCoroutine(Method("TakeInt"), nullptr);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_TRUE(capture.Contains("Failed to call function TakeTwo of class BehInvoke\nCalling function TakeTwo with 1 "
                                 "parameter but the function requires 2."));
    EXPECT_TRUE(capture.Contains("Failed to call function TakeInt of class BehInvoke\nCalling function TakeInt with no "
                                 "parameters but the function requires 1."));
}

// Both messages go to the disabled behaviour, but only the pause is recorded. Sending the render
// message again once enabled shows that the disabled state held it back, not a missing method.
TEST_F(ScriptMethodInvocation, MessagesReachDisabledBehavioursUnlessFlaggedOtherwise)
{
    behaviour->SetEnabled(false);
    MessageArgument paused = MessageArgument::Bool(true);
    SendMessageToObject(behaviour, kOnApplicationPause, paused);
    SendMessageToObject(behaviour, kOnWillRenderObject);
    EXPECT_EQ((Names{"pause true"}), TakeCalls());

    behaviour->SetEnabled(true);
    SendMessageToObject(behaviour, kOnWillRenderObject);
    EXPECT_EQ((Names{"will render"}), TakeCalls());
}

TEST_F(ScriptMethodInvocation, MessageMethodReturningIEnumeratorRunsAsCoroutine)
{
    MessageArgument focus = MessageArgument::Bool(true);
    SendMessageToObject(behaviour, kOnApplicationFocus, focus);
    // Checked before the frame runs, while the coroutine is still suspended at its yield; the
    // single frame after it is enough to finish the body.
    EXPECT_EQ(1, behaviour->GetCoroutineCount());
    driver.RunFrame();
    EXPECT_EQ((Names{"focus begins", "focus resumed"}), TakeCalls());
}

// TakeInt exists but needs an argument, so it is answered with false just like a name that does
// not exist, and it leaves no record.
TEST_F(ScriptMethodInvocation, CallByNameFindsParameterlessMethodsOnly)
{
    EXPECT_TRUE(behaviour->CallMethodByName("TakeNothing"));
    EXPECT_FALSE(behaviour->CallMethodByName("TakeInt"));
    EXPECT_FALSE(behaviour->CallMethodByName("Missing"));
    EXPECT_EQ((Names{"nothing"}), TakeCalls());
}
