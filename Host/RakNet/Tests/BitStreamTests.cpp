// Bit order and byte order of the bit stream, and reads that run out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host/RakNet/BitStream.h"
#include "Host/RakNet/StringCompressor.h"

namespace BitStreamTestsCpp
{
// The bytes written so far, including a last byte that is only partly filled; the tests expect its
// unused low bits to be zero.
std::vector<uint8_t> Bytes(const RakNet::BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

TEST(BitStream, BitsFillEachByteFromItsTop)
{
    RakNet::BitStream stream;
    stream.Write1();
    stream.Write0();
    stream.Write1();
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 3u);
    // The bits 101 followed by five unused zeros make 10100000, which is 0xA0.
    EXPECT_EQ(Bytes(stream), std::vector<uint8_t>{0xA0});
}

TEST(BitStream, RawBitsGoLowByteFirstThenTheHighBits)
{
    // 0x2A5 in 10 bits: bits 7..0 (0xA5), then bits 9..8 (binary 10).
    RakNet::BitStream stream;
    stream.WriteUInt32Bits(0x2A5, 10);
    // The two leftover bits, 10, sit at the top of the second byte and make it 0x80.
    EXPECT_EQ(Bytes(stream), (std::vector<uint8_t>{0xA5, 0x80}));
    uint32_t back = 0;
    ASSERT_TRUE(stream.ReadUInt32Bits(back, 10));
    EXPECT_EQ(back, 0x2A5u);
}

TEST(BitStream, StreamBitsCopyAsTheyLieAlignedOrNot)
{
    const uint8_t source[2] = {0xB5, 0xFF}; // 10110101 11 (then unused bits)
    for (bool shifted : {false, true})
    {
        RakNet::BitStream copy;
        if (shifted)
            copy.Write1();
        copy.WriteStreamBits(source, 10);
        ASSERT_EQ(copy.GetNumberOfBitsUsed(), shifted ? 11u : 10u);
        // Unshifted, 10110101 11 gives 0xB5 and 11000000. Behind the leading 1 the same ten bits
        // lie as 11011010 111, which is 0xDA and 0xE0.
        EXPECT_EQ(Bytes(copy), shifted ? (std::vector<uint8_t>{0xDA, 0xE0}) : (std::vector<uint8_t>{0xB5, 0xC0}));
    }
    RakNet::BitStream fromBits = RakNet::BitStream::FromBits(source, 9);
    // The ninth bit is the top bit of 0xFF, so the second byte is 0x80 and the other source bits
    // stay out.
    EXPECT_EQ(Bytes(fromBits), (std::vector<uint8_t>{0xB5, 0x80}));
}

TEST(BitStream, ScalarsTravelInNetworkOrderAtAnyBitPosition)
{
    RakNet::BitStream stream;
    stream.WriteFloat(1.0f);
    stream.WriteUInt32(0x01020304u);
    // 1.0f has the bit pattern 0x3F800000, and both values go out with their high byte first.
    EXPECT_EQ(Bytes(stream), (std::vector<uint8_t>{0x3F, 0x80, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04}));

    RakNet::BitStream shifted;
    // One bit in front puts every later value across byte boundaries; 1 + 16 + 32 = 49 bits are
    // written, and the reads must use up all of them.
    shifted.Write1();
    shifted.WriteUInt16(0xBEEF);
    shifted.WriteInt32(-2);
    bool bit = false;
    uint16_t word = 0;
    int32_t value = 0;
    ASSERT_TRUE(shifted.ReadBit(bit) && shifted.ReadUInt16(word) && shifted.ReadInt32(value));
    EXPECT_TRUE(bit);
    EXPECT_EQ(word, 0xBEEF);
    EXPECT_EQ(value, -2);
    EXPECT_EQ(shifted.GetNumberOfUnreadBits(), 0u);
}

TEST(BitStream, AReadThatRunsOutLeavesOutputAndCursor)
{
    const uint8_t data[3] = {1, 2, 3};
    RakNet::BitStream stream(data, 3);
    uint32_t value = 77;
    // Four bytes are asked of three.
    EXPECT_FALSE(stream.ReadUInt32(value));
    EXPECT_EQ(value, 77u);
    EXPECT_EQ(stream.GetReadOffset(), 0u);
    uint8_t bytes[3] = {};
    // The failed read consumed nothing, so all three bytes can still be read.
    ASSERT_TRUE(stream.ReadBytes(bytes, 3));
    EXPECT_EQ(bytes[2], 3);
    bool bit = true;
    EXPECT_FALSE(stream.ReadBit(bit));
    EXPECT_TRUE(bit);
}

TEST(StringCompressor, StringsRoundTripAtAnyBitAndAreCutToTheCap)
{
    RakNet::BitStream stream;
    stream.Write1(); // off the byte boundary
    // In UTF-8 the last letter takes two bytes, so five bytes travel; the cap and the count are in
    // bytes, not characters.
    RakNet::StringCompressor::EncodeString("café", 4096, stream);
    RakNet::StringCompressor::EncodeString("abcdef", 4, stream);
    bool bit = false;
    std::string first, second;
    ASSERT_TRUE(stream.ReadBit(bit));
    ASSERT_TRUE(RakNet::StringCompressor::DecodeString(first, 4096, stream));
    // The cap is not part of the written form, so a reader may use a larger one than the writer
    // did.
    ASSERT_TRUE(RakNet::StringCompressor::DecodeString(second, 4096, stream));
    EXPECT_EQ(first, "café");
    EXPECT_EQ(second, "abc") << "the cap counts a terminator";
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
}

TEST(StringCompressor, ACountBeyondTheCapOrTheDataIsRefusedWhereItStands)
{
    struct Case
    {
        const char* what;
        uint16_t count;
        size_t bytes;
        int cap;
    };
    // The first case has its ten bytes but exceeds 8 - 1, the second claims 200 bytes where 3
    // follow, and the third has a cap below 1, which refuses any count.
    for (const Case& c : {Case{"more than the cap", 10, 10, 8}, Case{"more than the stream holds", 200, 3, 4096},
                          Case{"no room for anything", 1, 1, 0}})
    {
        RakNet::BitStream stream;
        stream.WriteUInt16(c.count);
        stream.WriteBytes(std::string(c.bytes, 'x').data(), c.bytes);
        // A filled string shows that a refusal clears the output.
        std::string out = "old";
        EXPECT_FALSE(RakNet::StringCompressor::DecodeString(out, c.cap, stream)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
        EXPECT_EQ(stream.GetReadOffset(), 0u) << c.what;
    }
}
} // namespace BitStreamTestsCpp
