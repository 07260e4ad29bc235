#pragma once

// The engine's main view and the view controllers that decide which
// orientations the window may turn to, and the application's handling of the
// orientations the game asks for. The window system here has no view
// controllers of its own: this models what the shell decides (the root
// controller's kind and supported orientations, the status-bar orientation,
// the content orientation, when the main surface is rebuilt) and leaves the
// drawing to the window back end.
//
// Screen orientations: 1 portrait, 2 portrait upside down, 3 landscape left,
// 4 landscape right, 5 auto-rotation; mask bit of n is 1 << (n - 1). The
// system's interface orientations 1..4 carry the same numbers. Main thread.

#include <functional>
#include <optional>

#include <vector>

#include "Classes/Orvex/DisplaySurface.h"

// Interface orientations 1..4 keep their number; anything else is portrait.
int ScreenOrientationFromInterfaceOrientation(int interfaceOrientation);
int InterfaceOrientationFromScreenOrientation(int screenOrientation);

enum class OrvexViewControllerKind
{
    kDefault, // turns with the device within the game's auto-rotation permissions
    kPortraitOnly,
    kPortraitUpsideDownOnly,
    kLandscapeLeftOnly,
    kLandscapeRightOnly,
};

// The system's interface-orientation mask a controller supports, for the
// game's requested orientation and auto-rotation mask (of screen orientations).
unsigned SupportedInterfaceOrientations(OrvexViewControllerKind kind, int requestedOrientation, int autorotationMask);
// The answer of the auto-rotating controller on systems that ask per orientation.
bool ShouldAutorotateToInterfaceOrientation(int interfaceOrientation, int requestedOrientation, int autorotationMask);

// Names the main view posts on the default notification centre.
inline constexpr const char* kOrvexViewWillRotate = "kOrvexViewWillRotate";
inline constexpr const char* kOrvexViewDidRotate = "kOrvexViewDidRotate";

// What the view and the orientation handling need of the application.
class ViewHandlingHost
{
public:
    virtual ~ViewHandlingHost() {}
    virtual bool IsGfxInited() const = 0;
    virtual bool IsEngineShown() const = 0;
    // Rebuilds the main display's surface with these parameters and makes it
    // the back buffer (the surface code reports the new size itself).
    virtual void RecreateMainSurface(const RenderingSurfaceParams& params) = 0;
    // One engine frame that is not shown (the state at the new size).
    virtual void RenderHiddenFrame() = 0;
    // One engine frame, shown.
    virtual void RenderFrame() = 0;
    // The main display surface in force (null before graphics).
    virtual const OrvexDisplaySurfaceBase* GetMainSurface() const = 0;
    virtual bool SupportsMSAA() const { return true; }
    // What a rebuild with these parameters would really make (the rendering
    // API may not offer the size or sample count asked for).
    virtual RenderingSurfaceParams LimitSurfaceParams(const RenderingSurfaceParams& params) const { return params; }
};

class OrvexView
{
public:
    // Bounds in points and the content scale of the screen.
    OrvexView(ViewHandlingHost& host, float width, float height, float scale);

    // The window laid the view out at these bounds (points).
    void LayoutSubviews(float width, float height);
    // Laid out again at the same bounds (a new root controller took the view).
    void Relayout() { LayoutSubviews(m_SurfaceWidth, m_SurfaceHeight); }
    // Reports the pixel size (scale times points, truncated) and the content
    // orientation to the screen manager.
    void OnUpdateSurfaceSize(float width, float height);
    void WillRotateTo(int orientation);
    void DidRotate();
    int ContentOrientation() const { return m_CurOrientation; }

    // Rebuilds the main surface unless it already matches the settings, the
    // requested sizes and the anti-aliasing; true when it rebuilt. A surface
    // that a rebuild for the same wishes left different is not rebuilt again
    // until the wishes change (a platform that cannot give them would
    // otherwise rebuild it every frame).
    bool RecreateGLESSurfaceIfNeeded();
    void RecreateGLESSurface();

    int GetPixelWidth() const { return m_PixelWidth; }
    int GetPixelHeight() const { return m_PixelHeight; }
    bool NeedsRecreate() const { return m_RecreateView; }
    float GetScale() const { return m_Scale; }

private:
    ViewHandlingHost& m_Host;
    float m_SurfaceWidth = 0, m_SurfaceHeight = 0;
    float m_Scale;
    int m_PixelWidth = 0, m_PixelHeight = 0;
    int m_CurOrientation = 0;
    bool m_RecreateView = false;
    // What the last rebuild of the check was for: sizes (target, system),
    // sample count, colour and depth bits; empty after any other rebuild.
    std::vector<int> m_LastRebuildFor;
};

// The root view controller and the orientation requests of the game.
class ViewHandling
{
public:
    // deviceOrientation: how the device is held at start (interface orientation).
    ViewHandling(OrvexView& view, int deviceOrientation);

    // The auto-rotating controller for auto-rotation requests, else the one
    // locked to the requested orientation.
    OrvexViewControllerKind CreateRootViewController() const;
    // Locked controller for orientations 1..4; else asserts and gives none.
    std::optional<OrvexViewControllerKind> CreateOrvexViewControllerForOrientation(int orientation) const;
    void TransitionToViewController(OrvexViewControllerKind kind);

    // The requested orientation against the content's, once per frame.
    void CheckOrientationRequest();
    void OrientOrvex(int orientation);
    void OnForcedOrientation(int orientation);
    void UpdateOrientationFromController();
    // The same from another controller at this interface orientation (the splash's).
    void UpdateOrientationFromController(int controllerInterfaceOrientation);

    // The device was turned: the system asks the root controller, and when it
    // supports the new orientation it rotates the interface.
    bool DeviceRotated(int interfaceOrientation);
    // The game changed which orientations it allows: the system asks the root
    // controller again about the way the device is held now.
    bool AttemptRotationToDeviceOrientation() { return DeviceRotated(m_DeviceOrientation); }

    // The interface orientation of the root controller (locked controllers
    // are always at theirs).
    int ControllerInterfaceOrientation() const;
    OrvexViewControllerKind GetRootController() const { return m_Root; }
    int GetStatusBarOrientation() const { return m_StatusBarOrientation; }
    bool IsAutorotationActive() const { return m_AutorotationActive; }
    int GetTransitionCount() const { return m_Transitions; }

private:
    OrvexView& m_View;
    OrvexViewControllerKind m_Root = OrvexViewControllerKind::kDefault;
    int m_DeviceOrientation;
    int m_StatusBarOrientation;
    bool m_AutorotationActive = false;
    int m_Transitions = 0;
};
