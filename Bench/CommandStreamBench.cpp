// Threaded command stream throughput: a writer thread and a reader thread move
// records through the ring; the baseline copies the same bytes with memcpy.
// A bare ring moves the same records between the same two threads with
// nothing but two spinning counters: what handing cache lines from one core
// to the other costs on this machine, whatever the stream does.
#include <benchmark/benchmark.h>

#include <sched.h>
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

// The ring of BM_CommandStreamThreaded without the stream: the same record
// layout (a 16-byte slot holding the size, then the payload), ring size,
// publish and release cadence and copies, positions as two counters that
// each side polls, no sleeping. Records never straddle the end of the ring.
struct alignas(CommandStreamBuffer::kCacheLineSize) BareCounter
{
    std::atomic<uint64_t> value{0};
};

struct BareRing
{
    // Positions stay multiples of the slot, so a slot always fits before the end.
    static const uint32_t kSlot = 16;
    // In the size slot: the record went to the start of the next lap.
    static const uint32_t kNextLap = 0xffffffffu;
    std::vector<uint8_t> storage = std::vector<uint8_t>(kRingSize + CommandStreamBuffer::kCacheLineSize);
    uint8_t* data = storage.data() + (CommandStreamBuffer::kCacheLineSize -
                                      (uintptr_t)storage.data() % CommandStreamBuffer::kCacheLineSize);
    BareCounter published;
    BareCounter released;

    // Polls until ready() holds; gives the processor away now and then in
    // case the other side waits for it.
    template <typename Ready>
    static void SpinUntil(Ready ready)
    {
        for (uint32_t check = 1; !ready(); ++check)
        {
            if (check % 256 == 0)
                sched_yield();
#if defined(__x86_64__) || defined(__i386__)
            else
                __builtin_ia32_pause();
#endif
        }
    }
};

uint32_t SlotsFor(uint32_t size)
{
    return BareRing::kSlot + (size + BareRing::kSlot - 1) / BareRing::kSlot * BareRing::kSlot;
}

void BareReaderLoop(BareRing* ring, std::atomic<uint64_t>* consumed, std::vector<uint8_t>* sink)
{
    uint64_t position = 0;
    uint64_t limit = 0;
    uint32_t sinceRelease = 0;
    auto waitFor = [&](uint64_t end)
    {
        if (end > limit)
            BareRing::SpinUntil([&] { return end <= (limit = ring->published.value.load(std::memory_order_acquire)); });
    };
    for (;;)
    {
        waitFor(position + BareRing::kSlot);
        uint32_t size;
        std::memcpy(&size, ring->data + position % kRingSize, sizeof(size));
        if (size == BareRing::kNextLap)
        {
            position += kRingSize - position % kRingSize;
            continue;
        }
        if (size == 0)
            break;
        waitFor(position + SlotsFor(size));
        std::memcpy(sink->data(), ring->data + position % kRingSize + BareRing::kSlot, size);
        position += SlotsFor(size);
        sinceRelease += size;
        if (sinceRelease >= kPublishEvery)
        {
            ring->released.value.store(position, std::memory_order_release);
            consumed->fetch_add(sinceRelease, std::memory_order_release);
            sinceRelease = 0;
        }
    }
    ring->released.value.store(position, std::memory_order_release);
}

void BM_CommandStreamBareRing(benchmark::State& state)
{
    const uint32_t recordSize = (uint32_t)state.range(0);
    const uint32_t recordsPerIteration = kBytesPerIteration / recordSize;
    BareRing ring;
    std::vector<uint8_t> source(recordSize, 0x5a);
    std::vector<uint8_t> sink(recordSize);
    BareCounter consumedLine;
    std::atomic<uint64_t>& consumed = consumedLine.value;
    std::thread reader(BareReaderLoop, &ring, &consumed, &sink);

    uint64_t position = 0;
    uint64_t limit = kRingSize;
    uint64_t produced = 0;
    auto waitForRoom = [&](uint64_t end)
    {
        if (end > limit)
            BareRing::SpinUntil(
                [&] { return end <= (limit = ring.released.value.load(std::memory_order_acquire) + kRingSize); });
    };
    auto writeRecord = [&](uint32_t size, const void* payload)
    {
        const uint32_t extent = SlotsFor(size);
        if (position % kRingSize + extent > kRingSize)
        {
            waitForRoom(position + BareRing::kSlot);
            std::memcpy(ring.data + position % kRingSize, &BareRing::kNextLap, sizeof(uint32_t));
            position += kRingSize - position % kRingSize;
        }
        waitForRoom(position + extent);
        uint8_t* slot = ring.data + position % kRingSize;
        std::memcpy(slot, &size, sizeof(size));
        if (size != 0)
            std::memcpy(slot + BareRing::kSlot, payload, size);
        position += extent;
    };
    for (auto _ : state)
    {
        uint32_t sincePublish = 0;
        for (uint32_t i = 0; i < recordsPerIteration; ++i)
        {
            writeRecord(recordSize, source.data());
            sincePublish += recordSize;
            if (sincePublish >= kPublishEvery)
            {
                ring.published.value.store(position, std::memory_order_release);
                sincePublish = 0;
            }
        }
        ring.published.value.store(position, std::memory_order_release);
        produced += (uint64_t)recordsPerIteration * recordSize;
        while (consumed.load(std::memory_order_acquire) < produced)
            std::this_thread::yield();
    }
    writeRecord(0, nullptr);
    ring.published.value.store(position, std::memory_order_release);
    reader.join();
    state.SetBytesProcessed((int64_t)state.iterations() * recordsPerIteration * recordSize);
}
BENCHMARK(BM_CommandStreamBareRing)->Arg(64)->Arg(4096)->UseRealTime()->Unit(benchmark::kMillisecond);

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
