#pragma once

// The window driver over SDL2. The window carries an OpenGL ES context on an
// EGL window surface (SDL's EGL path); the engine draws into the host's own
// framebuffer object, and a present blits it to the window and swaps.
//
// Focus changes are the application's activation and resignation, minimising
// and restoring its background and foreground moves, closing the window a
// quit. The left mouse button is one finger; touch screens report their own
// fingers. Main thread only (SDL's video thread).

#include <memory>
#include <string>
#include <vector>

#include "Host/EAGL/GLESHost.h"
#include "Host/UIKit/ShellDriver.h"

struct SDL_Window;

class SDLWindowDriver : public ShellDriver
{
public:
    SDLWindowDriver();
    ~SDLWindowDriver() override;

    // True when a window system answers (a display to open a window on).
    static bool IsDisplayAvailable();

    const char* GetName() const override { return "window"; }
    bool Initialize(int screenWidth, int screenHeight) override;
    void Shutdown() override;
    void PumpEvents(ShellEventSink& sink) override;
    void Present() override;
    int GetScreenWidth() const override { return m_Width; }
    int GetScreenHeight() const override { return m_Height; }
    // Turns the window to the orientation's shape; the window system
    // reports the new size as a resize.
    void SetScreenOrientation(int orientation) override;
    void GetControllers(std::vector<GameControllerState>& out) override;
    void StartTextInput() override;
    void StopTextInput() override;
    void InjectMouseButton(bool down, float x, float y, double time) override;
    void InjectMouseMotion(float x, float y, double time) override;
    void InjectKey(int key, bool down) override;
    void InjectKeyRepeat(int key) override;
    void InjectResize(int width, int height) override;
    void SetScreenMode(int width, int height, bool fullScreen) override;
    std::vector<std::pair<int, int>> GetScreenSizes() const override;
    void InjectText(const std::string& utf8) override;
    void InjectLifeCycle(ShellEventType type) override;
    void InjectAcceleration(float x, float y, float z, double time) override;

    // A context of OpenGL ES 2 or 3 on the window; false when the system has
    // none of that version. The host it makes draws into the main framebuffer.
    bool CreateContext(int apiVersion, std::string& error);
    // The host of the context (null before CreateContext succeeded).
    GLESHost* GetHost();
    // The main framebuffer at the window's size and the given formats.
    bool CreateMainFramebuffer(bool use32BitColor, bool use24BitDepth, std::string& error);
    // Colour the framebuffer is cleared to after each present (until the
    // engine's device draws frames of its own).
    // Called, once, when the display connection is lost; it must not return
    // (it quits the application and ends the process).
    void SetDisplayLostHandler(void (*handler)()) { m_DisplayLostHandler = handler; }
    void SetClearColor(float r, float g, float b) { m_Clear[0] = r, m_Clear[1] = g, m_Clear[2] = b; }
    const std::string& GetError() const { return m_Error; }
    // Frames swapped to the window, whoever presented them.
    int GetSwapCount() const;

    // Engine key code of an SDL key (0 for keys the engine does not know).
    static int EngineKeyCode(int sdlKey);

private:
    class Host;
    SDL_Window* m_Window = nullptr;
    std::unique_ptr<Host> m_Host;
    MouseTouches m_Mouse;
    // The engine's screen: the part of the window of the content's shape (the
    // size the window opened at), centred; the bars beside it stay black.
    int m_Width = 0;
    int m_Height = 0;
    int m_ContentWidth = 0, m_ContentHeight = 0;
    int m_WindowWidth = 0, m_WindowHeight = 0;
    int m_LetterboxX = 0, m_LetterboxY = 0;
    // The window's new size: the screen's size and place in it.
    void FitToWindow(int windowWidth, int windowHeight);
    float m_Clear[3] = {0.0f, 0.0f, 0.0f};
    bool m_VideoInitialized = false;
    std::string m_Error;
    std::vector<ShellEvent> m_Injected;
    // The window system's connection went away from outside (the window was
    // destroyed, the display server ended). Xlib may not be called again, not
    // even to return into the call that found it: the handler quits the
    // application there and ends the process.
    bool m_DisplayLost = false;
    void (*m_DisplayLostHandler)() = nullptr;
    static void OnDisplayConnectionLost(struct _XDisplay* display, void* driver);
    // Controllers (by instance id) whose start or back button went down since the last poll.
    std::vector<int> m_PausePressed;
};
