/*
 * Script-side GUIStyle and GUIStyleState, each a wrapper whose m_Ptr leads to a native object
 * holding the real values. A script-facing method takes a function from an InternalCallSlot and
 * calls it with the wrapper or its m_Ptr; the function, defined in the unnamed namespace, then
 * reads or writes the native object or hands it to IMGUI for drawing and measuring. Init must have
 * filled m_Ptr before a property is used, otherwise a null reference is raised. A style owns its
 * native object, while the state and offset wrappers it hands out point inside that object and
 * hold a reference back to the style. Fonts and backgrounds are stored natively as instance IDs,
 * with a script reference kept beside them.
 */
#include "ScriptAPI/GUIStyle.h"

#include <cmath>

#include "Runtime/Core/BaseClasses/ClassIDs.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/ScriptingNativeObject.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Player/GUIState.h"
#include "Runtime/Text/Font.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/GUISkin.h"

namespace SR = ScriptRuntime;

// Makes GUIStyleState known to the script runtime under its script names. The strings are what
// scripts look up, so renaming a C++ member must leave them as they are. m_OwnsNative is not
// registered, so it exists on the C++ side alone.
ORVEX_SCRIPT_CLASS(OrvexEngine::GUIStyleState, "OrvexEngine.dll", "OrvexEngine", "GUIStyleState")
{
    using OrvexEngine::GUIStyleState;
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed | SR::ClassAttr::Serializable);
    c.Field("m_Ptr", &GUIStyleState::m_Ptr, SR::FieldAttr::Private);
    c.Field("m_SourceStyle", &GUIStyleState::m_SourceStyle, SR::FieldAttr::Private);
    c.Field("m_BackgroundInternal", &GUIStyleState::m_BackgroundInternal, SR::FieldAttr::Private);
    c.Constructor(&GUIStyleState::ScriptConstructor);
    c.Method<&GUIStyleState::get_background>("get_background");
    c.Method<&GUIStyleState::set_background>("set_background");
    c.Method<&GUIStyleState::get_textColor>("get_textColor");
    c.Method<&GUIStyleState::set_textColor>("set_textColor");
    c.Method<&GUIStyleState::RefreshAssetReference>("RefreshAssetReference");
}

// The flags are registered as the integer fields they are in C++; Draw fills them with 0 or 1 and
// the native side tests them against 0.
ORVEX_SCRIPT_CLASS(OrvexEngine::Internal_DrawArguments, "OrvexEngine.dll", "OrvexEngine", "Internal_DrawArguments")
{
    using OrvexEngine::Internal_DrawArguments;
    c.Field("target", &Internal_DrawArguments::target);
    c.Field("position", &Internal_DrawArguments::position);
    c.Field("isHover", &Internal_DrawArguments::isHover);
    c.Field("isActive", &Internal_DrawArguments::isActive);
    c.Field("on", &Internal_DrawArguments::on);
    c.Field("hasKeyboardFocus", &Internal_DrawArguments::hasKeyboardFocus);
}

