#include "Runtime/Physics/Tests/PhysicsTestFixture.h"

#include <cstring>

#include "Runtime/Core/Geometry/DynamicVBO.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Physics/MemoryStream.h"

using namespace PhysicsTests;
using PhysicsKit::Recording::RecordingMesh;
using PhysicsKit::Recording::RecordingSDK;

namespace CollisionMeshTestsLocal
{
// The four corners of a unit square in z = 0.
const Vector3f kSquare[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
} // namespace CollisionMeshTestsLocal

using namespace CollisionMeshTestsLocal;

TEST(MemoryStreamTest, GrowsInSteadyStepsAndReadsOnlyWhatWasWritten)
{
    MemoryStream small(nullptr, 0);
    const uint8_t ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    small.storeBuffer(ten, sizeof(ten));
    EXPECT_EQ(4096u, small.GetCapacity());
    EXPECT_EQ(10u, small.GetSize());
    std::vector<uint8_t> big(5000, 7);
    MemoryStream large(nullptr, 0);
    large.storeBuffer(big.data(), uint32_t(big.size()));
    EXPECT_EQ(10000u, large.GetCapacity());

    // The room behind the ten bytes was never written: a read there reads nothing.
    uint8_t out[10] = {};
    small.readBuffer(out, 10);
    EXPECT_EQ(0, std::memcmp(out, ten, 10));
    EXPECT_EQ(0u, small.readDword()) << "past the written bytes, though within the capacity";
    EXPECT_EQ(10u, small.GetReadPosition()) << "a refused read does not move";

    // A stream over a given buffer reads all of it and writes none of it.
    uint8_t given[4] = {0x78, 0x56, 0x34, 0x12};
    MemoryStream over(given, 4);
    over.storeByte(9);
    EXPECT_EQ(0x12345678u, over.readDword());
    EXPECT_EQ(0x78, given[0]);
}

TEST_F(PhysicsTest, MeshesCookIntoWeldedTriangleListsTheKitReadsBack)
{
    struct Case
    {
        const char* name;
        std::vector<Vector3f> vertices;
        std::vector<std::pair<std::vector<int32_t>, int>> subMeshes; // indices, topology
        int flags;
        bool cooks;
        size_t vertexCount;
        std::vector<uint32_t> indices;
    };
    std::vector<Vector3f> doubled(kSquare, kSquare + 4);
    doubled.insert(doubled.end(), kSquare, kSquare + 4);
    const Case cases[] = {
        {"one triangle is cooked twice",
         {kSquare, kSquare + 4},
         {{{0, 1, 2}, kPrimitiveTriangles}},
         0,
         true,
         4,
         {0, 1, 2, 0, 1, 2}},
        {"a list and a strip become one list",
         {kSquare, kSquare + 4},
         {{{0, 1, 2}, kPrimitiveTriangles}, {{0, 1, 3, 2}, kPrimitiveTriangleStripDeprecated}},
         0,
         true,
         4,
         {0, 1, 2, 0, 1, 3, 3, 1, 2}},
        {"shared positions weld", doubled, {{{4, 5, 6, 4, 6, 7}, kPrimitiveTriangles}}, 0, true, 4, {0, 1, 2, 0, 2, 3}},
        {"flag 4 flips the winding",
         {kSquare, kSquare + 4},
         {{{0, 1, 2, 0, 2, 3}, kPrimitiveTriangles}},
         4,
         true,
         4,
         {0, 2, 1, 0, 3, 2}},
        {"flag 1 only transforms",
         {kSquare, kSquare + 4},
         {{{0, 1, 2, 0, 2, 3}, kPrimitiveTriangles}},
         1,
         true,
         4,
         {0, 1, 2, 0, 2, 3}},
        {"lines are refused", {kSquare, kSquare + 4}, {{{0, 1}, kPrimitiveLines}}, 0, false, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh& mesh = Make<Mesh>();
        mesh.SetVertices(c.vertices.data(), uint32_t(c.vertices.size()));
        mesh.SetSubMeshCount(uint32_t(c.subMeshes.size()), false);
        for (size_t s = 0; s < c.subMeshes.size(); ++s)
            ASSERT_TRUE(mesh.SetIndices(c.subMeshes[s].first.data(), uint32_t(c.subMeshes[s].first.size()), uint32_t(s),
                                        c.subMeshes[s].second));
        Matrix4x4f transform;
        transform.SetTranslate(Vector3f(0, 0, 5));
        void* kitMesh = CreateNxMeshFromMesh(mesh, false, transform, c.flags);
        EXPECT_EQ(c.cooks, kitMesh != nullptr);
        if (kitMesh == nullptr)
        {
            EXPECT_EQ(1, Log().Count("Failed to extract collision data: non-triangle mesh."));
            continue;
        }
        const RecordingMesh& cooked = RecordingSDK::MeshOf(kitMesh);
        EXPECT_EQ(c.vertexCount, cooked.vertices.size());
        EXPECT_EQ(c.indices, cooked.indices);
        EXPECT_EQ(c.flags != 0 ? 5.0f : 0.0f, cooked.vertices[0].z) << "any flags apply the transform";
    }
}

TEST_F(PhysicsTest, MeshesThatCannotBeReadCookNothing)
{
    Mesh& empty = Make<Mesh>();
    EXPECT_EQ(nullptr, CreateNxMeshFromMesh(empty, true, Matrix4x4f(), 0));
    EXPECT_TRUE(Log().Empty()) << "a mesh without vertices is no error";
    Mesh& closed = Make<Mesh>();
    closed.SetVertices(kSquare, 4);
    const int32_t triangle[3] = {0, 1, 2};
    ASSERT_TRUE(closed.SetIndices(triangle, 3, 0, kPrimitiveTriangles));
    closed.SetIsReadable(false);
    std::unique_ptr<MemoryStream> stream(CookMeshToStream(closed, false));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(0u, stream->GetSize()) << "a failed cooking leaves the stream empty";
    EXPECT_EQ(1, Log().Count("CollisionMeshData couldn't be created because the mesh has been marked as "
                             "non-accessible"));
}
