/*
 * Runs the script-side immediate-mode GUI: labels, textures, buttons, scrollbars, groups, scroll
 * views and windows, called again for each input event. Calls that need native GUI state go
 * through internal-call slots, whose targets in the anonymous namespace convert the arguments and
 * read or change the GUIState; the remaining controls are built here from the current Event,
 * control IDs and GUIStyle drawing. Control IDs depend on call order, so controls must be issued
 * in the same sequence from one event to the next. BeginGroup and BeginScrollView push a clip that
 * EndGroup and EndScrollView must pop, and scroll views also share a stack of states. The current
 * skin and the scroll-button timing are static, shared by all callers.
 */
#include "ScriptAPI/GUI.h"

#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIStateCalls.h"
#include "Runtime/IMGUI/GUITexture.h"
#include "Runtime/IMGUI/GUIWindows/GUIWindow.h"
#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Player/GUIState.h"
#include "Runtime/Shaders/Material.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Event.h"
#include "ScriptAPI/GUILayout.h"
#include "ScriptAPI/GUILayoutUtility.h"
#include "ScriptAPI/GUISkin.h"
#include "ScriptAPI/GUIUtility.h"
#include "ScriptAPI/Graphics.h"
#include "ScriptAPI/Mathf.h"
#include "ScriptAPI/SliderHandler.h"

namespace SR = ScriptRuntime;

// One object of this type lives per scroll view control ID. BeginScrollView fills it,
// EndScrollView reads it back from the stack, and the apply flag carries a wheel scroll over to
// the next BeginScrollView with that ID.
ORVEX_SCRIPT_CLASS(OrvexEngine::ScrollViewState, "OrvexEngine.dll", "OrvexEngine", "ScrollViewState")
{
    using OrvexEngine::ScrollViewState;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Field("position", &ScrollViewState::position);
    c.Field("visibleRect", &ScrollViewState::visibleRect);
    c.Field("viewRect", &ScrollViewState::viewRect);
    c.Field("scrollPosition", &ScrollViewState::scrollPosition);
    c.Field("apply", &ScrollViewState::apply);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::WindowFunction, "OrvexEngine.dll", "OrvexEngine", "WindowFunction")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Method<&OrvexEngine::WindowFunction::Invoke>("Invoke");
}

// Binds the GUI members to their script names. Members registered with a Private attribute are
// still listed, so the script side can find them by name.
ORVEX_SCRIPT_CLASS(OrvexEngine::GUI, "OrvexEngine.dll", "OrvexEngine", "GUI")
{
    using OrvexEngine::GUI;
    using OrvexEngine::GUIContent;
    using OrvexEngine::GUIStyle;
    using OrvexEngine::Rect;
    using OrvexEngine::Ref;
    using OrvexEngine::Texture;
    using Text = Ref<SR::String>;
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.StaticField("scrollStepSize", &GUI::scrollStepSize, SR::FieldAttr::Private);
    c.StaticField("scrollControlID", &GUI::scrollControlID, SR::FieldAttr::Private);
    // s_Skin and s_ScrollViewStates are functions that return a reference to the stored Ref, so
    // they are called here; the other static fields are plain variables whose address is taken.
    c.StaticField("s_Skin", &GUI::s_Skin(), SR::FieldAttr::Private);
    c.StaticField("s_ScrollViewStates", &GUI::s_ScrollViewStates(), SR::FieldAttr::Private);
    c.StaticField("nextScrollStepTime", &GUI::nextScrollStepTime, SR::FieldAttr::Private);
    c.StaticField("scrollTroughSide", &GUI::scrollTroughSide, SR::FieldAttr::Private);
    // An overloaded name such as Label has no single address, so the cast picks the overload by
    // its exact signature. Changing a parameter type of an overload means changing its cast here
    // too.
    c.Method<static_cast<void (*)(Rect, Text)>(&GUI::Label)>("Label");
    c.Method<static_cast<void (*)(Rect, Ref<GUIContent>, Ref<GUIStyle>)>(&GUI::Label)>("Label");
    c.Method<static_cast<void (*)(Rect, Ref<Texture>)>(&GUI::DrawTexture)>("DrawTexture");
    c.Method<static_cast<void (*)(Rect, Ref<Texture>, OrvexEngine::ScaleMode, bool, float)>(&GUI::DrawTexture)>(
        "DrawTexture");
    c.Method<&GUI::get_blendMaterial>("get_blendMaterial");
    c.Method<&GUI::get_blitMaterial>("get_blitMaterial");
    c.Method<&GUI::Box>("Box");
    c.Method<static_cast<bool (*)(Rect, Text)>(&GUI::Button)>("Button");
    c.Method<static_cast<bool (*)(Rect, Ref<Texture>)>(&GUI::Button)>("Button");
    c.Method<static_cast<bool (*)(Rect, Ref<GUIContent>, Ref<GUIStyle>)>(&GUI::Button)>("Button");
    c.Method<&GUI::DoRepeatButton>("DoRepeatButton", SR::MethodAttr::Private);
    c.Method<&GUI::Slider>("Slider");
    c.Method<&GUI::HorizontalScrollbar>("HorizontalScrollbar");
    c.Method<&GUI::VerticalScrollbar>("VerticalScrollbar");
    c.Method<&GUI::Scroller>("Scroller", SR::MethodAttr::Private);
    c.Method<&GUI::ScrollerRepeatButton>("ScrollerRepeatButton", SR::MethodAttr::Private);
    c.Method<static_cast<void (*)(Rect)>(&GUI::BeginGroup)>("BeginGroup");
    c.Method<static_cast<void (*)(Rect, Ref<GUIContent>, Ref<GUIStyle>)>(&GUI::BeginGroup)>("BeginGroup");
    c.Method<&GUI::EndGroup>("EndGroup");
    c.Method<&GUI::BeginScrollView>("BeginScrollView");
    c.Method<&GUI::EndScrollView>("EndScrollView");
    c.Method<static_cast<Rect (*)(int32_t, Rect, Ref<OrvexEngine::WindowFunction>, Text)>(&GUI::Window)>("Window");
    c.Method<static_cast<Rect (*)(int32_t, Rect, Ref<OrvexEngine::WindowFunction>, Ref<GUIContent>, Ref<GUIStyle>)>(
        &GUI::Window)>("Window");
    c.Method<&GUI::DoWindow>("DoWindow", SR::MethodAttr::Private);
    c.Method<&GUI::CallWindowDelegate>("CallWindowDelegate", SR::MethodAttr::Private);
    c.Method<&GUI::get_skin>("get_skin");
    c.Method<&GUI::set_skin>("set_skin");
    c.Method<&GUI::get_color>("get_color");
    c.Method<&GUI::set_color>("set_color");
    c.Method<&GUI::set_backgroundColor>("set_backgroundColor");
    c.Method<&GUI::set_contentColor>("set_contentColor");
    c.Method<&GUI::get_changed>("get_changed");
    c.Method<&GUI::set_changed>("set_changed");
    c.Method<&GUI::get_usePageScrollbars>("get_usePageScrollbars");
    c.Method<&GUI::InternalRepaintEditorWindow>("InternalRepaintEditorWindow", SR::MethodAttr::Private);
    c.Method<&GUI::get_nextScrollStepTime>("get_nextScrollStepTime");
    c.Method<&GUI::set_nextScrollStepTime>("set_nextScrollStepTime");
    c.Method<&GUI::get_scrollTroughSide>("get_scrollTroughSide");
    c.Method<&GUI::set_scrollTroughSide>("set_scrollTroughSide");
}

