#include "Runtime/GfxDevice/GLES2/VertexBufferGLES2.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GLES/ImmediateModeGLES.h"
#include "Runtime/GfxDevice/GLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace
{
GLenum GLMode(GfxPrimitiveType topology)
{
    switch (topology)
    {
    case kPrimitiveTriangleStripDeprecated:
        return GL_TRIANGLE_STRIP;
    case kPrimitiveLines:
        return GL_LINES;
    case kPrimitiveLineStrip:
        return GL_LINE_STRIP;
    case kPrimitivePoints:
        return GL_POINTS;
    default:
        return GL_TRIANGLES;
    }
}

int PrimitiveCount(GfxPrimitiveType topology, uint32_t count)
{
    switch (topology)
    {
    case kPrimitiveTriangles:
        return int(count / 3);
    case kPrimitiveTriangleStripDeprecated:
        return count >= 2 ? int(count - 2) : 0;
    case kPrimitiveQuads:
        return int(count / 6 * 2);
    case kPrimitiveLines:
        return int(count / 2);
    case kPrimitiveLineStrip:
        return count >= 1 ? int(count - 1) : 0;
    case kPrimitivePoints:
        return int(count);
    default:
        return 0;
    }
}

void ChannelFormat(int channel, GLint& components, GLenum& type)
{
    components = VertexChannelDefaultDimension(channel);
    type = VertexChannelDefaultFormat(channel) == kChannelFormatColor ? GL_UNSIGNED_BYTE : GL_FLOAT;
    if (type == GL_UNSIGNED_BYTE)
        components = 4;
}

// The attribute type and size of a described channel. A format no GLES type
// stands for is reported and read as floats, so the draw still goes on.
void DescribedChannelFormat(const VertexChannelLayout& layout, GLint& components, GLenum& type)
{
    components = layout.dimension;
    switch (layout.format)
    {
    case 0:
        type = GL_FLOAT;
        break;
    case 1:
        type = GetGraphicsCaps().gles.halfFloatVertexType != 0 ? GLenum(GetGraphicsCaps().gles.halfFloatVertexType)
                                                               : GLenum(GL_HALF_FLOAT_OES);
        break;
    case 2:
        type = GL_UNSIGNED_BYTE;
        components = 4;
        break;
    case 3:
        type = GL_BYTE;
        break;
    default:
        ErrorString("Vertex channel has invalid type for GLES");
        type = GL_FLOAT;
        break;
    }
}

// Sources of interleaved default-layout data with the channels of mask.
ChannelSourcesGLES2 InterleavedSources(const uint8_t* base, uint32_t mask)
{
    ChannelSourcesGLES2 sources;
    const uint32_t stride = VertexStrideForChannelMask(mask);
    uint32_t offset = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((mask & (1u << c)) == 0)
            continue;
        sources.pointer[c] = base + offset;
        sources.stride[c] = stride;
        sources.present[c] = true;
        offset += uint32_t(VertexChannelDefaultSize(c));
    }
    return sources;
}

// Times the draw and counts it.
void DrawElementsCounted(GfxDeviceGLES20& device, GLenum mode, GLsizei count, const void* indices,
                         GfxPrimitiveType topology, uint32_t vertexCount)
{
    const auto start = std::chrono::steady_clock::now();
    if (!device.DropsDrawing())
        device.GetGL().glDrawElements(mode, count, GL_UNSIGNED_SHORT, indices);
    const auto end = std::chrono::steady_clock::now();
    GfxDeviceStats& stats = device.GetRunningStats();
    stats.AddDrawCall(PrimitiveCount(topology, uint32_t(count)), int(vertexCount));
    stats.drawTime += std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
}

void BuildQuadIndices(std::vector<uint16_t>& out, int quads)
{
    out.resize(size_t(quads) * 6);
    for (int q = 0; q < quads; ++q)
    {
        const uint16_t v = uint16_t(q * 4);
        uint16_t* o = &out[size_t(q) * 6];
        o[0] = uint16_t(v + 1);
        o[1] = uint16_t(v + 2);
        o[2] = v;
        o[3] = uint16_t(v + 2);
        o[4] = uint16_t(v + 3);
        o[5] = v;
    }
}
// A chunk's memory: the mapped buffer, or the staging block grown to count
// elements when nothing could be mapped.
template <class T>
void* MappedOrStaged(void* mapped, bool& isMapped, std::vector<T>& block, size_t count)
{
    isMapped = mapped != nullptr;
    if (isMapped)
        return mapped;
    if (block.size() < count)
        block.resize(count);
    return block.data();
}

