/*
 * Stores a plain text asset's source text and enters the class in the engine's callback registry
 * unless it is already there.
 */
#include "Runtime/Mono/TextAsset.h"

IMPLEMENT_CLASS(TextAsset)
IMPLEMENT_OBJECT_SERIALIZE(TextAsset)

TextAsset::TextAsset(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

TextAsset::~TextAsset() = default;

bool TextAsset::AssignScriptText(std::string text, bool /*flag*/)
{
    m_Script = std::move(text);
    return true;
}

const std::string& TextAsset::GetScriptClassName() const
{
    // Static, because the returned reference must outlive the call.
    static const std::string empty;
    return empty;
}

void RegisterTextAssetClassCallbacks()
{
    if (!ClassCallbacksRegistered(ClassID(TextAsset)))
        RegisterClassCallbacks(ClassID(TextAsset), TextAsset::RegisterClass, nullptr, nullptr, nullptr);
}
