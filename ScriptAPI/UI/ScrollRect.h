/*
 * Declares the scroll view's settings, its computed positions and the state carried between
 * frames. Most setters only store a value, which the next drag, wheel step or LateUpdate picks up;
 * the scrollbar setters also move the listener, and the position setters move the content at once.
 * The event handlers and LateUpdate meet in SetContentAnchoredPosition, while the normalised
 * setters go through the private SetNormalizedPosition. The private helpers rely on being called
 * in a set order and are kept from outside callers.
 */
#pragma once

// Moves a content rect inside a view rect on drags and scroll-wheel events,
// with free, elastic or clamped edges, inertia that decays after a release,
// optional scrollbars kept in two-way sync and a normalised position.

#include <cstdint>

#include "ScriptAPI/OrvexEvent.h"
#include "ScriptAPI/UI/Scrollbar.h"

namespace OrvexEngine
{
namespace UI
{
class ScrollRect : public EventSystems::UIBehaviour,
                   public EventSystems::IBeginDragHandler,
                   public EventSystems::IInitializePotentialDragHandler,
                   public EventSystems::IDragHandler,
                   public EventSystems::IEndDragHandler,
                   public EventSystems::IScrollHandler,
                   public ICanvasElement
{
    ORVEX_SCRIPT_OBJECT(ScrollRect, EventSystems::UIBehaviour)
public:
    // What happens at an edge: no limit, a spring back, or a hard stop. The numbers belong to a
    // serialized field, so renumbering would change the meaning of stored data.
    enum class MovementType : int32_t
    {
        Unrestricted = 0,
        Elastic = 1,
        Clamped = 2,
    };
    // A named, non-generic type for the event, so that it can be registered and serialized as a
    // class of its own.
    class ScrollRectEvent final : public Events::OrvexEvent<Vector2>
    {
        ORVEX_SCRIPT_OBJECT(ScrollRectEvent, Events::OrvexEvent<Vector2>)
    };

    void ScriptConstructor();

    Ref<RectTransform> get_content() const { return m_Content; }
    // Does not measure or redraw; the new content shows up in the bounds at the next UpdateBounds.
    void set_content(Ref<RectTransform> value) { m_Content = std::move(value); }
    bool get_horizontal() const { return m_Horizontal; }
    void set_horizontal(bool value) { m_Horizontal = value; }
    bool get_vertical() const { return m_Vertical; }
    void set_vertical(bool value) { m_Vertical = value; }
    MovementType get_movementType() const { return m_MovementType; }
    void set_movementType(MovementType value) { m_MovementType = value; }
    float get_elasticity() const { return m_Elasticity; }
    void set_elasticity(float value) { m_Elasticity = value; }
    bool get_inertia() const { return m_Inertia; }
    void set_inertia(bool value) { m_Inertia = value; }
    float get_decelerationRate() const { return m_DecelerationRate; }
    void set_decelerationRate(float value) { m_DecelerationRate = value; }
    float get_scrollSensitivity() const { return m_ScrollSensitivity; }
    void set_scrollSensitivity(float value) { m_ScrollSensitivity = value; }
    Ref<Scrollbar> get_horizontalScrollbar() const { return m_HorizontalScrollbar; }
    void set_horizontalScrollbar(Ref<Scrollbar> value);
    Ref<Scrollbar> get_verticalScrollbar() const { return m_VerticalScrollbar; }
    void set_verticalScrollbar(Ref<Scrollbar> value);
    Ref<ScrollRectEvent> get_onValueChanged() const { return m_OnValueChanged; }
    void set_onValueChanged(Ref<ScrollRectEvent> value) { m_OnValueChanged = std::move(value); }
    Vector2 get_velocity() const { return m_Velocity; }
    // Takes effect in LateUpdate while no drag is running. With inertia off, it is reset to zero
    // there unless the elastic spring is at work.
    void set_velocity(Vector2 value) { m_Velocity = value; }
    Ref<RectTransform> get_viewRect();

    Vector2 get_normalizedPosition();
    void set_normalizedPosition(Vector2 value);
    // Not const, like its vertical twin, because reading the position refreshes the cached bounds
    // first.
    float get_horizontalNormalizedPosition();
    void set_horizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    float get_verticalNormalizedPosition();
    void set_verticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    // Does the same as the property setter above, but this name and the next one are looked up as
    // strings when a scrollbar is bound.
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }

