/*
 * Builds the OpenGL ES objects of a display, draws a frame through them and hands it to the host,
 * calling GL only through pointers looked up at run time. Setup runs in order: screen buffer,
 * target and multisampled buffer, depth buffer, engine handles; each step reads what the ones
 * before it left in the surface. A frame then goes through PrepareFrameRendering, PreparePresent
 * and Present. A GL name of 0 means the object does not exist, and later steps pick their path by
 * that test. Methods that issue GL calls first make the host's context current and give up if that
 * fails.
 */
#include "Classes/Orvex/GlesSurface.h"

#include <cstdio>
#include <cstring>

#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Host/EAGL/GLESHeaders.h"
#include "Host/EAGL/GLESHost.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GLESSurfaceHooks.h"
#include "Runtime/Platform/LowerResBlitTexture.h"

// The entry points the surface code uses, from the host's context.
struct GLESDisplaySurfaceAPI::Functions
{
    GLenum (*GetError)();
    const GLubyte* (*GetString)(GLenum);
    void (*GetIntegerv)(GLenum, GLint*);
    void (*GenFramebuffers)(GLsizei, GLuint*);
    void (*DeleteFramebuffers)(GLsizei, const GLuint*);
    void (*BindFramebuffer)(GLenum, GLuint);
    void (*GenRenderbuffers)(GLsizei, GLuint*);
    void (*DeleteRenderbuffers)(GLsizei, const GLuint*);
    void (*BindRenderbuffer)(GLenum, GLuint);
    void (*RenderbufferStorage)(GLenum, GLenum, GLsizei, GLsizei);
    // Stays null on an ES 2 context. Calls to it sit behind m_SupportsMSAA, which becomes true
    // only where this pointer is loaded.
    void (*RenderbufferStorageMultisample)(GLenum, GLsizei, GLenum, GLsizei, GLsizei);
    void (*FramebufferRenderbuffer)(GLenum, GLenum, GLenum, GLuint);
    void (*FramebufferTexture2D)(GLenum, GLenum, GLenum, GLuint, GLint);
    void (*GenTextures)(GLsizei, GLuint*);
    void (*DeleteTextures)(GLsizei, const GLuint*);
    void (*BindTexture)(GLenum, GLuint);
    void (*TexParameteri)(GLenum, GLenum, GLint);
    void (*TexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
    // Null on an ES 2 context without GL_NV_framebuffer_blit, so the copy to the screen tests the
    // pointer first. The multisample resolve needs no such test, as it runs only on ES 3.
    void (*BlitFramebuffer)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum);
    // This one is loaded for ES 3 and DiscardFramebufferEXT for ES 2 with the extension; the
    // invalidate helper in PreparePresent picks between them.
    void (*InvalidateFramebuffer)(GLenum, GLsizei, const GLenum*);
    void (*DiscardFramebufferEXT)(GLenum, GLsizei, const GLenum*);
};

namespace
{
// F is deduced from the table's field, so the cast takes the signature declared there. The
// compiler cannot check it against the name string: a wrong pairing would build and fail only when
// called.
template <typename F>
void Load(GLESHost& host, F& out, const char* name)
{
    out = reinterpret_cast<F>(host.GetProcAddress(name));
}

// The cast is unchecked. It holds because surfaces of this API come from AllocateSurface, which
// creates exactly this type.
OrvexDisplaySurfaceGLES& GLES(OrvexDisplaySurfaceBase& s)
{
    return static_cast<OrvexDisplaySurfaceGLES&>(s);
}
} // namespace

// Reads one error flag and prints it with the caller's position. Reading clears the flag, so an
// error left unread would be reported by a later check at the wrong line. A null getError counts
// as no error.
static void CheckGLESError(GLenum (*getError)(), const char* file, int line)
{
    const GLenum error = getError != nullptr ? getError() : GL_NO_ERROR;
    if (error != GL_NO_ERROR)
        std::printf("OpenGLES error 0x%04X in %s:%i\n", error, file, line);
}

