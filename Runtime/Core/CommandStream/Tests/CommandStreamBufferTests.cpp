/*
 * Exercises the stream in its growable, read-only, threaded and external modes: growth and replay
 * on one thread, wraps and waits on tiny rings, and an external block seen through its words
 * alone. FillPattern writes payloads that MatchesPattern checks with the same seed, so lost, stale
 * or shifted bytes tend to show. Ring and item sizes are chosen so that wraps and waits fall at
 * known offsets. Where one thread plays both sides, it must publish before it reads and release
 * before it reuses room, or it would block on itself. Where two threads run, plain results written
 * by the other thread are read only after join.
 */
#include <pthread.h>
#include <sched.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "Runtime/Core/CommandStream/CommandStreamBuffer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Memory/Tests/MemoryTestSupport.h"

namespace CommandStreamBufferTests
{
// Gives a blocked test a way to fail with a message instead of hanging: it looks at the flag about
// once per millisecond and gives up after the stated seconds.
bool WaitUntil(const std::atomic<bool>& flag, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!flag.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Loads once more, so a flag set between the last look and the deadline still counts as set.
    return flag.load();
}

// Mixes seed and index, so the same index under another seed, or a shifted index under the same
// seed, usually gives another byte. The unsigned products wrap modulo 2^32, which is well defined.
uint8_t PatternByte(uint32_t seed, uint32_t index)
{
    uint32_t x = seed * 2654435761u + index * 40503u;
    x ^= x >> 13;
    // The product is taken before the shift, so this keeps the top 8 bits of the 32-bit result.
    return (uint8_t)(x * 2246822519u >> 24);
}

void FillPattern(uint8_t* dest, uint32_t size, uint32_t seed)
{
    for (uint32_t i = 0; i < size; ++i)
        dest[i] = PatternByte(seed, i);
}

// A size of 0 matches without touching the pointer. For any other size the pointer must be
// readable, since null is not checked here.
bool MatchesPattern(const uint8_t* bytes, uint32_t size, uint32_t seed)
{
    for (uint32_t i = 0; i < size; ++i)
        if (bytes[i] != PatternByte(seed, i))
            return false;
    return true;
}

// Growth takes the larger of what is needed and the growth minimum of 0x2000 (8192) bytes: 10
// bytes give 8192, while 20000 bytes give exactly 20000.
TEST(CommandStreamBuffer, GrowableStreamGrowsByAtLeastTheGrowthMinimum)
{
    CommandStreamBuffer small;
    ASSERT_TRUE(small.Create(CommandStreamBuffer::kModeGrowable, 0));
    // Creating with size 0 makes no storage; the first write does.
    EXPECT_EQ(small.GetBufferStart(), nullptr);
    ASSERT_NE(small.GetWriteDataPointer(10, 1), nullptr);
    EXPECT_EQ(small.GetSize(), 8192u);

    CommandStreamBuffer big;
    ASSERT_TRUE(big.Create(CommandStreamBuffer::kModeGrowable, 0));
    ASSERT_NE(big.GetWriteDataPointer(20000, 1), nullptr);
    EXPECT_EQ(big.GetSize(), 20000u);

    CommandStreamBuffer used;
    ASSERT_TRUE(used.Create(CommandStreamBuffer::kModeGrowable, 0));
    for (int i = 0; i < 25; ++i)
        used.WriteValueType<uint32_t>(i);
    // 25 values of 4 bytes each, with no padding between them because every offset is already a
    // multiple of 4.
    EXPECT_EQ(used.GetUsedSize(), 100u);
    used.ResetGrowable();
    EXPECT_EQ(used.GetUsedSize(), 0u);
    EXPECT_EQ(used.GetSize(), 8192u) << "rewinding keeps the storage";
}

// Room must be computed from the aligned start of the item, not from the current position, and the
// old bytes must move along with the storage.
TEST(CommandStreamBuffer, GrowthCoversAnItemWhoseAlignedStartLiesPastTheOldEnd)
{
    CommandStreamBuffer stream;
    ASSERT_TRUE(stream.Create(CommandStreamBuffer::kModeGrowable, 8190));
    uint8_t* head = static_cast<uint8_t*>(stream.GetWriteDataPointer(8190, 1));
    ASSERT_NE(head, nullptr);
    FillPattern(head, 8190, 1);
    // Starts at 8192 after alignment: growing by the item size alone would leave it 2 bytes short.
    uint8_t* item = static_cast<uint8_t*>(stream.GetWriteDataPointer(20000, 16));
    ASSERT_NE(item, nullptr);
    EXPECT_GE(stream.GetSize(), 8192u + 20000u);
    FillPattern(item, 20000, 2);
    // 8190 recorded bytes, 2 bytes of padding and 20000 item bytes: padding counts as used.
    EXPECT_EQ(stream.GetUsedSize(), 28192u);

    // The start is fetched again because growing may have moved the storage, which would leave the
    // earlier head pointer stale.
    const uint8_t* bytes = static_cast<const uint8_t*>(stream.GetBufferStart());
    EXPECT_TRUE(MatchesPattern(bytes, 8190, 1)) << "growing lost the recorded bytes";
    EXPECT_TRUE(MatchesPattern(bytes + 8192, 20000, 2));
}

// A growth that fails must change nothing: same storage, same size and same position, so that
// later small writes continue the recording.
TEST(CommandStreamBuffer, FailedGrowthIsReportedAndKeepsTheRecording)
{
    // Storage not yet made, and storage holding a recording that must survive.
    for (uint32_t recorded : {0u, 100u})
    {
        CommandStreamBuffer stream;
        ASSERT_TRUE(stream.Create(CommandStreamBuffer::kModeGrowable, 0));
        if (recorded != 0)
            FillPattern(static_cast<uint8_t*>(stream.GetWriteDataPointer(recorded, 1)), recorded, 3);
        const void* storage = stream.GetBufferStart();
        const uint32_t size = stream.GetSize();
        {
            // The inner scope ends the forced failure and the log capture before the stream is
            // used again. With nothing recorded, the next small write needs its first storage and
            // could not succeed otherwise.
            ScriptLogCapture log;
            ScopedLowLevelFailure failure = ScopedLowLevelFailure::AtLeast(size_t(1) << 22);
            // Asks for 8 MiB, above the 4 MiB (1 << 22) threshold given to the failure scope. With
            // 100 bytes recorded, alignment 16 would start the item at 112, so a position moved by
            // the failed call would show in the used size below.
            EXPECT_EQ(stream.GetWriteDataPointer(8u << 20, 16), nullptr) << recorded;
            EXPECT_EQ(stream.GetWriteDataPointer(8u << 20, 1), nullptr) << recorded;
            bool reported = false;
            for (const std::string& message : log.messages)
                reported |= message.find("CommandStreamBuffer: could not grow") != std::string::npos;
            EXPECT_TRUE(reported) << recorded;
        }
        EXPECT_EQ(stream.GetBufferStart(), storage) << recorded;
        EXPECT_EQ(stream.GetSize(), size) << recorded;
        EXPECT_EQ(stream.GetUsedSize(), recorded) << recorded;

        // The stream goes on where it stopped.
        stream.WriteValueType<uint32_t>(0x5eed);
        ASSERT_NE(stream.GetBufferStart(), nullptr);
        const uint8_t* bytes = static_cast<const uint8_t*>(stream.GetBufferStart());
        EXPECT_TRUE(MatchesPattern(bytes, recorded, 3)) << recorded;
        uint32_t value = 0;
        // The value sits at the recorded size rounded up to 4: offset 0 for 0 and offset 100 for
        // 100, which leaves 4 and 104 bytes used.
        std::memcpy(&value, bytes + ((recorded + 3) & ~3u), sizeof(value));
        EXPECT_EQ(value, 0x5eedu) << recorded;
        EXPECT_EQ(stream.GetUsedSize(), ((recorded + 3) & ~3u) + 4u) << recorded;
    }
}

// Replay has to repeat the sizes and alignments of the recording in the same order. Here the byte
// is at 0, the 8-byte value at 8, the 2-byte value at 16 and the float at 20.
TEST(CommandStreamBuffer, ReadOnlyStreamReplaysARecording)
{
    CommandStreamBuffer recording;
    ASSERT_TRUE(recording.Create(CommandStreamBuffer::kModeGrowable, 0));
    recording.WriteValueType<uint8_t>(7);
    recording.WriteValueType<uint64_t>(0x1122334455667788ull);
    recording.WriteValueType<uint16_t>(0xbeef);
    recording.WriteValueType<float>(2.5f);
    std::vector<uint8_t> big(50000);
    FillPattern(big.data(), (uint32_t)big.size(), 9);
    // 50000 bytes in chunks of 4096 make 12 full chunks and a last one of 848. The read below must
    // name the same size, alignment and chunk size to stay in step.
    ASSERT_TRUE(recording.WriteLargeData(big.data(), (uint32_t)big.size(), 4, 4096));
    recording.WriteValueType<int32_t>(-42);

    CommandStreamBuffer replay;
    // The replay borrows the recording's bytes, so the recording must outlive it and must not grow
    // while it is being read.
    replay.CreateReadOnly(recording.GetBufferStart(), recording.GetUsedSize());
    EXPECT_EQ(replay.GetUsedSize(), recording.GetUsedSize());
    EXPECT_EQ(replay.ReadValueType<uint8_t>(), 7);
    EXPECT_EQ(replay.ReadValueType<uint64_t>(), 0x1122334455667788ull);
    EXPECT_EQ(replay.ReadValueType<uint16_t>(), 0xbeef);
    EXPECT_EQ(replay.ReadValueType<float>(), 2.5f);
    std::vector<uint8_t> copy(big.size());
    ASSERT_TRUE(replay.ReadLargeData(copy.data(), (uint32_t)copy.size(), 4, 4096));
    EXPECT_EQ(copy, big);
    EXPECT_EQ(replay.ReadValueType<int32_t>(), -42);

    // A truncated recording is reported, not read past its end.
    ScriptLogCapture log;
    // Everything recorded has been consumed, so even 4 more bytes would pass the end: the result
    // is null and one message.
    EXPECT_EQ(replay.GetReadDataPointer(4, 4), nullptr);
    EXPECT_EQ(log.messages.size(), 1u);

    // The growable stream itself can be read back on its own thread too.
    EXPECT_EQ(recording.ReadValueType<uint8_t>(), 7);
    // Reader and writer have separate cursors, so the reader starts at offset 0 although the
    // writer stands at the end of the recording.
    EXPECT_EQ(recording.ReadValueType<uint64_t>(), 0x1122334455667788ull);
}

// Items are aligned as offsets from the start of the storage, so a recording
// replays the same wherever its bytes are placed, and a ring places small and
// large alignments alike.
TEST(CommandStreamBuffer, ItemsSitAtTheirAlignedOffsetsWhereverTheStorageStarts)
{
    // Alignments above kFastAlignment (16) leave the inline path, so the list mixes 32, 64 and 128
    // with small ones to check that both paths place items by the same rule and hand over the
    // cursor correctly.
    struct Item
    {
        uint32_t size;
        uint32_t alignment;
    };
    const Item items[] = {{1, 1},   {3, 2},   {4, 4},  {5, 8}, {16, 16}, {7, 32},
                          {64, 64}, {2, 128}, {9, 16}, {1, 1}, {8, 64},  {4, 4}};
    const uint32_t count = sizeof(items) / sizeof(items[0]);
    uint32_t offsets[count];
    // Computes the expected offsets apart from the stream, by division instead of masks. The items
    // land at 0, 2, 8, 16, 32, 64, 128, 256, 272, 281, 320 and 328, and the last ends at 332.
    for (uint32_t i = 0, offset = 0; i < count; ++i)
    {
        offset = (offset + items[i].alignment - 1) / items[i].alignment * items[i].alignment;
        offsets[i] = offset;
        offset += items[i].size;
    }

    CommandStreamBuffer recording;
    ASSERT_TRUE(recording.Create(CommandStreamBuffer::kModeGrowable, 0));
    for (uint32_t i = 0; i < count; ++i)
    {
        uint8_t* dest = static_cast<uint8_t*>(recording.GetWriteDataPointer(items[i].size, items[i].alignment));
        ASSERT_NE(dest, nullptr);
        EXPECT_EQ(dest - static_cast<uint8_t*>(recording.GetBufferStart()), offsets[i]) << "item " << i;
        FillPattern(dest, items[i].size, i);
    }
    recording.WriteValueType<uint64_t>(0x0102030405060708ull, 8);
    const uint32_t used = recording.GetUsedSize();

    // Shifts 0 and 16 keep the copy on a 16-byte boundary, where the inline paths apply. The
    // others leave it, so fastLimit is 0 and each read goes out of line; the offsets must not
    // change.
    for (uint32_t shift : {0u, 1u, 4u, 8u, 15u, 16u, 33u})
    {
        SCOPED_TRACE(shift);
        std::vector<uint8_t> copy(used + 256);
        // Moves to the next 64-byte boundary (a full 64 bytes on if already there) and then adds
        // the shift. The furthest base is 64 + 33 = 97 bytes in, within the 256 spare bytes of the
        // copy.
        uint8_t* const base = copy.data() + (64 - (uintptr_t)copy.data() % 64) + shift;
        std::memcpy(base, recording.GetBufferStart(), used);
        CommandStreamBuffer replay;
        replay.CreateReadOnly(base, used);
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint8_t* source =
                static_cast<const uint8_t*>(replay.GetReadDataPointer(items[i].size, items[i].alignment));
            ASSERT_EQ(source, base + offsets[i]) << "item " << i;
            EXPECT_TRUE(MatchesPattern(source, items[i].size, i)) << "item " << i;
        }
        EXPECT_EQ(replay.ReadValueType<uint64_t>(8), 0x0102030405060708ull);
    }

