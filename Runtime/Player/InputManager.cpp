/*
 * Turns key, mouse and joystick state into the values of named axes. SetKeyState and
 * SetJoystickAxis record device state, ProcessInput merges the joysticks and then updates the
 * axes, and InputEndFrame drops what belongs to one frame only, so a frame needs them in that
 * order. GetAxisRaw and GetButtonDown search by name, and several axes may share one. Key names
 * and codes are translated by two global tables, on which the default axes depend.
 */
#include "Runtime/Player/InputManager.h"

#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "Runtime/Core/BaseClasses/ClassIDs.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"

IMPLEMENT_CLASS(InputManager)
IMPLEMENT_OBJECT_SERIALIZE(InputManager)

namespace
{
// Both tables are created and deleted together, so testing g_KeyToName alone tells whether they
// exist. The vector is indexed by key code, and an empty entry means the code has no name.
std::vector<std::string>* g_KeyToName = nullptr;
std::unordered_map<std::string, int>* g_NameToKey = nullptr;

void SetName(int key, const std::string& name)
{
    (*g_KeyToName)[key] = name;
}
} // namespace

void InitializeKeyNames()
{
    // Makes repeated calls harmless: the lookups call this every time, besides the class
    // initialize callback.
    if (g_KeyToName != nullptr)
        return;
    g_KeyToName = new std::vector<std::string>(kKeyCodeCount);
    g_NameToKey = new std::unordered_map<std::string, int>();

    SetName(8, "backspace");
    SetName(9, "tab");
    SetName(12, "clear");
    SetName(13, "return");
    SetName(19, "pause");
    SetName(27, "escape");
    SetName(32, "space");
    SetName(127, "delete");
    for (int c = 33; c <= 64; c++)
        if (c != '%')
            SetName(c, std::string(1, char(c)));
    // Runs from '[' to 'z', so letters are named in lower case only. Codes 65 to 90 stay unnamed,
    // and looking up "A" gives 0.
    for (int c = 91; c <= 122; c++)
        SetName(c, std::string(1, char(c)));
    char buffer[64];
    for (int n = 0; n < 96; n++)
    {
        std::snprintf(buffer, sizeof(buffer), "world %d", n);
        SetName(160 + n, buffer);
    }
    for (int n = 0; n < 10; n++)
    {
        std::snprintf(buffer, sizeof(buffer), "[%d]", n);
        SetName(256 + n, buffer);
    }
    static const char* const kKeypadAndEditing[] = {"[.]",    "[/]", "[*]",     "[-]",      "[+]",  "enter",
                                                    "equals", "up",  "down",    "right",    "left", "insert",
                                                    "home",   "end", "page up", "page down"};
    // The position in the list fixes the code, so entries must not be reordered: "[.]" is 266,
    // "enter" 271, "up" 273 and "page down" 281. The function keys continue from there with "f1"
    // at 282.
    for (int i = 0; i < 16; i++)
        SetName(266 + i, kKeypadAndEditing[i]);
    for (int n = 1; n <= 15; n++)
    {
        std::snprintf(buffer, sizeof(buffer), "f%d", n);
        SetName(281 + n, buffer);
    }
    static const char* const kModifiers[] = {"numlock",    "caps lock",    "scroll lock", "right shift", "left shift",
                                             "right ctrl", "left ctrl",    "right alt",   "left alt",    "right cmd",
                                             "left cmd",   "left super",   "right super", "alt gr",      "compose",
                                             "help",       "print screen", "sys req",     "break",       "menu",
                                             "power",      "euro",         "undo"};
    // Positional as well: "numlock" is 300, "left ctrl" 306 and "undo" 322.
    for (int i = 0; i < 23; i++)
        SetName(300 + i, kModifiers[i]);
    for (int n = 0; n < 7; n++)
    {
        std::snprintf(buffer, sizeof(buffer), "mouse %d", n);
        SetName(kMouseButtonKeyBase + n, buffer);
    }
    // Row 0 stands for any joystick, so its names carry no number; the numbered joysticks start at
    // row 1. Each row occupies its own run of kJoystickButtonsPerJoystick codes.
    for (int joystick = 0; joystick < kJoystickRowCount; joystick++)
    {
        for (int button = 0; button < kJoystickButtonsPerJoystick; button++)
        {
            if (joystick == 0)
                std::snprintf(buffer, sizeof(buffer), "joystick button %d", button);
            else
                std::snprintf(buffer, sizeof(buffer), "joystick %d button %d", joystick, button);
            SetName(kJoystickButtonKeyBase + joystick * kJoystickButtonsPerJoystick + button, buffer);
        }
    }

    g_NameToKey->clear();
    // The reverse table is derived from the finished name list, so a name added above needs no
    // second entry here. Unnamed codes are left out.
    for (int key = 0; key < kKeyCodeCount; key++)
        if (!(*g_KeyToName)[key].empty())
            (*g_NameToKey)[(*g_KeyToName)[key]] = key;
}