namespace OrvexEngine
{
// Unsigned arithmetic lets long names wrap modulo 2^32 without undefined behaviour. For "Box" the
// steps are 66, then 66 * 31 + 111 = 2157, then 2157 * 31 + 120 = 66987. The code units are read
// as single bytes, so the result matches a hash over UTF-16 units only for ASCII names.
int32_t GUIHintHash(const char* name)
{
    // The string hash of the class library's strings (31-multiplier over the code units).
    uint32_t hash = 0;
    for (const char* c = name; *c != 0; ++c)
        hash = hash * 31u + uint32_t(uint8_t(*c));
    return int32_t(hash);
}

// Hints handed to GetControlID, one per kind of control. A placeholder ID must be taken with the
// same hint as the control it stands for, which is why BeginScrollView reuses sliderHash and
// repeatButtonHash.
const int32_t GUI::boxHash = GUIHintHash("Box");
const int32_t GUI::repeatButtonHash = GUIHintHash("repeatButton");
const int32_t GUI::sliderHash = GUIHintHash("Slider");
const int32_t GUI::beginGroupHash = GUIHintHash("BeginGroup");
const int32_t GUI::scrollviewHash = GUIHintHash("scrollView");

namespace
{
Rectf ControlRect(const Rect& r)
{
    return Rectf(r.m_XMin, r.m_YMin, r.m_Width, r.m_Height);
}

// Turns the opaque style pointer that scripts pass (m_Ptr of a GUIStyle) back into the native
// style. A null pointer raises a script NullReferenceException instead of being dereferenced.
const ::GUIStyle& ControlStyle(void* style)
{
    if (style == nullptr)
        SR::RaiseNullReferenceException("(null)");
    return *static_cast<const ::GUIStyle*>(style);
}

// Gives the script object for a native material, creating the wrapper if there is none yet. A null
// material yields a null reference, so callers may get null.
Ref<Material> MaterialWrapper(Orvex::Material* material)
{
    if (material == nullptr)
        return nullptr;
    return SR::As<Material>(Ref<SR::Object>(GetOrCreateScriptingWrapper(material)));
}

void GUI_INTERNAL_get_color(Color* value)
{
    const ColorRGBAf& c = GetGUIState().color;
    *value = Color(c.r, c.g, c.b, c.a);
}
void GUI_INTERNAL_set_color(const Color* value)
{
    GetGUIState().color = ColorRGBAf(value->r, value->g, value->b, value->a);
}
void GUI_INTERNAL_set_backgroundColor(const Color* value)
{
    GetGUIState().backgroundColor = ColorRGBAf(value->r, value->g, value->b, value->a);
}
void GUI_INTERNAL_set_contentColor(const Color* value)
{
    GetGUIState().contentColor = ColorRGBAf(value->r, value->g, value->b, value->a);
}
// Booleans cross the internal-call boundary as int32_t, 1 or 0, and the public wrappers turn them
// back into bool.
int32_t GUI_get_changed()
{
    return GetGUIState().changed ? 1 : 0;
}
void GUI_set_changed(int32_t value)
{
    GetGUIState().changed = value != 0;
}
void GUI_INTERNAL_CALL_DoLabel(const Rect* position, GUIContent* content, void* style)
{
    const NativeGUIContent native = ToNativeGUIContent(content);
    IMGUI::DoLabelControl(GetGUIState(), ControlRect(*position), native, ControlStyle(style));
}
// Takes the control ID from the button hint and the rectangle before running the control, so a
// button uses up one ID in any event, whether or not it reacts. The result is 1 when the native
// control reports a click.
int32_t GUI_INTERNAL_CALL_DoButton(const Rect* position, GUIContent* content, void* style)
{
    GUIState& state = GetGUIState();
    const Rectf rect = ControlRect(*position);
    const NativeGUIContent native = ToNativeGUIContent(content);
    const int id = IMGUI::GetControlID(state, IMGUI::kButtonHint, kFocusNative, &rect);
    return IMGUI::DoButtonControl(state, rect, native, ControlStyle(style), id) ? 1 : 0;
}
Ref<Material> GUI_get_blendMaterial()
{
    return MaterialWrapper(GetGUIClipMaterial());
}
Ref<Material> GUI_get_blitMaterial()
{
    return MaterialWrapper(GetGUIBlitMaterial());
}
// The answer is fixed: page scrollbars are in use.
int32_t GUI_get_usePageScrollbars()
{
    return 1;
}
// Does nothing, so a request made through GUI::InternalRepaintEditorWindow triggers no redraw.
void GUI_InternalRepaintEditorWindow() {}
// Hands the window to the native DoWindow with the style in two forms, the script object and its
// native counterpart. A missing style, or one without a native pointer, gives a null native style
// rather than an exception. The rectangle that DoWindow returns is copied back to script form.
Rect GUI_INTERNAL_CALL_DoWindow(int32_t id, const Rect* clientRect, WindowFunction* func, GUIContent* title,
                                GUIStyle* style, GUISkin* skin, int32_t forceRectOnLayout)
{
    const NativeGUIContent native = ToNativeGUIContent(title);
    const ::GUIStyle* nativeStyle = style != nullptr && style->m_Ptr != nullptr ? &style->Native() : nullptr;
    const Rectf r = DoWindow(GetGUIState(), id, ControlRect(*clientRect), func, native, style, nativeStyle, skin,
                             forceRectOnLayout != 0);
    return Rect(r.x, r.y, r.width, r.height);
}

// Registers GUI_<name> under its script name and defines the slot gGUI_<name>, through which the
// public methods call it. The slot takes its type from the function, so a changed signature shows
// up at compile time in the callers, but the parameter list in the string has to be updated by
// hand.
#define GUI_CALL(name, parameters)                                                                                     \
    ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.GUI::" #name, GUI_##name);                                                 \
    InternalCallSlot<decltype(&GUI_##name)> gGUI_##name("OrvexEngine.GUI::" #name parameters)
GUI_CALL(INTERNAL_get_color, "(OrvexEngine.Color&)");
GUI_CALL(INTERNAL_set_color, "(OrvexEngine.Color&)");
GUI_CALL(INTERNAL_set_backgroundColor, "(OrvexEngine.Color&)");
GUI_CALL(INTERNAL_set_contentColor, "(OrvexEngine.Color&)");
GUI_CALL(get_changed, "()");
GUI_CALL(set_changed, "(System.Boolean)");
GUI_CALL(INTERNAL_CALL_DoLabel, "(OrvexEngine.Rect&,OrvexEngine.GUIContent,System.IntPtr)");
GUI_CALL(INTERNAL_CALL_DoButton, "(OrvexEngine.Rect&,OrvexEngine.GUIContent,System.IntPtr)");
GUI_CALL(get_blendMaterial, "()");
GUI_CALL(get_blitMaterial, "()");
GUI_CALL(get_usePageScrollbars, "()");
GUI_CALL(InternalRepaintEditorWindow, "()");
GUI_CALL(INTERNAL_CALL_DoWindow, "(System.Int32,OrvexEngine.Rect&,OrvexEngine.GUI/WindowFunction,"
                                 "OrvexEngine.GUIContent,OrvexEngine.GUIStyle,OrvexEngine.GUISkin,System.Boolean)");
#undef GUI_CALL

bool ContainsMouse(const Rect& position)
{
    return position.Contains(Event::get_current()->get_mousePosition());
}

EventType CurrentType()
{
    return Event::get_current()->get_type();
}

// Creates the stack on first use, so neither BeginScrollView nor EndScrollView has to test for it.
Ref<OrvexEngineInternal::GenericStack>& ScrollViewStates()
{
    if (!GUI::s_ScrollViewStates())
        GUI::s_ScrollViewStates() = SR::New<OrvexEngineInternal::GenericStack>();
    return GUI::s_ScrollViewStates();
}

// Takes control IDs and throws them away. It stands in for controls that are skipped in this
// event, so that controls issued afterwards get the same IDs as in events where the skipped ones
// run.
void TakePassiveIDs(std::initializer_list<int32_t> hints)
{
    for (int32_t hint : hints)
        GUIUtility::GetControlID(hint, FocusType::Passive);
}
} // namespace

Ref<WindowFunction> WindowFunction::Create(std::function<void(int32_t)> target)
{
    Ref<WindowFunction> function = SR::New<WindowFunction>();
    function->m_Target = std::move(target);
    return function;
}

void WindowFunction::Invoke(int32_t id)
{
    // A delegate without a target is allowed and does nothing.
    if (m_Target)
        m_Target(id);
}

// ---- Labels, textures, boxes, buttons ----------------------------------------------------

void GUI::Label(Rect position, Ref<SR::String> text)
{
    // Reads s_Skin directly instead of calling get_skin, so CheckOnGUI is not run on this path. A
    // skin must already be set.
    Label(position, GUIContent::Temp(std::move(text)), s_Skin()->get_label());
}

void GUI::Label(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style)
{
    // The null check comes first because m_Ptr is read from the style here, before the native side
    // gets to see it.
    DoLabel(position, std::move(content), SR::CheckNotNull(style.Get())->m_Ptr);
}

void GUI::DoLabel(Rect position, Ref<GUIContent> content, void* style)
{
    INTERNAL_CALL_DoLabel(position, std::move(content), style);
}

void GUI::INTERNAL_CALL_DoLabel(Rect& position, Ref<GUIContent> content, void* style)
{
    // The slot takes raw pointers. The position is a local copy in the calling methods and the
    // content is held by this method's parameter, so both outlive the call.
    gGUI_INTERNAL_CALL_DoLabel.Get()(&position, content.Get(), style);
}

void GUI::DrawTexture(Rect position, Ref<Texture> image)
{
    DrawTexture(position, std::move(image), ScaleMode::StretchToFill, true, 0.0f);
}

// Draws in Repaint events only and takes no control ID. An imageAspect of 0 means the aspect is
// worked out from the image's own width and height. ScaleAndCrop keeps the target rectangle and
// trims the source, ScaleToFit keeps the whole source and shrinks the target, and both centre the
// result.
void GUI::DrawTexture(Rect position, Ref<Texture> image, ScaleMode scaleMode, bool alphaBlend, float imageAspect)
{
    if (CurrentType() != EventType::Repaint)
        return;
    // Tested after the event type, so a missing texture logs its warning for Repaint events and
    // not for the other events of the frame.
    if (!OrvexEngine::Object::op_Implicit(image))
    {
        Debug::LogWarning(SR::String::FromUtf8("null texture passed to GUI.DrawTexture"));
        return;
    }
    if (imageAspect == 0.0f)
        imageAspect = float(image->get_width()) / float(image->get_height());
    const float destAspect = position.m_Width / position.m_Height;
    InternalDrawTextureArguments arguments{};
    arguments.texture = image;
    // The current GUI color is passed along explicitly, so a texture is tinted by whatever
    // set_color last stored.
    arguments.color = Color32(get_color());
    arguments.mat = alphaBlend ? get_blendMaterial() : get_blitMaterial();
    switch (scaleMode)
    {
    case ScaleMode::StretchToFill:
        arguments.screenRect = position;
        arguments.sourceRect = Rect(0.0f, 0.0f, 1.0f, 1.0f);
        break;
    case ScaleMode::ScaleAndCrop:
        arguments.screenRect = position;
        // The target is wider than the image, so the image fills the width and loses rows at top
        // and bottom. With a 400x100 target (aspect 4) and image aspect 2, s is 0.5 and the source
        // runs from y 0.25 with height 0.5.
        if (destAspect > imageAspect)
        {
            const float s = imageAspect / destAspect;
            arguments.sourceRect = Rect(0.0f, (1.0f - s) * 0.5f, 1.0f, s);
        }
        else
        {
            // The target is narrower than the image, so columns are cut at both sides. With a
            // 100x100 target and image aspect 2, s is 0.5 and the source runs from x 0.25 with
            // width 0.5.
            const float s = destAspect / imageAspect;
            arguments.sourceRect = Rect(0.5f - s * 0.5f, 0.0f, s, 1.0f);
        }
        break;
    case ScaleMode::ScaleToFit:
        arguments.sourceRect = Rect(0.0f, 0.0f, 1.0f, 1.0f);
        if (destAspect > imageAspect)
        {
            // Leaves empty space at left and right. A 400x100 target with image aspect 2 gives s =
            // 0.5, so the image is 200 wide and starts 100 in from the left edge.
            const float s = imageAspect / destAspect;
            arguments.screenRect = Rect(position.m_XMin + (1.0f - s) * position.m_Width * 0.5f, position.m_YMin,
                                        s * position.m_Width, position.m_Height);
        }
        else
        {
            // Leaves empty space above and below. A 100x100 target with image aspect 2 gives s =
            // 0.5, so the image is 50 high and starts 25 below the top edge.
            const float s = destAspect / imageAspect;
            arguments.screenRect = Rect(position.m_XMin, position.m_YMin + (1.0f - s) * position.m_Height * 0.5f,
                                        position.m_Width, s * position.m_Height);
        }
        break;
    // A scale mode outside the three above draws nothing.
    default:
        return;
    }
    Graphics::DrawTexture(arguments);
}

Ref<Material> GUI::get_blendMaterial()
{
    return gGUI_get_blendMaterial.Get()();
}

Ref<Material> GUI::get_blitMaterial()
{
    return gGUI_get_blitMaterial.Get()();
}

void GUI::Box(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style)
{
    GUIUtility::CheckOnGUI();
    // Taken in every event type, although only Repaint uses it; taking it only there would shift
    // the IDs of the controls that follow.
    const int32_t id = GUIUtility::GetControlID(boxHash, FocusType::Passive);
    if (CurrentType() == EventType::Repaint)
        SR::CheckNotNull(style.Get())->Draw(position, std::move(content), id);
}

bool GUI::Button(Rect position, Ref<SR::String> text)
{
    return DoButton(position, GUIContent::Temp(std::move(text)), s_Skin()->get_button()->m_Ptr);
}

bool GUI::Button(Rect position, Ref<Texture> image)
{
    return DoButton(position, GUIContent::Temp(std::move(image)), s_Skin()->get_button()->m_Ptr);
}

bool GUI::Button(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style)
{
    return DoButton(position, std::move(content), SR::CheckNotNull(style.Get())->m_Ptr);
}

bool GUI::DoButton(Rect position, Ref<GUIContent> content, void* style)
{
    return INTERNAL_CALL_DoButton(position, std::move(content), style);
}

bool GUI::INTERNAL_CALL_DoButton(Rect& position, Ref<GUIContent> content, void* style)
{
    return gGUI_INTERNAL_CALL_DoButton.Get()(&position, content.Get(), style) != 0;
}

// Reports true on every Repaint while the button is held with the pointer inside it, and once more
// on a release inside. The press itself returns false. Dragging off the button stops the repeats
// without giving up the hot control, so they resume when the pointer comes back.
bool GUI::DoRepeatButton(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style, FocusType focusType)
{
    GUIUtility::CheckOnGUI();
    const int32_t id = GUIUtility::GetControlID(repeatButtonHash, focusType, position);
    Ref<Event> current = Event::get_current();
    switch (current->GetTypeForControl(id))
    {
    case EventType::MouseDown:
        if (ContainsMouse(position))
        {
            // Becoming the hot control ties the later Repaint and MouseUp events to this button.
            // Use then marks the event as consumed, so later controls do not react to the same
            // press.
            GUIUtility::set_hotControl(id);
            current->Use();
        }
        return false;
    case EventType::MouseUp:
        // The press began on another control, so the release is left for that one.
        if (GUIUtility::get_hotControl() != id)
            return false;
        // The hot control is released even when the pointer has left the button; only the return
        // value depends on where the pointer is.
        GUIUtility::set_hotControl(0);
        current->Use();
        return ContainsMouse(position);
    case EventType::Repaint:
        SR::CheckNotNull(style.Get())->Draw(position, std::move(content), id);
        return id == GUIUtility::get_hotControl() && ContainsMouse(position);
    default:
        return false;
    }
}

// ---- Sliders and scrollbars -----------------------------------------------------------------

float GUI::Slider(Rect position, float value, float size, float start, float end, Ref<GUIStyle> slider,
                  Ref<GUIStyle> thumb, bool horiz, int32_t id)
{
    GUIUtility::CheckOnGUI();
    // The handler lives for this one call. The caller supplies the ID and has to keep the returned
    // value, which it passes in again at the next event.
    SliderHandler handler(position, value, size, start, end, std::move(slider), std::move(thumb), horiz, id);
    return handler.Handle();
}

float GUI::HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue,
                               Ref<GUIStyle> style)
{
    // The thumb and button styles are found by name in the current skin: the style's own name plus
    // a suffix. A custom scrollbar style therefore needs matching named styles in the skin that is
    // current at the call.
    const std::string name = SR::ToUtf8(SR::CheckNotNull(style.Get())->get_name());
    return Scroller(position, value, size, leftValue, rightValue, style,
                    get_skin()->GetStyle((name + GUISkin::kThumbSuffix).c_str()),
                    get_skin()->GetStyle((name + GUISkin::kLeftButtonSuffix).c_str()),
                    get_skin()->GetStyle((name + GUISkin::kRightButtonSuffix).c_str()), true);
}

