#include "Runtime/Serialize/AwakeFromLoadQueue.h"

LoadedObjectAwakeQueue::LoadedObjectAwakeQueue(int capacityHint)
{
    if (capacityHint > 0)
        for (std::vector<Item>& bucket : m_Buckets)
            bucket.reserve(size_t(capacityHint));
}

int LoadedObjectAwakeQueue::BucketForClassID(int classID)
{
    if (Object::IsDerivedFromClassID(classID, ClassID(GameManager)))
        return kManagersBucket;
    if (Object::IsDerivedFromClassID(classID, ClassID(MonoBehaviour)))
        return kMonoBehaviourBucket;
    if (Object::IsDerivedFromClassID(classID, ClassID(Animator)))
        return kAnimatorBucket;
    if (Object::IsDerivedFromClassID(classID, ClassID(Rigidbody)) ||
        Object::IsDerivedFromClassID(classID, ClassID(Rigidbody2D)))
        return kRigidbodyBucket;
    if (Object::IsDerivedFromClassID(classID, ClassID(Canvas)))
        return kCanvasBucket;
    if (Object::IsDerivedFromClassID(classID, ClassID(TerrainData)))
        return kTerrainDataBucket;
    if (Object::IsDerivedFromClassID(classID, ClassID(GameObject)) ||
        Object::IsDerivedFromClassID(classID, ClassID(Component)))
        return kGameObjectAndComponentBucket;
    return kAssetsBucket;
}

void LoadedObjectAwakeQueue::Add(Object& object)
{
    int classID = object.GetClassID();
    m_Buckets[BucketForClassID(classID)].push_back(Item{&object, object.GetInstanceID(), classID});
}

void LoadedObjectAwakeQueue::AwakeAll(AwakeFromLoadMode mode)
{
    for (int bucket = 0; bucket < kBucketCount; bucket++)
        SortAndAwakeBucket(bucket, mode);
}

void LoadedObjectAwakeQueue::SortAndAwakeBucket(int bucket, AwakeFromLoadMode mode)
{
    // Indexing, not iterators: an awake call may queue nothing here but may destroy others.
    std::vector<Item>& items = m_Buckets[bucket];
    for (size_t i = 0; i < items.size(); i++)
    {
        // Awake only what still resolves: an earlier awake may have destroyed it.
        Object* obj = FindObjectByInstanceIDUnlocked(items[i].instanceID);
        if (obj != nullptr)
            obj->AwakeAfterLoad(mode);
    }
}

void LoadedObjectAwakeQueue::ClearBucket(int bucket)
{
    m_Buckets[bucket].clear();
}

int LoadedObjectAwakeQueue::GetCount() const
{
    int count = 0;
    for (const std::vector<Item>& bucket : m_Buckets)
        count += int(bucket.size());
    return count;
}
