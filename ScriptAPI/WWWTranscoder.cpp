/*
 * Escapes bytes for form bodies and for the encoded words of multipart headers. Both forms share
 * one routine and differ in the escape character, the substitute for a blank, the list of
 * characters to escape and the case of the hex digits. Text is first turned into bytes by the
 * caller's encoding, then escaped byte by byte, so a character of several bytes gives several
 * escapes. The settings live in static fields that are filled on first use, which is why the
 * encoding methods start by calling InitializeStatics. The clean test lets a caller skip escaping.
 */
#include "ScriptAPI/WWWTranscoder.h"

#include <cstring>
#include <mutex>

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::WWWTranscoder, "OrvexEngine.dll", "OrvexEngine", "WWWTranscoder")
{
    using OrvexEngine::WWWTranscoder;
    using SR::FieldAttr::Private;
    using SR::FieldAttr::Static;
    c.StaticField("ucHexChars", &WWWTranscoder::ucHexChars, Private | Static);
    c.StaticField("lcHexChars", &WWWTranscoder::lcHexChars, Private | Static);
    c.StaticField("urlEscapeChar", &WWWTranscoder::urlEscapeChar, Private | Static);
    c.StaticField("urlSpace", &WWWTranscoder::urlSpace, Private | Static);
    c.StaticField("urlForbidden", &WWWTranscoder::urlForbidden, Private | Static);
    c.StaticField("qpEscapeChar", &WWWTranscoder::qpEscapeChar, Private | Static);
    c.StaticField("qpSpace", &WWWTranscoder::qpSpace, Private | Static);
    c.StaticField("qpForbidden", &WWWTranscoder::qpForbidden, Private | Static);
    c.Method<&WWWTranscoder::Byte2Hex>("Byte2Hex");
    c.Method<static_cast<OrvexEngine::ArrayRef<uint8_t> (*)(OrvexEngine::ArrayRef<uint8_t>)>(
        &WWWTranscoder::URLEncode)>("URLEncode");
    c.Method<static_cast<OrvexEngine::Ref<SR::String> (*)(
        OrvexEngine::Ref<SR::String>, OrvexEngine::Ref<SR::Encoding>)>(&WWWTranscoder::URLEncode)>("URLEncode");
    c.Method<&WWWTranscoder::QPEncode>("QPEncode");
    // Encode is bound for scripts in its own right, so it can be the first method to run and can't
    // count on the wrappers having filled the tables.
    c.Method<&WWWTranscoder::Encode>("Encode");
    c.Method<&WWWTranscoder::ByteArrayContains>("ByteArrayContains");
    c.Method<static_cast<bool (*)(OrvexEngine::ArrayRef<uint8_t>)>(&WWWTranscoder::SevenBitClean)>("SevenBitClean");
    c.Method<static_cast<bool (*)(OrvexEngine::Ref<SR::String>, OrvexEngine::Ref<SR::Encoding>)>(
        &WWWTranscoder::SevenBitClean)>("SevenBitClean");
}

