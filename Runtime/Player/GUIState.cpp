/*
 * Decides which event type a GUI control gets to see, and holds input events until the GUI takes
 * them. The filters read the shared GUI state and return a type without changing the event itself.
 * The queue is a ring over a fixed array: m_Head marks the oldest event, m_Count says how many
 * follow it, and positions wrap modulo kCapacity.
 */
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
    // Types above kDragPerform (ignore, used, commands, drag exit) are not pointer or key input,
    // so they skip the claim test.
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
        // Keys and scrolling reach the keyboard control as well as the hot one; the mouse cases
        // below admit the hot control only.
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

GUIEventQueue::GUIEventQueue() {}

void GUIEventQueue::Push(const InputEvent& event)
{
    if (event.type == InputEvent::kIgnore)
        return;
    // When full, the oldest event gives way and its slot takes the new one. With m_Head 5 and 256
    // events, the head moves to 6 and the write lands at (6 + 255) % 256 = 5.
    if (m_Count == kCapacity)
    {
        m_Head = (m_Head + 1) % kCapacity;
        m_Count--;
        m_Dropped++;
    }
    m_Events[(m_Head + m_Count) % kCapacity] = event;
    m_Count++;
}

bool GUIEventQueue::Pop(InputEvent& out)
{
    if (m_Count == 0)
        return false;
    InputEvent& front = m_Events[m_Head];
    out = front;
    // The slot lets go of its command name now rather than when it is reused.
    front.SetCommandName(nullptr);
    m_Head = (m_Head + 1) % kCapacity;
    m_Count--;
    return true;
}

void GUIEventQueue::Clear()
{
    // Names are released before the reset below, because the loop finds the live slots through
    // m_Head and m_Count. The dropped count survives.
    for (size_t i = 0; i < m_Count; ++i)
        m_Events[(m_Head + i) % kCapacity].SetCommandName(nullptr);
    m_Head = 0;
    m_Count = 0;
}

void GUIEventQueue::RemoveEvent(int index)
{
    if (index < 0 || size_t(index) >= m_Count)
        return;
    m_Events[(m_Head + size_t(index)) % kCapacity].SetCommandName(nullptr);
    // Removing index 1 of 4 copies event 2 into 1 and 3 into 2. Each assignment duplicates the
    // name, so the vacated last slot must still release its own.
    for (size_t i = size_t(index); i + 1 < m_Count; ++i)
        m_Events[(m_Head + i) % kCapacity] = m_Events[(m_Head + i + 1) % kCapacity];
    m_Events[(m_Head + m_Count - 1) % kCapacity].SetCommandName(nullptr);
    m_Count--;
}

GUIEventQueue& GetGUIEventQueue()
{
    return gGUIEventQueue;
}

bool PopGUIEvent(InputEvent& out)
{
    return gGUIEventQueue.Pop(out);
}
