#pragma once

// Native render plug-ins: each registered plug-in receives the event ids that
// scripts issue through the graphics device, in registration order. The
// device brackets every call with a save and a restore of its own state, so a
// plug-in may change GPU state freely. Main thread (the device's thread).

typedef void (*RenderPluginEventFunction)(int eventID);

// Three words per plug-in; only the last is called here.
struct RenderPluginEntry
{
    void* handle;
    void* deviceEventFunction;
    RenderPluginEventFunction eventFunction;
};

// What the graphics device lends for the duration of the calls.
class RenderPluginDeviceState
{
public:
    virtual ~RenderPluginDeviceState() {}
    virtual void SaveState() = 0;
    virtual void RestoreState() = 0;
};

// The list starts empty; nothing in the engine registers a plug-in itself.
void RegisterRenderPlugin(const RenderPluginEntry& entry);
// Empties the list (shutdown and tests).
void ClearRenderPlugins();
int GetRenderPluginCount();

// Hands the event id to every plug-in with an event function.
void InvokeRenderPluginEvents(int eventID, RenderPluginDeviceState& device);
