#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Host/UIKit/InputReplay.h"
#include "Host/UIKit/ShellDriver.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/Platform/Tests/PlatformInputTestTarget.h"
#include "Runtime/Platform/TouchInput.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/TimeManager.h"
#include "ScriptAPI/EventSystems/InputModules.h"
#include "ScriptAPI/EventSystems/Tests/UIEventsTestSupport.h"

namespace TouchTraceTestsCpp
{

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime calls these on every allocation and release.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*));
#endif

namespace
{
using namespace UIEventsTesting;
using ScriptRuntime::Ref;
using Strings = std::vector<std::string>;

double g_TouchTraceNow = 0.0;
double TouchTraceClock()
{
    return g_TouchTraceNow;
}

// Hands the shell's touch events to the engine's touch table, as the app
// controller does.
class TouchTraceSink : public ShellEventSink
{
public:
    explicit TouchTraceSink(InputManager& input)
        : m_Input(input)
    {
    }
    void OnShellEvent(const ShellEvent& event) override
    {
        if (event.type == ShellEventType::kTouches)
            ProcessTouchEvents(event.touches.data(), int(event.touches.size()), event.allTouches.data(),
                               int(event.allTouches.size()));
        else if (event.type == ShellEventType::kKey)
            m_Input.SetKeyState(event.key, event.down);
    }

private:
    InputManager& m_Input;
};

// A panel with two buttons side by side, in screen pixels (y up) of a
// 960 by 640 screen whose view has the same size: window y = 640 - screen y.
//   Panel [100, 700) x [100, 500); A [150, 300) x [150, 300); B [400, 550) x [150, 300)
class UIEventsTouchTrace : public UIEventsFixture
{
protected:
    void SetUp() override
    {
        UIEventsFixture::SetUp();
        TouchViewGeometry view;
        view.width = 960.0f;
        view.height = 640.0f;
        SetTouchViewGeometry(0, view);
        StartInputSensors();
        ResetMouseEmulation();
        m_Input = &ScriptAPITesting::ManagerInSlot<InputManager>(kInputManager);
        m_Input->MakeDefaultAxes();
        for (int key = 1; key < kKeyCodeCount; ++key)
            m_Input->SetKeyState(key, false);
        m_Input->InputEndFrame();
        SetTimeSinceStartupSource(&TouchTraceClock);
        g_TouchTraceNow = 100.0;
        GetTimeManager().ResetTime();

        ::GameObject& systemObject = NewGameObject("EventSystem");
        m_System = Add<ES::EventSystem>(systemObject);
        m_Module = Add<ES::TouchInputModule>(systemObject);
        ::GameObject& panel = NewGameObject("Panel");
        ::GameObject& a = NewGameObject("A", &panel);
        ::GameObject& b = NewGameObject("B", &panel);
        m_Panel = AddProbe(panel, "Panel");
        m_A = AddProbe(a, "A");
        m_B = AddProbe(b, "B");
        ::GameObject& casterObject = NewGameObject("Caster");
        Ref<UIEvRectRaycaster> caster = Add<UIEvRectRaycaster>(casterObject);
        caster->targets = {
            {Script(panel), 100, 100, 700, 500}, {Script(a), 150, 150, 300, 300}, {Script(b), 400, 150, 550, 300}};
    }
    void TearDown() override
    {
        for (int key = 1; key < kKeyCodeCount; ++key)
            m_Input->SetKeyState(key, false);
        m_Input->InputEndFrame();
        ResetMouseEmulation();
        SetTimeSinceStartupSource(nullptr);
        ResetTouchTable();
        UIEventsFixture::TearDown();
    }