    CommandStreamBuffer ring;
    // The items need 332 of the 1024 bytes, so nothing wraps and one thread can write them all,
    // publish once and read them back without waiting.
    ASSERT_TRUE(ring.Create(CommandStreamBuffer::kModeThreaded, 1024));
    uint8_t* const start = static_cast<uint8_t*>(ring.GetBufferStart());
    for (uint32_t i = 0; i < count; ++i)
    {
        uint8_t* dest = static_cast<uint8_t*>(ring.GetWriteDataPointer(items[i].size, items[i].alignment));
        ASSERT_EQ(dest, start + offsets[i]) << "item " << i;
        FillPattern(dest, items[i].size, i);
    }
    ring.PublishWrites();
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* source = static_cast<const uint8_t*>(ring.GetReadDataPointer(items[i].size, items[i].alignment));
        ASSERT_EQ(source, start + offsets[i]) << "item " << i;
        EXPECT_TRUE(MatchesPattern(source, items[i].size, i)) << "item " << i;
    }
    ring.ReleaseReads();
}

// Both sides run on one thread here, so each read follows a publish and the wrapped write follows
// a release.
TEST(CommandStreamBuffer, ItemCrossingTheEndOfTheRingStartsTheNextLap)
{
    CommandStreamBuffer ring;
    ASSERT_TRUE(ring.Create(CommandStreamBuffer::kModeThreaded, 64));
    uint8_t* const start = static_cast<uint8_t*>(ring.GetBufferStart());

    uint8_t* first = static_cast<uint8_t*>(ring.GetWriteDataPointer(40, 8));
    ASSERT_EQ(first, start);
    FillPattern(first, 40, 1);
    ring.PublishWrites();
    const uint8_t* read = static_cast<const uint8_t*>(ring.GetReadDataPointer(40, 8));
    ASSERT_EQ(read, start);
    EXPECT_TRUE(MatchesPattern(read, 40, 1));
    // Frees offsets 0 to 40. Without it the 8-byte item that wraps below would wait for a reader
    // that runs on this same thread.
    ring.ReleaseReads();

    // An item that ends exactly at the end stays in the lap.
    uint8_t* exact = static_cast<uint8_t*>(ring.GetWriteDataPointer(24, 8));
    EXPECT_EQ(exact, start + 40);
    EXPECT_EQ(ring.GetWriterPositions().lap, 0u);
    FillPattern(exact, 24, 2);
    // 8 more bytes cannot pass the end: offset 0 of lap 1.
    uint8_t* wrapped = static_cast<uint8_t*>(ring.GetWriteDataPointer(8, 8));
    EXPECT_EQ(wrapped, start);
    EXPECT_EQ(ring.GetWriterPositions().lap, 1u);
    FillPattern(wrapped, 8, 3);
    ring.PublishWrites();

    // Reads with the writer's sizes and alignments: 24 bytes at 40 end exactly at 64 and stay in
    // lap 0, and the next 8 would end at 72, so the reader moves to offset 0 of lap 1.
    const uint8_t* second = static_cast<const uint8_t*>(ring.GetReadDataPointer(24, 8));
    EXPECT_EQ(second, start + 40);
    EXPECT_TRUE(MatchesPattern(second, 24, 2));
    const uint8_t* third = static_cast<const uint8_t*>(ring.GetReadDataPointer(8, 8));
    EXPECT_EQ(third, start) << "the reader must wrap where the writer did";
    EXPECT_EQ(ring.GetReaderPositions().lap, 1u);
    EXPECT_TRUE(MatchesPattern(third, 8, 3));
    ring.ReleaseReads();
}

