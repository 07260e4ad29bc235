/*
 * Input reaches these controls as a left click or a submit, and both paths first check that the
 * control is active and interactable. A toggle's changes run through Set, which stores the value,
 * lets the group react, starts the fade and raises the event, in that order. A group in turn calls
 * Set on its other toggles, so one click can re-enter Set several times. Membership follows
 * activity: a toggle registers with its group when enabled and leaves when disabled, while still
 * remembering the group. The end of the file declares the classes to the script runtime.
 */
#include "ScriptAPI/Attributes.h"
#include "ScriptAPI/UI/Toggle.h"

#include <algorithm>

#include "ScriptAPI/SerializationAttributes.h"
#include "ScriptAPI/Time.h"

namespace SR = ScriptRuntime;
using ScriptRuntime::Ref;

namespace OrvexEngine
{
namespace UI
{
using EventSystems::IsAlive;

void Button::ScriptConstructor()
{
    m_OnClick = Events::NewEvent<ButtonClickedEvent>();
}

// Shared by click and submit; an inactive or non-interactable button drops the press silently.
void Button::Press()
{
    if (!IsActive() || !IsInteractable())
        return;
    if (m_OnClick)
        m_OnClick->Invoke();
}

void Button::OnPointerClick(Ref<EventSystems::PointerEventData> eventData)
{
    if (eventData->button != EventSystems::PointerEventData::InputButton::Left)
        return;
    Press();
}

void Button::OnSubmit(Ref<EventSystems::BaseEventData>)
{
    Press();
    // A click listener may have switched the button off.
    if (!IsActive() || !IsInteractable())
        return;
    // A submit has no pointer press or release to drive the look, so the pressed state is shown
    // here by hand and OnFinishSubmit takes it back.
    DoStateTransition(SelectionState::Pressed, false);
    StartCoroutine(OnFinishSubmit());
}

// Coroutine that holds the pressed look for one fade. With a fade of 0.1 s and frames of 0.04 s
// the sum goes 0.04, 0.08, 0.12, so it yields three times and then restores the look; a fade of 0
// restores it without yielding.
SR::Enumerator Button::OnFinishSubmit()
{
    const float fadeTime = m_Colors.m_FadeDuration;
    float elapsedTime = 0.0f;
    while (elapsedTime < fadeTime)
    {
        // Unscaled time, so the button also recovers while the game's time scale is 0.
        elapsedTime += Time::get_unscaledDeltaTime();
        co_yield nullptr;
    }
    // The state is read now, not when the submit began, so a selection change during the wait is
    // respected.
    DoStateTransition(m_CurrentSelectionState, false);
}

void Toggle::ScriptConstructor()
{
    toggleTransition = ToggleTransition::Fade;
    onValueChanged = Events::NewEvent<ToggleEvent>();
    m_IsOn = false;
}

// Single place where m_IsOn changes after construction. Setting the current value does nothing,
// which also ends the recursion between a toggle and its group.
void Toggle::Set(bool value, bool sendCallback)
{
    if (m_IsOn == value)
        return;
    // Must be stored before the group is asked. When B is switched on while A is on, the group
    // turns A off, and A's own Set must already find B on, or A would be forced on again.
    m_IsOn = value;
    if (IsAlive(m_Group) && IsActive())
    {
        // Switching off the last toggle of a group that forbids it is undone: m_IsOn is false, no
        // other is on, so it returns to true and the event below reports true.
        if (m_IsOn || (!m_Group->AnyTogglesOn() && !m_Group->get_allowSwitchOff()))
        {
            m_IsOn = true;
            m_Group->NotifyToggleOn(Ref<Toggle>(this));
        }
    }
    PlayEffect(toggleTransition == ToggleTransition::None);
    // Sends m_IsOn rather than the value passed in, since the group may have overruled it. Toggles
    // that the group switched off have raised their events by now.
    if (sendCallback && onValueChanged)
        onValueChanged->Invoke(m_IsOn);
}

void Toggle::set_group(Ref<ToggleGroup> value)
{
    SetToggleGroup(std::move(value), true);
    PlayEffect(true);
}

// With setMemberValue false only the registration changes and m_Group is kept. OnDisable uses this
// with null to leave the list, and OnEnable passes m_Group to join it again.
void Toggle::SetToggleGroup(Ref<ToggleGroup> newGroup, bool setMemberValue)
{
    Ref<ToggleGroup> oldGroup = m_Group;
    // Has to come before m_Group is replaced, because the old group is reached through it.
    if (IsAlive(m_Group))
        m_Group->UnregisterToggle(Ref<Toggle>(this));
    if (setMemberValue)
        m_Group = newGroup;
    if (IsAlive(m_Group) && IsActive())
        m_Group->RegisterToggle(Ref<Toggle>(this));
    // Enabling passes the same group again, which does not count as a change, so the other toggles
    // are left alone. Joining a different group while on switches the others off.
    const bool differs = !IsAlive(oldGroup) || oldGroup.Get() != newGroup.Get();
    if (IsAlive(newGroup) && differs && m_IsOn && IsActive())
        m_Group->NotifyToggleOn(Ref<Toggle>(this));
}

void Toggle::PlayEffect(bool instant)
{
    if (!IsAlive(graphic))
        return;
    // Fades to full or zero alpha over 0.1 s, or at once when instant.
    graphic->CrossFadeAlpha(m_IsOn ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::InternalToggle()
{
    if (!IsActive() || !IsInteractable())
        return;
    set_isOn(!get_isOn());
}

void Toggle::OnPointerClick(Ref<EventSystems::PointerEventData> eventData)
{
    if (eventData->button != EventSystems::PointerEventData::InputButton::Left)
        return;
    InternalToggle();
}

void Toggle::OnSubmit(Ref<EventSystems::BaseEventData>)
{
    InternalToggle();
}

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    // Runs after the base class has enabled the control; registration depends on IsActive.
    SetToggleGroup(m_Group, false);
    PlayEffect(true);
}

void Toggle::OnDisable()
{
    SetToggleGroup(nullptr, false);
    Selectable::OnDisable();
}

bool ToggleGroup::Holds(const Toggle* toggle) const
{
    return std::any_of(m_Toggles.begin(), m_Toggles.end(),
                       [toggle](const Ref<Toggle>& t) { return t.Get() == toggle; });
}

void ToggleGroup::RegisterToggle(const Ref<Toggle>& toggle)
{
    // Keeps the list free of duplicates, so erasing the first match in UnregisterToggle removes
    // the toggle completely.
    if (!Holds(toggle.Get()))
        m_Toggles.push_back(toggle);
}

void ToggleGroup::UnregisterToggle(const Ref<Toggle>& toggle)
{
    auto found = std::find_if(m_Toggles.begin(), m_Toggles.end(),
                              [&toggle](const Ref<Toggle>& t) { return t.Get() == toggle.Get(); });
    if (found != m_Toggles.end())
        m_Toggles.erase(found);
}

void ToggleGroup::NotifyToggleOn(const Ref<Toggle>& toggle)
{
    // Membership is checked before anything is switched, so a failed call leaves the group
    // unchanged.
    if (!IsAlive(toggle) || !Holds(toggle.Get()))
        SR::RaiseArgumentException("Toggle " + (toggle ? SR::ToUtf8(toggle->get_name()) : std::string("(null)")) +
                                   " is not part of ToggleGroup " + SR::ToUtf8(get_name()));
    // A copy: switching a toggle off may change the list.
    const std::vector<Ref<Toggle>> toggles = m_Toggles;
    for (const Ref<Toggle>& t : toggles)
        if (t.Get() != toggle.Get())
            t->set_isOn(false);
}

bool ToggleGroup::AnyTogglesOn() const
{
    return std::any_of(m_Toggles.begin(), m_Toggles.end(), [](const Ref<Toggle>& t) { return t->get_isOn(); });
}

std::vector<Ref<Toggle>> ToggleGroup::ActiveToggles() const
{
    std::vector<Ref<Toggle>> on;
    for (const Ref<Toggle>& t : m_Toggles)
        if (t->get_isOn())
            on.push_back(t);
    return on;
}

void ToggleGroup::SetAllTogglesOff()
{
    const bool oldAllowSwitchOff = m_AllowSwitchOff;
    // Lifted for the loop: otherwise Set would turn the last toggle straight back on. The previous
    // setting is put back afterwards.
    m_AllowSwitchOff = true;
    const std::vector<Ref<Toggle>> toggles = m_Toggles;
    for (const Ref<Toggle>& t : toggles)
        t->set_isOn(false);
    m_AllowSwitchOff = oldAllowSwitchOff;
}
} // namespace UI
} // namespace OrvexEngine

namespace UIB = OrvexEngine::UI;
namespace UIBES = OrvexEngine::EventSystems;

ORVEX_SCRIPT_CLASS(UIB::Button::ButtonClickedEvent, "OrvexEngine.dll", "OrvexEngine.UI", "Button/ButtonClickedEvent")
{
    c.Attributes(SR::ClassAttr::Serializable);
}

ORVEX_SCRIPT_CLASS(UIB::Button, "OrvexEngine.dll", "OrvexEngine.UI", "Button")
{
    c.Implements<UIBES::IPointerClickHandler>();
    c.Implements<UIBES::ISubmitHandler>();
    c.Field("m_OnClick", &UIB::Button::m_OnClick, SR::FieldAttr::Private, {&OrvexEngine::SerializeField::StaticClass});
    // Applies to the field declared just before it, so data saved under the old name still loads;
    // keep the two lines together.
    c.FormerlySerializedAs("onClick");
    c.Constructor(&UIB::Button::ScriptConstructor);
    constexpr auto kVirtual = SR::MethodAttr::Public | SR::MethodAttr::Virtual;
    c.Method<&UIB::Button::get_onClick>("get_onClick");
    c.Method<&UIB::Button::set_onClick>("set_onClick");
    c.Method<&UIB::Button::OnPointerClick>("OnPointerClick", kVirtual);
    c.Method<&UIB::Button::OnSubmit>("OnSubmit", kVirtual);
}

ORVEX_SCRIPT_CLASS(UIB::Toggle::ToggleEvent, "OrvexEngine.dll", "OrvexEngine.UI", "Toggle/ToggleEvent")
{
    c.Attributes(SR::ClassAttr::Serializable);
}

ORVEX_SCRIPT_CLASS(UIB::Toggle, "OrvexEngine.dll", "OrvexEngine.UI", "Toggle")
{
    c.CustomAttribute(&OrvexEngine::RequireComponent::StaticClass,
                      &OrvexEngine::RequireComponent::Of<OrvexEngine::RectTransform>);
    c.Implements<UIBES::IPointerClickHandler>();
    c.Implements<UIBES::ISubmitHandler>();
    c.Implements<UIB::ICanvasElement>();
    const std::initializer_list<SR::ClassGetter> stored = {&OrvexEngine::SerializeField::StaticClass};
    c.Field("toggleTransition", &UIB::Toggle::toggleTransition, SR::FieldAttr::Public);
    c.Field("graphic", &UIB::Toggle::graphic, SR::FieldAttr::Public);
    c.Field("m_Group", &UIB::Toggle::m_Group, SR::FieldAttr::Private, stored);
    c.Field("onValueChanged", &UIB::Toggle::onValueChanged, SR::FieldAttr::Public);
    c.Field("m_IsOn", &UIB::Toggle::m_IsOn, SR::FieldAttr::Private, stored);
    // Belongs to m_IsOn above; the order of these calls matters.
    c.FormerlySerializedAs("m_IsActive");
    c.Constructor(&UIB::Toggle::ScriptConstructor);
    constexpr auto kVirtual = SR::MethodAttr::Public | SR::MethodAttr::Virtual;
    c.Method<&UIB::Toggle::get_isOn>("get_isOn");
    c.Method<&UIB::Toggle::set_isOn>("set_isOn");
    c.Method<&UIB::Toggle::get_group>("get_group");
    c.Method<&UIB::Toggle::set_group>("set_group");
    c.Method<&UIB::Toggle::Rebuild>("Rebuild", kVirtual);
    c.Method<&UIB::Toggle::OnPointerClick>("OnPointerClick", kVirtual);
    c.Method<&UIB::Toggle::OnSubmit>("OnSubmit", kVirtual);
}

// The toggle list is not declared as a field here: it is filled at run time as toggles are
// enabled.
ORVEX_SCRIPT_CLASS(UIB::ToggleGroup, "OrvexEngine.dll", "OrvexEngine.UI", "ToggleGroup")
{
    c.Field("m_AllowSwitchOff", &UIB::ToggleGroup::m_AllowSwitchOff, SR::FieldAttr::Private,
            {&OrvexEngine::SerializeField::StaticClass});
    c.Method<&UIB::ToggleGroup::get_allowSwitchOff>("get_allowSwitchOff");
    c.Method<&UIB::ToggleGroup::set_allowSwitchOff>("set_allowSwitchOff");
    c.Method<&UIB::ToggleGroup::AnyTogglesOn>("AnyTogglesOn");
    c.Method<&UIB::ToggleGroup::SetAllTogglesOff>("SetAllTogglesOff");
}
