/*
 * Builds small transform trees with canvases and canvas renderers and checks the list of batch
 * elements a canvas keeps for them. A gather walks the tree and settles element order and depths.
 * Afterwards setters and moves raise dirty flags on a renderer, and a sync on the canvas writes
 * the changes into the elements and clears the flags. A flag test therefore gathers, syncs down to
 * zero flags, makes one change and reads the result. Further cases cover nested canvases,
 * reparenting, disabling and destroying a canvas.
 */
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/Tests/RectTransformTestSupport.h"

using RectTransformTesting::RectTransformTest;

namespace
{
class CanvasRendererTest : public RectTransformTest
{
protected:
    // World space is chosen because a canvas in that mode keeps its own rectangle and is not
    // fitted to a screen.
    UI::Canvas* AddCanvasTo(Transform& t)
    {
        std::string error;
        auto* canvas = static_cast<UI::Canvas*>(AddComponent(*t.GetGameObjectPtr(), ClassID(Canvas), &error));
        EXPECT_NE(nullptr, canvas) << error;
        canvas->SetRenderMode(UI::kRenderModeWorldSpace);
        return canvas;
    }
    UI::CanvasRenderer* AddRenderer(Transform& t, bool isMask = false)
    {
        std::string error;
        auto* r =
            static_cast<UI::CanvasRenderer*>(AddComponent(*t.GetGameObjectPtr(), ClassID(CanvasRenderer), &error));
        EXPECT_NE(nullptr, r) << error;
        r->SetIsMask(isMask);
        return r;
    }
    // The game objects' names in element order, "/" marking a mask end and
    // "#" a placeholder.
    static std::vector<std::string> ElementOrder(UI::Canvas& canvas)
    {
        // Prefilling with "#" is what reveals placeholders: an element that no renderer slot
        // points at keeps the mark. Three elements with owners for 0 and 2 give {"before", "#",
        // "after"}.
        std::vector<std::string> names(canvas.GetBatchData().elements.size(), "#");
        for (UI::CanvasRendererSlot* slot : canvas.GetBatchData().owners)
        {
            const std::string name = slot->renderer->GetGameObjectPtr()->GetName();
            // A mask renderer owns two slots, one for its start and one for its end. Both lead
            // back to the same renderer and so to the same name, which leaves the slot's address
            // as the way to tell them apart.
            names[size_t(slot->elementIndex)] = slot == &slot->renderer->GetMaskEndSlot() ? "/" + name : name;
        }
        return names;
    }
};

TEST_F(CanvasRendererTest, GatheringFollowsTheHierarchyAndClosesMasksInnermostFirst)
{
    // Each case: names with their parent's index (-1: the canvas) and whether they mask.
    struct Node
    {
        const char* name;
        // Refers to an earlier entry of the same list, since the objects are made in list order; a
        // parent must stand before its children.
        int parent;
        bool mask;
    };
    struct Case
    {
        const char* name;
        std::vector<Node> nodes;
        std::vector<std::string> order;
    };
    // In the nested case "after" is a child of "outer" but not of "inner", so "/inner" has to come
    // before it and "/outer" behind it. The third case has nothing following the leaf, so both
    // ends must be added once the walk runs out of nodes.
    const Case cases[] = {
        {"mask, two children, sibling",
         {{"mask", -1, true}, {"c1", 0, false}, {"c2", 0, false}, {"sibling", -1, false}},
         {"mask", "c1", "c2", "/mask", "sibling"}},
        {"nested masks close inside out",
         {{"outer", -1, true}, {"inner", 0, true}, {"leaf", 1, false}, {"after", 0, false}, {"last", -1, false}},
         {"outer", "inner", "leaf", "/inner", "after", "/outer", "last"}},
        {"masks open at the end close in reverse",
         {{"outer", -1, true}, {"inner", 0, true}, {"leaf", 1, false}},
         {"outer", "inner", "leaf", "/inner", "/outer"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UI::RectTransform* root = MakeRect("root");
        UI::Canvas* canvas = AddCanvasTo(*root);
        std::vector<UI::RectTransform*> made;
        for (const Node& n : c.nodes)
        {
            made.push_back(MakeRect(n.name, n.parent < 0 ? root : made[size_t(n.parent)]));
            AddRenderer(*made.back(), n.mask);
        }
        UI::GatherCanvasRenderers(*canvas);
        EXPECT_EQ(c.order, ElementOrder(*canvas));
        EXPECT_FALSE(canvas->IsOrderDirty());
        // Depths follow the list; the mask end has none of its own in the renderer's answer.
        const auto* first = static_cast<UI::CanvasRenderer*>(
            made[0]->GetGameObjectPtr()->QueryComponentExactClass(ClassID(CanvasRenderer)));
        // In the first case the mask owns elements 0 and 3, yet its renderer reports 0, the depth
        // of its start.
        EXPECT_EQ(0, first->GetAbsoluteDepth());
    }
}

// The outer gather does not descend into the nested canvas; it leaves one element there, and the
// nested canvas needs a gather of its own. The outer gather runs first, because the nested depths
// build on the placeholder's place.
TEST_F(CanvasRendererTest, ANestedCanvasGetsOnePlaceholderAndItsDepthsInterleave)
{
    UI::RectTransform* root = MakeRect("root");
    UI::Canvas* outer = AddCanvasTo(*root);
    UI::CanvasRenderer* before = AddRenderer(*MakeRect("before", root));
    UI::RectTransform* nestedRect = MakeRect("nested", root);
    UI::Canvas* nested = AddCanvasTo(*nestedRect);
    UI::CanvasRenderer* inside1 = AddRenderer(*MakeRect("inside1", nestedRect));
    UI::CanvasRenderer* inside2 = AddRenderer(*MakeRect("inside2", nestedRect));
    UI::CanvasRenderer* after = AddRenderer(*MakeRect("after", root));
    ASSERT_EQ(outer, nested->GetParentCanvas());

    UI::GatherCanvasRenderers(*outer);
    EXPECT_EQ((std::vector<std::string>{"before", "#", "after"}), ElementOrder(*outer));
    // The placeholder is element 1 of the outer list but has index 0, so this index does not count
    // the renderers in front of it.
    EXPECT_EQ(0.0f, nested->GetRenderOrderIndex());
    EXPECT_EQ(1, outer->GetBatchData().elements[1].nestedCanvas);
    EXPECT_EQ(-1, inside1->GetAbsoluteDepth()) << "not gathered by its own canvas yet";

    UI::GatherCanvasRenderers(*nested);
    EXPECT_EQ((std::vector<std::string>{"inside1", "inside2"}), ElementOrder(*nested));
    // before 0, the nested canvas's two at the placeholder, after 3.
    EXPECT_EQ(0, before->GetAbsoluteDepth());
    EXPECT_EQ(1, inside1->GetAbsoluteDepth());
    EXPECT_EQ(2, inside2->GetAbsoluteDepth());
    // In its own list "after" is element 2. Its depth is 3 because the nested canvas's two
    // renderers take depths 1 and 2 where the single placeholder stands.
    EXPECT_EQ(3, after->GetAbsoluteDepth());
}

TEST_F(CanvasRendererTest, SettersRaiseFlagsThatOneSyncAppliesToTheElement)
{
    UI::RectTransform* root = MakeRect("root");
    UI::Canvas* canvas = AddCanvasTo(*root);
    UI::RectTransform* rect = MakeRect("image", root);
    rect->SetLocalPosition(Vector3f(10, 20, 0));
    UI::CanvasRenderer* r = AddRenderer(*rect);
    EXPECT_EQ(-1, r->GetAbsoluteDepth());
    canvas->UpdateWorldToLocalMatrix();
    UI::GatherCanvasRenderers(*canvas);
    canvas->SyncDirtyRenderers();
    // Starting from zero matters: the cases below compare the whole flag word, so a bit left over
    // from setup would show up in the first of them.
    EXPECT_EQ(0, r->GetDirtyFlags());

    struct Case
    {
        const char* name;
        // A plain function pointer, which works because the lambdas below capture nothing.
        void (*change)(UI::CanvasRenderer&);
        uint16_t flags;
    };
    // The non-zero cases all contain 0x400. Clearing raises everything that new vertices (0x425)
    // and a new colour (0x440) raise, together 0x465, and adds 0x208, which makes 0x66d.
    const Case cases[] = {
        {"same colour still rebuilds", [](UI::CanvasRenderer& x) { x.SetColor(ColorRGBAf(1, 1, 1, 1)); }, 0x440},
        {"vertices", [](UI::CanvasRenderer& x) { x.SetVertices(nullptr, 0); }, 0x425},
        {"clear, even while inactive", [](UI::CanvasRenderer& x) { x.Clear(); }, 0x66d},
        {"group change", [](UI::CanvasRenderer& x) { x.OnCanvasGroupChanged(); }, 0x480},
        {"unchanged material", [](UI::CanvasRenderer& x) { x.SetMaterial(nullptr, nullptr); }, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.change(*r);
        EXPECT_EQ(c.flags, r->GetDirtyFlags());
        // The canvas lists a renderer as dirty only if a flag was raised, so setting the same
        // material again must leave the list empty.
        EXPECT_EQ(c.flags != 0, !canvas->GetDirtyRenderers().empty());
        canvas->SyncDirtyRenderers();
        EXPECT_EQ(0, r->GetDirtyFlags());
    }

    UIVertex quad[4];
    const Vector3f corners[4] = {{-5, -5, 0}, {-5, 5, 0}, {5, 5, 0}, {5, -5, 0}};
    for (int i = 0; i < 4; ++i)
        quad[i].position = corners[i];
    r->SetVertices(quad, 4);
    r->SetColor(ColorRGBAf(0.5f, 0.25f, 1, 1));
    // Lowered here so that the check for dirty geometry further down can only be met by the sync
    // that follows.
    canvas->SetGeometryDirty(false);
    canvas->SyncDirtyRenderers();
    const UI::CanvasBatchElement& e = canvas->GetBatchData().elements[0];
    EXPECT_EQ(4, e.vertexCount);
    EXPECT_EQ(r->GetVertices(), e.vertices);
    // Bounds stay in the renderer's own space, while the rectangle includes its position (10, 20):
    // x is -5 + 10 = 5, y is -5 + 20 = 15, and the width stays 10.
    EXPECT_EQ(Vector3f(-5, -5, 0), e.boundsMin);
    EXPECT_EQ(Vector3f(5, 5, 0), e.boundsMax);
    EXPECT_FLOAT_EQ(5.0f, e.rectX);
    EXPECT_FLOAT_EQ(15.0f, e.rectY);
    EXPECT_FLOAT_EQ(10.0f, e.rectWidth);
    EXPECT_FLOAT_EQ(0.25f, e.color.g);
    EXPECT_TRUE(canvas->IsGeometryDirty());

    // An inactive renderer keeps its flags until a clear asks to go through.
    rect->GetGameObjectPtr()->Deactivate(kNormalDeactivate);
    r->SetColor(ColorRGBAf(0, 0, 0, 1));
    canvas->SyncDirtyRenderers();
    EXPECT_EQ(0x440, r->GetDirtyFlags());
    // Still the green value of the earlier sync, although black was set in between. The element
    // itself is still there because no gather has run since the deactivation.
    EXPECT_FLOAT_EQ(0.25f, canvas->GetBatchData().elements[0].color.g);
    r->Clear();
    canvas->SyncDirtyRenderers();
    // The waiting 0x440 is settled together with the clear, and the element drops from 4 vertices
    // to 0.
    EXPECT_EQ(0, r->GetDirtyFlags());
    EXPECT_EQ(0, canvas->GetBatchData().elements[0].vertexCount);
}

TEST_F(CanvasRendererTest, MovingTheCanvasRefreshesMatricesWithoutARebuild)
{
    UI::RectTransform* root = MakeRect("root");
    UI::Canvas* canvas = AddCanvasTo(*root);
    UI::CanvasRenderer* r = AddRenderer(*MakeRect("image", root));
    UI::GatherCanvasRenderers(*canvas);
    canvas->SyncDirtyRenderers();
    root->SetLocalPosition(Vector3f(3, 0, 0));
    EXPECT_EQ(0x3, r->GetDirtyFlags());
    // A move of the renderer itself changes the geometry.
    canvas->SyncDirtyRenderers();
    r->GetTransform().SetLocalPosition(Vector3f(1, 0, 0));
    // The same 0x3 as for a moved canvas plus 0x400. The sync in between is needed, or the bits of
    // the first move would still be set and prove nothing about the second.
    EXPECT_EQ(0x403, r->GetDirtyFlags());
}
} // namespace

namespace
{
TEST_F(CanvasRendererTest, DisablingTheCanvasDropsItsElementsAndReparentingRegathers)
{
    UI::RectTransform* firstRoot = MakeRect("first");
    UI::Canvas* first = AddCanvasTo(*firstRoot);
    UI::RectTransform* secondRoot = MakeRect("second");
    UI::Canvas* second = AddCanvasTo(*secondRoot);
    UI::RectTransform* image = MakeRect("image", firstRoot);
    UI::CanvasRenderer* r = AddRenderer(*image);
    UI::GatherCanvasRenderers(*first);
    ASSERT_EQ(0, r->GetAbsoluteDepth());
    EXPECT_EQ(first, r->GetCanvas());

    // Moving under another canvas: both lists gather again; the new canvas takes it.
    second->SetOrderDirty(false);
    first->SetOrderDirty(false);
    image->SetParent(secondRoot, kWorldPositionStays);
    // The renderer changes canvas during the reparenting itself; the element lists catch up only
    // with the two gathers below.
    EXPECT_EQ(second, r->GetCanvas());
    EXPECT_TRUE(second->IsOrderDirty());
    EXPECT_TRUE(first->IsOrderDirty());
    UI::GatherCanvasRenderers(*first);
    UI::GatherCanvasRenderers(*second);
    EXPECT_TRUE(first->GetBatchData().elements.empty());
    EXPECT_EQ((std::vector<std::string>{"image"}), ElementOrder(*second));

    second->SetEnabled(false);
    // Disabling empties the list at once, without a gather, and the renderer's depth returns to
    // -1, the value it has before being gathered.
    EXPECT_TRUE(second->GetBatchData().elements.empty());
    EXPECT_EQ(-1, r->GetAbsoluteDepth());
    EXPECT_TRUE(second->IsOrderDirty()) << "enabling again gathers anew";
}
} // namespace

namespace
{
TEST_F(CanvasRendererTest, PixelPerfectScreenCanvasesAskMovedGraphicsToSnapAgain)
{
    struct Case
    {
        int mode;
        bool pixelPerfect, asks;
    };
    // Both conditions are needed: an overlay without pixel perfection and a pixel perfect world
    // canvas each leave the moved graphic alone.
    const Case cases[] = {{UI::kRenderModeScreenSpaceOverlay, true, true},
                          {UI::kRenderModeScreenSpaceOverlay, false, false},
                          {UI::kRenderModeWorldSpace, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.pixelPerfect);
        UI::RectTransform* root = MakeRect("root");
        UI::Canvas* canvas = AddCanvasTo(*root);
        canvas->SetRenderMode(c.mode);
        canvas->SetPixelPerfect(c.pixelPerfect);
        UI::RectTransform* image = MakeRect("image", root);
        AddRenderer(*image);
        UI::GatherCanvasRenderers(*canvas);
        RectTransformTesting::UIMessages().clear();
        // A turn of 45 degrees about z: sin 22.5 and cos 22.5 are the last two components.
        image->SetLocalRotation(Quaternionf(0.0f, 0.0f, 0.38268343f, 0.92387953f));
        EXPECT_EQ(c.asks, !Receivers("OnRectTransformDimensionsChange").empty());
    }
}
} // namespace

namespace
{
TEST_F(CanvasRendererTest, ARendererOutlivesItsDestroyedCanvas)
{
    UI::RectTransform* root = MakeRect("root");
    UI::Canvas* canvas = AddCanvasTo(*root);
    UI::CanvasRenderer* gathered = AddRenderer(*MakeRect("gathered", root));
    UI::GatherCanvasRenderers(*canvas);
    canvas->SyncDirtyRenderers();
    // Added after the gather, so this renderer knows its canvas but has no element in the canvas's
    // list. Destroying the canvas must reach it as well, not just the renderers found through the
    // elements.
    UI::CanvasRenderer* late = AddRenderer(*MakeRect("late", root));
    late->AwakeAfterLoad(kDidLoadFromDisk);
    ASSERT_EQ(canvas, late->GetCanvas());
    DestroyObjectWithChecks(canvas);
    EXPECT_EQ(nullptr, gathered->GetCanvas());
    EXPECT_EQ(nullptr, late->GetCanvas());
    EXPECT_EQ(-1, gathered->GetAbsoluteDepth());
    // Setters after the canvas went touch nothing of it.
    gathered->SetColor(ColorRGBAf(0, 0, 0, 1));
    late->SetColor(ColorRGBAf(0, 0, 0, 1));
    // No sync has run since this renderer was added, yet the flags are exactly those of a colour
    // change. Setters go on raising flags without a canvas.
    EXPECT_EQ(0x440, late->GetDirtyFlags());
}
} // namespace
