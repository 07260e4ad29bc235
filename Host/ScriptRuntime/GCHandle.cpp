/*
 * Hands out integer handles to managed objects from one slot table guarded by a mutex. A weak
 * handle leaves its target's count alone and is listed in weakIndex, so that it can be cleared by
 * target; other kinds retain the target until FreeHandle. Each handle combines a slot index with
 * the slot's generation, and Decode checks both before a slot is used.
 */
#include "Host/ScriptRuntime/GCHandle.h"

#include "Host/ScriptRuntime/Internal/Handles.h"
#include "Host/ScriptRuntime/Internal/Heap.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace ScriptRuntime
{
namespace
{
constexpr uint32_t kIndexBits = 24;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr uint32_t kNoFreeSlot = ~0u;

struct Slot
{
    Object* target = nullptr;
    HandleKind kind = HandleKind::Weak;
    uint8_t generation = 0;
    bool used = false;
    // The free slot freed before this one: the free slots are a stack threaded
    // through the table, which a separate list had to grow for as it filled.
    uint32_t nextFree = kNoFreeSlot;
};

struct HandleTable
{
    std::mutex mutex;
    std::vector<Slot> slots;
    uint32_t freeTop = kNoFreeSlot;                                     // the slot freed last
    std::unordered_map<const Object*, std::vector<uint32_t>> weakIndex; // target -> weak slots
    size_t used = 0;
};

HandleTable& Table()
{
    static HandleTable* table = new HandleTable(); // lives for the process
    return *table;
}

Slot* Decode(HandleTable& table, GCHandle handle, uint32_t& index)
{
    if (handle == 0)
        return nullptr;
    // The index is stored plus one, which keeps 0 free to mean no handle. Zero index bits wrap to
    // the largest uint32_t here and fail the range test.
    index = (handle & kIndexMask) - 1;
    if (index >= table.slots.size())
        return nullptr;
    Slot& slot = table.slots[index];
    if (!slot.used || slot.generation != (handle >> kIndexBits))
        return nullptr;
    return &slot;
}
} // namespace

namespace Detail
{
std::mutex& HandleTableMutex()
{
    return Table().mutex;
}

// The caller must hold HandleTableMutex. The slots stay in use with a null target, so their
// handles resolve to null until FreeHandle returns them.
void ClearWeakHandlesLocked(const Object* object)
{
    HandleTable& table = Table();
    auto it = table.weakIndex.find(object);
    if (it == table.weakIndex.end())
        return;
    for (uint32_t index : it->second)
        table.slots[index].target = nullptr;
    // The key is an address: a later object placed there must not find these old slots.
    table.weakIndex.erase(it);
}

void ClearWeakHandlesOf(const Object* object) noexcept
{
    std::lock_guard<std::mutex> lock(Table().mutex);
    ClearWeakHandlesLocked(object);
}
} // namespace Detail

GCHandle NewHandle(Object* target, HandleKind kind)
{
    if (!target)
        return 0;
    HandleTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    uint32_t index;
    if (table.freeTop != kNoFreeSlot)
    {
        index = table.freeTop;
        table.freeTop = table.slots[index].nextFree;
    }
    else
    {
        // index + 1 has to fit in 24 bits, so the table stops at 16777215 slots.
        if (table.slots.size() >= kIndexMask)
            return 0; // table full
        index = static_cast<uint32_t>(table.slots.size());
        table.slots.emplace_back();
    }
    Slot& slot = table.slots[index];
    slot.target = target;
    slot.kind = kind;
    slot.used = true;
    // A handle from the slot's previous use no longer matches after this. The first use of slot 0
    // has generation 1 and yields 0x01000001.
    ++slot.generation;
    ++table.used;
    if (kind == HandleKind::Weak)
    {
        table.weakIndex[target].push_back(index);
        ObjectAccess::Flags(target).fetch_or(ObjectFlags::HasWeakHandle, std::memory_order_acq_rel);
    }
    else
        target->Retain();
    return (static_cast<uint32_t>(slot.generation) << kIndexBits) | (index + 1);
}

void FreeHandle(GCHandle handle)
{
    HandleTable& table = Table();
    Object* release = nullptr;
    {
        std::lock_guard<std::mutex> lock(table.mutex);
        uint32_t index;
        Slot* slot = Decode(table, handle, index);
        if (!slot)
            return;
        if (slot->kind == HandleKind::Weak)
        {
            // A null target means ClearWeakHandlesLocked has already erased the index entry.
            if (slot->target)
            {
                auto it = table.weakIndex.find(slot->target);
                if (it != table.weakIndex.end())
                {
                    auto& list = it->second;
                    list.erase(std::remove(list.begin(), list.end(), index), list.end());
                    if (list.empty())
                        table.weakIndex.erase(it);
                }
            }
        }
        else
            release = slot->target;
        slot->target = nullptr;
        slot->used = false;
        // Freeing slot 3 and then slot 5 leaves 5 on top with nextFree 3, so NewHandle takes 5
        // first.
        slot->nextFree = table.freeTop;
        table.freeTop = index;
        --table.used;
    }
    // ClearWeakHandlesOf locks this same non-recursive mutex, so a destruction that reached it
    // from inside the lock would deadlock.
    if (release)
        release->Release(); // outside the lock: the release may destroy the object
}

Ref<Object> GetHandleTarget(GCHandle handle)
{
    HandleTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    uint32_t index;
    Slot* slot = Decode(table, handle, index);
    if (!slot || !slot->target)
        return nullptr;
    // The weak handle holds no reference, so retaining can fail, which gives null. On success
    // Adopt takes over the reference TryRetain gained.
    if (slot->kind == HandleKind::Weak)
        return slot->target->TryRetain() ? Ref<Object>::Adopt(slot->target) : nullptr;
    // The handle's own reference keeps the target alive while the lock is held, so no trial is
    // needed.
    return Ref<Object>(slot->target);
}

size_t GetHandleCount()
{
    HandleTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    // Weak handles whose target is gone still count until they are freed.
    return table.used;
}

} // namespace ScriptRuntime
