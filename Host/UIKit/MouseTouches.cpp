/*
 * Builds touch events from mouse and finger input. Button, Motion and Finger each fill in one
 * changed touch, update the remembered mouse or finger state, and then call Make, which adds the
 * list of all touches. The state must be updated before Make runs, because Make reads it to decide
 * what is still down.
 */
#include "Host/UIKit/MouseTouches.h"

namespace
{
// Fingers of a touch screen, above the mouse's identity.
const uintptr_t kFingerIdentityBase = 0x1000;
} // namespace

ShellEvent MouseTouches::Make(const ShellTouch& changed)
{
    ShellEvent event{ShellEventType::kTouches};
    event.touches.push_back(changed);
    if (m_Down)
    {
        ShellTouch mouse;
        mouse.identity = kMouseIdentity;
        mouse.x = mouse.previousX = m_X;
        mouse.y = mouse.previousY = m_Y;
        // A held mouse that did not change is listed as resting, its previous position equal to
        // its current one.
        event.allTouches.push_back(changed.identity == kMouseIdentity ? changed : mouse);
    }
    else if (changed.identity == kMouseIdentity)
        event.allTouches.push_back(changed); // its end is still reported
    for (const ShellTouch& finger : m_Fingers)
        event.allTouches.push_back(finger.identity == changed.identity ? changed : finger);
    // Finger has already dropped an ended finger from m_Fingers, so the loop above missed it and
    // its end is added here.
    if (changed.identity != kMouseIdentity && changed.phase >= 3)
        event.allTouches.push_back(changed);
    return event;
}

ShellEvent MouseTouches::Button(bool down, float x, float y, int clicks, double time)
{
    ShellTouch touch;
    touch.identity = kMouseIdentity;
    // Read before m_X and m_Y are overwritten; a fresh press has no earlier position and uses its
    // own.
    touch.previousX = m_Down ? m_X : x;
    touch.previousY = m_Down ? m_Y : y;
    touch.x = x;
    touch.y = y;
    touch.timestamp = time;
    touch.tapCount = clicks > 0 ? clicks : 1;
    touch.phase = down ? 0 : 3;
    m_Down = down;
    m_X = x;
    m_Y = y;
    m_Clicks = touch.tapCount;
    return Make(touch);
}

bool MouseTouches::Motion(float x, float y, double time, ShellEvent& out)
{
    if (!m_Down)
        return false;
    ShellTouch touch;
    touch.identity = kMouseIdentity;
    touch.previousX = m_X;
    touch.previousY = m_Y;
    touch.x = x;
    touch.y = y;
    touch.timestamp = time;
    // A drag keeps the click count of the press that began it.
    touch.tapCount = m_Clicks;
    touch.phase = 1;
    m_X = x;
    m_Y = y;
    out = Make(touch);
    return true;
}

ShellEvent MouseTouches::Finger(long long fingerId, int phase, float x, float y, double time)
{
    ShellTouch touch;
    touch.identity = kFingerIdentityBase + uintptr_t(fingerId);
    touch.x = touch.previousX = x;
    touch.y = touch.previousY = y;
    touch.timestamp = time;
    touch.phase = phase;
    for (size_t i = 0; i < m_Fingers.size(); ++i)
        if (m_Fingers[i].identity == touch.identity)
        {
            touch.previousX = m_Fingers[i].x;
            touch.previousY = m_Fingers[i].y;
            if (phase >= 3)
                m_Fingers.erase(m_Fingers.begin() + long(i));
            else
                m_Fingers[i] = touch;
            return Make(touch);
        }
    // An end for a finger that was not being tracked is reported but not stored.
    if (phase < 3)
        m_Fingers.push_back(touch);
    return Make(touch);
}
