/*
 * Converts UTF-8 to UTF-16 and manages the buffer behind each string. The converting constructors
 * decode into a temporary vector and pass it to AssignCopy, which copying and assignment use too,
 * so those strings get a buffer of their own even when the source only borrows. The constructor
 * from a pointer and a count borrows instead, and Release frees a buffer only if owned is set.
 */
#include "Runtime/Text/UTF16String.h"

#include <cstring>
#include <vector>

#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
// Decodes UTF-8 into UTF-16 code units; each malformed sequence gives U+FFFD.
std::vector<uint16_t> DecodeUTF8(std::string_view s)
{
    std::vector<uint16_t> out;
    // One unit per byte is enough: even a four-byte sequence yields just two units.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size())
    {
        const uint8_t c = uint8_t(s[i]);
        uint32_t code;
        int extra;
        if (c < 0x80)
        {
            code = c;
            extra = 0;
        }
        else if ((c & 0xE0) == 0xC0)
        {
            code = c & 0x1F;
            extra = 1;
        }
        else if ((c & 0xF0) == 0xE0)
        {
            code = c & 0x0F;
            extra = 2;
        }
        else if ((c & 0xF8) == 0xF0)
        {
            code = c & 0x07;
            extra = 3;
        }
        else
        {
            // A stray continuation byte, or a lead byte of 0xF8 or above.
            out.push_back(0xFFFD);
            i++;
            continue;
        }
        // The sequence would run past the end. Only its lead byte is skipped, so a trailing E2 82
        // gives two U+FFFD.
        if (i + size_t(extra) >= s.size())
        {
            out.push_back(0xFFFD);
            i++;
            continue;
        }
        bool valid = true;
        for (int k = 1; k <= extra; k++)
        {
            const uint8_t cc = uint8_t(s[i + size_t(k)]);
            if ((cc & 0xC0) != 0x80)
            {
                valid = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            code = (code << 6) | (cc & 0x3F);
        }
        // The smallest code allowed for each number of extra bytes. It rejects overlong forms such
        // as C0 80, whose code 0 is below 0x80.
        static const uint32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
        if (!valid || code < kMinimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        {
            out.push_back(0xFFFD);
            i++;
            continue;
        }
        i += size_t(extra) + 1;
        if (code >= 0x10000)
        {
            // Splits into a surrogate pair: 0x1F600 becomes 0xF600, which gives D83D and DE00.
            code -= 0x10000;
            out.push_back(uint16_t(0xD800 + (code >> 10)));
            out.push_back(uint16_t(0xDC00 + (code & 0x3FF)));
        }
        else
        {
            out.push_back(uint16_t(code));
        }
    }
    return out;
}
} // namespace

UTF16String::UTF16String(const char* utf8)
    : UTF16String(std::string_view(utf8 != nullptr ? utf8 : ""))
{
}

UTF16String::UTF16String(std::string_view utf8)
{
    const std::vector<uint16_t> units = DecodeUTF8(utf8);
    AssignCopy(units.data(), int32_t(units.size()));
}

UTF16String::UTF16String(const uint16_t* units, int32_t count)
    : text(const_cast<uint16_t*>(units)),
      length(count)
{
}

UTF16String::UTF16String(const UTF16String& other)
{
    AssignCopy(other.text, other.length);
}

UTF16String& UTF16String::operator=(const UTF16String& other)
{
    if (this != &other)
    {
        // The self-check above matters here, as Release would free the very units about to be
        // copied.
        Release();
        AssignCopy(other.text, other.length);
    }
    return *this;
}

UTF16String::~UTF16String()
{
    Release();
}

bool UTF16String::operator==(const UTF16String& other) const
{
    if (length != other.length)
        return false;
    // Empty strings may hold a null pointer, so they compare equal without reaching memcmp.
    return length == 0 || std::memcmp(text, other.text, size_t(length) * sizeof(uint16_t)) == 0;
}

// Overwrites the fields without freeing anything, so a string that already owns a buffer must go
// through Release first.
void UTF16String::AssignCopy(const uint16_t* units, int32_t count)
{
    length = count;
    owned = count > 0;
    text = nullptr;
    if (count <= 0)
        return;
    text = static_cast<uint16_t*>(ORVEX_MALLOC(kMemDefault, size_t(count) * sizeof(uint16_t)));
    std::memcpy(text, units, size_t(count) * sizeof(uint16_t));
}

void UTF16String::Release()
{
    if (owned)
        ORVEX_FREE(kMemDefault, text);
    text = nullptr;
    length = 0;
    owned = false;
}
