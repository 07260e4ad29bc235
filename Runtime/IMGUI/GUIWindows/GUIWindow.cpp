/*
 * Keeps the script-declared GUI windows of a GUIState and runs their functions at the right moment
 * of each event. DoWindow only records a window; its function runs later, from BeginWindows for
 * input events, which go to at most one window, or from EndWindows for Layout and Repaint, which
 * go to all. Script handles taken during Layout outlive that pass, so BeginWindows of the next
 * event has something to call, and EndWindows frees them after every other event. The list is
 * ordered by depth with the front window first, and hit testing, painting and focus depend on that
 * order.
 */
#include "Runtime/IMGUI/GUIWindows/GUIWindow.h"

#include <algorithm>

#include "Runtime/IMGUI/GUIClipState.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIStateCalls.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Mono/CommonScriptClasses.h"
#include "Runtime/Mono/Facade/ScriptingFacade.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Player/GUIState.h"

namespace
{
// Holds what GUIWindow::OnGUI overwrites and does not put back itself: matrix, colours and enabled
// flag. BeginWindows and EndWindows take one before running windows and restore it afterwards, so
// the GUI code around them goes on with its own values.
struct SavedWindowContext
{
    explicit SavedWindowContext(const GUIState& state)
        : matrix(GetGUIClipState().GetMatrix()),
          color(state.color),
          backgroundColor(state.backgroundColor),
          contentColor(state.contentColor),
          enabled(state.enabled)
    {
    }
    void Restore(GUIState& state) const
    {
        if (state.currentEvent != nullptr)
            GetGUIClipState().SetMatrix(*state.currentEvent, matrix);
        state.color = color;
        state.backgroundColor = backgroundColor;
        state.contentColor = contentColor;
        state.enabled = enabled;
    }
    Matrix4x4f matrix;
    ColorRGBAf color, backgroundColor, contentColor;
    bool enabled;
};

// Zero stands for no handle. Resetting the variable makes a second release do nothing instead of
// freeing the same handle twice.
void FreeWindowHandle(ScriptingGCHandle& handle)
{
    if (handle != 0)
        ScriptingGCHandleFree(handle);
    handle = 0;
}

ScriptingGCHandle NewWindowHandle(ScriptingObjectPtr object)
{
    return object != nullptr ? ScriptingGCHandleNew(object, false) : 0;
}

// Windows whose function is to run, taken before the runs: a window function
// may declare further windows.
std::vector<GUIWindow*> WindowSnapshot(const GUIWindowList& list)
{
    std::vector<GUIWindow*> windows;
    windows.reserve(list.windows.size());
    for (const std::unique_ptr<GUIWindow>& window : list.windows)
        windows.push_back(window.get());
    return windows;
}
} // namespace

// The control id list belongs to the window and is seeded with its id, so controls inside do not
// share a list with the GUI code outside.
GUIWindow::GUIWindow(int windowID)
    : id(windowID),
      controlIDs(windowID, true),
      color(1.0f, 1.0f, 1.0f, 1.0f),
      backgroundColor(1.0f, 1.0f, 1.0f, 1.0f),
      contentColor(1.0f, 1.0f, 1.0f, 1.0f)
{
}

// Lets EndWindows drop a window by erasing it, without leaking its handles.
GUIWindow::~GUIWindow()
{
    ReleaseScriptHandles();
}

void GUIWindow::ReleaseScriptHandles()
{
    FreeWindowHandle(m_Function);
    FreeWindowHandle(m_Skin);
    FreeWindowHandle(m_Style);
    // The native style is only borrowed and m_Style kept its script object alive, so the pointer
    // must go together with the handle.
    style = nullptr;
}

void GUIWindow::TakeScriptHandles(ScriptingObjectPtr function, ScriptingObjectPtr skin, ScriptingObjectPtr styleObject,
                                  const GUIStyle* nativeStyle)
{
    ReleaseScriptHandles();
    m_Style = NewWindowHandle(styleObject);
    m_Function = NewWindowHandle(function);
    m_Skin = NewWindowHandle(skin);
    // A native style that comes without its script object is dropped, because no handle would keep
    // it alive until the window is drawn.
    style = styleObject != nullptr ? nativeStyle : nullptr;
}

