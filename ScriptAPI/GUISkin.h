#pragma once

// OrvexEngine.GUISkin: the style of every standard control, any number of
// custom styles, a font and text-editing settings. The current skin answers
// style look-ups by name (case-insensitive); a name it lacks is answered with
// the shared error style (red text) and a warning. The built-in default skin
// is an asset of the built-in resources ("GameSkin/GameSkin.guiskin").

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "ScriptAPI/ScriptStatics.h"
#include "ScriptAPI/ColorTypes.h"
#include "ScriptAPI/GUIStyle.h"
#include "ScriptAPI/ScriptableObject.h"

namespace OrvexEngine
{
class GUISettings final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(GUISettings, ScriptRuntime::Object)
public:
    void ScriptConstructor();
    static Ref<GUISettings> New();

    bool get_doubleClickSelectsWord() const { return m_DoubleClickSelectsWord; }
    bool get_tripleClickSelectsLine() const { return m_TripleClickSelectsLine; }
    Color get_cursorColor() const { return m_CursorColor; }
    float get_cursorFlashSpeed() const { return m_CursorFlashSpeed; }
    Color get_selectionColor() const { return m_SelectionColor; }

    bool m_DoubleClickSelectsWord;
    bool m_TripleClickSelectsLine;
    Color m_CursorColor;
    float m_CursorFlashSpeed;
    Color m_SelectionColor;
};

// Invoked, without arguments, whenever a skin is made current.
class SkinChangedDelegate final : public ScriptRuntime::MulticastDelegate
{
    ORVEX_SCRIPT_OBJECT(SkinChangedDelegate, ScriptRuntime::MulticastDelegate)
public:
    static Ref<SkinChangedDelegate> Create(std::function<void()> target);
    void Invoke();
    std::function<void()> m_Target;
};

class GUISkin final : public ScriptableObject
{
    ORVEX_SCRIPT_OBJECT(GUISkin, ScriptableObject)
public:
    using StyleCache = ScriptRuntime::Dictionary<Ref<ScriptRuntime::String>, Ref<GUIStyle>>;

    // The twenty standard styles, in the order the cache registers them.
    static constexpr int kStandardStyleCount = 20;
    static const char* const kStandardStyleNames[kStandardStyleCount];
    // What a scrollbar style's name is followed by to name its parts.
    static constexpr const char* kThumbSuffix = "thumb";
    static constexpr const char* kLeftButtonSuffix = "leftbutton";
    static constexpr const char* kRightButtonSuffix = "rightbutton";
    static constexpr const char* kUpButtonSuffix = "upbutton";
    static constexpr const char* kDownButtonSuffix = "downbutton";

    // Settings made, one empty custom-style slot.
    void ScriptConstructor();
    // A new skin (its script object and native side).
    static Ref<GUISkin> New();

    void OnEnable();
    void Apply();
    void BuildStyleCache();
    // Null when the skin has no style of that name.
    Ref<GUIStyle> FindStyle(Ref<ScriptRuntime::String> styleName);
    // The error style (with a warning) when the skin has no style of that name.
    Ref<GUIStyle> GetStyle(Ref<ScriptRuntime::String> styleName);
    Ref<GUIStyle> GetStyle(const char* styleName) { return GetStyle(ScriptRuntime::String::FromUtf8(styleName)); }
    static Ref<GUIStyle> get_error();
    void MakeCurrent();
    ScriptRuntime::Enumerator GetEnumerator();

