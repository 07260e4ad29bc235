/*
 * Wraps GL buffer objects and recycles them through a pool sorted by kind and size. A caller
 * acquires a buffer, fills it by upload or mapping, draws with it, records the use and then
 * releases it. The recorded frame, compared with the pool's frame counter, decides whether a
 * released buffer must wait or may be handed out again. Buffers call GL through their pool's
 * function table and add to its created and deleted counts. Each upload, map, flush or unmap
 * leaves its target bound to 0, so callers bind again before drawing.
 */
#include "Runtime/GfxDevice/GLES3/DataBufferGLES30.h"

#include "Runtime/Core/Logging/Assert.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <algorithm>
#include <cstring>

namespace
{
struct KindGL
{
    GLenum target;
    GLenum usage;
};

// Indexed directly by kind, so the rows must stay in the order of DataBufferKind.
constexpr KindGL kKinds[kDataBufferKindCount] = {
    {GL_ARRAY_BUFFER, GL_STATIC_DRAW},
    {GL_ARRAY_BUFFER, GL_DYNAMIC_DRAW},
    {GL_TRANSFORM_FEEDBACK_BUFFER, GL_STATIC_COPY},
    {GL_ELEMENT_ARRAY_BUFFER, GL_STATIC_DRAW},
    {GL_ELEMENT_ARRAY_BUFFER, GL_DYNAMIC_DRAW},
    {GL_UNIFORM_BUFFER, GL_STATIC_DRAW},
    {GL_UNIFORM_BUFFER, GL_DYNAMIC_DRAW},
};

bool IsKnownKind(int32_t kind)
{
    // The unsigned cast folds both range checks into one: -1 becomes 4294967295 and fails just as
    // 7 does.
    return uint32_t(kind) < uint32_t(kDataBufferKindCount);
}

const void* AllocationKey(GLuint name)
{
    // Serves as an identity for the memory records: name 5 becomes 0xC0000005. Registering and
    // unregistering must build it from the same name, so a record has to be removed before m_Name
    // changes.
    return reinterpret_cast<const void*>(uintptr_t(name | 0xC0000000u));
}

// Frames an unused free buffer lives: one frame fewer per 6000 bytes, at
// most 50 fewer, counted against 59.
constexpr float kPurgeAge = 59.0f;
// A 60000-byte buffer gets about 10 frames from its size and so reaches 59 after about 49 idle
// frames; from 300000 bytes up the cap of 50 leaves about 9.
constexpr float kBytesPerFrame = 0.00016666666f;
constexpr float kMaxSizeFrames = 50.0f;
} // namespace

GLenum DataBufferTarget(int32_t kind)
{
    return IsKnownKind(kind) ? kKinds[kind].target : GL_COPY_WRITE_BUFFER;
}

GLenum DataBufferUsage(int32_t kind)
{
    return IsKnownKind(kind) ? kKinds[kind].usage : GL_DYNAMIC_DRAW;
}

DataBufferGLES30::DataBufferGLES30(DataBufferPoolGLES30& pool, int32_t size, int32_t kind)
    : m_Pool(pool),
      m_Size(size),
      m_Kind(kind)
{
    // An unknown kind is logged, yet construction goes on with the fallback target and usage. Such
    // a buffer cannot pass through the pool, whose Acquire and Release assert on the kind.
    if (!IsKnownKind(kind))
    {
        ConsolePrintf("ERROR: Invalid DataBufferGLES30 binding: %d", int(kind));
        ConsolePrintf("ERROR: Invalid DataBufferGLES30 usage: %d", int(kind));
    }
    m_Target = DataBufferTarget(kind);
    m_Usage = DataBufferUsage(kind);
    GL().glGenBuffers(1, &m_Name);
    ++m_Pool.m_Created;
}

DataBufferGLES30::~DataBufferGLES30()
{
    // A zero name means ForgetName has detached the object from GL, so there is nothing to delete
    // or count.
    if (m_Name != 0)
    {
        if (m_HasStorage)
            UnregisterExternalAllocation(AllocationKey(m_Name));
        GL().glDeleteBuffers(1, &m_Name);
        ++m_Pool.m_Deleted;
    }
}

const GLFunctions& DataBufferGLES30::GL() const
{
    return m_Pool.GL();
}

void DataBufferGLES30::Release()
{
    m_Pool.Release(this);
}

void DataBufferGLES30::Upload(int32_t size, const void* data)
{
    const GLFunctions& gl = GL();
    gl.glBindBuffer(m_Target, m_Name);
    gl.glBufferData(m_Target, GLsizeiptr(size), data, m_Usage);
    gl.glBindBuffer(m_Target, 0);
    // A repeated upload replaces the old storage, so its record goes first and each buffer keeps
    // one record. m_Size changes here too, and the pool files free buffers under that size, so
    // upload only to a buffer that is not in the free lists.
    if (m_HasStorage)
        UnregisterExternalAllocation(AllocationKey(m_Name));
    RegisterExternalAllocation(AllocationKey(m_Name), size_t(std::max(size, 0)), this, __FILE__, __LINE__);
    m_Size = size;
    m_FrameAllocated = uint32_t(m_Pool.m_Frame);
    m_HasStorage = true;
}

