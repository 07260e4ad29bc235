/*
 * Maps a value from 0 to 1 onto the anchors of a handle inside its parent rect, and maps pointer
 * input back to a value. Dragging, paging by a held press and a changed step count lead to Set,
 * which clamps, redraws and notifies listeners if the visible value differs. UpdateVisuals then
 * derives the handle's place from value, size and direction. It needs the container found by
 * UpdateCachedReferences, so that has to run first whenever the handle changes.
 */
#include "ScriptAPI/Attributes.h"
#include "ScriptAPI/UI/AxisControlMoves.h"
#include "ScriptAPI/UI/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "ScriptAPI/Mathf.h"
#include "ScriptAPI/SerializationAttributes.h"
#include "ScriptAPI/UI/SetPropertyUtility.h"

namespace SR = ScriptRuntime;
using ScriptRuntime::Ref;

namespace OrvexEngine
{
namespace UI
{
using EventSystems::IsAlive;
using EventSystems::PointerEventData;

namespace
{
// Gives write access to the component along the bar, so the code for anchors and paging need not
// be written once per axis.
float& ScrollbarAlong(Vector2& v, Scrollbar::Axis axis)
{
    return axis == Scrollbar::Axis::Horizontal ? v.x : v.y;
}
} // namespace

// A step count of 0 means a continuous bar. The event object is created here, so listeners can be
// added once this has run.
void Scrollbar::ScriptConstructor()
{
    m_Direction = Direction::LeftToRight;
    m_Value = 1.0f;
    m_Size = 0.2f;
    m_NumberOfSteps = 0;
    m_OnValueChanged = Events::NewEvent<ScrollEvent>();
    m_Offset = Vector2(0.0f, 0.0f);
}

// Rounds on reading and leaves m_Value as it was stored. With 5 steps, 0.3 becomes Round(1.2) / 4
// = 0.25; a count of 0 or 1 returns the stored value, which also avoids dividing by zero.
float Scrollbar::get_value() const
{
    if (m_NumberOfSteps > 1)
        return Mathf::Round(m_Value * static_cast<float>(m_NumberOfSteps - 1)) /
               static_cast<float>(m_NumberOfSteps - 1);
    return m_Value;
}

void Scrollbar::set_handleRect(Ref<RectTransform> value)
{
    if (!SetPropertyUtility::SetClass(m_HandleRect, std::move(value)))
        return;
    // The container is the handle's parent, so it has to be found again before the new handle can
    // be drawn.
    UpdateCachedReferences();
    UpdateVisuals();
}

void Scrollbar::set_direction(Direction value)
{
    if (SetPropertyUtility::SetStruct(m_Direction, value))
        UpdateVisuals();
}

// Clamping keeps 1 - m_Size from going negative, which the anchor and drag calculations build on.
void Scrollbar::set_size(float value)
{
    if (SetPropertyUtility::SetStruct(m_Size, Mathf::Clamp01(value)))
        UpdateVisuals();
}

void Scrollbar::set_numberOfSteps(int32_t value)
{
    if (!SetPropertyUtility::SetStruct(m_NumberOfSteps, value))
        return;
    Set(m_Value);
    // Set compares values under the new step count and usually finds them equal, so it returns
    // without drawing. The handle still has to move to its new step.
    UpdateVisuals();
}

// Input beyond the ends is clamped, so callers may pass raw results: 1.3 is stored as 1.
void Scrollbar::Set(float input, bool sendCallback)
{
    // Stepped against stepped: a move inside one step changes what is stored but draws and sends nothing.
    const float previous = get_value();
    m_Value = Mathf::Clamp01(input);
    if (previous == get_value())
        return;
    // The handle is moved before the listeners run, so they find it in its new place.
    UpdateVisuals();
    if (sendCallback && m_OnValueChanged)
        m_OnValueChanged->Invoke(get_value());
}

// Changes the direction and, on request, turns the bar's own rect to match. The old axis and
// orientation are read first because set_direction overwrites what they derive from.
void Scrollbar::SetDirection(Direction direction, bool includeRectLayouts)
{
    const Axis oldAxis = get_axis();
    const bool oldReverse = get_reverseValue();
    set_direction(direction);
    if (!includeRectLayouts)
        return;
    Ref<RectTransform> rect = SR::As<RectTransform>(get_transform());
    if (get_axis() != oldAxis)
        RectTransformUtility::FlipLayoutAxes(rect, true, true);
    // Uses the axis of the new direction, since the axes have already been swapped above if that
    // was needed.
    if (get_reverseValue() != oldReverse)
        RectTransformUtility::FlipLayoutOnAxis(rect, static_cast<int32_t>(get_axis()), true, true);
}

// Leaves the container null if the handle is missing or has no live parent. Drawing and dragging
// test for that and then do nothing.
void Scrollbar::UpdateCachedReferences()
{
    m_ContainerRect = nullptr;
    if (IsAlive(m_HandleRect))
        if (Ref<Transform> parent = m_HandleRect->get_parent(); IsAlive(parent))
            m_ContainerRect = SR::As<RectTransform>(parent);
}

void Scrollbar::UpdateVisuals()
{
    // Cleared before the early return, so the anchors of a handle that can no longer be drawn are
    // released too.
    m_Tracker.Clear();
    if (!IsAlive(m_ContainerRect) || !IsAlive(m_HandleRect))
        return;
    m_Tracker.Add(Ref<OrvexEngine::Object>(this), m_HandleRect,
                  static_cast<DrivenTransformProperties>(static_cast<int32_t>(DrivenTransformProperties::AnchorMinX) |
                                                         static_cast<int32_t>(DrivenTransformProperties::AnchorMinY) |
                                                         static_cast<int32_t>(DrivenTransformProperties::AnchorMaxX) |
                                                         static_cast<int32_t>(DrivenTransformProperties::AnchorMaxY)));
    Vector2 anchorMin(0.0f, 0.0f);
    Vector2 anchorMax(1.0f, 1.0f);
    // The value moves the handle only through the space it leaves free. Value 0.25 and size 0.2
    // give a movement of 0.2, so the anchors are 0.2 to 0.4, or 0.6 to 0.8 when reversed; across
    // the bar the handle fills the container.
    const float movement = get_value() * (1.0f - m_Size);
    if (get_reverseValue())
    {
        ScrollbarAlong(anchorMin, get_axis()) = 1.0f - movement - m_Size;
        ScrollbarAlong(anchorMax, get_axis()) = 1.0f - movement;
    }
    else
    {
        ScrollbarAlong(anchorMin, get_axis()) = movement;
        ScrollbarAlong(anchorMax, get_axis()) = movement + m_Size;
    }
    m_HandleRect->set_anchorMin(anchorMin);
    m_HandleRect->set_anchorMax(anchorMax);
}

bool Scrollbar::MayDrag(const Ref<PointerEventData>& eventData)
{
    return IsActive() && IsInteractable() && eventData->button == PointerEventData::InputButton::Left;
}

void Scrollbar::OnBeginDrag(Ref<PointerEventData> eventData)
{
    // Cleared ahead of the checks, so a drag ends the paging of ClickRepeat even if the drag
    // itself is refused.
    isPointerDownAndNotDragging = false;
    if (!MayDrag(eventData) || !IsAlive(m_ContainerRect))
        return;
    // Stores where the handle was grabbed, relative to its centre, so it does not jump under the
    // pointer. A press beside the handle leaves zero, and the handle then centres on the pointer.
    m_Offset = Vector2(0.0f, 0.0f);
    Vector2 local;
    if (RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventData->position,
                                                           eventData->get_enterEventCamera()) &&
        RectTransformUtility::ScreenPointToLocalPointInRectangle(m_HandleRect, eventData->position,
                                                                 eventData->get_pressEventCamera(), local))
        m_Offset = local - m_HandleRect->get_rect().get_center();
}

void Scrollbar::OnDrag(Ref<PointerEventData> eventData)
{
    if (MayDrag(eventData) && IsAlive(m_ContainerRect))
        UpdateDrag(eventData);
}

// Turns the pointer position into a value. With a track of 200, size 0.2 and a size delta of 0,
// the handle is 40 long and 160 remain free; a handle centre at 100 gives 80 / 160 = 0.5.
void Scrollbar::UpdateDrag(const Ref<PointerEventData>& eventData)
{
    if (eventData->button != PointerEventData::InputButton::Left || !IsAlive(m_ContainerRect))
        return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(m_ContainerRect, eventData->position,
                                                                  eventData->get_pressEventCamera(), local))
        return;
    const Rect container = m_ContainerRect->get_rect();
    // Position the handle's centre should take, counted from the container's lower left corner.
    const Vector2 corner = local - m_Offset - container.get_position();
    // Size minus size delta is the part that comes from the anchors. Half of it is taken off to
    // get from the centre to the start of the handle, which is what the value describes.
    const Vector2 p = corner - (m_HandleRect->get_rect().get_size() - m_HandleRect->get_sizeDelta()) * 0.5f;
    const float track = get_axis() == Axis::Horizontal ? container.get_width() : container.get_height();
    const float remaining = track * (1.0f - m_Size);
    // A handle that fills the track, or a track without length, has nowhere to go, and the
    // divisions below would fail.
    if (remaining <= 0.0f)
        return;
    switch (m_Direction)
    {
    // The two reversed directions count from the far end. Results outside 0 to 1 from a pointer
    // past the track are left to Set.
    case Direction::LeftToRight:
        Set(p.x / remaining);
        break;
    case Direction::RightToLeft:
        Set(1.0f - p.x / remaining);
        break;
    case Direction::BottomToTop:
        Set(p.y / remaining);
        break;
    case Direction::TopToBottom:
        Set(1.0f - p.y / remaining);
        break;
    }
}

