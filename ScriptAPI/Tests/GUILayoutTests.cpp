// The automatic layout: the four passes over entries and groups, and the
// trees OnGUI code builds with GUILayout in the Layout event and reads back
// in the events after it.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/IMGUI/GUIWindows/GUIWindow.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Player/GUIState.h"
#include "ScriptAPI/Event.h"
#include "ScriptAPI/GUILayout.h"
#include "ScriptAPI/GUILayoutUtility.h"
#include "ScriptAPI/GUIUtility.h"
#include "ScriptAPI/Tests/GUITestSupport.h"

namespace GUILayoutTestsCpp
{

namespace SR = ScriptRuntime;
using OrvexEngine::Event;
using OrvexEngine::EventType;
using OrvexEngine::GUI;
using OrvexEngine::GUIContent;
using OrvexEngine::GUILayout;
using OrvexEngine::GUILayoutEntry;
using OrvexEngine::GUILayoutGroup;
using OrvexEngine::GUILayoutOption;
using OrvexEngine::GUILayoutUtility;
using OrvexEngine::MakeLayoutOptions;
using OrvexEngine::Rect;
using SR::Ref;
using ScriptStyle = OrvexEngine::GUIStyle;

namespace GUILayoutTesting
{
Ref<SR::String> Text(const char* text)
{
    return SR::String::FromUtf8(text);
}

// Exact float comparison without a tolerance. It suits these tests because the expected positions
// and sizes are small whole numbers, which a float holds exactly.
bool operator==(const Rect& a, const Rect& b)
{
    return a.m_XMin == b.m_XMin && a.m_YMin == b.m_YMin && a.m_Width == b.m_Width && a.m_Height == b.m_Height;
}

std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << "(" << r.m_XMin << ", " << r.m_YMin << ", " << r.m_Width << ", " << r.m_Height << ")";
}

// Serves two kinds of test. Some build entries and groups by hand and call the passes themselves,
// CalcWidth before SetHorizontal; the others spawn OnGUI code, let Repaint run the Layout event
// and then the repaint, and read the rects or groups the lambda saved in the test's locals.
class GUILayoutTest : public GUITesting::GUITest
{
protected:
    // Stretching is switched off so that such an entry keeps between its own minimum and maximum.
    // It would otherwise add to the row's stretch count, and the first test expects that count to
    // come from the group's style alone.
    Ref<ScriptStyle> MarginStyle(int left, int right)
    {
        Ref<ScriptStyle> style = ScriptStyle::New();
        style->get_margin()->set_left(left);
        style->get_margin()->set_right(right);
        style->set_stretchWidth(false);
        return style;
    }
    // What the lambda recorded in the last event after Layout.
    static bool Answering() { return Event::get_current()->get_rawType() != EventType::Layout; }
};

// Width sharing by numbers: the minima give 10 + 20 plus one gap of 4, so 34, and the maxima 30 +
// 20 + 4, so 54. A row set to 44 lies halfway between, so a child moves halfway too: the first
// goes from 10 to 20, while the second has equal bounds and stays at 20.
TEST_F(GUILayoutTest, TheWorkedExampleCollapsesMarginsAndSharesTheRoomBetweenMinimaAndMaxima)
{
    Ref<GUILayoutGroup> row = GUILayoutGroup::New();
    row->isVertical = false;
    Ref<GUILayoutEntry> a = GUILayoutEntry::New(10, 30, 5, 5, MarginStyle(4, 4));
    Ref<GUILayoutEntry> b = GUILayoutEntry::New(20, 20, 5, 5, MarginStyle(2, 6));
    row->Add(a);
    row->Add(b);
    row->CalcWidth();
    EXPECT_EQ(34.0f, row->childMinWidth);
    EXPECT_EQ(54.0f, row->childMaxWidth);
    EXPECT_EQ(34.0f, row->minWidth);
    EXPECT_EQ(54.0f, row->maxWidth);
    EXPECT_EQ(4, row->get_margin()->get_left()) << "a group of no style passes its children's margins up";
    EXPECT_EQ(6, row->get_margin()->get_right());
    EXPECT_EQ(2, row->stretchWidth) << "GUIStyle.none stretches: once from its settings, once in the pass";
    row->SetHorizontal(100, 44);
    EXPECT_EQ(Rect(100, 0, 20, 0), a->rect);
    EXPECT_EQ(Rect(124, 0, 20, 0), b->rect) << "the gap is the larger of 4 and 2";

    // With 64 to share and maxima of 54, 10 are left over. The second child alone stretches, so it
    // grows from 20 to 30, while the first stops at its maximum of 30 and puts the second at 30 +
    // 4.
    b->stretchWidth = 1;
    row->stretchWidth = 0;
    row->CalcWidth();
    row->SetHorizontal(0, 64);
    EXPECT_EQ(30.0f, a->rect.m_Width);
    EXPECT_EQ(Rect(34, 0, 30, 0), b->rect) << "the surplus went to the stretching child";
}

TEST_F(GUILayoutTest, AnEmptyGroupMeasuresItsPaddingAndAStyledGroupTurnsMarginsIntoPadding)
{
    Ref<ScriptStyle> padded = ScriptStyle::New();
    padded->get_padding()->set_left(3);
    padded->get_padding()->set_right(5);
    padded->set_fixedWidth(200);
    Ref<GUILayoutGroup> empty = GUILayoutGroup::New();
    empty->set_style(padded);
    empty->CalcWidth();
    EXPECT_EQ(8.0f, empty->minWidth) << "an empty group ignores its style's fixed width";
    EXPECT_EQ(8.0f, empty->maxWidth);

    // The style object is shared with the group above, so the fixed width is removed here to let
    // the column measure its child.
    padded->set_fixedWidth(0);
    Ref<GUILayoutGroup> column = GUILayoutGroup::New();
    column->set_style(padded);
    Ref<GUILayoutEntry> child = GUILayoutEntry::New(10, 10, 5, 5, MarginStyle(7, 1));
    column->Add(child);
    column->CalcWidth();
    EXPECT_EQ(10.0f + 7 + 5, column->minWidth) << "padding left becomes the larger margin 7, right stays 5";
    // The larger left margin counts in placement too: the child starts at 7, not at the style's
    // padding of 3.
    column->SetHorizontal(0, 100);
    EXPECT_EQ(7.0f, child->rect.m_XMin);
}

TEST_F(GUILayoutTest, FlexibleSpacesPushButtonsApartAndSpaceAddsAFixedGap)
{
    Rect left, right, below, centred;
    Spawn(
        [&]
        {
            GUILayout::BeginHorizontal(MakeLayoutOptions({GUILayout::Width(200)}));
            // ExpandWidth(false) keeps the button at its text's width; a stretching button would
            // compete with the flexible space for the room.
            const Rect r1 = GUILayoutUtility::GetRect(GUIContent::Temp(Text("AB")), GUI::get_skin()->get_button(),
                                                      MakeLayoutOptions({GUILayout::ExpandWidth(false)}));
            GUILayout::FlexibleSpace();
            const Rect r2 = GUILayoutUtility::GetRect(GUIContent::Temp(Text("AB")), GUI::get_skin()->get_button(),
                                                      MakeLayoutOptions({GUILayout::ExpandWidth(false)}));
            GUILayout::EndHorizontal();
            GUILayout::Space(20);
            const Rect r3 = GUILayoutUtility::GetRect(GUIContent::Temp(Text("X")), GUI::get_skin()->get_label(),
                                                      MakeLayoutOptions({GUILayout::ExpandWidth(false)}));
            GUILayout::BeginHorizontal(MakeLayoutOptions({GUILayout::Width(100)}));
            GUILayout::FlexibleSpace();
            const Rect r4 = GUILayoutUtility::GetRect(GUIContent::Temp(Text("AB")), GUI::get_skin()->get_button(),
                                                      MakeLayoutOptions({GUILayout::ExpandWidth(false)}));
            GUILayout::FlexibleSpace();
            GUILayout::EndHorizontal();
            // The lambda runs for the Layout event as well, when the rects are still dummies, so
            // only later answers are kept.
            if (Answering())
            {
                left = r1;
                right = r2;
                below = r3;
                centred = r4;
            }
        });
    Repaint();
    EXPECT_EQ(Rect(0, 0, 20, 10), left);
    EXPECT_EQ(Rect(180, 0, 20, 10), right) << "the flexible space took all the room";
    EXPECT_EQ(Rect(0, 30, 10, 10), below) << "Space(20) in the vertical root";
    EXPECT_EQ(Rect(40, 40, 20, 10), centred) << "two flexible spaces share the room";
}

TEST_F(GUILayoutTest, DuringLayoutEveryRequestAnswersTheDummyRectAndAChangedSequenceIsAnError)
{
    bool second = false;
    std::vector<Rect> seen;
    std::string error;
    Spawn(
        [&]
        {
            seen.push_back(GUILayoutUtility::GetRect(10, 10, ScriptStyle::get_none(), nullptr));
            // The extra group is asked for only after the Layout event, so the recorded tree holds
            // the one entry and nothing for it.
            if (second && Answering())
            {
                try
                {
                    GUILayout::BeginVertical(nullptr);
                }
                catch (const SR::ScriptException& e)
                {
                    error = e.GetException()->GetClass().GetName();
                    // Passed on so that the GUI dispatch meets the failure as it would from a
                    // script; EndVertical is skipped, as no group was opened.
                    throw;
                }
                GUILayout::EndVertical();
            }
        });
    Repaint();
    // One Repaint runs OnGUI twice, first for Layout and then for the repaint itself.
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(Rect(0, 0, 1, 1), seen[0]) << "the Layout event's answer";
    EXPECT_EQ(Rect(0, 0, 10, 10), seen[1]);
    second = true;
    PreLogCapture log;
    Repaint();
    EXPECT_EQ("ArgumentException", error) << "a group asked for where the Layout event had none";
}

TEST_F(GUILayoutTest, AScrollViewNarrowerThanItsContentKeepsTheContentWidthAndNeedsABar)
{
    skin->get_horizontalScrollbar()->set_fixedHeight(12);
    skin->get_verticalScrollbar()->set_fixedWidth(12);
    Ref<OrvexEngine::GUIScrollGroup> group;
    Spawn(
        [&]
        {
            GUILayout::BeginScrollView(OrvexEngine::Vector2(0, 0), MakeLayoutOptions({GUILayout::Width(100)}));
            GUILayoutUtility::GetRect(300, 40, ScriptStyle::get_none(), nullptr);
            // Between begin and end the scroll group is the top level, so it has to be taken here.
            // The reference keeps the group readable once the events are over.
            group = SR::Cast<OrvexEngine::GUIScrollGroup>(GUILayoutUtility::Current()->topLevel);
            GUILayout::EndScrollView();
        });
    Repaint();
    ASSERT_TRUE(group);
    EXPECT_TRUE(group->needsHorizontalScrollbar);
    EXPECT_EQ(300.0f, group->clientWidth) << "the content keeps its minimal width";
    EXPECT_EQ(100.0f, group->rect.m_Width);
    EXPECT_EQ(40.0f, group->calcMinHeight);
    EXPECT_EQ(52.0f, group->rect.m_Height) << "the bar's room is added below the content";
    EXPECT_EQ(40.0f, group->clientHeight);
}

TEST_F(GUILayoutTest, AnAreaHasExactlyItsSizeAndALayoutWindowTakesTheSizeOfItsContent)
{
    Ref<GUILayoutGroup> area;
    Spawn(
        [&]
        {
            GUILayout::BeginArea(Rect(10, 20, 150, 80));
            area = GUILayoutUtility::Current()->topLevel;
            GUILayoutUtility::GetRect(GUIContent::Temp(Text("ABC")), GUI::get_skin()->get_label(), nullptr);
            GUILayout::EndArea();
            // The rect gives only a position, its size being zero; the 120 by 30 entry inside the
            // window function supplies the size.
            GUILayout::Window(4, Rect(50, 60, 0, 0),
                              OrvexEngine::WindowFunction::Create(
                                  [](int32_t)
                                  { GUILayoutUtility::GetRect(120, 30, ScriptStyle::get_none(), nullptr); }),
                              Text("W"), nullptr);
        });
    Repaint();
    ASSERT_TRUE(area);
    EXPECT_EQ(Rect(10, 20, 150, 80), area->rect) << "an area's size is its script's";
    const Rectf window = GetWindowRect(GetGUIState(), 4);
    EXPECT_EQ(Rectf(0, 0, 0, 0), window) << "outside an event the state lends no window list";
    // The manager's own list is still there after the event, so the window can be inspected
    // through it.
    GUIWindowList* windows = GetGUIManager().GetWindowList();
    ASSERT_NE(nullptr, windows);
    GUIWindow* declared = windows->FindWindow(4);
    ASSERT_NE(nullptr, declared);
    EXPECT_EQ(Rectf(50, 60, 120, 30), declared->rect) << "the window is sized by its content, placed by its script";
}

TEST_F(GUILayoutTest, AnOptionOfTheWrongKindIsAnInvalidCastAndTheOptionsBeforeItStay)
{
    Ref<GUILayoutEntry> entry = GUILayoutEntry::New(0, 0, 0, 0, ScriptStyle::New());
    // The size options hold boxed floats; a boxed int32 is a different type, and unboxing does not
    // convert.
    const auto wrong = GUILayoutOption::New(GUILayoutOption::Type::fixedHeight, SR::Box(int32_t(3)));
    try
    {
        // Options apply in order without rollback: the first width sets both bounds to 40, the
        // second option raises, and the 90 is never reached.
        entry->ApplyOptions(MakeLayoutOptions({GUILayout::Width(40), wrong, GUILayout::Width(90)}));
        ADD_FAILURE() << "an int given as a size was taken";
    }
    catch (const SR::ScriptException& e)
    {
        EXPECT_TRUE(e.GetException()->IsInstanceOf(SR::InvalidCastException::StaticClass()));
    }
    EXPECT_EQ(40.0f, entry->minWidth) << "the option before the bad one was undone";
    EXPECT_EQ(40.0f, entry->maxWidth);

    auto withNull = OrvexEngine::GUILayoutOptions::New(1);
    EXPECT_THROW(entry->ApplyOptions(withNull), SR::ScriptException);

    // Two stretch options: the last wins; a maximum below an earlier minimum lowers it.
    entry->ApplyOptions(MakeLayoutOptions({GUILayout::ExpandWidth(true), GUILayout::ExpandWidth(false),
                                           GUILayoutOption::New(GUILayoutOption::Type::minWidth, SR::Box(50.0f)),
                                           GUILayoutOption::New(GUILayoutOption::Type::maxWidth, SR::Box(20.0f))}));
    EXPECT_EQ(0, entry->stretchWidth);
    // The entry came in with 40 and 40; the minimum of 50 is then overruled by the maximum of 20,
    // which pulls both bounds to 20.
    EXPECT_EQ(20.0f, entry->minWidth);
    EXPECT_EQ(20.0f, entry->maxWidth);
}

TEST_F(GUILayoutTest, TheRootIsCutToTheScreenAndWindowAndBehaviourCachesAreKeptApart)
{
    Ref<GUILayoutGroup> root;
    MonoBehaviour& behaviour = Spawn(
        [&]
        {
            GUILayoutUtility::GetRect(GUIContent::Temp(Text("A")), GUI::get_skin()->get_label(),
                                      MakeLayoutOptions({GUILayout::Width(5000)}));
            root = GUILayoutUtility::Current()->topLevel;
        });
    Repaint();
    ASSERT_TRUE(root);
    EXPECT_EQ(float(kScreenWidth), root->rect.m_Width);
    const int id = behaviour.GetInstanceID();
    // The same number is asked for twice, differing only in the window flag. Sharing one cache
    // would let a window's layout replace that of a behaviour with an equal id.
    Ref<OrvexEngine::LayoutCache> own = GUILayoutUtility::SelectIDList(id, false);
    Ref<OrvexEngine::LayoutCache> window = GUILayoutUtility::SelectIDList(id, true);
    EXPECT_NE(own, window) << "a window id equal to a behaviour id shared its cache";
}
} // namespace GUILayoutTesting
} // namespace GUILayoutTestsCpp
