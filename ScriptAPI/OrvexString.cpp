/*
 * Formats numbers and composite strings by .NET-style format strings. Compose walks a text with
 * {index,width:format} items and hands each argument to FormatArgument, which picks a formatter by
 * the boxed type. Numbers become an OrvexStringNumber, decimal digits plus a scale, so that
 * rounding and layout work on text rather than on binary values. ParseStandard then decides the
 * route: a letter with an optional precision goes to FormatStandardNumber, and other formats go to
 * FormatCustom, which scans a section, rounds to its placeholders and writes it. Malformed input
 * raises a FormatException through RaiseFormat.
 */
#include "ScriptAPI/OrvexString.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <type_traits>
#include <vector>

#include "Host/ScriptRuntime/Boxing.h"
#include "Host/ScriptRuntime/CoreLibrary.h"
#include "Host/ScriptRuntime/Invocation.h"
#include "Host/ScriptRuntime/ManagedString.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::OrvexString, "OrvexEngine.dll", "OrvexEngine", "OrvexString")
{
    // Abstract and sealed together is how .NET metadata marks a static class.
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Abstract | SR::ClassAttr::Sealed);
    c.Method<&OrvexEngine::OrvexString::Format>("Format");
}

namespace OrvexEngine
{
namespace
{
constexpr const char* kBadFormat = "Input string was not in a correct format.";
constexpr const char* kBadIndex =
    "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.";
constexpr const char* kBadSpecifier = "Format specifier was invalid.";
// Significant digits taken from a float, and below from a double, unless the format asks for more
// through G or R.
constexpr int kFloatPrecision = 7;
constexpr int kDoublePrecision = 15;

// Does not return, so callers use it to end a branch without a return value.
[[noreturn]] void RaiseFormat(const char* message)
{
    SR::RaiseException(FormatException::StaticClass(), message);
}

void AppendAscii(std::u16string& out, std::string_view text)
{
    // Going through unsigned char keeps a byte above 127 from being sign-extended into a wrong
    // code unit.
    for (char c : text)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
}

// A decimal number as the formatter sees it: value = 0.d1d2d3... * 10^scale.
// digits holds no leading or trailing zeros and is empty for zero.
struct OrvexStringNumber
{
    bool negative = false;
    std::string digits;
    // Place of the decimal point relative to the first digit: 123.45 is "12345" with scale 3, and
    // 0.00123 is "123" with scale -2.
    int scale = 0;

    bool IsZero() const { return digits.empty(); }
    // Digit at a position counted from the decimal point of 0.d1d2... (0 is d1).
    char DigitAt(int position) const
    {
        // Positions outside the stored digits read as zero. That supplies both the zeros after the
        // point of a small number and the stripped trailing zeros of a large one.
        return position >= 0 && position < static_cast<int>(digits.size()) ? digits[position] : '0';
    }
    // Strips trailing zeros only, and scale stays as it is because it counts from the front:
    // "1200" with scale 4 becomes "12" with scale 4. Dropping the sign of a zero is what makes
    // -0.001 print as 0.00 under F2.
    void Normalize()
    {
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
        if (digits.empty())
        {
            scale = 0;
            negative = false; // no sign on a zero
        }
    }
};

// The value to `precision` significant digits, correctly rounded; the
// format then rounds that text again, halves away from zero.
OrvexStringNumber NumberFromDouble(double value, int precision)
{
    // The value must be finite, because the text of an infinity or NaN has no exponent to find;
    // FormatFloating handles those first.
    OrvexStringNumber n;
    // Negative zero compares equal to 0.0 as well, so it leaves here without a sign.
    if (value == 0.0)
        return n;
    char buffer[64];
    // Gives one digit before the point and precision - 1 after it: 1234.5 at precision 7 is
    // 1.234500e+03.
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, std::fabs(value));
    const char* e = std::strchr(buffer, 'e');
    // Copies digits only, which drops the decimal point whatever character the locale uses.
    for (const char* p = buffer; p < e; ++p)
        if (*p >= '0' && *p <= '9')
            n.digits.push_back(*p);
    // The printed exponent belongs to d.ddd, while scale belongs to 0.dddd, hence the added one:
    // e+03 becomes scale 4.
    n.scale = std::atoi(e + 1) + 1;
    n.negative = value < 0.0;
    n.Normalize();
    return n;
}

OrvexStringNumber NumberFromInteger(bool negative, uint64_t magnitude)
{
    OrvexStringNumber n;
    n.digits = std::to_string(magnitude);
    // Taken before Normalize strips trailing zeros, since the full length is the scale: 1200 ends
    // as "12" with scale 4.
    n.scale = static_cast<int>(n.digits.size());
    n.negative = negative;
    if (magnitude == 0)
    {
        n.digits.clear();
        n.scale = 0;
    }
    n.Normalize();
    return n;
}

// Keeps `count` digits, rounding halves away from zero.
void RoundDigits(OrvexStringNumber& n, int count)
{
    if (count < 0)
        count = 0;
    if (count < static_cast<int>(n.digits.size()))
    {
        // Only the first dropped digit decides, which is enough for rounding halves away from
        // zero.
        const bool up = n.digits[count] >= '5';
        n.digits.resize(count);
        if (up)
        {
            int i = count - 1;
            // A carry turns trailing nines into zeros, which are simply cut off. Keeping three
            // digits of "1996" cuts it to "199", skips both nines and ends as "2" with the same
            // scale.
            while (i >= 0 && n.digits[i] == '9')
                --i;
            if (i < 0)
            {
                // The carry ran past the first digit, so the number gains a place: 999.6 kept to
                // three digits becomes "1" with scale 4, that is 1000. Keeping no digits also
                // lands here, as when 0.7 rounds to 1.
                n.digits = "1";
                n.scale += 1;
            }
            else
            {
                n.digits[i] += 1;
                n.digits.resize(i + 1);
            }
        }
    }
    n.Normalize();
}

std::string IntegerDigits(const OrvexStringNumber& n)
{
    // A number below one still shows a single zero before the point.
    if (n.scale <= 0)
        return "0";
    std::string text;
    for (int i = 0; i < n.scale; ++i)
        text.push_back(n.DigitAt(i));
    return text;
}

std::string FractionDigits(const OrvexStringNumber& n, int count)
{
    std::string text;
    // Starts at the first place after the decimal point. For 0.05, stored as "5" with scale -1,
    // positions -1 and 0 give "05". Nothing is rounded here, so the caller must have done it.
    for (int i = 0; i < count; ++i)
        text.push_back(n.DigitAt(n.scale + i));
    return text;
}

std::string Grouped(const std::string& integer)
{
    std::string text;
    const size_t length = integer.size();
    for (size_t i = 0; i < length; ++i)
    {
        // A comma goes wherever the digits still to come are a multiple of three, so "1234567"
        // gets one before the 2 and one before the 5.
        if (i > 0 && (length - i) % 3 == 0)
            text.push_back(',');
        text.push_back(integer[i]);
    }
    return text;
}

// The minimum applies to the digits alone, without symbol and sign: -5 with 'E' and three digits
// gives "E-005". plusSign affects only values that are not negative.
std::string Exponent(int value, char symbol, int minDigits, bool plusSign)
{
    std::string text(1, symbol);
    if (value < 0)
        text.push_back('-');
    else if (plusSign)
        text.push_back('+');
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(digits.size()) < minDigits)
        digits.insert(0, minDigits - digits.size(), '0');
    return text + digits;
}

