/*
 * Checks finding script methods by name and calling them with typed arguments. A search yields a
 * method pointer, an invocation pairs it with a target object and an argument list, and the call
 * returns a boxed result, fills a typed variable or records an exception. The tests cover the
 * search options, argument counts, results of the wrong class and calls that throw. Target classes
 * keep what they received in static members, so counters are reset before a test relies on them.
 * Logged exceptions are read from the fixture's list of dispatched entries.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/Tests/ScriptingTestFixture.h"

using namespace ScriptingFacadeTests;

namespace
{
class ScriptingInvocationTest : public ScriptingFixture
{
protected:
    const SR::Class* Derived() { return &SearchDerived::StaticClass(); }
    const SR::Class* CallsClass() { return &Calls::StaticClass(); }
};

int32_t IntResult(const ScriptingObjectRef& result)
{
    // Usable just for a call that returned an int; a failed call gives a null reference, which
    // holds nothing to unbox.
    return SR::Unbox<int32_t>(result);
}
} // namespace

TEST_F(ScriptingInvocationTest, SearchOptionsFilterAndWalkBases)
{
    struct Case
    {
        const char* name;
        int options;
        const SR::Method* expected;
    };
    // Expected results are addresses inside these method lists, so the test tells overloads of one
    // name apart. In the derived list 0 is the static Count, 1 and 2 are the Hit overloads, 3 is
    // the generic Pick and 4 the ordinary one.
    const auto& derived = SearchDerived::StaticClass().GetMethods();
    const auto& base = SearchBase::StaticClass().GetMethods();
    const Case cases[] = {
        {"Count", 0, &derived[0]},                         // first of the most derived class
        {"Count", kScriptingSearchInstanceOnly, &base[0]}, // static skipped, base instance found
        {"Count", kScriptingSearchStaticOnly, &derived[0]},
        {"Hit", 0, &derived[1]},                                // first overload, one int
        {"Hit", kScriptingSearchNoParametersOnly, &derived[2]}, // the int overload is skipped
        {"Pick", 0, &derived[4]},                               // the uninstantiated generic is never taken
        {"OnlyInBase", 0, &base[1]},
        {"OnlyInBase", kScriptingSearchDeclaredOnly, nullptr}, // not in the given class itself
        {"count", 0, nullptr},                                 // names compare byte for byte
        {"Hit", kScriptingSearchStaticOnly, nullptr},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, FindMethodWithOptions(Derived(), c.name, c.options)) << c.name << " " << c.options;
        // The same table is run through the lookup by names. The assembly name given here matches
        // nothing, which shows that it plays no part in the result.
        EXPECT_EQ(c.expected, FindMethodByNamesWithOptions("ignored.dll", "", "SearchDerived", c.name, c.options))
            << c.name << " " << c.options;
    }
    EXPECT_EQ(nullptr, FindMethodWithOptions(nullptr, "Count", 0));
    EXPECT_EQ(nullptr, FindMethodByNames("x.dll", "", "NoSuchClass", "Count"));
    // The number after the name is the parameter count, and it picks between the overloads: 1
    // gives the int version, 0 the one without parameters.
    EXPECT_EQ(&derived[1], ScriptingClassFindMethod(Derived(), "Hit", 1, 0));
    EXPECT_EQ(&derived[2], ScriptingClassFindMethod(Derived(), "Hit", 0, 0));
}

TEST_F(ScriptingInvocationTest, CollectGathersDerivedThenBaseMethods)
{
    std::vector<ScriptingMethodPtr> instance;
    CollectMethodsWithOptions(Derived(), instance, kScriptingSearchInstanceOnly);
    std::vector<std::string> names;
    for (ScriptingMethodPtr m : instance)
        names.push_back(m->GetName());
    // The derived class comes first, then its base, each in declaration order. Count here is the
    // base's instance method, as the derived one is static. Overloads and the generic Pick are all
    // gathered, unlike in a search, which skips the generic.
    EXPECT_EQ(std::vector<std::string>({"Hit", "Hit", "Pick", "Pick", "Count", "OnlyInBase"}), names);

    std::vector<ScriptingMethodPtr> own;
    // Options combine as bits. Leaving out the bases and the instance methods leaves the static
    // Count alone.
    CollectMethodsWithOptions(Derived(), own, kScriptingSearchDeclaredOnly | kScriptingSearchStaticOnly);
    ASSERT_EQ(1u, own.size());
    EXPECT_EQ("Count", own[0]->GetName());
}

TEST_F(ScriptingInvocationTest, ArgumentCountAdjustsDownOnly)
{
    // TakeBool has one parameter, so the second argument added below is one too many.
    ScriptingInvocation twoArgs(CallsClass(), "TakeBool");
    twoArgs.AddBoolean(true);
    twoArgs.AddInt(5);
    EXPECT_FALSE(twoArgs.Check());
    EXPECT_FALSE(twoArgs.InvokeChecked()) << "a mismatched call must not run";
    // Surplus arguments are dropped from the end: two become one, the boolean stays, and the check
    // passes.
    twoArgs.AdjustArgumentsToMethod();
    EXPECT_EQ(1, twoArgs.arguments.GetCount());
    EXPECT_TRUE(twoArgs.Check());

    ScriptingInvocation mix(CallsClass(), "Mix");
    mix.AddBoolean(true);
    mix.AddInt(1);
    mix.AdjustArgumentsToMethod();
    // Mix takes seven parameters and two were given. Adjusting cannot invent the other five, so
    // Check has to be repeated after it.
    EXPECT_EQ(2, mix.arguments.GetCount()) << "a longer parameter list leaves the arguments alone";
    EXPECT_FALSE(mix.Check());
}

TEST_F(ScriptingInvocationTest, EveryArgumentKindReachesTheScript)
{
    ScriptingInvocation mix(CallsClass(), "Mix");
    ScriptingObjectRef target = ScriptingObjectNew(CallsClass());
    ScriptingObjectRef node = ScriptingObjectNew(&Node::StaticClass());
    ScriptingArrayRef array = ScriptingArrayNew(&SR::ClassOf<int32_t>(), 3);
    // The three parts are binary fractions adding up to exactly 0.875, so they can be recognised
    // in the sum that Mix returns.
    Vector3Like v{0.25f, 0.5f, 0.125f};
    mix.object = target.Get();
    mix.AddBoolean(true);
    mix.AddInt(20);
    mix.AddFloat(0.0625f);
    mix.AddString("h\xC3\xA9llo");
    mix.AddObject(node.Get());
    mix.AddStruct(&v);
    mix.AddArray(array.Get());
    ASSERT_TRUE(mix.Check());

    uint32_t boolSlot;
    // Each entry of the argument array points to the value's storage. Copying four bytes shows
    // that the upper ones are zero too, which a single-byte write would not ensure.
    std::memcpy(&boolSlot, mix.arguments.GetArguments()[0], sizeof boolSlot);
    EXPECT_EQ(1u, boolSlot) << "a boolean travels as 4 bytes holding 0 or 1";

    ScriptingObjectRef result = mix.Invoke();
    ASSERT_TRUE(result);
    EXPECT_FALSE(mix.exception);
    // Each argument leaves its own mark in the sum: 1000 for true, 20, 0.0625, 0.875 for the
    // vector, 10000 for the object and 100000 for each of the three array elements, together
    // 311020.9375. The string adds nothing and is checked through lastText.
    EXPECT_FLOAT_EQ(1000.0f + 20.0f + 0.0625f + 0.875f + 10000.0f + 300000.0f, SR::Unbox<float>(result));
    EXPECT_EQ("h\xC3\xA9llo", Calls::lastText);
}

TEST_F(ScriptingInvocationTest, ThrowingCallLogsOnceWithInstanceIDAndNextCallRuns)
{
    ScriptingObjectRef target = ScriptingObjectNew(CallsClass());
    // The counter is static and other tests call After too, so it has to start from zero here.
    Calls::afterCount = 0;

    ScriptingInvocation boom(CallsClass(), "Boom");
    boom.object = target.Get();
    boom.objectInstanceID = 4242;
    // A throwing call gives back a null reference, just as a method without a result does; the
    // exception member tells the two apart.
    EXPECT_FALSE(boom.Invoke());
    ASSERT_TRUE(boom.exception);
    EXPECT_EQ("InvalidCastException", boom.exception->GetClass().GetName());

    ScriptingInvocation after(CallsClass(), "After");
    after.object = target.Get();
    after.Invoke();
    EXPECT_EQ(1, Calls::afterCount) << "the engine must carry on after a script exception";

    // Two calls ran but one entry was dispatched, so the successful call logged nothing.
    ASSERT_EQ(1u, Dispatched().size());
    const DispatchedEntry& entry = Dispatched()[0];
    EXPECT_EQ(0x20104u, entry.mode);
    EXPECT_EQ(4242, entry.instanceID);
    EXPECT_EQ("InvalidCastException: boom from script", entry.message);
    EXPECT_NE(std::string::npos, entry.fullStackTrace.find("Calls:Boom"));
    EXPECT_EQ(-1, entry.line);

    ScriptingInvocation quiet(CallsClass(), "Boom");
    quiet.object = target.Get();
    quiet.logExceptions = false;
    ScriptingExceptionRef out;
    EXPECT_FALSE(quiet.InvokeWithArgs(out));
    EXPECT_TRUE(out);
    // The out parameter and the member refer to the same exception object, not to two equal ones.
    EXPECT_EQ(out.Get(), quiet.exception.Get());
    EXPECT_EQ(1u, Dispatched().size()) << "logging off must log nothing";

    // A later successful call clears the remembered exception.
    quiet.method = FindMethodWithOptions(CallsClass(), "After", 0);
    // The invocation is reused with another method. Its exception member must describe the latest
    // call, or a caller would take the old failure for a new one.
    quiet.Invoke();
    EXPECT_FALSE(quiet.exception);
}

TEST_F(ScriptingInvocationTest, ReturnBoolIsTrueOnlyForATrueResult)
{
    ScriptingObjectRef target = ScriptingObjectNew(CallsClass());
    struct Case
    {
        const char* method;
        bool expected;
    };
    // Three of the false rows are not a returned false: Boom throws, ReturnInt gives a result that
    // is no boolean, and After returns nothing.
    const Case cases[] = {
        {"ReturnTrue", true}, {"ReturnFalse", false}, {"Boom", false}, {"ReturnInt", false}, {"After", false}};
    for (const Case& c : cases)
    {
        ScriptingInvocation invocation(CallsClass(), c.method);
        invocation.object = target.Get();
        invocation.logExceptions = false;
        EXPECT_EQ(c.expected, invocation.InvokeReturnBool()) << c.method;
    }
    // No method is ever set, so this also covers a lookup that failed.
    ScriptingInvocationNoArgs none;
    EXPECT_FALSE(none.InvokeReturnBool()) << "no method, no call";
}

// Results read without a box hold what the boxed call gives; a method whose
// result is of another class is not called at all.
TEST_F(ScriptingInvocationTest, UnboxedResultsMatchTheBoxedPathAndRefuseOtherClasses)
{
    ScriptingObjectRef target = ScriptingObjectNew(CallsClass());
    ScriptingArrayRef array = ScriptingArrayNew(&SR::ClassOf<int32_t>(), 2);
    const Vector3Like v{1.0f, 2.0f, 3.0f};
    // Gives both paths the same target and arguments. The list is filled for Mix alone, as the
    // other methods here take no arguments, and the method is recognised by its pointer because
    // repeated searches return the same one.
    const auto prepare = [&](ScriptingInvocation& invocation)
    {
        invocation.object = target.Get();
        invocation.objectInstanceID = 77;
        if (invocation.method == FindMethodWithOptions(CallsClass(), "Mix", 0))
        {
            invocation.AddBoolean(true);
            invocation.AddInt(5);
            invocation.AddFloat(0.25f);
            invocation.AddString("mixed");
            invocation.AddObject(target.Get());
            invocation.AddStruct(&v);
            invocation.AddArray(array.Get());
        }
    };
    const auto boxed = [&](const char* name)
    {
        ScriptingInvocation invocation(CallsClass(), name);
        prepare(invocation);
        return invocation.Invoke();
    };
    // Builds a fresh invocation for each call, so no arguments are left over from an earlier one.
    // The type of out decides which result class is accepted.
    const auto unboxed = [&](const char* name, auto& out)
    {
        ScriptingInvocation invocation(CallsClass(), name);
        prepare(invocation);
        return invocation.InvokeUnboxed(out);
    };

    for (const char* name : {"ReturnTrue", "ReturnFalse"})
    {
        bool value = false;
        EXPECT_TRUE(unboxed(name, value)) << name;
        EXPECT_EQ(SR::Unbox<bool>(boxed(name)), value) << name;
    }
    int32_t number = 0;
    EXPECT_TRUE(unboxed("ReturnInt", number));
    EXPECT_EQ(IntResult(boxed("ReturnInt")), number);
    float mixed = 0.0f;
    EXPECT_TRUE(unboxed("Mix", mixed));
    // Both paths run the same computation, so the results are compared exactly; the tolerant
    // comparison is kept for the hand-written sum, 211011.25.
    EXPECT_EQ(SR::Unbox<float>(boxed("Mix")), mixed);
    EXPECT_FLOAT_EQ(1000.0f + 5.0f + 0.25f + 6.0f + 10000.0f + 200000.0f, mixed);

    Calls::afterCount = 0;
    // The starting value of -1 shows that a refused call leaves the output alone. ReturnInt gives
    // an int, which is not converted to float.
    float wrongClass = -1.0f;
    EXPECT_FALSE(unboxed("ReturnInt", wrongClass));
    EXPECT_EQ(-1.0f, wrongClass);
    int32_t fromVoid = -1;
    EXPECT_FALSE(unboxed("After", fromVoid));
    // After would have raised the counter to 1, so zero proves the refusal came before the call
    // and not after it.
    EXPECT_EQ(0, Calls::afterCount) << "a refused call must not run";
    ScriptingInvocation boom(CallsClass(), "Boom");
    boom.object = target.Get();
    int32_t ignored = 0;
    // Boom would throw if it ran. It has no int result, so it is turned away first and nothing
    // reaches the log.
    EXPECT_FALSE(boom.InvokeUnboxed(ignored));
    EXPECT_TRUE(Dispatched().empty()) << "the refused call threw nothing";
}

TEST_F(ScriptingInvocationTest, ConstructorsResolveByNames)
{
    ScriptingInvocation byNames("MonoFacadeGame.dll", "", "SearchDerived", "OnlyInBase");
    // OnlyInBase is asked for under the derived class's name and resolves to the base's own
    // method.
    EXPECT_EQ(&SearchBase::StaticClass().GetMethods()[1], byNames.method);
    ScriptingInvocation missing("MonoFacadeGame.dll", "", "SearchDerived", "Nope");
    // A failed lookup does not throw from the constructor; it leaves the method null for the
    // caller to test.
    EXPECT_EQ(nullptr, missing.method);
    ScriptingObjectRef target = ScriptingObjectNew(Derived());
    byNames.object = target.Get();
    EXPECT_EQ(2, IntResult(byNames.Invoke()));
}

TEST_F(ScriptingInvocationTest, ArgumentListCallRefusesTooFewArguments)
{
    ScriptingObjectRef target = ScriptingObjectNew(CallsClass());
    ScriptingMethodPtr mix = FindMethodWithOptions(CallsClass(), "Mix", 0);
    ScriptingArgumentList shortList;
    shortList.AddBoolean(false);
    ScriptingExceptionRef exception;
    // Mix wants seven arguments and the list holds one, so the call is refused and the reason is
    // handed back as a script exception.
    EXPECT_FALSE(ScriptingInvokeMethod(mix, target.Get(), shortList, &exception, true));
    ASSERT_TRUE(exception) << "the runtime would have read arguments past the list";
    EXPECT_EQ("ArgumentException", exception->GetClass().GetName());

    ScriptingArgumentList one;
    one.AddBoolean(true);
    ScriptingMethodPtr takeBool = FindMethodWithOptions(CallsClass(), "TakeBool", 0);
    // The variable still holds the ArgumentException from the refused call, so this also shows
    // that a successful call resets it.
    ScriptingInvokeMethod(takeBool, target.Get(), one, &exception, false);
    EXPECT_FALSE(exception);
    EXPECT_EQ(1u, Calls::lastBoolBits);
}
