#include <gtest/gtest.h>

#include "Runtime/GfxDevice/VertexChannelBindings.h"

TEST(VertexChannelBindings, SemanticNamesMapToChannels)
{
    struct Case
    {
        const char* name;
        int channel;
    } cases[] = {
        {"VERTEX", 0},     {"NORMAL", 1},     {"COLOR", 2},   {"TEXCOORD", 3}, {"TEXCOORD1", 4}, {"TANGENT", 5},
        {"TEXCOORD2", -1}, {"TEXCOORD0", -1}, {"vertex", -1}, {"", -1},        {nullptr, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.channel, GetVertexChannelFromSemantic(c.name)) << (c.name ? c.name : "(null)");
}

TEST(VertexChannelBindings, InitLeavesEveryInputUnboundInTheDefaultLayout)
{
    VertexChannelBindings bindings;
    bindings.Bind(1, 9);
    bindings.Init();
    EXPECT_EQ(0u, bindings.targetMap);
    EXPECT_EQ(0u, bindings.sourceMap);
    EXPECT_TRUE(bindings.isDefaultLayout);
    for (int input = 0; input < kVertexInputCount; ++input)
        EXPECT_EQ(-1, bindings.GetChannel(input));
}

TEST(VertexChannelBindings, TheDefaultFlagFollowsWhereChannelsAreBound)
{
    VertexChannelBindings bindings;
    bindings.Bind(0, 1);
    bindings.Bind(2, 2);
    EXPECT_TRUE(bindings.isDefaultLayout) << "position at 1 and colour at 2 are the default places";
    EXPECT_EQ(0b110u, bindings.targetMap);
    EXPECT_EQ(0b101u, bindings.sourceMap);

    bindings.Bind(0, 3);
    EXPECT_FALSE(bindings.isDefaultLayout) << "position at the normal's input";
    bindings.Unbind(3);
    EXPECT_TRUE(bindings.isDefaultLayout) << "unbinding the odd entry restores the default";
    EXPECT_EQ(-1, bindings.GetChannel(3));
    EXPECT_EQ(0b110u, bindings.targetMap);
}

TEST(VertexChannelBindings, InputZeroOnlyMarksTheChannelUsed)
{
    VertexChannelBindings bindings;
    bindings.Bind(5, 0);
    EXPECT_EQ(0u, bindings.targetMap);
    EXPECT_EQ(1u << 5, bindings.sourceMap);
    EXPECT_EQ(-1, bindings.GetChannel(0));
    EXPECT_FALSE(bindings.isDefaultLayout) << "a tangent belongs at input 7";
}

TEST(VertexChannelBindings, EachChannelHasItsDefaultInput)
{
    const int expected[] = {1, 3, 2, 5, 6, 7};
    for (int channel = 0; channel < 6; ++channel)
    {
        VertexChannelBindings bindings;
        bindings.Bind(channel, expected[channel]);
        EXPECT_TRUE(bindings.isDefaultLayout) << "channel " << channel;
        bindings.Bind(channel, expected[channel] + 1);
        EXPECT_FALSE(bindings.isDefaultLayout) << "channel " << channel;
    }
    EXPECT_EQ(-1, GetDefaultVertexInputForChannel(6));
}
