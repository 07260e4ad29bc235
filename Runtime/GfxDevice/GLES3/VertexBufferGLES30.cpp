/*
 * Keeps mesh vertices and indices in pooled GLES 3 buffers and draws them, either as lasting
 * meshes (GLES3VBO) or as short-lived chunks (DynamicGLES3VBO). Both describe their data as
 * ChannelSources, which BuildAttributeSet turns into an attribute set. GLES3VBO looks that set up
 * in a small cache of vertex-array objects, while the chunk path applies it to the default object,
 * since its data may lie in client memory. Buffers come from the shared DataBufferPoolGLES30 and
 * are marked with RecordUse after a draw, so that later writers can step aside from one in flight.
 * A chunk goes through GetChunk, ReleaseChunk and DrawChunk in that order. After a lost context,
 * Recreate must run in place of the normal release paths.
 */
#include "Runtime/GfxDevice/GLES3/VertexBufferGLES30.h"

#include "Runtime/GfxDevice/GLES/ImmediateModeGLES.h"
#include "Runtime/GfxDevice/GLES2/VertexBufferGLES2.h"
#include "Runtime/GfxDevice/GLES3/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES3/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace
{
// Indexed by an attribute's format & 3 in ApplyVertexAttributeSetGLES30, so the order here is tied
// to the values of the kAttributeFormat constants.
constexpr GLenum kFormatTypes[4] = {GL_FLOAT, GL_HALF_FLOAT, GL_UNSIGNED_BYTE, GL_BYTE};

// Topologies without a case of their own, plain triangles among them, fall through to
// GL_TRIANGLES. DrawVBO turns quads into triangles before it gets here.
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

// Triangles counted for count indices drawn with the topology.
int TriangleCount(GfxPrimitiveType topology, uint32_t count)
{
    // For lines and points the result is the number of primitives, which goes into the same
    // statistic as triangles.
    switch (topology)
    {
    case kPrimitiveTriangles:
        return int(count / 3);
    case kPrimitiveTriangleStripDeprecated:
        // count is unsigned, so without the test a strip of 0 or 1 indices would wrap to a huge
        // number. A strip of 5 indices gives 3 triangles.
        return count >= 2 ? int(count - 2) : 0;
    case kPrimitiveQuads:
        // Whole quads first, then two triangles for each: 8 indices give 8 / 4 * 2 = 4, and 10
        // indices give 4 as well.
        return int(count / 4 * 2);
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

// Next multiple of 64, with exact multiples and 0 unchanged: 100 becomes 163 & ~63 = 128. The
// chunk code sizes its allocations, flushes and uploads with it, so a rounded range still fits in
// the rounded allocation.
uint32_t RoundUp64(uint32_t bytes)
{
    return (bytes + 63u) & ~63u;
}

// Format and component count of a channel in its default layout.
void ChannelFormat(int channel, uint8_t& format, uint8_t& count)
{
    // Colour is the one channel kind stored as four bytes; the others are floats with the
    // channel's default dimension.
    if (VertexChannelDefaultFormat(channel) == kChannelFormatColor)
    {
        format = kAttributeFormatUByte;
        count = 4;
        return;
    }
    format = kAttributeFormatFloat;
    count = uint8_t(VertexChannelDefaultDimension(channel));
}

// Where each channel lies: buffer, offset (or pointer) and stride.
struct ChannelSources
{
    // A buffer name of 0 means that the offset is a client-memory address, as DrawChunk uses it
    // for chunks without a buffer. Entries count only where present is set.
    GLuint buffer[kShaderChannelCount] = {};
    uint64_t offset[kShaderChannelCount] = {};
    uint16_t stride[kShaderChannelCount] = {};
    bool present[kShaderChannelCount] = {};

    // The channels of mask in channel order at their default sizes.
    void AddInterleaved(uint32_t mask, uint32_t stride, GLuint name, uint64_t base)
    {
        // The offset grows only for channels in the mask, so the layout is packed. If the mask
        // holds channels 0 and 2 and channel 0 takes 12 bytes, channel 2 starts at base + 12. The
        // vertex data must be packed in this same order.
        uint64_t offsetInVertex = 0;
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            if ((mask & (1u << c)) == 0)
                continue;
            buffer[c] = name;
            offset[c] = base + offsetInVertex;
            this->stride[c] = uint16_t(stride);
            present[c] = true;
            offsetInVertex += uint64_t(VertexChannelDefaultSize(c));
        }
    }
};

// The attribute set of a draw: each bound input fed from a channel the data
// carries, then the attributes generated texture coordinates read.
VertexAttributeSetGLES30 BuildAttributeSet(GfxDeviceGLES30& device, const VertexChannelBindings& bindings,
                                           const ChannelSources& sources)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Bounded by the context and by the set's array, so each index passed to Set below stays
    // inside both.
    const int maxAttributes = std::min<int>(caps.maxAttributes, VertexAttributeSetGLES30::kAttributeCount);
    VertexAttributeSetGLES30 set;
    for (int input = 1; input <= 12; ++input)
    {
        if ((bindings.targetMap & (1u << input)) == 0)
            continue;
        const int channel = bindings.GetChannel(input);
        const int attribute = VertexInputToAttributeGLES2(input);
        // An input whose channel is unbound, out of range or not carried by the data is left out
        // of the set. Its attribute array is then disabled, and the shader reads the attribute's
        // current constant value.
        if (channel < 0 || channel >= kShaderChannelCount || attribute < 0 || attribute >= maxAttributes ||
            !sources.present[channel])
            continue;
        uint8_t format = 0;
        uint8_t count = 0;
        ChannelFormat(channel, format, count);
        set.Set(attribute, sources.buffer[channel], sources.offset[channel], format, count, sources.stride[channel]);
    }
    // Positions first, then normals. Both passes write attribute 3 + unit, so a unit that asks for
    // both ends up with the normal, and either one replaces what the input loop put in that
    // attribute.
    for (int pass = 0; pass < 2; ++pass)
    {
        const int channel = pass == 0 ? kShaderChannelVertex : kShaderChannelNormal;
        const bool any = pass == 0 ? device.IsAnyPositionRequiredForTexGen() : device.IsAnyNormalRequiredForTexGen();
        if (!any || !sources.present[channel])
            continue;
        for (int unit = 0; unit < std::min(caps.maxTexUnits, 8); ++unit)
        {
            const bool wanted =
                pass == 0 ? device.IsPositionRequiredForTexGen(unit) : device.IsNormalRequiredForTexGen(unit);
            if (wanted && 3 + unit < maxAttributes)
                set.Set(3 + unit, sources.buffer[channel], sources.offset[channel], kAttributeFormatFloat, 3,
                        sources.stride[channel]);
        }
    }
    // True only if input 2 really is fed from the colour channel and the data has colours. Because
    // of this call, the set has to be built before BeforeDrawCall for the device to know the
    // answer by then.
    device.SetVertexColorSupplied(bindings.GetChannel(2) == kShaderChannelColor &&
                                  sources.present[kShaderChannelColor]);
    return set;
}

// Times the draw and counts it.
void DrawElementsCounted(GfxDeviceGLES30& device, GLenum mode, GLsizei count, const void* indices, int triangles,
                         uint32_t vertexCount)
{
    // Measures the time the CPU spends in the GL call, not the time the GPU takes. When the device
    // drops drawing, the call is left out but the draw is still counted.
    const auto start = std::chrono::steady_clock::now();
    if (!device.DropsDrawing())
        device.GetGL().glDrawElements(mode, count, GL_UNSIGNED_SHORT, indices);
    const auto end = std::chrono::steady_clock::now();
    GfxDeviceStats& stats = device.GetRunningStats();
    stats.AddDrawCall(triangles, int(vertexCount));
    stats.drawTime += std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
}

// Takes the pointer by reference and clears it, so the caller's slot can't keep a buffer that now
// belongs to the pool. An empty slot is fine.
void ReleaseToPool(DataBufferGLES30*& buffer)
{
    if (buffer != nullptr)
        buffer->Release();
    buffer = nullptr;
}

// After a lost context the name went with it: never deleted, never pooled.
void Forget(DataBufferGLES30*& buffer)
{
    if (buffer != nullptr)
    {
        buffer->ForgetName();
        delete buffer;
    }
    buffer = nullptr;
}

// Binds the default vertex-array object, the one client-memory draws and
// the process-wide enabled mask describe.
void BindDefaultVertexArray(const GLFunctions& gl)
{
    gl.glBindVertexArray(0);
}
} // namespace

