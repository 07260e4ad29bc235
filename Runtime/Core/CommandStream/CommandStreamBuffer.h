#pragma once

// A byte stream with one writer and one reader.
//
// Threaded mode: a ring shared by two threads. Each side works between its own
// position and limit without locks or system calls; it asks for more only when
// an item would pass its limit, and blocks on its semaphore only while the ring
// is full (writer) or empty (reader). Growable mode records on one thread into
// storage that grows; read-only mode replays such a recording.
//
// Items: every value goes at its side's position rounded up to its alignment
// (a power of two). An item never straddles the end of the ring: one that
// would is placed at offset 0 of the next lap. The reader must read exactly the
// sizes and alignments the writer wrote, or the two sides wrap at different
// points.
//
// A side asleep is woken once the other side has published (or released)
// a worthwhile amount since it went to sleep (an eighth of the ring, at most
// 64 KiB), or at once on FlushWrites and whenever the other side is about to
// block itself; a sleeper also looks again after at most kMaxSleepSeconds.
// So a writer that goes idle without flushing delays the reader by at most
// that much, and a stream moving data never pays a wake-up per publish.
//
// External mode: the same ring over a block the creator supplies, which also
// holds both sides' cursor records (reader's, then writer's; five 32-bit words
// each: position, limit, lap, published position, published lap), so that a
// party outside this process can be the other side. No lock and no
// semaphores: a side that must wait polls the other side's published words,
// spinning briefly and then sleeping in short steps. A side's words in the
// block are brought up to date whenever it publishes or releases; between
// those its position moves only in the object, which keeps the per-item path
// the same in every mode.
//
// Keep single items (and whole commands) within half the ring: a bigger item
// that must wrap while the reader has caught up waits for room nobody can
// release. Blocks of any size go through WriteLargeData/ReadLargeData.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"

class CommandStreamBuffer
{
public:
    enum Mode
    {
        kModeThreaded = 0,
        kModeReadOnly = 1,
        kModeGrowable = 2,
        kModeExternal = 3,
    };

    // One side's record in an external block.
    enum CursorWord
    {
        kCursorPosition = 0,
        kCursorLimit,
        kCursorLap,
        kCursorPublishedPosition,
        kCursorPublishedLap,
        kCursorWordCount,
    };
    static constexpr uint32_t kCursorRecordSize = kCursorWordCount * 4;
    // The reader's record, then the writer's, then the data area.
    static constexpr uint32_t kExternalHeaderSize = 2 * kCursorRecordSize;
    // How long a side waiting on a party that cannot wake it sleeps between looks.
    static constexpr double kExternalPollSeconds = 0.0001;

    enum
    {
        kDefaultGrowthMinimum = 0x2000,
        // Keeps every position + alignment + size sum inside 32 bits.
        kMaxStorageSize = 0x7fffffff,
        kLargeDataMarker = 1234,
        kMaxWakeThreshold = 0x10000,
    };
    static constexpr double kMaxSleepSeconds = 0.001;
    static constexpr size_t kCacheLineSize = 64;

    // Items whose alignment is at most this take the inline paths, which align
    // addresses instead of offsets: the same thing while the storage starts on
    // such a boundary.
    static constexpr uint32_t kFastAlignment = 16;

    // One side's cursor. cursor, limit and lap are private to their side; the
    // shared pair is what the other side reads. The private and the shared
    // fields sit on cache lines of their own: a side moves its cursor on every
    // item, and must not take away the line the other side polls.
    struct Positions
    {
        // The side's position as an address, so the inline paths need not add
        // the storage start to every item.
        alignas(kCacheLineSize) uintptr_t cursor = 0;
        // The limit as an address; 0 when the storage does not start on a
        // kFastAlignment boundary, so every item takes the out-of-line path.
        uintptr_t fastLimit = 0;
        uint32_t limit = 0;
        uint32_t lap = 0;
        // Bytes shared while the other side slept and was not yet woken.
        uint32_t sharedWhileOtherSleeps = 0;
        alignas(kCacheLineSize) std::atomic<uint32_t> sharedPosition{0};
        std::atomic<uint32_t> sharedLap{0};
        // The processor the side last shared from (-1: not yet): a side
        // polling from that same processor yields at once instead of spinning.
        std::atomic<int> sharedCpu{-1};

        void Reset();
    };

    // Read-only, without storage.
    CommandStreamBuffer();
    ~CommandStreamBuffer();
    CommandStreamBuffer(const CommandStreamBuffer&) = delete;
    CommandStreamBuffer& operator=(const CommandStreamBuffer&) = delete;

