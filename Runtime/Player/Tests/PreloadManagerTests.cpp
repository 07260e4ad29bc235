#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/ModuleInterfaces/ILightmaps.h"
#include "Runtime/Player/ModuleInterfaces/IPlatform.h"
#include "Runtime/Player/ModuleInterfaces/IProceduralMaterials.h"
#include "Runtime/Player/ModuleInterfaces/ModuleInterfaces.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Player/Tests/PlayerTestFixture.h"
#include "Runtime/Player/UnusedAssetCollection.h"
#include "Runtime/Serialize/BuildSettings.h"
#include "Runtime/Serialize/ObjectSerialize.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Host/ScriptRuntime/Enumerator.h"
#include "Runtime/TestSupport/Scripts/TestScriptBehaviour.h"
#include "Runtime/TestSupport/TempFolder.h"
#include "Runtime/TestSupport/TestClass.h"

namespace
{
// The message handler is registered under this id and LiveProbes searches by it, so both must use
// the value the class itself registers with.
constexpr int kProbeClassID = 10;
constexpr int kAssetClassID = 17; // an id no engine class of the player takes

// A scene component that remembers the "OnLevelWasLoaded" messages it got
// and may point at any object.
class LevelProbe : public Component
{
    ORVEX_TEST_CLASS(LevelProbe, Component, kProbeClassID, "LevelProbe", false)
    DECLARE_OBJECT_SERIALIZE()

    LevelProbe(MemLabelId label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }

    // Written and read by the same template, so the order of the calls is the order of the data in
    // the level file. The base class goes first for both directions.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Target, "m_Target", 0x40);
    }

    // Tests hang an asset, a texture or another game object here to give a component an outgoing
    // reference. The load and the collection are expected to follow it when they decide what stays
    // alive.
    PPtr<Object> m_Target;
    // Level indices in the order the messages arrived. The list is not part of Transfer, so a
    // probe read from a file starts empty and whatever it holds came from a message sent after it
    // was loaded.
    std::vector<int> levelsLoaded;
};
IMPLEMENT_OBJECT_SERIALIZE(LevelProbe)

// An asset with a value and one reference.
class LevelAsset : public NamedObject
{
    ORVEX_TEST_CLASS(LevelAsset, NamedObject, kAssetClassID, "LevelAsset", false)
    DECLARE_OBJECT_SERIALIZE()

    LevelAsset(MemLabelId label, ObjectCreationMode mode)
        : NamedObject(label, mode)
    {
    }

    // Value before reference in both directions, as with the probe. A new field has to be added
    // here as well, or it is lost when the asset goes through a file.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Ref, "m_Ref", 0x40);
    }

    int m_Value = 0;
    // Lets assets form chains, so a test can tell whether a walk stops at the first asset or
    // carries on to what that asset references.
    PPtr<Object> m_Ref;
};
IMPLEMENT_OBJECT_SERIALIZE(LevelAsset)

// The lightmap module as the merge sees it, over the engine's own lightmap
// settings and renderers: the two numbers it reads are kept here by object.
class StandInLightmaps : public ILightmaps
{
public:
    // Reading through the map's index operator adds an entry of 0 for an object that was never set
    // up, so unknown settings count as having no lightmaps and mode 0.
    int GetLightmapCount(Object& settings) override { return counts[settings.GetInstanceID()]; }
    int GetLightmapsMode(Object& settings) override { return modes[settings.GetInstanceID()]; }
    void AppendLightmaps(Object& current, Object& loaded) override
    {
        // Only the count of the current settings grows; the loaded settings keep theirs. With 2
        // current and 3 loaded lightmaps the current count becomes 5. Deleting the loaded settings
        // is left to the merge.
        counts[current.GetInstanceID()] += counts[loaded.GetInstanceID()];
    }
    int GetRendererLightmapIndex(Object& renderer) override { return indices[renderer.GetInstanceID()]; }
    void SetRendererLightmapIndex(Object& renderer, int index) override { indices[renderer.GetInstanceID()] = index; }

    // Keyed by instance id and not by pointer, so a test can still look up the numbers of settings
    // the merge has already deleted.
    std::map<int, int> counts, modes, indices;
};

// A script whose only hold on an asset is one of its fields.
class PreloadAssetHolder : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(PreloadAssetHolder, OrvexEngine::MonoBehaviour)
public:
    // Holds the script-side wrapper of an asset, not the native object. A collection has to go
    // from this field through the wrapper to reach the asset.
    ScriptRuntime::Ref<OrvexEngine::Object> target;
};
ORVEX_SCRIPT_CLASS(PreloadAssetHolder, "Assembly-CSharp.dll", "", "PreloadAssetHolder")
{
    c.Field("target", &PreloadAssetHolder::target);
}

// A script whose coroutine captures an asset: the enumerator keeps the object
// whose member it runs, and that object is the asset's only holder.
class CoroutineAssetKeeper : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(CoroutineAssetKeeper, ScriptRuntime::Object)
public:
    // A coroutine that suspends at each yield and looks at the flag again only when it is resumed.
    // Setting the flag therefore changes nothing until the next step, and a flag set before the
    // first step ends it without a single yield. The body reads a member after every suspension,
    // so the object has to outlive it.
    ScriptRuntime::Enumerator HoldUntilReleased()
    {
        while (!released)
            co_yield nullptr;
    }
    ScriptRuntime::Ref<OrvexEngine::Object> asset;
    // A plain C++ member, not registered as a script field: the test sets it directly to end the
    // coroutine.
    bool released = false;
};
ORVEX_SCRIPT_CLASS(CoroutineAssetKeeper, "Assembly-CSharp.dll", "", "CoroutineAssetKeeper")
{
    c.Field("asset", &CoroutineAssetKeeper::asset);
}

// The delayed-call queue's frame count, stepped by hand.
class SteppedFrameClock : public DelayedCallClock
{
public:
    // Derived from the frame count, so time and frames cannot drift apart: frame 5 is 0.1 seconds.
    // Neither moves until the test raises the frame.
    double GetCurTime() const override { return frame * 0.02; }
    int GetFrameCount() const override { return frame; }
    int frame = 0;
};

// The cast holds because the handler is registered for the probe's class id alone. The argument
// carries the index of the level that was loaded.
void OnProbeLevelWasLoaded(Object* receiver, int, MessageArgument& argument)
{
    static_cast<LevelProbe*>(receiver)->levelsLoaded.push_back(argument.GetInt());
}

// Has a part that runs once per process and a part that runs before each test. The static
// initialiser does the registrations, which must not be repeated; the calls after it restore what
// another test of the same process may have destroyed or replaced.
void EnsureClasses()
{
    // The engine starts first and only once: a later start would rebuild the
    // message tables without the probe's handler, and building the tables here
    // over a running engine would drop the engine's own handlers.
    PlayerTests::StartEngineOnce();
    static const bool done = []
    {
        RegisterNativeClasses();
        RegisterPlayerClasses();
        RegisterBuildSettingsClass();
        RegisterPreloadDataClass();
        RegisterTextAssetClassCallbacks();
        RegisterMonoScriptClassCallbacks();
        RegisterMonoBehaviourClassCallbacks();
        TestSupport::RegisterClassCallbacksOnce<MonoManager>();
        Object::InitializeAllClasses();
        // The test classes join only after the engine's classes have been initialised, so their
        // ids are checked against a full registry. They then need the second InitializeAllClasses
        // to be initialised themselves.
        LevelProbe::RegisterClass();
        LevelAsset::RegisterClass();
        Object::InitializeAllClasses();
        InitializeManagerSlotClassIDs();

        // Another test of the process may have created the persistent manager already, so one is
        // made only when there is none.
        if (GetPersistentManagerPtr() == nullptr)
            CreatePersistentManager();
        InitScriptingRuntime("", {});
        return true;
    }();
    (void)done;
    // Another test of the process may have destroyed every object.
    PlayerTests::EnsureScriptManager();
    // Clears a log hook that an earlier test may have left in place, so that each capture in these
    // tests begins from the same state.
    SetPreLogHook(nullptr);
    // Repeating this for each test adds nothing twice: the helper keeps one entry per class and
    // message, and rebuilds the tables only when the handler is missing from them, as it is after
    // a fresh engine start.
    PlayerTests::AddTestMessageHandler(kProbeClassID, kOnLevelWasLoaded, &OnProbeLevelWasLoaded, 0);
}

// Unlike the helper of the same name in PlayerTests, this one registers no classes, so
// EnsureClasses must have run before. The caller gets a reference and has to delete the object,
// unless a game object, a load or a collection takes care of it.
template <class T>
T& NewObject()
{
    return *static_cast<T*>(Object::CreateObjectOfClass(T::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault));
}

// A clock that moves 3 ms each time it is read, so the 10 ms integration
// budget of a frame is spent after a few objects.
std::atomic<int> gClockReads{0};
double SteppingClock()
{
    // fetch_add returns the value before the addition, so the first read after a reset gives 0.003
    // and not 0. If a frame starts its budget at that read, the fifth read gives 0.015: 12 ms have
    // passed and the 10 ms are spent. The counter is atomic so that reads from several threads
    // each advance it.
    return 0.003 * double(gClockReads.fetch_add(1) + 1);
}

