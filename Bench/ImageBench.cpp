// Picture decoding, pixel conversion and compressed-texture decoding.
// Each engine path is paired with a baseline doing the same work directly.

#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include <png.h>

#include "Runtime/Graphics/Image/Blitter.h"
#include "Runtime/Graphics/Image/ImageLoading.h"
#include "Runtime/Graphics/Image/PNGCodec.h"
#include "Runtime/Graphics/Image/TextureDecompression.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureImageLoading.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/TextureFormat.h"

namespace
{
// Times turning PNG bytes, RGB565 pixels and compressed blocks into 32-bit pixels, at 1024x1024
// throughout. The three PNG benchmarks read one shared byte vector, and the two 565 benchmarks
// convert the same seeded noise, so rates within each group can be compared. Inputs are built
// before the timed loops start. The libpng baseline creates its read structures and buffers anew
// in each iteration, so their allocation is part of its time. Items are pixels in every benchmark,
// 1,048,576 per iteration.
constexpr int kSize = 1024;

// A 1024x1024 RGBA picture with smooth areas and noise, as PNG bytes.
const std::vector<uint8_t>& PictureBytes()
{
    // Built by the first caller and kept for the process. Callers fetch it before their loop, so
    // the encoding is not timed.
    static const std::vector<uint8_t> bytes = []
    {
        Image image(kSize, kSize, kTexFormatRGBA32);
        std::mt19937 random(3);
        for (int y = 0; y < kSize; ++y)
        {
            uint8_t* row = image.GetRowPtr(y);
            for (int x = 0; x < kSize; ++x)
            {
                // The shift fits 0..1023 into a byte: x = 1023 gives 255, and four neighbouring
                // pixels share one value.
                row[x * 4 + 0] = uint8_t(x >> 2);
                row[x * 4 + 1] = uint8_t(y >> 2);
                // Five random bits, 0 to 31, keep the blue channel from compressing away.
                row[x * 4 + 2] = uint8_t(random() & 0x1F);
                // Alpha stays within 192..255: x = 5, y = 3 gives 5 ^ 3 = 6, so 249.
                row[x * 4 + 3] = uint8_t(255 - ((x ^ y) & 0x3F));
            }
        }
        DynamicArray<uint8_t> png;
        EncodeImageToPNG(image, png);
        return std::vector<uint8_t>(png.begin(), png.end());
    }();
    return bytes;
}

void BM_LoadImageIntoTexturePNG(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = PictureBytes();
    Image image;
    ImageBufferTarget target(image);
    for (auto _ : state)
    {
        const bool ok = DecodeImageIntoTexture(target, bytes.data(), bytes.size());
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(image.GetImageData());
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

// The whole engine path: a Texture2D (no mip maps) takes the picture,
// converts it to its stored layout and hands it to the device (the null
// device, so no GPU work is counted).
void BM_LoadImageIntoTexture2DPNG(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = PictureBytes();
    NullGfxDevice device;
    // The device is a local of this function, so the global pointer to it has to be cleared again
    // before returning.
    SetGfxDevice(&device);
    Texture2D* texture = static_cast<Texture2D*>(
        Object::CreateObjectOfClass(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // Starts at 1x1, so the size check after the loop can tell a loaded picture from the untouched
    // texture.
    texture->InitTexture(1, 1, kTexFormatARGB32, 0, 1);
    for (auto _ : state)
    {
        const bool ok = LoadImageIntoTexture(*texture, bytes.data(), bytes.size());
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(texture->GetRawImageData());
    }
    if (texture->GetDataWidth() != kSize || texture->GetDataHeight() != kSize)
        state.SkipWithError("the picture did not load");
    // The texture goes first, while the device it was handed to is still set.
    DeleteObjectNow(texture);
    SetGfxDevice(nullptr);
    ResetGraphicsProcessState();
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

struct Source
{
    const uint8_t* data;
    size_t size, offset;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t count)
{
    Source* s = static_cast<Source*>(png_get_io_ptr(png));
    // The offset never passes the size, so the subtraction cannot wrap. With 10 bytes, offset 8
    // and a request for 3, only 2 are left and the read fails. png_error does not return: it jumps
    // back to the caller's setjmp.
    if (count > s->size - s->offset)
        png_error(png, "short");
    std::memcpy(out, s->data + s->offset, count);
    s->offset += count;
}

// libpng straight into a malloc'd buffer, with the same transformations.
void BM_LibpngIntoBuffer(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = PictureBytes();
    for (auto _ : state)
    {
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // Both pointers are assigned after setjmp and read after a longjmp. Without volatile their
        // values would be indeterminate there. Starting at null lets the error branch free them
        // even when the failure comes before the allocations.
        uint8_t* volatile pixels = nullptr;
        png_bytep* volatile rows = nullptr;
        if (setjmp(png_jmpbuf(png)))
        {
            png_destroy_read_struct(&png, &info, nullptr);
            std::free(pixels);
            std::free(rows);
            state.SkipWithError("libpng failed");
            break;
        }
        Source source{bytes.data(), bytes.size(), 0};
        png_set_read_fn(png, &source, ReadBytes);
        png_read_info(png, info);
        // The transformations have to be requested before png_read_update_info, which applies them
        // to the row layout. Swapping puts alpha first, and the filler puts 0xFF in that place for
        // pictures without alpha. Either way a colour pixel takes four bytes, which the buffer
        // size and row pointers below rely on.
        png_set_strip_16(png);
        png_set_packing(png);
        png_set_swap_alpha(png);
        png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
        png_read_update_info(png, info);
        const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
        pixels = static_cast<uint8_t*>(std::malloc(size_t(width) * height * 4));
        rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
        // libpng writes through a table of row pointers. At a width of 1024 a row is 4096 bytes,
        // so row 2 starts at byte 8192 of the one buffer.
        for (png_uint_32 i = 0; i < height; ++i)
            rows[i] = pixels + size_t(i) * width * 4;
        png_read_image(png, rows);
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels[0]);
        std::free(pixels);
        std::free(rows);
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

std::vector<uint16_t> Pixels565()
{
    std::vector<uint16_t> pixels(size_t(kSize) * kSize);
    // The fixed seed gives both 565 benchmarks identical pixels; each takes the low 16 bits of a
    // draw.
    std::mt19937 random(8);
    for (uint16_t& p : pixels)
        p = uint16_t(random());
    return pixels;
}

void BM_Blit565ToRGBA32(benchmark::State& state)
{
    std::vector<uint16_t> src = Pixels565();
    std::vector<uint8_t> dst(size_t(kSize) * kSize * 4);
    // The strides are in bytes: 2048 for a row of two-byte pixels here, 4096 for the four-byte
    // destination.
    const Bitmap s(kSize, kSize, kSize * 2, GetTextureFormatPixelFormat(kTexFormatRGB565), src.data());
    Bitmap d(kSize, kSize, kSize * 4, GetTextureFormatPixelFormat(kTexFormatRGBA32), dst.data());
    for (auto _ : state)
    {
        Blit(d, s, kBlitCopy);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

// The same conversion written out for this one pair of layouts.
void BM_PlainLoop565ToRGBA32(benchmark::State& state)
{
    std::vector<uint16_t> src = Pixels565();
    std::vector<uint8_t> dst(size_t(kSize) * kSize * 4);
    for (auto _ : state)
    {
        for (int y = 0; y < kSize; ++y)
        {
            const uint16_t* s = src.data() + size_t(y) * kSize;
            uint8_t* d = dst.data() + size_t(y) * kSize * 4;
            for (int x = 0; x < kSize; ++x)
            {
                const uint32_t p = s[x];
                // Red is the top five bits, green the middle six, blue the low five. Each is
                // shifted to the top of its byte and the mask clears its neighbours' bits: 0xFFFF
                // gives 248, 252, 248.
                d[x * 4 + 0] = uint8_t((p >> 8) & 0xF8);
                d[x * 4 + 1] = uint8_t((p >> 3) & 0xFC);
                d[x * 4 + 2] = uint8_t((p << 3) & 0xF8);
                d[x * 4 + 3] = 0xFF;
            }
        }
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void BM_DecodeCompressed(benchmark::State& state)
{
    const int format = int(state.range(0));
    const size_t bytes = CompressedSourceSize(format, kSize, kSize);
    // Seeded noise stands in for an encoded picture. Its length comes from the format, while the
    // output is always four bytes per pixel.
    std::vector<uint8_t> blocks(bytes);
    std::mt19937 random(21);
    for (uint8_t& b : blocks)
        b = uint8_t(random());
    std::vector<uint8_t> out(size_t(kSize) * kSize * 4);
    for (auto _ : state)
    {
        DecompressTextureBlocks(format, kSize, kSize, blocks.size(), blocks.data(), kSize, kSize, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Items are pixels: items per second is pixels per second.
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
} // namespace

BENCHMARK(BM_LoadImageIntoTexturePNG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadImageIntoTexture2DPNG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibpngIntoBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blit565ToRGBA32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoop565ToRGBA32)->Unit(benchmark::kMicrosecond);
// Each argument is a run of its own, and reaches the benchmark as state.range(0).
BENCHMARK(BM_DecodeCompressed)
    ->Arg(kTexFormatETC2_RGB)
    ->Arg(kTexFormatETC2_RGBA8)
    ->Arg(kTexFormatPVRTC_RGB4)
    ->Arg(kTexFormatPVRTC_RGB2)
    ->Arg(kTexFormatDXT5)
    ->Unit(benchmark::kMillisecond);
