#pragma once

// Screenshots: a pending request (path and super-size factor) is captured on
// the main thread while the frame is prepared for presenting, and a writer
// thread stores it as an RGB24 PNG file.
//
// The frame comes from a ScreenshotFrameSource that the owner of the graphics
// device and the cameras sets. Captured pixels are RGBA32 rows, bottom row
// first, as the device reads them back; the file shows them upright.

#include <cstdint>
#include <string>

class Matrix4x4f;

class ScreenshotFrameSource
{
public:
    virtual ~ScreenshotFrameSource() = default;
    // The render manager's window rectangle in pixels.
    virtual void GetWindowRect(int& x, int& y, int& width, int& height) = 0;
    // Reads the rectangle of the current render target into width * height
    // RGBA32 pixels; false when the device cannot.
    virtual bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba) = 0;
    // Super-sized captures: before the first tile remember every camera's
    // viewport and every texture's mipmap bias, set both anisotropy limits to
    // 16 and lower the bias of mipmapped textures by 1 + log2(factor).
    virtual void BeginSuperSizedCapture(int factor) = 0;
    // Renders the whole frame (cameras, immediate-mode GUI, overlay canvases)
    // with every remaining camera's projection shifted by ShiftProjectionForTile.
    virtual void RenderTile(int column, int row, int factor) = 0;
    // Restores what Begin changed.
    virtual void EndSuperSizedCapture() = 0;
};

// Null: captures fail ("Failed to capture screen shot").
void SetScreenshotFrameSource(ScreenshotFrameSource* source);

// Copies the path; replaces a request that is still pending. Factors below 2
// take a plain capture.
void RequestScreenshot(const std::string& path, int superSize);
bool IsScreenshotRequested();
// Main thread: performs the pending request, if any, and clears it.
void CaptureScreenshotIfRequested();
// Waits until the writer has stored its current job.
void WaitForScreenshotWriter();

// The sub-pixel shift of tile (column, row) of a factor x factor super-sized
// shot, for a camera of pixelWidth x pixelHeight: orthographic projections
// move their translation, perspective ones their third column.
void ShiftProjectionForTile(Matrix4x4f& projection, bool orthographic, int column, int row, int factor,
                            float pixelWidth, float pixelHeight);

// RGBA32 pixels (bottom row first) to an RGB24 PNG file, alpha dropped. The
// file is written beside the path and renamed over it, so a failed write
// leaves what was there. False on failure, with the reason in error (when given).
bool WriteRGB24PNG(const std::string& path, const uint8_t* rgba, int width, int height, std::string* error = nullptr);
