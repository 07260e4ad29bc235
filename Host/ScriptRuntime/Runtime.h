#pragma once
// Start of the runtime.

namespace ScriptRuntime
{
// Registers the core library and attaches the calling thread for good (the main
// thread). Further calls do nothing.
void Initialize();
bool IsInitialized();
} // namespace ScriptRuntime
