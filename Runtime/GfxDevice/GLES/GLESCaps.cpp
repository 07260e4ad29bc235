/*
 * Fills a GraphicsCaps for an ES 2.0 or ES 3.0 context from the driver's strings, extension names,
 * entry points and integer limits. InitGLES20Caps and InitGLES30Caps are the two ways in, and both
 * run QueryGLStrings early, because later decisions read the GPU flags it derives from the
 * renderer name. Multisample support has to be settled before that call, since it picks the sample
 * query. Compression flags are collected next and then copied into the per-format upload table.
 * Renderable formats come last: ES 2.0 tries many of them on a small framebuffer, ES 3.0 derives
 * them from extensions alone.
 */
#include "Runtime/GfxDevice/GLES/GLESCaps.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <algorithm>
#include <sstream>

namespace
{
// A null result, which GL gives on an error or without a current context, becomes a placeholder,
// because building a std::string from null is undefined.
std::string GetString(const GLFunctions& gl, GLenum name)
{
    const GLubyte* text = gl.glGetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "<unknown>";
}

int GetInteger(const GLFunctions& gl, GLenum name)
{
    // GL leaves the variable untouched when it rejects the name, so a failed query reads as 0.
    // Callers that need at least 1 clamp the result.
    GLint value = 0;
    gl.glGetIntegerv(name, &value);
    return value;
}

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

int NextPowerOfTwo(int value)
{
    // Rounds up and keeps exact powers: 3000 gives 4096, 4096 stays 4096, and zero or a negative
    // value gives 1. The bound of 1 << 30 stops the shift before it overflows a signed int.
    int result = 1;
    while (result < value && result < (1 << 30))
        result <<= 1;
    return result;
}

// Entry points and multisampling of an ES 2.0 context, before the strings.
void InitGLES20Extensions(const GLFunctions& gl, GraphicsCaps& caps)
{
    GraphicsCaps::GLES& gles = caps.gles;
    // The extension string decides; an entry point can be found for any name.
    gles.hasMultisampleResolve = gl.HasExtension("GL_APPLE_framebuffer_multisample") &&
                                 gl.glRenderbufferStorageMultisampleAPPLE != nullptr &&
                                 gl.glResolveMultisampleFramebufferAPPLE != nullptr;
    // Remembers which token QueryGLStrings must use for the sample limit. Render-to-texture
    // support, tested below, overrides this choice when both kinds are present.
    gles.maxSamplesQuery = gles.hasMultisampleResolve ? GL_MAX_SAMPLES_APPLE : GL_MAX_SAMPLES;
    gles.hasMultisampledRenderToTexture = (gl.HasExtension("GL_IMG_multisampled_render_to_texture") ||
                                           gl.HasExtension("GL_EXT_multisampled_render_to_texture")) &&
                                          gl.glRenderbufferStorageMultisampleEXT != nullptr &&
                                          gl.glFramebufferTexture2DMultisampleEXT != nullptr;
    // The IMG extension has its own token for the sample limit, while the EXT one shares its value
    // with the APPLE token. IMG wins if both names are listed.
    if (gles.hasMultisampledRenderToTexture)
        gles.maxSamplesQuery =
            gl.HasExtension("GL_IMG_multisampled_render_to_texture") ? GL_MAX_SAMPLES_IMG : GL_MAX_SAMPLES_APPLE;
    caps.hasMultiSample = gles.hasMultisampleResolve || gles.hasMultisampledRenderToTexture;
}

// With Mesa's shader cache off a context reports no binary formats: then
// binaries cannot be kept.
bool HasProgramBinaries(const GLFunctions& gl)
{
    // The entry points are tested first, so the count is queried only when both exist. The OES
    // token has the same value as the core one, which lets ES 3.0 use this test too.
    return gl.glGetProgramBinary != nullptr && gl.glProgramBinary != nullptr &&
           GetInteger(gl, GL_NUM_PROGRAM_BINARY_FORMATS_OES) > 0;
}

// The format is used directly as an array index, so it must be a valid texture format id.
void SetTextureFormat(GraphicsCaps& caps, int format, bool supported)
{
    caps.supportsTextureFormat[format] = supported;
}

// Per-format upload support from the compressed-format flags.
void SyncCompressedFormats(GraphicsCaps& caps, bool es3)
{
    // Only copies flags, so every compression flag must have its final value before this runs. A
    // flag changed later would not reach the table.
    SetTextureFormat(caps, kTexFormatDXT1, caps.hasS3TC_DXT1);
    SetTextureFormat(caps, kTexFormatDXT3, caps.hasS3TC_DXT3);
    SetTextureFormat(caps, kTexFormatDXT5, caps.hasS3TC_DXT5);
    SetTextureFormat(caps, kTexFormatBGRA32, caps.hasBGRA);
    // Relies on the four PVRTC ids being consecutive and in the same order as the hasPVRTC array.
    for (int i = 0; i < 4; ++i)
        SetTextureFormat(caps, kTexFormatPVRTC_RGB2 + i, caps.hasPVRTC[i]);
    SetTextureFormat(caps, kTexFormatETC_RGB4, caps.hasETC1);
    SetTextureFormat(caps, kTexFormatATC_RGB4, caps.hasATC[0]);
    SetTextureFormat(caps, kTexFormatATC_RGBA8, caps.hasATC[1]);
    // On ES 2.0 the EAC, ETC2 and ASTC entries are not written here and keep the value they had.
    if (!es3)
        return;
    // This loop and the two below walk id ranges with both ends included, so a format inserted
    // into the enum between those ends takes on the flag of that family.
    for (int id = kTexFormatEAC_R; id <= kTexFormatEAC_RG_SIGNED; ++id)
        SetTextureFormat(caps, id, caps.hasEAC);
    for (int id = kTexFormatETC2_RGB; id <= kTexFormatETC2_RGBA8; ++id)
        SetTextureFormat(caps, id, caps.hasETC2);
    for (int id = kTexFormatASTC_RGB_4x4; id <= kTexFormatASTC_RGBA_12x12; ++id)
        SetTextureFormat(caps, id, caps.hasASTC);
}

// Covers the formats that remain optional in both ES versions. ETC1, ETC2, EAC and ASTC are left
// to the callers, which must set them before calling SyncCompressedFormats.
void SetCompressionFromExtensions(const GLFunctions& gl, GraphicsCaps& caps)
{
    caps.hasBGRA = gl.HasExtension("GL_APPLE_texture_format_BGRA8888") ||
                   gl.HasExtension("GL_EXT_texture_format_BGRA8888") ||
                   gl.HasExtension("GL_IMG_texture_format_BGRA8888");
    // The s3tc extension covers all three DXT formats. Without it each can still be enabled alone,
    // so a driver listing only the dxt1 extension gets DXT1 but neither DXT3 nor DXT5.
    const bool s3tc = gl.HasExtension("GL_EXT_texture_compression_s3tc");
    caps.hasS3TC_DXT1 = s3tc || gl.HasExtension("GL_EXT_texture_compression_dxt1");
    caps.hasS3TC_DXT3 = s3tc || gl.HasExtension("GL_CHROMIUM_texture_compression_dxt3") ||
                        gl.HasExtension("GL_ANGLE_texture_compression_dxt3");
    caps.hasS3TC_DXT5 = s3tc || gl.HasExtension("GL_CHROMIUM_texture_compression_dxt5") ||
                        gl.HasExtension("GL_ANGLE_texture_compression_dxt5");
    const bool pvrtc = gl.HasExtension("GL_IMG_texture_compression_pvrtc");
    for (bool& flag : caps.hasPVRTC)
        flag = pvrtc;
    const bool atc =
        gl.HasExtension("GL_AMD_compressed_ATC_texture") || gl.HasExtension("GL_ATI_texture_compression_atitc");
    caps.hasATC[0] = caps.hasATC[1] = atc;
}

void SetSizeLimits(const GLFunctions& gl, GraphicsCaps& caps)
{
    // A driver reporting 96 units is recorded as 32, and a failed query, which reads as 0, as 1.
    // The same number then serves all three unit limits.
    const int units = std::clamp(GetInteger(gl, GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 1, 32);
    caps.maxTexImageUnits = caps.maxTexCoords = caps.maxTexUnits = units;
    caps.maxTextureSize = GetInteger(gl, GL_MAX_TEXTURE_SIZE);
    caps.maxCubeMapSize = GetInteger(gl, GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    caps.maxRenderTextureSize = GetInteger(gl, GL_MAX_RENDERBUFFER_SIZE);
}

void SetAnisotropy(const GLFunctions& gl, GraphicsCaps& caps)
{
    caps.hasAnisoFilter = gl.HasExtension("GL_EXT_texture_filter_anisotropic");
    // The limit may be queried only when the extension exists, otherwise the token is an invalid
    // enum. Level 1 means no anisotropy.
    caps.maxAnisoLevel = caps.hasAnisoFilter ? GetInteger(gl, GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT) : 1;
}
} // namespace

// Returns the vendor's part of a GL_VERSION text, or "n/a" if the text has another shape. "OpenGL
// ES 3.0 build 7" gives "build 7".
std::string ParseDriverVersion(const std::string& version)
{
    std::istringstream words(version);
    std::string first, second, third;
    words >> first >> second >> third;
    // The first two words need only start with the expected text, so a second word such as "ES-CM"
    // passes as well. The third must begin with a digit.
    const bool shaped = first.rfind("OpenGL", 0) == 0 && second.rfind("ES", 0) == 0 && !third.empty() &&
                        third[0] >= '0' && third[0] <= '9';
    if (!shaped)
        return "n/a";
    size_t position = 0;
    for (int spaces = 0; spaces < 3; ++spaces)
    {
        // Each round steps past one space, so after three rounds the position is just behind the
        // version number. "OpenGL ES 3.0" has only two spaces, so the third search fails and gives
        // "n/a".
        position = version.find(' ', position);
        if (position == std::string::npos)
            return "n/a";
        ++position;
    }
    return version.substr(position);
}

// Needs hasMultiSample and gles.maxSamplesQuery to be set already: ES 2.0 does it in
// InitGLES20Extensions, ES 3.0 directly before the call.
void QueryGLStrings(const GLFunctions& gl, GraphicsCaps& caps)
{
    caps.rendererString = GetString(gl, GL_RENDERER);
    caps.vendorString = GetString(gl, GL_VENDOR);
    caps.versionString = GetString(gl, GL_VERSION);
    caps.fixedVersionString = caps.versionString;
    caps.driverVersionString = ParseDriverVersion(caps.versionString);
    // An estimate from system memory, not a GL query: 3000 MB rounds up to 4096, and a quarter of
    // that gives 1024.
    caps.videoMemoryMB = float(NextPowerOfTwo(GetPhysicalMemoryMB())) / 4.0f;

    caps.maxAttributes = GetInteger(gl, GL_MAX_VERTEX_ATTRIBS);
    caps.maxVaryings = GetInteger(gl, GL_MAX_VARYING_VECTORS);
    // Without multisampling the limit is 0 and nothing is queried, since a plain ES 2.0 context
    // need not know the token. A query token of 0 falls back to GL_MAX_SAMPLES.
    caps.maxSamples = caps.hasMultiSample ? GetInteger(gl, caps.gles.maxSamplesQuery != 0 ? caps.gles.maxSamplesQuery
                                                                                          : GLenum(GL_MAX_SAMPLES))
                                          : 0;
    caps.maxVertexTextureUnits = GetInteger(gl, GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS);

    const std::string& renderer = caps.rendererString;
    caps.isPowerVR = Contains(renderer, "PowerVR");
    caps.isMali = Contains(renderer, "Mali");
    caps.isAdreno = Contains(renderer, "Adreno");
    caps.isTegra = Contains(renderer, "Tegra");
    caps.isIntel = Contains(renderer, "Intel");
    // The rest of the device treats every GPU as a tile-based one.
    caps.isPowerVR = true;

    caps.clearOnRenderTargetDiscard = true;
    caps.forceBufferObjects = false;
    // As with multisampling, the extension name and the entry points must both be present before a
    // feature counts as available. The same pattern holds for the two flags below.
    caps.hasDebugMarker = gl.HasExtension("GL_EXT_debug_marker") && gl.glPushGroupMarkerEXT != nullptr &&
                          gl.glPopGroupMarkerEXT != nullptr;
    caps.hasAlphaTestQCOM = gl.HasExtension("GL_QCOM_alpha_test") && gl.glAlphaFuncQCOM != nullptr;
    caps.hasDebugKHR = gl.HasExtension("GL_KHR_debug") && gl.glDebugMessageControlKHR != nullptr &&
                       gl.glDebugMessageCallbackKHR != nullptr;

    ConsolePrintf("Renderer: %s\n", caps.rendererString.c_str());
    ConsolePrintf("Vendor:   %s\n", caps.vendorString.c_str());
    ConsolePrintf("Version:  %s\n", caps.versionString.c_str());
    const GLubyte* extensions = gl.glGetString(GL_EXTENSIONS);
    // Listing the extensions is the last step, so returning here loses only log output and leaves
    // the caps complete.
    if (extensions == nullptr)
    {
        ConsolePrintf("glGetString(GL_EXTENSIONS) - failure\n");
        return;
    }
    std::istringstream names(reinterpret_cast<const char*>(extensions));
    std::string name;
    while (names >> name)
        ConsolePrintf("  %s\n", name.c_str());
}

// Tries a format by attaching an 8x8 texture of it, together with a 16-bit depth buffer, to a
// temporary framebuffer and asking whether that is complete. Bindings are put back and the
// temporary objects deleted, so it can run between other GL work on the current context.
bool SupportsRenderTextureFormatProbe(const GLFunctions& gl, GLenum internalFormat, GLenum format, GLenum type)
{
    // The bindings must be read before anything is bound below. The active texture unit never
    // changes here, so the saved 2D texture belongs to the unit it is later restored on.
    const GLint previousFramebuffer = GetInteger(gl, GL_FRAMEBUFFER_BINDING);
    const GLint previousRenderbuffer = GetInteger(gl, GL_RENDERBUFFER_BINDING);
    const GLint previousTexture = GetInteger(gl, GL_TEXTURE_BINDING_2D);
    // Earlier errors are not the probe's; a refused format must not linger either.
    for (int i = 0; i < 8 && gl.glGetError() != GL_NO_ERROR; ++i)
    {
    }

    GLuint framebuffer = 0, depth = 0, texture = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glGenRenderbuffers(1, &depth);
    gl.glGenTextures(1, &texture);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, depth);
    // ES 2.0 wants all attachments to have the same size, so the depth buffer uses the texture's
    // 8x8.
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 8, 8);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    // The default minification filter expects mipmaps, and this texture has only level 0. Nearest
    // filtering makes it complete without them.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The null pointer allocates storage without uploading data. If the driver refuses the
    // combination, the texture has no image, the framebuffer stays incomplete and the probe
    // returns false.
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), 8, 8, 0, format, type, nullptr);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const bool complete = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    // Detaching has to happen while the temporary framebuffer is still bound, because these calls
    // act on the bound one.
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    // With the old bindings restored first, the temporary objects are no longer bound when they
    // are deleted, so deletion does not reset any binding to 0.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFramebuffer));
    gl.glBindRenderbuffer(GL_RENDERBUFFER, GLuint(previousRenderbuffer));
    gl.glBindTexture(GL_TEXTURE_2D, GLuint(previousTexture));
    gl.glDeleteTextures(1, &texture);
    gl.glDeleteRenderbuffers(1, &depth);
    gl.glDeleteFramebuffers(1, &framebuffer);
    // Clears errors left by a refused format, so that later checks do not blame other calls. The
    // count of 8 ends the loop even if the driver keeps reporting errors, as a lost context may.
    for (int i = 0; i < 8 && gl.glGetError() != GL_NO_ERROR; ++i)
    {
    }
    return complete;
}

