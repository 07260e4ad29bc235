#pragma once

// OrvexEngine.GUILayout: the controls and groups of GUI, each taking its
// rectangle from the automatic layout instead of from the caller. In the
// Layout event a call only records its request; in the later events it draws
// or handles input at the rectangle the layout found.

#include <initializer_list>

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "ScriptAPI/GUI.h"
#include "ScriptAPI/GUILayoutEntry.h"

namespace OrvexEngine
{
class GUILayout final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(GUILayout, ScriptRuntime::Object)
public:
    static Ref<GUILayoutOption> Width(float width);
    static Ref<GUILayoutOption> Height(float height);
    static Ref<GUILayoutOption> ExpandWidth(bool expand);
    static Ref<GUILayoutOption> ExpandHeight(bool expand);

    static void Label(Ref<ScriptRuntime::String> text, GUILayoutOptions options);
    static void Label(Ref<Texture> image, GUILayoutOptions options);
    static void DoLabel(Ref<GUIContent> content, Ref<GUIStyle> style, GUILayoutOptions options);
    static bool Button(Ref<ScriptRuntime::String> text, GUILayoutOptions options);
    static bool DoButton(Ref<GUIContent> content, Ref<GUIStyle> style, GUILayoutOptions options);
    static void Space(float pixels);
    static void FlexibleSpace();

    static void BeginHorizontal(GUILayoutOptions options);
    static void BeginHorizontal(Ref<GUIStyle> style, GUILayoutOptions options);
    static void BeginHorizontal(Ref<GUIContent> content, Ref<GUIStyle> style, GUILayoutOptions options);
    static void EndHorizontal();
    static void BeginVertical(GUILayoutOptions options);
    static void BeginVertical(Ref<GUIContent> content, Ref<GUIStyle> style, GUILayoutOptions options);
    static void EndVertical();
    static void BeginArea(Rect screenRect);
    static void BeginArea(Rect screenRect, Ref<GUIContent> content, Ref<GUIStyle> style);
    static void EndArea();
    static Vector2 BeginScrollView(Vector2 scrollPosition, GUILayoutOptions options);
    static Vector2 BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                   Ref<GUIStyle> horizontalScrollbar, Ref<GUIStyle> verticalScrollbar,
                                   Ref<GUIStyle> background, GUILayoutOptions options);
    static void EndScrollView();
    static void EndScrollView(bool handleScrollWheel);
    static Rect Window(int32_t id, Rect screenRect, Ref<WindowFunction> func, Ref<ScriptRuntime::String> text,
                       GUILayoutOptions options);
    static Rect DoWindow(int32_t id, Rect screenRect, Ref<WindowFunction> func, Ref<GUIContent> content,
                         Ref<GUIStyle> style, GUILayoutOptions options);
};

// The options array a script's params list makes (null for none).
GUILayoutOptions MakeLayoutOptions(std::initializer_list<Ref<GUILayoutOption>> options);
} // namespace OrvexEngine
