/*
 * Declares the controls that GUILayout and scripts call, together with the state the controls
 * share. DoLabel and DoButton take the style as a raw pointer, and their INTERNAL_CALL forms also
 * take the rectangle by reference. Groups and scroll views are opened and closed by separate calls
 * that must nest, since the End calls name no target. A window's contents are supplied as a
 * WindowFunction handed to Window. The scroll repeat state is static, so scrollers share a single
 * copy of it.
 */
#pragma once

// OrvexEngine.GUI: the immediate-mode controls an OnGUI function draws and
// operates. No control is kept: every call is made again for every GUI event
// and decides from Event.current what to do now (draw on Repaint, react to
// the mouse otherwise) and what its value is. What a control remembers lives
// in the native GUI state (ids, hot control, colours), the clip stack, and
// the per-id state objects. Repeat timing reads DateTime.Now, which tests
// replace (ScriptRuntime::SetDateTimeNowSource).

#include <functional>

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "ScriptAPI/ScriptStatics.h"
#include "ScriptAPI/ColorTypes.h"
#include "ScriptAPI/GUIContent.h"
#include "ScriptAPI/GUIStyle.h"
#include "ScriptAPI/GenericStack.h"
#include "ScriptAPI/GeometryTypes.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Texture.h"

namespace OrvexEngine
{
class GUISkin;
// Giving the underlying type here lets FocusType be passed by value below without its full
// definition; the two declarations must agree on that type.
enum class FocusType : int32_t;

// Compiled scripts carry these numbers, not the names, so renumbering the values would change the
// meaning of existing calls.
enum class ScaleMode : int32_t
{
    StretchToFill = 0,
    ScaleAndCrop = 1,
    ScaleToFit = 2,
};

// A scroll view's memory between events (one per control id).
class ScrollViewState final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(ScrollViewState, ScriptRuntime::Object)
public:
    Rect position;
    Rect visibleRect;
    Rect viewRect;
    Vector2 scrollPosition;
    bool apply;
};

// The function that draws a window's contents; takes the window id.
class WindowFunction final : public ScriptRuntime::MulticastDelegate
{
    ORVEX_SCRIPT_OBJECT(WindowFunction, ScriptRuntime::MulticastDelegate)
public:
    // Wraps a plain callable as a delegate. Whatever the callable captures by Ref stays referenced
    // while the delegate keeps it, which is how GUILayout::DoWindow carries its LayoutedWindow
    // along.
    static Ref<WindowFunction> Create(std::function<void(int32_t)> target);
    void Invoke(int32_t id);
    std::function<void(int32_t)> m_Target;
};

