// Token boundaries, keyword values, start-state changes and line counting of
// the scanner, as tables of text and the scan it gives.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "Runtime/Shaders/Parser/ShaderParser.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/Tests/ShaderTextDump.h"

using namespace Tintforge;

namespace
{
// The scan on one line, tokens separated by "; ".
std::string Scan(const std::string& text)
{
    // The dump holds one item per line, and each line must end in a line feed for this loop to
    // advance. Line feeds inside a string token are split as well, which is why a string of three
    // lines appears as "a; b\r; c" in the table.
    std::string dump = DumpShaderTokens(text);
    std::string joined;
    size_t start = 0;
    while (start < dump.size())
    {
        const size_t end = dump.find('\n', start);
        if (!joined.empty())
            joined += "; ";
        joined += dump.substr(start, end - start);
        start = end + 1;
    }
    return joined;
}

struct ScanCase
{
    const char* what;
    // A std::string and not a pointer, so that a case can hold a zero byte: "a\0b" is built with
    // its length of 3.
    std::string text;
    // Each token is given as line, kind and value, as in "1 COLORMASKBITS 14". A warning follows
    // the tokens.
    const char* tokens;
};

const ScanCase kScanCases[] = {
    {"keywords in any case, longer words are identifiers", "pass PASS Pass passes",
     "1 PASS; 1 PASS; 1 PASS; 1 IDENTIFIER \"passes\""},
    {"stencil selectors and operations", "stencil { pass replace } pass",
     "1 STENCIL; 1 '{'; 1 STENCILPASS; 1 STENCILOPERATION 2; 1 '}'; 1 PASS"},
    {"mask words", "colormask rgb colormask a colormask 0 colormask RGBA",
     "1 COLORMASK; 1 COLORMASKBITS 14; 1 COLORMASK; 1 COLORMASKBITS 1; 1 COLORMASK; 1 COLORMASKBITS 0; "
     "1 COLORMASK; 1 COLORMASKBITS 15"},
    {"mask state stays after a bracketed name", "colormask [_M] ab",
     "1 COLORMASK; 1 BRACKET \"_M\"; 1 COLORMASKBITS 3"},
    {"constant blend factors", "blend one oneminusconstantcolor constantalpha",
     "1 BLEND; 1 BLENDFACTOR 1; 1 BLENDFACTOR 0; 1 BLENDFACTOR 1"},
    {"fog modes", "fog { mode global mode exp2 color } color",
     "1 FOG; 1 '{'; 1 MODE; 1 FOGMODE -1; 1 MODE; 1 FOGMODE 3; 1 COLOR; 1 '}'; 1 COLOR"},
    {"bracketed names", "[a (b), c.d] [ a] [_X\t]",
     "1 BRACKET \"a (b), c.d\"; 1 '['; 1 IDENTIFIER \"a\"; 1 ']'; 1 '['; 1 IDENTIFIER \"_X\"; 1 ']'"},
    {"numbers", "1e5 +1 --1 .5 -.5 1. 007.250",
     "1 NUMBER 1; 1 IDENTIFIER \"e5\"; 1 '+'; 1 NUMBER 1; 1 '-'; 1 NUMBER -1; 1 NUMBER 0.5; 1 NUMBER -0.5; "
     "1 NUMBER 1; 1 NUMBER 7.25"},
    {"identifiers may hold #", "#define x#y #lines #line9",
     "1 IDENTIFIER \"#define\"; 1 IDENTIFIER \"x#y\"; 1 IDENTIFIER \"#lines\"; 1 IDENTIFIER \"#line9\""},
    {"strings count line feeds, not carriage returns", "\"a\nb\r\nc\" x", "3 STRING \"a; b\r; c\"; 3 IDENTIFIER \"x\""},
    {"four kinds of line end", "a\r\nb\n\rc\rd\ne\n\n\rf",
     "1 IDENTIFIER \"a\"; 2 IDENTIFIER \"b\"; 3 IDENTIFIER \"c\"; 4 IDENTIFIER \"d\"; 5 IDENTIFIER \"e\"; "
     "7 IDENTIFIER \"f\""},
    {"nested block comments", "a /* 1 /* 2 */ still */ b /* x **/ c /* */*/ d",
     "1 IDENTIFIER \"a\"; 1 IDENTIFIER \"b\"; 1 IDENTIFIER \"c\"; 1 '*'; 1 '/'; 1 IDENTIFIER \"d\""},
    {"line ends inside comments count once each", "/*\r\n\n\r*/ a // b\n c", "3 IDENTIFIER \"a\"; 4 IDENTIFIER \"c\""},
    {"binding state: channel words win, then back to main", "bind color color texcoord3 attr15",
     "1 BIND; 1 VERTEXCHANNEL 2; 1 COLOR; 1 IDENTIFIER \"texcoord3\"; 1 IDENTIFIER \"attr15\""},
    {"binding state channels", "bind texcoord7 bind attr15 bind color0",
     "1 BIND; 1 VERTEXCHANNEL 12; 1 BIND; 1 VERTEXCHANNEL 28; 1 BIND; 1 VERTEXCHANNEL 2"},
    {"compare state stays after off", "ztest off less less",
     "1 ZTEST; 1 OFF; 1 COMPAREFUNCTION 2; 1 IDENTIFIER \"less\""},
    {"texture state: bind changes nothing, alpha sources need one blank",
     "settexture bind color previous  alpha texture alpha }",
     "1 SETTEXTURE; 1 BIND; 1 IDENTIFIER \"color\"; 1 COMBINERSOURCE 0; 1 IDENTIFIER \"alpha\"; "
     "1 COMBINERSOURCE 5; 1 '}'"},
    {"texgen state returns to texture state", "2d { texgen cubenormal one }",
     "1 TEXTUREDIMENSION 2; 1 '{'; 1 TEXGEN; 1 TEXGENMODE 5; 1 ONE; 1 '}'"},
    {"colour-material state skips everything else uncounted", "colormaterial\n ,x\r\n AmbientAndDiffuse\nb",
     "1 COLORMATERIAL; 1 COLORMATERIALMODE 2; 2 IDENTIFIER \"b\""},
    {"bytes above 127 outside strings", "a\xC3\xA9 \"\xC3\xA9\"",
     "1 IDENTIFIER \"a\"; 1 '\xC3'; 1 '\xA9'; 1 STRING \"\xC3\xA9\""},
    {"a zero byte ends the input", std::string("a\0b", 3), "1 IDENTIFIER \"a\""},
    {"#line with blanks between digits", "#line 1 2\t\ny", "12 IDENTIFIER \"y\""},
    {"the character ending #line is consumed", "#line 7x\ny", "8 IDENTIFIER \"y\""},
    {"#line without digits", "a\n#line\nb", "1 IDENTIFIER \"a\"; 0 IDENTIFIER \"b\""},
    {"#warning message to the line end", "#WARNING  spaced  out \nx", "1 IDENTIFIER \"x\"; warning 1: spaced  out "},
};

class ShaderScannerTest : public ::testing::TestWithParam<ScanCase>
{
};

TEST_P(ShaderScannerTest, Tokens)
{
    // Compared as one string, so a wrong line number, value or additional token fails the case,
    // and `what` names it in the output.
    EXPECT_EQ(std::string(GetParam().tokens), Scan(GetParam().text)) << GetParam().what;
}

// The prefix puts these cases in the suite "Table/ShaderScannerTest", apart from the plain tests
// below that share the name.
INSTANTIATE_TEST_SUITE_P(Table, ShaderScannerTest, ::testing::ValuesIn(kScanCases));

TEST(ShaderScannerTest, LineDirectiveOfManyDigitsSaturatesAndRescansTheRest)
{
    // 255 digits are read (the value saturates), the 256th ends the directive
    // and the remaining four digits are a number.
    const std::string text = "#line " + std::string(260, '9') + "\nx\n\"a\nb\"";
    ShaderErrors errors;
    std::vector<ShaderToken> tokens;
    ScanShaderTokens(text.data(), text.size(), errors, &tokens);
    // The tokens are the leftover number, x and the string. This is an ASSERT because the lines
    // below index into the vector.
    ASSERT_EQ(3u, tokens.size());
    // Of the 260 digits, 255 are read and one ends the directive, which leaves 9999.
    EXPECT_EQ(9999.0f, tokens[0].number);
    EXPECT_EQ(INT_MAX, tokens[0].line);
    // Two line ends come before this string and one lies inside it. Counting them must stop at
    // INT_MAX, since adding 1 to it would overflow a signed int.
    EXPECT_EQ(INT_MAX, tokens[2].line) << "later line ends stay at the largest line";
    EXPECT_TRUE(errors.IsEmpty());
}

TEST(ShaderScannerTest, LongTokenTextsOutgrowTheTextPool)
{
    // Texts beyond the 32 KiB pool spill to the heap and come back whole.
    const std::string program(100000, 'p');
    // Two strings of 100000 and 100001 characters stand side by side, so two oversized texts are
    // in play within one subprogram. The final x tells them apart.
    const std::string text = "Shader \"Big\" { SubShader { Pass { Program \"vp\" { SubProgram { \"" + program +
                             "\" \"" + program + "x\" } } } } }";
    ShaderErrors errors;
    std::unique_ptr<ParserShader> shader = ParseShader(text.data(), text.size(), 8, errors);
    // On failure the parser's own messages are printed. The test must stop here, since the tree is
    // dereferenced next.
    ASSERT_TRUE(shader != nullptr) << DumpShaderErrors(errors);
    // The cast relies on the text above, whose only pass is an ordinary Pass block.
    const ParserPass& pass = static_cast<const ParserPass&>(*shader->subShaders[0]->passes[0]);
    ASSERT_TRUE(pass.programs[kParserProgramVertex] != nullptr);
    // The second string is the one kept as the program text. Comparing all 100001 characters shows
    // that nothing was cut off at the pool size or mixed with the first string.
    EXPECT_EQ(program + "x", (*pass.programs[kParserProgramVertex])[0]->programText);
}
} // namespace