// Runs one window for the current event: applies the recorded matrix and colours, paints the frame
// on Repaint, then calls the script function inside a clip of the window's rectangle. The event
// and window list of the state must not be null; the callers check both.
void GUIWindow::OnGUI(GUIState& state)
{
    InputEvent& event = *state.currentEvent;
    GUIClipState& clip = GetGUIClipState();
    GUIWindowList& list = *state.windowList;
    state.color = color;
    state.backgroundColor = backgroundColor;
    state.contentColor = contentColor;
    state.enabled = enabled;
    // Has to precede the hit test below, since setting the matrix also updates the event's mouse
    // position to the window's space.
    clip.SetMatrix(event, matrix);
    list.currentWindow = this;

    const bool focused = list.focusedWindowID == id;
    const bool mouseInside = rect.Contains(event.mousePosition.x, event.mousePosition.y);
    if (event.type == InputEvent::kRepaint)
    {
        if (mouseInside)
            state.mouseUsed = true;
        if (style != nullptr)
        {
            NativeGUIContent title;
            title.text = UTF16String(reinterpret_cast<const uint16_t*>(titleText.data()), int32_t(titleText.size()));
            title.tooltip =
                UTF16String(reinterpret_cast<const uint16_t*>(titleTooltip.data()), int32_t(titleTooltip.size()));
            title.image = titleImage;
            // Focus is passed as the "on" flag and not as keyboard focus, so a focused window
            // takes the style's "on" look. It is drawn before the clip is pushed, as rect is in
            // the outer coordinates.
            IMGUI::Draw(*style, state, rect, title, mouseInside, false, focused, false);
        }
    }
    clip.Push(event, rect, Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);

    // The window runs in the middle of another GUI pass, whose id list and keyboard flag must be
    // back in place when it returns.
    ControlIDList* savedList = state.currentIDList;
    const bool savedShowKeyboardControl = state.showKeyboardControl;
    IMGUI::BeginOnGUI(state, &controlIDs);
    // Set after BeginOnGUI, so that only the focused window shows keyboard control.
    state.showKeyboardControl = focused;

    // The handles keep the objects alive for the call.
    ScriptingObjectRef function = ScriptingGCHandleGetTarget(m_Function);
    ScriptingObjectRef skin = ScriptingGCHandleGetTarget(m_Skin);
    ScriptingObjectRef styleObject = ScriptingGCHandleGetTarget(m_Style);
    if (ScriptingMethodPtr call = GetCommonScriptClasses().GUI_CallWindowDelegate)
    {
        ScriptingInvocation invocation(call);
        // Logging is left to the test below: an exception that EndGUIFromException accepts just
        // ends the GUI function early, and others are logged. Either way the clean-up that follows
        // still runs.
        invocation.logExceptions = false;
        invocation.AddObject(function.Get());
        invocation.AddInt(id);
        invocation.AddObject(skin.Get());
        invocation.AddInt(forceRect ? 1 : 0);
        invocation.AddFloat(rect.width);
        invocation.AddFloat(rect.height);
        invocation.AddObject(styleObject.Get());
        invocation.Invoke();
        if (invocation.exception && !IMGUI::EndGUIFromException(invocation.exception.Get()))
            LogScriptingException(invocation.exception.Get(), 0);
    }

    IMGUI::EndOnGUI(state);
    state.currentIDList = savedList;
    clip.Pop(event);
    // A window function may have declared the list's first window: the list
    // the state holds now is the one to clear.
    if (state.windowList != nullptr)
        state.windowList->currentWindow = nullptr;
    state.showKeyboardControl = savedShowKeyboardControl;
}

GUIWindow* GUIWindowList::FindWindow(int windowID) const
{
    for (const std::unique_ptr<GUIWindow>& window : windows)
        if (window->id == windowID)
            return window.get();
    return nullptr;
}

