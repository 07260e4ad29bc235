#include "Runtime/Core/Logging/ConsoleStreams.h"

#include <cstdio>

int PrintErrorsToStandardError(int consoleKind, const char* format, va_list args)
{
    // Kind 3 holds script exceptions as well as logs; only the kinds that are
    // errors or warnings by themselves move.
    FILE* stream = consoleKind == 0 || consoleKind == 1 || consoleKind == 2 ? stderr : stdout;
    std::vfprintf(stream, format, args);
    std::fflush(stream);
    // Printed here; the console's own output is skipped.
    return 0;
}
