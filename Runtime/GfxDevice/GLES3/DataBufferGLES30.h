#pragma once

// GL buffer objects of the ES 3.0 device, recycled through one process-wide
// pool by kind and size instead of being created and deleted per use. A
// buffer the GPU may still read (used in this or the previous frame) is never
// handed out again before a frame has passed; unused free buffers age out,
// larger ones sooner. Main thread only (the thread that owns the context).

#include "Runtime/GfxDevice/GLES/GLFunctions.h"

#include <cstdint>
#include <map>
#include <vector>

enum DataBufferKind : int32_t
{
    kDataBufferStaticVertex = 0,
    kDataBufferDynamicVertex = 1,
    kDataBufferTransformFeedback = 2,
    kDataBufferStaticIndex = 3,
    kDataBufferDynamicIndex = 4,
    kDataBufferStaticUniform = 5,
    kDataBufferDynamicUniform = 6,
    kDataBufferKindCount = 7,
};

// GL target and usage of a kind; other values log both errors and give
// GL_COPY_WRITE_BUFFER / GL_DYNAMIC_DRAW.
GLenum DataBufferTarget(int32_t kind);
GLenum DataBufferUsage(int32_t kind);

class DataBufferPoolGLES30;

class DataBufferGLES30
{
public:
    // Generates the GL name; no storage yet.
    DataBufferGLES30(DataBufferPoolGLES30& pool, int32_t size, int32_t kind);
    ~DataBufferGLES30();
    DataBufferGLES30(const DataBufferGLES30&) = delete;
    DataBufferGLES30& operator=(const DataBufferGLES30&) = delete;

    // Gives the buffer back to its pool (it may be reused at once or after a frame).
    void Release();

    // Whole new storage of the size (data or none); records the GL memory.
    void Upload(int32_t size, const void* data);
    // Storage of at least the size.
    void EnsureStorage(int32_t size);
    // Writes a range; only that range's old contents are given up.
    void UploadRange(int32_t offset, int32_t length, const void* data);
    // Maps a range for writing. A buffer in flight is never mapped
    // unsynchronised (see the definition).
    void* MapRange(int32_t offset, int32_t length, GLbitfield access);
    void FlushRange(int32_t offset, int32_t length);
    void Unmap();

    void RecordUpdate();
    // Every user calls this after a draw or transform-feedback pass that read
    // or wrote the buffer.
    void RecordUse();
    bool IsInFlight() const;

    GLuint GetName() const { return m_Name; }
    int32_t GetSize() const { return m_Size; }
    int32_t GetKind() const { return m_Kind; }
    GLenum GetTarget() const { return m_Target; }
    bool HasStorage() const { return m_HasStorage; }
    uint32_t GetLastUseFrame() const { return m_FrameLastUse; }
    // After a lost context: the name is gone with it, never deleted.
    void ForgetName();

private:
    const GLFunctions& GL() const;

    DataBufferPoolGLES30& m_Pool;
    GLuint m_Name = 0;
    int32_t m_Size = 0;
    int32_t m_Kind = 0;
    GLenum m_Target = 0;
    GLenum m_Usage = 0;
    bool m_HasStorage = false;
    uint32_t m_FrameAllocated = 0;
    uint32_t m_FrameLastUpdate = 0;
    uint32_t m_FrameLastUse = 0;
};

class DataBufferPoolGLES30
{
public:
    // The process's pool, made on first use.
    static DataBufferPoolGLES30& Get();

    DataBufferPoolGLES30() = default;
    // Deletes every buffer it still owns.
    ~DataBufferPoolGLES30();
    DataBufferPoolGLES30(const DataBufferPoolGLES30&) = delete;
    DataBufferPoolGLES30& operator=(const DataBufferPoolGLES30&) = delete;

    // A free buffer of the kind of at least the size and below twice it, else
    // a new one (without storage). Kinds 0..6 only.
    DataBufferGLES30* Acquire(int32_t size, int32_t kind);
    void Release(DataBufferGLES30* buffer);
    // Frame step: pending buffers idle for a frame become free; every tenth
    // frame free buffers unused for long are deleted.
    void EndFrame();
    // After a lost context: every owned record is freed without GL deletes.
    void ForgetAll();
    // When a device goes: every buffer the pool still owns is deleted through
    // that device's GL while its context is current, so a later device never
    // gets a name of a context that is gone.
    void DeleteAll(const GLFunctions& gl);

    int32_t GetFrame() const { return m_Frame; }
    // Buffer objects created (glGenBuffers) and deleted by the pool so far.
    uint64_t GetCreatedCount() const { return m_Created; }
    uint64_t GetDeletedCount() const { return m_Deleted; }
    size_t GetPendingCount() const { return m_Pending.size(); }
    size_t GetFreeCount(int32_t kind) const;

    // The GL table the buffers call through (the active one when unset).
    void SetGLFunctions(const GLFunctions* gl) { m_GL = gl; }
    const GLFunctions& GL() const;

private:
    friend class DataBufferGLES30;

    int32_t m_Frame = 0;
    std::vector<DataBufferGLES30*> m_Pending;
    std::multimap<int32_t, DataBufferGLES30*> m_Free[kDataBufferKindCount];
    const GLFunctions* m_GL = nullptr;
    uint64_t m_Created = 0;
    uint64_t m_Deleted = 0;
};
