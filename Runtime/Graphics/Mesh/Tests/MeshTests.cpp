/*
 * Drives meshes through their editing calls and checks the counts, bounds, log messages, device
 * uploads and notices that result. The fixture's recording device makes uploads countable:
 * ClearCalls followed by one GetSharedVBO shows what that request alone sent. Refusals are checked
 * through a PreLogCapture opened before the call, often together with the state that must have
 * stayed as it was. Several tests build on the mesh state left by their earlier lines, so the
 * order of statements inside them matters.
 */
#include "Runtime/Graphics/Mesh/Tests/MeshTestFixture.h"

#include "Runtime/GfxDevice/NullGfxDevice.h"

#include <cstring>

using namespace MeshTests;

namespace
{
std::vector<Vector3f> Line(uint32_t count, float y = 0)
{
    // Lays the points in rows of 100 along x and steps z by one per row, so point 250 is (50, y,
    // 2). Up to 100 points form a single row at z 0.
    std::vector<Vector3f> positions;
    for (uint32_t i = 0; i < count; ++i)
        positions.push_back(Vector3f(float(i % 100), y, float(i / 100)));
    return positions;
}
} // namespace

TEST_F(MeshTest, VertexLimitIs65535)
{
    // With 65535 vertices the highest index is 65534, which fits in 16 bits. The cases stand on
    // both sides of the limit: the largest count accepted and the first one refused.
    struct Case
    {
        uint32_t count;
        bool accepted;
    } cases[] = {{65535, true}, {65536, false}, {70000, false}};
    for (const Case& c : cases)
    {
        Mesh* mesh = NewMesh();
        const std::vector<Vector3f> positions = Line(c.count);
        PreLogCapture log;
        mesh->SetVertices(positions.data(), c.count);
        // A refused array leaves the new mesh with no vertices at all, not with the first 65535 of
        // them.
        EXPECT_EQ(mesh->GetVertexCount(), c.accepted ? c.count : 0u) << c.count;
        EXPECT_EQ(log.Contains("Mesh.vertices is too large. A mesh may not have more than 65535 vertices."),
                  !c.accepted)
            << "the message names the real limit";
    }
}

TEST_F(MeshTest, SettingVertices)
{
    // Vertices at x 0 to 3 put the centre at 1.5. The triangles (0, 1, 2) and (1, 2, 3) use index
    // 3, which is why three vertices are too few below.
    Mesh* mesh = NewStripMesh(4);
    const AABB bounds = mesh->GetLocalAABB();
    EXPECT_EQ(bounds.m_Center, Vector3f(1.5f, 0, 0));

    // Fewer vertices than the triangles reference: refused, old vertices kept.
    {
        PreLogCapture log;
        const std::vector<Vector3f> three = Line(3);
        mesh->SetVertices(three.data(), 3);
        EXPECT_TRUE(log.ContainsPrefix("Mesh.vertices is too small."));
        EXPECT_EQ(mesh->GetVertexCount(), 4u);
    }
    // Same count: positions replaced, bounds kept until recalculated.
    const std::vector<Vector3f> moved = Line(4, 5.0f);
    mesh->SetVertices(moved.data(), 4);
    EXPECT_EQ(mesh->GetLocalAABB(), bounds);
    mesh->RecalculateBounds();
    EXPECT_EQ(mesh->GetLocalAABB().m_Center, Vector3f(1.5f, 5, 0));

    // Growing a mesh with colours and uv: the new vertices are opaque white
    // with zero uv.
    const ColorRGBAf red[4] = {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {2, -1, 0.5f, 1}};
    mesh->SetColors(red, 4);
    const Vector2f uv[4] = {{1, 1}, {1, 1}, {1, 1}, {1, 1}};
    mesh->SetUv(0, uv, 4);
    const std::vector<Vector3f> six = Line(6);
    mesh->SetVertices(six.data(), 6);
    const StrideIterator<ColorRGBA32> colors =
        mesh->GetVertexData().MakeStrideIterator<ColorRGBA32>(kShaderChannelColor);
    // The fourth colour was given as (2, -1, 0.5, 1). As bytes, 2 is cut to 1 and becomes 255, -1
    // becomes 0, and 0.5 * 255 = 127.5 is rounded up to 128.
    EXPECT_EQ(colors[3].r, 255);
    EXPECT_EQ(colors[3].g, 0) << "components clamp to 0..1";
    EXPECT_EQ(colors[3].b, 128);
    // Vertices 4 and 5 are the ones added by growing from four to six.
    for (uint32_t v : {4u, 5u})
    {
        EXPECT_EQ(colors[v].r, 255);
        EXPECT_EQ(colors[v].a, 255);
        EXPECT_EQ(mesh->GetVertexData().MakeStrideIterator<Vector2f>(kShaderChannelTexCoord0)[v], Vector2f(0, 0));
    }
    // Growing must also carry over what the old vertices held, here the uv of vertex 2.
    EXPECT_EQ(mesh->GetVertexData().MakeStrideIterator<Vector2f>(kShaderChannelTexCoord0)[2], Vector2f(1, 1));
    PreLogCapture log;
    // The array still has four entries while the mesh now has six vertices, so it is refused. The
    // call counts uv sets from 0, so set 1 is the one the message names uv2.
    mesh->SetUv(1, uv, 4);
    EXPECT_TRUE(log.Contains("Mesh.uv2 is out of bounds. The supplied array needs to be the same size as the "
                             "Mesh.vertices array."));
}

