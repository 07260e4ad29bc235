/*
 * Finds rich text tags in UTF-16 text and turns them into a list of format changes, each with its
 * position, its flags and the number of units to skip. ParseRichTextTags scans for '<' and lets
 * ReadTag recognise a tag there and read its value or, for a quad, its attributes. Nests then
 * checks the finished list, and one wrongly nested or unclosed tag empties it. ParseRichTextColor
 * is used for color values in tags and can be called by itself.
 */
#include "Runtime/Text/RichText.h"

#include <charconv>
#include <cstring>
#include <string>

namespace
{
// The order must match TagIndex, and the first six must match kOpeningFlags, because the index
// found here is used for both. Names must be lower case, since NameAt folds only the text.
const char* const kTagNames[10] = {"b", "i", "color", "size", "material", "quad", "x", "y", "width", "height"};
enum TagIndex
{
    kTagBold,
    kTagItalic,
    kTagColor,
    kTagSize,
    kTagMaterial,
    kTagQuad,
    kTagX,
    kTagY,
    kTagWidth,
    kTagHeight,
};
const int kOpeningFlags[6] = {kFormatBold, kFormatItalic, kFormatColor, kFormatSize, kFormatMaterial, kFormatPicture};

struct NamedColor
{
    const char* name;
    ColorRGBA32 color;
};
const NamedColor kNamedColors[] = {
    {"red", {0xff, 0x00, 0x00, 0xff}},       {"cyan", {0x00, 0xff, 0xff, 0xff}},
    {"blue", {0x00, 0x00, 0xff, 0xff}},      {"darkblue", {0x00, 0x00, 0xa0, 0xff}},
    {"lightblue", {0xad, 0xd8, 0xe6, 0xff}}, {"purple", {0x80, 0x00, 0x80, 0xff}},
    {"yellow", {0xff, 0xff, 0x00, 0xff}},    {"lime", {0x00, 0xff, 0x00, 0xff}},
    {"fuchsia", {0xff, 0x00, 0xff, 0xff}},   {"white", {0xff, 0xff, 0xff, 0xff}},
    {"silver", {0xc0, 0xc0, 0xc0, 0xff}},    {"grey", {0x80, 0x80, 0x80, 0xff}},
    {"black", {0x00, 0x00, 0x00, 0xff}},     {"orange", {0xff, 0xa5, 0x00, 0xff}},
    {"brown", {0xa5, 0x2a, 0x2a, 0xff}},     {"maroon", {0x80, 0x00, 0x00, 0xff}},
    {"green", {0x00, 0x80, 0x00, 0xff}},     {"olive", {0x80, 0x80, 0x00, 0xff}},
    {"navy", {0x00, 0x00, 0x80, 0xff}},      {"teal", {0x00, 0x80, 0x80, 0xff}},
    {"aqua", {0x00, 0xff, 0xff, 0xff}},      {"magenta", {0xff, 0x00, 0xff, 0xff}},
};

// Folds only A to Z, whatever the locale; all other units stay as they are.
uint16_t FoldCase(uint16_t c)
{
    return (c >= 'A' && c <= 'Z') ? uint16_t(c - 'A' + 'a') : c;
}

char FoldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Matches a prefix only: "b" is also found at the start of "bold". The callers must check the unit
// that follows the name.
bool NameAt(const UTF16String& text, int pos, const char* name)
{
    const int length = int(std::strlen(name));
    if (pos + length > text.length)
        return false;
    for (int k = 0; k < length; k++)
        if (FoldCase(text.text[pos + k]) != uint16_t(name[k]))
            return false;
    return true;
}

// A value runs up to '>' (and, inside a quad's attributes, a space) or the end.
// Each unit is taken as one byte; matching quotes around it are dropped.
std::string ReadValue(const UTF16String& text, int& pos, bool stopAtSpace)
{
    std::string value;
    while (pos < text.length && text.text[pos] != '>' && !(stopAtSpace && text.text[pos] == ' '))
        value.push_back(char(text.text[pos++] & 0xFF));
    // A value needs at least one character between the quotes to lose them: "a" in quotes becomes
    // a, but a bare pair of quotes stays.
    if (value.size() > 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

// Reads leading spaces, one sign and digits, and stops at the first other character: "12px" gives
// 12, and a value without digits gives 0.
int ReadWholeNumber(const std::string& value)
{
    size_t i = 0;
    while (i < value.size() && value[i] == ' ')
        i++;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+'))
        negative = value[i++] == '-';
    long long number = 0;
    while (i < value.size() && value[i] >= '0' && value[i] <= '9')
    {
        number = number * 10 + (value[i++] - '0');
        // Limiting the number after each digit keeps the next multiplication by 10 within range,
        // however many digits follow.
        if (number > 0x7FFFFFFF)
            number = 0x7FFFFFFF;
    }
    return int(negative ? -number : number);
}

// Sign, digits, decimal point, exponent; false when no number starts the value.
bool ReadDecimal(const std::string& value, float& out)
{
    size_t i = 0;
    if (i < value.size() && (value[i] == '+' || value[i] == '-'))
        i++;
    const size_t digitsFrom = i;
    while (i < value.size() && value[i] >= '0' && value[i] <= '9')
        i++;
    if (i < value.size() && value[i] == '.')
        for (i++; i < value.size() && value[i] >= '0' && value[i] <= '9';)
            i++;
    // Refuses a value without any digit, such as "-" or ".", while ".5" and "5." are accepted.
    if (i == digitsFrom || (i == digitsFrom + 1 && value[digitsFrom] == '.'))
        return false;
    if (i < value.size() && (value[i] == 'e' || value[i] == 'E'))
    {
        size_t e = i + 1;
        if (e < value.size() && (value[e] == '+' || value[e] == '-'))
            e++;
        // The exponent counts only if a digit follows, so "2e" is read as 2 and "2e3" as 2000.
        if (e < value.size() && value[e] >= '0' && value[e] <= '9')
        {
            while (e < value.size() && value[e] >= '0' && value[e] <= '9')
                e++;
            i = e;
        }
    }
    // from_chars takes a leading '-' but not a '+', so the plus is stepped over.
    const char* first = value.data() + (value[0] == '+' ? 1 : 0);
    float parsed = 0;
    // A number out of float's range fails here, and `out` keeps its old value.
    if (std::from_chars(first, value.data() + i, parsed).ec != std::errc())
        return false;
    out = parsed;
    return true;
}

void ReadQuadAttributes(const UTF16String& text, int& pos, TextFormatChange& change)
{
    while (pos < text.length && text.text[pos] != '>')
    {
        int name = -1;
        for (int k = 0; k < 10; k++)
        {
            const int length = int(std::strlen(kTagNames[k]));
            // The '=' must follow the name directly, so "size =20" is not taken as an attribute.
            if (NameAt(text, pos, kTagNames[k]) && pos + length < text.length && text.text[pos + length] == '=')
            {
                name = k;
                pos += length + 1;
                break;
            }
        }
        if (name < 0)
        {
            // Spaces and text that starts no attribute are passed one unit at a time.
            pos++;
            continue;
        }
        const std::string value = ReadValue(text, pos, true);
        TextFormat& f = change.format;
        switch (name)
        {
        case kTagColor:
            // Color, size and material add their flag to the quad's own, so the flags of a quad
            // depend on its attributes. The picture position and size below set no flag.
            change.flags |= kFormatColor;
            f.color = ParseRichTextColor(value);
            break;
        case kTagSize:
            change.flags |= kFormatSize;
            f.size = ReadWholeNumber(value);
            break;
        case kTagMaterial:
            change.flags |= kFormatMaterial;
            f.material = ReadWholeNumber(value);
            break;
        case kTagX:
            ReadDecimal(value, f.pictureX);
            break;
        case kTagY:
            ReadDecimal(value, f.pictureY);
            break;
        case kTagWidth:
            ReadDecimal(value, f.pictureWidth);
            break;
        case kTagHeight:
            ReadDecimal(value, f.pictureHeight);
            break;
        // Values given to b, i or quad have been read past and are ignored.
        default:
            break;
        }
    }
}

// Recognises a tag at pos ('<'); appends its change(s) and gives its last unit.
bool ReadTag(const UTF16String& text, int pos, std::vector<TextFormatChange>& changes, int& end)
{
    // Reading one unit ahead relies on the caller, which does not call this for a '<' at the end
    // of the text.
    const bool closing = text.text[pos + 1] == '/';
    const int nameStart = pos + 1 + (closing ? 1 : 0);
    for (int k = 0; k < 10; k++)
    {
        if (!NameAt(text, nameStart, kTagNames[k]))
            continue;
        const int after = nameStart + int(std::strlen(kTagNames[k]));
        if (after >= text.length)
            continue;
        const uint16_t next = text.text[after];
        const bool hasValue = next == '=' && !closing;
        const bool hasAttributes = next == ' ' && k == kTagQuad;
        // The name must be followed by '>', by '=' in an opening tag, or by a space after quad.
        // This is what keeps "<bold>" from being read as b.
        if (next != '>' && !hasValue && !hasAttributes)
            continue;

        TextFormatChange change;
        change.startPosition = pos;
        const int opening = k < 6 ? kOpeningFlags[k] : 0;
        change.flags = closing ? (kFormatClosing | opening) : opening;
        // A stray <width> therefore makes Nests fail, and the whole text loses its format changes.
        if (k >= 6)
            change.flags = kFormatClosing; // attribute names outside a quad never balance
        int cursor = after;
        if (hasValue)
        {
            cursor = after + 1;
            if (k == kTagBold || k == kTagItalic)
            {
                // For "<b=1>x" the tag covers 3 units, "<b=", and "1>x" remains as text.
                cursor = after; // the tag ends at '='; the rest is ordinary text
            }
            else
            {
                const std::string value = ReadValue(text, cursor, false);
                if (k == kTagColor)
                    change.format.color = ParseRichTextColor(value);
                else if (k == kTagSize)
                    change.format.size = ReadWholeNumber(value);
                else if (k == kTagMaterial)
                    change.format.material = ReadWholeNumber(value);
                else if (k == kTagQuad)
                    ReadQuadAttributes(text, cursor, change);
            }
        }
        else if (hasAttributes)
        {
            ReadQuadAttributes(text, cursor, change);
        }
        // Without a '>' the cursor stands past the end, so the tag is taken to run to the last
        // unit of the text.
        end = cursor < text.length ? cursor : text.length - 1;
        // Counts both brackets: "<size=20>" at position 0 ends at 8 and skips 9 units.
        change.skipCharacters = end - pos + 1;
        changes.push_back(change);
        if (k == kTagQuad && !closing)
        {
            // A quad closes itself. This change of zero length right after the tag balances it in
            // Nests, which compares flags exactly, so it must carry the flags its attributes
            // added.
            TextFormatChange close;
            close.startPosition = pos + change.skipCharacters;
            close.skipCharacters = 0;
            close.flags = change.flags | kFormatClosing;
            changes.push_back(close);
        }
        return true;
    }
    return false;
}

// Keeps a stack of open flags; a closing change must match the innermost one. "<b><i></b></i>"
// fails at "</b>" because italic is on top, and a tag still open at the end fails too.
bool Nests(const std::vector<TextFormatChange>& changes)
{
    std::vector<int> open;
    for (const TextFormatChange& change : changes)
    {
        if (!(change.flags & kFormatClosing))
        {
            open.push_back(change.flags);
            continue;
        }
        if (open.empty() || (change.flags & ~kFormatClosing) != open.back())
            return false;
        open.pop_back();
    }
    return open.empty();
}
} // namespace

void ParseRichTextTags(const UTF16String& text, std::vector<TextFormatChange>& changes)
{
    changes.clear();
    for (int pos = 0; pos < text.length; pos++)
    {
        if (text.text[pos] != '<' || pos == text.length - 1)
            continue;
        int end;
        // Going on from the tag's last unit means that a '<' inside a value does not start another
        // tag.
        if (ReadTag(text, pos, changes, end))
            pos = end;
    }
    if (!Nests(changes))
        changes.clear();
}

ColorRGBA32 ParseRichTextColor(std::string_view value)
{
    // White is the answer for an unknown name or a hex value of the wrong length.
    ColorRGBA32 color(255, 255, 255, 255);
    if (!value.empty() && value[0] == '#')
    {
        std::string hex(value);
        // The short forms double each digit: "#f80" becomes "#ff8800", which gives 255, 136, 0.
        // The lengths include the '#'.
        if (hex.size() == 4 || hex.size() == 5)
        {
            std::string wide = "#";
            for (size_t i = 1; i < hex.size(); i++)
                wide += std::string(2, hex[i]);
            hex = wide;
        }
        if (hex.size() != 7 && hex.size() != 9)
            return color;
        auto digit = [](char c) -> int
        {
            if (c >= '0' && c <= '9')
                return c - '0';
            c = FoldCase(c);
            // A character that is no hex digit counts as 0 and does not reject the color.
            return (c >= 'a' && c <= 'f') ? c - 'a' + 10 : 0;
        };
        uint8_t bytes[4] = {255, 255, 255, 255};
        // Seven characters fill three bytes and leave alpha at 255; nine fill all four.
        for (size_t i = 0; i * 2 + 1 < hex.size(); i++)
            bytes[i] = uint8_t(digit(hex[1 + i * 2]) * 16 + digit(hex[2 + i * 2]));
        return ColorRGBA32(bytes[0], bytes[1], bytes[2], bytes[3]);
    }
    for (const NamedColor& named : kNamedColors)
    {
        const size_t length = std::strlen(named.name);
        // Without the length check, a value that merely starts with a name, such as "redder",
        // would match it.
        if (value.size() != length)
            continue;
        bool same = true;
        for (size_t i = 0; i < length && same; i++)
            same = FoldCase(value[i]) == named.name[i];
        if (same)
            return named.color;
    }
    return color;
}
