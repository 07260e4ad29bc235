/*
 * Turns drags, wheel steps, inertia and scrollbar moves into positions of the content rect, and
 * reports the result as a normalised value per axis. The input handlers work out a target, correct
 * it with CalculateOffset where the movement type asks for it, and pass it to
 * SetContentAnchoredPosition. LateUpdate adds the motion that continues without input and, if
 * something changed, updates the scrollbars and raises the event. These steps share m_ViewBounds
 * and m_ContentBounds, both in the view rect's local space, which UpdateBounds has to refresh
 * before they are read. Scrollbars call back into SetNormalizedPosition, so changes travel both
 * ways.
 */
#include "ScriptAPI/Attributes.h"
#include "ScriptAPI/UI/ScrollRect.h"

#include <cmath>
#include <limits>

#include "ScriptAPI/Mathf.h"
#include "ScriptAPI/SerializationAttributes.h"
#include "ScriptAPI/Time.h"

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
// Returns a reference so that callers can assign to one component. Axis 0 is x and any other value
// is y.
float& ScrollRectAxis(Vector2& v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}

// Read-only counterpart for sizes and corners of bounds, which arrive as temporaries that the
// reference version cannot bind to.
float ScrollRectAxis(Vector3 v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}

// A box that only moved counts as different, just like one that was resized, because centre and
// extents both have to match.
bool SameBounds(const Bounds& a, const Bounds& b)
{
    return a.m_Center == b.m_Center && a.m_Extents == b.m_Extents;
}

Vector2 Flat(Vector3 v)
{
    return Vector2(v.x, v.y);
}
} // namespace

// Repeats the defaults of the header's member initialisers, so a changed default has to be edited
// in both places. The event object has no initialiser there and is created here.
void ScrollRect::ScriptConstructor()
{
    m_Horizontal = true;
    m_Vertical = true;
    m_MovementType = MovementType::Elastic;
    m_Elasticity = 0.1f;
    m_Inertia = true;
    m_DecelerationRate = 0.135f;
    m_ScrollSensitivity = 1.0f;
    m_OnValueChanged = Events::NewEvent<ScrollRectEvent>();
    m_Corners = SR::ArrayRef<Vector3>::New(4);
}

// Makes value changes of the bar call this object's setter for the given axis. An empty field, a
// destroyed bar or a bar without an event is skipped, so callers need no test of their own.
void ScrollRect::Bind(const Ref<Scrollbar>& bar, int32_t axis)
{
    if (!IsAlive(bar) || !bar->get_onValueChanged())
        return;
    // The lookup goes by name and parameter count, so these strings have to match the methods
    // registered at the end of the file. Renaming one side only breaks the binding at run time,
    // not at compile time.
    const SR::Method* method =
        GetClass().FindMethod(axis == 0 ? "SetHorizontalNormalizedPosition" : "SetVerticalNormalizedPosition", 1);
    bar->get_onValueChanged()->AddListener(Events::OrvexAction<float>::Create(Ref<SR::Object>(this), *method));
}

// The action built here is a new object, not the one Bind added, so removal depends on both naming
// the same target and method. Keep the two lookups identical.
void ScrollRect::Unbind(const Ref<Scrollbar>& bar, int32_t axis)
{
    if (!IsAlive(bar) || !bar->get_onValueChanged())
        return;
    const SR::Method* method =
        GetClass().FindMethod(axis == 0 ? "SetHorizontalNormalizedPosition" : "SetVerticalNormalizedPosition", 1);
    bar->get_onValueChanged()->RemoveListener(Events::OrvexAction<float>::Create(Ref<SR::Object>(this), *method));
}

// The old bar is released before the field is overwritten, because afterwards its event could no
// longer be reached. Passing null just detaches.
void ScrollRect::set_horizontalScrollbar(Ref<Scrollbar> value)
{
    Unbind(m_HorizontalScrollbar, 0);
    m_HorizontalScrollbar = std::move(value);
    Bind(m_HorizontalScrollbar, 0);
}

void ScrollRect::set_verticalScrollbar(Ref<Scrollbar> value)
{
    Unbind(m_VerticalScrollbar, 1);
    m_VerticalScrollbar = std::move(value);
    Bind(m_VerticalScrollbar, 1);
}

