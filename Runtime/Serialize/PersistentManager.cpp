/*
 * Maps objects in serialized files to process-wide instance ids and back, and opens those files on
 * demand to read objects from them. A path gets a fixed index, which selects the file's slot, its
 * two reference maps and its ids in the remapper. Loading goes from instance id to file index and
 * local id, then to the open file, whose references are resolved relative to the active file. The
 * manager lock guards this shared state and is taken again by nested calls; where the memory-file
 * or integration mutex is needed too, it is taken second.
 */
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/ProgressSignal.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

namespace
{
const size_t kCacheBlockSize = 7168;
const int kCacheBlockCount = 2;
// File-backed ids start above this value: once the highest id has been raised to 10000, the next
// one handed out is 10002.
const int kReservedFileInstanceIDs = 10000;

PersistentManager* gPersistentManager = nullptr;

// Changes only A to Z, so the result does not depend on the locale and the bytes of UTF-8
// sequences pass through untouched.
std::string ToLowerASCII(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lower;
}

// Holds the manager's lock for a scope, so early returns release it too. Methods that hold it call
// others that take it, as GetStream calls PathIDToPathName, so Lock has to allow nesting on one
// thread. A copy would unlock twice, hence the deleted copy operations.
struct ManagerLock
{
    explicit ManagerLock(PersistentManager& manager)
        : m_Manager(manager)
    {
        m_Manager.Lock();
    }
    ~ManagerLock() { m_Manager.Unlock(); }
    ManagerLock(const ManagerLock&) = delete;
    ManagerLock& operator=(const ManagerLock&) = delete;
    PersistentManager& m_Manager;
};
} // namespace

// ---------------------------------------------------------------------------
// LoadProgress, InstanceIDRemapper

void LoadProgress::Step()
{
    done = std::min(done + 1.0f, total);
    // A zero total reports 1 and avoids the division. Otherwise the fraction is scaled: with total
    // 4 and scale 0.5, the third step writes 3 * 0.5 / 4 = 0.375.
    if (output != nullptr)
        *output = total == 0.0f ? 1.0f : done * scale / total;
}

// The per-file list holds indices into m_Runs, ordered by first local id. With runs starting at 1
// and 500, local id 520 selects the second and is covered if 20 is below its count. The difference
// is taken in 64 bits because a negative start could overflow an int. A removed place still counts
// as covered here.
const InstanceIDRemapper::DenseRun* InstanceIDRemapper::FindRunOfLocalID(int fileIndex, int localID) const
{
    if (fileIndex < 0 || size_t(fileIndex) >= m_RunsOfFile.size())
        return nullptr;
    const std::vector<uint32_t>& runs = m_RunsOfFile[size_t(fileIndex)];
    // The last run starting at or before the local id.
    auto it = std::upper_bound(runs.begin(), runs.end(), localID,
                               [this](int id, uint32_t run) { return id < m_Runs[run].firstLocalID; });
    if (it == runs.begin())
        return nullptr;
    const DenseRun& run = m_Runs[*std::prev(it)];
    return int64_t(localID) - run.firstLocalID < run.count ? &run : nullptr;
}

// Ids in a run are two apart. For a first id of 10002 and a count of 100, id 10006 has offset 4
// and is place 2; 10007 fails on its odd offset, and 10202 because place 100 is past the end.
// Unlike in FindRunOfLocalID, a removed place is a miss.
const InstanceIDRemapper::DenseRun* InstanceIDRemapper::FindRunOfInstanceID(int instanceID) const
{
    auto it = std::upper_bound(m_Runs.begin(), m_Runs.end(), instanceID,
                               [](int id, const DenseRun& run) { return id < run.firstInstanceID; });
    if (it == m_Runs.begin())
        return nullptr;
    const DenseRun& run = *std::prev(it);
    const int64_t offset = int64_t(instanceID) - run.firstInstanceID;
    if (offset % 2 != 0 || offset / 2 >= run.count)
        return nullptr;
    if (!run.removed.empty() && run.removed[size_t(offset / 2)])
        return nullptr;
    return &run;
}

InstanceIDRemapper::DenseRun* InstanceIDRemapper::FindRunOfInstanceID(int instanceID)
{
    return const_cast<DenseRun*>(static_cast<const InstanceIDRemapper*>(this)->FindRunOfInstanceID(instanceID));
}

// Gives one object the next id and records it in both directions. The per-file count must follow
// m_FileToInstance exactly, because a zero there lets GetOrCreateInstanceIDs skip the map lookup.
// The file index sizes that table, so it must not be negative.
int InstanceIDRemapper::CreateMapped(int fileIndex, int localID)
{
    m_HighestID += 2;
    m_FileToInstance.emplace(Key(fileIndex, localID), m_HighestID);
    m_InstanceToFile.emplace(m_HighestID, std::make_pair(fileIndex, localID));
    if (size_t(fileIndex) >= m_MapEntriesOfFile.size())
        m_MapEntriesOfFile.resize(size_t(fileIndex) + 1, 0);
    m_MapEntriesOfFile[size_t(fileIndex)]++;
    return m_HighestID;
}