// GL buffer memory is recorded under the slot that holds the buffer's name
// (re-recorded when the buffer is made again, as after a lost context).
void RecordBufferAllocation(const GLuint* slot, size_t bytes)
{
    UnregisterExternalAllocation(slot);
    RegisterExternalAllocation(slot, bytes, nullptr, __FILE__, __LINE__);
}
} // namespace

int VertexInputToAttributeGLES2(int input)
{
    switch (input)
    {
    case 1:
        return 0;
    case 2:
        return 1;
    case 3:
        return 2;
    default:
        return input >= 5 && input <= 12 ? input - 2 : -1;
    }
}

void DisableAllVertexAttributesGLES2()
{
    const GLFunctions* gl = GetActiveGLFunctions();
    if (gl != nullptr)
        for (int i = 0; i < GetGraphicsCaps().maxAttributes && i < 32; ++i)
            gl->glDisableVertexAttribArray(GLuint(i));
    GetGLESEnabledAttributeMask() = 0;
}

void SetupVertexAttributesGLES2(GfxDeviceGLES20& device, const VertexChannelBindings& bindings,
                                const ChannelSourcesGLES2& sources)
{
    const GLFunctions& gl = device.GetGL();
    const GraphicsCaps& caps = GetGraphicsCaps();
    uint32_t enabled = 0;
    for (int input = 1; input <= 12; ++input)
    {
        if ((bindings.targetMap & (1u << input)) == 0)
            continue;
        const int channel = bindings.GetChannel(input);
        const int attribute = VertexInputToAttributeGLES2(input);
        if (channel < 0 || channel >= kShaderChannelCount || attribute < 0 || attribute >= caps.maxAttributes ||
            !sources.present[channel])
            continue;
        GLint components = sources.components[channel];
        GLenum type = sources.type[channel];
        if (components == 0)
            ChannelFormat(channel, components, type);
        const GLboolean normalized = attribute == 1 || type == GL_BYTE ? GL_TRUE : GL_FALSE;
        gl.glVertexAttribPointer(GLuint(attribute), components, type, attribute == 0 ? GL_FALSE : normalized,
                                 GLsizei(sources.stride[channel]), sources.pointer[channel]);
        enabled |= 1u << attribute;
    }
    // Generated texture coordinates read the position or normal.
    for (int pass = 0; pass < 2; ++pass)
    {
        const int channel = pass == 0 ? kShaderChannelVertex : kShaderChannelNormal;
        const bool any = pass == 0 ? device.IsAnyPositionRequiredForTexGen() : device.IsAnyNormalRequiredForTexGen();
        if (!any || !sources.present[channel])
            continue;
        for (int unit = 0; unit < caps.maxTexImageUnits && unit < 8; ++unit)
        {
            const bool wanted =
                pass == 0 ? device.IsPositionRequiredForTexGen(unit) : device.IsNormalRequiredForTexGen(unit);
            const int attribute = 3 + unit;
            if (!wanted || attribute >= caps.maxAttributes)
                continue;
            gl.glVertexAttribPointer(GLuint(attribute), 3, GL_FLOAT, GL_FALSE, GLsizei(sources.stride[channel]),
                                     sources.pointer[channel]);
            enabled |= 1u << attribute;
        }
    }
    uint32_t& mask = GetGLESEnabledAttributeMask();
    for (int attribute = 0; attribute < 32; ++attribute)
    {
        const uint32_t bit = 1u << attribute;
        if ((enabled & bit) && !(mask & bit))
            gl.glEnableVertexAttribArray(GLuint(attribute));
        else if (!(enabled & bit) && (mask & bit))
            gl.glDisableVertexAttribArray(GLuint(attribute));
    }
    mask = enabled;
    // The colour input fed from the colour channel means per-vertex colour.
    device.SetVertexColorSupplied(bindings.GetChannel(2) == kShaderChannelColor &&
                                  sources.present[kShaderChannelColor]);
}

