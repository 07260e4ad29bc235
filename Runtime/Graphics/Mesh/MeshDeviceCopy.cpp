// The mesh's device copy, refreshed lazily for the channels a draw asks for,
// and what the mesh derives on demand for its users.

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace
{
// The default sizes, read once: a view is made per mesh of every batch.
struct DefaultChannelSizes
{
    uint32_t bytes[kShaderChannelCount];
    DefaultChannelSizes()
    {
        for (int c = 0; c < kShaderChannelCount; ++c)
            bytes[c] = uint32_t(VertexChannelDefaultSize(c));
    }
};
} // namespace

VertexDataView VertexBufferData::ToView() const
{
    static const DefaultChannelSizes sizes;
    VertexDataView view;
    view.data = data;
    view.vertexCount = vertexCount;
    // One pass over the channels in order: a channel can only be taken by
    // its own stream, so each stream's default stride so far is kept apart.
    uint32_t expected[kMaxVertexStreams] = {};
    // The masks start at zero and gain a bit only for a channel the loop below accepts, so the
    // view can list fewer channels than the stream's own mask.
    for (int s = 0; s < kMaxVertexStreams; ++s)
        view.streams[s] = VertexStreamLayout{0, streams[s].offset, streams[s].stride};
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo channel = channels[c];
        const uint32_t s = channel.stream;
        // The stream number is tested first because it indexes both arrays after it. A channel is
        // accepted only where the full-size channels accepted before it in its stream end. With a
        // 12-byte position and an 8-byte uv in one stream, uv is taken at 12 and the expected
        // offset becomes 20, so a uv2 aliased to 12 is skipped. A skipped channel doesn't advance
        // the offset.
        if (s >= uint32_t(kMaxVertexStreams) || (streams[s].channelMask & (1u << c)) == 0 ||
            channel.offset != expected[s])
            continue;
        view.streams[s].channelMask |= 1u << c;
        expected[s] += sizes.bytes[c];
        view.channels[c] = VertexChannelLayout{channel.stream, channel.offset, channel.format, channel.dimension};
    }
    return view;
}

VBO* Mesh::UpdateSharedVBO(uint32_t wanted)
{
    // The vertex array of such a mesh may already have been freed by UploadMeshData, so the
    // existing device copy is returned even if it is marked dirty or lacks a wanted channel. For
    // this mesh the early return also keeps CreateOrUpdateVBO from deleting the VBO because the
    // indices were dropped.
    if (!m_IsReadable && !m_KeepVertices && m_VBO != nullptr)
        return m_VBO;
    // A lost buffer is treated as changed vertices, which forces the upload below. This is why
    // GetSharedVBO sends dynamic meshes here on each request.
    if (m_Dynamic && m_VBO != nullptr && m_VBO->IsVertexBufferLost())
        m_VerticesDirty = true;
    // Without this a request for no channels would pass the mask test below and could leave a mesh
    // without its first upload.
    if (wanted == 0)
        wanted = kChannelMaskVertex;
    // Only missing channels count: with 0b0011 uploaded and 0b0101 wanted, 0b0100 is left over and
    // triggers an upload. The result is still null when the mesh has no indices.
    if ((wanted & ~m_UploadedChannels) != 0 || m_VerticesDirty || m_IndicesDirty)
        CreateOrUpdateVBO(wanted);
    return m_VBO;
}

