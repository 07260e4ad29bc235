/*
 * Feeds device motion readings, location reports and heading reports into the motion sensor stores
 * and checks what the getters return. A reading set with SetDeviceMotionReading reaches the stores
 * only when PollMotion runs, which applies the gyroscope switch and the content orientation.
 * Location and heading reports are stored as they arrive and also move a service status. The
 * attitude and heading helpers take the orientation as an argument, so their tests need no
 * fixture.
 */
#include <gtest/gtest.h>

#include "Runtime/Platform/MotionInput.h"
#include "Runtime/Platform/MotionSensors.h"

namespace
{
class MotionSensorsTest : public ::testing::Test
{
protected:
    // Stores, statuses and the switch are shared by the whole program, so they are reset both
    // before and after a test.
    MotionSensorsTest() { ResetMotionSensors(); }
    ~MotionSensorsTest() override
    {
        ResetMotionSensors();
        SetContentOrientation(1);
    }
};

// Failures are reported at the lines inside this helper, so the message has to carry the vector's
// name and the orientation to tell the calls apart.
void ExpectVector(const Vector3f& expected, const Vector3f& actual, const char* what, int orientation)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x) << what << " in orientation " << orientation;
    EXPECT_FLOAT_EQ(expected.y, actual.y) << what << " in orientation " << orientation;
    EXPECT_FLOAT_EQ(expected.z, actual.z) << what << " in orientation " << orientation;
}
} // namespace

// Every vector of a poll is turned by the content orientation.
TEST_F(MotionSensorsTest, PollTurnsTheReadingByTheContentOrientation)
{
    // The four vectors are given the same value, so one expected column serves them all.
    DeviceMotionReading reading;
    reading.hasGyro = true;
    reading.gyroRate = Vector3f(0.5f, 0.2f, -0.8f);
    reading.hasDeviceMotion = true;
    reading.rotationRate = Vector3f(0.5f, 0.2f, -0.8f);
    reading.gravity = Vector3f(0.5f, 0.2f, -0.8f);
    reading.userAcceleration = Vector3f(0.5f, 0.2f, -0.8f);
    SetDeviceMotionReading(reading);
    SetGyroscopeEnabled(true);
    // Orientation 0 is expected to leave the vectors as they are, just like 1.
    const struct
    {
        int orientation;
        Vector3f turned;
    } cases[] = {{1, {0.5f, 0.2f, -0.8f}},
                 {2, {-0.5f, -0.2f, -0.8f}},
                 {3, {-0.2f, 0.5f, -0.8f}},
                 {4, {0.2f, -0.5f, -0.8f}},
                 {0, {0.5f, 0.2f, -0.8f}}};
    for (const auto& c : cases)
    {
        SetContentOrientation(c.orientation);
        // The turn happens in the poll, not in the getters, so a new orientation needs another
        // poll before it shows.
        PollMotion();
        ExpectVector(c.turned, GetGyroRate(), "gyroscope", c.orientation);
        ExpectVector(c.turned, GetDeviceMotionRate(), "rotation rate", c.orientation);
        ExpectVector(c.turned, GetGravity(), "gravity", c.orientation);
        ExpectVector(c.turned, GetUserAcceleration(), "user acceleration", c.orientation);
    }
}

// With the switch off the stores hold zero vectors and the identity attitude
// turned by the orientation, whatever was measured.
TEST_F(MotionSensorsTest, WithoutTheSwitchThePollStoresTheRestingDevice)
{
    DeviceMotionReading reading;
    reading.hasGyro = true;
    reading.gyroRate = Vector3f(1, 2, 3);
    SetDeviceMotionReading(reading);
    // Puts a stale value in the store, so the zeros below prove that the poll overwrites it rather
    // than skipping the store.
    StoreGyroRate(9, 9, 9);
    SetContentOrientation(3);
    PollMotion();
    ExpectVector(Vector3f(0, 0, 0), GetGyroRate(), "gyroscope", 3);
    // The identity times the quaternion of orientation 3 is that quaternion itself. The signs
    // matter because the comparison is exact, though the negated quaternion would be the same
    // rotation.
    EXPECT_EQ((MotionQuaternion{0.0f, 0.0f, 0.70710677f, -0.70710677f}), GetAttitude());
    SetContentOrientation(1);
    PollMotion();
    EXPECT_EQ(MotionQuaternion(), GetAttitude());
}

