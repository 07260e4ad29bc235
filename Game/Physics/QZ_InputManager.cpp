// The input manager's frame: touches into the finger table, tilt into the
// player's requests, reserved fingers kept for their control, every other
// touch offered to the HUD, the cursor, and turning the HUD controls on and off.

#include "Game/Physics/QZ_InputManager.h"

#include <algorithm>
#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/GameTrace.h"
#include "Game/Base/QZ_CameraControl.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_HudControl.h"
#include "Game/Base/QZ_HudItem.h"
#include "Game/Base/QZ_LanguageSelection.h"
#include "Game/Base/QZ_MenuFlow.h"
#include "Game/Base/QZ_MiniGameControl.h"
#include "Game/Base/QZ_PaletteControl.h"
#include "Game/Base/QZ_ScreenSizes.h"
#include "Game/Physics/PhysicsTexts.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "ScriptAPI/Input.h"
#include "ScriptAPI/Screen.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Input;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace InputFrameDetail
{
// What Escape does on a screen: the pause menu resumes as its play button
// does (the pause key), the screens over it and the menus go back as their
// back arrows do (the back key). In play the pause button takes the held key
// (ProcessKeyboardPC) and a running minigame reads it itself; a controller's
// pause button, which they do not read, is the pause key there.
enum class EscapeAction
{
    None,
    PauseKey,
    BackKey,
};

// Escape in play or in a minigame gives None, while the controller's button gives PauseKey in the
// same states.
EscapeAction EscapeActionOn(GameState state, bool fromController)
{
    switch (state)
    {
    case GameState::Playing:
    case GameState::Minigame:
        return fromController ? EscapeAction::PauseKey : EscapeAction::None;
    case GameState::CutSceneStoryTelling:
    case GameState::MainMenu:
        return EscapeAction::None;
    case GameState::PauseMainMenu:
        return EscapeAction::PauseKey;
    // States not listed above fall through to the back key, so a newly added GameState behaves as
    // a screen with a back arrow until it gets its own case.
    default:
        return EscapeAction::BackKey;
    }
}

// The id has to be set by hand: a zeroed record would name finger 0, which is a valid finger.
QZ_Touch EmptyTouch()
{
    QZ_Touch t{};
    t.fingerId = -1;
    return t;
}

// The component of the class on the game object of that name, or null.
Ref<QZ_HudItem> ElementNamed(const char* name, const char* className)
{
    Ref<OrvexEngine::GameObject> go = OrvexEngine::GameObject::Find(Game::Text(name));
    // A missing or destroyed game object is a normal outcome here and leaves the control's field
    // null.
    if (!Game::Alive(go))
        return nullptr;
    return ScriptRuntime::As<QZ_HudItem>(Ref<ScriptRuntime::Object>(Game::ComponentNamed(go, className).Get()));
}
} // namespace InputFrameDetail

using namespace InputFrameDetail;

QZ_InputManager::~QZ_InputManager() = default;

void QZ_InputManager::ScriptConstructor()
{
    // Used twice: as the length of both touch tables in Initialize, and as the number of platform
    // touches ReadInputTouch looks at. Raising it after Initialize does not lengthen the tables.
    maxTouches = 5;
    reservedFingerId = ScriptRuntime::New<ScriptRuntime::Dictionary<int32_t, Ref<QZ_HudItem>>>();
    cursorZ = -10.19f;
    minDisplacementForScrollWithAccelerometer = 0.02f;
    scrollWithAccelerometerMoveFactorX = 50.0f;
    scrollWithAccelerometerMoveFactorY = 10.0f;
    scrollWithAccelerometerZFactor = 3.0f;
    maxFingerMovementDistancePerFrame = 120.0f;
    bornMoveSensibilityIPad = 0.09f;
    bornMoveSensibilityIPhone = 0.14f;
    bornJumpAccelerationSensibilityIPad = 0.5f;
    bornJumpAccelerationSensibilityIPhone = 0.3f;
    cancelBounceAccelerationSensibilityIPad = 0.5f;
    cancelBounceAccelerationSensibilityIPhone = 0.3f;
    mouseSpeed = 0.5f;
    mouseSpeedFactor = 0.05f;
    cancelBounceTimePressedTotal = 0.5f;
    processKeyboard = true;
}

// ---- Life cycle -------------------------------------------------------------------------------------

