/*
 * Runs a button or a label for the current event, keeping no state of its own. A button's press
 * and release arrive in separate calls, linked through hotControl in the shared GUI state, so the
 * caller must pass the same control id each time.
 */
#include "Runtime/IMGUI/GUIControls.h"

#include <string>

#include "Runtime/IMGUI/GUIClipState.h"
#include "Runtime/IMGUI/GUIStateCalls.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Player/GUIState.h"

namespace IMGUI
{
bool DoButtonControl(GUIState& state, const Rectf& position, const NativeGUIContent& content, const GUIStyle& style,
                     int controlID)
{
    InputEvent* event = state.currentEvent;
    if (event == nullptr)
        return false;
    const bool inside = position.Contains(event->mousePosition.x, event->mousePosition.y);
    bool clicked = false;
    switch (GetEventTypeForControl(state, *event, controlID))
    {
    case InputEvent::kMouseDown:
        if (inside)
        {
            // Claiming hotControl lets this button recognise the later drag and release as its
            // own.
            state.hotControl = controlID;
            event->type = InputEvent::kUsed;
        }
        break;
    case InputEvent::kMouseUp:
        if (state.hotControl == controlID)
        {
            // The claim ends wherever the mouse is released, but only a release inside counts as a
            // click.
            state.hotControl = 0;
            event->type = InputEvent::kUsed;
            clicked = inside;
        }
        break;
    case InputEvent::kMouseDrag:
        if (state.hotControl == controlID)
            event->type = InputEvent::kUsed;
        break;
    case InputEvent::kKeyDown:
        // A space needs keyboard focus only; the mouse position plays no part.
        if (event->character == ' ' && state.keyboardControl == controlID)
        {
            event->type = InputEvent::kUsed;
            clicked = true;
        }
        break;
    case InputEvent::kRepaint:
        DrawForControl(style, state, position, content, controlID, false);
        break;
    default:
        break;
    }
    if (clicked)
        state.changed = true;
    return clicked;
}

void DoLabelControl(GUIState& state, const Rectf& position, const NativeGUIContent& content, const GUIStyle& style)
{
    const InputEvent* event = state.currentEvent;
    if (event == nullptr || event->type != InputEvent::kRepaint)
        return;
    Draw(style, state, position, content, false, false, false, false);
    // An empty tooltip leaves the stored text alone, while a later label under the mouse replaces
    // it.
    if (content.tooltip.length == 0)
        return;
    const Vector2f mouse = event->mousePosition;
    // Both rectangles and the mouse are in the top clip's local coordinates. The second test keeps
    // a label's clipped-off part from showing its tooltip.
    const Rectf& visible = GetGUIClipState().GetVisibleRect();
    if (position.Contains(mouse.x, mouse.y) && visible.Contains(mouse.x, mouse.y))
        state.mouseTooltip.assign(reinterpret_cast<const char16_t*>(content.tooltip.text),
                                  size_t(content.tooltip.length));
}
} // namespace IMGUI
