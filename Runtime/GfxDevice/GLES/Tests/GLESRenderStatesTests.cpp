/*
 * Pins down which GL calls the render-state cache makes for blend, depth, stencil, raster and
 * clear requests, mostly down to their order and arguments. A GLRecorder takes the driver's place:
 * the cache is given its function table, and the tests compare the recorded texts with the
 * expected ones. Descriptions are first turned into device states by the Create methods, and the
 * Set methods then send what differs from the state the cache remembers. Tests empty the recorder
 * between steps so that a list holds one step's calls. The parameterised tests run on both
 * variants; the plain ones at the end build their own cache to check workarounds switched on in
 * the caps.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GLES/GLESRenderStates.h"
#include "Runtime/GfxDevice/GLES/GLRecorder.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
// The parameter is the device variant, so whatever a TEST_P here expects must hold for ES 2 and ES
// 3 alike.
class GLESRenderStatesTest : public ::testing::TestWithParam<GLESRenderStates::Variant>
{
protected:
    GLESRenderStatesTest()
        : states(recorder.GetFunctions(), caps, GetParam())
    {
        caps.hasStencil = true;
        // Invalidate makes GL calls of its own, so the recorder is emptied after it and each test
        // starts with a clean list and a cache that takes nothing for granted.
        states.Invalidate();
        recorder.ClearCalls();
    }

    std::vector<std::string> Calls() const { return recorder.GetCallTexts(); }

    // The recorder and the caps must stay declared before states, which is constructed from both.
    // Tests also change caps later on and see the cache follow, so it reads this very object and
    // not a copy.
    GLRecorder recorder;
    GraphicsCaps caps;
    GLESRenderStates states;
    // Left as it is, the target takes colour and is not multisampled; tests alter only the field
    // they are about.
    GLESTargetInfo target;
};

// Ordinary transparency: the result is source times alpha plus destination times one minus alpha.
// The alpha channel uses the same factors, and the operation and write mask keep their defaults,
// add and all channels.
GfxBlendState AlphaBlending()
{
    GfxBlendState blend;
    blend.srcBlend = blend.srcBlendAlpha = kBlendSrcAlpha;
    blend.dstBlend = blend.dstBlendAlpha = kBlendOneMinusSrcAlpha;
    return blend;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(BothDevices, GLESRenderStatesTest,
                         ::testing::Values(GLESRenderStates::kGLES20, GLESRenderStates::kGLES30));

TEST_P(GLESRenderStatesTest, TheSameStatesAppliedTwiceMakeNoGLCall)
{
    const DeviceBlendState* blend = states.CreateBlendState(AlphaBlending());
    GfxDepthState depthDesc;
    depthDesc.depthFunc = kFuncLEqual;
    const DeviceDepthState* depth = states.CreateDepthState(depthDesc);
    GfxStencilState stencilDesc;
    stencilDesc.stencilEnable = 1;
    stencilDesc.stencilPassOpFront = kStencilOpReplace;
    const DeviceStencilState* stencil = states.CreateStencilState(stencilDesc);
    GfxRasterState rasterDesc;
    rasterDesc.depthBias = 2.0f;
    const DeviceRasterState* raster = states.CreateRasterState(rasterDesc);

    states.SetBlendState(blend, 0.5f, target);
    states.SetDepthState(depth);
    states.SetStencilState(stencil, 3);
    states.SetRasterState(raster);
    // Without this check the empty list below would prove nothing, as a cache that never called GL
    // would pass too.
    EXPECT_FALSE(Calls().empty());
    recorder.ClearCalls();

    // The states are created anew from equal descriptions, so the match has to come from their
    // contents and not from the test reusing its pointers.
    states.SetBlendState(states.CreateBlendState(AlphaBlending()), 0.5f, target);
    states.SetDepthState(states.CreateDepthState(depthDesc));
    states.SetStencilState(states.CreateStencilState(stencilDesc), 3);
    states.SetRasterState(states.CreateRasterState(rasterDesc));
    EXPECT_THAT(Calls(), IsEmpty()) << "the same states (by key) reached GL again";
}

TEST_P(GLESRenderStatesTest, BlendingIsSwitchedAndConfiguredOnlyWhereItChanges)
{
    // After the fixture's Invalidate the cache knows neither mask, factors nor equation, so all of
    // them are sent, with the enable last.
    states.SetBlendState(states.CreateBlendState(AlphaBlending()), 0.0f, target);
    EXPECT_THAT(Calls(), ElementsAre(GLCallText("glColorMask", 1, 1, 1, 1),
                                     GLCallText("glBlendFuncSeparate", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                                GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA),
                                     GLCallText("glBlendEquationSeparate", GL_FUNC_ADD, GL_FUNC_ADD),
                                     GLCallText("glEnable", GL_BLEND)));
    recorder.ClearCalls();
    GfxBlendState additive = AlphaBlending();
    // Only the destination factors change, from one minus source alpha to one, so a single call is
    // enough.
    additive.dstBlend = additive.dstBlendAlpha = kBlendOne;
    states.SetBlendState(states.CreateBlendState(additive), 0.0f, target);
    EXPECT_THAT(Calls(), ElementsAre(GLCallText("glBlendFuncSeparate", GL_SRC_ALPHA, GL_ONE, GL_SRC_ALPHA, GL_ONE)))
        << "equations, mask and enable were already right";
    recorder.ClearCalls();
    // The default description still writes all channels, so the mask is not sent again. The old
    // factors stay in GL, where they have no effect while blending is off.
    states.SetBlendState(states.CreateBlendState(GfxBlendState()), 0.0f, target);
    EXPECT_THAT(Calls(), ElementsAre(GLCallText("glDisable", GL_BLEND))) << "one, zero, one, zero is no blending";
    recorder.ClearCalls();
    states.SetBlendState(nullptr, 0.7f, target);
    EXPECT_THAT(Calls(), IsEmpty()) << "a null blend state changes nothing";
}

TEST_P(GLESRenderStatesTest, OnlyTheReferenceChangingReevaluatesTheAlphaTest)
{
    // Set after states was built; it still takes effect because the cache looks at the caps when
    // it is used.
    caps.hasAlphaTestQCOM = true;
    GfxBlendState cutout;
    cutout.alphaTest = kFuncGreater;
    const DeviceBlendState* blend = states.CreateBlendState(cutout);
    states.SetBlendState(blend, 0.5f, target);
    // The blend calls come first in the list, so the alpha function is looked for at its end.
    EXPECT_EQ(GLCallText("glAlphaFuncQCOM", GL_GREATER, 0.5f), Calls().back());
    recorder.ClearCalls();
    // The same device state with another reference, 0.25 after 0.5: the alpha test is enabled and
    // configured again, but mask and blending are not touched.
    states.SetBlendState(blend, 0.25f, target);
    EXPECT_THAT(Calls(), ElementsAre(GLCallText("glEnable", GL_ALPHA_TEST_QCOM),
                                     GLCallText("glAlphaFuncQCOM", GL_GREATER, 0.25f)));
}

TEST_P(GLESRenderStatesTest, ADepthOnlyTargetNeverGetsColourWrites)
{
    // The blend state asks for all channels, yet the target has the last word and the mask is
    // closed.
    target.canTakeColor = false;
    states.SetBlendState(states.CreateBlendState(GfxBlendState()), 0.0f, target);
    EXPECT_EQ(GLCallText("glColorMask", 0, 0, 0, 0), Calls()[0]);
}

TEST_P(GLESRenderStatesTest, AClearOpensEveryChannelAndTheSameBlendStateClosesThemAgain)
{
    GfxBlendState closed;
    // Closes all channels, so the mask in GL is 0 0 0 0 when the clear begins.
    closed.renderTargetWriteMask = 0;
    const DeviceBlendState* blend = states.CreateBlendState(closed);
    states.SetBlendState(blend, 0.0f, target);
    recorder.ClearCalls();
    // glClear obeys the colour mask, so with the mask left closed the clear would change nothing.
    // It has to be opened before the glClear call.
    states.Clear(kGfxClearColor, ColorRGBAf(0, 0, 1, 1), 1.0f, 0, true);
    EXPECT_THAT(Calls(), ElementsAre(GLCallText("glColorMask", 1, 1, 1, 1), GLCallText("glClearColor", 0, 0, 1, 1),
                                     GLCallText("glClear", GL_COLOR_BUFFER_BIT)));
    recorder.ClearCalls();
    // The pointer is the same as before the clear. If the cache compared only pointers, or did not
    // note that the clear had opened the mask, it would skip this and leave all channels writable.
    states.SetBlendState(blend, 0.0f, target);
    EXPECT_EQ(GLCallText("glColorMask", 0, 0, 0, 0), Calls()[0]);
}

TEST_P(GLESRenderStatesTest, ClearingDepthAndStencilTakesOverThoseStates)
{
    GfxStencilState stencilDesc;
    stencilDesc.stencilEnable = 1;
    const DeviceStencilState* stencil = states.CreateStencilState(stencilDesc);
    states.SetStencilState(stencil, 1);
    recorder.ClearCalls();
    // Depth and stencil clears obey their write masks, so both masks are opened before glClear.
    // Both tests are switched off on the way, and 0.5 and 7 arrive as the clear values. One
    // glClear covers the two buffers.
    states.Clear(kGfxClearDepth | kGfxClearStencil, ColorRGBAf(), 0.5f, 7, true);
    EXPECT_THAT(Calls(), ElementsAre(GLCallText("glDepthFunc", GL_NEVER), GLCallText("glDisable", GL_DEPTH_TEST),
                                     GLCallText("glDepthMask", GL_TRUE), GLCallText("glClearDepthf", 0.5f),
                                     GLCallText("glDisable", GL_STENCIL_TEST), GLCallText("glStencilMask", 255),
                                     GLCallText("glClearStencil", 7),
                                     GLCallText("glClear", GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT)));
    recorder.ClearCalls();
    // The clear turned the stencil test off and changed its mask, so the state set earlier has to
    // reach GL again although nothing about it has changed.
    states.SetStencilState(stencil, 1);
    EXPECT_FALSE(Calls().empty()) << "the stencil state was forgotten by the clear";
    // The final argument says whether the target has colour. The recorder was last emptied before
    // the stencil state was set, so a single glClear here would be counted.
    states.Clear(kGfxClearColor, ColorRGBAf(), 1, 0, false);
    EXPECT_EQ(0, recorder.CountCalls("glClear")) << "a target without colour is not cleared for colour";
}

TEST_P(GLESRenderStatesTest, DepthTestingIsSwitchedOnWhenLeavingTheDisabledFunction)
{
    GfxDepthState less;
    GfxDepthState off;
    off.depthFunc = kFuncDisabled;
    // Depth writes stay on as in the default state, which leaves the test itself as the only
    // difference between the two.
    off.depthWrite = 1;
    states.SetDepthState(states.CreateDepthState(less));
    EXPECT_THAT(Calls(), ElementsAre(GLCallText("glEnable", GL_DEPTH_TEST), GLCallText("glDepthFunc", GL_LESS),
                                     GLCallText("glDepthMask", GL_TRUE)));
    recorder.ClearCalls();
    states.SetDepthState(states.CreateDepthState(off));
    // Neither function nor mask is sent: the function does not matter while the test is off, and
    // the mask is already true.
    EXPECT_THAT(Calls(), ElementsAre(GLCallText("glDisable", GL_DEPTH_TEST)));
    // Asking for the first description again still gives the less comparison, so creating the
    // disabled state did not disturb it.
    EXPECT_EQ(GLenum(GL_LESS), states.CreateDepthState(less)->glFunc);
}

TEST_P(GLESRenderStatesTest, StencilSidesAreSetSeparatelyWhenTheDeviceHasStencil)
{
    GfxStencilState desc;
    desc.stencilEnable = 1;
    // The two masks share no bits, so mixing them up would show: 0x0F belongs in the stencil
    // function and 0xF0 in glStencilMask.
    desc.readMask = 0x0F;
    desc.writeMask = 0xF0;
    desc.stencilFuncFront = kFuncEqual;
    // The front changes only its pass operation and the back only its fail operation.
    // glStencilOpSeparate takes fail, depth fail and pass in that order, so swapped sides or
    // arguments would give a different list.
    desc.stencilPassOpFront = kStencilOpIncrWrap;
    desc.stencilFuncBack = kFuncNotEqual;
    desc.stencilFailOpBack = kStencilOpInvert;
    states.SetStencilState(states.CreateStencilState(desc), 2);
    EXPECT_THAT(Calls(), ElementsAre(GLCallText("glEnable", GL_STENCIL_TEST),
                                     GLCallText("glStencilFuncSeparate", GL_FRONT, GL_EQUAL, 2, 0x0F),
                                     GLCallText("glStencilOpSeparate", GL_FRONT, GL_KEEP, GL_KEEP, GL_INCR_WRAP),
                                     GLCallText("glStencilFuncSeparate", GL_BACK, GL_NOTEQUAL, 2, 0x0F),
                                     GLCallText("glStencilOpSeparate", GL_BACK, GL_INVERT, GL_KEEP, GL_KEEP),
                                     GLCallText("glStencilMask", 0xF0)));
    recorder.ClearCalls();
    // Without the capability the cache falls back on the calls that set both faces at once. They
    // carry the front side's values, and the back's not-equal and invert are dropped.
    caps.hasStencil = false;
    states.SetStencilState(states.CreateStencilState(desc), 3);
    EXPECT_THAT(Calls(),
                ElementsAre(GLCallText("glEnable", GL_STENCIL_TEST), GLCallText("glStencilFunc", GL_EQUAL, 3, 0x0F),
                            GLCallText("glStencilOp", GL_KEEP, GL_KEEP, GL_INCR_WRAP),
                            GLCallText("glStencilMask", 0xF0)));
}

TEST_P(GLESRenderStatesTest, CullingAndDepthBiasChangeSeparately)
{
    GfxRasterState front;
    front.cullMode = kCullFront;
    states.SetRasterState(states.CreateRasterState(front));
    // Culling is the only thing asked for, but after Invalidate the depth bias is unknown too, so
    // a zero offset and its disable are sent as well.
    EXPECT_THAT(Calls(),
                ElementsAre(GLCallText("glCullFace", GL_FRONT), GLCallText("glEnable", GL_CULL_FACE),
                            GLCallText("glPolygonOffset", 0, 0), GLCallText("glDisable", GL_POLYGON_OFFSET_FILL)));
    recorder.ClearCalls();
    // Copied from the first state so that culling stays equal and only the bias calls may appear.
    GfxRasterState biased = front;
    biased.depthBias = 1.0f;
    biased.slopeScaledDepthBias = 2.0f;
    states.SetRasterState(states.CreateRasterState(biased));
    // glPolygonOffset takes the slope factor first and the constant units second, so a bias of 1
    // with a slope of 2 becomes (2, 1).
    EXPECT_THAT(Calls(),
                ElementsAre(GLCallText("glPolygonOffset", 2, 1), GLCallText("glEnable", GL_POLYGON_OFFSET_FILL)));
    recorder.ClearCalls();
    // Null makes no GL call, but it does replace the current state, which reads back as null
    // afterwards.
    states.SetRasterState(nullptr);
    EXPECT_THAT(Calls(), IsEmpty());
    EXPECT_EQ(nullptr, states.GetCurrentRasterState());
}

TEST_P(GLESRenderStatesTest, InvalidationMakesEveryStateReachGLAgain)
{
    const DeviceBlendState* blend = states.CreateBlendState(AlphaBlending());
    states.SetBlendState(blend, 0.5f, target);
    // Without this step the second set below would record nothing, since the state and the
    // reference are unchanged.
    states.Invalidate();
    // Invalidate does more than forget: it sends a baseline to GL itself, here seen by the closed
    // depth mask. Those calls are dropped before the blend state is set again.
    EXPECT_THAT(Calls(), testing::Contains(GLCallText("glDepthMask", GL_FALSE)));
    recorder.ClearCalls();
    states.SetBlendState(blend, 0.5f, target);
    EXPECT_EQ(4u, Calls().size()) << "mask, function, equation and enable again";
}

TEST(GLESRenderStatesVariants, OnlyTheES2DeviceSubstitutesBlendingForAClosedMask)
{
    // Each round has its own recorder, caps and cache, so nothing carries over from one variant to
    // the other.
    for (auto variant : {GLESRenderStates::kGLES20, GLESRenderStates::kGLES30})
    {
        GLRecorder recorder;
        GraphicsCaps caps;
        caps.blendInsteadOfZeroColorMask = true;
        GLESRenderStates states(recorder.GetFunctions(), caps, variant);
        states.Invalidate();
        recorder.ClearCalls();
        GfxBlendState closed;
        closed.renderTargetWriteMask = 0;
        states.SetBlendState(states.CreateBlendState(closed), 0.0f, GLESTargetInfo());
        // With factors zero and one the result is source times 0 plus destination times 1, which
        // leaves the target as it was even with the mask open. The ES 3 variant ignores the flag
        // and simply closes the mask.
        if (variant == GLESRenderStates::kGLES20)
            EXPECT_THAT(recorder.GetCallTexts(),
                        ElementsAre(GLCallText("glColorMask", 1, 1, 1, 1),
                                    GLCallText("glBlendFuncSeparate", GL_ZERO, GL_ONE, GL_ZERO, GL_ONE),
                                    GLCallText("glBlendEquationSeparate", GL_FUNC_ADD, GL_FUNC_ADD),
                                    GLCallText("glEnable", GL_BLEND)));
        else
            EXPECT_THAT(recorder.GetCallTexts(),
                        ElementsAre(GLCallText("glColorMask", 0, 0, 0, 0), GLCallText("glDisable", GL_BLEND)));
    }
}

TEST(GLESRenderStatesVariants, TheES2DeviceDropsANearZeroGreaterTestAndLeavesMinMaxToTheExtension)
{
    GLRecorder recorder;
    GraphicsCaps caps;
    caps.hasAlphaTestQCOM = true;
    caps.dropAlphaTestAtZero = true;
    GLESRenderStates states(recorder.GetFunctions(), caps, GLESRenderStates::kGLES20);
    states.Invalidate();
    GfxBlendState cutout;
    cutout.alphaTest = kFuncGreater;
    // Source alpha as a factor needs blending, so it stays on and the alpha test is the only thing
    // left to disable.
    cutout.srcBlend = kBlendSrcAlpha;
    cutout.blendOp = kBlendOpMax;
    recorder.ClearCalls();
    // Greater than 0.01 rejects next to nothing, so with dropAlphaTestAtZero set the test is
    // switched off and no alpha function is sent.
    states.SetBlendState(states.CreateBlendState(cutout), 0.01f, GLESTargetInfo());
    EXPECT_EQ(0, recorder.CountCalls("glBlendEquationSeparate")) << "max without the min/max extension";
    EXPECT_EQ(0, recorder.CountCalls("glAlphaFuncQCOM"));
    EXPECT_THAT(recorder.GetCallTexts("glDisable"), ElementsAre(GLCallText("glDisable", GL_ALPHA_TEST_QCOM)));
}

TEST(GLESRenderStatesVariants, TheMultisampleMaskWorkaroundWritesAllChannelsWithoutBlending)
{
    GLRecorder recorder;
    GraphicsCaps caps;
    caps.multisampleColorMaskWorkaround = true;
    GLESRenderStates states(recorder.GetFunctions(), caps, GLESRenderStates::kGLES20);
    states.Invalidate();
    recorder.ClearCalls();
    GfxBlendState partial = AlphaBlending();
    // Only red and green are wanted, and blending is asked for as well. On the multisampled target
    // the cache opens all four channels and turns blending off, so neither request reaches GL as
    // given.
    partial.renderTargetWriteMask = kColorWriteR | kColorWriteG;
    GLESTargetInfo multisampled;
    multisampled.multisampled = true;
    states.SetBlendState(states.CreateBlendState(partial), 0.0f, multisampled);
    EXPECT_THAT(recorder.GetCallTexts(),
                ElementsAre(GLCallText("glColorMask", 1, 1, 1, 1), GLCallText("glDisable", GL_BLEND)));
}
