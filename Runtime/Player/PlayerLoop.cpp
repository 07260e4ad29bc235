#include "Runtime/Player/PlayerLoop.h"

#include <chrono>
#include <cmath>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Behaviour/BehaviourManager.h"
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/ModuleInterfaces/ModuleInterfaces.h"
#include "Runtime/Player/NativeToScriptQueue.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialize/BuildSettings.h"

namespace
{
PlayerLoopHooks s_Hooks = {};
PlayerLoopServices s_Services = {};
FrameTimingStats s_Stats = {};
PlayerLoopStepObserver s_Observer = nullptr;
bool s_InsideLoop = false;
bool s_FrameRendered = false;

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
    explicit SectionTimer(uint64_t& field) : m_Field(field), m_Start(Ticks()) {}
    ~SectionTimer() { m_Field += Ticks() - m_Start; }

private:
    uint64_t& m_Field;
    uint64_t m_Start;
};

void Observe(const char* step)
{
    if (s_Observer != nullptr)
        s_Observer(step);
}

void Call(PlayerLoopFunction function)
{
    if (function != nullptr)
        function();
}

bool DeviceIsValid()
{
    return s_Services.device.IsValidState == nullptr || s_Services.device.IsValidState();
}

bool DeviceRecovers()
{
    return s_Services.device.HandleInvalidState != nullptr && s_Services.device.HandleInvalidState();
}

void RunDelayedCalls(uint32_t mask, const char* step)
{
    Observe(step);
    SectionTimer timer(s_Stats.delayedCallTicks);
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->Update(mask);
}

void UpdateCursorInsideWindow()
{
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr || s_Services.SetCursorInsideWindow == nullptr)
        return;
    const float width = s_Services.GetScreenWidth != nullptr ? float(s_Services.GetScreenWidth()) : 0.0f;
    const float height = s_Services.GetScreenHeight != nullptr ? float(s_Services.GetScreenHeight()) : 0.0f;
    const Vector2f& mouse = input->m_MousePosition;
    s_Services.SetCursorInsideWindow(mouse.x >= 0.0f && mouse.x <= width && mouse.y >= 0.0f && mouse.y <= height);
}

void PlayerRender()
{
    PlayerGfxDeviceHooks& device = s_Services.device;
    for (;;)
    {
        if (device.BeginFrame != nullptr && !(device.IsInsideFrame != nullptr && device.IsInsideFrame()))
            device.BeginFrame();
        if (DeviceIsValid())
            break;
        if (!DeviceRecovers())
        {
            LogMessage("Skipped rendering frame because GfxDevice is in invalid state (device lost)", 0, "",
                       __LINE__, kLog);
            return;
        }
    }
    Call(s_Services.RenderOffscreenCameras);
    Call(s_Services.RenderCameras);
    Call(s_Hooks.CanvasOverlayRender);
    Call(s_Services.RepaintGUI);
    s_FrameRendered = true;
}

void FixedSteps(TimeManager* time)
{
    int steps = 0;
    while (time != nullptr && time->StepFixedTime())
    {
        if (steps == 0)
            Call(s_Hooks.PhysicsBeforeFixedUpdates);
        steps++;
        if (IAudio* audio = GetIAudio())
            audio->FixedUpdate();
        {
            Observe("FixedBehaviourManager.Update");
            SectionTimer timer(s_Stats.fixedBehaviourTicks);
            GetFixedBehaviourManager().Update();
        }
        {
            SectionTimer timer(s_Stats.animationTicks);
            Call(s_Hooks.AnimatorFixedUpdateBegin);
            Call(s_Hooks.LegacyAnimationUpdate);
        }
        {
            SectionTimer timer(s_Stats.physicsTicks);
            Call(s_Hooks.PhysicsFixedUpdate);
            Call(s_Hooks.Physics2DFixedUpdate);
        }
        {
            SectionTimer timer(s_Stats.animationTicks);
            Call(s_Hooks.AnimatorFixedUpdateEnd);
        }
        RunDelayedCalls(RunAfterFixedStep, "DelayedCallManager.Update(RunAfterFixedStep)");
    }
    s_Stats.fixedStepCount = steps;
}

