/*
 * Drives the motion input functions with made-up accelerometer samples and controller states, then
 * reads back what they stored or reported. Samples go through a sample list that UpdateTouchFrame
 * starts afresh; controller states go through PollGameControllers into the recording target as
 * axes and key states. The functions are free functions over shared state, so the fixture starts
 * the sensors before a test and stops them and restores the orientation after it.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Runtime/Platform/MotionInput.h"
#include "Runtime/Platform/Tests/PlatformInputTestTarget.h"
#include "Runtime/Platform/TouchInput.h"

using namespace PlatformInputTests;

namespace
{
class MotionInputTest : public ::testing::Test
{
protected:
    // The members are built before this body runs, so the target is already registered when the
    // sensors start. On the way out the destructor body runs first, so the sensors stop while the
    // target is still there.
    MotionInputTest() { StartInputSensors(); }
    ~MotionInputTest() override
    {
        // The orientation outlives the fixture; left at 4, it would turn the samples of the next
        // test.
        SetContentOrientation(1);
        StopInputSensors();
    }
    RecordingInputTarget target;
    FixedScreen screen{640, 960};
};

TEST_F(MotionInputTest, SamplesTurnWithTheContentOrientation)
{
    struct Case
    {
        int orientation;
        Vector3f expected;
    };
    // Orientation 3 maps (x, y) to (-y, x), so (0.5, 0.2) becomes (-0.2, 0.5); 4 is the opposite
    // turn, 2 negates both, and z is never touched. Only swaps and sign changes are involved, so
    // exact comparison holds.
    const Case cases[] = {
        {1, {0.5f, 0.2f, -0.8f}}, {2, {-0.5f, -0.2f, -0.8f}}, {3, {-0.2f, 0.5f, -0.8f}}, {4, {0.2f, -0.5f, -0.8f}}};
    for (const Case& c : cases)
    {
        SetContentOrientation(c.orientation);
        OnAccelerometerSample(0.5f, 0.2f, -0.8f, 10.0);
        const Vector3f a = GetLatestAcceleration();
        EXPECT_EQ(a.x, c.expected.x) << c.orientation;
        EXPECT_EQ(a.y, c.expected.y) << c.orientation;
        EXPECT_EQ(a.z, c.expected.z) << c.orientation;
    }
}

TEST_F(MotionInputTest, ANewInputFrameStartsAFreshListAndTheListIsCapped)
{
    AddAccelerationSample(0, 0, 1, 5.0);
    AddAccelerationSample(0, 0, 1, 5.25);
    std::vector<AccelerationSample> samples = GetAccelerationSamples();
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_FLOAT_EQ(samples[1].deltaTime, 0.25f);

    UpdateTouchFrame();
    AddAccelerationSample(1, 0, 0, 5.5);
    samples = GetAccelerationSamples();
    ASSERT_EQ(samples.size(), 1u);
    // The time since the previous sample carries across the frame boundary.
    EXPECT_FLOAT_EQ(samples[0].deltaTime, 0.25f);

    // Overfills the list by 30. The list stops at the cap, but the latest acceleration still
    // follows every sample: the last i is the cap plus 29.
    for (int i = 0; i < kMaxAccelerationSamples + 30; ++i)
        AddAccelerationSample(float(i), 0, 0, 6.0 + i * 0.001);
    EXPECT_EQ(GetAccelerationSamples().size(), size_t(kMaxAccelerationSamples));
    EXPECT_EQ(GetLatestAcceleration().x, float(kMaxAccelerationSamples + 29));
}

TEST_F(MotionInputTest, SamplesFromOtherThreadsAreAllCountedWithinTheCap)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [t]
            {
                // Four threads with 25 samples each give 100, a total that has to stay within
                // kMaxAccelerationSamples for the count below to hold. The order between threads
                // is open, so only the size is checked.
                for (int i = 0; i < 25; ++i)
                    OnAccelerometerSample(float(t), float(i), 0.0f, 100.0 + t + i * 0.01);
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(GetAccelerationSamples().size(), 100u);
}

TEST_F(MotionInputTest, ControllersMapToAxesAndButtonKeys)
{
    GameControllerState first;
    first.leftX = 0.25f;
    first.leftY = 1.0f; // pushed up
    first.rightY = -0.5f;
    first.a = true;
    first.leftTrigger = true;
    GameControllerState second;
    // A pad that is not extended has its dpad reported on axis 0, where the first pad reports its
    // left stick.
    second.extended = false;
    second.dpadX = -1.0f;
    second.dpadLeft = true;
    PollGameControllers({first, second});

    // Joysticks count from 1 here, while the list passed to the poll counts from 0. Vertical
    // sticks change sign: leftY 1.0 arrives as -1.0 on axis 1, and rightY -0.5 as 0.5 on axis 3.
    EXPECT_EQ((target.axes[{1, 0}]), 0.25f);
    EXPECT_EQ((target.axes[{1, 1}]), -1.0f);
    EXPECT_EQ((target.axes[{1, 3}]), 0.5f);
    EXPECT_EQ((target.axes[{2, 0}]), -1.0f);
    EXPECT_TRUE(target.Key("joystick 1 button 14"));
    EXPECT_TRUE(target.Key("joystick 1 button 10"));
    EXPECT_FALSE(target.Key("joystick 2 button 14"));
    EXPECT_TRUE(target.Key("joystick 2 button 7"));
    // Any controller holding A holds the any-joystick key, whatever the order.
    EXPECT_TRUE(target.Key("joystick button 14"));
    EXPECT_TRUE(target.Key("joystick button 7"));
}

TEST_F(MotionInputTest, APausePressShowsForOnePollAndTwoPressesCancel)
{
    GameControllerState pad;
    // The argument is the zero-based index of the pad, so 0 shows up as joystick 1.
    OnControllerPaused(0);
    PollGameControllers({pad});
    EXPECT_TRUE(target.Key("joystick 1 button 0"));
    PollGameControllers({pad});
    EXPECT_FALSE(target.Key("joystick 1 button 0"));
    // Both presses fall between two polls, so the second takes back the first and the poll sees no
    // press.
    OnControllerPaused(0);
    OnControllerPaused(0);
    PollGameControllers({pad});
    EXPECT_FALSE(target.Key("joystick 1 button 0"));
    // A window's pad reports its start or back press with its state.
    GameControllerState pressed;
    pressed.pausePressed = true;
    PollGameControllers({pad, pressed});
    EXPECT_FALSE(target.Key("joystick 1 button 0"));
    EXPECT_TRUE(target.Key("joystick 2 button 0"));
    EXPECT_TRUE(target.Key("joystick button 0"));
    PollGameControllers({pad, pad});
    EXPECT_FALSE(target.Key("joystick button 0"));
}
} // namespace
