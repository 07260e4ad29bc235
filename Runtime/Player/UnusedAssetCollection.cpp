#include "Runtime/Player/UnusedAssetCollection.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/BaseClasses/ObjectWalk.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/CommonScriptClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/ReferenceRemapper.h"

namespace
{
constexpr int kDirectMappingLimit = 63999;
constexpr uint32_t kAssetGCTransferFlags = 0x2002000;

typedef std::chrono::steady_clock Clock;

double MillisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(to - from).count();
    return double(ns) * 1e-9 * 1000.0;
}

int CountLiveObjects()
{
    return Object::FindInstanceIDsOfClass(ClassID(Object), nullptr, false);
}

// Inline: the collector asks it for every object it marks.
inline bool IsLeafClass(int classID)
{
    switch (classID)
    {
    case 27:  // Texture
    case 28:  // Texture2D
    case 43:  // Mesh
    case 78:  // TagManager
    case 84:  // RenderTexture
    case 89:  // Cubemap
    case 94:  // ScriptMapper
    case 115: // MonoScript
    case 117: // Texture3D
    case 142: // AssetBundle
    case 147: // ResourceManager
    case 149: // NetworkManager
    case 150: // PreloadData
    case 158: // WebCamTexture
        return true;
    default:
        return false;
    }
}

class Collector;

struct LivenessWalkEnd
{
    void operator()(ScriptingLivenessState* walk) const { ScriptingLivenessEnd(walk); }
};

// Marks every id an object's reference pass reports; ids stay unchanged.
class GenericSlowGarbageCollector : public GenerateIDFunctor
{
public:
    explicit GenericSlowGarbageCollector(Collector& collector)
        : m_Collector(collector)
    {
    }
    int GenerateInstanceID(int instanceID, uint32_t metaFlags) override;

private:
    Collector& m_Collector;
};

class Collector
{
public:
    struct Entry
    {
        Object* object;
        int instanceID;
        int classID;
        bool marked;
        bool persistent;
    };

    explicit Collector(bool includeScriptReferences)
        : m_IncludeScripts(includeScriptReferences)
    {
    }

    // liveCount: how many objects there are, for the room of the entries.
    void FindLiveObjects(int liveCount)
    {
        m_Generation = GetObjectDestroyGeneration();
        std::vector<Object*> objects;
        AppendRegisteredObjects(objects);
        m_Kinds.assign(size_t(std::max(ObjectDerivation::gClassCount, 0)), 0);
        m_Entries.reserve(size_t(std::max(liveCount, 0)));
        // An entry is pushed once, when it is first marked: the stack never
        // holds more than there are objects, and needs no growth checks.
        m_MarkStack.reset(new int[objects.size()]);

        // Scene hierarchy objects are never collected nor traversed: one
        // leaves its place to the last object not yet taken, so that the
        // entries have the order that dropping them from a full list of
        // entries, last into the gap, gave.
        size_t front = 0;
        size_t back = objects.size();
        while (front < back)
        {
            Object& object = *objects[front];
            const int classID = object.GetClassID();
            const uint8_t kinds = KindsOf(classID);
            if ((kinds & kKindObject) == 0)
            {
                front++;
                continue;
            }
            const bool persistent = object.IsPersistent();
            if (!persistent && (classID == ClassID(GameObject) || classID == ClassID(Transform)))
            {
                --back;
                while (back > front && (KindsOf(objects[back]->GetClassID()) & kKindObject) == 0)
                    --back;
                objects[front] = objects[back];
                continue;
            }
            front++;
            const bool dontSave = (object.GetHideFlags() & kDontSave) != 0;
            bool root;
            if (!persistent && classID == ClassID(MonoBehaviour))
            {
                // A behaviour whose game object is gone is kept only by DontSave.
                const int goID = static_cast<Component&>(object).GetGameObjectInstanceID();
                root = (goID != 0 && FindObjectByInstanceIDUnlocked(goID) != nullptr) || dontSave;
            }
            else if (!persistent && (kinds & kKindComponent) != 0)
                root = true;
            else if (classID == ClassID(AssetBundle))
                root = true;
            else if ((kinds & kKindGlobalManager) != 0)
            {
                // Global managers live for the run. One pushed out of its slot
                // (a duplicate met by a level load) stays alive, and holders of
                // the one that was in the slot before must not see it freed.
                root = true;
            }
            else
                root = dontSave;
            m_Entries.push_back({&object, object.GetInstanceID(), classID, root, persistent});
            if (root && (kinds & kKindLeaf) == 0)
                m_MarkStack[m_MarkCount++] = int(m_Entries.size() - 1);
        }
    }

