/*
 * Prepares process-wide state: the terminate handler, the version flags and the route of engine
 * messages. InitShellEnvironment runs the steps in order, with the handler first so that an
 * exception escaping a later step is already reported. Messages are hooked to the system log only
 * when IsConsoleAttached finds that standard output reaches nobody.
 */
#include "Classes/ShellEnvironment.h"

#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <exception>
#include <typeinfo>

#include "Host/UIKit/DeviceModel.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Platform/SystemInformation.h"

bool OSVersionAtLeast_6_0 = false;
bool OSVersionAtLeast_7_0 = false;
bool OSVersionAtLeast_8_0 = false;
bool OSVersionAtLeast_8_1 = false;
bool OSVersionAtLeast_8_2 = false;
bool OSLegacyFlag1 = false;
bool OSLegacyFlag2 = false;
bool OSLegacyFlag3 = false;

namespace
{
std::terminate_handler gPreviousTerminateHandler = nullptr;

// An exception that nothing caught: say which before the previous handler ends the process.
[[noreturn]] void ShellUncaughtExceptionHandler()
{
    // Null when terminate was called without an exception in flight; then there is nothing to
    // report.
    if (std::exception_ptr current = std::current_exception())
    {
        try
        {
            // Rethrowing is how the handler gets at the exception's type and text.
            std::rethrow_exception(current);
        }
        catch (const std::exception& e)
        {
            std::fprintf(stderr, "Uncaught exception: %s: %s\n", typeid(e).name(), e.what());
        }
        catch (...)
        {
            std::fprintf(stderr, "Uncaught exception: of an unknown type\n");
        }
    }
    if (gPreviousTerminateHandler != nullptr)
        gPreviousTerminateHandler();
    // Reached when there is no previous handler or it returned; this function must not return.
    std::abort();
}

void InstallUncaughtExceptionHandler()
{
    std::terminate_handler previous = std::set_terminate(ShellUncaughtExceptionHandler);
    // On a second call the previous handler is this one; storing it would make the handler call
    // itself without end.
    if (previous != ShellUncaughtExceptionHandler)
        gPreviousTerminateHandler = previous;
}
} // namespace

void SetOSVersionFlags(const char* systemVersion)
{
    const std::string version = systemVersion != nullptr ? systemVersion : "";
    // Numbers are compared, not characters: "12" counts as newer than "8.2", while "7.1.2" sets
    // only the 6.0 and 7.0 flags.
    auto atLeast = [&](const char* than) { return DeviceModel::CompareVersions(version, than) >= 0; };
    OSVersionAtLeast_6_0 = atLeast("6.0");
    OSVersionAtLeast_7_0 = atLeast("7.0");
    OSVersionAtLeast_8_0 = atLeast("8.0");
    OSVersionAtLeast_8_1 = atLeast("8.1");
    OSVersionAtLeast_8_2 = atLeast("8.2");
}

bool IsConsoleAttached()
{
    struct stat info;
    if (fstat(STDOUT_FILENO, &info) != 0)
        return false;
    // A file or pipe is no character device and counts as attached; a character device counts only
    // if it is a terminal.
    return !S_ISCHR(info.st_mode) || isatty(STDOUT_FILENO);
}

int PrintToSystemLog(int consoleKind, const char* format, va_list args)
{
    // Console kinds 0 to 2 are errors, assertions and warnings.
    const int priority = consoleKind == 0 || consoleKind == 1 ? LOG_ERR : consoleKind == 2 ? LOG_WARNING : LOG_INFO;
    vsyslog(LOG_USER | priority, format, args);
    return 1;
}

void InitShellEnvironment()
{
    InstallUncaughtExceptionHandler();
    OSLegacyFlag1 = OSLegacyFlag2 = OSLegacyFlag3 = true;
    SetOSVersionFlags(GetSystemVersion().c_str());
    // Started without a console (a desktop launcher), the engine's messages
    // would go nowhere: the system log keeps them.
    if (!IsConsoleAttached())
    {
        openlog("orvex", LOG_PID, LOG_USER);
        SetConsoleHook(PrintToSystemLog);
    }
}