void QZ_InputManager::Initialize()
{
    QZ_Manager::Initialize();
    // Both tables are indexed by finger id and must have the same length, since
    // IsOverMaximumFingerDistance checks the index against touches and then uses it in lastTouches
    // too.
    touches = ScriptRuntime::ArrayRef<QZ_Touch>::New(size_t(maxTouches));
    lastTouches = ScriptRuntime::ArrayRef<QZ_Touch>::New(size_t(maxTouches));
    reservedFingerId = ScriptRuntime::New<ScriptRuntime::Dictionary<int32_t, Ref<QZ_HudItem>>>();
    // The frame code uses the menu, HUD, world and camera managers without a null check, so they
    // must exist in the scene before this runs.
    physicsManager = Game::FindObject<QZ_PhysicsManager>();
    gameWorldManager = Game::FindObject<QZ_GameWorld>();
    hudManager = Game::FindObject<QZ_HudControl>();
    menuManager = Game::FindObject<QZ_MenuFlow>();
    textManager = Game::FindObject<QZ_LanguageSelection>();
    brushManager = Game::FindObject<QZ_BrushManager>();
    gameCamera = Game::FindObject<QZ_CameraControl>();
    namespace T = PhysicsTexts;
    using M = QZ_InputManager;
    // Each HUD control: the field, its game object's name and its class.
    const struct
    {
        // A pointer to member, so that one loop can fill the separate fields. A new control needs
        // a row here and an entry in SetControlOfAllElements.
        Ref<QZ_HudItem> M::*field;
        const char* name;
        const char* className;
    } controls[] = {
        {&M::hudPause, T::kHudPause, T::kHudPauseClass},
        {&M::hudJump, T::kHudJump, T::kHudJumpClass},
        {&M::terrainPainter, T::kHudTerrainPainter, T::kHudTerrainPainterClass},
        {&M::hudPalette, GameTexts::kPalette, QZ_PaletteControl::kClassName},
        {&M::hudSlider, T::kHudSlider, T::kHudSliderClass},
        {&M::hudBlue, T::kHudBlue, T::kHudColorClass},
        {&M::hudRed, T::kHudRed, T::kHudColorClass},
        {&M::hudGreen, T::kHudGreen, T::kHudColorClass},
        {&M::hudYellow, T::kHudYellow, T::kHudColorClass},
        {&M::hudEraser, T::kHudEraser, T::kHudColorClass},
        {&M::hudBrown, T::kHudBrown, T::kHudColorClass},
        {&M::hudPaletteFastAccess, T::kHudPaletteFastAccess, T::kHudPaletteFastAccessClass},
        {&M::hudPaletteResetLevel, T::kHudPaletteResetLevel, T::kHudPaletteResetLevelClass},
    };
    // A control absent from the scene overwrites its field with null, so code using these fields
    // has to test them with Game::Alive.
    for (const auto& control : controls)
        this->*control.field = ElementNamed(control.name, control.className);
    mTime = 0.0f;
    mPulsado = false;
    for (size_t i = 0; i < touches.Length(); i++)
        touches[i] = lastTouches[i] = EmptyTouch();
    GameTrace::Record("input.Initialize");
}

void QZ_InputManager::InitializeLevel()
{
    // Looked up per level because a level may have no minigame; UpdateInput tests the reference
    // again before using it.
    minigameController = Game::FindObject<QZ_MiniGameControl>();
    if (minigameController)
        minigameController->Initialize();
    GameTrace::Record("input.InitializeLevel");
}

void QZ_InputManager::Reset()
{
    inputEnabled = true;
    EnableControl();
    // Called even though EnableControl may just have done the same clearing: that happens there
    // only if control was off, and without the mouse reset.
    SetInputToInitialState(true);
    mTimer = 0.0f;
}

// ---- The frame -----------------------------------------------------------------------------------

void QZ_InputManager::UpdateInput()
{
    GameTrace::Record("input.UpdateInput");
    // Leaves before ResetInputVars too, so the touch tables and the stored acceleration stay as
    // they are until updating starts.
    if (!canStartUpdating)
        return;
    const bool reading = !menuManager->IsLoadingScreenActive() && inputEnabled;
    // A finger that stays down through a loading screen or disabled input is forgotten here. When
    // reading resumes, its phase is no longer Began, so ReadInputTouch ignores it until it is
    // lifted and put down again.
    if (!reading)
        m_SeenFingers.clear();
    if (reading)
    {
        // Has to come first: the reservation check and the click dispatch below both work on the
        // table it fills.
        ReadInputTouch();
        ProcessAccelerometerInput();
        // Before the dispatch, so that a finger which has just lost its control is offered to the
        // HUD as an ordinary touch in this same frame.
        UpdateReservedFingerIds();
        // Taken before the keyboard and Escape handling, which can change the state;
        // ProcessEscapeOnScreens compares against this value.
        const GameState state = menuManager->GetGameState();
        if (state != GameState::Minigame)
            mTime += OrvexEngine::Time::get_deltaTime();
        else if (Game::Alive(minigameController))
            minigameController->ProcessKeyboardInput();
        // This platform has keys and a cursor: they take part in every frame.
        if (processKeyboard)
        {
            UpdateMousePosition();
            ProcessKeyboardPC();
        }
        // After ProcessKeyboardPC, so a pause made there already shows as a changed state and the
        // same key press is not handled twice.
        ProcessEscapeOnScreens(state);
        CallInputFunctions();
    }
    // Runs on frames without reading as well, so old touches do not linger in the table through a
    // loading screen.
    ResetInputVars();
}

