/*
 * Tests the block-based readers and writers beneath serialization. A cursor moves bytes while a
 * cacher or writer behind it supplies the blocks, so the tests aim at the places where the two
 * meet: block borders, range ends, eviction and final sizes. Files on disk carry a computable
 * pattern, which lets a read at a known offset be checked without keeping a copy. Two small
 * helpers, for zero-terminated strings and tick conversion, are checked at the end.
 */
#include <cstdio>
#include <numeric>

#include "Runtime/Core/BaseClasses/ObjectInstantiation.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Serialize/Tests/SerializeTestFixture.h"
#include "Runtime/TestSupport/TempFolder.h"

using namespace SerializeTests;

namespace
{
const TestSupport::TempFolder& CacheTestFolder()
{
    // Created on first use and shared by the tests here until the program exits, so each test
    // picks its own file name inside it.
    static const TestSupport::TempFolder folder("ser_cache");
    return folder;
}

// A file whose byte i is (i * 7) & 0xFF, so every read can be checked.
std::string MakePatternFile(const char* name, size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; i++)
        bytes[i] = uint8_t(i * 7);
    const std::string path = CacheTestFolder().Join(name);
    EXPECT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), path));
    return path;
}

// Has to stay in step with the formula in MakePatternFile. The cast keeps the low byte: offset 37
// gives 259, stored as 3. Neighbouring bytes always differ, so a read that is off by one shows up.
uint8_t Pattern(size_t i)
{
    return uint8_t(i * 7);
}
} // namespace

TEST(CacheReadCursorTest, ReadsPastTheRangeLogOnceAndGiveZeros)
{
    const std::string path = MakePatternFile("ser_cursor_range.bin", 20000);
    FileCacherRead cacher(path, 7168, 2);
    CacheReadCursor cursor;
    // The range covers file offsets 100 to 200. Positions count from the start of the file and not
    // of the range, so 196 plus 4 bytes ends exactly on the limit and is still allowed.
    cursor.InitRead(cacher, 100, 100);
    cursor.SetPosition(196);
    uint8_t four[4];
    cursor.Read(four, 4);
    EXPECT_EQ(Pattern(196), four[0]);
    EXPECT_FALSE(cursor.IsOutOfBounds());

    LogCapture log;
    cursor.SetPosition(196);
    uint8_t eight[8];
    // Filled with a non-zero value so that the zeros checked below must have been written by the
    // failing read. It would end at 196 + 8 = 204, past 200, and even the four bytes inside the
    // range come back as zero.
    std::memset(eight, 0xAA, sizeof(eight));
    cursor.Read(eight, 8);
    EXPECT_TRUE(cursor.IsOutOfBounds());
    EXPECT_EQ(std::vector<uint8_t>(8, 0), std::vector<uint8_t>(eight, eight + 8));
    ASSERT_EQ(1u, log.Count());
    EXPECT_EQ("The file '" + cacher.GetPathName() +
                  "' is corrupted! Remove it and launch orvex again!\n[Position out of bounds! 204 > 200]",
              log.Entries()[0].message);

    cursor.Read(eight, 8);
    EXPECT_EQ(1u, log.Count()) << "a second bad read must stay silent";
    cursor.EndRead();
}

TEST(CacheReadCursorTest, ValuesAcrossBlockBoundariesAndLargeReadsAreAssembled)
{
    const std::string path = MakePatternFile("ser_cursor_blocks.bin", 30000);
    FileCacherRead cacher(path, 7168, 2);
    CacheReadCursor cursor;
    cursor.InitRead(cacher, 0, 30000);

    // Blocks are 7168 bytes, so these four bytes take two from the end of block 0 and two from the
    // start of block 1.
    cursor.SetPosition(7166);
    uint8_t value[4];
    cursor.Read(value, 4);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(Pattern(7166 + i), value[i]);
    EXPECT_EQ(7170u, cursor.GetPosition());

    // Bytes 100 to 20099 touch blocks 0, 1 and 2, one more than the cacher is set to keep.
    cursor.SetPosition(100);
    std::vector<uint8_t> big(20000);
    cursor.Read(big.data(), big.size());
    for (size_t i = 0; i < big.size(); i++)
        ASSERT_EQ(Pattern(100 + i), big[i]) << "byte " << i;
    EXPECT_EQ(20100u, cursor.GetPosition());
    EXPECT_FALSE(cursor.IsOutOfBounds());
    // EndRead returns the position where reading stopped, counted from the start of the file.
    EXPECT_EQ(20100u, cursor.EndRead());
}

