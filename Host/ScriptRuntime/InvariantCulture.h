#pragma once
// Numbers and truth values as text in the invariant culture: the same digits
// on every machine whatever its locale (never through the C locale or a
// stream's). The forms are the class library's defaults: a float has at most
// 7 significant digits in the general format ("0.3333333", "1E+07", "NaN",
// "Infinity"), an integer plain decimal digits, a boolean "True" or "False".
// Parsing accepts what formatting writes, with surrounding spaces, tabs or
// line breaks and a leading "+"; anything else (a decimal comma, a thousands
// separator, trailing text, a value out of range) is refused.

#include <cstdint>
#include <string>
#include <string_view>

namespace ScriptRuntime::InvariantCulture
{
std::string FormatSingle(float value);
bool ParseSingle(std::string_view text, float& value);
std::string FormatInt32(int32_t value);
bool ParseInt32(std::string_view text, int32_t& value);
std::string FormatBoolean(bool value);
// Either word in any letter case.
bool ParseBoolean(std::string_view text, bool& value);
} // namespace ScriptRuntime::InvariantCulture
