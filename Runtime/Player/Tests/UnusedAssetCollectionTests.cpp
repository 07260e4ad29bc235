#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ObjectWalk.h"
#include "Runtime/Core/Transform/Transform.h"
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

// The instance ids of a pair of unused script objects, and whether one of
// them destroyed the other yet.
int gPairIDs[2] = {0, 0};
bool gPairDestroyedOne = false;

// The first of a pair to be disabled destroys the other.
class UnusedPair : public OrvexEngine::ScriptableObject
{
    ORVEX_SCRIPT_OBJECT(UnusedPair, OrvexEngine::ScriptableObject)
public:
    void OnDisable()
    {
        Calls().push_back("OnDisable");
        if (gPairDestroyedOne)
            return;
        gPairDestroyedOne = true;
        const int self = ScriptingObjectGetInstanceID(this);
        const int other = gPairIDs[0] == self ? gPairIDs[1] : gPairIDs[0];
        if (::Object* object = FindObjectByInstanceID(other))
            DestroyObjectWithChecks(object);
    }
};
// Each disable names its object, so that their order shows.
std::vector<int>& DisabledIDs()
{
    static std::vector<int> ids;
    return ids;
}

class UnusedOrdered : public OrvexEngine::ScriptableObject
{
    ORVEX_SCRIPT_OBJECT(UnusedOrdered, OrvexEngine::ScriptableObject)
public:
    void OnDisable() { DisabledIDs().push_back(ScriptingObjectGetInstanceID(this)); }
};
} // namespace UnusedAssetTesting

using namespace UnusedAssetTesting;

ORVEX_SCRIPT_CLASS(UnusedAssetTesting::UnusedSettings, "Assembly-CSharp.dll", "", "UnusedAssetSettings")
{
    c.Method<&UnusedSettings::OnDisable>("OnDisable");
    c.Method<&UnusedSettings::OnDestroy>("OnDestroy");
}
ORVEX_SCRIPT_CLASS(UnusedAssetTesting::UnusedPair, "Assembly-CSharp.dll", "", "UnusedAssetPair")
{
    c.Method<&UnusedPair::OnDisable>("OnDisable");
}
ORVEX_SCRIPT_CLASS(UnusedAssetTesting::UnusedOrdered, "Assembly-CSharp.dll", "", "UnusedAssetOrdered")
{
    c.Method<&UnusedOrdered::OnDisable>("OnDisable");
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

// A disable may destroy another collected object: that one is neither
// disabled nor destroyed again.
TEST(UnusedAssetCollection, AnObjectADisableDestroyedIsLeftAlone)
{
    PlayerTests::StartEngineOnce();
    PlayerTests::EnsureScriptManager();
    MonoScript* script = CreateMonoScriptForClass(&UnusedPair::StaticClass());
    ASSERT_NE(nullptr, script);
    std::vector<ScriptingObjectRef> created;
    for (int& id : gPairIDs)
    {
        created.emplace_back(CreateScriptableObjectByName("UnusedAssetPair"));
        ASSERT_NE(nullptr, created.back().Get());
        id = ScriptingObjectGetInstanceID(created.back().Get());
        ASSERT_NE(0, id);
        ASSERT_NE(nullptr, FindObjectByInstanceID(id));
    }
    script->SetHideFlags(kDontSave);
    Calls().clear();
    gPairDestroyedOne = false;
    ConsoleCapture console;
    GarbageCollectSharedAssets(false);
    for (int id : gPairIDs)
        EXPECT_EQ(nullptr, FindObjectByInstanceID(id)) << "an unused script object survived the collection";
    // The first disable's destroy disables the other, which the collection must not disable again.
    EXPECT_EQ((std::vector<std::string>{"OnDisable", "OnDisable"}), Calls());
    DeleteObjectNow(script);
}

// Unused objects are disabled (and destroyed) in the order of the registry's
// walk, except that each scene object the collection leaves out has taken the
// last object not yet placed into its place: the order the collection has
// always had. Scene objects made among the unused ones move them.
TEST(UnusedAssetCollection, UnusedObjectsGoInTheWalksOrderWithTheLastTakingASceneObjectsPlace)
{
    PlayerTests::StartEngineOnce();
    PlayerTests::EnsureScriptManager();
    MonoScript* script = CreateMonoScriptForClass(&UnusedOrdered::StaticClass());
    ASSERT_NE(nullptr, script);
    script->SetHideFlags(kDontSave);
    ConsoleCapture console;
    // Nothing else is left to collect.
    GarbageCollectSharedAssets(false);

    std::vector<ScriptingObjectRef> created;
    std::vector<GameObject*> scene;
    std::vector<int> createdIDs;
    for (int i = 0; i < 8; i++)
    {
        if (i % 3 == 0)
            scene.push_back(&CreateGameObject("Scene", "Transform", nullptr));
        created.emplace_back(CreateScriptableObjectByName("UnusedAssetOrdered"));
        ASSERT_NE(nullptr, created.back().Get());
        createdIDs.push_back(ScriptingObjectGetInstanceID(created.back().Get()));
    }

    // The order expected: the walk's, each left-out scene object's place
    // taken by the last entry.
    std::vector<Object*> walked;
    AppendRegisteredObjects(walked);
    std::vector<Object*> entries;
    for (Object* obj : walked)
        if (obj->IsDerivedFrom(ClassID(Object)))
            entries.push_back(obj);
    for (size_t i = 0; i < entries.size();)
    {
        const int classID = entries[i]->GetClassID();
        if (!entries[i]->IsPersistent() && (classID == ClassID(GameObject) || classID == ClassID(Transform)))
        {
            entries[i] = entries.back();
            entries.pop_back();
        }
        else
            i++;
    }
    std::vector<int> expected;
    for (Object* obj : entries)
        if (std::find(createdIDs.begin(), createdIDs.end(), obj->GetInstanceID()) != createdIDs.end())
            expected.push_back(obj->GetInstanceID());
    ASSERT_EQ(createdIDs.size(), expected.size());
    std::vector<int> walkOrder;
    for (Object* obj : walked)
        if (std::find(createdIDs.begin(), createdIDs.end(), obj->GetInstanceID()) != createdIDs.end())
            walkOrder.push_back(obj->GetInstanceID());
    ASSERT_NE(walkOrder, expected) << "the scene objects moved none of the unused ones: the case shows nothing";

    DisabledIDs().clear();
    GarbageCollectSharedAssets(false);
    EXPECT_EQ(expected, DisabledIDs());
    for (int id : createdIDs)
        EXPECT_EQ(nullptr, FindObjectByInstanceID(id)) << "an unused script object survived the collection";
    for (GameObject* go : scene)
        DestroyObjectWithChecks(go);
    DeleteObjectNow(script);
}
