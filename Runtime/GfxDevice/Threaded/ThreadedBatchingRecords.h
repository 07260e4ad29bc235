#pragma once

// The payloads of the CPU skinning and batching commands, in stream layout.
// They carry the caller's pointers (index and vertex data of meshes and
// sprites, a skin's source vertices and its owned matrices) unchanged: the
// worker reads through them when it runs the command, and the callers keep
// that memory until the render fence they set after the batch has passed.

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Geometry/VertexChannels.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/GfxDevice/VBO.h"

struct ThreadedVBOHandle;

// 10047 sends the whole record; the worker writes the mapped vertices into
// the output field, which the client leaves null.
static_assert(sizeof(SkinMeshInfo) == 120, "skin record layout");
static_assert(offsetof(SkinMeshInfo, outVertices) == 32, "skin record output field");

// 10049
struct GfxWorkerBeginStaticBatchRecord
{
    uint8_t channels[40];
    int32_t topology;
};
static_assert(sizeof(GfxWorkerBeginStaticBatchRecord) == 44, "static batch header layout");

// 10050
struct GfxWorkerStaticBatchMeshRecord
{
    uint32_t firstVertex, vertexCount;
    IndexBufferView indices;
    uint32_t firstIndexByte, indexCount;
};
static_assert(sizeof(GfxWorkerStaticBatchMeshRecord) == 32, "static batch mesh layout");

// 10051; the last word is unused by the devices here.
struct GfxWorkerEndStaticBatchRecord
{
    ThreadedVBOHandle* handle;
    float matrix[16];
    int32_t transformType;
    int32_t last;
};
static_assert(sizeof(GfxWorkerEndStaticBatchRecord) == 80, "static batch end layout");

// 10052: the second argument is the channel mask the batch packs (the
// worker derives the stride from it, as the device does).
struct GfxWorkerBeginDynamicBatchRecord
{
    uint8_t channels[40];
    uint32_t channelMask;
    uint32_t padding;
    uint64_t maxVertices;
    uint64_t maxIndices;
    int32_t topology;
    int32_t padding2;
};
static_assert(sizeof(GfxWorkerBeginDynamicBatchRecord) == 72, "dynamic batch header layout");

// 10053
struct GfxWorkerDynamicBatchMeshRecord
{
    float matrix[16];
    VertexDataView vertices;
    uint32_t firstVertex, vertexCount;
    IndexBufferView indices;
    uint32_t firstIndexByte, indexCount;
};
static_assert(sizeof(GfxWorkerDynamicBatchMeshRecord) == 184, "dynamic batch mesh layout");

// 10054: a caller without a matrix sends the identity.
struct GfxWorkerDynamicBatchSpriteRecord
{
    float matrix[16];
    const SpriteVertex* vertices;
    uint32_t vertexCount;
    uint32_t padding;
    const uint16_t* indices;
    uint32_t indexCount;
    ColorRGBA32 color;
};
static_assert(sizeof(GfxWorkerDynamicBatchSpriteRecord) == 96, "dynamic batch sprite layout");
