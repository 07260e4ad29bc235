#include "Host/ScriptRuntime/ThreadAttach.h"

#include "Host/ScriptRuntime/Internal/ThreadState.h"

#include <atomic>

namespace ScriptRuntime
{
namespace
{
std::atomic<size_t> g_AttachedThreads{0};
}

namespace Detail
{
constinit thread_local ThreadRecord tThreadRecord;
} // namespace Detail

ThreadRecord* AttachCurrentThread()
{
    ThreadRecord& record = Detail::CurrentThreadRecord();
    if (record.attachCount++ == 0)
    {
        record.innermost = &record.base;
        g_AttachedThreads.fetch_add(1, std::memory_order_relaxed);
    }
    return &record;
}

bool DetachCurrentThread(ThreadRecord* record)
{
    ThreadRecord& mine = Detail::CurrentThreadRecord();
    if (record != &mine || mine.attachCount == 0)
        return false;
    if (mine.attachCount == 1)
    {
        // Script calls still running on the thread: their frames would
        // reattach it on return.
        if (mine.innermost != nullptr && mine.innermost != &mine.base)
            return false;
        mine.innermost = nullptr;
        g_AttachedThreads.fetch_sub(1, std::memory_order_relaxed);
    }
    --mine.attachCount;
    return true;
}

bool DetachCurrentThread()
{
    return DetachCurrentThread(&Detail::CurrentThreadRecord());
}

bool IsCurrentThreadAttached()
{
    return Detail::CurrentThreadRecord().attachCount > 0;
}

size_t GetAttachedThreadCount()
{
    return g_AttachedThreads.load(std::memory_order_relaxed);
}

AttachTable::AttachTable(size_t entries)
    : m_Entries(entries)
{
}

AttachTable::Entry* AttachTable::FindEntry(std::thread::id thread)
{
    for (Entry& entry : m_Entries)
        if (entry.count > 0 && entry.thread == thread)
            return &entry;
    for (Entry& entry : m_Overflow)
        if (entry.thread == thread)
            return &entry;
    return nullptr;
}

ThreadRecord* AttachTable::Attach()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    std::thread::id self = std::this_thread::get_id();
    if (Entry* entry = FindEntry(self))
    {
        ++entry->count;
        return entry->record;
    }
    Entry fresh{self, AttachCurrentThread(), 1};
    for (Entry& entry : m_Entries)
    {
        if (entry.count == 0)
        {
            entry = fresh;
            return entry.record;
        }
    }
    m_Overflow.push_back(fresh);
    return fresh.record;
}

bool AttachTable::Detach()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    Entry* entry = FindEntry(std::this_thread::get_id());
    if (!entry)
        return false;
    if (--entry->count == 0)
    {
        DetachCurrentThread(entry->record);
        *entry = Entry{};
        if (entry >= m_Overflow.data() && entry < m_Overflow.data() + m_Overflow.size())
            m_Overflow.erase(m_Overflow.begin() + (entry - m_Overflow.data()));
    }
    return true;
}

size_t AttachTable::GetEntriesInUse() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    size_t used = 0;
    for (const Entry& entry : m_Entries)
        used += entry.count > 0 ? 1 : 0;
    return used;
}

size_t AttachTable::GetOverflowInUse() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_Overflow.size();
}

} // namespace ScriptRuntime
