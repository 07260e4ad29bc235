#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/GfxDevice/Threaded/ThreadedStreamBuffer.h"

namespace ThreadedStreamBufferTests
{
const uint8_t* Bytes(const ThreadedStreamBuffer& stream)
{
    return static_cast<const uint8_t*>(stream.GetBufferStart());
}

uint32_t WordAt(const ThreadedStreamBuffer& stream, uint32_t offset)
{
    uint32_t value;
    std::memcpy(&value, Bytes(stream) + offset, 4);
    return value;
}

uint32_t WriterOffset(const ThreadedStreamBuffer& stream)
{
    return (uint32_t)(stream.GetWriterPositions().cursor - (uintptr_t)stream.GetBufferStart());
}

std::vector<uint8_t> Pattern(uint32_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (uint32_t i = 0; i < size; ++i)
        bytes[i] = (uint8_t)((i * 131u + seed * 7u) ^ (i >> 8));
    return bytes;
}

TEST(ThreadedStreamBuffer, ItemsThatWouldPassTheRingEndStartTheNextLapAndTheReaderFindsThemThere)
{
    // 64-byte ring; each row is one item: alignment, size, offset where it lands, lap.
    struct Item
    {
        uint32_t alignment, size, offset, lap;
    };
    const Item items[] = {
        {4, 4, 0, 0},
        {8, 8, 8, 0},
        {1, 3, 16, 0},
        {4, 40, 20, 0},
        // Ends exactly at the ring's end: stays in lap 0.
        {4, 4, 60, 0},
        // Would pass the end: offset 0 of lap 1; the bytes after it are unused.
        {8, 16, 0, 1},
        {4, 44, 16, 1},
        {8, 8, 0, 2},
    };
    ThreadedStreamBuffer stream;
    ASSERT_TRUE(stream.CreateRing(64));
    std::vector<uint8_t> seen;
    uint8_t tag = 1;
    for (const Item& item : items)
    {
        // The reader keeps pace so the ring always has room.
        uint8_t* dest = static_cast<uint8_t*>(stream.GetWriteDataPointer(item.size, item.alignment));
        ASSERT_NE(dest, nullptr);
        std::memset(dest, tag, item.size);
        EXPECT_EQ(dest - Bytes(stream), (ptrdiff_t)item.offset) << "item " << (int)tag;
        EXPECT_EQ(stream.GetWriterPositions().lap, item.lap) << "item " << (int)tag;
        stream.PublishWrites();
        const uint8_t* source = static_cast<const uint8_t*>(stream.GetReadDataPointer(item.size, item.alignment));
        ASSERT_EQ(source, dest) << "item " << (int)tag;
        EXPECT_EQ(source[item.size - 1], tag);
        stream.ReleaseReads();
        ++tag;
    }
}

TEST(ThreadedStreamBuffer, TenThousandBytesInTheLargeFormAreThreeChunksEachFollowedByTheMarker)
{
    ThreadedStreamBuffer stream;
    ASSERT_TRUE(stream.CreateRing(16384));
    const std::vector<uint8_t> blob = Pattern(10000, 3);
    stream.WriteCommand(kGfxCmd_UploadTexture2D);
    ASSERT_TRUE(stream.WriteStreamingData(blob.data(), 10000));

    EXPECT_EQ(WordAt(stream, 0), 10066u);
    EXPECT_EQ(WordAt(stream, 4), 10000u);
    const uint32_t chunkStarts[] = {8, 4108, 8208};
    const uint32_t chunkSizes[] = {4096, 4096, 1808};
    for (int chunk = 0; chunk < 3; ++chunk)
    {
        const uint32_t start = chunkStarts[chunk];
        const uint32_t size = chunkSizes[chunk];
        EXPECT_EQ(std::memcmp(Bytes(stream) + start, blob.data() + chunk * 4096, size), 0) << "chunk " << chunk;
        EXPECT_EQ(WordAt(stream, start + size), 1234u) << "marker after chunk " << chunk;
    }
    EXPECT_EQ(WriterOffset(stream), 10020u);

    EXPECT_EQ(stream.ReadCommand(), kGfxCmd_UploadTexture2D);
    std::vector<uint8_t> scratch;
    const void* read = stream.ReadStreamingData(10000, scratch);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::memcmp(read, blob.data(), 10000), 0);
    EXPECT_EQ(stream.GetReaderPositions().cursor, stream.GetWriterPositions().cursor);
}

TEST(ThreadedStreamBuffer, BlobFormFollowsHalfTheRingUnlessRecording)
{
    struct Case
    {
        bool recording;
        uint32_t length;
        // Where the writer ends after a 4-byte id and the blob.
        uint32_t endOffset;
    };
    // An 8 KiB ring, so half of it is one whole chunk.
    const Case cases[] = {
        {false, 4096, 4 + 4096},                 // exactly half: small form, one item
        {false, 4097, 4 + 4 + 4096 + 4 + 4 + 4}, // one byte more: length, two chunks, markers
        {false, 0, 4},                           // nothing written, only aligned
        {true, 4097, 4 + 4100},                  // recordings never take the large form
        {true, 100000, 4 + 100000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "recording " << c.recording << ", length " << c.length);
        ThreadedStreamBuffer stream;
        ASSERT_TRUE(c.recording ? stream.CreateRecording() : stream.CreateRing(8192));
        const std::vector<uint8_t> blob = Pattern(c.length, 5);
        stream.WriteCommand(kGfxCmd_UploadTexture2D);
        ASSERT_TRUE(stream.WriteStreamingData(blob.data(), c.length));
        EXPECT_EQ(WriterOffset(stream), c.endOffset);
        const bool large = !c.recording && c.length > 4096;
        if (!large && c.length != 0)
        {
            EXPECT_EQ(std::memcmp(Bytes(stream) + 4, blob.data(), c.length), 0);
        }

        EXPECT_EQ(stream.ReadCommand(), kGfxCmd_UploadTexture2D);
        std::vector<uint8_t> scratch;
        const void* read = stream.ReadStreamingData(c.length, scratch);
        ASSERT_NE(read, nullptr);
        if (!large && c.length != 0)
        {
            EXPECT_EQ(read, Bytes(stream) + 4) << "small blobs are read in place";
        }
        if (c.length != 0)
        {
            EXPECT_EQ(std::memcmp(read, blob.data(), c.length), 0);
        }
    }
}

