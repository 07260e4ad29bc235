/*
 * Creates colour and depth surfaces, keeps one GL framebuffer for each combination of attachments
 * drawn to, and resolves, copies or reads back the active target. Choosing targets only records
 * them in m_Current; Apply later binds the framebuffer, sends the viewport and scissor and runs
 * waiting clears, with m_Applied naming what GL really has bound and m_AppliedIsCurrent telling
 * whether the two agree. Framebuffers are cached under the surfaces' addresses, so destroying a
 * surface must also drop the entries that name it. Helpers that bind framebuffers for a moment put
 * the applied one back through GetBoundFramebuffer. The built-in back buffer surfaces stand for a
 * framebuffer the platform owns, whose name and bit depths are read once, before the first switch
 * away from it.
 */
#include "Runtime/GfxDevice/GLES2/RenderSurfacesGLES2.h"

#include "Runtime/GfxDevice/GLES/GLESFormats.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <vector>

namespace
{
// The pixel format and type pair that glTexImage2D takes; both stay 0 for a format number without
// a texture form in the table below.
struct ColorFormatGL
{
    GLenum format = 0;
    GLenum type = 0;
};

// Maps a render texture format number to its upload pair. The sRGB flag changes format 0 alone;
// the other formats ignore it.
ColorFormatGL ColorTextureFormat(const GraphicsCaps& caps, int format, bool srgb)
{
    // The OES extension and core ES 3.0 use different tokens for half floats, so the one recorded
    // in the capabilities wins and the extension's token serves only when that record is 0.
    const GLenum halfFloat =
        caps.gles.halfFloatVertexType != 0 ? GLenum(caps.gles.halfFloatVertexType) : GLenum(GL_HALF_FLOAT_OES);
    switch (format)
    {
    case 0:
        return srgb ? ColorFormatGL{GL_SRGB_ALPHA_EXT, GL_UNSIGNED_BYTE} : ColorFormatGL{GL_RGBA, GL_UNSIGNED_BYTE};
    case 2:
        return {GL_RGBA, halfFloat};
    case 4:
        return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case 5:
        return {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    case 6:
        return {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
    case 11:
        return {GL_RGBA, GL_FLOAT};
    case 12:
        return {GL_RG_EXT, GL_FLOAT};
    case 13:
        return {GL_RG_EXT, halfFloat};
    case 14:
        return {GL_RED_EXT, GL_FLOAT};
    case 15:
        return {GL_RED_EXT, halfFloat};
    case 16:
        return {GL_RED_EXT, GL_UNSIGNED_BYTE};
    default:
        return {};
    }
}

// Storage format for a plain colour renderbuffer without the ES 3.0 table. Only formats 0 and 4
// have one here; other numbers give 0.
GLenum ColorRenderbufferFormat(int format)
{
    return format == 0 ? GL_RGBA8_OES : format == 4 ? GL_RGB565 : 0;
}

// The storage of a multisampled colour target, and of the buffer it resolves
// into for a read.
GLenum MultisampledColorFormat(int format, uint32_t flags)
{
    // The sRGB flag matters for formats 0 and 7 only; everything else takes its sized format from
    // the ES 3.0 table.
    return (flags & kSurfaceCreateSRGB) != 0 && (format == 0 || format == 7)
               ? GL_SRGB8_ALPHA8
               : GLES30::RenderTextureFormatToInternalFormat(format);
}

// The id map stores GL names as pointer values, so the name is cast back here. 0 means the id has
// no GL texture yet.
GLuint NameOf(TextureID texture)
{
    return GLuint(reinterpret_cast<uintptr_t>(TextureIdMap::QueryNativeTexture(texture)));
}

// Reserves a GL name for an id that has none and records it in the map. This allocates no storage;
// the caller still has to bind the texture and define its image.
GLuint EnsureName(const GLFunctions& gl, TextureID texture)
{
    GLuint name = NameOf(texture);
    if (name == 0)
    {
        gl.glGenTextures(1, &name);
        TextureIdMap::UpdateTexture(texture, reinterpret_cast<void*>(uintptr_t(name)));
    }
    return name;
}

const char* FramebufferStatusName(GLenum status)
{
    switch (status)
    {
    case GL_FRAMEBUFFER_COMPLETE:
        return "COMPLETE";
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
        return "INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
        return "INCOMPLETE_MISSING_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS:
        return "INCOMPLETE_DIMENSIONS";
    case GL_FRAMEBUFFER_UNSUPPORTED:
        return "UNSUPPORTED";
    default:
        return "unknown error";
    }
}

// Tells whether a cached setup refers to the surface, by address. The extra bound of 4 keeps the
// loop inside the colour array whatever colorCount holds.
bool UsesSurface(const RenderTargetSetupGLES2& setup, const RenderSurfaceBase* surface)
{
    if (setup.depth == surface)
        return true;
    for (int i = 0; i < setup.colorCount && i < 4; ++i)
        if (setup.color[i] == surface)
            return true;
    return false;
}
} // namespace

// Turns channel bit counts into a render texture format number by exact match. For example 5, 6,
// 5, 0 gives 4, while 8, 8, 8, 0 matches no row and falls back to 0.
int BackBufferFormatFromBits(int red, int green, int blue, int alpha)
{
    if (red == 8 && green == 8 && blue == 8 && alpha == 8)
        return 0;
    if (red == 4 && green == 4 && blue == 4 && alpha == 4)
        return 5;
    if (red == 5 && green == 5 && blue == 5 && alpha == 1)
        return 6;
    if (red == 5 && green == 6 && blue == 5 && alpha == 0)
        return 4;
    return 0;
}

// Derived from the ordering, so equality and the framebuffer map always agree on which fields
// count.
bool RenderTargetSetupGLES2::operator==(const RenderTargetSetupGLES2& other) const
{
    return !(*this < other) && !(other < *this);
}

// The order of the framebuffer map. Mip level, cube face and colour count are part of the key, so
// drawing into mip 1 of a texture gets another framebuffer than drawing into mip 0.
bool RenderTargetSetupGLES2::operator<(const RenderTargetSetupGLES2& other) const
{
    auto key = [](const RenderTargetSetupGLES2& s)
    {
        // Addresses are compared as integers because the language leaves the order of unrelated
        // pointers with the plain operator unspecified.
        return std::make_tuple(reinterpret_cast<uintptr_t>(s.color[0]), reinterpret_cast<uintptr_t>(s.color[1]),
                               reinterpret_cast<uintptr_t>(s.color[2]), reinterpret_cast<uintptr_t>(s.color[3]),
                               reinterpret_cast<uintptr_t>(s.depth), s.colorCount, s.mipLevel, s.cubeFace);
    };
    return key(*this) < key(other);
}

// Marks the four member surfaces as back buffer surfaces, which makes DestroySurface ignore them:
// they live inside this object and must not be deleted.
RenderSurfacesGLES2::RenderSurfacesGLES2(const GLFunctions& gl, const GraphicsCaps& caps, GfxDevice& device)
    : m_GL(gl),
      m_Caps(caps),
      m_Device(device)
{
    for (RenderSurfaceGLES2* s : {&m_ColorPlaceholder, &m_DepthPlaceholder, &m_BackColor, &m_BackDepth})
    {
        s->samples = 1;
        s->backBuffer = true;
        s->colorSurface = false;
    }
    m_ColorPlaceholder.colorSurface = true;
    m_BackColor.colorSurface = true;
    m_Current = BackBufferSetup();
    m_Applied = m_Current;
    // A provisional entry: CaptureBackBuffer replaces the 0 with the platform's real framebuffer,
    // which need not be 0.
    m_Framebuffers[m_Current] = 0;
}

// Deletes the cached framebuffers but spares the back buffer's, which belongs to the platform.
// Surfaces still alive are not freed here.
RenderSurfacesGLES2::~RenderSurfacesGLES2()
{
    for (auto& entry : m_Framebuffers)
        if (entry.second != 0 && entry.first.color[0] != &m_BackColor)
            m_GL.glDeleteFramebuffers(1, &entry.second);
}

// Built from the addresses of two members, so each call yields the same key and finds the same map
// entry.
RenderTargetSetupGLES2 RenderSurfacesGLES2::BackBufferSetup()
{
    RenderTargetSetupGLES2 setup;
    setup.color[0] = &m_BackColor;
    setup.depth = &m_BackDepth;
    return setup;
}

// Binds to unit 0 through the device rather than with a raw GL call, so the device's record of
// what that unit holds stays true. Whatever the unit held before is replaced.
void RenderSurfacesGLES2::BindTexture(TextureID texture, int dimension)
{
    m_Device.SetTexture(kShaderFragment, 0, 0, texture, TextureDimension(dimension), INFINITY);
}

// Returns null when render to texture or the format is unsupported, otherwise a surface to be
// freed with DestroySurface. The storage is chosen in order: none for depth-like formats, a
// multisampled renderbuffer, a plain renderbuffer when no texture id is given, and last the
// texture itself. A non-zero external renderbuffer is used as it is.
RenderSurfaceGLES2* RenderSurfacesGLES2::CreateColorSurface(TextureID texture, uint32_t externalRenderbuffer, int width,
                                                            int height, int dimension, uint32_t flags, int format,
                                                            int samples)
{
    if (!m_Caps.hasRenderToTexture || format < 0 || format >= int(std::size(m_Caps.supportsRTFormat)) ||
        !m_Caps.supportsRTFormat[format])
        return nullptr;
    auto surface = std::make_unique<RenderSurfaceGLES2>();
    surface->colorSurface = true;
    surface->width = uint32_t(width);
    surface->height = uint32_t(height);
    surface->format = format;
    surface->dimension = dimension;
    surface->flags = flags;
    // Clamps to the range from 1 to the device limit: with a limit of 4, a request for 8 gives 4
    // and a request for 0 gives 1.
    surface->samples = std::max(1, std::min(samples, std::max(m_Caps.maxSamples, 1)));
    surface->textureID = texture;
    surface->renderbuffer = externalRenderbuffer;
    // The id needs its GL name before the bind further down, and FramebufferFor attaches nothing
    // for a texture whose name is 0.
    if (texture != 0 && externalRenderbuffer == 0)
        EnsureName(m_GL, texture);
    // These formats hold no colour, so no colour storage is made. FramebufferFor likewise leaves
    // their texture out of the colour attachment.
    if (format == kRTFormatDepth || format == kRTFormatShadowMap)
        return surface.release();

    const ColorFormatGL gl = ColorTextureFormat(m_Caps, format, (flags & kSurfaceCreateSRGB) != 0);
    if (surface->samples > 1 && CanMultisample() && surface->renderbuffer == 0)
    {
        // A multisampled target is a renderbuffer even when a texture was
        // asked for: its texture receives the resolve.
        const GLenum internal =
            m_GL.majorVersion >= 3 ? MultisampledColorFormat(format, flags) : ColorRenderbufferFormat(format);
        m_GL.glGenRenderbuffers(1, &surface->renderbuffer);
        m_GL.glBindRenderbuffer(GL_RENDERBUFFER, surface->renderbuffer);
        StorageMultisample(surface->samples, internal, width, height);
        return surface.release();
    }
    // Without a texture the surface lives in a renderbuffer; storage is defined only for one made
    // here, since an external one already has its own.
    if (texture == 0)
    {
        if (surface->renderbuffer == 0)
        {
            m_GL.glGenRenderbuffers(1, &surface->renderbuffer);
            m_GL.glBindRenderbuffer(GL_RENDERBUFFER, surface->renderbuffer);
            m_GL.glRenderbufferStorage(GL_RENDERBUFFER, ColorRenderbufferFormat(format), width, height);
        }
        return surface.release();
    }
    BindTexture(texture, dimension);
    // ES 3.0 renders into float textures only of a sized format (RGBA16F, ...).
    const bool sizedFloat = m_GL.majorVersion >= 3 && (gl.type == GL_HALF_FLOAT || gl.type == GL_FLOAT);
    // In the other cases the internal format repeats the pixel format, as ES 2.0 demands of
    // glTexImage2D.
    const GLint internal = sizedFloat ? GLint(GLES30::RenderTextureFormatToInternalFormat(format)) : GLint(gl.format);
    if (dimension == kTexDimCUBE)
    {
        // The six face targets are consecutive GL values starting at positive X. All faces need an
        // image of the same size and format for the cube to be complete; the null data leaves
        // their contents undefined.
        for (int face = 0; face < 6; ++face)
            m_GL.glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), 0, internal, width, height, 0, gl.format,
                              gl.type, nullptr);
        return surface.release();
    }
    // GL's default minification filter reads mipmaps, so a texture with level 0 alone would be
    // incomplete under it. Clamping is also what ES 2.0 requires for sizes that are not powers of
    // two.
    m_GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    m_GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    m_GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    m_GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    m_GL.glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, gl.format, gl.type, nullptr);
    // Run after level 0 exists, this allocates the smaller levels, so that they can be attached as
    // targets. Their contents are made again in Apply if the surface also asks for automatic
    // mipmaps.
    if (flags & kSurfaceCreateMipmap)
        m_GL.glGenerateMipmap(GL_TEXTURE_2D);
    return surface.release();
}

