/*
 * Pins down the text helpers mostly through tables of inputs and expected results, concentrating
 * on the edges: empty text, bytes next to the letter ranges, bytes above 0x7F, values out of range
 * and input that ends early. Each test stands alone and shares no state with the others. Failure
 * messages print the input so that a failing table row can be found.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Runtime/Core/Utilities/StringUtilities.h"

TEST(StringUtilitiesTest, StrICmpFoldsOnlyAsciiLetters)
{
    struct Case
    {
        const char* a;
        const char* b;
        // Only the sign is checked in the table; the exact differences are checked after the loop.
        int sign;
    };
    // '[' and '{', like '@' and '`', lie 32 apart just as 'A' and 'a' do, but are not letters.
    // Folding by setting that one bit would wrongly make them equal.
    const Case cases[] = {
        {"ABC", "abc", 0},
        {"a", "b", -1},
        {"b", "A", 1},
        {"[", "{", -1},
        {"@", "`", -1},
        {"abc", "ab", 1},
        {"", "", 0},
        {"", "a", -1},
        {"MiXeD", "mixed", 0},
        // Bytes above 0x7F compare as signed values: they sort before ASCII.
        {"\xC3", "a", -1},
        {"\xC3\xA9", "\xC3\x89", 1},
    };
    for (const Case& c : cases)
    {
        const int result = StrICmp(c.a, c.b);
        // Reduces the result to -1, 0 or 1: a difference of 99 gives 1 - 0 = 1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << '"' << c.a << "\" vs \"" << c.b << '"';
    }
    EXPECT_EQ(StrICmp("a", "b"), 'a' - 'b');
    EXPECT_EQ(StrICmp("[", "{"), '[' - '{');
    EXPECT_EQ(StrICmp(std::string("Data"), std::string("DATA")), 0);
}

TEST(StringUtilitiesTest, StrCmpDoesNotFold)
{
    EXPECT_NE(StrCmp("ABC", "abc"), 0);
    EXPECT_EQ(StrCmp("ABC", "ABC"), 0);
    EXPECT_EQ(StrCmp("A", "a"), 'A' - 'a');
    // 0x80 reads as -128, so the difference is -128 - 97 = -225; an unsigned comparison would give
    // a positive one.
    EXPECT_LT(StrCmp("\x80", "a"), 0);
}

TEST(StringUtilitiesTest, StringStartsWith)
{
    EXPECT_TRUE(StringStartsWith("anything", ""));
    EXPECT_TRUE(StringStartsWith("", ""));
    EXPECT_TRUE(StringStartsWith("level12", "level"));
    EXPECT_FALSE(StringStartsWith("lev", "level"));
    // The prefix test does not fold case.
    EXPECT_FALSE(StringStartsWith("Level1", "level"));
}

TEST(StringUtilitiesTest, StringToInt)
{
    struct Case
    {
        const char* text;
        int64_t value;
    };
    // A sign must touch its digits, so "- 5" yields 0, whereas white space before the number is
    // skipped. The last two rows exceed 64 bits and land on the limits.
    const Case cases[] = {
        {"42", 42},
        {"  -17abc", -17},
        {"+8", 8},
        {"abc", 0},
        {"", 0},
        {"\t\n 5", 5},
        {"- 5", 0},
        {"9999999999", 9999999999LL},
        {"99999999999999999999999", INT64_MAX},
        {"-99999999999999999999999", INT64_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringToInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(StringUtilitiesTest, IntToString)
{
    EXPECT_EQ(IntToString(0), "0");
    EXPECT_EQ(IntToString(-42), "-42");
    EXPECT_EQ(IntToString(INT32_MIN), "-2147483648");
    EXPECT_EQ(IntToString(INT32_MAX), "2147483647");
}

TEST(StringUtilitiesTest, SimpleStringToFloat)
{
    struct Case
    {
        const char* text;
        float value;
        int consumed;
    };
    // Parsing stops at the first character that does not fit: "1e5" uses one character and gives
    // 1. A lone "-" consumes its sign although no digit follows, and its negative zero compares
    // equal to 0.
    const Case cases[] = {
        {"-12.5x", -12.5f, 5}, {"7.", 7.0f, 2},      {".5", 0.5f, 2},          {"+3", 3.0f, 2},
        {"", 0.0f, 0},         {"x", 0.0f, 0},       {"1e5", 1.0f, 1},         {"-", 0.0f, 1},
        {" 4", 0.0f, 0},       {"0.125", 0.125f, 5}, {"123.456", 123.456f, 7},
    };
    for (const Case& c : cases)
    {
        // Starts at a value the parser never writes, so a missing write cannot pass for the
        // expected 0.
        int consumed = -1;
        EXPECT_FLOAT_EQ(SimpleStringToFloat(c.text, &consumed), c.value) << '"' << c.text << '"';
        EXPECT_EQ(consumed, c.consumed) << '"' << c.text << '"';
    }
    // Without the second argument the count pointer is null and must not be written through.
    EXPECT_FLOAT_EQ(SimpleStringToFloat("2.5"), 2.5f);
}

TEST(StringUtilitiesTest, HexStringToBytes)
{
    uint8_t bytes[4] = {0, 0, 0, 0};
    EXPECT_EQ(HexStringToBytes("0aFF", 2, bytes), 2u);
    EXPECT_EQ(bytes[0], 10);
    EXPECT_EQ(bytes[1], 255);

    EXPECT_EQ(HexStringToBytes("DEADbeef", 4, bytes), 4u);
    EXPECT_EQ(bytes[0], 0xDE);
    EXPECT_EQ(bytes[1], 0xAD);
    EXPECT_EQ(bytes[2], 0xBE);
    EXPECT_EQ(bytes[3], 0xEF);

    // Characters are not validated: 'G' reads as 16, keeping the low eight bits.
    EXPECT_EQ(HexStringToBytes("G0", 1, bytes), 1u);
    // 16 * 16 + 0 is 256, whose low eight bits are 0.
    EXPECT_EQ(bytes[0], static_cast<uint8_t>(16 * 16));
}

TEST(StringUtilitiesTest, HexStringToBytesStopsAtEndOfText)
{
    // Distinct starting values show which bytes the decoder left alone.
    uint8_t bytes[4] = {0x11, 0x22, 0x33, 0x44};
    EXPECT_EQ(HexStringToBytes("0102f", 4, bytes), 2u) << "decoded past the end of the text";
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_EQ(bytes[1], 0x02);
    EXPECT_EQ(bytes[2], 0x33) << "a byte without its text was written";
    EXPECT_EQ(bytes[3], 0x44);
}

TEST(StringUtilitiesTest, BytesToHexStringRoundTrips)
{
    // 0x00 and 0x0F need their leading zero digit, and 0x10 against 0x0F would expose swapped
    // nibbles.
    const uint8_t data[] = {0x00, 0x0F, 0xA5, 0xFF, 0x10};
    const std::string hex = BytesToHexString(data, sizeof(data));
    EXPECT_EQ(hex, "000fa5ff10");
    uint8_t back[sizeof(data)] = {};
    EXPECT_EQ(HexStringToBytes(hex, sizeof(data), back), sizeof(data));
    // Built with explicit lengths, so the comparison does not end at the leading zero byte.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back), sizeof(back)),
              std::string(reinterpret_cast<const char*>(data), sizeof(data)));
    EXPECT_EQ(BytesToHexString(data, 0), "");
}

TEST(StringUtilitiesTest, ConcatAndAppend)
{
    EXPECT_EQ(ConcatStrings("Assets/", "Foo"), "Assets/Foo");
    EXPECT_EQ(ConcatStrings("", ""), "");
    const std::string base = "level";
    EXPECT_EQ(AppendCString(base, "0"), "level0");
    EXPECT_EQ(base, "level") << "AppendCString changed its input";
}

TEST(StringUtilitiesTest, ToLowerFoldsOnlyASCIILetters)
{
    EXPECT_EQ(ToLower("Clip.MP3"), "clip.mp3");
    // '@' and '[' border the upper-case range, '`' and '{' the lower-case one; only 'A' and 'Z'
    // may change.
    EXPECT_EQ(ToLower("[@AZ`az{]"), "[@az`az{]") << "the bytes around the letters changed";
    // UTF-8 of "ÄÖ" keeps its bytes.
    EXPECT_EQ(ToLower("\xC3\x84\xC3\x96X"), "\xC3\x84\xC3\x96x");
    EXPECT_EQ(ToLower(""), "");
}
