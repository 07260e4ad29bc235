#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Serialize/WebFile/CachingManager.h"
#include "Runtime/Serialize/WebFile/StreamDiskCache.h"
#include "Runtime/Serialize/WebFile/Tests/WebFileTestSupport.h"
#include "Runtime/Serialize/WebFile/WebHashes.h"
#include "Runtime/Serialize/WebFile/WebStreamLoader.h"
#include "Runtime/TestSupport/TempFolder.h"

using namespace WebFileTests;

namespace
{
std::string g_Library;
int64_t g_Now = 0;
std::vector<std::string> g_NoBackup;

std::string TestLibrary()
{
    return g_Library;
}

int64_t TestClock()
{
    return g_Now;
}

void RecordNoBackup(const std::string& path)
{
    g_NoBackup.push_back(path);
}

const int64_t kDay = 24 * 60 * 60;
// 2100-01-01: past the 32-bit range of seconds since 1970.
const int64_t kYear2100 = 4102444800;

void WriteFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    const std::string text = ReadFile(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Holds an exclusive advisory lock on a file, as another process's open writer would.
struct HeldLock
{
    explicit HeldLock(const std::string& path)
    {
        fd = open(path.c_str(), O_RDWR | O_CREAT, 0644);
        EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    }
    ~HeldLock() { close(fd); }
    int fd;
};

class CachingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Library = m_Library.Path();
        g_Now = 1700000000;
        g_NoBackup.clear();
        SetUserLibraryPathSource(&TestLibrary);
        SetCachingTimeSource(&TestClock);
        SetNoBackupFlagSetter(&RecordNoBackup);
    }

    void TearDown() override
    {
        ReleaseCachingManager();
        SetUserLibraryPathSource(nullptr);
        SetCachingTimeSource(nullptr);
        SetNoBackupFlagSetter(nullptr);
    }

    TestSupport::TempFolder m_Library{"orvex-web"};

    std::string Root() const { return g_Library + "/OrvexCache"; }
    std::string Shared() const { return Root() + "/Shared"; }

    Cache& ReadyCache()
    {
        Cache* cache = GetCachingManager().GetCurrentCache();
        for (int i = 0; i < 500 && !cache->IsReady(); ++i)
            Thread::Sleep(0.01);
        EXPECT_TRUE(cache->IsReady()) << "start-up scan did not finish";
        return *cache;
    }

    // An entry folder with one file of size bytes and an info file of the given time.
    std::string MakeEntry(const std::string& name, size_t size, int64_t time, bool withInfo = true)
    {
        const std::string folder = Shared() + "/" + name;
        WriteFile(folder + "/data", std::string(size, 'x'));
        if (withInfo)
            WriteFile(folder + "/__info", "-1\n" + std::to_string(time) + "\n1\ndata\n");
        return folder;
    }

    WebStreamLoader* Download(const std::vector<uint8_t>& file, const std::string& url, int version, uint32_t crc)
    {
        WebStreamLoader* loader = new WebStreamLoader(url, version, crc);
        loader->Retain();
        FeedInRandomPieces(*loader, file, 5);
        loader->WaitForCompletion();
        return loader;
    }
};
} // namespace

