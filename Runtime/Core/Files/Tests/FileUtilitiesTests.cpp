/*
 * Exercises the file functions, the file object and the application folders against a real
 * temporary directory. The fixture makes that directory the application folder before each test,
 * so relative names land inside it, and undoes the setting afterwards because it is shared by the
 * whole process. Abs gives the full name where a test calls the system directly or must not depend
 * on the application folder. Tests that expect messages hold a log capture and compare the
 * complete list, so an extra message fails them as much as a lost one.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/Core/Files/ApplicationPaths.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Files/PlatformFile.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/TestSupport/TempFolder.h"

namespace
{
class FileUtilitiesTest : public ::testing::Test
{
protected:
    void SetUp() override { SetApplicationFolder(m_Root); }
    void TearDown() override
    {
        SetApplicationFolder("");
        ClearFolderOverrides();
    }

    std::string Abs(const std::string& relative) const { return JoinPath(m_Root, relative); }

    // The assertion returns from this helper alone, not from the calling test, which goes on after
    // recording the failure.
    void MakeFile(const std::string& relative, const std::string& contents)
    {
        ASSERT_TRUE(WriteBytesToFile(contents.data(), contents.size(), relative)) << relative;
    }

    // Must stay declared before m_Root: members are initialised in order of declaration, and
    // m_Root is read from this object.
    TestSupport::TempFolder m_Temp{"orvex-files"};
    const std::string m_Root = m_Temp.Path();
};

TEST_F(FileUtilitiesTest, MakeAbsolutePathResolvesAgainstApplicationFolder)
{
    EXPECT_EQ(MakeAbsolutePath("/etc/x"), "/etc/x");
    EXPECT_EQ(MakeAbsolutePath("rel/x"), m_Root + "/rel/x");
    // An empty path means the folder itself, without a trailing slash.
    EXPECT_EQ(MakeAbsolutePath(""), m_Root);
    // With no application folder set there is nothing to put in front, so a relative path stays as
    // it is.
    SetApplicationFolder("");
    EXPECT_EQ(MakeAbsolutePath("rel"), "rel");
}

TEST_F(FileUtilitiesTest, PlatformFileReadsAndWritesAtPositions)
{
    PlatformFile file;
    ASSERT_TRUE(file.Open("data.bin", kWritePermission, 0));
    EXPECT_TRUE(file.Write(0, "hello", 5));
    // The first write ended at 5, so this one seeks past the end. Bytes 5 to 9 were never written
    // and read back as zeros, and the length becomes 10 + 5 = 15.
    EXPECT_TRUE(file.Write(10, "world", 5)); // leaves a zero-filled gap
    EXPECT_EQ(file.GetPosition(), 15);
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetPath(), "");
    EXPECT_EQ(GetFileLength("data.bin"), 15);

    // This mode keeps the existing 15 bytes; the plain write mode would truncate them.
    ASSERT_TRUE(file.Open("data.bin", kReadWritePermission, 0));
    char buffer[16] = {};
    EXPECT_EQ(file.Read(10, buffer, 5), 5u);
    EXPECT_EQ(std::string(buffer, 5), "world");
    EXPECT_EQ(file.Read(5, buffer, 5), 5u);
    EXPECT_EQ(std::string(buffer, 5), std::string(5, '\0'));

    // A write right after a read at the same position, then a read right after it:
    // stdio needs a positioning call in between or the bytes go astray.
    EXPECT_TRUE(file.Write(10, "WORLD", 5));
    // The write ended at 15, which is also the file length. Zero bytes here mean the end was
    // reached, not an error, so the position stays 15 and the next write can continue there.
    EXPECT_EQ(file.Read(15, buffer, 4), 0u) << "reading at the end of the file";
    EXPECT_TRUE(file.Write(15, "!", 1));
    EXPECT_EQ(file.Read(0, buffer, 16), 16u);
    EXPECT_EQ(std::string(buffer, 16), std::string("hello\0\0\0\0\0WORLD!", 16));

    // Short read at the end of the file.
    EXPECT_EQ(file.Read(14, buffer, 10), 2u);
    // Of the 10 bytes asked for at 14 two exist, and the position moves by what was read: 14 + 2 =
    // 16.
    EXPECT_EQ(file.GetPosition(), 16);
    // A bad seek makes the position unknown.
    EXPECT_EQ(file.Read(-1, buffer, 1), 0u);
    EXPECT_EQ(file.GetPosition(), -1);
    // No repair step is needed after a failure: the remembered -1 differs from 0, so this read
    // seeks and the position is known again.
    EXPECT_EQ(file.Read(0, buffer, 5), 5u);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    file.Close();
}

TEST_F(FileUtilitiesTest, PlatformFileHandlesPositionsPast4GiB)
{
    // The sum is 5368709243, while an unsigned 32-bit offset ends at 4294967295.
    const int64_t far = (int64_t(5) << 30) + 123; // 5 GiB + 123: needs more than 32 bits
    PlatformFile file;
    ASSERT_TRUE(file.Open("sparse.bin", kWritePermission, 0));
    // Just four bytes are written. On a file system with sparse files the gap before them takes up
    // almost no disk space.
    ASSERT_TRUE(file.Write(far, "tail", 4)) << "sparse write past 4 GiB";
    EXPECT_EQ(file.GetPosition(), far + 4);
    file.Close();
    EXPECT_EQ(GetFileLength("sparse.bin"), far + 4);

    ASSERT_TRUE(file.Open("sparse.bin", kReadPermission, 0));
    char buffer[8] = {};
    EXPECT_EQ(file.Read(far, buffer, 8), 4u);
    EXPECT_EQ(std::string(buffer, 4), "tail");
    EXPECT_EQ(file.GetPosition(), far + 4);
    // Offset 4 GiB lies inside the unwritten gap, so four zero bytes come back.
    EXPECT_EQ(file.Read(int64_t(1) << 32, buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), std::string(4, '\0'));
    file.Close();

    // Opening for append takes its start position from the end of the file, so this checks that
    // the offset reported there is 64-bit too.
    ASSERT_TRUE(file.Open("sparse.bin", kAppendPermission, 0));
    EXPECT_EQ(file.GetPosition(), far + 4);
    file.Close();
}

TEST_F(FileUtilitiesTest, AppendModeStartsAtTheEnd)
{
    MakeFile("log.txt", std::string(100, 'x'));
    PlatformFile file;
    ASSERT_TRUE(file.Open("log.txt", kAppendPermission, 0));
    EXPECT_EQ(file.GetPosition(), 100);
    // Append takes no offset; the object adds the 3 bytes to the 100 found when opening.
    EXPECT_TRUE(file.Append("abc", 3));
    EXPECT_EQ(file.GetPosition(), 103);
    file.Close();
    std::string text;
    ASSERT_TRUE(ReadTextFile(text, "log.txt"));
    EXPECT_EQ(text, std::string(100, 'x') + "abc");
}

// Closing an object that was never opened succeeds without a message, so the three failed accesses
// account for the whole log.
TEST_F(FileUtilitiesTest, FileObjectThatIsNotOpenReportsMisuse)
{
    ScriptLogCapture log;
    PlatformFile file;
    char buffer[4];
    EXPECT_EQ(file.Read(0, buffer, 4), 0u);
    EXPECT_FALSE(file.Write(0, "x", 1));
    EXPECT_FALSE(file.Append("x", 1));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(log.messages, (std::vector<std::string>{"Reading failed because the file was not opened",
                                                      "Writing failed because the file was not opened",
                                                      "Writing failed because the file was not opened"}));
}

TEST_F(FileUtilitiesTest, OpenFailureIsLoggedUnlessSilent)
{
    ScriptLogCapture log;
    PlatformFile file;
    EXPECT_FALSE(file.Open("missing.bin", kReadPermission, 0));
    EXPECT_FALSE(file.Open("missing.bin", kReadPermission, kFileFlagSilent));
    // The write mode creates a missing file but not a missing folder, so this open fails.
    EXPECT_FALSE(file.Open("nodir/new.bin", kWritePermission, 0));
    EXPECT_FALSE(file.Open("missing.bin", kReadWritePermission, 0)) << "r+b must not create the file";
    // 7 is none of the FilePermission values, and such a mode must end in a failed open.
    EXPECT_FALSE(file.Open("missing.bin", 7, kFileFlagSilent));
    EXPECT_FALSE(FileExists("missing.bin"));
    // The two silent attempts leave no trace. The messages hold the path as the caller gave it,
    // not the absolute one.
    EXPECT_EQ(log.messages, (std::vector<std::string>{"Failed to open file at path: missing.bin",
                                                      "Failed to open file at path: nodir/new.bin",
                                                      "Failed to open file at path: missing.bin"}));
}

TEST_F(FileUtilitiesTest, RetriedOpenWaitsBetweenAttemptsAndLogsOnce)
{
    ScriptLogCapture log;
    PlatformFile file;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(file.Open("missing.bin", kReadPermission, kFileFlagRetry));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The pauses add up to 4 x 0.2 = 0.8 s. The lower bound leaves a little room for timer
    // inaccuracy, the upper one for a busy machine.
    EXPECT_GE(seconds, 0.75) << "four pauses of 0.2 s between five attempts";
    EXPECT_LT(seconds, 3.0);
    EXPECT_EQ(log.messages, (std::vector<std::string>{"Failed to open file at path: missing.bin"}));
}

TEST_F(FileUtilitiesTest, RetriedOpenFindsAFileThatAppearsLater)
{
    ScriptLogCapture log;
    const std::string path = Abs("late.bin");
    // The thread creates the file after about 0.3 s, between the attempts expected near 0.2 s and
    // 0.4 s. It captures the full path by value and uses plain stdio, so it shares no state with
    // the object under test.
    std::thread creator(
        [path]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            FILE* f = fopen(path.c_str(), "wb");
            if (f != nullptr)
                fclose(f);
        });
    PlatformFile file;
    const bool opened = file.Open("late.bin", kReadPermission, kFileFlagRetry | kFileFlagSilent);
    // Joined before the result is checked, because destroying a thread that is still joinable ends
    // the program.
    creator.join();
    EXPECT_TRUE(opened);
    file.Close();
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(FileUtilitiesTest, WholeFileFunctions)
{
    // The length is given because the text holds a zero byte, at which a plain C string would end.
    // 5 + 1 + 5 + 1 + 6 makes 18 bytes.
    const std::string contents = std::string("line1\nline2\0binary", 18);
    ASSERT_TRUE(WriteBytesToFile(contents.data(), contents.size(), "whole.txt"));
    EXPECT_EQ(GetFileLength("whole.txt"), 18);
    EXPECT_EQ(GetFileLength(Abs("whole.txt")), 18);

    // Starting from other text shows that reading replaces the contents and does not append to
    // them.
    std::string text = "old";
    ASSERT_TRUE(ReadTextFile(text, "whole.txt"));
    EXPECT_EQ(text, contents);

    char buffer[32] = {};
    EXPECT_TRUE(ReadFileToBuffer("whole.txt", buffer, 5));
    EXPECT_EQ(std::string(buffer, 5), "line1");
    EXPECT_TRUE(ReadFileToBuffer("whole.txt", buffer, 18));
    // The file has 18 bytes, so a request for 19 fails as a whole; a partly filled buffer does not
    // count as success.
    EXPECT_FALSE(ReadFileToBuffer("whole.txt", buffer, 19)) << "file shorter than asked";

    MakeFile("empty.txt", "");
    text = "old";
    // An empty file is a success with empty text, so callers must look at the result to tell it
    // from a missing file.
    EXPECT_TRUE(ReadTextFile(text, "empty.txt"));
    EXPECT_EQ(text, "");
}

TEST_F(FileUtilitiesTest, MissingFilesGiveFailureResults)
{
    ScriptLogCapture log;
    std::string text = "unchanged";
    EXPECT_FALSE(ReadTextFile(text, "missing.txt"));
    EXPECT_EQ(text, "unchanged");
    // The empty path resolves to the application folder, which exists but cannot be read as a
    // file.
    EXPECT_FALSE(ReadTextFile(text, "")) << "the application folder is a directory";
    EXPECT_EQ(text, "unchanged");
    char buffer[4];
    EXPECT_FALSE(ReadFileToBuffer("missing.txt", buffer, 4));
    EXPECT_EQ(GetFileLength("missing.txt"), 0);
    EXPECT_EQ(GetFileLength(""), 0) << "a directory is no file";
    EXPECT_FALSE(WriteBytesToFile("x", 1, "nodir/file.txt"));
    // Failed reads and length queries are silent; the failed write is what reaches the log.
    EXPECT_EQ(log.messages, (std::vector<std::string>{"Failed to open file at path: nodir/file.txt"}));
}

TEST_F(FileUtilitiesTest, ExistenceTestsFollowLinks)
{
    MakeFile("file", "x");
    ASSERT_TRUE(CreateDirectory("dir"));
    ASSERT_EQ(symlink(Abs("file").c_str(), Abs("linkToFile").c_str()), 0);
    ASSERT_EQ(symlink(Abs("dir").c_str(), Abs("linkToDir").c_str()), 0);
    // The link itself exists but its target does not. As the tests look at the target, it counts
    // as neither a file nor a directory.
    ASSERT_EQ(symlink(Abs("nothing").c_str(), Abs("dangling").c_str()), 0);

    struct Case
    {
        const char* path;
        bool file;
        bool directory;
    };
    const Case cases[] = {
        {"file", true, false},      {"dir", false, true},       {"linkToFile", true, false},
        {"linkToDir", false, true}, {"dangling", false, false}, {"nothing", false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FileExists(c.path), c.file) << c.path;
        EXPECT_EQ(DirectoryExists(c.path), c.directory) << c.path;
    }
}

TEST_F(FileUtilitiesTest, DirectoryEntriesFollowTheIgnoreRule)
{
    ASSERT_TRUE(CreateDirectory("sub"));
    // The ignored names start with a dot, equal CVS in either case, end in '~' or have the
    // extension tmp in either case. A bare "tmp" has no extension and "a.tmpl" has a longer one,
    // so both are kept.
    for (const char* name : {".hidden", "CVS", "cvs", "backup~", "file.TMP", "x.tmp", "tmp", "a.tmpl", "keep.txt"})
        MakeFile(JoinPath("sub", name), "x");
    ASSERT_TRUE(CreateDirectory("sub/inner"));

    // The entry put in beforehand must survive: results are added to the set, each with the
    // folder's name in front.
    std::set<std::string> entries = {"already/there"};
    ASSERT_TRUE(GetDirectoryEntries("sub", entries));
    EXPECT_EQ(entries, (std::set<std::string>{"already/there", "sub/a.tmpl", "sub/inner", "sub/keep.txt", "sub/tmp"}));

    std::set<std::string> none;
    EXPECT_FALSE(GetDirectoryEntries("missing", none));
    EXPECT_FALSE(GetDirectoryEntries("sub/keep.txt", none));
    EXPECT_TRUE(none.empty());
}

TEST_F(FileUtilitiesTest, CreateDirectoryRespectsExistingEntries)
{
    MakeFile("plain", "x");
    // A regular file of that name is in the way, which is a failure, unlike the existing directory
    // further down.
    EXPECT_FALSE(CreateDirectory("plain"));
    EXPECT_TRUE(CreateDirectory("made"));
    EXPECT_TRUE(DirectoryExists("made"));
    EXPECT_TRUE(CreateDirectory("made")) << "an existing directory counts as success";
    // One level is made at a time, so a missing parent is a failure here.
    EXPECT_FALSE(CreateDirectory("no/parent"));
}

TEST_F(FileUtilitiesTest, CreateDirectoryRecursiveMakesEveryLevel)
{
    EXPECT_TRUE(CreateDirectoryRecursive("x/y/z"));
    EXPECT_TRUE(DirectoryExists("x"));
    EXPECT_TRUE(DirectoryExists("x/y"));
    EXPECT_TRUE(DirectoryExists("x/y/z"));
    EXPECT_TRUE(CreateDirectoryRecursive("x/y/z")) << "already there";

    MakeFile("x/file", "x");
    // The failure must leave nothing below "x/file", since a regular file cannot hold entries.
    EXPECT_FALSE(CreateDirectoryRecursive("x/file/sub/deeper")) << "a parent is a regular file";
    EXPECT_FALSE(CreateDirectoryRecursive("x/file"));
    EXPECT_FALSE(DirectoryExists("x/file/sub"));

    // Absolute paths do not depend on the application folder, down to the root.
    SetApplicationFolder("");
    EXPECT_TRUE(CreateDirectoryRecursive(Abs("abs/one/two")));
    EXPECT_TRUE(DirectoryExists(Abs("abs/one/two")));
    // The root has no parent to create and already exists, so it has to count as success.
    EXPECT_TRUE(CreateDirectoryRecursive("/"));
}

TEST_F(FileUtilitiesTest, DeletePathRecursiveRemovesTreesButNotLinkTargets)
{
    ASSERT_TRUE(CreateDirectoryRecursive("tree/a/b"));
    MakeFile("tree/top.txt", "x");
    MakeFile("tree/a/b/deep.txt", "x");
    // Listings skip hidden entries, but deletion must not: a directory can be removed only once it
    // is empty.
    MakeFile("tree/.hidden", "x");
    ASSERT_TRUE(CreateDirectory("outside"));
    MakeFile("outside/keep.txt", "x");
    // The link points at a folder outside the tree. Deleting must remove the link itself and leave
    // the folder's contents alone.
    ASSERT_EQ(symlink(Abs("outside").c_str(), Abs("tree/a/link").c_str()), 0);

    EXPECT_TRUE(DeletePathRecursive("tree"));
    EXPECT_FALSE(DirectoryExists("tree"));
    EXPECT_TRUE(FileExists("outside/keep.txt")) << "the walk followed a symbolic link";

    EXPECT_FALSE(DeletePathRecursive("tree")) << "a missing entry is a failure";
    // A single file is accepted as well as a tree.
    EXPECT_TRUE(DeletePathRecursive("outside/keep.txt"));
    EXPECT_FALSE(FileExists("outside/keep.txt"));
}

TEST_F(FileUtilitiesTest, RenamePathUsesPathsAsGiven)
{
    MakeFile("from.txt", "x");
    EXPECT_TRUE(RenamePath(Abs("from.txt"), Abs("to.txt")));
    EXPECT_TRUE(FileExists("to.txt"));
    EXPECT_FALSE(FileExists("from.txt"));
    // The first rename moved the source away, so repeating it finds nothing to rename.
    EXPECT_FALSE(RenamePath(Abs("from.txt"), Abs("again.txt")));
}

TEST_F(FileUtilitiesTest, IsPathInUseSeesLocksHeldElsewhere)
{
    ASSERT_TRUE(CreateDirectoryRecursive("dir/sub"));
    MakeFile("dir/sub/locked.bin", "x");
    MakeFile("dir/free.bin", "x");
    MakeFile("dir/.hidden", "x");

    EXPECT_FALSE(IsPathInUse("dir"));
    EXPECT_FALSE(IsPathInUse("dir/free.bin"));
    // A missing path counts as not in use, so false does not prove that the file exists.
    EXPECT_FALSE(IsPathInUse("missing"));

    const int fd = open(Abs("dir/sub/locked.bin").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // An flock lock belongs to the opened file, not to the process. It therefore conflicts with a
    // lock tried through another open of the same file, which lets one process play both sides.
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_TRUE(IsPathInUse("dir/sub/locked.bin"));
    EXPECT_TRUE(IsPathInUse("dir")) << "a locked file below the directory";
    EXPECT_FALSE(IsPathInUse("dir/free.bin"));
    flock(fd, LOCK_UN);
    close(fd);
    EXPECT_FALSE(IsPathInUse("dir"));

    // Ignored entries are not looked at.
    const int hiddenFd = open(Abs("dir/.hidden").c_str(), O_RDONLY);
    ASSERT_GE(hiddenFd, 0);
    ASSERT_EQ(flock(hiddenFd, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(IsPathInUse("dir"));
    // This was the one descriptor of that open file, so closing it also releases the lock.
    close(hiddenFd);
}

TEST_F(FileUtilitiesTest, ApplicationFoldersAreCreatedOrEmpty)
{
    // This folder does not exist, and the data path is still returned: it is put together from the
    // text alone.
    SetApplicationBundlePath("/bundle");
    EXPECT_EQ(GetDataPath(), "/bundle/Data");

    // Two missing levels are named here, so the getter has to create the parent as well.
    SetDocumentsFolder(Abs("docs/deep"));
    EXPECT_EQ(GetPersistentDataPath(), Abs("docs/deep"));
    EXPECT_TRUE(DirectoryExists(Abs("docs/deep")));

    SetCachesFolder(Abs("caches"));
    EXPECT_EQ(GetTemporaryCachePath(), Abs("caches"));
    EXPECT_TRUE(DirectoryExists(Abs("caches")));

    MakeFile("blocker", "x");
    // A regular file stands where the parent folder would have to be, so creating it must fail and
    // the getter answers with the empty text.
    SetDocumentsFolder(Abs("blocker/docs"));
    EXPECT_EQ(GetPersistentDataPath(), "") << "folder can be neither found nor created";
    SetDocumentsFolder("");
    EXPECT_EQ(GetPersistentDataPath(), "");
    SetCachesFolder("");
    EXPECT_EQ(GetTemporaryCachePath(), "");
}
} // namespace
