/*
 * Checks how property names map to integer ids and back. Built-in names have fixed ids, while
 * other names draw from a counter the first time they are looked up. The name table is shared by
 * all tests in the process, so each test uses probe names of its own and compares ids with each
 * other, not with fixed numbers.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/FastPropertyName.h"

namespace
{
int ID(const char* name)
{
    return FastPropertyName(name).index;
}

TEST(FastPropertyNameTest, BuiltinNamesCarryTheirKindInTheTopBits)
{
    // The top two bits differ by kind: 11 for white, 01 for _Time, 10 for orvex_MatrixV. The rest
    // is an index within the kind, so orvex_World2Shadow at 5 puts orvex_World2Shadow3 at 8.
    struct Case
    {
        const char* name;
        uint32_t id;
    } cases[] = {
        {"white", 0xC0000000u},
        {"orvex_RandomRotation16", 0xC000000Du},
        {"_Time", 0x4000003Fu},
        {"orvex_LightColor0", 0x40000000u},
        {"_glesFogParams", 0x40000075u},
        {"glstate_light1_position", 0x40000009u},
        {"glstate_light3_attenuation", 0x4000001Bu},
        {"orvex_MatrixV", 0x80000000u},
        {"_LightMatrix0", 0x8000000Eu},
        {"orvex_World2Shadow", 0x80000005u},
        {"orvex_World2Shadow3", 0x80000008u},
        {"white_TexelSize", 0x40000055u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.id, uint32_t(ID(c.name))) << c.name;
    EXPECT_EQ(ID("orvex_LightPosition1"), ID("glstate_light1_position"));
    // Per-draw matrices are not property names.
    EXPECT_FALSE(FastPropertyName::IsBuiltinID(ID("glstate_matrix_mvp")));
}

TEST(FastPropertyNameTest, NewNamesCountUpAndKeepTheirIds)
{
    const int first = ID("_CounterProbeA");
    const int second = ID("_CounterProbeB");
    EXPECT_FALSE(FastPropertyName::IsBuiltinID(first));
    // Holds only while nothing else registers a new name between the two lookups.
    EXPECT_EQ(first + 1, second);
    EXPECT_EQ(first, ID("_CounterProbeA"));
    EXPECT_NE(ID("_counterprobea"), first) << "names are case-sensitive";
    EXPECT_NE(-1, ID("")) << "the empty text is a name like any other";
}

TEST(FastPropertyNameTest, NamesOfIds)
{
    EXPECT_STREQ("<noninit>", FastPropertyName().GetName());
    // The top bits are 00, so this is no built-in id, and it lies far above what the counter has
    // reached.
    EXPECT_STREQ("<noninit>", GetFastPropertyNameText(0x3FFFFFF0));
    EXPECT_STREQ("orvex_MatrixV", GetFastPropertyNameText(int(0x80000000u)));
    // Two names share this id, and the id gives back only one of them, whichever was used to look
    // it up.
    EXPECT_STREQ("orvex_LightPosition1", FastPropertyName("glstate_light1_position").GetName());
    EXPECT_STREQ("_NamedProbe", GetFastPropertyNameText(ID("_NamedProbe")));
}

TEST(FastPropertyNameTest, HashIsTheLow28BitsOfCrc32)
{
    // CRC-32 of "123456789" is 0xCBF43926.
    EXPECT_EQ(0x0BF43926u, ComputePropertyNameHash("123456789"));
    EXPECT_EQ(0u, ComputePropertyNameHash(""));
}

TEST(FastPropertyNameTest, HashLookUpTakesTheLastNameInTextOrder)
{
    // Two texts whose CRC-32 agree in the low 28 bits.
    const std::string first = "_HashProbe439869";
    const std::string second = "_HashProbe1000602";
    ASSERT_EQ(ComputePropertyNameHash(first.c_str()), ComputePropertyNameHash(second.c_str()));
    const uint32_t hash = ComputePropertyNameHash(first.c_str());
    // Computing a hash does not register the text, so neither name can be found yet.
    EXPECT_EQ(-1, FindPropertyNameByHash(hash));
    const int firstID = ID(first.c_str());
    const int secondID = ID(second.c_str());
    // '4' sorts after '1', so the first text is the greater and its id is expected, although the
    // second was registered later. Registration order therefore does not decide.
    EXPECT_EQ(first < second ? secondID : firstID, FindPropertyNameByHash(hash));
}

TEST(FastPropertyNameTest, CleanupForgetsTextsButNotTheCounter)
{
    const int before = ID("_CleanupProbe");
    CleanupFastPropertyNames();
    const int after = ID("_CleanupProbe");
    EXPECT_GT(after, before) << "an id handed out after a cleanup never repeats an earlier one";
    EXPECT_STREQ("<noninit>", GetFastPropertyNameText(before));
    EXPECT_EQ(0xC0000000u, uint32_t(ID("white")));
}
} // namespace
