#pragma once

// OrvexEngine.GUIUtility, GUIClip, GUIStateObjects and ExitGUIException: the
// script side of the GUI's begin and end steps around every OnGUI call,
// control ids, the hot control, the copy buffer, the clip stack and the
// per-control state objects. The natives work on the one GUI state.

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "ScriptAPI/GeometryTypes.h"
#include "ScriptAPI/MathTypes.h"

namespace OrvexEngine
{
class GUISkin;

enum class FocusType : int32_t
{
    Native = 0,
    Keyboard = 1,
    Passive = 2,
};

// Thrown to leave a GUI function at once; the GUI ends it without a log entry.
class ExitGUIException final : public ScriptRuntime::Exception
{
    ORVEX_SCRIPT_OBJECT(ExitGUIException, ScriptRuntime::Exception)
public:
    [[noreturn]] static void Throw();
};

class GUIUtility final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(GUIUtility, ScriptRuntime::Object)
public:
    // Called by the GUI manager around a behaviour's OnGUI.
    static void BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout);
    static void EndGUI(int32_t layoutType);
    // True when the exception (or its inner exception) ends a GUI function quietly.
    static bool EndGUIFromException(Ref<ScriptRuntime::Exception> exception);
    static void Internal_ExitGUI();
    // Leaves the running GUI function (an ExitGUIException).
    [[noreturn]] static void ExitGUI();

    static int32_t GetControlID(int32_t hint, FocusType focus);
    static int32_t GetControlID(int32_t hint, FocusType focus, Rect position);
    static int32_t Internal_GetNextControlID2(int32_t hint, FocusType focusType, Rect rect);
    static int32_t INTERNAL_CALL_Internal_GetNextControlID2(int32_t hint, FocusType focusType, Rect& rect);
    static int32_t get_hotControl() { return Internal_GetHotControl(); }
    static void set_hotControl(int32_t value) { Internal_SetHotControl(value); }
    static int32_t Internal_GetHotControl();
    static void Internal_SetHotControl(int32_t value);
    static void set_mouseUsed(bool value);
    static Ref<ScriptRuntime::String> get_systemCopyBuffer();
    static void set_systemCopyBuffer(Ref<ScriptRuntime::String> value);
    static Ref<GUISkin> GetDefaultSkin();
    static Ref<GUISkin> Internal_GetDefaultSkin(int32_t skinMode);
    static int32_t Internal_GetGUIDepth();
    // An argument error outside OnGUI.
    static void CheckOnGUI();
    static Ref<ScriptRuntime::Object> GetStateObject(Ref<ScriptRuntime::TypeObject> type, int32_t controlID);
    template <class T>
    static Ref<T> GetStateObject(int32_t controlID)
    {
        return ScriptRuntime::Cast<T>(GetStateObject(
            ScriptRuntime::Cast<ScriptRuntime::TypeObject>(T::StaticClass().GetTypeObject()), controlID));
    }

    static inline int32_t s_SkinMode = 0;
    static inline int32_t s_OriginalID = 0;
    static inline Vector2 s_EditorScreenPointOffset{0.0f, 0.0f};
    static inline bool s_HasKeyboardFocus = false;
};

class GUIClip final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(GUIClip, ScriptRuntime::Object)
public:
    static void Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset);
    static void INTERNAL_CALL_Push(Rect& screenRect, Vector2& scrollOffset, Vector2& renderOffset, bool resetOffset);
    static void Pop();
};

// The objects controls keep between events, one per control id.
class GUIStateObjects final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(GUIStateObjects, ScriptRuntime::Object)
public:
    using Cache = ScriptRuntime::Dictionary<int32_t, Ref<ScriptRuntime::Object>>;
    // The object under the id when it is exactly of the type, else a new one
    // made by the type's parameterless constructor (replacing the entry).
    static Ref<ScriptRuntime::Object> GetStateObject(Ref<ScriptRuntime::TypeObject> type, int32_t controlID);
    // Drops the object of an id that is gone.
    static void Forget(int32_t controlID);
    static int32_t GetCount();

    // Lives for the process (never destroyed: a control-id list may die at exit).
    static Ref<Cache>& StateCache();
};
} // namespace OrvexEngine

ORVEX_SCRIPT_ENUM(OrvexEngine::FocusType, "OrvexEngine.dll", "OrvexEngine", "FocusType")