GLES2VBO::GLES2VBO(GfxDeviceGLES20& device)
    : m_Device(device)
{
}

GLES2VBO::~GLES2VBO()
{
    ReleaseBuffers();
}

void GLES2VBO::UpdateVertexData(const VertexDataView& data)
{
    uint32_t length = 0;
    VertexStreamLayout layout[kMaxVertexStreams] = {};
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        if (data.streams[s].channelMask == 0)
            continue;
        layout[s].channelMask = data.streams[s].channelMask;
        layout[s].stride = data.streams[s].stride;
        layout[s].offset = length;
        length += (data.vertexCount * data.streams[s].stride + 15u) & ~15u;
    }
    const size_t oldSize = m_Vertices.size();
    m_Vertices.assign(length, 0);
    m_VertexCount = data.vertexCount;
    std::copy(data.channels, data.channels + kShaderChannelCount, m_Channels);
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        m_Streams[s] = layout[s];
        if (layout[s].channelMask != 0 && data.data != nullptr)
            CopyVertexStreamData(data, m_Vertices.data() + layout[s].offset, s);
    }
    UploadVertexBuffer(oldSize < m_Vertices.size() || m_VertexBuffer == 0);
}

void GLES2VBO::UploadVertexBuffer(bool reallocate)
{
    const GLFunctions& gl = m_Device.GetGL();
    const GraphicsCaps& caps = GetGraphicsCaps();
    VertexStreamModes modes = {};
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        modes.channelMask[s] = m_Streams[s].channelMask;
        modes.mode[s] = m_StreamModes[s];
    }
    const bool dynamic = HasStreamWithMode(modes, kStreamModeDynamic);
    m_UsesVertexBuffer =
        !(dynamic && caps.useClientMemoryForDynamicVertices && !caps.forceBufferObjects && m_Vertices.size() <= 1024);
    if (!m_UsesVertexBuffer || m_Vertices.empty())
    {
        if (m_VertexBuffer != 0)
            gl.glDeleteBuffers(1, &m_VertexBuffer);
        UnregisterExternalAllocation(&m_VertexBuffer);
        m_VertexBuffer = 0;
        return;
    }
    if (m_VertexBuffer == 0)
    {
        gl.glGenBuffers(1, &m_VertexBuffer);
        reallocate = true;
    }
    gl.glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    if (reallocate || m_VertexBufferSize < m_Vertices.size())
    {
        gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_Vertices.size()), m_Vertices.data(),
                        dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW);
        m_VertexBufferSize = m_Vertices.size();
        RecordBufferAllocation(&m_VertexBuffer, m_Vertices.size());
    }
    else
    {
        gl.glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(m_Vertices.size()), m_Vertices.data());
    }
    GfxDeviceStats& stats = m_Device.GetRunningStats();
    ++stats.vertexBufferUploads;
    stats.vertexBufferUploadBytes += int32_t(m_Vertices.size());
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GLES2VBO::UpdateIndexData(const IndexBufferView& indices)
{
    m_Indices.assign(indices.indices, indices.indices != nullptr ? indices.indices + indices.count : indices.indices);
    UploadIndexBuffer();
}

void GLES2VBO::UploadIndexBuffer()
{
    const GLFunctions& gl = m_Device.GetGL();
    const GraphicsCaps& caps = GetGraphicsCaps();
    m_UsesIndexBuffer = !(m_IndicesDynamic && caps.useClientMemoryForDynamicVertices) || m_Indices.size() > 512;
    if (!m_UsesIndexBuffer || m_Indices.empty())
    {
        if (m_IndexBuffer != 0)
            gl.glDeleteBuffers(1, &m_IndexBuffer);
        UnregisterExternalAllocation(&m_IndexBuffer);
        m_IndexBuffer = 0;
        return;
    }
    if (m_IndexBuffer == 0)
        gl.glGenBuffers(1, &m_IndexBuffer);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m_Indices.size() * 2), m_Indices.data(),
                    m_IndicesDynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    RecordBufferAllocation(&m_IndexBuffer, m_Indices.size() * 2);
    GfxDeviceStats& stats = m_Device.GetRunningStats();
    ++stats.indexBufferUploads;
    stats.indexBufferUploadBytes += int32_t(m_Indices.size() * 2);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