// Gives each test an empty data folder, a fresh persistent manager and build settings with three
// levels. The preload manager is not created here; it is reached through GetPreloadManager and
// destroyed again in TearDown, so no queued work passes from one test to the next.
class PreloadManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureClasses();
        // Most tests write files with the same names, such as level0, each into its own folder. A
        // new persistent manager starts without the files the previous test loaded under those
        // names.
        CleanupPersistentManager();
        InitPersistentManager();
        SetApplicationFolder(m_Folder);

        m_BuildSettings = &NewObject<BuildSettings>();
        // The first level lives in mainData and a later one at index n in level(n-1), while the
        // shared assets keep the index itself. Beta at index 2 is therefore read from level1 and
        // sharedassets2.assets. The literal names and indices in the tests below follow this list.
        m_BuildSettings->levels = {"Scenes/Main.scene", "Scenes/Alpha.scene", "Scenes/Beta.scene"};
        m_BuildSettings->AwakeAfterLoad(kDefaultAwakeFromLoad);
        // The level lookup takes no settings argument, so these settings have to be in the manager
        // slot for it to find the list.
        SetGameManager(kBuildSettings, m_BuildSettings);
        // Starts from no loaded level, index -1. The first-content test depends on this, since it
        // expects the index to be still -1 after its load.
        ResetLoadedLevelState(-1);
    }

    void TearDown() override
    {
        // Goes first so the loading thread has ended before the objects, settings and files it may
        // be using are taken away.
        DestroyPreloadManager();
        // Returns to the default clock, so a test that steps time by hand does not affect the
        // tests after it.
        SetTimeSinceStartupSource(nullptr);
        std::vector<Object*> gameObjects;
        Object::FindObjectsOfClass(ClassID(GameObject), &gameObjects, false);
        for (Object* go : gameObjects)
            if (FindObjectByInstanceID(go->GetInstanceID()) != nullptr)
                DestroyObjectWithChecks(go);
        // The slot is emptied before the settings are deleted, so it never refers to a freed
        // object.
        SetGameManager(kBuildSettings, nullptr);
        DeleteObjectNow(m_BuildSettings);
        // The temporary folder is a member and outlives TearDown, so the manager has let go of the
        // level files before their folder is destroyed.
        CleanupPersistentManager();
        InitPersistentManager();
        SetApplicationFolder("");
    }

    // A game object with a transform and a probe, not yet written anywhere.
    GameObject& MakeProbeObject(const char* name, LevelProbe** probeOut = nullptr)
    {
        // The component names form a list that ends at the null pointer. A transform is included
        // because WriteProbeLevel stores it and the subtree test builds a hierarchy from it.
        GameObject& go = CreateGameObject(name, "Transform", nullptr);
        LevelProbe& probe = NewObject<LevelProbe>();
        // From here the probe belongs to the game object, and destroying the game object destroys
        // the probe too. An object the probe points at is not owned and must be deleted
        // separately.
        go.AddComponentInternal(&probe);
        if (probeOut != nullptr)
            *probeOut = &probe;
        return go;
    }

    // Writes the objects (local ids 1, 2, ...) to the file in the data folder.
    void WriteFile(const std::string& name, const std::vector<Object*>& objects)
    {
        // Local ids follow the order of the list. An object that another one references has to be
        // in the list as well if the reference is to be resolved inside this file, which is why
        // the texture test passes its texture along.
        SerializedFileWriter writer;
        int localID = 1;
        for (Object* object : objects)
            writer.AddObject(localID++, *object);
        // A failed ASSERT in a helper returns from the helper only. The test is marked as failed
        // but carries on, so a later failure about a missing level may have its cause here.
        ASSERT_TRUE(writer.WriteToFile(m_Folder + "/" + name));
    }

    // A level file with one probe object named after the level; the live
    // originals are destroyed again.
    void WriteProbeLevel(const std::string& file, const char* objectName)
    {
        LevelProbe* probe = nullptr;
        GameObject& go = MakeProbeObject(objectName, &probe);
        WriteFile(file, {&go, go.QueryComponent<Transform>(), probe});
        // Must follow the write. If the original stayed alive, LiveProbes would return it next to
        // the loaded copy and the counts and names in the tests would be off by one.
        DestroyObjectWithChecks(&go);
    }

    // Shared assets: `count` level assets with values 1..count.
    void WriteSharedAssets(const std::string& file, int count)
    {
        // All assets are created before the file is written and deleted only afterwards, since the
        // writer needs the whole set at once. Once they are gone, a rise in the number of live
        // assets can only come from a load.
        std::vector<Object*> assets;
        for (int i = 1; i <= count; i++)
        {
            LevelAsset& asset = NewObject<LevelAsset>();
            asset.m_Value = i;
            assets.push_back(&asset);
        }
        WriteFile(file, assets);
        for (Object* asset : assets)
            DeleteObjectNow(asset);
    }

    static std::vector<LevelProbe*> LiveProbes()
    {
        std::vector<Object*> objects;
        Object::FindObjectsOfClass(kProbeClassID, &objects, true);
        std::vector<LevelProbe*> probes;
        for (Object* object : objects)
            probes.push_back(static_cast<LevelProbe*>(object));
        return probes;
    }

    static std::string OwnerName(LevelProbe& probe) { return probe.GetGameObject().GetName(); }

    // Passing null for the list asks for the number of objects alone.
    static int LiveCount(int classID) { return Object::FindInstanceIDsOfClass(classID, nullptr, false); }

    // Frames until the operation is done (at most 5000).
    static int RunFramesUntilDone(AsyncOperation& operation)
    {
        // Each pass is one frame; the 200 microsecond pause gives the loading thread time to get
        // on. Reaching the limit is not reported here, so callers check IsDone themselves. The
        // returned count leaves out the extra step after the loop, which runs even if the
        // operation was done from the start.
        int frames = 0;
        while (!operation.IsDone() && frames < 5000)
        {
            GetPreloadManager().UpdatePreloading();
            frames++;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // The completion step of the frame after integration.
        GetPreloadManager().UpdatePreloading();
        return frames;
    }

    // Declared before m_Folder, which is initialised from its path. Swapping the two would read
    // the path of an object that is not constructed yet.
    TestSupport::TempFolder m_Temp{"orvex_preload"};
    const std::string m_Folder = m_Temp.Path();
    BuildSettings* m_BuildSettings = nullptr;
};

TEST_F(PreloadManagerTest, LevelPathsFollowTheBuildSettings)
{
    // All three files must exist, because the lookup also checks that the level's file is in the
    // data folder.
    WriteProbeLevel("mainData", "Main");
    WriteProbeLevel("level0", "Alpha");
    WriteProbeLevel("level1", "Beta");

    struct Case
    {
        const char* name;
        int index;
        const char* levelPath;
        const char* sharedAssets;
        int levelIndex;
    };
    // An index of -1 asks for a lookup by name, which ignores case, so alpha finds Alpha. An index
    // of 0 or more decides alone and the name is not looked at: ignored with index 1 still gives
    // level0.
    const Case cases[] = {
        {"Beta", -1, "level1", "sharedassets2.assets", 2},
        {"alpha", -1, "level0", "sharedassets1.assets", 1},
        {"", 0, "mainData", "sharedassets0.assets", 0},
        {"ignored", 1, "level0", "sharedassets1.assets", 1},
    };
    for (const Case& c : cases)
    {
        // The outputs start with values no case expects, so a lookup that returns true without
        // filling one of them is noticed.
        std::string levelPath = "stale", sharedAssets = "stale";
        int levelIndex = 99;
        ASSERT_TRUE(GetLevelPathAndAssetPath(c.name, c.index, levelPath, sharedAssets, levelIndex)) << c.name;
        EXPECT_EQ(c.levelPath, levelPath) << c.name;
        EXPECT_EQ(c.sharedAssets, sharedAssets) << c.name;
        EXPECT_EQ(c.levelIndex, levelIndex) << c.name;
    }
}

