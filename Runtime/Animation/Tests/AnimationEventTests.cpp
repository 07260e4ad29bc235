/*
 * Plays clips that carry events and checks which script handlers run, in what order and with what
 * argument. Rig builds the clip, the object and its recorder script and starts playback at clock
 * zero; UpdateAt then moves the animation to a given clock time, and the recorder's handlers
 * append to RecordedEvents(), which the tests compare. A handler can also call back through
 * OnHit(), which lets a test alter the state in the middle of a step. Those lists and the hook are
 * shared by all tests in the process, so the fixture resets them before and after each one.
 */
#include "Runtime/Animation/Tests/AnimationTestSupport.h"

#include "Runtime/Animation/Tests/AnimationTestScripts.h"

using namespace AnimationTests;

namespace
{
struct PlannedEvent
{
    float time;
    const char* function;
    float value;
};

// Keeps entries recorded as "Hit" alone, so calls logged as "Second.Hit" or under another
// handler's name do not count.
std::vector<float> HitValues()
{
    std::vector<float> values;
    for (const RecordedEvent& event : RecordedEvents())
        if (event.method == "Hit")
            values.push_back(event.value);
    return values;
}

// Gives "class: message" for a script exception and a fixed text when the call returns normally; a
// C++ exception of another type passes through.
std::string ScriptExceptionOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const ScriptRuntime::ScriptException& e)
    {
        return e.GetException()->GetClass().GetFullName() + ": " + e.GetException()->GetMessage();
    }
    return "no exception";
}
} // namespace

class AnimationEvents : public AnimationSceneTest
{
protected:
    void SetUp() override
    {
        AnimationSceneTest::SetUp();
        RecordedEvents().clear();
        OnHit() = nullptr;
        KeptEvents().clear();
    }
    void TearDown() override
    {
        // Hooks capture test locals by reference and kept events are script references, so both
        // are dropped before the base class tears the scene down.
        OnHit() = nullptr;
        KeptEvents().clear();
        AnimationSceneTest::TearDown();
    }

    // A game object with a recorder, playing a clip of [0, stop] with the events.
    Animation& Rig(const std::vector<PlannedEvent>& events, int wrapMode, float stop = 1.0f)
    {
        AnimationClip& clip = RangeClip("events", 0, stop);
        for (const PlannedEvent& planned : events)
        {
            AnimationEvent event;
            event.time = planned.time;
            event.functionName = planned.function;
            event.floatParameter = planned.value;
            // One planned value feeds the float, int and string parameters, so a test can tell
            // which one a handler was given. The int and the text are truncated: 3 gives "text 3",
            // 0.2 gives 0 and "text 0".
            event.intParameter = int32_t(planned.value);
            event.data = std::string("text ") + std::to_string(int(planned.value));
            clip.GetEvents().push_back(event);
        }
        // Runs after the list is filled, because the events were added to the clip directly.
        clip.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_Go = &NewGameObject("rig");
        m_Recorder = &AddScript(*m_Go, EventRecorder::StaticClass());
        Animation& animation = AddAnimation(*m_Go, {&clip}, wrapMode);
        // A test may call Rig repeatedly, so the clock goes back to zero before Play. At speed 1
        // the times passed to UpdateAt then equal clip times.
        m_Clock.time = 0.0;
        animation.Play("events", Animation::kStopSameLayer);
        m_State = animation.GetState("events");
        return animation;
    }

    // Runs to 0.6 s with a handler that stops the state (speed 0) on the event of value 2.
    void PauseOnSecondEvent(Animation& animation)
    {
        AnimationState& state = *m_State;
        OnHit() = [&](float value)
        {
            if (value == 2)
                state.SetSpeed(0.0f);
        };
        // The step stops short at 0.5, the time of event 2, with values 1 and 2 recorded.
        UpdateAt(animation, 0.6);
        // The lambda refers to a local of this method and must not outlive it.
        OnHit() = nullptr;
    }

    // These three describe the rig built last; another call to Rig replaces them.
    GameObject* m_Go = nullptr;
    MonoBehaviour* m_Recorder = nullptr;
    AnimationState* m_State = nullptr;
};

