#include <cmath>
#include <cstring>

#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/Tests/PlayerTestFixture.h"

using namespace PlayerTests;

namespace
{
class InputManagerTest : public ::testing::Test
{
protected:
    InputManager& input = *NewObject<InputManager>();
    ObjectDeleter deleter{&input};

    void Frame() { input.ProcessInput(); }
    void EndFrame() { input.InputEndFrame(); }
};

TEST(KeyNames, TableNamesTheDocumentedCodes)
{
    struct Case
    {
        int code;
        const char* name;
    };
    const Case cases[] = {
        {0, ""},
        {8, "backspace"},
        {13, "return"},
        {32, "space"},
        {33, "!"},
        {34, "\""},
        {37, ""},
        {48, "0"},
        {64, "@"},
        {65, ""},
        {90, ""},
        {91, "["},
        {92, "\\"},
        {97, "a"},
        {122, "z"},
        {123, ""},
        {127, "delete"},
        {159, ""},
        {160, "world 0"},
        {255, "world 95"},
        {256, "[0]"},
        {265, "[9]"},
        {266, "[.]"},
        {270, "[+]"},
        {271, "enter"},
        {272, "equals"},
        {273, "up"},
        {276, "left"},
        {281, "page down"},
        {282, "f1"},
        {296, "f15"},
        {297, ""},
        {299, ""},
        {300, "numlock"},
        {313, "alt gr"},
        {322, "undo"},
        {323, "mouse 0"},
        {329, "mouse 6"},
        {330, "joystick button 0"},
        {349, "joystick button 19"},
        {350, "joystick 1 button 0"},
        {395, "joystick 3 button 5"},
        {569, "joystick 11 button 19"},
        {570, ""},
        {-1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyToString(c.code), c.name) << "code " << c.code;
}

TEST(KeyNames, EveryNameConvertsBackToItsCode)
{
    int named = 0;
    for (int code = 0; code < kKeyCodeCount; code++)
    {
        const std::string name = KeyToString(code);
        if (name.empty())
            continue;
        named++;
        EXPECT_EQ(StringToKey(name), code) << name;
    }
    EXPECT_EQ(named, 478);
}

TEST(KeyNames, LookupIsExactAndUnknownNamesGiveZero)
{
    EXPECT_EQ(StringToKey("right"), 275);
    EXPECT_EQ(StringToKey("Right"), 0);
    EXPECT_EQ(StringToKey("right "), 0);
    EXPECT_EQ(StringToKey("%"), 0);
    EXPECT_EQ(StringToKey(""), 0);
    char name[64];
    std::snprintf(name, sizeof(name), "joystick %d button %d", 3, 5);
    EXPECT_EQ(StringToKey(name), 395);
}

TEST(KeyNames, CleanupThenLookupRebuildsTheMaps)
{
    CleanupKeyNames();
    EXPECT_EQ(StringToKey("escape"), 27);
    EXPECT_EQ(KeyToString(27), "escape");
}

TEST_F(InputManagerTest, NewManagerHasTheDefaultAxes)
{
    struct Row
    {
        const char* name;
        int type, axis;
        const char *positive, *negative, *altPositive, *altNegative;
        float gravity, dead, sensitivity;
        bool snap, invert;
    };
    const Row rows[] = {
        {"Horizontal", 0, 0, "right", "left", "d", "a", 3, 0.001f, 3, true, false},
        {"Vertical", 0, 0, "up", "down", "w", "s", 3, 0.001f, 3, true, false},
        {"Fire1", 0, 0, "left ctrl", "", "mouse 0", "", 1000, 0.001f, 1000, false, false},
        {"Fire2", 0, 0, "left alt", "", "mouse 1", "", 1000, 0.001f, 1000, false, false},
        {"Fire3", 0, 0, "left cmd", "", "mouse 2", "", 1000, 0.001f, 1000, false, false},
        {"Jump", 0, 0, "space", "", "", "", 1000, 0.001f, 1000, false, false},
        {"Mouse X", 1, 0, "", "", "", "", 0, 0, 0.1f, false, false},
        {"Mouse Y", 1, 1, "", "", "", "", 0, 0, 0.1f, false, false},
        {"Mouse ScrollWheel", 1, 2, "", "", "", "", 0, 0, 0.1f, false, false},
        {"Horizontal", 2, 0, "", "", "", "", 0, 0.19f, 1, false, false},
        {"Vertical", 2, 1, "", "", "", "", 0, 0.19f, 1, false, true},
        {"Fire1", 0, 0, "joystick button 0", "", "", "", 1000, 0.001f, 1000, false, false},
        {"Fire2", 0, 0, "joystick button 1", "", "", "", 1000, 0.001f, 1000, false, false},
        {"Fire3", 0, 0, "joystick button 2", "", "", "", 1000, 0.001f, 1000, false, false},
        {"Jump", 0, 0, "joystick button 3", "", "", "", 1000, 0.001f, 1000, false, false},
        {"Submit", 0, 0, "return", "", "joystick button 0", "", 1000, 0.001f, 1000, false, false},
        {"Submit", 0, 0, "enter", "", "space", "", 1000, 0.001f, 1000, false, false},
        {"Cancel", 0, 0, "escape", "", "joystick button 1", "", 1000, 0.001f, 1000, false, false},
    };
    const std::vector<InputAxis>& axes = input.GetAxes();
    ASSERT_EQ(axes.size(), std::size(rows));
    for (size_t i = 0; i < axes.size(); i++)
    {
        const InputAxis& a = axes[i];
        const Row& r = rows[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(a.m_Name, r.name);
        EXPECT_EQ(a.m_DescriptiveName, "");
        EXPECT_EQ(a.m_Type, r.type);
        EXPECT_EQ(a.m_Axis, r.axis);
        EXPECT_EQ(a.m_PositiveKey, StringToKey(r.positive));
        EXPECT_EQ(a.m_NegativeKey, StringToKey(r.negative));
        EXPECT_EQ(a.m_AltPositiveKey, StringToKey(r.altPositive));
        EXPECT_EQ(a.m_AltNegativeKey, StringToKey(r.altNegative));
        EXPECT_EQ(a.m_JoystickNumber, 0);
        EXPECT_FLOAT_EQ(a.m_Gravity, r.gravity);
        EXPECT_FLOAT_EQ(a.m_DeadZone, r.dead);
        EXPECT_FLOAT_EQ(a.m_Sensitivity, r.sensitivity);
        EXPECT_EQ(a.m_Snap, r.snap);
        EXPECT_EQ(a.m_Invert, r.invert);
    }
    EXPECT_TRUE(input.m_SimulateMouseWithTouches);
    EXPECT_FALSE(input.m_QuitRequested);
}

TEST_F(InputManagerTest, KeyAxisFollowsHeldKeys)
{
    input.SetKeyState(StringToKey("right"), true);
    Frame();
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1.0f);
    EndFrame();

    input.SetKeyState(StringToKey("left"), true);
    Frame();
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0.0f);
    EndFrame();

    input.SetKeyState(StringToKey("right"), false);
    Frame();
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), -1.0f);
    EndFrame();

    // The alternative keys count as well.
    input.SetKeyState(StringToKey("left"), false);
    input.SetKeyState(StringToKey("w"), true);
    Frame();
    EXPECT_EQ(input.GetAxisRaw("Vertical"), 1.0f);
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_EQ(input.GetAxisRaw("No Such Axis"), 0.0f);
}

