#pragma once

// The game's input manager. Once a frame it reads the engine's touches into
// a five-slot table by finger id, turns tilt into walk, jump and cancel-bounce
// requests on the player, keeps each finger a HUD control took for that
// control and offers every other touch to the HUD (QZ_InputManager.cpp). It
// keeps the cursor position, enables and disables the HUD controls together,
// holds typed text, and runs the keyboard path with its key bindings and debug
// keys (QZ_InputManagerKeyboard.cpp).

#include <vector>

#include "Game/Base/PhysicsTypes.h"
#include "Game/Base/QZ_MouseInput.h"
#include "Game/Base/TerrainColor.h"
#include "Host/ScriptRuntime/Enumerator.h"
#include "Host/ScriptRuntime/ManagedDictionary.h"
#include "ScriptAPI/MathTypes.h"

enum class GameState : int32_t;
class QZ_PhysicsManager;
class QZ_HudControl;
class QZ_HudItem;
class QZ_MenuFlow;
class QZ_GameWorld;
class QZ_LanguageSelection;
class QZ_BrushManager;
class QZ_CameraControl;
class QZ_MiniGameControl;

// One finger slot.
struct QZ_Touch
{
    ORVEX_SCRIPT_VALUE(QZ_Touch)
public:
    bool hasTouch;
    float x; // screen pixels
    float y;
    int32_t fingerId; // -1 when empty
};

enum class ControlModes : int32_t
{
    Gamepad = 0,
    WiiClassic = 1,
    WiiRemote = 2,
    WiiPro = 3,
};

class QZ_InputManager : public QZ_MouseInput
{
    ORVEX_SCRIPT_OBJECT(QZ_InputManager, QZ_MouseInput)
public:
    template <class T>
    using Ref = ScriptRuntime::Ref<T>;

    Ref<QZ_PhysicsManager> physicsManager;
    Ref<QZ_HudControl> hudManager;
    Ref<QZ_MenuFlow> menuManager;
    Ref<QZ_GameWorld> gameWorldManager;
    Ref<QZ_LanguageSelection> textManager;
    Ref<QZ_BrushManager> brushManager;
    Ref<QZ_CameraControl> gameCamera;
    Ref<QZ_MiniGameControl> minigameController;
    int32_t maxTouches;
    Ref<ScriptRuntime::String> screenBuffer;       // debug screen number being typed
    float mTime;                                   // paces the text-entry backspace
    ScriptRuntime::ArrayRef<QZ_Touch> touches;     // indexed by finger id
    ScriptRuntime::ArrayRef<QZ_Touch> lastTouches; // the previous frame's
    Ref<ScriptRuntime::Dictionary<int32_t, Ref<QZ_HudItem>>> reservedFingerId;
    float cursorZ;
    bool inputKeyboardModeActive;
    Ref<ScriptRuntime::String> inputKeyboardBuffer;
    OrvexEngine::Vector3 lastAccelerometerInput;
    float minDisplacementForScrollWithAccelerometer;
    float scrollWithAccelerometerMoveFactorX;
    float scrollWithAccelerometerMoveFactorY;
    float scrollWithAccelerometerZFactor;
    float maxFingerMovementDistancePerFrame; // pixels a reserved finger may move in one frame
    OrvexEngine::Vector3 mousePositionSinceLastMouseFocus;
    // The HUD's controls, found by their game object's name and their class.
    Ref<QZ_HudItem> hudPause;
    Ref<QZ_HudItem> hudJump;
    Ref<QZ_HudItem> terrainPainter;
    Ref<QZ_HudItem> hudPalette; // the palette (QZ_PaletteControl)
    Ref<QZ_HudItem> hudSlider;
    Ref<QZ_HudItem> hudBlue; // the colour balls
    Ref<QZ_HudItem> hudRed;
    Ref<QZ_HudItem> hudGreen;
    Ref<QZ_HudItem> hudYellow;
    Ref<QZ_HudItem> hudEraser;
    Ref<QZ_HudItem> hudBrown;
    Ref<QZ_HudItem> hudPaletteFastAccess;
    Ref<QZ_HudItem> hudPaletteResetLevel;
    bool canControlTab;
    bool canControl; // HUD controls enabled
    OrvexEngine::Vector3 lastInsideControlLimitsAcceleration;
    float bornMoveSensibilityIPad;
    float bornMoveSensibilityIPhone;
    float bornJumpAccelerationSensibilityIPad;
    float bornJumpAccelerationSensibilityIPhone;
    float cancelBounceAccelerationSensibilityIPad;
    float cancelBounceAccelerationSensibilityIPhone;
    bool acelerometarHasCancelledJump;
    bool disableAllHudButtons;
    bool inputEnabled;
    bool mPulsado;
    bool canControlMouseLeft;
    bool canControlMouseRight;
    OrvexEngine::Vector3 screenMousePosition;
    OrvexEngine::Vector3 worldMousePosition;
    OrvexEngine::Vector3 lastWorldMousePosition;
    float mouseSpeed; // 0.1 to 1
    float mouseSpeedFactor;
    float cancelBounceTimePressedTotal; // seconds a jump key is held before it cancels the bounce
    float cancelBounceTimePressed;
    bool screenBufferActive;
    ControlModes currentControlMode;
    uint32_t currentChannel;
    float mTimer;
    // This platform has keys: the keyboard path runs each frame while set (level data).
    bool processKeyboard;