TEST_F(PreloadManagerTest, AMissingLevelLogsAndQueuesNothing)
{
    // In the build settings, but its file is not in the data folder.
    WriteProbeLevel("level0", "Alpha");
    struct Case
    {
        const char* name;
        int index;
        const char* message;
    };
    // Three ways to fail: a name that is not listed, a listed level without a file, and an index
    // past the three levels. For Beta the message shows index 2 although -1 was passed, as the
    // lookup had found the level before it missed the file.
    const Case cases[] = {
        {"Nowhere", -1,
         "Level 'Nowhere' (-1) couldn't be loaded because it has not been added "
         "to the build settings."},
        // Listed, so the message names the missing file instead.
        {"Beta", -1, "Level 'Beta' (2) couldn't be loaded because its file 'level1' is missing from the data folder."},
        {"", 7,
         "Level '' (7) couldn't be loaded because it has not been added to the "
         "build settings."},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case, so the count of one below refers to this lookup only.
        PreLogCapture log;
        std::string levelPath = "stale", sharedAssets = "stale";
        int levelIndex = 5;
        EXPECT_FALSE(GetLevelPathAndAssetPath(c.name, c.index, levelPath, sharedAssets, levelIndex));
        EXPECT_TRUE(levelPath.empty() && sharedAssets.empty());
        EXPECT_EQ(-1, levelIndex);
        ASSERT_EQ(1u, log.Count()) << c.name;
        // A position of 0 means the log begins with the expected text. More may follow, such as
        // the advice checked next.
        EXPECT_EQ(0u, log.Entries()[0].message.find(c.message)) << log.Entries()[0].message;
        const bool listed = std::string(c.name) == "Beta";
        // The advice on adding a level belongs only to levels that are not listed. For Beta, which
        // is listed, it must be absent.
        EXPECT_EQ(!listed, log.Entries()[0].message.find("\nTo add a level to the build settings") != std::string::npos)
            << log.Entries()[0].message;
    }
    // Asked once after all the failed lookups: none of them may have started or queued a load.
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
}

TEST_F(PreloadManagerTest, ABuildPlayerLevelLoadsByName)
{
    WriteProbeLevel("BuildPlayer-Extra", "Extra");
    // Extra is not in the build settings. It is found because the persistent manager knows a path
    // made of the prefix BuildPlayer- and the level name, so the path has to be inserted before
    // the lookup.
    GetPersistentManager().InsertPathName("BuildPlayer-Extra", true);
    std::string levelPath, sharedAssets;
    int levelIndex = 3;
    ASSERT_TRUE(GetLevelPathAndAssetPath("Extra", -1, levelPath, sharedAssets, levelIndex));
    EXPECT_EQ("BuildPlayer-Extra", levelPath);
    EXPECT_EQ("BuildPlayer-Extra.sharedAssets", sharedAssets);
    // Such a level has no place in the build settings, so the 3 set above must be replaced by -1.
    // The loaded level index is later expected to be -1 too, while the name is still set.
    EXPECT_EQ(-1, levelIndex);

    // No shared assets file was written for this level. The load is expected to complete without
    // it, as in many of the tests below.
    PreloadLevelOperation* operation =
        PreloadLevelOperation::Create(levelPath, sharedAssets, levelIndex, kLoadLevelSingle, false);
    RunFramesUntilDone(*operation);
    EXPECT_TRUE(operation->IsDone());
    operation->Release();
    EXPECT_EQ("Extra", GetLoadedLevelName());
    EXPECT_EQ(-1, GetLoadedLevelIndex());
}

TEST_F(PreloadManagerTest, ALevelLoadsOverSeveralFramesWithinTheBudget)
{
    constexpr int kAssetCount = 24;
    WriteSharedAssets("sharedassets1.assets", kAssetCount);
    WriteProbeLevel("level0", "Alpha");
    GameObject& old = MakeProbeObject("Old");
    const int oldID = old.GetInstanceID();

    // Reset before the clock is installed, so the readings start at 3 ms whatever an earlier run
    // left in the counter.
    gClockReads = 0;
    SetTimeSinceStartupSource(&SteppingClock);

    std::string levelPath, sharedAssets;
    int levelIndex = -1;
    ASSERT_TRUE(GetLevelPathAndAssetPath("Alpha", -1, levelPath, sharedAssets, levelIndex));
    PreloadLevelOperation* operation =
        PreloadLevelOperation::Create(levelPath, sharedAssets, levelIndex, kLoadLevelSingle, false);
    EXPECT_EQ(2, operation->GetRefCount()) << "the queue holds its own reference";
    EXPECT_TRUE(GetPreloadManager().IsLoadingOrQueued());

    struct Completion
    {
        int calls = 0;
    } completion;
    // The waiter is the object the callback is registered for. A single load frees unreferenced
    // assets, so without DontSave it could be gone before the operation completes.
    LevelAsset& waiter = NewObject<LevelAsset>();
    waiter.SetHideFlags(kDontSave);
    // The lambda captures nothing and gets the counter through the data pointer, so the counter
    // must stay alive until the callback has run. The last argument is null because there is
    // nothing to clean up.
    operation->SetCompletionCallback([](Object*, void* data) { static_cast<Completion*>(data)->calls++; }, &waiter,
                                     &completion, nullptr);

    int framesWithIntegration = 0;
    int mostInOneFrame = 0;
    // Taken after the waiter was created, which is of the same class. Otherwise the waiter would
    // be counted as an asset integrated in the first frame.
    int previous = LiveCount(kAssetClassID);
    int frames = 0;
    while (!operation->IsDone() && frames < 5000)
    {
        GetPreloadManager().UpdatePreloading();
        const int now = LiveCount(kAssetClassID);
        // Only a rise counts as integration. A frame that adds nothing, or in which assets are
        // freed, just moves the base for the next comparison.
        if (now > previous)
        {
            framesWithIntegration++;
            mostInOneFrame = std::max(mostInOneFrame, now - previous);
        }
        previous = now;
        frames++;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(operation->IsDone()) << "level load did not finish";
    EXPECT_FLOAT_EQ(1.0f, operation->GetProgress());
    EXPECT_GT(framesWithIntegration, 1) << "shared assets were integrated in a single frame";
    // At 3 ms for each clock reading a 10 ms budget allows only a few objects a frame. The limit
    // of 12, half of the 24 assets, leaves room for objects taken in between readings and still
    // fails if the budget is ignored.
    EXPECT_LT(mostInOneFrame, kAssetCount / 2) << "one frame went far past its integration budget";

    // Completion runs once the thread has let go of the operation, at the
    // latest at the next step, and only once.
    GetPreloadManager().WaitForAllOperations();
    GetPreloadManager().UpdatePreloading();
    EXPECT_EQ(1, completion.calls);
    // The queue has released its reference and only the test's is left, which keeps the operation
    // valid for these checks until Release.
    EXPECT_EQ(1, operation->GetRefCount());
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());

    EXPECT_EQ(nullptr, FindObjectByInstanceID(oldID)) << "the previous level survived a single load";
    std::vector<LevelProbe*> probes = LiveProbes();
    ASSERT_EQ(1u, probes.size());
    EXPECT_EQ("Alpha", OwnerName(*probes[0]));
    // Exactly one message, carrying the build index of Alpha. An empty list would mean the message
    // was never sent, two entries that it was sent twice.
    EXPECT_EQ(std::vector<int>{1}, probes[0]->levelsLoaded);
    EXPECT_EQ("Alpha", GetLoadedLevelName());
    EXPECT_EQ(1, GetLoadedLevelIndex());
    operation->Release();
    DeleteObjectNow(&waiter);
}

// A texture the loading thread read reaches the device through the queue of
// finished textures, once, and leaves the queue.
TEST_F(PreloadManagerTest, ATextureReadOnTheLoadingThreadIsUploadedOnceAndLeavesTheQueue)
{
    LevelProbe* probe = nullptr;
    GameObject& go = MakeProbeObject("Painted", &probe);
    Texture2D& texture = NewObject<Texture2D>();
    ASSERT_TRUE(texture.InitTexture(4, 4, kTexFormatRGBA32));
    probe->m_Target = &texture;
    // The texture is written along with the objects, so the probe's reference to it can be
    // resolved from the level file.
    WriteFile("level0", {&go, go.QueryComponent<Transform>(), probe, &texture});
    DestroyObjectWithChecks(&go);
    // The probe only points at the texture, so destroying the game object leaves it alive. It has
    // to go, or the search below would find two textures.
    DeleteObjectNow(&texture);

    RecordingGfxDevice device;
    GfxDevice* previous = GetUncheckedGfxDevice();
    // Installed before the load is queued, so every upload the load causes is recorded here. The
    // previous device is put back before the recording one goes out of scope.
    SetGfxDevice(&device);
    PreloadLevelOperation* operation = PreloadLevelOperation::Create("level0", "", 1, kLoadLevelSingle, false);
    RunFramesUntilDone(*operation);
    ASSERT_TRUE(operation->IsDone());
    operation->Release();
    SetGfxDevice(previous);

    EXPECT_EQ(0u, Texture2D::GetPendingUploadCount()) << "the loaded texture stays queued";
    std::vector<Object*> textures;
    Object::FindObjectsOfClass(ClassID(Texture2D), &textures, false);
    // The engine's built-in textures (made by the render settings' class) are not the level's.
    std::erase_if(textures, [](Object* texture) { return (texture->GetHideFlags() & kDontSave) != 0; });
    ASSERT_EQ(1u, textures.size());
    EXPECT_TRUE(static_cast<Texture2D*>(textures[0])->IsUploaded());
    // Two paths lead to an upload, the queue of finished textures and the awake of the loaded
    // object. A count of 2 would mean that both had sent it.
    EXPECT_EQ(1, device.CountCalls("UploadTexture2D")) << "queued and awakened textures upload once";
    // TearDown destroys game objects only, so a loaded texture has to be removed by the test.
    DestroyObjectWithChecks(textures[0]);
}

TEST_F(PreloadManagerTest, MarkedObjectsAndWhatTheyReferenceSurviveASingleLoad)
{
    WriteProbeLevel("level1", "Beta");

    LevelProbe* keptProbe = nullptr;
    GameObject& kept = MakeProbeObject("Kept", &keptProbe);
    LevelAsset& keptAsset = NewObject<LevelAsset>();
    keptProbe->m_Target = &keptAsset;
    // Carries DontSave before the load. It shows that the load takes the flag off only the objects
    // it put it on itself.
    GameObject& alreadyKept = MakeProbeObject("AlreadyKept");
    alreadyKept.SetHideFlags(kDontSave);
    GameObject& gone = MakeProbeObject("Gone");
    GameObject& destroyedBeforeLoad = MakeProbeObject("DestroyedBeforeLoad");
    // Ids are noted before the load because some of these objects will be destroyed. Looking up an
    // id gives null in that case, where the old reference could no longer be used.
    const int keptID = kept.GetInstanceID(), assetID = keptAsset.GetInstanceID();
    const int alreadyID = alreadyKept.GetInstanceID(), goneID = gone.GetInstanceID();

    // Covers the odd inputs of marking in one go: the same object twice, an object that is
    // destroyed before the load begins, and null. None of them may disturb the load or the objects
    // that were marked properly.
    MarkDontDestroyOnLoad(&kept);
    MarkDontDestroyOnLoad(&kept);
    MarkDontDestroyOnLoad(&destroyedBeforeLoad);
    MarkDontDestroyOnLoad(nullptr);
    DestroyObjectWithChecks(&destroyedBeforeLoad);

    PreloadLevelOperation* operation =
        PreloadLevelOperation::Create("level1", "sharedassets2.assets", 2, kLoadLevelSingle, false);
    RunFramesUntilDone(*operation);
    ASSERT_TRUE(operation->IsDone());
    operation->Release();

    ASSERT_NE(nullptr, FindObjectByInstanceID(keptID));
    EXPECT_NE(nullptr, FindObjectByInstanceID(assetID)) << "an object referenced by a kept object was lost";
    // The load keeps marked objects by giving them DontSave for its duration. If the flag stayed,
    // they would also survive every later load without being marked again.
    EXPECT_EQ(0, kept.GetHideFlags() & kDontSave) << "DontSave left behind on a kept object";
    EXPECT_EQ(0, keptAsset.GetHideFlags() & kDontSave);
    ASSERT_NE(nullptr, FindObjectByInstanceID(alreadyID));
    EXPECT_EQ(kDontSave, alreadyKept.GetHideFlags() & kDontSave);
    EXPECT_EQ(nullptr, FindObjectByInstanceID(goneID));
    EXPECT_EQ(std::vector<int>{2}, keptProbe->levelsLoaded) << "kept objects hear of the new level too";
    EXPECT_EQ("Beta", GetLoadedLevelName());
}

// One marked object keeps a ring of game objects, each reached through the
// probe of the one before it and the last leading back to the first: some
// three hundred objects to walk, a cycle to end on.
TEST_F(PreloadManagerTest, ARingOfObjectsReachedFromOneMarkedObjectSurvivesASingleLoad)
{
    WriteProbeLevel("level1", "Beta");

    constexpr int kRing = 100;
    std::vector<GameObject*> ring;
    std::vector<LevelProbe*> probes;
    for (int i = 0; i < kRing; i++)
    {
        LevelProbe* probe = nullptr;
        ring.push_back(&MakeProbeObject("Ring", &probe));
        probes.push_back(probe);
    }
    // Linked in a second loop because each probe needs the object after it to exist. The remainder
    // closes the ring: object 99 points at (99 + 1) % 100, which is object 0.
    for (int i = 0; i < kRing; i++)
        probes[size_t(i)]->m_Target = ring[size_t((i + 1) % kRing)];
    std::vector<int> ids;
    for (GameObject* go : ring)
        ids.push_back(go->GetInstanceID());
    // Only one object is marked, so the other 99 can survive only through the chain of references.
    MarkDontDestroyOnLoad(ring[0]);

    PreloadLevelOperation* operation =
        PreloadLevelOperation::Create("level1", "sharedassets2.assets", 2, kLoadLevelSingle, false);
    RunFramesUntilDone(*operation);
    ASSERT_TRUE(operation->IsDone());
    operation->Release();

    for (int i = 0; i < kRing; i++)
    {
        Object* go = FindObjectByInstanceID(ids[size_t(i)]);
        ASSERT_NE(nullptr, go) << "game object " << i << " of the ring was lost";
        EXPECT_EQ(0, go->GetHideFlags() & kDontSave) << "DontSave left behind on game object " << i;
        // Reached only once the game object was found alive, which makes the stored probe pointer
        // usable. Each object must hear of the level once, even though a cycle could lead a walk
        // to it again.
        EXPECT_EQ(std::vector<int>{2}, probes[size_t(i)]->levelsLoaded) << "game object " << i;
    }
}

// A marked game object keeps its transform's whole subtree, each level of it
// with its own components, and whatever those components reference: the walk
// goes from the game object to its transform, down the children and out
// through the probes.
TEST_F(PreloadManagerTest, AMarkedObjectKeepsItsSubtreeAndWhatItsComponentsReference)
{
    WriteProbeLevel("level1", "Beta");

    GameObject& root = MakeProbeObject("Root");
    LevelProbe* childProbe = nullptr;
    GameObject& child = MakeProbeObject("Child", &childProbe);
    LevelProbe* grandProbe = nullptr;
    GameObject& grand = MakeProbeObject("Grand", &grandProbe);
    GameObject& sibling = MakeProbeObject("Sibling");
    LevelAsset& childAsset = NewObject<LevelAsset>();
    LevelAsset& grandAsset = NewObject<LevelAsset>();
    LevelAsset& chained = NewObject<LevelAsset>();
    GameObject& reached = MakeProbeObject("Reached");
    GameObject& gone = MakeProbeObject("Gone");
    // Builds root with the children child and sibling, and grand below child. Only the root will
    // be marked; the rest hangs on the transforms.
    child.GetTransform().SetParent(&root.GetTransform());
    sibling.GetTransform().SetParent(&root.GetTransform());
    grand.GetTransform().SetParent(&child.GetTransform());
    childProbe->m_Target = &childAsset;
    grandProbe->m_Target = &grandAsset;
    // The longest path leads from grand's probe to grandAsset, on to chained and from there to the
    // game object Reached, which is outside the hierarchy and has a transform of its own to keep.
    grandAsset.m_Ref = &chained;
    chained.m_Ref = &reached;
    struct Kept
    {
        const char* what;
        int id;
    };
    // Pairs each id with words for the failure message. The ids are read now, while every object
    // is certain to be alive.
    const Kept kept[] = {{"the marked root", root.GetInstanceID()},
                         {"its transform", root.GetTransform().GetInstanceID()},
                         {"a child", child.GetInstanceID()},
                         {"a later child", sibling.GetInstanceID()},
                         {"a grandchild", grand.GetInstanceID()},
                         {"a grandchild's probe", grandProbe->GetInstanceID()},
                         {"a child's asset", childAsset.GetInstanceID()},
                         {"a grandchild's asset", grandAsset.GetInstanceID()},
                         {"an asset's asset", chained.GetInstanceID()},
                         {"a game object an asset reaches", reached.GetInstanceID()},
                         {"that game object's transform", reached.GetTransform().GetInstanceID()}};
    const int goneID = gone.GetInstanceID();
    MarkDontDestroyOnLoad(&root);

    PreloadLevelOperation* operation =
        PreloadLevelOperation::Create("level1", "sharedassets2.assets", 2, kLoadLevelSingle, false);
    RunFramesUntilDone(*operation);
    ASSERT_TRUE(operation->IsDone());
    operation->Release();

    for (const Kept& k : kept)
    {
        Object* object = FindObjectByInstanceID(k.id);
        ASSERT_NE(nullptr, object) << k.what << " was lost";
        EXPECT_EQ(0, object->GetHideFlags() & kDontSave) << "DontSave left behind on " << k.what;
    }
    EXPECT_EQ(nullptr, FindObjectByInstanceID(goneID));
    // Being alive is not enough: the parent and child links must have come through the load
    // unchanged as well.
    ASSERT_EQ(1, child.GetTransform().GetChildrenCount());
    EXPECT_EQ(&grand.GetTransform(), child.GetTransform().GetChild(0));
    EXPECT_EQ(std::vector<int>{2}, grandProbe->levelsLoaded) << "a kept grandchild did not hear of the new level";
}