void Scrollbar::OnInitializePotentialDrag(Ref<PointerEventData> eventData)
{
    // Lets the handle follow from the first small movement instead of waiting for the drag
    // threshold.
    eventData->useDragThreshold = false;
}

void Scrollbar::OnPointerDown(Ref<PointerEventData> eventData)
{
    if (!MayDrag(eventData))
        return;
    Selectable::OnPointerDown(eventData);
    // Raised before the coroutine starts, because its loop tests the flag before doing anything.
    isPointerDownAndNotDragging = true;
    m_PointerDownRepeat = StartCoroutine(ClickRepeat(eventData));
}

// Pages towards a pointer held beside the handle, one handle length per pass. Once the handle is
// under the pointer it stops moving but keeps waiting until OnPointerUp or OnBeginDrag clears the
// flag. The event data is taken by value, so the coroutine holds its own reference between passes.
SR::Enumerator Scrollbar::ClickRepeat(Ref<PointerEventData> eventData)
{
    while (isPointerDownAndNotDragging)
    {
        Vector2 local;
        if (!RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventData->position,
                                                                eventData->get_enterEventCamera()) &&
            RectTransformUtility::ScreenPointToLocalPointInRectangle(m_HandleRect, eventData->position,
                                                                     eventData->get_pressEventCamera(), local))
        {
            // The local point is measured from the handle's pivot, so its sign tells on which side
            // the pointer lies. Without steps, value 0.5 and size 0.2 lead to 0.3 or 0.7.
            if (ScrollbarAlong(local, get_axis()) < 0.0f)
                set_value(get_value() - m_Size);
            else
                set_value(get_value() + m_Size);
        }
        // Gives control back until the end of the frame; without it the loop would not let the
        // flag change.
        co_yield WaitForEndOfFrame::New();
    }
    // Ending here ends the coroutine; it is not stopped from inside its own step.
    m_PointerDownRepeat = nullptr;
}

