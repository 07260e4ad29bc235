#pragma once

// The 2D physics queries the script API's 2D ray casts and the mouse-event
// pass make. The 2D physics module answers them when it registers; until then
// the null implementation stands in: nothing is hit and no 2D collider has a
// body. Declared at the script layer so that the 2D module below the player
// can implement it. Main thread.

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Utilities/ModuleSlot.h"

class Object;

// One hit of a 2D query; collider is the 2D collider (class 53 or derived).
struct RaycastHit2DRecord
{
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float distance = 0.0f;
    float fraction = 0.0f;
    Object* collider = nullptr;
};

class IPhysics2DQueries
{
public:
    virtual ~IPhysics2DQueries() = default;

    // The colliders of the layers in the mask that the segment from start to
    // end crosses within the depth range (minDepth <= maxDepth), nearest
    // first. Returns how many there are; the first `capacity` are written.
    virtual int Linecast(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth, float maxDepth,
                         RaycastHit2DRecord* hits, int capacity) = 0;
    // The 2D colliders a 3D ray meets within the distance, nearest first.
    virtual int GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance, int layerMask,
                                   RaycastHit2DRecord* hits, int capacity) = 0;
    // The 2D body the collider belongs to, or null.
    virtual Object* GetAttachedRigidbody(Object& collider2D) = 0;
};

class NullPhysics2DQueries : public IPhysics2DQueries
{
public:
    int Linecast(const Vector2f&, const Vector2f&, int, float, float, RaycastHit2DRecord*, int) override { return 0; }
    int GetRayIntersection(const Vector3f&, const Vector3f&, float, int, RaycastHit2DRecord*, int) override
    {
        return 0;
    }
    Object* GetAttachedRigidbody(Object&) override { return nullptr; }
};

ORVEX_DEFINE_MODULE_SLOT(IPhysics2DQueries, NullPhysics2DQueries)
