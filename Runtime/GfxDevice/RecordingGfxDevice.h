#pragma once

// A device that records the calls made on it, for tests of render loops,
// shaders and utilities that assert call sequences without GL. Each call is
// one text: its name and arguments ("ImmediateVertex(0, 1, -100)"); objects
// the device made appear by kind and number ("blend#1", "vbo#2"). Otherwise
// it behaves as the null device.

#include "Runtime/GfxDevice/NullGfxDevice.h"

#include <string>
#include <vector>

class RecordingGfxDevice : public NullGfxDevice
{
public:
    explicit RecordingGfxDevice(GfxDeviceRenderer kind = kGfxRendererOpenGLES30)
        : NullGfxDevice(kind)
    {
        m_Tracing = true;
        m_Trace.clear();
        // Its log is what tests read: every draw goes into it.
        m_KeepsPixels = true;
    }

    const std::vector<std::string>& GetCalls() const { return m_Trace; }
    // The recorded calls whose name is name.
    std::vector<std::string> GetCallsNamed(const std::string& name) const;
    int CountCalls(const std::string& name) const { return int(GetCallsNamed(name).size()); }
    void ClearCalls() { m_Trace.clear(); }
    void SetRecording(bool on) { m_Tracing = on; }
};