// Escape, or a controller's pause button (joystick button 0), pressed on a
// screen other than play. The state the frame began in decides, and only
// while it is still current: the press that paused does not resume.
void QZ_InputManager::ProcessEscapeOnScreens(GameState frameState)
{
    const bool held =
        Input::GetKey(OrvexEngine::KeyCode::Escape) || Input::GetKey(OrvexEngine::KeyCode::JoystickButton0);
    if (!held)
    {
        // Cleared when neither key is down, so holding the key keeps the flag as the press left
        // it.
        m_EscapeTaken = false;
        return;
    }
    const bool escape = Input::GetKeyDown(OrvexEngine::KeyCode::Escape);
    // Escape wins if both go down in one frame, which matters in play, where the two give
    // different actions.
    const bool pad = !escape && Input::GetKeyDown(OrvexEngine::KeyCode::JoystickButton0);
    // A key merely held gives no GetKeyDown and stops here. So does a press made while keyboard
    // text mode is active.
    if ((!escape && !pad) || inputKeyboardModeActive || menuManager->GetGameState() != frameState)
        return;
    switch (EscapeActionOn(frameState, pad))
    {
    case EscapeAction::PauseKey:
        menuManager->OnPauseButtonAction();
        break;
    case EscapeAction::BackKey:
        menuManager->OnESCAction();
        break;
    case EscapeAction::None:
        return;
    }
    // Set only if the action really left the screen. For example, resuming from PauseMainMenu to
    // Playing marks the still-held key as taken, while an action that changes nothing leaves it
    // false.
    m_EscapeTaken = menuManager->GetGameState() != frameState;
}

void QZ_InputManager::ReadInputTouch()
{
    const int32_t count = Input::get_touchCount();
    std::vector<int32_t> present;
    // The limit here is on the platform's touch index, not on the finger id, which is checked
    // separately below.
    for (int32_t i = 0; i < count && i < maxTouches; i++)
    {
        const OrvexEngine::Touch touch = Input::GetTouch(i);
        // A finger lifted this frame is off the screen: its control lets go now.
        const OrvexEngine::TouchPhase phase = touch.get_phase();
        if (phase == OrvexEngine::TouchPhase::Ended || phase == OrvexEngine::TouchPhase::Canceled)
            continue;
        const int32_t finger = touch.get_fingerId();
        // Recorded before the filters below, so that a finger already seen stays known even when
        // its id has no slot in the table.
        present.push_back(finger);
        const bool seen = std::find(m_SeenFingers.begin(), m_SeenFingers.end(), finger) != m_SeenFingers.end();
        // An unknown finger must start with Began. Finger 2 held through a loading screen arrives
        // as Moved or Stationary and is skipped on each frame until its next press.
        if (!seen && phase != OrvexEngine::TouchPhase::Began)
            continue;
        if (!seen)
            m_SeenFingers.push_back(finger);
        // The table has a slot per finger id 0..4; other fingers are left out
        // rather than ending the frame with an index error.
        if (finger < 0 || finger >= int32_t(touches.Length()))
            continue;
        // Indexing by finger id rather than by touch index keeps a finger in the same slot from
        // frame to frame, even when another finger lifts and the platform's order shifts. Slots
        // not written here stay empty, because ResetInputVars cleared them.
        QZ_Touch& slot = touches[size_t(finger)];
        slot.hasTouch = true;
        slot.x = touch.get_position().x;
        slot.y = touch.get_position().y;
        slot.fingerId = finger;
    }
    // Lifted fingers never reached the present list, so they drop out here. An id the platform
    // reuses must then begin again with a fresh Began.
    std::erase_if(m_SeenFingers,
                  [&](int32_t finger) { return std::find(present.begin(), present.end(), finger) == present.end(); });
}

// Compares ids instead of indexing with the argument, so a negative or too large id simply gives
// false. An empty slot fails on hasTouch, even for -1.
bool QZ_InputManager::HasTouch(int32_t fingerId)
{
    for (size_t i = 0; i < touches.Length(); i++)
        if (touches[i].hasTouch && touches[i].fingerId == fingerId)
            return true;
    return false;
}

