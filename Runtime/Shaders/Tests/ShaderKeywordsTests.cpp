/*
 * Checks the table that gives each shader keyword name an index, and the 64-bit sets built from
 * those indices. The 19 built-in keywords take 0 to 18, a name asked for later takes the next free
 * index, and a full table answers 64 without registering the name. The table outlives a single
 * test, so the numbers expected here depend on the fixture emptying it around each test and on the
 * lookups running in the order written.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
// Each test starts from an empty table and leaves one behind.
class ShaderKeywordsTest : public ::testing::Test
{
protected:
    void SetUp() override { CleanupShaderKeywords(); }
    void TearDown() override { CleanupShaderKeywords(); }
};

TEST_F(ShaderKeywordsTest, BuiltinsComeFirstWhateverIsAskedFirst)
{
    EXPECT_EQ(19, GetShaderKeywordIndex("MY_KEYWORD"));
    EXPECT_EQ(0, GetShaderKeywordIndex("SPOT"));
    EXPECT_EQ(18, GetShaderKeywordIndex("HDR_LIGHT_PREPASS_ON"));
    // This drops MY_KEYWORD as well. The next lookup brings back the built-ins alone, so the count
    // below is 19 and not 20.
    CleanupShaderKeywords();
    EXPECT_EQ(3, GetShaderKeywordIndex("POINT"));
    EXPECT_EQ(19, GetRegisteredShaderKeywordCount());
}

// Render paths switch the built-in keywords by these indices.
TEST_F(ShaderKeywordsTest, BuiltinIndicesNameTheirKeywords)
{
    const struct
    {
        BuiltinShaderKeyword keyword;
        const char* name;
    } cases[] = {
        {kKeywordSpot, "SPOT"},
        {kKeywordShadowsNative, "SHADOWS_NATIVE"},
        {kKeywordLightmapOff, "LIGHTMAP_OFF"},
        {kKeywordLightmapOn, "LIGHTMAP_ON"},
        {kKeywordDirLightmapOff, "DIRLIGHTMAP_OFF"},
        {kKeywordDirLightmapOn, "DIRLIGHTMAP_ON"},
        {kKeywordHdrLightPrepassOn, "HDR_LIGHT_PREPASS_ON"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(int(c.keyword), GetShaderKeywordIndex(c.name)) << c.name;
    // Checked after the loop because a lookup registers unknown names: a case that was not built
    // in would have raised the count.
    EXPECT_EQ(int(kBuiltinShaderKeywordCount), GetRegisteredShaderKeywordCount());
}

TEST_F(ShaderKeywordsTest, NamesRegisterOnceAndAreCaseSensitive)
{
    EXPECT_EQ(19, GetShaderKeywordIndex("FOO"));
    EXPECT_EQ(19, GetShaderKeywordIndex("FOO"));
    // Differs from SPOT at index 0, so it is a new name: 19 built-ins, FOO and this one make 21.
    EXPECT_EQ(20, GetShaderKeywordIndex("spot"));
    EXPECT_EQ(21, GetRegisteredShaderKeywordCount());
}

TEST_F(ShaderKeywordsTest, FullTableRegistersNothingAndSetsNoBit)
{
    // K19 to K63 are 45 names, which fill the places left by the 19 built-ins.
    for (int i = 19; i < 64; ++i)
        EXPECT_EQ(i, GetShaderKeywordIndex("K" + std::to_string(i)));
    EXPECT_EQ(64, GetShaderKeywordIndex("ONE_TOO_MANY"));
    EXPECT_EQ(64, GetShaderKeywordIndex("ONE_TOO_MANY"));
    EXPECT_EQ(64, GetRegisteredShaderKeywordCount());
    // The overflow index must not wrap onto bit 0 (a shift by 64).
    const ShaderKeywordSet set = ShaderKeywordSetFromNames({"K63", "ONE_TOO_MANY"});
    EXPECT_EQ(uint64_t(1) << 63, set.GetMask());
    ShaderKeywordSet direct;
    // 64 is also what a failed lookup returns, so callers may pass it on unchecked; it and -1 must
    // leave the mask alone.
    direct.Enable(64);
    direct.Enable(-1);
    EXPECT_EQ(0u, direct.GetMask());
    EXPECT_FALSE(direct.IsEnabled(64));
}

TEST_F(ShaderKeywordsTest, ListWithDuplicatesGivesTheSameSet)
{
    const ShaderKeywordSet once = ShaderKeywordSetFromNames({"SPOT", "LIGHTMAP_ON", "MINE"});
    const ShaderKeywordSet twice = ShaderKeywordSetFromNames({"MINE", "SPOT", "MINE", "LIGHTMAP_ON", "SPOT"});
    EXPECT_EQ(once, twice);
    // SPOT is bit 0, LIGHTMAP_ON bit 13 and MINE, the first name after the built-ins, bit 19: 1 +
    // 8192 + 524288 = 532481.
    EXPECT_EQ((uint64_t(1) << 0) | (uint64_t(1) << 13) | (uint64_t(1) << 19), once.GetMask());
}
} // namespace