float GUI::VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue,
                             Ref<GUIStyle> style)
{
    const std::string name = SR::ToUtf8(SR::CheckNotNull(style.Get())->get_name());
    return Scroller(position, value, size, topValue, bottomValue, style,
                    get_skin()->GetStyle((name + GUISkin::kThumbSuffix).c_str()),
                    get_skin()->GetStyle((name + GUISkin::kUpButtonSuffix).c_str()),
                    get_skin()->GetStyle((name + GUISkin::kDownButtonSuffix).c_str()), false);
}

// Lays out a scrollbar as a button, a slider and a second button, and returns the new value.
// leftValue may be larger than rightValue, which reverses the direction. IDs are taken in the
// order slider, first button, second button; the placeholder lists in BeginScrollView copy that
// order and must change with it.
float GUI::Scroller(Rect position, float value, float size, float leftValue, float rightValue, Ref<GUIStyle> slider,
                    Ref<GUIStyle> thumb, Ref<GUIStyle> leftButton, Ref<GUIStyle> rightButton, bool horiz)
{
    GUIUtility::CheckOnGUI();
    const int32_t id = GUIUtility::GetControlID(sliderHash, FocusType::Passive, position);
    Rect sliderRect, minRect, maxRect;
    if (horiz)
    {
        // The buttons take their fixed size off the ends and the slider gets the rest. For a bar
        // 100 wide at x 0 with two 15-wide buttons, the slider covers 15 to 85 and the last button
        // starts at 85.
        const float left = leftButton->get_fixedWidth(), right = rightButton->get_fixedWidth();
        sliderRect = Rect(position.m_XMin + left, position.m_YMin, position.m_Width - left - right, position.m_Height);
        minRect = Rect(position.m_XMin, position.m_YMin, left, position.m_Height);
        maxRect = Rect(position.get_xMax() - right, position.m_YMin, right, position.m_Height);
    }
    else
    {
        const float top = leftButton->get_fixedHeight(), bottom = rightButton->get_fixedHeight();
        sliderRect = Rect(position.m_XMin, position.m_YMin + top, position.m_Width, position.m_Height - top - bottom);
        minRect = Rect(position.m_XMin, position.m_YMin, position.m_Width, top);
        maxRect = Rect(position.m_XMin, position.get_yMax() - bottom, position.m_Width, bottom);
    }
    value = Slider(sliderRect, value, size, leftValue, rightValue, slider, thumb, horiz, id);
    // Read after the slider and before the buttons, because a button that handles the release
    // turns the event type into Used. Comparing the two states tells whether a button took this
    // MouseUp.
    const bool wasMouseUp = CurrentType() == EventType::MouseUp;
    // Makes the first button move the value toward leftValue and the second toward rightValue,
    // whichever of the two is larger.
    const float sign = leftValue < rightValue ? 1.0f : -1.0f;
    if (ScrollerRepeatButton(id, minRect, leftButton))
        value -= sign * scrollStepSize;
    if (ScrollerRepeatButton(id, maxRect, rightButton))
        value += sign * scrollStepSize;
    // A button was released, so the next press counts as a first click again. This has to follow
    // both button calls, since a release inside a button makes ScrollerRepeatButton store the
    // scroller's ID once more.
    if (wasMouseUp && CurrentType() == EventType::Used)
        scrollControlID = 0;
    // The value marks the near edge of the visible part, so its upper limit is reduced by size.
    // With a range of 0 to 100 and size 20 it stops at 80; the reversed range 100 to 0 also gives
    // 0 to 80.
    if (leftValue < rightValue)
        return Mathf::Clamp(value, leftValue, rightValue - size);
    return Mathf::Clamp(value, rightValue, leftValue - size);
}

