/*
 * Runs a general heap inside one caller-supplied region, finding free blocks through two levels of
 * bitmaps over size-segregated lists. The region starts with the control structure, followed by a
 * chain of physically adjacent blocks that ends in a zero-size sentinel. Allocation maps the size
 * to a list, unlinks a block that is large enough and splits off the tail; freeing merges the
 * block with free neighbours before listing it again. Nothing here locks, so callers must
 * serialise access to a heap.
 */
#include "Runtime/Core/Allocator/Internal/Tlsf.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{
constexpr size_t kAlignSize = 8;
constexpr int kSlIndexCountLog2 = 5;
constexpr int kSlIndexCount = 1 << kSlIndexCountLog2;
constexpr int kFlIndexMax = 32;
constexpr int kFlIndexShift = kSlIndexCountLog2 + 3;
constexpr int kFlIndexCount = kFlIndexMax - kFlIndexShift + 1;
// The shift is 8, so sizes below 256 share first level 0, whose 32 lists are 8 bytes apart. Each
// higher level covers one power of two, also split into 32 lists.
constexpr size_t kSmallBlockSize = size_t(1) << kFlIndexShift;

// prevPhys lives in the last 8 bytes of the previous block's payload and is
// valid only while that block is free. The free-list links overlay the payload.
struct BlockHeader
{
    BlockHeader* prevPhys;
    // Payload sizes are multiples of 8, which leaves the low bits free for the two flags below.
    size_t size;
    BlockHeader* nextFree;
    BlockHeader* prevFree;
};

constexpr size_t kFreeBit = 1;
constexpr size_t kPrevFreeBit = 2;
// A block in use costs only its size word, because its prevPhys belongs to the previous block's
// payload.
constexpr size_t kBlockOverhead = sizeof(size_t);
constexpr size_t kStartOffset = offsetof(BlockHeader, size) + sizeof(size_t);
// 24 bytes: room for the two list links and for the prevPhys word of the following block, all of
// which a free block must hold.
constexpr size_t kBlockSizeMin = sizeof(BlockHeader) - sizeof(BlockHeader*);
constexpr size_t kBlockSizeMax = size_t(1) << kFlIndexMax;
constexpr size_t kPoolOverhead = 2 * kBlockOverhead;

struct Control
{
    // Stands for the end of every free list. It links to itself, so list code can write through
    // neighbours without testing for null.
    BlockHeader nullBlock;
    uint32_t flBitmap;
    uint32_t slBitmap[kFlIndexCount];
    BlockHeader* blocks[kFlIndexCount][kSlIndexCount];
};
static_assert(sizeof(Control) == kTlsfControlSize, "control structure layout");
static_assert(kTlsfMinimumPoolBytes == kTlsfControlSize + kPoolOverhead + kBlockSizeMin, "minimum pool");

int FindFirstSet(uint32_t word)
{
    return __builtin_ffs(int(word)) - 1;
}

int FindLastSet(size_t size)
{
    // The zero case is separate because __builtin_clzll is undefined for 0.
    return size == 0 ? -1 : 63 - __builtin_clzll(size);
}

size_t BlockSize(const BlockHeader* b)
{
    return b->size & ~(kFreeBit | kPrevFreeBit);
}
void SetBlockSize(BlockHeader* b, size_t size)
{
    // Keeps the flag bits already in the word, so on memory that was payload they are arbitrary
    // until set explicitly.
    b->size = size | (b->size & (kFreeBit | kPrevFreeBit));
}
bool IsLast(const BlockHeader* b)
{
    return BlockSize(b) == 0;
}
bool IsFree(const BlockHeader* b)
{
    return (b->size & kFreeBit) != 0;
}
void SetFree(BlockHeader* b)
{
    b->size |= kFreeBit;
}
void SetUsed(BlockHeader* b)
{
    b->size &= ~kFreeBit;
}
bool IsPrevFree(const BlockHeader* b)
{
    return (b->size & kPrevFreeBit) != 0;
}
void SetPrevFree(BlockHeader* b)
{
    b->size |= kPrevFreeBit;
}
void SetPrevUsed(BlockHeader* b)
{
    b->size &= ~kPrevFreeBit;
}

