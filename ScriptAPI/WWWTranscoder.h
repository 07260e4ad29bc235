#pragma once

// OrvexEngine.WWWTranscoder: the byte-level encoders of web forms. URL
// encoding writes a blank as "+" and other bytes outside the printable range
// or in its forbidden set as "%" with two lower-case hex digits;
// quoted-printable encoding (for header words) writes a blank as "_" and
// escapes with "=" and upper-case digits.

#include "Host/ScriptRuntime/ScriptRuntime.h"

namespace OrvexEngine
{
using ScriptRuntime::ArrayRef;
using ScriptRuntime::Ref;

class WWWTranscoder final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(WWWTranscoder, ScriptRuntime::Object)
public:
    static ArrayRef<uint8_t> Byte2Hex(uint8_t b, ArrayRef<uint8_t> hexChars);
    static ArrayRef<uint8_t> URLEncode(ArrayRef<uint8_t> toEncode);
    static Ref<ScriptRuntime::String> URLEncode(Ref<ScriptRuntime::String> toEncode, Ref<ScriptRuntime::Encoding> e);
    static Ref<ScriptRuntime::String> QPEncode(Ref<ScriptRuntime::String> toEncode, Ref<ScriptRuntime::Encoding> e);
    static ArrayRef<uint8_t> Encode(ArrayRef<uint8_t> input, uint8_t escapeChar, uint8_t space,
                                    ArrayRef<uint8_t> forbidden, bool uppercase);
    static bool ByteArrayContains(ArrayRef<uint8_t> array, uint8_t b);
    // Every byte within 32..126 (true for an empty array).
    static bool SevenBitClean(ArrayRef<uint8_t> input);
    static bool SevenBitClean(Ref<ScriptRuntime::String> s, Ref<ScriptRuntime::Encoding> e);

    // The static initialiser's values; every accessor above sets them first.
    static void InitializeStatics();

    static inline ArrayRef<uint8_t> ucHexChars;
    static inline ArrayRef<uint8_t> lcHexChars;
    static inline uint8_t urlEscapeChar;
    static inline uint8_t urlSpace;
    static inline ArrayRef<uint8_t> urlForbidden;
    static inline uint8_t qpEscapeChar;
    static inline uint8_t qpSpace;
    static inline ArrayRef<uint8_t> qpForbidden;
};
} // namespace OrvexEngine
