#pragma once

// Every screen the game is shown on is a display connection: the screen, its
// size in pixels and the render surface record that the shell and the engine
// both read. The display manager keeps the connections, follows screens being
// connected and disconnected, runs the per-frame preparation, teardown and
// present over all of them and tells the engine the list of displays.
//
// What the surface holds is built by the rendering API's surface code
// (DisplaySurfaceAPI); this file decides what has to be rebuilt. Main thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "Classes/Orvex/DisplaySurface.h"

// A screen as the window system reports it; id 0 is never a screen.
struct ShellScreen
{
    uintptr_t id = 0;
    float width = 0.0f; // points
    float height = 0.0f;
    float scale = 1.0f; // pixels per point
};

// The surface code of one rendering API. Create functions replace what they
// build; Destroy functions leave the names at 0.
class DisplaySurfaceAPI
{
public:
    virtual ~DisplaySurfaceAPI() {}
    virtual int GetAPI() const = 0;
    virtual bool SupportsMSAA() const = 0;
    // A zero-filled record of the API's kind, and its release.
    virtual OrvexDisplaySurfaceBase* AllocateSurface() = 0;
    virtual void FreeSurface(OrvexDisplaySurfaceBase* surface) = 0;
    // The display's context or device (once per surface).
    virtual void InitRendering(OrvexDisplaySurfaceBase& surface) = 0;
    virtual bool HasSystemBuffer(const OrvexDisplaySurfaceBase& surface) const = 0;
    virtual void CreateSystemRenderingSurface(OrvexDisplaySurfaceBase& surface) = 0;
    virtual void DestroySystemRenderingSurface(OrvexDisplaySurfaceBase& surface) = 0;
    virtual void CreateRenderingSurface(OrvexDisplaySurfaceBase& surface) = 0;
    virtual void DestroyRenderingSurface(OrvexDisplaySurfaceBase& surface) = 0;
    virtual void CreateSharedDepthbuffer(OrvexDisplaySurfaceBase& surface) = 0;
    virtual void DestroySharedDepthbuffer(OrvexDisplaySurfaceBase& surface) = 0;
    virtual void CreateEngineSurfaces(OrvexDisplaySurfaceBase& surface) = 0;
    virtual void DestroyEngineSurfaces(OrvexDisplaySurfaceBase& surface) = 0;
    // Resolve, copy to the screen, discard; then show.
    virtual void PreparePresent(OrvexDisplaySurfaceBase& surface) = 0;
    virtual void Present(OrvexDisplaySurfaceBase& surface) = 0;
    // Frame steps: the main display's start, every display's start and end,
    // the API-wide end.
    virtual void PrepareFrameRendering(OrvexDisplaySurfaceBase& mainSurface) = 0;
    virtual void StartFrameRendering(OrvexDisplaySurfaceBase&) {}
    virtual void EndFrameRendering(OrvexDisplaySurfaceBase&) {}
    virtual void TeardownRendering() {}
    // The main display's context is current again after another display's rebuild.
    virtual void MakeMainContextCurrent() {}
    // What a rebuild with these parameters really makes (the sample count
    // and rendering size the API can give).
    virtual void LimitParams(RenderingSurfaceParams&) const {}
};

class DisplayConnection
{
public:
    DisplayConnection(const ShellScreen& screen, DisplaySurfaceAPI* api);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    // The view exists (main: at launch; others: when the engine first touches them).
    void CreateView() { m_HasView = true; }
    bool HasView() const { return m_HasView; }

    // Allocates the surface record once.
    void InitRendering();
    // Rebuilds what the parameters and the screen size changed.
    void RecreateSurface(const RenderingSurfaceParams& params);
    // Prepares and shows the frame, then applies a pending resolution request.
    void Present();
    // The size is applied right after the next present.
    void RequestRenderingResolution(int width, int height);
    // Pixel size from the screen's points and scale.
    void UpdateScreenSize();
    // The screen changed its size (points).
    void SetScreenBounds(float width, float height);

    const ShellScreen& GetScreen() const { return m_Screen; }
    int GetScreenWidth() const { return m_ScreenWidth; }
    int GetScreenHeight() const { return m_ScreenHeight; }
    OrvexDisplaySurfaceBase* GetSurface() const { return m_Surface; }
    bool NeedsRecreateSurface() const { return m_NeedRecreateSurface; }

private:
    void DestroySurface();

    ShellScreen m_Screen;
    DisplaySurfaceAPI* m_API;
    OrvexDisplaySurfaceBase* m_Surface = nullptr;
    bool m_NeedRecreateSurface = false;
    bool m_HasView = false;
    int m_RequestedWidth = -1;
    int m_RequestedHeight = -1;
    int m_ScreenWidth = 0;
    int m_ScreenHeight = 0;
};

class DisplayManager
{
public:
    // Made once by the shell; screens[0] is the main screen.
    static DisplayManager& Initialize(DisplaySurfaceAPI* api, const std::vector<ShellScreen>& screens);
    static DisplayManager* Instance();
    static void Release();

    void RegisterScreen(const ShellScreen& screen);
    int DisplayCount() const { return int(m_Connections.size()); }
    DisplayConnection* MainDisplay() const { return m_MainDisplay; }
    DisplayConnection* Display(uintptr_t screen) const;
    bool DisplayAvailable(uintptr_t screen) const { return Display(screen) != nullptr; }
    // Every connection that has a surface, in screen order.
    void EnumerateDisplays(const std::function<void(DisplayConnection&)>& block) const;

    void PrepareFrameRendering();
    void StartFrameRendering();
    void TeardownRendering();
    void Present();

    void ScreenDidConnect(const ShellScreen& screen);
    void ScreenDidDisconnect(uintptr_t screen);
    void UpdateDisplayListInOrvex();

    DisplaySurfaceAPI* GetAPI() const { return m_API; }
    void SetAPI(DisplaySurfaceAPI* api);

private:
    DisplayManager(DisplaySurfaceAPI* api, const std::vector<ShellScreen>& screens);

    DisplaySurfaceAPI* m_API;
    std::map<uintptr_t, std::unique_ptr<DisplayConnection>> m_Connections;
    DisplayConnection* m_MainDisplay = nullptr;
};

// The engine's side of the display list: the screens in order, and where a
// disconnected display's colour and depth buffers were in use.
struct DisplayListEngineHooks
{
    // The list changed (the script display list is rebuilt, the event posted).
    void (*displayListUpdated)(const std::vector<uintptr_t>& screens) = nullptr;
    // Cameras drawing into these buffers go back to the back buffer.
    void (*displayDisconnected)(RenderSurfaceBase* color, RenderSurfaceBase* depth) = nullptr;
};
void SetDisplayListEngineHooks(const DisplayListEngineHooks& hooks);

// Plain functions for the engine's display script API; screen 0 is the main screen.
int GetDisplayCount();
bool IsDisplayAvailable(uintptr_t screen);
void EnsureDisplayRendering(DisplayConnection& connection);
void GetDisplaySurfaceSize(uintptr_t screen, unsigned* width, unsigned* height);
void GetDisplayRenderBuffers(uintptr_t screen, RenderSurfaceBase** color, RenderSurfaceBase** depth);
void SetDisplayRenderingResolution(uintptr_t screen, int width, int height);
// Prints "Requesting Resolution: %ux%u" and asks the screen manager.
void RequestMainDisplayResolution(int width, int height);
