#pragma once

// Storage for small objects, which scenes make and destroy in large numbers
// (game objects, transforms and the like). Each size class hands out blocks
// carved from large chunks and keeps freed blocks on a list, so a create and
// destroy pair costs a list pop and push instead of two trips through the
// general heap with its per-block headers. Chunks stay for the life of the
// process; their bytes are counted under the label the pool was made with.
//
// Any thread. Each thread keeps a few free blocks of every class to itself, so
// most calls take no lock; the rest share one list per class under its lock.
// A block may be freed on another thread than the one that allocated it, and a
// thread's kept blocks return to the shared lists when it ends.

#include <cstddef>
#include <cstdint>

class ObjectStoragePool
{
public:
    // Size classes 1..kClassCount; 0 means "not pooled". Objects use classes
    // 1..kObjectClassCount (an object keeps its class in two flag bits); the
    // small class serves short lists, such as a game object's components.
    static constexpr int kObjectClassCount = 3;
    static constexpr int kSmallClass = 4;
    static constexpr int kClassCount = 4;
    static constexpr size_t kClassBlockSize[kClassCount + 1] = {0, 128, 256, 512, 64};
    static constexpr size_t kChunkBytes = 64 * 1024;

    // The object class whose blocks hold `size` bytes, or 0 when none does.
    static int ClassForSize(size_t size)
    {
        for (int c = 1; c <= kObjectClassCount; c++)
            if (size <= kClassBlockSize[c])
                return c;
        return 0;
    }
    // Any class, the smallest whose blocks hold `size` bytes, or 0.
    static int SmallestClassForSize(size_t size)
    {
        return size <= kClassBlockSize[kSmallClass] ? kSmallClass : ClassForSize(size);
    }

    // A 16-aligned block of the class (1..kClassCount), or null when no chunk
    // can be had.
    static void* Allocate(int sizeClass);
    // The block must come from Allocate with the same class.
    static void Free(void* block, int sizeClass);

    // Bytes of chunks held by a class (for tests and statistics).
    static size_t GetChunkBytes(int sizeClass);
};
