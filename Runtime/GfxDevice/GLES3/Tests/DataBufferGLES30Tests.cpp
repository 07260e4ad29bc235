/*
 * Drives the pool of GL buffers against a recorder that takes the place of GL, so the tests can
 * count calls and compare their arguments as text. A buffer is acquired by size and kind, given
 * storage, marked as used and released; it then waits as pending until enough EndFrame calls make
 * it free, and from there it is either handed out again or purged. Time passes for the pool only
 * through EndFrame, so the tests choose the frame in which each thing happens. The last test runs
 * the process-wide pool under two devices in turn.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GLES/GLRecorder.h"
#include "Runtime/GfxDevice/GLES3/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES3/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <cstdarg>
#include <memory>
#include <string>
#include <vector>

// The pooled GL buffers on the recording GL: reuse by size, the frame a
// buffer waits before reuse, ageing, and which GL calls uploads make.
namespace
{
// A global because the console hook is a plain function pointer and cannot carry state. The test
// that reads it clears it first.
std::vector<std::string> gConsoleLines;

int CollectConsole(int, const char* format, va_list args)
{
    char line[256];
    vsnprintf(line, sizeof(line), format, args);
    gConsoleLines.push_back(line);
    return 1;
}

class DataBufferPoolGLES30Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pool is given a pointer to the recorder's function table, so the recorder is made
        // first and, in TearDown, destroyed last.
        recorder = std::make_unique<GLRecorder>();
        pool = std::make_unique<DataBufferPoolGLES30>();
        pool->SetGLFunctions(&recorder->GetFunctions());
    }
    void TearDown() override
    {
        pool.reset();
        // The capabilities are shared by the whole process, so a value set by one test would leak
        // into the next.
        GetGraphicsCaps().forceBufferObjects = false;
        recorder.reset();
    }

    // A buffer of the size, used in the current frame and released.
    DataBufferGLES30* UseAndRelease(int32_t size, int32_t kind = kDataBufferStaticVertex)
    {
        DataBufferGLES30* buffer = pool->Acquire(size, kind);
        buffer->EnsureStorage(size);
        buffer->RecordUse();
        buffer->Release();
        // The pointer is still good after Release because the pool keeps the buffer. Tests compare
        // it with what a later Acquire returns, to tell reuse from a new buffer.
        return buffer;
    }

    void EndFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            pool->EndFrame();
    }

    std::unique_ptr<GLRecorder> recorder;
    std::unique_ptr<DataBufferPoolGLES30> pool;
};

// A free buffer of size s serves a request r when r <= s < 2r, and the smallest such buffer wins.
// For 1000 out of 999, 1999 and 2000, the first is too small and the last is exactly twice the
// request, so 1999 is taken. The row with 1500 before 1200 shows that size decides, not the order
// of release.
TEST_F(DataBufferPoolGLES30Test, AcquireReusesTheSmallestFreeBufferBelowTwiceTheSize)
{
    struct Case
    {
        std::vector<int32_t> free;
        int32_t request;
        int32_t reusedSize; // 0: a new buffer
    };
    const Case cases[] = {
        {{999, 1999, 2000}, 1000, 1999}, {{2000}, 1000, 0}, {{1000}, 1000, 1000}, {{999}, 1000, 0},
        {{1500, 1200}, 1000, 1200},      {{}, 64, 0},
    };
    for (const Case& c : cases)
    {
        // A fresh pool for each row, so that buffers left from the row before cannot satisfy this
        // request.
        pool = std::make_unique<DataBufferPoolGLES30>();
        pool->SetGLFunctions(&recorder->GetFunctions());
        std::vector<DataBufferGLES30*> made;
        for (int32_t size : c.free)
            made.push_back(UseAndRelease(size));
        // The buffers were used in frame 0, so two frame ends are needed before they count as
        // free. The created count is read afterwards and therefore includes them.
        EndFrames(2);
        const uint64_t created = pool->GetCreatedCount();
        DataBufferGLES30* got = pool->Acquire(c.request, kDataBufferStaticVertex);
        if (c.reusedSize == 0)
        {
            EXPECT_EQ(created + 1, pool->GetCreatedCount()) << "request " << c.request;
            EXPECT_EQ(c.request, got->GetSize());
        }
        else
        {
            EXPECT_EQ(created, pool->GetCreatedCount()) << "request " << c.request;
            EXPECT_EQ(c.reusedSize, got->GetSize()) << "request " << c.request;
        }
        got->Release();
    }
}

TEST_F(DataBufferPoolGLES30Test, KindsDoNotShareBuffers)
{
    DataBufferGLES30* vertex = UseAndRelease(256, kDataBufferStaticVertex);
    EndFrames(2);
    DataBufferGLES30* index = pool->Acquire(256, kDataBufferStaticIndex);
    EXPECT_NE(vertex, index);
    EXPECT_EQ(GLenum(GL_ELEMENT_ARRAY_BUFFER), index->GetTarget());
    // The same request for the vertex kind still finds the first buffer, so the index request of
    // equal size did not take it from the free list.
    DataBufferGLES30* again = pool->Acquire(256, kDataBufferStaticVertex);
    EXPECT_EQ(vertex, again);
    index->Release();
    again->Release();
}

TEST_F(DataBufferPoolGLES30Test, BufferUsedThisFrameWaitsAFrameBeforeReuse)
{
    // Released in frame f after a draw: pending through f + 1, free at f + 2.
    EndFrames(5);
    DataBufferGLES30* buffer = UseAndRelease(512);
    EXPECT_EQ(1u, pool->GetPendingCount());
    DataBufferGLES30* other = pool->Acquire(512, kDataBufferStaticVertex);
    EXPECT_NE(buffer, other) << "handed out while the GPU may read it";
    // Deleted rather than released: as a second free buffer of 512 bytes it could be the one
    // handed out below, and the check for reuse would mean nothing.
    delete other;
    pool->EndFrame();
    EXPECT_EQ(1u, pool->GetPendingCount());
    pool->EndFrame();
    EXPECT_EQ(0u, pool->GetPendingCount());
    DataBufferGLES30* reused = pool->Acquire(512, kDataBufferStaticVertex);
    EXPECT_EQ(buffer, reused);
    reused->Release();
}

TEST_F(DataBufferPoolGLES30Test, UnusedFreeBuffersAgeOutLargerOnesSooner)
{
    // Purges run every tenth frame: a buffer goes once frames unused plus
    // one frame per 6000 bytes (at most 50) reach 59.
    struct Case
    {
        int32_t size;
        int survivesUntil; // the last purge frame it survives
    };
    const Case cases[] = {
        {6000, 50},   // 50 + 1 = 51 survives; 60 + 1 = 61 goes
        {64, 50},     // 50 + 0.01; 60 goes
        {300000, 0},  // 50 frames of size alone: 10 + 50 = 60 goes at the first purge
        {120000, 30}, // 20 frames of size: 30 + 20 = 50 survives, 40 + 20 = 60 goes
        {60000, 40},  // 10 frames of size: 40 + 10 = 50 survives, 50 + 10 = 60 goes
    };
    for (const Case& c : cases)
    {
        // A new pool starts again at frame 0, which the frame numbers in the table count from.
        pool = std::make_unique<DataBufferPoolGLES30>();
        pool->SetGLFunctions(&recorder->GetFunctions());
        DataBufferGLES30* buffer = pool->Acquire(c.size, kDataBufferDynamicVertex);
        buffer->EnsureStorage(c.size);
        buffer->Release(); // unused since frame 0: pending until frame 2
        // Stays 0 when the buffer is gone at the first purge, as the 300000 byte row expects.
        int lastSurvived = 0;
        // Steps of ten frames land on the purge frames, so the free count is read just after each
        // purge. By frame 80 every size in the table has passed the limit, hence the one deletion
        // expected at the end.
        for (int frame = 10; frame <= 80; frame += 10)
        {
            EndFrames(10);
            if (pool->GetFreeCount(kDataBufferDynamicVertex) == 1)
                lastSurvived = frame;
        }
        EXPECT_EQ(c.survivesUntil, lastSurvived) << "size " << c.size;
        EXPECT_EQ(1u, pool->GetDeletedCount()) << "size " << c.size;
    }
}

TEST_F(DataBufferPoolGLES30Test, ForgetAllDeletesNoNameAndStartsAfresh)
{
    UseAndRelease(128);
    UseAndRelease(256);
    EndFrames(2);
    UseAndRelease(512); // pending
    // At this point two buffers are free and one is pending, so both lists have something to
    // forget. Clearing the calls limits the count to what ForgetAll does.
    recorder->ClearCalls();
    pool->ForgetAll();
    EXPECT_EQ(0, recorder->CountCalls("glDeleteBuffers"));
    EXPECT_EQ(0u, pool->GetPendingCount());
    EXPECT_EQ(0u, pool->GetFreeCount(kDataBufferStaticVertex));
    const uint64_t created = pool->GetCreatedCount();
    // Before ForgetAll the free buffer of 128 bytes would have served this request; a new one
    // shows that it is really forgotten.
    pool->Acquire(128, kDataBufferStaticVertex)->Release();
    EXPECT_EQ(created + 1, pool->GetCreatedCount());
}

TEST_F(DataBufferPoolGLES30Test, KindOutsideTheTableLogsAndCopiesWrite)
{
    gConsoleLines.clear();
    SetConsoleHook(&CollectConsole);
    {
        // Made directly, not through Acquire, with a kind the table does not hold. The scope ends
        // before the hook is removed, so anything logged by the destructor would be counted too.
        DataBufferGLES30 buffer(*pool, 16, 7);
        EXPECT_EQ(GLenum(GL_COPY_WRITE_BUFFER), buffer.GetTarget());
        buffer.Upload(16, nullptr);
    }
    // The hook comes off before the first ASSERT, which leaves the test when it fails and would
    // otherwise leave the hook installed.
    SetConsoleHook(nullptr);
    ASSERT_EQ(2u, gConsoleLines.size());
    EXPECT_EQ("ERROR: Invalid DataBufferGLES30 binding: 7", gConsoleLines[0]);
    EXPECT_EQ("ERROR: Invalid DataBufferGLES30 usage: 7", gConsoleLines[1]);
    EXPECT_EQ(GLCallText("glBufferData", GL_COPY_WRITE_BUFFER, 16, nullptr, GL_DYNAMIC_DRAW),
              recorder->GetCallTexts("glBufferData").front());
    EXPECT_EQ(GLenum(GL_COPY_WRITE_BUFFER), DataBufferTarget(-1)) << "negative kinds are outside too";
}

TEST_F(DataBufferPoolGLES30Test, RangeUploadGivesUpOnlyItsRange)
{
    GetGraphicsCaps().forceBufferObjects = true;
    DataBufferGLES30* buffer = pool->Acquire(1024, kDataBufferDynamicVertex);
    buffer->Upload(1024, nullptr);
    // Frames pass so that the buffer is idle. While in flight it would be mapped without the
    // unsynchronised flag, as the next test shows.
    EndFrames(3);
    const uint8_t bytes[16] = {};
    recorder->ClearCalls();
    buffer->UploadRange(256, 16, bytes);
    const std::vector<std::string> maps = recorder->GetCallTexts("glMapBufferRange");
    ASSERT_EQ(1u, maps.size());
    // Invalidating the range discards bytes 256 to 271 and keeps the others. Invalidating the
    // whole buffer, or a new glBufferData, would lose the rest of its contents.
    EXPECT_EQ(GLCallText("glMapBufferRange", GL_ARRAY_BUFFER, 256, 16,
                         GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT),
              maps[0]);
    EXPECT_EQ(0, recorder->CountCalls("glBufferData")) << "the rest of the buffer must keep its data";
    buffer->Release();
}

TEST_F(DataBufferPoolGLES30Test, BufferInFlightIsNeverWrittenUnsynchronised)
{
    struct Case
    {
        const char* what;
        GLbitfield access;
        bool orphans;
        GLbitfield mappedWith;
    };
    const GLbitfield whole = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
    const GLbitfield range = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
    // A whole-buffer map may keep its flags because glBufferData first gives the name new storage,
    // and the GPU goes on reading the old. A range cannot do that without losing the other bytes,
    // so it drops the unsynchronised flag and lets GL wait. A map that never asked for
    // unsynchronised access passes unchanged.
    const Case cases[] = {
        {"whole buffer", whole, true, whole},
        {"range", range, false, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT},
        {"synchronised", GL_MAP_WRITE_BIT, false, GL_MAP_WRITE_BIT},
    };
    for (const Case& c : cases)
    {
        DataBufferGLES30* buffer = pool->Acquire(4096, kDataBufferDynamicVertex);
        buffer->Upload(4096, nullptr);
        buffer->RecordUse(); // drawn from this frame
        recorder->ClearCalls();
        buffer->MapRange(0, 4096, c.access);
        buffer->Unmap();
        EXPECT_EQ(c.orphans ? 1 : 0, recorder->CountCalls("glBufferData")) << c.what;
        EXPECT_EQ(GLCallText("glMapBufferRange", GL_ARRAY_BUFFER, 0, 4096, c.mappedWith),
                  recorder->GetCallTexts("glMapBufferRange").front())
            << c.what;
        EndFrames(2); // idle now: the same request maps as asked
        recorder->ClearCalls();
        buffer->MapRange(0, 4096, c.access);
        EXPECT_EQ(0, recorder->CountCalls("glBufferData")) << c.what;
        EXPECT_EQ(GLCallText("glMapBufferRange", GL_ARRAY_BUFFER, 0, 4096, c.access),
                  recorder->GetCallTexts("glMapBufferRange").front())
            << c.what;
        buffer->Unmap();
        buffer->Release();
    }
}

TEST_F(DataBufferPoolGLES30Test, UploadRecordsGLMemoryUnderTheTaggedName)
{
    // The registry counts external memory for the whole process, so the checks are differences
    // from this value.
    const size_t before = GetRegisteredExternalAllocationSize();
    DataBufferGLES30* buffer = pool->Acquire(3000, kDataBufferStaticIndex);
    buffer->Upload(3000, nullptr);
    EXPECT_EQ(before + 3000, GetRegisteredExternalAllocationSize());
    // The record goes from 3000 to 1000 and not to 4000: an upload replaces the storage, and the
    // accounting has to follow.
    buffer->Upload(1000, nullptr);
    EXPECT_EQ(before + 1000, GetRegisteredExternalAllocationSize()) << "the previous record is replaced";
    EXPECT_EQ(1000, buffer->GetSize());
    buffer->Release();
    // ForgetAll makes no GL delete call, yet it must still drop the memory record, or the total
    // would stay 1000 too high.
    pool->ForgetAll();
    EXPECT_EQ(before, GetRegisteredExternalAllocationSize());
}
} // namespace

namespace
{
// Scripts the answers to GL queries so that a device can be built on the recorder: an ES 3 version
// and a few limits.
std::unique_ptr<GLRecorder> MakeDeviceRecorderForPoolTest()
{
    auto recorder = std::make_unique<GLRecorder>();
    recorder->SetVersion(3, "");
    recorder->SetInteger(GL_MAX_VERTEX_ATTRIBS, 16);
    recorder->SetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 16);
    recorder->SetInteger(GL_MAX_TEXTURE_SIZE, 2048);
    return recorder;
}
} // namespace

// The process-wide pool outlives devices, but its buffers are names of the
// device's context: a device that goes deletes them in its own GL, and the
// next device makes its buffers anew in its context.
TEST(DataBufferPoolGLES30Lifetime, ASecondDeviceNeverGetsBuffersOfTheFirst)
{
    ResetGraphicsProcessState();
    SetPhysicalMemoryMBOverride(1024);
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::Get();
    {
        std::unique_ptr<GLRecorder> first = MakeDeviceRecorderForPoolTest();
        auto device = std::make_unique<GfxDeviceGLES30>(first->GetFunctions());
        // One buffer free at once, one still in flight this frame.
        DataBufferGLES30* idle = pool.Acquire(256, kDataBufferStaticVertex);
        idle->EnsureStorage(256);
        idle->Release();
        pool.EndFrame();
        pool.EndFrame();
        // The size and kind differ from those of the idle buffer, so this cannot reuse it, and the
        // pool ends up with one free and one pending buffer.
        DataBufferGLES30* busy = pool.Acquire(4096, kDataBufferDynamicIndex);
        busy->EnsureStorage(4096);
        busy->RecordUse();
        busy->Release();
        ASSERT_EQ(pool.GetFreeCount(kDataBufferStaticVertex), 1u);
        ASSERT_EQ(pool.GetPendingCount(), 1u);
        first->ClearCalls();
        // The device goes while its recorder is still alive, because the deletions must pass
        // through the first context's functions. Two calls are expected, one for the free buffer
        // and one for the pending one.
        device.reset();
        EXPECT_EQ(first->CountCalls("glDeleteBuffers"), 2) << "both buffers go with the first context";
        EXPECT_EQ(pool.GetFreeCount(kDataBufferStaticVertex), 0u);
        EXPECT_EQ(pool.GetPendingCount(), 0u);
    }
    {
        std::unique_ptr<GLRecorder> second = MakeDeviceRecorderForPoolTest();
        auto device = std::make_unique<GfxDeviceGLES30>(second->GetFunctions());
        second->ClearCalls();
        // Same size and kind as the first device's idle buffer, so any leftover would be picked
        // here. A glGenBuffers call and a buffer without storage show that it is new.
        DataBufferGLES30* buffer = pool.Acquire(256, kDataBufferStaticVertex);
        EXPECT_EQ(second->CountCalls("glGenBuffers"), 1) << "the second device's buffer is made in its context";
        EXPECT_FALSE(buffer->HasStorage());
        buffer->Release();
        device.reset();
        EXPECT_EQ(second->CountCalls("glDeleteBuffers"), 1);
    }
    SetGfxDevice(nullptr);
    ResetGraphicsProcessState();
    SetPhysicalMemoryMBOverride(-1);
}
