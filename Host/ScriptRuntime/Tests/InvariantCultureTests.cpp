/*
 * Pins how numbers and booleans are written and read as culture-independent text. Formatting is
 * checked against exact strings, floats are also fed back into the parser, and the parser is given
 * malformed or out-of-range text it must refuse.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Host/ScriptRuntime/InvariantCulture.h"

namespace IC = ScriptRuntime::InvariantCulture;

TEST(InvariantCultureTests, FloatsHaveAtMostSevenSignificantDigits)
{
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0"},
        {0.5f, "0.5"},
        {1.0f / 3.0f, "0.3333333"},
        {2.0f / 3.0f, "0.6666667"},
        {-1.5f, "-1.5"},
        {100.0f, "100"},
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568E+07"},
        {1e7f, "1E+07"},
        {0.0001f, "0.0001"},
        {1e-5f, "1E-05"},
        {3.4028235e38f, "3.402823E+38"},
        {1.401298e-45f, "1.401298E-45"},
        {NAN, "NaN"},
        {INFINITY, "Infinity"},
        {-INFINITY, "-Infinity"},
    };
    for (const auto& [value, text] : cases)
    {
        EXPECT_EQ(IC::FormatSingle(value), text);
        // No case has this value, so a parse that reports success without storing a result is
        // noticed.
        float back = 12.0f;
        ASSERT_TRUE(IC::ParseSingle(text, back)) << text;
        // Texts are compared rather than floats, because seven digits can lose precision (12345678
        // comes back as 12345680) and NaN is unequal to itself.
        const std::string again = IC::FormatSingle(back);
        EXPECT_EQ(again, text) << "the text read back writes differently";
    }
}

TEST(InvariantCultureTests, ParsingTakesWhatIsWrittenAndNothingElse)
{
    float f = 0.0f;
    EXPECT_TRUE(IC::ParseSingle(" +1.5\n", f));
    EXPECT_EQ(f, 1.5f);
    EXPECT_TRUE(IC::ParseSingle("-.25", f));
    EXPECT_EQ(f, -0.25f);
    for (const char* bad : {"", " ", "1,5", "1.5x", "1 000", "0x10", "inf", "nan", "--1", "+-1", "1e99", "E5", "."})
        EXPECT_FALSE(IC::ParseSingle(bad, f)) << bad;

    int32_t i = 0;
    EXPECT_TRUE(IC::ParseInt32("-2147483648", i));
    EXPECT_EQ(i, INT32_MIN);
    EXPECT_TRUE(IC::ParseInt32(" +42 ", i));
    EXPECT_EQ(i, 42);
    // 2147483648 is one past the largest int32_t and must be refused rather than wrapped.
    for (const char* bad : {"", "2147483648", "4.0", "1,000", "0x1", "12a", "- 1"})
        EXPECT_FALSE(IC::ParseInt32(bad, i)) << bad;
    EXPECT_EQ(IC::FormatInt32(-305), "-305");

    bool b = false;
    for (const char* word : {"True", "true", "TRUE", " tRuE "})
    {
        // Reset so that each word has to store true itself.
        b = false;
        EXPECT_TRUE(IC::ParseBoolean(word, b) && b) << word;
    }
    EXPECT_TRUE(IC::ParseBoolean("False", b) && !b);
    for (const char* bad : {"", "1", "yes", "Tru", "Falsey"})
        EXPECT_FALSE(IC::ParseBoolean(bad, b)) << bad;
    EXPECT_EQ(IC::FormatBoolean(true), "True");
    EXPECT_EQ(IC::FormatBoolean(false), "False");
}
