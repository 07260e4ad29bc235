/*
 * Runs the application in an SDL window: it opens the window, puts an OpenGL ES context on it,
 * passes window-system events to a sink and shows finished frames. The nested Host owns the
 * context and an offscreen framebuffer for the engine, and presenting copies that framebuffer
 * between black bars to the window before the swap. Initialize has to come first, then
 * CreateContext, then CreateMainFramebuffer, and Shutdown takes things down in reverse.
 * FitToWindow records where the picture lies in the window, and pointer positions are shifted by
 * that before they reach the sink.
 */
#include "Host/SDLWindow/SDLWindowDriver.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "Host/EAGL/GLESHeaders.h"
#include "Host/SDLWindow/SDLWindowLibrary.h"
#include "Host/UIKit/AlertView.h"
#include "Host/UIKit/Letterbox.h"

namespace
{
double Seconds(Uint32 ticks)
{
    return ticks / 1000.0;
}

// Looks for a whole name in a space-separated list. A null list counts as having no extensions.
bool HasExtension(const char* list, const char* name)
{
    if (list == nullptr)
        return false;
    const size_t length = std::strlen(name);
    // A hit counts only with a space or an end of the list on both sides: GL_OES_rgb8 is found
    // inside GL_OES_rgb8_rgba8, but the underscore after it rejects the hit and the search goes on
    // behind it.
    for (const char* p = std::strstr(list, name); p != nullptr; p = std::strstr(p + length, name))
        if ((p == list || p[-1] == ' ') && (p[length] == '\0' || p[length] == ' '))
            return true;
    return false;
}

// The window an alert is shown over.
SDL_Window* gAlertWindow = nullptr;

// The application's alerts as the window system's message box: the index of
// the button chosen, -1 when it was closed or could not be shown.
int ShowWindowAlert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons)
{
    std::vector<SDL_MessageBoxButtonData> data(buttons.size());
    for (size_t i = 0; i < buttons.size(); i++)
    {
        data[i].flags = 0;
        // The button's id is its index, so SDL's answer can be returned as it is.
        data[i].buttonid = int(i);
        // The text is borrowed from the caller's strings, which stay alive because the message box
        // call returns only after the box is closed.
        data[i].text = buttons[i].c_str();
    }
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = gAlertWindow;
    box.title = title.c_str();
    box.message = message.c_str();
    box.numbuttons = int(data.size());
    box.buttons = data.data();
    // SDL reports -1 when the box is closed without a button, the same value that a failure
    // returns below.
    int chosen = -1;
    if (SDLWindowFunctions().SDL_ShowMessageBox(&box, &chosen) != 0)
    {
        std::fprintf(stderr, "The alert \"%s\" could not be shown: %s\n", title.c_str(),
                     SDLWindowFunctions().SDL_GetError());
        return -1;
    }
    return chosen;
}

// One signature serves both the core entry point and the extension's, so LoadBlit can store
// either.
typedef void(GL_APIENTRYP BlitFramebufferProc)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield,
                                               GLenum);
} // namespace

// The GL context on the window, with the main framebuffer the engine draws into.
class SDLWindowDriver::Host : public GLESHost
{
public:
    Host(SDL_Window* window, SDL_GLContext context, int apiVersion)
        : m_Window(window),
          m_Context(context),
          m_APIVersion(apiVersion)
    {
    }
    ~Host() override
    {
        // The framebuffer's objects belong to this context, so it has to be current while they are
        // deleted. It is then released before it is deleted itself.
        if (m_Context != nullptr)
        {
            SDLWindowFunctions().SDL_GL_MakeCurrent(m_Window, m_Context);
            DestroyMainFramebuffer();
            SDLWindowFunctions().SDL_GL_MakeCurrent(m_Window, nullptr);
            SDLWindowFunctions().SDL_GL_DeleteContext(m_Context);
        }
    }

    const char* GetName() const override { return "window"; }
    int GetAPIVersion() const override { return m_APIVersion; }
    bool MakeCurrent() override { return SDLWindowFunctions().SDL_GL_MakeCurrent(m_Window, m_Context) == 0; }
    void ReleaseCurrent() override { SDLWindowFunctions().SDL_GL_MakeCurrent(m_Window, nullptr); }
    GLESProcAddress GetProcAddress(const char* name) const override
    {
        return reinterpret_cast<GLESProcAddress>(SDLWindowFunctions().SDL_GL_GetProcAddress(name));
    }
    const GLESMainFramebuffer& GetMainFramebuffer() const override { return Shown(m_Framebuffer); }