    // Threaded or growable mode with size bytes of own storage (none for 0).
    bool Create(int mode, uint32_t size);
    // External mode over a caller's block (8-byte aligned, more than
    // kExternalHeaderSize bytes), which must outlive the stream. Both cursor
    // records are zeroed.
    bool CreateOverMemory(void* block, uint32_t blockSize);
    // Whether CreateOverMemory would take the block; logs why not.
    static bool CheckExternalBlock(const void* block, uint32_t blockSize);
    // Replays bytes the stream does not own; they must outlive it.
    void CreateReadOnly(const void* data, uint32_t size);
    // Rewinds a growable stream so it can be written again.
    void ResetGrowable();

    // The recorded bytes in growable mode, the storage size otherwise.
    uint32_t GetUsedSize() const;
    void* GetBufferStart() const { return m_Data; }
    int GetMode() const { return m_Mode; }
    // A ring with a reader on another thread or in another process.
    bool IsRing() const { return m_Mode == kModeThreaded || m_Mode == kModeExternal; }
    uint32_t GetSize() const { return m_Size; }

    // Writer side (one thread).
    // Where to write an item, after waiting for room when needed; null when it can never fit.
    void* GetWriteDataPointer(uint32_t size, uint32_t alignment)
    {
        const uintptr_t mask = alignment - 1;
        const uintptr_t start = (m_Writer.cursor + mask) & ~mask;
        // Summed in address width: a size that wraps 32 bits still fails the check.
        if (__builtin_expect(mask >= kFastAlignment || start + size > m_Writer.fastLimit, 0))
            return GetWriteDataPointerPastLimit(size, alignment);
        m_Writer.cursor = start + size;
        return reinterpret_cast<void*>(start);
    }
    template <typename T>
    void WriteValueType(const T& value, uint32_t alignment = alignof(T))
    {
        const uintptr_t mask = alignment - 1;
        const uintptr_t start = (m_Writer.cursor + mask) & ~mask;
        if (__builtin_expect(mask >= kFastAlignment || start + sizeof(T) > m_Writer.fastLimit, 0))
            return WriteValuePastLimit(&value, sizeof(T), alignment);
        // The value before the cursor: the next item then finds the cursor in a register.
        std::memcpy(reinterpret_cast<void*>(start), &value, sizeof(T));
        m_Writer.cursor = start + sizeof(T);
    }
    // Called when [start, end) passes the writer's limit; may move the item to
    // offset 0 of the next lap, grow the storage, or wait for the reader.
    bool MakeWriteRoom(uint32_t& start, uint32_t& end);
    // Makes everything written so far visible to the reader.
    void PublishWrites();
    // Publishes and wakes a sleeping reader whatever the amount: at the end
    // of a batch the reader must not wait for.
    void FlushWrites();
    // Publishes, then waits until the reader has released everything written
    // so far (ring modes; at once otherwise): how a writer without any other
    // signal from the reader knows that it is done with the commands.
    void WaitForReaderToCatchUp();
    // A block of any size, in chunks that the reader releases one by one.
    bool WriteLargeData(const void* data, uint32_t size, uint32_t alignment, uint32_t chunkSize);

    // Reader side (one thread).
    const void* GetReadDataPointer(uint32_t size, uint32_t alignment)
    {
        const uintptr_t mask = alignment - 1;
        const uintptr_t start = (m_Reader.cursor + mask) & ~mask;
        if (__builtin_expect(mask >= kFastAlignment || start + size > m_Reader.fastLimit, 0))
            return GetReadDataPointerPastLimit(size, alignment);
        m_Reader.cursor = start + size;
        return reinterpret_cast<const void*>(start);
    }
    // A value the stream could not deliver reads as a value-initialised T.
    template <typename T>
    T ReadValueType(uint32_t alignment = alignof(T))
    {
        const uintptr_t mask = alignment - 1;
        const uintptr_t start = (m_Reader.cursor + mask) & ~mask;
        if (__builtin_expect(mask >= kFastAlignment || start + sizeof(T) > m_Reader.fastLimit, 0))
        {
            T value{};
            ReadValuePastLimit(&value, sizeof(T), alignment);
            return value;
        }
        T value;
        std::memcpy(&value, reinterpret_cast<const void*>(start), sizeof(T));
        m_Reader.cursor = start + sizeof(T);
        return value;
    }
    bool WaitForReadData(uint32_t& start, uint32_t& end);
    // Hands every byte read so far back to the writer.
    void ReleaseReads();
    // destination may be null to skip the block; the caller states its size.
    bool ReadLargeData(void* destination, uint32_t size, uint32_t alignment, uint32_t chunkSize);

    // How a side waits on a party that cannot wake it (the other side of an
    // external ring, or a reply word the reader fills in the ring): looks, and
    // sleeps kExternalPollSeconds between looks, until ready() holds. Returns
    // the seconds it waited.
    template <typename Ready>
    static double PollExternal(Ready&& ready)
    {
        const double waitStart = PollClock();
        while (!ready())
            PollStep();
        return PollClock() - waitStart;
    }