void InitGLES20Caps(const GLFunctions& gl, GraphicsCaps& caps)
{
    // Must come before QueryGLStrings, which reads the multisample flag and token set here.
    InitGLES20Extensions(gl, caps);
    QueryGLStrings(gl, caps);
    caps.gles.halfFloatVertexType = GL_HALF_FLOAT_OES;
    caps.gles.hasProgramBinary = gl.HasExtension("GL_OES_get_program_binary") && HasProgramBinaries(gl);
    caps.gles.useConstantBuffers = false;
    caps.gles.useES3Shaders = false;
    caps.gles.highPrecisionFragmentShaders = caps.isTegra || caps.isAdreno;

    caps.shaderCapsLevel = 30;
    caps.maxLights = 4;
    SetAnisotropy(gl, caps);
    SetSizeLimits(gl, caps);
    caps.hasDrawBuffersNV = gl.HasExtension("GL_NV_draw_buffers") && gl.HasExtension("GL_NV_fbo_color_attachments") &&
                            gl.glDrawBuffersNV != nullptr;
    // The limit is queried only with the NV extensions present and is held to 1 through 4, so a
    // report of 8 becomes 4. Otherwise there is a single target.
    caps.maxMRTs = caps.hasDrawBuffersNV ? std::clamp(GetInteger(gl, GL_MAX_DRAW_BUFFERS_NV), 1, 4) : 1;
    caps.hasMipLevelBias = gl.HasExtension("GL_EXT_texture_lod_bias");
    caps.hasMipMaxLevel = gl.HasExtension("GL_APPLE_texture_max_level");
    caps.hasBlendMinMax = gl.HasExtension("GL_EXT_blend_minmax");
    SetCompressionFromExtensions(gl, caps);
    caps.hasETC1 = gl.HasExtension("GL_OES_compressed_ETC1_RGB8_texture");

    const bool npot = gl.HasExtension("GL_OES_texture_npot") || gl.HasExtension("GL_ARB_texture_non_power_of_two");
    // Plain ES 2.0 allows other sizes only without mipmaps and with clamped wrapping, which is
    // level 1. The extensions lift those limits, giving level 2, the value ES 3.0 always gets.
    caps.npotSupport = caps.npotRTSupport = npot ? 2 : 1;
    caps.hasSRGB = gl.HasExtension("GL_EXT_sRGB") && gl.HasExtension("GL_NV_sRGB_formats");
    caps.hasRenderToTexture = true;
    caps.hasRenderToCubemap = true;
    const bool packedDepthStencil = gl.HasExtension("GL_OES_packed_depth_stencil");
    caps.hasStencilInDepthTexture = packedDepthStencil;
    // An Adreno without cube depth textures is denied stencil in render targets even when it has
    // packed depth-stencil. hasDepthStencilTexture below then becomes false too, while hasStencil
    // stays true.
    caps.hasRenderTargetStencil =
        packedDepthStencil && !(caps.isAdreno && !gl.HasExtension("GL_OES_depth_texture_cube_map"));
    caps.hasNativeDepthTexture = gl.HasExtension("GL_OES_depth_texture") || gl.HasExtension("GL_GOOGLE_depth_texture");
    caps.hasDepthStencilTexture = caps.hasRenderTargetStencil && caps.hasNativeDepthTexture;
    caps.hasNativeShadowMap = gl.HasExtension("GL_EXT_shadow_samplers");
    caps.hasStencil = packedDepthStencil;
    caps.hasVertexHalfFloat = gl.HasExtension("GL_OES_vertex_half_float");
    caps.supportsScreenSpaceShadows = false;
    caps.supportsRGBMLightmaps = false;
    caps.wantsDeviceColorOrder = false;
    caps.disableSoftShadows = true;
    // QueryGLStrings sets isPowerVR to true for every GPU, so this flag and the client memory
    // flags below come out true whatever the renderer is.
    caps.dropAlphaTestAtZero = caps.isPowerVR || caps.isAdreno;
    const bool clientMemory = caps.isPowerVR || caps.isAdreno || caps.isMali;
    caps.useClientMemoryForDynamicVertices = clientMemory;
    caps.useClientMemoryForDynamicIndices = clientMemory;
    caps.hasDepth24 = gl.HasExtension("GL_OES_depth24");
    caps.hasMapBuffer =
        gl.HasExtension("GL_OES_mapbuffer") && gl.glMapBufferOES != nullptr && gl.glUnmapBuffer != nullptr;
    caps.hasMapBufferRange = gl.HasExtension("GL_EXT_map_buffer_range") && gl.glMapBufferRange != nullptr &&
                             gl.glFlushMappedBufferRange != nullptr;
    caps.hasDiscardFramebuffer = gl.HasExtension("GL_EXT_discard_framebuffer") && gl.glDiscardFramebufferEXT != nullptr;
    caps.hasHalfFloatLinearFilter = gl.HasExtension("GL_OES_texture_half_float_linear");
    // The workaround is for one device generation of the original platform.
    caps.multisampleColorMaskWorkaround = false;
    // The version text is the driver's own, so an Adreno whose string says "OpenGL ES 3.0" does
    // not get this even when it runs the ES 2.0 path.
    caps.finishBeforeTextureUpdate = caps.isAdreno && Contains(caps.versionString, "OpenGL ES 2");
    caps.blendInsteadOfZeroColorMask = false;
    caps.hasDepthNonLinear = gl.HasExtension("GL_NV_depth_nonlinear");
    caps.gles.hasMipMappedRenderTextures = true;
    caps.gles.noScreenSpaceShadowCollection = true;

    // Upload support: these formats always go through a conversion on ES 2.0.
    SetTextureFormat(caps, kTexFormatARGB4444, false);
    SetTextureFormat(caps, kTexFormatARGB32, false);
    SetTextureFormat(caps, kTexFormatBGR24, false);
    SetTextureFormat(caps, kTexFormatAlpha16, false);
    // Has to follow both SetCompressionFromExtensions and the ETC1 flag above, as it copies them
    // into the table.
    SyncCompressedFormats(caps, false);

    // Renderable formats; probes only where the extensions allow the format at all.
    const bool halfFloat =
        gl.HasExtension("GL_OES_texture_half_float") && gl.HasExtension("GL_EXT_color_buffer_half_float");
    // Creating a float texture and rendering to it are separate extensions, and both are required.
    // The half float test above works the same way.
    const bool fullFloat = gl.HasExtension("GL_OES_texture_float") && gl.HasExtension("GL_EXT_color_buffer_float");
    const bool rg = gl.HasExtension("GL_EXT_texture_rg");
    bool* rt = caps.supportsRTFormat;
    rt[kRTFormatARGB32] = true;
    rt[kRTFormatDepth] = caps.hasNativeDepthTexture;
    // The && skips the probe when the extensions are missing, so the driver is not handed a type
    // it does not know.
    rt[kRTFormatARGBHalf] = halfFloat && SupportsRenderTextureFormatProbe(gl, GL_RGBA, GL_RGBA, GL_HALF_FLOAT_OES);
    rt[kRTFormatShadowMap] = caps.hasNativeShadowMap;
    // ES 2.0 accepts these three packed 16-bit uploads without an extension, so they are probed
    // unconditionally. The probe decides whether they can also be rendered to.
    rt[4] = SupportsRenderTextureFormatProbe(gl, GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
    rt[5] = SupportsRenderTextureFormatProbe(gl, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
    rt[6] = SupportsRenderTextureFormatProbe(gl, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1);
    rt[8] = false;
    rt[10] = false;
    rt[11] = fullFloat && SupportsRenderTextureFormatProbe(gl, GL_RGBA, GL_RGBA, GL_FLOAT);
    // One and two channel float targets need the rg extension for their formats as well as the
    // float pair, and must still pass the probe.
    rt[12] = fullFloat && rg && SupportsRenderTextureFormatProbe(gl, GL_RG_EXT, GL_RG_EXT, GL_FLOAT);
    rt[14] = fullFloat && rg && SupportsRenderTextureFormatProbe(gl, GL_RED_EXT, GL_RED_EXT, GL_FLOAT);
    rt[13] = halfFloat && rg && SupportsRenderTextureFormatProbe(gl, GL_RG_EXT, GL_RG_EXT, GL_HALF_FLOAT_OES);
    rt[15] = halfFloat && rg && SupportsRenderTextureFormatProbe(gl, GL_RED_EXT, GL_RED_EXT, GL_HALF_FLOAT_OES);
    rt[16] = rg;
}

void InitGLES30Caps(const GLFunctions& gl, GraphicsCaps& caps)
{
    // The ES 2.0 extension pass is not run here, so the multisample flag and its token are set by
    // hand before QueryGLStrings reads them.
    caps.hasMultiSample = true;
    caps.gles.maxSamplesQuery = GL_MAX_SAMPLES;
    QueryGLStrings(gl, caps);
    // Caps what QueryGLStrings stored: a driver reporting 16 attributes is recorded as 11, while a
    // smaller number is kept.
    caps.maxAttributes = std::min(caps.maxAttributes, 11);
    caps.gles.halfFloatVertexType = GL_HALF_FLOAT;
    caps.gles.hasProgramBinary = HasProgramBinaries(gl);
    caps.gles.useES3Shaders = true;
    caps.gles.useConstantBuffers = true;
    caps.gles.highPrecisionFragmentShaders = true;

    caps.shaderCapsLevel = 30;
    caps.maxLights = 4;
    caps.hasAnisoFilter = gl.HasExtension("GL_EXT_texture_filter_anisotropic");
    caps.maxAnisoLevel = caps.hasAnisoFilter ? GetInteger(gl, GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT) : 1;
    SetSizeLimits(gl, caps);
    // Held to 1 through 4 as on ES 2.0, but the query needs no extension because multiple targets
    // are core here.
    caps.maxMRTs = std::clamp(GetInteger(gl, GL_MAX_COLOR_ATTACHMENTS), 1, 4);

    caps.hasMipLevelBias = caps.hasMipMaxLevel = caps.hasBlendMinMax = true;
    caps.npotSupport = caps.npotRTSupport = 2;
    caps.hasETC1 = caps.hasETC2 = caps.hasEAC = true;
    caps.hasStencilInDepthTexture = caps.hasRenderTargetStencil = true;
    caps.hasNativeDepthTexture = caps.hasDepthStencilTexture = caps.hasNativeShadowMap = true;
    caps.hasStencil = caps.hasVertexHalfFloat = true;
    // Render textures are core in ES 3.0.
    caps.hasRenderToTexture = caps.hasRenderToCubemap = true;
    // S3TC, PVRTC, ATC and BGRA stay optional in ES 3.0 and are still found by name, unlike the
    // ETC2 and EAC formats set above.
    SetCompressionFromExtensions(gl, caps);
    caps.hasASTC = gl.HasExtension("GL_KHR_texture_compression_astc_ldr");
    // Passing true also fills the EAC, ETC2 and ASTC entries, so hasASTC must be set first.
    SyncCompressedFormats(caps, true);

    const bool colorFloat = gl.HasExtension("GL_EXT_color_buffer_float");
    const bool colorHalf = gl.HasExtension("GL_EXT_color_buffer_half_float");
    for (int id = 0; id < GraphicsCaps::kRenderTextureFormatCount; ++id)
    {
        // Sorts each format id by what it needs, with no probing. Ids 2, 13 and 15 accept either
        // extension, while 9, 11, 12 and 14 need the float one. With only the half float
        // extension, id 13 is supported and id 12 is not. Id 10 is refused in every case.
        const bool always = id == 0 || id == 1 || (id >= 3 && id <= 8) || id >= 16;
        const bool withFloat = id == 2 || id == 9 || (id >= 11 && id <= 15);
        const bool withHalf = id == 2 || id == 13 || id == 15;
        caps.supportsRTFormat[id] = id != 10 && (always || (colorFloat && withFloat) || (colorHalf && withHalf));
    }

    caps.hasSRGB = false;
    caps.gles.hasMipMappedRenderTextures = false;
    caps.gles.noScreenSpaceShadowCollection = false;
    caps.gles.deleteTextureWorkaround = Contains(caps.rendererString, "Mali OpenGL ES Emulator");
    // QueryGLStrings has set forceBufferObjects to false, so this is false on Adreno and true on
    // other GPUs.
    caps.gles.mapBuffersForStreams = caps.isAdreno ? caps.forceBufferObjects : true;
    caps.gles.hasTransformFeedbackSkinning = true;
    // Adreno is kept off uniform buffer skinning, while the transform feedback flag above is set
    // for every GPU.
    caps.gles.uniformBufferSkinningAllowed = !caps.isAdreno;
    caps.gles.maxUniformBlockSize = GetInteger(gl, GL_MAX_UNIFORM_BLOCK_SIZE);
    caps.gles.maxVertexUniformComponents = GetInteger(gl, GL_MAX_VERTEX_UNIFORM_COMPONENTS);
}