// Claims ids for a whole stretch of local ids. With the highest id at 10000 and a count of 100,
// the run takes 10002 to 10200 and the highest id becomes 10200. The caller must have checked that
// none of these local ids is covered yet, since the search assumes that runs of one file do not
// overlap.
void InstanceIDRemapper::AddRun(int fileIndex, int firstLocalID, int count)
{
    DenseRun run{fileIndex, firstLocalID, m_HighestID + 2, count, {}};
    m_HighestID += 2 * count;
    // The highest id only grows in use, so runs arrive in id order; keep the
    // order anyway should it have been set lower.
    auto at = std::upper_bound(m_Runs.begin(), m_Runs.end(), run.firstInstanceID,
                               [](int id, const DenseRun& r) { return id < r.firstInstanceID; });
    const uint32_t index = uint32_t(at - m_Runs.begin());
    m_Runs.insert(at, std::move(run));
    // The insertion moved the runs behind it, so the remembered position and the per-file indices
    // no longer fit. SIZE_MAX fails the bounds check in GetOrCreateInstanceID and forces a new
    // search.
    m_LastRun = SIZE_MAX;
    for (std::vector<uint32_t>& runs : m_RunsOfFile)
        for (uint32_t& r : runs)
            if (r >= index)
                r++;
    if (size_t(fileIndex) >= m_RunsOfFile.size())
        m_RunsOfFile.resize(size_t(fileIndex) + 1);
    std::vector<uint32_t>& runs = m_RunsOfFile[size_t(fileIndex)];
    // Has to follow the index shift above, as the comparison reads m_Runs through the stored
    // indices.
    auto slot = std::upper_bound(runs.begin(), runs.end(), firstLocalID,
                                 [this](int id, uint32_t r) { return id < m_Runs[r].firstLocalID; });
    runs.insert(slot, index);
}

int InstanceIDRemapper::GetOrCreateInstanceID(int fileIndex, int localID)
{
    if (fileIndex == -1)
        return 0;
    if (fileIndex == m_RangeFile)
    {
        // Only local ids the range was sized for: anything else would land on
        // ids that belong, or will belong, to other objects.
        const int64_t id = int64_t(m_RangeFirst) + 2 * int64_t(localID);
        // With a range starting at 20000, local id 3 becomes 20006. The 64-bit arithmetic makes a
        // huge local id fail the bound instead of wrapping around.
        return localID >= 0 && id <= m_RangeLast ? int(id) : 0;
    }
    // References read from one file mostly fall in the run the last one did.
    const DenseRun* run = m_LastRun < m_Runs.size() ? &m_Runs[m_LastRun] : nullptr;
    if (run == nullptr || run->fileIndex != fileIndex || localID < run->firstLocalID ||
        int64_t(localID) - run->firstLocalID >= run->count)
    {
        run = FindRunOfLocalID(fileIndex, localID);
        // A miss keeps the remembered run, so one stray reference does not cost the following ones
        // their shortcut.
        if (run != nullptr)
            m_LastRun = size_t(run - m_Runs.data());
    }
    if (run != nullptr)
    {
        // A removed place falls through to the maps: the local id then gets a new instance id, and
        // the removed one stays unresolved.
        const size_t offset = size_t(localID - run->firstLocalID);
        if (run->removed.empty() || !run->removed[offset])
            return run->firstInstanceID + 2 * int(offset);
    }
    auto found = m_FileToInstance.find(Key(fileIndex, localID));
    if (found != m_FileToInstance.end())
        return found->second;
    return CreateMapped(fileIndex, localID);
}

// Batch form that stores long stretches of consecutive new local ids as runs instead of map
// entries. Any input order works, but only ascending neighbours form a stretch. A local id
// repeated later in the batch is no longer fresh by then and gets the id made for it earlier.
void InstanceIDRemapper::GetOrCreateInstanceIDs(int fileIndex, const int* localIDs, int count, int* out)
{
    if (fileIndex == -1 || fileIndex == m_RangeFile)
    {
        for (int i = 0; i < count; i++)
            out[i] = GetOrCreateInstanceID(fileIndex, localIDs[i]);
        return;
    }
    // A local id may join a new run only when it has never had an id: not in
    // the maps and not covered by a run (even a removed place of one).
    auto isFresh = [&](int localID)
    {
        const bool mapped = size_t(fileIndex) < m_MapEntriesOfFile.size() &&
                            m_MapEntriesOfFile[size_t(fileIndex)] != 0 &&
                            m_FileToInstance.count(Key(fileIndex, localID)) != 0;
        return !mapped && FindRunOfLocalID(fileIndex, localID) == nullptr;
    };
    int i = 0;
    while (i < count)
    {
        if (!isFresh(localIDs[i]))
        {
            out[i] = GetOrCreateInstanceID(fileIndex, localIDs[i]);
            i++;
            continue;
        }
        int end = i + 1;
        // The stretch ends at a gap, a repeat or an id that is already known. The sum is widened
        // because adding 1 to the largest int would overflow.
        while (end < count && int64_t(localIDs[end]) == int64_t(localIDs[end - 1]) + 1 && isFresh(localIDs[end]))
            end++;
        if (end - i >= kMinDenseRunLength)
        {
            AddRun(fileIndex, localIDs[i], end - i);
            // AddRun left m_HighestID at the run's last id, so the ids are counted back from it.
            // With 100 places ending at 10200, the first gets 10200 - 2 * 99 = 10002.
            for (int k = i; k < end; k++)
                out[k] = m_HighestID - 2 * (end - 1 - k);
        }
        else
        {
            for (int k = i; k < end; k++)
                out[k] = CreateMapped(fileIndex, localIDs[k]);
        }
        i = end;
    }
}

