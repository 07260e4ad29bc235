/*
 * Sends meshes through serialization, compression and in-memory copying and compares what comes
 * out with what went in. FillRichMesh builds the common source mesh, with every channel plus skin
 * and blend shape data, and the helpers compare either byte by byte or within a tolerance. The
 * later tests damage a packed mesh or its stored bytes and expect a refusal with a reason and a
 * mesh left empty. The last one looks up stored field names in the generated type tree.
 */
#include "Runtime/Graphics/Mesh/Tests/MeshTestFixture.h"

#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace MeshTests;

namespace
{
// A skinned, coloured, textured mesh with normals, tangents, two sub-meshes
// and a blend shape, built through the editing calls.
void FillRichMesh(Mesh& mesh)
{
    const Vector3f positions[5] = {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {2, 3, 1}, {-1, -1, -1}};
    mesh.SetVertices(positions, 5);
    const Vector2f uv[5] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0.5f, 0.25f}};
    mesh.SetUv(0, uv, 5);
    const Vector2f uv2[5] = {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}, {0.7f, 0.8f}, {0.9f, 1.0f}};
    mesh.SetUv(1, uv2, 5);
    const ColorRGBAf colors[5] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 0.5f}, {0.2f, 0.4f, 0.6f, 0.8f}};
    mesh.SetColors(colors, 5);
    // The second sub-mesh has to exist before indices are set on it, as SetIndices refuses a
    // sub-mesh out of range.
    mesh.SetSubMeshCount(2, false);
    const int32_t first[6] = {0, 1, 2, 2, 1, 3};
    const int32_t second[3] = {4, 0, 1};
    mesh.SetIndices(first, 6, 0, kPrimitiveTriangles);
    mesh.SetIndices(second, 3, 1, kPrimitiveTriangles);
    mesh.RecalculateNormals();
    // Adds tangents to the channels present while keeping five vertices. This changes the vertex
    // layout, so it comes before the iterator that writes the tangents is made.
    mesh.SetVertexCountAndChannels(5, mesh.GetAvailableChannels() | kChannelMaskTangent);
    StrideIterator<Vector4f> tangents = mesh.GetVertexData().MakeStrideIterator<Vector4f>(kShaderChannelTangent);
    for (uint32_t v = 0; v < 5; ++v)
        tangents[v] = Vector4f(1, 0, 0, v % 2 ? 1.0f : -1.0f);
    Matrix4x4f poses[2];
    poses[1].SetTranslate(Vector3f(0, -3, 0));
    mesh.SetBindposes(poses, 2);
    BoneInfluence skin[5];
    for (int v = 0; v < 5; ++v)
    {
        skin[v].weight[0] = 0.5f;
        skin[v].weight[1] = 0.5f;
        skin[v].boneIndex[1] = 1;
    }
    // Vertex 4 starts over from an empty influence and gets four weights of 0.25 on bones 0, 1, 0
    // and 1. With the two-weight vertices above, this covers both partly and fully used
    // influences.
    skin[4] = BoneInfluence();
    for (int k = 0; k < 4; ++k)
        skin[4].weight[k] = 0.25f, skin[4].boneIndex[k] = k % 2;
    mesh.SetBoneWeights(skin, 5);
    BlendShapeData& shapes = mesh.GetWritableBlendShapeData();
    BlendShapeVertex delta;
    delta.vertex = Vector3f(0, 0, 2);
    delta.index = 3;
    shapes.vertices.push_back(delta);
    shapes.shapes.push_back(MeshBlendShape{0, 1, true, false});
    MeshBlendShapeChannel channel;
    channel.name.Assign("bulge", kMemDynamicArray);
    channel.nameHash = 77;
    channel.frameCount = 1;
    shapes.channels.push_back(channel);
    shapes.fullWeights.push_back(100.0f);
    // The shape arrays were filled directly through the writable reference, so the mesh has to be
    // told that they changed.
    mesh.SetBlendShapesChanged();
    mesh.RecalculateBounds();
    mesh.SetName("rich");
}

// Flattens one channel into a list of floats, vertex by vertex, whatever its format. Each vertex
// adds as many values as the channel has components: five vertices give 15 floats for positions
// and 10 for a uv set.
std::vector<float> ChannelFloats(const Mesh& mesh, int channel)
{
    std::vector<float> values;
    for (uint32_t v = 0; v < mesh.GetVertexCount(); ++v)
    {
        float c[4] = {0, 0, 0, 0};
        const int n = ReadChannelFloats(mesh.GetVertexData(), channel, v, c);
        values.insert(values.end(), c, c + n);
    }
    return values;
}

