#include <cmath>

#include "Runtime/UI/RectTransformUtility.h"
#include "Runtime/UI/Tests/RectTransformTestSupport.h"

using RectTransformTesting::RectNear;
using RectTransformTesting::RectTransformTest;

namespace
{
TEST(RectTransformUtilityGeometry, QuadContainsPointByCrossingsOrOnAnEdge)
{
    const Vector2f box[4] = {{80, 40}, {80, 60}, {120, 60}, {120, 40}};
    const Vector2f diamond[4] = {{0, -10}, {-10, 0}, {0, 10}, {10, 0}};
    struct Case
    {
        const Vector2f* quad;
        Vector2f point;
        bool inside;
    };
    const Case cases[] = {
        {box, {100, 50}, true},  {box, {80, 50}, true},      {box, {120, 50}, true},    {box, {120, 60}, true},
        {box, {121, 50}, false}, {box, {100, 39.9f}, false}, {diamond, {0, 0}, true},   {diamond, {9, 0}, true},
        {diamond, {5, 5}, true}, {diamond, {6, 6}, false},   {diamond, {-10, 0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, UI::QuadContainsPoint(c.quad, c.point)) << c.point.x << ", " << c.point.y;
}

class RectTransformUtilityTest : public RectTransformTest
{
protected:
    // A canvas rect transform of 100 x 100 with its lower-left corner at its
    // origin, so its rectangle starts at whole numbers.
    UI::RectTransform* MakeCanvasRect()
    {
        UI::RectTransform* canvas = MakeRect("canvas");
        canvas->SetPivot(Vector2f(0, 0));
        return canvas;
    }
};

TEST_F(RectTransformUtilityTest, ScreenPointWithoutCameraCountsTheBorderAsInside)
{
    EXPECT_TRUE(UI::RectangleContainsScreenPoint(nullptr, Vector2f(-1e6f, 1e6f), nullptr));

    UI::RectTransform* rect = MakeRect("rect");
    rect->SetSizeDelta(Vector2f(40, 20));
    rect->SetLocalPosition(Vector3f(100, 50, 0));
    EXPECT_TRUE(UI::RectangleContainsScreenPoint(rect, Vector2f(100, 50), nullptr));
    EXPECT_TRUE(UI::RectangleContainsScreenPoint(rect, Vector2f(80, 60), nullptr));
    EXPECT_FALSE(UI::RectangleContainsScreenPoint(rect, Vector2f(79.5f, 50), nullptr));

    // Scaled by its world transform: the rectangle covers 60..140 now.
    rect->SetLocalScale(Vector3f(2, 1, 1));
    EXPECT_TRUE(UI::RectangleContainsScreenPoint(rect, Vector2f(139, 50), nullptr));
    EXPECT_FALSE(UI::RectangleContainsScreenPoint(rect, Vector2f(141, 50), nullptr));
}

TEST_F(RectTransformUtilityTest, PixelAdjustPointSnapsOntoTheCanvasGrid)
{
    struct Case
    {
        const char* name;
        float scaleFactor;
        Vector3f ancestorPosition; // between the canvas and the element
        Vector3f elementPosition;
        Vector2f point;
        Vector2f expected;
    };
    const Case cases[] = {
        {"nearest pixel", 1.0f, {0, 0, 0}, {0.25f, 0.75f, 0}, {1.2f, 2.6f}, {0.75f, 2.25f}},
        {"halves round up", 1.0f, {0, 0, 0}, {0.25f, 0.75f, 0}, {0.25f, -1.25f}, {0.75f, -0.75f}},
        {"half pixels at scale 2", 2.0f, {0, 0, 0}, {0.25f, 0.75f, 0}, {1.2f, 2.6f}, {1.25f, 2.75f}},
        {"ancestor off the grid", 1.0f, {10.3f, 0, 0}, {0, 0, 0}, {0.1f, 0.4f}, {-0.3f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UI::RectTransform* canvas = MakeCanvasRect();
        UI::RectTransform* ancestor = MakeRect("ancestor", canvas);
        ancestor->SetLocalPosition(c.ancestorPosition);
        UI::RectTransform* element = MakeRect("element", ancestor);
        element->SetLocalPosition(c.elementPosition);
        const UI::CanvasPixelGrid grid{canvas, 0, c.scaleFactor};
        const Vector2f adjusted = UI::PixelAdjustPoint(c.point, element, &grid);
        EXPECT_NEAR(c.expected.x, adjusted.x, 1e-4f);
        EXPECT_NEAR(c.expected.y, adjusted.y, 1e-4f);
    }
}

TEST_F(RectTransformUtilityTest, SnappingLeavesInputAloneWhereTheCanvasHasNoGrid)
{
    UI::RectTransform* canvas = MakeCanvasRect();
    UI::RectTransform* element = MakeRect("element", canvas);
    element->SetLocalPosition(Vector3f(0.3f, 0.6f, 0));
    const UI::CanvasPixelGrid worldSpace{canvas, 2, 1.0f};
    const UI::CanvasPixelGrid scaleZero{canvas, 0, 0.0f};
    const UI::CanvasPixelGrid noTransform{nullptr, 0, 1.0f};
    for (const UI::CanvasPixelGrid* grid :
         {&worldSpace, &scaleZero, &noTransform, static_cast<const UI::CanvasPixelGrid*>(nullptr)})
    {
        EXPECT_EQ(Vector2f(1.2f, 2.6f), UI::PixelAdjustPoint(Vector2f(1.2f, 2.6f), element, grid));
        EXPECT_EQ(element->GetRect(), UI::PixelAdjustRect(element, grid));
    }
}

TEST_F(RectTransformUtilityTest, PixelAdjustRectSnapsTheEdgeMidpoints)
{
    const UI::CanvasPixelGrid none{};
    EXPECT_EQ(Rectf(), UI::PixelAdjustRect(nullptr, &none));

    UI::RectTransform* canvas = MakeCanvasRect();
    UI::RectTransform* element = MakeRect("element", canvas);
    element->SetLocalPosition(Vector3f(0.3f, 0.6f, 0));
    const UI::CanvasPixelGrid grid{canvas, 0, 1.0f};
    // Edges land on whole canvas pixels; the size stays whole.
    EXPECT_TRUE(RectNear(Rectf(-50.3f, -49.6f, 100, 100), UI::PixelAdjustRect(element, &grid)));

    // A canvas moved off the grid: the snapping is relative to its rectangle.
    canvas->SetLocalScale(Vector3f(0.5f, 0.5f, 1));
    EXPECT_TRUE(RectNear(Rectf(-50.3f, -49.6f, 100, 100), UI::PixelAdjustRect(element, &grid)));
}
} // namespace
