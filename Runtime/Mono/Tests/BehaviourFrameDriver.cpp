/*
 * Drives test frames: it advances a clock, completes queued asynchronous operations and updates
 * the behaviour and delayed-call managers in a fixed order. It also starts the engine classes and
 * the script runtime, which must happen before the first RunFrame because a frame uses the
 * managers made there. The runner of the driver constructed last is reachable through
 * gCurrentRunner until that runner is destroyed.
 */
#include "Runtime/Mono/Tests/BehaviourFrameDriver.h"

#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Behaviour/BehaviourManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Mono/AsyncOperation.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/TestSupport/TestClass.h"

namespace BehaviourTesting
{
namespace
{
AsyncOperationRunner* gCurrentRunner = nullptr;
} // namespace

AsyncOperationRunner* GetCurrentOperationRunner()
{
    return gCurrentRunner;
}

AsyncOperationRunner::~AsyncOperationRunner()
{
    // Stopped: nobody is resumed, the waiters' data is released.
    for (AsyncOperation* operation : m_Queue)
    {
        // Cancel comes before Release, because the release may drop the last reference and delete
        // the operation.
        operation->CancelCompletionCallback();
        operation->Release();
    }
    // A driver made later may have taken the slot; then the older runner must leave it alone.
    if (gCurrentRunner == this)
        gCurrentRunner = nullptr;
}

void AsyncOperationRunner::Add(AsyncOperation* operation)
{
    // There is no check for duplicates: an operation added twice is queued twice and holds two
    // references.
    operation->Retain();
    m_Queue.push_back(operation);
}

void AsyncOperationRunner::Update()
{
    std::vector<AsyncOperation*> finished;
    std::vector<AsyncOperation*> pending;
    for (AsyncOperation* operation : m_Queue)
        (operation->IsDone() ? finished : pending).push_back(operation);
    // The queue is replaced before any callback runs, so a callback may call Add without
    // disturbing the loop below; what it adds waits for the next Update.
    m_Queue.swap(pending);
    for (AsyncOperation* operation : finished)
    {
        operation->InvokeCompletionCallback();
        operation->Release();
    }
}

FrameDriver::FrameDriver(double frameDelta, double fixedDelta)
    : m_FrameDelta(frameDelta),
      m_FixedDelta(fixedDelta)
{
    // The address points into this driver, so it holds only while the driver stays where it is.
    gCurrentRunner = &m_Runner;
}

void FrameDriver::Pass(const std::string& label)
{
    // Calling an empty std::function throws, hence the test.
    if (onPass)
        onPass(label);
}

void FrameDriver::RunFrame()
{
    DelayedCallManager& calls = GetDelayedCallManager();
    m_Clock.frame++;
    m_Clock.frameTime += m_FrameDelta;

    Pass("loading");
    m_Runner.Update();
    Pass("delayed 4");
    calls.Update(RunAtFrameStart);

    // Runs as many fixed steps as fit into the frame time: with 0.5 per frame and steps of 0.25
    // there are two each frame, with 0.25 and 0.5 one every second frame. The step must be above
    // zero, or the loop would not end.
    while (m_Clock.fixedTime + m_FixedDelta <= m_Clock.frameTime)
    {
        m_Clock.fixedTime += m_FixedDelta;
        // While this is set the clock answers with fixedTime, so it is cleared only after the
        // delayed calls of the step have run.
        m_Clock.inFixedStep = true;
        Pass("FixedUpdate");
        GetFixedBehaviourManager().Update();
        Pass("delayed 1");
        calls.Update(RunAfterFixedStep);
        m_Clock.inFixedStep = false;
    }

    Pass("Update");
    GetBehaviourManager().Update();
    Pass("delayed 2");
    calls.Update(RunAfterUpdate);
    Pass("LateUpdate");
    GetLateBehaviourManager().Update();
    // The same mask runs a second time, so calls that became due during LateUpdate need not wait
    // for the next frame.
    Pass("delayed 2");
    calls.Update(RunAfterUpdate);
    Pass("delayed 32");
    calls.Update(RunAtEndOfFrame);
}

void InitializeBehaviourClasses()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    if (GetPersistentManagerPtr() == nullptr)
        CreatePersistentManager();
    RegisterNativeClasses();
    RegisterTextAssetClassCallbacks();
    RegisterMonoScriptClassCallbacks();
    RegisterMonoBehaviourClassCallbacks();
    TestSupport::RegisterClassCallbacksOnce<MonoManager>();
    TestSupport::RegisterClassCallbacksOnce<DelayedCallManager>();
    Object::InitializeAllClasses();
    CreateMessageHandlerTable();
    Object::CallInitializeClass();
    BuildClassMessageTables();
}

void InitializeBehaviourRuntime(DelayedCallClock& clock, const char* gameModule)
{
    static bool initialized = false;
    if (!initialized)
    {
        initialized = true;
        InitializeBehaviourClasses();
        InitScriptingRuntime("", {});
        // Other suites of this program may have made the managers already:
        // one script manager and one delayed-call manager per process.
        if (GetMonoManagerIfPresent() == nullptr)
            Object::CreateObjectOfClass(ClassID(MonoManager), 0, kMemScriptManager, kCreateObjectDefault);
        if (GetDelayedCallManagerPtr() == nullptr)
            SetDelayedCallManager(static_cast<DelayedCallManager*>(
                Object::CreateObjectOfClass(ClassID(DelayedCallManager), 0, kMemManager, kCreateObjectDefault)));
    }
    // Per test: another suite may have left its assemblies behind.
    MonoManager& manager = *GetMonoManagerIfPresent();
    const std::vector<std::string> names = {"OrvexEngine.dll", gameModule};
    // The comparison includes the order of the names; an equal list leaves the manager as it is
    // and spares another awake.
    if (manager.GetAssemblyNames() != names)
    {
        manager.SetAssemblyNames(names);
        manager.AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
    // Script stack traces would be appended to every captured message.
    SetPreLogHook(nullptr);
    // Set on every call, since each driver brings its own clock. Only the pointer is passed, so it
    // must be taken back before the clock dies.
    GetDelayedCallManager().SetClock(&clock);
}
} // namespace BehaviourTesting
