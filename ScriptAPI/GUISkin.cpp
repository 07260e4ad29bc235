/*
 * Holds a skin's styles and finds them by name without regard to case. The twenty standard styles
 * live in fields of their own and the additional ones in an array; BuildStyleCache merges both
 * into the styles dictionary, which FindStyle, GetStyle and GetEnumerator read and build on
 * demand. OnEnable and the setters for font and custom styles go through Apply to rebuild it. The
 * current skin, the change callback and the error style are static and thus shared by all skins.
 */
#include "ScriptAPI/GUISkin.h"

#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Event.h"
#include "ScriptAPI/SerializationAttributes.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::GUISettings, "OrvexEngine.dll", "OrvexEngine", "GUISettings")
{
    using OrvexEngine::GUISettings;
    // The fields are private to scripts, so the SerializeField attribute in this list is what
    // marks them for storing.
    const auto stored = {&OrvexEngine::SerializeField::StaticClass};
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed | SR::ClassAttr::Serializable);
    c.Field("m_DoubleClickSelectsWord", &GUISettings::m_DoubleClickSelectsWord, SR::FieldAttr::Private, stored);
    c.Field("m_TripleClickSelectsLine", &GUISettings::m_TripleClickSelectsLine, SR::FieldAttr::Private, stored);
    c.Field("m_CursorColor", &GUISettings::m_CursorColor, SR::FieldAttr::Private, stored);
    c.Field("m_CursorFlashSpeed", &GUISettings::m_CursorFlashSpeed, SR::FieldAttr::Private, stored);
    c.Field("m_SelectionColor", &GUISettings::m_SelectionColor, SR::FieldAttr::Private, stored);
    c.Constructor(&GUISettings::ScriptConstructor);
    c.Method<&GUISettings::get_doubleClickSelectsWord>("get_doubleClickSelectsWord");
    c.Method<&GUISettings::get_tripleClickSelectsLine>("get_tripleClickSelectsLine");
    c.Method<&GUISettings::get_cursorColor>("get_cursorColor");
    c.Method<&GUISettings::get_cursorFlashSpeed>("get_cursorFlashSpeed");
    c.Method<&GUISettings::get_selectionColor>("get_selectionColor");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::SkinChangedDelegate, "OrvexEngine.dll", "OrvexEngine", "SkinChangedDelegate")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Method<&OrvexEngine::SkinChangedDelegate::Invoke>("Invoke");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::GUISkin, "OrvexEngine.dll", "OrvexEngine", "GUISkin")
{
    using OrvexEngine::GUISkin;
    using OrvexEngine::SerializeField;
    const auto stored = {&SerializeField::StaticClass};
    const uint32_t kept = SR::FieldAttr::Private;
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed | SR::ClassAttr::Serializable);
    c.Field("m_Font", &GUISkin::m_Font, kept, stored);
    c.Field("m_box", &GUISkin::m_box, kept, stored);
    c.Field("m_button", &GUISkin::m_button, kept, stored);
    c.Field("m_toggle", &GUISkin::m_toggle, kept, stored);
    c.Field("m_label", &GUISkin::m_label, kept, stored);
    c.Field("m_textField", &GUISkin::m_textField, kept, stored);
    c.Field("m_textArea", &GUISkin::m_textArea, kept, stored);
    c.Field("m_window", &GUISkin::m_window, kept, stored);
    c.Field("m_horizontalSlider", &GUISkin::m_horizontalSlider, kept, stored);
    c.Field("m_horizontalSliderThumb", &GUISkin::m_horizontalSliderThumb, kept, stored);
    c.Field("m_verticalSlider", &GUISkin::m_verticalSlider, kept, stored);
    c.Field("m_verticalSliderThumb", &GUISkin::m_verticalSliderThumb, kept, stored);
    c.Field("m_horizontalScrollbar", &GUISkin::m_horizontalScrollbar, kept, stored);
    c.Field("m_horizontalScrollbarThumb", &GUISkin::m_horizontalScrollbarThumb, kept, stored);
    c.Field("m_horizontalScrollbarLeftButton", &GUISkin::m_horizontalScrollbarLeftButton, kept, stored);
    c.Field("m_horizontalScrollbarRightButton", &GUISkin::m_horizontalScrollbarRightButton, kept, stored);
    c.Field("m_verticalScrollbar", &GUISkin::m_verticalScrollbar, kept, stored);
    c.Field("m_verticalScrollbarThumb", &GUISkin::m_verticalScrollbarThumb, kept, stored);
    c.Field("m_verticalScrollbarUpButton", &GUISkin::m_verticalScrollbarUpButton, kept, stored);
    c.Field("m_verticalScrollbarDownButton", &GUISkin::m_verticalScrollbarDownButton, kept, stored);
    c.Field("m_ScrollView", &GUISkin::m_ScrollView, kept, stored);
    c.Field("m_CustomStyles", &GUISkin::m_CustomStyles, kept, stored);
    c.Field("m_Settings", &GUISkin::m_Settings, kept, stored);
    // The dictionary can be derived from the style fields, so it is not stored; it may be null
    // until something builds it, which is why readers test it first.
    c.Field("styles", &GUISkin::styles, SR::FieldAttr::Private | SR::FieldAttr::NotSerialized);
    c.StaticField("ms_Error", &GUISkin::ms_Error(), SR::FieldAttr::Private);
    c.StaticField("m_SkinChanged", &GUISkin::m_SkinChanged(), SR::FieldAttr::Private);
    c.StaticField("current", &GUISkin::current());
    c.Constructor(&GUISkin::ScriptConstructor);
    c.Method<&GUISkin::OnEnable>("OnEnable", SR::MethodAttr::Private);
    c.Method<&GUISkin::Apply>("Apply", SR::MethodAttr::Private);
    c.Method<&GUISkin::BuildStyleCache>("BuildStyleCache", SR::MethodAttr::Private);
    c.Method<&GUISkin::FindStyle>("FindStyle");
    c.Method<static_cast<OrvexEngine::Ref<OrvexEngine::GUIStyle> (GUISkin::*)(OrvexEngine::Ref<SR::String>)>(
        &GUISkin::GetStyle)>("GetStyle");
    c.Method<&GUISkin::get_error>("get_error");
    c.Method<&GUISkin::MakeCurrent>("MakeCurrent");
    c.Method<&GUISkin::GetEnumerator>("GetEnumerator");
    c.Method<&GUISkin::get_font>("get_font");
    c.Method<&GUISkin::set_font>("set_font");
    c.Method<&GUISkin::get_customStyles>("get_customStyles");
    c.Method<&GUISkin::set_customStyles>("set_customStyles");
    c.Method<&GUISkin::get_settings>("get_settings");
