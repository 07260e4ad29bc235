#pragma once

// The ray casts other subsystems make (IRaycast): one ray against the main
// scene, and a batch of segments against the shapes around them, which
// particle jobs call from worker threads. One lock serialises the kit queries
// of both, so that jobs may query while the scene is not simulating.

#include "Runtime/Core/Threads/SemaphoreLock.h"
#include "Runtime/Mono/IPhysics.h"

class PhysXRaycast final : public IRaycast
{
public:
    int BatchRaycast(const RaycastSegment* segments, int segmentCount, BatchedRaycastResult* hits, int layerMask,
                     bool staticOnly) override;
    bool Raycast(const Ray& ray, int layerMask, RaycastHitRecord& hit, float maxDistance) override;

private:
    SemaphoreLock m_Lock;
};