// The parentheses in new Functions() zero the table, so an entry point that is not loaded reads as
// null and can be tested. The host is kept by reference and has to outlive this object.
GLESDisplaySurfaceAPI::GLESDisplaySurfaceAPI(GLESHost& host)
    : m_Host(host),
      m_GL(new Functions())
{
    Functions& f = *m_GL;
    Load(host, f.GetError, "glGetError");
    Load(host, f.GetString, "glGetString");
    Load(host, f.GetIntegerv, "glGetIntegerv");
    Load(host, f.GenFramebuffers, "glGenFramebuffers");
    Load(host, f.DeleteFramebuffers, "glDeleteFramebuffers");
    Load(host, f.BindFramebuffer, "glBindFramebuffer");
    Load(host, f.GenRenderbuffers, "glGenRenderbuffers");
    Load(host, f.DeleteRenderbuffers, "glDeleteRenderbuffers");
    Load(host, f.BindRenderbuffer, "glBindRenderbuffer");
    Load(host, f.RenderbufferStorage, "glRenderbufferStorage");
    Load(host, f.FramebufferRenderbuffer, "glFramebufferRenderbuffer");
    Load(host, f.FramebufferTexture2D, "glFramebufferTexture2D");
    Load(host, f.GenTextures, "glGenTextures");
    Load(host, f.DeleteTextures, "glDeleteTextures");
    Load(host, f.BindTexture, "glBindTexture");
    Load(host, f.TexParameteri, "glTexParameteri");
    Load(host, f.TexImage2D, "glTexImage2D");
    // Comes after the loads because it calls GetIntegerv or GetString through the table.
    InitRenderingGLES();
}

GLESDisplaySurfaceAPI::~GLESDisplaySurfaceAPI()
{
    // Frees the table alone. GL objects named in a surface are deleted by the Destroy methods,
    // which need the host's context.
    delete m_GL;
}