// Falls back to this object's own transform, resolved on first use and then cached. Testing with
// IsAlive also replaces a cached transform that has been destroyed.
Ref<RectTransform> ScrollRect::get_viewRect()
{
    if (!IsAlive(m_ViewRect))
        m_ViewRect = SR::As<RectTransform>(get_transform());
    return m_ViewRect;
}

// Acts only in the PostLayout pass, when the layout has settled the sizes that the bounds are
// measured from.
void ScrollRect::Rebuild(CanvasUpdate executing)
{
    if (executing != CanvasUpdate::PostLayout)
        return;
    UpdateBounds();
    UpdateScrollbars(Vector2(0.0f, 0.0f));
    // Taking the snapshot now keeps LateUpdate from seeing the layout's own changes as a scroll
    // and raising the event for them.
    UpdatePrevData();
    m_HasRebuiltLayout = true;
}

// Counts as inactive without a live content rect. The handlers that test this can therefore use
// m_Content without a check of their own.
bool ScrollRect::IsActive() const
{
    return UIBehaviour::IsActive() && IsAlive(m_Content);
}

// Positions computed before the first layout would rest on unsettled sizes, so one is forced if
// none has run since enabling. During a running rebuild this is skipped, as forcing another would
// re-enter it.
void ScrollRect::EnsureLayoutHasRebuilt()
{
    if (!m_HasRebuiltLayout && !CanvasUpdateRegistry::IsRebuildingLayout())
        Canvas::ForceUpdateCanvases();
}

// Measures the content as an axis-aligned box in the view's local space, so a rotated or scaled
// content rect is covered by the box around its four corners. Without content the result is an
// empty box at the origin.
Bounds ScrollRect::GetBounds()
{
    if (!IsAlive(m_Content))
        return Bounds(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f));
    if (!m_Corners || m_Corners.Length() < 4)
        m_Corners = SR::ArrayRef<Vector3>::New(4);
    const float big = 3.4028235e38f;
    // The minimum starts huge and the maximum hugely negative, so the first corner replaces both.
    Vector3 vMin(big, big, big);
    Vector3 vMax(-big, -big, -big);
    const Matrix4x4 toLocal = get_viewRect()->get_worldToLocalMatrix();
    m_Content->GetWorldCorners(m_Corners);
    for (size_t j = 0; j < 4; ++j)
    {
        const Vector3 v = toLocal.MultiplyPoint3x4(m_Corners[j]);
        vMin = Vector3(std::min(v.x, vMin.x), std::min(v.y, vMin.y), std::min(v.z, vMin.z));
        vMax = Vector3(std::max(v.x, vMax.x), std::max(v.y, vMax.y), std::max(v.z, vMax.z));
    }
    // Starts as a point at the minimum corner and is then stretched to the maximum one.
    Bounds bounds(vMin, Vector3(0.0f, 0.0f, 0.0f));
    bounds.Encapsulate(vMax);
    return bounds;
}

// Refreshes both boxes from the current transforms. Call it after anything that moves or resizes
// the rects, since CalculateOffset and UpdateScrollbars read only the cached boxes.
void ScrollRect::UpdateBounds()
{
    const Rect view = get_viewRect()->get_rect();
    m_ViewBounds = Bounds(Vector3(view.get_center().x, view.get_center().y, 0.0f),
                          Vector3(view.get_width(), view.get_height(), 0.0f));
    m_ContentBounds = GetBounds();
    if (!IsAlive(m_Content))
        return;
    // Content smaller than the view grows to it, away from its pivot.
    Vector3 contentSize = m_ContentBounds.get_size();
    Vector3 contentPos = m_ContentBounds.get_center();
    const Vector3 excess = m_ViewBounds.get_size() - contentSize;
    const Vector2 pivot = m_Content->get_pivot();
    if (excess.x > 0.0f)
    {
        // Shifting the centre keeps the pivot side in place. With a view 100 wide, content 60 wide
        // and pivot 0, the excess is 40 and the centre moves by +20, so the left edge stays and
        // the box grows to the right.
        contentPos.x -= excess.x * (pivot.x - 0.5f);
        contentSize.x = m_ViewBounds.get_size().x;
    }
    if (excess.y > 0.0f)
    {
        contentPos.y -= excess.y * (pivot.y - 0.5f);
        contentSize.y = m_ViewBounds.get_size().y;
    }
    m_ContentBounds.set_size(contentSize);
    m_ContentBounds.set_center(contentPos);
}