BlockHeader* FromPtr(const void* ptr)
{
    return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(ptr)) - kStartOffset);
}
void* ToPtr(const BlockHeader* b)
{
    return const_cast<char*>(reinterpret_cast<const char*>(b)) + kStartOffset;
}
BlockHeader* OffsetToBlock(const void* ptr, ptrdiff_t offset)
{
    return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(ptr)) + offset);
}
// The next header starts 8 bytes before this payload ends. For a header at 1000 with size 64, the
// payload is at 1016 and the next header at 1016 + 64 - 8 = 1072.
BlockHeader* NextBlock(const BlockHeader* b)
{
    return OffsetToBlock(ToPtr(b), ptrdiff_t(BlockSize(b)) - ptrdiff_t(kBlockOverhead));
}
BlockHeader* LinkNext(BlockHeader* b)
{
    BlockHeader* next = NextBlock(b);
    next->prevPhys = b;
    return next;
}
// Stores the back link in the block's own last 8 payload bytes, so the contents must no longer be
// needed.
void MarkAsFree(BlockHeader* b)
{
    BlockHeader* next = LinkNext(b);
    SetPrevFree(next);
    SetFree(b);
}
void MarkAsUsed(BlockHeader* b)
{
    BlockHeader* next = NextBlock(b);
    SetPrevUsed(next);
    SetUsed(b);
}

size_t AlignUp(size_t x, size_t align)
{
    // align must be a power of two.
    return (x + (align - 1)) & ~(align - 1);
}
size_t AlignDown(size_t x, size_t align)
{
    return x - (x & (align - 1));
}

// 0 for a refused size.
size_t AdjustRequestSize(size_t size)
{
    // Rejecting huge sizes first also keeps AlignUp from wrapping round to a small number.
    if (size == 0 || size >= kBlockSizeMax)
        return 0;
    const size_t aligned = AlignUp(size, kAlignSize);
    if (aligned >= kBlockSizeMax)
        return 0;
    // A request of 1 byte becomes 24, and one of 30 becomes 32.
    return std::max(aligned, kBlockSizeMin);
}

void MappingInsert(size_t size, int* fl, int* sl)
{
    if (size < kSmallBlockSize)
    {
        *fl = 0;
        *sl = int(size) / int(kSmallBlockSize / kSlIndexCount);
    }
    else
    {
        // Size 1000 has its top bit at 9: 1000 >> 4 is 62, which without its leading bit gives
        // second level 30, and the first level is 9 - 7 = 2. That list holds sizes 992 to 1007.
        const int f = FindLastSet(size);
        *sl = int(size >> (f - kSlIndexCountLog2)) ^ (1 << kSlIndexCountLog2);
        *fl = f - (kFlIndexShift - 1);
    }
}

// Rounds up to the next list so any block found there is large enough.
void MappingSearch(size_t size, int* fl, int* sl)
{
    if (size >= (size_t(1) << kSlIndexCountLog2))
    {
        // A request for 1000 is raised by 15 to 1015 and searches from list (2, 31), which starts
        // at 1008. Without this, list (2, 30) could yield a block of only 992 bytes.
        const size_t round = (size_t(1) << (FindLastSet(size) - kSlIndexCountLog2)) - 1;
        size += round;
    }
    MappingInsert(size, fl, sl);
}

BlockHeader* SearchSuitableBlock(Control* control, int* fli, int* sli)
{
    int fl = *fli;
    int sl = *sli;
    // Rounding can carry a request just below the 4 GiB limit to first level 25, which is past the
    // last list.
    if (fl >= kFlIndexCount)
        return nullptr;
    // Lists below sl are masked out as too small. If none is left on this level, any block on a
    // higher level is large enough, so the lowest non-empty one is taken.
    uint32_t slMap = control->slBitmap[fl] & (~0u << sl);
    if (slMap == 0)
    {
        const uint32_t flMap = fl + 1 >= 32 ? 0u : control->flBitmap & (~0u << (fl + 1));
        if (flMap == 0)
            return nullptr;
        fl = FindFirstSet(flMap);
        *fli = fl;
        slMap = control->slBitmap[fl];
    }
    sl = FindFirstSet(slMap);
    *sli = sl;
    return control->blocks[fl][sl];
}

