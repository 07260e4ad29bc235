#pragma once

// Objects that arrive together (a level, a preload, a set of copies) wait here
// for their AwakeAfterLoad, in eight buckets awakened in order: game managers,
// other assets, rigid bodies, canvases, game objects and components,
// animators, terrain data, script behaviours.

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Containers/DynamicArray.h"

class LoadedObjectAwakeQueue
{
public:
    enum
    {
        kManagersBucket = 0,
        kAssetsBucket,
        kRigidbodyBucket,
        kCanvasBucket,
        kGameObjectAndComponentBucket,
        kAnimatorBucket,
        kTerrainDataBucket,
        kMonoBehaviourBucket,
        kBucketCount,
    };

    struct Item
    {
        Object* object;
        int instanceID;
        int classID;
    };
    typedef DynamicArray<Item> Bucket;

    // Bucket storage is allocated under the label.
    explicit LoadedObjectAwakeQueue(MemLabelId label = kMemTempAlloc);
    LoadedObjectAwakeQueue(const LoadedObjectAwakeQueue&) = delete;
    LoadedObjectAwakeQueue& operator=(const LoadedObjectAwakeQueue&) = delete;

    // Capacity hint for buckets 1 to 7.
    void Reserve(size_t count);
    void Add(Object& object);
    // Adds the items (each an object with its own id and class id) in order,
    // growing each bucket by exactly what it receives (a hint for all of them
    // would be taken by every bucket).
    void AddItems(const Item* items, size_t count);
    static int BucketForClassID(int classID);

    // Under the object lock: class bits refreshed, ids entered in the id map.
    void RegisterInstanceIDs();
    // Loaded data is repaired before anything awakes: every object that still
    // resolves runs its consistency check, buckets 0 to 7 in the order added.
    void CheckConsistencyAll();
    // Every bucket sorted by instance id, then awakened, 0 to 7.
    void AwakeAll(AwakeFromLoadMode mode);
    // Buckets 0 to 7 in the order objects were added, except script behaviours,
    // which go by script execution order (equal orders: higher id first).
    void AwakeAllInExecutionOrder(AwakeFromLoadMode mode);
    // One bucket sorted by instance id and awakened.
    void SortAndAwakeBucket(int bucket, AwakeFromLoadMode mode);
    void ClearBucket(int bucket);
    void Clear();

    const Bucket& GetBucket(int bucket) const { return m_Buckets[bucket]; }
    int GetCount() const;

private:
    void AwakeBucket(int bucket, AwakeFromLoadMode mode);

    Bucket m_Buckets[kBucketCount];
};

// The execution order of a script behaviour's script. The script layer installs
// the look-up (the behaviour -> its script -> the script's order); without one,
// and for every other object, the order is 0.
typedef int (*ScriptExecutionOrderFunction)(Object& behaviour);
void SetScriptExecutionOrderFunction(ScriptExecutionOrderFunction function);
// Resolves the id (loading it when needed).
int GetScriptExecutionOrder(int instanceID);