// A writer one lap ahead may go only as far as the reader's released position, because the bytes
// beyond it still belong to the reader.
TEST(CommandStreamBuffer, WriterOneLapAheadWaitsForTheReaderToRelease)
{
    CommandStreamBuffer ring;
    ASSERT_TRUE(ring.Create(CommandStreamBuffer::kModeThreaded, 64));
    // Leaves the writer at 48 of 64, so its next 32-byte item would end at 80 and has to wrap.
    FillPattern(static_cast<uint8_t*>(ring.GetWriteDataPointer(48, 4)), 48, 1);
    ring.PublishWrites();
    const uint8_t* read = static_cast<const uint8_t*>(ring.GetReadDataPointer(32, 4));
    ASSERT_NE(read, nullptr);
    ring.ReleaseReads(); // released up to 32

    std::atomic<bool> firstDone{false};
    std::atomic<bool> secondDone{false};
    std::thread writer(
        [&]
        {
            // Wraps to lap 1: may fill up to the released position (32) only.
            FillPattern(static_cast<uint8_t*>(ring.GetWriteDataPointer(32, 4)), 32, 2);
            firstDone = true;
            FillPattern(static_cast<uint8_t*>(ring.GetWriteDataPointer(16, 4)), 16, 3);
            secondDone = true;
            ring.PublishWrites();
        });
    EXPECT_TRUE(WaitUntil(firstDone, 5.0));
    // The second item would cover 32 to 48 of lap 1, past the released position of 32. The pause
    // gives a writer that ignores this limit time to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(secondDone.load()) << "the writer overwrote bytes the reader still holds";

    read = static_cast<const uint8_t*>(ring.GetReadDataPointer(16, 4));
    ASSERT_NE(read, nullptr);
    // Raises the released position to 48, exactly where the waiting 16-byte item ends.
    ring.ReleaseReads(); // released up to 48
    EXPECT_TRUE(WaitUntil(secondDone, 5.0)) << "the writer was not woken by the release";
    writer.join();
    EXPECT_GT(ring.GetWriterWaitTime(), 0.0);

    // The writer has been joined, so both items are published and neither read waits. The reader
    // stands at 48, so 32 more bytes make it wrap to offset 0 of lap 1 as the writer did.
    EXPECT_TRUE(MatchesPattern(static_cast<const uint8_t*>(ring.GetReadDataPointer(32, 4)), 32, 2));
    EXPECT_TRUE(MatchesPattern(static_cast<const uint8_t*>(ring.GetReadDataPointer(16, 4)), 16, 3));
    ring.ReleaseReads();
}

