#include "ScriptAPI/TextAsset.h"

#include <cstring>

#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/ScriptingNativeObject.h"
#include "Runtime/Mono/TextAsset.h"

ORVEX_SCRIPT_CLASS(OrvexEngine::TextAsset, "OrvexEngine.dll", "OrvexEngine", "TextAsset")
{
    using OrvexEngine::TextAsset;
    c.Method<&TextAsset::get_text>("get_text");
    c.Method<&TextAsset::get_bytes>("get_bytes");
    c.Method<&TextAsset::ToString>("ToString");
}

namespace OrvexEngine
{
namespace
{
const ::TextAsset& NativeText(const Object& wrapper)
{
    ::TextAsset* native = dynamic_pptr_cast<::TextAsset>(GetNativeObjectOrThrow(const_cast<Object*>(&wrapper)));
    if (native == nullptr)
        ScriptRuntime::RaiseNullReferenceException();
    return *native;
}
} // namespace

namespace
{
// The text ends at the first zero byte; bytes has everything.
Ref<ScriptRuntime::String> TextAsset_get_text(const TextAsset* self)
{
    return ScriptRuntime::String::FromUtf8Z(NativeText(*self).GetScriptText().c_str());
}
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.TextAsset::get_text", TextAsset_get_text);
InternalCallSlot<decltype(&TextAsset_get_text)> gTextAssetGetText("OrvexEngine.TextAsset::get_text()");
} // namespace

Ref<ScriptRuntime::String> TextAsset::get_text() const
{
    return gTextAssetGetText.Get()(this);
}

ScriptRuntime::ArrayRef<uint8_t> TextAsset::get_bytes() const
{
    const std::string& script = NativeText(*this).GetScriptText();
    auto bytes = ScriptRuntime::ArrayRef<uint8_t>::New(script.size());
    if (!script.empty())
        std::memcpy(bytes->GetData(), script.data(), script.size());
    return bytes;
}
} // namespace OrvexEngine
