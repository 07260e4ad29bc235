#pragma once

// Scripted input for headless and window runs: a text file of events, each
// delivered through the driver just before the display-link frame it names.
// Frames are counted on the replay's own clock, the display link's ticks
// (FramePump::GetDeliveredFrameCount): they go on while the application is
// inactive and draws nothing, so a replayed activate after a resign arrives.
//
//   # comment
//   <frame> down <x> <y>      mouse button pressed at window point (x, y)
//   <frame> move <x> <y>
//   <frame> up <x> <y>
//   <frame> accel <x> <y> <z>  accelerometer sample, in units of gravity
//   <frame> gyro <x> <y> <z>   gyroscope rotation rate (radians per second)
//   <frame> location <latitude> <longitude> <altitude> <horizontal accuracy> <vertical accuracy>
//   <frame> heading <magnetic> <true> <x> <y> <z>   degrees, then the raw magnetic vector
//   <frame> key <code> down|up|repeat   (repeat: the window system's repeat of a held key)
//   <frame> text <utf-8 text to the end of the line>
//   <frame> resize <width> <height>   the window's drawable size, as when a user drags its edge
//   <frame> resign | activate | background | foreground | quit

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "Host/UIKit/ShellDriver.h"

struct InputReplayEntry
{
    long frame = 0;
    std::string kind;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    int key = 0;
    bool down = false;
    bool repeat = false; // "key <code> repeat": the window system's repeat of a held key
    std::string text;
    // The numbers of a gyro, location or heading entry, in line order.
    std::vector<double> values;
};

class InputReplay
{
public:
    // False with the line and the reason in error.
    bool Parse(const std::string& text, std::string& error);
    // False with the reason for a file that cannot be read, a directory among them.
    bool Load(const std::string& path, std::string& error);
    // The whole of a regular file of at most kMaxFileBytes; anything else (a
    // directory, a FIFO, a device) is refused without waiting or reading, and
    // the error names `what` ("replay", "input replay") and the path.
    static bool ReadFile(const std::string& path, const std::string& what, std::string& text, std::string& error);
    // A recorded hour of play takes a few MB.
    static constexpr size_t kMaxFileBytes = size_t(64) << 20;

    // Hands the entries of display-link frames up to and including this one
    // to the driver.
    void Deliver(long frame, ShellDriver& driver, double time);
    // Where gyro, location and heading entries go (the window system has no
    // such sensors); without a sink they are dropped.
    typedef std::function<void(const InputReplayEntry& entry, double time)> SensorSink;
    void SetSensorSink(SensorSink sink) { m_SensorSink = std::move(sink); }
    bool IsFinished() const { return m_Next >= m_Entries.size(); }
    const std::vector<InputReplayEntry>& GetEntries() const { return m_Entries; }

private:
    std::vector<InputReplayEntry> m_Entries;
    size_t m_Next = 0;
    SensorSink m_SensorSink;
};
