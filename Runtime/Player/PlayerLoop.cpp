/*
 * Runs one frame of the player in a fixed order: device check, time, loading and input, then the
 * fixed steps, the frame updates of scripts, animation and particles, and last rendering,
 * presenting and clean-up. PlayerLoop guards the entry and RunFrame holds the order, calling
 * modules through their slots so that an absent one does nothing. Timers add up the cost of
 * sections in shared statistics, which presenting clears, and an optional observer hears the name
 * of many steps just before they run.
 */
#include "Runtime/Player/PlayerLoop.h"

#include <chrono>
#include <cmath>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Behaviour/BehaviourManager.h"
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
#include "Runtime/Core/Logging/Assert.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/CommonScriptClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/GUIState.h"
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
#include "Runtime/Player/NativeToScriptQueue.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/WebRequest/WebRequestModule.h"
#include "Runtime/Serialize/BuildSettings.h"
#include "Runtime/Serialize/WebFile/WebStreamLoader.h"

namespace
{
FrameTimingStats gStats = {};
// At most one observer; null means none.
PlayerLoopStepObserver gObserver = nullptr;
bool gInsideLoop = false;
// Set at the end of PlayerRender and cleared by presenting, so the delayed calls at the end of the
// frame still find it set.
bool gFrameRendered = false;

// Nanoseconds of a steady clock with no defined starting point: only the difference of two
// readings means anything.
uint64_t Ticks()
{
    return uint64_t(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Adds the time of its scope to one statistics field.
class SectionTimer
{
public:
    explicit SectionTimer(uint64_t& field)
        : m_Field(field),
          m_Start(Ticks())
    {
    }
    // Adds instead of assigning, so sections that run several times a frame sum up: two scopes of
    // 300 and 500 ns leave 800 in the field.
    ~SectionTimer() { m_Field += Ticks() - m_Start; }

private:
    uint64_t& m_Field;
    uint64_t m_Start;
};

void Observe(const char* step)
{
    if (gObserver != nullptr)
        gObserver(step);
}

// Modules are looked up at each call, never kept across a step: script code
// running inside a step may unregister one.
IPlayerGfxDevice& Device()
{
    return GetModule<IPlayerGfxDevice>();
}

// The step is announced even without a manager, and before the timer starts, so the observer's own
// time is not counted.
void RunDelayedCalls(uint32_t mask, const char* step)
{
    Observe(step);
    SectionTimer timer(gStats.delayedCallTicks);
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->Update(mask);
}

void UpdateCursorInsideWindow()
{
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return;
    IScreenManager& screen = GetModule<IScreenManager>();
    const float width = float(screen.GetScreenWidth());
    const float height = float(screen.GetScreenHeight());
    const Vector2f& mouse = input->m_MousePosition;
    // Both edges count as inside: at a width of 800, x = 800 is in and 800.5 is out. With a screen
    // of 0 by 0 only the point (0, 0) is inside.
    screen.SetCursorInsideWindow(mouse.x >= 0.0f && mouse.x <= width && mouse.y >= 0.0f && mouse.y <= height);
}

void UpdatePreloading()
{
    Observe("PreloadManager.UpdatePreloading");
    if (PreloadManager* preload = GetPreloadManagerPtr())
        preload->UpdatePreloading();
}

// The script side hit-tests the pointer against the cameras and sends the
// OnMouse messages; content without that script class gets nothing.
void SendMouseEvents()
{
    Observe("SendMouseEvents.DoSendMouseEvents");
    MonoManager* scripts = GetMonoManagerIfPresent();
    if (scripts == nullptr)
        return;
    ScriptingMethodPtr method = scripts->GetCommonClasses().SendMouseEvents_DoSendMouseEvents;
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    // The arguments are positional and must keep the order of the script method's parameters.
    invocation.AddInt(GetModule<IGUI>().IsMouseUsed() ? 1 : 0);
    invocation.AddInt(1); // cameras rendering into textures take no part
    invocation.Invoke();
}

// Draws the frame: offscreen cameras first, then the other cameras, the overlay canvases over them
// and the GUI on top. It gives up without setting gFrameRendered if the device is lost and can't
// be recovered.
void PlayerRender()
{
    for (;;)
    {
        // Tested in every round, since after a recovery the device may no longer be inside a frame
        // and needs a new one begun.
        if (!Device().IsInsideFrame())
            Device().BeginFrame();
        if (Device().IsValidState())
            break;
        if (!Device().HandleInvalidState())
        {
            LogMessage("Skipped rendering frame because GfxDevice is in invalid state (device lost)", 0, "", __LINE__,
                       kLog);
            return;
        }
    }
    GetModule<IRendering>().RenderOffscreenCameras();
    GetModule<IRendering>().RenderCameras();
    GetModule<IUICanvas>().OverlayRender();
    GetModule<IGUI>().Repaint();
    gFrameRendered = true;
}

void FixedSteps(TimeManager* time)
{
    int steps = 0;
    // With three steps due, BeforeFixedUpdates runs once, the body three times, and the count ends
    // at 3. With none due, or no time manager, physics gets no BeforeFixedUpdates and the count is
    // 0.
    while (time != nullptr && time->StepFixedTime())
    {
        if (steps == 0)
            GetModule<IPhysics>().BeforeFixedUpdates();
        steps++;
        GetModule<IAudio>().StepFixed();
        {
            Observe("FixedBehaviourManager.Update");
            SectionTimer timer(gStats.fixedBehaviourTicks);
            GetFixedBehaviourManager().Update();
        }
        {
            SectionTimer timer(gStats.animationTicks);
            // The animator pass is split around physics: it begins before the simulation and ends
            // after it, within the same step. Both halves add to the same animation time.
            GetModule<IAnimation>().AnimatorFixedUpdateBegin();
            GetModule<ILegacyAnimation>().Update();
        }
        {
            SectionTimer timer(gStats.physicsTicks);
            GetModule<IPhysics>().FixedUpdate();
            GetModule<IPhysics2D>().FixedUpdate();
        }
        {
            SectionTimer timer(gStats.animationTicks);
            GetModule<IAnimation>().AnimatorFixedUpdateEnd();
        }
        RunDelayedCalls(RunAfterFixedStep, "DelayedCallManager.Update(RunAfterFixedStep)");
    }
    gStats.fixedStepCount = steps;
}

void FrameUpdateManager(int slot)
{
    // An empty slot is skipped. The cast is unchecked, so the slot must hold a GameManager.
    if (GameManager* manager = static_cast<GameManager*>(GetGameManagerRaw(slot)))
        manager->FrameUpdate();
}

// Returns false only when the device is lost and can't be recovered, in which case the frame ends
// before time moves or any script runs.
bool RunFrame()
{
    if (!Device().IsValidState())
    {
        gFrameRendered = false;
        if (!Device().HandleInvalidState())
        {
            LogMessage("Skipped frame because GfxDevice is in invalid state (device lost)", 0, "", __LINE__, kLog);
            return false;
        }
    }
    GetModule<IRendering>().UpdateProceduralMaterials();
    UpdateCursorInsideWindow();

    TimeManager* time = GetTimeManagerPtr();
    Observe("TimeManager.Update");
    // Comes ahead of the steps that use time; the pointer is kept for the time-scale test and the
    // fixed steps below.
    if (time != nullptr)
        time->Update();
    Observe("UpdateWebStreams");
    // Moves the downloads on (no network thread calls into the engine), then
    // the web streams that read them.
    PumpWebRequests();
    UpdatePreloading();
    GetModule<IRendering>().UpdateSceneVisibility();
    GetModule<IRendering>().AgeTemporaryRenderTextures();
    GetModule<IText>().AgeTextMeshGenerators();
    GetModule<IUICanvas>().FrameStart();
    Observe("InputManager.ProcessInput");
    // Has to precede the fixed steps and behaviours, which thereby see this frame's input.
    // InputEndFrame closes it near the end of the frame.
    if (InputManager* input = GetInputManagerPtr())
        input->ProcessInput();
    RunDelayedCalls(RunAtFrameStart, "DelayedCallManager.Update(RunAtFrameStart)");

    // A tolerance in place of a test for exactly zero: a scale of 0 or 0.0000005 counts as
    // stopped, 0.001 does not.
    if (time != nullptr && std::fabs(time->GetTimeScale()) < 1e-6f)
        GetModule<IPhysics>().TimeStopped();
    GetModule<IPlatform>().DeliverPlatformEvents();

    FixedSteps(time);
    // Called in every frame that gets this far, even one without a fixed step, unlike
    // BeforeFixedUpdates.
    GetModule<IPhysics>().AfterFixedUpdates();
    GetModule<IPhysics2D>().AfterFixedUpdates();

    GetModule<IGUI>().ProcessInput();
    BuildSettings* build = GetBuildSettingsIfLoaded();
    if (build != nullptr && build->usesOnMouseEvents)
        SendMouseEvents();
    GetModule<INavigation>().Update();
    {
        Observe("BehaviourManager.Update");
        SectionTimer timer(gStats.behaviourTicks);
        GetBehaviourManager().Update();
    }
    RunDelayedCalls(RunAfterUpdate, "DelayedCallManager.Update(RunAfterUpdate)");
    {
        SectionTimer timer(gStats.animationTicks);
        GetModule<IAnimation>().AnimatorUpdateBegin();
        GetModule<ILegacyAnimation>().Update();
        GetModule<IAnimation>().AnimatorUpdateEnd();
    }
    FrameUpdateManager(kNetworkManager);
    FrameUpdateManager(kMasterServerInterface);
    // Opens the particle update that EndUpdateAll closes. The late behaviours, legacy particles
    // and cloth run in between.
    GetModule<IParticles>().BeginUpdateAll();
    {
        Observe("LateBehaviourManager.Update");
        SectionTimer timer(gStats.behaviourTicks);
        GetLateBehaviourManager().Update();
    }
    // The second run with this mask in a frame: it follows the late behaviours as the first
    // follows the ordinary ones.
    RunDelayedCalls(RunAfterUpdate, "DelayedCallManager.Update(RunAfterUpdate)");
    GetModule<IAudio>().StepFrame();
    GetModule<IParticles>().UpdateLegacyParticles();
    // The state is asked again before each step that needs the device, since it may have been lost
    // during the steps since the check at the top.
    if (Device().IsValidState())
        GetModule<IPhysics>().ClothUpdate();
    GetModule<IParticles>().EndUpdateAll();
    GetModule<IRendering>().UpdateAllRenderers();
    if (Device().IsValidState())
    {
        SectionTimer timer(gStats.skinningTicks);
        GetModule<IRendering>().UpdateSkinnedMeshes();
    }
    Observe("ScriptMessageQueue.DeliverAll");
    // Comes before the canvas steps and rendering, so what the receivers change can still show in
    // this frame.
    GetScriptMessageQueue().DeliverAll();
    Observe("UpdateManager.Update");
    GetUpdateManager().Update();
    if (Device().IsValidState())
        GetModule<IAudio>().UpdateVideos();
    // The canvases are placed before scripts get their will-render call, and that call comes
    // before any batches are queued, so changes made in it are included. Overlay canvases wait for
    // PlayerRender.
    GetModule<IUICanvas>().ScreenSpaceCameraPrepare();
    GetModule<IUICanvas>().WillRender();
    GetModule<IUICanvas>().WorldSpacePass();
    GetModule<IUICanvas>().ScreenSpaceCameraPass();
    {
        SectionTimer timer(gStats.renderTicks);
        Observe("PlayerRender");
        PlayerRender();
        Observe("DelayedCallManager.Update(RunAtEndOfFrame)");
        // Called directly and not through RunDelayedCalls, whose timer would count the same time a
        // second time beside the render section.
        if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
            calls->Update(RunAtEndOfFrame);
        // Closes the frame that PlayerRender made sure was open, after the end-of-frame calls,
        // which can therefore still work inside it.
        Device().EndFrame();
    }
    // Outside the timer: presenting clears the statistics it would add to.
    Observe("PresentRenderedFrame");
    PresentRenderedFrame();
    GetModule<IRendering>().ReleaseIntermediateRenderers();
    if (GetModule<IScreenManager>().ApplyPendingScreenChanges())
        gFrameRendered = false;
    Observe("InputManager.InputEndFrame");
    // Only now, when the scripts of this frame have run, may the per-frame input be closed.
    if (InputManager* input = GetInputManagerPtr())
        input->InputEndFrame();
    GetModule<IGUI>().DropProcessedEvents();
    // What no one took this frame goes: an event lives for one frame at most.
    GetGUIEventQueue().Clear();
    GetModule<IText>().AdvanceDynamicFontFrame();
    GetModule<IShaders>().ProcessShadersWithErrors();
    Observe("MemoryLabelManager.FrameMaintenance");
    GetMemoryLabelManager().FrameMaintenance(false);
    GetModule<IPlatform>().RunGameServiceCallback();
    Device().ResetFrameStats();
    return true;
}
} // namespace

// A reference to the live totals: they grow while a frame runs and go back to zero at each
// present, so a caller who wants to keep them must copy them first.
const FrameTimingStats& GetFrameTimingStats()
{
    return gStats;
}

void SetPlayerLoopStepObserver(PlayerLoopStepObserver observer)
{
    gObserver = observer;
}

bool IsInsidePlayerLoop()
{
    return gInsideLoop;
}

bool IsFrameRendered()
{
    return gFrameRendered;
}

// Also starts the statistics afresh, so it must not run inside a SectionTimer scope: the timer
// would add its time to the cleared totals when it ends.
void PresentRenderedFrame()
{
    Device().PresentFrame();
    gFrameRendered = false;
    gStats = FrameTimingStats();
}

bool PlayerLoop()
{
    ORVEX_ASSERT_MAIN_THREAD();
    if (gInsideLoop)
    {
        LogMessage("PlayerLoop called recursively!", 0, "", __LINE__, kError);
        // A nested call runs no frame yet returns true, which keeps false for a frame skipped over
        // a lost device.
        return true;
    }
    gInsideLoop = true;
    bool result = false;
    try
    {
        result = RunFrame();
    }
    catch (...)
    {
        // Without this an exception from a step would leave the flag set, and every later call
        // would be turned away as recursive.
        gInsideLoop = false;
        throw;
    }
    gInsideLoop = false;
    return result;
}