// Cuts at the given decimals without rounding, so n must already be rounded to them.
std::string FixedText(const OrvexStringNumber& n, int decimals, bool groups)
{
    std::string integer = IntegerDigits(n);
    std::string text = groups ? Grouped(integer) : integer;
    if (decimals > 0)
        text += "." + FractionDigits(n, decimals);
    return text;
}

// "G": fixed notation unless the exponent is at least the precision or below -4.
std::string GeneralText(const OrvexStringNumber& n, int precision, char expSymbol)
{
    // The exponent is scale - 1, so the two tests read exponent >= precision and exponent < -4.
    // Thus 0.0001, with scale -3, stays fixed, and 0.00001 becomes 1E-05.
    const bool scientific = n.scale > precision || n.scale < -3;
    // Number of digits before the decimal point; a negative count is the number of zeros to write
    // right after it.
    int point = scientific ? 1 : n.scale;
    std::string text;
    size_t next = 0;
    if (point > 0)
    {
        // Places beyond the stored digits are filled with zeros, which restores stripped trailing
        // ones.
        for (int i = 0; i < point; ++i)
            text.push_back(next < n.digits.size() ? n.digits[next++] : '0');
    }
    else
        text.push_back('0');
    // No point is written when nothing follows it, so a whole number ends at its last digit.
    if (next < n.digits.size() || point < 0)
    {
        text.push_back('.');
        for (; point < 0; ++point)
            text.push_back('0');
        text.append(n.digits, next, std::string::npos);
    }
    if (scientific)
        text += Exponent(n.IsZero() ? 0 : n.scale - 1, expSymbol, 2, true);
    return text;
}

// Picks the default precision of floating values and decides whether D is allowed.
enum class NumberKind
{
    Single,
    Double,
    Integer,
};

struct StandardFormat
{
    char symbol;   // as written
    int precision; // -1 when absent
};

// A letter and up to two digits is a standard format; anything else is custom.
std::optional<StandardFormat> ParseStandard(std::u16string_view format)
{
    // An empty format means G without a precision.
    if (format.empty())
        return StandardFormat{'G', -1};
    const char16_t first = format[0];
    // Three characters is the longest standard format, so F12 is one and F123 is read as a custom
    // pattern.
    if (!((first >= u'A' && first <= u'Z') || (first >= u'a' && first <= u'z')) || format.size() > 3)
        return std::nullopt;
    int precision = -1;
    for (size_t i = 1; i < format.size(); ++i)
    {
        // A letter followed by anything but digits is a custom format, such as E+0.
        if (format[i] < u'0' || format[i] > u'9')
            return std::nullopt;
        precision = (precision < 0 ? 0 : precision * 10) + (format[i] - u'0');
    }
    return StandardFormat{static_cast<char>(first), precision};
}

