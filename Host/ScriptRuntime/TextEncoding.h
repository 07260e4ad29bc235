#pragma once
// System.Text.Encoding: the text encodings scripts can name. Characters an
// encoding cannot hold become "?" when encoding; bytes it does not define
// become "?" (ASCII) or U+FFFD (UTF-8) when decoding.

#include "Host/ScriptRuntime/CoreLibrary.h"
#include "Host/ScriptRuntime/ManagedArray.h"
#include "Host/ScriptRuntime/ManagedString.h"

#include <cstdint>

namespace ScriptRuntime
{
class Encoding final : public Object
{
    ORVEX_SCRIPT_OBJECT(Encoding, Object)
public:
    enum class Kind : int32_t
    {
        UTF8,
        ASCII,
        Latin1,
        UTF16LE,
        UTF16BE,
    };

    static Ref<Encoding> get_UTF8();
    static Ref<Encoding> get_ASCII();
    // By name, ignoring case ("utf-8", "us-ascii", "iso-8859-1", "utf-16",
    // "utf-16BE" and their usual aliases); ArgumentException for another name.
    static Ref<Encoding> GetEncoding(Ref<String> name);

    // A null text raises NullReferenceException ("(null)").
    ArrayRef<uint8_t> GetBytes(Ref<String> text);
    Ref<String> GetString(ArrayRef<uint8_t> bytes);
    // The name the web uses for it ("utf-8").
    Ref<String> get_WebName();

    Kind GetKind() const { return m_Kind; }

private:
    static Ref<Encoding> Make(Kind kind);
    Kind m_Kind;
};
} // namespace ScriptRuntime
