/*
 * Checks that a ControlIDList gives the same controls the same ids from one OnGUI pass to the
 * next, and that it keeps rects, cycles keyboard focus and reports its ids when it dies. Pass
 * drives most tests: it opens the list on the global GUIState, asks for one id per hint and closes
 * it again. The state's current event points at the fixture's m_Event, so a test picks the event
 * by writing m_Event.type before the pass.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/GUIStateCalls.h"
#include "Runtime/Player/GUIState.h"

namespace ControlIDListTesting
{
class ControlIDListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetGUIState() = GUIState();
        m_Event.type = InputEvent::kRepaint;
        GetGUIState().currentEvent = &m_Event;
    }
    // The global state holds a pointer to m_Event, which dies with the fixture, so the reset must
    // not be left out.
    void TearDown() override { GetGUIState() = GUIState(); }

    // One pass of OnGUI code asking for an id per hint.
    std::vector<int> Pass(ControlIDList& list, const std::vector<int>& hints, int focus = kFocusPassive)
    {
        // Ids come from the list only between BeginOnGUI and EndOnGUI; a call outside the pair
        // gets a fresh id each time.
        IMGUI::BeginOnGUI(GetGUIState(), &list);
        std::vector<int> ids;
        for (int hint : hints)
            ids.push_back(IMGUI::GetControlID(GetGUIState(), hint, focus));
        IMGUI::EndOnGUI(GetGUIState());
        return ids;
    }

    InputEvent m_Event;
};

TEST_F(ControlIDListTest, TheSameHintsGetTheSameIdsAndASkippedOrInsertedControlSettlesAfterOnePass)
{
    enum
    {
        H1 = 11,
        H2 = 22,
        H3 = 33,
        H4 = 44
    };
    ControlIDList list(1, false);
    const std::vector<int> first = Pass(list, {H1, H2, H3});
    EXPECT_EQ(first, Pass(list, {H1, H2, H3})) << "a second pass renumbered the controls";
    // With first = {a, b, c} this pass must give {a, c}: the lookup for H3 passes over the entry
    // of H2.
    EXPECT_EQ((std::vector<int>{first[0], first[2]}), Pass(list, {H1, H3}))
        << "a skipped control moved the ids after it";

    // H4 matches no entry, so it and the controls after it get new ids: {a, b, c} becomes {a, d,
    // e, f}, although H2 and H3 were known before.
    const std::vector<int> inserted = Pass(list, {H1, H4, H2, H3});
    EXPECT_EQ(first[0], inserted[0]);
    for (size_t i = 1; i < inserted.size(); ++i)
        for (int old : first)
            EXPECT_NE(old, inserted[i]) << "after an inserted control the following ones get new entries";
    EXPECT_EQ(inserted, Pass(list, {H1, H4, H2, H3})) << "the new sequence did not settle";
}

TEST_F(ControlIDListTest, IdsOutsideOnGUIAreNewEveryCallAndAUsedEventGetsNone)
{
    GUIState& state = GetGUIState();
    const int a = IMGUI::GetControlID(state, 5, kFocusNative);
    const int b = IMGUI::GetControlID(state, 5, kFocusNative);
    EXPECT_GT(b, a);

    ControlIDList list(2, false);
    IMGUI::BeginOnGUI(state, &list);
    // The type changes after BeginOnGUI, as it does when an earlier control of the same pass uses
    // the event.
    m_Event.type = InputEvent::kUsed;
    EXPECT_EQ(-1, IMGUI::GetControlID(state, 5, kFocusNative));
    EXPECT_TRUE(list.GetEntries().empty()) << "a used event must not touch the list";
    IMGUI::EndOnGUI(state);
}

TEST_F(ControlIDListTest, AFocusableControlStoresItsRectOutsideLayout)
{
    GUIState& state = GetGUIState();
    ControlIDList list(3, false);
    const Rectf where(1, 2, 3, 4);
    // Layout comes first on the shared list, so the unset rect of -1 values is seen before Repaint
    // stores the real one.
    for (int type : {int(InputEvent::kLayout), int(InputEvent::kRepaint)})
    {
        m_Event.type = type;
        IMGUI::BeginOnGUI(state, &list);
        IMGUI::GetControlID(state, 7, kFocusKeyboard, &where);
        IMGUI::GetControlID(state, 8, kFocusPassive, &where);
        IMGUI::EndOnGUI(state);
        const Rectf expected = type == InputEvent::kLayout ? Rectf(-1, -1, -1, -1) : where;
        EXPECT_EQ(expected, list.GetEntries()[0].rect) << "event type " << type;
        EXPECT_EQ(Rectf(-1, -1, -1, -1), list.GetEntries()[1].rect) << "a passive control kept a rect";
    }
}

// Tab and Shift-Tab over the focusable controls met in a key event.
TEST_F(ControlIDListTest, KeyboardFocusCyclesThroughTheFocusableControls)
{
    GUIState& state = GetGUIState();
    ControlIDList list(4, false);
    m_Event.type = InputEvent::kKeyDown;
    const std::vector<int> ids = Pass(list, {1, 2, 3}, kFocusKeyboard);
    struct Case
    {
        int keyboardControl; // index into ids, -1 for none
        bool forward;
        int expected; // index into ids
    };
    const Case cases[] = {{1, true, 2}, {2, true, 0}, {0, false, 2}, {-1, true, 0}, {-1, false, 2}, {2, false, 1}};
    for (const Case& c : cases)
    {
        // Zero stands for no focused control; forward then starts at the first id and backward at
        // the last.
        state.keyboardControl = c.keyboardControl >= 0 ? ids[size_t(c.keyboardControl)] : 0;
        // The pass is repeated after keyboardControl changes, so the list has met its controls
        // under the focus that the cycling starts from.
        Pass(list, {1, 2, 3}, kFocusKeyboard);
        ControlIDList* lists[] = {&list};
        EXPECT_EQ(ids[size_t(c.expected)], CycleKeyboardFocus(lists, c.forward))
            << "from " << c.keyboardControl << (c.forward ? " forward" : " backward");
    }
}

TEST_F(ControlIDListTest, FocusCyclingMovesOnToTheNextListThatHasFocusableControls)
{
    GUIState& state = GetGUIState();
    ControlIDList first(5, false), empty(6, false), last(7, false);
    m_Event.type = InputEvent::kKeyDown;
    const std::vector<int> a = Pass(first, {1, 2}, kFocusKeyboard);
    const std::vector<int> b = Pass(last, {1}, kFocusKeyboard);
    state.keyboardControl = a[1];
    Pass(first, {1, 2}, kFocusKeyboard);
    Pass(empty, {1}, kFocusPassive);
    Pass(last, {1}, kFocusKeyboard);
    // Array order is cycling order. Forward from a[1], the last of its list, leads over the empty
    // list to b[0]; backward from b[0] leads to a[1].
    ControlIDList* lists[] = {&first, &empty, &last};
    EXPECT_EQ(b[0], CycleKeyboardFocus(lists, true)) << "the list without focusable controls was not skipped";
    state.keyboardControl = b[0];
    Pass(first, {1, 2}, kFocusKeyboard);
    Pass(empty, {1}, kFocusPassive);
    Pass(last, {1}, kFocusKeyboard);
    EXPECT_EQ(a[1], CycleKeyboardFocus(lists, false)) << "Shift-Tab did not go back to the previous list's last";
    // With nothing focusable in the lists the result is 0, no control.
    ControlIDList* none[] = {&empty};
    EXPECT_EQ(0, CycleKeyboardFocus(none, true));
}

TEST_F(ControlIDListTest, ADyingListHandsItsIdsToTheHandler)
{
    struct Dropped
    {
        int owner = 0;
        bool window = false;
        std::vector<int> ids;
    };
    // The handler is a lambda without captures, so it can reach the record only if that has static
    // storage.
    static Dropped dropped;
    SetGUIOwnerDroppedHandler(
        [](int owner, bool window, std::span<const ControlIDList::Entry> entries)
        {
            dropped.owner = owner;
            dropped.window = window;
            for (const ControlIDList::Entry& e : entries)
                dropped.ids.push_back(e.id);
        });
    std::vector<int> ids;
    {
        // The inner scope ends the list's life while the handler is still set; the constructor's
        // 42 and true must come back as owner and window.
        ControlIDList list(42, true);
        ids = Pass(list, {1, 2});
    }
    SetGUIOwnerDroppedHandler(nullptr);
    EXPECT_EQ(42, dropped.owner);
    EXPECT_TRUE(dropped.window);
    EXPECT_EQ(ids, dropped.ids);
}
} // namespace ControlIDListTesting
