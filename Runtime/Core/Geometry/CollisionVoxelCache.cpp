/*
 * Turns a position and a motion into one 64-bit key and uses it to store and look up collision
 * results in a table the caller owns. Find and Insert build the key the same way, so an entry is
 * found again only with the same voxel size and the same main direction. The class itself holds no
 * state.
 */
#include "Runtime/Core/Geometry/CollisionVoxelCache.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Utilities/Hash.h"

namespace
{
const uint64_t kVoxelHashSeed = 0xdeadbeef186726feull;

int32_t VoxelCoordinate(float value, float cellSize)
{
    // Rounding down gives -0.5 cell -1 and 0.5 cell 0; a plain cast would put both into cell 0.
    return int32_t(std::floor(value / cellSize));
}

// Fixes the byte order, so the bytes given to the hash do not depend on the processor.
void StoreLittleEndian(uint8_t* out, int32_t value)
{
    uint32_t v = uint32_t(value);
    out[0] = uint8_t(v);
    out[1] = uint8_t(v >> 8);
    out[2] = uint8_t(v >> 16);
    out[3] = uint8_t(v >> 24);
}

bool IsReservedKey(const CollisionVoxelTable& table, int64_t key)
{
    return key == table.empty_key() || key == table.deleted_key();
}
} // namespace

int CollisionVoxelCache::ComputeDirectionCode(const Vector3f& motion)
{
    float ax = std::fabs(motion.x), ay = std::fabs(motion.y), az = std::fabs(motion.z);
    // A zero motion passes this test, since all three values are equal, and gets code 1.
    if (ax >= ay && ax >= az)
        return motion.x > 0.0f ? 0 : 1;
    if (ay >= az)
        return motion.y > 0.0f ? 2 : 3;
    return motion.z > 0.0f ? 4 : 5;
}

int64_t CollisionVoxelCache::ComputeKey(const Vector3f& position, const Vector3f& motion, float voxelSize)
{
    uint8_t bytes[12];
    StoreLittleEndian(bytes + 0, VoxelCoordinate(position.x, voxelSize));
    // With a voxel size of 0.5 the cells are 2 high, so y = 3 falls into cell 1.
    StoreLittleEndian(bytes + 4, VoxelCoordinate(position.y, voxelSize * 4.0f));
    StoreLittleEndian(bytes + 8, VoxelCoordinate(position.z, voxelSize));
    uint64_t hash = MurmurHash64A(bytes, sizeof(bytes), kVoxelHashSeed);
    // The code changes just the lowest three bits, so the six directions of one voxel get six
    // different keys.
    return int64_t(hash ^ uint64_t(ComputeDirectionCode(motion)));
}

bool CollisionVoxelCache::Find(const CollisionVoxelTable& table, const Vector3f& position, const Vector3f& motion,
                               CollisionVoxelRecord& outRecord, int32_t& outValueA, int32_t& outValueB, float voxelSize)
{
    int64_t key = ComputeKey(position, motion, voxelSize);
    // dense_hash_map must not be asked for its own marker keys, so this counts as not found.
    if (IsReservedKey(table, key))
        return false;
    CollisionVoxelTable::const_iterator it = table.find(key);
    if (it == table.end())
        return false;
    outRecord = it->second.record;
    outValueA = it->second.valueA;
    outValueB = it->second.valueB;
    return true;
}

bool CollisionVoxelCache::Insert(CollisionVoxelTable& table, const Vector3f& position, const Vector3f& motion,
                                 const CollisionVoxelRecord& record, int32_t valueA, int32_t valueB, float voxelSize)
{
    int64_t key = ComputeKey(position, motion, voxelSize);
    // The map would take such a key for a free or erased bucket and lose entries.
    if (IsReservedKey(table, key))
        return false;
    // Creates the entry when the key is new and otherwise returns the present one, so the
    // assignments below serve both cases.
    CollisionVoxelEntry& entry = table[key];
    entry.key = key;
    entry.record = record;
    entry.valueA = valueA;
    entry.valueB = valueB;
    return true;
}
