// Threaded loading: objects read on the preload thread wait in the
// thread-loaded list, unregistered, until the main thread integrates them.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/Core/Threads/ProgressSignal.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/ByteArrayTransfer.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"

namespace
{
const double kIntegrationWaitStep = 0.1;
const AwakeFromLoadMode kThreadedAwakeMode = AwakeFromLoadMode(kDidLoadFromDisk | kDidLoadThreaded);

void StepProgress(LoadProgress* progress)
{
    if (progress != nullptr)
        progress->Step();
}

// Whole-file loads pass over objects whose class this build cannot produce;
// they are named here so a missing class does not go unnoticed.
void ReportObjectsThatCannotBeProduced(const SerializedFile& file)
{
    for (const ObjectTableEntry& entry : file.GetObjectTable())
    {
        if (entry.isDestroyed != 0)
            continue;
        const Object::RTTI* rtti = Object::ClassIDToRTTI(entry.classID);
        if (rtti == nullptr || rtti->factory == nullptr)
            ErrorString(FormatString("Could not produce class with ID %d", int(entry.classID)));
    }
}
} // namespace

// While one file is loaded whole, or one of its objects is read on the
// loading thread, its references resolve against it directly: the loading
// thread holds the manager lock, and every read of the file's objects in that
// time has it as the active file. Set on the file for its lifetime, only
// where references would have gone to this manager anyway.
class PersistentManager::WholeFileReferences final : public FileReferenceConverter
{
public:
    WholeFileReferences(PersistentManager& manager, SerializedFile& file, int fileIndex)
        : m_Manager(manager),
          m_File(file),
          m_FileIndex(fileIndex),
          m_Set(file.GetReferenceConverter() == nullptr && GetObjectStore() == &manager)
    {
        if (m_Set)
            m_File.SetReferenceConverter(this);
    }
    ~WholeFileReferences() override
    {
        if (m_Set)
            m_File.SetReferenceConverter(nullptr);
    }
    WholeFileReferences(const WholeFileReferences&) = delete;
    WholeFileReferences& operator=(const WholeFileReferences&) = delete;
    void InstanceIDToFileReference(int instanceID, FileIdentifierPair& out) override
    {
        m_Manager.InstanceIDToLocalFileReference(instanceID, out);
    }
    void FileReferenceToInstanceID(const FileIdentifierPair& fileRef, int& out) override
    {
        out = m_Manager.ReferenceOfFileToInstanceID(m_FileIndex, fileRef.fileID, fileRef.pathID);
    }

private:
    PersistentManager& m_Manager;
    SerializedFile& m_File;
    int m_FileIndex;
    bool m_Set;
};

ThreadLoadedEntry* PersistentManager::AddThreadLoadedEntry(int instanceID)
{
    RecursiveLock::AutoLock lock(m_IntegrationMutex);
    return m_ThreadLoaded.Add(instanceID);
}

ThreadLoadedEntry* PersistentManager::AddThreadLoadedEntryIfNew(int instanceID)
{
    RecursiveLock::AutoLock lock(m_IntegrationMutex);
    if (m_LoadingSet.count(instanceID) != 0)
        return nullptr;
    return m_ThreadLoaded.AddIfAbsent(instanceID);
}

bool PersistentManager::FindThreadLoadedEntry(int instanceID, Object*& object)
{
    // Read under the lock: the main thread may integrate (and free) the entry at any time.
    RecursiveLock::AutoLock lock(m_IntegrationMutex);
    const ThreadLoadedEntry* entry = m_ThreadLoaded.Find(instanceID);
    object = entry != nullptr ? entry->object : nullptr;
    return entry != nullptr;
}

bool PersistentManager::IsLoadingOrThreadLoaded(int instanceID)
{
    RecursiveLock::AutoLock lock(m_IntegrationMutex);
    return m_LoadingSet.count(instanceID) != 0 || m_ThreadLoaded.Contains(instanceID);
}

void PersistentManager::ClearLoadingSet()
{
    RecursiveLock::AutoLock lock(m_IntegrationMutex);
    m_LoadingSet.clear();
}

void PersistentManager::ReadObjectOnLoadingThread(SerializedFile& file, int localID, int instanceID, bool persistent,
                                                  LoadProgress* progress)
{
    // The entry exists before the read, so a reference back to this object
    // met while reading (directly or through another object) finds it.
    ReadIntoThreadLoadedEntry(file, localID, *AddThreadLoadedEntry(instanceID), persistent, progress);
}