// A writer already one lap ahead that meets the end of the ring must hold its item back until the
// reader enters that lap. Wrapping early would put it two laps ahead, where the reader can no
// longer tell what is readable.
TEST(CommandStreamBuffer, WriterALapAheadDoesNotWrapAgainBeforeTheReaderCatchesUp)
{
    CommandStreamBuffer ring;
    ASSERT_TRUE(ring.Create(CommandStreamBuffer::kModeThreaded, 64));
    const uint32_t sizes[] = {16, 16, 16, 16, 16, 16, 16, 24};
    for (uint32_t i = 0; i < 3; ++i)
        FillPattern(static_cast<uint8_t*>(ring.GetWriteDataPointer(sizes[i], 8)), sizes[i], i);
    ring.PublishWrites();
    for (uint32_t i = 0; i < 3; ++i)
        ASSERT_TRUE(MatchesPattern(static_cast<const uint8_t*>(ring.GetReadDataPointer(sizes[i], 8)), sizes[i], i));
    ring.ReleaseReads(); // released up to 48 of lap 0; the reader's own limit stays at 48
    // Item 3 fills offsets 48 to 64 of lap 0 and is not published here. The reader gets it because
    // the writer publishes when it has to wait for room.
    FillPattern(static_cast<uint8_t*>(ring.GetWriteDataPointer(sizes[3], 8)), sizes[3], 3);

    // Items 4 to 6 fill lap 1 up to the released position; item 7 crosses the end.
    std::thread writer(
        [&]
        {
            for (uint32_t i = 4; i < 8; ++i)
                FillPattern(static_cast<uint8_t*>(ring.GetWriteDataPointer(sizes[i], 8)), sizes[i], i);
            ring.PublishWrites();
        });
    // Lets the writer place items 4 to 6 at 0 to 48 of lap 1 and reach item 7, whose end at 72
    // crosses the ring, while the reader is still on lap 0.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    std::atomic<bool> done{false};
    // A plain int is enough: only the reader thread changes it, and it is compared after the join.
    int bad = 0;
    std::thread reader(
        [&]
        {
            for (uint32_t i = 3; i < 8; ++i)
            {
                if (!MatchesPattern(static_cast<const uint8_t*>(ring.GetReadDataPointer(sizes[i], 8)), sizes[i], i))
                    ++bad;
                ring.ReleaseReads();
            }
            done = true;
        });
    // If the sides are stuck, neither thread can be joined, and destroying a joinable std::thread
    // ends the program without a report. So the failure is recorded, stdout is flushed (which
    // _Exit does not do) and the process ends here.
    if (!WaitUntil(done, 10.0))
    {
        ADD_FAILURE() << "writer and reader wait for each other: the writer wrapped two laps ahead";
        std::fflush(stdout);
        std::_Exit(1);
    }
    reader.join();
    writer.join();
    EXPECT_EQ(bad, 0);
}

// On the writer's own lap the reader's limit is the published position, not the written one, so a
// finished write stays unseen until PublishWrites.
TEST(CommandStreamBuffer, ReaderOnTheWritersLapWaitsForPublishedData)
{
    CommandStreamBuffer ring;
    ASSERT_TRUE(ring.Create(CommandStreamBuffer::kModeThreaded, 256));
    std::atomic<bool> done{false};
    uint64_t value = 0;
    std::thread reader(
        [&]
        {
            value = ring.ReadValueType<uint64_t>();
            ring.ReleaseReads();
            done = true;
        });
    ring.WriteValueType<uint64_t>(0xfeedfacecafebeefull);
    // 50 ms spans many of the reader's sleeps of at most 1 ms, so it looks repeatedly and must
    // find nothing each time.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done.load()) << "the reader saw bytes that were never published";
    ring.PublishWrites();
    EXPECT_TRUE(WaitUntil(done, 5.0)) << "the reader was not woken by the publish";
    reader.join();
    EXPECT_EQ(value, 0xfeedfacecafebeefull);
    EXPECT_GT(ring.GetReaderWaitTime(), 0.0);
}

// The ring holds 32 values of 4 bytes while 1000 are written, so the writer runs out of room long
// before its one explicit publish.
TEST(CommandStreamBuffer, FullRingOfUnpublishedItemsDoesNotStopBothSides)
{
    // The writer never publishes by itself; waiting for room must publish for it.
    CommandStreamBuffer ring;
    ASSERT_TRUE(ring.Create(CommandStreamBuffer::kModeThreaded, 128));
    const int count = 1000;
    std::atomic<long long> sum{0};
    std::atomic<bool> done{false};
    std::thread reader(
        [&]
        {
            for (int i = 0; i < count; ++i)
            {
                sum += ring.ReadValueType<uint32_t>();
                ring.ReleaseReads();
            }
            done = true;
        });
    std::thread writer(
        [&]
        {
            for (int i = 0; i < count; ++i)
                ring.WriteValueType<uint32_t>(i);
            ring.PublishWrites();
        });
    if (!WaitUntil(done, 10.0))
    {
        ADD_FAILURE() << "writer waits for room while the reader waits for bytes that were never published";
        std::fflush(stdout);
        std::_Exit(1);
    }
    reader.join();
    writer.join();
    // The values 0 to 999 add up to 499500; a lost or repeated non-zero value would normally
    // change the sum.
    EXPECT_EQ(sum.load(), (long long)count * (count - 1) / 2);
}

// Chunks let a block pass that could never fit as one item: the reader releases each chunk and the
// writer reuses its room for the next.
TEST(CommandStreamBuffer, LargeBlockThreeTimesTheRingPassesThrough)
{
    CommandStreamBuffer ring;
    ASSERT_TRUE(ring.Create(CommandStreamBuffer::kModeThreaded, 16384));
    // 50153 bytes, which is 12 chunks of 4096 and a rest of 1001. The rest is no multiple of 4, so
    // whatever follows needs padding that both sides must count alike.
    std::vector<uint8_t> block(3 * 16384 + 1001);
    FillPattern(block.data(), (uint32_t)block.size(), 77);
    std::vector<uint8_t> received(block.size());
    bool readOk = false;
    std::thread reader(
        [&]
        {
            readOk = ring.ReadLargeData(received.data(), (uint32_t)received.size(), 4, 4096);
            // A second block skipped without a destination keeps both sides in step.
            readOk = readOk && ring.ReadLargeData(nullptr, (uint32_t)block.size(), 4, 4096);
            // The value after two blocks proves that the copying and the skipping read both left
            // the reader at the writer's offset.
            readOk = readOk && ring.ReadValueType<uint32_t>() == 99;
            ring.ReleaseReads();
        });
    EXPECT_TRUE(ring.WriteLargeData(block.data(), (uint32_t)block.size(), 4, 4096));
    EXPECT_TRUE(ring.WriteLargeData(block.data(), (uint32_t)block.size(), 4, 4096));
    ring.WriteValueType<uint32_t>(99);
    ring.PublishWrites();
    reader.join();
    EXPECT_TRUE(readOk);
    EXPECT_EQ(received, block);
}

