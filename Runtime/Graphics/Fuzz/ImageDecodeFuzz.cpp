// Feeds arbitrary bytes to the picture decoding behind LoadImageIntoTexture
// (JPEG, then PNG, then the error picture) into an image target that refuses
// sides above 2048, then reads every pixel back. Any crash, sanitizer report,
// leak or runaway allocation is a finding. With ORVEX_FUZZ_SEED_DIR set,
// start-up first writes small PNG and JPEG files of each kind there as seeds.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/Image/ImageLoading.h"
#include "Runtime/Graphics/Image/ImageOperations.h"
#include "Runtime/Graphics/Image/Tests/PictureFixtures.h"

namespace
{
void QuietLog(const std::string&, std::string&, std::string&, int, std::string&, int&, unsigned, int) {}
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

void WriteSeed(const std::string& folder, const char* name, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
    if (f == nullptr)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

void WriteSeeds(const std::string& folder)
{
    PngPicture palette;
    palette.width = 5, palette.height = 3, palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.palette = {{255, 0, 0}, {0, 255, 0}};
    palette.paletteAlpha = {128};
    palette.rows.assign(3, std::vector<uint8_t>{0, 1, 0, 1, 1});
    WriteSeed(folder, "palette.png", MakePng(palette));

    PngPicture grey;
    grey.width = 9, grey.height = 4, grey.colorType = PNG_COLOR_TYPE_GRAY, grey.bitDepth = 4, grey.transparentGrey = 3;
    grey.gamma = 0.45455;
    grey.rows.assign(4, std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78, 0x90});
    WriteSeed(folder, "grey4.png", MakePng(grey));

    PngPicture deep;
    deep.width = 6, deep.height = 6, deep.colorType = PNG_COLOR_TYPE_RGB_ALPHA, deep.bitDepth = 16;
    deep.interlaced = true;
    deep.rows.assign(6, std::vector<uint8_t>(6 * 8, 0x5A));
    WriteSeed(folder, "rgba16-interlaced.png", MakePng(deep));

    std::vector<uint8_t> pixels(16 * 16 * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 13);
    WriteSeed(folder, "colour.jpg", MakeJpeg(16, 16, 3, pixels));
    WriteSeed(folder, "grey.jpg", MakeJpeg(16, 16, 1, std::vector<uint8_t>(256, 90)));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RecordMainThreadID();
    ThreadInitializeMemory();
    SetPreLogHook(QuietLog);
    SetConsoleHook(QuietConsole);
    if (const char* folder = std::getenv("ORVEX_FUZZ_SEED_DIR"))
        WriteSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy so the sanitizer sees any read past the input.
    const std::vector<uint8_t> bytes(data, data + size);
    Image image;
    ImageBufferTarget target(image, 2048);
    if (!DecodeImageIntoTexture(target, bytes.data(), bytes.size()))
        std::abort();
    // Every pixel of what was decoded must be readable.
    uint32_t sum = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            sum +=
                GetImagePixel(image.GetImageData(), image.GetWidth(), image.GetHeight(), image.GetFormat(), true, x, y)
                    .r;
    volatile uint32_t sink = sum;
    (void)sink;
    return 0;
}