bool QZ_InputManager::IsOverMaximumFingerDistance(int32_t finger)
{
    if (finger < 0 || finger >= int32_t(touches.Length()))
        return false;
    const QZ_Touch& now = touches[size_t(finger)];
    const QZ_Touch& before = lastTouches[size_t(finger)];
    // A finger that has just landed has no previous position to compare with, so its first frame
    // never counts as a jump.
    if (!now.hasTouch || !before.hasTouch)
        return false;
    // Strictly greater: with the default of 120, a move of exactly 120 is accepted. A move of 90
    // across and 80 up is about 120.4 and goes over.
    return Vector2::Distance(Vector2(now.x, now.y), Vector2(before.x, before.y)) > maxFingerMovementDistancePerFrame;
}

void QZ_InputManager::UpdateReservedFingerIds()
{
    // The ids are gathered first, so the dictionary is not changed while its entries are being
    // walked.
    std::vector<int32_t> released;
    for (const auto& [finger, element] : reservedFingerId->Entries())
        if (!HasTouch(finger) || IsOverMaximumFingerDistance(finger))
        {
            // A destroyed control cannot be told, but its reservation is still removed, which
            // frees the finger for other controls.
            if (Game::Alive(element))
                element->ReleaseFinger();
            released.push_back(finger);
        }
    for (int32_t finger : released)
        reservedFingerId->Remove(finger);
}

void QZ_InputManager::CallInputFunctions()
{
    for (size_t i = 0; i < touches.Length(); i++)
    {
        // A copy, so the position and id stay the same through this pass even if a click handler
        // ends up in ResetInputVars, which empties the slots.
        const QZ_Touch touch = touches[i];
        if (!touch.hasTouch)
            continue;
        // Reservations are looked up before the HUD hit test. A finger dragging a slider, say,
        // must not press a button it passes over, and so a reserved touch skips the test even if
        // its control is gone.
        Ref<QZ_HudItem> reserved;
        if (reservedFingerId->TryGetValue(touch.fingerId, reserved))
        {
            // A finger a control locked feeds it wherever it goes.
            if (Game::Alive(reserved))
                reserved->DoClick(hudManager->ScreenToHudClickX(touch.x), hudManager->ScreenToHudClickY(touch.y),
                                  touch.fingerId);
            continue;
        }
        Ref<QZ_HudItem> touched;
        // On the first touch the HUD itself delivers the click and reports the element hit. If
        // that element locks fingers, the reservation made below sends later frames straight to
        // it.
        if (hudManager->DoClick(touch.x, touch.y, touch.fingerId, touched) && Game::Alive(touched) &&
            touched->LocksFingerWhenTouched())
        {
            touched->Lock(touch.fingerId);
            reservedFingerId->set_Item(touch.fingerId, touched);
        }
    }
    // After the loop, so that the touches of the whole frame have been delivered first. It also
    // runs when no finger is down.
    hudManager->UpdateActivations();
    hudManager->ApplyHudElementEffects();
}

void QZ_InputManager::ResetInputVars()
{
    // The HUD's own per-frame state is prepared together with the touch table, so neither carries
    // a click over into the next read.
    hudManager->PrepareForNextRead();
    for (size_t i = 0; i < touches.Length(); i++)
    {
        // Copied before the slot is emptied, since the finger distance check of the next frame
        // needs this position.
        lastTouches[i] = touches[i];
        touches[i] = EmptyTouch();
    }
    // Stored here too because ProcessAccelerometerInput returns early outside tilt play. The first
    // frame of tilt control then measures against the previous frame instead of an old reading
    // that could look like a shake.
    lastInsideControlLimitsAcceleration = Input::get_acceleration();
}

// Reads touches and tilt without dispatching clicks or clearing the table; the touches stay in it
// until ResetInputVars runs.
void QZ_InputManager::ProcessInput()
{
    ReadInputTouch();
    ProcessAccelerometerInput();
}

void QZ_InputManager::ProcessKeyboardInputMainGame()
{
    // UpdateInput already advances mTime outside minigames, so calling both in one such frame
    // counts the time twice.
    mTime += OrvexEngine::Time::get_deltaTime();
}

// ---- Tilt ---------------------------------------------------------------------------------------------

bool QZ_InputManager::IsInsideControlLimits()
{
    // The sign of y tells which way up the device is held, and the expected sign flips with the
    // camera's orientation. A y of exactly 0 is outside the limits for both.
    const float y = Input::get_acceleration().y;
    switch (gameCamera->GetOrientation())
    {
    case Orientation::Right:
        return y > 0.0f;
    case Orientation::Left:
        return y < 0.0f;
    }
    return false;
}

