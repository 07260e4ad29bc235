#pragma once

// The mouse as one finger: a button press begins a touch, motion while held
// moves it, the release ends it. Real touch screens report fingers of their
// own; they get identities apart from the mouse's.

#include <vector>

#include "Host/UIKit/ShellInput.h"

class MouseTouches
{
public:
    // The identity of the mouse's touch.
    static constexpr uintptr_t kMouseIdentity = 1;

    // The event of a press or release at (x, y) in window points; clicks is
    // the window system's click count (a double click gives 2).
    ShellEvent Button(bool down, float x, float y, int clicks, double time);
    // A move: a Moved touch while the button is held; false (no event) otherwise.
    bool Motion(float x, float y, double time, ShellEvent& out);
    // A finger of a touch screen: phase 0 began, 1 moved, 3 ended.
    ShellEvent Finger(long long fingerId, int phase, float x, float y, double time);
    bool IsDown() const { return m_Down; }

private:
    ShellEvent Make(const ShellTouch& changed);
    std::vector<ShellTouch> m_Fingers;
    bool m_Down = false;
    float m_X = 0.0f, m_Y = 0.0f;
    int m_Clicks = 1;
};