// Registers GUIStyle with its fields, constructors and methods. Two constructors are exposed: the
// plain one, and Construct under the name ".ctor", which takes another style to copy.
ORVEX_SCRIPT_CLASS(OrvexEngine::GUIStyle, "OrvexEngine.dll", "OrvexEngine", "GUIStyle")
{
    using OrvexEngine::GUIStyle;
    using OrvexEngine::Rect;
    using OrvexEngine::Ref;
    using Content = Ref<OrvexEngine::GUIContent>;
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed | SR::ClassAttr::Serializable);
    c.Field("m_Ptr", &GUIStyle::m_Ptr, SR::FieldAttr::Private);
    // The state and offset wrappers are caches over memory inside the native style, so they are
    // marked NotSerialized; StateWrapper and OffsetWrapper make them again when the slot is empty.
    c.Field("m_Normal", &GUIStyle::m_Normal, SR::FieldAttr::Private | SR::FieldAttr::NotSerialized);
    c.Field("m_Hover", &GUIStyle::m_Hover, SR::FieldAttr::Private | SR::FieldAttr::NotSerialized);
    c.Field("m_Active", &GUIStyle::m_Active, SR::FieldAttr::Private | SR::FieldAttr::NotSerialized);
    c.Field("m_Focused", &GUIStyle::m_Focused, SR::FieldAttr::Private | SR::FieldAttr::NotSerialized);
    c.Field("m_OnNormal", &GUIStyle::m_OnNormal, SR::FieldAttr::Private | SR::FieldAttr::NotSerialized);
    c.Field("m_OnHover", &GUIStyle::m_OnHover, SR::FieldAttr::Private | SR::FieldAttr::NotSerialized);
    c.Field("m_OnActive", &GUIStyle::m_OnActive, SR::FieldAttr::Private | SR::FieldAttr::NotSerialized);
    c.Field("m_OnFocused", &GUIStyle::m_OnFocused, SR::FieldAttr::Private | SR::FieldAttr::NotSerialized);
    c.Field("m_Border", &GUIStyle::m_Border, SR::FieldAttr::Private | SR::FieldAttr::NotSerialized);
    c.Field("m_Padding", &GUIStyle::m_Padding, SR::FieldAttr::Private | SR::FieldAttr::NotSerialized);
    c.Field("m_Margin", &GUIStyle::m_Margin, SR::FieldAttr::Private | SR::FieldAttr::NotSerialized);
    c.Field("m_Overflow", &GUIStyle::m_Overflow, SR::FieldAttr::Private | SR::FieldAttr::NotSerialized);
    // Also kept out of serialization: the native style holds the font's instance ID, and
    // CreateObjectReferences fills this field again from it.
    c.Field("m_FontInternal", &GUIStyle::m_FontInternal, SR::FieldAttr::Private | SR::FieldAttr::NotSerialized);
    c.StaticField("showKeyboardFocus", &GUIStyle::showKeyboardFocus);
    // s_None() returns a reference to the static's storage, so the address registered here is the
    // same variable that get_none fills later.
    c.StaticField("s_None", &GUIStyle::s_None(), SR::FieldAttr::Private);
    c.Constructor(&GUIStyle::ScriptConstructor);
    c.Method<&GUIStyle::Construct>(".ctor");
    c.Method<&GUIStyle::get_none>("get_none");
    c.Method<&GUIStyle::get_normal>("get_normal");
    c.Method<&GUIStyle::get_hover>("get_hover");
    c.Method<&GUIStyle::get_active>("get_active");
    c.Method<&GUIStyle::get_focused>("get_focused");
    c.Method<&GUIStyle::get_onNormal>("get_onNormal");
    c.Method<&GUIStyle::get_onHover>("get_onHover");
    c.Method<&GUIStyle::get_onActive>("get_onActive");
    c.Method<&GUIStyle::get_onFocused>("get_onFocused");
    c.Method<&GUIStyle::get_border>("get_border");
    c.Method<&GUIStyle::get_margin>("get_margin");
    c.Method<&GUIStyle::get_padding>("get_padding");
    c.Method<&GUIStyle::get_overflow>("get_overflow");
    c.Method<&GUIStyle::set_margin>("set_margin");
    c.Method<&GUIStyle::set_padding>("set_padding");
    c.Method<&GUIStyle::set_border>("set_border");
    c.Method<&GUIStyle::set_overflow>("set_overflow");
    c.Method<&GUIStyle::get_name>("get_name");
    c.Method<&GUIStyle::set_name>("set_name");
    c.Method<&GUIStyle::get_font>("get_font");
    c.Method<&GUIStyle::set_font>("set_font");
    c.Method<&GUIStyle::get_imagePosition>("get_imagePosition");
    c.Method<&GUIStyle::set_imagePosition>("set_imagePosition");
    c.Method<&GUIStyle::get_alignment>("get_alignment");
    c.Method<&GUIStyle::set_alignment>("set_alignment");
    c.Method<&GUIStyle::get_wordWrap>("get_wordWrap");
    c.Method<&GUIStyle::set_wordWrap>("set_wordWrap");
    c.Method<&GUIStyle::get_richText>("get_richText");
    c.Method<&GUIStyle::set_richText>("set_richText");
    c.Method<&GUIStyle::get_clipping>("get_clipping");
    c.Method<&GUIStyle::set_clipping>("set_clipping");
    c.Method<&GUIStyle::get_contentOffset>("get_contentOffset");
    c.Method<&GUIStyle::set_contentOffset>("set_contentOffset");
    c.Method<&GUIStyle::get_fixedWidth>("get_fixedWidth");
    c.Method<&GUIStyle::set_fixedWidth>("set_fixedWidth");
    c.Method<&GUIStyle::get_fixedHeight>("get_fixedHeight");
    c.Method<&GUIStyle::set_fixedHeight>("set_fixedHeight");
    c.Method<&GUIStyle::get_stretchWidth>("get_stretchWidth");
    c.Method<&GUIStyle::set_stretchWidth>("set_stretchWidth");
    c.Method<&GUIStyle::get_stretchHeight>("get_stretchHeight");
    c.Method<&GUIStyle::set_stretchHeight>("set_stretchHeight");
    c.Method<&GUIStyle::get_fontSize>("get_fontSize");
    c.Method<&GUIStyle::set_fontSize>("set_fontSize");
    c.Method<&GUIStyle::get_fontStyle>("get_fontStyle");
    c.Method<&GUIStyle::set_fontStyle>("set_fontStyle");
    c.Method<&GUIStyle::get_lineHeight>("get_lineHeight");
    c.Method<&GUIStyle::get_isHeightDependantOnWidth>("get_isHeightDependantOnWidth");
    // Draw is overloaded, so each cast picks one signature; without it the member pointer would be
    // ambiguous.
    c.Method<static_cast<void (GUIStyle::*)(Rect, bool, bool, bool, bool)>(&GUIStyle::Draw)>("Draw");
    c.Method<static_cast<void (GUIStyle::*)(Rect, Content, int32_t, bool)>(&GUIStyle::Draw)>("Draw");
    c.Method<static_cast<void (GUIStyle::*)(Rect, Content, int32_t)>(&GUIStyle::Draw)>("Draw");
    c.Method<&GUIStyle::GetCursorPixelPosition>("GetCursorPixelPosition");
    c.Method<&GUIStyle::CalcSize>("CalcSize");
    c.Method<&GUIStyle::CalcHeight>("CalcHeight");
    c.Method<&GUIStyle::CalcMinMaxWidth>("CalcMinMaxWidth");
    c.Method<&GUIStyle::CreateObjectReferences>("CreateObjectReferences");
    c.Method<&GUIStyle::ToString>("ToString");
    c.Method<&GUIStyle::op_Implicit>("op_Implicit");
    c.Method<&GUIStyle::SetDefaultFont>("SetDefaultFont");
}

