/*
 * Tests how graphics are rebuilt, registered with a canvas, faded and hit by pointer rays.
 * Elements are built below a canvas; Frame carries out pending rebuilds, and the outcome is read
 * back from the native canvas renderer. Ray tests also need GatherCanvasRenderers on the native
 * canvas first, because a graphic without a draw depth is not hit. Their fixture sets up a 400 x
 * 300 screen and window, which gives pointer positions a fixed meaning. The last tests put physics
 * colliders between camera and canvas and check how the nearest blocker is chosen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Platform/ScreenManagerIPhone.h"
#include "Runtime/Graphics/RenderTargetEnvironment.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/UI/GraphicRaycaster.h"
#include "ScriptAPI/UI/Image.h"
#include "ScriptAPI/UI/Tests/GraphicsTestSupport.h"

namespace UIGraphicsTesting
{
// One list for all probes, created on first use and kept until the program ends. Entries survive
// from test to test, so a reader has to clear it first.
std::vector<std::string>& ModifierTrace()
{
    static std::vector<std::string> trace;
    return trace;
}

// Records that it ran and appends one vertex, so the order shows in the list.
class UIGraphicsVertexProbe : public OrvexEngine::EventSystems::UIBehaviour, public UIS::IVertexModifier
{
    ORVEX_SCRIPT_OBJECT(UIGraphicsVertexProbe, OrvexEngine::EventSystems::UIBehaviour)
public:
    // Becomes the x position of the added vertex and the suffix of the trace entry. The trace
    // casts it to int, so use whole numbers to keep entries distinct.
    float marker;
    void ModifyVertices(Ref<UIS::VertexList> verts) override
    {
        // Written before the Add below, so the first number is what the probe found on entry:
        // "4+7" means four vertices were there when marker 7 ran.
        ModifierTrace().push_back(std::to_string(verts->Count()) + "+" + std::to_string(int(marker)));
        // A copy, so moving the vertex leaves the shared simpleVert unchanged.
        OrvexEngine::UIVertex v = OrvexEngine::UIVertex::simpleVert;
        v.position.x = marker;
        verts->Add(v);
    }
};
} // namespace UIGraphicsTesting

ORVEX_SCRIPT_CLASS(UIGraphicsTesting::UIGraphicsVertexProbe, "Assembly-CSharp.dll", "", "UIGraphicsVertexProbe")
{
    c.Implements<OrvexEngine::UI::IVertexModifier>();
}

namespace
{
using namespace UIGraphicsTesting;
using OrvexEngine::Color;
using OrvexEngine::Vector2;
using Image = UIS::Image;

class UIGraphicsGraphic : public UIGraphicsFixture
{
protected:
    ::UI::Canvas& NativeCanvas(const Ref<ScriptRect>& rect)
    {
        // Goes from the script rect to its native transform and on to the game object, where the
        // canvas is looked up by exact class. The rect has to come from NewCanvas, since the
        // result is dereferenced at once.
        GameObject* go = static_cast<::Transform*>(OrvexEngine::GetNativeObject(rect.Get()))->GetGameObjectPtr();
        return *static_cast<::UI::Canvas*>(go->QueryComponentExactClass(ClassID(Canvas)));
    }
    ::UI::CanvasGroup& AddGroup(const Ref<ScriptRect>& rect, bool blocks, bool ignoreParents)
    {
        // With blocks false the group turns rays away from the graphics below it; with
        // ignoreParents true the groups above it are no longer asked.
        GameObject* go = static_cast<::Transform*>(OrvexEngine::GetNativeObject(rect.Get()))->GetGameObjectPtr();
        std::string error;
        auto* group = static_cast<::UI::CanvasGroup*>(AddComponent(*go, ClassID(CanvasGroup), &error));
        EXPECT_NE(nullptr, group) << error;
        group->SetBlocksRaycasts(blocks);
        group->SetIgnoreParentGroups(ignoreParents);
        return *group;
    }
    static bool Registered(const Ref<ScriptRect>& canvasRect, UIS::Graphic* graphic)
    {
        // Fetches the registry's list on each call and compares by address, so the same question
        // can be put before and after a change of parent.
        const std::vector<UIS::Graphic*>& list = UIS::GraphicRegistry::GetGraphicsForCanvas(
            canvasRect->get_gameObject()->GetComponent<OrvexEngine::Canvas>());
        return std::find(list.begin(), list.end(), graphic) != list.end();
    }
};

TEST_F(UIGraphicsGraphic, RebuildHandsTheVerticesToTheRendererOnlyBeforeRendering)
{
    Ref<ScriptRect> canvas = NewCanvas("canvas", 200, 200);
    Ref<ScriptRect> rect = NewElement("image", 40, 20, canvas);
    Ref<Image> image = Add<Image>(rect);
    ASSERT_TRUE(image->verticesDirty()) << "enabling marks everything dirty";
    // Rebuild is told which stage is running. Geometry produced in the layout stage would use
    // sizes that layout may still change, so the dirty flag has to survive this call.
    image->Rebuild(UIS::CanvasUpdate::Layout);
    EXPECT_TRUE(image->verticesDirty()) << "the layout stage rebuilt the geometry";
    EXPECT_EQ(0, NativeRenderer(rect).GetVertexCount());

    Frame();
    EXPECT_FALSE(image->verticesDirty());
    EXPECT_FALSE(image->materialDirty());
    // A 40 x 20 element around its centre runs from -20 to 20 and from -10 to 10, with texture
    // coordinates from 0 to 1.
    EXPECT_TRUE(SameCorners(Quad(-20, -10, 20, 10, 0, 0, 1, 1), Drawn(rect)));

    // Setting an equal colour must not cause a rebuild; only the change to red below may mark the
    // vertices dirty.
    image->set_color(Color(1, 1, 1, 1));
    EXPECT_FALSE(image->verticesDirty()) << "the colour it already had";
    image->set_color(Color(1, 0, 0, 1));
    EXPECT_TRUE(image->verticesDirty());
    Frame();
    // The float channel 1 arrives as 255 in the vertex, and 0 stays 0.
    EXPECT_EQ(255, NativeRenderer(rect).GetVertices()[0].color.r);
    EXPECT_EQ(0, NativeRenderer(rect).GetVertices()[0].color.g);

    // A rect of negative size draws none of its own vertices.
    rect->set_sizeDelta(Vector2(-4, 10));
    // The width is now -4. The renderer has to be handed an empty list here, or it would go on
    // drawing the red quad of the frame before.
    Frame();
    EXPECT_EQ(0, NativeRenderer(rect).GetVertexCount());
}

TEST_F(UIGraphicsGraphic, VertexModifiersRunInComponentOrderOnOneList)
{
    Ref<ScriptRect> canvas = NewCanvas("canvas", 200, 200);
    Ref<ScriptRect> rect = NewElement("image", 40, 20, canvas);
    Ref<Image> image = Add<Image>(rect);
    Add<UIGraphicsVertexProbe>(rect)->marker = 7;
    Add<UIGraphicsVertexProbe>(rect)->marker = 9;
    // Cleared right before the frame under test, so only the two entries of that rebuild are
    // compared.
    ModifierTrace().clear();
    image->SetVerticesDirty();
    Frame();
    // The image supplies 4 vertices, the first probe sees 4 and adds one, and the second sees 5.
    // Separate lists would give "4+7" and "4+9"; the reverse order would start with "4+9".
    EXPECT_EQ((std::vector<std::string>{"4+7", "5+9"}), ModifierTrace());
    ASSERT_EQ(6, NativeRenderer(rect).GetVertexCount());
    // Index 5 is the last vertex, added by the second probe.
    EXPECT_FLOAT_EQ(9.0f, NativeRenderer(rect).GetVertices()[5].position.x);
}

TEST_F(UIGraphicsGraphic, HitTestAsksEveryFilterUpToAGroupThatIgnoresItsParents)
{
    // The filters are asked from the graphic upwards. In the third row the middle group blocks and
    // ignores its parents, so the root's refusal is never reached and the result is a hit. In the
    // fourth the middle group itself refuses, and ignoring its parents does not change that.
    struct Case
    {
        const char* name;
        bool rootBlocks, rootIgnores;
        bool middleBlocks, middleIgnores;
        bool hit;
    } cases[] = {
        {"no blocker", true, false, true, false, true},
        {"a non-blocking group at the root", false, false, true, false, false},
        {"the root's group is above one that ignores its parents", false, false, true, true, true},
        {"a non-blocking group below that one still blocks", true, false, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<ScriptRect> canvas = NewCanvas("canvas", 200, 200);
        AddGroup(canvas, c.rootBlocks, c.rootIgnores);
        Ref<ScriptRect> middle = NewElement("middle", 100, 100, canvas);
        AddGroup(middle, c.middleBlocks, c.middleIgnores);
        Ref<ScriptRect> rect = NewElement("image", 40, 20, middle);
        Ref<Image> image = Add<Image>(rect);
        // Asks the graphic directly and not through a GraphicRaycaster, so draw depth plays no
        // part and GatherCanvasRenderers is not needed.
        EXPECT_EQ(c.hit, image->Raycast(Vector2(0, 0), nullptr));
    }
}

TEST_F(UIGraphicsGraphic, MovingAGraphicMovesItBetweenCanvasSets)
{
    Ref<ScriptRect> first = NewCanvas("first", 200, 200);
    Ref<ScriptRect> second = NewCanvas("second", 200, 200);
    Ref<ScriptRect> rect = NewElement("image", 40, 20, first);
    Ref<Image> image = Add<Image>(rect);
    EXPECT_TRUE(Registered(first, image.Get()));
    EXPECT_FALSE(Registered(second, image.Get()));
    // The registry lists raw pointers per canvas, so the move has to remove the graphic from the
    // old list as well as add it to the new one. Otherwise both canvases would offer it for hits.
    rect->SetParent(second);
    EXPECT_FALSE(Registered(first, image.Get())) << "still listed by the canvas it left";
    EXPECT_TRUE(Registered(second, image.Get()));
    image->set_enabled(false);
    EXPECT_FALSE(Registered(second, image.Get())) << "a disabled graphic is not drawn";
}

TEST_F(UIGraphicsGraphic, CrossFadesChangeTheRendererColourOnly)
{
    Ref<ScriptRect> canvas = NewCanvas("canvas", 200, 200);
    Ref<ScriptRect> rect = NewElement("image", 40, 20, canvas);
    Ref<Image> image = Add<Image>(rect);
    Ref<OrvexEngine::CanvasRenderer> renderer = image->get_canvasRenderer();
    // Four different values, so each later check can tell a kept channel from a changed one.
    renderer->SetColor(Color(0.2f, 0.4f, 0.6f, 0.8f));

    // The last two arguments switch alpha and RGB. RGB is on when left out, as the later call with
    // only alpha off shows by changing the red channel. With both off, no coroutine may start.
    image->CrossFadeColor(Color(1, 0, 0, 0), 0.0f, true, false, false);
    EXPECT_FALSE(image->colorTweenRunner().get_currentTween().GetObject()) << "neither RGB nor alpha";
    image->CrossFadeColor(Color(0.2f, 0.4f, 0.6f, 0.8f), 0.0f, true, true);
    EXPECT_FALSE(image->colorTweenRunner().get_currentTween().GetObject()) << "already at the target";

    // A fade of no duration lands on the target in its first step, by the mode's channels.
    image->CrossFadeAlpha(0.25f, 0.0f, true);
    // The fade is already over, but the runner keeps the coroutine it started, so a set handle
    // tells a real fade from a call that was skipped.
    EXPECT_TRUE(image->colorTweenRunner().get_currentTween().GetObject());
    Color c = renderer->GetColor();
    EXPECT_FLOAT_EQ(0.2f, c.r) << "an alpha fade keeps the colour";
    EXPECT_FLOAT_EQ(0.25f, c.a);
    // The renderer holds (0.2, 0.4, 0.6, 0.25) at this point. Only RGB is taken from the target,
    // which gives (1, 0, 0, 0.25).
    image->CrossFadeColor(Color(1, 0, 0, 1), 0.0f, true, false);
    c = renderer->GetColor();
    EXPECT_FLOAT_EQ(1.0f, c.r);
    EXPECT_FLOAT_EQ(0.25f, c.a) << "an RGB fade keeps the alpha";

    // On an inactive object the fade jumps to its end with no coroutine.
    rect->get_gameObject()->SetActive(false);
    // The clock does not move here, so green reaching 1 despite a duration of 5 seconds shows the
    // jump. The handle kept from the RGB fade has to be gone as well.
    image->CrossFadeColor(Color(0, 1, 0, 1), 5.0f, true, true);
    EXPECT_FLOAT_EQ(1.0f, renderer->GetColor().g);
    EXPECT_FALSE(image->colorTweenRunner().get_currentTween().GetObject());
    // The last fade's target has red 0, so a red of 1 shows that the image kept its own white.
    EXPECT_FLOAT_EQ(1.0f, image->get_color().r) << "the graphic's own colour is untouched";
}

class UIGraphicsRaycaster : public UIGraphicsGraphic
{
protected:
    void SetUp() override
    {
        UIGraphicsGraphic::SetUp();
        InitScreenManager();
        // The surface size has to match the rectangle Window returns, and the edge checks with x =
        // 400 and 401 depend on it.
        static_cast<ScreenManagerIPhone&>(GetScreenManager()).OnSurfaceRecreated(400, 300);
        // Cameras size their pixel rectangle from the window.
        SetRenderTargetEnvironment(&m_Window);
    }
    void TearDown() override
    {
        // The base fixture is torn down while screen and window still exist. After that the
        // environment is cleared, because it points to m_Window, a member that dies with this
        // fixture.
        UIGraphicsGraphic::TearDown();
        SetRenderTargetEnvironment(nullptr);
        ReleaseScreenManager();
        ResetScreenManagerState();
    }
    // Takes screen pixels counted from the lower-left corner, so a negative y lies below the
    // screen.
    static Ref<OrvexEngine::EventSystems::PointerEventData> Pointer(float x, float y)
    {
        Ref<OrvexEngine::EventSystems::PointerEventData> data =
            ScriptRuntime::New<OrvexEngine::EventSystems::PointerEventData>();
        data->position = Vector2(x, y);
        return data;
    }

    struct Window final : RenderTargetEnvironment
    {
        Rectf GetWindowRect() const override { return Rectf(0, 0, 400, 300); }
    } m_Window;
};

TEST_F(UIGraphicsRaycaster, HitsComeFrontMostFirstWithTheirListIndex)
{
    // An overlay canvas over the screen's lower-left 200 x 200.
    Ref<ScriptRect> canvas = NewCanvas("canvas", 200, 200, 0, 100, 100);
    Ref<UIS::GraphicRaycaster> raycaster = Add<UIS::GraphicRaycaster>(canvas);
    Ref<ScriptRect> back = NewElement("back", 100, 100, canvas);
    Ref<ScriptRect> front = NewElement("front", 60, 60, canvas);
    Ref<ScriptRect> away = NewElement("away", 10, 10, canvas);
    // Moves the small element's centre to (180, 180) on the screen. It covers 175 to 185 both
    // ways, so a pointer at (100, 100) misses it.
    away->set_anchoredPosition(Vector2(80, 80));
    Add<Image>(back);
    Add<Image>(front);
    Add<Image>(away);
    ::UI::GatherCanvasRenderers(NativeCanvas(canvas));
    // Asks for blocking although no collider exists, to show that the setting does not disturb an
    // overlay canvas.
    raycaster->set_blockingObjects(UIS::GraphicRaycaster::BlockingObjects::All);

    OrvexEngine::EventSystems::RaycastResultList results;
    raycaster->Raycast(Pointer(100, 100), results);
    ASSERT_EQ(2u, results.size());
    EXPECT_EQ(front->get_gameObject().Get(), results[0].m_GameObject.Get()) << "the later sibling is in front";
    EXPECT_EQ(back->get_gameObject().Get(), results[1].m_GameObject.Get());
    EXPECT_FLOAT_EQ(0.0f, results[0].index);
    EXPECT_FLOAT_EQ(1.0f, results[1].index);
    EXPECT_FLOAT_EQ(0.0f, results[0].distance) << "an overlay canvas reports distance 0 and ignores blocking";
    EXPECT_GT(results[0].depth, results[1].depth);

    results.clear();
    raycaster->Raycast(Pointer(400, 100), results);
    EXPECT_TRUE(results.empty()) << "the right screen edge is tested; nothing is there";
    // One pixel past the right edge, then one below the bottom. Both rays share the list without a
    // clear between them, so a hit from either would fail the check.
    raycaster->Raycast(Pointer(401, 100), results);
    raycaster->Raycast(Pointer(100, -1), results);
    EXPECT_TRUE(results.empty());
}

TEST_F(UIGraphicsRaycaster, TheEventSystemReachesTheCanvasThroughItsRaycaster)
{
    Ref<ScriptRect> canvas = NewCanvas("canvas", 200, 200, 0, 100, 100);
    Add<UIS::GraphicRaycaster>(canvas);
    Ref<ScriptRect> rect = NewElement("image", 100, 100, canvas);
    Add<Image>(rect);
    ::UI::GatherCanvasRenderers(NativeCanvas(canvas));
    Ref<OrvexEngine::EventSystems::EventSystem> system =
        Add<OrvexEngine::EventSystems::EventSystem>(NewElement("events", 1, 1));
    OrvexEngine::EventSystems::RaycastResultList results;
    // The image covers 50 to 150 both ways, so (120, 90) lies inside but off centre. The event
    // system is given no raycaster; it has to find the one on the canvas by itself.
    system->RaycastAll(Pointer(120, 90), results);
    ASSERT_EQ(1u, results.size()) << "the enabled raycaster was not asked";
    EXPECT_EQ(rect->get_gameObject().Get(), results[0].m_GameObject.Get());
    // Only the raycaster is switched off. The image is still drawn under the same pointer, so an
    // empty result can come only from the raycaster no longer being asked.
    canvas->get_gameObject()->GetComponent<UIS::GraphicRaycaster>()->set_enabled(false);
    results.clear();
    system->RaycastAll(Pointer(120, 90), results);
    EXPECT_TRUE(results.empty()) << "a disabled raycaster still answered";
}

TEST_F(UIGraphicsRaycaster, ReversedGraphicsAreSkippedUnlessAsked)
{
    Ref<ScriptRect> canvas = NewCanvas("canvas", 200, 200, 0, 100, 100);
    Ref<UIS::GraphicRaycaster> raycaster = Add<UIS::GraphicRaycaster>(canvas);
    Ref<ScriptRect> rect = NewElement("turned", 100, 100, canvas);
    Add<Image>(rect);
    // Half a turn about y makes the graphic face away but leaves the same square covered on
    // screen, so facing alone decides the outcome.
    static_cast<::Transform*>(OrvexEngine::GetNativeObject(rect.Get()))->SetLocalEulerAngles(Vector3f(0, 180, 0));
    ::UI::GatherCanvasRenderers(NativeCanvas(canvas));

    OrvexEngine::EventSystems::RaycastResultList results;
    raycaster->Raycast(Pointer(100, 100), results);
    EXPECT_TRUE(results.empty()) << "a graphic facing away was hit";
    // The first ray used the default setting, which skips reversed graphics. Its list stayed
    // empty, so the single result below belongs to the second ray.
    raycaster->set_ignoreReversedGraphics(false);
    raycaster->Raycast(Pointer(100, 100), results);
    EXPECT_EQ(1u, results.size());
}

TEST_F(UIGraphicsRaycaster, UndrawnGraphicsAndCameraCanvasesWithoutCamera)
{
    // A camera canvas without a camera draws as an overlay; its blocking
    // setting needs a camera and is skipped.
    Ref<ScriptRect> canvas = NewCanvas("canvas", 200, 200, 1, 100, 100);
    Ref<UIS::GraphicRaycaster> raycaster = Add<UIS::GraphicRaycaster>(canvas);
    raycaster->set_blockingObjects(UIS::GraphicRaycaster::BlockingObjects::All);
    Ref<ScriptRect> rect = NewElement("image", 100, 100, canvas);
    Add<Image>(rect);
    EXPECT_FALSE(raycaster->get_eventCamera());

    OrvexEngine::EventSystems::RaycastResultList results;
    // Cast before the renderers are gathered, so the image has no draw depth yet. The same ray
    // after gathering hits, which shows that depth made the difference.
    raycaster->Raycast(Pointer(100, 100), results);
    EXPECT_TRUE(results.empty()) << "a graphic the canvas does not draw (depth -1) was hit";
    ::UI::GatherCanvasRenderers(NativeCanvas(canvas));
    raycaster->Raycast(Pointer(100, 100), results);
    EXPECT_EQ(1u, results.size());
}
TEST_F(UIGraphicsRaycaster, ColliderBetweenCameraAndCanvasBlocks)
{
    RegisterPhysicsModuleClasses();
    Object::InitializeAllClasses();
    // The physics classes are registered and initialised before the manager is created, and the
    // manager has to exist before the first BoxCollider is added.
    ScriptAPITesting::ManagerInSlot<PhysicsManager>(kPhysicsManager);
    // A camera 10 units in front of a world canvas, looking at it.
    ::GameObject& cameraObject = CreateGameObject("camera", "Transform", "Camera", nullptr);
    Track(cameraObject.GetInstanceID());
    cameraObject.GetTransform().SetPosition(Vector3f(0, 0, -10));
    auto* camera = static_cast<::Camera*>(cameraObject.QueryComponentDerivedFrom(ClassID(Camera)));
    Ref<ScriptRect> canvas = NewCanvas("canvas", 200, 200);
    // Gives the canvas its event camera. Without one the blocking setting would be skipped and the
    // box cases would report hits.
    NativeCanvas(canvas).SetCamera(camera);
    Ref<UIS::GraphicRaycaster> raycaster = Add<UIS::GraphicRaycaster>(canvas);
    Add<Image>(NewElement("image", 100, 100, canvas));
    ::UI::GatherCanvasRenderers(NativeCanvas(canvas));
    ASSERT_TRUE(raycaster->get_eventCamera());

    struct Case
    {
        const char* name;
        UIS::GraphicRaycaster::BlockingObjects blocking;
        // The camera stands at z = -10 and the canvas at z = 0. A box at -5 is therefore 5 units
        // from the camera, in front of the canvas, and a box at 5 is 15 units away, behind it.
        float boxZ;
        bool hit;
    } cases[] = {
        {"no blocking", UIS::GraphicRaycaster::BlockingObjects::None, -5, true},
        {"a box in front", UIS::GraphicRaycaster::BlockingObjects::ThreeD, -5, false},
        {"a box in front, all kinds", UIS::GraphicRaycaster::BlockingObjects::All, -5, false},
        {"a box behind the canvas", UIS::GraphicRaycaster::BlockingObjects::ThreeD, 5, true},
        {"only 2D blockers count", UIS::GraphicRaycaster::BlockingObjects::TwoD, -5, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A box of its own per case, placed before its collider exists.
        ::GameObject& box = CreateGameObject("box", "Transform", nullptr);
        Track(box.GetInstanceID());
        box.GetTransform().SetPosition(Vector3f(0, 0, c.boxZ));
        std::string error;
        ASSERT_NE(nullptr, AddComponent(box, ClassID(BoxCollider), &error)) << error;
        raycaster->set_blockingObjects(c.blocking);
        OrvexEngine::EventSystems::RaycastResultList results;
        // The centre of the 400 x 300 window, so the ray runs along the camera's axis through the
        // middle of both box and image.
        raycaster->Raycast(Pointer(200, 150), results);
        ASSERT_EQ(c.hit ? 1u : 0u, results.size());
        if (c.hit)
        {
            EXPECT_NEAR(10.0f, results[0].distance, 0.5f) << "the distance to the canvas plane along the ray";
        }
        // Removed before the next row. A box left at z = -5 would still block the row that places
        // its own box behind the canvas.
        DestroyObjectWithChecks(&box);
    }
}

TEST_F(UIGraphicsRaycaster, TheNearerBlockerHolds)
{
    // The largest finite float stands for no blocker, since no graphic can be farther away than
    // that.
    const float none = 3.4028235e38f;
    const struct
    {
        // A distance counts only if its flag is set: in the third row the 3D distance is 0 without
        // a hit, and the result is 7, not 0. With two hits the smaller one wins whichever kind it
        // is, so 4 and 500 give 4, and 40 and 7 give 7.
        bool hit3D;
        float d3;
        bool hit2D;
        float d2;
        float expected;
    } table[] = {
        {false, 0, false, 0, none}, {true, 4, false, 0, 4},
        {false, 0, true, 7, 7},     {true, 4, true, 500, 4}, // a farther 2D hit does not let the ray past a 3D blocker
        {true, 40, true, 7, 7},
    };
    for (const auto& row : table)
        EXPECT_FLOAT_EQ(row.expected, UIS::GraphicRaycaster::BlockingDistance(row.hit3D, row.d3, row.hit2D, row.d2));
}
} // namespace
