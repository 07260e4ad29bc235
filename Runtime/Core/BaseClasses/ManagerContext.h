#pragma once

// The fixed table of managers that exist once: 17 global ones loaded from the
// game's main data file and kept for the run, 5 per-level ones replaced with
// every loaded level. Main thread only.

#include <string>
#include <vector>

class Object;
class LoadedObjectAwakeQueue;

enum ManagerSlot
{
    kPlayerSettings = 0,
    kInputManager = 1,
    kTagManager = 2,
    kAudioManager = 3,
    kScriptMapper = 4,
    kMonoManager = 5,
    kGraphicsSettings = 6,
    kTimeManager = 7,
    kDelayedCallManager = 8,
    kPhysicsManager = 9,
    kBuildSettings = 10,
    kQualitySettings = 11,
    kResourceManager = 12,
    kNetworkManager = 13,
    kMasterServerInterface = 14,
    kNavMeshLayers = 15,
    kPhysics2DSettings = 16,
    kGlobalManagerCount = 17,
    kSceneSettings = 17,
    kRenderSettings = 18,
    kHaloManager = 19,
    kLightmapSettings = 20,
    kNavMeshSettings = 21,
    kManagerCount = 22,
};

struct ManagerContext
{
    Object* m_Managers[kManagerCount];
    int m_ManagerClassIDs[kManagerCount];
};

const ManagerContext& GetManagerContext();

// The registry name of the class each slot holds.
const char* GetManagerSlotClassName(int slot);
// -1 until InitializeManagerSlotClassIDs, and for classes this build lacks.
int GetManagerSlotClassID(int slot);

// Looks every slot's class up in the class registry; run after it is built.
void InitializeManagerSlotClassIDs();

Object* GetGameManager(int slot);
Object* GetGameManagerRaw(int slot);
Object* GetGameManagerObject(int slot);
bool HasGameManager(int slot);
void SetGameManager(int slot, Object* manager);

// One global manager object of a file.
struct GlobalManagerTableEntry
{
    int classID;
    int instanceID;
};

// The objects of the file that derive from GlobalGameManager, sorted by class
// id; without an object store every file is empty.
void CollectGlobalManagersOfFile(const std::string& path, std::vector<GlobalManagerTableEntry>& outTable);
// The same; false when the store cannot list the file.
bool ReadGlobalManagersOfFile(const std::string& path, std::vector<GlobalManagerTableEntry>& outTable);
// The object of the first entry of that class (loaded as needed), or null.
Object* FindGlobalManagerInTable(const std::vector<GlobalManagerTableEntry>& table, int classID);

// The five settings managers the graphics start needs; "" or an error text
// naming the first that failed, and why.
std::string PreloadGlobalManagerSettings(const std::string& path);
// Loads or creates the global managers, then checks every slot; "" or an error text.
std::string PlayerLoadGlobalManagers(const std::string& path);
// Refills every slot from the live managers; " Missing X" / " Too many instances of X"
// pieces for global slots without exactly one manager.
std::string ValidateGlobalManagerSlots();
// After a load: awakes the loaded managers and refills all slots, creating the missing ones.
void AssignManagersFromLoadedObjects(LoadedObjectAwakeQueue& awakeQueue);

void CollectLevelGameManagerIDs(std::vector<int>& outIDs);
void DestroyLevelGameManagers();
