#pragma once

// Box helpers of the collider raycasts: overlap of one box against a set, and
// the box around a set.

#include <cstdint>
#include <span>

#include "Runtime/Core/Math/AABB.h"

// 28-byte record as the raycast service gathers it: the bounds of one
// collider and a word the caller keeps alongside (e.g. which collider).
struct BoxBoundsRecord
{
    Vector3f m_Min;
    Vector3f m_Max;
    uint32_t m_UserData = 0;
};

static_assert(sizeof(BoxBoundsRecord) == 28, "raycast box records are 28 bytes");

// True when the box [minPos, maxPos] overlaps at least one box of the set;
// touching faces count as overlap.
bool IntersectAABBAnyOf(const Vector3f& minPos, const Vector3f& maxPos, std::span<const BoxBoundsRecord> boxes);

// The smallest box holding every box of the set. An empty set gives an
// inverted box (minimum +inf, maximum -inf) that overlaps nothing.
MinMaxAABB BoundsOfBoxes(std::span<const BoxBoundsRecord> boxes);
