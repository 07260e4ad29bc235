/*
 * Sends vertices through ImmediateModeGLES and reads the resulting GL calls from a GLRecorder and
 * the counters from a RecordingGfxDevice. The tests follow a Begin, Vertex, End run: quads become
 * indexed triangles from a shared element buffer, long runs are drawn in pieces as vertices
 * arrive, and other primitives are drawn as plain arrays. The rest cover vertices streamed through
 * a buffer, the attribute limit, empty runs and invalidation. The fixture starts with client
 * memory vertices and two texture units, and some tests alter the caps before Begin.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GLES/GLRecorder.h"
#include "Runtime/GfxDevice/GLES/ImmediateModeGLES.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"

#include <cstring>

using ::testing::ElementsAre;

namespace
{
class ImmediateModeGLESTest : public ::testing::Test
{
protected:
    ImmediateModeGLESTest()
        : immediate(recorder.GetFunctions(), caps, device)
    {
        // The caps are filled in after immediate has been built, and some tests change them later,
        // so the expected results hold only if it reads them when it draws.
        caps.maxTexUnits = 2;
        caps.maxAttributes = 16;
        caps.useClientMemoryForDynamicVertices = true;
    }

    // The draw calls, in order.
    std::vector<std::string> Draws() const
    {
        std::vector<std::string> draws;
        for (const GLCall& call : recorder.GetCalls())
            if (call.name == "glDrawArrays" || call.name == "glDrawElements")
                draws.push_back(call.ToString());
        return draws;
    }

    GLRecorder recorder;
    GraphicsCaps caps;
    RecordingGfxDevice device;
    // Built from the three members above it, and members are constructed in declaration order, so
    // it has to stay last.
    ImmediateModeGLES immediate;
};
} // namespace

TEST_F(ImmediateModeGLESTest, QuadsAreDrawnAsIndexedTrianglesFromAStaticElementBuffer)
{
    immediate.Begin(kImmediateQuads);
    for (int i = 0; i < 8; ++i)
        immediate.Vertex(float(i), 0, 0);
    immediate.End();
    EXPECT_THAT(Draws(), ElementsAre(GLCallText("glDrawElements", GL_TRIANGLES, 12, GL_UNSIGNED_SHORT, nullptr)));
    // The element buffer holds the first 1024 quads of the table.
    const GLCall* upload = nullptr;
    for (const GLCall& call : recorder.GetCalls())
        if (call.name == "glBufferData" && call.args[0].integer == GL_ELEMENT_ARRAY_BUFFER)
            upload = &call;
    ASSERT_NE(nullptr, upload);
    ASSERT_EQ(1024u * 6 * 2, upload->data.size());
    uint16_t first[12];
    std::memcpy(first, upload->data.data(), sizeof(first));
    // Quad n uses corners 4n+1, 4n+2, 4n and 4n+2, 4n+3, 4n, so the second quad is the first with
    // 4 added.
    EXPECT_THAT(first, ElementsAre(1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4));

    recorder.ClearCalls();
    immediate.Begin(kImmediateQuads);
    for (int i = 0; i < 4; ++i)
        immediate.Vertex(0, 0, 0);
    immediate.End();
    EXPECT_EQ(0, recorder.CountCalls("glGenBuffers") + recorder.CountCalls("glBufferData"))
        << "the element buffer is made once; vertices come from client memory";
    // Four triangles come from the first run and two from the second; ClearCalls empties the
    // recorder and leaves the device's counters.
    EXPECT_EQ(2, device.GetRunningStats().drawCalls);
    EXPECT_EQ(6, device.GetRunningStats().triangles);
}

TEST_F(ImmediateModeGLESTest, LongQuadRunsAreCutAt2044VerticesAsCallSequences)
{
    immediate.Begin(kImmediateQuads);
    // A piece holds 2044 vertices, or 511 whole quads and 3066 indices. Two pieces take 4088 of
    // the 4096 vertices, which leaves 8 vertices, 2 quads and 12 indices for End.
    for (int i = 0; i < 4096; ++i)
        immediate.Vertex(float(i), 0, 0);
    EXPECT_EQ(2, int(Draws().size())) << "two pieces drawn before the end";
    immediate.End();
    EXPECT_THAT(Draws(), ElementsAre(GLCallText("glDrawElements", GL_TRIANGLES, 3066, GL_UNSIGNED_SHORT, nullptr),
                                     GLCallText("glDrawElements", GL_TRIANGLES, 3066, GL_UNSIGNED_SHORT, nullptr),
                                     GLCallText("glDrawElements", GL_TRIANGLES, 12, GL_UNSIGNED_SHORT, nullptr)));
    EXPECT_EQ(3, device.GetRunningStats().drawCalls);
    EXPECT_EQ(4096, device.GetRunningStats().vertices);
}

TEST_F(ImmediateModeGLESTest, OtherPrimitivesDrawArraysWithTheirPrimitiveCounts)
{
    // 2047 vertices of triangles are cut at 2046, which gives 682 triangles; the one vertex left
    // over adds none. A strip of 5 makes 5 - 2 = 3, and 6 line vertices make 3 lines.
    struct Case
    {
        GfxImmediatePrimitive primitive;
        int vertices;
        GLenum mode;
        int primitives;
    } cases[] = {
        {kImmediateTriangles, 2047, GL_TRIANGLES, 682},
        {kImmediateTriangleStrip, 5, GL_TRIANGLE_STRIP, 3},
        {kImmediateLines, 6, GL_LINES, 3},
    };
    for (const Case& c : cases)
    {
        recorder.ClearCalls();
        device.ResetFrameStats();
        immediate.Begin(c.primitive);
        for (int i = 0; i < c.vertices; ++i)
            immediate.Vertex(0, 0, 0);
        immediate.End();
        const std::vector<std::string> draws = Draws();
        ASSERT_FALSE(draws.empty());
        if (c.vertices > 2046)
            EXPECT_EQ(GLCallText("glDrawArrays", c.mode, 0, 2046), draws[0]) << "the first multiple of 3 from 2044";
        else
            EXPECT_EQ(GLCallText("glDrawArrays", c.mode, 0, c.vertices), draws.back());
        EXPECT_EQ(c.primitives, device.GetRunningStats().triangles) << "primitive " << c.primitive;
        EXPECT_EQ(device.GetRunningStats().triangles, device.GetRunningStats().primitives);
    }
}

TEST_F(ImmediateModeGLESTest, VerticesStreamThroughABufferUnlessClientMemoryIsAsked)
{
    caps.useClientMemoryForDynamicVertices = false;
    immediate.Begin(kImmediateTriangles);
    immediate.Color(1, 0, 0, 1);
    immediate.TexCoord(1, 0.5f, 0.25f, 0);
    for (int i = 0; i < 3; ++i)
        immediate.Vertex(float(i), 1, 2);
    immediate.End();
    const std::vector<std::string> calls = recorder.GetCallTexts();
    const GLCall* upload = nullptr;
    for (const GLCall& call : recorder.GetCalls())
        if (call.name == "glBufferData")
            upload = &call;
    ASSERT_NE(nullptr, upload);
    // A vertex takes 124 bytes: position at 0, normal at 12, colour at 24, then texture
    // coordinates of 12 bytes each from 28. Input numbers follow another order, with colour at 1
    // and normal at 2.
    ASSERT_EQ(3u * sizeof(ImmediateModeVertex), upload->data.size());
    ImmediateModeVertex second;
    std::memcpy(&second, upload->data.data() + sizeof(ImmediateModeVertex), sizeof(second));
    EXPECT_EQ(1.0f, second.position[0]);
    // Red is the lowest byte and alpha the highest, so on a little-endian machine the bytes lie in
    // memory as r, g, b, a, the order in which attribute 1 reads its four unsigned bytes.
    EXPECT_EQ(0xFF0000FFu, second.color);
    EXPECT_EQ(0.25f, second.texCoords[1][1]);
    // Attributes at offsets into the bound buffer, then both buffers unbound.
    EXPECT_THAT(
        recorder.GetCallTexts("glVertexAttribPointer"),
        ElementsAre(GLCallText("glVertexAttribPointer", 0, 3, GL_FLOAT, 0, 124, nullptr),
                    GLCallText("glVertexAttribPointer", 2, 3, GL_FLOAT, 0, 124, reinterpret_cast<void*>(12)),
                    GLCallText("glVertexAttribPointer", 1, 4, GL_UNSIGNED_BYTE, 1, 124, reinterpret_cast<void*>(24)),
                    GLCallText("glVertexAttribPointer", 3, 3, GL_FLOAT, 0, 124, reinterpret_cast<void*>(28)),
                    GLCallText("glVertexAttribPointer", 4, 3, GL_FLOAT, 0, 124, reinterpret_cast<void*>(40))));
    // A buffer left bound would turn later client memory pointers into offsets into it.
    EXPECT_EQ(GLCallText("glBindBuffer", GL_ARRAY_BUFFER, 0), calls[calls.size() - 2]);
    EXPECT_EQ(GLCallText("glBindBuffer", GL_ELEMENT_ARRAY_BUFFER, 0), calls.back());
}

TEST_F(ImmediateModeGLESTest, TextureCoordinatesStopAtTheAttributeLimit)
{
    // Position, colour and normal use three of the 6 attributes, so only three of the 8 units get
    // one.
    caps.maxTexUnits = 8;
    caps.maxAttributes = 6;
    immediate.Begin(kImmediateLines);
    immediate.Vertex(0, 0, 0);
    immediate.Vertex(1, 0, 0);
    immediate.End();
    EXPECT_EQ(6, recorder.CountCalls("glVertexAttribPointer")) << "inputs 3, 4 and 5 for units 0-2";
    EXPECT_EQ(6, recorder.CountCalls("glEnableVertexAttribArray"));
}

TEST_F(ImmediateModeGLESTest, EmptyAndUnknownPrimitivesDrawNothingAndInvalidationDropsTheElementBuffer)
{
    immediate.Begin(kImmediateQuads);
    immediate.End();
    immediate.Begin(GfxImmediatePrimitive(9));
    immediate.Vertex(0, 0, 0);
    immediate.End();
    EXPECT_TRUE(recorder.GetCalls().empty());
    EXPECT_EQ(0, device.GetRunningStats().drawCalls);

    immediate.Begin(kImmediateQuads);
    for (int i = 0; i < 4; ++i)
        immediate.Vertex(0, 0, 0);
    immediate.End();
    // Vertices come from client memory here, so the one buffer deleted is the element buffer.
    immediate.Invalidate();
    EXPECT_EQ(1, recorder.CountCalls("glDeleteBuffers"));
    recorder.ClearCalls();
    immediate.Begin(kImmediateQuads);
    for (int i = 0; i < 4; ++i)
        immediate.Vertex(0, 0, 0);
    immediate.End();
    EXPECT_EQ(1, recorder.CountCalls("glGenBuffers")) << "the element buffer is made again";
}