    void Rebuild(CanvasUpdate executing) override;
    // Ends the glide only. Content past an elastic edge is still pulled back.
    virtual void StopMovement() { m_Velocity = Vector2(0.0f, 0.0f); }
    void OnScroll(Ref<EventSystems::PointerEventData> data) override;
    void OnInitializePotentialDrag(Ref<EventSystems::PointerEventData> eventData) override;
    void OnBeginDrag(Ref<EventSystems::PointerEventData> eventData) override;
    void OnEndDrag(Ref<EventSystems::PointerEventData> eventData) override;
    void OnDrag(Ref<EventSystems::PointerEventData> eventData) override;
    // Overridable, so a subclass can adjust or refuse the positions that come from dragging, wheel
    // and inertia. Moves by normalised position do not pass through here.
    virtual void SetContentAnchoredPosition(Vector2 position);
    virtual void LateUpdate();
    bool IsDestroyed() const override { return UIBehaviour::IsDestroyed(); }
    Ref<Transform> get_transform() const override { return Component::get_transform(); }
    bool IsActive() const override;
    void OnEnable() override;
    void OnDisable() override;

    // How far content moved by delta must go back to respect the edges.
    Vector2 CalculateOffset(Vector2 delta) const;
    // The response to an overstretch; 0 for an empty view.
    static float RubberDelta(float overStretching, float viewSize);
    void UpdateBounds();
    Bounds get_contentBounds() const { return m_ContentBounds; }
    Bounds get_viewBounds() const { return m_ViewBounds; }

    Ref<RectTransform> m_Content;
    bool m_Horizontal = true;
    bool m_Vertical = true;
    MovementType m_MovementType = MovementType::Elastic;
    // Smoothing time in seconds for the spring back: smaller values return faster.
    float m_Elasticity = 0.1f;
    bool m_Inertia = true;
    float m_DecelerationRate = 0.135f;
    float m_ScrollSensitivity = 1.0f;
    Ref<Scrollbar> m_HorizontalScrollbar;
    Ref<Scrollbar> m_VerticalScrollbar;
    Ref<ScrollRectEvent> m_OnValueChanged;
    // Cursor and content position at the start of the drag, the cursor in the view's local space.
    // They mean something only while a drag is running.
    Vector2 m_PointerStartLocalCursor{0.0f, 0.0f};
    Vector2 m_ContentStartPosition{0.0f, 0.0f};
    Ref<RectTransform> m_ViewRect;
    // In the view's local space and enlarged to at least the view's size, so it can be bigger than
    // the real content.
    Bounds m_ContentBounds{};
    Bounds m_ViewBounds{};
    // Units per second of the anchored position, measured during a drag and used up afterwards.
    Vector2 m_Velocity{0.0f, 0.0f};
    bool m_Dragging = false;
    // Snapshot from the last UpdatePrevData; a difference from it is what triggers the event in
    // LateUpdate.
    Vector2 m_PrevPosition{0.0f, 0.0f};
    Bounds m_PrevContentBounds{};
    Bounds m_PrevViewBounds{};
    // True from the first PostLayout rebuild until the object is disabled.
    bool m_HasRebuiltLayout = false;
    // Scratch space for the four content corners, kept so that measuring does not allocate each
    // time.
    ScriptRuntime::ArrayRef<Vector3> m_Corners;

private:
    Bounds GetBounds();
    void UpdatePrevData();
    void UpdateScrollbars(Vector2 offset);
    void SetNormalizedPosition(float value, int32_t axis);
    void EnsureLayoutHasRebuilt();
    void Bind(const Ref<Scrollbar>& bar, int32_t axis);
    void Unbind(const Ref<Scrollbar>& bar, int32_t axis);
};
} // namespace UI
} // namespace OrvexEngine

ORVEX_SCRIPT_ENUM(OrvexEngine::UI::ScrollRect::MovementType, "OrvexEngine.dll", "OrvexEngine.UI",
                  "ScrollRect/MovementType")