// Undoes the arithmetic of GetOrCreateInstanceID, trying the range, the runs and the maps in the
// same order. In a run that pairs local id 1 with 10002, id 10006 gives 1 + 4 / 2 = 3. On a miss
// the outputs are -1 and 0.
bool InstanceIDRemapper::InstanceIDToFileAndLocalID(int instanceID, int& fileIndex, int& localID) const
{
    if (IsInPreallocatedRange(instanceID))
    {
        fileIndex = m_RangeFile;
        localID = (instanceID - m_RangeFirst) / 2;
        return true;
    }
    if (const DenseRun* run = FindRunOfInstanceID(instanceID))
    {
        fileIndex = run->fileIndex;
        localID = run->firstLocalID + (instanceID - run->firstInstanceID) / 2;
        return true;
    }
    auto found = m_InstanceToFile.find(instanceID);
    if (found == m_InstanceToFile.end())
    {
        fileIndex = -1;
        localID = 0;
        return false;
    }
    fileIndex = found->second.first;
    localID = found->second.second;
    return true;
}

// A place in a run is flagged, not cut out, so the arithmetic for its neighbours still holds; the
// flags are allocated at the first removal. m_HighestID is not lowered, so removing an object does
// not put its id back into circulation. An unknown id is ignored.
void InstanceIDRemapper::Remove(int instanceID)
{
    if (DenseRun* run = FindRunOfInstanceID(instanceID))
    {
        if (run->removed.empty())
            run->removed.resize(size_t(run->count), false);
        run->removed[size_t(instanceID - run->firstInstanceID) / 2] = true;
        return;
    }
    auto found = m_InstanceToFile.find(instanceID);
    if (found == m_InstanceToFile.end())
        return;
    // The entry behind found supplies the key and the file index, so it is erased last.
    m_FileToInstance.erase(Key(found->second.first, found->second.second));
    m_MapEntriesOfFile[size_t(found->second.first)]--;
    m_InstanceToFile.erase(found);
}

// Replaces any earlier range; from then on this file's local ids resolve through it before runs
// and maps are tried. m_HighestID is not moved here.
void InstanceIDRemapper::SetPreallocatedRange(int firstID, int lastID, int fileIndex)
{
    m_RangeFirst = firstID;
    m_RangeLast = lastID;
    m_RangeFile = fileIndex;
}

// ---------------------------------------------------------------------------
// Path names and files

PersistentManager::PersistentManager(int cacheBlockCount)
    : m_CacheBlockCount(cacheBlockCount),
      m_IntegratedSignal(std::make_unique<ProgressSignal>())
{
}

PersistentManager::~PersistentManager()
{
    // Objects still waiting for integration were never registered: nobody else
    // can free them.
    m_ThreadLoaded.ForEach(
        [](ThreadLoadedEntry& entry)
        {
            if (entry.object != nullptr)
                Object::DestructAndFree(entry.object);
        });
}

// These tables are all indexed by file index and must grow together. InsertPathName calls this
// once per new path, which keeps them as long as m_PathNames.
void PersistentManager::AddStreamSlot()
{
    m_Streams.emplace_back();
    m_GlobalToLocal.emplace_back();
    m_LocalToGlobal.emplace_back();
}

// Binary search, so the map has to be sorted by key. The returned pointer goes stale once SetInMap
// inserts an entry.
int* PersistentManager::FindInMap(SortedIntMap& map, int key)
{
    auto it = std::lower_bound(map.begin(), map.end(), key,
                               [](const std::pair<int, int>& entry, int k) { return entry.first < k; });
    return it != map.end() && it->first == key ? &it->second : nullptr;
}

void PersistentManager::SetInMap(SortedIntMap& map, int key, int value)
{
    auto it = std::lower_bound(map.begin(), map.end(), key,
                               [](const std::pair<int, int>& entry, int k) { return entry.first < k; });
    if (it != map.end() && it->first == key)
        it->second = value;
    else
        map.insert(it, std::make_pair(key, value));
}

