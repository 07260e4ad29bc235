/*
 * Decodes JPEG data held in memory straight into a texture's rows, and encodes an image into a
 * growing byte array, both through libjpeg. Decoding reads the header, sizes the texture and then
 * takes scanlines from input that JpegMemorySource hands over whole. Encoding converts to a BGR24
 * copy and compresses through a work buffer, which is emptied into the array whenever it fills,
 * with the tail added at the end. Rows are flipped in both directions, since JPEG starts at the
 * top.
 */
#include "Runtime/Graphics/Image/JPEGCodec.h"

#include <climits>
#include <csetjmp>
#include <cstdio>
#include <new>

#include <jerror.h>
#include <jpeglib.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Graphics/Image/Internal/AppendBytes.h"

// libjpeg reports fatal errors through error_exit, which prints the library's
// message and longjmps back to the setjmp of the calling function: nothing
// with a destructor is created between that setjmp and the library calls.
namespace
{
// pub must stay first: libjpeg holds a pointer to it, and ExitToCaller casts that back to the
// whole record.
struct JpegErrorManager
{
    jpeg_error_mgr pub;
    jmp_buf jump;
};

void ExitToCaller(j_common_ptr info)
{
    (*info->err->output_message)(info);
    longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

struct JpegMemorySourceRecord
{
    jpeg_source_mgr pub;
    // next_input_byte points here once the data runs out, so these bytes must live as long as the
    // source.
    JOCTET endOfImage[2];
};

void InitSource(j_decompress_ptr) {}

// All input is supplied up front, so a call here means the data ended early. A made-up
// end-of-image marker lets libjpeg finish a truncated picture with a warning; TRUE tells it that
// bytes are available.
boolean FillInputBuffer(j_decompress_ptr info)
{
    JpegMemorySourceRecord* source = reinterpret_cast<JpegMemorySourceRecord*>(info->src);
    WARNMS(info, JWRN_JPEG_EOF);
    source->endOfImage[0] = 0xFF;
    source->endOfImage[1] = JPEG_EOI;
    source->pub.next_input_byte = source->endOfImage;
    source->pub.bytes_in_buffer = 2;
    return TRUE;
}

// Skipping past the end uses up two made-up bytes per refill: with count 10 and 4 bytes left,
// three refills follow and the last one is fully consumed.
void SkipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* source = info->src;
    while (count > long(source->bytes_in_buffer))
    {
        count -= long(source->bytes_in_buffer);
        FillInputBuffer(info);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= size_t(count);
}

void TermSource(j_decompress_ptr) {}

constexpr size_t kWorkBufferSize = 65535;
constexpr uint8_t kStartOfImage = 0xD8;

// Allocated from libjpeg's pool, so it is gone after jpeg_destroy_compress and its members are set
// by hand. pub must be first for the casts from info->dest. buffer belongs to EncodeImageToJPEG,
// output to its caller.
struct JpegMemoryDestination
{
    jpeg_destination_mgr pub;
    JOCTET* buffer;
    size_t bufferSize;
    size_t pending;
    size_t* runningCount;
    int flushes;
    DynamicArray<uint8_t>* output;
    bool outOfMemory;
};

// An exception must not travel through libjpeg's C frames, so running out of memory is noted in a
// flag that stays set; compression goes on and EncodeImageToJPEG returns false at the end.
void Append(JpegMemoryDestination* destination, size_t count)
{
    try
    {
        AppendBytes(*destination->output, destination->buffer, count);
    }
    catch (const std::bad_alloc&)
    {
        destination->outOfMemory = true;
    }
}

void InitDestination(j_compress_ptr info)
{
    JpegMemoryDestination* destination = reinterpret_cast<JpegMemoryDestination*>(info->dest);
    destination->pub.next_output_byte = destination->buffer;
    destination->pub.free_in_buffer = destination->bufferSize;
}

boolean EmptyOutputBuffer(j_compress_ptr info)
{
    JpegMemoryDestination* destination = reinterpret_cast<JpegMemoryDestination*>(info->dest);
    // libjpeg expects the entire buffer to be written here, whatever free_in_buffer says at this
    // point.
    Append(destination, destination->bufferSize);
    *destination->runningCount += destination->bufferSize;
    destination->pub.next_output_byte = destination->buffer;
    destination->pub.free_in_buffer = destination->bufferSize;
    ++destination->flushes;
    return TRUE;
}

// Notes how much is left without appending it. For 100000 bytes, one flush takes 65535 and pending
// is 34465.
void TermDestination(j_compress_ptr info)
{
    JpegMemoryDestination* destination = reinterpret_cast<JpegMemoryDestination*>(info->dest);
    destination->pending = destination->bufferSize - destination->pub.free_in_buffer;
    *destination->runningCount += destination->pending;
}

bool MatchesPicture(const ImageReference& reference, int width, int height)
{
    return reference.IsValidImage() && reference.GetWidth() == width && reference.GetHeight() == height &&
           reference.GetFormat() == kTexFormatRGB24;
}
} // namespace

// Keeps a pointer to bytes, which must outlive the decode. The record comes from the permanent
// pool and is reused if src is already set, so an existing src must be one made here.
void JpegMemorySource(jpeg_decompress_struct* info, const void* bytes, size_t size)
{
    if (info->src == nullptr)
        info->src = static_cast<jpeg_source_mgr*>((*info->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(JpegMemorySourceRecord)));
    jpeg_source_mgr* source = info->src;
    source->init_source = InitSource;
    source->fill_input_buffer = FillInputBuffer;
    source->skip_input_data = SkipInputData;
    source->resync_to_restart = jpeg_resync_to_restart;
    source->term_source = TermSource;
    source->next_input_byte = static_cast<const JOCTET*>(bytes);
    source->bytes_in_buffer = bytes != nullptr ? size : 0;
}

bool LoadJPEGIntoTexture(ImageDecodeTarget& texture, const void* bytes, size_t size)
{
    // Every JPEG starts with a start-of-image marker; anything else would only
    // reach libjpeg's "not a JPEG file" error.
    const uint8_t* start = static_cast<const uint8_t*>(bytes);
    if (start == nullptr || size < 2 || start[0] != 0xFF || start[1] != kStartOfImage)
        return false;
    jpeg_decompress_struct info;
    JpegErrorManager errors;
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = ExitToCaller;
    // An error during the rows also lands here, so the texture may already be resized and partly
    // written when false is returned.
    if (setjmp(errors.jump))
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    JpegMemorySource(&info, bytes, size);
    jpeg_read_header(&info, TRUE);
    // Other colour spaces keep libjpeg's default: grey gives one component, while CMYK gives four
    // and is turned away below.
    if (info.jpeg_color_space == JCS_YCbCr || info.jpeg_color_space == JCS_RGB)
        info.out_color_space = JCS_RGB;
    // Checked before jpeg_start_decompress, which allocates working memory according to the
    // picture's size.
    if (info.image_width > JDIMENSION(kMaxDecodedImageSize) || info.image_height > JDIMENSION(kMaxDecodedImageSize))
    {
        jpeg_destroy_decompress(&info);
        ErrorString("The JPEG picture is larger than the largest texture");
        return false;
    }
    jpeg_start_decompress(&info);
    const int components = info.output_components;
    const int width = int(info.output_width);
    const int height = int(info.output_height);
    if ((components != 1 && components != 3) || width <= 0 || height <= 0)
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (texture.GetDataWidth() != width || texture.GetDataHeight() != height ||
        texture.GetTextureFormat() != kTexFormatRGB24)
    {
        if (!texture.InitTexture(width, height, kTexFormatRGB24))
        {
            jpeg_destroy_decompress(&info);
            ErrorString("The texture refused the size of the JPEG picture");
            return false;
        }
    }
    ImageReference reference;
    // Three bytes per pixel are written straight into the rows, so the size and format must be
    // exact.
    if (!texture.GetImageReference(reference) || !MatchesPicture(reference, width, height))
    {
        jpeg_destroy_decompress(&info);
        ErrorString("Unable to retrieve image reference");
        return false;
    }
    JSAMPARRAY grey = nullptr;
    // Grey scanlines hold one byte per pixel and need a row of their own before being widened to
    // three; the pool frees it.
    if (components == 1)
        grey = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, JDIMENSION(width), 1);
    while (info.output_scanline < info.output_height)
    {
        const int i = int(info.output_scanline);
        // With height 4, scanline 0 goes to row 3. jpeg_read_scanlines advances output_scanline,
        // which ends the loop.
        JSAMPROW row = reference.GetRowPtr(height - 1 - i);
        if (components == 3)
        {
            jpeg_read_scanlines(&info, &row, 1);
            continue;
        }
        jpeg_read_scanlines(&info, grey, 1);
        for (int x = 0; x < width; ++x)
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = grey[0][x];
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Adds to the end of bytes, keeping what is there; after a failure part of the new data may
// remain.
bool EncodeImageToJPEG(const ImageReference& image, DynamicArray<uint8_t>& bytes, int quality)
{
    if (!image.IsValidImage())
        return false;
    // Built before setjmp, so its destructor still runs on the error return.
    Image temp(image.GetWidth(), image.GetHeight(), kTexFormatBGR24);
    temp.BlitImage(image, kBlitCopy);
    // Set before setjmp and not changed afterwards, so the error path can still read it and free
    // it.
    JOCTET* buffer = static_cast<JOCTET*>(ORVEX_MALLOC(kMemTexture, kWorkBufferSize));
    size_t written = 0;

    jpeg_compress_struct info;
    JpegErrorManager errors;
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = ExitToCaller;
    if (setjmp(errors.jump))
    {
        jpeg_destroy_compress(&info);
        ORVEX_FREE(kMemTexture, buffer);
        return false;
    }
    jpeg_create_compress(&info);
    JpegMemoryDestination* destination = static_cast<JpegMemoryDestination*>((*info.mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(&info), JPOOL_PERMANENT, sizeof(JpegMemoryDestination)));
    destination->pub.init_destination = InitDestination;
    destination->pub.empty_output_buffer = EmptyOutputBuffer;
    destination->pub.term_destination = TermDestination;
    destination->buffer = buffer;
    destination->bufferSize = kWorkBufferSize;
    destination->pending = 0;
    destination->runningCount = &written;
    destination->flushes = 0;
    destination->output = &bytes;
    destination->outOfMemory = false;
    info.dest = &destination->pub;

    info.image_width = JDIMENSION(temp.GetWidth());
    info.image_height = JDIMENSION(temp.GetHeight());
    info.input_components = 3;
    // Blue, green, red in memory: the layout of the BGR24 temporary.
    info.in_color_space = JCS_EXT_BGR;
    // The defaults depend on in_color_space and set a quality of their own, so they come after the
    // one and before the other.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, FALSE);
    jpeg_start_compress(&info, TRUE);
    const int height = temp.GetHeight();
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW row = temp.GetRowPtr(height - 1 - int(info.next_scanline));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // Must follow jpeg_finish_compress, which sets pending, and precede jpeg_destroy_compress,
    // which frees destination and the flag read from it.
    Append(destination, destination->pending);
    const bool ok = !destination->outOfMemory;
    jpeg_destroy_compress(&info);
    ORVEX_FREE(kMemTexture, buffer);
    return ok;
}
