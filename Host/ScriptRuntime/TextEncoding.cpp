#include "Host/ScriptRuntime/TextEncoding.h"

#include "Host/ScriptRuntime/Invocation.h"
#include "Host/ScriptRuntime/ManagedException.h"

#include <strings.h>

#include <string>

namespace ScriptRuntime
{
namespace
{
struct EncodingName
{
    const char* name;
    Encoding::Kind kind;
};

const EncodingName kNames[] = {
    {"utf-8", Encoding::Kind::UTF8},        {"utf8", Encoding::Kind::UTF8},
    {"us-ascii", Encoding::Kind::ASCII},    {"ascii", Encoding::Kind::ASCII},
    {"iso-8859-1", Encoding::Kind::Latin1}, {"latin1", Encoding::Kind::Latin1},
    {"iso_8859-1", Encoding::Kind::Latin1}, {"utf-16", Encoding::Kind::UTF16LE},
    {"utf-16le", Encoding::Kind::UTF16LE},  {"unicode", Encoding::Kind::UTF16LE},
    {"utf-16be", Encoding::Kind::UTF16BE},  {"unicodefffe", Encoding::Kind::UTF16BE},
};

const char* WebNameOf(Encoding::Kind kind)
{
    switch (kind)
    {
    case Encoding::Kind::UTF8:
        return "utf-8";
    case Encoding::Kind::ASCII:
        return "us-ascii";
    case Encoding::Kind::Latin1:
        return "iso-8859-1";
    case Encoding::Kind::UTF16LE:
        return "utf-16";
    case Encoding::Kind::UTF16BE:
        return "utf-16BE";
    }
    return "utf-8";
}

} // namespace

ORVEX_SCRIPT_CLASS(Encoding, kCoreLibraryName, "System.Text", "Encoding")
{
    c.Method<&Encoding::get_UTF8>("get_UTF8");
    c.Method<&Encoding::get_ASCII>("get_ASCII");
    c.Method<&Encoding::GetEncoding>("GetEncoding");
    c.Method<&Encoding::GetBytes>("GetBytes");
    c.Method<&Encoding::GetString>("GetString");
    c.Method<&Encoding::get_WebName>("get_WebName");
}

Ref<Encoding> Encoding::Make(Kind kind)
{
    Ref<Encoding> encoding = New<Encoding>();
    encoding->m_Kind = kind;
    return encoding;
}

Ref<Encoding> Encoding::get_UTF8()
{
    return Make(Kind::UTF8);
}

Ref<Encoding> Encoding::get_ASCII()
{
    return Make(Kind::ASCII);
}

Ref<Encoding> Encoding::GetEncoding(Ref<String> name)
{
    const std::string text = ToUtf8(CheckNotNull(name.Get()));
    for (const EncodingName& known : kNames)
        if (strcasecmp(known.name, text.c_str()) == 0)
            return Make(known.kind);
    RaiseArgumentException("'" + text + "' is not a supported encoding name.");
}

ArrayRef<uint8_t> Encoding::GetBytes(Ref<String> text)
{
    const std::u16string_view chars = CheckNotNull(text.Get())->View();
    std::string bytes;
    switch (m_Kind)
    {
    case Kind::UTF8:
        bytes = Utf16ToUtf8(chars);
        break;
    case Kind::ASCII:
    case Kind::Latin1:
    {
        const char16_t limit = m_Kind == Kind::ASCII ? 0x7F : 0xFF;
        for (char16_t c : chars)
            bytes += c <= limit ? char(c) : '?';
        break;
    }
    case Kind::UTF16LE:
    case Kind::UTF16BE:
        for (char16_t c : chars)
        {
            const char low = char(c & 0xFF);
            const char high = char(c >> 8);
            bytes += m_Kind == Kind::UTF16LE ? low : high;
            bytes += m_Kind == Kind::UTF16LE ? high : low;
        }
        break;
    }
    return NewByteArray(bytes);
}

Ref<String> Encoding::GetString(ArrayRef<uint8_t> bytes)
{
    Array* array = CheckNotNull(bytes.Get());
    const size_t length = array->GetLength();
    const uint8_t* data = static_cast<const uint8_t*>(array->GetData());
    std::u16string chars;
    switch (m_Kind)
    {
    case Kind::UTF8:
        return String::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), length));
    case Kind::ASCII:
        for (size_t i = 0; i < length; ++i)
            chars += data[i] <= 0x7F ? char16_t(data[i]) : u'?';
        break;
    case Kind::Latin1:
        for (size_t i = 0; i < length; ++i)
            chars += char16_t(data[i]);
        break;
    case Kind::UTF16LE:
    case Kind::UTF16BE:
        for (size_t i = 0; i + 1 < length; i += 2)
            chars += m_Kind == Kind::UTF16LE ? char16_t(data[i] | (data[i + 1] << 8))
                                             : char16_t((data[i] << 8) | data[i + 1]);
        if (length % 2 != 0)
            chars += u'\uFFFD';
        break;
    }
    return String::New(chars);
}

Ref<String> Encoding::get_WebName()
{
    return String::FromUtf8(WebNameOf(m_Kind));
}
} // namespace ScriptRuntime
