/*
 * Turns presses, drags and property changes into a value within the limits, and that value into
 * anchors. A press or drag passes MayDrag, then UpdateDrag converts the pointer to a 0..1
 * position, set_normalizedValue scales it, and Set clamps, stores, redraws and notifies. Changes
 * of limits or rounding go through Set again. UpdateCachedReferences has to run before
 * UpdateVisuals when a rect changes, because drawing and dragging work on the cached parents. The
 * registration at the end decides which fields are serialized.
 */
#include "ScriptAPI/Attributes.h"
#include "ScriptAPI/UI/AxisControlMoves.h"
#include "ScriptAPI/UI/Slider.h"

#include "ScriptAPI/Mathf.h"
#include "ScriptAPI/SerializationAttributes.h"
#include "ScriptAPI/UI/Image.h"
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
// Returns a reference into v, so the result can be assigned as well as read. It binds to named
// vectors only, which is why callers first copy a size or a difference into a local.
float& SliderAlong(Vector2& v, Slider::Axis axis)
{
    return axis == Slider::Axis::Horizontal ? v.x : v.y;
}

// Both axes are included because UpdateVisuals writes both components of both anchors, even across
// the slider, where they stay 0 and 1.
constexpr DrivenTransformProperties kAnchors =
    static_cast<DrivenTransformProperties>(static_cast<int32_t>(DrivenTransformProperties::AnchorMinX) |
                                           static_cast<int32_t>(DrivenTransformProperties::AnchorMinY) |
                                           static_cast<int32_t>(DrivenTransformProperties::AnchorMaxX) |
                                           static_cast<int32_t>(DrivenTransformProperties::AnchorMaxY));
} // namespace

// Repeats the member initialisers of the header, so a changed default has to be changed in both
// places. The event object is created here.
void Slider::ScriptConstructor()
{
    m_Direction = Direction::LeftToRight;
    m_MinValue = 0.0f;
    m_MaxValue = 1.0f;
    m_WholeNumbers = false;
    m_Value = 1.0f;
    m_OnValueChanged = Events::NewEvent<SliderEvent>();
    m_Offset = Vector2(0.0f, 0.0f);
}

void Slider::set_fillRect(Ref<RectTransform> value)
{
    if (!SetPropertyUtility::SetClass(m_FillRect, std::move(value)))
        return;
    // Must come before UpdateVisuals, which would otherwise place the new fill with the old fill's
    // parent and image.
    UpdateCachedReferences();
    UpdateVisuals();
}

void Slider::set_handleRect(Ref<RectTransform> value)
{
    if (!SetPropertyUtility::SetClass(m_HandleRect, std::move(value)))
        return;
    UpdateCachedReferences();
    UpdateVisuals();
}

// Redraws without touching the value, so no event is sent. The layout of the rects stays as it is;
// SetDirection can flip that too.
void Slider::set_direction(Direction value)
{
    if (SetPropertyUtility::SetStruct(m_Direction, value))
        UpdateVisuals();
}

void Slider::set_minValue(float value)
{
    if (!SetPropertyUtility::SetStruct(m_MinValue, value))
        return;
    // Clamps the stored value to the new limit and notifies if that changes it: 0.2 with a new
    // minimum of 0.5 becomes 0.5.
    Set(m_Value);
    // Needed even when the value stays, since Set then returns before drawing. A value of 0.8 in
    // 0..1 sits at 0.8, but in 0.5..1 it sits at 0.6.
    UpdateVisuals();
}

void Slider::set_maxValue(float value)
{
    if (!SetPropertyUtility::SetStruct(m_MaxValue, value))
        return;
    Set(m_Value);
    UpdateVisuals();
}

void Slider::set_wholeNumbers(bool value)
{
    if (!SetPropertyUtility::SetStruct(m_WholeNumbers, value))
        return;
    // Switching whole numbers on rounds the stored value, 2.4 to 2, and notifies; switching them
    // off leaves it alone.
    Set(m_Value);
    UpdateVisuals();
}

float Slider::get_value() const
{
    // m_Value is a serialized field and may hold a fraction that never went through Set, so
    // reading rounds again.
    return m_WholeNumbers ? Mathf::Round(m_Value) : m_Value;
}

float Slider::get_normalizedValue() const
{
    // Equal limits would make the division below divide by zero; the slider then counts as being
    // at its start.
    if (Mathf::Approximately(m_MinValue, m_MaxValue))
        return 0.0f;
    return Mathf::Clamp01((get_value() - m_MinValue) / (m_MaxValue - m_MinValue));
}

