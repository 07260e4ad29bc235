/*
 * Works out a slider's new value from the current GUI event and draws it on Repaint. Handle sends
 * the event to one method per event type, and each returns the value the caller should use from
 * then on. The handler itself keeps nothing between events: the drag start lives in the
 * SliderState of the control id, while the hot control, the trough side and the next step time
 * live in GUIUtility and GUI. The geometry methods turn values into pixels and back, and both
 * drawing and hit tests rely on them.
 */
#include "ScriptAPI/SliderHandler.h"

#include "ScriptAPI/Event.h"
#include "ScriptAPI/GUI.h"
#include "ScriptAPI/GUIUtility.h"
#include "ScriptAPI/Mathf.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::SliderState, "OrvexEngine.dll", "OrvexEngine", "SliderState")
{
    using OrvexEngine::SliderState;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Field("dragStartPos", &SliderState::dragStartPos);
    c.Field("dragStartValue", &SliderState::dragStartValue);
    c.Field("isDragging", &SliderState::isDragging);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::SystemClock, "OrvexEngine.dll", "OrvexEngine", "SystemClock")
{
    c.Attributes(SR::ClassAttr::Sealed);
    c.Method<&OrvexEngine::SystemClock::get_now>("get_now");
}

namespace OrvexEngine
{
SliderHandler::SliderHandler(Rect position, float currentValue, float size, float start, float end,
                             Ref<GUIStyle> slider, Ref<GUIStyle> thumb, bool horiz, int32_t id)
    : m_Position(position),
      m_CurrentValue(currentValue),
      m_Size(size),
      m_Start(start),
      m_End(end),
      m_Slider(std::move(slider)),
      m_Thumb(std::move(thumb)),
      m_Horiz(horiz),
      m_ID(id)
{
}

float SliderHandler::Handle()
{
    if (!m_Slider || !m_Thumb)
        return m_CurrentValue;
    switch (Event::get_current()->GetTypeForControl(m_ID))
    {
    case EventType::MouseDown:
        return OnMouseDown();
    case EventType::MouseDrag:
        return OnMouseDrag();
    case EventType::MouseUp:
        return OnMouseUp();
    case EventType::Repaint:
        return OnRepaint();
    default:
        return m_CurrentValue;
    }
}

float SliderHandler::OnMouseDown()
{
    Ref<Event> current = Event::get_current();
    if (!m_Position.Contains(current->get_mousePosition()) || IsEmptySlider())
        return m_CurrentValue;
    // Zero means that no trough press is being repeated. It stays zero for a thumb drag, which
    // keeps OnRepaint from letting go of the control while the mouse is over the thumb.
    GUI::set_scrollTroughSide(0);
    GUIUtility::set_hotControl(m_ID);
    current->Use();
    if (ThumbSelectionRect().Contains(current->get_mousePosition()))
    {
        // The drag starts from the clamped value, so a value outside the range does not make the
        // thumb lag behind the mouse. The value returned is unchanged, since pressing the thumb
        // moves nothing yet.
        StartDraggingWithValue(ClampedCurrentValue());
        return m_CurrentValue;
    }
    GUI::set_changed(true);
    if (SupportsPageMovements())
    {
        // Clears a drag left from an earlier press, because OnMouseUp does not reset the flag;
        // otherwise moving the mouse while paging would drag the thumb.
        GetSliderState()->isDragging = false;
        GUI::set_nextScrollStepTime(SystemClock::get_now().AddMilliseconds(250.0));
        GUI::set_scrollTroughSide(CurrentScrollTroughSide());
        return PageMovementValue();
    }
    // Without paging the thumb jumps to the mouse and the same press goes on as a drag.
    const float value = ValueForCurrentMousePosition();
    StartDraggingWithValue(value);
    return Clamp(value);
}

float SliderHandler::OnMouseDrag()
{
    if (GUIUtility::get_hotControl() != m_ID)
        return m_CurrentValue;
    Ref<SliderState> state = GetSliderState();
    if (!state->isDragging)
        return m_CurrentValue;
    GUI::set_changed(true);
    Event::get_current()->Use();
    // Counts from the drag start and not from the last event, so rounding does not add up. With
    // 100 pixels per value, a drag begun at pixel 55 with value 0.5 gives 0.5 + 20 / 100 = 0.7 at
    // pixel 75.
    return Clamp(state->dragStartValue + (MousePosition() - state->dragStartPos) / ValuesPerPixel());
}

float SliderHandler::OnMouseUp()
{
    if (GUIUtility::get_hotControl() == m_ID)
    {
        Event::get_current()->Use();
        GUIUtility::set_hotControl(0);
    }
    return m_CurrentValue;
}

float SliderHandler::OnRepaint()
{
    m_Slider->Draw(m_Position, GUIContent::get_none(), m_ID);
    m_Thumb->Draw(ThumbRect(), GUIContent::get_none(), m_ID);
    const Vector2 mouse = Event::get_current()->get_mousePosition();
    if (GUIUtility::get_hotControl() != m_ID || !m_Position.Contains(mouse) || IsEmptySlider())
        return m_CurrentValue;
    if (ThumbRect().Contains(mouse))
    {
        // Paging stops once the thumb has reached the finger.
        if (GUI::get_scrollTroughSide() != 0)
            GUIUtility::set_hotControl(0);
        return m_CurrentValue;
    }
    GUI::InternalRepaintEditorWindow();
    const SR::DateTime now = SystemClock::get_now();
    if (SR::DateTime::op_LessThan(now, GUI::get_nextScrollStepTime()))
        return m_CurrentValue;
    // Paging goes on only while the mouse is on the side where the press began, so the thumb does
    // not swing back and forth around it. A stored side of 0 equals neither 1 nor -1 and therefore
    // ends here too.
    if (CurrentScrollTroughSide() != GUI::get_scrollTroughSide())
        return m_CurrentValue;
    GUI::set_nextScrollStepTime(now.AddMilliseconds(30.0));
    if (SupportsPageMovements())
    {
        GetSliderState()->isDragging = false;
        GUI::set_changed(true);
        return PageMovementValue();
    }
    return ClampedCurrentValue();
}

void SliderHandler::StartDraggingWithValue(float value)
{
    Ref<SliderState> state = GetSliderState();
    state->dragStartPos = MousePosition();
    state->dragStartValue = value;
    state->isDragging = true;
}

bool SliderHandler::SupportsPageMovements() const
{
    // Without a size there is no page length to step by.
    return m_Size != 0.0f && GUI::get_usePageScrollbars();
}

Ref<SliderState> SliderHandler::GetSliderState() const
{
    return GUIUtility::GetStateObject<SliderState>(m_ID);
}

int32_t SliderHandler::CurrentScrollTroughSide() const
{
    const Vector2 mouse = Event::get_current()->get_mousePosition();
    const Rect thumb = ThumbRect();
    const float along = m_Horiz ? mouse.x : mouse.y;
    const float edge = m_Horiz ? thumb.m_XMin : thumb.m_YMin;
    // Compares with the near edge of the thumb in window coordinates. That is enough to tell the
    // sides apart, as both callers have already dealt with a mouse on the thumb.
    return along > edge ? 1 : -1;
}

float SliderHandler::PageMovementValue() const
{
    const float sign = m_Start > m_End ? -1.0f : 1.0f;
    // A page is nine tenths of the size, so a tenth of the old view stays visible: from 20 with
    // size 10 the next page starts at 29. The sign turns the step round when the range runs
    // downwards.
    const float step = sign * m_Size * 0.9f;
    const float value = MousePosition() > PageUpMovementBound() ? m_CurrentValue + step : m_CurrentValue - step;
    return Clamp(value);
}

float SliderHandler::ValueForCurrentMousePosition() const
{
    const Rect thumb = ThumbRect();
    const float extent = m_Horiz ? thumb.m_Width : thumb.m_Height;
    // Puts the middle of the thumb under the mouse. With size 0, a 10 pixel thumb, 100 pixels per
    // value and start 0, pixel 55 gives (55 - 5) / 100 = 0.5.
    return (MousePosition() - extent * 0.5f) / ValuesPerPixel() + m_Start - m_Size * 0.5f;
}

float SliderHandler::Clamp(float value) const
{
    return Mathf::Clamp(value, MinValue(), MaxValue());
}

float SliderHandler::MousePosition() const
{
    const Vector2 mouse = Event::get_current()->get_mousePosition();
    return m_Horiz ? mouse.x - m_Position.m_XMin : mouse.y - m_Position.m_YMin;
}

float SliderHandler::ValuesPerPixel() const
{
    // In spite of the name, the result is pixels per unit of value, and it is negative when the
    // end lies below the start. Padding and the minimum thumb length are taken off first, as the
    // thumb cannot travel through them. Start and end must differ.
    const Ref<RectOffset> padding = m_Slider->get_padding();
    if (m_Horiz)
        return (m_Position.m_Width - float(padding->get_horizontal()) - ThumbSize()) / (m_End - m_Start);
    return (m_Position.m_Height - float(padding->get_vertical()) - ThumbSize()) / (m_End - m_Start);
}

Rect SliderHandler::ThumbRect() const
{
    return m_Horiz ? HorizontalThumbRect() : VerticalThumbRect();
}

Rect SliderHandler::ThumbSelectionRect() const
{
    Rect rect = ThumbRect();
    // Makes a thin thumb easier to hit without moving its centre: one 4 pixels wide is shifted 4
    // to the left and becomes 12 wide.
    if (rect.m_Width < 12.0f)
    {
        rect.m_XMin -= (12.0f - rect.m_Width) / 2.0f;
        rect.m_Width = 12.0f;
    }
    if (rect.m_Height < 12.0f)
    {
        rect.m_YMin -= (12.0f - rect.m_Height) / 2.0f;
        rect.m_Height = 12.0f;
    }
    return rect;
}

float SliderHandler::PageUpMovementBound() const
{
    const Rect thumb = ThumbRect();
    // The far edge of the thumb, measured from the slider's own corner like MousePosition, so that
    // the two can be compared.
    return m_Horiz ? thumb.get_xMax() - m_Position.m_XMin : thumb.get_yMax() - m_Position.m_YMin;
}

float SliderHandler::MinValue() const
{
    return Mathf::Min(m_Start, m_End);
}

float SliderHandler::MaxValue() const
{
    // The value marks the near end of the thumb, so the size must still fit behind it: a range of
    // 0 to 10 with size 2 ends at 8.
    return Mathf::Max(m_Start, m_End) - m_Size;
}

Rect SliderHandler::HorizontalThumbRect() const
{
    const Ref<RectOffset> p = m_Slider->get_padding();
    // An empty range has no pixels per value: the thumb rests at the start.
    const float k = IsEmptySlider() ? 0.0f : ValuesPerPixel();
    const float c = ClampedCurrentValue();
    // For 0 to 10 with size 2, a 10 pixel thumb and 110 pixels of width, k is 10 and the thumb is
    // 10 * 2 + 10 = 30 wide. At value 8 it starts at 80 and ends exactly at 110.
    if (m_Start < m_End || IsEmptySlider())
        return Rect(k * (c - m_Start) + m_Position.m_XMin + float(p->get_left()),
                    m_Position.m_YMin + float(p->get_top()), k * m_Size + ThumbSize(),
                    m_Position.m_Height - float(p->get_vertical()));
    // With a falling range k is negative, so the size is subtracted to lengthen the thumb, and its
    // far value gives the left edge. From 10 to 0 with size 2 and k = -10, value 8 lies at pixel 0
    // and value 0 at pixel 80.
    return Rect(k * (c + m_Size - m_Start) + m_Position.m_XMin + float(p->get_left()), m_Position.m_YMin,
                ThumbSize() - k * m_Size, m_Position.m_Height);
}

Rect SliderHandler::VerticalThumbRect() const
{
    const Ref<RectOffset> p = m_Slider->get_padding();
    const float k = IsEmptySlider() ? 0.0f : ValuesPerPixel();
    const float c = ClampedCurrentValue();
    // The same two cases as in the horizontal layout, along the y axis.
    if (m_Start < m_End || IsEmptySlider())
        return Rect(m_Position.m_XMin + float(p->get_left()),
                    k * (c - m_Start) + m_Position.m_YMin + float(p->get_top()),
                    m_Position.m_Width - float(p->get_horizontal()), k * m_Size + ThumbSize());
    return Rect(m_Position.m_XMin + float(p->get_left()),
                k * (c + m_Size - m_Start) + m_Position.m_YMin + float(p->get_top()),
                m_Position.m_Width - float(p->get_horizontal()), ThumbSize() - k * m_Size);
}

float SliderHandler::ThumbSize() const
{
    const Ref<RectOffset> padding = m_Thumb->get_padding();
    // A fixed size of 0 counts as not set, and the thumb's padding then gives its minimum length.
    if (m_Horiz)
        return m_Thumb->get_fixedWidth() != 0.0f ? m_Thumb->get_fixedWidth() : float(padding->get_horizontal());
    return m_Thumb->get_fixedHeight() != 0.0f ? m_Thumb->get_fixedHeight() : float(padding->get_vertical());
}
} // namespace OrvexEngine