TEST_F(PreloadManagerTest, AnAdditiveLoadKeepsTheSceneAndTheLevelName)
{
    WriteProbeLevel("level0", "Alpha");
    WriteProbeLevel("level1", "Beta");

    // Queued without the must-complete flag, which the second operation has. Completing the second
    // in one frame therefore has to complete this one first.
    PreloadLevelOperation* first =
        PreloadLevelOperation::Create("level0", "sharedassets1.assets", 1, kLoadLevelSingle, false);
    PreloadLevelOperation* second =
        PreloadLevelOperation::Create("level1", "sharedassets2.assets", 2, kLoadLevelAdditive, true);
    // The must-complete operation makes the next frame finish the whole queue.
    GetPreloadManager().UpdatePreloading();
    EXPECT_TRUE(first->IsDone());
    EXPECT_TRUE(second->IsDone());
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
    first->Release();
    second->Release();

    std::vector<std::string> names;
    for (LevelProbe* probe : LiveProbes())
        names.push_back(OwnerName(*probe));
    // The search promises no order of objects, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta"}), names);
    EXPECT_EQ("Alpha", GetLoadedLevelName()) << "an additive load renamed the level";
    EXPECT_EQ(1, GetLoadedLevelIndex());
    // Alpha heard of its own single load, index 1, and nothing more. Neither it nor Beta gets a
    // message for the additive load, otherwise a 2 would appear in one of the lists.
    for (LevelProbe* probe : LiveProbes())
        EXPECT_EQ(OwnerName(*probe) == "Alpha" ? std::vector<int>{1} : std::vector<int>{}, probe->levelsLoaded)
            << OwnerName(*probe);
}

TEST_F(PreloadManagerTest, ARepeatableLoadIsReadInTheNextFrameAndJoinsTheSceneInTheOneAfter)
{
    WriteSharedAssets("sharedassets1.assets", 24);
    WriteProbeLevel("level0", "Alpha");
    WriteProbeLevel("level1", "Beta");
    // In this mode the number of frames a load takes no longer depends on the speed of the thread,
    // so the test can name the exact frame in which something must happen.
    SetPreloadRepeatable(true);

    // However slow the thread, the frames are the same.
    PreloadLevelOperation* load =
        PreloadLevelOperation::Create("level0", "sharedassets1.assets", 1, kLoadLevelSingle, false);
    GetPreloadManager().UpdatePreloading();
    EXPECT_FALSE(load->IsDone());
    // All 24 assets arrive in one frame, unlike in the budget test, where they are spread. The
    // level's own objects must still be missing, since they join in the next frame.
    EXPECT_EQ(24, LiveCount(kAssetClassID)) << "the shared assets were not all read in the first frame";
    EXPECT_TRUE(LiveProbes().empty());
    GetPreloadManager().UpdatePreloading();
    EXPECT_TRUE(load->IsDone());
    EXPECT_EQ("Alpha", GetLoadedLevelName());

    // Held back, it waits for its script.
    PreloadLevelOperation* held =
        PreloadLevelOperation::Create("level1", "sharedassets2.assets", 2, kLoadLevelSingle, false);
    // Two frames would normally finish this load. Three pass while activation is held back, so it
    // is the flag that keeps it from completing.
    held->SetAllowSceneActivation(false);
    for (int frame = 0; frame < 3; frame++)
        GetPreloadManager().UpdatePreloading();
    EXPECT_FALSE(held->IsDone());
    EXPECT_EQ("Alpha", GetLoadedLevelName());
    held->SetAllowSceneActivation(true);
    // One frame is enough after the release because the reading was already finished while the
    // load was held.
    GetPreloadManager().UpdatePreloading();
    EXPECT_TRUE(held->IsDone());
    EXPECT_EQ("Beta", GetLoadedLevelName());

    // A load that must complete in the next frame still does.
    PreloadLevelOperation* now =
        PreloadLevelOperation::Create("level0", "sharedassets1.assets", 1, kLoadLevelSingle, true);
    GetPreloadManager().UpdatePreloading();
    EXPECT_TRUE(now->IsDone());
    EXPECT_EQ("Alpha", GetLoadedLevelName());

    // Work queued together is taken in the same order, however soon the thread wakes.
    UnloadUnusedAssetsOperation* unload = UnloadUnusedAssetsOperation::Create();
    PreloadLevelOperation* after =
        PreloadLevelOperation::Create("level1", "sharedassets2.assets", 2, kLoadLevelSingle, false);
    // One pair per frame: whether the unload and the level load are done. The limit of 10 keeps a
    // stuck load from looping for ever and then shows up as a difference from the expected list.
    std::vector<std::pair<bool, bool>> frames;
    while (!after->IsDone() && frames.size() < 10)
    {
        GetPreloadManager().UpdatePreloading();
        frames.push_back({unload->IsDone(), after->IsDone()});
        // The pause lets the thread run ahead between frames. The recorded sequence must come out
        // the same in spite of it.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // Each waits a frame for its integration: the unload first, as queued.
    EXPECT_EQ((std::vector<std::pair<bool, bool>>{{false, false}, {true, false}, {true, true}}), frames);

    // The mode is switched back, so tests that follow load in the normal way.
    SetPreloadRepeatable(false);
    unload->Release();
    after->Release();
    load->Release();
    held->Release();
    now->Release();
}

TEST_F(PreloadManagerTest, TheFirstContentLoadKeepsTheSceneAndSendsNoLevelMessage)
{
    WriteProbeLevel("mainData", "Main");
    // Stands for whatever exists before the first content arrives. A single load would destroy it,
    // as it is neither marked nor flagged.
    GameObject& resident = MakeProbeObject("Resident");
    const int residentID = resident.GetInstanceID();

    PreloadLevelOperation* operation =
        PreloadLevelOperation::Create("mainData", "sharedassets0.assets", 0, kLoadMainData, true);
    GetPreloadManager().UpdatePreloading();
    ASSERT_TRUE(operation->IsDone());
    operation->Release();

    EXPECT_NE(nullptr, FindObjectByInstanceID(residentID));
    std::vector<std::string> names;
    for (LevelProbe* probe : LiveProbes())
    {
        names.push_back(OwnerName(*probe));
        // Holds for the loaded probe as well as the resident one: this kind of load sends no level
        // message at all.
        EXPECT_TRUE(probe->levelsLoaded.empty()) << OwnerName(*probe);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"Main", "Resident"}), names);
    EXPECT_EQ(-1, GetLoadedLevelIndex()) << "the first content is not a level change";
}

namespace
{
// What loading tells the platform, audio and procedural materials, with
// whether the probe named `watched` was still alive at the time.
struct LoadObservers : IPlatform, NullAudio, IProceduralMaterials
{
    std::vector<std::string> events;
    // Atomic because the loading thread may raise them while the main thread runs its frames.
    std::atomic<int> begun{0}, ended{0}, mainThreadSteps{0};
    // Starts as true and is cleared by the first loading call made on the main thread; nothing
    // sets it again, so one wrong call among many is enough to fail the test.
    std::atomic<bool> loadOffTheMainThread{true};
    std::string watched;
    // Set when the observer is constructed, so the observer has to be created on the thread that
    // counts as the main one.
    std::thread::id mainThread = std::this_thread::get_id();

    // Searches by name at the moment of the call, so the recorded event tells whether the old
    // level was still there. With Main watched, the suffix is either (Main alive) or (Main gone).
    std::string Alive() const
    {
        std::vector<Object*> objects;
        Object::FindObjectsOfClass(ClassID(GameObject), &objects, false);
        for (Object* object : objects)
            if (static_cast<GameObject*>(object)->GetName() == watched)
                return " (" + watched + " alive)";
        return " (" + watched + " gone)";
    }

    void* StartHardwareStatsReport() override { return nullptr; }
    void ReleaseHardwareStatsReport(void*) override {}
    void TargetFrameRateChanged(int) override {}
    void ResetPlatformInput() override {}
    void HideScreenKeyboard() override { events.push_back("HideScreenKeyboard" + Alive()); }
    void DeliverPlatformEvents() override {}
    void RunGameServiceCallback() override {}

    void PauseVideos() override { events.push_back("PauseVideoTextures" + Alive()); }

    bool IsBusy() override { return false; }
    void UpdateMainThread(bool) override { mainThreadSteps++; }
    void BeginLoadingOperation() override
    {
        begun++;
        if (std::this_thread::get_id() == mainThread)
            loadOffTheMainThread = false;
    }
    void EndLoadingOperation() override { ended++; }
};
} // namespace

