/*
 * Gives controls one shared state: handlers for pointer, selection and move events, three flags,
 * and a current SelectionState that OnSetProperty has re-evaluated without the instant flag. A
 * derived control such as Slider calls the base OnEnable, OnDisable and OnPointerDown from its own
 * overrides, and replaces OnMove and the four directional searches. ColorBlock, SpriteState and
 * Navigation are returned by value, so an edited copy has no effect until it goes back through its
 * setter. AnimationTriggers is an object held by reference.
 */
#pragma once

// The base of every interactive control: the registry of enabled controls,
// the pointer and selection flags the event system reports, the visual state
// derived from them and shown by a colour tint, a sprite swap or an animator
// trigger, canvas groups that switch interaction off for a subtree, and the
// search for the neighbour in a navigation direction.

#include <cstdint>
#include <vector>

#include "ScriptAPI/Animation.h"
#include "ScriptAPI/EventSystems/EventSystem.h"
#include "ScriptAPI/Sprite.h"
#include "ScriptAPI/UI/Graphic.h"

namespace OrvexEngine
{
namespace UI
{
// Image is named only inside Ref here, so this header does not include Image.h; a source file that
// calls its members, as Slider.cpp does, includes it itself.
class Image;
// Navigation holds references to Selectable before that class is defined, hence the declaration
// ahead of it.
class Selectable;

// To change one field, read the block with get_colors, edit the copy and hand it to set_colors.
struct ColorBlock
{
    ORVEX_SCRIPT_VALUE(ColorBlock)
public:
    Color m_NormalColor;
    Color m_HighlightedColor;
    Color m_PressedColor;
    Color m_DisabledColor;
    float m_ColorMultiplier;
    // With 0 a state's colour is there in the next drawn frame, which the menu test relies on when
    // it probes pixels.
    float m_FadeDuration;

    static ColorBlock get_defaultColorBlock();
    // SetPropertyUtility::SetStruct compares with this operator. Two blocks that differ only in a
    // field it leaves out would count as equal, and SetStruct would store nothing.
    bool operator==(const ColorBlock& other) const;
};

struct SpriteState
{
    ORVEX_SCRIPT_VALUE(SpriteState)
public:
    Ref<Sprite> m_HighlightedSprite;
    Ref<Sprite> m_PressedSprite;
    Ref<Sprite> m_DisabledSprite;

    bool operator==(const SpriteState& other) const;
};

class AnimationTriggers final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(AnimationTriggers, ScriptRuntime::Object)
public:
    static constexpr const char* kDefaultNormalAnimName = "Normal";
    // The selected name carries the text of the highlighted trigger; SelectionState has no
    // separate selected value.
    static constexpr const char* kDefaultSelectedAnimName = "Highlighted";
    static constexpr const char* kDefaultPressedAnimName = "Pressed";
    static constexpr const char* kDefaultDisabledAnimName = "Disabled";

    void ScriptConstructor();

    // The four names follow the order of SelectionState: normal, highlighted, pressed, disabled.
    Ref<ScriptRuntime::String> m_NormalTrigger;
    Ref<ScriptRuntime::String> m_HighlightedTrigger;
    Ref<ScriptRuntime::String> m_PressedTrigger;
    Ref<ScriptRuntime::String> m_DisabledTrigger;
};

struct Navigation
{
    ORVEX_SCRIPT_VALUE(Navigation)
public:
    // Horizontal and Vertical are single bits and Automatic is 1 | 2 = 3, so a mask test for
    // either axis also passes for Automatic. Explicit, 4, shares no bit with them.
    enum class Mode : int32_t
    {
        None = 0,
        Horizontal = 1,
        Vertical = 2,
        Automatic = 3,
        Explicit = 4,
    };

    Mode m_Mode;
    Ref<Selectable> m_SelectOnUp;
    Ref<Selectable> m_SelectOnDown;
    Ref<Selectable> m_SelectOnLeft;
    Ref<Selectable> m_SelectOnRight;

