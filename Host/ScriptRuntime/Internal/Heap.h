#pragma once
// The collector's view of the heap: every object with reference slots ("tracked") is
// preceded by a node that links it into one list and carries the collector's scratch
// counters. Objects without reference slots cannot form cycles and are not listed.

#include "Host/ScriptRuntime/Object.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace ScriptRuntime
{
struct ObjectAccess
{
    static std::atomic<uint32_t>& RefCount(const Object* object) { return object->m_RefCount; }
    static std::atomic<uint32_t>& Flags(const Object* object) { return object->m_Flags; }
};

namespace Detail
{
struct alignas(16) GCNode
{
    GCNode* prev;
    GCNode* next;
    int64_t gcRefs; // collector scratch: count minus references from listed objects
    uint32_t state; // collector scratch
    uint32_t unused;
};
static_assert(sizeof(GCNode) == 32);

inline GCNode* NodeOf(const Object* object)
{
    return reinterpret_cast<GCNode*>(reinterpret_cast<char*>(const_cast<Object*>(object)) - sizeof(GCNode));
}
inline Object* ObjectOf(GCNode* node)
{
    return reinterpret_cast<Object*>(reinterpret_cast<char*>(node) + sizeof(GCNode));
}

struct HeapList
{
    std::mutex mutex; // guards the list; held for a whole collection
    GCNode sentinel{&sentinel, &sentinel, 0, 0, 0};
    size_t count = 0;
};
HeapList& GetHeapList();

// Reads and writes of a reference slot as a raw object pointer (the slot is a
// Ref<T>). Atomic, as Ref's own accesses are: the collector reads slots while
// other threads write them.
inline Object* LoadSlot(const void* slot)
{
    return std::atomic_ref<Object*>(*static_cast<Object**>(const_cast<void*>(slot))).load(std::memory_order_relaxed);
}
inline void StoreSlot(void* slot, Object* value)
{
    std::atomic_ref<Object*>(*static_cast<Object**>(slot)).store(value, std::memory_order_relaxed);
}

// Calls f(void* slot) for every reference slot of the object.
template <class F>
void ForEachReferenceSlot(Object* object, F&& f);

// Weak handles of a dying object are cleared (GCHandle.cpp).
void ClearWeakHandlesOf(const Object* object) noexcept;
} // namespace Detail
} // namespace ScriptRuntime
