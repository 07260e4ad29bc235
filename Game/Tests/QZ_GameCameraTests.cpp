/*
 * Tests the game camera: the frame rate and device kind picked for a hardware generation, the
 * choice of screen orientation, glides between screens, moving, zooming and the Void mode when
 * there is no Void. The device and orientation rules are static or plain lookups checked from
 * tables. The motion tests step the camera through Frame, which moves a hand-driven clock and then
 * updates the camera, so each expected position can be worked out from the time fed in.
 */
#include <gtest/gtest.h>

#include "Game/Tests/GameTestWorld.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "ScriptAPI/Transform.h"

using GameTesting::GameWorld;
using GameTesting::TestClock;
using OrvexEngine::DeviceOrientation;
using OrvexEngine::iPhoneGeneration;
using OrvexEngine::iPhoneScreenOrientation;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using CameraMode = QZ_GameCamera::CameraMode;

namespace GameCameraTestsDetail
{
class QZ_GameCameraTest : public ::testing::Test
{
protected:
    Vector3 CameraPosition() { return world.camera->get_transform()->get_position(); }
    // The clock goes first, because the camera moves by the time of the current frame. Only the
    // camera is updated, not the whole world, so no other step can disturb the position.
    void Frame(double dt)
    {
        clock.Frame(dt);
        world.camera->UpdateCamera();
    }

    GameWorld world;
    TestClock clock;
};
} // namespace GameCameraTestsDetail
using namespace GameCameraTestsDetail;

TEST_F(QZ_GameCameraTest, TheDeviceChoosesTheFrameRateAndTheKindOfDevice)
{
    // An unknown generation counts as an iPhone and iPadUnknown as an iPad, both at 50 frames a
    // second.
    const struct
    {
        iPhoneGeneration generation;
        int32_t rate;
        QZ_Device device;
    } cases[] = {
        {iPhoneGeneration::iPhone, 25, QZ_Device::IPhone},        {iPhoneGeneration::iPhone3GS, 30, QZ_Device::IPhone},
        {iPhoneGeneration::iPodTouch3Gen, 25, QZ_Device::IPhone}, {iPhoneGeneration::iPad1Gen, 30, QZ_Device::IPad},
        {iPhoneGeneration::iPhone4S, 50, QZ_Device::IPhone},      {iPhoneGeneration::iPad3Gen, 50, QZ_Device::IPad},
        {iPhoneGeneration::Unknown, 50, QZ_Device::IPhone},       {iPhoneGeneration::iPadUnknown, 50, QZ_Device::IPad},
        {iPhoneGeneration::iPhone6Plus, 50, QZ_Device::IPhone},
    };
    // The older devices expect 25 or 30 although this field is 50, so their rates do not come from
    // it.
    world.camera->iPad3_TargetFrameRate = 50;
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.rate, world.camera->TargetFrameRateForGeneration(c.generation)) << int(c.generation);
        EXPECT_EQ(c.device, QZ_GameCamera::DeviceForGeneration(c.generation)) << int(c.generation);
    }
}