// Stores the state that LateUpdate compares against, both to detect a change and to measure the
// drag speed.
void ScrollRect::UpdatePrevData()
{
    m_PrevPosition = IsAlive(m_Content) ? m_Content->get_anchoredPosition() : Vector2(0.0f, 0.0f);
    m_PrevViewBounds = m_ViewBounds;
    m_PrevContentBounds = m_ContentBounds;
}

// Works on the cached boxes without moving anything. With a view from 0 to 100 and content from 10
// to 210 the x offset is -10, and an axis that is switched off gets 0.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const
{
    Vector2 offset(0.0f, 0.0f);
    if (m_MovementType == MovementType::Unrestricted)
        return offset;
    Vector2 min = Flat(m_ContentBounds.get_min()) + delta;
    Vector2 max = Flat(m_ContentBounds.get_max()) + delta;
    const Vector3 viewMin = m_ViewBounds.get_min();
    const Vector3 viewMax = m_ViewBounds.get_max();
    if (m_Horizontal)
    {
        // UpdateBounds has made the content at least as large as the view, so only one side of an
        // axis can show a gap at a time.
        if (min.x > viewMin.x)
            offset.x = viewMin.x - min.x;
        else if (max.x < viewMax.x)
            offset.x = viewMax.x - max.x;
    }
    if (m_Vertical)
    {
        if (max.y < viewMax.y)
            offset.y = viewMax.y - max.y;
        else if (min.y > viewMin.y)
            offset.y = viewMin.y - min.y;
    }
    return offset;
}

// Grows ever more slowly and stays below viewSize. In a view of 100, an overstretch of 100 gives
// (1 - 1 / 1.55) * 100, about 35.5, with the sign of the input.
float ScrollRect::RubberDelta(float overStretching, float viewSize)
{
    // An empty view gives no room to stretch into (the plain formula divides by it).
    if (viewSize <= 0.0f)
        return 0.0f;
    const float sign = overStretching >= 0.0f ? 1.0f : -1.0f;
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize * sign;
}

// Common end of dragging, wheel and inertia: a disabled axis keeps its current coordinate whatever
// the caller computed. m_Content must be alive.
void ScrollRect::SetContentAnchoredPosition(Vector2 position)
{
    const Vector2 current = m_Content->get_anchoredPosition();
    if (!m_Horizontal)
        position.x = current.x;
    if (!m_Vertical)
        position.y = current.y;
    // Moves shorter than about 0.00001 units are dropped, which avoids touching the transform and
    // measuring again for rounding noise.
    if ((position - current).get_sqrMagnitude() >= 9.9999994e-11f)
    {
        m_Content->set_anchoredPosition(position);
        UpdateBounds();
    }
}

// Pressing on gliding content stops it at once, before it is known whether a drag will follow.
void ScrollRect::OnInitializePotentialDrag(Ref<PointerEventData>)
{
    m_Velocity = Vector2(0.0f, 0.0f);
}

// Records the cursor and content positions that OnDrag measures from. Both have to come from the
// same moment, or the content would jump on the first drag event.
void ScrollRect::OnBeginDrag(Ref<PointerEventData> eventData)
{
    if (eventData->button != PointerEventData::InputButton::Left || !IsActive())
        return;
    UpdateBounds();
    m_PointerStartLocalCursor = Vector2(0.0f, 0.0f);
    RectTransformUtility::ScreenPointToLocalPointInRectangle(
        get_viewRect(), eventData->position, eventData->get_pressEventCamera(), m_PointerStartLocalCursor);
    m_ContentStartPosition = m_Content->get_anchoredPosition();
    m_Dragging = true;
}

// Clears the flag even if the content has gone in the meantime. The velocity measured during the
// drag is kept, and LateUpdate carries the content on with it.
void ScrollRect::OnEndDrag(Ref<PointerEventData> eventData)
{
    if (eventData->button != PointerEventData::InputButton::Left)
        return;
    m_Dragging = false;
}