TEST_F(MeshTest, SubMeshIndices)
{
    Mesh* mesh = NewStripMesh(6);
    const int32_t four[4] = {0, 1, 2, 3};
    // Six vertices allow the indices 0 to 5, so 6 is the first one out of bounds.
    const int32_t outside[3] = {0, 1, 6};
    struct Case
    {
        const int32_t* indices;
        uint32_t count;
        uint32_t subMesh;
        int topology;
        const char* message;
    } cases[] = {
        {four, 4, 0, kPrimitiveTriangles,
         "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."},
        {four, 4, 0, kPrimitiveQuads, nullptr},
        {outside, 3, 0, kPrimitiveTriangles,
         "Failed setting triangles. Some indices are referencing out of bounds vertices."},
        {four, 3, 1, kPrimitiveTriangles, "Failed setting triangles. Submesh index is out of bounds."},
        {nullptr, 3, 0, kPrimitiveTriangles, "failed setting triangles. triangles is NULL"},
    };
    // The cases share one mesh, so an accepted one changes what the later ones find. Their order
    // therefore matters for the topology check after the loop.
    for (const Case& c : cases)
    {
        PreLogCapture log;
        const bool ok = mesh->SetIndices(c.indices, c.count, c.subMesh, c.topology);
        EXPECT_EQ(ok, c.message == nullptr) << (c.message ? c.message : "quads");
        if (c.message != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.message)) << c.message;
        }
    }
    // The quads were the only accepted case. The three refusals that came after it must have left
    // its topology in place.
    EXPECT_EQ(mesh->GetSubMesh(0).topology, kPrimitiveQuads);

    // A second sub-mesh starts empty at the end of the index buffer; growing
    // the first moves it along.
    mesh->SetSubMeshCount(2, true);
    // Sub-mesh 0 holds four 16-bit indices, so the new sub-mesh starts at byte 4 * 2 = 8.
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 8u);
    EXPECT_EQ(mesh->GetSubMesh(1).indexCount, 0u);
    const int32_t tri[3] = {3, 4, 5};
    ASSERT_TRUE(mesh->SetIndices(tri, 3, 1, kPrimitiveTriangles));
    const int32_t six[6] = {0, 1, 2, 1, 2, 3};
    ASSERT_TRUE(mesh->SetIndices(six, 6, 0, kPrimitiveTriangles));
    // Sub-mesh 0 now takes 6 * 2 = 12 bytes. Only the start of sub-mesh 1 moves: its lowest index
    // is still 3, it still spans three vertices, and its index data has moved along with it.
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 12u);
    EXPECT_EQ(mesh->GetSubMesh(1).firstVertex, 3u);
    EXPECT_EQ(mesh->GetSubMesh(1).vertexCount, 3u);
    EXPECT_EQ(mesh->GetSubMeshIndexPointer(1)[0], 3);
    // The box covers just the vertices this sub-mesh uses, at x 3, 4 and 5, not the whole mesh.
    EXPECT_EQ(mesh->GetSubMesh(1).localAABB.m_Center, Vector3f(4, 0, 0));
    mesh->SetSubMeshCount(1, false);
    // Dropping sub-mesh 1 takes its three indices out of the total and leaves the six of sub-mesh
    // 0.
    EXPECT_EQ(mesh->GetTotalIndexCount(), 6u);
}