// Only lowers the flag; ClickRepeat notices it when it next resumes and ends by itself.
void Scrollbar::OnPointerUp(Ref<PointerEventData> eventData)
{
    Selectable::OnPointerUp(eventData);
    isPointerDownAndNotDragging = false;
}

// Passes navigation input to the shared axis helper, which the four searches below use as well.
void Scrollbar::OnMove(Ref<EventSystems::AxisEventData> eventData)
{
    AxisControlMoves::OnMove(*this, eventData);
}

// The base's own search: a qualified call, not this override again.
Ref<Selectable> Scrollbar::FindSelectableOnLeft()
{
    return AxisControlMoves::FindSelectable(*this, true, [this] { return Selectable::FindSelectableOnLeft(); });
}

Ref<Selectable> Scrollbar::FindSelectableOnRight()
{
    return AxisControlMoves::FindSelectable(*this, true, [this] { return Selectable::FindSelectableOnRight(); });
}

// The flag is false for up and down and true for left and right, so each pair has to keep its own
// value.
Ref<Selectable> Scrollbar::FindSelectableOnUp()
{
    return AxisControlMoves::FindSelectable(*this, false, [this] { return Selectable::FindSelectableOnUp(); });
}

Ref<Selectable> Scrollbar::FindSelectableOnDown()
{
    return AxisControlMoves::FindSelectable(*this, false, [this] { return Selectable::FindSelectableOnDown(); });
}

