/*
 * Turns batches of touch events into one stable set of touches per frame, and from that set
 * emulates a mouse. ProcessTouchEvents writes into slots stamped with the current frame number;
 * UpdateTouchFrame then settles the phases, copies the slots into a snapshot, advances the number
 * and updates mouse and GUI events. Queries read the snapshot and accept entries stamped with the
 * number just closed, so batches arriving in between don't disturb them. StartInputSensors has to
 * come first: it gives the slots their finger ids and starts the numbering. All state is global
 * and unlocked, so calls must not overlap between threads.
 */
#include "Runtime/Platform/TouchInput.h"

#include <cfloat>
#include <map>
#include <set>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Platform/MotionInput.h"
#include "Runtime/Platform/PlatformInput.h"
#include "Runtime/Player/GUIState.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/ModuleInterfaces/IScreenManager.h"

namespace
{
// One finger's record. It keeps the same slot from its first event until its end has been shown;
// identity 0 marks a free slot.
struct TouchSlot
{
    Touch touch; // fields a query copies out as one block
    uintptr_t identity = 0;
    // Frame number of the last change. It decides whether an event starts new sums, whether an
    // ended slot may be freed and whether the touch is active.
    unsigned lastFrame = 0;
    float lastTimestamp = 0.0f;
    // An end that arrived in the same frame as Began and waits for the next one; 0 when nothing
    // waits.
    int pendingPhase = 0;
};

bool IsFinished(int phase)
{
    return phase == kTouchEnded || phase == kTouchCanceled;
}

struct TouchState
{
    TouchSlot slots[kMaxTouchCount];
    // One more than the highest slot in use, not the number of fingers: with slots 0 and 3 taken
    // it is 4, and loops below it must skip free slots.
    unsigned touchCount = 0;
    // Copy of the slots as of the last UpdateTouchFrame; the queries read this one.
    TouchSlot frame[kMaxTouchCount];
    unsigned frameCount = 0;
    // A view is in at most one of these two sets, as SetViewTouchPolicy clears both before it
    // inserts.
    std::set<int> ignoring;
    std::set<int> mainCoordinates;
    std::map<int, TouchViewGeometry> views;
    // Mouse emulation.
    unsigned previousDown = 0;
    // Kept while no finger is down, so the next tap reports the distance from the last mean as its
    // delta.
    Vector2f previousMean;
    bool buttonPressed[2] = {false, false};
    GameControllerPoll controllerPoll = nullptr;
};

TouchState& State()
{
    static TouchState state;
    return state;
}

// Forwards to the input manager as long as there is one. Without it, writes are dropped and reads
// give the origin or false, so touches can be processed at that time too.
class InputManagerTarget : public PlatformInputTarget
{
public:
    void SetKeyState(int key, bool down) override
    {
        if (InputManager* input = GetInputManagerPtr())
            input->SetKeyState(key, down);
    }
    void SetJoystickAxis(int joystick, int axis, float value) override
    {
        if (InputManager* input = GetInputManagerPtr())
            input->SetJoystickAxis(joystick, axis, value);
    }
    Vector2f GetMousePosition() override
    {
        InputManager* input = GetInputManagerPtr();
        return input != nullptr ? input->m_MousePosition : Vector2f(0.0f, 0.0f);
    }
    void SetMousePosition(const Vector2f& position) override
    {
        if (InputManager* input = GetInputManagerPtr())
            input->m_MousePosition = position;
    }
    void SetMouseDelta(const Vector2f& delta) override
    {
        if (InputManager* input = GetInputManagerPtr())
            input->m_MouseDelta = delta;
    }
    bool SimulatesMouseWithTouches() override
    {
        InputManager* input = GetInputManagerPtr();
        return input != nullptr && input->m_SimulateMouseWithTouches;
    }
    int KeyCodeFromName(const char* name) override { return StringToKey(name); }
};

InputManagerTarget gInputManagerTarget;
// Not null at any time: SetPlatformInputTarget puts the default back when given null.
PlatformInputTarget* gInputTarget = &gInputManagerTarget;
// Number of the frame now being collected; the snapshot belongs to the number before it.
unsigned gInputFrame = 0;

bool Listed(const ShellTouch* touches, int count, uintptr_t identity)
{
    for (int i = 0; i < count; ++i)
        if (touches[i].identity == identity)
            return true;
    return false;
}

InputEvent BuildMouseEvent(const Vector2f& delta)
{
    InputEvent event;
    PlatformInputTarget& target = GetPlatformInputTarget();
    const Vector2f mouse = target.GetMousePosition();
    // Touches and the emulated mouse count y from the bottom, GUI events from the top: on a screen
    // 960 high, y 580 becomes 380.
    event.mousePosition = Vector2f(mouse.x, float(GetModule<IScreenManager>().GetScreenHeight()) - mouse.y);
    event.delta = delta;
    event.pressure = 1.0f;
    int clicks = 1;
    const unsigned down = CountTouchesDown();
    Touch touch;
    // Takes the highest tap count found, and never less than one click.
    for (unsigned i = 0; i < down && GetActiveTouch(i, touch); ++i)
        clicks = touch.tapCount > clicks ? touch.tapCount : clicks;
    event.clickCount = clicks;
    return event;
}

void SendMouseButtonEvent(int button, bool down, const Vector2f& delta)
{
    InputEvent event = BuildMouseEvent(delta);
    event.type = down ? InputEvent::kMouseDown : InputEvent::kMouseUp;
    event.button = button;
    GUIEventQueue& queue = GetGUIEventQueue();
    queue.Push(event);
    if (!down)
    {
        // A second mouse up far away, so no control stays hot under the lifted finger.
        event.mousePosition = Vector2f(FLT_MAX, FLT_MAX);
        queue.Push(event);
    }
}

// Runs after the frame number has advanced, since the queries it uses look for the number before
// it. The mouse position is stored before events are built, because BuildMouseEvent reads it back
// from the target.
void UpdateMouseFromTouches()
{
    TouchState& s = State();
    PlatformInputTarget& target = GetPlatformInputTarget();
    const unsigned down = CountTouchesDown();
    // The target's switch governs the button keys alone; mouse position and GUI events follow the
    // touches either way.
    if (target.SimulatesMouseWithTouches())
    {
        // Going from two fingers to one sets key 0 again and releases key 1. Further fingers have
        // no key.
        for (unsigned i = 0; i < 3; ++i)
        {
            if (i < down)
                target.SetKeyState(kMouseButtonKeyBase + int(i), true);
            else if (i < s.previousDown)
                target.SetKeyState(kMouseButtonKeyBase + int(i), false);
        }
    }
    s.previousDown = down;

    Vector2f delta(0.0f, 0.0f);
    // Touches that ended in this frame are still active and count in the mean, so the release
    // happens where the finger was.
    const unsigned active = GetActiveTouchCount();
    if (active > 0)
    {
        Vector2f sum(0.0f, 0.0f);
        Touch touch;
        for (unsigned i = 0; i < active && GetActiveTouch(i, touch); ++i)
            sum += touch.position;
        const Vector2f mean(sum.x / float(active), sum.y / float(active));
        delta = Vector2f(mean.x - s.previousMean.x, mean.y - s.previousMean.y);
        target.SetMousePosition(mean);
        target.SetMouseDelta(delta);
        s.previousMean = mean;
    }

    const bool pressed[2] = {down > 0, down > 1};
    // The squared length is compared, so moves of up to a thousandth of a pixel queue nothing.
    if (delta.x * delta.x + delta.y * delta.y > 1e-6f)
    {
        InputEvent event = BuildMouseEvent(delta);
        event.type = InputEvent::kMouseMove;
        // A drag needs the button down in the last frame as well; the first frame of a tap sends a
        // plain move and then the press.
        if (pressed[0] && s.buttonPressed[0])
            event.type = InputEvent::kMouseDrag;
        if (pressed[1] && s.buttonPressed[1])
        {
            event.type = InputEvent::kMouseDrag;
            event.button = 1;
        }
        GetGUIEventQueue().Push(event);
    }
    // Button events follow the move, so a press or release comes after the mouse has reached its
    // place.
    for (int button = 0; button < 2; ++button)
    {
        if (pressed[button] != s.buttonPressed[button])
        {
            SendMouseButtonEvent(button, pressed[button], delta);
            s.buttonPressed[button] = pressed[button];
        }
    }
}
} // namespace