// The index must be below kAttributeCount; BuildAttributeSet ensures it with its maxAttributes
// bound. A second Set on the same index replaces the first.
void VertexAttributeSetGLES30::Set(int index, GLuint buffer, uint64_t offset, uint8_t format, uint8_t count,
                                   uint16_t stride)
{
    Attribute& a = attributes[index];
    a.buffer = buffer;
    a.offset = offset;
    a.format = format;
    a.count = count;
    a.stride = stride;
    enabled |= 1u << index;
}

// Attributes that are off are not compared, so leftover values in them can't make two equal
// layouts look different and cost an extra vertex-array object.
bool VertexAttributeSetGLES30::operator==(const VertexAttributeSetGLES30& other) const
{
    if (enabled != other.enabled)
        return false;
    for (int i = 0; i < kAttributeCount; ++i)
        if ((enabled & (1u << i)) != 0 && !(attributes[i] == other.attributes[i]))
            return false;
    return true;
}

// Brings the bound vertex-array object from the state in mask to the state in set, touching
// enables only where they differ. On entry mask must match the arrays really enabled in that
// object and lastBuffer the current GL_ARRAY_BUFFER binding; a stale value would make the code
// skip a call that is needed. Both are updated on the way out.
void ApplyVertexAttributeSetGLES30(const GLFunctions& gl, const VertexAttributeSetGLES30& set, uint32_t& mask,
                                   GLuint& lastBuffer)
{
    for (int i = 0; i < VertexAttributeSetGLES30::kAttributeCount; ++i)
    {
        const uint32_t bit = 1u << i;
        if ((set.enabled & bit) == 0)
        {
            if ((mask & bit) != 0)
                gl.glDisableVertexAttribArray(GLuint(i));
            continue;
        }
        const VertexAttributeSetGLES30::Attribute& a = set.attributes[i];
        if ((mask & bit) == 0)
            gl.glEnableVertexAttribArray(GLuint(i));
        // glVertexAttribPointer records whichever buffer is bound at that moment, so the bind has
        // to come first. Interleaved channels share a buffer and need just one bind.
        if (a.buffer != lastBuffer)
        {
            gl.glBindBuffer(GL_ARRAY_BUFFER, a.buffer);
            lastBuffer = a.buffer;
        }
        const GLenum type = kFormatTypes[a.format & 3];
        // Byte attributes are scaled to the unit range, so a colour byte of 255 reads as 1.0 in
        // the shader. Attribute 0 is exempt and keeps its raw integer values.
        const GLboolean normalized = i != 0 && (type == GL_UNSIGNED_BYTE || type == GL_BYTE) ? GL_TRUE : GL_FALSE;
        // With a buffer bound this is a byte offset into it; with buffer 0 GL takes the same
        // argument as a client address.
        gl.glVertexAttribPointer(GLuint(i), a.count, type, normalized, a.stride,
                                 reinterpret_cast<const void*>(uintptr_t(a.offset)));
    }
    // Attributes above the set's range that a previous layout enabled.
    for (int i = VertexAttributeSetGLES30::kAttributeCount; i < 32; ++i)
        if ((mask & (1u << i)) != 0)
            gl.glDisableVertexAttribArray(GLuint(i));
    // Set after both loops, since each of them still needs the old mask to see what was enabled.
    mask = set.enabled;
}

