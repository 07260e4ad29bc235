#pragma once

// The immediate-mode GUI's shared state as the script event class sees it:
// the current event, which control holds the mouse (hot) and the keyboard,
// and the two flags of the event-type filter; plus the engine's queue of
// input events waiting for the GUI. Main thread.

#include <cstddef>
#include <string>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Player/InputEvent.h"

class ControlIDList;
class GUIWindowList;

struct GUIState
{
    InputEvent* currentEvent = nullptr; // not owned
    int hotControl = 0;                 // 0: no control holds the mouse
    int keyboardControl = 0;
    bool mouseUsed = false;
    bool enabled = true;
    bool passThrough = false; // the mouse lies inside the current GUI clip

    // What the GUI module keeps while OnGUI code runs (Runtime/IMGUI).
    GUIWindowList* windowList = nullptr; // lent by the GUI manager for one event
    ColorRGBAf color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    ColorRGBAf backgroundColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    ColorRGBAf contentColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    bool changed = false;
    int depth = 0;                          // 1 from every begin of an OnGUI call
    bool showKeyboardControl = true;        // false: the keyboard control is not drawn focused
    std::u16string mouseTooltip;            // empty: none
    std::u16string keyboardTooltip;         // empty: none
    ControlIDList* currentIDList = nullptr; // the running OnGUI's list; none outside
    int guiDepth = 0;                       // OnGUI and window functions running
};

GUIState& GetGUIState();

// The event's type as a control that asks for no particular id sees it.
int GetFilteredEventType(const GUIState& state, const InputEvent& event);
// The event's type as control `controlID` sees it: with a hot control, input
// goes to the hot control (and keys to the keyboard control) only.
int GetFilteredEventTypeForControl(const GUIState& state, const InputEvent& event, int controlID);

// Input events waiting for the GUI, oldest first. The platform layer pushes
// the frame's mouse events while it reads input, scripts may take them with
// Event.PopEvent, and the player loop empties the queue at the end of every
// frame. The storage is fixed: a frame that queues more than kCapacity events
// (one without an end, while nothing empties the queue) loses its oldest ones.
class GUIEventQueue
{
public:
    static constexpr size_t kCapacity = 256;

    GUIEventQueue();
    GUIEventQueue(const GUIEventQueue&) = delete;
    GUIEventQueue& operator=(const GUIEventQueue&) = delete;

    // Keeps a copy; ignore events are not queued.
    void Push(const InputEvent& event);
    // Copies the front event into `out` and removes it; false when empty.
    bool Pop(InputEvent& out);
    size_t Size() const { return m_Count; }
    void Clear();
    // Events lost because the queue was full, since start-up.
    size_t GetDroppedCount() const { return m_Dropped; }

    // Read by index (0 the oldest) without removing: the GUI dispatches the
    // queue in place and takes out only the events a control used.
    int GetCount() const { return int(m_Count); }
    const InputEvent& GetEvent(int index) const { return m_Events[(m_Head + size_t(index)) % kCapacity]; }
    // Closes the gap by moving the later events one slot toward the front.
    void RemoveEvent(int index);
    void PushEvent(const InputEvent& event) { Push(event); }
    bool PopEvent(InputEvent& out) { return Pop(out); }

private:
    InputEvent m_Events[kCapacity];
    size_t m_Head = 0; // index of the oldest event
    size_t m_Count = 0;
    size_t m_Dropped = 0;
};

GUIEventQueue& GetGUIEventQueue();
bool PopGUIEvent(InputEvent& out);