TEST_F(CachingTest, EntryFolderNamesKeepDifferentAddressesApart)
{
    const std::string a = Cache::GetEntryFolderName("http://one.example/x/bundle.unity3d", 0);
    EXPECT_EQ(a.size(), 40u);
    EXPECT_EQ(a, SHA1ToHex("http://one.example/x/bundle.unity3d", 35));
    EXPECT_EQ(Cache::GetEntryFolderName("http://one.example/x/bundle.unity3d", 3),
              SHA1ToHex("http://one.example/x/bundle.unity3d@3", 37));

    struct Case
    {
        const char* what;
        std::string url;
        int version;
        bool sameAsA;
    };
    const Case cases[] = {
        {"same address", "http://one.example/x/bundle.unity3d", 0, true},
        {"fragment only", "http://one.example/x/bundle.unity3d#part", 0, true},
        {"other host, same file name", "http://two.example/x/bundle.unity3d", 0, false},
        {"other folder, same file name", "http://one.example/y/bundle.unity3d", 0, false},
        {"other query", "http://one.example/x/bundle.unity3d?id=2", 0, false},
        {"other version", "http://one.example/x/bundle.unity3d", 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cache::GetEntryFolderName(c.url, c.version) == a, c.sameAsA) << c.what;
}

TEST_F(CachingTest, EntryInfoFilesRoundTripAndCountZeroReadsAsBroken)
{
    const std::string folder = g_Library + "/entry";
    std::filesystem::create_directories(folder);
    g_Now = kYear2100;
    const int64_t written = WriteCacheEntryInfoNow(folder, {"a", "b.resS"});
    const std::string text = "-1\n4102444800\n2\na\nb.resS\n";
    EXPECT_EQ(ReadFile(folder + "/__info"), text) << "entry info layout";
    EXPECT_EQ(written, int64_t(text.size()));
    EXPECT_EQ(g_NoBackup, std::vector<std::string>{folder + "/__info"});

    int64_t time = 0;
    std::vector<std::string> names;
    EXPECT_TRUE(ReadCacheEntryInfo(folder, time, &names));
    EXPECT_EQ(time, kYear2100) << "entry time cut to 32 bits";
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b.resS"}));

    struct Case
    {
        const char* what;
        const char* text;
        bool withNames;
        bool withoutNames;
    };
    const Case cases[] = {
        {"count 0", "-1\n5\n0\n", false, true},          {"fewer names than counted", "-1\n5\n3\na\nb\n", false, true},
        {"extra lines", "-1\n5\n1\na\nb\n", true, true}, {"no format marker", "1\n5\n1\na\n", false, false},
        {"time only", "-1\n5\n", false, false},          {"empty", "", false, false},
    };
    for (const Case& c : cases)
    {
        WriteFile(folder + "/__info", c.text);
        EXPECT_EQ(ReadCacheEntryInfo(folder, time, &names), c.withNames) << c.what << " with names";
        EXPECT_EQ(ReadCacheEntryInfo(folder, time, nullptr), c.withoutNames) << c.what << " without names";
    }
    std::filesystem::remove(folder + "/__info");
    EXPECT_FALSE(ReadCacheEntryInfo(folder, time, nullptr)) << "missing file";
}

// The start-up scan counts live entries, deletes expired ones, keeps entries
// without info, and writes the cache info file with the oldest time.
TEST_F(CachingTest, ScanCountsEntriesAndDeletesExpiredOnes)
{
    g_Now = kYear2100;
    const std::string fresh = MakeEntry("fresh", 100, kYear2100 - 10 * kDay);
    const std::string older = MakeEntry("older", 200, kYear2100 - 149 * kDay);
    const std::string expired = MakeEntry("expired", 400, kYear2100 - 151 * kDay);
    const std::string noInfo = MakeEntry("noinfo", 800, 0, false);
    WriteFile(Shared() + "/__info", "1234567890\n1\n0\n");

    Cache& cache = ReadyCache();
    EXPECT_FALSE(DirectoryExists(expired)) << "expired entry survived the scan";
    EXPECT_TRUE(DirectoryExists(fresh));
    EXPECT_TRUE(DirectoryExists(noInfo)) << "an entry without info file is kept";
    const int64_t infoBytes = GetFileLength(fresh + "/__info") + GetFileLength(older + "/__info");
    EXPECT_EQ(cache.GetUsedBytes(), 100 + 200 + 800 + infoBytes);
    EXPECT_EQ(cache.GetExpiration(), 1234567890ull);

    const std::vector<CacheEntry> entries = cache.GetEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].path, noInfo) << "time 0 sorts first";
    EXPECT_EQ(entries[1].path, older);
    EXPECT_EQ(entries[2].path, fresh);
    EXPECT_EQ(ReadFile(Shared() + "/__info"), "1234567890\n1\n0\n");
}

// The stored expiration is a 32-bit signed number, widened with its sign.
TEST_F(CachingTest, ExpirationIsReadAsASignedThirtyTwoBitNumber)
{
    struct Case
    {
        const char* stored;
        uint64_t expiration;
    };
    const Case cases[] = {
        {"2147483647", 2147483647ull}, {"-1", 0xFFFFFFFFFFFFFFFFull},          {"-2147483648", 0xFFFFFFFF80000000ull},
        {"5000000000", 2147483647ull}, {"-5000000000", 0xFFFFFFFF80000000ull},
    };
    for (const Case& c : cases)
    {
        WriteFile(Shared() + "/__info", std::string(c.stored) + "\n1\n0\n");
        Cache cache;
        cache.Open("Shared", false);
        EXPECT_EQ(c.expiration, cache.GetExpiration()) << c.stored;
    }
}