void CleanupKeyNames()
{
    delete g_KeyToName;
    delete g_NameToKey;
    // Cleared so that a later lookup builds the tables again instead of using freed ones.
    g_KeyToName = nullptr;
    g_NameToKey = nullptr;
}

// The maps are built on first use too, so a lookup made before the class
// initialize phase answers correctly instead of reading a null map.
int StringToKey(const std::string& name)
{
    InitializeKeyNames();
    std::unordered_map<std::string, int>::const_iterator it = g_NameToKey->find(name);
    // An unknown name gives 0, the "no key" code that SetKeyState refuses to set.
    return it == g_NameToKey->end() ? 0 : it->second;
}

std::string KeyToString(int key)
{
    InitializeKeyNames();
    if (key < 0 || key >= kKeyCodeCount)
        return std::string();
    return (*g_KeyToName)[key];
}

// ---------------------------------------------------------------------------
// InputAxis

void InputAxis::MakeKeyAxis(int positive, int negative, int altPositive, int altNegative)
{
    // Sets only the fields a key axis needs; the rest keep their values, which is why callers
    // start from a fresh InputAxis.
    m_PositiveKey = positive;
    m_NegativeKey = negative;
    m_AltPositiveKey = altPositive;
    m_AltNegativeKey = altNegative;
    m_Type = kAxisKeyOrMouseButton;
    m_Sensitivity = 3.0f;
    m_Gravity = 3.0f;
    m_Snap = true;
}

void InputAxis::MakeButton(int positive, int altPositive)
{
    m_PositiveKey = positive;
    m_AltPositiveKey = altPositive;
    m_NegativeKey = 0;
    m_AltNegativeKey = 0;
    m_Type = kAxisKeyOrMouseButton;
    m_Sensitivity = 1000.0f;
    m_Gravity = 1000.0f;
    m_Snap = false;
}

void InputAxis::MakeMouseAxis(int axis)
{
    m_Axis = axis;
    m_Type = kAxisMouseMovement;
    m_DeadZone = 0.0f;
    m_Sensitivity = 0.1f;
}

void InputAxis::MakeJoystickAxis(int axis)
{
    m_Axis = axis;
    m_Type = kAxisJoystick;
    m_Sensitivity = 1.0f;
    m_Gravity = 0.0f;
    m_DeadZone = 0.19f;
    m_Snap = false;
    m_Invert = false;
}

void InputAxis::Update(const InputManager& input)
{
    if (m_Type == kAxisKeyOrMouseButton)
    {
        const bool positive = input.GetKey(m_PositiveKey) || input.GetKey(m_AltPositiveKey);
        const bool negative = input.GetKey(m_NegativeKey) || input.GetKey(m_AltNegativeKey);
        // Opposite directions cancel: with both held, or neither, the result is 0. Only the
        // positive side gives 1, only the negative side -1.
        m_RawValue = positive == negative ? 0.0f : (positive ? 1.0f : -1.0f);
    }
    else if (m_Type == kAxisMouseMovement)
    {
        float v;
        // Axes 0 and 1 are mouse movement and 3 is horizontal scrolling. Any other number,
        // including the 2 used by "Mouse ScrollWheel", reads vertical scrolling.
        if (m_Axis == 0)
            v = input.m_MouseDelta.x;
        else if (m_Axis == 1)
            v = input.m_MouseDelta.y;
        else if (m_Axis == 3)
            v = input.m_ScrollDelta.x;
        else
            v = input.m_ScrollDelta.y;
        m_RawValue = v;
        m_Value = m_Sensitivity * v;
    }
    else if (m_Type == kAxisJoystick)
    {
        // The raw value is the stick position before sensitivity and dead zone; only m_Value gets
        // those.
        m_RawValue = input.GetJoystickAxis(m_JoystickNumber, m_Axis);
        const float s = m_Sensitivity * m_RawValue;
        if (s > 1.0f)
            m_Value = 1.0f;
        else if (s < -1.0f)
            m_Value = -1.0f;
        else if (std::fabs(s) <= m_DeadZone)
            m_Value = 0.0f;
        else
            m_Value = (s > 0.0f ? 1.0f : -1.0f) * (std::fabs(s) - m_DeadZone) / (1.0f - m_DeadZone);
    }
    if (m_Invert)
    {
        m_Value = -m_Value;
        m_RawValue = -m_RawValue;
    }
}