void RemoveFreeBlock(Control* control, BlockHeader* b, int fl, int sl)
{
    BlockHeader* prev = b->prevFree;
    BlockHeader* next = b->nextFree;
    next->prevFree = prev;
    prev->nextFree = next;
    // Only removing the head can empty a list. The bitmaps must then follow at once, because the
    // search trusts them and does not look at the lists.
    if (control->blocks[fl][sl] == b)
    {
        control->blocks[fl][sl] = next;
        if (next == &control->nullBlock)
        {
            control->slBitmap[fl] &= ~(1u << sl);
            if (control->slBitmap[fl] == 0)
                control->flBitmap &= ~(1u << fl);
        }
    }
}

void InsertFreeBlock(Control* control, BlockHeader* b, int fl, int sl)
{
    BlockHeader* current = control->blocks[fl][sl];
    b->nextFree = current;
    b->prevFree = &control->nullBlock;
    current->prevFree = b;
    control->blocks[fl][sl] = b;
    control->flBitmap |= 1u << fl;
    control->slBitmap[fl] |= 1u << sl;
}

void BlockRemove(Control* control, BlockHeader* b)
{
    // The list is derived from the block's current size, so a block must be removed before its
    // size changes.
    int fl, sl;
    MappingInsert(BlockSize(b), &fl, &sl);
    RemoveFreeBlock(control, b, fl, sl);
}

void BlockInsert(Control* control, BlockHeader* b)
{
    int fl, sl;
    MappingInsert(BlockSize(b), &fl, &sl);
    InsertFreeBlock(control, b, fl, sl);
}

bool BlockCanSplit(const BlockHeader* b, size_t size)
{
    // The extra 32 bytes leave the remainder its size word and at least the minimum payload of 24.
    return BlockSize(b) >= sizeof(BlockHeader) + size;
}

BlockHeader* BlockSplit(BlockHeader* b, size_t size)
{
    BlockHeader* remaining = OffsetToBlock(ToPtr(b), ptrdiff_t(size) - ptrdiff_t(kBlockOverhead));
    // Splitting 200 bytes at 64 leaves 200 - 72 = 128. This must be computed before b is shrunk.
    // The caller still has to set the remainder's prev-free flag, as its size word lies in former
    // payload.
    const size_t remainSize = BlockSize(b) - (size + kBlockOverhead);
    SetBlockSize(remaining, remainSize);
    SetBlockSize(b, size);
    MarkAsFree(remaining);
    return remaining;
}

BlockHeader* BlockAbsorb(BlockHeader* prev, BlockHeader* b)
{
    // Both addends are multiples of 8, so prev keeps its flags. The absorbed size word becomes
    // payload: 64 + 128 + 8 = 200.
    prev->size += BlockSize(b) + kBlockOverhead;
    LinkNext(prev);
    return prev;
}

BlockHeader* MergePrev(Control* control, BlockHeader* b)
{
    if (IsPrevFree(b))
    {
        // prevPhys may be read only under this flag; otherwise those bytes are the previous
        // block's user data.
        BlockHeader* prev = b->prevPhys;
        BlockRemove(control, prev);
        b = BlockAbsorb(prev, b);
    }
    return b;
}

BlockHeader* MergeNext(Control* control, BlockHeader* b)
{
    BlockHeader* next = NextBlock(b);
    // The sentinel is marked used, so merging stops at the end of the pool.
    if (IsFree(next))
    {
        BlockRemove(control, next);
        b = BlockAbsorb(b, next);
    }
    return b;
}

void TrimFree(Control* control, BlockHeader* b, size_t size)
{
    if (BlockCanSplit(b, size))
    {
        BlockHeader* remaining = BlockSplit(b, size);
        LinkNext(b);
        // b still counts as free here; MarkAsUsed in PrepareUsed clears this flag afterwards.
        SetPrevFree(remaining);
        BlockInsert(control, remaining);
    }
}