TEST(MotionAttitude, AttitudeIsMultipliedByTheOrientationQuaternionOnTheRight)
{
    const MotionQuaternion identity;
    // Multiplying the identity exposes the orientation's own quaternion: (0, 0, 1, 0) is a half
    // turn about z.
    EXPECT_EQ((MotionQuaternion{0, 0, 1, 0}), RotateAttitudeByContentOrientation(identity, 2));
    EXPECT_EQ((MotionQuaternion{0, 0, -0.70710677f, -0.70710677f}), RotateAttitudeByContentOrientation(identity, 4));
    // A quarter turn about x, then the upside-down turn about z: q * r.
    const MotionQuaternion q{0.70710677f, 0, 0, 0.70710677f};
    // With s = 0.7071, (s, 0, 0, s) * (0, 0, 1, 0) gives y = -s and z = s. The opposite order
    // would give y = +s, so the sign of y pins the order of the product.
    const MotionQuaternion turned = RotateAttitudeByContentOrientation(q, 2);
    EXPECT_FLOAT_EQ(0.0f, turned.x);
    EXPECT_FLOAT_EQ(-0.70710677f, turned.y);
    EXPECT_FLOAT_EQ(0.70710677f, turned.z);
    EXPECT_FLOAT_EQ(0.0f, turned.w);
    // 5 has no turn of its own, so the attitude comes back unchanged.
    EXPECT_EQ(q, RotateAttitudeByContentOrientation(q, 5));
}

TEST(MotionHeading, HeadingIsShiftedByTheContentOrientation)
{
    // Orientation 3 adds 90 degrees, 2 adds 180 and 4 adds 270, so a heading of 10 shows as 100,
    // 190 and 280. Orientations 0 and 1 add nothing.
    const struct
    {
        float heading;
        int orientation;
        float shown;
    } cases[] = {{10, 4, 280},  {10, 1, 10}, {10, 2, 190},       {10, 3, 100},
                 {350, 1, 350}, {0, 4, 270}, {359.5f, 0, 359.5f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.shown, HeadingForContentOrientation(c.heading, c.orientation))
            << c.heading << " in orientation " << c.orientation;
}

TEST_F(MotionSensorsTest, LocationServiceReportsReachTheStoresAndStatuses)
{
    EXPECT_EQ(kLocationServiceStopped, GetLocationStatus());
    // A location report marks only the location service as running; the heading service stays
    // stopped until its own first report.
    OnLocationUpdate(1.7e9, 52.5f, 13.4f, 34.0f, 5.0f, 3.0f);
    EXPECT_EQ(kLocationServiceRunning, GetLocationStatus());
    EXPECT_EQ(kLocationServiceStopped, GetHeadingStatus());
    // Compared as a double because neighbouring floats near 1.7e9 are 128 apart.
    EXPECT_DOUBLE_EQ(1.7e9, GetLocation().timestamp);
    EXPECT_FLOAT_EQ(13.4f, GetLocation().longitude);
    EXPECT_FLOAT_EQ(3.0f, GetLocation().verticalAccuracy);

    SetContentOrientation(4);
    OnHeadingUpdate(10, 12, 1, 2, 3, 5.0);
    EXPECT_EQ(kLocationServiceRunning, GetHeadingStatus());
    // Both headings get the 270 degrees of orientation 4, so 10 and 12 become 280 and 282. The raw
    // vector is turned like the motion vectors: (1, 2, 3) becomes (2, -1, 3).
    EXPECT_FLOAT_EQ(280, GetHeading().magneticHeading);
    EXPECT_FLOAT_EQ(282, GetHeading().trueHeading);
    ExpectVector(Vector3f(2, -1, 3), GetHeading().raw, "raw heading", 4);

    // One failure call moves both statuses to failed.
    OnLocationFailure();
    EXPECT_EQ(kLocationServiceFailed, GetLocationStatus());
    EXPECT_EQ(kLocationServiceFailed, GetHeadingStatus());
    EXPECT_FLOAT_EQ(52.5f, GetLocation().latitude) << "a failure keeps the last location";
}