TEST(CacheReadCursorTest, ASingleBlockStartReadsAsTheMappedReadersOwnStart)
{
    const size_t size = 4000;
    const std::string path = MakePatternFile("ser_cursor_single.bin", size);
    MappedFileReader mapped(path);
    ASSERT_TRUE(mapped.IsMapped());
    struct Case
    {
        size_t position, length;
        bool inBounds;
    };
    // In the file, reaching past it, starting at and past its end.
    const Case cases[] = {{0, 16, true}, {3990, 10, true}, {3990, 16, false}, {4000, 8, false}, {5000, 8, false}};
    for (const Case& c : cases)
    {
        LogCapture log;
        // Both cursors get the same range, one through the reader and one straight from the mapped
        // address. They must agree on bytes, bounds flag and end position, also when the range is
        // bad.
        CacheReadCursor viaReader, direct;
        viaReader.InitRead(mapped, c.position, c.length);
        direct.InitReadSingleBlock(mapped, static_cast<uint8_t*>(mapped.GetAddressOfMemory()), mapped.GetFileSize(),
                                   c.position, c.length);
        // The range, then past it.
        for (size_t length : {c.length, size_t(4)})
        {
            std::vector<uint8_t> expected(length, 0xAA), got(length, 0xAA);
            viaReader.Read(expected.data(), length);
            direct.Read(got.data(), length);
            EXPECT_EQ(expected, got) << "at " << c.position;
            EXPECT_EQ(viaReader.IsOutOfBounds(), direct.IsOutOfBounds()) << "at " << c.position;
            if (c.inBounds && length == c.length)
            {
                EXPECT_FALSE(direct.IsOutOfBounds()) << "at " << c.position;
                EXPECT_EQ(Pattern(c.position + length - 1), got.back());
            }
        }
        EXPECT_TRUE(direct.IsOutOfBounds()) << "a read past the range at " << c.position << " went unnoticed";
        EXPECT_EQ(viaReader.EndRead(), direct.EndRead()) << "at " << c.position;
    }
}

TEST(FileCacherReadTest, EvictsTheLeastRecentlyUsedUnlockedBlock)
{
    const std::string path = MakePatternFile("ser_cacher.bin", 4 * 1024);
    // Four blocks in the file but room for two in the cache, so the third distinct block forces a
    // choice.
    FileCacherRead cacher(path, 1024, 2);
    uint8_t* start;
    uint8_t* end;
    cacher.LockBlock(0, start, end);
    cacher.UnlockBlock(0);
    cacher.LockBlock(1, start, end);
    cacher.UnlockBlock(1);
    cacher.LockBlock(0, start, end); // block 0 is now the more recent one
    cacher.UnlockBlock(0);
    // The blocks were last used in the order 1, 0, so block 1 has to make way for block 2.
    cacher.LockBlock(2, start, end);
    EXPECT_EQ(Pattern(2048), start[0]);
    EXPECT_TRUE(cacher.IsBlockCached(0));
    EXPECT_FALSE(cacher.IsBlockCached(1));
    cacher.UnlockBlock(2);

    // With every block locked the cache grows instead of evicting.
    cacher.LockBlock(0, start, end);
    cacher.LockBlock(2, start, end);
    // Blocks 0 and 2 are locked and cannot be dropped, so block 3 becomes a third one. Unlocking
    // it brings the cache back to its limit of two.
    cacher.LockBlock(3, start, end);
    EXPECT_EQ(3, cacher.GetCachedBlockCount());
    cacher.UnlockBlock(3);
    EXPECT_EQ(2, cacher.GetCachedBlockCount());
    cacher.UnlockBlock(0);
    cacher.UnlockBlock(2);
}

TEST(FileCacherReadTest, MissingFileReportsAndEveryReadFailsTheBoundsCheck)
{
    // Set up before the cacher, because opening the file in the constructor is what reports the
    // error.
    LogCapture log;
    FileCacherRead cacher(CacheTestFolder().Join("ser_no_such_file.bin"), 7168, 2);
    EXPECT_TRUE(log.Contains("Could not open file " + cacher.GetPathName() + " for read"));
    EXPECT_EQ(0u, cacher.GetFileSize());
    CacheReadCursor cursor;
    cursor.InitRead(cacher, 0, 4);
    // Starts non-zero to show that the failed read clears it.
    uint32_t value = 1;
    cursor.Read(&value, 4);
    EXPECT_TRUE(cursor.IsOutOfBounds());
    EXPECT_EQ(0u, value);
}