ChannelSourcesGLES2 GLES2VBO::GetChannelSources(bool fromBuffer) const
{
    ChannelSourcesGLES2 sources;
    const uint8_t* base = fromBuffer ? nullptr : m_Vertices.data();
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const VertexStreamLayout& stream = m_Streams[s];
        uint32_t offset = 0;
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            if ((stream.channelMask & (1u << c)) == 0)
                continue;
            const VertexChannelLayout& described = m_Channels[c];
            const bool isDescribed = described.dimension != 0 && described.stream == s;
            // From a buffer the "pointer" is an offset into it (no object to point into).
            sources.pointer[c] = reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(base) + stream.offset +
                                                                  (isDescribed ? described.offset : offset));
            sources.stride[c] = stream.stride;
            sources.present[c] = true;
            if (isDescribed)
                DescribedChannelFormat(described, sources.components[c], sources.type[c]);
            offset += uint32_t(VertexChannelDefaultSize(c));
        }
    }
    return sources;
}

void GLES2VBO::Draw(const VertexChannelBindings& channels, GLuint indexBuffer, const void* indices, uint32_t indexCount,
                    GfxPrimitiveType topology, uint32_t vertexCount)
{
    const GLFunctions& gl = m_Device.GetGL();
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    gl.glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    SetupVertexAttributesGLES2(m_Device, channels, GetChannelSources(m_VertexBuffer != 0));
    m_Device.SetCurrentTopology(topology);
    m_Device.BeforeDrawCall(false);
    DrawElementsCounted(m_Device, GLMode(topology), GLsizei(indexCount), indices, topology, vertexCount);
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void GLES2VBO::DrawVBO(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount,
                       GfxPrimitiveType topology, uint32_t, uint32_t vertexCount)
{
    const size_t firstIndex = firstIndexByte / 2;
    if (firstIndex + indexCount > m_Indices.size() || m_Vertices.empty())
        return;
    if (topology == kPrimitiveQuads)
    {
        const uint32_t quads = indexCount / 4;
        m_QuadScratch.resize(size_t(quads) * 6);
        ConvertQuadIndicesToTriangles(m_QuadScratch.data(), m_QuadScratch.size() * 2, m_Indices.data() + firstIndex,
                                      quads);
        Draw(channels, 0, m_QuadScratch.data(), quads * 6, topology, vertexCount);
        return;
    }
    if (m_IndexBuffer != 0)
        Draw(channels, m_IndexBuffer, reinterpret_cast<const void*>(uintptr_t(firstIndexByte)), indexCount, topology,
             vertexCount);
    else
        Draw(channels, 0, m_Indices.data() + firstIndex, indexCount, topology, vertexCount);
}

void GLES2VBO::DrawCustomIndexed(const VertexChannelBindings& channels, const uint16_t* indices, uint32_t indexCount,
                                 GfxPrimitiveType topology, uint32_t, uint32_t, uint32_t drawVertexCount)
{
    if (indices == nullptr || m_Vertices.empty())
        return;
    Draw(channels, 0, indices, indexCount, topology, drawVertexCount);
}

void GLES2VBO::Recreate()
{
    MarkBuffersLost();
    UploadVertexBuffer(true);
    UploadIndexBuffer();
}

bool GLES2VBO::MapVertexStream(VertexStreamMapping& out, unsigned stream)
{
    if (stream >= kMaxVertexStreams || m_StreamModes[stream] == kStreamModeNoAccess || m_Vertices.empty())
        return false;
    out.data = m_Vertices.data() + m_Streams[stream].offset;
    out.channelMask = m_Streams[stream].channelMask;
    out.stride = m_Streams[stream].stride;
    out.vertexCount = m_VertexCount;
    m_IsStreamMapped[stream] = true;
    return true;
}

void GLES2VBO::UnmapVertexStream(unsigned stream)
{
    if (stream >= kMaxVertexStreams)
        return;
    m_IsStreamMapped[stream] = false;
    UploadVertexBuffer(false);
}

void GLES2VBO::MarkBuffersLost()
{
    m_VertexBuffer = 0;
    m_IndexBuffer = 0;
    m_VertexBufferSize = 0;
    m_UsesVertexBuffer = true;
    m_UsesIndexBuffer = true;
}

void GLES2VBO::ReleaseBuffers()
{
    UnregisterExternalAllocation(&m_VertexBuffer);
    UnregisterExternalAllocation(&m_IndexBuffer);
    const GLFunctions* gl = GetActiveGLFunctions();
    if (gl == nullptr)
        return;
    if (m_VertexBuffer != 0)
        gl->glDeleteBuffers(1, &m_VertexBuffer);
    if (m_IndexBuffer != 0)
        gl->glDeleteBuffers(1, &m_IndexBuffer);
    m_VertexBuffer = m_IndexBuffer = 0;
    m_VertexBufferSize = 0;
}

DynamicGLES2VBO::DynamicGLES2VBO(GfxDeviceGLES20& device)
    : m_Device(device)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    m_UseClientVertices = caps.useClientMemoryForDynamicVertices && !caps.forceBufferObjects;
    m_UseClientIndices = caps.useClientMemoryForDynamicIndices && !caps.forceBufferObjects;
    m_VertexBlock.reserve(8096);
    m_IndexBlock.reserve(2048);
    BuildQuadIndices(m_QuadIndices, kMaxQuads);
}

