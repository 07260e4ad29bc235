/*
 * Sets up the script runtime for tests and moves its time by hand. One static clock is given to
 * the runtime and changed by RunDelayedCalls, so delayed calls come due without real waiting.
 */
#include "Runtime/Mono/Tests/ScriptObjectsTestSupport.h"

#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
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
    BehaviourTesting::InitializeBehaviourRuntime(GetTestClock());
}

// The frame count rises on each call, even when the time stays the same, so every pass counts as a
// new frame. The time is set, not added.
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
