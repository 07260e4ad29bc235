/*
 * Checks the route from a FixedFunctionInput through its key to the generated GLSL text. The
 * helpers build an input, turn it into a key and search the shader source. Some tests compare
 * whole shaders or statements character by character, so a change of spacing or declaration order
 * in the generator fails them. Others compare keys through the cache comparators, where two keys
 * count as equal when neither is less than the other.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GLES/FixedFunctionStateGLES.h"

#include <string>

namespace
{
// Packs one combiner word: scale from bit 24, mod1 at 18, src1 at 16, op from bit 8, mod2 at 2 and
// src2 at 0. Nothing is masked, so sources and modifiers must stay within 0 to 3 or they spill
// into the neighbouring field. Combine(1, 1, 0, 3, 0) gives 0x01010103. In the expected texts
// source 0 reads as prev, 1 as texture, 2 as the stage's environment colour and 3 as v_color.
constexpr uint32_t Combine(int op, int src1, int mod1, int src2, int mod2, int scale = 1)
{
    return uint32_t(scale) << 24 | uint32_t(mod1) << 18 | uint32_t(src1) << 16 | uint32_t(op) << 8 |
           uint32_t(mod2) << 2 | uint32_t(src2);
}

FixedFunctionStateGLES KeyOf(const FixedFunctionInput& input)
{
    FixedFunctionStateGLES key;
    BuildFixedFunctionStateGLES(input, key);
    return key;
}

// Fills stage 0 only; everything else keeps its default, and tests that need more change the
// returned input.
FixedFunctionInput OneStage(uint32_t color, uint32_t alpha)
{
    FixedFunctionInput input;
    input.stageCount = 1;
    input.stages[0].colorCombiner = color;
    input.stages[0].alphaCombiner = alpha;
    return input;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// With no texture stage, the vertex colour passes straight through both shaders. The normal
// attribute is declared even though main does not read it.
TEST(FixedFunctionStateGLES, PlainKeyGivesTheMinimalShaders)
{
    const FixedFunctionStateGLES key = KeyOf(FixedFunctionInput());
    EXPECT_EQ("    uniform highp mat4 glstate_matrix_mvp;\n"
              "attribute highp vec4 _glesVertex;\n"
              "attribute mediump vec3 _glesNormal;\n"
              "attribute lowp vec4 _glesColor;\n"
              "varying lowp vec4 v_color;\n"
              "\nvoid main()\n{\n"
              "    gl_Position = glstate_matrix_mvp * _glesVertex;\n"
              "    vec4 vertexColor = _glesColor;\n"
              "    v_color = vertexColor;\n"
              "}\n",
              GenerateFixedFunctionVertexShader(key, 200));
    // No sampler, texture coordinate or alpha reference may be declared when the key does not ask
    // for one.
    EXPECT_EQ("varying lowp vec4 v_color;\n"
              "\nvoid main()\n{\n"
              "    lowp vec4 color = v_color;\n"
              "    gl_FragColor = color;\n"
              "}\n",
              GenerateFixedFunctionFragmentShader(key, 200));
}

TEST(FixedFunctionStateGLES, TextureModulateWithAlphaTestGolden)
{
    // Colour and alpha words are identical, which lets the generator write one rgba statement
    // instead of an rgb and an alpha one.
    FixedFunctionInput input = OneStage(Combine(1, 1, 0, 3, 0), Combine(1, 1, 0, 3, 0));
    // Function 5 keeps fragments whose alpha is greater than the reference, so the shader discards
    // on the opposite comparison, <=.
    input.alphaFunc = 5;
    EXPECT_EQ("varying lowp vec4 v_color;\n"
              "uniform lowp float _glesAlphaTestReference;\n"
              "varying mediump vec2 v_texCoord0;\n"
              "uniform sampler2D u_sampler0;\n"
              "uniform lowp vec4 _glesTextureEnvColor0;\n"
              "\nvoid main()\n{\n"
              "    lowp vec4 color = v_color;\n"
              "    {\n        /* Combiner 0 */\n"
              "        lowp vec4 texture = texture2D(u_sampler0, v_texCoord0);\n"
              "        lowp vec4 prev = v_color;\n"
              "        color = (texture).rgba * (v_color).rgba;\n"
              "    }\n"
              "    gl_FragColor = color;\n"
              "    if (color.a <=_glesAlphaTestReference)\n"
              "        discard;\n"
              "}\n",
              GenerateFixedFunctionFragmentShader(KeyOf(input), 200));
}