    ~QZ_InputManager() override;
    void ScriptConstructor();
    void Initialize() override;
    void InitializeLevel();
    void Reset();

    // ---- The frame (QZ_InputManager.cpp) ----------------------------------------------
    void UpdateInput();
    void ReadInputTouch();
    void ProcessAccelerometerInput();
    void UpdateReservedFingerIds();
    bool IsOverMaximumFingerDistance(int32_t finger);
    void CallInputFunctions();
    void ResetInputVars();
    void ProcessInput();
    void ProcessKeyboardInputMainGame();
    bool HasTouch(int32_t fingerId);
    bool IsInsideControlLimits();

    // ---- Control --------------------------------------------------------------------------
    void EnableControl();
    void DisableControl();
    void SetInputToInitialState(bool resetMouse);
    bool CanControl() const { return canControl; }
    void SetCanControlTab(bool value) { canControlTab = value; }
    void SetInputEnabled(bool value) { inputEnabled = value; }
    void SetCanControlMouseLeft(bool value) { canControlMouseLeft = value; }
    void SetCanControlMouseRight(bool value) { canControlMouseRight = value; }
    bool GetCanControlLeft() const { return canControlMouseLeft; }
    bool GetCanControlRight() const { return canControlMouseRight; }
    ControlModes GetCurrentControlMode() const { return currentControlMode; }
    OrvexEngine::Vector3 GetLastAccelerometerInput() const { return lastAccelerometerInput; }
    // The platform offers no controllers.
    void ActivateRamble(RambleType ramble, bool gamepadIf2players, bool controller2, float timeToPlay);
    bool AllControllersDisconnected() const { return false; }
    bool HasTouchedSkipButton() const { return false; }

    // ---- The cursor -----------------------------------------------------------------------
    void SetMousePosition(OrvexEngine::Vector3 screenPosition);
    void UpdateMousePosition();
    void ResetMousePosition();
    void UpdateResolution();
    OrvexEngine::Vector3 GetScreenMousePosition() const { return screenMousePosition; }
    OrvexEngine::Vector3 GetWorldMousePosition() const override { return worldMousePosition; }
    OrvexEngine::Vector3 GetLastWorldMousePosition() const override { return lastWorldMousePosition; }
    float GetMouseSpeed() const { return mouseSpeed; }
    // Clamped to 0.1..1.
    void SetMouseSpeed(float aValue);

    // ---- Keyboard text entry ----------------------------------------------------------------
    void SetInputKeyboardModeActive(bool active) { inputKeyboardModeActive = active; }
    bool IsInpuKeyboardModeActive() const { return inputKeyboardModeActive; }
    void SetKeyboardInputBuffer(Ref<ScriptRuntime::String> text) { inputKeyboardBuffer = text; }
    Ref<ScriptRuntime::String> GetKeyboardInputBuffer() const { return inputKeyboardBuffer; }
    void ResetInputKeyboardBuffer();

    // ---- The keyboard path (QZ_InputManagerKeyboard.cpp) ----------------------------------------
    void ProcessKeyboardPC();
    void UpdateMouseFocus();
    ScriptRuntime::Enumerator ShowPaletteCoroutine(TerrainColor aNewColor);
    Ref<QZ_HudItem> GetHudElementOrNull(Ref<ScriptRuntime::String> name);
    OrvexEngine::Vector2 CalculateScreenPos(const Ref<QZ_HudItem>& hudElement);
    void DoJump(OrvexEngine::Vector3 hudJumpPos, Ref<QZ_HudItem>& touchedElement);

private:
    void SetControlOfAllElements(bool can);
    // Fingers seen beginning while touches were read, still on the screen: a
    // finger that went down while input was off is ignored until it lifts.
    std::vector<int32_t> m_SeenFingers;
    // A press of Escape (or a controller's pause button) that a screen took
    // stays its own until the key is let go: held on, it does not pause the
    // level that the press has just resumed.
    bool m_EscapeTaken = false;
    void ProcessEscapeOnScreens(GameState frameState);
    void ProcessDebugKeys();
    void ProcessTextEntryKeys();
};

ORVEX_SCRIPT_ENUM(ControlModes, "Assembly-CSharp.dll", "", "ControlModes")
