/*
 * Plays colour tweens frame by frame on a fake clock and checks the colours that reach a script
 * callback. Fade builds a tween bound to the Take method of a sink component, and a TweenRunner
 * plays it as a coroutine on the host given to Init. Step moves the clock, updates the time
 * manager and runs the delayed calls that resume the coroutine, so a test decides exactly how many
 * steps a fade gets. Init has to come before StartTween; the last test covers a runner without a
 * host.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/Player/TimeManager.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/UI/Image.h"
#include "ScriptAPI/UI/Tests/GraphicsTestSupport.h"

namespace UIGraphicsTesting
{
// Keeps every colour a tween hands it.
class UIGraphicsColorSink : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(UIGraphicsColorSink, OrvexEngine::MonoBehaviour)
public:
    // One entry per callback, oldest first: the size counts the steps of a fade and back() is its
    // latest colour.
    std::vector<OrvexEngine::Color> seen;
    void Take(OrvexEngine::Color c) { seen.push_back(c); }
};
} // namespace UIGraphicsTesting

ORVEX_SCRIPT_CLASS(UIGraphicsTesting::UIGraphicsColorSink, "Assembly-CSharp.dll", "", "UIGraphicsColorSink")
{
    // Fade looks the method up by this name, so the two strings have to agree.
    c.Method<&UIGraphicsTesting::UIGraphicsColorSink::Take>("Take");
}

namespace
{
namespace SR = ScriptRuntime;
namespace Tween = OrvexEngine::UI::CoroutineTween;
using namespace UIGraphicsTesting;
using OrvexEngine::Color;

// Time in seconds that FakeClock reports. It is shared by the tests, so SetUp puts it back to 100
// each time.
double g_Now = 0.0;
double FakeClock()
{
    return g_Now;
}

class UIControlsTween : public UIGraphicsFixture
{
protected:
    void SetUp() override
    {
        UIGraphicsFixture::SetUp();
        // Installed before ResetTime, so the reset and both updates already read the fake clock.
        SetTimeSinceStartupSource(&FakeClock);
        g_Now = 100.0;
        GetTimeManager().SetTimeScale(1.0f);
        GetTimeManager().ResetTime();
        // The two frames after a reset run on the nominal step; the clock follows real time from then on.
        GetTimeManager().Update();
        GetTimeManager().Update();
    }
    void TearDown() override
    {
        // The base fixture is torn down while the fake clock is still in place. The time manager
        // outlives the test, so a scale of 0 left by the paused-clock test has to be undone.
        UIGraphicsFixture::TearDown();
        GetTimeManager().SetTimeScale(1.0f);
        SetTimeSinceStartupSource(nullptr);
    }
    // One frame of the given length: the clock moves, then the coroutines waiting for it run.
    static void Step(double seconds)
    {
        g_Now += seconds;
        GetTimeManager().Update();
        // Runs after the time manager's update, so a resumed coroutine reads the length of this
        // frame and not of the one before.
        GetDelayedCallManager().Update(RunAfterUpdate);
    }
    Ref<UIGraphicsColorSink> NewSink() { return Add<UIGraphicsColorSink>(NewElement("sink", 1, 1)); }
    // Fades from all zeros to all ones, so a channel that the mode lets through equals the
    // fraction done: r = 0.25 means a quarter of the way. A null sink gives a tween without a
    // callback.
    static Tween::ColorTween Fade(const Ref<UIGraphicsColorSink>& sink, Tween::ColorTweenMode mode, float duration)
    {
        Tween::ColorTween tween;
        tween.m_StartColor = Color(0, 0, 0, 0);
        tween.m_TargetColor = Color(1, 1, 1, 1);
        tween.m_TweenMode = mode;
        tween.m_Duration = duration;
        tween.m_IgnoreTimeScale = true;
        if (sink)
            tween.AddOnChangedCallback(OrvexEngine::Events::OrvexAction<Color>::Create(
                Ref<SR::Object>(sink.Get()), *sink->GetClass().FindMethod("Take", 1)));
        return tween;
    }
};

TEST_F(UIControlsTween, AFadeStepsOncePerFrameAndEndsAtOne)
{
    Ref<UIGraphicsColorSink> sink = NewSink();
    Tween::TweenRunner<Tween::ColorTween> runner;
    runner.Init(sink.Get());
    runner.StartTween(Fade(sink, Tween::ColorTweenMode::All, 1.0f));
    for (int frame = 0; frame < 6; ++frame)
        Step(0.25);
    // The first step ran at the start with no time passed; then a quarter a frame, then the end at exactly 1.
    ASSERT_EQ(6u, sink->seen.size());
    // One step comes from StartTween and five from the frames: 0.25, 0.5, 0.75, 1.0 and the
    // closing 1.0. The sixth frame adds nothing, so a size of 6 also shows that the fade has
    // ended.
    const float expected[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(expected[i], sink->seen[i].r, 1e-5f) << "step " << i;
}

TEST_F(UIControlsTween, ModesKeepTheStartChannels)
{
    const struct
    {
        Tween::ColorTweenMode mode;
        float r, a;
    } table[] = {{Tween::ColorTweenMode::All, 0.5f, 0.5f},
                 {Tween::ColorTweenMode::RGB, 0.5f, 0.0f},
                 {Tween::ColorTweenMode::Alpha, 0.0f, 0.5f}};
    for (const auto& row : table)
    {
        Ref<UIGraphicsColorSink> sink = NewSink();
        Tween::ColorTween tween = Fade(sink, row.mode, 1.0f);
        // Called directly, without a runner, so the clock plays no part. The 7.0 that follows lies
        // beyond the end and has to give the same colour as 1.0.
        tween.TweenValue(0.5f);
        tween.TweenValue(7.0f);
        ASSERT_EQ(2u, sink->seen.size());
        EXPECT_FLOAT_EQ(row.r, sink->seen[0].r) << static_cast<int>(row.mode);
        EXPECT_FLOAT_EQ(row.a, sink->seen[0].a) << static_cast<int>(row.mode);
        EXPECT_FLOAT_EQ(row.r == 0.0f ? 0.0f : 1.0f, sink->seen[1].r) << "the fraction is limited to 1";
    }
    Tween::ColorTween silent = Fade(nullptr, Tween::ColorTweenMode::All, 1.0f);
    EXPECT_FALSE(silent.ValidTarget());
    // There is no callback to observe; the call just has to return.
    silent.TweenValue(1.0f);
}

TEST_F(UIControlsTween, ANewFadeStopsTheRunningOneWhereItIs)
{
    Ref<UIGraphicsColorSink> first = NewSink();
    Ref<UIGraphicsColorSink> second = NewSink();
    Tween::TweenRunner<Tween::ColorTween> runner;
    runner.Init(first.Get());
    runner.StartTween(Fade(first, Tween::ColorTweenMode::All, 1.0f));
    Step(0.25);
    runner.StartTween(Fade(second, Tween::ColorTweenMode::All, 1.0f));
    for (int frame = 0; frame < 5; ++frame)
        Step(0.25);
    // The first sink holds 0 from the start and 0.25 from the single step. The second fade then
    // gets 5 x 0.25 = 1.25 seconds, enough for its duration of 1.
    EXPECT_EQ(2u, first->seen.size()) << "the stopped fade went on";
    EXPECT_NEAR(0.25f, first->seen.back().r, 1e-5f);
    EXPECT_NEAR(1.0f, second->seen.back().r, 1e-5f);
}

TEST_F(UIControlsTween, UnscaledFadesIgnoreAPausedClock)
{
    GetTimeManager().SetTimeScale(0.0f);
    // One frame at scale 0 passes before either fade starts, so the first step of the scaled fade
    // already sees no time passing.
    Step(0.25);
    Ref<UIGraphicsColorSink> sink = NewSink();
    Tween::TweenRunner<Tween::ColorTween> runner;
    runner.Init(sink.Get());
    runner.StartTween(Fade(sink, Tween::ColorTweenMode::All, 0.5f));
    Ref<UIGraphicsColorSink> scaledSink = NewSink();
    Tween::TweenRunner<Tween::ColorTween> scaledRunner;
    scaledRunner.Init(scaledSink.Get());
    Tween::ColorTween scaled = Fade(scaledSink, Tween::ColorTweenMode::All, 0.5f);
    scaled.m_IgnoreTimeScale = false;
    scaledRunner.StartTween(scaled);
    // One second in all, twice the duration of 0.5. The unscaled fade completes, while the scaled
    // one adds 0 per frame and stays at its start colour.
    for (int frame = 0; frame < 4; ++frame)
        Step(0.25);
    EXPECT_NEAR(1.0f, sink->seen.back().r, 1e-5f) << "an unscaled fade stopped with the clock";
    EXPECT_NEAR(0.0f, scaledSink->seen.back().r, 1e-5f) << "a scaled fade moved on a paused clock";
}

TEST_F(UIControlsTween, AMissingHostWarnsAndStartsNothing)
{
    Ref<UIGraphicsColorSink> sink = NewSink();
    Tween::TweenRunner<Tween::ColorTween> runner;
    ScriptLogCapture log;
    // Init was never called. With a duration of 0 a started fade would reach the sink at once, so
    // the empty list proves that no step ran.
    runner.StartTween(Fade(sink, Tween::ColorTweenMode::All, 0.0f));
    EXPECT_EQ(1u, log.Take().size());
    EXPECT_TRUE(sink->seen.empty());
    EXPECT_FALSE(runner.get_currentTween().GetObject());
}
} // namespace