// Waiting for such an item would never end, and this test has no second thread to help, so each
// bad request must return at once. The message count adds up over the whole test.
TEST(CommandStreamBuffer, ItemsThatCanNeverFitAreReportedNotWaitedFor)
{
    ScriptLogCapture log;
    CommandStreamBuffer ring;
    ASSERT_TRUE(ring.Create(CommandStreamBuffer::kModeThreaded, 64));
    EXPECT_EQ(ring.GetWriteDataPointer(65, 1), nullptr);
    EXPECT_EQ(ring.GetReadDataPointer(65, 1), nullptr);
    // A size near 2^32 could wrap a 32-bit sum of position and size into something small; it has
    // to be refused like any other item that is too big.
    EXPECT_EQ(ring.GetWriteDataPointer(0xfffffff0u, 1), nullptr);
    EXPECT_FALSE(ring.WriteLargeData("x", 1, 3, 4096)) << "alignment must be a power of two";
    EXPECT_FALSE(ring.WriteLargeData("x", 1, 4, 0)) << "a chunk size of 0 never ends";
    EXPECT_EQ(log.messages.size(), 5u);

    // Still usable afterwards.
    ring.WriteValueType<uint32_t>(5);
    ring.PublishWrites();
    // The refused calls must have left both cursors alone, or this value would be written and read
    // at different offsets.
    EXPECT_EQ(ring.ReadValueType<uint32_t>(), 5u);

    CommandStreamBuffer readOnly;
    EXPECT_FALSE(readOnly.Create(CommandStreamBuffer::kModeReadOnly, 64));
    EXPECT_EQ(readOnly.GetWriteDataPointer(4, 4), nullptr);
    // Two more messages: one for creating a stream in read-only mode through Create, one for
    // writing to a stream that stays read-only.
    EXPECT_EQ(log.messages.size(), 7u);
}

// One record: a header {size, alignment index, seed}, then either an in-ring
// item or a large block, then a trailer. Sizes are random but seeded, so both
// sides derive the same sequence independently.
struct RecordPlan
{
    // Only size and seed travel through the ring. The reader takes alignment and large from the
    // plan, which it needs in order to make the matching call.
    uint32_t size;
    uint32_t alignment;
    bool large;
    uint32_t seed;
};

// The standard fixes the output of mt19937, and plain remainders are used on it, so a seed gives
// the same plan everywhere. Adding or reordering draws changes the records that follow.
std::vector<RecordPlan> MakePlan(uint32_t seed, int count, uint32_t ringSize)
{
    std::mt19937 random(seed);
    std::vector<RecordPlan> plan;
    const uint32_t alignments[] = {1, 4, 8, 16};
    for (int i = 0; i < count; ++i)
    {
        RecordPlan record;
        record.large = random() % 16 == 0;
        record.alignment = alignments[random() % 4];
        // With a ring of 4096, large records have 4096 to 16383 bytes and need chunks. The others
        // have 0 to 1023 bytes, well within half the ring, so they can be single items; a size of
        // 0 is possible.
        record.size = record.large ? ringSize + random() % (ringSize * 3) : random() % (ringSize / 4);
        record.seed = (uint32_t)random();
        plan.push_back(record);
    }
    return plan;
}

// Depends on the order of the bytes, not just on their values. It carries its state from byte to
// byte, so splitting the data over several Add calls gives the same result.
struct Checksum
{
    uint64_t value = 1469598103934665603ull;
    void Add(const uint8_t* bytes, uint32_t size)
    {
        for (uint32_t i = 0; i < size; ++i)
            value = (value ^ bytes[i]) * 1099511628211ull;
    }
};

// Streams the plan from this thread to a reader thread; with oneCpu both run
// on the processor this thread is on, so each side's poll finds the other not
// running and must hand the processor over.
void StreamRandomRecords(bool oneCpu)
{
    const uint32_t ringSize = 4096;
    const std::vector<RecordPlan> plan = MakePlan(12345, 3000, ringSize);
    CommandStreamBuffer ring;
    ASSERT_TRUE(ring.Create(CommandStreamBuffer::kModeThreaded, ringSize));

    Checksum readSum;
    int badRecords = 0;
    // The thread that runs the test continues with other tests, so its processor set is saved here
    // and put back after the join.
    cpu_set_t previous;
    ASSERT_EQ(0, pthread_getaffinity_np(pthread_self(), sizeof(previous), &previous));
    cpu_set_t single;
    CPU_ZERO(&single);
    CPU_SET(sched_getcpu(), &single);
    if (oneCpu)
    {
        ASSERT_EQ(0, pthread_setaffinity_np(pthread_self(), sizeof(single), &single));
    }
    std::thread reader(
        [&]
        {
            if (oneCpu)
                pthread_setaffinity_np(pthread_self(), sizeof(single), &single);
            std::vector<uint8_t> scratch;
            for (const RecordPlan& record : plan)
            {
                const uint32_t size = ring.ReadValueType<uint32_t>();
                const uint32_t seed = ring.ReadValueType<uint32_t>();
                bool ok = size == record.size && seed == record.seed;
                if (record.large)
                {
                    // Sized from the plan and not from the value read, so a damaged header cannot
                    // change how much is read.
                    scratch.resize(record.size);
                    // The read stands before "&& ok" so that it happens even after a failed check.
                    // Skipping it would leave the reader behind, and one bad record would spoil
                    // all that follow.
                    ok = ring.ReadLargeData(scratch.data(), record.size, record.alignment, 1024) && ok;
                    readSum.Add(scratch.data(), record.size);
                    ok = ok && MatchesPattern(scratch.data(), record.size, record.seed);
                }
                else
                {
                    const uint8_t* bytes =
                        static_cast<const uint8_t*>(ring.GetReadDataPointer(record.size, record.alignment));
                    ok = ok && bytes != nullptr && ((uintptr_t)bytes % record.alignment) == 0;
                    if (bytes != nullptr)
                    {
                        readSum.Add(bytes, record.size);
                        ok = ok && MatchesPattern(bytes, record.size, record.seed);
                    }
                }
                // Read first for the same reason as the large block. The seed is widened before it
                // is inverted, so the upper 32 bits are all ones: seed 1 gives 0xfffffffffffffffe.
                ok = ring.ReadValueType<uint64_t>() == ~(uint64_t)record.seed && ok;
                // Comes after the payload checks, because the in-ring bytes may be overwritten by
                // the writer as soon as they are released.
                ring.ReleaseReads();
                badRecords += ok ? 0 : 1;
            }
        });

    Checksum writeSum;
    // A generator of its own, so the choice of when to publish does not disturb the plan; about
    // one record in three is followed by a publish.
    std::mt19937 publishChoice(7);
    std::vector<uint8_t> scratch;
    for (const RecordPlan& record : plan)
    {
        ring.WriteValueType<uint32_t>(record.size);
        ring.WriteValueType<uint32_t>(record.seed);
        if (record.large)
        {
            scratch.resize(record.size);
            FillPattern(scratch.data(), record.size, record.seed);
            ASSERT_TRUE(ring.WriteLargeData(scratch.data(), record.size, record.alignment, 1024));
            writeSum.Add(scratch.data(), record.size);
        }
        else
        {
            uint8_t* bytes = static_cast<uint8_t*>(ring.GetWriteDataPointer(record.size, record.alignment));
            ASSERT_NE(bytes, nullptr);
            FillPattern(bytes, record.size, record.seed);
            writeSum.Add(bytes, record.size);
        }
        ring.WriteValueType<uint64_t>(~(uint64_t)record.seed);
        // Publish after some records only, as a command stream does.
        if (publishChoice() % 3 == 0)
            ring.PublishWrites();
    }
    // Records since the last chosen publish are still private to the writer. Without this call the
    // reader would wait for them and the join would not return.
    ring.PublishWrites();
    reader.join();
    pthread_setaffinity_np(pthread_self(), sizeof(previous), &previous);

    EXPECT_EQ(badRecords, 0);
    EXPECT_EQ(readSum.value, writeSum.value);
    EXPECT_GT(ring.GetWriterPositions().lap, 10u) << "the test should wrap the ring many times";
}