// ---------------------------------------------------------------------------
// InputManager

InputManager::InputManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
    for (int row = 0; row < kJoystickRowCount; row++)
        for (int axis = 0; axis < kJoystickAxisCount; axis++)
            m_Joysticks[row][axis] = 0.0f;
    // Needs the key names, which StringToKey builds on demand, so a manager may be constructed
    // before the class callbacks have run.
    MakeDefaultAxes();
}

InputManager::~InputManager() {}

InputManager* GetInputManagerPtr()
{
    return static_cast<InputManager*>(GetGameManagerRaw(kInputManager));
}
InputManager& GetInputManager()
{
    // The manager must exist by now, as nothing checks the pointer.
    return *GetInputManagerPtr();
}

void RegisterInputManagerClass()
{
    // Ties the key name tables to the class: built when it is initialized, deleted when it is
    // cleaned up.
    RegisterClassCallbacks(ClassID(InputManager), InputManager::RegisterClass, InitializeKeyNames, nullptr,
                           CleanupKeyNames);
}

// Appends to m_Axes without clearing it, so a caller that may already have axes must empty the
// list first, as Reset does. Names repeat on purpose: "Horizontal" exists once for keys and once
// for the joystick, and the lookups weigh all axes of a name.
void InputManager::MakeDefaultAxes()
{
    InputAxis axis;

    // Starting from a default axis each time keeps settings of the previous one from leaking into
    // the next.
    axis = InputAxis();
    axis.m_Name = "Horizontal";
    axis.MakeKeyAxis(StringToKey("right"), StringToKey("left"), StringToKey("d"), StringToKey("a"));
    m_Axes.push_back(axis);

    axis = InputAxis();
    axis.m_Name = "Vertical";
    axis.MakeKeyAxis(StringToKey("up"), StringToKey("down"), StringToKey("w"), StringToKey("s"));
    m_Axes.push_back(axis);

    static const char* const kButtons[][3] = {{"Fire1", "left ctrl", "mouse 0"},
                                              {"Fire2", "left alt", "mouse 1"},
                                              {"Fire3", "left cmd", "mouse 2"},
                                              {"Jump", "space", ""}};
    for (const auto& button : kButtons)
    {
        axis = InputAxis();
        axis.m_Name = button[0];
        axis.MakeButton(StringToKey(button[1]), StringToKey(button[2]));
        m_Axes.push_back(axis);
    }

    static const char* const kMouseAxes[] = {"Mouse X", "Mouse Y", "Mouse ScrollWheel"};
    for (int i = 0; i < 3; i++)
    {
        axis = InputAxis();
        axis.m_Name = kMouseAxes[i];
        axis.MakeMouseAxis(i);
        m_Axes.push_back(axis);
    }

    axis = InputAxis();
    axis.m_Name = "Horizontal";
    axis.MakeJoystickAxis(0);
    m_Axes.push_back(axis);

    axis = InputAxis();
    axis.m_Name = "Vertical";
    axis.MakeJoystickAxis(1);
    // Joystick y grows downwards; scripts expect up to be positive.
    axis.m_Invert = true;
    m_Axes.push_back(axis);

    static const char* const kJoystickButtons[][2] = {{"Fire1", "joystick button 0"},
                                                      {"Fire2", "joystick button 1"},
                                                      {"Fire3", "joystick button 2"},
                                                      {"Jump", "joystick button 3"}};
    for (const auto& button : kJoystickButtons)
    {
        axis = InputAxis();
        axis.m_Name = button[0];
        // Joystick buttons are ordinary key codes here, so they use the same axis type as keyboard
        // keys. The 0 means no alternative key.
        axis.MakeButton(StringToKey(button[1]), 0);
        m_Axes.push_back(axis);
    }

    AddSubmitAndCancelAxes();
}

void InputManager::AddSubmitAndCancelAxes()
{
    // An axis made by MakeButton holds two keys, so the four keys for "Submit" take two axes.
    static const char* const kAxes[][3] = {{"Submit", "return", "joystick button 0"},
                                           {"Submit", "enter", "space"},
                                           {"Cancel", "escape", "joystick button 1"}};
    for (const auto& entry : kAxes)
    {
        InputAxis axis;
        axis.m_Name = entry[0];
        axis.MakeButton(StringToKey(entry[1]), StringToKey(entry[2]));
        m_Axes.push_back(axis);
    }
}

void InputManager::CheckConsistency()
{
    ResetInputAxes();
}

void InputManager::Reset()
{
    GlobalGameManager::Reset();
    m_Axes.clear();
    m_CompositionString.clear();
    MakeDefaultAxes();
}

