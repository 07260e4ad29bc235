/*
 * Turns a mesh into collision data and kit meshes. ExtractCollisionData gathers welded positions
 * and 16-bit triangle indices, CookMesh has the kit cook them into a MemoryStream, and
 * CreateNxMeshFromMesh has the SDK read that stream to make a convex or triangle mesh.
 * PhysicsMeshCollision offers the same path through a module slot, either in one go or split into
 * cooking and creating. Cooking asks for no SDK object here, while creating and releasing do
 * nothing without one.
 */
#include "Runtime/Physics/CollisionMeshCooking.h"

#include "Runtime/Core/Geometry/DynamicVBO.h"
#include "Runtime/Core/Geometry/WeldVertices.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/TriangleStrips.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/PhysicsManager.h"

// Both vectors are empty after every false return, so a caller never sees the data of half a mesh.
// A sub-mesh without an index pointer adds nothing and does not make the call fail.
bool ExtractCollisionData(Mesh& mesh, std::vector<Vector3f>& vertices, std::vector<uint16_t>& indices)
{
    vertices.clear();
    indices.clear();
    if (mesh.GetVertexCount() == 0)
        return false;
    if (!mesh.GetIsReadable())
    {
        ErrorStringObject("CollisionMeshData couldn't be created because the mesh has been marked as non-accessible",
                          mesh.GetInstanceID());
        return false;
    }
    // Sized first, because ExtractVertexArray writes through the bare pointer.
    vertices.resize(mesh.GetVertexCount());
    mesh.ExtractVertexArray(vertices.data());
    for (uint32_t s = 0; s < mesh.GetSubMeshCount(); ++s)
    {
        const SubMesh& sub = mesh.GetSubMesh(s);
        const uint16_t* source = mesh.GetSubMeshIndexPointer(s);
        if (sub.topology == kPrimitiveTriangles)
        {
            if (source != nullptr)
                indices.insert(indices.end(), source, source + sub.indexCount);
        }
        else if (sub.topology == kPrimitiveTriangleStripDeprecated)
        {
            std::vector<int32_t> triangles;
            // A strip shares indices between neighbours: four of them describe two triangles,
            // which take six indices in a list.
            if (source != nullptr)
                AppendStripAsTriangles(source, int(sub.indexCount), triangles);
            // Narrowing loses nothing: the values come from the 16-bit source indices.
            for (int32_t index : triangles)
                indices.push_back(uint16_t(index));
        }
        else
        {
            ErrorStringObject("Failed to extract collision data: non-triangle mesh.", mesh.GetInstanceID());
            vertices.clear();
            indices.clear();
            return false;
        }
    }
    // Welding waits until every sub-mesh is in, so that positions shared between sub-meshes merge
    // too. The vertex count can shrink here, so use vertices.size() from now on, not the mesh's
    // count.
    WeldVertices(vertices, nullptr, indices);
    return true;
}

bool CookMesh(Mesh& mesh, bool convex, const Matrix4x4f& transform, int flags, MemoryStream& out)
{
    std::vector<Vector3f> vertices;
    std::vector<uint16_t> indices;
    if (!ExtractCollisionData(mesh, vertices, indices))
        return false;
    // With flags 0 the positions stay as the mesh holds them and the transform is not read.
    if (flags != 0)
        for (Vector3f& v : vertices)
            v = transform.MultiplyPoint3(v);
    // The kit refuses a single triangle; the same one twice is accepted.
    if (indices.size() == 3)
        indices.insert(indices.end(), {indices[0], indices[1], indices[2]});
    // A convex mesh is computed from the points alone: the indices, and with them
    // kCookFlipNormals, play no part.
    if (convex)
    {
        PhysicsKit::ConvexMeshDesc desc;
        desc.numVertices = uint32_t(vertices.size());
        desc.pointStrideBytes = 12;
        desc.points = vertices.data();
        desc.flags = PhysicsKit::kConvexComputeConvex;
        return PhysicsKit::CookConvexMesh(desc, out);
    }
    PhysicsKit::TriangleMeshDesc desc;
    desc.numVertices = uint32_t(vertices.size());
    // Counted after the doubling above: a lone triangle 0 1 2 has become 0 1 2 0 1 2 and counts as
    // 2.
    desc.numTriangles = uint32_t(indices.size() / 3);
    // The strides are those of tightly packed elements: three 4-byte floats a point, three 2-byte
    // indices a triangle.
    desc.pointStrideBytes = 12;
    desc.triangleStrideBytes = 6;
    desc.points = vertices.data();
    desc.triangles = indices.data();
    desc.flags = PhysicsKit::kMesh16BitIndices;
    if ((flags & kCookFlipNormals) != 0)
        desc.flags |= PhysicsKit::kMeshFlipNormals;
    desc.heightFieldVerticalAxis = PhysicsKit::kNotHeightField;
    desc.heightFieldVerticalExtent = 0.0f;
    desc.convexEdgeThreshold = 0.001f;
    return PhysicsKit::CookTriangleMesh(desc, out);
}

