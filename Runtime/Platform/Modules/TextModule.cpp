#include "Runtime/Platform/Modules/TextModule.h"

#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshGenerator.h"

Font* PlayerFontEnvironment::GetBuiltinFont()
{
    if (Font* live = FontEnvironment::GetBuiltinFont())
        return live;
    if (BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr())
        return resources->GetResource<Font>("Arial.ttf");
    return nullptr;
}

TextModule::TextModule()
{
    SetFontEnvironment(&m_Environment);
}

TextModule::~TextModule()
{
    if (&GetFontEnvironment() == &m_Environment)
        SetFontEnvironment(nullptr);
}

void TextModule::AgeTextMeshGenerators()
{
    TextMeshGenerator::GarbageCollect();
}

void TextModule::FlushTextMeshGenerators()
{
    TextMeshGenerator::Flush();
}

void TextModule::AdvanceDynamicFontFrame()
{
    ::AdvanceDynamicFontFrame();
}
