/*
 * Turns bytes into Base64 text and back with nettle, and registers both directions as methods of
 * System.Convert. The managed pair checks its argument for null and wraps the std::string pair,
 * which does the coding. Every rejected text ends in the same FormatException, whichever check
 * failed.
 */
#include "Host/ScriptRuntime/Convert.h"

#include "Host/ScriptRuntime/ManagedException.h"

#include <nettle/base64.h>

namespace ScriptRuntime
{
ORVEX_SCRIPT_CLASS(Convert, kCoreLibraryName, "System", "Convert")
{
    c.Method<&Convert::ToBase64String>("ToBase64String");
    c.Method<&Convert::FromBase64String>("FromBase64String");
}

namespace
{
[[noreturn]] void RaiseBadBase64()
{
    Throw(CreateException<FormatException>(
        "The input is not a valid Base-64 string as it contains a non-base 64 character, more than two padding "
        "characters, or an illegal character among the padding characters."));
}

bool IsBase64Space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
} // namespace

std::string Convert::ToBase64(std::string_view bytes)
{
    std::string text(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
    base64_encode_raw(text.data(), bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
    return text;
}

std::string Convert::FromBase64(std::string_view text)
{
    std::string compact;
    // White space goes before the length is tested, so four characters split over two lines still
    // count as 4 and pass.
    compact.reserve(text.size());
    for (char c : text)
        if (!IsBase64Space(c))
            compact += c;
    // nettle accepts unpadded ends; the class library does not.
    if (compact.size() % 4 != 0)
        RaiseBadBase64();
    base64_decode_ctx context;
    base64_decode_init(&context);
    // This is an upper bound: 4 characters give (4 + 1) * 6 / 8 = 3 bytes. With one "=" only 2 are
    // decoded, and the resize below cuts the rest.
    std::string bytes(BASE64_DECODE_LENGTH(compact.size()), '\0');
    size_t length = bytes.size();
    if (!base64_decode_update(&context, &length, reinterpret_cast<uint8_t*>(bytes.data()), compact.size(),
                              compact.data()) ||
        !base64_decode_final(&context))
        RaiseBadBase64();
    bytes.resize(length);
    return bytes;
}

Ref<String> Convert::ToBase64String(ArrayRef<uint8_t> bytes)
{
    CheckNotNull(bytes.Get());
    return String::FromUtf8(ToBase64(ByteArrayToString(bytes)));
}

ArrayRef<uint8_t> Convert::FromBase64String(Ref<String> text)
{
    return NewByteArray(FromBase64(CheckNotNull(text.Get())->ToUtf8()));
}
} // namespace ScriptRuntime