void GLESDisplaySurfaceAPI::InitRenderingGLES()
{
    m_API = m_Host.GetAPIVersion();
    // The assertion names the two expected versions; the branches below only ask whether the
    // version is at least 3.
    if (m_API != 2 && m_API != 3)
        AssertString("api == apiOpenGLES2 || api == apiOpenGLES3");
    // On failure the flags keep their initial values: no discard, no multisampling, no packed
    // depth and stencil.
    if (!m_Host.MakeCurrent())
        return;
    Functions& f = *m_GL;
    if (m_API >= 3)
    {
        // Core in ES 3: present or absent with the version, never by pointer.
        Load(m_Host, f.RenderbufferStorageMultisample, "glRenderbufferStorageMultisample");
        Load(m_Host, f.BlitFramebuffer, "glBlitFramebuffer");
        Load(m_Host, f.InvalidateFramebuffer, "glInvalidateFramebuffer");
        // All three are part of ES 3 itself, so the extension string is not searched.
        m_SupportsDiscard = m_SupportsMSAA = m_SupportsPackedDepthStencil = true;
        // Starts at 0 so that a query which writes nothing leaves a defined value for LimitParams.
        GLint maxSamples = 0;
        f.GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        m_MaxSamples = int(maxSamples);
        return;
    }
    const char* extensions = reinterpret_cast<const char*>(f.GetString(GL_EXTENSIONS));
    // Tells whether the space-separated list holds the name as a whole word. A null list, as
    // GetString returns on an error, answers false for any name.
    auto has = [extensions](const char* name)
    {
        if (extensions == nullptr)
            return false;
        const size_t length = std::strlen(name);
        // A plain substring search would accept longer names. Looking for GL_EXT_foo in
        // "GL_EXT_foo_bar GL_EXT_foo", the first hit is followed by an underscore and rejected;
        // the search resumes one character on, and the second hit ends at the terminator and
        // counts. p[-1] is read only when p is not the start of the list.
        for (const char* p = std::strstr(extensions, name); p != nullptr; p = std::strstr(p + 1, name))
            if ((p == extensions || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0'))
                return true;
        return false;
    };
    // Without the blit extension a target reaches the screen by the engine's copy.
    if (has("GL_NV_framebuffer_blit"))
        Load(m_Host, f.BlitFramebuffer, "glBlitFramebufferNV");
    m_SupportsDiscard = has("GL_EXT_discard_framebuffer");
    // The ES 2 resolve needs the APPLE multisample extension, which Mesa does not offer.
    m_SupportsMSAA = false;
    // Decides whether a 24-bit depth buffer also carries stencil; see CreateSharedDepthbuffer.
    m_SupportsPackedDepthStencil = has("GL_OES_packed_depth_stencil");
    if (m_SupportsDiscard)
        Load(m_Host, f.DiscardFramebufferEXT, "glDiscardFramebufferEXT");
}

OrvexDisplaySurfaceBase* GLESDisplaySurfaceAPI::AllocateSurface()
{
    return new OrvexDisplaySurfaceGLES();
}

// Deletes through the type that AllocateSurface created, so a surface made by another API must not
// be passed in.
void GLESDisplaySurfaceAPI::FreeSurface(OrvexDisplaySurfaceBase* surface)
{
    delete static_cast<OrvexDisplaySurfaceGLES*>(surface);
}

// Has to run before the first Present, which does nothing while the surface's context is null.
void GLESDisplaySurfaceAPI::InitRendering(OrvexDisplaySurfaceBase& surface)
{
    // Every display shares the host's context.
    GLES(surface).context = &m_Host;
}

// Either form counts: a framebuffer made here, or the window's own, for which no GL name is stored
// and only the flag is set.
bool GLESDisplaySurfaceAPI::HasSystemBuffer(const OrvexDisplaySurfaceBase& surface) const
{
    const auto& s = static_cast<const OrvexDisplaySurfaceGLES&>(surface);
    return s.systemFramebuffer != 0 || s.systemIsWindow != 0;
}

void GLESDisplaySurfaceAPI::CreateSystemRenderingSurface(OrvexDisplaySurfaceBase& base)
{
    // Drops the earlier objects first, so the method can be called again, for instance after a
    // change of size, without losing their names.
    DestroySystemRenderingSurface(base);
    OrvexDisplaySurfaceGLES& s = GLES(base);
    Functions& f = *m_GL;
    if (!m_Host.MakeCurrent())
        return;
    // CreateRenderingSurface reuses this format for the multisampled buffer, so the screen buffer
    // has to be set up first. An ES 3 resolve requires the formats of both sides to match.
    s.colorFormat = s.use32BitColor ? GL_RGBA8 : GL_RGB565;
    if (s.isMainDisplaySurface && !m_Host.CanShowFramebuffer())
    {
        // A window that cannot show a framebuffer of ours shows its own.
        s.systemIsWindow = 1;
        GLESMainFramebuffer window;
        window.isWindow = true;
        window.width = int(s.systemWidth);
        window.height = int(s.systemHeight);
        window.is32BitColor = s.use32BitColor != 0;
        m_Host.SetScreenFramebuffer(window);
        // The system framebuffer and renderbuffer names stay 0 on this path.
        // CreateRenderingSurface sees systemIsWindow and makes a target, so there is still
        // something to draw into.
        return;
    }
    f.GenRenderbuffers(1, &s.systemColorRenderbuffer);
    f.BindRenderbuffer(GL_RENDERBUFFER, s.systemColorRenderbuffer);
    // Storage goes to the currently bound renderbuffer, so the bind above must come first. Without
    // storage the framebuffer below would be incomplete.
    f.RenderbufferStorage(GL_RENDERBUFFER, s.colorFormat, GLsizei(s.systemWidth), GLsizei(s.systemHeight));
    CheckGLESError(f.GetError, __FILE__, __LINE__);
    f.GenFramebuffers(1, &s.systemFramebuffer);
    f.BindFramebuffer(GL_FRAMEBUFFER, s.systemFramebuffer);
    f.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.systemColorRenderbuffer);
    CheckGLESError(f.GetError, __FILE__, __LINE__);
    if (s.isMainDisplaySurface)
    {
        // The main screen's buffer is what the host shows (and reads back).
        GLESMainFramebuffer screen;
        screen.framebuffer = s.systemFramebuffer;
        screen.colorRenderbuffer = s.systemColorRenderbuffer;
        screen.width = int(s.systemWidth);
        screen.height = int(s.systemHeight);
        screen.is32BitColor = s.use32BitColor != 0;
        screen.samples = 1;
        // The host now holds this framebuffer's name. DestroySystemRenderingSurface compares
        // against it to know whether the record has to be withdrawn.
        m_Host.SetScreenFramebuffer(screen);
    }
    // A depth buffer made before belongs to whichever framebuffer draws.
    if (s.depthRenderbuffer != 0 && s.targetFramebuffer == 0 && s.msaaFramebuffer == 0)
        CreateSharedDepthbuffer(base);
}

void GLESDisplaySurfaceAPI::DestroySystemRenderingSurface(OrvexDisplaySurfaceBase& base)
{
    OrvexDisplaySurfaceGLES& s = GLES(base);
    Functions& f = *m_GL;
    if (!m_Host.MakeCurrent())
        return;
    f.BindRenderbuffer(GL_RENDERBUFFER, 0);
    f.BindFramebuffer(GL_FRAMEBUFFER, 0);
    // Withdraws the host's record before the name is deleted, since GL may hand a deleted name out
    // again for another object. The comparison keeps the teardown of a secondary display from
    // clearing the main screen.
    if ((s.systemFramebuffer != 0 && m_Host.GetMainFramebuffer().framebuffer == s.systemFramebuffer) ||
        s.systemIsWindow)
        m_Host.SetScreenFramebuffer(GLESMainFramebuffer());
    // With a target or a multisampled framebuffer present, the depth buffer is attached there and
    // outlives the screen buffer. Otherwise it goes too, and its name becomes 0 so that it is not
    // deleted twice.
    if (s.systemColorRenderbuffer != 0)
    {
        f.DeleteRenderbuffers(1, &s.systemColorRenderbuffer);
        s.systemColorRenderbuffer = 0;
        // The depth buffer was attached to the screen framebuffer.
        if (s.targetFramebuffer == 0 && s.msaaFramebuffer == 0 && s.depthRenderbuffer != 0)
        {
            f.DeleteRenderbuffers(1, &s.depthRenderbuffer);
            s.depthRenderbuffer = 0;
        }
    }
    if (s.systemFramebuffer != 0)
        f.DeleteFramebuffers(1, &s.systemFramebuffer);
    // HasSystemBuffer reads this name and the flag below, so both must be cleared for it to report
    // that the buffer is gone.
    s.systemFramebuffer = 0;
    s.systemIsWindow = 0;
    CheckGLESError(f.GetError, __FILE__, __LINE__);
}

// Makes up to two offscreen buffers: a texture target and a multisampled renderbuffer. With
// neither, drawing goes straight to the screen framebuffer. Needs systemIsWindow and colorFormat
// from CreateSystemRenderingSurface.
void GLESDisplaySurfaceAPI::CreateRenderingSurface(OrvexDisplaySurfaceBase& base)
{
    DestroyRenderingSurface(base);
    OrvexDisplaySurfaceGLES& s = GLES(base);
    Functions& f = *m_GL;
    if (!m_Host.MakeCurrent())
        return;
    // A window that shows only its own framebuffer gets every frame through a
    // target, even one of the screen's size.
    const bool wantTarget =
        s.targetWidth != s.systemWidth || s.targetHeight != s.systemHeight || s.useTextureCache || s.systemIsWindow;
    // For example, a 960x540 rendering size on a 1920x1080 screen gets a target; 1920x1080 on the
    // same screen gets one only for the texture cache or a window's own framebuffer.
    if (wantTarget)
    {
        f.GenTextures(1, &s.targetColorRT);
        f.BindTexture(GL_TEXTURE_2D, s.targetColorRT);
        f.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // The default minifying filter expects mipmaps. This texture has level 0 only, so with the
        // default it would be incomplete and could not be sampled.
        f.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        // ES 2 samples textures whose sides are not powers of two only with clamped edges, and a
        // rendering size is rarely a power of two.
        f.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        f.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The null data pointer allocates storage without filling it. ES 2 wants the internal
        // format equal to the pixel format, so the 16-bit case is chosen by the pixel type.
        if (s.use32BitColor)
            f.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(s.targetWidth), GLsizei(s.targetHeight), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, nullptr);
        else
            f.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB, GLsizei(s.targetWidth), GLsizei(s.targetHeight), 0, GL_RGB,
                         GL_UNSIGNED_SHORT_5_6_5, nullptr);
        CheckGLESError(f.GetError, __FILE__, __LINE__);
        f.GenFramebuffers(1, &s.targetFramebuffer);
        f.BindFramebuffer(GL_FRAMEBUFFER, s.targetFramebuffer);
        f.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.targetColorRT, 0);
        f.BindTexture(GL_TEXTURE_2D, 0);
        CheckGLESError(f.GetError, __FILE__, __LINE__);
    }
    // The multisampled buffer has the rendering size, not the screen's. Without a target the two
    // are equal, so the resolve can go straight to the screen.
    if (m_SupportsMSAA && s.msaaSamples > 1)
    {
        f.GenRenderbuffers(1, &s.msaaColorRenderbuffer);
        f.BindRenderbuffer(GL_RENDERBUFFER, s.msaaColorRenderbuffer);
        f.GenFramebuffers(1, &s.msaaFramebuffer);
        f.BindFramebuffer(GL_FRAMEBUFFER, s.msaaFramebuffer);
        f.RenderbufferStorageMultisample(GL_RENDERBUFFER, s.msaaSamples, s.colorFormat, GLsizei(s.targetWidth),
                                         GLsizei(s.targetHeight));
        f.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.msaaColorRenderbuffer);
        CheckGLESError(f.GetError, __FILE__, __LINE__);
    }
}

