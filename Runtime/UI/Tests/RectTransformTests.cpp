#include <cstring>
#include <vector>

#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Serialize/FieldNameConversion.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"
#include "Runtime/UI/Tests/RectTransformTestSupport.h"

using RectTransformTesting::RectNear;
using RectTransformTesting::RectTransformTest;
using RectTransformTesting::UIMessages;

namespace
{
struct LayoutCase
{
    const char* name;
    bool rectParent; // a rect transform parent of size (200, 100) centred on its pivot, else a plain transform
    Vector2f parentSize;
    Vector2f anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;
    Rectf expectedRect;
    Vector2f expectedLocalPosition;
};

const LayoutCase kLayoutCases[] = {
    {"fixed centre anchors",
     true,
     {200, 100},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {10, 20},
     {40, 30},
     {0.5f, 0.5f},
     {-20, -15, 40, 30},
     {10, 20}},
    {"stretched to the parent",
     true,
     {200, 100},
     {0, 0},
     {1, 1},
     {0, 0},
     {0, 0},
     {0.5f, 0.5f},
     {-100, -50, 200, 100},
     {0, 0}},
    {"stretched with insets and a top-left pivot",
     true,
     {200, 100},
     {0, 0},
     {1, 1},
     {5, 0},
     {-20, -10},
     {0, 1},
     {0, -90, 180, 90},
     {-95, 50}},
    {"bottom-right corner anchor and pivot",
     true,
     {200, 100},
     {1, 0},
     {1, 0},
     {-10, 10},
     {20, 20},
     {1, 0},
     {-20, 0, 20, 20},
     {90, -40}},
    {"zero-size parent", true, {0, 0}, {0, 0}, {1, 1}, {1, 2}, {30, 40}, {0.5f, 0.5f}, {-15, -20, 30, 40}, {1, 2}},
    {"plain transform parent ignores the anchors",
     false,
     {0, 0},
     {0, 0},
     {1, 1},
     {3, 4},
     {30, 40},
     {0, 0},
     {0, 0, 30, 40},
     {3, 4}},
};

TEST_F(RectTransformTest, RectFollowsAnchorsPivotAndSizeWithinTheParent)
{
    for (const LayoutCase& c : kLayoutCases)
    {
        SCOPED_TRACE(c.name);
        Transform* parent;
        if (c.rectParent)
        {
            UI::RectTransform* rectParent = MakeRect("parent");
            rectParent->SetSizeDelta(c.parentSize);
            parent = rectParent;
        }
        else
        {
            parent = MakePlain("parent");
        }
        UI::RectTransform* child = MakeRect("child", parent);
        child->SetAnchorMin(c.anchorMin);
        child->SetAnchorMax(c.anchorMax);
        child->SetPivot(c.pivot);
        child->SetSizeDelta(c.sizeDelta);
        child->SetAnchoredPosition(c.anchoredPosition);
        EXPECT_TRUE(RectNear(c.expectedRect, child->GetRect()));
        EXPECT_FLOAT_EQ(c.expectedLocalPosition.x, child->GetLocalPosition().x);
        EXPECT_FLOAT_EQ(c.expectedLocalPosition.y, child->GetLocalPosition().y);
    }
}

TEST_F(RectTransformTest, ParentResizeReachesStretchedDescendantsDeepestFirst)
{
    UI::RectTransform* root = MakeRect("root");
    UI::RectTransform* middle = MakeRect("middle", root);
    UI::RectTransform* leaf = MakeRect("leaf", middle);
    UI::RectTransform* fixed = MakeRect("fixed", middle);
    for (UI::RectTransform* stretched : {middle, leaf})
    {
        stretched->SetAnchorMin(Vector2f(0, 0));
        stretched->SetAnchorMax(Vector2f(1, 1));
        stretched->SetSizeDelta(Vector2f(-10, -10));
    }
    UIMessages().clear();

    root->SetSizeDelta(Vector2f(300, 200));

    EXPECT_TRUE(RectNear(Rectf(-145, -95, 290, 190), middle->GetRect()));
    EXPECT_TRUE(RectNear(Rectf(-140, -90, 280, 180), leaf->GetRect()));
    // Centre anchors of a centred parent: neither moved nor resized.
    EXPECT_TRUE(RectNear(Rectf(-50, -50, 100, 100), fixed->GetRect()));
    EXPECT_EQ((std::vector<std::string>{"leaf", "middle", "root"}), Receivers("OnRectTransformDimensionsChange"));
}

TEST_F(RectTransformTest, SettersIgnoreChangesWithinTheTolerance)
{
    struct ToleranceCase
    {
        float old, value;
        bool changes;
    };
    const ToleranceCase cases[] = {
        {1.0f, 1.0f + 1e-5f, false}, {1.0f, 1.0f + 2e-4f, true}, {0.0f, 7e-5f, false},
        {0.0f, -9e-5f, true},        {1e6f, 1e6f + 0.5f, false}, {1e6f, 1e6f + 2.0f, true},
    };
    for (const ToleranceCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.old << " -> " << c.value);
        UI::RectTransform* rect = MakeRect("rect");
        rect->SetSizeDelta(Vector2f(c.old, 50.0f));
        UIMessages().clear();
        rect->SetSizeDelta(Vector2f(c.value, 50.0f));
        EXPECT_EQ(c.changes ? c.value : c.old, rect->GetSizeDelta().x);
        EXPECT_EQ(c.changes ? 1u : 0u, UIMessages().size());
    }
}

