/*
 * Holds the one sink in a function-local static, created on first use; Emit does nothing while it
 * is empty.
 */
#include "Game/Base/GameTrace.h"

namespace
{
GameTrace::Sink& TraceSink()
{
    static GameTrace::Sink sink;
    return sink;
}
} // namespace

namespace GameTrace
{
void SetSink(Sink sink)
{
    TraceSink() = std::move(sink);
}

bool IsOn()
{
    return static_cast<bool>(TraceSink());
}

void Emit(const std::string& line)
{
    if (Sink& sink = TraceSink())
        sink(line);
}
} // namespace GameTrace
