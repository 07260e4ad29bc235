/*
 * Gives the process an OpenGL ES context without a window, on Mesa's surfaceless EGL platform,
 * with a framebuffer object in place of a screen. Create takes a share of the common display,
 * makes a context current and only then builds the framebuffer, because GL calls need a current
 * context. The destructor undoes the steps that were reached, so a Create that fails halfway is
 * cleaned up by destroying the host. Presenting and reading back work on the framebuffer that
 * Shown picks.
 */
#include "Host/EAGL/GLESHeaders.h"
#include "Host/EAGL/GLESHost.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{
// One EGL display serves every host of the process; it is terminated when the
// last host goes, so a process may create and destroy hosts again and again.
std::mutex gDisplayMutex;
// Valid exactly while gDisplayUsers is above 0; the two change together and only under
// gDisplayMutex.
EGLDisplay gDisplay = EGL_NO_DISPLAY;
int gDisplayUsers = 0;

// eglGetError also resets the stored error, so call this right after the failing EGL call; another
// EGL call in between would replace the code.
std::string EGLErrorText(const char* what)
{
    char buffer[96];
    std::snprintf(buffer, sizeof(buffer), "%s (EGL code 0x%04X)", what, unsigned(eglGetError()));
    return buffer;
}

// Matches whole words of a space-separated list, since strstr alone would also accept a longer
// name that begins the same. With the list "A_bc A_b" and the name "A_b", the hit at 0 is followed
// by 'c' and rejected; the search goes on at 3, and the hit at 5 ends the text and counts. A null
// list holds nothing.
bool HasExtension(const char* list, const char* name)
{
    if (list == nullptr)
        return false;
    const size_t length = std::strlen(name);
    for (const char* p = std::strstr(list, name); p != nullptr; p = std::strstr(p + length, name))
    {
        const bool starts = p == list || p[-1] == ' ';
        const bool ends = p[length] == '\0' || p[length] == ' ';
        if (starts && ends)
            return true;
    }
    return false;
}

