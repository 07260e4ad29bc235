/*
 * Forwards texture, render surface and render target calls to the current GfxDevice, and gives
 * each a defined outcome when there is no device: commands do nothing, queries return null, false,
 * zero or a default format. The device is fetched anew on each call and not cached, so it may
 * appear or go away between calls. Enum values arrive as plain ints and are cast on the way
 * through. Apart from the device, the shared state is two plain counters without locking, one for
 * the active render textures and one for grabs.
 */
#include "Runtime/Graphics/Internal/TextureDeviceCalls.h"

#include <typeinfo>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/RenderingUtility.h"

namespace TextureDevice
{
namespace
{
// Holds the count last given to SetActiveRenderTextures, and 1 until that has happened with a
// device present.
int gActiveRenderTextureCount = 1;
// Changed by CountGrab alone; GrabIntoRenderTexture does not touch it, so the caller has to count
// its own grabs.
int gGrabCount = 0;

// The result may be null, and the callers here test it before use. A new wrapper has to do the
// same.
GfxDevice* Device()
{
    return GetUncheckedGfxDevice();
}
} // namespace

bool HasDevice()
{
    return Device() != nullptr;
}

bool DiscardsTexels()
{
    // Only the null device itself: devices derived from it record what they get.
    GfxDevice* device = Device();
    // typeid compares the exact dynamic type, where a dynamic_cast would also accept derived
    // devices. The null test has to come first, since typeid on a dereferenced null pointer
    // throws. Having no device counts as discarding too.
    return device == nullptr || typeid(*device) == typeid(NullGfxDevice);
}

TextureID CreateTextureID()
{
    GfxDevice* device = Device();
    // An ID is handed out even without a device, so texture objects can be created before one
    // exists.
    return device != nullptr ? device->CreateTextureID() : AllocateTextureID();
}

void FreeTextureID(TextureID id)
{
    if (GfxDevice* device = Device())
        device->FreeTextureID(id);
}

// Without a device the upload is dropped silently, with no return value to tell the caller. The
// casts to TextureDimension and TextureFormat check no range, so the ints must already be valid
// enum values.
void UploadTexture2D(TextureID id, int dimension, const uint8_t* data, int dataSize, int width, int height, int format,
                     int mipCount, uint32_t uploadFlags, int baseLevel, int usageMode, int colorSpace)
{
    if (GfxDevice* device = Device())
        device->UploadTexture2D(id, TextureDimension(dimension), data, dataSize, width, height, TextureFormat(format),
                                mipCount, uploadFlags, baseLevel, usageMode, colorSpace);
}

void UploadTextureCube(TextureID id, const uint8_t* data, int dataSize, int faceDataSize, int size, int format,
                       int mipCount, uint32_t uploadFlags, int colorSpace)
{
    if (GfxDevice* device = Device())
        device->UploadTextureCube(id, data, dataSize, faceDataSize, size, TextureFormat(format), mipCount, uploadFlags,
                                  colorSpace);
}

void UploadTexture3D(TextureID id, const uint8_t* data, int dataSize, int width, int height, int depth, int format,
                     int mipCount, uint32_t uploadFlags)
{
    if (GfxDevice* device = Device())
        device->UploadTexture3D(id, data, dataSize, width, height, depth, TextureFormat(format), mipCount, uploadFlags);
}

void DeleteTexture(TextureID id)
{
    if (GfxDevice* device = Device())
        device->DeleteTexture(id);
}

// The unnamed last parameter is accepted for the sake of the signature and has no effect.
void SetTextureParams(TextureID id, int dimension, int filterMode, int wrapMode, int anisoLevel, bool hasMipMap, int)
{
    if (GfxDevice* device = Device())
        device->SetTextureParams(id, TextureDimension(dimension), TextureFilterMode(filterMode),
                                 TextureWrapMode(wrapMode), anisoLevel, hasMipMap);
}

void RegisterNativeTexture(TextureID id, intptr_t nativeTexture)
{
    // The native handle passes through PrepareNativeTexture first, and what that returns is
    // registered, not the raw value. Both calls use the same device pointer.
    if (GfxDevice* device = Device())
        device->RegisterNativeTexture(id, device->PrepareNativeTexture(nativeTexture));
}

bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY)
{
    GfxDevice* device = Device();
    // False stands for a missing device as well as for a readback the device turned down. With no
    // device the image is not touched.
    return device != nullptr && device->ReadbackImage(image, x, y, width, height, destX, destY);
}

