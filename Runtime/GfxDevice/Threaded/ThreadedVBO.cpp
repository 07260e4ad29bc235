/*
 * Turns vertex buffer calls into commands for the worker, or passes them to the real buffer when
 * the client is not serialising. Commands name a buffer by its handle box, whose address exists
 * before the worker has made the buffer, so creation needs no wait. Vertex updates also refresh a
 * client-side copy, which MapVertexStream lends out and UnmapVertexStream sends. Dynamic chunks
 * follow a fixed order: GetChunk, fill, ReleaseChunk, then DrawChunk, which does nothing if the
 * release left no chunk.
 */
#include "Runtime/GfxDevice/Threaded/ThreadedVBO.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"

// MakeDrawRecord copies the bindings as raw bytes into a 40-byte array, so a change of size has to
// be made in both places.
static_assert(sizeof(VertexChannelBindings) == 40, "channel record layout");

namespace
{
// Takes at most five values, the size of record.values; missing ones stay 0. Their order belongs
// to the command: indexCount is values[1] for DrawVBO but values[0] for DrawCustomIndexed, so
// writer and reader must change together.
GfxWorkerDrawVBORecord MakeDrawRecord(ThreadedVBOHandle* handle, const VertexChannelBindings& channels,
                                      std::initializer_list<uint32_t> values)
{
    GfxWorkerDrawVBORecord record = {};
    record.handle = handle;
    std::memcpy(record.channels, &channels, sizeof(record.channels));
    std::copy(values.begin(), values.end(), record.values);
    return record;
}

void WriteHandle(ThreadedStreamBuffer& stream, GfxCommand id, ThreadedVBOHandle* handle)
{
    stream.WriteCommand(id);
    stream.WriteValueType<uintptr_t>((uintptr_t)handle, 8);
}
} // namespace

ThreadedVBO::ThreadedVBO(GfxDeviceClient& client)
    : m_Client(client),
      m_Handle(new ThreadedVBOHandle())
{
    if (client.IsThreaded())
    {
        // Always into the worker queue: a buffer outlives any recording.
        ThreadedStreamBuffer& queue = client.GetQueue();
        WriteHandle(queue, kGfxCmd_VBO_Create, m_Handle);
        queue.PublishWrites();
        return;
    }
    m_Real = client.GetRealDevice()->CreateVBO();
    m_Handle->real = m_Real;
}

ThreadedVBO::~ThreadedVBO()
{
    if (m_Client.IsThreaded())
    {
        // The worker deletes the real buffer and frees the box.
        WriteHandle(m_Client.GetQueue(), kGfxCmd_VBO_Destroy, m_Handle);
        // With no worker to run the command, the box is freed here. With one, deleting it here
        // would leave the queued command pointing at freed memory.
        if (!m_Client.HasWorker())
            delete m_Handle;
    }
    else
    {
        m_Client.GetRealDevice()->DeleteVBO(m_Real);
        delete m_Handle;
    }
    m_Handle = nullptr;
    m_Real = nullptr;
}

// Rebuilds the client copy from the streams whose mode allows CPU access. Modes start at
// kStreamModeNoAccess, so a stream's mode has to be set before the update that should fill its
// copy.
void ThreadedVBO::KeepVertexCopy(const VertexDataView& data)
{
    m_VertexCount = data.vertexCount;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        m_Streams[s] = data.streams[s];
    // The copy reaches to the furthest end of a kept stream, and streams keep their offsets. With
    // 100 vertices, stride 24 at offset 0 and stride 8 at offset 2400 need 2400 + 800 = 3200
    // bytes; if only the second is kept, the size is still 3200 and the first 2400 bytes stay
    // zero.
    size_t size = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if (m_StreamModes[s] != kStreamModeNoAccess && data.streams[s].channelMask != 0)
            size = std::max<size_t>(size, data.streams[s].offset + (size_t)data.streams[s].stride * data.vertexCount);
    // May reallocate, so pointers handed out earlier by MapVertexStream or GetStreamData must not
    // be used afterwards. The zero fill also gives an update without data a copy that can be
    // mapped.
    m_Copy.assign(size, 0);
    m_HasCopy = true;
    if (data.data == nullptr)
        return;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if (m_StreamModes[s] != kStreamModeNoAccess && data.streams[s].channelMask != 0)
            std::memcpy(m_Copy.data() + data.streams[s].offset, data.data + data.streams[s].offset,
                        (size_t)data.streams[s].stride * data.vertexCount);
}