void ExpectNear(const std::vector<float>& a, const std::vector<float>& b, float tolerance, const char* what)
{
    // A size mismatch ends this helper before the loop could index past the shorter list. It does
    // not end the calling test, which goes on with its other checks.
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << what << " value " << i;
}

template <class Array>
bool SameBytes(const Array& a, const Array& b)
{
    // Sizes are compared first, so memcmp never runs past the shorter array. Empty arrays count as
    // equal without a call, because their data pointers may be null.
    return a.size() == b.size() && (a.size() == 0 || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
}

// Fits only meshes made by FillRichMesh: it reads sub-mesh 1 and expects the blend channel "bulge"
// with hash 77.
void ExpectExactCopy(Mesh& original, Mesh& copy)
{
    EXPECT_STREQ(copy.GetName(), original.GetName());
    EXPECT_EQ(copy.GetAvailableChannels(), original.GetAvailableChannels());
    EXPECT_EQ(copy.GetVertexCount(), original.GetVertexCount());
    // Stops here on a size mismatch, because the memcmp below reads the source's size from both
    // buffers.
    ASSERT_EQ(copy.GetVertexData().GetDataSize(), original.GetVertexData().GetDataSize());
    EXPECT_EQ(std::memcmp(copy.GetVertexData().GetDataPtr(), original.GetVertexData().GetDataPtr(),
                          original.GetVertexData().GetDataSize()),
              0);
    EXPECT_TRUE(SameBytes(copy.GetIndexBuffer(), original.GetIndexBuffer()));
    EXPECT_TRUE(SameBytes(copy.GetSkin(), original.GetSkin()));
    EXPECT_TRUE(SameBytes(copy.GetBindposes(), original.GetBindposes()));
    ASSERT_EQ(copy.GetSubMeshCount(), original.GetSubMeshCount());
    EXPECT_EQ(copy.GetSubMesh(1).firstByte, original.GetSubMesh(1).firstByte);
    EXPECT_EQ(copy.GetLocalAABB(), original.GetLocalAABB());
    EXPECT_STREQ(copy.GetBlendShapeData().GetChannelName(0), "bulge");
    EXPECT_EQ(copy.GetBlendShapeData().channels[0].nameHash, 77u);
}
} // namespace

TEST_F(MeshTest, UncompressedRoundTripIsExact)
{
    Mesh* original = NewMesh();
    FillRichMesh(*original);
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*original, bytes);
    // The copy starts as an empty mesh, so whatever matches must have come from the bytes.
    Mesh* copy = NewMesh();
    ASSERT_TRUE(ReadObjectFromVector(*copy, bytes));
    ExpectExactCopy(*original, *copy);
}

