#pragma once

// Textures of the Metal back end: the map from engine texture ids to Metal
// textures with their sampling parameters, the format tables, and uploads
// (levels skipped for a base level or the size limit, formats Metal cannot
// take converted on the way).

#include "Host/Metal/MetalHost.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

struct MetalTextureEntry
{
    std::shared_ptr<mtl::Texture> texture;
    // Sampling parameters, also the sampler cache key.
    uint8_t filterMode = 0;
    uint8_t wrapMode = 0;
    uint8_t anisotropy = 0;
    uint8_t flags = 0; // bit 0 mip levels, bit 1 registered from outside
};

enum MetalTextureEntryFlags : uint8_t
{
    kMetalEntryMipmaps = 1,
    kMetalEntryExternal = 2,
};

struct MetalTextureFormatInfo
{
    int uploadFormat; // the engine format the data is converted to
    mtl::PixelFormat linear;
    mtl::PixelFormat srgb;
};
// Pixel format 0 for formats without a Metal counterpart.
MetalTextureFormatInfo GetMetalTextureFormat(int textureFormat);
mtl::PixelFormat GetMetalRenderTextureFormat(int renderTextureFormat, bool srgb);

// Converts one image between the engine formats the uploads need (RGB24,
// BGR24, ARGB32, RGBA32 to RGBA32; ARGB4444 to RGBA4444); false for other pairs.
bool ConvertMetalUploadImage(const uint8_t* src, int srcFormat, int width, int height, uint8_t* dst, int dstFormat);

class RenderSurfaceMetal;
class MetalStateCaches;

class MetalTextureStore
{
public:
    explicit MetalTextureStore(std::shared_ptr<mtl::Device> device, int maxTextureSize = 4096);

    void Register(TextureID id, std::shared_ptr<mtl::Texture> texture, bool external);
    bool Unregister(TextureID id);
    MetalTextureEntry* Find(TextureID id);
    void SetParams(TextureID id, int filter, int wrap, int anisotropy, bool hasMipmaps);

    // Returns false when nothing could be uploaded (unknown format, no texture).
    bool Upload2D(TextureID id, const uint8_t* data, int dataSize, int width, int height, int format, int mipCount,
                  int baseLevel, bool srgb);
    // Written in the texture's upload format, converted as full uploads are.
    bool UploadSubData2D(TextureID id, const uint8_t* data, int mipLevel, int x, int y, int width, int height,
                         int format);
    bool UploadCube(TextureID id, const uint8_t* data, int faceDataSize, int size, int format, int mipCount, bool srgb);
    // Levels of width x height x depth images, each depth index in turn;
    // never reads past dataSize.
    bool Upload3D(TextureID id, const uint8_t* data, int dataSize, int width, int height, int depth, int format,
                  int mipCount);
    void Delete(TextureID id);
    // Binds the id to the store's one 4 x 4 BGRA8 texture (made on first use,
    // opaque black) sampled bilinear, clamped, anisotropy 1, without mip
    // levels; false when the texture cannot be made.
    bool BindVideoPlaceholder(TextureID id);

    // Render surfaces: a dummy (flag 0x40) has no storage; a multisampled
    // colour surface gets a resolve texture, depth format 2 a stencil texture.
    // The texture id, when given, names the main texture.
    std::unique_ptr<RenderSurfaceMetal> CreateColorSurface(TextureID id, int width, int height, int samples,
                                                           int dimension, int renderTextureFormat, uint32_t flags);
    std::unique_ptr<RenderSurfaceMetal> CreateDepthSurface(TextureID id, int width, int height, int samples,
                                                           int dimension, int depthFormat, uint32_t flags);
    // Back-buffer surfaces are left alone (their owner is the frame state).
    void DestroySurface(std::unique_ptr<RenderSurfaceMetal>& surface);
    // The destination's texture becomes the source's resolved image.
    void ResolveColorSurface(RenderSurfaceMetal& source, RenderSurfaceMetal& destination);

    // Bytes registered as texture memory outside the engine's allocators.
    size_t ExternalBytes() const { return m_ExternalBytes; }

private:
    bool CreateSurfaceTexture(RenderSurfaceMetal& surface, mtl::PixelFormat format, int dimension);
    bool WriteLevel(mtl::Texture& texture, const uint8_t* data, int format, int width, int height, int uploadFormat,
                    int level, int slice, uint32_t depthIndex = 0);

    std::shared_ptr<mtl::Device> m_Device;
    int m_MaxTextureSize;
    std::unordered_map<TextureID, std::unique_ptr<MetalTextureEntry>> m_Entries;
    std::unordered_map<const mtl::Texture*, size_t> m_Allocations;
    std::shared_ptr<mtl::Texture> m_VideoPlaceholder;
    size_t m_ExternalBytes = 0;
};

// Binds textures with their samplers per shader stage (1 vertex, 2 fragment),
// skipping a unit whose texture id and sampler are both unchanged: a changed
// sampling parameter rebinds the sampler even while the id stays bound.
class MetalTextureBinder
{
public:
    static constexpr int kUnits = 32;
    MetalTextureBinder(MetalTextureStore& store, MetalStateCaches& caches)
        : m_Store(store),
          m_Caches(caches)
    {
        Invalidate();
    }
    void Invalidate();
    // False for an unknown id (nothing cached, so a later call retries).
    bool SetTexture(mtl::RenderCommandEncoder& encoder, int stage, int unit, int samplerUnit, TextureID id);

private:
    struct Binding
    {
        TextureID id;
        const mtl::SamplerState* sampler;
    };
    MetalTextureStore& m_Store;
    MetalStateCaches& m_Caches;
    Binding m_Bound[6][kUnits];
};