void GLESDisplaySurfaceAPI::DestroyRenderingSurface(OrvexDisplaySurfaceBase& base)
{
    OrvexDisplaySurfaceGLES& s = GLES(base);
    Functions& f = *m_GL;
    if (!m_Host.MakeCurrent())
        return;
    if (s.targetColorRT != 0)
        f.DeleteTextures(1, &s.targetColorRT);
    if (s.targetFramebuffer != 0)
        f.DeleteFramebuffers(1, &s.targetFramebuffer);
    if (s.msaaColorRenderbuffer != 0)
        f.DeleteRenderbuffers(1, &s.msaaColorRenderbuffer);
    if (s.msaaFramebuffer != 0)
        f.DeleteFramebuffers(1, &s.msaaFramebuffer);
    // These names steer CreateSharedDepthbuffer, CreateEngineSurfaces and PreparePresent. A stale
    // value would send them to a deleted object.
    s.targetColorRT = s.targetFramebuffer = s.msaaColorRenderbuffer = s.msaaFramebuffer = 0;
    s.textureCache = s.cacheTexture = s.cachePixelBuffer = nullptr;
    CheckGLESError(f.GetError, __FILE__, __LINE__);
}

// Makes one depth buffer for the framebuffer that is drawn into. Must follow
// CreateRenderingSurface, because the names set there decide the attachment.
void GLESDisplaySurfaceAPI::CreateSharedDepthbuffer(OrvexDisplaySurfaceBase& base)
{
    DestroySharedDepthbuffer(base);
    OrvexDisplaySurfaceGLES& s = GLES(base);
    Functions& f = *m_GL;
    if (!m_Host.MakeCurrent())
        return;
    // With 24-bit depth and packed support the buffer holds depth and stencil; with 24-bit depth
    // alone it holds depth only. Without the 24-bit setting it is 16-bit depth and there is no
    // stencil, even where packed formats exist.
    s.depthFormat = s.use24BitDepth && m_SupportsPackedDepthStencil ? GL_DEPTH24_STENCIL8
                    : s.use24BitDepth                               ? GL_DEPTH_COMPONENT24
                                                                    : GL_DEPTH_COMPONENT16;
    f.GenRenderbuffers(1, &s.depthRenderbuffer);
    f.BindRenderbuffer(GL_RENDERBUFFER, s.depthRenderbuffer);
    // The same condition as for the colour buffer: a framebuffer whose attachments differ in
    // sample count is incomplete.
    if (m_SupportsMSAA && s.msaaSamples > 1)
        f.RenderbufferStorageMultisample(GL_RENDERBUFFER, s.msaaSamples, s.depthFormat, GLsizei(s.targetWidth),
                                         GLsizei(s.targetHeight));
    else
        f.RenderbufferStorage(GL_RENDERBUFFER, s.depthFormat, GLsizei(s.targetWidth), GLsizei(s.targetHeight));
    CheckGLESError(f.GetError, __FILE__, __LINE__);
    // With 4 samples and a target, depth belongs to the multisampled framebuffer, and the target
    // only receives resolved colour. The screen framebuffer gets depth only when it is drawn into
    // directly.
    const GLuint drawn = s.msaaFramebuffer != 0     ? s.msaaFramebuffer
                         : s.targetFramebuffer != 0 ? s.targetFramebuffer
                                                    : s.systemFramebuffer;
    f.BindFramebuffer(GL_FRAMEBUFFER, drawn);
    f.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s.depthRenderbuffer);
    // Attaches the same renderbuffer a second time, since the packed format keeps both in one
    // storage.
    if (m_SupportsPackedDepthStencil && s.use24BitDepth)
        f.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s.depthRenderbuffer);
    CheckGLESError(f.GetError, __FILE__, __LINE__);
}

