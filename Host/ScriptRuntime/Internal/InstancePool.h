#pragma once
// Contiguous storage for the instances of one class. A class whose instances
// are made by the thousand (script behaviours) keeps them side by side, so a
// pass calling each in turn streams through memory instead of missing the
// cache on every object. Slots live in aligned blocks whose header names the
// pool, so an object is freed without knowing its class. Any thread.

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace ScriptRuntime::Detail
{
class InstancePool
{
public:
    // Bytes per block, also its alignment: the block of a slot is its address
    // rounded down.
    static constexpr size_t kBlockSize = 16 * 1024;

    // slotSize: the bytes one object takes (collector node included); at most
    // MaxSlotSize().
    explicit InstancePool(size_t slotSize);
    ~InstancePool();
    InstancePool(const InstancePool&) = delete;
    InstancePool& operator=(const InstancePool&) = delete;

    static size_t MaxSlotSize();

    // Zeroed slot of the pool's slot size; throws std::bad_alloc when no block
    // can be had.
    void* Allocate();
    // Gives back a slot that some pool's Allocate returned.
    static void Free(void* slot) noexcept;

    size_t GetSlotSize() const { return m_SlotSize; }
    // Blocks held, for tests: a pool whose objects all died keeps at most one.
    size_t GetBlockCount() const;

private:
    struct Block;
    void Release(Block& block, void* slot) noexcept;
    void Unlink(Block& block) noexcept;
    void PushFront(Block& block) noexcept;

    const size_t m_SlotSize;
    mutable std::mutex m_Mutex;
    Block* m_Open = nullptr; // blocks with a free slot, most recently opened first
    size_t m_Blocks = 0;
};

} // namespace ScriptRuntime::Detail