    // Seconds each side has spent blocked.
    double GetReaderWaitTime() const { return m_ReaderWaitTime; }
    double GetWriterWaitTime() const { return m_WriterWaitTime; }
    const Positions& GetWriterPositions() const { return m_Writer; }
    const Positions& GetReaderPositions() const { return m_Reader; }

private:
    static uint32_t AlignUp(uint32_t value, uint32_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }
    // PollExternal's clock (seconds) and its sleep of kExternalPollSeconds.
    static double PollClock();
    static void PollStep();

    void Release();
    // The inline paths' calls when an item passes the limit, kept out of line
    // so the common path holds no start/end in memory.
    void* GetWriteDataPointerPastLimit(uint32_t size, uint32_t alignment);
    const void* GetReadDataPointerPastLimit(uint32_t size, uint32_t alignment);
    void WriteValuePastLimit(const void* value, uint32_t size, uint32_t alignment);
    void ReadValuePastLimit(void* value, uint32_t size, uint32_t alignment);
    // Polls until the other side's published pair differs from what was seen;
    // false after a bounded time.
    bool SpinUntilChanged(const std::atomic<uint32_t>* otherPosition, const std::atomic<uint32_t>* otherLap,
                          uint32_t seenPosition, uint32_t seenLap, const Positions& other) const;
    // An external ring's wait: PollExternal until the pair changes.
    void PollUntilChanged(const std::atomic<uint32_t>* otherPosition, const std::atomic<uint32_t>* otherLap,
                          uint32_t seenPosition, uint32_t seenLap, double& waitTime) const;
    void MirrorToRecord(const Positions& side, std::atomic<uint32_t>* record);
    uint32_t PositionOf(const Positions& side) const { return (uint32_t)(side.cursor - (uintptr_t)m_Data); }
    void SetPosition(Positions& side, uint32_t position) { side.cursor = (uintptr_t)m_Data + position; }
    void SetLimit(Positions& side, uint32_t limit)
    {
        side.limit = limit;
        side.fastLimit = m_FastPaths ? (uintptr_t)m_Data + limit : 0;
    }
    // Moves both sides' cursors onto new storage, keeping their offsets.
    void SetStorage(uint8_t* data);
    uint32_t LimitForWriter(uint32_t releasedPosition, uint32_t releasedLap) const;
    uint32_t LimitForReader(uint32_t publishedPosition, uint32_t publishedLap) const;
    // Sets the writer's limit from the reader's released lap and position,
    // first wrapping a pending item to the next lap when the reader allows;
    // true when [start, end) now fits. Needs no lock (see ShareSide). Also
    // returns the other side's shared position and lap it went by.
    bool RefreshWriteLimit(uint32_t& start, uint32_t& end, bool& mustWrap, uint32_t& releasedPosition,
                           uint32_t& releasedLap);
    bool RefreshReadLimit(uint32_t end, uint32_t& publishedPosition, uint32_t& publishedLap);
    bool GrowForWrite(uint32_t start, uint32_t itemSize);
    // Makes one side's private position visible to the other side; returns
    // the bytes it newly shares.
    uint32_t ShareSide(Positions& side);
    void UseOwnRecords();
    // Sleeps until woken or kMaxSleepSeconds passed; leaves the flag clear.
    void Sleep(Semaphore& semaphore, std::atomic<int>& waitingFlag, double& waitTime);
    uint32_t WakeThreshold() const;
    // A compare-and-swap of the side's waiting flag from 1 to 0, then one signal.
    void WakeWriter();
    void WakeReader();

    int m_Mode;
    uint8_t* m_Data;
    uint32_t m_Size;
    uint32_t m_GrowthMinimum;
    // A side going to sleep fences every thread of the process, so publishing
    // and releasing need no fence of their own (threaded mode, where the
    // system offers it). Read on every publish and release: kept with the
    // fields that do not change while streaming.
    bool m_SleeperFences;
    // The storage starts on a kFastAlignment boundary (see Positions::fastLimit).
    bool m_FastPaths;
    // Where each side's published position and lap live: the side's own
    // shared fields, or its record in an external block. Set at creation.
    std::atomic<uint32_t>* m_ReaderPublished[2];
    std::atomic<uint32_t>* m_WriterPublished[2];
    // The records in an external block (null otherwise).
    std::atomic<uint32_t>* m_ReaderRecord;
    std::atomic<uint32_t>* m_WriterRecord;
    Positions m_Reader;
    Positions m_Writer;
    Mutex m_Lock;
    std::optional<Semaphore> m_WriterSemaphore;
    std::optional<Semaphore> m_ReaderSemaphore;
    // Read on every publish and release, written only around a sleep.
    alignas(kCacheLineSize) std::atomic<int> m_WriterWaiting;
    std::atomic<int> m_ReaderWaiting;
    double m_ReaderWaitTime;
    double m_WriterWaitTime;
};
