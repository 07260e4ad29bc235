#pragma once

// The text module as the player reaches it: the cached text-mesh layouts, the
// dynamic fonts' frame counter, and the built-in font, which in the player is
// a built-in resource loaded on its first use. The font environment is
// installed while the module exists, and so is the texture reload's client
// for sprites and dynamic fonts.

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Player/ModuleInterfaces/IText.h"
#include "Runtime/Text/FontEnvironment.h"

class PlayerFontEnvironment : public FontEnvironment
{
public:
    // A live font under the built-in name, else the built-in resource (null
    // before the built-in resources are there).
    Font* GetBuiltinFont() override;
};

// Sprites map their vertices into their texture's uploaded size, which a
// reload of all textures (a new master texture limit, a lost context) may
// change; dynamic fonts keep no copy of their glyph textures, which a lost
// context takes.
class TextTextureReloadClient : public TextureReloadClients
{
public:
    void RefreshSpriteRenderData() override;
    void RebuildTexturesWithoutCopy() override;
};

class TextModule : public IText
{
public:
    TextModule();
    ~TextModule() override;
    TextModule(const TextModule&) = delete;
    TextModule& operator=(const TextModule&) = delete;

    void AgeTextMeshGenerators() override;
    void FlushTextMeshGenerators() override;
    void AdvanceDynamicFontFrame() override;

private:
    PlayerFontEnvironment m_Environment;
    TextTextureReloadClient m_TextureReload;
};