// One set of counters shared by all GLES3VBO objects, created on first use.
VertexArrayCountsGLES30& GetVertexArrayCountsGLES30()
{
    static VertexArrayCountsGLES30 counts;
    return counts;
}

GLES3VBO::GLES3VBO(GfxDeviceGLES30& device)
    : m_Device(device)
{
}

GLES3VBO::~GLES3VBO()
{
    ReleaseBuffers();
}

// The pool is asked for a buffer of this kind, so a change of stream mode shows up the next time a
// buffer is acquired, not in those already held.
int32_t GLES3VBO::StreamKind(unsigned stream) const
{
    return m_StreamModes[stream] == kStreamModeDynamic ? kDataBufferDynamicVertex : kDataBufferStaticVertex;
}

int32_t GLES3VBO::IndexKind() const
{
    return m_IndicesDynamic ? kDataBufferDynamicIndex : kDataBufferStaticIndex;
}

// Starts over with the new layout: ring buffers, CPU copies and cached vertex arrays are dropped,
// then each stream that has channels gets one buffer in slot 0. The other ring slots stay empty
// until a write finds the current buffer in flight.
void GLES3VBO::UpdateVertexData(const VertexDataView& data)
{
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::Get();
    for (StreamRing& ring : m_Rings)
    {
        for (DataBufferGLES30*& buffer : ring.buffers)
            ReleaseToPool(buffer);
        ring.cpu.clear();
        ring.cpu.shrink_to_fit();
        ring.index = 0;
    }
    // Cached layouts are found by buffer name and offsets. The pool may hand out a released name
    // again, so layouts built on the old buffers must not survive.
    ReleaseVertexArrays();
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        m_Streams[s] = data.streams[s];
        if (data.streams[s].channelMask == 0)
            continue;
        StreamRing& ring = m_Rings[s];
        // Stride times vertex count, so 100 vertices of 32 bytes make 3200 bytes.
        const int32_t size = int32_t(data.vertexCount * data.streams[s].stride);
        DataBufferGLES30* buffer = pool.Acquire(size, StreamKind(unsigned(s)));
        ring.buffers[ring.index] = buffer;
        // Zeroed first, so that the copy has defined contents even when no data is given.
        // MapVertexStream hands out this copy, and Recreate uploads it after a lost context.
        ring.cpu.assign(size_t(size), 0);
        if (data.data != nullptr)
        {
            CopyVertexStreamData(data, ring.cpu.data(), s);
            buffer->Upload(size, ring.cpu.data());
        }
        else
        {
            buffer->Upload(size, nullptr);
        }
        GfxDeviceStats& stats = m_Device.GetRunningStats();
        ++stats.vertexBufferUploads;
        stats.vertexBufferUploadBytes += size;
    }
    m_VertexCount = data.vertexCount;
}

// Indices are 16 bits wide, hence two bytes each. A null index pointer gives an empty buffer and
// an empty CPU copy, whatever the count says.
void GLES3VBO::UpdateIndexData(const IndexBufferView& indices)
{
    const int32_t bytes = indices.indices != nullptr ? int32_t(indices.count * 2) : 0;
    if (m_IndexBuffer != nullptr && m_IndexBuffer->IsInFlight())
    {
        // The GPU may still read the old indices: a buffer of their own.
        ReleaseToPool(m_IndexBuffer);
        ReleaseVertexArrays();
    }
    if (m_IndexBuffer == nullptr)
        m_IndexBuffer = DataBufferPoolGLES30::Get().Acquire(bytes, IndexKind());
    m_IndexBuffer->Upload(bytes, indices.indices);
    // The CPU copy is what DrawVBO checks its range against and converts quads from, and what
    // Recreate uploads after a lost context.
    m_Indices.assign(indices.indices, indices.indices != nullptr ? indices.indices + indices.count : indices.indices);
    GfxDeviceStats& stats = m_Device.GetRunningStats();
    ++stats.indexBufferUploads;
    stats.indexBufferUploadBytes += bytes;
}

// Needs the live context that made the names. After a lost context use ForgetVertexArrays, because
// an old name may by then belong to a new object.
void GLES3VBO::ReleaseVertexArrays()
{
    const GLFunctions& gl = m_Device.GetGL();
    for (VertexArray& array : m_VertexArrays)
    {
        if (array.name != 0)
        {
            gl.glDeleteVertexArrays(1, &array.name);
            ++GetVertexArrayCountsGLES30().deleted;
        }
    }
    m_VertexArrays.clear();
}

void GLES3VBO::ForgetVertexArrays()
{
    m_VertexArrays.clear();
}

