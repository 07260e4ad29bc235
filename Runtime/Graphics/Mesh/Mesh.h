#pragma once

// The engine's geometry asset: one vertex buffer's worth of vertices, 16-bit
// indices cut into sub-meshes, skinning data, blend shapes, local bounds and
// the device copy (a VBO, refreshed lazily on the first draw that needs it).
// Every change is announced to the objects drawing the mesh by engine
// message. Main thread only.
//
// Sections of the implementation: Mesh.cpp (editing, indices, bounds, change
// propagation), MeshDeviceCopy.cpp (VBO and derived data), MeshTransfer.cpp
// (serialization and the checks of what is read).

#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Geometry/MeshCollisionData.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Graphics/Mesh/BlendShapes.h"
#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/MeshTransferTraits.h"
#include "Runtime/Graphics/Mesh/VertexData.h"

#include <cstdint>
#include <string>
#include <vector>

class EngineMessage;
class VBO;

struct SubMesh
{
    // Byte offset of the first index in the index buffer.
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    // 0 triangles, 1 strip, 2 quads, 3 lines, 4 line strip, 5 points.
    int32_t topology = 0;
    // Smallest vertex index used.
    uint32_t firstVertex = 0;
    // Largest minus smallest index used, plus 1.
    uint32_t vertexCount = 0;
    AABB localAABB;

    static const char* GetTypeString() { return "SubMesh"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(firstByte, "firstByte");
        transfer.Transfer(indexCount, "indexCount");
        transfer.Transfer(topology, "topology");
        transfer.Transfer(firstVertex, "firstVertex");
        transfer.Transfer(vertexCount, "vertexCount");
        transfer.Transfer(localAABB, "localAABB");
    }
};

struct BoneInfluence
{
    float weight[4] = {0, 0, 0, 0};
    int32_t boneIndex[4] = {0, 0, 0, 0};

    static const char* GetTypeString() { return "BoneInfluence"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(weight[0], "weight[0]");
        transfer.Transfer(weight[1], "weight[1]");
        transfer.Transfer(weight[2], "weight[2]");
        transfer.Transfer(weight[3], "weight[3]");
        transfer.Transfer(boneIndex[0], "boneIndex[0]");
        transfer.Transfer(boneIndex[1], "boneIndex[1]");
        transfer.Transfer(boneIndex[2], "boneIndex[2]");
        transfer.Transfer(boneIndex[3], "boneIndex[3]");
    }
};
static_assert(sizeof(BoneInfluence) == 32, "the 4-bone skinning kernels read 32-byte records");

struct BoneInfluence2
{
    float weight[2];
    int32_t boneIndex[2];
};
static_assert(sizeof(BoneInfluence2) == 16, "the 2-bone skinning kernels read 16-byte records");

// A min/max box; empty is (+inf, -inf).
struct MinMaxBox
{
    Vector3f min;
    Vector3f max;

    static MinMaxBox Empty();
    bool IsEmpty() const { return min.x > max.x; }
    void Encapsulate(const Vector3f& p);
};

// What a VBO receives for an upload. uv2 may alias uv (same stream, offset).
struct VertexBufferData
{
    ChannelInfo channels[kShaderChannelCount];
    StreamInfo streams[kMaxVertexStreams];
    const uint8_t* data = nullptr;
    uint32_t dataSize = 0;
    uint32_t vertexCount = 0;

    // The device layer's view: it knows channels only by their stream masks
    // and finds them at their full-precision place, so channels stored
    // anywhere else (an aliased uv2) are left out of it.
    VertexDataView ToView() const;
};

struct IndexBufferData
{
    const uint16_t* indices = nullptr;
    uint32_t count = 0;
    // Bit topology set for each sub-mesh.
    uint32_t topologyMask = 0;
};

// One-frame renderers drawing a mesh, told of changes (1) and destruction (0).
class MeshNoticeReceiver
{
public:
    virtual ~MeshNoticeReceiver() = default;
    virtual void OnMeshNotice(int notice) = 0;
};

enum
{
    kMeshNoticeDeleted = 0,
    kMeshNoticeBoundsChanged = 1,
};

// A link of a mesh's user list; its owner receives the mesh's engine messages.
struct MeshUserLink
{
    MeshUserLink* prev = this;
    MeshUserLink* next = this;
    Object* owner = nullptr;

