#pragma once

// The persistent manager: the one place that knows which object lives where on
// disk. Every serialized file the engine has heard of gets a file index (never
// reused), every object of such a file an instance id (positive, steps of 2).
// Files open on first use; object references are translated between
// (file id, path id) and instance ids; objects load on demand on the main
// thread, or on the preload thread and are then integrated by the main thread.
//
// Lock order: the manager lock, then the integration lock, then the object
// lock. All are recursive. Per-frame integration only try-locks the
// integration lock and never takes the manager lock.

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/ObjectStore.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/RecursiveLock.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/ThreadLoadedQueue.h"

class ProgressSignal;

class LoadedObjectAwakeQueue;

// Progress of a threaded load, owned by the caller. One step per object:
// done = min(done + 1, total); the output receives done * scale / total (1 when
// total is 0).
struct LoadProgress
{
    float* output = nullptr;
    float scale = 1.0f;
    float total = 0.0f;
    float done = 0.0f;

    void Step();
};

// (file index, local id) <-> instance id. During one threaded fresh-id file load
// a preallocated range serves that file without map entries. Ids made in one go
// for a long stretch of consecutive local ids are kept as a dense run (first
// local id, first instance id, count) instead of two map entries per object;
// short or scattered stretches use the maps.
class InstanceIDRemapper
{
public:
    // Stretches shorter than this go to the maps.
    static constexpr int kMinDenseRunLength = 8;

    // 0 for file index -1; otherwise the mapped id, made (highest + 2) when absent.
    int GetOrCreateInstanceID(int fileIndex, int localID);
    // The same for each listed local id in order (the same ids as one call
    // per local id would give).
    void GetOrCreateInstanceIDs(int fileIndex, const int* localIDs, int count, int* out);
    // False (file index -1) for ids without a file identity.
    bool InstanceIDToFileAndLocalID(int instanceID, int& fileIndex, int& localID) const;
    void Remove(int instanceID);

    int GetHighestInstanceID() const { return m_HighestID; }
    void SetHighestInstanceID(int id) { m_HighestID = id; }

    void SetPreallocatedRange(int firstID, int lastID, int fileIndex);
    void ClearPreallocatedRange() { SetPreallocatedRange(0, 0, -1); }
    bool IsInPreallocatedRange(int instanceID) const
    {
        return m_RangeFile != -1 && instanceID >= m_RangeFirst && instanceID <= m_RangeLast;
    }

    size_t GetDenseRunCount() const { return m_Runs.size(); }
    size_t GetMapEntryCount() const { return m_InstanceToFile.size(); }

private:
    struct DenseRun
    {
        int fileIndex;
        int firstLocalID;
        int firstInstanceID;
        int count;
        std::vector<bool> removed; // empty until an id of the run is removed
    };

    static uint64_t Key(int fileIndex, int localID)
    {
        return (uint64_t(uint32_t(fileIndex)) << 32) | uint32_t(localID);
    }
    // The run covering the local id (removed or not), or null.
    const DenseRun* FindRunOfLocalID(int fileIndex, int localID) const;
    DenseRun* FindRunOfInstanceID(int instanceID);
    const DenseRun* FindRunOfInstanceID(int instanceID) const;
    int CreateMapped(int fileIndex, int localID);
    void AddRun(int fileIndex, int firstLocalID, int count);

    std::unordered_map<uint64_t, int> m_FileToInstance;
    std::unordered_map<int, std::pair<int, int>> m_InstanceToFile;
    std::vector<DenseRun> m_Runs; // ascending first instance id
    // Per file index, indices into m_Runs by ascending first local id.
    std::vector<std::vector<uint32_t>> m_RunsOfFile;
    std::vector<int> m_MapEntriesOfFile; // per file index
    size_t m_LastRun = SIZE_MAX;         // index into m_Runs of the last run a look-up met
    int m_HighestID = 0;
    int m_RangeFirst = 0;
    int m_RangeLast = 0;
    int m_RangeFile = -1;
};

class PersistentManager : public IObjectStore
{
public:
    explicit PersistentManager(int cacheBlockCount);
    virtual ~PersistentManager();
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    // ---- Path names and files (the manager lock unless said otherwise)

    // The file index of the path (ASCII case-insensitive); with create a new
    // index is made for an unknown path, else -1.
    virtual int InsertPathName(const std::string& path, bool create) = 0;
    // The path as first given; empty for an unknown index.
    virtual std::string PathIDToPathName(int fileIndex) = 0;

    // A non-empty target is kept only when the path has no entry yet; an empty
    // target removes the entry.
    void SetPathRemap(const std::string& path, const std::string& target);
    std::string RemapToAbsolutePath(const std::string& path);
    static bool IsBuiltinResourcesName(const std::string& path);
    // Whether a file's list of external files may name the path: a built-in or
    // remapped name, a file loaded from memory, or a file inside the data
    // (application) folder. A data file never sends the player elsewhere.
    bool IsReferenceablePath(const std::string& path);

