// Runs a handful of script behaviours on the engine's own frame: the engine is
// started the way the player starts it (minus a data folder), and each frame
// is one PlayerLoop. The engine's clock is the demo's, advanced by fixed
// amounts between frames, so the trace is the same on every run and machine.
// Every call the behaviours receive is printed with the loop step it happened
// in. With --golden <file> the trace is compared with the file instead and a
// difference fails; --pace-ms <n> lets n ms of real time pass between frames
// (the trace must not change).

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
#include "Runtime/Core/Logging/ConsoleStreams.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "ScriptAPI/AsyncOperation.h"
#include "ScriptAPI/MonoBehaviour.h"

namespace
{
using ScriptRuntime::Enumerator;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

std::vector<std::string> g_Trace;
std::string g_Step = "setup";
// Printed as it happens (unless compared with a golden trace), so the engine's
// own messages, the logged exception among them, appear where they belong.
bool g_PrintTrace = false;

void Record(const std::string& line)
{
    g_Trace.push_back(line);
    if (g_PrintTrace)
    {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
}

void Trace(const std::string& line)
{
    Record("[" + g_Step + "] " + line);
}

std::string Seconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.3f", seconds);
    return text;
}

int Frame()
{
    return GetTimeManager().GetFrameCount();
}

// The engine's time source.
double g_Now = 0.0;
double DemoNow()
{
    return g_Now;
}

int g_FixedStepsThisFrame = 0;

void ObserveStep(const char* step)
{
    g_Step = step;
    if (std::strcmp(step, "FixedBehaviourManager.Update") == 0)
        g_FixedStepsThisFrame++;
}

void CaptureException(const std::string& message, const std::string& stackTrace, const std::string& fullStackTrace,
                      int errorNum, const char* file, int line, unsigned mode, int instanceID, int identifier)
{
    Object* object = FindObjectByInstanceID(instanceID);
    std::string firstLine = message.substr(0, message.find('\n'));
    static const char* const kTypeNames[] = {"an error", "an assertion", "a warning", "a log", "an exception"};
    Trace("logged as " + std::string(kTypeNames[LogTypeFromMode(mode)]) + " for " + (object ? object->GetName() : "?") +
          ", the other behaviours go on: " + firstLine);
    DispatchLogMessage(message, stackTrace, fullStackTrace, errorNum, file, line, mode, instanceID, identifier);
}

// The data of the demo's load "arrives" when the frame pump opens the gate, so
// the frame in which the load completes does not depend on thread timing.
class LoadGate
{
public:
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Open = true;
        m_Changed.notify_all();
    }
    void WaitUntilOpen()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [this] { return m_Open; });
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Open = false;
};
LoadGate g_LoadGate;

// Runs on the preload thread and completes there; the preload step of a later
// frame hands the completion to its waiter.
class DemoLoadOperation final : public PreloadManagerOperation
{
public:
    void Perform() override
    {
        g_LoadGate.WaitUntilOpen();
        MarkDone();
    }
    bool HasIntegrateMainThread() override { return false; }
    void IntegrateMainThread() override { MarkDone(); }
};

// Until the preload thread has finished its queue (only once nothing is left
// waiting for a gate or for main-thread integration).
void WaitForPreloadThread()
{
    while (GetPreloadManager().IsLoadingOrQueued())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
} // namespace