// Places the content from the start of the drag plus the whole cursor movement, not step by step,
// so errors do not add up and the content meets the cursor again after an overstretch.
void ScrollRect::OnDrag(Ref<PointerEventData> eventData)
{
    if (eventData->button != PointerEventData::InputButton::Left || !IsActive())
        return;
    Vector2 localCursor;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(get_viewRect(), eventData->position,
                                                                  eventData->get_pressEventCamera(), localCursor))
        return;
    UpdateBounds();
    Vector2 position = m_ContentStartPosition + (localCursor - m_PointerStartLocalCursor);
    // CalculateOffset expects a shift relative to the measured boxes, hence the subtraction of the
    // current position.
    const Vector2 offset = CalculateOffset(position - m_Content->get_anchoredPosition());
    position = position + offset;
    if (m_MovementType == MovementType::Elastic)
    {
        // Adding the offset has put the content exactly on the edge. Subtracting the rubber value
        // lets it go past again by a damped amount, so a pull of 100 beyond the edge of a 100-wide
        // view shows about 35.5.
        const Vector3 viewSize = m_ViewBounds.get_size();
        if (offset.x != 0.0f)
            position.x -= RubberDelta(offset.x, viewSize.x);
        if (offset.y != 0.0f)
            position.y -= RubberDelta(offset.y, viewSize.y);
    }
    SetContentAnchoredPosition(position);
}