// Paths are matched without regard to ASCII case, and the first spelling is kept: after "Data/A",
// a lookup of "data/a" returns the same index. Closing a file does not remove its index, so stored
// indices stay valid. Without create, an unknown path gives -1.
int PathNamePersistentManager::InsertPathName(const std::string& path, bool create)
{
    ManagerLock lock(*this);
    const std::string lower = ToLowerASCII(path);
    auto found = m_PathToIndex.find(lower);
    if (found != m_PathToIndex.end())
        return found->second;
    if (!create)
        return -1;
    const int index = int(m_PathNames.size());
    m_PathNames.push_back(path);
    m_PathToIndex.emplace(lower, index);
    AddStreamSlot();
    return index;
}

std::string PathNamePersistentManager::PathIDToPathName(int fileIndex)
{
    ManagerLock lock(*this);
    if (fileIndex < 0 || size_t(fileIndex) >= m_PathNames.size())
        return std::string();
    return m_PathNames[size_t(fileIndex)];
}

namespace
{
// Defines the order of m_PathRemap; insertions and lookups must share it or the binary search
// misses entries.
bool RemapEntryLess(const std::pair<std::string, std::string>& entry, const std::string& path)
{
    return StrICmp(entry.first, path) < 0;
}
} // namespace

// An empty target removes the entry. A path that is already mapped keeps its present target until
// it is removed.
void PersistentManager::SetPathRemap(const std::string& path, const std::string& target)
{
    ManagerLock lock(*this);
    auto it = std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), path, RemapEntryLess);
    const bool present = it != m_PathRemap.end() && StrICmp(it->first, path) == 0;
    if (!target.empty())
    {
        if (!present)
            m_PathRemap.insert(it, std::make_pair(path, target));
    }
    else if (present)
        m_PathRemap.erase(it);
}

std::string PersistentManager::RemapToAbsolutePath(const std::string& path)
{
    ManagerLock lock(*this);
    auto it = std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), path, RemapEntryLess);
    if (it != m_PathRemap.end() && StrICmp(it->first, path) == 0)
        return it->second;
    return MakeAbsolutePath(path);
}

bool PersistentManager::IsBuiltinResourcesName(const std::string& path)
{
    return StrICmp(path, "library/orvex default resources") == 0 || StrICmp(path, "library/orvex_web_old") == 0 ||
           StrICmp(path, "library/orvex editor resources") == 0;
}

// Built-in names, loaded memory files and remapped paths are accepted first, as they need not lie
// in the application folder. Other paths are judged by their normalised text: "a/../b" becomes "b"
// and is accepted, while "a/../../b" becomes "../b" and is refused.
bool PersistentManager::IsReferenceablePath(const std::string& path)
{
    if (IsBuiltinResourcesName(path) || IsMemoryStream(path))
        return true;
    {
        ManagerLock lock(*this);
        auto it = std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), path, RemapEntryLess);
        if (it != m_PathRemap.end() && StrICmp(it->first, path) == 0)
            return true;
    }
    namespace fs = std::filesystem;
    if (path.empty() || path.find('\0') != std::string::npos)
        return false;
    const fs::path target = fs::path(path).lexically_normal();
    if (target.is_relative())
        return *target.begin() != "..";
    // The application folder, as relative paths are resolved against it.
    fs::path folder = fs::path(MakeAbsolutePath(".")).lexically_normal();
    // A trailing separator leaves an empty last element that would disturb the comparison, so
    // "/app/" is cut to "/app".
    if (!folder.has_filename())
        folder = folder.parent_path();
    if (folder.empty() || folder.is_relative())
        return false;
    // For the folder "/app", "/app/x" gives "x", "/other/x" gives "../other/x" and the folder
    // itself gives "."; only the first is accepted. Paths with different roots give an empty
    // result.
    const fs::path inside = target.lexically_relative(folder);
    return !inside.empty() && *inside.begin() != ".." && *inside.begin() != ".";
}

// Opens the file on first use and returns the open one afterwards. Null covers a bad index, a file
// that is not on disk and one that fails to open; the failure is not remembered, so the next call
// tries again. The slot owns the result, which dies in CloseStream.
SerializedFile* PersistentManager::GetStream(int fileIndex)
{
    ManagerLock lock(*this);
    if (fileIndex < 0 || size_t(fileIndex) >= m_Streams.size())
        return nullptr;
    if (m_Streams[size_t(fileIndex)].file != nullptr)
        return m_Streams[size_t(fileIndex)].file.get();

    const std::string path = PathIDToPathName(fileIndex);
    if (path.empty())
        return nullptr;
    const std::string absolutePath = RemapToAbsolutePath(path);
    if (!FileExists(absolutePath))
        return nullptr;
    const uint32_t options = IsBuiltinResourcesName(path) ? uint32_t(kSerializedFileBuiltinResources) : 0u;

    StreamSlot& slot = m_Streams[size_t(fileIndex)];
    // The images come first because OpenFile takes their group. They are reset again if it fails,
    // which leaves the slot empty.
    LoadResourceImages(absolutePath, slot.images);
    std::unique_ptr<SerializedFile> file = std::make_unique<SerializedFile>();
    if (!file->OpenFile(absolutePath, slot.images.GetGroup(), kCacheBlockSize, m_CacheBlockCount, options, 0))
    {
        for (std::unique_ptr<ResourceImage>& image : slot.images.images)
            image.reset();
        // The reader is silent about a header that does not fit the file
        // (a truncated copy, say); the manager always says which file failed.
        ErrorString(FormatString("Could not open the serialized file '%s': it is truncated or damaged, or not a "
                                 "serialized file. Nothing was loaded from it.",
                                 absolutePath.c_str()));
        return nullptr;
    }
    SerializedFile* opened = file.get();
    slot.file = std::move(file);
    // Filling the maps may add slots, so `slot` is not used past this point.
    FillReferenceMaps(fileIndex);
    return opened;
}