void GLESDisplaySurfaceAPI::DestroySharedDepthbuffer(OrvexDisplaySurfaceBase& base)
{
    OrvexDisplaySurfaceGLES& s = GLES(base);
    // The name is tested first, so the context is not switched when there is nothing to delete.
    if (s.depthRenderbuffer == 0 || !m_Host.MakeCurrent())
        return;
    m_GL->DeleteRenderbuffers(1, &s.depthRenderbuffer);
    s.depthRenderbuffer = 0;
    CheckGLESError(m_GL->GetError, __FILE__, __LINE__);
}

// Wraps the GL objects in handles the engine can render to, so it runs after the buffers and depth
// buffer exist. The render pair stands for what the frame is drawn into, the system pair for the
// screen when that is a separate buffer.
void GLESDisplaySurfaceAPI::CreateEngineSurfaces(OrvexDisplaySurfaceBase& base)
{
    OrvexDisplaySurfaceGLES& s = GLES(base);
    const int w = int(s.targetWidth), h = int(s.targetHeight);
    const int samples = s.msaaSamples;
    GLuint framebuffer = s.systemFramebuffer, texture = 0, renderbuffer = s.systemColorRenderbuffer;
    // Tests in the same order as CreateSharedDepthbuffer, so the colour handle is paired with the
    // framebuffer that has the depth buffer.
    if (s.msaaFramebuffer != 0)
    {
        framebuffer = s.msaaFramebuffer;
        renderbuffer = s.msaaColorRenderbuffer;
    }
    else if (s.targetFramebuffer != 0)
    {
        // A target's colour is a texture, so the renderbuffer argument is cleared; the other two
        // cases pass a renderbuffer and leave the texture 0.
        framebuffer = s.targetFramebuffer;
        texture = s.targetColorRT;
        renderbuffer = 0;
    }
    s.renderColorBuffer = CreateColorSurfaceGLES(m_API, s.renderColorBuffer, texture, renderbuffer, w, h,
                                                 s.use32BitColor != 0, samples, true);
    s.renderDepthBuffer = CreateDepthSurfaceGLES(m_API, s.renderDepthBuffer, 0, s.depthRenderbuffer, w, h,
                                                 s.use24BitDepth != 0, samples, true);
    SetRenderSurfaceFramebufferGLES(m_API, s.renderColorBuffer, s.renderDepthBuffer, framebuffer);
    if (s.msaaFramebuffer != 0 || s.targetFramebuffer != 0)
    {
        const int sw = int(s.systemWidth), sh = int(s.systemHeight);
        s.systemColorBuffer = CreateColorSurfaceGLES(m_API, s.systemColorBuffer, 0, s.systemColorRenderbuffer, sw, sh,
                                                     s.use32BitColor != 0, 1, true);
        // Texture and renderbuffer are both 0: the screen only receives the finished image, so its
        // depth handle has no storage behind it.
        s.systemDepthBuffer =
            CreateDepthSurfaceGLES(m_API, s.systemDepthBuffer, 0, 0, sw, sh, s.use24BitDepth != 0, 1, true);
        SetRenderSurfaceFramebufferGLES(m_API, s.systemColorBuffer, s.systemDepthBuffer, s.systemFramebuffer);
    }
    else
    {
        // The render pair already stands for the screen here. System handles left from an earlier
        // setup with an offscreen buffer are destroyed.
        if (s.systemColorBuffer != nullptr)
            DestroyColorSurfaceGLES(m_API, s.systemColorBuffer);
        if (s.systemDepthBuffer != nullptr)
            DestroyDepthSurfaceGLES(m_API, s.systemDepthBuffer);
        s.systemColorBuffer = s.systemDepthBuffer = nullptr;
    }
}