TEST_F(RectTransformTest, DirectMovesBecomeTheAnchoredPosition)
{
    UI::RectTransform* parent = MakeRect("parent");
    UI::RectTransform* child = MakeRect("child", parent);
    child->SetAnchorMin(Vector2f(0, 0));
    child->SetAnchorMax(Vector2f(0, 0));
    child->SetAnchoredPosition(Vector2f(5, 6));
    UIMessages().clear();

    child->SetLocalPosition(child->GetLocalPosition() + Vector3f(10, 0, 0));

    EXPECT_EQ(Vector2f(15, 6), child->GetAnchoredPosition());
    EXPECT_TRUE(RectNear(Rectf(-50, -50, 100, 100), child->GetRect()));
    EXPECT_EQ(Vector3f(-35, -44, 0), child->GetLocalPosition());
    EXPECT_TRUE(UIMessages().empty());

    // Moves made by the layout itself or by sibling reordering are not folded back.
    for (int mask : {kPositionChanged | kAwakeOrLayoutChanged, kPositionChanged | kSiblingOrderChanged})
    {
        child->SetLocalValuesInternal(Vector3f(0, 0, 0), child->GetLocalRotation(), child->GetLocalScale());
        child->OnTransformChanged(mask);
        EXPECT_EQ(Vector2f(15, 6), child->GetAnchoredPosition()) << mask;
    }
}

TEST_F(RectTransformTest, ReparentingWithWorldPositionKeepsWorldPlaceAndSize)
{
    UI::RectTransform* first = MakeRect("first");
    first->SetSizeDelta(Vector2f(400, 300));
    UI::RectTransform* second = MakeRect("second");
    second->SetLocalPosition(Vector3f(30, -20, 0));
    second->SetLocalScale(Vector3f(2, 2, 1));
    UI::RectTransform* child = MakeRect("child", first);
    child->SetAnchorMin(Vector2f(0, 0));
    child->SetAnchorMax(Vector2f(1, 1));
    child->SetSizeDelta(Vector2f(-100, -100));
    child->SetAnchoredPosition(Vector2f(12, 8));
    const Vector3f worldBefore = child->GetPosition();
    const Rectf rectBefore = child->GetRect();

    ASSERT_TRUE(child->SetParent(second, kWorldPositionStays));

    const Vector3f worldAfter = child->GetPosition();
    EXPECT_NEAR(worldBefore.x, worldAfter.x, 1e-3f);
    EXPECT_NEAR(worldBefore.y, worldAfter.y, 1e-3f);
    EXPECT_NEAR(rectBefore.width, child->GetRect().width, 1e-3f);
    EXPECT_NEAR(rectBefore.height, child->GetRect().height, 1e-3f);
    // Anchors stretch over the new parent's 100 x 100: size delta makes up the
    // difference, and the anchored position is in the new parent's units.
    EXPECT_NEAR(200.0f, child->GetSizeDelta().x, 1e-3f);
    EXPECT_NEAR(100.0f, child->GetSizeDelta().y, 1e-3f);
    EXPECT_NEAR((12.0f - 30.0f) / 2.0f, child->GetAnchoredPosition().x, 1e-3f);
    EXPECT_NEAR((8.0f + 20.0f) / 2.0f, child->GetAnchoredPosition().y, 1e-3f);
}

