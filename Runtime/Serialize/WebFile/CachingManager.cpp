/*
 * Keeps downloads in a size-limited disk cache and accounts for them in memory. Opening the cache
 * with a scan starts a thread that registers the entry folders through AddEntry in a map ordered
 * by entry time; FreeSpace evicts from the front of that map, and WriteCacheInfo records its first
 * key. m_Lock guards the map and the byte count, while m_Ready both reports the end of the scan
 * and tells it to stop. One manager, created on demand under its own mutex, owns the cache.
 */
#include "Runtime/Serialize/WebFile/CachingManager.h"

#include <sys/xattr.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Process/GUID.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Serialize/WebFile/WebHashes.h"

namespace
{
CachingTimeSource g_TimeSource = nullptr;
UserLibraryPathSource g_LibraryPathSource = nullptr;
NoBackupFlagSetter g_NoBackupSetter = nullptr;

// Covers creation and release of g_Manager only. A reference from GetCachingManager must not be
// used after ReleaseCachingManager.
Mutex g_ManagerMutex;
CachingManager* g_Manager = nullptr;

void SetBackupAttribute(const std::string& path)
{
    const unsigned char one = 1;
    // File systems without user attributes simply keep the file backed up.
    setxattr(MakeAbsolutePath(path).c_str(), "user.com.apple.MobileBackup", &one, 1, 0);
}

std::vector<std::string> ReadLines(const std::string& path, bool& readable)
{
    std::string text;
    readable = ReadTextFile(text, path);
    return readable ? SplitString(text, '\n') : std::vector<std::string>();
}

// Lenient like the C library's conversions: leading digits count, junk gives 0.
int64_t ParseSigned(const std::string& text)
{
    return std::strtoll(text.c_str(), nullptr, 10);
}

// The cache's stored expiration is a 32-bit number: a text beyond that range
// stops at its end, as the platform's conversion does, and a negative one
// widens with its sign (-1 is the largest unsigned expiration). Entry times
// stay 64-bit: cut to 32 bits, every entry would read as expired from 2038.
int32_t ParseInt32(const std::string& text)
{
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
}

std::string FormatUUIDFolderName()
{
    GUID guid;
    CreateGUID(guid);
    return FormatString("%08x%08x%08x%08x", guid.data[0], guid.data[1], guid.data[2], guid.data[3]);
}

bool WriteText(const std::string& path, const std::string& text)
{
    return WriteBytesToFile(text.data(), text.size(), path);
}
} // namespace

// ---------------------------------------------------------------------------
// Platform services

void SetCachingTimeSource(CachingTimeSource source)
{
    g_TimeSource = source;
}

int64_t GetCachingTime()
{
    return g_TimeSource != nullptr ? g_TimeSource() : static_cast<int64_t>(std::time(nullptr));
}

void SetUserLibraryPathSource(UserLibraryPathSource source)
{
    g_LibraryPathSource = source;
}

void SetNoBackupFlagSetter(NoBackupFlagSetter setter)
{
    g_NoBackupSetter = setter;
}

void MarkPathNoBackup(const std::string& path)
{
    if (g_NoBackupSetter != nullptr)
        g_NoBackupSetter(path);
    else
        SetBackupAttribute(path);
}

static std::string GetCachingRoot()
{
    const std::string library = g_LibraryPathSource != nullptr ? g_LibraryPathSource() : GetCachesFolder();
    return library.empty() ? library : JoinPath(library, "OrvexCache");
}

// ---------------------------------------------------------------------------
// Paths and info files

std::string GetCachingPath(const std::string& name, bool create)
{
    const std::string path = name.empty() ? GetCachingRoot() : JoinPath(GetCachingRoot(), name);
    if (create && !DirectoryExists(path) && !CreateDirectoryRecursive(path))
        return std::string();
    return path;
}

std::string CreateCachingTempFolder()
{
    const std::string temp = GetCachingPath("Temp", true);
    if (temp.empty())
        return temp;
    const std::string folder = JoinPath(temp, FormatUUIDFolderName());
    return CreateDirectoryRecursive(folder) ? folder : std::string();
}

int64_t WriteCacheEntryInfoNow(const std::string& folder, const std::vector<std::string>& names)
{
    // The leading -1 marks an entry file: ReadCacheEntryInfo refuses a first line of 0 or more,
    // and the cache's own info file starts with an unsigned number. For names "a" and "b" at time
    // 1000 the lines are -1, 1000, 2, a and b, 14 bytes in all.
    std::string text = FormatString("%i\n%lld\n%i\n", -1, (long long)GetCachingTime(), int(names.size()));
    for (const std::string& name : names)
        text += name + "\n";
    const std::string path = JoinPath(folder, "__info");
    if (!WriteText(path, text))
        return 0;
    MarkPathNoBackup(path);
    return static_cast<int64_t>(text.size());
}

