/*
 * Checks the two allocators through their public calls: one carves a caller's buffer by moving a
 * cursor, the other hands out heap blocks that are returned one by one. The buffer cases run as a
 * table, each on a fresh allocator whose steps share one cursor, so their order matters. NewArray
 * is tested on top of the heap allocator.
 */
#include "Runtime/Kinetra/Allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using kinetra::memory::InPlaceAllocator;
using kinetra::memory::KinetraAllocator;

TEST(InPlaceAllocator, CarvesTheBufferUntilItIsExhausted)
{
    struct Step
    {
        uint64_t size;
        uint64_t alignment;
        bool fits;
    };
    struct Case
    {
        const char* what;
        uint64_t capacity;
        uint64_t baseOffset;
        std::vector<Step> steps;
        // Measured from the start of storage, not from the shifted base; capacity is too, so the
        // buffer ends at storage + capacity.
        uint64_t cursorAfter;
    };
    const Case cases[] = {
        {"48 of 64 fit, a further 32 do not and leave the cursor", 64, 0, {{48, 16, true}, {32, 16, false}}, 48},
        {"the padding counts against the buffer", 64, 4, {{56, 1, true}, {4, 16, false}, {4, 4, true}}, 64},
        {"an exact fill", 32, 0, {{16, 16, true}, {16, 16, true}, {1, 1, false}}, 32},
        {"a size near the address range does not wrap", 64, 0, {{UINT64_MAX - 8, 1, false}}, 0},
    };
    for (const Case& c : cases)
    {
        alignas(16) uint8_t storage[128];
        uint8_t* base = storage + c.baseOffset;
        InPlaceAllocator allocator(base, c.capacity - c.baseOffset);
        for (const Step& step : c.steps)
        {
            void* p = allocator.Allocate(step.size, step.alignment);
            EXPECT_EQ(p != nullptr, step.fits) << c.what;
            if (p != nullptr)
            {
                EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % step.alignment, 0u) << c.what;
                EXPECT_LE(static_cast<uint8_t*>(p) + step.size, base + (c.capacity - c.baseOffset)) << c.what;
            }
        }
        EXPECT_EQ(allocator.GetCursor(), storage + c.cursorAfter) << c.what;
    }
}

TEST(KinetraAllocator, HandsOutAlignedHeapStorageUnderItsLabel)
{
    KinetraAllocator allocator;
    EXPECT_EQ(allocator.GetLabel(), kMemAnimation);
    for (uint64_t alignment : {1u, 4u, 16u, 64u})
    {
        void* p = allocator.Allocate(40, alignment);
        // Stops here on null, which would pass the alignment check below.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u);
        allocator.Deallocate(p);
    }
    allocator.Deallocate(nullptr);
}

TEST(KinetraAllocator, NewArrayValueInitialisesAndRefusesNothing)
{
    KinetraAllocator allocator;
    EXPECT_EQ(kinetra::memory::NewArray<int>(allocator, 0), nullptr) << "no storage for no elements";
    EXPECT_EQ(kinetra::memory::NewArray<int>(allocator, UINT64_MAX / 2), nullptr) << "a byte count that overflows";
    int* values = kinetra::memory::NewArray<int>(allocator, 5);
    ASSERT_NE(values, nullptr);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(values[i], 0);
    allocator.Deallocate(values);
}
