#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/BaseClasses/ObjectStore.h"
#include "Runtime/Core/BaseClasses/TagManager.h"
#include "Runtime/Core/BaseClasses/Tests/ObjectTestFixture.h"
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace GameManagerTests
{
using ObjectTests::LogCapture;

// Built on first use, so it does not depend on the order in which file-level objects are
// initialised. Entries join the class name and the awake mode, as in "TimeManager 3".
std::vector<std::string>& Awakes()
{
    static std::vector<std::string> awakes;
    return awakes;
}

// Managers of subsystems that live outside the core, with the real names and ids.
#define MANAGER_STAND_IN(NAME, PARENT)                                                                                 \
    class NAME : public PARENT                                                                                         \
    {                                                                                                                  \
        ORVEX_TEST_CLASS(NAME, PARENT, CLASS_##NAME, #NAME, false)                                                     \
    public:                                                                                                            \
        NAME(MemLabelId label, ObjectCreationMode mode)                                                                \
            : PARENT(label, mode)                                                                                      \
        {                                                                                                              \
        }                                                                                                              \
        void AwakeAfterLoad(AwakeFromLoadMode mode) override                                                           \
        {                                                                                                              \
            Awakes().push_back(std::string(#NAME) + " " + std::to_string(int(mode)));                                  \
        }                                                                                                              \
    };

// The parent chosen here matters to the tests: a missing or duplicate GlobalGameManager is
// reported by the validation, while two instances of a LevelGameManager just leave the slot empty.
MANAGER_STAND_IN(PlayerSettings, GlobalGameManager)
MANAGER_STAND_IN(BuildSettings, GlobalGameManager)
MANAGER_STAND_IN(GraphicsSettings, GlobalGameManager)
MANAGER_STAND_IN(QualitySettings, GlobalGameManager)
MANAGER_STAND_IN(TimeManager, GlobalGameManager)
MANAGER_STAND_IN(SceneSettings, LevelGameManager)
MANAGER_STAND_IN(RenderSettings, LevelGameManager)

// Before main, so the stand-ins join the class list whichever test builds it.
const bool kRegistered = []
{
    TestSupport::RegisterClassCallbacksOnce<PlayerSettings>();
    TestSupport::RegisterClassCallbacksOnce<BuildSettings>();
    TestSupport::RegisterClassCallbacksOnce<GraphicsSettings>();
    TestSupport::RegisterClassCallbacksOnce<QualitySettings>();
    TestSupport::RegisterClassCallbacksOnce<TimeManager>();
    TestSupport::RegisterClassCallbacksOnce<SceneSettings>();
    TestSupport::RegisterClassCallbacksOnce<RenderSettings>();
    return true;
}();

// The process's store, except that its one file "mainData" lists gFileObjects
// (objects made in memory by the test).
std::vector<GlobalManagerTableEntry> gFileObjects;
// Hands all calls on to the real store except the file listing, so ids and objects behave as usual
// while a test decides what the file seems to contain.
class FakeObjectStore : public IObjectStore
{
public:
    // Must be set before the fake is installed, because the forwarding methods use it without a
    // check; SetUp does both in that order.
    IObjectStore* real = nullptr;

    Object* ReadObject(int id) override { return real->ReadObject(id); }
    Object* ReadObjectThreaded(int id) override { return real->ReadObjectThreaded(id); }
    bool IsObjectAvailable(int id) override { return real->IsObjectAvailable(id); }
    void InstanceIDToFileReference(int id, FileIdentifierPair& out) override
    {
        real->InstanceIDToFileReference(id, out);
    }
    void FileReferenceToInstanceID(const FileIdentifierPair& ref, int& out) override
    {
        real->FileReferenceToInstanceID(ref, out);
    }
    void MakeObjectUnpersistent(int id, int mode) override { real->MakeObjectUnpersistent(id, mode); }
    void ResetInstanceIDRanges() override { real->ResetInstanceIDRanges(); }
    // Any path but "mainData" returns false and leaves the output untouched, which the loader
    // reports as a file that could not be read. An empty list for "mainData" is still a success.
    bool ListFileObjects(const std::string& path, std::vector<GlobalManagerTableEntry>& out) override
    {
        if (path != "mainData")
            return false;
        out = gFileObjects;
        return true;
    }
    void Lock() override { real->Lock(); }
    void Unlock() override { real->Unlock(); }
};
FakeObjectStore gFakeStore;

std::vector<std::string> gConsole;
// Formats into a fixed buffer, where vsnprintf cuts a longer line to 511 characters and ends it
// properly. Lines compared in full by the tests have to stay below that.
int CaptureConsole(int, const char* format, va_list args)
{
    char buffer[512];
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    gConsole.push_back(buffer);
    return 0;
}

// Slots, store and console hook belong to the process and not to a test, so they are set up from
// scratch here and put back afterwards.
class GameManagerTest : public ObjectTests::ObjectTest
{
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        InitializeManagerSlotClassIDs();
        // Empties the slots first; a manager left there by an earlier test would otherwise look
        // like one the loader had found.
        for (int slot = 0; slot < kManagerCount; slot++)
            SetGameManager(slot, nullptr);
        gFileObjects.clear();
        gConsole.clear();
        Awakes().clear();
        gFakeStore.real = &GetPersistentManager();
        SetObjectStore(&gFakeStore);
        SetConsoleHook(CaptureConsole);
    }
    void TearDown() override
    {
        SetConsoleHook(nullptr);
        // The real store returns before the managers are destroyed, so the cleanup no longer runs
        // through the fake.
        SetObjectStore(&GetPersistentManager());
        std::vector<Object*> managers;
        // Searches by the common base class, which also catches managers the loaders created by
        // themselves. Tests therefore need not destroy what they make.
        Object::FindObjectsOfClass(ClassID(GameManager), &managers, false);
        for (Object* manager : managers)
            Object::DestroyAndFree(manager);
    }

    // The cast is sound because the object is created from the class id that belongs to T. The
    // result is live at once but sits in no slot and in no file listing.
    template <class T>
    T* Make()
    {
        return static_cast<T*>(Object::CreateObjectOfClass(T::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault));
    }
    // The object is in memory from the start; being in the file just means that its class id and
    // instance id are listed. The order of the calls is the order of the listing.
    template <class T>
    T* MakeInFile()
    {
        T* manager = Make<T>();
        gFileObjects.push_back(GlobalManagerTableEntry{T::kClassIDStatic, manager->GetInstanceID()});
        return manager;
    }
};

// The ids are found through the class names, so a slot can know its name while its class is
// absent: NavMeshSettings gives -1 as id but still returns its name.
TEST_F(GameManagerTest, SlotClassIDsComeFromTheClassRegistry)
{
    EXPECT_EQ(129, GetManagerSlotClassID(kPlayerSettings));
    EXPECT_EQ(13, GetManagerSlotClassID(kInputManager));
    EXPECT_EQ(78, GetManagerSlotClassID(kTagManager));
    EXPECT_EQ(5, GetManagerSlotClassID(kTimeManager));
    EXPECT_EQ(104, GetManagerSlotClassID(kRenderSettings));
    // Classes this build does not have keep -1 and their slots stay empty.
    EXPECT_EQ(-1, GetManagerSlotClassID(kNavMeshSettings));
    EXPECT_EQ(-1, GetManagerSlotClassID(kMasterServerInterface));
    // One past the last slot is answered with -1 as well instead of being read from the table.
    EXPECT_EQ(-1, GetManagerSlotClassID(kManagerCount));
    EXPECT_STREQ("NavMeshSettings", GetManagerSlotClassName(kNavMeshSettings));
}

// Adds the managers to the file step by step and checks the message at each stage. The i in the
// text is the position among the five, counted from 0, so with four of them present the missing
// QualitySettings is reported as i=4.
TEST_F(GameManagerTest, PreloadFindsTheFiveSettingsManagersOrNamesTheFirstMissing)
{
    int inputID = Object::StringToClassID("InputManager");
    Object* player = MakeInFile<PlayerSettings>();
    Object* input = Object::CreateObjectOfClass(inputID, 0, kMemBaseObject, kCreateObjectDefault);
    gFileObjects.push_back(GlobalManagerTableEntry{inputID, input->GetInstanceID()});
    Object* build = MakeInFile<BuildSettings>();
    Object* graphics = MakeInFile<GraphicsSettings>();

    EXPECT_EQ("Could..... not preload global game manager #11   i=4 ('mainData' holds no QualitySettings)",
              PreloadGlobalManagerSettings("mainData"));
    // A failed preload keeps the slots it had already filled; the four managers found before the
    // missing one stay assigned.
    EXPECT_EQ(player, GetGameManager(kPlayerSettings));
    EXPECT_EQ(input, GetGameManager(kInputManager));
    EXPECT_EQ(build, GetGameManager(kBuildSettings));
    EXPECT_EQ(graphics, GetGameManager(kGraphicsSettings));

    Object* quality = MakeInFile<QualitySettings>();
    EXPECT_EQ("", PreloadGlobalManagerSettings("mainData"));
    EXPECT_EQ(quality, GetGameManager(kQualitySettings));
    EXPECT_TRUE(gConsole.empty()) << "the preload creates nothing";
    // Still one instance after the second call: the preload assigned the listed object and did not
    // make another.
    EXPECT_EQ(1, Object::FindObjectsOfClass(ClassID(QualitySettings), nullptr, false));

    // Another file, or none at all: the first settings slot fails.
    EXPECT_EQ("Could..... not preload global game manager #0   i=0 ('other' could not be read)",
              PreloadGlobalManagerSettings("other"));

    // Listed, but its data does not load (a damaged object, say).
    gFileObjects[0].instanceID = 123456;
    // Entry 0 is the PlayerSettings listing, which now holds an id that belongs to no object. The
    // class is listed, so the text says the data could not be loaded, not that the file holds
    // none.
    EXPECT_EQ(
        "Could..... not preload global game manager #0   i=0 (the PlayerSettings of 'mainData' could not be loaded)",
        PreloadGlobalManagerSettings("mainData"));
}

// The file lists two managers, and the five others that this build has a class for must be
// created. A slot whose class is absent stays empty without making the load fail.
TEST_F(GameManagerTest, LoadingGlobalManagersCreatesTheMissingOnesFromCode)
{
    TimeManager* time = MakeInFile<TimeManager>();
    Object* player = MakeInFile<PlayerSettings>();

    EXPECT_EQ("", PlayerLoadGlobalManagers("mainData"));
    EXPECT_EQ(time, GetGameManager(kTimeManager)) << "a loaded manager is kept";
    EXPECT_EQ(player, GetGameManager(kPlayerSettings));
    Object* tags = GetGameManager(kTagManager);
    ASSERT_NE(nullptr, tags);
    EXPECT_EQ(ClassID(TagManager), tags->GetClassID());
    EXPECT_STREQ("TagManager", tags->GetName());
    EXPECT_FALSE(HasGameManager(kNetworkManager)) << "not in this build";

    // Each line names the manager's class and says why it was made from code.
    for (const auto& [id, name] :
         {std::pair{13, "InputManager"}, std::pair{78, "TagManager"}, std::pair{30, "GraphicsSettings"},
          std::pair{141, "BuildSettings"}, std::pair{47, "QualitySettings"}})
    {
        // For the TagManager row the line begins "Loading manager failed, creating from code 78
        // (TagManager)". Each such line must occur exactly once, and the total of 5 below rules
        // out any further output.
        std::string line = "Loading manager failed, creating from code " + std::to_string(id) + " (" + name +
                           "): 'mainData' holds none, its defaults are used\n";
        EXPECT_EQ(1, std::count(gConsole.begin(), gConsole.end(), line)) << line;
    }
    EXPECT_EQ(5u, gConsole.size());
    EXPECT_TRUE(std::find(Awakes().begin(), Awakes().end(), "QualitySettings 0") != Awakes().end())
        << "a manager created from code is awakened";

    // The high id ranges start after a successful load.
    EXPECT_GE(GetPersistentManager().GetNextFileInstanceID(), 10000);
    // Made after the load to see the new range in use: objects created at run time now get ids of
    // -10000 or lower, while ids for file objects continue from 10000 upwards.
    TimeManager* runtime = Make<TimeManager>();
    EXPECT_LE(runtime->GetInstanceID(), -10000);
}

TEST_F(GameManagerTest, LoadingFailsWhenAGlobalManagerExistsTwice)
{
    // Created and listed first, so it is the one a lookup by class must return although a second
    // entry has the same class id.
    TimeManager* first = MakeInFile<TimeManager>();
    MakeInFile<TimeManager>();
    MakeInFile<TagManager>();
    std::vector<GlobalManagerTableEntry> table;
    // The table comes back sorted by class id. The two time managers have id 5 and the tag manager
    // 78, so the duplicates stand next to each other at the front.
    CollectGlobalManagersOfFile("mainData", table);
    ASSERT_EQ(3u, table.size());
    EXPECT_EQ(ClassID(TimeManager), table[0].classID) << "sorted by class id";
    EXPECT_EQ(ClassID(TimeManager), table[1].classID);
    EXPECT_EQ(ClassID(TagManager), table[2].classID);
    EXPECT_EQ(first, FindGlobalManagerInTable(table, ClassID(TimeManager)));
    EXPECT_EQ(nullptr, FindGlobalManagerInTable(table, ClassID(PlayerSettings)));

    // Both are live, so the check counts two.
    std::string result = PlayerLoadGlobalManagers("mainData");
    // The load stops with a text that names the class, and the slot stays empty instead of taking
    // one of the two.
    EXPECT_EQ("PlayerLoadGlobalManagers:  Too many instances of TimeManager\n", result);
    EXPECT_FALSE(HasGameManager(kTimeManager));
}

TEST_F(GameManagerTest, ValidationReportsMissingAndDuplicateGlobalManagersOnly)
{
    Make<TimeManager>();
    Make<TimeManager>();
    Make<PlayerSettings>();
    Make<RenderSettings>();
    Make<RenderSettings>();
    SceneSettings* scene = Make<SceneSettings>();

    // Validation also fills slots: the single PlayerSettings and SceneSettings are assigned by
    // this call, while a class with two instances leaves its slot empty. The report joins its
    // parts in slot order, each beginning with a space, so the duplicate TimeManager stands
    // between the missing ones.
    std::string text = ValidateGlobalManagerSlots();
    EXPECT_EQ(" Missing InputManager Missing TagManager Missing GraphicsSettings Too many instances of TimeManager"
              " Missing BuildSettings Missing QualitySettings",
              text);
    EXPECT_TRUE(HasGameManager(kPlayerSettings));
    EXPECT_FALSE(HasGameManager(kTimeManager));
    EXPECT_FALSE(HasGameManager(kRenderSettings)) << "two level managers: slot stays empty, no report";
    EXPECT_EQ(scene, GetGameManager(kSceneSettings));
}

// Two render settings are alive but just one is queued, so the duplicate is found among the live
// objects and not in the queue. Unlike the global load, this path logs an error and still fills
// the slot.
TEST_F(GameManagerTest, AssigningAfterALoadAwakesManagersAndPrefersTheLowestAddress)
{
    RenderSettings* a = Make<RenderSettings>();
    RenderSettings* b = Make<RenderSettings>();
    TimeManager* time = Make<TimeManager>();
    LoadedObjectAwakeQueue queue;
    queue.Add(*time);
    queue.Add(*a);

    LogCapture log;
    AssignManagersFromLoadedObjects(queue);
    // Compares the first two entries alone, since managers created later in the same call may add
    // awakenings of their own. The queued ones come in the order of their class ids and with mode
    // 3.
    EXPECT_EQ((std::vector<std::string>{"TimeManager 3", "RenderSettings 3"}),
              std::vector<std::string>(Awakes().begin(), Awakes().begin() + 2));
    EXPECT_TRUE(queue.GetBucket(LoadedObjectAwakeQueue::kManagersBucket).empty());

    const ObjectTests::CapturedLog* error = log.Find("Multiple managers are loaded of type: RenderSettings");
    ASSERT_NE(nullptr, error);
    EXPECT_EQ(unsigned(kError), error->mode);
    EXPECT_EQ(0, error->instanceID);
    // Which of the two lies lower in memory can change from run to run, so the expected one is
    // worked out here instead of being named.
    EXPECT_EQ(std::min<Object*>(a, b), GetGameManager(kRenderSettings));
    EXPECT_EQ(time, GetGameManager(kTimeManager));

    // Missing managers of every kind are created, without console lines.
    Object* scene = GetGameManager(kSceneSettings);
    ASSERT_NE(nullptr, scene);
    EXPECT_STREQ("SceneSettings", scene->GetName());
    EXPECT_TRUE(HasGameManager(kTagManager));
    // Creation by this path has to be silent, in contrast to the global load, which prints one
    // line for each manager it makes.
    for (const std::string& line : gConsole)
        EXPECT_EQ(std::string::npos, line.find("creating from code")) << line;
}

TEST_F(GameManagerTest, DestroyingLevelManagersEmptiesTheirSlotsOnly)
{
    SceneSettings* scene = Make<SceneSettings>();
    RenderSettings* render = Make<RenderSettings>();
    TimeManager* time = Make<TimeManager>();
    SetGameManager(kSceneSettings, scene);
    SetGameManager(kRenderSettings, render);
    SetGameManager(kTimeManager, time);
    // Both ids are copied before the destroy, because the pointers cannot be read after it.
    int sceneID = scene->GetInstanceID();
    int renderID = render->GetInstanceID();

    // Starts with an unrelated id to show that the collected ids are appended and the earlier
    // contents kept.
    std::vector<int> ids{99};
    CollectLevelGameManagerIDs(ids);
    EXPECT_EQ((std::vector<int>{99, sceneID, renderID}), ids);

    DestroyLevelGameManagers();
    EXPECT_EQ(nullptr, FindObjectByInstanceID(sceneID));
    EXPECT_EQ(nullptr, FindObjectByInstanceID(renderID));
    EXPECT_FALSE(HasGameManager(kSceneSettings));
    EXPECT_FALSE(HasGameManager(kRenderSettings));
    // The time manager is a global one, so it must keep both its slot and its life when the level
    // managers go.
    EXPECT_EQ(time, GetGameManager(kTimeManager));
}

// One object is stored in two slots, the second of them not its own. Destroying it must clear
// both, so the slots have to be searched for the pointer and not just looked up by class;
// otherwise the second would be left dangling.
TEST_F(GameManagerTest, ADestroyedManagerLeavesEverySlotThatHeldIt)
{
    TimeManager* time = Make<TimeManager>();
    SetGameManager(kTimeManager, time);
    SetGameManager(kHaloManager, time); // no checks on a raw store
    Object::DestroyAndFree(time);
    EXPECT_EQ(nullptr, GetGameManager(kTimeManager));
    EXPECT_EQ(nullptr, GetGameManagerRaw(kHaloManager));
}

// The getter and setter of the delayed call manager share their storage with the slot table: a
// change made through one side must be visible through the other, and destroying the object
// empties both.
TEST_F(GameManagerTest, TheDelayedCallManagerIsReadFromItsSlot)
{
    Object* manager = ProduceObject<DelayedCallManager>(kMemBaseObject, kCreateObjectDefault);
    DelayedCallManager* queue = static_cast<DelayedCallManager*>(manager);
    SetGameManager(kDelayedCallManager, queue);
    EXPECT_EQ(queue, GetDelayedCallManagerPtr());
    SetDelayedCallManager(nullptr);
    EXPECT_FALSE(HasGameManager(kDelayedCallManager));
    SetDelayedCallManager(queue);
    EXPECT_EQ(queue, GetGameManager(kDelayedCallManager));
    Object::DestructAndFree(manager);
    EXPECT_EQ(nullptr, GetDelayedCallManagerPtr()) << "a destroyed queue leaves its slot";
}

// Uses no fixture, so it has to initialise the classes itself before it can create the texture. It
// also cleans up the record and the texture at the end.
TEST(CursorRecord, ANullTextureLeavesTheCursorsAlone)
{
    ObjectTests::InitializeObjectTestClasses();
    Object* texture = Object::CreateObjectOfClass(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault);
    // Sets the default cursor and the current one together; both must afterwards hold the
    // texture's instance id.
    SetDefaultCursor(texture, 2.0f, 3.0f);
    CursorRecord& record = GetCursorRecord();
    EXPECT_EQ(texture->GetInstanceID(), record.current.textureInstanceID);
    EXPECT_EQ(texture->GetInstanceID(), record.defaultCursor.textureInstanceID);
    EXPECT_EQ(3.0f, record.defaultCursor.hotspotY);
    EXPECT_TRUE(record.isSet);

    // A null texture makes the whole call ineffective, the hotspot included: the old 2 stays and
    // the 9 is not stored.
    SetDefaultCursor(nullptr, 9.0f, 9.0f);
    EXPECT_EQ(texture->GetInstanceID(), record.current.textureInstanceID);
    EXPECT_EQ(2.0f, record.current.hotspotX);
    CleanupCursorRecord();
    // Asking again after the cleanup yields a new record that is not set. The reference taken
    // earlier is not used past that point.
    EXPECT_FALSE(GetCursorRecord().isSet) << "a fresh record after cleanup";
    // The check above has brought a new record into being, so the cleanup is repeated to leave
    // none behind.
    CleanupCursorRecord();
    Object::DestroyAndFree(texture);
}
} // namespace GameManagerTests