TEST_F(RectTransformTest, RemovalTellsTheWholeHierarchyBelow)
{
    UI::RectTransform* root = MakeRect("root");
    UI::RectTransform* child = MakeRect("child", root);
    MakeRect("grandchild", child);
    MakeRect("sibling", root);
    UIMessages().clear();

    child->Deactivate(kWillDestroySingleComponentDeactivate);
    EXPECT_EQ((std::vector<std::string>{"child", "grandchild"}), Receivers("OnRectTransformRemoved"));

    UIMessages().clear();
    child->Deactivate(kNormalDeactivate);
    EXPECT_TRUE(UIMessages().empty());
}

TEST_F(RectTransformTest, SerializedFormRoundTripsByteForByte)
{
    UI::RectTransform* rect = MakeRect("rect");
    rect->SetAnchorMin(Vector2f(0.125f, 0.25f));
    rect->SetAnchorMax(Vector2f(0.75f, 1.0f));
    rect->SetAnchoredPosition(Vector2f(-3.5f, 7.25f));
    rect->SetSizeDelta(Vector2f(64.0f, -12.0f));
    rect->SetPivot(Vector2f(0.0f, 1.0f));

    std::vector<uint8_t> bytes;
    WriteObjectToVector(*rect, bytes, kIgnoreObjectLinks);
    ASSERT_GE(bytes.size(), 40u);
    const float expectedTail[10] = {0.125f, 0.25f, 0.75f, 1.0f, -3.5f, 7.25f, 64.0f, -12.0f, 0.0f, 1.0f};
    float tail[10];
    std::memcpy(tail, bytes.data() + bytes.size() - 40, 40);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(expectedTail[i], tail[i]) << "float " << i;

    UI::RectTransform* copy = MakeRect("copy");
    ASSERT_TRUE(ReadObjectFromVector(*copy, bytes, kIgnoreObjectLinks));
    copy->AwakeAfterLoad(kDidLoadFromDisk);
    std::vector<uint8_t> again;
    WriteObjectToVector(*copy, again, kIgnoreObjectLinks);
    EXPECT_EQ(bytes, again);
    EXPECT_EQ(rect->GetPivot(), copy->GetPivot());
    EXPECT_TRUE(RectNear(rect->GetRect(), copy->GetRect()));
}

TEST_F(RectTransformTest, TypeTreeNamesTheFiveVectorsAndTheOldPositionName)
{
    UI::RectTransform* rect = MakeRect("rect");
    TypeTree tree;
    GenerateTypeTree(*rect, tree, kIgnoreObjectLinks);
    ASSERT_GE(tree.m_Children.size(), 5u);
    const size_t first = tree.m_Children.size() - 5;
    const char* names[5] = {"m_AnchorMin", "m_AnchorMax", "m_AnchoredPosition", "m_SizeDelta", "m_Pivot"};
    for (size_t i = 0; i < 5; ++i)
    {
        const TypeTree& node = *tree.m_Children[first + i];
        EXPECT_EQ(names[i], node.m_Name);
        EXPECT_EQ("Vector2f", node.m_Type);
        EXPECT_EQ(0x200000u, node.m_MetaFlag & 0x200000u) << names[i];
        ASSERT_EQ(2u, node.m_Children.size());
        EXPECT_EQ("x", node.m_Children[0]->m_Name);
        EXPECT_EQ("float", node.m_Children[1]->m_Type);
    }
    const auto* oldNames = GetFieldNameConversions("RectTransform", "m_AnchoredPosition");
    ASSERT_NE(nullptr, oldNames);
    EXPECT_EQ(1u, oldNames->count("m_Position"));
}
} // namespace