void TrimUsed(Control* control, BlockHeader* b, size_t size)
{
    if (BlockCanSplit(b, size))
    {
        BlockHeader* remaining = BlockSplit(b, size);
        SetPrevUsed(remaining);
        // When a used block shrinks, the block after the cut-off tail may already be free, and two
        // free blocks must not stay adjacent.
        remaining = MergeNext(control, remaining);
        BlockInsert(control, remaining);
    }
}

BlockHeader* LocateFree(Control* control, size_t size)
{
    int fl = 0, sl = 0;
    MappingSearch(size, &fl, &sl);
    BlockHeader* b = SearchSuitableBlock(control, &fl, &sl);
    if (b != nullptr && b != &control->nullBlock)
    {
        RemoveFreeBlock(control, b, fl, sl);
        return b;
    }
    return nullptr;
}

void* PrepareUsed(Control* control, BlockHeader* b, size_t size)
{
    if (b == nullptr)
        return nullptr;
    // Trimming comes first so that MarkAsUsed updates the header directly after the final, shorter
    // block.
    TrimFree(control, b, size);
    MarkAsUsed(b);
    return ToPtr(b);
}

BlockHeader* FirstBlock(tlsf_t tlsf)
{
    return OffsetToBlock(static_cast<char*>(tlsf) + sizeof(Control), -ptrdiff_t(kBlockOverhead));
}
} // namespace

tlsf_t tlsf_create(void* mem, size_t bytes)
{
    if (mem == nullptr || (reinterpret_cast<uintptr_t>(mem) & (kAlignSize - 1)) != 0)
        return nullptr;
    // The comparison guards the unsigned subtraction, which would wrap for a region smaller than
    // the overhead.
    const size_t poolBytes =
        bytes > kTlsfControlSize + kPoolOverhead ? AlignDown(bytes - kTlsfControlSize - kPoolOverhead, kAlignSize) : 0;
    if (poolBytes < kBlockSizeMin)
    {
        std::printf("tlsf_create: Pool size must be at least %d bytes.\n", int(kTlsfMinimumPoolBytes));
        return nullptr;
    }
    if (poolBytes > kBlockSizeMax)
    {
        std::printf("tlsf_create: Pool size must be at most %zu bytes.\n",
                    size_t(kBlockSizeMax + kTlsfControlSize + kPoolOverhead));
        return nullptr;
    }

    Control* control = static_cast<Control*>(mem);
    control->nullBlock.prevPhys = nullptr;
    control->nullBlock.size = 0;
    control->nullBlock.nextFree = &control->nullBlock;
    control->nullBlock.prevFree = &control->nullBlock;
    control->flBitmap = 0;
    for (int i = 0; i < kFlIndexCount; ++i)
    {
        control->slBitmap[i] = 0;
        for (int j = 0; j < kSlIndexCount; ++j)
            control->blocks[i][j] = &control->nullBlock;
    }

    // The first block's prevPhys word overlaps the end of the control
    // structure; it is never read because the first block has no free
    // predecessor.
    BlockHeader* block = FirstBlock(mem);
    block->size = poolBytes;
    SetFree(block);
    SetPrevUsed(block);
    BlockInsert(control, block);

    // The sentinel has size 0 to end walks and counts as used so that nothing merges with it. Its
    // size word and the first block's make up kPoolOverhead.
    BlockHeader* sentinel = LinkNext(block);
    sentinel->size = 0;
    SetUsed(sentinel);
    SetPrevFree(sentinel);
    return mem;
}

// Nothing to release: the heap's whole state lies in the caller's region.
void tlsf_destroy(tlsf_t) {}

void* tlsf_malloc(tlsf_t tlsf, size_t bytes)
{
    Control* control = static_cast<Control*>(tlsf);
    const size_t adjusted = AdjustRequestSize(bytes);
    if (adjusted == 0)
        return nullptr;
    return PrepareUsed(control, LocateFree(control, adjusted), adjusted);
}

void tlsf_free(tlsf_t tlsf, void* ptr)
{
    if (ptr == nullptr)
        return;
    Control* control = static_cast<Control*>(tlsf);
    BlockHeader* b = FromPtr(ptr);
    // Marking first gives the following block its flag and back link. The merges then take
    // neighbours off their lists, and only the final block is inserted, under its merged size.
    MarkAsFree(b);
    b = MergePrev(control, b);
    b = MergeNext(control, b);
    BlockInsert(control, b);
}