std::string SignedText(const OrvexStringNumber& n, std::string body)
{
    return n.negative ? "-" + body : body;
}

// Standard formats for a number already holding its significant digits.
std::string FormatStandardNumber(OrvexStringNumber n, StandardFormat format, NumberKind kind, int defaultPrecision)
{
    const int p = format.precision;
    switch (format.symbol)
    {
    case 'C':
    case 'c':
    {
        // Integer digits plus decimals is the count to keep: 1234.567 has scale 4, so two decimals
        // keep six digits and give 1,234.57.
        RoundDigits(n, n.scale + (p < 0 ? 2 : p));
        // The currency sign is written as its UTF-8 bytes, so this text must go through a UTF-8
        // conversion and not AppendAscii. Negative amounts are shown in parentheses instead of
        // with a minus.
        std::string body = "\xC2\xA4" + FixedText(n, p < 0 ? 2 : p, true);
        return n.negative ? "(" + body + ")" : body;
    }
    case 'D':
    case 'd':
    {
        if (kind != NumberKind::Integer)
            RaiseFormat(kBadSpecifier);
        std::string digits = IntegerDigits(n);
        // Pads the digits before the sign is added, so -5 under D3 is -005.
        if (p > static_cast<int>(digits.size()))
            digits.insert(0, p - digits.size(), '0');
        return SignedText(n, digits);
    }
    case 'E':
    case 'e':
    {
        const int decimals = p < 0 ? 6 : p;
        // One digit stands before the point, so one more than the decimals is kept: 1234.5 under
        // E2 gives 1.23E+003.
        RoundDigits(n, decimals + 1);
        std::string text(1, n.DigitAt(0));
        if (decimals > 0)
        {
            text.push_back('.');
            for (int i = 1; i <= decimals; ++i)
                text.push_back(n.DigitAt(i));
        }
        // A zero has scale 0, which would give an exponent of -1, so it is set to 0 explicitly.
        text += Exponent(n.IsZero() ? 0 : n.scale - 1, format.symbol, 3, true);
        return SignedText(n, text);
    }
    case 'F':
    case 'f':
    case 'N':
    case 'n':
    {
        const int decimals = p < 0 ? 2 : p;
        RoundDigits(n, n.scale + decimals);
        // F and N differ only in the group commas.
        return SignedText(n, FixedText(n, decimals, format.symbol == 'N' || format.symbol == 'n'));
    }
    case 'G':
    case 'g':
    {
        int precision = p > 0 ? p : defaultPrecision;
        if (kind == NumberKind::Integer && p <= 0)
            precision = std::max<int>(1, static_cast<int>(n.digits.size()));
        RoundDigits(n, precision);
        return SignedText(n, GeneralText(n, precision, format.symbol == 'g' ? 'e' : 'E'));
    }
    case 'P':
    case 'p':
    {
        const int decimals = p < 0 ? 2 : p;
        // Multiplies by 100 by moving the point two places: 0.125 under P1 gives 12.5 %. A zero
        // keeps its scale of 0.
        if (!n.IsZero())
            n.scale += 2;
        RoundDigits(n, n.scale + decimals);
        return SignedText(n, FixedText(n, decimals, true) + " %");
    }
    default:
        RaiseFormat(kBadSpecifier);
    }
}

// Custom formats ------------------------------------------------------------

struct CustomSection
{
    // A view into the caller's format string, so a section must not outlive that string.
    std::u16string_view text;
    // Counts 0 and # before the point or the exponent.
    int integerPlaceholders = 0;
    // Counted from the first 0 to the last integer placeholder, so "#,##0" needs one digit and
    // "0###" needs four.
    int minIntegerDigits = 0;
    int fractionPlaceholders = 0;
    // Counted up to the last 0 after the point, so "0.0#0#" needs three decimals.
    int minFractionDigits = 0;
    bool hasPoint = false;
    // Set by a comma between two integer placeholders; WriteSection then puts commas every three
    // digits, not where the pattern has them.
    bool grouping = false;
    int scaleShift = 0; // powers of ten: % adds 2, per mille 3, a scaling comma -3
    bool scientific = false;
};

// Skips a quoted literal or an escape starting at i; returns the index after it.
size_t SkipLiteral(std::u16string_view text, size_t i)
{
    const char16_t c = text[i];
    // A backslash at the very end has nothing to escape, so the result is held at the end of the
    // text.
    if (c == u'\\')
        return std::min(text.size(), i + 2);
    if (c == u'\'' || c == u'"')
    {
        size_t end = text.find(c, i + 1);
        // A quote that is never closed runs to the end of the text.
        return end == std::u16string_view::npos ? text.size() : end + 1;
    }
    // An ordinary character counts as one step, so scanners can call this on any character.
    return i + 1;
}

