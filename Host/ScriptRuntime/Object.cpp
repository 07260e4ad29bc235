#include "Host/ScriptRuntime/Object.h"

#include "Host/ScriptRuntime/Class.h"
#include "Host/ScriptRuntime/ClassRegistration.h"
#include "Host/ScriptRuntime/Internal/Heap.h"
#include "Host/ScriptRuntime/Internal/InstancePool.h"

#include <cstring>
#include <new>
#include <vector>

namespace ScriptRuntime
{
namespace Detail
{
std::atomic<bool> g_CollectorActive{false};
std::atomic<size_t> g_LiveObjects{0};

HeapList& GetHeapList()
{
    static HeapList* list = new HeapList(); // never destroyed: objects may die during static destruction
    return *list;
}

void* AllocateStorage(size_t size, bool tracked)
{
    size_t total = size + (tracked ? sizeof(GCNode) : 0);
    // The default allocation alignment already covers the 16 bytes objects need; the
    // aligned form goes through a much slower path of the C library's allocator.
    static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= 16);
    void* memory = ::operator new(total);
    std::memset(memory, 0, total);
    return tracked ? static_cast<char*>(memory) + sizeof(GCNode) : memory;
}

void FreeStorage(void* object, bool tracked) noexcept
{
    void* memory = tracked ? static_cast<char*>(object) - sizeof(GCNode) : object;
    ::operator delete(memory);
}

Object* CommitObject(Object* object, bool tracked, bool pooled) noexcept
{
    ObjectAccess::RefCount(object).store(1, std::memory_order_relaxed);
    ObjectAccess::Flags(object).store((tracked ? ObjectFlags::Tracked : 0u) | (pooled ? ObjectFlags::Pooled : 0u),
                                      std::memory_order_relaxed);
    if (tracked)
    {
        HeapList& heap = GetHeapList();
        GCNode* node = NodeOf(object);
        std::lock_guard<std::mutex> lock(heap.mutex);
        node->next = &heap.sentinel;
        node->prev = heap.sentinel.prev;
        heap.sentinel.prev->next = node;
        heap.sentinel.prev = node;
        ++heap.count;
    }
    g_LiveObjects.fetch_add(1, std::memory_order_relaxed);
    return object;
}

namespace
{
void DestroyNow(const Object* object) noexcept
{
    uint32_t flags = ObjectAccess::Flags(object).load(std::memory_order_acquire);
    if (flags & ObjectFlags::HasWeakHandle)
        ClearWeakHandlesOf(object);
    bool tracked = (flags & ObjectFlags::Tracked) != 0;
    if (tracked)
    {
        HeapList& heap = GetHeapList();
        GCNode* node = NodeOf(object);
        std::lock_guard<std::mutex> lock(heap.mutex);
        node->prev->next = node->next;
        node->next->prev = node->prev;
        --heap.count;
    }
    Object* mutableObject = const_cast<Object*>(object);
    mutableObject->~Object();
    if (flags & ObjectFlags::Pooled)
        InstancePool::Free(tracked ? static_cast<void*>(NodeOf(mutableObject)) : mutableObject);
    else
        FreeStorage(mutableObject, tracked);
    g_LiveObjects.fetch_sub(1, std::memory_order_relaxed);
}

// Set once the thread's queue is gone: at process exit the main thread's
// thread-local objects go before its statics, and a static reference may
// still release objects then. Trivially destructible, so it outlives the queue.
thread_local bool t_DestroyQueueGone = false;

struct DestroyQueue
{
    ~DestroyQueue() { t_DestroyQueueGone = true; }
    bool active = false;
    std::vector<const Object*> pending;
};
} // namespace

// Objects released while another one is being destroyed on this thread wait in a
// queue, so long chains are freed iteratively instead of by deep recursion.
void DestroyObject(const Object* object) noexcept
{
    if (t_DestroyQueueGone)
    {
        DestroyNow(object);
        return;
    }
    thread_local DestroyQueue queue;
    if (queue.active)
    {
        queue.pending.push_back(object);
        return;
    }
    queue.active = true;
    DestroyNow(object);
    while (!queue.pending.empty())
    {
        const Object* next = queue.pending.back();
        queue.pending.pop_back();
        DestroyNow(next);
    }
    queue.active = false;
}
} // namespace Detail

bool Object::IsInstanceOf(const Class& klass) const
{
    return GetClass().IsSubclassOf(klass);
}

} // namespace ScriptRuntime