// Thins out the repeats of DoRepeatButton to timed steps. The first report steps at once and the
// next step waits 250 ms, after which steps come at least 30 ms apart: held from time 0, the
// earliest steps fall at 0, 250 and 280 ms. Actual steps depend on when Repaint events arrive.
bool GUI::ScrollerRepeatButton(int32_t scrollerID, Rect rect, Ref<GUIStyle> style)
{
    if (!DoRepeatButton(rect, GUIContent::get_none(), std::move(style), FocusType::Passive))
        return false;
    // The scroller's ID is compared, not the button's, so both buttons of one scrollbar share the
    // delay. A press and release with no Repaint in between still steps once, because the release
    // is then the first report.
    const bool firstClick = scrollControlID != scrollerID;
    scrollControlID = scrollerID;
    bool result = false;
    const SR::DateTime now = SR::DateTime::get_Now();
    if (firstClick)
    {
        result = true;
        nextScrollStepTime = now.AddMilliseconds(250.0);
    }
    else if (SR::DateTime::op_GreaterThanOrEqual(now, nextScrollStepTime))
    {
        result = true;
        nextScrollStepTime = now.AddMilliseconds(30.0);
    }
    if (CurrentType() == EventType::Repaint)
        InternalRepaintEditorWindow();
    return result;
}

