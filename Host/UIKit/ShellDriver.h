#pragma once

// The shell's window-system driver: the screen the engine draws to, the
// application events of the platform, and presentation. One driver is chosen
// at start-up by name. The null driver serves headless runs: no window, a
// fixed screen size, presents that go nowhere but are counted, and only the
// application events queued on it (a replay or a test feeds them).

#include <deque>
#include <memory>
#include <string>

// Application life-cycle events, as the platform reports them.
enum class ShellEventType
{
    kDidBecomeActive,
    kWillResignActive,
    kDidEnterBackground,
    kWillEnterForeground,
    kQuitRequested,
};

struct ShellEvent
{
    ShellEventType type;
};

class ShellEventSink
{
public:
    virtual ~ShellEventSink() {}
    virtual void OnShellEvent(const ShellEvent& event) = 0;
};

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

    // Queues an event for the next PumpEvents.
    void QueueEvent(const ShellEvent& event) { m_Pending.push_back(event); }
    int GetPresentCount() const { return m_PresentCount; }
    bool IsInitialized() const { return m_Initialized; }

private:
    std::deque<ShellEvent> m_Pending;
    int m_Width = 0;
    int m_Height = 0;
    int m_PresentCount = 0;
    bool m_Initialized = false;
};

// The driver of that name ("null"); null for a name this build lacks.
std::unique_ptr<ShellDriver> CreateShellDriver(const std::string& name);
