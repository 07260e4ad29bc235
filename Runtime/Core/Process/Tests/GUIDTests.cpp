#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Runtime/Core/Process/GUID.h"

TEST(GUIDTest, TextFormPutsLeastSignificantNibbleFirst)
{
    struct Case
    {
        GUID guid;
        const char* text;
    };
    const Case cases[] = {
        {GUID{{1, 0, 0, 0}}, "10000000000000000000000000000000"},
        {GUID{{16, 0, 0, 0}}, "01000000000000000000000000000000"},
        {GUID{{0x12345678, 0, 0, 0xABCDEF09}}, "876543210000000000000000"
                                               "90fedcba"},
        {GUID{{0, 0xF, 0, 0}}, "00000000f00000000000000000000000"},
        {GUID{}, "00000000000000000000000000000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GUIDToString(c.guid), c.text);
}

TEST(GUIDTest, BytesBecomeLittleEndianWords)
{
    const uint8_t bytes[16] = {0x01, 0x02, 0x03, 0x04, 0x10, 0x20, 0x30, 0x40,
                               0xAA, 0xBB, 0xCC, 0xDD, 0xFF, 0x00, 0x00, 0x80};
    GUID guid;
    GUIDFromBytes(bytes, guid);
    EXPECT_EQ(guid.data[0], 0x04030201u);
    EXPECT_EQ(guid.data[1], 0x40302010u);
    EXPECT_EQ(guid.data[2], 0xDDCCBBAAu);
    EXPECT_EQ(guid.data[3], 0x800000FFu);
}

TEST(GUIDTest, CreatedGUIDsAreRandomVersion4)
{
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i)
    {
        GUID guid;
        CreateGUID(guid);
        EXPECT_TRUE(guid.IsValid());
        // The version lives in the high nibble of byte 6, which is bits 20..23 of word 1.
        EXPECT_EQ((guid.data[1] >> 20) & 0xF, 4u);
        const std::string text = GUIDToString(guid);
        EXPECT_EQ(text.size(), 32u);
        EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos);
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 200u) << "repeated GUIDs";
}
