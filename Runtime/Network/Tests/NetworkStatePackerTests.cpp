// The delta packing of view state and the compact view-id form: costs in
// bits, drift against the value last sent, truncated streams, short states.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Host/RakNet/BitStream.h"
#include "Runtime/Network/NetworkStatePacker.h"

namespace NetworkStatePackerTestsCpp
{
std::vector<uint8_t> Bytes(const RakNet::BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

std::vector<uint8_t> FloatState(std::initializer_list<float> values)
{
    std::vector<uint8_t> state(values.size() * 4);
    std::memcpy(state.data(), values.begin(), state.size());
    return state;
}

TEST(NetworkStatePacker, OneGoesAsThreeF800000)
{
    RakNet::BitStream stream;
    NetworkStatePacker plain(stream, false);
    float one = 1.0f;
    plain.SerializeFloat(&one, 0.0f);
    EXPECT_TRUE(plain.HasChanged());
    EXPECT_EQ(Bytes(stream), (std::vector<uint8_t>{0x3F, 0x80, 0x00, 0x00}));
}

struct CostCase
{
    const char* name;
    int32_t previous;
    int32_t current;
    uint32_t bits;
    bool changed;
};

TEST(NetworkStatePacker, AnIntCostsThirtyThreeBitsChangedAndOneUnchanged)
{
    for (const CostCase& c : {CostCase{"unchanged", 5, 5, 1, false}, CostCase{"changed", 5, 6, 33, true},
                              CostCase{"negative", -1, -1, 1, false}})
    {
        SCOPED_TRACE(c.name);
        RakNet::BitStream stream;
        std::vector<uint8_t> previous(4), next;
        std::memcpy(previous.data(), &c.previous, 4);
        NetworkStatePacker packer(stream, &next, previous.data(), 4, false);
        int32_t value = c.current;
        packer.SerializeInt(&value);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.bits);
        EXPECT_EQ(packer.HasChanged(), c.changed);
        int32_t stored = 0;
        std::memcpy(&stored, next.data(), 4);
        EXPECT_EQ(stored, c.current);
    }
}

TEST(NetworkStatePacker, ABoolAlwaysCostsOneBitAndItsChangeCounts)
{
    for (bool previous : {false, true})
        for (bool current : {false, true})
        {
            RakNet::BitStream stream;
            const uint8_t before = previous ? 7 : 0; // any non-zero byte reads as true
            std::vector<uint8_t> next;
            NetworkStatePacker packer(stream, &next, &before, 1, false);
            bool value = current;
            packer.SerializeBool(&value);
            EXPECT_EQ(stream.GetNumberOfBitsUsed(), 1u);
            EXPECT_EQ(packer.HasChanged(), previous != current);
            EXPECT_EQ(next, std::vector<uint8_t>{uint8_t(current ? 1 : 0)});
        }
}

TEST(NetworkStatePacker, DriftAccumulatesUntilItPassesTheThreshold)
{
    // Each step moves every component by 4e-6, under the 1e-5 threshold; the
    // new state keeps the value last sent, so the third step sends.
    std::vector<uint8_t> sent = FloatState({1.0f, 2.0f, 3.0f});
    float position[3] = {1.0f, 2.0f, 3.0f};
    for (int step = 1; step <= 3; ++step)
    {
        SCOPED_TRACE(step);
        for (float& p : position)
            p += 4e-6f;
        RakNet::BitStream stream;
        std::vector<uint8_t> next;
        NetworkStatePacker packer(stream, &next, sent.data(), int(sent.size()), false);
        packer.SerializeVector3(position, 1e-5f);
        if (step < 3)
        {
            EXPECT_FALSE(packer.HasChanged());
            EXPECT_EQ(stream.GetNumberOfBitsUsed(), 3u);
            EXPECT_EQ(next, sent);
        }
        else
        {
            EXPECT_TRUE(packer.HasChanged());
            EXPECT_EQ(stream.GetNumberOfBitsUsed(), 3u * 33u);
            EXPECT_EQ(next, FloatState({position[0], position[1], position[2]}));
        }
        sent = next;
    }
}

TEST(NetworkStatePacker, ThresholdZeroAndNaNAlwaysSend)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float previous, current, threshold;
    };
    for (const Case& c : {Case{1.0f, 1.0f, 0.0f}, Case{nan, nan, 1.0f}, Case{1.0f, nan, 1.0f}})
    {
        RakNet::BitStream stream;
        std::vector<uint8_t> previous = FloatState({c.previous}), next;
        NetworkStatePacker packer(stream, &next, previous.data(), 4, false);
        float value = c.current;
        packer.SerializeFloat(&value, c.threshold);
        EXPECT_TRUE(packer.HasChanged());
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), 33u);
    }
}