    // Needs the context current, and replaces any earlier main framebuffer. If the new one is
    // incomplete, its objects stay in m_Framebuffer, where the next call or the destructor deletes
    // them.
    bool CreateMainFramebuffer(int width, int height, bool use32BitColor, bool use24BitDepth, std::string& error)
    {
        DestroyMainFramebuffer();
        const bool es3 = m_APIVersion >= 3;
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        // The 32-bit color and packed depth formats are core in ES 3 and extensions in ES 2.
        // Without them the request falls back to RGB565 and 16-bit depth, and the flags stored at
        // the end tell what was really given.
        const bool color32 = use32BitColor && (es3 || HasExtension(extensions, "GL_OES_rgb8_rgba8"));
        const bool depth24 = use24BitDepth && (es3 || HasExtension(extensions, "GL_OES_packed_depth_stencil"));
        glGenRenderbuffers(1, &m_Framebuffer.colorRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_Framebuffer.colorRenderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, color32 ? GL_RGBA8_OES : GL_RGB565, width, height);
        glGenRenderbuffers(1, &m_Framebuffer.depthRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_Framebuffer.depthRenderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, depth24 ? GL_DEPTH24_STENCIL8_OES : GL_DEPTH_COMPONENT16, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &m_Framebuffer.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer.framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  m_Framebuffer.colorRenderbuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  m_Framebuffer.depthRenderbuffer);
        // The 24-bit format carries 8 bits of stencil in the same renderbuffer, so it is attached
        // at both points. The 16-bit format has no stencil.
        if (depth24)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      m_Framebuffer.depthRenderbuffer);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE)
        {
            char buffer[80];
            std::snprintf(buffer, sizeof(buffer), "the main framebuffer is incomplete (status 0x%04X)",
                          unsigned(status));
            error = buffer;
            return false;
        }
        // The viewport would otherwise keep the size it had before, which need not match this
        // framebuffer.
        glViewport(0, 0, width, height);
        m_Framebuffer.width = width;
        m_Framebuffer.height = height;
        m_Framebuffer.is32BitColor = color32;
        m_Framebuffer.is24BitDepth = depth24;
        m_Framebuffer.samples = 1;
        return true;
    }

    // The copy to the window (context current).
    void LoadBlit()
    {
        // ES 2 announces the blit in its extension string, so the context must be current for this
        // query. If neither form is available, m_Blit stays null and CanShowFramebuffer answers
        // false.
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        // Blits are core from ES 3.0; an ES 2 context needs the extension.
        m_Blit =
            m_APIVersion >= 3
                ? reinterpret_cast<BlitFramebufferProc>(SDLWindowFunctions().SDL_GL_GetProcAddress("glBlitFramebuffer"))
            : HasExtension(extensions, "GL_NV_framebuffer_blit")
                ? reinterpret_cast<BlitFramebufferProc>(
                      SDLWindowFunctions().SDL_GL_GetProcAddress("glBlitFramebufferNV"))
                : nullptr;
    }
    // Without a blit the shell draws its frames into the window's framebuffer itself.
    bool CanShowFramebuffer() const override { return m_Blit != nullptr; }

    void DestroyMainFramebuffer()
    {
        // A framebuffer name of 0 marks that nothing has been created, which makes a repeated call
        // do nothing.
        if (m_Framebuffer.framebuffer == 0)
            return;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &m_Framebuffer.framebuffer);
        const GLuint renderbuffers[] = {m_Framebuffer.colorRenderbuffer, m_Framebuffer.depthRenderbuffer};
        glDeleteRenderbuffers(2, renderbuffers);
        // Resetting the record brings back the zero name and drops the old sizes, so no deleted
        // object can be bound by mistake.
        m_Framebuffer = GLESMainFramebuffer();
    }

    // Only the host's own framebuffer: the shell's screen framebuffer is
    // the engine's to fill, and is read after the present.
    void Clear(const float* rgb)
    {
        if (m_Framebuffer.framebuffer == 0 || HasScreenFramebuffer())
            return;
        // The main framebuffer is left bound after the clear.
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer.framebuffer);
        glClearColor(rgb[0], rgb[1], rgb[2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    // There are two ways to show a frame. One drawn straight into the window needs just the swap;
    // one drawn offscreen is first copied into the window's back buffer. Both count one present,
    // and both refresh m_PresentedImage when readback is on.
    void Present() override
    {
        const GLESMainFramebuffer& shown = GetMainFramebuffer();
        if (shown.isWindow)
        {
            // The frame was drawn into the window's framebuffer; read it while it is still there.
            if (m_PresentReadback)
            {
                // Four bytes per pixel; the first factor is widened so that the product is
                // computed as size_t.
                m_PresentedImage.resize(size_t(shown.width) * shown.height * 4);
                if (!ReadMainFramebuffer(0, 0, shown.width, shown.height, m_PresentedImage.data()))
                    m_PresentedImage.clear();
            }
            // After a swap the contents of the back buffer are undefined, which is why the read
            // above cannot wait.
            SDLWindowFunctions().SDL_GL_SwapWindow(m_Window);
            ++m_PresentCount;
            return;
        }
        if (shown.framebuffer != 0 && m_Blit != nullptr)
        {
            int width = 0, height = 0;
            // The blit works in pixels, so it uses the drawable's size and not the window's, which
            // can differ on dense displays.
            SDLWindowFunctions().SDL_GL_GetDrawableSize(m_Window, &width, &height);
            // The picture keeps its shape: centred, black bars where it leaves
            // the window (GL counts rows from the bottom).
            const LetterboxRect to = FitLetterbox(shown.width, shown.height, width, height);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, shown.framebuffer);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            if (to.width != width || to.height != height)
            {
                // A clear obeys the scissor rectangle, so an enabled one would leave part of the
                // bars unpainted. The engine's setting is put back afterwards.
                const bool scissor = glIsEnabled(GL_SCISSOR_TEST);
                glDisable(GL_SCISSOR_TEST);
                glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT);
                if (scissor)
                    glEnable(GL_SCISSOR_TEST);
            }
            // Turns a distance from the top into one from the bottom: in a drawable 601 high, a
            // picture at y 100 with height 400 starts at row 101.
            const int bottom = height - (to.y + to.height);
            m_Blit(0, 0, shown.width, shown.height, to.x, bottom, to.x + to.width, bottom + to.height,
                   GL_COLOR_BUFFER_BIT, GL_LINEAR);
            GLenum error = glGetError();
            if (error != GL_NO_ERROR)
                std::printf("OpenGLES error 0x%04X in %s:%i\n", error, __FILE__, __LINE__);
            // Binding GL_FRAMEBUFFER sets both the read and the draw target, so this undoes the
            // split made for the blit.
            glBindFramebuffer(GL_FRAMEBUFFER, shown.framebuffer);
        }
        SDLWindowFunctions().SDL_GL_SwapWindow(m_Window);
        // An offscreen framebuffer keeps its contents across the swap, so here the read can follow
        // it.
        if (m_PresentReadback)
        {
            m_PresentedImage.resize(size_t(shown.width) * shown.height * 4);
            // An image that could not be read is emptied, so that stale or partial pixels are not
            // taken for the frame.
            if (!ReadMainFramebuffer(0, 0, shown.width, shown.height, m_PresentedImage.data()))
                m_PresentedImage.clear();
        }
        ++m_PresentCount;
    }

    // Reads RGBA bytes from a rectangle that must lie wholly inside the framebuffer. The caller
    // provides width * height * 4 bytes, and rows come in GL's order, bottom first.
    bool ReadMainFramebuffer(int x, int y, int width, int height, uint8_t* out) override
    {
        const GLESMainFramebuffer& shown = GetMainFramebuffer();
        if (out == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > shown.width ||
            y + height > shown.height)
            return false;
        // The engine keeps track of what it bound: the binding goes back as it was.
        GLint bound = 0, packAlignment = 4;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
        glBindFramebuffer(GL_FRAMEBUFFER, shown.framebuffer);
        // With 4-byte pixels an alignment of 4 adds no padding. An alignment of 8 would stretch a
        // row 3 pixels wide from 12 to 16 bytes and overrun the caller's buffer.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
        const bool read = glGetError() == GL_NO_ERROR;
        glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
        return read;
    }

