#include "Runtime/Core/Logging/Assert.h"

#include <cstdio>
#include <cstdlib>

#include "Runtime/Core/Threads/Thread.h"

void OrvexAssertFailed(const char* condition, const char* message, const char* file, int line)
{
    // Straight to stderr: the logging core may be what broke.
    std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, message, condition);
    std::fflush(stderr);
    std::abort();
}

bool OrvexCurrentThreadIsMainThread()
{
    return CurrentThreadIsMainThread();
}