void ThreadedVBO::FreeVertexCopy()
{
    m_Copy.clear();
    // clear() alone would keep the capacity allocated.
    m_Copy.shrink_to_fit();
    m_HasCopy = false;
}

const uint8_t* ThreadedVBO::GetStreamData(unsigned stream) const
{
    if (!m_HasCopy || stream >= kMaxVertexStreams || m_Copy.empty())
        return nullptr;
    return m_Copy.data() + m_Streams[stream].offset;
}

void ThreadedVBO::UpdateVertexData(const VertexDataView& data)
{
    // New contents end the lost state on the client at once, without waiting for the worker to run
    // the command.
    m_VertexLost = false;
    if (!m_Client.IsSerializing())
    {
        for (int s = 0; s < kMaxVertexStreams; ++s)
            m_Streams[s] = data.streams[s];
        m_VertexCount = data.vertexCount;
        return Real()->UpdateVertexData(data);
    }
    ThreadedStreamBuffer& stream = m_Client.GetCurrentStream();
    WriteHandle(stream, kGfxCmd_VBO_UpdateVertexData, m_Handle);
    stream.WriteValueType<VertexDataView>(data, 8);
    // Size and bytes follow only for a non-null pointer, so the pointer in the record also tells
    // the reader whether they are there.
    if (data.data != nullptr)
    {
        uint32_t size = 0;
        // Unlike KeepVertexCopy, this counts streams without CPU access too: the real buffer needs
        // their bytes even though the client keeps none.
        for (int s = 0; s < kMaxVertexStreams; ++s)
            if (data.streams[s].channelMask != 0)
                size = std::max(size, data.streams[s].offset + data.streams[s].stride * data.vertexCount);
        stream.WriteValueType<uint32_t>(size);
        stream.WriteStreamingData(data.data, size);
    }
    // Without a copy, MapVertexStream returns false while the client serialises.
    if (m_NoCPUCopy)
        FreeVertexCopy();
    else
        KeepVertexCopy(data);
}

void ThreadedVBO::UpdateIndexData(const IndexBufferView& indices)
{
    m_IndexLost = false;
    if (!m_Client.IsSerializing())
        return Real()->UpdateIndexData(indices);
    ThreadedStreamBuffer& stream = m_Client.GetCurrentStream();
    // Null indices count as 0 whatever the view's count says, so the byte size below is 0 too. Six
    // real indices travel as 12 bytes.
    const uint32_t count = indices.indices != nullptr ? indices.count : 0;
    WriteHandle(stream, kGfxCmd_VBO_UpdateIndexData, m_Handle);
    stream.WriteValueType<uint32_t>(count, 4);
    stream.WriteValueType<uint32_t>(0, 4);
    stream.WriteStreamingData(indices.indices, count * 2);
}

void ThreadedVBO::DrawVBO(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount,
                          GfxPrimitiveType topology, uint32_t firstVertex, uint32_t vertexCount)
{
    // Comes first on both paths, so anything it sends lands ahead of the draw.
    m_Client.BeforeDrawCall(false);
    if (!m_Client.IsSerializing())
        return Real()->DrawVBO(channels, firstIndexByte, indexCount, topology, firstVertex, vertexCount);
    ThreadedStreamBuffer& stream = m_Client.GetCurrentStream();
    stream.WriteCommand(kGfxCmd_VBO_DrawVBO);
    stream.WriteValueType(
        MakeDrawRecord(m_Handle, channels, {firstIndexByte, indexCount, (uint32_t)topology, firstVertex, vertexCount}),
        8);
    stream.PublishWrites();
}

void ThreadedVBO::DrawCustomIndexed(const VertexChannelBindings& channels, const uint16_t* indices, uint32_t indexCount,
                                    GfxPrimitiveType topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                                    uint32_t drawVertexCount)
{
    m_Client.BeforeDrawCall(false);
    if (!m_Client.IsSerializing())
        return Real()->DrawCustomIndexed(channels, indices, indexCount, topology, vertexRangeBegin, vertexRangeEnd,
                                         drawVertexCount);
    ThreadedStreamBuffer& stream = m_Client.GetCurrentStream();
    stream.WriteCommand(kGfxCmd_VBO_DrawCustomIndexed);
    stream.WriteValueType(
        MakeDrawRecord(m_Handle, channels,
                       {indexCount, (uint32_t)topology, vertexRangeBegin, vertexRangeEnd, drawVertexCount}),
        8);
    // The caller's indices follow the record at two bytes each, so the indexCount in the record
    // gives the blob's length: 36 indices make 72 bytes.
    stream.WriteLargeBlob(indices, indexCount * 2);
}