// Builds the translation between the file ids used inside this file and the manager's file
// indices. Id 0 is the file itself and externals count from 1: if file 3 names two externals
// registered as 5 and 7, ids 0, 1 and 2 stand for 3, 5 and 7. A refused external leaves a gap, so
// the ids after it keep their meaning. The file must already be in its slot.
void PersistentManager::FillReferenceMaps(int fileIndex)
{
    const std::deque<ExternalReference>& externals = m_Streams[size_t(fileIndex)].file->GetExternalRefs();
    SortedIntMap globalToLocal;
    SortedIntMap localToGlobal;
    globalToLocal.reserve(externals.size() + 1);
    localToGlobal.reserve(externals.size() + 1);
    for (size_t i = 0; i < externals.size(); i++)
    {
        const int fileID = int(i + 1);
        // References into a file the data may not name stay unresolved.
        if (!IsReferenceablePath(externals[i].pathName))
        {
            ErrorString(FormatString("The serialized file '%s' refers to the file '%s', which lies outside the data "
                                     "folder. References into it are left unresolved.",
                                     PathIDToPathName(fileIndex).c_str(), externals[i].pathName.c_str()));
            continue;
        }
        // Registers the external without opening it, so chains and cycles of files are not
        // followed here.
        const int global = InsertPathName(externals[i].pathName, true);
        globalToLocal.emplace_back(global, fileID);
        localToGlobal.emplace_back(fileID, global);
    }
    // Added after the externals so that it wins below: a file that lists itself as an external is
    // still written as id 0.
    globalToLocal.emplace_back(fileIndex, 0);
    localToGlobal.emplace_back(0, fileIndex);

    // Sorted once rather than inserted one by one: a file may name many
    // externals. Of two pairs with one key the later one holds, as with
    // assignment in file order.
    auto keepLast = [](SortedIntMap& map)
    {
        std::stable_sort(map.begin(), map.end(),
                         [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; });
        SortedIntMap unique;
        unique.reserve(map.size());
        // The stable sort leaves equal keys in file order, so the last of each group is kept. An
        // external named twice, as ids 1 and 2, keeps both ids for reading but is written as 2.
        for (size_t i = 0; i < map.size(); i++)
            if (i + 1 == map.size() || map[i + 1].first != map[i].first)
                unique.push_back(map[i]);
        map.swap(unique);
    };
    keepLast(globalToLocal);
    keepLast(localToGlobal);
    m_GlobalToLocal[size_t(fileIndex)].swap(globalToLocal);
    m_LocalToGlobal[size_t(fileIndex)].swap(localToGlobal);
}

// Registers the path even when no file can be opened for it, unlike IsStreamLoaded and
// HasRegisteredFile, which only look it up.
SerializedFile* PersistentManager::GetSerializedFile(const std::string& path)
{
    return GetStream(InsertPathName(path, true));
}

// Opens data already in memory under a path that need not exist on disk. A failed open leaves the
// path registered with an empty slot. The path joins m_MemoryFiles only on success, and from then
// on IsReferenceablePath accepts it.
bool PersistentManager::LoadFromMemory(const std::string& path, uint8_t** blocks, size_t totalSize, uint64_t baseOffset)
{
    ManagerLock lock(*this);
    const int fileIndex = InsertPathName(path, true);
    if (m_Streams[size_t(fileIndex)].file != nullptr)
    {
        // Replacing it would free a file other objects may still be read from.
        ErrorString(FormatString("The serialized file '%s' is already loaded.", path.c_str()));
        return false;
    }
    uint32_t options = kSerializedFileAlwaysSet;
    if (IsBuiltinResourcesName(path))
        options |= kSerializedFileBuiltinResources;
    std::unique_ptr<SerializedFile> file = std::make_unique<SerializedFile>();
    if (!file->OpenMemory(blocks, totalSize, baseOffset, options))
    {
        ErrorString(FormatString("Could not open the serialized file '%s' from memory: it is truncated or damaged, or "
                                 "not a serialized file. Nothing was loaded from it.",
                                 path.c_str()));
        return false;
    }
    m_Streams[size_t(fileIndex)].file = std::move(file);
    FillReferenceMaps(fileIndex);
    // Taken while the manager lock is held, here and in UnloadStream. Code holding this mutex must
    // not go on to take the manager lock, or two threads could block each other.
    Mutex::AutoLock memoryLock(m_MemoryFilesMutex);
    m_MemoryFiles.insert(path);
    return true;
}