// ---- Groups and scroll views ----------------------------------------------------------------

void GUI::BeginGroup(Rect position)
{
    // With both the empty content and the empty style, the group only clips and offsets; it draws
    // nothing and does not claim the mouse.
    BeginGroup(position, GUIContent::get_none(), GUIStyle::get_none());
}

void GUI::BeginGroup(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style)
{
    GUIUtility::CheckOnGUI();
    const int32_t id = GUIUtility::GetControlID(beginGroupHash, FocusType::Passive);
    // Only a group with a look of its own is drawn or catches the pointer. In events other than
    // Repaint, a pointer inside it marks the mouse as used.
    if (content != GUIContent::get_none() || style != GUIStyle::get_none())
    {
        if (CurrentType() == EventType::Repaint)
            SR::CheckNotNull(style.Get())->Draw(position, std::move(content), id);
        else if (ContainsMouse(position))
            GUIUtility::set_mouseUsed(true);
    }
    // Pushed in every event type, so each BeginGroup needs its EndGroup regardless of the event.
    GUIClip::Push(position, Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f), false);
}

void GUI::EndGroup()
{
    GUIClip::Pop();
}

// Opens a scrolled, clipped area and returns the offset, which the caller stores and passes in
// again. It decides which scrollbars are needed, shrinks the clip to make room, runs the bars and
// pushes the clip. EndScrollView must follow in every event type, since both the state and the
// clip are pushed unconditionally.
Vector2 GUI::BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                             bool alwaysShowVertical, Ref<GUIStyle> horizontalScrollbar,
                             Ref<GUIStyle> verticalScrollbar, Ref<GUIStyle> background)
{
    GUIUtility::CheckOnGUI();
    const int32_t id = GUIUtility::GetControlID(scrollviewHash, FocusType::Passive);
    Ref<ScrollViewState> state = GUIUtility::GetStateObject<ScrollViewState>(id);
    // A wheel scroll handled by the last EndScrollView could not reach the caller's variable, so
    // it replaces the offset passed in here. Clearing the flag makes it count once.
    if (state->apply)
    {
        scrollPosition = state->scrollPosition;
        state->apply = false;
    }
    state->position = position;
    state->scrollPosition = scrollPosition;
    state->viewRect = viewRect;
    state->visibleRect = viewRect;
    state->visibleRect.m_Width = position.m_Width;
    state->visibleRect.m_Height = position.m_Height;
    // Pushed before the contents run, so nested scroll views stack up and each EndScrollView finds
    // its own state on top.
    ScrollViewStates()->Push(state);

    Rect clipRect = position;
    // Kept in a local because a scrollbar below may consume the event and change its type; the
    // branches must go by the type the event had on entry.
    const EventType type = CurrentType();
    // Scrollbars are not run during Layout, but their IDs are still taken: slider and two buttons
    // for the horizontal bar, then the same for the vertical one.
    if (type == EventType::Layout)
        TakePassiveIDs(
            {sliderHash, repeatButtonHash, repeatButtonHash, sliderHash, repeatButtonHash, repeatButtonHash});
    else if (type != EventType::Used)
    {
        // Both styles must be non-null here even if neither bar ends up shown;
        // GUIStyle::get_none() is the way to ask for no visible bar.
        GUIStyle& hs = *SR::CheckNotNull(horizontalScrollbar.Get());
        GUIStyle& vs = *SR::CheckNotNull(verticalScrollbar.Get());
        bool needsHorizontal = alwaysShowHorizontal || viewRect.m_Width > clipRect.m_Width;
        const auto reserveHorizontal = [&]
        {
            state->visibleRect.m_Height = position.m_Height - hs.get_fixedHeight() + float(hs.get_margin()->get_top());
            clipRect.m_Height -= hs.get_fixedHeight() + float(hs.get_margin()->get_top());
        };
        if (needsHorizontal)
            reserveHorizontal();
        // Tested after the horizontal bar has taken its height, so content that fitted before may
        // now need a vertical bar.
        const bool needsVertical = alwaysShowVertical || viewRect.m_Height > clipRect.m_Height;
        if (needsVertical)
        {
            state->visibleRect.m_Width = position.m_Width - vs.get_fixedWidth() + float(vs.get_margin()->get_left());
            clipRect.m_Width -= vs.get_fixedWidth() + float(vs.get_margin()->get_left());
            // The vertical bar's width can in turn make the content too wide. With a 100x100 area,
            // content 95x150 and a bar 15 wide without margin, 95 fits in 100 but not in the
            // remaining 85, so a horizontal bar is added. No further pass is needed, as the
            // vertical bar is already there.
            if (!needsHorizontal && viewRect.m_Width > clipRect.m_Width)
            {
                reserveHorizontal();
                needsHorizontal = true;
            }
        }
        // Drawn before the scrollbars so that they appear on top of it.
        if (type == EventType::Repaint && background != GUIStyle::get_none())
            SR::CheckNotNull(background.Get())
                ->Draw(position, ContainsMouse(position), false, needsHorizontal && needsVertical, false);

        const Ref<GUIStyle> none = GUIStyle::get_none();
        // The bar is as wide as the clip, so it stops short of the vertical bar. Its slider size
        // is the clip width over a range up to the content width, which limits the offset to the
        // part that does not fit.
        if (needsHorizontal && horizontalScrollbar != none)
            scrollPosition.x =
                HorizontalScrollbar(Rect(position.m_XMin, position.get_yMax() - hs.get_fixedHeight(), clipRect.m_Width,
                                         hs.get_fixedHeight()),
                                    scrollPosition.x, clipRect.m_Width, 0.0f, viewRect.m_Width, horizontalScrollbar);
        else
        {
            // No bar runs, so its three IDs are taken here instead. An empty style hides the bar
            // but keeps scrolling: content 300 wide in an area of 100 allows 0 to 200. With a real
            // style, no bar means the content fits, so the offset goes back to 0.
            TakePassiveIDs({sliderHash, repeatButtonHash, repeatButtonHash});
            scrollPosition.x =
                horizontalScrollbar == none
                    ? Mathf::Clamp(scrollPosition.x, 0.0f, Mathf::Max(viewRect.m_Width - position.m_Width, 0.0f))
                    : 0.0f;
        }
        if (needsVertical && verticalScrollbar != none)
            scrollPosition.y =
                VerticalScrollbar(Rect(clipRect.get_xMax() + float(vs.get_margin()->get_left()), clipRect.m_YMin,
                                       vs.get_fixedWidth(), clipRect.m_Height),
                                  scrollPosition.y, clipRect.m_Height, 0.0f, viewRect.m_Height, verticalScrollbar);
        else
        {
            TakePassiveIDs({sliderHash, repeatButtonHash, repeatButtonHash});
            scrollPosition.y =
                verticalScrollbar == none
                    ? Mathf::Clamp(scrollPosition.y, 0.0f, Mathf::Max(viewRect.m_Height - position.m_Height, 0.0f))
                    : 0.0f;
        }
    }
    // The offset moves the view rectangle's top-left corner to the clip's corner and then back by
    // the scroll amount. It is rounded to whole units: scroll 30.4 with m_XMin 10 gives -40.4,
    // pushed as -40.
    GUIClip::Push(
        clipRect,
        Vector2(Mathf::Round(-scrollPosition.x - viewRect.m_XMin), Mathf::Round(-scrollPosition.y - viewRect.m_YMin)),
        Vector2(0.0f, 0.0f), false);
    return scrollPosition;
}