void Slider::set_normalizedValue(float value)
{
    // The inverse of get_normalizedValue: with limits 10 and 20, 0.33 gives 13.3, which Set rounds
    // to 13 under whole numbers.
    Set(m_MinValue + (m_MaxValue - m_MinValue) * Mathf::Clamp01(value));
}

void Slider::Set(float input, bool sendCallback)
{
    float value = input;
    if (value < m_MinValue)
        value = m_MinValue;
    else if (value > m_MaxValue)
        value = m_MaxValue;
    if (m_WholeNumbers)
        value = Mathf::Round(value);
    // An exact comparison: an unchanged value causes neither drawing nor an event. It also ends
    // the recursion when a listener sets the value it has just been given.
    if (m_Value == value)
        return;
    m_Value = value;
    UpdateVisuals();
    // Comes after storing and drawing, so a listener that reads the slider sees the new state. It
    // gets the clamped value: Set(1.7) in 0..1 reports 1.
    if (sendCallback && m_OnValueChanged)
        m_OnValueChanged->Invoke(value);
}

void Slider::SetDirection(Direction direction, bool includeRectLayouts)
{
    // Both are read before set_direction overwrites m_Direction, from which they are derived.
    const Axis oldAxis = get_axis();
    const bool oldReverse = get_reverseValue();
    set_direction(direction);
    if (!includeRectLayouts)
        return;
    Ref<RectTransform> rect = SR::As<RectTransform>(get_transform());
    if (get_axis() != oldAxis)
        RectTransformUtility::FlipLayoutAxes(rect, true, true);
    // Uses the new axis, since the axes have been swapped by now. Left-to-right to top-to-bottom
    // needs both flips; left-to-right to bottom-to-top needs the first alone.
    if (get_reverseValue() != oldReverse)
        RectTransformUtility::FlipLayoutOnAxis(rect, static_cast<int32_t>(get_axis()), true, true);
}

void Slider::UpdateCachedReferences()
{
    if (IsAlive(m_FillRect))
    {
        m_FillTransform = m_FillRect;
        // A fill without an Image leaves this null, and UpdateVisuals then shows the value through
        // the anchors.
        m_FillImage = m_FillRect->GetComponent<Image>();
        if (Ref<Transform> parent = m_FillTransform->get_parent(); IsAlive(parent))
            m_FillContainerRect = SR::As<RectTransform>(parent);
    }
    else
    {
        m_FillContainerRect = nullptr;
        m_FillImage = nullptr;
    }
    if (IsAlive(m_HandleRect))
    {
        m_HandleTransform = m_HandleRect;
        if (Ref<Transform> parent = m_HandleTransform->get_parent(); IsAlive(parent))
            m_HandleContainerRect = SR::As<RectTransform>(parent);
    }
    else
        m_HandleContainerRect = nullptr;
}

void Slider::UpdateVisuals()
{
    // Starts the record of driven rects afresh, so that a rect the slider has let go of does not
    // stay listed.
    m_Tracker.Clear();
    const float t = get_normalizedValue();
    if (IsAlive(m_FillContainerRect) && IsAlive(m_FillRect))
    {
        m_Tracker.Add(Ref<OrvexEngine::Object>(this), m_FillRect, kAnchors);
        // Anchors 0 and 1 stretch the fill over its container; the value then moves one edge. At t
        // = 0.75 left-to-right sets the maximum x to 0.75, while right-to-left sets the minimum x
        // to 0.25.
        Vector2 anchorMin(0.0f, 0.0f);
        Vector2 anchorMax(1.0f, 1.0f);
        // A filled image does its own cropping, so its rect stays stretched over the whole
        // container.
        if (IsAlive(m_FillImage) && m_FillImage->get_type() == Image::Type::Filled)
            m_FillImage->set_fillAmount(t);
        else if (get_reverseValue())
            SliderAlong(anchorMin, get_axis()) = 1.0f - t;
        else
            SliderAlong(anchorMax, get_axis()) = t;
        m_FillRect->set_anchorMin(anchorMin);
        m_FillRect->set_anchorMax(anchorMax);
    }
    if (IsAlive(m_HandleContainerRect) && IsAlive(m_HandleRect))
    {
        m_Tracker.Add(Ref<OrvexEngine::Object>(this), m_HandleRect, kAnchors);
        Vector2 anchorMin(0.0f, 0.0f);
        Vector2 anchorMax(1.0f, 1.0f);
        // Equal minimum and maximum pin the handle to a point along the axis, while it stretches
        // across. At t = 0.25 a reversed slider puts it at 0.75.
        SliderAlong(anchorMin, get_axis()) = SliderAlong(anchorMax, get_axis()) = get_reverseValue() ? 1.0f - t : t;
        m_HandleRect->set_anchorMin(anchorMin);
        m_HandleRect->set_anchorMax(anchorMax);
    }
}

