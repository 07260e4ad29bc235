// Shader texts converted on the recording device: subshader and render-path
// choice, queues, light modes, pass counts, state objects, channel bindings,
// UsePass and Fallback through the ScriptMapper, pass validation and the
// error shader taking over.

#include <gtest/gtest.h>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Runtime/ShaderProgram.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/Tests/ShaderRuntimeTestFixture.h"

using namespace ShaderRuntimeTests;

namespace
{
std::string Pass(const std::string& lightMode, const std::string& body = "")
{
    return "Pass { Tags { \"LightMode\" = \"" + lightMode + "\" } " + body + " }";
}

class RuntimeShaderTest : public ShaderRuntimeTest
{
};

// The numbers are subshader indices; -1 means that no subshader serves the render path.
struct PathCase
{
    const char* subShaders;
    int active;
    int vertexLit;
    int forward;
    int prePass;
};

TEST_F(RuntimeShaderTest, RenderPathsFollowSubshaderOrder)
{
    const PathCase cases[] = {
        // Forward first, vertex-lit second: both paths used.
        {"SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } } } SubShader { Pass { Tags { \"LightMode\" = "
         "\"Vertex\" } } }",
         0, 1, 0, -1},
        // A forward subshader after a vertex-lit one is not used for forward.
        {"SubShader { Pass { Tags { \"LightMode\" = \"Vertex\" } } } SubShader { Pass { Tags { \"LightMode\" = "
         "\"forwardbase\" } } }",
         0, 0, -1, -1},
        // Passes that are all "Always" stand for vertex-lit and forward.
        {"SubShader { Pass { } Pass { } }", 0, 0, 0, -1},
        {"SubShader { Pass { Tags { \"LightMode\" = \"PrePassBase\" } } }", 0, -1, -1, 0},
    };
    for (const PathCase& c : cases)
    {
        Shader* shader = MakeShader(std::string("Shader \"Paths\" { ") + c.subShaders + " }", false);
        Tintforge::Shader* runtime = shader->GetRuntimeShader();
        ASSERT_TRUE(shader->IsSupported()) << c.subShaders;
        // The active subshader and the ones per path are separate choices. In the first case
        // subshader 0 is active, yet vertex-lit drawing uses subshader 1; in the last one
        // subshader 0 is active although two of the three paths have none.
        EXPECT_EQ(c.active, runtime->GetActiveSubShaderIndex()) << c.subShaders;
        EXPECT_EQ(c.vertexLit, runtime->GetRenderPathSubShader(Tintforge::kRenderPathIndexVertexLit)) << c.subShaders;
        EXPECT_EQ(c.forward, runtime->GetRenderPathSubShader(Tintforge::kRenderPathIndexForward)) << c.subShaders;
        EXPECT_EQ(c.prePass, runtime->GetRenderPathSubShader(Tintforge::kRenderPathIndexPrePass)) << c.subShaders;
    }
}

TEST_F(RuntimeShaderTest, QueueTextsAndTheirErrors)
{
    const struct
    {
        const char* text;
        int queue;
        bool error;
    } cases[] = {
        {"Geometry", 2000, false},
        {"transparent+5", 3005, false},
        {"Overlay-1", 3999, false},
        {"AlphaTest", 2450, false},
        {"Background +10", 1010, false},
        {"Geometry+x", 2000, true},
        {"Foo", 2000, true},
        // Offsets past the drawn range are clamped to its ends.
        {"Overlay+1001", 5000, false},
        {"Geometry+99999999999", 5000, false},
        {"Background-1001", 0, false},
        {"Geometry-4294967296", 0, false},
    };
    // An offset is added to the named base: "transparent+5" is 3000 + 5, and "Background-1001"
    // would be -1 and is raised to 0. The offset 4294967296 is 2 to the power 32; cut to 32 bits
    // it would become 0 and give 2000 instead of the lower end.
    for (const auto& c : cases)
    {
        PreLogCapture log;
        Shader* shader = MakeShader(
            std::string("Shader \"Q\" { SubShader { Tags { \"Queue\" = \"") + c.text + "\" } Pass { } } }", false);
        // A bad text still yields a usable queue: an offset that is no number is dropped, and an
        // unknown base counts as Geometry.
        EXPECT_EQ(c.queue, shader->GetRuntimeShader()->GetQueue()) << c.text;
        // The message quotes the whole tag, offset included, and must stay away for texts that are
        // merely clamped.
        EXPECT_EQ(c.error, log.Contains(std::string("Undefined Queue: '") + c.text + "'")) << c.text;
    }
}

TEST_F(RuntimeShaderTest, LightModesAreReadIgnoringCaseAndBadOnesAreReported)
{
    PreLogCapture log;
    Shader* shader = MakeShader(
        "Shader \"L\" { SubShader { " + Pass("forwardbase") + Pass("Pixel") + Pass("ShadowCaster") + " } }", false);
    const Tintforge::SubShader& sub = shader->GetRuntimeShader()->GetSubShader(0);
    // The light mode is kept in the upper 16 bits of the word, so it is shifted down before
    // comparing.
    EXPECT_EQ(Tintforge::kLightModeForwardBase, sub.GetPass(0)->GetLightModeWord() >> 16);
    // An unknown mode is reported but does not cost the shader its pass, which is treated as
    // "Always".
    EXPECT_EQ(Tintforge::kLightModeAlways, sub.GetPass(1)->GetLightModeWord() >> 16);
    EXPECT_TRUE(log.Contains("Invalid lightMode: Pixel"));
    // The subshader remembers its shadow pass by index, and the third pass is index 2.
    EXPECT_EQ(2, sub.shadowCasterPass);
    EXPECT_EQ(sub.GetPass(2), shader->GetShadowCasterPass());
}

TEST_F(RuntimeShaderTest, StateObjectsClampAndResolveProperties)
{
    Shader* shader = MakeShader(
        "Shader \"S\" { Properties { _Mask (\"m\", Float) = 20 _Src (\"s\", Float) = -3 } SubShader { Pass { "
        "ColorMask [_Mask] Blend [_Src] One Offset 1.5, 2.7 Cull Off ZWrite Off ZTest Greater "
        "Stencil { Ref 1 Comp Always Pass Replace } } Pass { Cull Back Stencil { Ref 1 Comp Always Pass Replace } } } "
        "}",
        false);
    const Tintforge::SubShader& sub = shader->GetRuntimeShader()->GetSubShader(0);
    Orvex::Material* material = MakeMaterial(shader);
    // The first pass takes values from material properties, so its states depend on the material
    // and are found by that material's key.
    const Tintforge::PassDeviceStates* states = sub.GetPass(0)->GetState().FindDeviceStates(material->GetStateKey());
    ASSERT_NE(nullptr, states);
    // The mask of 20 is limited to 15, all four colour channels; the blend factor of -3 below is
    // raised to 0 in the same way.
    EXPECT_EQ(15, states->blend->sourceState.renderTargetWriteMask);
    EXPECT_EQ(0, states->blend->sourceState.srcBlend);
    EXPECT_EQ(kBlendOne, states->blend->sourceState.dstBlend);
    // The second number of Offset is the constant bias, and it loses its fraction: 2.7 becomes 2.
    // The first number is the slope scale and stays 1.5.
    EXPECT_EQ(2.0f, states->raster->sourceState.depthBias);
    EXPECT_EQ(1.5f, states->raster->sourceState.slopeScaledDepthBias);
    EXPECT_EQ(kCullOff, states->raster->sourceState.cullMode);
    EXPECT_EQ(0, states->depth->sourceState.depthWrite);
    EXPECT_EQ(kFuncGreater, states->depth->sourceState.depthFunc);
    // Culling off: both faces take the general stencil face.
    const GfxStencilState& both = states->stencil->sourceState;
    EXPECT_EQ(1, both.stencilEnable);
    EXPECT_EQ(kFuncAlways, both.stencilFuncFront);
    EXPECT_EQ(kStencilOpReplace, both.stencilPassOpFront);
    EXPECT_EQ(kStencilOpReplace, both.stencilPassOpBack);
    // Back faces culled: only the front face gets it.
    const GfxStencilState& front = sub.GetPass(1)->GetState().FindDeviceStates(0)->stencil->sourceState;
    EXPECT_EQ(kStencilOpReplace, front.stencilPassOpFront);
    EXPECT_EQ(kStencilOpKeep, front.stencilPassOpBack);
}

TEST_F(RuntimeShaderTest, ChannelBindingsOfPassesAndPrograms)
{
    Shader* shader = MakeShader("Shader \"C\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { "
                                "Pass { BindChannels { Bind \"vertex\", vertex Bind \"color\", color } } "
                                "Pass { Lighting On SetTexture [_MainTex] { combine texture } } " +
                                    ProgramPass("P") + " } }",
                                false);
    const Tintforge::SubShader& sub = shader->GetRuntimeShader()->GetSubShader(0);
    const VertexChannelBindings& bound = sub.GetPass(0)->GetChannelBindings();
    // GetChannel takes a target and gives the source bound to it, so position, target 1, reads
    // source 0.
    EXPECT_EQ(0, bound.GetChannel(1));
    EXPECT_EQ(2, bound.GetChannel(2));
    // Fixed function: position, normal for lighting, first texcoord for stage 0.
    const VertexChannelBindings& fixed = sub.GetPass(1)->GetChannelBindings();
    EXPECT_EQ(0, fixed.GetChannel(1));
    EXPECT_EQ(1, fixed.GetChannel(3));
    EXPECT_EQ(3, fixed.GetChannel(5));
    // A program without Bind lines reads the position from the vertex channel.
    EXPECT_EQ(1u, sub.GetPass(2)->programChannelMask);
    // The subshader's mask joins the sources of its passes: 0 and 2 from the first, 0, 1 and 3
    // from the second, 0 from the third.
    EXPECT_EQ((1u << 0) | (1u << 1) | (1u << 2) | (1u << 3), sub.channelMask);
}

TEST_F(RuntimeShaderTest, KeywordVariantsScoreAndCacheByMask)
{
    Shader* shader = MakeShader("Shader \"K\" { SubShader { Pass { Program \"vp\" { "
                                "SubProgram \"gles3 \" { Keywords { \"K_ONE\" } \"!!GLES3 a\" } "
                                "SubProgram \"gles3 \" { Keywords { \"K_ONE\" \"K_TWO\" } \"!!GLES3 b\" } "
                                "SubProgram \"gles3 \" { \"!!GLES3 c\" } "
                                "SubProgram \"gles3 \" { Keywords { \"K_ONE\" } \"!!GLES3 d\" } } } } }",
                                false);
    Tintforge::Program* program =
        shader->GetRuntimeShader()->GetSubShader(0).GetPass(0)->GetState().GetProgram(kShaderVertex);
    ASSERT_NE(nullptr, program);
    // The two subprograms of one mask are both kept, the first chosen.
    ASSERT_EQ(4u, program->GetVariantCount());
    const uint64_t k1 = uint64_t(1) << GetShaderKeywordIndex("K_ONE");
    const uint64_t k2 = uint64_t(1) << GetShaderKeywordIndex("K_TWO");
    // No subprogram mentions this keyword, so asking for it must not change which variant wins.
    const uint64_t k3 = uint64_t(1) << GetShaderKeywordIndex("K_THREE");
    const struct
    {
        uint64_t wanted;
        // Index of the expected variant. K_THREE alone falls to the plain variant 3, and K_ONE
        // with K_THREE still finds variant 0.
        size_t variant;
    } cases[] = {{k1, 0}, {k1 | k2, 2}, {k3, 3}, {0, 3}, {k1 | k3, 0}};
    // Starts as true so that the look-up has to clear it; a call that left it alone would fail the
    // check below.
    bool failed = true;
    for (const auto& c : cases)
        EXPECT_EQ(program->GetVariant(c.variant), program->GetSubProgram(c.wanted, failed)) << c.wanted;
    EXPECT_FALSE(failed);
    // The cache is keyed by the mask that was asked for, not by the variant found, so five
    // requests make five entries although some share a variant.
    EXPECT_EQ(5u, program->GetCachedMaskCount());
    // A mask asked for before is answered from the cache and adds no entry.
    program->GetSubProgram(k1, failed);
    EXPECT_EQ(5u, program->GetCachedMaskCount());
}

TEST_F(RuntimeShaderTest, UnsupportedVariantsGiveWayToSupportedOnesOfTheSameMask)
{
    Shader* shader = MakeShader("Shader \"U\" { SubShader { Pass { Program \"vp\" { "
                                "SubProgram \"gles3 \" { \"!!GLES3 unsupported\" } "
                                "SubProgram \"gles3 \" { \"!!GLES3 fine\" } "
                                "SubProgram \"gles \" { \"!!GLES other renderer\" } } } } }",
                                false);
    Tintforge::Program* program =
        shader->GetRuntimeShader()->GetSubShader(0).GetPass(0)->GetState().GetProgram(kShaderVertex);
    ASSERT_NE(nullptr, program);
    // One build is refused by the device and another is for a different renderer, so neither is
    // kept. The program stays usable through the one that remains.
    EXPECT_EQ(1u, program->GetVariantCount());
    EXPECT_TRUE(program->IsUsable());

    // Only an unsupported build: the program is unusable and so the pass.
    ConsoleCapture console;
    // With its single build refused the program has nothing to run, which costs the pass, then the
    // subshader and finally the whole shader.
    Shader* broken = MakeShader("Shader \"B\" { SubShader { Pass { Name \"only\" Program \"vp\" { "
                                "SubProgram \"gles3 \" { \"!!GLES3 unsupported\" } } } } }",
                                false);
    EXPECT_FALSE(broken->IsSupported());
}

TEST_F(RuntimeShaderTest, UsePassAndFallbackFindShadersThroughTheScriptMapper)
{
    // Two passes share the name BASE on purpose, and SECOND is found in the second subshader only.
    MakeShader("Shader \"Transparent/Diffuse\" { SubShader { " + ProgramPass("BASE") + ProgramPass("BASE") +
               ProgramPass("ADD") + " } SubShader { " + ProgramPass("SECOND") + " } }");
    // No shader called "Alpha/Diffuse" is made here, so the fallback works only if the mapper
    // leads that name to "Transparent/Diffuse".
    Shader* user = MakeShader("Shader \"User\" { SubShader { UsePass \"Transparent/Diffuse/BASE\" } "
                              "SubShader { UsePass \"Transparent/Diffuse/SECOND\" } Fallback \"Alpha/Diffuse\" }");
    Tintforge::Shader* runtime = user->GetRuntimeShader();
    // Own subshader with both BASE passes; the one naming a pass of the second
    // subshader is left out; then the two fallback copies.
    ASSERT_EQ(3, runtime->GetSubShaderCount());
    // UsePass takes every pass of the given name, so a single line brings in both BASE passes.
    EXPECT_EQ(2, runtime->GetSubShader(0).GetPassCount());
    EXPECT_EQ("BASE", runtime->GetSubShader(0).GetPass(1)->name);
    EXPECT_EQ(3, runtime->GetSubShader(1).GetPassCount());
    EXPECT_EQ("SECOND", runtime->GetSubShader(2).GetPass(0)->name);
    // The fallback's passes are shared, not copied.
    Shader* used = GetScriptMapperPtr()->FindShader("Transparent/Diffuse");
    // The pointers are equal, so a change made to a fallback's pass is seen by both shaders.
    EXPECT_EQ(used->GetRuntimeShader()->GetSubShader(0).GetPass(2), runtime->GetSubShader(1).GetPass(2));
    // Both shaders it named are recorded once.
    EXPECT_EQ(1u, user->GetDependencies().size());
}

TEST_F(RuntimeShaderTest, UsePassThatFindsNothingDropsOnlyItsSubshader)
{
    const std::string longName(300, 'x');
    const std::string cases[] = {
        "NoSlash",
        "/Leading",
        "Missing/PASS",
        // The shader being converted: known to the mapper, but without a
        // runtime shader while it converts.
        "Self/PASS",
        // Longer than any shader name: not found rather than cut.
        longName + "/PASS",
    };
    // A shader of the long name exists, so a cut name would find it.
    MakeShader("Shader \"" + longName.substr(0, 255) + "\" { SubShader { " + ProgramPass("PASS") + " } }");
    for (const std::string& reference : cases)
    {
        ConsoleCapture console;
        // Made by hand so that the mapper already knows the name "Self" when the text is parsed;
        // that is what the self-reference needs.
        Shader* shader = static_cast<Shader*>(
            Track(Object::CreateObjectOfClass(ClassID(Shader), 0, kMemShader, kCreateObjectDefault)));
        mapper->AddShader(*shader, "Self");
        shader->SetScriptText("Shader \"Self\" { SubShader { UsePass \"" + reference + "\" } SubShader { " +
                              ProgramPass("PASS") + " } }");
        ASSERT_TRUE(shader->IsSupported()) << reference;
        // The subshader with the unusable reference disappears and the second moves up to index 0.
        EXPECT_EQ(1, shader->GetRuntimeShader()->GetSubShaderCount()) << reference;
        EXPECT_EQ("PASS", shader->GetRuntimeShader()->GetSubShader(0).GetPass(0)->name) << reference;
        // Registering it under another name frees "Self" for the next round, which would otherwise
        // have two shaders of that name.
        mapper->AddShader(*shader, "Retired");
    }
}

TEST_F(RuntimeShaderTest, ValidationWithoutFixedFunctionRemovesPassesWithoutPrograms)
{
    const std::string kFragment = "Program \"fp\" { SubProgram \"gles3 \" { \"!!GLES3 f\" } }";
    // The capability is shared by all tests, so it is set back at the end.
    GetGraphicsCaps().hasFixedFunction = false;
    {
        ConsoleCapture console;
        Shader* shader =
            MakeShader("Shader \"V1\" { SubShader { Pass { Name \"plain\" } " +
                           ProgramPass("CASTER", "Tags { \"LightMode\" = \"ShadowCaster\" } " + kFragment) + " } }",
                       false);
        const std::string text = console.AllText();
        // Pass names are stored in upper case, so "plain" in the text appears as PLAIN in the
        // message.
        EXPECT_NE(std::string::npos, text.find("WARNING: Shader Unsupported: 'V1' - Pass 'PLAIN' removed.\n")) << text;
        ASSERT_TRUE(shader->IsSupported()) << text;
        // Left with shadow passes only: the error shader's pass is put in front
        // when there is one; here there is none, so the subshader keeps one pass.
        const Tintforge::SubShader& sub = shader->GetRuntimeShader()->GetSubShader(0);
        EXPECT_TRUE(sub.shadowPassesOnly);
        EXPECT_EQ(1, sub.GetPassCount());
    }
    {
        ConsoleCapture console;
        Shader* shader = MakeShader(
            "Shader \"V2\" { SubShader { Pass { Name \"plain\" } " + ProgramPass("LIT", kFragment) + " } }", false);
        // Here an ordinary pass is left beside the one without a program. The shader is then
        // refused as a whole, whereas in V1 a shadow pass was all that remained and only the plain
        // pass was removed.
        EXPECT_NE(std::string::npos, console.AllText().find("Unsupported: 'V2' - Has unsupported passes\n"));
        EXPECT_FALSE(shader->IsSupported());
    }
    GetGraphicsCaps().hasFixedFunction = true;
}

TEST_F(RuntimeShaderTest, ValidationRemovesTheUnsupportedShadowPassItself)
{
    // Subtract blending the device lacks makes a pass unsupported.
    Tintforge::GetShaderBlendCaps().blendSubtract = false;
    ConsoleCapture console;
    Shader* shader = MakeShader("Shader \"Sh\" { SubShader { Pass { Name \"first\" } "
                                "Pass { Name \"caster\" Tags { \"LightMode\" = \"ShadowCaster\" } BlendOp Sub } "
                                "Pass { Name \"last\" } "
                                "Pass { Name \"rgbm\" Tags { \"LightMode\" = \"VertexLMRGBM\" } BlendOp Sub } } }",
                                false);
    const Tintforge::SubShader& sub = shader->GetRuntimeShader()->GetSubShader(0);
    // The second and fourth passes cannot blend as asked and are removed. The others close the
    // gap, so LAST moves from index 2 to 1.
    ASSERT_EQ(2, sub.GetPassCount());
    ASSERT_EQ(2, sub.GetArrayPassCount());
    EXPECT_EQ("FIRST", sub.GetPass(0)->name);
    EXPECT_EQ("LAST", sub.GetPass(1)->name);
    // The stored index was 1. It must be cleared along with the pass, or it would now name LAST as
    // the shadow caster.
    EXPECT_EQ(-1, sub.shadowCasterPass);
    // With a fixed-function path, validation itself reports no removal.
    EXPECT_EQ(std::string::npos, console.AllText().find("removed")) << console.AllText();
}

// Loading the error shader from a resource file makes a new Shader, whose
// constructor asks for the error shader again.
int gErrorShaderLoads = 0;
Shader* gLoadedErrorShader = nullptr;
Shader* LoadErrorShaderFromResources(const char* name)
{
    // Other built-in names are answered with null, as if there were no such resource.
    if (std::string(name) != "Internal-ErrorShader.shader")
        return nullptr;
    // Stops endless recursion should the look-up ask again while the first load is under way. The
    // counter still rises, so the test notices it.
    if (++gErrorShaderLoads > 1)
        return nullptr;
    gLoadedErrorShader = static_cast<Shader*>(Shader::Produce(kMemShader, kCreateObjectDefault));
    // The object is produced directly and so needs an instance id before it is used as a shader.
    Object::AssignNewInstanceID(gLoadedErrorShader);
    gLoadedErrorShader->SetScriptText("Shader \"Hidden/InternalErrorShader\" { SubShader { " + ProgramPass("ERROR") +
                                      " } }");
    return gLoadedErrorShader;
}

TEST_F(RuntimeShaderTest, ErrorShaderMadeWhileLookingItUpIsLoadedOnce)
{
    gErrorShaderLoads = 0;
    SetBuiltinShaderSource(&LoadErrorShaderFromResources);
    Shader* error = Shader::GetErrorShader();
    ASSERT_NE(nullptr, error);
    Track(error);
    EXPECT_EQ(gLoadedErrorShader, error);
    // The constructor's request during the load must be answered without calling the loader a
    // second time.
    EXPECT_EQ(1, gErrorShaderLoads);
    ASSERT_NE(nullptr, error->GetRuntimeShader());
    EXPECT_EQ(error->GetRuntimeShader(), Shader::GetDefaultRuntimeShader());
    Shader* broken = MakeShader("Shader \"Broken\" { SubShader { Pass { ZTest Sideways } } }", false);
    // The unknown depth test breaks this shader, which then points at the error shader's runtime
    // object instead of having its own.
    EXPECT_EQ(error->GetRuntimeShader(), broken->GetRuntimeShader());
}

TEST_F(RuntimeShaderTest, BrokenShadersUseTheErrorShader)
{
    Shader* error = InstallErrorShader();
    ConsoleCapture console;
    Shader* broken = MakeShader("Shader \"Broken\" { SubShader { Pass { ZTest Sideways } } }", false);
    EXPECT_FALSE(broken->IsSupported());
    EXPECT_EQ(error->GetRuntimeShader(), broken->GetRuntimeShader());
    EXPECT_NE(std::string::npos,
              console.AllText().find("WARNING: Shader Unsupported: 'Broken' - Setting to default shader.\n"));

    // A shader that parses but keeps no subshader.
    Shader* none = MakeShader("Shader \"None\" { SubShader { UsePass \"Nowhere/P\" } }", false);
    EXPECT_FALSE(none->IsSupported());
    // A material of the broken shader draws with the error shader's pass.
    Orvex::Material* material = MakeMaterial(broken);
    // Checked through a material because drawing code sees the pass count there and must get the
    // error shader's single pass.
    EXPECT_EQ(1, material->GetPassCount());
    EXPECT_NE(nullptr, material->SetPass(0));
}

TEST_F(RuntimeShaderTest, FragmentOnlyGLSLDrawsWithTheErrorShaderAndQueuesTheShader)
{
    InstallErrorShader();
    Shader* shader = MakeShader("Shader \"F\" { SubShader { Pass { Program \"fp\" { SubProgram \"gles3 \" { "
                                "\"!!GLES3 frag\" } } } } }",
                                false);
    // A fragment program without a vertex program passes loading. The failure shows only when the
    // pass is set for drawing.
    ASSERT_TRUE(shader->IsSupported());
    Orvex::Material* material = MakeMaterial(shader);
    // Drops the calls made while loading, so the count below covers just this SetPass.
    device.ClearCalls();
    material->SetPass(0);
    // Drawing only queues the shader. It still counts as supported until the queue is processed.
    EXPECT_EQ(1, Shader::GetQueuedShaderWithErrorsCount());
    // The vertex slot carries the error shader's program.
    const std::vector<std::string> calls = device.GetCallsNamed("SetShadersThreadable");
    ASSERT_EQ(1u, calls.size());
    // The first argument is the vertex program, the second the fragment program. The shader's own
    // fragment program is not set either; the error shader's pair replaces both.
    EXPECT_EQ("SetShadersThreadable(ptr, null)", calls[0]);
    // Processing marks the queued shader as unsupported and empties the queue.
    Shader::ProcessShadersWithErrors();
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_EQ(0, Shader::GetQueuedShaderWithErrorsCount());
}

// A soft-shadow variant the driver cannot build (ES 2.0 without standard
// derivatives) gives way to the hard variant of the same keywords; with no
// hard variant to draw in its place the program is lost as before.
TEST_F(RuntimeShaderTest, UnbuildableSoftShadowVariantsFallBackToHardOnes)
{
    const auto program = [](Shader* shader)
    { return shader->GetRuntimeShader()->GetSubShader(0).GetPass(0)->GetState().GetProgram(kShaderVertex); };
    Shader* shader =
        MakeShader("Shader \"S\" { SubShader { Pass { Program \"vp\" { "
                   "SubProgram \"gles3 \" { Keywords { \"DIRECTIONAL\" \"SHADOWS_DEPTH\" } \"!!GLES3 hard\" } "
                   "SubProgram \"gles3 \" { Keywords { \"DIRECTIONAL\" \"SHADOWS_DEPTH\" \"SHADOWS_SOFT\" } "
                   "\"!!GLES3 soft unsupported\" } } } } }",
                   false);
    ASSERT_TRUE(shader->IsSupported()) << "an unbuildable soft variant took the shader with it";
    Tintforge::Program* variants = program(shader);
    ASSERT_NE(nullptr, variants);
    // The soft variant was dropped at load, which leaves the hard one at index 0.
    ASSERT_EQ(1u, variants->GetVariantCount());
    ShaderKeywordSet soft;
    // The request carries all three keywords. No variant has exactly this mask, so the one with
    // the two shared keywords must be chosen.
    for (const char* name : {"DIRECTIONAL", "SHADOWS_DEPTH", "SHADOWS_SOFT"})
        soft.Enable(GetShaderKeywordIndex(name));
    bool failed = true;
    EXPECT_EQ(variants->GetVariant(0), variants->GetSubProgram(soft.GetMask(), failed))
        << "a soft request draws with the hard variant";
    EXPECT_FALSE(failed);

    ConsoleCapture console;
    // The variant without keywords does not count as a replacement: it lacks DIRECTIONAL, so
    // drawing with it would lose the light and not just the soft edge.
    Shader* softOnly = MakeShader("Shader \"T\" { SubShader { Pass { Program \"vp\" { "
                                  "SubProgram \"gles3 \" { \"!!GLES3 plain\" } "
                                  "SubProgram \"gles3 \" { Keywords { \"DIRECTIONAL\" \"SHADOWS_SOFT\" } "
                                  "\"!!GLES3 soft unsupported\" } } } } }",
                                  false);
    EXPECT_FALSE(softOnly->IsSupported()) << "no hard variant of the soft one's keywords was kept";
}

// A draw whose variant cannot run any more draws with the error shader and
// reports the shader, which the end of the frame then replaces.
TEST_F(RuntimeShaderTest, ADrawWhoseVariantCannotRunReportsTheShader)
{
    InstallErrorShader();
    Shader* shader = MakeShader(
        "Shader \"R\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles3 \" { \"!!GLES3 revocable\" } } } } }",
        false);
    ASSERT_TRUE(shader->IsSupported());
    Orvex::Material* material = MakeMaterial(shader);
    material->SetPass(0);
    // The first draw sets the baseline: the shader loads and draws without being queued, so the
    // later entry can come only from the revocation.
    EXPECT_EQ(0, Shader::GetQueuedShaderWithErrorsCount()) << "a runnable variant was reported";

    // The program was built successfully and fails only from here on, which loading cannot
    // foresee; it has to be noticed at the draw.
    RevokeStandInPrograms(true);
    material->SetPass(0);
    EXPECT_EQ(1, Shader::GetQueuedShaderWithErrorsCount()) << "the failed variant was not reported at the draw";
    Shader::ProcessShadersWithErrors();
    EXPECT_FALSE(shader->IsSupported());
}

TEST_F(RuntimeShaderTest, ShaderBlobKeepsItsBakedFlag)
{
    // Both values are written and read, since a flag that was never stored could match one of them
    // by chance.
    for (bool baked : {false, true})
    {
        Shader* shader = MakeShader("Shader \"Blob\" { SubShader { Pass { } } }", false);
        shader->SetBaked(baked);
        const std::vector<uint8_t> bytes = WriteObject(*shader);
        Shader* read = static_cast<Shader*>(
            Track(Object::CreateObjectOfClass(ClassID(Shader), 0, kMemShader, kCreateObjectDefault)));
        ReadObject(*read, bytes);
        EXPECT_EQ(baked, read->IsBaked());
        EXPECT_EQ(shader->GetScriptText(), read->GetScriptText());
    }
}
} // namespace