void QZ_InputManager::ProcessAccelerometerInput()
{
    // Stored before the early return, so the last reading is current in other HUD modes and in
    // menus too.
    lastAccelerometerInput = Input::get_acceleration();
    const HudMode mode = hudManager->GetHudMode();
    Ref<QZ_LogicBorn> born = gameWorldManager->GetBorn();
    // Leaving here sends no Stop: the player's last requested movement is not touched by tilt
    // outside tilt play.
    if (!menuManager->IsPlayingGameState() ||
        (mode != HudMode::Accelerometer && mode != HudMode::AccelerometerWithJump) || !canControl || !Game::Alive(born))
        return;
    if (!IsInsideControlLimits())
    {
        born->Move(MoveDirection::Stop); // held the wrong way up
        return;
    }
    const bool iPad = hudManager->GetDevice() == QZ_Device::IPad;
    const float s = iPad ? bornMoveSensibilityIPad : bornMoveSensibilityIPhone;
    const float x = Input::get_acceleration().x;
    // Beyond 1 g on x is no walk: there is no other dead zone than the thresholds.
    const bool negative = -1.0f < x && x < -s;
    // Both ends are exclusive, so a reading of exactly the threshold or exactly 1 counts as
    // neither direction and ends in Stop.
    const bool positive = s < x && x < 1.0f;
    // The orientation mirrors the axis. With the phone threshold of 0.14, an x of 0.2 walks right
    // when the orientation is Left, and left when it is Right.
    const bool left = gameCamera->GetOrientation() == Orientation::Left;
    if (negative)
        born->Move(left ? MoveDirection::Left : MoveDirection::Right);
    else if (positive)
        born->Move(left ? MoveDirection::Right : MoveDirection::Left);
    else
        born->Move(MoveDirection::Stop);
    // With a jump button in the HUD (AccelerometerWithJump) a shake has no effect; tilt then only
    // walks.
    if (mode == HudMode::Accelerometer)
    {
        const float j = iPad ? bornJumpAccelerationSensibilityIPad : bornJumpAccelerationSensibilityIPhone;
        const float c = iPad ? cancelBounceAccelerationSensibilityIPad : cancelBounceAccelerationSensibilityIPhone;
        // The change since the stored reading, not the tilt itself, so holding the device at a
        // steady angle does not jump. A z going from -0.9 to -0.5 gives 0.4, which passes the
        // phone default of 0.3 but not the iPad default of 0.5.
        const float d = std::fabs(lastInsideControlLimitsAcceleration.z - Input::get_acceleration().z);
        if (d > j)
            born->Jump();
        // The default thresholds for jump and cancel are equal on each device, so one shake
        // normally does both, the jump first.
        if (d > c)
        {
            // The flag keeps CancelBounce going on the following calm frames, until the player
            // object reports that it may be reset.
            acelerometarHasCancelledJump = true;
            born->CancelBounce();
        }
        else if (acelerometarHasCancelledJump)
            born->CancelBounce();
        if (born->AcelerometerCanResetCancelJump())
            acelerometarHasCancelledJump = false;
    }
    // Must stay after the comparison above, which needs the previous reading.
    lastInsideControlLimitsAcceleration = Input::get_acceleration();
}

// ---- Control ----------------------------------------------------------------------------------------------

void QZ_InputManager::SetControlOfAllElements(bool can)
{
    // Copies of the references, taken at call time, so null fields from Initialize are filtered by
    // the check below.
    const Ref<QZ_HudItem> elements[] = {
        hudPause,
        hudJump,
        terrainPainter,
        hudPalette,
        hudSlider,
        hudBlue,
        hudRed,
        hudGreen,
        hudYellow,
        hudEraser,
        hudBrown,
        hudPaletteFastAccess,
        hudPaletteResetLevel,
    };
    // A level without some controls (until the HUD has them all) switches the others.
    for (const Ref<QZ_HudItem>& element : elements)
        if (Game::Alive(element))
            element->SetCanControl(can);
    // The palette has a second switch of its own: its automatic folding stops and resumes together
    // with control.
    if (Game::Alive(hudPalette))
        QZ_PaletteControl::Of(hudPalette).SetEnableAutoFoldPalette(can);
}

void QZ_InputManager::EnableControl()
{
    GameTrace::Record("input.EnableControl");
    SetControlOfAllElements(true);
    canControlMouseLeft = canControlMouseRight = canControlTab = true;
    // canControl still holds the old value here, so input is cleared only when control really
    // comes back. Repeated calls leave reserved fingers and typed text alone.
    if (!canControl)
        SetInputToInitialState(false);
    canControl = true;
}

void QZ_InputManager::DisableControl()
{
    GameTrace::Record("input.DisableControl");
    SetControlOfAllElements(false);
    canControlTab = false;
    // The same test in reverse: the clearing happens on the change from on to off, so canControl
    // must be updated after it.
    if (canControl)
        SetInputToInitialState(false);
    canControl = false;
    // Outside the test above, so the held time is dropped even when control was already off.
    cancelBounceTimePressed = 0.0f;
}

