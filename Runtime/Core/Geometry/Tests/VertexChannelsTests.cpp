/*
 * Checks the default channel layout, stride sums, quad expansion, stream queries and stream
 * copying, plus the starting state of the DynamicVBO base class. The copying tests fill their
 * destination with a marker value first, so a write past the expected end is visible.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Geometry/DynamicVBO.h"
#include "Runtime/Core/Geometry/VertexChannels.h"

namespace
{
TEST(VertexChannels, DefaultLayoutTable)
{
    struct Row
    {
        // Rows are in channel order: position, normal, colour, two texture coordinates, tangent.
        int size, dimension, format;
    } rows[kShaderChannelCount] = {{12, 3, 0}, {12, 3, 0}, {4, 1, 2}, {8, 2, 0}, {8, 2, 0}, {16, 4, 0}};
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        EXPECT_EQ(rows[c].size, VertexChannelDefaultSize(c)) << "channel " << c;
        EXPECT_EQ(rows[c].dimension, VertexChannelDefaultDimension(c)) << "channel " << c;
        EXPECT_EQ(rows[c].format, VertexChannelDefaultFormat(c)) << "channel " << c;
    }
    // 6 is the first index past the table and -1 the first below it.
    EXPECT_EQ(0, VertexChannelDefaultSize(6));
    EXPECT_EQ(0, VertexChannelDefaultSize(-1));
}

TEST(VertexChannels, StrideOfChannelMask)
{
    uint32_t posColorUV = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    // Position 12, colour 4 and one texture coordinate 8 add up to 24; all six channels give 12 +
    // 12 + 4 + 8 + 8 + 16 = 60.
    EXPECT_EQ(24u, VertexStrideForChannelMask(posColorUV));
    EXPECT_EQ(60u, VertexStrideForChannelMask(0x3F));
    EXPECT_EQ(0u, VertexStrideForChannelMask(0));
}

TEST(VertexChannels, QuadsExpandIntoTwoTrianglesEach)
{
    std::vector<uint16_t> quads;
    // Forty distinct indices make ten quads. The largest is 118, so none can be mistaken for the
    // 0xFFFF marker.
    for (uint16_t i = 0; i < 40; ++i)
        quads.push_back(uint16_t(i * 3 + 1));
    std::vector<uint16_t> dest(60, 0xFFFF);

    // 100 / 12 rounds down to 8 quads, which write 48 indices, although ten quads are offered and
    // the buffer has 60 slots.
    uint16_t* end = ConvertQuadIndicesToTriangles(dest.data(), 100, quads.data(), 10);
    ASSERT_EQ(dest.data() + 48, end) << "room for 100 bytes holds exactly 8 quads";
    for (int q = 0; q < 8; ++q)
    {
        const uint16_t* s = &quads[q * 4];
        const uint16_t expected[6] = {s[0], s[1], s[2], s[0], s[2], s[3]};
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(expected[k], dest[q * 6 + k]) << "quad " << q << " index " << k;
    }
    EXPECT_EQ(0xFFFF, dest[48]) << "wrote past the capacity";

    EXPECT_EQ(dest.data(), ConvertQuadIndicesToTriangles(dest.data(), 100, quads.data(), 0));
    // Now the quad count is the limit: two quads write 12 indices, whatever capacity is stated.
    // With 11 bytes not even one quad fits.
    EXPECT_EQ(dest.data() + 12, ConvertQuadIndicesToTriangles(dest.data(), 1000, quads.data(), 2));
    EXPECT_EQ(dest.data(), ConvertQuadIndicesToTriangles(dest.data(), 11, quads.data(), 2));
}

TEST(VertexChannels, StreamModeNeedsAChannel)
{
    // Streams 0 and 2 have mode 2 but no channels; streams 1 and 3 carry channels and have mode 1.
    VertexStreamModes streams = {{0, 0x1, 0, 0x8}, {2, 1, 2, 1}};
    EXPECT_FALSE(HasStreamWithMode(streams, 2)) << "only empty streams have mode 2";
    EXPECT_TRUE(HasStreamWithMode(streams, 1));
    EXPECT_FALSE(HasStreamWithMode(streams, 0));
}

TEST(VertexChannels, CopyVertexStreamData)
{
    std::vector<uint8_t> block(64);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t(i);
    // Three vertices with stride 12 fill bytes 0 to 35, so stream 1 starts at 36 and its 3 x 8 =
    // 24 bytes end at 59.
    VertexDataView view{block.data(), 3, {{0x1, 0, 12}, {0x6, 36, 8}, {0, 0, 0}, {0, 0, 0}}};

    std::vector<uint8_t> out(32, 0xEE);
    CopyVertexStreamData(view, out.data(), 1);
    for (int i = 0; i < 24; ++i)
        ASSERT_EQ(uint8_t(36 + i), out[i]) << "byte " << i;
    EXPECT_EQ(0xEE, out[24]);

    std::vector<uint8_t> untouched(32, 0xEE);
    view.data = nullptr;
    CopyVertexStreamData(view, untouched.data(), 1);
    EXPECT_EQ(std::vector<uint8_t>(32, 0xEE), untouched) << "vertex data without bytes must copy nothing";
}

// Smallest concrete DynamicVBO: it fills in the base class's record of the last chunk but provides
// no memory and draws nothing. Vertex and index counts are ignored.
class CountingVBO : public DynamicVBO
{
public:
    bool GetChunk(uint32_t mask, uint32_t, uint32_t, DynamicVBORenderMode mode, void**, void**) override
    {
        m_LastChunkShaderChannelMask = mask;
        m_LastChunkStride = VertexStrideForChannelMask(mask);
        m_LastRenderMode = mode;
        m_LendedChunk = true;
        return true;
    }
    void ReleaseChunk(uint32_t, uint32_t) override { m_LendedChunk = false; }
    void DrawChunk(const VertexChannelBindings&) override {}
};

TEST(DynamicVBOBase, StartsZeroedAndRecreateIsHarmless)
{
    CountingVBO vbo;
    EXPECT_EQ(0u, vbo.GetLastChunkChannelMask());
    EXPECT_EQ(0u, vbo.GetLastChunkStride());
    EXPECT_EQ(0u, vbo.GetLastChunkVertices());
    EXPECT_EQ(0u, vbo.GetLastChunkIndices());
    EXPECT_FALSE(vbo.IsChunkInProgress());
    // The mask 0x0D selects channels 0, 2 and 3, hence the stride of 24 expected below.
    vbo.GetChunk(0x0D, 4, 6, kDrawQuads, nullptr, nullptr);
    DynamicVBO& base = vbo;
    // CountingVBO does not override Recreate, so this runs the base version, which must leave the
    // recorded stride and the open chunk alone.
    base.Recreate();
    EXPECT_EQ(24u, vbo.GetLastChunkStride());
    EXPECT_TRUE(vbo.IsChunkInProgress());
}
} // namespace
