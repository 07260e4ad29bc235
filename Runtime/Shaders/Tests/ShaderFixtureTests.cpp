// Our fixture shaders, scanned and parsed, against golden text beside them.
// A fixture "<name>.shader" has "<name>.tokens.txt" (the scan) and
// "<name>.<renderer>.tree.txt" (the parse tree and the error list for that
// renderer kind). ORVEX_UPDATE_GOLDENS=1 rewrites the goldens instead.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "Runtime/Shaders/Parser/ShaderParser.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/Tests/ShaderTextDump.h"

using namespace Tintforge;

namespace
{
struct FixtureCase
{
    const char* name;
    int renderer;
};

const FixtureCase kFixtures[] = {
    {"Properties", 8}, {"FixedFunction", 8}, {"Programs", 8}, {"Programs", 11}, {"Directives", 8}, {"FallbackOff", 8},
};

void CompareWithGolden(const std::string& goldenName, const std::string& actual)
{
    const std::string path = ShaderFixturePath(goldenName);
    if (std::getenv("ORVEX_UPDATE_GOLDENS") != nullptr)
    {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    const std::string expected = ReadShaderFixture(goldenName);
    ASSERT_FALSE(expected.empty()) << "missing golden " << path;
    EXPECT_EQ(expected, actual) << "output differs from " << path;
}

class ShaderFixtureTest : public ::testing::TestWithParam<FixtureCase>
{
};

TEST_P(ShaderFixtureTest, ScanMatchesGolden)
{
    const std::string text = ReadShaderFixture(std::string(GetParam().name) + ".shader");
    ASSERT_FALSE(text.empty());
    CompareWithGolden(std::string(GetParam().name) + ".tokens.txt", DumpShaderTokens(text));
}

TEST_P(ShaderFixtureTest, ParseTreeMatchesGolden)
{
    const std::string text = ReadShaderFixture(std::string(GetParam().name) + ".shader");
    // Keyword indices depend on the names registered before, and a tag reads
    // as the first spelling of it entered.
    CleanupShaderKeywords();
    Tintforge::CleanupShaderTags();
    ShaderErrors errors;
    std::unique_ptr<ParserShader> shader = ParseShader(text.data(), text.size(), GetParam().renderer, errors);
    ASSERT_TRUE(shader != nullptr) << DumpShaderErrors(errors);
    CompareWithGolden(std::string(GetParam().name) + "." + std::to_string(GetParam().renderer) + ".tree.txt",
                      DumpParsedShader(*shader) + "--- errors\n" + DumpShaderErrors(errors));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ShaderFixtureTest, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<FixtureCase>& info)
                         { return std::string(info.param.name) + "_" + std::to_string(info.param.renderer); });
} // namespace
