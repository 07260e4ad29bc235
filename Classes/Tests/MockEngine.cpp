// The engine side of the border, replaced by a recorder for the shell's tests.

#include "Classes/Tests/MockEngine.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Platform/EngineBridge.h"
#include "Runtime/Platform/TouchInput.h"

namespace MockEngine
{
// Built on first use and shared by all callers, so calls pile up until Reset clears them.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

State& GetState()
{
    static State state;
    return state;
}

// The selected rendering API is kept outside State, so it has to be put back separately.
void Reset()
{
    Calls().clear();
    GetState() = State();
    SetSelectedRenderingAPI(0);
}

std::string Joined(const std::vector<std::string>& calls)
{
    std::string text;
    for (const std::string& call : calls)
        text += (text.empty() ? "" : ", ") + call;
    return text;
}
} // namespace MockEngine

using MockEngine::Calls;
using MockEngine::GetState;

bool EngineParseCommandLine(int, char**)
{
    Calls().push_back("EngineParseCommandLine");
    return true;
}

void StartEngineWithoutGraphics(const char* dataFolder)
{
    Calls().push_back(std::string("StartEngineWithoutGraphics ") + dataFolder);
}

// Tells the shell that graphics exist before the sensors start; anything the shell records in
// answer lands after this call's own entry.
void StartEngineGraphics()
{
    Calls().push_back("StartEngineGraphics");
    NotifyShellGfxInited();
    StartInputSensors();
}

// An empty std::function throws when called, so the hook runs only if a test has set one.
void StartEngineContent()
{
    Calls().push_back("StartEngineContent");
    if (GetState().duringLoad)
        GetState().duringLoad();
}

namespace
{
void (*gLoadWaitCallback)() = nullptr;
}

// Takes no arguments and returns a pointer to a void function without parameters.
void (*MockEngine::LoadWaitCallback())()
{
    return gLoadWaitCallback;
}

void SetEngineLoadWaitCallback(void (*callback)())
{
    gLoadWaitCallback = callback;
}

void ShutdownEngine()
{
    Calls().push_back("ShutdownEngine");
}

// While paused this leaves neither an entry nor a present.
void RunEngineFrame()
{
    if (GetState().pause != 0)
        return;
    Calls().push_back("RunEngineFrame");
    OrvexFrameStats stats = {};
    NotifyShellPresent(&stats);
}

// Has no pause check, so it presents a frame even while the engine is paused.
void RunPausedEngineFrame()
{
    Calls().push_back("RunPausedEngineFrame");
    OrvexFrameStats stats = {};
    NotifyShellPresent(&stats);
}

void ProcessShellInput()
{
    if (GetState().pause != 0)
        return;
    UpdateTouchFrame();
}

void SetEngineFocus(bool focused)
{
    Calls().push_back(focused ? "SetEngineFocus true" : "SetEngineFocus false");
}

// Pausing and resuming each add two entries, so expected lists need PlayerPrefsSync after both.
void SetEnginePaused(bool paused)
{
    GetState().pause = paused ? 2 : 0;
    Calls().push_back(paused ? "SetEnginePaused true" : "SetEnginePaused false");
    Calls().push_back("PlayerPrefsSync");
}

// Only 2 counts as paused here, while any nonzero value stops frames: with pause at 1,
// RunEngineFrame does nothing and this returns false.
bool IsEnginePaused()
{
    return GetState().pause == 2;
}

int GetShellTargetFrameRate()
{
    return ShellTargetFrameRateFor(GetState().targetFrameRate);
}

bool IsRenderingAPIAllowed(int api)
{
    return IsRenderingAPIAllowedBySetting(GetState().targetGraphics, api);
}

bool GetSettingUse32BitDisplayBuffer()
{
    return true;
}

bool GetSettingUse24BitDepthBuffer()
{
    return true;
}

bool GetSettingUseOSAutorotation()
{
    return true;
}

int GetSettingTargetResolution()
{
    return 0;
}

int GetSettingAccelerometerFrequency()
{
    return 60;
}

// Zero is a real setting: 0 with a default of 4 passes 0 on, and -1 passes 4.
int GetQualityAntiAliasing(int defaultValue)
{
    return ClampAntiAliasing(GetState().antiAliasing >= 0 ? GetState().antiAliasing : defaultValue);
}
