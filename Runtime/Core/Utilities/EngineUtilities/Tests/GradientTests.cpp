/*
 * Exercises Gradient's serialisation and its flattened evaluation form against an in-memory
 * transfer. RecordingTransfer stands on the other side of Gradient::Transfer: it logs the fields
 * it is handed and either appends their bytes or consumes them through a cursor. Write and Read
 * wrap it in the two directions, so a test can set fields, push them through bytes and look at
 * what the repair on reading left. The tests of InitializeOptimized set the public fields directly
 * and involve no transfer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/Core/Utilities/EngineUtilities/Gradient.h"

namespace GradientTests
{
// Minimal transfer kind over a little-endian byte buffer: records the field
// names, sizes and flags it sees, and reads or writes the values.
class RecordingTransfer
{
public:
    // One log entry per Transfer or Align call. The size is 0 for composites and for the alignment
    // marker.
    struct Field
    {
        std::string name;
        size_t size;
        int flags;
    };

    // When reading, bytes must hold all the fields that will be asked for, padding included. When
    // writing, the buffer normally starts empty and grows.
    explicit RecordingTransfer(bool reading, std::vector<uint8_t> bytes = {})
        : m_Reading(reading),
          m_Bytes(std::move(bytes))
    {
    }

    bool IsReading() const { return m_Reading; }

    // Arithmetic types are leaves and are copied as raw bytes. Other types are logged first and
    // then recurse through their own Transfer, so "key0" comes before its "rgba" in the log.
    template <class T>
    void Transfer(T& data, const char* name, int flags = 0)
    {
        if constexpr (std::is_arithmetic_v<T>)
        {
            fields.push_back({name, sizeof(T), flags});
            if (m_Reading)
            {
                std::memcpy(&data, m_Bytes.data() + m_Cursor, sizeof(T));
                m_Cursor += sizeof(T);
            }
            else
            {
                const uint8_t* p = reinterpret_cast<const uint8_t*>(&data);
                m_Bytes.insert(m_Bytes.end(), p, p + sizeof(T));
            }
        }
        else
        {
            fields.push_back({name, 0, flags});
            data.Transfer(*this);
        }
    }

    void Align()
    {
        // The marker lets a test check where alignment happens. Both directions round up to a
        // multiple of 4: a gradient's 66 bytes become 68.
        fields.push_back({"<align>", 0, 0});
        if (m_Reading)
            m_Cursor = (m_Cursor + 3) & ~size_t(3);
        else
            while (m_Bytes.size() % 4 != 0)
                m_Bytes.push_back(0);
    }

    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }
    std::vector<Field> fields;

private:
    bool m_Reading;
    std::vector<uint8_t> m_Bytes;
    // Read position; writing leaves it at 0.
    size_t m_Cursor = 0;
};

// Serialises without repair: IsReading() is false, so FixupAfterRead is not called and bad counts
// reach the bytes unchanged. The repair tests depend on this.
std::vector<uint8_t> Write(Gradient& g)
{
    RecordingTransfer writer(false);
    g.Transfer(writer);
    return writer.Bytes();
}

// Deserialises into a default gradient. Transfer runs FixupAfterRead at its end, so the result is
// already repaired.
Gradient Read(const std::vector<uint8_t>& bytes)
{
    Gradient g;
    RecordingTransfer reader(true, bytes);
    g.Transfer(reader);
    return g;
}

TEST(Gradient, DefaultIsOpaqueWhiteFromZeroToOne)
{
    const Gradient g;
    EXPECT_EQ(g.m_NumColorKeys, 2);
    EXPECT_EQ(g.m_NumAlphaKeys, 2);
    EXPECT_EQ(g.key[0], ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(g.key[1], ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(g.ctime[0], 0);
    EXPECT_EQ(g.ctime[1], 65535);
    EXPECT_EQ(g.atime[1], 65535);
    for (int i = 2; i < Gradient::kMaxKeys; ++i)
        EXPECT_EQ(g.key[i], ColorRGBA32(0, 0, 0, 0)) << "unused key " << i << " not cleared";
}

TEST(Gradient, FieldsPassInOrderWithFlagAndPackedLayout)
{
    Gradient g;
    RecordingTransfer writer(false);
    g.Transfer(writer);

    std::vector<std::string> names;
    // The nested "rgba" leaves are skipped because they are passed without a flag and repeat once
    // per key.
    for (const RecordingTransfer::Field& f : writer.fields)
        if (f.name != "rgba")
        {
            names.push_back(f.name);
            if (f.name != "<align>")
            {
                EXPECT_EQ(f.flags, 1) << f.name << " lacks its field flag";
            }
        }
    std::vector<std::string> expected;
    // All keys come first, then all colour times, then all alpha times; the groups are not
    // interleaved.
    for (const char* prefix : {"key", "ctime", "atime"})
        for (int i = 0; i < 8; ++i)
            expected.push_back(prefix + std::to_string(i));
    expected.insert(expected.end(), {"m_NumColorKeys", "m_NumAlphaKeys", "<align>"});
    EXPECT_EQ(names, expected);
    // 8 keys x 4 + 16 times x 2 + 2 counts, aligned to 4.
    EXPECT_EQ(writer.Bytes().size(), 68u);
}

TEST(Gradient, RoundTripKeepsEveryKey)
{
    Gradient g;
    g.m_NumColorKeys = 3;
    g.m_NumAlphaKeys = 4;
    // Each channel gets its own value and the two counts differ, so a swapped channel, time array
    // or count would show. Keys beyond the counts are compared too, since all eight slots are
    // transferred whatever the counts say.
    for (int i = 0; i < Gradient::kMaxKeys; ++i)
    {
        g.key[i] = ColorRGBA32(uint8_t(10 * i), uint8_t(10 * i + 1), uint8_t(10 * i + 2), uint8_t(10 * i + 3));
        g.ctime[i] = uint16_t(1000 * i + 7);
        g.atime[i] = uint16_t(2000 * i + 9);
    }
    const Gradient back = Read(Write(g));
    EXPECT_EQ(back.m_NumColorKeys, 3);
    EXPECT_EQ(back.m_NumAlphaKeys, 4);
    for (int i = 0; i < Gradient::kMaxKeys; ++i)
    {
        EXPECT_EQ(back.key[i], g.key[i]) << "key " << i;
        EXPECT_EQ(back.ctime[i], g.ctime[i]) << "ctime " << i;
        EXPECT_EQ(back.atime[i], g.atime[i]) << "atime " << i;
    }
}

TEST(Gradient, ReadingTooFewKeysRepairsThem)
{
    // Colour and alpha are repaired independently: fewer than two keys on one side must leave the
    // other side's values and times alone.
    struct Case
    {
        const char* what;
        uint8_t colorKeys, alphaKeys;
        bool colorRepaired, alphaRepaired;
    } cases[] = {
        {"one colour key", 1, 3, true, false},         {"no colour keys", 0, 3, true, false},
        {"one alpha key", 3, 1, false, true},          {"both single", 1, 1, true, true},
        {"two of each untouched", 2, 2, false, false},
    };
    for (const Case& c : cases)
    {
        Gradient g;
        // Key 0 and key 1 differ in every channel, which shows whether key 1 was overwritten from
        // key 0.
        g.key[0] = ColorRGBA32(10, 20, 30, 40);
        g.key[1] = ColorRGBA32(50, 60, 70, 80);
        g.ctime[0] = 100;
        g.ctime[1] = 200;
        g.atime[0] = 300;
        g.atime[1] = 400;
        g.m_NumColorKeys = c.colorKeys;
        g.m_NumAlphaKeys = c.alphaKeys;
        const Gradient back = Read(Write(g));
        EXPECT_GE(back.m_NumColorKeys, 2) << c.what;
        EXPECT_GE(back.m_NumAlphaKeys, 2) << c.what;
        if (c.colorRepaired)
        {
            // A repaired side becomes constant: key 1 takes key 0's value (red 10 instead of 50)
            // and the times spread over the full range.
            EXPECT_EQ(back.key[1].r, 10) << c.what;
            EXPECT_EQ(back.key[1].b, 30) << c.what;
            EXPECT_EQ(back.ctime[0], 0) << c.what;
            EXPECT_EQ(back.ctime[1], 65535) << c.what;
        }
        else
        {
            EXPECT_EQ(back.key[1].r, 50) << c.what;
            EXPECT_EQ(back.ctime[1], 200) << c.what;
        }
        if (c.alphaRepaired)
        {
            EXPECT_EQ(back.key[1].a, 40) << c.what;
            EXPECT_EQ(back.atime[0], 0) << c.what;
            EXPECT_EQ(back.atime[1], 65535) << c.what;
        }
        else
        {
            EXPECT_EQ(back.key[1].a, 80) << c.what;
            EXPECT_EQ(back.atime[1], 400) << c.what;
        }
    }
}

TEST(Gradient, ReadingCountsPastTheKeysClampsThem)
{
    Gradient g;
    // Eight 4-byte keys and sixteen 2-byte times fill offsets 0 to 63, which puts the counts at 64
    // and 65. The value 9 tests the first count past the limit.
    std::vector<uint8_t> bytes = Write(g);
    bytes[64] = 200; // m_NumColorKeys
    bytes[65] = 9;   // m_NumAlphaKeys
    const Gradient back = Read(bytes);
    EXPECT_EQ(back.m_NumColorKeys, 8);
    EXPECT_EQ(back.m_NumAlphaKeys, 8);
}

TEST(Gradient, OptimizedDefaultIsTwoWhiteTimes)
{
    GradientOptimized opt;
    Gradient().InitializeOptimized(opt);
    // Colour and alpha keys share the times 0 and 65535, so four inputs merge into two.
    ASSERT_EQ(opt.count, 2u);
    EXPECT_EQ(opt.times[0], 0u);
    EXPECT_EQ(opt.times[1], 65535u);
    EXPECT_EQ(opt.colors[0], ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(opt.colors[1], ColorRGBA32(255, 255, 255, 255));
    // 0x1000000 / 65535 is 256 in integer division, so the stored value is 257.
    EXPECT_EQ(opt.reciprocals[0], 0x1000000u / 65535u + 1);
}

TEST(Gradient, OptimizedMergesTimesAndInterpolatesBothChannels)
{
    Gradient g;
    // Colour: black at 0 to red at 65535; alpha: 0 at 0, 255 at 32768, 0 at
    // 65535.
    g.m_NumColorKeys = 2;
    g.key[0] = ColorRGBA32(0, 0, 0, 0);
    g.key[1] = ColorRGBA32(255, 0, 0, 255);
    g.ctime[0] = 0;
    g.ctime[1] = 65535;
    // With two colour keys and three alpha keys, key 2 supplies only its alpha. The five input
    // times hold 0 and 65535 twice, which leaves three.
    g.m_NumAlphaKeys = 3;
    g.key[2].a = 0;
    g.atime[0] = 0;
    g.atime[1] = 32768;
    g.atime[2] = 65535;

    GradientOptimized opt;
    g.InitializeOptimized(opt);
    ASSERT_EQ(opt.count, 3u) << "duplicate times not removed";
    EXPECT_EQ(opt.times[0], 0u);
    EXPECT_EQ(opt.times[1], 32768u);
    EXPECT_EQ(opt.times[2], 65535u);
    EXPECT_EQ(opt.colors[0], ColorRGBA32(0, 0, 0, 0));
    EXPECT_EQ(opt.colors[2], ColorRGBA32(255, 0, 0, 0));
    // Halfway along the colour ramp: factor (32768 << 16) / 65535 >> 8 = 128,
    // and 255 * 128 >> 8 = 127.
    EXPECT_EQ(opt.colors[1], ColorRGBA32(127, 0, 0, 255));
    // Both intervals give 512 + 1 = 513, as the division drops the remainder for 32767.
    EXPECT_EQ(opt.reciprocals[0], 0x1000000u / 32768u + 1);
    EXPECT_EQ(opt.reciprocals[1], 0x1000000u / 32767u + 1);
}

TEST(Gradient, OptimizedHandlesFullKeySetsAndEqualTimes)
{
    Gradient g;
    g.m_NumColorKeys = 8;
    g.m_NumAlphaKeys = 8;
    // Sixteen input times, as many as kMaxTimes. Odd alpha keys sit 100 after their colour key
    // (9100 beside 9000), and the largest time, 63100, still fits 16 bits.
    for (int i = 0; i < 8; ++i)
    {
        g.key[i] = ColorRGBA32(uint8_t(i * 30), uint8_t(255 - i * 30), 0, uint8_t(i * 30));
        g.ctime[i] = uint16_t(i * 9000);
        g.atime[i] = uint16_t(i * 9000 + (i % 2) * 100);
    }
    GradientOptimized opt;
    g.InitializeOptimized(opt);
    // Even alpha times coincide with colour times: 8 + 4 unique.
    ASSERT_EQ(opt.count, 12u);
    for (uint32_t k = 1; k < opt.count; ++k)
        EXPECT_LT(opt.times[k - 1], opt.times[k]) << "times not strictly ascending at " << k;
    // Only colour key times are multiples of 9000, so this picks them out: 63000 belongs to key 7,
    // whose red is 210.
    for (uint32_t k = 0; k < opt.count; ++k)
        if (opt.times[k] % 9000 == 0)
        {
            EXPECT_EQ(opt.colors[k].r, opt.times[k] / 9000 * 30) << "colour at a key time is not the key's colour";
        }
}

TEST(Gradient, OptimizedWithTooFewKeysIsWhite)
{
    // The counts are set directly and FixupAfterRead never runs, so InitializeOptimized itself has
    // to cope with them. The result is a single white entry, not key 0's colour.
    Gradient g;
    g.m_NumColorKeys = 1;
    g.m_NumAlphaKeys = 0;
    g.key[0] = ColorRGBA32(1, 2, 3, 4);
    g.ctime[0] = 500;
    GradientOptimized opt;
    g.InitializeOptimized(opt);
    ASSERT_EQ(opt.count, 1u);
    EXPECT_EQ(opt.colors[0], ColorRGBA32(255, 255, 255, 255));
}
} // namespace GradientTests