TEST_F(MeshTest, CompressedRoundTripAtEveryLevel)
{
    // (level, position tolerance, uv tolerance, normal tolerance) from the
    // level's bits over these value ranges.
    struct Case
    {
        int level;
        float position, uv, normal;
    } cases[] = {{1, 1e-5f, 1e-4f, 0.02f}, {2, 1e-4f, 2e-3f, 0.02f}, {3, 5e-3f, 8e-3f, 0.08f}};
    for (const Case& c : cases)
    {
        Mesh* original = NewMesh();
        FillRichMesh(*original);
        // The level is set on the source before writing, and from then on writing packs the mesh.
        // Reading needs no level from the caller.
        original->SetMeshCompression(uint8_t(c.level));
        std::vector<uint8_t> bytes;
        WriteObjectToVector(*original, bytes);
        Mesh* copy = NewMesh();
        ASSERT_TRUE(ReadObjectFromVector(*copy, bytes)) << "level " << c.level;
        EXPECT_EQ(copy->GetAvailableChannels(), original->GetAvailableChannels()) << "level " << c.level;
        // The position tolerance is stated per unit of range. The widest range here is y from -1
        // to 3, so level 3 allows 5e-3 * 4 = 0.02.
        ExpectNear(ChannelFloats(*copy, kShaderChannelVertex), ChannelFloats(*original, kShaderChannelVertex),
                   c.position * 4, "positions");
        ExpectNear(ChannelFloats(*copy, kShaderChannelTexCoord0), ChannelFloats(*original, kShaderChannelTexCoord0),
                   c.uv, "uv");
        ExpectNear(ChannelFloats(*copy, kShaderChannelTexCoord1), ChannelFloats(*original, kShaderChannelTexCoord1),
                   c.uv, "uv2");
        ExpectNear(ChannelFloats(*copy, kShaderChannelNormal), ChannelFloats(*original, kShaderChannelNormal), c.normal,
                   "normals");
        ExpectNear(ChannelFloats(*copy, kShaderChannelTangent), ChannelFloats(*original, kShaderChannelTangent),
                   c.normal, "tangents");
        // Indices are whole numbers and must come back exactly at every level, as must the bind
        // poses below.
        EXPECT_TRUE(SameBytes(copy->GetIndexBuffer(), original->GetIndexBuffer()));
        // Each colour is read as one 32-bit value, so a single comparison covers all four
        // components.
        const StrideIterator<uint32_t> a = copy->GetVertexData().MakeStrideIterator<uint32_t>(kShaderChannelColor);
        const StrideIterator<uint32_t> b = original->GetVertexData().MakeStrideIterator<uint32_t>(kShaderChannelColor);
        for (uint32_t v = 0; v < 5; ++v)
            EXPECT_EQ(a[v], b[v]) << "colours are stored exactly";
        ASSERT_EQ(copy->GetSkin().size(), 5u);
        // Weights are stored as whole parts of 31, rounded down, and the last one takes the rest.
        // 0.5 * 31 = 15.5 gives 15, which leaves 31 - 15 = 16 for the second weight.
        EXPECT_FLOAT_EQ(copy->GetSkin()[0].weight[0], 15.0f / 31);
        EXPECT_FLOAT_EQ(copy->GetSkin()[0].weight[1], 16.0f / 31);
        EXPECT_EQ(copy->GetSkin()[0].boneIndex[1], 1);
        // For four equal weights 0.25 * 31 = 7.75 gives 7 three times, and the fourth takes 31 -
        // 21 = 10.
        EXPECT_FLOAT_EQ(copy->GetSkin()[4].weight[2], 7.0f / 31);
        EXPECT_FLOAT_EQ(copy->GetSkin()[4].weight[3], 10.0f / 31);
        EXPECT_EQ(copy->GetSkin()[4].boneIndex[3], 1);
        EXPECT_TRUE(SameBytes(copy->GetBindposes(), original->GetBindposes()));
    }
}

TEST_F(MeshTest, InMemoryCopyOfACompressedMeshIsExact)
{
    Mesh* original = NewMesh();
    FillRichMesh(*original);
    original->SetMeshCompression(2);
    Mesh* copy = NewMesh();
    // Copying between live objects must not go through the lossy packing, even though the source
    // has a compression level set. Hence the exact comparison.
    CopySerialized(*original, *copy);
    ExpectExactCopy(*original, *copy);
}

TEST_F(MeshTest, CompressedUvAloneOrWithUv2)
{
    for (bool withUv2 : {false, true})
    {
        Mesh* mesh = NewStripMesh(3);
        const Vector2f uv[3] = {{0, 0}, {1, 0}, {0, 1}};
        mesh->SetUv(0, uv, 3);
        if (withUv2)
            mesh->SetUv(1, uv, 3);
        CompressedMesh compressed;
        CompressMesh(compressed, *mesh, 1);
        // Both uv sets share one packed array. Three vertices with two values each make 6 items,
        // and a second set doubles that to 12.
        EXPECT_EQ(compressed.m_UV.m_NumItems, withUv2 ? 12u : 6u);
        Mesh* back = NewMesh();
        std::string reason;
        ASSERT_TRUE(DecompressMesh(compressed, *back, reason)) << reason;
        // The item count per vertex is what tells a reader whether the second set is there: two
        // values or four.
        EXPECT_EQ(back->GetVertexData().HasChannel(kShaderChannelTexCoord1), withUv2);
    }
    Mesh* onlyUv2 = NewStripMesh(3);
    const Vector2f uv[3] = {};
    onlyUv2->SetUv(1, uv, 3);
    CompressedMesh compressed;
    PreLogCapture log;
    // A second uv set without the first cannot be expressed in that array. The set is dropped with
    // a message, and no uv items are stored.
    CompressMesh(compressed, *onlyUv2, 1);
    EXPECT_TRUE(log.ContainsPrefix("Mesh compression doesn't work on Meshes wich only have a UV1 channel"));
    EXPECT_EQ(compressed.m_UV.m_NumItems, 0u);
}

