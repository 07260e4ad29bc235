// The UI's automatic layout over a tree of 1 000 rect transforms: a vertical
// group of 9 rows, each a horizontal group of 10 columns, each a vertical
// group of 10 leaves carrying a layout element.
//   UILayoutFullRebuild1000      every rect of the tree marked for rebuild (as
//                                when the tree is enabled), then the frame's
//                                layout update
//   UILayoutLeafChangeRebuild1000  one leaf's preferred width changes, then the
//                                frame's layout update
// A change anywhere marks the tree's layout root, and the root is rebuilt
// whole, so the ratio shows what the marking of the other 999 rects adds.
// Report the ratio of the medians of interleaved repetitions:
//   orvex_bench --benchmark_filter='^BM_UILayout' --benchmark_repetitions=9
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include "Bench/BenchSupport.h"

#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/UI/RegisterUIClasses.h"
#include "ScriptAPI/UI/LayoutGroups.h"

namespace UILayoutBenchDetail
{
using ScriptRuntime::Ref;
namespace UIS = OrvexEngine::UI;
using ScriptRect = OrvexEngine::RectTransform;

constexpr int kRows = 9;
constexpr int kColumns = 10;
constexpr int kLeaves = 10;
constexpr int kRects = 1 + kRows + kRows * kColumns + kRows * kColumns * kLeaves;
static_assert(kRects == 1000);

void EnsureUILayoutClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    EnsureBenchScriptManager();
    if (!ClassCallbacksRegistered(ClassID(RectTransform)))
        RegisterUIClassCallbacks();
    Object::InitializeAllClasses();
    UI::RectTransform::InitializeClass();
    UI::Canvas::InitializeClass();
    BuildClassMessageTables();
    // Rect transforms get their script class.
    GetMonoManager().RebuildClassIDToScriptingClass();
}

// The tree, laid out once; destroyed with the scope.
struct LayoutTree
{
    GameObject* rootObject = nullptr;
    std::vector<Ref<ScriptRect>> rects;
    std::vector<Ref<UIS::LayoutElement>> leaves;
    Ref<ScriptRect> lastColumnOfFirstRow;

    LayoutTree()
    {
        EnsureUILayoutClasses();
        Ref<ScriptRect> root = NewRect(nullptr, 1200, 1000);
        Ref<UIS::VerticalLayoutGroup> rows = Add<UIS::VerticalLayoutGroup>(root);
        rows->set_spacing(4);
        for (int r = 0; r < kRows; ++r)
        {
            Ref<ScriptRect> row = NewRect(root, 1, 1);
            Ref<UIS::HorizontalLayoutGroup> columns = Add<UIS::HorizontalLayoutGroup>(row);
            columns->set_spacing(2);
            // Columns and leaves keep their preferred widths, so a wider leaf moves the columns after it.
            columns->set_childForceExpandWidth(false);
            for (int c = 0; c < kColumns; ++c)
            {
                Ref<ScriptRect> column = NewRect(row, 1, 1);
                Ref<UIS::VerticalLayoutGroup> cells = Add<UIS::VerticalLayoutGroup>(column);
                cells->set_spacing(1);
                cells->set_childForceExpandWidth(false);
                if (r == 0 && c == kColumns - 1)
                    lastColumnOfFirstRow = column;
                for (int l = 0; l < kLeaves; ++l)
                {
                    Ref<ScriptRect> leaf = NewRect(column, 1, 1);
                    Ref<UIS::LayoutElement> element = Add<UIS::LayoutElement>(leaf);
                    element->set_minWidth(10.0f + float(l));
                    element->set_preferredWidth(30.0f + float((r + c + l) % 7));
                    element->set_minHeight(4.0f);
                    element->set_preferredHeight(8.0f + float(l % 3));
                    element->set_flexibleHeight(l == 0 ? 1.0f : 0.0f);
                    leaves.push_back(element);
                }
            }
        }
        Update();
    }
    ~LayoutTree()
    {
        leaves.clear();
        rects.clear();
        lastColumnOfFirstRow = nullptr;
        DestroyObjectWithChecks(rootObject);
        Update();
    }
    static void Update() { UIS::CanvasUpdateRegistry::instance().PerformUpdate(); }

    Ref<ScriptRect> NewRect(const Ref<ScriptRect>& parent, float w, float h)
    {
        GameObject& go = CreateGameObject("LayoutBenchRect", "RectTransform", nullptr);
        auto& rect = static_cast<UI::RectTransform&>(go.GetTransform());
        if (parent)
            rect.SetParent(static_cast<::Transform*>(OrvexEngine::GetNativeObject(parent.Get())), false);
        else
            rootObject = &go;
        rect.SetAnchorMin(Vector2f(0.5f, 0.5f));
        rect.SetAnchorMax(Vector2f(0.5f, 0.5f));
        rect.SetSizeDelta(Vector2f(w, h));
        rects.push_back(ScriptRuntime::As<ScriptRect>(Ref<ScriptRuntime::Object>(GetOrCreateScriptingWrapper(&rect))));
        return rects.back();
    }
    template <class T>
    static Ref<T> Add(const Ref<ScriptRect>& rect)
    {
        return rect->get_gameObject()->AddComponent<T>();
    }
    float LastColumnX() const { return lastColumnOfFirstRow->get_anchoredPosition().x; }
};
} // namespace UILayoutBenchDetail

using namespace UILayoutBenchDetail;

static void BM_UILayoutFullRebuild1000(benchmark::State& state)
{
    LayoutTree tree;
    // The first update placed the leaves: each took its column's width.
    if (tree.rects.back()->get_sizeDelta().x <= 1.0f)
    {
        state.SkipWithError("the tree was not laid out");
        return;
    }
    for (auto _ : state)
    {
        for (const Ref<ScriptRect>& rect : tree.rects)
            UIS::LayoutRebuilder::MarkLayoutForRebuild(rect);
        LayoutTree::Update();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRects);
}
BENCHMARK(BM_UILayoutFullRebuild1000)->Unit(benchmark::kMicrosecond);

static void BM_UILayoutLeafChangeRebuild1000(benchmark::State& state)
{
    LayoutTree tree;
    // The first leaf of the first column, toggled between two widths: the
    // widest in its column either way, so every change moves the columns after it.
    const Ref<UIS::LayoutElement>& leaf = tree.leaves.front();
    const float widths[2] = {60.0f, 80.0f};
    leaf->set_preferredWidth(widths[0]);
    LayoutTree::Update();
    const float narrowX = tree.LastColumnX();
    leaf->set_preferredWidth(widths[1]);
    LayoutTree::Update();
    if (!(tree.LastColumnX() - narrowX > 19.0f))
    {
        state.SkipWithError("a leaf change did not move the row's last column");
        return;
    }
    int toggle = 0;
    for (auto _ : state)
    {
        toggle ^= 1;
        leaf->set_preferredWidth(widths[toggle]);
        LayoutTree::Update();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRects);
}
BENCHMARK(BM_UILayoutLeafChangeRebuild1000)->Unit(benchmark::kMicrosecond);
