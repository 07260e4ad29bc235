/*
 * Checks the process-wide shader state: the tag table, which gives each tag text an integer ID,
 * and the global property sheet and default texture slots that Initialize sets up. This state
 * outlives a single test, so a test that needs a known start cleans up or initializes first.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderKeywords.h"

using namespace Tintforge;

namespace
{
TEST(ShaderGlobalsTest, TagTextsFoldCaseAndKeepTheFirstSpelling)
{
    const int id = GetShaderTagID("LightModeProbe");
    EXPECT_EQ(id, GetShaderTagID("LIGHTMODEPROBE"));
    EXPECT_EQ(id, GetShaderTagID("lightmodeprobe"));
    EXPECT_EQ("LightModeProbe", GetShaderTagName(id));
    EXPECT_NE(id, GetShaderTagID("LightModeProbe2"));
    EXPECT_EQ("<unknown tag>", GetShaderTagName(1 << 30));
}

TEST(ShaderGlobalsTest, CleanupStartsTagIdsAgainAtZero)
{
    // IDs count up from 0 in order of first use, so the exact numbers below hold only right after
    // a cleanup. "FIRST" adds nothing and gets the 0 that "First" took.
    CleanupNamesAndTags();
    EXPECT_EQ(0, GetShaderTagID("First"));
    EXPECT_EQ(1, GetShaderTagID("Second"));
    EXPECT_EQ(2, GetShaderTagID("Third"));
    EXPECT_EQ(0, GetShaderTagID("FIRST"));
    CleanupNamesAndTags();
    EXPECT_EQ(0, GetShaderTagID("Second"));
    EXPECT_EQ("<unknown tag>", GetShaderTagName(1));
}

TEST(ShaderGlobalsTest, SecondInitializeKeepsTheGlobalSheet)
{
    Initialize();
    PropertySheet* sheet = GlobalPropertySheet;
    ASSERT_NE(nullptr, sheet);
    const int name = FastPropertyName("_GlobalProbe").index;
    sheet->SetFloat(name, 3.0f);
    // Both the pointer and the 3.0 stored through it must survive this call, since callers may
    // hold on to the sheet.
    Initialize();
    EXPECT_EQ(sheet, GlobalPropertySheet);
    EXPECT_EQ(3.0f, GlobalPropertySheet->GetFloat(name));
    EXPECT_EQ(2147483647, GetGlobalMaximumShaderLOD());
}

TEST(ShaderGlobalsTest, DefaultSlotsHaveTheirDimension)
{
    Initialize();
    for (int dimension = 0; dimension < 6; ++dimension)
    {
        EXPECT_EQ(dimension, DefaultTexEnvs[dimension].GetBoundDimension());
        EXPECT_EQ(dimension, DefaultTexEnvs[dimension].GetDeclaredDimension());
        EXPECT_TRUE(DefaultTexEnvs[dimension].IsIdentity());
        EXPECT_EQ(0u, DefaultTexEnvs[dimension].GetAssignedTextureID());
    }
}
} // namespace
