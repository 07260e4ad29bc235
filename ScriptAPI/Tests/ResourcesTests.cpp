/*
 * Checks how script code finds, loads and frees assets through Resources: lookup by path and type,
 * reloading from a serialized file, and collection of unreferenced objects. The tests register
 * native objects or write them to a file, call the script API, and then look up instance IDs to
 * learn whether an object is still in memory. IDs are used because pointers to unloaded objects
 * are no longer valid. The collection test waits in a coroutine that reports through two globals
 * and advances only while the test keeps updating the preload manager.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/TestSupport/TempFolder.h"
#include "ScriptAPI/Component.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Resources.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/TextAsset.h"

namespace ResourcesTestsCpp
{

namespace SR = ScriptRuntime;
using OrvexEngine::Resources;
using ScriptAPITesting::NewObject;

namespace ResourcesTesting
{
// The test clears this flag before starting the coroutine. The coroutine sets it last, after
// recording g_DoneWhenResumed, so once the polling loop sees it the other value is already there.
bool g_Resumed = false;
bool g_DoneWhenResumed = false;

class UnloadWaiter : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(UnloadWaiter, OrvexEngine::MonoBehaviour)
public:
    // Runs up to the yield when started, which begins the unload, and goes on when the operation
    // has finished. The local reference lets the coroutine ask the same operation for its state
    // after resuming.
    SR::Enumerator WaitForUnload()
    {
        SR::Ref<OrvexEngine::AsyncOperation> operation = Resources::UnloadUnusedAssets();
        co_yield operation;
        g_DoneWhenResumed = operation->get_isDone();
        g_Resumed = true;
    }
};
} // namespace ResourcesTesting

ORVEX_SCRIPT_CLASS(ResourcesTesting::UnloadWaiter, "Assembly-CSharp.dll", "", "ScriptAPIUnloadWaiter") {}

namespace
{
template <class T>
SR::Ref<SR::TypeObject> ResourcesTestsTypeOf()
{
    return SR::Cast<SR::TypeObject>(T::StaticClass().GetTypeObject());
}

::Object* NativeOf(const SR::Ref<OrvexEngine::Object>& object)
{
    // Maps a null script reference to a null pointer, so a failed load can be compared directly
    // with an expected nullptr.
    return object ? object->GetNativeObject() : nullptr;
}

// Passes only if the call throws a NullReferenceException with exactly the given message. The
// fault text says what a failure would mean and is attached to each of the checks.
void ExpectNullReference(const std::function<void()>& call, const char* message, const char* fault)
{
    try
    {
        call();
        ADD_FAILURE() << fault;
    }
    catch (const SR::ScriptException& e)
    {
        EXPECT_TRUE(e.GetException()->IsInstanceOf(SR::NullReferenceException::StaticClass())) << fault;
        EXPECT_EQ(message, e.GetException()->GetMessage()) << fault;
    }
}

class ScriptResourcesTest : public ::testing::Test
{
protected:
    void SetUp() override { ScriptAPITesting::InitializeEngineForScriptAPI(); }

    SR::Ref<OrvexEngine::Object> Load(const char* path, SR::Ref<SR::TypeObject> type)
    {
        return Resources::Load(SR::String::FromUtf8(path), type);
    }
};
} // namespace

TEST_F(ScriptResourcesTest, LoadMatchesAnyLetterCaseAndTheTypeOrAComponentOfIt)
{
    // Under one path: a text asset, then a game object with a transform.
    TextAsset& text = NewObject<TextAsset>();
    GameObject& carrier = CreateGameObject("carrier", "Transform", nullptr);
    TextAsset& other = NewObject<TextAsset>();
    ResourceManager& resources = GetResourceManager();
    // The order of registration counts: a request for a base type that both entries satisfy
    // returns the first, which is the text asset.
    resources.AddResource("items/hero", &text);
    resources.AddResource("items/hero", &carrier);
    resources.AddResource("items/other", &other);

    struct Case
    {
        const char* path;
        SR::Ref<SR::TypeObject> type;
        ::Object* expected;
        const char* fault;
    };
    // The path picks the entries and the type picks among them. For "items/hero", TextAsset and
    // Object give the text, and GameObject passes over it to the carrier. Component fits neither
    // entry itself, so the carrier's component at index 0, its transform, is returned.
    // MonoBehaviour fits nothing and gives null.
    const Case cases[] = {
        {"Items/HERO", ResourcesTestsTypeOf<OrvexEngine::TextAsset>(), &text, "mixed-case path not found"},
        {"items/hero", ResourcesTestsTypeOf<OrvexEngine::Object>(), &text, "the first entry of a base type not taken"},
        {"items/hero", ResourcesTestsTypeOf<OrvexEngine::GameObject>(), &carrier,
         "type filter skipped to the wrong entry"},
        {"items/hero", ResourcesTestsTypeOf<OrvexEngine::Component>(), carrier.GetComponentPtrAtIndex(0),
         "a game object's component of the type not taken"},
        {"items/hero", ResourcesTestsTypeOf<OrvexEngine::MonoBehaviour>(), nullptr, "a type no entry has matched"},
        {"items/OTHER", ResourcesTestsTypeOf<OrvexEngine::TextAsset>(), &other, "a second path not found"},
        {"items/none", ResourcesTestsTypeOf<OrvexEngine::Object>(), nullptr, "a missing path matched"},
    };
    for (const Case& c : cases)
    {
        SR::Ref<OrvexEngine::Object> found = Load(c.path, c.type);
        EXPECT_EQ(c.expected, NativeOf(found)) << c.fault;
        if (found)
        {
            // Loading must hand out the one script object tied to the native asset, not a second
            // wrapper around it.
            EXPECT_EQ(found.Get(), GetOrCreateScriptingWrapper(c.expected)) << "not the object's own script object";
        }
    }
    EXPECT_EQ(&text, NativeOf(Resources::Load(SR::String::FromUtf8("ITEMS/hero")))) << "Load(path) is not of Object";

    // The path exists, so the exception can only come from the missing type.
    ExpectNullReference([&] { Load("items/hero", nullptr); }, "(null)", "a null type was accepted");
}

TEST_F(ScriptResourcesTest, UnloadedAssetLoadsAgainFromItsFileWithItsDependencies)
{
    // A file with two text assets; the first needs the second.
    TestSupport::TempFolder folder("orvex_resources");
    const std::string path = folder.Join("resources.assets");
    {
        TextAsset& first = NewObject<TextAsset>();
        TextAsset& second = NewObject<TextAsset>();
        first.SetScriptTextUnchecked("first");
        second.SetScriptTextUnchecked("second");
        SerializedFileWriter writer;
        // The numbers 1 and 2 identify the objects inside the file. The lookups below use the same
        // numbers to obtain instance IDs.
        writer.AddObject(1, first);
        writer.AddObject(2, second);
        ASSERT_TRUE(writer.WriteToFile(path));
        // The originals are removed before anything is read, so whatever turns up later must have
        // come from the file.
        DeleteObjectNowSkipPersistence(&first);
        DeleteObjectNowSkipPersistence(&second);
    }
    const int firstID = GetPersistentManager().GetInstanceIDForPath(path, 1);
    const int secondID = GetPersistentManager().GetInstanceIDForPath(path, 2);
    auto* first = dynamic_pptr_cast<TextAsset>(DereferenceInstanceID(firstID));
    ASSERT_NE(nullptr, first) << "the written asset did not load";
    GetResourceManager().AddResource("stored/first", first);
    ResourceManager_Dependency dependency;
    dependency.m_Object = first;
    // The dependency is named by ID only, which does not load it; the assertion two lines down
    // makes sure of that. Without this the later check would pass even if Load ignored
    // dependencies.
    dependency.m_Dependencies.push_back(PPtr<Object>::FromInstanceID(secondID));
    GetResourceManager().AddDependency(dependency);
    ASSERT_EQ(nullptr, FindObjectByInstanceID(secondID)) << "the dependency was loaded too early";

    SR::Ref<OrvexEngine::Object> script = Load("Stored/First", ResourcesTestsTypeOf<OrvexEngine::TextAsset>());
    ASSERT_TRUE(script);
    EXPECT_NE(nullptr, FindObjectByInstanceID(secondID)) << "the dependency was not loaded with the asset";

    // From here on the pointer in first is no longer usable, so the test continues with firstID.
    Resources::UnloadAsset(script);
    EXPECT_EQ(nullptr, FindObjectByInstanceID(firstID)) << "UnloadAsset left the asset in memory";
    // The entry for the path outlives the asset. Its ID leads back to the file, and the reloaded
    // object has to carry that same ID.
    SR::Ref<OrvexEngine::Object> again = Load("stored/first", ResourcesTestsTypeOf<OrvexEngine::TextAsset>());
    ASSERT_TRUE(again) << "the unloaded asset did not load again by its id";
    EXPECT_EQ(firstID, again->GetInstanceID()) << "reloaded under another id";
    auto* reloaded = dynamic_pptr_cast<TextAsset>(again->GetNativeObject());
    ASSERT_NE(nullptr, reloaded);
    EXPECT_EQ("first", reloaded->GetScriptText()) << "not read back from the file";
}

TEST_F(ScriptResourcesTest, GetBuiltinResourceRefusesANullTypeAndAnEmptyPath)
{
    ExpectNullReference([] { Resources::GetBuiltinResource(nullptr, SR::String::FromUtf8("Arial.ttf")); }, "(null)",
                        "a null type was accepted");
    for (const SR::Ref<SR::String>& path : {SR::String::FromUtf8(""), SR::Ref<SR::String>()})
    {
        try
        {
            Resources::GetBuiltinResource(ResourcesTestsTypeOf<OrvexEngine::TextAsset>(), path);
            ADD_FAILURE() << "an empty path was accepted";
        }
        catch (const SR::ScriptException& e)
        {
            EXPECT_TRUE(e.GetException()->IsInstanceOf(SR::ArgumentException::StaticClass()));
            EXPECT_EQ("Invalid path", e.GetException()->GetMessage());
        }
    }
    // An unknown name is not an error: it gives null, while a missing type raises
    // NullReferenceException and an invalid path raises ArgumentException.
    EXPECT_FALSE(Resources::GetBuiltinResource(ResourcesTestsTypeOf<OrvexEngine::TextAsset>(),
                                               SR::String::FromUtf8("NoSuch.txt")))
        << "a name not among the built-in resources gave an object";
}

TEST_F(ScriptResourcesTest, UnloadAssetFreesTheAssetAndIgnoresNone)
{
    TextAsset& text = NewObject<TextAsset>();
    // Taken while the asset is alive, since text may not be touched after the unload.
    const int id = text.GetInstanceID();
    auto script = SR::As<OrvexEngine::Object>(SR::Ref<SR::Object>(GetOrCreateScriptingWrapper(&text)));
    ASSERT_TRUE(script);
    Resources::UnloadAsset(script);
    EXPECT_EQ(nullptr, FindObjectByInstanceID(id)) << "the asset is still in the id map";
    // The script reference itself is not null. Its conversion to bool reports whether a native
    // object is still behind it.
    EXPECT_FALSE(OrvexEngine::Object::op_Implicit(script)) << "the script object still reaches a native object";
    Resources::UnloadAsset(script); // now dead: nothing happens
    Resources::UnloadAsset(nullptr);
}

TEST_F(ScriptResourcesTest, CoroutineWaitingForUnloadUnusedAssetsResumesAfterTheCollection)
{
    using namespace ResourcesTesting;
    // No game object or resource entry refers to this asset, and a C++ reference does not keep it
    // alive, so the collection is expected to free it.
    TextAsset& garbage = NewObject<TextAsset>();
    const int garbageID = garbage.GetInstanceID();

    GameObject& go = CreateGameObject("waiter", "Transform", nullptr);
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
        Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->SetScriptClass(&UnloadWaiter::StaticClass());
    go.AddComponentInternal(behaviour);
    auto* script = static_cast<UnloadWaiter*>(behaviour->GetInstance());
    ASSERT_NE(nullptr, script);

    g_Resumed = false;
    // Runs the coroutine to its first yield. The operation is pending at that point, so the flag
    // must still be false.
    script->StartCoroutine(script->WaitForUnload());
    EXPECT_FALSE(g_Resumed) << "resumed before the collection ran";
    // The wait is bounded: 2000 rounds with a pause of 200 microseconds take at least 0.4 seconds,
    // after which a stuck operation fails the test instead of hanging it. Each round updates the
    // preload manager, and the pause leaves time for work on other threads.
    for (int frame = 0; frame < 2000 && !g_Resumed; ++frame)
    {
        GetPreloadManager().UpdatePreloading();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_TRUE(g_Resumed) << "the coroutine never resumed";
    EXPECT_TRUE(g_DoneWhenResumed) << "resumed before the operation was done";
    EXPECT_EQ(nullptr, FindObjectByInstanceID(garbageID)) << "the unreferenced asset was not collected";
    // The same collection must spare the behaviour, which is attached to a live game object.
    EXPECT_NE(nullptr, FindObjectByInstanceID(behaviour->GetInstanceID())) << "the waiting behaviour was collected";
    // This fixture has no teardown that destroys objects, so the test removes its game object
    // itself.
    DestroyObjectWithChecks(&go);
}
} // namespace ResourcesTestsCpp