// Leaves a vertex-array object bound whose attributes match the set, making one if the cache has
// none. The search is linear, which the kMaxVertexArrays limit keeps short. The counter gives each
// draw a higher number, so the lowest lastUse marks the layout that has gone unused the longest.
void GLES3VBO::BindVertexArray(const VertexAttributeSetGLES30& set)
{
    const GLFunctions& gl = m_Device.GetGL();
    ++m_DrawCounter;
    for (VertexArray& array : m_VertexArrays)
    {
        if (array.set == set)
        {
            gl.glBindVertexArray(array.name);
            array.lastUse = m_DrawCounter;
            ++GetVertexArrayCountsGLES30().reused;
            return;
        }
    }
    // A full cache gives up its least recently drawn layout.
    if (m_VertexArrays.size() >= kMaxVertexArrays)
    {
        auto oldest =
            std::min_element(m_VertexArrays.begin(), m_VertexArrays.end(),
                             [](const VertexArray& a, const VertexArray& b) { return a.lastUse < b.lastUse; });
        gl.glDeleteVertexArrays(1, &oldest->name);
        ++GetVertexArrayCountsGLES30().deleted;
        m_VertexArrays.erase(oldest);
    }
    // The object must be bound before the attributes are applied, since enables and pointers are
    // stored in whichever vertex-array object is bound. It stays bound for the caller's draw.
    VertexArray array;
    array.set = set;
    array.lastUse = m_DrawCounter;
    gl.glGenVertexArrays(1, &array.name);
    gl.glBindVertexArray(array.name);
    // A new object has every attribute off and nothing bound.
    uint32_t mask = 0;
    GLuint lastBuffer = 0;
    ApplyVertexAttributeSetGLES30(gl, set, mask, lastBuffer);
    // The GL_ARRAY_BUFFER binding is not part of the vertex-array object; the pointers have
    // already recorded their buffers, so clearing it loses nothing.
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    ++GetVertexArrayCountsGLES30().made;
    m_VertexArrays.push_back(array);
}

// Shared end of the mesh draw paths: collects the current buffer of each stream, builds the
// attribute set, lets the device prepare its state and then draws from the given index buffer.
// firstIndexByte is an offset in bytes into that buffer, and vertexCount is used for statistics
// only.
void GLES3VBO::DrawIndexed(const VertexChannelBindings& channels, DataBufferGLES30& indexBuffer,
                           uint32_t firstIndexByte, uint32_t indexCount, GfxPrimitiveType topology,
                           uint32_t vertexCount)
{
    const GLFunctions& gl = m_Device.GetGL();
    ChannelSources sources;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamRing& ring = m_Rings[s];
        const DataBufferGLES30* buffer = ring.buffers[ring.index];
        if (m_Streams[s].channelMask != 0 && buffer != nullptr)
            sources.AddInterleaved(m_Streams[s].channelMask, m_Streams[s].stride, buffer->GetName(), 0);
    }
    const VertexAttributeSetGLES30 set = BuildAttributeSet(m_Device, channels, sources);
    m_Device.SetCurrentTopology(topology);
    m_Device.BeforeDrawCall(false);
    BindVertexArray(set);
    // Has to follow BindVertexArray, because the element binding is stored in the bound
    // vertex-array object.
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer.GetName());
    DrawElementsCounted(m_Device, GLMode(topology), GLsizei(indexCount),
                        reinterpret_cast<const void*>(uintptr_t(firstIndexByte)), TriangleCount(topology, indexCount),
                        vertexCount);
    // The element binding belongs to the vertex-array object: cleared there,
    // then the default object is bound again for every other draw path.
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    BindDefaultVertexArray(gl);
    // Marks the current buffer of each stream, including streams the bindings did not read. A
    // later MapVertexStream or GetTransformFeedbackBuffer relies on this mark to move on to
    // another ring slot.
    for (StreamRing& ring : m_Rings)
        if (ring.buffers[ring.index] != nullptr)
            ring.buffers[ring.index]->RecordUse();
    indexBuffer.RecordUse();
}

// Draws a range of the mesh's own indices. A range beyond the CPU copy, a missing index buffer or
// a mesh without vertices draws nothing and reports nothing.
void GLES3VBO::DrawVBO(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount,
                       GfxPrimitiveType topology, uint32_t, uint32_t vertexCount)
{
    // Bytes to indices: firstIndexByte 12 is index 6, so with indexCount 6 the mesh must hold at
    // least 12 indices. The sum is done in size_t to keep large values from wrapping in 32 bits.
    const size_t firstIndex = firstIndexByte / 2;
    if (m_IndexBuffer == nullptr || firstIndex + indexCount > m_Indices.size() || m_VertexCount == 0)
        return;
    if (topology != kPrimitiveQuads)
    {
        DrawIndexed(channels, *m_IndexBuffer, firstIndexByte, indexCount, topology, vertexCount);
        return;
    }
    // Quads (a, b, c, d) become (a, b, c, a, c, d) in a buffer of their own.
    const uint32_t quads = indexCount / 4;
    // Indices past the last whole quad are ignored: 10 indices make 2 quads, and fewer than 4 make
    // none.
    if (quads == 0)
        return;
    m_QuadScratch.resize(size_t(quads) * 6);
    // Each quad yields six 16-bit indices, or 12 bytes, so 2 quads fill 12 indices and 24 bytes.
    ConvertQuadIndicesToTriangles(m_QuadScratch.data(), size_t(quads) * 12, m_Indices.data() + firstIndex, quads);
    DataBufferGLES30* buffer = DataBufferPoolGLES30::Get().Acquire(int32_t(quads * 12), kDataBufferDynamicIndex);
    buffer->Upload(int32_t(quads * 12), m_QuadScratch.data());
    // The scratch buffer begins at the first requested quad, so the byte offset is 0 here, not
    // firstIndexByte.
    DrawIndexed(channels, *buffer, 0, quads * 6, kPrimitiveTriangles, vertexCount);
    // Given back straight after the draw; DrawIndexed has already recorded the use.
    buffer->Release();
}