void Mesh::CreateOrUpdateVBO(uint32_t wanted)
{
    NoteMeshBatchInputChange();
    // Without indices there is nothing to draw, so the device copy goes away. The dirty flags stay
    // as they are and the uploaded mask returns to 0, so the next request after indices arrive
    // builds everything again.
    if (m_IndexBuffer.empty())
    {
        if (m_VBO != nullptr)
            GetGfxDevice().DeleteVBO(m_VBO);
        m_VBO = nullptr;
        m_UploadedChannels = 0;
        return;
    }
    if (m_VBO == nullptr)
    {
        m_VBO = GetGfxDevice().CreateVBO();
        m_VBO->SetMeshFlags(m_VBOFlag);
    }
    // The set only grows while the VBO lives. If positions and normals are uploaded and a draw
    // wants positions and uv, all three are recorded, so two draws with different needs don't take
    // turns forcing uploads.
    const uint32_t channels = wanted | m_UploadedChannels;
    if (m_VerticesDirty || channels != m_UploadedChannels)
    {
        if (m_Dynamic)
            m_VBO->SetVertexStreamMode(0, kStreamModeDynamic);
        VertexBufferData data;
        GetVertexBufferData(data, channels);
        m_VBO->UpdateVertexData(data.ToView());
    }
    if (m_IndicesDirty)
    {
        if (m_Dynamic)
            m_VBO->SetIndicesDynamic(true);
        IndexBufferData indices;
        GetIndexBufferData(indices);
        m_VBO->UpdateIndexData(IndexBufferView{indices.indices, indices.count});
    }
    // Building the upload can itself edit the vertices through EnsureColorChannel, so the flags
    // are cleared only after both uploads are done.
    m_VerticesDirty = false;
    m_IndicesDirty = false;
    // Requested channels are recorded even if the mesh doesn't have them; otherwise a draw asking
    // for an absent channel would upload again each time.
    m_UploadedChannels = channels;
}

// Gives a mesh without colors a default-filled color channel when one is requested. It does
// nothing once the vertex data is freed, so the channel has to be added before that.
void Mesh::EnsureColorChannel(uint32_t channels)
{
    if (m_VertexData.GetDataPtr() == nullptr || (channels & kChannelMaskColor) == 0 ||
        m_VertexData.HasChannel(kShaderChannelColor))
        return;
    SetVertexCountAndChannels(GetVertexCount(), GetAvailableChannels() | kChannelMaskColor);
    InitChannelsToDefault(0, GetVertexCount(), kChannelMaskColor);
}

void Mesh::GetVertexBufferData(VertexBufferData& out, uint32_t channels)
{
    // This must come before the tables and the data pointer are read, because adding a channel
    // changes the layout and can move the data.
    EnsureColorChannel(channels);
    std::memcpy(out.channels, m_VertexData.GetChannels(), sizeof(out.channels));
    std::memcpy(out.streams, m_VertexData.GetStreams(), sizeof(out.streams));
    // A mesh with only one uv set presents it as uv2 as well. The alias is written to the copied
    // tables, so the mesh's own channel mask doesn't change.
    if (!m_VertexData.HasChannel(kShaderChannelTexCoord1) && m_VertexData.HasChannel(kShaderChannelTexCoord0))
    {
        const ChannelInfo& uv = out.channels[kShaderChannelTexCoord0];
        out.channels[kShaderChannelTexCoord1] = uv;
        out.streams[uv.stream].channelMask |= kChannelMaskTexCoord1;
    }
    // The pointer refers to the mesh's own storage, so the result must be used before the vertices
    // are resized or freed.
    out.data = m_VertexData.GetDataPtr();
    out.dataSize = m_VertexData.GetDataSize();
    out.vertexCount = GetVertexCount();
}

void Mesh::GetIndexBufferData(IndexBufferData& out) const
{
    out.indices = GetIndexData();
    out.count = GetIndexCount();
    out.topologyMask = 0;
    // Triangles (0) and lines (3) together give 1 | 8 = 9. The range test keeps the shift within
    // the 32 bits of the mask.
    for (const SubMesh& sub : m_SubMeshes)
        if (sub.topology >= 0 && sub.topology < 32)
            out.topologyMask |= 1u << sub.topology;
}

