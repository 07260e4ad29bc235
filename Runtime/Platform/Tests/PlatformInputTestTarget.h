/*
 * Stands in for the player's input and screen while a test runs, so that platform input code can
 * be driven without either. The input target keeps the last value of each key and axis it is told
 * about, and the screen answers with the size it was given. Both hook themselves in when built and
 * out when destroyed, so declaring them as members or locals is enough.
 */
#pragma once

// A recording input target and a fixed-size screen for the platform input tests.

#include <map>
#include <string>

#include "Runtime/Platform/PlatformInput.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/ModuleInterfaces/IScreenManager.h"

namespace PlatformInputTests
{
class RecordingInputTarget : public PlatformInputTarget
{
public:
    // There is one current target. A second instance would replace this one, and destroying it
    // would leave none set.
    RecordingInputTarget() { SetPlatformInputTarget(this); }
    ~RecordingInputTarget() override { SetPlatformInputTarget(nullptr); }

    void SetKeyState(int key, bool down) override { keys[key] = down; }
    void SetJoystickAxis(int joystick, int axis, float value) override { axes[{joystick, axis}] = value; }
    Vector2f GetMousePosition() override { return mouse; }
    void SetMousePosition(const Vector2f& position) override { mouse = position; }
    void SetMouseDelta(const Vector2f& delta) override { mouseDelta = delta; }
    bool SimulatesMouseWithTouches() override { return true; }
    int KeyCodeFromName(const char* name) override { return StringToKey(name); }

    // A key that was never reported counts as up. The lookup uses find so that asking does not add
    // an entry.
    bool Key(int code) const
    {
        auto it = keys.find(code);
        return it != keys.end() && it->second;
    }
    bool Key(const std::string& name) const { return Key(StringToKey(name)); }

    std::map<int, bool> keys;
    // Keyed by joystick, then axis. Reading a missing pair with [] adds it with the value 0.
    std::map<std::pair<int, int>, float> axes;
    Vector2f mouse;
    Vector2f mouseDelta;
};

class FixedScreen : public NullScreenManager
{
public:
    FixedScreen(int w, int h)
        : width(w),
          height(h)
    {
    }
    int GetScreenWidth() override { return width; }
    int GetScreenHeight() override { return height; }
    int width, height;
    // Declared last, so it is built after the size is set and destroyed before the size goes away.
    ScopedModuleRegistration<IScreenManager> registration{*this};
};
} // namespace PlatformInputTests
