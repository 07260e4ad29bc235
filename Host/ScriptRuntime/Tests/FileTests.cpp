/*
 * Checks file reads, deletions and durable replacement against real files in temporary folders.
 * Where system calls matter, a FileLayerInstaller routes SR::File through a RecordingFileLayer
 * that notes calls or fails a chosen one, and the results are judged by the recorded order, the
 * error text and what is left on disk. The installed layer is state outside the tests' own
 * objects, so it must be taken out before the layer object goes away; the tests do this with an
 * inner scope.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Host/ScriptRuntime/File.h"
#include "Host/ScriptRuntime/FileLayer.h"
#include "Host/ScriptRuntime/ScratchFolderFileLayer.h"

namespace SR = ScriptRuntime;

namespace
{
// A folder of the test's own, removed afterwards.
class FileTestFolder
{
public:
    // mkdtemp overwrites the X characters in place, hence the writable buffer, and pattern then
    // holds the real path.
    FileTestFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvex-file-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("no temporary folder");
        m_Path = pattern;
    }
    // remove_all deletes symbolic links themselves and does not follow them, so a planted link
    // goes without its target being touched through it.
    ~FileTestFolder() { std::filesystem::remove_all(m_Path); }
    std::string Join(const std::string& name) const { return m_Path + "/" + name; }
    // Directory iteration has no set order, so the names are sorted to allow comparison with a
    // fixed list. A forgotten temporary file shows up here as an extra name.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_Path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string m_Path;
};

// A file that cannot be opened reads as an empty string.
std::string ContentOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Records each call by name and fails the chosen one with the chosen error;
// writes go out at most `writeChunk` bytes at a time.
class RecordingFileLayer : public SR::FileLayer
{
public:
    std::vector<std::string> calls;
    std::string failing;
    int error = EIO;
    size_t writeChunk = 0;

    int Open(const char* path, int flags, mode_t mode) override
    {
        return Fails("open") ? -1 : SR::FileLayer::Open(path, flags, mode);
    }
    ssize_t Write(int fd, const void* data, size_t size) override
    {
        if (Fails("write"))
            return -1;
        return SR::FileLayer::Write(fd, data, writeChunk ? std::min(size, writeChunk) : size);
    }
    int Fsync(int fd) override { return Fails("fsync") ? -1 : SR::FileLayer::Fsync(fd); }
    // The descriptor is closed for real even when a failure is reported, so none leaks. Fails runs
    // afterwards so that the real close cannot overwrite the errno it sets.
    int Close(int fd) override
    {
        const int result = SR::FileLayer::Close(fd);
        return Fails("close") ? -1 : result;
    }
    int Rename(const char* from, const char* to) override
    {
        return Fails("rename") ? -1 : SR::FileLayer::Rename(from, to);
    }
    int Unlink(const char* path) override { return Fails("unlink") ? -1 : SR::FileLayer::Unlink(path); }

private:
    // The call is recorded before the comparison, so the count includes it and numbering starts at
    // 1. A bare name such as "write" fails every such call, while "open#2" lets the first open
    // through.
    bool Fails(const std::string& call)
    {
        calls.push_back(call);
        // "fsync#2": the second fsync.
        if (failing == call || failing == call + "#" + std::to_string(std::count(calls.begin(), calls.end(), call)))
        {
            errno = error;
            return true;
        }
        return false;
    }
};

// The destructor uninstalls the layer even when the tested call throws. The layer must be declared
// earlier than its installer so that it outlives it.
struct FileLayerInstaller
{
    explicit FileLayerInstaller(SR::FileLayer& layer) { SR::SetFileLayer(&layer); }
    ~FileLayerInstaller() { SR::SetFileLayer(nullptr); }
};

// Turns the outcome into text: "none" on success, otherwise the class name and message, such as
// "IOException: Could not write ...". The call is a plain function pointer, so lambdas passed in
// cannot capture and receive the path as an argument.
std::string FileFailureOf(void (*call)(const std::string&), const std::string& path)
{
    try
    {
        call(path);
    }
    catch (const SR::ScriptException& e)
    {
        return e.GetException()->GetClass().GetName() + ": " + e.GetException()->GetMessage();
    }
    return "none";
}
} // namespace

TEST(FileTests, DurableReplacementFlushesTheFileAndItsFolderAroundTheRename)
{
    FileTestFolder folder;
    const std::string path = folder.Join("save.xml");
    RecordingFileLayer layer;
    layer.writeChunk = 3; // short writes are carried on
    {
        FileLayerInstaller installed(layer);
        SR::File::ReplaceDurably(path, "first content");
    }
    EXPECT_EQ(ContentOf(path), "first content");
    std::vector<std::string> expected = {"unlink", "open", "close", "rename", "open", "fsync", "close"};
    // The 13 bytes leave in chunks of 3, 3, 3, 3 and 1, which makes five writes. They fill
    // positions 2 to 6, so the next insertion at 7 puts the file's fsync between the last write
    // and the close.
    expected.insert(expected.begin() + 2, 5, "write");
    expected.insert(expected.begin() + 7, "fsync");
    EXPECT_EQ(layer.calls, expected);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"save.xml"});
}

// A save inside the scratch folder is written and renamed as anywhere, with
// no flush; one outside it keeps both of its flushes.
TEST(FileTests, ScratchFolderSavesSkipOnlyTheirOwnFlushes)
{
    FileTestFolder scratch, kept;
    RecordingFileLayer recording;
    // The scratch layer sits on top of the recording one, so the recording shows the calls that
    // get through, and a swallowed fsync is missing from it. The folder is passed with two
    // trailing slashes, which must not spoil the match.
    SR::ScratchFolderFileLayer layer(scratch.Join("") + "/", &recording);
    {
        FileLayerInstaller installed(layer);
        SR::File::ReplaceDurably(scratch.Join("save.xml"), "old scratch content");
        SR::File::ReplaceDurably(kept.Join("save.xml"), "old kept content");
        recording.calls.clear();
        SR::File::ReplaceDurably(scratch.Join("save.xml"), "scratch content");
        SR::File::ReplaceDurably(kept.Join("save.xml"), "kept content");
    }
    EXPECT_EQ(ContentOf(scratch.Join("save.xml")), "scratch content");
    EXPECT_EQ(ContentOf(kept.Join("save.xml")), "kept content");
    // The replaced file is removed before the rename inside the scratch folder.
    const std::vector<std::string> unflushed = {"unlink", "open",   "write", "close",
                                                "unlink", "rename", "open",  "close"};
    std::vector<std::string> flushed = {"unlink", "open", "write", "fsync", "close",
                                        "rename", "open", "fsync", "close"};
    std::vector<std::string> expected = unflushed;
    expected.insert(expected.end(), flushed.begin(), flushed.end());
    EXPECT_EQ(recording.calls, expected);
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{"save.xml"});

    // The table expects a match on whole path components, not on text: "/tmp/run-2" is outside
    // despite the common beginning, while "/tmp/run" itself is inside. A path that climbs out
    // through ".." is outside, but "..a" is an ordinary name.
    const struct
    {
        std::string path;
        bool inside;
    } paths[] = {
        {"/tmp/run", true},
        {"/tmp/run/Documents/a.xml", true},
        {"/tmp/run-2/a.xml", false},
        {"/tmp/runner", false},
        {"/tmp/run/../other/a.xml", false},
        {"/tmp/run/..", false},
        {"tmp/run/a.xml", false},
        {"/tmp", false},
        {"/tmp/run/..a/b", true},
    };
    const SR::ScratchFolderFileLayer run("/tmp/run/");
    for (const auto& c : paths)
        EXPECT_EQ(c.inside, run.IsInside(c.path)) << c.path;
    EXPECT_FALSE(SR::ScratchFolderFileLayer("run").IsInside("run/a.xml")) << "a relative folder names nothing";
}

TEST(FileTests, AFailedReplacementLeavesTheOldContentAndNoTemporaryFile)
{
    struct Case
    {
        const char* failing;
        int error;
        const char* message;
        const char* content; // of the file afterwards
    };
    // The numbers pick the role of a call: the first open, fsync and close work on the temporary
    // file, the second open and fsync on the folder. Failures up to the rename must leave the old
    // content.
    const Case cases[] = {
        {"open#1", EACCES, "Could not create \"", "old"},
        {"write", ENOSPC, "Could not write \"", "old"},
        {"fsync#1", EIO, "Could not flush \"", "old"},
        {"close#1", EIO, "Could not close \"", "old"},
        {"rename", EXDEV, "Could not rename to \"", "old"},
        // After the rename the new content is in place; the folder's flush
        // still failed, and the caller hears of it.
        {"open#2", EMFILE, "Could not open the folder of \"", "new"},
        {"fsync#2", EIO, "Could not flush the folder of \"", "new"},
    };
    for (const Case& c : cases)
    {
        FileTestFolder folder;
        const std::string path = folder.Join("save.xml");
        // Saved before the recording layer exists, so the numbering in the failing call counts
        // from the replacement under test.
        SR::File::ReplaceDurably(path, "old");
        RecordingFileLayer layer;
        layer.failing = c.failing;
        layer.error = c.error;
        std::string failure;
        {
            FileLayerInstaller installed(layer);
            failure = FileFailureOf([](const std::string& p) { SR::File::ReplaceDurably(p, "new"); }, path);
        }
        // rfind with position 0 can match at the very start and nowhere else, so this is a prefix
        // test.
        EXPECT_EQ(failure.rfind(std::string("IOException: ") + c.message, 0), 0u) << c.failing << ": " << failure;
        // The text of the injected errno has to reach the message, so cleaning up the temporary
        // file must not replace the error being reported.
        EXPECT_NE(failure.find(std::strerror(c.error)), std::string::npos) << c.failing << ": " << failure;
        EXPECT_EQ(ContentOf(path), c.content) << c.failing;
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"save.xml"}) << c.failing << " left a temporary file";
    }
}

TEST(FileTests, ExistsReadAndDeleteAnswerForWhatIsThere)
{
    FileTestFolder folder;
    const std::string path = folder.Join("a.bin");
    EXPECT_FALSE(SR::File::Exists(path));
    EXPECT_FALSE(SR::File::Exists(folder.Join(""))) << "a folder is no file";
    EXPECT_FALSE(SR::File::Exists(std::string()));
    EXPECT_EQ(FileFailureOf([](const std::string& p) { SR::File::ReadAllBytes(p); }, path)
                  .rfind("FileNotFoundException: Could not open \"", 0),
              0u);
    SR::File::Delete(path); // nothing there: no error

    // The length is given because the data starts with a zero byte, where a plain C string would
    // end. The bytes 00 01 FF must come back unchanged, through both kinds of path argument.
    SR::File::ReplaceDurably(path, std::string("\0\x01\xff", 3));
    EXPECT_TRUE(SR::File::Exists(path));
    EXPECT_EQ(SR::File::ReadAllBytes(path), std::string("\0\x01\xff", 3));
    EXPECT_EQ(SR::ByteArrayToString(SR::File::ReadAllBytes(SR::String::FromUtf8(path))), std::string("\0\x01\xff", 3));

    RecordingFileLayer layer;
    layer.failing = "unlink";
    layer.error = EBUSY;
    {
        FileLayerInstaller installed(layer);
        EXPECT_EQ(FileFailureOf([](const std::string& p) { SR::File::Delete(p); }, path)
                      .rfind("IOException: Could not delete \"", 0),
                  0u);
    }
    EXPECT_TRUE(SR::File::Exists(path));
    SR::File::Delete(path);
    EXPECT_FALSE(SR::File::Exists(path));
}

TEST(FileTests, AnEntryPlantedAsTheTemporaryIsRemovedNeverWrittenThrough)
{
    struct Case
    {
        const char* what;
        // Plants the entry at `temporary`; `victim` is a file outside the save's name.
        void (*plant)(const std::string& temporary, const std::string& victim);
        const char* failure; // empty: the save goes through
    };
    const Case cases[] = {
        {"a link to another file",
         [](const std::string& t, const std::string& v) { ASSERT_EQ(symlink(v.c_str(), t.c_str()), 0); }, ""},
        {"a link to nothing yet",
         [](const std::string& t, const std::string& v)
         {
             // With the victim gone the link dangles, and opening it for creation would make the
             // victim. The later comparison with victimPlanted would notice the new file.
             std::filesystem::remove(v);
             ASSERT_EQ(symlink(v.c_str(), t.c_str()), 0);
         },
         ""},
        {"a hard link to another file",
         [](const std::string& t, const std::string& v) { ASSERT_EQ(link(v.c_str(), t.c_str()), 0); }, ""},
        {"a FIFO", [](const std::string& t, const std::string&) { ASSERT_EQ(mkfifo(t.c_str(), 0600), 0); }, ""},
        {"a stale temporary", [](const std::string& t, const std::string&) { std::ofstream(t) << "half a save"; }, ""},
        {"a folder", [](const std::string& t, const std::string&) { std::filesystem::create_directory(t); },
         "IOException: Could not remove the stale \""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FileTestFolder folder;
        const std::string path = folder.Join("save.xml");
        const std::string victim = folder.Join("victim");
        SR::File::ReplaceDurably(path, "old");
        std::ofstream(victim) << "not the save's";
        const bool victimThere = std::filesystem::exists(victim);
        c.plant(path + SR::File::kTemporarySuffix, victim);
        const bool victimPlanted = std::filesystem::exists(victim);
        const std::string failure =
            FileFailureOf([](const std::string& p) { SR::File::ReplaceDurably(p, "new"); }, path);
        if (*c.failure == '\0')
        {
            EXPECT_EQ(failure, "none");
            EXPECT_EQ(ContentOf(path), "new");
            // symlink_status looks at the entry itself; a plain exists would follow a dangling
            // link and report that nothing is there.
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path + SR::File::kTemporarySuffix)));
        }
        else
        {
            EXPECT_EQ(failure.rfind(c.failure, 0), 0u) << failure;
            EXPECT_EQ(ContentOf(path), "old");
        }
        ASSERT_TRUE(victimThere);
        EXPECT_EQ(std::filesystem::exists(victim), victimPlanted) << "the save made the file a link pointed at";
        if (victimPlanted)
        {
            EXPECT_EQ(ContentOf(victim), "not the save's") << "the save wrote through the planted entry";
        }
        // lstat does not follow links, so a planted link renamed onto the save would be caught
        // here as something other than a regular file.
        struct stat info;
        ASSERT_EQ(lstat(path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
    }
}

TEST(FileTests, ALimitedReadTakesOnlyARegularFileUpToItsLimit)
{
    struct Case
    {
        const char* what;
        void (*make)(const std::string& path);
        const char* result; // the bytes, or the start of the refusal
    };
    // The limit is 8 bytes, so sizes 4, 8 and 9 lie under, at and over it. The FIFO case also
    // needs a read that does not wait: a blocking open for reading would hang until a writer came.
    // The device never ends, so its type has to refuse it.
    const Case cases[] = {
        {"a file under the limit", [](const std::string& p) { std::ofstream(p) << "1234"; }, "1234"},
        {"a file at the limit", [](const std::string& p) { std::ofstream(p) << "12345678"; }, "12345678"},
        {"a file over the limit", [](const std::string& p) { std::ofstream(p) << "123456789"; },
         "IOException: Could not read \"%s\": it holds 9 bytes, more than the 8 it may hold."},
        {"a link to a file",
         [](const std::string& p)
         {
             std::ofstream(p + ".target") << "abc";
             ASSERT_EQ(symlink((p + ".target").c_str(), p.c_str()), 0);
         },
         "abc"},
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); },
         "IOException: Could not read \"%s\": it is not a regular file."},
        {"a FIFO without a writer", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         "IOException: Could not read \"%s\": it is not a regular file."},
        {"a link to an endless device", [](const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); },
         "IOException: Could not read \"%s\": it is not a regular file."},
        {"nothing", [](const std::string&) {}, "FileNotFoundException: Could not open \"%s\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FileTestFolder folder;
        const std::string path = folder.Join("copy.xml");
        c.make(path);
        std::string got;
        try
        {
            got = SR::File::ReadAllBytes(path, 8);
        }
        catch (const SR::ScriptException& e)
        {
            got = e.GetException()->GetClass().GetName() + ": " + e.GetException()->GetMessage();
        }
        std::string expected = c.result;
        // The folder's name differs from run to run, so "%s" stands for the path until it is
        // known.
        if (const size_t at = expected.find("%s"); at != std::string::npos)
            expected.replace(at, 2, path);
        EXPECT_EQ(got.substr(0, expected.size()), expected);
    }
}
