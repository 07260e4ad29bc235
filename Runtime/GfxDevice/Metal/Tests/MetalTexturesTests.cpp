/*
 * Checks the texture store, which turns engine pixel data into Metal textures kept by id, and the
 * binder that sets them on an encoder. An upload picks the pixel format, converts the data where
 * Metal has no matching format, drops levels that are too large and writes the rest. Most tests
 * read the texture's storage directly, while the round trip goes through the render pass code and
 * its global context. Render surfaces are registered under the same ids, so a surface can later be
 * bound like an uploaded texture.
 */
#include "Runtime/GfxDevice/Metal/MetalTextures.h"

#include "Runtime/GfxDevice/Metal/MetalRenderPass.h"
#include "Runtime/GfxDevice/Metal/MetalStateCache.h"
#include "Runtime/GfxDevice/TextureFormat.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
// Violations are only collected here. Nothing fails by itself, so a test that cares has to check
// the list.
struct MetalTexturesFixture
{
    std::shared_ptr<mtl::Device> device = std::make_shared<mtl::Device>();
    MetalTextureStore store{device};
    std::vector<std::string> violations;
    MetalTexturesFixture()
    {
        // The handler is global and captures this object, so the destructor has to remove it.
        mtl::SetViolationHandler([this](const std::string& m) { violations.push_back(m); });
    }
    ~MetalTexturesFixture() { mtl::SetViolationHandler({}); }
};
} // namespace

TEST(MetalTextures, FormatTables)
{
    struct Case
    {
        int format, upload;
        uint32_t linear, srgb;
    };
    // Where the first two numbers differ, the data is converted before upload: format 3 is stored
    // as 4, for instance. Equal linear and sRGB values mean that there is no separate sRGB format,
    // and 0 means that Metal has no format for it.
    const Case cases[] = {
        {1, 1, 1, 1},       {2, 13, 42, 42},    {13, 13, 42, 42},   {3, 4, 70, 71},     {5, 4, 70, 71},
        {8, 4, 70, 71},     {4, 4, 70, 71},     {6, 6, 125, 125},   {7, 7, 40, 40},     {9, 9, 20, 20},
        {14, 14, 80, 81},   {17, 17, 115, 115}, {30, 30, 160, 161}, {31, 31, 164, 165}, {32, 32, 162, 163},
        {33, 33, 166, 167}, {41, 41, 170, 170}, {42, 42, 172, 172}, {43, 43, 174, 174}, {44, 44, 176, 176},
        {45, 45, 180, 181}, {46, 46, 182, 183}, {47, 47, 178, 179}, {10, 10, 0, 0},
    };
    for (const Case& c : cases)
    {
        MetalTextureFormatInfo info = GetMetalTextureFormat(c.format);
        EXPECT_EQ(info.uploadFormat, c.upload) << c.format;
        EXPECT_EQ(uint32_t(info.linear), c.linear) << c.format;
        EXPECT_EQ(uint32_t(info.srgb), c.srgb) << c.format;
    }
    // The index is the engine's render texture format, and 0 marks those without a Metal
    // counterpart.
    const uint32_t rt[21] = {80, 0, 115, 0, 40, 42, 41, 70, 90, 92, 0, 125, 105, 65, 55, 25, 10, 123, 103, 53, 80};
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(uint32_t(GetMetalRenderTextureFormat(i, false)), rt[i]) << i;
    // The sRGB variant is one above the linear one, 80 to 81 and 10 to 11. The half-float format
    // 115 has no such variant and stays the same.
    EXPECT_EQ(uint32_t(GetMetalRenderTextureFormat(0, true)), 81u);
    EXPECT_EQ(uint32_t(GetMetalRenderTextureFormat(16, true)), 11u);
    EXPECT_EQ(uint32_t(GetMetalRenderTextureFormat(2, true)), 115u);
}

