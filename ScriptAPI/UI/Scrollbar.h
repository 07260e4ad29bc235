/*
 * Declares a draggable control that adds drag handlers and a canvas element to the press, move and
 * neighbour search methods it overrides from Selectable. The direction alone decides both the axis
 * and whether the value runs backwards, so these are worked out on request and cannot disagree
 * with it. The value setter and the one-argument Set both end in the two-argument Set with the
 * callback flag on. Reading the value back goes through the quantising getter, so it can differ
 * from the stored field.
 */
#pragma once

// A value in [0, 1] shown by a handle of a given size along a track, moved
// by drags, by moves along its axis and by paging towards a held pointer;
// optionally quantised into steps. The scroll view drives and listens to it.

#include <cstdint>

#include "ScriptAPI/OrvexEvent.h"
#include "ScriptAPI/UI/Selectable.h"

namespace OrvexEngine
{
namespace UI
{
class Scrollbar : public Selectable,
                  public EventSystems::IBeginDragHandler,
                  public EventSystems::IDragHandler,
                  public EventSystems::IInitializePotentialDragHandler,
                  public ICanvasElement
{
    ORVEX_SCRIPT_OBJECT(Scrollbar, Selectable)
public:
    // The numbers are spelled out because the enum is registered with the script side; renumbering
    // would change the meaning of any direction already kept as an integer.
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
    class ScrollEvent final : public Events::OrvexEvent<float>
    {
        ORVEX_SCRIPT_OBJECT(ScrollEvent, Events::OrvexEvent<float>)
    };

    void ScriptConstructor();

    Ref<RectTransform> get_handleRect() const { return m_HandleRect; }
    void set_handleRect(Ref<RectTransform> value);
    Direction get_direction() const { return m_Direction; }
    void set_direction(Direction value);
    // The stored value quantised into the steps.
    float get_value() const;
    void set_value(float value) { Set(value); }
    float get_size() const { return m_Size; }
    void set_size(float value);
    int32_t get_numberOfSteps() const { return m_NumberOfSteps; }
    void set_numberOfSteps(int32_t value);
    Ref<ScrollEvent> get_onValueChanged() const { return m_OnValueChanged; }
    // Replaces the whole event object, so listeners added to the previous one are not carried
    // over.
    void set_onValueChanged(Ref<ScrollEvent> value) { m_OnValueChanged = std::move(value); }
    // The gaps between stops number one less than the stops, so 5 steps give 1 / 4 = 0.25. Counts
    // of 0 and 1 would divide by -1 or 0 and take the fixed 0.1 instead.
    float get_stepSize() const { return m_NumberOfSteps > 1 ? 1.0f / static_cast<float>(m_NumberOfSteps - 1) : 0.1f; }
    Axis get_axis() const
    {
        return m_Direction == Direction::BottomToTop || m_Direction == Direction::TopToBottom ? Axis::Vertical
                                                                                              : Axis::Horizontal;
    }
    // Combines with get_axis to cover all four directions: TopToBottom is Vertical and reversed,
    // BottomToTop is Vertical and not reversed.
    bool get_reverseValue() const
    {
        return m_Direction == Direction::RightToLeft || m_Direction == Direction::TopToBottom;
    }
    void Set(float input) { Set(input, true); }
    void Set(float input, bool sendCallback);
    void SetDirection(Direction direction, bool includeRectLayouts);

    // Empty because the canvas element interface asks for it, while this control does no work in
    // that phase.
    void Rebuild(CanvasUpdate) override {}
    bool IsDestroyed() const override { return UIBehaviour::IsDestroyed(); }
    Ref<Transform> get_transform() const override { return Component::get_transform(); }
    void OnBeginDrag(Ref<EventSystems::PointerEventData> eventData) override;
    void OnDrag(Ref<EventSystems::PointerEventData> eventData) override;
    void OnInitializePotentialDrag(Ref<EventSystems::PointerEventData> eventData) override;
    void OnPointerDown(Ref<EventSystems::PointerEventData> eventData) override;
    void OnPointerUp(Ref<EventSystems::PointerEventData> eventData) override;
    void OnMove(Ref<EventSystems::AxisEventData> eventData) override;
    // Selectable::OnMove reaches the four finders through virtual calls, so these overrides also
    // decide where a move handled by the base goes.
    Ref<Selectable> FindSelectableOnLeft() override;
    Ref<Selectable> FindSelectableOnRight() override;
    Ref<Selectable> FindSelectableOnUp() override;
    Ref<Selectable> FindSelectableOnDown() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;

    Ref<RectTransform> m_HandleRect;
    Direction m_Direction = Direction::LeftToRight;
    float m_Value = 1.0f;
    float m_Size = 0.2f;
    int32_t m_NumberOfSteps = 0;
    Ref<ScrollEvent> m_OnValueChanged;
    Ref<RectTransform> m_ContainerRect;
    Vector2 m_Offset{0.0f, 0.0f};
    DrivenRectTransformTracker m_Tracker;
    Ref<Coroutine> m_PointerDownRepeat;
    bool isPointerDownAndNotDragging = false;

private:
    bool MayDrag(const Ref<EventSystems::PointerEventData>& eventData);
    void UpdateCachedReferences();
    void UpdateVisuals();
    void UpdateDrag(const Ref<EventSystems::PointerEventData>& eventData);
    ScriptRuntime::Enumerator ClickRepeat(Ref<EventSystems::PointerEventData> eventData);
};
} // namespace UI
} // namespace OrvexEngine

ORVEX_SCRIPT_ENUM(OrvexEngine::UI::Scrollbar::Direction, "OrvexEngine.dll", "OrvexEngine.UI", "Scrollbar/Direction")
ORVEX_SCRIPT_ENUM(OrvexEngine::UI::Scrollbar::Axis, "OrvexEngine.dll", "OrvexEngine.UI", "Scrollbar/Axis")
