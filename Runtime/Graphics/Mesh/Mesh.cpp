/*
 * Keeps a mesh's vertex streams, 16-bit index buffer, sub-meshes, skin and bounds in step while
 * callers edit them, and tells dependants of changes. The vertex and index setters check their
 * input, wait on a pending render fence, resize the storage where needed, write, and then mark the
 * mesh dirty. Two groups listen: linked users get engine messages, while notice receivers get
 * direct calls about bounds and deletion. Sub-meshes lie back to back in one index buffer, so
 * resizing one moves those behind it. The destructor still tells listeners and deletes the device
 * buffer when PrepareForDestroy did not run.
 */
#include "Runtime/Graphics/Mesh/Mesh.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/CPUSkinning.h"
#include "Runtime/Graphics/Mesh/TriangleStrips.h"

#include <algorithm>
#include <cmath>
#include <cstring>

IMPLEMENT_CLASS(Mesh)

namespace
{
// The process-wide mesh-id pool: a free list, last freed first reused.
std::vector<uint32_t> gFreeMeshIDs;
// Highest id handed out so far. It is incremented before use, so ids start at 1 and 0 can stand
// for "no id".
uint32_t gMeshIDCount = 0;

const char* TopologyName(int uvIndex)
{
    return uvIndex == 0 ? "uv" : "uv2";
}

void LogOutOfBounds(const char* what)
{
    ErrorString(std::string("Mesh.") + what +
                " is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.");
}

// Maps 0..1 to 0..255, rounding to nearest: 0.5 becomes 127.5 + 0.5 = 128. Values outside the
// range are clamped.
uint8_t ColorComponent(float c)
{
    if (c > 1.0f)
        return 255;
    // Written as a negated comparison so that NaN, which fails every comparison, also ends up as 0
    // and never reaches the cast.
    if (!(c > 0.0f))
        return 0;
    return uint8_t(c * 255.0f + 0.5f);
}
} // namespace

uint32_t AllocateMeshID()
{
    if (!gFreeMeshIDs.empty())
    {
        const uint32_t id = gFreeMeshIDs.back();
        gFreeMeshIDs.pop_back();
        return id;
    }
    return ++gMeshIDCount;
}

// Ignores 0, so a mesh that never got an id, or already gave it back, adds nothing to the pool.
void FreeMeshID(uint32_t id)
{
    if (id != 0)
        gFreeMeshIDs.push_back(id);
}

// An inverted box: the first point passed to Encapsulate replaces both corners, with no special
// case. A box that took in no point must not be used as bounds.
MinMaxBox MinMaxBox::Empty()
{
    return {Vector3f(INFINITY, INFINITY, INFINITY), Vector3f(-INFINITY, -INFINITY, -INFINITY)};
}