bool ReadCacheEntryInfo(const std::string& folder, int64_t& time, std::vector<std::string>* names)
{
    bool readable = false;
    const std::vector<std::string> lines = ReadLines(JoinPath(folder, "__info"), readable);
    if (!readable || lines.empty() || ParseSigned(lines[0]) >= 0)
        return false;
    if (lines.size() < 2)
        return false;
    // Set before the remaining checks, so time may change although the result is false; AddEntry
    // puts it back to 0 in that case.
    time = ParseSigned(lines[1]);
    if (names == nullptr)
        return lines.size() >= 3;
    if (lines.size() < 4)
        return false;
    const int64_t count = ParseSigned(lines[2]);
    // At least four lines are known here, so the subtraction cannot wrap, and a negative count is
    // out before the cast. Five lines allow a count of up to 2.
    if (count < 0 || static_cast<uint64_t>(count) > lines.size() - 3)
        return false;
    names->assign(lines.begin() + 3, lines.begin() + 3 + count);
    return true;
}

int64_t GetFolderSize(const std::string& folder)
{
    if (!DirectoryExists(folder))
        return 0;
    std::set<std::string> entries;
    GetDirectoryEntries(folder, entries);
    int64_t size = 0;
    for (const std::string& entry : entries)
        size += DirectoryExists(entry) ? GetFolderSize(entry) : GetFileLength(entry);
    return size;
}

// ---------------------------------------------------------------------------
// Cache

Cache::Cache()
    : m_Expiration(0x7FFFFFFFu),
      m_MaximumBytes(0x7FFFFFFFFFFFFFFFull),
      m_ExpirationDelay(kCacheExpirationDelay)
{
}

Cache::~Cache()
{
    // Scan leaves its loop when it sees m_Ready, so raising the flag first shortens the wait. The
    // thread must have ended before the members it uses are destroyed.
    m_Ready = true;
    m_ScanThread.WaitForExit(true);
    Mutex::AutoLock lock(m_Lock);
    m_Entries.clear();
}

std::string Cache::GetFolder(const std::string& name, bool create) const
{
    return GetCachingPath(name.empty() ? m_Name : JoinPath(m_Name, name), create);
}

std::string Cache::GetEntryFolderName(const std::string& url, int version)
{
    // Without a '#', find gives npos and substr keeps the whole text. "a/b#x" with version 3
    // hashes "a/b@3"; with version 0 it hashes "a/b".
    std::string key = url.substr(0, url.find('#'));
    if (version != 0)
        key += FormatString("@%d", version);
    return SHA1ToHex(key.data(), key.size());
}

void Cache::ReadCacheInfo()
{
    bool readable = false;
    const std::vector<std::string> lines = ReadLines(JoinPath(GetFolder("", false), "__info"), readable);
    if (!lines.empty())
        m_Expiration = static_cast<uint64_t>(static_cast<int64_t>(ParseInt32(lines[0])));
}

void Cache::Open(const std::string& name, bool scan)
{
    m_Name = name;
    // Must come before ReadCacheInfo, which replaces this default when the info file has a first
    // line. At time 1000 with the default delay the value is 12961000.
    m_Expiration = static_cast<uint64_t>(GetCachingTime() + m_ExpirationDelay);
    ReadCacheInfo();
    if (!scan)
    {
        m_Ready = true;
        return;
    }
    // Has to be false before the thread starts: Scan takes true as the order to stop and would end
    // before its first entry.
    m_Ready = false;
    {
        Mutex::AutoLock lock(m_Lock);
        m_UsedBytes = 0;
        m_Entries.clear();
    }
    m_ScanThread.Run(&Cache::ScanThread, this, 0, -1);
}

void* Cache::ScanThread(void* cache)
{
    static_cast<Cache*>(cache)->Scan();
    return nullptr;
}

void Cache::Scan()
{
    std::set<std::string> entries;
    GetDirectoryEntries(GetFolder("", false), entries);
    for (const std::string& entry : entries)
    {
        if (m_Ready || m_ScanThread.IsQuitSignaled())
            break;
        // The cache's own "__info" is a plain file and is skipped here. AddEntry takes the lock
        // itself, so folder sizes are measured without holding it.
        if (DirectoryExists(entry))
            AddEntry(entry, GetFolderSize(entry));
    }
    // WriteCacheInfo locks m_Lock again on this thread, so the mutex has to allow nested locking.
    // m_Ready is set last, once the info file has been dealt with.
    Mutex::AutoLock lock(m_Lock);
    WriteCacheInfo(false);
    m_Ready = true;
}

