#pragma once
// System.Convert: Base64 text of bytes and back (over nettle).

#include "Host/ScriptRuntime/ManagedArray.h"
#include "Host/ScriptRuntime/ManagedString.h"

#include <string>
#include <string_view>

namespace ScriptRuntime
{
class Convert final : public Object
{
    ORVEX_SCRIPT_OBJECT(Convert, Object)
public:
    // With "=" padding, no line breaks.
    static Ref<String> ToBase64String(ArrayRef<uint8_t> bytes);
    // Spaces, tabs and line breaks are skipped. Any other character outside
    // the alphabet, a length that is not a multiple of 4, or padding that is
    // not at the end raises FormatException.
    static ArrayRef<uint8_t> FromBase64String(Ref<String> text);

    static std::string ToBase64(std::string_view bytes);
    static std::string FromBase64(std::string_view text);
};
} // namespace ScriptRuntime
