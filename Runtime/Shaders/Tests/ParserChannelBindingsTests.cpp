/*
 * Checks how vertex channel bindings are validated, recorded and merged. A binding pairs a source
 * channel with a target, and the record keeps it in three places that must agree: the source
 * stored per target, a mask of bound targets and a mask of used sources. The tests bind through
 * Bind, strict or loose, and then read these fields back. Source names are turned into channel
 * numbers first, with -1 for a name that is not known.
 */
#include <gtest/gtest.h>

#include "Runtime/Shaders/Parser/ParserChannelBindings.h"
#include "Runtime/Shaders/ShaderErrors.h"

using namespace Tintforge;

namespace
{
TEST(ParserChannelBindingsTest, ValidityRule)
{
    struct Case
    {
        int source;
        int target;
        bool valid;
    } cases[] = {
        {0, 1, true},  {1, 3, true},   {2, 2, true},  {3, 4, true},  {4, 12, true}, {5, 4, true},
        {5, 12, true}, {1, 2, false},  {0, 3, false}, {3, 1, false}, {5, 13, true}, {-1, 28, true},
        {2, 0, true},  {-1, 3, false}, {0, 4, false}, {2, 5, false},
    };
    for (const Case& c : cases)
    {
        ShaderErrors errors;
        EXPECT_EQ(c.valid, IsValidChannelBinding(c.source, c.target, &errors)) << c.source << " to " << c.target;
        // The error list is new for each pair, so a refused pair must add exactly one error and an
        // accepted pair none.
        EXPECT_EQ(c.valid ? 0u : 1u, errors.Size());
    }
}

TEST(ParserChannelBindingsTest, StrictBindRefusesWhatLooseBindAccepts)
{
    ShaderErrors errors;
    ParserChannelBindings strict;
    strict.Bind(1, 2, true, &errors);
    EXPECT_EQ(0u, strict.targetMask);
    EXPECT_EQ(0u, strict.sourceMask);
    ASSERT_EQ(1u, errors.Size());
    EXPECT_EQ("Invalid channel binding (1 to 2)", errors.GetErrors().begin()->message);

    ParserChannelBindings loose;
    loose.Bind(1, 2, false, nullptr);
    EXPECT_EQ(1, loose.targets[2]);
    EXPECT_EQ(1u << 2, loose.targetMask);
    EXPECT_EQ(1u << 1, loose.sourceMask);
}

TEST(ParserChannelBindingsTest, UnknownSourceOnAnAttributeSetsBit31)
{
    ParserChannelBindings bindings;
    bindings.Bind(ParseVertexSourceChannel("sheen"), 20, true, nullptr);
    EXPECT_EQ(-1, bindings.targets[20]);
    EXPECT_EQ(1u << 20, bindings.targetMask);
    // Source -1 has no channel number to shift by, so its use is recorded in the top bit of the
    // mask.
    EXPECT_EQ(1u << 31, bindings.sourceMask);
    bindings.Bind(0, 0, true, nullptr);
    EXPECT_EQ((1u << 31) | 1u, bindings.sourceMask) << "target 0 binds no target but uses the source";
}

TEST(ParserChannelBindingsTest, MergeCopiesBoundTargets)
{
    ParserChannelBindings first;
    first.Bind(0, 1, true, nullptr);
    ParserChannelBindings second;
    second.Bind(3, 5, true, nullptr);
    // Target 1 + 12 is 13, which shares no slot with targets 1 and 5.
    second.Bind(4, 1 + 12, true, nullptr);
    first.Merge(second);
    EXPECT_EQ(0, first.targets[1]);
    EXPECT_EQ(3, first.targets[5]);
    EXPECT_EQ(4, first.targets[13]);
    EXPECT_EQ((1u << 1) | (1u << 5) | (1u << 13), first.targetMask);
    // Sources 0, 3 and 4 are in use after the merge: 1 + 8 + 16 = 0x19.
    EXPECT_EQ(0x19u, first.sourceMask);
}

TEST(ParserChannelBindingsTest, SourceNamesInAnyCase)
{
    EXPECT_EQ(0, ParseVertexSourceChannel("vertex"));
    EXPECT_EQ(4, ParseVertexSourceChannel("TexCoord1"));
    EXPECT_EQ(5, ParseVertexSourceChannel("TANGENT"));
    EXPECT_EQ(-1, ParseVertexSourceChannel("texcoord2"));
}
} // namespace
