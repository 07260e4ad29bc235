/*
 * Exercises C++ coroutines that serve as script enumerators, both directly and through reflection.
 * Outer and Inner write into a shared trace vector as they run, so a test can tell when a body
 * advanced as well as what it yielded. Stepper drives an enumerator by resolving the interface
 * methods once and then invoking MoveNext and get_Current, with Current read after a step that
 * returned true. Further tests cover the enumerator's hold on its target object, the ways to call
 * a coroutine method, the end after an exception and the release of an unfinished frame.
 */
#include "Host/ScriptRuntime/Tests/TestClasses.h"

#include <gtest/gtest.h>

#include <vector>

namespace RuntimeTests
{
namespace
{
class Waiter : public Object
{
    ORVEX_SCRIPT_OBJECT(Waiter, Object)
public:
    float seconds;
};
ORVEX_SCRIPT_CLASS(Waiter, kEngineModule, "OrvexEngine", "WaitForSeconds")
{
    c.Field("m_Seconds", &Waiter::seconds);
}

// The frame holds the trace pointer, not the vector, so the vector must outlive the enumerator.
// With base 10 it records 10, yields 11, then null, and records 12 on the step after that, which
// ends it.
Enumerator Inner(int32_t base, std::vector<int>* trace)
{
    trace->push_back(base);
    co_yield base + 1;
    co_yield Ref<Object>(); // a null yield
    trace->push_back(base + 2);
}

Enumerator Failing()
{
    co_yield 1;
    RaiseOrvexException("broke in the middle");
}

// The nested enumerators are flattened: stepping Outer steps Inner, and when Inner ends the same
// step runs on in Outer up to its next yield. The fourth step thus records 12, 1 and 20 before it
// yields 21.
Enumerator Outer(std::vector<int>* trace)
{
    trace->push_back(0);
    Ref<Waiter> wait = New<Waiter>();
    wait->seconds = 0.5f;
    co_yield wait;
    co_yield Inner(10, trace);
    trace->push_back(1);
    co_yield Inner(20, trace);
    co_yield nullptr;
    trace->push_back(2);
}

// Steps an enumerator through IEnumerator the way the engine does: the interface's
// methods resolved for the object, then invoked reflectively.
struct Stepper
{
    Ref<Object> enumerator;
    const Method* moveNext;
    const Method* current;

