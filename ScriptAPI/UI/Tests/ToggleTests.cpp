/*
 * Drives Toggle, ToggleGroup and Button with clicks, submits and property changes, then checks
 * their state, the events they send and the colours left on their canvas renderers. A listener
 * component, bound by method name, records toggle values and counts button clicks. The button
 * fixture builds on the toggle fixture and replaces the time source with a fake clock, because the
 * pressed flash of a submit ends after a fade time. Its Step moves that clock, updates the time
 * manager and runs the delayed calls, in that order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/Player/TimeManager.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/UI/Image.h"
#include "ScriptAPI/UI/Tests/GraphicsTestSupport.h"
#include "ScriptAPI/UI/Toggle.h"

namespace UIGraphicsTesting
{
// Records the values and clicks the controls send it; may switch a control off on a click.
class UIControlsListener : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(UIControlsListener, OrvexEngine::MonoBehaviour)
public:
    std::vector<bool> values;
    int32_t clicks;
    // When set, Click makes this control not interactable while the control is still sending its
    // event. When null, Click just counts.
    Ref<OrvexEngine::UI::Selectable> disableOnClick;
    void TakeValue(bool value) { values.push_back(value); }
    void Click()
    {
        ++clicks;
        if (disableOnClick)
            disableOnClick->set_interactable(false);
    }
};
} // namespace UIGraphicsTesting

ORVEX_SCRIPT_CLASS(UIGraphicsTesting::UIControlsListener, "Assembly-CSharp.dll", "", "UIControlsListener")
{
    // The fixtures look these up by name and argument count, one for TakeValue and none for Click.
    c.Method<&UIGraphicsTesting::UIControlsListener::TakeValue>("TakeValue");
    c.Method<&UIGraphicsTesting::UIControlsListener::Click>("Click");
}

namespace
{
namespace SR = ScriptRuntime;
namespace ES = OrvexEngine::EventSystems;
using namespace UIGraphicsTesting;
using OrvexEngine::Color;
using Button = ES::PointerEventData::InputButton;
using UIS::Toggle;
using UIS::ToggleGroup;

class UIControlsToggle : public UIGraphicsFixture
{
protected:
    void SetUp() override
    {
        UIGraphicsFixture::SetUp();
        m_Canvas = NewCanvas("canvas", 800, 600);
        m_System = Add<ES::EventSystem>(NewElement("events", 1, 1));
        ES::EventSystem::set_current(m_System);
    }
    // Keeps the event system current until the base class has torn its objects down, then clears
    // the static so that the next test starts without one.
    void TearDown() override
    {
        UIGraphicsFixture::TearDown();
        ES::EventSystem::set_current(nullptr);
    }
    Ref<UIControlsListener> NewListener() { return Add<UIControlsListener>(NewElement("listener", 1, 1)); }
    // A toggle with a check mark, listened to; in the group when given.
    Ref<Toggle> NewToggle(const Ref<UIControlsListener>& listener, const Ref<ToggleGroup>& group = nullptr)
    {
        Ref<ScriptRect> rect = NewElement("toggle", 20, 20, m_Canvas);
        Add<UIS::Image>(rect);
        Ref<Toggle> toggle = Add<Toggle>(rect);
        Ref<ScriptRect> mark = NewElement("check", 10, 10, rect);
        toggle->graphic = Add<UIS::Image>(mark);
        toggle->onValueChanged->AddListener(OrvexEngine::Events::OrvexAction<bool>::Create(
            Ref<SR::Object>(listener.Get()), *listener->GetClass().FindMethod("TakeValue", 1)));
        // Joining comes last, so the listener already hears whatever the group does to the toggle.
        if (group)
            toggle->set_group(group);
        return toggle;
    }
    Ref<ES::PointerEventData> Click(Button button = Button::Left)
    {
        Ref<ES::PointerEventData> data = ES::PointerEventData::New(m_System);
        data->button = button;
        return data;
    }
    // Reads the alpha of the canvas renderer, which is what showing and hiding the mark changes.
    static float MarkAlpha(const Ref<Toggle>& toggle) { return toggle->graphic->get_canvasRenderer()->GetColor().a; }

    Ref<ScriptRect> m_Canvas;
    Ref<ES::EventSystem> m_System;
};

TEST_F(UIControlsToggle, AClickFlipsTheValueAndTheCheckMark)
{
    Ref<UIControlsListener> listener = NewListener();
    Ref<Toggle> toggle = NewToggle(listener);
    // Without a transition the mark's alpha changes at once, so the test needs no clock.
    toggle->toggleTransition = Toggle::ToggleTransition::None;
    // Brings the mark into line with the new toggle, which is off, so the alpha starts from a
    // known 0.
    toggle->PlayEffect(true);
    EXPECT_FLOAT_EQ(0.0f, MarkAlpha(toggle));
    toggle->OnPointerClick(Click());
    EXPECT_TRUE(toggle->get_isOn());
    EXPECT_FLOAT_EQ(1.0f, MarkAlpha(toggle)) << "no transition: the mark shows at once";
    toggle->OnPointerClick(Click(Button::Right));
    EXPECT_TRUE(toggle->get_isOn()) << "a right click flipped the toggle";
    // A submit carries no button and flips the toggle as a left click does.
    toggle->OnSubmit(m_System->get_baseEventDataCache());
    EXPECT_FALSE(toggle->get_isOn());
    // The toggle is already off, so this must send nothing: the two recorded values belong to the
    // left click and the submit.
    toggle->set_isOn(false);
    EXPECT_EQ((std::vector<bool>{true, false}), listener->values) << "setting the same value sent an event";
    toggle->set_interactable(false);
    toggle->OnPointerClick(Click());
    EXPECT_FALSE(toggle->get_isOn()) << "a toggle that is not interactable flipped";
}

TEST_F(UIControlsToggle, AGroupKeepsOneToggleOn)
{
    Ref<ToggleGroup> group = Add<ToggleGroup>(NewElement("group", 1, 1, m_Canvas));
    Ref<UIControlsListener> a = NewListener(), b = NewListener(), c = NewListener();
    Ref<Toggle> ta = NewToggle(a, group), tb = NewToggle(b, group), tc = NewToggle(c, group);
    ta->set_isOn(true);
    // Switching the second toggle on makes the group switch the first one off, which sends that
    // toggle its second value.
    tb->set_isOn(true);
    EXPECT_FALSE(ta->get_isOn());
    EXPECT_TRUE(tb->get_isOn());
    EXPECT_EQ((std::vector<bool>{true, false}), a->values) << "the first one was switched off once";
    EXPECT_TRUE(c->values.empty()) << "a toggle that was off was told again";

    // The only one on, switching off not allowed: it stays on and says so.
    tb->OnPointerClick(Click());
    EXPECT_TRUE(tb->get_isOn());
    EXPECT_EQ((std::vector<bool>{true, true}), b->values);
    ASSERT_EQ(1u, group->ActiveToggles().size());
    EXPECT_EQ(tb.Get(), group->ActiveToggles()[0].Get());

    group->set_allowSwitchOff(true);
    tb->OnPointerClick(Click());
    EXPECT_FALSE(tb->get_isOn());
    EXPECT_FALSE(group->AnyTogglesOn());

    // Switching off is forbidden again before all toggles are sent off, so the call has to lift
    // the rule for its own duration and put it back.
    group->set_allowSwitchOff(false);
    tc->set_isOn(true);
    group->SetAllTogglesOff();
    EXPECT_FALSE(group->AnyTogglesOn()) << "all off even when switching off is not allowed";
    EXPECT_FALSE(group->get_allowSwitchOff()) << "the flag is restored";
}

TEST_F(UIControlsToggle, JoiningAGroupWhileOnSwitchesTheOthersOff)
{
    Ref<ToggleGroup> first = Add<ToggleGroup>(NewElement("first", 1, 1, m_Canvas));
    Ref<ToggleGroup> second = Add<ToggleGroup>(NewElement("second", 1, 1, m_Canvas));
    Ref<UIControlsListener> listener = NewListener();
    Ref<Toggle> member = NewToggle(listener, second);
    member->set_isOn(true);
    Ref<Toggle> mover = NewToggle(listener, first);
    // Both toggles can be on at this point because they are in different groups. The move brings
    // the conflict, and the toggle that joins wins it.
    mover->set_isOn(true);
    mover->set_group(second);
    EXPECT_FALSE(member->get_isOn()) << "the new group's toggle stayed on";
    EXPECT_TRUE(first->m_Toggles.empty()) << "still listed by the old group";
    EXPECT_EQ(2u, second->m_Toggles.size());

    // A disabled toggle leaves its group's list but keeps its group.
    member->set_enabled(false);
    EXPECT_EQ(1u, second->m_Toggles.size());
    EXPECT_EQ(second.Get(), member->get_group().Get());
    // Enabling puts the toggle back on the list of the group it kept while it was disabled.
    member->set_enabled(true);
    EXPECT_EQ(2u, second->m_Toggles.size());

    // This toggle has no group, so the group must refuse its notice and leave its members as they
    // are.
    Ref<Toggle> stranger = NewToggle(listener);
    ScriptLogCapture quiet;
    EXPECT_THROW(second->NotifyToggleOn(stranger), SR::ScriptException) << "a toggle of no group was accepted";
    EXPECT_TRUE(mover->get_isOn()) << "a refused notice changed the group";
}

// A global, because the time source is a plain function pointer and cannot carry a fixture with
// it.
double g_ToggleNow = 0.0;
double ToggleTestsFakeClock()
{
    return g_ToggleNow;
}

// Takes the canvas, the event system, the listener and the click helpers from the toggle fixture
// and adds a clock that tests control.
class UIControlsButton : public UIControlsToggle
{
protected:
    void SetUp() override
    {
        UIControlsToggle::SetUp();
        SetTimeSinceStartupSource(&ToggleTestsFakeClock);
        // Comes before ResetTime, so the time manager starts from 50 in each test and not from
        // where the last test left the clock.
        g_ToggleNow = 50.0;
        // At a scale of 1, a Step of 0.25 is a quarter of a second of game time too.
        GetTimeManager().SetTimeScale(1.0f);
        GetTimeManager().ResetTime();
        GetTimeManager().Update();
        GetTimeManager().Update();
    }
    void TearDown() override
    {
        UIControlsToggle::TearDown();
        SetTimeSinceStartupSource(nullptr);
    }
    // The order matters: delayed calls that wait for a time must see the time manager already
    // moved on to it.
    static void Step(double seconds)
    {
        g_ToggleNow += seconds;
        GetTimeManager().Update();
        GetDelayedCallManager().Update(RunAfterUpdate);
    }
    Ref<UIS::Button> NewButton(const Ref<UIControlsListener>& listener)
    {
        Ref<ScriptRect> rect = NewElement("button", 40, 20, m_Canvas);
        Add<UIS::Image>(rect);
        Ref<UIS::Button> button = Add<UIS::Button>(rect);
        UIS::ColorBlock colors = button->get_colors();
        // With no fade a change of state shows at once, so a test that never calls Step can still
        // check colours.
        colors.m_FadeDuration = 0.0f;
        // The colours were changed in a local block, so they have to be handed back to take
        // effect.
        button->set_colors(colors);
        button->get_onClick()->AddListener(OrvexEngine::Events::OrvexAction<>::Create(
            Ref<SR::Object>(listener.Get()), *listener->GetClass().FindMethod("Click", 0)));
        return button;
    }
};

TEST_F(UIControlsButton, LeftClicksAndSubmitsPressTheButton)
{
    Ref<UIControlsListener> listener = NewListener();
    Ref<UIS::Button> button = NewButton(listener);
    button->OnPointerClick(Click());
    button->OnPointerClick(Click(Button::Middle));
    EXPECT_EQ(1, listener->clicks) << "only the left button clicks";

    // A submit fades to the pressed look and, after the fade time, back to the state the flags give.
    UIS::ColorBlock colors = button->get_colors();
    colors.m_FadeDuration = 0.5f;
    button->set_colors(colors);
    button->OnSubmit(m_System->get_baseEventDataCache());
    EXPECT_EQ(2, listener->clicks);
    Ref<OrvexEngine::CanvasRenderer> renderer = button->get_targetGraphic()->get_canvasRenderer();
    // Halfway through a fade of 0.5 the colour must already be on its way to the pressed one.
    Step(0.25);
    EXPECT_LT(renderer->GetColor().r, colors.m_NormalColor.r - 0.05f) << "no pressed flash";
    // Eight steps of 0.25 make two seconds, enough for the fade to the pressed look and the fade
    // back.
    for (int frame = 0; frame < 8; ++frame)
        Step(0.25);
    EXPECT_NEAR(colors.m_NormalColor.r, renderer->GetColor().r, 1e-5f) << "the flash did not end";

    button->set_interactable(false);
    button->OnPointerClick(Click());
    EXPECT_EQ(2, listener->clicks) << "a button that is not interactable clicked";
}

TEST_F(UIControlsButton, AButtonSwitchedOffByItsListenerShowsNoFlash)
{
    Ref<UIControlsListener> listener = NewListener();
    Ref<UIS::Button> button = NewButton(listener);
    // The listener runs inside OnSubmit, so the button is no longer interactable when the event
    // returns. The flash has to be decided on the state after the event, not before it.
    listener->disableOnClick = button;
    button->OnSubmit(m_System->get_baseEventDataCache());
    EXPECT_EQ(1, listener->clicks);
    const Color disabled = button->get_colors().m_DisabledColor;
    // The fade time is 0 here, so the disabled colour must be in place without a Step.
    EXPECT_NEAR(disabled.a, button->get_targetGraphic()->get_canvasRenderer()->GetColor().a, 1e-5f)
        << "the pressed flash covered the disabled look";
}
} // namespace
