/*
 * Checks how a scroll view moves its content when it is dragged, wheeled, left gliding, or driven
 * by normalised positions and a scrollbar. Time comes from a clock moved by hand: Tick advances
 * it, updates the time manager and then runs the view's late update, so a glide or spring step has
 * a known length. NewView builds the view and stores its content in m_Content, whose anchored
 * position the tests read. With 600 x 600 content in the 300 x 300 view, 150 units of travel lie
 * on either side of the centre.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/Player/TimeManager.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/UI/ScrollRect.h"
#include "ScriptAPI/UI/Tests/GraphicsTestSupport.h"

namespace ScrollRectTestsCpp
{

namespace
{
namespace SR = ScriptRuntime;
namespace ES = OrvexEngine::EventSystems;
using namespace UIGraphicsTesting;
using OrvexEngine::Vector2;
using UIS::ScrollRect;
using Movement = UIS::ScrollRect::MovementType;

double g_ScrollRectTestsNow = 0.0;
double ScrollRectTestsFakeClock()
{
    return g_ScrollRectTestsNow;
}

class UIControlsScrollRect : public UIGraphicsFixture
{
protected:
    void SetUp() override
    {
        UIGraphicsFixture::SetUp();
        // The fake clock goes in before the time manager is reset, so the reset and both updates
        // read 20.0 and no real time enters the first Tick.
        SetTimeSinceStartupSource(&ScrollRectTestsFakeClock);
        g_ScrollRectTestsNow = 20.0;
        GetTimeManager().SetTimeScale(1.0f);
        GetTimeManager().ResetTime();
        GetTimeManager().Update();
        GetTimeManager().Update();
        m_Canvas = NewCanvas("canvas", 800, 600);
        m_System = Add<ES::EventSystem>(NewElement("events", 1, 1));
    }
    void TearDown() override
    {
        UIGraphicsFixture::TearDown();
        SetTimeSinceStartupSource(nullptr);
    }
    // A 300 x 300 view at the origin over content of the given size, centred in it.
    Ref<ScrollRect> NewView(float contentW, float contentH, Movement movement)
    {
        Ref<ScriptRect> view = NewElement("view", 300, 300, m_Canvas);
        // Another call replaces m_Content, so a test that builds several views has to finish with
        // one before it makes the next.
        m_Content = NewElement("content", contentW, contentH, view);
        Ref<ScrollRect> scroll = Add<ScrollRect>(view);
        scroll->set_content(m_Content);
        scroll->set_movementType(movement);
        Frame();
        return scroll;
    }
    // One frame of the given length, then the view's late update.
    static void Tick(const Ref<ScrollRect>& scroll, double seconds)
    {
        g_ScrollRectTestsNow += seconds;
        GetTimeManager().Update();
        scroll->LateUpdate();
    }
    Ref<ES::PointerEventData> Pointer(float x, float y)
    {
        Ref<ES::PointerEventData> data = ES::PointerEventData::New(m_System);
        data->position = Vector2(x, y);
        data->button = ES::PointerEventData::InputButton::Left;
        return data;
    }
    // No late update runs and OnEndDrag is not called, so the checks see the position OnDrag
    // itself set, and the drag stays open.
    void Drag(const Ref<ScrollRect>& scroll, Vector2 from, Vector2 to)
    {
        scroll->OnBeginDrag(Pointer(from.x, from.y));
        scroll->OnDrag(Pointer(to.x, to.y));
    }

    Ref<ScriptRect> m_Canvas;
    Ref<ScriptRect> m_Content;
    Ref<ES::EventSystem> m_System;
};

TEST_F(UIControlsScrollRect, DragsFollowEdgesByMovementType)
{
    // The content's left edge starts at -300 and the view's at -150. The clamped row gives up the
    // whole excess: 250 - 100 = 150. The elastic row keeps part of it: 100 * 0.55 / 300 + 1 is
    // 1.1833, and 300 * (1 - 1 / 1.1833) is about 46.5, so the content ends near 196.5.
    const struct
    {
        Movement movement;
        float x;
    } table[] = {
        // 250 units to the right puts the left edge 100 past the view's.
        {Movement::Unrestricted, 250.0f},
        {Movement::Clamped, 150.0f},
        {Movement::Elastic, 150.0f + 300.0f * (1.0f - 1.0f / (100.0f * 0.55f / 300.0f + 1.0f))},
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE(static_cast<int>(row.movement));
        Ref<ScrollRect> scroll = NewView(600, 600, row.movement);
        Drag(scroll, Vector2(0, 0), Vector2(250, 0));
        EXPECT_NEAR(row.x, m_Content->get_anchoredPosition().x, 1e-3f);
        EXPECT_FLOAT_EQ(0.0f, m_Content->get_anchoredPosition().y);
    }
    EXPECT_NEAR(46.5f, 300.0f * (1.0f - 1.0f / (100.0f * 0.55f / 300.0f + 1.0f)), 0.05f);
    EXPECT_FLOAT_EQ(0.0f, ScrollRect::RubberDelta(50.0f, 0.0f)) << "an empty view stretches into nothing";
}

TEST_F(UIControlsScrollRect, SmallContentGrowsFromItsPivotAndCannotMoveWhenClamped)
{
    Ref<ScrollRect> scroll = NewView(300, 100, Movement::Clamped);
    // With its pivot on the top edge and placed at 150, the content spans 50 to 150. It is padded
    // to the view's 300 units away from the pivot, so the box becomes -150 to 150, exactly the
    // view, and the clamped drag finds no room.
    m_Content->set_pivot(Vector2(0.5f, 1.0f));
    m_Content->set_anchoredPosition(Vector2(0, 150));
    scroll->UpdateBounds();
    EXPECT_FLOAT_EQ(-150.0f, scroll->get_contentBounds().get_min().y) << "the padded box grows downwards";
    EXPECT_FLOAT_EQ(150.0f, scroll->get_contentBounds().get_max().y);
    EXPECT_FLOAT_EQ(0.0f, scroll->get_verticalNormalizedPosition());
    Drag(scroll, Vector2(0, 0), Vector2(0, -50));
    EXPECT_FLOAT_EQ(150.0f, m_Content->get_anchoredPosition().y);
}

TEST_F(UIControlsScrollRect, InertiaDecaysAndClampedGlidesStopAtTheEdge)
{
    Ref<ScrollRect> scroll = NewView(600, 600, Movement::Elastic);
    scroll->set_velocity(Vector2(100, 0));
    // Four frames of 0.25 s make one second, so 100 falls to 13.5. The glide ends far short of the
    // 150 units of travel, so the elastic spring does not disturb the speed.
    for (int frame = 0; frame < 4; ++frame)
        Tick(scroll, 0.25);
    EXPECT_NEAR(13.5f, scroll->get_velocity().x, 1e-3f) << "a second keeps 13.5 % of the speed";
    for (int frame = 0; frame < 40; ++frame)
        Tick(scroll, 0.25);
    EXPECT_FLOAT_EQ(0.0f, scroll->get_velocity().x) << "a glide below 1 unit a second goes on";

    Ref<ScrollRect> clamped = NewView(600, 600, Movement::Clamped);
    clamped->set_velocity(Vector2(2000, 0));
    Tick(clamped, 0.25);
    EXPECT_FLOAT_EQ(150.0f, m_Content->get_anchoredPosition().x) << "the glide went past the edge";
}

TEST_F(UIControlsScrollRect, AReleasePastTheEdgeSpringsBack)
{
    Ref<ScrollRect> scroll = NewView(600, 600, Movement::Elastic);
    // This is 50 past the limit of 150, and 40 frames of 0.05 s give the spring two seconds.
    m_Content->set_anchoredPosition(Vector2(200, 0));
    for (int frame = 0; frame < 40; ++frame)
        Tick(scroll, 0.05);
    EXPECT_NEAR(150.0f, m_Content->get_anchoredPosition().x, 0.5f);

    // Dragging over a frame in which no time passed leaves the recorded speed as it was.
    scroll->OnBeginDrag(Pointer(0, 0));
    scroll->set_velocity(Vector2(7, 0));
    // The content does not move here, so a speed taken as distance over time would be 0 / 0, which
    // is what the NaN check looks for.
    Tick(scroll, 0.0);
    EXPECT_FLOAT_EQ(7.0f, scroll->get_velocity().x);
    EXPECT_FALSE(std::isnan(scroll->get_velocity().y));
}

TEST_F(UIControlsScrollRect, TheWheelScrollsAlongTheAllowedAxis)
{
    Ref<ScrollRect> scroll = NewView(600, 600, Movement::Elastic);
    scroll->set_horizontal(false);
    Ref<ES::PointerEventData> wheel = Pointer(0, 0);
    wheel->scrollDelta = Vector2(10, 2);
    scroll->OnScroll(wheel);
    EXPECT_FLOAT_EQ(0.0f, m_Content->get_anchoredPosition().x);
    EXPECT_FLOAT_EQ(10.0f, m_Content->get_anchoredPosition().y) << "the mostly horizontal delta scrolls vertically";
}

TEST_F(UIControlsScrollRect, NormalisedPositionsAndABoundScrollbar)
{
    Ref<ScrollRect> scroll = NewView(600, 600, Movement::Elastic);
    m_Content->set_anchoredPosition(Vector2(100, 50));
    scroll->set_velocity(Vector2(5, 5));
    scroll->set_normalizedPosition(Vector2(0.5f, 0.5f));
    EXPECT_NEAR(0.0f, m_Content->get_anchoredPosition().x, 1e-3f) << "not centred";
    EXPECT_NEAR(0.0f, m_Content->get_anchoredPosition().y, 1e-3f);
    EXPECT_TRUE(scroll->get_velocity() == Vector2(0, 0));

    Ref<ScriptRect> barRect = NewElement("bar", 20, 300, m_Canvas);
    Ref<UIS::Scrollbar> bar = Add<UIS::Scrollbar>(barRect);
    bar->set_direction(UIS::Scrollbar::Direction::BottomToTop);
    scroll->set_verticalScrollbar(bar);
    // At y = 75 the content's bottom edge is at -225, 75 below the view's, and 600 - 300 = 300
    // units are hidden, so the bar shows 75 / 300 = 0.25.
    m_Content->set_anchoredPosition(Vector2(0, 75));
    Tick(scroll, 0.02);
    EXPECT_NEAR(0.5f, bar->get_size(), 1e-5f) << "half the content is in view";
    EXPECT_NEAR(0.25f, bar->get_value(), 1e-4f);
    // Value 1 lines up the top edges, which puts the content's centre at 150 - 300 = -150.
    bar->set_value(1.0f);
    EXPECT_NEAR(-150.0f, m_Content->get_anchoredPosition().y, 1e-3f) << "moving the bar did not move the content";
}
} // namespace
} // namespace ScrollRectTestsCpp
