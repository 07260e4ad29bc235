#pragma once

// OrvexEngine.GUILayoutUtility: the service behind the automatic layout. It
// keeps one layout cache per OnGUI behaviour and per GUI window, builds a
// cache's tree while the script runs during the Layout event, lays it out
// when that event ends, and in every other event hands the stored rectangles
// back to the requests in the order they were made. A behaviour's or window's
// cache goes when its control ids do (the behaviour is destroyed, the window
// not declared any more).

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "ScriptAPI/ScriptStatics.h"
#include "ScriptAPI/GUI.h"
#include "ScriptAPI/GUILayoutEntry.h"
#include "ScriptAPI/GenericStack.h"

namespace OrvexEngine
{
class LayoutCache final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(LayoutCache, ScriptRuntime::Object)
public:
    // A root group, pushed on a new stack, and an empty area list.
    void ScriptConstructor();
    static Ref<LayoutCache> New();

    Ref<GUILayoutGroup> topLevel;
    Ref<OrvexEngineInternal::GenericStack> layoutGroups;
    Ref<GUILayoutGroup> windows;
};

// What a layout window needs in its window function.
class LayoutedWindow final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(LayoutedWindow, ScriptRuntime::Object)
public:
    static Ref<LayoutedWindow> New(Ref<WindowFunction> f, Rect screenRect, Ref<GUIContent> content,
                                   GUILayoutOptions options, Ref<GUIStyle> style);
    // The window function handed to the GUI window in place of the script's.
    void DoWindow(int32_t windowID);

    Ref<WindowFunction> func;
    Rect screenRect;
    GUILayoutOptions options;
    Ref<GUIStyle> style;
};

class GUILayoutUtility final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(GUILayoutUtility, ScriptRuntime::Object)
public:
    using Caches = ScriptRuntime::Dictionary<int32_t, Ref<LayoutCache>>;

    static Ref<LayoutCache> SelectIDList(int32_t instanceID, bool isWindow);
    static void Begin(int32_t instanceID);
    static void BeginWindow(int32_t windowID, Ref<GUIStyle> style, GUILayoutOptions options);
    static void Layout();
    static void LayoutFromEditorWindow();
    static void LayoutFreeGroup(Ref<GUILayoutGroup> toplevel);
    static void LayoutSingleGroup(Ref<GUILayoutGroup> i);

    static Rect GetRect(Ref<GUIContent> content, Ref<GUIStyle> style, GUILayoutOptions options);
    static Rect GetRect(float width, float height, Ref<GUIStyle> style, GUILayoutOptions options);
    static Rect DoGetRect(Ref<GUIContent> content, Ref<GUIStyle> style, GUILayoutOptions options);
    static Rect DoGetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, Ref<GUIStyle> style,
                          GUILayoutOptions options);
    static Ref<GUILayoutGroup> BeginLayoutGroup(Ref<GUIStyle> style, GUILayoutOptions options,
                                                Ref<ScriptRuntime::TypeObject> layoutType);
    static void EndLayoutGroup();
    static Ref<GUILayoutGroup> BeginLayoutArea(Ref<GUIStyle> style, Ref<ScriptRuntime::TypeObject> layoutType);
    static Ref<GUILayoutGroup> CreateGUILayoutGroupInstanceOfType(Ref<ScriptRuntime::TypeObject> layoutType);
    static Ref<GUIStyle> get_spaceStyle();
    static void EndGroup(Ref<ScriptRuntime::String>) {}

    static Rect Internal_GetWindowRect(int32_t windowID);
    static void Internal_MoveWindow(int32_t windowID, Rect r);
    static void INTERNAL_CALL_Internal_MoveWindow(int32_t windowID, Rect& r);

    template <class T>
    static Ref<ScriptRuntime::TypeObject> TypeOf()
    {
        return ScriptRuntime::Cast<ScriptRuntime::TypeObject>(T::StaticClass().GetTypeObject());
    }

    // The caches outlive the statics' destruction order: a control-id list
    // may die at exit and drop its cache then.
    static Ref<Caches>& StoredLayouts();
    static Ref<Caches>& StoredWindows();
    static Ref<LayoutCache>& Current();
    static inline Rect kDummyRect{0.0f, 0.0f, 1.0f, 1.0f};
    ORVEX_SCRIPT_STATIC_REF(GUIStyle, s_SpaceStyle)
};
} // namespace OrvexEngine