bool PersistentManager::IsStreamLoaded(const std::string& path)
{
    ManagerLock lock(*this);
    const int fileIndex = InsertPathName(path, false);
    return fileIndex != -1 && m_Streams[size_t(fileIndex)].file != nullptr;
}

bool PersistentManager::IsMemoryStream(const std::string& path)
{
    Mutex::AutoLock memoryLock(m_MemoryFilesMutex);
    return m_MemoryFiles.count(path) != 0;
}

bool PersistentManager::HasRegisteredFile(const std::string& path)
{
    return InsertPathName(path, false) != -1;
}

// Empties the slot but keeps it, along with the path and the instance ids, so GetStream can reopen
// the file under the same index. The file is released before the images whose group it was opened
// with. The caller holds the lock and passes a valid index.
void PersistentManager::CloseStream(int fileIndex)
{
    StreamSlot& slot = m_Streams[size_t(fileIndex)];
    slot.file.reset();
    for (std::unique_ptr<ResourceImage>& image : slot.images.images)
        image.reset();
    m_GlobalToLocal[size_t(fileIndex)].clear();
    m_LocalToGlobal[size_t(fileIndex)].clear();
}

void PersistentManager::UnloadStream(const std::string& path)
{
    ManagerLock lock(*this);
    const int fileIndex = InsertPathName(path, false);
    if (fileIndex == -1 || m_Streams[size_t(fileIndex)].file == nullptr)
        return;
    CloseStream(fileIndex);
    Mutex::AutoLock memoryLock(m_MemoryFilesMutex);
    m_MemoryFiles.erase(path);
}

// Closes the open files that are not memory-backed; GetStream opens them again when needed.
// Memory-backed ones could not be reopened from a path, so they are only counted. Pointers
// obtained earlier to the closed files are dead afterwards.
void PersistentManager::UnloadUnusedSerializedFiles()
{
    ManagerLock lock(*this);
    int closed = 0;
    int left = 0;
    for (size_t i = 0; i < m_Streams.size(); i++)
    {
        if (m_Streams[i].file == nullptr)
            continue;
        if (m_Streams[i].file->IsMemoryBacked())
        {
            left++;
            continue;
        }
        CloseStream(int(i));
        closed++;
    }
    ConsolePrintf(
        "Unloading %d Unused Serialized files (Serialized files now loaded: %d / Dirty serialized files: %d)\n", closed,
        left, 0);
}

// ---------------------------------------------------------------------------
// Identities

int PersistentManager::GetInstanceIDForPath(const std::string& path, int localID)
{
    ManagerLock lock(*this);
    // Neither the file nor the object has to exist: both the path and the id are created on
    // demand.
    return m_Remapper.GetOrCreateInstanceID(InsertPathName(path, true), localID);
}

int PersistentManager::LocalFileReferenceToInstanceID(int fileID, int pathID)
{
    if (pathID == 0)
        return 0;
    ManagerLock lock(*this);
    return ReferenceOfFileToInstanceID(ActiveFile(), fileID, pathID);
}

// A stored reference has meaning only relative to the file it was read from. File id 0 stays in
// that file; any other goes through its local map, so with 2 mapped to 7 the object is sought in
// file 7. An unmapped id, such as that of a refused external, gives 0. The target file is not
// opened.
int PersistentManager::ReferenceOfFileToInstanceID(int readFile, int fileID, int pathID)
{
    if (pathID == 0 || readFile == -1)
        return 0;
    int fileIndex = readFile;
    if (fileID != 0)
    {
        const int* mapped = FindInMap(m_LocalToGlobal[size_t(readFile)], fileID);
        if (mapped == nullptr)
            return 0;
        fileIndex = *mapped;
    }
    return m_Remapper.GetOrCreateInstanceID(fileIndex, pathID);
}

