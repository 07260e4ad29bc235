#pragma once

// The immediate-mode GUI's shared state as the script event class sees it:
// the current event, which control holds the mouse (hot) and the keyboard,
// and the two flags of the event-type filter; plus the engine's queue of
// input events waiting for the GUI. Main thread.

#include <deque>

#include "Runtime/Player/InputEvent.h"

struct GUIState
{
    InputEvent* currentEvent = nullptr; // not owned
    int hotControl = 0;                 // 0: no control holds the mouse
    int keyboardControl = 0;
    bool mouseUsed = false;
    bool enabled = true;
    bool passThrough = false;
};

GUIState& GetGUIState();

// The event's type as a control that asks for no particular id sees it.
int GetFilteredEventType(const GUIState& state, const InputEvent& event);
// The event's type as control `controlID` sees it: with a hot control, input
// goes to the hot control (and keys to the keyboard control) only.
int GetFilteredEventTypeForControl(const GUIState& state, const InputEvent& event, int controlID);

class GUIEventQueue
{
public:
    // Keeps a copy; ignore events are not queued.
    void Push(const InputEvent& event);
    // Copies the front event into `out` and removes it; false when empty.
    bool Pop(InputEvent& out);
    size_t Size() const { return m_Events.size(); }
    void Clear() { m_Events.clear(); }

private:
    std::deque<InputEvent> m_Events;
};

GUIEventQueue& GetGUIEventQueue();
bool PopGUIEvent(InputEvent& out);