void DataBufferGLES30::EnsureStorage(int32_t size)
{
    // Storage only grows here, and growing discards the old contents; a request that already fits
    // leaves both size and data alone.
    if (!m_HasStorage || m_Size < size)
        Upload(size, nullptr);
}

void DataBufferGLES30::UploadRange(int32_t offset, int32_t length, const void* data)
{
    if (!m_HasStorage)
    {
        // A first write that covers the whole buffer allocates and fills in one call. Any other
        // first write needs storage of the full m_Size beforehand: for a new 100-byte buffer,
        // writing 40 bytes at 0 allocates 100 and then fills 40.
        if (offset == 0 && length == m_Size)
        {
            Upload(length, data);
            RecordUpdate();
            return;
        }
        Upload(m_Size, nullptr);
    }
    const GLFunctions& gl = GL();
    gl.glBindBuffer(m_Target, m_Name);
    if (GetGraphicsCaps().forceBufferObjects)
    {
        // Only the written range is given up: the rest of the buffer keeps
        // its data. A buffer the GPU may still read is mapped synchronised.
        GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT;
        if (!IsInFlight())
            access |= GL_MAP_UNSYNCHRONIZED_BIT;
        void* mapped = gl.glMapBufferRange(m_Target, offset, length, access);
        if (mapped != nullptr)
            std::memcpy(mapped, data, size_t(length));
        gl.glUnmapBuffer(m_Target);
    }
    else
    {
        gl.glBufferSubData(m_Target, offset, length, data);
    }
    gl.glBindBuffer(m_Target, 0);
    RecordUpdate();
}

void* DataBufferGLES30::MapRange(int32_t offset, int32_t length, GLbitfield access)
{
    if (!m_HasStorage)
        Upload(m_Size, nullptr);
    const GLFunctions& gl = GL();
    gl.glBindBuffer(m_Target, m_Name);
    if ((access & GL_MAP_UNSYNCHRONIZED_BIT) != 0 && IsInFlight())
    {
        // Unsynchronised writes into storage the GPU may still be reading
        // (drawn from this or the previous frame) would change what an
        // earlier draw shows. Callers move on to another buffer first; should
        // one not, a map that gives up the whole buffer orphans it (fresh
        // storage under the same name, the old storage lives until the GPU
        // is done with it), and a map of a range waits for the GPU instead.
        if ((access & GL_MAP_INVALIDATE_BUFFER_BIT) != 0)
            gl.glBufferData(m_Target, GLsizeiptr(m_Size), nullptr, m_Usage);
        else
            access &= ~GLbitfield(GL_MAP_UNSYNCHRONIZED_BIT);
    }
    void* mapped = gl.glMapBufferRange(m_Target, offset, length, access);
    // The mapping belongs to the buffer object and not to the binding, so the pointer outlives
    // this unbind; FlushRange and Unmap bind the same name again.
    gl.glBindBuffer(m_Target, 0);
    return mapped;
}

void DataBufferGLES30::FlushRange(int32_t offset, int32_t length)
{
    const GLFunctions& gl = GL();
    gl.glBindBuffer(m_Target, m_Name);
    // GL counts this offset from the start of the mapped range, not of the buffer, and requires a
    // mapping made with GL_MAP_FLUSH_EXPLICIT_BIT.
    gl.glFlushMappedBufferRange(m_Target, offset, length);
    gl.glBindBuffer(m_Target, 0);
}

void DataBufferGLES30::Unmap()
{
    const GLFunctions& gl = GL();
    gl.glBindBuffer(m_Target, m_Name);
    gl.glUnmapBuffer(m_Target);
    gl.glBindBuffer(m_Target, 0);
    RecordUpdate();
}

void DataBufferGLES30::ForgetName()
{
    // The record must go while m_Name still yields its key. With the name then zeroed, the
    // destructor skips glDeleteBuffers, which could otherwise hit an unrelated buffer of a newer
    // context.
    if (m_Name != 0 && m_HasStorage)
        UnregisterExternalAllocation(AllocationKey(m_Name));
    m_Name = 0;
    m_HasStorage = false;
}

void DataBufferGLES30::RecordUpdate()
{
    m_FrameLastUpdate = uint32_t(m_Pool.m_Frame);
}

void DataBufferGLES30::RecordUse()
{
    m_FrameLastUse = uint32_t(m_Pool.m_Frame);
}