    void CreateObjectMapping()
    {
        int largest = 0;
        int smallest = 0;
        for (const Entry& entry : m_Entries)
            if (!entry.marked)
            {
                largest = std::max(largest, entry.instanceID);
                smallest = std::min(smallest, entry.instanceID);
            }
        // Ids made at run time count down from zero: they get a table of
        // their own, indexed by the negated id, rather than a node each.
        const bool direct = largest <= kDirectMappingLimit;
        const bool directBelow = smallest >= -kDirectMappingLimit;
        if (direct)
            m_DirectMap.assign(size_t(largest) + 1, -1);
        if (directBelow)
            m_DirectMapBelow.assign(size_t(-smallest) + 1, -1);
        for (size_t i = 0; i < m_Entries.size(); i++)
        {
            const Entry& entry = m_Entries[i];
            if (entry.marked)
                continue;
            if (direct && entry.instanceID > 0)
                m_DirectMap[size_t(entry.instanceID)] = int(i);
            else if (directBelow && entry.instanceID < 0)
                m_DirectMapBelow[size_t(-entry.instanceID)] = int(i);
            else
                m_HashMap[entry.instanceID] = int(i);
        }
    }

    void MarkObjects()
    {
        for (int slot = 0; slot < kManagerCount; slot++)
            if (Object* manager = GetGameManagerRaw(slot))
                Mark(manager->GetInstanceID());

        if (m_IncludeScripts)
        {
            ScriptingClassPtr engineObject = GetCommonScriptClasses().engineObject;
            if (engineObject != nullptr)
            {
                m_Walk.reset(
                    ScriptingLivenessBegin(engineObject, m_Entries.size() * 2, &Collector::OnScriptObjectsLive, this));
                ScriptingLivenessFromStatics(m_Walk.get());
            }
        }

        GenericSlowGarbageCollector visitor(*this);
        while (m_MarkCount != 0)
        {
            const int index = m_MarkStack[--m_MarkCount];
            Traverse(m_Entries[size_t(index)], visitor);
        }
        m_Walk.reset();
    }

    void Mark(int instanceID)
    {
        if (instanceID == 0)
            return;
        const int index = Lookup(instanceID);
        if (index < 0)
            return;
        Entry& entry = m_Entries[size_t(index)];
        if (entry.marked)
            return;
        entry.marked = true;
        if (!IsLeafClass(entry.classID))
            m_MarkStack[m_MarkCount++] = index;
    }

    // The unmarked objects and their ids, and those of them that are behaviours.
    void CollectUnmarked(std::vector<Object*>& objects, std::vector<int>& ids, std::vector<size_t>& behaviours) const
    {
        for (const Entry& entry : m_Entries)
            if (!entry.marked)
            {
                if (entry.classID == ClassID(MonoBehaviour))
                    behaviours.push_back(ids.size());
                objects.push_back(entry.object);
                ids.push_back(entry.instanceID);
            }
    }

    // The destroy count when the entries' objects were taken: they are alive
    // while it stays.
    uint32_t Generation() const { return m_Generation; }

private:
    int Lookup(int instanceID) const
    {
        if (instanceID > 0 && !m_DirectMap.empty())
            return size_t(instanceID) < m_DirectMap.size() ? m_DirectMap[size_t(instanceID)] : -1;
        if (instanceID < 0 && !m_DirectMapBelow.empty())
        {
            const size_t below = size_t(-int64_t(instanceID));
            return below < m_DirectMapBelow.size() ? m_DirectMapBelow[below] : -1;
        }
        auto it = m_HashMap.find(instanceID);
        return it != m_HashMap.end() ? it->second : -1;
    }

    enum : uint8_t
    {
        kKindKnown = 1,
        kKindObject = 2,
        kKindComponent = 4,
        kKindGlobalManager = 8,
        kKindLeaf = 16,
    };

    // What the collection asks of a class, worked out once per class: each
    // object would otherwise test the derivation matrix three times.
    uint8_t KindsOf(int classID)
    {
        if (unsigned(classID) >= m_Kinds.size())
            return kKindKnown;
        uint8_t& kinds = m_Kinds[size_t(classID)];
        if (kinds == 0)
            kinds =
                uint8_t(kKindKnown | (Object::IsDerivedFromClassID(classID, ClassID(Object)) ? kKindObject : 0) |
                        (Object::IsDerivedFromClassID(classID, ClassID(Component)) ? kKindComponent : 0) |
                        (Object::IsDerivedFromClassID(classID, ClassID(GlobalGameManager)) ? kKindGlobalManager : 0) |
                        (IsLeafClass(classID) ? kKindLeaf : 0));
        return kinds;
    }

    static void OnScriptObjectsLive(ScriptingObjectPtr* objects, size_t count, void* userData)
    {
        Collector& self = *static_cast<Collector*>(userData);
        for (size_t i = 0; i < count; i++)
            self.Mark(ScriptingObjectGetInstanceID(objects[i]));
    }