// Returns null only when render to texture is missing. The result is backed by the external
// renderbuffer, a multisampled renderbuffer, the given texture or a plain renderbuffer, tried in
// that order; kDepthFormatNone without a usable texture gives a surface with no storage.
RenderSurfaceGLES2* RenderSurfacesGLES2::CreateDepthSurface(TextureID texture, uint32_t externalRenderbuffer, int width,
                                                            int height, uint32_t flags, int depthFormat, int samples)
{
    if (!m_Caps.hasRenderToTexture)
        return nullptr;
    auto surface = std::make_unique<RenderSurfaceGLES2>();
    surface->colorSurface = false;
    surface->width = uint32_t(width);
    surface->height = uint32_t(height);
    surface->format = depthFormat;
    surface->flags = flags;
    surface->samples = std::max(1, std::min(samples, std::max(m_Caps.maxSamples, 1)));
    surface->textureID = texture;
    surface->renderbuffer = externalRenderbuffer;

    // Starts from 16 bits and upgrades only a 24-bit request: to packed depth and stencil if depth
    // textures can carry stencil, else to plain 24-bit depth if available. With neither capability
    // the request quietly stays at 16 bits.
    GLenum renderbufferFormat = m_Caps.hasDepthNonLinear ? GL_DEPTH_COMPONENT16_NONLINEAR_NV : GL_DEPTH_COMPONENT16;
    GLenum textureFormat = GL_DEPTH_COMPONENT;
    GLenum textureType = GL_UNSIGNED_SHORT;
    if (depthFormat == kDepthFormat24 && m_Caps.hasStencilInDepthTexture)
    {
        renderbufferFormat = GL_DEPTH24_STENCIL8_OES;
        textureFormat = GL_DEPTH_STENCIL_OES;
        textureType = GL_UNSIGNED_INT_24_8_OES;
        surface->packedDepthStencil = true;
    }
    else if (depthFormat == kDepthFormat24 && m_Caps.hasDepth24)
    {
        renderbufferFormat = GL_DEPTH_COMPONENT24_OES;
        textureType = GL_UNSIGNED_INT;
    }
    // Placed after the format choice so that packedDepthStencil is already set for an external
    // buffer too; FramebufferFor uses it to decide on the stencil attachment.
    if (externalRenderbuffer != 0)
        return surface.release();
    if (surface->samples > 1 && CanMultisample() && depthFormat != kDepthFormatNone)
    {
        // The surface lets go of the texture id: FramebufferFor then attaches the renderbuffer,
        // and DestroySurface will not delete the caller's texture.
        surface->textureID = 0;
        surface->packedDepthStencil = true;
        m_GL.glGenRenderbuffers(1, &surface->renderbuffer);
        m_GL.glBindRenderbuffer(GL_RENDERBUFFER, surface->renderbuffer);
        StorageMultisample(surface->samples,
                           m_GL.majorVersion >= 3 ? GLES30::DepthSurfaceFormat(depthFormat) : renderbufferFormat, width,
                           height);
        return surface.release();
    }
    // Unlike the colour path, no GL name is generated here. An id without one falls through to the
    // renderbuffer branch.
    if (texture != 0 && NameOf(texture) != 0)
    {
        BindTexture(texture, kTexDim2D);
        m_GL.glTexImage2D(GL_TEXTURE_2D, 0, GLint(textureFormat), width, height, 0, textureFormat, textureType,
                          nullptr);
        m_GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        m_GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        m_GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        m_GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With comparison on, a sample returns the result of testing the reference depth against
        // the stored one, passing when it is less or equal, instead of the depth itself.
        if (flags & kSurfaceCreateShadowmap)
        {
            m_GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE_EXT, GL_COMPARE_REF_TO_TEXTURE_EXT);
            m_GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC_EXT, GL_LEQUAL);
        }
        // Takes the depth texture off unit 0 again through the device, because sampling a texture
        // while it is attached to the bound framebuffer is undefined.
        m_Device.SetTexture(kShaderFragment, 0, 0, 0, kTexDim2D, INFINITY);
    }
    else if (depthFormat != kDepthFormatNone)
    {
        // As in the multisampled case, a zero id is what sends FramebufferFor to the renderbuffer.
        surface->textureID = 0;
        m_GL.glGenRenderbuffers(1, &surface->renderbuffer);
        m_GL.glBindRenderbuffer(GL_RENDERBUFFER, surface->renderbuffer);
        m_GL.glRenderbufferStorage(GL_RENDERBUFFER, renderbufferFormat, width, height);
    }
    return surface.release();
}