namespace OrvexEngine
{
namespace
{
// Shared failure path for a missing wrapper or a missing native object. Being noreturn, it lets
// the helpers below dereference straight after their test.
[[noreturn]] void RaiseStyleGetRef()
{
    SR::RaiseNullReferenceException("GetRef");
}

::GUIStyle& StyleRef(const GUIStyle* self)
{
    if (self == nullptr || self->m_Ptr == nullptr)
        RaiseStyleGetRef();
    return *static_cast<::GUIStyle*>(self->m_Ptr);
}

::GUIStyleState& StyleStateRef(const GUIStyleState* self)
{
    if (self == nullptr || self->m_Ptr == nullptr)
        RaiseStyleGetRef();
    return *static_cast<::GUIStyleState*>(self->m_Ptr);
}

::GUIStyle& StyleTarget(void* target)
{
    if (target == nullptr)
        RaiseStyleGetRef();
    return *static_cast<::GUIStyle*>(target);
}

// Gives the ID under which an asset is stored natively. Both a null reference and a wrapper that
// no longer has a native object become 0, which StyleWrapperOf reads back as null.
int StyleObjectInstanceID(const Object* object)
{
    return object != nullptr && object->GetNativeObject() != nullptr ? object->GetInstanceID() : 0;
}

// The reverse of StyleObjectInstanceID: finds the native object for an ID and returns its script
// wrapper, making one if needed. The result is null for ID 0 and for an ID that resolves to
// nothing, so callers must expect null even when a non-zero ID is stored.
template <class T>
Ref<T> StyleWrapperOf(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    ::Object* native = PPtr<::Object>::FromInstanceID(instanceID).Resolve();
    if (native == nullptr)
        return nullptr;
    return SR::As<T>(Ref<SR::Object>(GetOrCreateScriptingWrapper(native)));
}

Ref<SR::String> StyleText(const std::string& utf8)
{
    return SR::String::FromUtf8(utf8);
}

// ---- GUIStyleState natives ---------------------------------------------------------------

void GUIStyleState_Init(GUIStyleState* self)
{
    if (self == nullptr)
        RaiseStyleGetRef();
    // This state stands alone, outside any style, so the wrapper is marked as owner and Cleanup
    // will delete the allocation. m_Ptr is overwritten without a delete, so Init belongs once at
    // the start of a wrapper's life.
    self->m_Ptr = new ::GUIStyleState();
    self->m_OwnsNative = true;
}
void GUIStyleState_Cleanup(GUIStyleState* self)
{
    if (self == nullptr)
        RaiseStyleGetRef();
    // A state taken from a style points at an element of that style's m_States array. It was not
    // allocated on its own and must not be deleted here; it goes away with the style.
    if (self->m_OwnsNative)
        delete static_cast<::GUIStyleState*>(self->m_Ptr);
    // Clearing both fields makes a second Cleanup harmless, for example an explicit call followed
    // by the destructor.
    self->m_Ptr = nullptr;
    self->m_OwnsNative = false;
}
void GUIStyleState_SetBackgroundInternal(GUIStyleState* self, Texture2D* value)
{
    // The native state keeps an instance ID and no reference; set_background stores the script
    // reference separately.
    StyleStateRef(self).m_Background = StyleObjectInstanceID(value);
}
Ref<Texture2D> GUIStyleState_GetBackgroundInternal(GUIStyleState* self)
{
    return StyleWrapperOf<Texture2D>(StyleStateRef(self).m_Background);
}
void GUIStyleState_INTERNAL_set_textColor(GUIStyleState* self, const Color* value)
{
    StyleStateRef(self).m_TextColor = ColorRGBAf(value->r, value->g, value->b, value->a);
}
void GUIStyleState_INTERNAL_get_textColor(GUIStyleState* self, Color* value)
{
    const ColorRGBAf& c = StyleStateRef(self).m_TextColor;
    *value = Color(c.r, c.g, c.b, c.a);
}

// ---- GUIStyle natives ----------------------------------------------------------------------

void GUIStyle_Init(GUIStyle* self)
{
    if (self == nullptr)
        RaiseStyleGetRef();
    // Allocates the native style with its states and offsets inside it. As with the state's Init,
    // an earlier m_Ptr would be overwritten, so this runs once per wrapper.
    self->m_Ptr = new ::GUIStyle();
}
void GUIStyle_Cleanup(GUIStyle* self)
{
    if (self == nullptr)
        RaiseStyleGetRef();
    // Deleting null does nothing, so a wrapper that never ran Init, or was already cleaned up,
    // passes through here without effect. Pointers handed out by GetStyleStatePtr and
    // GetRectOffsetPtr are invalid from this point on.
    delete static_cast<::GUIStyle*>(self->m_Ptr);
    self->m_Ptr = nullptr;
}
Ref<SR::String> GUIStyle_get_name(GUIStyle* self)
{
    return StyleText(StyleRef(self).m_Name);
}
void GUIStyle_set_name(GUIStyle* self, SR::String* value)
{
    StyleRef(self).m_Name = SR::ToUtf8(value);
}
void* GUIStyle_GetStyleStatePtr(GUIStyle* self, int32_t index)
{
    // The index is checked before the style, so a bad index raises the range exception even when
    // the style has no native object. Valid values run from 0 to kStateCount - 1.
    if (index < 0 || index >= ::GUIStyle::kStateCount)
        SR::RaiseIndexOutOfRangeException();
    // The address is inside the native style, not a copy: writes through it change the style at
    // once, and it is valid no longer than the style itself.
    return &StyleRef(self).m_States[index];
}
void* GUIStyle_GetRectOffsetPtr(GUIStyle* self, int32_t index)
{
    // Four offsets exist. As the setters further down show, 0 is border, 1 is margin, 2 is padding
    // and 3 is overflow.
    if (index < 0 || index > 3)
        SR::RaiseIndexOutOfRangeException();
    return &StyleRef(self).GetOffset(index);
}
// Copies the offset's values into the style's own storage instead of swapping a pointer. Wrappers
// already handed out for that offset therefore stay valid and show the new values, and later
// changes to the source offset do not reach the style.
void GUIStyle_AssignRectOffset(GUIStyle* self, int32_t index, void* offset)
{
    if (offset == nullptr)
        RaiseStyleGetRef();
    *static_cast<::RectOffset*>(GUIStyle_GetRectOffsetPtr(self, index)) = *static_cast<const ::RectOffset*>(offset);
}
Ref<Font> GUIStyle_GetFontInternal(GUIStyle* self)
{
    return StyleWrapperOf<Font>(StyleRef(self).m_Font);
}
void GUIStyle_SetFontInternal(GUIStyle* self, Font* value)
{
    StyleRef(self).m_Font = StyleObjectInstanceID(value);
}
int32_t GUIStyle_get_imagePosition(GUIStyle* self)
{
    return StyleRef(self).m_ImagePosition;
}
void GUIStyle_set_imagePosition(GUIStyle* self, int32_t value)
{
    // Enum values cross this boundary as plain integers and are stored unchanged, with no range
    // check; the same holds for alignment, clipping and font style.
    StyleRef(self).m_ImagePosition = value;
}
int32_t GUIStyle_get_alignment(GUIStyle* self)
{
    return StyleRef(self).m_Alignment;
}
void GUIStyle_set_alignment(GUIStyle* self, int32_t value)
{
    StyleRef(self).m_Alignment = value;
}
int32_t GUIStyle_get_wordWrap(GUIStyle* self)
{
    return StyleRef(self).m_WordWrap;
}
void GUIStyle_set_wordWrap(GUIStyle* self, int32_t value)
{
    // Booleans arrive as 32-bit integers and are reduced to 0 or 1, so an incoming 5 is stored as
    // 1. Rich text and the two stretch flags are treated alike.
    StyleRef(self).m_WordWrap = value != 0 ? 1 : 0;
}
int32_t GUIStyle_get_richText(GUIStyle* self)
{
    return StyleRef(self).m_RichText;
}
void GUIStyle_set_richText(GUIStyle* self, int32_t value)
{
    StyleRef(self).m_RichText = value != 0 ? 1 : 0;
}
int32_t GUIStyle_get_clipping(GUIStyle* self)
{
    return StyleRef(self).m_TextClipping;
}
void GUIStyle_set_clipping(GUIStyle* self, int32_t value)
{
    StyleRef(self).m_TextClipping = value;
}
// Structs are passed by pointer: the caller provides the storage and this function fills it,
// converting between the native and the script vector type.
void GUIStyle_INTERNAL_get_contentOffset(GUIStyle* self, Vector2* value)
{
    const Vector2f& offset = StyleRef(self).m_ContentOffset;
    *value = Vector2(offset.x, offset.y);
}
void GUIStyle_INTERNAL_set_contentOffset(GUIStyle* self, const Vector2* value)
{
    StyleRef(self).m_ContentOffset = Vector2f(value->x, value->y);
}
float GUIStyle_get_fixedWidth(GUIStyle* self)
{
    return StyleRef(self).m_FixedWidth;
}
void GUIStyle_set_fixedWidth(GUIStyle* self, float value)
{
    StyleRef(self).m_FixedWidth = value;
}
float GUIStyle_get_fixedHeight(GUIStyle* self)
{
    return StyleRef(self).m_FixedHeight;
}
void GUIStyle_set_fixedHeight(GUIStyle* self, float value)
{
    StyleRef(self).m_FixedHeight = value;
}
int32_t GUIStyle_get_stretchWidth(GUIStyle* self)
{
    return StyleRef(self).m_StretchWidth;
}
void GUIStyle_set_stretchWidth(GUIStyle* self, int32_t value)
{
    StyleRef(self).m_StretchWidth = value != 0 ? 1 : 0;
}
int32_t GUIStyle_get_stretchHeight(GUIStyle* self)
{
    return StyleRef(self).m_StretchHeight;
}
void GUIStyle_set_stretchHeight(GUIStyle* self, int32_t value)
{
    StyleRef(self).m_StretchHeight = value != 0 ? 1 : 0;
}
int32_t GUIStyle_get_fontSize(GUIStyle* self)
{
    return StyleRef(self).m_FontSize;
}
void GUIStyle_set_fontSize(GUIStyle* self, int32_t value)
{
    StyleRef(self).m_FontSize = value;
}
int32_t GUIStyle_get_fontStyle(GUIStyle* self)
{
    return StyleRef(self).m_FontStyle;
}
void GUIStyle_set_fontStyle(GUIStyle* self, int32_t value)
{
    StyleRef(self).m_FontStyle = value;
}
float GUIStyle_Internal_GetLineHeight(void* target)
{
    return IMGUI::GetLineHeight(StyleTarget(target));
}
// The style travels inside the arguments block, not as a parameter of its own, so it is checked
// here through StyleTarget. The block must not be null, as it is read before any check.
void GUIStyle_Internal_Draw(GUIContent* content, Internal_DrawArguments* arguments)
{
    const Rect& r = arguments->position;
    IMGUI::Draw(StyleTarget(arguments->target), GetGUIState(), Rectf(r.m_XMin, r.m_YMin, r.m_Width, r.m_Height),
                ToNativeGUIContent(content), arguments->isHover != 0, arguments->isActive != 0, arguments->on != 0,
                arguments->hasKeyboardFocus != 0);
}
// Draws for a given control ID. Unlike Internal_Draw it receives no hover, active or focus flags;
// the ID and the current GUI state are handed to IMGUI instead.
void GUIStyle_INTERNAL_CALL_Internal_Draw2(void* target, const Rect* position, GUIContent* content, int32_t controlID,
                                           int32_t on)
{
    IMGUI::DrawForControl(StyleTarget(target), GetGUIState(),
                          Rectf(position->m_XMin, position->m_YMin, position->m_Width, position->m_Height),
                          ToNativeGUIContent(content), controlID, on != 0);
}
// Does not concern any one style. A null font, or one without a native object, is passed on to
// IMGUI as null.
void GUIStyle_SetDefaultFont(Font* font)
{
    ::Object* native = font != nullptr ? font->GetNativeObject() : nullptr;
    IMGUI::SetDefaultFont(dynamic_pptr_cast<::Font>(native));
}
void GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition(void* target, const Rect* position, GUIContent* content,
                                                            int32_t cursorIndex, Vector2* out)
{
    const Vector2f p =
        IMGUI::GetCursorPixelPosition(StyleTarget(target), GetGUIState(),
                                      Rectf(position->m_XMin, position->m_YMin, position->m_Width, position->m_Height),
                                      ToNativeGUIContent(content), cursorIndex);
    *out = Vector2(p.x, p.y);
}
void GUIStyle_Internal_CalcSize(void* target, GUIContent* content, Vector2* out)
{
    const Vector2f size = IMGUI::CalcSize(StyleTarget(target), GetGUIState(), ToNativeGUIContent(content));
    *out = Vector2(size.x, size.y);
}
float GUIStyle_Internal_CalcHeight(void* target, GUIContent* content, float width)
{
    return IMGUI::CalcHeight(StyleTarget(target), GetGUIState(), ToNativeGUIContent(content), width);
}
// Both results are written through the caller's pointers, which must not be null. Unlike the other
// measuring calls, this one passes no GUI state.
void GUIStyle_Internal_CalcMinMaxWidth(void* target, GUIContent* content, float* minWidth, float* maxWidth)
{
    IMGUI::CalcMinMaxWidth(StyleTarget(target), ToNativeGUIContent(content), *minWidth, *maxWidth);
}

// Ties each native function to its script name in two ways: it registers the function as an
// internal call and defines the slot the wrapper methods call through. For Init the joined
// literals give "OrvexEngine.GUIStyleState::Init()" for the slot, while the registration uses the
// same name without the parameter list.
#define STYLE_STATE_CALL(name, parameters)                                                                             \
    ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.GUIStyleState::" #name, GUIStyleState_##name);                             \
    InternalCallSlot<decltype(&GUIStyleState_##name)> gStyleState_##name("OrvexEngine.GUIStyleState:"                  \
                                                                         ":" #name parameters)
STYLE_STATE_CALL(Init, "()");
STYLE_STATE_CALL(Cleanup, "()");
STYLE_STATE_CALL(SetBackgroundInternal, "(OrvexEngine.Texture2D)");
STYLE_STATE_CALL(GetBackgroundInternal, "()");
STYLE_STATE_CALL(INTERNAL_set_textColor, "(OrvexEngine.Color&)");
STYLE_STATE_CALL(INTERNAL_get_textColor, "(OrvexEngine.Color&)");
#undef STYLE_STATE_CALL

// The same pairing for GUIStyle. The parameter text names script types while the C++ function uses
// their passed form: System.Boolean and enums as int32_t, a type ending in & as a pointer,
// System.IntPtr as void*. When a signature changes, both must be changed together.
#define STYLE_CALL(name, parameters)                                                                                   \
    ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.GUIStyle::" #name, GUIStyle_##name);                                       \
    InternalCallSlot<decltype(&GUIStyle_##name)> gStyle_##name("OrvexEngine.GUIStyle::" #name parameters)
STYLE_CALL(Init, "()");
STYLE_CALL(Cleanup, "()");
STYLE_CALL(get_name, "()");
STYLE_CALL(set_name, "(System.String)");
STYLE_CALL(GetStyleStatePtr, "(System.Int32)");
STYLE_CALL(GetRectOffsetPtr, "(System.Int32)");
STYLE_CALL(AssignRectOffset, "(System.Int32,System.IntPtr)");
STYLE_CALL(GetFontInternal, "()");
STYLE_CALL(SetFontInternal, "(OrvexEngine.Font)");
STYLE_CALL(get_imagePosition, "()");
STYLE_CALL(set_imagePosition, "(OrvexEngine.ImagePosition)");
STYLE_CALL(get_alignment, "()");
STYLE_CALL(set_alignment, "(OrvexEngine.TextAnchor)");
STYLE_CALL(get_wordWrap, "()");
STYLE_CALL(set_wordWrap, "(System.Boolean)");
STYLE_CALL(get_richText, "()");
STYLE_CALL(set_richText, "(System.Boolean)");
STYLE_CALL(get_clipping, "()");
STYLE_CALL(set_clipping, "(OrvexEngine.TextClipping)");
STYLE_CALL(INTERNAL_get_contentOffset, "(OrvexEngine.Vector2&)");
STYLE_CALL(INTERNAL_set_contentOffset, "(OrvexEngine.Vector2&)");
STYLE_CALL(get_fixedWidth, "()");
STYLE_CALL(set_fixedWidth, "(System.Single)");
STYLE_CALL(get_fixedHeight, "()");
STYLE_CALL(set_fixedHeight, "(System.Single)");
STYLE_CALL(get_stretchWidth, "()");
STYLE_CALL(set_stretchWidth, "(System.Boolean)");
STYLE_CALL(get_stretchHeight, "()");
STYLE_CALL(set_stretchHeight, "(System.Boolean)");
STYLE_CALL(get_fontSize, "()");
STYLE_CALL(set_fontSize, "(System.Int32)");
STYLE_CALL(get_fontStyle, "()");
STYLE_CALL(set_fontStyle, "(OrvexEngine.FontStyle)");
STYLE_CALL(Internal_GetLineHeight, "(System.IntPtr)");
STYLE_CALL(Internal_Draw, "(OrvexEngine.GUIContent,OrvexEngine.Internal_DrawArguments&)");
STYLE_CALL(INTERNAL_CALL_Internal_Draw2,
           "(System.IntPtr,OrvexEngine.Rect&,OrvexEngine.GUIContent,System.Int32,System.Boolean)");
STYLE_CALL(SetDefaultFont, "(OrvexEngine.Font)");
STYLE_CALL(INTERNAL_CALL_Internal_GetCursorPixelPosition,
           "(System.IntPtr,OrvexEngine.Rect&,OrvexEngine.GUIContent,System.Int32,OrvexEngine.Vector2&)");
STYLE_CALL(Internal_CalcSize, "(System.IntPtr,OrvexEngine.GUIContent,OrvexEngine.Vector2&)");
STYLE_CALL(Internal_CalcHeight, "(System.IntPtr,OrvexEngine.GUIContent,System.Single)");
STYLE_CALL(Internal_CalcMinMaxWidth, "(System.IntPtr,OrvexEngine.GUIContent,System.Single&,System.Single&)");
#undef STYLE_CALL
} // namespace

::GUIStyle& NativeStyleOf(const GUIStyle* style)
{
    if (style == nullptr)
        SR::RaiseNullReferenceException("(null)");
    return StyleRef(style);
}

// ---- GUIStyleState ------------------------------------------------------------------------

GUIStyleState::~GUIStyleState()
{
    if (m_OwnsNative)
        if (auto cleanup = gStyleState_Cleanup.TryGet())
            cleanup(this);
}

void GUIStyleState::ScriptConstructor()
{
    Init();
}

// SR::New creates the script object and the explicit ScriptConstructor call gives it a native
// state; without that second step the first property access would raise.
Ref<GUIStyleState> GUIStyleState::New()
{
    Ref<GUIStyleState> state = SR::New<GUIStyleState>();
    state->ScriptConstructor();
    return state;
}

// Wraps a state that lives inside a style. ScriptConstructor is left out on purpose of ownership:
// it would allocate a separate native state and mark it as owned.
Ref<GUIStyleState> GUIStyleState::New(Ref<GUIStyle> sourceStyle, void* source)
{
    Ref<GUIStyleState> state = SR::New<GUIStyleState>();
    state->m_Ptr = source;
    // Holding the style keeps the memory behind m_Ptr from being freed while this wrapper is still
    // in use.
    state->m_SourceStyle = std::move(sourceStyle);
    // Must come after m_Ptr is set, because the getter goes through StyleStateRef and would raise
    // on a null pointer.
    state->m_BackgroundInternal = state->GetBackgroundInternal();
    return state;
}

void GUIStyleState::Init()
{
    gStyleState_Init.Get()(this);
}
void GUIStyleState::Cleanup()
{
    gStyleState_Cleanup.Get()(this);
}
void GUIStyleState::SetBackgroundInternal(Ref<Texture2D> value)
{
    gStyleState_SetBackgroundInternal.Get()(this, value.Get());
}
Ref<Texture2D> GUIStyleState::GetBackgroundInternal()
{
    return gStyleState_GetBackgroundInternal.Get()(this);
}
Ref<Texture2D> GUIStyleState::get_background()
{
    return GetBackgroundInternal();
}
// Updates both places that record the texture: the native ID, which get_background reads, and the
// script reference. The native call comes first because the move afterwards empties value.
void GUIStyleState::set_background(Ref<Texture2D> value)
{
    SetBackgroundInternal(value);
    m_BackgroundInternal = std::move(value);
}
void GUIStyleState::INTERNAL_set_textColor(Color& value)
{
    gStyleState_INTERNAL_set_textColor.Get()(this, &value);
}
void GUIStyleState::INTERNAL_get_textColor(Color& value)
{
    gStyleState_INTERNAL_get_textColor.Get()(this, &value);
}
Color GUIStyleState::get_textColor()
{
    Color value{};
    INTERNAL_get_textColor(value);
    return value;
}
void GUIStyleState::set_textColor(Color value)
{
    INTERNAL_set_textColor(value);
}
// Brings the script reference back in line with the native ID, for use after the native state was
// filled by something other than set_background.
void GUIStyleState::RefreshAssetReference()
{
    m_BackgroundInternal = GetBackgroundInternal();
}

// ---- GUIStyle -----------------------------------------------------------------------------

GUIStyle::~GUIStyle()
{
    if (auto cleanup = gStyle_Cleanup.TryGet())
        cleanup(this);
}

void GUIStyle::ScriptConstructor()
{
    Init();
}

// Copy constructor for scripts. Init has to run first, since the assignment writes into this
// style's own native object and StyleRef would raise without one.
void GUIStyle::Construct(Ref<GUIStyle> other)
{
    Init();
    // Copies the native values, so the two styles are independent afterwards. Fonts and
    // backgrounds are copied as IDs; the script-side m_FontInternal is not touched here.
    StyleRef(this) = NativeStyleOf(other.Get());
}

Ref<GUIStyle> GUIStyle::New()
{
    Ref<GUIStyle> style = SR::New<GUIStyle>();
    style->ScriptConstructor();
    return style;
}

// Calls Construct in place of ScriptConstructor, so Init still runs exactly once.
Ref<GUIStyle> GUIStyle::New(Ref<GUIStyle> other)
{
    Ref<GUIStyle> style = SR::New<GUIStyle>();
    style->Construct(std::move(other));
    return style;
}

// Made on first use and shared from then on: every caller gets the same object, so a change made
// to it is seen by the others.
Ref<GUIStyle> GUIStyle::get_none()
{
    if (!s_None())
        s_None() = New();
    return s_None();
}

::GUIStyle& GUIStyle::Native() const
{
    return StyleRef(this);
}

void GUIStyle::Init()
{
    gStyle_Init.Get()(this);
}
void GUIStyle::Cleanup()
{
    gStyle_Cleanup.Get()(this);
}
void* GUIStyle::GetStyleStatePtr(int32_t index)
{
    return gStyle_GetStyleStatePtr.Get()(this, index);
}
void* GUIStyle::GetRectOffsetPtr(int32_t index)
{
    return gStyle_GetRectOffsetPtr.Get()(this, index);
}
void GUIStyle::AssignRectOffset(int32_t index, void* offset)
{
    gStyle_AssignRectOffset.Get()(this, index, offset);
}

// Creates the wrapper for one state on first request and returns the same one afterwards, so
// repeated reads give scripts an identical object. The cached argument must be the field that
// belongs to index, as nothing here checks that they match.
Ref<GUIStyleState> GUIStyle::StateWrapper(int index, Ref<GUIStyleState>& cached)
{
    if (!cached)
        cached = GUIStyleState::New(Ref<GUIStyle>(this), GetStyleStatePtr(index));
    return cached;
}

// Works like StateWrapper for the four offsets. Since the setters copy values in place, a cached
// wrapper never has to be replaced when an offset is assigned.
Ref<RectOffset> GUIStyle::OffsetWrapper(int index, Ref<RectOffset>& cached)
{
    if (!cached)
        cached = RectOffset::New(Ref<GUIStyle>(this), GetRectOffsetPtr(index));
    return cached;
}

void GUIStyle::set_margin(Ref<RectOffset> value)
{
    // Here and in the next three setters the number selects the native offset and must agree with
    // the index used for the matching getter's wrapper. The value is copied: after assigning an
    // offset with left 4, changing that object to 10 leaves the style at 4.
    AssignRectOffset(1, SR::CheckNotNull(value.Get())->Native());
}
void GUIStyle::set_padding(Ref<RectOffset> value)
{
    AssignRectOffset(2, SR::CheckNotNull(value.Get())->Native());
}
void GUIStyle::set_border(Ref<RectOffset> value)
{
    AssignRectOffset(0, SR::CheckNotNull(value.Get())->Native());
}
void GUIStyle::set_overflow(Ref<RectOffset> value)
{
    AssignRectOffset(3, SR::CheckNotNull(value.Get())->Native());
}

Ref<SR::String> GUIStyle::get_name()
{
    return gStyle_get_name.Get()(this);
}
void GUIStyle::set_name(Ref<SR::String> value)
{
    gStyle_set_name.Get()(this, value.Get());
}
Ref<Font> GUIStyle::GetFontInternal()
{
    return gStyle_GetFontInternal.Get()(this);
}
void GUIStyle::SetFontInternal(Ref<Font> value)
{
    gStyle_SetFontInternal.Get()(this, value.Get());
}
Ref<Font> GUIStyle::get_font()
{
    return GetFontInternal();
}
// Follows set_background: the native ID is written first, then value is moved into the script
// reference, which would leave nothing to pass if the order were reversed.
void GUIStyle::set_font(Ref<Font> value)
{
    SetFontInternal(value);
    m_FontInternal = std::move(value);
}
ImagePosition GUIStyle::get_imagePosition()
{
    return ImagePosition(gStyle_get_imagePosition.Get()(this));
}
void GUIStyle::set_imagePosition(ImagePosition value)
{
    gStyle_set_imagePosition.Get()(this, int32_t(value));
}
TextAnchor GUIStyle::get_alignment()
{
    return TextAnchor(gStyle_get_alignment.Get()(this));
}
void GUIStyle::set_alignment(TextAnchor value)
{
    gStyle_set_alignment.Get()(this, int32_t(value));
}
bool GUIStyle::get_wordWrap()
{
    return gStyle_get_wordWrap.Get()(this) != 0;
}
void GUIStyle::set_wordWrap(bool value)
{
    gStyle_set_wordWrap.Get()(this, value ? 1 : 0);
}
bool GUIStyle::get_richText()
{
    return gStyle_get_richText.Get()(this) != 0;
}
void GUIStyle::set_richText(bool value)
{
    gStyle_set_richText.Get()(this, value ? 1 : 0);
}
TextClipping GUIStyle::get_clipping()
{
    return TextClipping(gStyle_get_clipping.Get()(this));
}
void GUIStyle::set_clipping(TextClipping value)
{
    gStyle_set_clipping.Get()(this, int32_t(value));
}
Vector2 GUIStyle::get_contentOffset()
{
    Vector2 value{};
    gStyle_INTERNAL_get_contentOffset.Get()(this, &value);
    return value;
}
void GUIStyle::set_contentOffset(Vector2 value)
{
    gStyle_INTERNAL_set_contentOffset.Get()(this, &value);
}
float GUIStyle::get_fixedWidth()
{
    return gStyle_get_fixedWidth.Get()(this);
}
void GUIStyle::set_fixedWidth(float value)
{
    gStyle_set_fixedWidth.Get()(this, value);
}
float GUIStyle::get_fixedHeight()
{
    return gStyle_get_fixedHeight.Get()(this);
}
void GUIStyle::set_fixedHeight(float value)
{
    gStyle_set_fixedHeight.Get()(this, value);
}
bool GUIStyle::get_stretchWidth()
{
    return gStyle_get_stretchWidth.Get()(this) != 0;
}
void GUIStyle::set_stretchWidth(bool value)
{
    gStyle_set_stretchWidth.Get()(this, value ? 1 : 0);
}
bool GUIStyle::get_stretchHeight()
{
    return gStyle_get_stretchHeight.Get()(this) != 0;
}
void GUIStyle::set_stretchHeight(bool value)
{
    gStyle_set_stretchHeight.Get()(this, value ? 1 : 0);
}
int32_t GUIStyle::get_fontSize()
{
    return gStyle_get_fontSize.Get()(this);
}
void GUIStyle::set_fontSize(int32_t value)
{
    gStyle_set_fontSize.Get()(this, value);
}
FontStyle GUIStyle::get_fontStyle()
{
    return FontStyle(gStyle_get_fontStyle.Get()(this));
}
void GUIStyle::set_fontStyle(FontStyle value)
{
    gStyle_set_fontStyle.Get()(this, int32_t(value));
}
float GUIStyle::Internal_GetLineHeight()
{
    return gStyle_Internal_GetLineHeight.Get()(m_Ptr);
}
float GUIStyle::get_lineHeight()
{
    return std::round(Internal_GetLineHeight());
}
bool GUIStyle::get_isHeightDependantOnWidth()
{
    // Width matters for height when text can wrap, so three things must hold: no fixed height (0
    // means none), word wrap on, and text being shown. A style with fixedHeight 20 answers false
    // even with wrapping on, and so does an ImageOnly style with fixedHeight 0.
    return get_fixedHeight() == 0.0f && get_wordWrap() && get_imagePosition() != ImagePosition::ImageOnly;
}

void GUIStyle::Internal_Draw(Ref<GUIContent> content, Internal_DrawArguments& arguments)
{
    gStyle_Internal_Draw.Get()(content.Get(), &arguments);
}
void GUIStyle::INTERNAL_CALL_Internal_Draw2(void* target, Rect& position, Ref<GUIContent> content, int32_t controlID,
                                            bool on)
{
    gStyle_INTERNAL_CALL_Internal_Draw2.Get()(target, &position, content.Get(), controlID, on ? 1 : 0);
}
void GUIStyle::SetDefaultFont(Ref<Font> font)
{
    gStyle_SetDefaultFont.Get()(font.Get());
}

// Draws the background form, without text or image of its own, in a look chosen by the caller's
// flags. The style is passed as a bare pointer, so a missing native object is noticed in
// StyleTarget.
void GUIStyle::Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    Internal_DrawArguments arguments{};
    arguments.target = m_Ptr;
    arguments.position = position;
    arguments.isHover = isHover ? 1 : 0;
    arguments.isActive = isActive ? 1 : 0;
    arguments.on = on ? 1 : 0;
    arguments.hasKeyboardFocus = hasKeyboardFocus ? 1 : 0;
    // The shared empty content stands in for a null one, so the native side still receives a
    // content object.
    Internal_Draw(GUIContent::get_none(), arguments);
}

