#pragma once

// The device-independent part of every render surface (a colour or depth
// target of a render texture, or a back-buffer surface); back ends derive
// their own records from it.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

enum SurfaceCreateFlags : uint32_t
{
    kSurfaceCreateMipmap = 2,
    kSurfaceCreateSRGB = 4,
    kSurfaceCreateShadowmap = 8,
    kSurfaceCreateAutoGenMips = 128,
};

class RenderSurfaceBase
{
public:
    virtual ~RenderSurfaceBase() {}

    // The render texture's texture id; 0 for a renderbuffer-only surface.
    TextureID textureID = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t samples = 1;
    uint32_t flags = 0;
    bool colorSurface = true;
    bool backBuffer = false;
    // The contents may be thrown away at the next change of target.
    bool shouldDiscard = false;
    // To be cleared when next bound.
    bool shouldClear = false;
};