TEST_F(MeshTest, BrokenCompressedMeshesAreRefused)
{
    Mesh* source = NewMesh();
    FillRichMesh(*source);
    CompressedMesh good;
    // The packed mesh has five vertices: 15 position values and, with two uv sets, 5 * 4 = 20 uv
    // values. The damaged counts below, such as 14 positions or 6 uv values, fit no reading of
    // that.
    CompressMesh(good, *source, 2);
    struct Case
    {
        const char* what;
        void (*damage)(CompressedMesh&);
    } cases[] = {
        {"vertex bytes shorter than their bits", [](CompressedMesh& c) { c.m_Vertices.m_Data.resize(3); }},
        {"a bit size above 32", [](CompressedMesh& c) { c.m_Triangles.m_BitSize = 40; }},
        {"normals for another vertex count", [](CompressedMesh& c) { c.m_Normals.m_NumItems -= 2; }},
        {"missing normal signs", [](CompressedMesh& c) { c.m_NormalSigns = PackedIntVector(); }},
        {"uv for another vertex count", [](CompressedMesh& c) { c.m_UV.m_NumItems = 6; }},
        {"colours for another vertex count", [](CompressedMesh& c) { c.m_Colors.m_NumItems = 2; }},
        {"weights without bone indices", [](CompressedMesh& c) { c.m_BoneIndices = PackedIntVector(); }},
        {"a position count not a multiple of 3", [](CompressedMesh& c) { c.m_Vertices.m_NumItems = 14; }},
        // Bit size 0 needs no bytes: a few bytes of file must not ask for gigabytes.
        {"a huge count of zero-bit bind poses",
         [](CompressedMesh& c)
         {
             c.m_BindPoses = PackedFloatVector();
             // 16 * 2^26 is 2^30 floats, which would take 4 GB if the count were believed.
             c.m_BindPoses.m_NumItems = 16u << 26;
         }},
        // Two bones (indices 0 and 1, no names): a third pose has no bone.
        {"more zero-bit bind poses than bones",
         [](CompressedMesh& c)
         {
             c.m_BindPoses = PackedFloatVector();
             // 48 values are three matrices of 16, one more than the two bones in use.
             c.m_BindPoses.m_NumItems = 16 * 3;
         }},
        {"a huge count of zero-bit indices",
         [](CompressedMesh& c)
         {
             c.m_Triangles = PackedIntVector();
             // 2^30 indices of 16 bits would take 2 GB.
             c.m_Triangles.m_NumItems = 1u << 30;
         }},
    };
    for (const Case& c : cases)
    {
        // Each case damages its own copy, so no two kinds of damage add up.
        CompressedMesh broken = good;
        c.damage(broken);
        Mesh* target = NewMesh();
        std::string reason;
        EXPECT_FALSE(DecompressMesh(broken, *target, reason)) << c.what;
        EXPECT_FALSE(reason.empty()) << c.what;
        // The checks have to come before the first write to the mesh, or a refusal could leave it
        // half filled.
        EXPECT_EQ(target->GetVertexCount(), 0u) << c.what << ": the mesh is left untouched";
    }
    // As many poses as bones are read.
    CompressedMesh posed = good;
    posed.m_BindPoses = PackedFloatVector();
    // 32 values are two matrices, matching bones 0 and 1. Zero-bit data as such is therefore
    // accepted; what counts is the number of poses.
    posed.m_BindPoses.m_NumItems = 16 * 2;
    Mesh* target = NewMesh();
    std::string reason;
    ASSERT_TRUE(DecompressMesh(posed, *target, reason)) << reason;
    EXPECT_EQ(target->GetBindposes().size(), 2u);
}