void GUIStyle::Draw(Rect position, Ref<GUIContent> content, int32_t controlID, bool on)
{
    // A missing content is reported to the log and the draw is skipped, so the caller's remaining
    // GUI code goes on running.
    if (!content)
    {
        Debug::LogError(SR::String::FromUtf8("GUIStyle.Draw was called without a content (use GUIContent.none)"));
        return;
    }
    INTERNAL_CALL_Internal_Draw2(m_Ptr, position, content, controlID, on);
}

// The result is filled in by the native side through the last pointer; the zeroed local serves as
// its storage.
Vector2 GUIStyle::GetCursorPixelPosition(Rect position, Ref<GUIContent> content, int32_t cursorStringIndex)
{
    Vector2 out{};
    gStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition.Get()(m_Ptr, &position, content.Get(), cursorStringIndex,
                                                               &out);
    return out;
}
Vector2 GUIStyle::CalcSize(Ref<GUIContent> content)
{
    Vector2 out{};
    gStyle_Internal_CalcSize.Get()(m_Ptr, content.Get(), &out);
    return out;
}
float GUIStyle::CalcHeight(Ref<GUIContent> content, float width)
{
    return gStyle_Internal_CalcHeight.Get()(m_Ptr, content.Get(), width);
}
void GUIStyle::CalcMinMaxWidth(Ref<GUIContent> content, float& minWidth, float& maxWidth)
{
    gStyle_Internal_CalcMinMaxWidth.Get()(m_Ptr, content.Get(), &minWidth, &maxWidth);
}

