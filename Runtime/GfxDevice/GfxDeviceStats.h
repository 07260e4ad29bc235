#pragma once

// What a device counts while it works: per-frame draw, buffer, target and
// batching counters and times (reset each frame), the screen parameters and
// memory estimates (kept). Written by the thread that owns the device.

#include <cstdint>

class GfxDeviceStats
{
public:
    GfxDeviceStats();
    virtual ~GfxDeviceStats() {}

    // Stores the size; a negative bytes or samples argument keeps the stored
    // value. Screen memory = width x height x (front + max(samples, 1) x (back + depth)).
    virtual void SetScreenParams(int width, int height, int backBufferBytes, int frontBufferBytes, int depthBytes,
                                 int samples);
    virtual void Reserved() {}

    // One draw of primitives (counted as triangles too) and vertices.
    void AddDrawCall(int primitives, int vertices)
    {
        ++drawCalls;
        triangles += primitives;
        this->primitives += primitives;
        this->vertices += vertices;
    }
    // A batch of calls draws: one batch, calls batched draw calls.
    void AddBatch(int batchedTriangles, int batchedVertices, int calls)
    {
        ++batches;
        batchedDrawCalls += calls;
        this->batchedTriangles += batchedTriangles;
        this->batchedVertices += batchedVertices;
    }

    // Zeroes the per-frame part (render-target changes through camera time).
    void ResetFrameCounters();
    // Copies the per-frame part and both accumulated times from other.
    void CopyFrameCounters(const GfxDeviceStats& other);
    // Everything back to the constructed state.
    void Clear();

    // Per frame, device side.
    int32_t renderTargetChanges;
    int32_t vertexBufferUploads;
    int32_t vertexBufferUploadBytes;
    int32_t indexBufferUploads;
    int32_t indexBufferUploadBytes;
    int32_t drawCalls;
    int32_t triangles;
    int32_t primitives;
    int32_t vertices;
    int32_t batches;
    int32_t batchedDrawCalls;
    int32_t batchedTriangles;
    int32_t batchedVertices;
    // Monotonic clock ticks (nanoseconds).
    int64_t drawTime;
    int64_t batchingTime;
    // Per frame, main-thread side.
    int32_t shadowCasters;
    int64_t cameraTime;

    int32_t screenWidth;
    int32_t screenHeight;
    int32_t frontBufferBytes;
    int32_t backBufferBytes;
    int32_t depthBytes;
    int32_t antiAliasingSamples;
    int32_t screenMemoryBytes;
    int64_t renderTextureMemoryBytes;

    // Seconds since start-up when the frame timer started.
    double timerStart;
    // Seconds accumulated between BeginFrameStats and EndFrameStats.
    float frameTime;
    // Seconds accumulated by a render thread, when there is one.
    float renderThreadTime;
    bool timerRunning;
};