// Moves the content by one wheel step. Only the clamped mode is corrected here; in elastic mode
// the step may pass the edge and LateUpdate pulls it back.
void ScrollRect::OnScroll(Ref<PointerEventData> data)
{
    if (!IsActive())
        return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    Vector2 delta = data->scrollDelta;
    // Wheel and anchored position count y in opposite directions here, so a positive wheel step
    // lowers the content's y.
    delta.y *= -1.0f;
    if (m_Vertical && !m_Horizontal)
    {
        // With one free axis the stronger component drives it, so a sideways wheel also scrolls a
        // vertical list. A delta of (3, 1) becomes (0, 3).
        if (std::fabs(delta.x) > std::fabs(delta.y))
            delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (m_Horizontal && !m_Vertical)
    {
        if (std::fabs(delta.y) > std::fabs(delta.x))
            delta.x = delta.y;
        delta.y = 0.0f;
    }
    Vector2 position = m_Content->get_anchoredPosition() + delta * m_ScrollSensitivity;
    if (m_MovementType == MovementType::Clamped)
        position = position + CalculateOffset(position - m_Content->get_anchoredPosition());
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

// Runs the motion that needs no input: spring back, glide, and the speed measurement during a
// drag. Change detection comes last, so it also covers moves made by handlers or other code since
// the last snapshot.
void ScrollRect::LateUpdate()
{
    if (!IsAlive(m_Content))
        return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const float deltaTime = Time::get_unscaledDeltaTime();
    Vector2 offset = CalculateOffset(Vector2(0.0f, 0.0f));
    if (!m_Dragging && (offset != Vector2(0.0f, 0.0f) || m_Velocity != Vector2(0.0f, 0.0f)))
    {
        Vector2 position = m_Content->get_anchoredPosition();
        const Vector2 anchored = position;
        for (int32_t axis = 0; axis < 2; ++axis)
        {
            // The spring takes precedence over inertia on an axis that is past its edge, while the
            // other axis can still glide.
            if (m_MovementType == MovementType::Elastic && ScrollRectAxis(offset, axis) != 0.0f)
            {
                float speed = ScrollRectAxis(m_Velocity, axis);
                // The helper needs a modifiable vector and anchored is const, hence the copy.
                Vector2 a = anchored;
                ScrollRectAxis(position, axis) =
                    Mathf::SmoothDamp(ScrollRectAxis(a, axis), ScrollRectAxis(a, axis) + ScrollRectAxis(offset, axis),
                                      speed, m_Elasticity, std::numeric_limits<float>::infinity(), deltaTime);
                ScrollRectAxis(m_Velocity, axis) = speed;
            }
            else if (m_Inertia)
            {
                // The rate is the share of speed left after one second, so the decay does not
                // depend on the frame rate: at 0.135, a speed of 1000 falls to 135 in a second.
                ScrollRectAxis(m_Velocity, axis) *= std::pow(m_DecelerationRate, deltaTime);
                // The decay alone would not reach zero, so speeds below 1 unit per second are cut
                // off and the motion can end.
                if (std::fabs(ScrollRectAxis(m_Velocity, axis)) < 1.0f)
                    ScrollRectAxis(m_Velocity, axis) = 0.0f;
                ScrollRectAxis(position, axis) += ScrollRectAxis(m_Velocity, axis) * deltaTime;
            }
            else
                ScrollRectAxis(m_Velocity, axis) = 0.0f;
        }
        if (m_Velocity != Vector2(0.0f, 0.0f))
        {
            if (m_MovementType == MovementType::Clamped)
            {
                // Measured again for the moved position, since the glide of this frame may have
                // crossed an edge that was still clear before.
                offset = CalculateOffset(position - m_Content->get_anchoredPosition());
                position = position + offset;
            }
            SetContentAnchoredPosition(position);
        }
    }
    // A frame without time passing gives no speed to measure: the velocity stays.
    if (m_Dragging && m_Inertia && deltaTime > 0.0f)
    {
        // m_PrevPosition is the position at the last snapshot, and any later difference leads to a
        // new snapshot below. A pointer held still therefore yields a speed of zero.
        const Vector2 newVelocity = (m_Content->get_anchoredPosition() - m_PrevPosition) / deltaTime;
        // Blends towards the new speed to even out jerky input. A frame of 0.02 s takes a fifth of
        // the difference, and from 0.1 s upwards the new speed is taken whole.
        const float t = Mathf::Clamp01(deltaTime * 10.0f);
        m_Velocity = m_Velocity + (newVelocity - m_Velocity) * t;
    }
    if (!SameBounds(m_ViewBounds, m_PrevViewBounds) || !SameBounds(m_ContentBounds, m_PrevContentBounds) ||
        m_Content->get_anchoredPosition() != m_PrevPosition)
    {
        UpdateScrollbars(offset);
        if (m_OnValueChanged)
            m_OnValueChanged->Invoke(get_normalizedPosition());
        // Taken after the listeners have run, so a position they set is part of the snapshot and
        // does not count as another change in the next frame.
        UpdatePrevData();
    }
}

// Writes handle size and value from the cached boxes; offset is the current overstretch, zero when
// the content is within its edges.
void ScrollRect::UpdateScrollbars(Vector2 offset)
{
    const Vector3 viewSize = m_ViewBounds.get_size();
    const Vector3 contentSize = m_ContentBounds.get_size();
    if (IsAlive(m_HorizontalScrollbar))
    {
        // Overstretching shrinks the handle: a view of 100 over content of 400 gives 0.25, and
        // with an offset of 20 it gives 80 / 400 = 0.2. Empty content fills the track.
        m_HorizontalScrollbar->set_size(
            contentSize.x > 0.0f ? Mathf::Clamp01((viewSize.x - std::fabs(offset.x)) / contentSize.x) : 1.0f);
        // A changed value comes back through the listener from Bind. The exchange settles because
        // the bar ignores equal values and SetNormalizedPosition ignores tiny moves.
        m_HorizontalScrollbar->set_value(get_horizontalNormalizedPosition());
    }
    if (IsAlive(m_VerticalScrollbar))
    {
        m_VerticalScrollbar->set_size(
            contentSize.y > 0.0f ? Mathf::Clamp01((viewSize.y - std::fabs(offset.y)) / contentSize.y) : 1.0f);
        m_VerticalScrollbar->set_value(get_verticalNormalizedPosition());
    }
}

Vector2 ScrollRect::get_normalizedPosition()
{
    return Vector2(get_horizontalNormalizedPosition(), get_verticalNormalizedPosition());
}

void ScrollRect::set_normalizedPosition(Vector2 value)
{
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}

// Share of the hidden width that lies left of the view. With a view from 0 to 100 and content from
// -50 to 350 it is 50 / 300, about 0.17; overstretched content gives values outside 0 to 1.
float ScrollRect::get_horizontalNormalizedPosition()
{
    UpdateBounds();
    const float content = m_ContentBounds.get_size().x, view = m_ViewBounds.get_size().x;
    // Nothing is hidden here, so the division would be by zero or by a negative width. The answer
    // is one of the two ends instead.
    if (content <= view)
        return m_ViewBounds.get_min().x > m_ContentBounds.get_min().x ? 1.0f : 0.0f;
    return (m_ViewBounds.get_min().x - m_ContentBounds.get_min().x) / (content - view);
}

// Same calculation on y, measured from the lower edges: 0 shows the bottom of the content and 1
// the top.
float ScrollRect::get_verticalNormalizedPosition()
{
    UpdateBounds();
    const float content = m_ContentBounds.get_size().y, view = m_ViewBounds.get_size().y;
    if (content <= view)
        return m_ViewBounds.get_min().y > m_ContentBounds.get_min().y ? 1.0f : 0.0f;
    return (m_ViewBounds.get_min().y - m_ContentBounds.get_min().y) / (content - view);
}

// Inverse of the two getters. The value is not clamped, so one outside 0 to 1 places the content
// beyond its edge.
void ScrollRect::SetNormalizedPosition(float value, int32_t axis)
{
    if (!IsAlive(m_Content))
        return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const float hidden =
        ScrollRectAxis(m_ContentBounds.get_size(), axis) - ScrollRectAxis(m_ViewBounds.get_size(), axis);
    // Where the content's lower edge has to lie. With the view starting at 0, 300 units hidden and
    // a value of 0.5, it is -150, and the content moves by the difference from its present edge.
    const float contentMinPosition = ScrollRectAxis(m_ViewBounds.get_min(), axis) - value * hidden;
    Vector3 localPosition = m_Content->get_localPosition();
    const float current = axis == 0 ? localPosition.x : localPosition.y;
    const float newLocal = current + contentMinPosition - ScrollRectAxis(m_ContentBounds.get_min(), axis);
    // Ignores moves up to 0.01 units, so values echoed by a scrollbar neither nudge the content
    // nor stop its glide.
    if (std::fabs(current - newLocal) > 0.01f)
    {
        (axis == 0 ? localPosition.x : localPosition.y) = newLocal;
        m_Content->set_localPosition(localPosition);
        // A position set from outside ends the glide on this axis, which would otherwise carry the
        // content away from it.
        ScrollRectAxis(m_Velocity, axis) = 0.0f;
        UpdateBounds();
    }
}

// Listeners are attached here and removed in OnDisable, so a disabled view does not react to its
// bars. Registering for a layout rebuild leads to Rebuild, which takes the first measurements.
void ScrollRect::OnEnable()
{
    UIBehaviour::OnEnable();
    Bind(m_HorizontalScrollbar, 0);
    Bind(m_VerticalScrollbar, 1);
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this, Ref<SR::Object>(this));
}

void ScrollRect::OnDisable()
{
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    Unbind(m_HorizontalScrollbar, 0);
    Unbind(m_VerticalScrollbar, 1);
    // Sizes may change while disabled, so the next use after enabling has to wait for a fresh
    // layout.
    m_HasRebuiltLayout = false;
    UIBehaviour::OnDisable();
}
} // namespace UI
} // namespace OrvexEngine

