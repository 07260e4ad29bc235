/*
 * Replaces the global operator new and delete of the process so that one test can measure the
 * allocations of a repeated fixed-function draw. The replaced forms of new go through one
 * function, which bumps an atomic counter while a flag is set, and the deletes end in std::free,
 * which takes memory of both malloc and aligned_alloc. The test draws before it counts, counts
 * over 100 draws, then changes the key to show that the counter moves.
 */
#include "Runtime/GfxDevice/GLES2/Tests/GLES2DeviceFixture.h"

#include <atomic>
#include <cstdlib>
#include <new>

// A counting global allocator: while counting is on, every operator new of
// the process is counted. The per-draw setup of a fixed-function draw whose
// key did not change must not allocate at all.
namespace
{
std::atomic<bool> gCounting{false};
std::atomic<int> gAllocations{0};

void* CountedAlloc(size_t size, size_t align)
{
    if (gCounting.load(std::memory_order_relaxed))
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which the throwing forms would take for running out of memory.
    if (size == 0)
        size = 1;
    // aligned_alloc wants a size that is a multiple of the alignment, so 40 bytes at alignment 32
    // become (40 + 31) / 32 * 32 = 64. The forms without an alignment pass 0 and take malloc.
    void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (size + align - 1) / align * align)
                                                : std::malloc(size);
    return p;
}
} // namespace

void* operator new(size_t size)
{
    if (void* p = CountedAlloc(size, 0))
        return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size)
{
    if (void* p = CountedAlloc(size, 0))
        return p;
    throw std::bad_alloc();
}
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return CountedAlloc(size, 0);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return CountedAlloc(size, 0);
}
void* operator new(size_t size, std::align_val_t align)
{
    if (void* p = CountedAlloc(size, size_t(align)))
        return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size, std::align_val_t align)
{
    if (void* p = CountedAlloc(size, size_t(align)))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept
{
    std::free(p);
}

namespace
{
using namespace GLES2Test;

class GLES2Allocations : public DeviceFixture
{
};

TEST_F(GLES2Allocations, UnchangedFixedFunctionDrawAllocatesNothing)
{
    GfxFogParams fog;
    fog.mode = kFogLinear;
    fog.end = 1.0f;
    device->EnableFog(fog);
    Matrix4x4f world;
    device->SetWorldMatrix(world);
    // Drawn before counting starts, because the first draw with a key builds its program and that
    // allocates.
    device->BeforeDrawCall(false);
    device->BeforeDrawCall(false);
    ASSERT_EQ(1u, device->GetFixedFunctionProgramCount());

    gAllocations = 0;
    gCounting = true;
    for (int i = 0; i < 100; ++i)
    {
        // Only the matrix moves, from 0 to 0.99, so the key and the program stay the same.
        world.SetTranslate(Vector3f(float(i) * 0.01f, 0, 0));
        device->SetWorldMatrix(world);
        device->BeforeDrawCall(false);
    }
    gCounting = false;
    EXPECT_EQ(0, gAllocations.load()) << "the per-draw setup allocated";
    EXPECT_EQ(1u, device->GetFixedFunctionProgramCount());

    // The counter does count: a new key builds a program.
    gCounting = true;
    device->DisableFog();
    device->BeforeDrawCall(false);
    gCounting = false;
    EXPECT_GT(gAllocations.load(), 0);
    EXPECT_TRUE(Errors().empty()) << FirstError();
}
} // namespace
