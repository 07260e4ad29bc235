#pragma once

// The graphics device's process-wide map from texture id to its native texture
// object. Ids -1 and -2 mark empty and deleted buckets and are never valid.
// Used only on the thread that runs the texture operations; no lock.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <new>
#include <utility>

#include <sparsehash/dense_hash_map>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// Robert Jenkins' 32-bit integer hash of the id's low 32 bits.
struct TextureIdHash
{
    size_t operator()(TextureID id) const
    {
        uint32_t a = uint32_t(id);
        a = (a + 0x7ed55d16u) + (a << 12);
        a = (a ^ 0xc761c23cu) ^ (a >> 19);
        a = (a + 0x165667b1u) + (a << 5);
        a = (a + 0xd3a2646cu) ^ (a << 9);
        a = (a + 0xfd7046c5u) + (a << 3);
        a = (a ^ 0xb55a4f09u) ^ (a >> 16);
        return a;
    }
};

class TextureIdMap
{
public:
    typedef google::dense_hash_map<TextureID, void*, TextureIdHash, std::equal_to<TextureID>,
                                   STLAllocator<std::pair<const TextureID, void*>, kMemSTL>>
        Map;

    static constexpr TextureID kEmptyKey = TextureID(-1);
    static constexpr TextureID kDeletedKey = TextureID(-2);

    // Every device constructor calls it; only the first call sets the table up.
    static void Initialize();
    // Entries and storage outlive a device.
    static void Uninitialize() {}

    // Inserts the entry or replaces the value of an existing one.
    // The two marker ids are refused: storing them would corrupt the table.
    static void UpdateTexture(TextureID id, void* nativeTexture);
    // The native texture of the id, or null.
    static void* QueryNativeTexture(TextureID id);
    // Forgets the id (a deleted texture); unknown ids are ignored.
    static void RemoveTexture(TextureID id);
    // Back to the fresh 32-bucket table, for the process-wide graphics reset.
    static void Clear();

    static Map& GetMap();
    static bool IsInitialized();
};
