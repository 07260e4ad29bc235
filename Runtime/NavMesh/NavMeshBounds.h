#pragma once

// Agents and obstacles fit themselves to their game object's box in its own
// space, which renderers and meshes in a higher layer know: the player hands
// in how to read it. Without it (or without a box) they keep their defaults.

#include "Runtime/Core/Math/AABB.h"

class GameObject;

using NavMeshLocalBoundsFunction = bool (*)(GameObject& go, AABB& localBounds);
void SetNavMeshLocalBoundsFunction(NavMeshLocalBoundsFunction function);
// False, and the box untouched, when there is no function or no box.
bool GetNavMeshLocalBounds(GameObject& go, AABB& localBounds);