void PersistentManager::ReadIntoThreadLoadedEntry(SerializedFile& file, int localID, ThreadLoadedEntry& entry,
                                                  bool persistent, LoadProgress* progress)
{
    // The object is set as soon as it is produced, so a reference back to it
    // met during its own read finds it. Its byte arrays may borrow the mapped
    // file's bytes until its awake has made what it keeps its own.
    ByteArrayLoans loans;
    file.ReadObject(localID, entry.instanceID, kCreateObjectFromNonMainThread, persistent, entry.object, &loans);
    StepProgress(progress);
    if (entry.object != nullptr)
    {
        entry.classID = entry.object->GetClassID();
        entry.object->AwakeOnLoadingThread();
        // The file may close as soon as this returns.
        if (loans.Settle() > 0)
            AssertString(FormatString("The loading-thread awake of a %s kept bytes borrowed from its file",
                                      Object::ClassIDToString(entry.classID).c_str()));
    }
    // Publishes everything written into the object to the integrating thread.
    entry.completed.store(1, std::memory_order_release);
}

void PersistentManager::FilterLoadedIDs(int* ids, int count)
{
    {
        RecursiveLock::AutoLock lock(m_IntegrationMutex);
        for (int i = 0; i < count; i++)
            if (ids[i] != 0 && m_ThreadLoaded.Contains(ids[i]))
                ids[i] = 0;
    }
    ObjectCreationLock objectLock;
    ZeroLiveInstanceIDs(ids, count);
}

Object* PersistentManager::ReadObjectThreaded(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    Lock();
    Object* object = nullptr;
    if (FindThreadLoadedEntry(instanceID, object))
    {
        Unlock();
        return object;
    }
    // Already integrated: a second object under the id would shadow it.
    if (Object* live = FindObjectByInstanceID(instanceID))
    {
        Unlock();
        return live;
    }
    int fileIndex;
    int localID;
    SerializedFile* file = nullptr;
    if (InstanceIDToFileAndLocalID(instanceID, fileIndex, localID))
        file = GetStream(fileIndex);
    if (file == nullptr)
    {
        Unlock();
        return nullptr;
    }
    // Ids of a fresh-id file load (met by a nested read during it) are not file objects.
    const bool persistent = !m_Remapper.IsInPreallocatedRange(instanceID);
    if (persistent && RefuseSceneObject(fileIndex, localID, instanceID, *file))
    {
        Unlock();
        return nullptr;
    }
    {
        RecursiveLock::AutoLock lock(m_IntegrationMutex);
        m_LoadingSet.insert(instanceID);
    }
    PushActiveFile(fileIndex);
    // Every read pushes its own file, so the file is the active one for each
    // of the object's references, nested reads of other files included.
    {
        WholeFileReferences references(*this, *file, fileIndex);
        ReadObjectOnLoadingThread(*file, localID, instanceID, persistent, nullptr);
    }
    PopActiveFile();
    FindThreadLoadedEntry(instanceID, object);
    Unlock();
    return object;
}

void PersistentManager::LoadObjectsThreaded(const int* instanceIDs, int count, LoadProgress* progress)
{
    if (count <= 0 || instanceIDs == nullptr)
        return;
    Lock();
    std::vector<int> ids(instanceIDs, instanceIDs + count);
    FilterLoadedIDs(ids.data(), count);
    for (int id : ids)
    {
        // A repeated id, or one a nested read already loaded, is read once.
        if (id == 0 || IsLoadingOrThreadLoaded(id))
        {
            StepProgress(progress);
            continue;
        }
        int fileIndex;
        int localID;
        SerializedFile* file = nullptr;
        if (InstanceIDToFileAndLocalID(id, fileIndex, localID))
            file = GetStream(fileIndex);
        if (file == nullptr || RefuseSceneObject(fileIndex, localID, id, *file))
        {
            StepProgress(progress);
            continue;
        }
        PushActiveFile(fileIndex);
        // As in a single read: the object's references resolve against its file.
        {
            WholeFileReferences references(*this, *file, fileIndex);
            ReadObjectOnLoadingThread(*file, localID, id, true, progress);
        }
        PopActiveFile();
    }
    ClearLoadingSet();
    Unlock();
}