void FrameUpdateManager(int slot)
{
    if (GameManager* manager = static_cast<GameManager*>(GetGameManagerRaw(slot)))
        manager->FrameUpdate();
}

bool RunFrame()
{
    if (!DeviceIsValid())
    {
        s_FrameRendered = false;
        if (!DeviceRecovers())
        {
            LogMessage("Skipped frame because GfxDevice is in invalid state (device lost)", 0, "", __LINE__, kLog);
            return false;
        }
    }
    Call(s_Services.UpdateProceduralMaterials);
    UpdateCursorInsideWindow();

    TimeManager* time = GetTimeManagerPtr();
    Observe("TimeManager.Update");
    if (time != nullptr)
        time->Update();
    Call(s_Services.UpdateWebStreams);
    Call(s_Services.UpdatePreloading);
    Call(s_Services.UpdateSceneVisibility);
    Call(s_Services.AgeTemporaryRenderTextures);
    Call(s_Services.AgeTextMeshGenerators);
    Call(s_Hooks.CanvasFrameStart);
    Observe("InputManager.ProcessInput");
    if (InputManager* input = GetInputManagerPtr())
        input->ProcessInput();
    RunDelayedCalls(RunAtFrameStart, "DelayedCallManager.Update(RunAtFrameStart)");

    if (time != nullptr && std::fabs(time->GetTimeScale()) < 1e-6f)
        Call(s_Hooks.PhysicsTimeStopped);
    Call(s_Services.DeliverPlatformEvents);

    FixedSteps(time);
    Call(s_Hooks.PhysicsAfterFixedUpdates);
    Call(s_Hooks.Physics2DAfterFixedUpdates);

    Call(s_Services.ProcessGUIInput);
    BuildSettings* build = GetBuildSettingsIfLoaded();
    if (build != nullptr && build->usesOnMouseEvents)
        Call(s_Services.SendMouseEvents);
    Call(s_Hooks.NavigationUpdate);
    {
        Observe("BehaviourManager.Update");
        SectionTimer timer(s_Stats.behaviourTicks);
        GetBehaviourManager().Update();
    }
    RunDelayedCalls(RunAfterUpdate, "DelayedCallManager.Update(RunAfterUpdate)");
    {
        SectionTimer timer(s_Stats.animationTicks);
        Call(s_Hooks.AnimatorUpdateBegin);
        Call(s_Hooks.LegacyAnimationUpdate);
        Call(s_Hooks.AnimatorUpdateEnd);
    }
    FrameUpdateManager(kNetworkManager);
    FrameUpdateManager(kMasterServerInterface);
    Call(s_Services.BeginParticleUpdate);
    {
        Observe("LateBehaviourManager.Update");
        SectionTimer timer(s_Stats.behaviourTicks);
        GetLateBehaviourManager().Update();
    }
    RunDelayedCalls(RunAfterUpdate, "DelayedCallManager.Update(RunAfterUpdate)");
    if (IAudio* audio = GetIAudio())
        audio->Update();
    Call(s_Services.UpdateLegacyParticles);
    if (DeviceIsValid())
        Call(s_Hooks.PhysicsClothUpdate);
    Call(s_Services.EndParticleUpdate);
    Call(s_Services.UpdateAllRenderers);
    if (DeviceIsValid())
    {
        SectionTimer timer(s_Stats.skinningTicks);
        Call(s_Services.UpdateSkinnedMeshes);
    }
    Observe("ScriptMessageQueue.DeliverAll");
    GetScriptMessageQueue().DeliverAll();
    Observe("UpdateManager.Update");
    GetUpdateManager().Update();
    if (DeviceIsValid())
    {
        if (IAudio* audio = GetIAudio())
            audio->UpdateVideoTextures();
    }
    Call(s_Hooks.CanvasScreenSpaceCameraPrepare);
    Call(s_Hooks.CanvasWillRender);
    Call(s_Hooks.CanvasWorldSpacePass);
    Call(s_Hooks.CanvasScreenSpaceCameraPass);
    {
        SectionTimer timer(s_Stats.renderTicks);
        Observe("PlayerRender");
        PlayerRender();
        Observe("DelayedCallManager.Update(RunAtEndOfFrame)");
        if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
            calls->Update(RunAtEndOfFrame);
        Call(s_Services.device.EndFrame);
    }
    // Outside the timer: presenting clears the statistics it would add to.
    Observe("PresentRenderedFrame");
    PresentRenderedFrame();
    Call(s_Services.ReleaseIntermediateRenderers);
    if (s_Services.ApplyPendingScreenChanges != nullptr && s_Services.ApplyPendingScreenChanges())
        s_FrameRendered = false;
    Observe("InputManager.InputEndFrame");
    if (InputManager* input = GetInputManagerPtr())
        input->InputEndFrame();
    Call(s_Services.DropProcessedGUIEvents);
    Call(s_Services.AdvanceDynamicFontFrame);
    Call(s_Services.ProcessShadersWithErrors);
    Observe("MemoryLabelManager.FrameMaintenance");
    GetMemoryLabelManager().FrameMaintenance(false);
    Call(s_Services.RunGameServiceCallback);
    Call(s_Services.device.ResetFrameStats);
    return true;
}

