/*
 * Holds motion, orientation and controller state between the platform's callbacks and the engine's
 * input. Accelerometer readings are turned to the content orientation, stored under one mutex and
 * grouped by input frame; the orientations are separate atomics. Controllers are polled:
 * PollGameControllers writes axes and key states to the platform input target, folding in the
 * pause events noted by OnControllerPaused.
 */
#include "Runtime/Platform/MotionInput.h"

#include <cstdio>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Platform/PlatformInput.h"

namespace
{
Mutex gAccelerationMutex;
Vector3f gLatestAcceleration;
std::vector<AccelerationSample> gSamples;
double gPreviousSampleTime = 0.0;
unsigned gPreviousSampleFrame = 0;

// Relaxed order is enough for these three: each is read on its own and none announces other data.
std::atomic<int> gContentOrientation{1};
std::atomic<int> gDeviceOrientation{0};
std::atomic<bool> gOrientationNotifications{false};

constexpr int kPauseFlagCount = 4;
bool gControllerPaused[kPauseFlagCount] = {};

// Controller button numbers of the joystick keys.
enum
{
    kButtonPause = 0,
    kButtonDpadUp = 4,
    kButtonDpadRight = 5,
    kButtonDpadDown = 6,
    kButtonDpadLeft = 7,
    kButtonLeftShoulder = 8,
    kButtonRightShoulder = 9,
    kButtonLeftTrigger = 10,
    kButtonRightTrigger = 11,
    kButtonY = 12,
    kButtonB = 13,
    kButtonA = 14,
    kButtonX = 15,
    kButtonCount = 16,
};
} // namespace

void SetContentOrientation(int orientation)
{
    gContentOrientation.store(orientation, std::memory_order_relaxed);
}

int GetContentOrientation()
{
    return gContentOrientation.load(std::memory_order_relaxed);
}

Vector3f RotateByContentOrientation(const Vector3f& v, int orientation)
{
    // Each case is a turn about the z axis, so z is kept: for (1, 0, 0) case 2 gives (-1, 0, 0),
    // case 3 gives (0, 1, 0) and case 4 gives (0, -1, 0). Any other number leaves the vector as it
    // is.
    switch (orientation)
    {
    case 2:
        return Vector3f(-v.x, -v.y, v.z);
    case 3:
        return Vector3f(-v.y, v.x, v.z);
    case 4:
        return Vector3f(v.y, -v.x, v.z);
    default:
        return v;
    }
}

void AddAccelerationSample(float x, float y, float z, double timestamp)
{
    Mutex::AutoLock lock(gAccelerationMutex);
    const unsigned frame = GetInputFrameCounter();
    // The first sample of a new input frame starts a new list, so samples of different frames do
    // not mix. Clearing also zeroes the latest reading, so it has to come before the new one is
    // stored.
    if (gPreviousSampleFrame != frame)
        ClearAccelerationSamples();
    // The previous time outlives a clear, so deltas run on across frames: stamps 10.00 and 10.02
    // give 0.02, while the very first sample gets 0.
    const float deltaTime = gPreviousSampleTime > 0.0 ? float(timestamp - gPreviousSampleTime) : 0.0f;
    // When the list is full the sample is left out of it, but the latest reading and the previous
    // time still move on.
    if (gSamples.size() < size_t(kMaxAccelerationSamples))
        gSamples.push_back(AccelerationSample{x, y, z, deltaTime});
    gLatestAcceleration = Vector3f(x, y, z);
    gPreviousSampleTime = timestamp;
    gPreviousSampleFrame = frame;
}

