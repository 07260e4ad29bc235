#include "Runtime/Core/CommandStream/CommandStreamBuffer.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/Core/Threads/AtomicOps.h"
#include "Runtime/Core/Utilities/FormatString.h"

#include <linux/membarrier.h>
#include <sched.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

namespace
{
// A bounded poll before a side goes to sleep: the other side usually
// publishes or releases soon, and a semaphore sleep and wake-up costs far
// more. Bounded, so a side whose peer is truly idle (or shares its core) still
// sleeps soon. The other side's shared line is looked at after every pause: a
// pause takes over a hundred cycles on some processors, and a side that
// notices a publish late lets the ring run dry.
constexpr int kSpinChecks = 4096;

inline void CpuPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Every this many checks the poll gives up the processor for a moment: when
// the other side waits for the same processor, spinning on would only keep it
// from running. On a busy machine a yield can last a whole time slice, so the
// poll also ends after kMaxSpinSeconds: a side whose peer is idle still sleeps.
constexpr int kChecksPerYield = 256;
constexpr double kMaxSpinSeconds = 0.0001;

// A side about to sleep raises its waiting flag and then looks at the other
// side's shared position again; the other side stores that position and then
// looks at the flag. One of them must see the other's store, which takes a
// full fence on both sides. The sleeper is rare and about to make a system
// call anyway, so it pays for both: it makes every running thread of the
// process pass a full barrier, and a publish or release stays a plain store.
bool ProcessWideBarrierAvailable()
{
    static const bool available = syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
    return available;
}

void ProcessWideBarrier()
{
    syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
}
} // namespace

static_assert(sizeof(std::atomic<uint32_t>) == 4 && std::atomic<uint32_t>::is_always_lock_free,
              "the cursor words of an external block are plain 32-bit words another process reads");

// True once the other side's shared position or lap differs from what was seen.
bool CommandStreamBuffer::SpinUntilChanged(const std::atomic<uint32_t>* otherPosition,
                                           const std::atomic<uint32_t>* otherLap, uint32_t seenPosition,
                                           uint32_t seenLap, const Positions& other) const
{
    const double spinStart = GetTimeSinceStartup();
    const int ownCpu = sched_getcpu();
    for (int check = 1; check <= kSpinChecks; ++check)
    {
        // A side that last shared from this processor is not running now (or
        // has moved): nothing changes until we let it have the processor.
        const bool yields = check % kChecksPerYield == 0 || other.sharedCpu.load(std::memory_order_relaxed) == ownCpu;
        if (yields)
            sched_yield();
        else
            CpuPause();
        if (otherPosition->load(std::memory_order_acquire) != seenPosition ||
            otherLap->load(std::memory_order_acquire) != seenLap)
            return true;
        if (yields && GetTimeSinceStartup() - spinStart > kMaxSpinSeconds)
            return false;
    }
    return false;
}

double CommandStreamBuffer::PollClock()
{
    return GetTimeSinceStartup();
}

void CommandStreamBuffer::PollStep()
{
    const timespec step = {0, (long)(kExternalPollSeconds * 1e9)};
    nanosleep(&step, nullptr);
}

void CommandStreamBuffer::PollUntilChanged(const std::atomic<uint32_t>* otherPosition,
                                           const std::atomic<uint32_t>* otherLap, uint32_t seenPosition,
                                           uint32_t seenLap, double& waitTime) const
{
    // Nothing can wake us: the other side may live in another process.
    waitTime += PollExternal(
        [&]
        {
            return otherPosition->load(std::memory_order_acquire) != seenPosition ||
                   otherLap->load(std::memory_order_acquire) != seenLap;
        });
}

void CommandStreamBuffer::Positions::Reset()
{
    cursor = 0;
    fastLimit = 0;
    limit = 0;
    lap = 0;
    sharedWhileOtherSleeps = 0;
    sharedPosition.store(0);
    sharedLap.store(0);
    sharedCpu.store(-1);
}

