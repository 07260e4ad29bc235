/*
 * Converts a mesh's vertex channels, indices and skin to bit-packed vectors and back. CompressMesh
 * gathers each channel as floats or integers and packs it, dropping what the reader can derive:
 * the z of normals and tangents and the last skin weight. DecompressMesh first checks the vectors
 * against one another and unpacks the skin, and only then starts to change the mesh, so a false
 * return leaves the mesh as it was. The two sides share unwritten layouts, such as the order of
 * sign bits and of the two UV sets, and have to be changed together.
 */
#include "Runtime/Graphics/Mesh/CompressedMesh.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Indices of 65535-vertex meshes run well below this; bind poses use 16 each.
constexpr uint32_t kMaxPackedItems = 1u << 24;

// Bits per stored float for each kind of channel; tangents use the figure for normals.
struct LevelBits
{
    int positions, uv, normals;
};

// Higher levels spend fewer bits and so lose more precision. A level outside 1 to 3 gives zero
// bits throughout.
LevelBits BitsForLevel(int level)
{
    switch (level)
    {
    case 1:
        return {20, 16, 8};
    case 2:
        return {16, 10, 8};
    case 3:
        return {10, 8, 6};
    default:
        return {0, 0, 0};
    }
}

// All vertices' values of a channel as floats, dimension components each.
std::vector<float> GatherChannel(const VertexData& data, int channel, int components)
{
    const uint32_t n = data.GetVertexCount();
    std::vector<float> values(size_t(n) * components);
    for (uint32_t v = 0; v < n; ++v)
    {
        // Room for four components whatever the caller asks for, zeroed so that one
        // ReadChannelFloats leaves alone comes out as 0.
        float c[4] = {0, 0, 0, 0};
        ReadChannelFloats(data, channel, v, c);
        std::memcpy(&values[size_t(v) * components], c, sizeof(float) * components);
    }
    return values;
}

// Stores weights as whole 31sts, at most three per vertex. The stream has no per-vertex count: a
// vertex ends when its weights reach 31 or after three of them, and what is then missing belongs
// to the fourth bone. Weights 0.4, 0.3, 0.2, 0.1 become 12, 9, 6 and four bone indices, and the
// reader derives 4 for the last.
void PackSkin(CompressedMesh& compressed, const DynamicArray<BoneInfluence>& skin)
{
    std::vector<uint32_t> weights;
    std::vector<uint32_t> indices;
    for (const BoneInfluence& influence : skin)
    {
        // Position of the last non-zero weight. Zeros before it are still written, because the
        // reader assigns slots by order.
        int last = 0;
        for (int k = 0; k < 4; ++k)
            if (influence.weight[k] != 0.0f)
                last = k;
        uint32_t sum = 0;
        // Stops as soon as the sum reaches 31, since the reader takes nothing more for that
        // vertex.
        for (int j = 0; j < 3 && j <= last && sum <= 30; ++j)
        {
            const uint32_t w = uint32_t(std::max(0.0f, influence.weight[j]) * 31.0f);
            weights.push_back(w);
            indices.push_back(uint32_t(influence.boneIndex[j]));
            sum += w;
        }
        // The fourth bone gets an index but no weight. It is left out when rounding has already
        // filled the sum, as the reader would not look for it.
        if (last == 3 && sum <= 30)
            indices.push_back(uint32_t(influence.boneIndex[3]));
        else if (last < 3 && sum <= 30)
            weights.back() += 31 - sum;
    }
    PackInts(compressed.m_Weights, weights.data(), uint32_t(weights.size()));
    PackInts(compressed.m_BoneIndices, indices.data(), uint32_t(indices.size()));
}

// Rebuilds n influences; false when the two streams run out or disagree.
bool UnpackSkin(const CompressedMesh& compressed, uint32_t n, std::vector<BoneInfluence>& skin)
{
    const std::vector<uint32_t> weights = UnpackInts(compressed.m_Weights);
    const std::vector<uint32_t> indices = UnpackInts(compressed.m_BoneIndices);
    skin.assign(n, BoneInfluence());
    size_t w = 0;
    size_t b = 0;
    for (uint32_t v = 0; v < n; ++v)
    {
        BoneInfluence& out = skin[v];
        uint32_t sum = 0;
        int slot = 0;
        // Mirrors PackSkin: one weight and one index per slot until the sum reaches 31.
        for (; slot < 3; ++slot)
        {
            if (w >= weights.size() || b >= indices.size())
                return false;
            const uint32_t weight = weights[w++];
            out.weight[slot] = float(weight) / 31.0f;
            out.boneIndex[slot] = int32_t(indices[b++]);
            sum += weight;
            if (sum >= 31)
                break;
        }
        // Weights above a full share cannot be split among the slots and mark the data as broken.
        if (sum > 31)
            return false;
        // Reached only after three slots, so the remainder goes to the fourth; 12, 9 and 6 leave
        // 4/31.
        if (sum < 31)
        {
            if (b >= indices.size())
                return false;
            out.weight[3] = float(31 - sum) / 31.0f;
            out.boneIndex[3] = int32_t(indices[b++]);
        }
    }
    // Leftover entries mean the streams were made for another vertex count, so both have to be
    // used up exactly.
    return w == weights.size() && b == indices.size();
}
} // namespace

