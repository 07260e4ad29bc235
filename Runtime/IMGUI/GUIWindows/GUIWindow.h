#pragma once

// GUI windows: movable rectangles whose contents come from a script function.
// A behaviour declares a window in every pass of its OnGUI; the declaration
// keeps one GUIWindow per window id across frames. The GUI manager runs the
// windows at fixed points of its dispatch: input goes to the window under the
// mouse (or the focused one) before the behaviours, windows are drawn after
// them, and a window not declared in a layout pass is dropped. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/Mono/Facade/ScriptingTypes.h"

struct GUIState;
struct GUIStyle;
struct NativeGUIContent;

class GUIWindow
{
public:
    explicit GUIWindow(int windowID);
    // Releases the script handles; the control-id list goes with the window.
    ~GUIWindow();
    GUIWindow(const GUIWindow&) = delete;
    GUIWindow& operator=(const GUIWindow&) = delete;

    // Runs the window for the current event: frame, then its function.
    void OnGUI(GUIState& state);
    void ReleaseScriptHandles();
    // The old handles go; new ones keep the objects alive until released.
    void TakeScriptHandles(ScriptingObjectPtr function, ScriptingObjectPtr skin, ScriptingObjectPtr styleObject,
                           const GUIStyle* nativeStyle);
    bool HasFunction() const { return m_Function != 0; }

    int id;
    ControlIDList controlIDs;
    Rectf rect;
    int depth = -1; // -1 new or just clicked; renumbered from the front by every sort
    std::u16string titleText;
    std::u16string titleTooltip;
    int titleImage = 0;
    bool used = false;  // declared in the current layout pass
    bool moved = false; // the rect came from MoveWindow since the last declaration
    bool forceRect = false;
    ColorRGBAf color, backgroundColor, contentColor;
    Matrix4x4f matrix;
    bool enabled = true;
    // Valid while the style handle is held (the managed style owns it).
    const GUIStyle* style = nullptr;

private:
    ScriptingGCHandle m_Function = 0;
    ScriptingGCHandle m_Skin = 0;
    ScriptingGCHandle m_Style = 0;
};

class GUIWindowList
{
public:
    GUIWindowList() = default;
    GUIWindowList(const GUIWindowList&) = delete;
    GUIWindowList& operator=(const GUIWindowList&) = delete;

    // The GUI manager's steps before and after the behaviours get an event.
    static void BeginWindows(GUIState& state, bool clip);
    static void EndWindows(GUIState& state);

    GUIWindow* FindWindow(int id) const;
    GUIWindow* FindWindowUnderMouse(GUIState& state);
    GUIWindow* GetFocusedWindow() const { return FindWindow(focusedWindowID); }
    void ReleaseScriptHandles();
    // By depth, front first; depths renumbered from 0.
    void SortWindows();

    // Front first: index 0 is drawn last and hit first.
    std::vector<std::unique_ptr<GUIWindow>> windows;
    int focusedWindowID = -1;
    bool needsSort = false;
    GUIWindow* currentWindow = nullptr;
};

// The declaration behind GUI.DoWindow: the window's rect for this frame.
// function, skin and styleObject are the managed objects the window keeps
// handles on until the end of the event; style is styleObject's native record.
Rectf DoWindow(GUIState& state, int id, const Rectf& clientRect, ScriptingObjectPtr function,
               const NativeGUIContent& title, ScriptingObjectPtr styleObject, const GUIStyle* style,
               ScriptingObjectPtr skin, bool forceRectOnLayout);
void MoveWindow(GUIState& state, int id, const Rectf& rect);
Rectf GetWindowRect(GUIState& state, int id);