TEST_F(CachingTest, FreeSpaceEvictsOldestUnlockedEntriesOnly)
{
    const std::string first = MakeEntry("first", 1000, g_Now - 3 * kDay);
    const std::string second = MakeEntry("second", 1000, g_Now - 2 * kDay);
    const std::string third = MakeEntry("third", 1000, g_Now - 1 * kDay);
    Cache& cache = ReadyCache();
    const int64_t used = cache.GetUsedBytes();
    cache.SetMaximumBytes(uint64_t(used));

    {
        // Every entry in use: nothing can go.
        HeldLock a(first + "/data"), b(second + "/data"), c(third + "/data");
        PreLogCapture quiet;
        EXPECT_FALSE(cache.FreeSpace(10));
        EXPECT_EQ(cache.GetUsedBytes(), used);
        EXPECT_EQ(cache.GetEntries().size(), 3u);
    }
    {
        // The oldest is in use: the next oldest goes, and only it.
        HeldLock a(first + "/data");
        EXPECT_TRUE(cache.FreeSpace(10));
        EXPECT_TRUE(DirectoryExists(first));
        EXPECT_FALSE(DirectoryExists(second));
        EXPECT_TRUE(DirectoryExists(third));
        EXPECT_EQ(cache.GetEntries().size(), 2u);
        EXPECT_LT(cache.GetUsedBytes(), used);
    }
}