    static Navigation get_defaultNavigation();
    bool operator==(const Navigation& other) const;
};

// UIBehaviour is the one base named to the script runtime as the parent class; the remaining bases
// are event interfaces whose handlers are overridden below.
class Selectable : public EventSystems::UIBehaviour,
                   public EventSystems::IMoveHandler,
                   public EventSystems::IPointerDownHandler,
                   public EventSystems::IPointerUpHandler,
                   public EventSystems::IPointerEnterHandler,
                   public EventSystems::IPointerExitHandler,
                   public EventSystems::ISelectHandler,
                   public EventSystems::IDeselectHandler
{
    ORVEX_SCRIPT_OBJECT(Selectable, EventSystems::UIBehaviour)
public:
    enum class SelectionState : int32_t
    {
        Normal = 0,
        Highlighted = 1,
        Pressed = 2,
        Disabled = 3,
    };
    enum class Transition : int32_t
    {
        None = 0,
        ColorTint = 1,
        SpriteSwap = 2,
        Animation = 3,
    };

    void ScriptConstructor();

    // The enabled controls, in the order they were enabled.
    static std::vector<Ref<Selectable>>& get_allSelectables();

    Navigation get_navigation() const { return m_Navigation; }
    void set_navigation(Navigation value);
    Transition get_transition() const { return m_Transition; }
    void set_transition(Transition value);
    ColorBlock get_colors() const { return m_Colors; }
    void set_colors(ColorBlock value);
    SpriteState get_spriteState() const { return m_SpriteState; }
    void set_spriteState(SpriteState value);
    // Returns the control's own object, so an edit made through it takes effect on the control
    // without set_animationTriggers being called.
    Ref<AnimationTriggers> get_animationTriggers() const { return m_AnimationTriggers; }
    void set_animationTriggers(Ref<AnimationTriggers> value);
    Ref<Graphic> get_targetGraphic() const { return m_TargetGraphic; }
    void set_targetGraphic(Ref<Graphic> value);
    // The control's own switch alone. With m_Interactable true and m_GroupsAllowInteraction false
    // this returns true, while IsInteractable returns false; code that decides whether to react to
    // input needs IsInteractable.
    bool get_interactable() const { return m_Interactable; }
    void set_interactable(bool value);
    Ref<Image> get_image() const;
    void set_image(Ref<Image> value);
    Ref<Animator> get_animator() const;
    SelectionState get_currentSelectionState() const { return m_CurrentSelectionState; }

    virtual bool IsInteractable() { return m_GroupsAllowInteraction && m_Interactable; }
    virtual void InstantClearState();
    virtual void DoStateTransition(SelectionState state, bool instant);
    // Virtual so that a control can keep a direction for itself: Slider overrides the four
    // searches and passes these base versions on as the fallback.
    virtual Ref<Selectable> FindSelectableOnLeft();
    virtual Ref<Selectable> FindSelectableOnRight();
    virtual Ref<Selectable> FindSelectableOnUp();
    virtual Ref<Selectable> FindSelectableOnDown();
    Ref<Selectable> FindSelectable(Vector3 dir);
    void OnMove(Ref<EventSystems::AxisEventData> eventData) override;
    void OnPointerDown(Ref<EventSystems::PointerEventData> eventData) override;
    void OnPointerUp(Ref<EventSystems::PointerEventData> eventData) override;
    void OnPointerEnter(Ref<EventSystems::PointerEventData> eventData) override;
    void OnPointerExit(Ref<EventSystems::PointerEventData> eventData) override;
    void OnSelect(Ref<EventSystems::BaseEventData> eventData) override;
    void OnDeselect(Ref<EventSystems::BaseEventData> eventData) override;
    virtual void Select();

    bool IsPressed() const;
    // The event is not read; the result is that of the call without arguments.
    bool IsPressed(const Ref<EventSystems::BaseEventData>&) const { return IsPressed(); }
    bool IsHighlighted(const Ref<EventSystems::BaseEventData>& eventData) const;
    void UpdateSelectionState(const Ref<EventSystems::BaseEventData>& eventData);
    void EvaluateAndTransitionToSelectionState(const Ref<EventSystems::BaseEventData>& eventData);
    void InternalEvaluateAndTransitionToSelectionState(bool instant);
    // Passes instant = false, so a changed property takes the gradual path rather than the
    // immediate one.
    void OnSetProperty() { InternalEvaluateAndTransitionToSelectionState(false); }
    void Navigate(const Ref<EventSystems::AxisEventData>& eventData, const Ref<Selectable>& sel);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Properties applied by an animation get the same re-evaluation as OnSetProperty gives.
    void OnDidApplyAnimationProperties() override { OnSetProperty(); }
    void OnCanvasGroupChanged() override;

    Navigation m_Navigation{};
    Transition m_Transition = Transition::ColorTint;
    ColorBlock m_Colors{};
    SpriteState m_SpriteState{};
    Ref<AnimationTriggers> m_AnimationTriggers;
    bool m_Interactable = true;
    Ref<Graphic> m_TargetGraphic;
    // Kept apart from m_Interactable, so that a group that blocks and later allows interaction
    // leaves the control's own setting as it was. Both start true.
    bool m_GroupsAllowInteraction = true;
    SelectionState m_CurrentSelectionState = SelectionState::Normal;
    // The three flags are independent: a pointer can be inside without being down, and a control
    // can be selected with no pointer near. All start false, which agrees with the initial Normal
    // state.
    bool isPointerInside = false;
    bool isPointerDown = false;
    bool hasSelection = false;

protected:
    void StartColorTween(Color targetColor, bool instant);
    void DoSpriteSwap(const Ref<Sprite>& newSprite);
    void TriggerAnimation(const Ref<ScriptRuntime::String>& triggername);

private:
    static Vector3 GetPointOnRectEdge(const Ref<RectTransform>& rect, Vector2 dir);
};
} // namespace UI
} // namespace OrvexEngine

// The script-side name of a nested type puts a slash between the outer and the inner name. The
// registrations stand outside the namespaces and therefore spell out the full C++ names.
ORVEX_SCRIPT_ENUM(OrvexEngine::UI::Navigation::Mode, "OrvexEngine.dll", "OrvexEngine.UI", "Navigation/Mode")
ORVEX_SCRIPT_ENUM(OrvexEngine::UI::Selectable::SelectionState, "OrvexEngine.dll", "OrvexEngine.UI",
                  "Selectable/SelectionState")
ORVEX_SCRIPT_ENUM(OrvexEngine::UI::Selectable::Transition, "OrvexEngine.dll", "OrvexEngine.UI", "Selectable/Transition")
