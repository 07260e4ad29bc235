// Parse actions that the golden trees do not show on their own: the full
// default state, what blocks hand back, program slots, and the renderer test.

#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Parser/ShaderParser.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/Tests/ShaderTextDump.h"

using namespace Tintforge;

namespace
{
// Parse errors do not fail a test here as long as a shader comes back, so tests that care about
// the error list call ParseShader themselves. A null result is recorded with its errors but still
// returned, so the caller needs its own ASSERT before using it.
std::unique_ptr<ParserShader> Parse(const std::string& text, int renderer = 8)
{
    ShaderErrors errors;
    std::unique_ptr<ParserShader> shader = ParseShader(text.data(), text.size(), renderer, errors);
    EXPECT_TRUE(shader != nullptr) << DumpShaderErrors(errors);
    return shader;
}

// The cast is unchecked: the caller must know that both indices exist and that the entry is a
// ParserPass. The reference points into the shader, which has to outlive it.
const ParserPass& PassAt(const ParserShader& shader, size_t subShader, size_t pass)
{
    return static_cast<const ParserPass&>(*shader.subShaders[subShader]->passes[pass]);
}

int ID(const char* name)
{
    return FastPropertyName(name).index;
}

// A property of -1 means the value is not bound to a property; otherwise it is the name's index.
// Checking both parts catches a command that sets the number but leaves an old binding behind.
void ExpectValue(const StateValue& value, float expected, int property, const char* field)
{
    EXPECT_EQ(expected, value.value) << field;
    EXPECT_EQ(property, value.propertyID) << field;
}

TEST(ShaderGrammarTest, PassWithoutCommandsHasTheDefaultState)
{
    std::unique_ptr<ParserShader> shader = Parse("Shader \"A\" { SubShader { Pass { } } }");
    ASSERT_TRUE(shader);
    const ParserState& state = PassAt(*shader, 0, 0).state;
    ExpectValue(state.zTest, 4, -1, "depth test");
    ExpectValue(state.zWrite, 1, -1, "depth write");
    ExpectValue(state.cullMode, 2, -1, "cull");
    ExpectValue(state.srcBlend, 1, -1, "blend src");
    ExpectValue(state.destBlend, 0, -1, "blend dst");
    ExpectValue(state.srcBlendAlpha, 1, -1, "blend src alpha");
    ExpectValue(state.destBlendAlpha, 0, -1, "blend dst alpha");
    ExpectValue(state.colorMask, 15, -1, "colour mask");
    ExpectValue(state.alphaTest, 0, -1, "alpha test");
    for (int face = 0; face < 3; ++face)
    {
        ExpectValue(state.stencil[face].comp, 8, -1, "stencil compare");
        ExpectValue(state.stencil[face].pass, 0, -1, "stencil pass");
    }
    ExpectValue(state.stencilReadMask, 255, -1, "read mask");
    ExpectValue(state.stencilWriteMask, 255, -1, "write mask");
    EXPECT_EQ(-1, state.fogMode);
    // Fog values start out bound to built-in names instead of having -1 like the fields above, so
    // an untouched pass still reads them from properties. Only the mode shows that no Fog block
    // was given.
    ExpectValue(state.fogStart, 0, ID("orvex_FogStart"), "fog start");
    ExpectValue(state.fogEnd, 0, ID("orvex_FogEnd"), "fog end");
    ExpectValue(state.fogDensity, 0, ID("orvex_FogDensity"), "fog density");
    EXPECT_EQ(ID("orvex_FogColor"), state.fogColor.propertyID);
    EXPECT_EQ(1.0f, state.color.channels[3].value);
    EXPECT_EQ(-1, state.gpuProgramID);
    EXPECT_EQ(-1, state.channels.targets[1]);
    EXPECT_TRUE(FastPropertyName::IsBuiltinID(state.fogStart.propertyID)) << "fog values are built-in vectors";
}

TEST(ShaderGrammarTest, CommandsInsideAPassDoNotReachTheNextPass)
{
    std::unique_ptr<ParserShader> shader =
        Parse("Shader \"A\" { SubShader { ZTest Greater Pass { ZTest Off Fog { Mode Linear } } Pass { } } }");
    ASSERT_TRUE(shader);
    // Off gives 0 and Greater gives 5. The first pass overrides the inherited 5, and the second
    // must start from that 5 again, so a pass may not write into the state of its subshader.
    ExpectValue(PassAt(*shader, 0, 0).state.zTest, 0, -1, "first pass");
    ExpectValue(PassAt(*shader, 0, 1).state.zTest, 5, -1, "second pass keeps the subshader's test");
    EXPECT_EQ(1, PassAt(*shader, 0, 0).state.fogMode);
    EXPECT_EQ(-1, PassAt(*shader, 0, 1).state.fogMode);
}

TEST(ShaderGrammarTest, AlphaTestOffKeepsTheReference)
{
    std::unique_ptr<ParserShader> shader =
        Parse("Shader \"A\" { SubShader { Pass { AlphaTest Greater [_Cutoff] AlphaTest Off } } }");
    ASSERT_TRUE(shader);
    const ParserState& state = PassAt(*shader, 0, 0).state;
    // The two commands act on the same state in order: Greater [_Cutoff] sets function and
    // reference, then Off sets the function back to 0 and leaves the binding alone.
    ExpectValue(state.alphaTest, 0, -1, "function");
    ExpectValue(state.alphaTestRef, 0, ID("_Cutoff"), "reference");
}

TEST(ShaderGrammarTest, ColourFromAPropertyBindsTheWholeColour)
{
    std::unique_ptr<ParserShader> shader = Parse("Shader \"A\" { SubShader { Pass { Color [_Tint] } } }");
    ASSERT_TRUE(shader);
    // The binding sits on the colour as a whole while its channels read 0 and unbound, so a reader
    // has to look at the colour's propertyID before trusting the channels.
    const StateColor& color = PassAt(*shader, 0, 0).state.color;
    EXPECT_EQ(ID("_Tint"), color.propertyID);
    for (const StateValue& channel : color.channels)
        ExpectValue(channel, 0, -1, "channel");
}

TEST(ShaderGrammarTest, ProgramsOutsideAPassAreDiscardedByTheNextPass)
{
    std::unique_ptr<ParserShader> shader =
        Parse("Shader \"A\" { SubShader { Program \"vp\" { SubProgram { \"early\" } } Pass { } "
              "Pass { Program \"fp\" { SubProgram { \"mine\" } } } } }");
    ASSERT_TRUE(shader);
    // The "vp" program stands before both passes, yet the first pass must not pick it up in any
    // slot. The second pass then shows that a program inside its own braces is still stored.
    for (int kind = 0; kind < kParserProgramSlotCount; ++kind)
        EXPECT_FALSE(PassAt(*shader, 0, 0).programs[kind]) << "slot " << kind;
    ASSERT_TRUE(PassAt(*shader, 0, 1).programs[kParserProgramFragment]);
    EXPECT_FALSE(PassAt(*shader, 0, 1).programs[kParserProgramVertex]);
}

TEST(ShaderGrammarTest, LaterProgramOfAKindReplacesTheEarlierOne)
{
    const std::string text =
        "Shader \"A\" { SubShader { Pass { Program \"fp\" { SubProgram { \"first\" } } "
        "Program \"fp\" { SubProgram { \"second\" } } Program \"zz\" { SubProgram { \"x\" } } } } }";
    ShaderErrors errors;
    // The error list is checked too, so the Parse helper will not do. A shader comes back although
    // errors were reported, which means a non-null result does not prove a clean parse.
    std::unique_ptr<ParserShader> shader = ParseShader(text.data(), text.size(), 8, errors);
    ASSERT_TRUE(shader);
    const ParserProgram& program = *PassAt(*shader, 0, 0).programs[kParserProgramFragment];
    // A size of 1 tells replacing from appending: with appending there would be two entries and
    // the first would hold "first".
    ASSERT_EQ(1u, program.size());
    EXPECT_EQ("second", program[0]->programText);
    EXPECT_TRUE(errors.HasErrors());
}

TEST(ShaderGrammarTest, SubProgramsForOtherRenderersAreDropped)
{
    const std::string text = "Shader \"A\" { SubShader { Pass { Program \"vp\" { SubProgram \"opengl\" { \"a\" } "
                             "SubProgram \"gles \" { \"b\" } SubProgram \"gles3 \" { \"c\" } } } } }";
    struct Case
    {
        int renderer;
        // Program texts of the subprograms that remain, joined in source order. Renderer 8 keeps
        // just the "gles " one and gives "b", while 11 and 16 keep all three and give "abc".
        const char* kept;
    } cases[] = {{8, "b"}, {11, "abc"}, {0, "a"}, {16, "abc"}};
    for (const Case& c : cases)
    {
        std::unique_ptr<ParserShader> shader = Parse(text, c.renderer);
        ASSERT_TRUE(shader);
        std::string kept;
        for (const auto& sub : *PassAt(*shader, 0, 0).programs[kParserProgramVertex])
            kept += sub->programText;
        EXPECT_EQ(c.kept, kept) << "renderer " << c.renderer;
    }
}

TEST(ShaderGrammarTest, RendererNameTest)
{
    struct Case
    {
        int renderer;
        const char* name;
        // True means the subprogram is to be dropped. The name may hold the renderer's word
        // anywhere, as "d3d9 gles " does for 8, and case counts, so "GLES " fails. The trailing
        // space is part of the match and keeps "gles " from being found in "gles3 ". A null name
        // is accepted.
        bool other;
    } cases[] = {
        {8, "gles ", false},     {8, "gles3 ", true}, {8, "opengl", true},         {8, "d3d9 gles ", false},
        {8, "GLES ", true},      {10, "gles ", true}, {10, "glesdesktop ", false}, {11, "opengl", false},
        {16, "anything", false}, {2, "d3d11", false}, {1, "d3d11", true},          {14, "xboxone", false},
        {8, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.other, IsSubProgramForOtherRenderer(c.renderer, c.name))
            << "renderer " << c.renderer << " name " << (c.name ? c.name : "(null)");
}

TEST(ShaderGrammarTest, NumbersUsedAsCountsAreTruncatedAndHeldInRange)
{
    std::unique_ptr<ParserShader> shader =
        Parse("Shader \"A\" { SubShader { LOD 99999999999999999999 Pass { GpuProgramID -2.9 } } }");
    ASSERT_TRUE(shader);
    // The LOD is far beyond the int range and is held at the largest int. Converting such a
    // floating-point number straight to int is undefined in C++, so the limit has to be applied
    // before the cast.
    EXPECT_EQ(2147483647, shader->subShaders[0]->lod);
    // Truncation goes towards zero, so -2.9 becomes -2 and not -3.
    EXPECT_EQ(-2, PassAt(*shader, 0, 0).state.gpuProgramID);
}

TEST(ShaderGrammarTest, ByteOrderMarkIsSkipped)
{
    const std::string plain = "Shader \"A\" { SubShader { Pass { Name \"p\" } } }";
    // EF BB BF is the UTF-8 byte order mark. Comparing the two dumps covers everything the dump
    // prints without needing a golden file.
    std::unique_ptr<ParserShader> withMark = Parse("\xEF\xBB\xBF" + plain);
    std::unique_ptr<ParserShader> without = Parse(plain);
    ASSERT_TRUE(withMark && without);
    EXPECT_EQ(DumpParsedShader(*without), DumpParsedShader(*withMark));
}
} // namespace