// Semicolons inside quotes or after a backslash do not split. The result has at least one section,
// even for an empty format, which FormatCustom needs when it falls back to the first.
std::vector<std::u16string_view> SplitSections(std::u16string_view format)
{
    std::vector<std::u16string_view> sections;
    size_t start = 0;
    size_t i = 0;
    while (i < format.size())
    {
        if (format[i] == u';')
        {
            sections.push_back(format.substr(start, i - start));
            start = ++i;
            continue;
        }
        i = SkipLiteral(format, i);
    }
    sections.push_back(format.substr(start));
    return sections;
}

// An E counts as an exponent only when a 0 follows, directly or after one sign; otherwise it is
// plain text. ScanSection and WriteSection both ask here, so they agree on where the exponent
// stands.
bool IsExponentAt(std::u16string_view text, size_t i)
{
    if (text[i] != u'E' && text[i] != u'e')
        return false;
    size_t j = i + 1;
    if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
        ++j;
    return j < text.size() && text[j] == u'0';
}

CustomSection ScanSection(std::u16string_view text)
{
    CustomSection s;
    s.text = text;
    int firstZero = -1;
    int lastFractionZero = 0;
    // A comma's meaning depends on what follows. Another integer placeholder makes it a grouping
    // comma, while the point, the exponent or the end makes it a scaling one. Under "0,,", 1234567
    // is shifted by -6 and prints as 1.
    int pendingCommas = 0; // commas after the last integer placeholder
    bool seenPlaceholder = false;
    size_t i = 0;
    while (i < text.size())
    {
        const char16_t c = text[i];
        if (c == u'0' || c == u'#')
        {
            if (s.hasPoint)
            {
                ++s.fractionPlaceholders;
                if (c == u'0')
                    lastFractionZero = s.fractionPlaceholders;
            }
            else if (!s.scientific)
            {
                if (pendingCommas > 0 && seenPlaceholder)
                    s.grouping = true;
                pendingCommas = 0;
                // Remembers how many placeholders came before the first 0, from which the minimum
                // digit count is derived below.
                if (c == u'0' && firstZero < 0)
                    firstZero = s.integerPlaceholders;
                ++s.integerPlaceholders;
                seenPlaceholder = true;
            }
            ++i;
        }
        else if (c == u'.')
        {
            if (!s.hasPoint && !s.scientific)
            {
                s.hasPoint = true;
                s.scaleShift -= 3 * pendingCommas;
                pendingCommas = 0;
            }
            ++i;
        }
        else if (c == u',')
        {
            if (!s.hasPoint && seenPlaceholder)
                ++pendingCommas;
            ++i;
        }
        else if (c == u'%')
        {
            // Only the scaling is recorded here; WriteSection still prints the sign itself as
            // ordinary text.
            s.scaleShift += 2;
            ++i;
        }
        else if (c == u'\u2030')
        {
            s.scaleShift += 3;
            ++i;
        }
        else if (!s.scientific && IsExponentAt(text, i))
        {
            s.scientific = true;
            // With a point, the commas before it were already counted when the point was read.
            if (!s.hasPoint)
                s.scaleShift -= 3 * pendingCommas;
            pendingCommas = 0;
            ++i;
            // Reading this index is within bounds because IsExponentAt has found a 0 at or after
            // it.
            if (text[i] == u'+' || text[i] == u'-')
                ++i;
            while (i < text.size() && text[i] == u'0')
                ++i;
        }
        else
            i = SkipLiteral(text, i);
    }
    // Commas still pending at the end of a section without point or exponent scale the number too.
    if (!s.hasPoint && !s.scientific)
        s.scaleShift -= 3 * pendingCommas;
    s.minIntegerDigits = firstZero < 0 ? 0 : s.integerPlaceholders - firstZero;
    s.minFractionDigits = lastFractionZero;
    return s;
}

