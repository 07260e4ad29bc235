#pragma once

// What the texture classes ask of the device: the capability record's fields,
// plus the few it does not carry yet (with the values the OpenGL ES devices
// on Mesa would give). Reading through here keeps every texture rule on one
// definition of, say, "render-texture mip maps allowed".

struct GraphicsCaps;

struct TextureCapsExtra
{
    // Volume textures, and rendering into them.
    bool has3DTexture = false;
    bool hasRenderTo3D = false;
    // Under restricted NPOT support, compressed textures still need powers of two.
    bool compressedNeedsPOTWithRestrictedNPOT = false;
    // Render-texture mip maps ruled out for cube and for volume targets.
    bool noCubeRenderTextureMipMaps = false;
    bool noVolumeRenderTextureMipMaps = false;
    // The depth buffer of a colour render texture must not be sampled even
    // where depth textures and packed depth-stencil exist.
    bool blockDepthBufferSampling = false;
};

TextureCapsExtra& GetTextureCapsExtra();
// Back to the defaults above.
void ResetTextureCapsExtra();

namespace TextureCaps
{
// 0 none, 1 restricted (no mip maps, clamp only), 2 full.
int NPOTSupport();
int NPOTRenderTextureSupport();
int MaxTextureSize();
int MaxRenderTextureSize();
bool SupportsTextureFormat(int format);
bool SupportsRenderTextureFormat(int format);
bool HasRenderTextures();
bool HasRenderToCubemap();
bool Has3DTexture();
bool HasRenderTo3D();
bool HasNativeDepthTexture();
bool HasNativeShadowMap();
bool CanSampleDepthBufferOfColorTexture();
bool HasRenderTextureMipMaps();
bool NoCubeRenderTextureMipMaps();
bool NoVolumeRenderTextureMipMaps();
bool HasMultiSample();
// Multisampled targets resolve into their texture by themselves.
bool HasAutomaticMultisampleResolve();
bool HasHalfFloatLinearFilter();
bool CompressedNeedsPOTWithRestrictedNPOT();
} // namespace TextureCaps
