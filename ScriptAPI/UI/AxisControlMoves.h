#pragma once

// The keyboard and pad moves of a control whose value lies along one axis
// (Scrollbar, Slider). A move along the axis steps the value by the control's
// step size, towards the far end of the axis unless the control runs reversed,
// when navigation finds nothing that way; every other move navigates as any
// selectable does. Automatic navigation along the axis is the control's own,
// so it finds nothing there and the value moves instead.

#include "ScriptAPI/EventSystems/EventData.h"
#include "ScriptAPI/UI/Selectable.h"

namespace OrvexEngine
{
namespace UI
{
namespace AxisControlMoves
{
// Control: a Selectable with Axis, get_axis, get_reverseValue, get_stepSize,
// get_value and Set(float).
template <class Control>
void OnMove(Control& control, const Ref<EventSystems::AxisEventData>& eventData)
{
    if (!control.IsActive() || !control.IsInteractable())
    {
        control.Selectable::OnMove(eventData);
        return;
    }
    const bool horizontal = control.get_axis() == Control::Axis::Horizontal;
    const bool reverse = control.get_reverseValue();
    // Along the axis, whether nothing is found that way; the far end is right or up.
    bool alongAndFree = false;
    bool towardsFarEnd = false;
    switch (eventData->moveDir)
    {
    case EventSystems::MoveDirection::Left:
        alongAndFree = horizontal && !control.FindSelectableOnLeft();
        break;
    case EventSystems::MoveDirection::Right:
        alongAndFree = horizontal && !control.FindSelectableOnRight();
        towardsFarEnd = true;
        break;
    case EventSystems::MoveDirection::Up:
        alongAndFree = !horizontal && !control.FindSelectableOnUp();
        towardsFarEnd = true;
        break;
    case EventSystems::MoveDirection::Down:
        alongAndFree = !horizontal && !control.FindSelectableOnDown();
        break;
    case EventSystems::MoveDirection::None:
        return;
    }
    if (!alongAndFree)
    {
        control.Selectable::OnMove(eventData);
        return;
    }
    const float step = control.get_stepSize();
    control.Set(towardsFarEnd != reverse ? control.get_value() + step : control.get_value() - step);
}

// What FindSelectableOn<direction> of such a control answers: nothing when
// navigation is automatic and the direction lies along the control's axis,
// else the selectable's own search (baseFind).
template <class Control, class BaseFind>
Ref<Selectable> FindSelectable(const Control& control, bool horizontalMove, BaseFind baseFind)
{
    const bool horizontalAxis = control.get_axis() == Control::Axis::Horizontal;
    if (control.m_Navigation.m_Mode == Navigation::Mode::Automatic && horizontalAxis == horizontalMove)
        return nullptr;
    return baseFind();
}
} // namespace AxisControlMoves
} // namespace UI
} // namespace OrvexEngine
