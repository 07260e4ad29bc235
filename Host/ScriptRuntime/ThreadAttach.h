#pragma once
// Thread attachment. Script code runs only on attached threads: the reflective
// invocation refuses an unattached thread. Attachments nest per thread; the thread is
// detached when its last attachment ends.

#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace ScriptRuntime
{
// Opaque per-thread record of the runtime; valid while the thread is attached.
struct ThreadRecord;

// Attaches the calling thread (or adds one nesting level). Never fails.
ThreadRecord* AttachCurrentThread();
// Ends one attachment of the calling thread. False when the thread is not attached, the
// record is not the calling thread's, or it is the last attachment while script calls
// are still running on the thread (the thread then stays attached).
bool DetachCurrentThread(ThreadRecord* record);
bool DetachCurrentThread();
bool IsCurrentThreadAttached();
size_t GetAttachedThreadCount();

// RAII attachment for callbacks on engine threads.
class ScopedThreadAttach
{
public:
    ScopedThreadAttach()
        : m_Record(AttachCurrentThread())
    {
    }
    ~ScopedThreadAttach() { DetachCurrentThread(m_Record); }
    ScopedThreadAttach(const ScopedThreadAttach&) = delete;
    ScopedThreadAttach& operator=(const ScopedThreadAttach&) = delete;

private:
    ThreadRecord* m_Record;
};

// A fixed table of attached threads with nesting counts, for callers that keep one.
// A thread already in the table is always found first, wherever a free entry lies, so it
// is never given a second entry; when every entry holds another thread the caller is
// still attached (an overflow entry), so a full table never leaves it running script
// code unattached.
class AttachTable
{
public:
    explicit AttachTable(size_t entries = 4);
    // The runtime record of the calling thread; never null.
    ThreadRecord* Attach();
    // True when the calling thread held an attachment through this table.
    bool Detach();
    size_t GetCapacity() const { return m_Entries.size(); }
    size_t GetEntriesInUse() const;
    size_t GetOverflowInUse() const;

private:
    struct Entry
    {
        std::thread::id thread;
        ThreadRecord* record = nullptr;
        int count = 0;
    };
    Entry* FindEntry(std::thread::id thread);

    mutable std::recursive_mutex m_Mutex;
    std::vector<Entry> m_Entries;
    std::vector<Entry> m_Overflow;
};

} // namespace ScriptRuntime
