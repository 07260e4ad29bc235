#pragma once

// The process's command line. A switch is "-" followed by its name, matched
// without regard to ASCII case. Set once at process start, read afterwards
// on the main thread.

#include <string>
#include <vector>

// Stores the arguments (the first is the program path) and computes the
// batch-mode and automated flags.
void SetupArgv(int argc, const char* const* argv);
const std::vector<std::string>& GetArguments();

bool HasArgument(const char* name);
// The arguments after the first "-name", up to the next one beginning with '-'.
std::vector<std::string> GetValuesForArgument(const char* name);
// The first of those, or the empty text.
std::string GetFirstValueForArgument(const char* name);

bool IsBatchmode();
bool IsAutomated();
// Neither batch mode nor automated.
bool IsHumanControllingUs();