TEST(ThreadedStreamBuffer, RingsUnderTwoChunksTakeChunksOfHalfTheRing)
{
    ThreadedStreamBuffer stream;
    ASSERT_TRUE(stream.CreateRing(256));
    EXPECT_EQ(stream.GetChunkSize(), 128u);
    const std::vector<uint8_t> blob = Pattern(1000, 9);
    std::thread writer([&] { EXPECT_TRUE(stream.WriteStreamingData(blob.data(), 1000)); });
    std::vector<uint8_t> scratch;
    const void* read = stream.ReadStreamingData(1000, scratch);
    writer.join();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::memcmp(read, blob.data(), 1000), 0);
}

TEST(ThreadedStreamBuffer, ZeroLengthBlobAlignsTheWriterToFour)
{
    ThreadedStreamBuffer stream;
    ASSERT_TRUE(stream.CreateRing(256));
    stream.WriteValueType<uint8_t>(7, 1);
    ASSERT_TRUE(stream.WriteStreamingData(nullptr, 0));
    EXPECT_EQ(WriterOffset(stream), 4u);
}

TEST(ThreadedStreamBuffer, UnalignedSmallBlobPaddingIsZeroed)
{
    ThreadedStreamBuffer stream;
    ASSERT_TRUE(stream.CreateRing(256));
    std::memset(stream.GetBufferStart(), 0xAB, 256);
    const uint8_t blob[5] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(stream.WriteStreamingData(blob, 5));
    const uint8_t expected[8] = {1, 2, 3, 4, 5, 0, 0, 0};
    EXPECT_EQ(std::memcmp(Bytes(stream), expected, 8), 0);
}

// A writer and a reader thread over a small ring: a seeded sequence of
// commands, scalars of every width and blobs of both forms (some larger than
// the ring), with the reader checking every byte. Rings this small wrap on
// almost every command.
TEST(ThreadedStreamBuffer, RandomCommandsThroughSmallRingsArriveIntact)
{
    for (uint32_t ringSize : {256u, 1024u, 4096u})
    {
        SCOPED_TRACE(testing::Message() << "ring " << ringSize);
        ThreadedStreamBuffer stream;
        ASSERT_TRUE(stream.CreateRing(ringSize));
        const int commands = 20000;
        const uint32_t seed = ringSize;
        auto blobLength = [ringSize](std::mt19937& random)
        {
            const uint32_t pick = random() % 8;
            if (pick == 0)
                return (uint32_t)(random() % (ringSize * 3));
            return (uint32_t)(random() % (ringSize / 4));
        };
        std::thread writer(
            [&]
            {
                std::mt19937 random(seed);
                for (int i = 0; i < commands; ++i)
                {
                    const int32_t id = kGfxCmdFirst + (int32_t)(random() % (kGfxCmdLast - kGfxCmdFirst + 1));
                    stream.WriteCommand((GfxCommand)id);
                    stream.WriteValueType<uint8_t>((uint8_t)i, 1);
                    stream.WriteValueType<uint64_t>((uint64_t)i * 0x100000001ull, 8);
                    if (random() % 3 == 0)
                    {
                        const uint32_t length = blobLength(random);
                        stream.WriteValueType<uint32_t>(length);
                        const std::vector<uint8_t> blob = Pattern(length, (uint32_t)i);
                        stream.WriteStreamingData(blob.data(), length);
                    }
                    else
                        stream.WriteValueType<uint32_t>(0xFFFFFFFFu);
                    if (random() % 5 == 0)
                        stream.PublishWrites();
                }
                stream.FlushWrites();
            });
        std::mt19937 random(seed);
        std::vector<uint8_t> scratch;
        int failures = 0;
        for (int i = 0; i < commands && failures == 0; ++i)
        {
            const int32_t id = kGfxCmdFirst + (int32_t)(random() % (kGfxCmdLast - kGfxCmdFirst + 1));
            failures += stream.ReadCommand() != id;
            failures += stream.ReadValueType<uint8_t>(1) != (uint8_t)i;
            failures += stream.ReadValueType<uint64_t>(8) != (uint64_t)i * 0x100000001ull;
            const uint32_t header = stream.ReadValueType<uint32_t>();
            // As the worker does: what was copied out goes back before a blob
            // that may need the room.
            stream.ReleaseReads();
            if (random() % 3 == 0)
            {
                const uint32_t length = blobLength(random);
                failures += header != length;
                const void* read = stream.ReadStreamingData(length, scratch);
                failures += read == nullptr ||
                            (length != 0 && std::memcmp(read, Pattern(length, (uint32_t)i).data(), length) != 0);
            }
            else
                failures += header != 0xFFFFFFFFu;
            random();
            stream.ReleaseReads();
            if (failures != 0)
                ADD_FAILURE() << "command " << i << " came out wrong";
        }
        // A reader that stopped early leaves the writer waiting for room.
        if (failures != 0)
            std::abort();
        writer.join();
    }
}
} // namespace ThreadedStreamBufferTests
