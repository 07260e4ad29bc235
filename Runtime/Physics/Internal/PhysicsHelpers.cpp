/*
 * Wraps engine and kit calls for the physics components: an object's local box, a collision
 * skeleton built from raw triangles, and a lower bound for shape sizes.
 */
#include "Runtime/Physics/Internal/PhysicsHelpers.h"

#include <cmath>

#include "Runtime/Camera/ObjectBounds.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Physics/PhysicsManager.h"

namespace PhysicsHelpers
{
bool CalculateLocalAABB(Orvex::GameObject& go, AABB& out)
{
    // The engine's one rule for an object's box (renderer, then mesh).
    return ::CalculateLocalAABB(go, out);
}

PhysicsKit::CCDSkeleton* CreateCCDSkeleton(const std::vector<Vector3f>& points, const std::vector<uint32_t>& triangles)
{
    PhysicsKit::SDK* sdk = GetPhysicsSDK();
    if (sdk == nullptr)
        return nullptr;
    PhysicsKit::SimpleTriangleMesh mesh;
    mesh.numVertices = uint32_t(points.size());
    // Three indices make a triangle, so 36 indices give 12.
    mesh.numTriangles = uint32_t(triangles.size() / 3);
    // Both strides are three 4-byte values, floats for points and indices for triangles, so the
    // arrays must stay tightly packed.
    mesh.pointStrideBytes = 12;
    mesh.triangleStrideBytes = 12;
    mesh.points = points.data();
    mesh.triangles = triangles.data();
    mesh.flags = 0;
    return sdk->createCCDSkeleton(mesh);
}

float ClampDimension(float value)
{
    // The absolute value keeps mirrored sizes usable: -2 gives 2, and 0 gives 1e-5.
    return std::max(std::fabs(value), 1e-5f);
}
} // namespace PhysicsHelpers