TEST(MemoryCacheWriterTest, GrowsByBlocksAndCompletesToTheFinalSize)
{
    std::vector<uint8_t> data;
    MemoryCacheWriter writer(data);
    CacheWriteCursor cursor;
    cursor.InitWrite(writer);
    std::vector<uint8_t> source(300);
    // Values wrap around after 255, so element 256 is 0 again.
    std::iota(source.begin(), source.end(), 0);
    cursor.Write(source.data(), source.size());
    // The 300 bytes leave the vector at 512, two steps of 256, until CompleteWriting cuts it to
    // the size really written.
    EXPECT_EQ(512u, data.size());
    EXPECT_TRUE(cursor.CompleteWriting());
    EXPECT_EQ(source, data);
}

TEST(BlockMemoryCacheWriterTest, BlocksReadBackThroughMemoryCacherReadBlocks)
{
    BlockMemoryCacheWriter writer(kMemTempAlloc);
    CacheWriteCursor out;
    out.InitWrite(writer);
    for (uint32_t i = 0; i < 200; i++)
        out.Write(&i, 4);
    out.WriteByte(0x5A);
    out.Align4();
    ASSERT_TRUE(out.CompleteWriting());
    // 200 * 4 + 1 = 801 bytes, aligned up to 804. That fills three blocks of 256 and starts a
    // fourth.
    EXPECT_EQ(804u, writer.GetFileSize());
    EXPECT_EQ(804u / 256 + 1, writer.GetBlockCount());

    // The block size passed here has to equal the writer's, or offsets would land in the wrong
    // block.
    MemoryCacherReadBlocks blocks(writer.GetBlocks(), writer.GetFileSize(), 256);
    CacheReadCursor in;
    in.InitRead(blocks, 0, writer.GetFileSize());
    for (uint32_t i = 0; i < 200; i++)
    {
        uint32_t value = 0;
        in.Read(&value, 4);
        ASSERT_EQ(i, value);
    }
    uint8_t last = 0;
    in.Read(&last, 1);
    EXPECT_EQ(0x5A, last);
    EXPECT_FALSE(in.IsOutOfBounds());
}

TEST(CacheReaderBaseTest, SourcesWithoutOneBlockReportAddressQueries)
{
    const std::string path = MakePatternFile("ser_address.bin", 16);
    FileCacherRead cacher(path, 7168, 2);
    LogCapture log;
    // The file is only 16 bytes and fits one block, yet a cacher still offers no single address:
    // it logs and returns null.
    EXPECT_EQ(nullptr, cacher.GetAddressOfMemory());
    EXPECT_TRUE(log.Contains("GetAddressOfMemory called on CacheReaderBase which does not support it"));
}

TEST(ReadZeroTerminatedStringTest, StopsAtTheTerminatorOrTheEnd)
{
    const uint8_t terminated[] = {'a', 'b', 'c', 0, 'z'};
    const uint8_t* read = terminated;
    std::string out;
    EXPECT_TRUE(ReadZeroTerminatedString(out, read, terminated + sizeof(terminated)));
    EXPECT_EQ("abc", out);
    // Reading stops behind the terminator, three letters plus the zero, so z would come next.
    EXPECT_EQ(4, read - terminated);

    const uint8_t unterminated[] = {'a', 'b', 'c'};
    read = unterminated;
    // Starts non-empty to show that characters are appended to the string and do not replace it.
    out = "x";
    ReadZeroTerminatedString(out, read, unterminated + 3);
    EXPECT_EQ("xabc", out);
    EXPECT_EQ(4, read - unterminated);
}

TEST(TicksToNanosecondsTest, ScalesByTheTimeBase)
{
    // 1000 * 1 / 8 = 125, while a zero denominator gives 0 instead of a division. Without a scale
    // the ticks come back unchanged, here with a value too large for 32 bits.
    EXPECT_EQ(125u, TicksToNanoseconds(1000, 1, 8));
    EXPECT_EQ(0u, TicksToNanoseconds(1000, 1, 0));
    EXPECT_EQ(uint64_t(1) << 40, TicksToNanoseconds(uint64_t(1) << 40));
}
