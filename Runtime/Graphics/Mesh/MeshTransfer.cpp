// Mesh serialization (type "Mesh", version 8) and the checks that run on
// everything a read leaves in the mesh before anything else may use it.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

#include <cstring>

// The stored form of VertexData: layout tables, then the bytes as one blob.
struct SerializedVertexData
{
    // The defaults describe a vertex buffer with no channels, vertices or bytes, which is what a
    // compressed mesh writes.
    uint32_t currentChannels = 0;
    uint32_t vertexCount = 0;
    std::vector<ChannelInfo> channels;
    std::vector<StreamInfo> streams;
    // Written from here; read into bytes.
    const uint8_t* writeData = nullptr;
    uint32_t dataSize = 0;
    std::vector<uint8_t> bytes;

    static const char* GetTypeString() { return "VertexData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(currentChannels, "m_CurrentChannels");
        transfer.Transfer(vertexCount, "m_VertexCount");
        transfer.Transfer(channels, "m_Channels");
        transfer.Transfer(streams, "m_Streams");
        // The size goes ahead of the bytes so that a read can allocate its buffer before the blob
        // arrives.
        transfer.TransferTypeless(&dataSize, "m_DataSize");
        if (transfer.IsReading())
        {
            bytes.resize(dataSize);
            transfer.TransferTypelessData(dataSize, bytes.data());
        }
        else
            transfer.TransferTypelessData(dataSize, const_cast<uint8_t*>(writeData));
    }
};

// One template serves every kind of transfer, so the order of the calls below is the stored
// layout. m_MeshCompression has to travel before the geometry because its value picks the branch
// taken there. A read ends by rebuilding the vertex data, dropping the skin caches and validating
// the result.
template <class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(8);
    // Colours in device order would be brought to storage order around the
    // transfer; the two orders are the same bytes on this platform.
    transfer.Transfer(m_SubMeshes, "m_SubMeshes");
    transfer.Transfer(m_Shapes, "m_Shapes");
    transfer.Transfer(m_BindPose, "m_BindPose");
    transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes");
    transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash");
    transfer.Transfer(m_MeshCompression, "m_MeshCompression");
    transfer.Transfer(m_StreamCompression, "m_StreamCompression");
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_KeepVertices, "m_KeepVertices");
    transfer.Transfer(m_KeepIndices, "m_KeepIndices");
    transfer.Align();

    // A transfer with kIgnoreObjectLinks carries the raw arrays even when m_MeshCompression is
    // set. Writer and reader must agree on this flag, or they would look for the geometry in
    // different fields.
    const bool inMemoryCopy = (transfer.GetFlags() & kIgnoreObjectLinks) != 0;
    const bool compressed = m_MeshCompression != 0 && !inMemoryCopy;
    SerializedVertexData vertexData;
    if (compressed)
    {
        // The data travels in the compressed mesh; these fields stay empty.
        DynamicArray<uint8_t> indexBuffer(kMemTempAlloc);
        DynamicArray<BoneInfluence> skin(kMemTempAlloc);
        // Local arrays replace the members here, so both branches keep the same field names and
        // order while the mesh's own arrays stay untouched.
        transfer.Transfer(indexBuffer, "m_IndexBuffer");
        transfer.Align();
        transfer.Transfer(skin, "m_Skin");
        transfer.Transfer(vertexData, "m_VertexData");
    }
    else
    {
        transfer.Transfer(m_IndexBuffer, "m_IndexBuffer");
        transfer.Align();
        transfer.Transfer(m_Skin, "m_Skin");
        if (transfer.IsWriting())
        {
            vertexData.currentChannels = m_VertexData.GetChannelMask();
            vertexData.vertexCount = m_VertexData.GetVertexCount();
            // Both tables are stored at full length, whichever channels and streams are in use.
            vertexData.channels.assign(m_VertexData.GetChannels(), m_VertexData.GetChannels() + kShaderChannelCount);
            vertexData.streams.assign(m_VertexData.GetStreams(), m_VertexData.GetStreams() + kMaxVertexStreams);
            // This pointer is borrowed from the mesh, so the vertex data must not change until the
            // transfer below has run.
            vertexData.writeData = m_VertexData.GetDataPtr();
            // Without a data pointer the size is forced to 0, so the blob does not claim bytes
            // that cannot be read.
            vertexData.dataSize = m_VertexData.GetDataPtr() != nullptr ? m_VertexData.GetDataSize() : 0;
        }
        transfer.Transfer(vertexData, "m_VertexData");
    }
    transfer.Align();

    CompressedMesh compressedMesh;
    // The compressed form is built only for a compressed write. It is transferred in both cases,
    // so an uncompressed mesh stores an empty one.
    if (transfer.IsWriting() && compressed)
        CompressMesh(compressedMesh, *this, m_MeshCompression);
    transfer.Transfer(compressedMesh, "m_CompressedMesh");
    transfer.Transfer(m_LocalAABB, "m_LocalAABB");
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags");

    if (transfer.IsReading())
    {
        // An empty reason means no problem so far; the rebuild step below receives it and
        // ValidateLoadedData acts on it.
        std::string reason;

        if (compressed)
        {
            // The old vertex data moves into none and is released at the end of this block, so
            // decompression starts from an empty VertexData.
            VertexData none;
            m_VertexData.Swap(none);
            DecompressMesh(compressedMesh, *this, reason);
        }
        else
            m_VertexData.ReadLayoutAndData(vertexData.currentChannels, vertexData.vertexCount,
                                           vertexData.channels.data(), vertexData.channels.size(),
                                           vertexData.streams.data(), vertexData.streams.size(),
                                           vertexData.bytes.data(), uint32_t(vertexData.bytes.size()), reason);
        // Caches and dirty flags describe the geometry from before the read, so they are updated
        // whether or not the new data passes validation.
        ClearSkinCaches();
        m_VerticesDirty = true;
        m_IndicesDirty = true;
        NoteMeshBatchInputChange();
        // The result can be ignored because a failed check has already emptied the mesh and logged
        // the error.
        ValidateLoadedData(reason);
    }
}