    // The open file of the index, opening it on first use; null when it
    // cannot be opened. The file stays owned by the manager.
    SerializedFile* GetStream(int fileIndex);
    // The same by path (index created when needed). Takes no lock: callers hold it.
    SerializedFile* GetSerializedFile(const std::string& path);
    // The blocks stay the caller's and must outlive the file (until UnloadStream).
    bool LoadFromMemory(const std::string& path, uint8_t** blocks, size_t totalSize, uint64_t baseOffset = 0);
    bool IsStreamLoaded(const std::string& path);
    bool IsMemoryStream(const std::string& path);
    // Whether the path has a file index.
    bool HasRegisteredFile(const std::string& path);
    void UnloadStream(const std::string& path);
    // Closes every open file that is not memory-backed; ids and indices stay.
    void UnloadUnusedSerializedFiles();

    // ---- Identities

    int GetInstanceIDForPath(const std::string& path, int localID);
    // Read side of object references: file id 0 is the file being read.
    // Callers hold the manager lock (a read is under way).
    int LocalFileReferenceToInstanceID(int fileID, int pathID);
    // Write side: (0, 0) for ids without a file identity; a target file unknown
    // to the current file gets the next file id there.
    void InstanceIDToLocalFileReference(int instanceID, FileIdentifierPair& out);
    // The file whose references are converted, for conversions outside a read.
    void PushActiveFile(int fileIndex);
    void PopActiveFile();
    // mode 1 also marks the object's entry in its file destroyed.
    void MakeObjectUnpersistent(int instanceID, int mode) override;
    // Once, after the global managers were loaded: file ids above 10000,
    // run-time ids below -10000.
    void ReserveInstanceIDBases();
    // The id the next new file object would get.
    int GetNextFileInstanceID();
    // File index and local id of an id; false when it has no file identity.
    bool InstanceIDToFileAndLocalID(int instanceID, int& fileIndex, int& localID);

    // A level's scene file: its objects (all but global managers) load only
    // with the level, under fresh ids. A reference that reaches one of them
    // from elsewhere stays unresolved, and says so once.
    void MarkSceneFile(const std::string& path);

    // ---- Main-thread loading
    // Every object read from a file runs its consistency check (the repairs
    // of loaded data) right before its AwakeAfterLoad, on the main thread.

    // The on-demand load behind a dereferenced persistent id: the live object,
    // or the object read from its file and awakened (mode 1); null when no open
    // file holds it.
    Object* ReadObject(int instanceID) override;
    // Reads a loaded persistent object again over itself.
    bool ReloadFromDisk(Object* object);
    bool IsObjectAvailable(int instanceID) override;

    // ---- Threaded loading (preload thread)

    Object* ReadObjectThreaded(int instanceID) override;
    void LoadObjectsThreaded(const int* instanceIDs, int count, LoadProgress* progress);
    // Loads the listed local ids of one file, or all of them with count -1.
    // mode 0: ids from the remapper, objects persistent, the out list receives
    // the ids (0 for objects already loaded). mode 1: fresh ids, objects not
    // persistent. Returns 1 when the file cannot be opened, else 0.
    enum
    {
        kLoadFileRemappedIDs = 0,
        kLoadFileFreshIDs = 1,
    };
    int LoadFileCompletelyThreaded(const std::string& path, const int* localIDs, int* instanceIDsOut, int count,
                                   int mode, LoadProgress* progress);
    // Lets the main thread integrate, then waits until the thread-loaded list
    // is empty (woken by each integration step, looking again at least every
    // 0.1 s). Called without the manager lock held.
    void AllowIntegrationAndWait();
    // Moves every thread-loaded object into the queue (not registered, not awakened).
    void MoveThreadLoadedObjectsToAwakeQueue(LoadedObjectAwakeQueue& queue);

    // ---- Integration (main thread)

    // Integrates complete entries from the head of the list until the time
    // limit (seconds) is used; at least one per call once the lock is had.
    void IntegrateThreadedObjects(float timeLimit);
    void IntegrateAllThreadedObjects();
    bool HasThreadLoadedObjects();
    // The object of a complete entry; null when absent or still being read.
    Object* FindThreadLoadedObject(int instanceID);
    void AwakeQueue(LoadedObjectAwakeQueue& queue);
    bool IsIntegrationAllowed() const { return m_AllowIntegration.load(std::memory_order_acquire); }

    void Lock() override { m_Mutex.Lock(); }
    void Unlock() override { m_Mutex.Unlock(); }