// Just the pointer is kept, so the target must outlive its use here; pass null before destroying
// it.
void SetPlatformInputTarget(PlatformInputTarget* target)
{
    gInputTarget = target != nullptr ? target : &gInputManagerTarget;
}

PlatformInputTarget& GetPlatformInputTarget()
{
    return *gInputTarget;
}

unsigned GetInputFrameCounter()
{
    return gInputFrame;
}

// Active touches are found by comparing their stamp with this number, so changing it hides the
// current snapshot from the queries.
void SetInputFrameCounter(unsigned frame)
{
    gInputFrame = frame;
}

void SetTouchViewGeometry(int view, const TouchViewGeometry& geometry)
{
    State().views[view] = geometry;
}

// With a policy other than these two, the view stays in neither set and its touches are measured
// in its own size.
void SetViewTouchPolicy(int view, int policy)
{
    ClearViewTouchPolicy(view);
    if (policy == kIgnoreTouches)
        State().ignoring.insert(view);
    else if (policy == kMainViewCoordinates)
        State().mainCoordinates.insert(view);
}

void ClearViewTouchPolicy(int view)
{
    State().ignoring.erase(view);
    State().mainCoordinates.erase(view);
}

// Scales by the view's size and turns y around: on a 320 x 480 view and a 640 x 960 screen, (130,
// 190) becomes (260, 580). The lookup adds an entry for a view not seen before.
Vector2f ViewPointToScreen(int view, float x, float y)
{
    const TouchViewGeometry& g = State().views[view];
    IScreenManager& screen = GetModule<IScreenManager>();
    const float w = float(screen.GetScreenWidth());
    const float h = float(screen.GetScreenHeight());
    // A view without a size yet maps everything to its origin instead of dividing by zero.
    const float fx = g.width > 0.0f ? x / g.width : 0.0f;
    const float fy = g.height > 0.0f ? y / g.height : 0.0f;
    return Vector2f(w * fx, h * (1.0f - fy));
}

