#pragma once

// Scripted input for headless and window runs: a text file of events, each
// delivered through the driver just before the display-link frame it names.
//
//   # comment
//   <frame> down <x> <y>      mouse button pressed at window point (x, y)
//   <frame> move <x> <y>
//   <frame> up <x> <y>
//   <frame> accel <x> <y> <z>  accelerometer sample, in units of gravity
//   <frame> key <code> down|up
//   <frame> text <utf-8 text to the end of the line>
//   <frame> resign | activate | background | foreground | quit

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
    std::string text;
};

class InputReplay
{
public:
    // False with the line and the reason in error.
    bool Parse(const std::string& text, std::string& error);
    bool Load(const std::string& path, std::string& error);

    // Hands the entries of frames up to and including this one to the driver.
    void Deliver(long frame, ShellDriver& driver, double time);
    bool IsFinished() const { return m_Next >= m_Entries.size(); }
    const std::vector<InputReplayEntry>& GetEntries() const { return m_Entries; }

private:
    std::vector<InputReplayEntry> m_Entries;
    size_t m_Next = 0;
};