// Only a load that replaces the level takes the keyboard down and pauses the
// video textures, both before the old level goes; every load counts itself in
// the procedural materials, which get their main-thread step meanwhile.
TEST_F(PreloadManagerTest, ALevelChangeHidesTheKeyboardAndPausesVideoBeforeTheOldLevelGoes)
{
    WriteProbeLevel("mainData", "Main");
    WriteProbeLevel("level0", "Alpha");
    WriteProbeLevel("level1", "Beta");
    LoadObservers observers;
    observers.watched = "Main";
    // The registrations are declared after the observer they refer to and so end before it is
    // destroyed.
    ScopedModuleRegistration<IPlatform> platform{observers};
    ScopedModuleRegistration<IAudio> audio{observers};
    ScopedModuleRegistration<IProceduralMaterials> procedural{observers};

    const struct
    {
        const char* level;
        const char* shared;
        int index;
        int mode;
    } loads[] = {{"mainData", "sharedassets0.assets", 0, kLoadMainData},
                 {"level0", "sharedassets1.assets", 1, kLoadLevelAdditive},
                 {"level1", "sharedassets2.assets", 2, kLoadLevelSingle}};
    for (const auto& load : loads)
    {
        PreloadLevelOperation* operation =
            PreloadLevelOperation::Create(load.level, load.shared, load.index, load.mode, false);
        RunFramesUntilDone(*operation);
        ASSERT_TRUE(operation->IsDone()) << load.level;
        operation->Release();
    }
    // Compares the whole list, so an extra event from one of the first two loads fails the test
    // just as a wrong order does.
    EXPECT_EQ((std::vector<std::string>{"HideScreenKeyboard (Main alive)", "PauseVideoTextures (Main alive)"}),
              observers.events)
        << "the first content or the additive load touched them, or the old level went first";
    EXPECT_EQ(3, observers.begun.load());
    // Equal to the number of begins, so each load that counted itself in has also counted itself
    // out.
    EXPECT_EQ(3, observers.ended.load());
    EXPECT_TRUE(observers.loadOffTheMainThread) << "the loading count was taken on the main thread";
    EXPECT_GT(observers.mainThreadSteps.load(), 0);
}

TEST_F(PreloadManagerTest, ATruncatedLevelFileLoadsAsAnEmptyLevel)
{
    WriteProbeLevel("level0", "Alpha");
    const std::string path = m_Folder + "/level0";
    const int64_t length = GetFileLength(path);
    // More than 16 bytes in the whole file leaves at least 8 in the half that is kept, so the
    // loader meets a file that is cut off and not an empty one.
    ASSERT_GT(length, 16);
    // Half the length, rounded down. Only this first part is read and then written back under the
    // same path.
    std::vector<uint8_t> bytes(size_t(length / 2));
    ASSERT_TRUE(ReadFileToBuffer(path, bytes.data(), bytes.size()));
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), path));
    GameObject& old = MakeProbeObject("Old");
    const int oldID = old.GetInstanceID();

    PreLogCapture log;
    PreloadLevelOperation* operation =
        PreloadLevelOperation::Create("level0", "sharedassets1.assets", 1, kLoadLevelSingle, false);
    RunFramesUntilDone(*operation);
    ASSERT_TRUE(operation->IsDone()) << "a broken level file must still complete the operation";
    operation->Release();
    // Nothing from the broken file joins the scene, yet the level change itself goes through: the
    // old object is gone and the index is 1.
    EXPECT_TRUE(LiveProbes().empty());
    EXPECT_EQ(nullptr, FindObjectByInstanceID(oldID));
    EXPECT_EQ(1, GetLoadedLevelIndex());
    bool reported = false;
    // Looks through all entries, since the load may log other things as well. The text starts at
    // the slash before level0, so the folder in front of it does not matter.
    for (const CapturedLog& entry : log.Entries())
        reported = reported || (entry.message.find("/level0': it is truncated or damaged") != std::string::npos);
    EXPECT_TRUE(reported) << "the broken file went unreported";
}

TEST_F(PreloadManagerTest, StopDropsQueuedOperationsWithoutTheirCallbacks)
{
    WriteProbeLevel("level0", "Alpha");
    struct Record
    {
        int calls = 0;
        int cleanups = 0;
    } record;
    UnloadUnusedAssetsOperation* operation = UnloadUnusedAssetsOperation::Create();
    // The two callbacks have different duties: the first reports completion, the second releases
    // the data. A dropped operation must skip the first and still run the second once, or its data
    // would never be released.
    operation->SetCompletionCallback([](Object*, void* data) { static_cast<Record*>(data)->calls++; }, nullptr, &record,
                                     [](void* data) { static_cast<Record*>(data)->cleanups++; });
    EXPECT_EQ(2, operation->GetRefCount());
    GetPreloadManager().Stop();
    EXPECT_EQ(0, record.calls);
    EXPECT_EQ(1, record.cleanups);
    EXPECT_EQ(1, operation->GetRefCount()) << "the queue's reference was not released";
    // Dropping is not completing, so a holder of the operation can still tell that the work was
    // never carried out.
    EXPECT_FALSE(operation->IsDone());
    operation->Release();
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
}

TEST_F(PreloadManagerTest, OperationsOfEqualPriorityCompleteInQueueOrder)
{
    LevelAsset& waiter = NewObject<LevelAsset>();
    // The operations under test are themselves collections of unused assets, and this asset has no
    // reference from the scene. Without DontSave the first of them would free it.
    waiter.SetHideFlags(kDontSave);
    std::vector<int> order;
    struct Tag
    {
        std::vector<int>* order;
        int value;
    };
    // A fixed array, so the address given to each callback stays valid while the operations are
    // created and run.
    Tag tags[4];
    std::vector<AsyncOperation*> operations;
    for (int i = 0; i < 4; i++)
    {
        tags[i] = {&order, i};
        AsyncOperation* operation = UnloadUnusedAssetsOperation::Create();
        operation->SetCompletionCallback(
            [](Object*, void* data)
            {
                Tag& tag = *static_cast<Tag*>(data);
                tag.order->push_back(tag.value);
            },
            &waiter, &tags[i], nullptr);
        operations.push_back(operation);
    }
    // Waits for the callbacks rather than for IsDone, because a callback may run a step later than
    // the moment its operation is done.
    for (int frame = 0; frame < 2000 && order.size() < 4; frame++)
    {
        GetPreloadManager().UpdatePreloading();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), order);
    for (AsyncOperation* operation : operations)
    {
        EXPECT_TRUE(operation->IsDone());
        EXPECT_FLOAT_EQ(1.0f, operation->GetProgress());
        operation->Release();
    }
    DeleteObjectNow(&waiter);
}

TEST_F(PreloadManagerTest, TheThreadSurvivesManyWakeUpsAndStops)
{
    // Work arriving while the thread re-arms its semaphore, then a stop that
    // signals it from the main thread: neither may touch a destroyed semaphore.
    for (int round = 0; round < 20; round++)
    {
        UnloadUnusedAssetsOperation* operation = UnloadUnusedAssetsOperation::Create();
        // Waiting alone has to bring the operation to its end; the loop calls no UpdatePreloading.
        GetPreloadManager().WaitForAllOperations();
        EXPECT_TRUE(operation->IsDone()) << "round " << round;
        operation->Release();
    }
    // The thread does not end when its queue runs empty. It is still there after 20 rounds, ready
    // for further work.
    EXPECT_TRUE(GetPreloadManager().IsThreadRunning());
    // TearDown destroys the manager once more, so the call also has to accept that there is none.
    DestroyPreloadManager();
    EXPECT_EQ(nullptr, GetPreloadManagerPtr());
}

TEST(PreloadManagerBudget, FollowsThePreloadThreadPriority)
{
    EXPECT_FLOAT_EQ(0.002f, PreloadManager::IntegrationBudgetForPriority(0));
    EXPECT_FLOAT_EQ(0.004f, PreloadManager::IntegrationBudgetForPriority(1));
    EXPECT_FLOAT_EQ(0.010f, PreloadManager::IntegrationBudgetForPriority(2));
    EXPECT_FLOAT_EQ(0.050f, PreloadManager::IntegrationBudgetForPriority(4));
    // A priority of 3 has no budget between its neighbours 2 and 4. It gets 0.004 seconds, the
    // same as priority 1.
    EXPECT_FLOAT_EQ(0.004f, PreloadManager::IntegrationBudgetForPriority(3));
}

// ---------------------------------------------------------------------------
// Lightmaps of an additive load

class LightmapMergeTest : public PreloadManagerTest
{
protected:
    void SetUp() override
    {
        // The base set-up starts the engine, on which the built-in resources tested for below
        // depend, so it has to come first.
        PreloadManagerTest::SetUp();
        m_Registration = std::make_unique<ScopedModuleRegistration<ILightmaps>>(m_Lightmaps);
        // With built-in resources up the merge looks for the built-in terrain
        // script, which has no resource file here and logs an error.
        m_HadBuiltins = GetBuiltinResourceManagerPtr() != nullptr;
        if (m_HadBuiltins)
            DestroyBuiltinResourceManager();
    }
    void TearDown() override
    {
        // Undoes SetUp before the base class clears the rest. The built-in resources come back
        // only if this fixture took them down.
        if (m_HadBuiltins)
        {
            CreateBuiltinResourceManager();
            InitializeBuiltinResourceManager();
        }
        m_Registration.reset();
        // A load in a test may leave lightmap settings in the slot. They are no game objects, so
        // the base TearDown would not remove them.
        if (Object* current = GetGameManagerRaw(kLightmapSettings))
        {
            SetGameManager(kLightmapSettings, nullptr);
            DeleteObjectNow(current);
        }
        PreloadManagerTest::TearDown();
    }
    bool m_HadBuiltins = false;
    StandInLightmaps m_Lightmaps;
    // Held by pointer so that the registration can start in SetUp and end in TearDown, instead of
    // lasting as long as the fixture object.
    std::unique_ptr<ScopedModuleRegistration<ILightmaps>> m_Registration;
};

