/*
 * Keeps one process-wide list of UTF-8 arguments, which native code replaces as a whole and
 * scripts read as a newly built managed array. No lock guards the list, so setting it must not
 * overlap with reading it.
 */
#include "Host/ScriptRuntime/Environment.h"

#include <utility>

namespace ScriptRuntime
{
ORVEX_SCRIPT_CLASS(Environment, kCoreLibraryName, "System", "Environment")
{
    c.Method<&Environment::GetCommandLineArgs>("GetCommandLineArgs");
}

namespace EnvironmentDetail
{
std::vector<std::string>& StoredArgs()
{
    static std::vector<std::string> args;
    return args;
}
} // namespace EnvironmentDetail

ArrayRef<Ref<String>> Environment::GetCommandLineArgs()
{
    const std::vector<std::string>& args = EnvironmentDetail::StoredArgs();
    ArrayRef<Ref<String>> array = ArrayRef<Ref<String>>::New(args.size());
    for (size_t i = 0; i < args.size(); i++)
        array[i] = String::FromUtf8(args[i]);
    return array;
}

void Environment::SetCommandLineArgs(int argc, const char* const* argv)
{
    std::vector<std::string> args;
    // Stops at argc or at a null entry, whichever comes first.
    for (int i = 0; i < argc && argv[i] != nullptr; i++)
        args.emplace_back(argv[i]);
    SetCommandLineArgs(std::move(args));
}

void Environment::SetCommandLineArgs(std::vector<std::string> args)
{
    EnvironmentDetail::StoredArgs() = std::move(args);
}

const std::vector<std::string>& Environment::CommandLineArgsUtf8()
{
    // Refers to the live list, so a later SetCommandLineArgs changes what the caller sees.
    return EnvironmentDetail::StoredArgs();
}
} // namespace ScriptRuntime