void ThreadedVBO::Recreate()
{
    if (!m_Client.IsSerializing())
        return Real()->Recreate();
    WriteHandle(m_Client.GetCurrentStream(), kGfxCmd_VBO_Recreate, m_Handle);
}

bool ThreadedVBO::MapVertexStream(VertexStreamMapping& out, unsigned stream)
{
    if (stream >= kMaxVertexStreams)
        return false;
    if (!m_Client.IsSerializing())
    {
        m_IsStreamMapped[stream] = Real()->MapVertexStream(out, stream);
        return m_IsStreamMapped[stream];
    }
    // While serialising, a mapping needs a stream with CPU access and a copy left by an earlier
    // UpdateVertexData; otherwise the caller gets false and out is untouched.
    if (m_StreamModes[stream] == kStreamModeNoAccess || !m_HasCopy || m_Copy.empty())
        return false;
    // Vertex i of the stream lies at data + i * stride: with offset 2400 and stride 8, vertex 3 is
    // at byte 2424 of the copy.
    out.data = m_Copy.data() + m_Streams[stream].offset;
    out.channelMask = m_Streams[stream].channelMask;
    out.stride = m_Streams[stream].stride;
    out.vertexCount = m_VertexCount;
    m_IsStreamMapped[stream] = true;
    return true;
}

void ThreadedVBO::UnmapVertexStream(unsigned stream)
{
    if (stream >= kMaxVertexStreams)
        return;
    if (!m_Client.IsSerializing())
    {
        Real()->UnmapVertexStream(stream);
        m_IsStreamMapped[stream] = false;
        return;
    }
    // Only a mapped stream has bytes of the caller's to send.
    if (!m_IsStreamMapped[stream])
        return;
    m_IsStreamMapped[stream] = false;
    // The whole stream is sent, however few vertices the caller changed: 100 vertices of stride 8
    // cost 800 bytes.
    const uint32_t size = m_VertexCount * m_Streams[stream].stride;
    ThreadedStreamBuffer& out = m_Client.GetCurrentStream();
    out.WriteCommand(kGfxCmd_VBO_UnmapVertexStream);
    out.WriteValueType(GfxWorkerStreamRecord{m_Handle, (int32_t)stream, (int32_t)size}, 8);
    out.WriteLargeBlob(GetStreamData(stream), size);
}

bool ThreadedVBO::IsVertexBufferLost() const
{
    // On a threaded client m_Real is null, so the answer comes from the client's own flag and the
    // worker's buffer is not touched.
    return m_Real != nullptr ? m_Real->IsVertexBufferLost() : m_VertexLost;
}

bool ThreadedVBO::IsIndexBufferLost() const
{
    return m_Real != nullptr ? m_Real->IsIndexBufferLost() : m_IndexLost;
}

void ThreadedVBO::SetVertexStreamMode(unsigned stream, VertexStreamMode mode)
{
    if (stream >= kMaxVertexStreams || m_StreamModes[stream] == mode)
        return;
    // Recorded on the client as well, because KeepVertexCopy and MapVertexStream read the mode
    // here, possibly before the worker reaches the command.
    VBO::SetVertexStreamMode(stream, mode);
    if (!m_Client.IsSerializing())
        return Real()->SetVertexStreamMode(stream, mode);
    ThreadedStreamBuffer& out = m_Client.GetCurrentStream();
    out.WriteCommand(kGfxCmd_VBO_SetVertexStreamMode);
    out.WriteValueType(GfxWorkerStreamRecord{m_Handle, (int32_t)stream, (int32_t)mode}, 8);
}

void ThreadedVBO::SetIndicesDynamic(bool dynamic)
{
    if (m_IndicesDynamic == dynamic)
        return;
    VBO::SetIndicesDynamic(dynamic);
    if (!m_Client.IsSerializing())
        return Real()->SetIndicesDynamic(dynamic);
    ThreadedStreamBuffer& out = m_Client.GetCurrentStream();
    out.WriteCommand(kGfxCmd_VBO_SetIndicesDynamic);
    // Reuses the stream record: its stream field carries the flag as 1 or 0, and its value stays
    // 0.
    out.WriteValueType(GfxWorkerStreamRecord{m_Handle, dynamic ? 1 : 0, 0}, 8);
}