// Adds one user to the shared display, initializing it for the first. The globals and the caller's
// display are written only after the last check, so a failed attempt leaves the count at 0 and the
// destructor has no share to give back.
bool AcquireDisplay(EGLDisplay& display, std::string& error)
{
    std::lock_guard<std::mutex> lock(gDisplayMutex);
    if (gDisplayUsers > 0)
    {
        ++gDisplayUsers;
        display = gDisplay;
        return true;
    }
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless"))
    {
        error = "EGL offers no surfaceless platform (EGL_MESA_platform_surfaceless missing)";
        return false;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
    {
        error = "eglGetPlatformDisplayEXT is missing";
        return false;
    }
    EGLDisplay candidate = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (candidate == EGL_NO_DISPLAY)
    {
        error = EGLErrorText("no surfaceless EGL display");
        return false;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(candidate, &major, &minor))
    {
        error = EGLErrorText("eglInitialize failed");
        return false;
    }
    const char* displayExtensions = eglQueryString(candidate, EGL_EXTENSIONS);
    if (!HasExtension(displayExtensions, "EGL_KHR_surfaceless_context") ||
        !HasExtension(displayExtensions, "EGL_KHR_no_config_context"))
    {
        eglTerminate(candidate);
        error = "the EGL display cannot make a context without a surface and a config";
        return false;
    }
    gDisplay = candidate;
    gDisplayUsers = 1;
    display = candidate;
    return true;
}

void ReleaseDisplay()
{
    std::lock_guard<std::mutex> lock(gDisplayMutex);
    if (gDisplayUsers == 0)
        return;
    if (--gDisplayUsers == 0)
    {
        eglTerminate(gDisplay);
        gDisplay = EGL_NO_DISPLAY;
    }
}

// The major number of "OpenGL ES M.m ..."; 0 when the text is not that.
int ParseESMajorVersion(const char* version)
{
    const char* prefix = "OpenGL ES ";
    if (version == nullptr || std::strncmp(version, prefix, std::strlen(prefix)) != 0)
        return 0;
    const char c = version[std::strlen(prefix)];
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

class HeadlessGLESHost final : public GLESHost
{
public:
    ~HeadlessGLESHost() override;

    bool Create(const GLESHostSettings& settings, std::string& error);

    const char* GetName() const override { return "headless"; }
    int GetAPIVersion() const override { return m_APIVersion; }
    bool MakeCurrent() override;
    void ReleaseCurrent() override;
    GLESProcAddress GetProcAddress(const char* name) const override { return eglGetProcAddress(name); }
    const GLESMainFramebuffer& GetMainFramebuffer() const override { return Shown(m_Framebuffer); }
    void Present() override;
    bool ReadMainFramebuffer(int x, int y, int width, int height, uint8_t* out) override;
    bool LoseEngineObjects() override;

private:
    bool CreateMainFramebuffer(const GLESHostSettings& settings, std::string& error);
    void DestroyMainFramebuffer();

    EGLDisplay m_Display = EGL_NO_DISPLAY;
    EGLContext m_Context = EGL_NO_CONTEXT;
    // The version asked for, not the one the driver reports; 0 until Create has checked the
    // context.
    int m_APIVersion = 0;
    GLESMainFramebuffer m_Framebuffer;
};

HeadlessGLESHost::~HeadlessGLESHost()
{
    if (GetMainGLESHost() == this)
        SetMainGLESHost(nullptr);
    if (m_Context != EGL_NO_CONTEXT)
    {
        // The framebuffer's names belong to this context, and GL deletes act on whichever context
        // is current.
        if (MakeCurrent())
            DestroyMainFramebuffer();
        // A context that is still current is only marked by eglDestroyContext and lives on, so it
        // is released first. Afterwards the thread has no current context, and another host must
        // call MakeCurrent before it draws.
        eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_Display, m_Context);
    }
    // Comes after the context is destroyed, since giving back the last share terminates the
    // display.
    if (m_Display != EGL_NO_DISPLAY)
        ReleaseDisplay();
}

bool HeadlessGLESHost::Create(const GLESHostSettings& settings, std::string& error)
{
    if (settings.apiVersion != 2 && settings.apiVersion != 3)
    {
        error = "OpenGL ES version " + std::to_string(settings.apiVersion) + " is not offered (2 or 3)";
        return false;
    }
    if (settings.width <= 0 || settings.height <= 0)
    {
        error = "the main framebuffer needs a positive size";
        return false;
    }
    if (!AcquireDisplay(m_Display, error))
        return false;
    if (!eglBindAPI(EGL_OPENGL_ES_API))
    {
        error = EGLErrorText("eglBindAPI(EGL_OPENGL_ES_API) failed");
        return false;
    }
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, settings.apiVersion, EGL_NONE};
    m_Context = eglCreateContext(m_Display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (m_Context == EGL_NO_CONTEXT)
    {
        error = EGLErrorText(settings.apiVersion == 3 ? "no OpenGL ES 3 context" : "no OpenGL ES 2 context");
        return false;
    }
    if (!MakeCurrent())
    {
        error = EGLErrorText("eglMakeCurrent failed");
        return false;
    }
    // Mesa hands out a newer context than asked for unless told otherwise;
    // an older one would be a driver fault.
    const int major = ParseESMajorVersion(reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    if (major < settings.apiVersion)
    {
        error = "the context is not OpenGL ES " + std::to_string(settings.apiVersion);
        return false;
    }
    // A request for 2 that is answered with "OpenGL ES 3.2" passes the check, as 3 is not below 2,
    // yet 2 is stored: the es3 branches stay off and the formats depend on the extension list.
    m_APIVersion = settings.apiVersion;
    return CreateMainFramebuffer(settings, error);
}

bool HeadlessGLESHost::CreateMainFramebuffer(const GLESHostSettings& settings, std::string& error)
{
    const bool es3 = m_APIVersion >= 3;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (settings.width > maxSize || settings.height > maxSize)
    {
        error = "the main framebuffer is larger than the largest renderbuffer (" + std::to_string(maxSize) + ")";
        return false;
    }

    // Formats the context cannot give fall back to the 16-bit ones, and the
    // record says which were made.
    const bool color32 = settings.use32BitColor && (es3 || HasExtension(extensions, "GL_OES_rgb8_rgba8"));
    const bool packedDepth = es3 || HasExtension(extensions, "GL_OES_packed_depth_stencil");
    // An ES 2 context without the packed format gets GL_DEPTH_COMPONENT16 even when 24 bits were
    // asked for. The stencil buffer comes only with the packed format, so 16-bit depth means no
    // stencil.
    const bool depth24 = settings.use24BitDepth && packedDepth;

    // Each name goes straight into m_Framebuffer, so that after an incomplete status the
    // destructor still finds and deletes all of them.
    glGenRenderbuffers(1, &m_Framebuffer.colorRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_Framebuffer.colorRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, color32 ? GL_RGBA8_OES : GL_RGB565, settings.width, settings.height);
    glGenRenderbuffers(1, &m_Framebuffer.depthRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_Framebuffer.depthRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, depth24 ? GL_DEPTH24_STENCIL8_OES : GL_DEPTH_COMPONENT16, settings.width,
                          settings.height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    glGenFramebuffers(1, &m_Framebuffer.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Framebuffer.colorRenderbuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_Framebuffer.depthRenderbuffer);
    // The packed renderbuffer is attached twice, for depth and for stencil, as core ES 2 has no
    // combined attachment point.
    if (depth24)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  m_Framebuffer.depthRenderbuffer);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        char buffer[80];
        std::snprintf(buffer, sizeof(buffer), "the main framebuffer is incomplete (status 0x%04X)", unsigned(status));
        error = buffer;
        return false;
    }
    // A context takes its first viewport from the surface it is made current with; here there is
    // none, so the size must be set explicitly.
    glViewport(0, 0, settings.width, settings.height);
    m_Framebuffer.width = settings.width;
    m_Framebuffer.height = settings.height;
    m_Framebuffer.is32BitColor = color32;
    m_Framebuffer.is24BitDepth = depth24;
    m_Framebuffer.samples = 1;
    return true;
}

// Needs the host's context current. It also serves a host whose creation stopped early, because
// glDeleteRenderbuffers ignores the name 0.
void HeadlessGLESHost::DestroyMainFramebuffer()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (m_Framebuffer.framebuffer != 0)
        glDeleteFramebuffers(1, &m_Framebuffer.framebuffer);
    const GLuint renderbuffers[] = {m_Framebuffer.colorRenderbuffer, m_Framebuffer.depthRenderbuffer};
    glDeleteRenderbuffers(2, renderbuffers);
    m_Framebuffer = GLESMainFramebuffer();
}