TEST(MetalTextures, LevelSkippingForBaseLevelAndSizeLimit)
{
    MetalTexturesFixture f;
    // 4096 x 4096 with base level 12: the skip stops where a level would fall below 8.
    std::vector<uint8_t> chain(size_t(ComputeFullMipChainSize(4096, 4096, kTexFormatAlpha8)));
    // The size of the first nine levels, 4096 down to 16, is also the byte offset of level 9,
    // which is 8 x 8. A marker there tells whether the right level became the top one.
    int offset8 = ComputeMipChainSize(4096, 4096, kTexFormatAlpha8, 9);
    chain[size_t(offset8)] = 0xAB;
    ASSERT_TRUE(f.store.Upload2D(1, chain.data(), int(chain.size()), 4096, 4096, kTexFormatAlpha8, 13, 12, false));
    auto tex = f.store.Find(1)->texture;
    EXPECT_EQ(tex->width(), 8u);
    EXPECT_EQ(tex->height(), 8u);
    // 13 levels less the 9 skipped leave 8, 4, 2 and 1.
    EXPECT_EQ(tex->mipmapLevelCount(), 4u);
    EXPECT_EQ(tex->storage(0)[0], 0xAB);

    // 8192 x 8192 with a full chain drops to 4096; with one level it cannot, and a 1 x 1 placeholder stands in.
    std::vector<uint8_t> big(size_t(ComputeFullMipChainSize(8192, 8192, kTexFormatAlpha8)));
    // 14 levels go from 8192 down to 1, so dropping the first one still leaves a complete chain.
    ASSERT_TRUE(f.store.Upload2D(2, big.data(), int(big.size()), 8192, 8192, kTexFormatAlpha8, 14, 0, false));
    EXPECT_EQ(f.store.Find(2)->texture->width(), 4096u);
    ASSERT_TRUE(f.store.Upload2D(3, big.data(), 8192 * 8192, 8192, 8192, kTexFormatAlpha8, 1, 0, false));
    auto placeholder = f.store.Find(3)->texture;
    EXPECT_EQ(placeholder->width(), 1u);
    EXPECT_EQ(placeholder->pixelFormat(), mtl::PixelFormatRGBA8Unorm);
    // ARGB FF 80 80 FF as RGBA.
    EXPECT_EQ(placeholder->storage(0), (std::vector<uint8_t>{0x80, 0x80, 0xFF, 0xFF}));
    EXPECT_TRUE(f.violations.empty());
}

