#pragma once

// Motion input and game controllers. Accelerometer samples may arrive on any
// thread; the acceleration store takes one recursive lock. Every vector is
// turned by the content orientation before it is stored. Controllers are
// read once per frame into joystick axes and joystick button keys.

#include <atomic>
#include <vector>

#include "Host/UIKit/ShellInput.h"
#include "Runtime/Core/Math/Vector3.h"

struct AccelerationSample
{
    float x, y, z;
    float deltaTime;
};

constexpr int kMaxAccelerationSamples = 120;

// The content orientation the sensors turn their vectors by (1..4; other
// values leave them as they are). Atomic: sample threads read it.
void SetContentOrientation(int orientation);
int GetContentOrientation();
Vector3f RotateByContentOrientation(const Vector3f& v, int orientation);

void AddAccelerationSample(float x, float y, float z, double timestamp);
void ClearAccelerationSamples();
Vector3f GetLatestAcceleration();
std::vector<AccelerationSample> GetAccelerationSamples();
// A sample from the device, turned by the content orientation first.
void OnAccelerometerSample(float x, float y, float z, double timestamp);

// Device orientation (0 unknown .. 6 face down) as the shell reports it.
void SetDeviceOrientation(int orientation);
int GetDeviceOrientation();
void StopDeviceOrientationNotifications();
bool AreDeviceOrientationNotificationsRunning();

// The pause button of controller index 0..3 was pressed (toggles its flag).
void OnControllerPaused(int index);
// Writes the controllers' axes and button keys (joystick i + 1 for index i).
void PollGameControllers(const std::vector<GameControllerState>& controllers);
// "joystick %d button %d" and "joystick button %d".
void SetJoystickButton(int joystick, int button, bool pressed);
