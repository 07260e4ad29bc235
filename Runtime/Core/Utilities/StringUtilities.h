#pragma once

// Byte-text helpers shared by the whole engine. Only ASCII letters take part
// in case folding. Every function is pure and callable from any thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

bool StringStartsWith(std::string_view text, std::string_view prefix);

// Difference of the first differing bytes taken as signed 8-bit values (after
// folding 'A'..'Z' to lower case for StrICmp); 0 when equal.
int StrICmp(const char* a, const char* b);
int StrCmp(const char* a, const char* b);
inline int StrICmp(const std::string& a, const std::string& b)
{
    return StrICmp(a.c_str(), b.c_str());
}
inline int StrCmp(const std::string& a, const std::string& b)
{
    return StrCmp(a.c_str(), b.c_str());
}

// Leading decimal integer after white space, optional sign; 0 when none.
// Values beyond the 64-bit range saturate.
int64_t StringToInt(const char* text);
inline int64_t StringToInt(const std::string& text)
{
    return StringToInt(text.c_str());
}
std::string IntToString(int value);

// Sign, digits, optionally '.' and digits; no exponent, no white space.
// consumed (when given) receives the number of characters used.
float SimpleStringToFloat(const char* text, int* consumed = nullptr);

// Decodes byteCount bytes from pairs of characters, high nibble first. The
// characters are not validated, but decoding stops at the end of the text:
// returns the number of bytes written.
size_t HexStringToBytes(std::string_view text, size_t byteCount, uint8_t* out);
// 2 x count lowercase digits, high nibble of each byte first.
std::string BytesToHexString(const void* data, size_t count);

// A copy with 'A'..'Z' lowered; every other byte (UTF-8 included) unchanged.
std::string ToLower(std::string_view text);

std::string ConcatStrings(std::string_view a, std::string_view b);
std::string AppendCString(const std::string& text, const char* b);
