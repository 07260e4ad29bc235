#include "Runtime/Platform/MotionSensors.h"

#include <cmath>
#include <mutex>

#include "Runtime/Platform/MotionInput.h"

namespace
{
std::mutex gReadingMutex;
DeviceMotionReading gReading;
bool gGyroscopeEnabled = false;

Vector3f gGyroRate, gGravity, gDeviceMotionRate, gUserAcceleration;
MotionQuaternion gAttitude;
LocationStore gLocation;
HeadingStore gHeading;
int gLocationStatus = kLocationServiceStopped;
int gHeadingStatus = kLocationServiceStopped;

// Single-precision constant of the quarter turns.
constexpr float kHalfSqrt2 = 0.70710677f;
} // namespace

void SetGyroscopeEnabled(bool enabled)
{
    gGyroscopeEnabled = enabled;
}

bool IsGyroscopeEnabled()
{
    return gGyroscopeEnabled;
}

void SetDeviceMotionReading(const DeviceMotionReading& reading)
{
    std::lock_guard<std::mutex> lock(gReadingMutex);
    gReading = reading;
}

MotionQuaternion RotateAttitudeByContentOrientation(const MotionQuaternion& q, int orientation)
{
    MotionQuaternion r;
    switch (orientation)
    {
    case 2:
        r = {0.0f, 0.0f, 1.0f, 0.0f};
        break;
    case 3:
        r = {0.0f, 0.0f, kHalfSqrt2, -kHalfSqrt2};
        break;
    case 4:
        r = {0.0f, 0.0f, -kHalfSqrt2, -kHalfSqrt2};
        break;
    default:
        return q;
    }
    MotionQuaternion out;
    out.x = q.w * r.x + q.x * r.w + q.y * r.z - q.z * r.y;
    out.y = q.w * r.y - q.x * r.z + q.y * r.w + q.z * r.x;
    out.z = q.w * r.z + q.x * r.y - q.y * r.x + q.z * r.w;
    out.w = q.w * r.w - q.x * r.x - q.y * r.y - q.z * r.z;
    return out;
}

void PollMotion()
{
    DeviceMotionReading reading;
    if (gGyroscopeEnabled)
    {
        std::lock_guard<std::mutex> lock(gReadingMutex);
        reading = gReading;
    }
    const int o = GetContentOrientation();
    const Vector3f gyro = RotateByContentOrientation(reading.hasGyro ? reading.gyroRate : Vector3f(0, 0, 0), o);
    StoreGyroRate(gyro.x, gyro.y, gyro.z);
    const bool motion = reading.hasDeviceMotion;
    const Vector3f rate = RotateByContentOrientation(motion ? reading.rotationRate : Vector3f(0, 0, 0), o);
    StoreDeviceMotionRate(rate.x, rate.y, rate.z);
    const Vector3f user = RotateByContentOrientation(motion ? reading.userAcceleration : Vector3f(0, 0, 0), o);
    StoreUserAcceleration(user.x, user.y, user.z);
    const Vector3f gravity = RotateByContentOrientation(motion ? reading.gravity : Vector3f(0, 0, 0), o);
    StoreGravity(gravity.x, gravity.y, gravity.z);
    const MotionQuaternion attitude =
        RotateAttitudeByContentOrientation(motion ? reading.attitude : MotionQuaternion(), o);
    StoreAttitude(attitude.x, attitude.y, attitude.z, attitude.w);
}

void StoreGyroRate(float x, float y, float z)
{
    gGyroRate = Vector3f(x, y, z);
}

void StoreGravity(float x, float y, float z)
{
    gGravity = Vector3f(x, y, z);
}

void StoreDeviceMotionRate(float x, float y, float z)
{
    gDeviceMotionRate = Vector3f(x, y, z);
}

void StoreUserAcceleration(float x, float y, float z)
{
    gUserAcceleration = Vector3f(x, y, z);
}

void StoreAttitude(float x, float y, float z, float w)
{
    gAttitude = {x, y, z, w};
}

void StoreLocation(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                   float verticalAccuracy)
{
    gLocation = {timestamp, latitude, longitude, altitude, horizontalAccuracy, verticalAccuracy};
}

void StoreHeading(float magneticHeading, float trueHeading, float x, float y, float z, double timestamp)
{
    gHeading = {magneticHeading, trueHeading, Vector3f(x, y, z), timestamp};
}

Vector3f GetGyroRate()
{
    return gGyroRate;
}

Vector3f GetGravity()
{
    return gGravity;
}

Vector3f GetDeviceMotionRate()
{
    return gDeviceMotionRate;
}

Vector3f GetUserAcceleration()
{
    return gUserAcceleration;
}

MotionQuaternion GetAttitude()
{
    return gAttitude;
}

LocationStore GetLocation()
{
    return gLocation;
}

HeadingStore GetHeading()
{
    return gHeading;
}

float HeadingForContentOrientation(float heading, int orientation)
{
    float offset = 0.0f;
    switch (orientation)
    {
    case 2:
        offset = -180.0f;
        break;
    case 3:
        offset = -270.0f;
        break;
    case 4:
        offset = -90.0f;
        break;
    default:
        break;
    }
    return std::fmod(heading + 360.0f + offset, 360.0f);
}

void OnLocationUpdate(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                      float verticalAccuracy)
{
    gLocationStatus = kLocationServiceRunning;
    StoreLocation(timestamp, latitude, longitude, altitude, horizontalAccuracy, verticalAccuracy);
}

void OnHeadingUpdate(float magneticHeading, float trueHeading, float x, float y, float z, double timestamp)
{
    gHeadingStatus = kLocationServiceRunning;
    const int o = GetContentOrientation();
    const Vector3f raw = RotateByContentOrientation(Vector3f(x, y, z), o);
    StoreHeading(HeadingForContentOrientation(magneticHeading, o), HeadingForContentOrientation(trueHeading, o), raw.x,
                 raw.y, raw.z, timestamp);
}

void OnLocationFailure()
{
    gLocationStatus = kLocationServiceFailed;
    gHeadingStatus = kLocationServiceFailed;
}

int GetLocationStatus()
{
    return gLocationStatus;
}

int GetHeadingStatus()
{
    return gHeadingStatus;
}

void ResetMotionSensors()
{
    {
        std::lock_guard<std::mutex> lock(gReadingMutex);
        gReading = DeviceMotionReading();
    }
    gGyroscopeEnabled = false;
    gGyroRate = gGravity = gDeviceMotionRate = gUserAcceleration = Vector3f(0, 0, 0);
    gAttitude = MotionQuaternion();
    gLocation = LocationStore();
    gHeading = HeadingStore();
    gLocationStatus = gHeadingStatus = kLocationServiceStopped;
}
