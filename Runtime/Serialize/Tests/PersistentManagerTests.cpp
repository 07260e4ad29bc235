/*
 * Follows objects from serialized files into live memory and back out again: how paths and local
 * ids become instance ids, how a dereference opens a file and reads one object, and how references
 * between files resolve. A typical test writes a small file through the fixture, asks for an id by
 * path and local id, dereferences it, then compares the object, the captured log and the recorded
 * awakes. Calls with Threaded in their names run here on the test's own thread, so no
 * synchronisation appears. The manager keeps ids, open files and remaps between statements, so the
 * order of steps within a test matters.
 */
#include <cstdlib>
#include <iterator>

#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Serialize/Tests/PersistentManagerTestFixture.h"
#include "Runtime/TestSupport/TempFolder.h"

using namespace PersistTests;

namespace
{
// Narrows an object to the test class. Tests of refused references pass a null object through here
// and expect null back, so callers check the result before using it.
PMTestAsset* AsAsset(Object* object)
{
    return dynamic_pptr_cast<PMTestAsset>(object);
}
} // namespace

TEST_F(PersistentManagerTest, PathNamesIgnoreAsciiCaseAndIdsStartAtTwoThenAboveTheReservedBase)
{
    // The second argument decides whether an unknown name is added. With true the name is
    // registered and its index returned; with false the call is a pure lookup, which gives -1 for
    // a name not seen before.
    const int index = Manager().InsertPathName("Data/SharedAssets0.assets", true);
    EXPECT_EQ(index, Manager().InsertPathName("data/sharedassets0.ASSETS", true)) << "case split one file in two";
    EXPECT_EQ("Data/SharedAssets0.assets", Manager().PathIDToPathName(index)) << "first spelling not kept";
    EXPECT_EQ(-1, Manager().InsertPathName("never/seen", false));
    EXPECT_TRUE(Manager().HasRegisteredFile("DATA/sharedassets0.assets"));

    // Ids advance in steps of two, starting at 2. The first pair of path and local id gets 2,
    // asking again for the same pair in another case gives 2 again, and the next new pair gets 4.
    EXPECT_EQ(2, Manager().GetInstanceIDForPath("Data/SharedAssets0.assets", 1));
    EXPECT_EQ(2, Manager().GetInstanceIDForPath("data/sharedassets0.assets", 1)) << "one pair, one id";
    EXPECT_EQ(4, Manager().GetInstanceIDForPath("other", 1));
    // Reserving lifts the counter above the base, so the next new pair gets 10002 instead of 6.
    // Ids handed out earlier keep their values.
    Manager().ReserveInstanceIDBases();
    EXPECT_EQ(10002, Manager().GetInstanceIDForPath("other", 2));
    // Reserving twice must not reset the counter. If it did, local id 3 would receive 10002, which
    // already belongs to local id 2; the expected 10004 shows that counting went on.
    Manager().ReserveInstanceIDBases();
    EXPECT_EQ(10004, Manager().GetInstanceIDForPath("other", 3)) << "a second reservation moved the ids back";
}

