/*
 * Checks how a canvas sizes and places its rectangle, which settings it takes from its root or
 * nearest overriding ancestor, how canvases find and sort one another, and how one is stored. A
 * fake screen of 1024 by 768 stands in for the window, so the expected sizes can be worked out by
 * hand. Trees are built from game objects with the shared fixture, and layout changes are observed
 * through the messages its recorder collects. Many tests run a table of cases; where the cases
 * share one canvas, each starts from the state the previous one left.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/TagManager.h"
#include "Runtime/Graphics/RenderTargetEnvironment.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/TestSupport/TypeTreeMatcher.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/Tests/RectTransformTestSupport.h"

using RectTransformTesting::RectTransformTest;
using RectTransformTesting::UIMessages;

namespace
{
class CanvasTestScreen : public RenderTargetEnvironment
{
public:
    // Reads the fields on each call, so a test can resize the screen by assigning to them.
    Rectf GetWindowRect() const override { return Rectf(0, 0, width, height); }
    float width = 1024.0f;
    float height = 768.0f;
};

class CanvasTest : public RectTransformTest
{
protected:
    void SetUp() override
    {
        RectTransformTest::SetUp();
        // The environment holds a pointer to a member of this fixture. It is set after the base
        // class has registered the engine classes and withdrawn first in TearDown, so the pointer
        // does not outlast the fixture.
        SetRenderTargetEnvironment(&m_Screen);
    }
    void TearDown() override
    {
        SetRenderTargetEnvironment(nullptr);
        RectTransformTest::TearDown();
    }

    UI::Canvas* AddCanvas(Transform& t, int renderMode = UI::kRenderModeScreenSpaceOverlay)
    {
        std::string error;
        auto* canvas = static_cast<UI::Canvas*>(AddComponent(*t.GetGameObjectPtr(), ClassID(Canvas), &error));
        EXPECT_NE(nullptr, canvas) << error;
        // EXPECT_NE records a failure without leaving the function, so the null case has to be
        // handled here.
        if (canvas != nullptr)
            canvas->SetRenderMode(renderMode);
        return canvas;
    }

    Camera* AddCamera(Transform& t)
    {
        std::string error;
        auto* camera = static_cast<Camera*>(AddComponent(*t.GetGameObjectPtr(), ClassID(Camera), &error));
        EXPECT_NE(nullptr, camera) << error;
        return camera;
    }

    CanvasTestScreen m_Screen;
};

TEST_F(CanvasTest, DefaultsAreAWorldCanvasWithUnitScale)
{
    UI::Canvas* canvas = AddCanvas(*MakeRect("canvas"));
    // Constructed directly because AddCanvas sets a render mode and would hide the default. This
    // canvas has no game object, so only values that need no hierarchy are read from it.
    UI::Canvas fresh(kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(UI::kRenderModeWorldSpace, fresh.GetStoredRenderMode());
    EXPECT_EQ(1.0f, fresh.GetOwnScaleFactor());
    EXPECT_EQ(100.0f, fresh.GetOwnReferencePixelsPerUnit());
    EXPECT_EQ(100.0f, fresh.GetPlaneDistance());
    EXPECT_TRUE(fresh.GetReceivesEvents());
    EXPECT_FALSE(fresh.GetOwnPixelPerfect());
    EXPECT_FALSE(fresh.GetOverrideSorting());
    EXPECT_EQ(0.0f, fresh.GetRenderOrderIndex());
    EXPECT_TRUE(fresh.IsBoundsDirty());
    EXPECT_EQ(canvas, canvas->GetRootCanvas());
}

TEST_F(CanvasTest, NestedCanvasesTakeTheRootsModeAndTheNearestOverridingPixelPerfect)
{
    struct Case
    {
        const char* name;
        // Plain numbers for the modes: 0 overlay, 1 camera, 2 world.
        int rootMode;
        bool rootHasCamera;
        bool rootPixelPerfect, childOverrides, childPixelPerfect;
        int expectedMode;
        bool expectedChildPixelPerfect;
    };
    // In the first case the root is stored as 1 but has no camera, so both canvases report 0. In
    // "world canvas" the child does not override and inherits the root's true; in the next case it
    // overrides, and its own false wins over the root's true.
    const Case cases[] = {
        {"camera canvas without camera draws as overlay", 1, false, false, false, false, 0, false},
        {"camera canvas with camera", 1, true, false, false, false, 1, false},
        {"world canvas", 2, false, true, false, false, 2, true},
        {"child overriding pixel perfect", 0, false, true, true, false, 0, false},
        {"child overriding turns it on", 0, false, false, true, true, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UI::RectTransform* rootRect = MakeRect("root");
        UI::RectTransform* childRect = MakeRect("child", rootRect);
        UI::Canvas* root = AddCanvas(*rootRect, c.rootMode);
        // The child is stored as a world canvas, so where another mode is expected, the answer can
        // only have come from the root.
        UI::Canvas* child = AddCanvas(*childRect, UI::kRenderModeWorldSpace);
        if (c.rootHasCamera)
            root->SetCamera(AddCamera(*MakePlain("camera")));
        root->SetPixelPerfect(c.rootPixelPerfect);
        child->SetOverridePixelPerfect(c.childOverrides);
        child->SetPixelPerfect(c.childPixelPerfect);
        ASSERT_EQ(root, child->GetParentCanvas());
        EXPECT_EQ(c.expectedMode, child->GetRenderMode());
        EXPECT_EQ(c.expectedMode, root->GetRenderMode());
        EXPECT_EQ(c.expectedChildPixelPerfect, child->GetPixelPerfect());
        EXPECT_EQ(c.rootPixelPerfect, root->GetPixelPerfect());
    }
}

TEST_F(CanvasTest, OverlayRootFillsTheScreenAtItsScaleFactor)
{
    struct Case
    {
        float scale;
        Vector2f size;
    };
    // The size is the screen divided by the scale factor: 1024 / 2 = 512 and 768 / 2 = 384, while
    // a factor of 0.5 doubles both. Size times scale covers the same screen each time.
    const Case cases[] = {{2.0f, {512, 384}}, {1.0f, {1024, 768}}, {0.5f, {2048, 1536}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale);
        UI::RectTransform* rect = MakeRect("overlay");
        // A 45 degree turn about z, there to show that the update puts the rotation back to
        // identity.
        rect->SetLocalRotation(Quaternionf(0.0f, 0.0f, 0.38268343f, 0.92387953f));
        UI::Canvas* canvas = AddCanvas(*rect);
        UIMessages().clear();
        canvas->SetScaleFactor(c.scale);
        canvas->UpdateCanvasRectTransform(true);
        EXPECT_EQ(c.size.x, rect->GetSizeDelta().x);
        EXPECT_EQ(c.size.y, rect->GetSizeDelta().y);
        EXPECT_EQ(Vector3f(c.scale, c.scale, c.scale), rect->GetLocalScale());
        // Half of 1024 by 768 at each scale: the position is counted in screen pixels, not in the
        // canvas's scaled units. With both anchors at zero and the pivot in the middle it places
        // the centre.
        EXPECT_EQ(Vector2f(512, 384), rect->GetAnchoredPosition());
        EXPECT_EQ(Vector2f(0, 0), rect->GetAnchorMin());
        EXPECT_EQ(Vector2f(0, 0), rect->GetAnchorMax());
        EXPECT_EQ(Vector2f(0.5f, 0.5f), rect->GetPivot());
        EXPECT_EQ(Quaternionf::identity(), rect->GetRotation());
        // The screen's centre lands on the canvas's centre.
        EXPECT_NEAR(512.0f, rect->GetPosition().x, 1e-3f);
        EXPECT_NEAR(384.0f, rect->GetPosition().y, 1e-3f);
    }
}

TEST_F(CanvasTest, WorldAndNestedCanvasesKeepTheirRectangles)
{
    UI::RectTransform* worldRect = MakeRect("world");
    UI::Canvas* world = AddCanvas(*worldRect, UI::kRenderModeWorldSpace);
    UI::RectTransform* childRect = MakeRect("child", MakeRect("overlay"));
    AddCanvas(*childRect->GetParent());
    UI::Canvas* child = AddCanvas(*childRect);
    world->UpdateCanvasRectTransform(true);
    // The update runs on the child's root, which does get resized; the child has to keep its 100
    // by 100 and its centred anchors all the same.
    static_cast<UI::Canvas*>(child->GetParentCanvas())->UpdateCanvasRectTransform(true);
    EXPECT_EQ(Vector2f(100, 100), worldRect->GetSizeDelta());
    EXPECT_EQ(Vector2f(100, 100), childRect->GetSizeDelta());
    EXPECT_EQ(Vector2f(0.5f, 0.5f), childRect->GetAnchorMin());
}

TEST_F(CanvasTest, CameraCanvasScalesToTheViewAndStandsInFrontOfTheCamera)
{
    struct Case
    {
        const char* name;
        bool orthographic;
        float unit; // world units per pixel on a 768-pixel-high view
    };
    // The unit is the height of the view at the canvas divided by 768 pixels. Perspective: 2 * 100
    // * tan(30 degrees) = 115.47, over 768 gives 0.15035. Orthographic: 2 * 5 = 10, over 768 gives
    // 0.01302, whatever the distance.
    const Case cases[] = {
        {"perspective, field of view 60, plane distance 100", false, 0.150351f},
        {"orthographic size 5", true, 0.0130208f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Transform* cameraTransform = MakePlain("camera");
        cameraTransform->SetPosition(Vector3f(1, 2, 3));
        cameraTransform->SetRotation(Quaternionf(0.0f, 0.70710678f, 0.0f, 0.70710678f)); // +z turns to +x
        Camera* camera = AddCamera(*cameraTransform);
        camera->SetFov(60.0f);
        camera->SetOrthographic(c.orthographic);
        camera->SetOrthographicSize(5.0f);
        UI::RectTransform* rect = MakeRect("canvas");
        UI::Canvas* canvas = AddCanvas(*rect, UI::kRenderModeScreenSpaceCamera);
        canvas->SetCamera(camera);
        canvas->UpdateCanvasRectTransform(true);
        EXPECT_NEAR(c.unit, rect->GetLocalScale().x, 1e-6f);
        EXPECT_EQ(rect->GetLocalScale().x, rect->GetLocalScale().z);
        // The size stays in pixels, as the scale factor is 1; the local scale alone turns pixels
        // into world units.
        EXPECT_EQ(Vector2f(1024, 768), rect->GetSizeDelta());
        const Vector3f at = rect->GetPosition();
        // The camera looks along +x from (1, 2, 3), so the default plane distance of 100 leads to
        // (101, 2, 3).
        EXPECT_NEAR(101.0f, at.x, 1e-3f);
        EXPECT_NEAR(2.0f, at.y, 1e-3f);
        EXPECT_NEAR(3.0f, at.z, 1e-3f);
    }
}

// Moving the canvas would carry the camera along, and the next update would move it again, without
// end. With the camera at z -10, following it would put the canvas at z 90; it has to stay at the
// origin.
TEST_F(CanvasTest, ACanvasDoesNotChaseACameraBelowIt)
{
    UI::RectTransform* rect = MakeRect("canvas");
    Transform* cameraTransform = MakePlain("camera");
    cameraTransform->SetParent(rect, kWorldPositionStays);
    cameraTransform->SetLocalPosition(Vector3f(0, 0, -10));
    UI::Canvas* canvas = AddCanvas(*rect, UI::kRenderModeScreenSpaceCamera);
    canvas->SetCamera(AddCamera(*cameraTransform));
    canvas->UpdateCameraCanvasPlacement();
    EXPECT_EQ(Vector3f(0, 0, 0), rect->GetPosition());
}

TEST_F(CanvasTest, ScaleFactorAndPixelsPerUnitSettersWorkOnTheRoot)
{
    struct Case
    {
        float given, stored;
        bool notifies;
    };
    // The order of the cases matters, because a message is sent only when the stored value
    // changes. The second 2 is silent, 0 is raised to 1e-4 and notifies, and NaN and -3 end at the
    // same 1e-4 and are silent. NaN compares false with everything, so a limit written the wrong
    // way round would let it through.
    const Case cases[] = {
        {2.0f, 2.0f, true}, {2.0f, 2.0f, false}, {0.0f, 1e-4f, true}, {NAN, 1e-4f, false}, {-3.0f, 1e-4f, false}};
    UI::RectTransform* rootRect = MakeRect("root");
    UI::Canvas* root = AddCanvas(*rootRect);
    UI::Canvas* nested = AddCanvas(*MakeRect("nested", rootRect));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.given);
        UIMessages().clear();
        nested->SetScaleFactor(c.given);
        EXPECT_EQ(c.stored, root->GetOwnScaleFactor());
        EXPECT_EQ(1.0f, nested->GetOwnScaleFactor());
        EXPECT_EQ(c.stored, nested->GetScaleFactor());
        EXPECT_EQ(c.notifies, !Receivers("OnRectTransformDimensionsChange").empty());

        // Emptied again so that messages from the scale factor do not count for the pixels per
        // unit.
        UIMessages().clear();
        nested->SetReferencePixelsPerUnit(c.given);
        EXPECT_EQ(c.stored, root->GetOwnReferencePixelsPerUnit());
        EXPECT_EQ(c.notifies, !Receivers("OnRectTransformDimensionsChange").empty());
    }
    root->SetScaleFactor(1e-5f);
    root->CheckConsistency();
    // The consistency check has a higher floor than the setter: 1e-4 passes the setter but is
    // raised to 0.001 here.
    EXPECT_EQ(0.001f, root->GetOwnScaleFactor());
}

TEST_F(CanvasTest, CanvasesFindTheirParentsAndDrawOnTheirOwnOnlyAsRootsOrOverriding)
{
    UI::RectTransform* topRect = MakeRect("top");
    UI::RectTransform* middleRect = MakeRect("middle", topRect);
    // "between" carries no canvas, so the search for a parent must go on past it to "middle".
    UI::RectTransform* leafRect = MakeRect("leaf", MakeRect("between", middleRect));
    UI::Canvas* top = AddCanvas(*topRect);
    UI::Canvas* middle = AddCanvas(*middleRect);
    UI::Canvas* leaf = AddCanvas(*leafRect);
    // A reference to the live list: the later checks see canvases join without asking for it
    // again.
    const std::vector<UI::Canvas*>& own = UI::GetIndependentCanvases();
    EXPECT_EQ(std::vector<UI::Canvas*>{top}, own);
    EXPECT_EQ(middle, leaf->GetParentCanvas());
    EXPECT_EQ(std::vector<UI::Canvas*>{middle}, top->GetChildCanvases());
    EXPECT_EQ(top, leaf->GetRootCanvas());
    EXPECT_EQ(0, top->GetRenderOrder());
    EXPECT_EQ(1, middle->GetRenderOrder()) << "absent: the list's length";
    EXPECT_TRUE(middle->IsOrderDirty());

    // A disabled canvas is skipped: the leaf sorts inside the top canvas.
    middle->SetEnabled(false);
    EXPECT_EQ(top, leaf->GetParentCanvas());
    // A disabled canvas has no parent itself, besides being passed over by the canvases below it.
    EXPECT_EQ(nullptr, middle->GetParentCanvas());
    EXPECT_EQ(std::vector<UI::Canvas*>{leaf}, top->GetChildCanvases());
    middle->SetEnabled(true);
    EXPECT_EQ(middle, leaf->GetParentCanvas());
    EXPECT_EQ(std::vector<UI::Canvas*>{middle}, top->GetChildCanvases());

    // Overriding sorting moves a nested canvas into the list of those drawn on their own.
    top->SetOrderDirty(false);
    middle->SetOverrideSorting(true);
    middle->CheckConsistency();
    EXPECT_EQ((std::vector<UI::Canvas*>{top, middle}), own);
    // The same number as before for another reason: it was the length of {top} while the canvas
    // was absent, and is now its position in {top, middle}.
    EXPECT_EQ(1, middle->GetRenderOrder());
    EXPECT_TRUE(top->GetChildCanvases().empty());
    EXPECT_TRUE(top->IsOrderDirty());
    EXPECT_EQ(middle, leaf->GetSortingCanvas());
    EXPECT_EQ(middle, middle->GetSortingCanvas());

    // Re-parenting out of the tree makes the leaf a root.
    leafRect->SetParent(nullptr, kWorldPositionStays);
    EXPECT_EQ(nullptr, leaf->GetParentCanvas());
    EXPECT_TRUE(middle->GetChildCanvases().empty());
    EXPECT_EQ((std::vector<UI::Canvas*>{top, middle, leaf}), own);
}

TEST_F(CanvasTest, ChildOrderIsLayerThenOrderThenPlaceholderRank)
{
    // Sorting layer 77 stands one above the default layer.
    TagManager tags(kMemBaseObject, kCreateObjectDefault);
    tags.GetSortingLayersInternal() = {SortingLayerEntry{"Default", 0, 0}, SortingLayerEntry{"Front", 1, 77}};
    ASSERT_EQ(&tags, GetTagManagerPtr());
    ASSERT_EQ(1, tags.SortingLayerValueFromUniqueID(77));
    struct Case
    {
        const char* name;
        int rootMode;
        uint32_t layerA;
        int16_t orderA, orderB;
        float indexA, indexB;
        bool aFirst, bFirst;
    };
    // Layer 77 has value 1 against 0, so in the first case a goes last although its order 0 is
    // below 5. Under an overlay root the layer drops out and 0 before 5 decides. An index of -1 is
    // no ordinary number: it sorts behind 0, and two of them are equal.
    const Case cases[] = {
        {"a higher layer goes after a higher order", 2, 77, 0, 5, 0, 1, false, true},
        {"overlay canvases ignore the layer", 0, 77, 0, 5, 0, 1, true, false},
        {"sorting order", 2, 0, 3, -2, 0, 1, false, true},
        {"placeholder rank", 2, 0, 0, 0, 2, 1, false, true},
        {"no placeholder goes last", 2, 0, 0, 0, -1, 0, false, true},
        {"two without placeholder tie", 2, 0, 0, 0, -1, -1, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UI::RectTransform* rootRect = MakeRect("root");
        UI::Canvas* root = AddCanvas(*rootRect, c.rootMode);
        UI::Canvas* a = AddCanvas(*MakeRect("a", rootRect));
        UI::Canvas* b = AddCanvas(*MakeRect("b", rootRect));
        a->SetSortingLayerID(c.layerA);
        a->AwakeAfterLoad(kDidLoadFromDisk);
        a->SetSortingOrder(c.orderA);
        b->SetSortingOrder(c.orderB);
        a->SetRenderOrderIndex(c.indexA);
        b->SetRenderOrderIndex(c.indexB);
        // Asked both ways round, since a sort needs a comparison in which two canvases are never
        // each less than the other.
        EXPECT_EQ(c.aFirst, UI::Canvas::ChildCanvasLess(a, b));
        EXPECT_EQ(c.bFirst, UI::Canvas::ChildCanvasLess(b, a));
        root->SortChildCanvases();
        // With a tie the front canvas is not determined, so it is checked only when one side is
        // less.
        if (c.aFirst != c.bFirst)
        {
            EXPECT_EQ(c.aFirst ? a : b, root->GetChildCanvases().front());
        }
    }
}

TEST_F(CanvasTest, StoredFormIsVersionTwoAndRoundTripsByteForByte)
{
    UI::RectTransform* rect = MakeRect("canvas");
    UI::Canvas* canvas = AddCanvas(*rect, UI::kRenderModeScreenSpaceCamera);
    Camera* camera = AddCamera(*MakePlain("camera"));
    canvas->SetCamera(camera);
    canvas->SetPlaneDistance(12.5f);
    canvas->SetPixelPerfect(true);
    canvas->SetReceivesEvents(false);
    canvas->SetOverrideSorting(true);
    canvas->SetOverridePixelPerfect(false);
    // The top bit is set and the order below is negative, so reading either with the wrong
    // signedness would change the value.
    canvas->SetSortingLayerID(0xA1B2C3D4u);
    canvas->SetSortingOrder(-7);

    TypeTree tree;
    GenerateTypeTree(*canvas, tree);
    EXPECT_EQ(2, tree.m_Version);
    EXPECT_EQ(TestSupport::TypeTreeFields(tree),
              (std::vector<std::string>{
                  "m_GameObject:PPtr<GameObject>", "m_Enabled:UInt8", "m_RenderMode:int", "m_Camera:PPtr<Camera>",
                  "m_PlaneDistance:float", "m_PixelPerfect:bool", "m_ReceivesEvents:bool", "m_OverrideSorting:bool",
                  "m_OverridePixelPerfect:bool", "m_SortingLayerID:unsigned int", "m_SortingOrder:SInt16"}));

    std::vector<uint8_t> bytes;
    WriteObjectToVector(*canvas, bytes, kIgnoreObjectLinks);
    // The stream ends: float, four flags, uint32 layer, int16 order.
    ASSERT_GE(bytes.size(), 14u);
    // Counted from the end, which leaves the check independent of the fields before it: 4 + 4 + 4
    // + 2 = 14 bytes. The four one-byte flags fill four bytes, so no padding comes before the
    // layer.
    const uint8_t* tail = bytes.data() + bytes.size() - 14;
    float distance;
    // Copied rather than read through a cast pointer, because the tail need not be aligned for a
    // float.
    std::memcpy(&distance, tail, 4);
    EXPECT_EQ(12.5f, distance);
    // Pixel perfect, receives events, override sorting and override pixel perfect, in stored
    // order. The alternating values would expose two neighbours swapped.
    EXPECT_EQ((std::vector<uint8_t>{1, 0, 1, 0}), std::vector<uint8_t>(tail + 4, tail + 8));
    uint32_t layer;
    int16_t order;
    std::memcpy(&layer, tail + 8, 4);
    std::memcpy(&order, tail + 12, 2);
    EXPECT_EQ(0xA1B2C3D4u, layer);
    EXPECT_EQ(-7, order);

    // Starts with another mode and default settings, so equal bytes afterwards mean that the
    // values came from the stream.
    UI::Canvas* copy = AddCanvas(*MakeRect("copy"), UI::kRenderModeWorldSpace);
    ASSERT_TRUE(ReadObjectFromVector(*copy, bytes, kIgnoreObjectLinks));
    std::vector<uint8_t> again;
    WriteObjectToVector(*copy, again, kIgnoreObjectLinks);
    EXPECT_EQ(bytes, again);
    EXPECT_EQ(UI::kRenderModeScreenSpaceCamera, copy->GetStoredRenderMode());
    EXPECT_EQ(camera, copy->GetCamera());
    EXPECT_TRUE(copy->GetOverrideSorting());
    EXPECT_FALSE(copy->GetReceivesEvents());
}

TEST_F(CanvasTest, PixelGridCarriesTheCanvasTransformModeAndRootScale)
{
    UI::RectTransform* rootRect = MakeRect("root");
    UI::Canvas* root = AddCanvas(*rootRect);
    UI::RectTransform* nestedRect = MakeRect("nested", rootRect);
    UI::Canvas* nested = AddCanvas(*nestedRect, UI::kRenderModeWorldSpace);
    root->SetScaleFactor(2.0f);
    const UI::CanvasPixelGrid grid = nested->GetPixelGrid();
    // The transform is the nested canvas's own, while mode and scale come from the root: the
    // nested canvas is stored as a world canvas with scale 1.
    EXPECT_EQ(nestedRect, grid.canvasTransform);
    EXPECT_EQ(UI::kRenderModeScreenSpaceOverlay, grid.renderMode);
    EXPECT_EQ(2.0f, grid.scaleFactor);
}
} // namespace

namespace
{
TEST_F(CanvasTest, AwakeningAnActiveRootSizesItAndTellsTheHierarchy)
{
    UI::RectTransform* rect = MakeRect("canvas");
    MakeRect("child", rect);
    UI::Canvas* canvas = AddCanvas(*rect);
    // Changed after the canvas was added, so 640 by 480 can only come from an update made later.
    m_Screen.width = 640;
    m_Screen.height = 480;
    UIMessages().clear();
    canvas->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(Vector2f(100, 100), rect->GetSizeDelta()) << "only the plain awake sizes";
    EXPECT_TRUE(Receivers("OnRectTransformDimensionsChange").empty());
    canvas->SetGeometryDirty(false);
    // Zero is the plain awake. Unlike the load from disk above, it resizes the root, marks the
    // geometry dirty and notifies the objects below.
    canvas->AwakeAfterLoad(AwakeFromLoadMode(0));
    EXPECT_EQ(Vector2f(640, 480), rect->GetSizeDelta());
    EXPECT_TRUE(canvas->IsGeometryDirty());
    const std::vector<std::string> told = Receivers("OnRectTransformDimensionsChange");
    EXPECT_NE(told.end(), std::find(told.begin(), told.end(), "child"));
}
} // namespace