void CompressMesh(CompressedMesh& compressed, Mesh& mesh, int level)
{
    // Clears earlier contents, since channels the mesh lacks are not written below and would
    // otherwise keep old data.
    compressed = CompressedMesh();
    const LevelBits bits = BitsForLevel(level);
    const VertexData& data = mesh.m_VertexData;
    const uint32_t n = data.GetVertexCount();

    const std::vector<float> positions = GatherChannel(data, kShaderChannelVertex, 3);
    // Three floats per vertex, 12 bytes apart; a mesh without positions packs zero vertices.
    PackFloats(compressed.m_Vertices, positions.data(), 3, 12, int(data.HasChannel(kShaderChannelVertex) ? n : 0),
               bits.positions, false);
    // The index buffer is held as bytes, two per index.
    PackIndices(compressed.m_Triangles, reinterpret_cast<const uint16_t*>(mesh.m_IndexBuffer.data()),
                uint32_t(mesh.m_IndexBuffer.size() / 2));

    if (data.HasChannel(kShaderChannelTexCoord0))
    {
        std::vector<float> uv = GatherChannel(data, kShaderChannelTexCoord0, 2);
        if (data.HasChannel(kShaderChannelTexCoord1))
        {
            const std::vector<float> uv2 = GatherChannel(data, kShaderChannelTexCoord1, 2);
            // The second set follows the whole first set in one vector. The reader tells the cases
            // apart by count alone: for 100 vertices, 200 floats mean one set and 400 mean two.
            uv.insert(uv.end(), uv2.begin(), uv2.end());
        }
        PackFloats(compressed.m_UV, uv.data(), 2, 8, int(uv.size() / 2), bits.uv, true);
    }
    else if (data.HasChannel(kShaderChannelTexCoord1))
        WarningString("Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 channel. UVs "
                      "will be dropped.");

    for (int channel : {int(kShaderChannelNormal), int(kShaderChannelTangent)})
    {
        if (!data.HasChannel(channel))
            continue;
        const bool tangent = channel == kShaderChannelTangent;
        // Four components are read for both channels, so the tangent's w sits at the same place in
        // the loop below.
        const std::vector<float> values = GatherChannel(data, channel, 4);
        std::vector<float> xy(size_t(n) * 2);
        std::vector<uint32_t> signs;
        for (uint32_t v = 0; v < n; ++v)
        {
            // Only x, y and the sign of z are kept, which relies on vectors of unit length.
            // Tangents add a second bit for the sign of w, so their bits alternate z, w per
            // vertex.
            xy[v * 2] = values[v * 4];
            xy[v * 2 + 1] = values[v * 4 + 1];
            signs.push_back(values[v * 4 + 2] > 0.0f ? 1 : 0);
            if (tangent)
                signs.push_back(values[v * 4 + 3] > 0.0f ? 1 : 0);
        }
        PackFloats(tangent ? compressed.m_Tangents : compressed.m_Normals, xy.data(), 2, 8, int(n), bits.normals,
                   false);
        PackInts(tangent ? compressed.m_TangentSigns : compressed.m_NormalSigns, signs.data(), uint32_t(signs.size()));
    }

    if (data.HasChannel(kShaderChannelColor))
    {
        // Colours are packed as raw 32-bit values, without a trip through floats.
        const StrideIterator<uint32_t> colors = data.MakeStrideIterator<uint32_t>(kShaderChannelColor);
        std::vector<uint32_t> packed(n);
        for (uint32_t v = 0; v < n; ++v)
            packed[v] = colors[v];
        PackInts(compressed.m_Colors, packed.data(), n);
    }

    if (!mesh.m_Skin.empty())
        PackSkin(compressed, mesh.m_Skin);
}