// Frees a surface with its texture, its renderbuffer and the framebuffers that use it. Null and
// surfaces marked as back buffer are ignored, so an adopted surface with that mark has to go
// through DestroyExternal. The object itself is deleted last because Apply may still read it on
// the way.
void RenderSurfacesGLES2::DestroySurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr || surface->backBuffer)
        return;
    if (surface->textureID != 0)
        m_Device.DeleteTexture(surface->textureID);
    // Entries are keyed by address: if they stayed, a new surface allocated at the same address
    // would find a framebuffer whose attachments are gone.
    for (auto it = m_Framebuffers.begin(); it != m_Framebuffers.end();)
    {
        if (!UsesSurface(it->first, surface))
        {
            ++it;
            continue;
        }
        // The caller's binding is saved around the detach. If it is the very framebuffer being
        // deleted, 0 is bound instead, and the applied target is set right further down.
        GLint previous = 0;
        m_GL.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        m_GL.glBindFramebuffer(GL_FRAMEBUFFER, it->second);
        for (int i = 0; i < it->first.colorCount && i < 4; ++i)
            m_GL.glFramebufferTexture2D(GL_FRAMEBUFFER, GLenum(GL_COLOR_ATTACHMENT0 + i), GL_TEXTURE_2D, 0, 0);
        m_GL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        m_GL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        m_GL.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous) == it->second ? 0 : GLuint(previous));
        m_GL.glDeleteFramebuffers(1, &it->second);
        it = m_Framebuffers.erase(it);
    }
    // The surface is part of the requested target, so the request falls back to the back buffer
    // and is applied at once.
    if (UsesSurface(m_Current, surface))
    {
        ErrorString("RenderTexture warning: Destroying active render texture. Switching to main context.");
        m_Current = BackBufferSetup();
        m_AppliedIsCurrent = false;
        Apply();
    }
    else if (UsesSurface(m_Applied, surface))
    {
        // Another target was already requested but GL is still on this one. Resetting m_Applied
        // keeps Apply from treating the dying surface as the previous target; Apply then binds the
        // requested setup.
        m_Applied = BackBufferSetup();
        m_AppliedIsCurrent = false;
        Apply();
    }
    RenderSurfaceGLES2* gles = static_cast<RenderSurfaceGLES2*>(surface);
    if (gles->renderbuffer != 0)
        m_GL.glDeleteRenderbuffers(1, &gles->renderbuffer);
    delete gles;
}

// Records the request and returns true if it differs from the current one; GL is switched by the
// next Apply. The count is clamped to 1 to 4, so a count of 0 still takes colors[0], and a null
// array gives a setup without colour.
bool RenderSurfacesGLES2::SetRenderTargets(int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth,
                                           int mipLevel, int face)
{
    RenderTargetSetupGLES2 setup;
    setup.colorCount = std::clamp(count, 1, 4);
    for (int i = 0; i < setup.colorCount; ++i)
        setup.color[i] = colors != nullptr ? colors[i] : nullptr;
    setup.depth = depth;
    setup.mipLevel = mipLevel;
    setup.cubeFace = face;
    if (setup == m_Current)
        return false;
    ++m_Device.GetRunningStats().renderTargetChanges;
    // Both steps need the old framebuffer still bound: the capture reads the present binding, and
    // a discard acts on whatever is bound.
    CaptureBackBuffer();
    DoPendingDiscards(m_Applied);
    m_Current = setup;
    m_AppliedIsCurrent = false;
    return true;
}

