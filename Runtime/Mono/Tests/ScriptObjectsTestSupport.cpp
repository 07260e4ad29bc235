#include "Runtime/Mono/Tests/ScriptObjectsTestSupport.h"

#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Mono/Tests/BehaviourFrameDriver.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Serialize/ObjectSerialize.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"

namespace ScriptObjectsTests
{
TestClock& GetTestClock()
{
    static TestClock clock;
    return clock;
}

void InitializeScriptObjectClasses()
{
    BehaviourTesting::InitializeBehaviourClasses();
}

void InitializeScriptingForTests()
{
    static bool initialized = false;
    if (!initialized)
    {
        initialized = true;
        InitializeScriptObjectClasses();
        InitScriptingRuntime("", {});
        // Other suites of this program may have made the managers already:
        // one script manager and one delayed-call manager per process.
        if (GetMonoManagerIfPresent() == nullptr)
            Object::CreateObjectOfClass(ClassID(MonoManager), 0, kMemScriptManager, kCreateObjectDefault);
        if (GetDelayedCallManagerPtr() == nullptr)
            SetDelayedCallManager(static_cast<DelayedCallManager*>(
                Object::CreateObjectOfClass(ClassID(DelayedCallManager), 0, kMemManager, kCreateObjectDefault)));
    }
    // Per test: another suite may have left its assemblies or its clock behind.
    MonoManager& manager = *GetMonoManagerIfPresent();
    const std::vector<std::string> names = {"OrvexEngine.dll", "Assembly-CSharp.dll"};
    if (manager.GetAssemblyNames() != names)
    {
        manager.SetAssemblyNames(names);
        manager.AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
    // The stack-trace hook would stand in the way of the tests' log captures.
    SetPreLogHook(nullptr);
    GetDelayedCallManager().SetClock(&GetTestClock());
}

void RunDelayedCalls(double time, uint32_t modeMask)
{
    GetTestClock().time = time;
    GetTestClock().frame++;
    GetDelayedCallManager().Update(modeMask);
}

std::vector<uint8_t> WriteObjectBytes(Object& object)
{
    std::vector<uint8_t> bytes;
    WriteObjectToVector(object, bytes);
    return bytes;
}

bool ReadObjectBytes(Object& object, const std::vector<uint8_t>& bytes)
{
    return ReadObjectFromVector(object, bytes);
}

void BuildTypeTree(Object& object, TypeTree& root)
{
    GenerateTypeTree(object, root, 0);
}
} // namespace ScriptObjectsTests
