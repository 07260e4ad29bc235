/*
 * Feeds touch batches and frame ends to the touch input code as a window system and a player loop
 * would, then checks the touches reported, the emulated mouse and the queued GUI events. Batch
 * delivers events, Frame closes the input frame and returns its touches, and TakeQueued empties
 * the event queue. The touch table, mouse emulation and queue outlive a test, so the fixture
 * clears them before and after each one. Positions go in as view points from the top left and come
 * out as screen pixels from the bottom left, at two pixels per point on the main view.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Platform/MotionInput.h"
#include "Runtime/Platform/Tests/PlatformInputTestTarget.h"
#include "Runtime/Platform/TouchInput.h"
#include "Runtime/Player/GUIState.h"

using namespace PlatformInputTests;

namespace
{
// A 640 x 960 pixel screen under a main view of 320 x 480 points.
class TouchInputTest : public ::testing::Test
{
protected:
    // The members target and screen are built before this body runs. StartInputSensors empties the
    // touch table and sets the frame counter to 1, but leaves the mouse emulation and the GUI
    // queue alone, so those are cleared separately.
    TouchInputTest()
    {
        TouchViewGeometry main;
        main.width = 320.0f;
        main.height = 480.0f;
        SetTouchViewGeometry(0, main);
        StartInputSensors();
        ResetMouseEmulation();
        GetGUIEventQueue().Clear();
    }
    ~TouchInputTest() override
    {
        StopInputSensors();
        ResetMouseEmulation();
        // View 7 is given a policy by one test; left in place, it would change how later touches
        // in that view are treated.
        ClearViewTouchPolicy(7);
        GetGUIEventQueue().Clear();
    }

    // The GUI events queued since the last take, oldest first (the player
    // loop's end of frame empties the queue the same way).
    static std::vector<InputEvent> TakeQueued()
    {
        std::vector<InputEvent> events;
        InputEvent event;
        while (GetGUIEventQueue().Pop(event))
            events.push_back(event);
        return events;
    }

    // The previous position equals the current one, so such an event adds nothing to a touch's
    // position delta.
    static ShellTouch Make(uintptr_t id, int phase, float x, float y, double time, int view = 0)
    {
        ShellTouch t;
        t.identity = id;
        t.view = view;
        t.phase = phase;
        t.x = t.previousX = x;
        t.y = t.previousY = y;
        t.timestamp = time;
        return t;
    }
    static ShellTouch Moved(uintptr_t id, float fromX, float fromY, float x, float y, double time)
    {
        ShellTouch t = Make(id, kTouchMoved, x, y, time);
        t.previousX = fromX;
        t.previousY = fromY;
        return t;
    }

    // One event batch; live lists the touches the window system still holds.
    void Batch(const std::vector<ShellTouch>& changed, std::vector<ShellTouch> live = {})
    {
        // Without a live list, the changed touches count as all there are, so a finger held from
        // an earlier batch would be canceled as stale. A test with another finger still down has
        // to pass live; an empty list of all touches can't be expressed here.
        if (live.empty())
            live = changed;
        ProcessTouchEvents(changed.data(), int(changed.size()), live.data(), int(live.size()));
    }

    // The queries answer for the frame last closed, so UpdateTouchFrame has to come first. Each
    // index below the active count must yield a touch.
    std::vector<Touch> Frame()
    {
        UpdateTouchFrame();
        std::vector<Touch> touches(GetActiveTouchCount());
        for (unsigned i = 0; i < touches.size(); ++i)
            EXPECT_TRUE(GetActiveTouch(i, touches[i]));
        return touches;
    }

    RecordingInputTarget target;
    FixedScreen screen{640, 960};
};

// Both events arrive in frame 1. The end is held back so that Began shows first, is shown in frame
// 2, and in frame 3 the slot's stamp is too old to be active. The slot itself is freed by the next
// batch, which is why finger 0 comes back.
TEST_F(TouchInputTest, TapBetweenTwoFramesShowsBeganThenEndedThenIsGone)
{
    Batch({Make(11, kTouchBegan, 100, 100, 1.0)});
    Batch({Make(11, kTouchEnded, 100, 100, 1.05)});
    std::vector<Touch> first = Frame();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].phase, kTouchBegan);
    EXPECT_EQ(first[0].fingerId, 0);

    std::vector<Touch> second = Frame();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].phase, kTouchEnded);
    EXPECT_EQ(second[0].fingerId, 0);
    EXPECT_EQ(second[0].positionDelta, Vector2f(0, 0));

    EXPECT_TRUE(Frame().empty());
    // The next tap gets the lowest free finger again.
    Batch({Make(12, kTouchBegan, 10, 10, 2.0)});
    std::vector<Touch> next = Frame();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].fingerId, 0);
    EXPECT_EQ(next[0].phase, kTouchBegan);
}

// In pixels the finger goes from x 200 over 220 to 260, a sum of 60, and from 200 up to 190
// points, which is 20 pixels upward. The time steps 0.01 and 0.01 add up to 0.02.
TEST_F(TouchInputTest, BeganAndMovedInOneFrameShowBeganAtTheLastPositionWithTheSummedDelta)
{
    Batch({Make(1, kTouchBegan, 100, 200, 1.0)});
    Batch({Moved(1, 100, 200, 110, 200, 1.01)});
    Batch({Moved(1, 110, 200, 130, 190, 1.02)});
    std::vector<Touch> touches = Frame();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, kTouchBegan);
    EXPECT_EQ(touches[0].position, Vector2f(260, 960 * (1 - 190.0f / 480)));
    EXPECT_EQ(touches[0].rawPosition, Vector2f(130, 190));
    EXPECT_NEAR(touches[0].positionDelta.x, 60.0f, 1e-3f);
    EXPECT_NEAR(touches[0].positionDelta.y, 20.0f, 1e-3f);
    EXPECT_NEAR(touches[0].timeDelta, 0.02f, 1e-5f);
}

// A frame without an event clears the position delta but leaves the time delta of the last event,
// here 1.5 - 1.0.
TEST_F(TouchInputTest, StillFingerIsStationaryWithNoDeltaAndItsLastTimeDelta)
{
    Batch({Make(1, kTouchBegan, 50, 50, 1.0)});
    Frame();
    Batch({Moved(1, 50, 50, 60, 50, 1.5)});
    std::vector<Touch> moved = Frame();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].phase, kTouchMoved);
    EXPECT_NEAR(moved[0].timeDelta, 0.5f, 1e-5f);

    std::vector<Touch> still = Frame();
    ASSERT_EQ(still.size(), 1u);
    EXPECT_EQ(still[0].phase, kTouchStationary);
    EXPECT_EQ(still[0].positionDelta, Vector2f(0, 0));
    EXPECT_NEAR(still[0].timeDelta, 0.5f, 1e-5f);
}

TEST_F(TouchInputTest, ViewEdgesMapToTheScreenWithOriginBottomLeft)
{
    struct Case
    {
        float x, y;
        Vector2f screen;
    };
    const Case cases[] = {{0, 0, {0, 960}}, {320, 480, {640, 0}}, {160, 240, {320, 480}}};
    for (const Case& c : cases)
        EXPECT_EQ(ViewPointToScreen(0, c.x, c.y), c.screen) << c.x << "," << c.y;
}

// The third finger is stored first and then found missing from the empty list like the other two,
// so three messages are logged and its Began never shows.
TEST_F(TouchInputTest, TouchesMissingFromTheWindowSystemAreCanceledAsStale)
{
    Batch({Make(1, kTouchBegan, 10, 10, 1.0), Make(2, kTouchBegan, 20, 20, 1.0)});
    Frame();
    PreLogCapture log;
    // A batch about a third finger whose list of all touches is empty.
    const ShellTouch third = Make(3, kTouchBegan, 30, 30, 1.1);
    ProcessTouchEvents(&third, 1, nullptr, 0);
    size_t stale = 0;
    for (const CapturedLog& entry : log.Entries())
        stale += entry.message == "Stale touch detected!";
    EXPECT_EQ(stale, 3u);
    std::vector<Touch> touches = Frame();
    ASSERT_EQ(touches.size(), 3u);
    for (const Touch& t : touches)
        EXPECT_EQ(t.phase, kTouchCanceled);
    EXPECT_TRUE(Frame().empty());
}

// The finger id is the index of the slot, so the newcomer's id tells which slot was reused.
TEST_F(TouchInputTest, TheFingerLimitDropsTheSurplusUntilASlotIsFree)
{
    std::vector<ShellTouch> held;
    for (int i = 0; i < kMaxTouchCount; ++i)
        held.push_back(Make(100 + i, kTouchBegan, 1, 1, 1.0));
    Batch(held);
    ASSERT_EQ(Frame().size(), size_t(kMaxTouchCount));

    // The held fingers must stay in the list of all touches, or they would be canceled and their
    // slots would come free. Only identities are read from that list, so their old Began phases do
    // no harm.
    std::vector<ShellTouch> live = held;
    live.push_back(Make(999, kTouchBegan, 2, 2, 1.1));
    Batch({live.back()}, live);
    std::vector<Touch> full = Frame();
    ASSERT_EQ(full.size(), size_t(kMaxTouchCount));
    for (const Touch& t : full)
        EXPECT_NE(t.phase, kTouchBegan);

    // Finger 5 lifts; its Ended frame passes; then a new finger takes index 5.
    live = held;
    live[5].phase = kTouchEnded;
    Batch({live[5]}, live);
    Frame();
    live.erase(live.begin() + 5);
    Frame();
    const ShellTouch fresh = Make(1000, kTouchBegan, 3, 3, 1.3);
    live.push_back(fresh);
    Batch({fresh}, live);
    std::vector<Touch> after = Frame();
    bool found = false;
    for (const Touch& t : after)
        if (t.phase == kTouchBegan)
        {
            EXPECT_EQ(t.fingerId, 5);
            found = true;
        }
    EXPECT_TRUE(found);
}

// The toolbar lies at y 432 of the main view. Its point (160, 24) is (160, 456) there, which maps
// to y 48; measured in its own 320 x 48 size it is the centre, which maps to the middle of the
// screen.
TEST_F(TouchInputTest, ViewPoliciesIgnoreOrMeasureInTheMainView)
{
    TouchViewGeometry toolbar;
    toolbar.x = 0;
    toolbar.y = 432;
    toolbar.width = 320;
    toolbar.height = 48;
    SetTouchViewGeometry(7, toolbar);

    SetViewTouchPolicy(7, kIgnoreTouches);
    Batch({Make(1, kTouchBegan, 10, 10, 1.0, 7)});
    EXPECT_TRUE(Frame().empty());

    SetViewTouchPolicy(7, kMainViewCoordinates);
    Batch({Make(2, kTouchBegan, 160, 24, 1.0, 7)});
    std::vector<Touch> main = Frame();
    ASSERT_EQ(main.size(), 1u);
    EXPECT_EQ(main[0].position, Vector2f(320, 960 * (1 - 456.0f / 480)));

    SetViewTouchPolicy(7, kOwnViewCoordinates);
    // Finger 2 is listed as still held, so it keeps the first slot and finger 3 becomes the second
    // entry.
    Batch({Make(3, kTouchBegan, 160, 24, 1.0, 7)},
          {Make(2, kTouchStationary, 160, 24, 1.0, 7), Make(3, kTouchBegan, 160, 24, 1.0, 7)});
    std::vector<Touch> own = Frame();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[1].position, Vector2f(320, 480));
}

// The mouse is the mean of the active touches: x 200 alone, then 400 with a second finger at 600.
TEST_F(TouchInputTest, OneFingerIsTheMouseAndTwoPressTheSecondButton)
{
    Batch({Make(1, kTouchBegan, 100, 240, 1.0)});
    Frame();
    EXPECT_TRUE(target.Key(kMouseButtonKeyBase));
    EXPECT_FALSE(target.Key(kMouseButtonKeyBase + 1));
    EXPECT_EQ(target.mouse, Vector2f(200, 480));
    std::vector<InputEvent> down = TakeQueued();
    ASSERT_FALSE(down.empty());
    // A move from the emulation's starting place is queued before the press, so the press is the
    // last event.
    EXPECT_EQ(down.back().type, InputEvent::kMouseDown);
    EXPECT_EQ(down.back().button, 0);
    EXPECT_EQ(down.back().mousePosition, Vector2f(200, 480));

    // Resting for a frame moves nothing.
    Frame();
    EXPECT_TRUE(TakeQueued().empty());

    Batch({Make(2, kTouchBegan, 300, 240, 1.1)},
          {Make(1, kTouchStationary, 100, 240, 1.1), Make(2, kTouchBegan, 300, 240, 1.1)});
    Frame();
    EXPECT_TRUE(target.Key(kMouseButtonKeyBase + 1));
    EXPECT_EQ(target.mouse, Vector2f(400, 480));

    ShellTouch up1 = Make(1, kTouchEnded, 100, 240, 1.2);
    ShellTouch up2 = Make(2, kTouchEnded, 300, 240, 1.2);
    // Drops the move and press of the second finger, so the releases are first in the queue below.
    TakeQueued();
    Batch({up1, up2});
    Frame();
    EXPECT_FALSE(target.Key(kMouseButtonKeyBase));
    EXPECT_FALSE(target.Key(kMouseButtonKeyBase + 1));
    std::vector<InputEvent> up = TakeQueued();
    // Each release queues two events, the second of them far away: up[0] and up[1] both belong to
    // button 0.
    ASSERT_GE(up.size(), 2u);
    EXPECT_EQ(up[0].type, InputEvent::kMouseUp);
    EXPECT_EQ(up[0].button, 0);
    EXPECT_EQ(up[1].type, InputEvent::kMouseUp);
    EXPECT_EQ(up[1].mousePosition, Vector2f(FLT_MAX, FLT_MAX));

    // No active touch: the mouse stays where it was.
    Frame();
    EXPECT_EQ(target.mouse, Vector2f(400, 480));
}
} // namespace

namespace
{
// One finger's tap, drag and lift over three frames, again and again, each
// frame ended the way the player loop ends it: the queue holds that frame's
// mouse events only, the types follow the finger, and nothing piles up.
TEST_F(TouchInputTest, TouchesFillTheGUIQueueFrameByFrameWithoutGrowing)
{
    const uintptr_t finger = 5;
    // The queue's drop count may already be above zero, so the tests compare it with its value at
    // the start.
    const size_t droppedBefore = GetGUIEventQueue().GetDroppedCount();
    size_t largest = 0;
    for (int cycle = 0; cycle < 3400; ++cycle)
    {
        const double t = cycle * 0.1;
        struct Step
        {
            ShellTouch touch;
            std::vector<int> types;
        };
        // A lift leaves the mouse at x 240 and the next tap is at 200, so a move precedes the
        // press. The lift is at the drag's last position and therefore queues no move, just the
        // two releases.
        const Step steps[] = {
            {Make(finger, kTouchBegan, 100, 240, t), {InputEvent::kMouseMove, InputEvent::kMouseDown}},
            {Moved(finger, 100, 240, 120, 240, t + 0.03), {InputEvent::kMouseDrag}},
            {Make(finger, kTouchEnded, 120, 240, t + 0.06), {InputEvent::kMouseUp, InputEvent::kMouseUp}},
        };
        for (const Step& step : steps)
        {
            Batch({step.touch});
            Frame();
            // Measured before TakeQueued empties the queue; afterwards it would read zero.
            largest = std::max(largest, GetGUIEventQueue().Size());
            std::vector<InputEvent> events = TakeQueued();
            std::vector<int> types;
            for (const InputEvent& event : events)
                types.push_back(event.type);
            // The first tap starts from the emulated mouse's resting place; later ones move back to the tap.
            if (cycle == 0 && step.touch.phase == kTouchBegan)
                continue;
            ASSERT_EQ(step.types, types) << "cycle " << cycle << ", phase " << step.touch.phase;
            if (step.touch.phase == kTouchMoved)
            {
                // Screen pixels, y from the top: x 240, y 960 - 480.
                EXPECT_EQ(Vector2f(240, 480), events[0].mousePosition);
                EXPECT_EQ(Vector2f(40, 0), events[0].delta);
            }
            GetGUIEventQueue().Clear();
        }
    }
    EXPECT_LE(largest, 2u) << "a frame queued more than its own events";
    EXPECT_EQ(droppedBefore, GetGUIEventQueue().GetDroppedCount()) << "events were lost";
}

// Without anyone ending the frames (a loop that never runs), the queue keeps
// its newest events within its fixed size, dropping the oldest.
TEST_F(TouchInputTest, QueueThatIsNeverEmptiedStaysWithinItsCapacity)
{
    GUIEventQueue& queue = GetGUIEventQueue();
    const size_t droppedBefore = queue.GetDroppedCount();
    // Each tap queues four events, a move, a press and two releases, since x differs from the tap
    // before. That makes 4000 events with nobody taking them.
    for (int i = 0; i < 1000; ++i)
    {
        Batch({Make(9, kTouchBegan, float(i % 300), 240, i * 0.1)});
        Frame();
        Batch({Make(9, kTouchEnded, float(i % 300), 240, i * 0.1 + 0.05)});
        Frame();
    }
    EXPECT_EQ(GUIEventQueue::kCapacity, queue.Size());
    EXPECT_GT(queue.GetDroppedCount(), droppedBefore);
    std::vector<InputEvent> events = TakeQueued();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(InputEvent::kMouseUp, events.back().type) << "the newest event was the one lost";
    EXPECT_EQ(Vector2f(FLT_MAX, FLT_MAX), events.back().mousePosition);
}
} // namespace