// Works in three steps: free the slots whose end has been shown, apply the changed touches, then
// cancel slots missing from the list of all touches. That list must contain each finger still
// held, changed or not.
void ProcessTouchEvents(const ShellTouch* touches, int count, const ShellTouch* allTouches, int allCount)
{
    TouchState& s = State();
    const unsigned f = gInputFrame;
    for (unsigned i = 0; i < s.touchCount; ++i)
        if (s.slots[i].lastFrame < f && IsFinished(s.slots[i].touch.phase))
            s.slots[i].identity = 0;
    s.touchCount = 0;
    for (unsigned i = kMaxTouchCount; i-- > 0;)
        if (s.slots[i].identity != 0)
        {
            s.touchCount = i + 1;
            break;
        }

    for (int n = 0; n < count; ++n)
    {
        const ShellTouch& t = touches[n];
        if (s.ignoring.count(t.view) != 0)
            continue;
        TouchSlot* slot = nullptr;
        for (unsigned i = 0; i < s.touchCount && slot == nullptr; ++i)
        {
            TouchSlot& candidate = s.slots[i];
            // A slot that has ended or is about to end doesn't match, so a new touch that reuses
            // the identity within the same frame gets a slot of its own.
            if (candidate.identity == t.identity && !IsFinished(candidate.pendingPhase) &&
                !(candidate.lastFrame == f && IsFinished(candidate.touch.phase)))
                slot = &candidate;
        }
        if (slot == nullptr)
        {
            // Takes the lowest free slot, which keeps finger ids small and reuses them.
            for (unsigned i = 0; i < kMaxTouchCount && slot == nullptr; ++i)
                if (s.slots[i].identity == 0)
                {
                    slot = &s.slots[i];
                    slot->identity = t.identity;
                    s.touchCount = s.touchCount > i + 1 ? s.touchCount : i + 1;
                }
            if (slot == nullptr)
                continue; // every slot taken: the finger waits for a free one
        }

        const int p = t.phase;
        // Without this the time delta would count from the slot's previous finger.
        if (p == kTouchBegan)
            slot->lastTimestamp = float(t.timestamp);
        // The first event of a frame starts the sums anew; later ones in that frame add to them. A
        // reused slot comes through here too, as its stamp is older.
        if (p == kTouchBegan || slot->lastFrame < f)
        {
            slot->touch.positionDelta = Vector2f(0.0f, 0.0f);
            slot->touch.timeDelta = 0.0f;
            slot->touch.tapCount = 0;
            slot->touch.phase = p;
            slot->pendingPhase = 0;
        }
        else if (IsFinished(p))
        {
            // A Began stays visible for this frame; the end shows in the next.
            if (slot->touch.phase == kTouchBegan)
                slot->pendingPhase = p;
            else
                slot->touch.phase = p;
        }
        else if (p == kTouchMoved && slot->touch.phase == kTouchStationary)
            slot->touch.phase = kTouchMoved;

        int view = t.view;
        float x = t.x, y = t.y, px = t.previousX, py = t.previousY;
        // Shifts both points into the main view, for example y 24 in a view placed at 432 becomes
        // 456. The raw position is the shifted one as well.
        if (s.mainCoordinates.count(t.view) != 0)
        {
            const TouchViewGeometry& g = s.views[t.view];
            view = 0;
            x += g.x;
            y += g.y;
            px += g.x;
            py += g.y;
        }
        const Vector2f position = ViewPointToScreen(view, x, y);
        const Vector2f previous = ViewPointToScreen(view, px, py);
        slot->touch.position = position;
        slot->touch.rawPosition = Vector2f(x, y);
        slot->touch.positionDelta = Vector2f(slot->touch.positionDelta.x + position.x - previous.x,
                                             slot->touch.positionDelta.y + position.y - previous.y);
        slot->touch.tapCount = t.tapCount;
        // The stored time was rounded to float and can lie slightly above the exact one, which
        // would make the step negative.
        float dt = float(t.timestamp - double(slot->lastTimestamp));
        if (dt < 0.0f)
            dt = 0.0f;
        slot->touch.timeDelta += dt;
        if (slot->touch.timeDelta < 0.0f)
            slot->touch.timeDelta = 0.0f;
        slot->lastFrame = f;
        slot->lastTimestamp = t.timestamp < 0.0 ? 0.0f : float(t.timestamp);
    }

    for (unsigned i = 0; i < s.touchCount; ++i)
    {
        TouchSlot& slot = s.slots[i];
        // Fingers that have ended or are ending may rightly be missing from the list.
        if (slot.identity == 0 || IsFinished(slot.touch.phase) || IsFinished(slot.pendingPhase))
            continue;
        if (allCount == 0 || !Listed(allTouches, allCount, slot.identity))
        {
            // Shown as Canceled in this frame, so scripts see the touch end
            // instead of losing it without a final phase.
            slot.touch.phase = kTouchCanceled;
            // A finger that did move in this frame keeps that delta; an older one belongs to an
            // earlier frame.
            if (slot.lastFrame < f)
                slot.touch.positionDelta = Vector2f(0.0f, 0.0f);
            // The current stamp makes the cancel part of the next snapshot and keeps the slot from
            // being freed before it is shown.
            slot.lastFrame = f;
            LogMessage("Stale touch detected!", 0, "", 347, kError);
        }
    }
}

