#pragma once

// The table of module initialisation and cleanup callbacks. Modules register
// from their static initialisers (usable before main); start-up runs the
// initialisers sorted by ascending order key, shutdown runs the cleanups from
// the last entry to the first.

#include <vector>

typedef void (*InitCallbackFunc)();
typedef void (*CleanupCallbackFunc)();

class InitAndCleanupCallbackTable
{
public:
    InitAndCleanupCallbackTable();

    // Either callback may be null.
    void Register(InitCallbackFunc init, CleanupCallbackFunc cleanup, int order);
    // Sorts by order key (equal keys keep registration order), then calls each
    // initialiser; entries registered during the walk are reached too.
    void RunInit();
    void RunCleanup();
    int GetCount() const { return static_cast<int>(m_Entries.size()); }

private:
    struct Entry
    {
        int order;
        InitCallbackFunc init;
        CleanupCallbackFunc cleanup;
    };
    // Grows past the engine's 40 expected entries instead of overflowing.
    std::vector<Entry> m_Entries;
};

// The process's table.
void RegisterInitAndCleanupCallbacks(InitCallbackFunc init, CleanupCallbackFunc cleanup, int order);
void RunInitCallbacks();
void RunCleanupCallbacks();
int GetInitAndCleanupCallbackCount();