TEST_F(QZ_GameCameraTest, LandscapeIsForcedOnlyOnAFlatPhoneThatWasNeverHeldSideways)
{
    struct Step
    {
        DeviceOrientation device;
        QZ_Device kind;
        iPhoneScreenOrientation screen;
    };
    // A flat iPad is left alone. A flat phone is turned to LandscapeLeft and then left alone in
    // Portrait. A phone once held in LandscapeRight is not turned when it is laid face down.
    const std::vector<std::vector<Step>> runs = {
        {{DeviceOrientation::FaceUp, QZ_Device::IPad, iPhoneScreenOrientation::Unknown}},
        {{DeviceOrientation::FaceUp, QZ_Device::IPhone, iPhoneScreenOrientation::LandscapeLeft},
         {DeviceOrientation::Portrait, QZ_Device::IPhone, iPhoneScreenOrientation::Unknown}},
        {{DeviceOrientation::LandscapeRight, QZ_Device::IPhone, iPhoneScreenOrientation::LandscapeRight},
         {DeviceOrientation::FaceDown, QZ_Device::IPhone, iPhoneScreenOrientation::Unknown}},
    };
    for (size_t r = 0; r < runs.size(); r++)
    {
        // One flag serves a whole run and the test does not write to it again, so what a later
        // step remembers of an earlier one is what the calls put there. Each run starts with a
        // fresh one.
        bool hasSetLandscape = false;
        for (size_t i = 0; i < runs[r].size(); i++)
            EXPECT_EQ(runs[r][i].screen,
                      QZ_GameCamera::ScreenOrientationFor(runs[r][i].device, hasSetLandscape, runs[r][i].kind))
                << "run " << r << " step " << i;
    }
    // A landscape screen wins over the device. A Portrait screen gives Left even with the device
    // in LandscapeRight; with the screen Unknown the same device reading gives Right.
    EXPECT_EQ(Orientation::Right,
              QZ_GameCamera::OrientationFor(iPhoneScreenOrientation::LandscapeRight, DeviceOrientation::LandscapeLeft));
    EXPECT_EQ(Orientation::Left,
              QZ_GameCamera::OrientationFor(iPhoneScreenOrientation::Portrait, DeviceOrientation::LandscapeRight));
    EXPECT_EQ(Orientation::Right,
              QZ_GameCamera::OrientationFor(iPhoneScreenOrientation::Unknown, DeviceOrientation::LandscapeRight));
}

TEST_F(QZ_GameCameraTest, AGlideFollowsItsCurveAndDoesNotCountPausedTime)
{
    Ref<QZ_GameCamera> camera = world.camera;
    // At a quarter of the time t = 0.25 the straight line gives 25 and the full curve 1 - (1 -
    // t)^2 = 0.4375 gives 43.75. smoothPerc blends the two, so 0.5 lands midway at 34.375.
    const struct
    {
        float smooth;
        float quarter; // x after a quarter of the glide's time of unpaused play, from 0 to 100
    } curves[] = {{0.0f, 25.0f}, {0.5f, 34.375f}, {1.0f, 43.75f}}; // quadratic: fast at first
    for (const auto& curve : curves)
    {
        camera->smoothPerc = curve.smooth;
        camera->transitionBetweenScreensTime = 0.5f;
        camera->ForceCameraPos(Vector3(0.0f, 0.0f, 0.0f));
        camera->SetCameraTransition(Vector3(100.0f, 0.0f, 0.0f));
        // Two frames of 0.0625 s around the pause make 0.125 s, a quarter of the 0.5 s glide. If
        // the 0.4 s of pause counted, the total of 0.525 s would already have ended it at 100.
        Frame(0.0625);
        world.world->Pause();
        for (int i = 0; i < 4; i++)
            Frame(0.1); // paused: the glide's clock stands still
        world.world->Unpause();
        Frame(0.0625);
        EXPECT_NEAR(curve.quarter, CameraPosition().x, 1e-3f) << "smoothPerc " << curve.smooth;
        // Another 0.4 s brings unpaused play to 0.525 s, past the end, so the last step has to be
        // cut off at the target.
        for (int i = 0; i < 8; i++)
            Frame(0.05);
        EXPECT_EQ(100.0f, CameraPosition().x) << "the glide ends exactly on its target";
        EXPECT_EQ(camera->cameraZ, CameraPosition().z);
        // The transition flag is read one frame after the position has arrived.
        Frame(0.05);
        EXPECT_FALSE(camera->IsTransitioning());
    }
}