bool DecompressMesh(const CompressedMesh& compressed, Mesh& mesh, std::string& reason)
{
    const PackedFloatVector* floats[] = {&compressed.m_Vertices, &compressed.m_UV, &compressed.m_BindPoses,
                                         &compressed.m_Normals, &compressed.m_Tangents};
    const PackedIntVector* ints[] = {&compressed.m_Weights,     &compressed.m_NormalSigns, &compressed.m_TangentSigns,
                                     &compressed.m_BoneIndices, &compressed.m_Triangles,   &compressed.m_Colors};
    // Has to precede any unpacking, which would otherwise read past the stored bytes.
    for (const PackedFloatVector* v : floats)
        if (!v->IsConsistent())
        {
            reason = "a packed vector holds fewer bytes than its item count and bit size need";
            return false;
        }
    for (const PackedIntVector* v : ints)
        if (!v->IsConsistent())
        {
            reason = "a packed vector holds fewer bytes than its item count and bit size need";
            return false;
        }
    // A vector of bit size 0 needs no bytes whatever its count: counts are
    // bounded so a few bytes of file cannot ask for gigabytes.
    for (const PackedFloatVector* v : floats)
        if (v->m_NumItems > kMaxPackedItems)
        {
            reason = "a packed vector claims " + std::to_string(v->m_NumItems) + " items";
            return false;
        }
    for (const PackedIntVector* v : ints)
        if (v->m_NumItems > kMaxPackedItems)
        {
            reason = "a packed vector claims " + std::to_string(v->m_NumItems) + " items";
            return false;
        }
    const uint32_t items = compressed.m_Vertices.m_NumItems;
    const uint64_t n = items / 3;
    const bool hasNormals = compressed.m_Normals.m_NumItems > 0;
    const bool hasTangents = compressed.m_Tangents.m_NumItems > 0;
    const bool hasUv = compressed.m_UV.m_NumItems > 0;
    // Four floats per vertex mean a second UV set; the check below accepts only this count or two
    // per vertex.
    const bool hasUv2 = hasUv && compressed.m_UV.m_NumItems == 4 * n;
    const bool hasColors = compressed.m_Colors.m_NumItems > 0;
    // The loops below index these vectors by vertex, so a short one would be read past its end.
    // Float and colour counts have to match exactly, while sign vectors may be longer than needed.
    if (items % 3 != 0 || n > Mesh::kMaxVertexCount || (hasNormals && compressed.m_Normals.m_NumItems != 2 * n) ||
        (hasNormals && compressed.m_NormalSigns.m_NumItems < n) ||
        (hasTangents && compressed.m_Tangents.m_NumItems != 2 * n) ||
        (hasTangents && compressed.m_TangentSigns.m_NumItems < 2 * n) ||
        (hasUv && compressed.m_UV.m_NumItems != 2 * n && !hasUv2) ||
        (hasColors && compressed.m_Colors.m_NumItems != n) || compressed.m_BindPoses.m_NumItems % 16 != 0)
    {
        reason = "its compressed vectors disagree on the vertex count";
        return false;
    }
    std::vector<BoneInfluence> skin;
    if (compressed.m_Weights.m_NumItems > 0 && !UnpackSkin(compressed, uint32_t(n), skin))
    {
        reason = "its compressed skin weights and bone indices do not fill the vertices";
        return false;
    }
    // One bind pose per bone: the bones are those its names list and its
    // weights reach. Zero-bit poses cost no bytes of file, so a count past
    // them would have a few bytes ask for megabytes of matrices.
    uint64_t bones = mesh.m_BoneNameHashes.size();
    // The highest index used, plus one, can raise the count: 10 names and a weight on bone 11 make
    // 12 bones. Negative indices count as 0, since the unsigned cast would turn them into huge
    // numbers.
    for (const BoneInfluence& influence : skin)
        for (int32_t bone : influence.boneIndex)
            bones = std::max<uint64_t>(bones, uint64_t(std::max(bone, 0)) + 1);
    const uint64_t bindPoses = compressed.m_BindPoses.m_NumItems / 16;
    // Fewer poses than bones is accepted; only a surplus is refused.
    if (bindPoses > bones)
    {
        reason = "it claims " + std::to_string(bindPoses) + " bind poses for " + std::to_string(bones) + " bones";
        return false;
    }

    const std::vector<uint32_t> triangles = UnpackInts(compressed.m_Triangles);
    mesh.m_IndexBuffer.resize(triangles.size() * 2);
    uint16_t* indices = reinterpret_cast<uint16_t*>(mesh.m_IndexBuffer.data());
    // Too large an index is clamped, because a plain cast would wrap 65536 to 0 and silently name
    // another vertex.
    for (size_t i = 0; i < triangles.size(); ++i)
        indices[i] = uint16_t(triangles[i] > 0xFFFF ? 0xFFFF : triangles[i]);

    // Replaces the old skin even when no weights were stored, which leaves it empty.
    mesh.m_Skin.assign(skin.begin(), skin.end());
    uint32_t channels = 0;
    if (items > 0)
        channels |= kChannelMaskVertex;
    if (hasNormals)
        channels |= kChannelMaskNormal;
    if (hasUv)
        channels |= kChannelMaskTexCoord0;
    if (hasUv2)
        channels |= kChannelMaskTexCoord1;
    if (hasTangents)
        channels |= kChannelMaskTangent;
    if (hasColors)
        channels |= kChannelMaskColor;
    VertexData empty;
    // The old vertices move into the local and are released with it, so ResizeVertices starts from
    // empty data.
    mesh.m_VertexData.Swap(empty);
    mesh.ResizeVertices(uint32_t(n), channels, mesh.GetStreamLayout(), mesh.GetChannelFormats());
    VertexData& data = mesh.m_VertexData;

    // Scratch shared by the channels below. Each one has to be written to the mesh before the next
    // is unpacked over it.
    std::vector<float> values(size_t(n) * 4);
    UnpackFloats(compressed.m_Vertices, values.data(), 3, 12, 0, int(n));
    for (uint32_t v = 0; v < n; ++v)
        WriteChannelFloats(data, kShaderChannelVertex, v, &values[v * 3]);
    if (hasUv)
    {
        UnpackFloats(compressed.m_UV, values.data(), 2, 8, 0, int(n));
        for (uint32_t v = 0; v < n; ++v)
            WriteChannelFloats(data, kShaderChannelTexCoord0, v, &values[v * 2]);
    }
    if (hasUv2)
    {
        // Starts after the 2n floats of the first set: for 100 vertices, at float 200.
        UnpackFloats(compressed.m_UV, values.data(), 2, 8, int(2 * n), int(n));
        for (uint32_t v = 0; v < n; ++v)
            WriteChannelFloats(data, kShaderChannelTexCoord1, v, &values[v * 2]);
    }
    // Without stored poses the mesh keeps the bind poses it had.
    if (compressed.m_BindPoses.m_NumItems > 0)
    {
        const uint32_t count = compressed.m_BindPoses.m_NumItems / 16;
        mesh.m_BindPose.resize(count);
        // Unpacks straight into the matrices, 16 floats and 64 bytes each.
        UnpackFloats(compressed.m_BindPoses, mesh.m_BindPose.data()->GetPtr(), 16, 64, 0, int(count));
    }
    for (int channel : {int(kShaderChannelNormal), int(kShaderChannelTangent)})
    {
        const bool tangent = channel == kShaderChannelTangent;
        if (!(tangent ? hasTangents : hasNormals))
            continue;
        UnpackFloats(tangent ? compressed.m_Tangents : compressed.m_Normals, values.data(), 2, 8, 0, int(n));
        const std::vector<uint32_t> signs = UnpackInts(tangent ? compressed.m_TangentSigns : compressed.m_NormalSigns);
        // Matches the packing order: a tangent's z bit is at 2v and its w bit at 2v + 1, a
        // normal's z bit at v.
        const size_t signStride = tangent ? 2 : 1;
        for (uint32_t v = 0; v < n; ++v)
        {
            float x = values[v * 2];
            float y = values[v * 2 + 1];
            // Recovers z from unit length: x = 0.6 and y = 0 leave 0.64, so z is 0.8 before its
            // sign.
            const float zz = 1.0f - x * x - y * y;
            float z = 0.0f;
            if (zz >= 0.0f)
                z = std::sqrt(zz);
            else
            {
                // Rounding in the packed values can push x and y beyond the unit circle, where the
                // square root would be NaN. They are scaled back onto it with z at 0; the length
                // exceeds 1 here, so the division is sound.
                const float length = std::sqrt(x * x + y * y);
                x /= length;
                y /= length;
            }
            if (signs[v * signStride] == 0)
                z = -z;
            // A tangent's w comes back as exactly 1 or -1, whatever its size was before packing.
            const float w = tangent ? (signs[v * signStride + 1] == 1 ? 1.0f : -1.0f) : 0.0f;
            const float out[4] = {x, y, z, w};
            WriteChannelFloats(data, channel, v, out);
        }
    }
    if (hasColors)
    {
        const std::vector<uint32_t> colors = UnpackInts(compressed.m_Colors);
        StrideIterator<uint32_t> out = data.MakeStrideIterator<uint32_t>(kShaderChannelColor);
        for (uint32_t v = 0; v < n; ++v)
            out[v] = colors[v];
    }
    return true;
}