bool Slider::MayDrag(const Ref<PointerEventData>& eventData)
{
    // The event is looked at last and must not be null once the slider is active and interactable.
    return IsActive() && IsInteractable() && eventData->button == PointerEventData::InputButton::Left;
}

void Slider::UpdateDrag(const Ref<PointerEventData>& eventData, const Ref<Camera>& cam)
{
    // The handle's parent is the track; a slider with a fill alone is dragged along the fill's
    // parent.
    Ref<RectTransform> clickRect = IsAlive(m_HandleContainerRect) ? m_HandleContainerRect : m_FillContainerRect;
    if (!IsAlive(clickRect))
        return;
    Vector2 size = clickRect->get_rect().get_size();
    const float length = SliderAlong(size, get_axis());
    // A container without extent would make the division below meaningless, so the value stays.
    if (length <= 0.0f)
        return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(clickRect, eventData->position, cam, local))
        return;
    // The point is relative to the pivot; subtracting the rect's corner measures it from the lower
    // left. In a track 96 wide whose rect starts at -48, a local x of 24 becomes 72, and 72 / 96 =
    // 0.75.
    local = local - clickRect->get_rect().get_position();
    Vector2 grabbed = local - m_Offset;
    const float t = Mathf::Clamp01(SliderAlong(grabbed, get_axis()) / length);
    set_normalizedValue(get_reverseValue() ? 1.0f - t : t);
}

void Slider::OnPointerDown(Ref<PointerEventData> eventData)
{
    if (!MayDrag(eventData))
        return;
    Selectable::OnPointerDown(eventData);
    // Clears the offset of an earlier press, which would otherwise shift a press beside the
    // handle.
    m_Offset = Vector2(0.0f, 0.0f);
    if (IsAlive(m_HandleContainerRect) && RectTransformUtility::RectangleContainsScreenPoint(
                                              m_HandleRect, eventData->position, eventData->get_enterEventCamera()))
    {
        // Grabbing the handle keeps it where it is.
        Vector2 local;
        // Stores where on the handle the press landed, and UpdateDrag subtracts it. Grabbed 3
        // units right of its pivot, the handle stays 3 units behind the pointer instead of
        // jumping.
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(m_HandleRect, eventData->position,
                                                                     eventData->get_pressEventCamera(), local))
            m_Offset = local;
    }
    else
        UpdateDrag(eventData, eventData->get_pressEventCamera());
}

void Slider::OnDrag(Ref<PointerEventData> eventData)
{
    // Asked again for each drag event, as the slider may have been disabled since the press.
    if (MayDrag(eventData))
        UpdateDrag(eventData, eventData->get_pressEventCamera());
}

void Slider::OnInitializePotentialDrag(Ref<PointerEventData> eventData)
{
    // Lets the drag begin with the first movement, without the distance the event system otherwise
    // waits for.
    eventData->useDragThreshold = false;
}

void Slider::OnMove(Ref<EventSystems::AxisEventData> eventData)
{
    AxisControlMoves::OnMove(*this, eventData);
}

// The base's own search: a qualified call, not this override again.
Ref<Selectable> Slider::FindSelectableOnLeft()
{
    // The flag is true for left and right and false for up and down, so the helper can tell the
    // two axes apart.
    return AxisControlMoves::FindSelectable(*this, true, [this] { return Selectable::FindSelectableOnLeft(); });
}

Ref<Selectable> Slider::FindSelectableOnRight()
{
    return AxisControlMoves::FindSelectable(*this, true, [this] { return Selectable::FindSelectableOnRight(); });
}

Ref<Selectable> Slider::FindSelectableOnUp()
{
    return AxisControlMoves::FindSelectable(*this, false, [this] { return Selectable::FindSelectableOnUp(); });
}

Ref<Selectable> Slider::FindSelectableOnDown()
{
    return AxisControlMoves::FindSelectable(*this, false, [this] { return Selectable::FindSelectableOnDown(); });
}

