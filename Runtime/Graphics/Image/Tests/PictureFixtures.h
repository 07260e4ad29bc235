/*
 * Builds PNG and JPEG files in memory: MakePng from a PngPicture description, MakeJpeg from a
 * plain pixel array. Both set up the error jump, attach the output, describe the picture, write
 * the rows, finish and clean up, in that order. A library error jumps back into the function,
 * which then returns an empty vector.
 */
#pragma once

// Small PNG and JPEG files made in the tests with libpng and libjpeg directly,
// so the decoders are checked against the libraries' own writers.

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>
#include <png.h>

struct PngPicture
{
    int width = 0;
    int height = 0;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<png_color> palette;
    std::vector<uint8_t> paletteAlpha; // tRNS for palette pictures
    // -1 stands for no tRNS, because 0 is a valid grey.
    int transparentGrey = -1;          // tRNS for grey pictures
    double gamma = 0.0;                // gAMA when non-zero
    // Rows top first, packed as the colour type and bit depth need.
    std::vector<std::vector<uint8_t>> rows;
};

inline void AppendToVector(png_structp png, png_bytep data, png_size_t count)
{
    // The io pointer is the address of the vector in MakePng. libpng delivers the file in
    // consecutive pieces, so each one goes at the end.
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

inline std::vector<uint8_t> MakePng(const PngPicture& picture)
{
    std::vector<uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &bytes, AppendToVector, nullptr);
    png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colorType,
                 picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!picture.palette.empty())
        png_set_PLTE(png, info, picture.palette.data(), int(picture.palette.size()));
    if (!picture.paletteAlpha.empty())
        png_set_tRNS(png, info, picture.paletteAlpha.data(), int(picture.paletteAlpha.size()), nullptr);
    // For grey pictures tRNS holds one colour instead of an alpha table, hence the null table and
    // the count of 0.
    if (picture.transparentGrey >= 0)
    {
        png_color_16 grey{};
        grey.gray = png_uint_16(picture.transparentGrey);
        png_set_tRNS(png, info, nullptr, 0, &grey);
    }
    if (picture.gamma > 0.0)
        png_set_gAMA(png, info, picture.gamma);
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (const auto& row : picture.rows)
        rows.push_back(const_cast<png_bytep>(row.data()));
    // libpng reads as many row pointers as the height in IHDR, so rows needs that many entries,
    // each long enough for the width: 1 byte for four 2-bit pixels, 12 for two 16-bit RGB pixels.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

struct JpegFixtureError
{
    // Has to stay the first member: libjpeg keeps only a pointer to pub, and JpegFixtureExit casts
    // it back to the whole struct.
    jpeg_error_mgr pub;
    jmp_buf jump;
};

inline void JpegFixtureExit(j_common_ptr info)
{
    // libjpeg does not expect error_exit to return, so control leaves through the jump.
    longjmp(reinterpret_cast<JpegFixtureError*>(info->err)->jump, 1);
}

// components 1 (grey), 3 (RGB) or 4 (CMYK); pixels top row first.
inline std::vector<uint8_t> MakeJpeg(int width, int height, int components, const std::vector<uint8_t>& pixels,
                                     int quality = 95)
{
    jpeg_compress_struct info;
    JpegFixtureError error;
    info.err = jpeg_std_error(&error.pub);
    error.pub.error_exit = JpegFixtureExit;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(error.jump))
    {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&info);
    // Given a null buffer and size 0, libjpeg allocates and grows the memory itself, and the
    // caller releases it with free().
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : (components == 3 ? JCS_RGB : JCS_CMYK);
    // The defaults depend on in_color_space, so that is set before, and the quality after, since
    // this call would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        // In a 16 x 16 RGB picture row 8 starts at 8 * 16 * 3 = 384. libjpeg advances
        // next_scanline itself, which ends the loop.
        JSAMPROW row = const_cast<JSAMPROW>(&pixels[size_t(info.next_scanline) * width * components]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // Copied only after jpeg_finish_compress, which writes the last bytes and sets the final
    // buffer and size.
    std::vector<uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}