TEST_F(MeshTest, DamagedMeshFilesLoadEmptyWithAMessage)
{
    Mesh* source = NewMesh();
    const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    source->SetVertices(positions, 3);
    const int32_t tri[3] = {0, 1, 2};
    source->SetIndices(tri, 3, 0, kPrimitiveTriangles);
    std::vector<uint8_t> good;
    // These bytes are uncompressed, so the fields can be found as plain little-endian numbers.
    WriteObjectToVector(*source, good);

    // Patches a field found by its neighbouring bytes.
    auto patch = [&](std::vector<uint8_t> pattern, size_t offset, std::vector<uint8_t> value)
    {
        // Works on a copy of the good bytes and writes the value at an offset from the first place
        // the pattern occurs. For the index case, offset 8 skips the 4-byte count and two 16-bit
        // indices, so the third index, 2, becomes 9. In the sub-mesh case the index count goes
        // from 3 to 30, or 60 bytes in a 6-byte buffer.
        std::vector<uint8_t> bytes = good;
        auto at = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
        // EXPECT and not ASSERT, because ASSERT cannot return from a function that gives back a
        // value. The check that follows guards the copy instead.
        EXPECT_NE(at, bytes.end());
        if (at != bytes.end())
            std::copy(value.begin(), value.end(), at + ptrdiff_t(offset));
        return bytes;
    };
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        // Part of the expected log message. It names the specific fault, so a case cannot pass by
        // being refused for another reason.
        const char* reason;
    } cases[] = {
        // Index buffer: count 6, then 0, 1, 2 as 16-bit values.
        {"an index past the vertices", patch({6, 0, 0, 0, 0, 0, 1, 0, 2, 0}, 8, {9, 0}), "index 9 references"},
        // VertexData: channels 1, vertex count 3, then 6 channel entries.
        {"more vertices than the data holds", patch({1, 0, 0, 0, 3, 0, 0, 0, 6, 0, 0, 0}, 4, {200, 0}),
         "its vertex data holds"},
        {"a position channel of bytes", patch({1, 0, 0, 0, 3, 0, 0, 0, 6, 0, 0, 0}, 12 + 2, {3}),
         "has a format it cannot be read in"},
        // Sub-mesh 0: first byte 0, index count 3.
        {"a sub-mesh past the index buffer", patch({1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0}, 8, {30}),
         "lies outside the index buffer"},
    };
    for (const Case& c : cases)
    {
        Mesh* mesh = NewMesh();
        PreLogCapture log;
        ReadObjectFromVector(*mesh, c.bytes);
        // One bad field empties the whole mesh: vertices and indices go together, so neither can
        // refer to something missing from the other.
        EXPECT_EQ(mesh->GetVertexCount(), 0u) << c.what;
        EXPECT_EQ(mesh->GetTotalIndexCount(), 0u) << c.what;
        bool named = false;
        // Both texts must stand in the same log entry, the specific reason and the words that call
        // the mesh damaged.
        for (const auto& entry : log.Entries())
            named |= entry.message.find(c.reason) != std::string::npos &&
                     entry.message.find("is damaged") != std::string::npos;
        EXPECT_TRUE(named) << c.what;
        // Everything that reads the mesh stays inside its (now empty) arrays.
        mesh->AwakeAfterLoad(kDidLoadFromDisk);
        std::vector<int32_t> triangles;
        mesh->GetTriangles(triangles);
        mesh->RecalculateBounds();
        // Without indices there is no device copy, so a draw of the emptied mesh has no buffer to
        // use.
        EXPECT_EQ(mesh->GetSharedVBO(kChannelMaskAll), nullptr);
    }

    // Bad skin and blend shapes come in through the editing calls too.
    Mesh* skinned = NewStripMesh(3);
    BoneInfluence negative[3];
    negative[2].weight[0] = 1;
    // A negative bone index would read in front of the pose array. The file is written with it,
    // and the check is on reading.
    negative[2].boneIndex[0] = -2;
    skinned->SetBoneWeights(negative, 3);
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*skinned, bytes);
    Mesh* reread = NewMesh();
    PreLogCapture log;
    ReadObjectFromVector(*reread, bytes);
    EXPECT_TRUE(reread->GetSkin().empty());
    // Bad skin data also drops the vertices, not just the skin.
    EXPECT_EQ(reread->GetVertexCount(), 0u);
}

TEST_F(MeshTest, TypeTreeNamesTheStoredFields)
{
    Mesh* mesh = NewStripMesh(3);
    TypeTree tree;
    GenerateTypeTree(*mesh, tree);
    // The paths step from a field into its children at each dot. The compressed mesh and blend
    // shape fields must be in the tree even though this plain strip uses neither.
    for (const char* path : {"m_VertexData.m_DataSize", "m_CompressedMesh.m_Vertices.m_BitSize", "m_LocalAABB.m_Extent",
                             "m_Shapes.channels", "m_BindPose", "m_MeshUsageFlags"})
        EXPECT_NE(FindTypeTreeChildByPath(tree, path), nullptr) << path;
}
