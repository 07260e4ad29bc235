#include "Runtime/Player/RenderPluginEvents.h"

#include <cstddef>
#include <vector>

namespace
{
std::vector<RenderPluginEntry>& Plugins()
{
    static std::vector<RenderPluginEntry> plugins;
    return plugins;
}
} // namespace

void RegisterRenderPlugin(const RenderPluginEntry& entry)
{
    Plugins().push_back(entry);
}

void ClearRenderPlugins()
{
    Plugins().clear();
}

int GetRenderPluginCount()
{
    return int(Plugins().size());
}

void InvokeRenderPluginEvents(int eventID, RenderPluginDeviceState& device)
{
    // By index: a plug-in may register another from inside its call; the new
    // one is reached in this same walk, after the others.
    for (size_t i = 0; i < Plugins().size(); i++)
    {
        RenderPluginEventFunction function = Plugins()[i].eventFunction;
        if (function == nullptr)
            continue;
        device.SaveState();
        function(eventID);
        device.RestoreState();
    }
}