void ClearAccelerationSamples()
{
    Mutex::AutoLock lock(gAccelerationMutex);
    gSamples.clear();
    gLatestAcceleration = Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f GetLatestAcceleration()
{
    Mutex::AutoLock lock(gAccelerationMutex);
    return gLatestAcceleration;
}

std::vector<AccelerationSample> GetAccelerationSamples()
{
    Mutex::AutoLock lock(gAccelerationMutex);
    return gSamples;
}

void OnAccelerometerSample(float x, float y, float z, double timestamp)
{
    const Vector3f v = RotateByContentOrientation(Vector3f(x, y, z), GetContentOrientation());
    AddAccelerationSample(v.x, v.y, v.z, timestamp);
}

void SetDeviceOrientation(int orientation)
{
    gDeviceOrientation.store(orientation, std::memory_order_relaxed);
}

int GetDeviceOrientation()
{
    // Asking for the orientation is what marks notifications as running; the mark stays until
    // StopDeviceOrientationNotifications.
    gOrientationNotifications.store(true, std::memory_order_relaxed);
    return gDeviceOrientation.load(std::memory_order_relaxed);
}

void StopDeviceOrientationNotifications()
{
    gOrientationNotifications.store(false, std::memory_order_relaxed);
}

bool AreDeviceOrientationNotificationsRunning()
{
    return gOrientationNotifications.load(std::memory_order_relaxed);
}

void OnControllerPaused(int index)
{
    if (index >= 0 && index < kPauseFlagCount)
        gControllerPaused[index] = !gControllerPaused[index];
}

void SetJoystickButton(int joystick, int button, bool pressed)
{
    char name[48];
    std::snprintf(name, sizeof(name), "joystick %d button %d", joystick, button);
    PlatformInputTarget& target = GetPlatformInputTarget();
    target.SetKeyState(target.KeyCodeFromName(name), pressed);
}

void PollGameControllers(const std::vector<GameControllerState>& controllers)
{
    if (controllers.empty())
        return;
    PlatformInputTarget& target = GetPlatformInputTarget();
    // The any-joystick key of a button is down while any controller holds it,
    // not only when the last one polled does.
    bool any[kButtonCount] = {};
    for (size_t i = 0; i < controllers.size(); ++i)
    {
        const GameControllerState& c = controllers[i];
        // Joysticks count from 1 in the key names: button A of list entry 1 becomes "joystick 2
        // button 14".
        const int j = int(i) + 1;
        bool buttons[kButtonCount] = {};
        if (c.extended)
        {
            target.SetJoystickAxis(j, 0, c.leftX);
            target.SetJoystickAxis(j, 1, -c.leftY);
            target.SetJoystickAxis(j, 2, c.rightX);
            target.SetJoystickAxis(j, 3, -c.rightY);
            buttons[kButtonLeftTrigger] = c.leftTrigger;
            buttons[kButtonRightTrigger] = c.rightTrigger;
        }
        else
        {
            target.SetJoystickAxis(j, 0, c.dpadX);
            target.SetJoystickAxis(j, 1, -c.dpadY);
        }
        buttons[kButtonDpadUp] = c.dpadUp;
        buttons[kButtonDpadRight] = c.dpadRight;
        buttons[kButtonDpadDown] = c.dpadDown;
        buttons[kButtonDpadLeft] = c.dpadLeft;
        buttons[kButtonA] = c.a;
        buttons[kButtonB] = c.b;
        buttons[kButtonY] = c.y;
        buttons[kButtonX] = c.x;
        buttons[kButtonLeftShoulder] = c.leftShoulder;
        buttons[kButtonRightShoulder] = c.rightShoulder;
        for (int b = 4; b < kButtonCount; ++b)
        {
            // A controller that is not extended sends nothing for the trigger keys, while the
            // triggers of extended ones still count in the any-joystick keys.
            if (!c.extended && (b == kButtonLeftTrigger || b == kButtonRightTrigger))
                continue;
            SetJoystickButton(j, b, buttons[b]);
            any[b] = any[b] || buttons[b];
        }
        // A pause press shows as button 0 held for exactly one poll.
        const bool paused = c.pausePressed || (i < size_t(kPauseFlagCount) && gControllerPaused[i]);
        // Taking the flag here releases button 0 on the next poll unless a new pause arrives; from
        // the fifth controller on only pausePressed counts.
        if (i < size_t(kPauseFlagCount))
            gControllerPaused[i] = false;
        SetJoystickButton(j, kButtonPause, paused);
        any[kButtonPause] = any[kButtonPause] || paused;
    }
    for (int b = 0; b < kButtonCount; ++b)
    {
        // Buttons 1 to 3 are not fed by any controller field, matching the loop above that starts
        // at 4.
        if (b >= 1 && b < 4)
            continue;
        char name[32];
        std::snprintf(name, sizeof(name), "joystick button %d", b);
        target.SetKeyState(target.KeyCodeFromName(name), any[b]);
    }
}
