#pragma once

// What every GUI call of an OnGUI function does to the one GUI state
// (Runtime/Player/GUIState.h): the bracket around an OnGUI call or window
// pass, making an event the current one, and control ids. Main thread.

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Player/GUIState.h"

class ControlIDList;
struct InputEvent;

namespace IMGUI
{
// Colours white, enabled, unchanged, depth 1, the list's pass begun.
void BeginOnGUI(GUIState& state, ControlIDList* list);
// Drops the tooltips and the current list (window code restores its own).
void EndOnGUI(GUIState& state);
// Makes the script's master event current (its native record becomes the
// state's event) and copies the event into it. Without the script side the
// state keeps an event of its own.
void SetEvent(GUIState& state, const InputEvent& event);
// Outside OnGUI every call gives a new id; inside, the current list's.
int GetControlID(GUIState& state, int hint, int focusType, const Rectf* rect = nullptr);

// The type filters behind Event.type and Event.GetTypeForControl.
inline int GetEventTypeFiltered(const GUIState& state, const InputEvent& event)
{
    return GetFilteredEventType(state, event);
}
inline int GetEventTypeForControl(const GUIState& state, const InputEvent& event, int controlID)
{
    return GetFilteredEventTypeForControl(state, event, controlID);
}
} // namespace IMGUI