void QZ_InputManager::SetInputToInitialState(bool resetMouse)
{
    inputKeyboardModeActive = false;
    screenBufferActive = false;
    inputKeyboardBuffer = Game::Text("");
    if (resetMouse)
        ResetMousePosition();
    // Moves the current touches into lastTouches and empties the table, so a call in the middle of
    // a frame discards touches not yet dispatched.
    ResetInputVars();
    // Ends the reservations without calling ReleaseFinger, unlike UpdateReservedFingerIds. A
    // finger still down stays in m_SeenFingers, so on the next read it is offered to the HUD as an
    // ordinary touch.
    reservedFingerId = ScriptRuntime::New<ScriptRuntime::Dictionary<int32_t, Ref<QZ_HudItem>>>();
    lastAccelerometerInput = Input::get_acceleration();
    cancelBounceTimePressed = 0.0f;
}

// ---- The cursor -----------------------------------------------------------------------------------------------

void QZ_InputManager::SetMousePosition(Vector3 screenPosition)
{
    screenMousePosition = screenPosition;
    UpdateMousePosition();
}

void QZ_InputManager::UpdateMousePosition()
{
    const Vector3 mouse = Input::get_mousePosition();
    screenMousePosition = Vector3(mouse.x, mouse.y, 0.0f);
    QZ_ScreenSizes& configuration = QZ_ScreenSizes::Get();
    // A hidden cursor keeps its raw position here and can lie over the borders; the world limits
    // further down still apply to it.
    if (!gameWorldManager->IsCursorHidden())
    {
        // Kept within the game area, without its black borders.
        const float sw = float(OrvexEngine::Screen::get_width()), sh = float(OrvexEngine::Screen::get_height());
        const float w = configuration.GetScreenWidth(), h = configuration.GetScreenHeight();
        // The game area is centred on the screen. For a 1920 by 1080 screen and an area of 1440 by
        // 1080, left is 240 and bottom is 0, which limits x to 240..1680.
        const float left = (sw - w) / 2.0f, bottom = (sh - h) / 2.0f;
        screenMousePosition.x = std::min(std::max(screenMousePosition.x, left), left + w);
        screenMousePosition.y = std::min(std::max(screenMousePosition.y, bottom), bottom + h);
    }
    // Saved before the new value is written. An extra call within a frame shifts this pair again,
    // so the difference between the two is per call, not strictly per frame.
    lastWorldMousePosition = worldMousePosition;
    const Vector3 camera = gameCamera->get_transform()->get_position();
    const Vector2 halfHud = hudManager->GetHalfHudSize();
    // HUD click coordinates start at a corner of the HUD, so subtracting half its size turns them
    // into an offset from the camera. A click coordinate equal to halfHud lands exactly on the
    // camera's position.
    Vector3 world(camera.x + hudManager->ScreenToHudClickX(screenMousePosition.x) - halfHud.x,
                  camera.y + hudManager->ScreenToHudClickY(screenMousePosition.y) - halfHud.y, cursorZ);
    // Slightly less than half the view, so the cursor stays just inside its edge: a view 100 wide
    // allows 49.7 to each side of the camera.
    const Vector2 view = configuration.GetGamePlusBordersSize() * 0.497f;
    world.x = std::min(std::max(world.x, camera.x - view.x), camera.x + view.x);
    world.y = std::min(std::max(world.y, camera.y - view.y), camera.y + view.y);
    worldMousePosition = world;
}

void QZ_InputManager::ResetMousePosition()
{
    screenMousePosition =
        Vector3(float(OrvexEngine::Screen::get_width()) * 0.5f, float(OrvexEngine::Screen::get_height()) * 0.5f, 0.0f);
    UpdateMousePosition();
    brushManager->UpdateMouse();
}

void QZ_InputManager::UpdateResolution()
{
    GameTrace::Record("input.UpdateResolution");
    // The limits and the HUD conversion depend on the screen size, so the stored world position
    // has to be worked out again after a change.
    ResetMousePosition();
}

void QZ_InputManager::ActivateRamble(RambleType ramble, bool, bool, float timeToPlay)
{
    GameTrace::Record("input.ActivateRamble ", int32_t(ramble), " ", timeToPlay);
}

void QZ_InputManager::SetMouseSpeed(float aValue)
{
    // The lower limit keeps the speed above zero: 0 becomes 0.1, and 3 becomes 1.
    mouseSpeed = std::clamp(aValue, 0.1f, 1.0f);
}

void QZ_InputManager::ResetInputKeyboardBuffer()
{
    // Clears just the text; keyboard mode stays on, unlike in SetInputToInitialState.
    inputKeyboardBuffer = Game::Text("");
}