bool HeadlessGLESHost::MakeCurrent()
{
    if (m_Context == EGL_NO_CONTEXT)
        return false;
    if (eglGetCurrentContext() == m_Context)
        return true;
    return eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_Context) == EGL_TRUE;
}

void HeadlessGLESHost::ReleaseCurrent()
{
    if (m_Context != EGL_NO_CONTEXT && eglGetCurrentContext() == m_Context)
        eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

// There is no surface to swap, so a present is a count and, when asked for, a copy of the frame:
// 32 * 16 * 4 = 2048 bytes for a 32x16 framebuffer. If the read fails the image is emptied, so an
// older frame is not taken for this one.
void HeadlessGLESHost::Present()
{
    const GLESMainFramebuffer& shown = GetMainFramebuffer();
    if (m_PresentReadback && shown.framebuffer != 0)
    {
        m_PresentedImage.resize(size_t(shown.width) * shown.height * 4);
        if (!ReadMainFramebuffer(0, 0, shown.width, shown.height, m_PresentedImage.data()))
            m_PresentedImage.clear();
    }
    ++m_PresentCount;
}

// Fills out with width * height * 4 bytes of RGBA, bottom row first, as GL counts y upwards.
// MakeCurrent is tried last, so a refused rectangle does not switch contexts. The framebuffer
// binding and pack alignment are put back, so a read between draws does not disturb them.
bool HeadlessGLESHost::ReadMainFramebuffer(int x, int y, int width, int height, uint8_t* out)
{
    const GLESMainFramebuffer& shown = GetMainFramebuffer();
    if (out == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > shown.width ||
        y + height > shown.height || !MakeCurrent())
        return false;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glBindFramebuffer(GL_FRAMEBUFFER, shown.framebuffer);
    // Rows of 4-byte pixels have no gaps at alignment 4. A leftover 8 would pad a 3-pixel row from
    // 12 to 16 bytes and write past a buffer of width * height * 4.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Earlier errors are not ours to report; a lost context repeats its error, so stop after a few.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
    const bool ok = glGetError() == GL_NO_ERROR;
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    return ok;
}
// Names are small integers handed out from 1 up; a fresh name of each kind
// tells how far the names in use reach. Where freed names are handed out
// again, names in use may lie above it: the margin covers them.
GLuint HighestNameInUse(bool es3)
{
    GLuint highest = 0;
    auto probe = [&highest](void (*make)(GLsizei, GLuint*), void (*drop)(GLsizei, const GLuint*))
    {
        GLuint name = 0;
        make(1, &name);
        highest = name > highest ? name : highest;
        drop(1, &name);
    };
    probe(glGenTextures, glDeleteTextures);
    probe(glGenBuffers, glDeleteBuffers);
    probe(glGenRenderbuffers, glDeleteRenderbuffers);
    probe(glGenFramebuffers, glDeleteFramebuffers);
    if (es3)
        probe(glGenVertexArrays, glDeleteVertexArrays);
    // Shaders and programs share their names.
    const GLuint program = glCreateProgram();
    highest = program > highest ? program : highest;
    glDeleteProgram(program);
    return highest + 4096;
}

// The renderbuffers and textures attached to the bound framebuffer.
void CollectAttachments(std::vector<GLuint>& renderbuffers, std::vector<GLuint>& textures)
{
    for (GLenum attachment : {GLenum(GL_COLOR_ATTACHMENT0), GLenum(GL_DEPTH_ATTACHMENT), GLenum(GL_STENCIL_ATTACHMENT)})
    {
        GLint type = GL_NONE;
        GLint name = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        if (type == GL_NONE)
            continue;
        // A packed depth and stencil renderbuffer is listed twice, which does no harm because the
        // lists are only searched.
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
        (type == GL_RENDERBUFFER ? renderbuffers : textures).push_back(GLuint(name));
    }
}

bool Contains(const std::vector<GLuint>& names, GLuint name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Acts out a lost context while keeping the real one. It first lists what the host's own
// framebuffer and the screen framebuffer are made of, then walks the names from 1 up and deletes
// the live objects that are not listed. When the context cannot be made current it returns false
// and deletes nothing.
bool HeadlessGLESHost::LoseEngineObjects()
{
    if (!MakeCurrent())
        return false;
    const bool es3 = m_APIVersion >= 3;
    std::vector<GLuint> framebuffers;
    std::vector<GLuint> renderbuffers;
    std::vector<GLuint> textures;
    for (GLuint framebuffer : {m_Framebuffer.framebuffer, m_Screen.framebuffer})
    {
        if (framebuffer == 0 || Contains(framebuffers, framebuffer))
            continue;
        framebuffers.push_back(framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        CollectAttachments(renderbuffers, textures);
    }
    // Bindings would keep deleted objects alive; a new context has none.
    glBindFramebuffer(GL_FRAMEBUFFER, GetMainFramebuffer().framebuffer);
    glUseProgram(0);
    if (es3)
    {
        glBindVertexArray(0);
        glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
    }
    // Measured before the sweep, as freed names may be handed out again and would make the reach
    // look shorter. If the largest fresh name is 12, names up to 4108 are tried.
    const GLuint highest = HighestNameInUse(es3);
    for (GLuint name = 1; name <= highest; ++name)
    {
        if (glIsTexture(name) && !Contains(textures, name))
            glDeleteTextures(1, &name);
        // Buffers need no list to spare: a framebuffer's attachments are renderbuffers and
        // textures.
        if (glIsBuffer(name))
            glDeleteBuffers(1, &name);
        if (glIsRenderbuffer(name) && !Contains(renderbuffers, name))
            glDeleteRenderbuffers(1, &name);
        if (glIsFramebuffer(name) && !Contains(framebuffers, name))
            glDeleteFramebuffers(1, &name);
        // A shader may come up before the program it is attached to: its delete then only marks
        // it, and it goes when the program is deleted.
        if (glIsProgram(name))
            glDeleteProgram(name);
        else if (glIsShader(name))
            glDeleteShader(name);
        if (!es3)
            continue;
        if (glIsVertexArray(name))
            glDeleteVertexArrays(1, &name);
        if (glIsTransformFeedback(name))
            glDeleteTransformFeedbacks(1, &name);
        if (glIsSampler(name))
            glDeleteSamplers(1, &name);
        if (glIsQuery(name))
            glDeleteQueries(1, &name);
    }
    // The deletes raise no error of their own; clear what came before.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
    return true;
}
} // namespace

// Returns either a host or an error text. On failure the half-made host is destroyed on return,
// and its destructor gives back the context and the display share it had taken.
GLESHostResult CreateHeadlessGLESHost(const GLESHostSettings& settings)
{
    GLESHostResult result;
    auto host = std::make_unique<HeadlessGLESHost>();
    if (host->Create(settings, result.error))
        result.host = std::move(host);
    return result;
}