TEST_F(MeshTest, TrianglesOfEveryTopology)
{
    Mesh* mesh = NewStripMesh(6);
    mesh->SetSubMeshCount(3, false);
    const int32_t tri[3] = {0, 1, 2};
    const int32_t quad[4] = {2, 3, 4, 5};
    const int32_t lines[2] = {0, 5};
    ASSERT_TRUE(mesh->SetIndices(tri, 3, 0, kPrimitiveTriangles));
    ASSERT_TRUE(mesh->SetIndices(quad, 4, 1, kPrimitiveQuads));
    ASSERT_TRUE(mesh->SetIndices(lines, 2, 2, kPrimitiveLines));
    std::vector<int32_t> triangles;
    PreLogCapture log;
    mesh->GetTriangles(triangles);
    // The quad (2, 3, 4, 5) is split into (2, 3, 4) and (2, 4, 5) and follows the triangle of the
    // first sub-mesh. The line sub-mesh adds only the log message and does not stop the others
    // from being returned.
    EXPECT_EQ(triangles, (std::vector<int32_t>{0, 1, 2, 2, 3, 4, 2, 4, 5}));
    EXPECT_TRUE(log.Contains("Failed getting triangles. Submesh topology is lines or points."));
    // One triangle, one quad counted as its two triangles, and one line.
    EXPECT_EQ(mesh->GetPrimitiveCount(), 1 + 2 + 1);
}

TEST_F(MeshTest, RecalculatedNormalsFaceTheWinding)
{
    Mesh* mesh = NewMesh();
    const Vector3f square[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    mesh->SetVertices(square, 4);
    // Both triangles wind the same way. For (0, 1, 2) the edges (1, 0, 0) and (0, 1, 0) have the
    // cross product (0, 0, 1). The second must be written (2, 1, 3), since (1, 2, 3) would face -z
    // and pull against the first at the shared vertices 1 and 2.
    const int32_t triangles[6] = {0, 1, 2, 2, 1, 3};
    mesh->SetIndices(triangles, 6, 0, kPrimitiveTriangles);
    mesh->RecalculateNormals();
    const StrideIterator<Vector3f> normals = mesh->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelNormal);
    for (uint32_t v = 0; v < 4; ++v)
        EXPECT_EQ(normals[v], Vector3f(0, 0, 1)) << v;
}