// Draws the mesh's vertices with indices from the caller, which are uploaded to a pooled buffer
// for this one draw. The vertex range serves just as the vertex count in the statistics and does
// not limit which vertices are read.
void GLES3VBO::DrawCustomIndexed(const VertexChannelBindings& channels, const uint16_t* indices, uint32_t indexCount,
                                 GfxPrimitiveType topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                                 uint32_t)
{
    if (indices == nullptr || indexCount == 0 || m_VertexCount == 0)
        return;
    DataBufferGLES30* buffer = DataBufferPoolGLES30::Get().Acquire(int32_t(indexCount * 2), kDataBufferDynamicIndex);
    buffer->Upload(int32_t(indexCount * 2), indices);
    DrawIndexed(channels, *buffer, 0, indexCount, topology, vertexRangeEnd - vertexRangeBegin);
    buffer->Release();
}

// Rebuilds the GL side after a lost context from the CPU copies of indices and streams. Vertices
// that transform feedback wrote are not in those copies, so stream 0 returns with what the CPU
// last put there and has to be skinned again.
void GLES3VBO::Recreate()
{
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::Get();
    Forget(m_IndexBuffer);
    const int32_t indexBytes = int32_t(m_Indices.size() * 2);
    m_IndexBuffer = pool.Acquire(indexBytes, IndexKind());
    m_IndexBuffer->Upload(indexBytes, m_Indices.empty() ? nullptr : m_Indices.data());
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        StreamRing& ring = m_Rings[s];
        for (DataBufferGLES30*& buffer : ring.buffers)
            Forget(buffer);
        // Just slot 0 is made again; the other slots were cleared above and are filled when the
        // ring next advances.
        ring.index = 0;
        const int32_t size = int32_t(m_VertexCount * m_Streams[s].stride);
        if (m_Streams[s].channelMask == 0 || size <= 0)
            continue;
        ring.buffers[0] = pool.Acquire(size, StreamKind(unsigned(s)));
        ring.buffers[0]->Upload(size, ring.cpu.data());
    }
    ForgetVertexArrays();
}

// Lends the stream's CPU copy for writing and picks the ring slot that UnmapVertexStream will
// fill. The copy keeps its earlier contents, so a caller may change some vertices and leave the
// rest. Nothing reaches GL until the unmap.
bool GLES3VBO::MapVertexStream(VertexStreamMapping& out, unsigned stream)
{
    if (stream >= kMaxVertexStreams || m_Streams[stream].channelMask == 0 || m_VertexCount == 0)
        return false;
    StreamRing& ring = m_Rings[stream];
    const int32_t size = int32_t(m_VertexCount * m_Streams[stream].stride);
    DataBufferGLES30*& current = ring.buffers[ring.index];
    // A buffer that is idle is reused in place. Otherwise the index steps on and wraps, with three
    // slots from 2 to (2 + 1) % 3 = 0, and an empty slot gets a buffer of its own.
    if (current == nullptr || current->IsInFlight())
    {
        // Never written while the GPU may read it: the next of three.
        if (current != nullptr)
            ring.index = (ring.index + 1) % kRingSize;
        DataBufferGLES30*& slot = ring.buffers[ring.index];
        if (slot == nullptr)
            slot = DataBufferPoolGLES30::Get().Acquire(size, StreamKind(stream));
    }
    // The caller writes the CPU copy: a lost context is rebuilt from it, and
    // reading back from a write-only mapping is not allowed.
    out.data = ring.cpu.data();
    out.channelMask = m_Streams[stream].channelMask;
    out.stride = m_Streams[stream].stride;
    out.vertexCount = m_VertexCount;
    m_IsStreamMapped[stream] = true;
    return true;
}

