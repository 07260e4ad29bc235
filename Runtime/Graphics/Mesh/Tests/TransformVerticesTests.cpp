/*
 * Checks how vertices are transformed into an output buffer and how stored vertex layouts are
 * validated. The main test runs TransformVertices and TransformVerticesScalar on the same filled
 * VertexData and requires equal output lengths and nearly equal floats, for several channel masks,
 * with and without scale. The others check one scaled normal against a value worked out by hand,
 * and which layouts ReadLayoutAndData accepts.
 */
#include <gtest/gtest.h>

#include "Runtime/Graphics/Mesh/TransformVertices.h"

#include <cstring>
#include <vector>

namespace
{
// Float channels get values that depend on both vertex and channel, so a mix-up of either changes
// the output. The data must be resized first, since vertex count, channel mask and stride are read
// from it.
void FillVertices(VertexData& data)
{
    for (uint32_t v = 0; v < data.GetVertexCount(); ++v)
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            if (!data.HasChannel(c))
                continue;
            const float values[4] = {float(v) + 0.5f, float(c) - 1.0f, 0.25f * float(v), v % 2 ? 1.0f : -1.0f};
            if (c == kShaderChannelColor)
                std::memcpy(data.GetChannelPointer(c) + v * data.GetChannelStride(c), "\x10\x20\x30\x40", 4);
            else
                WriteChannelFloats(data, c, v, values);
        }
}
} // namespace

TEST(TransformVertices, KernelPathAgreesWithTheScalarPathForEveryChannelSet)
{
    Matrix4x4f rotation;
    QuaternionToMatrix4x4(Quaternionf(0, 0.6f, 0, 0.8f), rotation);
    rotation.SetPosition(Vector3f(3, -2, 1));
    Matrix4x4f scaled = rotation;
    scaled.Scale(Vector3f(2, 2, 2));
    for (uint32_t channels : {1u, 3u, 7u, 9u, 15u, 27u, 31u, 35u, 63u, 61u})
        for (const Matrix4x4f* m : {&rotation, &scaled})
        {
            VertexData data;
            data.Resize(5, channels, kVertexStreamsLayoutSingle, GetVertexChannelFormats(0));
            FillVertices(data);
            // Starts at vertex 1 and transforms four of the five vertices, so a path that ignored
            // the start would read other positions.
            const VertexChannelIterators in = MakeVertexChannelIterators(data, 1);
            std::vector<uint8_t> a(64 * 4, 0xAB), b(64 * 4, 0xAB);
            uint8_t* endA = TransformVertices(in, a.data(), *m, 4);
            uint8_t* endB = TransformVerticesScalar(in, b.data(), *m, 4);
            ASSERT_EQ(endA - a.data(), endB - b.data()) << "channels " << channels;
            // Only the bytes written are compared, four at a time as floats, colour bytes
            // included. The tolerance grows with the value: for y = 3 it is 4e-5.
            for (ptrdiff_t i = 0; i + 4 <= endA - a.data(); i += 4)
            {
                float x, y;
                std::memcpy(&x, &a[size_t(i)], 4);
                std::memcpy(&y, &b[size_t(i)], 4);
                ASSERT_NEAR(x, y, 1e-5f * (1 + std::fabs(y))) << "channels " << channels << " byte " << i;
            }
        }
}

TEST(TransformVertices, NormalsAreDividedByTheFirstColumnLength)
{
    VertexData data;
    data.Resize(1, kChannelMaskVertex | kChannelMaskNormal, kVertexStreamsLayoutSingle, GetVertexChannelFormats(0));
    const float position[3] = {1, 1, 1};
    const float normal[3] = {0, 1, 0};
    WriteChannelFloats(data, kShaderChannelVertex, 0, position);
    WriteChannelFloats(data, kShaderChannelNormal, 0, normal);
    Matrix4x4f m;
    m.SetScale(Vector3f(3, 3, 3));
    float out[6];
    TransformVertices(MakeVertexChannelIterators(data, 0), reinterpret_cast<uint8_t*>(out), m, 1);
    EXPECT_EQ(out[0], 3.0f);
    // The matrix turns the normal (0, 1, 0) into (0, 3, 0); dividing by the first column's length,
    // 3, gives 1. out[4] is its y, after three position floats and the normal's x.
    EXPECT_FLOAT_EQ(out[4], 1.0f) << "normal not brought back to unit scale";
}

TEST(VertexData, ReadingRefusesLayoutsThatDoNotFitTheirBytes)
{
    const ChannelInfo channels[kShaderChannelCount] = {{0, 0, kVertexFormatFloat, 3}};
    const StreamInfo streams[kMaxVertexStreams] = {{1, 0, 0, 12, 0}};
    std::vector<uint8_t> bytes(36);
    struct Case
    {
        uint32_t channelMask, vertexCount, dataSize;
        bool accepted;
        const char* what;
    } cases[] = {
        {1, 3, 36, true, "positions of three vertices"},
        {1, 3, 24, false, "fewer bytes than the layout"},
        {1, 4, 36, false, "more vertices than the bytes"},
        {0, 70000, 0, false, "a vertex count past 65535 without channels"},
        {0, 65535, 0, true, "the largest count without channels"},
    };
    // The position stream has a stride of 12 bytes: three vertices need 36, so 24 bytes are too
    // few, and four vertices need 48, more than the 36 there are.
    for (const Case& c : cases)
    {
        VertexData data;
        std::string reason;
        StreamInfo stored[kMaxVertexStreams];
        std::memcpy(stored, streams, sizeof(stored));
        // The stream's mask follows the row's mask, so the rows without channels are decided by
        // the vertex count.
        stored[0].channelMask = c.channelMask;
        const bool ok = data.ReadLayoutAndData(c.channelMask, c.vertexCount, channels, kShaderChannelCount, stored,
                                               kMaxVertexStreams, bytes.data(), c.dataSize, reason);
        EXPECT_EQ(ok, c.accepted) << c.what << ": " << reason;
        if (!ok)
        {
            // A refused layout must not leave behind a vertex count that later code could index
            // by.
            EXPECT_EQ(data.GetVertexCount(), 0u) << c.what;
        }
    }
}