DynamicGLES2VBO::~DynamicGLES2VBO()
{
    const GLFunctions* gl = GetActiveGLFunctions();
    if (gl == nullptr)
        return;
    for (GLuint& name : m_VertexRing)
        if (name != 0)
            gl->glDeleteBuffers(1, &name);
    for (GLuint& name : m_IndexRing)
        if (name != 0)
            gl->glDeleteBuffers(1, &name);
    if (m_QuadIndexBuffer != 0)
        gl->glDeleteBuffers(1, &m_QuadIndexBuffer);
    for (KeptIndices& kept : m_KeptIndices)
        if (kept.buffer != 0)
            gl->glDeleteBuffers(1, &kept.buffer);
}

bool DynamicGLES2VBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices,
                               DynamicVBORenderMode renderMode, void** outVertices, void** outIndices)
{
    if (m_LendedChunk || maxVertices == 0 || maxVertices > 65535 ||
        (renderMode == kDrawQuads && maxVertices > uint32_t(kMaxQuads) * 4))
        return false;
    m_LendedChunk = true;
    m_LastChunkShaderChannelMask = channelMask;
    m_LastChunkStride = VertexStrideForChannelMask(channelMask);
    m_LastRenderMode = renderMode;
    const size_t vertexBytes = size_t(maxVertices) * m_LastChunkStride;
    const bool indexed = renderMode != kDrawTriangleStrip && renderMode != kDrawQuads;
    // Buffer-object chunks are written where the GPU reads them, not staged
    // and copied.
    m_VerticesMapped = false;
    m_IndicesMapped = false;
    void* mapped = !m_UseClientVertices && CanMapChunks()
                       ? MapNextBuffer(m_VertexRing, m_VertexRingSizes, m_VertexRingIndex, GL_ARRAY_BUFFER, vertexBytes)
                       : nullptr;
    *outVertices = MappedOrStaged(mapped, m_VerticesMapped, m_VertexBlock, vertexBytes);
    if (outIndices != nullptr)
    {
        if (indexed)
        {
            void* mappedIndices = !m_UseClientIndices && m_VerticesMapped && maxIndices > 0
                                      ? MapNextBuffer(m_IndexRing, m_IndexRingSizes, m_IndexRingIndex,
                                                      GL_ELEMENT_ARRAY_BUFFER, size_t(maxIndices) * 2)
                                      : nullptr;
            *outIndices = MappedOrStaged(mappedIndices, m_IndicesMapped, m_IndexBlock, maxIndices);
        }
        else
        {
            *outIndices = nullptr;
        }
    }
    m_ChunkVertexCapacity = maxVertices;
    m_ChunkIndexCapacity = indexed ? maxIndices : 0;
    return true;
}

