/*
 * Checks which route a viewport clear takes: a single device Clear call, or a quad drawn with the
 * built-in clear shader. The fixture installs a fake shader through the loader hook and gives the
 * device a viewport, matrices and wireframe state. Tests then read the device's recorded calls and
 * the shader's list of applied passes. Because the fake pass also issues a device call, its place
 * among the other calls can be checked.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/FullScreenClear.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"

using ::testing::ElementsAre;

namespace
{
// The built-in clear shader as the device sees it: passes that trace themselves.
class FakeClearShader final : public InternalClearShader
{
public:
    int GetActivePassCount() const override { return passCount; }
    void ApplyPass(int pass) override
    {
        // Leaves a visible entry in the device's call log, which is how a test sees when the pass
        // was applied.
        GetGfxDevice().SetDepthState(nullptr);
        applied.push_back(pass);
    }

    // Eight passes, 0 to 7, cover each combination of the three clear flags.
    int passCount = 8;
    std::vector<int> applied;
};

// The loader lambda captures nothing, so it reaches the current fixture's shader through this
// pointer.
FakeClearShader* gShader = nullptr;

class FullScreenClear : public RecordingDeviceTest
{
protected:
    void SetUp() override
    {
        RecordingDeviceTest::SetUp();
        gShader = &shader;
        SetInternalClearShaderLoader([]() -> InternalClearShader* { return gShader; });
        device.SetViewport({0, 0, 640, 480});
        // None of the three matrices is the identity, and wireframe is on, so a clear that failed
        // to restore them would show.
        projection.SetPerspective(60, 1.3f, 0.3f, 100);
        view.SetTranslate(Vector3f(1, 2, 3));
        world.SetScale(Vector3f(2, 2, 2));
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(view);
        device.SetWorldMatrix(world);
        device.SetWireframe(true);
        // Must come last, so that the log starts empty and holds only what the test itself causes.
        device.ClearCalls();
    }
    void TearDown() override
    {
        // The shader dies with the fixture, so the loader must not hand it out afterwards.
        SetInternalClearShaderLoader(nullptr);
        RecordingDeviceTest::TearDown();
    }

    FakeClearShader shader;
    Matrix4x4f projection, view, world;
};
} // namespace

TEST_F(FullScreenClear, GoesThroughTheDeviceWhenTheDeviceAsks)
{
    // The 640 x 480 viewport differs from the 0 x 0 target, so only this capability can choose the
    // device route here.
    GetGraphicsCaps().clearViewportThroughDevice = true;
    DrawFullScreenClear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(0.5f, 0, 0, 1), 1.0f, 0);
    EXPECT_THAT(device.GetCalls(), ElementsAre("Clear(3, (0.5, 0, 0, 1), 1, 0)"));
    EXPECT_TRUE(shader.applied.empty());
}

TEST_F(FullScreenClear, GoesThroughTheDeviceWhenTheViewportIsTheWholeTarget)
{
    GetGraphicsCaps().clearViewportThroughDevice = false;
    device.SetViewport({0, 0, 0, 0});
    // Drops the SetViewport call just made, leaving the clear alone in the log.
    device.ClearCalls();
    DrawFullScreenClear(kGfxClearStencil, ColorRGBAf(), 1.0f, 3);
    EXPECT_THAT(device.GetCalls(), ElementsAre("Clear(4, (0, 0, 0, 0), 1, 3)"))
        << "the device reports a target of 0 x 0, which the viewport matches";
}

TEST_F(FullScreenClear, ASmallerViewportIsClearedByOneQuadThroughThePassOfTheFlags)
{
    GetGraphicsCaps().clearViewportThroughDevice = false;
    DrawFullScreenClear(kGfxClearColor, ColorRGBAf(1, 0.5f, 0, 1), 1.0f, 0);
    // The pass index is the flag value itself: color alone is 1, and all three flags together give
    // 7.
    ASSERT_EQ(std::vector<int>{1}, shader.applied);
    const std::vector<std::string>& calls = device.GetCalls();
    // Stops the test before the fixed indices and the range 4 to 10 below could run past the log.
    ASSERT_GE(calls.size(), 11u);
    // The depth scale is -2 / (100 - -1) = -0.019802 and the offset is -(100 + -1) / 101 =
    // -0.980198. A vertex at z = -100 thus lands at 1.9802 - 0.9802 = 1, the far plane.
    EXPECT_EQ("SetProjectionMatrix([2 0 0 0 0 2 0 0 0 0 -0.019802 0 -1 -1 -0.980198 1])", calls[2])
        << "0..1 in x and y, near -1, far 100";
    EXPECT_EQ("SetViewMatrix([1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1])", calls[3]);
    const std::vector<std::string> drawing(calls.begin() + 4, calls.begin() + 11);
    EXPECT_THAT(drawing, ElementsAre("ImmediateBegin(2)", "ImmediateColor(1, 0.5, 0, 1)", "ImmediateVertex(0, 0, -100)",
                                     "ImmediateVertex(0, 1, -100)", "ImmediateVertex(1, 1, -100)",
                                     "ImmediateVertex(1, 0, -100)", "ImmediateEnd()"));
    EXPECT_EQ("SetDepthState(null)", calls[0]) << "the pass comes first";
    EXPECT_EQ("SetWireframe(false)", calls[1]);
    EXPECT_EQ(1, device.GetRunningStats().drawCalls);
    // One quad counts as two triangles in a single draw call.
    EXPECT_EQ(2, device.GetRunningStats().triangles);
}

TEST_F(FullScreenClear, TheQuadLeavesMatricesAndWireframeAsTheyWere)
{
    GetGraphicsCaps().clearViewportThroughDevice = false;
    DrawFullScreenClear(kGfxClearAll, ColorRGBAf(), 1.0f, 0);
    EXPECT_EQ(std::vector<int>{7}, shader.applied);
    EXPECT_TRUE(device.GetWireframe());
    // Compared with a small tolerance, so tiny rounding differences after the restore are
    // accepted.
    EXPECT_TRUE(CompareApproximately(projection, device.GetProjectionMatrix(), 1e-6f));
    EXPECT_TRUE(CompareApproximately(view, device.GetViewMatrix(), 1e-6f));
    EXPECT_TRUE(CompareApproximately(world, device.GetWorldMatrix(), 1e-6f));
    // The final state alone would not show that wireframe was off for the quad; the two calls in
    // this order do.
    const std::vector<std::string> wire = device.GetCallsNamed("SetWireframe");
    EXPECT_THAT(wire, ElementsAre("SetWireframe(false)", "SetWireframe(true)"));
}

TEST_F(FullScreenClear, AClearShaderWithoutEightPassesDrawsNothing)
{
    GetGraphicsCaps().clearViewportThroughDevice = false;
    // One below and one above eight: the count must match exactly, not merely be large enough.
    for (int passes : {7, 9})
    {
        shader.passCount = passes;
        DrawFullScreenClear(kGfxClearColor, ColorRGBAf(), 1.0f, 0);
        // The log is not cleared between rounds, so the second round also confirms that the first
        // added nothing.
        EXPECT_TRUE(device.GetCalls().empty()) << passes << " passes";
        EXPECT_TRUE(shader.applied.empty());
    }
    SetInternalClearShaderLoader([]() -> InternalClearShader* { return nullptr; });
    // Calls the quad path directly, so neither the capability nor the viewport size plays a part
    // in the choice.
    DrawClearQuad(kGfxClearColor, ColorRGBAf());
    EXPECT_TRUE(device.GetCalls().empty()) << "no clear shader at all";
}