void GLESDisplaySurfaceAPI::DestroyEngineSurfaces(OrvexDisplaySurfaceBase& s)
{
    if (s.renderColorBuffer != nullptr)
        DestroyColorSurfaceGLES(m_API, s.renderColorBuffer);
    if (s.systemColorBuffer != nullptr)
        DestroyColorSurfaceGLES(m_API, s.systemColorBuffer);
    if (s.renderDepthBuffer != nullptr)
        DestroyDepthSurfaceGLES(m_API, s.renderDepthBuffer);
    if (s.systemDepthBuffer != nullptr)
        DestroyDepthSurfaceGLES(m_API, s.systemDepthBuffer);
    // PrepareFrameRendering and PreparePresent test these handles for null, so none may keep a
    // destroyed pointer.
    s.renderColorBuffer = s.systemColorBuffer = s.renderDepthBuffer = s.systemDepthBuffer = nullptr;
}

// Finishes a drawn frame in a fixed order: resolve the samples, call the render delegate, copy the
// target to the screen, then discard what is no longer needed. Discarding earlier would lose
// colour that a later step still reads.
void GLESDisplaySurfaceAPI::PreparePresent(OrvexDisplaySurfaceBase& base)
{
    OrvexDisplaySurfaceGLES& s = GLES(base);
    Functions& f = *m_GL;
    if (!m_Host.MakeCurrent())
        return;
    // Acts on the framebuffer currently bound to GL_FRAMEBUFFER, so callers bind first. On ES 2
    // without the discard extension it only checks for errors.
    auto invalidate = [&](GLsizei count, const GLenum* attachments)
    {
        if (m_API >= 3)
            f.InvalidateFramebuffer(GL_FRAMEBUFFER, count, attachments);
        else if (m_SupportsDiscard && f.DiscardFramebufferEXT != nullptr)
            f.DiscardFramebufferEXT(GL_FRAMEBUFFER, count, attachments);
        CheckGLESError(f.GetError, __FILE__, __LINE__);
    };
    // The order matters: kAll + 1 with a count of 2 means depth and stencil without colour.
    static const GLenum kAll[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    if (s.msaaSamples > 1 && m_SupportsMSAA && s.msaaFramebuffer != 0)
    {
        f.BindFramebuffer(GL_FRAMEBUFFER, s.msaaFramebuffer);
        // Only colour is resolved, so depth and stencil can go before the blit; colour has to stay
        // until it is done.
        invalidate(2, kAll + 1);
        f.BindFramebuffer(GL_READ_FRAMEBUFFER, s.msaaFramebuffer);
        f.BindFramebuffer(GL_DRAW_FRAMEBUFFER, s.targetFramebuffer != 0 ? s.targetFramebuffer : s.systemFramebuffer);
        // Both rectangles are the same, as an ES 3 resolve demands; any scaling to the screen's
        // size is left to the copy below.
        f.BlitFramebuffer(0, 0, GLint(s.targetWidth), GLint(s.targetHeight), 0, 0, GLint(s.targetWidth),
                          GLint(s.targetHeight), GL_COLOR_BUFFER_BIT, GL_NEAREST);
        CheckGLESError(f.GetError, __FILE__, __LINE__);
    }
    // Runs before the copy, so anything the delegate draws into the target still reaches the
    // screen.
    CallRenderDelegateSelector(RenderDelegateSelector::kOnFrameResolved);
    if (s.targetColorRT != 0)
    {
        if (s.systemColorBuffer == nullptr || s.systemDepthBuffer == nullptr)
            AssertString("surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
        // BlitTargetToScreenGLES takes no destination, so the screen pair is made the engine's
        // back buffer before the copy.
        SetBackBufferColorDepthSurfacesGLES(m_API, s.systemColorBuffer, s.systemDepthBuffer);
        if (f.BlitFramebuffer != nullptr && !s.systemIsWindow)
        {
            f.BindFramebuffer(GL_READ_FRAMEBUFFER, s.targetFramebuffer);
            f.BindFramebuffer(GL_DRAW_FRAMEBUFFER, s.systemFramebuffer);
            // The sizes may differ, hence the linear filter: a 960x540 target stretched to
            // 1920x1080 covers 2x2 screen pixels with each of its own.
            f.BlitFramebuffer(0, 0, GLint(s.targetWidth), GLint(s.targetHeight), 0, 0, GLint(s.systemWidth),
                              GLint(s.systemHeight), GL_COLOR_BUFFER_BIT, GL_LINEAR);
        }
        else
            BlitTargetToScreenGLES(s.targetColorRT, int(s.targetWidth), int(s.targetHeight), int(s.systemWidth),
                                   int(s.systemHeight));
        CheckGLESError(f.GetError, __FILE__, __LINE__);
    }
    // The frame has been copied by now, so the offscreen buffers give up colour as well as depth
    // and stencil, which spares the driver from storing them.
    if (m_SupportsDiscard)
    {
        if (s.msaaFramebuffer != 0)
        {
            f.BindFramebuffer(GL_FRAMEBUFFER, s.msaaFramebuffer);
            invalidate(3, kAll);
        }
        if (s.targetFramebuffer != 0)
        {
            f.BindFramebuffer(GL_FRAMEBUFFER, s.targetFramebuffer);
            invalidate(3, kAll);
        }
        // The window's own framebuffer names its buffers differently; it keeps them.
        if (!s.systemIsWindow)
        {
            // Colour is kept here because Present is about to show it; only depth and stencil are
            // dropped.
            f.BindFramebuffer(GL_FRAMEBUFFER, s.systemFramebuffer);
            invalidate(2, kAll + 1);
        }
    }
}

void GLESDisplaySurfaceAPI::Present(OrvexDisplaySurfaceBase& base)
{
    OrvexDisplaySurfaceGLES& s = GLES(base);
    // The window path comes first because it has no colour renderbuffer, and the test below would
    // turn it away.
    if (s.systemIsWindow && s.context != nullptr && m_Host.MakeCurrent())
    {
        m_PresentCount++;
        m_Host.Present();
        return;
    }
    if (s.context == nullptr || s.systemColorRenderbuffer == 0 || !m_Host.MakeCurrent())
        return;
    m_GL->BindRenderbuffer(GL_RENDERBUFFER, s.systemColorRenderbuffer);
    CheckGLESError(m_GL->GetError, __FILE__, __LINE__);
    // Counts a secondary display too, although its buffer is not passed to the host.
    m_PresentCount++;
    // Only the main screen has a place to be shown: the host's window (or,
    // headless, its read-back).
    if (s.isMainDisplaySurface && m_Host.GetMainFramebuffer().framebuffer == s.systemFramebuffer)
        m_Host.Present();
}

// Switches the engine's back buffer to the render pair, undoing the switch to the screen pair that
// PreparePresent made for the last frame's copy.
void GLESDisplaySurfaceAPI::PrepareFrameRendering(OrvexDisplaySurfaceBase& s)
{
    // Before the engine's handles exist there is nothing to bind.
    if (s.renderColorBuffer != nullptr)
        SetBackBufferColorDepthSurfacesGLES(m_API, s.renderColorBuffer, s.renderDepthBuffer);
}

// With a maximum of 4, a request for 8 samples becomes 4 and a request for 2 stays. Without
// multisampling the count is left alone, since the code that makes the buffers then ignores it.
void GLESDisplaySurfaceAPI::LimitParams(RenderingSurfaceParams& params) const
{
    // More samples than the context has would leave the buffer incomplete.
    if (m_SupportsMSAA && params.msaaSampleCount > m_MaxSamples)
        params.msaaSampleCount = m_MaxSamples;
}

void GLESDisplaySurfaceAPI::MakeMainContextCurrent()
{
    m_Host.MakeCurrent();
}