TEST_F(LightmapMergeTest, LoadedLightmapsAreAppendedAndIndicesShifted)
{
    struct Case
    {
        const char* label;
        int currentCount, currentMode, loadedCount, loadedMode;
        std::vector<int> indicesAfter; // of renderers that start at 0, 5, 253, 254, 255
        int countAfter;
        bool warns;
    };
    // The shift equals the current count: with 2 lightmaps, index 0 becomes 2 and 5 becomes 7,
    // while 254 and 255 stay as they are. The count afterwards is the sum, 2 + 3 = 5. If nothing
    // was loaded there is neither a shift nor a warning, even with different modes; if the current
    // settings have none, the shift is 0.
    const Case cases[] = {
        {"shift by two, other mode", 2, 0, 3, 1, {2, 7, 255, 254, 255}, 5, true},
        {"same mode", 2, 2, 1, 2, {2, 7, 255, 254, 255}, 3, false},
        {"loaded has none", 2, 0, 0, 1, {0, 5, 253, 254, 255}, 2, false},
        {"current has none", 0, 0, 3, 0, {0, 5, 253, 254, 255}, 3, false},
    };
    for (const Case& c : cases)
    {
        Object& current = NewObject<LightmapSettings>();
        m_Lightmaps.counts[current.GetInstanceID()] = c.currentCount;
        m_Lightmaps.modes[current.GetInstanceID()] = c.currentMode;
        SetGameManager(kLightmapSettings, &current);

        LoadedObjectAwakeQueue queue(kMemDynamicArray);
        Object& loaded = NewObject<LightmapSettings>();
        m_Lightmaps.counts[loaded.GetInstanceID()] = c.loadedCount;
        m_Lightmaps.modes[loaded.GetInstanceID()] = c.loadedMode;
        Object& second = NewObject<LightmapSettings>();
        // Would show up at once if it were merged too: the first case would end with 2 + 3 + 4 = 9
        // lightmaps instead of 5.
        m_Lightmaps.counts[second.GetInstanceID()] = 4;
        // The order in the queue decides which settings are merged, so loaded has to be added
        // before second.
        queue.Add(loaded);
        queue.Add(second);
        std::vector<Object*> renderers;
        for (int index : {0, 5, 253, 254, 255})
        {
            Object& renderer = NewObject<MeshRenderer>();
            m_Lightmaps.indices[renderer.GetInstanceID()] = index;
            renderers.push_back(&renderer);
            queue.Add(renderer);
        }
        // Noted before the merge, which deletes the first of the two settings.
        const int loadedID = loaded.GetInstanceID(), secondID = second.GetInstanceID();

        PreLogCapture log;
        MergeLoadedLightmapSettings(queue);

        std::vector<int> indices;
        for (Object* renderer : renderers)
            indices.push_back(m_Lightmaps.indices[renderer->GetInstanceID()]);
        EXPECT_EQ(c.indicesAfter, indices) << c.label;
        EXPECT_EQ(c.countAfter, m_Lightmaps.counts[current.GetInstanceID()]) << c.label;
        EXPECT_EQ(nullptr, FindObjectByInstanceID(loadedID)) << c.label << ": the loaded settings were kept";
        EXPECT_NE(nullptr, FindObjectByInstanceID(secondID)) << c.label << ": only the first settings are merged";
        // One case alone warns, so the text can be fixed: current mode 0 is printed as Single
        // Lightmaps and loaded mode 1 as Dual Lightmaps.
        if (c.warns)
        {
            ASSERT_EQ(1u, log.Count()) << c.label;
            EXPECT_EQ("The loaded level has a different lightmaps mode than the current "
                      "one. Current: Single "
                      "Lightmaps. Loaded: Dual Lightmaps. Will use: Single Lightmaps.",
                      log.Entries()[0].message);
        }
        else
            EXPECT_EQ(0u, log.Count()) << c.label;

        // Each case clears up after itself so the next one starts with its own settings. The slot
        // is emptied before the current settings are deleted.
        for (Object* renderer : renderers)
            DeleteObjectNow(renderer);
        DeleteObjectNow(&second);
        SetGameManager(kLightmapSettings, nullptr);
        DeleteObjectNow(&current);
    }
}

// ---------------------------------------------------------------------------
// Unused-asset collection

class UnusedAssetCollectionTest : public PreloadManagerTest
{
};

TEST_F(UnusedAssetCollectionTest, AnUnreferencedRuntimeAssetIsFreedAndReported)
{
    // Starts from a state with nothing left to collect.
    GarbageCollectSharedAssets(true);
    LevelAsset& unused = NewObject<LevelAsset>();
    LevelAsset& dontSave = NewObject<LevelAsset>();
    dontSave.SetHideFlags(kDontSave);
    LevelAsset& chained = NewObject<LevelAsset>();
    // The flagged asset acts as a root and the chained one is reached only through it. Together
    // with the unreferenced asset this gives one object to free and two to keep.
    dontSave.m_Ref = &chained;
    const int unusedID = unused.GetInstanceID(), keptID = dontSave.GetInstanceID(), chainedID = chained.GetInstanceID();
    // Counts all objects after the three assets were made. Exactly one will be freed, so the
    // report must name this number minus 1.
    const int before = LiveCount(ClassID(Object));

    // Starts after the first collection, so only the report of the second one is captured.
    ConsoleCapture console;
    GarbageCollectSharedAssets(true);

    EXPECT_EQ(nullptr, FindObjectByInstanceID(unusedID));
    EXPECT_NE(nullptr, FindObjectByInstanceID(keptID)) << "a DontSave asset was collected";
    EXPECT_NE(nullptr, FindObjectByInstanceID(chainedID)) << "an asset reached from a root was collected";
    char expected[160];
    std::snprintf(expected, sizeof(expected),
                  "\nUnloading 1 unused Assets to reduce memory usage. Loaded "
                  "Objects now: %d.\n",
                  before - 1);
    EXPECT_TRUE(console.Contains(expected)) << console.AllText();
    EXPECT_TRUE(console.Contains("Total: ")) << console.AllText();
    EXPECT_TRUE(console.Contains(" ms (FindLiveObjects: ")) << console.AllText();
    EXPECT_TRUE(console.Contains(" ms  DeleteObjects: ")) << console.AllText();
    DeleteObjectNow(&dontSave);
    DeleteObjectNow(&chained);
}

TEST_F(UnusedAssetCollectionTest, AnAssetReferencedFromTheSceneIsKept)
{
    GarbageCollectSharedAssets(true);
    LevelProbe* probe = nullptr;
    // The game object itself needs no variable: being in the scene makes it the root of the chain
    // Holder, probe, direct, indirect.
    MakeProbeObject("Holder", &probe);
    LevelAsset& direct = NewObject<LevelAsset>();
    LevelAsset& indirect = NewObject<LevelAsset>();
    probe->m_Target = &direct;
    direct.m_Ref = &indirect;
    const int directID = direct.GetInstanceID(), indirectID = indirect.GetInstanceID();

    ConsoleCapture console;
    GarbageCollectSharedAssets(true);
    EXPECT_NE(nullptr, FindObjectByInstanceID(directID));
    EXPECT_NE(nullptr, FindObjectByInstanceID(indirectID));
    // Zero also shows that the first collection left nothing behind that could hide the result.
    EXPECT_TRUE(console.Contains("\nUnloading 0 unused Assets")) << console.AllText();
    DeleteObjectNow(&direct);
    DeleteObjectNow(&indirect);
}

