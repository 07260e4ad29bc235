#pragma once

// The one road from the texture classes to the graphics device. The device
// headers and the shader-slot headers each declare a texture id type of their
// own (of different widths), so no texture source can include both: what the
// textures ask of the device goes through these calls, which carry the id as
// a plain int. They also hold the few pieces of device state the textures keep
// beside the device (the count of bound render textures, the grab counter).
//
// Without an installed device every call does nothing or answers a neutral
// value (ids still come from the process counter), so textures can be created,
// read and written by loaders and tools before graphics start.

#include <cstdint>

class ImageReference;
class RenderSurfaceBase;
class RenderTexture;

namespace TextureDevice
{
bool HasDevice();

int CreateTextureID();
void FreeTextureID(int id);
void UploadTexture2D(int id, int dimension, const uint8_t* data, int dataSize, int width, int height, int format,
                     int mipCount, uint32_t uploadFlags, int baseLevel, int usageMode, int colorSpace);
void UploadTextureCube(int id, const uint8_t* data, int dataSize, int faceDataSize, int size, int format,
                       int mipCount, uint32_t uploadFlags, int colorSpace);
void UploadTexture3D(int id, const uint8_t* data, int dataSize, int width, int height, int depth, int format,
                     int mipCount, uint32_t uploadFlags);
void DeleteTexture(int id);
// The device keeps no colour space per sampler; it is accepted for the day it does.
void SetTextureParams(int id, int dimension, int filterMode, int wrapMode, int anisoLevel, bool hasMipMap,
                      int colorSpace);
// Records a texture made outside the engine (its native name) under the id.
void RegisterNativeTexture(int id, intptr_t nativeTexture);
bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY);

bool IsInsideFrame();
bool GetInvertProjectionMatrix();
void SetInvertProjectionMatrix(bool invert);
// Render textures are sampled the way up they are rendered (the GL devices):
// no projection inversion and no texel-height correction for them.
bool UsesRenderTargetOrientation();

RenderSurfaceBase* CreateRenderColorSurface(int textureID, int width, int height, int samples, int volumeDepth,
                                            int dimension, int format, uint32_t flags);
RenderSurfaceBase* CreateRenderDepthSurface(int textureID, int width, int height, int samples, int dimension,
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
enum { kMaxActiveRenderTextures = 4 };
RenderTexture* GetActiveRenderTexture(int index);
void SetActiveRenderTextures(RenderTexture* const* textures, int count);
int GetActiveRenderTextureCount();
void AddRenderTextureMemory(int64_t bytes);
int64_t GetRenderTextureMemory();
int GetGrabCount();
void CountGrab();

// Binds a built-in texture slot of the device (white, black, ...) and the
// "<slot>_TexelSize" vector: (1/width, 1/height, width, height). Id 0 clears it.
void SetBuiltinTexture(int slot, int textureID, float texelWidth, float texelHeight, int width, int height);
} // namespace TextureDevice
