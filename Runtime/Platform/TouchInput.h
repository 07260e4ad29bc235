#pragma once

// The touch table: the shell hands over batches of touch events as the window
// system delivers them; once per rendered frame the input frame closes and the
// table is copied into the frame list that scripts query. Each touch shows in
// exactly one phase per frame from Began to Ended/Canceled, a touch that begins
// and ends between two frames shows Began, then Ended. The same frame list
// drives an emulated mouse (buttons, position, delta, GUI mouse events).
// Main thread only.

#include <cstdint>
#include <vector>

#include "Host/UIKit/ShellInput.h"
#include "Runtime/Player/InputEvent.h"

enum TouchPhase
{
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCanceled = 4,
};

enum ViewTouchPolicy
{
    kIgnoreTouches = 0,
    kMainViewCoordinates = 1,
    kOwnViewCoordinates = 2,
};

constexpr int kMaxTouchCount = 128;

// What a script's Touch holds, in its order.
struct Touch
{
    int32_t fingerId = 0;
    Vector2f position;
    Vector2f rawPosition;
    Vector2f positionDelta;
    float timeDelta = 0.0f;
    int32_t tapCount = 0;
    int32_t phase = kTouchCanceled;
};

// Geometry of a view that receives touches, in points: its origin inside the
// main view and its size. View 0 is the main view.
struct TouchViewGeometry
{
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

// Views the shell knows; the main view (0) has its size set by the shell.
void SetTouchViewGeometry(int view, const TouchViewGeometry& geometry);
void SetViewTouchPolicy(int view, int policy);
void ClearViewTouchPolicy(int view);

// Merges one batch. allTouches lists every touch the window system still
// holds; a live touch missing from it is canceled ("Stale touch detected!").
void ProcessTouchEvents(const ShellTouch* touches, int count, const ShellTouch* allTouches, int allCount);
// The four forwarding calls of the main view; the phase comes from each touch.
void ForwardTouchesBegan(const std::vector<ShellTouch>& touches, const std::vector<ShellTouch>& allTouches);
void ForwardTouchesMoved(const std::vector<ShellTouch>& touches, const std::vector<ShellTouch>& allTouches);
void ForwardTouchesEnded(const std::vector<ShellTouch>& touches, const std::vector<ShellTouch>& allTouches);
void ForwardTouchesCancelled(const std::vector<ShellTouch>& touches, const std::vector<ShellTouch>& allTouches);

// Closes the input frame: held-back ends, stationary fingers, the frame list,
// the counter, the mouse emulation, then the game-controller poll.
void UpdateTouchFrame();
void ResetTouchTable();
// Counter to 1, fresh table, no acceleration samples.
void StartInputSensors();
void StopInputSensors();

unsigned GetActiveTouchCount();
bool GetActiveTouch(unsigned index, Touch& out);
unsigned CountTouchesDown();

// Screen pixels (origin bottom left) of a point of a view.
Vector2f ViewPointToScreen(int view, float x, float y);

// The mouse emulation's GUI events go into the GUI event queue (GUIState.h),
// which the player loop empties at the end of each frame.
// Forgets the emulated mouse's remembered state (tests, engine restart).
void ResetMouseEmulation();

// Runs after each frame close; the controller poll of the shell (null: none).
typedef void (*GameControllerPoll)();
void SetGameControllerPoll(GameControllerPoll poll);
