/*
 * Reads a version text from left to right with one cursor and packs the parts into nibbles. Parts
 * the text leaves out keep their defaults, and anything after the last part read is ignored.
 */
#include "Runtime/Core/Utilities/VersionString.h"

namespace
{
inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The nibble a version digit packs to; non-digits wrap like the digit arithmetic
// does but stay inside 0..9.
inline uint32_t DigitNibble(unsigned value)
{
    return value % 10u;
}

inline unsigned DigitValue(char c)
{
    // The mask keeps the wrapped difference in one byte: '.' (46) gives 254, which DigitNibble
    // reduces to 4.
    return static_cast<unsigned>(static_cast<unsigned char>(c) - static_cast<unsigned char>('0')) & 0xFFu;
}

// The codes rise in the order d, a, b, f or r, p, so texts with equal numbers before the letter
// sort by it.
uint32_t ReleaseCode(char letter)
{
    switch (letter)
    {
    case 'd':
    case 'D':
        return 2;
    case 'a':
    case 'A':
        return 4;
    case 'b':
    case 'B':
        return 6;
    case 'f':
    case 'F':
        return 8;
    case 'r':
    case 'R':
        return 8;
    case 'p':
    case 'P':
        return 10;
    default:
        return 0;
    }
}
} // namespace

uint32_t VersionStringToNumber(std::string_view text)
{
    if (text.empty())
        return 0;

    const size_t length = text.size();
    size_t at = 0;

    unsigned major = DigitValue(text[at++]);
    if (at < length && IsDigit(text[at]))
        major = major * 10 + DigitValue(text[at++]);

    unsigned minor = 0;
    unsigned patch = 0;
    // A text without a letter packs like an 'r' release: "4" becomes 0x04008000.
    char release = 'r';
    unsigned build = 0;
    bool ended = false;

    // Minor and patch take one character each. Without a dot the loop ends early, so "5b1" goes
    // straight to its letter.
    for (unsigned* part : {&minor, &patch})
    {
        if (ended || at >= length || text[at] != '.')
            break;
        ++at;
        if (at >= length)
        {
            ended = true;
            break;
        }
        *part = DigitValue(text[at++]);
    }

    if (!ended && at < length)
    {
        release = text[at++];
        build = 0;
        // Three digits fill the three build nibbles; a fourth would have no place.
        for (int i = 0; i < 3 && at < length && IsDigit(text[at]); ++i)
            build = build * 10 + DigitValue(text[at++]);
    }

    return (DigitNibble(major / 10) << 28) | (DigitNibble(major) << 24) | (DigitNibble(minor) << 20) |
           (DigitNibble(patch) << 16) | (ReleaseCode(release) << 12) | (DigitNibble(build / 100) << 8) |
           (DigitNibble(build / 10) << 4) | DigitNibble(build);
}