    // The object store's names for the identity conversions.
    void InstanceIDToFileReference(int instanceID, FileIdentifierPair& out) override
    {
        InstanceIDToLocalFileReference(instanceID, out);
    }
    void FileReferenceToInstanceID(const FileIdentifierPair& fileRef, int& out) override
    {
        out = LocalFileReferenceToInstanceID(fileRef.fileID, fileRef.pathID);
    }
    void ResetInstanceIDRanges() override { ReserveInstanceIDBases(); }
    bool ListFileObjects(const std::string& path, std::vector<GlobalManagerTableEntry>& out) override;

protected:
    // Called under the manager lock when a new path was entered.
    void AddStreamSlot();

private:
    struct StreamSlot
    {
        std::unique_ptr<SerializedFile> file;
        OwnedResourceImages images;
    };
    // Sorted (key, value) pairs.
    typedef std::vector<std::pair<int, int>> SortedIntMap;
    static int* FindInMap(SortedIntMap& map, int key);
    static void SetInMap(SortedIntMap& map, int key, int value);

    // LocalFileReferenceToInstanceID for a reference read from `readFile`
    // (-1: none). Manager lock held.
    int ReferenceOfFileToInstanceID(int readFile, int fileID, int pathID);
    class WholeFileReferences;

    void FillReferenceMaps(int fileIndex);
    // True (with a message, once per object) for an object of a scene file
    // reached by its file identity. Manager lock held.
    bool RefuseSceneObject(int fileIndex, int localID, int instanceID, SerializedFile& file);
    bool IsSceneObject(int fileIndex, int localID, SerializedFile& file);
    void CloseStream(int fileIndex);
    int ActiveFile() const { return m_ActiveFiles.empty() ? -1 : m_ActiveFiles.back(); }

    // Threaded reading, manager lock held.
    ThreadLoadedEntry* AddThreadLoadedEntry(int instanceID);
    // Adds an entry unless the id is being loaded or thread-loaded (null then).
    ThreadLoadedEntry* AddThreadLoadedEntryIfNew(int instanceID);
    bool FindThreadLoadedEntry(int instanceID, Object*& object);
    bool HasThreadLoadedEntry(int instanceID);
    void ReadObjectOnLoadingThread(SerializedFile& file, int localID, int instanceID, bool persistent,
                                   LoadProgress* progress);
    void ReadIntoThreadLoadedEntry(SerializedFile& file, int localID, ThreadLoadedEntry& entry, bool persistent,
                                   LoadProgress* progress);
    void FilterLoadedIDs(int* ids, int count);
    void ClearLoadingSet();
    bool IsLoadingOrThreadLoaded(int instanceID);
    Object* IntegrateEntryNow(int instanceID);

    int m_CacheBlockCount;
    std::vector<StreamSlot> m_Streams;
    std::vector<SortedIntMap> m_GlobalToLocal;
    std::vector<SortedIntMap> m_LocalToGlobal;
    InstanceIDRemapper m_Remapper;
    std::vector<std::pair<std::string, std::string>> m_PathRemap;
    std::vector<int> m_ActiveFiles;
    std::set<std::string> m_MemoryFiles;
    std::set<int> m_SceneFiles;
    std::set<int> m_ReportedSceneReferences;

    ThreadLoadedQueue m_ThreadLoaded;
    std::set<int> m_LoadingSet;
    std::atomic<bool> m_AllowIntegration{false};

    Mutex m_Mutex;
    // Taken once per object a whole-file load queues: the cheap recursive lock.
    RecursiveLock m_IntegrationMutex;
    // Notified by the main thread after it took entries off the thread-loaded list.
    std::unique_ptr<ProgressSignal> m_IntegratedSignal;
    Mutex m_MemoryFilesMutex;
};

// Adds the path-name table: names as first given, found by their ASCII
// lower-cased form.
class PathNamePersistentManager : public PersistentManager
{
public:
    explicit PathNamePersistentManager(int cacheBlockCount)
        : PersistentManager(cacheBlockCount)
    {
    }
    int InsertPathName(const std::string& path, bool create) override;
    std::string PathIDToPathName(int fileIndex) override;

private:
    std::vector<std::string> m_PathNames;
    std::unordered_map<std::string, int> m_PathToIndex;
};

// Makes the process's manager (cacher block count 2) and installs it as the
// object store; cleanup closes every file and clears the store.
void InitPersistentManager();
void CleanupPersistentManager();
// Null before InitPersistentManager.
PersistentManager* GetPersistentManagerPtr();
PersistentManager& GetPersistentManager();

inline void CreatePersistentManager()
{
    if (GetPersistentManagerPtr() == nullptr)
        InitPersistentManager();
}
inline void DeletePersistentManager()
{
    CleanupPersistentManager();
}