// The null device.
bool s_NullLost = false;
bool s_NullRecoverable = false;
int s_NullPresentCount = 0;
PlayerLoopFunction s_NullPresentCallback = nullptr;

bool NullIsValid()
{
    return !s_NullLost;
}
bool NullHandleInvalid()
{
    if (s_NullRecoverable)
        s_NullLost = false;
    return !s_NullLost;
}
void NullPresent()
{
    s_NullPresentCount++;
    Call(s_NullPresentCallback);
}
} // namespace

PlayerLoopHooks& GetPlayerLoopHooks()
{
    return s_Hooks;
}

PlayerLoopServices& GetPlayerLoopServices()
{
    return s_Services;
}

const FrameTimingStats& GetFrameTimingStats()
{
    return s_Stats;
}

void SetPlayerLoopStepObserver(PlayerLoopStepObserver observer)
{
    s_Observer = observer;
}

bool IsInsidePlayerLoop()
{
    return s_InsideLoop;
}

bool IsFrameRendered()
{
    return s_FrameRendered;
}

void PresentRenderedFrame()
{
    Call(s_Services.device.PresentFrame);
    s_FrameRendered = false;
    s_Stats = FrameTimingStats();
}

bool PlayerLoop()
{
    if (s_InsideLoop)
    {
        LogMessage("PlayerLoop called recursively!", 0, "", __LINE__, kError);
        return true;
    }
    s_InsideLoop = true;
    bool result = false;
    try
    {
        result = RunFrame();
    }
    catch (...)
    {
        s_InsideLoop = false;
        throw;
    }
    s_InsideLoop = false;
    return result;
}

void InstallNullGfxDevice()
{
    PlayerGfxDeviceHooks& device = s_Services.device;
    device = PlayerGfxDeviceHooks();
    device.IsValidState = NullIsValid;
    device.HandleInvalidState = NullHandleInvalid;
    device.PresentFrame = NullPresent;
}

void SetNullGfxDeviceLost(bool lost, bool recoverable)
{
    s_NullLost = lost;
    s_NullRecoverable = recoverable;
}

int GetNullGfxDevicePresentCount()
{
    return s_NullPresentCount;
}

void SetNullGfxDevicePresentCallback(PlayerLoopFunction callback)
{
    s_NullPresentCallback = callback;
}