// Writes one section for n (already shifted by the section's scale and rounded).
std::u16string WriteSection(const CustomSection& s, const OrvexStringNumber& n, int exponent, bool withSign)
{
    // Below one the integer part is empty rather than "0", so "#.##" prints 0.5 as .5, and only a
    // 0 placeholder brings the zero back.
    std::string integer = n.scale > 0 ? IntegerDigits(n) : std::string();
    if (static_cast<int>(integer.size()) < s.minIntegerDigits)
        integer.insert(0, s.minIntegerDigits - integer.size(), '0');
    const int integerLength = static_cast<int>(integer.size());

    std::string fraction;
    for (int j = 0; j < s.fractionPlaceholders; ++j)
    {
        const int position = n.scale + j;
        // Past the required decimals, digits are written only while stored ones remain. As n has
        // no trailing zeros, 1.5 under "0.0##" stays 1.5.
        if (j < s.minFractionDigits || position < static_cast<int>(n.digits.size()))
            fraction.push_back(n.DigitAt(position));
        else
            break;
    }

    std::u16string out;
    if (withSign)
        out.push_back(u'-');
    // fromRight counts places from the units digit, so the comma follows a digit with a multiple
    // of three places after it: 1234 writes 1, a comma, then 234.
    auto putDigit = [&](int fromRight)
    {
        out.push_back(static_cast<char16_t>(integer[integerLength - 1 - fromRight]));
        if (s.grouping && fromRight > 0 && fromRight % 3 == 0)
            out.push_back(u',');
    };

    int integerSeen = 0;
    size_t fractionNext = 0;
    bool inFraction = false;
    bool exponentDone = false;
    const std::u16string_view text = s.text;
    size_t i = 0;
    while (i < text.size())
    {
        const char16_t c = text[i];
        if ((c == u'0' || c == u'#') && !inFraction)
        {
            if (!exponentDone)
            {
                // The place this placeholder stands for, counted from the units digit.
                const int fromRight = s.integerPlaceholders - 1 - integerSeen;
                if (integerSeen == 0)
                {
                    // The first placeholder takes every digit the others have no room for.
                    for (int r = integerLength - 1; r > fromRight; --r)
                        putDigit(r);
                }
                // A placeholder without a digit writes nothing. Places that need a zero already
                // have one from the padding above.
                if (fromRight < integerLength)
                    putDigit(fromRight);
                ++integerSeen;
            }
            ++i;
        }
        else if ((c == u'0' || c == u'#') && inFraction)
        {
            // Placeholders beyond the kept decimals print nothing.
            if (fractionNext < fraction.size())
                out.push_back(static_cast<char16_t>(fraction[fractionNext]));
            ++fractionNext;
            ++i;
        }
        else if (c == u'.')
        {
            if (!inFraction && !exponentDone)
            {
                // Without integer placeholders the integer digits have no place of their own, so
                // they go in before the point: 12.5 under ".00" gives 12.50.
                if (s.integerPlaceholders == 0)
                    for (int r = integerLength - 1; r >= 0; --r)
                        putDigit(r);
                inFraction = true;
                integerSeen = s.integerPlaceholders;
                // The point is dropped when no decimals follow, so 3 under "0.##" prints as 3. A
                // second point in the pattern prints nothing.
                if (!fraction.empty())
                    out.push_back(u'.');
            }
            ++i;
        }
        else if (c == u',')
            ++i;
        else if (!exponentDone && s.scientific && IsExponentAt(text, i))
        {
            // The same rule as at the point: integer digits without placeholders must be out
            // before the exponent.
            if (!inFraction && s.integerPlaceholders == 0)
                for (int r = integerLength - 1; r >= 0; --r)
                    putDigit(r);
            exponentDone = true;
            inFraction = true;
            // Marks the decimals as used up, so any later 0 or # prints nothing.
            fractionNext = fraction.size();
            const char symbol = static_cast<char>(c);
            ++i;
            bool plus = false;
            // Only a plus in the pattern shows the sign of a positive exponent; a negative one
            // shows its minus in either case.
            if (text[i] == u'+' || text[i] == u'-')
                plus = text[i++] == u'+';
            // The run of zeros is the least number of exponent digits, so "E+00" writes an
            // exponent of 4 as E+04.
            int zeros = 0;
            while (i < text.size() && text[i] == u'0')
            {
                ++zeros;
                ++i;
            }
            AppendAscii(out, Exponent(exponent, symbol, zeros, plus));
        }
        else if (c == u'\\')
        {
            // The escaped character is copied as it stands; a backslash at the end prints nothing.
            if (i + 1 < text.size())
                out.push_back(text[i + 1]);
            i += 2;
        }
        else if (c == u'\'' || c == u'"')
        {
            // The quotes themselves are not printed. Without a closing one the rest of the pattern
            // is literal, and the loop then ends.
            const size_t end = std::min(text.find(c, i + 1), text.size());
            out.append(text.substr(i + 1, end - i - 1));
            i = end + 1;
        }
        else
        {
            out.push_back(c);
            ++i;
        }
    }
    return out;
}

