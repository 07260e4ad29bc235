#pragma once

// The command stream between the threaded client and its worker: the ring
// (or a recording) of CommandStreamBuffer plus the two forms a data blob
// travels in. Writer and reader choose the form from the same facts (the
// length, the ring's capacity, whether the stream records), so they always
// agree without a tag in the stream.
//
// Large form: a length item, then chunks of at most kChunkSize bytes each
// followed by a marker, published chunk by chunk so a blob larger than the
// ring flows through it. Small form: one item read in place, published on
// both sides so the reader never waits on bytes behind an unpublished blob.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/CommandStream/CommandStreamBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/Threaded/GfxCommands.h"

class GpuProgram;
class GpuProgramParamTable;
class ShaderPassPrograms;
class ImageReference;
struct CreateGpuProgramOutput;

class ThreadedStreamBuffer : public CommandStreamBuffer
{
public:
    enum
    {
        kDefaultRingSize = 0x800000,
        kChunkSize = 4096,
        kBlobAlignment = 4,
    };

    // A ring shared with a worker (in the stream's own storage or in a
    // caller's block), or (recording) a growable stream.
    bool CreateRing(uint32_t size = kDefaultRingSize) { return Create(kModeThreaded, size); }
    bool CreateRecording() { return Create(kModeGrowable, 0); }

    // Recordings and replays always take the small form.
    bool UsesLargeForm(uint32_t length) const { return IsRing() && length > GetSize() / 2; }

    void WriteCommand(GfxCommand id) { WriteValueType<int32_t>(id); }
    int32_t ReadCommand() { return ReadValueType<int32_t>(); }

    // A blob of the length carried in the command's header. Padding to the
    // next 4 bytes is zeroed so equal calls give equal streams.
    bool WriteStreamingData(const void* data, uint32_t length);
    // Always the large form, whatever the length (commands marked so).
    bool WriteLargeBlob(const void* data, uint32_t length);

    // The bytes of a blob written by WriteStreamingData: in place for the small
    // form (valid until the reader releases), else copied into scratch. Null
    // when the stream broke.
    const void* ReadStreamingData(uint32_t length, std::vector<uint8_t>& scratch);
    const void* ReadLargeBlob(uint32_t length, std::vector<uint8_t>& scratch);

    // kChunkSize, or a quarter of a ring too small for four chunks.
    uint32_t GetChunkSize() const;

    // Reader side, a hint: whether the writer of a threaded ring has
    // published bytes past the reader's cursor, so that the next read would
    // not wait. Always true for the other modes (all there is, is there).
    bool HasPublishedUnread() const
    {
        if (GetMode() != kModeThreaded)
            return true;
        const Positions& writer = GetWriterPositions();
        const Positions& reader = GetReaderPositions();
        const uint32_t position = (uint32_t)(reader.cursor - (uintptr_t)GetBufferStart());
        return writer.sharedLap.load(std::memory_order_acquire) != reader.lap ||
               writer.sharedPosition.load(std::memory_order_acquire) != position;
    }

private:
    bool WriteSmallBlob(const void* data, uint32_t length);
};

// Payload records that client and worker both know, in stream layout.
struct GfxWorkerMaterialRecord
{
    ColorRGBAf ambient, diffuse, specular, emissive;
    float shininess;
};
static_assert(sizeof(GfxWorkerMaterialRecord) == 68, "material record layout");

struct GfxWorkerNormalizationRecord
{
    int32_t mode;
    int32_t backface;
};

struct GfxWorkerLightingRecord
{
    uint8_t on;
    uint8_t separateSpecular;
    uint8_t padding[2];
    int32_t colorMaterial;
};

struct GfxWorkerBatchingStats
{
    int32_t triangles, vertices, drawCalls;
};

struct GfxWorkerTextureNameHeader
{
    TextureID texture;
    int32_t byteCount;
    int32_t padding;
};

// The light travels in a 64-byte item, its record at the start.
constexpr uint32_t kGfxLightRecordSize = 64;
static_assert(sizeof(GfxVertexLight) <= kGfxLightRecordSize, "light record fits its item");

struct GfxWorkerUpload2DHeader
{
    TextureID texture;
    int32_t dimension;
    int32_t dataSize;
    int32_t width;
    int32_t height;
    int32_t format;
    // Each 8-byte argument as its low and high halves: mip count and upload
    // flags, then skipped mip levels and usage mode.
    uint32_t mipCountAndFlags[2];
    uint32_t skipAndUsage[2];
    int32_t colorSpace;
};
static_assert(sizeof(GfxWorkerUpload2DHeader) == 48, "upload header layout");

struct GfxWorkerClearRecord
{
    int32_t flags;
    float color[4];
    float depth;
    int32_t stencil;
};
static_assert(sizeof(GfxWorkerClearRecord) == 28, "clear record layout");

struct GfxWorkerVector3
{
    float x, y, z;
};

struct GfxWorkerTexCoord
{
    int32_t unit;
    float x, y, z;
};