    MeshUserLink() = default;
    explicit MeshUserLink(Object* o)
        : owner(o)
    {
    }
    MeshUserLink(const MeshUserLink&) = delete;
    MeshUserLink& operator=(const MeshUserLink&) = delete;
    ~MeshUserLink() { Unlink(); }

    bool IsLinked() const { return next != this; }
    void InsertAfter(MeshUserLink& position);
    void Unlink();
};

// Options of Mesh::SetSubMeshIndices.
enum
{
    kSubMeshIndices16 = 1,
    kSubMeshMarkCollisionStale = 4,
    kSubMeshReserveOnly = 8,
    kSubMeshWholeMesh = 16,
    kSubMeshSkipBounds = 32,
};

// Moved by every change to what a run of mesh renderers is batched from: a
// mesh's sub-meshes, indices, vertex layout or allocation, device copy,
// compression or dynamic use, a renderer's mesh, scaled copy or static
// batching, and their deletion. The batch drawer keeps a run's plan (and its
// views of the meshes) while it stays.
inline uint64_t gMeshBatchInputChanges = 0;
inline void NoteMeshBatchInputChange()
{
    ++gMeshBatchInputChanges;
}

class Mesh : public NamedObject
{
    REGISTER_DERIVED_CLASS(Mesh, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        // Indices are 16 bits.
        kMaxVertexCount = 65535,
    };

    Mesh(MemLabelId label, ObjectCreationMode mode);
    ~Mesh() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // Cooks the collision shapes the usage flags ask for.
    void AwakeOnLoadingThread() override;
    bool PrepareForDestroy() override;
    bool SkipReferencesInAssetGC() override { return true; }

    // ---- Vertices ----------------------------------------------------------
    // The edits below return silently on a mesh with stream compression.
    void SetVertices(const Vector3f* vertices, uint32_t count);
    // index 0: uv, 1: uv2. Null or count 0 removes the channel.
    void SetUv(int index, const Vector2f* uv, uint32_t count);
    void SetColors(const ColorRGBAf* colors, uint32_t count);
    void RecalculateNormals();

    VertexStreamsLayout GetStreamLayout() const;
    VertexChannelFormats GetChannelFormats() const;
    // ResizeVertices with the mesh's own layout and formats; returns the
    // channels that were not there before.
    uint32_t SetVertexCountAndChannels(uint32_t count, uint32_t channels);
    uint32_t ResizeVertices(uint32_t count, uint32_t channels, const VertexStreamsLayout& layout,
                            const VertexChannelFormats& formats);
    void InitChannelsToDefault(uint32_t first, uint32_t count, uint32_t channels);
    void ExtractVertexArray(Vector3f* out) const;
    void ExtractUvArray(int index, Vector2f* out) const;
    uint32_t GetAvailableChannels() const { return m_VertexData.GetChannelMask(); }
    uint32_t GetVertexCount() const { return m_VertexData.GetVertexCount(); }
    bool GetIsReadable() const { return m_IsReadable; }
    // Both decide whether a device copy is brought up to date.
    void SetIsReadable(bool readable)
    {
        m_IsReadable = readable;
        NoteMeshBatchInputChange();
    }
    void SetKeepVertices(bool keep)
    {
        m_KeepVertices = keep;
        NoteMeshBatchInputChange();
    }
    void SetKeepIndices(bool keep) { m_KeepIndices = keep; }
    VertexData& GetVertexData() { return m_VertexData; }
    const VertexData& GetVertexData() const { return m_VertexData; }
    uint8_t GetStreamCompression() const { return m_StreamCompression; }
    void SetStreamCompression(uint8_t level)
    {
        m_StreamCompression = level;
        NoteMeshBatchInputChange();
    }
    uint8_t GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(uint8_t level) { m_MeshCompression = level; }
    int32_t GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(int32_t flags) { m_MeshUsageFlags = flags; }

