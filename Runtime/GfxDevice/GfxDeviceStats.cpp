#include "Runtime/GfxDevice/GfxDeviceStats.h"

GfxDeviceStats::GfxDeviceStats()
{
    Clear();
}

void GfxDeviceStats::Clear()
{
    ResetFrameCounters();
    screenWidth = 64;
    screenHeight = 64;
    frontBufferBytes = 4;
    backBufferBytes = 4;
    depthBytes = 4;
    antiAliasingSamples = 0;
    screenMemoryBytes = 64 * 64 * (4 + 1 * (4 + 4));
    renderTextureMemoryBytes = 0;
    timerStart = 0.0;
    frameTime = 0.0f;
    renderThreadTime = 0.0f;
    timerRunning = false;
}

void GfxDeviceStats::ResetFrameCounters()
{
    renderTargetChanges = 0;
    vertexBufferUploads = 0;
    vertexBufferUploadBytes = 0;
    indexBufferUploads = 0;
    indexBufferUploadBytes = 0;
    drawCalls = 0;
    triangles = 0;
    primitives = 0;
    vertices = 0;
    batches = 0;
    batchedDrawCalls = 0;
    batchedTriangles = 0;
    batchedVertices = 0;
    drawTime = 0;
    batchingTime = 0;
    shadowCasters = 0;
    cameraTime = 0;
}

void GfxDeviceStats::CopyFrameCounters(const GfxDeviceStats& other)
{
    renderTargetChanges = other.renderTargetChanges;
    vertexBufferUploads = other.vertexBufferUploads;
    vertexBufferUploadBytes = other.vertexBufferUploadBytes;
    indexBufferUploads = other.indexBufferUploads;
    indexBufferUploadBytes = other.indexBufferUploadBytes;
    drawCalls = other.drawCalls;
    triangles = other.triangles;
    primitives = other.primitives;
    vertices = other.vertices;
    batches = other.batches;
    batchedDrawCalls = other.batchedDrawCalls;
    batchedTriangles = other.batchedTriangles;
    batchedVertices = other.batchedVertices;
    drawTime = other.drawTime;
    batchingTime = other.batchingTime;
    shadowCasters = other.shadowCasters;
    cameraTime = other.cameraTime;
    frameTime = other.frameTime;
    renderThreadTime = other.renderThreadTime;
}

void GfxDeviceStats::SetScreenParams(int width, int height, int backBufferBytes, int frontBufferBytes, int depthBytes,
                                     int samples)
{
    screenWidth = width;
    screenHeight = height;
    if (backBufferBytes >= 0)
        this->backBufferBytes = backBufferBytes;
    if (frontBufferBytes >= 0)
        this->frontBufferBytes = frontBufferBytes;
    if (depthBytes >= 0)
        this->depthBytes = depthBytes;
    if (samples >= 0)
        antiAliasingSamples = samples;
    const int sampleFactor = antiAliasingSamples > 1 ? antiAliasingSamples : 1;
    screenMemoryBytes = screenWidth * screenHeight *
                        (this->frontBufferBytes + sampleFactor * (this->backBufferBytes + this->depthBytes));
}