MemoryStream* CookMeshToStream(Mesh& mesh, bool convex)
{
    auto* stream = new MemoryStream(nullptr, 0);
    // The result is not passed on, so the stream's size is all a caller has to tell failure by.
    CookMesh(mesh, convex, Matrix4x4f(), 0, *stream);
    return stream;
}

// Asks for the SDK before cooking, so no work is spent when nothing could be created. The handle
// is untyped: the caller has to remember the convex flag to release it with the matching call.
void* CreateNxMeshFromMesh(Mesh& mesh, bool convex, const Matrix4x4f& transform, int flags)
{
    PhysicsKit::SDK* sdk = GetPhysicsSDK();
    if (sdk == nullptr)
        return nullptr;
    MemoryStream stream(nullptr, 0);
    if (!CookMesh(mesh, convex, transform, flags, stream))
        return nullptr;
    if (convex)
        return sdk->createConvexMesh(stream);
    return sdk->createTriangleMesh(stream);
}

// ---- The mesh's collision handles cook through here ------------------------------

namespace
{
class PhysicsMeshCollision final : public IMeshCollision
{
public:
    void* CreateMesh(Mesh& mesh, MeshCollisionKind kind, const Matrix4x4f& transform) override
    {
        return CreateNxMeshFromMesh(mesh, kind == kMeshCollisionConvex, transform, 0);
    }
    bool CookToStream(Mesh& mesh, MeshCollisionKind kind, const Matrix4x4f& transform, CookedMeshStream& out) override
    {
        MemoryStream stream(nullptr, 0);
        if (!CookMesh(mesh, kind == kMeshCollisionConvex, transform, 0, stream))
            return false;
        // Copied out because the stream is local; when cooking fails, out keeps what it held.
        out.assign(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
        return true;
    }
    void* CreateFromStream(const CookedMeshStream& stream, MeshCollisionKind kind) override
    {
        PhysicsKit::SDK* sdk = GetPhysicsSDK();
        if (sdk == nullptr || stream.empty())
            return nullptr;
        // Read only: a stream over a given buffer never writes to it.
        MemoryStream reader(const_cast<uint8_t*>(stream.data()), uint32_t(stream.size()));
        // The kind alone picks the reader, so it must be the one the stream was cooked with.
        if (kind == kMeshCollisionConvex)
            return sdk->createConvexMesh(reader);
        return sdk->createTriangleMesh(reader);
    }
    // The cast trusts the caller: only a handle created as a triangle mesh may come here. A null
    // handle or a missing SDK makes this a no-op.
    void ReleaseTriangleMesh(void* handle) override
    {
        if (PhysicsKit::SDK* sdk = GetPhysicsSDK(); sdk != nullptr && handle != nullptr)
            sdk->releaseTriangleMesh(*static_cast<PhysicsKit::TriangleMesh*>(handle));
    }
    void ReleaseConvexMesh(void* handle) override
    {
        if (PhysicsKit::SDK* sdk = GetPhysicsSDK(); sdk != nullptr && handle != nullptr)
            sdk->releaseConvexMesh(*static_cast<PhysicsKit::ConvexMesh*>(handle));
    }
};

PhysicsMeshCollision gMeshCollision;
} // namespace

void RegisterMeshCollision()
{
    GetModuleSlot<IMeshCollision>().Set(&gMeshCollision);
}

void UnregisterMeshCollision()
{
    // Kit meshes die with the kit: every mesh lets go of its handles first.
    std::vector<Object*> meshes;
    Object::FindObjectsOfClass(ClassID(Mesh), &meshes, false);
    for (Object* object : meshes)
        static_cast<Mesh*>(object)->GetCollisionData().Release();
    // Emptied last, so the cooking object is still seated while the meshes release their handles.
    GetModuleSlot<IMeshCollision>().Set(nullptr);
}