bool DynamicGLES2VBO::CanMapChunks() const
{
    const GLFunctions& gl = m_Device.GetGL();
    return GetGraphicsCaps().hasMapBufferRange && gl.glMapBufferRange != nullptr && gl.glUnmapBuffer != nullptr;
}

bool DynamicGLES2VBO::BindNextBuffer(GLuint* ring, size_t* sizes, int& index, GLenum target, size_t bytes,
                                     const void* data)
{
    const GLFunctions& gl = m_Device.GetGL();
    index = (index + 1) % kRingSize;
    if (ring[index] == 0)
        gl.glGenBuffers(1, &ring[index]);
    gl.glBindBuffer(target, ring[index]);
    if (sizes[index] >= bytes)
        return false;
    gl.glBufferData(target, GLsizeiptr(bytes), data, GL_STREAM_DRAW);
    sizes[index] = bytes;
    return true;
}

void* DynamicGLES2VBO::MapNextBuffer(GLuint* ring, size_t* sizes, int& index, GLenum target, size_t bytes)
{
    const GLFunctions& gl = m_Device.GetGL();
    BindNextBuffer(ring, sizes, index, target, bytes, nullptr);
    void* pointer = gl.glMapBufferRange(target, 0, GLsizeiptr(bytes), GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
    gl.glBindBuffer(target, 0);
    return pointer;
}

void DynamicGLES2VBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    m_LendedChunk = false;
    m_LastChunkVertices = std::min(actualVertices, m_ChunkVertexCapacity);
    m_LastChunkIndices = std::min(actualIndices, m_ChunkIndexCapacity);
    const GLFunctions& gl = m_Device.GetGL();
    if (m_VerticesMapped)
    {
        gl.glBindBuffer(GL_ARRAY_BUFFER, m_VertexRing[m_VertexRingIndex]);
        // A mapping whose contents were lost draws nothing.
        if (!gl.glUnmapBuffer(GL_ARRAY_BUFFER))
            m_LastChunkVertices = 0;
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    if (m_IndicesMapped)
    {
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexRing[m_IndexRingIndex]);
        if (!gl.glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER))
            m_LastChunkVertices = 0;
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    if (m_LastRenderMode == kDrawTriangleStrip || m_LastRenderMode == kDrawQuads)
        m_LastChunkIndices = 0;
}

GLuint DynamicGLES2VBO::NextBuffer(GLuint* ring, size_t* sizes, int& index, GLenum target, const void* data,
                                   size_t bytes)
{
    if (!BindNextBuffer(ring, sizes, index, target, bytes, data))
        m_Device.GetGL().glBufferSubData(target, 0, GLsizeiptr(bytes), data);
    return ring[index];
}

GLuint DynamicGLES2VBO::KeptIndexBuffer(uint32_t count)
{
    const uint16_t* staged = m_IndexBlock.data();
    const size_t bytes = size_t(count) * sizeof(uint16_t);
    for (KeptIndices& kept : m_KeptIndices)
    {
        if (kept.indices.size() != count || std::memcmp(kept.indices.data(), staged, bytes) != 0)
            continue;
        if (!kept.uploaded)
        {
            const GLFunctions& gl = m_Device.GetGL();
            if (kept.buffer == 0)
                gl.glGenBuffers(1, &kept.buffer);
            gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, kept.buffer);
            gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(bytes), staged, GL_STATIC_DRAW);
            kept.uploaded = true;
        }
        return kept.buffer;
    }
    // Seen once: remembered, drawn as staged chunks are.
    KeptIndices& slot = m_KeptIndices[m_NextKeptIndexSlot];
    m_NextKeptIndexSlot = (m_NextKeptIndexSlot + 1) % kKeptIndexSlots;
    slot.indices.assign(staged, staged + count);
    slot.uploaded = false;
    return 0;
}