ORVEX_SCRIPT_CLASS(QZ_Touch, GameRegistration::kModule, "", "QZ_Touch")
{
    c.Field("hasTouch", &QZ_Touch::hasTouch);
    c.Field("x", &QZ_Touch::x);
    c.Field("y", &QZ_Touch::y);
    c.Field("fingerId", &QZ_Touch::fingerId);
}

ORVEX_SCRIPT_CLASS(QZ_InputManager, GameRegistration::kModule, "", "QZ_InputManager")
{
    using namespace GameRegistration;
    using M = QZ_InputManager;
    // Registers the function that supplies the default tunables, so a new tunable field needs its
    // default there as well as a line below.
    c.Constructor(&M::ScriptConstructor);
    c.Field("physicsManager", &M::physicsManager, kRuntime);
    c.Field("hudManager", &M::hudManager, kRuntime);
    c.Field("menuManager", &M::menuManager, kRuntime);
    c.Field("gameWorldManager", &M::gameWorldManager, kRuntime);
    c.Field("textManager", &M::textManager, kRuntime);
    c.Field("brushManager", &M::brushManager, kRuntime);
    c.Field("gameCamera", &M::gameCamera, kRuntime);
    c.Field("minigameController", &M::minigameController, kRuntime);
    // The fields marked kLevelData are the ones given defaults in ScriptConstructor. References
    // found by Initialize and per-frame state are kRuntime.
    c.Field("maxTouches", &M::maxTouches, kLevelData);
    c.Field("screenBuffer", &M::screenBuffer, kRuntime);
    c.Field("mTime", &M::mTime, kRuntime);
    c.Field("touches", &M::touches, kRuntime);
    c.Field("lastTouches", &M::lastTouches, kRuntime);
    c.Field("reservedFingerId", &M::reservedFingerId, kRuntime);
    c.Field("cursorZ", &M::cursorZ, kLevelData);
    c.Field("inputKeyboardModeActive", &M::inputKeyboardModeActive, kRuntime);
    c.Field("inputKeyboardBuffer", &M::inputKeyboardBuffer, kRuntime);
    c.Field("lastAccelerometerInput", &M::lastAccelerometerInput, kRuntime);
    c.Field("minDisplacementForScrollWithAccelerometer", &M::minDisplacementForScrollWithAccelerometer, kLevelData);
    c.Field("scrollWithAccelerometerMoveFactorX", &M::scrollWithAccelerometerMoveFactorX, kLevelData);
    c.Field("scrollWithAccelerometerMoveFactorY", &M::scrollWithAccelerometerMoveFactorY, kLevelData);
    c.Field("scrollWithAccelerometerZFactor", &M::scrollWithAccelerometerZFactor, kLevelData);
    c.Field("maxFingerMovementDistancePerFrame", &M::maxFingerMovementDistancePerFrame, kLevelData);
    c.Field("mousePositionSinceLastMouseFocus", &M::mousePositionSinceLastMouseFocus, kRuntime);
    c.Field("hudPause", &M::hudPause, kRuntime);
    c.Field("hudJump", &M::hudJump, kRuntime);
    c.Field("terrainPainter", &M::terrainPainter, kRuntime);
    c.Field("hudPalette", &M::hudPalette, kRuntime);
    c.Field("hudSlider", &M::hudSlider, kRuntime);
    c.Field("hudBlue", &M::hudBlue, kRuntime);
    c.Field("hudRed", &M::hudRed, kRuntime);
    c.Field("hudGreen", &M::hudGreen, kRuntime);
    c.Field("hudYellow", &M::hudYellow, kRuntime);
    c.Field("hudEraser", &M::hudEraser, kRuntime);
    c.Field("hudBrown", &M::hudBrown, kRuntime);
    c.Field("hudPaletteFastAccess", &M::hudPaletteFastAccess, kRuntime);
    c.Field("hudPaletteResetLevel", &M::hudPaletteResetLevel, kRuntime);
    c.Field("canControlTab", &M::canControlTab, kRuntime);
    c.Field("canControl", &M::canControl, kRuntime);
    c.Field("lastInsideControlLimitsAcceleration", &M::lastInsideControlLimitsAcceleration, kRuntime);
    c.Field("bornMoveSensibilityIPad", &M::bornMoveSensibilityIPad, kLevelData);
    c.Field("bornMoveSensibilityIPhone", &M::bornMoveSensibilityIPhone, kLevelData);
    c.Field("bornJumpAccelerationSensibilityIPad", &M::bornJumpAccelerationSensibilityIPad, kLevelData);
    c.Field("bornJumpAccelerationSensibilityIPhone", &M::bornJumpAccelerationSensibilityIPhone, kLevelData);
    c.Field("cancelBounceAccelerationSensibilityIPad", &M::cancelBounceAccelerationSensibilityIPad, kLevelData);
    c.Field("cancelBounceAccelerationSensibilityIPhone", &M::cancelBounceAccelerationSensibilityIPhone, kLevelData);
    c.Field("acelerometarHasCancelledJump", &M::acelerometarHasCancelledJump, kRuntime);
    c.Field("disableAllHudButtons", &M::disableAllHudButtons, kRuntime);
    c.Field("inputEnabled", &M::inputEnabled, kRuntime);
    c.Field("mPulsado", &M::mPulsado, kRuntime);
    c.Field("canControlMouseLeft", &M::canControlMouseLeft, kRuntime);
    c.Field("canControlMouseRight", &M::canControlMouseRight, kRuntime);
    c.Field("screenMousePosition", &M::screenMousePosition, kRuntime);
    c.Field("worldMousePosition", &M::worldMousePosition, kRuntime);
    c.Field("lastWorldMousePosition", &M::lastWorldMousePosition, kRuntime);
    // Marked kRuntime although it has a constructor default: it changes through SetMouseSpeed,
    // while mouseSpeedFactor is level data.
    c.Field("mouseSpeed", &M::mouseSpeed, kRuntime);
    c.Field("mouseSpeedFactor", &M::mouseSpeedFactor, kLevelData);
    c.Field("cancelBounceTimePressedTotal", &M::cancelBounceTimePressedTotal, kLevelData);
    c.Field("cancelBounceTimePressed", &M::cancelBounceTimePressed, kRuntime);
    c.Field("screenBufferActive", &M::screenBufferActive, kRuntime);
    c.Field("currentControlMode", &M::currentControlMode, kRuntime);
    c.Field("currentChannel", &M::currentChannel, kRuntime);
    c.Field("mTimer", &M::mTimer, kRuntime);
    c.Field("processKeyboard", &M::processKeyboard, kLevelData);
    // Initialize and the inner steps of the frame are not registered as methods; UpdateInput is
    // the entry that runs them in the right order.
    c.Method<&M::InitializeLevel>("InitializeLevel");
    c.Method<&M::Reset>("Reset");
    c.Method<&M::UpdateInput>("UpdateInput");
    c.Method<&M::HasTouch>("HasTouch");
    c.Method<&M::IsInsideControlLimits>("IsInsideControlLimits");
    c.Method<&M::EnableControl>("EnableControl");
    c.Method<&M::DisableControl>("DisableControl");
    c.Method<&M::SetInputToInitialState>("SetInputToInitialState");
    c.Method<&M::CanControl>("CanControl");
    c.Method<&M::SetCanControlTab>("SetCanControlTab");
    c.Method<&M::SetInputEnabled>("SetInputEnabled");
    c.Method<&M::SetCanControlMouseLeft>("SetCanControlMouseLeft");
    c.Method<&M::SetCanControlMouseRight>("SetCanControlMouseRight");
    c.Method<&M::GetCanControlLeft>("GetCanControlLeft");
    c.Method<&M::GetCanControlRight>("GetCanControlRight");
    c.Method<&M::GetCurrentControlMode>("GetCurrentControlMode");
    c.Method<&M::GetLastAccelerometerInput>("GetLastAccelerometerInput");
    c.Method<&M::ActivateRamble>("ActivateRamble");
    c.Method<&M::AllControllersDisconnected>("AllControllersDisconnected");
    c.Method<&M::HasTouchedSkipButton>("HasTouchedSkipButton");
    c.Method<&M::SetMousePosition>("SetMousePosition");
    c.Method<&M::ResetMousePosition>("ResetMousePosition");
    c.Method<&M::UpdateResolution>("UpdateResolution");
    c.Method<&M::GetScreenMousePosition>("GetScreenMousePosition");
    c.Method<&M::GetWorldMousePosition>("GetWorldMousePosition");
    c.Method<&M::GetLastWorldMousePosition>("GetLastWorldMousePosition");
    c.Method<&M::GetMouseSpeed>("GetMouseSpeed");
    c.Method<&M::SetMouseSpeed>("SetMouseSpeed");
    c.Method<&M::SetInputKeyboardModeActive>("SetInputKeyboardModeActive");
    // The string is the name the method is registered under, so its spelling has to stay in step
    // with whoever looks it up by name.
    c.Method<&M::IsInpuKeyboardModeActive>("IsInpuKeyboardModeActive");
    c.Method<&M::SetKeyboardInputBuffer>("SetKeyboardInputBuffer");
    c.Method<&M::GetKeyboardInputBuffer>("GetKeyboardInputBuffer");
    c.Method<&M::ResetInputKeyboardBuffer>("ResetInputKeyboardBuffer");
    c.Method<&M::ShowPaletteCoroutine>("ShowPaletteCoroutine");
}