CommandStreamBuffer::CommandStreamBuffer()
    : m_Mode(kModeReadOnly),
      m_Data(nullptr),
      m_Size(0),
      m_GrowthMinimum(kDefaultGrowthMinimum),
      m_SleeperFences(false),
      m_FastPaths(true),
      m_ReaderPublished{},
      m_WriterPublished{},
      m_ReaderRecord(nullptr),
      m_WriterRecord(nullptr),
      m_WriterWaiting(0),
      m_ReaderWaiting(0),
      m_ReaderWaitTime(0.0),
      m_WriterWaitTime(0.0)
{
    UseOwnRecords();
}

void CommandStreamBuffer::UseOwnRecords()
{
    m_ReaderPublished[0] = &m_Reader.sharedPosition;
    m_ReaderPublished[1] = &m_Reader.sharedLap;
    m_WriterPublished[0] = &m_Writer.sharedPosition;
    m_WriterPublished[1] = &m_Writer.sharedLap;
    m_ReaderRecord = nullptr;
    m_WriterRecord = nullptr;
}

CommandStreamBuffer::~CommandStreamBuffer()
{
    Release();
}

void CommandStreamBuffer::Release()
{
    // A read-only view and an external block belong to the caller.
    if ((m_Mode == kModeThreaded || m_Mode == kModeGrowable) && m_Data != nullptr)
        ORVEX_FREE(kMemUtility, m_Data);
    UseOwnRecords();
    m_WriterSemaphore.reset();
    m_ReaderSemaphore.reset();
    m_SleeperFences = false;
    m_FastPaths = true;
    m_Mode = kModeReadOnly;
    m_Data = nullptr;
    m_Size = 0;
    m_GrowthMinimum = kDefaultGrowthMinimum;
    m_Reader.Reset();
    m_Writer.Reset();
    m_WriterWaiting.store(0);
    m_ReaderWaiting.store(0);
    m_ReaderWaitTime = 0.0;
    m_WriterWaitTime = 0.0;
}

bool CommandStreamBuffer::Create(int mode, uint32_t size)
{
    Release();
    // Read-only storage would never be freed, and nothing could ever fill it.
    if (mode != kModeThreaded && mode != kModeGrowable)
    {
        ErrorString(FormatString("CommandStreamBuffer: mode %d cannot own storage", mode));
        return false;
    }
    if (size > kMaxStorageSize)
    {
        ErrorString(FormatString("CommandStreamBuffer: %u bytes of storage is more than a stream can address", size));
        return false;
    }

    m_Mode = mode;
    if (size != 0)
        SetStorage(static_cast<uint8_t*>(ORVEX_MALLOC_ALIGNED(kMemUtility, size, kFastAlignment)));
    m_Size = size;
    SetLimit(m_Writer, size);
    if (mode == kModeThreaded)
    {
        m_WriterSemaphore.emplace();
        m_ReaderSemaphore.emplace();
        m_SleeperFences = ProcessWideBarrierAvailable();
    }
    return true;
}

bool CommandStreamBuffer::CheckExternalBlock(const void* block, uint32_t blockSize)
{
    if (block == nullptr || (uintptr_t)block % 8 != 0)
    {
        ErrorString("CommandStreamBuffer: an external block must start on an 8-byte boundary");
        return false;
    }
    if (blockSize <= kExternalHeaderSize || blockSize - kExternalHeaderSize > kMaxStorageSize)
    {
        ErrorString(FormatString("CommandStreamBuffer: an external block of %u bytes leaves no data area after "
                                 "its two cursor records of %u bytes",
                                 blockSize, kCursorRecordSize));
        return false;
    }
    return true;
}

