/*
 * Gives controls the same ids again on each pass by walking a list of entries with a cursor,
 * matching on the hint and appending a new entry when nothing matches. BeginPass must come before
 * the requests of a pass, since it rewinds the cursor and clears the focus records. During key
 * events the same requests note the focusable neighbours of the keyboard control, which
 * CycleKeyboardFocus then reads across several lists.
 */
#include "Runtime/IMGUI/ControlIDList.h"

#include "Runtime/Player/GUIState.h"

namespace
{
GUIGlobalState gGUIGlobalState;
GUIOwnerDroppedHandler gOwnerDroppedHandler = nullptr;
} // namespace

GUIGlobalState& GetGUIGlobalState()
{
    return gGUIGlobalState;
}

void SetGUIOwnerDroppedHandler(GUIOwnerDroppedHandler handler)
{
    gOwnerDroppedHandler = handler;
}

ControlIDList::ControlIDList(int ownerID, bool isWindow)
    : m_OwnerID(ownerID),
      m_IsWindow(isWindow)
{
}

ControlIDList::~ControlIDList()
{
    // The entries are still alive here, as members are destroyed after the destructor body. The
    // handler gets a view of them that ends with the call.
    if (gOwnerDroppedHandler != nullptr)
        gOwnerDroppedHandler(m_OwnerID, m_IsWindow, m_Entries);
}

void ControlIDList::BeginPass()
{
    // The entries stay; only the cursor goes back, which is what lets the next pass find its old
    // ids.
    m_Cursor = 0;
    firstKeyboardControl = lastKeyboardControl = previousKeyboardControl = nextKeyboardControl = -1;
    hasKeyboardControl = false;
    m_PassState = kKeyboardControlNotMet;
}

int ControlIDList::GetNextID(int hint, bool focusable)
{
    // The search never looks behind the cursor, so two controls with equal hints get separate
    // entries, told apart by order.
    for (size_t i = m_Cursor; i < m_Entries.size(); ++i)
    {
        if (m_Entries[i].hint != hint)
            continue;
        m_Cursor = i + 1;
        if (m_Entries[i].id != 0)
            return m_Entries[i].id;
        break;
    }
    const int id = gGUIGlobalState.nextControlID++;
    m_Entries.push_back(Entry{hint, id, focusable, Rectf(-1.0f, -1.0f, -1.0f, -1.0f)});
    // The cursor jumps past all older entries. With hints 5 and 6 stored, a pass asking for 9, 5,
    // 6 gets three new ids; the next pass with that order finds all three again.
    m_Cursor = m_Entries.size();
    return id;
}

int ControlIDList::GetControlID(GUIState& state, int hint, int focusType)
{
    const InputEvent* event = state.currentEvent;
    // Leaves without moving the cursor or adding an entry.
    if (event != nullptr && event->type == InputEvent::kUsed)
        return -1;
    const bool focusable = focusType == kFocusKeyboard || focusType > kFocusPassive;
    const int id = GetNextID(hint, focusable);
    if (event != nullptr && event->type == InputEvent::kKeyDown && state.enabled && focusable)
    {
        // With focusable ids 3, 4, 5 and keyboard control 4, this ends with first 3, previous 3,
        // next 5 and last 5. If no id matches, previous follows the last one met and next stays
        // -1.
        if (m_PassState == kKeyboardControlJustMet)
        {
            nextKeyboardControl = id;
            m_PassState = kKeyboardControlPassed;
        }
        else if (m_PassState == kKeyboardControlNotMet)
        {
            if (firstKeyboardControl == -1)
                firstKeyboardControl = id;
            if (id == state.keyboardControl)
            {
                m_PassState = kKeyboardControlJustMet;
                hasKeyboardControl = true;
            }
            else
                previousKeyboardControl = id;
        }
        lastKeyboardControl = id;
    }
    return id;
}

int ControlIDList::GetControlIDWithRect(GUIState& state, int hint, int focusType, const Rectf& rect)
{
    const int id = GetControlID(state, hint, focusType);
    const InputEvent* event = state.currentEvent;
    const bool answers = event == nullptr || (event->type != InputEvent::kLayout && event->type != InputEvent::kUsed);
    // The entry just used sits before the cursor.
    if (answers && id != -1 && m_Cursor > 0 && m_Entries[m_Cursor - 1].focusable)
        m_Entries[m_Cursor - 1].rect = rect;
    return id;
}

int CycleKeyboardFocus(std::span<ControlIDList* const> lists, bool forward)
{
    const int n = int(lists.size());
    if (n == 0)
        return 0;
    int k = -1;
    for (int i = 0; i < n; ++i)
        if (lists[size_t(i)]->hasKeyboardControl)
        {
            k = i;
            break;
        }
    if (forward)
    {
        if (k >= 0 && lists[size_t(k)]->nextKeyboardControl != -1)
            return lists[size_t(k)]->nextKeyboardControl;
        // With three lists and focus in list 2, the order is 0, 1, 2. The focused list comes last,
        // so Tab wraps within it when no other has a focusable control.
        const int start = k >= 0 ? (k + 1) % n : 0;
        for (int step = 0; step < n; ++step)
        {
            const ControlIDList& list = *lists[size_t((start + step) % n)];
            if (list.firstKeyboardControl != -1)
                return list.firstKeyboardControl;
        }
        return 0;
    }
    if (k >= 0 && lists[size_t(k)]->previousKeyboardControl != -1)
        return lists[size_t(k)]->previousKeyboardControl;
    // Downwards from just below k (or from the last list), wrapping round to k.
    const int start = k >= 0 ? k - 1 : n - 1;
    for (int step = 0; step < n; ++step)
    {
        // The remainder of a negative number is negative in C++, hence the added n. With n = 3 and
        // k = 0, start is -1 and the lists come as 2, 1, 0.
        const ControlIDList& list = *lists[size_t(((start - step) % n + n) % n)];
        if (list.lastKeyboardControl != -1)
            return list.lastKeyboardControl;
    }
    return 0;
}