// Makes GL match the requested setup and does nothing if it already does. Code that draws, reads
// or copies must get here first, as the grab, read and blit methods below do.
void RenderSurfacesGLES2::Apply()
{
    if (m_AppliedIsCurrent)
        return;
    // Set before the work, so that a call back into this method during the clear returns at once.
    m_AppliedIsCurrent = true;
    // Kept from before the overwrite: the target being left needs its mipmaps rebuilt at the end.
    RenderSurfaceBase* previousColor = m_Applied.color[0];
    m_Applied = m_Current;
    // Must come before the bind, which would replace the platform's framebuffer as the current
    // binding, and before the lookup, which may need the back buffer's entry.
    CaptureBackBuffer();
    m_GL.glBindFramebuffer(GL_FRAMEBUFFER, FramebufferFor(m_Current));
    // Sends the rectangles that SetViewport and SetScissor only stored while a switch was pending.
    // They go before the clears because the scissor also limits a clear.
    m_GL.glViewport(m_Viewport.x, m_Viewport.y, m_Viewport.width, m_Viewport.height);
    m_GL.glScissor(m_Scissor.x, m_Scissor.y, m_Scissor.width, m_Scissor.height);
    DoPendingClears(m_Applied);
    // The requests are dropped whether or not a clear ran, so that an old one cannot wipe the
    // surface after later drawing.
    if (m_Current.color[0] != nullptr)
        m_Current.color[0]->shouldClear = false;
    if (m_Current.depth != nullptr)
        m_Current.depth->shouldClear = false;
    // Rendering changed level 0 only, so the smaller levels are rebuilt once drawing has moved to
    // another colour surface. Both mipmap flags are needed, and a surface without a texture has no
    // levels to build.
    if (previousColor != nullptr && previousColor != m_Current.color[0] && previousColor->textureID != 0 &&
        (previousColor->flags & kSurfaceCreateMipmap) && (previousColor->flags & kSurfaceCreateAutoGenMips))
    {
        const int dimension = static_cast<RenderSurfaceGLES2*>(previousColor)->dimension;
        BindTexture(previousColor->textureID, dimension);
        m_GL.glGenerateMipmap(dimension == kTexDimCUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D);
    }
}

// Learns the platform's framebuffer name, colour format and depth format. It relies on that
// framebuffer being bound, which is why it runs once, ahead of the first bind, and why
// SetBackBufferSurfaces marks it as done.
void RenderSurfacesGLES2::CaptureBackBuffer()
{
    if (m_BackBufferCaptured)
        return;
    m_BackBufferCaptured = true;
    GLint framebuffer = 0, red = 0, green = 0, blue = 0, alpha = 0;
    m_GL.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    m_GL.glGetIntegerv(GL_RED_BITS, &red);
    m_GL.glGetIntegerv(GL_GREEN_BITS, &green);
    m_GL.glGetIntegerv(GL_BLUE_BITS, &blue);
    m_GL.glGetIntegerv(GL_ALPHA_BITS, &alpha);
    m_BackBufferFormat = BackBufferFormatFromBits(red, green, blue, alpha);
    QueryBackBufferDepthFormat();
    m_Framebuffers[BackBufferSetup()] = GLuint(framebuffer);
}

// No bits means no depth buffer and 16 maps to the 16-bit format; any other count, 32 included, is
// reported as 24-bit.
void RenderSurfacesGLES2::QueryBackBufferDepthFormat()
{
    GLint depthBits = 0;
    m_GL.glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    m_Device.SetBackBufferDepthFormat(depthBits == 0    ? kDepthFormatNone
                                      : depthBits == 16 ? kDepthFormat16
                                                        : kDepthFormat24);
}

// Returns the cached framebuffer for a setup or builds one. A hit leaves the GL binding alone but
// a miss leaves the new framebuffer bound, so callers must bind what they need after the call and
// not before it.
GLuint RenderSurfacesGLES2::FramebufferFor(const RenderTargetSetupGLES2& setup)
{
    auto found = m_Framebuffers.find(setup);
    if (found != m_Framebuffers.end())
        return found->second;
    GLuint framebuffer = 0;
    m_GL.glGenFramebuffers(1, &framebuffer);
    m_GL.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    for (int i = 0; i < setup.colorCount && i < 4; ++i)
    {
        // A missing colour surface is replaced by the placeholder, which has no storage, so the
        // attachment point simply stays empty.
        RenderSurfaceGLES2* color =
            static_cast<RenderSurfaceGLES2*>(setup.color[i] ? setup.color[i] : &m_ColorPlaceholder);
        const GLenum attachment = GLenum(GL_COLOR_ATTACHMENT0 + i);
        // A renderbuffer of its own wins over the texture (multisampled targets keep both).
        const GLuint name = color->textureID != 0 && color->renderbuffer == 0 ? NameOf(color->textureID) : 0;
        if (name == 0 || color->format == kRTFormatDepth || color->format == kRTFormatShadowMap)
        {
            if (color->renderbuffer != 0)
                m_GL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, color->renderbuffer);
        }
        else if (color->dimension == kTexDimCUBE)
        {
            // Faces outside the range are clamped: -1 attaches face 0 and 7 attaches face 5.
            int face = setup.cubeFace < 0 ? 0 : setup.cubeFace > 5 ? 5 : setup.cubeFace;
            m_GL.glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), name,
                                        setup.mipLevel);
        }
        else
        {
            m_GL.glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, name, setup.mipLevel);
        }
    }
    // The list of draw buffers is part of the framebuffer object, so setting it once at creation
    // lasts for every later bind.
    if (m_Caps.hasDrawBuffersNV && m_GL.glDrawBuffersNV != nullptr && setup.colorCount > 1)
    {
        GLenum buffers[4] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT0 + 1, GL_COLOR_ATTACHMENT0 + 2,
                             GL_COLOR_ATTACHMENT0 + 3};
        m_GL.glDrawBuffersNV(setup.colorCount, buffers);
    }
    RenderSurfaceGLES2* depth = static_cast<RenderSurfaceGLES2*>(setup.depth ? setup.depth : &m_DepthPlaceholder);
    const GLuint depthTexture = depth->textureID != 0 ? NameOf(depth->textureID) : 0;
    // No depth texture: the renderbuffer is attached, and a name of 0 leaves the point empty. A
    // packed buffer is attached a second time as stencil.
    if (depthTexture == 0)
    {
        m_GL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth->renderbuffer);
        const bool stencil = depth->packedDepthStencil && m_Caps.hasStencilInDepthTexture;
        m_GL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                       stencil ? depth->renderbuffer : 0);
    }
    else
    {
        // Depth textures are attached at level 0 whatever the colour mip level is. Stencil from a
        // texture depends on another capability than stencil from a renderbuffer.
        m_GL.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
        const bool stencil = depth->packedDepthStencil && m_Caps.hasRenderTargetStencil;
        m_GL.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, stencil ? depthTexture : 0,
                                    0);
    }
    // Drawing goes on into an incomplete framebuffer; it stays cached.
    const GLenum status = m_GL.glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Because the framebuffer is cached anyway, the message appears once when it is built and not
    // on each bind.
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        char message[96];
        std::snprintf(message, sizeof(message), "Framebuffer is not complete: %s", FramebufferStatusName(status));
        ErrorString(message);
    }
    m_Framebuffers[setup] = framebuffer;
    return framebuffer;
}

// Tells the driver that the old contents need not be kept. The setup passed must be the bound one,
// since the GL call names attachments and no framebuffer. Only the first colour surface is
// considered.
void RenderSurfacesGLES2::DoPendingDiscards(const RenderTargetSetupGLES2& setup)
{
    RenderSurfaceBase* color = setup.color[0];
    RenderSurfaceBase* depth = setup.depth;
    const bool discardColor = color != nullptr && color->shouldDiscard;
    const bool discardDepth = depth != nullptr && depth->shouldDiscard;
    // The flags are taken down even when the driver cannot discard, so that a request does not
    // linger until a later switch.
    if (color != nullptr)
        color->shouldDiscard = false;
    if (depth != nullptr)
        depth->shouldDiscard = false;
    if (!m_Caps.hasDiscardFramebuffer || m_GL.glDiscardFramebufferEXT == nullptr || (!discardColor && !discardDepth))
        return;
    GLenum attachments[3];
    int n = 0;
    if (discardColor)
        attachments[n++] = GL_COLOR_ATTACHMENT0;
    if (discardDepth)
    {
        attachments[n++] = GL_DEPTH_ATTACHMENT;
        attachments[n++] = GL_STENCIL_ATTACHMENT;
    }
    m_GL.glDiscardFramebufferEXT(GL_FRAMEBUFFER, n, attachments);
}