std::u16string FormatCustom(const OrvexStringNumber& value, std::u16string_view format)
{
    const std::vector<std::u16string_view> sections = SplitSections(format);
    // Sections are ordered as positive, negative and zero. An empty or absent one falls back to
    // the first.
    auto pick = [&](const OrvexStringNumber& n) -> size_t
    {
        if (n.IsZero() && sections.size() >= 3 && !sections[2].empty())
            return 2;
        if (n.negative && sections.size() >= 2 && !sections[1].empty())
            return 1;
        return 0;
    };
    size_t index = pick(value);
    // The section sets how far the value is rounded, and the rounded value can ask for another
    // section, so a second pass may be needed. Under "0.0;(0.0);zero", -0.01 starts in the
    // negative section, rounds to zero and is written again as "zero".
    for (int pass = 0; pass < 2; ++pass)
    {
        const CustomSection s = ScanSection(sections[index]);
        // Each pass starts from the unrounded value, so a second section applies its own scaling
        // and rounding.
        OrvexStringNumber n = value;
        int exponent = 0;
        // A zero keeps scale 0, whatever scaling the section has.
        if (!n.IsZero())
            n.scale += s.scaleShift;
        if (s.scientific)
        {
            // At least one digit stands before the point, even when the pattern has no integer
            // placeholder.
            const int integerPlaces = std::max(1, s.integerPlaceholders);
            RoundDigits(n, integerPlaces + s.fractionPlaceholders);
            if (!n.IsZero())
            {
                // Worked out after rounding, because a carry can raise the scale. Under "0.0E+0",
                // 9.96 rounds to "1" with scale 2 and gives 1.0E+1. Two integer places turn 12345
                // under "00.0E+0" into 12.3E+3.
                exponent = n.scale - integerPlaces;
                n.scale = integerPlaces;
            }
        }
        else
            RoundDigits(n, n.scale + s.fractionPlaceholders);
        // A value that rounds to zero takes the zero section when there is one.
        if (pass == 0 && n.IsZero() && !value.IsZero() && pick(n) != index)
        {
            index = pick(n);
            continue;
        }
        // The negative section carries its own sign text.
        const bool withSign = n.negative && index == 0;
        return WriteSection(s, n, exponent, withSign);
    }
    // Not reached in practice: a retry happens only on the first pass, so the second one returns.
    return {};
}

std::u16string NonFinite(double value)
{
    // Must come first, because NaN fails the comparison below and would print as Infinity.
    if (std::isnan(value))
        return u"NaN";
    return value < 0 ? u"-Infinity" : u"Infinity";
}

// Number texts are ASCII except the currency sign.
std::u16string ToUtf16Ascii(const std::string& text)
{
    return SR::Utf8ToUtf16(text);
}

// Round-trip text: the default precision when that reads back, else the full one.
template <class F>
std::u16string RoundTrip(F value, int shortPrecision, int fullPrecision, char symbol)
{
    char buffer[64];
    // Prints the short form and parses it again to see whether it loses anything. The float 0.1
    // survives at seven digits, while the double 1.0/3 does not at fifteen and is written with
    // seventeen.
    std::snprintf(buffer, sizeof buffer, "%.*e", shortPrecision - 1, static_cast<double>(value));
    F readBack;
    // A float is parsed directly as float, which avoids a second rounding from double.
    if constexpr (std::is_same_v<F, float>)
        readBack = std::strtof(buffer, nullptr);
    else
        readBack = std::strtod(buffer, nullptr);
    const bool exact = readBack == value;
    const int precision = exact ? shortPrecision : fullPrecision;
    OrvexStringNumber n = NumberFromDouble(value, precision);
    return ToUtf16Ascii(SignedText(n, GeneralText(n, precision, symbol == 'r' ? 'e' : 'E')));
}

std::u16string FormatFloating(double value, std::u16string_view format, NumberKind kind)
{
    // Infinities and NaN ignore the format, even an invalid one.
    if (!std::isfinite(value))
        return NonFinite(value);
    const int precision = kind == NumberKind::Single ? kFloatPrecision : kDoublePrecision;
    const std::optional<StandardFormat> standard = ParseStandard(format);
    // Custom formats see at most the default digits, so further placeholders print zeros or
    // nothing.
    if (!standard)
        return FormatCustom(NumberFromDouble(value, precision), format);
    // Handled here because R needs the original binary value, which FormatStandardNumber no longer
    // has.
    if (standard->symbol == 'R' || standard->symbol == 'r')
    {
        if (kind == NumberKind::Single)
            return RoundTrip(static_cast<float>(value), kFloatPrecision, 9, standard->symbol);
        return RoundTrip(value, kDoublePrecision, 17, standard->symbol);
    }
    if (standard->symbol == 'X' || standard->symbol == 'x')
        RaiseFormat(kBadSpecifier);
    // Digits beyond this count print as zeros, so the float 1.1 under F10 is 1.1000000000.
    int digits = precision;
    // "G" with a precision above the type's default shows more digits, up to round-trip length.
    if ((standard->symbol == 'G' || standard->symbol == 'g') && standard->precision > precision)
        digits = std::min(standard->precision, kind == NumberKind::Single ? 9 : 17);
    return ToUtf16Ascii(FormatStandardNumber(NumberFromDouble(value, digits), *standard, kind, precision));
}