// Rebuilds the script references to the font and to the eight state backgrounds from the IDs in
// the native style. Needed when the native values were set without going through set_font or
// set_background.
void GUIStyle::CreateObjectReferences()
{
    m_FontInternal = GetFontInternal();
    // The getters are used instead of the cached fields, so the loop works on state objects and
    // not on fields that may still be empty.
    for (Ref<GUIStyleState> state : {get_normal(), get_hover(), get_active(), get_focused(), get_onNormal(),
                                     get_onHover(), get_onActive(), get_onFocused()})
        state->RefreshAssetReference();
}

// For a style named box this gives "GUIStyle 'box'".
Ref<SR::String> GUIStyle::ToString()
{
    return SR::String::FromUtf8("GUIStyle '" + SR::ToUtf8(get_name()) + "'");
}

// Lets scripts write a style name where a style is expected. The name is looked up in the current
// skin, so the same string can give different styles as skins change.
Ref<GUIStyle> GUIStyle::op_Implicit(Ref<SR::String> name)
{
    Ref<GUISkin> skin = GUISkin::current();
    if (!skin)
    {
        Debug::LogError(SR::String::FromUtf8("Unable to use a named GUIStyle without a current skin. Most likely you "
                                             "need to move your GUIStyle initialization code to OnGUI"));
        // Returning the error style keeps the caller working with a usable object; a name the skin
        // lacks ends in the same style through GetStyle.
        return GUISkin::get_error();
    }
    return skin->GetStyle(std::move(name));
}
} // namespace OrvexEngine
