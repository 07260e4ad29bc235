/*
 * Drives Scrollbar and Slider through their setters and their pointer and move handlers, then
 * checks the value, the anchors of the child rects and the events sent. The fixture builds a
 * canvas, makes its own event system current and hangs one sink on the controls it creates, so a
 * test can read both a control's state and the floats it sent. Both controls are 200 long and
 * centred on the origin, so a track runs from x = -100 to 100. The later pages of a held scrollbar
 * come when a test runs the delayed call manager's end-of-frame pass.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
#include "ScriptAPI/UI/Image.h"
#include "ScriptAPI/UI/Scrollbar.h"
#include "ScriptAPI/UI/Slider.h"
#include "ScriptAPI/UI/Tests/GraphicsTestSupport.h"

namespace UIGraphicsTesting
{
// Keeps the values a scrollbar or slider sends.
class UIControlsValueSink : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(UIControlsValueSink, OrvexEngine::MonoBehaviour)
public:
    // In order of arrival. Changes made while a test prepares its control land here too, so tests
    // clear the list before the part they check.
    std::vector<float> values;
    void Take(float value) { values.push_back(value); }
};
} // namespace UIGraphicsTesting

ORVEX_SCRIPT_CLASS(UIGraphicsTesting::UIControlsValueSink, "Assembly-CSharp.dll", "", "UIControlsValueSink")
{
    // Listen looks this entry up by the name "Take" and one argument, so the two must change
    // together.
    c.Method<&UIGraphicsTesting::UIControlsValueSink::Take>("Take");
}

namespace
{
namespace SR = ScriptRuntime;
namespace ES = OrvexEngine::EventSystems;
using namespace UIGraphicsTesting;
using OrvexEngine::Vector2;
using Button = ES::PointerEventData::InputButton;
using UIS::Scrollbar;
using UIS::Slider;

class UIControlsValue : public UIGraphicsFixture
{
protected:
    void SetUp() override
    {
        UIGraphicsFixture::SetUp();
        m_Canvas = NewCanvas("canvas", 800, 600);
        m_System = Add<ES::EventSystem>(NewElement("events", 1, 1));
        ES::EventSystem::set_current(m_System);
        m_Sink = Add<UIControlsValueSink>(NewElement("sink", 1, 1));
    }
    // The current event system is static and outlives the fixture, so it is cleared to keep the
    // next test from finding this one's. It stays set while the base class tears its objects down.
    void TearDown() override
    {
        UIGraphicsFixture::TearDown();
        ES::EventSystem::set_current(nullptr);
    }
    // Binds the sink through its script class, as a script listener would be. The looked-up method
    // is dereferenced at once, so it has to be registered above.
    template <class Event>
    void Listen(const Ref<Event>& event)
    {
        event->AddListener(OrvexEngine::Events::OrvexAction<float>::Create(Ref<SR::Object>(m_Sink.Get()),
                                                                           *m_Sink->GetClass().FindMethod("Take", 1)));
    }
    // A 200 x 20 scrollbar centred on the origin; its handle is its direct child.
    Ref<Scrollbar> NewScrollbar()
    {
        Ref<ScriptRect> rect = NewElement("scrollbar", 200, 20, m_Canvas);
        Ref<Scrollbar> bar = Add<Scrollbar>(rect);
        Ref<ScriptRect> handle = NewElement("handle", 0, 0, rect);
        // With no size of its own the handle is exactly as large as its anchor span: the default
        // size of 0.2 makes it 0.2 * 200 = 40 wide.
        handle->set_sizeDelta(Vector2(0, 0));
        bar->set_handleRect(handle);
        Listen(bar->get_onValueChanged());
        return bar;
    }
    // A 200 x 20 slider with a fill and a handle, both children of it.
    Ref<Slider> NewSlider()
    {
        Ref<ScriptRect> rect = NewElement("slider", 200, 20, m_Canvas);
        Ref<Slider> slider = Add<Slider>(rect);
        Ref<ScriptRect> fill = NewElement("fill", 0, 0, rect);
        // SliderFillAndHandleAnchors later turns this image into a filled one.
        Add<UIS::Image>(fill);
        Ref<ScriptRect> handle = NewElement("handle", 10, 20, rect);
        slider->set_fillRect(fill);
        slider->set_handleRect(handle);
        Listen(slider->get_onValueChanged());
        return slider;
    }
    // Sets the position and the button and leaves the rest as New made it. Positions are relative
    // to the centre of the control.
    Ref<ES::PointerEventData> Pointer(float x, float y, Button button = Button::Left)
    {
        Ref<ES::PointerEventData> data = ES::PointerEventData::New(m_System);
        data->position = Vector2(x, y);
        data->button = button;
        return data;
    }

    Ref<ScriptRect> m_Canvas;
    Ref<ES::EventSystem> m_System;
    Ref<UIControlsValueSink> m_Sink;
};

// The scrollbar stores what Set is given and rounds when it is read; whether an event goes out
// depends on the rounded values before and after.
TEST_F(UIControlsValue, ScrollbarStepsQuantiseWhatItReports)
{
    Ref<Scrollbar> bar = NewScrollbar();
    EXPECT_FLOAT_EQ(1.0f, bar->get_value());
    EXPECT_FLOAT_EQ(0.2f, bar->get_size());
    EXPECT_FLOAT_EQ(0.1f, bar->get_stepSize()) << "no steps";
    // Five steps below give 1 / (5 - 1) = 0.25. One step would make that divisor zero, so the
    // plain 0.1 stays in force.
    bar->set_numberOfSteps(1);
    EXPECT_FLOAT_EQ(0.1f, bar->get_stepSize()) << "one step";
    bar->set_numberOfSteps(5);
    EXPECT_FLOAT_EQ(0.25f, bar->get_stepSize());
    bar->Set(0.3f);
    EXPECT_FLOAT_EQ(0.25f, bar->get_value()) << "round(1.2) / 4";

    // Three steps put the stops at 0, 0.5 and 1. Both 0.6 and 0.7 read as 0.5, since 1.2 and 1.4
    // round to 1, while 0.9 reads as 1, since 1.8 rounds to 2.
    bar->set_numberOfSteps(3);
    bar->Set(0.5f);
    m_Sink->values.clear();
    bar->Set(0.6f);
    EXPECT_FLOAT_EQ(0.6f, bar->m_Value) << "the raw value is stored";
    EXPECT_TRUE(m_Sink->values.empty()) << "an event for a value that stayed on its step";
    // The stored value is 0.6 by now, so comparing it unrounded with the new reading of 0.5 would
    // send an event here. The first Set from 0.5 could not show that.
    bar->Set(0.7f);
    EXPECT_TRUE(m_Sink->values.empty()) << "a raw stored value was compared with a stepped one";
    bar->Set(0.9f);
    EXPECT_EQ((std::vector<float>{1.0f}), m_Sink->values);
}

// The handle covers the size and the value places it in the rest of the track: min = 0.25 * (1 -
// 0.2) = 0.2 and max = 0.2 + 0.2 = 0.4. A reversed direction mirrors this to 1 - 0.4 = 0.6 and 1 -
// 0.2 = 0.8, and a vertical one moves the numbers to y.
TEST_F(UIControlsValue, ScrollbarHandleAnchorsFollowValueSizeAndDirection)
{
    Ref<Scrollbar> bar = NewScrollbar();
    bar->Set(0.25f);
    Ref<ScriptRect> handle = bar->get_handleRect();
    const struct
    {
        Scrollbar::Direction direction;
        Vector2 min, max;
    } table[] = {
        {Scrollbar::Direction::LeftToRight, {0.2f, 0}, {0.4f, 1}},
        {Scrollbar::Direction::RightToLeft, {0.6f, 0}, {0.8f, 1}},
        {Scrollbar::Direction::BottomToTop, {0, 0.2f}, {1, 0.4f}},
        {Scrollbar::Direction::TopToBottom, {0, 0.6f}, {1, 0.8f}},
    };
    for (const auto& row : table)
    {
        // The same bar goes through all rows, so each row also checks that the axis across the
        // track is back at 0 to 1 after the direction changed.
        bar->set_direction(row.direction);
        EXPECT_NEAR(row.min.x, handle->get_anchorMin().x, 1e-5f) << int(row.direction);
        EXPECT_NEAR(row.min.y, handle->get_anchorMin().y, 1e-5f) << int(row.direction);
        EXPECT_NEAR(row.max.x, handle->get_anchorMax().x, 1e-5f) << int(row.direction);
        EXPECT_NEAR(row.max.y, handle->get_anchorMax().y, 1e-5f) << int(row.direction);
    }
}

TEST_F(UIControlsValue, ScrollbarDragsAlongTheTrackLeftButtonOnly)
{
    Ref<Scrollbar> bar = NewScrollbar();
    // A new scrollbar reads 1, so the handle is first sent to the left end, where it spans -100 to
    // -60.
    bar->Set(0.0f);
    // Handle 40 wide at the left end; grabbing its centre and dragging to the track's centre.
    bar->OnBeginDrag(Pointer(-80, 0));
    // The drag began with the left button, so this shows that OnDrag looks at the button itself
    // and does not rely on OnBeginDrag.
    bar->OnDrag(Pointer(0, 0, Button::Right));
    EXPECT_FLOAT_EQ(0.0f, bar->get_value()) << "a right-button drag moved the handle";
    // The handle's centre can travel from -80 to 80, which is 200 - 40 = 160 units. Dragging it
    // from -80 to 0 covers 80 of them, hence 0.5.
    bar->OnDrag(Pointer(0, 0));
    EXPECT_NEAR(0.5f, bar->get_value(), 1e-5f);
    // A size of 1 leaves no travel, so a drag distance has nothing to be measured against and the
    // value must stay.
    bar->set_size(1.0f);
    bar->OnDrag(Pointer(60, 0));
    EXPECT_NEAR(0.5f, bar->get_value(), 1e-5f) << "a handle as long as the track moved";
}

TEST_F(UIControlsValue, ScrollbarPagesTowardsAHeldPointer)
{
    Ref<Scrollbar> bar = NewScrollbar();
    bar->Set(0.0f);
    m_Sink->values.clear();
    // At value 0 the handle ends at x = -60, so the pointer at 90 is beyond it and the value pages
    // upwards, by 0.2 a page.
    bar->OnPointerDown(Pointer(90, 0));
    EXPECT_NEAR(0.2f, bar->get_value(), 1e-5f) << "the first page comes with the press";
    GetDelayedCallManager().Update(RunAtEndOfFrame);
    EXPECT_NEAR(0.4f, bar->get_value(), 1e-5f) << "one page a frame";
    bar->OnPointerUp(Pointer(90, 0));
    // Several frames are run, so a paging call still queued after the release would show up as a
    // changed value.
    for (int frame = 0; frame < 3; ++frame)
        GetDelayedCallManager().Update(RunAtEndOfFrame);
    EXPECT_NEAR(0.4f, bar->get_value(), 1e-5f) << "paging went on after the release";
    // One event for the page that came with the press and one for the page of the following frame.
    EXPECT_EQ(2u, m_Sink->values.size());

    bar->OnPointerDown(Pointer(90, 0, Button::Right));
    EXPECT_NEAR(0.4f, bar->get_value(), 1e-5f) << "a right-button press paged";
}

TEST_F(UIControlsValue, SliderValuesRoundAndClamp)
{
    Ref<Slider> slider = NewSlider();
    EXPECT_FLOAT_EQ(1.0f, slider->get_value());
    EXPECT_FLOAT_EQ(0.1f, slider->get_stepSize());
    slider->set_maxValue(10.0f);
    slider->set_wholeNumbers(true);
    EXPECT_FLOAT_EQ(1.0f, slider->get_stepSize());
    // Together with -2.5 giving -3 below, this tells rounding away from zero from rounding to
    // even, which would give 2 and -2.
    slider->Set(2.5f);
    EXPECT_FLOAT_EQ(3.0f, slider->m_Value) << "halves away from zero";
    // The minimum goes down first, so the range never becomes empty on the way to -5..0. The value
    // of 3 then lies above the range and is pulled to 0.
    slider->set_minValue(-5.0f);
    slider->set_maxValue(0.0f);
    EXPECT_FLOAT_EQ(0.0f, slider->get_value()) << "a value above the new range";
    slider->Set(-2.5f);
    // Unlike the scrollbar, the slider stores the rounded value, so the raw field is already
    // whole.
    EXPECT_FLOAT_EQ(-3.0f, slider->m_Value);
    slider->Set(-9.0f);
    EXPECT_FLOAT_EQ(-5.0f, slider->get_value());
    m_Sink->values.clear();
    slider->Set(-5.0f);
    EXPECT_TRUE(m_Sink->values.empty()) << "the same value sent an event";
}

TEST_F(UIControlsValue, SliderFillAndHandleAnchors)
{
    Ref<Slider> slider = NewSlider();
    slider->Set(0.3f);
    Ref<ScriptRect> fill = slider->get_fillRect();
    Ref<ScriptRect> handle = slider->get_handleRect();
    // The fill stretches from the start of the track to the value, while the handle has both
    // anchors at the value and gets its width from its own size.
    EXPECT_NEAR(0.3f, fill->get_anchorMax().x, 1e-5f);
    EXPECT_NEAR(0.0f, fill->get_anchorMin().x, 1e-5f);
    EXPECT_NEAR(0.3f, handle->get_anchorMin().x, 1e-5f);
    EXPECT_NEAR(0.3f, handle->get_anchorMax().x, 1e-5f);
    EXPECT_NEAR(1.0f, handle->get_anchorMax().y, 1e-5f) << "the handle spans the track across";
    // Reversing mirrors the anchors: the fill now runs from 1 - 0.3 = 0.7 to the far end.
    slider->set_direction(Slider::Direction::RightToLeft);
    EXPECT_NEAR(0.7f, fill->get_anchorMin().x, 1e-5f);
    EXPECT_NEAR(1.0f, fill->get_anchorMax().x, 1e-5f);
    EXPECT_NEAR(0.7f, handle->get_anchorMin().x, 1e-5f);

    // A filled image shows the value as its fill amount; an empty range shows nothing.
    Ref<UIS::Image> image = fill->get_gameObject()->GetComponent<UIS::Image>();
    image->set_type(UIS::Image::Type::Filled);
    // Taking the fill rect away and giving it back makes the slider take it on again now that its
    // image is a filled one.
    slider->set_fillRect(nullptr);
    slider->set_fillRect(fill);
    // The maximum is still 1, so the range is empty and (value - min) / (max - min) would divide
    // by zero; the result must be 0.
    slider->set_minValue(1.0f);
    EXPECT_FLOAT_EQ(0.0f, slider->get_normalizedValue());
    EXPECT_FLOAT_EQ(0.0f, image->get_fillAmount());
}

TEST_F(UIControlsValue, SliderPressesJumpUnlessOnTheHandleAndMovesStep)
{
    Ref<Slider> slider = NewSlider();
    slider->Set(0.5f);
    // The handle sits at the centre; pressing it keeps the value.
    slider->OnPointerDown(Pointer(2, 0));
    EXPECT_FLOAT_EQ(0.5f, slider->get_value());
    // x = 50 lies 150 units from the left end, and 150 / 200 = 0.75.
    slider->OnPointerDown(Pointer(50, 0));
    EXPECT_NEAR(0.75f, slider->get_value(), 1e-5f) << "a press on the track jumps there";
    slider->OnPointerDown(Pointer(-90, 0, Button::Right));
    EXPECT_NEAR(0.75f, slider->get_value(), 1e-5f) << "a right-button press moved the value";
    // The right-button press was ignored, so the drag follows the pointer from the last left
    // press: 50 / 200 = 0.25.
    slider->OnDrag(Pointer(-50, 0));
    EXPECT_NEAR(0.25f, slider->get_value(), 1e-5f);

    // Automatic navigation along a reversed slider's axis changes the value.
    slider->set_direction(Slider::Direction::RightToLeft);
    Ref<ES::AxisEventData> move = ES::AxisEventData::New(m_System);
    move->moveDir = ES::MoveDirection::Left;
    slider->OnMove(move);
    EXPECT_NEAR(0.35f, slider->get_value(), 1e-5f) << "left on a reversed slider adds a step";
}
// Both controls take keyboard and pad moves alike: along the axis a move steps
// the value (towards the far end, right or up, unless reversed); across it, or
// where explicit navigation names a neighbour that way, the move navigates.
TEST_F(UIControlsValue, MovesAlongTheAxisStepTheValueAndOtherMovesNavigate)
{
    using Dir = ES::MoveDirection;
    // One move on a control of one direction, starting from 0.5.
    struct Case
    {
        int direction; // the control's Direction: 0 left to right, 1 right to left, 2 bottom to top, 3 top to bottom
        Dir move;
        int steps; // what the value moves by, in steps
    };
    // Zero steps stand for moves across the axis, and for None, which must leave the value alone.
    const Case cases[] = {
        {0, Dir::Right, 1}, {0, Dir::Left, -1}, {0, Dir::Up, 0},    {0, Dir::Down, 0}, {1, Dir::Right, -1},
        {1, Dir::Left, 1},  {2, Dir::Up, 1},    {2, Dir::Down, -1}, {2, Dir::Left, 0}, {3, Dir::Up, -1},
        {3, Dir::Down, 1},  {3, Dir::Right, 0}, {0, Dir::None, 0},
    };
    Ref<Scrollbar> bar = NewScrollbar();
    Ref<Slider> slider = NewSlider();
    for (const Case& c : cases)
    {
        // One number is cast to both enums, so Scrollbar and Slider have to number their
        // directions alike.
        bar->set_direction(Scrollbar::Direction(c.direction));
        slider->set_direction(Slider::Direction(c.direction));
        // The middle leaves room for a step of 0.1 either way, so clamping cannot hide a wrong
        // sign.
        bar->Set(0.5f);
        slider->Set(0.5f);
        Ref<ES::AxisEventData> move = ES::AxisEventData::New(m_System);
        move->moveDir = c.move;
        bar->OnMove(move);
        slider->OnMove(move);
        const std::string what = "direction " + std::to_string(c.direction) + ", move " + std::to_string(int(c.move));
        EXPECT_NEAR(0.5f + 0.1f * c.steps, bar->get_value(), 1e-5f) << "scrollbar, " << what;
        EXPECT_NEAR(0.5f + 0.1f * c.steps, slider->get_value(), 1e-5f) << "slider, " << what;
    }

    // Explicit navigation to a neighbour on the left: a left move selects it.
    Ref<UIS::Selectable> neighbour = Add<UIS::Selectable>(NewElement("neighbour", 10, 10, m_Canvas));
    UIS::Navigation explicitLeft = UIS::Navigation::get_defaultNavigation();
    explicitLeft.m_Mode = UIS::Navigation::Mode::Explicit;
    explicitLeft.m_SelectOnLeft = neighbour;
    // Left lies along this slider's axis and would take the value to 0.4; the named neighbour must
    // win over that.
    slider->set_navigation(explicitLeft);
    slider->set_direction(Slider::Direction::LeftToRight);
    slider->Set(0.5f);
    Ref<ES::AxisEventData> left = ES::AxisEventData::New(m_System);
    left->moveDir = Dir::Left;
    slider->OnMove(left);
    EXPECT_FLOAT_EQ(0.5f, slider->get_value()) << "the move went to the neighbour, not the value";
    EXPECT_EQ(neighbour->get_gameObject().Get(), m_System->get_currentSelectedGameObject().Get());
}

} // namespace