void Cache::AddEntry(const std::string& folder, int64_t size)
{
    int64_t time = 0;
    if (!ReadCacheEntryInfo(folder, time, nullptr))
        time = 0;
    // Time 0 stands for unreadable info: such an entry does not expire here, but it sorts ahead of
    // dated ones and so is tried early by FreeSpace. At time 20000000 with the default delay,
    // entries dated before 7040000 are deleted.
    if (time > 0 && time < GetCachingTime() - m_ExpirationDelay)
    {
        DeletePathRecursive(folder);
        return;
    }

    Mutex::AutoLock lock(m_Lock);
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
    {
        if (it->second.path == folder)
        {
            m_UsedBytes -= it->second.size;
            m_Entries.erase(it);
            break;
        }
    }
    m_UsedBytes += size;
    const std::string last = PathLastComponent(folder);
    int version = 0;
    const size_t at = last.rfind('@');
    if (at != std::string::npos)
        version = static_cast<int>(ParseSigned(last.substr(at + 1)));
    m_Entries.emplace(time, CacheEntry{folder, size, version, time});
}

bool Cache::FreeSpace(uint64_t bytes)
{
    Mutex::AutoLock lock(m_Lock);
    auto available = [this]()
    {
        // A negative count reads as 0 and an overfull cache as no room, so neither unsigned step
        // can wrap.
        const uint64_t used = m_UsedBytes > 0 ? static_cast<uint64_t>(m_UsedBytes) : 0;
        return m_MaximumBytes > used ? m_MaximumBytes - used : 0;
    };
    // With a limit of 100, 90 used and 30 wanted, 10 are free; removing an entry of 25 makes that
    // 35 and the loop stops. A request above the limit evicts whatever it can and still fails.
    for (auto it = m_Entries.begin(); it != m_Entries.end() && available() < bytes;)
    {
        const std::string& folder = it->second.path;
        // A folder that is already gone only needs its accounting removed. One that is in use or
        // could not be deleted stays counted, and the walk moves on to the next entry.
        if (!DirectoryExists(folder) || (!IsPathInUse(folder) && DeletePathRecursive(folder)))
        {
            m_UsedBytes -= it->second.size;
            it = m_Entries.erase(it);
        }
        else
        {
            ++it;
        }
    }
    return available() >= bytes;
}

void Cache::WriteCacheInfo(bool refreshExpiration)
{
    const std::string folder = GetFolder("", false);
    if (!DirectoryExists(folder))
        return;
    if (refreshExpiration)
        m_Expiration = static_cast<uint64_t>(GetCachingTime() + m_ExpirationDelay);
    Mutex::AutoLock lock(m_Lock);
    const unsigned long long oldest = m_Entries.empty() ? 0 : static_cast<unsigned long long>(m_Entries.begin()->first);
    const std::string path = JoinPath(folder, "__info");
    if (WriteText(path, FormatString("%llu\n%d\n%llu\n", (unsigned long long)m_Expiration, 1, oldest)))
        MarkPathNoBackup(path);
}

int64_t Cache::GetUsedBytes()
{
    Mutex::AutoLock lock(m_Lock);
    return m_UsedBytes;
}

std::vector<CacheEntry> Cache::GetEntries()
{
    Mutex::AutoLock lock(m_Lock);
    std::vector<CacheEntry> entries;
    for (const auto& pair : m_Entries)
        entries.push_back(pair.second);
    return entries;
}

// ---------------------------------------------------------------------------
// CachingManager

CachingManager::CachingManager()
{
    m_CurrentCache = new Cache();
    m_CurrentCache->SetMaximumBytes(0x7FFFFFFFFFFFFFFFull);
    m_CurrentCache->Open("Shared", true);

    // Temporary folders left by earlier runs go, unless a live writer holds
    // their "__lock".
    const std::string temp = GetCachingPath("Temp", false);
    std::set<std::string> entries;
    if (!temp.empty() && DirectoryExists(temp) && GetDirectoryEntries(temp, entries))
    {
        for (const std::string& entry : entries)
        {
            // A folder without "__lock" counts as abandoned, so a writer needs that file in place
            // before another manager is constructed.
            if (!FileExists(JoinPath(entry, "__lock")) || !IsPathInUse(entry))
                DeletePathRecursive(entry);
        }
    }
}

CachingManager::~CachingManager()
{
    delete m_CurrentCache;
}

CachingManager& GetCachingManager()
{
    Mutex::AutoLock lock(g_ManagerMutex);
    if (g_Manager == nullptr)
        g_Manager = new CachingManager();
    return *g_Manager;
}

void ReleaseCachingManager()
{
    Mutex::AutoLock lock(g_ManagerMutex);
    // Deleting waits for the scan thread while g_ManagerMutex is held, so the scan must not call
    // GetCachingManager.
    delete g_Manager;
    g_Manager = nullptr;
}
