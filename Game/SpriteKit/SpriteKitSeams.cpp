/*
 * Gives the game core a packed sprite reduced to a size and a list of animation names, and a pump
 * class with no messages of its own. Awake copies the loaded size into the default fields, from
 * which ResetToDefaultDimensions restores it.
 */
#include "Game/SpriteKit/SpriteKitSeams.h"

#include "Game/Core/GameRegistration.h"

void PackedSprite::ScriptConstructor()
{
    width = 32.0f;
    height = 32.0f;
}

void PackedSprite::RememberDefaultDimensions()
{
    defaultWidth = width;
    defaultHeight = height;
}

void PackedSprite::ResetToDefaultDimensions()
{
    // A sprite loaded at 48 and later resized to 96 goes back to 48.
    width = defaultWidth;
    height = defaultHeight;
}

bool PackedSprite::HasAnimation(const ScriptRuntime::Ref<ScriptRuntime::String>& name) const
{
    if (!animationNames || animationNames.Length() == 0)
        return true;
    // With names listed, a null name matches nothing and null entries are skipped.
    for (size_t i = 0; i < animationNames.Length(); i++)
        if (animationNames[i] && name && ScriptRuntime::ToUtf8(animationNames[i]) == ScriptRuntime::ToUtf8(name))
            return true;
    return false;
}

ORVEX_SCRIPT_CLASS(SpriteAnimationPump, GameRegistration::kModule, "", "SpriteAnimationPump") {}

ORVEX_SCRIPT_CLASS(PackedSprite, GameRegistration::kModule, "", "PackedSprite")
{
    using namespace GameRegistration;
    c.Constructor(&PackedSprite::ScriptConstructor);
    c.Field("width", &PackedSprite::width, kLevelData);
    c.Field("height", &PackedSprite::height, kLevelData);
    c.Field("defaultWidth", &PackedSprite::defaultWidth, kRuntime);
    c.Field("defaultHeight", &PackedSprite::defaultHeight, kRuntime);
    c.Field("animationNames", &PackedSprite::animationNames, kLevelData);
    c.Method<&PackedSprite::Awake>("Awake");
}
