/*
 * Tracks pointer, press and selection flags for a control, turns them into one visual state and
 * shows that state by tint, sprite or animation trigger. Event handlers set a flag first and then
 * evaluate: the flags give a remembered state, Disabled is laid over it if interaction is off, and
 * DoStateTransition applies the result. Enabled controls register themselves in one shared list,
 * which the directional search scans to find the neighbour that a move should select. Enabling and
 * disabling must stay paired, since they add and remove the list entry. The registrations at the
 * end expose the types, their stored fields and their older field names to the script runtime.
 */
#include "ScriptAPI/Attributes.h"
#include "ScriptAPI/UI/Selectable.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

namespace
{
// Maps 0..255 channels to 0..1 floats; 200 becomes 200 / 255, about 0.784, and an alpha of 128
// about 0.502.
Color FromBytes(int r, int g, int b, int a)
{
    return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

// Exact comparison without tolerance: the smallest channel difference counts, and a NaN channel
// makes a colour unequal even to itself.
bool SameColor(Color a, Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Null and zero-length names are treated alike, so TriggerAnimation can reject both with one test.
bool SelectableEmpty(const Ref<SR::String>& s)
{
    return !s || s->GetLength() == 0;
}
} // namespace

// Pressed and disabled share the same grey and differ in alpha, so a disabled control looks half
// transparent. The multiplier of 1 leaves the colours as given, and fades take 0.1.
ColorBlock ColorBlock::get_defaultColorBlock()
{
    ColorBlock block;
    block.m_NormalColor = FromBytes(255, 255, 255, 255);
    block.m_HighlightedColor = FromBytes(245, 245, 245, 255);
    block.m_PressedColor = FromBytes(200, 200, 200, 255);
    block.m_DisabledColor = FromBytes(200, 200, 200, 128);
    block.m_ColorMultiplier = 1.0f;
    block.m_FadeDuration = 0.1f;
    return block;
}

bool ColorBlock::operator==(const ColorBlock& other) const
{
    return SameColor(m_NormalColor, other.m_NormalColor) && SameColor(m_HighlightedColor, other.m_HighlightedColor) &&
           SameColor(m_PressedColor, other.m_PressedColor) && SameColor(m_DisabledColor, other.m_DisabledColor) &&
           m_ColorMultiplier == other.m_ColorMultiplier && m_FadeDuration == other.m_FadeDuration;
}

// Compares sprites by object identity, so two separate sprites with the same picture are unequal.
bool SpriteState::operator==(const SpriteState& other) const
{
    return m_HighlightedSprite.Get() == other.m_HighlightedSprite.Get() &&
           m_PressedSprite.Get() == other.m_PressedSprite.Get() &&
           m_DisabledSprite.Get() == other.m_DisabledSprite.Get();
}

void AnimationTriggers::ScriptConstructor()
{
    m_NormalTrigger = SR::String::FromUtf8(kDefaultNormalAnimName);
    m_HighlightedTrigger = SR::String::FromUtf8(kDefaultSelectedAnimName);
    m_PressedTrigger = SR::String::FromUtf8(kDefaultPressedAnimName);
    m_DisabledTrigger = SR::String::FromUtf8(kDefaultDisabledAnimName);
}

// Value initialisation clears the four explicit links; the mode then selects the automatic search,
// which does not read them.
Navigation Navigation::get_defaultNavigation()
{
    Navigation navigation{};
    navigation.m_Mode = Mode::Automatic;
    return navigation;
}

// The links are compared by identity as well as the mode, so changing a link counts as a
// difference even in a mode that ignores it.
bool Navigation::operator==(const Navigation& other) const
{
    return m_Mode == other.m_Mode && m_SelectOnUp.Get() == other.m_SelectOnUp.Get() &&
           m_SelectOnDown.Get() == other.m_SelectOnDown.Get() && m_SelectOnLeft.Get() == other.m_SelectOnLeft.Get() &&
           m_SelectOnRight.Get() == other.m_SelectOnRight.Get();
}

// Built on first use, so it works whatever the order of static initialisation. The vector is never
// deleted, which means no static destructor releases the references at program exit.
std::vector<Ref<Selectable>>& Selectable::get_allSelectables()
{
    static auto* list = new std::vector<Ref<Selectable>>();
    return *list;
}

void Selectable::ScriptConstructor()
{
    m_Navigation = Navigation::get_defaultNavigation();
    m_Transition = Transition::ColorTint;
    m_Colors = ColorBlock::get_defaultColorBlock();
    m_SpriteState = SpriteState{};
    // The trigger set is an object of its own, not a value like the colours and sprites, so it has
    // to be created here; its ScriptConstructor fills in the default trigger names.
    m_AnimationTriggers = SR::New<AnimationTriggers>();
    m_AnimationTriggers->ScriptConstructor();
    m_Interactable = true;
    m_GroupsAllowInteraction = true;
    m_CurrentSelectionState = SelectionState::Normal;
}

// This and the following setters share a pattern: the helper stores the value and reports whether
// it changed, and OnSetProperty runs just for a real change, so assigning the same value again
// causes no new transition.
void Selectable::set_navigation(Navigation value)
{
    if (SetPropertyUtility::SetStruct(m_Navigation, value))
        OnSetProperty();
}

void Selectable::set_transition(Transition value)
{
    if (SetPropertyUtility::SetStruct(m_Transition, value))
        OnSetProperty();
}

void Selectable::set_colors(ColorBlock value)
{
    if (SetPropertyUtility::SetStruct(m_Colors, value))
        OnSetProperty();
}

void Selectable::set_spriteState(SpriteState value)
{
    if (SetPropertyUtility::SetStruct(m_SpriteState, value))
        OnSetProperty();
}

void Selectable::set_animationTriggers(Ref<AnimationTriggers> value)
{
    if (SetPropertyUtility::SetClass(m_AnimationTriggers, std::move(value)))
        OnSetProperty();
}

void Selectable::set_targetGraphic(Ref<Graphic> value)
{
    if (SetPropertyUtility::SetClass(m_TargetGraphic, std::move(value)))
        OnSetProperty();
}

// The pointer and selection flags are left alone here. Disabled is derived later from
// IsInteractable, so switching interaction back on can show the state the flags still describe.
void Selectable::set_interactable(bool value)
{
    if (SetPropertyUtility::SetStruct(m_Interactable, value))
        OnSetProperty();
}

// Gives null when the target graphic is of another kind, which makes a sprite swap do nothing for
// such a target.
Ref<Image> Selectable::get_image() const
{
    return SR::As<Image>(m_TargetGraphic);
}

// Writes the field directly, so unlike set_targetGraphic it is not followed by OnSetProperty.
void Selectable::set_image(Ref<Image> value)
{
    m_TargetGraphic = std::move(value);
}

// Looked up afresh on each call and not cached, so an animator added or removed later is noticed.
Ref<Animator> Selectable::get_animator() const
{
    return GetComponent<Animator>();
}

// Needs the pointer to be both down and inside: dragging out with the button held ends the pressed
// look, and coming back restores it.
bool Selectable::IsPressed() const
{
    return IsActive() && isPointerInside && isPointerDown;
}

bool Selectable::IsHighlighted(const Ref<EventSystems::BaseEventData>& eventData) const
{
    if (!IsActive() || IsPressed())
        return false;
    // Selection alone is enough to highlight; the pointer tests below can add to this but never
    // take it away.
    bool selected = hasSelection;
    if (Ref<EventSystems::PointerEventData> pointer = SR::As<EventSystems::PointerEventData>(eventData))
    {
        // A destroyed press target is treated as no press at all, which lets a hovering pointer
        // highlight the control again.
        const GameObject* press = IsAlive(pointer->get_pointerPress()) ? pointer->get_pointerPress().Get() : nullptr;
        const GameObject* self = get_gameObject().Get();
        // Three cases highlight: pressed here and dragged outside, hovering when the press belongs
        // to this object, and hovering with no press. Hovering while another object is held
        // matches none of them, so dragging a slider across a button does not light the button up.
        selected |= (isPointerDown && !isPointerInside && press == self) ||
                    (!isPointerDown && isPointerInside && press == self) ||
                    (!isPointerDown && isPointerInside && press == nullptr);
    }
    else
        selected |= isPointerInside;
    return selected;
}

void Selectable::UpdateSelectionState(const Ref<EventSystems::BaseEventData>& eventData)
{
    // Pressed is tested first so that it wins over Highlighted when a selected control is also
    // held down.
    if (IsPressed())
        m_CurrentSelectionState = SelectionState::Pressed;
    else if (IsHighlighted(eventData))
        m_CurrentSelectionState = SelectionState::Highlighted;
    else
        m_CurrentSelectionState = SelectionState::Normal;
}

// Common end point of the pointer and selection handlers. Their flags are already set when this
// returns early for an inactive control; just the visual update is skipped.
void Selectable::EvaluateAndTransitionToSelectionState(const Ref<EventSystems::BaseEventData>& eventData)
{
    if (!IsActive())
        return;
    UpdateSelectionState(eventData);
    InternalEvaluateAndTransitionToSelectionState(false);
}

void Selectable::InternalEvaluateAndTransitionToSelectionState(bool instant)
{
    // Disabled replaces a local copy and is never written to m_CurrentSelectionState, so the
    // underlying state survives a period without interaction.
    SelectionState state = m_CurrentSelectionState;
    if (IsActive() && !IsInteractable())
        state = SelectionState::Disabled;
    DoStateTransition(state, instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant)
{
    // Opaque black, no sprite and an empty trigger are fallbacks for a state outside the four
    // cases; each case sets its own tint and trigger name.
    Color tintColor(0.0f, 0.0f, 0.0f, 1.0f);
    Ref<Sprite> transitionSprite;
    Ref<SR::String> triggerName = SR::String::FromUtf8("");
    const Ref<AnimationTriggers>& triggers = m_AnimationTriggers;
    switch (state)
    {
    // The sprite stays null on purpose here: there is no normal sprite in SpriteState, so a swap
    // to Normal passes null as the override.
    case SelectionState::Normal:
        tintColor = m_Colors.m_NormalColor;
        triggerName = triggers ? triggers->m_NormalTrigger : nullptr;
        break;
    case SelectionState::Highlighted:
        tintColor = m_Colors.m_HighlightedColor;
        transitionSprite = m_SpriteState.m_HighlightedSprite;
        triggerName = triggers ? triggers->m_HighlightedTrigger : nullptr;
        break;
    case SelectionState::Pressed:
        tintColor = m_Colors.m_PressedColor;
        transitionSprite = m_SpriteState.m_PressedSprite;
        triggerName = triggers ? triggers->m_PressedTrigger : nullptr;
        break;
    case SelectionState::Disabled:
        tintColor = m_Colors.m_DisabledColor;
        transitionSprite = m_SpriteState.m_DisabledSprite;
        triggerName = triggers ? triggers->m_DisabledTrigger : nullptr;
        break;
    }
    // Nothing is shown on an object that is inactive in the hierarchy. InstantClearState bypasses
    // this test by calling the effect methods itself, which matters because it runs while the
    // control is being disabled.
    Ref<GameObject> go = get_gameObject();
    if (!go || !go->get_activeInHierarchy())
        return;
    switch (m_Transition)
    {
    case Transition::ColorTint:
        StartColorTween(tintColor * m_Colors.m_ColorMultiplier, instant);
        break;
    case Transition::SpriteSwap:
        DoSpriteSwap(transitionSprite);
        break;
    case Transition::Animation:
        TriggerAnimation(triggerName);
        break;
    case Transition::None:
        break;
    }
}

void Selectable::StartColorTween(Color targetColor, bool instant)
{
    if (!IsAlive(m_TargetGraphic))
        return;
    // An instant change is a fade of length 0, so both kinds take the same path.
    m_TargetGraphic->CrossFadeColor(targetColor, instant ? 0.0f : m_Colors.m_FadeDuration, true, true);
}

void Selectable::DoSpriteSwap(const Ref<Sprite>& newSprite)
{
    Ref<Image> image = get_image();
    if (!IsAlive(image))
        return;
    image->set_overrideSprite(newSprite);
}

void Selectable::TriggerAnimation(const Ref<SR::String>& triggername)
{
    Ref<Animator> animator = get_animator();
    // Leaves before anything is reset if the animator cannot run or the name is empty.
    if (!IsAlive(animator) || !animator->get_enabled() || !animator->get_isActiveAndEnabled() ||
        !IsAlive(animator->get_runtimeAnimatorController()) || SelectableEmpty(triggername))
        return;
    // A missing trigger set makes both callers in this class pass a null name, which has already
    // returned above, so this dereference relies on that check staying first.
    const Ref<AnimationTriggers>& t = m_AnimationTriggers;
    // Triggers stay set until a transition consumes them. Clearing all four first keeps a leftover
    // one, such as Highlighted after a quick press, from firing after the new trigger.
    animator->ResetTrigger(t->m_NormalTrigger);
    animator->ResetTrigger(t->m_PressedTrigger);
    animator->ResetTrigger(t->m_HighlightedTrigger);
    animator->ResetTrigger(t->m_DisabledTrigger);
    animator->SetTrigger(triggername);
}

// Drops all interaction flags and removes the visual effect at once. The tint goes to plain white,
// not to the configured normal colour, and m_CurrentSelectionState is left for OnEnable to
// recompute.
void Selectable::InstantClearState()
{
    isPointerInside = false;
    isPointerDown = false;
    hasSelection = false;
    switch (m_Transition)
    {
    case Transition::ColorTint:
        StartColorTween(Color(1.0f, 1.0f, 1.0f, 1.0f), true);
        break;
    case Transition::SpriteSwap:
        DoSpriteSwap(nullptr);
        break;
    case Transition::Animation:
        TriggerAnimation(m_AnimationTriggers ? m_AnimationTriggers->m_NormalTrigger : nullptr);
        break;
    case Transition::None:
        break;
    }
}

// Walks from this object up to the root and works out whether the canvas groups allow interaction.
// A group that forbids it ends the walk with false; one that ignores its parents ends it with the
// result so far. For example, an interactable group with ignoreParentGroups on this object gives
// true even under a blocking parent.
void Selectable::OnCanvasGroupChanged()
{
    bool groupAllowInteraction = true;
    for (Ref<Transform> t = get_transform(); IsAlive(t); t = t->get_parent())
    {
        Ref<SR::List<Ref<Component>>> list = TakeComponents(t);
        bool shouldBreak = false;
        // Every component on the object is checked even after shouldBreak is set, so a second
        // group on the same object can still forbid interaction.
        for (int32_t i = 0; i < list->Count(); ++i)
        {
            Ref<CanvasGroup> group = SR::As<CanvasGroup>((*list)[i]);
            if (!IsAlive(group))
                continue;
            if (!group->get_interactable())
            {
                groupAllowInteraction = false;
                shouldBreak = true;
            }
            if (group->get_ignoreParentGroups())
                shouldBreak = true;
        }
        // Released before the break so that the list is given back on the last object as well.
        ReleaseComponents(list);
        if (shouldBreak)
            break;
    }
    // Notifies on a real change only, so group changes that leave the outcome the same do not
    // start another transition.
    if (groupAllowInteraction != m_GroupsAllowInteraction)
    {
        m_GroupsAllowInteraction = groupAllowInteraction;
        OnSetProperty();
    }
}

// Finds where a direction from the centre meets the border, in the local space of the rect. A null
// rect gives the local origin.
Vector3 Selectable::GetPointOnRectEdge(const Ref<RectTransform>& rect, Vector2 dir)
{
    if (!rect)
        return Vector3(0.0f, 0.0f, 0.0f);
    // Scales the larger component to 1 or -1: (0.6, 0.8) becomes (0.75, 1), and a 160 by 30 rect
    // centred on 0 then gives (60, 15). A nearly zero direction skips the division, which would
    // otherwise be by zero, and yields a point practically at the centre.
    if (dir.get_sqrMagnitude() >= 9.9999994e-11f)
        dir = dir / std::max(std::fabs(dir.x), std::fabs(dir.y));
    const Rect r = rect->get_rect();
    const Vector2 centre = r.get_center();
    return Vector3(centre.x + r.get_width() * dir.x * 0.5f, centre.y + r.get_height() * dir.y * 0.5f, 0.0f);
}

// Picks the best neighbour in a world space direction, measured from the edge of this control to
// the centre of each candidate. Returns null if no candidate lies in front.
Ref<Selectable> Selectable::FindSelectable(Vector3 dir)
{
    dir = dir.get_normalized();
    Ref<Transform> own = get_transform();
    // The rect is in local space, so the world direction is turned back by this object's rotation
    // before the edge point is taken.
    const Vector3 localDir = Quaternion::Inverse(own->get_rotation()) * dir;
    const Vector3 origin =
        own->TransformPoint(GetPointOnRectEdge(SR::As<RectTransform>(own), Vector2(localDir.x, localDir.y)));
    float bestScore = -std::numeric_limits<float>::infinity();
    Ref<Selectable> best;
    // A copy: nothing here enables controls, but a destroyed one may still be listed.
    const std::vector<Ref<Selectable>> all = get_allSelectables();
    for (const Ref<Selectable>& sel : all)
    {
        if (sel.Get() == this || !IsAlive(sel))
            continue;
        if (!sel->IsInteractable() || sel->m_Navigation.m_Mode == Navigation::Mode::None)
            continue;
        Ref<Transform> t = sel->get_transform();
        Ref<RectTransform> rect = SR::As<RectTransform>(t);
        Vector3 centre(0.0f, 0.0f, 0.0f);
        if (rect)
        {
            const Vector2 c = rect->get_rect().get_center();
            centre = Vector3(c.x, c.y, 0.0f);
        }
        const Vector3 v = t->TransformPoint(centre) - origin;
        const float dot = Vector3::Dot(dir, v);
        // Drops candidates behind or exactly sideways. It also catches one lying on the origin,
        // where the squared distance below would be zero.
        if (dot <= 0.0f)
            continue;
        // Equals the cosine of the angle divided by the distance, so near and well aligned
        // controls win. With direction (1, 0), an offset of (100, 0) scores 100 / 10000 = 0.01,
        // and (50, 50) scores 50 / 5000 = 0.01 too; on such a tie the strict comparison keeps the
        // one registered first.
        const float score = dot / v.get_sqrMagnitude();
        if (score > bestScore)
        {
            bestScore = score;
            best = sel;
        }
    }
    return best;
}

// An explicit link is returned as it stands, even if null, with no fallback to a search. Otherwise
// bit 1 of the mode allows the horizontal search, and left means this control's own left,
// following its rotation.
Ref<Selectable> Selectable::FindSelectableOnLeft()
{
    if (m_Navigation.m_Mode == Navigation::Mode::Explicit)
        return m_Navigation.m_SelectOnLeft;
    if ((static_cast<int32_t>(m_Navigation.m_Mode) & 1) != 0)
        return FindSelectable(get_transform()->get_rotation() * Vector3(-1.0f, 0.0f, 0.0f));
    return nullptr;
}

Ref<Selectable> Selectable::FindSelectableOnRight()
{
    if (m_Navigation.m_Mode == Navigation::Mode::Explicit)
        return m_Navigation.m_SelectOnRight;
    if ((static_cast<int32_t>(m_Navigation.m_Mode) & 1) != 0)
        return FindSelectable(get_transform()->get_rotation() * Vector3(1.0f, 0.0f, 0.0f));
    return nullptr;
}

// Vertical counterpart of the left and right finders, gated by bit 2 of the mode, so a mode can
// allow one axis without the other.
Ref<Selectable> Selectable::FindSelectableOnUp()
{
    if (m_Navigation.m_Mode == Navigation::Mode::Explicit)
        return m_Navigation.m_SelectOnUp;
    if ((static_cast<int32_t>(m_Navigation.m_Mode) & 2) != 0)
        return FindSelectable(get_transform()->get_rotation() * Vector3(0.0f, 1.0f, 0.0f));
    return nullptr;
}

Ref<Selectable> Selectable::FindSelectableOnDown()
{
    if (m_Navigation.m_Mode == Navigation::Mode::Explicit)
        return m_Navigation.m_SelectOnDown;
    if ((static_cast<int32_t>(m_Navigation.m_Mode) & 2) != 0)
        return FindSelectable(get_transform()->get_rotation() * Vector3(0.0f, -1.0f, 0.0f));
    return nullptr;
}

// Changes the selection only for a live, active target; otherwise the current selection stays
// where it is, so a move towards nothing does not deselect.
void Selectable::Navigate(const Ref<EventSystems::AxisEventData>& eventData, const Ref<Selectable>& sel)
{
    if (IsAlive(sel) && sel->IsActive())
        eventData->set_selectedObject(sel->get_gameObject());
}

// The finders are virtual, so a derived control can redirect a single direction without replacing
// this method.
void Selectable::OnMove(Ref<EventSystems::AxisEventData> eventData)
{
    switch (eventData->moveDir)
    {
    case EventSystems::MoveDirection::Left:
        Navigate(eventData, FindSelectableOnLeft());
        break;
    case EventSystems::MoveDirection::Up:
        Navigate(eventData, FindSelectableOnUp());
        break;
    case EventSystems::MoveDirection::Right:
        Navigate(eventData, FindSelectableOnRight());
        break;
    case EventSystems::MoveDirection::Down:
        Navigate(eventData, FindSelectableOnDown());
        break;
    case EventSystems::MoveDirection::None:
        break;
    }
}

void Selectable::OnPointerDown(Ref<EventSystems::PointerEventData> eventData)
{
    if (eventData->button != EventSystems::PointerEventData::InputButton::Left)
        return;
    // Selecting comes before the press flag, so a selection callback that reaches this control
    // still sees it as not pressed, and the evaluation at the end settles the final state. A
    // missing event system raises an exception before the flag is set.
    if (IsInteractable() && m_Navigation.m_Mode != Navigation::Mode::None)
    {
        Ref<EventSystems::EventSystem> current = EventSystems::EventSystem::get_current();
        if (!current)
            SR::RaiseNullReferenceException();
        current->SetSelectedGameObject(get_gameObject(), eventData);
    }
    // Set even for a control that is not interactable; Disabled then hides the press in the
    // visuals.
    isPointerDown = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnPointerUp(Ref<EventSystems::PointerEventData> eventData)
{
    if (eventData->button != EventSystems::PointerEventData::InputButton::Left)
        return;
    // Cleared wherever the pointer is, so a release outside the control also ends the press.
    isPointerDown = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnPointerEnter(Ref<EventSystems::PointerEventData> eventData)
{
    isPointerInside = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnPointerExit(Ref<EventSystems::PointerEventData> eventData)
{
    // isPointerDown is kept, so a held press that leaves the control becomes Highlighted instead
    // of Normal if it began on this object.
    isPointerInside = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnSelect(Ref<EventSystems::BaseEventData> eventData)
{
    hasSelection = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnDeselect(Ref<EventSystems::BaseEventData> eventData)
{
    hasSelection = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::Select()
{
    Ref<EventSystems::EventSystem> current = EventSystems::EventSystem::get_current();
    if (!current)
        SR::RaiseNullReferenceException();
    // A selection change is already running, for example when called from a select callback, so
    // the request is dropped instead of nesting another one.
    if (current->get_alreadySelecting())
        return;
    current->SetSelectedGameObject(get_gameObject(), current->get_baseEventDataCache());
}

// Fills in a graphic from the same object just when none is assigned or the assigned one is
// destroyed, so a chosen target is kept.
void Selectable::Awake()
{
    if (!IsAlive(m_TargetGraphic))
        m_TargetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable()
{
    // Makes the control visible to FindSelectable. There is no duplicate check, so each enable
    // needs its matching disable.
    get_allSelectables().push_back(Ref<Selectable>(this));
    m_CurrentSelectionState = hasSelection ? SelectionState::Highlighted : SelectionState::Normal;
    // Applied instantly so that a newly enabled control does not fade in from its old look.
    InternalEvaluateAndTransitionToSelectionState(true);
}

void Selectable::OnDisable()
{
    std::vector<Ref<Selectable>>& list = get_allSelectables();
    // The entry is matched by identity, and a control that is not listed is tolerated.
    auto found = std::find_if(list.begin(), list.end(), [this](const Ref<Selectable>& s) { return s.Get() == this; });
    if (found != list.end())
        list.erase(found);
    // Clears the flags too, so a hover or press cut short by disabling does not reappear on the
    // next enable.
    InstantClearState();
}
} // namespace UI
} // namespace OrvexEngine

namespace UISel = OrvexEngine::UI;
namespace UIES = OrvexEngine::EventSystems;

// Registers the fields under the names used for stored data. Each former name belongs to the field
// registered just before it, so the order of these calls matters.
ORVEX_SCRIPT_CLASS(UISel::ColorBlock, "OrvexEngine.dll", "OrvexEngine.UI", "ColorBlock")
{
    c.Attributes(SR::ClassAttr::Serializable);

    const std::initializer_list<SR::ClassGetter> stored = {&OrvexEngine::SerializeField::StaticClass};
    c.Field("m_NormalColor", &UISel::ColorBlock::m_NormalColor, SR::FieldAttr::Private, stored);
    c.FormerlySerializedAs("normalColor");
    c.Field("m_HighlightedColor", &UISel::ColorBlock::m_HighlightedColor, SR::FieldAttr::Private, stored);
    c.FormerlySerializedAs("highlightedColor");
    // Two older names lead to the highlighted colour, so data saved under either of them still
    // loads into this field.
    c.FormerlySerializedAs("m_SelectedColor");
    c.Field("m_PressedColor", &UISel::ColorBlock::m_PressedColor, SR::FieldAttr::Private, stored);
    c.FormerlySerializedAs("pressedColor");
    c.Field("m_DisabledColor", &UISel::ColorBlock::m_DisabledColor, SR::FieldAttr::Private, stored);
    c.FormerlySerializedAs("disabledColor");
    c.Field("m_ColorMultiplier", &UISel::ColorBlock::m_ColorMultiplier, SR::FieldAttr::Private, stored);
    c.Field("m_FadeDuration", &UISel::ColorBlock::m_FadeDuration, SR::FieldAttr::Private, stored);
    c.FormerlySerializedAs("fadeDuration");
    c.Method<&UISel::ColorBlock::get_defaultColorBlock>("get_defaultColorBlock");
}

ORVEX_SCRIPT_CLASS(UISel::SpriteState, "OrvexEngine.dll", "OrvexEngine.UI", "SpriteState")
{
    c.Attributes(SR::ClassAttr::Serializable);

    const std::initializer_list<SR::ClassGetter> stored = {&OrvexEngine::SerializeField::StaticClass};
    c.Field("m_HighlightedSprite", &UISel::SpriteState::m_HighlightedSprite, SR::FieldAttr::Private, stored);
    c.FormerlySerializedAs("m_SelectedSprite");
    c.FormerlySerializedAs("highlightedSprite");
    c.Field("m_PressedSprite", &UISel::SpriteState::m_PressedSprite, SR::FieldAttr::Private, stored);
    c.FormerlySerializedAs("pressedSprite");
    c.Field("m_DisabledSprite", &UISel::SpriteState::m_DisabledSprite, SR::FieldAttr::Private, stored);
    c.FormerlySerializedAs("disabledSprite");
}

// Unlike the three value types registered around it, this one also registers a constructor, which
// supplies the default trigger names to instances made by scripts.
ORVEX_SCRIPT_CLASS(UISel::AnimationTriggers, "OrvexEngine.dll", "OrvexEngine.UI", "AnimationTriggers")
{
    c.Attributes(SR::ClassAttr::Serializable);

    const std::initializer_list<SR::ClassGetter> stored = {&OrvexEngine::SerializeField::StaticClass};
    c.Field("m_NormalTrigger", &UISel::AnimationTriggers::m_NormalTrigger, SR::FieldAttr::Private, stored);
    c.FormerlySerializedAs("normalTrigger");
    c.Field("m_HighlightedTrigger", &UISel::AnimationTriggers::m_HighlightedTrigger, SR::FieldAttr::Private, stored);
    c.FormerlySerializedAs("m_SelectedTrigger");
    c.FormerlySerializedAs("highlightedTrigger");
    c.Field("m_PressedTrigger", &UISel::AnimationTriggers::m_PressedTrigger, SR::FieldAttr::Private, stored);
    c.FormerlySerializedAs("pressedTrigger");
    c.Field("m_DisabledTrigger", &UISel::AnimationTriggers::m_DisabledTrigger, SR::FieldAttr::Private, stored);
    c.FormerlySerializedAs("disabledTrigger");
    c.Constructor(&UISel::AnimationTriggers::ScriptConstructor);
}

ORVEX_SCRIPT_CLASS(UISel::Navigation, "OrvexEngine.dll", "OrvexEngine.UI", "Navigation")
{
    c.Attributes(SR::ClassAttr::Serializable);

    const std::initializer_list<SR::ClassGetter> stored = {&OrvexEngine::SerializeField::StaticClass};
    c.Field("m_Mode", &UISel::Navigation::m_Mode, SR::FieldAttr::Private, stored);
    c.FormerlySerializedAs("mode");
    c.Field("m_SelectOnUp", &UISel::Navigation::m_SelectOnUp, SR::FieldAttr::Private, stored);
    c.FormerlySerializedAs("selectOnUp");
    c.Field("m_SelectOnDown", &UISel::Navigation::m_SelectOnDown, SR::FieldAttr::Private, stored);
    c.FormerlySerializedAs("selectOnDown");
    c.Field("m_SelectOnLeft", &UISel::Navigation::m_SelectOnLeft, SR::FieldAttr::Private, stored);
    c.FormerlySerializedAs("selectOnLeft");
    c.Field("m_SelectOnRight", &UISel::Navigation::m_SelectOnRight, SR::FieldAttr::Private, stored);
    c.FormerlySerializedAs("selectOnRight");
    c.Method<&UISel::Navigation::get_defaultNavigation>("get_defaultNavigation");
}

ORVEX_SCRIPT_CLASS(UISel::Selectable, "OrvexEngine.dll", "OrvexEngine.UI", "Selectable")
{
    // Limits an object to one such component, so two of them cannot drive the same graphic with
    // conflicting states.
    c.CustomAttribute(&OrvexEngine::DisallowMultipleComponent::StaticClass);
    c.Implements<UIES::IMoveHandler>();
    c.Implements<UIES::IPointerDownHandler>();
    c.Implements<UIES::IPointerUpHandler>();
    c.Implements<UIES::IPointerEnterHandler>();
    c.Implements<UIES::IPointerExitHandler>();
    c.Implements<UIES::ISelectHandler>();
    c.Implements<UIES::IDeselectHandler>();
    const std::initializer_list<SR::ClassGetter> stored = {&OrvexEngine::SerializeField::StaticClass};
    c.Field("m_Navigation", &UISel::Selectable::m_Navigation, SR::FieldAttr::Private, stored);
    c.FormerlySerializedAs("navigation");
    c.Field("m_Transition", &UISel::Selectable::m_Transition, SR::FieldAttr::Private, stored);
    c.FormerlySerializedAs("transition");
    c.Field("m_Colors", &UISel::Selectable::m_Colors, SR::FieldAttr::Private, stored);
    c.FormerlySerializedAs("colors");
    c.Field("m_SpriteState", &UISel::Selectable::m_SpriteState, SR::FieldAttr::Private, stored);
    c.FormerlySerializedAs("spriteState");
    c.Field("m_AnimationTriggers", &UISel::Selectable::m_AnimationTriggers, SR::FieldAttr::Private, stored);
    c.FormerlySerializedAs("animationTriggers");
    c.Field("m_Interactable", &UISel::Selectable::m_Interactable, SR::FieldAttr::Private, stored);
    c.Field("m_TargetGraphic", &UISel::Selectable::m_TargetGraphic, SR::FieldAttr::Private, stored);
    c.FormerlySerializedAs("m_HighlightGraphic");
    c.FormerlySerializedAs("highlightGraphic");
    // These two lack the stored marker given to the fields above because they are runtime results:
    // one comes from the canvas groups, the other from the interaction flags.
    c.Field("m_GroupsAllowInteraction", &UISel::Selectable::m_GroupsAllowInteraction, SR::FieldAttr::Private);
    c.Field("m_CurrentSelectionState", &UISel::Selectable::m_CurrentSelectionState, SR::FieldAttr::Private);
    c.Constructor(&UISel::Selectable::ScriptConstructor);
    // Marks the methods that derived controls may override, in contrast to the plain accessors
    // registered after them.
    constexpr auto kVirtual = SR::MethodAttr::Public | SR::MethodAttr::Virtual;
    c.Method<&UISel::Selectable::IsInteractable>("IsInteractable", kVirtual);
    c.Method<&UISel::Selectable::InstantClearState>("InstantClearState", kVirtual);
    c.Method<&UISel::Selectable::DoStateTransition>("DoStateTransition", kVirtual);
    c.Method<&UISel::Selectable::FindSelectableOnLeft>("FindSelectableOnLeft", kVirtual);
    c.Method<&UISel::Selectable::FindSelectableOnRight>("FindSelectableOnRight", kVirtual);
    c.Method<&UISel::Selectable::FindSelectableOnUp>("FindSelectableOnUp", kVirtual);
    c.Method<&UISel::Selectable::FindSelectableOnDown>("FindSelectableOnDown", kVirtual);
    c.Method<&UISel::Selectable::Select>("Select", kVirtual);
    c.Method<&UISel::Selectable::get_interactable>("get_interactable");
    c.Method<&UISel::Selectable::set_interactable>("set_interactable");
    c.Method<&UISel::Selectable::get_transition>("get_transition");
    c.Method<&UISel::Selectable::set_transition>("set_transition");
    c.Method<&UISel::Selectable::get_targetGraphic>("get_targetGraphic");
    c.Method<&UISel::Selectable::set_targetGraphic>("set_targetGraphic");
    c.Method<&UISel::Selectable::get_currentSelectionState>("get_currentSelectionState");
    c.Method<&UISel::Selectable::FindSelectable>("FindSelectable");
}
