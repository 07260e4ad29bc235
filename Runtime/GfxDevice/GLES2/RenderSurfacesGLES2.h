#pragma once

// Render surfaces of the OpenGL ES 2.0 device: colour and depth targets of
// render textures (a GL texture or a renderbuffer) and the back buffer, whose
// framebuffer the host supplies. Any combination of up to four colours and a
// depth is drawn through a framebuffer object made on first use and cached by
// that exact combination. SetRenderTargets only records the wish; the GL
// binding follows at the next Apply (before draws, clears and reads), so a
// target set and replaced before anything is drawn costs no GL call.
// Pending discards and clears of a surface are carried out when the target
// actually changes. Main thread only.

#include "Runtime/GfxDevice/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderSurface.h"

#include <map>
#include <memory>

class RenderSurfaceGLES2 : public RenderSurfaceBase
{
public:
    uint32_t renderbuffer = 0;
    // Colour: render-texture format id; depth: 0 none, 1 16-bit, 2 24-bit.
    int format = 0;
    // Colour surfaces: 2 or 4 (cube).
    int dimension = 2;
    // Depth surfaces: depth and stencil in one buffer.
    bool packedDepthStencil = false;
};

struct RenderTargetSetupGLES2
{
    RenderSurfaceBase* color[4] = {};
    RenderSurfaceBase* depth = nullptr;
    int colorCount = 1;
    int mipLevel = 0;
    int cubeFace = -1;

    bool operator==(const RenderTargetSetupGLES2& other) const;
    bool operator<(const RenderTargetSetupGLES2& other) const;
};

class RenderSurfacesGLES2
{
public:
    // Borrows all three for its lifetime; the back buffer maps to framebuffer 0
    // until the host registers its own.
    RenderSurfacesGLES2(const GLFunctions& gl, const GraphicsCaps& caps, GfxDevice& device);
    ~RenderSurfacesGLES2();

    RenderSurfaceGLES2* GetBackBufferColor() { return &m_BackColor; }
    RenderSurfaceGLES2* GetBackBufferDepth() { return &m_BackDepth; }

    // Null without render-texture support or for an unsupported format.
    RenderSurfaceGLES2* CreateColorSurface(TextureID texture, uint32_t externalRenderbuffer, int width, int height,
                                           int dimension, uint32_t flags, int format, int samples);
    RenderSurfaceGLES2* CreateDepthSurface(TextureID texture, uint32_t externalRenderbuffer, int width, int height,
                                           uint32_t flags, int depthFormat, int samples);
    // Back-buffer surfaces are left alone.
    void DestroySurface(RenderSurfaceBase* surface);

    // Whether the wish changed.
    bool SetRenderTargets(int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth, int mipLevel,
                          int face);
    void Apply();
    RenderSurfaceBase* GetActiveColor() const { return m_Current.color[0]; }
    RenderSurfaceBase* GetActiveDepth() const { return m_Current.depth; }
    void DiscardContents(RenderSurfaceBase* surface);
    // Frame end: the back buffer's depth and stencil are not kept.
    void DiscardBackBufferDepth();

    void SetViewport(const RectInt& rect);
    void SetScissor(const RectInt& rect);

    // The render-texture format of the active colour target (the back
    // buffer's from its bit depths).
    int GetActiveColorFormat() const;
    bool ActiveTargetTakesColor() const;
    bool IsActiveTargetMultisampled() const;
    // The wished target is the back buffer's framebuffer.
    bool IsActiveTargetBackBuffer() const;

    // Copies a rectangle of the active target into the texture of the
    // destination; a multisampled target is resolved first (straight into
    // the texture when the rectangle is all of it).
    void GrabIntoRenderTexture(RenderSurfaceBase* destination, int x, int y, int width, int height);
    // The ES 3.0 form: a copy where the back buffer is single-sampled and its
    // format holds everything the texture's does, else a framebuffer blit
    // (resolving a multisampled target first when formats or origin
    // differ). Multisampled destinations and conversions between integer and
    // other formats are refused with an error.
    void GrabIntoRenderTextureByFormat(RenderSurfaceBase* destination, int x, int y, int width, int height);
    // The sized GL format of a colour surface (the back buffer's from its
    // bits; 0 for depth formats).
    GLenum ColorInternalFormat(const RenderSurfaceBase* surface) const;
    // The active target's colour can be read as 8-bit RGBA.
    bool IsActiveTargetReadableAsRGBA8() const;
    // Reads RGBA8 pixels of the active target (rows from the bottom).
    bool ReadPixelsRGBA(int x, int y, int width, int height, uint8_t* out);