// Fills a VBO the caller supplies and leaves the mesh's own VBO, dirty flags and uploaded mask
// alone, though the mesh may gain a color channel. With no indices it returns false and doesn't
// touch the target.
bool Mesh::CopyToVBO(uint32_t channels, VBO& vbo)
{
    if (m_IndexBuffer.empty())
        return false;
    VertexBufferData data;
    GetVertexBufferData(data, channels);
    vbo.UpdateVertexData(data.ToView());
    IndexBufferData indices;
    GetIndexBufferData(indices);
    vbo.UpdateIndexData(IndexBufferView{indices.indices, indices.count});
    return true;
}

void Mesh::UploadMeshData(bool unload)
{
    ClearSkinCaches();
    SetVertexCountAndChannels(GetVertexCount(), GetAvailableChannels());
    SwizzleColorsIfNeeded();
    // A skinned mesh is neither uploaded nor unloaded here, so it keeps its arrays even when
    // unload is true.
    if (!m_Skin.empty() || !IsGfxDevice())
        return;
    if (!unload)
    {
        CreateOrUpdateVBO(GetAvailableChannels());
        return;
    }
    // When the vertices are about to be dropped, color is requested now, since EnsureColorChannel
    // can't add it later without vertex data.
    CreateOrUpdateVBO(GetAvailableChannels() | (m_KeepVertices ? 0u : uint32_t(kChannelMaskColor)));
    // The arrays are released only if the VBO reports that it holds no client data; vertices and
    // indices are decided separately.
    if (!m_KeepVertices && m_VBO != nullptr && !m_VBO->HasClientVertexData())
    {
        m_VertexData.FreeData();
        m_VBO->UnloadSourceVertices();
    }
    if (!m_KeepIndices && m_VBO != nullptr && !m_VBO->HasClientIndexData())
    {
        // The swap hands the index storage to a temporary, which releases it at the end of the
        // block.
        DynamicArray<uint8_t> none(kMemVertexData);
        m_IndexBuffer.swap(none);
    }
}

Mesh* Mesh::GetInstantiatedMesh(Mesh* shared, Object& owner)
{
    // This test precedes the edit-mode error, so passing in a mesh the owner already has neither
    // logs nor copies again.
    if (shared != nullptr && shared->m_InstanceOwner == owner.GetInstanceID())
        return shared;
    if (!IsPlayMode())
        ErrorStringObject("Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak meshes. "
                          "Please use MeshFilter.sharedMesh instead.",
                          owner.GetInstanceID());
    // Only a mesh that still has vertex data is cloned. Otherwise the given mesh, or a new one for
    // null, is reset and assigned to the owner.
    if (shared != nullptr && shared->m_VertexData.GetDataPtr() != nullptr)
    {
        Mesh* copy =
            static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        CopySerialized(*shared, *copy);
        copy->SetName((std::string(shared->GetName()) + " Instance").c_str());
        copy->m_InstanceOwner = owner.GetInstanceID();
        return copy;
    }
    Mesh* mesh = shared;
    if (mesh == nullptr)
        mesh = static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->SetName(owner.GetName());
    mesh->m_InstanceOwner = owner.GetInstanceID();
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return mesh;
}

