#pragma once

// Small services the colliders and joints share.

#include <cstdint>
#include <vector>

#include "Host/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3.h"

namespace Orvex
{
class GameObject;
}

namespace PhysicsHelpers
{
// The object's local bounding box from an enabled renderer (its world box
// brought into the object's space), else from its mesh filter's mesh; false
// with a zero box when it has neither.
bool CalculateLocalAABB(Orvex::GameObject& go, AABB& out);

// A closed mesh for the kit's continuous collision detection (null without SDK).
PhysicsKit::CCDSkeleton* CreateCCDSkeleton(const std::vector<Vector3f>& points, const std::vector<uint32_t>& triangles);

// max(|v|, 1e-5): the kit takes no dimension smaller.
float ClampDimension(float value);
} // namespace PhysicsHelpers
