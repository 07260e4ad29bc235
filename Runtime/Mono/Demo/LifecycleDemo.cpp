// Runs a handful of script behaviours for five frames and prints every call
// they receive, prefixed with the pass of the frame it happened in. With
// --golden <file> it compares the trace with the file instead and fails on a
// difference.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/AsyncOperation.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/Tests/BehaviourFrameDriver.h"
#include "ScriptAPI/AsyncOperation.h"
#include "ScriptAPI/MonoBehaviour.h"

namespace
{
using ScriptRuntime::Enumerator;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

// Lines in the order they were produced. RunDemo returns a copy of this list, and the golden
// comparison relies on that order.
std::vector<std::string> g_Trace;
// The driver's onPass callback replaces this at each pass it reports; RunDemo also sets it by hand
// for work done outside a pass.
std::string g_Pass = "setup";
// Points at the driver on RunDemo's stack, so it is set only while that function runs. Frame()
// dereferences it without a check.
BehaviourTesting::FrameDriver* g_Driver = nullptr;

// The prefix is taken at the time of the call, so a line belongs to the pass that was current when
// the script code ran, for example "[setup] Lifecycle.Awake" if Awake runs during spawning.
void Trace(const std::string& line)
{
    g_Trace.push_back("[" + g_Pass + "] " + line);
}

int Frame()
{
    return g_Driver->GetClock().frame;
}

// Receives script exceptions as the log dispatch that RunDemo installs, and turns each into one
// trace line. The stack trace and source position are dropped, which keeps the trace independent
// of where the throwing code sits.
void CaptureException(const std::string& message, const std::string&, const std::string&, int, const char*, int,
                      unsigned mode, int instanceID, int)
{
    Object* object = FindObjectByInstanceID(instanceID);
    // Without a line break find returns npos, and substr then keeps the whole message.
    std::string firstLine = message.substr(0, message.find('\n'));
    // The object may be gone or the id unknown; the name is then printed as "?".
    Trace("exception logged (mode " + std::to_string(mode) + ") for " + (object ? object->GetName() : "?") + ": " +
          firstLine);
}

// Done once the frame clock reaches the given frame.
class DemoOperation final : public AsyncOperation
{
public:
    // Completion depends on the frame counter alone, not on real time, so each run of the demo
    // gives the same trace.
    explicit DemoOperation(int doneAtFrame) : m_DoneAtFrame(doneAtFrame) {}
    bool IsDone() override { return Frame() >= m_DoneAtFrame; }
    // There are just two values: an operation made with 3 reports 0.5 while the counter is below
    // 3, and 1.0 from frame 3 on.
    float GetProgress() override { return IsDone() ? 1.0f : 0.5f; }

private:
    int m_DoneAtFrame;
};
} // namespace

// Every engine call of the life cycle and the three passes.
class DemoLifecycle : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(DemoLifecycle, OrvexEngine::MonoBehaviour)
public:
    void Awake() { Trace("Lifecycle.Awake"); }
    void OnEnable() { Trace("Lifecycle.OnEnable"); }
    void Start() { Trace("Lifecycle.Start"); }
    void FixedUpdate() { Trace("Lifecycle.FixedUpdate"); }
    void Update() { Trace("Lifecycle.Update frame " + std::to_string(Frame())); }
    void LateUpdate() { Trace("Lifecycle.LateUpdate"); }
    void OnDisable() { Trace("Lifecycle.OnDisable"); }
    void OnDestroy() { Trace("Lifecycle.OnDestroy"); }
};
// The strings here tie script names to the C++ members. A new callback needs an entry here as well
// as a member function.
ORVEX_SCRIPT_CLASS(DemoLifecycle, "Assembly-CSharp.dll", "", "DemoLifecycle")
{
    c.Method("Awake", &DemoLifecycle::Awake);
    c.Method("OnEnable", &DemoLifecycle::OnEnable);
    c.Method("Start", &DemoLifecycle::Start);
    c.Method("FixedUpdate", &DemoLifecycle::FixedUpdate);
    c.Method("Update", &DemoLifecycle::Update);
    c.Method("LateUpdate", &DemoLifecycle::LateUpdate);
    c.Method("OnDisable", &DemoLifecycle::OnDisable);
    c.Method("OnDestroy", &DemoLifecycle::OnDestroy);
}

