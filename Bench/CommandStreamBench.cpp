// Threaded command stream throughput: a writer thread and a reader thread move
// records through the ring; the baseline copies the same bytes with memcpy.
#include <benchmark/benchmark.h>

#include <time.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Core/CommandStream/CommandStreamBuffer.h"

namespace
{
const uint32_t kRingSize = 0x100000;          // 1 MiB ring
const uint32_t kBytesPerIteration = 16 << 20; // 16 MiB of payload per iteration
const uint32_t kPublishEvery = 4096;          // publish / release about every 4 KiB of payload

double ThreadCpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

// Records are a 4-byte size then the payload (alignment 16); size 0 ends the reader.
void ReaderLoop(CommandStreamBuffer* ring, std::atomic<uint64_t>* consumed, std::vector<uint8_t>* sink,
                double* cpuSeconds)
{
    const double cpuStart = ThreadCpuSeconds();
    uint32_t sinceRelease = 0;
    for (;;)
    {
        const uint32_t size = ring->ReadValueType<uint32_t>(4);
        if (size == 0)
            break;
        const void* payload = ring->GetReadDataPointer(size, 16);
        std::memcpy(sink->data(), payload, size);
        sinceRelease += size;
        if (sinceRelease >= kPublishEvery)
        {
            ring->ReleaseReads();
            consumed->fetch_add(sinceRelease, std::memory_order_release);
            sinceRelease = 0;
        }
    }
    ring->ReleaseReads();
    *cpuSeconds = ThreadCpuSeconds() - cpuStart;
}

void BM_CommandStreamThreaded(benchmark::State& state)
{
    const uint32_t recordSize = (uint32_t)state.range(0);
    const uint32_t recordsPerIteration = kBytesPerIteration / recordSize;
    CommandStreamBuffer ring;
    ring.Create(CommandStreamBuffer::kModeThreaded, kRingSize);
    std::vector<uint8_t> source(recordSize, 0x5a);
    std::vector<uint8_t> sink(recordSize);
    // On a line of its own: the reader bumps it every few kilobytes, and on the
    // writer's stack it would share a line with the writer's loop variables.
    struct alignas(CommandStreamBuffer::kCacheLineSize) Counter
    {
        std::atomic<uint64_t> value{0};
    } consumedLine;
    std::atomic<uint64_t>& consumed = consumedLine.value;
    double readerCpuSeconds = 0.0;
    std::thread reader(ReaderLoop, &ring, &consumed, &sink, &readerCpuSeconds);

    uint64_t produced = 0;
    for (auto _ : state)
    {
        uint32_t sincePublish = 0;
        for (uint32_t i = 0; i < recordsPerIteration; ++i)
        {
            ring.WriteValueType<uint32_t>(recordSize, 4);
            std::memcpy(ring.GetWriteDataPointer(recordSize, 16), source.data(), recordSize);
            sincePublish += recordSize;
            if (sincePublish >= kPublishEvery)
            {
                ring.PublishWrites();
                sincePublish = 0;
            }
        }
        // The batch is complete: the reader must not wait for more.
        ring.FlushWrites();
        produced += (uint64_t)recordsPerIteration * recordSize;
        // The iteration ends when the reader has taken every byte.
        while (consumed.load(std::memory_order_acquire) < produced)
            std::this_thread::yield();
    }
    ring.WriteValueType<uint32_t>(0, 4);
    ring.FlushWrites();
    reader.join();
    state.SetBytesProcessed((int64_t)state.iterations() * recordsPerIteration * recordSize);
    state.counters["writer_wait_s"] = ring.GetWriterWaitTime();
    state.counters["reader_wait_s"] = ring.GetReaderWaitTime();
    // Time each thread was on a processor (the reader's includes its start-up
    // and the last wait): on a loaded machine far below the real time.
    state.counters["reader_cpu_s"] = readerCpuSeconds;
}
BENCHMARK(BM_CommandStreamThreaded)->Arg(64)->Arg(4096)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same bytes copied twice on one thread (into a staging block and out
// again, as writer and reader each copy once), record by record.
void BM_CommandStreamMemcpyBaseline(benchmark::State& state)
{
    const uint32_t recordSize = (uint32_t)state.range(0);
    const uint32_t recordsPerIteration = kBytesPerIteration / recordSize;
    std::vector<uint8_t> source(recordSize, 0x5a);
    std::vector<uint8_t> staging(kRingSize);
    std::vector<uint8_t> sink(recordSize);
    for (auto _ : state)
    {
        uint32_t offset = 0;
        for (uint32_t i = 0; i < recordsPerIteration; ++i)
        {
            if (offset + recordSize > kRingSize)
                offset = 0;
            std::memcpy(staging.data() + offset, source.data(), recordSize);
            std::memcpy(sink.data(), staging.data() + offset, recordSize);
            offset += recordSize;
        }
        benchmark::DoNotOptimize(sink.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * recordsPerIteration * recordSize);
}
BENCHMARK(BM_CommandStreamMemcpyBaseline)->Arg(64)->Arg(4096)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace
