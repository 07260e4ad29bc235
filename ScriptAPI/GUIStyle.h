#pragma once

// OrvexEngine.GUIStyle, GUIStyleState: thin handles on the native style
// record (Runtime/Mono/Serialization/NativeGUIStyle.h) that the GUI draws and
// measures with. A style owns its record; the state and offset wrappers it
// hands out point into that record and keep the style alive. Every property
// is an internal call.

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "ScriptAPI/ScriptStatics.h"
#include "ScriptAPI/ColorTypes.h"
#include "ScriptAPI/GeometryTypes.h"
#include "ScriptAPI/GUIContent.h"
#include "ScriptAPI/TextGenerator.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Texture.h"

namespace OrvexEngine
{
class GUIStyle;

enum class ImagePosition : int32_t
{
    ImageLeft = 0,
    ImageAbove = 1,
    ImageOnly = 2,
    TextOnly = 3,
};

enum class TextClipping : int32_t
{
    Overflow = 0,
    Clip = 1,
};

class GUIStyleState final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(GUIStyleState, ScriptRuntime::Object)
public:
    // Frees the record only when it owns one (no source style).
    ~GUIStyleState() override;
    // A standalone state: no background, black text.
    void ScriptConstructor();
    static Ref<GUIStyleState> New();
    // A state inside a style's record.
    static Ref<GUIStyleState> New(Ref<GUIStyle> sourceStyle, void* source);

    Ref<Texture2D> get_background();
    void set_background(Ref<Texture2D> value);
    Color get_textColor();
    void set_textColor(Color value);
    void RefreshAssetReference();

    void Init();
    void Cleanup();
    void SetBackgroundInternal(Ref<Texture2D> value);
    Ref<Texture2D> GetBackgroundInternal();
    void INTERNAL_set_textColor(Color& value);
    void INTERNAL_get_textColor(Color& value);

    void* m_Ptr;
    Ref<GUIStyle> m_SourceStyle;
    Ref<Texture2D> m_BackgroundInternal;
    // Whether m_Ptr is this object's own record. Not read from m_SourceStyle:
    // a cycle collection may clear that field before the finaliser runs.
    bool m_OwnsNative;
};

// The argument record of GUIStyle.Internal_Draw.
struct Internal_DrawArguments
{
    ORVEX_SCRIPT_VALUE(Internal_DrawArguments)
public:
    void* target;
    Rect position;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
};

