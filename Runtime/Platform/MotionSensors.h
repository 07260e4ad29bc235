#pragma once

// The gyroscope, device-motion, location and heading stores the engine reads,
// and what the shell writes into them. This platform has no motion sensor or
// location service of its own: readings come from an input replay or a test
// (SetDeviceMotionReading, the location service calls below). The gyroscope
// switch is off at start; while it is off every poll stores zero rates and the
// identity attitude turned by the content orientation, as a device with the
// sensors stopped would. Stores are written and read on the main thread; the
// latest reading may be set from any thread.

#include "Runtime/Core/Math/Vector3.h"

struct MotionQuaternion
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
    bool operator==(const MotionQuaternion& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};

// What the motion sensors last measured (device axes, before any rotation).
struct DeviceMotionReading
{
    bool hasGyro = false;
    Vector3f gyroRate;
    bool hasDeviceMotion = false;
    Vector3f rotationRate;
    Vector3f gravity;
    Vector3f userAcceleration;
    MotionQuaternion attitude;
};

struct LocationStore
{
    double timestamp = 0.0; // seconds since 1970
    float latitude = 0.0f, longitude = 0.0f, altitude = 0.0f;
    float horizontalAccuracy = 0.0f, verticalAccuracy = 0.0f;
};

struct HeadingStore
{
    float magneticHeading = 0.0f, trueHeading = 0.0f;
    Vector3f raw;
    double timestamp = 0.0;
};

// Location and heading service status: 0 stopped, 2 running, 3 failed.
enum LocationServiceStatus
{
    kLocationServiceStopped = 0,
    kLocationServiceRunning = 2,
    kLocationServiceFailed = 3,
};

void SetGyroscopeEnabled(bool enabled);
bool IsGyroscopeEnabled();
void SetDeviceMotionReading(const DeviceMotionReading& reading);

// Once per frame before the touch frame: the reading (zero without the
// switch) turned by the content orientation into the stores.
void PollMotion();

// Attitude q turned by the orientation's quaternion (q * r; orientations
// other than 2..4 leave it as it is).
MotionQuaternion RotateAttitudeByContentOrientation(const MotionQuaternion& q, int orientation);

void StoreGyroRate(float x, float y, float z);
void StoreGravity(float x, float y, float z);
void StoreDeviceMotionRate(float x, float y, float z);
void StoreUserAcceleration(float x, float y, float z);
void StoreAttitude(float x, float y, float z, float w);
void StoreLocation(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                   float verticalAccuracy);
void StoreHeading(float magneticHeading, float trueHeading, float x, float y, float z, double timestamp);

Vector3f GetGyroRate();
Vector3f GetGravity();
Vector3f GetDeviceMotionRate();
Vector3f GetUserAcceleration();
MotionQuaternion GetAttitude();
LocationStore GetLocation();
HeadingStore GetHeading();

// The location service's reports.
void OnLocationUpdate(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                      float verticalAccuracy);
// Headings in degrees as the device reports them; turned by the content orientation.
void OnHeadingUpdate(float magneticHeading, float trueHeading, float x, float y, float z, double timestamp);
void OnLocationFailure();
// The heading the content orientation shows: fmod(heading + 360 + offset, 360).
float HeadingForContentOrientation(float heading, int orientation);
int GetLocationStatus();
int GetHeadingStatus();

// Forgets every store, the switch and the reading (tests, engine restart).
void ResetMotionSensors();
