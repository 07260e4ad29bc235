#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptableObjectAndInvokes.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Player/Tests/PlayerTestFixture.h"
#include "Runtime/Player/UnusedAssetCollection.h"
#include "Runtime/TestSupport/Scripts/TestScriptBehaviour.h"

namespace UnusedAssetTesting
{
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

class UnusedSettings : public OrvexEngine::ScriptableObject
{
    ORVEX_SCRIPT_OBJECT(UnusedSettings, OrvexEngine::ScriptableObject)
public:
    void OnDisable() { Calls().push_back("OnDisable"); }
    void OnDestroy() { Calls().push_back("OnDestroy"); }
};
} // namespace UnusedAssetTesting

using namespace UnusedAssetTesting;

ORVEX_SCRIPT_CLASS(UnusedAssetTesting::UnusedSettings, "Assembly-CSharp.dll", "", "UnusedAssetSettings")
{
    c.Method<&UnusedSettings::OnDisable>("OnDisable");
    c.Method<&UnusedSettings::OnDestroy>("OnDestroy");
}

// A collected script object is disabled before it goes, as an unload does;
// it is not destroyed the way a destroyed game object's behaviours are.
TEST(UnusedAssetCollection, ScriptObjectsNothingUsesAreDisabledThenFreed)
{
    PlayerTests::StartEngineOnce();
    PlayerTests::EnsureScriptManager();
    MonoScript* script = CreateMonoScriptForClass(&UnusedSettings::StaticClass());
    ASSERT_NE(nullptr, script);
    ScriptingObjectRef created(CreateScriptableObjectByName("UnusedAssetSettings"));
    ASSERT_NE(nullptr, created.Get());
    MonoBehaviour* native = dynamic_pptr_cast<MonoBehaviour>(ScriptingObjectGetNativeObject(created.Get()));
    ASSERT_NE(nullptr, native);
    const int id = native->GetInstanceID();
    // Kept by its script asset's hide flags only; the settings object itself is unused.
    script->SetHideFlags(kDontSave);

    Calls().clear();
    ConsoleCapture console;
    GarbageCollectSharedAssets(false);
    EXPECT_EQ(nullptr, FindObjectByInstanceID(id)) << "an unused script object survived the collection";
    EXPECT_EQ((std::vector<std::string>{"OnDisable"}), Calls());
    DeleteObjectNow(script);
}