TEST_F(UnusedAssetCollectionTest, AnAssetHeldByAScriptFieldIsKeptUntilTheFieldLetsGo)
{
    GameObject& go = CreateGameObject("ScriptHolder", "Transform", nullptr);
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(
        Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
    // The script class has to be set for the behaviour to have a script instance, which the
    // assertion below checks before it is used.
    behaviour.SetScriptClass(&PreloadAssetHolder::StaticClass());
    go.AddComponentInternal(&behaviour);
    ASSERT_NE(nullptr, behaviour.GetInstance());
    PreloadAssetHolder& script = *static_cast<PreloadAssetHolder*>(behaviour.GetInstance());

    LevelAsset& asset = NewObject<LevelAsset>();
    const int assetID = asset.GetInstanceID();
    // The field needs a script object, so the native asset is given its wrapper first. This
    // wrapper in the field is the only link from the scene to the asset.
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(&asset);
    ASSERT_NE(nullptr, wrapper);
    script.target = static_cast<OrvexEngine::Object*>(wrapper);

    GarbageCollectSharedAssets(true);
    EXPECT_NE(nullptr, FindObjectByInstanceID(assetID)) << "an asset held by a script field was collected";

    script.target = nullptr;
    GarbageCollectSharedAssets(true);
    EXPECT_EQ(nullptr, FindObjectByInstanceID(assetID)) << "the asset outlived the last script reference";
}

TEST_F(UnusedAssetCollectionTest, AScriptBehaviourWithoutAGameObjectIsNoRoot)
{
    struct Case
    {
        int hideFlags;
        bool survives;
    };
    // Without a game object nothing ties the behaviour to the scene. With flags of 0 it is freed
    // together with the asset in its field; with DontSave it becomes a root and keeps both.
    for (const Case c : {Case{0, false}, Case{kDontSave, true}})
    {
        MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(
            Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
        behaviour.SetScriptClass(&PreloadAssetHolder::StaticClass());
        behaviour.SetHideFlags(c.hideFlags);
        LevelAsset& asset = NewObject<LevelAsset>();
        static_cast<PreloadAssetHolder*>(behaviour.GetInstance())->target =
            static_cast<OrvexEngine::Object*>(GetOrCreateScriptingWrapper(&asset));
        const int behaviourID = behaviour.GetInstanceID(), assetID = asset.GetInstanceID();

        PreLogCapture log;
        GarbageCollectSharedAssets(true);
        EXPECT_EQ(c.survives, FindObjectByInstanceID(behaviourID) != nullptr) << "hide flags " << c.hideFlags;
        EXPECT_EQ(c.survives, FindObjectByInstanceID(assetID) != nullptr) << "hide flags " << c.hideFlags;
        // Freeing a behaviour that still has a script instance must not log anything.
        EXPECT_EQ(0u, log.Count()) << (log.Count() ? log.Entries()[0].message : "");
        if (c.survives)
        {
            DeleteObjectNow(&behaviour);
            DeleteObjectNow(&asset);
        }
    }
}

TEST_F(UnusedAssetCollectionTest, APreloadListKeepsNothingAlive)
{
    PreloadData& preload = NewObject<PreloadData>();
    // Keeps the list itself through the collection. It would make any ordinary object a root for
    // what it references, so the asset can be lost only because the list's entries are not
    // followed.
    preload.SetHideFlags(kDontSave);
    LevelAsset& listed = NewObject<LevelAsset>();
    preload.m_Assets.push_back(PPtr<Object>(&listed));
    const int listedID = listed.GetInstanceID();

    GarbageCollectSharedAssets(false);
    EXPECT_EQ(nullptr, FindObjectByInstanceID(listedID)) << "a preload list kept its asset alive";
    EXPECT_NE(nullptr, FindObjectByInstanceID(preload.GetInstanceID()));
    DeleteObjectNow(&preload);
}

TEST_F(UnusedAssetCollectionTest, GlobalManagersSurviveInOrOutOfTheirSlots)
{
    // A level load that meets two managers of one class keeps the first in the
    // slot; the other, possibly the one the slot held until then, stays alive.
    BuildSettings& spare = NewObject<BuildSettings>();
    // Lightmap settings belong to a level and are kept by their slot alone. Outside it they are
    // freed like an asset, unlike build settings, which survive in either place.
    Object& strayLevelManager = NewObject<LightmapSettings>();
    LevelAsset& unused = NewObject<LevelAsset>();
    struct Case
    {
        const char* what;
        int instanceID;
        bool survives;
    };
    const Case cases[] = {
        {"the build settings in their slot", m_BuildSettings->GetInstanceID(), true},
        {"build settings out of the slot", spare.GetInstanceID(), true},
        {"a level manager out of its slot", strayLevelManager.GetInstanceID(), false},
        {"an unused asset", unused.GetInstanceID(), false},
    };
    GarbageCollectSharedAssets(true);
    for (const Case& c : cases)
        EXPECT_EQ(c.survives, FindObjectByInstanceID(c.instanceID) != nullptr) << c.what;
    // Deletes the spare only while it is alive, so a failed expectation above does not lead to a
    // second deletion.
    if (FindObjectByInstanceID(cases[1].instanceID) != nullptr)
        DeleteObjectNow(&spare);
}

TEST_F(PreloadManagerTest, ASingleLoadMeetingASecondBuildSettingsFreesNeither)
{
    WriteProbeLevel("level0", "Alpha");
    BuildSettings& second = NewObject<BuildSettings>();
    // Both settings list the same levels, so the load finds the same ones whichever of the two
    // ends up in the slot.
    second.levels = m_BuildSettings->levels;
    second.AwakeAfterLoad(kDefaultAwakeFromLoad);
    const int firstID = m_BuildSettings->GetInstanceID(), secondID = second.GetInstanceID();

    PreLogCapture log;
    PreloadLevelOperation* operation =
        PreloadLevelOperation::Create("level0", "sharedassets1.assets", 1, kLoadLevelSingle, false);
    RunFramesUntilDone(*operation);
    ASSERT_TRUE(operation->IsDone());
    operation->Release();

    EXPECT_NE(nullptr, FindObjectByInstanceID(firstID)) << "the collection freed a global manager";
    EXPECT_NE(nullptr, FindObjectByInstanceID(secondID)) << "the collection freed a global manager";
    bool reported = false;
    for (const CapturedLog& entry : log.Entries())
        reported = reported || entry.message == "Multiple managers are loaded of type: BuildSettings";
    EXPECT_TRUE(reported);
    // The fixture frees its own; the slot goes back to it.
    SetGameManager(kBuildSettings, m_BuildSettings);
    // The load may leave either settings object in the slot, so the second is deleted only after
    // the slot is back with the fixture's own, and only if it still exists.
    if (FindObjectByInstanceID(secondID) != nullptr)
        DeleteObjectNow(&second);
}

TEST_F(UnusedAssetCollectionTest, AnAssetHeldOnlyByASuspendedCoroutineLivesUntilItEnds)
{
    DelayedCallManager* previousCalls = GetDelayedCallManagerPtr();
    // Declared before the manager that points at it, and alive until that manager has been deleted
    // at the end of the test.
    SteppedFrameClock clock;
    DelayedCallManager& calls = NewObject<DelayedCallManager>();
    calls.SetClock(&clock);
    SetDelayedCallManager(&calls);

    GameObject& go = CreateGameObject("CoroutineHolder", "Transform", nullptr);
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(
        Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
    behaviour.SetScriptClass(&PreloadAssetHolder::StaticClass());
    go.AddComponentInternal(&behaviour);

    LevelAsset& asset = NewObject<LevelAsset>();
    const int assetID = asset.GetInstanceID();
    CoroutineAssetKeeper* keeper = nullptr;
    {
        // The references to the keeper and its enumerator end with this block. After it only the
        // suspended coroutine holds the keeper, which is the situation under test; the raw pointer
        // stays usable for just as long.
        ScriptRuntime::Ref<CoroutineAssetKeeper> created = ScriptRuntime::New<CoroutineAssetKeeper>();
        keeper = created.Get();
        keeper->asset = static_cast<OrvexEngine::Object*>(GetOrCreateScriptingWrapper(&asset));
        ScriptRuntime::Enumerator body = keeper->HoldUntilReleased();
        behaviour.StartCoroutineManaged(body.GetObject().Get());
    }
    ASSERT_EQ(1, behaviour.GetCoroutineCount());

    GarbageCollectSharedAssets(true);
    EXPECT_NE(nullptr, FindObjectByInstanceID(assetID)) << "an asset a suspended coroutine holds was collected";

    // The next frame's step ends the coroutine and lets go of what it held.
    keeper->released = true;
    // The frame has to advance before the update, since the coroutine is due again only in a later
    // frame. Once the update has run the keeper may be gone, so its pointer is not used after
    // this.
    clock.frame++;
    calls.Update(RunAfterUpdate);
    EXPECT_EQ(0, behaviour.GetCoroutineCount());
    GarbageCollectSharedAssets(true);
    EXPECT_EQ(nullptr, FindObjectByInstanceID(assetID)) << "the asset outlived the coroutine";

    // The behaviour goes while its delayed-call manager is still in place. The previous manager is
    // then put back before this one is deleted, so the global pointer never refers to a freed
    // object.
    DestroyObjectWithChecks(&go);
    SetDelayedCallManager(previousCalls);
    DeleteObjectNow(&calls);
}

TEST(UnusedAssetCollectionLeaves, AreExactClassIDs)
{
    // Membership goes by the listed ids and not by ranges or neighbours: 115, 147 and 149 are
    // leaves, 114 and 148 between them are not.
    for (int classID : {27, 28, 43, 78, 84, 89, 94, 115, 117, 142, 147, 149, 150, 158})
        EXPECT_TRUE(IsAssetGCLeafClass(classID)) << classID;
    for (int classID : {0, 1, 2, 4, 21, 25, 114, 148})
        EXPECT_FALSE(IsAssetGCLeafClass(classID)) << classID;
}
} // namespace