namespace UISR = OrvexEngine::UI;
namespace UISRES = OrvexEngine::EventSystems;

ORVEX_SCRIPT_CLASS(UISR::ScrollRect::ScrollRectEvent, "OrvexEngine.dll", "OrvexEngine.UI", "ScrollRect/ScrollRectEvent")
{
    c.Attributes(SR::ClassAttr::Serializable);
}

// Describes the class to the script runtime under string names. A member renamed in C++ keeps its
// script name until the string here is changed too.
ORVEX_SCRIPT_CLASS(UISR::ScrollRect, "OrvexEngine.dll", "OrvexEngine.UI", "ScrollRect")
{
    c.CustomAttribute(&OrvexEngine::RequireComponent::StaticClass,
                      &OrvexEngine::RequireComponent::Of<OrvexEngine::RectTransform>);
    c.Implements<UISRES::IBeginDragHandler>();
    c.Implements<UISRES::IInitializePotentialDragHandler>();
    c.Implements<UISRES::IDragHandler>();
    c.Implements<UISRES::IEndDragHandler>();
    c.Implements<UISRES::IScrollHandler>();
    c.Implements<UISR::ICanvasElement>();
    // Fields given this list carry the SerializeField attribute. They are the settings, whereas
    // the working state further down is registered without it.
    const std::initializer_list<SR::ClassGetter> stored = {&OrvexEngine::SerializeField::StaticClass};
    c.Field("m_Content", &UISR::ScrollRect::m_Content, SR::FieldAttr::Private, stored);
    c.Field("m_Horizontal", &UISR::ScrollRect::m_Horizontal, SR::FieldAttr::Private, stored);
    c.Field("m_Vertical", &UISR::ScrollRect::m_Vertical, SR::FieldAttr::Private, stored);
    c.Field("m_MovementType", &UISR::ScrollRect::m_MovementType, SR::FieldAttr::Private, stored);
    c.Field("m_Elasticity", &UISR::ScrollRect::m_Elasticity, SR::FieldAttr::Private, stored);
    c.Field("m_Inertia", &UISR::ScrollRect::m_Inertia, SR::FieldAttr::Private, stored);
    c.Field("m_DecelerationRate", &UISR::ScrollRect::m_DecelerationRate, SR::FieldAttr::Private, stored);
    c.Field("m_ScrollSensitivity", &UISR::ScrollRect::m_ScrollSensitivity, SR::FieldAttr::Private, stored);
    c.Field("m_HorizontalScrollbar", &UISR::ScrollRect::m_HorizontalScrollbar, SR::FieldAttr::Private, stored);
    c.Field("m_VerticalScrollbar", &UISR::ScrollRect::m_VerticalScrollbar, SR::FieldAttr::Private, stored);
    c.Field("m_OnValueChanged", &UISR::ScrollRect::m_OnValueChanged, SR::FieldAttr::Private, stored);
    c.Field("m_ViewRect", &UISR::ScrollRect::m_ViewRect, SR::FieldAttr::Private);
    c.Field("m_Velocity", &UISR::ScrollRect::m_Velocity, SR::FieldAttr::Private);
    c.Field("m_Dragging", &UISR::ScrollRect::m_Dragging, SR::FieldAttr::Private);
    c.Field("m_HasRebuiltLayout", &UISR::ScrollRect::m_HasRebuiltLayout, SR::FieldAttr::Private);
    c.Field("m_Corners", &UISR::ScrollRect::m_Corners, SR::FieldAttr::Private);
    c.Constructor(&UISR::ScrollRect::ScriptConstructor);
    constexpr auto kVirtual = SR::MethodAttr::Public | SR::MethodAttr::Virtual;
    c.Method<&UISR::ScrollRect::Rebuild>("Rebuild", kVirtual);
    c.Method<&UISR::ScrollRect::StopMovement>("StopMovement", kVirtual);
    c.Method<&UISR::ScrollRect::OnScroll>("OnScroll", kVirtual);
    c.Method<&UISR::ScrollRect::OnInitializePotentialDrag>("OnInitializePotentialDrag", kVirtual);
    c.Method<&UISR::ScrollRect::OnBeginDrag>("OnBeginDrag", kVirtual);
    c.Method<&UISR::ScrollRect::OnEndDrag>("OnEndDrag", kVirtual);
    c.Method<&UISR::ScrollRect::OnDrag>("OnDrag", kVirtual);
    c.Method<&UISR::ScrollRect::SetContentAnchoredPosition>("SetContentAnchoredPosition", kVirtual);
    c.Method<&UISR::ScrollRect::LateUpdate>("LateUpdate", kVirtual);
    c.Method<&UISR::ScrollRect::IsActive>("IsActive", kVirtual);
    // Bind and Unbind find these two by name, so the scrollbars depend on both registrations.
    c.Method<&UISR::ScrollRect::SetHorizontalNormalizedPosition>("SetHorizontalNormalizedPosition");
    c.Method<&UISR::ScrollRect::SetVerticalNormalizedPosition>("SetVerticalNormalizedPosition");
    c.Method<&UISR::ScrollRect::get_normalizedPosition>("get_normalizedPosition");
    c.Method<&UISR::ScrollRect::set_normalizedPosition>("set_normalizedPosition");
}