// Registers getter and setter of one standard style. A further standard style needs a line here, a
// field registration above, and an entry at the same index in both kStandardStyleNames and
// StandardStyleSlot.
#define REGISTER_SKIN_STYLE(property)                                                                                  \
    c.Method<&GUISkin::get_##property>("get_" #property);                                                              \
    c.Method<&GUISkin::set_##property>("set_" #property)
    REGISTER_SKIN_STYLE(box);
    REGISTER_SKIN_STYLE(button);
    REGISTER_SKIN_STYLE(toggle);
    REGISTER_SKIN_STYLE(label);
    REGISTER_SKIN_STYLE(textField);
    REGISTER_SKIN_STYLE(textArea);
    REGISTER_SKIN_STYLE(window);
    REGISTER_SKIN_STYLE(horizontalSlider);
    REGISTER_SKIN_STYLE(horizontalSliderThumb);
    REGISTER_SKIN_STYLE(verticalSlider);
    REGISTER_SKIN_STYLE(verticalSliderThumb);
    REGISTER_SKIN_STYLE(horizontalScrollbar);
    REGISTER_SKIN_STYLE(horizontalScrollbarThumb);
    REGISTER_SKIN_STYLE(horizontalScrollbarLeftButton);
    REGISTER_SKIN_STYLE(horizontalScrollbarRightButton);
    REGISTER_SKIN_STYLE(verticalScrollbar);
    REGISTER_SKIN_STYLE(verticalScrollbarThumb);
    REGISTER_SKIN_STYLE(verticalScrollbarUpButton);
    REGISTER_SKIN_STYLE(verticalScrollbarDownButton);
    REGISTER_SKIN_STYLE(scrollView);
#undef REGISTER_SKIN_STYLE
}