// Start is a coroutine that walks through every kind of wait.
class DemoCoroutines : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(DemoCoroutines, OrvexEngine::MonoBehaviour)
public:
    // Runs in pieces: each co_yield hands a wait object to the engine, and the body goes on after
    // it once that wait is over. The traces between the yields show in which pass each kind of
    // wait resumes.
    Enumerator Start()
    {
        Trace("Coroutines.Start begins");
        co_yield nullptr;
        Trace("Coroutines: after yield null");
        co_yield OrvexEngine::WaitForSeconds::New(0.25f);
        Trace("Coroutines: after WaitForSeconds(0.25)");
        co_yield OrvexEngine::WaitForFixedUpdate::New();
        Trace("Coroutines: after WaitForFixedUpdate");
        co_yield OrvexEngine::WaitForEndOfFrame::New();
        Trace("Coroutines: after WaitForEndOfFrame");
        // The inner coroutine is started before the yield takes place, since its handle is the
        // yielded value. This body resumes after Inner has run to its end, which takes Inner a
        // further step past its own yield.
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
    c.Method("Start", &DemoCoroutines::Start);
    c.Method("Inner", &DemoCoroutines::Inner);
}

// Waits on an asynchronous operation that completes in frame 3.
class DemoLoader : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(DemoLoader, OrvexEngine::MonoBehaviour)
public:
    void Start() { StartCoroutine(Load()); }
    Enumerator Load()
    {
        DemoOperation* operation = new DemoOperation(3);
        BehaviourTesting::GetCurrentOperationRunner()->Add(operation);
        // The handle is a local of the coroutine, so it stays alive across the yield below and can
        // be asked again after the operation is done.
        Ref<OrvexEngine::AsyncOperation> handle = OrvexEngine::AsyncOperation::Wrap(operation);
        Trace("Loader: operation started, progress " + std::to_string(handle->get_progress()));
        co_yield handle;
        Trace("Loader: operation done " + std::string(handle->get_isDone() ? "true" : "false") + ", progress " +
              std::to_string(handle->get_progress()));
    }
};
ORVEX_SCRIPT_CLASS(DemoLoader, "Assembly-CSharp.dll", "", "DemoLoader")
{
    c.Method("Start", &DemoLoader::Start);
    c.Method("Load", &DemoLoader::Load);
}

// Two endless coroutines, stopped in frame 3: one by name, one by handle.
class DemoStopper : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(DemoStopper, OrvexEngine::MonoBehaviour)
public:
    // Keeps the handle from Start until Update uses it in frame 3; Tick needs no such field
    // because it is stopped by name.
    Ref<OrvexEngine::Coroutine> tock;

    void Start()
    {
        // The name must match the "Tick" entry in the class registration below. The second
        // argument is null because Tick takes no parameter.
        StartCoroutineByName(String::FromUtf8("Tick"), nullptr);
        tock = StartCoroutine(Tock());
    }
    // The counter lives in the coroutine and survives each yield, so the numbers go up by one per
    // step. The loop has no exit of its own; it ends when Update stops it.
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
    // Acts in frame 3 alone. Both coroutines are stopped before the closing trace line, so a later
    // Tick or Tock line would mean that a stop had failed.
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
    c.Method("Start", &DemoStopper::Start);
    c.Method("Tick", &DemoStopper::Tick);
    c.Method("Tock", &DemoStopper::Tock);
    c.Method("Update", &DemoStopper::Update);
}

// Throws in frame 2; the other behaviours carry on, and so does it afterwards.
class DemoFaulty : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(DemoFaulty, OrvexEngine::MonoBehaviour)
public:
    void Update()
    {
        // Traced before the throw, so frame 2 shows the call as well as the exception that follows
        // it.
        Trace("Faulty.Update frame " + std::to_string(Frame()));
        if (Frame() == 2)
            ScriptRuntime::RaiseArgumentException("faulty behaviour fails in frame 2");
    }
};
ORVEX_SCRIPT_CLASS(DemoFaulty, "Assembly-CSharp.dll", "", "DemoFaulty")
{
    c.Method("Update", &DemoFaulty::Update);
}