void GUI::EndScrollView(bool handleScrollWheel)
{
    // Read before the pop below; the local Ref keeps the state at hand for the wheel handling.
    Ref<ScrollViewState> state = SR::Cast<ScrollViewState>(ScrollViewStates()->Peek());
    GUIUtility::CheckOnGUI();
    // state->position is in the coordinates outside the view, so the clip is removed before the
    // pointer is tested against it.
    GUIClip::Pop();
    ScrollViewStates()->Pop();
    Ref<Event> current = Event::get_current();
    if (!handleScrollWheel || current->get_type() != EventType::ScrollWheel ||
        !state->position.Contains(current->get_mousePosition()))
        return;
    const Vector2 delta = current->get_delta();
    // One unit of wheel delta scrolls 20 units, limited to the content that lies beyond the
    // visible part. With content 500 high, 200 visible and an offset of 290, a delta of 3 asks for
    // 350 and gets 300.
    state->scrollPosition.x = Mathf::Clamp(state->scrollPosition.x + delta.x * 20.0f, 0.0f,
                                           state->viewRect.m_Width - state->visibleRect.m_Width);
    state->scrollPosition.y = Mathf::Clamp(state->scrollPosition.y + delta.y * 20.0f, 0.0f,
                                           state->viewRect.m_Height - state->visibleRect.m_Height);
    // BeginScrollView has already returned its offset for this event, so the new one waits in the
    // state. Consuming the event keeps an enclosing scroll view, whose EndScrollView comes later,
    // from scrolling as well.
    state->apply = true;
    current->Use();
}