// The first hit is the front window because the list is sorted front to back. The event is copied
// since SetMatrix changes its mouse position, but the clip state itself is left with the matrix of
// the last window tried, so callers have to restore it.
GUIWindow* GUIWindowList::FindWindowUnderMouse(GUIState& state)
{
    if (state.currentEvent == nullptr)
        return nullptr;
    InputEvent probe = *state.currentEvent;
    GUIClipState& clip = GetGUIClipState();
    for (const std::unique_ptr<GUIWindow>& window : windows)
    {
        clip.SetMatrix(probe, window->matrix);
        if (window->rect.Contains(probe.mousePosition.x, probe.mousePosition.y))
            return window.get();
    }
    return nullptr;
}

void GUIWindowList::ReleaseScriptHandles()
{
    for (const std::unique_ptr<GUIWindow>& window : windows)
        window->ReleaseScriptHandles();
}

// Renumbers depths to 0..n-1 after sorting. With depths 0, 1, 2 and the last window set to -1 by a
// click, the order becomes -1, 0, 1 and is numbered 0, 1, 2 again. Equal depths keep their order.
void GUIWindowList::SortWindows()
{
    std::stable_sort(windows.begin(), windows.end(),
                     [](const std::unique_ptr<GUIWindow>& a, const std::unique_ptr<GUIWindow>& b)
                     { return a->depth < b->depth; });
    for (size_t i = 0; i < windows.size(); ++i)
        windows[i]->depth = int(i);
    needsSort = false;
}

void GUIWindowList::BeginWindows(GUIState& state, bool clip)
{
    GUIWindowList* list = state.windowList;
    if (list == nullptr || state.currentEvent == nullptr)
        return;
    InputEvent& event = *state.currentEvent;
    const SavedWindowContext saved(state);
    if (clip)
        GetGUIClipState().BeginOnGUI(event);
    if (list->needsSort)
        list->SortWindows();

    GUIWindow* target = nullptr;
    switch (event.type)
    {
    case InputEvent::kMouseDown:
        // Cleared before the search, so a click outside all windows takes the focus away.
        list->focusedWindowID = -1;
        target = list->FindWindowUnderMouse(state);
        if (target != nullptr)
        {
            // Smaller than the depths SortWindows hands out, which start at 0, so the clicked
            // window comes to the front. The target pointer survives the sort, which only moves
            // the unique_ptrs.
            target->depth = -1;
            list->focusedWindowID = target->id;
            list->SortWindows();
        }
        break;
    case InputEvent::kMouseUp:
    case InputEvent::kMouseMove:
    case InputEvent::kMouseDrag:
        // The window that took the mouse keeps it while a control is dragged.
        target = state.hotControl != 0 ? list->GetFocusedWindow() : list->FindWindowUnderMouse(state);
        break;
    case InputEvent::kScrollWheel:
    case InputEvent::kDragUpdated:
    case InputEvent::kDragPerform:
    case InputEvent::kDragExited:
        target = list->FindWindowUnderMouse(state);
        break;
    case InputEvent::kRepaint:
        // Controls outside the windows may show hover only when no window covers the mouse.
        GetGUIGlobalState().hoverEnabled = list->FindWindowUnderMouse(state) == nullptr;
        break;
    case InputEvent::kLayout:
        // Start of a mark and sweep: DoWindow marks the windows declared again in this Layout, and
        // EndWindows erases the rest.
        for (const std::unique_ptr<GUIWindow>& window : list->windows)
            window->used = false;
        break;
    default:
        target = list->GetFocusedWindow();
        break;
    }
    if (target != nullptr && target->HasFunction())
        target->OnGUI(state);

    saved.Restore(state);
    if (clip)
        GetGUIClipState().EndOnGUI(event);
}

