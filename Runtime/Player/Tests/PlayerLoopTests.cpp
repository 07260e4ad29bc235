#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/ModuleInterfaces/ModuleInterfaces.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Tests/PlayerTestFixture.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialize/BuildSettings.h"

namespace
{
std::vector<std::string>& Trace()
{
    static std::vector<std::string> trace;
    return trace;
}

double s_Now = 0.0;
double FakeNow()
{
    return s_Now;
}

int s_StepsSeenAtPresent = -1;
bool (*s_NullHandleInvalid)() = nullptr;
// What a hook does besides recording itself (a recursive call, a lost device, ...).
PlayerLoopFunction s_NavigationAction = nullptr;
PlayerLoopFunction s_LegacyParticlesAction = nullptr;

class RecordingAudio : public IAudio
{
public:
    void SetPause(bool) override { Trace().push_back("Audio.SetPause"); }
    void FixedUpdate() override { Trace().push_back("Audio.FixedUpdate"); }
    void Update() override { Trace().push_back("Audio.Update"); }
    void StopVideoTextures() override { Trace().push_back("Audio.StopVideoTextures"); }
    void UpdateVideoTextures() override { Trace().push_back("Audio.UpdateVideoTextures"); }
    void PauseVideoTextures() override { Trace().push_back("Audio.PauseVideoTextures"); }
};

#define RECORD(name) +[] { Trace().push_back(name); }

void InstallRecordingTables()
{
    PlayerLoopHooks& h = GetPlayerLoopHooks();
    h.AnimatorFixedUpdateBegin = RECORD("AnimatorFixedUpdateBegin");
    h.AnimatorFixedUpdateEnd = RECORD("AnimatorFixedUpdateEnd");
    h.AnimatorUpdateBegin = RECORD("AnimatorUpdateBegin");
    h.AnimatorUpdateEnd = RECORD("AnimatorUpdateEnd");
    h.LegacyAnimationUpdate = RECORD("LegacyAnimationUpdate");
    h.PhysicsBeforeFixedUpdates = RECORD("PhysicsBeforeFixedUpdates");
    h.PhysicsFixedUpdate = RECORD("PhysicsFixedUpdate");
    h.PhysicsAfterFixedUpdates = RECORD("PhysicsAfterFixedUpdates");
    h.PhysicsTimeStopped = RECORD("PhysicsTimeStopped");
    h.PhysicsClothUpdate = RECORD("PhysicsClothUpdate");
    h.Physics2DFixedUpdate = RECORD("Physics2DFixedUpdate");
    h.Physics2DAfterFixedUpdates = RECORD("Physics2DAfterFixedUpdates");
    h.NavigationUpdate = +[] {
        Trace().push_back("NavigationUpdate");
        if (s_NavigationAction != nullptr)
            s_NavigationAction();
    };
    h.CanvasFrameStart = RECORD("CanvasFrameStart");
    h.CanvasScreenSpaceCameraPrepare = RECORD("CanvasScreenSpaceCameraPrepare");
    h.CanvasWillRender = RECORD("CanvasWillRender");
    h.CanvasWorldSpacePass = RECORD("CanvasWorldSpacePass");
    h.CanvasScreenSpaceCameraPass = RECORD("CanvasScreenSpaceCameraPass");
    h.CanvasOverlayRender = RECORD("CanvasOverlayRender");

    InstallNullGfxDevice();
    PlayerLoopServices& s = GetPlayerLoopServices();
    s_NullHandleInvalid = s.device.HandleInvalidState;
    s.device.HandleInvalidState = +[] {
        Trace().push_back("HandleInvalidState");
        return s_NullHandleInvalid();
    };
    s.device.BeginFrame = RECORD("BeginFrame");
    s.device.EndFrame = RECORD("EndFrame");
    s.device.PresentFrame = +[] {
        Trace().push_back("PresentFrame");
        s_StepsSeenAtPresent = GetFrameTimingStats().fixedStepCount;
    };
    s.device.ResetFrameStats = RECORD("ResetFrameStats");
    s.UpdateProceduralMaterials = RECORD("UpdateProceduralMaterials");
    s.GetScreenWidth = +[] { return 320; };
    s.GetScreenHeight = +[] { return 240; };
    s.SetCursorInsideWindow = +[](bool inside) { Trace().push_back(inside ? "CursorInside" : "CursorOutside"); };
    s.UpdateWebStreams = RECORD("UpdateWebStreams");
    s.UpdatePreloading = RECORD("UpdatePreloading");
    s.UpdateSceneVisibility = RECORD("UpdateSceneVisibility");
    s.AgeTemporaryRenderTextures = RECORD("AgeTemporaryRenderTextures");
    s.AgeTextMeshGenerators = RECORD("AgeTextMeshGenerators");
    s.DeliverPlatformEvents = RECORD("DeliverPlatformEvents");
    s.ProcessGUIInput = RECORD("ProcessGUIInput");
    s.SendMouseEvents = RECORD("SendMouseEvents");
    s.BeginParticleUpdate = RECORD("BeginParticleUpdate");
    s.UpdateLegacyParticles = +[] {
        Trace().push_back("UpdateLegacyParticles");
        if (s_LegacyParticlesAction != nullptr)
            s_LegacyParticlesAction();
    };
    s.EndParticleUpdate = RECORD("EndParticleUpdate");
    s.UpdateAllRenderers = RECORD("UpdateAllRenderers");
    s.UpdateSkinnedMeshes = RECORD("UpdateSkinnedMeshes");
    s.RenderOffscreenCameras = RECORD("RenderOffscreenCameras");
    s.RenderCameras = RECORD("RenderCameras");
    s.RepaintGUI = RECORD("RepaintGUI");
    s.ReleaseIntermediateRenderers = RECORD("ReleaseIntermediateRenderers");
    s.ApplyPendingScreenChanges = +[] {
        Trace().push_back("ApplyPendingScreenChanges");
        return false;
    };
    s.DropProcessedGUIEvents = RECORD("DropProcessedGUIEvents");
    s.AdvanceDynamicFontFrame = RECORD("AdvanceDynamicFontFrame");
    s.ProcessShadersWithErrors = RECORD("ProcessShadersWithErrors");
    s.RunGameServiceCallback = RECORD("RunGameServiceCallback");

    SetPlayerLoopStepObserver([](const char* step) { Trace().push_back(step); });
}

template <class T>
T& CreateManager(int slot)
{
    T* manager = static_cast<T*>(Object::CreateObjectOfClass(T::kClassIDStatic, 0, kMemManager, kCreateObjectDefault));
    manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    SetGameManager(slot, manager);
    return *manager;
}

typedef std::vector<std::string> Steps;

Steps Join(std::initializer_list<Steps> parts)
{
    Steps all;
    for (const Steps& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

const Steps kFrameStart = {"UpdateProceduralMaterials",
                           "CursorInside",
                           "TimeManager.Update",
                           "UpdateWebStreams",
                           "UpdatePreloading",
                           "UpdateSceneVisibility",
                           "AgeTemporaryRenderTextures",
                           "AgeTextMeshGenerators",
                           "CanvasFrameStart",
                           "InputManager.ProcessInput",
                           "DelayedCallManager.Update(RunAtFrameStart)"};
const Steps kFixedStep = {"Audio.FixedUpdate",
                          "FixedBehaviourManager.Update",
                          "AnimatorFixedUpdateBegin",
                          "LegacyAnimationUpdate",
                          "PhysicsFixedUpdate",
                          "Physics2DFixedUpdate",
                          "AnimatorFixedUpdateEnd",
                          "DelayedCallManager.Update(RunAfterFixedStep)"};
const Steps kUpdates = {"PhysicsAfterFixedUpdates",
                        "Physics2DAfterFixedUpdates",
                        "ProcessGUIInput",
                        "NavigationUpdate",
                        "BehaviourManager.Update",
                        "DelayedCallManager.Update(RunAfterUpdate)",
                        "AnimatorUpdateBegin",
                        "LegacyAnimationUpdate",
                        "AnimatorUpdateEnd",
                        "BeginParticleUpdate",
                        "LateBehaviourManager.Update",
                        "DelayedCallManager.Update(RunAfterUpdate)",
                        "Audio.Update",
                        "UpdateLegacyParticles"};
const Steps kDeviceSteps = {"PhysicsClothUpdate", "EndParticleUpdate", "UpdateAllRenderers", "UpdateSkinnedMeshes",
                            "ScriptMessageQueue.DeliverAll", "UpdateManager.Update", "Audio.UpdateVideoTextures"};
const Steps kCanvasPasses = {"CanvasScreenSpaceCameraPrepare", "CanvasWillRender", "CanvasWorldSpacePass",
                             "CanvasScreenSpaceCameraPass"};
const Steps kRender = {"PlayerRender",  "BeginFrame", "RenderOffscreenCameras", "RenderCameras",
                       "CanvasOverlayRender", "RepaintGUI"};
const Steps kFrameEnd = {"DelayedCallManager.Update(RunAtEndOfFrame)",
                         "EndFrame",
                         "PresentRenderedFrame",
                         "PresentFrame",
                         "ReleaseIntermediateRenderers",
                         "ApplyPendingScreenChanges",
                         "InputManager.InputEndFrame",
                         "DropProcessedGUIEvents",
                         "AdvanceDynamicFontFrame",
                         "ProcessShadersWithErrors",
                         "MemoryLabelManager.FrameMaintenance",
                         "RunGameServiceCallback",
                         "ResetFrameStats"};

Steps NormalFrame(int fixedSteps, bool timeStopped)
{
    Steps fixed;
    for (int i = 0; i < fixedSteps; i++)
    {
        if (i == 0)
            fixed.push_back("PhysicsBeforeFixedUpdates");
        fixed.insert(fixed.end(), kFixedStep.begin(), kFixedStep.end());
    }
    Steps stopped;
    if (timeStopped)
        stopped.push_back("PhysicsTimeStopped");
    return Join({kFrameStart, stopped, {"DeliverPlatformEvents"}, fixed, kUpdates, kDeviceSteps, kCanvasPasses,
                 kRender, kFrameEnd});
}

class PlayerLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fresh managers per test: other tests of the process destroy every
        // object or install managers of their own.
        PlayerTests::StartEngineOnce();
        SetTimeSinceStartupSource(FakeNow);
        m_Input = &CreateManager<InputManager>(kInputManager);
        m_Time = &CreateManager<TimeManager>(kTimeManager);
        m_Calls = &CreateManager<DelayedCallManager>(kDelayedCallManager);
        SetDelayedCallManager(m_Calls);
        m_Calls->SetClock(&GetTimeManager().GetDelayedCallClock());
        m_Input->m_MousePosition = Vector2f(10, 10);
        // Build settings left by another test may ask for mouse events.
        m_SavedBuildSettings = GetGameManagerRaw(kBuildSettings);
        SetGameManager(kBuildSettings, nullptr);
        static RecordingAudio audio;
        SetIAudio(&audio);
        m_SavedHooks = GetPlayerLoopHooks();
        m_SavedServices = GetPlayerLoopServices();
        InstallRecordingTables();
        SetNullGfxDeviceLost(false, false);
        s_NavigationAction = nullptr;
        s_LegacyParticlesAction = nullptr;
        TimeManager& time = GetTimeManager();
        time.SetFixedDeltaTime(0.25f);
        time.SetMaximumTimestep(1.0f);
        time.SetTimeScale(1.0f);
        s_Now = 10.0;
        time.ResetTime();
        // The frame after a reset and the frame after a pause take fixed
        // deltas; real time drives the frames after them.
        PlayerLoop();
        PlayerLoop();
        Trace().clear();
    }
    void TearDown() override
    {
        SetPlayerLoopStepObserver(nullptr);
        SetIAudio(nullptr);
        SetNullGfxDeviceLost(false, false);
        GetPlayerLoopHooks() = m_SavedHooks;
        GetPlayerLoopServices() = m_SavedServices;
        SetTimeSinceStartupSource(nullptr);
        SetDelayedCallManager(nullptr);
        SetGameManager(kDelayedCallManager, nullptr);
        SetGameManager(kTimeManager, nullptr);
        SetGameManager(kInputManager, nullptr);
        DestroyObjectWithChecks(m_Calls);
        DestroyObjectWithChecks(m_Time);
        DestroyObjectWithChecks(m_Input);
        SetGameManager(kBuildSettings, m_SavedBuildSettings);
    }

    PlayerLoopHooks m_SavedHooks{};
    PlayerLoopServices m_SavedServices{};
    Object* m_SavedBuildSettings = nullptr;
    InputManager* m_Input = nullptr;
    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Calls = nullptr;

    Steps RunFrame(double seconds, bool expectedResult = true)
    {
        s_Now += seconds;
        Trace().clear();
        EXPECT_EQ(expectedResult, PlayerLoop());
        Steps trace = Trace();
        Trace().clear();
        return trace;
    }
};

TEST_F(PlayerLoopTest, StepsRunInFrameOrderWithZeroOneAndThreeFixedSteps)
{
    struct Case
    {
        double seconds;
        int fixedSteps;
    };
    // Fixed steps of 0.25 s from 0; the frame clock starts this at 0.02 s and
    // the frames follow each other (0.12, 0.32, 1.07).
    const Case cases[] = {{0.1, 0}, {0.2, 1}, {0.75, 3}};
    for (const Case& c : cases)
    {
        s_StepsSeenAtPresent = -1;
        EXPECT_EQ(NormalFrame(c.fixedSteps, false), RunFrame(c.seconds)) << c.fixedSteps << " fixed steps";
        EXPECT_EQ(c.fixedSteps, s_StepsSeenAtPresent) << "the shell reads the step count before presentation";
        const FrameTimingStats& stats = GetFrameTimingStats();
        EXPECT_EQ(0, stats.fixedStepCount);
        EXPECT_EQ(0u, stats.behaviourTicks + stats.fixedBehaviourTicks + stats.delayedCallTicks + stats.renderTicks)
            << "presentation clears every statistic";
    }
}

TEST_F(PlayerLoopTest, StoppedTimeStepsPhysicsOnceAndRunsNoFixedStep)
{
    GetTimeManager().SetTimeScale(0.0f);
    EXPECT_EQ(NormalFrame(0, true), RunFrame(0.75));
}

TEST_F(PlayerLoopTest, LostDeviceSkipsTheWholeFrameUntilItRecovers)
{
    const int frame = GetTimeManager().GetFrameCount();
    SetNullGfxDeviceLost(true, false);
    PreLogCapture log;
    EXPECT_EQ(Steps({"HandleInvalidState"}), RunFrame(0.5, false));
    EXPECT_EQ(frame, GetTimeManager().GetFrameCount()) << "no time step in a skipped frame";
    ASSERT_EQ(1u, log.Entries().size());
    EXPECT_EQ("Skipped frame because GfxDevice is in invalid state (device lost)", log.Entries()[0].message);
    EXPECT_EQ(unsigned(kLog), log.Entries()[0].mode);
    EXPECT_FALSE(IsInsidePlayerLoop()) << "the guard must be cleared on the early way out";

    SetNullGfxDeviceLost(true, true);
    EXPECT_EQ(Join({{"HandleInvalidState"}, NormalFrame(2, false)}), RunFrame(0.0))
        << "a device that recovers runs the whole frame, with the time owed";
}

TEST_F(PlayerLoopTest, DeviceLostMidFrameSkipsDeviceStepsAndDrawingButEndsTheFrame)
{
    s_LegacyParticlesAction = [] { SetNullGfxDeviceLost(true, false); };
    PreLogCapture log;
    const Steps expected =
        Join({kFrameStart, {"DeliverPlatformEvents"}, kUpdates,
              {"EndParticleUpdate", "UpdateAllRenderers", "ScriptMessageQueue.DeliverAll", "UpdateManager.Update"},
              kCanvasPasses, {"PlayerRender", "BeginFrame", "HandleInvalidState"}, kFrameEnd});
    EXPECT_EQ(expected, RunFrame(0.1));
    ASSERT_EQ(1u, log.Entries().size());
    EXPECT_EQ("Skipped rendering frame because GfxDevice is in invalid state (device lost)",
              log.Entries()[0].message);
    EXPECT_FALSE(IsFrameRendered());
}

TEST_F(PlayerLoopTest, RecursiveCallIsRefusedOnceAndDoesNotNest)
{
    static bool innerResult = false;
    s_NavigationAction = [] { innerResult = PlayerLoop(); };
    PreLogCapture log;
    EXPECT_EQ(NormalFrame(1, false), RunFrame(0.3));
    EXPECT_TRUE(innerResult);
    ASSERT_EQ(1u, log.Entries().size());
    EXPECT_EQ("PlayerLoop called recursively!", log.Entries()[0].message);
    EXPECT_EQ(unsigned(kError), log.Entries()[0].mode);
    EXPECT_FALSE(IsInsidePlayerLoop());
}

TEST_F(PlayerLoopTest, MouseEventsGoToScriptsOnlyWhenTheContentUsesThem)
{
    BuildSettings& build = CreateManager<BuildSettings>(kBuildSettings);
    for (bool uses : {false, true})
    {
        build.usesOnMouseEvents = uses;
        const Steps trace = RunFrame(0.1);
        const auto gui = std::find(trace.begin(), trace.end(), "ProcessGUIInput");
        ASSERT_NE(trace.end(), gui);
        EXPECT_EQ(uses ? "SendMouseEvents" : "NavigationUpdate", *(gui + 1)) << "uses mouse events: " << uses;
    }
    SetGameManager(kBuildSettings, nullptr);
    DestroyObjectWithChecks(&build);
}

TEST_F(PlayerLoopTest, CursorInsideWindowIncludesTheScreenEdges)
{
    struct Case
    {
        float x, y;
        const char* expected;
    };
    const Case cases[] = {{0, 0, "CursorInside"},   {320, 240, "CursorInside"},  {-0.5f, 10, "CursorOutside"},
                          {10, 240.5f, "CursorOutside"}, {321, 0, "CursorOutside"}};
    for (const Case& c : cases)
    {
        GetInputManager().m_MousePosition = Vector2f(c.x, c.y);
        Steps trace = RunFrame(0.1);
        ASSERT_GE(trace.size(), 2u);
        EXPECT_EQ(c.expected, trace[1]) << c.x << "," << c.y;
    }
}
} // namespace
