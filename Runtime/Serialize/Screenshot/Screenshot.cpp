/*
 * Turns a requested screenshot into a PNG file in two stages, capture on the calling thread and
 * encoding on a writer thread. A request waits behind a mutex until CaptureScreenshotIfRequested
 * takes it, reads the pixels from the frame source into a StoreJob and hands that job to the
 * writer. Each new store first waits for the one before, so at most one job is being written.
 * WriteRGB24PNG is the same storing path without the thread, and reports its reason to the caller
 * instead of the log.
 */
#include "Runtime/Serialize/Screenshot/Screenshot.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
// Everything the writer needs, so that it touches neither the frame source nor the pending
// request. rgba holds width * height * 4 bytes, bottom row first.
struct StoreJob
{
    std::string path;
    int width;
    int height;
    std::vector<uint8_t> rgba;
};

// Borrowed, not owned: the object has to outlive its time as the source.
ScreenshotFrameSource* g_Source = nullptr;

// The pending request; written by the requester, read on the main thread.
Mutex g_RequestMutex;
// Null means that nothing is pending, so a request with an empty path still counts as one.
std::unique_ptr<std::string> g_PendingPath;
int g_PendingSuperSize = 0;

Thread g_Writer;

// Takes ownership of the job, which is freed on return whether or not the store worked.
void* StoreScreenshot(void* data)
{
    std::unique_ptr<StoreJob> job(static_cast<StoreJob*>(data));
    std::string reason;
    if (!WriteRGB24PNG(job->path, job->rgba.data(), job->width, job->height, &reason))
        ErrorString("Failed to store screen shot: " + reason);
    return nullptr;
}

// The library's message goes to the reason the writer reports.
void OnPNGError(png_structp png, png_const_charp message)
{
    // The error pointer is the reason string that EncodeRGB24PNG gave to png_create_write_struct.
    if (auto* reason = static_cast<std::string*>(png_get_error_ptr(png)))
        *reason = message != nullptr ? message : "the PNG encoder failed";
    // libpng doesn't allow an error handler to return, so control goes back to the setjmp in
    // EncodeRGB24PNG.
    longjmp(png_jmpbuf(png), 1);
}

// An empty handler keeps libpng from printing its warnings to stderr.
void OnPNGWarning(png_structp, png_const_charp) {}

// Reads errno when called, so callers build the text before close or unlink can overwrite it.
std::string ScreenshotErrnoText(const char* what, const std::string& path)
{
    return std::string(what) + " '" + path + "': " + std::strerror(errno);
}

// The caller builds the row pointers, and no object with a destructor is made after the setjmp,
// because longjmp would skip its destructor.
bool EncodeRGB24PNG(FILE* file, const std::vector<png_bytep>& rows, int width, int height, std::string& reason)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &reason, OnPNGError, OnPNGWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr)
    {
        png_destroy_write_struct(&png, &info);
        reason = "the PNG encoder could not be made";
        return false;
    }
    // Zero on the first pass; an error in a png call below comes back here as non-zero, with
    // reason already filled by OnPNGError.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The picture goes to a new file beside the target, which then replaces the
// target in one step: a write that fails half-way leaves an earlier picture
// at the path as it was.
bool StoreRGB24PNG(const std::string& path, const uint8_t* rgba, int width, int height, std::string& reason)
{
    if (rgba == nullptr || width <= 0 || height <= 0)
    {
        reason = "the picture is empty";
        return false;
    }
    // Reformat to RGB24, rows top first as PNG wants them.
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (int row = 0; row < height; ++row)
    {
        // Flips the picture: with height 5, file row 0 is read from captured row 4.
        const uint8_t* from = rgba + size_t(height - 1 - row) * width * 4;
        uint8_t* to = &rgb[size_t(row) * width * 3];
        for (int x = 0; x < width; ++x)
        {
            to[x * 3 + 0] = from[x * 4 + 0];
            to[x * 3 + 1] = from[x * 4 + 1];
            to[x * 3 + 2] = from[x * 4 + 2];
        }
    }
    std::vector<png_bytep> rows(height);
    for (int row = 0; row < height; ++row)
        rows[row] = &rgb[size_t(row) * width * 3];

    // The rename would replace whatever entry is there: only a picture file
    // (or nothing) may be, never a device, a FIFO, a link or a folder.
    struct stat existing;
    // lstat looks at a link itself, where stat would follow it and see its target. A path with no
    // entry fails the call and goes on to the write.
    if (lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
    {
        const char* kind = S_ISDIR(existing.st_mode)                                ? "a folder"
                           : S_ISLNK(existing.st_mode)                              ? "a link"
                           : S_ISFIFO(existing.st_mode)                             ? "a FIFO"
                           : S_ISCHR(existing.st_mode) || S_ISBLK(existing.st_mode) ? "a device"
                                                                                    : "not a regular file";
        reason = "'" + path + "' is " + kind + ", not a picture file: it is left as it is";
        return false;
    }
    // Being in the same folder keeps both names on one file system, which rename needs. mkstemp
    // replaces the X's in place, so temporary then holds the real name.
    std::string temporary = path + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0)
    {
        reason = ScreenshotErrnoText("cannot create a file beside", path);
        return false;
    }
    // A new file is private to its maker; a picture is not.
    fchmod(descriptor, 0644);
    FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr)
    {
        reason = ScreenshotErrnoText("cannot write", temporary);
        // Without a stream the descriptor is still ours to close; after a successful fdopen,
        // fclose does it.
        close(descriptor);
        unlink(temporary.c_str());
        return false;
    }
    bool stored = EncodeRGB24PNG(file, rows, width, height, reason);
    // A full disk may only show when the buffered bytes go out.
    if (fflush(file) != 0 && stored)
    {
        reason = ScreenshotErrnoText("cannot write", temporary);
        stored = false;
    }
    // fclose stands first in the condition so that it runs after a failed encode too, while the
    // test of stored keeps the first reason.
    if (fclose(file) != 0 && stored)
    {
        reason = ScreenshotErrnoText("cannot write", temporary);
        stored = false;
    }
    if (stored && rename(temporary.c_str(), path.c_str()) != 0)
    {
        reason = ScreenshotErrnoText("cannot replace", path);
        stored = false;
    }
    if (!stored)
        unlink(temporary.c_str());
    return stored;
}

