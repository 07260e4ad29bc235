#include "Host/ScriptRuntime/Internal/InstancePool.h"

#include "Host/ScriptRuntime/Class.h"
#include "Host/ScriptRuntime/Internal/Heap.h"

#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A slot given back is poisoned, so the address sanitizer still catches a use
// of a freed object although its memory stays with the pool.
#define ORVEX_POOL_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define ORVEX_POOL_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define ORVEX_POOL_POISON(address, size) ((void)(address), (void)(size))
#define ORVEX_POOL_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace ScriptRuntime::Detail
{
struct alignas(64) InstancePool::Block
{
    InstancePool* pool;
    Block* prev; // in the pool's open list
    Block* next;
    void* freeSlots; // slots given back, linked through their first word
    char* untouched; // first slot never handed out
    uint32_t used;   // slots handed out and not given back
    bool open;       // in the open list

    char* End() { return reinterpret_cast<char*>(this) + kBlockSize; }
};

namespace
{
// Slots start past the header's cache line.
constexpr size_t kSlotsStart = 64;
} // namespace

InstancePool::InstancePool(size_t slotSize)
    : m_SlotSize((slotSize + 15) & ~size_t(15))
{
    static_assert(sizeof(Block) <= kSlotsStart);
}

InstancePool::~InstancePool()
{
    // Pools outlive their objects: an empty pool holds at most its one open block.
    while (m_Open != nullptr)
    {
        Block* block = m_Open;
        Unlink(*block);
        block->~Block();
        ORVEX_POOL_UNPOISON(block, kBlockSize);
        std::free(block);
    }
}

size_t InstancePool::MaxSlotSize()
{
    // A block holds at least a few dozen slots, or pooling buys nothing.
    return (kBlockSize - kSlotsStart) / 32;
}

size_t InstancePool::GetBlockCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Blocks;
}

void InstancePool::Unlink(Block& block) noexcept
{
    if (block.prev != nullptr)
        block.prev->next = block.next;
    else
        m_Open = block.next;
    if (block.next != nullptr)
        block.next->prev = block.prev;
    block.prev = block.next = nullptr;
    block.open = false;
}

void InstancePool::PushFront(Block& block) noexcept
{
    block.prev = nullptr;
    block.next = m_Open;
    if (m_Open != nullptr)
        m_Open->prev = &block;
    m_Open = &block;
    block.open = true;
}

void* InstancePool::Allocate()
{
    void* slot = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        Block* block = m_Open;
        if (block == nullptr)
        {
            void* memory = std::aligned_alloc(kBlockSize, kBlockSize);
            if (memory == nullptr)
                throw std::bad_alloc();
            block = ::new (memory)
                Block{this, nullptr, nullptr, nullptr, static_cast<char*>(memory) + kSlotsStart, 0, false};
            ++m_Blocks;
            PushFront(*block);
        }
        if (block->freeSlots != nullptr)
        {
            slot = block->freeSlots;
            ORVEX_POOL_UNPOISON(slot, m_SlotSize);
            std::memcpy(&block->freeSlots, slot, sizeof(void*));
        }
        else
        {
            slot = block->untouched;
            block->untouched += m_SlotSize;
        }
        ++block->used;
        if (block->freeSlots == nullptr && block->untouched + m_SlotSize > block->End())
            Unlink(*block);
    }
    std::memset(slot, 0, m_SlotSize);
    return slot;
}

void InstancePool::Free(void* slot) noexcept
{
    auto address = reinterpret_cast<uintptr_t>(slot);
    Block* block = reinterpret_cast<Block*>(address & ~uintptr_t(kBlockSize - 1));
    block->pool->Release(*block, slot);
}

void InstancePool::Release(Block& block, void* slot) noexcept
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::memcpy(slot, &block.freeSlots, sizeof(void*));
    ORVEX_POOL_POISON(slot, m_SlotSize);
    block.freeSlots = slot;
    --block.used;
    if (!block.open)
        PushFront(block);
    // An empty block goes back to the system unless it is the only one left
    // to take the next object: a class whose last instance dies and is made
    // again does not fetch a fresh block each time.
    if (block.used == 0 && (block.prev != nullptr || block.next != nullptr))
    {
        Unlink(block);
        --m_Blocks;
        block.~Block();
        ORVEX_POOL_UNPOISON(&block, kBlockSize);
        std::free(&block);
    }
}

} // namespace ScriptRuntime::Detail

namespace ScriptRuntime
{
namespace
{
// Instances a class makes one by one before it gets a pool: most classes have
// a handful and should not hold a block each.
constexpr uint32_t kInstancesBeforePool = 32;
} // namespace

Detail::InstancePool* Class::GetInstancePool() const
{
    if (Detail::InstancePool* pool = m_InstancePool.load(std::memory_order_acquire))
        return pool;
    if (m_InstancesMade.load(std::memory_order_relaxed) < kInstancesBeforePool)
    {
        m_InstancesMade.fetch_add(1, std::memory_order_relaxed);
        return nullptr;
    }
    size_t slotSize = m_InstanceSize + (m_Layout.tracked ? sizeof(Detail::GCNode) : 0);
    if (slotSize > Detail::InstancePool::MaxSlotSize())
        return nullptr;
    auto* fresh = new Detail::InstancePool(slotSize);
    Detail::InstancePool* expected = nullptr;
    if (m_InstancePool.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel))
        return fresh;
    delete fresh; // another thread won
    return expected;
}
} // namespace ScriptRuntime
