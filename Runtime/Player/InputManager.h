#pragma once

// Named virtual axes and buttons over raw key, mouse and joystick state. The
// shell writes device state before each frame, ProcessInput updates the axes,
// InputEndFrame clears what lasts one frame.

#include <bitset>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Serialize/ObjectSerialize.h"

enum
{
    kKeyCodeCount = 570,
    kMouseButtonKeyBase = 323,
    kJoystickButtonKeyBase = 330,
    kJoystickRowCount = 12,
    kJoystickAxisCount = 20,
    kJoystickButtonsPerJoystick = 20,
};

enum InputAxisType
{
    kAxisKeyOrMouseButton = 0,
    kAxisMouseMovement = 1,
    kAxisJoystick = 2,
};

// Key code of a name, 0 when unknown (exact, case-sensitive).
int StringToKey(const std::string& name);
// Name of a key code, empty when the code has none.
std::string KeyToString(int key);
// Builds the key-name maps once; CleanupKeyNames frees them.
void InitializeKeyNames();
void CleanupKeyNames();

class InputManager;

class InputAxis
{
public:
    InputAxis() {}
    virtual ~InputAxis() {}
    virtual void Update(const InputManager& input);

    void MakeKeyAxis(int positive, int negative, int altPositive, int altNegative);
    void MakeButton(int positive, int altPositive);
    void MakeMouseAxis(int axis);
    void MakeJoystickAxis(int axis);

    static const char* GetTypeString() { return "InputAxis"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    std::string m_Name;
    std::string m_DescriptiveName;
    std::string m_DescriptiveNegativeName;
    int m_PositiveKey = 0;
    int m_NegativeKey = 0;
    int m_AltPositiveKey = 0;
    int m_AltNegativeKey = 0;
    int m_JoystickNumber = 0;
    int m_Type = kAxisKeyOrMouseButton;
    float m_Value = 0.0f;
    float m_RawValue = 0.0f;
    int m_Axis = 0;
    float m_Gravity = 0.0f;
    float m_DeadZone = 0.001f;
    float m_Sensitivity = 0.1f;
    bool m_Snap = false;
    bool m_Invert = false;

    // What GetAxisRaw reports: the raw value of a key axis, the value otherwise.
    float GetReportedValue() const { return m_Type == kAxisKeyOrMouseButton ? m_RawValue : m_Value; }

private:
    template <class TransferFunction>
    static void TransferKey(TransferFunction& transfer, int& key, const char* name);
};

class InputManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(InputManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    InputManager(MemLabelId label, ObjectCreationMode mode);
    ~InputManager() override;

    void CheckConsistency() override;
    void Reset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void MakeDefaultAxes();
    void AddSubmitAndCancelAxes();
    void ResetInputAxes();

    // Shell feed.
    void SetKeyState(int key, bool down);
    void SetJoystickAxis(int row, int axis, float value);

    // Per frame.
    void ProcessInput();
    void InputEndFrame();

    // Queries.
    bool GetKey(int key) const { return IsKeyCode(key) && (m_KeyDown[key] || m_KeyPressed[key]); }
    bool GetKeyDown(int key) const { return IsKeyCode(key) && m_KeyPressed[key]; }
    bool GetKeyUp(int key) const { return IsKeyCode(key) && m_KeyReleased[key]; }
    bool GetMouseButton(int button) const
    {
        return button >= 0 && button < kKeyCodeCount - kMouseButtonKeyBase && GetKey(kMouseButtonKeyBase + button);
    }
    float GetAxisRaw(const std::string& name) const;
    bool GetButtonDown(const std::string& name) const;
    float GetJoystickAxis(int row, int axis) const;

    std::vector<InputAxis>& GetAxes() { return m_Axes; }
    const std::vector<InputAxis>& GetAxes() const { return m_Axes; }

    // Written directly by the shell and the script API.
    Vector2f m_MouseDelta;
    Vector2f m_ScrollDelta;
    Vector2f m_MousePosition;
    std::string m_InputString;
    std::string m_CompositionString;
    Vector2f m_CompositionCursorPos;
    int m_IMECompositionMode = 0;
    bool m_QuitRequested = false;
    bool m_SimulateMouseWithTouches = true;

private:
    static bool IsKeyCode(int key) { return key >= 0 && key < kKeyCodeCount; }

    std::vector<InputAxis> m_Axes;
    std::bitset<kKeyCodeCount> m_KeyDown;
    std::bitset<kKeyCodeCount> m_KeyPressed;
    std::bitset<kKeyCodeCount> m_KeyReleased;
    float m_Joysticks[kJoystickRowCount][kJoystickAxisCount];
};

// The manager of its global-manager slot; the Ptr form may return null.
InputManager& GetInputManager();
InputManager* GetInputManagerPtr();

// Hands the class's callbacks (key-name maps on initialize and cleanup) to the registry.
void RegisterInputManagerClass();

template <class TransferFunction>
void InputAxis::TransferKey(TransferFunction& transfer, int& key, const char* name)
{
    std::string keyName;
    if (!transfer.IsReading())
        keyName = KeyToString(key);
    transfer.Transfer(keyName, name, 0x800);
    if (transfer.IsReading())
        key = StringToKey(keyName);
}

template <class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_DescriptiveName, "descriptiveName");
    transfer.Transfer(m_DescriptiveNegativeName, "descriptiveNegativeName");
    TransferKey(transfer, m_NegativeKey, "negativeButton");
    TransferKey(transfer, m_PositiveKey, "positiveButton");
    TransferKey(transfer, m_AltNegativeKey, "altNegativeButton");
    TransferKey(transfer, m_AltPositiveKey, "altPositiveButton");
    transfer.Transfer(m_Gravity, "gravity");
    transfer.Transfer(m_DeadZone, "dead");
    transfer.Transfer(m_Sensitivity, "sensitivity", 0x800);
    transfer.Transfer(m_Snap, "snap");
    transfer.Transfer(m_Invert, "invert");
    transfer.Align();
    transfer.Transfer(m_Type, "type", 0x800);
    transfer.Transfer(m_Axis, "axis");
    transfer.Transfer(m_JoystickNumber, "joyNum");
}

template <class TransferFunction>
void InputManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Axes, "m_Axes", 0x800);
}