// The reverse of LocalFileReferenceToInstanceID. An id with no place in a file becomes the null
// pair silently; a known id with no active file does so with an error. A target file the active
// one has not named yet gets a new file id, so this call can change the maps.
void PersistentManager::InstanceIDToLocalFileReference(int instanceID, FileIdentifierPair& out)
{
    out = FileIdentifierPair{0, 0};
    ManagerLock lock(*this);
    int fileIndex;
    int localID;
    if (!m_Remapper.InstanceIDToFileAndLocalID(instanceID, fileIndex, localID))
        return;
    const int active = ActiveFile();
    if (active == -1)
    {
        ErrorString(FormatString("The reference to object %d cannot be written as a file reference: no serialized "
                                 "file is being written. It is written as null.",
                                 instanceID));
        return;
    }
    SortedIntMap& globalToLocal = m_GlobalToLocal[size_t(active)];
    SortedIntMap& localToGlobal = m_LocalToGlobal[size_t(active)];
    if (const int* fileID = FindInMap(globalToLocal, fileIndex))
    {
        out = FileIdentifierPair{*fileID, localID};
        return;
    }
    // The next external of the current file: one past the highest file id it uses.
    const int fileID = localToGlobal.empty() ? 1 : std::max(1, localToGlobal.back().first + 1);
    // Both maps are updated together so that the reference resolves back to the same file. The
    // local map is sorted by file id: with 0, 1 and 2 in use, back() holds 2 and the new id is 3.
    SetInMap(globalToLocal, fileIndex, fileID);
    SetInMap(localToGlobal, fileID, fileIndex);
    out = FileIdentifierPair{fileID, localID};
}

// A stack, so a nested transfer can make its own file current and the pop brings the outer one
// back. Each push needs one pop.
void PersistentManager::PushActiveFile(int fileIndex)
{
    ManagerLock lock(*this);
    m_ActiveFiles.push_back(fileIndex);
}

void PersistentManager::PopActiveFile()
{
    ManagerLock lock(*this);
    if (!m_ActiveFiles.empty())
        m_ActiveFiles.pop_back();
}

// Cuts the link between an id and its stored place while the object stays alive. A live object
// that is not persistent is left alone, but an id with no live object still loses its mapping.
// Mode 1 also marks the stored object as destroyed, which can open the file.
void PersistentManager::MakeObjectUnpersistent(int instanceID, int mode)
{
    Object* object = FindObjectByInstanceID(instanceID);
    if (object != nullptr && !object->IsPersistent())
        return;
    {
        ManagerLock lock(*this);
        int fileIndex;
        int localID;
        if (m_Remapper.InstanceIDToFileAndLocalID(instanceID, fileIndex, localID))
        {
            if (mode == 1)
                if (SerializedFile* file = GetStream(fileIndex))
                    file->MarkDestroyed(localID);
            m_Remapper.Remove(instanceID);
        }
    }
    if (object != nullptr)
        object->SetPersistentFlag(false);
}

// Raises the highest id but does not lower it, so ids already handed out stay distinct. The
// runtime counter is reset once the new base is in place.
void PersistentManager::ReserveInstanceIDBases()
{
    {
        ManagerLock lock(*this);
        if (m_Remapper.GetHighestInstanceID() < kReservedFileInstanceIDs)
            m_Remapper.SetHighestInstanceID(kReservedFileInstanceIDs);
    }
    ResetRuntimeInstanceIDCounter();
}

// Only a preview: nothing is reserved, so another caller may take this id as soon as the lock is
// released.
int PersistentManager::GetNextFileInstanceID()
{
    ManagerLock lock(*this);
    return m_Remapper.GetHighestInstanceID() + 2;
}

bool PersistentManager::InstanceIDToFileAndLocalID(int instanceID, int& fileIndex, int& localID)
{
    ManagerLock lock(*this);
    return m_Remapper.InstanceIDToFileAndLocalID(instanceID, fileIndex, localID);
}

void PersistentManager::MarkSceneFile(const std::string& path)
{
    ManagerLock lock(*this);
    m_SceneFiles.insert(InsertPathName(path, true));
}

bool PersistentManager::IsSceneObject(int fileIndex, int localID, SerializedFile& file)
{
    return m_SceneFiles.count(fileIndex) != 0 &&
           !Object::IsDerivedFromClassID(file.GetClassIDForLocalID(localID), ClassID(GlobalGameManager));
}

// The set makes the message appear once per instance id, while every later attempt is still
// refused.
bool PersistentManager::RefuseSceneObject(int fileIndex, int localID, int instanceID, SerializedFile& file)
{
    if (!IsSceneObject(fileIndex, localID, file))
        return false;
    if (m_ReportedSceneReferences.insert(instanceID).second)
        ErrorString(FormatString("A reference to the object with local id %d of '%s' is unresolved: that file holds "
                                 "a level's scene, whose objects load only with their level. The reference stays null.",
                                 localID, PathIDToPathName(fileIndex).c_str()));
    return true;
}

// ---------------------------------------------------------------------------
// Main-thread loading

Object* PersistentManager::ReadObject(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    // The sources are tried in order: an object already alive, one that IntegrateEntryNow can
    // deliver, and last the file itself. The lock is held throughout, so the mapping cannot change
    // between lookup and read.
    ManagerLock lock(*this);
    // A second object under a live id would shadow the first in the id map.
    if (Object* live = FindObjectByInstanceID(instanceID))
        return live;
    Object* integrated;
    if (IntegrateEntryNow(instanceID, integrated))
        return integrated;

    int fileIndex;
    int localID;
    if (!m_Remapper.InstanceIDToFileAndLocalID(instanceID, fileIndex, localID))
        return nullptr;
    SerializedFile* file = GetStream(fileIndex);
    if (file == nullptr || RefuseSceneObject(fileIndex, localID, instanceID, *file))
        return nullptr;
    Object* object = nullptr;
    // File ids in the stored data are relative to this file, so it is made active for the read. It
    // is popped before awakening, whose code must not have its references resolved against it.
    m_ActiveFiles.push_back(fileIndex);
    file->ReadObject(localID, instanceID, kCreateObjectDefault, true, object);
    m_ActiveFiles.pop_back();
    if (object != nullptr)
    {
        object->CheckConsistency();
        object->AwakeAfterLoad(kDidLoadFromDisk);
    }
    return object;
}

