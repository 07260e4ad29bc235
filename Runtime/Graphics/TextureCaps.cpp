/*
 * Answers capability questions for the texture classes from two sources: the shared GraphicsCaps
 * record and gExtra, a file-local record for what that one lacks. Queries read the current values
 * on each call and cache nothing, so a change made through GetTextureCapsExtra shows at once.
 */
#include "Runtime/Graphics/TextureCaps.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
TextureCapsExtra gExtra;
} // namespace

TextureCapsExtra& GetTextureCapsExtra()
{
    return gExtra;
}

void ResetTextureCapsExtra()
{
    // Assigns over the same object, so references handed out earlier stay valid and see the
    // defaults.
    gExtra = TextureCapsExtra();
}

namespace TextureCaps
{
int NPOTSupport()
{
    return GetGraphicsCaps().npotSupport;
}

int NPOTRenderTextureSupport()
{
    return GetGraphicsCaps().npotRTSupport;
}

int MaxTextureSize()
{
    return GetGraphicsCaps().maxTextureSize;
}

int MaxRenderTextureSize()
{
    return GetGraphicsCaps().maxRenderTextureSize;
}

bool SupportsTextureFormat(int format)
{
    // The range test must come first, as it guards the array index; an unknown format simply
    // counts as unsupported.
    return format >= 0 && format < kTexFormatCount && GetGraphicsCaps().supportsTextureFormat[format];
}

bool SupportsRenderTextureFormat(int format)
{
    return format >= 0 && format < GraphicsCaps::kRenderTextureFormatCount &&
           GetGraphicsCaps().supportsRTFormat[format];
}

bool HasRenderTextures()
{
    return GetGraphicsCaps().hasRenderToTexture;
}

bool HasRenderToCubemap()
{
    return GetGraphicsCaps().hasRenderToCubemap;
}

bool Has3DTexture()
{
    // False by default, and Texture3D then skips its uploads until this is set.
    return gExtra.has3DTexture;
}

bool HasRenderTo3D()
{
    return gExtra.hasRenderTo3D;
}

bool HasNativeDepthTexture()
{
    return GetGraphicsCaps().hasNativeDepthTexture;
}

bool HasNativeShadowMap()
{
    return GetGraphicsCaps().hasNativeShadowMap;
}

bool CanSampleDepthBufferOfColorTexture()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The block flag overrides the other two: a device with both features still answers false
    // while it is set.
    return caps.hasNativeDepthTexture && caps.hasStencilInDepthTexture && !gExtra.blockDepthBufferSampling;
}

bool HasRenderTextureMipMaps()
{
    return GetGraphicsCaps().gles.hasMipMappedRenderTextures;
}

bool NoCubeRenderTextureMipMaps()
{
    // This and the volume query below are negative: true means mip maps are ruled out.
    return gExtra.noCubeRenderTextureMipMaps;
}

bool NoVolumeRenderTextureMipMaps()
{
    return gExtra.noVolumeRenderTextureMipMaps;
}

bool HasMultiSample()
{
    return GetGraphicsCaps().hasMultiSample;
}

bool HasAutomaticMultisampleResolve()
{
    return GetGraphicsCaps().gles.hasMultisampledRenderToTexture;
}

bool HasHalfFloatLinearFilter()
{
    return GetGraphicsCaps().hasHalfFloatLinearFilter;
}

bool CompressedNeedsPOTWithRestrictedNPOT()
{
    return gExtra.compressedNeedsPOTWithRestrictedNPOT;
}
} // namespace TextureCaps