std::u16string FormatIntegral(bool negative, uint64_t magnitude, uint64_t twosComplement, int bits,
                              std::u16string_view format)
{
    // The number arrives in two forms: sign and magnitude for decimal output, and the raw bits for
    // hexadecimal.
    const std::optional<StandardFormat> standard = ParseStandard(format);
    const OrvexStringNumber n = NumberFromInteger(negative, magnitude);
    if (!standard)
        return FormatCustom(n, format);
    if (standard->symbol == 'X' || standard->symbol == 'x')
    {
        // Shifting a 64-bit one by 64 is undefined, hence the separate case. The mask cuts the
        // sign extension to the type's width, so an 8-bit -1 prints as FF and not as sixteen
        // digits.
        const uint64_t mask = bits >= 64 ? ~0ull : ((1ull << bits) - 1);
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, standard->symbol == 'X' ? "%llX" : "%llx",
                      static_cast<unsigned long long>(twosComplement & mask));
        std::string text = buffer;
        // The precision is a minimum length: 255 under X4 is 00FF.
        if (standard->precision > static_cast<int>(text.size()))
            text.insert(0, standard->precision - text.size(), '0');
        return ToUtf16Ascii(text);
    }
    if (standard->symbol == 'R' || standard->symbol == 'r')
        RaiseFormat(kBadSpecifier);
    return ToUtf16Ascii(FormatStandardNumber(n, *standard, NumberKind::Integer, 0));
}

// Text of one argument under its item's format.
std::u16string FormatArgument(SR::Object* arg, std::u16string_view format)
{
    // A null argument prints as nothing; in Compose it can still be padded to a width.
    if (arg == nullptr)
        return {};
    const SR::Class& klass = arg->GetClass();
    // Strings are copied unchanged and ignore the item's format.
    if (&klass == &SR::String::StaticClass())
        return std::u16string(static_cast<SR::String*>(arg)->View());
    const SR::Class* valueClass = &klass;
    // An enum is matched by its underlying integer type, so it prints as a number.
    if (klass.IsEnum())
        valueClass = &klass.GetEnumBaseType()->GetClass();
    const void* value = SR::UnboxAddress(arg);
    // Without an unboxed value, or with a value type not listed here, the code falls through to
    // ToString.
    if (value != nullptr)
    {
        auto is = [&](auto tag) { return valueClass == &SR::ClassOf<decltype(tag)>(); };
        auto read = [&](auto tag)
        {
            decltype(tag) v;
            // Copying the bytes avoids alignment and aliasing trouble when reading the boxed
            // value.
            std::memcpy(&v, value, sizeof v);
            return v;
        };
        if (is(float{}))
            return FormatSingle(read(float{}), format);
        if (is(double{}))
            return FormatDouble(read(double{}), format);
        // Bool and char ignore the format.
        if (is(bool{}))
            return read(bool{}) ? u"True" : u"False";
        if (is(char16_t{}))
            return std::u16string(1, read(char16_t{}));
        // The width passed along lets negative values print in hexadecimal at their own size.
        // Unsigned values need none, as they widen with zeros.
        if (is(int8_t{}))
            return FormatInteger(read(int8_t{}), 8, format);
        if (is(int16_t{}))
            return FormatInteger(read(int16_t{}), 16, format);
        if (is(int32_t{}))
            return FormatInteger(read(int32_t{}), 32, format);
        if (is(int64_t{}))
            return FormatInteger(read(int64_t{}), 64, format);
        if (is(uint8_t{}))
            return FormatUnsigned(read(uint8_t{}), format);
        if (is(uint16_t{}))
            return FormatUnsigned(read(uint16_t{}), format);
        if (is(uint32_t{}))
            return FormatUnsigned(read(uint32_t{}), format);
        if (is(uint64_t{}))
            return FormatUnsigned(read(uint64_t{}), format);
        if (is(static_cast<void*>(nullptr)))
            return FormatInteger(static_cast<int64_t>(reinterpret_cast<intptr_t>(read(static_cast<void*>(nullptr)))),
                                 64, format);
    }
    // Anything else shows through its own ToString(); without one, its class name.
    if (const SR::Method* toString = klass.FindMethod("ToString", 0, SR::SearchOptions::InstanceOnly))
    {
        SR::Ref<SR::Exception> exception;
        SR::Ref<SR::Object> result = SR::Invoke(*toString, arg, nullptr, &exception);
        // An exception thrown by the object's ToString goes on to the caller of the format.
        if (exception)
            SR::Throw(exception);
        // A null result prints as nothing.
        if (SR::Ref<SR::String> text = SR::As<SR::String>(result))
            return std::u16string(text->View());
        return {};
    }
    return SR::Utf8ToUtf16(klass.GetFullName());
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Composite formatting over boxed arguments.
std::u16string Compose(std::u16string_view fmt, SR::Object* const* args, size_t count)
{
    std::u16string out;
    const size_t length = fmt.size();
    size_t pos = 0;
    while (pos < length)
    {
        const char16_t c = fmt[pos++];
        // Outside an item a closing brace must be doubled; a single one is an error.
        if (c == u'}')
        {
            if (pos < length && fmt[pos] == u'}')
            {
                ++pos;
                out.push_back(u'}');
                continue;
            }
            RaiseFormat(kBadFormat);
        }
        if (c != u'{')
        {
            out.push_back(c);
            continue;
        }
        if (pos < length && fmt[pos] == u'{')
        {
            ++pos;
            out.push_back(u'{');
            continue;
        }
        // {index[,width][:format]}
        if (pos >= length || !IsDigit(fmt[pos]))
            RaiseFormat(kBadFormat);
        size_t index = 0;
        while (pos < length && IsDigit(fmt[pos]))
        {
            index = index * 10 + (fmt[pos++] - u'0');
            // The limit stops the parse long before the multiplication could overflow; the width
            // has the same one.
            if (index >= 1000000)
                RaiseFormat(kBadFormat);
        }
        while (pos < length && fmt[pos] == u' ')
            ++pos;
        bool leftAlign = false;
        // A minimum width, where a minus sign means padding on the right. For example, {0,6:F2}
        // with 3.14159 gives 3.14 after two spaces.
        size_t width = 0;
        if (pos < length && fmt[pos] == u',')
        {
            ++pos;
            while (pos < length && fmt[pos] == u' ')
                ++pos;
            if (pos < length && fmt[pos] == u'-')
            {
                leftAlign = true;
                ++pos;
            }
            if (pos >= length || !IsDigit(fmt[pos]))
                RaiseFormat(kBadFormat);
            while (pos < length && IsDigit(fmt[pos]))
            {
                width = width * 10 + (fmt[pos++] - u'0');
                if (width >= 1000000)
                    RaiseFormat(kBadFormat);
            }
        }
        while (pos < length && fmt[pos] == u' ')
            ++pos;
        std::u16string itemFormat;
        if (pos < length && fmt[pos] == u':')
        {
            ++pos;
            for (;;)
            {
                if (pos >= length)
                    RaiseFormat(kBadFormat);
                const char16_t f = fmt[pos++];
                // Inside the format part, doubled braces stand for one brace, and a single opening
                // brace is an error.
                if (f == u'{')
                {
                    if (pos < length && fmt[pos] == u'{')
                        ++pos;
                    else
                        RaiseFormat(kBadFormat);
                }
                else if (f == u'}')
                {
                    if (pos < length && fmt[pos] == u'}')
                        ++pos;
                    else
                    {
                        // Steps back onto the closing brace, so the check after this block also
                        // covers items without a format.
                        --pos;
                        break;
                    }
                }
                itemFormat.push_back(f);
            }
        }
        if (pos >= length || fmt[pos] != u'}')
            RaiseFormat(kBadFormat);
        ++pos;
        // Checked once the item is complete, so a malformed item reports the format error rather
        // than the index error.
        if (index >= count)
            RaiseFormat(kBadIndex);
        const std::u16string text = FormatArgument(args[index], itemFormat);
        // Width counts UTF-16 units, and longer text is kept whole.
        if (!leftAlign && width > text.size())
            out.append(width - text.size(), u' ');
        out += text;
        if (leftAlign && width > text.size())
            out.append(width - text.size(), u' ');
    }
    return out;
}
} // namespace

