/*
 * Prepares and clears up a behaviour test: the runtime is started on the fixture's clock, script
 * exceptions are routed into a list, and spawned objects are destroyed at the end. The records of
 * calls and exceptions are shared by the whole process, so SetUp empties them.
 */
#include "Runtime/Mono/Tests/BehaviourTestSupport.h"

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/ScriptingExceptions.h"

namespace BehaviourTesting
{
namespace
{
void CaptureException(const std::string& message, const std::string&, const std::string&, int, const char*, int,
                      unsigned mode, int instanceID, int)
{
    // Keeps the first line: "Boom\nat X" becomes "Boom". Without a line break find gives npos and
    // substr keeps the whole text.
    LoggedExceptions().push_back({message.substr(0, message.find('\n')), mode, instanceID});
}
} // namespace

std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

void Record(const std::string& call)
{
    Calls().push_back(call);
}

std::vector<LoggedException>& LoggedExceptions()
{
    static std::vector<LoggedException> entries;
    return entries;
}

void BehaviourTest::SetUp()
{
    InitializeBehaviourRuntime(driver.GetClock());
    SetScriptingLogDispatch(&CaptureException);
    Calls().clear();
    LoggedExceptions().clear();
}

void BehaviourTest::TearDown()
{
    // A test may have destroyed its object already; the reference then resolves to null and is
    // skipped.
    for (PPtr<GameObject>& go : spawned)
        if (GameObject* alive = go.Resolve())
            DestroyObjectWithChecks(alive);
    SetScriptingLogDispatch(nullptr);
    // The driver's clock dies with the fixture; later suites must not read it.
    GetDelayedCallManager().SetClock(nullptr);
}

MonoBehaviour& BehaviourTest::Spawn(const ScriptRuntime::Class& klass, SpawnOptions options)
{
    GameObject& go = CreateGameObject("Spawned", "Transform", nullptr);
    spawned.emplace_back(&go);
    if (!options.active)
        go.SetActive(false);
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
        Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->SetScriptClass(&klass);
    // Set before the behaviour is attached, so that attaching already sees it disabled.
    if (!options.enabled)
        behaviour->SetEnabled(false);
    go.AddComponentInternal(behaviour);
    return *behaviour;
}

std::vector<std::string> BehaviourTest::TakeCalls()
{
    std::vector<std::string> calls;
    // The swap leaves the record empty, so the next call returns only what came after this one.
    calls.swap(Calls());
    return calls;
}
} // namespace BehaviourTesting
