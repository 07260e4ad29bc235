#pragma once

// Input records of the platform as the window back ends report them: touches
// (a mouse is one finger) and game controllers.

#include <cstdint>
#include <string>
#include <vector>

// Phases: Began 0, Moved 1, Stationary 2, Ended 3, Canceled 4.
//
// One touch: an identity that stays the same while the finger is down, the
// view it landed on (0 the main view), its location and previous location in
// that view (points, origin top left), the tap count, the phase and the event
// time in seconds of uptime.
struct ShellTouch
{
    uintptr_t identity = 0;
    int view = 0;
    float x = 0.0f, y = 0.0f;
    float previousX = 0.0f, previousY = 0.0f;
    int tapCount = 1;
    int phase = 0;
    double timestamp = 0.0;
};

// One controller's state as the back end reads it.
struct GameControllerState
{
    bool extended = true; // thumbsticks and triggers; else d-pad and face buttons only
    float leftX = 0, leftY = 0, rightX = 0, rightY = 0;
    float dpadX = 0, dpadY = 0;
    bool dpadUp = false, dpadRight = false, dpadDown = false, dpadLeft = false;
    bool a = false, b = false, x = false, y = false;
    bool leftShoulder = false, rightShoulder = false, leftTrigger = false, rightTrigger = false;
    // The pause (menu or back) button was pressed since the last poll.
    bool pausePressed = false;
};

// Application life-cycle events, as the platform reports them.
enum class ShellEventType
{
    kDidBecomeActive,
    kWillResignActive,
    kDidEnterBackground,
    kWillEnterForeground,
    kQuitRequested,
    // Input: touches (changed and all held), a key, entered text.
    kTouches,
    kKey,
    kText,
    // The window's drawable size changed.
    kResized,
    // An accelerometer sample (x, y, z in units of gravity, in the device's axes).
    kAcceleration,
};

struct ShellEvent
{
    explicit ShellEvent(ShellEventType eventType = ShellEventType::kDidBecomeActive)
        : type(eventType)
    {
    }
    ShellEventType type;
    std::vector<ShellTouch> touches;
    std::vector<ShellTouch> allTouches;
    int key = 0; // engine key code
    bool down = false;
    // A held key pressed again by the window system's repeat (down is true);
    // only text entry takes it, the key's state does not change.
    bool repeat = false;
    std::string text; // UTF-8
    int width = 0, height = 0;
    float acceleration[3] = {0.0f, 0.0f, 0.0f};
    double time = 0.0;
};

class ShellEventSink
{
public:
    virtual ~ShellEventSink() {}
    virtual void OnShellEvent(const ShellEvent& event) = 0;
};