class GUIStyle final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(GUIStyle, ScriptRuntime::Object)
public:
    ~GUIStyle() override;
    // A record with the defaults.
    void ScriptConstructor();
    static Ref<GUIStyle> New();
    // A copy of another style's record (name included).
    static Ref<GUIStyle> New(Ref<GUIStyle> other);
    void Construct(Ref<GUIStyle> other);

    // The one shared empty style (compared by identity).
    static Ref<GUIStyle> get_none();

    Ref<GUIStyleState> get_normal() { return StateWrapper(0, m_Normal); }
    Ref<GUIStyleState> get_hover() { return StateWrapper(1, m_Hover); }
    Ref<GUIStyleState> get_active() { return StateWrapper(2, m_Active); }
    Ref<GUIStyleState> get_focused() { return StateWrapper(3, m_Focused); }
    Ref<GUIStyleState> get_onNormal() { return StateWrapper(4, m_OnNormal); }
    Ref<GUIStyleState> get_onHover() { return StateWrapper(5, m_OnHover); }
    Ref<GUIStyleState> get_onActive() { return StateWrapper(6, m_OnActive); }
    Ref<GUIStyleState> get_onFocused() { return StateWrapper(7, m_OnFocused); }
    Ref<RectOffset> get_border() { return OffsetWrapper(0, m_Border); }
    Ref<RectOffset> get_margin() { return OffsetWrapper(1, m_Margin); }
    Ref<RectOffset> get_padding() { return OffsetWrapper(2, m_Padding); }
    Ref<RectOffset> get_overflow() { return OffsetWrapper(3, m_Overflow); }
    // Copies the values; a null value raises a null-reference error.
    void set_margin(Ref<RectOffset> value);
    void set_padding(Ref<RectOffset> value);
    void set_border(Ref<RectOffset> value);
    void set_overflow(Ref<RectOffset> value);

    Ref<ScriptRuntime::String> get_name();
    void set_name(Ref<ScriptRuntime::String> value);
    Ref<Font> get_font();
    void set_font(Ref<Font> value);
    ImagePosition get_imagePosition();
    void set_imagePosition(ImagePosition value);
    TextAnchor get_alignment();
    void set_alignment(TextAnchor value);
    bool get_wordWrap();
    void set_wordWrap(bool value);
    bool get_richText();
    void set_richText(bool value);
    TextClipping get_clipping();
    void set_clipping(TextClipping value);
    Vector2 get_contentOffset();
    void set_contentOffset(Vector2 value);
    float get_fixedWidth();
    void set_fixedWidth(float value);
    float get_fixedHeight();
    void set_fixedHeight(float value);
    bool get_stretchWidth();
    void set_stretchWidth(bool value);
    bool get_stretchHeight();
    void set_stretchHeight(bool value);
    int32_t get_fontSize();
    void set_fontSize(int32_t value);
    FontStyle get_fontStyle();
    void set_fontStyle(FontStyle value);
    // The native line height rounded to a whole number, halves away from zero.
    float get_lineHeight();
    bool get_isHeightDependantOnWidth();

    void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    void Draw(Rect position, Ref<GUIContent> content, int32_t controlID, bool on);
    void Draw(Rect position, Ref<GUIContent> content, int32_t controlID) { Draw(position, content, controlID, false); }
    Vector2 GetCursorPixelPosition(Rect position, Ref<GUIContent> content, int32_t cursorStringIndex);
    Vector2 CalcSize(Ref<GUIContent> content);
    float CalcHeight(Ref<GUIContent> content, float width);
    void CalcMinMaxWidth(Ref<GUIContent> content, float& minWidth, float& maxWidth);
    // The font and the eight backgrounds as script references (skins call it).
    void CreateObjectReferences();
    Ref<ScriptRuntime::String> ToString();
    // The current skin's style of that name; the error style without a skin.
    static Ref<GUIStyle> op_Implicit(Ref<ScriptRuntime::String> name);

    void Init();
    void Cleanup();
    void* GetStyleStatePtr(int32_t index);
    void* GetRectOffsetPtr(int32_t index);
    void AssignRectOffset(int32_t index, void* offset);
    Ref<Font> GetFontInternal();
    void SetFontInternal(Ref<Font> value);
    float Internal_GetLineHeight();
    static void Internal_Draw(Ref<GUIContent> content, Internal_DrawArguments& arguments);
    static void INTERNAL_CALL_Internal_Draw2(void* target, Rect& position, Ref<GUIContent> content, int32_t controlID,
                                             bool on);
    static void SetDefaultFont(Ref<Font> font);

    // The native record; valid while this object lives.
    ::GUIStyle& Native() const;

    void* m_Ptr;
    Ref<GUIStyleState> m_Normal, m_Hover, m_Active, m_Focused, m_OnNormal, m_OnHover, m_OnActive, m_OnFocused;
    Ref<RectOffset> m_Border, m_Padding, m_Margin, m_Overflow;
    Ref<Font> m_FontInternal;
    static inline bool showKeyboardFocus = true;
    ORVEX_SCRIPT_STATIC_REF(GUIStyle, s_None)

private:
    Ref<GUIStyleState> StateWrapper(int index, Ref<GUIStyleState>& cached);
    Ref<RectOffset> OffsetWrapper(int index, Ref<RectOffset>& cached);
};

// The native record of a script style; a null style raises a null-reference error.
::GUIStyle& NativeStyleOf(const GUIStyle* style);
} // namespace OrvexEngine

ORVEX_SCRIPT_ENUM(OrvexEngine::ImagePosition, "OrvexEngine.dll", "OrvexEngine", "ImagePosition")
ORVEX_SCRIPT_ENUM(OrvexEngine::TextClipping, "OrvexEngine.dll", "OrvexEngine", "TextClipping")
