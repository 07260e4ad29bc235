#pragma once

// OrvexEngine.Sprite and OrvexEngine.Sprites.DataUtility: what UI drawing
// reads of a sprite (its rectangles, border and texture coordinates).

#include "ScriptAPI/GeometryTypes.h"
#include "ScriptAPI/Object.h"

namespace OrvexEngine
{
class Texture2D;

class Sprite final : public Object
{
    ORVEX_SCRIPT_OBJECT(Sprite, Object)
public:
    Rect get_rect() const;
    float get_pixelsPerUnit() const;
    // Null when the sprite has no texture.
    Ref<Texture2D> get_texture() const;
    // Left, bottom, right, top in pixels.
    Vector4 get_border() const;
    // Raises for a tightly packed sprite: its rectangle means nothing.
    Rect get_textureRect() const;
};

namespace Sprites
{
class DataUtility final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(DataUtility, ScriptRuntime::Object)
public:
    static Vector4 GetInnerUV(Ref<Sprite> sprite);
    static Vector4 GetOuterUV(Ref<Sprite> sprite);
    static Vector4 GetPadding(Ref<Sprite> sprite);
    static Vector2 GetMinSize(Ref<Sprite> sprite);
    static void Internal_GetMinSize(Ref<Sprite> sprite, Vector2& output);
};
} // namespace Sprites
} // namespace OrvexEngine
