#include "Runtime/Player/GUIState.h"

namespace
{
GUIState gGUIState;
GUIEventQueue gGUIEventQueue;

// Mouse presses and drops belong to a control; without a hot one, nobody sees them.
bool IsClaimedByControls(int type)
{
    return type == InputEvent::kMouseDown || type == InputEvent::kMouseUp || type == InputEvent::kDragUpdated ||
           type == InputEvent::kDragPerform;
}
} // namespace

GUIState& GetGUIState()
{
    return gGUIState;
}

int GetFilteredEventType(const GUIState& state, const InputEvent& event)
{
    const int type = event.type;
    if (!state.enabled)
    {
        if (type == InputEvent::kRepaint || type == InputEvent::kLayout || type == InputEvent::kUsed)
            return type;
        return InputEvent::kIgnore;
    }
    if (state.passThrough || type > InputEvent::kDragPerform)
        return type;
    return IsClaimedByControls(type) ? int(InputEvent::kIgnore) : type;
}

int GetFilteredEventTypeForControl(const GUIState& state, const InputEvent& event, int controlID)
{
    const int hot = state.hotControl;
    if (hot == 0)
        return GetFilteredEventType(state, event);
    const int type = event.type;
    switch (type)
    {
    case InputEvent::kKeyDown:
    case InputEvent::kKeyUp:
    case InputEvent::kScrollWheel:
        if (!state.enabled)
            return InputEvent::kIgnore;
        if (state.passThrough || controlID == hot || controlID == state.keyboardControl)
            return type;
        return InputEvent::kIgnore;
    case InputEvent::kMouseDown:
    case InputEvent::kMouseUp:
    case InputEvent::kMouseMove:
    case InputEvent::kMouseDrag:
        if (!state.enabled)
            return InputEvent::kIgnore;
        if (state.passThrough || controlID == hot)
            return type;
        return InputEvent::kIgnore;
    default:
        return type;
    }
}

void GUIEventQueue::Push(const InputEvent& event)
{
    if (event.type != InputEvent::kIgnore)
        m_Events.push_back(event);
}

bool GUIEventQueue::Pop(InputEvent& out)
{
    if (m_Events.empty())
        return false;
    out = m_Events.front();
    m_Events.pop_front();
    return true;
}

GUIEventQueue& GetGUIEventQueue()
{
    return gGUIEventQueue;
}

bool PopGUIEvent(InputEvent& out)
{
    return gGUIEventQueue.Pop(out);
}
