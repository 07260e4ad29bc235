/*
 * Checks CRC32 against fixed values and against zlib as an independent reference, then uses zlib
 * again to check the table of generic IDs entry by entry.
 */
#include "Runtime/Kinetra/Crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>

namespace
{
// The length comes from size(), so zero bytes inside the text are hashed too.
uint32_t ZlibCrc(const std::string& text)
{
    return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(text.data()), uInt(text.size())));
}
} // namespace

TEST(Crc32, MatchesTheKnownValuesAndZlib)
{
    struct Case
    {
        std::string text;
        uint32_t expected;
    };
    // The text with a leading zero byte is built with an explicit length of 3, since it would
    // otherwise end at once; its bytes above 0x7f would expose sign extension of char.
    const Case cases[] = {
        {"abc", 0x352441C2u},
        {"", 0x00000000u},
        {"123456789", 0xCBF43926u},
        {std::string("\0\xff\x80", 3), ZlibCrc(std::string("\0\xff\x80", 3))},
        {"Base Layer.Idle", ZlibCrc("Base Layer.Idle")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kinetra::CRC32(c.text), c.expected) << c.text;
    EXPECT_EQ(ZlibCrc("abc"), 0x352441C2u);
}

TEST(Crc32, ARunningCrcEqualsOneOverTheWhole)
{
    const std::string text = "LeftFoot.WeightT";
    // Splits the 16 characters into "LeftFoot" and ".WeightT"; the first result is the seed of the
    // second call.
    const uint32_t first = kinetra::CRC32Update(0, text.data(), 8);
    EXPECT_EQ(kinetra::CRC32Update(first, text.data() + 8, text.size() - 8), kinetra::CRC32(text));
}

TEST(GenericIDTable, EveryEntryIsTheCrcOfItsName)
{
    const kinetra::GenericID* table = kinetra::GetGenericIDTable();
    EXPECT_EQ(table, kinetra::GetGenericIDTable()) << "the table is built once";
    EXPECT_STREQ(table[0].name, "T");
    EXPECT_EQ(table[0].id, ZlibCrc("T"));
    EXPECT_STREQ(table[kinetra::kGenericIDGravityWeight].name, "GravityWeight");
    EXPECT_EQ(kinetra::GetGenericID(kinetra::kGenericIDGravityWeight), ZlibCrc("GravityWeight"));
    EXPECT_STREQ(table[kinetra::kGenericIDCount - 1].name, "DynamicCurve");
    EXPECT_STREQ(table[67].name, "LeftFoot.WeightT");
    for (int i = 0; i < kinetra::kGenericIDCount; ++i)
    {
        ASSERT_NE(table[i].name, nullptr) << i;
        EXPECT_EQ(table[i].id, ZlibCrc(table[i].name)) << table[i].name;
        // Compares with earlier entries, so a pair is tested once; equal hashes would make an ID
        // ambiguous.
        for (int j = 0; j < i; ++j)
            EXPECT_NE(table[i].id, table[j].id) << table[i].name << " and " << table[j].name;
    }
    // The indices just outside both ends give 0.
    EXPECT_EQ(kinetra::GetGenericID(-1), 0u);
    EXPECT_EQ(kinetra::GetGenericID(kinetra::kGenericIDCount), 0u);
}
