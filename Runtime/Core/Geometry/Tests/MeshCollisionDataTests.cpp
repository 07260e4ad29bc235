/*
 * Checks when MeshCollisionData creates, cooks, reuses and releases collision shapes, using a fake
 * physics module that logs its calls as text. The fixture registers the fake, and tests compare
 * the log with the exact expected sequence, so both the number and the order of calls matter. Two
 * routes are covered: direct creation on the first request, and cooking to a stream on the loading
 * thread followed by creation from that stream in AwakeFromLoad.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Geometry/MeshCollisionData.h"

namespace
{
// Stands in for the physics module: records every call, hands out fake handles.
class FakePhysics : public IMeshCollision
{
public:
    void* CreateMesh(Mesh&, MeshCollisionKind kind, const Matrix4x4f& transform) override
    {
        calls.push_back(std::string("create ") + (kind == kMeshCollisionTriangles ? "triangles" : "convex") +
                        (transform.IsIdentity() ? " identity" : " transformed"));
        // The address of an array slot serves as a distinct, non-null handle. Both creation
        // methods share the counter, so one test can create at most eight shapes.
        return &handles[next++];
    }
    bool CookToStream(Mesh&, MeshCollisionKind kind, const Matrix4x4f&, CookedMeshStream& out) override
    {
        calls.push_back(std::string("cook ") + (kind == kMeshCollisionTriangles ? "triangles" : "convex"));
        // The byte tags the stream with its kind, so CreateFromStream can log which stream it was
        // given: 10 for triangles, 11 for convex. It is written even when cooking fails, so a
        // failed cook leaves a non-empty stream and the caller has to go by the return value.
        out.push_back(uint8_t(kind + 10));
        return !failCooking;
    }
    void* CreateFromStream(const CookedMeshStream& stream, MeshCollisionKind kind) override
    {
        calls.push_back(std::string("from stream ") + std::to_string(stream[0]) +
                        (kind == kMeshCollisionTriangles ? " triangles" : " convex"));
        return &handles[next++];
    }
    void ReleaseTriangleMesh(void*) override { calls.push_back("release triangles"); }
    void ReleaseConvexMesh(void*) override { calls.push_back("release convex"); }

    std::vector<std::string> calls;
    bool failCooking = false;
    int handles[8] = {};
    int next = 0;
};

class MeshCollisionDataTest : public ::testing::Test
{
protected:
    // Declared before the registration, so the fake exists when it is registered and outlives that
    // registration on teardown.
    FakePhysics physics;
    ScopedModuleRegistration<IMeshCollision> registration{physics};
    // No real Mesh stands behind this reference, so it may only be passed along; the fake leaves
    // its Mesh parameters unnamed and never reads them.
    Mesh& mesh = *reinterpret_cast<Mesh*>(&storage);
    int storage = 0;
};

TEST_F(MeshCollisionDataTest, CooksOnFirstRequestOnly)
{
    MeshCollisionData data;
    void* triangles = data.GetTriangleMesh(mesh);
    EXPECT_NE(nullptr, triangles);
    // The second request must return the stored handle, which the call log below confirms by
    // holding a single triangle creation.
    EXPECT_EQ(triangles, data.GetTriangleMesh(mesh));
    EXPECT_NE(nullptr, data.GetConvexMesh(mesh));
    EXPECT_EQ((std::vector<std::string>{"create triangles identity", "create convex identity"}), physics.calls);
    // Clearing the log lets the next comparison cover the release calls alone.
    physics.calls.clear();
    data.Release();
    EXPECT_EQ((std::vector<std::string>{"release triangles", "release convex"}), physics.calls);
    EXPECT_EQ(nullptr, data.GetTriangleHandle());
}

TEST_F(MeshCollisionDataTest, StaleOnlyWithExistingShapes)
{
    MeshCollisionData data;
    data.MarkStale();
    EXPECT_FALSE(data.IsStale()) << "a mesh without collision data is not marked";
    // Creating one shape, here the convex one, is enough for MarkStale to take effect.
    data.GetConvexMesh(mesh);
    data.MarkStale();
    EXPECT_TRUE(data.IsStale());
}

TEST_F(MeshCollisionDataTest, PreparedStreamsBecomeMeshesOnThreadedAwake)
{
    MeshCollisionData data;
    data.PrepareOnLoadingThread(mesh, kMeshUsageTriangleCollision | kMeshUsageConvexCollision);
    EXPECT_TRUE(data.HasPreparedTriangleData());
    EXPECT_TRUE(data.HasPreparedConvexData());
    // The threaded flag turns the prepared streams into shapes and uses them up, and the disk flag
    // keeps the data from being marked stale.
    data.AwakeFromLoad(kDidLoadFromDisk | kDidLoadThreaded);
    EXPECT_FALSE(data.IsStale()) << "data loaded from disk is current";
    EXPECT_FALSE(data.HasPreparedTriangleData());
    EXPECT_FALSE(data.HasPreparedConvexData());
    EXPECT_NE(nullptr, data.GetTriangleHandle());
    EXPECT_NE(nullptr, data.GetConvexHandle());
    EXPECT_EQ((std::vector<std::string>{"cook triangles", "cook convex", "from stream 10 triangles",
                                        "from stream 11 convex"}),
              physics.calls);
}

TEST_F(MeshCollisionDataTest, AwakeWithoutDiskFlagMarksStaleAndKeepsStreamsWithoutThreadedFlag)
{
    MeshCollisionData data;
    data.PrepareOnLoadingThread(mesh, kMeshUsageTriangleCollision);
    EXPECT_FALSE(data.HasPreparedConvexData()) << "only what the usage flags ask for";
    // With neither flag set, the stream stays prepared, no shape is created, and the data counts
    // as stale although it has no handle yet.
    data.AwakeFromLoad(0);
    EXPECT_TRUE(data.IsStale());
    EXPECT_TRUE(data.HasPreparedTriangleData());
    EXPECT_EQ(nullptr, data.GetTriangleHandle());
}

TEST_F(MeshCollisionDataTest, FailedCookingLeavesNothingAndNoPhysicsMeansNoShapes)
{
    physics.failCooking = true;
    MeshCollisionData data;
    data.PrepareOnLoadingThread(mesh, kMeshUsageTriangleCollision);
    EXPECT_FALSE(data.HasPreparedTriangleData());

    // Empties the module slot while the fake itself lives on, so its log can still prove that
    // nothing reached it afterwards.
    GetModuleSlot<IMeshCollision>().Set(nullptr);
    MeshCollisionData plain;
    EXPECT_EQ(nullptr, plain.GetTriangleMesh(mesh));
    plain.PrepareOnLoadingThread(mesh, kMeshUsageConvexCollision);
    EXPECT_FALSE(plain.HasPreparedConvexData());
    plain.Release();
    // The single entry comes from the failed cook at the start of the test.
    EXPECT_EQ(std::vector<std::string>{"cook triangles"}, physics.calls) << "the unregistered module was called";
}
} // namespace
