// Labelled allocation against the system heap: small general-heap blocks,
// the global operator new's label and per-thread temporary memory.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
// Times allocate-and-free pairs for three routes: labelled allocation, malloc as the baseline, and
// the temporary label with its own free call. Each route has a single-block form, which reuses one
// block at a time, and a batch form, which holds kBatch blocks live before freeing them. The size
// comes from the benchmark argument, so equal sizes can be compared across routes. The NewDelete
// label has the single-block form only.
constexpr int kBatch = 64;

void BM_LabelAllocFree(benchmark::State& state)
{
    const size_t size = size_t(state.range(0));
    for (auto _ : state)
    {
        void* block = LabelAlloc(size, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__);
        // Makes the pointer count as used. Without it the compiler may drop a malloc and free pair
        // whose block is never touched, and the loops would no longer be comparable.
        benchmark::DoNotOptimize(block);
        LabelFree(block, kMemDefault);
    }
}

// Label NewDelete, as the global operator new and delete call it.
void BM_NewDeleteAllocFree(benchmark::State& state)
{
    const size_t size = size_t(state.range(0));
    for (auto _ : state)
    {
        void* block = LabelAlloc(size, 16, kMemNewDelete, kAllocateOptionNone, "Overloaded New", 0);
        benchmark::DoNotOptimize(block);
        LabelFree(block, kMemNewDelete);
    }
}

void BM_MallocFree(benchmark::State& state)
{
    const size_t size = size_t(state.range(0));
    for (auto _ : state)
    {
        void* block = std::malloc(size);
        benchmark::DoNotOptimize(block);
        std::free(block);
    }
}

// A batch of live blocks freed in reverse order: closer to real use than one
// block allocated and freed over and over.
void BM_LabelAllocFreeBatch(benchmark::State& state)
{
    const size_t size = size_t(state.range(0));
    // The pointer array lives outside the timed loop and is overwritten on every pass; each pass
    // frees all it allocated, so nothing carries over.
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (void*& block : blocks)
            block = LabelAlloc(size, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__);
        benchmark::DoNotOptimize(blocks);
        for (int i = kBatch - 1; i >= 0; --i)
            LabelFree(blocks[i], kMemDefault);
    }
    // One iteration covers 64 pairs, so items per second counts blocks; divide the iteration time
    // by 64 to set it beside the single-block result.
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_MallocFreeBatch(benchmark::State& state)
{
    const size_t size = size_t(state.range(0));
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (void*& block : blocks)
            block = std::malloc(size);
        benchmark::DoNotOptimize(blocks);
        for (int i = kBatch - 1; i >= 0; --i)
            std::free(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_TempAllocFree(benchmark::State& state)
{
    const size_t size = size_t(state.range(0));
    for (auto _ : state)
    {
        void* block = LabelAlloc(size, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
        benchmark::DoNotOptimize(block);
        // Temporary blocks go back through TempAllocFree, which takes no label, unlike LabelFree.
        TempAllocFree(block);
    }
}

void BM_TempAllocFreeBatch(benchmark::State& state)
{
    const size_t size = size_t(state.range(0));
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (void*& block : blocks)
            block = LabelAlloc(size, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
        benchmark::DoNotOptimize(blocks);
        // Last allocated, first freed, the same order as in the other two batches.
        for (int i = kBatch - 1; i >= 0; --i)
            TempAllocFree(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// Doubling gives the sizes 16, 32, 64, 128 and 256 bytes.
BENCHMARK(BM_LabelAllocFree)->RangeMultiplier(2)->Range(16, 256);
BENCHMARK(BM_NewDeleteAllocFree)->RangeMultiplier(2)->Range(16, 256);
BENCHMARK(BM_MallocFree)->RangeMultiplier(2)->Range(16, 256);
BENCHMARK(BM_LabelAllocFreeBatch)->RangeMultiplier(2)->Range(16, 256);
BENCHMARK(BM_MallocFreeBatch)->RangeMultiplier(2)->Range(16, 256);
// A multiplier of 4 gives only 16, 64 and 256, all of which the other routes also measure.
BENCHMARK(BM_TempAllocFree)->RangeMultiplier(4)->Range(16, 256);
BENCHMARK(BM_TempAllocFreeBatch)->RangeMultiplier(4)->Range(16, 256);
} // namespace