TEST_F(InputManagerTest, JoystickAxesApplyDeadZoneAndInvert)
{
    input.SetJoystickAxis(1, 0, -0.5f);
    Frame();
    EXPECT_NEAR(input.GetAxisRaw("Horizontal"), -0.3827f, 1e-4f);
    EndFrame();

    input.SetJoystickAxis(1, 0, 0.0f);
    input.SetJoystickAxis(1, 1, 0.6f);
    Frame();
    EXPECT_NEAR(input.GetAxisRaw("Vertical"), -0.506f, 1e-3f);
}

TEST_F(InputManagerTest, JoystickFormulaEdges)
{
    struct Case
    {
        float sensitivity, dead, raw, expected;
    };
    const Case cases[] = {
        {1.0f, 0.25f, 0.25f, 0.0f}, // exactly on the dead zone
        {1.0f, 0.25f, -0.25f, 0.0f},   {1.0f, 0.25f, 0.2f, 0.0f}, {1.0f, 0.25f, 0.625f, 0.5f},
        {1.0f, 0.25f, -0.625f, -0.5f}, {2.0f, 0.25f, 0.6f, 1.0f}, // scaled past 1 saturates
        {2.0f, 0.25f, -0.6f, -1.0f},   {2.0f, 0.5f, 0.2f, 0.0f},  // dead zone applies to the scaled value
        {2.0f, 0.25f, 0.3125f, 0.5f},
    };
    std::vector<InputAxis>& axes = input.GetAxes();
    axes.clear();
    InputAxis axis;
    axis.m_Name = "Stick";
    axis.MakeJoystickAxis(3);
    axis.m_JoystickNumber = 2;
    axes.push_back(axis);
    for (const Case& c : cases)
    {
        axes[0].m_Sensitivity = c.sensitivity;
        axes[0].m_DeadZone = c.dead;
        input.SetJoystickAxis(2, 3, c.raw);
        Frame();
        EXPECT_NEAR(input.GetAxisRaw("Stick"), c.expected, 1e-6f) << c.sensitivity << " " << c.dead << " " << c.raw;
        EXPECT_EQ(axes[0].m_RawValue, c.raw);
    }
    // Another joystick's value does not reach an axis bound to joystick 2.
    input.SetJoystickAxis(2, 3, 0.0f);
    input.SetJoystickAxis(4, 3, 0.9f);
    Frame();
    EXPECT_EQ(input.GetAxisRaw("Stick"), 0.0f);
}