// Each check runs only while reason is empty, so the first failure is the one reported and later
// checks do not work on rejected data. A reason passed in by the caller skips the checks and leads
// straight to the reset. True means the mesh was left as it is.
bool Mesh::ValidateLoadedData(std::string reason)
{
    const uint32_t vertexCount = GetVertexCount();
    const size_t indexBytes = m_IndexBuffer.size();
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(m_IndexBuffer.data());
    if (reason.empty() && indexBytes % 2 != 0)
        reason = "its index buffer has an odd byte count";
    // Every 16-bit index is checked, including those no sub-mesh uses. With 4 vertices, index 3
    // passes and index 4 fails.
    for (size_t i = 0; reason.empty() && i < indexBytes / 2; ++i)
        if (indices[i] >= vertexCount)
            reason = "index " + std::to_string(indices[i]) + " references one of " + std::to_string(vertexCount) +
                     " vertices";
    for (size_t s = 0; reason.empty() && s < m_SubMeshes.size(); ++s)
    {
        const SubMesh& sub = m_SubMeshes[s];
        // The sum is done in 64 bits because a 32-bit one could wrap round and pass. A sub-mesh
        // with firstByte 6 and indexCount 3 needs 6 + 3 * 2 = 12 bytes. An odd firstByte would
        // start in the middle of an index.
        if (sub.firstByte % 2 != 0 || uint64_t(sub.firstByte) + uint64_t(sub.indexCount) * 2 > indexBytes)
            reason = "sub-mesh " + std::to_string(s) + " lies outside the index buffer";
        else if (sub.topology < 0 || sub.topology > 5)
            reason = "sub-mesh " + std::to_string(s) + " has topology " + std::to_string(sub.topology);
        else if (uint64_t(sub.firstVertex) + sub.vertexCount > vertexCount)
            reason = "sub-mesh " + std::to_string(s) + " names vertices past the vertex count";
    }
    // Skin weights are optional, but when present there must be one entry per vertex.
    if (reason.empty() && !m_Skin.empty() && m_Skin.size() != vertexCount)
        reason = "it has " + std::to_string(m_Skin.size()) + " bone weights for " + std::to_string(vertexCount) +
                 " vertices";
    for (size_t v = 0; reason.empty() && v < m_Skin.size(); ++v)
        for (int32_t bone : m_Skin[v].boneIndex)
            if (bone < 0)
                reason = "a bone weight names bone " + std::to_string(bone);
    if (reason.empty())
        m_Shapes.Validate(vertexCount, reason);
    if (reason.empty())
        return true;

    ErrorStringObject(std::string("Mesh '") + GetName() + "' is damaged: " + reason +
                          ". It is loaded as an empty mesh.",
                      GetInstanceID());
    // Everything that refers to vertices or bones is dropped together, so no remaining array can
    // disagree with the empty vertex data.
    VertexData empty;
    m_VertexData.Swap(empty);
    m_IndexBuffer.clear();
    m_SubMeshes.clear();
    // One default sub-mesh is kept, so index 0 still exists in an emptied mesh.
    m_SubMeshes.push_back(SubMesh());
    m_Skin.clear();
    m_BindPose.clear();
    m_BoneNameHashes.clear();
    m_Shapes.Clear();
    m_LocalAABB = AABB();
    ClearSkinCaches();
    return false;
}

void Mesh::TransferWrite(StreamedBinaryWrite& writer)
{
    Transfer(writer);
}

void Mesh::TransferRead(StreamedBinaryRead& reader)
{
    Transfer(reader);
}

// The base class is called directly instead of Mesh::Transfer, so the geometry arrays are not
// walked.
void Mesh::TransferReferences(ReferenceRemapper& visitor)
{
    // A mesh references no other object.
    NamedObject::Transfer(visitor);
}

void Mesh::TransferTypeTree(TypeTreeBuilder& builder)
{
    // The "Base" field encloses all fields added by Transfer and must be closed by the matching
    // EndField.
    builder.BeginField("Base", "Mesh", this, 0);
    Transfer(builder);
    builder.EndField();
}
