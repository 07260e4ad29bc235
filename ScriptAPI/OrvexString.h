#pragma once

// OrvexEngine.OrvexString: the string helper behind every value type's
// ToString. Format is the class library's composite formatting
// ("{index[,width][:format]}", "{{" and "}}" for braces) with the invariant
// culture; numbers take the standard (C, D, E, F, G, N, P, R, X) and custom
// ("0.00", "#,##0", "0.0E+00", sections split by ';') number formats.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "Host/ScriptRuntime/ClassRegistration.h"
#include "Host/ScriptRuntime/ManagedArray.h"
#include "Host/ScriptRuntime/ManagedException.h"

namespace OrvexEngine
{
using ScriptRuntime::Ref;

// A static class: registered abstract and sealed, never instantiated.
class OrvexString final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(OrvexString, ScriptRuntime::Object)
public:
    // A null fmt or args raises System.ArgumentException; a malformed fmt, an index past
    // the arguments or a number format that does not fit the value raises System.FormatException.
    static Ref<ScriptRuntime::String> Format(Ref<ScriptRuntime::String> fmt,
                                             ScriptRuntime::ArrayRef<Ref<ScriptRuntime::Object>> args);
};

// Format with the arguments already boxed (the value types' ToString methods).
Ref<ScriptRuntime::String> FormatBoxed(std::string_view fmt, std::initializer_list<Ref<ScriptRuntime::Object>> args);

// The class library's float.ToString(format) and double.ToString(format); a null or
// empty format is "G".
Ref<ScriptRuntime::String> SingleToString(float value, const ScriptRuntime::String* format);
std::u16string FormatSingle(float value, std::u16string_view format);
std::u16string FormatDouble(double value, std::u16string_view format);
// Integers of the given width in bits (the X format shows the two's complement).
std::u16string FormatInteger(int64_t value, int bits, std::u16string_view format);
std::u16string FormatUnsigned(uint64_t value, std::u16string_view format);

// System.FormatException: the class library's error for malformed format texts.
using FormatException = ScriptRuntime::FormatException;
} // namespace OrvexEngine