private:
    // Borrowed from the driver, which has to destroy this host before the window.
    SDL_Window* m_Window;
    // Owned: the destructor deletes it.
    SDL_GLContext m_Context;
    int m_APIVersion;
    GLESMainFramebuffer m_Framebuffer;
    BlitFramebufferProc m_Blit = nullptr;
};

SDLWindowDriver::SDLWindowDriver() {}

SDLWindowDriver::~SDLWindowDriver()
{
    Shutdown();
}

// Looks just at the environment and opens no connection, so true means that a display is named,
// not that it answers. An empty variable counts as unset.
bool SDLWindowDriver::IsDisplayAvailable()
{
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display != nullptr && display[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}

// A false result after SDL has started its video leaves nothing open, because that path goes
// through Shutdown.
bool SDLWindowDriver::Initialize(int screenWidth, int screenHeight)
{
    if (screenWidth <= 0 || screenHeight <= 0)
        return false;
    if (OpenSDLWindowLibrary(m_Error) == nullptr)
        return false;
    // The context lives on an EGL window surface, as the headless host's does
    // on no surface; OpenGL ES, never desktop GL.
    SDLWindowFunctions().SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // The hints have to be set before SDL starts its video and creates the window, since SDL
    // consults them then.
    SDLWindowFunctions().SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    // This hint and the next stop SDL from inventing touches out of mouse input and mouse input
    // out of touches. Otherwise one press could reach the sink twice, through the mouse case and
    // the finger case of PumpEvents.
    SDLWindowFunctions().SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDLWindowFunctions().SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // SDL then leaves SIGINT and SIGTERM to the process instead of turning them into quit events.
    SDLWindowFunctions().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDLWindowFunctions().SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0)
    {
        m_Error = std::string("SDL could not start its video: ") + SDLWindowFunctions().SDL_GetError();
        return false;
    }
    // Set before the window is attempted, so that Shutdown also ends SDL when the window fails.
    m_VideoInitialized = true;
    // SDL picks the framebuffer configuration when it creates the window, so these attributes must
    // come first. No depth is asked for, because the main framebuffer brings its own depth
    // renderbuffer.
    SDLWindowFunctions().SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDLWindowFunctions().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDLWindowFunctions().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDLWindowFunctions().SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDLWindowFunctions().SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDLWindowFunctions().SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDLWindowFunctions().SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDLWindowFunctions().SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    m_Window =
        SDLWindowFunctions().SDL_CreateWindow("Orvex", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, screenWidth,
                                              screenHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (m_Window == nullptr)
    {
        m_Error = std::string("SDL could not open a window: ") + SDLWindowFunctions().SDL_GetError();
        Shutdown();
        return false;
    }
    // Three sizes start out equal. The content size is the picture's shape, the window size is
    // what the window system gave, and m_Width by m_Height is the part of the window that the
    // picture covers.
    m_Width = m_ContentWidth = m_WindowWidth = screenWidth;
    m_Height = m_ContentHeight = m_WindowHeight = screenHeight;
    // Xlib exits the process when its connection breaks; the driver answers
    // instead, so that the application quits as it does when closed.
    SDL_SysWMinfo info;
    // SDL checks this version before it fills the structure, and refuses the query if it is not
    // set.
    SDL_VERSION(&info.version);
    if (SDLWindowFunctions().SDL_GetWindowWMInfo(m_Window, &info) && info.subsystem == SDL_SYSWM_X11 &&
        info.info.x11.display != nullptr)
    {
        // Xlib's default handler of a broken connection exits too: this one
        // only says so, and the exit handler hands the loss to the driver.
        XSetIOErrorHandler([](Display*) { return 0; });
        // Xlib keeps this pointer and passes it to the handler, so the driver must outlive its use
        // of the display connection.
        XSetIOErrorExitHandler(info.info.x11.display, OnDisplayConnectionLost, this);
    }
    gAlertWindow = m_Window;
    SetAlertPresenter(ShowWindowAlert);
    return true;
}

// The order matters: the host's destructor still needs the window and SDL, and the window needs
// SDL. Each step checks its own state, so a second call, such as the destructor's, does nothing.
void SDLWindowDriver::Shutdown()
{
    m_Host.reset();
    // The presenter is taken down only if alerts still point at this driver's window, so that none
    // is shown over a window that is gone.
    if (m_Window != nullptr && gAlertWindow == m_Window)
    {
        SetAlertPresenter(nullptr);
        gAlertWindow = nullptr;
    }
    if (m_Window != nullptr)
    {
        SDLWindowFunctions().SDL_DestroyWindow(m_Window);
        m_Window = nullptr;
    }
    if (m_VideoInitialized)
    {
        SDLWindowFunctions().SDL_Quit();
        m_VideoInitialized = false;
    }
}

// On failure the driver keeps its window, so a caller can ask for version 3 and then try 2.
bool SDLWindowDriver::CreateContext(int apiVersion, std::string& error)
{
    if (m_Window == nullptr)
    {
        error = "no window";
        return false;
    }
    // Initialize already asked for version 3; the attributes are set again because context
    // creation reads them at this moment.
    SDLWindowFunctions().SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDLWindowFunctions().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, apiVersion);
    SDLWindowFunctions().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    // SDL also makes a new context current, so no separate MakeCurrent follows.
    SDL_GLContext context = SDLWindowFunctions().SDL_GL_CreateContext(m_Window);
    if (context == nullptr)
    {
        error = std::string("no OpenGL ES ") + std::to_string(apiVersion) +
                " context: " + SDLWindowFunctions().SDL_GetError();
        return false;
    }
    m_Host.reset(new Host(m_Window, context, apiVersion));
    m_Host->LoadBlit();
    // Frames come as fast as the display link asks for them.
    SDLWindowFunctions().SDL_GL_SetSwapInterval(0);
    return true;
}

