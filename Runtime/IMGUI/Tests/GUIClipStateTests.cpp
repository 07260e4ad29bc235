/*
 * Follows the clip stack through an OnGUI pass: BeginOnGUI lays down a base entry, Push adds a
 * group, Pop removes it and EndOnGUI restores the mouse and reports leftovers. Each step rewrites
 * the event's mouse position into local coordinates and sets passThrough in the global GUIState,
 * which the event filter reads. In Repaint the stack also sets the device projection and the clip
 * rectangle, checked here through a recording device. The last two tests cover the matrix that
 * turns a clip rectangle into coordinates of the clip texture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/IMGUI/GUIClipState.h"
#include "Runtime/IMGUI/GUITexture.h"
#include "Runtime/Player/GUIState.h"

namespace GUIClipStateTesting
{
constexpr int kTargetWidth = 400;
constexpr int kTargetHeight = 300;

class GUIClipStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetGUIState() = GUIState();
        // A fixed target size lets the expected pixels be worked out by hand; TearDown removes the
        // source again because it is global.
        SetGUITargetSizeSource(
            [](int& width, int& height)
            {
                width = kTargetWidth;
                height = kTargetHeight;
            });
    }
    void TearDown() override
    {
        SetGUITargetSizeSource(nullptr);
        GetGUIState() = GUIState();
    }

    static InputEvent MouseAt(int type, float x, float y)
    {
        InputEvent event;
        event.type = type;
        event.mousePosition = Vector2f(x, y);
        return event;
    }

    GUIClipState m_Clip;
};

// Local coordinates in, target pixels out, through the projection Repaint set.
Vector2f ToPixels(const Matrix4x4f& projection, float x, float y)
{
    const Vector3f ndc = projection.MultiplyPoint3(Vector3f(x, y, 0.0f));
    // Device y points up and pixel y down, hence the flip. The corner of a group at (100, 50) has
    // ndc (-0.5, 0.667), which gives 0.5 * 0.5 * 400 = 100 and 0.333 * 0.5 * 300 = 50.
    return Vector2f((ndc.x + 1.0f) * 0.5f * float(kTargetWidth), (1.0f - ndc.y) * 0.5f * float(kTargetHeight));
}

TEST_F(GUIClipStateTest, AGroupMakesItsCornerTheOriginAndCutsTheMouseToItsRectangle)
{
    struct Case
    {
        float mouseX, mouseY;
        float localX, localY;
        bool inClip;
    };
    // The group spans x from 100 to 300 with the right edge excluded: 299.5 is inside, 300 is not.
    // Outside the clip the local position is still computed, so 90 reads as -10.
    const Case cases[] = {{110, 60, 10, 10, true},
                          {90, 60, -10, 10, false},
                          {299.5f, 149.5f, 199.5f, 99.5f, true},
                          {300, 60, 200, 10, false}};
    for (const Case& c : cases)
    {
        InputEvent event = MouseAt(InputEvent::kMouseDown, c.mouseX, c.mouseY);
        m_Clip.BeginOnGUI(event);
        m_Clip.Push(event, Rectf(100, 50, 200, 100), Vector2f(0, 0), Vector2f(0, 0), false);
        EXPECT_EQ(Rectf(0, 0, 200, 100), m_Clip.GetVisibleRect());
        EXPECT_EQ(c.localX, event.mousePosition.x) << c.mouseX;
        EXPECT_EQ(c.localY, event.mousePosition.y) << c.mouseX;
        EXPECT_EQ(c.inClip, GetGUIState().passThrough) << "mouse at " << c.mouseX << ", " << c.mouseY;
        // The filter leaves the event's own type alone and only answers Ignore for a mouse that is
        // not in the clip.
        EXPECT_EQ(c.inClip ? InputEvent::kMouseDown : InputEvent::kIgnore, GetFilteredEventType(GetGUIState(), event))
            << "a press outside the clip must read Ignore";
        m_Clip.Pop(event);
        m_Clip.EndOnGUI(event);
        EXPECT_EQ(c.mouseX, event.mousePosition.x) << "the end must restore the absolute mouse position";
    }
}

TEST_F(GUIClipStateTest, RepaintMapsLocalCoordinatesOntoTargetPixelsWithScroll)
{
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    struct Case
    {
        Vector2f scroll;
        Vector2f local;
        Vector2f pixel;
        Rectf visible;
    };
    // A pixel is group corner + scroll + local: in the last case 100 - 30 + 130 = 200 and 50 - 20
    // + 70 = 100. The visible rectangle starts at the negated scroll, since that local point lies
    // on the group's corner.
    const Case cases[] = {
        {Vector2f(0, 0), Vector2f(0, 0), Vector2f(100, 50), Rectf(0, 0, 200, 100)},
        {Vector2f(0, 0), Vector2f(200, 100), Vector2f(300, 150), Rectf(0, 0, 200, 100)},
        {Vector2f(-30, 0), Vector2f(30, 0), Vector2f(100, 50), Rectf(30, 0, 200, 100)},
        {Vector2f(-30, -20), Vector2f(130, 70), Vector2f(200, 100), Rectf(30, 20, 200, 100)},
    };
    for (const Case& c : cases)
    {
        InputEvent event = MouseAt(InputEvent::kRepaint, 0, 0);
        m_Clip.BeginOnGUI(event);
        m_Clip.Push(event, Rectf(100, 50, 200, 100), c.scroll, Vector2f(0, 0), false);
        EXPECT_EQ(c.visible, m_Clip.GetVisibleRect());
        // The projection is read while the group is still on the stack, because it belongs to the
        // top entry.
        const Vector2f pixel = ToPixels(device.GetProjectionMatrix(), c.local.x, c.local.y);
        EXPECT_NEAR(c.pixel.x, pixel.x, 1e-3f) << "scroll " << c.scroll.x << " local x " << c.local.x;
        EXPECT_NEAR(c.pixel.y, pixel.y, 1e-3f) << "scroll " << c.scroll.y << " local y " << c.local.y;
        EXPECT_EQ(c.visible, GetGUIClipRect()) << "the clip texture's rectangle follows the visible one";
        m_Clip.Pop(event);
        m_Clip.EndOnGUI(event);
    }
    EXPECT_NE(0, device.CountCalls("SetViewport"));
    // The device is a local variable, so it has to be unset before the function returns.
    SetGfxDevice(nullptr);
}

TEST_F(GUIClipStateTest, AChildCutByItsParentKeepsItsLocalCoordinates)
{
    InputEvent event = MouseAt(InputEvent::kMouseMove, 105, 60);
    m_Clip.BeginOnGUI(event);
    m_Clip.Push(event, Rectf(100, 50, 200, 100), Vector2f(0, 0), Vector2f(0, 0), false);
    // Half of it lies left of the parent.
    m_Clip.Push(event, Rectf(-20, 0, 40, 40), Vector2f(0, 0), Vector2f(0, 0), false);
    // The child covers x from 80 to 120 in absolute terms and the parent starts at 100, so 20 of
    // its 40 pixels remain. The cut 20 go into the scroll offset, which keeps the child's origin
    // at 80: the mouse at 105 reads 25.
    const GUIClipEntry& child = m_Clip.GetEntries().back();
    EXPECT_EQ(Rectf(100, 50, 20, 40), child.physicalRect);
    EXPECT_EQ(-20.0f, child.scrollOffset.x) << "the cut part moves the contents";
    EXPECT_EQ(Rectf(20, 0, 20, 40), m_Clip.GetVisibleRect());
    EXPECT_EQ(25.0f, event.mousePosition.x) << "absolute 105 is 25 in the uncut child";
    EXPECT_TRUE(GetGUIState().passThrough);
    m_Clip.Pop(event);

    // Entirely outside: nothing visible, the mouse never in it.
    m_Clip.Push(event, Rectf(500, 0, 40, 40), Vector2f(0, 0), Vector2f(0, 0), false);
    // The child would start at 100 + 500 = 600, past the parent's right edge at 300, so its width
    // collapses to 0.
    EXPECT_EQ(0.0f, m_Clip.GetEntries().back().physicalRect.width);
    EXPECT_FALSE(GetGUIState().passThrough);
    m_Clip.Pop(event);
    m_Clip.Pop(event);
    m_Clip.EndOnGUI(event);
}

TEST_F(GUIClipStateTest, ImbalanceIsReportedExceptForUsedAndIgnoreEvents)
{
    struct Case
    {
        int type;
        int pushes;
        const char* message; // null: nothing logged
    };
    // Each case pops once, so two pushes leave one entry over and one push balances. Used and
    // Ignore events stay silent about the leftover.
    const Case cases[] = {
        {InputEvent::kRepaint, 2,
         "GUI Error: You are pushing more GUIClips than you are popping. Make sure they are "
         "balanced)"},
        {InputEvent::kUsed, 2, nullptr},
        {InputEvent::kIgnore, 2, nullptr},
        {InputEvent::kRepaint, 1, nullptr},
    };
    for (const Case& c : cases)
    {
        InputEvent event = MouseAt(c.type, 0, 0);
        m_Clip.BeginOnGUI(event);
        for (int i = 0; i < c.pushes; ++i)
            m_Clip.Push(event, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
        m_Clip.Pop(event);
        // The capture starts after the pushes and the pop, so the count covers EndOnGUI alone.
        PreLogCapture log;
        m_Clip.EndOnGUI(event);
        if (c.message != nullptr)
            EXPECT_TRUE(log.Contains(c.message)) << "type " << c.type;
        else
            EXPECT_EQ(0u, log.Count()) << "type " << c.type;
    }

    InputEvent event = MouseAt(InputEvent::kRepaint, 0, 0);
    m_Clip.BeginOnGUI(event);
    PreLogCapture log;
    m_Clip.Pop(event);
    EXPECT_TRUE(log.Contains("Invalid GUIClip stack popping"));
    EXPECT_EQ(1u, m_Clip.GetCount()) << "the base entry is never popped";
    // This empties the stack, base entry included, so the next Push has no parent to clip against
    // and is refused.
    m_Clip.EndThroughException();
    m_Clip.Push(event, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_TRUE(log.Contains("GUIClip pushing empty stack not allowed."));
    EXPECT_EQ(0u, m_Clip.GetCount());
}

TEST_F(GUIClipStateTest, ASingularMatrixIsRefusedAndAScaleMovesTheMouse)
{
    InputEvent event = MouseAt(InputEvent::kMouseDown, 40, 20);
    m_Clip.BeginOnGUI(event);
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 2, 1));
    m_Clip.SetMatrix(event, scale);
    // The position goes through the inverse matrix: 40 / 2 = 20 and 20 / 2 = 10.
    EXPECT_EQ(Vector2f(20, 10), event.mousePosition) << "the mouse goes back through the matrix";
    Matrix4x4f flat;
    // A zero scale on z makes the determinant 0, so there is no inverse to map the mouse with.
    flat.SetScale(Vector3f(1, 1, 0));
    PreLogCapture log;
    m_Clip.SetMatrix(event, flat);
    EXPECT_TRUE(log.Contains("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did "
                             "you scale by 0 on Z-axis?"));
    EXPECT_TRUE(CompareApproximately(scale, m_Clip.GetMatrix())) << "the refused matrix replaced the old one";
    m_Clip.EndOnGUI(event);
}

TEST_F(GUIClipStateTest, AScrollWheelKeepsItsDeltaWhileMouseMovesGetLocalDeltas)
{
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 2, 1));
    for (int type : {int(InputEvent::kScrollWheel), int(InputEvent::kMouseDrag)})
    {
        InputEvent event = MouseAt(type, 40, 20);
        event.delta = Vector2f(4, -2);
        m_Clip.BeginOnGUI(event);
        m_Clip.SetMatrix(event, scale);
        // A drag delta is a distance on screen and is halved by the scale of 2. A wheel delta is
        // an amount to scroll, not a distance, so it stays (4, -2).
        const Vector2f expected = type == InputEvent::kScrollWheel ? Vector2f(4, -2) : Vector2f(2, -1);
        EXPECT_EQ(expected, event.delta) << "type " << type;
        m_Clip.EndOnGUI(event);
    }
}

TEST(GUIClipTexture, TheMatrixMapsTheClipRectangleOntoTheOpaqueInside)
{
    const Matrix4x4f m = GUIClipTextureMatrix(Rectf(100, 50, 200, 100));
    struct Case
    {
        Vector2f point;
        Vector2f uv;
    };
    // The texture has 16 texels with a transparent border of one, so the rectangle maps onto 1/16
    // to 15/16. Here 200 pixels cover 0.875, or 0.004375 per pixel, and x = 99 gives 0.058, inside
    // the border.
    const Case cases[] = {{Vector2f(100, 50), Vector2f(0.0625f, 0.0625f)},
                          {Vector2f(300, 150), Vector2f(0.9375f, 0.9375f)},
                          {Vector2f(200, 100), Vector2f(0.5f, 0.5f)}};
    for (const Case& c : cases)
    {
        const Vector3f uv = m.MultiplyPoint3(Vector3f(c.point.x, c.point.y, 0));
        EXPECT_NEAR(c.uv.x, uv.x, 1e-6f);
        EXPECT_NEAR(c.uv.y, uv.y, 1e-6f);
    }
    // One pixel left of the rectangle falls into the transparent border texel.
    EXPECT_LT(m.MultiplyPoint3(Vector3f(99, 50, 0)).x, 0.0625f);
}

TEST(GUIClipTexture, ARectangleWithoutAreaHidesEverythingWithFiniteValues)
{
    // A zero or negative size counts as no area. Dividing by it would give infinite or NaN
    // entries, so the matrix must send points to the transparent border instead, even those at the
    // rectangle's own corner.
    for (const Rectf& empty : {Rectf(10, 10, 0, 50), Rectf(10, 10, 50, -3), Rectf(0, 0, 0, 0)})
    {
        const Matrix4x4f m = GUIClipTextureMatrix(empty);
        for (float v : m.m_Data)
            EXPECT_TRUE(std::isfinite(v)) << "an empty clip gave an infinite or NaN matrix entry";
        for (const Vector3f& p : {Vector3f(10, 10, 0), Vector3f(-500, 800, 0)})
        {
            const Vector3f uv = m.MultiplyPoint3(p);
            // Texel 0 of the 16-texel clip texture: its transparent border.
            EXPECT_LT(uv.x, 1.0f / 16.0f);
            EXPECT_LT(uv.y, 1.0f / 16.0f);
        }
    }
}
} // namespace GUIClipStateTesting
