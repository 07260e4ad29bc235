/*
 * Sorts loaded objects into buckets by class and awakens them bucket by bucket, so that kinds
 * others rely on come first. Items enter through Add or AddItems; RegisterInstanceIDs then makes
 * their ids resolvable, which the consistency and awake passes depend on because they look every
 * object up by id. Awakening leaves the items in place until Clear or ClearBucket. The script
 * execution order comes from a process-wide function pointer that may be absent.
 */
#include "Runtime/Serialize/AwakeFromLoadQueue.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "Runtime/Core/BaseClasses/InstanceIDRegistration.h"

namespace
{
// Atomic so that it can be installed on one thread and read on another; the release store pairs
// with the acquire load in GetScriptExecutionOrder.
std::atomic<ScriptExecutionOrderFunction> gScriptExecutionOrder{nullptr};
} // namespace

LoadedObjectAwakeQueue::LoadedObjectAwakeQueue(MemLabelId label)
{
    for (Bucket& bucket : m_Buckets)
        bucket.set_memory_label(label);
}

void LoadedObjectAwakeQueue::Reserve(size_t count)
{
    // Starts at bucket 1, so the managers bucket gets no capacity from this hint.
    for (int bucket = kAssetsBucket; bucket < kBucketCount; bucket++)
        m_Buckets[bucket].reserve(count);
}

int LoadedObjectAwakeQueue::BucketForClassID(int classID)
{
    // Exact ids first: a class derived from one of these is not meant.
    switch (classID)
    {
    case ClassID(Animator):
        return kAnimatorBucket;
    case ClassID(MonoBehaviour):
        return kMonoBehaviourBucket;
    case ClassID(TerrainData):
        return kTerrainDataBucket;
    case ClassID(Rigidbody2D):
    case ClassID(Rigidbody):
        return kRigidbodyBucket;
    case ClassID(GameObject):
        return kGameObjectAndComponentBucket;
    case ClassID(Canvas):
        return kCanvasBucket;
    default:
        break;
    }
    // Has to follow the switch: an Animator is a component too and would otherwise land in this
    // bucket.
    if (Object::IsDerivedFromClassID(classID, ClassID(Component)))
        return kGameObjectAndComponentBucket;
    if (Object::IsDerivedFromClassID(classID, ClassID(GameManager)))
        return kManagersBucket;
    return kAssetsBucket;
}

void LoadedObjectAwakeQueue::Add(Object& object)
{
    const int classID = object.GetClassID();
    m_Buckets[BucketForClassID(classID)].push_back(Item{&object, object.GetInstanceID(), classID});
}

void LoadedObjectAwakeQueue::AddItems(const Item* items, size_t count)
{
    // Loads mostly bring long stretches of one class: the bucket of the last
    // class is kept rather than walked up the class tree again.
    std::vector<uint8_t> buckets(count);
    size_t counts[kBucketCount] = {};
    int lastClassID = -1;
    int lastBucket = kAssetsBucket;
    // The first pass picks buckets and counts them, the second adds the items. Three items of
    // classes A, A, B cost two look-ups, not three.
    for (size_t i = 0; i < count; i++)
    {
        const int classID = items[i].classID;
        if (classID != lastClassID)
        {
            lastBucket = BucketForClassID(classID);
            lastClassID = classID;
        }
        buckets[i] = uint8_t(lastBucket);
        counts[lastBucket]++;
    }
    for (int bucket = 0; bucket < kBucketCount; bucket++)
        if (counts[bucket] != 0)
            m_Buckets[bucket].reserve(m_Buckets[bucket].size() + counts[bucket]);
    // Going through the items in their given order keeps that order within each bucket.
    for (size_t i = 0; i < count; i++)
        m_Buckets[buckets[i]].push_back(items[i]);
}

void LoadedObjectAwakeQueue::RegisterInstanceIDs()
{
    ObjectCreationLock lock;
    // The registration gets the address of the first object pointer and the size of an Item as its
    // stride, so it walks the bucket in place. An empty bucket has no front item to point at.
    for (Bucket& bucket : m_Buckets)
        if (!bucket.empty())
            RegisterLoadedInstanceIDs(&bucket.front().object, bucket.size(), sizeof(Item));
}