int PersistentManager::LoadFileCompletelyThreaded(const std::string& path, const int* localIDs, int* instanceIDsOut,
                                                  int count, int mode, LoadProgress* progress)
{
    Lock();
    const int fileIndex = InsertPathName(path, true);
    SerializedFile* file = GetStream(fileIndex);
    if (file == nullptr)
    {
        Unlock();
        return 1;
    }

    std::vector<int> allLocalIDs;
    std::vector<int> ownInstanceIDs;
    if (count == -1)
    {
        file->GetAllLocalIDs(allLocalIDs);
        // Every entry listed: none was left out for its class.
        if (allLocalIDs.size() != file->GetObjectTable().size())
            ReportObjectsThatCannotBeProduced(*file);
        localIDs = allLocalIDs.data();
        count = int(allLocalIDs.size());
        if (progress != nullptr)
            progress->total += float(count);
        ownInstanceIDs.resize(allLocalIDs.size());
        instanceIDsOut = ownInstanceIDs.data();
    }
    if (count <= 0 || localIDs == nullptr || instanceIDsOut == nullptr)
    {
        Unlock();
        return 0;
    }

    const bool freshIDs = mode == kLoadFileFreshIDs;
    if (freshIDs)
    {
        const int largest = std::max(0, *std::max_element(localIDs, localIDs + count));
        const int smallest = *std::min_element(localIDs, localIDs + count);
        const int64_t first = int64_t(m_Remapper.GetHighestInstanceID()) + 2;
        const int64_t last = first + 2 * int64_t(largest);
        // Ids are first + 2 x local id: a negative local id would fall on ids
        // already handed out, and a huge one past the id range.
        if (smallest < 0 || last > INT_MAX - 2)
        {
            ErrorString(FormatString("The objects of '%s' cannot be loaded with fresh instance ids: their local ids "
                                     "(%d to %d) do not fit the id range. Nothing was loaded.",
                                     path.c_str(), smallest, largest));
            Unlock();
            return 1;
        }
        m_Remapper.SetHighestInstanceID(int(last));
        m_Remapper.SetPreallocatedRange(int(first), int(last), fileIndex);
        for (int i = 0; i < count; i++)
            instanceIDsOut[i] = int(first + 2 * int64_t(localIDs[i]));
    }
    else
    {
        m_Remapper.GetOrCreateInstanceIDs(fileIndex, localIDs, count, instanceIDsOut);
        FilterLoadedIDs(instanceIDsOut, count);
    }

    {
        RecursiveLock::AutoLock lock(m_IntegrationMutex);
        m_ThreadLoaded.Reserve(m_ThreadLoaded.Size() + size_t(count));
    }
    PushActiveFile(fileIndex);
    file->BeginWholeFileRead();
    {
        WholeFileReferences references(*this, *file, fileIndex);
        for (int i = 0; i < count; i++)
        {
            const int id = instanceIDsOut[i];
            // A local id listed twice (or met by a nested read) is read once.
            ThreadLoadedEntry* entry = id != 0 ? AddThreadLoadedEntryIfNew(id) : nullptr;
            if (entry == nullptr)
            {
                StepProgress(progress);
                continue;
            }
            ReadIntoThreadLoadedEntry(*file, localIDs[i], *entry, !freshIDs, progress);
        }
    }
    file->EndWholeFileRead();
    PopActiveFile();
    ClearLoadingSet();
    if (freshIDs)
        m_Remapper.ClearPreallocatedRange();
    Unlock();
    return 0;
}

void PersistentManager::AllowIntegrationAndWait()
{
    {
        RecursiveLock::AutoLock lock(m_IntegrationMutex);
        m_AllowIntegration.store(true, std::memory_order_release);
    }
    GetLoaderProgressSignal().Notify();
    for (;;)
    {
        // Read before the look, so an integration between the two wakes the wait.
        const uint64_t seen = m_IntegratedSignal->Current();
        bool empty;
        {
            RecursiveLock::AutoLock lock(m_IntegrationMutex);
            empty = m_ThreadLoaded.Empty();
        }
        if (empty)
            break;
        m_IntegratedSignal->WaitPast(seen, kIntegrationWaitStep);
    }
    RecursiveLock::AutoLock lock(m_IntegrationMutex);
    m_AllowIntegration.store(false, std::memory_order_release);
}

void PersistentManager::MoveThreadLoadedObjectsToAwakeQueue(LoadedObjectAwakeQueue& queue)
{
    RecursiveLock::AutoLock lock(m_IntegrationMutex);
    // The entries carry what the queue needs, so the objects are not visited here.
    std::vector<LoadedObjectAwakeQueue::Item> items;
    items.reserve(m_ThreadLoaded.Size());
    m_ThreadLoaded.ForEach(
        [&items](ThreadLoadedEntry& entry)
        {
            if (entry.object != nullptr)
                items.push_back(LoadedObjectAwakeQueue::Item{entry.object, entry.instanceID, entry.classID});
        });
    queue.AddItems(items.data(), items.size());
    m_ThreadLoaded.Clear();
    m_IntegratedSignal->Notify();
}

