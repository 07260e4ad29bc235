/*
 * Brings the objects of a loaded level, waiting in an awake queue, into the running scene. All
 * three integrations register the queue's instance IDs first, then close the file and awaken the
 * objects. The single and first-content loads also assign the loaded managers before the awake and
 * run the common manager tail after it. The additive load keeps the current managers and instead
 * folds the loaded lightmaps into the current list, moving the indices of the loaded objects to
 * match.
 */
#include "Runtime/Player/LevelLoading.h"

#include <cstdio>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Player/ModuleInterfaces/ILightmaps.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Player/UnusedAssetCollection.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace
{
// Renderer lightmap indices from this value up are left alone by the shift. With a shift of 3,
// index 5 becomes 8 while 254 stays 254.
constexpr int kFirstSpecialLightmapIndex = 254;

// Physics re-awake, the delayed calls due after a load and the quality level:
// the common tail of the single and first-content integrations.
void FinishLevelManagers()
{
    // Each of the three managers may be absent, and its step is then skipped.
    if (Object* physics = GetGameManagerRaw(kPhysicsManager))
        physics->AwakeAfterLoad(kDefaultAwakeFromLoad);
    if (DelayedCallManager* delayed = GetDelayedCallManagerPtr())
        delayed->Update(RunAfterLevelLoad);
    if (QualitySettings* quality = GetQualitySettingsRaw())
        quality->ApplySettings(-1, false);
}

Object* ResolveQueued(const LoadedObjectAwakeQueue::Item& item)
{
    return DereferenceInstanceID(item.instanceID);
}

bool IsClassOrDerived(const Object& object, int classID)
{
    return object.GetClassID() == classID || object.IsDerivedFrom(classID);
}
} // namespace

// An unknown mode gives an empty string and not null, so the result can go straight into a %s
// format.
const char* GetLightmapsModeName(int mode)
{
    switch (mode)
    {
    case 0:
        return "Single Lightmaps";
    case 1:
        return "Dual Lightmaps";
    case 2:
        return "Directional Lightmaps";
    case 3:
        return "RNM";
    default:
        return "";
    }
}

void LoadFileAndAwake(const std::string& path, LoadedObjectAwakeQueue& awakeQueue)
{
    PersistentManager& pm = GetPersistentManager();
    // The stream is closed before any object awakens; a memory stream stays open.
    if (!pm.IsMemoryStream(path))
        pm.UnloadStream(path);
    pm.AwakeQueue(awakeQueue);
}

// Tail of a single load: shared assets are collected first, then script memory if the scripting
// runtime has started, and the managers are finished last.
void ResetAfterLevelLoad()
{
    GarbageCollectSharedAssets(true);
    if (IsScriptingRuntimeStarted())
        ScriptingGCCollect();
    FinishLevelManagers();
}

// The loaded managers are assigned before the awake, so code that asks for a manager while
// awakening finds the new one.
void IntegrateLoadedLevel(const std::string& levelPath, LoadedObjectAwakeQueue& awakeQueue)
{
    awakeQueue.RegisterInstanceIDs();
    AssignManagersFromLoadedObjects(awakeQueue);
    LoadFileAndAwake(levelPath, awakeQueue);
    ResetAfterLevelLoad();
}

// Assigns no managers and runs no collection or manager tail, since the current scene goes on. The
// merge comes last, so the lightmap indices move only after the loaded objects have awakened.
void IntegrateAdditiveLevel(const std::string& levelPath, LoadedObjectAwakeQueue& awakeQueue)
{
    awakeQueue.RegisterInstanceIDs();
    LoadFileAndAwake(levelPath, awakeQueue);
    MergeLoadedLightmapSettings(awakeQueue);
}

// The old level managers are destroyed before the loaded ones are assigned. Unlike a single load,
// this collects neither assets nor script memory.
void IntegrateMainData(LoadedObjectAwakeQueue& awakeQueue)
{
    DestroyLevelGameManagers();
    awakeQueue.RegisterInstanceIDs();
    AssignManagersFromLoadedObjects(awakeQueue);
    LoadFileAndAwake("mainData", awakeQueue);
    FinishLevelManagers();
}