// Sends (int, float, bool, view id) against an old state and receives them
// with the same old state; the receiver ends with what the sender recorded.
TEST(NetworkStatePacker, AReceiverRebuildsTheSendersState)
{
    std::vector<uint8_t> old;
    {
        RakNet::BitStream unused;
        NetworkStatePacker seed(unused, &old, nullptr, 0, false);
        int32_t i = 3;
        float f = 0.5f;
        bool b = false;
        NetworkViewID id = NetworkViewID::Allocated(9);
        seed.SerializeInt(&i);
        seed.SerializeFloat(&f, 0.01f);
        seed.SerializeBool(&b);
        seed.SerializeViewID(&id);
    }
    ASSERT_EQ(old.size(), 4u + 4u + 1u + 12u);

    RakNet::BitStream stream;
    std::vector<uint8_t> sent;
    NetworkStatePacker sender(stream, &sent, old.data(), int(old.size()), false);
    int32_t i = 3;
    float f = 0.75f;
    bool b = true;
    NetworkViewID id = NetworkViewID::Scene(700, 12);
    sender.SerializeInt(&i);
    sender.SerializeFloat(&f, 0.01f);
    sender.SerializeBool(&b);
    sender.SerializeViewID(&id);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 1u + 33u + 1u + 17u);

    std::vector<uint8_t> received;
    NetworkStatePacker receiver(stream, &received, old.data(), int(old.size()), true);
    int32_t ri = 0;
    float rf = 0;
    bool rb = false;
    NetworkViewID rid;
    receiver.SerializeInt(&ri);
    receiver.SerializeFloat(&rf, 0.01f);
    receiver.SerializeBool(&rb);
    receiver.SerializeViewID(&rid);
    EXPECT_TRUE(receiver.IsOk());
    EXPECT_EQ(ri, 3);
    EXPECT_EQ(rf, 0.75f);
    EXPECT_TRUE(rb);
    EXPECT_EQ(rid, id);
    EXPECT_EQ(received, sent);
}

TEST(NetworkStatePacker, ATruncatedStreamKeepsThePreviousValues)
{
    const std::vector<uint8_t> previous = FloatState({4.0f, 5.0f});
    RakNet::BitStream full;
    {
        std::vector<uint8_t> unused;
        NetworkStatePacker sender(full, &unused, previous.data(), 8, false);
        float values[2] = {6.0f, 7.0f};
        sender.SerializeFloat(&values[0], 1e-5f);
        sender.SerializeFloat(&values[1], 1e-5f);
    }
    // Cut inside the second value's 32 bits, then with no bit left for it.
    for (uint32_t keep : {33u + 10u, 33u})
    {
        SCOPED_TRACE(keep);
        RakNet::BitStream cut(full.GetData(), (keep + 7) / 8);
        RakNet::BitStream truncated;
        for (uint32_t bit = 0; bit < keep; ++bit)
        {
            bool value = false;
            cut.ReadBit(value);
            truncated.WriteBit(value);
        }
        std::vector<uint8_t> next;
        NetworkStatePacker receiver(truncated, &next, previous.data(), 8, true);
        float values[2] = {-1.0f, -1.0f};
        receiver.SerializeFloat(&values[0], 1e-5f);
        EXPECT_TRUE(receiver.IsOk());
        receiver.SerializeFloat(&values[1], 1e-5f);
        EXPECT_FALSE(receiver.IsOk());
        EXPECT_EQ(values[0], 6.0f);
        EXPECT_EQ(values[1], 5.0f);
    }
}

TEST(NetworkStatePacker, AShortPreviousStateCountsAsZeros)
{
    // Only the first int is in the old state: the zero after it is unchanged,
    // the non-zero values are sent.
    const int32_t first = 8;
    std::vector<uint8_t> previous(4);
    std::memcpy(previous.data(), &first, 4);
    RakNet::BitStream stream;
    std::vector<uint8_t> next;
    NetworkStatePacker packer(stream, &next, previous.data(), 4, false);
    int32_t values[3] = {8, 0, 2};
    for (int32_t& v : values)
        packer.SerializeInt(&v);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 1u + 1u + 33u);
    EXPECT_EQ(packer.GetPreviousStateOffset(), 12);
    EXPECT_EQ(next.size(), 12u);
}