TEST_F(MeshTest, DeviceCopyFollowsWhatDrawsAsk)
{
    Mesh* mesh = NewMesh();
    const std::vector<Vector3f> positions = Line(3);
    mesh->SetVertices(positions.data(), 3);
    EXPECT_EQ(mesh->GetSharedVBO(kChannelMaskVertex), nullptr) << "a mesh without indices has no device copy";

    const int32_t tri[3] = {0, 1, 2};
    mesh->SetIndices(tri, 3, 0, kPrimitiveTriangles);
    const Vector2f uv[3] = {{0, 0}, {1, 0}, {0, 1}};
    mesh->SetUv(0, uv, 3);
    // Drops the calls recorded so far, so the counts below belong to the next request alone.
    m_Device->ClearCalls();
    // The mesh has positions and one uv set, but the request also names colours and the second uv
    // set. Missing colours are added to the mesh itself, while for the missing uv set the buffer
    // description repeats the entry of the first.
    VBO* vbo = mesh->GetSharedVBO(kChannelMaskVertex | kChannelMaskColor | kChannelMaskTexCoord1);
    ASSERT_NE(vbo, nullptr);
    EXPECT_TRUE(mesh->GetVertexData().HasChannel(kShaderChannelColor)) << "a colour request adds a white channel";
    EXPECT_EQ(mesh->GetVertexData().MakeStrideIterator<ColorRGBA32>(kShaderChannelColor)[1].g, 255);
    EXPECT_EQ(m_Device->CountCalls("UpdateVertexData"), 1);
    EXPECT_EQ(m_Device->CountCalls("UpdateIndexData"), 1);

    VertexBufferData data;
    mesh->GetVertexBufferData(data, kChannelMaskAll);
    EXPECT_EQ(data.channels[kShaderChannelTexCoord1], data.channels[kShaderChannelTexCoord0])
        << "a missing uv2 reads the uv data";

    // Fewer channels later reuse the upload; an edit uploads again.
    m_Device->ClearCalls();
    EXPECT_EQ(mesh->GetSharedVBO(kChannelMaskVertex), vbo);
    EXPECT_EQ(m_Device->CountCalls("UpdateVertexData"), 0);
    // Setting the same positions again still counts as an edit. Vertex and index data are tracked
    // apart, so the untouched indices are not sent again.
    mesh->SetVertices(positions.data(), 3);
    mesh->GetSharedVBO(kChannelMaskVertex);
    EXPECT_EQ(m_Device->CountCalls("UpdateVertexData"), 1);
    EXPECT_EQ(m_Device->CountCalls("UpdateIndexData"), 0);
}