// Stands in for undefined contents after a discard: opaque black, depth 1, stencil 0. A waiting
// colour clear is what starts it; depth and stencil only join in, so a depth request alone clears
// nothing.
void RenderSurfacesGLES2::DoPendingClears(const RenderTargetSetupGLES2& setup)
{
    RenderSurfaceBase* color = setup.color[0];
    RenderSurfaceBase* depth = setup.depth;
    const bool clearColor = color != nullptr && color->shouldClear;
    const bool clearDepth = depth != nullptr && depth->shouldClear;
    if (!m_Caps.clearOnRenderTargetDiscard || !clearColor)
        return;
    m_Device.Clear(kGfxClearColor | (clearDepth ? kGfxClearDepth | kGfxClearStencil : 0), ColorRGBAf(0, 0, 0, 1), 1.0f,
                   0);
}

// Marks the surface and leaves the GL work for later: the discard runs when the target is switched
// away, the clear when the surface is next applied. A discard is recorded only for a surface in
// the current setup, because GL can discard only attachments of the bound framebuffer.
void RenderSurfacesGLES2::DiscardContents(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    const bool current = surface->colorSurface ? surface == m_Current.color[0] : surface == m_Current.depth;
    surface->shouldDiscard = current && m_Caps.hasDiscardFramebuffer;
    surface->shouldClear = m_Caps.clearOnRenderTargetDiscard;
}

// Acts at once, without the flags, and only while GL really has the back buffer's depth bound; the
// test is on m_Applied because a newer request may still be pending.
void RenderSurfacesGLES2::DiscardBackBufferDepth()
{
    if (m_Applied.depth != &m_BackDepth || !m_Caps.hasDiscardFramebuffer || m_GL.glDiscardFramebufferEXT == nullptr)
        return;
    const GLenum attachments[2] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    m_GL.glDiscardFramebufferEXT(GL_FRAMEBUFFER, 2, attachments);
}

// While a switch is pending the old framebuffer is still bound, so the rectangle is only stored
// and Apply sends it.
void RenderSurfacesGLES2::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    if (m_AppliedIsCurrent)
        m_GL.glViewport(rect.x, rect.y, rect.width, rect.height);
}

// Deferred in the same way as the viewport.
void RenderSurfacesGLES2::SetScissor(const RectInt& rect)
{
    m_Scissor = rect;
    if (m_AppliedIsCurrent)
        m_GL.glScissor(rect.x, rect.y, rect.width, rect.height);
}

// Answers for the requested setup. A depth-only setup has no colour surface and reports the back
// buffer's format.
int RenderSurfacesGLES2::GetActiveColorFormat() const
{
    const RenderSurfaceGLES2* color = static_cast<const RenderSurfaceGLES2*>(m_Current.color[0]);
    if (color == nullptr || color->backBuffer)
        return m_BackBufferFormat;
    return color->format;
}

// False only for a colour surface of a depth or shadow map format; a setup without a colour
// surface counts as true.
bool RenderSurfacesGLES2::ActiveTargetTakesColor() const
{
    const RenderSurfaceGLES2* color = static_cast<const RenderSurfaceGLES2*>(m_Current.color[0]);
    if (color == nullptr || color->backBuffer)
        return true;
    return color->format != kRTFormatDepth && color->format != kRTFormatShadowMap;
}

// Judges the requested setup rather than the one GL has bound. With neither colour nor depth the
// answer is true.
bool RenderSurfacesGLES2::IsActiveTargetBackBuffer() const
{
    // A depth-only target has no colour surface: its depth says.
    const RenderSurfaceBase* color = m_Current.color[0];
    if (color != nullptr)
        return color->backBuffer;
    return m_Current.depth == nullptr || m_Current.depth->backBuffer;
}

bool RenderSurfacesGLES2::IsActiveTargetMultisampled() const
{
    return m_Current.color[0] != nullptr && m_Current.color[0]->samples > 1;
}

// Copies a rectangle of the active target to the origin of the destination's texture. A
// destination that is null, a back buffer or without a texture is ignored silently.
void RenderSurfacesGLES2::GrabIntoRenderTexture(RenderSurfaceBase* destination, int x, int y, int width, int height)
{
    if (destination == nullptr || destination->backBuffer || destination->textureID == 0)
        return;
    // The copy reads the bound framebuffer, so a pending switch has to happen first.
    Apply();
    RenderSurfaceBase* source = m_Current.color[0];
    if (IsActiveTargetMultisampled() && CanMultisample())
    {
        // The whole target resolves straight into the texture; a part of it
        // is copied from a resolved copy of the target.
        if (x == 0 && y == 0 && uint32_t(width) == source->width && uint32_t(height) == source->height)
        {
            // For a 1024 by 768 target only the rectangle 0, 0, 1024, 768 gets here; a 512 by 768
            // part takes the longer way.
            ResolveInto(source, destination);
            return;
        }
        ResolvedCopy copy = ResolveActiveTarget();
        if (copy.framebuffer == 0)
            return;
        m_GL.glBindFramebuffer(GL_FRAMEBUFFER, copy.framebuffer);
        CopyIntoTexture(destination, x, y, width, height);
        ReleaseResolvedCopy(copy);
        return;
    }
    CopyIntoTexture(destination, x, y, width, height);
}

// Copies from whichever framebuffer is bound for reading into level 0 of a 2D texture. That
// framebuffer must be single-sampled, which is why the grab binds the resolved copy first.
void RenderSurfacesGLES2::CopyIntoTexture(RenderSurfaceBase* destination, int x, int y, int width, int height)
{
    BindTexture(destination->textureID, kTexDim2D);
    m_GL.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    m_GL.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
}

// Fills out with tightly packed rows, so it must hold width * height * 4 bytes: 24 for a 3 by 2
// rectangle. A multisampled target is resolved first, by the resolve call on ES 2.0 or by a blit
// on ES 3.0. True means that the read was issued; GL errors are not checked.
bool RenderSurfacesGLES2::ReadPixelsRGBA(int x, int y, int width, int height, uint8_t* out)
{
    if (out == nullptr || width <= 0 || height <= 0)
        return false;
    Apply();
    m_GL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (IsActiveTargetMultisampled() && CanResolveByCall())
    {
        ResolvedCopy copy = ResolveActiveTarget();
        if (copy.framebuffer == 0)
            return false;
        m_GL.glBindFramebuffer(GL_FRAMEBUFFER, copy.framebuffer);
        m_GL.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
        ReleaseResolvedCopy(copy);
        return true;
    }
    if (IsActiveTargetMultisampled() && CanMultisample() && m_GL.glBlitFramebuffer != nullptr)
        return ReadResolvedPixelsRGBA(x, y, width, height, out);
    m_GL.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
    return true;
}

