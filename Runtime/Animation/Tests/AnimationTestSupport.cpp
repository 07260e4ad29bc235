#include "Runtime/Animation/Tests/AnimationTestSupport.h"

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

namespace AnimationTests
{
void InitializeAnimationTestEngine()
{
    ScriptAPITesting::InitializeEngineForScriptAPI();
}

void AnimationTest::SetUp()
{
    InitializeAnimationTestEngine();
}

void AnimationTest::TearDown()
{
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if (Object* object = FindObjectByInstanceID(*it))
            DestroyObjectWithChecks(object);
    m_Objects.clear();
}

Object& AnimationTest::Track(Object& object)
{
    if (object.GetInstanceID() == 0)
        Object::AssignNewInstanceID(&object);
    m_Objects.push_back(object.GetInstanceID());
    return object;
}

AnimationClip& AnimationTest::NewClip(const char* name)
{
    AnimationClip& clip = static_cast<AnimationClip&>(
        Track(*Object::CreateObjectOfClass(ClassID(AnimationClip), 0, kMemBaseObject, kCreateObjectDefault)));
    clip.SetName(name);
    clip.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return clip;
}

int CountLogs(const PreLogCapture& logs, const std::string& fragment)
{
    int count = 0;
    for (const CapturedLog& entry : logs.Entries())
        if (entry.message.find(fragment) != std::string::npos)
            ++count;
    return count;
}

std::string FirstDifference(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected)
{
    const size_t common = std::min(actual.size(), expected.size());
    for (size_t i = 0; i < common; ++i)
        if (actual[i] != expected[i])
            return "first difference at byte " + std::to_string(i) + ": " + std::to_string(actual[i]) + " instead of " +
                   std::to_string(expected[i]);
    if (actual.size() != expected.size())
        return std::to_string(actual.size()) + " bytes instead of " + std::to_string(expected.size());
    return "same";
}
} // namespace AnimationTests