bool DataBufferGLES30::IsInFlight() const
{
    // A use in frame 10 counts as in flight during frames 10 and 11 and no longer in frame 12. The
    // test relies on RecordUse having been called after the draw.
    return uint32_t(m_Pool.m_Frame) - m_FrameLastUse < 2u;
}

DataBufferPoolGLES30& DataBufferPoolGLES30::Get()
{
    // Held by a pointer that is never deleted, so the pool's destructor does not run for it at
    // process exit.
    static DataBufferPoolGLES30* pool = new DataBufferPoolGLES30();
    return *pool;
}

DataBufferPoolGLES30::~DataBufferPoolGLES30()
{
    for (DataBufferGLES30* buffer : m_Pending)
        delete buffer;
    for (auto& map : m_Free)
        for (auto& entry : map)
            delete entry.second;
}

const GLFunctions& DataBufferPoolGLES30::GL() const
{
    const GLFunctions* gl = m_GL != nullptr ? m_GL : GetActiveGLFunctions();
    ORVEX_ASSERT(gl != nullptr, "no GL table is active");
    return *gl;
}

DataBufferGLES30* DataBufferPoolGLES30::Acquire(int32_t size, int32_t kind)
{
    ORVEX_ASSERT(IsKnownKind(kind), "pooled buffers are of kinds 0..6");
    auto& map = m_Free[kind];
    auto found = map.lower_bound(size);
    // The smallest sufficient buffer is taken only if it is below twice the request: asking for
    // 1000 accepts 1000 to 1999 bytes. The 64-bit product cannot overflow for large sizes. The
    // result may be bigger than asked for and still hold old data.
    if (found != map.end() && int64_t(found->first) < 2 * int64_t(size))
    {
        DataBufferGLES30* buffer = found->second;
        map.erase(found);
        return buffer;
    }
    return new DataBufferGLES30(*this, size, kind);
}

void DataBufferPoolGLES30::Release(DataBufferGLES30* buffer)
{
    if (buffer == nullptr)
        return;
    ORVEX_ASSERT(IsKnownKind(buffer->GetKind()), "pooled buffers are of kinds 0..6");
    // A buffer the GPU may still read waits in m_Pending, where Acquire does not look.
    if (buffer->IsInFlight())
        m_Pending.push_back(buffer);
    else
        m_Free[buffer->GetKind()].emplace(buffer->GetSize(), buffer);
}

void DataBufferPoolGLES30::EndFrame()
{
    ++m_Frame;
    for (size_t i = 0; i < m_Pending.size();)
    {
        DataBufferGLES30* buffer = m_Pending[i];
        if (uint32_t(m_Frame) - buffer->GetLastUseFrame() > 1u)
        {
            // The last entry fills the gap and i stays put, so the moved entry is examined next.
            // The order of the pending list does not matter.
            m_Pending[i] = m_Pending.back();
            m_Pending.pop_back();
            m_Free[buffer->GetKind()].emplace(buffer->GetSize(), buffer);
        }
        else
        {
            ++i;
        }
    }
    if (m_Frame % 10 != 0)
        return;
    for (auto& map : m_Free)
    {
        for (auto it = map.begin(); it != map.end();)
        {
            DataBufferGLES30* buffer = it->second;
            // Idle time runs from the last recorded use, not from the release.
            const float age = float(uint32_t(m_Frame) - buffer->GetLastUseFrame()) +
                              std::min(float(buffer->GetSize()) * kBytesPerFrame, kMaxSizeFrames);
            if (age >= kPurgeAge)
            {
                it = map.erase(it);
                delete buffer;
            }
            else
            {
                ++it;
            }
        }
    }
}

void DataBufferPoolGLES30::ForgetAll()
{
    auto forget = [](DataBufferGLES30* buffer)
    {
        buffer->ForgetName();
        delete buffer;
    };
    // Buffers still held by callers are in neither list, so their holders must forget them
    // separately.
    for (DataBufferGLES30* buffer : m_Pending)
        forget(buffer);
    m_Pending.clear();
    for (auto& map : m_Free)
    {
        for (auto& entry : map)
            forget(entry.second);
        map.clear();
    }
}

void DataBufferPoolGLES30::DeleteAll(const GLFunctions& gl)
{
    // Each buffer's destructor fetches its table from the pool, so the given one is installed for
    // the deletes and the former one put back afterwards.
    const GLFunctions* saved = m_GL;
    m_GL = &gl;
    for (DataBufferGLES30* buffer : m_Pending)
        delete buffer;
    m_Pending.clear();
    for (auto& map : m_Free)
    {
        for (auto& entry : map)
            delete entry.second;
        map.clear();
    }
    m_GL = saved;
}

size_t DataBufferPoolGLES30::GetFreeCount(int32_t kind) const
{
    return IsKnownKind(kind) ? m_Free[kind].size() : 0;
}
