#pragma once

// The logic of the immediate-mode slider, built anew for every GUI.Slider
// call: what the value is after the current event, and the trough and thumb
// drawn on Repaint. Scrollbars use it as their middle part: a thumb with a
// size, paging when the trough beside the thumb is pressed, repeated while
// the press is held (250 ms, then every 30 ms, by DateTime.Now).

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "ScriptAPI/GUIStyle.h"

namespace OrvexEngine
{
// A slider's drag start, kept per control id between events.
class SliderState final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(SliderState, ScriptRuntime::Object)
public:
    float dragStartPos;
    float dragStartValue;
    bool isDragging;
};

// The wall clock of the repeat timing (DateTime.Now, which tests replace).
class SystemClock final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(SystemClock, ScriptRuntime::Object)
public:
    static ScriptRuntime::DateTime get_now() { return ScriptRuntime::DateTime::get_Now(); }
};

class SliderHandler
{
public:
    SliderHandler(Rect position, float currentValue, float size, float start, float end, Ref<GUIStyle> slider,
                  Ref<GUIStyle> thumb, bool horiz, int32_t id);

    float Handle();

    // The geometry, for the tests of its cases.
    Rect ThumbRect() const;
    Rect ThumbSelectionRect() const;

private:
    float OnMouseDown();
    float OnMouseDrag();
    float OnMouseUp();
    float OnRepaint();
    bool IsEmptySlider() const { return m_Start == m_End; }
    float ClampedCurrentValue() const { return Clamp(m_CurrentValue); }
    void StartDraggingWithValue(float value);
    bool SupportsPageMovements() const;
    Ref<SliderState> GetSliderState() const;
    int32_t CurrentScrollTroughSide() const;
    float PageMovementValue() const;
    float ValueForCurrentMousePosition() const;
    float Clamp(float value) const;
    float MousePosition() const;
    float ValuesPerPixel() const;
    float PageUpMovementBound() const;
    float MinValue() const;
    float MaxValue() const;
    Rect HorizontalThumbRect() const;
    Rect VerticalThumbRect() const;
    float ThumbSize() const;

    Rect m_Position;
    float m_CurrentValue;
    float m_Size;
    float m_Start;
    float m_End;
    Ref<GUIStyle> m_Slider;
    Ref<GUIStyle> m_Thumb;
    bool m_Horiz;
    int32_t m_ID;
};
} // namespace OrvexEngine
