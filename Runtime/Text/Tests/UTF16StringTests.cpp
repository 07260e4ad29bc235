/*
 * Checks the conversion of UTF-8 into UTF-16 units and who owns those units. Malformed input is
 * not rejected: in these cases each bad byte turns into one U+FFFD, so the three bytes of an
 * encoded surrogate give three.
 */
#include <gtest/gtest.h>

#include "Runtime/Text/UTF16String.h"

TEST(UTF16String, ConvertsUTF8)
{
    struct Case
    {
        const char* utf8;
        std::u16string expected;
    };
    // The \xFF literal is split before the b, which the hex escape would otherwise swallow as
    // another digit.
    const Case cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9D\x84\x9E", u"\U0001D11E"}, // a surrogate pair
        {"a\xFF"
         "b",
         u"a\uFFFD"
         u"b"},                                  // not a lead byte
        {"\xE2\x82", u"\uFFFD\uFFFD"},           // truncated at the end
        {"\xC0\xAF", u"\uFFFD\uFFFD"},           // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // an encoded surrogate
    };
    for (const Case& c : cases)
    {
        const UTF16String s(c.utf8);
        // The lengths must match first, or the loop could read past the end of s.text.
        ASSERT_EQ(int32_t(c.expected.size()), s.length) << c.utf8;
        for (size_t i = 0; i < c.expected.size(); i++)
            EXPECT_EQ(uint16_t(c.expected[i]), s.text[i]) << c.utf8 << " unit " << i;
    }
    EXPECT_EQ(nullptr, UTF16String("").text) << "empty text holds no buffer";
}

TEST(UTF16String, CopiesOwnBorrowedUnits)
{
    const uint16_t units[] = {'h', 'i'};
    UTF16String borrowed(units, 2);
    EXPECT_FALSE(borrowed.owned);
    UTF16String copy(borrowed);
    EXPECT_TRUE(copy.owned);
    EXPECT_NE(borrowed.text, copy.text);
    EXPECT_TRUE(copy == borrowed);
    // Same length but a different last unit, so comparing lengths is not enough.
    EXPECT_FALSE(copy == UTF16String("ho"));
    EXPECT_TRUE(UTF16String() == UTF16String(""));
}
