/*
 * Decoding and encoding both work on memory buffers, with libpng calling back into small adapters
 * here to fetch or store its bytes. A load checks the signature, reads the header, registers
 * conversions until a pixel is four bytes in A, R, G, B order, and then lets libpng write straight
 * into the texture's rows. A save first blits the picture into a temporary image whose layout
 * libpng can take as it is, then writes the rows of that copy. Both directions turn the row order
 * over, and failures end in a false return after the libpng structures are released.
 */
#include "Runtime/Graphics/Image/PNGCodec.h"

#include <csetjmp>
#include <cstring>
#include <new>
#include <png.h>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Image/Internal/AppendBytes.h"

// libpng reports errors by longjmp back to the setjmp in each function: no
// object with a destructor is created between that setjmp and the calls
// that may jump.
namespace
{
struct PngReadSource
{
    const uint8_t* data;
    size_t size;
    // Never exceeds size, so the subtraction in ReadFromMemory cannot wrap.
    size_t offset;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    PngReadSource* source = static_cast<PngReadSource*>(png_get_io_ptr(png));
    const size_t left = source->size - source->offset;
    if (count > left)
    {
        // A truncated file fails here instead of feeding libpng stale bytes.
        png_error(png, "PNG data ends early");
    }
    std::memcpy(out, source->data + source->offset, count);
    source->offset += count;
}

void IgnoreWarning(png_structp, png_const_charp) {}

struct PngWriteTarget
{
    DynamicArray<uint8_t>* bytes;
};

// Running out of memory is only noted inside the handler, and png_error is called after it: a
// longjmp out of a catch block would skip the clean-up of the caught exception.
void WriteToArray(png_structp png, png_bytep data, png_size_t count)
{
    PngWriteTarget* target = static_cast<PngWriteTarget*>(png_get_io_ptr(png));
    bool failed = false;
    try
    {
        AppendBytes(*target->bytes, data, count);
    }
    catch (const std::bad_alloc&)
    {
        failed = true;
    }
    if (failed)
        png_error(png, "Out of memory while writing PNG data");
}

// A real function is needed because libpng, given a null flush pointer, falls back to a default
// that treats the io pointer as a C FILE.
void FlushNothing(png_structp) {}

// libpng later writes width * 4 bytes into each of the height rows without knowing the texture, so
// size and format must agree exactly before row pointers are taken.
bool MatchesPicture(const ImageReference& reference, int width, int height, int format)
{
    return reference.IsValidImage() && reference.GetWidth() == width && reference.GetHeight() == height &&
           reference.GetFormat() == format;
}
} // namespace

bool LoadPNGIntoTexture(ImageDecodeTarget& texture, const void* bytes, size_t size)
{
    // The size test has to come before the signature test, which reads eight bytes.
    if (bytes == nullptr || size < 8 || png_sig_cmp(static_cast<png_const_bytep>(bytes), 0, 8) != 0)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, IgnoreWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngReadSource source{static_cast<const uint8_t*>(bytes), size, 0};
    // Row pointers live outside this frame so a longjmp cannot lose them.
    png_bytep* volatile rows = nullptr;
    // Errors raised up to png_read_end land here. rows may still be null, which delete[] accepts.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        delete[] rows;
        return false;
    }
    png_set_read_fn(png, &source, ReadFromMemory);
    // Must precede png_read_info, which rejects a header over these limits before the texture is
    // resized.
    png_set_user_limits(png, kMaxDecodedImageSize, kMaxDecodedImageSize);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    // These calls only register conversions, which apply to the rows read after
    // png_read_update_info. 16-bit samples drop to 8 bits, and samples of 1, 2 or 4 bits get a
    // byte each.
    png_set_strip_16(png);
    png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Alpha moves in front of the colours, and pictures without alpha get 0xFF in the same place,
    // so opaque red is stored as FF FF 00 00.
    png_set_swap_alpha(png);
    png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    double fileGamma = 0.0;
    // Without a gAMA chunk the sample values stay unchanged.
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, 2.0, fileGamma);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4)
        png_error(png, "PNG rows did not become four bytes per pixel");

    const int w = int(width), h = int(height);
    if (texture.GetDataWidth() != w || texture.GetDataHeight() != h || texture.GetTextureFormat() != kTexFormatARGB32)
    {
        if (!texture.InitTexture(w, h, kTexFormatARGB32))
        {
            png_destroy_read_struct(&png, &info, nullptr);
            ErrorString("The texture refused the size of the PNG picture");
            return false;
        }
    }
    ImageReference reference;
    if (!texture.GetImageReference(reference) || !MatchesPicture(reference, w, h, kTexFormatARGB32))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        ErrorString("Unable to retrieve image reference");
        return false;
    }
    rows = new png_bytep[height];
    // With h = 3, file row 0 lands in texture row 2 and file row 2 in texture row 0.
    for (int i = 0; i < h; ++i)
        rows[i] = reference.GetRowPtr(h - 1 - i);
    png_read_image(png, rows);
    // Reads the chunks after the pixels, so a file cut off there still returns false although the
    // texture is already filled.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    delete[] rows;
    return true;
}

bool EncodeImageToPNG(const ImageReference& image, DynamicArray<uint8_t>& bytes)
{
    if (!image.IsValidImage())
        return false;
    // BGR24 is written as RGB too, so its colours come out right.
    const int source = image.GetFormat();
    const bool opaque = source == kTexFormatRGB24 || source == kTexFormatRGB565 || source == kTexFormatBGR24;
    // Built before the setjmp, so the error return destroys it just as the normal one does.
    Image temp(image.GetWidth(), image.GetHeight(), opaque ? kTexFormatRGB24 : kTexFormatRGBA32);
    temp.BlitImage(image, kBlitCopy);

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    const size_t before = bytes.size();
    PngWriteTarget target{&bytes};
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    bytes.reserve(bytes.size() + 4096);
    png_set_write_fn(png, &target, WriteToArray, FlushNothing);
    // Level 1 is zlib's fastest compression, at the price of larger files.
    png_set_compression_level(png, 1);
    const int height = temp.GetHeight();
    png_set_IHDR(png, info, png_uint_32(temp.GetWidth()), png_uint_32(height), 8,
                 temp.GetFormat() == kTexFormatRGB24 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int i = 0; i < height; ++i)
        png_write_row(png, temp.GetRowPtr(height - 1 - i));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes.size() > before;
}

// The picture is encoded completely in memory first, so a failed encoding returns before the file
// at path is touched.
bool EncodeImageToPNGFile(const ImageReference& image, const std::string& path)
{
    DynamicArray<uint8_t> bytes;
    if (!EncodeImageToPNG(image, bytes))
        return false;
    return WriteBytesToFile(bytes.data(), bytes.size(), path);
}
