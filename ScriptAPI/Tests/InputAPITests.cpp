/*
 * Sets input state on the engine side and reads it back through the script Input class. Keys and
 * typed text go straight into the InputManager, where a frame means setting state, calling
 * ProcessInput, reading, and then calling InputEndFrame to drop what belongs to that frame.
 * Touches take a longer path, through the touch table and the mouse emulation, before scripts see
 * them. This state outlives a single test, so the fixture releases the keys before and after, and
 * the touch test resets its own part.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Platform/MotionInput.h"
#include "Runtime/Platform/ScreenManagerIPhone.h"
#include "Runtime/Platform/Tests/PlatformInputTestTarget.h"
#include "Runtime/Platform/TouchInput.h"
#include "Runtime/Player/InputManager.h"
#include "ScriptAPI/Input.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

namespace InputAPITestsCpp
{

namespace SR = ScriptRuntime;
using OrvexEngine::Input;
using OrvexEngine::KeyCode;
using ScriptTouchPhase = OrvexEngine::TouchPhase;

namespace InputTesting
{
// What a game's input script reads in one frame.
class Reader : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(Reader, OrvexEngine::MonoBehaviour)
public:
    // A snapshot of one frame, so that later changes to the input do not alter values already
    // read.
    struct Frame
    {
        bool held, down, up, mouse0, mouse1;
        float horizontal;
        bool jump;
        std::string typed;
    };
    Frame Read(KeyCode key)
    {
        // The values fill Frame by position. Five bools stand side by side, so a changed order
        // would still compile and mix up the results.
        return Frame{Input::GetKey(key),
                     Input::GetKeyDown(key),
                     Input::GetKeyUp(key),
                     Input::GetMouseButton(0),
                     Input::GetMouseButton(1),
                     Input::GetAxisRaw(SR::String::FromUtf8("Horizontal")),
                     Input::GetButtonDown(SR::String::FromUtf8("Jump")),
                     SR::ToUtf8(Input::get_inputString())};
    }
};
} // namespace InputTesting

ORVEX_SCRIPT_CLASS(InputTesting::Reader, "Assembly-CSharp.dll", "", "ScriptAPIInputReader") {}

namespace
{
// Turns the outcome of a call into text, the exception's full class name and message joined by a
// colon, so one comparison covers both. Only script exceptions are caught; other types pass
// through and fail the test.
std::string InputAPITestsScriptExceptionOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const SR::ScriptException& e)
    {
        return e.GetException()->GetClass().GetFullName() + ": " + e.GetException()->GetMessage();
    }
    return "no exception";
}

class InputAPITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptAPITesting::InitializeEngineForScriptAPI();
        m_Input = &ScriptAPITesting::ManagerInSlot<InputManager>(kInputManager);
        m_Input->MakeDefaultAxes();
        m_Input->InputEndFrame();
        // Releasing a key that was down is itself an event of the current frame, so a second
        // InputEndFrame follows to clear it before the test reads anything.
        for (int key = 1; key < kKeyCodeCount; ++key)
            m_Input->SetKeyState(key, false);
        m_Input->InputEndFrame();
        m_Reader = SR::New<InputTesting::Reader>();
    }
    void TearDown() override
    {
        for (int key = 1; key < kKeyCodeCount; ++key)
            m_Input->SetKeyState(key, false);
        m_Input->InputEndFrame();
    }

    // Borrowed from the engine's manager slot and not owned by the fixture.
    InputManager* m_Input = nullptr;
    SR::Ref<InputTesting::Reader> m_Reader;
};
} // namespace

// One key through three frames, and a key that goes down and up inside one frame.
TEST_F(InputAPITest, KeysAxesAndButtonsAsAScriptReadsThemFrameByFrame)
{
    const int right = int(KeyCode::RightArrow);
    m_Input->SetKeyState(right, true);
    m_Input->SetKeyState(int(KeyCode::Space), true);
    m_Input->m_InputString = "a";
    // The axis and button values are worked out here from the key states, so this must come after
    // the keys are set and before the script reads them.
    m_Input->ProcessInput();
    InputTesting::Reader::Frame frame = m_Reader->Read(KeyCode::RightArrow);
    EXPECT_TRUE(frame.held && frame.down);
    EXPECT_FALSE(frame.up);
    EXPECT_FLOAT_EQ(1.0f, frame.horizontal);
    EXPECT_TRUE(frame.jump);
    EXPECT_EQ("a", frame.typed);

    // Ends the press: the key stays held, but its down flag and the typed text are dropped. Space
    // is still down too, yet the button no longer counts as just pressed.
    m_Input->InputEndFrame();
    m_Input->ProcessInput();
    frame = m_Reader->Read(KeyCode::RightArrow);
    EXPECT_TRUE(frame.held);
    EXPECT_FALSE(frame.down);
    EXPECT_FALSE(frame.jump) << "the button was pressed in the frame before";
    EXPECT_EQ("", frame.typed);

    m_Input->InputEndFrame();
    m_Input->SetKeyState(right, false);
    m_Input->ProcessInput();
    frame = m_Reader->Read(KeyCode::RightArrow);
    EXPECT_FALSE(frame.held);
    EXPECT_TRUE(frame.up);
    EXPECT_FLOAT_EQ(0.0f, frame.horizontal);
    // An unknown axis name reads as 0 and raises nothing.
    EXPECT_FLOAT_EQ(0.0f, Input::GetAxisRaw(SR::String::FromUtf8("No such axis")));

    // Down and up again before the frame: it still counts as held.
    m_Input->InputEndFrame();
    m_Input->SetKeyState(int(KeyCode::A), true);
    m_Input->SetKeyState(int(KeyCode::A), false);
    // The down and up flags are kept apart from each other until the frame ends, so a tap shorter
    // than a frame is not lost.
    frame = m_Reader->Read(KeyCode::A);
    EXPECT_TRUE(frame.held && frame.down && frame.up);

    // Mouse buttons are keys from Mouse0 on.
    m_Input->SetKeyState(int(KeyCode::Mouse0) + 1, true);
    frame = m_Reader->Read(KeyCode::None);
    EXPECT_FALSE(frame.mouse0);
    EXPECT_TRUE(frame.mouse1);
    EXPECT_FALSE(frame.held) << "KeyCode.None was down";
    EXPECT_FALSE(Input::GetMouseButton(1000)) << "a button beyond the key table";
}

// Buttons far out of range are simply not down: the range is tested before
// the key number is made (323 + INT_MAX does not fit an int).
TEST_F(InputAPITest, MouseButtonsFarOutOfRangeAreNotDown)
{
    // With the whole table down, an index that wrongly landed on any key would read as pressed.
    for (int key = 0; key < 570; ++key)
        m_Input->SetKeyState(key, true);
    // Buttons start at key 323. INT32_MAX - 322 is the smallest button whose sum overflows, -1
    // would land on key 322, which is down, and 247 gives 570, the first number past the table.
    for (int32_t button : {INT32_MAX, INT32_MAX - 322, INT32_MIN, -1, 247})
    {
        SCOPED_TRACE(button);
        EXPECT_FALSE(Input::GetMouseButton(button));
        EXPECT_FALSE(Input::GetMouseButtonDown(button));
        EXPECT_FALSE(Input::GetMouseButtonUp(button));
        EXPECT_FALSE(m_Input->GetMouseButton(button));
    }
    // 323 + 246 = 569, the last key number.
    EXPECT_TRUE(Input::GetMouseButton(246)) << "the last button of the key table";
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST_F(InputAPITest, KeyNumbersOutsideTheTableRaise)
{
    // The table covers 0 to 569, so -1 and 570 are its nearest neighbours on either side. Unlike
    // mouse buttons, bad key numbers raise an exception.
    for (int key : {-1, 570, 100000})
    {
        EXPECT_EQ("OrvexEngine.OrvexException: Invalid KeyCode enum.",
                  InputAPITestsScriptExceptionOf([&] { Input::GetKeyDown(KeyCode(key)); }))
            << key;
        EXPECT_EQ("OrvexEngine.OrvexException: Invalid KeyCode enum.",
                  InputAPITestsScriptExceptionOf([&] { Input::GetKey(KeyCode(key)); }))
            << key;
    }
    // The last valid number must simply read as not released; an exception here would fail the
    // test.
    EXPECT_FALSE(Input::GetKeyUp(KeyCode(569)));
}

// Two fingers: touches in finger order, the mouse built from them, an index
// past the count raises.
TEST_F(InputAPITest, TouchesInFingerOrderAndTheMouseMadeFromThem)
{
    // The screen has 640 x 960 pixels and the view 320 x 480 points, so a point is two pixels wide
    // and high.
    PlatformInputTests::FixedScreen screen{640, 960};
    TouchViewGeometry main;
    main.width = 320.0f;
    main.height = 480.0f;
    SetTouchViewGeometry(0, main);
    StartInputSensors();
    ResetMouseEmulation();
    auto touch = [](uintptr_t id, float x, float y)
    {
        ShellTouch t;
        t.identity = id;
        t.phase = kTouchBegan;
        // Current and previous position are equal, so the finger starts without any movement.
        t.x = t.previousX = x;
        t.y = t.previousY = y;
        t.timestamp = 1.0;
        return t;
    };
    const std::vector<ShellTouch> both = {touch(7, 10, 470), touch(8, 100, 380)};
    ProcessTouchEvents(both.data(), 2, both.data(), 2);
    // Scripts read the touches of the frame built here, so it must come after the events are
    // processed.
    UpdateTouchFrame();

    // This stops the test on a wrong count, because GetTouch raises for an index that does not
    // exist.
    ASSERT_EQ(2, Input::get_touchCount());
    const OrvexEngine::Touch first = Input::GetTouch(0);
    const OrvexEngine::Touch second = Input::GetTouch(1);
    EXPECT_LT(first.get_fingerId(), second.get_fingerId());
    EXPECT_EQ(ScriptTouchPhase::Began, first.get_phase());
    // Points to pixels, origin at the bottom left.
    EXPECT_NEAR(20.0f, first.get_position().x, 1e-3f);
    EXPECT_NEAR(20.0f, first.get_position().y, 1e-3f);
    EXPECT_EQ("OrvexEngine.OrvexException: Index out of bounds.",
              InputAPITestsScriptExceptionOf([] { Input::GetTouch(2); }));
    EXPECT_EQ("OrvexEngine.OrvexException: Index out of bounds.",
              InputAPITestsScriptExceptionOf([] { Input::GetTouch(-1); }));
    // The mouse is made from the fingers: two down hold buttons 0 and 1, at their middle.
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButton(1));
    // The fingers are at x = 20 and x = 200 in pixels, and their middle is 110.
    EXPECT_NEAR(110.0f, Input::get_mousePosition().x, 1e-3f);
    EXPECT_FALSE(Input::get_mousePresent());
    EXPECT_TRUE(Input::get_touchSupported());

    // Fingers left in the table would go on holding mouse buttons in later tests.
    StopInputSensors();
    ResetMouseEmulation();
    ResetTouchTable();
}

TEST_F(InputAPITest, DeviceAndScreenSettings)
{
    SetDeviceOrientation(3);
    EXPECT_EQ(OrvexEngine::DeviceOrientation::LandscapeLeft, Input::get_deviceOrientation());
    // Puts the orientation back to 0, since it is kept outside the fixture.
    SetDeviceOrientation(0);

    // Forbidding the screen to darken must switch the device's idle timer off, and allowing it
    // must switch the timer on again.
    OrvexEngine::iPhoneSettings::set_screenCanDarken(false);
    EXPECT_FALSE(IsIdleTimerEnabled()) << "the device may still dim";
    OrvexEngine::iPhoneSettings::set_screenCanDarken(true);
    EXPECT_TRUE(IsIdleTimerEnabled());

    // These setters write through to the InputManager at once, with no ProcessInput in between.
    // The mouse position is checked the other way round, from the manager's field to the script.
    Input::set_imeCompositionMode(OrvexEngine::IMECompositionMode::On);
    EXPECT_EQ(1, m_Input->m_IMECompositionMode);
    Input::set_compositionCursorPos(OrvexEngine::Vector2(3, 4));
    EXPECT_EQ(Vector2f(3, 4), m_Input->m_CompositionCursorPos);
    m_Input->m_MousePosition = Vector2f(5, 6);
    EXPECT_FLOAT_EQ(6.0f, Input::get_mousePosition().y);
}
} // namespace InputAPITestsCpp
