/*
 * Resets the shared GUIState around an OnGUI pass, fills its current event and hands out control
 * ids. SetEvent has to come first, as dispatch reads state.currentEvent. BeginOnGUI then installs
 * the list that GetControlID draws from until EndOnGUI clears it; the two must be paired to keep
 * guiDepth balanced.
 */
#include "Runtime/IMGUI/GUIStateCalls.h"

#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/Mono/CommonScriptClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Player/InputEvent.h"

namespace
{
// The state's event until the script side makes its master event current.
InputEvent gOwnGUIEvent;
} // namespace

namespace IMGUI
{
void BeginOnGUI(GUIState& state, ControlIDList* list)
{
    state.currentIDList = list;
    state.color = state.backgroundColor = state.contentColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    state.enabled = true;
    state.changed = false;
    // DoGUIEvent sorts behaviours by the depth left after the call; one that sets none gets 1.
    state.depth = 1;
    if (list != nullptr)
        list->BeginPass();
    ++state.guiDepth;
}

void EndOnGUI(GUIState& state)
{
    state.mouseTooltip.clear();
    state.keyboardTooltip.clear();
    state.currentIDList = nullptr;
    --state.guiDepth;
}

void SetEvent(GUIState& state, const InputEvent& event)
{
    if (ScriptingMethodPtr makeCurrent = GetCommonScriptClasses().Event_Internal_MakeMasterEventCurrent)
    {
        ScriptingInvocation invocation(makeCurrent);
        invocation.Invoke();
    }
    if (state.currentEvent == nullptr)
        state.currentEvent = &gOwnGUIEvent;
    // The caller may pass the state's own record, which then already holds the event.
    if (state.currentEvent != &event)
        *state.currentEvent = event;
}

int GetControlID(GUIState& state, int hint, int focusType, const Rectf* rect)
{
    if (state.currentIDList == nullptr)
        return GetGUIGlobalState().nextControlID++;
    if (rect != nullptr)
        return state.currentIDList->GetControlIDWithRect(state, hint, focusType, *rect);
    return state.currentIDList->GetControlID(state, hint, focusType);
}
} // namespace IMGUI
