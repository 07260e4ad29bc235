/*
 * Filters the recorded trace by call name, returning copies in the order recorded.
 */
#include "Runtime/GfxDevice/RecordingGfxDevice.h"

std::vector<std::string> RecordingGfxDevice::GetCallsNamed(const std::string& name) const
{
    std::vector<std::string> calls;
    // Requiring '(' right after the name keeps "Draw" from matching "DrawQuad(1)".
    for (const std::string& call : m_Trace)
        if (call.size() > name.size() && call.compare(0, name.size(), name) == 0 && call[name.size()] == '(')
            calls.push_back(call);
    return calls;
}
