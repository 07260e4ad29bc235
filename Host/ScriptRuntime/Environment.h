#pragma once
// System.Environment: the process's command line as the scripts see it. The
// player hands its arguments over once at start, the way an embedder gives
// the runtime its main arguments; until then the command line is empty.

#include "Host/ScriptRuntime/ManagedArray.h"
#include "Host/ScriptRuntime/ManagedString.h"

#include <string>
#include <vector>

namespace ScriptRuntime
{
class Environment final : public Object
{
    ORVEX_SCRIPT_OBJECT(Environment, Object)
public:
    // A new array each call (the first element is the program), so a script
    // that changes it changes nobody else's.
    static ArrayRef<Ref<String>> GetCommandLineArgs();

    // Main thread, before the scripts run (tests may set it again).
    static void SetCommandLineArgs(int argc, const char* const* argv);
    static void SetCommandLineArgs(std::vector<std::string> args);
    static const std::vector<std::string>& CommandLineArgsUtf8();
};
} // namespace ScriptRuntime
