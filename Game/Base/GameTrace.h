#pragma once

// A record of what the game does, line by line: the calls the neighbours'
// stand-ins receive, the steps of the game frame and of a level change. Tests
// and replays install a sink; without one nothing is formatted or kept.
// Main thread.

#include <functional>
#include <sstream>
#include <string>
#include <utility>

namespace GameTrace
{
using Sink = std::function<void(const std::string& line)>;

// Replaces the sink (an empty one switches the trace off).
void SetSink(Sink sink);
bool IsOn();
void Emit(const std::string& line);

// The arguments streamed one after the other into one line, only while a sink is set.
template <class... Parts>
void Record(const Parts&... parts)
{
    if (!IsOn())
        return;
    std::ostringstream line;
    line << std::boolalpha;
    (line << ... << parts);
    Emit(line.str());
}
} // namespace GameTrace