void Scrollbar::OnEnable()
{
    Selectable::OnEnable();
    UpdateCachedReferences();
    // Clamps a stored value that is out of range without telling listeners, as enabling is not a
    // change by the user.
    Set(m_Value, false);
    // Needed even after Set, which does not draw when the value stays the same.
    UpdateVisuals();
}

// Releases the handle's anchors, which are claimed again by UpdateVisuals on enabling.
void Scrollbar::OnDisable()
{
    m_Tracker.Clear();
    Selectable::OnDisable();
}

void Scrollbar::OnRectTransformDimensionsChange()
{
    // While inactive the anchors stay released; drawing here would claim them again.
    if (IsActive())
        UpdateVisuals();
}
} // namespace UI
} // namespace OrvexEngine

namespace UISB = OrvexEngine::UI;
namespace UISBES = OrvexEngine::EventSystems;

ORVEX_SCRIPT_CLASS(UISB::Scrollbar::ScrollEvent, "OrvexEngine.dll", "OrvexEngine.UI", "Scrollbar/ScrollEvent")
{
    c.Attributes(SR::ClassAttr::Serializable);
}

// Registers the script names of the class. Fields in the stored list carry SerializeField, while
// the container, drag offset and press state are found or set again at run time.
ORVEX_SCRIPT_CLASS(UISB::Scrollbar, "OrvexEngine.dll", "OrvexEngine.UI", "Scrollbar")
{
    c.CustomAttribute(&OrvexEngine::RequireComponent::StaticClass,
                      &OrvexEngine::RequireComponent::Of<OrvexEngine::RectTransform>);
    c.Implements<UISBES::IBeginDragHandler>();
    c.Implements<UISBES::IDragHandler>();
    c.Implements<UISBES::IInitializePotentialDragHandler>();
    c.Implements<UISB::ICanvasElement>();
    const std::initializer_list<SR::ClassGetter> stored = {&OrvexEngine::SerializeField::StaticClass};
    c.Field("m_HandleRect", &UISB::Scrollbar::m_HandleRect, SR::FieldAttr::Private, stored);
    c.Field("m_Direction", &UISB::Scrollbar::m_Direction, SR::FieldAttr::Private, stored);
    c.Field("m_Value", &UISB::Scrollbar::m_Value, SR::FieldAttr::Private, stored);
    c.Field("m_Size", &UISB::Scrollbar::m_Size, SR::FieldAttr::Private, stored);
    c.Field("m_NumberOfSteps", &UISB::Scrollbar::m_NumberOfSteps, SR::FieldAttr::Private, stored);
    c.Field("m_OnValueChanged", &UISB::Scrollbar::m_OnValueChanged, SR::FieldAttr::Private, stored);
    c.Field("m_ContainerRect", &UISB::Scrollbar::m_ContainerRect, SR::FieldAttr::Private);
    c.Field("m_Offset", &UISB::Scrollbar::m_Offset, SR::FieldAttr::Private);
    c.Field("m_PointerDownRepeat", &UISB::Scrollbar::m_PointerDownRepeat, SR::FieldAttr::Private);
    c.Field("isPointerDownAndNotDragging", &UISB::Scrollbar::isPointerDownAndNotDragging, SR::FieldAttr::Private);
    c.Constructor(&UISB::Scrollbar::ScriptConstructor);
    constexpr auto kVirtual = SR::MethodAttr::Public | SR::MethodAttr::Virtual;
    c.Method<&UISB::Scrollbar::get_value>("get_value");
    c.Method<&UISB::Scrollbar::set_value>("set_value");
    c.Method<&UISB::Scrollbar::get_size>("get_size");
    c.Method<&UISB::Scrollbar::set_size>("set_size");
    c.Method<&UISB::Scrollbar::get_numberOfSteps>("get_numberOfSteps");
    c.Method<&UISB::Scrollbar::set_numberOfSteps>("set_numberOfSteps");
    // Registered as virtual, as are the drag handlers after it; the property accessors above are
    // not.
    c.Method<&UISB::Scrollbar::Rebuild>("Rebuild", kVirtual);
    c.Method<&UISB::Scrollbar::OnBeginDrag>("OnBeginDrag", kVirtual);
    c.Method<&UISB::Scrollbar::OnDrag>("OnDrag", kVirtual);
    c.Method<&UISB::Scrollbar::OnInitializePotentialDrag>("OnInitializePotentialDrag", kVirtual);
}