TEST(CommandStreamBuffer, TwoThreadsStreamRandomRecordsIntact)
{
    for (bool oneCpu : {false, true})
    {
        SCOPED_TRACE(oneCpu ? "both sides on one processor" : "sides on any processors");
        StreamRandomRecords(oneCpu);
    }
}
// Each side in turn stops for longer than the other polls, so the other goes
// to sleep on its semaphore; every wake-up must arrive (a lost one hangs the
// test) and every value must come through.
TEST(CommandStreamBuffer, SidesThatSleepAreAlwaysWokenUp)
{
    // The ring size decides who can block. 400 values of 8 bytes are 3200 bytes, so a ring of 4096
    // never fills and only the reader waits, while 256 bytes hold just 32 values and stop the
    // writer soon after the reader pauses.
    const struct
    {
        const char* name;
        bool writerPauses;
        bool readerPauses;
        uint32_t ringSize;
    } cases[] = {
        {"reader sleeps on an empty ring", true, false, 4096},
        {"writer sleeps on a full ring", false, true, 256},
        {"both pause", true, true, 512},
    };
    for (const auto& c : cases)
    {
        CommandStreamBuffer ring;
        ASSERT_TRUE(ring.Create(CommandStreamBuffer::kModeThreaded, c.ringSize));
        constexpr uint32_t kValues = 400;
        const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
        // When both pause they take turns: two pauses at once would let
        // neither side wait for the other.
        const auto writerPausesAfter = [&](uint32_t i)
        { return c.writerPauses && i % 100 == 99 && (!c.readerPauses || i % 200 == 99); };
        const auto readerPausesAfter = [&](uint32_t i)
        { return c.readerPauses && i % 100 == 99 && (!c.writerPauses || i % 200 == 199); };
        uint32_t mismatches = 0;
        std::thread reader(
            [&]
            {
                for (uint32_t i = 0; i < kValues; ++i)
                {
                    // The multiplier is odd, so different indices give different 64-bit products,
                    // and a skipped or repeated value shows up as a mismatch.
                    if (ring.ReadValueType<uint64_t>() != uint64_t(i) * 0x9E3779B97F4A7C15ull)
                        ++mismatches;
                    ring.ReleaseReads();
                    if (readerPausesAfter(i))
                        pause();
                }
            });
        for (uint32_t i = 0; i < kValues; ++i)
        {
            ring.WriteValueType<uint64_t>(uint64_t(i) * 0x9E3779B97F4A7C15ull);
            // Publishing each value before a possible pause means that the reader runs dry because
            // the ring is really empty, not because written values were held back.
            ring.PublishWrites();
            if (writerPausesAfter(i))
                pause();
        }
        reader.join();
        EXPECT_EQ(0u, mismatches) << c.name;
        // Only the partner of a pausing side is certain to have waited, so only its wait time is
        // checked.
        if (c.writerPauses)
        {
            EXPECT_GT(ring.GetReaderWaitTime(), 0.0) << c.name;
        }
        if (c.readerPauses)
        {
            EXPECT_GT(ring.GetWriterWaitTime(), 0.0) << c.name;
        }
    }
}
// The other end of an external block as a party outside the process sees it:
// nothing but the documented words. It places items by the same rule as the
// stream (aligned offsets, never straddling the end), waits on the writer's
// published words and releases by storing its own. It uses each item before
// it reads the next, so it gives back what it read before it waits.
class ExternalBlockReader
{
public:
    // Lays 4-byte atomic words over the start of the block: words 0 to 4 are the reader's record,
    // 5 to 9 the writer's, and the data area follows at byte 40.
    ExternalBlockReader(uint8_t* block, uint32_t blockSize)
        : m_Words(reinterpret_cast<std::atomic<uint32_t>*>(block)),
          m_Data(block + CommandStreamBuffer::kExternalHeaderSize),
          m_Capacity(blockSize - CommandStreamBuffer::kExternalHeaderSize)
    {
    }

    // Returns a pointer into the block, not a copy. It holds until the next Release, which a later
    // Read may itself perform when it has to wait, so the caller must finish with or copy the item
    // first.
    const uint8_t* Read(uint32_t size, uint32_t alignment)
    {
        // Rounds up to a multiple of the alignment, a power of two: position 5 with alignment 8
        // gives (5 + 7) & ~7 = 8.
        uint32_t start = (m_Position + alignment - 1) & ~(alignment - 1);
        // The new lap stays local until the item is available, because a Release inside the loop
        // must announce what has been consumed and not the item being waited for.
        uint32_t itemLap = m_Lap;
        // An item that ends exactly at the capacity stays in the lap. With a capacity of 232,
        // position 228 and an 8-byte item of alignment 8, the start is 232 and the end 240, so it
        // moves to offset 0 of the next lap.
        if (start + size > m_Capacity)
        {
            start = 0;
            ++itemLap;
        }
        std::atomic<uint32_t>* writer = m_Words + CommandStreamBuffer::kCursorWordCount;
        // The flag makes the first unsuccessful look give back what was consumed, once. The writer
        // may be waiting for just that room, and then neither side would move.
        for (bool released = false;; released = true)
        {
            // The lap is loaded before the position. With a writer that stores them in the
            // opposite order, as Release below does, a new lap is never paired with a position
            // older than that lap.
            const uint32_t lap = writer[CommandStreamBuffer::kCursorPublishedLap].load(std::memory_order_acquire);
            const uint32_t position =
                writer[CommandStreamBuffer::kCursorPublishedPosition].load(std::memory_order_acquire);
            // On the same lap, data reaches the published position; with the writer one lap ahead,
            // the rest of this lap is readable. Otherwise nothing is: for item lap 3 and writer
            // lap 2 the unsigned difference is 4294967295, not 1. The subtraction also holds when
            // the lap counter wraps to 0.
            const uint32_t limit = lap == itemLap ? position : (lap - itemLap == 1 ? m_Capacity : 0);
            if (start + size <= limit)
                break;
            if (!released)
                Release();
            std::this_thread::yield();
        }
        m_Position = start + size;
        m_Lap = itemLap;
        return m_Data + start;
    }

