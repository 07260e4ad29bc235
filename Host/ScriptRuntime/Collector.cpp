#include "Host/ScriptRuntime/Collector.h"

#include "Host/ScriptRuntime/Internal/Handles.h"
#include "Host/ScriptRuntime/Internal/Heap.h"
#include "Host/ScriptRuntime/Internal/ReferenceWalk.h"

#include <algorithm>
#include <mutex>

namespace ScriptRuntime
{
namespace Detail
{
extern std::atomic<size_t> g_LiveObjects;
}

namespace
{
enum NodeState : uint32_t
{
    kSkip = 0,      // dying (count zero): its references count as outside ones
    kCandidate = 1, // not yet known to be reachable
    kReachable = 2,
    kGarbage = 3,
};

using Detail::GCNode;
using Detail::NodeOf;
using Detail::ObjectOf;

bool IsTracked(const Object* object)
{
    return (ObjectAccess::Flags(object).load(std::memory_order_relaxed) & ObjectFlags::Tracked) != 0;
}

// Marks everything reachable from the stack whose node is in the given state.
void MarkFrom(std::vector<Object*>& stack, uint32_t fromState)
{
    while (!stack.empty())
    {
        Object* object = stack.back();
        stack.pop_back();
        Detail::ForEachReferenceSlot(object,
                                     [&](void* slot)
                                     {
                                         Object* target = Detail::LoadSlot(slot);
                                         if (!target || !IsTracked(target))
                                             return;
                                         GCNode* node = NodeOf(target);
                                         if (node->state == fromState)
                                         {
                                             node->state = kReachable;
                                             stack.push_back(target);
                                         }
                                     });
    }
}
} // namespace

CollectStats Collect()
{
    CollectStats stats;
    Detail::HeapList& heap = Detail::GetHeapList();
    std::vector<Object*> garbage;
    std::vector<Object*> survivors; // held by us, found live on the second look
    {
        std::lock_guard<std::mutex> lock(heap.mutex);
        Detail::g_CollectorActive.store(true, std::memory_order_seq_cst);

        // 1. Start from each object's count.
        for (GCNode* node = heap.sentinel.next; node != &heap.sentinel; node = node->next)
        {
            Object* object = ObjectOf(node);
            ObjectAccess::Flags(object).fetch_and(~ObjectFlags::Touched, std::memory_order_acq_rel);
            uint32_t count = ObjectAccess::RefCount(object).load(std::memory_order_acquire);
            node->state = count ? kCandidate : kSkip;
            node->gcRefs = count;
            ++stats.examined;
        }
        // 2. Subtract references held by listed objects; what remains comes from outside.
        for (GCNode* node = heap.sentinel.next; node != &heap.sentinel; node = node->next)
        {
            if (node->state != kCandidate)
                continue;
            Detail::ForEachReferenceSlot(ObjectOf(node),
                                         [](void* slot)
                                         {
                                             Object* target = Detail::LoadSlot(slot);
                                             if (target && IsTracked(target))
                                             {
                                                 GCNode* targetNode = NodeOf(target);
                                                 if (targetNode->state == kCandidate)
                                                     --targetNode->gcRefs;
                                             }
                                         });
        }
        // 3. Objects referenced from outside are roots; mark what they reach.
        std::vector<Object*> stack;
        for (GCNode* node = heap.sentinel.next; node != &heap.sentinel; node = node->next)
        {
            if (node->state == kCandidate && node->gcRefs > 0)
            {
                node->state = kReachable;
                stack.push_back(ObjectOf(node));
            }
        }
        MarkFrom(stack, kCandidate);

        // 4. The rest is garbage unless a second look under our own reference says otherwise.
        for (GCNode* node = heap.sentinel.next; node != &heap.sentinel; node = node->next)
        {
            if (node->state != kCandidate)
                continue;
            Object* object = ObjectOf(node);
            if (object->TryRetain())
            {
                node->state = kGarbage;
                node->gcRefs = 0;
                garbage.push_back(object);
            }
            else
                node->state = kSkip;
        }

        std::lock_guard<std::mutex> handleLock(Detail::HandleTableMutex());
        for (Object* object : garbage)
        {
            Detail::ForEachReferenceSlot(object,
                                         [](void* slot)
                                         {
                                             Object* target = Detail::LoadSlot(slot);
                                             if (target && IsTracked(target) && NodeOf(target)->state == kGarbage)
                                                 ++NodeOf(target)->gcRefs;
                                         });
        }
        // Every reference to a garbage object must come from the garbage itself (plus ours),
        // and nobody may have touched its count since the scan began.
        for (Object* object : garbage)
        {
            GCNode* node = NodeOf(object);
            uint32_t count = ObjectAccess::RefCount(object).load(std::memory_order_acquire);
            bool touched = (ObjectAccess::Flags(object).load(std::memory_order_acquire) & ObjectFlags::Touched) != 0;
            if (static_cast<int64_t>(count) != node->gcRefs + 1 || touched)
            {
                node->state = kReachable;
                stack.push_back(object);
            }
        }
        MarkFrom(stack, kGarbage);
        auto live = std::stable_partition(garbage.begin(), garbage.end(),
                                          [](Object* object) { return NodeOf(object)->state == kGarbage; });
        survivors.assign(live, garbage.end());
        garbage.erase(live, garbage.end());

        // Weak handles stop handing out the garbage before anyone can ask again.
        for (Object* object : garbage)
            if (ObjectAccess::Flags(object).load(std::memory_order_acquire) & ObjectFlags::HasWeakHandle)
                Detail::ClearWeakHandlesLocked(object);
        Detail::g_CollectorActive.store(false, std::memory_order_seq_cst);
    }

    // 5. Break the cycles; the counts then free the objects once our references go.
    for (Object* object : garbage)
    {
        Detail::ForEachReferenceSlot(object,
                                     [](void* slot)
                                     {
                                         if (Object* target = Detail::LoadSlot(slot))
                                         {
                                             Detail::StoreSlot(slot, nullptr);
                                             target->Release();
                                         }
                                     });
    }
    stats.reclaimed = garbage.size();
    for (Object* object : garbage)
        object->Release();
    for (Object* object : survivors)
        object->Release();
    return stats;
}

size_t GetLiveObjectCount()
{
    return Detail::g_LiveObjects.load(std::memory_order_relaxed);
}

LivenessWalk::LivenessWalk(const Class& filter, size_t capacity, Callback callback, void* userData)
    : m_Filter(filter),
      m_Capacity(std::max<size_t>(capacity, 1000)),
      m_Callback(callback),
      m_UserData(userData)
{
    m_Batch.reserve(m_Capacity);
    // The seen table starts at the capacity (the caller's estimate of what the
    // walk meets): grown from a small one, it was rehashed several times a walk.
    size_t slots = 1024;
    while (slots < m_Capacity)
        slots *= 2;
    m_Visited.assign(slots, nullptr);
}

LivenessWalk::~LivenessWalk() = default;

void LivenessWalk::Flush()
{
    if (!m_Batch.empty() && m_Callback)
        m_Callback(m_Batch.data(), m_Batch.size(), m_UserData);
    m_Batch.clear();
}

namespace
{
size_t VisitedSlot(const Object* object, size_t mask)
{
    // The low bits of a heap address vary little.
    return size_t((uint64_t(reinterpret_cast<uintptr_t>(object)) >> 4) * 0x9E3779B97F4A7C15ull >> 32) & mask;
}
} // namespace

// True when the object had not been seen before. The growth is a call of its
// own, so that this look, made for every reference slot, is inlined.
inline bool LivenessWalk::Visit(const Object* object)
{
    const size_t mask = m_Visited.size() - 1;
    size_t slot = VisitedSlot(object, mask);
    while (m_Visited[slot] != nullptr)
    {
        if (m_Visited[slot] == object)
            return false;
        slot = (slot + 1) & mask;
    }
    m_Visited[slot] = object;
    if (++m_VisitedCount * 2 > m_Visited.size())
        GrowVisited();
    return true;
}

void LivenessWalk::GrowVisited()
{
    std::vector<const Object*> old(m_Visited.size() * 2, nullptr);
    old.swap(m_Visited);
    const size_t mask = m_Visited.size() - 1;
    for (const Object* seen : old)
    {
        if (seen == nullptr)
            continue;
        size_t to = VisitedSlot(seen, mask);
        while (m_Visited[to] != nullptr)
            to = (to + 1) & mask;
        m_Visited[to] = seen;
    }
}

bool LivenessWalk::MatchesFilter(const Class& klass)
{
    FilterAnswer& answer = m_FilterAnswers[(reinterpret_cast<uintptr_t>(&klass) >> 4) & (m_FilterAnswers.size() - 1)];
    if (answer.klass != &klass)
        answer = {&klass, klass.IsSubclassOf(m_Filter)};
    return answer.matches;
}

void LivenessWalk::Walk(Object* start)
{
    if (!start || !Visit(start))
        return;
    m_Stack.push_back(start);
    while (!m_Stack.empty())
    {
        Object* object = m_Stack.back();
        m_Stack.pop_back();
        // One look at the class serves the filter and the slots.
        const Class& klass = object->GetClass();
        if (MatchesFilter(klass))
        {
            m_Batch.push_back(object);
            if (m_Batch.size() >= m_Capacity)
                Flush();
        }
        Detail::ForEachReferenceSlot(object, klass,
                                     [&](void* slot)
                                     {
                                         Object* target = Detail::LoadSlot(slot);
                                         if (target && Visit(target))
                                             m_Stack.push_back(target);
                                     });
    }
}

void LivenessWalk::FromRoot(Object* root)
{
    Walk(root);
    Flush();
}

namespace
{
// The static fields of the registered classes, in class and field order. A
// class is complete when it is registered and none is ever taken back, so the
// list only grows by the classes registered since the last walk; looking
// through every class's fields for the few static ones cost more than the
// walk from them.
struct StaticRoot
{
    void* address;
    const std::vector<uint32_t>* valueReferenceOffsets; // null for a reference field
};

struct StaticRoots
{
    std::mutex mutex;
    size_t classesSeen = 0;
    std::vector<StaticRoot> roots;
};

StaticRoots& GetStaticRoots()
{
    static StaticRoots* roots = new StaticRoots(); // never destroyed: a walk may run during static destruction
    return *roots;
}
} // namespace

void LivenessWalk::FromStatics()
{
    const std::vector<const Class*> classes = Registry::GetAllClasses();
    StaticRoots& statics = GetStaticRoots();
    std::lock_guard<std::mutex> lock(statics.mutex);
    for (size_t i = statics.classesSeen; i < classes.size(); ++i)
        for (const Field& field : classes[i]->GetFields())
        {
            if (!field.IsStatic() || !field.staticAddress)
                continue;
            const Class& type = field.GetType().GetClass();
            statics.roots.push_back(
                {field.staticAddress, type.IsValueType() ? &type.GetLayout().referenceOffsets : nullptr});
        }
    statics.classesSeen = classes.size();
    for (const StaticRoot& root : statics.roots)
    {
        if (root.valueReferenceOffsets == nullptr)
            Walk(Detail::LoadSlot(root.address));
        else
            for (uint32_t offset : *root.valueReferenceOffsets)
                Walk(Detail::LoadSlot(static_cast<char*>(root.address) + offset - kObjectHeaderSize));
    }
    Flush();
}

} // namespace ScriptRuntime