// ---- Windows ----------------------------------------------------------------------------------

Rect GUI::Window(int32_t id, Rect clientRect, Ref<WindowFunction> func, Ref<SR::String> text)
{
    return DoWindow(id, clientRect, std::move(func), GUIContent::Temp(std::move(text)), get_skin()->get_window(),
                    get_skin(), true);
}

Rect GUI::Window(int32_t id, Rect clientRect, Ref<WindowFunction> func, Ref<GUIContent> title, Ref<GUIStyle> style)
{
    return DoWindow(id, clientRect, std::move(func), std::move(title), std::move(style), get_skin(), true);
}

Rect GUI::DoWindow(int32_t id, Rect clientRect, Ref<WindowFunction> func, Ref<GUIContent> title, Ref<GUIStyle> style,
                   Ref<GUISkin> skin, bool forceRectOnLayout)
{
    return INTERNAL_CALL_DoWindow(id, clientRect, std::move(func), std::move(title), std::move(style), std::move(skin),
                                  forceRectOnLayout);
}

Rect GUI::INTERNAL_CALL_DoWindow(int32_t id, Rect& clientRect, Ref<WindowFunction> func, Ref<GUIContent> title,
                                 Ref<GUIStyle> style, Ref<GUISkin> skin, bool forceRectOnLayout)
{
    return gGUI_INTERNAL_CALL_DoWindow.Get()(id, &clientRect, func.Get(), title.Get(), style.Get(), skin.Get(),
                                             forceRectOnLayout ? 1 : 0);
}

