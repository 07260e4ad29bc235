// What the scanner and the grammar report, with the lines they report, and
// whether the parse still gives a tree.

#include <gtest/gtest.h>

#include <string>

#include "Runtime/Shaders/Parser/ShaderParser.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/Tests/ShaderTextDump.h"

using namespace Tintforge;

namespace
{
// One shader text with the outcome expected of it. A tree and errors are independent: a text
// ending in an unterminated #error reports an error and still parses.
struct ErrorCase
{
    const char* what;
    std::string text;
    bool parses;
    const char* errors; // DumpShaderErrors form
};

const char kPass[] = "Shader \"A\" {\nSubShader {\nPass {\n";

std::string DeepCategories(int depth)
{
    std::string text = "Shader \"Deep\" {\n";
    for (int i = 0; i < depth; ++i)
        text += "Category {";
    return text;
}

const ErrorCase kErrorCases[] = {
    {"syntax error on the last line", "Shader \"A\" {\nSubShader { Pass { } }\n}\njunk", false,
     "error 4: Parse error: syntax error\n"},
    {"empty text", "", false, "error 1: Parse error: syntax error\n"},
    {"only a byte-order mark", "\xEF\xBB\xBF", false, "error 1: Parse error: syntax error\n"},
    {"subshader without a pass", "Shader \"A\" {\nSubShader {\n}\n}", false, "error 3: Parse error: syntax error\n"},
    {"state command after the last pass", "Shader \"A\" { SubShader { Pass { }\nZWrite Off } }", false,
     "error 2: Parse error: syntax error\n"},
    {"stray character", "Shader \"A\" { SubShader { Pass { } } } @", false, "error 1: Parse error: syntax error\n"},
    {"unclosed block comment", "Shader \"A\" {\n/* one /* two */\nthree", false,
     "error 3: Parse error: Block comment not closed (EOF in comment)\n"
     "error 3: Parse error: syntax error\n"},
    {"end of input in #line", "Shader \"A\" {\n#line 12", false,
     "error 2: Parse error: EOF in #LINE directive\n"
     "error 2: Parse error: syntax error\n"},
    {"#line renumbers the next line", "Shader \"A\" {\n#line 40\nSubShader { }\n}", false,
     "error 40: Parse error: syntax error\n"},
    {"#warning without a message", "Shader \"A\" {\n#warning   \nSubShader { Pass { } } }", false,
     "error 2: Parse error: #warning not terminated\n"
     "error 2: Parse error: syntax error\n"},
    {"#error ended by the end of input", "Shader \"A\" { SubShader { Pass { } } }\n#error last words", true,
     "error 2: Parse error: #error not terminated\n"},
    {"#error and #warning with messages", "Shader \"A\" {\n#error broken here\n#warning look\nSubShader { Pass { } } }",
     true, "error 2: broken here\nwarning 2: look\n"},
    {"invalid channel bindings",
     std::string(kPass) + "BindChannels { Bind \"normal\", color\nBind \"sheen\", normal "
                          "Bind \"sheen\", attr0 }\n} } }",
     true, "error 0: Invalid channel binding (-1 to 3)\nerror 0: Invalid channel binding (1 to 2)\n"},
    {"program of an unknown kind", std::string(kPass) + "Program \"xp\" { SubProgram { \"text\" } }\n} } }", true,
     "error 4: Shader program had errors\n"},
    {"second program of one kind", std::string(kPass) + "Program \"fp\" { }\nProgram \"fp\" {\n}\n} } }", true,
     "error 6: Shader program of type 'fp' already exists\n"},
    {"parser stack exhausted", DeepCategories(5000), false, "error 2: Parse error: memory exhausted\n"},
};

class ShaderParserErrorTest : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(ShaderParserErrorTest, ReportsExactErrorsAndLines)
{
    const ErrorCase& c = GetParam();
    ShaderErrors errors;
    std::unique_ptr<ParserShader> shader = ParseShader(c.text.data(), c.text.size(), 8, errors);
    EXPECT_EQ(c.parses, shader != nullptr) << c.what;
    // The whole dump is compared, so an additional error, a missing one or a changed order fails
    // the case.
    EXPECT_EQ(std::string(c.errors), DumpShaderErrors(errors)) << c.what;
}

// These run in a suite named "Table/ShaderParserErrorTest". The plain TEST below therefore forms a
// suite of its own, although it uses the same name with a different fixture class.
INSTANTIATE_TEST_SUITE_P(Table, ShaderParserErrorTest, ::testing::ValuesIn(kErrorCases));

TEST(ShaderParserErrorTest, ErrorListKeepsWhatWasThereBefore)
{
    ShaderErrors errors;
    // The last argument makes this a warning. ParseShader must add to the list it is given, not
    // clear it, and the dump then shows the new error ahead of this entry.
    errors.Add("earlier", 9, true);
    const std::string text = "junk";
    EXPECT_EQ(nullptr, ParseShader(text.data(), text.size(), 8, errors));
    EXPECT_EQ("error 1: Parse error: syntax error\nwarning 9: earlier\n", DumpShaderErrors(errors));
}
} // namespace