// Returns input to rest but keeps the axis definitions. Since held keys are forgotten too, the
// next SetKeyState(key, true) for a key that is still down counts as a new press.
void InputManager::ResetInputAxes()
{
    for (InputAxis& axis : m_Axes)
    {
        axis.m_Value = 0.0f;
        axis.m_RawValue = 0.0f;
    }
    m_KeyDown.reset();
    m_KeyPressed.reset();
    m_KeyReleased.reset();
    for (int row = 0; row < kJoystickRowCount; row++)
        for (int axis = 0; axis < kJoystickAxisCount; axis++)
            m_Joysticks[row][axis] = 0.0f;
    m_MouseDelta = Vector2f();
    m_ScrollDelta = Vector2f();
}

void InputManager::SetKeyState(int key, bool down)
{
    // Code 0 is "no key": holding it would fire every axis with an unassigned
    // key. Out-of-range codes are dropped rather than written past the bit sets.
    if (key <= 0 || key >= kKeyCodeCount)
        return;
    if (down)
    {
        // Only a change from up to down marks a press, so repeated down reports for a held key add
        // none. A key that goes down and up within one frame leaves both its pressed and released
        // bits set, so a quick tap is not lost.
        if (!m_KeyDown[key])
            m_KeyPressed[key] = true;
        m_KeyDown[key] = true;
    }
    else
    {
        if (m_KeyDown[key])
            m_KeyReleased[key] = true;
        m_KeyDown[key] = false;
    }
}

void InputManager::SetJoystickAxis(int row, int axis, float value)
{
    if (row < 0 || row >= kJoystickRowCount || axis < 0 || axis >= kJoystickAxisCount)
        return;
    // Real devices belong in rows 1 and up; a value written to row 0 lasts only until ProcessInput
    // rebuilds that row.
    m_Joysticks[row][axis] = value;
}

float InputManager::GetJoystickAxis(int row, int axis) const
{
    if (row < 0 || row >= kJoystickRowCount || axis < 0 || axis >= kJoystickAxisCount)
        return 0.0f;
    return m_Joysticks[row][axis];
}

void InputManager::ProcessInput()
{
    // Row 0 is the combined joystick. It is zeroed first, or last frame's largest value would stay
    // after the sticks return to center.
    for (int axis = 0; axis < kJoystickAxisCount; axis++)
        m_Joysticks[0][axis] = 0.0f;
    for (int row = 1; row < kJoystickRowCount; row++)
        for (int axis = 0; axis < kJoystickAxisCount; axis++)
            if (std::fabs(m_Joysticks[row][axis]) > std::fabs(m_Joysticks[0][axis]))
                m_Joysticks[0][axis] = m_Joysticks[row][axis];

    // Comes after the merge, because an axis with joystick number 0 reads row 0.
    for (InputAxis& axis : m_Axes)
        axis.Update(*this);
}

void InputManager::InputEndFrame()
{
    // Must run once everything that reads this frame's input is done. Held keys and joystick
    // positions stay, as they describe a lasting state rather than a change.
    m_KeyPressed.reset();
    m_KeyReleased.reset();
    m_MouseDelta = Vector2f();
    m_ScrollDelta = Vector2f();
    m_InputString.clear();
}

float InputManager::GetAxisRaw(const std::string& name) const
{
    float best = 0.0f;
    bool found = false;
    for (const InputAxis& axis : m_Axes)
    {
        // The length comparison rejects most names cheaply before the characters are compared.
        if (axis.m_Name.size() != name.size() || axis.m_Name != name)
            continue;
        const float value = axis.GetReportedValue();
        // Among axes of one name the largest magnitude wins: -1 from the keys beats 0.4 from the
        // stick. Ties keep the earlier axis, and an unknown name gives 0.
        if (!found || std::fabs(value) > std::fabs(best))
            best = value;
        found = true;
    }
    return best;
}

bool InputManager::GetButtonDown(const std::string& name) const
{
    for (const InputAxis& axis : m_Axes)
    {
        // Mouse movement and joystick axes have no keys to press, so they are passed over even
        // when the name matches.
        if (axis.m_Type != kAxisKeyOrMouseButton || axis.m_Name.size() != name.size() || axis.m_Name != name)
            continue;
        // Any of the four keys counts, the negative ones included. If none was pressed the search
        // goes on, since a later axis may carry the same name, as "Fire1" does for its joystick
        // button.
        if (GetKeyDown(axis.m_PositiveKey) || GetKeyDown(axis.m_NegativeKey) || GetKeyDown(axis.m_AltPositiveKey) ||
            GetKeyDown(axis.m_AltNegativeKey))
            return true;
    }
    return false;
}