class GUI final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(GUI, ScriptRuntime::Object)
public:
    static void Label(Rect position, Ref<ScriptRuntime::String> text);
    static void Label(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style);
    // The style is an untyped pointer that holds no reference, so the caller must keep whatever
    // owns it alive until the call returns.
    static void DoLabel(Rect position, Ref<GUIContent> content, void* style);
    static void INTERNAL_CALL_DoLabel(Rect& position, Ref<GUIContent> content, void* style);

    static void DrawTexture(Rect position, Ref<Texture> image);
    static void DrawTexture(Rect position, Ref<Texture> image, ScaleMode scaleMode, bool alphaBlend, float imageAspect);
    static Ref<Material> get_blendMaterial();
    static Ref<Material> get_blitMaterial();

    static void Box(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style);

    static bool Button(Rect position, Ref<ScriptRuntime::String> text);
    static bool Button(Rect position, Ref<Texture> image);
    static bool Button(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style);
    static bool DoButton(Rect position, Ref<GUIContent> content, void* style);
    static bool INTERNAL_CALL_DoButton(Rect& position, Ref<GUIContent> content, void* style);
    static bool DoRepeatButton(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style, FocusType focusType);

    // The control id is passed in, unlike Scroller, whose signature has none, so the caller must
    // give one slider the same id from event to event.
    static float Slider(Rect position, float value, float size, float start, float end, Ref<GUIStyle> slider,
                        Ref<GUIStyle> thumb, bool horiz, int32_t id);
    static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue,
                                     Ref<GUIStyle> style);
    static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue,
                                   Ref<GUIStyle> style);
    static float Scroller(Rect position, float value, float size, float leftValue, float rightValue,
                          Ref<GUIStyle> slider, Ref<GUIStyle> thumb, Ref<GUIStyle> leftButton,
                          Ref<GUIStyle> rightButton, bool horiz);
    static bool ScrollerRepeatButton(int32_t scrollerID, Rect rect, Ref<GUIStyle> style);

    static void BeginGroup(Rect position);
    static void BeginGroup(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style);
    static void EndGroup();
    // Returns the scroll position to use from now on; the caller stores it and passes it back at
    // the next event. GUILayout supplies viewRect as (0, 0, clientWidth, clientHeight), so its
    // content coordinates start at zero.
    static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                                   bool alwaysShowVertical, Ref<GUIStyle> horizontalScrollbar,
                                   Ref<GUIStyle> verticalScrollbar, Ref<GUIStyle> background);
    static void EndScrollView(bool handleScrollWheel);

    static Rect Window(int32_t id, Rect clientRect, Ref<WindowFunction> func, Ref<ScriptRuntime::String> text);
    static Rect Window(int32_t id, Rect clientRect, Ref<WindowFunction> func, Ref<GUIContent> title,
                       Ref<GUIStyle> style);
    static Rect DoWindow(int32_t id, Rect clientRect, Ref<WindowFunction> func, Ref<GUIContent> title,
                         Ref<GUIStyle> style, Ref<GUISkin> skin, bool forceRectOnLayout);
    static Rect INTERNAL_CALL_DoWindow(int32_t id, Rect& clientRect, Ref<WindowFunction> func, Ref<GUIContent> title,
                                       Ref<GUIStyle> style, Ref<GUISkin> skin, bool forceRectOnLayout);
    // Called by the native window code for each run of a window.
    static void CallWindowDelegate(Ref<WindowFunction> func, int32_t id, Ref<GUISkin> _skin, int32_t forceRect,
                                   float width, float height, Ref<GUIStyle> style);

    // GUILayout reads styles from the result without a null check, so a skin must be available
    // whenever its default-style overloads run.
    static Ref<GUISkin> get_skin();
    static void set_skin(Ref<GUISkin> value);
    static Color get_color();
    static void set_color(Color value);
    static void set_backgroundColor(Color value);
    static void set_contentColor(Color value);
    static bool get_changed();
    static void set_changed(bool value);
    static bool get_usePageScrollbars();
    static void InternalRepaintEditorWindow();
    // The stored time starts as the moment of static initialization, not as a zero date. Replacing
    // the time source later does not change a value already stored here.
    static ScriptRuntime::DateTime get_nextScrollStepTime() { return nextScrollStepTime; }
    static void set_nextScrollStepTime(ScriptRuntime::DateTime value) { nextScrollStepTime = value; }
    static int32_t get_scrollTroughSide() { return scrollTroughSide; }
    static void set_scrollTroughSide(int32_t value) { scrollTroughSide = value; }

    static inline float scrollStepSize = 10.0f;
    static inline int32_t scrollControlID = 0;
    ORVEX_SCRIPT_STATIC_REF(GUISkin, s_Skin)
    static const int32_t boxHash;
    static const int32_t repeatButtonHash;
    static const int32_t sliderHash;
    static const int32_t beginGroupHash;
    static const int32_t scrollviewHash;
    // EndScrollView is not told which view to close, so nesting order has to decide: a view opened
    // inside another must be ended first.
    ORVEX_SCRIPT_STATIC_REF(OrvexEngineInternal::GenericStack, s_ScrollViewStates)
    static inline ScriptRuntime::DateTime nextScrollStepTime = ScriptRuntime::DateTime::get_Now();
    static inline int32_t scrollTroughSide = 0;
};

// The string hash the control-id hints are made from.
int32_t GUIHintHash(const char* name);
} // namespace OrvexEngine

ORVEX_SCRIPT_ENUM(OrvexEngine::ScaleMode, "OrvexEngine.dll", "OrvexEngine", "ScaleMode")