int SDLWindowDriver::GetSwapCount() const
{
    return m_Host ? m_Host->GetPresentCount() : 0;
}

GLESHost* SDLWindowDriver::GetHost()
{
    return m_Host.get();
}

// Needs a context from CreateContext. The framebuffer is sized to the picture as it will appear in
// the window, so the copy in Present does not have to scale while the window keeps its size.
bool SDLWindowDriver::CreateMainFramebuffer(bool use32BitColor, bool use24BitDepth, std::string& error)
{
    if (!m_Host || !m_Host->MakeCurrent())
    {
        error = "no current context";
        return false;
    }
    int width = 0, height = 0;
    SDLWindowFunctions().SDL_GL_GetDrawableSize(m_Window, &width, &height);
    // If the drawable reports no size, the picture's size in window units stands in.
    if (width <= 0 || height <= 0)
    {
        width = m_Width;
        height = m_Height;
    }
    else
    {
        // In the drawable's pixels, the screen's part of the window.
        const LetterboxRect fitted = FitLetterbox(m_ContentWidth, m_ContentHeight, width, height);
        width = fitted.width;
        height = fitted.height;
    }
    if (!m_Host->CreateMainFramebuffer(width, height, use32BitColor, use24BitDepth, error))
        return false;
    // The first frame thus starts from the clear color and not from undefined contents.
    m_Host->Clear(m_Clear);
    return true;
}

