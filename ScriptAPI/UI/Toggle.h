#pragma once

// Click controls on top of selectables: a button raises its click event on a
// left click or a submit and flashes its pressed look after a submit; a toggle
// flips an on/off value and fades its check mark, and a toggle group keeps at
// most one of its toggles on.

#include <cstdint>
#include <vector>

#include "ScriptAPI/OrvexEvent.h"
#include "ScriptAPI/UI/Selectable.h"

namespace OrvexEngine
{
namespace UI
{
class ToggleGroup;

class Button : public Selectable, public EventSystems::IPointerClickHandler, public EventSystems::ISubmitHandler
{
    ORVEX_SCRIPT_OBJECT(Button, Selectable)
public:
    class ButtonClickedEvent final : public Events::OrvexEvent<>
    {
        ORVEX_SCRIPT_OBJECT(ButtonClickedEvent, Events::OrvexEvent<>)
    };

    void ScriptConstructor();

    Ref<ButtonClickedEvent> get_onClick() const { return m_OnClick; }
    void set_onClick(Ref<ButtonClickedEvent> value) { m_OnClick = std::move(value); }
    void Press();
    void OnPointerClick(Ref<EventSystems::PointerEventData> eventData) override;
    void OnSubmit(Ref<EventSystems::BaseEventData> eventData) override;

    Ref<ButtonClickedEvent> m_OnClick;

private:
    ScriptRuntime::Enumerator OnFinishSubmit();
};

class Toggle : public Selectable,
               public EventSystems::IPointerClickHandler,
               public EventSystems::ISubmitHandler,
               public ICanvasElement
{
    ORVEX_SCRIPT_OBJECT(Toggle, Selectable)
public:
    enum class ToggleTransition : int32_t
    {
        None = 0,
        Fade = 1,
    };
    class ToggleEvent final : public Events::OrvexEvent<bool>
    {
        ORVEX_SCRIPT_OBJECT(ToggleEvent, Events::OrvexEvent<bool>)
    };

    void ScriptConstructor();

    bool get_isOn() const { return m_IsOn; }
    void set_isOn(bool value) { Set(value); }
    void Set(bool value) { Set(value, true); }
    void Set(bool value, bool sendCallback);
    Ref<ToggleGroup> get_group() const { return m_Group; }
    void set_group(Ref<ToggleGroup> value);
    void SetToggleGroup(Ref<ToggleGroup> newGroup, bool setMemberValue);
    void PlayEffect(bool instant);
    void InternalToggle();

    void Rebuild(CanvasUpdate) override {}
    bool IsDestroyed() const override { return UIBehaviour::IsDestroyed(); }
    Ref<Transform> get_transform() const override { return Component::get_transform(); }
    void OnPointerClick(Ref<EventSystems::PointerEventData> eventData) override;
    void OnSubmit(Ref<EventSystems::BaseEventData> eventData) override;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override { PlayEffect(true); }

    ToggleTransition toggleTransition = ToggleTransition::Fade;
    Ref<Graphic> graphic;
    Ref<ToggleGroup> m_Group;
    Ref<ToggleEvent> onValueChanged;
    bool m_IsOn = false;
};

class ToggleGroup : public EventSystems::UIBehaviour
{
    ORVEX_SCRIPT_OBJECT(ToggleGroup, EventSystems::UIBehaviour)
public:
    bool get_allowSwitchOff() const { return m_AllowSwitchOff; }
    void set_allowSwitchOff(bool value) { m_AllowSwitchOff = value; }
    void RegisterToggle(const Ref<Toggle>& toggle);
    void UnregisterToggle(const Ref<Toggle>& toggle);
    // Raises the argument error when the toggle is not one of the group's.
    void NotifyToggleOn(const Ref<Toggle>& toggle);
    bool AnyTogglesOn() const;
    // The registered toggles that are on, as the list holds them now.
    std::vector<Ref<Toggle>> ActiveToggles() const;
    void SetAllTogglesOff();

    bool m_AllowSwitchOff = false;
    std::vector<Ref<Toggle>> m_Toggles;

private:
    bool Holds(const Toggle* toggle) const;
};
} // namespace UI
} // namespace OrvexEngine

ORVEX_SCRIPT_ENUM(OrvexEngine::UI::Toggle::ToggleTransition, "OrvexEngine.dll", "OrvexEngine.UI",
                  "Toggle/ToggleTransition")