// A step includes its target but not its starting point: going to 0.5 fires both events there, and
// the next step, from 0.5 to 0.95, adds just 4.
TEST_F(AnimationEvents, ForwardEventsFireInListOrderUpToAndIncludingTheTarget)
{
    Animation& animation = Rig({{0.2f, "Hit", 1}, {0.5f, "Hit", 2}, {0.5f, "Hit", 3}, {0.9f, "Hit", 4}}, kWrapOnce);
    UpdateAt(animation, 0.5);
    EXPECT_EQ(HitValues(), (std::vector<float>{1, 2, 3}));
    UpdateAt(animation, 0.95);
    EXPECT_EQ(HitValues(), (std::vector<float>{1, 2, 3, 4}));
    UpdateAt(animation, 1.5);
    EXPECT_EQ(HitValues().size(), 4u) << "nothing fires twice";
}

TEST_F(AnimationEvents, BackwardsEventsOfOneTimeFireInReverseListOrder)
{
    Animation& animation = Rig({{0.2f, "Hit", 1}, {0.5f, "Hit", 2}, {0.5f, "Hit", 3}}, kWrapOnce);
    m_State->SetSpeed(-1.0f);
    m_State->SetTime(1.0);
    // From time 1.0 at speed -1, clock 0.6 means time 0.4, which passes both events at 0.5; clock
    // 0.9 means 0.1, which passes the one at 0.2.
    UpdateAt(animation, 0.6);
    EXPECT_EQ(HitValues(), (std::vector<float>{3, 2}));
    UpdateAt(animation, 0.9);
    EXPECT_EQ(HitValues(), (std::vector<float>{3, 2, 1}));
}

TEST_F(AnimationEvents, HandlersThatChangeTheStateSteerTheWalk)
{
    struct Case
    {
        const char* what;
        std::function<void(AnimationState&)> onSecond;
        std::vector<double> times;
        std::vector<float> fired;
        // Not wrapped or clamped: 0.95 plus the 0.2 s step gives 1.15, past the clip's stop of 1.
        double timeAfter;
    };
    // The handler runs at 0.5 during the step to 0.6, and the remaining 0.1 s is not used up in
    // any of these cases. The reversal shows it: 0.5 less the 0.4 s from clock 0.6 to 1.0 is 0.1,
    // passing event 1 again on the way. Event 3, at the same time as event 2, is left unfired.
    const Case cases[] = {
        {"speed 0 pauses on the event; resuming does not fire it again",
         [](AnimationState& s) { s.SetSpeed(0.0f); },
         {0.6, 0.8},
         {1, 2},
         0.5},
        {"a reversal continues backwards from the event, with the event before it",
         [](AnimationState& s) { s.SetSpeed(-1.0f); },
         {0.6, 0.8, 1.0},
         {1, 2, 1},
         0.1},
        {"setting the time ends the walk of the step",
         [](AnimationState& s) { s.SetTime(0.95); },
         {0.6, 0.8},
         {1, 2},
         1.15},
    };
    for (const Case& c : cases)
    {
        RecordedEvents().clear();
        Animation& animation =
            Rig({{0.2f, "Hit", 1}, {0.5f, "Hit", 2}, {0.5f, "Hit", 3}, {0.9f, "Hit", 4}}, kWrapClampForever);
        AnimationState& state = *m_State;
        OnHit() = [&](float value)
        {
            if (value == 2)
                c.onSecond(state);
        };
        for (double t : c.times)
            UpdateAt(animation, t);
        // The hook refers to this iteration's state and case, so it is cleared before they go out
        // of scope.
        OnHit() = nullptr;
        EXPECT_EQ(HitValues(), c.fired) << c.what;
        EXPECT_NEAR(state.GetTime(), c.timeAfter, 1e-5) << c.what;
    }
    // The paused state resumes at the event after the one it paused on.
    RecordedEvents().clear();
    Animation& animation = Rig({{0.2f, "Hit", 1}, {0.5f, "Hit", 2}, {0.5f, "Hit", 3}, {0.9f, "Hit", 4}}, kWrapOnce);
    AnimationState& state = *m_State;
    PauseOnSecondEvent(animation);
    state.SetSpeed(1.0f);
    // Event 3 lies exactly at the paused time, so time alone could not tell it from event 2, which
    // has already fired. The state goes on to 0.6 here and to 1.1 in the next step, which passes
    // event 4.
    UpdateAt(animation, 0.7);
    UpdateAt(animation, 1.2);
    EXPECT_EQ(HitValues(), (std::vector<float>{1, 2, 3, 4}));
}