void GUIWindowList::EndWindows(GUIState& state)
{
    GUIWindowList* list = state.windowList;
    if (list == nullptr || state.currentEvent == nullptr)
        return;
    // Read before the window functions run, so the later tests judge the same event even if a
    // function changes its type.
    const int type = state.currentEvent->type;
    const SavedWindowContext saved(state);
    if (type == InputEvent::kRepaint)
    {
        GUIWindow* under = list->FindWindowUnderMouse(state);
        const std::vector<GUIWindow*> runs = WindowSnapshot(*list);
        // Back to front, so the front window is painted last and lies on top. Hover is enabled
        // just for the window under the mouse, so covered ones do not light up.
        for (auto it = runs.rbegin(); it != runs.rend(); ++it)
        {
            GetGUIGlobalState().hoverEnabled = *it == under;
            if ((*it)->HasFunction())
                (*it)->OnGUI(state);
        }
        GetGUIGlobalState().hoverEnabled = true;
    }
    else if (type == InputEvent::kLayout)
    {
        // Counting down keeps the indices still to visit valid, as an erase shifts only the
        // elements behind it.
        for (size_t i = list->windows.size(); i-- > 0;)
        {
            if (list->windows[i]->used)
                continue;
            list->windows.erase(list->windows.begin() + std::ptrdiff_t(i));
            list->needsSort = true;
        }
        // The focused window may just have been erased; its id must not stay behind, or a later
        // window with that id would start out focused.
        if (list->FindWindow(list->focusedWindowID) == nullptr)
            list->focusedWindowID = -1;
        if (list->needsSort)
            list->SortWindows();
        for (GUIWindow* window : WindowSnapshot(*list))
            if (window->HasFunction())
                window->OnGUI(state);
    }
    saved.Restore(state);
    // After Layout the handles stay for the next event, whose BeginWindows runs before DoWindow
    // could take new ones.
    if (type != InputEvent::kLayout)
        list->ReleaseScriptHandles();
}

// Declares or refreshes a window and returns the rectangle in force. A second call with the same
// id overwrites the first one's data instead of adding a window.
Rectf DoWindow(GUIState& state, int id, const Rectf& clientRect, ScriptingObjectPtr function,
               const NativeGUIContent& title, ScriptingObjectPtr styleObject, const GUIStyle* style,
               ScriptingObjectPtr skin, bool forceRectOnLayout)
{
    GUIWindowList& list = AcquireGUIWindowList(state);
    GUIWindow* window = list.FindWindow(id);
    if (window == nullptr)
    {
        list.windows.push_back(std::make_unique<GUIWindow>(id));
        window = list.windows.back().get();
        list.needsSort = true;
    }
    // A rectangle set by MoveWindow wins over the caller's once. If the script still passes x = 10
    // after a move to x = 50, it gets x = 50 back and can pass that from then on.
    if (window->moved)
        window->moved = false;
    else
        window->rect = clientRect;
    // Copied, because the content borrows the script's characters for this call only, while the
    // title is drawn later in OnGUI.
    window->titleText.assign(reinterpret_cast<const char16_t*>(title.text.text), size_t(title.text.length));
    window->titleTooltip.assign(reinterpret_cast<const char16_t*>(title.tooltip.text), size_t(title.tooltip.length));
    window->titleImage = title.image;
    window->TakeScriptHandles(function, skin, styleObject, style);
    window->used = true;
    // The GUI state at the declaration is recorded, since the function runs when the state may
    // have moved on.
    window->enabled = state.enabled;
    window->color = state.color;
    window->backgroundColor = state.backgroundColor;
    window->contentColor = state.contentColor;
    window->matrix = GetGUIClipState().GetMatrix();
    window->forceRect = forceRectOnLayout;
    return window->rect;
}

void MoveWindow(GUIState& state, int id, const Rectf& rect)
{
    if (state.windowList == nullptr)
        return;
    GUIWindow* window = state.windowList->FindWindow(id);
    // An unchanged rectangle does not set the moved flag, which would make the next DoWindow
    // ignore the rectangle its caller passes.
    if (window == nullptr || window->rect == rect)
        return;
    window->rect = rect;
    window->moved = true;
}

Rectf GetWindowRect(GUIState& state, int id)
{
    if (state.windowList == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    GUIWindow* window = state.windowList->FindWindow(id);
    return window != nullptr ? window->rect : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
}