// Every engine call of the life cycle.
class DemoLifecycle : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(DemoLifecycle, OrvexEngine::MonoBehaviour)
public:
    void Awake() { Trace("Lifecycle.Awake"); }
    void OnEnable() { Trace("Lifecycle.OnEnable"); }
    void Start() { Trace("Lifecycle.Start"); }
    void FixedUpdate() { Trace("Lifecycle.FixedUpdate, fixed time " + Seconds(GetTimeManager().GetCurTime())); }
    void Update()
    {
        TimeManager& time = GetTimeManager();
        Trace("Lifecycle.Update frame " + std::to_string(Frame()) + ", time " + Seconds(time.GetCurTime()) +
              ", delta " + Seconds(time.GetDeltaTime()));
    }
    void LateUpdate() { Trace("Lifecycle.LateUpdate"); }
    void OnDisable() { Trace("Lifecycle.OnDisable"); }
    void OnDestroy() { Trace("Lifecycle.OnDestroy"); }
};
ORVEX_SCRIPT_CLASS(DemoLifecycle, "Assembly-CSharp.dll", "", "DemoLifecycle")
{
    c.Method<&DemoLifecycle::Awake>("Awake");
    c.Method<&DemoLifecycle::OnEnable>("OnEnable");
    c.Method<&DemoLifecycle::Start>("Start");
    c.Method<&DemoLifecycle::FixedUpdate>("FixedUpdate");
    c.Method<&DemoLifecycle::Update>("Update");
    c.Method<&DemoLifecycle::LateUpdate>("LateUpdate");
    c.Method<&DemoLifecycle::OnDisable>("OnDisable");
    c.Method<&DemoLifecycle::OnDestroy>("OnDestroy");
}

// Start is a coroutine that walks through every kind of wait.
class DemoCoroutines : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(DemoCoroutines, OrvexEngine::MonoBehaviour)
public:
    Enumerator Start()
    {
        Trace("Coroutines.Start begins");
        co_yield nullptr;
        Trace("Coroutines: after yield null, time " + Seconds(GetTimeManager().GetCurTime()));
        co_yield OrvexEngine::WaitForSeconds::New(0.5f);
        Trace("Coroutines: after WaitForSeconds(0.5), time " + Seconds(GetTimeManager().GetCurTime()));
        co_yield OrvexEngine::WaitForFixedUpdate::New();
        Trace("Coroutines: after WaitForFixedUpdate, fixed time " + Seconds(GetTimeManager().GetCurTime()));
        co_yield OrvexEngine::WaitForEndOfFrame::New();
        Trace("Coroutines: after WaitForEndOfFrame");
        co_yield StartCoroutine(Inner());
        Trace("Coroutines: after nested coroutine");
    }
    Enumerator Inner()
    {
        Trace("Coroutines.Inner begins");
        co_yield nullptr;
        Trace("Coroutines.Inner ends");
    }
};
ORVEX_SCRIPT_CLASS(DemoCoroutines, "Assembly-CSharp.dll", "", "DemoCoroutines")
{
    c.Method<&DemoCoroutines::Start>("Start");
    c.Method<&DemoCoroutines::Inner>("Inner");
}

// Waits on a load run by the engine's preload thread.
class DemoLoader : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(DemoLoader, OrvexEngine::MonoBehaviour)
public:
    void Start() { StartCoroutine(Load()); }
    Enumerator Load()
    {
        DemoLoadOperation* operation = new DemoLoadOperation();
        GetPreloadManager().AddToQueue(operation);
        Ref<OrvexEngine::AsyncOperation> handle = OrvexEngine::AsyncOperation::Wrap(operation);
        Trace("Loader: operation queued, done " + std::string(handle->get_isDone() ? "true" : "false") + ", progress " +
              Seconds(handle->get_progress()));
        co_yield handle;
        Trace("Loader: operation done " + std::string(handle->get_isDone() ? "true" : "false") + ", progress " +
              Seconds(handle->get_progress()));
    }
};
ORVEX_SCRIPT_CLASS(DemoLoader, "Assembly-CSharp.dll", "", "DemoLoader")
{
    c.Method<&DemoLoader::Start>("Start");
    c.Method<&DemoLoader::Load>("Load");
}

