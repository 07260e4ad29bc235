#pragma once

// The one road from the texture classes to the graphics device: what the
// textures ask of it, and the few pieces of device state the textures keep
// beside it (the count of bound render textures, the grab counter), in the
// shape the textures use (the device's own signatures lack some arguments).
//
// Without an installed device every call does nothing or answers a neutral
// value (ids still come from the process counter), so textures can be created,
// read and written by loaders and tools before graphics start.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class ImageReference;
class RenderSurfaceBase;
class RenderTexture;

namespace TextureDevice
{
bool HasDevice();
// True when uploaded texels go nowhere (no device, or the plain null device):
// an upload then needs the sizes of what it would send, not the texels.
bool DiscardsTexels();

TextureID CreateTextureID();
void FreeTextureID(TextureID id);
void UploadTexture2D(TextureID id, int dimension, const uint8_t* data, int dataSize, int width, int height, int format,
                     int mipCount, uint32_t uploadFlags, int baseLevel, int usageMode, int colorSpace);
void UploadTextureCube(TextureID id, const uint8_t* data, int dataSize, int faceDataSize, int size, int format,
                       int mipCount, uint32_t uploadFlags, int colorSpace);
void UploadTexture3D(TextureID id, const uint8_t* data, int dataSize, int width, int height, int depth, int format,
                     int mipCount, uint32_t uploadFlags);
void DeleteTexture(TextureID id);
// The device keeps no colour space per sampler; it is accepted for the day it does.
void SetTextureParams(TextureID id, int dimension, int filterMode, int wrapMode, int anisoLevel, bool hasMipMap,
                      int colorSpace);
// Records a texture made outside the engine (its native name) under the id.
void RegisterNativeTexture(TextureID id, intptr_t nativeTexture);
bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY);

bool IsInsideFrame();
bool GetInvertProjectionMatrix();
void SetInvertProjectionMatrix(bool invert);
// Render textures are sampled the way up they are rendered (the GL devices):
// no projection inversion and no texel-height correction for them.
bool UsesRenderTargetOrientation();

RenderSurfaceBase* CreateRenderColorSurface(TextureID textureID, int width, int height, int samples, int volumeDepth,
                                            int dimension, int format, uint32_t flags);
RenderSurfaceBase* CreateRenderDepthSurface(TextureID textureID, int width, int height, int samples, int dimension,
                                            int depthFormat, uint32_t flags);
// Nulls the handle; a null handle does nothing.
void DestroyRenderSurface(RenderSurfaceBase*& surface);
void SetRenderTargets(int count, RenderSurfaceBase** colors, RenderSurfaceBase* depth, int mipLevel, int cubeFace,
                      int deviceFlags);
void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination);
void DiscardContents(RenderSurfaceBase*& surface);
// A hint the GL devices ignore.
void SetRenderSurfaceFlags(RenderSurfaceBase* surface, uint32_t flags, uint32_t keepMask);
RenderSurfaceBase* GetActiveRenderColorSurface(int index);
RenderSurfaceBase* GetActiveRenderDepthSurface();
RenderSurfaceBase* GetBackBufferColorSurface();
RenderSurfaceBase* GetBackBufferDepthSurface();
int GetSurfaceWidth(const RenderSurfaceBase* surface);
int GetSurfaceHeight(const RenderSurfaceBase* surface);
bool IsBackBufferSurface(const RenderSurfaceBase* surface);
bool SupportsRenderTextureSize(int width, int height, int colorFormat, int depthFormat);
int GetDefaultRTFormat();
int GetDefaultHDRRTFormat();
void SetSRGBWrite(bool enable);
void SetViewport(int x, int y, int width, int height);
// Between bottom-left and top-left origin for the current target.
void FlipRectToRenderTarget(int& x, int& y, int& width, int& height);
// Pixels of a float rectangle: x and y rounded, width and height from the
// rounded far edges.
void RoundRectToPixels(float x, float y, float width, float height, int& outX, int& outY, int& outWidth,
                       int& outHeight);
void GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int x, int y, int width, int height);

// The device's list of bound render textures (four used) and its count.
enum
{
    kMaxActiveRenderTextures = 4
};
RenderTexture* GetActiveRenderTexture(int index);
void SetActiveRenderTextures(RenderTexture* const* textures, int count);
int GetActiveRenderTextureCount();
void AddRenderTextureMemory(int64_t bytes);
int64_t GetRenderTextureMemory();
int GetGrabCount();
void CountGrab();

} // namespace TextureDevice