void MinMaxBox::Encapsulate(const Vector3f& p)
{
    min = Vector3f(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
    max = Vector3f(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
}

// Leaves the ring the link is in before joining the new one, so a link is in one ring at a time.
// The old position.next must be read before the last line overwrites it.
void MeshUserLink::InsertAfter(MeshUserLink& position)
{
    Unlink();
    prev = &position;
    next = position.next;
    position.next->prev = this;
    position.next = this;
}

void MeshUserLink::Unlink()
{
    prev->next = next;
    next->prev = prev;
    // Pointing at itself marks the link as alone and makes a second Unlink harmless.
    prev = next = this;
}

Mesh::Mesh(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode),
      m_IndexBuffer(kMemVertexData),
      m_SubMeshes(kMemGeometry),
      m_BindPose(label),
      m_BoneNameHashes(label),
      m_CachedBonesBounds(label),
      m_Skin(label),
      m_CachedSkin2(label),
      m_CachedSkin1(label)
{
    // A new mesh has one empty sub-mesh, so indices can be set for sub-mesh 0 without calling
    // SetSubMeshCount first.
    m_SubMeshes.push_back(SubMesh());
}

Mesh::~Mesh()
{
    NoteMeshBatchInputChange();
    // Users not told yet (no PrepareForDestroy ran) hear it now, before the
    // collision shapes some of them stand on are released with the mesh.
    if (m_Users.IsLinked())
        TellUsersDeleted();
    // One-frame renderers keep a bare pointer to the mesh: they must hear it
    // go even when the mesh is deleted outright.
    NotifyNoticeReceivers(kMeshNoticeDeleted);
    // An emptied list is also what keeps receivers from hearing of the deletion twice: after
    // PrepareForDestroy has cleared it, the call above finds nobody.
    m_NoticeReceivers.clear();
    if (m_VBO != nullptr && IsGfxDevice())
        GetGfxDevice().DeleteVBO(m_VBO);
    m_VBO = nullptr;
}

void Mesh::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    m_CollisionData.AwakeFromLoad(mode);
    UploadMeshData(!m_IsReadable);
    // An id is taken only once; loading the same object again keeps the one it has.
    if (m_MeshID == 0)
        m_MeshID = AllocateMeshID();
}

void Mesh::AwakeOnLoadingThread()
{
    m_CollisionData.PrepareOnLoadingThread(*this, m_MeshUsageFlags);
}

// Sends the deletion message to each linked user with this mesh as argument. It unlinks nobody
// itself.
void Mesh::TellUsersDeleted()
{
    MessageArgument self = MessageArgument::Pointer(ClassID(Mesh), this);
    for (MeshUserLink* link = m_Users.next; link != &m_Users;)
    {
        // Read before sending, because the handler may unlink its own link. Unlink makes a link
        // point at itself, so reading next afterwards would never reach the end of the ring.
        MeshUserLink* next = link->next;
        SendMessageToObject(link->owner, kOnDidModifyMeshDelete, self);
        link = next;
    }
}

bool Mesh::PrepareForDestroy()
{
    NoteMeshBatchInputChange();
    // The render thread may still be using the mesh, so its fence has to pass before the device
    // buffer goes.
    WaitForRenderThread();
    TellUsersDeleted();
    NotifyNoticeReceivers(kMeshNoticeDeleted);
    m_NoticeReceivers.clear();
    if (m_VBO != nullptr && IsGfxDevice())
        GetGfxDevice().DeleteVBO(m_VBO);
    m_VBO = nullptr;
    m_UploadedChannels = 0;
    FreeMeshID(m_MeshID);
    // Zeroed with the release, so running this again cannot put the same id into the pool twice.
    m_MeshID = 0;
    return Super::PrepareForDestroy();
}

// ---- Vertices ---------------------------------------------------------------

VertexStreamsLayout Mesh::GetStreamLayout() const
{
    // The layout depends on whether skin or blend shapes exist. Whoever adds or removes either
    // must apply the layout again, as SetBoneWeights and SetBlendShapesChanged do.
    return !m_Skin.empty() || !m_Shapes.channels.empty() ? kVertexStreamsLayoutSkinned : kVertexStreamsLayoutSingle;
}

VertexChannelFormats Mesh::GetChannelFormats() const
{
    // Without half-float support in the device the requested stream compression is replaced by
    // level 0.
    return GetVertexChannelFormats(GetGraphicsCaps().hasVertexHalfFloat ? m_StreamCompression : 0);
}

uint32_t Mesh::SetVertexCountAndChannels(uint32_t count, uint32_t channels)
{
    return ResizeVertices(count, channels, GetStreamLayout(), GetChannelFormats());
}

// Brings the vertex data to the given count, channels, layout and formats, and returns the mask of
// channels that were not there before. With positions present and normals requested as well, the
// result is the normal bit; 0 means no channel was added.
uint32_t Mesh::ResizeVertices(uint32_t count, uint32_t channels, const VertexStreamsLayout& layout,
                              const VertexChannelFormats& formats)
{
    const uint32_t before = m_VertexData.GetChannelMask();
    bool sameLayout = true;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        sameLayout &= m_VertexData.GetStream(s).channelMask == (channels & layout.channelMasks[s]);
    // Nothing to do only if everything matches and the storage really exists. A null data pointer
    // with a non-zero size still goes through Resize.
    if (count == m_VertexData.GetVertexCount() && channels == before && sameLayout &&
        m_VertexData.FormatsEqual(formats) && (m_VertexData.GetDataPtr() != nullptr || m_VertexData.GetDataSize() == 0))
        return 0;
    WaitForRenderThread();
    // Kept batch plans hold views of the vertex data.
    NoteMeshBatchInputChange();
    m_VertexData.Resize(count, channels, layout, formats);
    // A skin that exists has one entry per vertex; added vertices get a default influence.
    if (!m_Skin.empty())
        m_Skin.resize(count, BoneInfluence());
    return m_VertexData.GetChannelMask() & ~before;
}

// Fills vertices first to first + count - 1 of the given channels: colours become opaque white,
// uv2 copies uv where it can, and the rest becomes zero. Channels the mesh lacks are skipped.
void Mesh::InitChannelsToDefault(uint32_t first, uint32_t count, uint32_t channels)
{
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((channels & (1u << c)) == 0 || !m_VertexData.HasChannel(c))
            continue;
        const ChannelInfo& info = m_VertexData.GetChannel(c);
        const size_t size = size_t(VertexFormatSize(info.format)) * info.dimension;
        uint8_t* base = m_VertexData.GetChannelPointer(c);
        const uint32_t stride = m_VertexData.GetChannelStride(c);
        // The copy below moves raw bytes, so both uv channels must share format and dimension;
        // otherwise uv2 is zeroed.
        const bool copyUv = c == kShaderChannelTexCoord1 && m_VertexData.HasChannel(kShaderChannelTexCoord0) &&
                            m_VertexData.GetChannel(kShaderChannelTexCoord0).format == info.format &&
                            m_VertexData.GetChannel(kShaderChannelTexCoord0).dimension == info.dimension;
        const uint8_t* uv = m_VertexData.GetChannelPointer(kShaderChannelTexCoord0);
        const uint32_t uvStride = m_VertexData.GetChannelStride(kShaderChannelTexCoord0);
        for (uint32_t v = first; v < first + count; ++v)
        {
            uint8_t* at = base + size_t(v) * stride;
            if (c == kShaderChannelColor)
                std::memset(at, 255, size);
            else if (copyUv)
                std::memcpy(at, uv + size_t(v) * uvStride, size);
            else
                std::memset(at, 0, size);
        }
    }
}