// Sends the whole CPU copy to the slot chosen by MapVertexStream. A partial upload would not do,
// because after a ring step that buffer holds older vertices or none. A call without a matching
// map does nothing.
void GLES3VBO::UnmapVertexStream(unsigned stream)
{
    if (stream >= kMaxVertexStreams || !m_IsStreamMapped[stream])
        return;
    m_IsStreamMapped[stream] = false;
    StreamRing& ring = m_Rings[stream];
    DataBufferGLES30* buffer = ring.buffers[ring.index];
    const int32_t size = int32_t(ring.cpu.size());
    if (buffer == nullptr || size == 0)
        return;
    if (GetGraphicsCaps().gles.mapBuffersForStreams)
    {
        // The ring moved off any buffer in flight, so the unsynchronised map is safe.
        void* mapped =
            buffer->MapRange(0, size, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
        if (mapped != nullptr)
            std::memcpy(mapped, ring.cpu.data(), size_t(size));
        buffer->Unmap();
    }
    else
    {
        buffer->Upload(size, ring.cpu.data());
    }
    GfxDeviceStats& stats = m_Device.GetRunningStats();
    ++stats.vertexBufferUploads;
    stats.vertexBufferUploadBytes += size;
}

// Adds up the GL buffers, idle ring slots included. The CPU copies of vertices and indices are not
// counted.
int GLES3VBO::GetRuntimeMemorySize() const
{
    int bytes = m_IndexBuffer != nullptr ? m_IndexBuffer->GetSize() : 0;
    for (const StreamRing& ring : m_Rings)
        for (const DataBufferGLES30* buffer : ring.buffers)
            if (buffer != nullptr)
                bytes += buffer->GetSize();
    return bytes;
}

// Hands the buffers back to the pool and drops the layouts that name them. DrawVBO draws nothing
// afterwards until UpdateIndexData supplies an index buffer again.
void GLES3VBO::ReleaseBuffers()
{
    ReleaseToPool(m_IndexBuffer);
    for (StreamRing& ring : m_Rings)
    {
        for (DataBufferGLES30*& buffer : ring.buffers)
            ReleaseToPool(buffer);
        ring.cpu.clear();
        ring.index = 0;
    }
    ReleaseVertexArrays();
}

// Returns the name of a buffer for stream 0 that the GPU is to write by transform feedback, and
// makes it the stream's current buffer, so later draws read the skinned vertices. The first call
// after UpdateVertexData replaces the ordinary vertex buffer in slot 0; if that one is in flight
// at the next call, the ring moves to slot 1 and fills it the same way. The VBO keeps ownership of
// the buffer.
GLuint GLES3VBO::GetTransformFeedbackBuffer()
{
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::Get();
    StreamRing& ring = m_Rings[0];
    const int32_t size = int32_t(m_VertexCount * m_Streams[0].stride);
    auto replace = [&](DataBufferGLES30*& slot)
    {
        ReleaseToPool(slot);
        // A vertex-array object may still point at the name given back.
        ReleaseVertexArrays();
        slot = pool.Acquire(size, kDataBufferTransformFeedback);
        slot->EnsureStorage(size);
    };
    DataBufferGLES30*& current = ring.buffers[ring.index];
    if (current == nullptr || current->GetKind() != kDataBufferTransformFeedback)
        replace(current);
    else if (current->IsInFlight())
    {
        ring.index = (ring.index + 1) % kRingSize;
        DataBufferGLES30*& next = ring.buffers[ring.index];
        if (next == nullptr || next->GetKind() != kDataBufferTransformFeedback)
            replace(next);
    }
    DataBufferGLES30* chosen = ring.buffers[ring.index];
    // Transform feedback writes into existing storage and can't allocate it, so the buffer must
    // have its full size before the name is handed out.
    chosen->EnsureStorage(size);
    chosen->RecordUpdate();
    return chosen->GetName();
}

// Marks the stream's current buffer as read by the GPU, as DrawIndexed does for its own draws. An
// unknown or empty stream is ignored.
void GLES3VBO::RecordStreamUse(unsigned stream)
{
    if (stream < kMaxVertexStreams && m_Rings[stream].buffers[m_Rings[stream].index] != nullptr)
        m_Rings[stream].buffers[m_Rings[stream].index]->RecordUse();
}

// The answer holds until the ring advances or the buffers are replaced, so fetch it again for each
// use. It is null for an empty stream or one out of range.
const DataBufferGLES30* GLES3VBO::GetStreamBuffer(unsigned stream) const
{
    return stream < kMaxVertexStreams ? m_Rings[stream].buffers[m_Rings[stream].index] : nullptr;
}

DynamicGLES3VBO::DynamicGLES3VBO(GfxDeviceGLES30& device)
    : m_Device(device)
{
}

DynamicGLES3VBO::~DynamicGLES3VBO()
{
    DropChunkBuffers();
    ReleaseToPool(m_QuadIndexBuffer);
}

// Unmapping comes before the release, because GL does not allow drawing from a buffer that is
// still mapped and the pool may pass it to another user.
void DynamicGLES3VBO::DropChunkBuffers()
{
    if (m_VerticesMapped && m_VertexBuffer != nullptr)
        m_VertexBuffer->Unmap();
    if (m_IndicesMapped && m_IndexBuffer != nullptr)
        m_IndexBuffer->Unmap();
    m_VerticesMapped = m_IndicesMapped = false;
    ReleaseToPool(m_VertexBuffer);
    ReleaseToPool(m_IndexBuffer);
}

// Lends memory for one chunk: a mapped pool buffer when mapping is enabled and the chunk is large
// enough or buffers are forced, otherwise a CPU array. Vertices and indices choose separately, so
// one may be mapped while the other is not. The previous chunk is dropped, and the pointers are
// valid until ReleaseChunk.
bool DynamicGLES3VBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices,
                               DynamicVBORenderMode renderMode, void** outVertices, void** outIndices)
{
    // One chunk at a time: a second request before ReleaseChunk fails. The vertex limit keeps each
    // vertex within reach of a 16-bit index.
    if (m_LendedChunk || maxVertices == 0 || maxVertices > 65535 || channelMask == 0)
        return false;
    DropChunkBuffers();
    m_LastChunkVertices = m_LastChunkIndices = 0;
    m_Vertices.clear();
    m_Indices.clear();

    // Strips are drawn without indices, and quads take theirs from QuadIndexBuffer, so neither
    // mode gets index memory.
    const bool indexed = renderMode != kDrawTriangleStrip && renderMode != kDrawQuads;
    const uint32_t stride = VertexStrideForChannelMask(channelMask);
    // For example, 10 vertices of 20 bytes need 200 bytes and get 256.
    m_VertexBytes = RoundUp64(maxVertices * stride);
    m_IndexBytes = indexed ? RoundUp64(maxIndices * 2) : 0;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool map = caps.gles.mapBuffersForStreams;
    const bool bufferVertices = map && (m_VertexBytes >= kBufferThreshold || caps.forceBufferObjects);
    const bool bufferIndices =
        map && m_IndexBytes != 0 && (m_IndexBytes >= kBufferThreshold || caps.forceBufferObjects);
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::Get();
    // Explicit flushing lets ReleaseChunk hand over just the part that was written, which is often
    // less than the maximum asked for. Unsynchronised means that GL does not wait for earlier use
    // of the buffer.
    const GLbitfield access =
        GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
    void* vertices = nullptr;
    void* indices = nullptr;
    if (bufferVertices)
    {
        m_VertexBuffer = pool.Acquire(int32_t(m_VertexBytes), kDataBufferDynamicVertex);
        vertices = m_VertexBuffer->MapRange(0, int32_t(m_VertexBytes), access);
        m_VerticesMapped = vertices != nullptr;
    }
    // Reached for small chunks and also when mapping failed. In the second case m_VertexBuffer is
    // still held, and ReleaseChunk gives it back before it decides on an upload.
    if (vertices == nullptr)
    {
        m_Vertices.resize(m_VertexBytes);
        vertices = m_Vertices.data();
    }
    if (bufferIndices)
    {
        m_IndexBuffer = pool.Acquire(int32_t(m_IndexBytes), kDataBufferDynamicIndex);
        indices = m_IndexBuffer->MapRange(0, int32_t(m_IndexBytes), access);
        m_IndicesMapped = indices != nullptr;
    }
    if (indices == nullptr && m_IndexBytes != 0)
    {
        m_Indices.resize(m_IndexBytes / 2);
        indices = m_Indices.data();
    }
    *outVertices = vertices;
    // Callers of modes without indices may pass null here; if they pass a pointer, it receives
    // null.
    if (outIndices != nullptr)
        *outIndices = indices;
    m_LendedChunk = true;
    m_LastRenderMode = renderMode;
    m_LastChunkShaderChannelMask = channelMask;
    m_LastChunkStride = stride;
    return true;
}