int ThreadedVBO::GetRuntimeMemorySize() const
{
    if (m_Real != nullptr)
        return m_Real->GetRuntimeMemorySize();
    // Read across threads; 0 until the worker made the buffer.
    const VBO* real = m_Handle->real;
    // Tests and calls through the one pointer loaded above, since the worker may fill the box
    // between two loads.
    return real != nullptr ? real->GetRuntimeMemorySize() : 0;
}

void ThreadedVBO::MarkBuffersLost()
{
    // Each flag stays set until the matching UpdateVertexData or UpdateIndexData clears it.
    m_VertexLost = true;
    m_IndexLost = true;
}

void ThreadedVBO::ReleaseDeviceBuffers()
{
    // One dynamic stream is enough to report the whole vertex buffer lost; the index flag is left
    // alone.
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if (m_StreamModes[s] == kStreamModeDynamic)
            m_VertexLost = true;
}

void ThreadedVBO::UseAsStreamOutput()
{
    if (!m_Client.IsSerializing())
        return;
    WriteHandle(m_Client.GetCurrentStream(), kGfxCmd_VBO_UseAsStreamOutput, m_Handle);
}

bool ThreadedDynamicVBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices,
                                  DynamicVBORenderMode renderMode, void** outVertices, void** outIndices)
{
    // The request is remembered because ReleaseChunk receives only the used counts and takes the
    // layout, mode and limits from here.
    m_LendedChunk = true;
    m_LastChunkShaderChannelMask = channelMask;
    m_LastRenderMode = renderMode;
    m_LastChunkVertices = maxVertices;
    m_LastChunkIndices = maxIndices;
    m_LastChunkStride = VertexStrideForChannelMask(channelMask);
    // Widened before multiplying so that a large request cannot wrap at 32 bits. The returned
    // pointers hold only until the next GetChunk, which may reallocate.
    m_Vertices.resize((size_t)maxVertices * m_LastChunkStride);
    m_Indices.resize(maxIndices);
    *outVertices = m_Vertices.data();
    if (outIndices != nullptr)
        *outIndices = m_Indices.data();
    return true;
}

void ThreadedDynamicVBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    m_LendedChunk = false;
    // More than was reserved would read past the client's arrays.
    actualVertices = std::min(actualVertices, m_LastChunkVertices);
    actualIndices = std::min(actualIndices, m_LastChunkIndices);
    if (actualVertices == 0)
    {
        // Cleared so that DrawChunk does not draw the previous chunk in place of the empty one.
        m_HasChunk = false;
        return;
    }
    // Reserving indices makes the chunk indexed. Reserving 100 vertices and 150 indices but
    // releasing 80 and 0 leaves nothing to draw, while reserving 100 and 0 and releasing 80 and 0
    // ships 80 vertices.
    if (m_LastChunkIndices != 0)
    {
        m_HasChunk = actualIndices != 0;
        if (!m_HasChunk)
            return;
    }
    else
        m_HasChunk = true;
    ThreadedStreamBuffer& stream = m_Client.GetCurrentStream();
    stream.WriteCommand(kGfxCmd_DynVBO_ReleaseChunk);
    stream.WriteValueType(GfxWorkerDynamicChunkRecord{m_LastChunkShaderChannelMask, m_LastChunkStride, actualVertices,
                                                      actualIndices, (int32_t)m_LastRenderMode},
                          4);
    // Only the used part travels: 80 vertices of stride 16 make 1280 bytes, a size the reader can
    // work out from the record.
    stream.WriteLargeBlob(m_Vertices.data(), actualVertices * m_LastChunkStride);
    // No index blob is written for a count of 0, so the reader must check indexCount before
    // expecting one.
    if (actualIndices != 0)
        stream.WriteLargeBlob(m_Indices.data(), actualIndices * 2);
    stream.PublishWrites();
}

void ThreadedDynamicVBO::DrawChunk(const VertexChannelBindings& channels)
{
    // The flag is not cleared by drawing, so one released chunk can be drawn several times with
    // different channels.
    if (!m_HasChunk)
        return;
    m_Client.BeforeDrawCall(false);
    ThreadedStreamBuffer& stream = m_Client.GetCurrentStream();
    stream.WriteCommand(kGfxCmd_DynVBO_DrawChunk);
    stream.WriteValueType(channels, 4);
    stream.PublishWrites();
}