    Ref<Font> get_font() const { return m_Font; }
    void set_font(Ref<Font> value);
    ScriptRuntime::ArrayRef<Ref<GUIStyle>> get_customStyles() const { return m_CustomStyles; }
    void set_customStyles(ScriptRuntime::ArrayRef<Ref<GUIStyle>> value);
    Ref<GUISettings> get_settings() const { return m_Settings; }

#define ORVEX_GUISKIN_STYLE_PROPERTY(property, field)                                                                  \
    Ref<GUIStyle> get_##property() const                                                                               \
    {                                                                                                                  \
        return field;                                                                                                  \
    }                                                                                                                  \
    void set_##property(Ref<GUIStyle> value)                                                                           \
    {                                                                                                                  \
        field = std::move(value);                                                                                      \
        Apply();                                                                                                       \
    }
    ORVEX_GUISKIN_STYLE_PROPERTY(box, m_box)
    ORVEX_GUISKIN_STYLE_PROPERTY(button, m_button)
    ORVEX_GUISKIN_STYLE_PROPERTY(toggle, m_toggle)
    ORVEX_GUISKIN_STYLE_PROPERTY(label, m_label)
    ORVEX_GUISKIN_STYLE_PROPERTY(textField, m_textField)
    ORVEX_GUISKIN_STYLE_PROPERTY(textArea, m_textArea)
    ORVEX_GUISKIN_STYLE_PROPERTY(window, m_window)
    ORVEX_GUISKIN_STYLE_PROPERTY(horizontalSlider, m_horizontalSlider)
    ORVEX_GUISKIN_STYLE_PROPERTY(horizontalSliderThumb, m_horizontalSliderThumb)
    ORVEX_GUISKIN_STYLE_PROPERTY(verticalSlider, m_verticalSlider)
    ORVEX_GUISKIN_STYLE_PROPERTY(verticalSliderThumb, m_verticalSliderThumb)
    ORVEX_GUISKIN_STYLE_PROPERTY(horizontalScrollbar, m_horizontalScrollbar)
    ORVEX_GUISKIN_STYLE_PROPERTY(horizontalScrollbarThumb, m_horizontalScrollbarThumb)
    ORVEX_GUISKIN_STYLE_PROPERTY(horizontalScrollbarLeftButton, m_horizontalScrollbarLeftButton)
    ORVEX_GUISKIN_STYLE_PROPERTY(horizontalScrollbarRightButton, m_horizontalScrollbarRightButton)
    ORVEX_GUISKIN_STYLE_PROPERTY(verticalScrollbar, m_verticalScrollbar)
    ORVEX_GUISKIN_STYLE_PROPERTY(verticalScrollbarThumb, m_verticalScrollbarThumb)
    ORVEX_GUISKIN_STYLE_PROPERTY(verticalScrollbarUpButton, m_verticalScrollbarUpButton)
    ORVEX_GUISKIN_STYLE_PROPERTY(verticalScrollbarDownButton, m_verticalScrollbarDownButton)
    ORVEX_GUISKIN_STYLE_PROPERTY(scrollView, m_ScrollView)
#undef ORVEX_GUISKIN_STYLE_PROPERTY

    Ref<Font> m_Font;
    Ref<GUIStyle> m_box, m_button, m_toggle, m_label, m_textField, m_textArea, m_window;
    Ref<GUIStyle> m_horizontalSlider, m_horizontalSliderThumb, m_verticalSlider, m_verticalSliderThumb;
    Ref<GUIStyle> m_horizontalScrollbar, m_horizontalScrollbarThumb, m_horizontalScrollbarLeftButton,
        m_horizontalScrollbarRightButton;
    Ref<GUIStyle> m_verticalScrollbar, m_verticalScrollbarThumb, m_verticalScrollbarUpButton,
        m_verticalScrollbarDownButton;
    Ref<GUIStyle> m_ScrollView;
    ScriptRuntime::ArrayRef<Ref<GUIStyle>> m_CustomStyles;
    Ref<GUISettings> m_Settings;
    Ref<StyleCache> styles;

    ORVEX_SCRIPT_STATIC_REF(GUIStyle, ms_Error)
    ORVEX_SCRIPT_STATIC_REF(SkinChangedDelegate, m_SkinChanged)
    ORVEX_SCRIPT_STATIC_REF(GUISkin, current)

private:
    // The standard style fields in registration order.
    Ref<GUIStyle>* StandardStyleSlot(int index);
};
} // namespace OrvexEngine