void Mesh::CopyTransformed(Mesh& dst, const Mesh& src, const Matrix4x4f& matrix)
{
    const uint32_t count = src.GetVertexCount();
    dst.m_Skin = src.m_Skin;
    dst.SetVertexCountAndChannels(count, src.GetAvailableChannels());
    const VertexData& in = src.m_VertexData;
    VertexData& out = dst.m_VertexData;
    Matrix3x3f normalMatrix;
    Matrix4x4f inverse;
    Matrix4x4f::Invert3x3(matrix, inverse);
    // Normals need the transposed inverse to stay perpendicular to the surface. Under a scale of
    // (2, 1, 1), normal (1, 1, 0) becomes (0.5, 1, 0) and the surface direction (1, -1, 0) becomes
    // (2, -1, 0); their dot product is still 0.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            normalMatrix.Get(r, c) = inverse.Get(c, r);
    auto transformNormal = [&](const Vector3f& n)
    {
        Vector3f v = normalMatrix.MultiplyVector3(n);
        const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        // A vector too short to normalise becomes zero, which avoids a division by almost nothing.
        return length > 1e-5f ? v * (1.0f / length) : Vector3f(0, 0, 0);
    };
    // The typed iterators in the loop read fixed element types, so both meshes must use these
    // formats. The flag is part of the loop condition, and false skips the loop entirely.
    const bool floats = in.FormatsEqual(GetVertexChannelFormats(0)) && out.FormatsEqual(GetVertexChannelFormats(0));
    for (uint32_t i = 0; i < count && floats; ++i)
    {
        if (in.HasChannel(kShaderChannelVertex))
            out.MakeStrideIterator<Vector3f>(kShaderChannelVertex)[i] =
                matrix.MultiplyPoint3(in.MakeStrideIterator<Vector3f>(kShaderChannelVertex)[i]);
        if (in.HasChannel(kShaderChannelNormal))
            out.MakeStrideIterator<Vector3f>(kShaderChannelNormal)[i] =
                transformNormal(in.MakeStrideIterator<Vector3f>(kShaderChannelNormal)[i]);
        if (in.HasChannel(kShaderChannelTangent))
        {
            const Vector4f t = in.MakeStrideIterator<Vector4f>(kShaderChannelTangent)[i];
            const Vector3f xyz = transformNormal(Vector3f(t.x, t.y, t.z));
            out.MakeStrideIterator<Vector4f>(kShaderChannelTangent)[i] = Vector4f(xyz.x, xyz.y, xyz.z, t.w);
        }
        if (in.HasChannel(kShaderChannelColor))
            out.MakeStrideIterator<ColorRGBA32>(kShaderChannelColor)[i] =
                in.MakeStrideIterator<ColorRGBA32>(kShaderChannelColor)[i];
        for (int uv : {int(kShaderChannelTexCoord0), int(kShaderChannelTexCoord1)})
            if (in.HasChannel(uv))
                out.MakeStrideIterator<Vector2f>(uv)[i] = in.MakeStrideIterator<Vector2f>(uv)[i];
    }
    if (!floats && in.GetDataPtr() != nullptr)
        CopyVertexChannels(count, src.GetAvailableChannels(), in.GetStreams(), in.GetChannels(), in.GetDataPtr(),
                           out.GetStreams(), out.GetChannels(), out.GetDataPtr());
    dst.m_IndexBuffer = src.m_IndexBuffer;
    dst.m_SubMeshes = src.m_SubMeshes;
    // The colors were copied as stored, so the flag describing their byte order has to travel with
    // them.
    dst.m_ColorsInDeviceOrder = src.m_ColorsInDeviceOrder;
    dst.m_LocalAABB = src.m_LocalAABB;
    dst.SetChannelsDirty(src.GetAvailableChannels(), true);
    // The skin caches are checked by size alone, so a new skin of the same length would otherwise
    // be served stale data.
    dst.ClearSkinCaches();
}