TEST_F(InputManagerTest, RowZeroCombinesJoysticksLowestNumberWinsTies)
{
    input.SetJoystickAxis(2, 4, -0.7f);
    input.SetJoystickAxis(5, 4, 0.7f);
    input.SetJoystickAxis(3, 6, 0.2f);
    input.SetJoystickAxis(7, 6, -0.9f);
    Frame();
    EXPECT_FLOAT_EQ(input.GetJoystickAxis(0, 4), -0.7f);
    EXPECT_FLOAT_EQ(input.GetJoystickAxis(0, 6), -0.9f);
    EXPECT_EQ(input.GetJoystickAxis(0, 5), 0.0f);

    // Row 0 is rebuilt every frame, not kept from the last one.
    input.SetJoystickAxis(2, 4, 0.0f);
    input.SetJoystickAxis(5, 4, 0.0f);
    Frame();
    EXPECT_EQ(input.GetJoystickAxis(0, 4), 0.0f);
}

TEST_F(InputManagerTest, JoystickTableIgnoresOutOfRangeRowsAndAxes)
{
    input.SetJoystickAxis(12, 0, 1.0f);
    input.SetJoystickAxis(1, 20, 1.0f);
    input.SetJoystickAxis(-1, 0, 1.0f);
    EXPECT_EQ(input.GetJoystickAxis(12, 0), 0.0f);
    EXPECT_EQ(input.GetJoystickAxis(1, 20), 0.0f);
    EXPECT_EQ(input.GetJoystickAxis(0, -1), 0.0f);
    Frame();
    for (int axis = 0; axis < kJoystickAxisCount; axis++)
        EXPECT_EQ(input.GetJoystickAxis(0, axis), 0.0f);
}

TEST_F(InputManagerTest, KeyPressedAndReleasedBetweenFramesReadsForOneFrame)
{
    const int space = StringToKey("space");
    input.SetKeyState(space, true);
    input.SetKeyState(space, false);
    Frame();
    EXPECT_TRUE(input.GetKey(space));
    EXPECT_TRUE(input.GetKeyDown(space));
    EXPECT_TRUE(input.GetKeyUp(space));
    EXPECT_EQ(input.GetAxisRaw("Jump"), 1.0f);
    EndFrame();
    Frame();
    EXPECT_FALSE(input.GetKey(space));
    EXPECT_FALSE(input.GetKeyDown(space));
    EXPECT_FALSE(input.GetKeyUp(space));
    EXPECT_EQ(input.GetAxisRaw("Jump"), 0.0f);
}

TEST_F(InputManagerTest, HeldKeyIsDownOnlyInItsFirstFrame)
{
    const int key = StringToKey("a");
    input.SetKeyState(key, true);
    EXPECT_TRUE(input.GetKeyDown(key));
    EndFrame();
    // A repeated "down" from the shell is not a new press.
    input.SetKeyState(key, true);
    EXPECT_TRUE(input.GetKey(key));
    EXPECT_FALSE(input.GetKeyDown(key));
    // Releasing a key that was never held is not a release.
    const int other = StringToKey("b");
    input.SetKeyState(other, false);
    EXPECT_FALSE(input.GetKeyUp(other));
}