TEST_F(CachingTest, StartUpCleansTemporaryFoldersThatNobodyHolds)
{
    const std::string held = Root() + "/Temp/0123456789abcdef0123456789abcdef";
    const std::string unlocked = Root() + "/Temp/fedcba9876543210fedcba9876543210";
    const std::string noLock = Root() + "/Temp/00000000000000000000000000000000";
    WriteFile(held + "/__lock", "");
    WriteFile(held + "/part", "x");
    WriteFile(unlocked + "/__lock", "");
    WriteFile(noLock + "/part", "x");
    HeldLock holder(held + "/__lock");

    PreLogCapture quiet;
    GetCachingManager();
    EXPECT_TRUE(DirectoryExists(held)) << "a folder held by a live writer was deleted";
    EXPECT_FALSE(DirectoryExists(unlocked));
    EXPECT_FALSE(DirectoryExists(noLock));

    const std::string temp = CreateCachingTempFolder();
    EXPECT_EQ(PathLastComponent(temp).size(), 32u);
    EXPECT_EQ(PathLastComponent(temp).find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_TRUE(DirectoryExists(temp));
}

// A cached download of either kind: the entry folder holds the files and
// "__info" and no "__lock"; the accounting counts them; a second download
// of the same address replaces the entry without counting it twice.
TEST_F(CachingTest, CachedDownloadsBecomeEntries)
{
    const std::vector<TestFile> files = {
        {"CAB-main", NoiseBytes(140000, 3)}, {"empty", {}}, {"CAB-main.resS", NoiseBytes(90000, 4)}};
    for (const bool compressed : {true, false})
    {
        SCOPED_TRACE(compressed ? "OrvexWeb" : "OrvexRaw");
        WebFileLayout layout;
        layout.compressed = compressed;
        const std::vector<uint8_t> file = BuildWebFile(files, layout);
        const std::string url = std::string("http://host.example/") + (compressed ? "c" : "r") + "/bundle";
        Cache& cache = ReadyCache();
        const int64_t usedBefore = cache.GetUsedBytes();
        const std::string entry = Shared() + "/" + Cache::GetEntryFolderName(url, 2);

        for (int round = 0; round < 2; ++round)
        {
            ConsoleCapture console;
            WebStreamLoader* loader = Download(file, url, 2, ContentCRC(files));
            EXPECT_FALSE(loader->HasFailed()) << loader->GetError();
            EXPECT_TRUE(loader->IsDone());
            EXPECT_EQ(loader->GetStream()->GetKind(),
                      compressed ? FileStream::kCompressedDiskCache : FileStream::kUncompressedDiskCache);
            loader->Release();
            EXPECT_TRUE(console.Contains(url + " cached to " + entry));

            for (const TestFile& f : files)
                EXPECT_EQ(ReadBytes(entry + "/" + f.name), f.bytes) << f.name << " cached wrongly";
            EXPECT_FALSE(FileExists(entry + "/__lock"));
            int64_t time = 0;
            std::vector<std::string> names;
            ASSERT_TRUE(ReadCacheEntryInfo(entry, time, &names));
            EXPECT_EQ(names, (std::vector<std::string>{"CAB-main", "empty", "CAB-main.resS"}));
            EXPECT_EQ(time, g_Now);
            EXPECT_EQ(cache.GetUsedBytes() - usedBefore, 140000 + 90000 + GetFileLength(entry + "/__info"))
                << "round " << round << ": accounting wrong";
            std::set<std::string> temps;
            GetDirectoryEntries(Root() + "/Temp", temps);
            EXPECT_TRUE(temps.empty()) << "temporary folder left behind";
        }
    }
}

// Content that fails its CRC never becomes a cache entry, and an earlier good
// copy stays.
TEST_F(CachingTest, CachedDownloadWithWrongCRCIsNotStored)
{
    const std::vector<TestFile> files = {{"CAB-main", NoiseBytes(50000, 5)}};
    const std::vector<uint8_t> file = BuildWebFile(files);
    const std::string url = "http://host.example/bundle";
    const std::string entry = Shared() + "/" + Cache::GetEntryFolderName(url, 1);
    ReadyCache();

    WebStreamLoader* good = Download(file, url, 1, ContentCRC(files));
    EXPECT_FALSE(good->HasFailed()) << good->GetError();
    good->Release();
    const std::string infoBefore = ReadFile(entry + "/__info");

    g_Now += 100;
    WebStreamLoader* bad = Download(file, url, 1, ContentCRC(files) ^ 0x10);
    EXPECT_TRUE(bad->HasFailed());
    EXPECT_EQ(bad->GetError().rfind("CRC Mismatch. Provided", 0), 0u) << bad->GetError();
    bad->Release();
    EXPECT_EQ(ReadFile(entry + "/__info"), infoBefore) << "the good entry was replaced by unchecked content";
    std::set<std::string> temps;
    GetDirectoryEntries(Root() + "/Temp", temps);
    EXPECT_TRUE(temps.empty());
}

TEST_F(CachingTest, FailedDownloadLeavesNoTemporaryFolder)
{
    std::vector<uint8_t> file = BuildWebFile({{"CAB-main", NoiseBytes(300000, 6)}});
    file.resize(file.size() / 2);
    ReadyCache();
    WebStreamLoader* loader = Download(file, "http://host.example/cut", 0, 0);
    EXPECT_EQ(loader->GetError(), "Bad file length.");
    loader->Release();
    std::set<std::string> temps;
    GetDirectoryEntries(Root() + "/Temp", temps);
    EXPECT_TRUE(temps.empty()) << "temporary folder of a failed download survived";
    EXPECT_FALSE(DirectoryExists(Shared() + "/" + Cache::GetEntryFolderName("http://host.example/cut", 0)));
}

// A cache that cannot make room (its only entry is in use) gives up caching;
// the download completes in memory.
TEST_F(CachingTest, FullCacheFallsBackToMemory)
{
    const std::string busy = MakeEntry("busy", 1000, g_Now);
    Cache& cache = ReadyCache();
    cache.SetMaximumBytes(uint64_t(cache.GetUsedBytes()) + 100);
    HeldLock holder(busy + "/data");

    const std::vector<TestFile> files = {{"CAB-main", NoiseBytes(20000, 7)}};
    for (const bool compressed : {true, false})
    {
        WebFileLayout layout;
        layout.compressed = compressed;
        PreLogCapture quiet;
        WebStreamLoader* loader =
            Download(BuildWebFile(files, layout), "http://host.example/full", 0, ContentCRC(files));
        EXPECT_FALSE(loader->HasFailed()) << loader->GetError();
        EXPECT_TRUE(loader->IsDone());
        EXPECT_EQ(loader->GetStream()->GetKind(),
                  compressed ? FileStream::kCompressedMemory : FileStream::kUncompressedMemory);
        EXPECT_TRUE(loader->GetCacheURL().empty());
        loader->Release();
    }
    EXPECT_TRUE(DirectoryExists(busy));
    EXPECT_FALSE(DirectoryExists(Shared() + "/" + Cache::GetEntryFolderName("http://host.example/full", 0)));
}