void SDLWindowDriver::Present()
{
    if (!m_Host)
        return;
    m_Host->Present();
    // Clearing straight after the present prepares the next frame. It comes second because it
    // wipes the picture that Present has just copied.
    m_Host->Clear(m_Clear);
}

// Recomputes where the picture lies, in window units, and leaves the content's shape alone. For
// example, 480 by 320 content in a window of 1000 by 640 covers 960 by 640, with a bar of 20 on
// the left, so a click at x 20 becomes x 0.
void SDLWindowDriver::FitToWindow(int windowWidth, int windowHeight)
{
    m_WindowWidth = windowWidth;
    m_WindowHeight = windowHeight;
    const LetterboxRect fitted = FitLetterbox(m_ContentWidth, m_ContentHeight, windowWidth, windowHeight);
    m_Width = fitted.width;
    m_Height = fitted.height;
    m_LetterboxX = fitted.x;
    m_LetterboxY = fitted.y;
}

void SDLWindowDriver::SetScreenOrientation(int orientation)
{
    // Orientations 1 and 2 are upright, 3 and 4 lie on their side, and other values are ignored.
    // Nothing happens either if the picture already has the wanted shape; a square one counts as
    // upright.
    const bool portrait = orientation == 1 || orientation == 2;
    if (m_Window == nullptr || orientation < 1 || orientation > 4 || portrait == (m_Height >= m_Width))
        return;
    // A turned device turns the content's shape too. The size is taken from
    // the window system's answer, not assumed.
    std::swap(m_ContentWidth, m_ContentHeight);
    // The current height is passed as the width and the reverse. The picture's own size changes
    // later, when PumpEvents meets the size event and calls FitToWindow.
    SDLWindowFunctions().SDL_SetWindowSize(m_Window, m_WindowHeight, m_WindowWidth);
}

// Translates an SDL key code into the engine's number. A result of 0 means the engine has no code
// for the key, and PumpEvents then drops the event.
int SDLWindowDriver::EngineKeyCode(int key)
{
    if (key >= 8 && key <= 127)
        return key; // backspace, tab, return, escape, printable ASCII, delete
    // SDL numbers keypad 1 to 9 in sequence, so they map to 257 to 265; keypad 5 becomes 261.
    // Keypad 0 follows 9 in SDL's order and so has its own case.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return 257 + (key - SDLK_KP_1);
    switch (key)
    {
    case SDLK_KP_0:
        return 256;
    case SDLK_KP_PERIOD:
        return 266;
    case SDLK_KP_DIVIDE:
        return 267;
    case SDLK_KP_MULTIPLY:
        return 268;
    case SDLK_KP_MINUS:
        return 269;
    case SDLK_KP_PLUS:
        return 270;
    case SDLK_KP_ENTER:
        return 271;
    case SDLK_KP_EQUALS:
        return 272;
    case SDLK_UP:
        return 273;
    case SDLK_DOWN:
        return 274;
    case SDLK_RIGHT:
        return 275;
    case SDLK_LEFT:
        return 276;
    case SDLK_INSERT:
        return 277;
    case SDLK_HOME:
        return 278;
    case SDLK_END:
        return 279;
    case SDLK_PAGEUP:
        return 280;
    case SDLK_PAGEDOWN:
        return 281;
    case SDLK_RSHIFT:
        return 303;
    case SDLK_LSHIFT:
        return 304;
    case SDLK_RCTRL:
        return 305;
    case SDLK_LCTRL:
        return 306;
    case SDLK_RALT:
        return 307;
    case SDLK_LALT:
        return 308;
    default:
        break;
    }
    // F1 to F12 are consecutive too and become 282 to 293.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return 282 + (key - SDLK_F1);
    return 0;
}

void SDLWindowDriver::InjectAcceleration(float x, float y, float z, double time)
{
    // The window system has no motion events: the sample waits for the next pump.
    ShellEvent event{ShellEventType::kAcceleration};
    event.acceleration[0] = x;
    event.acceleration[1] = y;
    event.acceleration[2] = z;
    event.time = time;
    // PumpEvents delivers these samples ahead of SDL's events.
    m_Injected.push_back(event);
}