// Builds one box per bind pose, in that bone's space. A size equal to the bind pose count marks
// the cache as valid, so a change that keeps the count must clear it. Bones that influence no
// vertex keep the empty box.
const DynamicArray<MinMaxBox>& Mesh::GetCachedBonesBounds()
{
    if (m_CachedBonesBounds.size() == m_BindPose.size())
        return m_CachedBonesBounds;
    m_CachedBonesBounds.clear();
    m_CachedBonesBounds.resize(m_BindPose.size(), MinMaxBox::Empty());
    if (m_BindPose.empty())
        return m_CachedBonesBounds;
    const StrideIterator<Vector3f> positions = m_VertexData.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    const uint32_t count = std::min<uint32_t>(positions.IsValid() ? GetVertexCount() : 0, uint32_t(m_Skin.size()));
    // Per vertex, the box over its base and blend-shape displaced positions.
    std::vector<MinMaxBox> shapeBoxes;
    if (!m_Shapes.vertices.empty())
    {
        shapeBoxes.assign(count, MinMaxBox::Empty());
        for (uint32_t v = 0; v < count; ++v)
            shapeBoxes[v].Encapsulate(positions[v]);
        // Each delta is added to the base position alone, not to other deltas. A base x of 1 with
        // deltas of +2 and -0.5 gives the range 0.5 to 3.
        for (const BlendShapeVertex& delta : m_Shapes.vertices)
            if (delta.index < count)
                shapeBoxes[delta.index].Encapsulate(positions[delta.index] + delta.vertex);
    }
    for (uint32_t v = 0; v < count; ++v)
    {
        const BoneInfluence& influence = m_Skin[v];
        for (int k = 0; k < 4; ++k)
        {
            const int bone = influence.boneIndex[k];
            // Written as a negated comparison, the weight test also rejects NaN. The index tests
            // protect both arrays from bone numbers outside the bind poses.
            if (!(influence.weight[k] > 0.0f) || bone < 0 || size_t(bone) >= m_BindPose.size())
                continue;
            MinMaxBox& box = m_CachedBonesBounds[bone];
            if (shapeBoxes.empty())
                box.Encapsulate(m_BindPose[bone].MultiplyPoint3(positions[v]));
            else
            {
                box.Encapsulate(m_BindPose[bone].MultiplyPoint3(shapeBoxes[v].min));
                box.Encapsulate(m_BindPose[bone].MultiplyPoint3(shapeBoxes[v].max));
            }
        }
    }
    return m_CachedBonesBounds;
}

int Mesh::GetMaxBoneIndex()
{
    // -1 means not computed yet. The search starts from 0, so a computed maximum is never negative
    // and the cache holds even for an empty skin.
    if (m_MaxBoneIndex >= 0)
        return m_MaxBoneIndex;
    int largest = 0;
    int smallest = 0;
    for (const BoneInfluence& influence : m_Skin)
        for (int index : influence.boneIndex)
        {
            largest = std::max(largest, index);
            smallest = std::min(smallest, index);
        }
    m_MaxBoneIndex = largest;
    m_MinBoneIndex = smallest;
    return m_MaxBoneIndex;
}

int Mesh::GetMinBoneIndex()
{
    // Called for its side effect: both limits are found in one pass, and only the maximum can show
    // whether that pass has run.
    GetMaxBoneIndex();
    return m_MinBoneIndex;
}

const void* Mesh::GetBoneWeights(int bonesPerVertex)
{
    if (m_Skin.empty())
        return nullptr;
    switch (bonesPerVertex)
    {
    case 4:
        return m_Skin.data();
    case 2:
        if (m_CachedSkin2.size() != m_Skin.size())
        {
            m_CachedSkin2.resize(m_Skin.size());
            for (size_t v = 0; v < m_Skin.size(); ++v)
            {
                const BoneInfluence& in = m_Skin[v];
                const float sum = in.weight[0] + in.weight[1];
                // Weights 0.5 and 0.3 sum to 0.8, so the scale is 1.25 and they become 0.625 and
                // 0.375. A zero sum gives two zero weights instead of a division by zero.
                const float scale = sum != 0.0f ? 1.0f / sum : 0.0f;
                m_CachedSkin2[v] =
                    BoneInfluence2{{in.weight[0] * scale, in.weight[1] * scale}, {in.boneIndex[0], in.boneIndex[1]}};
            }
        }
        return m_CachedSkin2.data();
    case 1:
        if (m_CachedSkin1.size() != m_Skin.size())
        {
            m_CachedSkin1.resize(m_Skin.size());
            // Slot 0 is taken as it stands, without comparing weights.
            for (size_t v = 0; v < m_Skin.size(); ++v)
                m_CachedSkin1[v] = m_Skin[v].boneIndex[0];
        }
        return m_CachedSkin1.data();
    default:
        return nullptr;
    }
}