    // Plays the replay's input frame by frame (one frame per 1/30 s) through
    // the event system and returns "<frame> <event>" lines.
    Strings Play(const std::string& replayText, long frames, double frameTime = 1.0 / 30.0,
                 const std::function<void(long frame)>& beforeUpdate = nullptr)
    {
        InputReplay replay;
        std::string error;
        EXPECT_TRUE(replay.Parse(replayText, error)) << error;
        NullShellDriver driver;
        driver.Initialize(960, 640);
        TouchTraceSink sink(*m_Input);
        Strings trace;
        for (long frame = 0; frame <= frames; ++frame)
        {
            g_TouchTraceNow = 100.0 + frame * frameTime;
            GetTimeManager().Update();
            replay.Deliver(frame, driver, g_TouchTraceNow);
            driver.PumpEvents(sink);
            UpdateTouchFrame();
            m_Input->ProcessInput();
            if (beforeUpdate)
                beforeUpdate(frame);
            Trace().clear();
            m_System->Update();
            for (const std::string& line : Trace())
                trace.push_back(std::to_string(frame) + " " + line);
            m_Input->InputEndFrame();
        }
        return trace;
    }

    PlatformInputTests::FixedScreen m_Screen{960, 640};
    InputManager* m_Input = nullptr;
    Ref<ES::EventSystem> m_System;
    Ref<ES::TouchInputModule> m_Module;
    Ref<UIEvProbe> m_Panel, m_A, m_B;
};

// Taps at frames 2, 8 (0.2 s later) and 20 (0.4 s after 8).
constexpr const char* kTouchTraceTaps = "2 down 200 400\n3 up 200 400\n"
                                        "8 down 200 400\n9 up 200 400\n"
                                        "20 down 200 400\n21 up 200 400\n";

TEST_F(UIEventsTouchTrace, EachTouchIsAFreshPointerSoItsClicksCountOne)
{
    // A touch's record goes when it lifts: every tap enters anew and counts 1.
    const Strings trace = Play(kTouchTraceTaps, 22);
    Strings expected;
    for (int frame : {2, 8, 20})
    {
        const std::string down = std::to_string(frame) + " ";
        const std::string up = std::to_string(frame + 1) + " ";
        for (const char* e : {"A:enter", "Panel:enter", "A:down", "A:potentialDrag"})
            expected.push_back(down + e);
        for (const char* e : {"A:up", "A:click1", "A:exit"})
            expected.push_back(up + e);
    }
    EXPECT_EQ(trace, expected) << ::testing::PrintToString(trace);
}

TEST_F(UIEventsTouchTrace, TheMouseMadeFromTouchesCountsClicksWithinTheWindow)
{
    // The standalone module, allowed here, reads the mouse the touches make;
    // its record stays, so the second press 0.2 s after the first counts 2.
    m_Module->set_enabled(false);
    ::GameObject& systemObject =
        *static_cast<::GameObject*>(OrvexEngine::GetNativeObject(m_System->get_gameObject().Get()));
    Ref<ES::StandaloneInputModule> standalone = Add<ES::StandaloneInputModule>(systemObject);
    standalone->set_allowActivationOnMobileDevice(true);
    const Strings trace = Play(kTouchTraceTaps, 22);
    Strings clicks;
    for (const std::string& line : trace)
        if (line.find(":click") != std::string::npos)
            clicks.push_back(line);
    EXPECT_EQ(clicks, (Strings{"3 A:click1", "9 A:click2", "21 A:click1"})) << ::testing::PrintToString(trace);
}

TEST_F(UIEventsTouchTrace, HeldArrowRepeatsMovesEveryTenthOfASecond)
{
    // The standalone module takes over at frame 0 and selects the first
    // selected object; the right arrow (key 275) is held from frame 2 to 12
    // at 25 frames a second: a move when it goes down, then one each time
    // 0.1 s have passed, none once it is up.
    m_Module->set_enabled(false);
    m_System->set_firstSelectedGameObject(m_A->get_gameObject());
    ::GameObject& systemObject =
        *static_cast<::GameObject*>(OrvexEngine::GetNativeObject(m_System->get_gameObject().Get()));
    Add<ES::StandaloneInputModule>(systemObject)->set_allowActivationOnMobileDevice(true);
    const Strings trace = Play("2 key 275 down\n12 key 275 up\n", 16, 0.04);
    EXPECT_EQ(trace, (Strings{"0 A:select", "2 A:moveRight", "5 A:moveRight", "8 A:moveRight", "11 A:moveRight"}))
        << ::testing::PrintToString(trace);

    // With navigation events off only the selection is kept.
    m_System->set_sendNavigationEvents(false);
    EXPECT_TRUE(Play("2 key 275 down\n12 key 275 up\n", 16, 0.04).empty());
}

TEST_F(UIEventsTouchTrace, ScrollReachesTheHandlerUnderTheMouse)
{
    m_Module->set_enabled(false);
    ::GameObject& systemObject =
        *static_cast<::GameObject*>(OrvexEngine::GetNativeObject(m_System->get_gameObject().Get()));
    Add<ES::StandaloneInputModule>(systemObject)->set_allowActivationOnMobileDevice(true);
    // The finger rests on B; the wheel (which the touch screen lacks) turns at frame 5.
    const Strings trace =
        Play("2 down 450 400\n8 up 450 400\n", 9, 1.0 / 30.0,
             [this](long frame) { m_Input->m_ScrollDelta = frame == 5 ? Vector2f(0, 3) : Vector2f(0, 0); });
    Strings scrolls;
    for (const std::string& line : trace)
        if (line.find(":scroll") != std::string::npos)
            scrolls.push_back(line);
    EXPECT_EQ(scrolls, (Strings{"5 B:scroll(0,3)"})) << ::testing::PrintToString(trace);
}

TEST_F(UIEventsTouchTrace, DragPastTheThresholdThenDropOnTheSibling)
{
    // Down on A, 4 pixels (no drag yet), then 5 (the threshold), then over B.
    const Strings trace = Play("2 down 200 400\n4 move 204 400\n6 move 205 400\n8 move 450 400\n10 up 450 400\n", 11);
    const Strings expected = {
        "2 A:enter", "2 Panel:enter", "2 A:down", "2 A:potentialDrag", "6 A:beginDrag", "6 A:drag",  "8 A:exit",
        "8 B:enter", "8 A:drag",      "10 A:up",  "10 B:drop",         "10 A:endDrag",  "10 B:exit",
    };
    EXPECT_EQ(trace, expected) << ::testing::PrintToString(trace);
}

TEST_F(UIEventsTouchTrace, EnterAndExitOverASiblingAndTheParent)
{
    // A touch held while it slides from A to B, to the panel, then off it.
    const Strings trace = Play("2 down 200 400\n4 move 450 400\n6 move 650 400\n8 move 800 400\n10 up 800 400\n", 11);
    // The common parent gets nothing between siblings; leaving it exits it.
    // The drag (begun on the first move) stays with A; lifting off the panel
    // clicks nothing and drops nowhere.
    const Strings expected = {
        "2 A:enter", "2 Panel:enter", "2 A:down", "2 A:potentialDrag", "4 A:exit", "4 B:enter", "4 A:beginDrag",
        "4 A:drag",  "6 B:exit",      "6 A:drag", "8 Panel:exit",      "8 A:drag", "10 A:up",   "10 A:endDrag",
    };
    EXPECT_EQ(trace, expected) << ::testing::PrintToString(trace);
}

TEST_F(UIEventsTouchTrace, ThePointerOverAnObjectIsTheTouchOnATouchScreen)
{
    // A touch lands on A, slides off the panel, lifts. The question without a
    // pointer id names the left mouse button, which a touch screen's module
    // never tracks: it answers for the touches.
    Strings answers;
    Play("2 down 200 400\n4 move 800 400\n6 up 800 400\n", 7, 1.0 / 30.0,
         [&](long frame)
         {
             if (frame >= 1)
                 answers.push_back(std::to_string(frame - 1) + " " +
                                   std::to_string(m_System->IsPointerOverGameObject()) +
                                   std::to_string(m_System->IsPointerOverGameObject(0)) +
                                   std::to_string(m_System->IsPointerOverGameObject(-2)));
         });
    EXPECT_EQ(answers, (Strings{"0 000", "1 000", "2 110", "3 110", "4 000", "5 000", "6 000"}))
        << ::testing::PrintToString(answers);
}

TEST_F(UIEventsTouchTrace, ThePointerOverAnObjectIsTheMouseWhereTheMouseIsRead)
{
    // The standalone module tracks the mouse the touches make: the left
    // button's record answers, and keeps answering once the press is over
    // (the mouse stays where the finger lifted).
    m_Module->set_enabled(false);
    ::GameObject& systemObject =
        *static_cast<::GameObject*>(OrvexEngine::GetNativeObject(m_System->get_gameObject().Get()));
    Ref<ES::StandaloneInputModule> standalone = Add<ES::StandaloneInputModule>(systemObject);
    standalone->set_allowActivationOnMobileDevice(true);
    Strings answers;
    Play("2 down 200 400\n3 up 200 400\n", 5, 1.0 / 30.0,
         [&](long frame)
         {
             if (frame >= 1)
                 answers.push_back(std::to_string(frame - 1) + " " +
                                   std::to_string(m_System->IsPointerOverGameObject()) +
                                   std::to_string(m_System->IsPointerOverGameObject(0)));
         });
    EXPECT_EQ(answers, (Strings{"0 00", "1 00", "2 10", "3 10", "4 10"})) << ::testing::PrintToString(answers);
}

TEST_F(UIEventsTouchTrace, AThrowingHandlerIsLoggedWhileTheOthersRun)
{
    m_A->actionOn = "down";
    m_A->action = [](UIEvProbe&) { ScriptRuntime::RaiseArgumentException("down handler failed"); };
    ::GameObject& aObject = *static_cast<::GameObject*>(OrvexEngine::GetNativeObject(m_A->get_gameObject().Get()));
    Ref<UIEvProbe> second = AddProbe(aObject, "A2");
    ScriptLogCapture log;
    const Strings trace = Play("2 down 200 400\n3 up 200 400\n", 4);
    EXPECT_EQ(trace, (Strings{"2 A:enter", "2 A2:enter", "2 Panel:enter", "2 A:down", "2 A2:down", "2 A:potentialDrag",
                              "2 A2:potentialDrag", "3 A:up", "3 A2:up", "3 A:click1", "3 A2:click1", "3 A:exit",
                              "3 A2:exit"}))
        << ::testing::PrintToString(trace);
    Strings messages = log.Take();
    ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
    EXPECT_NE(messages[0].find("down handler failed"), std::string::npos);
}

TEST_F(UIEventsTouchTrace, AHeldTouchMovingAllocatesNothing)
{
#if defined(__SANITIZE_ADDRESS__)
    // Warm up: the touch lands, drags, and every pool and list reaches its size.
    std::string replay = "2 down 200 400\n";
    for (int i = 0; i < 110; ++i)
        replay += std::to_string(4 + i) + " move " + std::to_string(i % 2 == 0 ? 450 : 200) + " 400\n";
    InputReplay input;
    std::string error;
    ASSERT_TRUE(input.Parse(replay, error)) << error;
    NullShellDriver driver;
    driver.Initialize(960, 640);
    TouchTraceSink sink(*m_Input);
    static int s_Allocations = 0;
    static bool s_Counting = false;
    __sanitizer_install_malloc_and_free_hooks(
        [](const volatile void*, size_t)
        {
            if (s_Counting)
                ++s_Allocations;
        },
        nullptr);
    int counted = 0;
    for (long frame = 0; frame <= 114; ++frame)
    {
        g_TouchTraceNow = 100.0 + frame / 30.0;
        GetTimeManager().Update();
        input.Deliver(frame, driver, g_TouchTraceNow);
        driver.PumpEvents(sink);
        UpdateTouchFrame();
        m_Input->ProcessInput();
        // The last 100 moves, each a pointer event through raycast, enter,
        // exit and drag, are counted; the shell's own input path is not.
        s_Counting = frame >= 14;
        Trace().reserve(4096);
        m_System->Update();
        s_Counting = false;
        m_Input->InputEndFrame();
        if (frame >= 14)
            ++counted;
    }
    __sanitizer_install_malloc_and_free_hooks(nullptr, nullptr);
    EXPECT_EQ(counted, 101);
    EXPECT_EQ(s_Allocations, 0);
#else
    GTEST_SKIP() << "counts allocations through the sanitizer's hooks";
#endif
}
} // namespace
} // namespace TouchTraceTestsCpp