namespace
{
TEST_F(RuntimeShaderTest, VisibleShadersWinOverHiddenBuiltinsOfTheSameName)
{
    const std::string text = "Shader \"Diffuse\" { SubShader { Pass { } } }";
    Shader* content = MakeShader(text);
    Shader* builtin = MakeShader(text);
    // Both shaders have the same name and text; hiding one is the sole difference the mapper can
    // choose by.
    builtin->SetHideFlags(kHideAndDontSave);
    EXPECT_EQ(content, mapper->FindShader("Diffuse"));
    EXPECT_EQ(content, mapper->FindShader(" Diffuse")) << "the old name with its leading space";
    // Dropping the leading space does not loosen the comparison; the case of the letters still has
    // to match.
    EXPECT_EQ(nullptr, mapper->FindShader(" diffuse"));
    // Among visible ones the one of the highest instance id wins.
    Shader* other = MakeShader(text);
    // The ids are compared at run time, so the test does not depend on new objects getting higher
    // ones.
    Shader* highest = other->GetInstanceID() > content->GetInstanceID() ? other : content;
    EXPECT_EQ(highest, mapper->FindShader("Diffuse"));
}

TEST_F(RuntimeShaderTest, ReloadingShadersParsesThemAgain)
{
    InstallErrorShader();
    Shader* shader = MakeShader("Shader \"R\" { SubShader { Pass { } } }", false);
    Orvex::Material* material = MakeMaterial(shader);
    // Kept for comparing addresses only. It must not be used after the reload, which replaces the
    // runtime shader.
    const Tintforge::Shader* before = shader->GetRuntimeShader();
    Shader::ReloadAllShaders();
    ASSERT_TRUE(shader->IsSupported());
    EXPECT_NE(nullptr, shader->GetRuntimeShader());
    EXPECT_NE(before, shader->GetRuntimeShader());
    // The material was made before the reload and has to pick up the new runtime shader by itself.
    EXPECT_NE(nullptr, material->SetPass(0));
}

// A loaded level's shaders are all pending when the first one is parsed; a
// shader that names the next (as fallback or through a used pass) has it
// parsed first. Thousands in a row load without a stack frame each, and a
// fallback chain stops copying subshaders at its limit.
TEST_F(RuntimeShaderTest, ALongChainOfPendingShadersLoads)
{
    const struct
    {
        bool usePass;
        bool baked; // else each finds the next by name, and parses it on the stack
        int length;
        // In the first case Chain2936 to Chain2999 are 64 shaders, so Chain2936 has reached the
        // limit with its fallbacks and Chain2935 has to leave it out. Null means that no message
        // is looked for.
        const char* error;
    } cases[] = {
        {false, true, 3000,
         "Shader 'Chain2935': fallback shader 'Chain2936' is not used: its own fallbacks go on for 64"},
        {true, true, 3000, nullptr},
        {true, false, 200, "the shaders it names through fallbacks and used passes nest more than 64 deep"},
    };
    for (const auto& c : cases)
    {
        const int kChain = c.length;
        const std::string label = std::string(c.usePass ? "used pass" : "fallback") + (c.baked ? ", baked" : "");
        std::vector<Shader*> chain;
        for (int i = 0; i < kChain; ++i)
        {
            Shader* shader = static_cast<Shader*>(Shader::Produce(kMemShader, kCreateObjectDefault));
            Object::AssignNewInstanceID(shader);
            Track(shader);
            const std::string name = "Chain" + std::to_string(i);
            const std::string next = "Chain" + std::to_string(i + 1);
            std::string body = "SubShader { " + ProgramPass("P") + " }";
            // The last shader names no other and has a pass of its own, so the chain ends there;
            // in the UsePass case it is where the others' pass comes from.
            if (i + 1 < kChain)
                body = c.usePass ? "SubShader { UsePass \"" + next + "/P\" }" : body + " Fallback \"" + next + "\"";
            // The text is stored without being parsed yet, which leaves the whole chain pending
            // until the loop below wakes the shaders.
            shader->SetScriptTextUnchecked("Shader \"" + name + "\" { " + body + " }");
            shader->SetBaked(c.baked);
            shader->AwakeOnLoadingThread();
            // Shaders that are not baked find the next one by name, so the mapper must know every
            // name before the first is parsed.
            if (!c.baked)
                mapper->AddShader(*shader, name);
            chain.push_back(shader);
        }
        // Baked shaders list the next one as a dependency instead, which lets the loader see the
        // chain ahead without parsing. The last shader has none.
        if (c.baked)
            for (int i = 0; i + 1 < kChain; ++i)
                chain[size_t(i)]->GetDependencies().push_back(PPtr<Shader>(chain[size_t(i) + 1]));
        ConsoleCapture console;
        // Waking the first shader already pulls in those it depends on, so the order here, front
        // to back, is the deepest case.
        for (Shader* shader : chain)
            shader->AwakeAfterLoad(kDidLoadFromDisk);
        if (c.error != nullptr)
        {
            EXPECT_TRUE(console.Contains(c.error)) << label << "\n" << console.AllText().substr(0, 2000);
        }
        // Without baking the chain runs into the nesting limit, so its shaders are not expected to
        // be complete and just the message is checked.
        if (!c.baked)
            continue;
        for (int i = 0; i < kChain; ++i)
        {
            ASSERT_TRUE(chain[size_t(i)]->IsSupported()) << i << ", " << label;
            ASSERT_EQ("Chain" + std::to_string(i), chain[size_t(i)]->GetShaderName());
        }
        const Tintforge::Shader& first = *chain.front()->GetRuntimeShader();
        // A used pass is handed along the chain and replaces nothing but its own subshader, so the
        // count stays at one however long the chain is.
        if (c.usePass)
            EXPECT_EQ(1, first.GetSubShaderCount()) << label;
        else
        {
            // Its own and its fallbacks' up to the limit.
            EXPECT_GT(first.GetSubShaderCount(), 1) << label;
            EXPECT_LE(first.GetSubShaderCount(), Tintforge::Shader::kMaxFallbackChain) << label;
        }
        ASSERT_EQ(1, first.GetSubShader(0).GetPassCount());
        EXPECT_EQ("P", first.GetSubShader(0).GetPass(0)->name);
    }
}

TEST(CombinerWords, DecodeIntoSourcesOperandsAndOperations)
{
    // The last two cases decode the same word and differ in the flag alone: the operation is 10
    // with signed multiply-add and 5 without it, while sources, operand and scale stay the same.
    const struct
    {
        uint32_t word;
        bool signedMultiplyAdd;
        Tintforge::DecodedCombiner expected;
    } cases[] = {
        // texture * primary double
        {0x02010103u, true, {1, 0, 3, 0, 0, 0, 1, 2}},
        // three operands, form 2 (signed multiply-add) and its stand-in
        {0x0101C102u | (1u << 11), true, {1, 0, 2, 0, 1, 3, 10, 1}},
        {0x0101C102u | (1u << 11), false, {1, 0, 2, 0, 1, 3, 5, 1}},
    };
    for (const auto& c : cases)
    {
        const Tintforge::DecodedCombiner out = Tintforge::DecodeCombinerWord(c.word, c.signedMultiplyAdd);
        EXPECT_EQ(c.expected.source0, out.source0) << std::hex << c.word;
        EXPECT_EQ(c.expected.source1, out.source1) << std::hex << c.word;
        EXPECT_EQ(c.expected.source2, out.source2) << std::hex << c.word;
        EXPECT_EQ(c.expected.operand2, out.operand2) << std::hex << c.word;
        EXPECT_EQ(c.expected.operation, out.operation) << std::hex << c.word;
        EXPECT_EQ(c.expected.scale, out.scale) << std::hex << c.word;
    }
}
} // namespace
