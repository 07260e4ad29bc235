#pragma once

// Collision data of a mesh (welded positions and triangle indices), cooked
// by the kit into a stream of convex or triangle mesh data, and kit meshes
// made from it. Main thread, or the loading thread for cooking alone.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

class Mesh;
class MemoryStream;

// Bit of CookMesh's flags that flips the triangles' winding; any other
// non-zero flags only apply the transform.
constexpr int kCookFlipNormals = 4;

// False without vertices (silently), for a mesh that is not readable or has
// a sub-mesh that is neither triangles nor a strip (with a message).
bool ExtractCollisionData(Mesh& mesh, std::vector<Vector3f>& vertices, std::vector<uint16_t>& indices);
bool CookMesh(Mesh& mesh, bool convex, const Matrix4x4f& transform, int flags, MemoryStream& out);
// A new stream owned by the caller; empty when cooking failed.
MemoryStream* CookMeshToStream(Mesh& mesh, bool convex);
// A kit convex mesh (convex) or triangle mesh, or null.
void* CreateNxMeshFromMesh(Mesh& mesh, bool convex, const Matrix4x4f& transform, int flags);
// Seats (and takes away) the physics module's cooking in the meshes' collision
// handles; taking it away first releases every mesh's handles.
void RegisterMeshCollision();
void UnregisterMeshCollision();