// Upload, then read back through a render surface: bytes per format, rows flipped.
TEST(MetalTextures, UploadReadBackRoundTrips)
{
    struct Case
    {
        int format;
        std::vector<uint8_t> pixels; // 1 x 2, top row first
        int readFormat;
        std::vector<uint8_t> expected; // bottom row first
    };
    // Formats with three bytes per pixel or with alpha first come back as RGBA, with 255 filled in
    // for a missing alpha. BGRA and half-float data keep their byte order, and only the rows
    // change places.
    const Case cases[] = {
        {kTexFormatRGBA32, {1, 2, 3, 4, 5, 6, 7, 8}, kTexFormatRGBA32, {5, 6, 7, 8, 1, 2, 3, 4}},
        {kTexFormatARGB32, {4, 1, 2, 3, 8, 5, 6, 7}, kTexFormatRGBA32, {5, 6, 7, 8, 1, 2, 3, 4}},
        {kTexFormatRGB24, {1, 2, 3, 5, 6, 7}, kTexFormatRGBA32, {5, 6, 7, 255, 1, 2, 3, 255}},
        {kTexFormatBGR24, {3, 2, 1, 7, 6, 5}, kTexFormatRGBA32, {5, 6, 7, 255, 1, 2, 3, 255}},
        {kTexFormatBGRA32, {1, 2, 3, 4, 5, 6, 7, 8}, kTexFormatBGRA32, {5, 6, 7, 8, 1, 2, 3, 4}},
        {kTexFormatRGBAHalf,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
         kTexFormatRGBAHalf,
         {9, 10, 11, 12, 13, 14, 15, 16, 1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases)
    {
        MetalTexturesFixture f;
        // This fixture leaves the render pass context alone, so each case resets it and gives it a
        // queue from its own device.
        ResetMetalContext();
        ASSERT_TRUE(LoadMetalClasses(mtl::Bundle::Framework()));
        GetMetalContext().shellQueue = f.device->newCommandQueue();
        ASSERT_TRUE(f.store.Upload2D(7, c.pixels.data(), int(c.pixels.size()), 1, 2, c.format, 1, 0, false))
            << c.format;
        // The surface borrows the uploaded texture, so the read-back sees exactly what the upload
        // wrote.
        RenderSurfaceMetal surface;
        surface.width = 1;
        surface.height = 2;
        surface.texture = f.store.Find(7)->texture;
        RefreshCommandBufferMTL();
        MetalReadback out;
        ASSERT_TRUE(ReadRegionMTL(&surface, 0, 0, 1, 2, out));
        EXPECT_EQ(out.textureFormat, c.readFormat) << c.format;
        EXPECT_EQ(out.rows, c.expected) << c.format;
        EXPECT_TRUE(f.violations.empty());
        // Lets go of the queue before the fixture and its device are destroyed at the end of the
        // iteration.
        ResetMetalContext();
    }
}

TEST(MetalTextures, ReuploadWithAnotherSizeOrFormatRecreates)
{
    MetalTexturesFixture f;
    // One buffer of the largest size serves all uploads; the small ones pass a length of 64 and
    // use only its start.
    std::vector<uint8_t> pixels(16 * 16 * 4, 9);
    ASSERT_TRUE(f.store.Upload2D(5, pixels.data(), 4 * 4 * 4, 4, 4, kTexFormatRGBA32, 1, 0, false));
    // Holding the pointer keeps the first texture alive, so a new texture cannot appear at its
    // address and pass for the old one.
    auto first = f.store.Find(5)->texture;
    size_t firstBytes = f.store.ExternalBytes();
    ASSERT_TRUE(f.store.Upload2D(5, pixels.data(), 4 * 4 * 4, 4, 4, kTexFormatRGBA32, 1, 0, false));
    EXPECT_EQ(f.store.Find(5)->texture, first) << "same size and format: the texture is kept";
    ASSERT_TRUE(f.store.Upload2D(5, pixels.data(), int(pixels.size()), 16, 16, kTexFormatRGBA32, 1, 0, false));
    EXPECT_EQ(f.store.Find(5)->texture->width(), 16u);
    // The last byte of the level shows that the whole 16 x 16 image arrived.
    EXPECT_EQ(f.store.Find(5)->texture->storage(0)[16 * 16 * 4 - 1], 9);
    EXPECT_GT(f.store.ExternalBytes(), firstBytes);
    // Only the format differs from the upload before, and that alone is enough for a new texture.
    ASSERT_TRUE(f.store.Upload2D(5, pixels.data(), int(pixels.size()), 16, 16, kTexFormatBGRA32, 1, 0, false));
    EXPECT_EQ(f.store.Find(5)->texture->pixelFormat(), mtl::PixelFormatBGRA8Unorm);
    f.store.Delete(5);
    EXPECT_EQ(f.store.Find(5), nullptr);
    // Deleting the entry also takes back its bytes, including those added when it was recreated.
    EXPECT_EQ(f.store.ExternalBytes(), 0u);
    EXPECT_TRUE(f.violations.empty());
}

TEST(MetalTextures, SubUploadsConvertAsFullUploads)
{
    MetalTexturesFixture f;
    std::vector<uint8_t> pixels(4 * 4 * 3, 0);
    ASSERT_TRUE(f.store.Upload2D(8, pixels.data(), int(pixels.size()), 4, 4, kTexFormatRGB24, 1, 0, false));
    const uint8_t rgb[6] = {10, 20, 30, 40, 50, 60};
    // The numbers after the data are level 0, x 1, y 2, width 2 and height 1.
    ASSERT_TRUE(f.store.UploadSubData2D(8, rgb, 0, 1, 2, 2, 1, kTexFormatRGB24));
    const auto& level = f.store.Find(8)->texture->storage(0);
    // The texture holds four bytes per pixel although the source has three, so pixel (1, 2) is at
    // (2 * 4 + 1) * 4 = 36.
    const size_t at = (2 * 4 + 1) * 4;
    EXPECT_EQ(std::vector<uint8_t>(level.begin() + at, level.begin() + at + 8),
              (std::vector<uint8_t>{10, 20, 30, 255, 40, 50, 60, 255}));
    // Unknown ids and regions outside the texture are refused.
    EXPECT_FALSE(f.store.UploadSubData2D(99, rgb, 0, 0, 0, 2, 1, kTexFormatRGB24));
    // x 3 plus width 2 reaches 5 in a texture 4 wide.
    EXPECT_FALSE(f.store.UploadSubData2D(8, rgb, 0, 3, 0, 2, 1, kTexFormatRGB24));
    // Two calls are refused, but only one violation is reported.
    EXPECT_EQ(f.violations.size(), 1u);
}

TEST(MetalTextures, CubeFacesGoToTheirSlices)
{
    MetalTexturesFixture f;
    const int face = 4 * 4 * 4;
    std::vector<uint8_t> data(6 * size_t(face));
    // Values start at 1, so a slice that was never written cannot pass as face 0.
    for (int i = 0; i < 6; ++i)
        std::fill(data.begin() + i * face, data.begin() + (i + 1) * face, uint8_t(i + 1));
    ASSERT_TRUE(f.store.UploadCube(3, data.data(), face, 4, kTexFormatRGBA32, 1, false));
    auto tex = f.store.Find(3)->texture;
    EXPECT_EQ(tex->textureType(), mtl::TextureTypeCube);
    for (uint32_t s = 0; s < 6; ++s)
        EXPECT_EQ(tex->storage(0, s)[0], s + 1);
}

TEST(MetalTextures, RenderSurfacesPerKind)
{
    MetalTexturesFixture f;
    auto msaa = f.store.CreateColorSurface(11, 64, 32, 8, kTexDim2D, 0, kMetalSurfaceSRGB);
    ASSERT_NE(msaa->texture, nullptr);
    EXPECT_EQ(msaa->samples, 4) << "clamped to 4";
    EXPECT_EQ(msaa->texture->textureType(), mtl::TextureType2DMultisample);
    EXPECT_EQ(msaa->texture->pixelFormat(), mtl::PixelFormatBGRA8Unorm_sRGB);
    // Multisampled colour needs a plain texture of its own to resolve into, which can then be
    // sampled or read.
    ASSERT_NE(msaa->secondTexture, nullptr);
    EXPECT_EQ(msaa->secondTexture->sampleCount(), 1u);
    EXPECT_EQ(msaa->secondTexture->textureType(), mtl::TextureType2D);
    EXPECT_EQ(f.store.Find(11)->texture, msaa->texture);

    auto mips = f.store.CreateColorSurface(12, 64, 32, 1, kTexDimCUBE, 2, kMetalSurfaceMipmaps);
    EXPECT_EQ(mips->texture->textureType(), mtl::TextureTypeCube);
    // The larger side sets the number of levels: 64 halves down to 1 in 7 levels.
    EXPECT_EQ(mips->texture->mipmapLevelCount(), 7u);
    EXPECT_EQ(mips->texture->pixelFormat(), mtl::PixelFormatRGBA16Float);

    // A dummy surface has no texture, so the id, the mipmap flag and the second sample asked for
    // here are all dropped.
    auto dummy = f.store.CreateColorSurface(13, 16, 16, 2, kTexDim2D, 0, kMetalSurfaceDummy | kMetalSurfaceMipmaps);
    EXPECT_EQ(dummy->texture, nullptr);
    EXPECT_EQ(dummy->flags, uint32_t(kMetalSurfaceDummy));
    EXPECT_EQ(dummy->textureID, 0u);
    EXPECT_EQ(dummy->samples, 1);

    // Depth format 2 brings a separate stencil texture, format 1 has depth only and format 0
    // creates no texture.
    auto depth = f.store.CreateDepthSurface(0, 64, 32, 1, kTexDim2D, 2, 0);
    EXPECT_EQ(depth->texture->pixelFormat(), mtl::PixelFormatDepth32Float);
    ASSERT_NE(depth->secondTexture, nullptr);
    EXPECT_EQ(depth->secondTexture->pixelFormat(), mtl::PixelFormatStencil8);
    EXPECT_EQ(f.store.CreateDepthSurface(0, 64, 32, 1, kTexDim2D, 1, 0)->secondTexture, nullptr);
    EXPECT_EQ(f.store.CreateDepthSurface(0, 64, 32, 1, kTexDim2D, 0, 0)->texture, nullptr);

    // Resolving makes the destination show the resolved image.
    auto plain = f.store.CreateColorSurface(14, 64, 32, 1, kTexDim2D, 0, 0);
    // No pixels are copied: the destination's entry now points to the resolve texture of the
    // source.
    f.store.ResolveColorSurface(*msaa, *plain);
    EXPECT_EQ(f.store.Find(14)->texture, msaa->secondTexture);

    // The call takes the owning pointer by reference and clears it, and it removes the id so that
    // the entry does not outlive the surface.
    f.store.DestroySurface(msaa);
    EXPECT_EQ(msaa, nullptr);
    EXPECT_EQ(f.store.Find(11), nullptr);
    auto back = std::make_unique<RenderSurfaceMetal>();
    back->backBuffer = true;
    f.store.DestroySurface(back);
    EXPECT_NE(back, nullptr) << "back-buffer records are not destroyed here";
    EXPECT_TRUE(f.violations.empty());
}

TEST(MetalTextures, ChangedSamplerRebindsWhileTheIdStaysBound)
{
    MetalTexturesFixture f;
    MetalStateCaches caches(f.device);
    MetalTextureBinder binder(f.store, caches);
    const uint8_t pixel[4] = {1, 2, 3, 4};
    ASSERT_TRUE(f.store.Upload2D(21, pixel, 4, 1, 1, kTexFormatRGBA32, 1, 0, false));
    f.store.Find(21)->texture->label = "tex";
    auto target = f.store.CreateColorSurface(0, 4, 4, 1, kTexDim2D, 0, 0);
    target->texture->label = "rt";
    // An encoder can only be created for a pass with a target, so a small surface is attached;
    // nothing is drawn to it.
    mtl::RenderPassDescriptor pass;
    pass.colorAttachments[0] = std::make_shared<mtl::RenderPassColorAttachmentDescriptor>();
    pass.colorAttachments[0]->texture = target->texture;
    auto encoder = f.device->newCommandQueue()->commandBuffer()->renderCommandEncoderWithDescriptor(pass);
    // Drops the lines logged while setting up, so the comparison starts with the first bind.
    f.device->trace().clear();

    // Stage 2 is the fragment stage and stage 1 the vertex stage, as the trace shows. The second,
    // identical call logs nothing.
    EXPECT_TRUE(binder.SetTexture(*encoder, 2, 0, 0, 21));
    EXPECT_TRUE(binder.SetTexture(*encoder, 2, 0, 0, 21));
    // The id stays the same but its filter and wrap modes change, so the next call has to set the
    // texture and the new sampler again.
    f.store.SetParams(21, 1, 1, 0, false);
    EXPECT_TRUE(binder.SetTexture(*encoder, 2, 0, 0, 21));
    // An unknown id is refused without touching the encoder.
    EXPECT_FALSE(binder.SetTexture(*encoder, 2, 1, 1, 999));
    // Makes the binder forget what it has set, as is needed when its record may no longer match
    // the encoder.
    binder.Invalidate();
    EXPECT_TRUE(binder.SetTexture(*encoder, 1, 3, 3, 21));
    const std::vector<std::string> expected = {
        "setFragmentTexture tex index=0", "setFragmentSamplerState Sampler_flt0_wrap0 index=0",
        "setFragmentTexture tex index=0", "setFragmentSamplerState Sampler_flt1_wrap1 index=0",
        "setVertexTexture tex index=3",   "setVertexSamplerState Sampler_flt1_wrap1 index=3",
    };
    EXPECT_EQ(f.device->trace(), expected);
}

// Each depth index of each level lands at its own depth; data shorter than
// the levels stops the upload instead of reading past it.
TEST(MetalTexture3D, LevelsAndDepthIndicesRoundTrip)
{
    auto device = std::make_shared<mtl::Device>();
    MetalTextureStore store(device);
    // 2 x 2 x 2 RGBA32, then 1 x 1 x 1: 8 pixels then 1.
    std::vector<uint8_t> data(9 * 4);
    // Each byte holds its own index, so a checked value also tells its offset in the source.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i);
    ASSERT_TRUE(store.Upload3D(5, data.data(), int(data.size()), 2, 2, 2, kTexFormatRGBA32, 2));
    MetalTextureEntry* entry = store.Find(5);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->texture->textureType(), mtl::TextureType3D);
    EXPECT_EQ(entry->texture->depth(), 2u);
    const std::vector<uint8_t>& level0 = entry->texture->storage(0);
    EXPECT_EQ(std::vector<uint8_t>(level0.begin(), level0.end()),
              std::vector<uint8_t>(data.begin(), data.begin() + 32));
    // Level 0 takes 2 * 2 * 2 * 4 = 32 bytes, so the single pixel of level 1 starts at byte 32.
    EXPECT_EQ(entry->texture->storage(1)[0], 32);

    // Too little data for the second depth image: the first is written, nothing beyond.
    std::vector<uint8_t> shortData(16 + 4, 7);
    // One depth image takes 16 bytes. The 4 bytes left over do not fill a second, so that one is
    // skipped whole, and the call still succeeds.
    EXPECT_TRUE(store.Upload3D(6, shortData.data(), int(shortData.size()), 2, 2, 2, kTexFormatRGBA32, 1));
    const std::vector<uint8_t>& partial = store.Find(6)->texture->storage(0);
    EXPECT_EQ(partial[0], 7);
    EXPECT_EQ(partial[16], 0);
}
