#pragma once

// The collision module: particles bounce off up to six planes given by scene
// transforms, or off the scene's colliders found by ray casts. In world mode
// with a quality above 0 only the frame's ray budget casts; the others use
// planes remembered from earlier rays in a cache of cells.

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>
#include <unordered_map>

class Transform;
class ParticleSystem;
struct ParticleStorage;

// A plane n·p + d = 0 with n of unit length.
struct ParticleCollisionPlane
{
    Vector3f normal = Vector3f::yAxis;
    float distance = 0.0f;
};

// The plane a particle found in one pass; a distance of the largest float
// means none.
struct ParticleCollisionRecord
{
    Vector3f normal = Vector3f::zero;
    float distance = 0.0f;
    // The plane came from a ray over this very step.
    uint8_t exact = 0;
    int32_t colliderInstanceID = 0;
    int32_t hitObjectInstanceID = 0;
};

// Planes of earlier world hits, by the cell and direction of their ray.
struct ParticleCollisionCache
{
    std::unordered_map<uint64_t, ParticleCollisionRecord> entries;

    // Cells are four times taller than wide.
    static uint64_t Key(const Vector3f& start, const Vector3f& direction, float voxelSize);
    void Store(uint64_t key, const ParticleCollisionRecord& record) { entries[key] = record; }
    const ParticleCollisionRecord* Find(uint64_t key) const;
};

struct ParticleCollisionModule
{
    static constexpr int kMaxPlanes = 6;

    static const char* GetTypeString() { return "CollisionModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(type, "type");
        transfer.Transfer(dampen, "dampen");
        transfer.Transfer(bounce, "bounce");
        transfer.Transfer(lifetimeLoss, "lifetimeLoss");
        transfer.Transfer(minKillSpeed, "minKillSpeed");
        transfer.Transfer(particleRadius, "particleRadius");
        transfer.Transfer(collidesWith, "collidesWith");
        transfer.Transfer(quality, "quality");
        transfer.Transfer(voxelSize, "voxelSize");
        transfer.Transfer(sendCollisionMessages, "sendCollisionMessages");
        transfer.Align();
        transfer.Transfer(plane0, "plane0");
        transfer.Transfer(plane1, "plane1");
        transfer.Transfer(plane2, "plane2");
        transfer.Transfer(plane3, "plane3");
        transfer.Transfer(plane4, "plane4");
        transfer.Transfer(plane5, "plane5");
    }

    enum Type : int32_t
    {
        kPlanes = 0,
        kWorld = 1,
    };
    uint8_t enabled = 0;
    // Not stored: it is rebuilt by the rays of later frames.
    ParticleCollisionCache cache;
    int32_t type = kPlanes;
    // Share of the speed lost at each collision.
    float dampen = 0.0f;
    // Share of the normal speed kept at each collision.
    float bounce = 1.0f;
    // Share of the start lifetime lost at each collision.
    float lifetimeLoss = 0.0f;
    float minKillSpeed = 0.0f;
    // Planes mode: particles this close to a plane collide.
    float particleRadius = 0.01f;
    int32_t collidesWith = -1;
    // 0 casts a ray for every particle; above 0 the quality level's budget is
    // shared; 2 also casts only one frame in five.
    int32_t quality = 0;
    float voxelSize = 0.5f;
    uint8_t sendCollisionMessages = 0;
    PPtr<Transform> plane0, plane1, plane2, plane3, plane4, plane5;

    const PPtr<Transform>& Plane(int i) const;

    // Main thread, once per frame while the system is prepared: the planes of
    // the resolving references, in simulation space, into the state's scratch.
    void PreparePlanes(ParticleSystem& system) const;
    static void FreePlanes(ParticleSystem& system);
    // After each step's simulation, for the particles from first on.
    void Update(ParticleSystem& system, ParticleStorage& store, size_t first, float step);
};
