#include "Host/ScriptRuntime/Tests/TestClasses.h"

#include <gtest/gtest.h>

namespace RuntimeTests
{
TEST(ManagedStringTest, Utf8DecodingTable)
{
    struct Case
    {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"ascii", "Orvex", u"Orvex"},
        {"two and three bytes", "\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC"},
        {"astral plane to a surrogate pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
        {"stray continuation byte",
         "a\x80"
         "b",
         u"a\uFFFDb"},
        {"truncated sequence at the end", "a\xE2\x82", u"a\uFFFD"},
        {"truncated sequence before ascii",
         "\xE2\x82"
         "b",
         u"\uFFFDb"},
        {"overlong two-byte form", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three-byte form", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead bytes", "\xFF\xFE", u"\uFFFD\uFFFD"},
        {"encoded lone surrogate", "\xED\xA0\x80", u"\xD800"},
        {"embedded zero kept in a view", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(String::FromUtf8(c.utf8)->View(), c.utf16);
    }
}

TEST(ManagedStringTest, Utf16EncodingRoundTrips)
{
    struct Case
    {
        const char* name;
        std::u16string utf16;
        std::string utf8;
    };
    const Case cases[] = {
        {"empty", u"", ""},
        {"mixed widths", u"a\u00E9\u20AC\xD83D\xDE00", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"lone high surrogate", u"x\xD800y", "x\xED\xA0\x80y"},
        {"lone low surrogate", u"\xDC00", "\xED\xB0\x80"},
        {"reversed pair stays two units", u"\xDE00\xD83D", "\xED\xB8\x80\xED\xA0\xBD"},
        {"high surrogate at the end", u"\xD83D", "\xED\xA0\xBD"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << "round trip";
        Ref<String> managed = String::New(c.utf16);
        EXPECT_EQ(managed->GetLength(), c.utf16.size());
        EXPECT_EQ(managed->GetChars()[managed->GetLength()], u'\0') << "zero-terminated";
        EXPECT_EQ(managed->ToUtf8(), c.utf8);
    }
}

// ASCII runs of every length around the eight-unit steps the front run is
// narrowed in, ended by each kind of unit that is not ASCII (0x80 and 0xFF
// are the edges a test of the high byte alone misses) or by the text's end.
TEST(ManagedStringTest, Utf16EncodingAfterAsciiRunsOfEveryLength)
{
    struct Ending
    {
        const char* name;
        std::u16string utf16;
        std::string utf8;
    };
    const Ending endings[] = {
        {"end", u"", ""},
        {"U+0080", u"\u0080z", "\xC2\x80z"},
        {"U+00FF", u"\u00FF", "\xC3\xBF"},
        {"U+0100", u"\u0100", "\xC4\x80"},
        {"U+20AC then ASCII", u"\u20ACabcdefghij",
         "\xE2\x82\xAC"
         "abcdefghij"},
        {"pair", u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {"lone high surrogate", u"\xD800q", "\xED\xA0\x80q"},
    };
    for (const Ending& e : endings)
        for (size_t run = 0; run <= 25; ++run)
        {
            SCOPED_TRACE(std::string(e.name) + " after " + std::to_string(run));
            std::u16string utf16;
            std::string utf8;
            // The run's top and bottom units among letters.
            for (size_t i = 0; i < run; ++i)
            {
                const char unit = i % 5 == 3 ? '\x7F' : i % 5 == 4 ? '\0' : static_cast<char>('a' + i % 26);
                utf16.push_back(static_cast<char16_t>(unit));
                utf8.push_back(unit);
            }
            utf16 += e.utf16;
            utf8 += e.utf8;
            EXPECT_EQ(Utf16ToUtf8(utf16), utf8);
        }
}

// ASCII runs of every length around the sixteen- and eight-byte steps the
// ASCII check takes, then one byte or sequence that is not ASCII (each kind
// the decoder handles) or the text's end: an ASCII text widens directly, any
// other decodes as the general path does, wherever its first high byte lies.
TEST(ManagedStringTest, Utf8DecodingAfterAsciiRunsOfEveryLength)
{
    struct Ending
    {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    };
    const Ending endings[] = {
        {"end", "", u""},
        {"two bytes", "\xC3\xA9", u"\u00E9"},
        {"three bytes then ASCII",
         "\xE2\x82\xAC"
         "abcdefghijklmnopq",
         u"\u20ACabcdefghijklmnopq"},
        {"four bytes", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        {"truncated at the end", "\xE2\x82", u"\uFFFD"},
        {"truncated before ASCII",
         "\xF0\x9F\x98"
         "z",
         u"\uFFFDz"},
        {"overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"stray continuation", "\x80", u"\uFFFD"},
        {"invalid lead", "\xFF", u"\uFFFD"},
    };
    for (const Ending& e : endings)
        for (size_t run = 0; run <= 40; ++run)
        {
            SCOPED_TRACE(std::string(e.name) + " after " + std::to_string(run));
            std::string utf8;
            std::u16string utf16;
            // The run's top and bottom units among letters.
            for (size_t i = 0; i < run; ++i)
            {
                const char unit = i % 7 == 3 ? '\x7F' : i % 7 == 5 ? '\0' : static_cast<char>('a' + i % 26);
                utf8.push_back(unit);
                utf16.push_back(static_cast<char16_t>(unit));
            }
            utf8 += e.utf8;
            utf16 += e.utf16;
            Ref<String> made = String::FromUtf8(utf8);
            EXPECT_EQ(made->View(), utf16);
            EXPECT_EQ(made->View(), Utf8ToUtf16(utf8));
            EXPECT_EQ(made->GetChars()[made->GetLength()], u'\0') << "zero-terminated";
        }
}

TEST(ManagedStringTest, NullAndZeroTerminatedForms)
{
    Initialize();
    EXPECT_EQ(ToUtf8(Ref<String>()), "");
    EXPECT_EQ(String::FromUtf8Z("ab\0cd")->ToUtf8(), "ab") << "the text ends at the first zero byte";
    EXPECT_EQ(String::FromUtf8Z(nullptr)->GetLength(), 0u);
    EXPECT_EQ(&String::FromUtf8("x")->GetClass(), &String::StaticClass());
    EXPECT_EQ(String::StaticClass().GetType().kind, TypeKind::String);
}
} // namespace RuntimeTests
