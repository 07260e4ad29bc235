/*
 * Turns floats, 32-bit integers and booleans into text and back. Numbers go through std::to_chars
 * and std::from_chars, which ignore the C locale, so the decimal separator is a point everywhere.
 * The parsers trim outer white space, must use up the whole remaining text, and write `value` only
 * when they return true.
 */
#include "Host/ScriptRuntime/InvariantCulture.h"

#include <charconv>
#include <cmath>
#include <strings.h>

namespace ScriptRuntime::InvariantCulture
{
namespace
{
std::string_view TrimInvariantSpace(std::string_view text)
{
    const char* space = " \t\r\n";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos)
        return {};
    // For " 12 \n" first is 1 and the last match is 2, which gives a length of 2.
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

bool EqualsIgnoringCase(std::string_view text, std::string_view word)
{
    // The sizes are compared first, since strncasecmp alone would accept a longer text that merely
    // starts with the word.
    return text.size() == word.size() && strncasecmp(text.data(), word.data(), word.size()) == 0;
}

// A leading "+" before a digit or a point, which std::from_chars does not take.
std::string_view SkipPlusSign(std::string_view text)
{
    // "+-5" keeps its plus sign and is then refused by the parser.
    if (text.size() > 1 && text[0] == '+' && (text[1] == '.' || (text[1] >= '0' && text[1] <= '9')))
        return text.substr(1);
    return text;
}
} // namespace

std::string FormatSingle(float value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    // Seven significant digits: 0.1f gives "0.1", and 16777216 gives "1.677722e+07", whose "e" is
    // raised to "E" below.
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 7);
    std::string text(buffer, written.ptr);
    for (char& c : text)
        if (c == 'e')
            c = 'E';
    return text;
}

bool ParseSingle(std::string_view text, float& value)
{
    text = TrimInvariantSpace(text);
    if (text == "NaN")
    {
        value = std::nanf("");
        return true;
    }
    if (text == "Infinity" || text == "+Infinity" || text == "-Infinity")
    {
        value = text[0] == '-' ? -INFINITY : INFINITY;
        return true;
    }
    text = SkipPlusSign(text);
    // std::from_chars also takes "inf" and "nan" spelled otherwise: not ours.
    const size_t firstDigit = text.find_first_not_of('-');
    // All leading minus signs are skipped for this look only; "--5" passes it and is refused by
    // std::from_chars.
    if (text.empty() || firstDigit == std::string_view::npos ||
        !(text[firstDigit] == '.' || (text[firstDigit] >= '0' && text[firstDigit] <= '9')))
        return false;
    float parsed = 0.0f;
    const std::from_chars_result read =
        std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::general);
    // "1e50" fails as out of range for a float, "1.5x" because reading stops before the end.
    if (read.ec != std::errc() || read.ptr != text.data() + text.size())
        return false;
    value = parsed;
    return true;
}

std::string FormatInt32(int32_t value)
{
    // The longest value, "-2147483648", takes 11 characters. std::to_chars writes no terminator,
    // so the length comes from the returned pointer.
    char buffer[16];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, written.ptr);
}

bool ParseInt32(std::string_view text, int32_t& value)
{
    text = SkipPlusSign(TrimInvariantSpace(text));
    int32_t parsed = 0;
    const std::from_chars_result read = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // "2147483648" fails as out of range, and "12.5" because reading stops at the point.
    if (text.empty() || read.ec != std::errc() || read.ptr != text.data() + text.size())
        return false;
    value = parsed;
    return true;
}

std::string FormatBoolean(bool value)
{
    return value ? "True" : "False";
}

bool ParseBoolean(std::string_view text, bool& value)
{
    text = TrimInvariantSpace(text);
    if (EqualsIgnoringCase(text, "true"))
        value = true;
    else if (EqualsIgnoringCase(text, "false"))
        value = false;
    else
        return false;
    return true;
}
} // namespace ScriptRuntime::InvariantCulture
