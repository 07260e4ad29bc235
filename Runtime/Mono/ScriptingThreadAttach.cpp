/*
 * Sends attach and detach calls through one process-wide table, while a second set of functions
 * goes straight to the runtime. The scoped class pairs a table attach with its detach.
 */
#include "Runtime/Mono/ScriptingThreadAttach.h"

#include "Runtime/Core/Threads/Thread.h"

namespace
{
// Created at first use and kept to process exit: callbacks may attach from
// any thread at any time, static destruction included.
ScriptRuntime::AttachTable& Table()
{
    // Initialisation of a local static runs once even when several threads arrive together, so
    // they all share one table.
    static ScriptRuntime::AttachTable* table = new ScriptRuntime::AttachTable(kScriptingAttachTableEntries);
    return *table;
}
} // namespace

ScriptingThreadPtr AttachCurrentThreadToScripting()
{
    return Table().Attach();
}

bool DetachCurrentThreadFromScripting()
{
    return Table().Detach();
}

int GetScriptingAttachTableEntriesInUse()
{
    return int(Table().GetEntriesInUse());
}

int GetScriptingAttachOverflowInUse()
{
    return int(Table().GetOverflowInUse());
}

// Bypasses the table, so it pairs with ScriptingDetachCurrentThread, which takes the returned
// handle.
ScriptingThreadPtr ScriptingAttachCurrentThread()
{
    return ScriptRuntime::AttachCurrentThread();
}

void ScriptingDetachCurrentThread(ScriptingThreadPtr thread)
{
    ScriptRuntime::DetachCurrentThread(thread);
}

bool ScriptingIsCurrentThreadAttached()
{
    return ScriptRuntime::IsCurrentThreadAttached();
}

// A null m_Thread records that nothing was attached, which the destructor reads to skip the
// detach.
ScopedScriptingThreadAttach::ScopedScriptingThreadAttach()
    : m_Thread(CurrentThreadIsMainThread() ? nullptr : AttachCurrentThreadToScripting())
{
}

ScopedScriptingThreadAttach::~ScopedScriptingThreadAttach()
{
    if (m_Thread != nullptr)
        DetachCurrentThreadFromScripting();
}