    // Hands back everything up to the current position. The release stores keep the earlier reads
    // of the payload ahead of them, so a writer that sees the new position cannot overwrite bytes
    // still being read.
    void Release()
    {
        m_Words[CommandStreamBuffer::kCursorPosition].store(m_Position, std::memory_order_relaxed);
        m_Words[CommandStreamBuffer::kCursorLap].store(m_Lap, std::memory_order_relaxed);
        // Position goes before lap, so whoever loads the new lap with acquire order also sees a
        // position at least as new.
        m_Words[CommandStreamBuffer::kCursorPublishedPosition].store(m_Position, std::memory_order_release);
        m_Words[CommandStreamBuffer::kCursorPublishedLap].store(m_Lap, std::memory_order_release);
    }

private:
    std::atomic<uint32_t>* m_Words;
    uint8_t* m_Data;
    uint32_t m_Capacity;
    // How far items have been consumed, which may be ahead of what Release last stored in the
    // block.
    uint32_t m_Position = 0;
    uint32_t m_Lap = 0;
};

// Counts in 4-byte words from the start of the block, so 3 is the reader's published position and
// 8 the writer's.
uint32_t BlockWord(const uint8_t* block, uint32_t index)
{
    return reinterpret_cast<const std::atomic<uint32_t>*>(block)[index].load();
}

// Pins down the layout that a party outside the process relies on, by comparing single words and
// data offsets after each step.
TEST(CommandStreamBuffer, ExternalBlockHoldsBothCursorRecordsAheadOfTheData)
{
    // 40 bytes of records and 88 of data. The data area starts 8 bytes past a 16-byte boundary, so
    // the inline paths are off and the items here go out of line.
    alignas(16) uint8_t block[40 + 88];
    // Non-zero filling makes it visible that creating the stream really clears the records.
    std::memset(block, 0xff, sizeof(block));
    const uint32_t writer = CommandStreamBuffer::kCursorWordCount;
    {
        CommandStreamBuffer ring;
        ASSERT_TRUE(ring.CreateOverMemory(block, sizeof(block)));
        EXPECT_EQ(ring.GetMode(), CommandStreamBuffer::kModeExternal);
        EXPECT_EQ(ring.GetBufferStart(), block + 40);
        EXPECT_EQ(ring.GetSize(), 88u);
        // Both records zeroed, but for the writer's limit: the whole data area.
        for (uint32_t i = 0; i < 2 * CommandStreamBuffer::kCursorWordCount; ++i)
            EXPECT_EQ(BlockWord(block, i), i == writer + CommandStreamBuffer::kCursorLimit ? 88u : 0u) << "word " << i;

        ring.WriteValueType<uint32_t>(0xabcd, 4);
        ring.WriteValueType<uint64_t>(0x0102030405060708ull, 8);
        EXPECT_EQ(BlockWord(block, writer + CommandStreamBuffer::kCursorPublishedPosition), 0u)
            << "nothing is visible before it is published";
        ring.PublishWrites();
        // The 4-byte value ends at 4 and the 8-byte one starts at 8, so the position is 16 and
        // includes 4 bytes of padding.
        EXPECT_EQ(BlockWord(block, writer + CommandStreamBuffer::kCursorPosition), 16u);
        EXPECT_EQ(BlockWord(block, writer + CommandStreamBuffer::kCursorPublishedPosition), 16u);
        EXPECT_EQ(BlockWord(block, writer + CommandStreamBuffer::kCursorPublishedLap), 0u);
        uint32_t first;
        std::memcpy(&first, block + 40, 4);
        EXPECT_EQ(first, 0xabcdu);
        uint64_t second;
        std::memcpy(&second, block + 48, 8);
        EXPECT_EQ(second, 0x0102030405060708ull) << "the 8-byte item sits at offset 8 of the data area";

        // Read back through the stream itself: its reader record is the block's first.
        EXPECT_EQ(ring.ReadValueType<uint32_t>(4), 0xabcdu);
        EXPECT_EQ(ring.ReadValueType<uint64_t>(8), 0x0102030405060708ull);
        // Releases offsets 0 to 16. The write that wraps to offset 0 below needs this room, and no
        // other thread could provide it.
        ring.ReleaseReads();
        EXPECT_EQ(BlockWord(block, CommandStreamBuffer::kCursorPublishedPosition), 16u);

        // An item that ends at the end of the data area stays in the lap; the
        // next starts the following lap, in the room the reader released.
        EXPECT_EQ(ring.GetWriteDataPointer(72, 4), block + 56);
        // 16 + 72 = 88, the exact end of the data area, so the position is published as 88 and not
        // as 0 of the next lap.
        ring.PublishWrites();
        EXPECT_EQ(BlockWord(block, writer + CommandStreamBuffer::kCursorPublishedPosition), 88u);
        EXPECT_EQ(ring.GetWriteDataPointer(8, 8), block + 40);
        ring.PublishWrites();
        EXPECT_EQ(BlockWord(block, writer + CommandStreamBuffer::kCursorLap), 1u);
        EXPECT_EQ(BlockWord(block, writer + CommandStreamBuffer::kCursorPublishedLap), 1u);
        EXPECT_EQ(BlockWord(block, writer + CommandStreamBuffer::kCursorPublishedPosition), 8u);
    }
    // The stream never frees or clears the caller's block.
    EXPECT_EQ(BlockWord(block, writer + CommandStreamBuffer::kCursorPublishedLap), 1u);
}