TEST_F(PersistentManagerTest, PathRemapKeepsTheFirstTargetAndBuiltinNamesAreRecognised)
{
    // Remap keys ignore case like path names do, so the second call names the same entry and its
    // target is dropped.
    Manager().SetPathRemap("library/orvex default resources", "/first");
    Manager().SetPathRemap("Library/Orvex Default Resources", "/second");
    EXPECT_EQ("/first", Manager().RemapToAbsolutePath("LIBRARY/orvex default resources"));
    // An empty target removes the entry. A path without an entry, such as the absolute one on the
    // next line, comes back unchanged.
    Manager().SetPathRemap("library/orvex default resources", "");
    EXPECT_EQ("/abs/path", Manager().RemapToAbsolutePath("/abs/path"));
    EXPECT_NE("/first", Manager().RemapToAbsolutePath("library/orvex default resources")) << "empty target kept entry";

    // Builtin names match without regard to case but must match to the end: the fourth case
    // differs from the first by a trailing 2 and is refused, so comparing a prefix would not do.
    const struct
    {
        const char* path;
        bool builtin;
    } cases[] = {{"library/orvex default resources", true},
                 {"Library/Orvex_Web_Old", true},
                 {"library/orvex editor resources", true},
                 {"library/orvex default resources2", false},
                 {"Resources/orvex_builtin_extra", false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.builtin, PersistentManager::IsBuiltinResourcesName(c.path)) << c.path;
}

// File A: local 1 -> (0, 2); local 2 -> B's local 5 through external 0.
// File B: local 5 -> A's local 1 through external 0.
TEST_F(PersistentManagerTest, ObjectsLoadOnDemandAndReferencesCrossFilesBothWays)
{
    const std::string pathA = PathOf("a.assets");
    const std::string pathB = PathOf("b.assets");
    {
        // These objects are sources for the writer. Their values 11, 12 and 55 identify the loaded
        // copies later, which are found under the ids of the file paths and not under the ids of
        // these objects.
        PMTestAsset& a1 = NewAsset(11);
        PMTestAsset& a2 = NewAsset(12);
        PMTestAsset& b5 = NewAsset(55);
        a1.m_Ref = &a2;
        a2.m_Ref = &b5;
        a1.m_Text = "first";
        FileContents fileA;
        fileA.objects = {{1, &a1}, {2, &a2}};
        // Tells the writer how to store a pointer to b5, which is not among this file's own
        // objects: file id 1, local id 5. File ids above zero count from one into externals, so 1
        // means pathB; 0 is kept for the file itself.
        fileA.external[b5.GetInstanceID()] = FileIdentifierPair{1, 5};
        fileA.externals = {pathB};
        WriteFile(pathA, fileA);

        FileContents fileB;
        b5.m_Ref = &a1;
        fileB.objects = {{5, &b5}};
        // The same pair form in the other direction. Inside file B, file id 1 means pathA, so a
        // file id has a meaning only together with the file that holds it.
        fileB.external[a1.GetInstanceID()] = FileIdentifierPair{1, 1};
        fileB.externals = {pathA};
        WriteFile(pathB, fileB);
    }

    // Asking for an id records the pair of path and local id without reading the object. An id can
    // therefore exist for a local id that the file lacks, and IsObjectAvailable tells the two
    // apart.
    const int idA1 = Manager().GetInstanceIDForPath(pathA, 1);
    const int idA2 = Manager().GetInstanceIDForPath(pathA, 2);
    const int idB5 = Manager().GetInstanceIDForPath(pathB, 5);
    EXPECT_TRUE(Manager().IsObjectAvailable(idB5));
    EXPECT_FALSE(Manager().IsObjectAvailable(Manager().GetInstanceIDForPath(pathB, 6))) << "absent local id";
    EXPECT_EQ(nullptr, FindObjectByInstanceID(idA1)) << "nothing loads before it is dereferenced";

    SerializeTests::LogCapture log;
    PMTestAsset* a1 = AsAsset(DereferenceInstanceID(idA1));
    ASSERT_NE(nullptr, a1);
    // The streamed message is evaluated only when the check fails, so Entries()[0] is not touched
    // while the log is empty.
    EXPECT_EQ(0u, log.Count()) << log.Entries()[0].message;
    EXPECT_EQ(11, a1->m_Value);
    EXPECT_EQ("first", a1->m_Text);
    EXPECT_TRUE(a1->IsPersistent());
    EXPECT_EQ(a1, FindObjectByInstanceID(idA1));
    EXPECT_EQ(idA2, a1->m_Ref.GetInstanceID()) << "file id 0 is the file being read";

    // A loaded reference holds just an id. The object behind it is read at Resolve, which is why
    // loading a1 did not bring in a2, and why the cycle between the two files comes to an end.
    PMTestAsset* a2 = AsAsset(a1->m_Ref.Resolve());
    ASSERT_NE(nullptr, a2);
    EXPECT_EQ(idB5, a2->m_Ref.GetInstanceID()) << "file id 1 is the file's first external";
    PMTestAsset* b5 = AsAsset(a2->m_Ref.Resolve());
    ASSERT_NE(nullptr, b5);
    EXPECT_EQ(55, b5->m_Value);
    EXPECT_EQ(a1, b5->m_Ref.Resolve()) << "the reference back resolved to another object";
    // Three awakes for four resolves: the reference from b5 back to a1 found the live object and
    // did not read or awake it a second time.
    const std::vector<AwakeRecord> awakes = TakeAwakes();
    EXPECT_EQ((std::vector<int>{idA1, idA2, idB5}), AwakeOrder(awakes));
    for (const AwakeRecord& record : awakes)
        EXPECT_EQ(int(kDidLoadFromDisk), record.mode);

    // The read side against the file on top of the active stack.
    const int indexA = Manager().InsertPathName(pathA, false);
    // Both names are registered by now, so a lookup with false is enough to get their indexes.
    const int indexB = Manager().InsertPathName(pathB, false);
    // File ids are read relative to the file on top of this stack, so the conversions below need a
    // pushed file, and the push must be matched by the pop further down.
    Manager().PushActiveFile(indexA);
    EXPECT_EQ(Manager().GetInstanceIDForPath(pathA, 7), Manager().LocalFileReferenceToInstanceID(0, 7));
    // Local id 0 stands for the null reference, and so gives id 0 even with a valid file id.
    EXPECT_EQ(0, Manager().LocalFileReferenceToInstanceID(0, 0));
    EXPECT_EQ(idB5, Manager().LocalFileReferenceToInstanceID(1, 5));
    EXPECT_EQ(0, Manager().LocalFileReferenceToInstanceID(9, 5)) << "unmapped file id";

    // The write side: known files keep their file id, a new file gets the next one, once.
    const int idC3 = Manager().GetInstanceIDForPath(PathOf("c.assets"), 3);
    // Nothing is ever written to c.assets in this test. Mapping references works on names and ids
    // alone and does not need the file to exist.
    const int idC4 = Manager().GetInstanceIDForPath(PathOf("c.assets"), 4);
    // With A active, idA2 is in the file itself and gives (0, 2), while idB5 uses A's existing
    // external 1. C is unknown to A, so idC3 appends it as file id 2, and idC4 must reuse that 2
    // instead of appending again. An object without a file identity and the id 0 both become the
    // null pair (0, 0).
    const struct
    {
        int instanceID;
        int fileID;
        int pathID;
    } writes[] = {{idA2, 0, 2}, {idB5, 1, 5}, {idC3, 2, 3}, {idC4, 2, 4}, {NewAsset(0).GetInstanceID(), 0, 0},
                  {0, 0, 0}};
    for (const auto& w : writes)
    {
        FileIdentifierPair pair;
        Manager().InstanceIDToLocalFileReference(w.instanceID, pair);
        EXPECT_EQ(w.fileID, pair.fileID) << "id " << w.instanceID;
        EXPECT_EQ(w.pathID, pair.pathID) << "id " << w.instanceID;
    }
    EXPECT_EQ(idC4, Manager().LocalFileReferenceToInstanceID(2, 4)) << "the new file id is not readable back";
    Manager().PopActiveFile();

    // Seen from B, file id 1 is A, although the same number meant B a moment ago. This shows that
    // the mapping follows the active file.
    Manager().PushActiveFile(indexB);
    EXPECT_EQ(idA1, Manager().LocalFileReferenceToInstanceID(1, 1));
    Manager().PopActiveFile();
}

// A data file names the files its references lead into; the names are the
// file's own content, so they must not take the player out of its data folder.
TEST_F(PersistentManagerTest, ExternalFilesResolveOnlyInsideTheDataFolder)
{
    TestSupport::TempFolder outside("orvex_outside");
    const std::string outsideFolder = outside.Path();
    // Takes the last path component, so "/tmp/x" gives "x". The relative cases below use it to
    // climb out of the data folder and down into this one.
    const std::string outsideName = outsideFolder.substr(outsideFolder.rfind('/') + 1);
    {
        FileContents secret;
        // The values tell the files apart: 5 can come only from inside.assets, and 666 would show
        // that the outside file had been read.
        secret.objects = {{1, &NewAsset(666)}};
        WriteFile(outsideFolder + "/secret.assets", secret);
        FileContents inside;
        inside.objects = {{1, &NewAsset(5)}};
        WriteFile(PathOf("inside.assets"), inside);
        CreateDirectoryRecursive(PathOf("sub"));
    }
    struct Case
    {
        std::string path;
        bool followed;
    };
    // The first four leave the data folder: by absolute path, by climbing directly, by climbing
    // through a real subfolder, and by an absolute path that starts with the data folder but
    // climbs out afterwards. The last one shows why comparing the start of the raw text is not
    // enough. The final three stay inside, one of them with a ".." that does not leave.
    const Case cases[] = {
        {outsideFolder + "/secret.assets", false},
        {"../" + outsideName + "/secret.assets", false},
        {"sub/../../" + outsideName + "/secret.assets", false},
        {PathOf("sub/../../" + outsideName + "/secret.assets"), false},
        {PathOf("inside.assets"), true},
        {"inside.assets", true},
        {"sub/../inside.assets", true},
    };
    {
        FileContents refs;
        // Case i becomes object i + 1, which refers through external i + 1 to local id 1 there.
        // For i = 5 that is object 6, external 6, "inside.assets".
        for (size_t i = 0; i < std::size(cases); i++)
        {
            PMTestAsset& holder = NewAsset(int(i));
            // The target exists to give the reference an instance id that can be mapped to an
            // external. It is not in refs.objects, so its -1 is not stored.
            PMTestAsset& target = NewAsset(-1);
            holder.m_Ref = &target;
            refs.objects.push_back({int(i + 1), &holder});
            refs.external[target.GetInstanceID()] = FileIdentifierPair{int(i + 1), 1};
            refs.externals.push_back(cases[i].path);
        }
        WriteFile(PathOf("refs.assets"), refs);
    }

    // Capturing starts before the first dereference because that opens refs.assets, and the
    // refusals are reported at that moment.
    SerializeTests::LogCapture log;
    for (size_t i = 0; i < std::size(cases); i++)
    {
        PMTestAsset* holder =
            AsAsset(DereferenceInstanceID(Manager().GetInstanceIDForPath(PathOf("refs.assets"), int(i + 1))));
        ASSERT_NE(nullptr, holder) << cases[i].path;
        PMTestAsset* target = AsAsset(holder->m_Ref.Resolve());
        if (cases[i].followed)
        {
            ASSERT_NE(nullptr, target) << cases[i].path << " inside the folder was not followed";
            EXPECT_EQ(5, target->m_Value);
        }
        else
        {
            EXPECT_EQ(nullptr, target) << cases[i].path << " was followed out of the data folder";
            EXPECT_TRUE(log.Contains("The serialized file '" + PathOf("refs.assets") + "' refers to the file '" +
                                     cases[i].path +
                                     "', which lies outside the data folder. References into it are left unresolved."))
                << cases[i].path;
        }
    }
    EXPECT_FALSE(Manager().IsStreamLoaded(outsideFolder + "/secret.assets"));
    // Four of the seven names are refused. The holders are dereferenced one by one, yet the count
    // stays at four because the file is opened once.
    EXPECT_EQ(4u, log.Count()) << "one message per refused name, when the file is opened";
}

// A level's objects get fresh ids when the level loads; reached by their file
// identity from elsewhere they would be second, unowned copies.
TEST_F(PersistentManagerTest, ObjectsOfASceneFileLoadOnlyWithTheirLevel)
{
    const std::string scene = PathOf("level0");
    const std::string assets = PathOf("sharedassets0.assets");
    {
        PMTestAsset& first = NewAsset(1);
        PMTestAsset& second = NewAsset(2);
        first.m_Ref = &second;
        FileContents level;
        level.objects = {{1, &first}, {2, &second}};
        WriteFile(scene, level);
        PMTestAsset& holder = NewAsset(3);
        holder.m_Ref = &first;
        FileContents shared;
        shared.objects = {{1, &holder}};
        shared.external[first.GetInstanceID()] = FileIdentifierPair{1, 1};
        shared.externals = {scene};
        WriteFile(assets, shared);
    }
    // The mark has to be set before the holder is resolved, since it is what makes the manager
    // refuse the scene's objects. Ids are still given out for them, so the reference keeps its id
    // and only resolving it yields null.
    Manager().MarkSceneFile(scene);
    const int sceneObject = Manager().GetInstanceIDForPath(scene, 1);

    SerializeTests::LogCapture log;
    PMTestAsset* holder = AsAsset(DereferenceInstanceID(Manager().GetInstanceIDForPath(assets, 1)));
    ASSERT_NE(nullptr, holder);
    EXPECT_EQ(sceneObject, holder->m_Ref.GetInstanceID());
    EXPECT_EQ(nullptr, holder->m_Ref.Resolve()) << "a scene object was loaded outside its level";
    // Resolving again, and the threaded read below, must fail in the same way without adding to
    // the log, whose count is checked afterwards.
    EXPECT_EQ(nullptr, holder->m_Ref.Resolve());
    EXPECT_FALSE(Manager().IsObjectAvailable(sceneObject));
    EXPECT_EQ(nullptr, Manager().ReadObjectThreaded(sceneObject)) << "the loading thread read it";
    // ASSERT and not EXPECT, because the next check reads the first entry and needs it to exist.
    ASSERT_EQ(1u, log.Count()) << "the reference is reported once";
    EXPECT_EQ("A reference to the object with local id 1 of '" + scene +
                  "' is unresolved: that file holds a level's scene, whose objects load only with their level. The "
                  "reference stays null.",
              log.Entries()[0].message);

    // The level itself loads them, under fresh ids, references inside it intact.
    const int locals[] = {1, 2};
    // Filled by the load: ids[i] receives the fresh id of locals[i]. These differ from
    // sceneObject, which names the object by its file identity and stays refused.
    int ids[2] = {0, 0};
    Manager().ReserveInstanceIDBases();
    ASSERT_EQ(
        0, Manager().LoadFileCompletelyThreaded(scene, locals, ids, 2, PersistentManager::kLoadFileFreshIDs, nullptr));
    Manager().IntegrateAllThreadedObjects();
    PMTestAsset* first = AsAsset(FindObjectByInstanceID(ids[0]));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(ids[1], first->m_Ref.GetInstanceID());
    EXPECT_EQ(2, AsAsset(first->m_Ref.Resolve())->m_Value);
    EXPECT_EQ(1u, log.Count()) << log.Entries().back().message;
}

TEST_F(PersistentManagerTest, UnloadedObjectsAndFilesLoadAgainUnderTheSameIds)
{
    const std::string path = PathOf("level0");
    {
        FileContents contents;
        // Object 2 stays unread, so the file still has content that was not loaded when it is
        // closed below.
        contents.objects = {{1, &NewAsset(7)}, {2, &NewAsset(8)}};
        WriteFile(path, contents);
    }
    const int id = Manager().GetInstanceIDForPath(path, 1);
    PMTestAsset* asset = AsAsset(DereferenceInstanceID(id));
    ASSERT_NE(nullptr, asset);

    // Reload over itself restores the stored state.
    asset->m_Value = 100;
    // Reloading writes into the existing object, so pointers to it and its id stay valid while 100
    // gives way to the stored 7.
    EXPECT_TRUE(Manager().ReloadFromDisk(asset));
    EXPECT_EQ(7, asset->m_Value);
    EXPECT_EQ(asset, FindObjectByInstanceID(id));

    // Freed without giving up the file identity: the next dereference reads it again.
    DeleteObjectNowSkipPersistence(asset);
    {
        // The file was opened by the dereference above and is the one that gets closed, leaving
        // none loaded. Its name and ids are kept, which is what lets the same id reopen it.
        ConsoleCapture console;
        Manager().UnloadUnusedSerializedFiles();
        EXPECT_TRUE(console.Contains(
            "Unloading 1 Unused Serialized files (Serialized files now loaded: 0 / Dirty serialized files: 0)\n"));
    }
    EXPECT_FALSE(Manager().IsStreamLoaded(path));
    asset = AsAsset(DereferenceInstanceID(id));
    ASSERT_NE(nullptr, asset) << "a closed file did not reopen";
    EXPECT_EQ(7, asset->m_Value);
    EXPECT_TRUE(Manager().IsStreamLoaded(path));

    // Destroying a persistent object ends its file identity and its entry.
    DeleteObjectNow(asset);
    // Unlike the delete that skips persistence, this one cuts the id from the file. The old id no
    // longer maps to anything, asking for the path and local id again gives a new id, and the open
    // file reports the entry as gone, so the destroyed object cannot come back.
    EXPECT_FALSE(Manager().IsObjectAvailable(id));
    EXPECT_EQ(nullptr, DereferenceInstanceID(id));
    int fileIndex;
    int localID;
    EXPECT_FALSE(Manager().InstanceIDToFileAndLocalID(id, fileIndex, localID));
    EXPECT_NE(id, Manager().GetInstanceIDForPath(path, 1));
    EXPECT_FALSE(Manager().GetSerializedFile(path)->IsAvailable(1));

    SerializeTests::LogCapture log;
    // An object made at run time has no file behind it. Reloading it must return false with a
    // message instead of looking for bytes.
    PMTestAsset& runtime = NewAsset(1);
    EXPECT_FALSE(Manager().ReloadFromDisk(&runtime));
    EXPECT_TRUE(log.Contains("Trying to reload asset from disk that is not stored on disk"));
}

TEST_F(PersistentManagerTest, MemoryFilesStayOpenUntilUnloadedByName)
{
    FileContents contents;
    contents.objects = {{3, &NewAsset(33)}};
    std::vector<uint8_t> bytes = WriteBytes(contents);
    // The call takes the address of a block pointer. The vector keeps the storage and lives until
    // the test ends, so the block stays valid for both load attempts and the read.
    uint8_t* block = bytes.data();
    ASSERT_TRUE(Manager().LoadFromMemory("archive:/CAB-1", &block, bytes.size()));
    EXPECT_TRUE(Manager().IsMemoryStream("archive:/CAB-1"));
    // Unlike registered path names, which ignore case, names of memory files must match exactly.
    EXPECT_FALSE(Manager().IsMemoryStream("archive:/cab-1")) << "the memory set compares exactly";
    {
        SerializeTests::LogCapture log;
        EXPECT_FALSE(Manager().LoadFromMemory("archive:/CAB-1", &block, bytes.size()));
        EXPECT_EQ(1u, log.Count()) << "a second load replaced an open file silently";
    }

    const int id = Manager().GetInstanceIDForPath("archive:/CAB-1", 3);
    {
        ConsoleCapture console;
        // No object of the file is loaded at this point, yet the sweep leaves it open. A closed
        // memory file could not be reopened from disk, so ending it takes an explicit
        // UnloadStream.
        Manager().UnloadUnusedSerializedFiles();
        EXPECT_TRUE(console.Contains("(Serialized files now loaded: 1 /"));
    }
    PMTestAsset* asset = AsAsset(DereferenceInstanceID(id));
    ASSERT_NE(nullptr, asset);
    EXPECT_EQ(33, asset->m_Value);

    Manager().UnloadStream("archive:/CAB-1");
    EXPECT_FALSE(Manager().IsStreamLoaded("archive:/CAB-1"));
    EXPECT_FALSE(Manager().IsMemoryStream("archive:/CAB-1"));
    // The id keeps its file identity here, so the dereference that follows would read the object
    // again if the stream were still there.
    DeleteObjectNowSkipPersistence(asset);
    EXPECT_EQ(nullptr, DereferenceInstanceID(id)) << "an unloaded memory file still served objects";
}

TEST_F(PersistentManagerTest, TruncatedFilesLoadNothingAndSayWhichFileFailed)
{
    FileContents contents;
    PMTestAsset& source = NewAsset(5);
    // The long text makes the file much larger than the fixed cuts, so the seven lengths below
    // differ from one another.
    source.m_Text = std::string(300, 'x');
    contents.objects = {{1, &source}, {2, &NewAsset(6)}};
    const std::vector<uint8_t> whole = WriteBytes(contents);

    // From an empty file up to one that lacks a single byte. Even the last must be refused when it
    // is opened, not when an object near the end is read.
    const size_t cuts[] = {0, 10, 19, 20, 40, whole.size() / 2, whole.size() - 1};
    for (size_t cut : cuts)
    {
        // The length is part of the name, so each cut has its own path and id and meets no state
        // left by the one before.
        const std::string path = PathOf("cut" + std::to_string(cut));
        ASSERT_TRUE(WriteBytesToFile(whole.data(), cut, path));
        const int id = Manager().GetInstanceIDForPath(path, 1);
        SerializeTests::LogCapture log;
        EXPECT_EQ(nullptr, DereferenceInstanceID(id)) << "cut at " << cut;
        EXPECT_TRUE(log.ContainsPrefix("Could not open the serialized file '" + path + "'")) << "cut at " << cut;
        EXPECT_FALSE(Manager().IsObjectAvailable(id)) << "cut at " << cut;
        // A result of 1 means failure, and null lists with a count of -1 ask for the whole file. A
        // failed load must also leave nothing queued for integration.
        EXPECT_EQ(1, Manager().LoadFileCompletelyThreaded(path, nullptr, nullptr, -1, 0, nullptr)) << "cut at " << cut;
        EXPECT_FALSE(Manager().HasThreadLoadedObjects()) << "cut at " << cut;
    }

    SerializeTests::LogCapture log;
    EXPECT_EQ(nullptr, DereferenceInstanceID(Manager().GetInstanceIDForPath(PathOf("missing"), 1)));
    EXPECT_EQ(0u, log.Count()) << "a file that does not exist is not an error";
}

TEST_F(PersistentManagerTest, DamagedObjectsAndUnknownClassesAreReportedAndNotHandedOut)
{
    // Object 1's name length claims 2 GB; object 2 is a class this build lacks;
    // object 3 is sound.
    std::vector<uint8_t> hugeName = {0xF0, 0xFF, 0xFF, 0x7F, 'a', 'b', 'c', 'd'};
    SerializedFileWriter writer;
    // Raw objects are stored with the bytes as given. F0 FF FF 7F, lowest byte first, is a length
    // of 2147483632, while four bytes follow, so the read has to check the length against what is
    // left before using it.
    writer.AddRawObject(1, kPMTestAssetID, hugeName);
    writer.AddRawObject(2, 4000, std::vector<uint8_t>(8, 0));
    PMTestAsset& sound = NewAsset(3);
    writer.AddObject(3, sound);
    const std::string path = PathOf("damaged");
    ASSERT_TRUE(writer.WriteToFile(path));

    SerializeTests::LogCapture log;
    const int damagedID = Manager().GetInstanceIDForPath(path, 1);
    const int unknownID = Manager().GetInstanceIDForPath(path, 2);
    EXPECT_EQ(nullptr, DereferenceInstanceID(damagedID));
    EXPECT_TRUE(log.ContainsPrefix("Failed to read object 1 of file"));
    EXPECT_EQ(nullptr, FindObjectByInstanceID(damagedID)) << "a half-read object stayed registered";
    // The file does list object 2, but an object whose class cannot be created counts as
    // unavailable.
    EXPECT_FALSE(Manager().IsObjectAvailable(unknownID));
    EXPECT_EQ(nullptr, DereferenceInstanceID(unknownID));
    EXPECT_TRUE(log.Contains("Could not produce class with ID 4000"));
    PMTestAsset* loaded = AsAsset(DereferenceInstanceID(Manager().GetInstanceIDForPath(path, 3)));
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(3, loaded->m_Value);

    // A whole-file threaded load names the class it skips and hands out no damaged object.
    log.Clear();
    // A second path gives the objects new ids. Object 3 of the first file is already loaded, so a
    // whole-file load of that one would not start from nothing.
    const std::string copy = PathOf("damaged-copy");
    {
        SerializedFileWriter again;
        again.AddRawObject(1, kPMTestAssetID, hugeName);
        again.AddRawObject(2, 4000, std::vector<uint8_t>(8, 0));
        again.AddObject(3, sound);
        ASSERT_TRUE(again.WriteToFile(copy));
    }
    // Bad objects are reported and left out, but they do not fail the load: the result is 0 and
    // object 3 is still delivered.
    EXPECT_EQ(0, Manager().LoadFileCompletelyThreaded(copy, nullptr, nullptr, -1, 0, nullptr));
    EXPECT_TRUE(log.Contains("Could not produce class with ID 4000"));
    EXPECT_TRUE(log.ContainsPrefix("Failed to read object 1 of file"));
    EXPECT_EQ(nullptr, Manager().FindThreadLoadedObject(Manager().GetInstanceIDForPath(copy, 1)));
    // Until integration, a threaded object is found through the manager and not by its id.
    // Integrating then registers this same object instead of a copy.
    PMTestAsset* threaded = AsAsset(Manager().FindThreadLoadedObject(Manager().GetInstanceIDForPath(copy, 3)));
    ASSERT_NE(nullptr, threaded);
    EXPECT_EQ(3, threaded->m_Value);
    Manager().IntegrateAllThreadedObjects();
    EXPECT_EQ(threaded, FindObjectByInstanceID(Manager().GetInstanceIDForPath(copy, 3)));
}

TEST_F(PersistentManagerTest, ReloadRefusesDamagedBytesAndLeavesTheObjectAsItWas)
{
    const std::string path = PathOf("reload");
    {
        FileContents contents;
        contents.objects = {{1, &NewAsset(1)}};
        WriteFile(path, contents);
    }
    const int id = Manager().GetInstanceIDForPath(path, 1);
    PMTestAsset* asset = AsAsset(DereferenceInstanceID(id));
    ASSERT_NE(nullptr, asset);
    // Neither this value nor the name below is in the file, so a reload that wrote even part of
    // the object would show.
    asset->m_Value = 42;
    asset->SetName("kept");

    // The same file, its object's name length now claiming more than is there.
    Manager().UnloadStream(path);
    SerializedFileWriter writer;
    // 00 01 00 00, lowest byte first, claims a name of 256 bytes where four follow. The stream was
    // closed first, so the reload has to open the file again and meets these bytes.
    writer.AddRawObject(1, kPMTestAssetID, {0x00, 0x01, 0x00, 0x00, 'n', 'a', 'm', 'e'});
    ASSERT_TRUE(writer.WriteToFile(path));

    SerializeTests::LogCapture log;
    EXPECT_FALSE(Manager().ReloadFromDisk(asset));
    EXPECT_TRUE(log.Contains("Trying to reload asset but can't find object on disk"));
    EXPECT_EQ(42, asset->m_Value);
    EXPECT_STREQ("kept", asset->GetName());
}

TEST_F(PersistentManagerTest, GlobalManagersOfAFileAreFoundThroughTheManager)
{
    const std::string path = PathOf("mainData");
    {
        Object* tags = Object::CreateObjectOfClass(ClassID(TagManager), 0, kMemBaseObject, kCreateObjectDefault);
        ASSERT_NE(nullptr, tags);
        FileContents contents;
        contents.objects = {{1, &NewAsset(1)}, {2, tags}};
        WriteFile(path, contents);
        // The source object is gone before the lookup, so a manager found later must have come
        // from the file.
        DeleteObjectNowSkipPersistence(tags);
    }
    std::vector<GlobalManagerTableEntry> table;
    CollectGlobalManagersOfFile(path, table);
    ASSERT_EQ(1u, table.size()) << "only objects derived from GlobalGameManager";
    EXPECT_EQ(int(ClassID(TagManager)), table[0].classID);
    EXPECT_EQ(Manager().GetInstanceIDForPath(path, 2), table[0].instanceID);
    // The table holds ids and classes; the lookup by class turns an entry into the live object,
    // which carries the same id and counts as persistent.
    Object* manager = FindGlobalManagerInTable(table, ClassID(TagManager));
    ASSERT_NE(nullptr, manager);
    EXPECT_TRUE(manager->IsPersistent());
    EXPECT_EQ(table[0].instanceID, manager->GetInstanceID());
    DeleteObjectNowSkipPersistence(manager);

    // The table still has its entry from the call above, so finding it empty shows that collecting
    // clears old content even when the file is missing.
    CollectGlobalManagersOfFile(PathOf("noSuchFile"), table);
    EXPECT_TRUE(table.empty());
}
