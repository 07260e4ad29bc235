/*
 * Connects the script-side Sprite and DataUtility classes to the engine's native sprite. A public
 * method calls through an InternalCallSlot, whose target is one of the functions in the unnamed
 * namespace; that function finds the native object with SpriteSelf, reads from it and converts the
 * result to script types. Each such function therefore appears three times: as the definition, in
 * a registration by name, and in a slot with the full signature. Nothing is cached or changed on
 * the sprite by this code.
 */
#include "ScriptAPI/Sprite.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingNativeObject.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Text/Sprite.h"
#include "ScriptAPI/Texture.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::Sprite, "OrvexEngine.dll", "OrvexEngine", "Sprite")
{
    using OrvexEngine::Sprite;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Method<&Sprite::get_rect>("get_rect");
    c.Method<&Sprite::get_pixelsPerUnit>("get_pixelsPerUnit");
    c.Method<&Sprite::get_texture>("get_texture");
    c.Method<&Sprite::get_border>("get_border");
    c.Method<&Sprite::get_textureRect>("get_textureRect");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Sprites::DataUtility, "OrvexEngine.dll", "OrvexEngine.Sprites", "DataUtility")
{
    using OrvexEngine::Sprites::DataUtility;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Method<&DataUtility::GetInnerUV>("GetInnerUV");
    c.Method<&DataUtility::GetOuterUV>("GetOuterUV");
    c.Method<&DataUtility::GetPadding>("GetPadding");
    c.Method<&DataUtility::GetMinSize>("GetMinSize");
    c.Method<&DataUtility::Internal_GetMinSize>("Internal_GetMinSize", SR::MethodAttr::Private);
}

namespace OrvexEngine
{
namespace
{
::Sprite& SpriteSelf(const Sprite* self)
{
    // Inside this namespace plain Sprite is the script class, while ::Sprite is the native one.
    // The result is dereferenced at once, so the lookup has to raise an error itself when no
    // native sprite is found.
    return *static_cast<::Sprite*>(GetNativeObjectOfClassOrThrow(const_cast<Sprite*>(self), ClassID(Sprite)));
}
Rect SpriteFromNative(const Rectf& r)
{
    return Rect(r.x, r.y, r.width, r.height);
}
Vector4 SpriteFromNative(const Vector4f& v)
{
    return Vector4(v.x, v.y, v.z, v.w);
}

void Sprite_INTERNAL_get_rect(const Sprite* self, Rect* value)
{
    *value = SpriteFromNative(SpriteSelf(self).m_Rect);
}
float Sprite_get_pixelsPerUnit(const Sprite* self)
{
    return SpriteSelf(self).m_PixelsToUnits;
}
Ref<Texture2D> Sprite_get_texture(const Sprite* self)
{
    // Result for a sprite whose texture reference does not resolve: the script gets null instead
    // of a wrapper around nothing.
    Texture2D* none = nullptr;
    ::Texture2D* texture = SpriteSelf(self).GetRenderData().texture.Resolve();
    // The wrapper comes back as a general object, so As narrows it to the script-side Texture2D.
    return texture != nullptr ? SR::As<Texture2D>(Ref<SR::Object>(GetOrCreateScriptingWrapper(texture))) : none;
}
void Sprite_INTERNAL_get_border(const Sprite* self, Vector4* value)
{
    *value = SpriteFromNative(SpriteSelf(self).m_Border);
}
void Sprite_INTERNAL_get_textureRect(const Sprite* self, Rect* value)
{
    const SpriteRenderData& data = SpriteSelf(self).GetRenderData();
    // Tested before the output is written: a tightly packed sprite is not bounded by a rectangle
    // in its texture, so reading one raises an error instead of returning misleading numbers.
    if (data.IsPackedTightly())
        RaiseOrvexException("Sprite is not rectangle-packed. TextureRect is invalid.");
    *value = SpriteFromNative(data.textureRect);
}
Vector4 DataUtility_GetInnerUV(Sprite* sprite)
{
    return SpriteFromNative(SpriteSelf(sprite).GetInnerUV());
}
Vector4 DataUtility_GetOuterUV(Sprite* sprite)
{
    return SpriteFromNative(SpriteSelf(sprite).GetOuterUV());
}
Vector4 DataUtility_GetPadding(Sprite* sprite)
{
    return SpriteFromNative(SpriteSelf(sprite).GetPadding());
}
void DataUtility_Internal_GetMinSize(Sprite* sprite, Vector2* output)
{
    // Copied member by member because the native and script vectors are separate types, as in the
    // SpriteFromNative helpers.
    const Vector2f size = SpriteSelf(sprite).GetMinSize();
    *output = Vector2(size.x, size.y);
}

// The names carry no parameter list here, while the slots below repeat them with one. Renaming a
// function for scripts means changing both strings.
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Sprite::INTERNAL_get_rect", Sprite_INTERNAL_get_rect);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Sprite::get_pixelsPerUnit", Sprite_get_pixelsPerUnit);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Sprite::get_texture", Sprite_get_texture);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Sprite::INTERNAL_get_border", Sprite_INTERNAL_get_border);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Sprite::INTERNAL_get_textureRect", Sprite_INTERNAL_get_textureRect);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Sprites.DataUtility::GetInnerUV", DataUtility_GetInnerUV);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Sprites.DataUtility::GetOuterUV", DataUtility_GetOuterUV);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Sprites.DataUtility::GetPadding", DataUtility_GetPadding);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Sprites.DataUtility::Internal_GetMinSize", DataUtility_Internal_GetMinSize);