// Two endless coroutines, stopped in frame 3: one by name, one by handle.
class DemoStopper : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(DemoStopper, OrvexEngine::MonoBehaviour)
public:
    Ref<OrvexEngine::Coroutine> tock;

    void Start()
    {
        StartCoroutineByName(String::FromUtf8("Tick"), nullptr);
        tock = StartCoroutine(Tock());
    }
    Enumerator Tick()
    {
        for (int i = 1;; ++i)
        {
            Trace("Stopper.Tick " + std::to_string(i));
            co_yield nullptr;
        }
    }
    Enumerator Tock()
    {
        for (int i = 1;; ++i)
        {
            Trace("Stopper.Tock " + std::to_string(i));
            co_yield nullptr;
        }
    }
    void Update()
    {
        if (Frame() != 3)
            return;
        StopCoroutineByName(String::FromUtf8("Tick"));
        StopCoroutine(tock);
        Trace("Stopper: stopped Tick by name and Tock by handle");
    }
};
ORVEX_SCRIPT_CLASS(DemoStopper, "Assembly-CSharp.dll", "", "DemoStopper")
{
    c.Field("tock", &DemoStopper::tock);
    c.Method<&DemoStopper::Start>("Start");
    c.Method<&DemoStopper::Tick>("Tick");
    c.Method<&DemoStopper::Tock>("Tock");
    c.Method<&DemoStopper::Update>("Update");
}

// Throws in frame 2; the other behaviours carry on, and so does it afterwards.
class DemoFaulty : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(DemoFaulty, OrvexEngine::MonoBehaviour)
public:
    void Update()
    {
        Trace("Faulty.Update frame " + std::to_string(Frame()));
        if (Frame() == 2)
            ScriptRuntime::RaiseArgumentException("faulty behaviour fails in frame 2");
    }
};
ORVEX_SCRIPT_CLASS(DemoFaulty, "Assembly-CSharp.dll", "", "DemoFaulty")
{
    c.Method<&DemoFaulty::Update>("Update");
}