bool IsInsideFrame()
{
    GfxDevice* device = Device();
    // With no device there is no frame to be inside, so the answer is false.
    return device != nullptr && device->IsInsideFrame();
}

bool GetInvertProjectionMatrix()
{
    GfxDevice* device = Device();
    return device != nullptr && device->GetInvertProjectionMatrix();
}

void SetInvertProjectionMatrix(bool invert)
{
    if (GfxDevice* device = Device())
        device->SetInvertProjectionMatrix(invert);
}

bool UsesRenderTargetOrientation()
{
    GfxDevice* device = Device();
    // The answer is the device's texture coordinate convention: true when it uses OpenGL
    // coordinates, false without a device.
    return device != nullptr && device->UsesOpenGLTextureCoords();
}

RenderSurfaceBase* CreateRenderColorSurface(TextureID textureID, int width, int height, int samples, int volumeDepth,
                                            int dimension, int format, uint32_t flags)
{
    GfxDevice* device = Device();
    // Callers must expect null here, as it is the result whenever no device exists.
    if (device == nullptr)
        return nullptr;
    return device->CreateRenderColorSurface(textureID, width, height, samples, volumeDepth, TextureDimension(dimension),
                                            format, flags);
}

RenderSurfaceBase* CreateRenderDepthSurface(TextureID textureID, int width, int height, int samples, int dimension,
                                            int depthFormat, uint32_t flags)
{
    GfxDevice* device = Device();
    if (device == nullptr)
        return nullptr;
    // The depth format is cast to its enum, while the colour variant above passes its format on as
    // an int.
    return device->CreateRenderDepthSurface(textureID, width, height, samples, TextureDimension(dimension),
                                            DepthBufferFormat(depthFormat), flags);
}

// Takes the pointer by reference so that the caller's copy ends up null. A second call with the
// same variable then returns at the first test.
void DestroyRenderSurface(RenderSurfaceBase*& surface)
{
    if (surface == nullptr)
        return;
    // The device has to see the surface before the pointer is cleared. Without a device the
    // pointer is cleared all the same, so no caller keeps a stale one.
    if (GfxDevice* device = Device())
        device->DestroyRenderSurface(surface);
    surface = nullptr;
}

void SetRenderTargets(int count, RenderSurfaceBase** colors, RenderSurfaceBase* depth, int mipLevel, int cubeFace, int)
{
    // The GL devices take no binding flags: the flagged form is the plain one.
    if (GfxDevice* device = Device())
        device->SetRenderTargets(count, colors, depth, mipLevel, cubeFace);
}

void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    if (GfxDevice* device = Device())
        device->ResolveColorSurface(source, destination);
}

void DiscardContents(RenderSurfaceBase*& surface)
{
    // The device receives the caller's own pointer by reference; unlike DestroyRenderSurface, this
    // wrapper neither tests it for null nor clears it.
    if (GfxDevice* device = Device())
        device->DiscardContents(surface);
}

void SetRenderSurfaceFlags(RenderSurfaceBase*, uint32_t, uint32_t)
{
    // Only a hint; the GL devices have no use for it.
}

RenderSurfaceBase* GetActiveRenderColorSurface(int index)
{
    GfxDevice* device = Device();
    // The index goes to the device as given, so keeping it in range is up to the caller.
    return device != nullptr ? device->GetActiveRenderColorSurface(index) : nullptr;
}

RenderSurfaceBase* GetActiveRenderDepthSurface()
{
    GfxDevice* device = Device();
    return device != nullptr ? device->GetActiveRenderDepthSurface() : nullptr;
}

RenderSurfaceBase* GetBackBufferColorSurface()
{
    GfxDevice* device = Device();
    return device != nullptr ? device->GetBackBufferColorSurface() : nullptr;
}

RenderSurfaceBase* GetBackBufferDepthSurface()
{
    GfxDevice* device = Device();
    return device != nullptr ? device->GetBackBufferDepthSurface() : nullptr;
}

int GetSurfaceWidth(const RenderSurfaceBase* surface)
{
    // A null surface has size 0, which lets callers ask without testing the pointer first.
    return surface != nullptr ? int(surface->width) : 0;
}

int GetSurfaceHeight(const RenderSurfaceBase* surface)
{
    return surface != nullptr ? int(surface->height) : 0;
}

