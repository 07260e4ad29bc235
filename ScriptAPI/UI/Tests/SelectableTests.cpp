/*
 * Checks which state a selectable control takes, how it shows that state as a tint, a swapped
 * sprite or an animator trigger, and how directional moves choose the next control. NewControl
 * adds an image as the target and sets the fade to zero, so a colour can be read back straight
 * after an event. Selection is read from the event system that SetUp makes current and that the
 * pointer and axis events are built on. A second fixture adds a native animator controller whose
 * bool slots show which triggers are set. Stored state and shown look are checked apart, as they
 * can differ.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Kinetra/AvatarRuntime.h"
#include "Runtime/Kinetra/Tests/ControllerTestSupport.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/UI/CanvasGroup.h"
#include "ScriptAPI/Animation.h"
#include "ScriptAPI/UI/Image.h"
#include "ScriptAPI/UI/Selectable.h"
#include "ScriptAPI/UI/Tests/GraphicsTestSupport.h"

namespace SelectableTestsCpp
{

namespace
{
namespace SR = ScriptRuntime;
namespace ES = OrvexEngine::EventSystems;
using namespace UIGraphicsTesting;
using OrvexEngine::Color;
using OrvexEngine::Vector2;
using Selectable = UIS::Selectable;
using State = UIS::Selectable::SelectionState;
using Button = ES::PointerEventData::InputButton;

::testing::AssertionResult SelectableTestsNear(Color expected, Color actual)
{
    // Both differences are tested, so the order of the arguments does not matter; a NaN channel
    // fails the test and counts as different.
    auto close = [](float a, float b) { return a - b < 1e-5f && b - a < 1e-5f; };
    if (close(expected.r, actual.r) && close(expected.g, actual.g) && close(expected.b, actual.b) &&
        close(expected.a, actual.a))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected (" << expected.r << ", " << expected.g << ", " << expected.b
                                         << ", " << expected.a << ") shown (" << actual.r << ", " << actual.g << ", "
                                         << actual.b << ", " << actual.a << ")";
}

class UIControlsSelectable : public UIGraphicsFixture
{
protected:
    void SetUp() override
    {
        UIGraphicsFixture::SetUp();
        m_Canvas = NewCanvas("canvas", 800, 600);
        Ref<ScriptRect> systemRect = NewElement("events", 1, 1);
        m_System = Add<ES::EventSystem>(systemRect);
        ES::EventSystem::set_current(m_System);
    }
    void TearDown() override
    {
        UIGraphicsFixture::TearDown();
        // The current event system is static and outlives the fixture, so it is set back to null
        // and the next test does not start with this one's.
        ES::EventSystem::set_current(nullptr);
    }
    // A control with an image as its target, fading at once.
    Ref<Selectable> NewControl(const char* name, float x = 0, float y = 0)
    {
        Ref<ScriptRect> rect = NewElement(name, 40, 20, m_Canvas);
        rect->set_anchoredPosition(Vector2(x, y));
        // The image has to be there first, because the selectable takes the graphic beside it as
        // its target.
        Add<UIS::Image>(rect);
        return FadingAtOnce(Add<Selectable>(rect));
    }
    static Ref<Selectable> FadingAtOnce(Ref<Selectable> control)
    {
        // The block is a local value, so the new duration counts only once set_colors stores it.
        // With a duration of 0 the tint arrives at once, and Shown can be read without running any
        // frames.
        UIS::ColorBlock colors = control->get_colors();
        colors.m_FadeDuration = 0.0f;
        control->set_colors(colors);
        return control;
    }
    Ref<ES::PointerEventData> Pointer(Button button = Button::Left, const Ref<Selectable>& pressed = nullptr)
    {
        Ref<ES::PointerEventData> data = ES::PointerEventData::New(m_System);
        data->button = button;
        if (pressed)
            data->set_pointerPress(pressed->get_gameObject());
        return data;
    }
    static Color Shown(const Ref<Selectable>& control)
    {
        // The transition's tint lands on the canvas renderer, so it is read there and not from the
        // image's own colour.
        return control->get_targetGraphic()->get_canvasRenderer()->GetColor();
    }
    ::UI::CanvasGroup& AddGroup(const Ref<ScriptRect>& rect, bool interactable, bool ignoreParents)
    {
        GameObject* go = static_cast<::Transform*>(OrvexEngine::GetNativeObject(rect.Get()))->GetGameObjectPtr();
        std::string error;
        auto* group = static_cast<::UI::CanvasGroup*>(AddComponent(*go, ClassID(CanvasGroup), &error));
        EXPECT_NE(nullptr, group) << error;
        group->SetInteractable(interactable);
        group->SetIgnoreParentGroups(ignoreParents);
        return *group;
    }

    Ref<ScriptRect> m_Canvas;
    Ref<ES::EventSystem> m_System;
};

TEST_F(UIControlsSelectable, PointerAndSelectionEventsDriveTheTintedState)
{
    Ref<Selectable> control = NewControl("button");
    ASSERT_TRUE(control->get_targetGraphic()) << "the image beside it becomes the target";
    const UIS::ColorBlock colors = control->get_colors();
    // The steps build on each other, so their order matters. A right press changes nothing. When
    // the pointer leaves after the left press, the state falls only to Highlighted, as the press
    // also selected the control; releasing keeps it there until the deselect step brings Normal.
    // Switching interaction off leaves the stored state at Highlighted and changes only the colour
    // shown.
    struct Step
    {
        const char* event;
        State state;
        Color shown;
    } steps[] = {
        {"enter", State::Highlighted, colors.m_HighlightedColor},
        {"right down", State::Highlighted, colors.m_HighlightedColor},
        {"down", State::Pressed, colors.m_PressedColor},
        {"exit", State::Highlighted, colors.m_HighlightedColor},
        {"up", State::Highlighted, colors.m_HighlightedColor},
        {"deselect", State::Normal, colors.m_NormalColor},
        {"select", State::Highlighted, colors.m_HighlightedColor},
        {"not interactable", State::Highlighted, colors.m_DisabledColor},
        {"interactable", State::Highlighted, colors.m_HighlightedColor},
    };
    for (const Step& s : steps)
    {
        const std::string event = s.event;
        if (event == "enter")
            control->OnPointerEnter(Pointer());
        else if (event == "exit")
            control->OnPointerExit(Pointer(Button::Left, control));
        else if (event == "down")
            control->OnPointerDown(Pointer(Button::Left, control));
        else if (event == "right down")
            control->OnPointerDown(Pointer(Button::Right));
        else if (event == "up")
            control->OnPointerUp(Pointer());
        else if (event == "select")
            control->OnSelect(m_System->get_baseEventDataCache());
        else if (event == "deselect")
            control->OnDeselect(m_System->get_baseEventDataCache());
        else
            control->set_interactable(event == "interactable");
        EXPECT_EQ(s.state, control->get_currentSelectionState()) << "after " << s.event;
        EXPECT_TRUE(SelectableTestsNear(s.shown, Shown(control))) << "after " << s.event;
    }
    EXPECT_EQ(control->get_gameObject().Get(), m_System->get_currentSelectedGameObject().Get())
        << "a left press selects the control";
}

TEST_F(UIControlsSelectable, SpriteSwapAndTriggerTransitions)
{
    Ref<Selectable> control = NewControl("button");
    Ref<UIS::Image> image = control->get_image();
    ASSERT_TRUE(image);
    UIS::SpriteState sprites;
    // These are three separate sprites, so comparing pointers tells the states apart. Normal has
    // none of its own: it clears the override, and the image falls back to its own sprite.
    sprites.m_HighlightedSprite = NewSprite(4, 4);
    sprites.m_PressedSprite = NewSprite(4, 4);
    sprites.m_DisabledSprite = NewSprite(4, 4);
    control->set_spriteState(sprites);
    control->set_transition(Selectable::Transition::SpriteSwap);
    const struct
    {
        State state;
        Ref<OrvexEngine::Sprite> sprite;
    } table[] = {{State::Normal, nullptr},
                 {State::Highlighted, sprites.m_HighlightedSprite},
                 {State::Pressed, sprites.m_PressedSprite},
                 {State::Disabled, sprites.m_DisabledSprite}};
    for (const auto& row : table)
    {
        control->DoStateTransition(row.state, true);
        EXPECT_EQ(row.sprite.Get(), image->m_OverrideSprite.Get()) << static_cast<int>(row.state);
    }
    // Disabling clears the look: the image's own sprite again.
    control->set_enabled(false);
    EXPECT_FALSE(image->m_OverrideSprite);

    // Without an animator the trigger transition does nothing, and the tint is left alone.
    control->set_enabled(true);
    // Read before the transition type changes, so that a tint altered by either of the next two
    // calls would show.
    const Color before = Shown(control);
    control->set_transition(Selectable::Transition::Animation);
    control->DoStateTransition(State::Pressed, true);
    EXPECT_TRUE(SelectableTestsNear(before, Shown(control)));
}

// The small two-state controller of the animation tests, its parameters
// widened by the four state triggers: bool slots 3 to 6 after "Jump" (0),
// "Grounded" (1) and "Crouch" (2).
class UIControlsSelectableAnimator : public UIControlsSelectable
{
protected:
    void SetUp() override
    {
        // The class and its place in the class tree before the fixture maps
        // native classes to their script classes.
        RegisterAnimatorControllerClass();
        Object::InitializeAllClasses();
        UIControlsSelectable::SetUp();
    }

    ::AnimatorController& StateTriggerController()
    {
        ::AnimatorController& controller = static_cast<::AnimatorController&>(
            *Object::CreateObjectOfClass(ClassID(AnimatorController), 0, kMemBaseObject, kCreateObjectDefault));
        Track(controller.GetInstanceID());
        kinetra::memory::Allocator& allocator = controller.GetAllocator();
        kinetra::ControllerConstant* constant = ControllerTests::MakeTwoStateController(allocator);
        kinetra::ValueArrayConstant* values = kinetra::memory::NewRecord<kinetra::ValueArrayConstant>(allocator);
        // The last number in an entry is the slot within the array for its type, and triggers
        // share the bool array with the bools. That is why Jump and Speed can both have slot 0:
        // one is in the bool array, the other in the float array. Names are stored as CRC32
        // values, so a parameter is found by hashing the name asked for.
        values->m_Count = 8;
        values->m_ValueArray.Set(ControllerTests::NewValues<kinetra::ValueConstant>(
            allocator, {{kinetra::CRC32("Jump"), 0, kinetra::kTriggerType, 0},
                        {kinetra::CRC32("Grounded"), 0, kinetra::kBoolType, 1},
                        {kinetra::CRC32("Crouch"), 0, kinetra::kBoolType, 2},
                        {kinetra::CRC32("Speed"), 0, kinetra::kFloatType, 0},
                        {kinetra::CRC32("Normal"), 0, kinetra::kTriggerType, 3},
                        {kinetra::CRC32("Highlighted"), 0, kinetra::kTriggerType, 4},
                        {kinetra::CRC32("Pressed"), 0, kinetra::kTriggerType, 5},
                        {kinetra::CRC32("Disabled"), 0, kinetra::kTriggerType, 6}}));
        constant->m_Values.Set(values);
        kinetra::ValueArray* defaults = kinetra::memory::NewRecord<kinetra::ValueArray>(allocator);
        // Seven slots cover the highest bool index used above, 6. The counts are written by hand,
        // so a new parameter needs its entry, m_Count, the array count and a default value changed
        // together. Grounded starts true and Speed at 0.5.
        defaults->m_BoolCount = 7;
        defaults->m_BoolValues.Set(
            ControllerTests::NewValues<bool>(allocator, {false, true, false, false, false, false, false}));
        defaults->m_FloatCount = 1;
        defaults->m_FloatValues.Set(ControllerTests::NewValues<float>(allocator, {0.5f}));
        constant->m_DefaultValues.Set(defaults);
        controller.SetController(constant);
        for (const char* name : {"Stand", "Walk", "Run", "Leap"})
        {
            ::AnimationClip& clip = *static_cast<::AnimationClip*>(
                Object::CreateObjectOfClass(ClassID(AnimationClip), 0, kMemBaseObject, kCreateObjectDefault));
            Track(clip.GetInstanceID());
            clip.SetName(name);
            clip.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            controller.GetClipList().push_back(PPtr<::AnimationClip>(&clip));
        }
        // Awakened last, once the constant and the clip list are both in place for it to use.
        controller.AwakeAfterLoad(kDefaultAwakeFromLoad);
        return controller;
    }
    // The control's own animator, playing the controller.
    static ::Animator& AnimatorOn(const Ref<Selectable>& control, ::AnimatorController& controller)
    {
        GameObject& go =
            static_cast<::Transform*>(OrvexEngine::GetNativeObject(control->get_transform().Get()))->GetGameObject();
        std::string error;
        ::Animator& animator = *static_cast<::Animator*>(AddComponent(go, ClassID(Animator), &error));
        animator.SetRuntimeAnimatorController(PPtr<::RuntimeAnimatorController>(&controller));
        return animator;
    }
    // The controller's bool slots: "Jump", "Grounded", "Crouch", then the four state triggers.
    static std::vector<bool> Bools(::Animator& animator)
    {
        // The values are copied out, so a vector taken earlier keeps its contents when a later
        // transition changes the animator.
        const kinetra::ValueArray* values = animator.GetControllerMemory()->m_Values;
        return std::vector<bool>(values->m_BoolValues.Get(), values->m_BoolValues.Get() + values->m_BoolCount);
    }
};

TEST_F(UIControlsSelectableAnimator, EachStateSetsItsOwnTriggerAndResetsTheOtherThree)
{
    Ref<Selectable> control = NewControl("button");
    ::Animator& animator = AnimatorOn(control, StateTriggerController());
    // These preconditions are asserted one by one because a control without a working animator
    // skips the trigger transition, and the rows below would then fail without saying why.
    ASSERT_TRUE(animator.IsValid());
    ASSERT_TRUE(control->get_animator());
    ASSERT_TRUE(control->get_animator()->get_isActiveAndEnabled());
    ASSERT_TRUE(control->get_animator()->get_runtimeAnimatorController()) << "the controller has a script object";
    ASSERT_EQ(7u, Bools(animator).size());
    control->set_transition(Selectable::Transition::Animation);
    // Jump belongs to none of the four states. It is set once and stays true in all the rows,
    // which shows that a transition resets only the state triggers and not every trigger on the
    // controller.
    animator.SetTrigger("Jump");

    // The columns are Jump, Grounded, Crouch, Normal, Highlighted, Pressed and Disabled. In the
    // first row Highlighted sets slot 4; in the second Pressed clears it and sets slot 5. Pressed
    // comes up again after Disabled to show that slot 6 is cleared as well.
    struct Row
    {
        State state;
        std::vector<bool> bools;
    };
    // A trigger stays set until the state machine uses it; the transition clears the other three first.
    const Row rows[] = {
        {State::Highlighted, {true, true, false, false, true, false, false}},
        {State::Pressed, {true, true, false, false, false, true, false}},
        {State::Normal, {true, true, false, true, false, false, false}},
        {State::Disabled, {true, true, false, false, false, false, true}},
        {State::Pressed, {true, true, false, false, false, true, false}},
    };
    for (const Row& row : rows)
    {
        control->DoStateTransition(row.state, false);
        EXPECT_EQ(row.bools, Bools(animator)) << static_cast<int>(row.state);
    }

    // Disabling the control clears its look: the normal trigger.
    control->set_enabled(false);
    EXPECT_EQ((std::vector<bool>{true, true, false, true, false, false, false}), Bools(animator));
    control->set_enabled(true);

    // Renamed triggers reach the parameters of those names; an empty name changes nothing.
    Ref<UIS::AnimationTriggers> triggers = SR::New<UIS::AnimationTriggers>();
    triggers->ScriptConstructor();
    // Entering Pressed now sets slot 6, the parameter called Disabled, and slot 5 stays clear: the
    // transition looks the parameter up by this text and not by the state.
    triggers->m_PressedTrigger = SR::String::FromUtf8("Disabled");
    triggers->m_HighlightedTrigger = SR::String::FromUtf8("");
    control->set_animationTriggers(triggers);
    control->DoStateTransition(State::Pressed, false);
    const std::vector<bool> pressed = Bools(animator);
    EXPECT_EQ((std::vector<bool>{true, true, false, false, false, false, true}), pressed);
    control->DoStateTransition(State::Highlighted, false);
    EXPECT_EQ(pressed, Bools(animator));

    // A disabled animator is left alone.
    animator.SetEnabled(false);
    control->DoStateTransition(State::Normal, false);
    // Enabled again before the read, so both sides of the comparison come from an enabled
    // animator. Slot 3 staying clear shows that the Normal transition was dropped and not held
    // back until now.
    animator.SetEnabled(true);
    EXPECT_EQ(pressed, Bools(animator));
}

TEST_F(UIControlsSelectable, TheMultiplierScalesAlphaAndInactiveObjectsShowNothing)
{
    Ref<Selectable> control = NewControl("button");
    UIS::ColorBlock colors = control->get_colors();
    colors.m_ColorMultiplier = 2.0f;
    control->set_colors(colors);
    control->DoStateTransition(State::Disabled, true);
    // Doubling the disabled alpha gives about 1.0039. With a tolerance of 1e-5 a result cut off at
    // 1 would fail, so the shown colour must not be clamped.
    EXPECT_NEAR(2 * 0.5019608f, Shown(control).a, 1e-5f);

    control->DoStateTransition(State::Normal, true);
    control->get_gameObject()->SetActive(false);
    // Read after SetActive(false), since going inactive can itself change the look; only the
    // Pressed transition is under test here.
    const Color before = Shown(control);
    control->DoStateTransition(State::Pressed, true);
    EXPECT_TRUE(SelectableTestsNear(before, Shown(control))) << "an inactive control changed its look";
}

TEST_F(UIControlsSelectable, CanvasGroupsSwitchInteractionOffUpToAnIgnoringGroup)
{
    // Groups count from the nearest one outwards, and the walk ends at a group that ignores its
    // parents. In the third case the inner group allows interaction and ends the walk, so the
    // forbidding outer group is not reached. In the fourth the ignoring group itself forbids, and
    // its own setting still counts.
    struct Case
    {
        const char* name;
        bool outerInteractable;
        bool innerInteractable, innerIgnores;
        bool interactable;
    } cases[] = {
        {"all interactable", true, true, false, true},
        {"a group above forbids", false, true, false, false},
        {"the forbidding group is above one that ignores its parents", false, true, true, true},
        {"the ignoring group itself forbids", true, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case hangs a new pair of nested groups under the canvas, so groups from earlier
        // cases are not parents of this button.
        Ref<ScriptRect> outer = NewElement("outer", 200, 200, m_Canvas);
        AddGroup(outer, c.outerInteractable, false);
        Ref<ScriptRect> inner = NewElement("inner", 100, 100, outer);
        AddGroup(inner, c.innerInteractable, c.innerIgnores);
        Ref<ScriptRect> rect = NewElement("button", 40, 20, inner);
        Add<UIS::Image>(rect);
        Ref<Selectable> control = FadingAtOnce(Add<Selectable>(rect));
        control->OnCanvasGroupChanged();
        EXPECT_EQ(c.interactable, control->IsInteractable());
        EXPECT_EQ(State::Normal, control->get_currentSelectionState()) << "the stored state stays";
        const Color expected =
            c.interactable ? control->get_colors().m_NormalColor : control->get_colors().m_DisabledColor;
        EXPECT_NEAR(expected.a, Shown(control).a, 1e-5f);
    }
}

TEST_F(UIControlsSelectable, NavigationFindsTheNearestInteractableNeighbour)
{
    //   up
    // left  centre  near-right  far-right
    //   down (not interactable)
    Ref<Selectable> centre = NewControl("centre", 0, 0);
    // farRight lies exactly on the axis and is made first, while nearRight is 10 units off it, so
    // expecting nearRight shows that distance outweighs both alignment and order. nearRight is
    // also 10 units above the centre, yet the upward search must prefer up, which lies straight in
    // that direction.
    Ref<Selectable> farRight = NewControl("farRight", 300, 0);
    Ref<Selectable> nearRight = NewControl("nearRight", 100, 10);
    Ref<Selectable> left = NewControl("left", -100, 0);
    Ref<Selectable> up = NewControl("up", 0, 100);
    Ref<Selectable> down = NewControl("down", 0, -100);
    down->set_interactable(false);

    EXPECT_EQ(nearRight.Get(), centre->FindSelectableOnRight().Get());
    EXPECT_EQ(left.Get(), centre->FindSelectableOnLeft().Get());
    EXPECT_EQ(up.Get(), centre->FindSelectableOnUp().Get());
    EXPECT_FALSE(centre->FindSelectableOnDown()) << "a control that is not interactable was chosen";

    UIS::Navigation none = UIS::Navigation::get_defaultNavigation();
    none.m_Mode = UIS::Navigation::Mode::None;
    nearRight->set_navigation(none);
    EXPECT_EQ(farRight.Get(), centre->FindSelectableOnRight().Get()) << "a control without navigation is no target";

    UIS::Navigation horizontal = UIS::Navigation::get_defaultNavigation();
    horizontal.m_Mode = UIS::Navigation::Mode::Horizontal;
    // Here the mode sits on the searching control. The control up is still a valid neighbour; only
    // the direction is ruled out.
    centre->set_navigation(horizontal);
    EXPECT_FALSE(centre->FindSelectableOnUp()) << "horizontal mode has no vertical moves";

    UIS::Navigation wired = UIS::Navigation::get_defaultNavigation();
    wired.m_Mode = UIS::Navigation::Mode::Explicit;
    // Explicit mode neither searches nor filters. The search above rejected down for not being
    // interactable, yet it is returned as wired. There is no entry for the left, so nothing is
    // returned although a control lies there.
    wired.m_SelectOnUp = down;
    centre->set_navigation(wired);
    EXPECT_EQ(down.Get(), centre->FindSelectableOnUp().Get()) << "explicit: the configured one, interactable or not";
    EXPECT_FALSE(centre->FindSelectableOnLeft());

    // A move selects the found control through the event data.
    centre->set_navigation(UIS::Navigation::get_defaultNavigation());
    // With the default navigation back, the move searches again and finds left. The event data is
    // built on m_System, which is where the new selection is read.
    Ref<ES::AxisEventData> move = ES::AxisEventData::New(m_System);
    move->moveDir = ES::MoveDirection::Left;
    centre->OnMove(move);
    EXPECT_EQ(left->get_gameObject().Get(), m_System->get_currentSelectedGameObject().Get());
}

TEST_F(UIControlsSelectable, EqualScoresGoToTheControlEnabledFirst)
{
    Ref<Selectable> centre = NewControl("centre", 0, 0);
    // Both lie 100 to the right and 50 off the axis, one on each side, so their scores are equal.
    // The tie goes to the one earlier in the list of enabled controls, so a later equal score must
    // not replace the best found so far.
    Ref<Selectable> upper = NewControl("upper", 100, 50);
    Ref<Selectable> lower = NewControl("lower", 100, -50);
    EXPECT_EQ(upper.Get(), centre->FindSelectableOnRight().Get());
    upper->set_enabled(false);
    upper->set_enabled(true);
    EXPECT_EQ(lower.Get(), centre->FindSelectableOnRight().Get()) << "re-enabling moved it to the end of the list";
}

TEST_F(UIControlsSelectable, EnablingWithTheSelectionShowsHighlightedAtOnce)
{
    Ref<Selectable> control = NewControl("button");
    UIS::ColorBlock colors = control->get_colors();
    // A fade of ten seconds would have barely begun when the colour is read, so seeing the full
    // highlighted colour proves that enabling skips the fade.
    colors.m_FadeDuration = 10.0f;
    control->set_colors(colors);
    control->set_enabled(false);
    // Set directly while the control is disabled, without a selection event, so that the enabling
    // step is what has to react to it.
    control->hasSelection = true;
    control->set_enabled(true);
    EXPECT_EQ(State::Highlighted, control->get_currentSelectionState());
    EXPECT_TRUE(SelectableTestsNear(colors.m_HighlightedColor, Shown(control))) << "the enabled look faded in";
}
} // namespace
} // namespace SelectableTestsCpp