// Registered with Xlib by Initialize, which also supplied the driver as the untyped argument.
void SDLWindowDriver::OnDisplayConnectionLost(struct _XDisplay*, void* driver)
{
    SDLWindowDriver* self = static_cast<SDLWindowDriver*>(driver);
    if (self->m_DisplayLost)
        return;
    // Set before the handler runs, so that a second report of the same loss returns at the check
    // above.
    self->m_DisplayLost = true;
    std::fprintf(stderr, "The window's display connection was lost\n");
    // A handler that returns is followed by the exit below, so one that wants the application to
    // end in another way must not return. That exit skips static destructors and functions
    // registered with atexit.
    if (self->m_DisplayLostHandler != nullptr)
        self->m_DisplayLostHandler();
    // Without a handler Xlib's own exit follows.
    std::_Exit(1);
}

// Delivers the waiting samples and then drains SDL's queue, calling the sink directly for each
// event, so everything has been handed over when this returns.
void SDLWindowDriver::PumpEvents(ShellEventSink& sink)
{
    std::vector<ShellEvent> injected;
    // The list is emptied before delivery. A sample that the sink injects meanwhile goes to the
    // new list and waits for the next pump, and the loop's own list does not change under it.
    injected.swap(m_Injected);
    for (const ShellEvent& event : injected)
        sink.OnShellEvent(event);
    SDL_Event e;
    while (SDLWindowFunctions().SDL_PollEvent(&e))
    {
        switch (e.type)
        {
        case SDL_QUIT:
            sink.OnShellEvent(ShellEvent{ShellEventType::kQuitRequested});
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event)
            {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                sink.OnShellEvent(ShellEvent{ShellEventType::kDidBecomeActive});
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                sink.OnShellEvent(ShellEvent{ShellEventType::kWillResignActive});
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                sink.OnShellEvent(ShellEvent{ShellEventType::kDidEnterBackground});
                break;
            case SDL_WINDOWEVENT_RESTORED:
                sink.OnShellEvent(ShellEvent{ShellEventType::kWillEnterForeground});
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            {
                // The fit comes before the report, because the sink is told the picture's size and
                // not the window's. Pointer events later in the queue then use the new bars as
                // well.
                FitToWindow(e.window.data1, e.window.data2);
                ShellEvent resized{ShellEventType::kResized};
                resized.width = m_Width;
                resized.height = m_Height;
                sink.OnShellEvent(resized);
                break;
            }
            default:
                break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Only the left button acts as a touch. Mouse events that SDL made from a touch are
            // passed over, as the finger cases handle those.
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                sink.OnShellEvent(m_Mouse.Button(e.type == SDL_MOUSEBUTTONDOWN, float(e.button.x - m_LetterboxX),
                                                 float(e.button.y - m_LetterboxY), e.button.clicks,
                                                 Seconds(e.button.timestamp)));
            break;
        case SDL_MOUSEMOTION:
        {
            ShellEvent moved{ShellEventType::kTouches};
            // The moved event is filled by Motion and sent on only when that call returns true.
            if (e.motion.which != SDL_TOUCH_MOUSEID &&
                m_Mouse.Motion(float(e.motion.x - m_LetterboxX), float(e.motion.y - m_LetterboxY),
                               Seconds(e.motion.timestamp), moved))
                sink.OnShellEvent(moved);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
        {
            // The phases passed on are 0 for down, 1 for a move and 3 for up.
            const int phase = e.type == SDL_FINGERDOWN ? 0 : e.type == SDL_FINGERMOTION ? 1 : 3;
            // SDL gives finger positions as fractions of the window: 0.5 in a window 1000 wide
            // with a bar of 20 becomes 480.
            sink.OnShellEvent(m_Mouse.Finger(static_cast<long long>(e.tfinger.fingerId), phase,
                                             e.tfinger.x * float(m_WindowWidth) - float(m_LetterboxX),
                                             e.tfinger.y * float(m_WindowHeight) - float(m_LetterboxY),
                                             Seconds(e.tfinger.timestamp)));
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        {
            ShellEvent key{ShellEventType::kKey};
            key.key = EngineKeyCode(e.key.keysym.sym);
            key.down = e.type == SDL_KEYDOWN;
            key.repeat = e.key.repeat != 0;
            // Keys without an engine code end here, but the characters they type still arrive
            // through SDL_TEXTINPUT.
            if (key.key != 0)
                sink.OnShellEvent(key);
            break;
        }
        case SDL_TEXTINPUT:
        {
            ShellEvent text{ShellEventType::kText};
            // SDL delivers text already composed and in UTF-8, so it is separate from the key
            // codes above.
            text.text = e.text.text;
            sink.OnShellEvent(text);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Opened here so the controller's state can be read each frame.
            SDLWindowFunctions().SDL_GameControllerOpen(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            // The start and back buttons are the pad's pause button: a press,
            // however short, is kept for the next poll.
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START || e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK)
                m_PausePressed.push_back(int(e.cbutton.which));
            break;
        default:
            break;
        }
    }
}

// Builds a fresh list of the connected pads. It relies on PumpEvents having opened them, so a pad
// whose added event has not been pumped yet is left out.
void SDLWindowDriver::GetControllers(std::vector<GameControllerState>& out)
{
    out.clear();
    if (!m_VideoInitialized)
        return;
    for (int i = 0; i < SDLWindowFunctions().SDL_NumJoysticks(); ++i)
    {
        // Joysticks that SDL has no controller mapping for are skipped, so positions in the result
        // need not equal SDL's device indices.
        if (!SDLWindowFunctions().SDL_IsGameController(i))
            continue;
        SDL_GameController* pad = SDLWindowFunctions().SDL_GameControllerFromInstanceID(
            SDLWindowFunctions().SDL_JoystickGetDeviceInstanceID(i));
        if (pad == nullptr)
            continue;
        // Full deflection to the positive side gives 1.0. The negative side reaches -32768, which
        // is a hair below -1.
        auto axis = [pad](SDL_GameControllerAxis a)
        { return SDLWindowFunctions().SDL_GameControllerGetAxis(pad, a) / 32767.0f; };
        auto button = [pad](SDL_GameControllerButton b)
        { return SDLWindowFunctions().SDL_GameControllerGetButton(pad, b) != 0; };
        GameControllerState state;
        state.extended = true;
        state.leftX = axis(SDL_CONTROLLER_AXIS_LEFTX);
        // SDL's y grows downwards; the controller profile's grows upwards.
        state.leftY = -axis(SDL_CONTROLLER_AXIS_LEFTY);
        state.rightX = axis(SDL_CONTROLLER_AXIS_RIGHTX);
        state.rightY = -axis(SDL_CONTROLLER_AXIS_RIGHTY);
        state.dpadUp = button(SDL_CONTROLLER_BUTTON_DPAD_UP);
        state.dpadDown = button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        state.dpadLeft = button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        state.dpadRight = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        // Each axis is -1, 0 or 1, and opposite directions held together cancel to 0.
        state.dpadX = float(state.dpadRight) - float(state.dpadLeft);
        state.dpadY = float(state.dpadUp) - float(state.dpadDown);
        state.a = button(SDL_CONTROLLER_BUTTON_A);
        state.b = button(SDL_CONTROLLER_BUTTON_B);
        state.x = button(SDL_CONTROLLER_BUTTON_X);
        state.y = button(SDL_CONTROLLER_BUTTON_Y);
        state.leftShoulder = button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
        state.rightShoulder = button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
        // Triggers rest at 0 and count as pressed past the half: a raw 16384 does, 16383 does not.
        state.leftTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) > 0.5f;
        state.rightTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > 0.5f;
        const int id = int(SDLWindowFunctions().SDL_JoystickGetDeviceInstanceID(i));
        // The noted presses are matched by instance id, so one pad's pause does not show on
        // another.
        state.pausePressed = std::find(m_PausePressed.begin(), m_PausePressed.end(), id) != m_PausePressed.end();
        out.push_back(state);
    }
    // Each press is reported by one poll only. Presses from pads that were not listed are dropped
    // here too.
    m_PausePressed.clear();
}

// SDL sends SDL_TEXTINPUT events only while text input is active, so PumpEvents yields typed text
// between this and StopTextInput.
void SDLWindowDriver::StartTextInput()
{
    SDLWindowFunctions().SDL_StartTextInput();
}

void SDLWindowDriver::StopTextInput()
{
    SDLWindowFunctions().SDL_StopTextInput();
}

// Feeds a press or release through SDL's queue, so it takes the same way as a real one at the next
// PumpEvents. The position is in window units, bars included, since the pump subtracts the
// letterbox.
void SDLWindowDriver::InjectMouseButton(bool down, float x, float y, double time)
{
    SDL_Event e;
    // Zeroing also makes the device number 0, which is not SDL_TOUCH_MOUSEID, so the pump accepts
    // the event as coming from a mouse.
    std::memset(&e, 0, sizeof(e));
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.timestamp = Uint32(time * 1000.0);
    e.button.windowID = m_Window != nullptr ? SDLWindowFunctions().SDL_GetWindowID(m_Window) : 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // An injected press counts as a single click.
    e.button.clicks = 1;
    e.button.x = int(x);
    e.button.y = int(y);
    SDLWindowFunctions().SDL_PushEvent(&e);
}

// Window units and SDL's queue again, as for the button, so motion and presses injected in turn
// are handled in that turn.
void SDLWindowDriver::InjectMouseMotion(float x, float y, double time)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_MOUSEMOTION;
    e.motion.timestamp = Uint32(time * 1000.0);
    e.motion.windowID = m_Window != nullptr ? SDLWindowFunctions().SDL_GetWindowID(m_Window) : 0;
    // Fractions are cut off, since SDL's mouse events carry whole units: 12.7 becomes 12.
    e.motion.x = int(x);
    e.motion.y = int(y);
    SDLWindowFunctions().SDL_PushEvent(&e);
}

// The code must be one that EngineKeyCode passes through unchanged, 8 to 127, to come out of the
// pump as it went in.
void SDLWindowDriver::InjectKey(int key, bool down)
{
    // Engine codes of printable keys, return, escape and backspace are the
    // window system's own codes.
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDLWindowFunctions().SDL_PushEvent(&e);
}

// A key-down marked as a repeat, as a held key produces. No release is added, so the caller still
// sends one through InjectKey.
void SDLWindowDriver::InjectKeyRepeat(int key)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = 1;
    e.key.keysym.sym = key;
    SDLWindowFunctions().SDL_PushEvent(&e);
}