bool CommandStreamBuffer::CreateOverMemory(void* block, uint32_t blockSize)
{
    Release();
    if (!CheckExternalBlock(block, blockSize))
        return false;
    // No constructor runs on the caller's words: they are plain 32-bit words
    // (see the static_assert), and the other party may already watch them.
    auto* words = static_cast<std::atomic<uint32_t>*>(block);
    for (uint32_t i = 0; i < 2 * kCursorWordCount; ++i)
        words[i].store(0, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    m_ReaderRecord = words;
    m_WriterRecord = words + kCursorWordCount;
    m_ReaderPublished[0] = m_ReaderRecord + kCursorPublishedPosition;
    m_ReaderPublished[1] = m_ReaderRecord + kCursorPublishedLap;
    m_WriterPublished[0] = m_WriterRecord + kCursorPublishedPosition;
    m_WriterPublished[1] = m_WriterRecord + kCursorPublishedLap;
    m_Mode = kModeExternal;
    SetStorage(static_cast<uint8_t*>(block) + kExternalHeaderSize);
    m_Size = blockSize - kExternalHeaderSize;
    SetLimit(m_Writer, m_Size);
    MirrorToRecord(m_Writer, m_WriterRecord);
    return true;
}

void CommandStreamBuffer::MirrorToRecord(const Positions& side, std::atomic<uint32_t>* record)
{
    record[kCursorPosition].store(PositionOf(side), std::memory_order_relaxed);
    record[kCursorLimit].store(side.limit, std::memory_order_relaxed);
    record[kCursorLap].store(side.lap, std::memory_order_relaxed);
}

void CommandStreamBuffer::CreateReadOnly(const void* data, uint32_t size)
{
    Release();
    SetStorage(static_cast<uint8_t*>(const_cast<void*>(data)));
    m_Size = size;
    SetLimit(m_Reader, size);
}

void CommandStreamBuffer::ResetGrowable()
{
    m_Reader.Reset();
    m_Writer.Reset();
    SetPosition(m_Reader, 0);
    SetPosition(m_Writer, 0);
    SetLimit(m_Reader, 0);
    SetLimit(m_Writer, m_Size);
}

void CommandStreamBuffer::SetStorage(uint8_t* data)
{
    const uint32_t readerPosition = PositionOf(m_Reader);
    const uint32_t writerPosition = PositionOf(m_Writer);
    m_Data = data;
    m_FastPaths = (uintptr_t)data % kFastAlignment == 0;
    SetPosition(m_Reader, readerPosition);
    SetPosition(m_Writer, writerPosition);
    SetLimit(m_Reader, m_Reader.limit);
    SetLimit(m_Writer, m_Writer.limit);
}

uint32_t CommandStreamBuffer::GetUsedSize() const
{
    return m_Mode == kModeGrowable ? PositionOf(m_Writer) : m_Size;
}

uint32_t CommandStreamBuffer::LimitForWriter(uint32_t releasedPosition, uint32_t releasedLap) const
{
    if (releasedLap == m_Writer.lap)
        return m_Size;
    if (m_Writer.lap - releasedLap == 1)
        return releasedPosition;
    return 0;
}

uint32_t CommandStreamBuffer::LimitForReader(uint32_t publishedPosition, uint32_t publishedLap) const
{
    if (publishedLap == m_Reader.lap)
        return publishedPosition;
    if (publishedLap - m_Reader.lap == 1)
        return m_Size;
    return 0;
}

bool CommandStreamBuffer::GrowForWrite(uint32_t start, uint32_t itemSize)
{
    // At least up to the item's end: an aligned start can lie past the old size.
    uint64_t newSize = (uint64_t)m_Size + (itemSize > m_GrowthMinimum ? itemSize : m_GrowthMinimum);
    if (newSize < (uint64_t)start + itemSize)
        newSize = (uint64_t)start + itemSize;
    if (newSize > kMaxStorageSize)
    {
        ErrorString(FormatString("CommandStreamBuffer: cannot grow past %u bytes for an item of %u bytes",
                                 (unsigned)kMaxStorageSize, itemSize));
        return false;
    }
    void* data = m_Data == nullptr ? ORVEX_MALLOC_ALIGNED(kMemUtility, (size_t)newSize, kFastAlignment)
                                   : LabelRealloc(m_Data, (size_t)newSize, kFastAlignment, kMemUtility,
                                                  kAllocateOptionNone, __FILE__, __LINE__);
    // A failed reallocation leaves the old block where it was: the stream
    // keeps it and its positions.
    if (data == nullptr)
    {
        ErrorString(FormatString("CommandStreamBuffer: could not grow to %u bytes for an item of %u bytes",
                                 (unsigned)newSize, itemSize));
        return false;
    }
    SetStorage(static_cast<uint8_t*>(data));
    m_Size = (uint32_t)newSize;
    SetLimit(m_Writer, m_Size);
    return true;
}

// Also taken by items that fit but that the inline paths cannot place (a
// large or invalid alignment, storage off a kFastAlignment boundary).
void* CommandStreamBuffer::GetWriteDataPointerPastLimit(uint32_t size, uint32_t alignment)
{
    uint32_t start = AlignUp(PositionOf(m_Writer), alignment);
    uint32_t end = start + size;
    // Summed in 64 bits: a size that wraps 32 bits still fails the check.
    if ((uint64_t)start + size > m_Writer.limit && !MakeWriteRoom(start, end))
        return nullptr;
    SetPosition(m_Writer, end);
    return m_Data + start;
}

const void* CommandStreamBuffer::GetReadDataPointerPastLimit(uint32_t size, uint32_t alignment)
{
    uint32_t start = AlignUp(PositionOf(m_Reader), alignment);
    uint32_t end = start + size;
    if ((uint64_t)start + size > m_Reader.limit && !WaitForReadData(start, end))
        return nullptr;
    SetPosition(m_Reader, end);
    return m_Data + start;
}

void CommandStreamBuffer::WriteValuePastLimit(const void* value, uint32_t size, uint32_t alignment)
{
    if (void* dest = GetWriteDataPointerPastLimit(size, alignment))
        std::memcpy(dest, value, size);
}

void CommandStreamBuffer::ReadValuePastLimit(void* value, uint32_t size, uint32_t alignment)
{
    if (const void* source = GetReadDataPointerPastLimit(size, alignment))
        std::memcpy(value, source, size);
}

bool CommandStreamBuffer::MakeWriteRoom(uint32_t& start, uint32_t& end)
{
    // Modular difference: right even when start + size wrapped past 32 bits.
    const uint32_t itemSize = end - start;
    if (m_Mode == kModeGrowable)
        return GrowForWrite(start, itemSize);
    if (!IsRing())
    {
        ErrorString("CommandStreamBuffer: writing to a read-only stream");
        return false;
    }
    if (itemSize > m_Size)
    {
        // Waiting would never end: no amount of reading makes room for it.
        ErrorString(
            FormatString("CommandStreamBuffer: an item of %u bytes does not fit a ring of %u bytes", itemSize, m_Size));
        return false;
    }

    bool mustWrap = (uint64_t)start + itemSize > m_Size;
    // Most calls only need the reader's newer release, or one that comes
    // while we poll: no lock for that.
    uint32_t releasedPosition;
    uint32_t releasedLap;
    if (RefreshWriteLimit(start, end, mustWrap, releasedPosition, releasedLap))
        return true;
    // The reader may be waiting for what we wrote: publish before polling.
    FlushWrites();
    if (SpinUntilChanged(m_ReaderPublished[0], m_ReaderPublished[1], releasedPosition, releasedLap, m_Reader) &&
        RefreshWriteLimit(start, end, mustWrap, releasedPosition, releasedLap))
        return true;
    if (m_Mode == kModeExternal)
    {
        for (;;)
        {
            PollUntilChanged(m_ReaderPublished[0], m_ReaderPublished[1], releasedPosition, releasedLap,
                             m_WriterWaitTime);
            if (RefreshWriteLimit(start, end, mustWrap, releasedPosition, releasedLap))
                return true;
        }
    }
    m_Lock.Lock();
    for (;;)
    {
        FullMemoryBarrier();
        if (RefreshWriteLimit(start, end, mustWrap, releasedPosition, releasedLap))
        {
            m_Lock.Unlock();
            return true;
        }

        m_WriterWaiting.fetch_add(1);
        FullMemoryBarrier();
        m_Lock.Unlock();
        if (m_SleeperFences)
            ProcessWideBarrier();
        // The reader may be waiting for bytes we have not published yet; without
        // this a ring filled by unpublished items would stop both sides.
        FlushWrites();
        if (m_ReaderPublished[0]->load() != releasedPosition || m_ReaderPublished[1]->load() != releasedLap)
            WakeWriter();
        Sleep(*m_WriterSemaphore, m_WriterWaiting, m_WriterWaitTime);
        m_Lock.Lock();
    }
}

bool CommandStreamBuffer::WaitForReadData(uint32_t& start, uint32_t& end)
{
    const uint32_t itemSize = end - start;
    if (!IsRing())
    {
        // One thread: everything recorded so far is all there will be.
        SetLimit(m_Reader, m_Mode == kModeGrowable ? PositionOf(m_Writer) : m_Size);
        if ((uint64_t)start + itemSize <= m_Reader.limit)
            return true;
        ErrorString(FormatString("CommandStreamBuffer: reading %u bytes at offset %u past the end of %u recorded bytes",
                                 itemSize, start, m_Reader.limit));
        return false;
    }
    if (itemSize > m_Size)
    {
        ErrorString(
            FormatString("CommandStreamBuffer: an item of %u bytes does not fit a ring of %u bytes", itemSize, m_Size));
        return false;
    }

    if ((uint64_t)start + itemSize > m_Size)
    {
        start = 0;
        end = itemSize;
        SetPosition(m_Reader, 0);
        m_Reader.lap++;
    }
    // Most calls only need the writer's newer publish, or one that comes
    // while we poll: no lock for that. Nothing is released here: the caller
    // may still use what it read.
    uint32_t publishedPosition;
    uint32_t publishedLap;
    if (RefreshReadLimit(end, publishedPosition, publishedLap))
        return true;
    if (SpinUntilChanged(m_WriterPublished[0], m_WriterPublished[1], publishedPosition, publishedLap, m_Writer) &&
        RefreshReadLimit(end, publishedPosition, publishedLap))
        return true;
    if (m_Mode == kModeExternal)
    {
        for (;;)
        {
            PollUntilChanged(m_WriterPublished[0], m_WriterPublished[1], publishedPosition, publishedLap,
                             m_ReaderWaitTime);
            if (RefreshReadLimit(end, publishedPosition, publishedLap))
                return true;
        }
    }
    m_Lock.Lock();
    for (;;)
    {
        FullMemoryBarrier();
        if (RefreshReadLimit(end, publishedPosition, publishedLap))
        {
            m_Lock.Unlock();
            return true;
        }

        m_ReaderWaiting.fetch_add(1);
        FullMemoryBarrier();
        m_Lock.Unlock();
        if (m_SleeperFences)
            ProcessWideBarrier();
        if (m_WriterPublished[0]->load() != publishedPosition || m_WriterPublished[1]->load() != publishedLap)
            WakeReader();
        // Whatever we released but have not woken the writer for is its now.
        m_Reader.sharedWhileOtherSleeps = 0;
        WakeWriter();
        Sleep(*m_ReaderSemaphore, m_ReaderWaiting, m_ReaderWaitTime);
        m_Lock.Lock();
    }
}

void CommandStreamBuffer::Sleep(Semaphore& semaphore, std::atomic<int>& waitingFlag, double& waitTime)
{
    const double waitStart = GetTimeSinceStartup();
    if (!semaphore.WaitForSignalFor(kMaxSleepSeconds))
    {
        // Nobody woke us: take the flag down ourselves, unless the other side
        // just did, in which case its signal is on the way and must be taken.
        int expected = 1;
        if (!waitingFlag.compare_exchange_strong(expected, 0))
            semaphore.WaitForSignal();
    }
    waitTime += GetTimeSinceStartup() - waitStart;
}

uint32_t CommandStreamBuffer::WakeThreshold() const
{
    const uint32_t eighth = m_Size / 8;
    return std::min<uint32_t>(eighth, kMaxWakeThreshold);
}

void CommandStreamBuffer::WakeWriter()
{
    // A plain load first: the flag is almost always clear, and a failing
    // compare-and-swap still costs a locked instruction.
    int expected = 1;
    if (m_WriterWaiting.load() == 1 && m_WriterWaiting.compare_exchange_strong(expected, 0))
        m_WriterSemaphore->Signal();
}

void CommandStreamBuffer::WakeReader()
{
    int expected = 1;
    if (m_ReaderWaiting.load() == 1 && m_ReaderWaiting.compare_exchange_strong(expected, 0))
        m_ReaderSemaphore->Signal();
}

bool CommandStreamBuffer::RefreshWriteLimit(uint32_t& start, uint32_t& end, bool& mustWrap, uint32_t& releasedPosition,
                                            uint32_t& releasedLap)
{
    // Lap first, then position: the mirror of ShareSide's stores (below).
    releasedLap = m_ReaderPublished[1]->load(std::memory_order_acquire);
    releasedPosition = m_ReaderPublished[0]->load(std::memory_order_acquire);
    // Wrap only once the reader has released something on our lap. A writer
    // that already runs a lap ahead and wrapped again would be two laps
    // ahead, where both sides see a limit of 0 and wait for each other forever.
    if (mustWrap && releasedLap == m_Writer.lap)
    {
        end -= start;
        start = 0;
        SetPosition(m_Writer, 0);
        m_Writer.lap++;
        mustWrap = false;
    }
    // While a wrap is pending, end lies past the ring and no limit lets it through.
    SetLimit(m_Writer, LimitForWriter(releasedPosition, releasedLap));
    return !mustWrap && end <= m_Writer.limit;
}

bool CommandStreamBuffer::RefreshReadLimit(uint32_t end, uint32_t& publishedPosition, uint32_t& publishedLap)
{
    publishedLap = m_WriterPublished[1]->load(std::memory_order_acquire);
    publishedPosition = m_WriterPublished[0]->load(std::memory_order_acquire);
    SetLimit(m_Reader, LimitForReader(publishedPosition, publishedLap));
    return end <= m_Reader.limit;
}

uint32_t CommandStreamBuffer::ShareSide(Positions& side)
{
    // The position store orders the bytes before it for the other side's
    // acquire load. It must also come before the waiting-flag load that
    // follows in the wake-up: a side that raised its flag and then re-reads
    // the positions sees either this store, or we see its flag. With sleeper
    // fences the sleeper's process-wide barrier gives that order and only the
    // compiler must keep it; otherwise the store is sequentially consistent.
    //
    // A new lap is stored after its position, and the other side loads the lap
    // first: a lap it sees comes with that lap's position or a later one. The
    // old lap with the new lap's position gives a limit at or below what the
    // other side already has (that position lies behind it), so it only waits.
    const uint32_t position = PositionOf(side);
    const bool writer = &side == &m_Writer;
    std::atomic<uint32_t>* const* published = writer ? m_WriterPublished : m_ReaderPublished;
    const uint32_t shared = published[0]->load(std::memory_order_relaxed);
    // On the line the other side reads anyway.
    side.sharedCpu.store(sched_getcpu(), std::memory_order_relaxed);
    if (std::atomic<uint32_t>* record = writer ? m_WriterRecord : m_ReaderRecord)
    {
        // An external block: the other party reads only the words, and there
        // is no lock to share with it. The lap goes after its position, as below.
        MirrorToRecord(side, record);
        const bool newLap = published[1]->load(std::memory_order_relaxed) != side.lap;
        published[0]->store(position);
        if (!newLap)
            return position - shared;
        published[1]->store(side.lap);
        return (m_Size - shared) + position;
    }
    if (side.sharedLap.load(std::memory_order_relaxed) == side.lap)
    {
        if (m_SleeperFences)
        {
            side.sharedPosition.store(position, std::memory_order_release);
            std::atomic_signal_fence(std::memory_order_seq_cst);
        }
        else
            side.sharedPosition.store(position);
        return position - shared;
    }
    {
        // Under the lock, so the other side never pairs the new lap with the old position.
        Mutex::AutoLock lock(m_Lock);
        side.sharedPosition.store(position);
        side.sharedLap.store(side.lap);
    }
    return (m_Size - shared) + position;
}

void CommandStreamBuffer::PublishWrites()
{
    const uint32_t published = ShareSide(m_Writer);
    if (m_Mode != kModeThreaded)
        return;
    if (m_ReaderWaiting.load() == 0)
    {
        m_Writer.sharedWhileOtherSleeps = 0;
        return;
    }
    m_Writer.sharedWhileOtherSleeps += published;
    if (m_Writer.sharedWhileOtherSleeps >= WakeThreshold())
    {
        m_Writer.sharedWhileOtherSleeps = 0;
        WakeReader();
    }
}

void CommandStreamBuffer::FlushWrites()
{
    ShareSide(m_Writer);
    if (m_Mode != kModeThreaded)
        return;
    m_Writer.sharedWhileOtherSleeps = 0;
    WakeReader();
}

void CommandStreamBuffer::WaitForReaderToCatchUp()
{
    FlushWrites();
    if (!IsRing())
        return;
    // Both sides place items by the same rule, so a reader that took every
    // item stands exactly where the writer does.
    const uint32_t position = PositionOf(m_Writer);
    const uint32_t lap = m_Writer.lap;
    m_WriterWaitTime += PollExternal(
        [&]
        {
            return m_ReaderPublished[1]->load(std::memory_order_acquire) == lap &&
                   m_ReaderPublished[0]->load(std::memory_order_acquire) == position;
        });
}

void CommandStreamBuffer::ReleaseReads()
{
    const uint32_t released = ShareSide(m_Reader);
    if (m_Mode != kModeThreaded)
        return;
    if (m_WriterWaiting.load() == 0)
    {
        m_Reader.sharedWhileOtherSleeps = 0;
        return;
    }
    m_Reader.sharedWhileOtherSleeps += released;
    if (m_Reader.sharedWhileOtherSleeps >= WakeThreshold())
    {
        m_Reader.sharedWhileOtherSleeps = 0;
        WakeWriter();
    }
}

namespace
{
bool CheckLargeDataLayout(uint32_t alignment, uint32_t chunkSize)
{
    if (alignment == 0 || (alignment & (alignment - 1)) != 0 || chunkSize == 0)
    {
        ErrorString(FormatString("CommandStreamBuffer: bad large-data layout (alignment %u, chunk size %u)", alignment,
                                 chunkSize));
        return false;
    }
    return true;
}
} // namespace

bool CommandStreamBuffer::WriteLargeData(const void* data, uint32_t size, uint32_t alignment, uint32_t chunkSize)
{
    if (!CheckLargeDataLayout(alignment, chunkSize))
        return false;
    WriteValueType<uint32_t>(size, 4);
    const uint8_t* source = static_cast<const uint8_t*>(data);
    for (uint32_t offset = 0; offset < size;)
    {
        const uint32_t remaining = size - offset;
        const uint32_t chunk = remaining < chunkSize ? remaining : chunkSize;
        const uint32_t padded = AlignUp(chunk, alignment);
        uint8_t* dest = static_cast<uint8_t*>(GetWriteDataPointer(padded, alignment));
        if (dest == nullptr)
            return false;
        std::memcpy(dest, source + offset, chunk);
        // Equal blobs give equal streams.
        std::memset(dest + chunk, 0, padded - chunk);
        WriteValueType<uint32_t>(kLargeDataMarker, 4);
        PublishWrites();
        offset += chunk;
    }
    // The block is whole: the reader need not wait for more.
    FlushWrites();
    return true;
}

bool CommandStreamBuffer::ReadLargeData(void* destination, uint32_t size, uint32_t alignment, uint32_t chunkSize)
{
    if (!CheckLargeDataLayout(alignment, chunkSize))
        return false;
    // The caller states the size; the stored one is only there to keep both sides in step.
    ReadValueType<uint32_t>(4);
    uint8_t* dest = static_cast<uint8_t*>(destination);
    for (uint32_t offset = 0; offset < size;)
    {
        const uint32_t remaining = size - offset;
        const uint32_t chunk = remaining < chunkSize ? remaining : chunkSize;
        const void* source = GetReadDataPointer(AlignUp(chunk, alignment), alignment);
        if (source == nullptr)
            return false;
        if (dest != nullptr)
            std::memcpy(dest + offset, source, chunk);
        ReadValueType<uint32_t>(4);
        ReleaseReads();
        offset += chunk;
    }
    return true;
}