TEST_F(QZ_GameCameraTest, MovingAndZoomingReachTheirTargetsAndRestoreTheMode)
{
    Ref<QZ_GameCamera> camera = world.camera;
    camera->ForceCameraPos(Vector3(0.0f, 0.0f, 0.0f));
    // This frame's 0.1 s at 50 units a second allows a step of 5. The point (3, 4) is exactly 5
    // away and is reached, its z of 99 giving way to cameraZ; the next is 100 away, so x gets from
    // 3 to 8.
    clock.Frame(0.1);
    camera->MoveCamera(Vector3(3.0f, 4.0f, 99.0f));
    EXPECT_EQ(Vector3(3.0f, 4.0f, camera->cameraZ), CameraPosition()) << "a near point lands exactly";
    camera->MoveCamera(Vector3(103.0f, 4.0f, 0.0f));
    EXPECT_NEAR(8.0f, CameraPosition().x, 1e-4f) << "50 units a second";

    const float unzoomed = camera->GetOrthographicSize();
    camera->ForceCameraPos(Vector3(0.0f, 0.0f, 0.0f));
    camera->ZoomIn(Vector3(40.0f, 20.0f, 0.0f), 0.5f, 180.0f);
    EXPECT_FALSE(world.input->CanControl()) << "zooms take control away";
    for (int i = 0; i < 10; i++)
        Frame(0.1);
    EXPECT_FLOAT_EQ(unzoomed * 0.5f, camera->GetOrthographicSize());
    EXPECT_NEAR(40.0f, CameraPosition().x, 1e-3f);
    EXPECT_EQ(CameraMode::ZoomIn, camera->cameraMode) << "a zoom in holds until zoomed out";
    camera->ZoomOut(CameraMode::CameraNormal);
    for (int i = 0; i < 10; i++)
        Frame(0.1);
    EXPECT_FLOAT_EQ(unzoomed, camera->GetOrthographicSize());
    EXPECT_EQ(CameraMode::CameraNormal, camera->cameraMode);
    EXPECT_TRUE(world.input->CanControl());
    // Without a Void there is nothing to wait for, so the question is answered with true and a
    // caller waiting on it is not held up.
    EXPECT_TRUE(camera->VoidFinishedEatScreen()) << "a level without a Void";
}

TEST_F(QZ_GameCameraTest, TheVoidModeWithoutAVoidHoldsTheCameraInsteadOfFailingEveryFrame)
{
    // No Void in the scene and no Void prefab in the data (the ending's scenes).
    Ref<QZ_GameCamera> camera = world.camera;
    camera->ForceCameraPos(Vector3(12.0f, 7.0f, 0.0f));
    const Vector3 held = CameraPosition();
    // Has to exist before the mode changes, since the message about the missing Void is expected
    // from that moment on.
    ConsoleCapture console;
    EXPECT_NO_THROW(camera->ChangeCameraMode(CameraMode::CameraVoid, true));
    EXPECT_EQ(CameraMode::CameraVoid, camera->cameraMode);
    for (int i = 0; i < 3; i++)
        EXPECT_NO_THROW(Frame(0.1)) << "frame " << i;
    const std::string logged = console.AllText();
    EXPECT_NE(std::string::npos, logged.find("Void/VoidSprite")) << "the missing Void is named once: " << logged;
    // The first and the last place the name is found are the same, so it was logged once, not once
    // in each of the three frames.
    EXPECT_EQ(logged.find("Void/VoidSprite"), logged.rfind("Void/VoidSprite")) << logged;
    EXPECT_NO_THROW(camera->LateReset());
    EXPECT_NO_THROW(camera->UpdateCameraElementsResolution());
    EXPECT_EQ(held, CameraPosition());
    EXPECT_TRUE(camera->VoidFinishedEatScreen());
    // Zooming out also has to lead back from the Void mode, with no zoom in before it.
    EXPECT_NO_THROW(camera->ZoomOut(CameraMode::CameraNormal));
    for (int i = 0; i < 10; i++)
        EXPECT_NO_THROW(Frame(0.1));
    EXPECT_EQ(CameraMode::CameraNormal, camera->cameraMode);
    EXPECT_NEAR(held.x, CameraPosition().x, 1e-3f) << "the zoom out ends where the camera held";
}