TEST_F(AnimationEvents, ASearchThatFindsNothingFiresNothingLeftBehindTheCursor)
{
    // Paused on the event at 0.5, then moved past every event: the search
    // finds none ahead, and the event the cursor still points at must not fire again.
    Animation& animation = Rig({{0.2f, "Hit", 1}, {0.5f, "Hit", 2}}, kWrapClampForever);
    AnimationState& state = *m_State;
    PauseOnSecondEvent(animation);
    state.SetTime(0.8);
    state.SetSpeed(1.0f);
    // Time goes from 0.8 to 0.9 and then to 1.1, so no event lies ahead in either step.
    UpdateAt(animation, 0.7);
    UpdateAt(animation, 0.9);
    EXPECT_EQ(HitValues(), (std::vector<float>{1, 2}));
}

// The step from 0.5 to 2.3 covers the rest of the first pass, a whole second pass and 0.3 s of a
// third. The whole pass in between fires nothing, so the step adds 2, 1 and not 2, 1, 2, 1.
TEST_F(AnimationEvents, ALoopStepLongerThanTheClipFiresToTheEndAndAfterTheLastWrapOnly)
{
    Animation& animation = Rig({{0.2f, "Hit", 1}, {0.8f, "Hit", 2}}, kWrapLoop);
    UpdateAt(animation, 0.5);
    EXPECT_EQ(HitValues(), (std::vector<float>{1}));
    UpdateAt(animation, 2.3);
    EXPECT_EQ(HitValues(), (std::vector<float>{1, 2, 1}));
}

TEST_F(AnimationEvents, PingPongFiresAnEventAtTheTurnOncePerTurn)
{
    Animation& animation = Rig({{0.5f, "Hit", 5}, {1.0f, "Hit", 10}}, kWrapPingPong);
    // The wrapped times are 0.75, 0.75, 0.25, 0.25, 0.75 and 0.75. The second and sixth steps turn
    // at 1.0 and fire 10 once each; the fourth turns at 0, where there is no event.
    for (double t : {0.75, 1.25, 1.75, 2.25, 2.75, 3.25})
        UpdateAt(animation, t);
    EXPECT_EQ(HitValues(), (std::vector<float>{5, 10, 5, 5, 10}));
}

