/*
 * Exercises the conversion of numbers and script objects to text, first through the native number
 * formatters and then through composite texts with indexed items. Each table row passes a UTF-8
 * format through small helpers that convert it to UTF-16, call the formatter and convert the
 * result back, so expectations stay plain literals. Failing calls are turned into an exception
 * reference that the tests inspect. The fixture initializes the script runtime first, because the
 * tests also create boxed values, strings and arrays.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "ScriptAPI/MathTypes.h"
#include "ScriptAPI/OrvexString.h"
#include "ScriptAPI/YieldInstructions.h"

namespace OrvexStringTestsCpp
{

namespace SR = ScriptRuntime;
using namespace OrvexEngine;

namespace
{
class OrvexStringTest : public ::testing::Test
{
protected:
    // Runs before each test of the fixture, so one process may call the initialization many times.
    void SetUp() override { SR::Initialize(); }
};

std::string Utf8(const std::u16string& text)
{
    return SR::Utf16ToUtf8(text);
}

std::string Single(float value, const char* format)
{
    return Utf8(FormatSingle(value, SR::Utf8ToUtf16(format)));
}
std::string Double(double value, const char* format)
{
    return Utf8(FormatDouble(value, SR::Utf8ToUtf16(format)));
}
// The bits argument is the width of the integer type the value came from. It matters for
// hexadecimal output of negatives: -1 gives FF at 8 bits, but ffffffff at 32 bits with x8.
std::string Int(int64_t value, int bits, const char* format)
{
    return Utf8(FormatInteger(value, bits, SR::Utf8ToUtf16(format)));
}

// The exception a formatting call raised (null when none), with its text.
SR::Ref<SR::Exception> Raised(const std::function<void()>& call)
{
    // Only script exceptions are caught. Any other C++ exception leaves this helper and fails the
    // test in the framework.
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
} // namespace

TEST_F(OrvexStringTest, StandardFormatsOfFloats)
{
    // G turns to scientific notation once the exponent reaches the precision: 1234567 has exponent
    // 6 and stays plain with seven digits, while 1e7 becomes 1E+07, and 12345.678 under g3 becomes
    // 1.23e+04. G writes at least two exponent digits, E three. R adds digits only when needed to
    // read the same float back, hence 0.333333343 but 0.1. The currency literals are split because
    // a hex escape would otherwise swallow the digits that follow it.
    struct Case
    {
        float value;
        const char* format;
        const char* expected;
    } cases[] = {
        {1234.5678f, "F2", "1234.57"},
        {2.5f, "F0", "3"}, // halves away from zero on the decimal digits
        {-2.5f, "F0", "-3"},
        {-0.04f, "F1", "0.0"}, // a value that rounds to zero loses its sign
        {-0.0f, "G", "0"},
        {0.05f, "F1", "0.1"},
        {9.96f, "F1", "10.0"},
        {123456.789f, "F3", "123456.800"}, // seven significant digits, then zeros
        {1234567.0f, "N1", "1,234,567.0"},
        {0.1f, "", "0.1"},
        {0.1f, "G", "0.1"},
        {1.0f / 3.0f, "G", "0.3333333"},
        {0.0001f, "G", "0.0001"},
        {0.00001f, "G", "1E-05"},
        {1e7f, "G", "1E+07"},
        {1234567.0f, "G", "1234567"},
        {12345.678f, "g3", "1.23e+04"},
        {12345.678f, "E3", "1.235E+004"},
        {-0.000123f, "e2", "-1.23e-004"},
        {0.0f, "E2", "0.00E+000"},
        {0.125f, "P1", "12.5 %"},
        {-0.125f, "P0", "-13 %"},
        {1234.5f, "C",
         "\xC2\xA4"
         "1,234.50"},
        {-1.0f, "C0",
         "(\xC2\xA4"
         "1)"},
        {1.0f / 3.0f, "R", "0.333333343"},
        {0.1f, "R", "0.1"},
        {std::numeric_limits<float>::quiet_NaN(), "F2", "NaN"},
        {std::numeric_limits<float>::infinity(), "E", "Infinity"},
        {-std::numeric_limits<float>::infinity(), "0.0", "-Infinity"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.value << " as '" << c.format << "'");
        EXPECT_EQ(Single(c.value, c.format), c.expected);
    }
    // Fifteen digits would print this sum as 0.3, which reads back as a different double, so R
    // goes to seventeen. Plain G stays at fifteen.
    EXPECT_EQ(Double(0.1 + 0.2, "R"), "0.30000000000000004");
    EXPECT_EQ(Double(1.0 / 3.0, "G"), "0.333333333333333");
}

TEST_F(OrvexStringTest, StandardFormatsOfIntegers)
{
    // D pads the digits and does not count the sign, so -5 under D3 is -005. X shows the two's
    // complement cut to the given width: -2 at 16 bits is FFFE. The last row guards the smallest
    // 64-bit value, whose magnitude does not fit in int64_t and so cannot be found by plain
    // negation.
    struct Case
    {
        int64_t value;
        int bits;
        const char* format;
        const char* expected;
    } cases[] = {
        {42, 32, "", "42"},
        {-5, 32, "D3", "-005"},
        {10, 32, "D4", "0010"},
        {255, 32, "X", "FF"},
        {-1, 32, "x8", "ffffffff"},
        {-1, 8, "X", "FF"},
        {-2, 16, "X", "FFFE"},
        {255, 32, "X4", "00FF"},
        {1234567, 32, "N0", "1,234,567"},
        {-1234, 32, "F1", "-1234.0"},
        {12345, 32, "G2", "1.2E+04"},
        {12345, 32, "G", "12345"},
        {0, 32, "G", "0"},
        {7, 32, "P0", "700 %"},
        {std::numeric_limits<int64_t>::min(), 64, "", "-9223372036854775808"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.value << " as '" << c.format << "'");
        EXPECT_EQ(Int(c.value, c.bits, c.format), c.expected);
    }
    // This value would be -1 if it passed through the signed path, so it needs the unsigned entry
    // point.
    EXPECT_EQ(Utf8(FormatUnsigned(std::numeric_limits<uint64_t>::max(), u"")), "18446744073709551615");
}

TEST_F(OrvexStringTest, CustomFormats)
{
    // Sections split by semicolons serve positive, negative and zero values. The negative section
    // supplies its own sign, so -1.5 gives (1.5) without a minus. With scientific formats the
    // placeholders before the point set how many digits stand there: 12345 under 00.0E+0 is 12.3
    // with exponent 3. E+ always writes the exponent's sign, e- only a minus. Percent scales
    // before rounding, so 0.125 becomes 12.5 and then 13.
    struct Case
    {
        double value;
        const char* format;
        const char* expected;
    } cases[] = {
        {1234.5, "#,##0.00", "1,234.50"},
        {0.5, "#.##", ".5"},
        {0, "#.##", ""},
        {1.0, "0.##", "1"},
        {5, "000", "005"},
        {12345, "00", "12345"}, // the first placeholder takes the extra digits
        {5551234, "###-####", "555-1234"},
        {1234567, "0,,", "1"}, // each comma before the point divides by a thousand
        {1234567, "#,##0,", "1,235"},
        {0.125, "0%", "13%"},
        {12345, "0.0E+00", "1.2E+04"},
        {0.00012345, "0.00e-0", "1.23e-4"},
        {12345, "00.0E+0", "12.3E+3"},
        {-1.5, "0.0;(0.0);zero", "(1.5)"},
        {0, "0.0;(0.0);zero", "zero"},
        {-0.01, "0.0;(0.0);zero", "zero"}, // rounds to zero: the zero section
        {-0.01, "0.0;(0.0)", "0.0"},
        {-2, "0.0", "-2.0"},
        {5, "'#'0", "#5"},
        {5, "\\#0 \"units\"", "#5 units"},
        {1.5, ".00", "1.50"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.value << " as '" << c.format << "'");
        EXPECT_EQ(Double(c.value, c.format), c.expected);
    }
    // Integers and floats share the custom format rules: the second section replaces the minus
    // here, and 2.5 rounds away from zero below.
    EXPECT_EQ(Int(-42, 32, "#;minus #"), "minus 42");
    EXPECT_EQ(Single(2.5f, "0"), "3");
}

TEST_F(OrvexStringTest, FormatsNumberTypesTheyDoNotFit)
{
    // D and X accept integers only, R accepts floating-point values only, and Q is no known
    // specifier. Each must raise instead of falling back to a default format.
    for (auto call :
         std::initializer_list<std::function<void()>>{
             [] { FormatSingle(1.5f, u"D"); },
             [] { FormatSingle(1.5f, u"X"); },
             [] { FormatInteger(1, 32, u"R"); },
             [] { FormatInteger(1, 32, u"Q"); },
         })
    {
        SR::Ref<SR::Exception> e = Raised(call);
        ASSERT_TRUE(e);
        // Comparing class addresses demands exactly this class; a derived exception would fail.
        EXPECT_EQ(&e->GetClass(), &FormatException::StaticClass());
        EXPECT_EQ(e->GetClass().GetFullName(), "System.FormatException");
    }
}

TEST_F(OrvexStringTest, CompositeFormatting)
{
    SR::Ref<SR::Object> number = SR::Box(42);
    // The number after the comma is a minimum width, right-aligned when positive and left-aligned
    // when negative; spaces around index and width are accepted. In {0:X}}} the doubled brace
    // becomes part of the format, making it X}, which is no standard specifier and is therefore
    // copied out as literal text. A null argument prints as nothing, and an object without its own
    // text prints its full class name.
    struct Case
    {
        const char* fmt;
        const char* expected;
    } cases[] = {
        {"{0}", "42"},
        {"[{0,5}|{0,-5}]", "[   42|42   ]"},
        {"[{0 , -4 :D3}]", "[042 ]"},
        {"{{{0}}}", "{42}"},
        {"{0:X} }}", "2A }"},
        {"{0:X}}}", "X}"}, // "}}" inside an item format is a literal brace
        {"{1}{0}{1}", "ab42ab"},
        {"{2}|{3}|{4}", "|True|(1.0, 2.0, 3.0)"},
        {"{1:F2}", "ab"}, // strings ignore the item format
        {"{5}", "OrvexEngine.WaitForFixedUpdate"},
        {"{6}", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC"},
        {"", ""},
    };
    // The positions here are the indexes used in the table above, so inserting an element in the
    // middle changes the meaning of the rows.
    SR::Ref<SR::Object> args[] = {number,
                                  SR::String::FromUtf8("ab"),
                                  nullptr,
                                  SR::Box(true),
                                  SR::Box(Vector3(1, 2, 3)),
                                  WaitForFixedUpdate::New(),
                                  SR::String::FromUtf8("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC")};
    SR::ArrayRef<SR::Ref<SR::Object>> array = SR::ArrayRef<SR::Ref<SR::Object>>::New(std::size(args));
    for (size_t i = 0; i < std::size(args); ++i)
        array->SetRef(i, args[i]);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fmt);
        EXPECT_EQ(SR::ToUtf8(OrvexString::Format(SR::String::FromUtf8(c.fmt), array)), c.expected);
    }
}

TEST_F(OrvexStringTest, MalformedCompositeTextsRaise)
{
    // The array below holds one element, so {1} is well formed but out of range and gets its own
    // message. The other rows are syntax errors, including {-1}: a minus is not accepted in an
    // index.
    struct Case
    {
        const char* fmt;
        const char* message;
    } cases[] = {
        {"{1}", "Index (zero based)"}, {"{0", "correct format"},    {"a}b", "correct format"},
        {"{a}", "correct format"},     {"{}", "correct format"},    {"{0,}", "correct format"},
        {"{0:F2", "correct format"},   {"{0:{}", "correct format"}, {"{-1}", "correct format"},
    };
    SR::ArrayRef<SR::Ref<SR::Object>> array = SR::ArrayRef<SR::Ref<SR::Object>>::New(1);
    array->SetRef(0, SR::Box(1.5f));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fmt);
        SR::Ref<SR::Exception> e = Raised([&] { OrvexString::Format(SR::String::FromUtf8(c.fmt), array); });
        ASSERT_TRUE(e);
        EXPECT_EQ(&e->GetClass(), &FormatException::StaticClass());
        // Only a fragment of the message is matched, so the rest of its wording may change.
        EXPECT_NE(e->GetMessage().find(c.message), std::string::npos) << e->GetMessage();
    }
    // A null text or a null array is an argument error, not a format error. Derived classes are
    // accepted here, unlike in the loop above.
    SR::Ref<SR::Exception> e = Raised([&] { OrvexString::Format(nullptr, array); });
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->IsInstanceOf(SR::ArgumentException::StaticClass()));
    e = Raised([&] { OrvexString::Format(SR::String::FromUtf8("{0}"), nullptr); });
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->IsInstanceOf(SR::ArgumentException::StaticClass()));
}

TEST_F(OrvexStringTest, ScriptFormatIsRegisteredAsAStaticMethod)
{
    // The lookup goes by name and argument count, the way a caller without the C++ declaration
    // would find the method.
    const SR::Method* method = OrvexString::StaticClass().FindMethod("Format", 2, SR::SearchOptions::StaticOnly);
    ASSERT_NE(method, nullptr);
    SR::Ref<SR::String> fmt = SR::String::FromUtf8("<{0:F1}>");
    SR::ArrayRef<SR::Ref<SR::Object>> array = SR::ArrayRef<SR::Ref<SR::Object>>::New(1);
    array->SetRef(0, SR::Box(0.25f));
    // Reference arguments are passed as raw object pointers, so fmt and array must stay alive
    // until the call returns.
    void* args[] = {fmt.Get(), array.Get()};
    SR::Ref<SR::Exception> exception;
    // A static method takes no target object, hence the null; a raised exception arrives through
    // the last argument.
    SR::Ref<SR::Object> result = SR::Invoke(*method, nullptr, args, &exception);
    ASSERT_FALSE(exception);
    // 0.25 rounds away from zero at one decimal, giving 0.3.
    EXPECT_EQ(SR::ToUtf8(SR::Cast<SR::String>(result)), "<0.3>");
    EXPECT_FALSE(OrvexString::StaticClass().IsInstantiable());
}
} // namespace OrvexStringTestsCpp
