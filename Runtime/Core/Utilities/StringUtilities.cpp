/*
 * Compares, parses, formats and joins byte strings. Letter case and digits are decided by ASCII
 * byte ranges, so bytes of UTF-8 sequences are never folded. The two comparisons share one
 * signed-difference helper and StrICmp folds each byte first. Nothing is kept between calls:
 * results are returned by value or written to the caller's buffer.
 */
#include "Runtime/Core/Utilities/StringUtilities.h"

#include <cstdio>
#include <cstdlib>

namespace
{
inline char FoldAsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The casts fix the order whether plain char is signed or not: 0xC3 counts as -61, so against 'a'
// (97) the result is -158.
inline int SignedByteDifference(char a, char b)
{
    return static_cast<int>(static_cast<signed char>(a)) - static_cast<int>(static_cast<signed char>(b));
}

inline int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return c - 'a' + 10;
}
} // namespace

bool StringStartsWith(std::string_view text, std::string_view prefix)
{
    // substr clamps the count to the text's length, so a text shorter than the prefix compares
    // unequal.
    return text.substr(0, prefix.size()) == prefix;
}

int StrICmp(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        const char fa = FoldAsciiLower(*a);
        const char fb = FoldAsciiLower(*b);
        if (fa != fb)
            return SignedByteDifference(fa, fb);
        // The bytes are equal here, so one test finds the end of both strings. A shorter string
        // has already differed by its terminator: "abc" against "ab" gives 'c' - 0 = 99.
        if (fa == '\0')
            return 0;
    }
}

int StrCmp(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        if (*a != *b)
            return SignedByteDifference(*a, *b);
        if (*a == '\0')
            return 0;
    }
}

int64_t StringToInt(const char* text)
{
    // strtoll skips white space, takes a sign and saturates instead of overflowing.
    return static_cast<int64_t>(std::strtoll(text, nullptr, 10));
}

std::string IntToString(int value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%i", value);
    return buffer;
}

float SimpleStringToFloat(const char* text, int* consumed)
{
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = (*p == '-');
        ++p;
    }

    // Summing in double leaves the rounding to float to the final cast. "-12.5x" gives 12, then 12
    // + 5 * 0.1, and stops at 'x' with five characters consumed.
    double value = 0.0;
    while (*p >= '0' && *p <= '9')
    {
        value = value * 10.0 + (*p - '0');
        ++p;
    }

    if (*p == '.')
    {
        ++p;
        double weight = 0.1;
        while (*p >= '0' && *p <= '9')
        {
            value += (*p - '0') * weight;
            weight *= 0.1;
            ++p;
        }
    }

    if (consumed != nullptr)
        *consumed = static_cast<int>(p - text);
    const float result = static_cast<float>(value);
    return negative ? -result : result;
}

size_t HexStringToBytes(std::string_view text, size_t byteCount, uint8_t* out)
{
    size_t written = 0;
    for (; written < byteCount; ++written)
    {
        const size_t at = written * 2;
        // Both characters of a pair must exist: "0102f" stops at the third byte, since 4 + 2 > 5,
        // and out[2] keeps its value.
        if (at + 2 > text.size())
            break;
        const int high = HexDigitValue(text[at]);
        const int low = HexDigitValue(text[at + 1]);
        out[written] = static_cast<uint8_t>(high * 16 + low);
    }
    return written;
}

std::string BytesToHexString(const void* data, size_t count)
{
    static const char kDigits[] = "0123456789abcdef";
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    std::string result(count * 2, '0');
    for (size_t i = 0; i < count; ++i)
    {
        result[i * 2] = kDigits[bytes[i] >> 4];
        result[i * 2 + 1] = kDigits[bytes[i] & 0xF];
    }
    return result;
}

std::string ConcatStrings(std::string_view a, std::string_view b)
{
    std::string result;
    result.reserve(a.size() + b.size());
    result.append(a);
    result.append(b);
    return result;
}

std::string AppendCString(const std::string& text, const char* b)
{
    std::string result(text);
    // A null b adds nothing; append itself requires a valid C string.
    if (b != nullptr)
        result.append(b);
    return result;
}

std::string ToLower(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lowered;
}