    // ---- Indices and sub-meshes -------------------------------------------
    void SetSubMeshCount(uint32_t count, bool recalculateBounds);
    bool SetSubMeshIndices(const void* indices, uint32_t count, uint32_t subMesh, int topology, int options);
    bool SetIndices(const int32_t* indices, uint32_t count, uint32_t subMesh, int topology);
    const uint16_t* GetSubMeshIndexPointer(uint32_t subMesh) const;
    uint32_t GetSubMeshCount() const { return uint32_t(m_SubMeshes.size()); }
    const SubMesh& GetSubMesh(uint32_t index) const { return m_SubMeshes[index]; }
    uint32_t GetTotalIndexCount() const { return uint32_t(m_IndexBuffer.size() / 2); }
    const DynamicArray<uint8_t>& GetIndexBuffer() const { return m_IndexBuffer; }
    // The index buffer as 16-bit indices (null when it is empty) and their count.
    const uint16_t* GetIndexData() const
    {
        return m_IndexBuffer.empty() ? nullptr : reinterpret_cast<const uint16_t*>(m_IndexBuffer.data());
    }
    uint32_t GetIndexCount() const { return uint32_t(m_IndexBuffer.size() / 2); }
    // Asks for the arrays a batch reads (vertices, indices, sub-meshes) ahead
    // of reading them.
    // Asks for the fields GetSharedVBO and a batch's checks read.
    void PrefetchForDrawing() const
    {
        __builtin_prefetch(&m_StreamCompression);
        __builtin_prefetch(&m_SubMeshes);
        __builtin_prefetch(&m_UploadedChannels);
        __builtin_prefetch(&m_VBO);
    }
    void PrefetchSubMeshes() const { __builtin_prefetch(m_SubMeshes.data()); }
    void PrefetchForBatching() const
    {
        __builtin_prefetch(m_VertexData.GetDataPtr());
        __builtin_prefetch(m_IndexBuffer.data());
        __builtin_prefetch(m_SubMeshes.data());
    }
    void GetTriangles(std::vector<int32_t>& out) const;
    int GetPrimitiveCount() const;

    // ---- Bounds ------------------------------------------------------------
    void SetBounds(const AABB& bounds);
    void RecalculateBounds();
    // Mesh and sub-mesh bounds from the positions (and blend-shape deltas).
    void ComputeBounds();
    const AABB& GetLocalAABB() const { return m_LocalAABB; }

    // ---- Skinning data -----------------------------------------------------
    void SetBindposes(const Matrix4x4f* poses, uint32_t count);
    const DynamicArray<Matrix4x4f>& GetBindposes() const { return m_BindPose; }
    bool SetBoneWeights(const BoneInfluence* weights, uint32_t count);
    const DynamicArray<BoneInfluence>& GetSkin() const { return m_Skin; }
    void SetBoneNameHashes(const uint32_t* hashes, uint32_t count);
    const DynamicArray<uint32_t>& GetBoneNameHashes() const { return m_BoneNameHashes; }
    uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
    void SetRootBoneNameHash(uint32_t hash) { m_RootBoneNameHash = hash; }
    const BlendShapeData& GetBlendShapeData() const { return m_Shapes; }
    // Producers fill the blend shapes, then call SetBlendShapesChanged.
    BlendShapeData& GetWritableBlendShapeData() { return m_Shapes; }
    void SetBlendShapesChanged();
    uint32_t GetBlendShapeChannelCount() const { return uint32_t(m_Shapes.channels.size()); }

    // ---- Derived data (MeshDeviceCopy.cpp) ---------------------------------
    const DynamicArray<MinMaxBox>& GetCachedBonesBounds();
    // Largest bone index of the skin, weights ignored; 0 without skin.
    int GetMaxBoneIndex();
    // Smallest bone index of the skin (a negative one is never valid); 0 without skin.
    int GetMinBoneIndex();
    // 4: the skin; 2: renormalised first two; 1: first indices; else null.
    const void* GetBoneWeights(int bonesPerVertex);

    // ---- Device copy (MeshDeviceCopy.cpp) ----------------------------------
    // A device copy already up to date for the channels is handed out
    // inline; a first upload, new channels, changed data or a dynamic mesh
    // (whose buffer may be lost) goes through UpdateSharedVBO.
    VBO* GetSharedVBO(uint32_t wantedChannels)
    {
        if (m_VBO != nullptr && !m_Dynamic && wantedChannels != 0 && (wantedChannels & ~m_UploadedChannels) == 0 &&
            !m_VerticesDirty && !m_IndicesDirty)
            return m_VBO;
        return UpdateSharedVBO(wantedChannels);
    }
    VBO* UpdateSharedVBO(uint32_t wantedChannels);
    void CreateOrUpdateVBO(uint32_t wantedChannels);
    void GetVertexBufferData(VertexBufferData& out, uint32_t channels);
    void GetIndexBufferData(IndexBufferData& out) const;
    void EnsureColorChannel(uint32_t channels);
    bool CopyToVBO(uint32_t channels, VBO& vbo);
    void UploadMeshData(bool unload);
    void MarkDynamic()
    {
        m_Dynamic = true;
        NoteMeshBatchInputChange();
    }
    bool IsDynamic() const { return m_Dynamic; }
    void SetVBOFlag(uint8_t flag) { m_VBOFlag = flag; }
    VBO* GetVBO() const { return m_VBO; }
    uint32_t GetUploadedChannels() const { return m_UploadedChannels; }
    bool AreVerticesDirty() const { return m_VerticesDirty; }
    bool AreIndicesDirty() const { return m_IndicesDirty; }
    static Mesh* GetInstantiatedMesh(Mesh* shared, Object& owner);
    static void CopyTransformed(Mesh& dst, const Mesh& src, const Matrix4x4f& matrix);
    int GetInstanceOwner() const { return m_InstanceOwner; }

