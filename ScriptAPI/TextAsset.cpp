#include "ScriptAPI/TextAsset.h"

#include <cstring>

#include "Runtime/Mono/TextAsset.h"

ORVEX_SCRIPT_CLASS(OrvexEngine::TextAsset, "OrvexEngine.dll", "OrvexEngine", "TextAsset")
{
    using OrvexEngine::TextAsset;
    c.Method("get_text", &TextAsset::get_text);
    c.Method("get_bytes", &TextAsset::get_bytes);
    c.Method("ToString", &TextAsset::ToString);
}

namespace OrvexEngine
{
namespace
{
const ::TextAsset& NativeText(const Object& wrapper)
{
    ::TextAsset* native = dynamic_pptr_cast<::TextAsset>(&wrapper.GetNativeObjectChecked());
    if (native == nullptr)
        ScriptRuntime::RaiseNullReferenceException("The object is not a TextAsset.");
    return *native;
}
} // namespace

Ref<ScriptRuntime::String> TextAsset::get_text() const
{
    return ScriptRuntime::String::FromUtf8(NativeText(*this).GetScriptText());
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