namespace
{
// Stands in for the sprite renderer class, whose module is not linked here.
class SpriteRendererStandIn : public Orvex::Component
{
    ORVEX_TEST_CLASS(SpriteRendererStandIn, Orvex::Component, 212, "SpriteRenderer", false)
    SpriteRendererStandIn(MemLabelId label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }
};

class FixedSpriteContext : public UI::IRectTransformSpriteContext
{
public:
    bool hasSprite = false;
    SpriteShape shape{};
    bool GetSpriteShape(Orvex::Component&, SpriteShape& out) override
    {
        out = shape;
        return hasSprite;
    }
};

TEST_F(RectTransformTest, ResetFromContextTakesSizeAndPivotFromTheSprite)
{
    SpriteRendererStandIn::RegisterClass();
    struct Case
    {
        const char* name;
        bool hasRenderer, hasSprite;
        UI::IRectTransformSpriteContext::SpriteShape shape;
        Vector2f sizeDelta, pivot;
    };
    const Case cases[] = {
        {"no sprite renderer", false, false, {}, {100, 100}, {0.5f, 0.5f}},
        {"renderer without sprite", true, false, {}, {1, 1}, {0.5f, 0.5f}},
        {"sprite with its pivot at the lower quarter",
         true,
         true,
         {{64, 32}, 32, {-0.5f, -0.25f}},
         {2, 1},
         {0.25f, 0.25f}},
        {"empty sprite keeps the pivot", true, true, {{0, 32}, 32, {0, -0.5f}}, {0, 1}, {0.5f, 0.5f}},
    };
    FixedSpriteContext context;
    ScopedModuleRegistration<UI::IRectTransformSpriteContext> registration(context);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UI::RectTransform* rect = MakeRect("sprite");
        if (c.hasRenderer)
            rect->GetGameObjectPtr()->AddComponentInternal(static_cast<Orvex::Component*>(
                Object::CreateObjectOfClass(212, 0, kMemBaseObject, kCreateObjectDefault)));
        context.hasSprite = c.hasSprite;
        context.shape = c.shape;
        rect->ResetFromContext();
        EXPECT_EQ(c.sizeDelta, rect->GetSizeDelta());
        EXPECT_EQ(c.pivot, rect->GetPivot());
    }
}

TEST_F(RectTransformTest, AnEmptyRectangleIsComputedAgainOnEveryRead)
{
    UI::RectTransform* empty = MakeRect("empty", MakeRect("emptyParent"));
    UI::RectTransform* sized = MakeRect("sized", MakeRect("sizedParent"));
    for (UI::RectTransform* child : {empty, sized})
    {
        child->SetAnchorMin(Vector2f(0, 0));
        child->SetAnchorMax(Vector2f(1, 1));
        child->SetSizeDelta(Vector2f(-100, -100));
    }
    sized->SetSizeDelta(Vector2f(-90, -90));
    ASSERT_EQ(Rectf(), empty->GetRect());
    ASSERT_EQ(Rectf(-5, -5, 10, 10), sized->GetRect());

    // Moved without any notification: only the empty rectangle is recomputed.
    UI::RectTransform* bigger = MakeRect("bigger");
    bigger->SetSizeDelta(Vector2f(150, 150));
    empty->SetParent(bigger, kDisableTransformChanged);
    sized->SetParent(bigger, kDisableTransformChanged);
    EXPECT_EQ(Rectf(-25, -25, 50, 50), empty->GetRect());
    EXPECT_EQ(Rectf(-5, -5, 10, 10), sized->GetRect());
}
} // namespace