// This and the three functions after it do the same, since the phase is taken from each touch and
// not from the call that delivered it.
void ForwardTouchesBegan(const std::vector<ShellTouch>& touches, const std::vector<ShellTouch>& allTouches)
{
    ProcessTouchEvents(touches.data(), int(touches.size()), allTouches.data(), int(allTouches.size()));
}

void ForwardTouchesMoved(const std::vector<ShellTouch>& touches, const std::vector<ShellTouch>& allTouches)
{
    ProcessTouchEvents(touches.data(), int(touches.size()), allTouches.data(), int(allTouches.size()));
}

void ForwardTouchesEnded(const std::vector<ShellTouch>& touches, const std::vector<ShellTouch>& allTouches)
{
    ProcessTouchEvents(touches.data(), int(touches.size()), allTouches.data(), int(allTouches.size()));
}

void ForwardTouchesCancelled(const std::vector<ShellTouch>& touches, const std::vector<ShellTouch>& allTouches)
{
    ProcessTouchEvents(touches.data(), int(touches.size()), allTouches.data(), int(allTouches.size()));
}

void UpdateTouchFrame()
{
    TouchState& s = State();
    const unsigned f = gInputFrame;
    if (s.touchCount > 0)
    {
        // Held-back ends must be applied before the stationary pass. That pass would stamp the
        // slot with this frame, each frame anew, and the end would never show.
        for (unsigned i = 0; i < s.touchCount; ++i)
        {
            TouchSlot& slot = s.slots[i];
            if (slot.lastFrame < f && slot.identity != 0 && !IsFinished(slot.touch.phase) &&
                IsFinished(slot.pendingPhase))
            {
                slot.touch.phase = slot.pendingPhase;
                slot.pendingPhase = 0;
                slot.touch.positionDelta = Vector2f(0.0f, 0.0f);
                slot.lastFrame = f;
            }
        }
        // Fingers without an event are restamped, or they would drop out of the active touches.
        // Their time delta is left as it was.
        for (unsigned i = 0; i < s.touchCount; ++i)
        {
            TouchSlot& slot = s.slots[i];
            if (slot.lastFrame < f && slot.identity != 0 && !IsFinished(slot.touch.phase))
            {
                slot.touch.phase = kTouchStationary;
                slot.touch.positionDelta = Vector2f(0.0f, 0.0f);
                slot.lastFrame = f;
            }
        }
        for (unsigned i = 0; i < s.touchCount; ++i)
            s.frame[i] = s.slots[i];
        s.frameCount = s.touchCount;
    }
    else
        s.frameCount = 0;
    // Must advance before the mouse update and the poll, because the touch queries match the
    // number before this one.
    gInputFrame = f + 1;
    UpdateMouseFromTouches();
    if (s.controllerPoll != nullptr)
        s.controllerPoll();
}