// The device's view keeps a channel only where its stream's default packing
// puts it: after the channels of that stream already kept, each at its default
// size. A channel out of place is left out and takes no room in the packing;
// every stream is packed from its own start.
TEST_F(MeshTest, TheDeviceViewKeepsTheChannelsAtTheirDefaultPlace)
{
    // Where a case stores one channel: the stream, and the byte offset within a vertex of that
    // stream.
    struct Channel
    {
        int channel;
        uint8_t stream;
        uint8_t offset;
    };
    const struct Case
    {
        const char* what;
        std::vector<Channel> channels;
        // One mask per stream, with bit n standing for channel n: 0x0B has bits 0, 1 and 3, so
        // position, normal and uv. The packed offsets 0, 12, 24, 28, 36 and 44 follow from default
        // sizes of 12, 12, 4, 8 and 8 bytes for the channels before the tangent.
        uint32_t streamMasks[kMaxVertexStreams];
        // The channels the view should keep, over all streams. In the aliasing case the packing
        // stands at 12 + 8 = 20 once position and uv are kept, so a uv2 at 12 does not match and
        // 0x19 shrinks to 0x09.
        uint32_t kept;
    } cases[] = {
        {"position, normal and uv packed",
         {{kShaderChannelVertex, 0, 0}, {kShaderChannelNormal, 0, 12}, {kShaderChannelTexCoord0, 0, 24}},
         {0x0B, 0, 0, 0},
         0x0B},
        {"every channel packed",
         {{kShaderChannelVertex, 0, 0},
          {kShaderChannelNormal, 0, 12},
          {kShaderChannelColor, 0, 24},
          {kShaderChannelTexCoord0, 0, 28},
          {kShaderChannelTexCoord1, 0, 36},
          {kShaderChannelTangent, 0, 44}},
         {0x3F, 0, 0, 0},
         0x3F},
        {"a uv2 aliasing the uv",
         {{kShaderChannelVertex, 0, 0}, {kShaderChannelTexCoord0, 0, 12}, {kShaderChannelTexCoord1, 0, 12}},
         {0x19, 0, 0, 0},
         0x09},
        {"a normal out of place takes no room: the uv after the position is kept",
         {{kShaderChannelVertex, 0, 0}, {kShaderChannelNormal, 0, 16}, {kShaderChannelTexCoord0, 0, 12}},
         {0x0B, 0, 0, 0},
         0x09},
        {"a normal out of place: the uv after where it would be is left out",
         {{kShaderChannelVertex, 0, 0}, {kShaderChannelNormal, 0, 16}, {kShaderChannelTexCoord0, 0, 24}},
         {0x0B, 0, 0, 0},
         0x01},
        {"a second stream packs from its own start",
         {{kShaderChannelVertex, 0, 0}, {kShaderChannelColor, 1, 0}, {kShaderChannelTexCoord0, 1, 4}},
         {0x01, 0x0C, 0, 0},
         0x0D},
        {"a second stream offset as if after the first is left out",
         {{kShaderChannelVertex, 0, 0}, {kShaderChannelTexCoord0, 1, 12}},
         {0x01, 0x08, 0, 0},
         0x01},
        {"a channel in a stream's mask but stored in another stream",
         {{kShaderChannelVertex, 0, 0}, {kShaderChannelTexCoord0, 1, 0}},
         {0x09, 0, 0, 0},
         0x01},
        {"mask bits past the channels are ignored", {{kShaderChannelVertex, 2, 0}}, {0, 0, 0x1C1, 0}, 0x01},
        {"two streams taking turns each pack from their own start",
         {{kShaderChannelVertex, 0, 0},
          {kShaderChannelNormal, 1, 0},
          {kShaderChannelColor, 0, 12},
          {kShaderChannelTexCoord0, 1, 12}},
         {0x05, 0x0A, 0, 0},
         0x0F},
        {"a channel stored past the last stream is left out",
         {{kShaderChannelVertex, 0, 0}, {kShaderChannelTexCoord0, 5, 12}},
         {0x09, 0, 0, 0},
         0x01},
    };
    for (const Case& c : cases)
    {
        VertexBufferData data;
        // Channels that a case does not name stay zero and so have dimension 0.
        std::memset(data.channels, 0, sizeof(data.channels));
        std::memset(data.streams, 0, sizeof(data.streams));
        for (const Channel& channel : c.channels)
            data.channels[channel.channel] =
                ChannelInfo{channel.stream, channel.offset, uint8_t(VertexChannelDefaultFormat(channel.channel)),
                            uint8_t(VertexChannelDefaultDimension(channel.channel))};
        for (int s = 0; s < kMaxVertexStreams; ++s)
        {
            data.streams[s].channelMask = c.streamMasks[s];
            // Each stream gets its own offset and stride, such as 200 and 6 for stream 2, so that
            // two streams mixed up in the view would show. The strides do not fit the channels;
            // the view must carry them over as they are.
            data.streams[s].offset = uint32_t(100 * s);
            data.streams[s].stride = uint8_t(4 + s);
        }
        // Four bytes cannot hold seven vertices. The test compares the address only and reads no
        // vertex through it.
        const uint8_t bytes[4] = {};
        data.data = bytes;
        data.vertexCount = 7;

        const VertexDataView view = data.ToView();
        EXPECT_EQ(view.data, bytes) << c.what;
        EXPECT_EQ(view.vertexCount, 7u) << c.what;
        uint32_t kept = 0;
        for (int s = 0; s < kMaxVertexStreams; ++s)
        {
            kept |= view.streams[s].channelMask;
            // Checked per stream so that a failure names the stream. It also catches bits past the
            // last channel: of the mask 0x1C1 only bit 0 may come through.
            EXPECT_EQ(view.streams[s].channelMask & ~c.kept, 0u) << c.what << ", stream " << s;
            EXPECT_EQ(view.streams[s].offset, uint32_t(100 * s)) << c.what;
            EXPECT_EQ(view.streams[s].stride, uint32_t(4 + s)) << c.what;
        }
        EXPECT_EQ(kept, c.kept) << c.what;
        for (int ch = 0; ch < kShaderChannelCount; ++ch)
        {
            const VertexChannelLayout& layout = view.channels[ch];
            if ((c.kept & (1u << ch)) == 0)
            {
                EXPECT_EQ(layout.dimension, 0) << c.what << ", channel " << ch << " is left undescribed";
                continue;
            }
            const ChannelInfo& info = data.channels[ch];
            // The union of the masks does not tell which stream holds a bit, so the bit is looked
            // up in the stream that stores the channel.
            EXPECT_TRUE((view.streams[info.stream].channelMask & (1u << ch)) != 0) << c.what << ", channel " << ch;
            EXPECT_EQ(layout.stream, info.stream) << c.what << ", channel " << ch;
            EXPECT_EQ(layout.offset, info.offset) << c.what << ", channel " << ch;
            EXPECT_EQ(layout.format, info.format) << c.what << ", channel " << ch;
            EXPECT_EQ(layout.dimension, info.dimension) << c.what << ", channel " << ch;
        }
    }
}