namespace
{
// Builds a game object with a Transform and one script component. The script class is set before
// the component is added, so the component already knows its class when the game object takes it
// in.
GameObject& SpawnBehaviour(const char* name, const ScriptRuntime::Class& klass)
{
    GameObject& go = CreateGameObject(name, "Transform", nullptr);
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
        Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->SetScriptClass(&klass);
    go.AddComponentInternal(behaviour);
    return go;
}

// Sets up the runtime, spawns the five behaviours and runs the frames. The runtime and the log
// dispatch must be in place before the first spawn, because script code may already run while
// components are added.
std::vector<std::string> RunDemo()
{
    BehaviourTesting::FrameDriver driver(0.25, 0.25);
    g_Driver = &driver;
    BehaviourTesting::InitializeBehaviourRuntime(driver.GetClock());
    SetScriptingLogDispatch(&CaptureException);
    driver.onPass = [](const std::string& pass) { g_Pass = pass; };

    g_Pass = "setup";
    GameObject& lifecycle = SpawnBehaviour("Lifecycle", DemoLifecycle::StaticClass());
    SpawnBehaviour("Coroutines", DemoCoroutines::StaticClass());
    SpawnBehaviour("Loader", DemoLoader::StaticClass());
    SpawnBehaviour("Stopper", DemoStopper::StaticClass());
    SpawnBehaviour("Faulty", DemoFaulty::StaticClass());

    for (int frame = 1; frame <= 5; ++frame)
    {
        // Destroys the object after frame 4 has finished, so frame 5 shows the passes without it.
        // What the destruction traces at once appears above the "== frame 5 ==" line with the
        // "between frames" prefix.
        if (frame == 5)
        {
            g_Pass = "between frames";
            Trace("destroying Lifecycle");
            DestroyObjectWithChecks(&lifecycle);
        }
        // Pushed directly rather than through Trace, so the heading carries no pass prefix.
        g_Trace.push_back("== frame " + std::to_string(frame) + " ==");
        driver.RunFrame();
    }
    SetScriptingLogDispatch(nullptr);
    // The driver is a local that dies on return, so the global must not keep its address.
    g_Driver = nullptr;
    return g_Trace;
}
} // namespace

// Returns 0 after printing the trace or when it matches the golden file, 1 on a difference and 2
// when the golden file can't be read or is empty. Any argument list other than --golden with one
// path just prints.
int main(int argc, char** argv)
{
    // Comes before any engine object exists, so that the thread running the demo is the one known
    // as the main thread.
    RecordMainThreadID();
    ThreadInitializeMemory();
    std::vector<std::string> trace = RunDemo();

    int status = 0;
    if (argc == 3 && std::strcmp(argv[1], "--golden") == 0)
    {
        std::ifstream file(argv[2]);
        std::vector<std::string> expected;
        for (std::string line; std::getline(file, line);)
            expected.push_back(line);
        // A normal read stops at the end of the file with eof set. A file that failed to open
        // never gets that far, and an empty one leaves no lines; both are refused rather than
        // compared.
        if (!file.eof() || expected.empty())
        {
            std::fprintf(stderr, "cannot read golden trace %s\n", argv[2]);
            return 2;
        }
        for (size_t i = 0; i < std::max(trace.size(), expected.size()); ++i)
        {
            const char* got = i < trace.size() ? trace[i].c_str() : "<end>";
            const char* want = i < expected.size() ? expected[i].c_str() : "<end>";
            if (std::strcmp(got, want) != 0)
            {
                std::fprintf(stderr, "trace differs at line %zu:\n  expected: %s\n  actual:   %s\n", i + 1, want, got);
                status = 1;
                // Only the first difference is reported, since one extra line would shift all
                // those after it.
                break;
            }
        }
    }
    else
    {
        for (const std::string& line : trace)
            std::printf("%s\n", line.c_str());
    }
    return status;
}
