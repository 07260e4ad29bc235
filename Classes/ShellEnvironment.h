#pragma once

// What the process sets up before the application starts: the handler of
// exceptions that nothing caught, the operating-system version flags, and
// where engine messages go when no console is attached. Main thread, once.

#include <cstdarg>

// True when the system version is not below 6.0, 7.0, 8.0, 8.1, 8.2
// (compared number by number); set by InitShellEnvironment.
extern bool OSVersionAtLeast_6_0, OSVersionAtLeast_7_0, OSVersionAtLeast_8_0, OSVersionAtLeast_8_1,
    OSVersionAtLeast_8_2;
// For system releases older than the oldest one supported: always set.
extern bool OSLegacyFlag1, OSLegacyFlag2, OSLegacyFlag3;

void InitShellEnvironment();
// The flags for a system version text (InitShellEnvironment passes the system's).
void SetOSVersionFlags(const char* systemVersion);

// Whether standard output reaches anyone: false when it is closed or is a
// device that swallows what it gets (the null device).
bool IsConsoleAttached();
// The console hook used without a console: every message goes to the system log.
int PrintToSystemLog(int consoleKind, const char* format, va_list args);