// Once uploaded, the device copy is handed back as it is only while it holds
// every channel asked for and nothing was edited since; each other case
// uploads what changed.
TEST_F(MeshTest, AnUploadedCopyIsReusedOnlyWhileItServesTheDraw)
{
    const Vector2f uv[3] = {{0, 0}, {1, 0}, {0, 1}};
    const int32_t tri[3] = {0, 1, 2};
    // The change runs between the first upload and the request that is measured. It is a plain
    // function pointer, so the lambdas capture nothing and receive the uv and index arrays as
    // arguments.
    const struct
    {
        const char* name;
        void (*change)(Mesh&, const Vector2f*, const int32_t*);
        // Channel mask of the measured request. A mask of 0 is served like a request for
        // positions, which are uploaded already.
        uint32_t asked;
        // In the edited vertices case only the uv change, yet a request for positions alone
        // uploads again: an edit marks the vertex data as a whole, not single channels.
        int vertexUploads;
        int indexUploads;
    } cases[] = {
        {"the same channels", [](Mesh&, const Vector2f*, const int32_t*) {}, kChannelMaskVertex, 0, 0},
        {"no channel (positions)", [](Mesh&, const Vector2f*, const int32_t*) {}, 0, 0, 0},
        {"a channel not uploaded", [](Mesh&, const Vector2f*, const int32_t*) {},
         kChannelMaskVertex | kChannelMaskTexCoord0, 1, 0},
        {"edited vertices", [](Mesh& mesh, const Vector2f* u, const int32_t*) { mesh.SetUv(0, u, 3); },
         kChannelMaskVertex, 1, 0},
        {"edited indices",
         [](Mesh& mesh, const Vector2f*, const int32_t* t) { mesh.SetIndices(t, 3, 0, kPrimitiveTriangles); },
         kChannelMaskVertex, 0, 1},
    };
    for (const auto& c : cases)
    {
        Mesh* mesh = NewMesh();
        const std::vector<Vector3f> positions = Line(3);
        mesh->SetVertices(positions.data(), 3);
        mesh->SetUv(0, uv, 3);
        mesh->SetIndices(tri, 3, 0, kPrimitiveTriangles);
        // This first upload asks for positions only, although the mesh has a uv set too. That is
        // why a later request for uv costs a vertex upload with no edit in between.
        VBO* vbo = mesh->GetSharedVBO(kChannelMaskVertex);
        ASSERT_NE(vbo, nullptr) << c.name;
        c.change(*mesh, uv, tri);
        m_Device->ClearCalls();
        // The same buffer object comes back even where data had to be sent again: it is refilled,
        // not replaced.
        EXPECT_EQ(mesh->GetSharedVBO(c.asked), vbo) << c.name;
        EXPECT_EQ(m_Device->CountCalls("UpdateVertexData"), c.vertexUploads) << c.name;
        EXPECT_EQ(m_Device->CountCalls("UpdateIndexData"), c.indexUploads) << c.name;
        // One request clears both dirty flags, whichever of them the change had raised.
        EXPECT_FALSE(mesh->AreVerticesDirty() || mesh->AreIndicesDirty()) << c.name;
    }
}