TEST_F(InputManagerTest, SubmitButtonDownOnlyInThePressFrame)
{
    for (const char* name : {"return", "enter", "space", "joystick button 0"})
    {
        SCOPED_TRACE(name);
        const int key = StringToKey(name);
        input.SetKeyState(key, true);
        Frame();
        EXPECT_TRUE(input.GetButtonDown("Submit"));
        EndFrame();
        Frame();
        EXPECT_FALSE(input.GetButtonDown("Submit"));
        input.SetKeyState(key, false);
        EndFrame();
    }
    EXPECT_FALSE(input.GetButtonDown("NoSuchButton"));
}

TEST_F(InputManagerTest, ButtonDownIgnoresAxesOfOtherTypes)
{
    InputAxis axis;
    axis.m_Name = "Stick";
    axis.MakeJoystickAxis(0);
    axis.m_PositiveKey = StringToKey("x");
    input.GetAxes().push_back(axis);
    input.SetKeyState(StringToKey("x"), true);
    EXPECT_FALSE(input.GetButtonDown("Stick"));
}

TEST_F(InputManagerTest, KeyCodeZeroNeverTriggersUnassignedKeys)
{
    // "Jump" (keyboard) has no alternative key: code 0 there means none.
    input.SetKeyState(0, true);
    Frame();
    EXPECT_FALSE(input.GetButtonDown("Jump"));
    EXPECT_EQ(input.GetAxisRaw("Jump"), 0.0f);
    EXPECT_FALSE(input.GetKey(0));
}

TEST_F(InputManagerTest, MouseButtonsAreKeyCodesFromTheShell)
{
    // The shell presses buttons 0..2 for one, two, three touches.
    input.SetKeyState(kMouseButtonKeyBase + 0, true);
    input.SetKeyState(kMouseButtonKeyBase + 1, true);
    input.m_MousePosition = Vector2f(100.0f, 200.0f);
    Frame();
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_TRUE(input.GetMouseButton(1));
    EXPECT_FALSE(input.GetMouseButton(2));
    EXPECT_TRUE(input.GetButtonDown("Fire1"));
    EXPECT_TRUE(input.GetButtonDown("Fire2"));
    EXPECT_FALSE(input.GetButtonDown("Fire3"));
    EXPECT_EQ(input.GetAxisRaw("Fire1"), 1.0f);
}

TEST_F(InputManagerTest, MouseAndScrollMovementLastOneFrame)
{
    input.m_MouseDelta = Vector2f(5.0f, -2.0f);
    input.m_ScrollDelta = Vector2f(7.0f, 3.0f);
    input.m_MousePosition = Vector2f(10.0f, 20.0f);
    input.m_InputString = "ab";
    Frame();
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Mouse X"), 0.5f);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Mouse Y"), -0.2f);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Mouse ScrollWheel"), 0.3f);
    EndFrame();
    EXPECT_EQ(input.m_MouseDelta, Vector2f());
    EXPECT_EQ(input.m_ScrollDelta, Vector2f());
    EXPECT_EQ(input.m_MousePosition, Vector2f(10.0f, 20.0f));
    EXPECT_EQ(input.m_InputString, "");
    Frame();
    EXPECT_EQ(input.GetAxisRaw("Mouse X"), 0.0f);
}

TEST_F(InputManagerTest, ConsistencyCheckResetsAllInputStateButPosition)
{
    const int key = StringToKey("right");
    input.SetKeyState(key, true);
    input.SetJoystickAxis(3, 2, 0.5f);
    input.m_MouseDelta = Vector2f(1.0f, 1.0f);
    input.m_ScrollDelta = Vector2f(1.0f, 1.0f);
    input.m_MousePosition = Vector2f(4.0f, 5.0f);
    Frame();
    ASSERT_EQ(input.GetAxisRaw("Horizontal"), 1.0f);

    input.CheckConsistency();
    EXPECT_FALSE(input.GetKey(key));
    EXPECT_FALSE(input.GetKeyDown(key));
    EXPECT_EQ(input.GetJoystickAxis(3, 2), 0.0f);
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_EQ(input.m_MouseDelta, Vector2f());
    EXPECT_EQ(input.m_ScrollDelta, Vector2f());
    EXPECT_EQ(input.m_MousePosition, Vector2f(4.0f, 5.0f));
    // Released after the reset: no release event, since it no longer counts as held.
    input.SetKeyState(key, false);
    EXPECT_FALSE(input.GetKeyUp(key));
}