TEST(NetworkStatePacker, PlainReadsLeaveValuesWhenTheStreamRunsOut)
{
    RakNet::BitStream stream;
    stream.WriteInt32(41);
    stream.WriteUInt8(9);
    NetworkStatePacker reader(stream, true);
    int32_t i = 0;
    uint8_t bytes[4] = {1, 2, 3, 4};
    NetworkViewID id = NetworkViewID::Allocated(5);
    reader.SerializeInt(&i);
    EXPECT_TRUE(reader.IsOk());
    reader.SerializeBytes(bytes, 4); // only one byte is left
    EXPECT_FALSE(reader.IsOk());
    reader.SerializeViewID(&id);
    EXPECT_EQ(i, 41);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(id, NetworkViewID::Allocated(5));
}

struct ViewIDCase
{
    NetworkViewID id;
    uint32_t bits; // 0: outside the compact ranges, nothing written
};

TEST(NetworkViewID, CompactFormsRoundTrip)
{
    const ViewIDCase cases[] = {
        {NetworkViewID::Scene(1023, 15), 16},     {NetworkViewID::Scene(1024, 15), 32},
        {NetworkViewID::Scene(16383, 32767), 32}, {NetworkViewID::Scene(16384, 0), 0},
        {NetworkViewID::Scene(1, 32768), 0},      {NetworkViewID::Allocated(16383), 16},
        {NetworkViewID::Allocated(16384), 32},    {NetworkViewID::Allocated(536870911), 32},
        {NetworkViewID::Allocated(536870912), 0}, {NetworkViewID(), 16},
    };
    for (const ViewIDCase& c : cases)
    {
        SCOPED_TRACE(c.id.ToString());
        RakNet::BitStream stream;
        EXPECT_EQ(c.id.IsWritable(), c.bits != 0);
        EXPECT_EQ(c.id.Write(stream), c.bits != 0);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.bits);
        if (c.bits == 0)
            continue;
        NetworkViewID back = NetworkViewID::Scene(99, 9);
        ASSERT_TRUE(back.Read(stream));
        EXPECT_EQ(back, c.id);
    }
}

TEST(NetworkViewID, ShortFormBitsAreLaidOutInOrder)
{
    // 0, 0, prefix 3 in 4 bits (LSB-byte rule: 0011), id 5 in 10 bits: the
    // low byte 00000101 then bits 9..8 (00).
    RakNet::BitStream stream;
    NetworkViewID::Scene(5, 3).Write(stream);
    EXPECT_EQ(Bytes(stream), (std::vector<uint8_t>{0x0C, 0x14}));
}

TEST(NetworkViewID, ReadsFailOnShortStreams)
{
    struct Case
    {
        const char* name;
        std::vector<bool> bits;
        bool ok;
        NetworkViewID expected;
    };
    std::vector<Case> cases;
    cases.push_back({"fifteen bits", std::vector<bool>(15, false), false, NetworkViewID()});
    std::vector<bool> wide(31, false);
    wide[0] = true; // 32-bit form with only 29 bits after its two marks
    cases.push_back({"wide form cut", wide, false, NetworkViewID()});
    std::vector<bool> reserved(64, false);
    reserved[0] = reserved[1] = true;
    reserved[2] = false; // kind bit 0: scene
    cases.push_back({"reserved form", reserved, true, NetworkViewID::Scene(0, 0)});
    std::vector<bool> reservedCut(63, false);
    reservedCut[0] = reservedCut[1] = true;
    cases.push_back({"reserved form cut", reservedCut, false, NetworkViewID()});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RakNet::BitStream stream;
        for (bool bit : c.bits)
            stream.WriteBit(bit);
        NetworkViewID id = NetworkViewID::Allocated(3);
        EXPECT_EQ(id.Read(stream), c.ok);
        EXPECT_EQ(id, c.expected);
    }
}

TEST(NetworkViewID, TextForms)
{
    EXPECT_EQ(NetworkViewID::Scene(4, 2).ToString(), "SceneID: 4 Level Prefix: 2");
    EXPECT_EQ(NetworkViewID::Allocated(17).ToString(), "AllocatedID: 17");
}
} // namespace NetworkStatePackerTestsCpp
