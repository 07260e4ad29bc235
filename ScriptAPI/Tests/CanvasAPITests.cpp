#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Platform/Modules/UICanvasModule.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/UI/RegisterUIClasses.h"
#include "ScriptAPI/Canvas.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

namespace CanvasAPITestsCpp
{

namespace SR = ScriptRuntime;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptCanvas = OrvexEngine::Canvas;
using ScriptRect = OrvexEngine::RectTransform;
using ScriptRenderer = OrvexEngine::CanvasRenderer;
using Edge = OrvexEngine::RectTransform::Edge;

namespace
{
::testing::AssertionResult Near2(Vector2 expected, Vector2 actual, float tolerance = 1e-4f)
{
    if (std::fabs(expected.x - actual.x) <= tolerance && std::fabs(expected.y - actual.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected (" << expected.x << ", " << expected.y << ") got (" << actual.x
                                         << ", " << actual.y << ")";
}
::testing::AssertionResult Near3(Vector3 expected, Vector3 actual, float tolerance = 1e-4f)
{
    if (std::fabs(expected.x - actual.x) <= tolerance && std::fabs(expected.y - actual.y) <= tolerance &&
        std::fabs(expected.z - actual.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ") got (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

class CanvasAPITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptAPITesting::InitializeModuleClassesForScriptAPI();
        static const bool registered = []
        {
            RegisterUIClassCallbacks();
            Object::InitializeAllClasses();
            UI::RectTransform::InitializeClass();
            UI::CanvasGroup::InitializeClass();
            UI::Canvas::InitializeClass();
            UI::CanvasRenderer::InitializeClass();
            BuildClassMessageTables();
            return true;
        }();
        (void)registered;
        GetMonoManager().RebuildClassIDToScriptingClass();
    }
    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (GameObject* go = dynamic_pptr_cast<GameObject>(FindObjectByInstanceID(*it)))
                DestroyObjectWithChecks(go);
        ScriptCanvas::willRenderCanvases = nullptr;
        ScriptRect::reapplyDrivenProperties = nullptr;
    }

    // A game object with a rect transform of size 100 x 50 around its centre.
    UI::RectTransform& NewRect(const char* name, ::Transform* parent = nullptr)
    {
        GameObject& go = CreateGameObject(name, "RectTransform", nullptr);
        m_Objects.push_back(go.GetInstanceID());
        auto& rect = static_cast<UI::RectTransform&>(go.GetTransform());
        if (parent != nullptr)
            rect.SetParent(parent, false);
        rect.SetAnchorMin(Vector2f(0.5f, 0.5f));
        rect.SetAnchorMax(Vector2f(0.5f, 0.5f));
        rect.SetSizeDelta(Vector2f(100.0f, 50.0f));
        return rect;
    }
    template <class Native>
    Native& Add(::Transform& t, int classID)
    {
        std::string error;
        auto* component = static_cast<Native*>(AddComponent(*t.GetGameObjectPtr(), classID, &error));
        EXPECT_NE(nullptr, component) << error;
        return *component;
    }
    template <class T>
    static SR::Ref<T> Script(::Object& native)
    {
        return SR::As<T>(SR::Ref<SR::Object>(GetOrCreateScriptingWrapper(&native)));
    }

    std::vector<int> m_Objects;
};

TEST_F(CanvasAPITest, RectTransformsWrapAsTheirOwnScriptClassAndReadTheNativeValues)
{
    UI::RectTransform& native = NewRect("rect");
    SR::Ref<ScriptRect> rect = Script<ScriptRect>(native);
    ASSERT_TRUE(rect) << "a rect transform's wrapper is an OrvexEngine.RectTransform";
    rect->set_pivot(Vector2(0.25f, 0.75f));
    rect->set_anchoredPosition(Vector2(3.0f, -4.0f));
    EXPECT_EQ(0.25f, native.GetPivot().x);
    EXPECT_EQ(-4.0f, native.GetAnchoredPosition().y);
    const OrvexEngine::Rect r = rect->get_rect();
    EXPECT_FLOAT_EQ(-25.0f, r.m_XMin);
    EXPECT_FLOAT_EQ(-37.5f, r.m_YMin);
    EXPECT_FLOAT_EQ(100.0f, r.m_Width);
    EXPECT_FLOAT_EQ(50.0f, r.m_Height);
}

TEST_F(CanvasAPITest, SettersIgnoreChangesWithinTheTolerance)
{
    SR::Ref<ScriptRect> rect = Script<ScriptRect>(NewRect("rect"));
    rect->set_anchoredPosition(Vector2(10.0f, 20.0f));
    rect->set_anchoredPosition(Vector2(10.00005f, 20.0f));
    EXPECT_EQ(10.0f, rect->get_anchoredPosition().x) << "5e-5 is inside the 8e-5 tolerance";
    rect->set_anchoredPosition(Vector2(10.0001f, 20.0f));
    EXPECT_EQ(10.0001f, rect->get_anchoredPosition().x);
}

TEST_F(CanvasAPITest, InsetAndSizeFromEachParentEdge)
{
    struct Case
    {
        Edge edge;
        int axis;
        float anchor;
        float position;
    };
    // Pivot 0.5 on both axes, inset 10, size 100.
    const Case cases[] = {
        {Edge::Left, 0, 0.0f, 60.0f},
        {Edge::Right, 0, 1.0f, -60.0f},
        {Edge::Top, 1, 1.0f, -60.0f},
        {Edge::Bottom, 1, 0.0f, 60.0f},
    };
    for (const Case& c : cases)
    {
        SR::Ref<ScriptRect> rect = Script<ScriptRect>(NewRect("rect"));
        rect->set_anchoredPosition(Vector2(7.0f, 7.0f));
        rect->SetInsetAndSizeFromParentEdge(c.edge, 10.0f, 100.0f);
        const int other = 1 - c.axis;
        SCOPED_TRACE(int(c.edge));
        EXPECT_EQ(c.anchor, rect->get_anchorMin().get_Item(c.axis));
        EXPECT_EQ(c.anchor, rect->get_anchorMax().get_Item(c.axis));
        EXPECT_EQ(100.0f, rect->get_sizeDelta().get_Item(c.axis));
        EXPECT_EQ(c.position, rect->get_anchoredPosition().get_Item(c.axis));
        EXPECT_EQ(0.5f, rect->get_anchorMin().get_Item(other)) << "the other axis keeps its values";
        EXPECT_EQ(7.0f, rect->get_anchoredPosition().get_Item(other));
    }
}

TEST_F(CanvasAPITest, SizeWithCurrentAnchorsSubtractsTheParentsShare)
{
    UI::RectTransform& parent = NewRect("parent");
    parent.SetSizeDelta(Vector2f(200.0f, 80.0f));
    SR::Ref<ScriptRect> child = Script<ScriptRect>(NewRect("child", &parent));
    child->set_anchorMin(Vector2(0.0f, 0.25f));
    child->set_anchorMax(Vector2(0.5f, 0.75f));
    EXPECT_TRUE(Near2(Vector2(200.0f, 80.0f), child->GetParentSize()));
    child->SetSizeWithCurrentAnchors(ScriptRect::Axis::Horizontal, 150.0f);
    child->SetSizeWithCurrentAnchors(ScriptRect::Axis::Vertical, 10.0f);
    EXPECT_TRUE(Near2(Vector2(50.0f, -30.0f), child->get_sizeDelta()));
    EXPECT_FLOAT_EQ(150.0f, child->get_rect().m_Width);

    SR::Ref<ScriptRect> top = Script<ScriptRect>(parent);
    EXPECT_TRUE(Near2(Vector2(0.0f, 0.0f), top->GetParentSize())) << "no parent rect transform";
}

TEST_F(CanvasAPITest, CornersInLocalAndWorldSpaceAndShortArraysRefused)
{
    UI::RectTransform& native = NewRect("rect");
    native.SetPosition(Vector3f(10.0f, 20.0f, 5.0f));
    SR::Ref<ScriptRect> rect = Script<ScriptRect>(native);
    auto corners = SR::ArrayRef<Vector3>::New(4);
    rect->GetLocalCorners(corners);
    EXPECT_TRUE(Near3(Vector3(-50, -25, 0), corners[0]));
    EXPECT_TRUE(Near3(Vector3(-50, 25, 0), corners[1]));
    EXPECT_TRUE(Near3(Vector3(50, 25, 0), corners[2]));
    EXPECT_TRUE(Near3(Vector3(50, -25, 0), corners[3]));
    rect->GetWorldCorners(corners);
    EXPECT_TRUE(Near3(Vector3(-40, -5, 5), corners[0]));
    EXPECT_TRUE(Near3(Vector3(60, 45, 5), corners[2]));

    auto shortArray = SR::ArrayRef<Vector3>::New(3);
    shortArray[0] = Vector3(1, 2, 3);
    for (bool world : {false, true})
    {
        ConsoleCapture console;
        if (world)
            rect->GetWorldCorners(shortArray);
        else
            rect->GetLocalCorners(shortArray);
        rect->GetLocalCorners(SR::ArrayRef<Vector3>());
        EXPECT_TRUE(console.Contains(world ? "GetWorldCorners" : "GetLocalCorners")) << console.AllText();
        EXPECT_TRUE(Near3(Vector3(1, 2, 3), shortArray[0])) << "nothing written";
    }
}

TEST_F(CanvasAPITest, FlipsOnOneAxisAndAcrossTheAxes)
{
    UI::RectTransform& parentNative = NewRect("parent");
    UI::RectTransform& childNative = NewRect("child", &parentNative);
    SR::Ref<ScriptRect> parent = Script<ScriptRect>(parentNative);
    SR::Ref<ScriptRect> child = Script<ScriptRect>(childNative);
    for (const SR::Ref<ScriptRect>& r : {parent, child})
    {
        r->set_pivot(Vector2(0.2f, 0.4f));
        r->set_anchorMin(Vector2(0.1f, 0.3f));
        r->set_anchorMax(Vector2(0.6f, 0.9f));
        r->set_anchoredPosition(Vector2(5.0f, 8.0f));
        r->set_sizeDelta(Vector2(30.0f, 12.0f));
    }

    OrvexEngine::RectTransformUtility::FlipLayoutOnAxis(parent, 0, true, false);
    EXPECT_TRUE(Near2(Vector2(0.8f, 0.4f), parent->get_pivot()));
    EXPECT_TRUE(Near2(Vector2(5.0f, 8.0f), parent->get_anchoredPosition())) << "only the pivot moves";
    EXPECT_TRUE(Near2(Vector2(0.1f, 0.3f), parent->get_anchorMin()));
    EXPECT_TRUE(Near2(Vector2(0.2f, 0.4f), child->get_pivot())) << "not recursive";

    OrvexEngine::RectTransformUtility::FlipLayoutOnAxis(parent, 1, true, true);
    // The child flips with positions even though the parent keeps its own.
    EXPECT_TRUE(Near2(Vector2(0.2f, 0.6f), child->get_pivot()));
    EXPECT_TRUE(Near2(Vector2(5.0f, -8.0f), child->get_anchoredPosition()));
    EXPECT_TRUE(Near2(Vector2(0.1f, 0.1f), child->get_anchorMin()));
    EXPECT_TRUE(Near2(Vector2(0.6f, 0.7f), child->get_anchorMax()));
    EXPECT_TRUE(Near2(Vector2(0.8f, 0.6f), parent->get_pivot()));
    EXPECT_TRUE(Near2(Vector2(5.0f, 8.0f), parent->get_anchoredPosition()));

    OrvexEngine::RectTransformUtility::FlipLayoutAxes(child, false, false);
    EXPECT_TRUE(Near2(Vector2(0.6f, 0.2f), child->get_pivot()));
    EXPECT_TRUE(Near2(Vector2(12.0f, 30.0f), child->get_sizeDelta()));
    EXPECT_TRUE(Near2(Vector2(-8.0f, 5.0f), child->get_anchoredPosition()));
    EXPECT_TRUE(Near2(Vector2(0.1f, 0.1f), child->get_anchorMin()));
    EXPECT_TRUE(Near2(Vector2(0.7f, 0.6f), child->get_anchorMax()));
    OrvexEngine::RectTransformUtility::FlipLayoutAxes(nullptr, false, true);
}

TEST_F(CanvasAPITest, ScreenPointsOntoTheRectanglesPlane)
{
    UI::RectTransform& native = NewRect("rect");
    native.SetPosition(Vector3f(10.0f, 20.0f, 3.0f));
    SR::Ref<ScriptRect> rect = Script<ScriptRect>(native);
    Vector2 local(9, 9);
    ASSERT_TRUE(
        OrvexEngine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, Vector2(15, 26), nullptr, local));
    EXPECT_TRUE(Near2(Vector2(5, 6), local));
    Vector3 world;
    ASSERT_TRUE(
        OrvexEngine::RectTransformUtility::ScreenPointToWorldPointInRectangle(rect, Vector2(15, 26), nullptr, world));
    EXPECT_TRUE(Near3(Vector3(15, 26, 3), world));

    // Turned edge-on to the screen (its normal exactly along x), the ray runs
    // parallel to the plane.
    native.SetRotation(Quaternionf(0.5f, 0.5f, 0.5f, 0.5f));
    local = Vector2(9, 9);
    EXPECT_FALSE(
        OrvexEngine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, Vector2(15, 26), nullptr, local));
    EXPECT_TRUE(Near2(Vector2(0, 0), local));

    const OrvexEngine::Ray ray = OrvexEngine::RectTransformUtility::ScreenPointToRay(nullptr, Vector2(4, 5));
    EXPECT_TRUE(Near3(Vector3(4, 5, -100), ray.m_Origin));
    EXPECT_TRUE(Near3(Vector3(0, 0, 1), ray.m_Direction));
    EXPECT_TRUE(OrvexEngine::RectTransformUtility::RectangleContainsScreenPoint(nullptr, Vector2(1e6f, 0), nullptr))
        << "no rect contains every point";
}

TEST_F(CanvasAPITest, CanvasPropertiesComeFromTheRootCanvas)
{
    UI::RectTransform& rootRect = NewRect("root");
    UI::RectTransform& nestedRect = NewRect("nested", &rootRect);
    auto& root = Add<UI::Canvas>(rootRect, ClassID(Canvas));
    auto& nested = Add<UI::Canvas>(nestedRect, ClassID(Canvas));
    root.SetRenderMode(UI::kRenderModeScreenSpaceCamera);
    nested.SetSortingOrder(-5);
    SR::Ref<ScriptCanvas> rootScript = Script<ScriptCanvas>(root);
    SR::Ref<ScriptCanvas> nestedScript = Script<ScriptCanvas>(nested);
    ASSERT_TRUE(rootScript && nestedScript);

    EXPECT_TRUE(rootScript->get_isRootCanvas());
    EXPECT_FALSE(nestedScript->get_isRootCanvas());
    EXPECT_EQ(OrvexEngine::RenderMode::ScreenSpaceOverlay, nestedScript->get_renderMode())
        << "a camera canvas without camera reports overlay";
    EXPECT_FALSE(nestedScript->get_worldCamera());
    EXPECT_EQ(-5, nestedScript->get_sortingOrder());

    struct Case
    {
        float set;
        float expected;
    };
    const Case scales[] = {{2.0f, 2.0f}, {0.0f, 1e-4f}, {-3.0f, 1e-4f}, {std::nanf(""), 1e-4f}, {0.5f, 0.5f}};
    for (const Case& c : scales)
    {
        nestedScript->set_scaleFactor(c.set);
        EXPECT_EQ(c.expected, root.GetOwnScaleFactor()) << c.set;
        EXPECT_EQ(c.expected, nestedScript->get_scaleFactor());
    }
    nestedScript->set_referencePixelsPerUnit(0.0f);
    EXPECT_EQ(1e-4f, rootScript->get_referencePixelsPerUnit());
    EXPECT_EQ(100.0f, nested.GetOwnReferencePixelsPerUnit()) << "the nested canvas's own value is untouched";
}

TEST_F(CanvasAPITest, WillRenderCanvasesRunsItsListenersInOrderUntilRemoved)
{
    std::vector<std::string> calls;
    auto first = OrvexEngine::WillRenderCanvases::Create([&] { calls.push_back("first"); });
    auto second = OrvexEngine::WillRenderCanvases::Create([&] { calls.push_back("second"); });
    ScriptCanvas::SendWillRenderCanvases(); // nobody listens
    ScriptCanvas::add_willRenderCanvases(first);
    ScriptCanvas::add_willRenderCanvases(second);
    ScriptCanvas::add_willRenderCanvases(first);
    ScriptCanvas::ForceUpdateCanvases();
    EXPECT_EQ((std::vector<std::string>{"first", "second", "first"}), calls);
    calls.clear();
    ScriptCanvas::remove_willRenderCanvases(first);
    // The engine's per-frame call finds the static method by name.
    if (UI::GetCanvasManagerPtr() == nullptr)
        UI::CreateCanvasManager();
    UI::GetCanvasManagerPtr()->SendWillRenderCanvases();
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), calls) << "the last run of first goes";
    ScriptCanvas::remove_willRenderCanvases(first);
    ScriptCanvas::remove_willRenderCanvases(second);
    EXPECT_FALSE(ScriptCanvas::willRenderCanvases);
}

// The player's canvas steps, each noted before it runs the real one.
std::vector<std::string>& CanvasFrameTrace()
{
    static std::vector<std::string> trace;
    return trace;
}
class TracedCanvasModule : public UICanvasModule
{
public:
    void FrameStart() override
    {
        CanvasFrameTrace().push_back("FrameStart");
        UICanvasModule::FrameStart();
    }
    void ScreenSpaceCameraPrepare() override
    {
        CanvasFrameTrace().push_back("ScreenSpaceCameraPrepare");
        UICanvasModule::ScreenSpaceCameraPrepare();
    }
    void WillRender() override
    {
        CanvasFrameTrace().push_back("WillRender");
        UICanvasModule::WillRender();
    }
    void WorldSpacePass() override
    {
        CanvasFrameTrace().push_back("WorldSpacePass");
        UICanvasModule::WorldSpacePass();
    }
    void ScreenSpaceCameraPass() override
    {
        CanvasFrameTrace().push_back("ScreenSpaceCameraPass");
        UICanvasModule::ScreenSpaceCameraPass();
    }
    void OverlayRender() override
    {
        CanvasFrameTrace().push_back("OverlayRender");
        UICanvasModule::OverlayRender();
    }
};

TEST_F(CanvasAPITest, EachFrameSendsWillRenderCanvasesOnceBetweenTheUpdatesAndTheCameras)
{
    UI::RectTransform& rect = NewRect("canvas");
    Add<UI::Canvas>(rect, ClassID(Canvas)).SetRenderMode(UI::kRenderModeScreenSpaceOverlay);
    TracedCanvasModule module;
    ScopedModuleRegistration<IUICanvas> installed(module);
    CanvasFrameTrace().clear();
    SetPlayerLoopStepObserver(
        [](const char* step)
        {
            const std::string name = step;
            if (name == "TimeManager.Update" || name == "BehaviourManager.Update" || name == "PlayerRender")
                CanvasFrameTrace().push_back(name);
        });
    ScriptCanvas::add_willRenderCanvases(
        OrvexEngine::WillRenderCanvases::Create([] { CanvasFrameTrace().push_back("willRenderCanvases"); }));
    constexpr int kFrames = 3;
    for (int i = 0; i < kFrames; ++i)
        PlayerLoop();
    SetPlayerLoopStepObserver(nullptr);

    const std::vector<std::string> frame = {
        "TimeManager.Update", "FrameStart",         "BehaviourManager.Update", "ScreenSpaceCameraPrepare",
        "WillRender",         "willRenderCanvases", "WorldSpacePass",          "ScreenSpaceCameraPass",
        "PlayerRender",       "OverlayRender"};
    std::vector<std::string> expected;
    for (int i = 0; i < kFrames; ++i)
        expected.insert(expected.end(), frame.begin(), frame.end());
    std::string shown;
    for (const std::string& step : CanvasFrameTrace())
        shown += step + "\n";
    EXPECT_EQ(expected, CanvasFrameTrace()) << shown;
    std::printf("Canvas steps of %d player frames:\n%s", kFrames, shown.c_str());
}

TEST_F(CanvasAPITest, ReapplyDrivenPropertiesReachesListenersWhenTheEngineAsks)
{
    UI::RectTransform& native = NewRect("driven");
    std::vector<int> seen;
    auto listener = OrvexEngine::ReapplyDrivenProperties::Create(
        [&](SR::Ref<ScriptRect> driven) { seen.push_back(driven ? driven->GetInstanceID() : 0); });
    ScriptRect::add_reapplyDrivenProperties(listener);
    UI::RectTransform::InvokeReapplyDrivenProperties(native);
    EXPECT_EQ((std::vector<int>{native.GetInstanceID()}), seen);
    ScriptRect::remove_reapplyDrivenProperties(listener);
    UI::RectTransform::InvokeReapplyDrivenProperties(native);
    EXPECT_EQ(1u, seen.size());
}

TEST_F(CanvasAPITest, CanvasRendererVerticesColourAndDepth)
{
    UI::RectTransform& rect = NewRect("graphic");
    auto& native = Add<UI::CanvasRenderer>(rect, ClassID(CanvasRenderer));
    SR::Ref<ScriptRenderer> renderer = Script<ScriptRenderer>(native);
    ASSERT_TRUE(renderer);
    EXPECT_EQ(-1, renderer->get_absoluteDepth()) << "in no canvas";
    renderer->SetColor(OrvexEngine::Color(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(0.75f, renderer->GetColor().b);

    OrvexEngine::UIVertex v = OrvexEngine::UIVertex::simpleVert;
    v.position = Vector3(3, 4, 0);
    auto list = SR::New<SR::List<OrvexEngine::UIVertex>>();
    for (int i = 0; i < 6; ++i)
        list->Add(v);
    renderer->SetVertices(list);
    ASSERT_EQ(6, native.GetVertexCount());
    EXPECT_EQ(4.0f, native.GetVertices()[5].position.y);

    auto array = SR::ArrayRef<OrvexEngine::UIVertex>::New(4);
    struct Case
    {
        int32_t size;
        int expected;
        bool warns;
    };
    const Case cases[] = {{3, 3, false}, {10, 4, false}, {65535, 4, false}, {65536, 0, true}, {-2, 0, false}};
    for (const Case& c : cases)
    {
        renderer->SetVertices(list);
        ConsoleCapture console;
        renderer->SetVertices(array, c.size);
        EXPECT_EQ(c.expected, native.GetVertexCount()) << c.size;
        EXPECT_EQ(c.warns, console.Contains("65535")) << c.size << ": " << console.AllText();
    }

    renderer->Clear();
    EXPECT_EQ(0, native.GetVertexCount());
}

TEST_F(CanvasAPITest, AnOverlongVertexListIsClearedAndLeavesTheRendererEmpty)
{
    auto& native = Add<UI::CanvasRenderer>(NewRect("graphic"), ClassID(CanvasRenderer));
    SR::Ref<ScriptRenderer> renderer = Script<ScriptRenderer>(native);
    auto small = SR::New<SR::List<OrvexEngine::UIVertex>>();
    small->Add(OrvexEngine::UIVertex::simpleVert);
    renderer->SetVertices(small);
    ASSERT_EQ(1, native.GetVertexCount());

    auto list = SR::New<SR::List<OrvexEngine::UIVertex>>();
    for (int i = 0; i < 65536; ++i)
        list->Add(OrvexEngine::UIVertex::simpleVert);
    ConsoleCapture console;
    renderer->SetVertices(list);
    EXPECT_EQ(0, list->Count());
    EXPECT_EQ(0, native.GetVertexCount());
    EXPECT_TRUE(console.Contains("65535")) << console.AllText();

    EXPECT_THROW(renderer->SetVertices(SR::Ref<SR::List<OrvexEngine::UIVertex>>()), SR::ScriptException);
}

TEST_F(CanvasAPITest, GroupFlagsAndTheSimpleVertex)
{
    auto& group = Add<UI::CanvasGroup>(NewRect("group"), ClassID(CanvasGroup));
    group.SetInteractable(false);
    group.SetBlocksRaycasts(true);
    group.SetIgnoreParentGroups(true);
    SR::Ref<OrvexEngine::CanvasGroup> script = Script<OrvexEngine::CanvasGroup>(group);
    ASSERT_TRUE(script);
    EXPECT_FALSE(script->get_interactable());
    EXPECT_TRUE(script->get_ignoreParentGroups());
    EXPECT_TRUE(script->IsRaycastLocationValid(Vector2(0, 0), nullptr));
    group.SetBlocksRaycasts(false);
    EXPECT_FALSE(script->IsRaycastLocationValid(Vector2(0, 0), nullptr));

    const OrvexEngine::UIVertex& v = OrvexEngine::UIVertex::simpleVert;
    EXPECT_TRUE(Near3(Vector3(0, 0, -1), v.normal));
    EXPECT_EQ(1.0f, v.tangent.x);
    EXPECT_EQ(-1.0f, v.tangent.w);
    EXPECT_EQ(255, v.color.r);
    EXPECT_EQ(255, v.color.a);
}

TEST_F(CanvasAPITest, DestroyedReceiversRaiseTheNullReferenceException)
{
    UI::RectTransform& native = NewRect("gone");
    auto& canvas = Add<UI::Canvas>(native, ClassID(Canvas));
    SR::Ref<ScriptCanvas> script = Script<ScriptCanvas>(canvas);
    SR::Ref<ScriptRect> rect = Script<ScriptRect>(native);
    DestroyObjectWithChecks(native.GetGameObjectPtr());
    EXPECT_THROW(script->get_scaleFactor(), SR::ScriptException);
    EXPECT_THROW(rect->get_rect(), SR::ScriptException);
}
} // namespace
} // namespace CanvasAPITestsCpp
