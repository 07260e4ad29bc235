#pragma once

// OrvexEngine.GUIContent: what a GUI control shows (text, picture, tooltip),
// with the shared temporary contents the controls fill for one call instead
// of allocating; and its conversion to the record native GUI code reads.

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "ScriptAPI/ScriptStatics.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "ScriptAPI/Texture.h"

namespace OrvexEngine
{
using ScriptRuntime::Ref;

class GUIContent final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(GUIContent, ScriptRuntime::Object)
public:
    // The script constructors: empty text and tooltip, no image.
    void ScriptConstructor();
    void Construct(Ref<ScriptRuntime::String> text);
    // Copies text, image and tooltip; a null source raises a null-reference error.
    void Construct(Ref<GUIContent> source);
    static Ref<GUIContent> New();
    static Ref<GUIContent> New(Ref<ScriptRuntime::String> text);
    static Ref<GUIContent> New(Ref<GUIContent> source);

    Ref<ScriptRuntime::String> get_text() const { return m_Text; }
    void set_text(Ref<ScriptRuntime::String> value) { m_Text = std::move(value); }
    Ref<Texture> get_image() const { return m_Image; }
    void set_image(Ref<Texture> value) { m_Image = std::move(value); }
    Ref<ScriptRuntime::String> get_tooltip() const { return m_Tooltip; }
    void set_tooltip(Ref<ScriptRuntime::String> value) { m_Tooltip = std::move(value); }

    // The content that stands for none (compared by identity).
    static Ref<GUIContent> get_none();
    // The shared temporary contents, valid until the next Temp of the same
    // kind or the end of the GUI pass.
    static Ref<GUIContent> Temp(Ref<ScriptRuntime::String> text);
    static Ref<GUIContent> Temp(Ref<Texture> image);
    static Ref<GUIContent> Temp(Ref<ScriptRuntime::String> text, Ref<Texture> image);
    // The temporary contents drop what they hold (end of each GUI pass).
    static void ClearStaticCache();

    Ref<ScriptRuntime::String> m_Text;
    Ref<Texture> m_Image;
    Ref<ScriptRuntime::String> m_Tooltip;

    ORVEX_SCRIPT_STATIC_REF(GUIContent, s_None)
    ORVEX_SCRIPT_STATIC_REF(GUIContent, s_Text)
    ORVEX_SCRIPT_STATIC_REF(GUIContent, s_Image)
    ORVEX_SCRIPT_STATIC_REF(GUIContent, s_TextImage)
};

// The native record of a content: text and tooltip borrow the strings (valid
// while the content is), image by instance id when the object can be had. A
// null content warns "GUIContent is null. Use GUIContent.none." and reads
// empty. Each call has its own record, since a window function converts
// contents while its window's title is still in use.
NativeGUIContent ToNativeGUIContent(const GUIContent* content);
} // namespace OrvexEngine
