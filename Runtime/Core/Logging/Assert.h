#pragma once

// Programmer errors: a broken precondition or invariant, never bad content or
// script misuse (those log once and return a safe value). Checked in test and
// debug builds, where a failure is reported to standard error and aborts so
// the sanitizers and test runners show where; compiled away with NDEBUG.

#ifdef NDEBUG
#define ORVEX_ASSERT(condition, message) ((void)0)
#define ORVEX_ASSERT_MAIN_THREAD() ((void)0)
#else
#define ORVEX_ASSERT(condition, message)                                                                               \
    ((condition) ? (void)0 : ::OrvexAssertFailed(#condition, message, __FILE__, __LINE__))
// For functions whose callers must be on the main thread (the thread that
// initialised the engine).
#define ORVEX_ASSERT_MAIN_THREAD()                                                                                     \
    (::OrvexCurrentThreadIsMainThread()                                                                                \
         ? (void)0                                                                                                     \
         : ::OrvexAssertFailed("main thread", "called off the main thread", __FILE__, __LINE__))
#endif

[[noreturn]] void OrvexAssertFailed(const char* condition, const char* message, const char* file, int line);
bool OrvexCurrentThreadIsMainThread();