// After a refusal the stream must be as it was when constructed: read-only and without storage,
// with one message that tells the reason.
TEST(CommandStreamBuffer, ExternalBlockThatCannotHoldARingIsRefused)
{
    alignas(16) uint8_t block[64] = {};
    // 40 bytes is the boundary case, since the records alone take that much. The block at offset 4
    // is large enough and fails only on alignment, and null is refused with the same message
    // although its address would count as aligned.
    const struct
    {
        void* block;
        uint32_t size;
        const char* message;
    } cases[] = {
        {block, 40,
         "CommandStreamBuffer: an external block of 40 bytes leaves no data area after its two cursor "
         "records of 20 bytes"},
        {block, 0,
         "CommandStreamBuffer: an external block of 0 bytes leaves no data area after its two cursor "
         "records of 20 bytes"},
        {block + 4, 60, "CommandStreamBuffer: an external block must start on an 8-byte boundary"},
        {nullptr, 64, "CommandStreamBuffer: an external block must start on an 8-byte boundary"},
    };
    for (const auto& c : cases)
    {
        ScriptLogCapture log;
        CommandStreamBuffer ring;
        EXPECT_FALSE(ring.CreateOverMemory(c.block, c.size)) << c.message;
        EXPECT_EQ(ring.GetMode(), CommandStreamBuffer::kModeReadOnly) << c.message;
        EXPECT_EQ(ring.GetBufferStart(), nullptr) << c.message;
        const std::vector<std::string> messages = log.Take();
        ASSERT_EQ(messages.size(), 1u) << c.message;
        EXPECT_NE(messages[0].find(c.message), std::string::npos) << messages[0];
    }
}

// A writer on a small external ring, a reader that knows only the block's
// words: every record arrives whole and in order although the writer laps the
// ring many times and must wait for room with nothing to wake it.
TEST(CommandStreamBuffer, OutsideReaderOfAnExternalBlockGetsEveryRecord)
{
    // Gives 232 bytes of data. The vector of 64-bit words provides the 8-byte alignment that
    // CreateOverMemory demands.
    const uint32_t blockSize = 40 + 232;
    std::vector<uint64_t> storage(blockSize / 8 + 1);
    uint8_t* block = reinterpret_cast<uint8_t*>(storage.data());
    CommandStreamBuffer ring;
    ASSERT_TRUE(ring.CreateOverMemory(block, blockSize));

    const uint32_t kRecords = 20000;
    // Runs through the lengths 0 to 96 in a scattered order: 0, 37, 74, 14 and so on. A record
    // takes at most 8 + 96 = 104 bytes with padding, which is within half of the 232-byte ring.
    const auto sizeOf = [](uint32_t i) { return (i * 37u) % 97u; };
    std::atomic<uint32_t> bad{0};
    std::thread outside(
        [&]
        {
            ExternalBlockReader reader(block, blockSize);
            for (uint32_t i = 0; i < kRecords; ++i)
            {
                uint32_t size;
                // The size is copied out before the payload is requested, because that second Read
                // may release the header's bytes to the writer.
                std::memcpy(&size, reader.Read(4, 4), 4);
                const uint8_t* payload = reader.Read(size, 8);
                if (size != sizeOf(i) || !MatchesPattern(payload, size, i))
                    bad.fetch_add(1);
                // Releases after every third record only; in between, the room comes back when
                // Read finds nothing and has to wait.
                if (i % 3 == 0)
                    reader.Release();
                // Stops now and then so that the small ring fills up and the writer really has to
                // poll for room, which the wait time check below depends on.
                if (i % 1000 == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            // Brings the published words up to the last record, so that they can be compared with
            // the writer's at the end.
            reader.Release();
        });
    for (uint32_t i = 0; i < kRecords; ++i)
    {
        ring.WriteValueType<uint32_t>(sizeOf(i), 4);
        FillPattern(static_cast<uint8_t*>(ring.GetWriteDataPointer(sizeOf(i), 8)), sizeOf(i), i);
        if (i % 5 == 0)
            ring.PublishWrites();
    }
    // The last publish in the loop follows record 19995, so the final four records may still be
    // private and the outside reader would never get them.
    ring.FlushWrites();
    outside.join();
    EXPECT_EQ(bad.load(), 0u);
    // The payloads alone come to more than 900000 bytes, which is over 3000 times the 232-byte
    // data area.
    EXPECT_GT(ring.GetWriterPositions().lap, 1000u) << "the test should wrap the ring many times";
    EXPECT_GT(ring.GetWriterWaitTime(), 0.0) << "the writer should have waited for the sleeping reader";
    // The reader ended where the writer did.
    const uint32_t writer = CommandStreamBuffer::kCursorWordCount;
    EXPECT_EQ(BlockWord(block, CommandStreamBuffer::kCursorPublishedPosition),
              BlockWord(block, writer + CommandStreamBuffer::kCursorPublishedPosition));
    EXPECT_EQ(BlockWord(block, CommandStreamBuffer::kCursorPublishedLap),
              BlockWord(block, writer + CommandStreamBuffer::kCursorPublishedLap));
}
// The one wait for a party that cannot wake us: it looks before it sleeps,
// returns only once the condition holds, and reports the time it waited.
TEST(CommandStreamBuffer, PollExternalWaitsForTheConditionAndReportsTheWait)
{
    // The condition changes the counter itself, so it holds on the first look and the count shows
    // whether a second one was made.
    int looks = 0;
    const double idle = CommandStreamBuffer::PollExternal([&] { return ++looks > 0; });
    EXPECT_EQ(looks, 1) << "a condition that already holds must be looked at once";
    EXPECT_LT(idle, 0.05) << "a condition that already holds must not be slept on";

    std::atomic<bool> set{false};
    const auto started = std::chrono::steady_clock::now();
    std::thread other(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            set.store(true, std::memory_order_release);
        });
    looks = 0;
    const double waited = CommandStreamBuffer::PollExternal(
        [&]
        {
            // The condition runs on the polling thread, so this counter needs no atomic; only the
            // flag is shared.
            ++looks;
            return set.load(std::memory_order_acquire);
        });
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Taken before the join: afterwards the other thread has set the flag in any case, and the
    // check would prove nothing.
    const bool heldOnReturn = set.load();
    other.join();
    EXPECT_TRUE(heldOnReturn) << "the poll returned before the condition held";
    // Less than the 20 ms sleep, because the other thread may begin sleeping before the poll
    // starts its clock.
    EXPECT_GE(waited, 0.015) << "the wait reported is shorter than the wait for the other thread";
    EXPECT_LE(waited, elapsed + 0.001);
    EXPECT_GT(looks, 1);
    // 20 ms at 0.1 ms per sleep allows about 200 looks, so 2000 leaves ample room for a slow start
    // of the other thread, while a spinning loop would normally go far beyond it.
    EXPECT_LT(looks, 2000) << "the poll must sleep between looks, not spin";
}
} // namespace CommandStreamBufferTests