namespace OrvexEngine
{
namespace
{
// Reserved and unsafe characters of addresses: the escape character, the
// blank's substitute and the form body's two separators among them.
const char kURLForbidden[] = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
// The escape character, the blank's substitute, the encoded word's "?" and
// the quote that closes a header parameter.
const char kQPForbidden[] = "=_?\"";

ArrayRef<uint8_t> AsciiBytes(const char* text)
{
    return ScriptRuntime::NewByteArray(text);
}

std::string EncodeBytes(const std::string& input, uint8_t escapeChar, uint8_t space, const std::string& forbidden,
                        const ArrayRef<uint8_t>& hexChars)
{
    std::string output;
    // Only a first guess: an escape takes three bytes for one, so the string may still grow.
    output.reserve(input.size() * 2);
    for (const char c : input)
    {
        // The cast matters where char is signed: a byte such as C3 would otherwise be negative and
        // index the hex table out of range.
        const uint8_t b = uint8_t(c);
        // Tested before the forbidden list, so a blank always becomes the substitute. A literal
        // substitute has to be in that list to stay distinct: for URLs "a+b c" becomes a%2bb+c, in
        // an encoded word "a_b c" becomes a=5Fb_c.
        if (b == 32)
            output += char(space);
        else if (b >= 33 && b <= 126 && forbidden.find(char(b)) == std::string::npos)
            output += char(b);
        else
        {
            output += char(escapeChar);
            output += char(hexChars[b >> 4]);
            output += char(hexChars[b & 15]);
        }
    }
    return output;
}
} // namespace

void WWWTranscoder::InitializeStatics()
{
    static std::once_flag once;
    // Runs once even when several threads arrive together; the others wait until all fields are
    // set.
    std::call_once(once,
                   []
                   {
                       ucHexChars = AsciiBytes("0123456789ABCDEF");
                       lcHexChars = AsciiBytes("0123456789abcdef");
                       urlEscapeChar = '%';
                       urlSpace = '+';
                       urlForbidden = AsciiBytes(kURLForbidden);
                       qpEscapeChar = '=';
                       qpSpace = '_';
                       qpForbidden = AsciiBytes(kQPForbidden);
                   });
}

ArrayRef<uint8_t> WWWTranscoder::Byte2Hex(uint8_t b, ArrayRef<uint8_t> hexChars)
{
    // The high digit comes first: 2F gives "2" and "F" with the upper-case table. The table needs
    // at least 16 entries.
    ArrayRef<uint8_t> pair = ArrayRef<uint8_t>::New(2);
    pair[0] = hexChars[b >> 4];
    pair[1] = hexChars[b & 15];
    return pair;
}

ArrayRef<uint8_t> WWWTranscoder::URLEncode(ArrayRef<uint8_t> toEncode)
{
    // Has to come before the call below, since the static fields are read as its arguments, before
    // the call inside Encode could fill them.
    InitializeStatics();
    return Encode(toEncode, urlEscapeChar, urlSpace, urlForbidden, false);
}

Ref<SR::String> WWWTranscoder::URLEncode(Ref<SR::String> toEncode, Ref<SR::Encoding> e)
{
    InitializeStatics();
    const ArrayRef<uint8_t> encoded = Encode(e->GetBytes(toEncode), urlEscapeChar, urlSpace, urlForbidden, false);
    // The conversion loses nothing, because the output holds only printable ASCII: kept
    // characters, the substitute and escapes.
    return SR::Encoding::get_ASCII()->GetString(encoded);
}

Ref<SR::String> WWWTranscoder::QPEncode(Ref<SR::String> toEncode, Ref<SR::Encoding> e)
{
    InitializeStatics();
    // Encoded words use upper-case hex digits, =C3, where the URL form writes %c3.
    const ArrayRef<uint8_t> encoded = Encode(e->GetBytes(toEncode), qpEscapeChar, qpSpace, qpForbidden, true);
    return SR::Encoding::get_ASCII()->GetString(encoded);
}

ArrayRef<uint8_t> WWWTranscoder::Encode(ArrayRef<uint8_t> input, uint8_t escapeChar, uint8_t space,
                                        ArrayRef<uint8_t> forbidden, bool uppercase)
{
    InitializeStatics();
    // Null input raises an error here, while an empty array goes through and gives an empty
    // result.
    SR::CheckNotNull(input.Get());
    return ScriptRuntime::NewByteArray(EncodeBytes(ScriptRuntime::ByteArrayToString(input), escapeChar, space,
                                                   ScriptRuntime::ByteArrayToString(forbidden),
                                                   uppercase ? ucHexChars : lcHexChars));
}

bool WWWTranscoder::ByteArrayContains(ArrayRef<uint8_t> array, uint8_t b)
{
    // Null raises an error; an empty array contains nothing and gives false.
    const size_t length = SR::CheckNotNull(array.Get())->GetLength();
    for (size_t i = 0; i < length; ++i)
        if (array[i] == b)
            return true;
    return false;
}

bool WWWTranscoder::SevenBitClean(ArrayRef<uint8_t> input)
{
    const size_t length = SR::CheckNotNull(input.Get())->GetLength();
    // Accepts blank (32) to tilde (126). Tabs, line breaks, DEL (127) and every byte from 128 up
    // fail; empty input passes.
    for (size_t i = 0; i < length; ++i)
        if (input[i] < 32 || input[i] > 126)
            return false;
    return true;
}

bool WWWTranscoder::SevenBitClean(Ref<SR::String> s, Ref<SR::Encoding> e)
{
    // The answer depends on the encoding, since its bytes are tested and not the characters: UTF-8
    // text passes only if it is all printable ASCII, while an encoding with zero bytes in its
    // output, such as UTF-16, fails even for plain letters.
    return SevenBitClean(e->GetBytes(s));
}
} // namespace OrvexEngine
