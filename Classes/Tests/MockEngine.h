#pragma once

// A recording engine on the shell's side of the border: every call the shell
// makes lands in one list, in order, so tests read the shell's sequence.

#include <functional>
#include <string>
#include <vector>

namespace MockEngine
{
std::vector<std::string>& Calls();
// Settings and state the recording engine answers with.
struct State
{
    int pause = 0;
    int targetFrameRate = -1;
    int targetGraphics = -1;
    bool quitRequested = false;
    int antiAliasing = -1; // the quality level's sample count; -1: none set
    // Runs inside StartEngineContent: a load that takes a while (the test
    // steps the clock and calls LoadWaitCallback as a real load would).
    std::function<void()> duringLoad;
};
// What the shell asked to have called while a load blocks (null for none).
void (*LoadWaitCallback())();
State& GetState();
void Reset();
std::string Joined(const std::vector<std::string>& calls);
} // namespace MockEngine