    // Host hooks.
    RenderSurfaceGLES2* CreateExternalColor(RenderSurfaceBase* existing, uint32_t textureName, uint32_t renderbuffer,
                                            int width, int height, bool is32Bit, int samples, bool backBuffer);
    RenderSurfaceGLES2* CreateExternalDepth(RenderSurfaceBase* existing, uint32_t textureName, uint32_t renderbuffer,
                                            int width, int height, bool is24Bit, int samples, bool backBuffer);
    void DestroyExternal(RenderSurfaceBase* surface);
    void RegisterFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer);
    void SetBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    // The back buffer becomes the wish, with a clear pending when asked.
    void ActivateBackBuffer(bool clear);

    // Copies the whole destination rectangle of the source's colour into the
    // destination through a framebuffer blit, resolving a multisampled
    // source. False when the context cannot blit (ES 2.0).
    bool BlitColor(RenderSurfaceBase* source, RenderSurfaceBase* destination);
    // Copies the active target's depth into the depth surface (drawn with the
    // colour surface) through a framebuffer blit over the depth surface's
    // size; the active target stays bound. The two depth formats must be
    // equal. False when the context cannot blit (ES 2.0).
    bool BlitDepthFromActive(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    // Multisampled targets: ES 3.0 renderbuffer storage, or on ES 2.0 the
    // extension that resolves them by a call.
    bool CanMultisample() const;
    bool CanResolveByCall() const;
    // Resolves the multisampled source into the destination: by the resolve
    // call where the context has it, else by a blit. The applied target's
    // binding is restored.
    bool ResolveInto(RenderSurfaceBase* source, RenderSurfaceBase* destination);

    // After a lost context: names forgotten, not deleted.
    void ForgetFramebuffers();
    // The setup GL has bound is unknown (state invalidated).
    void MarkUnapplied() { m_AppliedIsCurrent = false; }
    GLuint GetBoundFramebuffer() const;
    bool ReadResolvedPixelsRGBA(int x, int y, int width, int height, uint8_t* out);

private:
    // A host surface adopted into `existing`, or into a new one with a fresh texture id.
    RenderSurfaceGLES2* AdoptExternal(RenderSurfaceBase* existing, uint32_t textureName, uint32_t renderbuffer,
                                      int width, int height, int samples, bool backBuffer);
    GLuint FramebufferFor(const RenderTargetSetupGLES2& setup);
    void StorageMultisample(int samples, GLenum internalFormat, int width, int height);
    void CopyIntoTexture(RenderSurfaceBase* destination, int x, int y, int width, int height);
    // A single-sample copy of the active multisampled target, for reads.
    struct ResolvedCopy
    {
        RenderSurfaceGLES2* surface = nullptr;
        GLuint framebuffer = 0;
    };
    ResolvedCopy ResolveActiveTarget();
    // Binds the applied target again and destroys the copy.
    void ReleaseResolvedCopy(ResolvedCopy& copy);
    void CaptureBackBuffer();
    // The device's back-buffer depth from the bound framebuffer's depth bits.
    void QueryBackBufferDepthFormat();
    void DoPendingDiscards(const RenderTargetSetupGLES2& setup);
    void DoPendingClears(const RenderTargetSetupGLES2& setup);
    RenderTargetSetupGLES2 BackBufferSetup();
    void BindTexture(TextureID texture, int dimension);

    const GLFunctions& m_GL;
    const GraphicsCaps& m_Caps;
    GfxDevice& m_Device;
    RenderSurfaceGLES2 m_ColorPlaceholder;
    RenderSurfaceGLES2 m_DepthPlaceholder;
    RenderSurfaceGLES2 m_BackColor;
    RenderSurfaceGLES2 m_BackDepth;
    RenderTargetSetupGLES2 m_Current;
    RenderTargetSetupGLES2 m_Applied;
    bool m_AppliedIsCurrent = true;
    bool m_BackBufferCaptured = false;
    int m_BackBufferFormat = 0;
    std::map<RenderTargetSetupGLES2, GLuint> m_Framebuffers;
    RectInt m_Viewport;
    RectInt m_Scissor;
};

// The render-texture format of the bound framebuffer from its bit depths.
int BackBufferFormatFromBits(int red, int green, int blue, int alpha);
