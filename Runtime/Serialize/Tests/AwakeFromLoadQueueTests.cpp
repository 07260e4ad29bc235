#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/Tests/PersistentManagerTestFixture.h"

using namespace PersistTests;

namespace
{
int ExecutionOrderOfTestBehaviour(Object& behaviour)
{
    return static_cast<QueueTestComponent&>(behaviour).m_ExecutionOrder;
}
} // namespace

class AwakeQueueTest : public PersistentManagerTest
{
protected:
    // An object of the class under a chosen positive id, registered.
    Object& Make(int classID, int instanceID)
    {
        Object* object = CreateQueueTestObject(classID, instanceID);
        EXPECT_NE(nullptr, object) << "class " << classID;
        m_Made.push_back(instanceID);
        return *object;
    }

    void TearDown() override
    {
        // Chosen positive ids must not outlive the test: file loads hand them out.
        for (int id : m_Made)
            DeleteObjectNowSkipPersistence(FindObjectByInstanceID(id));
        PersistentManagerTest::TearDown();
    }

    std::vector<int> m_Made;
};

TEST_F(AwakeQueueTest, ClassesGoToTheirBuckets)
{
    const struct
    {
        int classID;
        int bucket;
    } cases[] = {
        {ClassID(Animator), LoadedObjectAwakeQueue::kAnimatorBucket},
        {ClassID(MonoBehaviour), LoadedObjectAwakeQueue::kMonoBehaviourBucket},
        {ClassID(TerrainData), LoadedObjectAwakeQueue::kTerrainDataBucket},
        {ClassID(Rigidbody2D), LoadedObjectAwakeQueue::kRigidbodyBucket},
        {ClassID(Rigidbody), LoadedObjectAwakeQueue::kRigidbodyBucket},
        {ClassID(GameObject), LoadedObjectAwakeQueue::kGameObjectAndComponentBucket},
        {ClassID(Canvas), LoadedObjectAwakeQueue::kCanvasBucket},
        {ClassID(Transform), LoadedObjectAwakeQueue::kGameObjectAndComponentBucket},
        // Derived from the script behaviour's id, but only the exact id counts.
        {kQueueTestDerivedBehaviourID, LoadedObjectAwakeQueue::kGameObjectAndComponentBucket},
        {kQueueTestManagerID, LoadedObjectAwakeQueue::kManagersBucket},
        {ClassID(TagManager), LoadedObjectAwakeQueue::kManagersBucket},
        {kPMTestAssetID, LoadedObjectAwakeQueue::kAssetsBucket},
        {4000, LoadedObjectAwakeQueue::kAssetsBucket},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.bucket, LoadedObjectAwakeQueue::BucketForClassID(c.classID)) << "class " << c.classID;
}

TEST_F(AwakeQueueTest, AwakeAllRunsBucketsInOrderAndEachBucketByInstanceID)
{
    LoadedObjectAwakeQueue queue;
    // Added in an order that is neither the bucket order nor the id order.
    queue.Add(Make(ClassID(MonoBehaviour), 30));
    queue.Add(Make(ClassID(GameObject), 40));
    queue.Add(Make(ClassID(MonoBehaviour), 10));
    queue.Add(Make(kQueueTestComponentID, 38));
    queue.Add(Make(ClassID(Canvas), 44));
    queue.Add(Make(ClassID(Rigidbody2D), 46));
    queue.Add(Make(kPMTestAssetID, 48));
    queue.Add(Make(ClassID(MonoBehaviour), 20));
    queue.Add(Make(ClassID(TerrainData), 50));
    queue.Add(Make(ClassID(Animator), 52));
    queue.Add(Make(kQueueTestManagerID, 54));
    EXPECT_EQ(11, queue.GetCount());
    TakeAwakes();

    queue.AwakeAll(AwakeFromLoadMode(3));
    const std::vector<AwakeRecord> awakes = TakeAwakes();
    // The GameObject itself records nothing; its bucket-mate 38 shows the bucket's place.
    EXPECT_EQ((std::vector<int>{54, 48, 46, 44, 38, 52, 50, 10, 20, 30}), AwakeOrder(awakes));
    for (const AwakeRecord& record : awakes)
        EXPECT_EQ(3, record.mode);
}