bool PersistentManager::ReloadFromDisk(Object* object)
{
    ManagerLock lock(*this);
    int fileIndex;
    int localID;
    if (object == nullptr || !m_Remapper.InstanceIDToFileAndLocalID(object->GetInstanceID(), fileIndex, localID))
    {
        ErrorString("Trying to reload asset from disk that is not stored on disk");
        return false;
    }
    SerializedFile* file = GetStream(fileIndex);
    // The class has to match because the stored fields are read into the existing object.
    if (file == nullptr || !file->IsAvailable(localID) || file->GetClassIDForLocalID(localID) != object->GetClassID())
    {
        ErrorString("Trying to reload asset but can't find object on disk");
        return false;
    }

    // Read into a scratch object first: reading over the live one would leave
    // it half overwritten when the stored bytes turn out to be damaged.
    const int instanceID = object->GetInstanceID();
    m_ActiveFiles.push_back(fileIndex);
    Object* probe = nullptr;
    file->ReadObject(localID, instanceID, kCreateObjectFromNonMainThread, false, probe);
    if (probe == nullptr)
    {
        m_ActiveFiles.pop_back();
        ErrorString("Trying to reload asset but can't find object on disk");
        return false;
    }
    // The probe has the live object's instance id and served only to show that the data can be
    // read, so it is freed before the real read.
    Object::DestructAndFree(probe);
    file->ReadObject(localID, instanceID, kCreateObjectDefault, true, object);
    m_ActiveFiles.pop_back();
    object->CheckConsistency();
    object->AwakeAfterLoad(kDidLoadFromDisk);
    return true;
}

// Tells whether the object could be loaded without creating it, though the file may be opened.
// Objects loaded on another thread or still loading count at once. Otherwise the file must hold
// the local id, it must not be a scene object, and its class must be known, concrete and have a
// factory.
bool PersistentManager::IsObjectAvailable(int instanceID)
{
    ManagerLock lock(*this);
    {
        RecursiveLock::AutoLock integrationLock(m_IntegrationMutex);
        if (m_ThreadLoaded.Contains(instanceID) || m_LoadingSet.count(instanceID) != 0)
            return true;
    }
    int fileIndex;
    int localID;
    if (!m_Remapper.InstanceIDToFileAndLocalID(instanceID, fileIndex, localID))
        return false;
    SerializedFile* file = GetStream(fileIndex);
    if (file == nullptr || !file->IsAvailable(localID) || IsSceneObject(fileIndex, localID, *file))
        return false;
    const Object::RTTI* rtti = Object::ClassIDToRTTI(file->GetClassIDForLocalID(localID));
    return rtti != nullptr && !rtti->isAbstract && rtti->factory != nullptr;
}

// Appends to out without clearing it. A listed object that had no instance id gets one, so listing
// a file can use up ids. On false, out is unchanged.
bool PersistentManager::ListFileObjects(const std::string& path, std::vector<GlobalManagerTableEntry>& out)
{
    SerializedFile* file = GetSerializedFile(path);
    if (file == nullptr)
        return false;
    std::vector<int> localIDs;
    file->GetAllLocalIDs(localIDs);
    for (int localID : localIDs)
        out.push_back(
            GlobalManagerTableEntry{file->GetClassIDForLocalID(localID), GetInstanceIDForPath(path, localID)});
    return true;
}

// ---------------------------------------------------------------------------
// The process's manager

void InitPersistentManager()
{
    // A second call does nothing, so the existing manager and its ids survive.
    if (gPersistentManager != nullptr)
        return;
    gPersistentManager = new PathNamePersistentManager(kCacheBlockCount);
    SetObjectStore(gPersistentManager);
}

void CleanupPersistentManager()
{
    if (gPersistentManager == nullptr)
        return;
    // Detached first, so the object store does not refer to the manager while it is being
    // destroyed. Resetting the pointer afterwards lets InitPersistentManager create a new one.
    SetObjectStore(nullptr);
    delete gPersistentManager;
    gPersistentManager = nullptr;
}

PersistentManager* GetPersistentManagerPtr()
{
    return gPersistentManager;
}

// Valid only between InitPersistentManager and CleanupPersistentManager, as the pointer is
// dereferenced without a check. Outside that span GetPersistentManagerPtr returns null.
PersistentManager& GetPersistentManager()
{
    return *gPersistentManager;
}