// Resolves the active colour target into a new surface and returns it with a framebuffer to read
// from. Framebuffer 0 means failure, with nothing left to release; otherwise the caller must pass
// the copy to ReleaseResolvedCopy.
RenderSurfacesGLES2::ResolvedCopy RenderSurfacesGLES2::ResolveActiveTarget()
{
    // A temporary single-sample surface of the target's size and format.
    ResolvedCopy copy;
    const RenderSurfaceGLES2* color = static_cast<const RenderSurfaceGLES2*>(m_Current.color[0]);
    if (color == nullptr)
        return copy;
    // Passing neither texture nor renderbuffer with one sample makes a plain renderbuffer surface,
    // whose storage is freed along with it.
    copy.surface = CreateColorSurface(0, 0, int(color->width), int(color->height), kTexDim2D, 0,
                                      color->backBuffer ? m_BackBufferFormat : color->format, 1);
    if (copy.surface == nullptr)
        return copy;
    if (!ResolveInto(m_Current.color[0], copy.surface))
    {
        ReleaseResolvedCopy(copy);
        return copy;
    }
    // The same key that ResolveInto builds for its destination when it uses the resolve call, so
    // that framebuffer is found again here.
    RenderTargetSetupGLES2 setup;
    setup.color[0] = copy.surface;
    setup.depth = &m_DepthPlaceholder;
    copy.framebuffer = FramebufferFor(setup);
    return copy;
}

// The applied target is bound before the surface is destroyed: DestroySurface saves and restores
// the binding, and would otherwise find the very framebuffer it deletes. Resetting the copy turns
// its framebuffer to 0.
void RenderSurfacesGLES2::ReleaseResolvedCopy(ResolvedCopy& copy)
{
    m_GL.glBindFramebuffer(GL_FRAMEBUFFER, GetBoundFramebuffer());
    if (copy.surface != nullptr)
        DestroySurface(copy.surface);
    copy = ResolvedCopy();
}

bool RenderSurfacesGLES2::ReadResolvedPixelsRGBA(int x, int y, int width, int height, uint8_t* out)
{
    // Pixels of a multisampled framebuffer cannot be read: its samples are
    // resolved into a single-sample buffer first. A resolve copies onto the
    // same rectangle, so the buffer reaches up to the rectangle's far corner.
    if (x < 0 || y < 0)
        return false;
    // Not null here: the caller has checked that the active target has a colour surface with more
    // than one sample.
    const RenderSurfaceGLES2* color = static_cast<const RenderSurfaceGLES2*>(m_Current.color[0]);
    const GLuint source = GetBoundFramebuffer();
    GLuint renderbuffer = 0;
    GLuint resolved = 0;
    m_GL.glGenRenderbuffers(1, &renderbuffer);
    m_GL.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    // A rectangle of 100 by 50 at 10, 20 needs a buffer of 110 by 70. This is also why negative
    // corners are turned away above.
    m_GL.glRenderbufferStorage(GL_RENDERBUFFER, MultisampledColorFormat(color->format, color->flags), x + width,
                               y + height);
    m_GL.glGenFramebuffers(1, &resolved);
    m_GL.glBindFramebuffer(GL_FRAMEBUFFER, resolved);
    m_GL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    // Only the read side moves to the multisampled source; drawing stays on the resolve buffer
    // bound just before.
    m_GL.glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    m_GL.glBlitFramebuffer(x, y, x + width, y + height, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The read side must move to the resolved buffer, as glReadPixels takes its pixels from there.
    m_GL.glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved);
    m_GL.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
    m_GL.glBindFramebuffer(GL_FRAMEBUFFER, source);
    m_GL.glDeleteFramebuffers(1, &resolved);
    m_GL.glDeleteRenderbuffers(1, &renderbuffer);
    return true;
}

// Wraps GL objects made elsewhere and allocates no storage. An existing surface is updated in
// place, so pointers to it stay valid; a new one gets a fresh texture id.
RenderSurfaceGLES2* RenderSurfacesGLES2::AdoptExternal(RenderSurfaceBase* existing, uint32_t textureName,
                                                       uint32_t renderbuffer, int width, int height, int samples,
                                                       bool backBuffer)
{
    RenderSurfaceGLES2* surface =
        existing != nullptr ? static_cast<RenderSurfaceGLES2*>(existing) : new RenderSurfaceGLES2();
    if (existing == nullptr)
        surface->textureID = m_Device.CreateTextureID();
    // A texture name of 0 leaves the id's present mapping alone.
    if (textureName != 0)
        TextureIdMap::UpdateTexture(surface->textureID, reinterpret_cast<void*>(uintptr_t(textureName)));
    surface->width = uint32_t(width);
    surface->height = uint32_t(height);
    surface->renderbuffer = renderbuffer;
    surface->samples = std::max(samples, 1);
    surface->backBuffer = backBuffer;
    return surface;
}

RenderSurfaceGLES2* RenderSurfacesGLES2::CreateExternalColor(RenderSurfaceBase* existing, uint32_t textureName,
                                                             uint32_t renderbuffer, int width, int height, bool is32Bit,
                                                             int samples, bool backBuffer)
{
    RenderSurfaceGLES2* surface =
        AdoptExternal(existing, textureName, renderbuffer, width, height, samples, backBuffer);
    surface->colorSurface = true;
    surface->dimension = kTexDim2D;
    surface->flags = 0;
    // 32-bit colour is recorded as format 0, anything else as format 4, the 5-6-5 layout.
    surface->format = is32Bit ? 0 : 4;
    return surface;
}

RenderSurfaceGLES2* RenderSurfacesGLES2::CreateExternalDepth(RenderSurfaceBase* existing, uint32_t textureName,
                                                             uint32_t renderbuffer, int width, int height, bool is24Bit,
                                                             int samples, bool backBuffer)
{
    RenderSurfaceGLES2* surface =
        AdoptExternal(existing, textureName, renderbuffer, width, height, samples, backBuffer);
    surface->colorSurface = false;
    surface->format = is24Bit ? kDepthFormat24 : kDepthFormat16;
    // Set only when the 24-bit buffer can carry stencil as well; FramebufferFor then attaches it
    // at both points.
    surface->packedDepthStencil = is24Bit && m_Caps.hasStencilInDepthTexture;
    return surface;
}

// Frees the wrapper but makes no GL call: the texture, renderbuffer and framebuffer names outlive
// it. The current and applied targets are not reset here, so they must have moved off the surface
// beforehand.
void RenderSurfacesGLES2::DestroyExternal(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    for (auto it = m_Framebuffers.begin(); it != m_Framebuffers.end();)
        it = UsesSurface(it->first, surface) ? m_Framebuffers.erase(it) : std::next(it);
    delete static_cast<RenderSurfaceGLES2*>(surface);
}

// Files a ready-made framebuffer so that FramebufferFor returns it instead of building one. Null
// surfaces are filed as the placeholders, so only a setup that names those placeholders finds the
// entry. The destructor deletes the name along with the others.
void RenderSurfacesGLES2::RegisterFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer)
{
    RenderTargetSetupGLES2 setup;
    setup.color[0] = color != nullptr ? color : &m_ColorPlaceholder;
    setup.depth = depth != nullptr ? depth : &m_DepthPlaceholder;
    m_Framebuffers[setup] = framebuffer;
}

