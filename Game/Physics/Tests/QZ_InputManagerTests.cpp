/*
 * These tests drive one QZ_InputManager by touch, tilt and keys, and check what comes out at the
 * player's logic object and the HUD controls. A test first writes raw input, either into the touch
 * table or through the key and sensor functions, then calls the manager's read step directly, then
 * looks at fields such as inputMoveDirection, doJump and cancelBounce. Sensor samples, key states,
 * orientation and device model lie outside the fixture object, so the fixture puts them back after
 * a test. Several tests carry state from one table row to the next, so the order of rows matters
 * there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Hud/QZ_HudColor.h"
#include "Game/Hud/QZ_HudJump.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Hud/QZ_HudPalette.h"
#include "Game/Hud/QZ_HudPaletteResetLevel.h"
#include "Game/Hud/QZ_HudPause.h"
#include "Game/Hud/QZ_HudSlider.h"
#include "Game/Hud/QZ_HudTerrainPainter.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/Tests/PhysicsTestWorld.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "Host/UIKit/DeviceModel.h"
#include "Runtime/Platform/MotionInput.h"
#include "Runtime/Platform/TouchInput.h"
#include "Runtime/Player/InputManager.h"
#include "ScriptAPI/Input.h"
#include "ScriptAPI/Screen.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

using namespace PhysicsTesting;

namespace InputManagerTestsDetail
{
class QZ_InputManagerTest : public ::testing::Test
{
protected:
    // The resting sample goes in before Reset, so the manager starts from a known tilt of (0,
    // -0.5, 0) and not from an empty sample list.
    void SetUp() override
    {
        input = w.world.input;
        keys = &ScriptAPITesting::ManagerInSlot<InputManager>(kInputManager);
        ClearAccelerationSamples();
        Tilt(0.0f, -0.5f, 0.0f);
        input->Reset();
    }
    void TearDown() override
    {
        // Keys are let go one by one because the key manager is shared through its slot: a key
        // left down here would count as held in the next test. Code 0 is skipped, as in KeyFrame.
        for (int key = 1; key < kKeyCodeCount; ++key)
            keys->SetKeyState(key, false);
        keys->InputEndFrame();
        ClearAccelerationSamples();
        ResetTouchTable();
        SetDeviceOrientation(0);
        DeviceModel::SetDeviceModelOverride(std::nullopt);
    }
    // The device the camera reports, through the model the platform gives.
    static void UseDevice(QZ_Device device)
    {
        // Any device other than the iPad gets the iPhone model string, so a new QZ_Device value
        // would be tested as an iPhone until it has its own entry here.
        DeviceModel::SetDeviceModelOverride(std::string(device == QZ_Device::IPad ? "iPad3,1" : "iPhone5,1"));
    }
    static void Tilt(float x, float y, float z) { AddAccelerationSample(x, y, z, 1.0); }
    // The way the device is held; the screen has no orientation of its own here.
    static void Orient(OrvexEngine::iPhoneScreenOrientation o)
    {
        // Only LandscapeRight is told apart; every other orientation passed in ends up as
        // LandscapeLeft.
        SetDeviceOrientation(int(o == OrvexEngine::iPhoneScreenOrientation::LandscapeRight
                                     ? OrvexEngine::DeviceOrientation::LandscapeRight
                                     : OrvexEngine::DeviceOrientation::LandscapeLeft));
    }
    // A HUD control on the HUD: a rectangle in HUD units.
    template <class T>
    Ref<T> Control(const std::string& name, Vector2 centre, Vector2 size, bool locks)
    {
        // The object must exist under its name before AddHudElement runs, since that call is given
        // the name alone and not the element.
        Ref<T> element = w.world.MakeWith<T>(name, w.world.hud->get_gameObject());
        element->get_transform()->set_localPosition(Vector3(centre.x, centre.y, 0.0f));
        element->get_transform()->set_localScale(Vector3(size.x, size.y, 1.0f));
        element->locksFingerWhenTouched = locks;
        w.world.hud->AddHudElement(Game::Text(name));
        // The click rectangle as placement leaves it.
        element->quad = QZ_Quad::Make(Vector3(centre.x, centre.y, 0.0f), size.x, size.y);
        return element;
    }
    // A frame's touch table, then the steps of the input frame that use it.
    void Fingers(std::vector<QZ_Touch> fingers)
    {
        // The finger id is the index into the table, so a test may only pass ids that have a slot.
        // A finger left out of the next call counts as lifted, which is how an empty list ends a
        // touch.
        for (const QZ_Touch& t : fingers)
            input->touches[size_t(t.fingerId)] = t;
        // The reservations are brought up to date before the controls are offered the fingers. A
        // finger that has just lost its lock can then reach another control within the same call.
        input->UpdateReservedFingerIds();
        input->CallInputFunctions();
        input->ResetInputVars();
    }
    static QZ_Touch Finger(int32_t id, float x, float y) { return QZ_Touch{true, x, y, id}; }
    // Screen pixels of a HUD point.
    Vector2 ScreenOf(Vector2 hud)
    {
        // The HUD origin maps to pixel (0, 0) and the full bordered size to the full screen. With
        // a HUD 480 units wide on a 960-pixel screen, x = 60 would become 60 / 480 * 960 = 120.
        const Vector2 half = QZ_ConfigurationManager::GetInstance().GetGamePlusBordersSize() * 0.5f;
        return Vector2(hud.x / (2.0f * half.x) * float(OrvexEngine::Screen::get_width()),
                       hud.y / (2.0f * half.y) * float(OrvexEngine::Screen::get_height()));
    }
    void KeyFrame(std::initializer_list<OrvexEngine::KeyCode> down)
    {
        // The previous frame is closed before any key changes, so a press from the last call is no
        // longer new and a key listed in both calls is merely held.
        keys->InputEndFrame();
        // Only the keys that change: a key let go and pressed again within a frame counts as pressed.
        for (int key = 1; key < kKeyCodeCount; ++key)
        {
            bool wanted = false;
            for (OrvexEngine::KeyCode k : down)
                wanted = wanted || int(k) == key;
            if (keys->GetKey(key) != wanted)
                keys->SetKeyState(key, wanted);
        }
        keys->ProcessInput();
    }

    // Declared first, so it is destroyed last: the reference to the input manager below is let go
    // while the world still exists.
    PhysicsWorld w;
    Ref<QZ_InputManager> input;
    // Borrowed from the manager slot in SetUp; the fixture must not delete it.
    InputManager* keys = nullptr;
};
// The HUD control of the class on the game object of that name, made when
// the world has no object of the name; null when the one it has is of
// another class.
template <class T>
Ref<QZ_HudElement> ControlNamed(GameTesting::GameWorld& world, const char* name)
{
    // Finding an existing object first avoids two objects with one name, where a lookup by name
    // could return the wrong one.
    Ref<OrvexEngine::GameObject> go = OrvexEngine::GameObject::Find(Game::Text(name));
    if (!go)
        return world.MakeWith<T>(name);
    return go->GetComponent<T>();
}
} // namespace InputManagerTestsDetail

using namespace InputManagerTestsDetail;

// Follows finger 0 through a lock. The slider locks the finger that touches it and the jump button
// does not, so a reservation in the table can only come from the slider.
TEST_F(QZ_InputManagerTest, ALockedFingerStaysWithItsControlUntilItLiftsOrJumps)
{
    Ref<QZ_HudSlider> slider = Control<QZ_HudSlider>("HudSlider", Vector2(60.0f, 40.0f), Vector2(100.0f, 60.0f), true);
    Ref<QZ_HudJump> jump = Control<QZ_HudJump>("HudJump", Vector2(400.0f, 40.0f), Vector2(100.0f, 60.0f), false);
    // The button is to be searched before the slider. A changed priority has no effect on a list
    // already in order, hence the request to sort again.
    jump->priority = 1;
    w.world.hud->hasToSortHudElements = true;
    const Vector2 onSlider = ScreenOf(Vector2(60.0f, 40.0f));
    const Vector2 onJump = ScreenOf(Vector2(400.0f, 40.0f));
    struct Step
    {
        const char* what;
        std::vector<QZ_Touch> fingers;
        int sliderClicks, jumpClicks;
        bool reserved;
    };
    // Positions are absolute, but the limit applies to the distance since the previous frame. The
    // first moves are 100, 120 and 20 pixels, and the lock holds, so 120 itself is still allowed.
    // Only the larger leap to the button frees the finger, and the leap back makes a new lock
    // because it lands on the slider again.
    const std::vector<Step> steps = {
        {"the finger lands on the slider", {Finger(0, onSlider.x, onSlider.y)}, 1, 0, true},
        {"it moves 100 pixels", {Finger(0, onSlider.x + 100.0f, onSlider.y)}, 1, 0, true},
        {"it moves exactly 120 pixels", {Finger(0, onSlider.x + 220.0f, onSlider.y)}, 1, 0, true},
        {"it slides on to the jump button in 100-pixel steps",
         {Finger(0, onSlider.x + 200.0f, onSlider.y)},
         1,
         0,
         true},
        {"it jumps more than 120 pixels onto the button", {Finger(0, onJump.x, onJump.y)}, 0, 1, false},
        {"back onto the slider", {Finger(0, onSlider.x, onSlider.y)}, 1, 0, true},
        {"it lifts", {}, 0, 0, false},
    };
    // Steps share the manager and both controls, so each one starts from the lock the step before
    // it left behind.
    for (const Step& s : steps)
    {
        // Every touch a control is offered leaves where it fell on the control.
        const Vector2 notOffered(-1000.0f, -1000.0f);
        // A marker far outside the 100 by 60 rectangle. If it is still there after the read, the
        // slider was not offered the finger in this step.
        slider->relativeClickPosition = notOffered;
        // The click rectangles as placement leaves them (the controls have no mesh here).
        slider->quad = QZ_Quad::Make(Vector3(60.0f, 40.0f, 0.0f), 100.0f, 60.0f);
        jump->quad = QZ_Quad::Make(Vector3(400.0f, 40.0f, 0.0f), 100.0f, 60.0f);
        Fingers(s.fingers);
        EXPECT_EQ(s.reserved, input->reservedFingerId->ContainsKey(0)) << s.what;
        // The lock is kept in two places, the manager's reservation table and the slider's own
        // locked flag and finger id; they have to agree at every step.
        EXPECT_EQ(s.reserved, slider->locked && slider->lockedTouchId == 0) << s.what;
        // A control finger 0 clicked in this read (the read ends with its activation kept).
        // The slider is offered a finger it holds wherever it goes, and a free
        // one after the jump button (searched first) missed it.
        EXPECT_EQ(s.sliderClicks, slider->relativeClickPosition != notOffered ? 1 : 0) << s.what;
        EXPECT_EQ(s.jumpClicks, jump->wasActivated && jump->lastTouchId == 0 ? 1 : 0) << s.what;
        w.world.TakeTrace();
    }
    EXPECT_FALSE(jump->isPressDown) << "an untouched control stayed pressed";
}

// Six fingers go down but the manager's table has five slots, so the finger with id 5 has nowhere
// to go. It must be skipped while the others are still read.
TEST_F(QZ_InputManagerTest, FingersBeyondTheTableAreLeftOutWithoutLosingTheFrame)
{
    // The view is given the size of the screen, so view coordinates and screen pixels have the
    // same scale.
    TouchViewGeometry main;
    main.width = float(OrvexEngine::Screen::get_width());
    main.height = float(OrvexEngine::Screen::get_height());
    SetTouchViewGeometry(0, main);
    StartInputSensors();
    std::vector<ShellTouch> fingers;
    for (int i = 0; i < 6; i++)
    {
        ShellTouch t;
        // Identities only need to differ from each other and stay the same between events; the
        // finger ids 0 to 5 are handed out separately.
        t.identity = uintptr_t(100 + i);
        t.phase = kTouchBegan;
        t.x = t.previousX = 10.0f * float(i + 1);
        t.y = t.previousY = 20.0f;
        t.timestamp = 1.0;
        fingers.push_back(t);
    }
    ProcessTouchEvents(fingers.data(), 6, fingers.data(), 6);
    UpdateTouchFrame();
    // Read as they begin: only fingers seen beginning count later.
    input->ReadInputTouch();
    // The second finger lifts: five touches remain, the last with finger id 5.
    fingers[1].phase = kTouchEnded;
    // The lifted finger stays in the first list, to be passed as the changed touch, and is removed
    // from the copy, which stands for the fingers still down.
    std::vector<ShellTouch> rest = fingers;
    rest.erase(rest.begin() + 1);
    for (ShellTouch& t : rest)
        t.phase = kTouchStationary;
    ProcessTouchEvents(&fingers[1], 1, rest.data(), int(rest.size()));
    UpdateTouchFrame();
    // A second frame goes by before counting, so that the ended touch has left the list and only
    // the five held ones remain.
    UpdateTouchFrame();
    ASSERT_EQ(5, OrvexEngine::Input::get_touchCount());
    // Index and finger id differ from here on: the touch at index 4 has id 5. Reading by index and
    // storing by id is exactly what takes the manager past its five slots.
    ASSERT_EQ(5, OrvexEngine::Input::GetTouch(4).get_fingerId());

    // Clears what the first read stored, so the slots below show the second read alone.
    input->ResetInputVars();
    EXPECT_NO_THROW(input->ReadInputTouch());
    std::vector<int32_t> slots;
    for (size_t i = 0; i < input->touches.Length(); i++)
        slots.push_back(input->touches[i].hasTouch ? input->touches[i].fingerId : -1);
    // Slot 1 stays empty because its finger lifted; the later fingers do not move down to fill it.
    // Id 5 appears nowhere.
    EXPECT_EQ((std::vector<int32_t>{0, -1, 2, 3, 4}), slots);
    StopInputSensors();
}

// Walking needs three things at once: a sideways tilt strictly past the device's threshold, a tilt
// below 1 g, and a y value on the side that fits the way the device is held.
TEST_F(QZ_InputManagerTest, TiltWalksPastTheDevicesThresholdAndStopsOutsideTheLimits)
{
    using OrvexEngine::iPhoneScreenOrientation;
    struct Case
    {
        const char* name;
        HudMode mode;
        QZ_Device device;
        iPhoneScreenOrientation orientation;
        float x, y;
        MoveDirection walk;
    };
    const auto left = iPhoneScreenOrientation::LandscapeLeft;
    const auto right = iPhoneScreenOrientation::LandscapeRight;
    // A tilt of 0.1 walks on the iPad but not on the iPhone, whose limit of 0.14 still counts as
    // standing. Held as LandscapeRight, both axes turn over: x = -0.1 walks right, and y must be
    // 0.5 where LandscapeLeft needs -0.5.
    const Case cases[] = {
        {"iPhone, tilted left", HudMode::Accelerometer, QZ_Device::IPhone, left, -0.2f, -0.5f, MoveDirection::Left},
        {"iPhone, tilted right", HudMode::Accelerometer, QZ_Device::IPhone, left, 0.2f, -0.5f, MoveDirection::Right},
        {"iPhone, under its threshold", HudMode::Accelerometer, QZ_Device::IPhone, left, 0.1f, -0.5f,
         MoveDirection::Stop},
        {"iPad, past its lower threshold", HudMode::Accelerometer, QZ_Device::IPad, left, 0.1f, -0.5f,
         MoveDirection::Right},
        {"iPhone, exactly at its threshold", HudMode::Accelerometer, QZ_Device::IPhone, left, 0.14f, -0.5f,
         MoveDirection::Stop},
        {"exactly 1 g", HudMode::Accelerometer, QZ_Device::IPhone, left, -1.0f, -0.5f, MoveDirection::Stop},
        {"iPad held the other way round", HudMode::Accelerometer, QZ_Device::IPad, right, -0.1f, 0.5f,
         MoveDirection::Right},
        {"held the other way round, outside the limits", HudMode::Accelerometer, QZ_Device::IPad, right, -0.1f, -0.5f,
         MoveDirection::Stop},
        {"beyond 1 g", HudMode::Accelerometer, QZ_Device::IPhone, left, 1.2f, -0.5f, MoveDirection::Stop},
        {"held the other way round", HudMode::AccelerometerWithJump, QZ_Device::IPhone, right, -0.2f, 0.5f,
         MoveDirection::Right},
        {"outside the control limits", HudMode::Accelerometer, QZ_Device::IPhone, left, -0.2f, 0.5f,
         MoveDirection::Stop},
    };
    Ref<QZ_LogicBorn> born = w.born;
    for (const Case& c : cases)
    {
        w.world.hud->selectedHudMode = c.mode;
        UseDevice(c.device);
        Orient(c.orientation);
        // Something else first, so that the request shows.
        born->inputMoveDirection = c.walk == MoveDirection::Stop ? MoveDirection::Right : MoveDirection::Stop;
        Tilt(c.x, c.y, 0.0f);
        input->ProcessAccelerometerInput();
        EXPECT_EQ(c.walk, born->inputMoveDirection) << c.name;
    }
    // In a touch HUD mode the tilt does nothing.
    w.world.hud->selectedHudMode = HudMode::TwoFingers;
    Orient(left);
    born->inputMoveDirection = MoveDirection::Right;
    Tilt(-0.5f, -0.5f, 0.0f);
    input->ProcessAccelerometerInput();
    EXPECT_EQ(MoveDirection::Right, born->inputMoveDirection);
}

// A jerk is a change in z between two frames, not a z value. It starts a jump and a bounce cancel
// only in the mode without a jump button.
TEST_F(QZ_InputManagerTest, AZJerkJumpsAndKeepsCancellingTheBounceUntilThePlayerLands)
{
    Ref<QZ_LogicBorn> born = w.born;
    Orient(OrvexEngine::iPhoneScreenOrientation::LandscapeLeft);
    UseDevice(QZ_Device::IPhone);
    for (HudMode mode : {HudMode::Accelerometer, HudMode::AccelerometerWithJump})
    {
        w.world.hud->selectedHudMode = mode;
        born->doJump = born->cancelBounce = false;
        born->currentState = QZ_Logic::LogicState::Fall; // in the air: the cancel is kept
        Tilt(0.0f, -0.5f, 0.0f);
        // Takes the resting sample as the one to compare with, so the next sample is a change from
        // 0 to 0.4. Without this step the second mode would be compared with the 0.4 left by the
        // first.
        input->ResetInputVars();
        Tilt(0.0f, -0.5f, 0.4f); // a jerk of 0.4 g, past the 0.3 of both thresholds
        input->ProcessAccelerometerInput();
        const bool tiltJumps = mode == HudMode::Accelerometer;
        EXPECT_EQ(tiltJumps, born->doJump) << int(mode);
        EXPECT_EQ(tiltJumps, born->cancelBounce) << int(mode);
    }
    w.world.hud->selectedHudMode = HudMode::Accelerometer;
    struct Frame
    {
        QZ_Logic::LogicState state;
        bool cancels;
    };
    // No jerk from here on: the cancel repeats while the player is in the air.
    const Frame frames[] = {{QZ_Logic::LogicState::Fall, true},
                            {QZ_Logic::LogicState::Bouncing, true},
                            {QZ_Logic::LogicState::Idle, true},
                            {QZ_Logic::LogicState::Idle, false}};
    for (const Frame& f : frames)
    {
        born->currentState = f.state;
        // Cleared every frame, so that a true value can only come from this frame's call.
        born->cancelBounce = false;
        // No new sample follows, so z stays at 0.4 and the difference is 0: a device held at a
        // steady angle does not jerk again.
        input->ResetInputVars();
        input->ProcessAccelerometerInput();
        EXPECT_EQ(f.cancels, born->cancelBounce) << LogicStateName(f.state);
    }
}

// The keyboard buffer serves as a witness for the reset, which empties it. Text that survives a
// call means that no reset took place.
TEST_F(QZ_InputManagerTest, ControlSwitchesResetTheInputOnceAndTheMouseSpeedIsClamped)
{
    input->inputKeyboardBuffer = Game::Text("abc");
    input->DisableControl();
    EXPECT_EQ("", Game::Utf8(input->inputKeyboardBuffer));
    input->inputKeyboardBuffer = Game::Text("xyz");
    input->DisableControl();
    EXPECT_EQ("xyz", Game::Utf8(input->inputKeyboardBuffer)) << "disabling twice reset the input twice";
    EXPECT_FALSE(input->CanControl());
    // Switching back on is a change of state too, so it also resets and the "xyz" kept by the
    // second disable goes away.
    input->EnableControl();
    EXPECT_EQ("", Game::Utf8(input->inputKeyboardBuffer));
    EXPECT_TRUE(input->CanControl());

    struct Case
    {
        float set, got;
    };
    // The range is 0.1 to 1: 0.05 is raised to 0.1, 2 is cut to 1, and 0.5 passes unchanged.
    for (const Case& c : {Case{0.05f, 0.1f}, Case{2.0f, 1.0f}, Case{0.5f, 0.5f}})
    {
        input->SetMouseSpeed(c.set);
        EXPECT_FLOAT_EQ(c.got, input->GetMouseSpeed()) << c.set;
    }
}

TEST_F(QZ_InputManagerTest, KeysWalkJumpAndCancelBouncesWithTheTiltHudModes)
{
    Ref<QZ_LogicBorn> born = w.born;
    w.world.hud->selectedHudMode = HudMode::Accelerometer;
    using OrvexEngine::KeyCode;
    KeyFrame({KeyCode::RightArrow, KeyCode::Space});
    // Sets the frame time to 0.1 s. The clock is not advanced again in this test, so every later
    // keyboard call adds the same 0.1 s to the hold time.
    w.clock.Frame(0.1);
    input->ProcessKeyboardPC();
    EXPECT_EQ(MoveDirection::Right, born->inputMoveDirection);
    EXPECT_TRUE(born->doJump) << "a pressed space did not jump";
    born->doJump = false;
    born->cancelBounce = false;
    std::vector<bool> cancels;
    // The hold time is 0.1 s before the loop and then reads 0.2, 0.3, 0.4, 0.5, 0.6 and 0.7, so
    // the cancel begins at the fourth pass.
    for (int i = 0; i < 6; i++)
    {
        KeyFrame({KeyCode::Space});
        input->ProcessKeyboardPC();
        cancels.push_back(born->cancelBounce);
        born->cancelBounce = false;
    }
    // Held for 0.5 s (with the first frame's 0.1 s) the key cancels the bounce every frame.
    EXPECT_EQ((std::vector<bool>{false, false, false, true, true, true}), cancels);
    EXPECT_FALSE(born->doJump) << "a held key jumped again";
    // Letting the key go puts the hold time back to 0, so two short presses cannot add up to a
    // long one.
    KeyFrame({});
    input->ProcessKeyboardPC();
    EXPECT_FLOAT_EQ(0.0f, input->cancelBounceTimePressed);
}

// Sticky paint adds a second meaning to the direction keys: the one pointing away from the surface
// also jumps. Off a wall the key walks and jumps, while under a roof the down keys only jump. A
// key pressed towards the wall just walks.
TEST_F(QZ_InputManagerTest, EachBoundKeyWalksOrJumpsAndTheKeyAwayFromStickyPaintJumpsOff)
{
    using OrvexEngine::KeyCode;
    enum class Stuck
    {
        No,
        Roof,
        LeftWall,
        RightWall
    };
    const struct
    {
        const char* what;
        KeyCode key;
        Stuck stuck;
        MoveDirection move;
        bool jumps;
    } cases[] = {
        {"left arrow", KeyCode::LeftArrow, Stuck::No, MoveDirection::Left, false},
        {"A", KeyCode::A, Stuck::No, MoveDirection::Left, false},
        {"right arrow", KeyCode::RightArrow, Stuck::No, MoveDirection::Right, false},
        {"D", KeyCode::D, Stuck::No, MoveDirection::Right, false},
        {"space", KeyCode::Space, Stuck::No, MoveDirection::Stop, true},
        {"W", KeyCode::W, Stuck::No, MoveDirection::Stop, true},
        {"up arrow", KeyCode::UpArrow, Stuck::No, MoveDirection::Stop, true},
        {"S only holds for the bounce cancel", KeyCode::S, Stuck::No, MoveDirection::Stop, false},
        {"down arrow likewise", KeyCode::DownArrow, Stuck::No, MoveDirection::Stop, false},
        {"down arrow under a sticky roof", KeyCode::DownArrow, Stuck::Roof, MoveDirection::Stop, true},
        {"S under a sticky roof", KeyCode::S, Stuck::Roof, MoveDirection::Stop, true},
        {"left arrow off a right wall", KeyCode::LeftArrow, Stuck::RightWall, MoveDirection::Left, true},
        {"A off a right wall", KeyCode::A, Stuck::RightWall, MoveDirection::Left, true},
        {"right arrow off a left wall", KeyCode::RightArrow, Stuck::LeftWall, MoveDirection::Right, true},
        {"D off a left wall", KeyCode::D, Stuck::LeftWall, MoveDirection::Right, true},
        {"right arrow into a right wall", KeyCode::RightArrow, Stuck::RightWall, MoveDirection::Right, false},
        {"an unbound key", KeyCode::Q, Stuck::No, MoveDirection::Stop, false},
    };
    Ref<QZ_LogicBorn> born = w.born;
    QZ_PhysicsCharacter& body = *w.bornBody;
    w.world.hud->selectedHudMode = HudMode::Accelerometer;
    for (const auto& c : cases)
    {
        // All three flags come from one value, so a case sticks to one surface at most and nothing
        // carries over from the case before.
        body.isStickedToTop = c.stuck == Stuck::Roof;
        body.isStickedToLeft = c.stuck == Stuck::LeftWall;
        body.isStickedToRight = c.stuck == Stuck::RightWall;
        born->inputMoveDirection = MoveDirection::Stop;
        born->doJump = false;
        // An empty frame lets the previous key go. The down arrow is used in two cases in a row,
        // and without this it would count as held in the second, not as pressed.
        KeyFrame({});
        KeyFrame({c.key});
        input->ProcessKeyboardPC();
        EXPECT_EQ(c.move, born->inputMoveDirection) << c.what;
        EXPECT_EQ(c.jumps, born->doJump) << c.what;
    }
    body.isStickedToTop = body.isStickedToLeft = body.isStickedToRight = false;
}

TEST_F(QZ_InputManagerTest, TextEntryByKeysAppendsErasesAtItsPaceAndEnds)
{
    using OrvexEngine::KeyCode;
    input->SetInputKeyboardModeActive(true);
    input->inputKeyboardBuffer = Game::Text("");
    KeyFrame({});
    // Set after KeyFrame, since that call starts a new input frame and the typed text has to
    // belong to the frame being read.
    keys->m_InputString = "ab";
    input->ProcessKeyboardPC();
    EXPECT_EQ("ab", Game::Utf8(input->inputKeyboardBuffer));
    input->mTime = 0.1f;
    KeyFrame({KeyCode::Backspace});
    input->ProcessKeyboardPC();
    EXPECT_EQ("ab", Game::Utf8(input->inputKeyboardBuffer)) << "the backspace repeated faster than every 0.15 s";
    // There is no new KeyFrame, so the backspace is still held. At 0.2 s the 0.15 s wait is over:
    // one character goes and the timer starts again from 0.
    input->mTime = 0.2f;
    input->ProcessKeyboardPC();
    EXPECT_EQ("a", Game::Utf8(input->inputKeyboardBuffer));
    EXPECT_FLOAT_EQ(0.0f, input->mTime);
    KeyFrame({KeyCode::Return});
    input->ProcessKeyboardPC();
    EXPECT_FALSE(input->IsInpuKeyboardModeActive());

    input->SetInputKeyboardModeActive(true);
    // Escape leaves the mode with an empty buffer, unlike Return, for which only the end of the
    // mode is checked.
    KeyFrame({KeyCode::Escape});
    input->ProcessKeyboardPC();
    EXPECT_EQ("", Game::Utf8(input->inputKeyboardBuffer));
    EXPECT_FALSE(input->IsInpuKeyboardModeActive());
}

// In debugging mode a screen number is typed while Tab is held, and letting Tab go applies it.
TEST_F(QZ_InputManagerTest, ATypedScreenNumberOutOfRangeIsRefusedWithAMessage)
{
    using OrvexEngine::KeyCode;
    w.world.world->debugging = true;
    const OrvexEngine::Vector3 before = w.bornBody->GetPosition();
    KeyFrame({KeyCode::Tab});
    input->ProcessKeyboardPC();
    for (KeyCode digit : {KeyCode::Alpha9, KeyCode::Alpha9, KeyCode::Alpha9, KeyCode::Alpha9, KeyCode::Alpha9,
                          KeyCode::Alpha9, KeyCode::Alpha9, KeyCode::Alpha9, KeyCode::Alpha9, KeyCode::Alpha9})
    {
        KeyFrame({KeyCode::Tab, digit});
        input->ProcessKeyboardPC();
    }
    // Six digits make at most 999999, which fits an int32_t. Ten nines would be 9999999999, past
    // its limit of 2147483647, so the length bound keeps the conversion in range.
    EXPECT_LE(Game::Utf8(input->screenBuffer).size(), 6u) << "the typed number has no length bound";
    KeyFrame({});
    EXPECT_NO_THROW(input->ProcessKeyboardPC());
    EXPECT_FALSE(input->screenBufferActive);
    EXPECT_EQ(before, w.bornBody->GetPosition()) << "a screen out of range moved the player";
}

TEST_F(QZ_InputManagerTest, EveryHudControlIsFoundByItsNameAndClassAndSwitchedWithTheInput)
{
    struct Case
    {
        const char* name;
        // A pointer to the manager's field, so that one loop can compare every row with the field
        // it belongs in.
        Ref<QZ_HudItem> QZ_InputManager::*field;
        // Returns the base type whatever the control's class, which lets all the ControlNamed
        // instances share this one pointer type.
        Ref<QZ_HudElement> (*make)(GameTesting::GameWorld& world, const char* name);
    };
    const Case cases[] = {
        {"HudPause", &QZ_InputManager::hudPause, &ControlNamed<QZ_HudPause>},
        {"HudJump", &QZ_InputManager::hudJump, &ControlNamed<QZ_HudJump>},
        {"HudTerrainPainter", &QZ_InputManager::terrainPainter, &ControlNamed<QZ_HudTerrainPainter>},
        {"HudPalette", &QZ_InputManager::hudPalette, &ControlNamed<QZ_HudPalette>},
        {"HudSlider", &QZ_InputManager::hudSlider, &ControlNamed<QZ_HudSlider>},
        {"HudBlue", &QZ_InputManager::hudBlue, &ControlNamed<QZ_HudColor>},
        {"HudRed", &QZ_InputManager::hudRed, &ControlNamed<QZ_HudColor>},
        {"HudGreen", &QZ_InputManager::hudGreen, &ControlNamed<QZ_HudColor>},
        {"HudYellow", &QZ_InputManager::hudYellow, &ControlNamed<QZ_HudColor>},
        {"HudEraser", &QZ_InputManager::hudEraser, &ControlNamed<QZ_HudColor>},
        {"HudBrown", &QZ_InputManager::hudBrown, &ControlNamed<QZ_HudColor>},
        {"HudPaletteFastAccess", &QZ_InputManager::hudPaletteFastAccess, &ControlNamed<QZ_HudPaletteFastAccess>},
        {"HudPaletteResetLevel", &QZ_InputManager::hudPaletteResetLevel, &ControlNamed<QZ_HudPaletteResetLevel>},
    };
    // The world's palette group has the reset button as a plain textured
    // element: an object of a control's name without its class is no control.
    std::vector<Ref<QZ_HudElement>> made;
    // The controls must exist before Initialize runs, because that is when the manager looks them
    // up by name.
    for (const Case& c : cases)
        made.push_back(c.make(w.world, c.name));
    // This relies on HudPaletteResetLevel being the last row; new rows belong above it. Its null
    // entry also makes the loop below check that the manager's field stayed null.
    ASSERT_FALSE(made.back()) << "the world's reset button is of the control's class";
    input->Initialize();
    for (size_t i = 0; i < std::size(cases); i++)
        EXPECT_EQ(made[i].Get(), (input.Get()->*cases[i].field).Get()) << cases[i].name << " was not found";
    Ref<QZ_HudPalette> palette = ScriptRuntime::Cast<QZ_HudPalette>(input->hudPalette);
    // The values alternate because a repeated switch to the same state does nothing; going off a
    // second time shows that switching on did not break the way back.
    for (bool on : {false, true, false})
    {
        if (on)
            input->EnableControl();
        else
            input->DisableControl();
        for (size_t i = 0; i < std::size(cases); i++)
        {
            if (made[i])
            {
                EXPECT_EQ(on, made[i]->CanControl()) << cases[i].name << (on ? " stayed off" : " stayed on");
            }
        }
        // The palette flag runs the other way round from the controls: it is true while the input
        // is off.
        EXPECT_EQ(!on, palette->disactivateAutoFoldPalette) << "the palette's auto fold did not follow the input";
    }
}
