/*
 * Checks printf-style formatting into a returned string and into a caller's buffer, including
 * where each cuts a long result. The variadic helpers exist to build the va_list that the
 * list-taking variants need.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "Runtime/Core/Utilities/FormatString.h"

TEST(FormatStringTest, Formats)
{
    EXPECT_EQ(FormatString("level%d", 3), "level3");
    EXPECT_EQ(FormatString("%s-%s", "a", "b"), "a-b");
    EXPECT_EQ(FormatString("%5.2f|%x", 3.14159, 255u), " 3.14|ff");
    EXPECT_EQ(FormatString("%s", ""), "");
}

TEST(FormatStringTest, ResultIsCutTo10239Bytes)
{
    struct Case
    {
        size_t argumentLength;
        size_t resultLength;
    };
    // The lengths lie around the limit: 10238 and 10239 survive whole, 10240 loses one character
    // and 20000 is cut far from its end.
    const Case cases[] = {{20000, 10239}, {10239, 10239}, {10240, 10239}, {10238, 10238}};
    for (const Case& c : cases)
    {
        std::string argument(c.argumentLength, 'q');
        // A distinct first character makes the comparison below notice a result that lost its
        // front instead of its tail.
        argument[0] = 'A';
        const std::string result = FormatString("%s", argument.c_str());
        EXPECT_EQ(result.size(), c.resultLength) << c.argumentLength;
        EXPECT_EQ(result, argument.substr(0, c.resultLength));
    }
    EXPECT_EQ(kFormatStringMaxLength, 10239u);
}

namespace
{
std::string CallVFormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string result = VFormatString(format, args);
    va_end(args);
    return result;
}

int CallVFormatToBuffer(char* buffer, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = VFormatToBuffer(buffer, size, format, args);
    va_end(args);
    return result;
}
} // namespace

TEST(FormatStringTest, VariantsTakeArgumentLists)
{
    EXPECT_EQ(CallVFormatString("%d/%d", 1, 2), "1/2");

    // Six bytes hold five characters and the terminator.
    char buffer[6];
    EXPECT_EQ(CallVFormatToBuffer(buffer, sizeof(buffer), "%s", "abcdefgh"), 8) << "returns the untruncated length";
    EXPECT_STREQ(buffer, "abcde");
}