// decltype ties the call to the function's C++ signature, so a changed parameter shows up when
// compiling. The signature in the text is not checked that way and has to be edited by hand; &
// marks the output parameter.
InternalCallSlot<decltype(&Sprite_INTERNAL_get_rect)> gSpriteGetRect(
    "OrvexEngine.Sprite::INTERNAL_get_rect(OrvexEngine.Rect&)");
InternalCallSlot<decltype(&Sprite_get_pixelsPerUnit)> gGetPixelsPerUnit("OrvexEngine.Sprite::get_pixelsPerUnit()");
InternalCallSlot<decltype(&Sprite_get_texture)> gSpriteGetTexture("OrvexEngine.Sprite::get_texture()");
InternalCallSlot<decltype(&Sprite_INTERNAL_get_border)> gGetBorder(
    "OrvexEngine.Sprite::INTERNAL_get_border(OrvexEngine.Vector4&)");
InternalCallSlot<decltype(&Sprite_INTERNAL_get_textureRect)> gGetTextureRect(
    "OrvexEngine.Sprite::INTERNAL_get_textureRect(OrvexEngine.Rect&)");
InternalCallSlot<decltype(&DataUtility_GetInnerUV)> gGetInnerUV(
    "OrvexEngine.Sprites.DataUtility::GetInnerUV(OrvexEngine.Sprite)");
InternalCallSlot<decltype(&DataUtility_GetOuterUV)> gGetOuterUV(
    "OrvexEngine.Sprites.DataUtility::GetOuterUV(OrvexEngine.Sprite)");
InternalCallSlot<decltype(&DataUtility_GetPadding)> gGetPadding(
    "OrvexEngine.Sprites.DataUtility::GetPadding(OrvexEngine.Sprite)");
InternalCallSlot<decltype(&DataUtility_Internal_GetMinSize)> gGetMinSize(
    "OrvexEngine.Sprites.DataUtility::Internal_GetMinSize(OrvexEngine.Sprite,OrvexEngine.Vector2&)");
} // namespace

Rect Sprite::get_rect() const
{
    // Starts at zero and is filled through the pointer, since this call returns its struct by
    // output parameter. Border and texture rectangle work the same way.
    Rect value{};
    gSpriteGetRect.Get()(this, &value);
    return value;
}
float Sprite::get_pixelsPerUnit() const
{
    return gGetPixelsPerUnit.Get()(this);
}
Ref<Texture2D> Sprite::get_texture() const
{
    return gSpriteGetTexture.Get()(this);
}
Vector4 Sprite::get_border() const
{
    Vector4 value{};
    gGetBorder.Get()(this, &value);
    return value;
}
Rect Sprite::get_textureRect() const
{
    Rect value{};
    gGetTextureRect.Get()(this, &value);
    return value;
}

namespace Sprites
{
// The sprite comes as an argument instead of this, and its raw pointer goes to the slot;
// SpriteSelf does the lookup for it too.
Vector4 DataUtility::GetInnerUV(Ref<Sprite> sprite)
{
    return gGetInnerUV.Get()(sprite.Get());
}
Vector4 DataUtility::GetOuterUV(Ref<Sprite> sprite)
{
    return gGetOuterUV.Get()(sprite.Get());
}
Vector4 DataUtility::GetPadding(Ref<Sprite> sprite)
{
    return gGetPadding.Get()(sprite.Get());
}
Vector2 DataUtility::GetMinSize(Ref<Sprite> sprite)
{
    Vector2 size{};
    // Passes through the privately registered method, so the native call is made in one place
    // only.
    Internal_GetMinSize(sprite, size);
    return size;
}
void DataUtility::Internal_GetMinSize(Ref<Sprite> sprite, Vector2& output)
{
    gGetMinSize.Get()(sprite.Get(), &output);
}
} // namespace Sprites
} // namespace OrvexEngine
