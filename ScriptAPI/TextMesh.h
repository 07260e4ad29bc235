#pragma once

// OrvexEngine.TextMesh, GUIText and Font: texts shown in the world and on the
// screen, and the fonts behind them. A font tells scripts through its
// textureRebuildCallback when a dynamic font's texture was rebuilt.

#include <functional>
#include <vector>

#include "ScriptAPI/Component.h"
#include "ScriptAPI/GUILayer.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Texture.h"

namespace OrvexEngine
{
enum class TextAnchor : int32_t
{
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

// Font.FontTextureRebuildCallback: a callback without arguments.
class FontTextureRebuildCallback final : public ScriptRuntime::MulticastDelegate
{
    ORVEX_SCRIPT_OBJECT(FontTextureRebuildCallback, ScriptRuntime::MulticastDelegate)
public:
    using Target = std::function<void()>;
    static Ref<FontTextureRebuildCallback> Create(Target target);
    void Invoke();

    Target m_Target;
};

class Font final : public Object
{
    ORVEX_SCRIPT_OBJECT(Font, Object)
public:
    // May be null.
    Ref<Material> get_material() const;
    // A dynamic font has every character from code 32 on.
    bool HasCharacter(uint16_t c) const;
    bool get_dynamic() const;
    int32_t get_fontSize() const;
    Ref<FontTextureRebuildCallback> get_textureRebuildCallback() const { return m_FontTextureRebuildCallback; }
    void set_textureRebuildCallback(Ref<FontTextureRebuildCallback> callback)
    {
        m_FontTextureRebuildCallback = callback;
    }
    // The engine calls this by name after it rebuilt the font's texture.
    void InvokeTextureRebuilt_Internal();

    Ref<FontTextureRebuildCallback> m_FontTextureRebuildCallback;
};

class TextMesh final : public Component
{
    ORVEX_SCRIPT_OBJECT(TextMesh, Component)
public:
    Ref<ScriptRuntime::String> get_text() const;
    // The mesh is rebuilt only when the text changes.
    void set_text(Ref<ScriptRuntime::String> text);
    // The built-in font when none is set.
    Ref<Font> get_font() const;
    void set_font(Ref<Font> font);
    int32_t get_fontSize() const;
    void set_fontSize(int32_t size);
    // Markup such as <size=...> is read only while this is on.
    bool get_richText() const;
    void set_richText(bool richText);
    TextAnchor get_anchor() const;
    float get_characterSize() const;
    void set_characterSize(float size);
};

class GUIText final : public GUIElement
{
    ORVEX_SCRIPT_OBJECT(GUIText, GUIElement)
public:
    Ref<ScriptRuntime::String> get_text() const;
    // Only stored: the layout happens when the element is drawn.
    void set_text(Ref<ScriptRuntime::String> text);
};
} // namespace OrvexEngine

ORVEX_SCRIPT_ENUM(OrvexEngine::TextAnchor, "OrvexEngine.dll", "OrvexEngine", "TextAnchor")
