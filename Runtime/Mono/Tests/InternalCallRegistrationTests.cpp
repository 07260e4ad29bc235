/*
 * Checks how native functions are registered under script method names and found again. The first
 * test registers through direct calls and looks names up with and without a parameter list; the
 * second expects the entries made by the file-level macro uses to be in the lookup table after
 * RegisterAllInternalCalls. The registered functions are not called here: the tests only compare
 * their addresses. The two tests keep to separate class names, Input and Screen, so neither
 * disturbs the other's entries.
 */
#include <gtest/gtest.h>

#include "Runtime/Mono/InternalCallRegistration.h"

namespace
{
// The functions return different values so that their bodies differ; a linker that folds identical
// functions could otherwise give two of them one address, and the address comparisons would prove
// nothing.
int InputGetAxisRaw()
{
    return 1;
}
int InputGetAxisRawReplacement()
{
    return 2;
}
int ScreenWidth()
{
    return 3;
}
ORVEX_INTERNAL_CALL("OrvexEngine.Tests.Screen::get_width", ScreenWidth);

int ScreenHeight()
{
    return 4;
}
int ScreenDpi()
{
    return 5;
}
// Both registrars come out of one expansion, so they share a line number.
#define INTERNAL_CALL_REGISTRATION_TESTS_SCREEN_PAIR(first, firstFunction, second, secondFunction)                     \
    ORVEX_INTERNAL_CALL(first, firstFunction);                                                                         \
    ORVEX_INTERNAL_CALL(second, secondFunction)
INTERNAL_CALL_REGISTRATION_TESTS_SCREEN_PAIR("OrvexEngine.Tests.Screen::get_height", ScreenHeight,
                                             "OrvexEngine.Tests.Screen::get_dpi", ScreenDpi);
#undef INTERNAL_CALL_REGISTRATION_TESTS_SCREEN_PAIR
} // namespace

TEST(InternalCallRegistration, LookupTriesFullNameThenNameWithoutParameters)
{
    RegisterInternalCall("OrvexEngine.Tests.Input::GetAxisRaw", reinterpret_cast<const void*>(&InputGetAxisRaw));
    struct Case
    {
        const char* name;
        const void* expected;
    };
    // Only the plain name is registered at this point, so "GetAxisRaw(string,int)" is found by
    // dropping everything from the parenthesis on. "GetAxis" shows that a mere prefix does not
    // match, the lower-case name that letter case counts, and the null name that a lookup without
    // a name yields null.
    const Case cases[] = {
        {"OrvexEngine.Tests.Input::GetAxisRaw", reinterpret_cast<const void*>(&InputGetAxisRaw)},
        {"OrvexEngine.Tests.Input::GetAxisRaw(string)", reinterpret_cast<const void*>(&InputGetAxisRaw)},
        {"OrvexEngine.Tests.Input::GetAxisRaw(string,int)", reinterpret_cast<const void*>(&InputGetAxisRaw)},
        {"OrvexEngine.Tests.Input::GetAxis", nullptr},
        {"orvexengine.tests.input::getaxisraw", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, LookupInternalCall(c.name)) << (c.name ? c.name : "null");

    // A name registered with its parameter list wins over the plain one for that overload.
    RegisterInternalCall("OrvexEngine.Tests.Input::GetAxisRaw(int)",
                         reinterpret_cast<const void*>(&InputGetAxisRawReplacement));
    EXPECT_EQ(reinterpret_cast<const void*>(&InputGetAxisRawReplacement),
              LookupInternalCall("OrvexEngine.Tests.Input::GetAxisRaw(int)"));
    EXPECT_EQ(reinterpret_cast<const void*>(&InputGetAxisRaw),
              LookupInternalCall("OrvexEngine.Tests.Input::GetAxisRaw(string)"));

    // This has to come last, because the fallback checks above expect the plain name to lead to
    // InputGetAxisRaw.
    RegisterInternalCall("OrvexEngine.Tests.Input::GetAxisRaw", reinterpret_cast<const void*>(&ScreenWidth));
    EXPECT_EQ(reinterpret_cast<const void*>(&ScreenWidth), LookupInternalCall("OrvexEngine.Tests.Input::GetAxisRaw"))
        << "a name registered again replaces the function";
}

TEST(InternalCallRegistration, EngineListReachesTheTableThroughRegisterAll)
{
    EXPECT_GE(GetEngineInternalCallCount(), 1u);
    RegisterAllInternalCalls();
    EXPECT_EQ(reinterpret_cast<const void*>(&ScreenWidth), LookupInternalCall("OrvexEngine.Tests.Screen::get_width"));
    EXPECT_EQ(reinterpret_cast<const void*>(&ScreenHeight), LookupInternalCall("OrvexEngine.Tests.Screen::get_height"))
        << "the first of two registrars expanded on one line is lost";
    EXPECT_EQ(reinterpret_cast<const void*>(&ScreenDpi), LookupInternalCall("OrvexEngine.Tests.Screen::get_dpi"))
        << "the second of two registrars expanded on one line is lost";
}
