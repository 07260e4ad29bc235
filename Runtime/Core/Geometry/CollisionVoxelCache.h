#pragma once

// Cache of particle collision results, keyed by the voxel a particle is in and
// the main direction of its motion. The particle system decides what a record
// means; this only computes keys and stores and finds entries.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include <sparsehash/dense_hash_map>

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Memory/STLAllocator.h"

struct CollisionVoxelRecord
{
    uint32_t words[4];
};

struct CollisionVoxelEntry
{
    int64_t key;
    CollisionVoxelRecord record;
    int32_t valueA;
    int32_t valueB;
};

static_assert(sizeof(CollisionVoxelEntry) == 32, "a cache entry is 32 bytes");

// Keys are already well-mixed hashes.
struct CollisionVoxelKeyHash
{
    size_t operator()(int64_t key) const { return size_t(uint64_t(key)); }
};

// The owner sets both the empty and the deleted key before the first use.
typedef google::dense_hash_map<int64_t, CollisionVoxelEntry, CollisionVoxelKeyHash, std::equal_to<int64_t>,
                               STLAllocator<std::pair<const int64_t, CollisionVoxelEntry>, kMemSTL>>
    CollisionVoxelTable;

class CollisionVoxelCache
{
public:
    // Direction code of a motion: 0/1 for +x/-x, 2/3 for +y/-y, 4/5 for +z/-z,
    // by the largest absolute component (x wins ties, then y); 0 counts as negative.
    static int ComputeDirectionCode(const Vector3f& motion);
    // Voxels are voxelSize wide and 4 x voxelSize tall.
    static int64_t ComputeKey(const Vector3f& position, const Vector3f& motion, float voxelSize);

    // Copies the stored record and values when the key is present; otherwise
    // returns false and leaves the outputs untouched.
    static bool Find(const CollisionVoxelTable& table, const Vector3f& position, const Vector3f& motion,
                     CollisionVoxelRecord& outRecord, int32_t& outValueA, int32_t& outValueB, float voxelSize);

    // Inserts the entry, or overwrites the record and values of a present key.
    // A key equal to the table's empty or deleted key cannot be stored: false.
    static bool Insert(CollisionVoxelTable& table, const Vector3f& position, const Vector3f& motion,
                       const CollisionVoxelRecord& record, int32_t valueA, int32_t valueB, float voxelSize);
};