TEST_F(InputManagerTest, ResetRestoresDefaultAxes)
{
    input.GetAxes().clear();
    input.GetAxes().push_back(InputAxis());
    input.m_CompositionString = "kana";
    input.Reset();
    ASSERT_EQ(input.GetAxes().size(), 18u);
    EXPECT_EQ(input.GetAxes()[0].m_Name, "Horizontal");
    EXPECT_EQ(input.GetAxes()[17].m_Name, "Cancel");
    EXPECT_EQ(input.m_CompositionString, "");
}

TEST_F(InputManagerTest, AxesSurviveAStreamRoundTrip)
{
    InputAxis custom;
    custom.m_Name = "Custom";
    custom.m_DescriptiveName = "desc";
    custom.m_DescriptiveNegativeName = "neg";
    custom.MakeKeyAxis(StringToKey("joystick 3 button 5"), StringToKey("f15"), StringToKey("\\"), 0);
    custom.m_JoystickNumber = 4;
    custom.m_Invert = true;
    input.GetAxes().push_back(custom);
    const std::vector<uint8_t> bytes = WriteFields(input);

    InputManager& copy = *NewObject<InputManager>();
    ObjectDeleter copyDeleter{&copy};
    copy.GetAxes().resize(2);
    ASSERT_TRUE(ReadFields(copy, bytes));
    ASSERT_EQ(copy.GetAxes().size(), 19u);
    for (size_t i = 0; i < copy.GetAxes().size(); i++)
    {
        const InputAxis& a = copy.GetAxes()[i];
        const InputAxis& b = input.GetAxes()[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(a.m_Name, b.m_Name);
        EXPECT_EQ(a.m_DescriptiveName, b.m_DescriptiveName);
        EXPECT_EQ(a.m_DescriptiveNegativeName, b.m_DescriptiveNegativeName);
        EXPECT_EQ(a.m_PositiveKey, b.m_PositiveKey);
        EXPECT_EQ(a.m_NegativeKey, b.m_NegativeKey);
        EXPECT_EQ(a.m_AltPositiveKey, b.m_AltPositiveKey);
        EXPECT_EQ(a.m_AltNegativeKey, b.m_AltNegativeKey);
        EXPECT_EQ(a.m_Type, b.m_Type);
        EXPECT_EQ(a.m_Axis, b.m_Axis);
        EXPECT_EQ(a.m_JoystickNumber, b.m_JoystickNumber);
        EXPECT_EQ(a.m_Gravity, b.m_Gravity);
        EXPECT_EQ(a.m_DeadZone, b.m_DeadZone);
        EXPECT_EQ(a.m_Sensitivity, b.m_Sensitivity);
        EXPECT_EQ(a.m_Snap, b.m_Snap);
        EXPECT_EQ(a.m_Invert, b.m_Invert);
    }
    EXPECT_EQ(copy.GetAxes()[18].m_PositiveKey, 395);

    // A shorter stored list drops the surplus axes.
    input.GetAxes().resize(3);
    ASSERT_TRUE(ReadFields(copy, WriteFields(input)));
    EXPECT_EQ(copy.GetAxes().size(), 3u);
}

TEST_F(InputManagerTest, UnknownButtonNameInDataLoadsAsNoKey)
{
    std::vector<uint8_t> bytes = WriteFields(input);
    // The first "left" in the stream is the keyboard Horizontal's negative button.
    const char* needle = "left";
    auto it = std::search(bytes.begin(), bytes.end(), needle, needle + 4);
    ASSERT_NE(it, bytes.end());
    std::memcpy(&*it, "LEFT", 4);

    InputManager& copy = *NewObject<InputManager>();
    ObjectDeleter copyDeleter{&copy};
    ASSERT_TRUE(ReadFields(copy, bytes));
    EXPECT_EQ(copy.GetAxes()[0].m_NegativeKey, 0);
    EXPECT_EQ(copy.GetAxes()[0].m_AltNegativeKey, StringToKey("a"));
    copy.SetKeyState(StringToKey("left"), true);
    copy.ProcessInput();
    EXPECT_EQ(copy.GetAxisRaw("Horizontal"), 0.0f);
}
} // namespace