// Runs one window's contents under its own layout list and skin, then puts the previous skin back.
// A null func raises a script exception, while a null skin falls back to the default one through
// set_skin.
void GUI::CallWindowDelegate(Ref<WindowFunction> func, int32_t id, Ref<GUISkin> _skin, int32_t forceRect, float width,
                             float height, Ref<GUIStyle> style)
{
    GUILayoutUtility::SelectIDList(id, true);
    Ref<GUISkin> remembered = get_skin();
    // Kept in a local so that BeginWindow and Layout run as a pair even if the window function
    // consumes the event.
    const bool layout = CurrentType() == EventType::Layout;
    if (layout)
    {
        // Stays a null array unless the size is forced, in which case the layout is pinned to the
        // given width and height.
        SR::ArrayRef<Ref<GUILayoutOption>> options;
        if (forceRect != 0)
        {
            options = SR::ArrayRef<Ref<GUILayoutOption>>::New(2);
            options[0] = GUILayout::Width(width);
            options[1] = GUILayout::Height(height);
        }
        GUILayoutUtility::BeginWindow(id, style, options);
    }
    set_skin(std::move(_skin));
    SR::CheckNotNull(func.Get())->Invoke(id);
    // Has to come after the window function, because the contents register their layout entries
    // while it runs.
    if (layout)
        GUILayoutUtility::Layout();
    set_skin(std::move(remembered));
}

// ---- Properties ---------------------------------------------------------------------------------

Ref<GUISkin> GUI::get_skin()
{
    GUIUtility::CheckOnGUI();
    return s_Skin();
}

// Makes a skin current for both the script side and, through MakeCurrent, the skin itself. A value
// that fails the engine's object test is replaced by the default skin, and MakeCurrent is skipped
// if that is null too.
void GUI::set_skin(Ref<GUISkin> value)
{
    GUIUtility::CheckOnGUI();
    if (!OrvexEngine::Object::op_Implicit(value))
        value = GUIUtility::GetDefaultSkin();
    s_Skin() = value;
    if (value)
        value->MakeCurrent();
}

// Colors cross the boundary by address: the native side fills the local, which is then returned by
// value.
Color GUI::get_color()
{
    Color value{};
    gGUI_INTERNAL_get_color.Get()(&value);
    return value;
}

void GUI::set_color(Color value)
{
    gGUI_INTERNAL_set_color.Get()(&value);
}

void GUI::set_backgroundColor(Color value)
{
    gGUI_INTERNAL_set_backgroundColor.Get()(&value);
}

void GUI::set_contentColor(Color value)
{
    gGUI_INTERNAL_set_contentColor.Get()(&value);
}

bool GUI::get_changed()
{
    return gGUI_get_changed.Get()() != 0;
}

void GUI::set_changed(bool value)
{
    gGUI_set_changed.Get()(value ? 1 : 0);
}

bool GUI::get_usePageScrollbars()
{
    return gGUI_get_usePageScrollbars.Get()() != 0;
}

void GUI::InternalRepaintEditorWindow()
{
    gGUI_InternalRepaintEditorWindow.Get()();
}
} // namespace OrvexEngine
