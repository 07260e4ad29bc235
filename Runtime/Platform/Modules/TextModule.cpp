/*
 * Plugs the player's font lookup and texture reload handling into the text and texture code. Both
 * objects are members whose addresses are handed out, so the module has to stay alive while they
 * are installed.
 */
#include "Runtime/Platform/Modules/TextModule.h"

#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/Sprite.h"
#include "Runtime/Text/TextMeshGenerator.h"

Font* PlayerFontEnvironment::GetBuiltinFont()
{
    if (Font* live = FontEnvironment::GetBuiltinFont())
        return live;
    if (BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr())
        return resources->GetResource<Font>("Arial.ttf");
    return nullptr;
}

void TextTextureReloadClient::RefreshSpriteRenderData()
{
    Sprite::InvalidateAllUVs();
}

void TextTextureReloadClient::RebuildTexturesWithoutCopy()
{
    Font::ResetAllGlyphTextures();
}

TextModule::TextModule()
{
    SetFontEnvironment(&m_Environment);
    SetTextureReloadClients(&m_TextureReload);
}

TextModule::~TextModule()
{
    SetTextureReloadClients(nullptr);
    // Another environment installed in the meantime is left alone.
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

// The leading :: calls the free function; without it the method would call itself.
void TextModule::AdvanceDynamicFontFrame()
{
    ::AdvanceDynamicFontFrame();
}
