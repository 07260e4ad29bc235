#pragma once

// Objects waiting for their AwakeAfterLoad, in eight buckets awakened in order:
// game managers, other assets, rigid bodies, canvases, game objects and
// components, animators, terrain data, script behaviours. Within a bucket
// objects keep the order in which they were added.

#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"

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

    explicit LoadedObjectAwakeQueue(int capacityHint = 0);

    void Add(Object& object);
    static int BucketForClassID(int classID);
    // AwakeAfterLoad(mode) on every object that still resolves, bucket 0 to 7.
    void AwakeAll(AwakeFromLoadMode mode);
    void SortAndAwakeBucket(int bucket, AwakeFromLoadMode mode);
    void ClearBucket(int bucket);
    const std::vector<Item>& GetBucket(int bucket) const { return m_Buckets[bucket]; }
    int GetCount() const;

private:
    std::vector<Item> m_Buckets[kBucketCount];
};