// Renders factor * factor tiles of w x h pixels and interleaves them into one picture. Factor 2 on
// a 100 x 50 window gives 200 x 100 pixels from four renders.
bool CaptureSuperSized(ScreenshotFrameSource& source, int x, int y, int w, int h, int factor, std::vector<uint8_t>& out)
{
    const size_t fullWidth = size_t(w) * factor;
    out.assign(fullWidth * size_t(h) * factor * 4, 0);
    std::vector<uint8_t> tile(size_t(w) * h * 4);
    bool ok = true;
    source.BeginSuperSizedCapture(factor);
    for (int j = 0; j < factor && ok; ++j)
    {
        for (int i = 0; i < factor && ok; ++i)
        {
            source.RenderTile(i, j, factor);
            ok = source.CaptureScreenshot(x, y, w, h, tile.data());
            // Tile pixel (l, k) lands at column l * factor + i, row k * factor + j.
            for (int k = 0; k < h && ok; ++k)
            {
                for (int l = 0; l < w; ++l)
                {
                    const uint8_t* from = &tile[(size_t(k) * w + l) * 4];
                    // With factor 2, pixel (3, 2) of tile (1, 0) goes to column 3 * 2 + 1 = 7, row
                    // 2 * 2 + 0 = 4.
                    uint8_t* to = &out[((size_t(k) * factor + j) * fullWidth + size_t(l) * factor + i) * 4];
                    to[0] = from[0];
                    to[1] = from[1];
                    to[2] = from[2];
                    to[3] = from[3];
                }
            }
        }
    }
    // Reached after a failed tile as well, so the state changed by the Begin call is restored
    // either way.
    source.EndSuperSizedCapture();
    return ok;
}
} // namespace

void SetScreenshotFrameSource(ScreenshotFrameSource* source)
{
    g_Source = source;
}

void RequestScreenshot(const std::string& path, int superSize)
{
    Mutex::AutoLock lock(g_RequestMutex);
    g_PendingPath = std::make_unique<std::string>(path);
    g_PendingSuperSize = superSize;
}

// Turns false once the capture has taken the request, which is before the file is written.
bool IsScreenshotRequested()
{
    Mutex::AutoLock lock(g_RequestMutex);
    return g_PendingPath != nullptr;
}

void CaptureScreenshotIfRequested()
{
    std::unique_ptr<std::string> path;
    int factor = 0;
    {
        Mutex::AutoLock lock(g_RequestMutex);
        // The move leaves g_PendingPath null, which clears the request even if the capture then
        // fails. The lock ends with this block, so a request made during the capture stays pending
        // for the next call.
        path = std::move(g_PendingPath);
        factor = g_PendingSuperSize;
    }
    if (path == nullptr)
        return;

    auto job = std::make_unique<StoreJob>();
    bool captured = false;
    if (g_Source != nullptr)
    {
        int x = 0, y = 0, w = 0, h = 0;
        g_Source->GetWindowRect(x, y, w, h);
        if (w > 0 && h > 0)
        {
            if (factor < 2)
            {
                job->rgba.resize(size_t(w) * h * 4);
                captured = g_Source->CaptureScreenshot(x, y, w, h, job->rgba.data());
                job->width = w;
                job->height = h;
            }
            else
            {
                captured = CaptureSuperSized(*g_Source, x, y, w, h, factor, job->rgba);
                job->width = w * factor;
                job->height = h * factor;
            }
        }
    }
    if (!captured)
    {
        ErrorString("Failed to capture screen shot");
        return;
    }
    job->path = *path;
    // One store at a time, in request order.
    WaitForScreenshotWriter();
    // The writer thread owns the job from here.
    g_Writer.Run(&StoreScreenshot, job.release(), 0, -1);
}

// CaptureScreenshotIfRequested calls this before each Run, the first included, when no writer has
// been started yet.
void WaitForScreenshotWriter()
{
    g_Writer.WaitForExit(false);
}

void ShiftProjectionForTile(Matrix4x4f& projection, bool orthographic, int column, int row, int factor,
                            float pixelWidth, float pixelHeight)
{
    // Clip space is 2 wide, so one pixel is 2 / pixelWidth. At factor 2 and width 200, column 0
    // gives -0.5 / 100 = -0.005, half a pixel, and column 1 gives 0.
    const float tx = (float(column) / float(factor) - 0.5f) / (pixelWidth * 0.5f);
    const float ty = (float(row) / float(factor) - 0.5f) / (pixelHeight * 0.5f);
    if (orthographic)
    {
        projection.Get(0, 3) -= tx;
        projection.Get(1, 3) -= ty;
    }
    else
    {
        // The sign is opposite to the orthographic case: where w is -z, the divide turns an added
        // tx into a shift by -tx.
        projection.Get(0, 2) += tx;
        projection.Get(1, 2) += ty;
    }
}

// error is written only on failure, so a string that is reused keeps its old text after a success.
bool WriteRGB24PNG(const std::string& path, const uint8_t* rgba, int width, int height, std::string* error)
{
    std::string reason;
    const bool written = StoreRGB24PNG(MakeAbsolutePath(path), rgba, width, height, reason);
    if (!written && error != nullptr)
        *error = reason;
    return written;
}
