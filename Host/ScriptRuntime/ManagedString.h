#pragma once
// Managed strings: UTF-16 code units, converted to and from UTF-8 at the native boundary.
// Layout: 16-byte header, length, then the code units (zero-terminated) at offset 24.

#include "Host/ScriptRuntime/ClassRegistration.h"

#include <string>
#include <string_view>

namespace ScriptRuntime
{
class String final : public Object
{
public:
    using ScriptBase = Object;
    static const Class& StaticClass(); // System.String
    const Class& GetClass() const override { return StaticClass(); }

    static Ref<String> New(std::u16string_view text);
    // Invalid UTF-8 becomes U+FFFD per maximal invalid subsequence.
    static Ref<String> FromUtf8(std::string_view text);
    // The text ends at the first zero byte; null gives the empty string.
    static Ref<String> FromUtf8Z(const char* text);

    size_t GetLength() const { return m_Length; }
    const char16_t* GetChars() const { return reinterpret_cast<const char16_t*>(this + 1); }
    std::u16string_view View() const { return {GetChars(), m_Length}; }
    std::string ToUtf8() const;

private:
    friend struct StringAccess;
    String() = default;
    size_t m_Length;
};
static_assert(sizeof(String) == 24);

// Surrogate pairs are joined; an unpaired surrogate is written as a code point of its
// own (three bytes), so that such strings survive a round trip.
std::string Utf16ToUtf8(std::u16string_view text);
// Malformed input (stray continuation bytes, truncated or overlong sequences, values
// above U+10FFFF) gives U+FFFD per maximal invalid subsequence. Three-byte encoded
// surrogates are accepted as the code unit they name, the inverse of the rule above.
std::u16string Utf8ToUtf16(std::string_view text);
// UTF-8 of a managed string; null gives the empty string.
std::string ToUtf8(const String* text);
inline std::string ToUtf8(const Ref<String>& text)
{
    return ToUtf8(text.Get());
}

} // namespace ScriptRuntime
