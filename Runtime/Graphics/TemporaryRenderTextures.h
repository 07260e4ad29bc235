#pragma once

// The pool of render textures the render loops borrow for a frame: Get hands
// out a free texture of the same settings (the oldest released first) or
// makes a new one; Release gives it back; GarbageCollect destroys textures
// left idle for too long. Textures are held by instance id, so one destroyed
// elsewhere is simply gone from the pool.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <set>

class FixedSizeBlockAllocator;
class RenderTexture;

// Get flags.
enum TemporaryRenderTextureFlags
{
    kTempRTCube = 1 << 0,
    // Contents need not survive when a pooled texture is handed out again.
    kTempRTDiscardOnReuse = 1 << 1,
    kTempRTDepthSurfaceRequest = 1 << 2,
};

// Get's read/write mode.
enum TemporaryRenderTextureReadWrite
{
    kTempRTReadWriteDefault = 0, // sRGB in linear colour space
    kTempRTReadWriteLinear = 1,
    kTempRTReadWriteSRGB = 2,
};

class TemporaryRenderTextures
{
public:
    TemporaryRenderTextures();
    ~TemporaryRenderTextures();
    TemporaryRenderTextures(const TemporaryRenderTextures&) = delete;
    TemporaryRenderTextures& operator=(const TemporaryRenderTextures&) = delete;

    // A width or height of 0 takes the current camera's; -n takes it divided
    // by n. Null for a request that cannot be met (no message).
    RenderTexture* Get(int width, int height, int depthFormat, int colorFormat, int flags = 0,
                       int readWrite = kTempRTReadWriteDefault, int antiAliasing = 1);
    // Foreign textures are refused with an error.
    void Release(RenderTexture* rt);
    // Destroys free textures idle for more than maxFrames collections.
    void GarbageCollect(int maxFrames);
    // Destroys every pooled texture, in use or free.
    void ReleaseAll();

    size_t GetFreeCount() const;
    size_t GetInUseCount() const { return m_InUse.size(); }
    int GetCreatedCount() const { return m_CreatedCount; }
    uint32_t GetFrame() const { return m_Frame; }

private:
    struct FreeEntry
    {
        FreeEntry* prev;
        FreeEntry* next;
        uint32_t frame;
        int32_t instanceID;
    };
    static_assert(sizeof(FreeEntry) == 24, "free-list nodes fill the pool's 24-byte blocks");

    void Unlink(FreeEntry* entry);

    std::unique_ptr<FixedSizeBlockAllocator> m_NodePool;
    FreeEntry* m_FreeHead = nullptr; // oldest release
    FreeEntry* m_FreeTail = nullptr;
    std::set<int> m_InUse;
    int m_CreatedCount = 0;
    uint32_t m_Frame = 0;
};

// The process's pool: created at engine start, emptied and deleted at shutdown.
void InitTemporaryRenderTextures();
void CleanupTemporaryRenderTextures();
// Null outside Init/Cleanup.
TemporaryRenderTextures* GetTemporaryRenderTextures();