TEST_F(AwakeQueueTest, ExecutionOrderSortsOnlyScriptBehavioursWithTiesByHigherIdFirst)
{
    SetScriptExecutionOrderFunction(ExecutionOrderOfTestBehaviour);
    LoadedObjectAwakeQueue queue;
    const struct
    {
        int instanceID;
        int order;
    } behaviours[] = {{6, 0}, {5, -100}, {7, 0}};
    for (const auto& b : behaviours)
    {
        QueueTestComponent& behaviour = static_cast<QueueTestComponent&>(Make(ClassID(MonoBehaviour), b.instanceID));
        behaviour.m_ExecutionOrder = b.order;
        queue.Add(behaviour);
    }
    queue.Add(Make(kQueueTestComponentID, 90));
    queue.Add(Make(kQueueTestComponentID, 80));
    EXPECT_EQ(-100, GetScriptExecutionOrder(5));
    EXPECT_EQ(0, GetScriptExecutionOrder(90)) << "not a script behaviour";
    EXPECT_EQ(0, GetScriptExecutionOrder(12345)) << "no such object";
    TakeAwakes();

    queue.AwakeAllInExecutionOrder(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_EQ((std::vector<int>{90, 80, 5, 7, 6}), AwakeOrder(TakeAwakes()));
}

TEST_F(AwakeQueueTest, ObjectsDestroyedBeforeTheirTurnAreSkipped)
{
    LoadedObjectAwakeQueue queue;
    queue.Add(Make(kQueueTestComponentID, 60));
    Object& doomed = *SerializeTests::NewTestObject<PMTestAsset>();
    queue.Add(doomed);
    queue.Add(Make(kQueueTestComponentID, 62));
    DeleteObjectNowSkipPersistence(FindObjectByInstanceID(60));
    DeleteObjectNowSkipPersistence(&doomed);
    TakeAwakes();

    queue.AwakeAll(kDidLoadFromDisk);
    EXPECT_EQ((std::vector<int>{62}), AwakeOrder(TakeAwakes()));

    queue.Clear();
    EXPECT_EQ(0, queue.GetCount());
    queue.AwakeAll(kDidLoadFromDisk);
    EXPECT_TRUE(TakeAwakes().empty());
}

TEST_F(AwakeQueueTest, RegisteringMakesObjectsReadOnAnotherThreadFindable)
{
    Object* object = Object::CreateObjectOfClass(kPMTestAssetID, 70, kMemBaseObject, kCreateObjectFromNonMainThread);
    ASSERT_NE(nullptr, object);
    m_Made.push_back(70);
    EXPECT_EQ(nullptr, FindObjectByInstanceID(70));
    LoadedObjectAwakeQueue queue(kMemSerialization);
    queue.Add(*object);
    queue.RegisterInstanceIDs();
    EXPECT_EQ(object, FindObjectByInstanceID(70));
    EXPECT_EQ(kPMTestAssetID, object->GetClassID());
}

TEST_F(AwakeQueueTest, AddingManyAtOnceFillsBucketsAsSingleAddsAndReservesOnlyWhatEachTakes)
{
    // Runs of one class broken by others, so a remembered class must be let go.
    const struct
    {
        int classID;
        int instanceID;
    } objects[] = {
        {kPMTestAssetID, 100},      {kPMTestAssetID, 102},         {ClassID(MonoBehaviour), 104},
        {kPMTestAssetID, 106},      {kQueueTestComponentID, 108},  {kQueueTestComponentID, 110},
        {kQueueTestManagerID, 112}, {ClassID(MonoBehaviour), 114}, {kPMTestAssetID, 116},
    };
    std::vector<LoadedObjectAwakeQueue::Item> items;
    LoadedObjectAwakeQueue oneByOne;
    for (const auto& o : objects)
    {
        Object& object = Make(o.classID, o.instanceID);
        items.push_back(LoadedObjectAwakeQueue::Item{&object, o.instanceID, o.classID});
        oneByOne.Add(object);
    }
    LoadedObjectAwakeQueue atOnce;
    atOnce.Add(Make(kPMTestAssetID, 98)); // already holding one: growth adds to it
    atOnce.AddItems(items.data(), items.size());

    EXPECT_EQ(oneByOne.GetCount() + 1, atOnce.GetCount());
    for (int bucket = 0; bucket < LoadedObjectAwakeQueue::kBucketCount; bucket++)
    {
        const LoadedObjectAwakeQueue::Bucket& expected = oneByOne.GetBucket(bucket);
        const LoadedObjectAwakeQueue::Bucket& actual = atOnce.GetBucket(bucket);
        const size_t skip = bucket == LoadedObjectAwakeQueue::kAssetsBucket ? 1 : 0;
        ASSERT_EQ(expected.size() + skip, actual.size()) << "bucket " << bucket << " got the wrong objects";
        for (size_t i = 0; i < expected.size(); i++)
        {
            EXPECT_EQ(expected[i].object, actual[i + skip].object) << "bucket " << bucket << " place " << i;
            EXPECT_EQ(expected[i].instanceID, actual[i + skip].instanceID);
            EXPECT_EQ(expected[i].classID, actual[i + skip].classID);
        }
        EXPECT_EQ(actual.size(), actual.capacity()) << "bucket " << bucket << " holds room it will never use";
    }
}
