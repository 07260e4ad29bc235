/*
 * Runs PlayerLoop against recording modules and compares the order of its steps with expected
 * lists. Recorders for the modules and an observer installed in the loop append step names to one
 * shared trace, so calls into modules and the loop's own steps appear in a single sequence. The
 * fixture replaces the clock, the managers and the modules, runs two frames to settle the time,
 * and puts things back afterwards. Each test then moves the fake clock, runs a frame through
 * RunFrame and compares the trace with one put together from the constant step lists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/ModuleInterfaces/IGUI.h"
#include "Runtime/Player/ModuleInterfaces/ILegacyAnimation.h"
#include "Runtime/Player/ModuleInterfaces/INavigation.h"
#include "Runtime/Player/ModuleInterfaces/IParticles.h"
#include "Runtime/Player/ModuleInterfaces/IPlatform.h"
#include "Runtime/Player/ModuleInterfaces/IPlayerGfxDevice.h"
#include "Runtime/Player/ModuleInterfaces/IRendering.h"
#include "Runtime/Player/ModuleInterfaces/IScreenManager.h"
#include "Runtime/Player/ModuleInterfaces/IShaders.h"
#include "Runtime/Player/ModuleInterfaces/IText.h"
#include "Runtime/Player/ModuleInterfaces/IUICanvas.h"
#include "Runtime/Player/ModuleInterfaces/ModuleInterfaces.h"
#include "Runtime/Player/GUIState.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Tests/PlayerTestFixture.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialize/BuildSettings.h"

namespace PlayerLoopTests
{
// Shared by the recorders and the step observer. RunFrame empties it around each frame, so a test
// sees the steps of one frame.
std::vector<std::string>& Trace()
{
    static std::vector<std::string> trace;
    return trace;
}

// The fake clock in seconds. It stands still during a frame, since SetUp and RunFrame are what
// move it, which makes the number of fixed steps exact.
double gNow = 0.0;
double FakeNow()
{
    return gNow;
}

void Record(const char* step)
{
    Trace().push_back(step);
}

// Every module the loop reaches, recording each call under the name of its step.
class RecordingAudio : public NullAudio
{
public:
    // Pausing sound and stopping or pausing videos are recorded although no expected list holds
    // them, so a frame that called them would fail the comparison.
    void SetPaused(bool) override { Record("Audio.SetPause"); }
    void StepFixed() override { Record("Audio.FixedUpdate"); }
    void StepFrame() override { Record("Audio.Update"); }
    void StopVideos() override { Record("Audio.StopVideoTextures"); }
    void UpdateVideos() override { Record("Audio.UpdateVideoTextures"); }
    void PauseVideos() override { Record("Audio.PauseVideoTextures"); }
};

class RecordingPhysics : public NullPhysics
{
public:
    void BeforeFixedUpdates() override { Record("PhysicsBeforeFixedUpdates"); }
    void FixedUpdate() override { Record("PhysicsFixedUpdate"); }
    void AfterFixedUpdates() override { Record("PhysicsAfterFixedUpdates"); }
    void TimeStopped() override { Record("PhysicsTimeStopped"); }
    void ClothUpdate() override { Record("PhysicsClothUpdate"); }
};

class RecordingPhysics2D : public IPhysics2D
{
public:
    void FixedUpdate() override { Record("Physics2DFixedUpdate"); }
    void AfterFixedUpdates() override { Record("Physics2DAfterFixedUpdates"); }
};

class RecordingAnimation : public IAnimation
{
public:
    void AnimatorFixedUpdateBegin() override { Record("AnimatorFixedUpdateBegin"); }
    void AnimatorFixedUpdateEnd() override { Record("AnimatorFixedUpdateEnd"); }
    void AnimatorUpdateBegin() override { Record("AnimatorUpdateBegin"); }
    void AnimatorUpdateEnd() override { Record("AnimatorUpdateEnd"); }
};

class RecordingLegacyAnimation : public ILegacyAnimation
{
public:
    // Appears twice in the expected order, once inside each fixed step and once in the frame's
    // update, because the loop calls the same method from both places.
    void Update() override { Record("LegacyAnimationUpdate"); }
};

// What a module does besides recording itself (a recursive call, a lost device, ...).
class RecordingNavigation : public INavigation
{
public:
    void Update() override
    {
        // Recorded before the action runs, so whatever the action adds to the trace comes after
        // this step.
        Record("NavigationUpdate");
        if (action)
            action();
    }
    // Empty unless a test sets it. Calling an empty std::function throws, hence the check before
    // the call.
    std::function<void()> action;
};

class RecordingCanvas : public IUICanvas
{
public:
    void FrameStart() override { Record("CanvasFrameStart"); }
    void ScreenSpaceCameraPrepare() override { Record("CanvasScreenSpaceCameraPrepare"); }
    void WillRender() override { Record("CanvasWillRender"); }
    void WorldSpacePass() override { Record("CanvasWorldSpacePass"); }
    void ScreenSpaceCameraPass() override { Record("CanvasScreenSpaceCameraPass"); }
    void OverlayRender() override { Record("CanvasOverlayRender"); }
};

// The null device's validity and recovery, with its frame calls recorded.
class RecordingDevice : public NullPlayerGfxDevice
{
public:
    // The answer comes from the null device, as set through SetLost. A normal frame does not
    // contain this step, so an extra query of a valid device would fail the comparison.
    bool HandleInvalidState() override
    {
        Record("HandleInvalidState");
        return NullPlayerGfxDevice::HandleInvalidState();
    }
    void BeginFrame() override { Record("BeginFrame"); }
    void EndFrame() override { Record("EndFrame"); }
    void PresentFrame() override
    {
        Record("PresentFrame");
        // Sampled here because the statistics are back to zero once the frame is over, and the
        // test could not read the count afterwards.
        stepsSeenAtPresent = GetFrameTimingStats().fixedStepCount;
    }
    void ResetFrameStats() override { Record("ResetFrameStats"); }
    // Minus one means that no frame was presented, since zero is a valid number of fixed steps.
    int stepsSeenAtPresent = -1;
};

// Start-up and shutdown calls stay unrecorded: they never run inside a frame.
class RecordingRendering : public NullRendering
{
public:
    void UpdateProceduralMaterials() override { Record("UpdateProceduralMaterials"); }
    void UpdateSceneVisibility() override { Record("UpdateSceneVisibility"); }
    void AgeTemporaryRenderTextures() override { Record("AgeTemporaryRenderTextures"); }
    void UpdateAllRenderers() override { Record("UpdateAllRenderers"); }
    void UpdateSkinnedMeshes() override { Record("UpdateSkinnedMeshes"); }
    void RenderOffscreenCameras() override { Record("RenderOffscreenCameras"); }
    void RenderCameras() override { Record("RenderCameras"); }
    void ReleaseIntermediateRenderers() override { Record("ReleaseIntermediateRenderers"); }
};

class RecordingParticles : public IParticles
{
public:
    void BeginUpdateAll() override { Record("BeginParticleUpdate"); }
    // This is the last step of the updates and comes just before the steps that need the device,
    // so an action here can lose the device in the middle of a frame.
    void UpdateLegacyParticles() override
    {
        Record("UpdateLegacyParticles");
        if (legacyAction)
            legacyAction();
    }
    void EndUpdateAll() override { Record("EndParticleUpdate"); }
    std::function<void()> legacyAction;
};

class RecordingGUI : public NullGUI
{
public:
    void ProcessInput() override
    {
        Record("ProcessGUIInput");
        // The queue's size at the moment the GUI would read it. This recorder takes no events and
        // its DropProcessedEvents only records, so a queue found empty after the frame was not
        // emptied by the GUI module.
        queuedAtProcessInput = GetGUIEventQueue().Size();
    }
    size_t queuedAtProcessInput = 0;
    void Repaint() override { Record("RepaintGUI"); }
    void DropProcessedEvents() override { Record("DropProcessedGUIEvents"); }
};

class RecordingText : public NullText
{
public:
    void AgeTextMeshGenerators() override { Record("AgeTextMeshGenerators"); }
    void AdvanceDynamicFontFrame() override { Record("AdvanceDynamicFontFrame"); }
};

class RecordingShaders : public NullShaders
{
public:
    void ProcessShadersWithErrors() override { Record("ProcessShadersWithErrors"); }
};

class RecordingScreen : public NullScreenManager
{
public:
    // Together with the height of 240 this sets the window that the cursor tests measure against.
    int GetScreenWidth() override { return 320; }
    int GetScreenHeight() override { return 240; }
    // The flag becomes part of the step's name, so the trace itself shows on which side of the
    // window edge the loop placed the cursor.
    void SetCursorInsideWindow(bool inside) override { Record(inside ? "CursorInside" : "CursorOutside"); }
    bool ApplyPendingScreenChanges() override
    {
        Record("ApplyPendingScreenChanges");
        return false;
    }
};

class RecordingPlatform : public NullPlatform
{
public:
    void DeliverPlatformEvents() override { Record("DeliverPlatformEvents"); }
    void RunGameServiceCallback() override { Record("RunGameServiceCallback"); }
};

// Registers every recorder for its lifetime and then puts back what was there.
struct RecordingModules
{
    // The recorders are declared before the registrations. Members are destroyed in reverse order,
    // so each registration ends while its recorder still exists and no slot is left pointing at a
    // dead module.
    RecordingAudio audio;
    RecordingPhysics physics;
    RecordingPhysics2D physics2D;
    RecordingAnimation animation;
    RecordingLegacyAnimation legacyAnimation;
    RecordingNavigation navigation;
    RecordingCanvas canvas;
    RecordingDevice device;
    RecordingRendering rendering;
    RecordingParticles particles;
    RecordingGUI gui;
    RecordingText text;
    RecordingShaders shaders;
    RecordingScreen screen;
    RecordingPlatform platform;

    // The template argument is the interface and not the recorder's own type, because the slot the
    // loop looks in belongs to the interface.
    ScopedModuleRegistration<IAudio> audioRegistration{audio};
    ScopedModuleRegistration<IPhysics> physicsRegistration{physics};
    ScopedModuleRegistration<IPhysics2D> physics2DRegistration{physics2D};
    ScopedModuleRegistration<IAnimation> animationRegistration{animation};
    ScopedModuleRegistration<ILegacyAnimation> legacyAnimationRegistration{legacyAnimation};
    ScopedModuleRegistration<INavigation> navigationRegistration{navigation};
    ScopedModuleRegistration<IUICanvas> canvasRegistration{canvas};
    ScopedModuleRegistration<IPlayerGfxDevice> deviceRegistration{device};
    ScopedModuleRegistration<IRendering> renderingRegistration{rendering};
    ScopedModuleRegistration<IParticles> particlesRegistration{particles};
    ScopedModuleRegistration<IGUI> guiRegistration{gui};
    ScopedModuleRegistration<IText> textRegistration{text};
    ScopedModuleRegistration<IShaders> shadersRegistration{shaders};
    ScopedModuleRegistration<IScreenManager> screenRegistration{screen};
    ScopedModuleRegistration<IPlatform> platformRegistration{platform};
};

// Creates a manager, wakes it and then puts it in its slot, so the slot does not hold a manager
// that has not been woken. The caller must clear the slot and destroy the object when done.
template <class T>
T& CreateManager(int slot)
{
    T* manager = static_cast<T*>(Object::CreateObjectOfClass(T::kClassIDStatic, 0, kMemManager, kCreateObjectDefault));
    manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    SetGameManager(slot, manager);
    return *manager;
}

typedef std::vector<std::string> Steps;

// Joins the lists in order and keeps duplicates. An empty list adds nothing, which lets
// NormalFrame pass parts that are absent from a given frame.
Steps Join(std::initializer_list<Steps> parts)
{
    Steps all;
    for (const Steps& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Names such as TimeManager.Update come from the step observer, the others from the recorders. The
// cursor step stands at index 1, and the test of the window edges reads it there.
const Steps kFrameStart = {"UpdateProceduralMaterials",
                           "CursorInside",
                           "TimeManager.Update",
                           "UpdateWebStreams",
                           "PreloadManager.UpdatePreloading",
                           "UpdateSceneVisibility",
                           "AgeTemporaryRenderTextures",
                           "AgeTextMeshGenerators",
                           "CanvasFrameStart",
                           "InputManager.ProcessInput",
                           "DelayedCallManager.Update(RunAtFrameStart)"};
// One whole fixed step, repeated for each step the frame takes. The legacy animation and both
// physics steps run between the begin and the end of the animator.
const Steps kFixedStep = {"Audio.FixedUpdate",        "FixedBehaviourManager.Update",
                          "AnimatorFixedUpdateBegin", "LegacyAnimationUpdate",
                          "PhysicsFixedUpdate",       "Physics2DFixedUpdate",
                          "AnimatorFixedUpdateEnd",   "DelayedCallManager.Update(RunAfterFixedStep)"};
// Runs in each frame, even one without a fixed step, so the two AfterFixedUpdates calls do not
// depend on a step having happened. Delayed calls run twice: after the behaviours' update and
// after their late update.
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
// A valid device gets all of these. If it is lost by now, the cloth, skinned mesh and video
// texture steps drop out and the rest still run.
const Steps kDeviceSteps = {"PhysicsClothUpdate",
                            "EndParticleUpdate",
                            "UpdateAllRenderers",
                            "UpdateSkinnedMeshes",
                            "ScriptMessageQueue.DeliverAll",
                            "UpdateManager.Update",
                            "Audio.UpdateVideoTextures"};
// Kept apart from the drawing steps because these passes run even when the device was lost earlier
// in the frame.
const Steps kCanvasPasses = {"CanvasScreenSpaceCameraPrepare", "CanvasWillRender", "CanvasWorldSpacePass",
                             "CanvasScreenSpaceCameraPass"};
// With a lost device this list stops after BeginFrame, and HandleInvalidState takes the place of
// the drawing.
const Steps kRender = {"PlayerRender",  "BeginFrame",          "RenderOffscreenCameras",
                       "RenderCameras", "CanvasOverlayRender", "RepaintGUI"};
// Runs in full even when drawing was skipped, so each BeginFrame gets its EndFrame.
// PresentRenderedFrame is the loop's own step and PresentFrame is the device call it leads to.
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

// Builds the trace expected from a frame with a valid device. Three fixed steps, for example, add
// 25 entries: PhysicsBeforeFixedUpdates once and then three times the eight entries of kFixedStep.
Steps NormalFrame(int fixedSteps, bool timeStopped)
{
    Steps fixed;
    for (int i = 0; i < fixedSteps; i++)
    {
        // The call comes once, ahead of the first fixed step, so a frame without fixed steps does
        // not have it.
        if (i == 0)
            fixed.push_back("PhysicsBeforeFixedUpdates");
        fixed.insert(fixed.end(), kFixedStep.begin(), kFixedStep.end());
    }
    Steps stopped;
    if (timeStopped)
        stopped.push_back("PhysicsTimeStopped");
    return Join({kFrameStart,
                 stopped,
                 {"DeliverPlatformEvents"},
                 fixed,
                 kUpdates,
                 kDeviceSteps,
                 kCanvasPasses,
                 kRender,
                 kFrameEnd});
}

class PlayerLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fresh managers per test: other tests of the process destroy every
        // object or install managers of their own.
        PlayerTests::StartEngineOnce();
        // Installed before the managers are made, so that any time they read is already the fake
        // one.
        SetTimeSinceStartupSource(FakeNow);
        m_Input = &CreateManager<InputManager>(kInputManager);
        m_Time = &CreateManager<TimeManager>(kTimeManager);
        m_Calls = &CreateManager<DelayedCallManager>(kDelayedCallManager);
        // The delayed call manager is registered twice, in its slot and through this setter, and
        // TearDown has to undo both.
        SetDelayedCallManager(m_Calls);
        // Delayed calls take their time from the time manager, which therefore has to be in its
        // slot by now.
        m_Calls->SetClock(&GetTimeManager().GetDelayedCallClock());
        // A point inside the 320 by 240 window, because the normal frame expects CursorInside.
        m_Input->m_MousePosition = Vector2f(10, 10);
        // Build settings left by another test may ask for mouse events.
        m_SavedBuildSettings = GetGameManagerRaw(kBuildSettings);
        // An empty slot makes the loop send no mouse events, which is what the normal frame
        // expects.
        SetGameManager(kBuildSettings, nullptr);
        m_Modules = std::make_unique<RecordingModules>();
        // The observer writes into the recorders' trace, so the two kinds of step interleave in
        // the order they happen.
        SetPlayerLoopStepObserver([](const char* step) { Trace().push_back(step); });
        TimeManager& time = GetTimeManager();
        time.SetFixedDeltaTime(0.25f);
        // The limit has to be at least 0.75 s, the longest frame of these tests, or that frame
        // would be cut short and take fewer fixed steps.
        time.SetMaximumTimestep(1.0f);
        time.SetTimeScale(1.0f);
        // The clock still has the value of the previous test. It is set before ResetTime so that
        // every test counts from the same start.
        gNow = 10.0;
        time.ResetTime();
        // The frame after a reset and the frame after a pause take fixed
        // deltas; real time drives the frames after them.
        PlayerLoop();
        PlayerLoop();
        // Drops the steps of the two settling frames.
        Trace().clear();
    }
    void TearDown() override
    {
        SetPlayerLoopStepObserver(nullptr);
        // Ends the registrations, which restores the modules that were there before the test.
        m_Modules.reset();
        SetTimeSinceStartupSource(nullptr);
        SetDelayedCallManager(nullptr);
        // The slots are emptied before the managers are destroyed, so no slot points at a dead
        // object in between.
        SetGameManager(kDelayedCallManager, nullptr);
        SetGameManager(kTimeManager, nullptr);
        SetGameManager(kInputManager, nullptr);
        // Goes before the time manager, because it was given that manager's clock.
        DestroyObjectWithChecks(m_Calls);
        DestroyObjectWithChecks(m_Time);
        DestroyObjectWithChecks(m_Input);
        SetGameManager(kBuildSettings, m_SavedBuildSettings);
    }

    // Held by pointer so that TearDown can end the registrations at a chosen moment, before the
    // managers go.
    std::unique_ptr<RecordingModules> m_Modules;
    // What the slot held before the test, possibly null. The fixture does not own it and only puts
    // it back.
    Object* m_SavedBuildSettings = nullptr;
    InputManager* m_Input = nullptr;
    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Calls = nullptr;

    // Moves the clock, runs one frame and returns its steps. Zero seconds is allowed and runs a
    // frame at the same clock reading as the last one.
    Steps RunFrame(double seconds, bool expectedResult = true)
    {
        gNow += seconds;
        Trace().clear();
        // An EXPECT, because the ASSERT macros return from the function without a value and cannot
        // be used where one is returned.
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
    // The first frame ends at 0.12 s, before the fixed step at 0.25, so none runs. The second ends
    // at 0.32 and takes that step. The third ends at 1.07 and takes those at 0.5, 0.75 and 1.0.
    for (const Case& c : cases)
    {
        // Without this a frame that was not presented could pass on the count of the frame before
        // it.
        m_Modules->device.stepsSeenAtPresent = -1;
        EXPECT_EQ(NormalFrame(c.fixedSteps, false), RunFrame(c.seconds)) << c.fixedSteps << " fixed steps";
        EXPECT_EQ(c.fixedSteps, m_Modules->device.stepsSeenAtPresent)
            << "the shell reads the step count before presentation";
        const FrameTimingStats& stats = GetFrameTimingStats();
        EXPECT_EQ(0, stats.fixedStepCount);
        EXPECT_EQ(0u, stats.behaviourTicks + stats.fixedBehaviourTicks + stats.delayedCallTicks + stats.renderTicks)
            << "presentation clears every statistic";
    }
}

TEST_F(PlayerLoopTest, StoppedTimeStepsPhysicsOnceAndRunsNoFixedStep)
{
    // At normal speed these 0.75 s would bring three fixed steps. With a scale of zero there are
    // none, and PhysicsTimeStopped appears once in their stead.
    GetTimeManager().SetTimeScale(0.0f);
    EXPECT_EQ(NormalFrame(0, true), RunFrame(0.75));
}

// Removes each occurrence of the given names and keeps the order of the rest, so a step that moved
// when a module went away still fails the comparison.
Steps Without(const Steps& steps, const Steps& removed)
{
    Steps kept;
    for (const std::string& step : steps)
    {
        if (std::find(removed.begin(), removed.end(), step) == removed.end())
            kept.push_back(step);
    }
    return kept;
}

// A module's registration as the loop test switches it.
struct ModuleSwitch
{
    const char* name;
    std::function<void(bool registered)> set;
    std::function<bool()> present;
    // The steps that vanish from a normal frame while the module is unregistered.
    Steps steps;
};

// The interface is named explicitly in each call, because the slot belongs to it. The first lambda
// holds the module by reference, so the module must outlive the switch. The second needs no
// capture, since the type alone finds the slot.
template <class Interface>
ModuleSwitch Switch(const char* name, Interface& module, Steps steps)
{
    return {name, [&module](bool registered) { GetModuleSlot<Interface>().Set(registered ? &module : nullptr); },
            [] { return GetModuleSlot<Interface>().IsPresent(); }, std::move(steps)};
}

TEST_F(PlayerLoopTest, UnregisteredModuleIsSkippedWithoutMovingTheOtherStepsAndCalledAgainOnceBack)
{
    RecordingModules& m = *m_Modules;
    // Each list holds what the module adds to a normal frame. PhysicsTimeStopped and
    // HandleInvalidState are left out because time runs and the device is valid here.
    const ModuleSwitch switches[] = {
        Switch<IPhysics>(
            "physics", m.physics,
            {"PhysicsBeforeFixedUpdates", "PhysicsFixedUpdate", "PhysicsAfterFixedUpdates", "PhysicsClothUpdate"}),
        Switch<IAudio>("audio", m.audio, {"Audio.FixedUpdate", "Audio.Update", "Audio.UpdateVideoTextures"}),
        Switch<IUICanvas>("UI canvas", m.canvas,
                          {"CanvasFrameStart", "CanvasScreenSpaceCameraPrepare", "CanvasWillRender",
                           "CanvasWorldSpacePass", "CanvasScreenSpaceCameraPass", "CanvasOverlayRender"}),
        Switch<IPlayerGfxDevice>("graphics device", m.device,
                                 {"BeginFrame", "EndFrame", "PresentFrame", "ResetFrameStats"}),
        Switch<IRendering>("rendering", m.rendering,
                           {"UpdateProceduralMaterials", "UpdateSceneVisibility", "AgeTemporaryRenderTextures",
                            "UpdateAllRenderers", "UpdateSkinnedMeshes", "RenderOffscreenCameras", "RenderCameras",
                            "ReleaseIntermediateRenderers"}),
    };
    // Frames of 0.25 s take one fixed step each.
    for (const ModuleSwitch& module : switches)
    {
        // Writes to the slot directly, past the scoped registration. Setting it back below
        // restores the same pointer that registration had put there.
        module.set(false);
        EXPECT_FALSE(module.present()) << module.name << " still present after unregistering";
        // The clock goes from 0.02 s to 0.27, 0.52 and so on, passing one multiple of 0.25 per
        // frame, so the fixed step count stays at one through all the switches.
        EXPECT_EQ(Without(NormalFrame(1, false), module.steps), RunFrame(0.25)) << "frame without " << module.name;
        module.set(true);
        EXPECT_TRUE(module.present()) << module.name;
        // A full frame after the gap shows that the loop looks the module up again and that its
        // absence left nothing behind.
        EXPECT_EQ(NormalFrame(1, false), RunFrame(0.25)) << module.name << " registered again";
    }
}

TEST_F(PlayerLoopTest, LostDeviceSkipsTheWholeFrameUntilItRecovers)
{
    const int frame = GetTimeManager().GetFrameCount();
    // The first flag loses the device and the second says whether HandleInvalidState can bring it
    // back.
    m_Modules->device.SetLost(true, false);
    PreLogCapture log;
    EXPECT_EQ(Steps({"HandleInvalidState"}), RunFrame(0.5, false));
    EXPECT_EQ(frame, GetTimeManager().GetFrameCount()) << "no time step in a skipped frame";
    ASSERT_EQ(1u, log.Entries().size());
    EXPECT_EQ("Skipped frame because GfxDevice is in invalid state (device lost)", log.Entries()[0].message);
    EXPECT_EQ(unsigned(kLog), log.Entries()[0].mode);
    EXPECT_FALSE(IsInsidePlayerLoop()) << "the guard must be cleared on the early way out";

    m_Modules->device.SetLost(true, true);
    // The clock does not move for this call, but the skipped 0.5 s were not used up: 0.02 plus 0.5
    // passes the fixed steps at 0.25 and 0.5, hence two of them.
    EXPECT_EQ(Join({{"HandleInvalidState"}, NormalFrame(2, false)}), RunFrame(0.0))
        << "a device that recovers runs the whole frame, with the time owed";
}

TEST_F(PlayerLoopTest, DeviceLostMidFrameSkipsDeviceStepsAndDrawingButEndsTheFrame)
{
    m_Modules->particles.legacyAction = [this] { m_Modules->device.SetLost(true, false); };
    PreLogCapture log;
    // The frame ends at 0.12 s and so has no fixed step. The device is lost at the end of
    // kUpdates, after which the loop checks it again before drawing and gives up there.
    const Steps expected =
        Join({kFrameStart,
              {"DeliverPlatformEvents"},
              kUpdates,
              {"EndParticleUpdate", "UpdateAllRenderers", "ScriptMessageQueue.DeliverAll", "UpdateManager.Update"},
              kCanvasPasses,
              {"PlayerRender", "BeginFrame", "HandleInvalidState"},
              kFrameEnd});
    // RunFrame expects true here, unlike for a device already lost at the start, because the frame
    // did run to its end.
    EXPECT_EQ(expected, RunFrame(0.1));
    ASSERT_EQ(1u, log.Entries().size());
    EXPECT_EQ("Skipped rendering frame because GfxDevice is in invalid state (device lost)", log.Entries()[0].message);
    EXPECT_FALSE(IsFrameRendered());
}

// Events queued while input was read are there for the frame's GUI and
// scripts, and gone when it ends, whether or not anyone took them.
TEST_F(PlayerLoopTest, GUIEventsLastUntilTheEndOfTheirFrame)
{
    InputEvent down;
    down.type = InputEvent::kMouseDown;
    GetGUIEventQueue().Push(down);
    GetGUIEventQueue().Push(down);
    RunFrame(0.1);
    // Sampled by the recorder in the middle of the frame, while the check below reads the queue
    // after it.
    EXPECT_EQ(2u, m_Modules->gui.queuedAtProcessInput) << "the frame's GUI did not see the queued events";
    EXPECT_EQ(0u, GetGUIEventQueue().Size()) << "the frame left its events for the next one";
}

TEST_F(PlayerLoopTest, RecursiveCallIsRefusedOnceAndDoesNotNest)
{
    // Static, so the lambda can write to it without a capture.
    static bool innerResult = false;
    m_Modules->navigation.action = [] { innerResult = PlayerLoop(); };
    PreLogCapture log;
    // The clock reaches 0.32 s, which gives one fixed step. The inner call must add no step of its
    // own, so the trace equals that of a plain frame.
    EXPECT_EQ(NormalFrame(1, false), RunFrame(0.3));
    // A refused call still returns true; false is what a frame skipped for a lost device returns.
    EXPECT_TRUE(innerResult);
    ASSERT_EQ(1u, log.Entries().size());
    EXPECT_EQ("PlayerLoop called recursively!", log.Entries()[0].message);
    EXPECT_EQ(unsigned(kError), log.Entries()[0].mode);
    // The refusal must leave the outer call's guard alone, and the outer call must still clear it
    // at its end.
    EXPECT_FALSE(IsInsidePlayerLoop());
}

TEST_F(PlayerLoopTest, MouseEventsGoToScriptsOnlyWhenTheContentUsesThem)
{
    // Fills the slot that SetUp emptied. It is emptied again below before the object is destroyed,
    // and TearDown then restores the earlier settings.
    BuildSettings& build = CreateManager<BuildSettings>(kBuildSettings);
    for (bool uses : {false, true})
    {
        build.usesOnMouseEvents = uses;
        const Steps trace = RunFrame(0.1);
        const auto gui = std::find(trace.begin(), trace.end(), "ProcessGUIInput");
        // Stops the test here, because the next check reads the element after this one.
        ASSERT_NE(trace.end(), gui);
        // Mouse events, when used, go between the GUI's input and the navigation update. Otherwise
        // navigation follows the GUI directly, as in kUpdates.
        EXPECT_EQ(uses ? "SendMouseEvents.DoSendMouseEvents" : "NavigationUpdate", *(gui + 1))
            << "uses mouse events: " << uses;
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
    // Both edges count as inside, so x runs from 0 to 320 and y from 0 to 240. The half values
    // catch a comparison made after cutting to whole numbers: -0.5 would become 0 and 240.5 would
    // become 240, and both would pass as inside.
    const Case cases[] = {{0, 0, "CursorInside"},
                          {320, 240, "CursorInside"},
                          {-0.5f, 10, "CursorOutside"},
                          {10, 240.5f, "CursorOutside"},
                          {321, 0, "CursorOutside"}};
    for (const Case& c : cases)
    {
        GetInputManager().m_MousePosition = Vector2f(c.x, c.y);
        Steps trace = RunFrame(0.1);
        ASSERT_GE(trace.size(), 2u);
        // Index 1 is the cursor step, right after UpdateProceduralMaterials in kFrameStart.
        EXPECT_EQ(c.expected, trace[1]) << c.x << "," << c.y;
    }
}
} // namespace PlayerLoopTests