void* tlsf_realloc(tlsf_t tlsf, void* ptr, size_t size)
{
    if (ptr == nullptr)
        return tlsf_malloc(tlsf, size);
    Control* control = static_cast<Control*>(tlsf);
    const size_t adjusted = AdjustRequestSize(size);
    // A size of 0 or one that is too large returns null and leaves the old block allocated.
    if (adjusted == 0)
        return nullptr;

    BlockHeader* b = FromPtr(ptr);
    BlockHeader* next = NextBlock(b);
    const size_t current = BlockSize(b);
    const size_t combined = current + BlockSize(next) + kBlockOverhead;

    // Moves only when the block cannot grow in place. A 64-byte block followed by a free one of
    // 128 has 200 bytes combined, so a request for 150, adjusted to 152, stays where it is.
    if (adjusted > current && (!IsFree(next) || adjusted > combined))
    {
        void* moved = tlsf_malloc(tlsf, size);
        // If no new block is found, the old one stays valid and null is returned.
        if (moved != nullptr)
        {
            std::memcpy(moved, ptr, std::min(current, size));
            tlsf_free(tlsf, ptr);
        }
        return moved;
    }
    if (adjusted > current)
    {
        MergeNext(control, b);
        // The block after the absorbed one still has its prev-free flag set, and this clears it.
        MarkAsUsed(b);
    }
    TrimUsed(control, b, adjusted);
    return ptr;
}

size_t tlsf_block_size(const void* ptr)
{
    // Gives the payload size, which may exceed the size requested.
    return ptr == nullptr ? 0 : BlockSize(FromPtr(ptr));
}

// Returns the number of inconsistencies, 0 for an intact heap. The first pass compares bitmaps,
// lists and the flags of listed blocks; the second walks the blocks in address order.
int tlsf_check(tlsf_t tlsf)
{
    Control* control = static_cast<Control*>(tlsf);
    int errors = 0;
    for (int fl = 0; fl < kFlIndexCount; ++fl)
    {
        for (int sl = 0; sl < kSlIndexCount; ++sl)
        {
            const bool flBit = (control->flBitmap & (1u << fl)) != 0;
            const uint32_t slMap = control->slBitmap[fl];
            const bool slBit = (slMap & (1u << sl)) != 0;
            BlockHeader* b = control->blocks[fl][sl];
            if (!flBit && slMap != 0)
                ++errors;
            if (!slBit && b != &control->nullBlock)
                ++errors;
            if (slBit && b == &control->nullBlock)
                ++errors;
            for (; b != &control->nullBlock; b = b->nextFree)
            {
                int bfl, bsl;
                if (!IsFree(b) || IsPrevFree(b) || IsFree(NextBlock(b)) || !IsPrevFree(NextBlock(b)) ||
                    BlockSize(b) < kBlockSizeMin)
                    ++errors;
                // A block filed under a list that does not match its size would be missed by
                // BlockRemove.
                MappingInsert(BlockSize(b), &bfl, &bsl);
                if (bfl != fl || bsl != sl)
                    ++errors;
            }
        }
    }
    // The physical chain: flags agree with the neighbours and no two free
    // blocks touch.
    bool prevFree = false;
    BlockHeader* b = FirstBlock(tlsf);
    for (; !IsLast(b); b = NextBlock(b))
    {
        if (IsPrevFree(b) != prevFree)
            ++errors;
        if (prevFree && IsFree(b))
            ++errors;
        prevFree = IsFree(b);
    }
    // b is now the sentinel, which must be used and agree with the last real block.
    if (IsPrevFree(b) != prevFree || IsFree(b))
        ++errors;
    return errors;
}

void tlsf_walk_pool(tlsf_t tlsf, tlsf_walker walker, void* user)
{
    // The step to the next block reads b's size after the walker returns, so the walker must not
    // allocate or free in this heap.
    for (BlockHeader* b = FirstBlock(tlsf); !IsLast(b); b = NextBlock(b))
        walker(ToPtr(b), BlockSize(b), IsFree(b) ? 0 : 1, user);
}
