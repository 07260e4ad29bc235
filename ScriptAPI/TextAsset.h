#pragma once

// OrvexEngine.TextAsset: text or raw bytes shipped with the content.

#include "ScriptAPI/Object.h"

namespace OrvexEngine
{
class TextAsset : public Object
{
    ORVEX_SCRIPT_OBJECT(TextAsset, Object)
public:
    // The stored bytes read as UTF-8 (invalid sequences become U+FFFD).
    Ref<ScriptRuntime::String> get_text() const;
    // The stored bytes unchanged, zero bytes included.
    ScriptRuntime::ArrayRef<uint8_t> get_bytes() const;
    Ref<ScriptRuntime::String> ToString() const { return get_text(); }
};
} // namespace OrvexEngine
