#include "Runtime/Core/Process/InitAndCleanupCallbacks.h"

#include <algorithm>

namespace
{
// Built on first use: registrations come from other modules' static
// initialisers, which may run before this file's.
InitAndCleanupCallbackTable& ProcessTable()
{
    static InitAndCleanupCallbackTable table;
    return table;
}
} // namespace

InitAndCleanupCallbackTable::InitAndCleanupCallbackTable()
{
    m_Entries.reserve(40);
}

void InitAndCleanupCallbackTable::Register(InitCallbackFunc init, CleanupCallbackFunc cleanup, int order)
{
    m_Entries.push_back(Entry{order, init, cleanup});
}

void InitAndCleanupCallbackTable::RunInit()
{
    // Stable, so start-up runs in the same order every time.
    std::stable_sort(m_Entries.begin(), m_Entries.end(),
                     [](const Entry& a, const Entry& b) { return a.order < b.order; });
    // The count is read again after each call; the callback is copied out
    // first because a registration may move the entries.
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        InitCallbackFunc init = m_Entries[i].init;
        if (init != nullptr)
            init();
    }
}

void InitAndCleanupCallbackTable::RunCleanup()
{
    for (size_t i = m_Entries.size(); i-- > 0;)
    {
        CleanupCallbackFunc cleanup = m_Entries[i].cleanup;
        if (cleanup != nullptr)
            cleanup();
    }
}

void RegisterInitAndCleanupCallbacks(InitCallbackFunc init, CleanupCallbackFunc cleanup, int order)
{
    ProcessTable().Register(init, cleanup, order);
}

void RunInitCallbacks()
{
    ProcessTable().RunInit();
}

void RunCleanupCallbacks()
{
    ProcessTable().RunCleanup();
}

int GetInitAndCleanupCallbackCount()
{
    return ProcessTable().GetCount();
}
