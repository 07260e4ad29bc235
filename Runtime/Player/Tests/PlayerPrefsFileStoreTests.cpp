/*
 * Checks the file that keeps the player's preferences: a table is encoded to bytes with a checksum
 * at the end, written under a temporary name that then replaces the real file, and checked again
 * on load. The tests separate three outcomes of a load: a missing file is an empty table and a
 * success, a damaged file is a failure that the next save may overwrite, and a path that is no
 * small regular file is refused and left alone. Most tests use the store directly, a few through
 * PlayerPrefs with the store attached, and each has a folder of its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/Core/Utilities/Hash.h"
#include "Runtime/Player/PlayerPrefsFileStore.h"
#include "Runtime/TestSupport/TempFolder.h"

namespace
{
class PlayerPrefsFileStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { path = folder + "/PlayerPrefs.bin"; }
    void TearDown() override
    {
        PlayerPrefs::SetStore(nullptr);
        // Undoes the documents folder that one of the tests sets for the whole process.
        ClearFolderOverrides();
    }

    // Reads the raw bytes without skipping white space. A file that cannot be opened gives an
    // empty vector.
    std::vector<uint8_t> FileBytes() const
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Cuts the file to nothing before writing, so an empty vector leaves an empty file.
    void WriteFile(const std::vector<uint8_t>& bytes) const
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // Declared before folder, which is initialised from it; members are initialised in the order
    // of their declaration.
    TestSupport::TempFolder temp{"orvex-prefs"};
    const std::string folder = temp.Path();
    std::string path;
};

// Sets every field whatever the type code, so a table can also hold values in fields that its code
// does not use.
PlayerPrefsValue Value(char typeCode, long long i, double f, const std::string& text)
{
    PlayerPrefsValue v;
    v.typeCode = typeCode;
    v.intValue = i;
    v.floatValue = f;
    v.text = text;
    return v;
}

PlayerPrefsTable SampleTable()
{
    PlayerPrefsTable table;
    table["OrvexGraphicsQuality"] = Value('i', 3, 0.0, "");
    // The smallest 64-bit integer and, two lines below, the smallest positive double are lost by
    // any detour through a narrower type.
    table["negative"] = Value('q', std::numeric_limits<long long>::min(), 0.0, "");
    table["volume"] = Value('f', 0, 0.75, "");
    table["tiny"] = Value('d', 0, 5e-324, "");
    // The length of 7 takes in the zero in the middle and the literal's closing one. Text cut at
    // its first zero would come back as 4 bytes.
    table["name"] = Value('@', 0, 0.0, std::string("Zo\xc3\xab\0x", 7));
    // A code outside the usual kinds, with all three values set, must come back with all three.
    // The empty key below is a valid key too.
    table["odd kind"] = Value('B', 7, -2.5, "kept as it stands");
    table[""] = Value('i', -1, 0.0, "");
    return table;
}

// Equal sizes and every expected key found together mean that no key was added. Numbers are
// compared exactly, so a NaN would fail here even when it was kept.
void ExpectSameTable(const PlayerPrefsTable& expected, const PlayerPrefsTable& actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (const auto& [key, value] : expected)
    {
        PlayerPrefsTable::const_iterator it = actual.find(key);
        ASSERT_NE(actual.end(), it) << "key lost: " << key;
        EXPECT_EQ(value.typeCode, it->second.typeCode) << key;
        EXPECT_EQ(value.intValue, it->second.intValue) << key;
        EXPECT_EQ(value.floatValue, it->second.floatValue) << key;
        EXPECT_EQ(value.text, it->second.text) << key;
    }
}
} // namespace

TEST_F(PlayerPrefsFileStoreTest, TableRoundTripsThroughTheFile)
{
    PlayerPrefsFileStore store(path);
    ASSERT_TRUE(store.Save(SampleTable()));
    PlayerPrefsTable loaded;
    ASSERT_TRUE(store.Load(loaded));
    ExpectSameTable(SampleTable(), loaded);

    // NaN keeps its bits.
    PlayerPrefsTable nan;
    // Tested apart from the sample table because a NaN is not equal to itself.
    nan["nan"] = Value('d', 0, std::numeric_limits<double>::quiet_NaN(), "");
    ASSERT_TRUE(store.Save(nan));
    ASSERT_TRUE(store.Load(loaded));
    EXPECT_TRUE(std::isnan(loaded["nan"].floatValue));
}

TEST_F(PlayerPrefsFileStoreTest, MissingFileIsAnEmptyTableWithoutComplaint)
{
    PlayerPrefsFileStore store(path);
    PlayerPrefsTable table;
    // The table starts with an entry to show that Load empties it and does not just leave it
    // alone.
    table["left over"] = PlayerPrefsValue();
    PreLogCapture log;
    // A missing file is the normal state before the first save, so it counts as success and logs
    // nothing.
    EXPECT_TRUE(store.Load(table));
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(0u, log.Count());
}

TEST_F(PlayerPrefsFileStoreTest, DamagedFilesAreReportedAndStartEmpty)
{
    const std::vector<uint8_t> good = PlayerPrefsFileStore::Encode(SampleTable());
    // Damage that keeps a valid checksum reaches the structural checks too.
    auto resealed = [](std::vector<uint8_t> body)
    {
        // Drops the old checksum, the last four bytes, and appends a new one over the rest, lowest
        // byte first: 0x11223344 is stored as 44 33 22 11. The body is passed by value, so the
        // caller's bytes stay as they were.
        body.resize(body.size() - 4);
        const uint32_t sum = MurmurHash2A(body.data(), body.size(), 0);
        for (int i = 0; i < 4; i++)
            body.push_back(uint8_t(sum >> (8 * i)));
        return body;
    };
    std::vector<uint8_t> flipped = good;
    // Used below without a new checksum, so the checksum is what has to catch it.
    flipped[good.size() / 2] ^= 0x10;
    std::vector<uint8_t> badMagic = good;
    badMagic[0] = 'X';
    std::vector<uint8_t> newerVersion = good;
    newerVersion[4] = 2;
    std::vector<uint8_t> hugeCount = good;
    // Read lowest byte first, the four count bytes become 0x7FFFFFFF, over two thousand million
    // entries. A loader must not reserve memory for a count it has not checked against the file's
    // size.
    hugeCount[8] = 0xFF;
    hugeCount[9] = 0xFF;
    hugeCount[10] = 0xFF;
    hugeCount[11] = 0x7F;
    std::vector<uint8_t> trailing = good;
    // Goes in front of the checksum, because resealed cuts off the last four bytes and would
    // otherwise take the extra byte away with them.
    trailing.insert(trailing.end() - 4, uint8_t(0));
    std::vector<uint8_t> hugeKey = good;
    // The length of the first key becomes 0xFFFFFFFF. Added to a 32-bit position this would wrap
    // around and could seem to fit.
    hugeKey[12] = 0xFF;
    hugeKey[13] = 0xFF;
    hugeKey[14] = 0xFF;
    hugeKey[15] = 0xFF;

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty file", {}},
        {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 3))},
        {"one bit flipped", flipped},
        {"wrong magic", resealed(badMagic)},
        {"unknown version", resealed(newerVersion)},
        {"count past the end", resealed(hugeCount)},
        {"key length past the end", resealed(hugeKey)},
        {"bytes after the last entry", resealed(trailing)},
        {"text instead of a table", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!', '!', '!'}},
    };
    PlayerPrefsFileStore store(path);
    for (const Case& c : cases)
    {
        WriteFile(c.bytes);
        PlayerPrefsTable table;
        PreLogCapture log;
        EXPECT_FALSE(store.Load(table)) << c.what;
        // No entry read before the damage was found may remain in the table.
        EXPECT_TRUE(table.empty()) << c.what;
        EXPECT_EQ(1u, log.Count()) << c.what;
        EXPECT_TRUE(log.ContainsPrefix("PlayerPrefs: " + path + " is damaged")) << c.what;
    }
}

TEST_F(PlayerPrefsFileStoreTest, ADamagedFileIsReplacedByTheNextSave)
{
    WriteFile({'j', 'u', 'n', 'k'});
    PlayerPrefsFileStore store(path);
    {
        PreLogCapture log;
        PlayerPrefs::SetStore(&store);
    }
    // The damaged file left an empty table, so the default passed in comes back.
    EXPECT_EQ(5, PlayerPrefs::GetInt("OrvexGraphicsQuality", 5));
    PlayerPrefs::SetInt("OrvexGraphicsQuality", 2);
    ASSERT_TRUE(PlayerPrefs::Sync());

    // Attaching the store afresh stands for the next start of the player.
    PlayerPrefs::SetStore(nullptr);
    PlayerPrefs::SetStore(&store);
    EXPECT_EQ(2, PlayerPrefs::GetInt("OrvexGraphicsQuality", 5));
}

// What is no regular file (a FIFO once blocked start-up, a link to an
// endless device grew memory without end) or is too large is refused by
// name, the table starts empty, and nothing is saved over it.
TEST_F(PlayerPrefsFileStoreTest, WhatIsNoSmallRegularFileIsRefusedAndKept)
{
    const struct
    {
        const char* name;
        const char* kind;
    } cases[] = {{"fifo", "is a FIFO"},
                 {"link to /dev/zero", "is a device"},
                 {"directory", "is a directory"},
                 {"sparse file past the limit", "is larger than 16777216 bytes"}};
    for (const auto& c : cases)
    {
        // Made a std::string so that the comparisons below compare text and not pointers.
        const std::string name = c.name;
        // Clears what the previous case left. unlink removes a FIFO, a link or a file and rmdir an
        // empty directory; the call that does not apply fails without harm.
        unlink(path.c_str());
        rmdir(path.c_str());
        if (name == "fifo")
            ASSERT_EQ(0, mkfifo(path.c_str(), 0644));
        else if (name == "directory")
            ASSERT_EQ(0, mkdir(path.c_str(), 0755));
        else if (name == "link to /dev/zero")
            ASSERT_EQ(0, symlink("/dev/zero", path.c_str()));
        else
        {
            WriteFile({});
            // Extends the empty file to 16777217 bytes, one over the limit, without writing that
            // much data.
            ASSERT_EQ(0, truncate(path.c_str(), off_t(PlayerPrefsFileStore::kMaxFileBytes) + 1));
        }
        struct stat before;
        // lstat looks at a link itself and not at the device behind it, so a replaced link shows
        // up in the comparison at the end.
        ASSERT_EQ(0, lstat(path.c_str(), &before));

        PlayerPrefsFileStore store(path);
        PlayerPrefsTable table;
        table["left over"] = PlayerPrefsValue();
        {
            PreLogCapture log;
            EXPECT_FALSE(store.Load(table)) << name;
            EXPECT_TRUE(log.ContainsPrefix("PlayerPrefs: " + path + " " + c.kind)) << name;
        }
        EXPECT_TRUE(table.empty()) << name;
        // The store remembers the refusal, and a later Save has to respect it.
        EXPECT_TRUE(store.IsFileRefused()) << name;
        {
            PreLogCapture log;
            EXPECT_FALSE(store.Save(SampleTable())) << name;
            EXPECT_TRUE(log.ContainsPrefix("PlayerPrefs: " + path + " was refused")) << name;
        }
        struct stat after;
        ASSERT_EQ(0, lstat(path.c_str(), &after)) << name;
        // Replacing the file by renaming a new one over it would change the inode, and writing
        // into it would change the size, so the two checks cover both ways of losing it.
        EXPECT_EQ(before.st_ino, after.st_ino) << name << " was replaced";
        EXPECT_EQ(before.st_size, after.st_size) << name << " was written";
    }
}

// A FIFO or a link under the temporary's name is neither waited on nor
// followed: the save makes a fresh file.
TEST_F(PlayerPrefsFileStoreTest, SaveMakesAFreshTemporary)
{
    const std::string elsewhere = folder + "/elsewhere";
    for (const bool fifo : {true, false})
    {
        const std::string temporary = path + ".tmp";
        // Makes the name free for this round; it does not matter if nothing is there.
        unlink(temporary.c_str());
        if (fifo)
            ASSERT_EQ(0, mkfifo(temporary.c_str(), 0644));
        else
            ASSERT_EQ(0, symlink(elsewhere.c_str(), temporary.c_str()));
        PlayerPrefsFileStore store(path);
        ASSERT_TRUE(store.Save(SampleTable())) << (fifo ? "fifo" : "link");
        PlayerPrefsTable loaded;
        ASSERT_TRUE(store.Load(loaded));
        ExpectSameTable(SampleTable(), loaded);
        // The link's target does not exist beforehand. Opening the temporary through the link
        // would have created it, so its absence shows that the link was not followed.
        EXPECT_FALSE(FileExists(elsewhere)) << "the save followed the link";
    }
}

// A table the next start would refuse is not written.
TEST_F(PlayerPrefsFileStoreTest, ATableLargerThanAFileMayHoldIsNotSaved)
{
    PlayerPrefsFileStore store(path);
    ASSERT_TRUE(store.Save(SampleTable()));
    const std::vector<uint8_t> before = FileBytes();
    PlayerPrefsTable huge;
    // The text alone fills the whole limit, so the count, key and checksum around it push the
    // encoded table over.
    huge["big"] = Value('@', 0, 0.0, std::string(PlayerPrefsFileStore::kMaxFileBytes, 'x'));
    PreLogCapture log;
    EXPECT_FALSE(store.Save(huge));
    EXPECT_TRUE(log.ContainsPrefix("PlayerPrefs: the preferences take "));
    // The refusal has to come before the file is touched, so the earlier save is still there byte
    // for byte.
    EXPECT_EQ(before, FileBytes());
}

TEST_F(PlayerPrefsFileStoreTest, SaveReplacesTheFileWholeAndLeavesNoTemporary)
{
    // A store that does not wait for the disk replaces the file the same way.
    for (bool durable : {true, false})
    {
        PlayerPrefsFileStore store(path);
        store.SetDurable(durable);
        ASSERT_TRUE(store.Save(SampleTable()));
        EXPECT_EQ(PlayerPrefsFileStore::Encode(SampleTable()), FileBytes()) << "durable " << durable;
        PlayerPrefsTable smaller;
        // A shorter table follows a longer one, because writing over the old file in place would
        // leave the old tail behind the new content.
        smaller["only"] = Value('i', 1, 0.0, "");
        ASSERT_TRUE(store.Save(smaller));
        EXPECT_EQ(PlayerPrefsFileStore::Encode(smaller), FileBytes())
            << "old content survived the replace, durable " << durable;
        EXPECT_FALSE(FileExists(path + ".tmp"));
    }
}

TEST_F(PlayerPrefsFileStoreTest, AFailedSaveKeepsTheOldFile)
{
    PlayerPrefsFileStore store(path);
    ASSERT_TRUE(store.Save(SampleTable()));
    const std::vector<uint8_t> before = FileBytes();

    // The temporary cannot be created: a folder holds its name.
    ASSERT_EQ(0, mkdir((path + ".tmp").c_str(), 0755));
    PlayerPrefsTable other;
    other["x"] = Value('i', 9, 0.0, "");
    PreLogCapture log;
    EXPECT_FALSE(store.Save(other));
    EXPECT_TRUE(log.ContainsPrefix("PlayerPrefs: could not save " + path));
    EXPECT_EQ(before, FileBytes());
    // The failed save must not stop the same store from reading the old file again.
    PlayerPrefsTable loaded;
    ASSERT_TRUE(store.Load(loaded));
    ExpectSameTable(SampleTable(), loaded);
}

TEST_F(PlayerPrefsFileStoreTest, DefaultFileLivesInThePersistentDataFolder)
{
    SetDocumentsFolder(folder + "/Documents");
    const std::string expected = folder + "/Documents/PlayerPrefs.bin";
    // Asking for the path is what creates the folder, so the check for the folder has to come
    // after it.
    EXPECT_EQ(expected, PlayerPrefsFileStore::GetDefaultPath());
    EXPECT_TRUE(DirectoryExists(folder + "/Documents")) << "the folder is made when missing";

    PlayerPrefsFileStore store(PlayerPrefsFileStore::GetDefaultPath());
    PlayerPrefs::SetStore(&store);
    PlayerPrefs::SetInt("score", 42);
    // Sync is what writes the table to the file, and its result tells whether the save worked.
    ASSERT_TRUE(PlayerPrefs::Sync());
    EXPECT_TRUE(FileExists(expected));
}

TEST_F(PlayerPrefsFileStoreTest, WithoutAFolderNothingIsSavedAndTheFailureIsReported)
{
    PlayerPrefsFileStore store("");
    PlayerPrefsTable table;
    PreLogCapture log;
    EXPECT_FALSE(store.Load(table));
    EXPECT_FALSE(store.Save(SampleTable()));
    // Both calls fail, but together they log a single message.
    EXPECT_EQ(1u, log.Count());
}