// Acts on the first lightmap settings object in the managers bucket and then returns. Lightmaps
// are merged only when current settings exist and the loaded ones hold at least one lightmap, but
// a loaded object that is not the current one is destroyed in either case.
void MergeLoadedLightmapSettings(LoadedObjectAwakeQueue& awakeQueue)
{
    const LoadedObjectAwakeQueue::Bucket& managers = awakeQueue.GetBucket(LoadedObjectAwakeQueue::kManagersBucket);
    for (const LoadedObjectAwakeQueue::Item& item : managers)
    {
        Object* loaded = ResolveQueued(item);
        if (loaded == nullptr || !IsClassOrDerived(*loaded, ClassID(LightmapSettings)))
            continue;

        ILightmaps& lightmaps = GetModule<ILightmaps>();
        Object* current = GetGameManagerRaw(kLightmapSettings);
        if (current != nullptr && current != loaded && lightmaps.GetLightmapCount(*loaded) > 0)
        {
            const int currentMode = lightmaps.GetLightmapsMode(*current);
            const int loadedMode = lightmaps.GetLightmapsMode(*loaded);
            // Differing modes do not stop the merge: the current mode stays and a warning names
            // both.
            if (currentMode != loadedMode)
            {
                char message[512];
                std::snprintf(message, sizeof(message),
                              "The loaded level has a different lightmaps mode than "
                              "the current one. Current: %s. "
                              "Loaded: %s. Will use: %s.",
                              GetLightmapsModeName(currentMode), GetLightmapsModeName(loadedMode),
                              GetLightmapsModeName(currentMode));
                WarningString(message);
            }
            // The shift must come before the append, because it reads the current count as its
            // offset. With 3 current and 2 loaded lightmaps, loaded indices 0 and 1 become 3 and
            // 4, where the append then puts them. After an append the count would be 5 and the
            // indices would point past the list.
            ShiftLightmapIndicesOfLoadedObjects(awakeQueue);
            // Looked up again: the shift sent messages to scripts.
            GetModule<ILightmaps>().AppendLightmaps(*current, *loaded);
        }
        // The loaded settings were only a carrier for the merge; the check spares them when they
        // are the current manager themselves.
        if (loaded != current)
            DestroyObjectWithChecks(loaded);
        return;
    }
}

// Adds the number of current lightmaps to the indices of the loaded renderers, then tells the
// loaded terrain behaviours to do the same.
void ShiftLightmapIndicesOfLoadedObjects(LoadedObjectAwakeQueue& awakeQueue)
{
    ILightmaps& lightmaps = GetModule<ILightmaps>();
    Object* current = GetGameManagerRaw(kLightmapSettings);
    if (current == nullptr)
        return;
    const int shift = lightmaps.GetLightmapCount(*current);
    // With no current lightmaps the loaded indices already fit.
    if (shift == 0)
        return;

    for (const LoadedObjectAwakeQueue::Item& item :
         awakeQueue.GetBucket(LoadedObjectAwakeQueue::kGameObjectAndComponentBucket))
    {
        // A queued ID may no longer lead to an object, so null is skipped here and in the loop
        // below.
        Object* object = FindObjectByInstanceID(item.instanceID);
        if (object == nullptr || !IsClassOrDerived(*object, ClassID(Renderer)))
            continue;
        const int index = lightmaps.GetRendererLightmapIndex(*object);
        if (index < kFirstSpecialLightmapIndex)
            lightmaps.SetRendererLightmapIndex(*object, index + shift);
    }

    // Terrains are recognised by the instance ID of the built-in "Terrain" script; 0 means it was
    // not found.
    int terrainScriptID = 0;
    if (BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr())
        if (Object* terrain = resources->GetResource(ClassID(MonoScript), "Terrain"))
            terrainScriptID = terrain->GetInstanceID();
    // A behaviour without a script has nothing to shift.
    if (terrainScriptID == 0)
        return;
    for (const LoadedObjectAwakeQueue::Item& item : awakeQueue.GetBucket(LoadedObjectAwakeQueue::kMonoBehaviourBucket))
    {
        MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour>(FindObjectByInstanceID(item.instanceID));
        if (behaviour == nullptr || behaviour->GetScriptInstanceID() != terrainScriptID)
            continue;
        // The message carries the offset, not a finished index, so the receiver has to add it to
        // its own.
        MessageArgument argument = MessageArgument::Int(shift);
        SendMessageToObject(behaviour, kShiftLightmapIndex, argument);
    }
}