void LoadedObjectAwakeQueue::AwakeAll(AwakeFromLoadMode mode)
{
    for (int bucket = 0; bucket < kBucketCount; bucket++)
        SortAndAwakeBucket(bucket, mode);
}

void LoadedObjectAwakeQueue::AwakeAllInExecutionOrder(AwakeFromLoadMode mode)
{
    for (int bucket = 0; bucket < kBucketCount; bucket++)
    {
        Bucket& items = m_Buckets[bucket];
        if (bucket == kMonoBehaviourBucket && items.size() > 1)
        {
            // Each behaviour's order is looked up once, not at every
            // comparison; order and id rank every item apart, so the sorted
            // sequence is the same.
            std::vector<std::pair<int, Item>> ranked;
            ranked.reserve(items.size());
            for (const Item& item : items)
                ranked.emplace_back(GetScriptExecutionOrder(item.instanceID), item);
            // Lower order first, then higher id: ids 10 and 12 with order 0 and id 8 with order -5
            // awake as 8, 12, 10. SortAndAwakeBucket breaks no such ties and goes by ascending id
            // alone.
            std::sort(ranked.begin(), ranked.end(),
                      [](const std::pair<int, Item>& a, const std::pair<int, Item>& b)
                      {
                          if (a.first != b.first)
                              return a.first < b.first;
                          return a.second.instanceID > b.second.instanceID;
                      });
            for (size_t i = 0; i < ranked.size(); i++)
                items[i] = ranked[i].second;
        }
        AwakeBucket(bucket, mode);
    }
}

void LoadedObjectAwakeQueue::SortAndAwakeBucket(int bucket, AwakeFromLoadMode mode)
{
    Bucket& items = m_Buckets[bucket];
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.instanceID < b.instanceID; });
    AwakeBucket(bucket, mode);
}

void LoadedObjectAwakeQueue::AwakeBucket(int bucket, AwakeFromLoadMode mode)
{
    // By index: an awake call may add to this queue's storage elsewhere, and
    // each object is looked up again since an earlier awake may have destroyed it.
    Bucket& items = m_Buckets[bucket];
    // The size is read again on each pass, so items added to this very bucket during an awake are
    // reached as well.
    for (size_t i = 0; i < items.size(); i++)
    {
        Object* object = DereferenceInstanceID(items[i].instanceID);
        if (object != nullptr)
            object->AwakeAfterLoad(mode);
    }
}

void LoadedObjectAwakeQueue::CheckConsistencyAll()
{
    // Goes by id, as awakening does, so an object that no longer resolves is passed over.
    for (Bucket& items : m_Buckets)
        for (size_t i = 0; i < items.size(); i++)
            if (Object* object = DereferenceInstanceID(items[i].instanceID))
                object->CheckConsistency();
}

void LoadedObjectAwakeQueue::ClearBucket(int bucket)
{
    Bucket& items = m_Buckets[bucket];
    // The label is carried over to the fresh bucket, so later items are still allocated under it.
    const MemLabelId label = items.get_memory_label();
    items = Bucket(label);
}

void LoadedObjectAwakeQueue::Clear()
{
    for (int bucket = 0; bucket < kBucketCount; bucket++)
        ClearBucket(bucket);
}

int LoadedObjectAwakeQueue::GetCount() const
{
    int count = 0;
    for (const Bucket& bucket : m_Buckets)
        count += int(bucket.size());
    return count;
}

void SetScriptExecutionOrderFunction(ScriptExecutionOrderFunction function)
{
    gScriptExecutionOrder.store(function, std::memory_order_release);
}

int GetScriptExecutionOrder(int instanceID)
{
    Object* object = DereferenceInstanceID(instanceID);
    // An id that resolves to nothing, or to something other than a script behaviour, ranks as
    // order 0, level with behaviours that have no special order.
    if (object == nullptr || !object->IsDerivedFrom(ClassID(MonoBehaviour)))
        return 0;
    // Loaded once into a local, so the null test and the call see the same function even if
    // another is installed meanwhile.
    ScriptExecutionOrderFunction function = gScriptExecutionOrder.load(std::memory_order_acquire);
    return function != nullptr ? function(*object) : 0;
}