// Lets surfaces supplied by the caller act as the back buffer. Their description is copied into
// the built-in ones, and their framebuffer is filed under the usual back buffer key, so the rest
// of the class keeps using that key unchanged.
void RenderSurfacesGLES2::SetBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    RenderTargetSetupGLES2 setup;
    setup.color[0] = color;
    setup.depth = depth;
    if (color != nullptr)
    {
        const RenderSurfaceGLES2* c = static_cast<const RenderSurfaceGLES2*>(color);
        m_BackColor.width = c->width;
        m_BackColor.height = c->height;
        m_BackColor.samples = c->samples;
        m_BackColor.format = c->format;
        m_BackColor.renderbuffer = c->renderbuffer;
        m_BackColor.textureID = c->textureID;
    }
    if (depth != nullptr)
    {
        const RenderSurfaceGLES2* d = static_cast<const RenderSurfaceGLES2*>(depth);
        m_BackDepth.width = d->width;
        m_BackDepth.height = d->height;
        m_BackDepth.samples = d->samples;
        m_BackDepth.format = d->format;
        m_BackDepth.renderbuffer = d->renderbuffer;
        m_BackDepth.packedDepthStencil = d->packedDepthStencil;
    }
    GLuint framebuffer = FramebufferFor(setup);
    m_Framebuffers[BackBufferSetup()] = framebuffer;
    // Keeps CaptureBackBuffer from replacing the entry just made with whatever framebuffer happens
    // to be bound later.
    m_BackBufferCaptured = true;
    GLint red = 0, green = 0, blue = 0, alpha = 0;
    GLint previous = 0;
    m_GL.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    // GL reports bit counts for the bound framebuffer, so it has to be bound during the queries,
    // the depth query included.
    m_GL.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    m_GL.glGetIntegerv(GL_RED_BITS, &red);
    m_GL.glGetIntegerv(GL_GREEN_BITS, &green);
    m_GL.glGetIntegerv(GL_BLUE_BITS, &blue);
    m_GL.glGetIntegerv(GL_ALPHA_BITS, &alpha);
    QueryBackBufferDepthFormat();
    m_GL.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    m_BackBufferFormat = BackBufferFormatFromBits(red, green, blue, alpha);
    // Even if the back buffer was already applied, its key now leads to another framebuffer, so
    // the next Apply has to bind again.
    m_AppliedIsCurrent = false;
}

// Requests the back buffer and sets or cancels its clear without touching GL. The clear runs in
// the next Apply that has a switch to make.
void RenderSurfacesGLES2::ActivateBackBuffer(bool clear)
{
    m_BackColor.shouldClear = clear;
    m_BackDepth.shouldClear = clear;
    RenderTargetSetupGLES2 setup = BackBufferSetup();
    if (!(setup == m_Current))
    {
        m_Current = setup;
        m_AppliedIsCurrent = false;
    }
}

// Empties the cache without deleting names, for use when the GL objects are already gone. Only the
// back buffer's entry is carried over; other framebuffers are rebuilt on demand.
void RenderSurfacesGLES2::ForgetFramebuffers()
{
    GLuint back = 0;
    auto found = m_Framebuffers.find(BackBufferSetup());
    if (found != m_Framebuffers.end())
        back = found->second;
    m_Framebuffers.clear();
    m_Framebuffers[BackBufferSetup()] = back;
    m_AppliedIsCurrent = false;
}

// True if multisampled storage can be made and resolved by either route: the ES 3.0 functions or
// the ES 2.0 extension.
bool RenderSurfacesGLES2::CanMultisample() const
{
    return (m_GL.majorVersion >= 3 && m_GL.glRenderbufferStorageMultisample != nullptr) || CanResolveByCall();
}

// The extension's own resolve call is used only below ES 3.0; from there on a framebuffer blit
// does the resolving.
bool RenderSurfacesGLES2::CanResolveByCall() const
{
    return m_GL.majorVersion < 3 && m_Caps.gles.hasMultisampleResolve &&
           m_GL.glRenderbufferStorageMultisampleAPPLE != nullptr &&
           m_GL.glResolveMultisampleFramebufferAPPLE != nullptr;
}

// Expects the renderbuffer to be bound and CanMultisample to have said yes, since the function
// pointers are not checked here.
void RenderSurfacesGLES2::StorageMultisample(int samples, GLenum internalFormat, int width, int height)
{
    if (m_GL.majorVersion >= 3)
        m_GL.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internalFormat, width, height);
    else
        m_GL.glRenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER, samples, internalFormat, width, height);
}

// Resolves the colour samples of source into destination and puts the applied framebuffer back.
// Returns false if a surface is null or neither route exists. With the extension, the source's
// samples may be lost afterwards.
bool RenderSurfacesGLES2::ResolveInto(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    if (source == nullptr || destination == nullptr)
        return false;
    if (!CanResolveByCall())
        return BlitColor(source, destination);
    Apply();
    // A depth discard waiting on the applied target is done before the
    // resolve rebinds.
    if (m_Applied.depth != nullptr && m_Applied.depth->shouldDiscard && m_Caps.hasDiscardFramebuffer &&
        m_GL.glDiscardFramebufferEXT != nullptr)
    {
        const GLenum attachments[2] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        m_GL.glDiscardFramebufferEXT(GL_FRAMEBUFFER, 2, attachments);
        m_Applied.depth->shouldDiscard = false;
    }
    // Both sides use the depth placeholder, so these framebuffers carry colour only and are cached
    // apart from the ones drawn to.
    RenderTargetSetupGLES2 from;
    from.color[0] = source;
    from.depth = &m_DepthPlaceholder;
    RenderTargetSetupGLES2 to;
    to.color[0] = destination;
    to.depth = &m_DepthPlaceholder;
    // Both lookups come before the two binds because building a framebuffer changes the binding.
    const GLuint read = FramebufferFor(from);
    const GLuint draw = FramebufferFor(to);
    m_GL.glBindFramebuffer(GL_READ_FRAMEBUFFER_APPLE, read);
    m_GL.glBindFramebuffer(GL_DRAW_FRAMEBUFFER_APPLE, draw);
    m_GL.glResolveMultisampleFramebufferAPPLE();
    if (m_Caps.hasDiscardFramebuffer && m_GL.glDiscardFramebufferEXT != nullptr)
    {
        // The samples are not needed once resolved.
        m_GL.glBindFramebuffer(GL_FRAMEBUFFER, read);
        const GLenum attachment = GL_COLOR_ATTACHMENT0;
        m_GL.glDiscardFramebufferEXT(GL_FRAMEBUFFER, 1, &attachment);
        // The discard just made covers any request still waiting on the source.
        source->shouldDiscard = false;
    }
    m_GL.glBindFramebuffer(GL_FRAMEBUFFER, GetBoundFramebuffer());
    return true;
}

// Copies colour with an ES 3.0 blit, which also resolves when the source is multisampled. The
// destination's size is used for both rectangles, so nothing is scaled, and a multisampled source
// must share the destination's format.
bool RenderSurfacesGLES2::BlitColor(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    if (source == nullptr || destination == nullptr || m_GL.majorVersion < 3 || m_GL.glBlitFramebuffer == nullptr)
        return false;
    Apply();
    RenderTargetSetupGLES2 from;
    from.color[0] = source;
    RenderTargetSetupGLES2 to;
    to.color[0] = destination;
    const GLuint read = FramebufferFor(from);
    const GLuint draw = FramebufferFor(to);
    m_GL.glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
    m_GL.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw);
    const GLint width = GLint(destination->width), height = GLint(destination->height);
    m_GL.glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    m_GL.glBindFramebuffer(GL_FRAMEBUFFER, GetBoundFramebuffer());
    return true;
}