namespace
{
// The shell's clock advance before each frame, seconds. The first frame after
// a time reset and the one after it take the time manager's own steps (none,
// then the nominal 0.02 s); from the third on, these amounts drive the frame
// clock. Fixed steps are 0.25 s, so frames 3 to 7 run 1, 3, 0, 1 and 1 of them.
const double kFrameAdvance[] = {0.25, 0.25, 0.25, 0.75, 0.125, 0.25, 0.125};
const int kFrameCount = int(sizeof(kFrameAdvance) / sizeof(kFrameAdvance[0]));
const float kFixedStep = 0.25f;

// The engine start of the player (PlayerInitEngineNoGraphics,
// PlayerInitEngineGraphics, PlayerLoadFirstLevel) without a data folder: every
// manager comes from code, and the script manager is told the demo's modules.
bool StartEngine()
{
    PlayerInitializeProcess();
    SetTimeSinceStartupSource(DemoNow);
    if (!InitScriptingRuntime("", {}))
        return false;
    CreatePersistentManager();
    if (!InitializeEngineNoGraphics())
        return false;
    if (!InitializeEngineGraphics())
        return false;

    // The script manager is made first, so that it wakes up once, knowing its modules.
    MonoManager* scripts = static_cast<MonoManager*>(
        Object::CreateObjectOfClass(ClassID(MonoManager), 0, kMemScriptManager, kCreateObjectDefault));
    scripts->SetAssemblyNames({"OrvexEngine.dll", "Assembly-CSharp.dll"});
    scripts->AwakeAfterLoad(kDefaultAwakeFromLoad);
    LoadedObjectAwakeQueue noLoadedObjects;
    AssignManagersFromLoadedObjects(noLoadedObjects);
    TimeManager* time = GetTimeManagerPtr();
    DelayedCallManager* calls = GetDelayedCallManagerPtr();
    if (GetMonoManagerIfPresent() != scripts || time == nullptr || calls == nullptr)
        return false;
    calls->SetClock(&time->GetDelayedCallClock());
    time->SetFixedDeltaTime(kFixedStep);
    time->SetMaximumTimestep(1.0f);
    time->AwakeAfterLoad(kDefaultAwakeFromLoad);
    time->ResetTime();
    return true;
}

GameObject& SpawnBehaviour(const char* name, const ScriptRuntime::Class& klass)
{
    GameObject& go = CreateGameObject(name, "Transform", nullptr);
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
        Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->SetScriptClass(&klass);
    go.AddComponentInternal(behaviour);
    return go;
}

void BetweenFrames(const std::string& line)
{
    g_Step = "between frames";
    Trace(line);
}

std::vector<std::string> RunDemo(int paceMilliseconds)
{
    SetScriptingLogDispatch(&CaptureException);
    g_Step = "setup";
    GameObject& lifecycle = SpawnBehaviour("Lifecycle", DemoLifecycle::StaticClass());
    SpawnBehaviour("Coroutines", DemoCoroutines::StaticClass());
    SpawnBehaviour("Loader", DemoLoader::StaticClass());
    SpawnBehaviour("Stopper", DemoStopper::StaticClass());
    SpawnBehaviour("Faulty", DemoFaulty::StaticClass());

    SetPlayerLoopStepObserver(&ObserveStep);
    for (int frame = 1; frame <= kFrameCount; ++frame)
    {
        if (frame == 4)
        {
            BetweenFrames("the load's data arrives");
            g_LoadGate.Open();
            WaitForPreloadThread();
        }
        if (frame == 6)
        {
            BetweenFrames("destroying Lifecycle");
            DestroyObjectWithChecks(&lifecycle);
        }
        if (paceMilliseconds > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(paceMilliseconds));
        g_Now += kFrameAdvance[frame - 1];
        Record("== frame " + std::to_string(frame) + ", shell clock " + Seconds(g_Now) + " ==");
        g_FixedStepsThisFrame = 0;
        PlayerLoop();
        Record("   fixed steps in frame " + std::to_string(frame) + ": " + std::to_string(g_FixedStepsThisFrame));
    }
    SetPlayerLoopStepObserver(nullptr);
    g_Step = "quit";
    // Never leave the preload thread parked on a closed gate.
    g_LoadGate.Open();
    PlayerCleanup();
    SetScriptingLogDispatch(nullptr);
    return g_Trace;
}

int CompareWithGolden(const std::vector<std::string>& trace, const char* path)
{
    std::ifstream file(path);
    std::vector<std::string> expected;
    for (std::string line; std::getline(file, line);)
        expected.push_back(line);
    if (!file.eof() || expected.empty())
    {
        std::fprintf(stderr, "cannot read golden trace %s\n", path);
        return 2;
    }
    for (size_t i = 0; i < std::max(trace.size(), expected.size()); ++i)
    {
        const char* got = i < trace.size() ? trace[i].c_str() : "<end>";
        const char* want = i < expected.size() ? expected[i].c_str() : "<end>";
        if (std::strcmp(got, want) != 0)
        {
            std::fprintf(stderr, "trace differs at line %zu:\n  expected: %s\n  actual:   %s\n", i + 1, want, got);
            return 1;
        }
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    const char* golden = nullptr;
    int pace = 0;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--golden") == 0 && i + 1 < argc)
            golden = argv[++i];
        else if (std::strcmp(argv[i], "--pace-ms") == 0 && i + 1 < argc)
            pace = std::atoi(argv[++i]);
        else
        {
            std::fprintf(stderr, "usage: orvex_behaviour_demo [--golden <file>] [--pace-ms <n>]\n");
            return 2;
        }
    }
    SetConsoleHook(PrintErrorsToStandardError);
    if (!StartEngine())
    {
        std::fprintf(stderr, "the engine did not start\n");
        return 2;
    }
    g_PrintTrace = golden == nullptr;
    const std::vector<std::string> trace = RunDemo(pace);
    if (golden != nullptr)
        return CompareWithGolden(trace, golden);
    return 0;
}