    // The object must not be null, since its class is asked for the overrides at once. Both
    // lookups start from the interface's own methods.
    explicit Stepper(Ref<Object> object)
        : enumerator(std::move(object))
    {
        const Class& iface = IEnumeratorInterface::StaticClass();
        moveNext = enumerator->GetClass().FindOverride(*iface.FindMethod("MoveNext"));
        current = enumerator->GetClass().FindOverride(*iface.FindMethod("get_Current"));
    }
    // Invoke gives a boxed bool, or null when the call threw, so false means either finished or
    // failed; the exception argument tells the two apart.
    bool Step(Ref<Exception>* exception = nullptr)
    {
        Ref<Object> more = Invoke(*moveNext, enumerator.Get(), nullptr, exception);
        return more && Unbox<bool>(more);
    }
    Ref<Object> Current() { return Invoke(*current, enumerator.Get(), nullptr, nullptr); }
};
} // namespace

class EnumeratorTest : public ::testing::Test
{
protected:
    void SetUp() override { Initialize(); }
};

TEST_F(EnumeratorTest, NestedYieldsAreSteppedInOrder)
{
    std::vector<int> trace;
    Stepper stepper(Outer(&trace).GetObject());
    ASSERT_NE(stepper.moveNext, nullptr);
    ASSERT_NE(stepper.current, nullptr);
    EXPECT_TRUE(trace.empty()) << "a coroutine starts suspended";

    ASSERT_TRUE(stepper.Step());
    Ref<Waiter> wait = Cast<Waiter>(stepper.Current());
    ASSERT_TRUE(wait);
    EXPECT_EQ(wait->seconds, 0.5f);

    // Expected values of Current after each further step; INT_MIN stands for null.
    const int kNull = INT32_MIN;
    const int expected[] = {11, kNull, 21, kNull, kNull};
    for (int value : expected)
    {
        ASSERT_TRUE(stepper.Step());
        Ref<Object> current = stepper.Current();
        if (value == kNull)
            EXPECT_FALSE(current);
        else
            EXPECT_EQ(Unbox<int32_t>(current), value);
    }
    EXPECT_FALSE(stepper.Step());
    EXPECT_FALSE(stepper.Step()) << "a finished enumerator stays finished";
    EXPECT_EQ(trace, (std::vector<int>{0, 10, 12, 1, 20, 22, 2}));
}

TEST_F(EnumeratorTest, ScriptMethodCoroutineThroughReflection)
{
    Ref<GameLogic> logic = New<GameLogic>();
    const Method& blink = *GameLogic::StaticClass().FindMethod("Blink");
    int32_t count = 3;
    void* args[] = {&count};
    Ref<Exception> exception;
    Ref<Object> enumerator = Invoke(blink, logic.Get(), args, &exception);
    ASSERT_TRUE(enumerator);
    EXPECT_TRUE(enumerator->IsInstanceOf(IEnumeratorInterface::StaticClass()));
    // A weak handle observes the object without holding it. Once logic is cleared, the enumerator
    // is what keeps the target reachable.
    GCHandle watch = NewHandle(logic.Get(), HandleKind::Weak);
    logic = nullptr;
    EXPECT_TRUE(GetHandleTarget(watch)) << "the enumerator keeps the behaviour it runs on alive";
    Stepper stepper(enumerator);
    std::vector<int32_t> values;
    while (stepper.Step())
        values.push_back(Unbox<int32_t>(stepper.Current()));
    EXPECT_EQ(values, (std::vector<int32_t>{0, 1, 2}));

    const Method& reset = *CoroutineEnumerator::StaticClass().FindMethod("Reset");
    Invoke(reset, enumerator.Get(), nullptr, &exception);
    ASSERT_TRUE(exception);
    EXPECT_EQ(&exception->GetClass(), &NotSupportedException::StaticClass());

    enumerator = nullptr;
    // Stepper holds its own reference to the enumerator, so both must be dropped before the target
    // can die.
    stepper.enumerator = nullptr;
    EXPECT_FALSE(GetHandleTarget(watch)) << "released with the enumerator";
    FreeHandle(watch);
}

// The unboxed and the resolved calls hand a coroutine method's enumerator
// over as a reference, as the boxed call does (a Start that is a coroutine is
// started from it).
TEST_F(EnumeratorTest, CoroutineMethodGivesItsEnumeratorInEveryCallForm)
{
    Ref<GameLogic> logic = New<GameLogic>();
    const Method& blink = *GameLogic::StaticClass().FindMethod("Blink");
    const Method* resolved = ResolveFor(blink, GameLogic::StaticClass());
    ASSERT_NE(resolved, nullptr);
    int32_t count = 2;
    void* args[] = {&count};
    // Captureless lambdas convert to plain function pointers, so the three call forms share one
    // signature; each ignores the method argument it has no use for.
    struct Form
    {
        const char* name;
        bool (*call)(const Method& blink, const Method& resolved, Object* target, void* const* args,
                     Ref<Object>& result, Ref<Exception>& exception);
    };
    const Form forms[] = {
        {"unboxed", [](const Method& m, const Method&, Object* t, void* const* a, Ref<Object>& r, Ref<Exception>& e)
         { return InvokeUnboxed(m, t, a, &r, &e); }},
        {"resolved", [](const Method&, const Method& m, Object* t, void* const* a, Ref<Object>& r, Ref<Exception>& e)
         { return InvokeResolved(m, t, a, &r, &e); }},
        {"resolved, returned",
         [](const Method&, const Method& m, Object* t, void* const* a, Ref<Object>& r, Ref<Exception>& e)
         {
             r = CallResolved(m, t, a, &e);
             return !e;
         }},
    };
    for (const Form& form : forms)
    {
        SCOPED_TRACE(form.name);
        Ref<Object> enumerator;
        Ref<Exception> exception;
        ASSERT_TRUE(form.call(blink, *resolved, logic.Get(), args, enumerator, exception));
        EXPECT_FALSE(exception);
        ASSERT_TRUE(enumerator);
        EXPECT_EQ(&enumerator->GetClass(), &CoroutineEnumerator::StaticClass());
        Stepper stepper(enumerator);
        std::vector<int32_t> values;
        while (stepper.Step())
            values.push_back(Unbox<int32_t>(stepper.Current()));
        EXPECT_EQ(values, (std::vector<int32_t>{0, 1}));
    }
}

TEST_F(EnumeratorTest, ExceptionInABodyEndsTheEnumerator)
{
    for (bool nested : {false, true})
    {
        SCOPED_TRACE(nested ? "nested" : "direct");
        // The closure is a temporary that dies at the end of this statement, while the body first
        // runs in a later step. That works because the lambda captures nothing the frame would
        // need.
        Enumerator source = nested ? []() -> Enumerator { co_yield Failing(); }() : Failing();
        Stepper stepper(source.GetObject());
        Ref<Exception> exception;
        EXPECT_TRUE(stepper.Step(&exception));
        EXPECT_FALSE(exception);
        EXPECT_FALSE(stepper.Step(&exception));
        ASSERT_TRUE(exception);
        EXPECT_EQ(exception->GetMessage(), "broke in the middle");
        // The variable still holds the exception of the previous step, so the check below also
        // proves that a call without an exception clears it.
        EXPECT_FALSE(stepper.Step(&exception));
        EXPECT_FALSE(exception) << "after the exception the enumerator is simply finished";
    }
}

TEST_F(EnumeratorTest, UnfinishedEnumeratorFreesItsFrame)
{
    // Cycles an earlier test left are collected first, so only this test's objects count.
    Collect();
    size_t before = GetLiveObjectCount();
    {
        std::vector<int> trace;
        // Declared after trace, so it is destroyed first and its frame never holds a dangling
        // pointer.
        Enumerator e = Outer(&trace);
        e->MoveNext(); // holds a Waiter in its frame
        e->MoveNext(); // inside the nested enumerator
    }
    Collect();
    EXPECT_EQ(GetLiveObjectCount(), before) << "the frame and everything it held are gone";
}
} // namespace RuntimeTests