void Mesh::SetVertices(const Vector3f* vertices, uint32_t count)
{
    // The code below writes full floats, so a mesh with stream compression is left as it is,
    // without an error.
    if (m_StreamCompression != 0)
        return;
    if (count > kMaxVertexCount)
    {
        ErrorString("Mesh.vertices is too large. A mesh may not have more than 65535 vertices.");
        return;
    }
    const uint32_t oldCount = GetVertexCount();
    // Shrinking is refused while an index still refers to a vertex that would vanish. With 4
    // vertices and an index of 3, a new count of 3 fails and leaves the mesh unchanged.
    if (count < oldCount)
    {
        const uint16_t* indices = reinterpret_cast<const uint16_t*>(m_IndexBuffer.data());
        for (size_t i = 0; i < m_IndexBuffer.size() / 2; ++i)
            if (indices[i] >= count)
            {
                ErrorString("Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                            "referenced by the triangles array.");
                return;
            }
    }
    WaitForRenderThread();
    if (count != oldCount)
    {
        const uint32_t channels = GetAvailableChannels();
        SetVertexCountAndChannels(count, channels | kChannelMaskVertex);
        // Positions need no default, since the loop below writes all of them. The other channels
        // get defaults only for the added vertices.
        const uint32_t others = channels & ~uint32_t(kChannelMaskVertex);
        if (oldCount > 0 && count > oldCount && others != 0)
            InitChannelsToDefault(oldCount, count - oldCount, others);
    }
    // Taken after the resize, which may move the storage. The validity test in the loop covers a
    // mesh left without position data.
    StrideIterator<Vector3f> positions = m_VertexData.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    for (uint32_t i = 0; i < count && positions.IsValid(); ++i)
        positions[i] = vertices[i];
    SetChannelsDirty(kChannelMaskVertex, false);
    // Moving vertices without changing their number keeps the old bounds; RecalculateBounds brings
    // them up to date.
    if (count != oldCount)
    {
        ComputeBounds();
        AnnounceBoundsChanged();
    }
}

// Index 0 is uv, 1 is uv2, and others are ignored. A null or empty array removes the channel;
// otherwise the count must equal the vertex count.
void Mesh::SetUv(int index, const Vector2f* uv, uint32_t count)
{
    if (m_StreamCompression != 0 || index < 0 || index > 1)
        return;
    const int channel = index == 0 ? kShaderChannelTexCoord0 : kShaderChannelTexCoord1;
    const uint32_t bit = 1u << channel;
    if (uv == nullptr || count == 0)
    {
        SetVertexCountAndChannels(GetVertexCount(), GetAvailableChannels() & ~bit);
        SetChannelsDirty(bit, false);
        return;
    }
    if (count != GetVertexCount())
    {
        LogOutOfBounds(TopologyName(index));
        return;
    }
    WaitForRenderThread();
    // The channel has to be added before the iterator is made, as the resize can move the vertex
    // data.
    if (!m_VertexData.HasChannel(channel))
        SetVertexCountAndChannels(GetVertexCount(), GetAvailableChannels() | bit);
    StrideIterator<Vector2f> out = m_VertexData.MakeStrideIterator<Vector2f>(channel);
    for (uint32_t i = 0; i < count; ++i)
        out[i] = uv[i];
    SetChannelsDirty(bit, false);
}

// Stores float colours as four bytes per vertex. Null or empty input drops the colour channel, and
// a wrong count logs an error and changes nothing.
void Mesh::SetColors(const ColorRGBAf* colors, uint32_t count)
{
    if (m_StreamCompression != 0)
        return;
    if (colors != nullptr && count != 0 && count != GetVertexCount())
    {
        LogOutOfBounds("colors");
        return;
    }
    WaitForRenderThread();
    if (colors == nullptr || count == 0)
        SetVertexCountAndChannels(GetVertexCount(), GetAvailableChannels() & ~uint32_t(kChannelMaskColor));
    else
    {
        if (!m_VertexData.HasChannel(kShaderChannelColor))
            SetVertexCountAndChannels(GetVertexCount(), GetAvailableChannels() | kChannelMaskColor);
        StrideIterator<ColorRGBA32> out = m_VertexData.MakeStrideIterator<ColorRGBA32>(kShaderChannelColor);
        for (uint32_t i = 0; i < count; ++i)
        {
            ColorRGBA32& c = out[i];
            c.r = ColorComponent(colors[i].r);
            c.g = ColorComponent(colors[i].g);
            c.b = ColorComponent(colors[i].b);
            c.a = ColorComponent(colors[i].a);
        }
        m_ColorsInDeviceOrder = GetGraphicsCaps().wantsDeviceColorOrder;
    }
    m_VerticesDirty = true;
    NotifyUsers(kOnDidModifyMesh);
}

// Rebuilds normals from the triangles of all sub-meshes, adding the normal channel if it is
// missing. Strips and quads take part as the triangles GetTriangles makes of them; non-empty line
// and point sub-meshes log an error there and add nothing.
void Mesh::RecalculateNormals()
{
    if (m_StreamCompression != 0 || GetVertexCount() == 0)
        return;
    WaitForRenderThread();
    if (!m_VertexData.HasChannel(kShaderChannelNormal))
        SetVertexCountAndChannels(GetVertexCount(), GetAvailableChannels() | kChannelMaskNormal);
    std::vector<int32_t> triangles;
    GetTriangles(triangles);
    const StrideIterator<Vector3f> positions = m_VertexData.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    const StrideIterator<Vector3f> normals = m_VertexData.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
    RecalculateNormalsFromTriangles(positions.data, positions.stride, triangles.data(), GetVertexCount(),
                                    uint32_t(triangles.size() / 3), normals.data, normals.stride);
    m_VerticesDirty = true;
    NotifyUsers(kOnDidModifyMesh);
}

// The caller provides room for GetVertexCount() entries. Without a position channel they are
// filled with zeros.
void Mesh::ExtractVertexArray(Vector3f* out) const
{
    const StrideIterator<Vector3f> positions = m_VertexData.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    for (uint32_t i = 0; i < GetVertexCount(); ++i)
        out[i] = positions.IsValid() ? positions[i] : Vector3f(0, 0, 0);
}

// Any index other than 0 reads uv2. A missing channel gives zeros, so the output is filled either
// way.
void Mesh::ExtractUvArray(int index, Vector2f* out) const
{
    const int channel = index == 0 ? kShaderChannelTexCoord0 : kShaderChannelTexCoord1;
    const StrideIterator<Vector2f> uv = m_VertexData.MakeStrideIterator<Vector2f>(channel);
    for (uint32_t i = 0; i < GetVertexCount(); ++i)
        out[i] = uv.IsValid() ? uv[i] : Vector2f(0, 0);
}

// ---- Indices and sub-meshes -------------------------------------------------

void Mesh::SetSubMeshCount(uint32_t count, bool recalculateBounds)
{
    const uint32_t current = GetSubMeshCount();
    if (count == current)
        return;
    WaitForRenderThread();
    if (count == 0)
    {
        m_IndexBuffer.clear();
        m_SubMeshes.clear();
    }
    else if (count < current)
    {
        // Sub-meshes are stored in order, so cutting at the first dropped one removes exactly the
        // trailing data. With 6 and 3 indices, the second starts at byte 12, and going down to one
        // sub-mesh keeps 12 bytes.
        m_IndexBuffer.resize(m_SubMeshes[count].firstByte);
        m_SubMeshes.resize(count);
    }
    else
    {
        // Added sub-meshes are empty and all start at the end of the buffer, which keeps the
        // starts in ascending order.
        SubMesh added;
        added.firstByte = uint32_t(m_IndexBuffer.size());
        m_SubMeshes.resize(count, added);
        if (recalculateBounds)
        {
            ComputeBounds();
            AnnounceBoundsChanged();
        }
    }
    SetChannelsDirty(0, true);
}

// Replaces one sub-mesh's indices. All checks come before the first write, so a false result
// leaves the buffer and sub-meshes as they were. With kSubMeshReserveOnly the range is only sized
// and the indices argument is not read, so it may be null.
bool Mesh::SetSubMeshIndices(const void* indices, uint32_t count, uint32_t subMesh, int topology, int options)
{
    WaitForRenderThread();
    const bool reserveOnly = (options & kSubMeshReserveOnly) != 0;
    if (indices == nullptr && count != 0 && !reserveOnly)
    {
        ErrorString("failed setting triangles. triangles is NULL");
        return false;
    }
    if (subMesh >= GetSubMeshCount())
    {
        ErrorString("Failed setting triangles. Submesh index is out of bounds.");
        return false;
    }
    if (topology == kPrimitiveTriangles && count % 3 != 0)
    {
        ErrorString("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.");
        return false;
    }
    if (topology < 0 || topology > kPrimitivePoints)
    {
        ErrorString("Failed setting triangles. Unknown topology.");
        return false;
    }
    if (!reserveOnly)
    {
        const uint32_t vertexCount = GetVertexCount();
        for (uint32_t i = 0; i < count; ++i)
        {
            // A negative 32-bit index turns into a huge unsigned one, -1 into 4294967295, and so
            // fails the same range test.
            const uint32_t index = (options & kSubMeshIndices16) != 0
                                       ? static_cast<const uint16_t*>(indices)[i]
                                       : uint32_t(static_cast<const int32_t*>(indices)[i]);
            if (index >= vertexCount)
            {
                ErrorString("Failed setting triangles. Some indices are referencing out of bounds vertices.");
                return false;
            }
        }
    }
    SetIndexData(subMesh, count, indices, topology, options);
    SubMesh& sub = m_SubMeshes[subMesh];
    // The caller declares that the indices span the whole mesh, so range and box are taken from
    // the mesh instead of scanning them.
    if ((options & kSubMeshWholeMesh) != 0)
    {
        sub.firstVertex = 0;
        sub.vertexCount = GetVertexCount();
        sub.localAABB = m_LocalAABB;
    }
    else
    {
        RecomputeSubMeshRange(sub);
        // Only this sub-mesh's box is refreshed here; the mesh's own box stays as it is.
        if ((options & kSubMeshSkipBounds) == 0)
        {
            ComputeSubMeshBounds(sub);
            AnnounceBoundsChanged();
        }
    }
    SetChannelsDirty(0, true);
    return true;
}

// Resizes one sub-mesh's byte range in place, shifts what follows and then writes the indices.
// Growing the first of two sub-meshes from 6 to 9 indices, with 3 in the second, takes the buffer
// from 18 to 24 bytes, moves bytes 12 to 17 to 18, and sets the second's start to 18. Arguments
// must have passed the checks in SetSubMeshIndices.
void Mesh::SetIndexData(uint32_t subMesh, uint32_t count, const void* indices, int topology, int options)
{
    SubMesh& sub = m_SubMeshes[subMesh];
    const size_t oldBytes = size_t(sub.indexCount) * 2;
    const size_t newBytes = size_t(count) * 2;
    const size_t begin = sub.firstByte;
    const size_t total = m_IndexBuffer.size();
    if (newBytes < oldBytes)
    {
        // Excess bytes leave from the start of the range.
        const size_t removed = oldBytes - newBytes;
        std::memmove(m_IndexBuffer.data() + begin, m_IndexBuffer.data() + begin + removed, total - begin - removed);
        m_IndexBuffer.resize(total - removed);
    }
    else if (newBytes > oldBytes)
    {
        const size_t added = newBytes - oldBytes;
        // The buffer has to grow before the tail moves up. Source and target can overlap, which is
        // why memmove is used.
        m_IndexBuffer.resize(total + added);
        const size_t end = begin + oldBytes;
        std::memmove(m_IndexBuffer.data() + end + added, m_IndexBuffer.data() + end, total - end);
        std::memset(m_IndexBuffer.data() + end, 0, added);
    }
    sub.indexCount = count;
    sub.topology = topology;
    // Each start follows from the one before it, so the loop must run upwards and after indexCount
    // has been set.
    for (size_t i = subMesh + 1; i < m_SubMeshes.size(); ++i)
        m_SubMeshes[i].firstByte = m_SubMeshes[i - 1].firstByte + m_SubMeshes[i - 1].indexCount * 2;
    if ((options & kSubMeshReserveOnly) != 0)
        return;
    uint16_t* out = reinterpret_cast<uint16_t*>(m_IndexBuffer.data() + begin);
    // Input is 16 or 32 bits wide depending on the options, but storage is always 16.
    for (uint32_t i = 0; i < count; ++i)
        out[i] = (options & kSubMeshIndices16) != 0 ? static_cast<const uint16_t*>(indices)[i]
                                                    : uint16_t(static_cast<const int32_t*>(indices)[i]);
}

bool Mesh::SetIndices(const int32_t* indices, uint32_t count, uint32_t subMesh, int topology)
{
    return SetSubMeshIndices(indices, count, subMesh, topology, kSubMeshMarkCollisionStale);
}

// Null for a bad sub-mesh number, an empty buffer, or an empty sub-mesh that starts at the
// buffer's end, so callers must test the result.
const uint16_t* Mesh::GetSubMeshIndexPointer(uint32_t subMesh) const
{
    if (m_IndexBuffer.empty() || subMesh >= m_SubMeshes.size() ||
        m_SubMeshes[subMesh].firstByte >= m_IndexBuffer.size())
        return nullptr;
    return reinterpret_cast<const uint16_t*>(m_IndexBuffer.data() + m_SubMeshes[subMesh].firstByte);
}

// Finds the lowest and highest vertex used: indices 4, 7 and 5 give firstVertex 4 and vertexCount
// 4, which also counts the unused vertex 6.
void Mesh::RecomputeSubMeshRange(SubMesh& sub)
{
    if (sub.indexCount == 0)
    {
        sub.firstVertex = 0;
        sub.vertexCount = 0;
        return;
    }
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(m_IndexBuffer.data() + sub.firstByte);
    uint32_t lo = 0xFFFF;
    uint32_t hi = 0;
    for (uint32_t i = 0; i < sub.indexCount; ++i)
    {
        lo = std::min<uint32_t>(lo, indices[i]);
        hi = std::max<uint32_t>(hi, indices[i]);
    }
    sub.firstVertex = lo;
    sub.vertexCount = hi - lo + 1;
}

// Replaces the output with one triangle list over all sub-meshes, in their order.
void Mesh::GetTriangles(std::vector<int32_t>& out) const
{
    out.clear();
    for (uint32_t s = 0; s < GetSubMeshCount(); ++s)
    {
        const SubMesh& sub = m_SubMeshes[s];
        const uint16_t* indices = GetSubMeshIndexPointer(s);
        // An empty sub-mesh is passed over before its topology is looked at, so empty lines or
        // points log no error.
        if (sub.indexCount == 0 || indices == nullptr)
            continue;
        switch (sub.topology)
        {
        case kPrimitiveTriangles:
            out.insert(out.end(), indices, indices + sub.indexCount);
            break;
        case kPrimitiveTriangleStripDeprecated:
            AppendStripAsTriangles(indices, sub.indexCount, out);
            break;
        case kPrimitiveQuads:
            // Each quad a, b, c, d becomes a, b, c and a, c, d, which keeps the winding. Leftovers
            // are dropped: 10 indices give two quads.
            for (uint32_t q = 0; q + 3 < sub.indexCount; q += 4)
            {
                const int32_t a = indices[q], b = indices[q + 1], c = indices[q + 2], d = indices[q + 3];
                out.insert(out.end(), {a, b, c, a, c, d});
            }
            break;
        default:
            ErrorString("Failed getting triangles. Submesh topology is lines or points.");
            break;
        }
    }
}

// Adds up primitives by topology, counting a quad as two triangles: 8 quad indices count 4, a
// strip of 5 counts 3, and a line strip of 5 counts 4.
int Mesh::GetPrimitiveCount() const
{
    int total = 0;
    for (const SubMesh& sub : m_SubMeshes)
    {
        const int n = int(sub.indexCount);
        switch (sub.topology)
        {
        case kPrimitiveTriangles:
            total += n / 3;
            break;
        case kPrimitiveTriangleStripDeprecated:
            total += n - 2;
            break;
        case kPrimitiveQuads:
            total += (n / 4) * 2;
            break;
        case kPrimitiveLines:
            total += n / 2;
            break;
        case kPrimitiveLineStrip:
            total += n - 1;
            break;
        case kPrimitivePoints:
            total += n;
            break;
        default:
            break;
        }
    }
    return total;
}

// ---- Bounds ---------------------------------------------------------------

void Mesh::SetBounds(const AABB& bounds)
{
    // Sets only the mesh's box; the sub-meshes keep theirs until the bounds are computed again.
    m_LocalAABB = bounds;
    AnnounceBoundsChanged();
}

void Mesh::RecalculateBounds()
{
    ComputeBounds();
    AnnounceBoundsChanged();
}

// Bounds changes go to both groups of listeners, since neither list includes the other.
void Mesh::AnnounceBoundsChanged()
{
    NotifyUsers(kOnDidModifyMeshBounds);
    NotifyNoticeReceivers(kMeshNoticeBoundsChanged);
}

// Recomputes the mesh's box and every sub-mesh's box without telling anyone; callers follow it
// with AnnounceBoundsChanged. No vertices gives a default box.
void Mesh::ComputeBounds()
{
    const StrideIterator<Vector3f> positions = m_VertexData.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    const uint32_t count = positions.IsValid() ? GetVertexCount() : 0;
    if (count == 0)
        m_LocalAABB = AABB();
    else
    {
        MinMaxBox box = MinMaxBox::Empty();
        for (uint32_t i = 0; i < count; ++i)
            box.Encapsulate(positions[i]);
        // Each blend shape offset is applied alone at full strength: a vertex at x = 1 with an
        // offset of 2 stretches the box to 3. Combined shapes are not considered, and sub-mesh
        // boxes leave offsets out.
        for (const BlendShapeVertex& delta : m_Shapes.vertices)
            if (delta.index < count)
                box.Encapsulate(positions[delta.index] + delta.vertex);
        m_LocalAABB.SetMinMax(box.min, box.max);
    }
    for (SubMesh& sub : m_SubMeshes)
        ComputeSubMeshBounds(sub);
}

void Mesh::ComputeSubMeshBounds(SubMesh& sub)
{
    const StrideIterator<Vector3f> positions = m_VertexData.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    // Checked before reading, as the index range must lie inside the buffer.
    if (sub.indexCount == 0 || !positions.IsValid() ||
        size_t(sub.firstByte) + sub.indexCount * 2 > m_IndexBuffer.size())
    {
        sub.localAABB = AABB();
        return;
    }
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(m_IndexBuffer.data() + sub.firstByte);
    MinMaxBox box = MinMaxBox::Empty();
    for (uint32_t i = 0; i < sub.indexCount; ++i)
        if (indices[i] < GetVertexCount())
            box.Encapsulate(positions[indices[i]]);
    // Happens when no index named an existing vertex; the infinite corners must not reach
    // SetMinMax.
    if (box.IsEmpty())
        sub.localAABB = AABB();
    else
        sub.localAABB.SetMinMax(box.min, box.max);
}

// ---- Skinning data ---------------------------------------------------------

void Mesh::SetBindposes(const Matrix4x4f* poses, uint32_t count)
{
    m_BindPose.assign(poses, poses + count);
}

void Mesh::SetBoneNameHashes(const uint32_t* hashes, uint32_t count)
{
    m_BoneNameHashes.assign(hashes, hashes + count);
}

// Drops what was derived from the skin. A highest index of -1 below a lowest of 0 denotes an empty
// bone range.
void Mesh::ClearSkinCaches()
{
    m_CachedBonesBounds.clear();
    m_CachedSkin2.clear();
    m_CachedSkin1.clear();
    m_MaxBoneIndex = -1;
    m_MinBoneIndex = 0;
}

// Replaces the skin, or removes it when count is 0. A wrong count returns false and keeps the old
// weights, though the caches are cleared in every case.
bool Mesh::SetBoneWeights(const BoneInfluence* weights, uint32_t count)
{
    WaitForRenderThread();
    ClearSkinCaches();
    bool result = true;
    if (count == 0)
        m_Skin.clear();
    else if (count != GetVertexCount())
    {
        ErrorString("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the "
                    "Mesh.vertices array.");
        result = false;
    }
    else
    {
        m_Skin.assign(weights, weights + count);
        NotifyUsers(kOnDidModifyMesh);
    }
    // Count and channels stay the same, but gaining or losing a skin changes the stream layout,
    // and this call rearranges the data to match.
    SetVertexCountAndChannels(GetVertexCount(), GetAvailableChannels());
    SwizzleColorsIfNeeded();
    return result;
}

// To be called after the blend shapes were edited: their presence can change the stream layout
// just as a skin does.
void Mesh::SetBlendShapesChanged()
{
    WaitForRenderThread();
    ClearSkinCaches();
    SetVertexCountAndChannels(GetVertexCount(), GetAvailableChannels());
    SetChannelsDirty(GetAvailableChannels(), false);
}

// ---- Change propagation ------------------------------------------------------

void Mesh::SetChannelsDirty(uint32_t channels, bool indicesChanged)
{
    NoteMeshBatchInputChange();
    // The flags are only ever added to here, so a change to one kind of data does not hide an
    // earlier one to the other.
    m_VerticesDirty |= channels != 0;
    m_IndicesDirty |= indicesChanged;
    // Collision data and bone bounds depend on positions and indices alone, so uv edits leave them
    // intact.
    if ((channels & kChannelMaskVertex) != 0 || indicesChanged)
    {
        m_CollisionData.MarkStale();
        m_CachedBonesBounds.clear();
    }
    NotifyUsers(kOnDidModifyMesh);
}

void Mesh::NotifyUsers(const EngineMessage& message)
{
    for (MeshUserLink* link = m_Users.next; link != &m_Users;)
    {
        // Read first for the same reason as in TellUsersDeleted: the handler may unlink its own
        // link.
        MeshUserLink* next = link->next;
        SendMessageToObject(link->owner, message);
        link = next;
    }
}

// Walks a copy, so receivers may add or remove themselves while being called. One removed during
// the round is still called from the copy and must stay alive until it ends.
void Mesh::NotifyNoticeReceivers(int notice)
{
    const std::vector<MeshNoticeReceiver*> receivers = m_NoticeReceivers;
    for (MeshNoticeReceiver* receiver : receivers)
        receiver->OnMeshNotice(notice);
}

// New users go right behind the list head, so the latest is told first.
void Mesh::AddUser(MeshUserLink& link)
{
    link.InsertAfter(m_Users);
}

void Mesh::AddNoticeReceiver(MeshNoticeReceiver* receiver)
{
    // Duplicates are kept: a receiver added twice is called twice, while RemoveNoticeReceiver
    // drops all its entries at once.
    m_NoticeReceivers.push_back(receiver);
}

void Mesh::RemoveNoticeReceiver(MeshNoticeReceiver* receiver)
{
    m_NoticeReceivers.erase(std::remove(m_NoticeReceivers.begin(), m_NoticeReceivers.end(), receiver),
                            m_NoticeReceivers.end());
}

// Must come before changes to data the render thread may still read. It costs nothing when no
// fence is pending, and without a device there is nothing to wait for, so the flag is simply
// cleared.
void Mesh::WaitForRenderThread()
{
    if (!m_RenderFencePending)
        return;
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->WaitOnCPUFence(m_RenderFence);
    m_RenderFencePending = false;
}

// A newer fence replaces one not yet waited for, so only the latest is waited on.
void Mesh::SetRenderFence(uint32_t fence)
{
    m_RenderFence = fence;
    m_RenderFencePending = true;
}

// Empties the mesh down to one empty sub-mesh, as after construction. With keepVertexLayout the
// vertex count drops to 0 but channels and formats stay.
void Mesh::Clear(bool keepVertexLayout)
{
    WaitForRenderThread();
    // Saved now because the vertex data may be dropped below, and the final dirty call has to name
    // the channels that existed.
    const uint32_t oldChannels = GetAvailableChannels();
    m_SubMeshes.clear();
    m_SubMeshes.push_back(SubMesh());
    m_Shapes.Clear();
    m_IndexBuffer.clear();
    if (GetVertexCount() > 0)
    {
        // The skin is still present here, so a skinned mesh keeps its skinned stream layout.
        if (keepVertexLayout)
            ResizeVertices(0, oldChannels, GetStreamLayout(), m_VertexData.GetChannelFormats());
        else
        {
            VertexData empty;
            // Swapping with a local hands over the old storage, which is released at the end of
            // this block.
            m_VertexData.Swap(empty);
        }
    }
    m_Skin.clear();
    m_ColorsInDeviceOrder = false;
    ClearSkinCaches();
    SetChannelsDirty(oldChannels, true);
}

void Mesh::SwizzleColorsIfNeeded()
{
    // Device order and storage order are the same bytes here: only the flag moves.
    if (m_VertexData.HasChannel(kShaderChannelColor))
        m_ColorsInDeviceOrder = GetGraphicsCaps().wantsDeviceColorOrder;
}
