#pragma once

// A console hook for shells and tools that print to a terminal: errors,
// assertions and warnings (console kinds 0, 1 and 2) go to standard error,
// logs and plain prints to standard output, so a run's own story can be read
// apart from what went wrong. Install with SetConsoleHook.

#include <cstdarg>

int PrintErrorsToStandardError(int consoleKind, const char* format, va_list args);
