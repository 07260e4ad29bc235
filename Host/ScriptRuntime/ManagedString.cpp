#include "Host/ScriptRuntime/ManagedString.h"

#include "Host/ScriptRuntime/Internal/Utf8Append.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ScriptRuntime
{
struct StringAccess
{
    static Ref<String> Allocate(size_t length)
    {
        Object* object = Detail::AllocateObject(sizeof(String) + (length + 1) * sizeof(char16_t), false,
                                                [&](void* memory)
                                                {
                                                    String* text = ::new (memory) String();
                                                    text->m_Length = length;
                                                    return text;
                                                });
        return Ref<String>::Adopt(static_cast<String*>(object));
    }
};

Ref<String> String::New(std::u16string_view text)
{
    Ref<String> result = StringAccess::Allocate(text.size());
    if (!text.empty())
        std::memcpy(const_cast<char16_t*>(result->GetChars()), text.data(), text.size() * sizeof(char16_t));
    return result;
}

namespace
{
template <class Word>
Word LoadWord(const char* bytes)
{
    Word word;
    std::memcpy(&word, bytes, sizeof(word));
    return word;
}

// Whether no byte has its high bit set. Most texts are short: the bytes past
// the last whole step are looked at by one step ending at the text's end,
// which looks again at some bytes already seen.
bool IsAscii(std::string_view text)
{
    const char* bytes = text.data();
    const size_t count = text.size();
#if defined(__SSE2__)
    if (count >= 16)
    {
        for (size_t i = 0; i + 16 <= count; i += 16)
            if (_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i))) != 0)
                return false;
        return _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + count - 16))) == 0;
    }
#endif
    if (count >= 8)
    {
        uint64_t seen = 0;
        for (size_t i = 0; i + 8 <= count; i += 8)
            seen |= LoadWord<uint64_t>(bytes + i);
        return ((seen | LoadWord<uint64_t>(bytes + count - 8)) & 0x8080808080808080ull) == 0;
    }
    if (count >= 4)
        return ((LoadWord<uint32_t>(bytes) | LoadWord<uint32_t>(bytes + count - 4)) & 0x80808080u) == 0;
    uint8_t seen = 0;
    for (size_t i = 0; i < count; ++i)
        seen |= static_cast<uint8_t>(bytes[i]);
    return seen < 0x80;
}

// Widens ASCII bytes into as many units, in steps as IsAscii takes them; a
// step ending at the text's end writes some units again, with the same values.
void WidenAscii(const char* bytes, size_t count, char16_t* out)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const auto widenSixteen = [&](size_t i)
    {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(sixteen, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(sixteen, zero));
    };
    const auto widenEight = [&](size_t i)
    {
        const __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(eight, zero));
    };
    if (count >= 16)
    {
        for (size_t i = 0; i + 16 <= count; i += 16)
            widenSixteen(i);
        widenSixteen(count - 16);
        return;
    }
    if (count >= 8)
    {
        widenEight(0);
        widenEight(count - 8);
        return;
    }
    const auto widenFour = [&](size_t i)
    {
        const __m128i four = _mm_cvtsi32_si128(LoadWord<int32_t>(bytes + i));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(four, zero));
    };
    if (count >= 4)
    {
        widenFour(0);
        widenFour(count - 4);
        return;
    }
#endif
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<uint8_t>(bytes[i]);
}
} // namespace

Ref<String> String::FromUtf8(std::string_view text)
{
    // Engine names and texts are mostly ASCII: those widen straight into the
    // string, without a converted copy first.
    if (!IsAscii(text))
        return New(Utf8ToUtf16(text));
    Ref<String> result = StringAccess::Allocate(text.size());
    WidenAscii(text.data(), text.size(), const_cast<char16_t*>(result->GetChars()));
    return result;
}

Ref<String> String::FromUtf8Z(const char* text)
{
    return FromUtf8(text ? std::string_view(text) : std::string_view());
}