// Ends the loan and readies what was written for DrawChunk: mapped memory is flushed and unmapped,
// a large CPU array is uploaded, and a small one stays in client memory. Without a chunk on loan
// the call does nothing.
void DynamicGLES3VBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    if (!m_LendedChunk)
        return;
    m_LendedChunk = false;
    // Keeps the division below from dividing by zero.
    const uint32_t stride = std::max(1u, m_LastChunkStride);
    // The clamp is against the rounded allocation: 256 bytes at stride 20 allow 12 vertices, even
    // if 10 were requested.
    actualVertices = std::min(actualVertices, m_VertexBytes / stride);
    actualIndices = std::min(actualIndices, m_IndexBytes / 2);
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::Get();

    const uint32_t vertexBytes = actualVertices * stride;
    if (m_VerticesMapped)
    {
        m_VertexBuffer->FlushRange(0, int32_t(std::min(RoundUp64(vertexBytes), m_VertexBytes)));
        m_VertexBuffer->Unmap();
        m_VerticesMapped = false;
    }
    else
    {
        ReleaseToPool(m_VertexBuffer);
        if (vertexBytes >= kBufferThreshold)
        {
            m_VertexBuffer = pool.Acquire(int32_t(RoundUp64(vertexBytes)), kDataBufferDynamicVertex);
            // Reading the rounded size stays inside m_Vertices, since GetChunk sized that array to
            // a multiple of 64 no smaller than this.
            m_VertexBuffer->UploadRange(0, int32_t(RoundUp64(vertexBytes)), m_Vertices.data());
        }
    }
    const uint32_t indexBytes = actualIndices * 2;
    if (m_IndicesMapped)
    {
        m_IndexBuffer->FlushRange(0, int32_t(std::min(RoundUp64(indexBytes), m_IndexBytes)));
        m_IndexBuffer->Unmap();
        m_IndicesMapped = false;
    }
    else
    {
        ReleaseToPool(m_IndexBuffer);
        if (indexBytes >= kBufferThreshold)
        {
            m_IndexBuffer = pool.Acquire(int32_t(RoundUp64(indexBytes)), kDataBufferDynamicIndex);
            m_Indices.resize(RoundUp64(indexBytes) / 2);
            m_IndexBuffer->UploadRange(0, int32_t(RoundUp64(indexBytes)), m_Indices.data());
        }
    }
    m_LastChunkVertices = actualVertices;
    m_LastChunkIndices = actualIndices;
}

// Returns an index buffer that draws consecutive groups of four vertices as triangle pairs. The
// pattern does not depend on the chunk, so a buffer made for more quads serves smaller ones too,
// and it is rebuilt only when it is too small.
DataBufferGLES30* DynamicGLES3VBO::QuadIndexBuffer(uint32_t vertices)
{
    const uint32_t quads = vertices / 4;
    const int32_t bytes = int32_t(quads * 12);
    if (m_QuadIndexBuffer != nullptr && m_QuadIndexBuffer->GetSize() >= bytes)
        return m_QuadIndexBuffer;
    std::vector<uint16_t> indices(size_t(quads) * 6);
    for (uint32_t k = 0; k < quads; ++k)
    {
        // Quad k starts at vertex 4k, so k = 1 gives 5, 6, 4, 6, 7, 4. With at most 65535 vertices
        // there are 16383 quads and the highest index is 65531, which still fits 16 bits.
        const uint16_t v = uint16_t(4 * k);
        const uint16_t quad[6] = {uint16_t(v + 1), uint16_t(v + 2), v, uint16_t(v + 2), uint16_t(v + 3), v};
        std::copy(quad, quad + 6, indices.begin() + ptrdiff_t(k) * 6);
    }
    // A buffer in flight is swapped for another instead of being overwritten under the GPU; an
    // idle one is kept and grown by the upload.
    if (m_QuadIndexBuffer != nullptr && m_QuadIndexBuffer->IsInFlight())
        ReleaseToPool(m_QuadIndexBuffer);
    if (m_QuadIndexBuffer == nullptr)
        m_QuadIndexBuffer = DataBufferPoolGLES30::Get().Acquire(bytes, kDataBufferStaticIndex);
    m_QuadIndexBuffer->Upload(bytes, indices.data());
    return m_QuadIndexBuffer;
}

