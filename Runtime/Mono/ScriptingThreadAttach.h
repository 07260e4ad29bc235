#pragma once

// Attaching native threads to the script runtime. Script code runs only on
// attached threads; the main thread is attached when the runtime starts.
//
//   void OnAudioThreadCallback() {
//       ScopedScriptingThreadAttach attach;   // nothing to do on the main thread
//       invocation.Invoke();
//   }
//
// Attachments nest per thread. The engine's table has 4 entries; a thread that
// finds it full is still attached (never runs script code unattached) and its
// detach still balances.

#include "Runtime/Mono/Facade/ScriptingTypes.h"

inline constexpr int kScriptingAttachTableEntries = 4;

// The runtime thread handle of the calling thread; never null once attached.
ScriptingThreadPtr AttachCurrentThreadToScripting();
// True when the calling thread held an attachment through the table.
bool DetachCurrentThreadFromScripting();

// Entries in use / attachments beyond the table's entries (diagnostics and tests).
int GetScriptingAttachTableEntriesInUse();
int GetScriptingAttachOverflowInUse();

// The runtime's own attach, outside the table (the preload thread's form).
ScriptingThreadPtr ScriptingAttachCurrentThread();
void ScriptingDetachCurrentThread(ScriptingThreadPtr thread);
inline ScriptingThreadPtr ScriptingThreadAttach()
{
    return ScriptingAttachCurrentThread();
}
inline void ScriptingThreadDetach(ScriptingThreadPtr thread)
{
    ScriptingDetachCurrentThread(thread);
}
bool ScriptingIsCurrentThreadAttached();

// Attaches for the scope when not on the main thread.
class ScopedScriptingThreadAttach
{
public:
    ScopedScriptingThreadAttach();
    ~ScopedScriptingThreadAttach();
    ScopedScriptingThreadAttach(const ScopedScriptingThreadAttach&) = delete;
    ScopedScriptingThreadAttach& operator=(const ScopedScriptingThreadAttach&) = delete;

private:
    ScriptingThreadPtr m_Thread;
};
