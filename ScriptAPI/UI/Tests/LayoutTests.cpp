/*
 * Drives the UI layout code through small trees of native rects with script components attached,
 * and compares the sizes and positions it leaves behind. Tests mark a rect for layout or call a
 * component's setter, then send the canvas will-render event, whose listener runs the update
 * registry's queues. Two probe components feed in known values: one reports sizes set by the test,
 * the other writes each rebuild into a shared trace. The fixture registers the native classes
 * once, empties the trace before each test, and destroys the objects and runs the queues again
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/UI/RegisterUIClasses.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/Tests/StoredFieldLayout.h"
#include "ScriptAPI/UI/Fitters.h"
#include "ScriptAPI/UI/LayoutGroups.h"

namespace LayoutTestsCpp
{

namespace UILayoutTesting
{
using ScriptRuntime::Ref;
namespace UIS = OrvexEngine::UI;
using Strings = std::vector<std::string>;

// One process-wide list, created on first use, that the stage probes append to. SetUp empties it,
// so a test reads just its own entries.
Strings& LayoutTrace()
{
    static Strings trace;
    return trace;
}

// A layout element whose sizes and priority a test sets (a stand-in for a
// text or an image).
class UILayoutProbe : public OrvexEngine::EventSystems::UIBehaviour, public UIS::ILayoutElement
{
    ORVEX_SCRIPT_OBJECT(UILayoutProbe, OrvexEngine::EventSystems::UIBehaviour)
public:
    // A negative value means the element does not specify that size. None of these fields has an
    // initialiser here, so AddElement fills in all of them.
    float minW, prefW, flexW, minH, prefH, flexH;
    int32_t priority;
    // The two calculation passes have nothing to compute, since the getters return the stored
    // numbers directly.
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float get_minWidth() override { return minW; }
    float get_preferredWidth() override { return prefW; }
    float get_flexibleWidth() override { return flexW; }
    float get_minHeight() override { return minH; }
    float get_preferredHeight() override { return prefH; }
    float get_flexibleHeight() override { return flexH; }
    int32_t get_layoutPriority() override { return priority; }
};

// A canvas element that records its rebuilds; one may register another
// element or throw from a stage.
class UILayoutStageProbe : public OrvexEngine::EventSystems::UIBehaviour, public UIS::ICanvasElement
{
    ORVEX_SCRIPT_OBJECT(UILayoutStageProbe, OrvexEngine::EventSystems::UIBehaviour)
public:
    std::string label;
    // MaxUpdateValue stands for "in no stage", so a probe that is left alone neither throws nor
    // registers.
    UIS::CanvasUpdate throwIn = UIS::CanvasUpdate::MaxUpdateValue;
    UIS::CanvasUpdate registerIn = UIS::CanvasUpdate::MaxUpdateValue;
    Ref<UILayoutStageProbe> toRegister;
    bool registerForGraphic = false;

    void Rebuild(UIS::CanvasUpdate executing) override
    {
        // The entry is written before the registration and the throw, so a stage that fails still
        // shows up in the trace.
        LayoutTrace().push_back(label + ":" + std::to_string(static_cast<int>(executing)));
        if (executing == registerIn && toRegister)
        {
            if (registerForGraphic)
                UIS::CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(toRegister.Get(), toRegister);
            else
                UIS::CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(toRegister.Get(), toRegister);
        }
        // The throw comes last, so a probe set up for both in one stage has made its registration
        // before it fails.
        if (executing == throwIn)
            ScriptRuntime::RaiseArgumentException("rebuild failed on purpose");
    }
    // The qualified calls here and below go straight to the component's implementation, where a
    // plain call would enter this override again.
    Ref<OrvexEngine::Transform> get_transform() const override { return OrvexEngine::Component::get_transform(); }
    bool IsDestroyed() const override { return UIBehaviour::IsDestroyed(); }
};
} // namespace UILayoutTesting

ORVEX_SCRIPT_CLASS(UILayoutTesting::UILayoutProbe, "Assembly-CSharp.dll", "", "UILayoutProbe")
{
    // The interface is declared to the script class as well as in the C++ base list.
    c.Implements<OrvexEngine::UI::ILayoutElement>();
}

ORVEX_SCRIPT_CLASS(UILayoutTesting::UILayoutStageProbe, "Assembly-CSharp.dll", "", "UILayoutStageProbe")
{
    c.Implements<OrvexEngine::UI::ICanvasElement>();
}

namespace
{
using namespace UILayoutTesting;
namespace ES = OrvexEngine::EventSystems;
using OrvexEngine::Vector2;
using ScriptRect = OrvexEngine::RectTransform;

// Shared ground for the layout tests: it prepares the runtime, builds rects through NewRect and
// remembers their instance IDs, so that TearDown can destroy them whatever the test did with them.
class UILayoutFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptAPITesting::InitializeModuleClassesForScriptAPI();
        // The lambda initialises a function static, so the native class set-up runs once per
        // process however many tests use the fixture. The steps after it run for each test.
        static const bool registered = []
        {
            RegisterUIClassCallbacks();
            Object::InitializeAllClasses();
            UI::RectTransform::InitializeClass();
            UI::Canvas::InitializeClass();
            BuildClassMessageTables();
            return true;
        }();
        (void)registered;
        GetMonoManager().RebuildClassIDToScriptingClass();
        // Asks for the registry before looking at the event. If its creation adds a listener, the
        // check below sees it and does not add a second one, which would run the update twice per
        // frame.
        UIS::CanvasUpdateRegistry::instance();
        // Another suite's clean-up may have dropped every will-render listener.
        if (!OrvexEngine::Canvas::willRenderCanvases)
            OrvexEngine::Canvas::add_willRenderCanvases(
                OrvexEngine::WillRenderCanvases::Create([] { UIS::CanvasUpdateRegistry::instance().PerformUpdate(); }));
        LayoutTrace().clear();
    }
    void TearDown() override
    {
        // Goes newest first, so children made after their parent are destroyed before it. An ID
        // whose object is already gone gives null from the look-up and is skipped.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (GameObject* go = dynamic_pptr_cast<GameObject>(FindObjectByInstanceID(*it)))
                DestroyObjectWithChecks(go);
        // Runs the queues once more, so that registrations left by the test or by the destruction
        // do not carry over into the next test.
        UIS::CanvasUpdateRegistry::instance().PerformUpdate();
    }

    // A rect of the given size, anchored at its parent's centre.
    Ref<ScriptRect> NewRect(const char* name, float w, float h, const Ref<ScriptRect>& parent = nullptr)
    {
        GameObject& go = CreateGameObject(name, "RectTransform", nullptr);
        m_Objects.push_back(go.GetInstanceID());
        auto& rect = static_cast<UI::RectTransform&>(go.GetTransform());
        if (parent)
            rect.SetParent(static_cast<::Transform*>(OrvexEngine::GetNativeObject(parent.Get())), false);
        // With both anchors on one point the size delta is the rect's actual size, so w and h are
        // taken literally. With anchors apart, the distance between them would be added.
        rect.SetAnchorMin(Vector2f(0.5f, 0.5f));
        rect.SetAnchorMax(Vector2f(0.5f, 0.5f));
        rect.SetSizeDelta(Vector2f(w, h));
        // The native transform is handed back as its script wrapper, the form the layout
        // components and the helpers below work with.
        return ScriptRuntime::As<ScriptRect>(Ref<ScriptRuntime::Object>(GetOrCreateScriptingWrapper(&rect)));
    }
    template <class T>
    static Ref<T> Add(const Ref<ScriptRect>& rect)
    {
        return rect->get_gameObject()->AddComponent<T>();
    }
    // The heights default to -1, not specified, so tests about widths leave them out.
    static Ref<UILayoutProbe> AddElement(const Ref<ScriptRect>& rect, float minW, float prefW, float flexW,
                                         float minH = -1, float prefH = -1, float flexH = -1, int32_t priority = 0)
    {
        Ref<UILayoutProbe> e = Add<UILayoutProbe>(rect);
        e->minW = minW;
        e->prefW = prefW;
        e->flexW = flexW;
        e->minH = minH;
        e->prefH = prefH;
        e->flexH = flexH;
        e->priority = priority;
        return e;
    }
    // Left inset and width of a rect placed from its parent's left edge.
    static std::pair<float, float> Horizontal(const Ref<ScriptRect>& rect)
    {
        // The anchored position locates the pivot, so the part of the width left of the pivot is
        // taken off. With x = 160, width 100 and pivot 0.5 the inset is 160 - 50 = 110. It holds
        // only once a group has anchored the rect to the left edge; NewRect anchors it at the
        // centre.
        float w = rect->get_sizeDelta().x;
        return {rect->get_anchoredPosition().x - w * rect->get_pivot().x, w};
    }
    // Top inset and height of a rect placed from its parent's top edge.
    static std::pair<float, float> Vertical(const Ref<ScriptRect>& rect)
    {
        // Y grows upwards while the inset is counted downwards, hence the minus sign, and the part
        // above the pivot is 1 - pivot.y. With y = -30, height 40 and pivot 0.5 the top inset is
        // 30 - 20 = 10.
        float h = rect->get_sizeDelta().y;
        return {-rect->get_anchoredPosition().y - h * (1.0f - rect->get_pivot().y), h};
    }
    // Stands for one rendered frame: the event reaches the registry's PerformUpdate, which works
    // through the queued rebuilds.
    static void Frame() { OrvexEngine::Canvas::SendWillRenderCanvases(); }

    // Instance IDs are kept instead of pointers, so an object destroyed early leaves no dangling
    // entry.
    std::vector<int> m_Objects;
};

// Four probes, of which A, B and C form a chain of parents and D stands apart, check the order of
// rebuilds, a registration made in the middle of an update and an exception thrown from a stage.
TEST_F(UILayoutFixture, UILayoutRegistryRebuildsParentsFirstAndTakesLateJoiners)
{
    Ref<ScriptRect> a = NewRect("A", 10, 10);
    Ref<ScriptRect> b = NewRect("B", 10, 10, a);
    Ref<ScriptRect> c = NewRect("C", 10, 10, b);
    Ref<ScriptRect> d = NewRect("D", 10, 10);
    auto probe = [this](const Ref<ScriptRect>& rect, const char* label)
    {
        Ref<UILayoutStageProbe> p = Add<UILayoutStageProbe>(rect);
        p->label = label;
        return p;
    };
    Ref<UILayoutStageProbe> pa = probe(a, "A"), pb = probe(b, "B"), pc = probe(c, "C"), pd = probe(d, "D");
    // B adds D while stage 1 is running. Stage 0 is over by then, so D's first entry is D:1, after
    // the elements that were already queued.
    pb->registerIn = UIS::CanvasUpdate::Layout;
    pb->toRegister = pd;
    // C fails in stage 1, yet C:2 is expected as well: one failure ends neither the stage nor the
    // element's later stages.
    pc->throwIn = UIS::CanvasUpdate::Layout;
    // Child first, and twice: one rebuild per stage.
    for (const Ref<UILayoutStageProbe>& p : {pc, pb, pa, pc})
        UIS::CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(p.Get(), p);
    ScriptLogCapture log;
    Frame();
    // Each stage goes through the whole queue before the next one starts, with A before B before C
    // although C was registered first.
    EXPECT_EQ(LayoutTrace(), (Strings{"A:0", "B:0", "C:0", "A:1", "B:1", "C:1", "D:1", "A:2", "B:2", "C:2", "D:2"}));
    Strings messages = log.Take();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("rebuild failed on purpose"), std::string::npos);

    // The queues are empty afterwards; a graphic registration during the
    // graphic phase is refused with an error.
    LayoutTrace().clear();
    Frame();
    EXPECT_TRUE(LayoutTrace().empty());
    // This time the registration comes from within a graphic stage, where the queue does not
    // accept new elements.
    pa->registerIn = UIS::CanvasUpdate::PreRender;
    pa->toRegister = pb;
    pa->registerForGraphic = true;
    UIS::CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(pa.Get(), pa);
    Frame();
    // A graphic registration runs stages 3 and 4 only. B has no entry because its registration was
    // refused, and the single log message is that refusal.
    EXPECT_EQ(LayoutTrace(), (Strings{"A:3", "A:4"}));
    EXPECT_EQ(log.Take().size(), 1u);
    // The flag has to drop once the update ends, or later graphic registrations would be refused
    // too.
    EXPECT_FALSE(UIS::CanvasUpdateRegistry::IsRebuildingGraphics());
}

// Checks that the set's list and its index look-up stay in step through duplicates, removals and
// sorting.
TEST(UILayoutIndexedSet, SwapRemovalRemoveAllAndSort)
{
    UIS::Collections::IndexedSet<int> set;
    for (int v : {10, 20, 30, 20})
        set.Add(v);
    // The second 20 is ignored, so insertion order is kept with one entry per value.
    EXPECT_EQ(set.List(), (std::vector<int>{10, 20, 30}));
    EXPECT_TRUE(set.Remove(20));
    EXPECT_EQ(set.List(), (std::vector<int>{10, 30}));
    // Removing 20 from slot 1 moves the last value, 30, into that slot. Its stored index has to
    // change from 2 to 1 with it.
    EXPECT_EQ(set.IndexOf(30), 1);
    EXPECT_FALSE(set.Remove(20));
    for (int v : {40, 50, 60})
        set.Add(v);
    // 10 30 40 50 60: the two even-tens in a row both go.
    set.RemoveAll([](int v) { return v == 30 || v == 40; });
    // The two matches sit side by side to show that none is passed over when the list closes up
    // after the first removal. 10, 50 and 60 remain.
    EXPECT_EQ(set.Count(), 3);
    EXPECT_FALSE(set.Contains(30) || set.Contains(40));
    // The comparer puts larger values first. Sorting moves entries, so the indices must be
    // rebuilt: 10 is now found at 2.
    set.Sort([](int x, int y) { return x > y; });
    EXPECT_EQ(set.List(), (std::vector<int>{60, 50, 10}));
    EXPECT_EQ(set.IndexOf(10), 2);
}

// Each case puts one or more elements on the same rect and asks for the single preferred width
// that results from them.
TEST_F(UILayoutFixture, UILayoutUtilityPriorityRule)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<float, int32_t>> elements; // preferred width, priority
        float preferredWidth;
    };
    const Case cases[] = {
        {"higher priority wins with a smaller value", {{50, 1}, {80, 0}}, 50},
        {"unset higher priority falls back", {{-1, 1}, {80, 0}}, 80},
        {"equal priority takes the largest", {{30, 0}, {60, 0}}, 60},
        {"nothing specified gives the default", {{-1, 0}}, 0},
    };
    for (const Case& c : cases)
    {
        Ref<ScriptRect> rect = NewRect(c.name, 10, 10);
        for (const auto& [width, priority] : c.elements)
            AddElement(rect, -1, width, -1, -1, -1, -1, priority);
        EXPECT_EQ(UIS::LayoutUtility::GetPreferredWidth(rect), c.preferredWidth) << c.name;
    }
    // Preferred is never below min.
    Ref<ScriptRect> rect = NewRect("min above preferred", 10, 10);
    // The minimum of 100 exceeds the preferred 40, so the larger of the two is returned.
    AddElement(rect, 100, 40, -1);
    EXPECT_EQ(UIS::LayoutUtility::GetPreferredWidth(rect), 100.0f);
    // A disabled element does not count.
    Ref<ScriptRect> off = NewRect("disabled", 10, 10);
    // Enabled, this element would give 70; the expected 0 is the default for a rect where nothing
    // counts.
    AddElement(off, -1, 70, -1)->set_enabled(false);
    EXPECT_EQ(UIS::LayoutUtility::GetPreferredWidth(off), 0.0f);
}

// Gives two equal children (min 50, preferred 100, spacing 10) to rows of different widths, and
// checks how the space is divided and where the remainder goes.
TEST_F(UILayoutFixture, UILayoutHorizontalGroupSharesTheRow)
{
    struct Case
    {
        const char* name;
        float width;
        bool forceExpand;
        OrvexEngine::TextAnchor alignment;
        // Expected left insets of the first and second child, and the width they share.
        float x0, x1, w;
    };
    // At 300 wide, 300 - 210 = 90 is left over, and centring starts the row at 45, the second
    // child at 45 + 100 + 10 = 155. At 160 the row is (160 - 110) / (210 - 110) = half way from
    // min to preferred, so each child gets 75. Forced expansion splits the 90 evenly, giving 100 +
    // 45 = 145 each with nothing left to align.
    const Case cases[] = {
        {"preferred fits, upper left", 300, false, OrvexEngine::TextAnchor::UpperLeft, 0, 110, 100},
        {"preferred fits, upper centre", 300, false, OrvexEngine::TextAnchor::UpperCenter, 45, 155, 100},
        {"between min and preferred", 160, false, OrvexEngine::TextAnchor::UpperLeft, 0, 85, 75},
        {"force expand shares the rest", 300, true, OrvexEngine::TextAnchor::UpperCenter, 0, 155, 145},
    };
    for (const Case& c : cases)
    {
        Ref<ScriptRect> group = NewRect(c.name, c.width, 100);
        Ref<UIS::HorizontalLayoutGroup> h = Add<UIS::HorizontalLayoutGroup>(group);
        h->set_spacing(10);
        h->set_childForceExpandWidth(c.forceExpand);
        h->set_childAlignment(c.alignment);
        // The children start at 1 x 1, so the expected widths can come only from the layout.
        Ref<ScriptRect> first = NewRect("first", 1, 1, group);
        Ref<ScriptRect> second = NewRect("second", 1, 1, group);
        // Flexible width is 0, so a child grows past its preferred size only where the group
        // forces expansion.
        AddElement(first, 50, 100, 0);
        AddElement(second, 50, 100, 0);
        // Marking a child lays out the group it belongs to.
        UIS::LayoutRebuilder::MarkLayoutForRebuild(second);
        Frame();
        // The totals depend on children and spacing, not on the row's own width: 50 + 50 + 10 =
        // 110 and 100 + 100 + 10 = 210.
        EXPECT_EQ(h->get_minWidth(), 110.0f) << c.name;
        EXPECT_EQ(h->get_preferredWidth(), 210.0f) << c.name;
        EXPECT_FLOAT_EQ(Horizontal(first).first, c.x0) << c.name;
        EXPECT_FLOAT_EQ(Horizontal(second).first, c.x1) << c.name;
        EXPECT_FLOAT_EQ(Horizontal(first).second, c.w) << c.name;
        EXPECT_FLOAT_EQ(Horizontal(second).second, c.w) << c.name;
    }
}

TEST_F(UILayoutFixture, UILayoutAcrossTheRowPaddingAndIgnoredChildren)
{
    Ref<ScriptRect> group = NewRect("group", 300, 100);
    Ref<UIS::HorizontalLayoutGroup> h = Add<UIS::HorizontalLayoutGroup>(group);
    // Forced expansion would stretch both children; with it off, each child's own flexible height
    // decides.
    h->set_childForceExpandHeight(false);
    h->get_padding()->set_top(10);
    h->get_padding()->set_bottom(10);
    Ref<ScriptRect> fixed = NewRect("fixed", 1, 1, group);
    // Preferred height 40 and flexible height 0, so this one keeps 40. The next differs only in a
    // flexible height of 1 and fills the 100 - 10 - 10 = 80 inside the padding.
    AddElement(fixed, 0, 100, 0, 0, 40, 0);
    Ref<ScriptRect> stretchy = NewRect("stretchy", 1, 1, group);
    AddElement(stretchy, 0, 100, 0, 0, 40, 1);
    Ref<ScriptRect> ignored = NewRect("ignored", 33, 33, group);
    Ref<UIS::LayoutElement> ignorer = Add<UIS::LayoutElement>(ignored);
    ignorer->set_ignoreLayout(true);
    ignorer->set_enabled(false); // still keeps its object out
    UIS::LayoutRebuilder::MarkLayoutForRebuild(group);
    Frame();
    EXPECT_EQ(Vertical(fixed), std::make_pair(10.0f, 40.0f));
    EXPECT_EQ(Vertical(stretchy), std::make_pair(10.0f, 80.0f));
    // The ignored child is not collected at all, so it takes no room in the row and keeps the 33
    // it was created with.
    EXPECT_EQ(h->get_rectChildren().size(), 2u);
    EXPECT_EQ(ignored->get_sizeDelta().x, 33.0f);
    // Middle alignment halves the spare height: 10 + (80 - 40) / 2 = 30. There is no explicit mark
    // before the frame, so the setter itself has to queue the rebuild.
    h->set_childAlignment(OrvexEngine::TextAnchor::MiddleLeft);
    Frame();
    EXPECT_EQ(Vertical(fixed), std::make_pair(30.0f, 40.0f));
}

// Places five children in 100 x 100 cells without spacing, first with a free column count filled
// from the lower right, then with fixed rows filled column by column.
TEST_F(UILayoutFixture, UILayoutGridOfFiveChildren)
{
    Ref<ScriptRect> grid = NewRect("grid", 250, 400);
    Ref<UIS::GridLayoutGroup> g = Add<UIS::GridLayoutGroup>(grid);
    g->set_startCorner(UIS::GridLayoutGroup::Corner::LowerRight);
    std::vector<Ref<ScriptRect>> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back(NewRect("cell", 1, 1, grid));
    UIS::LayoutRebuilder::MarkLayoutForRebuild(grid);
    Frame();
    // With a free column count the minimum is a single column, and the preferred width comes from
    // a roughly square block: the square root of 5 rounded up is 3 columns.
    EXPECT_EQ(g->get_minWidth(), 100.0f);
    EXPECT_EQ(g->get_preferredWidth(), 300.0f);
    EXPECT_EQ(g->get_minHeight(), 300.0f); // 2 columns fit in 250: 3 rows
    // From the lower right: child 0 in the bottom-right cell of the 2 x 3 block.
    EXPECT_EQ(Horizontal(cells[0]), std::make_pair(100.0f, 100.0f));
    // The block is 2 x 3 cells, 200 by 300, so its bottom row starts 200 below the top.
    EXPECT_EQ(Vertical(cells[0]), std::make_pair(200.0f, 100.0f));
    // The fill runs leftwards from the right-hand corner, so the second child lands in the left
    // column of the same row.
    EXPECT_EQ(Horizontal(cells[1]), std::make_pair(0.0f, 100.0f));
    // Child 4 falls in row 4 / 2 = 2 counted from the bottom, which is the top row.
    EXPECT_EQ(Vertical(cells[4]), std::make_pair(0.0f, 100.0f));

    // Two fixed rows filled column by column: 3 columns.
    g->set_startCorner(UIS::GridLayoutGroup::Corner::UpperLeft);
    g->set_constraint(UIS::GridLayoutGroup::Constraint::FixedRowCount);
    // On the vertical axis child 1 goes below child 0, and child 2 starts the second column at
    // 100. Five children in two rows need 5 / 2 rounded up, 3 columns.
    g->set_startAxis(UIS::GridLayoutGroup::Axis::Vertical);
    Frame();
    EXPECT_EQ(g->get_preferredWidth(), 300.0f);
    EXPECT_EQ(Horizontal(cells[1]).first, 0.0f);
    EXPECT_EQ(Vertical(cells[1]).first, 100.0f);
    EXPECT_EQ(Horizontal(cells[2]).first, 100.0f);
    // The count is held at 1 or more, so 0 reads back as 1.
    g->set_constraintCount(0);
    EXPECT_EQ(g->get_constraintCount(), 1);
}

TEST_F(UILayoutFixture, UILayoutFittersSizeTheirOwnRect)
{
    // The content size fitter takes its element's preferred size.
    Ref<ScriptRect> fitted = NewRect("fitted", 10, 10);
    AddElement(fitted, 20, 120, -1, 5, 30, -1);
    Ref<UIS::ContentSizeFitter> fitter = Add<UIS::ContentSizeFitter>(fitted);
    // The two axes use different modes: the width takes the preferred 120, the height the minimum
    // 5 and not the preferred 30.
    fitter->set_horizontalFit(UIS::ContentSizeFitter::FitMode::PreferredSize);
    fitter->set_verticalFit(UIS::ContentSizeFitter::FitMode::MinSize);
    Frame();
    EXPECT_EQ(fitted->get_sizeDelta(), Vector2(120, 5));

    // The aspect ratio fitter: inside and around a 400 x 400 parent, and
    // height from width.
    struct Case
    {
        UIS::AspectRatioFitter::AspectMode mode;
        float ratio;
        float width, height;
    };
    // Ratio is width over height. Inside 400 x 400, ratio 2 keeps the width and gets 400 / 2 = 200
    // high; around it, the height stays 400 and the width becomes 800. In the last case the rect's
    // own width of 200 gives 200 / 4 = 50, replacing the initial 70.
    const Case cases[] = {
        {UIS::AspectRatioFitter::AspectMode::FitInParent, 2, 400, 200},
        {UIS::AspectRatioFitter::AspectMode::EnvelopeParent, 2, 800, 400},
        {UIS::AspectRatioFitter::AspectMode::WidthControlsHeight, 4, 200, 50},
    };
    Ref<ScriptRect> parent = NewRect("parent", 400, 400);
    for (const Case& c : cases)
    {
        Ref<ScriptRect> rect = NewRect("aspect", 200, 70, parent);
        Ref<UIS::AspectRatioFitter> aspect = Add<UIS::AspectRatioFitter>(rect);
        aspect->set_aspectRatio(c.ratio);
        // No frame is sent before the checks, so the fitter must resize the rect during the setter
        // call.
        aspect->set_aspectMode(c.mode);
        // Reads the resulting rect and not the size delta, which equals the size only while both
        // anchors coincide.
        EXPECT_FLOAT_EQ(rect->get_rect().get_width(), c.width) << int(c.mode);
        EXPECT_FLOAT_EQ(rect->get_rect().get_height(), c.height) << int(c.mode);
    }
}

TEST_F(UILayoutFixture, UILayoutCanvasScalerScalesTheCanvas)
{
    // The screen callbacks capture nothing, so the values they report must have static storage.
    // Changing s_Dpi later changes what the scaler reads on its next Update.
    static int32_t s_Width, s_Height;
    static float s_Dpi;
    static const UIS::CanvasScaler::ScreenSource screen = {[] { return s_Width; }, [] { return s_Height; },
                                                           [] { return s_Dpi; }};
    // The scaler class keeps using this source until it is replaced, so the last line of the test
    // puts back the default with null.
    UIS::CanvasScaler::SetScreenSource(&screen);
    s_Width = 1600;
    s_Height = 600;
    s_Dpi = 326;
    Ref<ScriptRect> root = NewRect("canvas", 10, 10);
    std::string error;
    ASSERT_NE(AddComponent(*static_cast<::Transform*>(OrvexEngine::GetNativeObject(root.Get()))->GetGameObjectPtr(),
                           ClassID(Canvas), &error),
              nullptr)
        << error;
    Ref<OrvexEngine::Canvas> canvas = root->GetComponent<OrvexEngine::Canvas>();
    // The render mode is set on the native canvas before the scaler is added, so the scaler starts
    // out on a root overlay canvas.
    static_cast<UI::Canvas*>(OrvexEngine::GetNativeObject(canvas.Get()))->SetRenderMode(0); // overlay
    Ref<UIS::CanvasScaler> scaler = Add<UIS::CanvasScaler>(root);
    ASSERT_TRUE(ES::IsAlive(canvas));
    ASSERT_TRUE(ES::IsAlive(scaler->m_Canvas));
    ASSERT_TRUE(canvas->get_isRootCanvas());
    struct Case
    {
        UIS::CanvasScaler::ScaleMode mode;
        UIS::CanvasScaler::ScreenMatchMode match;
        float matchWidthOrHeight;
        float dpi;
        float scale, referencePixelsPerUnit;
    };
    // The screen is 2 times the reference width and 1 times its height. Matching 0 takes the
    // width's factor, 1 the height's, and 0.5 blends their logarithms: 2 to the power 0.5 is the
    // square root of 2. Expand takes the smaller factor, Shrink the larger. Physical size divides
    // dpi by 72 points per inch, and a dpi of 0 falls back to 96; its pixels per unit are 100 * 72
    // / 96 = 75.
    const Case cases[] = {
        {UIS::CanvasScaler::ScaleMode::ScaleWithScreenSize, UIS::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0,
         326, 2, 100},
        {UIS::CanvasScaler::ScaleMode::ScaleWithScreenSize, UIS::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1,
         326, 1, 100},
        {UIS::CanvasScaler::ScaleMode::ScaleWithScreenSize, UIS::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight,
         0.5f, 326, std::sqrt(2.0f), 100},
        {UIS::CanvasScaler::ScaleMode::ScaleWithScreenSize, UIS::CanvasScaler::ScreenMatchMode::Expand, 0, 326, 1, 100},
        {UIS::CanvasScaler::ScaleMode::ScaleWithScreenSize, UIS::CanvasScaler::ScreenMatchMode::Shrink, 0, 326, 2, 100},
        {UIS::CanvasScaler::ScaleMode::ConstantPhysicalSize, UIS::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0,
         326, 326.0f / 72.0f, 75},
        {UIS::CanvasScaler::ScaleMode::ConstantPhysicalSize, UIS::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0,
         0, 96.0f / 72.0f, 75},
    };
    for (const Case& c : cases)
    {
        scaler->set_uiScaleMode(c.mode);
        scaler->set_screenMatchMode(c.match);
        scaler->set_matchWidthOrHeight(c.matchWidthOrHeight);
        s_Dpi = c.dpi;
        scaler->Update();
        EXPECT_FLOAT_EQ(canvas->get_scaleFactor(), c.scale) << int(c.mode) << " " << int(c.match);
        EXPECT_FLOAT_EQ(canvas->get_referencePixelsPerUnit(), c.referencePixelsPerUnit);
    }
    // Still the scale of the last case, 96 / 72.
    EXPECT_NEAR(canvas->get_scaleFactor(), 1.3333334f, 1e-6f);
    s_Dpi = 326;
    scaler->Update();
    EXPECT_NEAR(canvas->get_scaleFactor(), 4.5277777f, 1e-6f);
    // The same scale next frame is not written again.
    canvas->set_scaleFactor(3.0f);
    // The canvas holds 3 while the computed scale is still 326 / 72. The 3 survives because the
    // scaler compares with the value it last applied, not with the canvas.
    scaler->Update();
    EXPECT_EQ(canvas->get_scaleFactor(), 3.0f);
    // Disabling the scaler gives the canvas its neutral scale back.
    scaler->set_enabled(false);
    EXPECT_EQ(canvas->get_scaleFactor(), 1.0f);
    UIS::CanvasScaler::SetScreenSource(nullptr);
}
} // namespace

namespace
{
TEST_F(UILayoutFixture, UILayoutFitterSizesTheRectBeforeItsGroupPlacesChildren)
{
    // A group that is also fitted to its content's preferred width: the row
    // is placed inside the width the fitter just set.
    Ref<ScriptRect> group = NewRect("fitted group", 50, 100);
    Ref<UIS::HorizontalLayoutGroup> h = Add<UIS::HorizontalLayoutGroup>(group);
    h->set_childForceExpandWidth(false);
    h->set_childAlignment(OrvexEngine::TextAnchor::UpperRight);
    // The group was added first, so running the components in the order they were added would
    // place the child before the width changed from 50 to 120.
    Ref<UIS::ContentSizeFitter> fitter = Add<UIS::ContentSizeFitter>(group);
    fitter->set_horizontalFit(UIS::ContentSizeFitter::FitMode::PreferredSize);
    Ref<ScriptRect> child = NewRect("child", 1, 1, group);
    AddElement(child, 10, 120, 0);
    Frame();
    EXPECT_EQ(group->get_sizeDelta().x, 120.0f);
    // Placed in the 50-wide rect, a right-aligned child would sit at -70.
    EXPECT_EQ(Horizontal(child), std::make_pair(0.0f, 120.0f));
}

TEST_F(UILayoutFixture, UILayoutMarkingWithoutAnActiveControllerDoesNothing)
{
    Ref<ScriptRect> group = NewRect("disabled group", 300, 100);
    // The group is present but disabled, so neither the child nor the group itself leads to a
    // controller that could do the layout.
    Add<UIS::HorizontalLayoutGroup>(group)->set_enabled(false);
    Ref<ScriptRect> child = NewRect("child", 7, 7, group);
    AddElement(child, 50, 100, 0);
    // Uses up whatever the set-up queued, so that the next frame reflects the two marks alone.
    Frame();
    UIS::LayoutRebuilder::MarkLayoutForRebuild(child);
    UIS::LayoutRebuilder::MarkLayoutForRebuild(group);
    Frame();
    EXPECT_EQ(child->get_sizeDelta(), Vector2(7, 7));
}
} // namespace

namespace
{
TEST_F(UILayoutFixture, UILayoutGroupReadsItsAlignmentUnderTheFormerName)
{
    using namespace StoredFieldTesting;
    // Writes a small field store by hand, holding the alignment under the name m_Alignment, and
    // reads it into a group whose property is called childAlignment.
    StoredLayout stored = StoreFields(
        [](auto& transfer)
        {
            // The values run row by row from the upper left, three to a row, so the middle of the
            // second row is 3 + 1 = 4.
            int32_t alignment = 4; // middle centre
            transfer.Transfer(alignment, "m_Alignment");
        });
    Ref<UIS::HorizontalLayoutGroup> group = Add<UIS::HorizontalLayoutGroup>(NewRect("stored group", 10, 10));
    ASSERT_TRUE(ReadStoredFields(stored, *group));
    EXPECT_EQ(group->get_childAlignment(), OrvexEngine::TextAnchor::MiddleCenter);
}
} // namespace
} // namespace LayoutTestsCpp