    void Traverse(const Entry& entry, GenericSlowGarbageCollector& visitor)
    {
        Object& object = *entry.object;
        switch (entry.classID)
        {
        case ClassID(GameObject):
        {
            GameObject& go = static_cast<GameObject&>(object);
            for (int i = 0; i < go.GetComponentCount(); i++)
                Mark(go.GetComponentContainer()[size_t(i)].component.GetInstanceID());
            return;
        }
        case ClassID(Transform):
        {
            Transform& transform = static_cast<Transform&>(object);
            Mark(transform.GetGameObjectInstanceID());
            for (Transform::iterator it = transform.begin(); it != transform.end(); ++it)
                Mark(it->GetInstanceID());
            Mark(transform.GetParentLink().GetInstanceID());
            return;
        }
        case ClassID(MonoBehaviour):
            if (m_IncludeScripts)
            {
                MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(object);
                Mark(behaviour.GetGameObjectInstanceID());
                Mark(behaviour.GetScriptInstanceID());
                if (m_Walk != nullptr)
                {
                    if (behaviour.GetInstance() != nullptr)
                        ScriptingLivenessFromRoot(behaviour.GetInstance(), m_Walk.get());
                    // A suspended coroutine's enumerator holds what its body
                    // captured; nothing else may reference those assets.
                    m_Enumerators.clear();
                    behaviour.GetCoroutineEnumerators(m_Enumerators);
                    for (ScriptingObjectPtr enumerator : m_Enumerators)
                        ScriptingLivenessFromRoot(enumerator, m_Walk.get());
                }
                return;
            }
            break;
        default:
            break;
        }
        ReferenceRemapper remapper(kAssetGCTransferFlags, false);
        remapper.SetGenerateIDFunctor(&visitor);
        object.TransferReferences(remapper);
    }

    bool m_IncludeScripts;
    uint32_t m_Generation = 0;
    std::vector<Entry> m_Entries;
    std::vector<uint8_t> m_Kinds;
    std::vector<int> m_DirectMap;
    std::vector<int> m_DirectMapBelow;
    std::unordered_map<int, int> m_HashMap;
    std::unique_ptr<int[]> m_MarkStack;
    size_t m_MarkCount = 0;
    std::unique_ptr<ScriptingLivenessState, LivenessWalkEnd> m_Walk;
    std::vector<ScriptingObjectPtr> m_Enumerators;
};

int GenericSlowGarbageCollector::GenerateInstanceID(int instanceID, uint32_t /*metaFlags*/)
{
    m_Collector.Mark(instanceID);
    return instanceID;
}
} // namespace

bool IsAssetGCLeafClass(int classID)
{
    return IsLeafClass(classID);
}

void GarbageCollectSharedAssets(bool includeScriptReferences)
{
    const Clock::time_point start = Clock::now();
    const int countAtStart = CountLiveObjects();

    Collector collector(includeScriptReferences);
    collector.FindLiveObjects(countAtStart);
    const Clock::time_point found = Clock::now();
    collector.CreateObjectMapping();
    const Clock::time_point mapped = Clock::now();
    collector.MarkObjects();
    const Clock::time_point marked = Clock::now();

    if (CountLiveObjects() != countAtStart)
        ErrorString("UnloadUnusedAssets incorrect caused some assets to load. This "
                    "can easily cause deadlocks or "
                    "crashes.");

    std::vector<Object*> unusedObjects;
    std::vector<int> unused;
    std::vector<size_t> unusedBehaviours;
    collector.CollectUnmarked(unusedObjects, unused, unusedBehaviours);
    // Script objects are disabled before they are unloaded; the destroy below
    // frees without messages. A disable may destroy another: once anything has
    // been destroyed, each is looked up again by its id. Until then the
    // entries' objects are the ids' objects still. An object's class never
    // changes, so the others need no look-up.
    const uint32_t generation = collector.Generation();
    for (size_t index : unusedBehaviours)
    {
        Object* object = GetObjectDestroyGeneration() == generation ? unusedObjects[index]
                                                                    : FindObjectByInstanceIDUnlocked(unused[index]);
        if (object != nullptr && object->GetClassID() == ClassID(MonoBehaviour))
            static_cast<MonoBehaviour*>(object)->CallDisableBeforeUnload();
    }
    if (GetObjectDestroyGeneration() == generation)
        DestroyObjectList(unusedObjects);
    else
        DestroyObjectsByInstanceID(unused.data(), int(unused.size()));
    const int countAfterDelete = CountLiveObjects();
    const Clock::time_point deleted = Clock::now();

    if (PersistentManager* pm = GetPersistentManagerPtr())
        pm->UnloadUnusedSerializedFiles();
    const Clock::time_point end = Clock::now();

    ConsolePrintf("\nUnloading %d unused Assets to reduce memory usage. Loaded "
                  "Objects now: %d.\n",
                  countAtStart - countAfterDelete, CountLiveObjects());
    ConsolePrintf("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms "
                  "MarkObjects: %f ms  DeleteObjects: "
                  "%f ms)\n\n",
                  MillisecondsBetween(start, end), MillisecondsBetween(start, found),
                  MillisecondsBetween(found, mapped), MillisecondsBetween(mapped, marked),
                  MillisecondsBetween(marked, deleted));
}