TEST_F(AnimationEvents, EachParameterKindGetsItsArgumentAndOtherSignaturesAreRefused)
{
    Animation& animation = Rig({{0.1f, "Count", 7},
                                {0.1f, "Say", 3},
                                {0.1f, "Whole", 4},
                                {0.1f, "Option", 1},
                                {0.1f, "Target", 0},
                                {0.1f, "Bare", 0},
                                {0.1f, "TwoFloats", 0},
                                {0.1f, "Vector", 0},
                                {0.1f, "Routine", 0},
                                {0.1f, "Missing", 0},
                                {0.1f, "Throw", 0},
                                {0.1f, "Hit", 9}},
                               kWrapOnce);
    // With two scripts on the object that both have a Hit, one event has to reach both.
    AddScript(*m_Go, SecondRecorder::StaticClass());
    // Index 4 is the "Target" event, which needs an object to pass; its expected text is that
    // object's name, "rig".
    m_State->GetClip()->GetEvents()[4].objectReferenceParameter = PPtr<Object>(m_Go);
    PreLogCapture logs;
    ConsoleCapture console;
    UpdateAt(animation, 0.2);
    std::vector<std::string> calls;
    for (const RecordedEvent& event : RecordedEvents())
        calls.push_back(event.method + " " + std::to_string(int(event.value)) + " " + event.text);
    // TwoFloats and Vector are absent because their signatures are refused, and Missing has no
    // handler. Hit follows Throw, so an exception in one handler does not stop the later events.
    // The coroutine has run just to its first yield.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"Count 7 ", "Say 0 text 3", "Whole 4 Whole", "Option 1 ", "Target 0 rig",
                                        "Bare 0 ", "Routine started 0 ", "Throw 0 ", "Hit 9 ", "Second.Hit 9 "}));
    ASSERT_EQ(RecordedEvents().size(), calls.size());
    EXPECT_TRUE(RecordedEvents()[2].hadState) << "an AnimationEvent argument names the firing state";
    for (const char* refused : {"TwoFloats", "Vector"})
        EXPECT_EQ(CountLogs(logs, std::string("Failed to call AnimationEvent ") + refused +
                                      " of class AnimationEventRecorder.\nThe function must have either 0 or 1 "
                                      "parameters and the parameter can only be: string, float, int, enum, Object and "
                                      "AnimationEvent."),
                  1)
            << refused;
    EXPECT_TRUE(console.Contains("NullReferenceException")) << "the handler's exception is logged";
    EXPECT_EQ(m_Recorder->GetCoroutineCount(), 1) << "a handler returning an enumerator runs as a coroutine";

    // Whole is the one handler that stores its event, and the reference is used here after the
    // call it was lent for.
    ASSERT_EQ(KeptEvents().size(), 1u);
    EXPECT_EQ(ScriptExceptionOf([] { KeptEvents()[0]->get_time(); }),
              "System.NullReferenceException: Animation Event is out of scope")
        << "an event lent for the call is unbound afterwards";
    EXPECT_EQ(KeptEvents()[0]->m_OwnsData, 0);
}

TEST_F(AnimationEvents, AnInactiveGameObjectReceivesNothing)
{
    Animation& animation = Rig({{0.1f, "Hit", 1}}, kWrapOnce);
    AnimationClip& clip = *animation.GetState("events")->GetClip();
    m_Go->SetActive(false);
    // Asks the clip directly, without a step of the animation. The event at 0.1 lies within the
    // interval, so the object being inactive is what holds it back.
    clip.FireAnimationEvents(0.0f, 0.5f, animation);
    EXPECT_TRUE(RecordedEvents().empty());
}

TEST_F(AnimationEvents, AClipFiresThePlayedIntervalOfItsEventsForTheAnimator)
{
    struct Case
    {
        float from;
        float to;
        std::vector<float> fired;
    };
    // The start is excluded, so 0.2 to 0.5 fires just 0.5, yet a start of 0 includes an event at
    // 0. An end before the start means the clip wrapped: 0.9 to 0.1 fires 1.2 on the way to the
    // end, then 0. Equal ends fire nothing.
    const Case cases[] = {
        {0.0f, 1.0f, {0, 0.2f, 0.5f, 0.9f}},
        {0.2f, 0.5f, {0.5f}},
        {0.9f, 0.1f, {1.2f, 0}},
        {0.5f, 0.5f, {}},
        {0.95f, 0.25f, {1.2f, 0, 0.2f}},
        {0.1f, 2.0f, {0.2f, 0.5f, 0.9f, 1.2f}},
    };
    // Each event's value is its own time, so the fired values read as times. The stop of 2 puts
    // the event at 1.2 inside the clip.
    Animation& animation =
        Rig({{0, "Hit", 0}, {0.2f, "Hit", 0.2f}, {0.5f, "Hit", 0.5f}, {0.9f, "Hit", 0.9f}, {1.2f, "Hit", 1.2f}},
            kWrapOnce, 2.0f);
    AnimationClip& clip = *m_State->GetClip();
    for (const Case& c : cases)
    {
        RecordedEvents().clear();
        clip.FireAnimationEvents(c.from, c.to, animation);
        EXPECT_EQ(HitValues(), c.fired) << "from " << c.from << " to " << c.to;
    }
}