void Slider::OnEnable()
{
    Selectable::OnEnable();
    // The cached references are not serialized, so they are rebuilt here before anything is drawn.
    UpdateCachedReferences();
    // Brings a loaded value within the limits without telling listeners. If it already fits, Set
    // returns early, hence the separate UpdateVisuals.
    Set(m_Value, false);
    UpdateVisuals();
}

void Slider::OnDisable()
{
    m_Tracker.Clear();
    Selectable::OnDisable();
}

void Slider::OnRectTransformDimensionsChange()
{
    // An inactive slider is skipped; OnEnable draws it when it comes back.
    if (IsActive())
        UpdateVisuals();
}
} // namespace UI
} // namespace OrvexEngine

namespace UISL = OrvexEngine::UI;
namespace UISLES = OrvexEngine::EventSystems;

ORVEX_SCRIPT_CLASS(UISL::Slider::SliderEvent, "OrvexEngine.dll", "OrvexEngine.UI", "Slider/SliderEvent")
{
    c.Attributes(SR::ClassAttr::Serializable);
}

ORVEX_SCRIPT_CLASS(UISL::Slider, "OrvexEngine.dll", "OrvexEngine.UI", "Slider")
{
    c.CustomAttribute(&OrvexEngine::RequireComponent::StaticClass,
                      &OrvexEngine::RequireComponent::Of<OrvexEngine::RectTransform>);
    c.Implements<UISLES::IDragHandler>();
    c.Implements<UISLES::IInitializePotentialDragHandler>();
    c.Implements<UISL::ICanvasElement>();
    // Marks the private fields that are serialized. Those registered without it are rebuilt by
    // UpdateCachedReferences or reset by a press.
    const std::initializer_list<SR::ClassGetter> stored = {&OrvexEngine::SerializeField::StaticClass};
    c.Field("m_FillRect", &UISL::Slider::m_FillRect, SR::FieldAttr::Private, stored);
    c.Field("m_HandleRect", &UISL::Slider::m_HandleRect, SR::FieldAttr::Private, stored);
    c.Field("m_Direction", &UISL::Slider::m_Direction, SR::FieldAttr::Private, stored);
    c.Field("m_MinValue", &UISL::Slider::m_MinValue, SR::FieldAttr::Private, stored);
    c.Field("m_MaxValue", &UISL::Slider::m_MaxValue, SR::FieldAttr::Private, stored);
    c.Field("m_WholeNumbers", &UISL::Slider::m_WholeNumbers, SR::FieldAttr::Private, stored);
    c.Field("m_Value", &UISL::Slider::m_Value, SR::FieldAttr::Private, stored);
    c.Field("m_OnValueChanged", &UISL::Slider::m_OnValueChanged, SR::FieldAttr::Private, stored);
    c.Field("m_FillImage", &UISL::Slider::m_FillImage, SR::FieldAttr::Private);
    c.Field("m_FillTransform", &UISL::Slider::m_FillTransform, SR::FieldAttr::Private);
    c.Field("m_FillContainerRect", &UISL::Slider::m_FillContainerRect, SR::FieldAttr::Private);
    c.Field("m_HandleTransform", &UISL::Slider::m_HandleTransform, SR::FieldAttr::Private);
    c.Field("m_HandleContainerRect", &UISL::Slider::m_HandleContainerRect, SR::FieldAttr::Private);
    c.Field("m_Offset", &UISL::Slider::m_Offset, SR::FieldAttr::Private);
    c.Constructor(&UISL::Slider::ScriptConstructor);
    // Used for the interface methods; the accessors above take the default flags.
    constexpr auto kVirtual = SR::MethodAttr::Public | SR::MethodAttr::Virtual;
    c.Method<&UISL::Slider::get_value>("get_value");
    c.Method<&UISL::Slider::set_value>("set_value");
    c.Method<&UISL::Slider::get_normalizedValue>("get_normalizedValue");
    c.Method<&UISL::Slider::set_normalizedValue>("set_normalizedValue");
    c.Method<&UISL::Slider::get_minValue>("get_minValue");
    c.Method<&UISL::Slider::set_minValue>("set_minValue");
    c.Method<&UISL::Slider::get_maxValue>("get_maxValue");
    c.Method<&UISL::Slider::set_maxValue>("set_maxValue");
    c.Method<&UISL::Slider::Rebuild>("Rebuild", kVirtual);
    c.Method<&UISL::Slider::OnDrag>("OnDrag", kVirtual);
    c.Method<&UISL::Slider::OnInitializePotentialDrag>("OnInitializePotentialDrag", kVirtual);
}
