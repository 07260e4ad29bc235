/*
 * Declares a control whose writes to the value, through set_value, set_normalizedValue or either
 * Set, end in one overload that can skip the notification. Direction is the single stored setting
 * for orientation; axis and reversal are computed from it on demand and cannot disagree with it.
 * The two rects are settings, while their parents and the fill image are caches that the private
 * helpers refresh before drawing.
 */
#pragma once

// A value between a minimum and a maximum, optionally whole numbers, shown by
// a fill rect (or a filled image) and a handle placed through their anchors;
// moved by presses, drags and moves along its axis.

#include <cstdint>

#include "ScriptAPI/OrvexEvent.h"
#include "ScriptAPI/UI/Selectable.h"

namespace OrvexEngine
{
namespace UI
{
class Image;

class Slider : public Selectable,
               public EventSystems::IDragHandler,
               public EventSystems::IInitializePotentialDragHandler,
               public ICanvasElement
{
    ORVEX_SCRIPT_OBJECT(Slider, Selectable)
public:
    // Each value combines an axis with a sense: the last two are vertical, and RightToLeft and
    // TopToBottom are reversed.
    enum class Direction : int32_t
    {
        LeftToRight = 0,
        RightToLeft = 1,
        BottomToTop = 2,
        TopToBottom = 3,
    };
    enum class Axis : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };
    // Gives the float event a named class of its own, which can be registered with the script
    // runtime and stored in a serialized field.
    class SliderEvent final : public Events::OrvexEvent<float>
    {
        ORVEX_SCRIPT_OBJECT(SliderEvent, Events::OrvexEvent<float>)
    };

    void ScriptConstructor();

    Ref<RectTransform> get_fillRect() const { return m_FillRect; }
    void set_fillRect(Ref<RectTransform> value);
    Ref<RectTransform> get_handleRect() const { return m_HandleRect; }
    void set_handleRect(Ref<RectTransform> value);
    Direction get_direction() const { return m_Direction; }
    void set_direction(Direction value);
    float get_minValue() const { return m_MinValue; }
    void set_minValue(float value);
    float get_maxValue() const { return m_MaxValue; }
    void set_maxValue(float value);
    bool get_wholeNumbers() const { return m_WholeNumbers; }
    void set_wholeNumbers(bool value);
    float get_value() const;
    void set_value(float value) { Set(value); }
    float get_normalizedValue() const;
    void set_normalizedValue(float value);
    Ref<SliderEvent> get_onValueChanged() const { return m_OnValueChanged; }
    // Null is accepted: Set tests the event before invoking it.
    void set_onValueChanged(Ref<SliderEvent> value) { m_OnValueChanged = std::move(value); }
    // A tenth of the range, so limits 0 and 5 give 0.5; whole numbers step by 1 however wide the
    // range is.
    float get_stepSize() const { return m_WholeNumbers ? 1.0f : (m_MaxValue - m_MinValue) * 0.1f; }
    Axis get_axis() const
    {
        return m_Direction == Direction::BottomToTop || m_Direction == Direction::TopToBottom ? Axis::Vertical
                                                                                              : Axis::Horizontal;
    }
    // True where the value grows against the coordinate axis, that is towards the left or the
    // bottom. Drawing and dragging both mirror with 1 - t, and must keep doing so together.
    bool get_reverseValue() const
    {
        return m_Direction == Direction::RightToLeft || m_Direction == Direction::TopToBottom;
    }
    // The short form notifies listeners; pass false to the other overload for a silent change.
    void Set(float input) { Set(input, true); }
    void Set(float input, bool sendCallback);
    void SetDirection(Direction direction, bool includeRectLayouts);

    // Empty because UpdateVisuals writes the anchors at the moment of a change, leaving nothing
    // for the canvas update.
    void Rebuild(CanvasUpdate) override {}
    // This and get_transform forward to the component side. The qualified names matter: a plain
    // call would enter the same override again.
    bool IsDestroyed() const override { return UIBehaviour::IsDestroyed(); }
    Ref<Transform> get_transform() const override { return Component::get_transform(); }
    void OnDrag(Ref<EventSystems::PointerEventData> eventData) override;
    void OnInitializePotentialDrag(Ref<EventSystems::PointerEventData> eventData) override;
    void OnPointerDown(Ref<EventSystems::PointerEventData> eventData) override;
    void OnMove(Ref<EventSystems::AxisEventData> eventData) override;
    Ref<Selectable> FindSelectableOnLeft() override;
    Ref<Selectable> FindSelectableOnRight() override;
    Ref<Selectable> FindSelectableOnUp() override;
    Ref<Selectable> FindSelectableOnDown() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;

    Ref<RectTransform> m_FillRect;
    Ref<RectTransform> m_HandleRect;
    Direction m_Direction = Direction::LeftToRight;
    float m_MinValue = 0.0f;
    float m_MaxValue = 1.0f;
    bool m_WholeNumbers = false;
    float m_Value = 1.0f;
    Ref<SliderEvent> m_OnValueChanged;
    // From here to m_HandleContainerRect the fields are derived from the two rects above and
    // refreshed by UpdateCachedReferences.
    Ref<Image> m_FillImage;
    Ref<Transform> m_FillTransform;
    Ref<RectTransform> m_FillContainerRect;
    Ref<Transform> m_HandleTransform;
    Ref<RectTransform> m_HandleContainerRect;
    // The grab point relative to the handle's pivot; zero unless the last accepted press landed on
    // the handle.
    Vector2 m_Offset{0.0f, 0.0f};
    DrivenRectTransformTracker m_Tracker;

private:
    bool MayDrag(const Ref<EventSystems::PointerEventData>& eventData);
    void UpdateCachedReferences();
    void UpdateVisuals();
    void UpdateDrag(const Ref<EventSystems::PointerEventData>& eventData, const Ref<Camera>& cam);
};
} // namespace UI
} // namespace OrvexEngine

ORVEX_SCRIPT_ENUM(OrvexEngine::UI::Slider::Direction, "OrvexEngine.dll", "OrvexEngine.UI", "Slider/Direction")
ORVEX_SCRIPT_ENUM(OrvexEngine::UI::Slider::Axis, "OrvexEngine.dll", "OrvexEngine.UI", "Slider/Axis")