// The size applies only to a window; in full screen it is ignored. The content's shape stays as it
// is either way, and a refused change is printed rather than returned.
void SDLWindowDriver::SetScreenMode(int width, int height, bool fullScreen)
{
    if (m_Window == nullptr)
        return;
    // The display's own mode is kept: the window covers it and the picture
    // keeps its shape between bars.
    if (SDLWindowFunctions().SDL_SetWindowFullscreen(m_Window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        std::fprintf(stderr, "The window could not be made %s: %s\n", fullScreen ? "full screen" : "a window again",
                     SDLWindowFunctions().SDL_GetError());
    // The window system answers with the size it gave.
    if (!fullScreen && width > 0 && height > 0)
        SDLWindowFunctions().SDL_SetWindowSize(m_Window, width, height);
}

std::vector<std::pair<int, int>> SDLWindowDriver::GetScreenSizes() const
{
    // The picture's own size, and larger ones of its shape (by quarters) up
    // to what the display leaves for windows.
    SDL_Rect usable{0, 0, m_ContentWidth, m_ContentHeight};
    // Without a window the bounds stay equal to the content, so only the picture's own size is
    // offered.
    if (m_Window != nullptr)
        SDLWindowFunctions().SDL_GetDisplayUsableBounds(SDLWindowFunctions().SDL_GetWindowDisplayIndex(m_Window),
                                                        &usable);
    std::vector<std::pair<int, int>> sizes;
    // Four quarters are the picture's own size and twelve are three times it. For 480 by 320
    // content and 1280 by 700 usable, the list runs from 480 by 320 to 960 by 640; the next step,
    // 1080 by 720, is too high.
    for (int quarters = 4; quarters <= 12; quarters++)
    {
        const int w = m_ContentWidth * quarters / 4, h = m_ContentHeight * quarters / 4;
        // The picture's own size is listed even when the display is smaller, so the list is never
        // empty.
        if (quarters == 4 || (w <= usable.w && h <= usable.h))
            sizes.emplace_back(w, h);
    }
    return sizes;
}

void SDLWindowDriver::InjectResize(int width, int height)
{
    // The window system answers with the size it gave (SDL_WINDOWEVENT_SIZE_CHANGED).
    if (m_Window != nullptr && width > 0 && height > 0)
        SDLWindowFunctions().SDL_SetWindowSize(m_Window, width, height);
}

void SDLWindowDriver::InjectText(const std::string& utf8)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_TEXTINPUT;
    // The event holds a buffer of fixed size, so longer text is cut to fit and still ends with its
    // terminator.
    std::snprintf(e.text.text, sizeof(e.text.text), "%s", utf8.c_str());
    SDLWindowFunctions().SDL_PushEvent(&e);
}

// Turns a life cycle event back into the SDL event that PumpEvents translates into it, so that the
// whole way through the queue is exercised.
void SDLWindowDriver::InjectLifeCycle(ShellEventType type)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    if (type == ShellEventType::kQuitRequested)
        e.type = SDL_QUIT;
    else
    {
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = m_Window != nullptr ? SDLWindowFunctions().SDL_GetWindowID(m_Window) : 0;
        // Whatever is not named here is sent as a restored window, which the pump reports as
        // kWillEnterForeground.
        e.window.event = type == ShellEventType::kDidBecomeActive      ? SDL_WINDOWEVENT_FOCUS_GAINED
                         : type == ShellEventType::kWillResignActive   ? SDL_WINDOWEVENT_FOCUS_LOST
                         : type == ShellEventType::kDidEnterBackground ? SDL_WINDOWEVENT_MINIMIZED
                                                                       : SDL_WINDOWEVENT_RESTORED;
    }
    SDLWindowFunctions().SDL_PushEvent(&e);
}
