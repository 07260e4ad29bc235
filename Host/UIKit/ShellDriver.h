#pragma once

// The shell's window-system driver: the screen the engine draws to, the
// application events of the platform, and presentation. One driver is chosen
// at start-up by name. The null driver serves headless runs: no window, a
// fixed screen size, presents that go nowhere but are counted, and only the
// application events queued on it (a replay or a test feeds them).

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Host/UIKit/MouseTouches.h"
#include "Host/UIKit/ShellInput.h"

class ShellDriver
{
public:
    virtual ~ShellDriver() {}

    virtual const char* GetName() const = 0;
    // Makes the screen of the given size; false when that cannot be done.
    virtual bool Initialize(int screenWidth, int screenHeight) = 0;
    virtual void Shutdown() = 0;
    // Hands the pending platform events to the sink, oldest first.
    virtual void PumpEvents(ShellEventSink& sink) = 0;
    // Shows the frame that was drawn.
    virtual void Present() = 0;

    virtual int GetScreenWidth() const = 0;
    virtual int GetScreenHeight() const = 0;

    // The connected game controllers, in the system's order.
    virtual void GetControllers(std::vector<GameControllerState>& out) { out.clear(); }
    // The content turned to screen orientation 1..4: a screen whose shape
    // does not fit it turns too, and reports its new size as a resize.
    virtual void SetScreenOrientation(int) {}
    // Text entry for the on-screen keyboard.
    // The window fills the display (true) or is a window again, of that size
    // when one is given (0 x 0: as it was); a shell without windows has
    // nothing to do.
    virtual void SetScreenMode(int /*width*/, int /*height*/, bool /*fullScreen*/) {}
    // The window sizes of the screen's shape (width x height) that fit the
    // display, smallest first; a shell without windows offers the screen's own.
    virtual std::vector<std::pair<int, int>> GetScreenSizes() const { return {{GetScreenWidth(), GetScreenHeight()}}; }
    virtual void StartTextInput() {}
    virtual void StopTextInput() {}

    // Scripted input (replays, tests), delivered through the driver's own
    // event path at the next pump. Positions in window points; time in seconds.
    virtual void InjectMouseButton(bool down, float x, float y, double time) = 0;
    virtual void InjectMouseMotion(float x, float y, double time) = 0;
    virtual void InjectKey(int key, bool down) = 0;
    // The window system's repeat of a held key.
    virtual void InjectKeyRepeat(int key) = 0;
    // The window resized to that drawable size (as a user drags its edge).
    virtual void InjectResize(int width, int height) = 0;
    virtual void InjectText(const std::string& utf8) = 0;
    virtual void InjectLifeCycle(ShellEventType type) = 0;
    // This platform has no motion sensor of its own: samples come from replays.
    virtual void InjectAcceleration(float x, float y, float z, double time) = 0;
};

class NullShellDriver : public ShellDriver
{
public:
    const char* GetName() const override { return "null"; }
    // Any positive size is accepted.
    bool Initialize(int screenWidth, int screenHeight) override;
    void Shutdown() override;
    void PumpEvents(ShellEventSink& sink) override;
    void Present() override { m_PresentCount++; }
    int GetScreenWidth() const override { return m_Width; }
    int GetScreenHeight() const override { return m_Height; }
    void SetScreenOrientation(int orientation) override;

    // Queues an event for the next PumpEvents.
    void QueueEvent(const ShellEvent& event) { m_Pending.push_back(event); }
    void InjectMouseButton(bool down, float x, float y, double time) override;
    void InjectMouseMotion(float x, float y, double time) override;
    void InjectKey(int key, bool down) override;
    void InjectKeyRepeat(int key) override;
    void InjectResize(int width, int height) override;
    void InjectText(const std::string& utf8) override;
    void InjectLifeCycle(ShellEventType type) override { QueueEvent(ShellEvent{type}); }
    void InjectAcceleration(float x, float y, float z, double time) override;
    int GetPresentCount() const { return m_PresentCount; }
    bool IsInitialized() const { return m_Initialized; }

private:
    std::deque<ShellEvent> m_Pending;
    MouseTouches m_Mouse;
    int m_Width = 0;
    int m_Height = 0;
    int m_PresentCount = 0;
    bool m_Initialized = false;
};

// The driver of that name ("null"); null for a name this build lacks.
std::unique_ptr<ShellDriver> CreateShellDriver(const std::string& name);
