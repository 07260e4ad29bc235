#include "Runtime/Core/Process/CommandLine.h"

#include "Runtime/Core/Utilities/StringUtilities.h"

namespace
{
struct CommandLineState
{
    std::vector<std::string> arguments;
    bool batchmode = false;
    bool automated = false;
};

CommandLineState& State()
{
    static CommandLineState state;
    return state;
}

bool IsSwitch(const std::string& argument, const char* name)
{
    return !argument.empty() && argument[0] == '-' && StrICmp(argument.c_str() + 1, name) == 0;
}
} // namespace

void SetupArgv(int argc, const char* const* argv)
{
    CommandLineState& state = State();
    state.arguments.clear();
    for (int i = 0; i < argc; ++i)
        state.arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
    state.batchmode = HasArgument("batchmode");
    state.automated = HasArgument("automated");
}

const std::vector<std::string>& GetArguments()
{
    return State().arguments;
}

bool HasArgument(const char* name)
{
    for (const std::string& argument : State().arguments)
    {
        if (IsSwitch(argument, name))
            return true;
    }
    return false;
}

std::vector<std::string> GetValuesForArgument(const char* name)
{
    std::vector<std::string> values;
    const std::vector<std::string>& arguments = State().arguments;
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        if (!IsSwitch(arguments[i], name))
            continue;
        for (size_t j = i + 1; j < arguments.size() && !StringStartsWith(arguments[j], "-"); ++j)
            values.push_back(arguments[j]);
        break;
    }
    return values;
}

std::string GetFirstValueForArgument(const char* name)
{
    std::vector<std::string> values = GetValuesForArgument(name);
    return values.empty() ? std::string() : values.front();
}

bool IsBatchmode()
{
    return State().batchmode;
}

bool IsAutomated()
{
    return State().automated;
}

bool IsHumanControllingUs()
{
    return !(State().batchmode || State().automated);
}