TEST_F(MeshTest, UnreadableMeshGivesItsCpuCopyBack)
{
    Mesh* mesh = NewStripMesh(4);
    mesh->SetIsReadable(false);
    // The flag has to be down before this call, which stands for the end of a load from disk.
    // After it the vertex and index arrays are gone.
    mesh->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(mesh->GetVertexData().GetDataPtr(), nullptr);
    EXPECT_TRUE(mesh->GetIndexBuffer().empty());
    // With the CPU arrays empty, a buffer handed out here cannot have been filled from them just
    // now, so it must hold an earlier upload.
    EXPECT_NE(mesh->GetSharedVBO(kChannelMaskVertex), nullptr);
}

TEST_F(MeshTest, DerivedSkinData)
{
    Mesh* mesh = NewStripMesh(3);
    Matrix4x4f poses[2];
    // Pose 0 is left as constructed and moves nothing. Pose 1 lifts its vertices by 10 along y,
    // which tells the two bone boxes apart below.
    poses[1].SetTranslate(Vector3f(0, 10, 0));
    mesh->SetBindposes(poses, 2);
    BoneInfluence skin[3];
    // Weights and indices not set here are relied on to be 0. Vertex 0 follows bone 0, vertex 1
    // follows both bones equally, and vertex 2 follows bone 1 while its fourth slot names bone 3
    // with no weight.
    skin[0].weight[0] = 1;
    skin[1].weight[0] = 0.25f, skin[1].weight[1] = 0.25f, skin[1].boneIndex[1] = 1;
    skin[2].weight[0] = 1, skin[2].boneIndex[0] = 1, skin[2].boneIndex[3] = 3;
    ASSERT_TRUE(mesh->SetBoneWeights(skin, 3));
    EXPECT_EQ(mesh->GetMaxBoneIndex(), 3) << "weights are ignored";
    const BoneInfluence2* two = static_cast<const BoneInfluence2*>(mesh->GetBoneWeights(2));
    // Cut down to two bones, the weights are scaled to add up to 1: 0.25 / (0.25 + 0.25) = 0.5.
    // The one-bone form holds no weights, just a 32-bit bone index per vertex.
    EXPECT_FLOAT_EQ(two[1].weight[0], 0.5f);
    EXPECT_EQ(two[1].boneIndex[1], 1);
    EXPECT_EQ(static_cast<const int32_t*>(mesh->GetBoneWeights(1))[2], 1);
    // There is no form with three bones per vertex, so asking for one gives null.
    EXPECT_EQ(mesh->GetBoneWeights(3), nullptr);
    const DynamicArray<MinMaxBox>& boxes = mesh->GetCachedBonesBounds();
    // There is one box per bind pose, even though the highest bone index is 3.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].min, Vector3f(0, 0, 0));
    EXPECT_EQ(boxes[0].max, Vector3f(1, 0, 0));
    // Vertices 1 and 2 carry weight on bone 1, and its pose adds 10 to their y. Vertex 1 counts in
    // both boxes. The unweighted slots of vertex 2 name bone 0 but must not widen its box, which
    // ends at x 1.
    EXPECT_EQ(boxes[1].min, Vector3f(1, 10, 0));
    EXPECT_EQ(boxes[1].max, Vector3f(2, 10, 0));

    PreLogCapture log;
    // Two influences for three vertices are refused, since there must be one per vertex.
    EXPECT_FALSE(mesh->SetBoneWeights(skin, 2));
    EXPECT_TRUE(log.ContainsPrefix("Mesh.boneWeights is out of bounds."));
}

TEST_F(MeshTest, MeshIdsReuseTheLastFreed)
{
    Mesh* a = NewMesh();
    Mesh* b = NewMesh();
    EXPECT_NE(a->GetMeshID(), 0u);
    EXPECT_NE(a->GetMeshID(), b->GetMeshID());
    // Read now, because b must not be used once it is destroyed.
    const uint32_t freed = b->GetMeshID();
    // The fixture still lists the instance id of b. Tear-down looks it up, gets null and skips it.
    DestroyObject(b);
    Mesh* c = NewMesh();
    EXPECT_EQ(c->GetMeshID(), freed);
}

