#pragma once

// Where the platform's input ends up: the input manager's key states, mouse
// and joystick table. The default target writes the input manager of the
// running engine (nothing when there is none); tests install their own.
// Main thread.

#include "Runtime/Core/Math/Vector2.h"

class PlatformInputTarget
{
public:
    virtual ~PlatformInputTarget() {}
    virtual void SetKeyState(int key, bool down) = 0;
    virtual void SetJoystickAxis(int joystick, int axis, float value) = 0;
    virtual Vector2f GetMousePosition() = 0;
    virtual void SetMousePosition(const Vector2f& position) = 0;
    virtual void SetMouseDelta(const Vector2f& delta) = 0;
    // The input manager's touch-to-mouse switch.
    virtual bool SimulatesMouseWithTouches() = 0;
    // The key code of a key name, 0 when unknown.
    virtual int KeyCodeFromName(const char* name) = 0;
};

// Null restores the input manager target.
void SetPlatformInputTarget(PlatformInputTarget* target);
PlatformInputTarget& GetPlatformInputTarget();

// The input frame counter: 0 before the sensors start, 1 after, raised by
// one each time an input frame closes. Acceleration samples are stamped with it.
unsigned GetInputFrameCounter();
void SetInputFrameCounter(unsigned frame);