// Gives each slot its index as finger id; no other code here writes it, so slots are freed by
// clearing the identity and not by replacing them.
void ResetTouchTable()
{
    TouchState& s = State();
    s.touchCount = 0;
    s.frameCount = 0;
    for (int i = 0; i < kMaxTouchCount; ++i)
    {
        TouchSlot& slot = s.slots[i];
        slot = TouchSlot();
        slot.touch.fingerId = i;
        slot.touch.phase = kTouchCanceled;
    }
}

void StartInputSensors()
{
    // Starting at 1 leaves fresh slots, stamped 0, older than the first frame, and keeps the
    // number minus one from wrapping around.
    gInputFrame = 1;
    ResetTouchTable();
    ClearAccelerationSamples();
}

void StopInputSensors()
{
    ResetTouchTable();
    ClearAccelerationSamples();
    StopDeviceOrientationNotifications();
}

// Includes touches that ended or were canceled in the frame just closed; CountTouchesDown leaves
// those out.
unsigned GetActiveTouchCount()
{
    const TouchState& s = State();
    unsigned count = 0;
    for (unsigned i = 0; i < s.frameCount; ++i)
        if (s.frame[i].identity != 0 && s.frame[i].lastFrame == gInputFrame - 1)
            count++;
    return count;
}

// The index counts active touches in slot order and is not a finger id: with slots 0 and 2 active,
// index 1 gives slot 2. When it is out of range, out stays unchanged.
bool GetActiveTouch(unsigned index, Touch& out)
{
    const TouchState& s = State();
    unsigned seen = 0;
    for (unsigned i = 0; i < s.frameCount; ++i)
    {
        if (s.frame[i].identity == 0 || s.frame[i].lastFrame != gInputFrame - 1)
            continue;
        if (seen++ == index)
        {
            out = s.frame[i].touch;
            return true;
        }
    }
    return false;
}

// Needs no stamp check, since UpdateTouchFrame stamps each unfinished slot before copying it.
unsigned CountTouchesDown()
{
    const TouchState& s = State();
    unsigned count = 0;
    for (unsigned i = 0; i < s.frameCount; ++i)
        if (s.frame[i].identity != 0 && !IsFinished(s.frame[i].touch.phase))
            count++;
    return count;
}

// Forgets pressed buttons without sending releases. The touch table reset doesn't include this.
void ResetMouseEmulation()
{
    TouchState& s = State();
    s.previousDown = 0;
    s.previousMean = Vector2f(0.0f, 0.0f);
    s.buttonPressed[0] = s.buttonPressed[1] = false;
}

// The poll runs at the end of each UpdateTouchFrame, after the mouse events; null turns it off.
void SetGameControllerPoll(GameControllerPoll poll)
{
    State().controllerPoll = poll;
}