std::string String::ToUtf8() const
{
    return Utf16ToUtf8(View());
}

std::string ToUtf8(const String* text)
{
    return text ? text->ToUtf8() : std::string();
}

void Detail::AppendUtf8(std::string& out, uint32_t codePoint)
{
    if (codePoint < 0x80)
        out.push_back(static_cast<char>(codePoint));
    else if (codePoint < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
    else if (codePoint < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

namespace
{
// Narrows the ASCII run at the front of the units into out (room for all of
// them); its length. Eight units at a time where the target has SSE2.
size_t NarrowAsciiRun(const char16_t* units, size_t count, char* out)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i nonAscii = _mm_set1_epi16(static_cast<int16_t>(0xFF80));
    for (; i + 8 <= count; i += 8)
    {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(eight, nonAscii), _mm_setzero_si128())) != 0xFFFF)
            break; // the unit-by-unit loop finds where the run ends
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(eight, eight));
    }
#endif
    for (; i < count && units[i] < 0x80; ++i)
        out[i] = static_cast<char>(units[i]);
    return i;
}
} // namespace

std::string Utf16ToUtf8(std::u16string_view text)
{
    // Made for the ASCII text most are, one byte per unit: the ASCII run at
    // the front (most texts whole) is narrowed straight into it; the rest
    // goes through the encoder.
    std::string out(text.size(), '\0');
    const size_t ascii = NarrowAsciiRun(text.data(), text.size(), out.data());
    if (ascii == text.size())
        return out;
    out.resize(ascii);
    out.reserve(ascii + (text.size() - ascii) * 3);
    for (size_t i = ascii; i < text.size(); ++i)
    {
        uint32_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        {
            uint32_t low = text[++i];
            Detail::AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        }
        else
            Detail::AppendUtf8(out, unit); // an unpaired surrogate stands for itself
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    constexpr char16_t kReplacement = 0xFFFD;
    // Never more UTF-16 units than UTF-8 bytes: written in place, cut to size at the end.
    std::u16string out(text.size(), u'\0');
    char16_t* const begin = out.data();
    char16_t* write = begin;
    const auto byteAt = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    size_t i = 0;
    while (i < text.size())
    {
        uint8_t lead = byteAt(i);
        if (lead < 0x80)
        {
            *write++ = lead;
            ++i;
            continue;
        }
        size_t length;
        uint8_t low = 0x80, high = 0xBF; // allowed range of the second byte
        uint32_t codePoint;
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            length = 2;
            codePoint = lead & 0x1F;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 3;
            codePoint = lead & 0x0F;
            if (lead == 0xE0)
                low = 0xA0; // no overlong forms
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 4;
            codePoint = lead & 0x07;
            if (lead == 0xF0)
                low = 0x90;
            if (lead == 0xF4)
                high = 0x8F; // nothing above U+10FFFF
        }
        else
        {
            *write++ = kReplacement;
            ++i;
            continue;
        }
        size_t used = 1;
        bool valid = true;
        while (used < length)
        {
            if (i + used >= text.size())
            {
                valid = false;
                break;
            }
            uint8_t next = byteAt(i + used);
            uint8_t min = used == 1 ? low : 0x80;
            uint8_t max = used == 1 ? high : 0xBF;
            if (next < min || next > max)
            {
                valid = false;
                break;
            }
            codePoint = (codePoint << 6) | (next & 0x3F);
            ++used;
        }
        i += used;
        if (!valid)
        {
            *write++ = kReplacement;
            continue;
        }
        if (codePoint >= 0x10000)
        {
            codePoint -= 0x10000;
            *write++ = static_cast<char16_t>(0xD800 + (codePoint >> 10));
            *write++ = static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
        }
        else
            *write++ = static_cast<char16_t>(codePoint);
    }
    out.resize(size_t(write - begin));
    return out;
}

} // namespace ScriptRuntime