// Copies the active target's depth into another surface, at that surface's size. GL allows only
// nearest filtering for depth and wants the same depth format on both sides. The colour surface
// may be null; it only completes the destination's framebuffer key.
bool RenderSurfacesGLES2::BlitDepthFromActive(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (depth == nullptr || m_GL.majorVersion < 3 || m_GL.glBlitFramebuffer == nullptr)
        return false;
    Apply();
    const GLuint read = GetBoundFramebuffer();
    RenderTargetSetupGLES2 to;
    to.color[0] = color;
    to.depth = depth;
    // The destination's read buffer is left as it is: only depth is read
    // here, and a later colour read-back of that framebuffer needs it.
    const GLuint draw = FramebufferFor(to);
    m_GL.glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
    m_GL.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw);
    const GLint width = GLint(depth->width), height = GLint(depth->height);
    m_GL.glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    m_GL.glBindFramebuffer(GL_FRAMEBUFFER, read);
    return true;
}

// Sized ES 3.0 format of a surface's colour. Null and back buffer surfaces report the captured
// back buffer format, depth-like formats give 0, and the sRGB flag counts only for format 0.
GLenum RenderSurfacesGLES2::ColorInternalFormat(const RenderSurfaceBase* surface) const
{
    const RenderSurfaceGLES2* color = static_cast<const RenderSurfaceGLES2*>(surface);
    const int format = color == nullptr || color->backBuffer ? m_BackBufferFormat : color->format;
    if (format == kRTFormatDepth || format == kRTFormatShadowMap)
        return 0;
    const bool srgb = color != nullptr && !color->backBuffer && (color->flags & kSurfaceCreateSRGB) != 0;
    return srgb && format == 0 ? GLenum(GL_SRGB8_ALPHA8) : GLES30::RenderTextureFormatToInternalFormat(format);
}

// Lists the normalised formats, which glReadPixels can return as bytes. Float and integer targets,
// and those without colour, whose format is 0, end in the default.
bool RenderSurfacesGLES2::IsActiveTargetReadableAsRGBA8() const
{
    switch (ColorInternalFormat(m_Current.color[0]))
    {
    case GL_RGBA8:
    case GL_RGB8:
    case GL_RGBA4:
    case GL_RGB5_A1:
    case GL_RGB10_A2:
    case GL_R8:
    case GL_RG8:
    case GL_SRGB8:
    case GL_SRGB8_ALPHA8:
    case GL_RGB565:
        return true;
    default:
        return false;
    }
}

namespace
{
// GL cannot blit between integer and other colour formats, so the grab below compares this for
// both sides.
bool IsIntegerFormat(GLenum format)
{
    return format == GL_R32I || format == GL_RG32I || format == GL_RGBA32I;
}

// Components and alpha of the formats a copy can go between; 0 for others.
int CopyComponents(GLenum format, bool& alpha)
{
    alpha = false;
    switch (format)
    {
    case GL_RGBA4:
    case GL_RGB5_A1:
    case GL_RGBA8:
    case GL_RGB10_A2:
    case GL_RGBA16F:
    case GL_RGBA32F:
    case GL_RGBA32I:
        alpha = true;
        return 4;
    case GL_R11F_G11F_B10F:
    case GL_RGB565:
        return 3;
    case GL_RG16F:
    case GL_RG32F:
    case GL_RG32I:
        return 2;
    case GL_R8:
    case GL_R16F:
    case GL_R32F:
    case GL_R32I:
        return 1;
    // A format not listed keeps the grab below off the direct copy and sends it through the blit.
    default:
        return 0;
    }
}
} // namespace

void RenderSurfacesGLES2::GrabIntoRenderTextureByFormat(RenderSurfaceBase* destination, int x, int y, int width,
                                                        int height)
{
    if (destination == nullptr || destination->backBuffer)
        return;
    if (destination->samples > 1)
    {
        ErrorString("GrabIntoRenderTexture(): Grabbing to MSAA RenderSurfaces is not supported");
        return;
    }
    Apply();
    RenderSurfaceBase* source = m_Current.color[0];
    const bool sourceIsBackBuffer = source == nullptr || source->backBuffer;
    const GLenum from = ColorInternalFormat(source);
    const GLenum to = ColorInternalFormat(destination);
    const bool multisampled = source != nullptr && source->samples > 1;
    if (IsIntegerFormat(from) != IsIntegerFormat(to))
    {
        ErrorString("GrabIntoRenderTexture(): Conversion between integer and non-integer RenderSurfaces is not "
                    "supported");
        return;
    }
    const RenderSurfaceGLES2* target = static_cast<const RenderSurfaceGLES2*>(destination);
    const bool texture2D = target->textureID != 0 && target->renderbuffer == 0 && target->dimension == kTexDim2D;
    bool fromAlpha = false, toAlpha = false;
    // From RGBA8 to RGB565 the counts are 4 and 3 and the source has alpha, so the direct copy is
    // allowed. From RGB565 to RGBA8 they are 3 and 4, so the blit is used.
    const int fromComponents = CopyComponents(from, fromAlpha);
    const int toComponents = CopyComponents(to, toAlpha);
    // A copy drops what the texture cannot hold but cannot make up alpha.
    if (texture2D && sourceIsBackBuffer && !multisampled && fromComponents != 0 && toComponents != 0 &&
        fromComponents >= toComponents && (fromAlpha || !toAlpha))
    {
        CopyIntoTexture(destination, x, y, width, height);
        return;
    }

    RenderTargetSetupGLES2 into;
    into.color[0] = destination;
    into.depth = &m_DepthPlaceholder;
    const GLuint draw = FramebufferFor(into);
    GLuint read = GetBoundFramebuffer();
    ResolvedCopy resolved;
    // A multisampled blit needs equal formats and the same rectangle on both sides, but this one
    // writes to the origin. A grab at x = 16, or into another format, therefore goes through a
    // resolved copy, which can be blitted with an offset.
    if (multisampled && (from != to || x != 0 || y != 0))
    {
        resolved = ResolveActiveTarget();
        if (resolved.framebuffer == 0)
            return;
        read = resolved.framebuffer;
    }
    m_GL.glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
    m_GL.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw);
    m_GL.glBlitFramebuffer(x, y, x + width, y + height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Releasing the copy already binds the applied framebuffer again, so only the other branch has
    // to do it.
    if (resolved.surface != nullptr)
        ReleaseResolvedCopy(resolved);
    else
        m_GL.glBindFramebuffer(GL_FRAMEBUFFER, GetBoundFramebuffer());
}

// Looks up the framebuffer of the applied setup instead of asking GL, so it still gives the right
// name while a helper has something else bound. 0 is returned if the setup has no entry.
GLuint RenderSurfacesGLES2::GetBoundFramebuffer() const
{
    auto found = m_Framebuffers.find(m_Applied);
    return found != m_Framebuffers.end() ? found->second : 0;
}