TEST(FixedFunctionStateGLES, Version300UsesInOutAndItsOwnOutput)
{
    // Op 0 outputs its first source alone, so this stage is a plain texture read.
    const FixedFunctionStateGLES key = KeyOf(OneStage(Combine(0, 1, 0, 0, 0), Combine(0, 1, 0, 0, 0)));
    const std::string vertex = GenerateFixedFunctionVertexShader(key, 300);
    const std::string fragment = GenerateFixedFunctionFragmentShader(key, 300);
    // Position 0 matters: GLSL ES allows nothing but comments and white space before the #version
    // directive.
    EXPECT_EQ(0u, vertex.find("#version 300 es\n"));
    EXPECT_TRUE(Contains(vertex, "in highp vec4 _glesVertex;\n"));
    EXPECT_TRUE(Contains(vertex, "out lowp vec4 v_color;\n"));
    // GLSL ES 3.00 has no gl_FragColor, so the shader must declare its own output and write to
    // that.
    EXPECT_TRUE(Contains(fragment, "out lowp vec4 _glesFragColor;\n"));
    EXPECT_TRUE(Contains(fragment, "texture(u_sampler0, v_texCoord0)"));
    EXPECT_TRUE(Contains(fragment, "    _glesFragColor = color;\n"));
    EXPECT_FALSE(Contains(GenerateFixedFunctionVertexShader(key, 200), "#version"));
}

// Checks only the combiner statements of stage 0, cut out of the full fragment shader, so changes
// to the surrounding declarations do not disturb these cases.
TEST(FixedFunctionStateGLES, CombinerStatements)
{
    struct Case
    {
        const char* what;
        uint32_t color;
        uint32_t alpha;
        const char* expected;
    };
    // A dot3 colour op writes all four channels, and the alpha statement after it then overwrites
    // alpha. Op 7 in the alpha word produces no alpha statement at all. The lerp word 0x01018103
    // is what Combine(0x81, 1, 0, 3, 0) would pack, and it blends from source 3 to source 1 by the
    // alpha of source 1.
    const Case cases[] = {
        {"same words: one statement", Combine(1, 1, 1, 3, 0), Combine(1, 1, 1, 3, 0),
         "        color = (texture).aaaa * (v_color).rgba;\n"},
        {"different words: rgb then alpha", Combine(2, 1, 0, 0, 0), Combine(0, 2, 3, 0, 0),
         "        color.rgb = ((texture).rgb + (prev).rgb);\n"
         "        color.a = (vec4(1.0) - _glesTextureEnvColor0).a;\n"},
        {"scale 2", Combine(0, 1, 0, 0, 0, 2), Combine(0, 1, 0, 0, 0, 2),
         "        color = (texture).rgba * float(2.0);\n"},
        {"dot3 colour then alpha", Combine(6, 1, 0, 3, 0), Combine(0, 1, 0, 0, 0),
         "        color = vec4(vec3(4.0 * dot((texture).rgb - vec3(0.5), (v_color).rgb - vec3(0.5))), (texture).a);\n"
         "        color.a = (texture).a;\n"},
        {"dot3 alpha writes nothing", Combine(0, 1, 0, 0, 0), Combine(7, 1, 0, 3, 0),
         "        color.rgb = (texture).rgb;\n"},
        {"add signed", Combine(3, 1, 0, 0, 0), Combine(3, 1, 0, 0, 0),
         "        color = ((texture).rgba + (prev).rgba - vec4(0.5));\n"},
        {"lerp by texture alpha", 0x01018103u, 0x01018103u,
         "        color = mix((v_color).rgba, (texture).rgba, (texture).a);\n"},
    };
    for (const Case& c : cases)
    {
        const std::string fragment = GenerateFixedFunctionFragmentShader(KeyOf(OneStage(c.color, c.alpha)), 200);
        const size_t start = fragment.find("        lowp vec4 prev = v_color;\n");
        // Must stop the test here: adding the marker's length to npos would wrap around and give a
        // meaningless start for the search below.
        ASSERT_NE(std::string::npos, start) << c.what;
        const size_t body = start + std::string("        lowp vec4 prev = v_color;\n").size();
        // The block's closing brace is indented by four spaces and ends the stage, so the text
        // before it is exactly the statements.
        const size_t end = fragment.find("    }\n", body);
        EXPECT_EQ(c.expected, fragment.substr(body, end - body)) << c.what;
    }
}

TEST(FixedFunctionStateGLES, AlphaTestRules)
{
    // These three values mean no alpha test, so neither the discard nor the uniform it would
    // compare with may appear.
    for (int function : {-1, 0, 8})
    {
        FixedFunctionInput input;
        input.alphaFunc = function;
        const std::string fragment = GenerateFixedFunctionFragmentShader(KeyOf(input), 200);
        EXPECT_FALSE(Contains(fragment, "discard")) << function;
        EXPECT_FALSE(Contains(fragment, "_glesAlphaTestReference")) << function;
    }
    FixedFunctionInput byExtension;
    byExtension.alphaFunc = 5;
    byExtension.alphaTestByExtension = true;
    EXPECT_EQ(0, KeyOf(byExtension).alphaTest) << "the extension tests alpha, not the shader";
    FixedFunctionInput never;
    // Function 1 lets no fragment pass: the discard stands without an if, and the match includes
    // its eight-space indentation.
    never.alphaFunc = 1;
    const std::string fragment = GenerateFixedFunctionFragmentShader(KeyOf(never), 200);
    EXPECT_TRUE(Contains(fragment, "    gl_FragColor = color;\n        discard;\n}\n"));
}

