/*
 * Calls script methods through the runtime's different entry points and checks that they agree on
 * results, exceptions, stack traces and reference counts, mostly with Invoke as the yardstick. The
 * script classes near the top supply the method shapes and failures needed, and MethodOf finds
 * their registered methods by name. Several of them note what happened in a field or a
 * function-local static, which a test resets or samples before the call it wants to measure. The
 * fixture calls Initialize before a test body runs, and the test thread can then make calls at
 * once. Tests of attachment start a new std::thread instead, which begins unattached, and join it
 * before reading what it wrote.
 */
#include "Host/ScriptRuntime/Tests/TestClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace RuntimeTests
{
namespace
{
// A class whose script constructor throws, and one whose method throws a C++ exception.
class Faulty : public Object
{
    ORVEX_SCRIPT_OBJECT(Faulty, Object)
public:
    // Shared by two checks: the script constructor sets it to 1 and Count adds 1. New does not run
    // the script constructor, so a new Faulty starts at 0 and the field then counts the Count
    // calls that got through.
    int32_t constructed;
    void ScriptConstructor()
    {
        // Set before the throw, so a test can tell a constructor that ran and failed from one that
        // was not entered: the field reads 1 although the call reports an exception.
        constructed = 1;
        RaiseOrvexException("constructor failed");
    }
    // A standard C++ exception has to be turned into a script one at the call boundary. The tests
    // expect the base Exception class and the what() text behind a prefix: "Native exception: disk
    // on fire".
    void NativeFailure() { throw std::runtime_error("disk on fire"); }
    void ScriptFailure() { RaiseOrvexException("script gave up"); }
    // An int has no what() and no common base with std::exception, so a call has to catch it
    // without knowing its type. The tests fix no text for it and compare with what Invoke reports.
    void StrangeFailure() { throw 42; }
    void Count() { ++constructed; }
    // The stack trace the call sees, kept for the test.
    void Trace() { SeenTrace() = CurrentStackTrace(); }
    // Static because the trace must be read after the call has returned and its frame is gone. The
    // string has no lock, so a test that fills it on another thread joins that thread before
    // reading it.
    static std::string& SeenTrace()
    {
        static std::string trace;
        return trace;
    }
};
ORVEX_SCRIPT_CLASS(Faulty, kGameModule, "", "Faulty")
{
    c.Field("constructed", &Faulty::constructed);
    c.Constructor(&Faulty::ScriptConstructor);
    c.Method<&Faulty::NativeFailure>("NativeFailure");
    c.Method<&Faulty::ScriptFailure>("ScriptFailure");
    c.Method<&Faulty::StrangeFailure>("StrangeFailure");
    c.Method<&Faulty::Count>("Count");
    c.Method<&Faulty::Trace>("Trace");
}

// A line of classes each with its own script constructor, deeper than most
// chains; each constructor notes its depth, and the one at kThrowingDepth
// throws when asked to.
constexpr int kThrowingDepth = 9;
// Must stay an aggregate with depths first, because the constructor test builds it as
// ConstructorTrace{{}, throwing}, which gives an empty list and the chosen flag.
struct ConstructorTrace
{
    std::vector<int> depths;
    bool throwAtDepth = false;
};
// Script constructors take no arguments here, so they report through this one process-wide record.
// A test has to reset it before a round, or depths from the round before would still be in the
// list.
ConstructorTrace& Constructed()
{
    static ConstructorTrace trace;
    return trace;
}
void NoteConstructed(int depth)
{
    // Noted before the check for throwing, so the constructor that fails is in the list too. With
    // throwing on, Chain17 leaves 1 to 9, and 10 to 17 are missing because construction stopped.
    Constructed().depths.push_back(depth);
    if (depth == kThrowingDepth && Constructed().throwAtDepth)
        RaiseOrvexException("constructor at depth 9 failed");
}
class Chain1 : public Object
{
    ORVEX_SCRIPT_OBJECT(Chain1, Object)
public:
    void ScriptConstructor() { NoteConstructed(1); }
};
ORVEX_SCRIPT_CLASS(Chain1, kGameModule, "ConstructorChain", "Chain1")
{
    c.Constructor(&Chain1::ScriptConstructor);
}
// Defines and registers one class on top of the one before: CONSTRUCTOR_CHAIN_LINK(3, 2) gives
// Chain3, derived from Chain2, whose constructor notes 3. N is pasted into names, turned into a
// string and passed as an int, so it has to be a plain number. The number in the constructor's
// name gives each link a member function of its own to register, distinct from the inherited ones.
#define CONSTRUCTOR_CHAIN_LINK(N, P)                                                                                   \
    class Chain##N : public Chain##P                                                                                   \
    {                                                                                                                  \
        ORVEX_SCRIPT_OBJECT(Chain##N, Chain##P)                                                                        \
    public:                                                                                                            \
        void ScriptConstructor##N() { NoteConstructed(N); }                                                            \
    };                                                                                                                 \
    ORVEX_SCRIPT_CLASS(Chain##N, kGameModule, "ConstructorChain", "Chain" #N)                                          \
    {                                                                                                                  \
        c.Constructor(&Chain##N::ScriptConstructor##N);                                                                \
    }
// Links go in rising order without gaps, since a base class must be complete before a class
// derives from it. Chain19 is the deepest one the test creates; a deeper case needs another link
// here first.
CONSTRUCTOR_CHAIN_LINK(2, 1)
CONSTRUCTOR_CHAIN_LINK(3, 2)
CONSTRUCTOR_CHAIN_LINK(4, 3)
CONSTRUCTOR_CHAIN_LINK(5, 4)
CONSTRUCTOR_CHAIN_LINK(6, 5)
CONSTRUCTOR_CHAIN_LINK(7, 6)
CONSTRUCTOR_CHAIN_LINK(8, 7)
CONSTRUCTOR_CHAIN_LINK(9, 8)
CONSTRUCTOR_CHAIN_LINK(10, 9)
CONSTRUCTOR_CHAIN_LINK(11, 10)
CONSTRUCTOR_CHAIN_LINK(12, 11)
CONSTRUCTOR_CHAIN_LINK(13, 12)
CONSTRUCTOR_CHAIN_LINK(14, 13)
CONSTRUCTOR_CHAIN_LINK(15, 14)
CONSTRUCTOR_CHAIN_LINK(16, 15)
CONSTRUCTOR_CHAIN_LINK(17, 16)
CONSTRUCTOR_CHAIN_LINK(18, 17)
CONSTRUCTOR_CHAIN_LINK(19, 18)
#undef CONSTRUCTOR_CHAIN_LINK

// Each function registered twice: bound at compile time ("Scale") and through
// a pointer given at run time ("ScaleStored").
class TwiceBound : public Object
{
    ORVEX_SCRIPT_OBJECT(TwiceBound, Object)
public:
    // Added by Scale and Sum, so a call that reached the body with the wrong object would give a
    // different number. Negate is static and does not see it.
    int32_t base;
    // The factor tells which body ran. With base at 1 and an argument of 5, this one gives 5 * 2 +
    // 1 = 11 and the override gives 5 * 3 + 1 = 16.
    virtual int32_t Scale(int32_t value) { return value * 2 + base; }
    int32_t Sum(int32_t a, int32_t b) const { return a + b + base; }
    static int32_t Negate(int32_t value) { return -value; }
    Ref<String> Name() { return String::FromUtf8("bound"); }
    void Fail(int32_t) { RaiseOrvexException("bound failure"); }
};
// Its script class registers no method at all, so the runtime finds just TwiceBound's entries for
// it. Reaching this Scale therefore depends on the registered member pointer being called as a C++
// virtual.
class TwiceBoundDerived final : public TwiceBound
{
    ORVEX_SCRIPT_OBJECT(TwiceBoundDerived, TwiceBound)
public:
    int32_t Scale(int32_t value) override { return value * 3 + base; }
};
ORVEX_SCRIPT_CLASS(TwiceBound, kGameModule, "", "TwiceBound")
{
    c.Method<&TwiceBound::Scale>("Scale");
    c.Method("ScaleStored", &TwiceBound::Scale);
    c.Method<&TwiceBound::Sum>("Sum");
    c.Method("SumStored", &TwiceBound::Sum);
    c.Method<&TwiceBound::Negate>("Negate");
    c.Method("NegateStored", &TwiceBound::Negate);
    c.Method<&TwiceBound::Name>("Name");
    c.Method("NameStored", &TwiceBound::Name);
    c.Method<&TwiceBound::Fail>("Fail");
    c.Method("FailStored", &TwiceBound::Fail);
}
ORVEX_SCRIPT_CLASS(TwiceBoundDerived, kGameModule, "", "TwiceBoundDerived") {}

// Methods without parameters of each result kind, bound both ways, each
// counting its calls; and two that have no plain call.
class PlainTarget : public Object
{
    ORVEX_SCRIPT_OBJECT(PlainTarget, Object)
public:
    int32_t calls = 0;
    void Step() { ++calls; }
    // Returns the new count so that the plain call has an int result to drop, while the count
    // itself still shows that the body ran.
    int32_t Counted() { return ++calls; }
    // Hands out a counted reference to the target itself. If a plain call dropped the result
    // without releasing it, the target's own reference count would stay one too high, which the
    // test can see.
    Ref<PlainTarget> Self()
    {
        ++calls;
        return Ref<PlainTarget>(this);
    }
    // Take needs an argument and Shared has no instance, while a plain invoker is given just the
    // method and a target. For both, the test expects GetPlainInvoker to be null.
    void Take(int32_t) { ++calls; }
    static void Shared() {}
};
ORVEX_SCRIPT_CLASS(PlainTarget, kGameModule, "", "PlainTarget")
{
    c.Method<&PlainTarget::Step>("Step");
    c.Method("StepStored", &PlainTarget::Step);
    c.Method<&PlainTarget::Counted>("Counted");
    c.Method("CountedStored", &PlainTarget::Counted);
    c.Method<&PlainTarget::Self>("Self");
    c.Method("SelfStored", &PlainTarget::Self);
    c.Method<&PlainTarget::Take>("Take");
    c.Method<&PlainTarget::Shared>("Shared");
}

// Methods without parameters of each shape a member call exists for or not;
// the C++ virtuals are overridden by a subclass whose script class adds
// nothing, so only the object's own dispatch reaches the overrides.
class MemberCalls : public Object
{
    ORVEX_SCRIPT_OBJECT(MemberCalls, Object)
public:
    int32_t calls;
    // The object that the reference-returning methods hand out. Because the test holds it here, it
    // can compare the object's count before and after a call and find a reference counted twice.
    Ref<Object> kept;
    virtual Ref<Object> Next()
    {
        ++calls;
        return kept;
    }
    virtual void Step() { ++calls; }
    // Adds the argument itself where the override adds 100 times as much, so one number shows both
    // that the argument arrived and which body ran: 3 gives 3 here and 300 there.
    virtual void Hit(int32_t value) { calls += value; }
    // Returns a Ref<Object> without parameters, so it can be called through the reference member
    // route. The trace it stores lets a test compare the frame of that route with the one Invoke
    // records.
    Ref<Object> Traced()
    {
        SeenTrace() = CurrentStackTrace();
        return kept;
    }
    void Fail() { RaiseOrvexException("member call failed"); }
    // This and the four after it lie outside the two shapes that get a member call, void and
    // Ref<Object> without parameters on a non-const member: Peek is const, Self returns another
    // Ref type, Count returns an int, Take has a parameter and Shared is static.
    Ref<Object> Peek() const { return kept; }
    Ref<MemberCalls> Self() { return Ref<MemberCalls>(this); }
    int32_t Count() { return ++calls; }
    void Take(int32_t) { ++calls; }
    static void Shared() {}
    static std::string& SeenTrace()
    {
        static std::string trace;
        return trace;
    }
};
class MemberCallsOverridden final : public MemberCalls
{
    ORVEX_SCRIPT_OBJECT(MemberCallsOverridden, MemberCalls)
public:
    // Steps of 100 against the base's 1 make the count readable: a rise of 100 means the override
    // ran once, 200 that it ran twice, and 1 that the base body ran instead.
    Ref<Object> Next() override
    {
        calls += 100;
        return kept;
    }
    void Step() override { calls += 100; }
    void Hit(int32_t value) override { calls += 100 * value; }
};
ORVEX_SCRIPT_CLASS(MemberCalls, kGameModule, "", "MemberCalls")
{
    c.Method<&MemberCalls::Next>("Next");
    c.Method("NextStored", &MemberCalls::Next);
    c.Method<&MemberCalls::Step>("Step");
    c.Method("StepStored", &MemberCalls::Step);
    c.Method<&MemberCalls::Traced>("Traced");
    c.Method<&MemberCalls::Fail>("Fail");
    c.Method<&MemberCalls::Peek>("Peek");
    c.Method<&MemberCalls::Self>("Self");
    c.Method<&MemberCalls::Count>("Count");
    c.Method<&MemberCalls::Take>("Take");
    c.Method<&MemberCalls::Hit>("Hit");
    c.Method<&MemberCalls::Shared>("Shared");
}
ORVEX_SCRIPT_CLASS(MemberCallsOverridden, kGameModule, "", "MemberCallsOverridden") {}

// Calls made from inside a resolved call: Outer makes a resolved call of
// Faulty's Trace; TryDetach tries to end the thread's attachments from
// inside the call.
class Nesting : public Object
{
    ORVEX_SCRIPT_OBJECT(Nesting, Object)
public:
    // Not owned, and dereferenced by Outer without a check, so a test must set it before calling
    // Outer. innerTarget, by contrast, holds a reference and keeps the target alive for the nested
    // call.
    const Method* inner = nullptr;
    Ref<Object> innerTarget;
    // The outcome is a temporary that is released at the end of the statement, so just the fact of
    // a failure is kept. The inner call happens while Outer's own frame is recorded, which gives
    // the two-frame trace.
    void Outer() { innerFailed = CallResolvedOutcome(*inner, innerTarget.Get(), nullptr).GetException() != nullptr; }
    // Meant to run as a call on a thread with exactly one attachment. The first detach should be
    // refused, leaving the thread attached. Attaching again makes two, so the second detach may
    // succeed and brings it back to one. The number of attachments is then the same on return as
    // on entry.
    void TryDetach()
    {
        lastDetached = DetachCurrentThread();
        attachedAfter = IsCurrentThreadAttached();
        AttachCurrentThread();
        nestedDetached = DetachCurrentThread();
    }
    bool innerFailed = false;
    // This flag and the two below start at the opposite of what the test expects, so a TryDetach
    // that did not run cannot pass by accident.
    bool lastDetached = true;
    bool attachedAfter = false;
    bool nestedDetached = false;
};
ORVEX_SCRIPT_CLASS(Nesting, kGameModule, "", "Nesting")
{
    c.Method<&Nesting::Outer>("Outer");
    c.Method<&Nesting::TryDetach>("TryDetach");
}

// With count left at -1 the lookup goes by name alone; a test gives the count to pick one
// overload, as with the two called "Move". The reference is to the class's own Method, so tests
// can keep its address and compare it with what ResolveFor returns.
const Method& MethodOf(const Class& klass, const char* name, int count = -1)
{
    const Method* method = klass.FindMethod(name, count);
    // A missing method is an error in the test's own setup. Throwing puts the name in the failure
    // text and stops before a null pointer is dereferenced.
    if (!method)
        throw std::logic_error(std::string("test fixture lacks method ") + name);
    return *method;
}
} // namespace

class InvocationTest : public ::testing::Test
{
protected:
    // Runs once per test, so Initialize is called again and again in a process that runs several
    // of them and has to accept that.
    void SetUp() override { Initialize(); }
};

// The basic contract of Invoke: arguments go in as an array of pointers, a value result comes back
// in a box of its own class, and a void method gives null.
TEST_F(InvocationTest, ParametersAndResultsCrossTheInvoker)
{
    Ref<GameLogic> logic = New<GameLogic>();
    const Class& klass = GameLogic::StaticClass();
    Ref<Exception> exception;

    int32_t a = 40, b = 2;
    // What an entry points to depends on the parameter. A value is passed by its address, as here;
    // a reference is passed as the object pointer itself, as in describeArgs; a by-reference
    // parameter gets the address of the caller's slot, as in outArgs.
    void* addArgs[] = {&a, &b};
    Ref<Object> sum = Invoke(MethodOf(klass, "Add"), logic.Get(), addArgs, &exception);
    ASSERT_FALSE(exception);
    EXPECT_EQ(&sum->GetClass(), &ClassOf<int32_t>());
    EXPECT_EQ(Unbox<int32_t>(sum), 42);

    int32_t value = 21;
    void* twiceArgs[] = {&value};
    EXPECT_EQ(Unbox<int32_t>(Invoke(MethodOf(klass, "Twice"), nullptr, twiceArgs, &exception)), 42) << "static call";

    logic->position = Vector3{1, 2, 3};
    Ref<Object> position = Invoke(MethodOf(klass, "GetPosition"), logic.Get(), nullptr, &exception);
    EXPECT_EQ(Unbox<Vector3>(position).z, 3.0f);
    // The address points into the box, not to a copy, so it is good just as long as position keeps
    // the box alive.
    EXPECT_EQ(static_cast<Vector3*>(UnboxAddress(position.Get()))->y, 2.0f) << "a box holds its value after the header";

    logic->speed = 9.0f;
    Ref<Object> fast = Invoke(MethodOf(klass, "IsFast"), logic.Get(), nullptr, &exception);
    EXPECT_EQ(&fast->GetClass(), &ClassOf<bool>());
    EXPECT_TRUE(Unbox<bool>(fast));

    Ref<String> prefix = String::FromUtf8("speed");
    void* describeArgs[] = {prefix.Get()};
    EXPECT_EQ(ToUtf8(Cast<String>(Invoke(MethodOf(klass, "Describe"), logic.Get(), describeArgs, &exception))),
              "speed:9.000000");

    Ref<Object> slot;
    void* outArgs[] = {&slot};
    EXPECT_EQ(Invoke(MethodOf(klass, "Output"), logic.Get(), outArgs, &exception), nullptr) << "void gives null";
    EXPECT_EQ(ToUtf8(Cast<String>(slot)), "out") << "by-reference parameter written";

    int32_t steps = 3;
    void* moveArgs[] = {&steps};
    // The name is overloaded, so the parameter count picks the method. x starts at 1: the first
    // call adds its argument of 3 and the second adds 1, which gives 5. Reaching one overload
    // twice, or missing one, would end at another number.
    Invoke(MethodOf(klass, "Move", 1), logic.Get(), moveArgs, &exception);
    Invoke(MethodOf(klass, "Move", 0), logic.Get(), nullptr, &exception);
    EXPECT_EQ(logic->position.x, 5.0f) << "each overload reached its own body";
}

// Both ways of binding a method make the same calls: a C++ virtual reached
// through either still runs the override, and results and exceptions match.
TEST_F(InvocationTest, MethodsBoundAtCompileTimeAndAtRunTimeCallAlike)
{
    Ref<TwiceBoundDerived> target = New<TwiceBoundDerived>();
    target->base = 1;
    int32_t five = 5, two = 2, three = 3;
    struct Case
    {
        const char* name;
        std::vector<void*> args;
        int32_t expected; // for int results
        const char* text; // for a string result, or the exception's message
    };
    // With base at 1: Scale(5) is 5 * 3 + 1 = 16 through the override, Sum(2, 3) is 2 + 3 + 1 = 6,
    // and Negate(5) is -5. The args vectors hold addresses of the locals above, which must outlive
    // the loop.
    const Case cases[] = {
        {"Scale", {&five}, 16, nullptr}, {"Sum", {&two, &three}, 6, nullptr},   {"Negate", {&five}, -5, nullptr},
        {"Name", {}, 0, "bound"},        {"Fail", {&five}, 0, "bound failure"},
    };
    for (const Case& c : cases)
    {
        // Runs each row twice, for example as "Scale" and "ScaleStored", with the same
        // expectations, so a difference between the two ways of binding fails under the name in
        // the trace.
        for (const std::string& name : {std::string(c.name), std::string(c.name) + "Stored"})
        {
            SCOPED_TRACE(name);
            // Looked up on the base class, where the methods are registered, although the target
            // is of the derived class.
            const Method& method = MethodOf(TwiceBound::StaticClass(), name.c_str());
            // What data() returns for an empty vector is unspecified, so a call without arguments
            // is given a plain null.
            void* const* args = c.args.empty() ? nullptr : c.args.data();
            Ref<Exception> exception;
            Ref<Object> boxed = Invoke(method, target.Get(), args, &exception);
            Ref<Exception> unboxedException;
            int32_t number = 0;
            Ref<Object> reference;
            // The result address must fit the return type: an int32_t for a number, a Ref<Object>
            // for a reference. Fail returns void and lands on the reference side too, where
            // nothing is stored because it throws.
            const bool isText = method.GetReturnType().kind != TypeKind::Int32;
            const bool ran = InvokeUnboxed(method, target.Get(), args,
                                           isText ? static_cast<void*>(&reference) : &number, &unboxedException);
            if (std::string(c.name) == "Fail")
            {
                ASSERT_TRUE(exception && unboxedException);
                EXPECT_FALSE(ran);
                EXPECT_EQ(exception->GetMessage(), c.text);
                EXPECT_EQ(unboxedException->GetMessage(), c.text);
            }
            else if (isText)
            {
                EXPECT_TRUE(ran);
                EXPECT_EQ(ToUtf8(Cast<String>(boxed)), c.text);
                EXPECT_EQ(ToUtf8(Cast<String>(reference)), c.text);
            }
            else
            {
                EXPECT_TRUE(ran);
                EXPECT_EQ(Unbox<int32_t>(boxed), c.expected);
                EXPECT_EQ(number, c.expected);
            }
        }
    }
}

// The plain call exists for instance methods without parameters, however
// bound, runs the body once and drops the result, a reference included.
TEST_F(InvocationTest, PlainCallsRunMethodsWithoutParametersAndDropTheirResults)
{
    Ref<PlainTarget> target = New<PlainTarget>();
    struct Case
    {
        const char* name;
        bool plain;
    };
    const Case cases[] = {
        {"Step", true}, {"StepStored", true}, {"Counted", true}, {"CountedStored", true},
        {"Self", true}, {"SelfStored", true}, {"Take", false},   {"Shared", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Method& method = MethodOf(PlainTarget::StaticClass(), c.name);
        ASSERT_EQ(method.GetPlainInvoker() != nullptr, c.plain);
        // The shapes without a plain invoker are checked for its absence alone; going on would
        // call through a null pointer.
        if (!c.plain)
            continue;
        // One target serves all the rows, so the count and the references are sampled afresh and
        // compared as differences, not with fixed numbers.
        const int32_t before = target->calls;
        const uint32_t references = target->GetRefCount();
        method.GetPlainInvoker()(method, target.Get());
        EXPECT_EQ(target->calls, before + 1) << "the body did not run once";
        EXPECT_EQ(target->GetRefCount(), references) << "a returned reference was kept";
        // A run of calls, as the update passes make, goes through it too.
        ResolvedCalls calls;
        EXPECT_TRUE(calls.CallInRun(method, *target, nullptr));
        // After a successful CallInRun the run stays open until Leave. It is closed here so that
        // the next row starts without it.
        calls.Leave();
        EXPECT_EQ(target->calls, before + 2);
        EXPECT_EQ(target->GetRefCount(), references);
    }
}

// The method is looked up on the base and the target decides the body. GameLogic's Update adds 10
// and Behaviour's adds 1, so the counters show which one ran.
TEST_F(InvocationTest, VirtualAndInterfaceMethodsDispatchToTheOverride)
{
    Ref<GameLogic> logic = New<GameLogic>();
    Ref<Behaviour> plain = New<Behaviour>();
    const Method& update = MethodOf(Behaviour::StaticClass(), "Update");
    Invoke(update, logic.Get(), nullptr, nullptr);
    Invoke(update, plain.Get(), nullptr, nullptr);
    EXPECT_EQ(logic->updates, 10);
    EXPECT_EQ(plain->updates, 1);

    // Overrides match the whole signature, not just the parameter count.
    const auto& methods = Behaviour::StaticClass().GetMethods();
    const Method* hitInt = nullptr;
    const Method* hitFloat = nullptr;
    // Both overloads take one parameter, so name and count cannot tell them apart and the
    // parameter type has to. The conditional picks which of the two pointers is assigned; a Hit
    // that does not take an Int32 is taken for the float one.
    for (const Method& m : methods)
        if (m.GetName() == "Hit")
            (m.GetParamType(0)->kind == TypeKind::Int32 ? hitInt : hitFloat) = &m;
    ASSERT_TRUE(hitInt && hitFloat);
    int32_t i = 1;
    float f = 1.0f;
    void* intArgs[] = {&i};
    void* floatArgs[] = {&f};
    logic->updates = 0;
    Invoke(*hitInt, logic.Get(), intArgs, nullptr);
    EXPECT_EQ(logic->updates, 100) << "the int overload is not overridden";
    Invoke(*hitFloat, logic.Get(), floatArgs, nullptr);
    // The count still holds the 100 from the int call, and the float override adds 10000 on top.
    // The sum shows that each call kept to its own signature.
    EXPECT_EQ(logic->updates, 10100);

    // A String is no Behaviour, so the call must be refused before any body runs on it: the result
    // is null and the slot gets an InvalidCastException.
    Ref<String> notABehaviour = String::FromUtf8("x");
    Ref<Exception> exception;
    EXPECT_EQ(Invoke(update, notABehaviour.Get(), nullptr, &exception), nullptr);
    ASSERT_TRUE(exception);
    EXPECT_EQ(&exception->GetClass(), &InvalidCastException::StaticClass());
}

TEST_F(InvocationTest, EachThrowIsCaughtOnceAndLaterCallsRun)
{
    Ref<GameLogic> logic = New<GameLogic>();
    const Class& klass = GameLogic::StaticClass();
    struct Case
    {
        // The target is a bare pointer, so the Refs declared below have to live as long as the
        // table. A null message means that just the exception's class is checked.
        const char* name;
        Object* target;
        const Class* exceptionClass;
        const char* message;
    };
    Ref<String> reason = String::FromUtf8("bad speed");
    Ref<Faulty> faulty = New<Faulty>();
    Ref<Behaviour> wrongTarget = New<Behaviour>();
    const Case cases[] = {
        {"Fail", logic.Get(), &ArgumentException::StaticClass(), "bad speed"},
        {"Fail", nullptr, &NullReferenceException::StaticClass(), nullptr},
        {"NativeFailure", faulty.Get(), &Exception::StaticClass(), "Native exception: disk on fire"},
        {"Touch", logic.Get(), &InvalidCastException::StaticClass(), nullptr},   // argument of the wrong class
        {"Touch", logic.Get(), &NullReferenceException::StaticClass(), nullptr}, // null argument dereferenced
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        // Names occur more than once in the table, so the index is added to tell the rows apart:
        // "Fail0" has a target and "Fail1" has none.
        SCOPED_TRACE(c.name + std::to_string(i));
        const Class& owner = std::string(c.name) == "NativeFailure" ? Faulty::StaticClass() : klass;
        // Chosen by row number: row 3 passes a Behaviour where Touch wants another class, row 4
        // passes null, and the rest pass the string. Adding or moving a row means changing these
        // numbers too. NativeFailure has no parameters, so its entry goes unused.
        void* args[] = {i == 3 ? static_cast<void*>(wrongTarget.Get()) : i == 4 ? nullptr : reason.Get()};
        Ref<Exception> exception;
        EXPECT_EQ(Invoke(MethodOf(owner, c.name), c.target, args, &exception), nullptr);
        ASSERT_TRUE(exception);
        EXPECT_EQ(&exception->GetClass(), c.exceptionClass);
        if (c.message)
        {
            EXPECT_EQ(exception->GetMessage(), c.message);
        }

        // The next call on the same thread runs normally.
        int32_t a = 1, b = 2;
        void* addArgs[] = {&a, &b};
        Ref<Exception> after;
        EXPECT_EQ(Unbox<int32_t>(Invoke(MethodOf(klass, "Add"), logic.Get(), addArgs, &after)), 3);
        EXPECT_FALSE(after);
    }

    Ref<Exception> exception;
    void* args[] = {reason.Get()};
    Invoke(MethodOf(klass, "Fail"), logic.Get(), args, &exception);
    // A trace line has the form class, colon, method and parameter types. It is read from the
    // exception, which keeps the trace after the frames themselves are gone.
    EXPECT_NE(exception->GetStackTrace().find("GameLogic:Fail (String)"), std::string::npos)
        << exception->GetStackTrace();
    EXPECT_EQ(CurrentStackTrace(), "") << "frames are popped after the call";
}

// The default constructor runs every constructor of the class's line, the
// base's first, at any depth, and stops at the first that throws.
TEST_F(InvocationTest, DefaultConstructorsRunBaseFirstAtAnyDepth)
{
    struct Case
    {
        const Class* klass;
        int depth;
    };
    const Case cases[] = {{&Chain1::StaticClass(), 1},
                          {&Chain3::StaticClass(), 3},
                          {&Chain16::StaticClass(), 16},
                          {&Chain17::StaticClass(), 17},
                          {&Chain19::StaticClass(), 19}};
    for (const Case& c : cases)
        for (const bool throwing : {false, true})
        {
            // Reset for each round, so the list holds the constructors of one object and the flag
            // matches this round.
            Constructed() = ConstructorTrace{{}, throwing};
            // New just allocates and runs no script constructor, so the list is still empty until
            // InvokeDefaultConstructor below.
            Ref<Object> object = New(*c.klass);
            ASSERT_TRUE(object) << c.depth;
            Ref<Exception> exception = InvokeDefaultConstructor(object.Get());
            // A chain shorter than 9 does not reach the throwing constructor, so the flag changes
            // nothing for it: Chain3 notes 1, 2, 3 and reports no exception either way. Chain16
            // with the flag stops at 9.
            const int last = throwing && c.depth >= kThrowingDepth ? kThrowingDepth : c.depth;
            std::vector<int> expected;
            for (int depth = 1; depth <= last; ++depth)
                expected.push_back(depth);
            EXPECT_EQ(Constructed().depths, expected)
                << "depth " << c.depth << (throwing ? " throwing" : "") << ": constructors out of order or missed";
            EXPECT_EQ(bool(exception), throwing && c.depth >= kThrowingDepth)
                << "depth " << c.depth << (throwing ? " throwing" : "") << ": the exception not handed back";
        }
    // Switches throwing off again, so the shared record does not carry this test's last state into
    // code that runs later in the process.
    Constructed() = ConstructorTrace{};
}

TEST_F(InvocationTest, CreationIsTwoStep)
{
    Ref<Object> object = New(GameLogic::StaticClass());
    Ref<GameLogic> logic = Cast<GameLogic>(object);
    // After New the fields are zero and null. The speed of 5 comes from the script constructor, so
    // code that creates an object has to make both calls to get a usable one.
    EXPECT_EQ(logic->speed, 0.0f) << "no script constructor at allocation";
    EXPECT_FALSE(logic->partner);
    // The return value is the exception, not a success flag: null means that the constructor ran
    // through.
    EXPECT_FALSE(InvokeDefaultConstructor(logic.Get()));
    EXPECT_EQ(logic->speed, 5.0f);

    Ref<Faulty> faulty = New<Faulty>();
    Ref<Exception> exception = InvokeDefaultConstructor(faulty.Get());
    ASSERT_TRUE(exception);
    EXPECT_EQ(&exception->GetClass(), &OrvexException::StaticClass());
    EXPECT_EQ(exception->GetMessage(), "constructor failed");
    EXPECT_EQ(faulty->constructed, 1);
    // A null object is accepted and reports no exception, so a null return does not prove that
    // something was constructed.
    EXPECT_FALSE(InvokeDefaultConstructor(nullptr));

    // New refuses these classes by returning null and does not throw, so a caller that takes the
    // class from outside must test the result before using it.
    EXPECT_FALSE(New(Array::StaticClass())) << "abstract";
    EXPECT_FALSE(New(IEnumeratorInterface::StaticClass())) << "interface";
    EXPECT_FALSE(New(String::StaticClass()));
    EXPECT_FALSE(New(Vector3::StaticClass())) << "value types are boxed, not created";
}

TEST_F(InvocationTest, CheckedOperationsRaiseManagedExceptions)
{
    Ref<GameLogic> none;
    // Runs one operation and gives the class of the script exception it raised, or null if it
    // raised none. These operations are made straight from C++, with no Invoke around them, so the
    // error arrives as a thrown ScriptException and not in a slot. Any other C++ exception passes
    // through and fails the test.
    const auto classOf = [](auto&& operation) -> const Class*
    {
        try
        {
            operation();
        }
        catch (const ScriptException& e)
        {
            return &e.GetException()->GetClass();
        }
        return nullptr;
    };
    EXPECT_EQ(classOf([&] { none->speed = 1; }), &NullReferenceException::StaticClass());
    ArrayRef<int32_t> numbers = ArrayRef<int32_t>::New(3);
    // With 3 elements the valid indexes are 0 to 2, so 3 is the first one refused and 2, tested
    // next, the last one accepted.
    EXPECT_EQ(classOf([&] { numbers[3] = 1; }), &IndexOutOfRangeException::StaticClass());
    EXPECT_EQ(classOf([&] { numbers[2] = 1; }), nullptr);
    Ref<Object> text = String::FromUtf8("x");
    EXPECT_EQ(classOf([&] { Cast<GameLogic>(text); }), &InvalidCastException::StaticClass());
    // As answers a failed conversion with null where Cast raises, so its result has to be tested
    // before use.
    EXPECT_FALSE(As<GameLogic>(text));
    // Unboxing wants the exact type and converts nothing: a boxed float is not read as an int.
    EXPECT_EQ(classOf([&] { Unbox<int32_t>(Box(1.5f)); }), &InvalidCastException::StaticClass());
    EXPECT_EQ(classOf([&] { CheckNotNull<Object>(nullptr); }), &NullReferenceException::StaticClass());
    EXPECT_EQ(classOf([&] { RaiseSecurityException("policy"); }), &SecurityException::StaticClass());
    EXPECT_EQ(SecurityException::StaticClass().GetNamespace(), "System.Security");

    ArrayRef<Ref<GameLogic>> logics = ArrayRef<Ref<GameLogic>>::New(2);
    // text is declared as Ref<Object>, so the compiler cannot reject it. The array has to compare
    // the object's class with its element class when it stores.
    EXPECT_EQ(classOf([&] { logics->SetRef(0, text); }), &InvalidCastException::StaticClass())
        << "element class checked";
    Ref<GameLogic> logic = New<GameLogic>();
    logics->SetRef(1, logic);
    EXPECT_EQ(logics[1], logic);
}

TEST_F(InvocationTest, UnattachedThreadIsRefused)
{
    Ref<Behaviour> behaviour = New<Behaviour>();
    const Method& update = MethodOf(Behaviour::StaticClass(), "Update");
    // Both start at values that fail the checks after the join, so a worker that did not get as
    // far as writing them cannot pass.
    const Class* refused = nullptr;
    bool attachedInside = true;
    std::thread worker(
        [&]
        {
            attachedInside = IsCurrentThreadAttached();
            Ref<Exception> exception;
            Invoke(update, behaviour.Get(), nullptr, &exception);
            refused = exception ? &exception->GetClass() : nullptr;
            // Attaches for the rest of the lambda, so the second Invoke runs where the first was
            // refused, on the same thread and with the same arguments.
            ScopedThreadAttach attach;
            Invoke(update, behaviour.Get(), nullptr, &exception);
            // The slot still held the refusal when the second call began. Finding it empty shows
            // that Invoke clears the slot on success, unlike CallResolved, which leaves it as it
            // was.
            if (exception)
                refused = nullptr;
        });
    worker.join();
    EXPECT_FALSE(attachedInside);
    EXPECT_EQ(refused, &InvalidOperationException::StaticClass());
    EXPECT_EQ(behaviour->updates, 1) << "only the attached call ran";
}
namespace
{
// Results of every small kind a caller may read without a box.
class Results : public Object
{
    ORVEX_SCRIPT_OBJECT(Results, Object)
public:
    int32_t seed;
    // Compared with zero and not with 1, because the remainder of a negative odd number is -1 in
    // C++.
    bool Odd() const { return seed % 2 != 0; }
    int32_t Tripled() const { return seed * 3; }
    float Quarter() const { return float(seed) / 4.0f; }
    double Eighth() const { return double(seed) / 8.0; }
    // Moves the value above the low 32 bits: a seed of 7 gives 7696581394432, whose low half is
    // zero. A result cut to 32 bits on its way back would read 0.
    int64_t Shifted() const { return int64_t(seed) << 40; }
    // The three parts differ in value, so parts that were swapped or left out would change the
    // compared bytes.
    Vector3 Point() const { return Vector3{float(seed), -1.0f, 0.5f}; }
    Ref<String> Text() const { return String::FromUtf8("seed " + std::to_string(seed)); }
    static int32_t Negated(int32_t value) { return -value; }
};
ORVEX_SCRIPT_CLASS(Results, kGameModule, "", "Results")
{
    c.Method<&Results::Odd>("Odd");
    c.Method<&Results::Tripled>("Tripled");
    c.Method<&Results::Quarter>("Quarter");
    c.Method<&Results::Eighth>("Eighth");
    c.Method<&Results::Shifted>("Shifted");
    c.Method<&Results::Point>("Point");
    c.Method<&Results::Text>("Text");
    c.Method<&Results::Negated>("Negated");
}

// The boxed result's value bytes against what the unboxed and the resolved
// calls stored.
template <class T>
void ExpectSameResultUnboxed(const Method& method, Object* target, void* const* args)
{
    SCOPED_TRACE(method.GetName());
    Ref<Exception> exception;
    Ref<Object> boxed = Invoke(method, target, args, &exception);
    // A failed ASSERT returns from this function and not from the test, which goes on with its
    // next method. The macro also requires the function to return void.
    ASSERT_FALSE(exception);
    ASSERT_TRUE(boxed);
    // Checked before the bytes are compared, because sizeof(T) bytes are then read out of the box
    // and its class vouches that there are that many.
    ASSERT_EQ(&boxed->GetClass(), &ClassOf<T>());

    T unboxed{};
    EXPECT_TRUE(InvokeUnboxed(method, target, args, &unboxed, &exception));
    EXPECT_FALSE(exception);
    // Compares bytes, so one template serves numbers and Vector3 alike and an exact bit pattern is
    // required. A type with padding would not suit this, as its padding bytes may differ between
    // equal values.
    EXPECT_EQ(std::memcmp(&unboxed, UnboxAddress(boxed.Get()), sizeof(T)), 0);

    // A static method may come without a target, and then there is no object to ask for its class,
    // so the declaring class stands in.
    const Method* callee = ResolveFor(method, target != nullptr ? target->GetClass() : method.GetDeclaringClass());
    ASSERT_NE(callee, nullptr);
    T resolved{};
    EXPECT_TRUE(InvokeResolved(*callee, target, args, &resolved, &exception));
    EXPECT_FALSE(exception);
    EXPECT_EQ(std::memcmp(&resolved, UnboxAddress(boxed.Get()), sizeof(T)), 0);
}
} // namespace

TEST_F(InvocationTest, UnboxedResultsHoldTheBoxedValues)
{
    Ref<Results> results = New<Results>();
    const Class& klass = Results::StaticClass();
    // Zero, an odd positive and an even negative number: Odd gives both of its answers, and the
    // sign has to survive in the others.
    for (int32_t seed : {0, 7, -6})
    {
        SCOPED_TRACE(seed);
        results->seed = seed;
        ExpectSameResultUnboxed<bool>(MethodOf(klass, "Odd"), results.Get(), nullptr);
        ExpectSameResultUnboxed<int32_t>(MethodOf(klass, "Tripled"), results.Get(), nullptr);
        ExpectSameResultUnboxed<float>(MethodOf(klass, "Quarter"), results.Get(), nullptr);
        ExpectSameResultUnboxed<double>(MethodOf(klass, "Eighth"), results.Get(), nullptr);
        ExpectSameResultUnboxed<int64_t>(MethodOf(klass, "Shifted"), results.Get(), nullptr);
        ExpectSameResultUnboxed<Vector3>(MethodOf(klass, "Point"), results.Get(), nullptr);
        void* args[] = {&seed};
        ExpectSameResultUnboxed<int32_t>(MethodOf(klass, "Negated"), nullptr, args);
        // A static method given an instance runs as without one.
        ExpectSameResultUnboxed<int32_t>(MethodOf(klass, "Negated"), results.Get(), args);
    }

    results->seed = 5;
    Ref<Object> text;
    Ref<Exception> exception;
    EXPECT_TRUE(InvokeUnboxed(MethodOf(klass, "Text"), results.Get(), nullptr, &text, &exception));
    EXPECT_EQ(ToUtf8(Cast<String>(text)), "seed 5") << "a reference result arrives as a reference";
    Ref<GameLogic> logic = New<GameLogic>();
    // Passed as the result address of a void method. The value 99 would show any write to it.
    int32_t untouched = 99;
    EXPECT_TRUE(
        InvokeUnboxed(MethodOf(GameLogic::StaticClass(), "Update"), logic.Get(), nullptr, &untouched, &exception));
    EXPECT_EQ(logic->updates, 10);
    EXPECT_EQ(untouched, 99) << "a void method writes no result";
}

// The returning form of a resolved call hands a reference result over with
// the one count the method gave it, null for void, and leaves the caller's
// exception slot alone when the call succeeds.
TEST_F(InvocationTest, ResolvedCallReturnsItsResultAndTouchesNoSlotOnSuccess)
{
    Ref<Results> results = New<Results>();
    results->seed = 5;
    Ref<GameLogic> logic = New<GameLogic>();
    const Method* text = ResolveFor(MethodOf(Results::StaticClass(), "Text"), Results::StaticClass());
    const Method* update = ResolveFor(MethodOf(GameLogic::StaticClass(), "Update"), GameLogic::StaticClass());
    ASSERT_NE(text, nullptr);
    ASSERT_NE(update, nullptr);

    // The slot is filled beforehand on purpose. An empty slot would look the same after the call
    // whether it was cleared or left alone.
    Ref<Exception> earlier = CreateException(Exception::StaticClass(), "from an earlier call");
    Ref<Exception> slot = earlier;
    Ref<Object> result = CallResolved(*text, results.Get(), nullptr, &slot);
    ASSERT_TRUE(result);
    EXPECT_EQ(ToUtf8(Cast<String>(result)), "seed 5");
    // Text makes a new string, so the caller's Ref should be its one owner. A count of 2 would
    // mean an extra reference that nobody releases.
    EXPECT_EQ(result->GetRefCount(), 1u) << "the returned reference was counted again or not at all";
    EXPECT_EQ(slot.Get(), earlier.Get()) << "a call that succeeded wrote the exception slot";

    // A null result alone does not tell a void method from a failed one. A caller that cares must
    // also look at the exception slot, and a slot filled by an earlier call has to be emptied
    // first.
    EXPECT_FALSE(CallResolved(*update, logic.Get(), nullptr, &slot)) << "a void method returned an object";
    EXPECT_EQ(logic->updates, 10);
    EXPECT_EQ(slot.Get(), earlier.Get());

    // The general call's reference result is not counted twice either.
    Ref<Object> boxed = Invoke(MethodOf(Results::StaticClass(), "Text"), results.Get(), nullptr, nullptr);
    ASSERT_TRUE(boxed);
    EXPECT_EQ(boxed->GetRefCount(), 1u);
}

// A resolved call's outcome holds its result with the one count the method
// gave it (null for void) and no exception; released with the outcome.
TEST_F(InvocationTest, ResolvedCallOutcomesHoldTheResultOnce)
{
    Ref<Results> results = New<Results>();
    results->seed = 5;
    Ref<GameLogic> logic = New<GameLogic>();
    logic->speed = 5.0f;
    Ref<String> prefix = String::FromUtf8("at");
    int32_t steps = 3;
    void* prefixArgs[] = {prefix.Get()};
    void* stepArgs[] = {&steps};
    struct Case
    {
        const char* name;
        const Method* method;
        Object* target;
        void* const* args;
        const char* text; // the result's text; null for void
    };
    const Case cases[] = {
        {"reference, no parameters", &MethodOf(Results::StaticClass(), "Text"), results.Get(), nullptr, "seed 5"},
        {"void, no parameters", &MethodOf(GameLogic::StaticClass(), "Update"), logic.Get(), nullptr, nullptr},
        {"reference, with its argument", &MethodOf(GameLogic::StaticClass(), "Describe"), logic.Get(), prefixArgs,
         "at:5.000000"},
        {"void, with its argument", &MethodOf(GameLogic::StaticClass(), "Move"), logic.Get(), stepArgs, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Method* callee = ResolveFor(*c.method, c.target->GetClass());
        ASSERT_NE(callee, nullptr);
        // A method without parameters goes through both forms, one with parameters just through
        // the form that passes them. So Update runs twice, adding 10 each time, and Move runs
        // once.
        for (bool withArguments : {false, true})
        {
            if (c.args != nullptr && !withArguments)
                continue; // a method with parameters takes the form with arguments
            CallOutcome outcome = withArguments ? CallResolvedWithArgumentsOutcome(*callee, c.target, c.args)
                                                : CallResolvedOutcome(*callee, c.target, c.args);
            EXPECT_EQ(outcome.GetException(), nullptr);
            if (c.text == nullptr)
            {
                EXPECT_EQ(outcome.GetResult(), nullptr) << "a void method returned an object";
                continue;
            }
            ASSERT_NE(outcome.GetResult(), nullptr);
            EXPECT_EQ(outcome.GetResult()->GetRefCount(), 1u) << "the result was counted again or not at all";
            // Taking moves the reference out: the outcome is empty afterwards and the count stays
            // at 1. The outcome then has nothing left to release at the end of the round.
            Ref<Object> taken = outcome.TakeResult();
            EXPECT_EQ(outcome.GetResult(), nullptr);
            EXPECT_EQ(ToUtf8(Cast<String>(taken)), c.text);
            EXPECT_EQ(taken->GetRefCount(), 1u);
        }
    }
    EXPECT_EQ(logic->updates, 20) << "Update ran once per form";
    // Also shows which overload the lookup by name alone found: the one with a parameter adds its
    // 3, while the one without would have added 1.
    EXPECT_EQ(logic->position.x, 3.0f) << "Move ran once";
}

// A failed resolved call's outcome holds the exception once, of the class and
// with the message and trace Invoke reports, no result and no frame left
// behind; the slot form takes it over, and a refusal says why as Invoke does.
TEST_F(InvocationTest, ResolvedCallOutcomesHoldTheFailureAsInvokeReportsIt)
{
    Ref<Faulty> faulty = New<Faulty>();
    Ref<GameLogic> logic = New<GameLogic>();
    Ref<String> reason = String::FromUtf8("bad speed");
    void* args[] = {reason.Get()};
    const Method& fail = MethodOf(GameLogic::StaticClass(), "Fail");
    struct Case
    {
        const char* name;
        const Method* method;
        Object* target;
        bool withArguments;
        // False makes the row run on a new thread that has no attachment, so the call is refused
        // although its target and arguments are in order.
        bool attached;
    };
    const Case cases[] = {
        {"script exception", &MethodOf(Faulty::StaticClass(), "ScriptFailure"), faulty.Get(), false, true},
        {"native exception", &MethodOf(Faulty::StaticClass(), "NativeFailure"), faulty.Get(), false, true},
        {"exception of no known type", &MethodOf(Faulty::StaticClass(), "StrangeFailure"), faulty.Get(), false, true},
        {"missing instance", &MethodOf(Faulty::StaticClass(), "Count"), nullptr, false, true},
        {"thread not attached", &MethodOf(Faulty::StaticClass(), "Count"), faulty.Get(), false, false},
        {"script exception, with its argument", &fail, logic.Get(), true, true},
        {"missing instance, with an argument", &fail, nullptr, true, true},
        {"thread not attached, with an argument", &fail, logic.Get(), true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Method* callee = ResolveFor(*c.method, c.method->GetDeclaringClass());
        ASSERT_NE(callee, nullptr);
        // Called from within run, so the outcome is made on the thread under test. Both forms get
        // the same args array, which the methods without parameters do not use.
        auto call = [&]
        {
            return c.withArguments ? CallResolvedWithArgumentsOutcome(*callee, c.target, args)
                                   : CallResolvedOutcome(*callee, c.target, args);
        };
        Ref<Exception> expected;
        Ref<Exception> actual;
        bool noResult = false;
        // Starts as a text that fails the check below, so an empty trace must really have been
        // read after the call.
        std::string leftTrace = "not run";
        auto run = [&]
        {
            Invoke(*c.method, c.target, args, &expected);
            CallOutcome outcome = call();
            noResult = outcome.GetResult() == nullptr;
            // Read while the outcome is still alive, which shows that the frame is removed by the
            // call itself and does not wait for the outcome to be released.
            leftTrace = CurrentStackTrace();
            if (outcome.GetException() != nullptr)
            {
                EXPECT_EQ(outcome.GetException()->GetRefCount(), 1u) << "the outcome holds the exception once";
            }
            // Gives the slot an old exception, so Settle has to replace what is there and not just
            // fill an empty slot. On failure it returns no object.
            Ref<Exception> earlier = CreateException(Exception::StaticClass(), "from an earlier call");
            actual = earlier;
            EXPECT_FALSE(outcome.Settle(&actual));
        };
        // In the unattached rows the reference call by Invoke moves to the new thread as well,
        // since it has to be refused for the same reason. The join comes before the captured
        // variables are read.
        if (c.attached)
            run();
        else
            std::thread(run).join();
        ASSERT_TRUE(expected);
        ASSERT_TRUE(actual);
        EXPECT_TRUE(noResult) << "a failed call returned an object";
        EXPECT_EQ(leftTrace, "") << "a failed call left its frame behind";
        EXPECT_EQ(&actual->GetClass(), &expected->GetClass());
        EXPECT_EQ(actual->GetMessage(), expected->GetMessage());
        EXPECT_EQ(actual->GetStackTrace(), expected->GetStackTrace());
        // The outcome is gone by now. A count of 1 means that Settle passed its reference on: not
        // copied, which would leak one, and not lost.
        EXPECT_EQ(actual->GetRefCount(), 1u) << "the slot's exception was counted again or not at all";
    }
}

// A message's one-value call through the argument invoker, resolved for the
// target's class, runs the target's own C++ override: the registered function
// named the base's virtual, and the subclass's script class registers nothing.
TEST_F(InvocationTest, ResolvedArgumentCallRunsTheTargetsOverride)
{
    const Method& hit = MethodOf(MemberCalls::StaticClass(), "Hit");
    ASSERT_NE(hit.GetArgumentInvoker(), nullptr);
    struct Case
    {
        const char* name;
        Ref<MemberCalls> target;
        int32_t perValue;
    };
    const Case cases[] = {
        {"the registering class", New<MemberCalls>(), 1},
        {"a subclass overriding it in C++", New<MemberCallsOverridden>(), 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Method* callee = ResolveFor(hit, c.target->GetClass());
        // The subclass registers no Hit, so resolving for it gives back the base's entry. The 300
        // expected for the subclass (3 * 100) can therefore come just from the C++ virtual call.
        ASSERT_EQ(callee, &hit);
        int32_t value = 3;
        void* args[] = {&value};
        CallOutcome outcome = CallResolvedWithArgumentsOutcome(*callee, c.target.Get(), args);
        EXPECT_EQ(outcome.GetException(), nullptr);
        EXPECT_EQ(c.target->calls, 3 * c.perValue);
    }
}

// A resolved call of a member function without parameters returning void or
// Ref<Object> makes the function's own call: the C++ override of the object
// runs, the reference keeps the one count it was given, the frame is the one
// an invoked call records, and a failure reports what Invoke reports.
TEST_F(InvocationTest, ResolvedCallsMakeTheMemberFunctionsOwnCall)
{
    const Class& klass = MemberCalls::StaticClass();
    struct Shape
    {
        const char* name;
        bool voidMember;
        bool referenceMember;
    };
    // The flags describe which direct member pointer the method offers. Virtual or not makes no
    // difference: Next and Step are virtual, Traced and Fail are not. The way of binding makes
    // none either.
    const Shape shapes[] = {
        {"Next", false, true},   {"NextStored", false, true}, {"Step", true, false},    {"StepStored", true, false},
        {"Traced", false, true}, {"Fail", true, false},       {"Peek", false, false},   {"Self", false, false},
        {"Count", false, false}, {"Take", false, false},      {"Shared", false, false},
    };
    for (const Shape& shape : shapes)
    {
        SCOPED_TRACE(shape.name);
        const Method& method = MethodOf(klass, shape.name);
        EXPECT_EQ(method.GetVoidMember() != nullptr, shape.voidMember);
        EXPECT_EQ(method.GetReferenceMember() != nullptr, shape.referenceMember);
    }

    Ref<MemberCallsOverridden> target = New<MemberCallsOverridden>();
    target->kept = String::FromUtf8("kept");
    const Class& targetClass = MemberCallsOverridden::StaticClass();
    for (const char* name : {"Next", "NextStored", "Step", "StepStored"})
    {
        SCOPED_TRACE(name);
        const Method* callee = ResolveFor(MethodOf(klass, name), targetClass);
        ASSERT_NE(callee, nullptr);
        const int32_t before = target->calls;
        // Sampled just before the call. Afterwards the count must be exactly one higher, and that
        // one is held by result, which is still in scope.
        const uint32_t keptCount = target->kept->GetRefCount();
        Ref<Exception> slot;
        Ref<Object> result = CallResolved(*callee, target.Get(), nullptr, &slot);
        EXPECT_EQ(target->calls, before + 100) << "the C++ override did not run once";
        EXPECT_FALSE(slot);
        if (callee->GetReferenceMember() != nullptr)
        {
            EXPECT_EQ(result.Get(), target->kept.Get());
            EXPECT_EQ(target->kept->GetRefCount(), keptCount + 1) << "the returned reference was counted again";
        }
        else
            EXPECT_FALSE(result) << "a void method returned an object";
    }

    const Method& traced = MethodOf(klass, "Traced");
    // The trace Invoke produces is saved first, then the static is cleared, so the resolved call
    // below has to write its own before the two are compared.
    ASSERT_FALSE(Invoke(traced, target.Get(), nullptr, nullptr) == nullptr);
    const std::string invoked = MemberCalls::SeenTrace();
    ASSERT_NE(invoked, "");
    MemberCalls::SeenTrace().clear();
    EXPECT_EQ(CallResolved(*ResolveFor(traced, targetClass), target.Get(), nullptr, nullptr).Get(), target->kept.Get());
    EXPECT_EQ(MemberCalls::SeenTrace(), invoked) << "the member call recorded another frame";

    const Method& fail = MethodOf(klass, "Fail");
    Ref<Exception> expected;
    Invoke(fail, target.Get(), nullptr, &expected);
    ASSERT_TRUE(expected);
    Ref<Exception> actual;
    EXPECT_FALSE(CallResolved(*ResolveFor(fail, targetClass), target.Get(), nullptr, &actual));
    ASSERT_TRUE(actual);
    EXPECT_EQ(&actual->GetClass(), &expected->GetClass());
    EXPECT_EQ(actual->GetMessage(), expected->GetMessage());
    EXPECT_EQ(actual->GetStackTrace(), expected->GetStackTrace());
    EXPECT_EQ(CurrentStackTrace(), "") << "a failed member call left its frame behind";
}

TEST_F(InvocationTest, ResolvingOnceFindsTheOverrideACallWouldRun)
{
    const Method& update = MethodOf(Behaviour::StaticClass(), "Update");
    const Method& add = MethodOf(Behaviour::StaticClass(), "Add");
    const Method& logicUpdate = MethodOf(GameLogic::StaticClass(), "Update");
    struct Case
    {
        const char* name;
        const Method* method;
        const Class* klass;
        const Method* expected;
    };
    // An override registered in the subclass is found, a method that is merely inherited resolves
    // to the base's entry, and a class outside the hierarchy gives null, not an exception.
    const Case cases[] = {
        {"virtual, own declaration", &update, &Behaviour::StaticClass(), &update},
        {"virtual, override in a subclass", &update, &GameLogic::StaticClass(), &logicUpdate},
        {"non-virtual, inherited", &add, &GameLogic::StaticClass(), &add},
        {"virtual, class outside the hierarchy", &update, &String::StaticClass(), nullptr},
        {"non-virtual, class outside the hierarchy", &add, &String::StaticClass(), nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveFor(*c.method, *c.klass), c.expected) << c.name;

    // The resolved method runs the override without dispatch.
    Ref<GameLogic> logic = New<GameLogic>();
    const Method* callee = ResolveFor(update, GameLogic::StaticClass());
    ASSERT_NE(callee, nullptr);
    // Called with neither a result address nor an exception slot, so the returned bool is the one
    // sign of success. The 10 updates are GameLogic's; Behaviour's own body would have added 1.
    EXPECT_TRUE(InvokeResolved(*callee, logic.Get(), nullptr, nullptr, nullptr));
    EXPECT_EQ(logic->updates, 10);
}

// Every entry point reports a failing call alike: same exception class and
// message, the frame in its stack trace, and no frame left behind.
TEST_F(InvocationTest, UnboxedAndResolvedCallsReportExceptionsAsInvokeDoes)
{
    Ref<GameLogic> logic = New<GameLogic>();
    Ref<Faulty> faulty = New<Faulty>();
    Ref<String> reason = String::FromUtf8("bad speed");
    struct Case
    {
        const char* name;
        const Method* method;
        Object* target;
    };
    const Case cases[] = {
        {"script exception", &MethodOf(GameLogic::StaticClass(), "Fail"), logic.Get()},
        {"native exception", &MethodOf(Faulty::StaticClass(), "NativeFailure"), faulty.Get()},
        {"missing instance", &MethodOf(GameLogic::StaticClass(), "Fail"), nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Passed in all rows, though NativeFailure has no parameters and does not read it.
        void* args[] = {reason.Get()};
        Ref<Exception> expected;
        Invoke(*c.method, c.target, args, &expected);
        ASSERT_TRUE(expected);

        const Method* callee = ResolveFor(*c.method, c.method->GetDeclaringClass());
        ASSERT_NE(callee, nullptr);
        Ref<Exception> unboxed;
        Ref<Exception> resolved;
        Ref<Exception> returning;
        // No result address is given, as both methods return void. All three forms fill separate
        // slots, so one cannot pass on what another left behind.
        EXPECT_FALSE(InvokeUnboxed(*c.method, c.target, args, nullptr, &unboxed));
        EXPECT_FALSE(InvokeResolved(*callee, c.target, args, nullptr, &resolved));
        EXPECT_FALSE(CallResolved(*callee, c.target, args, &returning)) << "a failed call returned an object";
        // The braces copy the Refs into a temporary list, so the reference counts are one higher
        // inside this loop. That is why they are not checked here.
        for (const Ref<Exception>& actual : {unboxed, resolved, returning})
        {
            ASSERT_TRUE(actual);
            EXPECT_EQ(&actual->GetClass(), &expected->GetClass());
            EXPECT_EQ(actual->GetMessage(), expected->GetMessage());
            EXPECT_EQ(actual->GetStackTrace(), expected->GetStackTrace());
        }
        EXPECT_EQ(CurrentStackTrace(), "");
    }
}

// A run of resolved calls makes each call as InvokeResolved does: the same
// exception for every kind of failure, no frame left behind, and the calls
// after a failure still run.
TEST_F(InvocationTest, ResolvedCallsInARowFailAndSucceedAsSingleCallsDo)
{
    Ref<Faulty> faulty = New<Faulty>();
    const Method& count = MethodOf(Faulty::StaticClass(), "Count");
    struct Case
    {
        const char* name;
        const char* method;
        Object* target;
    };
    const Case cases[] = {
        {"script exception", "ScriptFailure", faulty.Get()},
        {"native exception", "NativeFailure", faulty.Get()},
        {"exception of no known type", "StrangeFailure", faulty.Get()},
        {"missing instance", "Count", nullptr},
    };
    // One object serves all the rows, so state left over by a failure would disturb the calls that
    // follow it.
    ResolvedCalls calls;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Resolved for the class and not for the target, because one row has no target and its
        // refusal is part of the test.
        const Method* callee = ResolveFor(MethodOf(Faulty::StaticClass(), c.method), Faulty::StaticClass());
        ASSERT_NE(callee, nullptr);
        Ref<Exception> expected;
        EXPECT_FALSE(InvokeResolved(*callee, c.target, nullptr, nullptr, &expected));
        ASSERT_TRUE(expected);

        Ref<Exception> actual;
        EXPECT_FALSE(calls.Call(*callee, c.target, &actual));
        ASSERT_TRUE(actual) << "a failed call in a run lost its exception";
        EXPECT_EQ(&actual->GetClass(), &expected->GetClass());
        EXPECT_EQ(actual->GetMessage(), expected->GetMessage());
        EXPECT_EQ(actual->GetStackTrace(), expected->GetStackTrace());
        EXPECT_EQ(CurrentStackTrace(), "") << "a failed call left its frame behind";

        const int32_t before = faulty->constructed;
        Ref<Exception> none;
        // Count is made through the same object right after the failure, with a fresh slot, so
        // both a lost call and a stale exception would show.
        EXPECT_TRUE(calls.Call(count, faulty.Get(), &none));
        EXPECT_FALSE(none);
        EXPECT_EQ(faulty->constructed, before + 1) << "the call after a failure did not run";
    }
}

// Calls in a run see the stack a single call sees, fail as it does and leave
// no frame behind once left; a failed one leaves at once.
TEST_F(InvocationTest, CallsInARunRecordTheirFramesAsSingleCallsDo)
{
    Ref<Faulty> faulty = New<Faulty>();
    const Method& trace = MethodOf(Faulty::StaticClass(), "Trace");
    // Takes the reference trace from one single call. The test stops if that fails, as the
    // comparisons below would mean nothing without it.
    ASSERT_TRUE(InvokeResolved(trace, faulty.Get(), nullptr, nullptr, nullptr));
    const std::string single = Faulty::SeenTrace();
    ASSERT_NE(single, "");

    ResolvedCalls calls;
    for (const char* name : {"ScriptFailure", "NativeFailure", "StrangeFailure"})
    {
        SCOPED_TRACE(name);
        // Made while no call of the run is recorded: a failed call has left.
        const Method& failing = MethodOf(Faulty::StaticClass(), name);
        Ref<Exception> expected;
        EXPECT_FALSE(InvokeResolved(failing, faulty.Get(), nullptr, nullptr, &expected));
        ASSERT_TRUE(expected);

        // Cleared before each traced call, so the text of the previous one cannot pass for the new
        // one.
        Faulty::SeenTrace().clear();
        EXPECT_TRUE(calls.CallInRun(trace, *faulty, nullptr));
        EXPECT_EQ(Faulty::SeenTrace(), single) << "a call in a run saw another stack";
        Faulty::SeenTrace().clear();
        EXPECT_TRUE(calls.CallInRun(trace, *faulty, nullptr));
        EXPECT_EQ(Faulty::SeenTrace(), single) << "the second call of a run saw the first one's frame";
        Ref<Exception> actual;
        // Fails while the run is open after two successful calls. The run must end by itself here,
        // which is why no Leave follows before the trace is checked.
        EXPECT_FALSE(calls.CallInRun(failing, *faulty, &actual));
        ASSERT_TRUE(actual) << "a failed call in a run lost its exception";
        EXPECT_EQ(&actual->GetClass(), &expected->GetClass());
        EXPECT_EQ(actual->GetMessage(), expected->GetMessage());
        EXPECT_EQ(actual->GetStackTrace(), expected->GetStackTrace());
        EXPECT_EQ(CurrentStackTrace(), "") << "a failed call in a run left its frame behind";
    }
    // This run ends in success, so its frame stays until Leave. The target is passed by reference,
    // so a run has no case of a missing instance.
    EXPECT_TRUE(calls.CallInRun(trace, *faulty, nullptr));
    calls.Leave();
    EXPECT_EQ(CurrentStackTrace(), "") << "leaving a run left its frame behind";

    const Class* refused = nullptr;
    std::thread worker(
        [&]
        {
            // The worker makes its own object for the run, so the refusal is about the thread's
            // attachment and not about a run begun elsewhere.
            ResolvedCalls unattached;
            Ref<Exception> exception;
            if (!unattached.CallInRun(trace, *faulty, &exception) && exception)
                refused = &exception->GetClass();
        });
    worker.join();
    EXPECT_EQ(refused, &InvalidOperationException::StaticClass()) << "a run on an unattached thread was not refused";
}

TEST_F(InvocationTest, ResolvedCallsOnAnUnattachedThreadAreRefused)
{
    Ref<Faulty> faulty = New<Faulty>();
    const Method& count = MethodOf(Faulty::StaticClass(), "Count");
    const Class* refused = nullptr;
    std::thread worker(
        [&]
        {
            ResolvedCalls calls;
            Ref<Exception> exception;
            // The class is taken just when the call both returned false and filled the slot, so a
            // refusal without a reason would fail the check as well.
            if (!calls.Call(count, faulty.Get(), &exception) && exception)
                refused = &exception->GetClass();
        });
    worker.join();
    EXPECT_EQ(refused, &InvalidOperationException::StaticClass());
    // New ran no script constructor and the refused Count added nothing, so zero shows that the
    // body was not entered.
    EXPECT_EQ(faulty->constructed, 0);
}

// Every resolved form follows the thread's attachments: refused (saying why,
// as Invoke does) before the first one and after the last one ends, run
// while any is held, however deep they nest.
TEST_F(InvocationTest, ResolvedFormsFollowTheThreadsAttachments)
{
    Ref<Faulty> faulty = New<Faulty>();
    Ref<MemberCalls> hits = New<MemberCalls>();
    const Method& count = MethodOf(Faulty::StaticClass(), "Count");
    const Method& hit = MethodOf(MemberCalls::StaticClass(), "Hit");
    int32_t one = 1;
    void* oneArg[] = {&one};
    // Each form's call: the exception it reported (null when it ran).
    using Form =
        Ref<Exception> (*)(const Method& count, Object* faulty, const Method& hit, Object* hits, void* const* args);
    struct Case
    {
        const char* name;
        Form call;
    };
    const Case cases[] = {
        {"InvokeResolved",
         [](const Method& m, Object* t, const Method&, Object*, void* const*)
         {
             Ref<Exception> e;
             InvokeResolved(m, t, nullptr, nullptr, &e);
             return e;
         }},
        {"CallResolvedOutcome", [](const Method& m, Object* t, const Method&, Object*, void* const*)
         { return CallResolvedOutcome(m, t, nullptr).TakeException(); }},
        {"CallResolvedWithArgumentsOutcome", [](const Method&, Object*, const Method& m, Object* t, void* const* a)
         { return CallResolvedWithArgumentsOutcome(m, t, a).TakeException(); }},
        {"ResolvedCalls::Call",
         [](const Method& m, Object* t, const Method&, Object*, void* const*)
         {
             ResolvedCalls calls;
             Ref<Exception> e;
             calls.Call(m, t, &e);
             return e;
         }},
        {"ResolvedCalls::CallInRun",
         [](const Method& m, Object* t, const Method&, Object*, void* const*)
         {
             ResolvedCalls calls;
             Ref<Exception> e;
             calls.CallInRun(m, *t, &e);
             calls.Leave();
             return e;
         }},
    };
    Ref<Exception> expected;
    // The wording to expect comes from Invoke refused on a thread of its own, so the test need not
    // repeat the message.
    std::thread([&] { Invoke(count, faulty.Get(), nullptr, &expected); }).join();
    ASSERT_TRUE(expected);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        faulty->constructed = 0;
        hits->calls = 0;
        // The exceptions of the calls before, between and after the attachments.
        Ref<Exception> before, nested, inner, after, again;
        std::thread(
            [&]
            {
                // The number of attachments at the five calls is 0, 2, 1, 0 and 1. The calls at 0
                // must be refused and the other three must run. The last one shows that a refusal
                // does not stick once the thread attaches again.
                auto call = [&] { return c.call(count, faulty.Get(), hit, hits.Get(), oneArg); };
                before = call();
                AttachCurrentThread();
                AttachCurrentThread();
                nested = call();
                DetachCurrentThread();
                inner = call();
                DetachCurrentThread();
                after = call();
                AttachCurrentThread();
                again = call();
                DetachCurrentThread();
            })
            .join();
        // Goes through pointers to the two refused calls, and tests each for null before reading
        // its class and message.
        for (const Ref<Exception>* refused : {&before, &after})
        {
            ASSERT_TRUE(*refused) << "a call on a thread not attached ran";
            EXPECT_EQ(&(*refused)->GetClass(), &InvalidOperationException::StaticClass());
            EXPECT_EQ((*refused)->GetMessage(), expected->GetMessage());
        }
        EXPECT_FALSE(nested) << "a call under two attachments was refused";
        EXPECT_FALSE(inner) << "a call under the remaining attachment was refused";
        EXPECT_FALSE(again) << "a call after attaching again was refused";
        // A form raises just one of the two counters, by 1 a call: Count adds 1, and Hit adds its
        // argument of 1. The sum is thus the number of calls that ran, whichever form it was.
        EXPECT_EQ(faulty->constructed + hits->calls, 3) << "only the attached calls ran";
    }
}

// A stack report inside a resolved call made from another names both frames,
// innermost first, on the main thread and on a thread attached late, and
// neither is left once the calls return.
TEST_F(InvocationTest, NestedResolvedCallsReportBothFrames)
{
    Ref<Nesting> nesting = New<Nesting>();
    Ref<Faulty> faulty = New<Faulty>();
    // Outer reads both of these, so they are set before the first call. The Method belongs to
    // Faulty's class, and the Ref keeps the target alive across both rounds.
    nesting->inner = &MethodOf(Faulty::StaticClass(), "Trace");
    nesting->innerTarget = faulty;
    const Method& outer = MethodOf(Nesting::StaticClass(), "Outer");
    // One line per frame, the called method before its caller, each ended by a line break. The
    // empty brackets mean no parameters.
    const std::string expected = "Faulty:Trace ()\nNesting:Outer ()\n";
    for (bool lateThread : {false, true})
    {
        SCOPED_TRACE(lateThread ? "a thread attached late" : "the main thread");
        Faulty::SeenTrace().clear();
        bool ran = false;
        std::string left = "not run";
        auto run = [&]
        {
            // Needs both calls to succeed, since Outer swallows a failure of the inner call and
            // would itself look fine.
            ran = !CallResolvedOutcome(outer, nesting.Get(), nullptr).GetException() && !nesting->innerFailed;
            left = CurrentStackTrace();
        };
        if (lateThread)
            std::thread(
                [&]
                {
                    // Lasts until the lambda ends, so it also covers the trace read after the call
                    // inside run.
                    ScopedThreadAttach attach;
                    run();
                })
                .join();
        else
            run();
        EXPECT_TRUE(ran);
        EXPECT_EQ(Faulty::SeenTrace(), expected);
        EXPECT_EQ(left, "") << "a nested call left a frame behind";
    }
}

// The last attachment cannot end while a call runs on the thread (the call's
// frame would reattach it on return); a nested one can. Once the call is
// over the thread detaches, and a call is then refused.
TEST_F(InvocationTest, LastAttachmentOutlivesTheCallsRunningOnTheThread)
{
    Ref<Nesting> nesting = New<Nesting>();
    Ref<Faulty> faulty = New<Faulty>();
    const Method& tryDetach = MethodOf(Nesting::StaticClass(), "TryDetach");
    const Method& count = MethodOf(Faulty::StaticClass(), "Count");
    bool ranAfter = false, detachedAfter = false, attachedAtEnd = true;
    Ref<Exception> refused;
    std::thread(
        [&]
        {
            AttachCurrentThread();
            // The outcome is dropped because TryDetach reports through the fields of nesting,
            // which are read after the join.
            CallResolvedOutcome(tryDetach, nesting.Get(), nullptr);
            // Shows that the attempts inside the call left the thread attached and able to make
            // further calls.
            ranAfter = CallResolvedOutcome(count, faulty.Get(), nullptr).GetException() == nullptr;
            // The same request that was refused inside the call. No call is running now, so the
            // last attachment may end.
            detachedAfter = DetachCurrentThread();
            attachedAtEnd = IsCurrentThreadAttached();
            refused = CallResolvedOutcome(count, faulty.Get(), nullptr).TakeException();
        })
        .join();
    EXPECT_FALSE(nesting->lastDetached) << "the last attachment ended inside a call";
    EXPECT_TRUE(nesting->attachedAfter);
    EXPECT_TRUE(nesting->nestedDetached) << "a nested attachment could not end inside a call";
    EXPECT_TRUE(ranAfter);
    EXPECT_TRUE(detachedAfter);
    EXPECT_FALSE(attachedAtEnd);
    ASSERT_TRUE(refused) << "a call after the last detach ran";
    EXPECT_EQ(&refused->GetClass(), &InvalidOperationException::StaticClass());
    // One of the two Count calls got through: the one before the final detach. The one after it
    // was refused without running the body.
    EXPECT_EQ(faulty->constructed, 1);
}

} // namespace RuntimeTests
