/*
 * Stands in for a window system: orientation changes and Inject calls become ShellEvents in one
 * queue, and PumpEvents hands them to the sink in the order they were queued. A new size shows in
 * the getters at once, while its resize event waits for the next pump.
 */
#include "Host/UIKit/ShellDriver.h"

#include <utility>

bool NullShellDriver::Initialize(int screenWidth, int screenHeight)
{
    // A refused size leaves the earlier size and state in place.
    if (screenWidth <= 0 || screenHeight <= 0)
        return false;
    m_Width = screenWidth;
    m_Height = screenHeight;
    m_Initialized = true;
    return true;
}

void NullShellDriver::SetScreenOrientation(int orientation)
{
    // Orientations 1 and 2 are upright, 3 and 4 sideways. A 960 x 640 screen turned to 1 is wider
    // than tall, so it becomes 640 x 960; turned to 3 it already fits and no event is queued.
    const bool portrait = orientation == 1 || orientation == 2;
    if (orientation < 1 || orientation > 4 || portrait == (m_Height >= m_Width))
        return;
    std::swap(m_Width, m_Height);
    ShellEvent resized{ShellEventType::kResized};
    resized.width = m_Width;
    resized.height = m_Height;
    QueueEvent(resized);
}

void NullShellDriver::Shutdown()
{
    // Events not yet pumped are dropped; the size and the present count stay readable.
    m_Pending.clear();
    m_Initialized = false;
}

void NullShellDriver::PumpEvents(ShellEventSink& sink)
{
    // Events queued by a handler wait for the next pump, as the platform's would.
    std::deque<ShellEvent> events;
    events.swap(m_Pending);
    for (const ShellEvent& event : events)
        sink.OnShellEvent(event);
}

void NullShellDriver::InjectMouseButton(bool down, float x, float y, double time)
{
    QueueEvent(m_Mouse.Button(down, x, y, 1, time));
}

void NullShellDriver::InjectMouseMotion(float x, float y, double time)
{
    ShellEvent event{ShellEventType::kTouches};
    // Motion decides whether the move yields a touch; when it returns false nothing is queued.
    if (m_Mouse.Motion(x, y, time, event))
        QueueEvent(event);
}

void NullShellDriver::InjectKey(int key, bool down)
{
    ShellEvent event{ShellEventType::kKey};
    event.key = key;
    event.down = down;
    QueueEvent(event);
}

void NullShellDriver::InjectKeyRepeat(int key)
{
    ShellEvent event{ShellEventType::kKey};
    event.key = key;
    event.down = true;
    event.repeat = true;
    QueueEvent(event);
}

void NullShellDriver::InjectResize(int width, int height)
{
    // An empty size is ignored without an event, so handlers get no zero or negative size from
    // here.
    if (width <= 0 || height <= 0)
        return;
    m_Width = width;
    m_Height = height;
    ShellEvent resized{ShellEventType::kResized};
    resized.width = width;
    resized.height = height;
    QueueEvent(resized);
}

void NullShellDriver::InjectText(const std::string& utf8)
{
    ShellEvent event{ShellEventType::kText};
    event.text = utf8;
    QueueEvent(event);
}

void NullShellDriver::InjectAcceleration(float x, float y, float z, double time)
{
    ShellEvent event{ShellEventType::kAcceleration};
    event.acceleration[0] = x;
    event.acceleration[1] = y;
    event.acceleration[2] = z;
    event.time = time;
    QueueEvent(event);
}

std::unique_ptr<ShellDriver> CreateShellDriver(const std::string& name)
{
    if (name == "null")
        return std::make_unique<NullShellDriver>();
    return nullptr;
}
