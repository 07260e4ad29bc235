#pragma once

// The download cache on disk:
//   root = <user library folder>/"OrvexCache"
//   root/"Shared"            the cache; its "__info" holds "%llu\n%d\n%llu\n"
//                            (expiration, 1, oldest entry time)
//   root/"Shared"/<entry>    one cached download: its files and an "__info"
//                            (-1, time, name count, names; one per line)
//   root/"Temp"/<32 hex>     downloads in progress, holding a locked "__lock"
// Times are seconds since 1970, 64-bit throughout; sizes are 64-bit.

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"

struct CacheEntry
{
    std::string path;
    int64_t size;
    int version;
    int64_t time;
};

class Cache
{
public:
    Cache();
    // Ends the scan (waits for its thread) and forgets the entries.
    ~Cache();
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    // Reads the cache's info file; with scan, rebuilds the accounting from
    // the entry folders on a thread of its own.
    void Open(const std::string& name, bool scan);
    // The cache folder joined with name (the cache folder itself for "").
    std::string GetFolder(const std::string& name, bool create) const;
    // 40 hex digits: SHA-1 of the address (without any "#fragment") plus
    // "@version" when the version is not 0. The whole address takes part, so
    // two addresses never share an entry.
    static std::string GetEntryFolderName(const std::string& url, int version);

    // Registers a finished entry folder, or deletes it when it has expired.
    // A folder registered before is replaced, not counted twice.
    void AddEntry(const std::string& folder, int64_t size);
    // Evicts unlocked entries, oldest first, until bytes fit; whether they do.
    bool FreeSpace(uint64_t bytes);
    // Writes the cache info file (skipped silently when the folder is missing).
    void WriteCacheInfo(bool refreshExpiration);

    int64_t GetUsedBytes();
    uint64_t GetMaximumBytes() const { return m_MaximumBytes; }
    void SetMaximumBytes(uint64_t bytes) { m_MaximumBytes = bytes; }
    uint64_t GetExpiration() const { return m_Expiration; }
    int GetExpirationDelay() const { return m_ExpirationDelay; }
    bool IsReady() const { return m_Ready.load(); }
    const std::string& GetName() const { return m_Name; }
    // Oldest first.
    std::vector<CacheEntry> GetEntries();

private:
    static void* ScanThread(void* cache);
    void Scan();
    void ReadCacheInfo();

    std::string m_Name;
    uint64_t m_Expiration;
    int64_t m_UsedBytes = 0;
    uint64_t m_MaximumBytes;
    int m_ExpirationDelay;
    std::atomic<bool> m_Ready{false};
    std::multimap<int64_t, CacheEntry> m_Entries;
    Mutex m_Lock;
    Thread m_ScanThread;
};

class CachingManager
{
public:
    CachingManager();
    ~CachingManager();
    Cache* GetCurrentCache() { return m_CurrentCache; }

private:
    Cache* m_CurrentCache = nullptr;
};

// Created on first use (which also cleans unused temporary folders).
CachingManager& GetCachingManager();
// Destroys the manager; the next GetCachingManager makes a new one.
void ReleaseCachingManager();

// root joined with name; "" and create false give the root. With create the
// folder is made with its parents, and "" comes back when that fails.
std::string GetCachingPath(const std::string& name, bool create);
// root/"Temp"/<new 32-digit id>, created; "" on failure.
std::string CreateCachingTempFolder();
// The entry info file with the current time; bytes written, 0 on failure.
int64_t WriteCacheEntryInfoNow(const std::string& folder, const std::vector<std::string>& names);
// Without names: true when the time line exists. With names: true when all
// the counted names follow.
bool ReadCacheEntryInfo(const std::string& folder, int64_t& time, std::vector<std::string>* names);
// Sum of the file sizes below a folder; 0 for anything but a folder.
int64_t GetFolderSize(const std::string& folder);

// Platform services the cache uses; tests and the platform layer replace
// them. Null restores the default.
typedef int64_t (*CachingTimeSource)();
void SetCachingTimeSource(CachingTimeSource source); // default: time()
int64_t GetCachingTime();
typedef std::string (*UserLibraryPathSource)();
void SetUserLibraryPathSource(UserLibraryPathSource source); // default: the caches folder
typedef void (*NoBackupFlagSetter)(const std::string& path);
void SetNoBackupFlagSetter(NoBackupFlagSetter setter); // default: an extended attribute
void MarkPathNoBackup(const std::string& path);

const int kCacheExpirationDelay = 12960000; // 150 days