bool PersistentManager::IntegrateEntryNow(int instanceID, Object*& object)
{
    // One look under the lock both tells whether the id waits here and takes
    // its entry: the main thread meets most of a level's objects this way,
    // through the references of those integrated before them.
    object = nullptr;
    m_IntegrationMutex.Lock();
    ThreadLoadedEntry* found = m_ThreadLoaded.Find(instanceID);
    if (found == nullptr)
    {
        m_IntegrationMutex.Unlock();
        return false;
    }
    if (found->completed.load(std::memory_order_acquire) == 0)
    {
        m_IntegrationMutex.Unlock();
        ErrorString("Internal thread activation error. Activating object that has not been fully thread loaded.");
        return true;
    }
    object = found->object;
    m_ThreadLoaded.Remove(found);
    if (object != nullptr)
    {
        ObjectCreationLock objectLock;
        Object::RegisterLoadedInstanceID(object);
    }
    const bool emptied = m_ThreadLoaded.Empty();
    m_IntegrationMutex.Unlock();
    if (emptied)
        m_IntegratedSignal->Notify();
    if (object != nullptr)
    {
        object->CheckConsistency();
        object->AwakeAfterLoad(kThreadedAwakeMode);
    }
    return true;
}

void PersistentManager::IntegrateThreadedObjects(float timeLimit)
{
    if (!m_AllowIntegration.load(std::memory_order_acquire))
        return;
    if (!m_IntegrationMutex.TryLock())
        return;
    if (m_ThreadLoaded.Empty() || !m_AllowIntegration.load(std::memory_order_acquire))
    {
        m_IntegrationMutex.Unlock();
        return;
    }
    const double start = GetTimeSinceStartup();
    for (;;)
    {
        ThreadLoadedEntry* head = m_ThreadLoaded.Front();
        if (head->completed.load(std::memory_order_acquire) == 0)
        {
            m_IntegrationMutex.Unlock();
            ErrorString("Stalling Integration because ThreadAwake for object is not completed");
            return;
        }
        Object* object = head->object;
        m_ThreadLoaded.Remove(head);
        if (object != nullptr)
        {
            {
                ObjectCreationLock objectLock;
                Object::RegisterLoadedInstanceID(object);
            }
            // Awake code may load further objects, which needs the manager lock.
            m_IntegrationMutex.Unlock();
            object->CheckConsistency();
            object->AwakeAfterLoad(kThreadedAwakeMode);
        }
        else
            m_IntegrationMutex.Unlock();

        if (!m_AllowIntegration.load(std::memory_order_acquire) || !m_IntegrationMutex.TryLock())
            return;
        if (m_ThreadLoaded.Empty())
        {
            m_IntegrationMutex.Unlock();
            // The loading thread waits for exactly this.
            m_IntegratedSignal->Notify();
            return;
        }
        if (GetTimeSinceStartup() - start > double(timeLimit))
        {
            m_IntegrationMutex.Unlock();
            return;
        }
    }
}

void PersistentManager::IntegrateAllThreadedObjects()
{
    LoadedObjectAwakeQueue queue(kMemSerialization);
    MoveThreadLoadedObjectsToAwakeQueue(queue);
    queue.RegisterInstanceIDs();
    queue.CheckConsistencyAll();
    queue.AwakeAll(kThreadedAwakeMode);
}

bool PersistentManager::HasThreadLoadedObjects()
{
    RecursiveLock::AutoLock lock(m_IntegrationMutex);
    return !m_ThreadLoaded.Empty();
}

Object* PersistentManager::FindThreadLoadedObject(int instanceID)
{
    RecursiveLock::AutoLock lock(m_IntegrationMutex);
    const ThreadLoadedEntry* found = m_ThreadLoaded.Find(instanceID);
    if (found == nullptr || found->completed.load(std::memory_order_acquire) == 0)
        return nullptr;
    return found->object;
}

void PersistentManager::AwakeQueue(LoadedObjectAwakeQueue& queue)
{
    queue.CheckConsistencyAll();
    queue.AwakeAll(kThreadedAwakeMode);
}
