#pragma once

// A replayed session's file: the input replay's events (InputReplay.h) and
// the settings that make the run repeat exactly, one per line, before or
// among the events:
//
//   seed <whole number 0..4294967295>   the random generator's seed
//   frametime <seconds>                 the time from one frame to the next
//   tick <seconds>                      how far each read of the clock moves it
//   language <system language name>     the language the system reports
//
// Recording writes the same format from a window's events.

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "Host/UIKit/ShellDriver.h"

struct ReplaySettings
{
    uint32_t seed = 1;
    double frameTime = 1.0 / 30.0;
    double tick = 1e-6;
    std::string language = "English";
    // The screen the run plays on, in pixels; 0 by 0 takes the player settings' size.
    int screenWidth = 0;
    int screenHeight = 0;
};

// Reads the settings out of the text; `events` is the text with each settings
// line blanked, so the input replay reports its lines by their numbers. False
// with the line and the reason in error.
bool ParseReplaySettings(const std::string& text, ReplaySettings& settings, std::string& events, std::string& error);

// Writes a window's input as a replay file while forwarding everything to the
// window's driver: touches (a mouse is one finger), keys, text, tilt and the
// application's life-cycle events, each under the display-link frame whose
// turn pumped it.
class RecordingShellDriver : public ShellDriver
{
public:
    // deliveredFrames: the display link's delivered frame count.
    RecordingShellDriver(ShellDriver& inner, std::function<long()> deliveredFrames);
    // False with the reason when the file cannot be written.
    bool Open(const std::string& path, const ReplaySettings& settings, std::string& error);
    bool IsOpen() const { return m_File != nullptr; }

    const char* GetName() const override { return m_Inner.GetName(); }
    bool Initialize(int screenWidth, int screenHeight) override
    {
        return m_Inner.Initialize(screenWidth, screenHeight);
    }
    void Shutdown() override;
    void PumpEvents(ShellEventSink& sink) override;
    void Present() override { m_Inner.Present(); }
    int GetScreenWidth() const override { return m_Inner.GetScreenWidth(); }
    int GetScreenHeight() const override { return m_Inner.GetScreenHeight(); }
    void GetControllers(std::vector<GameControllerState>& out) override { m_Inner.GetControllers(out); }
    void SetScreenOrientation(int orientation) override { m_Inner.SetScreenOrientation(orientation); }
    void StartTextInput() override { m_Inner.StartTextInput(); }
    void StopTextInput() override { m_Inner.StopTextInput(); }
    void InjectMouseButton(bool down, float x, float y, double time) override
    {
        m_Inner.InjectMouseButton(down, x, y, time);
    }
    void InjectMouseMotion(float x, float y, double time) override { m_Inner.InjectMouseMotion(x, y, time); }
    void InjectKey(int key, bool down) override { m_Inner.InjectKey(key, down); }
    void InjectKeyRepeat(int key) override { m_Inner.InjectKeyRepeat(key); }
    void InjectResize(int width, int height) override { m_Inner.InjectResize(width, height); }
    void SetScreenMode(int width, int height, bool fullScreen) override
    {
        m_Inner.SetScreenMode(width, height, fullScreen);
    }
    std::vector<std::pair<int, int>> GetScreenSizes() const override { return m_Inner.GetScreenSizes(); }
    void InjectText(const std::string& utf8) override { m_Inner.InjectText(utf8); }
    void InjectLifeCycle(ShellEventType type) override { m_Inner.InjectLifeCycle(type); }
    void InjectAcceleration(float x, float y, float z, double time) override
    {
        m_Inner.InjectAcceleration(x, y, z, time);
    }

    // The replay line of an event at a frame; empty for events a replay does not hold.
    static std::string LinesFor(const ShellEvent& event, long frame);

private:
    ShellDriver& m_Inner;
    std::function<long()> m_DeliveredFrames;
    std::unique_ptr<std::ofstream> m_File;
};
