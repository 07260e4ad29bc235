#pragma once

// Control ids of the immediate-mode GUI. A control has no object: it is known
// from one event to the next by the id it asks for. Each behaviour and each
// GUI window keeps a ControlIDList that hands the same ids out again for the
// same sequence of requests (by hint), and that records the keyboard-focusable
// controls met in a key event for Tab cycling. Ids come from one process-wide
// counter and are never handed out twice. Main thread.

#include <cstdint>
#include <span>
#include <vector>

#include "Runtime/Core/Math/Rect.h"

struct GUIState;

// What a control asks for when it takes an id.
enum FocusType
{
    kFocusNative = 0,
    kFocusKeyboard = 1,
    kFocusPassive = 2,
};

// Shared by every GUI state of the process.
struct GUIGlobalState
{
    int nextControlID = 1;
    bool hoverEnabled = true; // false while a window covers the controls behind it
};
GUIGlobalState& GetGUIGlobalState();

class ControlIDList
{
public:
    struct Entry
    {
        int hint;
        int id;
        bool focusable;
        Rectf rect; // (-1, -1, -1, -1) until a focusable control stores its rect
    };

    // Whose list it is: a behaviour (by instance id) or a GUI window (by id).
    ControlIDList(int ownerID, bool isWindow);
    // Tells the owner-dropped handler which ids die with the list.
    ~ControlIDList();
    ControlIDList(const ControlIDList&) = delete;
    ControlIDList& operator=(const ControlIDList&) = delete;

    // Start of an OnGUI call or window pass.
    void BeginPass();
    // -1 during a Used event. state: its current event and keyboard control.
    int GetControlID(GUIState& state, int hint, int focusType);
    // The same; a focusable control also stores its rect outside Layout events.
    int GetControlIDWithRect(GUIState& state, int hint, int focusType, const Rectf& rect);
    // The id of the next entry with this hint after the cursor, else a new one.
    int GetNextID(int hint, bool focusable);

    int GetOwnerID() const { return m_OwnerID; }
    bool IsWindow() const { return m_IsWindow; }
    const std::vector<Entry>& GetEntries() const { return m_Entries; }

    // Tab bookkeeping of the current pass (-1: none).
    int firstKeyboardControl = -1;
    int lastKeyboardControl = -1;
    int previousKeyboardControl = -1;
    int nextKeyboardControl = -1;
    bool hasKeyboardControl = false;

private:
    enum PassState
    {
        kKeyboardControlNotMet = 1,
        kKeyboardControlJustMet = 2,
        kKeyboardControlPassed = 3,
    };

    int m_OwnerID;
    bool m_IsWindow;
    int m_PassState = kKeyboardControlNotMet;
    std::vector<Entry> m_Entries;
    size_t m_Cursor = 0;
};

// Called as a list dies, with its owner and the ids it handed out, so that
// what the script side keeps per owner and per id (layout caches, state
// objects) goes with it. One handler for the process; null drops nothing.
typedef void (*GUIOwnerDroppedHandler)(int ownerID, bool isWindow, std::span<const ControlIDList::Entry> entries);
void SetGUIOwnerDroppedHandler(GUIOwnerDroppedHandler handler);

// The keyboard control after a Tab (forward) or Shift-Tab over the lists of
// the controls that took part in the key event; 0 when none is focusable.
int CycleKeyboardFocus(std::span<ControlIDList* const> lists, bool forward);
