#include "Runtime/Core/BaseClasses/ManagerContext.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ObjectStore.h"
#include "Runtime/Core/Logging/Assert.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"

namespace
{
// Zero-initialised before any constructor runs; ids are filled at start-up.
ManagerContext gContext;
bool gClassIDsInitialized = false;

const char* const kSlotClassNames[kManagerCount] = {
    "PlayerSettings",   "InputManager",      "TagManager",      "AudioManager",       "ScriptMapper",
    "MonoManager",      "GraphicsSettings",  "TimeManager",     "DelayedCallManager", "PhysicsManager",
    "BuildSettings",    "QualitySettings",   "ResourceManager", "NetworkManager",     "MasterServerInterface",
    "NavMeshLayers",    "Physics2DSettings", "SceneSettings",   "RenderSettings",     "HaloManager",
    "LightmapSettings", "NavMeshSettings",
};

bool ValidSlot(int slot)
{
    return slot >= 0 && slot < kManagerCount;
}

Object* CreateManagerFromCode(int classID)
{
    Object* manager = Object::CreateObjectOfClass(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (manager == nullptr)
        return nullptr;
    manager->Reset();
    manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    manager->SetName(Object::ClassIDToString(classID).c_str());
    return manager;
}

std::string Format(const char* format, int a, int b)
{
    char buffer[128];
    std::snprintf(buffer, sizeof(buffer), format, a, b);
    return buffer;
}
} // namespace

const ManagerContext& GetManagerContext()
{
    return gContext;
}

const char* GetManagerSlotClassName(int slot)
{
    return ValidSlot(slot) ? kSlotClassNames[slot] : "";
}

int GetManagerSlotClassID(int slot)
{
    if (!ValidSlot(slot) || !gClassIDsInitialized)
        return -1;
    return gContext.m_ManagerClassIDs[slot];
}

void InitializeManagerSlotClassIDs()
{
    for (int slot = 0; slot < kManagerCount; slot++)
    {
        gContext.m_ManagerClassIDs[slot] = -1;
        int classID = Object::StringToClassID(kSlotClassNames[slot]);
        if (classID >= 0 && Object::ClassIDToRTTI(classID) != nullptr)
            gContext.m_ManagerClassIDs[slot] = classID;
    }
    gClassIDsInitialized = true;
}

Object* GetGameManager(int slot)
{
    return ValidSlot(slot) ? gContext.m_Managers[slot] : nullptr;
}

Object* GetGameManagerRaw(int slot)
{
    return GetGameManager(slot);
}

Object* GetGameManagerObject(int slot)
{
    return GetGameManager(slot);
}

bool HasGameManager(int slot)
{
    return GetGameManager(slot) != nullptr;
}

void SetGameManager(int slot, Object* manager)
{
    ORVEX_ASSERT_MAIN_THREAD();
    if (ValidSlot(slot))
        gContext.m_Managers[slot] = manager;
}

void CollectGlobalManagersOfFile(const std::string& path, std::vector<GlobalManagerTableEntry>& outTable)
{
    ReadGlobalManagersOfFile(path, outTable);
}

bool ReadGlobalManagersOfFile(const std::string& path, std::vector<GlobalManagerTableEntry>& outTable)
{
    outTable.clear();
    IObjectStore* store = GetObjectStore();
    if (store != nullptr)
        store->Lock();

    std::vector<GlobalManagerTableEntry> objects;
    const bool listed = store != nullptr && store->ListFileObjects(path, objects);
    if (listed)
    {
        for (const GlobalManagerTableEntry& entry : objects)
            if (Object::IsDerivedFromClassID(entry.classID, ClassID(GlobalGameManager)))
                outTable.push_back(entry);
        // Stable, so of two objects of one class the file's first one is found.
        std::stable_sort(outTable.begin(), outTable.end(),
                         [](const GlobalManagerTableEntry& a, const GlobalManagerTableEntry& b)
                         { return a.classID < b.classID; });
    }

    if (store != nullptr)
        store->Unlock();
    return listed;
}

Object* FindGlobalManagerInTable(const std::vector<GlobalManagerTableEntry>& table, int classID)
{
    auto it = std::lower_bound(table.begin(), table.end(), classID,
                               [](const GlobalManagerTableEntry& e, int id) { return e.classID < id; });
    if (it == table.end() || it->classID != classID)
        return nullptr;
    Object* object = DereferenceInstanceID(it->instanceID);
    if (object == nullptr || Object::ClassIDToRTTI(object->GetClassID()) == nullptr)
        return nullptr;
    return object;
}

std::string PreloadGlobalManagerSettings(const std::string& path)
{
    std::vector<GlobalManagerTableEntry> table;
    const bool listed = ReadGlobalManagersOfFile(path, table);

    static const int kSettingsSlots[5] = {kPlayerSettings, kInputManager, kBuildSettings, kGraphicsSettings,
                                          kQualitySettings};
    for (int i = 0; i < 5; i++)
    {
        int slot = kSettingsSlots[i];
        int classID = GetManagerSlotClassID(slot);
        Object* manager = classID == -1 ? nullptr : FindGlobalManagerInTable(table, classID);
        SetGameManager(slot, manager);
        if (manager == nullptr || !manager->IsDerivedFrom(classID))
        {
            // Which manager, and why: the file, the object or its data.
            const char* name = GetManagerSlotClassName(slot);
            bool inFile = false;
            for (const GlobalManagerTableEntry& entry : table)
                inFile = inFile || entry.classID == classID;
            std::string reason;
            if (!listed)
                reason = "'" + path + "' could not be read";
            else if (!inFile)
                reason = "'" + path + "' holds no " + name;
            else
                reason = std::string("the ") + name + " of '" + path + "' could not be loaded";
            return Format("Could..... not preload global game manager #%i   i=%i", slot, i) + " (" + reason + ")";
        }
    }
    return std::string();
}

std::string PlayerLoadGlobalManagers(const std::string& path)
{
    std::vector<GlobalManagerTableEntry> table;
    CollectGlobalManagersOfFile(path, table);

    for (int slot = 0; slot < kGlobalManagerCount; slot++)
    {
        int classID = GetManagerSlotClassID(slot);
        if (classID == -1)
        {
            gContext.m_Managers[slot] = nullptr;
            continue;
        }
        Object* manager = FindGlobalManagerInTable(table, classID);
        if (manager == nullptr)
        {
            manager = CreateManagerFromCode(classID);
            // Named, and why: the data holds none, so its settings are the code's defaults.
            ConsolePrintf(
                "Loading manager failed, creating from code %d (%s): '%s' holds none, its defaults are used\n", classID,
                Object::ClassIDToString(classID).c_str(), path.c_str());
        }
        gContext.m_Managers[slot] = manager;
    }

    std::string problems = ValidateGlobalManagerSlots();
    if (!problems.empty())
        return "PlayerLoadGlobalManagers: " + problems + "\n";

    if (IObjectStore* store = GetObjectStore())
        store->ResetInstanceIDRanges();
    else
        ResetRuntimeInstanceIDCounter();
    return std::string();
}

std::string ValidateGlobalManagerSlots()
{
    std::vector<Object*> managers;
    Object::FindObjectsOfClass(ClassID(GameManager), &managers, false);

    std::string problems;
    for (int slot = 0; slot < kManagerCount; slot++)
    {
        gContext.m_Managers[slot] = nullptr;
        int classID = GetManagerSlotClassID(slot);
        if (classID == -1)
            continue;
        int count = 0;
        Object* found = nullptr;
        for (Object* manager : managers)
        {
            if (manager->IsDerivedFrom(classID))
            {
                count++;
                found = manager;
            }
        }
        if (count == 1)
            gContext.m_Managers[slot] = found;
        else if (slot < kGlobalManagerCount)
            problems += (count == 0 ? " Missing " : " Too many instances of ") + Object::ClassIDToString(classID);
    }
    return problems;
}

void AssignManagersFromLoadedObjects(LoadedObjectAwakeQueue& awakeQueue)
{
    awakeQueue.SortAndAwakeBucket(LoadedObjectAwakeQueue::kManagersBucket,
                                  AwakeFromLoadMode(kDidLoadFromDisk | kDidLoadThreaded));
    awakeQueue.ClearBucket(LoadedObjectAwakeQueue::kManagersBucket);

    std::vector<Object*> managers;
    Object::FindObjectsOfClass(ClassID(GameManager), &managers, false);
    std::map<int, std::vector<Object*>> byClass;
    for (Object* manager : managers)
        byClass[manager->GetClassID()].push_back(manager);
    for (auto& group : byClass)
        std::sort(group.second.begin(), group.second.end(), std::less<Object*>());

    for (int slot = 0; slot < kManagerCount; slot++)
    {
        gContext.m_Managers[slot] = nullptr;
        int classID = GetManagerSlotClassID(slot);
        if (classID == -1)
            continue;
        auto group = byClass.find(classID);
        if (group == byClass.end())
        {
            gContext.m_Managers[slot] = CreateManagerFromCode(classID);
            continue;
        }
        if (group->second.size() > 1)
            ErrorString("Multiple managers are loaded of type: " + Object::ClassIDToString(classID));
        gContext.m_Managers[slot] = group->second.front();
    }
}

void CollectLevelGameManagerIDs(std::vector<int>& outIDs)
{
    for (int slot = 0; slot < kManagerCount; slot++)
    {
        Object* manager = gContext.m_Managers[slot];
        if (manager != nullptr && manager->IsDerivedFrom(ClassID(LevelGameManager)))
            outIDs.push_back(manager->GetInstanceID());
    }
}

void DestroyLevelGameManagers()
{
    std::vector<int> ids;
    CollectLevelGameManagerIDs(ids);
    // By id: destroying one manager may take others with it.
    for (int id : ids)
    {
        Object* manager = FindObjectByInstanceID(id);
        if (manager != nullptr)
            DestroyObjectWithChecks(manager, false);
    }
}