TEST(FixedFunctionStateGLES, KeyBuildingRules)
{
    FixedFunctionInput unknownFog;
    unknownFog.fogMode = -1;
    FixedFunctionInput noFog;
    FFProgramKeyLess less;
    // Neither key being less than the other is how an ordered container decides that both are the
    // same entry.
    EXPECT_FALSE(less(KeyOf(unknownFog), KeyOf(noFog)) || less(KeyOf(noFog), KeyOf(unknownFog)))
        << "fog -1 builds the same key as fog off";

    // Combiners of a stage beyond the count do not split programs.
    FixedFunctionInput a = OneStage(Combine(1, 1, 0, 3, 0), Combine(1, 1, 0, 3, 0));
    FixedFunctionInput b = a;
    // stageCount is still 1, so stage 3 lies outside the stages in use and its combiner must not
    // reach the key.
    b.stages[3].colorCombiner = Combine(2, 1, 0, 3, 0);
    EXPECT_FALSE(less(KeyOf(a), KeyOf(b)) || less(KeyOf(b), KeyOf(a)));

    FixedFunctionInput lit;
    lit.lighting = true;
    lit.lightCount = 2;
    lit.lightTypes[1] = kFFLightPoint;
    const FixedFunctionStateGLES key = KeyOf(lit);
    // One hex digit per light, light 0 lowest: the two lights give 1 and 2, and the six digits
    // beyond the count stay F.
    EXPECT_EQ(0xFFFFFF21u, key.lightType);
    // One point light among the two is enough to clear the flag.
    EXPECT_EQ(0, key.flags & kFFAllLightsDirectional);
    EXPECT_EQ(0, KeyOf(FixedFunctionInput()).flags & kFFNoVertexColor);

    FixedFunctionInput points;
    points.primitive = 5;
    EXPECT_NE(0, KeyOf(points).flags & kFFPoints);
}

TEST(FixedFunctionStateGLES, CachesShareShadersAcrossUnrelatedFields)
{
    FFVertexShaderKeyLess vertexLess;
    FFFragmentShaderKeyLess fragmentLess;
    // The comparator is a parameter of the generic lambda, so one helper serves both the vertex
    // and the fragment ordering.
    auto same = [](auto less, const FixedFunctionStateGLES& x, const FixedFunctionStateGLES& y)
    { return !less(x, y) && !less(y, x); };
    FixedFunctionInput base = OneStage(Combine(1, 1, 0, 3, 0), Combine(1, 1, 0, 3, 0));
    FixedFunctionInput alpha = base;
    alpha.alphaFunc = 5;
    EXPECT_TRUE(same(vertexLess, KeyOf(base), KeyOf(alpha))) << "alpha test only changes the fragment shader";
    EXPECT_FALSE(same(fragmentLess, KeyOf(base), KeyOf(alpha)));

    // The combiner words stay the same as in base, so the fragment shader can be shared while
    // lighting and the texture matrix force a new vertex shader.
    FixedFunctionInput lit = base;
    lit.lighting = true;
    lit.lightCount = 3;
    lit.stages[0].identityMatrix = false;
    EXPECT_TRUE(same(fragmentLess, KeyOf(base), KeyOf(lit))) << "lights and matrices only change the vertex shader";
    EXPECT_FALSE(same(vertexLess, KeyOf(base), KeyOf(lit)));
}

// Lights are numbered from 0, so light3 is the fourth and last one in the text. The key still
// records 5, so the limit is applied when the text is generated and not when the key is built.
TEST(FixedFunctionStateGLES, FiveLightsAccumulateOnlyFour)
{
    FixedFunctionInput input;
    input.lighting = true;
    input.lightCount = 5;
    const std::string vertex = GenerateFixedFunctionVertexShader(KeyOf(input), 200);
    EXPECT_TRUE(Contains(vertex, "light3.atten"));
    EXPECT_FALSE(Contains(vertex, "light4"));
    EXPECT_EQ(5, KeyOf(input).lightCount);
}

TEST(FixedFunctionStateGLES, CubeStageWithoutMatrixNeedsNoTextureMatrix)
{
    FixedFunctionInput input = OneStage(Combine(0, 1, 0, 0, 0), Combine(0, 1, 0, 0, 0));
    // Dimension 4 selects a cube map: the coordinate is passed on as a vec3 and the fragment
    // shader samples with textureCube.
    input.stages[0].dimension = 4;
    const std::string vertex = GenerateFixedFunctionVertexShader(KeyOf(input), 200);
    EXPECT_FALSE(Contains(vertex, "glstate_matrix_texture0")) << "an undeclared matrix does not compile";
    EXPECT_TRUE(Contains(vertex, "    v_texCoord0 = vec3(_glesMultiTexCoord0);\n"));
    EXPECT_TRUE(
        Contains(GenerateFixedFunctionFragmentShader(KeyOf(input), 200), "textureCube(u_sampler0, v_texCoord0)"));
}
} // namespace