bool IsBackBufferSurface(const RenderSurfaceBase* surface)
{
    return surface != nullptr && surface->backBuffer;
}

bool SupportsRenderTextureSize(int width, int height, int, int)
{
    GfxDevice* device = Device();
    // With no device no size is supported. The two unnamed parameters play no part in the answer.
    return device != nullptr && device->SupportsRenderTextureSize(width, height);
}

int GetDefaultRTFormat()
{
    GfxDevice* device = Device();
    // ARGB32 is the fallback, so callers get a usable format constant even before a device exists.
    return device != nullptr ? device->GetDefaultRTFormat() : kRTFormatARGB32;
}

int GetDefaultHDRRTFormat()
{
    GfxDevice* device = Device();
    // The HDR fallback is the half-float format, matching the 8-bit one used above for ordinary
    // targets.
    return device != nullptr ? device->GetDefaultHDRRTFormat() : kRTFormatARGBHalf;
}

void SetSRGBWrite(bool)
{
    // The GL devices have no sRGB write switch.
}

void SetViewport(int x, int y, int width, int height)
{
    if (GfxDevice* device = Device())
    {
        RectInt rect;
        rect.x = x, rect.y = y, rect.width = width, rect.height = height;
        device->SetViewport(rect);
    }
}

// The four values are both input and output. Without a device they keep what the caller passed in,
// so the rectangle stays unflipped.
void FlipRectToRenderTarget(int& x, int& y, int& width, int& height)
{
    GfxDevice* device = Device();
    if (device == nullptr)
        return;
    // The ints are packed into a RectInt because the global function of the same name works on one
    // in place; the leading :: picks that function over this wrapper.
    RectInt rect;
    rect.x = x, rect.y = y, rect.width = width, rect.height = height;
    ::FlipRectToRenderTarget(*device, rect);
    // Copied back together, as the flip may have changed the rectangle.
    x = rect.x, y = rect.y, width = rect.width, height = rect.height;
}

// Pure arithmetic that needs no device, so it gives the same result with or without one. Rounding
// is left entirely to RectfToRectInt.
void RoundRectToPixels(float x, float y, float width, float height, int& outX, int& outY, int& outWidth, int& outHeight)
{
    const RectInt rect = RectfToRectInt(Rectf(x, y, width, height));
    outX = rect.x, outY = rect.y, outWidth = rect.width, outHeight = rect.height;
}

void GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int x, int y, int width, int height)
{
    if (GfxDevice* device = Device())
        device->GrabIntoRenderTexture(color, depth, x, y, width, height);
}

RenderTexture* GetActiveRenderTexture(int index)
{
    GfxDevice* device = Device();
    // The index is checked here, so values below 0 or from kMaxActiveRenderTextures upwards give
    // null and never reach the device.
    if (device == nullptr || index < 0 || index >= kMaxActiveRenderTextures)
        return nullptr;
    return device->GetActiveRenderTexture(index);
}

void SetActiveRenderTextures(RenderTexture* const* textures, int count)
{
    GfxDevice* device = Device();
    if (device == nullptr)
        return;
    // Walks all slots, not just the first `count`, so textures from an earlier, larger set do not
    // stay active. With count 2, slots 0 and 1 are filled and the rest become null. The array is
    // read only below `count`, so it may be null when count is 0.
    for (int i = 0; i < kMaxActiveRenderTextures; ++i)
        device->SetActiveRenderTexture(i, i < count ? textures[i] : nullptr);
    // Reached only with a device, so the stored count always belongs to a set that was passed on.
    gActiveRenderTextureCount = count;
}

int GetActiveRenderTextureCount()
{
    return gActiveRenderTextureCount;
}

// The amount is signed and simply added: pass a negative number when memory is released. The total
// is kept in the device's statistics, so changes made without a device are not recorded.
void AddRenderTextureMemory(int64_t bytes)
{
    if (GfxDevice* device = Device())
        device->GetRunningStats().renderTextureMemoryBytes += bytes;
}

int64_t GetRenderTextureMemory()
{
    GfxDevice* device = Device();
    return device != nullptr ? device->GetRunningStats().renderTextureMemoryBytes : 0;
}

int GetGrabCount()
{
    return gGrabCount;
}

void CountGrab()
{
    ++gGrabCount;
}

} // namespace TextureDevice