namespace OrvexEngine
{
// The order must match StandardStyleSlot: index 4 is "window" here and m_window there. If the two
// drift apart, BuildStyleCache files styles under the wrong names and renames them accordingly.
const char* const GUISkin::kStandardStyleNames[kStandardStyleCount] = {
    "box",
    "button",
    "toggle",
    "label",
    "window",
    "textfield",
    "textarea",
    "horizontalslider",
    "horizontalsliderthumb",
    "verticalslider",
    "verticalsliderthumb",
    "horizontalscrollbar",
    "horizontalscrollbarthumb",
    "horizontalscrollbarleftbutton",
    "horizontalscrollbarrightbutton",
    "verticalscrollbar",
    "verticalscrollbarthumb",
    "verticalscrollbarupbutton",
    "verticalscrollbardownbutton",
    "scrollview",
};

// Defaults of a newly made settings object: both click selections on, a white cursor and a light
// blue, opaque selection.
void GUISettings::ScriptConstructor()
{
    m_DoubleClickSelectsWord = true;
    m_TripleClickSelectsLine = true;
    m_CursorColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    m_CursorFlashSpeed = -1.0f;
    m_SelectionColor = Color(0.5f, 0.5f, 1.0f, 1.0f);
}

Ref<GUISettings> GUISettings::New()
{
    Ref<GUISettings> settings = SR::New<GUISettings>();
    settings->ScriptConstructor();
    return settings;
}

Ref<SkinChangedDelegate> SkinChangedDelegate::Create(std::function<void()> target)
{
    Ref<SkinChangedDelegate> callback = SR::New<SkinChangedDelegate>();
    callback->m_Target = std::move(target);
    return callback;
}

// Without a target the call does nothing, whereas calling an empty std::function would throw.
void SkinChangedDelegate::Invoke()
{
    if (m_Target)
        m_Target();
}

void GUISkin::ScriptConstructor()
{
    m_Settings = GUISettings::New();
    // One element, with no style put in it here; BuildStyleCache skips null elements. Having an
    // array at all keeps Apply from logging that the custom styles are missing.
    m_CustomStyles = SR::ArrayRef<Ref<GUIStyle>>::New(1);
}

Ref<GUISkin> GUISkin::New()
{
    return CreateInstance<GUISkin>();
}

// Returns the address of the field, not the style, so that BuildStyleCache can fill an empty field
// in place. The array is local but the pointers lead into the skin, so they hold as long as it
// does. The index is not checked and must lie in 0 to kStandardStyleCount - 1.
Ref<GUIStyle>* GUISkin::StandardStyleSlot(int index)
{
    Ref<GUIStyle>* const slots[kStandardStyleCount] = {&m_box,
                                                       &m_button,
                                                       &m_toggle,
                                                       &m_label,
                                                       &m_window,
                                                       &m_textField,
                                                       &m_textArea,
                                                       &m_horizontalSlider,
                                                       &m_horizontalSliderThumb,
                                                       &m_verticalSlider,
                                                       &m_verticalSliderThumb,
                                                       &m_horizontalScrollbar,
                                                       &m_horizontalScrollbarThumb,
                                                       &m_horizontalScrollbarLeftButton,
                                                       &m_horizontalScrollbarRightButton,
                                                       &m_verticalScrollbar,
                                                       &m_verticalScrollbarThumb,
                                                       &m_verticalScrollbarUpButton,
                                                       &m_verticalScrollbarDownButton,
                                                       &m_ScrollView};
    return slots[index];
}

void GUISkin::OnEnable()
{
    // Has to come first: it builds the dictionary that the loop below walks.
    Apply();
    for (const auto& entry : styles->Entries())
        if (entry.second)
            entry.second->CreateObjectReferences();
}

// A null array is just reported; the dictionary is still built, with the standard styles alone.
void GUISkin::Apply()
{
    if (!m_CustomStyles)
        Debug::Log(SR::String::FromUtf8("The GUISkin has no custom styles (customStyles is null)"));
    BuildStyleCache();
}

void GUISkin::BuildStyleCache()
{
    // Fills empty fields first, so the loop that names the styles can use each one without a null
    // test.
    for (int i = 0; i < kStandardStyleCount; ++i)
        if (!*StandardStyleSlot(i))
            *StandardStyleSlot(i) = GUIStyle::New();
    // Starting from an empty dictionary drops entries for styles that were removed or renamed
    // since the last build. The comparer lets "TextField" find the entry "textfield".
    styles = StyleCache::New(SR::StringComparer::get_OrdinalIgnoreCase());
    for (int i = 0; i < kStandardStyleCount; ++i)
    {
        Ref<SR::String> name = SR::String::FromUtf8(kStandardStyleNames[i]);
        Ref<GUIStyle> style = *StandardStyleSlot(i);
        styles->set_Item(name, style);
        // The field decides the name: a style called "foo" that is stored in m_button is renamed
        // "button". One object stored in both m_box and m_button is found under both names but
        // ends up called "button", the later of the two.
        style->set_name(name);
    }
    // Custom styles come last and set_Item overwrites, so one named "Button" takes the place of
    // the standard style in lookups by name, while m_button keeps its own. Of two custom styles
    // with equal names the later one wins.
    if (m_CustomStyles)
        for (size_t i = 0; i < m_CustomStyles.Length(); ++i)
            if (Ref<GUIStyle> custom = m_CustomStyles[i])
                styles->set_Item(custom->get_name(), custom);
    // The error style is shared between skins, so each build sets the same red text and stretching
    // height on it again.
    Ref<GUIStyle> error = get_error();
    error->set_stretchHeight(true);
    error->get_normal()->set_textColor(Color::get_red());
}

// Gives null both for a destroyed skin, with an error logged, and for an unknown name, without any
// message. Callers that need a usable style go through GetStyle.
Ref<GUIStyle> GUISkin::FindStyle(Ref<SR::String> styleName)
{
    if (!Object::op_Implicit(Ref<Object>(this)))
    {
        Debug::LogError(SR::String::FromUtf8("GUISkin is null or destroyed; no style can be found in it"));
        return nullptr;
    }
    if (!styles)
        BuildStyleCache();
    Ref<GUIStyle> found;
    // A miss leaves found null, and that null is the answer.
    styles->TryGetValue(styleName, found);
    return found;
}

// Falls back to the error style with a warning, so that a misspelt name shows up as red text
// instead of stopping the caller on a null style.
Ref<GUIStyle> GUISkin::GetStyle(Ref<SR::String> styleName)
{
    if (Ref<GUIStyle> found = FindStyle(styleName))
        return found;
    Ref<Event> event = Event::get_current();
    // There may be no current event, so the warning then says "none" in place of an event type.
    const std::string type = event ? Event::GetTypeName(event->get_type()) : "none";
    Debug::LogWarning(SR::String::FromUtf8("Unable to find style '" + SR::ToUtf8(styleName) + "' in skin '" +
                                           SR::ToUtf8(get_name()) + "' " + type));
    return get_error();
}

// Made on first use, as it can be asked for before any skin has been built; the red colour is
// applied by BuildStyleCache, not here.
Ref<GUIStyle> GUISkin::get_error()
{
    if (!ms_Error())
        ms_Error() = GUIStyle::New();
    return ms_Error();
}

void GUISkin::MakeCurrent()
{
    // Skin and default font are switched before the callback runs, so a listener already finds the
    // new ones in place. Without a callback the switch is silent.
    current() = Ref<GUISkin>(this);
    GUIStyle::SetDefaultFont(m_Font);
    if (m_SkinChanged())
        m_SkinChanged()->Invoke();
}

SR::Enumerator GUISkin::GetEnumerator()
{
    if (!styles)
        BuildStyleCache();
    // The enumerator is suspended between styles, and a rebuild in the meantime assigns a new
    // dictionary to the field. The local reference keeps the old one alive, so the loop finishes
    // over the styles it started with.
    const Ref<StyleCache> cache = styles;
    for (const auto& entry : cache->Entries())
        co_yield entry.second;
}

void GUISkin::set_font(Ref<Font> value)
{
    m_Font = std::move(value);
    // The default font is global, so changing the font of a skin that is not current must leave it
    // alone; MakeCurrent applies the font later.
    if (current().Get() == this)
        GUIStyle::SetDefaultFont(m_Font);
    Apply();
}

// Rebuilds the dictionary, since it was filled from the previous array. An element changed
// afterwards does not pass through here, so lookups keep their former result until the next Apply.
void GUISkin::set_customStyles(SR::ArrayRef<Ref<GUIStyle>> value)
{
    m_CustomStyles = std::move(value);
    Apply();
}
} // namespace OrvexEngine