// Draws the last released chunk and may be called again for the same chunk, since its buffers and
// arrays are kept until the next GetChunk. It draws nothing while a chunk is on loan or when the
// last one had no vertices.
void DynamicGLES3VBO::DrawChunk(const VertexChannelBindings& channels)
{
    if (m_LendedChunk || m_LastChunkVertices == 0)
        return;
    const GLFunctions& gl = m_Device.GetGL();
    ChannelSources sources;
    // Without a buffer the name is 0 and the base is the address of m_Vertices, so that array must
    // not be resized before the draw.
    if (m_VertexBuffer != nullptr)
        sources.AddInterleaved(m_LastChunkShaderChannelMask, m_LastChunkStride, m_VertexBuffer->GetName(), 0);
    else
        sources.AddInterleaved(m_LastChunkShaderChannelMask, m_LastChunkStride, 0,
                               uint64_t(uintptr_t(m_Vertices.data())));
    const VertexAttributeSetGLES30 set = BuildAttributeSet(m_Device, channels, sources);

    GfxPrimitiveType topology = kPrimitiveTriangles;
    switch (m_LastRenderMode)
    {
    case kDrawTriangleStrip:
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
        break;
    }
    m_Device.SetCurrentTopology(topology);
    m_Device.BeforeDrawCall(false);
    // Client memory is only drawn from the default vertex-array object.
    uint32_t& mask = GetGLESEnabledAttributeMask();
    GLuint lastBuffer = 0;
    // Makes the real binding agree with lastBuffer = 0. Otherwise a client-memory set, whose
    // buffer is also 0, would skip its bind and have its addresses read as offsets into some other
    // buffer.
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    ApplyVertexAttributeSetGLES30(gl, set, mask, lastBuffer);

    DataBufferGLES30* indexBuffer = m_IndexBuffer;
    // GetChunk gave this mode no index memory, so the shared quad pattern steps in.
    if (m_LastRenderMode == kDrawQuads)
        indexBuffer = QuadIndexBuffer(m_LastChunkVertices);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer != nullptr ? indexBuffer->GetName() : 0);
    // With an element buffer bound, null means offset 0 in it; without one, GL reads the indices
    // from this client address.
    const void* indices = indexBuffer != nullptr || m_Indices.empty() ? nullptr : m_Indices.data();
    const uint32_t n = m_LastChunkIndices;
    const uint32_t v = m_LastChunkVertices;
    int triangles = 0;
    switch (m_LastRenderMode)
    {
    case kDrawIndexedTriangles:
    case kDrawIndexedQuadsAsTriangles:
        DrawElementsCounted(m_Device, GL_TRIANGLES, GLsizei(n), indices, int(n / 3), v);
        break;
    case kDrawTriangleStrip:
        // Has no indices, so it bypasses DrawElementsCounted: the draw is counted here, but its
        // time is not added to drawTime.
        if (!m_Device.DropsDrawing())
            gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(v));
        triangles = v >= 2 ? int(v - 2) : 0;
        m_Device.GetRunningStats().AddDrawCall(triangles, int(v));
        break;
    case kDrawQuads:
        // 8 vertices make 8 / 4 * 6 = 12 indices and 4 triangles.
        DrawElementsCounted(m_Device, GL_TRIANGLES, GLsizei(v / 4 * 6), nullptr, int(v / 2), v);
        break;
    case kDrawIndexedTriangleStrip:
        DrawElementsCounted(m_Device, GL_TRIANGLE_STRIP, GLsizei(n), indices, n >= 2 ? int(n - 2) : 0, v);
        break;
    case kDrawIndexedLines:
        DrawElementsCounted(m_Device, GL_LINES, GLsizei(n), indices, int(n / 2), v);
        break;
    case kDrawIndexedPoints:
        DrawElementsCounted(m_Device, GL_POINTS, GLsizei(n), indices, int(n), v);
        break;
    default:
        m_Device.GetRunningStats().AddDrawCall(0, int(v));
        break;
    }
    // Uses the local indexBuffer, so the quad pattern buffer is marked too and QuadIndexBuffer
    // will not overwrite it while in flight.
    for (DataBufferGLES30* buffer : {m_VertexBuffer, indexBuffer})
        if (buffer != nullptr)
            buffer->RecordUse();
    // Later draws from client memory need both bindings at 0, or GL would take their addresses for
    // buffer offsets.
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Chunk contents are not restored after a lost context: with the counts at zero DrawChunk draws
// nothing until a new chunk has been filled. The mapped flags are cleared as well, so
// DropChunkBuffers won't try to unmap memory that went with the context.
void DynamicGLES3VBO::Recreate()
{
    Forget(m_VertexBuffer);
    Forget(m_IndexBuffer);
    Forget(m_QuadIndexBuffer);
    m_VerticesMapped = m_IndicesMapped = false;
    m_LastChunkVertices = m_LastChunkIndices = 0;
}