struct GfxWorkerSetTextureRecord
{
    int32_t stage, unit, samplerUnit, padding;
    TextureID texture;
    int32_t dimension;
    float bias;
};
static_assert(sizeof(GfxWorkerSetTextureRecord) == 32, "set-texture record layout");

struct GfxWorkerTextureParamsRecord
{
    TextureID texture;
    int32_t dimension, filter, wrap, anisoLevel;
    uint8_t hasMipMap;
    uint8_t padding[3];
    int32_t last;
};
static_assert(sizeof(GfxWorkerTextureParamsRecord) == 32, "texture parameters record layout");

// The identity flag's low byte is the caller's flag; bit 8 says the caller
// passed no matrix, so the worker passes none either.
struct GfxWorkerTextureTransformRecord
{
    enum
    {
        kNoMatrix = 0x100
    };
    int32_t unit, dimension, texGen, identity;
    float matrix[16];
};
static_assert(sizeof(GfxWorkerTextureTransformRecord) == 80, "texture transform record layout");

struct GfxWorkerCreateProgramRecord
{
    const std::string* source;
    CreateGpuProgramOutput* output;
    GpuProgram** result;
};

struct GfxWorkerPatchFogRecord
{
    ShaderPassPrograms* programs;
    int32_t fogMode;
    int32_t padding;
    GpuProgram** result;
};

struct GfxWorkerCombinersHeader
{
    int32_t count;
    uint8_t firstFlag, secondFlag;
    uint8_t padding[2];
};

struct GfxWorkerShadersHeader
{
    GpuProgram* programs[kShaderTypeCount];
    const GpuProgramParamTable* params[kShaderTypeCount];
    int32_t sizes[kShaderTypeCount];
};
static_assert(sizeof(GfxWorkerShadersHeader) == 120, "shaders header layout");

struct GfxWorkerPropertiesHeader
{
    int32_t recordCount;
    int32_t valueCount;
};
static_assert(sizeof(GfxPropertyRecord) == 16, "property records travel as 16 bytes");

struct GfxWorkerColorSurfaceRecord
{
    TextureID texture;
    int32_t width, height, samples, depth, dimension, format, createFlags, padding;
};
static_assert(sizeof(GfxWorkerColorSurfaceRecord) == 40, "colour surface record layout");

struct GfxWorkerDepthSurfaceRecord
{
    TextureID texture;
    int32_t width, height, samples, dimension, format, createFlags;
};
static_assert(sizeof(GfxWorkerDepthSurfaceRecord) == 32, "depth surface record layout");

struct GfxWorkerRenderTargetsRecord
{
    RenderSurfaceHandle colors[4];
    RenderSurfaceHandle depth;
    int32_t count, mipLevel, cubeFace, padding;
};
static_assert(sizeof(GfxWorkerRenderTargetsRecord) == 56, "render targets record layout");

struct GfxWorkerSurfaceFlagsRecord
{
    RenderSurfaceHandle surface;
    int32_t option, value;
};

struct GfxWorkerGrabRecord
{
    RenderSurfaceHandle color, depth;
    int32_t x, y, width, height;
};
static_assert(sizeof(GfxWorkerGrabRecord) == 32, "grab record layout");

struct GfxWorkerSubUploadHeader
{
    TextureID texture;
    int32_t dataSize, mipLevel, x, y, width, height, format, colorSpace;
};
static_assert(sizeof(GfxWorkerSubUploadHeader) == 40, "sub-upload header layout");

// Cube and volume uploads: four integers, the upload flags, one more.
struct GfxWorkerVolumeUploadHeader
{
    TextureID texture;
    int32_t dataSize;
    int32_t values[4];
    uint32_t flags;
    int32_t last;
    int32_t padding;
};
static_assert(sizeof(GfxWorkerVolumeUploadHeader) == 40, "volume upload header layout");

struct GfxWorkerScreenshotRecord
{
    int32_t x, y, width, height;
    uint8_t* destination;
    bool* result;
};
static_assert(sizeof(GfxWorkerScreenshotRecord) == 32, "screenshot record layout");

struct GfxWorkerReadbackRecord
{
    ImageReference* image;
    int32_t x, y, width, height, destX, destY;
    bool* result;
};
static_assert(sizeof(GfxWorkerReadbackRecord) == 40, "read-back record layout");

struct GfxWorkerTexturePairRecord
{
    uint64_t data;
    int32_t values[5];
    int32_t padding;
    int32_t* result;
};
static_assert(sizeof(GfxWorkerTexturePairRecord) == 40, "texture pair record layout");

// The padding word says whether a blob follows: a caller may pass a size
// without data.
struct GfxWorkerTextureBlockHeader
{
    uint64_t target;
    int32_t values[3];
    int32_t dataSize;
    int32_t last;
    int32_t hasData;
};
static_assert(sizeof(GfxWorkerTextureBlockHeader) == 32, "texture block header layout");