void DynamicGLES2VBO::DrawChunk(const VertexChannelBindings& channels)
{
    if (m_LendedChunk || m_LastChunkVertices == 0)
        return;
    const GLFunctions& gl = m_Device.GetGL();
    const uint8_t* vertexBase = m_VertexBlock.data();
    if (m_VerticesMapped)
    {
        gl.glBindBuffer(GL_ARRAY_BUFFER, m_VertexRing[m_VertexRingIndex]);
        vertexBase = nullptr;
    }
    else if (!m_UseClientVertices)
    {
        NextBuffer(m_VertexRing, m_VertexRingSizes, m_VertexRingIndex, GL_ARRAY_BUFFER, m_VertexBlock.data(),
                   size_t(m_LastChunkVertices) * m_LastChunkStride);
        vertexBase = nullptr;
    }
    else
    {
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    SetupVertexAttributesGLES2(m_Device, channels, InterleavedSources(vertexBase, m_LastChunkShaderChannelMask));

    GfxPrimitiveType topology = kPrimitiveTriangles;
    uint32_t count = m_LastChunkIndices;
    const void* indices = m_IndexBlock.data();
    GLuint indexBuffer = 0;
    switch (m_LastRenderMode)
    {
    case kDrawQuads:
        topology = kPrimitiveQuads;
        count = m_LastChunkVertices / 4 * 6;
        indices = m_QuadIndices.data();
        if (!m_UseClientIndices)
        {
            if (m_QuadIndexBuffer == 0)
            {
                gl.glGenBuffers(1, &m_QuadIndexBuffer);
                gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadIndexBuffer);
                gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m_QuadIndices.size() * 2), m_QuadIndices.data(),
                                GL_STATIC_DRAW);
            }
            indexBuffer = m_QuadIndexBuffer;
            indices = nullptr;
        }
        break;
    case kDrawTriangleStrip:
        topology = kPrimitiveTriangleStripDeprecated;
        break;
    case kDrawIndexedTriangleStrip:
        topology = kPrimitiveTriangleStripDeprecated;
        break;
    case kDrawIndexedLines:
        topology = kPrimitiveLines;
        break;
    case kDrawIndexedPoints:
        topology = kPrimitivePoints;
        break;
    default:
        topology = kPrimitiveTriangles;
        break;
    }
    const bool stagedIndices =
        !m_IndicesMapped && m_LastRenderMode != kDrawQuads && m_LastRenderMode != kDrawTriangleStrip && count > 0;
    // Repeated indices (a batch of the same meshes frame after frame) are
    // drawn from a buffer that does not change: the driver keeps their range.
    const GLuint keptIndexBuffer = stagedIndices ? KeptIndexBuffer(count) : 0;
    if (m_IndicesMapped && count > 0)
    {
        indexBuffer = m_IndexRing[m_IndexRingIndex];
        indices = nullptr;
    }
    else if (keptIndexBuffer != 0)
    {
        indexBuffer = keptIndexBuffer;
        indices = nullptr;
    }
    else if (stagedIndices && !m_UseClientIndices)
    {
        indexBuffer = NextBuffer(m_IndexRing, m_IndexRingSizes, m_IndexRingIndex, GL_ELEMENT_ARRAY_BUFFER,
                                 m_IndexBlock.data(), size_t(count) * 2);
        indices = nullptr;
    }
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    m_Device.SetCurrentTopology(topology);
    m_Device.BeforeDrawCall(false);
    if (m_LastRenderMode == kDrawTriangleStrip)
    {
        if (!m_Device.DropsDrawing())
            gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(m_LastChunkVertices));
        m_Device.GetRunningStats().AddDrawCall(PrimitiveCount(topology, m_LastChunkVertices), int(m_LastChunkVertices));
    }
    else
    {
        DrawElementsCounted(m_Device, GLMode(topology), GLsizei(count), indices, topology, m_LastChunkVertices);
    }
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void DynamicGLES2VBO::Recreate()
{
    std::fill(std::begin(m_VertexRing), std::end(m_VertexRing), 0u);
    std::fill(std::begin(m_VertexRingSizes), std::end(m_VertexRingSizes), size_t(0));
    std::fill(std::begin(m_IndexRing), std::end(m_IndexRing), 0u);
    std::fill(std::begin(m_IndexRingSizes), std::end(m_IndexRingSizes), size_t(0));
    m_QuadIndexBuffer = 0;
    for (KeptIndices& kept : m_KeptIndices)
    {
        kept.buffer = 0;
        kept.uploaded = false;
    }
    m_VerticesMapped = false;
    m_IndicesMapped = false;
}
