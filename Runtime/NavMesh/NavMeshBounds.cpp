/*
 * Holds one global function pointer and asks it through a temporary box, so a reader that fails
 * after writing part of its result cannot disturb the caller's box.
 */
#include "Runtime/NavMesh/NavMeshBounds.h"

namespace NavMeshBoundsCpp
{
NavMeshLocalBoundsFunction gLocalBounds = nullptr;
}

void SetNavMeshLocalBoundsFunction(NavMeshLocalBoundsFunction function)
{
    NavMeshBoundsCpp::gLocalBounds = function;
}

bool GetNavMeshLocalBounds(GameObject& go, AABB& localBounds)
{
    if (NavMeshBoundsCpp::gLocalBounds == nullptr)
        return false;
    AABB found;
    if (!NavMeshBoundsCpp::gLocalBounds(go, found))
        return false;
    localBounds = found;
    return true;
}