TEST_F(MeshTest, ClearKeepsOrDropsTheLayout)
{
    for (bool keep : {true, false})
    {
        Mesh* mesh = NewStripMesh(4);
        const Vector2f uv[4] = {};
        mesh->SetUv(0, uv, 4);
        mesh->Clear(keep);
        EXPECT_EQ(mesh->GetVertexCount(), 0u);
        EXPECT_EQ(mesh->GetSubMeshCount(), 1u);
        EXPECT_EQ(mesh->GetTotalIndexCount(), 0u);
        // The channel mask can outlive the vertices: with keep set, a mesh of zero vertices still
        // reports position and uv. Without it the mask is 0.
        EXPECT_EQ(mesh->GetAvailableChannels(), keep ? uint32_t(kChannelMaskVertex | kChannelMaskTexCoord0) : 0u);
    }
}

TEST_F(MeshTest, CopyTransformedBakesScale)
{
    Mesh* src = NewStripMesh(3);
    // The strip lies on the x axis and has no area, so the normals have no useful direction. The
    // call still means that the copy below runs on a mesh with more than positions.
    src->RecalculateNormals();
    Mesh* dst = NewMesh();
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 1, 4));
    Mesh::CopyTransformed(*dst, *src, scale);
    // Vertex 2 sits at (2, 0, 0), and the x scale of 2 takes it to (4, 0, 0).
    EXPECT_EQ(dst->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex)[2], Vector3f(4, 0, 0));
    EXPECT_EQ(dst->GetTotalIndexCount(), src->GetTotalIndexCount());
    EXPECT_EQ(dst->GetLocalAABB(), src->GetLocalAABB()) << "bounds are copied, not transformed";
}

namespace
{
// Holds the mesh the way a one-frame renderer does: it lets go of the mesh in
// its own destructor unless it heard that the mesh is gone.
class MeshTestsHeldMesh : public MeshNoticeReceiver
{
public:
    explicit MeshTestsHeldMesh(Mesh* mesh)
        : m_Mesh(mesh)
    {
        // The mesh now holds a plain pointer to this object, so the object must unregister before
        // it dies unless the mesh went first.
        mesh->AddNoticeReceiver(this);
    }
    ~MeshTestsHeldMesh() override
    {
        // Null means that the mesh has announced its end; calling it then would touch freed
        // memory.
        if (m_Mesh != nullptr)
            m_Mesh->RemoveNoticeReceiver(this);
    }
    void OnMeshNotice(int notice) override
    {
        if (notice == kMeshNoticeDeleted)
        {
            ++deletedNotices;
            // Must happen during the notice, since the destructor relies on it to leave the
            // deleted mesh alone.
            m_Mesh = nullptr;
        }
    }
    Mesh* m_Mesh;
    // A count, not a flag, so that a notice sent twice is seen.
    int deletedNotices = 0;
};
} // namespace

TEST_F(MeshTest, ReceiversOutlivingTheMeshHearItGoOnce)
{
    // Destroyed properly, or deleted outright (an unload, a failed load) with
    // no PrepareForDestroy before it.
    for (bool prepared : {true, false})
    {
        SCOPED_TRACE(prepared ? "destroyed" : "deleted outright");
        Mesh* mesh = NewStripMesh(3);
        // Both receivers live until the end of the loop body, after the mesh is deleted, so their
        // destructors run with the mesh already gone.
        MeshTestsHeldMesh first(mesh);
        MeshTestsHeldMesh second(mesh);
        // On this path both the preparation and the deletion run, and between them each receiver
        // may be told only once.
        if (prepared)
            mesh->PrepareForDestroy();
        DeleteObjectNow(mesh);
        EXPECT_EQ(first.deletedNotices, 1) << "receiver not told (or told twice) that its mesh is gone";
        EXPECT_EQ(second.deletedNotices, 1);
        EXPECT_EQ(first.m_Mesh, nullptr);
    }
}