std::u16string FormatSingle(float value, std::u16string_view format)
{
    return FormatFloating(value, format, NumberKind::Single);
}

std::u16string FormatDouble(double value, std::u16string_view format)
{
    return FormatFloating(value, format, NumberKind::Double);
}

std::u16string FormatInteger(int64_t value, int bits, std::u16string_view format)
{
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also works for the smallest int64_t, whose magnitude of 2^63
    // does not fit the signed type.
    const uint64_t magnitude = negative ? 0ull - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    return FormatIntegral(negative, magnitude, static_cast<uint64_t>(value), bits, format);
}

std::u16string FormatUnsigned(uint64_t value, std::u16string_view format)
{
    // A nonnegative value is its own magnitude and its own bit pattern, and the full 64-bit mask
    // leaves it unchanged.
    return FormatIntegral(false, value, value, 64, format);
}

Ref<SR::String> SingleToString(float value, const SR::String* format)
{
    // A null format acts like an empty one, which means G.
    return SR::String::New(FormatSingle(value, format ? format->View() : std::u16string_view()));
}

Ref<SR::String> OrvexString::Format(Ref<SR::String> fmt, SR::ArrayRef<Ref<SR::Object>> args)
{
    if (!fmt)
        SR::RaiseArgumentException("Value cannot be null.\nParameter name: format");
    // The array itself must exist, but its elements may be null.
    if (!args)
        SR::RaiseArgumentException("Value cannot be null.\nParameter name: args");
    std::vector<SR::Object*> items(args.Length());
    for (size_t i = 0; i < items.size(); ++i)
        items[i] = args[i].Get();
    return SR::String::New(Compose(fmt->View(), items.data(), items.size()));
}

Ref<SR::String> FormatBoxed(std::string_view fmt, std::initializer_list<Ref<SR::Object>> args)
{
    // Copies the arguments into a script array, so native callers go through the same checks and
    // formatting as scripts.
    SR::ArrayRef<Ref<SR::Object>> array = SR::ArrayRef<Ref<SR::Object>>::New(args.size());
    size_t i = 0;
    for (const Ref<SR::Object>& arg : args)
        array->SetRef(i++, arg);
    return OrvexString::Format(SR::String::FromUtf8(fmt), array);
}
} // namespace OrvexEngine