    // ---- Change propagation -------------------------------------------------
    void SetChannelsDirty(uint32_t channels, bool indicesChanged);
    void NotifyUsers(const EngineMessage& message);
    void NotifyNoticeReceivers(int notice);
    void AddUser(MeshUserLink& link);

    // ---- Collision handles: the physics shapes cooked from this mesh ---------
    MeshCollisionData& GetCollisionData() { return m_CollisionData; }
    void* GetConvexCollisionHandle() { return m_CollisionData.GetConvexMesh(*this); }
    void* GetTriangleCollisionHandle() { return m_CollisionData.GetTriangleMesh(*this); }
    void AddNoticeReceiver(MeshNoticeReceiver* receiver);
    void RemoveNoticeReceiver(MeshNoticeReceiver* receiver);
    void WaitForRenderThread();
    void SetRenderFence(uint32_t fence);

    void Clear(bool keepVertexLayout);
    void SwizzleColorsIfNeeded();
    bool AreColorsInDeviceOrder() const { return m_ColorsInDeviceOrder; }
    uint32_t GetMeshID() const { return m_MeshID; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    friend void CompressMesh(CompressedMesh& compressed, Mesh& mesh, int level);
    friend bool DecompressMesh(const CompressedMesh& compressed, Mesh& mesh, std::string& reason);

    void SetIndexData(uint32_t subMesh, uint32_t count, const void* indices, int topology, int options);
    void RecomputeSubMeshRange(SubMesh& subMesh);
    void ComputeSubMeshBounds(SubMesh& subMesh);
    void ClearSkinCaches();
    void AnnounceBoundsChanged();
    void TellUsersDeleted();
    // Checks what a read left in the fields (reason: a fault the read already
    // found); on failure logs why and empties the mesh so nothing reads past
    // its arrays later.
    bool ValidateLoadedData(std::string reason);

    VertexData m_VertexData;
    uint8_t m_MeshCompression = 0;
    uint8_t m_StreamCompression = 0;
    bool m_IsReadable = true;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    uint32_t m_MeshID = 0;
    int32_t m_MeshUsageFlags = 0;
    DynamicArray<uint8_t> m_IndexBuffer;
    DynamicArray<SubMesh> m_SubMeshes;
    DynamicArray<Matrix4x4f> m_BindPose;
    BlendShapeData m_Shapes;
    DynamicArray<uint32_t> m_BoneNameHashes;
    uint32_t m_RootBoneNameHash = 0;
    DynamicArray<MinMaxBox> m_CachedBonesBounds;
    DynamicArray<BoneInfluence> m_Skin;
    DynamicArray<BoneInfluence2> m_CachedSkin2;
    DynamicArray<int32_t> m_CachedSkin1;
    int m_MaxBoneIndex = -1;
    int m_MinBoneIndex = 0;
    AABB m_LocalAABB;
    MeshUserLink m_Users;
    MeshCollisionData m_CollisionData;
    std::vector<MeshNoticeReceiver*> m_NoticeReceivers;
    uint32_t m_RenderFence = 0;
    bool m_RenderFencePending = false;
    int32_t m_InstanceOwner = 0;
    VBO* m_VBO = nullptr;
    uint32_t m_UploadedChannels = 0;
    bool m_VerticesDirty = true;
    bool m_IndicesDirty = true;
    bool m_Dynamic = false;
    uint8_t m_VBOFlag = 0;
    bool m_ColorsInDeviceOrder = false;
};

// The mesh-id pool: ids from 1, the last freed reused first.
uint32_t AllocateMeshID();
void FreeMeshID(uint32_t id);
